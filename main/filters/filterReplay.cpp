/*
 * Turns the colour filters' settled parameters into the record their event carries and hands it to
 * RunFilter. Replay entries instead rebuild that record from the words the player read and hand it
 * to PlayFilter. Each entry pairs a filter function with its event code inside a lambda, which the
 * kit calls only on a core that was set up and passed CheckParams. The gradient map also writes
 * its gradation into a memory stream whose bytes travel in a variable-size block, and it refreshes
 * and repaints the view after its event.
 */
#include "main/filters/filterReplay.h"

#include <exception>
#include <new>

#include "main/brush/gradation.h"
#include "main/filters/colorAdjust.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterRunKit.h"
#include "main/filters/filterWindow.h"
#include "main/presets/gradSetFile.h"
#include "main/raster/vclStream.h"

namespace {

using filterrun::Flag;
using filterrun::PlayFilter;
using filterrun::RunFilter;

// Word 3 of the hue and saturation record: byte 0 monotone, byte 1 linear.
LDATA HueFlags(bool AMonotone, bool ALinear) {
  // Starting from a zero word keeps bytes 2 and 3 at 0. Each flag stores exactly 0 or 1.
  LDATA d{0};
  d.b0 = AMonotone ? 1 : 0;
  d.b1 = ALinear ? 1 : 0;
  return d;
}

}  // namespace

// ---------------------------------------------------------------------------
// Runs

bool runFilterLevels(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                     const sFltObj6& AParam) {
  // The lambda's result is the run's answer. Exceptions thrown inside it reach RunFilter's
  // handlers, which report them and answer false.
  return RunFilter(AWindow, AFlow, AIndex, &FilterLevels4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeLevels, AParam); });
}

bool runFilterColorBalance(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                           const sFltObj4& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterColorBalance4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeColorBalance, AParam); });
}

bool runFilterBrightnessContrast(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                                 const sFltObj4& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterBrightnessContrast4, [&](CFlt4Core& c) {
    return c.EventFilter(kFltCodeBrightnessContrast, AParam);
  });
}

bool runFilterHueSaturation(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            const sFltObj4& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterHueSaturation4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeHueSaturation, AParam); });
}

bool runFilterThreshold(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        const sFltObj2& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterThreshold4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeThreshold, AParam); });
}

bool runFilterPosterize(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                        const sFltObj2& AParam) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterPosterize4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodePosterize, AParam); });
}

// There is no parameter record, so the event carries only its code.
bool runFilterGrayscale(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterGrayscale4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeGrayscale); });
}

bool runFilterInvert(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex) {
  return RunFilter(AWindow, AFlow, AIndex, &FilterInvert4,
                   [&](CFlt4Core& c) { return c.EventFilter(kFltCodeInvert); });
}

// Unlike the other runs this one refreshes the whole view itself; it commits
// like them, so the merge thread also rebuilds what changed and the document
// is marked modified.
bool runFilterGradientMap(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                          const sFltObjGradientMap& AParam) {
  // Without a gradation there is nothing to write, so the core is never made.
  if (AParam.crsg == nullptr) return false;
  try {
    // The stream is written before the core copies the layer, so that a
    // gradation that cannot be recorded costs nothing.
    TMemoryStream stream;
    // A nonzero result from WriteGradChunk ends the run before any layer copy is made.
    if (WriteGradChunk(stream, *AParam.crsg, AParam.attr) != 0) return false;
    const int64_t size = stream.GetSize();
    // allLen and eachLen are 16-bit, so the chunk must fit in 0xFFFF bytes. A 70000-byte chunk is
    // refused rather than stored as 4464, and an empty one has nothing to record.
    if (size <= 0 || size > 0xFFFF) return false;
    sFltObjComplex event{};
    // Makes one item whose length is the whole chunk, so allLen = 1 * size = size.
    InitFltObjComplex(event, 1, uint16_t(size));
    // Both stream and event live until the end of the try block, so this pointer stays valid for
    // the whole RunFilter call.
    event.data = static_cast<const uint8_t*>(stream.Memory());
    // The stop count is the highest slot index plus one, so a highest index of 4 records 5 stops.
    event.data0.all = AParam.crsg->getSlotMaxIdx() + 1;
    event.data1.b0 = AParam.reverse ? 1 : 0;
    event.data1.b1 = AParam.protect ? 1 : 0;
    // The lambda captures event and AParam by reference. The event carries both the block and a
    // pointer to the full gradient map record with its size.
    return RunFilter(AWindow, AFlow, AIndex, &FilterGradientMap4, [&](CFlt4Core& c) {
      // A failed event returns before the refresh, so the view is redrawn only after the filter
      // applied.
      if (!c.EventFilter(kFltCodeGradientMap, event, &AParam, kFltObjGradientMapSize))
        return false;
      AWindow.UpdatePaperView();
      AWindow.Repaint();
      return true;
    });
  } catch (const std::bad_alloc&) {
    // This handler catches a shortage from building the stream and chunk, which happens outside
    // RunFilter's own try block.
    AWindow.reportOutOfMemory();
    return false;
  }
}

