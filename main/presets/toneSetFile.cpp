/*
 * Saves and loads the screen-tone set file for a CToneMngr collection. WriteToneSet writes the set
 * head inside SaveFileAtomically, then each entry's record and image chunk through WriteToneEntry.
 * ReadToneSet checks the head and passes each "QPAT" chunk to ReadToneEntry through
 * ReadPresetEntries. It collects the made entries aside, and only once at least one was read does
 * it reset or append the collection. The Save/Load wrappers turn the result code into a warning
 * and a bool, and the dialog and default-set functions only choose the path first.
 */
#include "main/presets/toneSetFile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "main/brush/toneMngr.h"
#include "main/files/atomicSave.h"
#include "main/files/previewChunk.h"
#include "main/presets/fileDialog.h"
#include "main/presets/presetProfile.h"
#include "main/presets/presetSetFile.h"
#include "main/raster/utfText.h"
#include "main/raster/vclStream.h"
#include "main/system/leBytes.h"

namespace {

// The name's byte length is stored in 16 bits, so a name is cut to 32767 UTF-16 units, which is
// 65534 bytes.
constexpr size_t kMaxNameChars = 0xFFFF / 2;

TFileResult WriteToneEntry(TStream& s, const CPatObj& pat) {
  // Only these two kinds are CPat8 objects with an 8-bit image, and any other kind fails before a
  // byte is written.
  if (pat.objType != potStd && pat.objType != potTone) return FileFail(frPresetUnwritable);
  const auto& p8 = static_cast<const CPat8&>(pat);
  const TChannel& img = p8.channel();
  const std::u16string name = Utf8ToUtf16(pat.name()).substr(0, kMaxNameChars);
  const int64_t nameLen = int64_t(name.size()) * 2;
  const bool tone = pat.objType == potTone;

  uint8_t h[kToneChunkHeadSize] = {};
  le::Store32(h, kTagQPAT);
  // The size counts the 72 head bytes after the tag and size, plus the name area; the image chunk
  // that follows is not counted.
  le::Store32(h + 4, uint32_t(kToneChunkHeadSize - 8 + PresetNameAreaSize(nameLen)));
  le::Store16(h + 8, 8);
  le::Store16(h + 10, tone ? 1 : 0);
  le::Store16(h + 12, uint16_t(nameLen));
  le::Store16(h + 14, kToneChunkVersion);
  // A pattern gets kToneFlagPattern, a tone may get kToneFlagGenName, and either kind may get
  // kToneFlagNega.
  uint32_t flags = p8.Fnega ? kToneFlagNega : 0;
  if (tone) {
    const SToneAttr& a = static_cast<const CPat8Tone&>(pat).toneAttr;
    if (a.genName) flags |= kToneFlagGenName;
    // Offsets 48 to 71 hold the tone attributes; for a pattern they keep the zeros from the
    // initializer.
    le::Store32(h + 48, uint32_t(a.pattern));
    le::StoreF32(h + 52, a.dpi);
    le::StoreF32(h + 56, a.line);
    le::StoreF32(h + 60, a.percent);
    le::StoreF32(h + 64, a.degree);
    le::Store32(h + 68, uint32_t(a.band));
  } else {
    flags |= kToneFlagPattern;
  }
  le::Store32(h + 16, flags);
  le::Store32(h + 20, uint32_t(pat.zoom));
  le::Store32(h + 24, uint32_t(pat.ofs.x));
  le::Store32(h + 28, uint32_t(pat.ofs.y));
  le::Store32(h + 32, uint32_t(img.Width()));
  le::Store32(h + 36, uint32_t(img.Height()));
  if (!s.WriteBuffer(h, sizeof h)) return FileFail(frWriteShort);
  if (const TFileResult r = WritePresetNameArea(s, name); r != frSuccess) return r;

  SPreviewDesc d;
  d.kind = kPreviewScrambled;
  d.format = tone ? kPreviewFormatTone : kPreviewFormatPattern;
  d.group = kToneSetGroup;
  d.key = kToneSetKey;
  d.stride = kToneSetStride;
  d.srcWidth = d.width = img.Width();
  d.srcHeight = d.height = img.Height();
  d.rawLen = uint32_t(img.getImageDataBytes());
  return WritePreviewChunk(s, d, img.Buffer());
}

// The attributes of a stored tone held to their ranges: the dot shape one of
// the ten (the maker draws any other number as the last, so that is what it
// becomes), the percentage 0 to 100 (anything not a number 0) and the band 0
// to 100 percent steps (the maker's window never reaches further).
void ClampToneAttr(SToneAttr& a) {
  if (a.pattern < 0 || a.pattern >= kTonePatTypeCount) a.pattern = kTonePatTypeCount - 1;
  a.percent = std::isnan(a.percent) ? 0.0f : std::clamp(a.percent, 0.0f, 100.0f);
  a.band = std::clamp(a.band, int32_t(0), int32_t(100));
}

// A stored zoom held to the entry's zoom range, so that a damaged file cannot
// make a huge working copy. A pattern under 5 pixels has a smallest zoom
// above its largest: then only the largest holds, and the zoom is at least 1.
int32_t ClampedZoom(const CPatObj& pat, int32_t zoom) {
  sRange rng{};
  pat.getZoomRange(rng);
  // Worked case: a range of min 8 and max 4 gives lo 1 and clamps to 1..4, so a zoom of 0 becomes
  // 1 and a zoom of 10 becomes 4.
  const int32_t lo = rng.min <= rng.max ? rng.min : 1;
  return std::clamp(zoom, lo, std::max(lo, rng.max));
}

// One entry whose "QPAT" head (8 bytes) was read at start: the record, its
// image chunk after it, and the entry they make. imageLen is the length of
// the image chunk when it was read.
TFileResult ReadToneEntry(CToneMngr& mngr, TStream& s, int64_t start, const SChunkHead& head,
                          std::unique_ptr<CPatObj>& entry, int64_t& imageLen) {
  // head.size excludes the tag and size, so anything under 72 cannot hold the fixed fields.
  if (head.size < kToneChunkHeadSize - 8) return FileFail(frChunkSize);
  uint8_t h[kToneChunkHeadSize];
  // Reading into h + 8 keeps the writer's offsets; h[0..7] is never loaded.
  if (!s.ReadBuffer(h + 8, kToneChunkHeadSize - 8)) return FileFail(frReadShort);
  const int64_t chunkEnd = ChunkEnd(start, head);
  const uint16_t nameLen = le::Load16(h + 12);
  // The name must end inside the chunk; ReadPresetNameArea also gets chunkEnd to bound what it
  // reads.
  if (start + kToneChunkHeadSize + int64_t(nameLen) > chunkEnd) return FileFail(frChunkSize);
  // Only 8 bits per pixel are accepted.
  if (le::Load16(h + 8) != 8) return FileFail(frPreviewFormat);
  const uint16_t version = le::Load16(h + 14);
  if (version > kToneChunkVersion) return FileFail(frVersion);
  std::u16string name;
  // Records of version 2 and later store UTF-16 names; earlier versions store 8-bit text.
  if (const TFileResult r = ReadPresetNameArea(s, nameLen, version >= 2, chunkEnd, name);
      r != frSuccess)
    return r;
  // Seeking to the chunk's end skips the name padding and any bytes past the known fields, so the
  // image chunk is read next.
  if (s.Seek(chunkEnd, soBeginning) != chunkEnd) return FileFail(frSeek);

  SPreviewDesc d;
  std::unique_ptr<TChannel> img;
  // imageLen goes back to ReadPresetEntries through the callback.
  if (const TFileResult r = ReadPreviewChunk(s, d, img, imageLen); r != frSuccess) return r;

  const uint16_t kind = le::Load16(h + 10);
  const uint32_t flags = le::Load32(h + 16);
  const int32_t zoom = int32_t(le::Load32(h + 20));
  const TPoint ofs{int32_t(le::Load32(h + 24)), int32_t(le::Load32(h + 28))};
  const std::string name8 = Utf16ToUtf8(name);
  std::unique_ptr<CPat8> made;
  if (kind == 0) {
    // The zoom is clamped against the range of the made pattern itself, after it is created,
    // because that range comes from the object.
    made = mngr.createPattern(*img, zoom, ofs);
    if (made != nullptr) made->zoom = ClampedZoom(*made, zoom);
  } else if (kind == 1) {
    SToneAttr a;
    ToneAttrInit(a);
    a.pattern = int32_t(le::Load32(h + 48));
    a.dpi = le::LoadF32(h + 52);
    a.line = le::LoadF32(h + 56);
    a.percent = le::LoadF32(h + 60);
    a.degree = le::LoadF32(h + 64);
    a.band = int32_t(le::Load32(h + 68));
    a.genName = (flags & kToneFlagGenName) != 0;
    a.name = name8;
    ClampToneAttr(a);
    // The stored image is passed along, so the tone keeps it instead of drawing a new one.
    made = mngr.createTone(a, false, img.get());
    if (made != nullptr) {
      made->ofs = ofs;
      made->zoom = ClampedZoom(*made, zoom);
    }
  } else {
    return FileFail(frPreviewFormat);
  }
  // A null from the manager is reported as a full preset list.
  if (made == nullptr) return FileFail(frPresetListFull);
  // The name is set after creation for both kinds, with the same UTF-8 text.
  made->setName(name8);
  made->Fnega = (flags & kToneFlagNega) != 0;
  entry = std::move(made);
  return frSuccess;
}

}  // namespace

