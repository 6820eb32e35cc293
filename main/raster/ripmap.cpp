#include "main/raster/ripmap.h"

#include <algorithm>

#include "main/raster/imkit.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/reduceRows.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"

namespace {

// ---------------------------------------------------------------------------
// Pixel rules of the ripmap builders, one policy per pixel format.

// 32-bit pixels, alpha-weighted with the alpha rounded down; a pixel whose
// alpha sum is 0 is left as it is.
struct SRipmap32 {
  using T = Cardinal;

  static bool fillsBackground(const sBGRA& bg) { return bg.A != 0; }
  static T background(const sBGRA& bg) { return bg.all; }

  // sum (c * a) div s for the colour byte at shift of each pixel.
  template <class... P>
  static Cardinal weighted(uint32_t s, int shift, P... p) {
    return (((((p >> shift) & 0xFFu) * (p >> 24)) + ...) / s) << shift;
  }
  static void avg2(T& d, T p, T q) {
    const uint32_t s = (p >> 24) + (q >> 24);
    if (s == 0) return;
    d = weighted(s, 0, p, q) | weighted(s, 8, p, q) | weighted(s, 16, p, q) | (s >> 1) << 24;
  }
  static void avg4(T& d, T p, T q, T r, T t) {
    const uint32_t s = (p >> 24) + (q >> 24) + (r >> 24) + (t >> 24);
    if (s == 0) return;
    d = weighted(s, 0, p, q, r, t) | weighted(s, 8, p, q, r, t) | weighted(s, 16, p, q, r, t) |
        (s >> 2) << 24;
  }
};

// 8-bit values, plain truncated averages, always written.
struct SRipmap8 {
  using T = uint8_t;

  static bool fillsBackground(const sBGRA& bg) { return bg.B != 0; }
  static T background(const sBGRA& bg) { return bg.B; }
  static void avg2(T& d, T p, T q) { d = T((uint32_t{p} + q) >> 1); }
  static void avg4(T& d, T p, T q, T r, T t) { d = T((uint32_t{p} + q + r + t) >> 2); }
};

// A rectangle of a tile's memory: first pixel and row step in pixels.
template <class T>
struct STileArea {
  T* p;
  int32_t stride;
  T* row(int32_t y) const { return p + ptrdiff_t(y) * stride; }
};

// Halves the nw x nh source pixels at the origin of a committed source tile
// into the destination area (HX: width halved, HY: height halved).
template <class K, bool HX, bool HY>
void halvePart(STileArea<typename K::T> d, STileArea<const typename K::T> s, int32_t nw,
               int32_t nh) {
  using T = typename K::T;
  const int32_t fullW = HX ? nw / 2 : nw;
  const int32_t fullH = HY ? nh / 2 : nh;
  const bool loneCol = HX && (nw & 1) != 0;
  const bool loneRow = HY && (nh & 1) != 0;
  for (int32_t y = 0; y < fullH; ++y) {
    T* out = d.row(y);
    if constexpr (HX && HY) {
      const T* s0 = s.row(2 * y);
      const T* s1 = s.row(2 * y + 1);
      for (int32_t x = 0; x < fullW; ++x)
        K::avg4(out[x], s0[2 * x], s0[2 * x + 1], s1[2 * x], s1[2 * x + 1]);
      if (loneCol) K::avg2(out[fullW], s0[nw - 1], s1[nw - 1]);
    } else if constexpr (HX) {
      const T* s0 = s.row(y);
      for (int32_t x = 0; x < fullW; ++x)
        K::avg2(out[x], s0[2 * x], s0[2 * x + 1]);
      if (loneCol) out[fullW] = s0[nw - 1];
    } else {
      const T* s0 = s.row(2 * y);
      const T* s1 = s.row(2 * y + 1);
      for (int32_t x = 0; x < fullW; ++x)
        K::avg2(out[x], s0[x], s1[x]);
    }
  }
  if (loneRow) {
    T* out = d.row(fullH);
    const T* s0 = s.row(nh - 1);
    if constexpr (HX) {
      for (int32_t x = 0; x < fullW; ++x)
        K::avg2(out[x], s0[2 * x], s0[2 * x + 1]);
      if (loneCol) out[fullW] = s0[nw - 1];
    } else {
      std::copy_n(s0, nw, out);
    }
  }
}

// The bands of a job over rows of tiles: a band is whole tile rows, at least
// kBandPixels destination pixels where a row is smaller, so that a band is
// worth handing to another thread. Work below two bands runs in one, inline.
// The bands follow the tile grid alone and every tile is computed by the same
// code in any band, so neither the band count nor the thread count changes a
// pixel.
constexpr int64_t kBandPixels = 16384;

struct STileRowBands {
  int32_t row0, row1;  // tile rows, right exclusive
  int32_t rowsPerBand;
  int32_t count;

