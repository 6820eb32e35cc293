// Feeds arbitrary bytes to a chunk loop built from the chunk primitives, the
// way the file readers use them: every head is read, its size checked against
// the fixed head of its kind and the rest of the stream, strings are read
// bounded by their chunk, and unknown chunks are skipped by their size. The
// loop must end (every step moves forward or stops with a code), never read
// outside the stream, and leave the position inside it.
//
// The same bytes then go through TMyMemory's typed reads, which must read
// zeros past the write end instead of foreign memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "main/files/myFile.h"
#include "main/system/leBytes.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// "WSTR" and "ASTR": a 4-byte fixed head with the string's byte count, then
// the string. "FIXD": exactly 16 bytes. Everything else is skipped.
TFileResult ReadChunks(TStream& s) {
  const int64_t size = s.GetSize();
  while (!AtStreamEnd(s)) {
    const int64_t start = s.GetPosition();
    check(start >= 0 && start < size);
    SChunkHead head{};
    if (const TFileResult r = ReadChunkHead(s, head); r != frSuccess) return r;
    if (head.tag == ChunkTag("WSTR") || head.tag == ChunkTag("ASTR")) {
      if (const TFileResult r = CheckChunkSize(s, start, head, 4); r != frSuccess) return r;
      uint8_t fixed[4];
      check(s.ReadBuffer(fixed, 4));  // the size check guarantees the fixed head
      const int64_t count = int32_t(le::Load32(fixed));
      std::u16string text;
      const TFileResult r = head.tag == ChunkTag("WSTR")
                                ? ReadWideString(s, count, text, ChunkEnd(start, head))
                                : ReadAnsiString(s, count, text, ChunkEnd(start, head));
      if (r != frSuccess) return r;
      check(s.GetPosition() <= ChunkEnd(start, head));
      check(text.size() <= size_t(count));
    } else if (head.tag == ChunkTag("FIXD")) {
      uint8_t whole[8 + 16];
      check(s.Seek(start, soBeginning) == start);
      if (!s.ReadBuffer(whole, sizeof whole)) return frReadShort;
      if (const TFileResult r = CheckChunkHeader(whole, ChunkTag("FIXD"), 16); r != frSuccess)
        return r;
    }
    if (const TFileResult r = SkipChunk(s, start, head); r != frSuccess) return r;
    check(s.GetPosition() > start && s.GetPosition() <= size);
  }
  return frSuccess;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    CFixedMemStream s(const_cast<uint8_t*>(data), int64_t(size));
    const TFileResult r = ReadChunks(s);
    check(r == frSuccess || r == frReadShort || r == frChunkSize || r == frChunkTag ||
          r == frChunkSizeMismatch);
    check(s.GetPosition() >= 0 && s.GetPosition() <= int64_t(size));
  }
  {
    TMyMemory m(16);
    if (size > 0) check(m.WriteFromBuffer(data, int32_t(size)));
    // Read everything as a sequence of typed reads picked by the bytes
    // themselves, past the write end on purpose.
    for (size_t i = 0; i < size + 8; ++i) {
      switch ((i < size ? data[i] : i) % 4) {
        case 0:
          (void)m.ReadBYTE();
          break;
        case 1:
          (void)m.ReadWORD();
          break;
        case 2:
          (void)m.ReadDWORD();
          break;
        default:
          (void)m.ReadInteger(int32_t(i % 7) - 3);
          break;
      }
    }
    m.SetPosition(m.m_writed);
    check(m.ReadDWORD() == 0);
  }
  return 0;
}
