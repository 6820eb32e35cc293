// What the stroke managers of both engine versions share: the boxes a stroke
// touched, their even-aligned form for the document, and the watercolour's
// pressure-to-transparency switch held for one dab.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

class TChannel;
class TStroke;

// Adds the rectangle (cx - sx - 2, cy - sy - 2, cx + sx + 2, cy + sy + 2) to
// the boxes of a stroke: while no dab has been put both become it; afterwards
// the step box is replaced by it (replace) or grown, the stroke box grown.
void AddStrokeUpdateRect(sRect& step, sRect& all, bool noDabYet, int32_t cx, int32_t cy,
                         int32_t sx, int32_t sy, bool replace);

// The box of r rounded outward to even coordinates: left and top cleared to
// even, right and bottom rounded up to even.
void EvenUpdateBox(const sRect& r, sBox& box);

// Fills box (nullptr: the whole channel) with 0.
void ClearFlowChannel(TChannel& channel, const sBox* box);

// Sets the stroke's pressure-to-transparency switch (m_penIfTrans) to value
// when set is true and restores it on destruction, also when the renderer
// throws.
class PenIfTransScope {
 public:
  PenIfTransScope(TStroke* stroke, bool set, bool value);
  ~PenIfTransScope();
  PenIfTransScope(const PenIfTransScope&) = delete;
  PenIfTransScope& operator=(const PenIfTransScope&) = delete;

 private:
  TStroke* stroke_;
  bool saved_ = false;
};
