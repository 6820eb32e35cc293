// Feeds arbitrary bytes to the PSD reader and asks it for everything: the
// header, every resource the program reads, every layer record and channel
// and every merged channel. Each call must answer a code or data that fits
// its stated size; nothing may read past the bytes or allocate more than the
// bytes can describe (libFuzzer's memory limit catches that).
//
// The first byte chooses the largest side the reader takes (as the document
// import does, or the format's own limit), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "main/imaging/psdCodec.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int32_t maxSide = (data[0] & 1) != 0 ? 10000 : kPsdFormatMaxSide;
  CPsdReader reader;
  if (reader.Open(std::vector<uint8_t>(data + 1, data + size), maxSide) != IMKDLLERR_NOTHING)
    return 0;
  const SPsdHeader& h = reader.Header();
  check(h.width >= 1 && h.width <= maxSide && h.height >= 1 && h.height <= maxSide);
  std::span<const uint8_t> res;
  for (const uint16_t id : {kPsdResAlphaNames, kPsdResThumbnail, kPsdResThumbnailOld})
    if (reader.Resource(id, res)) check(res.size() < size);
  SPsdChannel ch;
  for (int32_t i = 0; i < h.layerCount; ++i) {
    SPsdLayerRecord r;
    if (reader.ReadLayer(i, r) != IMKDLLERR_NOTHING) continue;
    for (size_t c = 0; c < r.channelIds.size(); ++c) {
      if (reader.ReadLayerChannel(i, int32_t(c), ch) != IMKDLLERR_NOTHING) {
        check(ch.data.empty());
        continue;
      }
      check(ch.data.size() == size_t(ch.width) * size_t(ch.height));
    }
  }
  for (int32_t c = 0; c < h.totalChannels; ++c) {
    if (reader.ReadMergedChannel(c, ch) == IMKDLLERR_NOTHING)
      check(ch.data.size() == size_t(ch.rowBytes) * size_t(h.height));
  }
  return 0;
}
