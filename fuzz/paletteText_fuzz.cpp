// Feeds arbitrary bytes to the text palette reader (bit 0 of the first byte
// picks ".pcs" or ".txt", the rest is the file). Whatever the bytes, it
// answers the colours it read, each with fourth byte 0, and clamped sizes
// when there are any; a colour written back and read again is the same.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/paletteFuzz.h"
#include "main/toolwindow/palFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzzsupport::QuietWarnings();
  const bool crlf = (data[0] & 1) != 0;
  const std::string path =
      WriteShmInput("paletteText_fuzz", crlf ? ".txt" : ".pcs", data + 1, size - 1);
  std::vector<TColor32> colours;
  int32_t declared = -7;
  TPaletteSize repeat{-7, -7}, item{-7, -7};
  const int32_t n = ReadPaletteText(path, colours, declared, repeat, item);
  fuzzsupport::check(n >= 0 && size_t(n) == colours.size() && declared == n);
  // A colour statement takes at least three bytes.
  fuzzsupport::check(size_t(n) <= size / 3 + 1);
  for (const TColor32& c : colours)
    fuzzsupport::check(c.a == 0);
  if (n == 0) {
    fuzzsupport::check(item.cx == -7 && repeat.cx == -7);
    return 0;
  }
  fuzzsupport::check(item.cx >= 8 && item.cx <= 64 && item.cy >= 8 && item.cy <= 64);
  fuzzsupport::check(repeat.cx >= 1 && repeat.cx <= 64 && repeat.cy >= 1 && repeat.cy <= 64);
  const std::string out = path + ".out" + (crlf ? ".txt" : ".pcs");
  fuzzsupport::check(SavePaletteText(out, colours.data(), n, crlf, repeat, item));
  std::vector<TColor32> back;
  TPaletteSize repeat2, item2;
  fuzzsupport::check(ReadPaletteText(out, back, declared, repeat2, item2) == n);
  fuzzsupport::check(back == colours && repeat2 == repeat && item2 == item);
  return 0;
}
