/*
 * Builds the sampled dab maps that the renderers read for a nib. CGradeMapObj tabulates the radial
 * density profile, from the centre (entry 0) to the rim (last entry), as 255-scaled 16.16 values
 * from a curve type, a flat rate and an added floor. CPenShape sizes its arrays with setupSize,
 * fills shapeAry with each cell's distance relative to the rim (16.16, 1.0 at the rim) and areaAry
 * with its ink coverage, then combine multiplies coverage by profile density into dataAry, which
 * getValueCenter samples. buildRound, buildEllipse and buildImage cache on their parameters at a
 * centred position and may supersample by rate, while makeCircleMap and makeEllipseMap build one
 * map per dab position at one cell per pixel. The switches clear enable so that the next build
 * recomputes.
 */
#include "main/brush/penShape4.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>
#include <vector>

#include "main/brush/circleLineCells.h"
#include "main/brush/penShape.h"
#include "main/raster/channel.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/numeric.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/rounding.h"
#include "main/raster/tmtc.h"

// Rounding in this unit: "round" is to nearest with ties to even, trunc toward
// zero, >> on a negative 16.16 value is the floor. The map values are computed
// in double precision and rounded to 16.16 once; the profile tables are single
// precision as replays expect.

namespace {

// 1.0 in 16.16; shapeAry values at or above it lie on or beyond the rim.
constexpr int32_t kOne = 0x10000;
// 255 in 16.16, the density of a fully inked cell.
constexpr int32_t kFullDensity = 0xFF0000;
// 512 pixels in 16.16, the largest radius a tip is built for.
constexpr int32_t kMaxTipRadius = 512 << 16;
constexpr int32_t kMinTipRadius = 0x1000;  // 0.0625 pixel
constexpr double kPiD = 3.14159265358979323846;
constexpr Single kShapePi = 3.14159265358979323846f;
// More cells than any tip within the radius and zoom limits needs; a damaged
// zoom is refused rather than allocated.
constexpr int64_t kMaxMapCells = int64_t(1) << 24;

// Pixels to 16.16 with one rounding, e.g. 0.5 gives 32768.
int32_t RoundFixed(double v) {
  return detail::RoundToInt32(v * 65536.0);
}

// kind_ holds one of these so each build's cached-parameter check only accepts arrays that the
// same build filled; kExact marks a position-specific map, so the next centred build recomputes.
enum class TipKind : uint8_t { kNone, kRound, kEllipse, kImage, kExact };

// The distance rule of a position-exact round tip of radius r (pixels):
// fillExactMap takes its lines' cells from circle_line_cells_* instead of
// calling a rule per pixel.
struct SRoundTipCells {
  // fillExactMap recognises this type at compile time; r is the radius in pixels handed to the
  // line routines.
  double r;
};

}  // namespace

// ---------------------------------------------------------------------------
// Density curves

Single GradeCurve4(uint8_t type, Single x) {
  // x is the distance from the centre as a fraction of the radius, and the result is the density,
  // 1 at the centre; the top bit of type is ignored. Example at x = 0.5: ROUNDTOP gives 0.25 -
  // 0.75 + 1 = 0.5, PINTOP 1 - sqrt(0.75) = about 0.134, and the default linear curve 0.5.
  switch (type & 0x7F) {
    case GMAP_CIRCLE:
      // The max keeps the root real for x above 1.
      return std::sqrt(std::max(0.0f, 1.0f - x * x));
    case GMAP_SQUARE:
      return 1.0f - x * x;
    case GMAP_ROUNDTOP:
      return 2.0f * x * x * x - 3.0f * x * x + 1.0f;
    case GMAP_GAMMA: {
      // k = log(0.3) / log(0.5): half way to the rim the density is 0.3.
      static const Single k = std::log(0.3f) / std::log(0.5f);
      return std::pow(std::max(0.0f, 1.0f - x), k);
    }
    case GMAP_PINTOP: {
      const Single u = 1.0f - x;
      return 1.0f - std::sqrt(std::max(0.0f, 1.0f - u * u));
    }
    default:
      return 1.0f - x;
  }
}

CGradeMapObj::CGradeMapObj(int32_t max) {
  // When the tables cannot be allocated, a two-entry table of full density keeps every lookup in
  // combine within bounds.
  if (!start(max)) {
    mapAry.assign(2, kFullDensity);
    sqMapAry.assign(2, kFullDensity);
    mapMaxIdx = 1;
  }
}

bool CGradeMapObj::start(int32_t max) {
  // At least two entries, so buildMap's divisor (the last index) is never 0; the new tables are
  // built aside and swapped in, so a failed allocation leaves the old ones intact.
  max = std::clamp(max, 2, 1 << 20);
  try {
    std::vector<int32_t> a(size_t(max), 0);
    std::vector<int32_t> b(size_t(max), 0);
    mapAry.swap(a);
    sqMapAry.swap(b);
  } catch (const std::bad_alloc&) {
    return false;
  }
  mapMaxIdx = max - 1;
  enable = true;
  buildMap();
  return true;
}

