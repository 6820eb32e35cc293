/*
 * Writes and reads the 32-byte header that the nib and brush sets share, and runs the chunk loop
 * that hands each item chunk to a reader callback. The loop keeps its own count of remaining bytes
 * and seeks to the next computed chunk after every step. Where the callback leaves the stream
 * therefore never decides what is read next.
 */
#include "main/presets/penSetFile.h"

#include "main/raster/vclStream.h"
#include "main/system/leBytes.h"

TFileResult WritePenSetHeader(TStream& stream, const SPenSetHeader& head) {
  // Zero-filled, so the 16 bytes after the current index go out as zeros.
  uint8_t b[kPenSetHeadSize] = {};
  le::Store32(b, head.tag);
  le::Store32(b + 4, kPenSetHeadSize - kChunkHeadSize);
  le::Store32(b + 8, kPenSetVersion);
  le::Store16(b + 12, head.count);
  // A current of -1 (none) is stored as 0xFFFF; ReadPenSetHeader's signed cast turns it back into
  // -1.
  le::Store16(b + 14, uint16_t(head.current));
  if (!stream.WriteBuffer(b, sizeof b)) return FileFail(frWriteShort);
  return frSuccess;
}

TFileResult ReadPenSetHeader(TStream& stream, uint32_t tag, SPenSetHeader& head) {
  uint8_t b[kPenSetHeadSize];
  if (!stream.ReadBuffer(b, sizeof b)) return FileFail(frReadShort);
  const uint32_t t = le::Load32(b);
  if (t != kTagPSST && t != kTagPMST) return FileFail(frChunkTag);
  // A tag of 0 accepts either set tag; any other tag must match the stored one exactly.
  if (tag != 0 && t != tag) return FileFail(frChunkTag);
  if (le::Load32(b + 4) != uint32_t(kPenSetHeadSize - kChunkHeadSize))
    return FileFail(frChunkSizeMismatch);
  // Only the low 16 bits of the stored version are compared, so its high bits are ignored.
  if ((le::Load32(b + 8) & 0xFFFFu) > kPenSetVersion) return FileFail(frVersion);
  head.tag = t;
  head.count = le::Load16(b + 12);
  head.current = int16_t(le::Load16(b + 14));
  return frSuccess;
}

SPenSetReadResult ReadPenSetItems(TStream& stream, const SPenSetHeader& head, uint32_t itemTag,
                                  const TPenSetItemReader& readItem) {
  SPenSetReadResult res;
  res.head = head;
  const int64_t size = stream.GetSize();
  int64_t pos = stream.GetPosition();
  // A stream that cannot report its size or position fails with frSeek before any item is read.
  if (size < 0 || pos < 0) {
    res.code = FileFail(frSeek);
    return res;
  }
  int64_t remain = size - pos;
  int32_t itemsLeft = head.count;
  while (itemsLeft > 0 && remain > 0) {
    SChunkHead ch;
    if (const TFileResult r = ReadChunkHead(stream, ch); r != 0) {
      res.code = r;
      break;
    }
    // The chunk must fit in what is left after its head. For example, with remain 100 the limit is
    // 92, so size 93 is rejected.
    if (ch.size < 0 || int64_t(ch.size) > remain - kChunkHeadSize) {
      res.code = FileFail(frSeek);
      break;
    }
    // The item body starts here. The next position is computed from this point, not from wherever
    // readItem stopped.
    const int64_t record = pos + kChunkHeadSize;
    int64_t extra = 0;
    if (ch.tag == itemTag) {
      --itemsLeft;
      TFileResult r;
      // An exception from readItem counts as that item's failure; the loop goes on to the next
      // chunk.
      try {
        r = readItem(stream, ch.size, extra);
      } catch (...) {
        r = FileFail(frException);
      }
      if (r == frSuccess) ++res.read;
      // The chunks an item takes lie inside the stream: the readers check
      // each against its end before taking its bytes.
      if (extra < 0 || extra > remain - kChunkHeadSize - ch.size) extra = 0;
    }
    // Example: pos 32, size 120, extra 200 gives record 40, next pos 360, and remain reduced by
    // 328.
    pos = record + ch.size + extra;
    remain -= kChunkHeadSize + ch.size + extra;
    if (stream.Seek(pos, soBeginning) != pos) {
      res.code = FileFail(frSeek);
      break;
    }
  }
  return res;
}
