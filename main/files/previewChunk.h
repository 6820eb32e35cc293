// The preview chunk "QTNL": a packed image with a 40-byte descriptor, used for
// the document thumbnail of native documents and event records and for the
// images of tone, pattern and nib sets. Its packed bytes may be scrambled.
//
//   offset 0   4  tag "QTNL"
//   offset 4   4  size: 40 + stored length + padding
//   offset 8  40  SPreviewDesc (below)
//   offset 48     the packed bytes (scrambled for kind 2), zero padding to 4
//
// Scrambling works on consecutive blocks of 16384 bytes from the start of
// the packed bytes, each by itself: within every complete group of G bytes the
// order is reversed (a shorter last group stays), then the bytes at block
// offsets 0, S + 1, 2 (S + 1), ... are XORed with the complement of K. Readers
// undo it on the same blocks in the opposite order and always take G, K, S and
// T from the descriptor.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "main/files/myFile.h"
#include "main/raster/geomRecords.h"

class TStream;
class TMTC;
class TChannel;

inline constexpr uint32_t kTagQTNL = ChunkTag("QTNL");
inline constexpr int32_t kPreviewDescSize = 40;
inline constexpr uint16_t kPreviewPlain = 1;
inline constexpr uint16_t kPreviewScrambled = 2;
// Pixel formats: a 32-bit sBGRA image (TMTC rows), an 8-bit screen-tone image,
// an 8-bit pattern or nib image (TChannel rows).
inline constexpr uint16_t kPreviewFormat32 = 0;
inline constexpr uint16_t kPreviewFormatTone = 2;
inline constexpr uint16_t kPreviewFormatPattern = 4;
// The largest stored image a reader accepts, in either direction.
inline constexpr int32_t kPreviewMaxSide = 10000;
inline constexpr int64_t kPreviewScrambleBlock = 16384;

// The scrambling of document thumbnails.
inline constexpr uint8_t kThumbnailGroup = 4;
inline constexpr uint8_t kThumbnailKey = 0xA7;
inline constexpr uint8_t kThumbnailStride = 3;
// Thumbnails fit in this square.
inline constexpr int32_t kThumbnailSide = 256;

struct SPreviewDesc {
  uint16_t kind = kPreviewPlain;
  uint16_t format = kPreviewFormat32;
  uint8_t group = 0;   // G
  uint8_t key = 0;     // K
  uint8_t stride = 0;  // S: the XOR stride minus one
  uint8_t trailer = 0; // T: always written 0
  int32_t srcWidth = 0, srcHeight = 0;
  int32_t width = 0, height = 0;
  uint32_t storedLen = 0;
  uint32_t rawLen = 0;
};

// Writes a chunk of desc (kind 1 or 2, else 14) with desc.rawLen bytes of
// pixels; storedLen is set by the writer. Stops at the first failure with its
// code and leaves truncation to SavePreviewChunk.
[[nodiscard]] TFileResult WritePreviewChunk(TStream& stream, const SPreviewDesc& desc,
                                            const uint8_t* pixels);
// WritePreviewChunk that leaves no partial chunk behind on failure.
[[nodiscard]] TFileResult SavePreviewChunk(TStream& stream, const SPreviewDesc& desc,
                                           const uint8_t* pixels);

// Reads a chunk at the stream position: its descriptor and its unpacked
// pixels (raw holds exactly desc.rawLen bytes), and the chunk's length (size +
// 8). 9 short, 16 wrong tag, 14 kind not 1 or 2; before anything is allocated:
// 13 for a stored image wider or taller than 10000 or without pixels, 11 for a
// chunk size past the end of the stream or a stored length past the chunk,
// 17 for a raw length above 4 bytes per stored pixel. Nothing is handed out
// on failure.
[[nodiscard]] TFileResult ReadPreviewData(TStream& stream, SPreviewDesc& desc,
                                          std::vector<uint8_t>& raw, int64_t& chunkLen);
// A new TMTC of the stored size from a chunk read as ReadPreviewData; the
// smaller of the raw length and the image's bytes is copied, the rest is 0.
[[nodiscard]] TFileResult ReadPreviewImage(TStream& stream, std::unique_ptr<TMTC>& image);
// A new 8-bit TChannel likewise; the pixel format must be 2 or 4 (15).
[[nodiscard]] TFileResult ReadPreviewChunk(TStream& stream, SPreviewDesc& desc,
                                           std::unique_ptr<TChannel>& channel, int64_t& chunkLen);

// How a reader passes over a chunk it does not read. SkipChunk serves files
// whose chunks hold all their data; a kind of file with chunks whose data runs
// past their stated size passes its own.
using TChunkSkip = TFileResult (*)(TStream& stream, int64_t chunkStart, const SChunkHead& head);

// From the stream position to its end, finds the first 32-bit preview chunk
// and reads it, passing over other chunks with skip. 0 with no image when
// there is none; 9 for a cut-off head, 11 for a chunk past the end, 10 when a
// seek fails.
[[nodiscard]] TFileResult FindPreviewImage(TStream& stream, std::unique_ptr<TMTC>& image,
                                           TChunkSkip skip = &SkipChunk);

// The thumbnail's size for a document: the largest box of its aspect inside
// 256 x 256, the shorter side rounded down and at least 1.
[[nodiscard]] sSize ThumbnailSize(const sSize& docSize);
// Writes the thumbnail chunk of a document of docSize from its view-level
// images (level 0 full size first, each may be null): the smallest level
// still larger than the thumbnail along the document's longer side (level 0
// when none is) reduced with the high-quality filter, every alpha 255,
// scrambled when scrambled is set. Leaves no partial chunk on failure.
[[nodiscard]] TFileResult WriteThumbnailChunk(TStream& stream, const sSize& docSize,
                                              std::span<const TMTC* const> levels, bool scrambled);

namespace detail {
// One block of at most 16384 bytes, in place.
void ScramblePreviewBlock(std::span<uint8_t> block, uint8_t group, uint8_t key, uint8_t stride);
void UnscramblePreviewBlock(std::span<uint8_t> block, uint8_t group, uint8_t key, uint8_t stride);
}  // namespace detail
