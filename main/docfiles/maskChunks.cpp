/*
 * Writes and reads QMSK chunks. Writing encodes each mask into one zero-filled buffer and appends
 * its 64-pixel tile runs when the mask has pixels. WriteMaskChunks runs this per mask inside
 * WriteTruncatingOnFailure, so a failed mask leaves no partial group. Reading checks the header
 * and reads the title, builds the mask in a unique_ptr, then reads its tiles. Only after that does
 * it hand the mask to the document's list, so any earlier return discards it.
 */
#include "main/docfiles/maskChunks.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "main/files/tileRuns.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperLayerEventsDetail.h"
#include "main/raster/utfText.h"
#include "main/raster/vch.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"
#include "main/system/leBytes.h"

namespace {


constexpr uint16_t kMaskHasPixels = 0x1;
// Mask tiles are 64 pixels a side, twice the layer tile.
constexpr int32_t kMaskTile = 64;

TFileResult WriteMaskChunk(TStream& stream, const CMaskData& mask, const sSize& paperSize) {
  const std::u16string title = Utf8ToUtf16(mask.Caption());
  const uint64_t titleBytes = uint64_t(title.size()) * 2;
  // titleBytes is always even, so the area ends on a multiple of 4 with at least 2 zero bytes: 6
  // bytes gives 8, and 4 bytes gives 8.
  const uint64_t area = titleBytes + (titleBytes % 4 == 0 ? 4 : 2);
  if (titleBytes + 1 > 0xFFFF) return FileFail(frChunkSizeMismatch);
  const CBlockVCH* image = mask.Image();
  const bool pixels = mask.hasMask();
  std::vector<uint8_t> b(size_t(kChunkHeadSize + kMaskChunkHeadSize + area), 0);
  uint8_t* p = b.data();
  le::Store32(p + 0, kTagQMSK);
  le::Store32(p + 4, uint32_t(kMaskChunkHeadSize + area));
  le::Store32(p + 8, uint32_t(mask.getIndex()));
  le::Store16(p + 12, pixels ? kMaskHasPixels : 0);
  // The image fields and offset are written only for a mask with pixels; otherwise they stay zero
  // from the buffer's fill.
  if (pixels) {
    le::Store32(p + 16, uint32_t(image->BlockSize().x));
    le::Store32(p + 20, uint32_t(image->BlockSize().y));
    le::Store32(p + 24, uint32_t(image->RepeatSize().x));
    le::Store32(p + 28, uint32_t(image->RepeatSize().y));
    le::Store32(p + 32, uint32_t(image->Width()));
    le::Store32(p + 36, uint32_t(image->Height()));
    le::Store32(p + 40, uint32_t(mask.viewPos.x));
    le::Store32(p + 44, uint32_t(mask.viewPos.y));
    le::Store32(p + 56, image->BgAlpha());
  }
  // The document size is written for every mask, with or without pixels.
  le::Store32(p + 48, uint32_t(paperSize.x));
  le::Store32(p + 52, uint32_t(paperSize.y));
  le::Store16(p + 60, uint16_t(titleBytes + 1));
  for (size_t i = 0; i < title.size(); ++i) le::Store16(p + 80 + 2 * i, uint16_t(title[i]));
  if (!stream.WriteBuffer(b.data(), int64_t(b.size()))) return FileFail(frWriteShort);
  return pixels ? WriteMaskTiles(stream, *image) : TFileResult(frSuccess);
}

// Rounds up to whole 64-pixel tiles: 65 pixels gives 2, and 64 gives 1.
int64_t MaskTilesFor(int32_t pixels) {
  return (int64_t(pixels) + kMaskTile - 1) / kMaskTile;
}

}  // namespace

int32_t WriteMaskChunks(TStream& stream, const TPaper& paper) {
  const CMaskMngr* masks = paper.__getMaskMngr();
  if (masks == nullptr) return 0;
  int32_t written = 0;
  for (int32_t i = 0; i < masks->getMaskCount(); ++i) {
    const CMaskData* mask = masks->getMask(i);
    // Empty slots are skipped and not counted in the result.
    if (mask == nullptr) continue;
    const TFileResult r = WriteTruncatingOnFailure(
        stream, [&] { return WriteMaskChunk(stream, *mask, paper.PaperSize()); });
    // A failed mask is reported and skipped; the loop goes on, so the return value may be below
    // the mask count.
    if (r != frSuccess) {
      ShowWarning("マスク (\"" + mask->Caption() + "\") の保存に失敗しました (err=" +
                  std::to_string(r) + ")");
      continue;
    }
    ++written;
  }
  return written;
}