bool CGradeMapObj::setParam(const SGradeMapParam& prm) {
  // Equal parameters skip the rebuild; the return says whether the table changed.
  if (prm == mapParam) return false;
  mapParam = prm;
  buildMap();
  return true;
}

void CGradeMapObj::buildMap() {
  if (!enable) return;
  // Rates outside 0..1000 only come from damaged records; inside they are
  // used as they are.
  const Single flat = Single(std::clamp(mapParam.flatRate, 0, 1000)) / 1000.0f;
  const Single add = Single(std::clamp(mapParam.addRate, 0, 1000)) / 1000.0f;
  const uint8_t type = uint8_t(mapParam.mapType);
  const Single last = Single(mapMaxIdx);
  // Entry i stands for the fraction i / last of the radius. Positions up to flat keep density 1,
  // the rest is stretched so the curve runs from 0 to 1 over what remains, and add lifts the floor
  // to L * (1 - add) + add. Example: flat 0.5 at position 0.75 gives u = 0.5 and linear L = 0.5.
  // With flat 1 no position exceeds it, so the whole table is full and the division by 1 - flat
  // never runs.
  for (int32_t i = 0; i <= mapMaxIdx; ++i) {
    const Single t = Single(i) / last - flat;
    Single L = 1.0f;
    Single S = 1.0f;
    if (t > 0.0f) {
      const Single u = t / (1.0f - flat);
      L = GradeCurve4(type, u);
      // sqMapAry holds the same profile read at sqrt(u).
      S = GradeCurve4(type, std::sqrt(u));
    }
    // Stored as density * 255 in 16.16, truncated toward zero.
    mapAry[size_t(i)] = int32_t((L * (1.0f - add) + add) * 65536.0f * 255.0f);
    sqMapAry[size_t(i)] = int32_t((S * (1.0f - add) + add) * 65536.0f * 255.0f);
  }
}

// Draws the profile as bars into tc: each column's height is the density at its distance, with the
// rim at the box's left edge and the centre near the middle; for an even width the bars are
// mirrored on the right.
void CGradeMapObj::makeImage(TMTC& tc, const sBox* box, Cardinal col) const {
  if (!CDibCore::IsValid(&tc)) return;
  sBox b = box != nullptr ? *box : sBox{0, 0, tc.Width(), tc.Height()};
  // Outside the image nothing is drawn; a box reaching over the edge keeps
  // its own size for the heights and draws what lies inside.
  const sBox full = b;
  if (!SBoxClipToSize(b, sSize{tc.Width(), tc.Height()})) return;
  if (full.w <= 2 || full.h <= 0) return;
  // f is the column of the centre entry; example: a width of 10 gives f = 4, so columns 0..4 are
  // mirrored onto 9..5, and column 0 reads the last (rim) entry.
  const int32_t f = full.w / 2 - 1;
  const int32_t bottom = full.y + full.h - 1;
  auto column = [&](int32_t x, int32_t height) {
    if (x < b.x || x >= b.x + b.w) return;
    for (int32_t i = 0; i < height; ++i) {
      const int32_t y = bottom - i;
      if (y < b.y || y >= b.y + b.h) continue;
      PixelPutCoverage(tc.pixelAt(x, y), col, 255);
    }
  };
  for (int32_t k = 0; k <= f; ++k) {
    // A box of 3 pixels has one column: the centre's entry.
    const int32_t idx = f == 0 ? 0 : int32_t(int64_t(f - k) * mapMaxIdx / f);
    // Density 255 in 16.16 is scaled to the box height, so full density fills the whole height.
    const int32_t height = int32_t((int64_t(mapAry[size_t(idx)]) * full.h / 255) >> 16);
    column(full.x + k, height);
    if (full.w % 2 == 0) column(full.x + full.w - 1 - k, height);
  }
}

// ---------------------------------------------------------------------------
// Coverage and sizes

