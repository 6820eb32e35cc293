/*
 * Reads and writes brush set files. Each brush becomes a tagged chunk holding a fixed 72-byte
 * little-endian record of its render and stroke settings and its name, optionally followed by its
 * icon as a preview chunk and its nib as a complete nib chunk. The set-level stream and file
 * functions only supply tags, this per-brush reader and writer, and the manager's append to shared
 * pen-set helpers. On reading, the record's flags say which trailing chunks to expect. The bytes
 * those chunks take beyond the brush chunk's own size are added to extra, so the caller can step
 * past them.
 */
#include "main/presets/brushSetFile.h"

#include <new>

#include "main/brush/penMethod.h"
#include "main/files/atomicSave.h"
#include "main/files/previewChunk.h"
#include "main/presets/nibSetFile.h"
#include "main/presets/penSetFile.h"
#include "main/presets/presetSetFile.h"
#include "main/raster/tmtc.h"
#include "main/raster/utfText.h"
#include "main/raster/vclStream.h"
#include "main/system/leBytes.h"

namespace {

// Packs the brush's yes/no properties into the record's flag word. The reader maps each bit back,
// and the nib and icon bits also tell it which chunks follow the record.
uint32_t BrushFlags(const CPenMethodObj& brush) {
  const SPenMethodData& d = brush.methodData;
  uint32_t f = 0;
  if (brush.hasShape()) f |= kBrushFlagNib;
  if (brush.hasIcon()) f |= kBrushFlagIcon;
  if (d.renderAttr.rendersThroughChannel()) f |= kBrushFlagChannel;
  if (d.renderOpt.enbGrad) f |= kBrushFlagGrad;
  if (d.renderOpt.enbTone) f |= kBrushFlagTone;
  if (d.strokeParam.enbPrsRadius) f |= kBrushFlagPrsRadius;
  if (d.strokeParam.enbPrsOpaque) f |= kBrushFlagPrsOpaque;
  return f;
}

// The icon's pixel buffer is written as a scrambled preview chunk whose stored size and source
// size are both the icon's own size.
TFileResult WriteIconChunk(TStream& stream, const TMTC& icon) {
  SPreviewDesc desc;
  desc.kind = kPreviewScrambled;
  desc.format = kPreviewFormatIcon;
  desc.group = kBrushIconGroup;
  desc.key = kBrushIconKey;
  desc.stride = kBrushIconStride;
  desc.srcWidth = desc.width = icon.Width();
  desc.srcHeight = desc.height = icon.Height();
  desc.rawLen = uint32_t(icon.getImageDataBytes());
  return SavePreviewChunk(stream, desc, icon.Buffer());
}

// Reads the icon chunk at the stream position. On failure the stream goes
// back to the chunk; when the chunk's head is sound (a preview tag and a size
// inside the stream) the chunk is passed over and its bytes are counted, so
// that the nib chunk after a damaged picture is still found.
void ReadIconChunk(TStream& stream, int64_t& extra, std::unique_ptr<TMTC>& icon) {
  const int64_t start = stream.GetPosition();
  // A stream that cannot report its position is left untouched: no icon is taken and nothing is
  // counted.
  if (start < 0) return;
  std::unique_ptr<TMTC> image;
  if (ReadPreviewImage(stream, image) == frSuccess) {
    const int64_t end = stream.GetPosition();
    // Only a forward move is counted, so extra never shrinks here.
    if (end >= start) {
      extra += end - start;
      icon = std::move(image);
      return;
    }
  }
  // Goes back to the chunk start before trying to pass over it. If that seek fails, nothing more
  // is tried.
  if (stream.Seek(start, soBeginning) != start) return;
  SChunkHead head;
  if (ReadChunkHead(stream, head) == frSuccess && head.tag == kTagQTNL &&
      CheckChunkSize(stream, start, head, 0) == frSuccess &&
      SkipChunk(stream, start, head) == frSuccess) {
    // Counts the head plus the declared body. For example, a 4000-byte body adds kChunkHeadSize +
    // 4000.
    extra += kChunkHeadSize + head.size;
    return;
  }
  (void)stream.Seek(start, soBeginning);
}

}  // namespace

