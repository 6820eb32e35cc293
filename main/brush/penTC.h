// The pen-tip colour image: a patch of the image under a rub pen's tip,
// captured so that the finger tip can repaint it one step later. A failed
// capture leaves the patch empty, so a rub pen paints nothing rather than
// stale pixels.
#pragma once

#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"

class CPenTC : public TMTC {
 public:
  CPenTC() = default;

  // Half-size, radius and centre back to zero.
  void clear();
  // Captures the patch of source around (x, y) for a tip of the given radius:
  // iszR = ceil(radius) + 3 per axis, imgBox = (trunc(x) - iszR.x,
  // trunc(y) - iszR.y, 2 iszR.x + 1, 2 iszR.y + 1). Where the box leaves the
  // source the nearest edge pixel is repeated. False, with the patch cleared
  // and without memory, when the source has no memory, an argument is not
  // finite, the radius is negative or the patch cannot be allocated.
  [[nodiscard]] bool init(const TMTC& source, Single x, Single y, Single radius);
  // The position of a dab's top-left pixel in the patch for a dab of the given
  // radius: iszR.x - ceil(radius - fracOfs.x), at least 0, on both axes. False,
  // offset (0, 0), when the patch is smaller than the dab (iszR.x <
  // ceil(radius)) or the radius is not finite.
  [[nodiscard]] bool getOffset(TPoint& offset, Single radius) const;
  // The same for a dab of the given half-size in 16.16 fixed point, per axis.
  [[nodiscard]] bool getOffset(TPoint& offset, const sFXSize& size) const;

  sBox imgBox{0, 0, 0, 0};
  sFPos center{0, 0};
  sSize iszR{0, 0};
  sFSize fszR{0, 0};
  sFPos fracOfs{0, 0};
};