double CircleSquareCoverage(double dx, double dy, double hw, double hh, double r) {
  // Estimates the share of a 2hw by 2hh rectangle, centred (dx, dy) from a circle's centre, that
  // lies inside radius r; the rim across the rectangle is treated as a straight line perpendicular
  // to the direction of the rectangle's centre.
  const double ax = std::fabs(dx);
  const double ay = std::fabs(dy);
  const double mn = std::min(ax, ay);
  const double mx = std::max(ax, ay);
  // Near an axis the rim is a straight edge across the square.
  if (mn < 1.0 / 16.0 || mn < mx / 200.0) {
    const double h = ax >= ay ? hw : hh;
    return std::clamp((r + h - mx) / (2.0 * h), 0.0, 1.0);
  }
  const double d = std::sqrt(dx * dx + dy * dy);
  const double nx = ax / d;
  const double ny = ay / d;
  const double e = hw * nx + hh * ny;
  // e is the rectangle's half extent along that direction, so d - e and d + e bound its
  // projection; a rectangle wholly outside or wholly inside returns at once.
  const double nearest = d - e;
  if (nearest >= r) return 0.0;
  if (d + e <= r) return 1.0;
  // The area of the square whose projection on n lies below r, measured from
  // the nearest corner: a sum of four clipped triangles.
  const double t = r - nearest;
  const double a = 2.0 * hw * nx;
  const double b = 2.0 * hh * ny;
  auto g = [](double s) { return s > 0.0 ? s * s : 0.0; };
  const double area = (g(t) - g(t - a) - g(t - b) + g(t - a - b)) / (2.0 * nx * ny);
  return std::clamp(area / (4.0 * hw * hh), 0.0, 1.0);
}

// Radii are floored to steps of 1/2 pixel from 10 pixels, 1/4 pixel from 3 pixels and 1/8 pixel
// below, so nearby radii share one cached round or elliptic map. A radius over 512 pixels gives
// -1, and zero, a negative radius or a step of zero gives the minimum. Example: 0.1 pixel (0x199A)
// floors to 0 and becomes 0x1000.
int32_t QuantizePenRadius4(int32_t r) {
  if (r > kMaxTipRadius) return -1;
  if (r <= 0) return kMinTipRadius;
  int32_t q;
  if (r >= (10 << 16)) {
    q = r & ~0x7FFF;
  } else if (r >= (3 << 16)) {
    q = r & ~0x3FFF;
  } else {
    q = r & ~0x1FFF;
  }
  return q == 0 ? kMinTipRadius : q;
}

// The supersampling factor per side for a map m pixels across: 2 or less gives 2, 3 gives 3, 4 to
// 6 give 5 and 7 gives 4 (30 / m capped at 5), 8 to 25 give 2, and 26 and up give 1.
int32_t CalcPenShapeRate4(int32_t m) {
  if (m <= 2) return 2;
  if (m == 3) return 3;
  if (m < 8) return std::min(30 / m, 5);
  if (m < 50) return std::min(50 / m, 2);
  return 1;
}

// ---------------------------------------------------------------------------
// CPenShape

CPenShape::CPenShape(const CGradeMapObj& map) : mapObj(&map) {
  // mapObj is borrowed and must outlive the shape; the first map is a round tip of the minimum
  // radius, since 0 is raised to it.
  buildRound(0);
}

bool CPenShape::switchAreaMap(bool sw) {
  if (enbAreaMap == sw) return false;
  enbAreaMap = sw;
  // Clearing enable makes the next build's cached check fail, so the arrays are rebuilt with the
  // new switch.
  enable = false;
  return true;
}

bool CPenShape::switchRadiusMap(bool sw) {
  if (enbRadiusMap == sw) return false;
  enbRadiusMap = sw;
  enable = false;
  return true;
}

bool CPenShape::switchGradeMap(bool sw) {
  if (enbGradeMap == sw) return false;
  enbGradeMap = sw;
  enable = false;
  return true;
}

void CPenShape::updateGradeMap() {
  // After the profile table changes, the densities are recombined from the stored distances and
  // coverage without rebuilding the geometry.
  combine();
}

void CPenShape::combine() {
  const int32_t* map = mapObj->getMapTable();
  const int32_t maxIdx = mapObj->getMaxIdx();
  for (size_t i = 0; i < dataAry.size(); ++i) {
    const int32_t area = areaAry[i];
    // Without the radius map every cell has full density: area * 255 equals (kFullDensity * area)
    // >> 16.
    if (!enbRadiusMap) {
      dataAry[i] = area * 255;
      continue;
    }
    int32_t dens = kFullDensity;
    if (enbGradeMap) {
      const int32_t s = shapeAry[i];
      // The distance indexes the profile; example: with a last index of 1000, s = 0x8000 (half the
      // radius) reads entry 500, s at or past the rim reads the last entry, and a negative s reads
      // the first.
      dens = s >= kOne ? map[maxIdx] : map[(int64_t(maxIdx) * std::max(s, 0)) >> 16];
    }
    dataAry[i] = int32_t((int64_t(dens) * area) >> 16);
  }
}

