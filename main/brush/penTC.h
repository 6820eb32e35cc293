// The pen-tip colour image: a patch of the image under a rub pen's tip,
// captured so that the finger tip can repaint it one step later.
//
// Only the record and the capture calls are declared so far; the capture and
// the dab routines that paint with a patch come with the anti-aliased dab
// routines. Until then every capture fails (returns false) and leaves the
// patch empty, so a rub pen paints nothing instead of stale pixels.
#pragma once

#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"

class CPenTC : public TMTC {
 public:
  CPenTC() = default;

  // Half-size, radius and centre back to zero.
  void clear();
  // Captures the patch of source around (x, y) for a tip of the given radius.
  // Not built yet: returns false and leaves the patch cleared.
  [[nodiscard]] bool init(const TMTC& source, Single x, Single y, Single radius);
  // Not built yet: returns false.
  [[nodiscard]] bool getOffset(TPoint& offset, Single radius) const;

  sBox imgBox{0, 0, 0, 0};
  sFPos center{0, 0};
  sSize iszR{0, 0};
  sFSize fszR{0, 0};
  sFPos fracOfs{0, 0};
};
