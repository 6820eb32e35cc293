/*
 * Saves and loads gradation sets. WriteGradSet writes a "GRST" head and then one "QGRD" record,
 * through WriteGradChunk, for each entry except the special one, all inside SaveFileAtomically.
 * ReadGradSet checks the head and hands each record to ReadGradChunk through ReadPresetEntries. It
 * collects the results in a side list, and only when at least one gradation arrived does it
 * replace or extend the manager, set the current entry, and reapply the profile colours and common
 * attributes. The Save/Load wrappers turn result codes into messages, and the dialog variants
 * first choose a path starting from the manager's last path.
 */
#include "main/presets/gradSetFile.h"

#include <algorithm>
#include <new>
#include <vector>

#include "main/brush/gradMngr.h"
#include "main/files/atomicSave.h"
#include "main/presets/fileDialog.h"
#include "main/presets/presetProfile.h"
#include "main/presets/presetSetFile.h"
#include "main/raster/vclStream.h"
#include "main/system/leBytes.h"

namespace {

// The longest name a record counts: its byte length is 16 bits.
constexpr size_t kMaxNameChars = 0xFFFF / 2;

// A colour of the profile (blue, green, red from the low byte up) as a stop
// colour (red, green, blue, then the source byte).
sRGBA StopColour(Cardinal c, uint8_t source) {
  // Example: c = 0x00FF8000 gives R 0xFF, G 0x80, B 0x00, and source goes into A.
  sRGBA r{};
  r.R = uint8_t(c >> 16);
  r.G = uint8_t(c >> 8);
  r.B = uint8_t(c);
  r.A = source;
  return r;
}

// The stored current index counts only the stored records. With the special entry at 1 and the
// current entry at 3, the head stores 2. When the special entry is itself current, the flag is set
// and the index is written unadjusted.
TFileResult WriteGradSetHead(TStream& s, const CGradMngr& mngr, int32_t stored) {
  uint8_t h[kGradSetHeadSize] = {};
  le::Store32(h, kTagGRST);
  le::Store32(h + 4, kGradSetHeadSize - 8);
  le::Store16(h + 8, kGradSetVersion);
  le::Store16(h + 10, uint16_t(stored));
  int32_t cur = mngr.getCurIndex();
  if (mngr.isUsingSpecialGrad()) {
    le::Store32(h + 12, 1);
  } else if (mngr.hasSpecialGrad() && cur > mngr.getSpecialIndex()) {
    --cur;
  }
  // A negative current index, such as no current entry, is stored as 0. Bytes 20 to 31 keep the
  // zeroes from the initializer.
  le::Store16(h + 16, uint16_t(std::max(cur, 0)));
  le::Store16(h + 18, mngr.hasSpecialGrad() ? uint16_t(mngr.getSpecialIndex()) : uint16_t(0xFFFF));
  if (!s.WriteBuffer(h, sizeof h)) return FileFail(frWriteShort);
  return frSuccess;
}

}  // namespace

// Example: 3 stops give a size field of 72 plus the name area plus 28, covering everything after
// the 8-byte tag and size. Names are cut to kMaxNameChars so the byte length fits its 16-bit
// field.
TFileResult WriteGradChunk(TStream& stream, const CColorSlotGroup& stops, const SGradAttr& attr) {
  if (!stops.isPacked()) return FileFail(frGradationStops);
  const int32_t count = stops.getEndIdx() + 1;
  const std::u16string name = stops.name.substr(0, kMaxNameChars);
  const int64_t nameLen = int64_t(name.size()) * 2;
  uint8_t h[kGradChunkHeadSize] = {};
  le::Store32(h, kTagQGRD);
  le::Store32(h + 4, uint32_t(int64_t(count) * int64_t(kSCRSlotSize) +
                              PresetNameAreaSize(nameLen) + kGradChunkHeadSize - 8));
  le::Store16(h + 8, attr.enbAttr ? 1 : 0);
  le::Store16(h + 10, kGradChunkVersion);
  le::Store16(h + 12, attr.gradType);
  le::Store16(h + 14, attr.gradMap);
  le::Store16(h + 16, attr.gradRep);
  le::Store16(h + 18, uint16_t(attr.gradRepCnt));
  le::Store16(h + 30, uint16_t(count));
  le::Store16(h + 32, uint16_t(kSCRSlotSize));
  le::Store16(h + 34, uint16_t(nameLen));
  if (!stream.WriteBuffer(h, sizeof h)) return FileFail(frWriteShort);
  if (const TFileResult r = WritePresetNameArea(stream, name); r != frSuccess) return r;
  // A missing slot ends the record with an error after the head and name have already been
  // written.
  for (int32_t i = 0; i < count; ++i) {
    const sCRSlot* slot = stops.getSlot(i);
    if (slot == nullptr) return FileFail(frGradationStops);
    uint8_t b[kSCRSlotSize];
    StoreSCRSlot(*slot, b);
    if (!stream.WriteBuffer(b, sizeof b)) return FileFail(frWriteShort);
  }
  return frSuccess;
}

