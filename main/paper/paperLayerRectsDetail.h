// The rectangles layers cover on the paper (right and bottom exclusive), shared
// by the rectangle queries of the paper and by the layer events that record
// the area they changed.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

class CLayerMngr;
class TPaper;

namespace detail {

// Unites ARect into AInto; AHave says whether AInto holds an answer yet, and
// the first rectangle becomes it. A rectangle that covers nothing adds no
// area.
void UniteRect(sRect& AInto, bool& AHave, const sRect& ARect);
// TPaper::calcLayerRect without the cut to the selection.
[[nodiscard]] bool LayerRectOnPaper(const CLayerMngr& ALayers, int32_t AIndex, sRect& ARect);
// Adds the layer's rectangle when it has one.
void AddLayerRect(const CLayerMngr& ALayers, int32_t AIndex, sRect& AInto, bool& AHave);
// Adds the layer's rectangle and those of the clipped layers above it.
void AddLayerAndClipMembers(const CLayerMngr& ALayers, int32_t AIndex, sRect& AInto, bool& AHave);
// Adds the clipped layers and sets directly above APos, up to the first
// layer that is not clipped or an end marker; a set counts as a whole.
void AddClippedAbove(const CLayerMngr& ALayers, int32_t APos, sRect& AInto, bool& AHave);

// The whole paper.
[[nodiscard]] sRect WholePaperRect(const TPaper& APaper);
// The layer's content rectangle, or an empty one.
[[nodiscard]] sRect LayerUpdateRect(const TPaper& APaper, int32_t AIndex);

}  // namespace detail
