// Feeds arbitrary bytes to the tone set reader: a collection that already
// holds an entry reads them replacing it, then appending. Whatever the bytes,
// the reader answers a code, and the collection keeps its invariant: a
// current entry exactly when the list is not empty after a replacing load
// that succeeded, and a current index inside the list.
#include <cstddef>
#include <cstdint>

#include "main/brush/toneMngr.h"
#include "main/presets/toneSetFile.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

class CQuietSink final : public IWarningSink {
 public:
  void showWarning(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CQuietSink quiet;
  SetWarningSink(&quiet);
  for (const bool append : {false, true}) {
    CToneMngr m;
    (void)m.makeDefault();
    CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
    (void)ReadToneSet(m, s, append, "fuzz.qtn");
    check(m.count() > 0);
    check(m.getCurIndex() >= -1 && m.getCurIndex() < m.count());
    check(!m.hasCurPat() || m.getActiveTone() == m.getPattern(m.getCurIndex()));
    // Tone lookups through the working copy stay inside its image.
    for (int32_t i = 0; i < 4; ++i) (void)m.effectScreenTone(i * 37 - 50, i * 91 - 70, 255);
  }
  return 0;
}
