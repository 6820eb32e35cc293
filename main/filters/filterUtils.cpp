/*
 * Shared pixel helpers for the filters: bounds tests, rounding, writer choice, bilinear samples, 3
 * x 3 colour matrices, colour-table appliers and their per-pixel reference forms, mean colours,
 * integer convolutions, blends and whole-rectangle writers. The filter entry points check the
 * block with CheckFlt4Params, then visit its weighted pixels through ForEachWeightedPixel,
 * RunFilterRowBands or a plain loop. Each result is written with PutCoverage or
 * MixPixelAlphaCombine, chosen by keepAlpha or the block's layerPrt. Sources are read from flowTC
 * and results land in layerTC.
 */
#include "main/filters/filterUtils.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "main/filters/filterPixels.h"
#include "main/raster/color.h"
#include "main/raster/numeric.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

using filterdetail::ForEachWeightedPixel;
using filterdetail::LayerDstRect;

bool InsideBlockImage(const CBlockVMTC& image, int32_t x, int32_t y) {
  return InsideSize(image.Width(), image.Height(), x, y);
}
bool InsideTrueColorImage(const TMTC& image, int32_t x, int32_t y) {
  return InsideSize(image.Width(), image.Height(), x, y);
}

// Halves round away from zero: 2.5 gives 3, -2.5 gives -3 and -2.4 gives -2.
int32_t RoundHalfAway(long double x) {
  return int32_t(x >= 0 ? std::trunc(x + 0.5L) : std::trunc(x - 0.5L));
}

fptrPixelPut4core FilterWriter(bool keepAlpha) {
  return keepAlpha ? &PixelPutCoverage : &MixPixelAlphaCombine;
}

// ---- Bilinear samples.

namespace {
void AddWeighted(sBGRA c, uint32_t weight, uint32_t& b, uint32_t& g, uint32_t& r, uint32_t& a) {
  b += weight * c.B;
  g += weight * c.G;
  r += weight * c.R;
  a += weight * c.A;
}

template <class Image>
sBGRA SampleBilinear(const Image& image, int32_t x, int32_t y, bool wrap) {
  const int32_t w = image.Width(), h = image.Height();
  int32_t ix = x / 65536, iy = y / 65536;
  // Only the top 8 of the 16 fraction bits are used, so the weights run 0..255. For example, x =
  // 0x18000 gives ix 1 and fx 128.
  const uint32_t fx = (uint32_t(x) >> 8) & 0xFFu, fy = (uint32_t(y) >> 8) & 0xFFu;
  int32_t ix1 = ix + 1, iy1 = iy + 1;
  // With wrap, the indices are brought into the image and the right or bottom neighbour wraps to
  // 0: with w 10, ix 9 gives ix1 0. Without wrap, taps off the image are dropped below.
  if (wrap && w > 0 && h > 0) {
    ix %= w;
    if (ix < 0) ix += w;
    ix1 = ix + 1 >= w ? ix + 1 - w : ix + 1;
    iy %= h;
    if (iy < 0) iy += h;
    iy1 = iy + 1 >= h ? iy + 1 - h : iy + 1;
  }
  // The per-axis weights are (255 - f) and f, so the four taps sum to 255*255 when all lie inside.
  const struct {
    int32_t x, y;
    uint32_t wt;
  } taps[4] = {{ix, iy, (255 - fx) * (255 - fy)},
               {ix1, iy, fx * (255 - fy)},
               {ix, iy1, (255 - fx) * fy},
               {ix1, iy1, fx * fy}};
  uint32_t b = 0, g = 0, r = 0, a = 0, total = 0;
  for (const auto& t : taps) {
    // A skipped tap's weight is left out of total, so the result renormalises over the taps that
    // remain. With none inside, the result is all zero.
    if (!InsideSize(w, h, t.x, t.y)) continue;
    sBGRA c;
    c.all = image.PixelGet(t.x, t.y);
    AddWeighted(c, t.wt, b, g, r, a);
    total += t.wt;
  }
  sBGRA out{};
  if (total == 0) return out;
  out.B = uint8_t(b / total);
  out.G = uint8_t(g / total);
  out.R = uint8_t(r / total);
  out.A = uint8_t(a / total);
  return out;
}
}  // namespace

