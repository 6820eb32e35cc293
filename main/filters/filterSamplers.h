// The integer bilinear samplers of 32-bit images the geometric filters share:
// one variant per edge rule and per treatment of overflow. Recorded filter
// events replay with the variant their generation used, so the variants stay
// separate functions even where they differ in one step only.
//
// Positions are unsigned 16.16: integer part the column or row, fraction
// reduced to 12 bits and rounded up by its top bit, so a fraction runs from 0
// to 4096. Colours are weighted by alpha: a transparent pixel adds nothing, and
// a sample without any contribution is transparent white (0x00FFFFFF).
//
// The wrapping variants assemble the result the way the oldest generation did,
// so a channel above 255 (possible only for a mean alpha below about one half,
// through the rounding term) loses its high bits or carries into the next
// channel; the saturating ones clamp it.
//
// A point whose integer part lies outside the image (or an image without
// pixels) is not sampled: it contributes nothing, as a transparent pixel would.
// Callers keep their points inside, so this never changes a pixel they compute.
#pragma once

#include <algorithm>
#include <cstdint>

#include "main/raster/colorRec.h"
#include "main/raster/tmtc.h"

namespace samplerdetail {

inline constexpr uint32_t kRound = 8388608u;  // 2^23
inline constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;

// The 12-bit fraction of a 16.16 coordinate, 0..4096.
[[nodiscard]] constexpr uint32_t Fraction12(uint32_t v) {
  const uint32_t t = (v >> 4) & 4095u;
  return t + (t >> 11);
}

struct SAcc {
  uint32_t b = 0, g = 0, r = 0, a = 0, q = 0;
};

// One tap: nothing for a transparent pixel; else the alpha sum grows by
// w * alpha and each colour sum by q * colour, q an integer form of
// w * alpha / 255.
inline void Tap(SAcc& s, const sBGRA& p, uint32_t w) {
  if (p.A == 0) return;
  const uint32_t wa = w * p.A;
  s.a += wa;
  uint32_t q = (wa >> 8) + (wa >> 16) + (wa >> 24);
  q += q >> 23;
  s.b += q * p.B;
  s.g += q * p.G;
  s.r += q * p.R;
  s.q += q;
}

// The four taps of one point from its two rows r0 and r1 (fraction fy
// between them) and its two columns x0 and x1 (fraction fx); shift halves the
// weights of the two-point samplers. Filters that walk a row with the rows
// fixed call this directly.
inline void TapRows(SAcc& s, const sBGRA* r0, const sBGRA* r1, uint32_t fy, int32_t x0,
                    int32_t x1, uint32_t fx, int shift) {
  Tap(s, r0[x0], ((4096u - fy) * (4096u - fx)) >> shift);
  Tap(s, r0[x1], ((4096u - fy) * fx) >> shift);
  Tap(s, r1[x0], (fy * (4096u - fx)) >> shift);
  Tap(s, r1[x1], (fy * fx) >> shift);
}

// The four taps of one point with the neighbours given.
inline void TapFour(SAcc& s, const TMTC& img, uint32_t px, uint32_t py, int32_t x0, int32_t y0,
                    int32_t x1, int32_t y1, int shift) {
  TapRows(s, img.pixelAt(0, y0), img.pixelAt(0, y1), Fraction12(py), x0, x1, Fraction12(px),
          shift);
}

[[nodiscard]] inline bool Inside(const TMTC& img, uint32_t px, uint32_t py) {
  return (px >> 16) < uint32_t(img.Width()) && (py >> 16) < uint32_t(img.Height());
}

// Neighbour rules.
inline void TapClamp(SAcc& s, const TMTC& img, uint32_t px, uint32_t py, int shift) {
  if (!Inside(img, px, py)) return;
  const int32_t x0 = int32_t(px >> 16), y0 = int32_t(py >> 16);
  TapFour(s, img, px, py, x0, y0, std::min(x0 + 1, img.Width() - 1),
          std::min(y0 + 1, img.Height() - 1), shift);
}
// Wraps at a picture of w x h pixels in the image's top left corner (an image
// may be larger, its sides rounded up to whole tiles); a size beyond the
// image's is taken as the image's, so no tap leaves it.
inline void TapWrap(SAcc& s, const TMTC& img, int32_t w, int32_t h, uint32_t px, uint32_t py) {
  w = std::min(w, img.Width());
  h = std::min(h, img.Height());
  if (w <= 0 || h <= 0 || (px >> 16) >= uint32_t(w) || (py >> 16) >= uint32_t(h)) return;
  const int32_t x0 = int32_t(px >> 16), y0 = int32_t(py >> 16);
  const int32_t x1 = x0 + 1 == w ? 0 : x0 + 1;
  const int32_t y1 = y0 + 1 == h ? 0 : y0 + 1;
  TapFour(s, img, px, py, x0, y0, x1, y1, 0);
}
inline void TapWrapPow2(SAcc& s, const TMTC& img, uint32_t px, uint32_t py) {
  if (!Inside(img, px, py)) return;
  const int32_t x0 = int32_t(px >> 16), y0 = int32_t(py >> 16);
  TapFour(s, img, px, py, x0, y0, (x0 + 1) & (img.Width() - 1), (y0 + 1) & (img.Height() - 1), 0);
}

// n div q (q > 0) through one reciprocal per sample: the product is off by
// at most one and the integer check puts it right, so it is exactly the
// integer quotient.
struct SDivider {
  uint32_t q;
  double inv;
  explicit SDivider(uint32_t d) : q(d), inv(1.0 / double(d)) {}
  [[nodiscard]] uint32_t operator()(uint32_t n) const {
    uint32_t k = uint32_t(double(n) * inv);
    const uint64_t kq = uint64_t(k) * q;
    if (kq > n)
      --k;
    else if (kq + q <= n)
      ++k;
    return k;
  }
};

// Finishing rules.
[[nodiscard]] inline uint32_t WrapResult(const SAcc& s) {
  if (s.q == 0) return kTransparentWhite;
  const SDivider div(s.q);
  const uint32_t b = div(s.b + kRound);
  const uint32_t g = div(s.g + kRound);
  const uint32_t r = div(s.r + kRound);
  const uint32_t a = (s.a + kRound) >> 24;
  return (a << 24) | ((r << 16) & 0xFFFFFFu) | (((g << 8) | (b & 255u)) & 0xFFFFu);
}
[[nodiscard]] inline uint32_t SaturatedAlpha(uint32_t sum) {
  return uint32_t(std::min<uint64_t>((uint64_t(sum) + kRound) >> 24, 255));
}
[[nodiscard]] inline uint32_t SaturatedColours(const SAcc& s) {
  const SDivider div(s.q);
  const uint32_t b = std::min<uint32_t>(div(s.b + kRound), 255);
  const uint32_t g = std::min<uint32_t>(div(s.g + kRound), 255);
  const uint32_t r = std::min<uint32_t>(div(s.r + kRound), 255);
  return (r << 16) | (g << 8) | b;
}
[[nodiscard]] inline uint32_t SaturateResult(const SAcc& s) {
  if (s.q == 0) return kTransparentWhite;
  return (SaturatedAlpha(s.a) << 24) | SaturatedColours(s);
}

}  // namespace samplerdetail

