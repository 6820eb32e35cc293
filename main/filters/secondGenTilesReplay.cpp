/*
 * Binds three older algorithms to PlayLegacy, each through a lambda that forwards the source copy,
 * layer and mask with the replayed values. Sharpen and lighting pass eTiles::Keep, so the layer's
 * uniform tiles are not released after the run; only the tiles code passes eTiles::Release.
 */
#include "main/filters/secondGenTilesReplay.h"

#include "main/filters/legacyPlayKit.h"
#include "main/filters/secondGenLighting.h"

using legacyplay::eTiles;
using legacyplay::PlayLegacy;

bool playLegacySharpenCustom(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                             CBlockVMTC*& AOut, bool ARecord, Single AAmount) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Keep,
                    [&](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      // The amount reaches SharpenCustomOld unchanged, so its finiteness and sign
                      // checks decide the outcome.
                      return SharpenCustomOld(src, layer, mask, AAmount);
                    });
}

bool playLegacyTiles(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                     bool ARecord, const SFltTilesOld& ATiles) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Release,
                    [&](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      return TilesOld(src, layer, mask, ATiles);
                    });
}

bool playLegacyLighting(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        CBlockVMTC*& AOut, bool ARecord, const SFltLight* ALights, int32_t ACount,
                        LDATA AColor, LDATA ABright) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Keep,
                    [&](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      // ALights is passed on as given, with ACount telling LightingOld how many
                      // entries to read.
                      return LightingOld(src, layer, mask, ALights, ACount, AColor, ABright);
                    });
}