// Adds weight times each channel of (x, y) to the running sums. Returns false, leaving the sums
// unchanged, when (x, y) is outside.
bool AddWeightedPixelBlock(const CBlockVMTC& image, int32_t x, int32_t y, uint32_t weight,
                           uint32_t& b, uint32_t& g, uint32_t& r, uint32_t& a) {
  if (!InsideBlockImage(image, x, y)) return false;
  sBGRA c;
  c.all = image.PixelGet(x, y);
  AddWeighted(c, weight, b, g, r, a);
  return true;
}
bool AddWeightedPixelTrueColor(const TMTC& image, int32_t x, int32_t y, uint32_t weight,
                               uint32_t& b, uint32_t& g, uint32_t& r, uint32_t& a) {
  if (!InsideTrueColorImage(image, x, y)) return false;
  sBGRA c;
  c.all = image.PixelGet(x, y);
  AddWeighted(c, weight, b, g, r, a);
  return true;
}
sBGRA SampleBilinearBlock(const CBlockVMTC& image, int32_t x, int32_t y, bool wrap) {
  return SampleBilinear(image, x, y, wrap);
}
sBGRA SampleBilinearTrueColor(const TMTC& image, int32_t x, int32_t y, bool wrap) {
  return SampleBilinear(image, x, y, wrap);
}
void SetPixelBilinear(const CBlockVMTC& src, CBlockVMTC& dst, int32_t dx, int32_t dy, int32_t sx,
                      int32_t sy) {
  // Always samples with wrap, so the source tiles across its edges.
  dst.setPixel(dx, dy, SampleBilinearBlock(src, sx, sy, true).all);
}

// ---- 3 x 3 kernels.

void ClearColorMatrix(TColorMatrix& m) { m.fill(0.0); }

// Divides all nine entries by their sum. A zero sum, as in an edge kernel, copies the matrix
// unchanged instead of dividing by zero.
void NormalizeColorMatrix(TColorMatrix& out, const TColorMatrix& in) {
  double s = 0;
  for (double v : in) s += v;
  if (s == 0) s = 1;
  for (size_t i = 0; i < 9; ++i) out[i] = in[i] / s;
}

// Entry m[i*3+j] weights rows[i][j] on all four channels, alpha included. Each sum is clamped to
// 0..255, then truncated to a byte.
sBGRA ApplyColorMatrix(const TColorMatrix& m, const sBGRA rows[3][3]) {
  double s[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) {
      const double k = m[size_t(i * 3 + j)];
      const sBGRA c = rows[i][j];
      s[0] += k * c.B;
      s[1] += k * c.G;
      s[2] += k * c.R;
      s[3] += k * c.A;
    }
  uint8_t v[4];
  for (int32_t c = 0; c < 4; ++c) v[c] = uint8_t(std::clamp(s[c], 0.0, 255.0));
  sBGRA out;
  out.B = v[0];
  out.G = v[1];
  out.R = v[2];
  out.A = v[3];
  return out;
}

// ---- Table appliers.

