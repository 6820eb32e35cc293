/*
 * Maps between view pixels and paper for a turned, zoomed and mirrored view. The view centre is
 * held as a fixed-point position, in 1/4096 pixels, on the current image level, a power-of-two
 * reduction chosen from the zoom. FShiftCos and FShiftSin give how far that position moves for
 * each view pixel. Every change of angle or scale must be followed by UpdateShiftFactors before
 * converting, and a change of level rescales the centre by the power of two between the levels.
 * CalcViewCenterPos keeps the centre within the turned paper plus half a viewport, and the scroll
 * bars are read from the same centre.
 */
#include "main/docwindow/viewGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "main/raster/rounding.h"
#include "main/ui/zoomSteps.h"

namespace {

using detail::RoundToInt32;

// Truncation toward zero of a Single, as the shift factors take it.
int32_t TruncSingle(Single v) {
  return detail::SaturateIntegral(std::trunc(v));
}

// The level position (1/4096 pixels) divided down to level AImageIndex: the
// power of two between them, 2^(12 + AImageIndex - L).
double LevelToTarget(int64_t v, int32_t shift) {
  return std::ldexp(double(v), -shift);
}

// Floor division by 2^shift when shift is at least 0, since the right shift of a negative value
// floors; a negative shift multiplies instead.
int32_t FloorShift(int64_t v, int32_t shift) {
  if (shift >= 0) return int32_t(v >> shift);
  return int32_t(v << -shift);
}

// Floor of the low and ceiling of the high extremes, widened by kViewBoxMargin on each side: x
// from 10.3 to 20.1 gives x 10 − m and width 11 + 2m.
sBox BoxFromExtremes(double x0, double y0, double x1, double y1) {
  const int32_t bx0 = detail::SaturateIntegral(std::floor(x0)) - kViewBoxMargin;
  const int32_t by0 = detail::SaturateIntegral(std::floor(y0)) - kViewBoxMargin;
  const int32_t bx1 = detail::SaturateIntegral(std::ceil(x1)) + kViewBoxMargin;
  const int32_t by1 = detail::SaturateIntegral(std::ceil(y1)) + kViewBoxMargin;
  return sBox{{{bx0, by0, bx1 - bx0, by1 - by0}}};
}

}  // namespace

// ---------------------------------------------------------------------------
// Zoom and level

Single TViewGeometry::GetZoomLevel() const {
  // For example, FViewScale at half of kViewScale100 gives 0.5.
  return Single(FViewScale) / Single(kViewScale100);
}

Single TViewGeometry::GetZoomLevel(int32_t AImageIndex) const {
  // This is the zoom relative to level AImageIndex's image: zoom 0.25 at index 2 gives 1.0.
  return std::ldexp(GetZoomLevel(), AImageIndex);
}

// The scale is doubled while it is at most half of 100%, up to kViewLevelMax: 0.3 of 100% gives
// level 1 (0.6), and 0.25 gives level 2 (1.0). Below the cap, the zoom on the chosen level is
// therefore above 0.5.
int32_t TViewGeometry::GetImageIndex(int32_t AScale) {
  int32_t level = 0;
  int64_t scale = AScale;
  while (scale <= kViewScale100 / 2 && level < kViewLevelMax) {
    scale *= 2;
    ++level;
  }
  return level;
}

bool TViewGeometry::CanZoomIn() const {
  // Zooming in stops at 32 times and zooming out at 1/32.
  return GetZoomLevel() < 32.0f;
}

bool TViewGeometry::CanZoomOut() const {
  return GetZoomLevel() > 0.03125f;
}

bool TViewGeometry::isSimpleScale(int32_t AScale) {
  // The four fixed scales, or any positive whole multiple of 100%.
  return AScale == 2250 || AScale == 4500 || AScale == 9000 || AScale == 18000 ||
         (AScale > 0 && AScale % kViewScale100 == 0);
}

int32_t TViewGeometry::LevelStep() const {
  // The level units that one view pixel covers without rotation: 4096 at level zoom 1, 2048 at
  // level zoom 2.
  return TruncSingle(4096.0f / GetZoomLevel(GetImageIndex()));
}

// ---------------------------------------------------------------------------
// Angle and mirror

