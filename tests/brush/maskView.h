// The document's selection mask as the brush reads it, so that brush tests can
// paint through real masks.
#pragma once

#include <cstdint>

#include "main/brush/coverageMask.h"
#include "main/layers/mask2.h"

class MaskView final : public ICoverageMask {
 public:
  explicit MaskView(const CMaskData& mask) : mask_(mask) {}

  bool hasMask() const override { return mask_.hasMask(); }
  TPoint viewPos() const override { return mask_.viewPos; }
  uint32_t effectMask(int32_t x, int32_t y, uint32_t a) const override {
    return mask_.effectMask(x, y, a);
  }

 private:
  const CMaskData& mask_;
};