namespace {
// The table's columns as words already in their byte places.
struct SChannelWords {
  // Each column already sits shifted into its byte of the packed word, so Map needs only four
  // lookups and ORs.
  uint32_t b[256], g[256], r[256], a[256];
  explicit SChannelWords(const TColorTable& t) {
    for (int32_t i = 0; i < 256; ++i) {
      b[i] = t[size_t(i)].B;
      g[i] = uint32_t(t[size_t(i)].G) << 8;
      r[i] = uint32_t(t[size_t(i)].R) << 16;
      a[i] = uint32_t(t[size_t(i)].A) << 24;
    }
  }
  [[nodiscard]] uint32_t Map(uint32_t c) const {
    // Each input byte indexes its own channel's column. For example, c = 0x80402010 maps to
    // b[0x10] | g[0x20] | r[0x40] | a[0x80].
    return b[c & 0xFFu] | g[(c >> 8) & 0xFFu] | r[(c >> 16) & 0xFFu] | a[c >> 24];
  }
};

template <class Op>
bool RunWithWriter(sFlt4Params* param, bool keepAlpha, const Op& colourOf) {
  if (!CheckFlt4Params(param)) return false;
  // Both writers take the mask weight m as coverage; the pixel position is not used.
  if (keepAlpha)
    return ForEachWeightedPixel(*param, [&](sBGRA& px, int32_t, int32_t, int32_t m) {
      ::detail::PutCoverage(&px, colourOf(px.all), Cardinal(m));
    });
  return ForEachWeightedPixel(*param, [&](sBGRA& px, int32_t, int32_t, int32_t m) {
    MixPixelAlphaCombine(&px, colourOf(px.all), Cardinal(m));
  });
}

[[nodiscard]] inline uint32_t LumaOf(uint32_t c) {
  // The table index is the weighted sum shifted down 16 bits. It stays within 0..255 only while
  // the three weights together are at most 65536.
  return (((c >> 16) & 0xFFu) * uint32_t(kLumaWeightR) + ((c >> 8) & 0xFFu) * uint32_t(kLumaWeightG) +
          (c & 0xFFu) * uint32_t(kLumaWeightB)) >>
         16;
}
}  // namespace

bool ApplyChannelTable(sFlt4Params* param, const TColorTable& table, bool keepAlpha) {
  const SChannelWords words(table);
  return RunWithWriter(param, keepAlpha, [&](uint32_t c) { return words.Map(c); });
}

bool ApplyLuminanceTable(sFlt4Params* param, const TColorTable& table, bool keepAlpha) {
  return RunWithWriter(param, keepAlpha, [&](uint32_t c) { return table[LumaOf(c)].all; });
}

bool ApplyLuminanceTableAlpha(sFlt4Params* param, const TColorTable& table, bool keepAlpha) {
  return RunWithWriter(param, keepAlpha, [&](uint32_t c) {
    // Colour comes from the luma entry, and alpha from the entry at the pixel's own alpha.
    return (table[LumaOf(c)].all & 0x00FFFFFFu) | (table[c >> 24].all & 0xFF000000u);
  });
}

namespace detail {
namespace {
// A single-threaded walk of the layer rectangle that reads the mask per pixel. Masks of 0 or below
// leave the pixel alone, and masks above 255 are capped at 255. Returns false at the first pixel
// that cannot be reached, after earlier pixels are already written.
template <class F>
bool ReferenceWalk(sFlt4Params* param, bool keepAlpha, const F& colourOf) {
  if (!CheckFlt4Params(param)) return false;
  const sFlt4Params& p = *param;
  const fptrPixelPut4core put = FilterWriter(keepAlpha);
  const sRect r = LayerDstRect(p);
  for (int32_t y = r.y0; y < r.y1; ++y)
    for (int32_t x = r.x0; x < r.x1; ++x) {
      const int32_t m = p.fnEffectMask(p.maskData, &p.layerPos, x, y);
      if (m <= 0) continue;
      sBGRA* d = p.layerTC->seekPixelNC(x, y);
      if (d == nullptr) return false;
      sBGRA old = *d;
      sBGRA c;
      c.all = colourOf(old);
      put(d, c.all, Cardinal(std::min(m, 255)));
    }
  return true;
}
}  // namespace

bool ApplyChannelTableReference(sFlt4Params* param, const TColorTable& t, bool keepAlpha) {
  return ReferenceWalk(param, keepAlpha, [&](sBGRA o) {
    sBGRA c;
    c.B = t[o.B].B;
    c.G = t[o.G].G;
    c.R = t[o.R].R;
    c.A = t[o.A].A;
    return c.all;
  });
}

bool ApplyLuminanceTableReference(sFlt4Params* param, const TColorTable& t, bool keepAlpha,
                                  bool alphaTable) {
  return ReferenceWalk(param, keepAlpha, [&](sBGRA o) {
    sBGRA c = t[size_t(GetLuminance(o))];
    // Without alphaTable, alpha is taken from the luminance entry as well.
    if (alphaTable) c.A = t[o.A].A;
    return c.all;
  });
}
}  // namespace detail

