/*
 * Routes the replayed blur and clouds-and-rocks codes through PlayLegacy, which hands a lambda the
 * source copy, the layer and the mask; each lambda turns the recorded words into the older
 * algorithm's arguments, and all three pass eTiles::Release.
 */
#include "main/filters/secondGenReplay.h"

#include "main/filters/legacyPlayKit.h"
#include "main/filters/secondGenBlur.h"
#include "main/filters/secondGenClouds.h"
#include "main/paper/flowImage.h"

using legacyplay::eTiles;
using legacyplay::PlayLegacy;

namespace {

// Clouds and rocks share CloudsRocksOld and one word layout; ARocks selects rocks and is the only
// thing that lets the high word of d4 through.
bool PlayCloudsRocks(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, CBlockVMTC*& AOut,
                     bool ARecord, LDATA d0, LDATA d1, LDATA d2, LDATA d3, LDATA d4, bool ARocks) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Release,
                    [&](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      // Both colours go in as whole 32-bit words and the seed as unsigned; for
                      // clouds the softness argument is 0.
                      return CloudsRocksOld(src, layer, mask, AFlow.Alpha(), Cardinal(d0.all),
                                            Cardinal(d1.all), uint32_t(d2.all), d3.w0, d3.w1,
                                            d4.w0, ARocks ? int32_t(d4.w1) : 0, ARocks);
                    });
}

}  // namespace

bool playLegacyGaussianBlur(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            CBlockVMTC*& AOut, bool ARecord, LDATA d0) {
  return PlayLegacy(AWindow, AFlow, AIndex, AOut, ARecord, eTiles::Release,
                    [&](const CBlockVMTC& src, CLayerData& layer, const CMaskData* mask) {
                      // The word is read through its float member and passed on with its sign.
                      return GaussianBlurOld(src, layer, mask, d0._float);
                    });
}

bool playLegacyCloudsRocks(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                           CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2, LDATA d3,
                           LDATA d4) {
  return PlayCloudsRocks(AWindow, AFlow, AIndex, AOut, ARecord, d0, d1, d2, d3, d4, false);
}

bool playLegacyCloudsRocks2(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2,
                            LDATA d3, LDATA d4) {
  return PlayCloudsRocks(AWindow, AFlow, AIndex, AOut, ARecord, d0, d1, d2, d3, d4, true);
}
