// The screen-tone collection: the ordered list of patterns and generated tones
// that the tone list shows, with the current entry and a working copy of it
// scaled by the entry's zoom, which is what strokes apply. The stroke writers
// read the working copy, the canvas offset and effectScreenTone.
#pragma once

#include <cstdint>
#include <memory>

#include "main/brush/tone.h"
#include "main/raster/geomRecords.h"

// NOT BUILT YET: the list of entries, the working-copy builder and the tone
// set files; no collection has a working copy (workingPattern is nullptr), so
// effectScreenTone passes the coverage through unchanged, the collection's
// answer when no entry is current.
class CToneMngr {
 public:
  CToneMngr() = default;
  CToneMngr(const CToneMngr&) = delete;
  CToneMngr& operator=(const CToneMngr&) = delete;
  virtual ~CToneMngr() = default;

  // a * v * 32897 >> 23 (a * v div 255) with v = the working copy's
  // getValue (x + ofsPos.x, y + ofsPos.y); a unchanged without a working copy.
  [[nodiscard]] uint32_t effectScreenTone(int32_t x, int32_t y, uint32_t a) const {
    if (modPat == nullptr) return a;
    // The sums wrap rather than overflow for absurd positions; the pattern
    // repeats, so they only pick another pattern pixel.
    const int32_t px = int32_t(uint32_t(x) + uint32_t(ofsPos.x));
    const int32_t py = int32_t(uint32_t(y) + uint32_t(ofsPos.y));
    const uint32_t v = uint32_t(modPat->getValue(px, py)) & 0xFFu;
    return a * v * 32897u >> 23;
  }

  // The working copy; nullptr when no entry is current.
  [[nodiscard]] const CPatObj* workingPattern() const { return modPat.get(); }

  // Added to canvas positions before the tone is looked up.
  TPoint ofsPos{0, 0};

 protected:
  std::unique_ptr<CPatObj> modPat;
};
