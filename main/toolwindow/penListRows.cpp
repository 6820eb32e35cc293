/*
 * Maps rows of a brush list filtered to one pen-method type to collection indices and back, picks
 * the paint mode such a list answers at each level, and fits a nib preview into a list cell. All
 * functions are pure arithmetic over their arguments.
 */
#include "main/toolwindow/penListRows.h"

#include <algorithm>

int32_t PenMethodTypeCount(std::span<const uint8_t> Types, TPenMethodType T) {
  return int32_t(std::count(Types.begin(), Types.end(), uint8_t(T)));
}

// With Types {A, B, A} and T = A: row 0 gives 0, row 1 gives 2, row 2 (the append row) gives 3,
// and row 3 gives -1.
int32_t PenMethodRowToIndex(std::span<const uint8_t> Types, TPenMethodType T, int32_t ARow) {
  if (ARow < 0) return -1;
  int32_t seen = 0;
  int32_t last = -1;
  for (size_t i = 0; i < Types.size(); ++i) {
    if (Types[i] != uint8_t(T)) continue;
    if (seen == ARow) return int32_t(i);
    ++seen;
    last = int32_t(i);
  }
  if (ARow == seen) return last < 0 ? -1 : last + 1;
  return -1;
}

int32_t PenMethodIndexToRow(std::span<const uint8_t> Types, TPenMethodType T, int32_t AIndex) {
  if (AIndex < 0) return -1;
  const size_t end = std::min(Types.size(), size_t(AIndex) + 1);
  return int32_t(std::count(Types.begin(), Types.begin() + ptrdiff_t(end), uint8_t(T))) - 1;
}

TPaintMode PenMethodListPaintMode(TPaintLevel ALevel, TPenMethodType T) {
  if (ALevel == pl1) {
    if (T == pmtBlur) return pmBlur1;
    return PenMethodTypeToPaintMode(pl2, T, pmBlur1);
  }
  return PenMethodTypeToPaintMode(ALevel, T, pmBlur1);
}

TNibPreviewFit NibPreviewFitFor(int32_t AWidth, int32_t AHeight, Single ANibRadius) {
  TNibPreviewFit f;
  const int32_t side = std::min(AWidth, AHeight);
  // A 20 x 30 cell gives side 20 and Fit 8.5; a nib of radius 17 is then Reduced and drawn at
  // Scale 0.5.
  f.Fit = Single(side) / 2.0f - 1.5f;
  if (f.Fit < 1.0f) return f;
  f.Draw = true;
  f.Reduced = ANibRadius > f.Fit;
  f.Scale = f.Reduced ? f.Fit / ANibRadius : 1.0f;
  return f;
}