TFileResult WriteToneSet(CToneMngr& mngr, const std::string& path) {
  // Failing here, before SaveFileAtomically, means no file is created for an empty collection.
  if (mngr.count() == 0) return FileFail(frPresetEmpty);
  const TFileResult r = SaveFileAtomically(path, [&](TStream& s) -> TFileResult {
    uint8_t h[kToneSetHeadSize] = {};
    le::Store32(h, kTagPTST);
    le::Store32(h + 4, kToneSetHeadSize - 8);
    le::Store16(h + 10, kToneSetVersion);
    le::Store16(h + 12, uint16_t(mngr.count()));
    // Both values are stored in 16 bits; a negative current index, meaning none, is stored as 0.
    le::Store16(h + 14, uint16_t(mngr.getCurIndex() < 0 ? 0 : mngr.getCurIndex()));
    if (!s.WriteBuffer(h, sizeof h)) return FileFail(frWriteShort);
    for (int32_t i = 0; i < mngr.count(); ++i) {
      const CPatObj& pat = *mngr.getPattern(i);
      const TFileResult c = WriteTruncatingOnFailure(s, [&] { return WriteToneEntry(s, pat); });
      if (c != frSuccess) return c;
    }
    return frSuccess;
  });
  if (r != frSuccess) return r;
  // The last path and modified flag change only after the whole save succeeded.
  mngr.SetLastPath(path);
  mngr.SetModified(false);
  return frSuccess;
}

