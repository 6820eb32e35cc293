#include <string>
#include <vector>

#include "main/app/largePageRestart.h"
#include "main/app/renderRun.h"

int main(int argc, char** argv) {
  // Returns only in the run that goes on.
  RestartWithLargePageHeap(argc, argv);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunProgram(args);
}
