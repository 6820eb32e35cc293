/*
 * Collects the document's merged image at every view level, from level 0 up, and passes them with
 * the paper size to the generic thumbnail chunk writer.
 */
#include "main/docfiles/paperThumbnail.h"

#include <array>

#include "main/files/previewChunk.h"
#include "main/paper/Paper.h"
#include "main/raster/ttc.h"

TFileResult WriteThumbnailChunk(TStream& stream, const TPaper& paper, bool scrambled) {
  std::array<const TMTC*, TPaper::kViewLevelCount> levels{};
  for (int32_t i = 0; i < TPaper::kViewLevelCount; ++i) levels[size_t(i)] = paper.GetMergedImage(i);
  return WriteThumbnailChunk(stream, paper.PaperSize(), levels, scrambled);
}
