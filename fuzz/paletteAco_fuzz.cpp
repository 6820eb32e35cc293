// Feeds arbitrary bytes to the ".aco" reader. Whatever the bytes, it answers
// the colours it read, never more than the complete entries the file holds,
// each tagged with a colour model it converts; the loader, asked to drop CMYK
// colours, keeps exactly the others.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/paletteFuzz.h"
#include "main/toolwindow/palFile.h"

namespace {
TModalResult AlwaysYes(std::string_view, uint32_t) {
  return mrYes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::QuietWarnings();
  const std::string path = WriteShmInput("paletteAco_fuzz", ".aco", data, size);
  std::vector<TColor32> colours;
  int32_t declared = -7;
  const int32_t n = ReadPaletteAco(path, colours, declared);
  fuzzsupport::check(n >= 0 && size_t(n) == colours.size());
  fuzzsupport::check(size < 4 || size_t(n) <= (size - 4) / 10);
  if (n > 0) fuzzsupport::check(n <= declared && declared <= 65535);
  for (const TColor32& c : colours)
    fuzzsupport::check(c.a <= 3);
  const int32_t cmyk =
      int32_t(std::count_if(colours.begin(), colours.end(), [](TColor32 c) { return c.a == 3; }));
  InstallPaletteConfirm(&AlwaysYes);
  int32_t kind = 0;
  TPaletteSize repeat{-7, -7}, item{-7, -7};
  std::vector<TColor32> kept;
  const int32_t left = LoadPaletteFile(path, kind, kept, repeat, item);
  InstallPaletteConfirm(nullptr);
  fuzzsupport::check(n == 0 ? left == 0 : left == n - cmyk);
  fuzzsupport::check(repeat.cx == -7 && item.cy == -7);
  return 0;
}