bool CPenShape::setupSize(int32_t hx, int32_t hy, bool rotate, bool exact) {
  szRreq = {hx, hy};
  // hx and hy are half extents in 16.16. A rotated tip first scales them by radius / 100 (the zoom
  // percentage), then takes the bounding box of the rotated rectangle, rounded up to a multiple of
  // 8 raw units and capped.
  if (rotate) {
    const double zoom = double(radius) / 65536.0 / 100.0;
    const double x = double(hx) * zoom;
    const double y = double(hy) * zoom;
    const double c = double(fcos) / 65536.0;
    const double s = double(fsin) / 65536.0;
    const double x1 = std::fabs(x * c + y * s);
    const double y1 = std::fabs(y * c - x * s);
    const double x2 = std::fabs(x * c - y * s);
    const double y2 = std::fabs(-y * c - x * s);
    auto up8 = [](double v) {
      const int64_t i = int64_t(std::ceil(v));
      return int32_t(std::min<int64_t>((i + 7) & ~int64_t(7), INT32_MAX / 4));
    };
    szR = {up8(std::max(x1, x2)), up8(std::max(y1, y2))};
  } else {
    szR = {hx, hy};
  }
  // The centre starts half way into a pixel, and the map covers every pixel the extent touches;
  // when that reaches left of or above 0, the centre moves right or down by whole pixels. Example:
  // a half extent of 1 pixel spans -0.5..1.5, so the map is three pixels wide and the centre
  // becomes 1.5 pixels.
  center = {0x8000, 0x8000};
  const int64_t left = int64_t(center.x) - szR.x;
  const int64_t top = int64_t(center.y) - szR.y;
  const int64_t right = int64_t(center.x) + szR.x;
  const int64_t bottom = int64_t(center.y) + szR.y;
  const int64_t fl = left >> 16;
  const int64_t ft = top >> 16;
  const int64_t w = ((right + 0xFFFF) >> 16) - fl;
  const int64_t h = ((bottom + 0xFFFF) >> 16) - ft;
  if (w <= 0 || h <= 0 || w * h > kMaxMapCells) return false;
  int64_t sx = fl < 0 ? -fl : 0;
  int64_t sy = ft < 0 ? -ft : 0;
  center.x += int32_t(sx << 16);
  center.y += int32_t(sy << 16);
  penRect = sRect{int32_t(left + (sx << 16)), int32_t(top + (sy << 16)),
                  int32_t(right + (sx << 16)), int32_t(bottom + (sy << 16))};
  isize = {int32_t(w), int32_t(h)};
  // An exact map uses one cell per pixel; otherwise each pixel is split into rate x rate cells,
  // and the cell count is checked again after the split.
  const int32_t r = exact ? 1 : CalcPenShapeRate4(std::max(isize.x, isize.y));
  const int64_t cells = w * r * h * r;
  if (cells > kMaxMapCells) return false;
  try {
    shapeAry.assign(size_t(cells), 0);
    areaAry.assign(size_t(cells), 0);
    dataAry.assign(size_t(cells), 0);
  } catch (const std::bad_alloc&) {
    // On failure all three arrays are emptied and the shape disabled, so no build reads arrays of
    // the wrong size.
    shapeAry.clear();
    areaAry.clear();
    dataAry.clear();
    zsize = {0, 0};
    enable = false;
    return false;
  }
  rate = r;
  zsize = {isize.x * r, isize.y * r};
  return true;
}

bool CPenShape::buildRound(int32_t r) {
  // The radius is quantized first, so the cache check and the build see the same value.
  const int32_t R = QuantizePenRadius4(r);
  if (R < 0) return false;
  if (enable && kind_ == uint8_t(TipKind::kRound) && R == radius && flatrate == 100 &&
      shapeObj == nullptr)
    return true;
  // enable stays false until the arrays are complete, so a failed setupSize leaves the shape
  // unusable rather than half built.
  enable = false;
  if (!setupSize(R, R, false)) return false;
  radius = R;
  flatrate = 100;
  degree = 0;
  radian = 0;
  fsin = 0;
  fcos = kOne;
  shapeObj = nullptr;
  // builds_ counts only real builds; the cached return above does not increase it.
  ++builds_;
  const double Rpx = double(R) / 65536.0;
  // step is one cell in 16.16, and each sample sits at its cell's centre; example: rate 2 gives
  // step 0x8000 and samples at 0.25 and 0.75 of each pixel.
  const int32_t step = kOne / rate;
  for (int32_t i = 0; i < zsize.y; ++i) {
    const double dy = double(int64_t(i) * step + step / 2 - center.y) / 65536.0;
    for (int32_t j = 0; j < zsize.x; ++j) {
      const double dx = double(int64_t(j) * step + step / 2 - center.x) / 65536.0;
      const size_t k = size_t(i) * size_t(zsize.x) + size_t(j);
      const int32_t d = RoundFixed(std::sqrt(dx * dx + dy * dy));
      // The distance is rounded to 16.16 before it is divided by the radius, then rounded again.
      shapeAry[k] = detail::RoundToInt32(double(d) / double(R) * 65536.0);
      // Coverage is that of a one-pixel square centred on the sample; with the area map off every
      // cell counts as fully covered.
      areaAry[k] = enbAreaMap ? RoundFixed(CircleSquareCoverage(dx, dy, 0.5, 0.5, Rpx)) : kOne;
    }
  }
  combine();
  kind_ = uint8_t(TipKind::kRound);
  enable = true;
  return true;
}

