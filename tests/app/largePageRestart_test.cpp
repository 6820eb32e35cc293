#include "main/app/largePageRestart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only a render run restarts, once: not with the variable already set (by
// the user, or by the restart itself), not without large pages, not for a
// run the viewer switch takes over.
TEST(LargePageRestart, OnlyARenderRunWithoutTheVariableRestarts) {
  constexpr size_t kLarge = size_t{2} << 20;
  struct Case {
    std::vector<std::string> args;
    const char* tunables;
    size_t large;
    bool restarts;
  };
  const Case cases[] = {
      {{"-render", "-png", "-oout", "a.qv5"}, nullptr, kLarge, true},
      {{"-RENDER", "a.qv5"}, nullptr, kLarge, true},
      {{"a.qv5", "/render"}, nullptr, kLarge, true},
      {{"-render", "a.qv5"}, kLargePageHeapTunable, kLarge, false},
      {{"-render", "a.qv5"}, "glibc.malloc.arena_max=1", kLarge, false},
      {{"-render", "a.qv5"}, nullptr, 0, false},
      {{"-render", "-viewer", "a.qv5"}, nullptr, kLarge, false},
      {{"-viewer", "-render", "a.qv5"}, nullptr, kLarge, true},
      {{"-renderx", "a.qv5"}, nullptr, kLarge, false},
      {{"render.qv5"}, nullptr, kLarge, false},
      {{}, nullptr, kLarge, false},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line + (c.tunables != nullptr ? c.tunables : "(unset)"));
    EXPECT_EQ(WantsLargePageRestart(c.args, c.tunables, c.large), c.restarts);
  }
}

}  // namespace
