#include "main/ui/numPopupLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/boxes.h"

namespace {

using testsupport::RectText;

bool Same(TPoint a, TPoint b) {
  return a.x == b.x && a.y == b.y;
}

TEST(NumPopupLayout, StatusFromModelEnabledOpenAndHover) {
  struct Case {
    bool model, enabled, open, hover;
    eNUDStatus want;
  };
  const Case cases[] = {
      {false, true, true, true, nudInactive},  // no model beats everything
      {true, false, true, true, nudInactive},  // so does being disabled
      {true, true, true, false, nudPushed},   {true, true, true, true, nudPushed},
      {true, true, false, true, nudHot},      {true, true, false, false, nudNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumPopupStatus(c.model, c.enabled, c.open, c.hover), c.want)
        << c.model << c.enabled << c.open << c.hover;
  }
}

TEST(NumPopupLayout, PartsOfTheLabelEdit) {
  struct Case {
    int32_t w, h;
    sRect label, button;
  };
  const Case cases[] = {
      {60, 20, {2, 2, 42, 18}, {42, 2, 58, 18}},
      {80, 24, {2, 2, 58, 22}, {58, 2, 78, 22}},
  };
  for (const Case& c : cases) {
    const TNumPopupParts p = NumLabelEditPopupParts(c.w, c.h);
    EXPECT_EQ(RectText(p.LabelRect), RectText(c.label)) << c.w << "x" << c.h;
    EXPECT_EQ(RectText(p.ButtonRect), RectText(c.button)) << c.w << "x" << c.h;
    // The arrow starts where the number ends and stays 2 pixels off the
    // right edge.
    EXPECT_EQ(p.ButtonRect.x0, p.LabelRect.x1);
    EXPECT_EQ(p.ButtonRect.x1, c.w - 2);
  }
}

TEST(NumPopupLayout, AnchorBesideThePointerOrUnderTheButton) {
  EXPECT_TRUE(Same(NumPopupAnchor(gtVertical, 60, 20, 7), TPoint{42, 7}));
  EXPECT_TRUE(Same(NumPopupAnchor(gtVertical, 16, 16, 3), TPoint{2, 3}));
  for (TGraphicTrackbarOrientation o : {gtHorizontal, gtClockWise, gtCounterClockWise}) {
    EXPECT_TRUE(Same(NumPopupAnchor(o, 60, 20, 7), TPoint{0, 20})) << int(o);
  }
}

TEST(NumPopupLayout, SliderPlaceAndPopupSize) {
  struct Case {
    TGraphicTrackbarOrientation o;
    sRect bar;
    sSize size;
  };
  const Case cases[] = {
      {gtHorizontal, {2, 4, 111, 18}, {119, 24}},
      {gtVertical, {2, 2, 16, 111}, {24, 119}},
      {gtClockWise, {2, 2, 34, 34}, {42, 42}},
      {gtCounterClockWise, {2, 2, 34, 34}, {42, 42}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectText(TrackPopupTrackbarRect(c.o)), RectText(c.bar)) << int(c.o);
    const sSize s = TrackPopupSize(c.o);
    EXPECT_EQ(s.x, c.size.x) << int(c.o);
    EXPECT_EQ(s.y, c.size.y) << int(c.o);
  }
}

TEST(NumPopupLayout, RaiseByPosition) {
  struct Case {
    float p;
    int32_t raise;
  };
  const Case cases[] = {
      {1.0f, 8},
      {0.0f, 110},
      {0.5f, 59},
      {0.25f, 85},  // 76.5 rounds up
      {2.0f, 8},
      {-1.0f, 110},  // taken into 0..1
      {std::numeric_limits<float>::quiet_NaN(), 110},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TrackPopupRaise(c.p), c.raise) << c.p;
}

// The point the pop-up is raised from lies on the thumb of the position: the
// vertical slider (14 x 109, 2 pixels into a client area framed by the dialog
// frame) reads that point back as the position, to a pixel's worth.
TEST(NumPopupLayout, TheRaisedPopupHasTheThumbUnderThePoint) {
  const sRect bar = TrackPopupTrackbarRect(gtVertical);
  for (int i = 0; i <= 20; ++i) {
    const float p = float(i) / 20.0f;
    // The pressed y relative to the pop-up's top, then to the slider's.
    const int32_t y = TrackPopupRaise(p) - kTrackPopupFrame - bar.y0;
    const float read =
        TrackbarPositionAt(gtVertical, gtTop, bar.x1 - bar.x0, bar.y1 - bar.y0, 7, y);
    EXPECT_NEAR(read, p, 0.5f / 102.0f + 1e-6f) << p;
  }
}

}  // namespace
