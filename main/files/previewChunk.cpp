/*
 * Packs images into preview chunks and reads them back. On write, the descriptor is encoded into
 * its 40 little-endian bytes and the chunk is opened with BeginChunk. The pixels are packed,
 * scrambled block by block for kind 2, and EndChunk then patches the real stored length into the
 * head. ReadPreviewData checks tag, kind, sides and sizes before it allocates, then unscrambles
 * and unpacks. ReadPreviewImage and ReadPreviewChunk wrap its bytes in a TMTC or TChannel,
 * FindPreviewImage walks chunks to the first 32-bit preview, and WriteThumbnailChunk reduces a
 * view level and saves it through SavePreviewChunk.
 */
#include "main/files/previewChunk.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "main/imaging/imkPack.h"
#include "main/raster/channel.h"
#include "main/raster/dynArray.h"
#include "main/raster/rectFit.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "main/system/leBytes.h"

namespace {

// The head and the descriptor together, 48 bytes, which ReadPreviewData takes in one read.
constexpr int32_t kPreviewHeadSize = int32_t(kChunkHeadSize) + kPreviewDescSize;

// The memset leaves the unused descriptor bytes 32 to 39 as zero; sides are stored as raw 32-bit
// patterns that DecodeDesc casts back.
void EncodeDesc(const SPreviewDesc& d, uint8_t* p) {
  std::memset(p, 0, kPreviewDescSize);
  le::Store16(p + 0, d.kind);
  le::Store16(p + 2, d.format);
  p[4] = d.group;
  p[5] = d.key;
  p[6] = d.stride;
  p[7] = d.trailer;
  le::Store32(p + 8, uint32_t(d.srcWidth));
  le::Store32(p + 12, uint32_t(d.srcHeight));
  le::Store32(p + 16, uint32_t(d.width));
  le::Store32(p + 20, uint32_t(d.height));
  le::Store32(p + 24, d.storedLen);
  le::Store32(p + 28, d.rawLen);
}

// Does no checking of its own; ReadPreviewData validates the fields it decodes.
SPreviewDesc DecodeDesc(const uint8_t* p) {
  SPreviewDesc d;
  d.kind = le::Load16(p + 0);
  d.format = le::Load16(p + 2);
  d.group = p[4];
  d.key = p[5];
  d.stride = p[6];
  d.trailer = p[7];
  d.srcWidth = int32_t(le::Load32(p + 8));
  d.srcHeight = int32_t(le::Load32(p + 12));
  d.width = int32_t(le::Load32(p + 16));
  d.height = int32_t(le::Load32(p + 20));
  d.storedLen = le::Load32(p + 24);
  d.rawLen = le::Load32(p + 28);
  return d;
}

bool ValidKind(uint16_t kind) { return kind == kPreviewPlain || kind == kPreviewScrambled; }

// Owns a block from TryGetMem (the packer grows it with ImkDllGrowMem).
struct SMemBlock {
  void* p = nullptr;
  uint64_t size = 0;
  SMemBlock() = default;
  SMemBlock(const SMemBlock&) = delete;
  SMemBlock& operator=(const SMemBlock&) = delete;
  // Frees the packer's buffer on every return path of WritePreviewChunk, failures included.
  ~SMemBlock() { FreeMem(p); }
};

// Hands fn consecutive slices; the last may be shorter. For example, len 40000 gives 16384, 16384
// and 7232, and len 0 calls nothing.
void ForEachBlock(uint8_t* data, uint64_t len, auto&& fn) {
  for (uint64_t at = 0; at < len; at += uint64_t(kPreviewScrambleBlock)) {
    const uint64_t n = std::min<uint64_t>(uint64_t(kPreviewScrambleBlock), len - at);
    fn(std::span<uint8_t>(data + at, size_t(n)));
  }
}

// Pixels the raw length does not reach stay zero. A raw length of 0 gives a
// blank image; its empty buffer has no storage to copy from.
void CopyRawPixels(uint8_t* dst, uint64_t bytes, const std::vector<uint8_t>& raw) {
  std::memset(dst, 0, size_t(bytes));
  // For example, an image of 4000 bytes with 3000 raw bytes keeps its last 1000 bytes zero; a
  // longer raw buffer is cut to the image.
  if (!raw.empty()) std::memcpy(dst, raw.data(), size_t(std::min<uint64_t>(bytes, raw.size())));
}

}  // namespace

