// The blur dab computed the slow way, for the blur kernels' tests: every
// inside pixel's whole box read again with clamped coordinates.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "main/raster/fixedPoint.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace testsupport {

// One pixel handed to a pixel put.
struct SPixelPut {
  // Pixel position, packed colour read back as ARGB bytes, and the coverage passed with it.
  int32_t x, y;
  Cardinal colour, coverage;
  bool operator==(const SPixelPut&) const = default;
};

// Pixels are visited row by row, left to right, inside the dab's bounding square clipped to 0 and
// the pen's size. Each pixel whose centre lies closer than size to (cx, cy) gets its (2r+1)² box
// averaged and one entry appended.
inline std::vector<SPixelPut> ReferenceBlurDab(const CBlockVMTC& tiles, const TMTC& pen,
                                               int32_t radius, Single cx, Single cy, Single size,
                                               Single strength, bool alphaWeighted) {
  std::vector<SPixelPut> out;
  // A radius below 1 counts as 1, so the box is at least 3×3 (area 9).
  const int32_t r = std::max(radius, 1);
  const int64_t area = int64_t(2 * r + 1) * (2 * r + 1);
  const int32_t sizeFx = FloatToFixed(size);
  // Strength 0.5 gives opacity 127; values outside 0..1 are held to 0..255.
  const Cardinal opacity = Cardinal(std::clamp(int32_t(strength * 255.0f), 0, 255));
  const int32_t x0 = std::max(0, int32_t(std::floor(cx - size)));
  const int32_t y0 = std::max(0, int32_t(std::floor(cy - size)));
  const int32_t x1 = std::min(pen.Width(), int32_t(std::ceil(cx + size)));
  const int32_t y1 = std::min(pen.Height(), int32_t(std::ceil(cy + size)));
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) {
      const int32_t d = FixedHypotScaled(FloatToFixed(Single(x) + 0.5f - cx),
                                         FloatToFixed(Single(y) + 0.5f - cy));
      if (d >= sizeFx) continue;
      int64_t s[4] = {0, 0, 0, 0};
      for (int32_t j = y - r; j <= y + r; ++j)
        for (int32_t i = x - r; i <= x + r; ++i) {
          const Cardinal c = tiles.PixelGet(i, j);
          const Cardinal a = c >> 24;
          for (int k = 0; k < 3; ++k) {
            const Cardinal v = (c >> (8 * k)) & 0xFFu;
            // In alpha-weighted mode each channel is scaled by its pixel's alpha before summing.
            s[k] += alphaWeighted ? v * a / 255 : v;
          }
          s[3] += a;
        }
      Cardinal colour = 0;
      if (alphaWeighted) {
        // A fully transparent box gives no entry. Otherwise channels are divided by the alpha sum,
        // and alpha is the box mean.
        if (s[3] == 0) continue;
        for (int k = 0; k < 3; ++k)
          colour |= Cardinal(s[k] * 255 / s[3]) << (8 * k);
        colour |= Cardinal(s[3] / area) << 24;
      } else {
        for (int k = 0; k < 3; ++k)
          colour |= Cardinal(s[k] / area) << (8 * k);
      }
      // Falloff is 255 at the centre and falls toward 0 at the rim; d at half of sizeFx gives 255
      // - 127 = 128.
      const Cardinal falloff = Cardinal(255 - int64_t(d) * 255 / sizeFx);
      out.push_back(SPixelPut{x, y, colour, MulDiv255(falloff, opacity)});
    }
  }
  return out;
}

}  // namespace testsupport
