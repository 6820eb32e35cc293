/*
 * Both return false: value pushes fail and popped value records are dropped.
 */
#include "main/document/paperUndoHandler.h"

bool TPaperUndoHandler::makeValueData(CUndoData&, TUndoPushArgs&) {
  return false;
}

bool TPaperUndoHandler::undoValue(std::unique_ptr<CUndoData>&, CLayerData*, sBox&, int32_t&) {
  return false;
}
