// The ready-made operations around CScaleImage and the 2 x 2 reduction of the
// view levels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "main/raster/fixedPoint.h"
#include "main/raster/imkit.h"
#include "main/raster/numericSafe.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectConvert.h"
#include "main/raster/rectFit.h"
#include "main/raster/reduceRows.h"
#include "main/raster/tmtc.h"

namespace {

// ---- x div d for x < 2^18 and d in 1..1020 (the alpha sums of four pixels)
// as (x * kRecip[d]) >> 40. With kRecip[d] = floor(2^40 / d) + 1 the product
// overshoots x / d by less than x / 2^40 < 2^-22, which never reaches the next
// integer because the fraction of x / d is at most 1 - 1/d.
constexpr int kRecipShift = 40;
constexpr auto kRecip = [] {
  std::array<uint64_t, 1021> t{};
  for (uint64_t d = 1; d < t.size(); ++d)
    t[d] = (uint64_t{1} << kRecipShift) / d + 1;
  return t;
}();

inline uint8_t DivBySum(uint32_t x, uint32_t sum) {
  return static_cast<uint8_t>((uint64_t{x} * kRecip[sum]) >> kRecipShift);
}

inline void Average4(psBGRA dst, sBGRA a, sBGRA b, sBGRA c, sBGRA d) {
  const uint32_t sa = uint32_t{a.A} + b.A + c.A + d.A;
  sBGRA out = *dst;
  out.A = static_cast<uint8_t>((sa + 3) >> 2);
  if (sa > 0) {
    out.B = DivBySum(
        uint32_t{a.B} * a.A + uint32_t{b.B} * b.A + uint32_t{c.B} * c.A + uint32_t{d.B} * d.A, sa);
    out.G = DivBySum(
        uint32_t{a.G} * a.A + uint32_t{b.G} * b.A + uint32_t{c.G} * c.A + uint32_t{d.G} * d.A, sa);
    out.R = DivBySum(
        uint32_t{a.R} * a.A + uint32_t{b.R} * b.A + uint32_t{c.R} * c.A + uint32_t{d.R} * d.A, sa);
  }
  *dst = out;
}

inline void Average4Plain(psBGRA dst, sBGRA a, sBGRA b, sBGRA c, sBGRA d) {
  sBGRA out = *dst;
  out.B = static_cast<uint8_t>((uint32_t{a.B} + b.B + c.B + d.B) >> 2);
  out.G = static_cast<uint8_t>((uint32_t{a.G} + b.G + c.G + d.G) >> 2);
  out.R = static_cast<uint8_t>((uint32_t{a.R} + b.R + c.R + d.R) >> 2);
  *dst = out;
}

// One destination row of ScaleTTCRect. r0 and r1 are source rows 2y (- 1)
// and the one below, nullptr when outside the source; sx0 is the source
// column of the first destination pixel.
template <bool AlphaWeighted>
void ReduceRow(psBGRA d, int32_t w, const sBGRA* r0, const sBGRA* r1, int64_t sx0, int32_t srcW) {
  constexpr sBGRA kZero{};
  const auto op = [](psBGRA p, sBGRA a, sBGRA b, sBGRA c, sBGRA e) {
    if constexpr (AlphaWeighted) {
      Average4(p, a, b, c, e);
    } else {
      Average4Plain(p, a, b, c, e);
    }
  };
  const auto at = [srcW, &kZero](const sBGRA* row, int64_t x) {
    return row != nullptr && x >= 0 && x < srcW ? row[x] : kZero;
  };
  // Destination columns whose four pixels all lie inside: [i0, i1).
  int64_t i0 = w;
  int64_t i1 = w;
  if (r0 != nullptr && r1 != nullptr) {
    // sx0 + 2i >= 0 and sx0 + 2i + 1 <= srcW - 1; >> 1 rounds toward minus
    // infinity.
    i0 = std::clamp<int64_t>((1 - sx0) >> 1, 0, w);
    i1 = std::clamp<int64_t>(((int64_t{srcW} - 2 - sx0) >> 1) + 1, i0, w);
  }
  for (int64_t i = 0; i < i0; ++i) {
    const int64_t x = sx0 + 2 * i;
    op(d + i, at(r0, x), at(r0, x + 1), at(r1, x), at(r1, x + 1));
  }
  if constexpr (AlphaWeighted) {
    if (i1 > i0) {
      const int64_t x = sx0 + 2 * i0;
      detail::ReduceAlphaWeightedRow(d + i0, size_t(i1 - i0), r0 + x, r1 + x);
    }
  } else {
    for (int64_t i = i0; i < i1; ++i) {
      const int64_t x = sx0 + 2 * i;
      op(d + i, r0[x], r0[x + 1], r1[x], r1[x + 1]);
    }
  }
  for (int64_t i = i1; i < w; ++i) {
    const int64_t x = sx0 + 2 * i;
    op(d + i, at(r0, x), at(r0, x + 1), at(r1, x), at(r1, x + 1));
  }
}

// The 16.16 inverse of a scale factor; 0 when the factor is not a positive
// number or its inverse does not fit (or rounds to 0).
int32_t InverseToFixed(Single s) {
  if (!(s > 0.0f) || !std::isfinite(s)) return 0;
  const Single inv = 1.0f / s;
  if (!(inv * 65536.0f < 2147483648.0f)) return 0;
  return FloatToFixed(inv);
}

// Every 16.16 coordinate of ScaleBytes stays inside 32 bits with this bound.
constexpr int32_t kScaleBytesMaxSide = 32767;

// Fills dst, then scales the whole of src (a TMTC or a TChannel) into dst or,
// with fit, into the box CenterOrFitBox gives.
template <class Scaler, class Source>
bool FillAndStretch(TMTC& dst, const Source& src, bool fit, Cardinal fill) {
  if (!dst.isEnable()) return false;
  dst.PixelFill(fill);
  if (!src.isEnable()) return false;
  const sSize ds{dst.Width(), dst.Height()};
  const sSize ss{src.Width(), src.Height()};
  sBox box = SBoxFromSize(ds);
  if (fit) CenterOrFitBox(box, ds, ss);
  Scaler scaler(src, &dst);
  return scaler.scale(SBoxFromSize(ss), box);
}

}  // namespace

