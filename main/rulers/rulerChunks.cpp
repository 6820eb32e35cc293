/*
 * Writes and reads the ruler chunks of a file: one chunk per ruler, plus a set chunk holding the
 * count and the active index. A ruler chunk is a chunk head, a fixed head, a zero-padded UTF-16
 * title, and then the kind's record, which lies past the size the chunk head declares. SaveRulers
 * reports which rulers were written so that SaveRulerSetHeader stores matching positions. Loading
 * appends each ruler chunk to the list, then LoadRulerSetHeader sets the active ruler and checks
 * the count. Titles are held as UTF-8 and converted to and from UTF-16 at this boundary.
 */
#include "main/rulers/rulerChunks.h"

#include <algorithm>
#include <array>
#include <new>
#include <string_view>
#include <vector>

#include "main/files/myFile.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerPersRecords.h"
#include "main/system/leBytes.h"

namespace {

constexpr char kRulerWord[] = "定規";
constexpr uint32_t kTagRuler = ChunkTag("QRLR");
constexpr uint32_t kTagRulerSet = ChunkTag("QRLI");

// Every failure of the ruler chunks is made here; returns code.
uint8_t RulerChunkFail(uint8_t code) {
  return code;
}

void Warn(const std::string& text) {
  ShowWarning(text);
}

std::string ReadErrorText(int code) {
  return std::string(kRulerWord) +
         "読み込み中にエラーが検出されました (err=" + std::to_string(code) + ")";
}

// The title area: the text's UTF-16 bytes and 2 or 4 zero bytes up to the
// next multiple of 4 strictly beyond the text.
std::vector<uint8_t> TitleArea(const std::u16string& title) {
  // Example: 3 characters give (6 + 4) / 4 * 4 = 8 bytes, 6 of text and 2 zero; 2 characters give
  // 8 bytes, 4 of them zero. The area therefore always ends in at least one zero character, where
  // the reader stops.
  std::vector<uint8_t> area((2 * title.size() + 4) / 4 * 4, 0);
  for (size_t i = 0; i < title.size(); ++i)
    le::Store16(&area[2 * i], title[i]);
  return area;
}

uint8_t WriteRulerChunk(TStream& stream, const TRulerData& ruler) {
  if (!IsKnownRulerType(ruler.FRulerType)) return RulerChunkFail(rrRulerKind);
  std::array<uint8_t, kPersRecordSize> record;
  uint16_t recordLength = 0;
  if (const uint8_t r = RulerToRecord(ruler, record, recordLength); r != rrSuccess)
    return RulerChunkFail(r);
  const std::u16string title = RulerTitleToWide(ruler.FTitle);
  const std::vector<uint8_t> area = TitleArea(title);
  // Titles past 32767 characters do not fit the length field; readers take
  // the title from its area and never consult the field.
  const uint64_t titleBytes = 2 * uint64_t(title.size()) + 1;
  std::array<uint8_t, kChunkHeadSize + kRulerChunkFixedHead> head{};
  le::Store32(&head[0], kTagRuler);
  // The chunk size covers only the fixed head and the title area. The recordLength bytes of the
  // record follow beyond it, which is why SkipRulerChunk adds the record length to the chunk's
  // end.
  le::Store32(&head[4], uint32_t(kRulerChunkFixedHead + area.size()));
  le::Store32(&head[8], uint32_t(ruler.FIndex));
  le::Store32(&head[12], uint32_t(ruler.FRulerType));
  le::Store16(&head[16], ruler.FDens);
  le::Store16(&head[18], ruler.FVisible ? 1 : 0);
  le::Store16(&head[20], uint16_t(titleBytes > 0xFFFF ? 0xFFFF : titleBytes));
  le::Store16(&head[22], RulerRecordVersion(ruler.FRulerType));
  le::Store16(&head[24], recordLength);
  if (!stream.WriteBuffer(head.data(), int64_t(head.size())) ||
      !stream.WriteBuffer(area.data(), int64_t(area.size())) ||
      !stream.WriteBuffer(record.data(), recordLength))
    return RulerChunkFail(rrWriteShort);
  return rrSuccess;
}

// Moves past a type record that is not read.
uint8_t SkipRecord(TStream& stream, uint16_t length) {
  const int64_t here = stream.GetPosition();
  if (here < 0) return RulerChunkFail(rrSeek);
  const int64_t target = here + length;
  if (stream.Seek(target, soBeginning) != target) return RulerChunkFail(rrSeek);
  return rrSuccess;
}

struct SRulerHead {
  int32_t index;
  int32_t kind;
  uint16_t dens;
  uint16_t visible;
  uint16_t version;
  uint16_t recordLength;
};

// The ruler a readable record describes, made with the record's values.
uint8_t RulerFromRecord(TStream& stream, const SRulerHead& h, const sRect& document,
                        std::unique_ptr<TRulerData>& out) {
  std::array<uint8_t, kPersRecordSize> record{};
  // The buffer starts zeroed and only recordLength bytes are read, so any bytes a typed record
  // copies beyond that are zero.
  if (!stream.ReadBuffer(record.data(), h.recordLength)) return RulerChunkFail(rrReadShort);
  switch (h.kind) {
    case typeRulerPersOne:
    case typeRulerPersTwo:
    case typeRulerPersThree:
      // Perspective kinds build their ruler from the raw bytes, given the kind and version; the
      // caller rejects a null result as rrRulerCreate.
      out = NewPerspectiveRulerFromRecord(h.kind, h.version, record.data(), document);
      return rrSuccess;
    case typeRulerParallel: {
      auto ruler = std::make_unique<TParallelData>(false);
      // Version 1 of the parallel record has its own layout; every other readable version goes
      // through the typed record.
      if (h.version == 1) {
        (void)ApplyParallelRulerRecordV1(*ruler, record.data());
      } else {
        TParallelRulerRecord r;
        std::copy_n(record.begin(), r.size(), r.begin());
        (void)ApplyParallelRulerRecord(*ruler, r);
      }
      out = std::move(ruler);
      return rrSuccess;
    }
    case typeRulerRadiation: {
      auto ruler = std::make_unique<TRadiantData>(false);
      TRadiantRulerRecord r;
      std::copy_n(record.begin(), r.size(), r.begin());
      (void)ApplyRadiantRulerRecord(*ruler, r);
      out = std::move(ruler);
      return rrSuccess;
    }
    case typeRulerCircle: {
      auto ruler = std::make_unique<TCircleRulerData>(false);
      TCircleRulerRecord r;
      std::copy_n(record.begin(), r.size(), r.begin());
      (void)ApplyCircleRulerRecord(*ruler, r);
      out = std::move(ruler);
      return rrSuccess;
    }
    default:
      return RulerChunkFail(rrRulerKind);
  }
}

// The kind's defaults, for a record too new to read.
std::unique_ptr<TRulerData> DefaultRuler(int32_t kind, const sRect& document) {
  switch (kind) {
    case typeRulerParallel:
      return std::make_unique<TParallelData>(false);
    case typeRulerRadiation:
      return std::make_unique<TRadiantData>(document, false);
    case typeRulerCircle:
      return std::make_unique<TCircleRulerData>(document, false);
    default:
      return NewPerspectiveRulerFromRecord(kind, 0, nullptr, document);
  }
}

uint8_t LoadRulerChunk(TStream& stream, TRulerMngr* rulers, int64_t size, const sRect& document,
                       IRulerChunkReport* report) {
  if (size < kRulerChunkFixedHead) return RulerChunkFail(rrReadShort);
  const int64_t start = stream.GetPosition();
  if (start < 0) return RulerChunkFail(rrSeek);
  std::array<uint8_t, kRulerChunkFixedHead> raw;
  if (!stream.ReadBuffer(raw.data(), int64_t(raw.size()))) return RulerChunkFail(rrReadShort);
  SRulerHead h;
  // Fixed head offsets: index 0, kind 4, density 8, visibility 10, version 14, record length 16.
  // The title length at 12 is not read.
  h.index = int32_t(le::Load32(&raw[0]));
  h.kind = int32_t(le::Load32(&raw[4]));
  h.dens = le::Load16(&raw[8]);
  h.visible = le::Load16(&raw[10]);
  h.version = le::Load16(&raw[14]);
  h.recordLength = le::Load16(&raw[16]);

  const bool known = h.kind >= typeRulerPersOne && h.kind <= typeRulerCircle;
  const bool tooNew = RulerRecordTooNew(h.kind, h.version);
  // A damaged head must not make the reader take bytes of the next chunk.
  if (known && !tooNew && h.recordLength != RulerRecordSizeRead(h.kind, h.version))
    return RulerChunkFail(rrReadShort);
  // The whole chunk body and the record after it (start + fixed head + area + record length) must
  // lie inside the stream before anything is allocated or read.
  const int64_t areaSize = size - kRulerChunkFixedHead;
  const int64_t streamSize = stream.GetSize();
  if (streamSize < 0 || start + kRulerChunkFixedHead + areaSize + h.recordLength > streamSize)
    return RulerChunkFail(rrReadShort);

  std::vector<uint8_t> area;
  try {
    area.resize(size_t(areaSize));
  } catch (const std::bad_alloc&) {
    return RulerChunkFail(rrNoMemory);
  }
  if (!stream.ReadBuffer(area.data(), areaSize)) return RulerChunkFail(rrReadShort);
  std::u16string wide;
  // Title characters are taken two bytes at a time up to the first zero; an odd trailing byte is
  // ignored.
  for (size_t i = 0; i + 1 < area.size(); i += 2) {
    const char16_t c = char16_t(le::Load16(&area[i]));
    if (c == 0) break;
    wide.push_back(c);
  }
  // The list is checked only after the area has been read, so on this failure the stream already
  // stands past the title area.
  if (rulers == nullptr) return RulerChunkFail(rrNoRulerList);
  const std::string title = RulerTitleFromWide(wide);

  // A record too new to read is skipped after a warning. The ruler is then built from the kind's
  // defaults below, still taking title, density and visibility from the head.
  if (tooNew) {
    Warn(ReadErrorText(rrVersion));
    if (const uint8_t r = SkipRecord(stream, h.recordLength); r != rrSuccess) return r;
  }
  if (report != nullptr) report->Progress(title + "をロードしています...");
  // An unknown kind is warned about and its record skipped. The skip's result is returned, so the
  // chunk can load as a success with no ruler added.
  if (!known) {
    Warn(ReadErrorText(rrRulerKind));
    return SkipRecord(stream, h.recordLength);
  }

  std::unique_ptr<TRulerData> ruler;
  try {
    if (tooNew) {
      ruler = DefaultRuler(h.kind, document);
    } else if (const uint8_t r = RulerFromRecord(stream, h, document, ruler); r != rrSuccess) {
      return r;
    }
  } catch (const std::bad_alloc&) {
    return RulerChunkFail(rrRulerCreate);
  }
  if (ruler == nullptr) return RulerChunkFail(rrRulerCreate);
  ruler->setTitle(title);
  // The head's kind overrides whatever the constructor set, and the density keeps only its low 8
  // bits.
  ruler->FRulerType = TRulerType(h.kind);
  ruler->setDens(uint8_t(h.dens));
  ruler->setVisible(h.visible != 0);
  // New rulers go to the end of the list in file order; a negative insert result becomes
  // rrRulerInsert.
  if (rulers->insertData(rulers->FTotalNum, ruler) < 0) return RulerChunkFail(rrRulerInsert);
  if (report != nullptr) report->Step();
  return rrSuccess;
}

}  // namespace

