// The older lighting as the second filter generation runs it for old
// records: the lights of a list (lightList.h) over the whole layer image.
#pragma once

#include <cstdint>

#include "main/raster/cellBits.h"

class CBlockVMTC;
class CLayerData;
class CMaskData;
struct SFltLight;

// A TLighting with the ambient colour and brightness and the ACount lights
// of ALights (set up on the source's size; the 17th and later are ignored)
// renders the source into the layer, weighted by the mask through its offset
// to the layer. Its answer is the filter's: false, nothing changed, for a
// light the list refuses (a reach of 0 or less, a warm or spot light opening
// less than 1), a source of another size than the layer, and when there is
// no light list (ALights missing or ACount below 1).
[[nodiscard]] bool LightingOld(const CBlockVMTC& ASource, CLayerData& ALayer,
                               const CMaskData* AMask, const SFltLight* ALights, int32_t ACount,
                               LDATA AColor, LDATA ABright);
