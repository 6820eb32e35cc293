/*
 * Keeps a plain work copy of one layer together with reduced levels and a coverage channel, all in
 * images held by pointer so that SetFlow and changeSize can build replacements with
 * MakeLevelImages and swap them in only when every allocation succeeded. Binding copies level 0 at
 * once through CopyLayerLevel and records in m_reduced what the reduced levels should hold.
 * Reduced levels are made on the first GetMipmapImage call that needs them, by copying the source
 * layer's levels or filling them with kTransparentPixel. Rebuild areas that updateMipmap receives
 * before then collect in m_pendingRebuild. MakeReduced applies them from level 0. That shared
 * state changes only under m_reducedLock.
 */
#include "main/paper/flowImage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/imkit.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vtc.h"

namespace {

using TLevelImages = std::array<std::unique_ptr<TMTC>, TFlowImage::kLevelCount>;
using TLevelSources = std::array<const CBlockVMTC*, TFlowImage::kLevelCount>;

// Grid sizes are computed in 64 bits and compared against this, the largest side an int32_t can
// hold.
constexpr int64_t kMaxSide = std::numeric_limits<int32_t>::max();

// A fresh set of levels for level 0 of ASize and a coverage channel of that
// size; false when any of them cannot be had. The pixels are undefined.
bool MakeLevelImages(const sSize& ASize, TLevelImages& AImages, std::unique_ptr<TChannel>& AAlpha) {
  // On a failure the out parameters may already hold some new images, but callers pass fresh
  // locals and drop them, so the flow image's current levels stay untouched.
  try {
    for (int32_t k = 0; k < TFlowImage::kLevelCount; ++k) {
      auto image = std::make_unique<TMTC>();
      if (!image->Resize(FlowLevelSize(ASize, k))) return false;
      AImages[size_t(k)] = std::move(image);
    }
    auto alpha = std::make_unique<TChannel>();
    if (!alpha->Resize(ASize)) return false;
    AAlpha = std::move(alpha);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Every tile of ASource into ADest at the tile's place, whole tiles with the
// memory beyond the image edge (uncommitted tiles as their background), cut
// at ADest's edge. Returns the part of ADest the tile grid covers.
sSize CopyWholeTiles(TMTC& ADest, const CBlockVMTC& ASource) {
  const int32_t destW = ADest.Width();
  const int32_t destH = ADest.Height();
  const SBlockPack* pack = ASource.getBlockBase();
  for (int32_t i = 0, n = ASource.getBlockCount(); i < n; ++i, ++pack) {
    // A tile's pixel origin is its block position times its tile size, e.g. bpos (3, 1) with
    // 64-pixel tiles starts at (192, 64).
    const int64_t x = int64_t{pack->bpos.x} * pack->size.x;
    const int64_t y = int64_t{pack->bpos.y} * pack->size.y;
    // Clips the tile at the destination edge: destW 200 and x 192 give w 8; a tile wholly beyond
    // the edge gives 0 and is skipped.
    const int32_t w = int32_t(std::clamp<int64_t>(destW - x, 0, pack->size.x));
    const int32_t h = int32_t(std::clamp<int64_t>(destH - y, 0, pack->size.y));
    if (w == 0 || h == 0) continue;
    if (pack->commit) {
      // Source rows lie a full tile width apart, so row r starts r * size.x * 4 bytes in, and only
      // the w pixels inside the destination are copied.
      const size_t rowBytes = size_t(pack->size.x) * 4;
      for (int32_t r = 0; r < h; ++r) {
        std::memcpy(ADest.pixelAt(int32_t(x), int32_t(y) + r), pack->vAddr + size_t(r) * rowBytes,
                    size_t(w) * 4);
      }
    } else {
      ADest.fillBoxNC(sBox{{{int32_t(x), int32_t(y), w, h}}}, pack->bgCol.all);
    }
  }
  // The covered size is the whole grid clipped to the destination, e.g. 64-pixel tiles, 3 x 2
  // repeat and a 300 x 100 destination give (192, 100).
  const int64_t unit = ASource.BlockUnitSize();
  return sSize{int32_t(std::min<int64_t>(unit * ASource.RepeatSize().x, destW)),
               int32_t(std::min<int64_t>(unit * ASource.RepeatSize().y, destH))};
}

// A level of a layer into a flow level; what lies beyond the layer's tile
// grid becomes the transparent pixel, so no level keeps undefined memory or
// the pixels of a layer bound before.
void CopyLayerLevel(TMTC& ADest, const CBlockVMTC& ASource) {
  // The right strip spans the full height and the bottom strip only the covered width, so the
  // corner is filled once; covered (192, 100) in 300 x 150 fills x 192..300 over all rows, then y
  // 100..150 over x 0..192.
  const sSize covered = CopyWholeTiles(ADest, ASource);
  (void)ADest.fillBoxC(sBox{{{covered.x, 0, ADest.Width() - covered.x, ADest.Height()}}},
                       TFlowImage::kTransparentPixel);
  (void)ADest.fillBoxC(sBox{{{0, covered.y, covered.x, ADest.Height() - covered.y}}},
                       TFlowImage::kTransparentPixel);
}

// Expects v >= 0 and unit > 0: 130 with unit 64 gives 192, 128 stays 128.
int64_t RoundUpToMultiple(int64_t v, int64_t unit) {
  return (v + unit - 1) / unit * unit;
}

}  // namespace

// A level past kDeepestReducedLevel takes the deepest level's size, and a negative level is not
// halved at all.
sSize FlowLevelSize(const sSize& ASize, int32_t ALevel) {
  sSize size = ASize;
  for (int32_t k = 0; k < std::min(ALevel, kDeepestReducedLevel); ++k) {
    size.x = HalveLevelSide(size.x);
    size.y = HalveLevelSide(size.y);
  }
  return size;
}

// Every level and the coverage start as empty images, so none of the pointers is ever null.
TFlowImage::TFlowImage(TPaper& APaper) : m_paper(&APaper), m_alpha(std::make_unique<TChannel>()) {
  for (auto& level : m_mipmapCache)
    level = std::make_unique<TMTC>();
}

TFlowImage::~TFlowImage() = default;

// Falls back to CLayerData::kLevel0Tile when there is no active layer or its image is disabled.
int32_t TFlowImage::ActiveTileSize() const {
  const CLayerData* layer = m_paper->getActiveLayerData();
  const CBlockVMTC* image = layer != nullptr ? layer->Image() : nullptr;
  return image != nullptr && image->isEnable() ? image->BlockUnitSize() : CLayerData::kLevel0Tile;
}

// ---------------------------------------------------------------------------
// Binding

bool TFlowImage::SetFlow(int32_t ALayerIndex, CBlockVMTC& AImage, bool AForce) {
  // Levels 1 and up are only checked here, before anything changes; they are copied later by
  // MakeReduced.
  const CLayerData* layer = m_paper->getLayerData(ALayerIndex);
  if (layer == nullptr || !AImage.isEnable()) return false;
  TLevelSources sources{&AImage};
  for (int32_t k = 1; k < kLevelCount; ++k) {
    sources[size_t(k)] = layer->GetImage(k);
    if (sources[size_t(k)] == nullptr || !sources[size_t(k)]->isEnable()) return false;
  }
  const int64_t gridW = int64_t{AImage.BlockUnitSize()} * AImage.RepeatSize().x;
  const int64_t gridH = int64_t{AImage.BlockUnitSize()} * AImage.RepeatSize().y;
  if (gridW > kMaxSide || gridH > kMaxSide) return false;

  const TMTC& current = Image();
  // The new size is the per-side maximum of the current size and the grid, so it never shrinks:
  // 512 x 256 now with a 384 x 384 grid gives 512 x 384.
  if (current.Width() < gridW || current.Height() < gridH) {
    const sSize size{std::max(current.Width(), int32_t(gridW)),
                     std::max(current.Height(), int32_t(gridH))};
    TLevelImages grown;
    std::unique_ptr<TChannel> alpha;
    if (!MakeLevelImages(size, grown, alpha)) return false;
    CopyLayerLevel(*grown[0], AImage);
    alpha->PixelFill(0);
    // The swap happens under the same lock that MakeReduced and the updateMipmap overloads hold.
    const std::lock_guard hold(m_reducedLock);
    m_mipmapCache.swap(grown);
    m_alpha.swap(alpha);
    LeaveReduced(EReduced::kFromLayer, layer);
  } else if (AForce || ALayerIndex != m_layerIdx || m_imageType != fitActiveLayer) {
    (void)AImage.shrinkMemory(false);
    const std::lock_guard hold(m_reducedLock);
    CopyLayerLevel(*m_mipmapCache[0], AImage);
    m_alpha->PixelFill(0);
    LeaveReduced(EReduced::kFromLayer, layer);
  } else {
    // The same layer is still bound: only the view fields are refreshed, and LayerIndex and the
    // type keep their values.
    viewPos = layer->viewPos;
    viewSize = m_paper->PaperSize();
    return false;
  }
  m_layerIdx = ALayerIndex;
  m_imageType = fitActiveLayer;
  viewPos = layer->viewPos;
  viewSize = m_paper->PaperSize();
  return true;
}

bool TFlowImage::changeSize(bool AShrink) {
  sSize largest{};
  if (!m_paper->getMaxSize(largest)) return false;
  const int64_t unit = ActiveTileSize();
  // Negative sizes count as 0. A largest size of 1000 x 700 with 256-pixel tiles gives 1024 x 768;
  // without AShrink and with a current size of 2048 x 512 the result is 2048 x 768.
  int64_t w = RoundUpToMultiple(std::max(largest.x, 0), unit);
  int64_t h = RoundUpToMultiple(std::max(largest.y, 0), unit);
  if (!AShrink) {
    w = std::max<int64_t>(w, Image().Width());
    h = std::max<int64_t>(h, Image().Height());
  }
  if (w > kMaxSide || h > kMaxSide) return false;
  if (w == Image().Width() && h == Image().Height()) return false;

  TLevelImages resized;
  std::unique_ptr<TChannel> alpha;
  if (!MakeLevelImages(sSize{int32_t(w), int32_t(h)}, resized, alpha)) return false;
  // Only level 0 is filled here; kClear makes MakeReduced fill the reduced levels on their first
  // read.
  resized[0]->PixelFill(kTransparentPixel);
  alpha->PixelFill(0);
  const std::lock_guard hold(m_reducedLock);
  m_mipmapCache.swap(resized);
  m_alpha.swap(alpha);
  LeaveReduced(EReduced::kClear, nullptr);
  m_imageType = fitEmpty;
  viewPos = TPoint{0, 0};
  viewSize = m_paper->PaperSize();
  return true;
}

void TFlowImage::clearAlpha() {
  m_alpha->PixelFill(0);
}

// ---------------------------------------------------------------------------
// Reduced levels

TMTC& TFlowImage::GetMipmapImage(int32_t ALevel) {
  // Clamps out-of-range levels, so 7 reads level 4 and -1 reads level 0; level 0 never waits for
  // MakeReduced.
  const int32_t k = std::clamp(ALevel, 0, kDeepestReducedLevel);
  if (k > 0 && m_reduced.load(std::memory_order_acquire) != EReduced::kMade) MakeReduced();
  return *m_mipmapCache[size_t(k)];
}

const TMTC& TFlowImage::GetMipmapImage(int32_t ALevel) const {
  const int32_t k = std::clamp(ALevel, 0, kDeepestReducedLevel);
  if (k > 0 && m_reduced.load(std::memory_order_acquire) != EReduced::kMade) MakeReduced();
  return *m_mipmapCache[size_t(k)];
}

// Any pending rebuild is dropped, because the new content replaces everything it was meant to
// update.
void TFlowImage::LeaveReduced(EReduced AState, const CLayerData* ASource) {
  m_reducedSource = ASource;
  m_reducedSourceId = ASource != nullptr ? ASource->getUniqueID() : 0;
  m_pendingRebuild = sRect{0, 0, 0, 0};
  m_reduced.store(AState, std::memory_order_release);
}

// Checks the state again under the lock, so when several readers race only the first one makes the
// levels.
void TFlowImage::MakeReduced() const {
  const std::lock_guard hold(m_reducedLock);
  const EReduced state = m_reduced.load(std::memory_order_relaxed);
  if (state == EReduced::kMade) return;
  // The source layer, when it is still in the document with its levels.
  const CLayerData* source = nullptr;
  if (state == EReduced::kFromLayer) {
    // Looks the source up by both address and id among the current layers, since its index may
    // have changed since binding.
    for (int32_t i = 0, n = m_paper->getLayerCount(); i < n && source == nullptr; ++i) {
      const CLayerData* layer = m_paper->getLayerData(i);
      if (layer == m_reducedSource && layer->getUniqueID() == m_reducedSourceId) source = layer;
    }
    for (int32_t k = 1; source != nullptr && k < kLevelCount; ++k) {
      const CBlockVMTC* image = source->GetImage(k);
      if (image == nullptr || !image->isEnable()) source = nullptr;
    }
    // Without it, every reduced pixel is made from level 0.
    if (source == nullptr) m_pendingRebuild = SRectFromSize(*m_mipmapCache[0]->PSZ());
  }
  for (int32_t k = 1; k < kLevelCount; ++k) {
    TMTC& dest = *m_mipmapCache[size_t(k)];
    if (source != nullptr)
      CopyLayerLevel(dest, *source->GetImage(k));
    else
      dest.PixelFill(kTransparentPixel);
  }
  const sRect r = m_pendingRebuild;
  m_pendingRebuild = sRect{0, 0, 0, 0};
  // Pending areas are applied after the copy or fill, so they are rebuilt from level 0 over the
  // copied pixels.
  if (!SRectIsEmpty(r)) RebuildReduced(r.x0, r.y0, r.x1, r.y1);
  m_reducedSource = nullptr;
  m_reducedSourceId = 0;
  // The release store comes after every pixel write, which is why the lock-free acquire read in
  // GetMipmapImage sees finished levels.
  m_reduced.store(EReduced::kMade, std::memory_order_release);
}

void TFlowImage::updateMipmap() {
  const CLayerData* layer = m_paper->getActiveLayerData();
  const CBlockVMTC* image = layer != nullptr ? layer->Image() : nullptr;
  if (image != nullptr && image->isEnable()) {
    updateMipmap(SRectFromSize(*image->PSZ()));
  } else {
    updateMipmap(SRectFromSize(*Image().PSZ()));
  }
}

void TFlowImage::updateMipmap(int32_t x, int32_t y, int32_t w, int32_t h) {
  updateMipmap(SBoxToSRect(sBox{{{x, y, w, h}}}));
}

void TFlowImage::updateMipmap(const sRect& ARect) {
  const TMTC& top = Image();
  sRect r = ARect;
  if (!top.clipping(r)) return;
  // Whole tiles, so that every reduced pixel of the area is made from four
  // pixels of the level above that all lie inside the area.
  const int64_t unit = ActiveTileSize();
  // Widens to whole tiles: r = (70, 10, 130, 40) with 64-pixel tiles gives x0 0, y0 0, x1 min(192,
  // width), y1 64.
  int64_t x0 = r.x0 / unit * unit;
  int64_t y0 = r.y0 / unit * unit;
  int64_t x1 = std::min<int64_t>(RoundUpToMultiple(r.x1, unit), top.Width());
  int64_t y1 = std::min<int64_t>(RoundUpToMultiple(r.y1, unit), top.Height());
  const std::lock_guard hold(m_reducedLock);
  // Before the levels are made, the area is only recorded; building it now would be overwritten by
  // MakeReduced's copy or fill.
  if (m_reduced.load(std::memory_order_relaxed) != EReduced::kMade) {
    // Made by the first reader, with the rest.
    // An empty area is replaced, not widened, so that its origin is not
    // pulled in.
    const sRect area{int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)};
    if (SRectIsEmpty(m_pendingRebuild)) {
      m_pendingRebuild = area;
    } else {
      SRectUnion(m_pendingRebuild, area);
    }
    return;
  }
  RebuildReduced(x0, y0, x1, y1);
}

void TFlowImage::RebuildReduced(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
  for (size_t k = 1; k < m_mipmapCache.size(); ++k) {
    // Each level's box is the area above halved, e.g. x from 0 to 192 becomes 0..96, 0..48, 0..24,
    // then 0..12; the loop stops at the first empty box.
    const sBox box{{{int32_t(x0 / 2), int32_t(y0 / 2), int32_t(x1 / 2 - x0 / 2),
                     int32_t(y1 / 2 - y0 / 2)}}};
    if (box.w <= 0 || box.h <= 0) return;
    (void)ScaleTTCRect(*m_mipmapCache[k], *m_mipmapCache[k - 1], box, true, false, false);
    x0 /= 2;
    y0 /= 2;
    x1 /= 2;
    y1 /= 2;
  }
}

int32_t TFlowImage::GetMipmapOriginX(int32_t ALevel) const {
  return ReducedLevelOrigin(viewPos.x, ALevel);
}

int32_t TFlowImage::GetMipmapOriginY(int32_t ALevel) const {
  return ReducedLevelOrigin(viewPos.y, ALevel);
}
