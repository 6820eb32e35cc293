// What the fuzz targets share: the invariant check, a warning sink that keeps
// the run quiet, the fresh document the open commands hand to a loader, and
// the input written to a file for the readers that take a path.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "main/events/eventMngr.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "bench/support/paperBuilder.h"
#include "main/raster/warning.h"
#include "main/rulers/rulerData.h"

namespace fuzzsupport {

// A broken invariant stops the run as a crash, so libFuzzer keeps the input.
inline void check(bool ok) {
  if (!ok) __builtin_trap();
}

class CQuietSink final : public IWarningSink {
 public:
  void showWarning(std::string_view) override {}
};

inline void QuietWarnings() {
  static CQuietSink quiet;
  SetWarningSink(&quiet);
}

// A document with its managers and a recording recorder, not yet created:
// what the open commands hand to a loader.
inline std::unique_ptr<TPaper> FreshPaper() {
  auto paper = std::make_unique<TPaper>();
  (void)papersupport::InstallManagers(*paper, papersupport::SPaperManagers{8, 8});
  return paper;
}

// The input as a file of this process (several runs may share /tmp), named
// with the extension the reader goes by.
inline std::string WriteInputFile(std::string_view target, std::string_view extension,
                                  const uint8_t* data, size_t size) {
  const std::string path = "/tmp/" + std::string(target) + "_" + std::to_string(getpid()) +
                           std::string(extension);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  out.close();
  check(out.good());
  return path;
}

inline uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The pixels a target lets a document have: larger documents are legal, but
// a fuzzer that finds a large head spends its time filling pixels, not reading.
inline constexpr uint64_t kDocumentPixelBudget = 512 * 512;

}  // namespace fuzzsupport
