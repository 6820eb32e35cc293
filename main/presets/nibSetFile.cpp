/*
 * Writes and reads pen shapes as "PSHP" records and shape sets as "PSST" files. A record is an
 * 8-byte-style chunk head and a fixed kNibRecordSize block of 16-bit fields, followed by the name
 * area. An image shape then has a separate preview chunk that carries its channel pixels. The set
 * framing, atomic saving and appending are left to the generic pen-set routines, which are given
 * these record functions and the shape manager's appendShape.
 */
#include "main/presets/nibSetFile.h"

#include <new>

#include "main/brush/penShape.h"
#include "main/files/atomicSave.h"
#include "main/files/previewChunk.h"
#include "main/presets/penSetFile.h"
#include "main/presets/presetSetFile.h"
#include "main/raster/channel.h"
#include "main/raster/utfText.h"
#include "main/raster/vclStream.h"
#include "main/system/leBytes.h"

namespace {

// Put16 keeps only the low 16 bits of v.
void Put16(uint8_t* rec, int32_t offset, int32_t v) { le::Store16(rec + offset, uint16_t(v)); }
int32_t Get16(const uint8_t* rec, int32_t offset) { return le::Load16(rec + offset); }

}  // namespace

// Only standard and image shapes can be written, and an image shape must have its channel. The
// size field covers the record and the name but not the image chunk that follows.
TFileResult WriteNibChunk(TStream& stream, const CPenShapeObj& nib) {
  const bool image = nib.shapeType == pstImage;
  if (nib.shapeType != pstStd && !image) return FileFail(frPresetUnwritable);
  if (image && nib.shapeCH == nullptr) return FileFail(frPresetUnwritable);
  const std::u16string& name = nib.getName();
  const int64_t nameBytes = int64_t(name.size()) * 2;
  if (nameBytes > 0xFFFF) return FileFail(frChunkSize);
  // The buffer is zeroed, so every field not set below is stored as 0.
  uint8_t b[kChunkHeadSize + kNibRecordSize] = {};
  uint8_t* rec = b + kChunkHeadSize;
  le::Store32(b, kTagPSHP);
  le::Store32(b + 4, uint32_t(kNibRecordSize + PresetNameAreaSize(nameBytes)));
  Put16(rec, 0, image ? 1 : 0);
  Put16(rec, 2, int32_t(nameBytes));
  Put16(rec, 4, kNibRecordVersion);
  Put16(rec, 16, nib.gradMap.mapType);
  Put16(rec, 20, nib.gradMap.flatRate);
  Put16(rec, 22, nib.gradMap.addRate);
  Put16(rec, 40, nib.penParam.radius);
  Put16(rec, 42, nib.penParam.radiusMin);
  Put16(rec, 44, nib.penParam.flatRate);
  Put16(rec, 46, nib.penParam.degree);
  le::Store32(rec + 64, uint32_t(nib.penAttr.antiOff));
  if (image) {
    Put16(rec, 88, nib.zoomRate);
    Put16(rec, 92, nib.zoomRng.min);
    Put16(rec, 94, nib.zoomRng.max);
  } else {
    rec[76] = nib.Qr2PenAttr.AirMapType;
    rec[77] = nib.Qr2PenAttr.SmoothEdge ? 1 : 0;
  }
  if (!stream.WriteBuffer(b, sizeof b)) return FileFail(frWriteShort);
  if (const TFileResult r = WritePresetNameArea(stream, name); r != 0) return r;
  // A standard shape ends after its name.
  if (!image) return frSuccess;
  const TChannel& ch = *nib.shapeCH;
  SPreviewDesc desc;
  desc.kind = kPreviewScrambled;
  desc.format = kPreviewFormatPattern;
  desc.group = kNibImageGroup;
  desc.key = kNibImageKey;
  desc.stride = kNibImageStride;
  desc.srcWidth = desc.width = ch.Width();
  desc.srcHeight = desc.height = ch.Height();
  desc.rawLen = uint32_t(ch.getImageDataBytes());
  return WritePreviewChunk(stream, desc, ch.Buffer());
}

