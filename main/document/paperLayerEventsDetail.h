// What the active-layer and layer-event files of the document share: layer
// rectangles on the paper, the attribute record of a layer event, title text
// in the recorder's UTF-16, and the index list of a layers packet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "main/raster/geomRecords.h"

class CLayerData;
class CLayerMngr;

namespace detail::layerEvents {

[[nodiscard]] bool IsEmptyRect(const sRect& ARect);
// AInto grows to cover ARect; an empty ARect adds nothing and an empty AInto
// becomes ARect.
void UniteRect(sRect& AInto, const sRect& ARect);
// The layer's rectangle on the paper: a raster layer's used pixels, a text
// layer's text box, a set's members (from its end marker); false without one.
[[nodiscard]] bool LayerRect(const CLayerMngr& ALayers, int32_t AIndex, sRect& ARect);
// Adds the layer's rectangle and those of its clipping members.
void AddLayerAndClipMembers(const CLayerMngr& ALayers, int32_t AIndex, sRect& AInto);
// Adds the clipped layers and sets directly above APos, up to the first
// layer that is not clipped or an end marker.
void AddClippedAbove(const CLayerMngr& ALayers, int32_t APos, sRect& AInto);
[[nodiscard]] sBox RectToBox(const sRect& ARect);

[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view AText);
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view AText);

// The index list as the layers packets carry it.
[[nodiscard]] std::vector<uint16_t> IndexList16(const std::vector<int32_t>& AList);

}  // namespace detail::layerEvents
