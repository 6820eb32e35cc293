// Lines, outlines and discs of the 32-bit image.
//
// Arithmetic shared by every drawer here:
// - div truncates toward zero; trunc of a Single truncates toward zero.
// - Geometry that can run far outside the image (long lines, lines that start
//   outside) is stepped exactly but without visiting the outside part pixel by
//   pixel: every position is a closed form of the step number, so jumping to
//   the first step that can reach the image gives the same pixels as walking
//   there.
// - Non-finite coordinates draw nothing; finite ones beyond the 32-bit range
//   saturate, and so do Singles that overflow on the way (numericSafe.h).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "main/raster/floatGeometry.h"
#include "main/raster/numericSafe.h"
#include "main/raster/paintSlots.h"
#include "main/raster/tmtc.h"

namespace {

using detail::AllFinite;
using detail::TruncSat32;
using detail::TruncToByte;

thread_local constinit fptrImagePixelPut tImagePixelPut = &ImagePixelPutPlain;

uint64_t AbsU64(int64_t v) {
  return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
}

bool InsideExtent(int64_t v, int32_t extent) {
  return v >= 0 && v < extent;
}

// ---- Integer line -----------------------------------------------------------
//
// Along the integer line every quantity has the form
//   v(f) = start + sign(delta) * (f * abs(delta) div n),   f = 0..n,
// which is start + f * delta div n with truncation toward zero. It is
// monotone in f, and it can be advanced one step at a time with a quotient and
// a remainder.
struct LineRamp {
  int64_t start;
  int64_t delta;
  uint64_t n;

  int64_t at(uint64_t f) const {
    // f <= n < 2^32 and abs(delta) < 2^32, so the product fits.
    const uint64_t q = f * AbsU64(delta) / n;
    return delta < 0 ? start - int64_t(q) : start + int64_t(q);
  }
};

// Steps a LineRamp from a given f on, exactly.
class RampStepper {
 public:
  RampStepper(const LineRamp& r, uint64_t f)
      : neg_(r.delta < 0), n_(r.n), qStep_(AbsU64(r.delta) / r.n), rStep_(AbsU64(r.delta) % r.n) {
    const uint64_t acc = f * AbsU64(r.delta);
    value_ = r.at(f);
    rem_ = acc % n_;
  }
  int64_t value() const { return value_; }
  void next() {
    uint64_t q = qStep_;
    rem_ += rStep_;
    if (rem_ >= n_) {
      rem_ -= n_;
      ++q;
    }
    value_ = neg_ ? value_ - int64_t(q) : value_ + int64_t(q);
  }

