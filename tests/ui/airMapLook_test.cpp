#include "main/ui/airMapLook.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "main/ui/memoryGraphic.h"

namespace {

constexpr TColor32 kWindow{255, 255, 255, 255};
constexpr TColor32 kOutline{0, 0, 0, 255};
constexpr TAirMapMarkColors kMarks{{255, 0, 0, 128}, {0, 0, 255, 255}, {0, 255, 0, 255}};

// The pop-up's control: 98 x 96, curve area (7, 7)-(91, 89).
constexpr int32_t kW = 98;
constexpr int32_t kH = 96;

TEST(AirMapLook, HandleSitsInTheRightHalfOfTheCurveArea) {
  struct Case {
    float flat, add;
    TPoint at;
  };
  const Case cases[] = {
      {0, 0, {49, 89}},        // middle, bottom
      {1, 1, {91, 7}},         // right end, top
      {0.5f, 0.5f, {70, 48}},  // the middle of the right half
      {0.25f, 0.75f, {60, 28}},
  };
  for (const Case& c : cases) {
    const TPoint p = AirMapHandlePos(kW, kH, c.flat, c.add);
    EXPECT_EQ(p.x, c.at.x) << c.flat;
    EXPECT_EQ(p.y, c.at.y) << c.add;
  }
  const sRect curve = AirMapCurveRect(kW, kH);
  EXPECT_EQ(curve.x0, 7);
  EXPECT_EQ(curve.y0, 7);
  EXPECT_EQ(curve.x1, 91);
  EXPECT_EQ(curve.y1, 89);
}

// Values no drag gives still place the handle at a defined point: past an
// end at that end, NaN at 0 (float to int of either was undefined).
TEST(AirMapLook, HandleOfOutOfRangeOrNaNValuesSitsAtTheNearestEnd) {
  struct Case {
    float flat, add;
    TPoint at;
  };
  const Case cases[] = {
      {NAN, NAN, {49, 89}},
      {1e10f, 1e10f, {91, 7}},
      {-1e10f, -1e10f, {49, 89}},
      {INFINITY, -INFINITY, {91, 89}},
  };
  for (const Case& c : cases) {
    const TPoint p = AirMapHandlePos(kW, kH, c.flat, c.add);
    EXPECT_EQ(p.x, c.at.x) << c.flat;
    EXPECT_EQ(p.y, c.at.y) << c.add;
  }
  // A control wider than int32's floats can hold stays inside its range.
  const TPoint wide = AirMapHandlePos(INT32_MAX, INT32_MAX, 1, 0);
  EXPECT_EQ(wide.x, INT32_MAX);
  EXPECT_EQ(wide.y, INT32_MAX);
}

TEST(AirMapLook, PointsGiveClampedFlatAndAdd) {
  struct Case {
    int32_t w, h, x, y;
    float flat, add;
  };
  const Case cases[] = {
      {kW, kH, 47, 88, 0, 0},  // (2x - 8) / 86 - 1 = 0; 1 - 84 / 84 = 0
      {kW, kH, 90, 4, 1, 1},   // exactly the ends
      {kW, kH, 97, 0, 1, 1},   // beyond the right end and the top
      {kW, kH, 2, 95, 0, 0},   // left of the middle and below the bottom
      {kW, kH, 68, 46, (2 * 68.0f - 8) / 86 - 1, 1 - 42.0f / 84},
      // Controls too small for a curve area: the divisors stay at least 1,
      // so the values stay numbers in range (12 wide at x = 4 was 0 / 0).
      {12, 12, 4, 4, 0, 1},
      {12, 12, 8, 9, 1, 0},
      {5, 5, 2, 2, 0, 1},
      {1, 1, INT32_MAX, INT32_MIN, 1, 1},
  };
  for (const Case& c : cases) {
    const TAirMapValues v = AirMapValuesAt(c.w, c.h, c.x, c.y);
    EXPECT_FLOAT_EQ(v.Flat, c.flat) << c.w << " " << c.x;
    EXPECT_FLOAT_EQ(v.Add, c.add) << c.h << " " << c.y;
  }
}

TEST(AirMapLook, OnlyPressesInsideTheTwoPixelMarginStartADrag) {
  struct Case {
    int32_t w, h, x, y;
    bool drag;
  };
  const Case cases[] = {
      {kW, kH, 2, 2, true},   {kW, kH, 95, 93, true},  {kW, kH, 1, 50, false},
      {kW, kH, 50, 1, false}, {kW, kH, 96, 50, false}, {kW, kH, 50, 94, false},
      {4, 4, 2, 2, false},  // nothing is left inside the margin
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AirMapPressStartsDrag(c.w, c.h, c.x, c.y), c.drag) << c.x << "," << c.y;
  }
}

