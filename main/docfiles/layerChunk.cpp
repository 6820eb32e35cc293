/*
 * Encodes a layer's QLYR chunk into one zero-filled buffer and writes it in a single call,
 * followed by the layer's tile runs and, for a text layer, its text chunk. ReadLayerChunk goes the
 * other way. It checks the header's version, type, sizes, tile counts and offsets before asking
 * the paper to create the layer. It then fills in the created layer's properties, its title
 * (UTF-16 or 8-bit text, by document format version), its tiles and its text.
 */
#include "main/docfiles/layerChunk.h"

#include <new>
#include <string>
#include <vector>

#include "main/docfiles/textChunks.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperLayerEventsDetail.h"
#include "main/files/tileRuns.h"
#include "main/raster/layerMode.h"
#include "main/raster/vclStream.h"
#include "main/raster/utfText.h"
#include "main/raster/vtc.h"
#include "main/system/leBytes.h"

namespace {


constexpr uint16_t kLyrVisible = 0x1;
constexpr uint16_t kLyrLocked = 0x2;
// The writer always sets kLyrDitherValid, and the reader applies the dither, dither-enable and
// generator-state fields only when it is set.
constexpr uint16_t kLyrDitherValid = 0x10;
constexpr uint16_t kLyrDitherOn = 0x20;
constexpr uint16_t kLyrExpanded = 0x80;
// Layer tiles are 32 pixels a side, and WriteLayerChunk refuses images whose block unit differs.
constexpr int32_t kLayerTile = 32;
constexpr int32_t kMaxSide = 10000;

// Offsets are limited to plus or minus 2^20 = 1048576.
constexpr int32_t kMaxOffset = 1 << 20;

bool OffsetInRange(const TPoint& p) {
  return p.x >= -kMaxOffset && p.x <= kMaxOffset && p.y >= -kMaxOffset && p.y <= kMaxOffset;
}

// Rounds up to whole tiles: 33 pixels gives (33 + 31) / 32 = 2, and 32 pixels gives 1.
int64_t TilesFor(int32_t pixels) { return (int64_t(pixels) + kLayerTile - 1) / kLayerTile; }

// Only these four modes are stored with header version 0, so a file using other modes is marked 1.
bool VersionZeroMode(TLayerMode m) {
  return m == LM_MUL || m == LM_ADD || m == LM_SUB || m == LM_STD;
}

}  // namespace

