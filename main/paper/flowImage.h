// The flow image of a document: the work image that strokes, fills and text
// are rendered into instead of a layer's tiles. It is a plain 32-bit copy of
// one layer (flow coordinates are that layer's coordinates), the layer's four
// reduced levels beside it and an 8-bit coverage channel. While a stroke runs
// the view shows the flow image in place of its layer at every level; when it
// ends the touched box goes back into the layer (TPaper::RefreshFlow).
//
// Copying a layer in is the expensive step, so binding the layer the flow
// image already holds copies nothing unless forced, and binding copies level
// 0 alone: the reduced levels are copied from the layer by their first
// reader (GetMipmapImage), and the rebuilds asked of them meanwhile
// (updateMipmap) are made then, from level 0. A reader therefore sees the
// levels an eager copy and eager rebuilds would have given, as long as the
// bound layer's reduced levels are its level 0 reduced, which the layers
// keep.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "main/layers/reducedLevels.h"
#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"

class CBlockVMTC;
class CLayerData;
class TPaper;

enum eFlowImageType : uint8_t {
  fitEmpty,        // no layer content (new, or resized by changeSize)
  fitActiveLayer,  // holds layer LayerIndex
  fitVramCache     // named by the format, never set
};

class TFlowImage {
 public:
  // Level 0 and the four reduced levels.
  static constexpr int32_t kLevelCount = kDeepestReducedLevel + 1;
  // Every pixel a level holds outside the bound layer's tile grid.
  static constexpr Cardinal kTransparentPixel = 0x00FFFFFFu;

  // Empty images, no layer, the type fitEmpty. The document owns the flow
  // image and outlives it.
  explicit TFlowImage(TPaper& APaper);
  TFlowImage(const TFlowImage&) = delete;
  TFlowImage& operator=(const TFlowImage&) = delete;
  ~TFlowImage();

  // ---- Properties.

  [[nodiscard]] TMTC& Image() { return *m_mipmapCache[0]; }
  [[nodiscard]] const TMTC& Image() const { return *m_mipmapCache[0]; }
  [[nodiscard]] TChannel& Alpha() { return *m_alpha; }
  [[nodiscard]] const TChannel& Alpha() const { return *m_alpha; }
  [[nodiscard]] int32_t LayerIndex() const { return m_layerIdx; }
  [[nodiscard]] TPaper& ownerPaper() const { return *m_paper; }
  [[nodiscard]] eFlowImageType ImageType() const { return m_imageType; }
  void SetImageType(eFlowImageType AType) { m_imageType = AType; }

  // ---- Binding to a layer.

  // Binds the flow image to layer ALayerIndex of the document, whose level-0
  // tiles are AImage, and copies the layer's five levels in when needed:
  // - The flow image grows to at least AImage's tile grid (whole tiles) when
  //   it is smaller; it then copies, clears the coverage and answers true.
  // - Otherwise, with AForce, for another layer, or when it holds no layer,
  //   it first gives AImage's uniform tiles back, then copies, clears the
  //   coverage and answers true.
  // - Otherwise it already holds the layer: nothing is copied, false.
  // The copy takes whole tiles (uncommitted ones as their background); the
  // part of a level beyond the layer's grid becomes kTransparentPixel. After
  // a true answer the type is fitActiveLayer and LayerIndex the layer.
  // viewPos and viewSize take the layer's origin and the paper size.
  // False with nothing changed for an index without a layer (or a layer
  // without its five levels), a disabled AImage, a grid beyond the 32-bit
  // range, and when the grown images cannot be had.
  [[nodiscard]] bool SetFlow(int32_t ALayerIndex, CBlockVMTC& AImage, bool AForce);
  // Resizes to the document's largest layer (getMaxSize) rounded up to whole
  // tiles of the active layer; without AShrink never smaller than now in
  // either direction. A new size empties the flow image: every level filled
  // with kTransparentPixel, the coverage 0, viewPos (0, 0), viewSize the
  // paper size, the type fitEmpty, so the next SetFlow copies again. False,
  // nothing changed, without layers, when the size stays, and when the
  // images cannot be had.
  bool changeSize(bool AShrink);
  // The coverage channel all 0.
  void clearAlpha();

