/*
 * Keeps the process-wide bug handler in an atomic, so ReportBug may run on any thread while
 * SetBugHandler swaps the handler.
 */
#include "main/system/bugCheck.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

void AbortOnBug(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: bug: %s\n", file, line, condition);
  std::abort();
}

std::atomic<BugHandler> gBugHandler{&AbortOnBug};

}  // namespace

BugHandler SetBugHandler(BugHandler handler) {
  BugHandler previous = gBugHandler.exchange(handler != nullptr ? handler : &AbortOnBug);
  // Reporting the default as nullptr means that passing the returned value back restores the
  // earlier handler exactly.
  return previous == &AbortOnBug ? nullptr : previous;
}

void ReportBug(const char* condition, const char* file, int line) {
  gBugHandler.load()(condition, file, line);
}

}  // namespace platform
