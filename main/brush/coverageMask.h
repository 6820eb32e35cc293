// What the brush reads of a selection mask. Strokes only ask a mask how much of
// a dab's coverage it lets through at a pixel, and where the paper lies in it;
// the document's masks reach the brush through an adapter to this interface,
// so the brush needs nothing of the document.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

class ICoverageMask {
 public:
  virtual ~ICoverageMask() = default;

  // Whether the mask has an image; a mask without one lets nothing through.
  [[nodiscard]] virtual bool hasMask() const = 0;
  // The paper origin in mask coordinates: mask pixel (x + viewPos.x,
  // y + viewPos.y) covers paper pixel (x, y).
  [[nodiscard]] virtual TPoint viewPos() const = 0;
  // a scaled by the value m at mask pixel (x, y): a * m * 32897 >> 23 (a * m
  // div 255); 0 outside the mask image.
  [[nodiscard]] virtual uint32_t effectMask(int32_t x, int32_t y, uint32_t a) const = 0;

  [[nodiscard]] static bool hasMask(const ICoverageMask* mask) {
    return mask != nullptr && mask->hasMask();
  }
};
