#include <string>
#include <vector>

#include "main/app/renderRun.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return RunProgram(args);
}
