#include "main/transform/transformGeometry.h"

#include <bit>
#include <cmath>
#include <utility>

#include "main/raster/numeric.h"
#include "main/raster/rounding.h"

// Single throughout and in this order of operations: recorded transforms
// replay through these coefficients, so another precision or another order
// would move their pixels.
bool invertMatrix8(Single m[8][8]) {
  int32_t pivot[8];
  for (int32_t c = 0; c < 8; ++c) {
    // The first of equal maxima stays the candidate.
    int32_t r = c;
    Single best = std::fabs(m[c][c]);
    for (int32_t j = c + 1; j < 8; ++j) {
      const Single a = std::fabs(m[j][c]);
      if (a > best) {
        best = a;
        r = j;
      }
    }
    // A NaN pivot is as unusable as a zero one.
    if (!(best > 0)) return false;
    pivot[c] = r;
    if (r != c) {
      for (int32_t k = 0; k < 8; ++k) std::swap(m[c][k], m[r][k]);
    }
    if (m[c][c] == 0) return false;
    const Single q = 1.0f / m[c][c];
    m[c][c] = 1.0f;
    for (int32_t k = 0; k < 8; ++k) m[c][k] *= q;
    for (int32_t j = 0; j < 8; ++j) {
      if (j == c) continue;
      const Single f = m[j][c];
      m[j][c] = 0;
      for (int32_t k = 0; k < 8; ++k) m[j][k] -= f * m[c][k];
    }
  }
  for (int32_t c = 7; c >= 0; --c) {
    if (pivot[c] != c) {
      for (int32_t j = 0; j < 8; ++j) std::swap(m[j][c], m[j][pivot[c]]);
    }
  }
  return true;
}

namespace {

// Four points on one line (or on one point) span no plane: no homography
// maps onto them, though rounding could leave the system a tiny pivot. The
// test is exact: differences and products of Singles are exact in double,
// so it decides nothing the Single arithmetic below would compute.
bool AllOnOneLine(const sFPos* p) {
  auto cross = [&](int32_t a, int32_t b) {
    return (double(p[a].x) - p[0].x) * (double(p[b].y) - p[0].y) -
           (double(p[a].y) - p[0].y) * (double(p[b].x) - p[0].x);
  };
  return cross(1, 2) == 0 && cross(1, 3) == 0 && cross(2, 3) == 0;
}

}  // namespace

bool calcHomographyCoefficients(const sFPos* first, const sFPos* second, int32_t level,
                                THomography& out) {
  if (level < 0 || level > 30) return false;
  if (AllOnOneLine(first) || AllOnOneLine(second)) return false;
  const Single s = Single(1u << level);
  Single m[8][8];
  Single r[8];
  for (int32_t i = 0; i < 4; ++i) {
    const Single X = second[i].x / s;
    const Single Y = second[i].y / s;
    const Single x = first[i].x / s;
    const Single y = first[i].y / s;
    Single* a = m[2 * i];
    Single* b = m[2 * i + 1];
    a[0] = X, a[1] = Y, a[2] = 1, a[3] = 0, a[4] = 0, a[5] = 0, a[6] = -(x * X), a[7] = -(x * Y);
    b[0] = 0, b[1] = 0, b[2] = 0, b[3] = X, b[4] = Y, b[5] = 1, b[6] = -(y * X), b[7] = -(y * Y);
    r[2 * i] = x;
    r[2 * i + 1] = y;
  }
  if (!invertMatrix8(m)) return false;
  Single h[8];
  for (int32_t i = 0; i < 8; ++i) {
    Single sum = 0;
    for (int32_t k = 0; k < 8; ++k) sum += m[i][k] * r[k];
    h[i] = sum;
  }
  out = THomography{h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]};
  return true;
}

bool IsFrameConvex(const sFPos* p) {
  auto area = [](sFPos a, sFPos b, sFPos e) {
    return ((a.y - b.y) * e.x - (a.x - b.x) * e.y) / 2;
  };
  sFPos e{p[1].x - p[3].x, p[1].y - p[3].y};
  const Single a1 = area(p[0], p[3], e);
  const Single a2 = area(p[3], p[2], e);
  e = sFPos{p[2].x - p[0].x, p[2].y - p[0].y};
  const Single a3 = area(p[1], p[0], e);
  const Single a4 = area(p[0], p[3], e);
  const bool allPositive = -a1 > 0 && -a2 > 0 && -a3 > 0 && -a4 > 0;
  const bool noneGreater = !(-a1 > 0) && !(-a2 > 0) && !(-a3 > 0) && !(-a4 > 0);
  return allPositive || noneGreater;
}

