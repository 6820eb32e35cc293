// What the nib, brush, tone and gradation set files share: their own result
// codes, the name area of their records, opening a set for reading, the
// messages a load or save shows, and finding the default set of a collection
// at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "main/files/myFile.h"

class TFileStream;
class TStream;
struct TPresetProfile;

// An entry of a kind the set's file has no record for.
inline constexpr TFileResult frPresetUnwritable = 20;
// A set without entries: nothing to save, or nothing read from a file.
inline constexpr TFileResult frPresetEmpty = 37;
// The collection cannot take another entry.
inline constexpr TFileResult frPresetListFull = 48;

// The bytes a name of byteLen bytes takes in a record: rounded up to 4.
[[nodiscard]] constexpr int64_t PresetNameAreaSize(int64_t byteLen) {
  return (byteLen + 3) / 4 * 4;
}
// The name's UTF-16 bytes, then zero bytes up to a multiple of 4 of their
// count. frWriteShort on a short write.
[[nodiscard]] TFileResult WritePresetNameArea(TStream& stream, const std::u16string& name);
// Reads a name of byteLen bytes (8-bit text when wide is false) that must end
// by chunkEnd, then moves past its padding. The codes of ReadAnsiString.
[[nodiscard]] TFileResult ReadPresetNameArea(TStream& stream, int64_t byteLen, bool wide,
                                             int64_t chunkEnd, std::u16string& name);

// Reads one entry of a set: start is where its chunk head began, head that
// head; the stream stands past it. extra receives the bytes after the chunk
// that belong to the entry (its image chunk), whether or not it is taken.
// True when the entry was taken.
using TPresetEntryReader =
    std::function<bool(int64_t start, const SChunkHead& head, int64_t& extra)>;

// The chunk loop of the tone and gradation sets: while fewer than wanted
// entries were taken and bytes remain, reads a chunk head (9 when cut off)
// whose size must stay within the stream (10), gives a chunk tagged tag to
// readEntry and then passes over the chunk by its size and the extra bytes,
// whatever was read; other chunks are passed over. 1 when memory runs out.
// Either code ends the loop; taken counts the entries taken.
[[nodiscard]] TFileResult ReadPresetEntries(TStream& stream, uint32_t tag, int32_t wanted,
                                            const TPresetEntryReader& readEntry, int32_t& taken);

// Whether path names a regular file.
[[nodiscard]] bool PresetFileExists(const std::string& path);
// 4 when no file is there (nothing, or not a regular file), 6 when it cannot
// be opened for reading.
[[nodiscard]] TFileResult OpenPresetSet(const std::string& path,
                                        std::unique_ptr<TFileStream>& file);

// "%sの読み込みに失敗しました (err=%d)", "%sの保存に失敗しました (err=%d)" and
// "%d個の%sが読み込めませんでした" with the set's caption.
void ShowPresetLoadFailed(const char* caption, TFileResult code);
void ShowPresetSaveFailed(const char* caption, TFileResult code);
void ShowPresetUnread(const char* caption, int32_t missing);

// The set a collection loads at start-up: prefFile when it names a file.
// Otherwise prefFile becomes name in the preset folder (the profile's, or
// DefaultPresetPath); when that is missing too and the program was
// installed, it is first copied there from the shipped sets (the profile's
// shippedPath, or ShippedPresetPath), never over an existing file. Empty when
// there is no set to load.
[[nodiscard]] std::string FindDefaultPresetSet(std::string& prefFile, const std::string& name,
                                               const TPresetProfile& profile);

// The default set of a collection, found by FindDefaultPresetSet. An
// existing file is loaded through load (which replaces the collection);
// without one, or when the load fails, makeDefault runs when make is set and
// prefFile is cleared. Returns whether a set was loaded or built.
bool LoadDefaultPresetSet(std::string& prefFile, const std::string& name,
                          const TPresetProfile& profile, bool make,
                          const std::function<bool(const std::string&)>& load,
                          const std::function<bool()>& makeDefault);