TFileResult WriteBrushChunk(TStream& stream, const CPenMethodObj& brush) {
  const std::u16string& name = brush.getName();
  // Each UTF-16 unit takes two bytes, and the length must fit the record's 16-bit field. A name of
  // 32767 units (65534 bytes) passes, 32768 units fail, and in that case nothing has been written
  // yet.
  const int64_t nameBytes = int64_t(name.size()) * 2;
  if (nameBytes > 0xFFFF) return FileFail(frChunkSize);
  const SPenMethodData& d = brush.methodData;
  // The chunk head and record are built in one zero-filled buffer, so every record offset not
  // stored below is written as zero.
  uint8_t b[kChunkHeadSize + kBrushRecordSize] = {};
  uint8_t* rec = b + kChunkHeadSize;
  le::Store32(b, kTagPMTD);
  // The chunk size covers only the record and the padded name area, not the icon or nib chunks
  // after it. That is why the reader reports those chunks through extra.
  le::Store32(b + 4, uint32_t(kBrushRecordSize + PresetNameAreaSize(nameBytes)));
  le::Store16(rec + 2, uint16_t(nameBytes));
  le::Store16(rec + 4, kBrushRecordVersion);
  le::Store32(rec + 8, BrushFlags(brush));
  rec[16] = d.renderAttr.renderMode;
  rec[17] = d.renderAttr.subRenderMode;
  rec[18] = d.renderAttr.shapeMode;
  rec[19] = d.renderAttr.renderVersion;
  le::Store32(rec + 20, d.renderAttr.param1);
  le::Store32(rec + 24, d.renderAttr.param2);
  le::Store32(rec + 28, d.renderAttr.param3);
  le::Store16(rec + 40, uint16_t(d.strokeParam.opaque));
  le::Store16(rec + 42, uint16_t(d.strokeParam.prsGamma));
  le::Store16(rec + 44, uint16_t(d.strokeParam.spacing));
  le::Store16(rec + 46, uint16_t(d.strokeParam.everyFreqR));
  le::Store16(rec + 48, uint16_t(d.strokeParam.highDensityR));
  rec[50] = uint8_t(d.strokeParam.smooth);
  rec[51] = d.strokeParam.interpolateType;
  if (!stream.WriteBuffer(b, sizeof b)) return FileFail(frWriteShort);
  if (const TFileResult r = WritePresetNameArea(stream, name); r != 0) return r;
  // A brush whose icon cannot be written keeps its flag: the reader finds
  // the nib chunk where the icon should be, refuses it as an icon and goes
  // on with it as the nib.
  if (brush.hasIcon()) (void)WriteIconChunk(stream, *brush.getIcon());
  // A nib write is wrapped in WriteTruncatingOnFailure, and its code becomes the brush's result.
  // An icon failure, by contrast, is ignored above.
  if (brush.hasShape()) {
    return WriteTruncatingOnFailure(stream,
                                    [&] { return WriteNibChunk(stream, *brush.getShapeObj()); });
  }
  return frSuccess;
}