// ---- Mean colours.

void AverageRectColor(sBGRA& out, const TMTC& image, const sRect& rect) {
  // Works row by row. Each row with any alpha adds its own alpha-weighted mean once, and the sum
  // is divided by all rows, including transparent ones. Alpha is the plain mean over the area. For
  // example, one row with B 200 at alpha 255 and one transparent row give B 100 and A 127. An
  // empty or fully transparent rect leaves out zero.
  out.all = 0;
  Single tb = 0, tg = 0, tr = 0;
  uint64_t alphaTotal = 0;
  for (int32_t y = rect.y0; y < rect.y1; ++y) {
    uint64_t sb = 0, sg = 0, sr = 0, sa = 0;
    for (int32_t x = rect.x0; x < rect.x1; ++x) {
      const sBGRA c = *image.pixelAt(x, y);
      sb += uint64_t(c.A) * c.B;
      sg += uint64_t(c.A) * c.G;
      sr += uint64_t(c.A) * c.R;
      sa += c.A;
    }
    if (sa == 0) continue;
    tb += Single(sb / sa);
    tg += Single(sg / sa);
    tr += Single(sr / sa);
    alphaTotal += sa;
  }
  if (alphaTotal == 0) return;
  const int32_t rows = rect.y1 - rect.y0;
  const uint64_t area = uint64_t(rect.x1 - rect.x0) * uint64_t(rows);
  out.B = uint8_t(std::trunc(tb / Single(rows)));
  out.G = uint8_t(std::trunc(tg / Single(rows)));
  out.R = uint8_t(std::trunc(tr / Single(rows)));
  out.A = uint8_t(alphaTotal / area);
}

// Pools every pixel before dividing, so the colour is the alpha-weighted mean of the whole
// rectangle. The same two pixels give B 200 and A 127.
void AverageRectColor2(sBGRA& out, const TMTC& image, const sRect& rect) {
  out.all = 0;
  uint64_t sb = 0, sg = 0, sr = 0, sa = 0;
  for (int32_t y = rect.y0; y < rect.y1; ++y)
    for (int32_t x = rect.x0; x < rect.x1; ++x) {
      const sBGRA c = *image.pixelAt(x, y);
      sb += uint64_t(c.A) * c.B;
      sg += uint64_t(c.A) * c.G;
      sr += uint64_t(c.A) * c.R;
      sa += c.A;
    }
  if (sa == 0) return;
  const uint64_t area = uint64_t(rect.x1 - rect.x0) * uint64_t(rect.y1 - rect.y0);
  out.B = uint8_t(sb / sa);
  out.G = uint8_t(sg / sa);
  out.R = uint8_t(sr / sa);
  out.A = uint8_t(sa / area);
}

// ---- Convolutions.

namespace {
// The source rectangle a placed kernel box reads: the box clipped to the
// source image (flowTC and layer share their size; the smaller one counts).
struct SClipped {
  int32_t x0, y0, x1, y1;
  [[nodiscard]] bool Empty() const { return x1 <= x0 || y1 <= y0; }
  // Taps past the image repeat the nearest edge pixel of the clipped box; valid only when it is
  // not Empty.
  [[nodiscard]] int32_t X(int32_t x) const { return std::clamp(x, x0, x1 - 1); }
  [[nodiscard]] int32_t Y(int32_t y) const { return std::clamp(y, y0, y1 - 1); }
};

SClipped ClipBox(const sFlt4Params& p, int32_t bx, int32_t by, int32_t bw, int32_t bh) {
  const int32_t w = std::min(p.flowTC->Width(), p.layerTC->Width());
  const int32_t h = std::min(p.flowTC->Height(), p.layerTC->Height());
  // For example, a 3x3 box at (-1, -1) on a 10x10 image reads columns and rows 0..1.
  return SClipped{std::max(bx, 0), std::max(by, 0), std::min(bx + bw, w), std::min(by + bh, h)};
}

using detail::ClampByte;
}  // namespace