// With group 4, the bytes ABCDEF become DCBAEF, since the short group EF stays. A group of 0 or 1
// reverses nothing, and key 0 XORs nothing.
void detail::ScramblePreviewBlock(std::span<uint8_t> block, uint8_t group, uint8_t key,
                                  uint8_t stride) {
  if (group > 1) {
    for (size_t at = 0; at + group <= block.size(); at += group)
      std::reverse(block.begin() + ptrdiff_t(at), block.begin() + ptrdiff_t(at + group));
  }
  if (key != 0) {
    const uint8_t mask = uint8_t(~key);
    // The step is computed in size_t, so stride 255 steps 256 bytes. With stride 3 the XORed
    // offsets are 0, 4, 8 and so on, and key 0x0F gives mask 0xF0.
    for (size_t at = 0; at < block.size(); at += size_t(stride) + 1) block[at] ^= mask;
  }
}

// Undoes the steps in reverse order. XOR is its own inverse and touches the same offsets because
// the block length is unchanged, so the same reversals then restore the order.
void detail::UnscramblePreviewBlock(std::span<uint8_t> block, uint8_t group, uint8_t key,
                                    uint8_t stride) {
  if (key != 0) {
    const uint8_t mask = uint8_t(~key);
    for (size_t at = 0; at < block.size(); at += size_t(stride) + 1) block[at] ^= mask;
  }
  if (group > 1) {
    for (size_t at = 0; at + group <= block.size(); at += group)
      std::reverse(block.begin() + ptrdiff_t(at), block.begin() + ptrdiff_t(at + group));
  }
}

// ---------------------------------------------------------------------------
// Writing

TFileResult WritePreviewChunk(TStream& stream, const SPreviewDesc& desc, const uint8_t* pixels) {
  if (!ValidKind(desc.kind)) return FileFail(frPreviewKind);
  // Null pixels are allowed only with a raw length of 0.
  if (pixels == nullptr && desc.rawLen != 0) return FileFail(frNoMemory);
  SPreviewDesc d = desc;
  d.trailer = 0;
  // Placeholder values: this first copy of the fixed head is rewritten by EndChunk once the packed
  // length is known.
  d.storedLen = 0;
  uint8_t fixed[kPreviewDescSize];
  EncodeDesc(d, fixed);
  SChunkMark mark;
  if (const TFileResult r = BeginChunk(stream, mark, kTagQTNL, fixed, kPreviewDescSize); r != 0)
    return r;
  SMemBlock packed;
  // The starting size; per the struct's comment, the packer may grow the block.
  packed.size = 16384;
  if (!TryGetMem(packed.p, packed.size)) return FileFail(frNoMemory);
  const uint64_t len = ImkDllEncodeToMemory(pixels, d.rawLen, packed.p, packed.size);
  // 0 means packing failed. The limit keeps 40 plus the packed length inside the signed 32-bit
  // chunk size.
  if (len == 0 || len > uint64_t(std::numeric_limits<int32_t>::max() - kPreviewDescSize))
    return FileFail(frNoMemory);
  // Scrambling runs on the packed bytes, so readers must unscramble before they unpack.
  if (d.kind == kPreviewScrambled) {
    ForEachBlock(static_cast<uint8_t*>(packed.p), len, [&](std::span<uint8_t> block) {
      detail::ScramblePreviewBlock(block, d.group, d.key, d.stride);
    });
  }
  if (!stream.WriteBuffer(packed.p, int64_t(len))) return FileFail(frWriteShort);
  d.storedLen = uint32_t(len);
  EncodeDesc(d, fixed);
  return EndChunk(stream, mark, fixed);
}

TFileResult SavePreviewChunk(TStream& stream, const SPreviewDesc& desc, const uint8_t* pixels) {
  // Any non-zero code or throw cuts the stream back to the position before BeginChunk.
  return WriteTruncatingOnFailure(stream, [&] { return WritePreviewChunk(stream, desc, pixels); });
}

// ---------------------------------------------------------------------------
// Reading

