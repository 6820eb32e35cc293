#include "main/app/largePageRestart.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "main/app/commandLine.h"
#include "main/system/vmem.h"

namespace {

bool IsSwitch(const std::string& argument, std::string_view name) {
  std::string sw;
  return IsSwitchArgument(argument, sw) && EqualsNoCase(sw, name);
}

}  // namespace

bool WantsLargePageRestart(std::span<const std::string> args, const char* tunables,
                           size_t largePageSize) {
  if (tunables != nullptr || largePageSize == 0) return false;
  // The last of the two mode switches decides, as on the command line.
  bool render = false;
  for (const std::string& arg : args) {
    if (IsSwitch(arg, "render")) render = true;
    if (IsSwitch(arg, "viewer")) render = false;
  }
  return render;
}

void RestartWithLargePageHeap(int argc, char** argv) {
  if (argc < 1 || argv == nullptr) return;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!WantsLargePageRestart(args, std::getenv(kTunablesVariable), VmemLargePageSize())) return;
  if (setenv(kTunablesVariable, kLargePageHeapTunable, 1) != 0) return;
  execv("/proc/self/exe", argv);
  // Not started again: this run goes on without the setting, and no child of
  // it inherits a setting it did not ask for.
  unsetenv(kTunablesVariable);
}