bool ConvolveKernelScaled(sFlt4Params* param, const int32_t* weights, const sBox& box,
                          int32_t offset, int32_t scale) {
  if (!CheckFlt4Params(param) || scale == 0 || weights == nullptr || box.w <= 0 || box.h <= 0)
    return false;
  const sFlt4Params& p = *param;
  const TMTC& src = *p.flowTC;
  // Each colour channel is offset plus the weighted sum divided by scale, truncated toward zero
  // and clamped to a byte; alpha is written as 0. For example, nine weights of 1 with scale 9 and
  // offset 0 give the 3x3 mean.
  return ForEachWeightedPixel(p, [&](sBGRA& px, int32_t x, int32_t y, int32_t m) {
    const SClipped c = ClipBox(p, x + box.x, y + box.y, box.w, box.h);
    if (c.Empty()) return;
    int64_t s[3] = {0, 0, 0};
    for (int32_t j = 0; j < box.h; ++j) {
      const int32_t sy = c.Y(y + box.y + j);
      for (int32_t i = 0; i < box.w; ++i) {
        const int64_t wt = weights[j * box.w + i];
        const sBGRA v = *src.pixelAt(c.X(x + box.x + i), sy);
        s[0] += wt * v.B;
        s[1] += wt * v.G;
        s[2] += wt * v.R;
      }
    }
    sBGRA out;
    out.B = uint8_t(ClampByte(offset + s[0] / scale));
    out.G = uint8_t(ClampByte(offset + s[1] / scale));
    out.R = uint8_t(ClampByte(offset + s[2] / scale));
    out.A = 0;
    ::detail::PutCoverage(&px, out.all, Cardinal(m));
  });
}

bool ConvolveKernel(sFlt4Params* param, const int32_t* weights, const sBox& box, int32_t offset) {
  if (!CheckFlt4Params(param) || weights == nullptr || box.w <= 0 || box.h <= 0) return false;
  const sFlt4Params& p = *param;
  // Trim the rows and columns of zeros.
  int32_t tx0 = box.w, ty0 = box.h, tx1 = -1, ty1 = -1;
  for (int32_t j = 0; j < box.h; ++j)
    for (int32_t i = 0; i < box.w; ++i)
      if (weights[j * box.w + i] != 0) {
        tx0 = std::min(tx0, i);
        ty0 = std::min(ty0, j);
        tx1 = std::max(tx1, i);
        ty1 = std::max(ty1, j);
      }
  if (tx1 < 0) return true;
  const int32_t kw = tx1 - tx0 + 1, kh = ty1 - ty0 + 1;
  // Trimmed kernels larger than 65536 entries are refused before allocation.
  if (int64_t(kw) * kh > 65536) return false;
  std::vector<int32_t> k;
  try {
    k.resize(size_t(kw) * size_t(kh));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t j = 0; j < kh; ++j)
    for (int32_t i = 0; i < kw; ++i)
      k[size_t(j * kw + i)] = weights[(j + ty0) * box.w + i + tx0];
  // The kernel origin shifts by the trimmed offset, so each kept weight still reads the same
  // source pixel.
  const int32_t kx = box.x + tx0, ky = box.y + ty0;
  const TMTC& src = *p.flowTC;
  const fptrPixelPut4core put = FilterWriter(p.layerPrt);
  return ForEachWeightedPixel(p, [&](sBGRA& px, int32_t x, int32_t y, int32_t m) {
    const SClipped c = ClipBox(p, x + kx, y + ky, kw, kh);
    if (c.Empty()) return;
    // Colour sums weight by weight times alpha and are divided by the weighted alpha, so
    // transparent taps add no colour. Alpha is the weighted mean sa / sw, and offset is added to
    // all four channels.
    int64_t sa = 0, sw = 0, sc[3] = {0, 0, 0};
    for (int32_t j = 0; j < kh; ++j) {
      const int32_t sy = c.Y(y + ky + j);
      for (int32_t i = 0; i < kw; ++i) {
        const int64_t wt = k[size_t(j * kw + i)];
        if (wt == 0) continue;
        const sBGRA v = *src.pixelAt(c.X(x + kx + i), sy);
        sa += wt * v.A;
        sw += wt;
        sc[0] += wt * v.A * v.B;
        sc[1] += wt * v.A * v.G;
        sc[2] += wt * v.A * v.R;
      }
    }
    sBGRA out;
    if (sa != 0 && sw != 0) {
      out.B = uint8_t(ClampByte(offset + sc[0] / sa));
      out.G = uint8_t(ClampByte(offset + sc[1] / sa));
      out.R = uint8_t(ClampByte(offset + sc[2] / sa));
      out.A = uint8_t(ClampByte(offset + sa / sw));
    } else {
      // With zero weighted alpha or zero weight sum, the pixel at (x, y), clamped into the box,
      // plus offset is written instead.
      const sBGRA v = *src.pixelAt(c.X(x), c.Y(y));
      out.B = uint8_t(ClampByte(int64_t(offset) + v.B));
      out.G = uint8_t(ClampByte(int64_t(offset) + v.G));
      out.R = uint8_t(ClampByte(int64_t(offset) + v.R));
      out.A = uint8_t(ClampByte(int64_t(offset) + v.A));
    }
    put(&px, out.all, Cardinal(m));
  });
}

