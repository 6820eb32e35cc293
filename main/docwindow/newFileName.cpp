/*
 * Builds a new document's name either from today's local date or from a process-wide counter.
 */
#include "main/docwindow/newFileName.h"

#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

std::atomic<int> gNewFileCount{0};

}  // namespace

std::string MakeNewFileName(bool AUseDateFileName) {
  char text[64];
  if (AUseDateFileName) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::snprintf(text, sizeof text, "%4d-%.2d-%.2d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
  } else {
    // Pre-increment makes the first name 1, and the atomic counter gives concurrent callers
    // distinct numbers.
    std::snprintf(text, sizeof text, "名称未設定 %d", ++gNewFileCount);
  }
  return text;
}
