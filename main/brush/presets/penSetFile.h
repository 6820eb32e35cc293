// What the nib set (.psh) and brush set (.pmt) files share: their result
// codes, the 32-byte header chunk, the name area of their records, and the
// chunk loop that reads the items.
//
//   header (32 bytes): tag "PSST" or "PMST", size 24, version 1 (32 bits),
//   item count (unsigned 16), current index (signed 16, -1 none), 16 zeros.
//
// Every item is a chunk of its own tag followed by the chunks it carries
// (its image, icon or nib); a reader passes over what it cannot read by the
// item's size plus the bytes of the chunks it took for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "main/files/myFile.h"

class TFileStream;
class TStream;

inline constexpr uint32_t kTagPSST = ChunkTag("PSST");
inline constexpr uint32_t kTagPMST = ChunkTag("PMST");
inline constexpr int32_t kPenSetHeadSize = 32;
inline constexpr uint32_t kPenSetVersion = 1;

// The set files' own codes beside the chunk codes.
enum : TFileResult {
  // A nib of a kind that cannot be written.
  frPenSetNibKind = 20,
  // Nothing to write, or nothing read.
  frPenSetEmpty = 37,
  // The item could not be added to the collection.
  frPenSetAppend = 48,
};

struct SPenSetHeader {
  uint32_t tag = 0;
  uint16_t count = 0;
  int16_t current = -1;
};

[[nodiscard]] TFileResult WritePenSetHeader(TStream& stream, const SPenSetHeader& head);
// 9 short, 16 neither set tag (or not the expected one when tag is not 0),
// 17 a size other than 24, 12 a version above 1 (its low 16 bits).
[[nodiscard]] TFileResult ReadPenSetHeader(TStream& stream, uint32_t tag, SPenSetHeader& head);

// The bytes a name of byteLen bytes takes: rounded up to a multiple of 4.
[[nodiscard]] constexpr int64_t PenSetNameArea(int64_t byteLen) { return (byteLen + 3) / 4 * 4; }
// The name's UTF-16 bytes and zero bytes up to a multiple of 4. 8 on a
// short write.
[[nodiscard]] TFileResult WritePenSetName(TStream& stream, const std::u16string& name);

// Reads one item whose 8-byte head was read; the stream stands at its
// record. extra receives the bytes of the chunks after the item that were
// taken for it. The item is kept by the callback's owner on success.
using TPenSetItemReader =
    std::function<TFileResult(TStream& stream, int32_t size, int64_t& extra)>;

struct SPenSetReadResult {
  TFileResult code = frSuccess;
  SPenSetHeader head;
  int32_t read = 0;  // items read
};

// The chunk loop after the header: while items remain by the header count
// and bytes remain in the stream, reads a chunk head (9 when cut off); a
// size past the stream's end gives 10 and ends the loop; a chunk tagged
// itemTag goes to readItem, and whatever readItem did, the stream goes on
// past the item's size and the extra bytes it took. Other chunks are passed
// over. Returns the loop's code (0, 9 or 10) and the number of items read.
[[nodiscard]] SPenSetReadResult ReadPenSetItems(TStream& stream, const SPenSetHeader& head,
                                                uint32_t itemTag,
                                                const TPenSetItemReader& readItem);

// 4 when the file is missing, 6 when it cannot be opened for reading.
[[nodiscard]] TFileResult OpenPenSetFile(const std::string& path,
                                         std::unique_ptr<TFileStream>& file);

// The messages a load or save shows with the set's caption.
void ShowPenSetLoadFailed(const char* caption, TFileResult code);
void ShowPenSetSaveFailed(const char* caption, TFileResult code);
void ShowPenSetUnread(const char* caption, int32_t missing);
