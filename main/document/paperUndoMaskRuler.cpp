/*
 * Builds and restores no mask or ruler records: each method returns false, so pushByHandler gives
 * the caller's arguments back and popRecord drops the popped record.
 */
#include "main/document/paperUndoHandler.h"

bool TPaperUndoHandler::makeMaskData(CUndoData&, TUndoPushArgs&) {
  return false;
}

bool TPaperUndoHandler::makeRulerData(CUndoData&, TUndoPushArgs&) {
  return false;
}

bool TPaperUndoHandler::undoMask(std::unique_ptr<CUndoData>&, CLayerData*, sBox&, int32_t&) {
  return false;
}

bool TPaperUndoHandler::undoRuler(std::unique_ptr<CUndoData>&, CLayerData*, sBox&, int32_t&) {
  return false;
}
