// The layer chunk "QLYR" of a native document: an 8-byte head, the 72-byte
// layer header, the title; the layer's "QBIM" tile runs follow it (and a
// text layer's text chunks), not counted in its size.
//
//   8 index   12 flags (2): 0x1 visible, 0x2 transparency locked, 0x10 the
//   dither fields are valid, 0x20 dither on, 0x80 expanded   14 mode (1)
//   15 opacity (1)   16 tile width, height   24 tiles across, down
//   32 image width, height   40 offset x, y   48 visible width, height
//   56 background of the image   60 name length: title bytes + 1 (2)
//   62 version: 0 for LM_MUL, LM_ADD, LM_SUB, LM_STD, else 1 (2)
//   64 dither (1)   65 group level (1)   66 clipped (1)   67 layer type (1)
//   68 dither generator state   72 link index (2)   74 colour tag (1)
//   75 custom tag colour (4, unaligned)   79 zero (1)   80 title (UTF-16),
//   one zero byte and zeros up to a multiple of 4
#pragma once

#include <cstdint>

#include "main/files/myFile.h"

class CLayerData;
class TPaper;
class TStream;

inline constexpr uint32_t kTagQLYR = ChunkTag("QLYR");
inline constexpr int32_t kLayerChunkHeadSize = 72;

// Writes the layer's chunk group: its QLYR chunk, its tile runs (22 when its
// tiles are not 32 pixels) and, for a text layer, its text chunks. The first
// failure ends it with its code; the caller cuts the group away.
[[nodiscard]] TFileResult WriteLayerChunk(TStream& stream, const CLayerData& layer, int32_t index);
// The QLYR chunk alone (head, header, title area), as WriteLayerChunk begins
// the group: frTileSize for a layer without an image, frChunkSizeMismatch for
// a title too long for its field, frWriteShort.
[[nodiscard]] TFileResult WriteLayerHeadChunk(TStream& stream, const CLayerData& layer,
                                              int32_t index);

// Reads one layer after the chunk loop has read the chunk's head and adds it
// to the document. formatVersion above 1: UTF-16 titles, else 8-bit text.
// Before the layer is created: 17 for a size below the 72-byte header, 11 for
// a chunk past the end of the stream, 9, 12 (header version not 0 or 1, or an
// unknown layer type), 13 (image wider or taller than 10000, or without
// pixels; a visible size above 10000; an offset beyond 2^20), 25 (tiles
// across or down other than the image needs), 21 for a negative index; then
// 21 when the layer cannot be created, the title's and the tile runs' codes, the
// text chunk's for a text layer. A layer that fails after it was created
// stays in the document with what was read of it.
[[nodiscard]] TFileResult ReadLayerChunk(TStream& stream, TPaper& paper, int32_t chunkSize,
                                         uint32_t formatVersion);
