/*
 * Frees the two stroke managers together and picks the one a paint level draws with: version 5
 * only at PAINT_LEVEL_Qr5.
 */
#include "main/paper/paperStrokes.h"

#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"

TPaperStrokes::TPaperStrokes() = default;

TPaperStrokes::~TPaperStrokes() = default;

void* TPaperStrokes::ActiveManager(ePaintLevel ALevel) const {
  if (ALevel == PAINT_LEVEL_Qr5) return strokeMngr5.get();
  return strokeMngr4.get();
}

void TPaperStrokes::FreeManagers() {
  strokeMngr5.reset();
  strokeMngr4.reset();
}
