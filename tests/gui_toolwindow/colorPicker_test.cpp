#include "gui/toolwindow/colorPicker.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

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
  // The middle of the box of pixels where the shown image differs from the
  // static picture, within Reach of (x, y); a marker image of odd size stands
  // with its middle there.
  QPoint MarkerMiddleNear(int x, int y, int Reach = 8) const {
    const TMemoryGraphic& shown = picker->GetShownImage();
    const TMemoryGraphic& work = picker->GetWorkImage();
    QRect box;
    for (int j = y - Reach; j <= y + Reach; ++j) {
      for (int i = x - Reach; i <= x + Reach; ++i) {
        if (!work.GetContains(i, j)) continue;
        const TColor32 a = *shown.Seek(i, j), b = *work.Seek(i, j);
        if (a.r != b.r || a.g != b.g || a.b != b.b) box |= QRect(i, j, 1, 1);
      }
    }
    if (box.isEmpty()) return QPoint(-1000, -1000);
    return QPoint((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2);
  }
};

// The columns where slider Index's marker tip stands: the tip is the only
// pixel of the marker image's top row, so one column, the marker's middle.
std::vector<int> SliderTipColumns(const TSliderColorPicker& APicker, int Index) {
  const TSliderPickerLayout& L = APicker.GetLayout();
  const int row = L.bars[Index].y1 - AppearanceManager().GetPosImage(3).Height();
  const TMemoryGraphic& shown = APicker.GetShownImage();
  const TMemoryGraphic& work = APicker.GetWorkImage();
  std::vector<int> columns;
  for (int x = 0; x < work.Width(); ++x) {
    const TColor32 a = *shown.Seek(x, row), b = *work.Seek(x, row);
    if (a.r != b.r || a.g != b.g || a.b != b.b) columns.push_back(x);
  }
  return columns;
}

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
    // The ring marker rides the middle of the ring, R / 2 from the centre.
    const int R = w - w / 8 - 4;
    s.Click(w / 2, 2);
    EXPECT_FLOAT_EQ(s.picker->GetColors().hsl[0], kTwoPi / 4.0f);
    EXPECT_EQ(s.MarkerMiddleNear(w / 2, (w - R) / 2), QPoint(w / 2, (w - R) / 2));
    s.Click(w - 2, w / 2);
    EXPECT_FLOAT_EQ(s.picker->GetColors().hsl[0], 0.0f);
    EXPECT_EQ(s.MarkerMiddleNear(w / 2 + R / 2, w / 2), QPoint(w / 2 + R / 2, w / 2));
    EXPECT_FALSE(s.MarkerAt(w / 2, (w - R) / 2));
    // The triangle's bottom-left corner is black, its top-left white; the
    // area marker stands on the clicked corner.
    const sRect a = s.picker->GetAreaRect();
    s.Click(a.x0, a.y1 - 1);
    EXPECT_EQ(s.picker->GetColors().hsl[2], 0.0f);
    EXPECT_EQ(s.MarkerMiddleNear(a.x0, a.y1 - 1), QPoint(a.x0, a.y1 - 1));
    s.Click(a.x0, a.y0);
    EXPECT_EQ(s.picker->GetColors().hsl[2], 1.0f);
    EXPECT_EQ(s.MarkerMiddleNear(a.x0, a.y0), QPoint(a.x0, a.y0));
    EXPECT_FALSE(s.MarkerAt(a.x0, a.y1 - 1));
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
    EXPECT_EQ(s.MarkerMiddleNear(sq.x1 - 1, sq.y0), QPoint(sq.x1 - 1, sq.y0));
    s.Click(sq.x0, sq.y1 - 1);
    EXPECT_EQ(s.picker->GetColors().hsv[1], 0.0f);
    EXPECT_EQ(s.picker->GetColors().hsv[2], 0.0f);
    EXPECT_EQ(s.MarkerMiddleNear(sq.x0, sq.y1 - 1), QPoint(sq.x0, sq.y1 - 1));
  }
}

