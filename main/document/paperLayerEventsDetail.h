// What the active-layer and layer-event files of the document share: the box
// of an undo record, title text in the recorder's UTF-16, and the index list
// of a layers packet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "main/raster/geomRecords.h"

class CLayerData;
class CLayerMngr;

namespace detail::layerEvents {

// The box of the undo record; an empty rectangle gives the empty box at 0, 0.
[[nodiscard]] sBox RectToBox(const sRect& ARect);

[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view AText);
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view AText);

// The index list as the layers packets carry it.
[[nodiscard]] std::vector<uint16_t> IndexList16(const std::vector<int32_t>& AList);

}  // namespace detail::layerEvents
