// What the nib set (.psh) and brush set (.pmt) files share beside what every
// set file does (presetSetFile.h): the 32-byte header chunk and the chunk
// loop that reads the items.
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
#include <new>
#include <string>
#include <vector>

#include "main/files/atomicSave.h"
#include "main/files/myFile.h"
#include "main/presets/presetSetFile.h"
#include "main/raster/utfText.h"
#include "main/raster/vclStream.h"

class TStream;

inline constexpr uint32_t kTagPSST = ChunkTag("PSST");
inline constexpr uint32_t kTagPMST = ChunkTag("PMST");
inline constexpr int32_t kPenSetHeadSize = 32;
inline constexpr uint32_t kPenSetVersion = 1;

struct SPenSetHeader {
  uint32_t tag = 0;
  uint16_t count = 0;
  int16_t current = -1;
};

[[nodiscard]] TFileResult WritePenSetHeader(TStream& stream, const SPenSetHeader& head);
// 9 short, 16 neither set tag (or not the expected one when tag is not 0),
// 17 a size other than 24, 12 a version above 1 (its low 16 bits).
[[nodiscard]] TFileResult ReadPenSetHeader(TStream& stream, uint32_t tag, SPenSetHeader& head);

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

// The set-level reads and writes of the nib and brush collections, which
// share the members used here (count, getObj, getCurIndex, setCurIndex,
// reset, SetLastPath, SetModified).

// The header, then each item through writeItem (stream, item); the first
// failure ends it with its code. 37 for an empty collection.
template <class Mngr, class WriteItem>
[[nodiscard]] TFileResult WritePenSetStreamOf(TStream& stream, const Mngr& mngr, uint32_t setTag,
                                              WriteItem writeItem) {
  if (mngr.count() == 0) return FileFail(frPresetEmpty);
  SPenSetHeader head;
  head.tag = setTag;
  head.count = uint16_t(mngr.count());
  head.current = int16_t(mngr.getCurIndex());
  if (const TFileResult r = WritePenSetHeader(stream, head); r != 0) return r;
  for (int32_t i = 0; i < mngr.count(); ++i) {
    if (const TFileResult r = writeItem(stream, *mngr.getObj(i)); r != 0) return r;
  }
  return frSuccess;
}

// writeSet (stream, mngr) at path through a temporary file; on success the
// last path becomes path and the modified flag is cleared.
template <class Mngr, class WriteSet>
[[nodiscard]] TFileResult WritePenSetFileOf(const std::string& path, Mngr& mngr,
                                            WriteSet writeSet) {
  if (mngr.count() == 0) return FileFail(frPresetEmpty);
  const TFileResult r = SaveFileAtomically(path, [&](TStream& s) { return writeSet(s, mngr); });
  if (r != frSuccess) return r;
  mngr.SetLastPath(Utf8ToUtf16(path));
  mngr.SetModified(false);
  return frSuccess;
}

// Reads one item whose 8-byte head (of size bytes) was read: the stream
// stands at its record; on success item holds it and extra grew by the bytes
// of the chunks after it that were taken for it.
template <class Item>
using TPenSetItemRead = std::function<TFileResult(TStream& stream, int32_t size, int64_t& extra,
                                                  std::unique_ptr<Item>& item)>;

// The header tagged setTag, then the chunk loop with readItem. The items are
// read aside and handed to appendItem (which returns the new index, -1 when
// the collection cannot take it) only once the file has given at least one,
// so a file that gives none changes nothing in the collection, not even its
// modified flag or last path. Unless appending, the collection is emptied
// before the items go in. See ReadNibSetStream for the codes.
template <class Mngr, class Item, class AppendItem>
[[nodiscard]] TFileResult ReadPenSetStreamOf(TStream& stream, Mngr& mngr, bool append,
                                             const std::string& path, uint32_t setTag,
                                             uint32_t itemTag, const char* caption,
                                             const TPenSetItemRead<Item>& readItem,
                                             AppendItem appendItem) {
  try {
    SPenSetHeader head;
    if (const TFileResult r = ReadPenSetHeader(stream, setTag, head); r != 0) return r;
    if (head.count == 0) return FileFail(frPresetEmpty);
    std::vector<std::unique_ptr<Item>> got;
    const SPenSetReadResult res = ReadPenSetItems(
        stream, head, itemTag, [&](TStream& s, int32_t size, int64_t& extra) -> TFileResult {
          std::unique_ptr<Item> item;
          if (const TFileResult r = readItem(s, size, extra, item); r != 0) return r;
          try {
            got.push_back(std::move(item));
          } catch (const std::bad_alloc&) {
            return FileFail(frPresetListFull);
          }
          return frSuccess;
        });
    if (got.empty()) return FileFail(frPresetEmpty);
    if (!append) mngr.reset();
    int32_t read = 0;
    for (std::unique_ptr<Item>& item : got) {
      if (appendItem(mngr, item) >= 0) ++read;
    }
    if (!append) {
      int32_t cur = head.current;
      if (cur < 0) cur = 0;
      if (cur >= read) cur = read - 1;
      mngr.setCurIndex(cur);
      mngr.SetLastPath(Utf8ToUtf16(path));
    }
    mngr.SetModified(append);
    if (read < head.count) ShowPresetUnread(caption, head.count - read);
    return res.code;
  } catch (...) {
    return FileFail(frException);
  }
}

// readSet (stream) on the file at path: 4 missing, 6 not opened.
template <class ReadSet>
[[nodiscard]] TFileResult ReadPenSetFileOf(const std::string& path, ReadSet readSet) {
  std::unique_ptr<TFileStream> file;
  if (const TFileResult r = OpenPresetSet(path, file); r != 0) return r;
  return readSet(*file);
}
