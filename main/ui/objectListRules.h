// The arithmetic of the document object lists (masks and rulers) that their
// tests reach without a screen: where a moved item lands and the band of a
// ruler row that a double click on the name must hit.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

// The place a document's move operation receives for moving item Src to the
// gap Dst (0 before the first item, N after the last): the gap counts the
// item itself while it lies above it, so Dst - 1 when Src < Dst, else Dst.
[[nodiscard]] constexpr int32_t ObjectListMoveTarget(int32_t Src, int32_t Dst) {
  return Src < Dst ? Dst - 1 : Dst;
}

// A font's size in points from its character height in pixels at 96 dots
// per inch: Height * 72 / 96, rounded to nearest, halves away from zero.
[[nodiscard]] int32_t FontPointsOfHeight(int32_t AHeight);

// The band across row ARow (right and bottom exclusive) in which a ruler
// name lies, for a font of APoints points: from middle - 1.5 s + 5 (text
// rows) or middle - 1.5 s + 3 (other presentations) down to middle + 1.5 s,
// with middle = (top + bottom) div 2 and 1.5 s rounded half to even. Text
// rows are the lvText presentation. False, ABand untouched, for an empty
// row.
[[nodiscard]] bool RulerEditBand(const TRect& ARow, int32_t APoints, bool ATextRows, TRect& ABand);
