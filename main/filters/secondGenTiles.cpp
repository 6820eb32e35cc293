#include "main/filters/secondGenTiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "main/filters/filterCore.h"
#include "main/filters/legacyWeight.h"
#include "main/filters/filterUtils.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/pixelMix.h"
#include "main/raster/vtc.h"

namespace {

bool SameSize(const CBlockVMTC& a, const CBlockVMTC& b) {
  return a.Width() == b.Width() && a.Height() == b.Height();
}

int64_t CeilDiv(int64_t a, int64_t b) {
  return a > 0 ? (a + b - 1) / b : a / b;
}

// Stamps one tile whose top-left corner lies at (AX, AY) of the layer: the
// coverage of tile pixel (i, j) is min(AMaskAt(i, j), colour alpha), given
// to every pixel inside the layer on a selected position.
template <class FMask>
bool StampTile(CBlockVMTC& AImage, const CLegacyWeight& AWeight, int64_t AX, int64_t AY, int32_t AW,
               int32_t AH, sBGRA AColor, bool ALocked, FMask&& AMaskAt) {
  const int64_t x0 = std::max<int64_t>(AX, 0), y0 = std::max<int64_t>(AY, 0);
  const int64_t x1 = std::min<int64_t>(AX + AW, AImage.Width());
  const int64_t y1 = std::min<int64_t>(AY + AH, AImage.Height());
  for (int64_t y = y0; y < y1; ++y)
    for (int64_t x = x0; x < x1; ++x) {
      if (AWeight.At(int32_t(x), int32_t(y)) == 0) continue;
      const Cardinal cov =
          std::min<Cardinal>(AMaskAt(int32_t(x - AX), int32_t(y - AY)), AColor.A);
      sBGRA* d = AImage.seekPixelNC(int32_t(x), int32_t(y));
      if (d == nullptr) return false;
      if (ALocked)
        MixPixelSourceAlpha(d, AColor.all, cov);
      else
        MixPixelAlphaOver(d, AColor.all, cov);
    }
  return true;
}

bool TileSquares(CBlockVMTC& AImage, const CLegacyWeight& AWeight, const sRect& ARect,
                 const SFltTilesOld& ARecord, bool ALocked) {
  const int32_t w = ARecord.width;
  const int64_t across = CeilDiv(ARect.x1, w), down = CeilDiv(ARect.y1, w);
  for (int64_t j = 0; j < down; ++j)
    for (int64_t i = 0; i < across; ++i) {
      const sBGRA c = ARecord.color[(i + j) % ARecord.count];
      if (!StampTile(AImage, AWeight, ARect.x0 + i * w, ARect.y0 + j * w, w, w, c, ALocked,
                     [](int32_t, int32_t) { return Cardinal(255); }))
        return false;
    }
  return true;
}

// A vertex of a triangle mask: floor(v + 0.01) + 1.
int32_t MaskVertex(Single v) {
  return int32_t(std::floor(double(v) + 0.01)) + 1;
}

bool TileTriangles(CBlockVMTC& AImage, const CLegacyWeight& AWeight, const sRect& ARect,
                   const SFltTilesOld& ARecord, bool ALocked) {
  const int32_t w = ARecord.width;
  const Single half = Single(w) / 2.0f;
  const Single th = Single(std::sqrt(3.0) * double(w) / 2.0);
  const int32_t ih = int32_t(half), it = int32_t(th);
  const int32_t mw = 2 * ih + 2;
  // No row starts above the layer's row -1, so no mask row past the layer's
  // height + 1 is ever read. The masks keep a few rows more than that:
  // the column pass of the polygon fill pulls a span's end in by up to one
  // pixel where the channel cuts it, and the kept rows must not see that
  // cut. Past the margin a tile taller than the layer costs no more memory.
  constexpr int32_t kCutMargin = 8;
  const int32_t mh = int32_t(std::min<int64_t>(int64_t(it) + 2, int64_t(AImage.Height()) + 1 +
                                                                    kCutMargin));
  // The first mask points up, the second down.
  TChannel masks[2];
  const TPoint up[3] = {{MaskVertex(half), MaskVertex(0)},
                        {MaskVertex(0), MaskVertex(th)},
                        {MaskVertex(Single(w)), MaskVertex(th)}};
  const TPoint down[3] = {{MaskVertex(0), MaskVertex(0)},
                          {MaskVertex(half), MaskVertex(th)},
                          {MaskVertex(Single(w)), MaskVertex(0)}};
  for (int k = 0; k < 2; ++k) {
    if (!masks[k].Resize(mw, mh) || !masks[k].isEnable()) return false;
    masks[k].PixelFill(0);
    masks[k].DrawPolygon(k == 0 ? up : down, 3);
  }
  const int64_t across = CeilDiv(ARect.x1, ih) + 1, rows = CeilDiv(ARect.y1, it);
  for (int64_t j = 0; j < rows; ++j) {
    const int64_t y = ARect.y0 + j * it - 1;
    const int64_t start = ARect.x0 - ih - 1 - (j % 2 == 1 ? ih + 1 : 0);
    for (int64_t i = 0; i < across; ++i) {
      const TChannel& m = masks[i % 2];
      const sBGRA c = ARecord.color[i % ARecord.count];
      if (!StampTile(AImage, AWeight, start + i * ih, y, mw, mh, c, ALocked,
                     [&m](int32_t x, int32_t yy) { return Cardinal(m.getColor(x, yy)); }))
        return false;
    }
  }
  return true;
}

}  // namespace