TFileResult WriteLayerHeadChunk(TStream& stream, const CLayerData& layer, int32_t index) {
  const CBlockVMTC* image = layer.Image();
  // A layer without an image fails before a single byte is written.
  if (image == nullptr) return FileFail(frTileSize);
  const std::u16string title = Utf8ToUtf16(layer.Caption());
  const uint64_t titleBytes = uint64_t(title.size()) * 2;
  // The name length field is 16 bits and holds titleBytes + 1, so the title may be at most 65534
  // bytes.
  if (titleBytes + 1 > 0xFFFF) return FileFail(frChunkSizeMismatch);
  // Title bytes plus one terminator, padded to a multiple of 4: a 2-character title is 4 bytes,
  // plus 1 gives 5, padded by 3 to an area of 8, so the chunk size is 72 + 8 = 80.
  const uint64_t area = titleBytes + 1 + (4 - (titleBytes + 1) % 4) % 4;
  // Zero-filling the buffer provides the title's terminator, its padding, byte 79 and the image
  // fields left unset.
  std::vector<uint8_t> b(size_t(kChunkHeadSize + kLayerChunkHeadSize + area), 0);
  uint8_t* p = b.data();
  uint16_t flags = kLyrDitherValid;
  if (layer.Visible()) flags |= kLyrVisible;
  if (layer.MaskProtected()) flags |= kLyrLocked;
  if (layer.ditherEnable) flags |= kLyrDitherOn;
  if (layer.IsExpand()) flags |= kLyrExpanded;
  le::Store32(p + 0, kTagQLYR);
  le::Store32(p + 4, uint32_t(kLayerChunkHeadSize + area));
  le::Store32(p + 8, uint32_t(index));
  le::Store16(p + 12, flags);
  p[14] = uint8_t(layer.Mode());
  p[15] = layer.Opacity();
  le::Store32(p + 16, uint32_t(image->BlockSize().x));
  le::Store32(p + 20, uint32_t(image->BlockSize().y));
  le::Store32(p + 24, uint32_t(image->RepeatSize().x));
  le::Store32(p + 28, uint32_t(image->RepeatSize().y));
  le::Store32(p + 32, uint32_t(image->Width()));
  le::Store32(p + 36, uint32_t(image->Height()));
  le::Store32(p + 40, uint32_t(layer.viewPos.x));
  le::Store32(p + 44, uint32_t(layer.viewPos.y));
  le::Store32(p + 48, uint32_t(layer.viewSize.x));
  le::Store32(p + 52, uint32_t(layer.viewSize.y));
  le::Store32(p + 56, image->BgCol().all);
  le::Store16(p + 60, uint16_t(titleBytes + 1));
  le::Store16(p + 62, VersionZeroMode(layer.Mode()) ? 0 : 1);
  p[64] = layer.dither;
  p[65] = uint8_t(layer.getGroupLevel());
  p[66] = layer.isClipped() ? 1 : 0;
  p[67] = uint8_t(layer.LayerType());
  le::Store32(p + 68, layer.DitherState().seed);
  le::Store16(p + 72, uint16_t(layer.getLinkIndex()));
  p[74] = uint8_t(layer.SheetColor());
  le::Store32(p + 75, layer.CustomSheetColor());
  // The title starts at byte 80, right after the 8-byte head and 72-byte header, stored two
  // little-endian bytes per UTF-16 unit.
  for (size_t i = 0; i < title.size(); ++i) le::Store16(p + 80 + 2 * i, uint16_t(title[i]));
  // The whole chunk goes out in one write, so the stream holds either the complete chunk or a
  // short write reported as frWriteShort.
  if (!stream.WriteBuffer(b.data(), int64_t(b.size()))) return FileFail(frWriteShort);
  return frSuccess;
}

TFileResult WriteLayerChunk(TStream& stream, const CLayerData& layer, int32_t index) {
  // The head is written first, and its failure code is returned unchanged.
  if (const TFileResult r = WriteLayerHeadChunk(stream, layer, index); r != frSuccess) return r;
  const CBlockVMTC* image = layer.Image();
  // When this check fails the QLYR chunk is already in the stream; per the header's contract the
  // caller cuts the group away.
  if (image->BlockUnitSize() != kLayerTile) return FileFail(frTileSize);
  if (const TFileResult r = WriteLayerTiles(stream, *image); r != frSuccess) return r;
  // The text chunk follows the tile runs only for text layers, which is the order ReadLayerChunk
  // expects.
  if (layer.isTextLayer()) return WriteTextChunk(stream, layer);
  return frSuccess;
}

