// The rulers of a native document on its stream: one "QRLR" chunk per ruler
// in list order, then one "QRLI" chunk with the count and the active index.
//
// "QRLR": tag, u32 size (26 + title area), the 26-byte fixed head (i32 index,
// i32 kind, u16 density, u16 visible, u16 title bytes + 1, u16 record
// version, u16 record length, 8 reserved bytes), the title area (UTF-16, then
// 2 or 4 zero bytes up to a multiple of 4), then the kind's type record,
// which the size does not count.
// "QRLI": tag, u32 size 16, i32 count, i32 active index, 8 reserved bytes.
//
// Results are the codes of rulerRecords.h (0 success).
#pragma once

#include <cstdint>
#include <string>

#include "main/files/myFile.h"
#include "main/raster/geomRecords.h"
#include "main/rulers/rulerRecords.h"

class TStream;
class TRulerMngr;

inline constexpr int32_t kRulerChunkFixedHead = 26;
inline constexpr int32_t kRulerSetHeaderSize = 16;

// The progress dialog of the document's reader and writer; warnings go to
// the warning box (ShowWarning).
class IRulerChunkReport {
 public:
  virtual ~IRulerChunkReport() = default;
  virtual void Progress(const std::string& /*text*/) {}
  virtual void Step() {}
};

// What the "QRLI" chunk must say about the "QRLR" chunks written before it.
struct SRulerSetWritten {
  // The number of "QRLR" chunks written.
  int32_t count = 0;
  // The active ruler's place among them: 0 when it was not written, -1 when
  // no ruler was.
  int32_t activeIndex = -1;
};

// One "QRLR" chunk per ruler of the list, in list order. A ruler whose chunk
// fails is cut from the stream again and reported ("定規", its title and the
// code); the others are still written. Returns the number written; written
// (optional) receives what the "QRLI" chunk must carry. A null list writes
// nothing.
int32_t SaveRulers(TStream& stream, const TRulerMngr* rulers, IRulerChunkReport* report,
                   SRulerSetWritten* written = nullptr);
// The "QRLI" chunk with written's count and active index. False, the chunk
// cut again and reported, on failure (67 without a ruler list).
[[nodiscard]] bool SaveRulerSetHeader(TStream& stream, const TRulerMngr* rulers,
                                      const SRulerSetWritten& written);

// Reads one "QRLR" chunk whose tag and size field the caller has read; size
// is that field and document the document rectangle (the rulers of a record
// too new to read are made over it). Appends the ruler to the list. Nothing
// is read past the chunk: a size below 26 (9), a record length that is not
// its kind's and version's (9), or a title area and record that run past the
// stream's end (9) are refused before the title is read. On 0 the stream
// stands right after the type record.
// Passes over a ruler chunk that was not read, its type record included (the
// record follows the chunk, its length in the chunk's head); another chunk,
// or a record past the stream's end, is passed over as SkipChunk does.
[[nodiscard]] TFileResult SkipRulerChunk(TStream& stream, int64_t chunkStart,
                                         const SChunkHead& head);

[[nodiscard]] uint8_t LoadRulers(TStream& stream, TRulerMngr* rulers, int64_t size,
                                 const sRect& document, IRulerChunkReport* report = nullptr);
// Reads the 16 bytes after the "QRLI" head: sets the active index (clamped to
// the rulers read) and answers 68 when the count differs from theirs.
[[nodiscard]] uint8_t LoadRulerSetHeader(TStream& stream, TRulerMngr* rulers);

// UTF-8 and UTF-16 of the titles; malformed sequences become U+FFFD.
[[nodiscard]] std::u16string RulerTitleToWide(const std::string& text);
[[nodiscard]] std::string RulerTitleFromWide(const std::u16string& text);
