#include "main/filters/secondGenLighting.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "main/filters/filterCore.h"
#include "main/filters/filterRecords.h"
#include "main/filters/lightList.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/vtc.h"

bool LightingOld(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                 const SFltLight* ALights, int32_t ACount, LDATA AColor, LDATA ABright) {
  CBlockVMTC* image = ALayer.Image();
  if (image == nullptr || ALights == nullptr || ACount < 1) return false;
  sRect rect{};
  const bool haveRect = GetFilterRect(ALayer, AMask, rect);
  TLighting lighting;
  lighting.ClearLight();
  lighting.SetAmb(AColor, ABright);
  for (int32_t i = 0; i < ACount; ++i)
    (void)lighting.AddLight(ALights[i], ASource.Width(), ASource.Height());
  const bool masked = CMaskData::hasMask(AMask);
  TPoint offset{0, 0};
  if (masked) {
    // The lights take the offset as a point; they weigh through
    // CLegacyWeight. Limiting the offset to 32 bits changes no weight: a layer
    // position lies in 0..width-1, so a limited offset still moves it outside
    // the mask image (or outside the 32-bit range), as the true one does.
    const auto fit = [](int64_t v) {
      return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                         std::numeric_limits<int32_t>::max()));
    };
    offset = TPoint{fit(int64_t(AMask->viewPos.x) - ALayer.viewPos.x),
                    fit(int64_t(AMask->viewPos.y) - ALayer.viewPos.y)};
  }
  return lighting.Rendering(&ASource, image, masked ? AMask : nullptr, offset,
                            ALayer.MaskProtected(), haveRect ? &rect : nullptr);
}