// ---- Blends.

void BlendTowards(sBGRA& col, sBGRA other, Single f) {
  // f is col's own share: 1 keeps col and 0 gives other. For example, f 0.25 with own 200 and
  // other 0 gives 50. Alpha is left unchanged.
  const auto mix = [f](uint8_t own, uint8_t oth) {
    return uint8_t(std::clamp(RoundFloat(f * Single(own) + (1.0f - f) * Single(oth)), 0, 255));
  };
  col.B = mix(col.B, other.B);
  col.G = mix(col.G, other.G);
  col.R = mix(col.R, other.R);
}

void ScaleAlpha(sBGRA& col, Single f) {
  // For example, alpha 200 with f 0.5 gives 100; results clamp to 0..255.
  col.A = uint8_t(std::clamp(RoundFloat(Single(col.A) * f), 0, 255));
}

// ---- Whole-rectangle writers.

bool ClearTargetRect(sFlt4Params* param, const void*, int32_t len) {
  // Only len 0 is accepted, and the data pointer is never read.
  if (!CheckFlt4Params(param) || len != 0) return false;
  const sFlt4Params& p = *param;
  const sRect r = LayerDstRect(p);
  // Each row band mixes its pixels toward 0 by their block weight and stops with false at the
  // first pixel it cannot reach.
  return RunFilterRowBands(p, r, [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = r.x0; x < r.x1; ++x) {
        sBGRA* d = p.layerTC->seekPixelNC(x, y);
        if (d == nullptr) return false;
        MixPixelAlphaCombine(d, 0, Cardinal(FilterWeight(p, x, y)));
      }
    return true;
  });
}

bool CopySourceToLayer(sFlt4Params* param, const void*, int32_t len) {
  if (!CheckFlt4Params(param) || len != 0) return false;
  const sFlt4Params& p = *param;
  const TMTC& src = *p.flowTC;
  return ForEachWeightedPixel(p, [&](sBGRA& px, int32_t x, int32_t y, int32_t m) {
    // Layer pixels outside the source image are left unchanged.
    if (!InsideTrueColorImage(src, x, y)) return;
    MixPixelAlphaCombine(&px, src.pixelAt(x, y)->all, Cardinal(m));
  });
}
