#include "main/filters/kernelFilters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "main/filters/filterPixels.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterScale.h"
#include "main/filters/filterUtils.h"
#include "main/raster/color.h"
#include "main/raster/imkit.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

using filterdetail::ForEachWeightedPixel;
using filterdetail::LayerDstRect;

namespace {

using LD = long double;

// The size both images share: the flow image is the layer's twin, and the
// smaller one bounds every read.
struct SSourceSize {
  int32_t w, h;
};
SSourceSize SourceSize(const sFlt4Params& p) {
  return {std::min(p.flowTC->Width(), p.layerTC->Width()),
          std::min(p.flowTC->Height(), p.layerTC->Height())};
}

// dstRect clipped to the source: no pixel reads outside it.
sRect SourceDstRect(const sFlt4Params& p) {
  sRect r = LayerDstRect(p);
  const SSourceSize s = SourceSize(p);
  return SRectClipToSize(r, sSize{s.w, s.h}) ? r : sRect{};
}

// Runs op(pixel, x, y, weight) over the weighted pixels of the source-clipped
// destination, in bands.
template <class Op>
bool ForEachSourcePixel(const sFlt4Params& p, Op op) {
  return filterdetail::ForEachWeightedPixelIn(p, SourceDstRect(p), filterdetail::SharedOp(op));
}

using detail::ClampByte;

// ---- The 3 x 3 alpha-weighted convolution (sharpen and its kin).
//
// The same sums as ConvolveKernel with a 3 x 3 box centred on the pixel and
// offset 0: edge pixels repeat (a cell's coordinates clamped into the image,
// which is what clipping the box and clamping into it comes to when the box
// holds the pixel), zero weights skipped, and when the alpha-weighted sum or
// the weight sum is 0 the pixel itself. Every sum fits 32 bits: |w| <= 999,
// a * c <= 65025, nine cells.
struct SKernel3 {
  int32_t w[9];
};

bool Convolve3x3(sFlt4Params* param, const SKernel3& k) {
  if (!CheckFlt4Params(param)) return false;
  const sFlt4Params& p = *param;
  const TMTC& src = *p.flowTC;
  const SSourceSize size = SourceSize(p);
  const fptrPixelPut4core put = FilterWriter(p.layerPrt);
  // Cells of weight 0 are left out, as the trimmed kernel leaves them.
  int32_t cells[9], dxs[9], dys[9], n = 0;
  for (int32_t i = 0; i < 9; ++i)
    if (k.w[i] != 0) {
      cells[n] = k.w[i];
      dxs[n] = i % 3 - 1;
      dys[n] = i / 3 - 1;
      ++n;
    }
  if (n == 0) return true;
  return ForEachSourcePixel(p, [&](sBGRA& px, int32_t x, int32_t y, int32_t m) {
    const sBGRA* rows[3];
    for (int32_t j = 0; j < 3; ++j)
      rows[j] = src.pixelAt(0, std::clamp(y + j - 1, 0, size.h - 1));
    int32_t cols[3];
    for (int32_t i = 0; i < 3; ++i)
      cols[i] = std::clamp(x + i - 1, 0, size.w - 1);
    int32_t sa = 0, sw = 0, sb = 0, sg = 0, sr = 0;
    for (int32_t c = 0; c < n; ++c) {
      const sBGRA v = rows[dys[c] + 1][cols[dxs[c] + 1]];
      const int32_t wa = cells[c] * v.A;
      sa += wa;
      sw += cells[c];
      sb += wa * v.B;
      sg += wa * v.G;
      sr += wa * v.R;
    }
    sBGRA out;
    if (sa != 0 && sw != 0) {
      out.B = ClampByte(sb / sa);
      out.G = ClampByte(sg / sa);
      out.R = ClampByte(sr / sa);
      out.A = ClampByte(sa / sw);
    } else {
      out = rows[1][x];
    }
    put(&px, out.all, Cardinal(m));
  });
}

// ---- The 5 x 5 scaled convolution of the user kernel: ConvolveKernelScaled
// with the box (-2, -2, 5, 5), edge pixels repeated, alpha kept.
bool Convolve5x5Scaled(sFlt4Params* param, const int32_t (&weights)[25], int32_t offset,
                       int32_t scale) {
  if (!CheckFlt4Params(param) || scale == 0) return false;
  const sFlt4Params& p = *param;
  const TMTC& src = *p.flowTC;
  const SSourceSize size = SourceSize(p);
  return ForEachSourcePixel(p, [&](sBGRA& px, int32_t x, int32_t y, int32_t m) {
    int32_t cols[5];
    for (int32_t i = 0; i < 5; ++i)
      cols[i] = std::clamp(x + i - 2, 0, size.w - 1);
    int64_t sb = 0, sg = 0, sr = 0;
    for (int32_t j = 0; j < 5; ++j) {
      const sBGRA* row = src.pixelAt(0, std::clamp(y + j - 2, 0, size.h - 1));
      const int32_t* wr = weights + j * 5;
      for (int32_t i = 0; i < 5; ++i) {
        const int64_t wt = wr[i];
        const sBGRA v = row[cols[i]];
        sb += wt * v.B;
        sg += wt * v.G;
        sr += wt * v.R;
      }
    }
    sBGRA out;
    out.B = ClampByte(offset + sb / scale);
    out.G = ClampByte(offset + sg / scale);
    out.R = ClampByte(offset + sr / scale);
    out.A = 0;
    ::detail::PutCoverage(&px, out.all, Cardinal(m));
  });
}

}  // namespace

