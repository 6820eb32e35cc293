#include "gui/toolwindow/colorPicker.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>
#include <memory>
#include <numbers>

#include "main/ui/appearance.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace {

using testsupport::ClickAt;
using testsupport::SendMouse;

constexpr float kTwoPi = float(2.0 * std::numbers::pi);

// A shown window holding one picker of kind K at a size.
template <typename K>
struct Shown {
  testsupport::QtAppFirst app;
  QWidget top;
  K* picker;
  int changes = 0;
  Shown(int w, int h) {
    top.resize(w + 40, h + 40);
    picker = new K(&top);
    picker->SetBounds(20, 20, w, h);
    picker->OnChange = [this](TCustomColorPicker& sender) {
      EXPECT_EQ(&sender, picker);
      ++changes;
    };
    top.show();
    QApplication::processEvents();
  }
  // A point of the picture on the screen.
  QPoint Screen(int x, int y) const {
    return picker->mapToGlobal(QPoint(x, y) + picker->GetMargin());
  }
  void Click(int x, int y) { ClickAt(*picker, Screen(x, y)); }
  // The shown image differs from the static picture somewhere in the 11 x 11
  // box of a marker whose middle is at (x, y).
  bool MarkerAt(int x, int y) const {
    const TMemoryGraphic& shown = picker->GetShownImage();
    const TMemoryGraphic& work = picker->GetWorkImage();
    for (int j = y - 5; j <= y + 5; ++j) {
      for (int i = x - 5; i <= x + 5; ++i) {
        if (!work.GetContains(i, j)) continue;
        const TColor32 a = *shown.Seek(i, j), b = *work.Seek(i, j);
        if (a.r != b.r || a.g != b.g || a.b != b.b) return true;
      }
    }
    return false;
  }
};

