/*
 * Connects the tiles filter and the neighbourhood and tone filters to the shared run kit. A run
 * gives RunFilter the layer filter and a callback that emits the filter's event code with the
 * record that filter reads. A replay entry gives PlayFilter the same pair, plus the player's
 * recording switch. Records that arrive as loose words are rebuilt here, with the words the filter
 * does not read set to 0. The user kernel travels as a one-entry block whose data points at the
 * caller's kernel, so that kernel must stay alive until the call returns.
 */
#include "main/filters/kernelReplay.h"

#include <cstring>

#include "main/filters/filterCore.h"
#include "main/filters/filterRunKit.h"
#include "main/filters/kernelFilters.h"
#include "main/filters/tilesFilter.h"

namespace {

using filterrun::Flag;
using filterrun::PlayFilter;
using filterrun::RunFilter;

// The block of one user kernel; data points into AKernel.
sFltObjComplex CustomBlock(const SFltCustom& AKernel) {
  // The block only borrows AKernel's bytes (count 1, kFltCustomSize each). Each caller builds it
  // inside the call that holds the kernel reference, so the pointer stays valid for the whole run.
  sFltObjComplex block{};
  InitFltObjComplex(block, 1, kFltCustomSize);
  block.data = reinterpret_cast<const uint8_t*>(&AKernel);
  return block;
}

// All 32 bits are cleared first, then the colour's bit pattern goes into all, so the other views
// of the word hold nothing stale.
LDATA Word(Cardinal AValue) {
  LDATA d{0};
  d.all = int32_t(AValue);
  return d;
}

}  // namespace

// ---------------------------------------------------------------------------
// Runs

bool runFilterTiles(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                    const sFltObj4& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterTiles4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeTiles, AParam); });
}

// Sharpen and strong sharpen carry no record, so their event holds the code alone.
bool runFilterSharpen(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterSharpen4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeSharpen); });
}

bool runFilterSharpenMore(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterSharpenMore4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeSharpenMore); });
}

bool runFilterSharpenCustom(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            const sFltObj2& AParam) {
  // The record is passed on as the caller built it. Only FilterSharpenCustom4 checks the amount,
  // and it refuses one that is not a number in 0..1.
  return RunFilter(AWindow, AFlow, AIndex, &FilterSharpenCustom4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeSharpenCustom, AParam); });
}

bool runFilterCustom(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     const SFltCustom& AParam) {
  // The block lives in this frame and the callback captures it by reference, so it outlives every
  // use inside RunFilter.
  const sFltObjComplex block = CustomBlock(AParam);
  return RunFilter(AWindow, AFlow, AIndex, &FilterCustom4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeCustom, block); });
}

bool runFilterEmboss(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     const sFltObj4& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterEmboss4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeEmboss, AParam); });
}

bool runFilterFindEdges(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterFindEdges4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeFindEdges); });
}

bool runFilterSolarize(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterSolarize4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeSolarize); });
}

bool runLuminanceToAlpha(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         Cardinal ADrawColor) {
  // A run always mixes the colour in by the selection: data1 comes from Flag(true), and data0
  // carries the drawing colour.
  const sFltObj2 r{Word(ADrawColor), Flag(true)};
  return RunFilter(AWindow, AFlow, AIndex, &FilterLuminanceToAlpha4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeLuminanceToAlpha, r); });
}

// ---------------------------------------------------------------------------
// Replay entries

bool playFilterTiles(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     CBlockVMTC*& /*AOut*/, bool ARecord, const sFltObj4& AParam) {
  // The replay entries differ from the runs only in passing ARecord, so a replayed event is
  // recorded again only when the player asks for it.
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterTiles4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeTiles, AParam); });
}

bool playFilterSharpen(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                       CBlockVMTC*& /*AOut*/, bool ARecord) {
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterSharpen4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeSharpen); });
}

bool playFilterSharpenMore(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                           CBlockVMTC*& /*AOut*/, bool ARecord) {
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterSharpenMore4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeSharpenMore); });
}

bool playFilterSharpenCustom(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                             CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0) {
  // The second word is 0, so the rebuilt record matches the 8-byte shape that carries only the
  // amount.
  const sFltObj2 r{d0, LDATA{0}};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterSharpenCustom4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeSharpenCustom, r); });
}

bool playFilterCustom(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      CBlockVMTC*& /*AOut*/, bool ARecord, const SFltCustom& AKernel) {
  const sFltObjComplex block = CustomBlock(AKernel);
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterCustom4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeCustom, block); });
}

bool playFilterEmboss(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1, LDATA d2) {
  // Only the angle, height and amount come from the player. The fourth word is 0 because the
  // emboss never reads it.
  const sFltObj4 r{d0, d1, d2, LDATA{0}};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterEmboss4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeEmboss, r); });
}

bool playFilterFindEdges(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& /*AOut*/, bool ARecord) {
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterFindEdges4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeFindEdges); });
}

bool playFilterSolarize(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        CBlockVMTC*& /*AOut*/, bool ARecord) {
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterSolarize4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeSolarize); });
}

bool playLuminanceToAlpha(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, bool AMix) {
  // The mix switch is taken from the played record here, unlike the run, which always sets it.
  const sFltObj2 r{d0, Flag(AMix)};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterLuminanceToAlpha4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeLuminanceToAlpha, r); });
}

bool playLuminanceToAlphaOld(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                             CBlockVMTC*& AOut, bool ARecord, Cardinal ADrawColor) {
  // An old code-52 record gets the drawing colour of the stroke now playing, with mixing off.
  // Because it goes through playLuminanceToAlpha, a recorded replay is written under code 63, not
  // 52.
  return playLuminanceToAlpha(AWindow, AFlow, AIndex, AOut, ARecord, Word(ADrawColor), false);
}