TBilinearFrame<Single> MakeBilinearFrame(const sFPos* c, sFPos q) {
  TBilinearFrame<Single> f;
  f.Dx = q.x - c[0].x;
  f.Dy = q.y - c[0].y;
  f.Ux = c[1].x - c[0].x;
  f.Uy = c[1].y - c[0].y;
  f.Vx = c[3].x - c[0].x;
  f.Vy = c[3].y - c[0].y;
  f.Kx = c[0].x - c[1].x + c[2].x - c[3].x;
  f.Ky = c[0].y - c[1].y + c[2].y - c[3].y;
  f.E1x = c[2].x - c[1].x;
  f.E1y = c[2].y - c[1].y;
  f.E2x = c[2].x - c[3].x;
  f.E2y = c[2].y - c[3].y;
  return f;
}

namespace detail {
namespace {

// v of a root u: from the x row when its divisor is not 0, else from the y row.
template <typename T, typename R>
bool VOfRoot(const TBilinearFrame<T>& f, R u, R& v) {
  const R d1 = R(f.Kx) * u + R(f.Vx);
  if (d1 != 0) {
    v = (R(f.Dx) - R(f.Ux) * u) / d1;
    return true;
  }
  const R d2 = R(f.Ky) * u + R(f.Vy);
  if (d2 != 0) {
    v = (R(f.Dy) - R(f.Uy) * u) / d2;
    return true;
  }
  v = -1;
  return false;
}

// The steps after qa, qb and qc, shared by the float and the integer form; Q
// is the coefficients' type, R the type the roots are computed in.
template <typename T, typename Q, typename R>
TBilinearRoots SolveWithCoefficients(const TBilinearFrame<T>& f, Q qa, Q qb, Q qc) {
  TBilinearRoots out{-1, -1, -1, -1, 0};
  if (qa != 0) {
    const Q disc = qb * qb - 4 * qa * qc;
    if (disc < 0) {
      out = TBilinearRoots{0, -1, 0, -1, 0};
      return out;
    }
    const R s = std::sqrt(static_cast<R>(disc));
    const R uA = (R(-qb) + s) / R(2 * qa);
    const R uB = (R(-qb) - s) / R(2 * qa);
    R vA = -1, vB = -1;
    const bool hasA = VOfRoot<T, R>(f, uA, vA);
    const bool hasB = VOfRoot<T, R>(f, uB, vB);
    out.uA = Single(uA), out.vA = Single(vA), out.uB = Single(uB), out.vB = Single(vB);
    out.code = (hasA ? 1 : 0) | (hasB ? 2 : 0);
    return out;
  }
  if (qb == 0) return out;
  if (f.Vx == 0 && f.E1x == 0) qc = Q(f.Dy) * Q(f.Ux) - Q(f.Dx) * Q(f.Uy);
  R uA = R(-qc) / R(qb);
  R vA;
  const R d = R(f.Kx) * uA + R(f.Vx);
  if (d != 0) {
    vA = (R(f.Dx) - R(f.Ux) * uA) / d;
  } else if (f.Uy != 0) {
    vA = uA;
    uA = (R(f.Dy) - R(f.E1y) * vA) / R(f.Uy);
  } else {
    uA = f.Ux != 0 ? R(f.Dx) / R(f.Ux) : R(f.Dx) / R(f.E2x);
    vA = f.Vy != 0 ? R(f.Dy) / R(f.Vy) : R(f.Dy) / R(f.E2y);
  }
  out.uA = Single(uA);
  out.vA = Single(vA);
  out.code = 1;
  return out;
}

bool Inside(Single u, Single v) {
  return 0 <= u && u <= 1 && 0 <= v && v <= 1;
}

}  // namespace
}  // namespace detail

TBilinearRoots solveInverseBilinear(const TBilinearFrame<Single>& f) {
  const Single qa = std::nearbyint(f.Kx * f.Uy - f.Ky * f.Ux);
  const Single qb = std::nearbyint(f.Dx * f.Ky - f.Dy * f.Kx + f.Vx * f.Uy - f.Ux * f.Vy);
  const Single qc = std::nearbyint(f.Dx * f.Vy - f.Vx * f.Dy);
  return detail::SolveWithCoefficients<Single, Single, Single>(f, qa, qb, qc);
}

