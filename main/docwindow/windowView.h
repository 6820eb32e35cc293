// What the document window shows on a screen: its view of the document and
// the tool window's navigator. Without a screen the window keeps the
// document's merged images current and nothing more.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

class TPaper;

// NOT BUILT YET: the view (its geometry, the resampling of the merged image,
// the overlays and the copy to the window) needs a screen. Nothing is drawn;
// the answer is false.
[[nodiscard]] bool displayClientView(const sBox& APaperBox);

// NOT BUILT YET: the tool window's navigator is not told the document's size;
// the answer is false.
[[nodiscard]] bool SetDisplaySize(const TPaper& ADocument, int32_t AWidth, int32_t AHeight);
