// Feeds arbitrary bytes to the gradation readers: one "QGRD" record as the
// filter events read it, and the gradation set reader replacing and then
// appending to a collection with the special entry. Whatever the bytes, each
// answers a code; every gradation taken is packed and answers colours.
#include <cstddef>
#include <cstdint>

#include "main/brush/gradMngr.h"
#include "main/presets/gradSetFile.h"
#include "main/presets/presetProfile.h"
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
  {
    CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
    CColorSlotGroup stops(16);
    SGradAttr attr{};
    if (ReadGradChunk(s, stops, attr) == frSuccess) {
      check(stops.getSlotMaxIdx() >= 1);
      if (stops.refresh()) (void)stops.getColor(0x8000);
    }
  }
  TPresetProfile profile;
  for (const bool append : {false, true}) {
    CGradMngr m(true, &profile.gradAttr);
    (void)m.makeDefault();
    CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
    (void)ReadGradSet(m, s, append, profile, "fuzz.qgd");
    check(m.count() > 0);
    check(m.getCurIndex() >= -1 && m.getCurIndex() < m.count());
    for (int32_t i = 0; i < m.count(); ++i) {
      const CGradObj& g = *m.getGrad(i);
      check(g.crsg->isPacked());
      (void)g.crsg->getColor(0x4000);
    }
  }
  return 0;
}