// ---------------------------------------------------------------------------
// Replay entries

bool playFilterColorBalance(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1, LDATA d2) {
  // The player supplies three words; the fourth is set to 0.
  const sFltObj4 r{d0, d1, d2, LDATA{0}};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterColorBalance4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeColorBalance, r); });
}

bool playLegacyColorBalance(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                            CBlockVMTC*& AOut, bool ARecord, LDATA d0, LDATA d1, LDATA d2) {
  // The oldest code goes through the same record, filter and event code as the current colour
  // balance.
  return playFilterColorBalance(AWindow, AFlow, AIndex, AOut, ARecord, d0, d1, d2);
}

bool playFilterPosterize(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0) {
  // Only the first word comes back from the player; the second is 0.
  const sFltObj2 r{d0, LDATA{0}};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterPosterize4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodePosterize, r); });
}

bool playFilterThreshold(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& /*AOut*/, bool ARecord, const sFltObj2& AParam) {
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterThreshold4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeThreshold, AParam); });
}

bool playFilterLevels(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1, LDATA d2, LDATA d3,
                      LDATA d4, bool AMidpoint) {
  // The midpoint flag becomes the sixth word, with byte 0 set to 1 when true.
  const sFltObj6 r{d0, d1, d2, d3, d4, Flag(AMidpoint)};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterLevels4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeLevels, r); });
}

bool playFilterHueSaturationOld(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                                CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1, LDATA d2,
                                bool AMonotone, bool ALinear) {
  const sFltObj4 r{d0, d1, d2, HueFlags(AMonotone, ALinear)};
  // The record is laid out the same way as for code 113, but it goes to its own filter function
  // and event code.
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterHueSaturation4_Old,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeHueSaturationOld, r); });
}

bool playFilterHueSaturation(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                             CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1, LDATA d2,
                             bool AMonotone, bool ALinear) {
  const sFltObj4 r{d0, d1, d2, HueFlags(AMonotone, ALinear)};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterHueSaturation4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeHueSaturation, r); });
}

bool playFilterBrightnessContrast(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                                  CBlockVMTC*& /*AOut*/, bool ARecord, LDATA d0, LDATA d1,
                                  bool ALinear) {
  // The linear flag becomes word 2, and word 3 is 0.
  const sFltObj4 r{d0, d1, Flag(ALinear), LDATA{0}};
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterBrightnessContrast4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeBrightnessContrast, r); });
}

bool playFilterInvert(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                      CBlockVMTC*& /*AOut*/, bool ARecord) {
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterInvert4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeInvert); });
}

bool playFilterGrayscale(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                         CBlockVMTC*& /*AOut*/, bool ARecord) {
  return PlayFilter(AWindow, AFlow, AIndex, ARecord, &FilterGrayscale4,
                    [&](CFlt4Core& c) { return c.EventFilter(kFltCodeGrayscale); });
}

bool playFilterGradientMap(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex,
                           CBlockVMTC*& /*AOut*/, bool /*ARecord*/, const CColorSlotGroup& AStops,
                           const SGradAttr& AAttr, bool AReverse, bool AProtect) {
  // What the recorder could not have written: stops that are not packed, no
  // repetition.
  if (!AStops.isPacked() || AAttr.gradRepCnt < 1) return false;
  // Rebuilds the record a run would hold, with stops, attributes and both flags, starting from
  // initialised defaults.
  sFltObjGradientMap r{};
  InitFltObjGradientMap(r);
  // r points at AStops, which as a reference parameter outlives the PlayFilter call.
  r.crsg = &AStops;
  r.attr = AAttr;
  r.reverse = AReverse;
  r.protect = AProtect;
  // The block stays empty because the gradation reaches the filter through r.
  const sFltObjComplex none{};
  // false is passed in place of ARecord, so this replay does not record and the empty block is not
  // recorded.
  return PlayFilter(AWindow, AFlow, AIndex, false, &FilterGradientMap4, [&](CFlt4Core& c) {
    if (!c.EventFilter(kFltCodeGradientMap, none, &r, kFltObjGradientMapSize)) return false;
    AWindow.UpdatePaperView();
    AWindow.Repaint();
    return true;
  });
}

// Both words start at zero, so every byte not copied below is 0.
sFltObj2 RebuildMotionBlurRecord(LDATA d0, LDATA d1) {
  sFltObj2 r{LDATA{0}, LDATA{0}};
  r.data0.b0 = d0.b0;
  r.data0.b1 = d0.b1;
  // In an angle mode, the signed high half of d0 is kept and d1 is dropped. For example, b1 = 2
  // and s1 = -45 keep -45 and leave data1 at 0. With b1 = 0, d1 is copied whole.
  if (d0.b1 != 0)
    r.data0.s1 = d0.s1;
  else
    r.data1 = d1;
  return r;
}
