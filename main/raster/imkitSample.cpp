// The area samplers of the free transform: one output pixel from a footprint
// of the source, every covered pixel weighing its covered area.
#include <algorithm>
#include <cmath>

#include "main/raster/imkit.h"
#include "main/raster/numeric.h"
#include "main/raster/numericSafe.h"
#include "main/raster/tmtc.h"

namespace {

using detail::TruncToByte;

// Clamps RoundFloat's result into 0..255, so the samplers here round where the stores of
// imkitLoops.h truncate.
inline uint8_t RoundClamp(Single v) {
  return static_cast<uint8_t>(ClampInt(RoundFloat(v), 0, 255));
}

// A footprint in 64ths of a pixel, [x0, x1) x [y0, y1), not empty.
struct Footprint64 {
  // Coordinates count 64 units per pixel, so coordinate >> 6 is the pixel index and x1, y1 are
  // exclusive.
  int64_t x0, y0, x1, y1;
};

// The footprint clipped to [0, w * 64) x [0, h * 64); false when empty.
bool Clip64(Footprint64& f, const sRect& r, int64_t w, int64_t h) {
  // The bounds of r are already in 64ths; only the image size is scaled. With w = 10, for example,
  // r.x0 = -32 becomes 0 and r.x1 = 700 becomes 640.
  f = Footprint64{std::max<int64_t>(r.x0, 0), std::max<int64_t>(r.y0, 0),
                  std::min<int64_t>(r.x1, w * 64), std::min<int64_t>(r.y1, h * 64)};
  return f.x1 > f.x0 && f.y1 > f.y0;
}

// The covered 64ths of pixel i of the span [f0, f1).
inline Single Cover64(int64_t i, int64_t f0, int64_t f1) {
  // The result is between 0 and 64 for a pixel inside the span. For example, with f0 = 70 and f1 =
  // 200, pixel 1 gets 128 - 70 = 58 and pixel 3 gets 200 - 192 = 8.
  return Single(std::min(f1, (i + 1) * 64) - std::max(f0, i * 64));
}

// fetch (x, y) gives the source pixel and alpha (x, y, A) the alpha it counts
// with (the mask applied). The sums run pixel by pixel, rows top first, each
// pixel adding w * (c * A) for B, G, R and w * A, w = wx * wy.
template <class Fetch, class Alpha>
bool Sample64(psBGRA out, const Footprint64& f, const Fetch& fetch, const Alpha& alpha) {
  const int64_t cx0 = f.x0 >> 6;
  // The last pixel is found from x1 - 1 because x1 is exclusive: x1 = 128 ends in pixel 1, not
  // pixel 2.
  const int64_t cx1 = (f.x1 - 1) >> 6;
  const int64_t cy0 = f.y0 >> 6;
  const int64_t cy1 = (f.y1 - 1) >> 6;
  // A footprint inside one pixel copies that pixel with its counted alpha, unweighted. This
  // returns true even when that alpha is 0, unlike the summing path below.
  if (cx0 == cx1 && cy0 == cy1) {
    sBGRA p = fetch(cx0, cy0);
    p.A = static_cast<uint8_t>(alpha(cx0, cy0, p.A));
    *out = p;
    return true;
  }
  Single sB = 0.0f;
  Single sG = 0.0f;
  Single sR = 0.0f;
  Single sA = 0.0f;
  for (int64_t y = cy0; y <= cy1; ++y) {
    const Single wy = Cover64(y, f.y0, f.y1);
    for (int64_t x = cx0; x <= cx1; ++x) {
      const Single w = Cover64(x, f.x0, f.x1) * wy;
      const sBGRA p = fetch(x, y);
      const int32_t a = alpha(x, y, p.A);
      sB += w * Single(p.B * a);
      sG += w * Single(p.G * a);
      sR += w * Single(p.R * a);
      sA += w * Single(a);
    }
  }
  // When every counted alpha is 0, nothing is written and the caller keeps *out.
  if (sA == 0.0f) return false;
  // The area is in 64ths squared, the same units as w, so sA / area is the mean alpha. For
  // example, half a pixel of alpha 255 next to half a pixel of alpha 0 gives 127.5 before
  // RoundClamp. Dividing the colours by sA undoes the premultiplication.
  const Single area = Single((f.x1 - f.x0) * (f.y1 - f.y0));
  out->B = RoundClamp(sB / sA);
  out->G = RoundClamp(sG / sA);
  out->R = RoundClamp(sR / sA);
  out->A = RoundClamp(sA / area);
  return true;
}

// Counts each pixel with its own alpha, with no mask.
const auto kPlainAlpha = [](int64_t, int64_t, int32_t a) { return a; };

}  // namespace

