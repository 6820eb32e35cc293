/*
 * Replay entries for the second generation's twist, emboss and wave. Each hands PlayLegacy its
 * arguments, a tile mode and a lambda. The lambda receives the source copy, layer and mask,
 * decodes the record words into the old filter's parameters and returns that filter's answer.
 */
#include "main/filters/secondGenDistortReplay.h"

#include "main/filters/legacyPlayKit.h"
#include "main/filters/secondGenDistort.h"

using legacyplay::eTiles;
using legacyplay::PlayLegacy;

bool playLegacyTwist(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                     bool ARecord, LDATA d0, LDATA d1, LDATA d2, LDATA d3) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Keep,
                    [&](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      // Only byte 0 of d1 counts as the square flag, and any nonzero value there
                      // turns it on.
                      return TwistOld(src, layer, mask, d0._float, d1.b0 != 0, d2._float,
                                      d3._float);
                    });
}

bool playLegacyEmboss(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                      bool ARecord, LDATA d0, LDATA d1) {
  // Emboss alone passes eTiles::Release; the twist and wave entries pass eTiles::Keep.
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Release,
                    [&](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      return EmbossOld(src, layer, mask, d0._float, d1._float);
                    });
}

bool playLegacyWave(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                    bool ARecord, LDATA d0, LDATA d1, LDATA d2, LDATA d3, LDATA d4) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Keep,
                    [&](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      return WaveOld(src, layer, mask, d0._float, d1._float, d2._float, d3._float,
                                     d4._float);
                    });
}