void TViewGeometry::SetViewRad(Single ARad) {
  FViewRad = ARad;
  FViewDegree = Single(double(ARad) * 180.0 / std::numbers::pi);
  // A turn by a whole number of right angles has an exact sine and cosine,
  // so that the resampling sees it as one (the float of pi/2 has a cosine
  // of about -4e-8, not 0).
  const double quarters = double(FViewDegree) / 90.0;
  const double whole = std::nearbyint(quarters);
  if (std::fabs(quarters - whole) < 1e-6) {
    static constexpr std::array<Single, 4> kSin = {0, 1, 0, -1};
    // The quarter count is taken modulo 4 upward from negatives: -90 degrees gives q 3, so the
    // sine is -1 and the cosine 0.
    const auto q = size_t(((int64_t(whole) % 4) + 4) % 4);
    FViewSin = kSin[q];
    FViewCos = kSin[(q + 1) % 4];
  } else {
    FViewSin = std::sin(ARad);
    FViewCos = std::cos(ARad);
  }
  UpdateShiftFactors();
}

void TViewGeometry::SetViewDegree(Single ADegree) {
  SetViewRad(Single(double(ADegree) * std::numbers::pi / 180.0));
  // This overwrites the degree derived in SetViewRad, so the given value is kept without a round
  // trip through Single radians.
  FViewDegree = ADegree;
}

void TViewGeometry::UpdateShiftFactors() {
  const Single zl = GetZoomLevel(GetImageIndex());
  // The steps are truncated: a cosine of 1 at level zoom 0.75 gives 5461.33, so 5461.
  FShiftSin = TruncSingle(FViewSin / zl * 4096.0f);
  FShiftCos = TruncSingle(FViewCos / zl * 4096.0f);
}

// ---------------------------------------------------------------------------
// Conversions

TPoint TViewGeometry::ViewPosToLevelFix(int32_t vx, int32_t vy) const {
  // The offset from the integer half viewport is negated when mirrored, turned by the shift
  // factors and added to the centre, giving 1/4096 pixels of the current level.
  int64_t dx = int64_t(vx) - FViewportSize.x / 2;
  const int64_t dy = int64_t(vy) - FViewportSize.y / 2;
  if (FViewFlipHorizontal) dx = -dx;
  const int64_t x = dx * FShiftCos + FViewCenter.x - dy * FShiftSin;
  const int64_t y = dx * FShiftSin + FViewCenter.y + dy * FShiftCos;
  return TPoint{int32_t(x), int32_t(y)};
}

sFPos TViewGeometry::ViewPos2PaperPos(const TPoint& AView, int32_t AImageIndex) const {
  const TPoint p = ViewPosToLevelFix(AView.x, AView.y);
  // The shift converts from 1/4096 of the current level L to pixels of level AImageIndex: at L 1
  // and index 0 it is 11, because one level-1 pixel spans two level-0 pixels.
  const int32_t shift = 12 + AImageIndex - GetImageIndex();
  return sFPos{Single(LevelToTarget(p.x, shift)), Single(LevelToTarget(p.y, shift))};
}

sFPos TViewGeometry::ViewPos2PaperPos(const sFPos& AView, int32_t AImageIndex) const {
  // The same steps as ViewPosToLevelFix, done in double so that a fractional view position keeps
  // its fraction.
  double dx = double(AView.x) - FViewportSize.x / 2;
  const double dy = double(AView.y) - FViewportSize.y / 2;
  if (FViewFlipHorizontal) dx = -dx;
  const double x = dx * FShiftCos + FViewCenter.x - dy * FShiftSin;
  const double y = dx * FShiftSin + FViewCenter.y + dy * FShiftCos;
  const int32_t shift = 12 + AImageIndex - GetImageIndex();
  return sFPos{Single(std::ldexp(x, -shift)), Single(std::ldexp(y, -shift))};
}

TPoint TViewGeometry::ViewPos2PaperPosInt(const TPoint& AView, int32_t AImageIndex) const {
  int64_t dx = int64_t(AView.x) - FViewportSize.x / 2;
  const int64_t dy = int64_t(AView.y) - FViewportSize.y / 2;
  if (FViewFlipHorizontal) dx = -dx;
  const int64_t x = dx * FShiftCos + FViewCenter.x - dy * FShiftSin;
  const int64_t y = dx * FShiftSin + FViewCenter.y + dy * FShiftCos;
  const int32_t shift = 12 + AImageIndex - GetImageIndex();
  // The result is floored, so negative positions round down rather than toward zero.
  return TPoint{FloorShift(x, shift), FloorShift(y, shift)};
}