// Semi-axes are a = r and b = r * flt / 100, rotated by deg degrees; AA * x^2 + BB * x * y + CC *
// y^2 = DD is that ellipse, and w and h are its bounding half width and half height. Example: r =
// 10, flt = 50, deg = 0 give AA 25, BB 0, CC 100, DD 2500, det 10000, w 10 and h 5.
void CPenShape::fillEllipseParam(Single r, int32_t flt, int32_t deg) {
  SEllipseParam& e = elps;
  e.rad = Single(deg) * kShapePi / 180.0f;
  e.sn = std::sin(e.rad);
  e.cn = std::cos(e.rad);
  e.a = r;
  e.b = r * Single(flt) / 100.0f;
  e.IR = 1.0f / r;
  e.Flat = Single(flt) / 100.0f;
  e.IFlat = 100.0f / Single(flt);
  const Single a2 = e.a * e.a;
  const Single b2 = e.b * e.b;
  e.AA = e.sn * e.sn * a2 + e.cn * e.cn * b2;
  e.BB = 2.0f * e.cn * e.sn * (a2 - b2);
  e.CC = e.cn * e.cn * a2 + e.sn * e.sn * b2;
  e.DD = a2 * b2;
  e.det = 4.0f * e.AA * e.CC - e.BB * e.BB;
  e.w = std::sqrt(4.0f * e.CC * e.DD / e.det);
  e.h = std::sqrt(4.0f * e.AA * e.DD / e.det);
}

bool CPenShape::buildEllipse(int32_t r, int32_t flt, int32_t deg) {
  const int32_t R = QuantizePenRadius4(r);
  if (R < 0) return false;
  // A flat rate of 0 (damaged record) would stretch the minor axis without
  // end; the thinnest ellipse the editors make is 1 percent.
  flt = std::clamp(flt, 1, 100);
  if (enable && kind_ == uint8_t(TipKind::kEllipse) && R == radius && flt == flatrate && deg == degree &&
      shapeObj == nullptr)
    return true;
  enable = false;
  fillEllipseParam(FixedToFloat(R), flt, deg);
  // Two pixels of margin around the ellipse's bounding box hold the rim's partly covered cells.
  if (!setupSize(FloatToFixed(elps.w + 2.0f), FloatToFixed(elps.h + 2.0f), false)) return false;
  radius = R;
  flatrate = flt;
  degree = deg;
  radian = elps.rad;
  fsin = FloatToFixed(elps.sn);
  fcos = FloatToFixed(elps.cn);
  shapeObj = nullptr;
  ++builds_;
  const double Rpx = double(R) / 65536.0;
  const double cs = elps.cn;
  const double sn = elps.sn;
  const double stretch = 100.0 / double(flt);
  const int32_t step = kOne / rate;
  for (int32_t i = 0; i < zsize.y; ++i) {
    const double dy = double(int64_t(i) * step + step / 2 - center.y) / 65536.0;
    for (int32_t j = 0; j < zsize.x; ++j) {
      const double dx = double(int64_t(j) * step + step / 2 - center.x) / 65536.0;
      // Each sample is rotated into the ellipse's axes and stretched across the minor axis, so the
      // rim lies at distance R in every direction and shapeAry reaches 1.0 there.
      const double x1 = dx * cs - dy * sn;
      const double y1 = (dx * sn + dy * cs) * stretch;
      const size_t k = size_t(i) * size_t(zsize.x) + size_t(j);
      shapeAry[k] = RoundFixed(std::sqrt(x1 * x1 + y1 * y1) / Rpx);
      areaAry[k] = enbAreaMap ? RoundFixed(CircleSquareCoverage(x1, y1, 0.5, 0.5, Rpx)) : kOne;
    }
  }
  combine();
  kind_ = uint8_t(TipKind::kEllipse);
  enable = true;
  return true;
}

namespace {

// The mean of the 8-bit image over [x0, x1) x [y0, y1) (image pixels), the
// parts outside the image counted as white (no ink); -1 when the rectangle
// lies wholly outside.
double ImageAreaMean(const TChannel& img, double x0, double y0, double x1, double y1) {
  const int32_t W = img.Width();
  const int32_t H = img.Height();
  if (x1 <= 0.0 || y1 <= 0.0 || x0 >= W || y0 >= H) return -1.0;
  const double area = (x1 - x0) * (y1 - y0);
  if (!(area > 0.0)) return -1.0;
  double sum = 0.0;
  double inside = 0.0;
  const int32_t i0 = std::max(0, int32_t(std::floor(y0)));
  const int32_t i1 = std::min(H, int32_t(std::ceil(y1)));
  const int32_t j0 = std::max(0, int32_t(std::floor(x0)));
  const int32_t j1 = std::min(W, int32_t(std::ceil(x1)));
  for (int32_t i = i0; i < i1; ++i) {
    // Each pixel is weighted by its overlap with the rectangle, and the uncovered part of the
    // rectangle adds white. Example: [-1, 1) x [0, 1) with a black pixel at (0, 0) gives (0 + 1 *
    // 255) / 2 = 127.5.
    const double wy = std::min(y1, double(i + 1)) - std::max(y0, double(i));
    if (wy <= 0.0) continue;
    for (int32_t j = j0; j < j1; ++j) {
      const double wx = std::min(x1, double(j + 1)) - std::max(x0, double(j));
      if (wx <= 0.0) continue;
      sum += wx * wy * double(img.getColor(j, i));
      inside += wx * wy;
    }
  }
  return (sum + (area - inside) * 255.0) / area;
}

}  // namespace