// The footprint is in whole pixels as floats and is summed in long double. Each row is summed
// first and then weighted by its covered height.
bool ScaleTMTCToBuffer(psBGRA out, const TMTC& src, const sFRect& footprint) {
  using LD = long double;
  if (out == nullptr || !src.isEnable()) return false;
  const LD x0 = std::max<LD>(footprint.x0, 0.0L);
  const LD y0 = std::max<LD>(footprint.y0, 0.0L);
  const LD x1 = std::min<LD>(footprint.x1, src.Width());
  const LD y1 = std::min<LD>(footprint.y1, src.Height());
  // Comparisons with NaN are false, so a NaN bound leaves here.
  if (!(x1 > x0) || !(y1 > y0)) return false;  // also NaN
  const auto ix0 = static_cast<int32_t>(std::floor(x0));
  const auto ix1 = static_cast<int32_t>(std::ceil(x1));
  const auto iy0 = static_cast<int32_t>(std::floor(y0));
  const auto iy1 = static_cast<int32_t>(std::ceil(y1));
  LD sB = 0.0L;
  LD sG = 0.0L;
  LD sR = 0.0L;
  LD sA = 0.0L;
  for (int32_t y = iy0; y < iy1; ++y) {
    const LD wy = std::min<LD>(y + 1, y1) - std::max<LD>(y, y0);
    // The pointer steps one pixel per column, so row y must be contiguous from ix0 to ix1 - 1.
    const sBGRA* p = src.pixelAt(ix0, y);
    LD rB = 0.0L;
    LD rG = 0.0L;
    LD rR = 0.0L;
    LD rA = 0.0L;
    for (int32_t x = ix0; x < ix1; ++x, ++p) {
      const LD wx = std::min<LD>(x + 1, x1) - std::max<LD>(x, x0);
      const int32_t a = p->A;
      rB += wx * (p->B * a);
      rG += wx * (p->G * a);
      rR += wx * (p->R * a);
      rA += wx * a;
    }
    sB += wy * rB;
    sG += wy * rG;
    sR += wy * rR;
    sA += wy * rA;
  }
  if (!(sA > 0.0L)) return false;
  const LD area = (x1 - x0) * (y1 - y0);
  const LD abar = sA / area;
  sBGRA r;
  // A destination with alpha is blended with the source. The source adds its premultiplied mean
  // divided by 255, and the destination keeps (255 - abar) / 255 of itself; at abar = 255 the
  // destination drops out. The 0.001 lifts values just below an integer before truncation.
  if (out->A > 0) {
    const LD keep = 255.0L - abar;
    r.B = TruncToByte(out->B * keep / 255.0L + sB / area / 255.0L + 0.001L);
    r.G = TruncToByte(out->G * keep / 255.0L + sG / area / 255.0L + 0.001L);
    r.R = TruncToByte(out->R * keep / 255.0L + sR / area / 255.0L + 0.001L);
    r.A = TruncToByte(abar + keep * out->A / 255.0L + 0.001L);
  } else {
    r.B = TruncToByte(sB / sA + 0.001L);
    r.G = TruncToByte(sG / sA + 0.001L);
    r.R = TruncToByte(sR / sA + 0.001L);
    r.A = TruncToByte(abar + 0.001L);
  }
  *out = r;
  return true;
}