namespace {

// The rotated and scaled offset of a paper point from the view centre, in
// view pixels before the half viewport is added.
struct SViewOffset {
  double x, y;
};

// The inverse of ViewPosToLevelFix: it converts to level fixed point relative to the centre, turns
// back by the angle, scales by the level zoom and mirrors last. It uses FViewCos, FViewSin and the
// zoom rather than the truncated shift factors.
SViewOffset RotatedOffset(const TViewGeometry& g, const sFPos& APaper, int32_t AImageIndex) {
  const int32_t shift = 12 + AImageIndex - g.GetImageIndex();
  const double gx = std::ldexp(double(APaper.x), shift) - g.FViewCenter.x;
  const double gy = std::ldexp(double(APaper.y), shift) - g.FViewCenter.y;
  const double zl = g.GetZoomLevel(g.GetImageIndex());
  double vx = (gx * g.FViewCos + gy * g.FViewSin) * zl / 4096.0;
  const double vy = (-gx * g.FViewSin + gy * g.FViewCos) * zl / 4096.0;
  if (g.FViewFlipHorizontal) vx = -vx;
  return SViewOffset{vx, vy};
}

}  // namespace

sFPos TViewGeometry::PaperPos2ViewPos(const sFPos& APaper, int32_t AImageIndex) const {
  const SViewOffset o = RotatedOffset(*this, APaper, AImageIndex);
  return sFPos{Single(o.x + FViewportSize.x / 2), Single(o.y + FViewportSize.y / 2)};
}

TPoint TViewGeometry::PaperPos2ViewPosInt(const sFPos& APaper, int32_t AImageIndex) const {
  const SViewOffset o = RotatedOffset(*this, APaper, AImageIndex);
  // The offset is floored before the half viewport is added, so an offset of -0.5 lands one pixel
  // left of the middle.
  return TPoint{detail::SaturateIntegral(std::floor(o.x)) + FViewportSize.x / 2,
                detail::SaturateIntegral(std::floor(o.y)) + FViewportSize.y / 2};
}

TPoint TViewGeometry::PaperPos2ViewPosInt(const TPoint& APaper, int32_t AImageIndex) const {
  return PaperPos2ViewPosInt(sFPos{Single(APaper.x), Single(APaper.y)}, AImageIndex);
}

sBox TViewGeometry::ViewBox2PaperBox(const sBox& AView, int32_t AImageIndex) const {
  const int32_t x1 = AView.x + AView.w;
  const int32_t y1 = AView.y + AView.h;
  // All four corners are converted, since a turned box's extremes can come from any of them; x + w
  // is the far edge.
  const std::array<TPoint, 4> corners = {
      TPoint{AView.x, AView.y}, TPoint{x1, y1}, TPoint{AView.x, y1}, TPoint{x1, AView.y}};
  double mx0 = 0, my0 = 0, mx1 = 0, my1 = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    const sFPos p = ViewPos2PaperPos(corners[i], AImageIndex);
    if (i == 0 || p.x < mx0) mx0 = p.x;
    if (i == 0 || p.y < my0) my0 = p.y;
    if (i == 0 || p.x > mx1) mx1 = p.x;
    if (i == 0 || p.y > my1) my1 = p.y;
  }
  return BoxFromExtremes(mx0, my0, mx1, my1);
}

sBox TViewGeometry::PaperBox2ViewBox(const sBox& APaper, int32_t AImageIndex) const {
  const Single x0 = Single(APaper.x), y0 = Single(APaper.y);
  const Single x1 = Single(APaper.x + APaper.w), y1 = Single(APaper.y + APaper.h);
  const std::array<sFPos, 4> corners = {sFPos{x0, y0}, sFPos{x1, y1}, sFPos{x0, y1},
                                         sFPos{x1, y0}};
  double mx0 = 0, my0 = 0, mx1 = 0, my1 = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    const sFPos p = PaperPos2ViewPos(corners[i], AImageIndex);
    if (i == 0 || p.x < mx0) mx0 = p.x;
    if (i == 0 || p.y < my0) my0 = p.y;
    if (i == 0 || p.x > mx1) mx1 = p.x;
    if (i == 0 || p.y > my1) my1 = p.y;
  }
  return BoxFromExtremes(mx0, my0, mx1, my1);
}

