// The walk the row filters share: every pixel of the block's dstRect (clipped
// to the layer image) with a weight above 0, in bands of rows over the block's
// pool, handed to op(pixel, x, y, weight) in place in the layer's tiles. Each
// pixel is computed on its own, so the order of the walk changes no pixel.
#pragma once

#include <algorithm>
#include <cstdint>

#include "main/filters/filterParams.h"
#include "main/filters/filterThreads.h"
#include "main/raster/rectClip.h"
#include "main/raster/vtc.h"

namespace filterdetail {

// dstRect clipped to the layer image; empty (x1 <= x0) when nothing is left.
[[nodiscard]] inline sRect LayerDstRect(const sFlt4Params& p) {
  sRect r = p.dstRect;
  return SRectClipToSize(r, sSize{p.layerTC->Width(), p.layerTC->Height()}) ? r : sRect{};
}

// The rows y0 .. y1 - 1 of r as runs inside one tile, tile by tile: the rows
// of one tile row of the image, then the next column of tiles, so a run's
// neighbours in time lie in the same tile's memory. run(pixels, x, y, n) gets
// the n pixels from (x, y) on. False when a tile could not be committed (the
// rest of the band is left as it was).
template <class Run>
bool WalkTileRuns(CBlockVMTC& layer, const sRect& r, int32_t y0, int32_t y1, Run& run) {
  const int32_t tw = layer.BlockSize().x, th = layer.BlockSize().y;
  for (int32_t ty = y0; ty < y1;) {
    const int32_t tyEnd = std::min(y1, (ty / th + 1) * th);
    for (int32_t x = r.x0; x < r.x1;) {
      const int32_t end = std::min(r.x1, (x / tw + 1) * tw);
      for (int32_t y = ty; y < tyEnd; ++y) {
        sBGRA* d = layer.seekPixelNC(x, y);
        if (d == nullptr) return false;
        run(d, x, y, end - x);
      }
      x = end;
    }
    ty = tyEnd;
  }
  return true;
}

template <bool kAllSelected, class Op>
bool WalkRows(const sFlt4Params& p, const sRect& r, int32_t y0, int32_t y1, Op& op) {
  auto run = [&](sBGRA* d, int32_t x, int32_t y, int32_t n) {
    for (int32_t i = x; i < x + n; ++i, ++d) {
      if constexpr (kAllSelected) {
        op(*d, i, y, 255);
      } else {
        const int32_t m = FilterWeight(p, i, y);
        if (m != 0) op(*d, i, y, m);
      }
    }
  };
  return WalkTileRuns(*p.layerTC, r, y0, y1, run);
}

// Every pixel of rect (inside the layer image) with a weight above 0, in
// bands: each band calls makeOp() once and walks its rows with the op it gets,
// so an op that keeps state (a sampler) is the band's own. True when rect is
// empty.
template <class FMake>
bool ForEachWeightedPixelIn(const sFlt4Params& p, const sRect& rect, FMake&& makeOp) {
  if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0) return true;
  const bool all = p.fnEffectMask == &EffectMaskNone;
  return RunFilterRowBands(p, rect, [&](int32_t y0, int32_t y1) {
    decltype(auto) op = makeOp();
    return all ? WalkRows<true>(p, rect, y0, y1, op) : WalkRows<false>(p, rect, y0, y1, op);
  });
}

// makeOp for an op without state of its own, which every band shares.
template <class Op>
[[nodiscard]] auto SharedOp(Op& op) {
  return [&op]() -> Op& { return op; };
}

template <class Op>
bool ForEachWeightedPixel(const sFlt4Params& p, Op op) {
  return ForEachWeightedPixelIn(p, LayerDstRect(p), SharedOp(op));
}

}  // namespace filterdetail