SFltTilesOld TilesOldRecord(LDATA d0, LDATA d1, LDATA d2, LDATA d3) {
  SFltTilesOld r;
  r.count = d0.b0;
  r.shape = d0.b1;
  r.width = d0.s1;
  r.color[0].all = Cardinal(d1.all);
  r.color[1].all = Cardinal(d2.all);
  r.color[2].all = Cardinal(d3.all);
  return r;
}

bool TilesOld(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
              const SFltTilesOld& ARecord) {
  CBlockVMTC* image = ALayer.Image();
  sRect rect{};
  if (image == nullptr || !SameSize(*image, ASource) || !GetFilterRect(ALayer, AMask, rect))
    return false;
  // Narrower tiles would step by trunc(width / 2) = 0: they count as none.
  if (ARecord.width < 2) return image->copyArea(ASource);
  if (ARecord.count < 1 || ARecord.count > 3 || ARecord.shape < 0 || ARecord.shape > 1)
    return false;
  const CLegacyWeight weight(ALayer, AMask);
  const bool locked = ALayer.MaskProtected();
  try {
    return ARecord.shape == 0 ? TileSquares(*image, weight, rect, ARecord, locked)
                              : TileTriangles(*image, weight, rect, ARecord, locked);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool SharpenCustomOld(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                      Single AAmount) {
  CBlockVMTC* image = ALayer.Image();
  sRect rect{};
  if (image == nullptr || !SameSize(*image, ASource) || !GetFilterRect(ALayer, AMask, rect))
    return false;
  if (!std::isfinite(AAmount)) return false;
  if (AAmount <= 0) return true;
  const double t = 1.0 - double(AAmount);
  // Finite for every finite Single amount.
  const double k = t * t * t * 15.9 + 4.1;
  const TColorMatrix kernel = {0, -1, 0, -1, k, -1, 0, -1, 0};
  TColorMatrix m;
  NormalizeColorMatrix(m, kernel);
  const CLegacyWeight weight(ALayer, AMask);
  for (int32_t y = rect.y0; y < rect.y1; ++y)
    for (int32_t x = rect.x0; x < rect.x1; ++x) {
      const int32_t cov = weight.At(x, y);
      if (cov == 0) continue;
      sBGRA rows[3][3];
      for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
          rows[i][j].all = ASource.PixelGet(x + j - 1, y + i - 1);
      sBGRA* d = image->seekPixelNC(x, y);
      if (d == nullptr) return false;
      PixelPutCoverage(d, ApplyColorMatrix(m, rows).all, Cardinal(cov));
    }
  return true;
}
