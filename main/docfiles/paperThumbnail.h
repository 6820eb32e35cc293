// The document's thumbnail chunk, made from its composited view levels.
#pragma once

#include "main/files/myFile.h"

class TPaper;
class TStream;

// Writes the "QTNL" thumbnail of the document (largest box of its aspect in
// 256 x 256, opaque, scrambled when scrambled is set) from the smallest view
// level still larger than the thumbnail. Leaves no partial chunk on failure.
[[nodiscard]] TFileResult WriteThumbnailChunk(TStream& stream, const TPaper& paper,
                                              bool scrambled);