// The stream must sit just after the chunk head, and size must be that chunk's size field.
TFileResult ReadNibChunk(TStream& stream, int32_t size, int64_t& extra,
                         std::unique_ptr<CPenShapeObj>& nib) {
  const int64_t record = stream.GetPosition();
  if (record < 0) return FileFail(frSeek);
  if (size < kNibRecordSize) return FileFail(frChunkSize);
  const int64_t chunkEnd = record + size;
  uint8_t rec[kNibRecordSize];
  if (!stream.ReadBuffer(rec, sizeof rec)) return FileFail(frReadShort);
  const int32_t nameBytes = Get16(rec, 2);
  const int32_t version = Get16(rec, 4);
  // The name must fit inside the chunk. For example, a size of kNibRecordSize plus 4 allows at
  // most a 4-byte name.
  if (size < kNibRecordSize + nameBytes) return FileFail(frChunkSize);
  std::u16string name;
  const TFileResult rn = version < 2 ? ReadAnsiString(stream, nameBytes, name, chunkEnd)
                                     : ReadWideString(stream, nameBytes, name, chunkEnd);
  if (rn != 0) return rn;
  // The stream has already been moved past the record when the version or kind check below fails.
  if (stream.Seek(chunkEnd, soBeginning) != chunkEnd) return FileFail(frReadShort);
  if (version >= 3) return FileFail(frVersion);
  const int32_t kind = Get16(rec, 0);
  if (kind != 0 && kind != 1) return FileFail(frPreviewFormat);

  std::unique_ptr<TChannel> image;
  int64_t imageLen = 0;
  if (kind == 1) {
    SPreviewDesc desc;
    // For an image shape, the pixels are in the preview chunk that follows the record.
    if (const TFileResult r = ReadPreviewChunk(stream, desc, image, imageLen); r != 0) return r;
  }

  auto made = std::unique_ptr<CPenShapeObj>(new (std::nothrow) CPenShapeObj());
  if (made == nullptr) return FileFail(frNoMemory);
  SGradeMapParam map{};
  // Only the low byte of the 16-bit field is used as mapType.
  map.mapType = eGradeMap(rec[16]);
  map.flatRate = Get16(rec, 20);
  map.addRate = Get16(rec, 22);
  SPenParam param{};
  param.radius = Get16(rec, 40);
  param.radiusMin = Get16(rec, 42);
  param.flatRate = Get16(rec, 44);
  param.degree = Get16(rec, 46);
  SPenAttr attr{int32_t(le::Load32(rec + 64))};
  made->setData(&map, &param, &attr);
  if (kind == 0) {
    made->setFormerData(TQr2PenAttr{eAirMap(rec[76]), rec[77] != 0});
  } else {
    if (!made->attachImage(std::move(image), false)) return FileFail(frNoMemory);
    const int32_t zoom = Get16(rec, 88);
    // changeZoom runs only when the stored zoom differs from the new shape's zoom.
    if (zoom != made->zoomRate) made->changeZoom(zoom);
  }
  made->setName(name);
  // extra grows by the image chunk's length only on success, and nib is replaced only on success.
  // Every failure leaves both unchanged.
  extra += imageLen;
  nib = std::move(made);
  return frSuccess;
}

TFileResult WriteNibSetStream(TStream& stream, const CPenShapeMngr& mngr) {
  return WritePenSetStreamOf(stream, mngr, kTagPSST, WriteNibChunk);
}

TFileResult WriteNibSet(const std::string& path, CPenShapeMngr& mngr) {
  return WritePenSetFileOf(path, mngr, WriteNibSetStream);
}

TFileResult ReadNibSetStream(TStream& stream, CPenShapeMngr& mngr, bool append,
                             const std::string& path) {
  // Records tagged "PSHP" inside a "PSST" set are read by ReadNibChunk, and each shape read is
  // handed to appendShape.
  return ReadPenSetStreamOf(stream, mngr, append, path, kTagPSST, kTagPSHP, kNibSetCaption,
                            TPenSetItemRead<CPenShapeObj>(ReadNibChunk),
                            [](CPenShapeMngr& m, std::unique_ptr<CPenShapeObj>& item) {
                              return m.appendShape(std::move(item));
                            });
}

TFileResult ReadNibSet(const std::string& path, CPenShapeMngr& mngr, bool append) {
  return ReadPenSetFileOf(path,
                          [&](TStream& s) { return ReadNibSetStream(s, mngr, append, path); });
}