TEST(ColorPickerControl, AreaPickerAtTwoSizes) {
  struct Case {
    int w, h;
    int aw, ah, mx;
  };
  for (const Case& c : {Case{200, 150, 168, 150, 16}, Case{140, 200, 140, 122, 0}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Shown<TColorPicker> s(c.w, c.h);
    EXPECT_EQ(s.picker->GetColorSpace(), cpHSV);
    EXPECT_EQ(s.picker->GetWorkImage().Width(), c.aw);
    EXPECT_EQ(s.picker->GetWorkImage().Height(), c.ah);
    EXPECT_EQ(s.picker->GetMargin(), QPoint(c.mx, (c.h - c.ah) / 2));
    const sRect sq = s.picker->GetSquareRect();
    const sRect bar = s.picker->GetBarRect();
    EXPECT_EQ(sq.x0, 5);
    EXPECT_EQ(sq.x1, c.ah - 5);
    EXPECT_EQ(bar.x0, c.aw - 15);
    EXPECT_EQ(bar.y1, c.ah - 5);

    // Top-right corner of the square: saturation 1, value 1.
    s.Click(sq.x1 - 1, sq.y0);
    EXPECT_EQ(s.picker->GetColors().hsv[1], 1.0f);
    EXPECT_EQ(s.picker->GetColors().hsv[2], 1.0f);
    EXPECT_TRUE(s.MarkerAt(sq.x1 - 1, sq.y0));
    EXPECT_FALSE(s.MarkerAt(sq.x0 + 20, sq.y1 - 20));
    // Bottom-left: both 0; the marker moves with it.
    s.Click(sq.x0, sq.y1 - 1);
    EXPECT_EQ(s.picker->GetColors().hsv[1], 0.0f);
    EXPECT_EQ(s.picker->GetColors().hsv[2], 0.0f);
    EXPECT_TRUE(s.MarkerAt(sq.x0, sq.y1 - 1));
    EXPECT_FALSE(s.MarkerAt(sq.x1 - 1, sq.y0));
    // The bar: 2 pi at the top row, 0 at the bottom row.
    s.Click(bar.x0 + 3, bar.y0);
    EXPECT_EQ(s.picker->GetColors().hsv[0], kTwoPi);
    s.Click(bar.x0 + 3, bar.y1 - 1);
    EXPECT_EQ(s.picker->GetColors().hsv[0], 0.0f);
    EXPECT_EQ(s.picker->GetDragPart(), cpNone);
    // Every click reported once, outside the parts nothing.
    EXPECT_EQ(s.changes, 4);
    s.Click(-3, -3);
    s.Click(sq.x1 + 1, sq.y0 + 4);
    EXPECT_EQ(s.changes, 4);
  }
}

TEST(ColorPickerControl, AreaPickerHueAxisReachesTheFullTurnAndDragsClamp) {
  Shown<TColorPicker> s(200, 150);
  s.picker->SetColorSpace(cpSHV);
  const sRect sq = s.picker->GetSquareRect();
  s.Click(sq.x1 - 1, sq.y0 + 10);
  EXPECT_EQ(s.picker->GetColors().hsv[0], kTwoPi);
  // A drag that leaves the square keeps the square and clamps.
  SendMouse(*s.picker, QEvent::MouseButtonPress, Qt::LeftButton, s.Screen(sq.x0 + 5, sq.y0 + 5));
  EXPECT_EQ(s.picker->GetDragPart(), cpSquare);
  SendMouse(*s.picker, QEvent::MouseMove, Qt::LeftButton, s.Screen(sq.x0 - 40, sq.y1 + 40));
  EXPECT_EQ(s.picker->GetColors().hsv[0], 0.0f);
  EXPECT_EQ(s.picker->GetColors().hsv[2], 0.0f);
  SendMouse(*s.picker, QEvent::MouseButtonRelease, Qt::LeftButton,
            s.Screen(sq.x0 - 40, sq.y1 + 40));
  EXPECT_EQ(s.picker->GetDragPart(), cpNone);
}

TEST(ColorPickerControl, DiscPickerAtTwoSizesIgnoresUndrawnPixels) {
  for (int h : {150, 96}) {
    SCOPED_TRACE(h);
    Shown<TCircleColorPicker> s(h + 18, h);
    EXPECT_EQ(s.picker->GetColorSpace(), cpLHS);
    const int D = s.picker->GetLayout().height;
    EXPECT_EQ(D, h);
    const sRect disc = s.picker->GetCircleRect();
    const sRect bar = s.picker->GetBarRect();
    EXPECT_EQ(disc.x1 - disc.x0, D - 10);
    EXPECT_EQ(bar.x0, D + 3);
    // Undrawn: the corner and the gap between disc and bar.
    const TColorPickerValue before = s.picker->GetColors();
    for (QPoint p : {QPoint(0, 0), QPoint(D - 1, D / 2), QPoint(D, D / 2)}) {
      ASSERT_EQ(s.picker->GetWorkImage().Seek(p.x(), p.y())->a, 0);
      s.Click(p.x(), p.y());
      EXPECT_EQ(s.picker->GetDragPart(), ccpNone);
    }
    EXPECT_EQ(s.changes, 0);
    EXPECT_EQ(IsEqualPickerColor(before, s.picker->GetColors()), 0);
    // The rim at hue 0: saturation 1; the bar's top: lightness 1.
    // Radius 1 lies half a pixel beyond the disc's last column, on its rim.
    ASSERT_NE(s.picker->GetWorkImage().Seek(disc.x1, D / 2)->a, 0);
    s.Click(disc.x1, D / 2);
    EXPECT_EQ(s.picker->GetColors().hsl[1], 1.0f);
    EXPECT_NEAR(s.picker->GetColors().hsl[0], 0.0f, 0.02f);
    EXPECT_TRUE(s.MarkerAt(disc.x1 - 1, D / 2));
    s.Click(bar.x0 + 2, bar.y0);
    EXPECT_EQ(s.picker->GetColors().hsl[2], 1.0f);
    s.Click(bar.x0 + 2, bar.y1 - 1);
    EXPECT_EQ(s.picker->GetColors().hsl[2], 0.0f);
    EXPECT_TRUE(s.MarkerAt(bar.x0 + 5, bar.y1 - 1));
    EXPECT_EQ(s.changes, 3);
    // The same point again changes nothing and reports nothing.
    s.Click(bar.x0 + 2, bar.y1 - 1);
    EXPECT_EQ(s.changes, 3);
  }
}

TEST(ColorPickerControl, RingPickerAtTwoSizes) {
  for (int w : {200, 120}) {
    SCOPED_TRACE(w);
    Shown<TTriangleColorPicker> s(w, w + 30);
    EXPECT_EQ(s.picker->GetColorSpace(), cpHSL);
    EXPECT_EQ(s.picker->GetWorkImage().Width(), w);
    EXPECT_EQ(s.picker->GetMargin(), QPoint(0, 15));
    // The ring's right: hue 0 (set only when it differs, so give it another
    // hue first); its top: a quarter turn.
    s.Click(w / 2, 2);
    EXPECT_FLOAT_EQ(s.picker->GetColors().hsl[0], kTwoPi / 4.0f);
    s.Click(w - 2, w / 2);
    EXPECT_FLOAT_EQ(s.picker->GetColors().hsl[0], 0.0f);
    // The triangle's bottom-left corner is black, its top-left white.
    const sRect a = s.picker->GetAreaRect();
    s.Click(a.x0, a.y1 - 1);
    EXPECT_EQ(s.picker->GetColors().hsl[2], 0.0f);
    s.Click(a.x0, a.y0);
    EXPECT_EQ(s.picker->GetColors().hsl[2], 1.0f);
    // Into HSV: a square, the colour and its hue kept, no change event.
    const int before = s.changes;
    const TColorPickerValue colour = s.picker->GetColors();
    s.picker->SetColorSpace(cpSHV);
    EXPECT_EQ(s.picker->GetColorSpace(), cpHSL);
    s.picker->SetColorSpace(cpHSV);
    EXPECT_EQ(s.picker->GetColorSpace(), cpHSV);
    EXPECT_EQ(s.picker->GetColors().space, cpHSV);
    EXPECT_EQ(s.changes, before);
    TColorPickerValue same = s.picker->GetColors();
    same.space = colour.space;
    EXPECT_EQ(IsEqualPickerColor(same, colour), 0);
    const sRect sq = s.picker->GetAreaRect();
    EXPECT_EQ(sq.x1 - sq.x0, sq.y1 - sq.y0);
    s.Click(sq.x1 - 1, sq.y0);
    EXPECT_EQ(s.picker->GetColors().hsv[1], 1.0f);
    EXPECT_EQ(s.picker->GetColors().hsv[2], 1.0f);
  }
}

TEST(ColorPickerControl, SliderPickerAtTwoSizes) {
  {
    Shown<TSliderColorPicker> s(200, 40);
    EXPECT_EQ(s.picker->GetWorkImage().Height(), 57);
    EXPECT_FALSE(s.picker->GetLayout().hasField);
  }
  Shown<TSliderColorPicker> s(180, 120);
  EXPECT_EQ(s.picker->GetColorSpace(), cpRGB);
  const TSliderPickerLayout& L = s.picker->GetLayout();
  ASSERT_TRUE(L.hasField);
  // Slider coordinates are the control's own.
  auto click = [&](int x, int y) { ClickAt(*s.picker, s.picker->mapToGlobal(QPoint(x, y))); };
  click(L.bars[0].x1 - 1, L.bars[0].y0);
  EXPECT_EQ(s.picker->GetColors().rgb[0], 1.0f);
  click(L.bars[1].x0 - 3, L.bars[1].y0);
  EXPECT_EQ(s.picker->GetColors().rgb[1], 0.0f);
  EXPECT_EQ(s.changes, 1);  // green was 0 already
  // The field takes the colour under the mouse: the top row is white.
  click(L.field.x0 + 10, L.field.y0);
  EXPECT_EQ(s.picker->GetColors().rgb[0], 1.0f);
  EXPECT_EQ(s.picker->GetColors().rgb[1], 1.0f);
  EXPECT_EQ(s.picker->GetColors().rgb[2], 1.0f);
  EXPECT_EQ(s.picker->GetDragIndex(), -1);
  s.picker->SetColorSpace(cpHSV);
  click(L.bars[0].x1 - 1, L.bars[0].y0);
  EXPECT_EQ(s.picker->GetColors().hsv[0], kTwoPi);
}

TEST(ColorPickerControl, SetColorsNotifiesAsEachKindDoes) {
  TColorManager m;
  m.SetHSV(1.0f, 0.5f, 0.5f);
  const TColorPickerValue v = m.GetColors();
  {
    Shown<TColorPicker> s(200, 150);
    s.picker->SetColors(v);
    EXPECT_EQ(s.changes, 3);  // the take, then the bar and the area setters
    s.picker->SetColors(v);
    EXPECT_EQ(s.changes, 5);
    EXPECT_EQ(IsEqualPickerColor(s.picker->GetColors(), v), 0);
  }
  {
    Shown<TCircleColorPicker> s(200, 150);
    s.picker->SetColors(v);
    EXPECT_EQ(s.changes, 1);
    s.picker->SetColors(v);
    EXPECT_EQ(s.changes, 1);
  }
}

TEST(ColorPickerControl, ChangeKindMovesTheColourAndTheHandlers) {
  testsupport::EnsureQtApp();
  QWidget top;
  top.resize(320, 300);
  TCustomColorPicker* picker = new TColorPicker(&top);
  picker->SetBounds(11, 5, 284, 266);
  int changes = 0, clicks = 0;
  picker->OnChange = [&](TCustomColorPicker&) { ++changes; };
  picker->OnClick = [&](TCustomColorPicker&) { ++clicks; };
  picker->SetSliderColorChange(false);
  top.show();
  TColorManager m;
  m.SetHSL(2.0f, 0.4f, 0.6f);
  picker->SetColors(m.GetColors());
  const int afterSet = changes;
  TColorManager* manager = picker->GetManager();

  EXPECT_TRUE(ChangeColorPickerKind(picker, kColorPickerKindArea, cpHSL));
  EXPECT_FALSE(ChangeColorPickerKind(picker, 7, cpHSL));
  EXPECT_EQ(picker->GetPickerKind(), kColorPickerKindArea);

  ASSERT_TRUE(ChangeColorPickerKind(picker, kColorPickerKindCircle, cpHSL));
  EXPECT_EQ(picker->GetPickerKind(), kColorPickerKindCircle);
  EXPECT_EQ(picker->GetColorSpace(), cpLHS);  // cpHSL is not the disc's
  EXPECT_EQ(picker->GetManager(), manager);
  EXPECT_EQ(picker->parentWidget(), &top);
  EXPECT_EQ(picker->geometry(), QRect(11, 5, 284, 266));
  EXPECT_FALSE(picker->GetSliderColorChange());
  EXPECT_TRUE(picker->isVisible());
  EXPECT_EQ(picker->GetColors().hsl[0], 2.0f);
  EXPECT_EQ(top.findChildren<TCustomColorPicker*>().size(), 1);

  ASSERT_TRUE(ChangeColorPickerKind(picker, kColorPickerKindTriangle, cpHSV));
  EXPECT_EQ(picker->GetColorSpace(), cpHSV);
  ASSERT_TRUE(ChangeColorPickerKind(picker, kColorPickerKindSlider, cpHSL));
  EXPECT_EQ(picker->GetColorSpace(), cpHSL);
  EXPECT_EQ(changes, afterSet);  // changing the kind reports nothing
  // The handlers went along.
  const TSliderPickerLayout& L = static_cast<TSliderColorPicker*>(picker)->GetLayout();
  ClickAt(*picker, picker->mapToGlobal(QPoint(L.bars[2].x1 - 1, L.bars[2].y0)));
  EXPECT_EQ(picker->GetColors().hsl[2], 1.0f);
  EXPECT_EQ(changes, afterSet + 1);
  EXPECT_EQ(clicks, 1);
}

TEST(ColorPickerControl, DetachedPickerIgnoresTheMouse) {
  Shown<TColorPicker> s(200, 150);
  std::unique_ptr<TColorManager> m = s.picker->DetachManager();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(s.picker->GetManager(), nullptr);
  s.Click(20, 20);
  s.picker->SetColors(Color32ToPickerColor(MakeColor32(1, 2, 3, 255)));
  EXPECT_EQ(s.changes, 0);
  s.picker->AttachManager(std::move(m));
  s.Click(20, 20);
  EXPECT_EQ(s.changes, 1);
}

}  // namespace
