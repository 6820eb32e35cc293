#include "main/ui/tabStrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/ui/appearance.h"
#include "main/ui/uiText.h"
#include "support/scopedLayers.h"

namespace {

// A text layer with every face, Pitch pixels a character, twelve high.
class PitchLayer final : public TUITextLayer {
 public:
  explicit PitchLayer(int32_t Pitch) : FPitch(Pitch) {}
  bool FontFamilyExists(std::u16string_view, uint8_t) const override { return true; }
  bool MeasureText(const TUIFont&, std::u16string_view Str, uint32_t, sRect& Rect) const override {
    Rect.x1 = Rect.x0 + FPitch * int32_t(Str.size());
    Rect.y1 = Rect.y0 + 12;
    return true;
  }
  bool RenderText(const TUIFont&, std::u16string_view, uint32_t, int32_t Width, int32_t Height,
                  std::vector<uint8_t>& Coverage) const override {
    Coverage.assign(size_t(Width) * size_t(Height), 0);
    return true;
  }

 private:
  int32_t FPitch;
};

using testsupport::ScopedTextLayer;

TEST(TabStrip, LayoutOverlapsTheEndsAndClosesUpWhenNarrow) {
  struct Case {
    const char* what;
    std::vector<int32_t> widths;
    std::vector<bool> shown;
    int32_t strip;
    std::vector<int32_t> lefts;
  } cases[] = {
      {"room enough", {60, 60, 60}, {true, true, true}, 200, {4, 55, 106}},
      // 157 + 38 - 120 = 75: the second moves by trunc(37.5 + 0.5), the third by 75.
      {"too narrow", {60, 60, 60}, {true, true, true}, 120, {4, 17, 31}},
      {"exactly full", {60, 60, 60}, {true, true, true}, 195, {4, 55, 106}},
      {"one short", {60, 60, 60}, {true, true, true}, 194, {4, 54, 105}},
      // The spread counts the hidden tab: 75 / 3 = 25 a tab; it keeps its 0.
      {"a hidden tab", {60, 60, 60, 60}, {true, false, true, true}, 120, {4, 0, 30, 56}},
      {"one tab never moves", {300}, {true}, 100, {4}},
      {"no tabs", {}, {}, 100, {}},
  };
  for (const Case& c : cases) {
    std::vector<TTabPlace> places;
    for (size_t i = 0; i < c.widths.size(); ++i)
      places.push_back(TTabPlace{c.widths[i], c.shown[i], 0});
    LayoutTabs(places, c.strip);
    std::vector<int32_t> lefts;
    for (const TTabPlace& p : places)
      lefts.push_back(p.Left);
    EXPECT_EQ(lefts, c.lefts) << c.what;
  }
}

TEST(TabStrip, HitColoursHoldTheIndexInTheColourBytes) {
  for (int32_t index : {0, 1, 255, 256, 70000, TGraphicTabStrip::kMaxTabs - 1}) {
    const TColor32 c = TabHitColor(index);
    EXPECT_EQ(c.a, 255);
    EXPECT_EQ(TabFromHitColor(c), index);
  }
  EXPECT_EQ(TabHitColor(258), MakeColor32(2, 1, 0, 255));
  EXPECT_EQ(TabFromHitColor(Color32Clear), -1);
  EXPECT_EQ(TabFromHitColor(MakeColor32(3, 0, 0, 0)), -1);
}

// Three tabs of 60 pixels (13 a character, 3 characters) in a strip of W x 30.
struct StripFixture {
  PitchLayer layer{13};
  ScopedTextLayer installed{&layer};
  TGraphicTabStrip strip;
  explicit StripFixture(int32_t W, int32_t Tabs = 3) {
    strip.SetSize(W, 30);
    for (int32_t i = 0; i < Tabs; ++i)
      EXPECT_EQ(strip.AddTab(u"abc"), i);
  }
  // The tab whose picture is the last drawn over (X, Y), from the pictures
  // themselves and the drawing order; -1 for none.
  int32_t Expected(int32_t X, int32_t Y) const {
    const int32_t active = strip.GetActiveIndex();
    std::vector<int32_t> order;
    for (int32_t i = 0; i < active; ++i)
      order.push_back(i);
    for (int32_t i = strip.GetCount() - 1; i > active; --i)
      order.push_back(i);
    order.push_back(active);
    int32_t owner = -1;
    for (int32_t i : order) {
      const TGraphicTabObject& t = strip.Tab(i);
      const TMemoryGraphic& img = t.Image(i == active ? tsActive : tsDeactive);
      const int32_t x = X - t.GetLeft(), y = Y - 1;
      if (img.GetContains(x, y) && img.Seek(x, y)->a != 0) owner = i;
    }
    return owner;
  }
};

TEST(TabStrip, TabsAreMadeFromTheirCaptions) {
  StripFixture f(200);
  ASSERT_EQ(f.strip.GetCount(), 3);
  EXPECT_EQ(f.strip.Tab(0).Width(), 60);
  EXPECT_EQ(f.strip.Tab(0).Height(), 18);
  EXPECT_EQ(f.strip.Tab(1).GetLeft(), 55);
  EXPECT_EQ(f.strip.Tab(2).GetLeft(), 106);
  // Without a text layer a tab cannot be drawn: nothing is added.
  ScopedTextLayer none(nullptr);
  EXPECT_EQ(f.strip.AddTab(u"def"), -1);
  EXPECT_EQ(f.strip.GetCount(), 3);
}

TEST(TabStrip, EveryPixelGoesToTheTabDrawnLastOverIt) {
  for (int32_t width : {200, 120}) {
    for (int32_t active : {0, 1, 2}) {
      StripFixture f(width);
      f.strip.SetActiveIndex(active);
      int32_t shared = 0;
      for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < width; ++x) {
          ASSERT_EQ(f.strip.TabAt(x, y), f.Expected(x, y))
              << width << " active " << active << " at " << x << "," << y;
        }
      }
      // Where two neighbours overlap (and no third tab reaches, as in the
      // wide strip), the later drawn wins: the active one, or the one nearer
      // to it.
      if (width != 200) continue;
      for (int32_t i = 0; i + 1 < 3; ++i) {
        const int32_t later = i + 1 <= active ? i + 1 : i;
        const TGraphicTabObject& right = f.strip.Tab(i + 1);
        const TGraphicTabObject& left = f.strip.Tab(i);
        for (int32_t x = right.GetLeft(); x < left.GetLeft() + left.Width(); ++x) {
          for (int32_t y = 1; y < 19; ++y) {
            const bool inLeft = left.Image(tsDeactive).Seek(x - left.GetLeft(), y - 1)->a != 0;
            const bool inRight = right.Image(tsDeactive).Seek(x - right.GetLeft(), y - 1)->a != 0;
            if (!inLeft || !inRight) continue;
            ++shared;
            ASSERT_EQ(f.strip.TabAt(x, y), later) << width << " " << active << " " << x;
          }
        }
      }
      EXPECT_GT(shared, 0) << width << " active " << active;
    }
  }
}

