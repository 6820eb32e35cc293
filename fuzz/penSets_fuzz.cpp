// The nib set and brush set readers on arbitrary bytes: the first byte picks
// the reader, the rest is the file.
#include <cstddef>
#include <cstdint>

#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/presets/brushSetFile.h"
#include "main/presets/nibSetFile.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  WarningCollector quiet;
  TMemoryStream s;
  if (!s.WriteBuffer(data + 1, int64_t(size - 1)) || !s.SetPosition(0)) return 0;
  if (data[0] & 1) {
    CPenMethodMngr brushes;
    (void)ReadBrushSetStream(s, brushes, (data[0] & 2) != 0, "fuzz.pmt");
  } else {
    CPenShapeMngr nibs;
    (void)ReadNibSetStream(s, nibs, (data[0] & 2) != 0, "fuzz.psh");
  }
  return 0;
}
