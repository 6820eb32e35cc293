#include "main/raster/hcyTables.h"

#include <cmath>
#include <cstdlib>

#include "main/raster/color.h"

namespace {

uint32_t ModelColour(int32_t hue, int32_t chroma, int32_t luma) {
  uint8_t bgr[3];
  HCYToBGR(bgr, sHCY{hue, chroma, luma});
  return (uint32_t(bgr[2]) << 16) | (uint32_t(bgr[1]) << 8) | bgr[0];
}

// The first chroma 1..255 at which holds(chroma) is true, 256 if none; holds
// must stay true from there on.
template <class Holds>
int32_t FirstChroma(const Holds& holds) {
  int32_t lo = 1, hi = 256;
  while (lo < hi) {
    const int32_t mid = (lo + hi) / 2;
    if (holds(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// colour - luma per channel, each a byte modulo 256.
uint32_t OffsetsFromGrey(uint32_t colour, int32_t luma) {
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 24; shift += 8)
    out |= ((((colour >> shift) & 0xFFu) - uint32_t(luma)) & 0xFFu) << shift;
  return out;
}

// Whether an exact offset of branch 0 lies within 1 / 1000 of a half. Elsewhere
// the model's single-precision values stray far less than that from the exact
// ones (a few units of 2^-24 of 1, times 255), so every luma rounds the offset
// alike; near a half the pair is checked luma by luma.
bool NearHalf(int32_t hue, int32_t chroma) {
  double rgb[3];
  detail::HcyUnreducedOffsets(hue, chroma, rgb);
  for (const double v : rgb) {
    if (std::fabs(v - std::floor(v) - 0.5) < 1e-3) return true;
  }
  return false;
}

void Build(sHcyTables& t) {
  int32_t rows = 0;
  for (int32_t hue = 0; hue < 360; ++hue) {
    // The first chroma of branch 0's end and of branch 2, per luma.
    int32_t firstOff[256], firstBelow[256];
    for (int32_t luma = 0; luma < 256; ++luma) {
      const auto branch = [&](int32_t chroma) {
        return detail::HcyBranchOf(sHCY{hue, chroma, luma});
      };
      firstOff[luma] = FirstChroma([&](int32_t c) { return branch(c) != 0; });
      firstBelow[luma] = FirstChroma([&](int32_t c) { return branch(c) == 2; });
      const int32_t firstReduced = firstOff[luma] < firstBelow[luma] ? firstOff[luma] : 256;
      const size_t at = size_t(hue) * 256 + size_t(luma);
      t.reduced[at] = (uint32_t(firstReduced - 1) << 24) |
                      (firstReduced < 256 ? ModelColour(hue, firstReduced, luma) : 0u);
      t.belowBlack[at] = (uint32_t(firstBelow[luma] - 1) << 24) |
                         (firstBelow[luma] < 256 ? ModelColour(hue, firstBelow[luma], luma) : 0u);
    }
    for (int32_t chroma = 0; chroma < 256; ++chroma) {
      const size_t at = size_t(hue) * 256 + size_t(chroma);
      int32_t luma = 0;
      while (luma < 256 && chroma >= firstOff[luma])
        ++luma;
      // No luma keeps this chroma as it is: the offsets are never read.
      if (luma == 256) {
        t.byChroma[at] = 0;
        continue;
      }
      const uint32_t offsets = OffsetsFromGrey(ModelColour(hue, chroma, luma), luma);
      bool varies = false;
      if (NearHalf(hue, chroma)) {
        for (int32_t y = 0; y < 256 && !varies; ++y) {
          varies =
              chroma < firstOff[y] && OffsetsFromGrey(ModelColour(hue, chroma, y), y) != offsets;
        }
      }
      if (!varies) {
        t.byChroma[at] = offsets;
        continue;
      }
      // More pairs than rows would be a fault of the tables' construction,
      // which the tests rule out for every input.
      if (rows == sHcyTables::kLumaRows) std::abort();
      for (int32_t y = 0; y < 256; ++y)
        t.byLuma[size_t(rows) * 256 + size_t(y)] = ModelColour(hue, chroma, y);
      ++rows;
      t.byChroma[at] = uint32_t(rows) << 24;
    }
  }
}

}  // namespace

const sHcyTables& HcyTables() {
  static sHcyTables tables;
  static const bool built = (Build(tables), true);
  (void)built;
  return tables;
}

uint32_t HcyTableColour(const sHcyTables& t, int32_t hue, int32_t chroma, int32_t luma) {
  const uint32_t offsets = t.byChroma[size_t(hue) * 256 + size_t(chroma)];
  if (offsets >> 24 != 0) return t.byLuma[size_t((offsets >> 24) - 1) * 256 + size_t(luma)];
  const uint32_t below = t.belowBlack[size_t(hue) * 256 + size_t(luma)];
  if (uint32_t(chroma) > below >> 24) return below & 0x00FFFFFFu;
  const uint32_t reduced = t.reduced[size_t(hue) * 256 + size_t(luma)];
  if (uint32_t(chroma) > reduced >> 24) return reduced & 0x00FFFFFFu;
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 24; shift += 8)
    out |= ((uint32_t(luma) + (offsets >> shift)) & 0xFFu) << shift;
  return out;
}
