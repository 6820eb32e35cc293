/*
 * Helpers shared by the set files. They write and read the name area padded to 4 bytes, run the
 * entry chunk loop of the tone and gradation sets, open a set for reading, and build the Japanese
 * warning messages. They also find the default set of a collection and load it. Reads check the
 * padded name and each chunk against their limits before taking bytes, and the loop seeks to each
 * chunk's end plus its extra bytes.
 */
#include "main/presets/presetSetFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "main/presets/presetFolder.h"
#include "main/presets/presetProfile.h"
#include "main/raster/vclStream.h"
#include "main/raster/vclUtil.h"
#include "main/raster/warning.h"

TFileResult WritePresetNameArea(TStream& stream, const std::u16string& name) {
  // This is a byte count: for example, 3 characters give 6 bytes and an area of 8, with the last
  // two bytes zero.
  const int64_t len = int64_t(name.size()) * 2;
  std::vector<uint8_t> area(size_t(PresetNameAreaSize(len)), 0);
  for (size_t i = 0; i < name.size(); ++i) {
    // Low byte first, which is little-endian UTF-16.
    area[i * 2] = uint8_t(name[i]);
    area[i * 2 + 1] = uint8_t(name[i] >> 8);
  }
  // An empty name has an area of size 0, so nothing is written.
  if (!area.empty() && !stream.WriteBuffer(area.data(), int64_t(area.size())))
    return FileFail(frWriteShort);
  return frSuccess;
}

TFileResult ReadPresetNameArea(TStream& stream, int64_t byteLen, bool wide, int64_t chunkEnd,
                               std::u16string& name) {
  // A zero-length name leaves both name and the stream position unchanged.
  if (byteLen == 0) return frSuccess;
  const int64_t start = stream.GetPosition();
  if (start < 0) return FileFail(frSeek);
  // The whole padded area must fit: byteLen 5 needs 8 bytes before chunkEnd.
  if (start + PresetNameAreaSize(byteLen) > chunkEnd) return FileFail(frChunkSize);
  std::u16string text;
  const TFileResult r = wide ? ReadWideString(stream, byteLen, text, chunkEnd)
                             : ReadAnsiString(stream, byteLen, text, chunkEnd);
  if (r != frSuccess) return r;
  const int64_t past = start + PresetNameAreaSize(byteLen);
  // The stream moves past the padding whatever the string reader consumed. name changes only after
  // every step has succeeded.
  if (stream.Seek(past, soBeginning) != past) return FileFail(frSeek);
  name = std::move(text);
  return frSuccess;
}

TFileResult ReadPresetEntries(TStream& stream, uint32_t tag, int32_t wanted,
                              const TPresetEntryReader& readEntry, int32_t& taken) {
  taken = 0;
  try {
    while (taken < wanted && !AtStreamEnd(stream)) {
      const int64_t start = stream.GetPosition();
      SChunkHead head{};
      if (start < 0 || ReadChunkHead(stream, head) != frSuccess) return FileFail(frReadShort);
      const int64_t end = ChunkEnd(start, head);
      // A negative size, or a chunk that runs past the stream, ends the loop with frSeek.
      if (head.size < 0 || end > stream.GetSize()) return FileFail(frSeek);
      int64_t extra = 0;
      if (head.tag == tag && readEntry(start, head, extra)) ++taken;
      // extra is added whether or not the entry was taken, so the entry's image chunk is passed
      // over too.
      const int64_t next = end + extra;
      if (stream.Seek(next, soBeginning) != next) return FileFail(frSeek);
    }
  } catch (const std::bad_alloc&) {
    // Only running out of memory is caught here; any other exception reaches the caller.
    return FileFail(frNoMemory);
  }
  return frSuccess;
}

bool PresetFileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TFileResult OpenPresetSet(const std::string& path, std::unique_ptr<TFileStream>& file) {
  struct stat st {};
  if (path.empty()) return FileFail(frFileNotExist);
  if (::stat(path.c_str(), &st) != 0)
    return FileFail(errno == ENOENT || errno == ENOTDIR ? frFileNotExist : frFileOpen);
  // A directory or any other non-regular entry is reported as missing.
  if (!S_ISREG(st.st_mode)) return FileFail(frFileNotExist);
  file = OpenFileStream(path, fmOpenRead | fmShareDenyWrite);
  if (!file) return FileFail(frFileOpen);
  return frSuccess;
}

void ShowPresetLoadFailed(const char* caption, TFileResult code) {
  ShowWarning(std::string(caption) + "の読み込みに失敗しました (err=" + std::to_string(code) + ")");
}

void ShowPresetSaveFailed(const char* caption, TFileResult code) {
  ShowWarning(std::string(caption) + "の保存に失敗しました (err=" + std::to_string(code) + ")");
}

void ShowPresetUnread(const char* caption, int32_t missing) {
  ShowWarning(std::to_string(missing) + "個の" + caption + "が読み込めませんでした");
}

std::string FindDefaultPresetSet(std::string& prefFile, const std::string& name,
                                 const TPresetProfile& profile) {
  // An existing preference file is used as it stands, and prefFile is not touched.
  if (PresetFileExists(prefFile)) return prefFile;
  const std::string folder = profile.presetPath.empty() ? DefaultPresetPath() : profile.presetPath;
  if (folder.empty()) return {};
  // prefFile is rewritten to the folder's file even if none ends up there; LoadDefaultPresetSet
  // clears it later in that case.
  prefFile = PathCombine(folder, name);
  if (PresetFileExists(prefFile)) return prefFile;
  if (profile.UseInstaller) {
    // An existing target is never overwritten; a copy that fails leaves
    // nothing to load.
    const std::string shipped =
        profile.shippedPath.empty() ? ShippedPresetPath() : profile.shippedPath;
    (void)CopyPresetIfMissing(PathCombine(shipped, ""), PathCombine(folder, ""), name);
    // The copy's own answer is ignored: this existence check decides, which also covers a file
    // that appeared at the target in the meantime.
    if (PresetFileExists(prefFile)) return prefFile;
  }
  return {};
}

bool LoadDefaultPresetSet(std::string& prefFile, const std::string& name,
                          const TPresetProfile& profile, bool make,
                          const std::function<bool(const std::string&)>& load,
                          const std::function<bool()>& makeDefault) {
  const std::string path = FindDefaultPresetSet(prefFile, name, profile);
  if (!path.empty() && load(path)) return true;
  // Reached when no file was found or the load failed. prefFile is cleared before makeDefault, so
  // even a built default leaves it empty.
  prefFile.clear();
  return make && makeDefault();
}
