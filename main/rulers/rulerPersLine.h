// The one line primitive of the perspective ruler's drawing.
#pragma once

#include <algorithm>
#include <cmath>

#include "main/raster/pixelMix.h"
#include "main/raster/ttc.h"

namespace rulers::detail {

// The bounding rectangle of the ends, widened by one pixel on the right and
// bottom, is clipped against the image first: a line wholly outside is
// skipped before any stepping. The colour is stored as it is, alpha included.
inline void PersLine(TTC& img, const sFPos& a, const sFPos& b, Cardinal color) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
    return;
  const auto t = [](Single v) { return int32_t(std::clamp<double>(std::trunc(v), -2e9, 2e9)); };
  sRect r{{{std::min(t(a.x), t(b.x)), std::min(t(a.y), t(b.y)), std::max(t(a.x), t(b.x)) + 1,
            std::max(t(a.y), t(b.y)) + 1}}};
  if (!img.clipping(r)) return;
  img.drawLine(a, b, 255, 255, color, PixelPutCopy, true);
}

}  // namespace rulers::detail
