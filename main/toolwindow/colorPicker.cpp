/*
 * Draws, hit-tests and reads back four kinds of colour picker: a square with a bar, a ring around
 * an inner square or triangle, a disc with a bar, and three sliders over a hue field. Each kind
 * has a Calc...Layout that turns the control and marker sizes into rectangles, and the other
 * functions of that kind take this layout as input. Part and value functions map a pointer
 * position to a part and to component values. Marker functions place markers from the current
 * value, and Draw functions clear Work and paint gradients, frames and bevels. ComposePickerImage
 * then copies Work's colours into Image and blends the marker image at each marker.
 */
#include "main/toolwindow/colorPicker.h"

#include <algorithm>
#include <cmath>

#include "main/toolwindow/colorPickerRows.h"
#include "main/ui/appearance.h"

namespace {

// Hue components are radians from 0 to 2π: the double constant serves the mouse arithmetic, the
// float one PickerAxisUnit.
constexpr double kTwoPiD = 2.0 * M_PI;
constexpr float kTwoPi = float(kTwoPiD);
constexpr TColor32 kGrey = MakeColor32(128, 128, 128, 255);

// Mouse arithmetic runs in double and is stored as Single, so that a click on
// the last pixel of a run gives exactly the end of the range.
float ClampD(double v, double lo, double hi) {
  // Written as !(v >= lo) so that NaN also yields lo, e.g. 0 / 0 when a square or bar is one pixel
  // long.
  if (!(v >= lo)) return float(lo);
  return float(v > hi ? hi : v);
}

// The right and bottom edges are exclusive: RectAt(10, 10, 20, 20) gives {10, 10, 30, 30}, and
// RectW/RectH return 20.
sRect RectAt(int32_t x, int32_t y, int32_t w, int32_t h) {
  sRect r{};
  r.x0 = x;
  r.y0 = y;
  r.x1 = x + w;
  r.y1 = y + h;
  return r;
}

// Each side moves out by d: {10, 10, 30, 30} grown by 1 is {9, 9, 31, 31}.
sRect Grow(const sRect& r, int32_t d) {
  return RectAt(r.x0 - d, r.y0 - d, r.x1 - r.x0 + 2 * d, r.y1 - r.y0 + 2 * d);
}

int32_t RectW(const sRect& r) {
  return r.x1 - r.x0;
}
int32_t RectH(const sRect& r) {
  return r.y1 - r.y0;
}

// The outline just outside R and the bevel one pixel further out.
void FrameAndBevel(TMemoryGraphic& g, const sRect& R) {
  (void)g.DrawRectangle(Grow(R, 1), 1, SysColor32WindowFrame, BlendCopy, BlendCopy);
  (void)g.DrawRectangle(Grow(R, 2), 1, SysColor32BtnShadow, SysColor32BtnHighlight, BlendCopy,
                        BlendCopy);
}

// The part of R inside the surface; false when nothing is.
bool ClipToWork(const TMemoryGraphic& g, const sRect& R, sRect& out) {
  // An unprepared surface counts as empty, so callers draw nothing.
  if (!g.GetPrepared()) return false;
  out.x0 = std::max(R.x0, 0);
  out.y0 = std::max(R.y0, 0);
  out.x1 = std::min(R.x1, g.Width());
  out.y1 = std::min(R.y1, g.Height());
  return out.x0 < out.x1 && out.y0 < out.y1;
}

// A gradient of the HSV or HSL model over R: component AHComp (or none, -1)
// runs left to right, AVComp (or none) bottom to top, the others stay at
// AFixed; every pixel opaque and copied in.
void DrawModelGradient(TMemoryGraphic& g, const sRect& R, bool AHSV, const float AFixed[3],
                       int32_t AHComp, int32_t AVComp) {
  sRect b;
  if (!ClipToWork(g, R, b)) return;
  // The ramps span the clipped size w x h, not R, so a partly visible R shows its full range
  // squeezed into the visible part.
  const int32_t w = RectW(b), h = RectH(b);
  const TPickerRamp vRamp{AVComp == 0, true, h};
  TPickerRowParams rowParams;
  rowParams.hsv = AHSV;
  std::copy(AFixed, AFixed + 3, rowParams.fixed);
  rowParams.varying = AHComp;
  rowParams.ramp = TPickerRamp{AHComp == 0, false, w};
  // For HSL the same conversion is used that DrawTrianglePicker applies to its apex colour.
  const TToRGBBytesProc convert = AHSV ? HSVToRGBBytes : SingleToRGBBytes;
  for (int32_t j = 0; j < h; ++j) {
    // The vertical component is written into the fixed triple before each row, so the row is
    // converted at that height's value.
    if (AVComp >= 0) rowParams.fixed[AVComp] = PickerRampValue(vRamp, j);
    TColor32* row = g.Seek(b.x0, b.y0 + j);
    if (AHComp >= 0) {
      PickerModelRow(row, 0, w, rowParams);
      continue;
    }
    // Only the colour channels are converted, so every pixel keeps alpha 255; a row without a
    // horizontal component is one colour, computed once.
    TColor32 K{0, 0, 0, 255};
    convert(rowParams.fixed[0], rowParams.fixed[1], rowParams.fixed[2], K.r, K.g, K.b);
    std::fill(row, row + w, K);
  }
}

// The components a bar of component ABar is drawn at: the current ones, or
// with the slider colours off the fixed ones (the hue always current).
void BarFixed(const TPickerTriple& ACur, bool AHSV, int32_t ABar, bool ASliderColorChange,
              float AOut[3]) {
  // Component 0 is never replaced. For example, HSL {h, 0.2, 0.9} on bar 0 becomes {h, 1, 0.5}, so
  // the bar shows pure hues.
  std::copy(ACur.v, ACur.v + 3, AOut);
  if (ASliderColorChange) return;
  const float full = AHSV ? 1.0f : 0.5f;
  if (ABar == 0) {
    AOut[1] = 1.0f;
    AOut[2] = full;
  } else if (ABar == 1) {
    AOut[2] = full;
  } else {
    AOut[1] = 0.0f;
  }
}

// An RGB ramp of channel AChannel from 0 to 255 in direction ADir (the
// colour C0 at the start), the other channels of ABase.
void DrawChannelRamp(TMemoryGraphic& g, const sRect& R, TColor32 ABase, int32_t AChannel,
                     TAppearanceDirection ADir) {
  // Only the chosen channel varies; ABase supplies the other two, and both ends are made opaque.
  TColor32 lo = ABase, hi = ABase;
  uint8_t* l = AChannel == 0 ? &lo.r : AChannel == 1 ? &lo.g : &lo.b;
  uint8_t* h = AChannel == 0 ? &hi.r : AChannel == 1 ? &hi.g : &hi.b;
  *l = 0;
  *h = 255;
  lo.a = hi.a = 255;
  // Top to bottom puts 255 at the top, so the top pixel matches a bar value of 1; left to right
  // starts at 0.
  if (ADir == adTopBottom) {
    (void)g.FillRectangle(R, hi, lo, adTopBottom, BlendCopy, BlendCopy);
  } else {
    (void)g.FillRectangle(R, lo, hi, adLeftRight, BlendCopy, BlendCopy);
  }
}

// Index 0 is red, 1 green, and any other index blue.
uint8_t& Channel(TColor32& c, int32_t i) {
  return i == 0 ? c.r : i == 1 ? c.g : c.b;
}

// The marker offset of a unit position along a run of n: trunc(u * n + 0.5),
// a result below 0 raised by n and one above n lowered by n.
int32_t FoldedOffset(float u, int32_t n) {
  // Truncation is toward zero: with n = 100, u = 1.01 gives 101, folded to 1, and u = -0.02 gives
  // trunc(-1.5) = -1, folded to 99.
  int32_t x = int32_t(u * float(n) + 0.5f);
  if (x < 0) x += n;
  if (x > n) x -= n;
  return x;
}

// The same from the top: trunc(n - u * n + 0.5), folded alike.
int32_t FoldedRow(float u, int32_t n) {
  // u = 0 gives n (the bottom) and u = 1 gives 0 (the top); u = 0.25 with n = 100 gives
  // trunc(75.5) = 75.
  int32_t y = int32_t(float(n) - u * float(n) + 0.5f);
  if (y < 0) y += n;
  if (y > n) y -= n;
  return y;
}

}  // namespace