// The chunk end is measured from the position before the head. Stops and attr are changed only
// after every check has passed, so a failed read leaves them as they were.
TFileResult ReadGradChunk(TStream& stream, CColorSlotGroup& stops, SGradAttr& attr) {
  const int64_t start = stream.GetPosition();
  if (start < 0) return FileFail(frSeek);
  uint8_t h[kGradChunkHeadSize];
  if (!stream.ReadBuffer(h, sizeof h)) return FileFail(frReadShort);
  if (const TFileResult r = CheckChunkTag(h, kTagQGRD); r != frSuccess) return r;
  const uint16_t version = le::Load16(h + 10);
  if (version >= 3) return FileFail(frVersion);
  const int32_t size = int32_t(le::Load32(h + 4));
  const int64_t chunkEnd = start + kChunkHeadSize + int64_t(size);
  if (size < kGradChunkHeadSize - 8 || chunkEnd > stream.GetSize()) return FileFail(frChunkSize);

  SGradAttr a;
  a.enbAttr = (le::Load16(h + 8) & 1) != 0;
  // Out-of-range stored values are clamped to the last member rather than rejected. For example, a
  // gradType of 7 becomes 3.
  a.gradType = eGradType(std::min<uint16_t>(le::Load16(h + 12), 3));
  a.gradMap = eGradMap(std::min<uint16_t>(le::Load16(h + 14), 2));
  a.gradRep = eGradRep(std::min<uint16_t>(le::Load16(h + 16), 2));
  a.gradRepCnt = le::Load16(h + 18);

  std::u16string name;
  if (const TFileResult r =
          ReadPresetNameArea(stream, le::Load16(h + 34), version >= 2, chunkEnd, name);
      r != frSuccess)
    return r;

  std::vector<sCRSlot> slots;
  try {
    // Stops are read while a whole 24-byte slot still fits before the chunk end, so the stored
    // stop count is ignored. A negative position ends the loop, and the two-stop test below then
    // rejects the record.
    for (int64_t pos = stream.GetPosition(); pos >= 0 && pos + int64_t(kSCRSlotSize) <= chunkEnd;
         pos += int64_t(kSCRSlotSize)) {
      if (slots.size() >= size_t(kCRSlotMaxNum)) return FileFail(frPresetListFull);
      uint8_t b[kSCRSlotSize];
      if (!stream.ReadBuffer(b, sizeof b)) return FileFail(frReadShort);
      slots.push_back(LoadSCRSlot(b));
    }
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  }
  if (slots.size() < 2) return FileFail(frGradationStops);
  // Seeking to the chunk end skips any bytes left over after the last whole slot.
  if (stream.Seek(chunkEnd, soBeginning) != chunkEnd) return FileFail(frSeek);

  stops.reset(0);
  for (size_t i = 0; i < slots.size(); ++i) (void)stops.setColor(int32_t(i), slots[i]);
  stops.setName(name);
  attr = a;
  return frSuccess;
}

// Only the special entry counts as nothing to store, and in that case the function returns before
// the file is opened.
TFileResult WriteGradSet(CGradMngr& mngr, const std::string& path) {
  const int32_t stored = mngr.count() - (mngr.hasSpecialGrad() ? 1 : 0);
  if (stored <= 0) return FileFail(frPresetEmpty);
  const TFileResult r = SaveFileAtomically(path, [&](TStream& s) -> TFileResult {
    if (const TFileResult h = WriteGradSetHead(s, mngr, stored); h != frSuccess) return h;
    for (int32_t i = 0; i < mngr.count(); ++i) {
      if (mngr.isSpecialIdx(i)) continue;
      const CGradObj& g = *mngr.getGrad(i);
      const TFileResult c =
          WriteTruncatingOnFailure(s, [&] { return WriteGradChunk(s, *g.crsg, g.attr); });
      if (c != frSuccess) return c;
    }
    return frSuccess;
  });
  if (r != frSuccess) return r;
  mngr.SetLastPath(path);
  mngr.SetModified(false);
  return frSuccess;
}

