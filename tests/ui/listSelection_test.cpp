#include "main/ui/listSelection.h"

#include <gtest/gtest.h>

namespace {

TEST(ListSelection, FollowsTheDeletedItem) {
  struct Case {
    int32_t selected, deleted, newCount, want;
  } cases[] = {
      {4, 4, 4, 3},    // the selected last item: the new last
      {3, 1, 4, 2},    // one before it: the same item, one lower
      {1, 3, 4, 1},    // one after it: unchanged
      {2, 2, 4, 2},    // the selected one: the next takes its index
      {0, 0, 0, -1},   // the only item: none
      {-1, 2, 4, -1},  // nothing selected stays so
      {6, 0, 3, 2},    // a stale selection is cut to the last item
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListSelectionAfterDelete(c.selected, c.deleted, c.newCount), c.want)
        << c.selected << " " << c.deleted << " " << c.newCount;
  }
}

}  // namespace
