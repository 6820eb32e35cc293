// Tile-run chunks: a tiled image stored as runs of packed tiles and runs of
// single-value tiles. "QBIM" holds the 32 x 32 sBGRA tiles of a layer,
// "QBMK" the 64 x 64 8-bit tiles of a mask; both are one format:
//
//   offset 0   4  tag
//   offset 4   4  size: 32 + data length + padding
//   offset 8   4  tile width    12  4  tile height
//   offset 16  4  run kind: 1 packed tiles, 2 one 32-bit value per tile
//   offset 20  4  count of tiles in the run
//   offset 24  4  packed length (kind 1), 0 (kind 2)
//   offset 28  4  raw length: count x 4096 (kind 1), count x 4 (kind 2)
//   offset 32  8  zero
//   offset 40     kind 1: the tiles' memory one after the other, packed,
//                 then zero padding; kind 2: the tiles' background values
//
// Runs cover the tile grid row by row with no stored positions, so a reader
// knows where each tile goes only by counting; a run may wrap from the end of
// one tile row to the start of the next. Committed tiles go in kind-1 runs of
// at most 16 tiles (64 KiB raw per chunk), uncommitted ones in kind-2 runs of
// any length, which cost 4 bytes a tile on disk and no memory after loading.
#pragma once

#include <cstdint>

#include "main/files/myFile.h"

class TStream;
class CBlockVMTC;
class CBlockVCH;

inline constexpr uint32_t kTagQBIM = ChunkTag("QBIM");
inline constexpr uint32_t kTagQBMK = ChunkTag("QBMK");
inline constexpr int32_t kTileRunHeadSize = 32;
inline constexpr uint32_t kTileRunPacked = 1;
inline constexpr uint32_t kTileRunUniform = 2;
// Committed tiles gathered into one kind-1 chunk at most.
inline constexpr int32_t kTileRunMaxPacked = 16;

// Write the runs of the whole grid at the stream position. The image's tiles
// must be 32 (layers) or 64 (masks) pixels: else 22 / 30 and nothing is
// written. The first failing chunk ends the writing with its code; what was
// written before it stays (the caller's truncation removes it).
[[nodiscard]] TFileResult WriteLayerTiles(TStream& stream, const CBlockVMTC& image);
[[nodiscard]] TFileResult WriteMaskTiles(TStream& stream, const CBlockVCH& image);

// Read the runs covering a grid of tilesAcross x tilesDown stored tiles into
// image, whose in-memory tiles must be 32 or 128 (layers), 64 or 256 (masks)
// pixels. Every field is checked before it is used: a size past the end of
// the stream, a raw length that is not count x 4096, a packed length outside
// 1 .. size - 32, values past the chunk all give the run-length code (25 /
// 33). A tile outside the image's grid gives the store code (26 / 34): a
// one-value run sets the tiles before it, a packed run is refused whole
// before it is unpacked. On failure the image holds the tiles read so far:
// the caller discards it.
[[nodiscard]] TFileResult ReadLayerTiles(TStream& stream, CBlockVMTC& image, int32_t tilesAcross,
                                         int32_t tilesDown);
[[nodiscard]] TFileResult ReadMaskTiles(TStream& stream, CBlockVCH& image, int32_t tilesAcross,
                                        int32_t tilesDown);
