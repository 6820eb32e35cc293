// What the active-layer and layer-event files of the document share: the box
// of an undo record, title text in the recorder's UTF-16, and the index list
// of a layers packet.
#pragma once

#include "main/raster/utfText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "main/raster/geomRecords.h"

class CLayerData;
class CLayerMngr;
class TPaper;

namespace detail::layerEvents {

// The box of the undo record; an empty rectangle gives the empty box at 0, 0.
[[nodiscard]] sBox RectToBox(const sRect& ARect);

// The index list as the layers packets carry it.
[[nodiscard]] std::vector<uint16_t> IndexList16(const std::vector<int32_t>& AList);

// Every listed index names a layer of the stack.
[[nodiscard]] bool AllLayerIndexes(const TPaper& APaper, const std::vector<int32_t>& AIndexList);

// A layer that could not be made, copied or moved: while recording the
// warning and the whole history cleared; false.
bool FailLayerShortOfMemory(TPaper& APaper, bool ARecord);

}  // namespace detail::layerEvents
