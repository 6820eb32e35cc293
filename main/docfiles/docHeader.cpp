/*
 * Writes and reads the fixed-size document header, whose little-endian fields sit at fixed
 * offsets, and skips the document's chunks, handing text and ruler chunks to their own skippers.
 * ReadThumbnailFromFile reads only the canvas size and the preview image, without loading layers.
 * It opens the file, validates the header through ReadDocHeader, then passes SkipDocChunk to
 * FindPreviewImage so that the chunks before the preview are passed over.
 */
#include "main/docfiles/docHeader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "main/docfiles/textChunks.h"
#include "main/files/previewChunk.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "main/raster/vclUtil.h"
#include "main/rulers/rulerChunks.h"
#include "main/system/leBytes.h"

namespace {

// Written at offset 4, and required there by CheckChunkHeader on reading.
constexpr int32_t kDocHeaderSizeField = 48;
// Written as constants, while ReadDocHeader neither reads nor checks offsets 20 and 22.
constexpr uint16_t kHeadWord20 = 5;
constexpr uint16_t kHeadWord22 = 521;

}  // namespace

void EncodeDocHeader(const SDocHeader& h, uint8_t (&p)[kDocHeaderSize]) {
  // Zeroing first leaves bytes 38 and 39, which no field fills, as zero.
  std::memset(p, 0, sizeof p);
  le::Store32(p + 0, kTagQPIM);
  le::Store32(p + 4, kDocHeaderSizeField);
  le::Store32(p + 8, uint32_t(h.width));
  le::Store32(p + 12, uint32_t(h.height));
  le::Store32(p + 16, h.version);
  le::Store16(p + 20, kHeadWord20);
  le::Store16(p + 22, kHeadWord22);
  le::Store32(p + 24, h.flags);
  le::Store32(p + 28, h.canvasColor);
  le::Store16(p + 32, h.activeLayer);
  le::Store16(p + 34, h.currentMask);
  le::Store16(p + 36, h.dpi);
  le::Store16(p + 40, h.layerCount);
  le::Store16(p + 42, h.layerSerial);
  le::Store16(p + 44, h.maskCount);
  le::Store16(p + 46, h.maskSerial);
}

TFileResult ReadDocHeader(TStream& stream, SDocHeader& header) {
  uint8_t p[kDocHeaderSize];
  if (!stream.ReadBuffer(p, sizeof p)) return FileFail(frReadShort);
  if (const TFileResult r = CheckChunkHeader(p, kTagQPIM, kDocHeaderSizeField); r != 0)
    return FileFail(r);
  // Decodes into a local and assigns to header only after every check passes, so on failure the
  // caller's header is unchanged.
  SDocHeader h;
  h.width = int32_t(le::Load32(p + 8));
  h.height = int32_t(le::Load32(p + 12));
  h.version = le::Load32(p + 16);
  h.flags = le::Load32(p + 24);
  h.canvasColor = le::Load32(p + 28);
  h.activeLayer = le::Load16(p + 32);
  h.currentMask = le::Load16(p + 34);
  h.dpi = le::Load16(p + 36);
  h.layerCount = le::Load16(p + 40);
  h.layerSerial = le::Load16(p + 42);
  h.maskCount = le::Load16(p + 44);
  h.maskSerial = le::Load16(p + 46);
  // The version is checked before the size, so a newer file reports frVersion even when its size
  // is also out of range.
  if (h.version > kDocFormatVersion) return FileFail(frVersion);
  // A document without pixels cannot be set up either: it is refused with
  // the size code like one too large.
  if (h.width < 1 || h.height < 1 || h.width > kDocMaxSide || h.height > kDocMaxSide)
    return FileFail(frImageTooLarge);
  header = h;
  return frSuccess;
}

TFileResult SkipDocChunk(TStream& stream, int64_t chunkStart, const SChunkHead& head) {
  if (head.tag == ChunkTag("QLTC")) return SkipTextChunk(stream, chunkStart, head);
  if (head.tag == ChunkTag("QRLR")) return SkipRulerChunk(stream, chunkStart, head);
  return SkipChunk(stream, chunkStart, head);
}

TFileResult ReadThumbnailFromFile(const std::string& path, std::unique_ptr<TMTC>& image,
                                  sSize& docSize) {
  try {
    struct stat st {};
    // stat runs first to tell a missing file or path component (frFileNotExist) apart from any
    // other failure (frFileOpen).
    if (::stat(path.c_str(), &st) != 0)
      return FileFail(errno == ENOENT || errno == ENOTDIR ? frFileNotExist : frFileOpen);
    const auto file = OpenFileStream(path, fmOpenRead | fmShareDenyWrite);
    if (!file) return FileFail(frFileOpen);
    SDocHeader header;
    if (const TFileResult r = ReadDocHeader(*file, header); r != 0) return r;
    // docSize is set once the header passes, even if FindPreviewImage then finds no preview.
    docSize = sSize{header.width, header.height};
    return FindPreviewImage(*file, image, &SkipDocChunk);
  } catch (...) {
    return FileFail(frException);
  }
}