TPoint TViewGeometry::GetViewCenterPaperPos() const {
  // At the viewport's middle the offset is 0, so this is the centre shifted by 12 − level down to
  // level-0 pixels.
  return ViewPos2PaperPosInt(TPoint{FViewportSize.x / 2, FViewportSize.y / 2}, 0);
}

// ---------------------------------------------------------------------------
// Zoom and centre

bool TViewGeometry::ZoomAbout(bool AIn, int32_t cx, int32_t cy) {
  // At a zoom limit nothing changes and the call answers false.
  if (AIn ? !CanZoomIn() : !CanZoomOut()) return false;
  const int32_t level = GetImageIndex();
  const int64_t oldSin = FShiftSin, oldCos = FShiftCos;
  if (AIn)
    NextZoomStep(FViewScale);
  else
    PrevZoomStep(FViewScale);
  const int32_t newLevel = GetImageIndex();
  // Mirrored, the point's offset from the middle is taken the other way; the
  // same reflection in both directions keeps the point under the cursor.
  if (FViewFlipHorizontal) cx = 2 * (FViewportSize.x / 2) - cx;
  const int64_t dx = int64_t(cx) - FViewportSize.x / 2;
  const int64_t dy = int64_t(cy) - FViewportSize.y / 2;
  // The level position under (cx, cy), taken with the old factors before UpdateShiftFactors
  // replaces them.
  const int64_t px = FViewCenter.x + dx * oldCos - dy * oldSin;
  const int64_t py = FViewCenter.y + dx * oldSin + dy * oldCos;
  // The new centre puts that position, rescaled by 2^(level − newLevel), under the same offset; a
  // zoom out that crosses from level 0 to level 1 scales it by 0.5.
  UpdateShiftFactors();
  const double scale = std::ldexp(1.0, level - newLevel);
  FViewCenter.x = RoundToInt32(double(px) * scale - double(dx * FShiftCos - dy * FShiftSin));
  FViewCenter.y = RoundToInt32(double(py) * scale - double(dx * FShiftSin + dy * FShiftCos));
  return true;
}

void TViewGeometry::SetScale(int32_t AScale, const TPoint* APaperPos) {
  const int32_t level = GetImageIndex();
  FViewScale = std::clamp(AScale, kViewScaleMin, kViewScaleMax);
  UpdateShiftFactors();
  const int32_t newLevel = GetImageIndex();
  if (APaperPos != nullptr) {
    // A given level-0 paper position becomes the centre in 1/4096 pixels of the new level: x 100
    // at level 1 gives 100 << 11.
    FViewCenter = TPoint{int32_t(int64_t(APaperPos->x) << (12 - newLevel)),
                         int32_t(int64_t(APaperPos->y) << (12 - newLevel))};
  } else {
    // Without a position, the old centre is rescaled between the levels and rounded.
    const double scale = std::ldexp(1.0, level - newLevel);
    FViewCenter = TPoint{RoundToInt32(FViewCenter.x * scale), RoundToInt32(FViewCenter.y * scale)};
  }
  // The centre is clamped last, against the new level's limits.
  CalcViewCenterPos();
}

void TViewGeometry::ResetScale(const TPoint* APaperPos) {
  if (APaperPos != nullptr) {
    // The result is level 0 at 100%, so a given position is shifted by the full 12 and an old
    // centre by its level.
    FViewCenter = TPoint{int32_t(int64_t(APaperPos->x) << 12), int32_t(int64_t(APaperPos->y) << 12)};
  } else {
    const int32_t level = GetImageIndex();
    FViewCenter = TPoint{int32_t(int64_t(FViewCenter.x) << level),
                         int32_t(int64_t(FViewCenter.y) << level)};
  }
  FViewScale = kViewScale100;
  // The level zoom is 1 here, so the factors are the sine and cosine times 4096.
  FShiftSin = TruncSingle(FViewSin * 4096.0f);
  FShiftCos = TruncSingle(FViewCos * 4096.0f);
  // The limits are those of level 0, where the centre now is.
  CalcViewCenterPos();
}

