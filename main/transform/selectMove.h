// Dragging the selected pixels of the layers (TSelectMove): the document
// holds one while a move or copy of the selection lasts and the compositor
// asks it for the image of each layer that moves with the selection: the
// layer without its selected pixels (when they are cut), with those pixels
// drawn again at the offset of the drag.
//
// Threads: the main thread writes the offsets while the merge thread renders
// from them, so the offsets are atomics (a rendering uses the old or the new
// offset, never a mix of the two components). Rendering composes in an image
// of its own box, so the two threads share no pixels and no lock is taken.
#pragma once

#include <atomic>
#include <cstdint>

#include "main/raster/geomRecords.h"

class CLayerData;
class CMaskData;
class TMTC;
union sBGRA;

class TSelectMove final {
 public:
  TSelectMove() = default;
  TSelectMove(const TSelectMove&) = delete;
  TSelectMove& operator=(const TSelectMove&) = delete;

  // Takes the active mask (not owned; it must outlive this object), its
  // origin and non-zero rectangle as they are now, the paper size and whether
  // the source pixels stay. False, nothing changed, for a paper that is not
  // positive. A mask without values moves nothing.
  [[nodiscard]] bool setParam(const CMaskData* ASrcMask, const sSize& APaperSize, bool ACopySrc);
  // The offset of the drag in progress, since the press.
  void moveOffset(int32_t x, int32_t y);
  // Ends a drag: its offset (x, y) joins the finished ones and the drag
  // offset becomes (0, 0).
  void addOffset(int32_t x, int32_t y);

  // The composed pixels of box into dst; (dx, dy) is the level's paper
  // position of dst's pixel (0, 0).
  void CopyMoveImage(TMTC& dst, const CLayerData& layer, sBox box, int32_t dx, int32_t dy,
                     int32_t level) const;
  // The same composition with (dx, dy) = (0, 0), laid onto dst with the layer
  // mode's blend (Blt, onto an opaque destination) or mix and the layer's
  // opacity.
  void BltMoveImage(TMTC& dst, const CLayerData& layer, sBox box, int32_t level) const;
  void MixMoveImage(TMTC& dst, const CLayerData& layer, sBox box, int32_t level) const;
  // The composed colour of one pixel at level coordinates (x, y).
  [[nodiscard]] sBGRA GetColor(const CLayerData& layer, int32_t x, int32_t y, int32_t level) const;

  // As the document's compositor draws it: the view level's pixel (0, 0) is
  // the level's paper origin. The moved layer over box: copied as it is (dst
  // keeps its pixels outside the layer image), blended onto an opaque dst, or
  // mixed into a dst with alpha, with the layer's mode and opacity.
  void CopyPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box, int32_t level) const;
  void BltPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box, int32_t level) const;
  void MixPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box, int32_t level) const;
  // The moved layer's colour at paper pixel (x, y), level 0; $AARRGGBB.
  [[nodiscard]] Cardinal PreviewColor(const CLayerData& layer, int32_t x, int32_t y) const;

  [[nodiscard]] sRect FirstRect() const { return FFirstRect; }
  [[nodiscard]] bool CopySrc() const { return FCopySrc; }
  // The offset drawn at level 0: the finished drags plus the current one.
  [[nodiscard]] TPoint DrawnOffset() const;

 private:
  struct TLevelGeometry {
    sRect first;    // the first rectangle at the level
    TPoint mask;    // the mask origin at the level
    TPoint offset;  // the drawn offset at the level
  };
  [[nodiscard]] TLevelGeometry LevelGeometry(int32_t level) const;
  [[nodiscard]] uint32_t MaskAt(int32_t level, int64_t x, int64_t y) const;
  void Compose(TMTC& dst, const CLayerData& layer, sBox box, int32_t dx, int32_t dy,
               int32_t level) const;
  void PutMoveImage(TMTC& dst, const CLayerData& layer, sBox box, int32_t level, bool blt) const;

  sRect FFirstRect{};
  sSize FPaperSize{};
  // Each pair packs x in the low and y in the high 32 bits so that a reader
  // sees both components of one write.
  std::atomic<uint64_t> FMoveOffset{0};
  std::atomic<uint64_t> FSumOffset{0};
  bool FCopySrc = false;
  TPoint FSrcMaskPos{0, 0};
  const CMaskData* FSrcMask = nullptr;
};