TFileResult SkipRulerChunk(TStream& stream, int64_t chunkStart, const SChunkHead& head) {
  std::array<uint8_t, 2> length{};
  const int64_t size = stream.GetSize();
  // The record length sits 16 bytes into the fixed head. If that length can be read and the chunk
  // end plus the record still lies inside the stream, the skip moves past both; otherwise the
  // general chunk skip is used.
  if (head.tag == kTagRuler && head.size >= kRulerChunkFixedHead && chunkStart >= 0 &&
      size >= 0 && stream.SetPosition(chunkStart + kChunkHeadSize + 16) &&
      stream.ReadBuffer(length.data(), int64_t(length.size()))) {
    const int64_t end = ChunkEnd(chunkStart, head) + le::Load16(length.data());
    if (end <= size) return stream.SetPosition(end) ? TFileResult(frSuccess) : FileFail(frSeek);
  }
  return SkipChunk(stream, chunkStart, head);
}

std::u16string RulerTitleToWide(const std::string& text) {
  std::u16string out;
  size_t i = 0;
  const auto byte = [&](size_t k) { return uint8_t(text[k]); };
  while (i < text.size()) {
    const uint8_t b = byte(i);
    uint32_t cp = 0xFFFD;
    // The lead byte gives the sequence length: under 0x80 one byte, 110xxxxx two, 1110xxxx three,
    // 11110xxx four. Any other lead byte, or a sequence cut off by the end of the text, becomes
    // U+FFFD and consumes one byte.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) {
      ++i;
    } else {
      uint32_t v = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
      bool ok = true;
      for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) ok = false;
        v = v << 6 | (byte(i + k) & 0x3F);
      }
      const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
      // Bad continuation bytes, overlong forms, values beyond U+10FFFF and surrogate values are
      // rejected the same way, one byte at a time. Example: C3 A9 gives (0x03 << 6) | 0x29 =
      // U+00E9.
      if (ok && v >= minimum[n] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
        cp = v;
        i += n;
      } else {
        ++i;
      }
    }
    // Code points from U+10000 up are split into a surrogate pair. Example: U+1F600 minus 0x10000
    // is 0xF600, giving 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

