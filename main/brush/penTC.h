// The pen-tip colour image: a patch of the image under a rub pen's tip,
// captured so that the finger tip can repaint it one step later. A failed
// capture leaves the patch empty, so a rub pen paints nothing rather than
// stale pixels.
#pragma once

#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"

// NOT BUILT YET: the capture of the patch under the tip and the dab routines
// that paint with it; init returns false and leaves the patch cleared, and
// getOffset returns false with the offset (0, 0).
class CPenTC : public TMTC {
 public:
  CPenTC() = default;

  // Half-size, radius and centre back to zero.
  void clear();
  // Captures the patch of source around (x, y) for a tip of the given radius.
  [[nodiscard]] bool init(const TMTC& source, Single x, Single y, Single radius);
  // The position of a dab's top-left pixel in the patch for the given radius.
  [[nodiscard]] bool getOffset(TPoint& offset, Single radius) const;

  sBox imgBox{0, 0, 0, 0};
  sFPos center{0, 0};
  sSize iszR{0, 0};
  sFSize fszR{0, 0};
  sFPos fracOfs{0, 0};
};
