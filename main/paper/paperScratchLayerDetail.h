// The new layers the transform and the selection moves render: the engine
// draws into a scratch image of a box on the paper, which then becomes the
// pixels of a layer of that box's size in the source's place.
#pragma once

#include <cstdint>
#include <memory>

#include "main/raster/geomRecords.h"

class CLayerData;
class TMTC;

namespace detail {

// What the scratch image holds where the engine renders no source pixel.
inline constexpr Cardinal kScratchFill = 0x00FFFFFF;

[[nodiscard]] bool IsRasterWithImage(const CLayerData* ALayer);
// A box of the rectangle; false when a side does not fit.
[[nodiscard]] bool BoxOf(const sRect& r, sBox& ABox);
// A scratch image of the box's size cleared to kScratchFill; nullptr when
// memory runs out.
[[nodiscard]] std::unique_ptr<TMTC> MakeScratch(const sBox& ABox);
// A new layer of the box's size in the source's place: its attributes, the
// paper as view size, pixel (0, 0) at the box's origin, the scratch image as
// its pixels. nullptr when memory runs out.
[[nodiscard]] std::unique_ptr<CLayerData> LayerFromScratch(const CLayerData& ASource,
                                                           const TMTC& AScratch, const sBox& ABox,
                                                           sSize APaper, sSize APreview);

}  // namespace detail