TFileResult ReadPreviewData(TStream& stream, SPreviewDesc& desc, std::vector<uint8_t>& raw,
                            int64_t& chunkLen) {
  // The chunk's start is needed both for the size check and for the final seek to ChunkEnd.
  const int64_t start = stream.GetPosition();
  if (start < 0) return FileFail(frSeek);
  uint8_t head[kPreviewHeadSize];
  if (!stream.ReadBuffer(head, sizeof head)) return FileFail(frReadShort);
  if (CheckChunkTag(head, kTagQTNL) != frSuccess) return FileFail(frChunkTag);
  const SChunkHead chunk{le::Load32(head), int32_t(le::Load32(head + 4))};
  const SPreviewDesc d = DecodeDesc(head + kChunkHeadSize);
  if (!ValidKind(d.kind)) return FileFail(frPreviewKind);
  // A side of 0, a negative side or 10001 is rejected before anything is allocated.
  if (d.width <= 0 || d.height <= 0 || d.width > kPreviewMaxSide || d.height > kPreviewMaxSide)
    return FileFail(frImageTooLarge);
  // Guarantees a size of at least 40, so chunk.size - 40 below cannot be negative.
  if (const TFileResult r = CheckChunkSize(stream, start, chunk, kPreviewDescSize); r != 0)
    return r;
  // The sum is taken in 64 bits. For example, size 1040 leaves 1000 bytes, and a stored length of
  // 998 with trailer 3 is rejected.
  if (uint64_t(d.storedLen) + d.trailer > uint64_t(chunk.size - kPreviewDescSize))
    return FileFail(frChunkSize);
  // Caps the raw length at 4 bytes per pixel; 100 x 50 allows at most 20000 bytes.
  if (uint64_t(d.rawLen) > uint64_t(d.width) * uint64_t(d.height) * 4)
    return FileFail(frChunkSizeMismatch);
  std::vector<uint8_t> stored;
  std::vector<uint8_t> pixels;
  try {
    stored.resize(d.storedLen);
    pixels.resize(d.rawLen);
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  }
  if (!stream.ReadBuffer(stored.data(), int64_t(stored.size()))) return FileFail(frReadShort);
  // Jumps over any trailer and padding, so the stream stands at the next chunk whatever the
  // unpacker does.
  if (stream.Seek(ChunkEnd(start, chunk), soBeginning) != ChunkEnd(start, chunk))
    return FileFail(frSeek);
  if (d.kind == kPreviewScrambled) {
    // The last trailer bytes of the stored data are left scrambled; the min keeps a trailer longer
    // than the data from wrapping the unsigned length.
    ForEachBlock(stored.data(), stored.size() - std::min<size_t>(stored.size(), d.trailer),
                 [&](std::span<uint8_t> block) {
                   detail::UnscramblePreviewBlock(block, d.group, d.key, d.stride);
                 });
  }
  // The unpacker's result is not consulted: the pixels start zero-filled, so
  // damaged packed bytes read as zero pixels.
  if (!pixels.empty())
    (void)ImkDllDecode(stored.data(), stored.size(), pixels.data(), pixels.size());
  // The outputs are assigned only after every step succeeded.
  desc = d;
  raw = std::move(pixels);
  // For example, a size of 1040 gives a chunk length of 1048.
  chunkLen = int64_t(chunk.size) + kChunkHeadSize;
  return frSuccess;
}

TFileResult ReadPreviewImage(TStream& stream, std::unique_ptr<TMTC>& image) {
  SPreviewDesc desc;
  std::vector<uint8_t> raw;
  int64_t chunkLen = 0;
  if (const TFileResult r = ReadPreviewData(stream, desc, raw, chunkLen); r != 0) return r;
  auto made = std::unique_ptr<TMTC>(new (std::nothrow) TMTC(desc.width, desc.height));
  // Covers both a failed nothrow allocation and an image whose pixel storage could not be had.
  if (!made || !made->isEnable()) return FileFail(frNoMemory);
  CopyRawPixels(made->Buffer(), made->getImageDataBytes(), raw);
  image = std::move(made);
  return frSuccess;
}