// ---------------------------------------------------------------------------
// Sharpening

bool FilterSharpen4(sFlt4Params* param, const void* /*obj*/, int32_t /*len*/) {
  return Convolve3x3(param, SKernel3{{0, -1, 0, -1, 8, -1, 0, -1, 0}});
}

bool FilterSharpenMore4(sFlt4Params* param, const void* /*obj*/, int32_t /*len*/) {
  return Convolve3x3(param, SKernel3{{-1, -1, -1, -1, 12, -1, -1, -1, -1}});
}

int32_t detail::SharpenCustomWeight(Single amount) {
  // The dialog's range; anything else (not a number included) is no amount.
  if (!(amount >= 0.0f && amount <= 1.0f)) return -1;
  const LD top = std::pow(240.0L, 1.5L);
  return int32_t(std::trunc(std::pow(LD(amount) * top + 0.5L, 2.0L / 3.0L)));
}

bool FilterSharpenCustom4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj2Size || obj == nullptr) return false;
  sFltObj2 rec;
  std::memcpy(&rec, obj, sizeof rec);
  const int32_t e = detail::SharpenCustomWeight(rec.data0._float);
  if (e < 0) return false;
  // The centre stays 999 whatever the amount: 999 - 4e is positive for every
  // amount of the range.
  return Convolve3x3(param, SKernel3{{0, -e, 0, -e, 999, -e, 0, -e, 0}});
}

bool FilterCustom4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObjComplexSize || obj == nullptr) return false;
  const auto& block = *static_cast<const sFltObjComplex*>(obj);
  if (block.count != 1 || block.eachLen != kFltCustomSize || block.allLen < kFltCustomSize ||
      block.data == nullptr)
    return false;
  SFltCustom k;
  static_assert(sizeof k == kFltCustomSize);
  std::memcpy(&k, block.data, sizeof k);
  return Convolve5x5Scaled(param, k.matrix, k.offset, k.scale);
}

// ---------------------------------------------------------------------------
// Emboss