  // ---- Reduced levels.

  // Level ALevel (0 is Image()); a level outside 0..4 is taken as the nearest,
  // as GetMipmapOriginX does, so an image and its origin always agree. A
  // reduced level not yet made is made first (safe from several threads).
  [[nodiscard]] TMTC& GetMipmapImage(int32_t ALevel);
  [[nodiscard]] const TMTC& GetMipmapImage(int32_t ALevel) const;
  // Rebuilds levels 1..4 from level 0 over the active layer's image (the
  // whole flow image when the document has no active layer image), a box or
  // a rectangle (flow coordinates, right and bottom exclusive). The area is
  // clipped to level 0 and widened to whole tiles of the active layer, so a
  // reduced pixel is always made from its four pixels above; each reduced
  // pixel is Average4Pixels (imkit.h) of them, the rule of the layers' own
  // reduced levels, so the flow image's levels equal its layer's.
  void updateMipmap();
  void updateMipmap(int32_t x, int32_t y, int32_t w, int32_t h);
  void updateMipmap(const sRect& ARect);
  // The origin of a level: viewPos through ReducedLevelOrigin.
  [[nodiscard]] int32_t GetMipmapOriginX(int32_t ALevel) const;
  [[nodiscard]] int32_t GetMipmapOriginY(int32_t ALevel) const;

  // The bound layer's viewPos: flow pixel (x + viewPos.x, y + viewPos.y)
  // lies over paper pixel (x, y).
  TPoint viewPos{0, 0};
  // The paper size when the flow image was last bound or resized.
  sSize viewSize{0, 0};

 private:
  // The tile edge of the document's active layer, or that of layers.
  [[nodiscard]] int32_t ActiveTileSize() const;
  // What the reduced levels hold until their first reader.
  enum class EReduced : uint8_t {
    kMade,       // their pixels, up to date
    kFromLayer,  // the bound layer's reduced levels, then the pending rebuild
    kClear,      // kTransparentPixel everywhere, then the pending rebuild
  };
  // Makes the reduced levels when they are not made yet.
  void MakeReduced() const;
  // Sets what the reduced levels hold until read, with no rebuild pending;
  // under m_reducedLock.
  void LeaveReduced(EReduced AState, const CLayerData* ASource);
  // Levels 1..4 rebuilt from level 0 over the level-0 area [x0, x1) x
  // [y0, y1) (whole tiles, clipped to level 0).
  void RebuildReduced(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const;

  TPaper* m_paper;
  // Entry 0 is the work image of level 0; entry k + 1 has the halved sides
  // of entry k. Never null. Held by pointer so that a resize can build the
  // new images aside and exchange them only when all could be had.
  std::array<std::unique_ptr<TMTC>, kLevelCount> m_mipmapCache;
  // The size of level 0; 0 = untouched. Never null.
  std::unique_ptr<TChannel> m_alpha;
  // The reduced levels' state and the level-0 area whose rebuild waits for
  // them (empty: none), changed only under m_reducedLock. The state is
  // atomic so that readers of made levels pass without the lock: they load
  // it with acquire, and every store of it releases, so a reader that sees
  // kMade also sees the levels' pixels.
  mutable std::mutex m_reducedLock;
  mutable std::atomic<EReduced> m_reduced{EReduced::kMade};
  mutable sRect m_pendingRebuild{0, 0, 0, 0};
  // The layer whose reduced levels kFromLayer copies, found again by its
  // object and its unique id, since its index may change before the copy:
  // the id tells a new layer that took a deleted one's address from it, the
  // object a replacement that kept its id (a cropped or resized layer).
  mutable const CLayerData* m_reducedSource = nullptr;
  mutable int32_t m_reducedSourceId = 0;
  int32_t m_layerIdx = -1;
  eFlowImageType m_imageType = fitEmpty;
};

// The sides of level ALevel (0..4) of a stack whose level 0 is ASize: each
// level halves the one above with HalveLevelSide.
[[nodiscard]] sSize FlowLevelSize(const sSize& ASize, int32_t ALevel);