TFileResult ReadPreviewChunk(TStream& stream, SPreviewDesc& desc,
                             std::unique_ptr<TChannel>& channel, int64_t& chunkLen) {
  SPreviewDesc d;
  std::vector<uint8_t> raw;
  int64_t len = 0;
  if (const TFileResult r = ReadPreviewData(stream, d, raw, len); r != 0) return r;
  // Checked only after the whole chunk was read, so on frPreviewFormat the stream is already past
  // the chunk.
  if (d.format != kPreviewFormatTone && d.format != kPreviewFormatPattern)
    return FileFail(frPreviewFormat);
  auto made = std::unique_ptr<TChannel>(new (std::nothrow) TChannel(d.width, d.height));
  if (!made || !made->isEnable()) return FileFail(frNoMemory);
  CopyRawPixels(made->Buffer(), made->getImageDataBytes(), raw);
  desc = d;
  channel = std::move(made);
  chunkLen = len;
  return frSuccess;
}

TFileResult FindPreviewImage(TStream& stream, std::unique_ptr<TMTC>& image, TChunkSkip skip) {
  for (;;) {
    // A clean end returns success and leaves image untouched.
    if (AtStreamEnd(stream)) return frSuccess;
    const int64_t start = stream.GetPosition();
    if (start < 0) return FileFail(frSeek);
    SChunkHead head{};
    if (const TFileResult r = ReadChunkHead(stream, head); r != 0) return r;
    if (head.tag == kTagQTNL) {
      uint8_t desc[kPreviewDescSize];
      if (!stream.ReadBuffer(desc, sizeof desc)) return FileFail(frReadShort);
      // Only the format field is looked at here; ReadPreviewImage checks everything else.
      if (le::Load16(desc + 2) == kPreviewFormat32) {
        // Back to the chunk's start, because ReadPreviewImage reads the head again.
        if (stream.Seek(start, soBeginning) != start) return FileFail(frSeek);
        return ReadPreviewImage(stream, image);
      }
    }
    // skip measures from the chunk's start, so the 40 descriptor bytes already read do not disturb
    // it.
    if (const TFileResult r = skip(stream, start, head); r != 0) return r;
  }
}

// ---------------------------------------------------------------------------
// The document thumbnail

sSize ThumbnailSize(const sSize& docSize) {
  sBox box{};
  FitAspectBox(box, sSize{kThumbnailSide, kThumbnailSide}, docSize);
  return sSize{box.w, box.h};
}

TFileResult WriteThumbnailChunk(TStream& stream, const sSize& docSize,
                                std::span<const TMTC* const> levels, bool scrambled) {
  try {
    const sSize size = ThumbnailSize(docSize);
    TMTC thumb(size.x, size.y);
    if (!thumb.isEnable()) return FileFail(frNoMemory);
    // Decides which side a level is compared along: height for tall documents, width otherwise.
    const bool tall = docSize.y > docSize.x;
    const TMTC* source = levels.empty() ? nullptr : levels[0];
    // Scans from the last level down to level 1 and takes the first valid one larger than the
    // thumbnail. For example, with a 256-wide thumbnail, if level 3 is 200 wide and level 2 is 400
    // wide, level 2 is chosen; otherwise level 0 stays.
    for (size_t i = levels.size(); i-- > 1;) {
      const TMTC* level = levels[i];
      if (!CDibCore::IsValid(level)) continue;
      if (tall ? level->Height() > size.y : level->Width() > size.x) {
        source = level;
        break;
      }
    }
    if (!CDibCore::IsValid(source)) return FileFail(frNoMemory);
    if (!source->FilterSmallenHQ(thumb)) return FileFail(frNoMemory);
    thumb.setAlphaAll(255);
    SPreviewDesc desc;
    desc.kind = scrambled ? kPreviewScrambled : kPreviewPlain;
    desc.format = kPreviewFormat32;
    if (scrambled) {
      desc.group = kThumbnailGroup;
      desc.key = kThumbnailKey;
      desc.stride = kThumbnailStride;
    }
    desc.srcWidth = docSize.x;
    desc.srcHeight = docSize.y;
    desc.width = size.x;
    desc.height = size.y;
    // The raw length covers the whole thumbnail image.
    desc.rawLen = uint32_t(thumb.getImageDataBytes());
    return SavePreviewChunk(stream, desc, thumb.Buffer());
  } catch (...) {
    return FileFail(frException);
  }
}
