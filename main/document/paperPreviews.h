// What the document's compositor asks of a running free transform or
// selection move. The engines live in a library above the document, so the
// document reaches them only through these two interfaces; the engines
// implement them.
//
// Threads: the compositor calls them from the window's merge thread while the
// main thread drives the engine, so each implementation answers from state
// that is safe to read then (the transform from its snapshot of the frame,
// the move from its atomic offsets).
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

class CLayerData;
class TMTC;

// The free-transform engine as compositing sees it. Boxes are in the pixels
// of view level `level`; dst is that level's image (or a scratch image of
// its size).
class IPaperFreeTransform {
 public:
  virtual ~IPaperFreeTransform() = default;

  // The first parameters are set and the target includes the layers' pixels.
  [[nodiscard]] virtual bool TransformsImage() const = 0;
  // The first parameters are set and the target includes the selection.
  [[nodiscard]] virtual bool TransformsSelection() const = 0;
  // The four corners of the frame the preview draws form a convex
  // quadrilateral.
  [[nodiscard]] virtual bool PreviewPointsAreConvex() const = 0;

  // The layer transformed, over box: stored as it is where it has pixels,
  // blended onto an opaque dst with the layer's mode, or mixed into a dst
  // with alpha. The layer's own opacity applies, times `opacity`.
  virtual void CopyPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                                int32_t level, uint8_t opacity) = 0;
  virtual void BltPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                               int32_t level, uint8_t opacity) = 0;
  virtual void MixPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                               int32_t level, uint32_t bindVersion, uint8_t opacity) = 0;
};

// The selection move as compositing sees it: a layer with its selected pixels
// cut out (or kept, for a copy) and drawn again at the drag's offset.
class IPaperSelectMove {
 public:
  virtual ~IPaperSelectMove() = default;

  // The moved layer over box: copied as it is (dst keeps its pixels outside
  // the layer image), blended onto an opaque dst, or mixed into a dst with
  // alpha, with the layer's mode and opacity.
  virtual void CopyPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                                int32_t level) const = 0;
  virtual void BltPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                               int32_t level) const = 0;
  virtual void MixPreviewLayer(TMTC& dst, const CLayerData& layer, const sBox& box,
                               int32_t level) const = 0;
  // The moved layer's colour at paper pixel (x, y), level 0; $AARRGGBB.
  [[nodiscard]] virtual Cardinal PreviewColor(const CLayerData& layer, int32_t x,
                                              int32_t y) const = 0;
};