TEST(ColorPickerControl, SliderPickerAtTwoSizes) {
  for (const QSize size : {QSize(180, 120), QSize(200, 40)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    Shown<TSliderColorPicker> s(size.width(), size.height());
    EXPECT_EQ(s.picker->GetColorSpace(), cpRGB);
    EXPECT_EQ(s.picker->GetWorkImage().Height(), std::max(size.height(), 57));
    EXPECT_EQ(s.picker->GetMargin(), QPoint(0, 0));
    const TSliderPickerLayout& L = s.picker->GetLayout();
    EXPECT_EQ(L.hasField, size.height() == 120);  // 57 rows leave no field
    // Slider coordinates are the control's own.
    auto click = [&](int x, int y) { ClickAt(*s.picker, s.picker->mapToGlobal(QPoint(x, y))); };
    click(L.bars[0].x1 - 1, L.bars[0].y0);
    EXPECT_EQ(s.picker->GetColors().rgb[0], 1.0f);
    EXPECT_EQ(SliderTipColumns(*s.picker, 0), std::vector<int>{L.bars[0].x1 - 1});
    click(L.bars[1].x0 - 3, L.bars[1].y0);
    EXPECT_EQ(s.picker->GetColors().rgb[1], 0.0f);
    EXPECT_EQ(s.changes, 1);  // green was 0 already
    EXPECT_EQ(SliderTipColumns(*s.picker, 1), std::vector<int>{L.bars[1].x0});
    // Two rows above a slider and its last row still belong to it; the
    // marker moves to the clicked column and the other stays.
    const int mid = (L.bars[1].x0 + L.bars[1].x1) / 2;
    click(mid, L.bars[1].y1 - 1);
    EXPECT_FLOAT_EQ(s.picker->GetColors().rgb[1],
                    float(mid - L.bars[1].x0) / float(L.bars[1].x1 - L.bars[1].x0 - 1));
    EXPECT_EQ(SliderTipColumns(*s.picker, 1), std::vector<int>{mid});
    EXPECT_EQ(SliderTipColumns(*s.picker, 0), std::vector<int>{L.bars[0].x1 - 1});
    if (L.hasField) {
      click(L.bars[2].x1 + 2, L.bars[2].y0 - 2);
      EXPECT_EQ(s.picker->GetColors().rgb[2], 1.0f);
      EXPECT_EQ(SliderTipColumns(*s.picker, 2), std::vector<int>{L.bars[2].x1 - 1});
      EXPECT_EQ(s.changes, 3);
      // The field takes the colour under the mouse: the top row is white.
      click(L.field.x0 + 10, L.field.y0);
      EXPECT_EQ(s.picker->GetColors().rgb[0], 1.0f);
      EXPECT_EQ(s.picker->GetColors().rgb[1], 1.0f);
      EXPECT_EQ(s.picker->GetColors().rgb[2], 1.0f);
      EXPECT_EQ(SliderTipColumns(*s.picker, 1), std::vector<int>{L.bars[1].x1 - 1});
    }
    EXPECT_EQ(s.picker->GetDragIndex(), -1);
    s.picker->SetColorSpace(cpHSV);
    click(L.bars[0].x1 - 1, L.bars[0].y0);
    EXPECT_EQ(s.picker->GetColors().hsv[0], kTwoPi);
    EXPECT_EQ(SliderTipColumns(*s.picker, 0), std::vector<int>{L.bars[0].x1 - 1});
    click(L.bars[0].x0, L.bars[0].y0);
    EXPECT_EQ(s.picker->GetColors().hsv[0], 0.0f);
    EXPECT_EQ(SliderTipColumns(*s.picker, 0), std::vector<int>{L.bars[0].x0});
  }
}

// In a control lower than the picture the sliders take their clicks where
// they are drawn: the picture stands at the control's corner and is cut at
// the bottom.
TEST(ColorPickerControl, LowSliderPickerTakesClicksWhereItDraws) {
  Shown<TSliderColorPicker> s(200, 40);
  const TSliderPickerLayout& L = s.picker->GetLayout();
  const TMemoryGraphic& work = s.picker->GetWorkImage();
  // The first row of the control that shows slider i's gradient; -1 when it
  // shows nowhere.
  auto drawnRow = [&](int i) {
    const QImage shot = s.picker->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.height(), 40);
    const sRect& r = L.ramps[i];
    for (int y = 0; y < shot.height(); ++y) {
      bool same = true;
      for (int x = r.x0; x < r.x1 && same; ++x) {
        const TColor32 c = *work.Seek(x, r.y0 + 1);
        const QRgb p = shot.pixel(x, y);
        same = qRed(p) == c.r && qGreen(p) == c.g && qBlue(p) == c.b;
      }
      if (same) return y;
    }
    return -1;
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const int y = drawnRow(i);
    EXPECT_EQ(y, L.ramps[i].y0);
    ASSERT_GE(y, 0);
    // A click on the drawn gradient sets that slider's channel only.
    const TColorPickerValue before = s.picker->GetColors();
    const int x = L.ramps[i].x0 + 50;
    ClickAt(*s.picker, s.picker->mapToGlobal(QPoint(x, y)));
    const TColorPickerValue after = s.picker->GetColors();
    for (int c = 0; c < 3; ++c) {
      if (c == i) {
        EXPECT_FLOAT_EQ(after.rgb[c], 50.0f / float(L.bars[i].x1 - L.bars[i].x0 - 1));
      } else {
        EXPECT_EQ(after.rgb[c], before.rgb[c]) << c;
      }
    }
  }
  // The third slider lies below the control's 40 rows.
  EXPECT_EQ(drawnRow(2), -1);
  EXPECT_EQ(s.changes, 2);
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
  // Its picture is still drawn, for black, without markers: the hue bar at
  // value 0 is black from end to end.
  s.picker->SetBounds(20, 20, 200, 150);
  const sRect bar = s.picker->GetBarRect();
  EXPECT_EQ(*s.picker->GetWorkImage().Seek(bar.x0 + 2, bar.y0), Color32Black);
  EXPECT_EQ(*s.picker->GetWorkImage().Seek(bar.x0 + 2, bar.y1 - 1), Color32Black);
  EXPECT_FALSE(s.MarkerAt(bar.x0 + 5, bar.y1 - 1));
  EXPECT_FALSE(s.MarkerAt(s.picker->GetSquareRect().x0, s.picker->GetSquareRect().y1 - 1));
  s.picker->AttachManager(std::move(m));
  s.Click(20, 20);
  EXPECT_EQ(s.changes, 1);
}

}  // namespace