TFileResult ReadMaskChunk(TStream& stream, TPaper& paper, int32_t chunkSize,
                          uint32_t formatVersion) {
  // Allocation failure anywhere below becomes frNoMemory, and any other exception becomes
  // frException, instead of leaving the function.
  try {
    uint8_t p[kMaskChunkHeadSize];
    int64_t chunkStart = 0;
    if (const TFileResult r =
            ReadChunkFixedHead(stream, kTagQMSK, chunkSize, kMaskChunkHeadSize, p, chunkStart);
        r != frSuccess) {
      return r;
    }
    const SChunkHead head{kTagQMSK, chunkSize};
    // Offsets below are those of the chunk, whose 8-byte head is not in the
    // buffer: the offset is made relative to the buffer before the pointer is.
    const auto at = [&](int32_t ofs) { return p + (ofs - kChunkHeadSize); };
    // Only mask header version 0 is accepted.
    if (le::Load16(at(62)) != 0) return FileFail(frVersion);
    const int32_t index = int32_t(le::Load32(at(8)));
    const bool pixels = (le::Load16(at(12)) & kMaskHasPixels) != 0;
    const int32_t across = int32_t(le::Load32(at(24)));
    const int32_t down = int32_t(le::Load32(at(28)));
    const int32_t width = int32_t(le::Load32(at(32)));
    const int32_t height = int32_t(le::Load32(at(36)));
    const TPoint offset{int32_t(le::Load32(at(40))), int32_t(le::Load32(at(44)))};
    // A mask without pixels skips these checks; its size, tile and offset fields are not used.
    if (pixels) {
      if (width < 1 || height < 1 || width > 10000 || height > 10000)
        return FileFail(frImageTooLarge);
      // Offsets beyond 2^20 would overflow the 32-bit sums of the composites.
      if (offset.x < -(1 << 20) || offset.x > (1 << 20) || offset.y < -(1 << 20) ||
          offset.y > (1 << 20))
        return FileFail(frImageTooLarge);
      if (across != MaskTilesFor(width) || down != MaskTilesFor(height))
        return FileFail(frMaskTileRunLength);
    }
    std::u16string title;
    const int64_t titleBytes = int64_t(chunkSize) - kMaskChunkHeadSize;
    const int64_t chunkEnd = ChunkEnd(chunkStart, head);
    const TFileResult tr = formatVersion > 1
                               ? ReadWideString(stream, titleBytes, title, chunkEnd)
                               : ReadAnsiString(stream, titleBytes, title, chunkEnd);
    if (tr != frSuccess) return tr;

    // A mask with pixels is built with its size; one without pixels gets the index-only
    // constructor.
    auto mask = pixels ? std::make_unique<CMaskData>(index, width, height)
                       : std::make_unique<CMaskData>(index);
    // The sized constructor can yield a mask without an image; that is reported as frMaskCreate.
    if (pixels && !mask->hasMask()) return FileFail(frMaskCreate);
    mask->viewPos = offset;
    mask->SetCaption(Utf16ToUtf8(title));
    if (pixels) {
      if (const TFileResult r = ReadMaskTiles(stream, *mask->Image(), across, down); r != 0)
        return r;
      mask->Image()->shrinkMemory();
      mask->updateMipmap();
    }
    // The mask list is looked up only now, so a document without one still had the chunk fully
    // consumed before failing.
    CMaskMngr* masks = paper.__getMaskMngr();
    if (masks == nullptr) return FileFail(frNoMaskMngr);
    // The preview is made while the mask is still owned here, before ownership moves into the
    // list.
    masks->updatePreview(mask.get());
    // New masks are appended at the end, whatever index the file stored, and the list is then
    // renumbered.
    if (masks->insertAt(masks->getMaskCount(), std::move(mask)) < 0)
      return FileFail(frMaskInsert);
    masks->renumberIndex();
    return frSuccess;
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  } catch (...) {
    return FileFail(frException);
  }
}
