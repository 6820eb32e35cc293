/*
 * Writes and reads the tile-run chunks of a tiled layer or mask image. On writing, WriteTiles
 * walks the image's tile records in order and cuts them into runs of equal commit state: committed
 * runs go out packed through WritePackedRun, uncommitted ones as background values through
 * WriteUniformRun. On reading, ReadTiles reads one chunk head and run head at a time, validates
 * them and hands the run to ReadPackedRun or ReadUniformRun, which map each stored tile's linear
 * index to a place in the image with PlaceTile. Both directions share one SRunFormat record, which
 * fixes the tag, the tile edges and the error codes of a layer or a mask.
 */
#include "main/files/tileRuns.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "main/raster/blocks.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/raster/vclStream.h"
#include "main/imaging/imkPack.h"
#include "main/system/leBytes.h"

namespace {

// Raw bytes of one stored tile: 32 x 32 pixels of 4 bytes for a layer, 64 x 64 of 1 byte for a
// mask, both 4096; WriteTiles refuses an image whose tile memory is any other size.
constexpr uint64_t kStoredTileBytes = 4096;
// Scratch buffer size handed to the packer; this code only passes it through to
// ImkDllEncodeToStream.
constexpr uint64_t kPackWorkSize = 16384;

// What tells the two chunk kinds apart.
struct SRunFormat {
  uint32_t tag;
  int32_t storedUnit;  // the stored tile edge
  int32_t bigUnit;     // the other in-memory tile edge a reader accepts
  // Each format has its own error codes, so a failure can be reported as a layer or a mask fault.
  TFileResult tileSize, runEmpty, runKind, runLength, tileStore;
};

constexpr SRunFormat kLayerRuns{kTagQBIM, 32, 128, frTileSize, frTileRunEmpty, frTileRunKind,
                                frTileRunLength, frTileStore};
constexpr SRunFormat kMaskRuns{kTagQBMK, 64, 256, frMaskTileSize, frMaskTileRunEmpty,
                               frMaskTileRunKind, frMaskTileRunLength, frMaskTileStore};

// In-memory form of the 24 meaningful bytes of the run head; the rest of kTileRunHeadSize is
// written as zero.
struct SRunHead {
  int32_t tileW = 0, tileH = 0;
  uint32_t kind = 0, count = 0, packedLen = 0, rawLen = 0;
};

void EncodeRunHead(const SRunHead& h, uint8_t (&out)[kTileRunHeadSize]) {
  // The memset zeroes the trailing bytes that no field fills; all fields are stored little-endian.
  std::memset(out, 0, sizeof out);
  le::Store32(out + 0, uint32_t(h.tileW));
  le::Store32(out + 4, uint32_t(h.tileH));
  le::Store32(out + 8, h.kind);
  le::Store32(out + 12, h.count);
  le::Store32(out + 16, h.packedLen);
  le::Store32(out + 20, h.rawLen);
}

// Decodes without any checks; ReadTiles and the run readers validate every field before it is
// used.
SRunHead DecodeRunHead(const uint8_t* p) {
  SRunHead h;
  h.tileW = int32_t(le::Load32(p + 0));
  h.tileH = int32_t(le::Load32(p + 4));
  h.kind = le::Load32(p + 8);
  h.count = le::Load32(p + 12);
  h.packedLen = le::Load32(p + 16);
  h.rawLen = le::Load32(p + 20);
  return h;
}

// ---------------------------------------------------------------------------
// Writing

TFileResult WritePackedRun(TStream& stream, const SRunFormat& fmt, const SBlockPack* first,
                           int32_t count) {
  // Copies the run's tiles into one contiguous raw buffer, begins the chunk with a packed length
  // of 0, streams the packed bytes, then gives EndChunk the header again with the real packed
  // length. count is at most kTileRunMaxPacked, so raw is at most 16 x 4096 = 65536 bytes.
  std::vector<uint8_t> raw;
  std::vector<uint8_t> work;
  try {
    raw.resize(size_t(count) * kStoredTileBytes);
    work.resize(kPackWorkSize);
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  } catch (const std::length_error&) {
    return FileFail(frNoMemory);
  }
  for (int32_t i = 0; i < count; ++i) {
    const SBlockPack& pack = first[i];
    // Every tile is checked before BeginChunk, so a tile without 4096 bytes of memory fails with
    // no part of this chunk written.
    if (pack.vAddr == nullptr || pack.vLength != kStoredTileBytes) return FileFail(fmt.tileSize);
    std::memcpy(raw.data() + size_t(i) * kStoredTileBytes, pack.vAddr, kStoredTileBytes);
  }
  // Width and height are both the stored unit; rawLen is count x 4096, e.g. 16 tiles give 65536.
  SRunHead head{fmt.storedUnit, fmt.storedUnit, kTileRunPacked, uint32_t(count), 0,
                uint32_t(raw.size())};
  uint8_t bytes[kTileRunHeadSize];
  EncodeRunHead(head, bytes);
  SChunkMark mark;
  if (const TFileResult r = BeginChunk(stream, mark, fmt.tag, bytes, kTileRunHeadSize); r != 0)
    return r;
  const uint64_t packed =
      ImkDllEncodeToStream(raw.data(), raw.size(), work.data(), work.size(), stream);
  // A packed length of 0 would be refused by every reader: report it here so
  // the caller's truncation removes the chunk instead of saving it broken.
  if (packed == 0 || packed > uint64_t(std::numeric_limits<int32_t>::max()))
    return FileFail(frWriteShort);
  head.packedLen = uint32_t(packed);
  EncodeRunHead(head, bytes);
  return EndChunk(stream, mark, bytes);
}

// Nothing is packed: the chunk head and run head go out in one buffer, followed directly by one
// little-endian background value per tile, so the size field is 32 + 4 x count; e.g. 100 tiles
// give 400 data bytes and a size of 432.
TFileResult WriteUniformRun(TStream& stream, const SRunFormat& fmt, const SBlockPack* first,
                            int32_t count) {
  std::vector<uint8_t> values;
  try {
    values.resize(size_t(count) * 4);
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  }
  for (int32_t i = 0; i < count; ++i) le::Store32(values.data() + size_t(i) * 4, first[i].bgCol.all);
  const uint64_t dataLen = values.size();
  // Keeps the size field, run head plus data, within a signed 32-bit value.
  if (dataLen > uint64_t(std::numeric_limits<int32_t>::max() - kTileRunHeadSize))
    return FileFail(frChunkSizeMismatch);
  uint8_t head[kChunkHeadSize + kTileRunHeadSize];
  le::Store32(head, fmt.tag);
  le::Store32(head + 4, uint32_t(kTileRunHeadSize + dataLen));
  uint8_t fixed[kTileRunHeadSize];
  EncodeRunHead(SRunHead{fmt.storedUnit, fmt.storedUnit, kTileRunUniform, uint32_t(count), 0,
                         uint32_t(dataLen)},
                fixed);
  std::memcpy(head + kChunkHeadSize, fixed, sizeof fixed);
  if (!stream.WriteBuffer(head, sizeof head) || !stream.WriteBuffer(values.data(), int64_t(dataLen)))
    return FileFail(frWriteShort);
  return frSuccess;
}

// Runs are cut from the tile records in order, so the reader recovers positions only by counting.
// Example: 40 committed tiles then 3 uncommitted ones give packed runs of 16, 16 and 8, then one
// uniform run of 3.
TFileResult WriteTiles(TStream& stream, const CBlockImage& image, const SRunFormat& fmt) {
  if (image.BlockUnitSize() != fmt.storedUnit || !image.isEnable() ||
      uint64_t(image.BlockBytes()) != kStoredTileBytes)
    return FileFail(fmt.tileSize);
  const SBlockPack* tiles = image.getBlockBase();
  const int32_t total = image.getBlockCount();
  int32_t runStart = 0;
  while (runStart < total) {
    const bool committed = tiles[runStart].commit;
    int32_t end = runStart + 1;
    // A committed run stops at kTileRunMaxPacked tiles; an uncommitted run grows until the commit
    // state changes or the tiles end.
    while (end < total && tiles[end].commit == committed &&
           (!committed || end - runStart < kTileRunMaxPacked))
      ++end;
    const TFileResult r = committed ? WritePackedRun(stream, fmt, tiles + runStart, end - runStart)
                                    : WriteUniformRun(stream, fmt, tiles + runStart, end - runStart);
    // The first failing run ends the writing; chunks already written stay in the stream.
    if (r != frSuccess) return r;
    runStart = end;
  }
  return frSuccess;
}

// ---------------------------------------------------------------------------
// Reading

// Where stored tile index goes in the image: the tile record that holds it
// (committed first when need) and the byte offset of the stored tile's first
// row in that tile's memory. False when the tile lies outside the grid.
struct STilePlace {
  SBlockPack* pack = nullptr;
  size_t offset = 0;
};

// Whether the stored tile at a linear index of the stored grid lies in the
// image; its pixel position is written to x and y.
bool StoredTileInImage(const CBlockImage& image, const SRunFormat& fmt, int64_t index,
                       int32_t tilesAcross, int64_t& x, int64_t& y) {
  // Example for a layer: tilesAcross 5, index 7 gives x = 2 x 32 = 64 and y = 1 x 32 = 32. The
  // index is never negative, so only the right and bottom edges are tested.
  x = index % tilesAcross * fmt.storedUnit;
  y = index / tilesAcross * fmt.storedUnit;
  return x < image.Width() && y < image.Height();
}

bool PlaceTile(CBlockImage& image, const SRunFormat& fmt, int64_t index, int32_t tilesAcross,
               bool need, STilePlace& place) {
  int64_t x = 0;
  int64_t y = 0;
  if (!StoredTileInImage(image, fmt, index, tilesAcross, x, y)) return false;
  place.pack = image.seekBlock(int32_t(x), int32_t(y), need);
  // A tile record that seekBlock cannot give is treated as lying outside, the same as a position
  // past the grid.
  if (place.pack == nullptr) return false;
  const int32_t mask = image.BlockMask();
  place.offset = (size_t(y & mask) * size_t(image.BlockUnitSize()) + size_t(x & mask)) *
                 image.PixelBytes();
  return true;
}

// Copies one stored tile (rows of storedUnit cells, top row first) into its
// place; the place's tile is committed.
void CopyStoredTile(const CBlockImage& image, const SRunFormat& fmt, const STilePlace& place,
                    const uint8_t* src) {
  // Rows of the stored tile are rowBytes long but lie stride apart in memory. For a 32-pixel layer
  // tile held in 128-pixel tiles, rowBytes is 128 and stride is 512.
  const size_t rowBytes = size_t(fmt.storedUnit) * image.PixelBytes();
  const size_t stride = size_t(image.BlockUnitSize()) * image.PixelBytes();
  for (int32_t r = 0; r < fmt.storedUnit; ++r)
    std::memcpy(place.pack->vAddr + place.offset + size_t(r) * stride, src + size_t(r) * rowBytes,
                rowBytes);
}

void FillStoredTile(const CBlockImage& image, const SRunFormat& fmt, const STilePlace& place,
                    uint32_t value) {
  const size_t stride = size_t(image.BlockUnitSize()) * image.PixelBytes();
  for (int32_t r = 0; r < fmt.storedUnit; ++r) {
    uint8_t* row = place.pack->vAddr + place.offset + size_t(r) * stride;
    // One-byte pixels (masks) take the value's low byte; any other size is filled with 32-bit
    // little-endian stores.
    if (image.PixelBytes() == 1) {
      std::memset(row, int(value & 0xFF), size_t(fmt.storedUnit));
    } else {
      for (int32_t i = 0; i < fmt.storedUnit; ++i) le::Store32(row + size_t(i) * 4, value);
    }
  }
}

TFileResult ReadPackedRun(TStream& stream, CBlockImage& image, const SRunFormat& fmt,
                          const SChunkHead& chunk, const SRunHead& head, int64_t firstIndex,
                          int32_t tilesAcross) {
  // Lengths are validated against count and against the chunk's room before any buffer is
  // allocated, so a damaged head cannot force a large allocation.
  if (uint64_t(head.rawLen) != uint64_t(head.count) * kStoredTileBytes)
    return FileFail(fmt.runLength);
  const int64_t room = int64_t(chunk.size) - kTileRunHeadSize;
  // Example: a chunk size of 1000 leaves a room of 968, so packedLen must lie in 1 .. 968.
  if (head.packedLen < 1 || int64_t(head.packedLen) > room) return FileFail(fmt.runLength);
  // A run reaching past the grid would fail at its first tile outside; it is
  // refused before its raw buffer is made, whose size only the count bounds.
  for (uint32_t i = 0; i < head.count; ++i) {
    int64_t x = 0;
    int64_t y = 0;
    if (!StoredTileInImage(image, fmt, firstIndex + i, tilesAcross, x, y))
      return FileFail(fmt.tileStore);
  }
  std::vector<uint8_t> packed;
  std::vector<uint8_t> raw;
  try {
    packed.resize(head.packedLen);
    raw.resize(head.rawLen);
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  }
  if (!stream.ReadBuffer(packed.data(), int64_t(packed.size()))) return FileFail(frReadShort);
  const int64_t rest = room - int64_t(head.packedLen);
  // Skipping the padding leaves the stream at the next chunk head, where ReadTiles expects it.
  if (rest > 0 && stream.Seek(rest, soCurrent) < 0) return FileFail(frSeek);
  // Damaged packed bytes are not an error of the file format: the raw
  // buffer is zero-filled first, so whatever the unpacker cannot restore
  // reads as zero pixels.
  (void)ImkDllDecode(packed.data(), packed.size(), raw.data(), raw.size());
  for (uint32_t i = 0; i < head.count; ++i) {
    STilePlace place;
    if (!PlaceTile(image, fmt, firstIndex + i, tilesAcross, true, place))
      return FileFail(fmt.tileStore);
    // The tile was asked for with need set, so a tile still without memory here is refused.
    if (!place.pack->commit) return FileFail(fmt.tileStore);
    CopyStoredTile(image, fmt, place, raw.data() + size_t(i) * kStoredTileBytes);
  }
  return frSuccess;
}

TFileResult ReadUniformRun(TStream& stream, CBlockImage& image, const SRunFormat& fmt,
                           const SChunkHead& chunk, const SRunHead& head, int64_t firstIndex,
                           int32_t tilesAcross) {
  // ReadTiles has already refused a count of 0, so dataLen is at least 4; it must fit in the
  // chunk's room.
  const uint64_t dataLen = uint64_t(head.count) * 4;
  const int64_t room = int64_t(chunk.size) - kTileRunHeadSize;
  if (dataLen < 1 || int64_t(dataLen) > room) return FileFail(fmt.runLength);
  std::vector<uint8_t> values;
  try {
    values.resize(dataLen);
  } catch (const std::bad_alloc&) {
    return FileFail(frNoMemory);
  }
  if (!stream.ReadBuffer(values.data(), int64_t(dataLen))) return FileFail(frReadShort);
  const int64_t rest = room - int64_t(dataLen);
  if (rest > 0 && stream.Seek(rest, soCurrent) < 0) return FileFail(frSeek);
  // When the in-memory tile is the stored tile, a single value needs no memory; otherwise the
  // stored tile is only part of a larger tile, which must be committed so that part can be filled.
  const bool direct = image.BlockUnitSize() == fmt.storedUnit;
  for (uint32_t i = 0; i < head.count; ++i) {
    const uint32_t value = le::Load32(values.data() + size_t(i) * 4);
    // Each tile is checked as it comes: those before one outside the grid
    // have their values.
    STilePlace place;
    if (!PlaceTile(image, fmt, firstIndex + i, tilesAcross, !direct, place))
      return FileFail(fmt.tileStore);
    if (direct) {
      // The tile stays without memory: only its background is set.
      place.pack->bgCol.all = value;
      if (place.pack->commit) FillStoredTile(image, fmt, place, value);
    } else {
      // A larger tile that could not be committed is refused, since its part cannot be filled.
      if (!place.pack->commit) return FileFail(fmt.tileStore);
      FillStoredTile(image, fmt, place, value);
    }
  }
  return frSuccess;
}

// Reads chunk after chunk until the counts cover tilesAcross x tilesDown stored tiles; e.g. a 10 x
// 8 grid needs runs summing to 80.
TFileResult ReadTiles(TStream& stream, CBlockImage& image, int32_t tilesAcross, int32_t tilesDown,
                      const SRunFormat& fmt) {
  if (tilesAcross < 0 || tilesDown < 0) return FileFail(fmt.runLength);
  const int64_t total = int64_t(tilesAcross) * tilesDown;
  CCommitWarningScope oneWarning;
  int64_t index = 0;
  while (index < total) {
    // The chunk start is kept so CheckChunkSize can test the size field against the stream.
    const int64_t chunkStart = stream.GetPosition();
    if (chunkStart < 0) return FileFail(frSeek);
    uint8_t bytes[kChunkHeadSize + kTileRunHeadSize];
    // The chunk head and run head are read together; the run readers then continue at the first
    // data byte.
    if (!stream.ReadBuffer(bytes, sizeof bytes)) return FileFail(frReadShort);
    const SChunkHead chunk{le::Load32(bytes), int32_t(le::Load32(bytes + 4))};
    if (chunk.tag != fmt.tag) return FileFail(frChunkTag);
    const SRunHead head = DecodeRunHead(bytes + kChunkHeadSize);
    if (head.tileW != fmt.storedUnit || head.tileH != fmt.storedUnit) return FileFail(fmt.tileSize);
    const int32_t unit = image.BlockUnitSize();
    // The in-memory tile edge may be the stored edge or the format's larger edge.
    if (!image.isEnable() || (unit != fmt.storedUnit && unit != fmt.bigUnit))
      return FileFail(fmt.tileSize);
    if (head.kind != kTileRunPacked && head.kind != kTileRunUniform) return FileFail(fmt.runKind);
    // A run of 0 tiles is refused, which also keeps the loop advancing.
    if (head.count == 0) return FileFail(fmt.runEmpty);
    if (CheckChunkSize(stream, chunkStart, chunk, kTileRunHeadSize) != frSuccess)
      return FileFail(fmt.runLength);
    const TFileResult r =
        head.kind == kTileRunPacked
            ? ReadPackedRun(stream, image, fmt, chunk, head, index, tilesAcross)
            : ReadUniformRun(stream, image, fmt, chunk, head, index, tilesAcross);
    if (r != frSuccess) return r;
    // The next run starts where this one ended and may wrap to the next tile row.
    index += head.count;
  }
  return frSuccess;
}

}  // namespace

// The public entries each pair one image type with its format record.
TFileResult WriteLayerTiles(TStream& stream, const CBlockVMTC& image) {
  return WriteTiles(stream, image, kLayerRuns);
}

TFileResult WriteMaskTiles(TStream& stream, const CBlockVCH& image) {
  return WriteTiles(stream, image, kMaskRuns);
}

TFileResult ReadLayerTiles(TStream& stream, CBlockVMTC& image, int32_t tilesAcross,
                           int32_t tilesDown) {
  return ReadTiles(stream, image, tilesAcross, tilesDown, kLayerRuns);
}

TFileResult ReadMaskTiles(TStream& stream, CBlockVCH& image, int32_t tilesAcross,
                          int32_t tilesDown) {
  return ReadTiles(stream, image, tilesAcross, tilesDown, kMaskRuns);
}