bool CPenShape::buildImage(CPenShapeObj* obj, bool init) {
  if (obj == nullptr || !obj->enable || !obj->hasImage()) return false;
  const TChannel& img = *obj->getImage();
  if (!CDibCore::IsValid(&img) || img.Width() <= 0 || img.Height() <= 0) return false;
  // flt and ang come from penParam in tenths, so 1000 is 100 percent; the angle is stored negated.
  const int32_t z = ClampNibZoom(obj->zoomRate);
  const int32_t flt = std::clamp(obj->penParam.flatRate / 10, 1, 100);
  const int32_t ang = obj->penParam.degree / 10;
  // The cached map is reused only for the same object with the same identity, zoom, flat rate and
  // angle; attachImage renews the identity, so a new image forces a rebuild, and init forces one
  // too.
  if (!init && enable && kind_ == uint8_t(TipKind::kImage) && shapeObj == obj &&
      shapeId_ == obj->Fid && radius == (z << 16) && flatrate == flt && degree == -ang)
    return true;
  enable = false;
  radius = z << 16;
  flatrate = flt;
  degree = -ang;
  radian = Single(degree) * kShapePi / 180.0f;
  fsin = FloatToFixed(std::sin(radian));
  fcos = FloatToFixed(std::cos(radian));
  shapeObj = obj;
  shapeId_ = obj->Fid;
  const int32_t W = img.Width();
  const int32_t H = img.Height();
  // Half the image size in 16.16; setupSize scales it by the zoom and takes the rotated bounding
  // box.
  if (!setupSize(W * 0x8000, H * 0x8000, true)) return false;
  ++builds_;
  const double c = std::cos(double(radian));
  const double s = std::sin(double(radian));
  const double stretch = 100.0 / double(flt);
  const double zoom = double(z);
  // rim is half the diagonal of the zoomed image, so the corners reach distance 1.0; example: 100
  // x 100 at zoom 100 gives about 70.7 pixels.
  const double rim = std::sqrt((zoom * W / 200.0) * (zoom * W / 200.0) +
                               (zoom * H / 200.0) * (zoom * H / 200.0));
  // scale is image pixels per dab pixel; the footprint is one dab pixel wide and stretched across,
  // like the ellipse's minor axis.
  const double scale = 100.0 / zoom;
  const int32_t step = kOne / rate;
  for (int32_t i = 0; i < zsize.y; ++i) {
    const double dy = double(int64_t(i) * step + step / 2 - center.y) / 65536.0;
    for (int32_t j = 0; j < zsize.x; ++j) {
      const double dx = double(int64_t(j) * step + step / 2 - center.x) / 65536.0;
      const double X = dx * c - dy * s;
      const double Y = (dx * s + dy * c) * stretch;
      const size_t k = size_t(i) * size_t(zsize.x) + size_t(j);
      shapeAry[k] = RoundFixed(std::sqrt(X * X + Y * Y) / rim);
      // The cell's footprint in the image, the dab centre on the image centre.
      const double cx = X * scale + W / 2.0;
      const double cy = Y * scale + H / 2.0;
      const double hw = scale / 2.0;
      const double hh = scale / 2.0 * stretch;
      const double mean = ImageAreaMean(img, cx - hw, cy - hh, cx + hw, cy + hh);
      // Dark means ink, so coverage is 1 - mean / 255; a footprint wholly outside the image gets
      // none.
      areaAry[k] = mean < 0.0 ? 0 : RoundFixed(1.0 - mean / 255.0);
    }
  }
  combine();
  kind_ = uint8_t(TipKind::kImage);
  enable = true;
  return true;
}

void brush4_detail::circle_line_cells_scalar(const SCircleLine& line, int32_t u0, int32_t n,
                                             int32_t* area, int32_t* shape, uint8_t* valid) {
  // Each cell u covers [u, u + 1). Its area is its overlap with the chord [a, b] times the line's
  // weight, and its distance is that of the overlap's midpoint from the centre over r, capped at
  // 1. Cells outside the chord are marked invalid and left unset.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t u = u0 + i;
    const double s0 = std::max(line.a, double(u));
    const double s1 = std::min(line.b, double(u + 1));
    valid[i] = s1 > s0 ? 1 : 0;
    if (valid[i] == 0) continue;
    const double du = (s0 + s1) / 2.0 - line.pu;
    area[i] = RoundFixed((s1 - s0) * line.weight);
    shape[i] = RoundFixed(std::min(std::sqrt(du * du + line.dv * line.dv) / line.r, 1.0));
  }
}

