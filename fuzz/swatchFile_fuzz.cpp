// Feeds arbitrary bytes to the swatch palette's load (the first byte picks
// the kind: ".qpt", ".pcs", ".txt" or ".aco"; bit 2 appends). A load that
// fails leaves the palette wholly as it was, sizes included; one that
// succeeds holds the old swatches (when appending) and then the file's, all
// named "Undefined", and saves back to a file that loads the same colours.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/paletteFuzz.h"
#include "main/toolwindow/swatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzzsupport::QuietWarnings();
  static const char* const kExt[] = {".qpt", ".pcs", ".txt", ".aco"};
  const char* ext = kExt[data[0] & 3];
  const bool append = (data[0] & 4) != 0;
  const std::string path = WriteShmInput("swatchFile_fuzz", ext, data + 1, size - 1);
  TSwatchMngr m;
  fuzzsupport::check(m.InsertItem(-1, TColor32{1, 2, 3, 4}));
  m.SetItemSize({11, 12});
  m.SetRepeatSize({13, 14});
  m.SetModified(false);
  const TFileResult code = LoadSwatchFile(path, m, append);
  if (code != 0) {
    fuzzsupport::check(code == 37);
    fuzzsupport::check(m.ItemCount() == 1 && !m.Modified() && m.LastPath().empty());
    fuzzsupport::check(m.ItemSize() == (TPaletteSize{11, 12}));
    fuzzsupport::check(m.RepeatSize() == (TPaletteSize{13, 14}));
    return 0;
  }
  fuzzsupport::check(m.LastPath() == path && m.Modified() == append);
  fuzzsupport::check(m.ItemCount() >= (append ? 2 : 1));
  for (int32_t i = append ? 1 : 0; i < m.ItemCount(); ++i)
    fuzzsupport::check(m.GetItem(i).Name() == "Undefined");
  const std::string out = path + ".out.qpt";
  fuzzsupport::check(SaveSwatchFile(out, m) == 0);
  TSwatchMngr back;
  fuzzsupport::check(LoadSwatchFile(out, back, false) == 0);
  fuzzsupport::check(back.ItemCount() == m.ItemCount());
  for (int32_t i = 0; i < m.ItemCount(); ++i)
    fuzzsupport::check(back.GetItem(i).Color() == m.GetItem(i).Color());
  return 0;
}
