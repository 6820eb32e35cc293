#include "main/filters/tilesFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "main/filters/filterPixels.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterUtils.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/vtc.h"

namespace {

using LD = long double;

struct STilesRecord {
  int32_t width;
  int32_t colours;  // 2 or 3
  sBGRA col[3];
};

STilesRecord ReadTiles(const void* obj) {
  sFltObj4 rec;
  std::memcpy(&rec, obj, sizeof rec);
  STilesRecord t{};
  t.width = rec.data0.w1;
  // Only 0 and 1 mean anything; a larger value would ask for colours the
  // record does not hold, so it counts as 1.
  t.colours = 2 + (rec.data0.b1 != 0 ? 1 : 0);
  t.col[0].all = Cardinal(rec.data1.all);
  t.col[1].all = Cardinal(rec.data2.all);
  t.col[2].all = Cardinal(rec.data3.all);
  return t;
}

int32_t CeilDiv(int32_t a, int32_t b) {
  return (a + b - 1) / b;
}

// a cut to b; empty when nothing is left.
sRect Intersect(sRect a, const sRect& b) {
  return SRectIntersect(a, b) ? a : sRect{};
}

}  // namespace

bool FilterTiles4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj4Size || obj == nullptr) return false;
  sFltObj4 rec;
  std::memcpy(&rec, obj, sizeof rec);
  switch (rec.data0.b0) {
    case 1:
      return FilterTilesSquare4(param, obj, len);
    case 0:
      return FilterTilesTriangle4(param, obj, len);
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Squares

bool FilterTilesSquare4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj4Size || obj == nullptr) return false;
  const STilesRecord t = ReadTiles(obj);
  const int32_t w = t.width;
  if (w <= 7) return false;
  const sFlt4Params& p = *param;
  const sRect& mr = p.maskRect;
  const int32_t cols = CeilDiv(mr.x1 - mr.x0, w), rows = CeilDiv(mr.y1 - mr.y0, w);
  // The tiles reach past the filter rectangle to whole tiles; dstRect cuts
  // them.
  const sRect tiles{
      {{mr.x0, mr.y0,
        int32_t(std::min<int64_t>(int64_t(mr.x0) + int64_t(cols) * w, p.layerTC->Width())),
        int32_t(std::min<int64_t>(int64_t(mr.y0) + int64_t(rows) * w, p.layerTC->Height()))}}};
  const sRect r = Intersect(filterdetail::LayerDstRect(p), tiles);
  const fptrPixelPut4core put = FilterWriter(p.layerPrt);
  const int32_t n = t.colours;
  auto op = [&](sBGRA& px, int32_t x, int32_t y, int32_t m) {
    const int32_t k = ((x - mr.x0) / w + (y - mr.y0) / w) % n;
    const sBGRA c = t.col[k];
    const Cardinal cover = Cardinal(m) * c.A / 255;
    if (cover == 0) return;
    put(&px, c.all | 0xFF000000u, cover);
  };
  return filterdetail::ForEachWeightedPixelIn(p, r, filterdetail::SharedOp(op));
}

// ---------------------------------------------------------------------------
// Triangles

namespace {
// The pixel's coverage: the selection weight m times the tile's own, in
// extended precision, rounded half up.
Cardinal TriangleCover(int32_t m, Single T) {
  return Cardinal(std::trunc(LD(m) * LD(T) / 255.0L + 0.5L));
}
}  // namespace

int32_t detail::TriangleRowHeight(int32_t w) {
  return int32_t(std::trunc(LD(w) * 0.8660254L + 0.5L));
}

