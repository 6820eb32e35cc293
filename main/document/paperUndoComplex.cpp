/*
 * Builds no complex undo data and undoes none: both methods return false, ignoring their
 * arguments.
 */
#include "main/document/paperUndoHandler.h"

bool TPaperUndoHandler::makeComplexData(CUndoData&, TUndoPushArgs&) {
  return false;
}

bool TPaperUndoHandler::undoComplex(std::unique_ptr<CUndoData>&, CLayerData*, sBox&, int32_t&) {
  return false;
}
