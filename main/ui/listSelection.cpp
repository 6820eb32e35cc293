/*
 * Moves the selection down past an earlier deletion, then cuts it to the new last index.
 */
#include "main/ui/listSelection.h"

int32_t ListSelectionAfterDelete(int32_t Selected, int32_t Deleted, int32_t NewCount) {
  if (Selected < 0 || NewCount <= 0) return -1;
  const int32_t moved = Deleted >= 0 && Deleted < Selected ? Selected - 1 : Selected;
  return moved < NewCount ? moved : NewCount - 1;
}
