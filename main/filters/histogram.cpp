/*
 * Counts the layer's colour levels, weighted by alpha and mask, and derives bar scales and
 * automatic limits from them. SetParams stores the image, view offset, mask and rectangle, picks
 * the mask lookup once and then calls Count. Count resets every table, total and limit before
 * filling them again. The dialogs read the public arrays afterwards. The free functions work only
 * from these numbers.
 */
#include "main/filters/histogram.h"

#include <algorithm>

#include "main/filters/filterCore.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/color.h"
#include "main/raster/numeric.h"
#include "main/raster/rectClip.h"
#include "main/raster/tmtc.h"

CHistogramCounts::CHistogramCounts() {
  FMinColor.fill(0);
  FMaxColor.fill(255);
}

bool CHistogramCounts::SetParams(const TMTC* ASrc, TPoint AOfs, const CMaskData* AMask,
                                 const sRect& AR) {
  // The check comes before any field is written, so a rejected call keeps the earlier counts and
  // parameters.
  if (ASrc == nullptr || AMask == nullptr || AR.x1 <= AR.x0 || AR.y1 <= AR.y0) return false;
  FFlowTC = ASrc;
  FLayerPos = AOfs;
  FMaskData = AMask;
  FMaskRect = AR;
  // A mask without an image uses EffectMaskNone, which means full coverage for every pixel.
  fnEffectMask = CMaskData::hasMask(AMask) ? &EffectMaskOnLayer : &EffectMaskNone;
  Count();
  return true;
}

bool CHistogramCounts::SetParams(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex) {
  TPaper& paper = AWindow.paper();
  const CLayerData* layer = paper.getLayerData(AIndex);
  const CMaskData* mask = paper.getActiveMaskData();
  if (layer == nullptr || mask == nullptr) return false;
  sRect r{};
  if (!GetFilterRect(*layer, mask, r)) return false;
  return SetParams(&AFlow.Image(), layer->viewPos, mask, r);
}

bool CHistogramCounts::CheckParams() const {
  return FFlowTC != nullptr && FMaskData != nullptr && FMaskRect.x1 > FMaskRect.x0 &&
         FMaskRect.y1 > FMaskRect.y0 && fnEffectMask != nullptr;
}

void CHistogramCounts::Count() {
  for (TTable& t : HistogramTable)
    t.fill(0.0f);
  FMax.fill(0.0f);
  FSum = 0.0f;
  FLevels.fill(0);
  // The limits start inverted (lowest 255, highest 0) so that any occupied level replaces them. An
  // empty table therefore ends at 255 and 0, the reverse of the constructor's 0 and 255.
  FMinColor.fill(255);
  FMaxColor.fill(0);
  if (!CheckParams()) return;
  // A rectangle reaching past the image (a caller's, not the filter
  // rectangle) counts only what lies inside.
  sRect r = FMaskRect;
  if (SRectClipToSize(r, sSize{FFlowTC->Width(), FFlowTC->Height()})) {
    for (int32_t y = r.y0; y < r.y1; ++y)
      for (int32_t x = r.x0; x < r.x1; ++x) {
        const int32_t m = fnEffectMask(FMaskData, &FLayerPos, x, y);
        sBGRA c;
        c.all = FFlowTC->getColor(x, y);
        // Coverage times alpha: 255 x 255 = 65025 weighs 1, and 128 x 255 = 32640 weighs about
        // 0.502. A zero on either side skips the pixel, so it adds to no level and not to FSum.
        const int32_t ma = m * int32_t(c.A);
        if (ma <= 0) continue;
        const float w = float(ma) * kHistogramWeightScale;
        HistogramTable[kHistogramRed][c.R] += w;
        HistogramTable[kHistogramGreen][c.G] += w;
        HistogramTable[kHistogramBlue][c.B] += w;
        HistogramTable[kHistogramLuminance][size_t(GetLuminance(c))] += w;
        FSum += w;
      }
  }
  for (size_t t = 0; t < HistogramTable.size(); ++t) {
    const TTable& table = HistogramTable[t];
    FMax[t] = *std::max_element(table.begin(), table.end());
    // The downward scan keeps the lowest non-zero level. The upward scan keeps the highest and
    // counts the occupied ones. With only levels 10 and 200 filled, the result is 10, 200 and 2
    // levels.
    for (int32_t i = 255; i >= 0; --i)
      if (table[size_t(i)] != 0.0f) FMinColor[t] = i;
    for (int32_t i = 0; i <= 255; ++i)
      if (table[size_t(i)] != 0.0f) {
        FMaxColor[t] = i;
        ++FLevels[t];
      }
  }
}

float HistogramScale(const CHistogramCounts& AData, int32_t ATable) {
  // A table index outside 0..3 gives 0, and so does a table with nothing counted.
  if (ATable < 0 || ATable > 3) return 0.0f;
  const size_t t = size_t(ATable);
  if (AData.FLevels[t] <= 0) return 0.0f;
  // FSum 100 over 50 levels gives 8, but a largest entry of 5 brings the scale down to 5.
  return std::min(AData.FSum * 4.0f / float(AData.FLevels[t]), AData.FMax[t]);
}

int32_t HistogramBarTop(float AEntry, float AScale) {
  // An entry of 2.5 on a scale of 10 gives a top row of 75. An entry above the scale would go
  // below 0 and is held at 0.
  return ClampInt(RoundFloat(100.0f - AEntry * (100.0f / AScale)), 0, 100);
}

SLevelsAutoRange LevelsAutoRange(int32_t ALowest, int32_t AHighest) {
  // For lowest 10 and highest 200, black is min(10, 104) = 10 and white is 200. For 255 and 255,
  // black is 254 and white is 255, so black stays below white.
  return SLevelsAutoRange{
      std::max(0, std::min(ALowest, (ALowest + AHighest - 1) / 2)),
      std::min(255, std::max(ALowest + 1, AHighest)),
  };
}

int32_t ThresholdAutoValue(int32_t ALowest, int32_t AHighest) {
  // For 10 and 200 this is 209 div 2 + 1 = 105. For an empty histogram (255, 0) it is 127 + 1 =
  // 128.
  return (ALowest + AHighest - 1) / 2 + 1;
}