// ---------------------------------------------------------------------------

bool StretchTMTC(TMTC& dst, const TMTC& src, bool fit, Cardinal fill) {
  // Filling first would destroy the source.
  if (&dst == &src) return false;
  return FillAndStretch<CScaleImageTMTC>(dst, src, fit, fill);
}

bool StretchTTCToChannel(TMTC& dst, const TChannel& src, bool fit, Cardinal fill) {
  return FillAndStretch<CScaleImageCH2TMTC>(dst, src, fit, fill);
}

std::unique_ptr<TMTC> MakeScaledTMTC(const sSize& size, const TMTC& src, bool crop, bool enlarge,
                                     Cardinal fill) {
  if (!src.isEnable() || size.x <= 0 || size.y <= 0) return nullptr;
  try {
    const sSize ss{src.Width(), src.Height()};
    sBox box;
    if (enlarge) {
      FitAspectBox(box, size, ss);
    } else {
      CenterOrFitBox(box, size, ss);
    }
    sSize imageSize = size;
    if (crop) {
      imageSize = sSize{box.w, box.h};
      box.x = 0;
      box.y = 0;
    }
    auto image = std::make_unique<TMTC>();
    if (!image->Resize(imageSize)) return nullptr;
    image->PixelFill(fill);
    CScaleImageTMTC scaler(src, image.get());
    if (!scaler.scale(SBoxFromSize(ss), box)) return nullptr;
    return image;
  } catch (...) {
    return nullptr;
  }
}

