// What the layer moves of the document share: the grown copies a move needs
// when a layer leaves its image, the moves themselves and the flow image bound
// again afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "main/raster/geomRecords.h"

class CLayerData;
class TFlowImage;
class TPaper;

namespace detail::layerMove {

// The copy of ALayer grown for the move state; nullptr when it cannot be
// made (memory short included).
[[nodiscard]] std::unique_ptr<CLayerData> MakeGrownLayer(const TPaper& APaper,
                                                         const CLayerData& ALayer, int32_t AState,
                                                         int32_t dx, int32_t dy);
// AGrown[k] := the grown copy of layer AIndexes[k] where its move needs
// one, else empty; false at the first copy that cannot be made.
bool MakeGrownLayers(const TPaper& APaper, const std::vector<int32_t>& AIndexes, TPoint AOffset,
                     std::vector<std::unique_ptr<CLayerData>>& AGrown);
// Moves the layers of AIndexes (a text layer by its text) by AOffset:
// those with a grown copy trade places with it, the copy's slot then
// holding the old layer; the others shift.
void ApplyLayerMoves(TPaper& APaper, const std::vector<int32_t>& AIndexes, TPoint AOffset,
                     std::vector<std::unique_ptr<CLayerData>>& AGrown);
// The flow image grown as needed and bound to the layer again.
void RebindFlowAfterMove(TPaper& APaper, TFlowImage& AFlow, int32_t AIndex);

}  // namespace detail::layerMove