void TViewGeometry::CalcViewCenterPos() {
  constexpr double kQuarter = std::numbers::pi / 2;
  // Reducing the angle to [-pi/2, pi/2) keeps the cosine non-negative.
  double theta = FViewRad;
  while (theta >= kQuarter) theta -= kQuarter;
  while (theta < -kQuarter) theta += kQuarter;
  const double c = std::cos(theta), s = std::sin(theta);
  const int32_t level = GetImageIndex();
  // Half the paper at this level, in 1/4096 pixels.
  const int64_t w2 = int64_t(FPaperSize.x) << (11 - level);
  const int64_t h2 = int64_t(FPaperSize.y) << (11 - level);
  const double dx = double(FViewCenter.x - w2), dy = double(FViewCenter.y - h2);
  // The centre's offset from the paper's middle, in axes turned with the view.
  double x = dx * c + dy * s;
  double y = -dx * s + dy * c;
  // The turned rectangle's full extents for every reduced angle, as the
  // scroll bars take them.
  const double ex = RoundToInt32(double(w2) * c + double(h2) * std::fabs(s));
  const double ey = RoundToInt32(double(w2) * std::fabs(s) + double(h2) * c);
  const Single zl = GetZoomLevel(level);
  // Half the viewport in level units: its width in level pixels times 2048.
  const double hx = double(RoundToInt32(Single(FViewportSize.x) / zl)) * 2048.0;
  const double hy = double(RoundToInt32(Single(FViewportSize.y) / zl)) * 2048.0;
  // The centre may go as far as the paper's half extent plus half a viewport, where the paper's
  // edge meets the viewport's edge; unturned, x stays within ±(w2 + hx).
  x = std::clamp(x, -ex - hx, ex + hx);
  y = std::clamp(y, -ey - hy, ey + hy);
  // The clamped offset is turned back and measured from the paper's middle again.
  FViewCenter.x = int32_t(w2 + RoundToInt32(x * c - y * s));
  FViewCenter.y = int32_t(h2 + RoundToInt32(x * s + y * c));
}

void TViewGeometry::adjustViewCenter() {
  // Only at simple scales, the centre is cut toward zero to a multiple of LevelStep: 5000 with a
  // step of 2048 becomes 4096.
  if (!isSimpleScale()) return;
  const int32_t a = LevelStep();
  if (a <= 0) return;
  FViewCenter.x = a * (FViewCenter.x / a);
  FViewCenter.y = a * (FViewCenter.y / a);
}

void TViewGeometry::MoveToCenter() {
  const int32_t level = GetImageIndex();
  // The paper's middle at the current level, then snapped.
  FViewCenter = TPoint{int32_t(int64_t(FPaperSize.x) << (11 - level)),
                       int32_t(int64_t(FPaperSize.y) << (11 - level))};
  adjustViewCenter();
}

namespace {

// The fitting's limiting axis: n the available length, d the turned paper's
// extent along it.
struct SFit {
  int32_t n, d;
};

// The turned paper's bounding box is measured against the viewport less AMargin; aw·bh < ah·bw
// compares aw/bw with ah/bh without dividing, and the axis with the smaller ratio is returned.
SFit FitAxis(const TViewGeometry& g, int32_t AMargin) {
  const int32_t aw = g.FViewportSize.x - AMargin;
  const int32_t ah = g.FViewportSize.y - AMargin;
  const Single s = std::fabs(g.FViewSin), c = std::fabs(g.FViewCos);
  const Single w = Single(g.FPaperSize.x), h = Single(g.FPaperSize.y);
  const Single bw = w * c + h * s;
  const Single bh = w * s + h * c;
  if (Single(aw) * bh < Single(ah) * bw) return SFit{aw, TruncSingle(bw + 0.5f)};
  return SFit{ah, TruncSingle(bh + 0.5f)};
}

}  // namespace

int32_t TViewGeometry::ZoomAutoScale(bool AZoomIn) const {
  // -1 for a paper without area.
  if (FPaperSize.x <= 0 || FPaperSize.y <= 0) return -1;
  SFit fit = FitAxis(*this, 24);
  // Zooming out never enlarges: a paper that already fits gives 1/1, that is 100%. A viewport of
  // 1000 less 24 against a paper 1952 wide gives 976/1952, half of 100%.
  if (!AZoomIn && fit.d < fit.n) fit = SFit{1, 1};
  if (fit.d <= 0) fit.d = 1;
  return int32_t(int64_t(fit.n) * kViewScale100 / fit.d);
}

