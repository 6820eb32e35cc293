// Where the selection of a collection list goes when an item is deleted.
// Headless: the swatch list keeps its own selection, the gradation and tone
// collections keep theirs in the manager, and all follow this rule.
#pragma once

#include <cstdint>

// The selected index after the item at Deleted went, NewCount items being
// left: one lower when the deleted item lay before the selected one,
// otherwise the same index; either cut to the new last item. No selection (-1)
// stays none, and an emptied list has none: -1 names no item, so readers
// never index the empty list.
[[nodiscard]] int32_t ListSelectionAfterDelete(int32_t Selected, int32_t Deleted, int32_t NewCount);