detail::STrianglePixel detail::TrianglePixel(int32_t g, int32_t q, bool evenRow, int32_t w,
                                             int32_t th, sBGRA a, sBGRA b, sBGRA c) {
  STrianglePixel out{false, 0, 0.0f, 0};
  const Single half = Single(LD(w) * 0.5L);
  const int32_t t = evenRow ? q : th - q - 1;
  const Single v = Single(
      ((std::fabs(LD(half) - LD(g)) + 0.5L) / LD(w) + (LD(t) + 0.5L) * 0.5L / LD(th) - 0.5L) *
      LD(w));
  const Single side = std::clamp(v, 0.0f, 1.0f);
  const Single middle = Single(1.0L - LD(side));
  const Single wB = Single(LD(b.A) * LD(middle) / 255.0L);
  const bool centre = 2 * g == w + 1;
  // The side colour's share; on the centre column of an odd width the mean
  // of both sides.
  const sBGRA s = LD(g) >= LD(half) ? c : a;
  const LD o = centre ? (LD(a.A) + LD(c.A)) * 0.5L * LD(side) : LD(s.A) * LD(side);
  const Single T = Single(LD(b.A) * LD(middle) + o);
  const Single wS = Single(o / 255.0L);
  if (T == 0.0f || LD(wB) + LD(wS) == 0.0L) return out;
  const Single inv = Single(1.0L / (LD(wB) + LD(wS)));
  const auto channel = [&](uint8_t bc, uint8_t ac, uint8_t cc, uint8_t sc) {
    const LD sideValue = centre ? (LD(ac) + LD(cc)) * 0.5L : LD(sc);
    const LD value = std::trunc((LD(bc) * LD(wB) + sideValue * LD(wS)) * LD(inv) + 0.5L);
    return uint8_t(std::clamp<LD>(value, 0.0L, 255.0L));
  };
  sBGRA col;
  col.B = channel(b.B, a.B, c.B, s.B);
  col.G = channel(b.G, a.G, c.G, s.G);
  col.R = channel(b.R, a.R, c.R, s.R);
  col.A = 255;
  out.written = true;
  out.colour = col.all;
  out.cover = T;
  out.fullCover = TriangleCover(255, T);
  return out;
}

bool FilterTilesTriangle4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj4Size || obj == nullptr) return false;
  const STilesRecord t = ReadTiles(obj);
  const int32_t w = t.width, n = t.colours;
  if (w < 8) return false;
  const int32_t th = detail::TriangleRowHeight(w);
  const sFlt4Params& p = *param;
  const sRect& mr = p.maskRect;
  // The tiles are cut to the filter rectangle.
  const sRect r = Intersect(filterdetail::LayerDstRect(p), mr);
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return true;
  const fptrPixelPut4core put = FilterWriter(p.layerPrt);
  const bool all = p.fnEffectMask == &EffectMaskNone;
  return RunFilterRowBands(p, r, [&](int32_t y0, int32_t y1) {
    // A pixel depends on its tile's colours, its column in the tile and its
    // row: for each row of pixels the tile's columns are worked out once for
    // each colour phase (the tile's first colour), then looked up.
    const size_t rowLen = size_t(n) * size_t(w);
    std::vector<detail::STrianglePixel> cache;
    std::vector<uint8_t> ready;
    try {
      cache.resize(size_t(y1 - y0) * rowLen);
      ready.assign(size_t(y1 - y0), 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    // A run of pixels of one row steps through the tiles' columns.
    auto run = [&](sBGRA* d, int32_t x, int32_t y, int32_t count) {
      const int32_t j = (y - mr.y0) / th, q = (y - mr.y0) - j * th;
      detail::STrianglePixel* row = cache.data() + size_t(y - y0) * rowLen;
      if (ready[size_t(y - y0)] == 0) {
        for (int32_t k = 0; k < n; ++k)
          for (int32_t g = 0; g < w; ++g)
            row[k * w + g] = detail::TrianglePixel(g, q, j % 2 == 0, w, th, t.col[k],
                                                   t.col[(k + 1) % n], t.col[(k + 2) % n]);
        ready[size_t(y - y0)] = 1;
      }
      const int32_t i = (x - mr.x0) / w;
      int32_t g = (x - mr.x0) - i * w;
      // Row j starts with colour j mod n, and each tile begins with the
      // colour the one before ended with: two steps per tile.
      int32_t k = int32_t((int64_t(j) + 2 * int64_t(i)) % n);
      for (int32_t e = x + count; x < e; ++x, ++d) {
        const int32_t m = all ? 255 : FilterWeight(p, x, y);
        const detail::STrianglePixel& tp = row[k * w + g];
        if (++g == w) {
          g = 0;
          k = (k + 2) % n;
        }
        if (m == 0 || !tp.written) continue;
        const Cardinal cover = m == 255 ? tp.fullCover : TriangleCover(m, tp.cover);
        if (cover != 0) put(d, tp.colour, cover);
      }
    };
    return filterdetail::WalkTileRuns(*p.layerTC, r, y0, y1, run);
  });
}