// One point, the neighbour clamped to the last column and row; wraps.
[[nodiscard]] inline sBGRA SampleBilinearClamp(const TMTC& src, uint32_t x, uint32_t y) {
  samplerdetail::SAcc s;
  samplerdetail::TapClamp(s, src, x, y, 0);
  return sBGRA{.all = samplerdetail::WrapResult(s)};
}
// The same; saturates.
[[nodiscard]] inline sBGRA SampleBilinearClamp2(const TMTC& src, uint32_t x, uint32_t y) {
  samplerdetail::SAcc s;
  samplerdetail::TapClamp(s, src, x, y, 0);
  return sBGRA{.all = samplerdetail::SaturateResult(s)};
}
// The alpha-weighted mean of two clamped bilinear samples (every weight
// halved, one set of sums); wraps.
[[nodiscard]] inline sBGRA SampleTwoPoint(const TMTC& src, uint32_t x1, uint32_t y1, uint32_t x2,
                                          uint32_t y2) {
  samplerdetail::SAcc s;
  samplerdetail::TapClamp(s, src, x1, y1, 1);
  samplerdetail::TapClamp(s, src, x2, y2, 1);
  return sBGRA{.all = samplerdetail::WrapResult(s)};
}
// The same; saturates.
[[nodiscard]] inline sBGRA SampleTwoPoint2(const TMTC& src, uint32_t x1, uint32_t y1, uint32_t x2,
                                           uint32_t y2) {
  samplerdetail::SAcc s;
  samplerdetail::TapClamp(s, src, x1, y1, 1);
  samplerdetail::TapClamp(s, src, x2, y2, 1);
  return sBGRA{.all = samplerdetail::SaturateResult(s)};
}
// One point of the w x h picture at the image's origin, the neighbour of its
// last column column 0 (last row: row 0); a point outside the picture is not
// sampled. Wraps.
[[nodiscard]] inline sBGRA SampleBilinearWrap(const TMTC& src, int32_t w, int32_t h, uint32_t x,
                                              uint32_t y) {
  samplerdetail::SAcc s;
  samplerdetail::TapWrap(s, src, w, h, x, y);
  return sBGRA{.all = samplerdetail::WrapResult(s)};
}
// The same; the colours saturate, alpha is computed as the wrapping form does.
[[nodiscard]] inline sBGRA SampleBilinearWrap2(const TMTC& src, int32_t w, int32_t h, uint32_t x,
                                               uint32_t y) {
  samplerdetail::SAcc s;
  samplerdetail::TapWrap(s, src, w, h, x, y);
  if (s.q == 0) return sBGRA{.all = samplerdetail::kTransparentWhite};
  return sBGRA{.all = (((s.a + samplerdetail::kRound) >> 24) << 24) |
                      samplerdetail::SaturatedColours(s)};
}
// The two above with the picture the whole image.
[[nodiscard]] inline sBGRA SampleBilinearWrap(const TMTC& src, uint32_t x, uint32_t y) {
  return SampleBilinearWrap(src, src.Width(), src.Height(), x, y);
}
[[nodiscard]] inline sBGRA SampleBilinearWrap2(const TMTC& src, uint32_t x, uint32_t y) {
  return SampleBilinearWrap2(src, src.Width(), src.Height(), x, y);
}
// One point on an image whose sides are powers of two, the neighbour taken
// with a mask; wraps.
[[nodiscard]] inline sBGRA SampleBilinearWrapPow2(const TMTC& src, uint32_t x, uint32_t y) {
  samplerdetail::SAcc s;
  samplerdetail::TapWrapPow2(s, src, x, y);
  return sBGRA{.all = samplerdetail::WrapResult(s)};
}
// The same; saturates.
[[nodiscard]] inline sBGRA SampleBilinearWrapPow2_2(const TMTC& src, uint32_t x, uint32_t y) {
  samplerdetail::SAcc s;
  samplerdetail::TapWrapPow2(s, src, x, y);
  return sBGRA{.all = samplerdetail::SaturateResult(s)};
}
// The same neighbours; each tap adds trunc(colour * alpha / 255 * q) in
// floating point, the colour is trunc(colour sum / alpha sum * 255) limited
// to 255 (a premultiplied result), alpha saturates.
[[nodiscard]] sBGRA SampleBilinearWrapPow2_3(const TMTC& src, uint32_t x, uint32_t y);

// b modulo a in [0, a). A divisor that is not a positive finite number, or a
// dividend that is not finite, answers 0.
[[nodiscard]] double FloatModPositive(double a, double b);
