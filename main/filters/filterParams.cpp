/*
 * Defines the two weight functions a filter block can carry and the check every callback runs on
 * its block before writing.
 */
#include "main/filters/filterParams.h"

#include "main/layers/mask2.h"

int32_t EffectMaskOnLayer(const CMaskData* mask, const TPoint* layerPos, int32_t x, int32_t y) {
  if (mask == nullptr || layerPos == nullptr) return 0;
  // Layer x 12 with layerPos.x 2 reads mask x 10; negative mask values clamp to 0.
  const int32_t v = mask->getMaskValue(x - layerPos->x, y - layerPos->y);
  return v < 0 ? 0 : v;
}

int32_t EffectMaskNone(const CMaskData*, const TPoint*, int32_t, int32_t) { return 255; }

namespace {
bool PositiveArea(const sRect& r) { return r.x1 > r.x0 && r.y1 > r.y0; }
}  // namespace

bool CheckFlt4Params(const sFlt4Params* param) {
  if (param == nullptr) return false;
  const sFlt4Params& p = *param;
  // A rectangle with x1 <= x0 or y1 <= y0 fails the check; pool is not checked, since nullptr
  // selects the process's pool.
  return p.layerTC != nullptr && p.maskData != nullptr && p.bkupTC != nullptr &&
         p.flowTC != nullptr && p.flowCh != nullptr && p.fnEffectMask != nullptr &&
         PositiveArea(p.maskRect) && PositiveArea(p.dstRect);
}
