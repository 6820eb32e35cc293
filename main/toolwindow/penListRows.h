// The rows of the brush list and of the nib list, and the fit of a nib
// preview into its cell: the arithmetic the two lists share with their
// tests, free of the screen.
//
// A brush list filtered to one pen-method type shows, in collection order,
// the brushes of that type; the types of the collection's brushes are given
// one a brush (kNoValue where a brush's type cannot be read).
#pragma once

#include <cstdint>
#include <span>

#include "main/brush/toolModel.h"
#include "main/raster/geomRecords.h"

// How many brushes have type T.
[[nodiscard]] int32_t PenMethodTypeCount(std::span<const uint8_t> Types, TPenMethodType T);
// The collection index of filtered row ARow: that of the ARow-th brush of
// the type; ARow equal to the type's count (the append position) gives the
// index after the type's last brush, -1 when the type has none; any other
// row (negative, or past the type's brushes) gives -1.
[[nodiscard]] int32_t PenMethodRowToIndex(std::span<const uint8_t> Types, TPenMethodType T,
                                          int32_t ARow);
// The filtered row of collection index AIndex: the brushes of the type at or
// before it, minus one (-1 for a negative index or none of the type before
// it; an index past the end counts the whole collection).
[[nodiscard]] int32_t PenMethodIndexToRow(std::span<const uint8_t> Types, TPenMethodType T,
                                          int32_t AIndex);

// The paint mode the brush list answers for its type at its level. The
// levels pl2, pl4 and pl5 take the type's mode from the engine's table. pl1
// has one mode only, pmBlur1: the blur type answers it, so that selecting
// pmBlur1 reads back as pmBlur1; every other type answers its pl2 mode.
[[nodiscard]] TPaintMode PenMethodListPaintMode(TPaintLevel ALevel, TPenMethodType T);

// A nib preview in a cell of AWidth x AHeight: the largest radius that fits,
// side / 2 - 1.5 with side the cell's shorter side, and the scale the nib is
// drawn at.
struct TNibPreviewFit {
  bool Draw = false;     // false when the fitting radius is below 1
  bool Reduced = false;  // the nib's radius exceeds the fitting radius
  Single Fit = 0;        // the fitting radius
  Single Scale = 1;      // Fit / nib radius when reduced, else 1
};
[[nodiscard]] TNibPreviewFit NibPreviewFitFor(int32_t AWidth, int32_t AHeight, Single ANibRadius);