bool ScaleTMTCWithChannel(psBGRA out, const TMTC& src, const TChannel& mask,
                          const sRect& footprint) {
  if (out == nullptr || !src.isEnable() || !mask.isEnable()) return false;
  Footprint64 f;
  if (!Clip64(f, footprint, std::min(src.Width(), mask.Width()),
              std::min(src.Height(), mask.Height())))
    return false;
  const auto fetch = [&src](int64_t x, int64_t y) {
    return *src.pixelAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
  };
  const auto alpha = [&mask](int64_t x, int64_t y, int32_t a) {
    const uint32_t m = mask.getColor(static_cast<int32_t>(x), static_cast<int32_t>(y));
    // 32897 / 2^23 is slightly above 1/255, so this gives a * m / 255. With a = m = 255 the result
    // is 255, and the product stays below 2^32.
    return static_cast<int32_t>((uint32_t(a) * m * 32897u) >> 23);
  };
  return Sample64(out, f, fetch, alpha);
}

bool ScaleTMTCToBufferEx(psBGRA out, const TMTC& src, const sRect& footprint) {
  if (out == nullptr || !src.isEnable()) return false;
  Footprint64 f;
  if (!Clip64(f, footprint, src.Width(), src.Height())) return false;
  const auto fetch = [&src](int64_t x, int64_t y) {
    return *src.pixelAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
  };
  return Sample64(out, f, fetch, kPlainAlpha);
}

bool ScalePixelsToBuffer(psBGRA out, const sBGRA* pixels, const sRect& footprint) {
  if (out == nullptr || pixels == nullptr || footprint.x1 <= footprint.x0) return false;
  // Only the row is sampled: y always covers one whole row and x indexes pixels. Nothing is
  // clipped, so pixels must hold every pixel from x0 >> 6 to (x1 - 1) >> 6.
  const Footprint64 f{footprint.x0, 0, footprint.x1, 64};
  return Sample64(
      out, f, [pixels](int64_t x, int64_t) { return pixels[x]; }, kPlainAlpha);
}

bool ScalePixelsToBuffer2(psBGRA out, const sBGRA* pixels, int32_t stride, const sRect& footprint) {
  if (out == nullptr || pixels == nullptr || footprint.y1 <= footprint.y0) return false;
  // This is the column form: one pixel per row, with stride pixels between rows.
  const Footprint64 f{0, footprint.y0, 64, footprint.y1};
  return Sample64(
      out, f, [pixels, stride](int64_t, int64_t y) { return pixels[y * stride]; }, kPlainAlpha);
}

bool ScalePixelsToBuffer3(psBGRA out, const sBGRA* pixels, int32_t stride, const sRect& footprint) {
  if (out == nullptr || pixels == nullptr || footprint.x1 <= footprint.x0 ||
      footprint.y1 <= footprint.y0)
    return false;
  // The 2-D form of the same rule, also unclipped.
  const Footprint64 f{footprint.x0, footprint.y0, footprint.x1, footprint.y1};
  return Sample64(
      out, f, [pixels, stride](int64_t x, int64_t y) { return pixels[y * stride + x]; },
      kPlainAlpha);
}

bool ScaleChannelToBuffer(uint8_t& out, const TChannel& src, const sRect& footprint) {
  if (!src.isEnable()) return false;
  Footprint64 f;
  if (!Clip64(f, footprint, src.Width(), src.Height())) return false;
  const int64_t cx0 = f.x0 >> 6;
  const int64_t cx1 = (f.x1 - 1) >> 6;
  const int64_t cy0 = f.y0 >> 6;
  const int64_t cy1 = (f.y1 - 1) >> 6;
  Single sum = 0.0f;
  for (int64_t y = cy0; y <= cy1; ++y) {
    const Single wy = Cover64(y, f.y0, f.y1);
    // seek gives pixel (cx0, y), and each column advances one byte.
    const uint8_t* p = src.seek(static_cast<int32_t>(cx0), static_cast<int32_t>(y));
    for (int64_t x = cx0; x <= cx1; ++x, ++p)
      sum += Cover64(x, f.x0, f.x1) * wy * Single(*p);
  }
  // A footprint whose covered bytes are all 0 returns false and leaves out unchanged.
  if (!(sum > 0.0f)) return false;
  out = RoundClamp(sum / Single((f.x1 - f.x0) * (f.y1 - f.y0)));
  return true;
}