TFileResult ReadBrushChunk(TStream& stream, int32_t size, int64_t& extra,
                           std::unique_ptr<CPenMethodObj>& brush) {
  const int64_t record = stream.GetPosition();
  if (record < 0) return FileFail(frSeek);
  // The declared size must hold the record, and (checked after the record is read) the record plus
  // the name. The name is then read with chunkEnd as its limit.
  if (size < kBrushRecordSize) return FileFail(frChunkSize);
  const int64_t chunkEnd = record + size;
  uint8_t rec[kBrushRecordSize];
  if (!stream.ReadBuffer(rec, sizeof rec)) return FileFail(frReadShort);
  const int32_t nameBytes = le::Load16(rec + 2);
  const int32_t version = le::Load16(rec + 4);
  if (size < kBrushRecordSize + nameBytes) return FileFail(frChunkSize);
  std::u16string name;
  // Records below version 3 hold an 8-bit name; later ones hold UTF-16.
  const TFileResult rn = version < 3 ? ReadAnsiString(stream, nameBytes, name, chunkEnd)
                                     : ReadWideString(stream, nameBytes, name, chunkEnd);
  if (rn != 0) return rn;
  // Seeking to the chunk end passes over the name padding and any trailing bytes, however much the
  // name read consumed.
  if (stream.Seek(chunkEnd, soBeginning) != chunkEnd) return FileFail(frReadShort);
  // The version is checked only after that seek, so this error leaves the stream at the end of the
  // record and name area.
  if (version >= 5) return FileFail(frVersion);
  const uint32_t flags = le::Load32(rec + 8);

  int64_t taken = 0;
  std::unique_ptr<TMTC> icon;
  // An icon that cannot be read is not an error; the brush just has no icon.
  if ((flags & kBrushFlagIcon) != 0) ReadIconChunk(stream, taken, icon);

  std::unique_ptr<CPenShapeObj> nib;
  // Unlike the icon, any problem with the nib fails the whole brush.
  if ((flags & kBrushFlagNib) != 0) {
    const int64_t start = stream.GetPosition();
    if (start < 0) return FileFail(frSeek);
    SChunkHead head;
    if (const TFileResult r = ReadChunkHead(stream, head); r != 0) return r;
    if (head.tag != kTagPSHP) return FileFail(frChunkTag);
    if (const TFileResult r = CheckChunkSize(stream, start, head, 0); r != 0) return r;
    int64_t nibExtra = 0;
    if (const TFileResult r = ReadNibChunk(stream, head.size, nibExtra, nib); r != 0) return r;
    // Counts the nib's head and body plus whatever further bytes the nib reader reported through
    // nibExtra.
    taken += kChunkHeadSize + head.size + nibExtra;
  }

  // Fields the record does not store keep the defaults set by these resets.
  SPenMethodData d{};
  d.renderAttr.reset();
  d.renderOpt = SPenRenderOpt{false, false};
  d.strokeParam.reset();
  d.renderAttr.renderMode = ePenRenderMode(rec[16]);
  d.renderAttr.subRenderMode = rec[17];
  d.renderAttr.shapeMode = ePenShapeMode(rec[18]);
  d.renderAttr.renderType = (flags & kBrushFlagChannel) != 0 ? 1 : 0;
  // From version 4 the render version is a byte of its own. Older records keep it in flag
  // 0x100000; for example, a version 3 record with that flag set reads as prVersion5, and without
  // it as prVersion4.
  if (version >= 4) {
    d.renderAttr.renderVersion = TPenRenderVersion(rec[19]);
  } else {
    d.renderAttr.renderVersion = (flags & kBrushFlagVersion5) != 0 ? prVersion5 : prVersion4;
  }
  d.renderAttr.param1 = le::Load32(rec + 20);
  d.renderAttr.param2 = le::Load32(rec + 24);
  d.renderAttr.param3 = le::Load32(rec + 28);
  d.renderOpt.enbGrad = (flags & kBrushFlagGrad) != 0;
  d.renderOpt.enbTone = (flags & kBrushFlagTone) != 0;
  d.strokeParam.enbPrsRadius = (flags & kBrushFlagPrsRadius) != 0;
  d.strokeParam.enbPrsOpaque = (flags & kBrushFlagPrsOpaque) != 0;
  d.strokeParam.opaque = le::Load16(rec + 40);
  d.strokeParam.prsGamma = le::Load16(rec + 42);
  d.strokeParam.spacing = le::Load16(rec + 44);
  d.strokeParam.everyFreqR = le::Load16(rec + 46);
  d.strokeParam.highDensityR = le::Load16(rec + 48);
  d.strokeParam.smooth = rec[50];
  d.strokeParam.interpolateType = eInterpolateType(rec[51]);

  // Uses nothrow new, so an allocation failure becomes frNoMemory instead of an exception.
  auto made = std::unique_ptr<CPenMethodObj>(new (std::nothrow) CPenMethodObj());
  if (made == nullptr) return FileFail(frNoMemory);
  made->setData(d);
  made->setName(name);
  made->setIcon(icon.get());
  made->attachShape(std::move(nib));
  // extra and brush change only here, so every earlier return leaves both as the caller passed
  // them.
  extra += taken;
  brush = std::move(made);
  return frSuccess;
}

TFileResult WriteBrushSetStream(TStream& stream, const CPenMethodMngr& mngr) {
  return WritePenSetStreamOf(stream, mngr, kTagPMST, WriteBrushChunk);
}

TFileResult WriteBrushSet(const std::string& path, CPenMethodMngr& mngr) {
  return WritePenSetFileOf(path, mngr, WriteBrushSetStream);
}

TFileResult ReadBrushSetStream(TStream& stream, CPenMethodMngr& mngr, bool append,
                               const std::string& path) {
  // Brushes are read as PMTD chunks inside a PMST set, and each one read is handed to the
  // manager's appendMethod.
  return ReadPenSetStreamOf(
      stream, mngr, append, path, kTagPMST, kTagPMTD, kBrushSetCaption,
      TPenSetItemRead<CPenMethodObj>(ReadBrushChunk),
      [](CPenMethodMngr& m, std::unique_ptr<CPenMethodObj>& item) { return m.appendMethod(item); });
}

TFileResult ReadBrushSet(const std::string& path, CPenMethodMngr& mngr, bool append) {
  return ReadPenSetFileOf(path,
                          [&](TStream& s) { return ReadBrushSetStream(s, mngr, append, path); });
}
