// The text chunks of a text layer in a native document: "QLTC" with the
// layer's text placement, one "QLCC" per character, after the layer's tile
// runs.
#pragma once

#include <cstdint>
#include <span>

#include "main/files/myFile.h"

class CLayerData;
class TFontList;
struct SBlkTextData;
class TPaper;
class TStream;

// Writes the text chunks of a text layer: its text origin and box, and each
// character's font, metrics, style and outline (character record version 1).
// frChunkSizeMismatch, with nothing written, for a character whose outline or
// point size does not fit its field, or a text longer than 32 bits count;
// frWriteShort on a short write (the partial chunks stay for the caller to cut).
[[nodiscard]] TFileResult WriteTextChunk(TStream& stream, const CLayerData& layer);

// The clipboard's record of a text layer: the "QLTC" chunk, whose size here
// counts the characters, then each character chunk without its 8-byte head,
// followed by its outline. With length given, only the record's byte length is
// computed and nothing is written. A layer that is not a text layer gives
// nothing (length 0) and frSuccess. Codes as WriteTextChunk.
[[nodiscard]] TFileResult WriteClipTextData(TStream& stream, const CLayerData& layer,
                                            uint32_t* length);

// Reads the clipboard's record of a text layer (as WriteClipTextData writes
// it) from a block of bytes: the text placement into record and each
// character, with its font, metrics, style and outline, appended to list.
// The record must be a "QLTC" chunk whose size counts at least one
// character record's worth of bytes and lies within the block; every
// character, its outline and the bytes its two counts ask to pass over must
// lie within the record. False, record and list untouched, for anything
// else (a face name beyond its field, an outline length that is not whole
// points, a count of characters the record does not hold).
[[nodiscard]] bool ReadClipTextData(std::span<const uint8_t> block, SBlkTextData& record,
                                    TFontList& list);

// Reads the text chunks that follow a text layer's tile runs (character
// records of version 0 or 1; a later version is passed over and gives an empty
// text) into the layer's text origin, box and a new text list. A head that
// fails (frReadShort, frChunkTag, frChunkSizeMismatch for its size, frVersion
// for an unknown alignment) leaves the layer as it was. After a good head the
// layer has the stored origin, box and a new list, and a failure leaves in
// the list the characters read before it: frReadShort for a chunk cut off,
// frChunkTag, frChunkSizeMismatch for a character or a text length that
// disagrees with its chunk, frChunkSize for a character, outline or face name
// running past the text's length, frSeek (a later version's text past the
// stream), frNoMemory.
// A text read whole is drawn again into the layer's text images (at its
// stored origin) from the characters' stored outlines and glyph metrics,
// so no font is needed; a character whose outline cannot be drawn (a glyph
// box beyond the rasteriser's limits, a point that is not finite) gives
// frChunkSize, the layer keeping the characters read.
[[nodiscard]] TFileResult ReadTextChunk(TStream& stream, CLayerData& layer, TPaper& paper);

// Moves past a "QLTC" chunk met on its own (the stream after its 8-byte head
// at chunkStart) together with its character chunks, whose outlines its own
// size does not count: skipping the characters one by one would land inside
// an outline. A head that is not whole, or a length running past the stream,
// falls back to skipping the chunk by its size. Codes as SkipChunk.
[[nodiscard]] TFileResult SkipTextChunk(TStream& stream, int64_t chunkStart,
                                        const SChunkHead& head);
