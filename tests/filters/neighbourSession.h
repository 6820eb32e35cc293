// A session of the filters that rebuild pixels from their neighbourhood
// (blurs, sharpening, kernels, noise, halftone, mosaic, median, diffuse,
// tiles, luminance to transparency), recorded through their runs on two
// pattern layers (the upper one moved and transparency-locked), first whole,
// then inside an ellipse. The older generation's codes the program no longer
// runs (0, 1, 67, and the halftone the replay of 48 runs) are written by the
// core with their own algorithms, so that the recorded picture is the one a
// replay must give. Free of the test framework, so that the render-run test
// can record it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "main/events/eventMngr.h"
#include "main/filters/blurFilters.h"
#include "main/filters/blurReplay.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterWindow.h"
#include "main/filters/kernelReplay.h"
#include "main/filters/motionBlurReplay.h"
#include "main/filters/noiseFilters.h"
#include "main/filters/noiseReplay.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/filterSession.h"
#include "tests/filters/sessionBase.h"

namespace filtertest {

class CNeighbourSession : public CSessionBase {
 public:
  static constexpr int32_t kW = 320;
  static constexpr int32_t kH = 240;

  bool Record() {
    if (!Create("/pictures/neighbours.qvs", kW, kH)) return false;
    TPaper& p = *paper_;
    TFlowImage& flow = p.FlowImage();
    if (!p.eventLayerPaste(flow, 0, *PatternImage(kW, kH, 11), nullptr, u"", true))
      return Fail("paste into 0");
    if (!p.eventPasteNewLayer(flow, *PatternImage(kW, kH, 12), nullptr, u"上", true))
      return Fail("paste new");
    if (!p.eventLayerMove(flow, 1, 9, -5, true)) return Fail("move");
    if (!p.eventLayerMaskProtected(1, 1, true)) return Fail("lock");
    if (!AllFilters(0) || !AllFilters(1)) return false;
    if (!p.eventLayerPaste(flow, 0, *PatternImage(kW, kH, 13), nullptr, u"", true))
      return Fail("paste again into 0");
    if (!p.eventSelectEllipse(flow, 0, true, sFPos{kW * 0.2f, kH * 0.15f},
                              sFPos{kW * 0.75f, kH * 0.8f}, matNew, true, true))
      return Fail("ellipse");
    return AllFilters(0) && AllFilters(1);
  }

 private:
  // A filter the program no longer runs, written with the record its replay
  // rebuilds.
  template <class TRecord>
  bool ByCore(int32_t AIndex, fptrFilter4 AFilter, uint8_t ACode, const TRecord* ARecord) {
    CFlt4Core core(*window_, paper_->FlowImage(), AIndex, AFilter, true);
    if (!core.CheckParams()) return false;
    return ARecord == nullptr ? core.EventFilter(ACode) : core.EventFilter(ACode, *ARecord);
  }

  bool AllFilters(int32_t i) {
    TFlowImage& f = paper_->FlowImage();
    IFilterWindow& w = *window_;
    const sFltObj2* none = nullptr;
    Ran(runFilterBlur(w, f, i));
    Ran(ByCore(i, &FilterBlur4_Old, kFltCodeBlurOld, none));
    Ran(runFilterBlurMore(w, f, i));
    Ran(ByCore(i, &FilterBlurMore4_Old, kFltCodeBlurMoreOld, none));
    sFltObj2 gauss{};
    gauss.data0._float = 2.7f;
    Ran(runFilterGaussianBlur(w, f, i, gauss));
    Ran(ByCore(i, &FilterGaussianBlur4_Old, kFltCodeGaussianBlurOld, &gauss));
    sFltObj2 motion{};
    motion.data0.b0 = 12;
    motion.data0.b1 = 2;
    motion.data0.s1 = 150;
    Ran(runFilterMotionBlur(w, f, i, motion));
    sFltObj2 zoom{};
    zoom.data0.s0 = -20;
    zoom.data0.s1 = 9;
    zoom.data1.b0 = 40;
    zoom.data1.b2 = 1;
    Ran(runFilterRadialBlur(w, f, i, zoom));
    Ran(runFilterSharpen(w, f, i));
    Ran(runFilterSharpenMore(w, f, i));
    Ran(runFilterSharpenCustom(w, f, i, sFltObj2{FloatWord(0.65f), Word(0)}));
    SFltCustom kernel;
    for (int32_t k = 0; k < 25; ++k)
      kernel.matrix[k] = (k * 7) % 11 - 4;
    kernel.matrix[12] = 30;
    kernel.scale = 9;
    kernel.offset = -12;
    Ran(runFilterCustom(w, f, i, kernel));
    Ran(runFilterEmboss(w, f, i, sFltObj4{Word(-120), FloatWord(2.5f), Word(180), Word(0)}));
    Ran(runFilterNoise(w, f, i, sFltObj4{{25}, {0}, {0x5EED}, {0}}));
    const sFltObj4 halftone{{7}, {15}, {75}, {-40}};
    Ran(ByCore(i, &FilterColorHalftone4_Old, kFltCodeColorHalftone, &halftone));
    Ran(runFilterMosaic(w, f, i, sFltObj2{{9}, {0}}));
    sFltObj2 median{};
    median.data0.b0 = 2;
    Ran(runFilterMedian(w, f, i, median));
    // The diffuse record carries the lock the dialog saw; a record made under
    // the other lock is refused.
    sFltObj4 diffuse{{4}, {0}, {987654}, {0}};
    diffuse.data3.b2 = paper_->getLayerData(i)->MaskProtected() ? 1 : 0;
    Ran(runFilterDiffuse(w, f, i, diffuse));
    diffuse.data3.b0 = 1;
    Ran(runFilterDiffuse(w, f, i, diffuse));
    sFltObj4 tiles{};
    tiles.data0.b1 = 1;
    tiles.data0.w1 = 21;
    tiles.data1.all = int32_t(0xFF2040F0u);
    tiles.data2.all = int32_t(0x9030E040u);
    tiles.data3.all = int32_t(0xC0F0F010u);
    Ran(runFilterTiles(w, f, i, tiles));
    Ran(runFilterSolarize(w, f, i));
    Ran(runFilterFindEdges(w, f, i));
    Ran(runLuminanceToAlpha(w, f, i, 0x00304050u));
    return true;
  }
};

}  // namespace filtertest
