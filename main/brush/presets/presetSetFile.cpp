/*
 * Shared code of the tone and gradation set files: writing and reading a record's padded name
 * area, opening a set for reading, the warnings a load or save shows, and finding, copying in and
 * loading the default set of a collection, with makeDefault as the fallback.
 */
#include "main/brush/presets/presetSetFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "main/brush/presets/presetFolder.h"
#include "main/brush/presets/presetProfile.h"
#include "main/raster/vclUtil.h"
#include "main/raster/warning.h"

TFileResult WritePresetNameArea(TStream& stream, const std::u16string& name) {
  const int64_t len = int64_t(name.size()) * 2;
  std::vector<uint8_t> area(size_t(PresetNameAreaSize(len)), 0);
  // Each UTF-16 unit goes out low byte first and the rest of the area stays zero; three characters
  // take 6 bytes in an area of 8.
  for (size_t i = 0; i < name.size(); ++i) {
    area[i * 2] = uint8_t(name[i]);
    area[i * 2 + 1] = uint8_t(name[i] >> 8);
  }
  // An empty name has an empty area and writes nothing.
  if (!area.empty() && !stream.WriteBuffer(area.data(), int64_t(area.size())))
    return FileFail(frWriteShort);
  return frSuccess;
}

TFileResult ReadPresetNameArea(TStream& stream, int64_t byteLen, bool wide, int64_t chunkEnd,
                               std::u16string& name) {
  if (byteLen == 0) return frSuccess;
  const int64_t start = stream.GetPosition();
  if (start < 0) return FileFail(frSeek);
  // The whole padded area must fit in the chunk before anything is read.
  if (start + PresetNameAreaSize(byteLen) > chunkEnd) return FileFail(frChunkSize);
  std::u16string text;
  const TFileResult r = wide ? ReadWideString(stream, byteLen, text, chunkEnd)
                             : ReadAnsiString(stream, byteLen, text, chunkEnd);
  if (r != frSuccess) return r;
  // The seek is taken from start, not from where the reader stopped, so the stream ends just past
  // the padding; name is left untouched on any failure.
  const int64_t past = start + PresetNameAreaSize(byteLen);
  if (stream.Seek(past, soBeginning) != past) return FileFail(frSeek);
  name = std::move(text);
  return frSuccess;
}

bool PresetFileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TFileResult OpenPresetSet(const std::string& path, std::unique_ptr<TFileStream>& file) {
  struct stat st {};
  // stat tells a missing file or folder (frFileNotExist) from any other failure (frFileOpen)
  // before the open is tried.
  if (::stat(path.c_str(), &st) != 0)
    return FileFail(errno == ENOENT || errno == ENOTDIR ? frFileNotExist : frFileOpen);
  file = OpenFileStream(path, fmOpenRead | fmShareDenyWrite);
  if (!file) return FileFail(frFileOpen);
  return frSuccess;
}

namespace {

void ShowFormatted(const char* format, const char* caption, int32_t n) {
  char text[256];
  // snprintf cuts the text to fit the 256-byte buffer.
  std::snprintf(text, sizeof text, format, caption, n);
  ShowWarning(text);
}

}  // namespace

void ShowPresetLoadFailed(const char* caption, TFileResult code) {
  ShowFormatted("%sの読み込みに失敗しました (err=%d)", caption, code);
}

void ShowPresetSaveFailed(const char* caption, TFileResult code) {
  ShowFormatted("%sの保存に失敗しました (err=%d)", caption, code);
}

void ShowPresetUnread(const char* caption, int32_t missing) {
  char text[256];
  // The count comes before the caption here, so this message does not go through ShowFormatted.
  std::snprintf(text, sizeof text, "%d個の%sが読み込めませんでした", missing, caption);
  ShowWarning(text);
}

bool LoadDefaultPresetSet(std::string& prefFile, const std::string& name,
                          const CAppProfile& profile, bool make,
                          const std::function<bool(const std::string&)>& load,
                          const std::function<bool()>& makeDefault) {
  if (!PresetFileExists(prefFile)) {
    const std::string folder =
        profile.presetPath.empty() ? DefaultPresetPath() : profile.presetPath;
    prefFile = folder.empty() ? std::string() : PathCombine(folder, name);
    if (!prefFile.empty() && !PresetFileExists(prefFile) && profile.UseInstaller)
      (void)CopyPresetIfMissing(ShippedPresetPath(), PathCombine(folder, ""), name);
  }
  // prefFile is cleared whenever nothing was loaded, also when makeDefault then succeeds.
  if (PresetFileExists(prefFile) && load(prefFile)) return true;
  prefFile.clear();
  return make && makeDefault();
}