// Nothing in mngr changes until at least one gradation has been read. On every earlier return the
// collection stays as it was.
TFileResult ReadGradSet(CGradMngr& mngr, TStream& stream, bool append,
                        const TPresetProfile& profile, const std::string& path) {
  uint8_t h[kGradSetHeadSize];
  if (!stream.ReadBuffer(h, sizeof h)) return FileFail(frReadShort);
  if (const TFileResult r = CheckChunkHeader(h, kTagGRST, kGradSetHeadSize - 8); r != frSuccess)
    return r;
  const uint16_t version = le::Load16(h + 8);
  if (version > kGradSetVersion) return FileFail(frVersion);
  const int32_t promised = le::Load16(h + 10);
  if (promised == 0) return FileFail(frPresetEmpty);
  const bool specialWasCurrent = (le::Load32(h + 12) & 1) != 0;
  const int32_t storedCur = le::Load16(h + 16);

  const sRGBA fore = StopColour(profile.colorFG, kCRSlotSourceFore);
  const sRGBA back = StopColour(profile.colorBG, kCRSlotSourceBack);

  // The set is read aside and replaces the collection only when it holds a
  // gradation, so a file that gives none leaves the collection as it was.
  std::vector<std::unique_ptr<CGradObj>> got;
  try {
    // A version 1 set, when replacing, gets a leading foreground-to-background gradation. Because
    // of this, the stored current index is shifted by one below.
    if (!append && version < 2)
      got.push_back(std::make_unique<CGradObj>(fore, back, std::u16string()));
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  }
  int32_t read = 0;
  const TFileResult code = ReadPresetEntries(
      stream, kTagQGRD, promised,
      [&](int64_t start, const SChunkHead&, int64_t&) {
        // ReadGradChunk reads the chunk head itself, so the stream is moved back to the chunk's
        // start.
        if (stream.Seek(start, soBeginning) != start) return false;
        auto g = std::make_unique<CGradObj>();
        if (ReadGradChunk(stream, *g->crsg, g->attr) != frSuccess || !g->refresh() ||
            !g->crsg->isPacked())
          return false;
        // A repeat count of 0 is raised to 1.
        if (g->attr.gradRepCnt <= 0) g->attr.gradRepCnt = 1;
        got.push_back(std::move(g));
        return true;
      },
      read);
  // When no record was read, the prepared version 1 entry is discarded with got.
  if (read == 0) return code != frSuccess ? code : FileFail(frPresetEmpty);

  if (!append) mngr.reset();
  for (auto& g : got) (void)mngr.appendGrad(std::move(g));
  if (!append) {
    (void)mngr.setCurGrad(version >= 2 || specialWasCurrent ? 0 : storedCur + 1);
    mngr.SetLastPath(path);
  }
  (void)mngr.setColors(fore, back);
  SGradAttr common;
  mngr.GetCommonAttr(common);
  mngr.SetCommonAttr(common);
  // A replaced collection matches its file, while an appended one differs from every file and is
  // marked modified.
  mngr.SetModified(append);
  // The warning is shown even when records were lost, and the code from ReadPresetEntries is still
  // returned.
  if (read < promised) ShowPresetUnread(kGradSetCaption, promised - read);
  return code;
}

TFileResult LoadGradSet(CGradMngr& mngr, const std::string& path, bool append,
                        TPresetProfile& profile) {
  std::unique_ptr<TFileStream> file;
  if (const TFileResult r = OpenPresetSet(path, file); r != frSuccess) return r;
  return ReadGradSet(mngr, *file, append, profile, path);
}

bool SaveGradMngr(CGradMngr& mngr, const std::string& path) {
  const TFileResult r = WriteGradSet(mngr, path);
  if (r != frSuccess) ShowPresetSaveFailed(kGradSetCaption, r);
  return r == frSuccess;
}

bool LoadGradMngr(CGradMngr& mngr, const std::string& path, bool append, TPresetProfile& profile) {
  const TFileResult r = LoadGradSet(mngr, path, append, profile);
  if (r != frSuccess) ShowPresetLoadFailed(kGradSetCaption, r);
  return r == frSuccess;
}

bool LoadGradMngrByDialog(CGradMngr& mngr, bool append, TPresetProfile& profile) {
  std::string path;
  // The && skips loading when the dialog is cancelled.
  return ExecuteFileDialogFrom(mngr.getLastPath(), ofGradientsR, path) &&
         LoadGradMngr(mngr, path, append, profile);
}

bool SaveGradMngrByDialog(CGradMngr& mngr) {
  std::string path;
  return ExecuteFileDialogFrom(mngr.getLastPath(), ofGradientsW, path) &&
         SaveGradMngr(mngr, path);
}

bool LoadDefaultGradMngr(CGradMngr& mngr, TPresetProfile& profile, bool make) {
  const bool done = LoadDefaultPresetSet(
      profile.gradFile, "default.qgd", profile, make,
      [&](const std::string& p) { return LoadGradMngr(mngr, p, false, profile); },
      [&] { return mngr.makeDefault(); });
  // When no set was loaded, the last path is cleared so dialogs do not start from a stale file.
  if (profile.gradFile.empty()) mngr.SetLastPath(std::string());
  return done;
}