// Builds a one-cell-per-pixel map for a dab at an exact position. Cells start empty (area 0) at
// the rim (shape kOne), then every pixel row or column the shape touches is filled from chordAt,
// which gives the extent along the line at an offset across it, and from distAt, which gives a
// cell's relative distance.
template <class Chord, class Dist>
void CPenShape::fillExactMap(Single px, Single py, Single extX, Single extY, bool dirX, bool thin,
                             Chord&& chordAt, Dist&& distAt) {
  const double x = px;
  const double y = py;
  // firstX and firstY are the pixel of the map's first column and row.
  const int32_t firstX = detail::FloorToInt32(Single(x - extX));
  const int32_t firstY = detail::FloorToInt32(Single(y - extY));
  std::fill(areaAry.begin(), areaAry.end(), 0);
  std::fill(shapeAry.begin(), shapeAry.end(), kOne);
  // Lines run along u (the chord axis) and are stacked along v.
  const double pu = dirX ? x : y;
  const double pv = dirX ? y : x;
  const double extV = dirX ? extY : extX;
  // With dirX the lines are rows (u is x, v is y), otherwise columns, and putCells swaps them
  // back; cells outside the map are dropped. With the area map off, a touched cell counts as fully
  // covered while an untouched one stays 0.
  auto putCells = [&](int32_t u, int32_t v, int32_t area, int32_t shape) {
    const int32_t col = dirX ? u - firstX : v - firstX;
    const int32_t row = dirX ? v - firstY : u - firstY;
    if (col < 0 || row < 0 || col >= zsize.x || row >= zsize.y) return;
    const size_t k = size_t(row) * size_t(zsize.x) + size_t(col);
    areaAry[k] = enbAreaMap ? area : kOne;
    if (enbRadiusMap) shapeAry[k] = shape;
  };
  auto put = [&](int32_t u, int32_t v, double cov, double dist) {
    putCells(u, v, RoundFixed(cov), RoundFixed(std::min(dist, 1.0)));
  };
  auto line = [&](int32_t v, double dv, double weight) {
    double lo, hi;
    // A line that misses the shape adds nothing.
    if (!chordAt(dv, lo, hi)) return;
    const double a = pu + lo;
    const double b = pu + hi;
    const int32_t u0 = int32_t(std::floor(a));
    const int32_t u1 = int32_t(std::ceil(b));
    if constexpr (std::is_same_v<std::decay_t<Dist>, SRoundTipCells>) {
      // The round tip's cells a chunk of a line at a time, in arrays on the
      // stack: this runs for every dab. Each cell depends only on its own u,
      // so where the chunks split a line changes no cell.
      if (u1 <= u0) return;
      const int64_t n = int64_t(u1) - u0;
      const brush4_detail::SCircleLine cl{a, b, pu, dv, weight, distAt.r};
      // The AVX2 routine is used when the processor reports it, otherwise the scalar one.
      const bool avx2 = detail::CpuHasAvx2();
      constexpr int64_t kChunk = 256;
      int32_t area[kChunk], shape[kChunk];
      uint8_t valid[kChunk];
      for (int64_t i0 = 0; i0 < n; i0 += kChunk) {
        const auto m = int32_t(std::min(kChunk, n - i0));
        const auto c0 = int32_t(u0 + i0);
        if (avx2)
          brush4_detail::circle_line_cells_avx2(cl, c0, m, area, shape, valid);
        else
          brush4_detail::circle_line_cells_scalar(cl, c0, m, area, shape, valid);
        for (int32_t i = 0; i < m; ++i)
          if (valid[i] != 0) putCells(c0 + i, v, area[i], shape[i]);
      }
    } else {
      for (int32_t u = u0; u < u1; ++u) {
        const double s0 = std::max(a, double(u));
        const double s1 = std::min(b, double(u + 1));
        if (!(s1 > s0)) continue;
        const double du = (s0 + s1) / 2.0 - pu;
        put(u, v, (s1 - s0) * weight, dirX ? distAt(du, dv) : distAt(dv, du));
      }
    }
  };
  if (thin) {
    const int32_t v = int32_t(std::floor(pv));
    // A shape thinner than half a pixel gets a single line through its centre at weight 0.5.
    line(v, 0.0, 0.5);
  } else {
    const double top = pv - extV;
    const double bottom = pv + extV;
    const int32_t v0 = int32_t(std::floor(top));
    const int32_t v1 = int32_t(std::ceil(bottom));
    for (int32_t v = v0; v < v1; ++v) {
      // A line's weight is how much of the pixel row lies inside the extent; example: pv = 5.3 and
      // extV = 2 give rows 3 to 7, row 3 with weight 0.7 and offset -1.8, and row 7 with weight
      // 0.3.
      const double weight = std::min(bottom, double(v + 1)) - std::max(top, double(v));
      if (!(weight > 0.0)) continue;
      line(v, double(v) + 0.5 - pv, weight);
    }
  }
  combine();
  // The dab centre in map coordinates, so that every pixel reads its own cell
  // also when the dab sits exactly on a pixel corner.
  center = {detail::RoundToInt32((x - firstX) * 65536.0), detail::RoundToInt32((y - firstY) * 65536.0)};
  // getValueCenter then reads one cell per pixel.
  rate = 1;
}

