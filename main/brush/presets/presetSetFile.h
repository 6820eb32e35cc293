// What the tone and gradation set files share: their own result codes, the
// name area of their records, opening a set for reading, the messages a load
// or save shows, and finding the default set of a collection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "main/files/myFile.h"

class TFileStream;
class TStream;
struct CAppProfile;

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

// 4 when the file is missing, 6 when it cannot be opened for reading.
[[nodiscard]] TFileResult OpenPresetSet(const std::string& path,
                                        std::unique_ptr<TFileStream>& file);
[[nodiscard]] bool PresetFileExists(const std::string& path);

// "%sの読み込みに失敗しました (err=%d)", "%sの保存に失敗しました (err=%d)" and
// "%d個の%sが読み込めませんでした" with the set's caption.
void ShowPresetLoadFailed(const char* caption, TFileResult code);
void ShowPresetSaveFailed(const char* caption, TFileResult code);
void ShowPresetUnread(const char* caption, int32_t missing);

// The default set of a collection. When prefFile names no existing file,
// the file name in the preset folder (the profile's, or DefaultPresetPath)
// is taken; when that is missing too and the program was installed, it is
// first copied there from the shipped sets (never over an existing file).
// An existing file is loaded through load (which replaces the collection);
// without one, or when the load fails, makeDefault runs when make is set and
// prefFile is cleared. Returns whether a set was loaded or built.
bool LoadDefaultPresetSet(std::string& prefFile, const std::string& name,
                          const CAppProfile& profile, bool make,
                          const std::function<bool(const std::string&)>& load,
                          const std::function<bool()>& makeDefault);