std::string RulerTitleFromWide(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    // A high surrogate followed by a low one is joined back into one code point; any unpaired
    // surrogate becomes U+FFFD.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | cp >> 6));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | cp >> 12));
      out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | cp >> 18));
      out.push_back(char(0x80 | (cp >> 12 & 0x3F)));
      out.push_back(char(0x80 | (cp >> 6 & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

int32_t SaveRulers(TStream& stream, const TRulerMngr* rulers, IRulerChunkReport* report,
                   SRulerSetWritten* written) {
  SRulerSetWritten result;
  if (rulers != nullptr) {
    bool activeWritten = false;
    for (int32_t i = 0; i < rulers->Count(); ++i) {
      const TRulerData* ruler = rulers->getRulerData(i);
      if (ruler == nullptr) continue;
      if (report != nullptr) report->Progress(ruler->FTitle + "を保存しています...");
      const TFileResult r = WriteTruncatingOnFailure(
          stream, [&]() -> TFileResult { return WriteRulerChunk(stream, *ruler); });
      if (r != frSuccess) {
        Warn(std::string(kRulerWord) + " (\"" + ruler->FTitle +
             "\") の保存に失敗しました (err=" + std::to_string(r) + ")");
      } else {
        // The active ruler's index is mapped to its position among the chunks actually written,
        // because null or failed entries leave gaps. Example: rulers 0 to 3, with 1 failing and 3
        // active, give activeIndex 2.
        if (i == rulers->FActiveIndex) {
          result.activeIndex = result.count;
          activeWritten = true;
        }
        ++result.count;
      }
      if (report != nullptr) report->Step();
    }
    // If the active ruler was not written, the first written chunk becomes active, or -1 when
    // nothing was written.
    if (!activeWritten) result.activeIndex = result.count > 0 ? 0 : -1;
  }
  if (written != nullptr) *written = result;
  return result.count;
}

bool SaveRulerSetHeader(TStream& stream, const TRulerMngr* rulers,
                        const SRulerSetWritten& written) {
  const TFileResult r = WriteTruncatingOnFailure(stream, [&]() -> TFileResult {
    if (rulers == nullptr) return RulerChunkFail(rrNoRulerList);
    std::array<uint8_t, kChunkHeadSize + kRulerSetHeaderSize> chunk{};
    le::Store32(&chunk[0], kTagRulerSet);
    le::Store32(&chunk[4], kRulerSetHeaderSize);
    // The count goes at offset 0 and the active index at 4 of the set header, where
    // LoadRulerSetHeader reads them.
    le::Store32(&chunk[8], uint32_t(written.count));
    le::Store32(&chunk[12], uint32_t(written.activeIndex));
    if (!stream.WriteBuffer(chunk.data(), int64_t(chunk.size())))
      return RulerChunkFail(rrWriteShort);
    return rrSuccess;
  });
  if (r == frSuccess) return true;
  Warn(std::string(kRulerWord) + "の保存に失敗しました (err=" + std::to_string(r) + ")");
  return false;
}

uint8_t LoadRulers(TStream& stream, TRulerMngr* rulers, int64_t size, const sRect& document,
                   IRulerChunkReport* report) {
  // Allocation and length errors anywhere in loading become rrException instead of leaving the
  // function.
  try {
    return LoadRulerChunk(stream, rulers, size, document, report);
  } catch (const std::bad_alloc&) {
    return RulerChunkFail(rrException);
  } catch (const std::length_error&) {
    return RulerChunkFail(rrException);
  }
}

uint8_t LoadRulerSetHeader(TStream& stream, TRulerMngr* rulers) {
  std::array<uint8_t, kRulerSetHeaderSize> raw;
  if (!stream.ReadBuffer(raw.data(), int64_t(raw.size()))) return RulerChunkFail(rrReadShort);
  if (rulers == nullptr) return RulerChunkFail(rrNoRulerList);
  // The active index is applied before the count check, so it is set even when the count does not
  // match the rulers loaded.
  rulers->setActiveIndex(int32_t(le::Load32(&raw[4])));
  if (int32_t(le::Load32(&raw[0])) != rulers->FTotalNum) return RulerChunkFail(rrCountMismatch);
  return rrSuccess;
}
