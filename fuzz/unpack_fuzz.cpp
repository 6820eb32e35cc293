// Feeds arbitrary bytes to the block unpacker. The unpacker must either
// accept, filling exactly the destination, or refuse and leave it all zero;
// an accepted block must pack back into one that unpacks to the same bytes.
//
// Input: one mode byte, four bytes of destination length (bounded to one
// event segment), then the block. With an odd mode byte the harness puts a
// valid head in front of the rest (the length, four more input bytes as the
// raw CRC, and the head's own checksum), so that the deflate stream and the
// length and CRC checks behind the head are reached, not just the head's.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "main/imaging/imkPack.h"
#include "main/system/leBytes.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const bool forgeHead = data[0] & 1;
  const uint32_t rawLen = le::Load32(data + 1) % (1u << 16);
  data += 5;
  size -= 5;

  // The block in a buffer of exactly its length, so the sanitizer sees any
  // read past what was "read from the file".
  std::vector<uint8_t> in;
  if (forgeHead) {
    if (size < 4) return 0;
    in.resize(16);
    std::memcpy(in.data(), "QZPK", 4);
    le::Store32(&in[4], rawLen);
    std::memcpy(&in[8], data, 4);
    le::Store32(&in[12], uint32_t(crc32(0, in.data(), 12)));
    in.insert(in.end(), data + 4, data + size);
  } else {
    in.assign(data, data + size);
  }
  std::vector<uint8_t> out(rawLen, 0xCD);
  uint64_t consumed = 0;
  const ImkDllErr r = ImkDllDecode(in.data(), in.size(), out.data(), rawLen, &consumed);
  if (r != IMKDLLERR_NOTHING) {
    check(consumed == 0);
    for (uint8_t b : out)
      check(b == 0);
    return 0;
  }
  check(consumed >= kImkPackHeadSize && consumed <= in.size());
  check(le::Load32(&in[8]) == uint32_t(crc32(0, out.data(), uInt(out.size()))));

  void* buffer = nullptr;
  uint64_t bufferSize = 0;
  const uint64_t n = ImkDllEncodeToMemory(out.data(), out.size(), buffer, bufferSize);
  check(n > 0);
  std::vector<uint8_t> again(rawLen);
  check(ImkDllDecode(buffer, n, again.data(), rawLen) == IMKDLLERR_NOTHING);
  check(again == out);
  std::free(buffer);
  return 0;
}