TEST(TabStrip, PointsOutsideEveryTabSelectNothing) {
  StripFixture f(200);
  // The band's frame, the strip right of the last tab, below the band and
  // points far off (clamped onto the border).
  for (const TPoint p : {TPoint{0, 0}, TPoint{2, 10}, TPoint{190, 10}, TPoint{100, 25},
                         TPoint{-50, -50}, TPoint{5000, 15}}) {
    EXPECT_EQ(f.strip.TabAt(p.x, p.y), -1) << p.x << "," << p.y;
  }
  EXPECT_EQ(f.strip.TabAt(30, 10), 0);
  // The frame is drawn around the band, which ends under the tabs.
  EXPECT_EQ(*f.strip.Image().Seek(0, 0), SysColor32BtnShadow);
  EXPECT_EQ(*f.strip.Image().Seek(199, 18), SysColor32BtnHighlight);
  EXPECT_EQ(*f.strip.Image().Seek(100, 25), SysColor32BtnFace);
}

TEST(TabStrip, ActiveIndexAndRemoval) {
  StripFixture f(200);
  EXPECT_FALSE(f.strip.SetActiveIndex(0));
  EXPECT_TRUE(f.strip.SetActiveIndex(2));
  // An index that names no tab draws the strip without tabs.
  EXPECT_TRUE(f.strip.SetActiveIndex(7));
  EXPECT_EQ(f.strip.TabAt(30, 10), -1);
  EXPECT_EQ(*f.strip.Image().Seek(0, 0), SysColor32BtnShadow);
  EXPECT_TRUE(f.strip.SetActiveIndex(0));

  EXPECT_EQ(f.strip.RemoveTab(3), -1);
  EXPECT_EQ(f.strip.RemoveTab(-1), -1);
  // The picture follows a removal: where the last tab was, no tab is hit.
  EXPECT_EQ(f.strip.TabAt(140, 10), 2);
  EXPECT_EQ(f.strip.RemoveTab(2), 2);
  EXPECT_EQ(f.strip.GetCount(), 2);
  EXPECT_EQ(f.strip.TabAt(140, 10), -1);
  EXPECT_EQ(f.strip.GetActiveIndex(), 0);
}

TEST(TabStrip, MoreThan256TabsAreToldApart) {
  // 300 tabs of 28 pixels, 19 apart: 5,700 pixels of strip.
  PitchLayer layer(7);
  ScopedTextLayer installed(&layer);
  TGraphicTabStrip strip;
  // Added while the strip is small, so each redraw is cheap.
  strip.SetSize(1, 1);
  for (int32_t i = 0; i < 300; ++i)
    ASSERT_EQ(strip.AddTab(u"x"), i);
  strip.SetSize(5800, 20);
  for (int32_t i : {0, 255, 256, 260, 299}) {
    EXPECT_EQ(strip.TabAt(strip.Tab(i).GetLeft() + 14, 10), i);
  }
}

}  // namespace