// One character a pixel: '.' window, '#' outline, '+' a cross line over
// the window, 'O' the handle's outer colour, 'o' its inner colour, '*'
// anything mixed.
std::string Art(const TMemoryGraphic& g) {
  std::string s;
  for (int32_t y = 0; y < g.Height(); ++y) {
    for (int32_t x = 0; x < g.Width(); ++x) {
      const TColor32 c = *g.Seek(x, y);
      char ch = '*';
      if (c.bgra() == kWindow.bgra())
        ch = '.';
      else if (c.bgra() == kOutline.bgra())
        ch = '#';
      // White moved half way towards the marker's blue.
      else if (c.b == 255 && c.a == 255 && c.g == c.r && c.g > 100 && c.g < 140)
        ch = '+';
      else if (c.bgra() == kMarks.Handle.bgra())
        ch = 'O';
      else if (c.bgra() == kMarks.HandleText.bgra())
        ch = 'o';
      s += ch;
    }
    s += '\n';
  }
  return s;
}

TEST(AirMapLook, FrameAndHandleDrawing) {
  TMemoryGraphic g(kWindow);
  ASSERT_TRUE(g.SetSize(24, 20));
  ASSERT_TRUE(DrawAirMapFrame(g, kOutline));
  // Curve area (7, 7)-(17, 13): flat 0.5 puts the handle at x = 15, add 0.25
  // at y = 12.
  ASSERT_TRUE(DrawAirMapHandle(g, 0.5f, 0.25f, kMarks));
  EXPECT_EQ(Art(g),
            "########################\n"
            "#......................#\n"
            "#..............+.......#\n"
            "#..............+.......#\n"
            "#..............+.......#\n"
            "#..............+.......#\n"
            "#..............+.......#\n"
            "#..............+.......#\n"
            "#..............+.......#\n"
            "#..............+.......#\n"
            "#............**O**.....#\n"
            "#............**o**.....#\n"
            "#.+++++++++++OoooO++++.#\n"
            "#............**o**.....#\n"
            "#............**O**.....#\n"
            "#..............+.......#\n"
            "#..............+.......#\n"
            "#..............+.......#\n"
            "#......................#\n"
            "########################\n");

  TMemoryGraphic empty(kWindow);
  EXPECT_FALSE(DrawAirMapFrame(empty, kOutline));
  EXPECT_FALSE(DrawAirMapHandle(empty, 0, 0, kMarks));
}

TEST(AirMapLook, PopupPlacesFitTheClientWithoutOverlapping) {
  const TAirMapPopupLayout l = AirMapPopupLayout();
  auto overlap = [](const sRect& a, const sRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
  };
  auto inside = [](const sRect& r, sSize s) {
    return r.x0 >= 0 && r.y0 >= 0 && r.x1 <= s.x && r.y1 <= s.y && r.x0 < r.x1 && r.y0 < r.y1;
  };
  for (const bool params : {false, true}) {
    const sSize client = AirMapPopupClientSize(params);
    std::vector<sRect> rects;
    for (int32_t i = 0; i < (params ? 6 : 5); ++i)
      rects.push_back(AirMapKindButtonRect(i));
    if (params)
      rects.insert(rects.end(), {l.Control, l.FlatGlyph, l.FlatEdit, l.AddGlyph, l.AddEdit});
    for (size_t i = 0; i < rects.size(); ++i) {
      EXPECT_TRUE(inside(rects[i], client)) << params << " " << i;
      for (size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_FALSE(overlap(rects[i], rects[j])) << i << " " << j;
    }
  }
  // The five kinds without parameters take the whole width: 2 + 5 x 30.
  EXPECT_EQ(AirMapKindButtonRect(4).x1, 150);
  EXPECT_EQ(AirMapPopupClientSize(false).x, 152);
  EXPECT_EQ(l.Control.x1 - l.Control.x0, kW);
  EXPECT_EQ(l.Control.y1 - l.Control.y0, kH);
}

TEST(AirMapLook, SubPaintMenuIds) {
  struct Case {
    int32_t id, current, mode;
  };
  const Case cases[] = {
      {1003, 0, 3},       {1000, 3, 0},       {1006, 0, 6},
      {1003, 3, -1},                                       // the checked mode: nothing
      {1007, 0, -1},      {999, 0, -1},       {0, 0, -1},  // no choice
      {INT32_MIN, 0, -1}, {INT32_MAX, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SubPaintModeFromMenuId(c.id, c.current, 7), c.mode) << c.id << " " << c.current;
  }
  std::string seps;
  for (int32_t i = 0; i < 7; ++i)
    seps += SubPaintMenuSeparatorBefore(i) ? '|' : '.';
  EXPECT_EQ(seps, ".|..|..");
}

}  // namespace