bool CPenShape::makeCircleMap(int32_t x, int32_t y, int32_t r, bool dirX) {
  // Radii over 512 pixels are refused, and smaller ones are raised to the minimum, without the
  // quantizing that buildRound applies.
  if (r > kMaxTipRadius) return false;
  if (r < kMinTipRadius) r = kMinTipRadius;
  enable = false;
  // kind_ is set before sizing, so a later centred build never takes these arrays for its own.
  kind_ = uint8_t(TipKind::kExact);
  // The extent is the radius plus two pixels on each side, room for any position of the centre
  // within a pixel.
  if (!setupSize(r + 2 * kOne, r + 2 * kOne, false, true)) return false;
  radius = r;
  const double R = double(r) / 65536.0;
  const Single px = FixedToFloat(x);
  const Single py = FixedToFloat(y);
  // The half chord at offset v is sqrt(R^2 - v^2); offsets at or beyond the radius give no line.
  auto chord = [R](double v, double& lo, double& hi) {
    const double q = R * R - v * v;
    if (!(q > 0.0)) return false;
    const double h = std::sqrt(q);
    lo = -h;
    hi = h;
    return true;
  };
  fillExactMap(px, py, Single(R), Single(R), dirX, R < 0.5, chord, SRoundTipCells{R});
  return true;
}

bool CPenShape::makeEllipseMap(int32_t x, int32_t y, int32_t r, int32_t flt, int32_t deg,
                               bool dirX) {
  if (r > kMaxTipRadius) return false;
  if (r < kMinTipRadius) r = kMinTipRadius;
  flt = std::clamp(flt, 1, 100);
  enable = false;
  kind_ = uint8_t(TipKind::kExact);
  fillEllipseParam(FixedToFloat(r), flt, deg);
  if (!setupSize(FloatToFixed(elps.w + 2.0f), FloatToFixed(elps.h + 2.0f), false, true))
    return false;
  radius = r;
  flatrate = flt;
  degree = deg;
  const SEllipseParam e = elps;
  const double AA = e.AA, BB = e.BB, CC = e.CC, DD = e.DD, det = e.det;
  auto chord = [&](double v, double& lo, double& hi) {
    // Rows solve the conic for x at y = v, columns for y at x = v.
    const double lim = dirX ? e.h : e.w;
    if (std::fabs(v) >= lim && v != 0.0) return false;
    const double k = dirX ? AA : CC;
    // Solving AA x^2 + BB v x + CC v^2 = DD for x, the discriminant reduces to 4 AA DD - det v^2,
    // with CC in place of AA for columns.
    const double q = 4.0 * k * DD - det * v * v;
    if (!(q > 0.0)) return false;
    const double root = std::sqrt(q);
    lo = (-BB * v - root) / (2.0 * k);
    hi = (-BB * v + root) / (2.0 * k);
    return true;
  };
  // The same rotated and stretched distance as in buildEllipse, 1.0 on the rim.
  auto dist = [&](double dx, double dy) {
    const double x1 = dx * e.cn - dy * e.sn;
    const double y1 = (dx * e.sn + dy * e.cn) * e.IFlat;
    return std::sqrt(x1 * x1 + y1 * y1) * e.IR;
  };
  const bool thin = (dirX ? e.w : e.h) < 0.5f;
  fillExactMap(FixedToFloat(x), FixedToFloat(y), e.w, e.h, dirX, thin, chord, dist);
  return true;
}

int32_t CPenShape::getValueCenter(int32_t dx, int32_t dy) const {
  // dx and dy are offsets from the dab centre in 16.16; scaled by rate they pick the cell, with >>
  // flooring negative values, and anything outside the map reads 0. Example: a centre at 1.5
  // pixels with rate 2 puts dx = 0 in column 3.
  const int64_t col = ((int64_t(dx) + center.x) * rate) >> 16;
  const int64_t row = ((int64_t(dy) + center.y) * rate) >> 16;
  if (col < 0 || row < 0 || col >= zsize.x || row >= zsize.y) return 0;
  return dataAry[size_t(row) * size_t(zsize.x) + size_t(col)];
}
