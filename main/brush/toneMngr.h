// The screen-tone collection: the ordered list of patterns and generated tones
// that the tone list shows, with the current entry and a working copy of it
// scaled by the entry's zoom, which is what strokes apply.
//
// Only what the stroke writers read is here so far: the working copy, the
// canvas offset and effectScreenTone. The list, the working-copy builder and
// the tone set files come with the rest of the collection; until then no
// collection has a working copy, and effectScreenTone passes the coverage
// through unchanged, which is the collection's own answer when no entry is
// current.
#pragma once

#include <cstdint>
#include <memory>

#include "main/brush/tone.h"
#include "main/raster/geomRecords.h"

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