 private:
  bool neg_;
  uint64_t n_, qStep_, rStep_, rem_ = 0;
  int64_t value_ = 0;
};

// The smallest f in [0, n] for which pred (monotone: false then true) holds;
// n + 1 when it never does.
template <class Pred>
uint64_t FirstStep(uint64_t n, Pred pred) {
  uint64_t lo = 0, hi = n + 1;
  while (lo < hi) {
    const uint64_t mid = lo + (hi - lo) / 2;
    if (pred(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// The steps [first, last] at which the ramp lies in [0, extent - 1]; empty when
// first > last.
void StepsInside(const LineRamp& r, int32_t extent, uint64_t& first, uint64_t& last) {
  const int64_t top = int64_t(extent) - 1;
  uint64_t leave;  // the first step past the far side
  if (r.delta >= 0) {
    first = FirstStep(r.n, [&](uint64_t f) { return r.at(f) >= 0; });
    leave = FirstStep(r.n, [&](uint64_t f) { return r.at(f) > top; });
  } else {
    first = FirstStep(r.n, [&](uint64_t f) { return r.at(f) <= top; });
    leave = FirstStep(r.n, [&](uint64_t f) { return r.at(f) < 0; });
  }
  if (leave == 0) {
    first = 1, last = 0;
  } else {
    last = leave - 1;
  }
}

// ---- Float line end clipping ---------------------------------------------

enum class Border { kLeft, kTop, kRight, kBottom };

// Whether the segment from p to q meets the closed rectangle [0, w] x [0, h].
bool SegmentMeetsRect(const sFPos& p, const sFPos& q, Single w, Single h) {
  long double t0 = 0.0L, t1 = 1.0L;
  const long double d[2] = {(long double)q.x - p.x, (long double)q.y - p.y};
  const long double s[2] = {p.x, p.y};
  const long double hiLim[2] = {w, h};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0.0L) {
      if (s[k] < 0.0L || s[k] > hiLim[k]) return false;
      continue;
    }
    long double a = (0.0L - s[k]) / d[k];
    long double b = (hiLim[k] - s[k]) / d[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

// Beyond a corner: whether the line through p towards q reaches the corner's
// vertical border line x = c.x on the image's side of the corner (imageBelow:
// the image lies at y > c.y). A line through the corner itself takes the
// vertical border; both borders give the corner then.
bool TakesVerticalBorder(const sFPos& p, const sFPos& q, const sFPos& c, bool imageBelow) {
  const long double dx = (long double)q.x - p.x;
  const long double dy = (long double)q.y - p.y;
  if (dx == 0.0L) return false;  // never reaches x = c.x
  // (y at x = c.x) - c.y has the sign of cross / dx.
  const long double cross = dy * ((long double)c.x - p.x) - ((long double)c.y - p.y) * dx;
  const long double rel = dx > 0.0L ? cross : -cross;
  return imageBelow ? rel >= 0.0L : rel <= 0.0L;
}

// ---- Discs in quarter pixels ----------------------------------------------
//
// R = trunc(4r), centre (trunc(4mx), trunc(4my)); pixel (x, y) has its
// top-left corner at (w, u) = (4x - cx, 4y - cy). A corner or sample is inside
// when its squared distance is < R². Radii above kMaxDiscRadius and centres
// beyond kMaxDiscCentre draw nothing: within them |w| and |u| stay below 2^30,
// so squared distances and (w² + u²) * 255 fit in 64 bits.
constexpr Single kMaxDiscCentre = 67108864.0f;  // 2^26

struct DiscSetup {
  int32_t x0, x1, y0, y1;  // visited pixels, inclusive
  int64_t cx, cy, R2;
  Cardinal a255;
  bool smooth, antialias;
};

bool SetupDisc(Single mx, Single my, Single r, Single alpha, bool antialias, bool doSmooth,
               DiscSetup& d) {
  if (!AllFinite({mx, my, r, alpha})) return false;
  if (r > kMaxDiscRadius || std::fabs(mx) > kMaxDiscCentre || std::fabs(my) > kMaxDiscCentre)
    return false;
  d.x0 = TruncSat32(mx - r);
  d.x1 = TruncSat32(mx + r);
  d.y0 = TruncSat32(my - r);
  d.y1 = TruncSat32(my + r);
  if (d.x0 > d.x1 || d.y0 > d.y1) return false;
  const int64_t R = TruncSat32(4.0f * r);
  d.R2 = R * R;
  d.cx = TruncSat32(4.0f * mx);
  d.cy = TruncSat32(4.0f * my);
  d.a255 = TruncToByte(255.0f * alpha);
  d.smooth = r >= 3.0f && doSmooth;
  d.antialias = antialias;
  return true;
}

// Cuts the visited pixels to the image; false when none remains.
bool ClipDiscToImage(DiscSetup& d, int32_t width, int32_t height) {
  d.x0 = std::max(d.x0, 0);
  d.y0 = std::max(d.y0, 0);
  d.x1 = int32_t(std::min<int64_t>(d.x1, int64_t(width) - 1));
  d.y1 = int32_t(std::min<int64_t>(d.y1, int64_t(height) - 1));
  return d.x0 <= d.x1 && d.y0 <= d.y1;
}

// Calls put (x, y, value) for every pixel with a corner inside the circle.
template <class Put>
void WalkDisc(const DiscSetup& d, Put&& put) {
  for (int64_t y = d.y0; y <= d.y1; ++y) {
    const int64_t u = 4 * y - d.cy;
    const int64_t uTop = u * u;
    const int64_t uBottom = (u + 4) * (u + 4);
    for (int64_t x = d.x0; x <= d.x1; ++x) {
      const int64_t w = 4 * x - d.cx;
      const int64_t wLeft = w * w;
      const int64_t wRight = (w + 4) * (w + 4);
      const int corners = int(wLeft + uTop < d.R2) + int(wRight + uTop < d.R2) +
                          int(wLeft + uBottom < d.R2) + int(wRight + uBottom < d.R2);
      if (corners == 0) continue;
      Cardinal t = 0;
      if (d.smooth) {
        const int64_t d2 = wLeft + uTop;
        t = d2 >= d.R2 ? 0 : Cardinal(255 - d2 * 255 / d.R2);
      }
      Cardinal value;
      if (corners == 4) {
        value = d.smooth ? d.a255 * t >> 8 : d.a255;
      } else if (d.antialias) {
        Cardinal count = 0;
        for (int64_t j = 0; j < 4; ++j) {
          const int64_t uu = (u + j) * (u + j);
          for (int64_t i = 0; i < 4; ++i)
            if ((w + i) * (w + i) + uu < d.R2) ++count;
        }
        value = d.smooth ? d.a255 * t * count >> 12 : d.a255 * count / 16;
      } else {
        value = d.a255;
      }
      put(int32_t(x), int32_t(y), value);
    }
  }
}

// ---- Handle circle ---------------------------------------------------------

// "No column yet" for the outline's bookkeeping. Columns are 32-bit, so the
// marker can never be mistaken for one (a column of -1 or 0 is a column).
constexpr int64_t kNoColumn = std::numeric_limits<int64_t>::min();

// The inside columns of one row of the handle circle, cut to the visited
// columns; lo > hi when there are none. reach is the circle's own right end
// (cx + s), which decides whether the pixel right of a column is inside.
struct CircleRow {
  int64_t lo, hi, reach;
};

int64_t ISqrt(int64_t v) {
  int64_t s = int64_t(std::sqrt(double(v)));
  while (s > 0 && s * s > v)
    --s;
  while ((s + 1) * (s + 1) <= v)
    ++s;
  return s;
}

struct HandleCircle {
  int64_t left, right;  // visited columns, inclusive
  int64_t cx, cy, R2;

  CircleRow row(int64_t y) const {
    const int64_t dy = y - cy;
    // R2 <= 2^60, so a larger |dy| is outside and dy * dy could overflow.
    if (dy > (int64_t(1) << 31) || dy < -(int64_t(1) << 31) || dy * dy > R2) return {1, 0, 0};
    const int64_t s = ISqrt(R2 - dy * dy);
    return {std::max(cx - s, left), std::min(cx + s, right), cx + s};
  }
};

// What a row leaves for the next one of its pass: its first inside column
// (wherever it lies) and the column where it stopped (its last inside column,
// or the image width when it ran past the right edge). Neither depends on the
// row before, so a row outside the image can hand them on without drawing.
struct OutlineCarry {
  int64_t prevFirst = kNoColumn;
  int64_t prevLast = kNoColumn;
};

OutlineCarry CarryOfRow(const CircleRow& row, int32_t width) {
  OutlineCarry c;
  if (row.lo > row.hi) return c;
  c.prevFirst = row.lo;
  if (row.hi >= width)
    c.prevLast = width;
  else if (row.hi >= 0)
    c.prevLast = row.hi;
  return c;
}

}  // namespace

// ---- The process-wide (per thread) callback of exDrawCircle ----------------

void ImagePixelPutPlain(TMTC& image, int32_t x, int32_t y, Cardinal color, Cardinal coverage) {
  if (!InsideExtent(x, image.Width()) || !InsideExtent(y, image.Height())) return;
  PutPixel32Plain(image.pixelAt(x, y), x, y, color, coverage);
}

void SetImagePixelPutProc(fptrImagePixelPut proc) {
  tImagePixelPut = proc != nullptr ? proc : &ImagePixelPutPlain;
}

fptrImagePixelPut GetImagePixelPutProc() {
  return tImagePixelPut;
}

// ---- Lines -----------------------------------------------------------------

void TMTC::drawLine(int32_t x0, int32_t y0, Cardinal a0, int32_t x1, int32_t y1, Cardinal a1,
                    Cardinal col, fptrPixelPut4core fnPut) {
  if (!isEnable()) return;
  const int64_t dx = int64_t(x1) - x0;
  const int64_t dy = int64_t(y1) - y0;
  if (dx == 0 && dy == 0) {
    if (InsideExtent(x0, m_dwWidth) && InsideExtent(y0, m_dwHeight))
      fnPut(pixelAt(x0, y0), col, a0);
    return;
  }
  const uint64_t n = AbsU64(dx) < AbsU64(dy) ? AbsU64(dy) : AbsU64(dx);
  const LineRamp xs{x0, dx, n};
  const LineRamp ys{y0, dy, n};
  const LineRamp as{int64_t(a0), int64_t(a1) - int64_t(a0), n};

  uint64_t fx0, fx1, fy0, fy1;
  StepsInside(xs, m_dwWidth, fx0, fx1);
  StepsInside(ys, m_dwHeight, fy0, fy1);
  const uint64_t first = std::max(fx0, fy0);
  const uint64_t last = std::min(fx1, fy1);
  if (first > last) return;

  RampStepper x(xs, first), y(ys, first), a(as, first);
  for (uint64_t f = first;; ++f) {
    fnPut(pixelAt(int32_t(x.value()), int32_t(y.value())), col, Cardinal(a.value()));
    if (f == last) break;
    x.next();
    y.next();
    a.next();
  }
}

void TMTC::drawLine(sFPos sp, sFPos ep, Cardinal a0, Cardinal a1, Cardinal col,
                    fptrPixelPut4core fnPut, bool clip) {
  if (!isEnable() || !AllFinite({sp.x, sp.y, ep.x, ep.y})) return;
  if (clip) {
    sp = sFPos{std::trunc(sp.x), std::trunc(sp.y)};
    ep = sFPos{std::trunc(ep.x), std::trunc(ep.y)};
    // A segment that misses the image would be stretched along its line onto
    // the border and could light border pixels it never reaches.
    if (!SegmentMeetsRect(sp, ep, Single(m_dwWidth), Single(m_dwHeight))) return;
    clippingLine(sp, ep);
  }
  drawLine(TruncSat32(sp.x), TruncSat32(sp.y), a0, TruncSat32(ep.x), TruncSat32(ep.y), a1, col,
           fnPut);
}

void TMTC::clippingLine(sFPos& AStartPos, sFPos& AEndPos) const {
  const Single w = Single(m_dwWidth), h = Single(m_dwHeight);
  const auto inside = [w, h](const sFPos& p) {
    return p.x >= 0.0f && p.x <= w && p.y >= 0.0f && p.y <= h;
  };
  sFPos dst;
  if (!inside(AStartPos)) {
    clippingLine(dst, AStartPos, AEndPos);
    AStartPos = dst;
  }
  if (!inside(AEndPos)) {
    clippingLine(dst, AEndPos, AStartPos);
    AEndPos = dst;
  }
}

void TMTC::clippingLine(sFPos& ADstpos, const sFPos& AStartPos, const sFPos& AEndPos) const {
  const sFPos& P = AStartPos;
  const Single w = Single(m_dwWidth), h = Single(m_dwHeight);
  const Single right = Single(m_dwWidth - 1), bottom = Single(m_dwHeight - 1);
  const bool left = P.x<0.0f, beyondRight = P.x> w;
  const bool above = P.y<0.0f, below = P.y> h;
  const bool xIn = !left && !beyondRight, yIn = !above && !below;

  Border border;
  if (left && yIn)
    border = Border::kLeft;
  else if (above && xIn)
    border = Border::kTop;
  else if (beyondRight && yIn)
    border = Border::kRight;
  else if (below && xIn)
    border = Border::kBottom;
  else if (left || beyondRight) {
    // Beyond a corner: the corner is where its two border lines cross.
    const sFPos corner{left ? 0.0f : right, above ? 0.0f : bottom};
    const bool vertical = TakesVerticalBorder(P, AEndPos, corner, above);
    border = vertical ? (left ? Border::kLeft : Border::kRight)
                      : (above ? Border::kTop : Border::kBottom);
  } else {
    ADstpos = P;  // not outside: nothing to move
    return;
  }

  sFPos p3, p4;
  switch (border) {
    case Border::kLeft:
      p3 = {0.0f, 0.0f}, p4 = {0.0f, 1.0f};
      break;
    case Border::kTop:
      p3 = {0.0f, 0.0f}, p4 = {1.0f, 0.0f};
      break;
    case Border::kRight:
      p3 = {right, 0.0f}, p4 = {right, 1.0f};
      break;
    case Border::kBottom:
      p3 = {0.0f, bottom}, p4 = {1.0f, bottom};
      break;
  }
  if (LineIntersection(ADstpos, P, AEndPos, p3, p4)) return;
  switch (border) {
    case Border::kLeft:
      ADstpos = {P.x, 0.0f};
      break;
    case Border::kTop:
      ADstpos = {0.0f, P.y};
      break;
    case Border::kRight:
      ADstpos = {right, P.y};
      break;
    case Border::kBottom:
      ADstpos = {P.x, bottom};
      break;
  }
}

// The anti-aliased line works in major and minor coordinates: the major axis
// is the longer one (x on a tie), the minor coordinate moves by s = +1 or -1
// whenever the error accumulated from abs(minor delta) per step reaches the
// major length. After k steps from the first end:
//   major = M0 + k, minor = m0 + s * (k * a div len), err = k * a mod len.
void TMTC::drawAALine(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, Cardinal AColor,
                      Cardinal Alpha, fptrPixelPut4core fnPut) {
  drawAALine(X0, Y0, X1, Y1, AColor, Alpha, fnPut, sBox{{{0, 0, m_dwWidth, m_dwHeight}}});
}

// Which steps are drawn is decided against the whole image, as without a
// clip; the clip then only narrows the steps walked and the pixels written,
// so a pixel in the clip is the one the unclipped line gives.
void TMTC::drawAALine(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, Cardinal AColor,
                      Cardinal Alpha, fptrPixelPut4core fnPut, const sBox& AClip) {
  if (!isEnable()) return;
  const int32_t cx0 = std::max(AClip.x, 0), cy0 = std::max(AClip.y, 0);
  const int32_t cx1 = int32_t(std::min<int64_t>(int64_t(AClip.x) + AClip.w, m_dwWidth));
  const int32_t cy1 = int32_t(std::min<int64_t>(int64_t(AClip.y) + AClip.h, m_dwHeight));
  if (cx1 <= cx0 || cy1 <= cy0) return;
  if (X0 == X1) {
    if (X0 < cx0 || X0 >= cx1) return;
    const int32_t lo = std::max(std::min(Y0, Y1), cy0);
    const int32_t hi = std::min(std::max(Y0, Y1), cy1 - 1);
    for (int32_t y = lo; y <= hi; ++y)
      fnPut(pixelAt(X0, y), AColor, Alpha);
    return;
  }
  if (Y0 == Y1) {
    if (Y0 < cy0 || Y0 >= cy1) return;
    const int32_t lo = std::max(std::min(X0, X1), cx0);
    const int32_t hi = std::min(std::max(X0, X1), cx1 - 1);
    for (int32_t x = lo; x <= hi; ++x)
      fnPut(pixelAt(x, Y0), AColor, Alpha);
    return;
  }

  const bool majorY = AbsU64(int64_t(X1) - X0) < AbsU64(int64_t(Y1) - Y0);
  int64_t M0 = majorY ? Y0 : X0, m0 = majorY ? X0 : Y0;
  int64_t M1 = majorY ? Y1 : X1, m1 = majorY ? X1 : Y1;
  if (M0 > M1) {
    std::swap(M0, M1);
    std::swap(m0, m1);
  }
  const int32_t extentM = majorY ? m_dwHeight : m_dwWidth;
  const int32_t extentm = majorY ? m_dwWidth : m_dwHeight;
  const int64_t clipM0 = majorY ? cy0 : cx0, clipM1 = majorY ? cy1 : cx1;
  const int64_t clipm0 = majorY ? cx0 : cy0, clipm1 = majorY ? cx1 : cy1;
  const uint64_t len = uint64_t(M1 - M0);
  const uint64_t a = AbsU64(m1 - m0);
  const int64_t s = m1 > m0 ? 1 : -1;

  const auto inClip = [&](int64_t M, int64_t m) {
    return M >= clipM0 && M < clipM1 && m >= clipm0 && m < clipm1;
  };
  const auto put = [&](int64_t M, int64_t m, Cardinal coverage) {
    const int32_t x = int32_t(majorY ? m : M), y = int32_t(majorY ? M : m);
    fnPut(pixelAt(x, y), AColor, coverage);
  };

  if (inClip(M0, m0)) put(M0, m0, Alpha);

  // Steps taken without drawing: first while the major coordinate is below 0,
  // then while the minor coordinate has not yet reached the image.
  uint64_t k = M0 < 0 ? uint64_t(-M0) : 0;
  if (s > 0) {
    if (m0 < 0) {
      // smallest k with k * a div len >= -m0
      const uint64_t need = uint64_t(-m0) * len;
      k = std::max(k, (need + a - 1) / a);
    }
  } else {
    const int64_t over = m0 - extentm + 1;  // k * a div len must reach this
    if (over > 0) k = std::max(k, (uint64_t(over) * len + a - 1) / a);
  }

  // Drawing steps while the major coordinate before the step is below L - 1.
  const int64_t L = std::min<int64_t>(M1, int64_t(extentM) - 1);
  const int64_t lastStep = L - 1 - M0;  // the step that reaches major L - 1
  if (lastStep > 0 && k < uint64_t(lastStep)) {
    // Of those, the ones whose major coordinate lies in the clip.
    const int64_t first = std::max<int64_t>(int64_t(k) + 1, clipM0 - M0);
    const int64_t last = std::min<int64_t>(lastStep, clipM1 - 1 - M0);
    if (first <= last) {
      uint64_t step = uint64_t(first);
      const uint64_t acc = step * a;
      int64_t minor = m0 + s * int64_t(acc / len);
      uint64_t err = acc % len;
      for (;; ++step) {
        const int64_t M = M0 + int64_t(step);
        const Cardinal side = Cardinal(uint64_t(Alpha) * err / len);
        if (minor >= clipm0 && minor < clipm1) put(M, minor, Alpha - side);
        if (minor + s >= clipm0 && minor + s < clipm1) put(M, minor + s, side);
        if (step == uint64_t(last)) break;
        err += a;
        if (err >= len) {
          minor += s;
          err -= len;
        }
      }
    }
  }

  if (inClip(M1, m1)) put(M1, m1, Alpha);
}

namespace {

// The float line in 16.16 steps (DrawLine, DrawALine). With kRamp the coverage
// factor v runs from v1 to v2 as a Single, advanced by one addition per pixel.
template <bool kRamp>
void DrawLine1616(TMTC& img, Single x1, Single y1, Single v1, Single x2, Single y2, Single v2,
                  Cardinal color, bool antialias) {
  if (!img.isEnable() || !AllFinite({x1, y1, v1, x2, y2, v2})) return;
  const bool majorX = std::fabs(x2 - x1) > std::fabs(y2 - y1);
  Single M1 = majorX ? x1 : y1, m1 = majorX ? y1 : x1;
  Single M2 = majorX ? x2 : y2, m2 = majorX ? y2 : x2;
  if (M2 < M1) {
    std::swap(M1, M2);
    std::swap(m1, m2);
    std::swap(v1, v2);
  }
  const Single majorDelta = M2 - M1;
  // The minor step never exceeds one pixel (the major axis is the longer), so
  // positions stay far inside 64 bits once the start is saturated.
  const int64_t step =
      majorDelta == 0.0f ? 0 : TruncSat32(65536.0f * (m2 - m1) / (majorDelta + 1.0f));
  const long double start = 65536.0L * m1;
  constexpr long double kPosLimit = 1125899906842624.0L;  // 2^50: far outside any image
  int64_t pos = start >= kPosLimit    ? int64_t(kPosLimit)
                : start <= -kPosLimit ? -int64_t(kPosLimit)
                                      : int64_t(start);
  const Single dv = kRamp ? (v2 - v1) / (majorDelta + 1.0f) : 0.0f;
  Single v = v1;

  const int32_t extentM = majorX ? img.Width() : img.Height();
  int64_t M = TruncSat32(M1);
  const int64_t Mend = std::min<int64_t>(TruncSat32(M2), int64_t(extentM) - 1);
  if (Mend < 0 || M > Mend) return;
  if (M < 0) {
    // Majors before the image draw nothing; jump over them. The coverage
    // factor is a running Single sum, so it is advanced addition by addition.
    pos += -M * step;
    if constexpr (kRamp) {
      // Once an addition leaves v as it is (or v is NaN), every later one
      // does too, so the rest are skipped: a line starting far outside costs
      // a few times 2^24 additions at most instead of one per major
      // coordinate outside.
      for (int64_t i = M; i < 0; ++i) {
        const Single next = v + dv;
        const bool settled = next == v || std::isnan(next);
        v = next;
        if (settled) break;
      }
    }
    M = 0;
  }
  const auto set = [&](int64_t minor, Cardinal coverage) {
    if (minor < INT32_MIN || minor > INT32_MAX) return;
    if (majorX)
      img.setColor(int32_t(M), int32_t(minor), color, coverage);
    else
      img.setColor(int32_t(minor), int32_t(M), color, coverage);
  };
  for (; M <= Mend; ++M) {
    const int64_t hi = pos >> 16;
    const Cardinal f = Cardinal((pos >> 8) & 255);
    if constexpr (kRamp) {
      if (antialias) {
        set(hi, TruncToByte(v * Single(255 - f)));
        set(hi + 1, TruncToByte(v * Single(f)));
      } else {
        set(hi, TruncToByte(v * 255.0f));
      }
      v += dv;
    } else {
      if (antialias) {
        set(hi, 255 - f);
        set(hi + 1, f);
      } else {
        set(hi, 255);
      }
    }
    pos += step;
  }
}

}  // namespace

void TMTC::DrawLine(Single x1, Single y1, Single x2, Single y2, Cardinal color, bool antialias) {
  DrawLine1616<false>(*this, x1, y1, 1.0f, x2, y2, 1.0f, color, antialias);
}

void TMTC::DrawALine(Single x1, Single y1, Single a1, Single x2, Single y2, Single a2,
                     Cardinal color, bool antialias) {
  DrawLine1616<true>(*this, x1, y1, a1, x2, y2, a2, color, antialias);
}

// ---- Boxes -----------------------------------------------------------------

void TMTC::drawBox(int32_t x, int32_t y, int32_t w, int32_t h, Cardinal col, Cardinal a) {
  sBox box;
  box.x = x, box.y = y, box.w = w, box.h = h;
  frameBox(box, col, col, a, PixelPutCoverage);
}

void TMTC::drawBox(const sBox& box, Cardinal col, Cardinal a) {
  frameBox(box, col, col, a, PixelPutCoverage);
}

void TMTC::drawBox(const sBox& box, Cardinal colTL, Cardinal colBR, Cardinal a) {
  frameBox(box, colTL, colBR, a, PixelPutCoverage);
}

void TMTC::drawEdge(Cardinal colTL, Cardinal colBR, Cardinal a) {
  sBox box;
  box.x = 0, box.y = 0, box.w = m_dwWidth, box.h = m_dwHeight;
  frameBox(box, colTL, colBR, a, PixelPutCoverage);
}

void TMTC::frameBox(const sBox& box, Cardinal col, Cardinal a, fptrPixelPut4core fnPut) {
  frameBox(box, col, col, a, fnPut);
}

// Each outline pixel is put exactly once: the four edges stop one pixel short
// of the next edge's start. A box without area has no outline.
void TMTC::frameBox(const sBox& box, Cardinal colTL, Cardinal colBR, Cardinal a,
                    fptrPixelPut4core fnPut) {
  if (box.w <= 0 || box.h <= 0) return;
  // Far ends computed in 64 bits and saturated: the edges are axis-parallel
  // with constant coverage, so saturation moves only pixels outside the image.
  const auto at = [](int64_t v) { return TruncSat32((long double)v); };
  const int64_t x = box.x, y = box.y;
  const int64_t r = x + box.w - 1, b = y + box.h - 1;
  if (box.w == 1) {
    drawLine(at(x), at(y), a, at(x), at(b), a, colTL, fnPut);
  } else if (box.h == 1) {
    drawLine(at(x), at(y), a, at(r), at(y), a, colTL, fnPut);
  } else {
    drawLine(at(x), at(y), a, at(r - 1), at(y), a, colTL, fnPut);
    drawLine(at(r), at(y), a, at(r), at(b - 1), a, colBR, fnPut);
    drawLine(at(r), at(b), a, at(x + 1), at(b), a, colBR, fnPut);
    drawLine(at(x), at(b), a, at(x), at(y + 1), a, colTL, fnPut);
  }
}

// The outline frames the box as given, also where the fill is cut by the
// image's edge.
void TMTC::drawTextBox(const sBox& box, Cardinal bg, Cardinal edge, Cardinal a) {
  fillBoxC(box, bg);
  drawBox(box, edge, a);
}

// ---- Handle circle ---------------------------------------------------------
//
// A pixel is inside when (x - cx)² + (y - cy)² <= hw * hh. The outline walks
// two passes (the upper rows top-down, then the lower rows bottom-up); a row
// draws its first inside pixel, the pixels reaching left of the previous row's
// first, the pixels reaching right of where the previous row stopped, and its
// last pixel. The bookkeeping counts inside pixels outside the image as well,
// and the row just outside the image still hands its ends to the first visible
// row, so a circle cut by any edge shows exactly the uncut circle's pixels.
void TMTC::drawCircle(const sBox& box, Cardinal col, bool isFill) {
  if (!isEnable()) return;
  const int64_t hw = box.w / 2, hh = box.h / 2;
  HandleCircle c;
  c.left = box.x;
  c.right = int64_t(box.x) + box.w;
  c.cx = box.x + hw;
  c.cy = box.y + hh;
  c.R2 = hw * hh;
  const int64_t top = box.y, bottom = int64_t(box.y) + box.h;
  const int32_t W = m_dwWidth, H = m_dwHeight;

  const auto drawRow = [&](int64_t y, OutlineCarry& carry) {
    const CircleRow row = c.row(y);
    if (isFill) {
      const int64_t lo = std::max<int64_t>(row.lo, 0), hi = std::min<int64_t>(row.hi, W - 1);
      for (int64_t x = lo; x <= hi; ++x)
        pixelAt(int32_t(x), int32_t(y))->all = col;
      return;
    }
    const auto plot = [&](int64_t x) { pixelAt(int32_t(x), int32_t(y))->all = col; };
    int64_t first = kNoColumn, stop = kNoColumn, last = kNoColumn;
    if (row.lo <= row.hi) {
      // The first inside pixel counts wherever it lies; within the image it
      // is also drawn by the loop.
      if (row.lo < 0 || row.lo >= W) first = row.lo;
      const int64_t lo = std::max<int64_t>(row.lo, 0), hi = std::min<int64_t>(row.hi, W - 1);
      for (int64_t x = lo; x <= hi; ++x) {
        if (x < carry.prevFirst || first == kNoColumn) {
          plot(x);
          if (first == kNoColumn) first = x;
        } else if (x == carry.prevLast) {
          if (x + 1 > row.reach) {
            plot(x);
            stop = x;
          }
        } else if (x > carry.prevLast) {
          if (carry.prevFirst != kNoColumn) {
            plot(x);
            stop = x;
          }
        }
        last = x;
      }
      if (row.hi >= W) stop = W;
    }
    if (stop == kNoColumn && last != kNoColumn) {
      plot(last);
      stop = last;
    }
    carry.prevFirst = first;
    carry.prevLast = stop;
  };

  // Upper rows, top-down.
  {
    OutlineCarry carry;
    const int64_t from = std::max<int64_t>(top, 0);
    const int64_t to = std::min<int64_t>(c.cy - 1, H - 1);
    if (from > top && from <= to) carry = CarryOfRow(c.row(from - 1), W);
    for (int64_t y = from; y <= to; ++y)
      drawRow(y, carry);
  }
  // Lower rows, bottom-up.
  {
    OutlineCarry carry;
    const int64_t from = std::min<int64_t>(bottom, H - 1);
    const int64_t to = std::max<int64_t>(c.cy, 0);
    if (from < bottom && from >= to) carry = CarryOfRow(c.row(from + 1), W);
    for (int64_t y = from; y >= to; --y)
      drawRow(y, carry);
  }
}

// ---- Discs -----------------------------------------------------------------

void TMTC::qr11_DrawCircle(Single mx, Single my, Single r, Cardinal color, Single alpha,
                           bool antialias, bool doSmooth) {
  DiscSetup d;
  if (!isEnable() || !SetupDisc(mx, my, r, alpha, antialias, doSmooth, d)) return;
  if (!ClipDiscToImage(d, m_dwWidth, m_dwHeight)) return;
  WalkDisc(d, [&](int32_t x, int32_t y, Cardinal value) { qr11_PixelPut(x, y, color, value); });
}

void TMTC::DrawCircle(Single mx, Single my, Single r, Cardinal color, Single alpha, bool antialias,
                      bool doSmooth) {
  DiscSetup d;
  if (!isEnable() || !SetupDisc(mx, my, r, alpha, antialias, doSmooth, d)) return;
  if (!ClipDiscToImage(d, m_dwWidth, m_dwHeight)) return;
  WalkDisc(d, [&](int32_t x, int32_t y, Cardinal value) {
    PutPixel32Plain(pixelAt(x, y), x, y, color, value);
  });
}

// Every pixel of the disc goes to the callback, inside the image or not; the
// callback clips. It is read per pixel, so a replacement takes effect at the
// next pixel.
void TMTC::exDrawCircle(Single mx, Single my, Single r, Cardinal color, Single alpha,
                        bool antialias, bool doSmooth) {
  DiscSetup d;
  if (!SetupDisc(mx, my, r, alpha, antialias, doSmooth, d)) return;
  WalkDisc(
      d, [&](int32_t x, int32_t y, Cardinal value) { tImagePixelPut(*this, x, y, color, value); });
}