bool ScaleBytes(uint8_t* dst, const uint8_t* src, const sSize& dstSize, const sSize& srcSize,
                const TPoint& centre, Single angle, Single scaleX, Single scaleY, uint8_t outside) {
  if (dstSize.x <= 0 || dstSize.y <= 0) return true;
  if (dst == nullptr) return false;
  const int32_t w = dstSize.x;
  const int32_t h = dstSize.y;
  const int32_t invX = InverseToFixed(scaleX);
  const int32_t invY = InverseToFixed(scaleY);
  if (invX <= 0 || invY <= 0 || w > kScaleBytesMaxSide || h > kScaleBytesMaxSide ||
      srcSize.x > kScaleBytesMaxSide || srcSize.y > kScaleBytesMaxSide) {
    std::memset(dst, outside, size_t(w) * size_t(h));
    return false;
  }
  const int64_t cs = FloatToFixed(static_cast<Single>(std::cos(double{angle})));
  const int64_t sn = FloatToFixed(static_cast<Single>(std::sin(double{angle})));
  const int64_t cx = int64_t{centre.x} << 16;
  const int64_t cy = int64_t{centre.y} << 16;
  // An empty or absent source makes every calcSrcRect miss.
  CScaleImageBYTE scaler(src, nullptr, srcSize, sSize{0, 0});
  for (int32_t j = 0; j < h; ++j) {
    const int64_t y = (int64_t{j} << 16) + 0x8000 - int64_t{h} * 0x8000;
    for (int32_t i = 0; i < w; ++i) {
      const int64_t x = (int64_t{i} << 16) + 0x8000 - int64_t{w} * 0x8000;
      // 16.16 products shift arithmetically, as FixedMul does.
      const int64_t rx = ((x * cs) >> 16) - ((y * sn) >> 16);
      const int64_t ry = ((x * sn) >> 16) + ((y * cs) >> 16);
      const int64_t px = ((rx * invX) >> 16) + cx - (invX >> 1);
      const int64_t py = ((ry * invY) >> 16) + cy - (invY >> 1);
      const sRect r{detail::SaturateToInt32(px), detail::SaturateToInt32(py),
                    detail::SaturateToInt32(px + invX), detail::SaturateToInt32(py + invY)};
      uint8_t* d = dst + int64_t{j} * w + i;
      if (!scaler.calcSrcRect(d, r)) *d = outside;
    }
  }
  return true;
}

void detail::reduce_alpha_weighted_row_scalar(psBGRA dst, size_t n, const sBGRA* r0,
                                               const sBGRA* r1) {
  for (size_t i = 0; i < n; ++i)
    Average4(dst + i, r0[2 * i], r0[2 * i + 1], r1[2 * i], r1[2 * i + 1]);
}

void detail::ReduceAlphaWeightedRow(psBGRA dst, size_t n, const sBGRA* r0, const sBGRA* r1) {
  const size_t done = CpuHasAvx2() ? reduce_alpha_weighted_row_avx2(dst, n, r0, r1) : 0;
  reduce_alpha_weighted_row_scalar(dst + done, n - done, r0 + 2 * done, r1 + 2 * done);
}

void Average4Pixels(psBGRA dst, const sBGRA* p1, const sBGRA* p2, const sBGRA* p3,
                    const sBGRA* p4) {
  Average4(dst, *p1, *p2, *p3, *p4);
}

void Average4PixelsPlain(psBGRA dst, const sBGRA* p1, const sBGRA* p2, const sBGRA* p3,
                         const sBGRA* p4) {
  Average4Plain(dst, *p1, *p2, *p3, *p4);
}

bool ScaleTTCRect(TMTC& dst, const TMTC& src, const sBox& box, bool alphaWeighted, bool oddCols,
                  bool oddRows) {
  if (!dst.isEnable()) return false;
  sBox b = box;
  if (!dst.clipping(b)) return false;
  const bool haveSrc = src.isEnable();
  const int32_t sw = haveSrc ? src.Width() : 0;
  const int32_t sh = haveSrc ? src.Height() : 0;
  const auto row = [&](int64_t y) -> const sBGRA* {
    return y >= 0 && y < sh ? src.pixelAt(0, static_cast<int32_t>(y)) : nullptr;
  };
  const int64_t sx0 = int64_t{b.x} * 2 - (oddCols ? 1 : 0);
  for (int32_t j = 0; j < b.h; ++j) {
    const int64_t sy = (int64_t{b.y} + j) * 2 - (oddRows ? 1 : 0);
    psBGRA d = dst.pixelAt(b.x, b.y + j);
    if (alphaWeighted) {
      ReduceRow<true>(d, b.w, row(sy), row(sy + 1), sx0, sw);
    } else {
      ReduceRow<false>(d, b.w, row(sy), row(sy + 1), sx0, sw);
    }
  }
  return true;
}
