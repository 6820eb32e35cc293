// The text chunks of a text layer in a native document: "QLTC" with the
// layer's text placement, one "QLCC" per character, after the layer's tile
// runs.
#pragma once

#include "main/files/myFile.h"

class CLayerData;
class TPaper;
class TStream;

// Writes the text chunks of a text layer.
// NOT BUILT YET: the text chunks; WriteTextChunk answers 12 and writes
// nothing, so a text layer's chunk group fails and a document with a text
// layer is not saved.
[[nodiscard]] TFileResult WriteTextChunk(TStream& stream, const CLayerData& layer);

// Reads the text chunks that follow a text layer's tile runs into the layer,
// and redraws its text.
// NOT BUILT YET: ReadTextChunk answers 12 and reads nothing: a loaded text
// layer keeps its saved tiles and no characters, and its text chunks are
// skipped as chunks of their own.
[[nodiscard]] TFileResult ReadTextChunk(TStream& stream, CLayerData& layer, TPaper& paper);