TColorPickerSpaces ColorPickerKindSpaces(int32_t AKind) {
  // An unknown kind gets 0.
  switch (AKind) {
    case kColorPickerKindArea:
      return 511;
    case kColorPickerKindSlider:
      return 73;
    case kColorPickerKindTriangle:
      return 72;
    case kColorPickerKindCircle:
      return 432;
    default:
      return 0;
  }
}

TColorPickerSpace ColorPickerKindDefaultSpace(int32_t AKind) {
  // The area kind and any unknown kind share cpHSV.
  switch (AKind) {
    case kColorPickerKindSlider:
      return cpRGB;
    case kColorPickerKindTriangle:
      return cpHSL;
    case kColorPickerKindCircle:
      return cpLHS;
    default:
      return cpHSV;
  }
}

int32_t ColorPickerModel(TColorPickerSpace ASpace) {
  // Each model has three consecutive spaces: 0 to 2 give model 0, 3 to 5 give 1, and 6 to 8 give
  // 2; PickerModelTriple reads rgb, hsv and hsl for these.
  return int32_t(ASpace) / 3;
}

int32_t ColorPickerAxisComponent(TColorPickerSpace ASpace, int32_t AAxis) {
  // Bar, horizontal, vertical per space, in model order.
  static constexpr int32_t kAxes[9][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {0, 1, 2}, {1, 0, 2},
                                          {2, 0, 1}, {0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
  // Within a model's three spaces, the bar gets component 0, 1 or 2, and the other two go to the
  // horizontal and vertical axes in ascending order. The fifth row {1, 0, 2} puts component 1 on
  // the bar, 0 across and 2 up. A space after cpLHS reads the first row, and the axis is clamped
  // to 0..2.
  return kAxes[ASpace <= cpLHS ? ASpace : 0][std::clamp(AAxis, 0, 2)];
}

TPickerTriple PickerModelTriple(const TColorPickerValue& AValue, TColorPickerSpace ASpace) {
  const float* src = ColorPickerModel(ASpace) == 0   ? AValue.rgb
                     : ColorPickerModel(ASpace) == 1 ? AValue.hsv
                                                     : AValue.hsl;
  return TPickerTriple{{src[0], src[1], src[2]}};
}

float PickerAxisUnit(float AValue, bool AHue) {
  // A hue is folded into 0..1 only once: -π/2 gives -0.25 and then 0.75.
  if (!AHue) return AValue;
  float u = AValue / kTwoPi;
  if (u < 0.0f) u += 1.0f;
  if (u > 1.0f) u -= 1.0f;
  return u;
}

TPoint PickerMargin(int32_t AControlW, int32_t AControlH, int32_t APictureW, int32_t APictureH) {
  // Integer division sends an odd leftover to the right or bottom: control 101 and picture 100
  // give margin 0.
  return TPoint{(AControlW - APictureW) / 2, (AControlH - APictureH) / 2};
}

// ---- Area and bar ----

TAreaPickerLayout CalcAreaPickerLayout(int32_t AControlW, int32_t AControlH, int32_t APosW) {
  TAreaPickerLayout L;
  // 18 columns to the right of the square hold the bar. For a 200 x 150 control and APosW 9: width
  // 168, height 150, square {4, 4, 146, 146}, bar {153, 4, 164, 146}. The half-marker inset keeps
  // a marker centred on an edge inside the control.
  L.width = std::min(AControlW, AControlH + 18);
  L.height = L.width - 18;
  const int32_t a = APosW / 2;
  L.square = RectAt(a, a, L.height - 2 * a, L.height - 2 * a);
  L.bar = RectAt(L.width - 15, a, 11, L.height - 2 * a);
  return L;
}

TPickerPair AreaPickerSquareValues(const TAreaPickerLayout& L, TColorPickerSpace ASpace, int32_t X,
                                   int32_t Y) {
  const double dx = double(X - L.square.x0), dy = double(Y - L.square.y0);
  // The last pixel maps to exactly 1: with a square 142 wide, w1 = 141 and X = x0 + 141 gives 141
  // / 141. The vertical axis is 1 at the top.
  const double w1 = double(RectW(L.square) - 1), h1 = double(RectH(L.square) - 1);
  TPickerPair p{ClampD(dx / w1, 0.0, 1.0), ClampD(1.0 - dy / h1, 0.0, 1.0)};
  // Only the horizontal axis can carry component 0, the hue in HSV and HSL spaces, which is then
  // scaled to 0..2π instead of 0..1.
  if (ColorPickerAxisComponent(ASpace, 1) == 0 && ColorPickerModel(ASpace) != 0) {
    p.a = ClampD(dx * kTwoPiD / w1, 0.0, kTwoPiD);
  }
  return p;
}

float AreaPickerBarValue(const TAreaPickerLayout& L, TColorPickerSpace ASpace, int32_t Y) {
  const double dy = double(Y - L.bar.y0), h1 = double(RectH(L.bar) - 1);
  // In cpHSV and cpHSL the bar runs from 2π at the top to 0 at the bottom pixel; other spaces run
  // from 1 down to 0.
  if (ASpace == cpHSV || ASpace == cpHSL) return ClampD(kTwoPiD - dy * kTwoPiD / h1, 0.0, kTwoPiD);
  return ClampD(1.0 - dy / h1, 0.0, 1.0);
}

TColorPickerPart AreaPickerPartAt(const TAreaPickerLayout& L, int32_t X, int32_t Y) {
  // The square is tested before the bar; a point in neither gives cpNone.
  if (PickerRectContains(L.square, X, Y)) return cpSquare;
  if (PickerRectContains(L.bar, X, Y)) return cpBar;
  return cpNone;
}

TAreaPickerMarkers AreaPickerMarkers(const TAreaPickerLayout& L, TColorPickerSpace ASpace,
                                     const TColorPickerValue& AValue, int32_t APosW) {
  // n is the square's side minus one, so offsets run from 0 to n. The square starts at APosW / 2,
  // so a marker APosW wide placed at offset 0 is centred on the square's left column.
  const int32_t n = L.height - 2 * (APosW / 2) - 1;
  const TPickerTriple t = PickerModelTriple(AValue, ASpace);
  const bool model = ColorPickerModel(ASpace) != 0;
  // Only component 0 of a non-RGB model is a hue; it is turned from radians into a unit value
  // before being placed.
  auto unit = [&](int32_t axis) {
    const int32_t comp = ColorPickerAxisComponent(ASpace, axis);
    return PickerAxisUnit(t.v[comp], model && comp == 0);
  };
  TAreaPickerMarkers m{};
  m.area.x = FoldedOffset(unit(1), n);
  m.area.y = FoldedRow(unit(2), n);
  m.bar.x = L.height + 3;
  m.bar.y = FoldedRow(unit(0), n);
  return m;
}

bool DrawAreaPicker(TMemoryGraphic& Work, const TAreaPickerLayout& L, TColorPickerSpace ASpace,
                    const TColorPickerValue& AValue, bool ASliderColorChange) {
  // Returns false for an empty layout or when Work cannot be cleared, leaving nothing drawn.
  if (L.width <= 0 || !Work.Clear()) return false;
  const int32_t barComp = ColorPickerAxisComponent(ASpace, 0);
  const int32_t hComp = ColorPickerAxisComponent(ASpace, 1);
  const int32_t vComp = ColorPickerAxisComponent(ASpace, 2);
  if (ColorPickerModel(ASpace) == 0) {
    const TColor32 cur = PickerColorToColor32(AValue, 255);
    // Without slider colour change, the bar's other two channels are 0, so it shows the pure
    // channel.
    TColor32 base = ASliderColorChange ? cur : MakeColor32(0, 0, 0, 255);
    DrawChannelRamp(Work, L.bar, base, barComp, adTopBottom);
    // Corners: top-left, top-right, bottom-right, bottom-left.
    TColor32 c[4] = {cur, cur, cur, cur};
    for (int32_t i = 0; i < 4; ++i) {
      c[i].a = 255;
      Channel(c[i], hComp) = (i == 1 || i == 2) ? 255 : 0;
      Channel(c[i], vComp) = (i == 0 || i == 1) ? 255 : 0;
    }
    (void)Work.FillRectangle(L.square, c[0], c[1], c[2], c[3], BlendCopy, BlendCopy);
  } else {
    const bool hsv = ColorPickerModel(ASpace) == 1;
    const TPickerTriple cur = PickerModelTriple(AValue, ASpace);
    // The square keeps the current value of its fixed component, while the bar takes its values
    // from BarFixed; -1 means the bar has no horizontal variation.
    DrawModelGradient(Work, L.square, hsv, cur.v, hComp, vComp);
    float fixed[3];
    BarFixed(cur, hsv, barComp, ASliderColorChange, fixed);
    DrawModelGradient(Work, L.bar, hsv, fixed, -1, barComp);
  }
  // The frames lie in the two pixel rings outside each rectangle, so they do not overwrite the
  // gradients.
  FrameAndBevel(Work, L.square);
  FrameAndBevel(Work, L.bar);
  return true;
}

// ---- Ring and inner area ----

TTrianglePickerLayout CalcTrianglePickerLayout(int32_t AControlW, int32_t AControlH, int32_t APosW,
                                               bool AHSV) {
  TTrianglePickerLayout L;
  const int32_t W = std::min(AControlW, AControlH);
  L.width = W;
  // c is the inner area's diameter. The corners are computed in doubled coordinates, so one
  // integer division halves them.
  const double c = double(W - W / 4 - APosW - 1);
  if (AHSV) {
    // HSV uses a square with corners at 135°, inscribed in that circle. For W = 200 and APosW 9: c
    // = 140, and the area is {51, 51, 149, 149}.
    const double co = std::cos(3.0 * M_PI / 4.0), si = std::sin(3.0 * M_PI / 4.0);
    L.area.x0 = int32_t(std::ceil(W + c * co)) / 2;
    L.area.y0 = int32_t(std::ceil(W - c * si)) / 2;
    L.area.x1 = int32_t(std::floor(W - c * co)) / 2;
    L.area.y1 = int32_t(std::floor(W + c * si)) / 2;
  } else {
    // HSL uses a triangle with corners at ±120° on the left and its apex at 0°, on the right at (c
    // + W) / 2.
    const double co = std::cos(2.0 * M_PI / 3.0), si = std::sin(2.0 * M_PI / 3.0);
    L.area.x0 = int32_t(std::ceil(W + c * co)) / 2;
    L.area.y0 = int32_t(std::ceil(W - c * si)) / 2;
    L.area.x1 = int32_t(c + W) / 2;
    L.area.y1 = int32_t(std::floor(W + c * si)) / 2;
  }
  return L;
}

TTriangleColorPickerPart TrianglePickerPartAt(const TTrianglePickerLayout& L, int32_t X,
                                              int32_t Y) {
  if (X < 0 || Y < 0) return tcpNone;
  const int32_t W = L.width;
  // Distances are doubled about the centre, so the thresholds are diameters. With W = 200: (100,
  // 100) gives d = 0 (area), and (190, 100) gives d = 180 (ring, since 149 ≤ 180 ≤ 200).
  const double dx = 2.0 * X - W, dy = 2.0 * Y - W;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d < double(W - W / 4 - 1)) return tcpArea;
  if (d <= double(W)) return tcpCircle;
  return tcpNone;
}

float TrianglePickerRingHue(const TTrianglePickerLayout& L, int32_t X, int32_t Y) {
  // The y axis is flipped so that angles increase upward: right of centre is 0 and above is π/2.
  // The result lies in (-π, π] and is not wrapped here.
  return float(std::atan2(double(L.width - 2 * Y), double(2 * X - L.width)));
}

TPickerPair TrianglePickerAreaValues(const TTrianglePickerLayout& L, bool AHSV, int32_t X,
                                     int32_t Y) {
  const double x = double(X - L.area.x0);
  // y counts up from the area's bottom row, which gives 0.
  const double y = double(L.area.y1 - Y - 1);
  const double aw = double(RectW(L.area) - 1), ah = double(RectH(L.area) - 1);
  // HSV reads saturation across and value up, both clamped to 0..1.
  if (AHSV) return TPickerPair{ClampD(x / aw, 0.0, 1.0), ClampD(y / ah, 0.0, 1.0)};
  const double aw2 = 2.0 * aw;
  // The triangle's left side is vertical and its apex sits mid-height at the right; t is how far
  // its edges have closed in at column x. With aw = ah = 100 and x = y = 50: t = 25, inside, l =
  // 0.5 and s = 50 / 100 = 0.5.
  const double t = x * ah / aw2;
  double s, l;
  if (x >= 0.0 && t <= y && y <= ah - t) {
    l = y / ah;
    const double u = 0.5 - std::fabs(0.5 - l);
    s = u == 0.0 ? 0.0 : x / (aw2 * u);
  } else if (x <= 0.0) {
    return TPickerPair{0.0f, ClampD(y / ah, 0.0, 1.0)};
  } else {
    // Right of the left side but outside the edges, a point above or below a perpendicular through
    // a left corner takes that corner. In the wedge past the apex it takes (1, 0.5). Otherwise l
    // comes from projecting onto the nearer sloped edge, and s is capped at 1.
    const double p = x * aw2 / ah;
    if (y <= -p) return TPickerPair{0.0f, 0.0f};
    if (y >= ah + p) return TPickerPair{0.0f, 1.0f};
    const double q = aw * aw2 / ah;
    if (std::fabs(y - ah / 2.0) <= p - q) return TPickerPair{1.0f, 0.5f};
    const double A = aw2 * aw2 + ah * ah;
    if (y > ah / 2.0) {
      l = (y * ah + aw2 * (aw2 - x)) / A;
      s = x / (aw2 - aw2 * l);
    } else {
      l = (aw2 * x + y * ah) / A;
      s = x / (aw2 * l);
    }
    s = std::min(s, 1.0);
  }
  return TPickerPair{float(s), float(l)};
}

TTrianglePickerMarkers TrianglePickerMarkers(const TTrianglePickerLayout& L, bool AHSV,
                                             const TColorPickerValue& AValue, int32_t APosW,
                                             int32_t APosH) {
  const int32_t W = L.width;
  const float* m3 = AHSV ? AValue.hsv : AValue.hsl;
  const double h = m3[0];
  // R is the ring's doubled radius. The marker's top-left is the ring point less half the marker
  // size, rounded through ceil and +1 before halving.
  const double R = double(W - W / 8 - 4);
  TTrianglePickerMarkers m{};
  m.ring.x = (int32_t(std::ceil(R * std::cos(h))) + W - APosW + 1) / 2;
  m.ring.y = (W - APosH - int32_t(std::ceil(R * std::sin(h))) + 1) / 2;
  const float aw = float(RectW(L.area) - 1), ah = float(RectH(L.area) - 1);
  const float s = m3[1], vl = m3[2];
  float across = aw * s;
  // For HSL the triangle is only aw · 2 · min(l, 1 - l) wide at lightness l, so l = 0.25 with s =
  // 1 lands at aw / 2.
  if (!AHSV) {
    const float mm = vl > 0.5f ? 1.0f - vl : vl;
    across = aw * 2.0f * s * mm;
  }
  m.area.x = int32_t(across) + L.area.x0 - APosW / 2;
  m.area.y = L.area.y1 - int32_t(ah * vl) - APosW / 2 - 1;
  return m;
}

bool DrawTrianglePicker(TMemoryGraphic& Work, const TTrianglePickerLayout& L, bool AHSV,
                        const TColorPickerValue& AValue) {
  const int32_t W = L.width;
  // The shadow, highlight and frame circles, offset by one pixel each, form the ring's bevel; the
  // hue ring inside them is E = W / 8 thick.
  if (W <= 0 || !Work.Clear()) return false;
  (void)Work.DrawCircle(TPoint{0, 0}, W - 2, 2, SysColor32BtnShadow, LerpByteSingle,
                        LerpByteSingle);
  (void)Work.DrawCircle(TPoint{2, 2}, W - 2, 2, SysColor32BtnHighlight, LerpByteSingle,
                        LerpByteSingle);
  (void)Work.DrawCircle(TPoint{1, 1}, W - 2, 2, SysColor32WindowFrame, LerpByteSingle,
                        LerpByteSingle);
  const int32_t E = W / 8;
  (void)Work.DrawCircle(TPoint{E + 1, E + 1}, W - 2 - 2 * E, 1, kGrey, LerpByteSingle,
                        LerpByteSingle);
  (void)Work.DrawHueCircle(TPoint{2, 2}, W - 4, E, 0.0f, 1.0f, AHSV ? 1.0f : 0.5f, 1.0f,
                           LerpByteSingle, LerpByteSingle, AHSV);
  const float* m3 = AHSV ? AValue.hsv : AValue.hsl;
  // The HSV square varies component 1 across and component 2 upward, both at the current hue.
  if (AHSV) {
    (void)Work.DrawRectangle(Grow(L.area, 1), 1, kGrey, BlendCopy, BlendCopy);
    const float fixed[3] = {m3[0], 0.0f, 0.0f};
    DrawModelGradient(Work, L.area, true, fixed, 1, 2);
    return true;
  }
  // A grey triangle is shifted one pixel right and a grey column drawn at its left, framing the
  // colour triangle. That triangle has white and black corners and an apex of the current hue at
  // saturation 1 and lightness 0.5.
  sRect edge = Grow(L.area, 1);
  edge.x0 += 1;
  edge.x1 += 1;
  (void)Work.FillIsoscelesTriangle(edge, kGrey, adLeftRight, LerpByteSingle, LerpByteSingle);
  (void)Work.FillRectangle(RectAt(edge.x0 - 1, edge.y0, 1, RectH(edge)), kGrey, BlendCopy,
                           BlendCopy);
  TColor32 apex{0, 0, 0, 255};
  SingleToRGBBytes(m3[0], 1.0f, 0.5f, apex.r, apex.g, apex.b);
  (void)Work.FillIsoscelesTriangle(L.area, Color32White, Color32Black, apex, adLeftRight,
                                   LerpByteSingle, LerpByteSingle);
  return true;
}

// ---- Disc and bar ----

TCirclePickerLayout CalcCirclePickerLayout(int32_t AControlW, int32_t AControlH, int32_t APosW) {
  TCirclePickerLayout L;
  // This is the same geometry as CalcAreaPickerLayout, with the disc in place of the square.
  L.width = std::min(AControlW, AControlH + 18);
  L.height = L.width - 18;
  const int32_t a = APosW / 2;
  L.disc = RectAt(a, a, L.height - 2 * a, L.height - 2 * a);
  L.bar = RectAt(L.width - 15, a, 11, L.height - 2 * a);
  return L;
}

TCircleColorPickerPart CirclePickerPartAt(const TCirclePickerLayout& L, const TMemoryGraphic& Work,
                                          int32_t X, int32_t Y) {
  if (X < 0 || Y < 0 || X >= L.width || Y >= L.height) return ccpNone;
  // This depends on Work already being drawn: pixels that DrawCirclePicker left transparent,
  // outside the disc and bar, count as no part.
  if (!Work.GetContains(X, Y) || Work.Seek(X, Y)->a == 0) return ccpNone;
  return X > L.height ? ccpBar : ccpCircle;
}

TPickerPair CirclePickerDiscValues(const TCirclePickerLayout& L, int32_t APosW, int32_t X,
                                   int32_t Y) {
  const double D = L.height;
  const double dx = 2.0 * X - D, dy = 2.0 * Y - D;
  // The radius is normalised by D - APosW in doubled units, so the disc's edge, inset by the
  // marker, gives 1; the centre gives 0.
  const double r = std::sqrt(dx * dx + dy * dy) / (D - APosW);
  return TPickerPair{float(std::atan2(D - 2.0 * Y, 2.0 * X - D)), ClampD(r, 0.0, 1.0)};
}

float CirclePickerBarValue(const TCirclePickerLayout& L, int32_t Y) {
  // The bottom pixel row gives 0 and the top row gives 1.
  return ClampD(double(L.bar.y1 - Y - 1) / double(L.bar.y1 - L.bar.y0 - 1), 0.0, 1.0);
}

TCirclePickerMarkers CirclePickerMarkers(const TCirclePickerLayout& L, TColorPickerSpace ASpace,
                                         const TColorPickerValue& AValue, int32_t APosW,
                                         int32_t APosH) {
  const int32_t D = L.height;
  const TPickerTriple t = PickerModelTriple(AValue, ASpace);
  // Axis 2's component sets the distance from the centre and component 0 the angle in radians,
  // matching CirclePickerDiscValues.
  const float r = t.v[ColorPickerAxisComponent(ASpace, 2)];
  const float g = r * float(D - 2 * (APosW / 2) - 1);
  const double h = t.v[0];
  TCirclePickerMarkers m{};
  m.disc.x = int32_t((double(D - APosW) + g * std::cos(h)) / 2.0 + 0.5);
  m.disc.y = int32_t((double(D - APosH) - g * std::sin(h)) / 2.0 + 0.5);
  const int32_t n = D - 2 * (APosW / 2) - 1;
  m.bar.x = D + 3;
  m.bar.y = FoldedRow(t.v[ColorPickerAxisComponent(ASpace, 0)], n);
  return m;
}

bool DrawCirclePicker(TMemoryGraphic& Work, const TCirclePickerLayout& L, TColorPickerSpace ASpace,
                      const TColorPickerValue& AValue, bool ASliderColorChange) {
  if (L.width <= 0 || !Work.Clear()) return false;
  const int32_t a = L.disc.x0;
  const int32_t side = RectW(L.disc);
  (void)Work.DrawCircle(TPoint{a - 2, a - 2}, side + 3, 2, SysColor32BtnShadow, LerpByteSingle,
                        LerpByteSingle);
  (void)Work.DrawCircle(TPoint{a - 1, a - 1}, side + 3, 2, SysColor32BtnHighlight, LerpByteSingle,
                        LerpByteSingle);
  (void)Work.DrawCircle(TPoint{a - 1, a - 1}, side + 2, 2, SysColor32WindowFrame, LerpByteSingle,
                        LerpByteSingle);
  const bool hsv = ColorPickerModel(ASpace) == 1;
  const TPickerTriple cur = PickerModelTriple(AValue, ASpace);
  const TPoint pos{L.disc.x0, L.disc.y0};
  // cpSHV and cpSHL draw a hue and value disc at component 1; the other spaces draw a hue and
  // saturation disc at component 2.
  if (ASpace == cpSHV || ASpace == cpSHL) {
    (void)Work.FillHueValueCircle(pos, side, 0.0f, cur.v[1], 1.0f, LerpByteSingle, LerpByteSingle,
                                  hsv);
  } else {
    (void)Work.FillHueSaturationCircle(pos, side, 0.0f, cur.v[2], 1.0f, LerpByteSingle,
                                       LerpByteSingle, hsv);
  }
  const int32_t barComp = ColorPickerAxisComponent(ASpace, 0);
  float fixed[3];
  BarFixed(cur, hsv, barComp, ASliderColorChange, fixed);
  DrawModelGradient(Work, L.bar, hsv, fixed, -1, barComp);
  FrameAndBevel(Work, L.bar);
  return true;
}

// ---- Sliders ----

TSliderPickerLayout CalcSliderPickerLayout(int32_t AControlW, int32_t AControlH, int32_t APosW,
                                           int32_t APosH) {
  TSliderPickerLayout L;
  // Widths and heights are raised to a minimum, so the bars never get negative sizes.
  L.width = std::max(AControlW, APosW + 1);
  L.height = std::max(AControlH, 3 * kSliderPickerBarSpacing);
  const int32_t a = APosW / 2;
  for (int32_t i = 0; i < 3; ++i) {
    L.bars[i] = RectAt(a, 5 + kSliderPickerBarSpacing * i, L.width - 2 * a, 16);
    L.ramps[i] = L.bars[i];
    // Each ramp stops APosH + 2 above its bar's bottom, leaving the strip where SliderPickerMarker
    // puts the marker.
    L.ramps[i].y1 -= APosH + 2;
  }
  L.field = RectAt(a, 62, L.width - 2 * a, L.height - 66);
  // The hue field from y = 62 exists only when it would be more than 4 pixels tall.
  L.hasField = L.height - 66 > 4;
  return L;
}

int32_t SliderPickerIndexAt(const TSliderPickerLayout& L, int32_t X, int32_t Y) {
  for (int32_t i = 0; i < 3; ++i) {
    // Only Y is tested for the bars, from 2 above through the bottom edge, and the first match
    // wins. The field is index 3; -1 means none.
    if (Y >= L.bars[i].y0 - 2 && Y <= L.bars[i].y1) return i;
  }
  if (L.hasField && PickerRectContains(L.field, X, Y)) return 3;
  return -1;
}

float SliderPickerValue(const TSliderPickerLayout& L, TColorPickerSpace ASpace, int32_t AIndex,
                        int32_t X) {
  const sRect& r = L.bars[std::clamp(AIndex, 0, 2)];
  const double u = double(X - r.x0) / double(RectW(r) - 1);
  const float c = ClampD(u, 0.0, 1.0);
  // Index 0 of an HSV or HSL space is the hue, scaled to 0..2π.
  if (AIndex == 0 && ColorPickerModel(ASpace) != 0) return float(double(c) * kTwoPiD);
  return c;
}

TPoint SliderPickerClampToField(const TSliderPickerLayout& L, int32_t X, int32_t Y) {
  // The upper bound is the last pixel; max keeps the bounds ordered when the field is empty.
  return TPoint{std::clamp(X, L.field.x0, std::max(L.field.x0, L.field.x1 - 1)),
                std::clamp(Y, L.field.y0, std::max(L.field.y0, L.field.y1 - 1))};
}

TPickerMarker SliderPickerMarker(const TSliderPickerLayout& L, TColorPickerSpace ASpace,
                                 const TColorPickerValue& AValue, int32_t AIndex, int32_t APosW,
                                 int32_t APosH) {
  const sRect& r = L.bars[std::clamp(AIndex, 0, 2)];
  const TPickerTriple t = PickerModelTriple(AValue, ASpace);
  const float u = PickerAxisUnit(t.v[AIndex], AIndex == 0 && ColorPickerModel(ASpace) != 0);
  // The marker is centred on the value's column and hangs in the strip below the ramp.
  return TPickerMarker{r.x0 + int32_t(float(RectW(r) - 1) * u + 0.5f) - APosW / 2, r.y1 - APosH};
}

bool DrawSliderPicker(TMemoryGraphic& Work, const TSliderPickerLayout& L, TColorPickerSpace ASpace,
                      const TColorPickerValue& AValue, bool ASliderColorChange) {
  if (L.width <= 0 || !Work.Clear()) return false;
  const int32_t model = ColorPickerModel(ASpace);
  const TColor32 cur = PickerColorToColor32(AValue, 255);
  const TPickerTriple t = PickerModelTriple(AValue, ASpace);
  for (int32_t i = 0; i < 3; ++i) {
    // Ramps without height, from a short control, are skipped.
    if (RectH(L.ramps[i]) <= 0) continue;
    if (model == 0) {
      DrawChannelRamp(Work, L.ramps[i], ASliderColorChange ? cur : MakeColor32(0, 0, 0, 255), i,
                      adLeftRight);
    } else {
      float fixed[3];
      BarFixed(t, model == 1, i, ASliderColorChange, fixed);
      DrawModelGradient(Work, L.ramps[i], model == 1, fixed, i, -1);
    }
    FrameAndBevel(Work, L.ramps[i]);
  }
  if (L.hasField) {
    FrameAndBevel(Work, L.field);
    // The field shows hue across and lightness upward at saturation 1, using the HSL conversion.
    const float fixed[3] = {0.0f, 1.0f, 0.0f};
    DrawModelGradient(Work, L.field, false, fixed, 0, 2);
  }
  return true;
}

// ---- Showing ----

bool ComposePickerImage(TMemoryGraphic& Image, const TMemoryGraphic& Work,
                        const TMemoryGraphic& Marker, const TPickerMarker* AMarkers,
                        int32_t ACount) {
  // Only the overlapping size is copied, and only blue, green and red, so Image keeps its own
  // alpha.
  if (!Image.GetPrepared() || !Work.GetPrepared()) return false;
  const int32_t w = std::min(Image.Width(), Work.Width());
  const int32_t h = std::min(Image.Height(), Work.Height());
  for (int32_t y = 0; y < h; ++y) {
    TColor32* d = Image.Seek(0, y);
    const TColor32* s = Work.Seek(0, y);
    for (int32_t x = 0; x < w; ++x) {
      d[x].b = s[x].b;
      d[x].g = s[x].g;
      d[x].r = s[x].r;
    }
  }
  // Markers are blended after the copy and in order, so later markers cover earlier ones.
  for (int32_t i = 0; i < ACount; ++i) {
    (void)Image.BlendImage(AMarkers[i].x, AMarkers[i].y, Marker.Width(), Marker.Height(), Marker, 0,
                           0, LerpByteSingle, BlendKeep);
  }
  return true;
}
