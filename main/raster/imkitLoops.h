// The footprint rule of CScaleImage as inline code, shared by the virtual
// path and the loops of the image classes (imkit.cpp, imkit_sse2.cpp). Only
// the imkit unit includes this header.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "main/raster/fixedPoint.h"
#include "main/raster/imkit.h"
#include "main/raster/numeric.h"
#include "main/raster/numericSafe.h"
#include "main/raster/tmtc.h"

namespace detail::imkit {

// clamp(Trunc(v), 0, 255); NaN gives 0.
using ::detail::TruncToByte;

// ---- Kernels. The virtual kernels of the scalers and their inline loops call
// these same functions, so both give the same bits.

inline void AddBGRA(TScaleAcc& acc, const uint8_t* p) {
  acc.r += Single(p[2]);
  acc.g += Single(p[1]);
  acc.b += Single(p[0]);
  acc.a += Single(p[3]);
}

inline void AddBGRAWeighted(TScaleAcc& acc, const uint8_t* p, Single w) {
  acc.r += w * Single(p[2]);
  acc.g += w * Single(p[1]);
  acc.b += w * Single(p[0]);
  acc.a += w * Single(p[3]);
}

// c * A is an integer below 2^16, exact as a Single.
inline void AddBGRAAlpha(TScaleAcc& acc, const uint8_t* p) {
  const int32_t a = p[3];
  acc.r += Single(p[2] * a);
  acc.g += Single(p[1] * a);
  acc.b += Single(p[0] * a);
  acc.a += Single(a);
}

inline void AddBGRAAlphaWeighted(TScaleAcc& acc, const uint8_t* p, Single w) {
  const int32_t a = p[3];
  acc.r += w * Single(p[2] * a);
  acc.g += w * Single(p[1] * a);
  acc.b += w * Single(p[0] * a);
  acc.a += w * Single(a);
}

inline void StoreBGRA(void* dst, const TScaleAcc& acc, Single area) {
  auto* d = static_cast<psBGRA>(dst);
  d->R = TruncToByte((acc.r + 0.01f) / area);
  d->G = TruncToByte((acc.g + 0.01f) / area);
  d->B = TruncToByte((acc.b + 0.01f) / area);
  d->A = TruncToByte((acc.a + 0.01f) / area);
}

inline void StoreBGRAAlpha(void* dst, const TScaleAcc& acc, Single area) {
  auto* d = static_cast<psBGRA>(dst);
  if (acc.a == 0.0f) {
    d->all = 0x00FFFFFF;
    return;
  }
  d->R = TruncToByte(acc.r / acc.a + 0.01f);
  d->G = TruncToByte(acc.g / acc.a + 0.01f);
  d->B = TruncToByte(acc.b / acc.a + 0.01f);
  d->A = TruncToByte(acc.a / area + 0.01f);
}

inline void Add8(TScaleAcc& acc, const uint8_t* p) {
  acc.r += Single(*p);
}

inline void Add8Weighted(TScaleAcc& acc, const uint8_t* p, Single w) {
  acc.r += w * Single(*p);
}

inline void Store8(void* dst, const TScaleAcc& acc, Single area) {
  *static_cast<uint8_t*>(dst) = TruncToByte(acc.r / area);
}

inline void StoreGrey(void* dst, const TScaleAcc& acc, Single area) {
  const uint8_t v = TruncToByte(acc.r / area);
  auto* d = static_cast<psBGRA>(dst);
  d->B = v;
  d->G = v;
  d->R = v;
  d->A = 255;
}

inline void StoreFixp(void* dst, const TScaleAcc& acc, Single area) {
  const int32_t v = ClampInt(FloatToFixed(acc.r / (area * 255.0f)), 0, 65536);
  std::memcpy(dst, &v, sizeof v);
}

// acc += t * w, channel by channel.
inline void AddScaled(TScaleAcc& acc, const TScaleAcc& t, Single w) {
  acc.r += t.r * w;
  acc.g += t.g * w;
  acc.b += t.b * w;
  acc.a += t.a * w;
}

// ---- The footprint rule and the destination loop, shared by the virtual
// path and the inline ones. rows (acc, x span, y) adds one source row of the
// footprint into acc exactly as CScaleImage::AccumulateRow does.

// Acc is TScaleAcc or a vector of the same four sums; AddScaled (acc, t, w)
// adds t * w to each.
template <class Acc, class Rows>
inline void SumFootprint(const Rows& rows, const ScaleSpan& ax, const ScaleSpan& ay, Acc& acc) {
  acc = Acc{};
  int32_t y = ay.first;
  if (ay.leftWeight > 0) {
    Acc t{};
    rows(t, ax, y++);
    AddScaled(acc, t, FixedToFloat(ay.leftWeight));
  }
  for (int32_t n = 0; n < ay.count; ++n)
    rows(acc, ax, y++);
  if (ay.rightWeight > 0) {
    Acc t{};
    rows(t, ax, y);
    AddScaled(acc, t, FixedToFloat(ay.rightWeight));
  }
}

// store (x, y, acc, area) writes destination pixel (x, y); false stops.
template <class Acc = TScaleAcc, class Rows, class Store>
bool ScaleLoop(const sBox& sb, const sBox& db, const sFXPos& rate, const sSize& srcLimit,
               const Rows& rows, const Store& store) {
  // The column spans are the same on every row.
  std::vector<ScaleSpan> xs(static_cast<size_t>(db.w));
  const int64_t sx0 = int64_t{sb.x} << 16;
  for (int32_t i = 0; i < db.w; ++i) {
    const int64_t f0 = sx0 + int64_t{i} * rate.x;
    xs[size_t(i)] = detail::MakeScaleSpan(f0, f0 + rate.x, srcLimit.x);
  }
  const int64_t sy0 = int64_t{sb.y} << 16;
  for (int32_t j = 0; j < db.h; ++j) {
    const int64_t f0 = sy0 + int64_t{j} * rate.y;
    const ScaleSpan ay = detail::MakeScaleSpan(f0, f0 + rate.y, srcLimit.y);
    for (int32_t i = 0; i < db.w; ++i) {
      const ScaleSpan& ax = xs[size_t(i)];
      Acc acc;
      SumFootprint(rows, ax, ay, acc);
      if (!store(db.x + i, db.y + j, acc, ax.span * ay.span)) return false;
    }
  }
  return true;
}

template <class Acc = TScaleAcc, class Rows, class Store>
void StoreFootprint(const Rows& rows, const Store& store, void* dst, const sSize& srcLimit,
                    int64_t fx0, int64_t fy0, int64_t fx1, int64_t fy1) {
  const ScaleSpan ax = detail::MakeScaleSpan(fx0, fx1, srcLimit.x);
  const ScaleSpan ay = detail::MakeScaleSpan(fy0, fy1, srcLimit.y);
  Acc acc;
  SumFootprint(rows, ax, ay, acc);
  store(dst, acc, ax.span * ay.span);
}

// ---- Rows of images addressed directly.

template <bool Alpha>
struct RowsBGRA {
  const TMTC& img;
  void operator()(TScaleAcc& acc, const ScaleSpan& sx, int32_t y) const {
    const auto* p = reinterpret_cast<const uint8_t*>(img.pixelAt(sx.first, y));
    if (sx.leftWeight > 0) {
      if constexpr (Alpha) {
        AddBGRAAlphaWeighted(acc, p, FixedToFloat(sx.leftWeight));
      } else {
        AddBGRAWeighted(acc, p, FixedToFloat(sx.leftWeight));
      }
      p += 4;
    }
    for (int32_t n = 0; n < sx.count; ++n, p += 4) {
      if constexpr (Alpha) {
        AddBGRAAlpha(acc, p);
      } else {
        AddBGRA(acc, p);
      }
    }
    if (sx.rightWeight > 0) {
      if constexpr (Alpha) {
        AddBGRAAlphaWeighted(acc, p, FixedToFloat(sx.rightWeight));
      } else {
        AddBGRAWeighted(acc, p, FixedToFloat(sx.rightWeight));
      }
    }
  }
};

// rowAt (y) gives the address of pixel 0 of row y.
template <class RowAt>
struct Rows8 {
  RowAt rowAt;
  void operator()(TScaleAcc& acc, const ScaleSpan& sx, int32_t y) const {
    const uint8_t* p = rowAt(y) + sx.first;
    if (sx.leftWeight > 0) Add8Weighted(acc, p++, FixedToFloat(sx.leftWeight));
    // A sum of its own keeps the loop free of stores through acc; the
    // additions stay in the same order.
    Single s = acc.r;
    for (int32_t n = 0; n < sx.count; ++n)
      s += Single(p[n]);
    acc.r = s;
    p += sx.count;
    if (sx.rightWeight > 0) Add8Weighted(acc, p, FixedToFloat(sx.rightWeight));
  }
};

template <class RowAt>
Rows8<RowAt> MakeRows8(RowAt rowAt) {
  return Rows8<RowAt>{rowAt};
}

inline auto ChannelRows(const TChannel& ch) {
  return MakeRows8([buf = ch.Buffer(), table = ch.YTable()](int32_t y) -> const uint8_t* {
    return buf + table[y];
  });
}

inline auto ByteRows(const uint8_t* bytes, int32_t width) {
  return MakeRows8(
      [bytes, width](int32_t y) -> const uint8_t* { return bytes + int64_t{y} * width; });
}

// ---- Entry points of imkit_sse2.cpp: the loops of CScaleImageTMTC with the
// base's kernels, vectorised where the processor allows, else these same
// templates.
bool ScaleBoxBGRA(const TMTC& src, TMTC& dst, const sBox& sb, const sBox& db, const sFXPos& rate,
                  const sSize& srcLimit, bool alphaWeighted);
void StoreFootprintBGRA(const TMTC& src, void* dst, const sSize& srcLimit, int64_t fx0, int64_t fy0,
                        int64_t fx1, int64_t fy1, bool alphaWeighted);

}  // namespace detail::imkit
