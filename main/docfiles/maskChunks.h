// The mask chunks of a native document: "QMSK", one per selection mask, each
// followed by its "QBMK" tile runs when the mask has pixels.
//
//   0 tag   4 size: 72 + title area   8 mask index   12 flags (2): bit 0 the
//   mask has pixels   14 zero (2)   16 tile width, height   24 tiles across,
//   down   32 image width, height   40 offset to the document x, y
//   (these four only with bit 0)   48 document width, height   56 background
//   value (with bit 0)   60 name length: title bytes + 1 (2)   62 version 0
//   (2)   64 zero (16)   80 the title's UTF-16 bytes, 2 or 4 zero bytes to a
//   multiple of 4
#pragma once

#include <cstdint>

#include "main/files/myFile.h"

class TPaper;
class TStream;

inline constexpr uint32_t kTagQMSK = ChunkTag("QMSK");
inline constexpr int32_t kMaskChunkHeadSize = 72;

// Writes every mask of the document from index 0. A mask whose chunk group
// fails is cut away again and reported with "%s (\"%s\") の保存に失敗しました
// (err=%d)" ("マスク", its title, the code); the others are still written.
// Returns how many masks were written.
int32_t WriteMaskChunks(TStream& stream, const TPaper& paper);

// Reads one mask after a chunk loop has read the chunk's 8-byte head (tag and
// chunkSize) and appends it to the document's mask list. formatVersion is
// the document's: above 1 titles are UTF-16, else 8-bit text. Before
// anything is created: 17 for a size below the 72-byte head, 11 for a chunk
// past the end of the stream, 9, 12 (version not 0), 13 (an image wider or
// taller than 10000, or without pixels; an offset beyond 2^20), 33 (tiles
// across or down other than the image needs). Then 29, the tile runs' codes
// (the mask is discarded), 28 without a mask list, 35 when it cannot be
// inserted. On failure the document's masks are as they were.
[[nodiscard]] TFileResult ReadMaskChunk(TStream& stream, TPaper& paper, int32_t chunkSize,
                                        uint32_t formatVersion);