bool detail::EmbossOffsets(int32_t angle, Single height, TPoint& o0, TPoint& o1) {
  if (!std::isfinite(height)) return false;
  TPoint* out[2] = {&o0, &o1};
  for (int32_t i = 0; i < 2; ++i) {
    // mod keeps the sign of the angle.
    const int64_t deg = (int64_t(angle) + 180 * i) % 360;
    const Single phi = Single(LD(deg) * 3.14159265358979323846264338327950288L / 180.0L);
    const Single cx = Single(std::cos(LD(phi)) * LD(height) / 2.0L);
    const Single cy = Single(std::sin(LD(phi)) * LD(height) / 2.0L);
    const LD fx = std::nearbyint(LD(cx) * 65536.0L) + 32768.0L;
    const LD fy = std::nearbyint(LD(cy) * 65536.0L) + 32768.0L;
    constexpr LD lo = LD(std::numeric_limits<int32_t>::min() / 2);
    constexpr LD hi = LD(std::numeric_limits<int32_t>::max() / 2);
    if (!(fx >= lo && fx <= hi && fy >= lo && fy <= hi)) return false;
    *out[i] = TPoint{int32_t(fx), int32_t(fy)};
  }
  return true;
}

namespace {
// The 16.16 point (x, y) + o, held within half a pixel outside the region:
// a sample is clamped into the region anyway, so a point further out gives
// the same colour, and the sum cannot leave 32 bits.
TPoint SamplePoint(const sRect& region, int32_t x, int32_t y, const TPoint& o) {
  const int64_t px = int64_t(x) * 65536 + o.x, py = int64_t(y) * 65536 + o.y;
  return TPoint{
      int32_t(std::clamp<int64_t>(px, int64_t(region.x0) - 32768, int64_t(region.x1) + 32768)),
      int32_t(std::clamp<int64_t>(py, int64_t(region.y0) - 32768, int64_t(region.y1) + 32768))};
}
}  // namespace

bool FilterEmboss4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj4Size || obj == nullptr) return false;
  sFltObj4 rec;
  std::memcpy(&rec, obj, sizeof rec);
  TPoint o0{}, o1{};
  if (!detail::EmbossOffsets(rec.data0.all, rec.data1._float, o0, o1)) return false;
  const LD k = LD(rec.data2.all) / 100.0L;
  const sFlt4Params& p = *param;
  const SSourceSize size = SourceSize(p);
  // The sample points of the layer's last pixels stay inside 32 bits.
  if (size.w > 32767 || size.h > 32767) return false;
  const sRect region{{{0, 0, size.w * 65536, size.h * 65536}}};
  // A channel's value depends only on the difference of the two samples:
  // worked out once for each of the 511 differences.
  uint8_t byDiff[511];
  for (int32_t d = -255; d <= 255; ++d)
    byDiff[d + 255] = ClampByte(int64_t(std::trunc(LD(d) * k + 127.5L)));
  // A scaler keeps state of its own: one per band.
  return filterdetail::ForEachWeightedPixelIn(p, SourceDstRect(p), [&] {
    return [&, scaler = CScaleImageTMTC(*p.flowTC)](sBGRA& px, int32_t x, int32_t y,
                                                    int32_t m) mutable {
      sBGRA s0, s1;
      // Only the colour of a sample is read, which neither blend changes.
      SamplePointBox(s0, scaler, nullptr, region, SamplePoint(region, x, y, o0));
      SamplePointBox(s1, scaler, nullptr, region, SamplePoint(region, x, y, o1));
      const auto v = [&byDiff](uint8_t a, uint8_t b) {
        return byDiff[int32_t(a) - int32_t(b) + 255];
      };
      sBGRA out;
      out.R = v(s0.R, s1.R);
      out.G = v(s0.G, s1.G);
      out.B = v(s0.B, s1.B);
      out.A = 0;
      ::detail::PutCoverage(&px, out.all, Cardinal(m));
    };
  });
}

// ---------------------------------------------------------------------------
// Edge detection

