// Layers cut through a selection mask and images stamped into a layer
// through one.
#include <algorithm>
#include <array>
#include <exception>

#include "main/layers/layerGeometry.h"
#include "main/layers/layerGeometryDetail.h"
#include "main/layers/mask2.h"
#include "main/layers/previewLimits.h"
#include "main/raster/blocks.h"
#include "main/raster/channel.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vch.h"

using namespace detail::layerGeometry;

namespace {

// The mask value under layer pixel (x, y) of a layer whose paper origin lies at
// viewPos; 0 where the mask has no image.
uint32_t MaskValueAt(const CMaskData& mask, const CBlockVCH& img, TPoint viewPos, int32_t x,
                     int32_t y) {
  const int64_t mx = int64_t{x} - viewPos.x + mask.viewPos.x;
  const int64_t my = int64_t{y} - viewPos.y + mask.viewPos.y;
  if (mx < 0 || my < 0 || mx >= img.Width() || my >= img.Height()) return 0;
  return img.getColor(int32_t(mx), int32_t(my)) & 0xFFu;
}

// Walks box (clipped to the image) tile by tile and stores f (x, y, pixel)
// wherever it differs from the pixel. A tile is committed only when one of
// its pixels changes. False when nothing is left after clipping or a tile
// could not be committed.
template <class F>
bool MapPixels(CBlockVMTC& img, sBox box, F f) {
  CCommitWarningScope oneWarning;
  const bool any = img.filterArea(box, [&](CBlockImage&, const sBox& piece) {
    SBlockPack* pack = img.seekBlock(piece.x, piece.y, false);
    if (pack == nullptr) return;
    const int32_t mask = img.BlockMask();
    const size_t stride = size_t(img.BlockUnitSize());
    if (!pack->commit) {
      const Cardinal bg = pack->bgCol.all;
      bool changes = false;
      for (int32_t y = piece.y; y < piece.y + piece.h && !changes; ++y)
        for (int32_t x = piece.x; x < piece.x + piece.w && !changes; ++x)
          changes = f(x, y, bg) != bg;
      if (!changes || !img.commitBlock(*pack)) return;
    }
    for (int32_t y = piece.y; y < piece.y + piece.h; ++y) {
      Cardinal* row = reinterpret_cast<Cardinal*>(pack->vAddr) + size_t(y & mask) * stride;
      for (int32_t x = piece.x; x < piece.x + piece.w; ++x)
        row[x & mask] = f(x, y, row[x & mask]);
    }
  });
  return any && oneWarning.failures() == 0;
}

inline Cardinal WithAlpha(Cardinal c, uint32_t a) {
  return (c & 0x00FFFFFFu) | (a << 24);
}

uint32_t ClearedAlpha(uint32_t a, uint32_t m, int32_t mode) {
  if (m == 0) return a;
  if (m == 255) return 0;
  if (mode == 1) return a * (255 - m) / 255;
  if (a == 255) return 255 - m;
  return (255 - m) * a * 255 / (65025 - a * m);
}

// The paper rectangle r as a box of layer's image, clipped to it.
bool LayerBoxOf(const CLayerData& layer, const sRect& r, sBox& box) {
  const int64_t x0 = std::max<int64_t>(int64_t{r.x0} + layer.viewPos.x, 0);
  const int64_t y0 = std::max<int64_t>(int64_t{r.y0} + layer.viewPos.y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t{r.x1} + layer.viewPos.x, layer.Image()->Width());
  const int64_t y1 = std::min<int64_t>(int64_t{r.y1} + layer.viewPos.y, layer.Image()->Height());
  if (x1 <= x0 || y1 <= y0) return false;
  box = sBox{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
  return true;
}

}  // namespace

bool clearAlphaInMask(CLayerData& layer, const CMaskData& mask, int32_t mode) {
  if (mode != 0 && mode != 1) return false;
  if (layer.Image() == nullptr || !mask.hasMask()) return false;
  sRect r;
  mask.getMaskRect(r);
  sBox box;
  if (!LayerBoxOf(layer, r, box)) return false;
  const CBlockVCH& img = *mask.Image();
  const TPoint vp = layer.viewPos;
  (void)MapPixels(*layer.Image(), box, [&](int32_t x, int32_t y, Cardinal c) {
    const uint32_t m = MaskValueAt(mask, img, vp, x, y);
    return WithAlpha(c, ClearedAlpha(c >> 24, m, mode));
  });
  layer.updateMipmapCaches(box);
  layer.updatePreview();
  return true;
}

std::unique_ptr<CLayerData> makeMaskedLayerCopy(const CLayerData& src, const CMaskData& mask) {
  if (src.Image() == nullptr) return nullptr;
  try {
    auto layer = std::make_unique<CLayerData>(src.getIndex(), false);
    if (!layer->createLayer(src)) return nullptr;
    CBlockVMTC& img = *layer->Image();
    // The values of uncommitted mask tiles count too (a whole selection keeps
    // its tiles uncommitted at 255), so the part to weigh pixel by pixel is
    // the rectangle of the non-zero values, not of the committed tiles.
    sRect enb;
    sBox inner;
    if (!mask.getMaskEnbRect(enb) || !LayerBoxOf(*layer, enb, inner)) {
      (void)img.setAlphaAll(0);
    } else {
      const sRect outer{0, 0, img.Width(), img.Height()};
      const sRect innerRect = SBoxToSRect(inner);
      std::array<sRect, 4> bands{};
      const int32_t n = SRectSubtract(innerRect, outer, bands);
      for (int32_t i = 0; i < n; ++i) {
        sBox b = SRectToSBox(bands[size_t(i)]);
        (void)img.setAlpha(b, 0);
      }
      const CBlockVCH& mimg = *mask.Image();
      const TPoint vp = layer->viewPos;
      CCommitWarningScope oneWarning;
      (void)MapPixels(img, inner, [&](int32_t x, int32_t y, Cardinal c) {
        const uint32_t m = MaskValueAt(mask, mimg, vp, x, y);
        return WithAlpha(c, MulTable[size_t((c >> 24) * 256 + m)]);
      });
      if (oneWarning.failures() != 0) return nullptr;
    }
    (void)img.shrinkMemory(false);
    layer->updateMipmapCaches();
    layer->updatePreview();
    return layer;
  } catch (const std::exception&) {
    return nullptr;
  }
}

namespace {

template <bool SetAlpha>
bool StampThroughMask(CLayerData& layer, const TMTC& image, TPoint dpos, sBox box,
                      const CMaskData& mask) {
  CBlockVMTC* img = layer.Image();
  if (img == nullptr || !image.isEnable() || !mask.hasMask()) return false;
  if (!ClipBlitBox(*img->PSZ(), *image.PSZ(), dpos, box)) return false;
  const int32_t dx = box.x - dpos.x;
  const int32_t dy = box.y - dpos.y;
  const CBlockVCH& mimg = *mask.Image();
  const TPoint vp = layer.viewPos;
  return MapPixels(*img, sBox{dpos.x, dpos.y, box.w, box.h}, [&](int32_t x, int32_t y, Cardinal c) {
    const uint32_t m = MaskValueAt(mask, mimg, vp, x, y);
    if (m == 0) return c;
    const Cardinal col = image.getColor(x + dx, y + dy);
    sBGRA p{.all = c};
    PixelPutCoverage(&p, col, m);
    if (SetAlpha) p.all = WithAlpha(p.all, MulDiv255(m, col >> 24));
    return p.all;
  });
}

}  // namespace

bool stampImageThroughMask(CLayerData& layer, const TMTC& image, TPoint dpos, sBox box,
                           const CMaskData& mask) {
  return StampThroughMask<false>(layer, image, dpos, box, mask);
}

bool stampImageThroughMask2(CLayerData& layer, const TMTC& image, TPoint dpos, sBox box,
                            const CMaskData& mask) {
  return StampThroughMask<true>(layer, image, dpos, box, mask);
}