TFileResult ReadLayerChunk(TStream& stream, TPaper& paper, int32_t chunkSize,
                           uint32_t formatVersion) {
  uint8_t h[kLayerChunkHeadSize];
  int64_t chunkStart = 0;
  if (const TFileResult r =
          ReadChunkFixedHead(stream, kTagQLYR, chunkSize, kLayerChunkHeadSize, h, chunkStart);
      r != frSuccess) {
    return r;
  }
  const SChunkHead head{kTagQLYR, chunkSize};
  // Offsets below are those of the chunk, whose 8-byte head is not in the
  // buffer: the offset is made relative to the buffer before the pointer is.
  const auto at = [&](int32_t ofs) { return h + (ofs - kChunkHeadSize); };
  // The header version is checked before any other field is interpreted, and the writer only
  // produces 0 or 1.
  const uint16_t version = le::Load16(at(62));
  if (version > 1) return FileFail(frVersion);
  const int32_t index = int32_t(le::Load32(at(8)));
  const uint16_t flags = le::Load16(at(12));
  const auto mode = TLayerMode(*at(14));
  const uint8_t opacity = *at(15);
  const int32_t across = int32_t(le::Load32(at(24)));
  const int32_t down = int32_t(le::Load32(at(28)));
  const int32_t width = int32_t(le::Load32(at(32)));
  const int32_t height = int32_t(le::Load32(at(36)));
  const uint8_t type = *at(67);
  // The type byte is checked against ltMax before it is cast to eLayerType.
  if (type >= ltMax) return FileFail(frVersion);
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    return FileFail(frImageTooLarge);
  // The stored tile counts must match what the size needs: width 100 requires across (100 + 31) /
  // 32 = 4, and any other value fails.
  if (across != TilesFor(width) || down != TilesFor(height)) return FileFail(frTileRunLength);
  const TPoint viewPos{int32_t(le::Load32(at(40))), int32_t(le::Load32(at(44)))};
  const sSize viewSize{int32_t(le::Load32(at(48))), int32_t(le::Load32(at(52)))};
  // The visible size is a document's size, and the previews and composites
  // walk it; offsets beyond kMaxOffset would overflow their 32-bit sums.
  if (viewSize.x < 0 || viewSize.y < 0 || viewSize.x > kMaxSide || viewSize.y > kMaxSide)
    return FileFail(frImageTooLarge);
  if (!OffsetInRange(viewPos)) return FileFail(frImageTooLarge);

  // The list has no place below 0: such a layer could not be created.
  if (index < 0) return FileFail(frLayerCreate);
  // CreateLayer answers with the new layer's index, or a negative value on failure.
  const int32_t made = paper.CreateLayer(index, width, height, mode, eLayerType(type), opacity,
                                         (flags & kLyrVisible) != 0);
  if (made < 0) return FileFail(frLayerCreate);
  CLayerData* layer = paper.getLayerData(made);
  if (layer == nullptr) return FileFail(frLayerCreate);
  layer->viewPos = viewPos;
  layer->viewSize = viewSize;
  layer->SetLockTransparent((flags & kLyrLocked) != 0);
  layer->SetLayerType(eLayerType(type));
  // ChangeExpand is called only when the created layer is expanded and the stored flag is clear.
  if ((flags & kLyrExpanded) == 0 && layer->IsExpand()) layer->ChangeExpand();
  if ((flags & kLyrDitherValid) != 0) {
    layer->ditherEnable = (flags & kLyrDitherOn) != 0;
    layer->dither = *at(64);
    layer->setDitherState(le::Load32(at(68)));
  }
  layer->setGroupLevel(*at(65));
  layer->ChangeUnderLyrClip(*at(66) != 0);
  layer->setLinkIndex(le::Load16(at(72)));
  // A tag this program does not know shows as no tag.
  const uint8_t tag = *at(74);
  layer->SetSheetColor(tag <= lscCustomRGB ? TLayerSheetColor(tag) : lscNone, le::Load32(at(75)));

  std::u16string title;
  // The title fills the rest of the chunk after the 72-byte header, and both readers are bounded
  // by chunkEnd.
  const int64_t titleBytes = int64_t(chunkSize) - kLayerChunkHeadSize;
  const int64_t chunkEnd = ChunkEnd(chunkStart, head);
  const TFileResult tr = formatVersion > 1 ? ReadWideString(stream, titleBytes, title, chunkEnd)
                                           : ReadAnsiString(stream, titleBytes, title, chunkEnd);
  if (tr != frSuccess) return tr;
  layer->SetCaption(Utf16ToUtf8(title));

  // across and down were checked against the image size above, so the tile reader gets consistent
  // counts.
  TFileResult result = ReadLayerTiles(stream, *layer->Image(), across, down);
  if (result == frSuccess) {
    // Memory trimming, mipmaps and previews are refreshed only after all tiles were read.
    layer->Image()->shrinkMemory(false);
    layer->updateMipmapCaches();
    layer->resizePreview();
    layer->updatePreview();
  }
  // After failed tiles the stream stands inside them; the tiles' code must
  // not be replaced by whatever the text reader makes of that.
  if (result == frSuccess && layer->isTextLayer()) result = ReadTextChunk(stream, *layer, paper);
  return result;
}
