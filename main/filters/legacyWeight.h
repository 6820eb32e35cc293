// The selection weight (coverage) of a layer pixel under the first and second
// filter generations: the mask's value at the pixel moved by the mask's
// offset to the layer.
#pragma once

#include <cstdint>
#include <limits>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"

class CLegacyWeight {
 public:
  // Layer pixel (x, y) reads the mask at (x + dx, y + dy); without a mask
  // (none, or one without an image) every pixel weighs 255.
  CLegacyWeight(const CMaskData* AMask, int64_t ADx, int64_t ADy)
      : mask_(CMaskData::hasMask(AMask) ? AMask : nullptr),
        dx_(mask_ ? ADx : 0),
        dy_(mask_ ? ADy : 0) {}
  // The offset from the two origins.
  CLegacyWeight(const CLayerData& ALayer, const CMaskData* AMask)
      : CLegacyWeight(AMask,
                      CMaskData::hasMask(AMask) ? int64_t(AMask->viewPos.x) - ALayer.viewPos.x : 0,
                      CMaskData::hasMask(AMask) ? int64_t(AMask->viewPos.y) - ALayer.viewPos.y : 0) {
  }

  // 0 where the moved position leaves the 32-bit range.
  [[nodiscard]] int32_t At(int32_t x, int32_t y) const {
    if (mask_ == nullptr) return 255;
    const int64_t mx = x + dx_, my = y + dy_;
    if (!InRange(mx) || !InRange(my)) return 0;
    return int32_t(mask_->effectMask(int32_t(mx), int32_t(my), 255));
  }

 private:
  [[nodiscard]] static bool InRange(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
  }

  const CMaskData* mask_;
  int64_t dx_, dy_;
};