TFileResult ReadToneSet(CToneMngr& mngr, TStream& stream, bool append, const std::string& path) {
  uint8_t h[kToneSetHeadSize];
  if (!stream.ReadBuffer(h, sizeof h)) return FileFail(frReadShort);
  if (const TFileResult r = CheckChunkHeader(h, kTagPTST, kToneSetHeadSize - 8); r != frSuccess)
    return r;
  // The word at offset 8 must be zero.
  if (le::Load16(h + 8) != 0) return FileFail(frPreviewFormat);
  if (le::Load16(h + 10) > kToneSetVersion) return FileFail(frVersion);
  const int32_t promised = le::Load16(h + 12);
  // A head that promises no entries is treated as an empty set.
  if (promised == 0) return FileFail(frPresetEmpty);
  const int32_t storedCur = le::Load16(h + 14);

  // Read aside: a file that gives no entry leaves the collection as it was.
  std::vector<std::unique_ptr<CPatObj>> got;
  int32_t read = 0;
  const TFileResult code = ReadPresetEntries(
      stream, kTagQPAT, promised,
      [&](int64_t start, const SChunkHead& head, int64_t& imageLen) {
        std::unique_ptr<CPatObj> entry;
        // On failure the entry is not kept, and false goes back to ReadPresetEntries.
        if (ReadToneEntry(mngr, stream, start, head, entry, imageLen) != frSuccess) return false;
        got.push_back(std::move(entry));
        return true;
      },
      read);
  // With nothing read, the collection has not been touched yet, because reset comes below; the
  // error code wins over frPresetEmpty.
  if (read == 0) return code != frSuccess ? code : FileFail(frPresetEmpty);

  if (!append) mngr.reset();
  // The bool results of appendPattern and setCurPat are ignored.
  for (auto& p : got) (void)mngr.appendPattern(std::move(p));
  if (!append) {
    (void)mngr.setCurPat(storedCur);
    mngr.SetLastPath(path);
  }
  // After a replace, the collection matches the file just read; after an append it matches no file
  // and stays modified.
  mngr.SetModified(append);
  // Worked case: 5 promised and 3 read gives a warning for 2 unread entries.
  if (read < promised) ShowPresetUnread(kToneSetCaption, promised - read);
  // A read that kept entries still returns the failing code, so LoadToneMngr warns while the
  // entries stay loaded.
  return code;
}

TFileResult LoadToneSet(CToneMngr& mngr, const std::string& path, bool append) {
  std::unique_ptr<TFileStream> file;
  if (const TFileResult r = OpenPresetSet(path, file); r != frSuccess) return r;
  return ReadToneSet(mngr, *file, append, path);
}

bool SaveToneMngr(CToneMngr& mngr, const std::string& path) {
  const TFileResult r = WriteToneSet(mngr, path);
  if (r != frSuccess) ShowPresetSaveFailed(kToneSetCaption, r);
  return r == frSuccess;
}

bool LoadToneMngr(CToneMngr& mngr, const std::string& path, bool append) {
  const TFileResult r = LoadToneSet(mngr, path, append);
  if (r != frSuccess) ShowPresetLoadFailed(kToneSetCaption, r);
  return r == frSuccess;
}

bool LoadToneMngrByDialog(CToneMngr& mngr, bool append) {
  std::string path;
  // A cancelled dialog returns false before anything is loaded.
  return ExecuteFileDialogFrom(mngr.getLastPath(), ofScreenTonesR, path) &&
         LoadToneMngr(mngr, path, append);
}

bool SaveToneMngrByDialog(CToneMngr& mngr) {
  std::string path;
  return ExecuteFileDialogFrom(mngr.getLastPath(), ofScreenTonesW, path) &&
         SaveToneMngr(mngr, path);
}

bool LoadDefaultToneMngr(CToneMngr& mngr, TPresetProfile& profile, bool make) {
  const bool done = LoadDefaultPresetSet(
      profile.toneFile, "default.qtn", profile, make,
      [&](const std::string& p) { return LoadToneMngr(mngr, p, false); },
      [&] { return mngr.makeDefault(); });
  // With no set loaded, the last path is cleared as well, so the dialogs do not start from a path
  // that was not loaded.
  if (profile.toneFile.empty()) mngr.SetLastPath(std::string());
  return done;
}
