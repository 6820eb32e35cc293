// Feeds arbitrary bytes to the ".qpt" palette reader. Whatever the bytes, it
// answers -1 or the colours it read, never more than the file holds, with
// sizes inside their ranges; the palette file loader agrees with it.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/paletteFuzz.h"
#include "main/toolwindow/palFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::QuietWarnings();
  const std::string path = WriteShmInput("paletteQpt_fuzz", ".qpt", data, size);
  std::vector<TColor32> colours;
  int32_t declared = -7;
  TPaletteSize repeat{-7, -7}, item{-7, -7};
  const int32_t n = ReadPaletteQpt(path, colours, declared, repeat, item);
  fuzzsupport::check(n >= -1);
  if (n >= 0) {
    fuzzsupport::check(size_t(n) == colours.size() && size_t(n) <= (size - 20) / 4);
    fuzzsupport::check(n <= declared);
    fuzzsupport::check(item.cx >= 8 && item.cx <= 64 && item.cy >= 8 && item.cy <= 64);
    fuzzsupport::check(repeat.cx >= 1 && repeat.cx <= 64 && repeat.cy >= 1 && repeat.cy <= 64);
  } else {
    fuzzsupport::check(item.cx == -7 && repeat.cy == -7);
  }
  int32_t kind = 0;
  std::vector<TColor32> again;
  fuzzsupport::check(LoadPaletteFile(path, kind, again, repeat, item) == n && kind == pkQpt);
  return 0;
}