  STileRowBands(int32_t r0, int32_t r1, int64_t rowPixels, int64_t workPixels)
      : row0(r0), row1(r1) {
    const int32_t rows = std::max(r1 - r0, 0);
    rowsPerBand = int32_t(
        std::clamp<int64_t>(kBandPixels / std::max<int64_t>(rowPixels, 1), 1, std::max(rows, 1)));
    count =
        workPixels < 2 * kBandPixels ? std::min(rows, 1) : (rows + rowsPerBand - 1) / rowsPerBand;
    if (count == 1) rowsPerBand = rows;
  }
  int32_t first(int32_t band) const { return row0 + band * rowsPerBand; }
  int32_t end(int32_t band) const { return std::min(first(band) + rowsPerBand, row1); }
};

// One ripmap level (see ripmap.h) for the halving HX, HY.
template <class K, bool HX, bool HY>
bool makeHalfSize(CBlockImage& dst, const CBlockImage& src, const sRect& rect,
                  platform::BandPool& pool) {
  using T = typename K::T;
  const int64_t u = src.BlockUnitSize();
  if (&dst == &src || !src.isEnable() || !dst.isEnable() || dst.BlockUnitSize() != u || u < 2)
    return false;
  const auto span = [](int64_t v0, int64_t v1, int64_t unit, int64_t limit, int64_t& a,
                       int64_t& b) {
    a = std::max<int64_t>(v0 & ~(unit - 1), 0);
    b = std::min<int64_t>((v1 + unit) / unit * unit, limit);
    return a < b;
  };
  const int64_t spanX = HX ? 2 * u : u;
  const int64_t spanY = HY ? 2 * u : u;
  int64_t x0, x1, y0, y1;
  if (!span(rect.x0, rect.x1, spanX, src.Width(), x0, x1) ||
      !span(rect.y0, rect.y1, spanY, src.Height(), y0, y1))
    return false;
  // Destination tile columns and rows.
  const int32_t c0 = int32_t(x0 / spanX), c1 = int32_t((x1 + spanX - 1) / spanX);
  const int32_t r0 = int32_t(y0 / spanY), r1 = int32_t((y1 + spanY - 1) / spanY);

  CCommitWarningScope oneWarning;
  // Every destination tile is committed first, in tile order on this thread:
  // commits change the image's memory count and this thread's warning scope,
  // and a commit that fails falls on the same tile whatever the thread count.
  int64_t committed = 0;
  for (int32_t row = r0; row < r1; ++row) {
    for (int32_t col = c0; col < c1; ++col) {
      const SBlockPack* dpack = dst.seekBlockBP(col, row, true);
      committed += dpack != nullptr && dpack->commit ? 1 : 0;
    }
  }

  // Then the pixels, band by band; a band only writes its own tiles' memory.
  const int32_t half = int32_t(u / 2);
  const auto halveRow = [&](int32_t row) {
    const int64_t ys = int64_t(row) * spanY;
    for (int32_t col = c0; col < c1; ++col) {
      const int64_t xs = int64_t(col) * spanX;
      SBlockPack* dpack = dst.seekBlockBP(col, row, false);
      if (dpack == nullptr || !dpack->commit) continue;
      T* const dbase = reinterpret_cast<T*>(dpack->vAddr);
      for (int32_t iy = 0; iy < (HY ? 2 : 1); ++iy) {
        const int64_t sy = ys + iy * u;
        if (sy >= y1) break;
        const int32_t nh = int32_t(std::min(u, y1 - sy));
        for (int32_t ix = 0; ix < (HX ? 2 : 1); ++ix) {
          const int64_t sx = xs + ix * u;
          if (sx >= x1) break;
          const int32_t nw = int32_t(std::min(u, x1 - sx));
          const SBlockPack* spack = src.seekBlockBP(int32_t(sx / u), int32_t(sy / u));
          if (spack == nullptr) continue;
          const STileArea<T> d{
              dbase + ptrdiff_t(HY ? iy * half : 0) * dpack->size.x + (HX ? ix * half : 0),
              dpack->size.x};
          if (spack->commit) {
            const STileArea<const T> s{reinterpret_cast<const T*>(spack->vAddr), spack->size.x};
            halvePart<K, HX, HY>(d, s, nw, nh);
          } else if (K::fillsBackground(spack->bgCol)) {
            const int32_t w = HX ? (nw + 1) / 2 : nw;
            const int32_t h = HY ? (nh + 1) / 2 : nh;
            for (int32_t y = 0; y < h; ++y)
              std::fill_n(d.row(y), w, K::background(spack->bgCol));
          }
        }
      }
    }
  };
  const STileRowBands bands(r0, r1, int64_t(c1 - c0) * u * u, committed * u * u);
  (void)pool.Run(bands.count, [&](int32_t band) {
    for (int32_t row = bands.first(band); row < bands.end(band); ++row)
      halveRow(row);
  });
  return oneWarning.failures() == 0;
}

// The shared shape of the two level refreshes.
template <class Halve>
bool halveLevelTiles(CBlockImage& dst, const CBlockImage& src, const sRect& tiles, Halve halve,
                     platform::BandPool& pool) {
  const sSize grid = src.RepeatSize();
  if (!src.isEnable() || !dst.isEnable() || dst.RepeatSize().x != grid.x ||
      dst.RepeatSize().y != grid.y || src.BlockUnitSize() != 2 * dst.BlockUnitSize())
    return false;
  sRect r = tiles;
  if (!SRectClipToSize(r, grid)) return true;
  CCommitWarningScope oneWarning;
  // Tile memory is had and given back first, in tile order on this thread
  // (see makeHalfSize); a committed source tile whose destination could not
  // be committed is left out of the halving.
  int64_t halved = 0;
  for (int32_t row = r.y0; row < r.y1; ++row) {
    for (int32_t col = r.x0; col < r.x1; ++col) {
      const SBlockPack& s = *src.seekBlockBP(col, row);
      SBlockPack& d = *dst.seekBlockBP(col, row, false);
      if (s.commit) {
        halved += dst.commitBlock(d) ? 1 : 0;
      } else {
        dst.decommitBlock(d);
        d.bgCol = s.bgCol;
      }
    }
  }
  const int64_t tilePixels = int64_t(dst.BlockUnitSize()) * dst.BlockUnitSize();
  const STileRowBands bands(r.y0, r.y1, int64_t(r.x1 - r.x0) * tilePixels, halved * tilePixels);
  (void)pool.Run(bands.count, [&](int32_t band) {
    for (int32_t row = bands.first(band); row < bands.end(band); ++row) {
      for (int32_t col = r.x0; col < r.x1; ++col) {
        const SBlockPack& s = *src.seekBlockBP(col, row);
        SBlockPack& d = *dst.seekBlockBP(col, row, false);
        if (s.commit && d.commit) halve(d, s);
      }
    }
  });
  return oneWarning.failures() == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tile halving

bool HalveTileVMTC(SBlockPack& dst, const SBlockPack& src) {
  if (dst.vAddr == nullptr || src.vAddr == nullptr || src.size.x != 2 * dst.size.x ||
      src.size.y != 2 * dst.size.y)
    return false;
  const int32_t dw = dst.size.x;
  const int32_t sw = src.size.x;
  auto* d = reinterpret_cast<psBGRA>(dst.vAddr);
  const auto* s = reinterpret_cast<const sBGRA*>(src.vAddr);
  for (int32_t y = 0; y < dst.size.y; ++y, d += dw, s += 2 * sw)
    detail::ReduceAlphaWeightedRow(d, size_t(dw), s, s + sw);
  return true;
}

bool HalveTileOrVCH(SBlockPack& dst, const SBlockPack& src) {
  if (dst.vAddr == nullptr || src.vAddr == nullptr || src.size.x != 2 * dst.size.x ||
      src.size.y != 2 * dst.size.y)
    return false;
  const int32_t dw = dst.size.x;
  const int32_t sw = src.size.x;
  uint8_t* d = dst.vAddr;
  const uint8_t* s = src.vAddr;
  for (int32_t y = 0; y < dst.size.y; ++y, d += dw, s += 2 * sw) {
    for (int32_t x = 0; x < dw; ++x)
      d[x] = uint8_t(s[2 * x] | s[2 * x + 1] | s[sw + 2 * x] | s[sw + 2 * x + 1]);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Level refresh

bool HalveLevelTilesVMTC(CBlockVMTC& dst, const CBlockVMTC& src, const sRect& tiles,
                         platform::BandPool& pool) {
  return halveLevelTiles(dst, src, tiles, HalveTileVMTC, pool);
}

bool HalveLevelTilesVCH(CBlockVCH& dst, const CBlockVCH& src, const sRect& tiles,
                        platform::BandPool& pool) {
  return halveLevelTiles(dst, src, tiles, HalveTileOrVCH, pool);
}

// ---------------------------------------------------------------------------
// Ripmap builders

bool MakeHalfSizeVMTC(CBlockVMTC& dst, const CBlockVMTC& src, const sRect& rect,
                      platform::BandPool& pool) {
  return makeHalfSize<SRipmap32, true, false>(dst, src, rect, pool);
}

bool MakeHalfSizeVMTC2(CBlockVMTC& dst, const CBlockVMTC& src, const sRect& rect,
                       platform::BandPool& pool) {
  return makeHalfSize<SRipmap32, false, true>(dst, src, rect, pool);
}

bool MakeHalfSizeBlock(CBlockVMTC& dst, const CBlockVMTC& src, const sRect& rect,
                       platform::BandPool& pool) {
  return makeHalfSize<SRipmap32, true, true>(dst, src, rect, pool);
}

bool MakeHalfSizeVCH(CBlockVCH& dst, const CBlockVCH& src, const sRect& rect,
                     platform::BandPool& pool) {
  return makeHalfSize<SRipmap8, true, false>(dst, src, rect, pool);
}

bool MakeHalfSizeVCH2(CBlockVCH& dst, const CBlockVCH& src, const sRect& rect,
                      platform::BandPool& pool) {
  return makeHalfSize<SRipmap8, false, true>(dst, src, rect, pool);
}

bool MakeHalfSizeVCH3(CBlockVCH& dst, const CBlockVCH& src, const sRect& rect,
                      platform::BandPool& pool) {
  return makeHalfSize<SRipmap8, true, true>(dst, src, rect, pool);
}