TBilinearRoots solveInverseBilinearInt(const TBilinearFrame<int32_t>& f) {
  using I = int64_t;
  // Each product is of two 32-bit values; the sums of three such products
  // stay inside 64 bits for any frame on a paper of the supported sizes.
  const I qa = I(f.Kx) * f.Uy - I(f.Ky) * f.Ux;
  const I qb = I(f.Dx) * f.Ky - I(f.Dy) * f.Kx + I(f.Vx) * f.Uy - I(f.Ux) * f.Vy;
  const I qc = I(f.Dx) * f.Vy - I(f.Vx) * f.Dy;
  // The discriminant of frames far beyond any paper could overflow 64 bits;
  // those are taken in double.
  const double lim = 1.0e9;
  if (std::fabs(double(qa)) > lim || std::fabs(double(qb)) > lim || std::fabs(double(qc)) > lim) {
    return detail::SolveWithCoefficients<int32_t, double, double>(f, double(qa), double(qb),
                                                                  double(qc));
  }
  return detail::SolveWithCoefficients<int32_t, I, double>(f, qa, qb, qc);
}

bool ChooseBilinearRoot(const TBilinearRoots& r, Single& u, Single& v) {
  switch (r.code) {
    case 1:
      u = r.uA, v = r.vA;
      return true;
    case 2:
      u = r.uB, v = r.vB;
      return true;
    case 3:
      if (detail::Inside(r.uA, r.vA)) {
        u = r.uA, v = r.vA;
      } else if (detail::Inside(r.uB, r.vB)) {
        u = r.uB, v = r.vB;
      } else {
        const Single ma = std::fmax(std::fabs(r.uA), std::fabs(r.vA));
        const Single mb = std::fmax(std::fabs(r.uB), std::fabs(r.vB));
        if (ma < mb) {
          u = r.uA, v = r.vA;
        } else {
          u = r.uB, v = r.vB;
        }
      }
      return true;
    default:
      return false;
  }
}

bool SolveBilinearInline(const TBilinearFrame<Single>& f, Single& u, Single& v) {
  const Single qa = std::nearbyint(f.Kx * f.Uy - f.Ky * f.Ux);
  const Single qb = std::nearbyint(f.Dx * f.Ky - f.Dy * f.Kx + f.Vx * f.Uy - f.Ux * f.Vy);
  const Single qc = std::nearbyint(f.Dx * f.Vy - f.Vx * f.Dy);
  if (qa == 0) {
    if (qb == 0) return false;
    const TBilinearRoots r = detail::SolveWithCoefficients<Single, Single, Single>(f, qa, qb, qc);
    u = r.uA, v = r.vA;
    return true;
  }
  const Single disc = qb * qb - 4 * qa * qc;
  if (!(disc >= 0)) return false;
  if (disc == 0) {
    u = -qb / (2 * qa);
    return detail::VOfRoot<Single, Single>(f, u, v);
  }
  const Single s = std::sqrt(disc);
  Single uA = (-qb + s) / (2 * qa), vA = -1;
  const bool hasA = detail::VOfRoot<Single, Single>(f, uA, vA);
  if (hasA && detail::Inside(uA, vA)) {
    u = uA, v = vA;
    return true;
  }
  Single uB = (-qb - s) / (2 * qa), vB = -1;
  if (!detail::VOfRoot<Single, Single>(f, uB, vB)) {
    if (!hasA) return false;
    u = uA, v = vA;
    return true;
  }
  u = uB, v = vB;
  return true;
}

uint8_t calcRipmapInterpolate(Single q) {
  const uint32_t bits = std::bit_cast<uint32_t>(q);
  uint32_t m = (bits << 8) | 0x80000000u;
  if ((FloatExponent(q) & 1) == 0) m >>= 1;
  uint32_t t = 0xC000;
  for (int32_t n = 13; n >= 8; --n) {
    if (t * t > m) {
      t -= 1u << n;
    } else {
      t += 1u << n;
    }
  }
  return static_cast<uint8_t>(((t - 0x8000u) * 255u) >> 15);
}

const TInterpolationWeights& InterpolationWeights() {
  static const TInterpolationWeights table = [] {
    TInterpolationWeights w{};
    for (int32_t p = 0; p < 64; ++p) {
      const Single s = 5.0f + static_cast<Single>(p) / 64.0f;
      const Single b = std::floor(s - 0.5f);
      for (int32_t j = 0; j < 4; ++j) {
        w[p][j] = CubicKernel(std::fabs(b - 1.0f + static_cast<Single>(j) + 0.5f - s));
      }
    }
    return w;
  }();
  return table;
}

int32_t roundHalfAway(Single x) {
  return detail::SaturateIntegral(x > 0 ? std::trunc(x + 0.5f) : std::trunc(x - 0.5f));
}