bool TViewGeometry::ZoomAutoDiffers() const {
  if (FPaperSize.x <= 0 || FPaperSize.y <= 0) return false;
  const SFit fit = FitAxis(*this, 80);
  // An exact comparison of n/d with FViewScale/kViewScale100, cross-multiplied in 64 bits, using
  // the wider 80-pixel margin.
  return int64_t(fit.n) * kViewScale100 != int64_t(fit.d) * FViewScale;
}

// ---------------------------------------------------------------------------
// Scroll bars

sSize TViewGeometry::LevelSize() const {
  sSize size = FPaperSize;
  // Halved once per level with rounding up: 1001 at level 1 gives 501.
  for (int32_t i = GetImageIndex(); i > 0; --i) {
    size.x = (size.x + 1) / 2;
    size.y = (size.y + 1) / 2;
  }
  return size;
}

void TViewGeometry::ScrollExtents(Single& ex, Single& ey) const {
  const sSize level = LevelSize();
  const Single zl = GetZoomLevel(GetImageIndex());
  // Half the level size in view pixels, truncated; the four turned corners then give the half
  // extents along the view's axes.
  const Single hx = Single(TruncSingle(Single(level.x / 2) * zl));
  const Single hy = Single(TruncSingle(Single(level.y / 2) * zl));
  ex = 0;
  ey = 0;
  for (const Single sx : {hx, -hx})
    for (const Single sy : {hy, -hy}) {
      ex = std::max(ex, std::fabs(sx * FViewCos - sy * FViewSin));
      ey = std::max(ey, std::fabs(sx * FViewSin + sy * FViewCos));
    }
}

TViewScrollBar TViewGeometry::HorzScrollBar() const {
  Single ex = 0, ey = 0;
  ScrollExtents(ex, ey);
  const sSize level = LevelSize();
  const int32_t vw = FViewportSize.x;
  TViewScrollBar bar;
  bar.Page = vw / 4;
  bar.Max = detail::CeilToInt32(2 * ex) + vw + bar.Page;
  bar.LargeChange = vw;
  const double gx = double(FViewCenter.x) - double(level.x) * 2048.0;
  const double gy = double(FViewCenter.y) - double(level.y) * 2048.0;
  // The shift vector is the level distance of one view pixel, so the dot product divided by its
  // squared length gives the centre's offset along the view's x axis in view pixels.
  const double norm = double(FShiftCos) * FShiftCos + double(FShiftSin) * FShiftSin;
  double u = (gx * FShiftCos + gy * FShiftSin) / norm;
  // Mirrored, scrolling right moves the centre the other way (ShiftPaperView).
  if (FViewFlipHorizontal) u = -u;
  // An offset of 0, the paper's middle, gives ceil(ex) + vw/2; adding 0.5 and flooring rounds to
  // the nearest.
  bar.Position = detail::SaturateIntegral(std::floor(u + detail::CeilToInt32(ex) + vw / 2 + 0.5));
  return bar;
}

TViewScrollBar TViewGeometry::VertScrollBar() const {
  Single ex = 0, ey = 0;
  ScrollExtents(ex, ey);
  const sSize level = LevelSize();
  const int32_t vh = FViewportSize.y;
  TViewScrollBar bar;
  bar.Page = vh / 4;
  bar.Max = detail::CeilToInt32(2 * ey) + vh + bar.Page;
  bar.LargeChange = vh;
  const double gx = double(FViewCenter.x) - double(level.x) * 2048.0;
  const double gy = double(FViewCenter.y) - double(level.y) * 2048.0;
  const double norm = double(FShiftCos) * FShiftCos + double(FShiftSin) * FShiftSin;
  // The offset is projected onto the view's y axis (-sin, cos); there is no mirror term, because
  // mirroring changes only x.
  const double v = (gy * FShiftCos - gx * FShiftSin) / norm;
  bar.Position = detail::SaturateIntegral(std::floor(v + detail::CeilToInt32(ey) + vh / 2 + 0.5));
  return bar;
}