Cardinal detail::FindEdgesPixel(sBGRA c, const sBGRA (&n)[8]) {
  static constexpr int32_t kW[8] = {2, 3, 2, 3, 3, 2, 3, 2};
  int32_t sb = 0, sg = 0, sr = 0;
  for (int32_t i = 0; i < 8; ++i) {
    sb += kW[i] * std::abs(int32_t(c.B) - int32_t(n[i].B));
    sg += kW[i] * std::abs(int32_t(c.G) - int32_t(n[i].G));
    sr += kW[i] * std::abs(int32_t(c.R) - int32_t(n[i].R));
  }
  sBGRA out;
  out.B = ClampByte(255 - sb / 5);
  out.G = ClampByte(255 - sg / 5);
  out.R = ClampByte(255 - sr / 5);
  out.A = c.A;
  return out.all;
}

bool FilterFindEdges4(sFlt4Params* param, const void* /*obj*/, int32_t len) {
  if (!CheckFlt4Params(param) || len != 0) return false;
  const sFlt4Params& p = *param;
  const TMTC& src = *p.flowTC;
  const SSourceSize size = SourceSize(p);
  return ForEachSourcePixel(p, [&](sBGRA& px, int32_t x, int32_t y, int32_t m) {
    const sBGRA* up = src.pixelAt(0, std::max(y - 1, 0));
    const sBGRA* mid = src.pixelAt(0, y);
    const sBGRA* dn = src.pixelAt(0, std::min(y + 1, size.h - 1));
    const int32_t xl = std::max(x - 1, 0), xr = std::min(x + 1, size.w - 1);
    const sBGRA around[8] = {up[xl], up[x], up[xr], mid[xl], mid[xr], dn[xl], dn[x], dn[xr]};
    ::detail::PutCoverage(&px, detail::FindEdgesPixel(mid[x], around), Cardinal(m));
  });
}

// ---------------------------------------------------------------------------
// Solarize

bool FilterSolarize4(sFlt4Params* param, const void* /*obj*/, int32_t len) {
  if (!CheckFlt4Params(param) || len != 0) return false;
  TColorTable t;
  for (int32_t i = 0; i < 256; ++i) {
    const uint8_t v = uint8_t(std::min(i, 255 - i));
    t[size_t(i)] = sBGRA{v, v, v, uint8_t(i)};
  }
  return ApplyChannelTable(param, t, true);
}

// ---------------------------------------------------------------------------
// Luminance to transparency

Cardinal detail::LuminanceToAlphaPixel(sBGRA s, Cardinal colour, bool mix, int32_t h) {
  const Cardinal l = Cardinal(GetLuminance(s));
  sBGRA c;
  c.all = colour;
  sBGRA out;
  if (!mix) {
    out = c;
  } else if (l == 255) {
    out = s;
  } else {
    out.B = uint8_t(Lerp255(c.B, s.B, Cardinal(h)));
    out.G = uint8_t(Lerp255(c.G, s.G, Cardinal(h)));
    out.R = uint8_t(Lerp255(c.R, s.R, Cardinal(h)));
  }
  out.A = uint8_t(MulDiv255(255 - l, s.A));
  return out.all;
}

bool FilterLuminanceToAlpha4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj2Size || obj == nullptr) return false;
  const sFlt4Params& p = *param;
  // A locked layer keeps its transparency: nothing to do.
  if (p.layerPrt) return true;
  sFltObj2 rec;
  std::memcpy(&rec, obj, sizeof rec);
  const Cardinal colour = Cardinal(rec.data0.all);
  const bool mix = rec.data1.b0 != 0;
  const TMTC& src = *p.flowTC;
  return ForEachSourcePixel(p, [&](sBGRA& px, int32_t x, int32_t y, int32_t m) {
    const sBGRA s = src.pixelAt(0, y)[x];
    MixPixelAlphaCombine(&px, detail::LuminanceToAlphaPixel(s, colour, mix, m), Cardinal(m));
  });
}
