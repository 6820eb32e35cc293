/*
 * Implements the lighting filter's run and replay entries. Both wrap the ambient words and the
 * light record in a one-light block and pass filterLighting to filterrun's RunFilter or
 * PlayFilter. A lambda posts the block as event kFltCodeLighting.
 */
#include "main/filters/lightingReplay.h"

#include "main/filters/filterCore.h"
#include "main/filters/filterRunKit.h"
#include "main/filters/lightingFilter.h"

namespace {

// The block of one light; data points into ALight.
sFltObjComplex LightBlock(const LDATA (&AWords)[8], const SFltLight& ALight) {
  sFltObjComplex block{};
  InitFltObjComplex(block, 1, kFltLightSize);
  block.data0 = AWords[0];
  block.data1 = AWords[1];
  block.data2 = AWords[2];
  block.data3 = AWords[3];
  block.data4 = AWords[4];
  block.data5 = AWords[5];
  block.data6 = AWords[6];
  block.data7 = AWords[7];
  // The block only points at the caller's light, so it is valid only while ALight lives. Both
  // callers use it within their own call.
  block.data = reinterpret_cast<const uint8_t*>(&ALight);
  return block;
}

}  // namespace

bool runFilterLighting(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                       LDATA AAmbientColor, LDATA ALightness, const SFltLight& ALight) {
  // data0 holds the colour and data1 the lightness, as AmbientOffset reads them; the rest are
  // zero.
  const LDATA words[8] = {AAmbientColor, ALightness, {0}, {0}, {0}, {0}, {0}, {0}};
  const sFltObjComplex block = LightBlock(words, ALight);
  return filterrun::RunFilter(AWindow, AFlow, AIndex, &filterLighting,
                              [&](CFlt4Core& c) { return c.EventFilter(kFltCodeLighting, block); });
}

bool playFilterLighting(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        CBlockVMTC*& /*AOut*/, bool ARecord, const LDATA (&AWords)[8],
                        const SFltLight& ALight) {
  const sFltObjComplex block = LightBlock(AWords, ALight);
  return filterrun::PlayFilter(AWindow, AFlow, AIndex, ARecord, &filterLighting, [&](CFlt4Core& c) {
    return c.EventFilter(kFltCodeLighting, block);
  });
}
