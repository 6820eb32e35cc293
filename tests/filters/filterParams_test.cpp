/*
 * Tests the plain functions behind the filters: the parameter block check, the two
 * selection-weight callbacks, and the refusal of each colour filter when it gets a record of the
 * wrong size or a block that fails its check. Each test builds an SAlgoLayer whose p block passes
 * the check, then spoils copies of it. Refused filters are shown to have written nothing by
 * comparing the layer with its backup.
 */
#include "main/filters/filterParams.h"

#include <gtest/gtest.h>

#include "main/filters/colorAdjust.h"
#include "main/filters/gradientMap.h"
#include "tests/filters/algoFixture.h"

namespace {

using filtertest::SAlgoLayer;

// Each case spoils one field of a fresh copy, so that field alone must cause the refusal.
TEST(FilterParams, CheckRefusesEveryMissingPartAndEmptyRectangles) {
  SAlgoLayer L(8, 8, 1);
  EXPECT_TRUE(CheckFlt4Params(&L.p));
  EXPECT_FALSE(CheckFlt4Params(nullptr));
  struct Case {
    const char* what;
    void (*spoil)(sFlt4Params&);
  };
  const Case cases[] = {
      {"layer", [](sFlt4Params& p) { p.layerTC = nullptr; }},
      {"mask", [](sFlt4Params& p) { p.maskData = nullptr; }},
      {"backup", [](sFlt4Params& p) { p.bkupTC = nullptr; }},
      {"flow", [](sFlt4Params& p) { p.flowTC = nullptr; }},
      {"flow channel", [](sFlt4Params& p) { p.flowCh = nullptr; }},
      {"weight", [](sFlt4Params& p) { p.fnEffectMask = nullptr; }},
      {"mask rect width 0", [](sFlt4Params& p) { p.maskRect.x1 = p.maskRect.x0; }},
      {"mask rect upside down", [](sFlt4Params& p) { p.maskRect.y1 = p.maskRect.y0 - 1; }},
      {"dst rect width 0", [](sFlt4Params& p) { p.dstRect.x1 = p.dstRect.x0; }},
      {"dst rect height 0", [](sFlt4Params& p) { p.dstRect.y1 = p.dstRect.y0; }},
  };
  for (const Case& c : cases) {
    // Copied so that L.p stays valid for the next case.
    sFlt4Params p = L.p;
    c.spoil(p);
    EXPECT_FALSE(CheckFlt4Params(&p)) << c.what;
  }
}

TEST(FilterParams, WeightsOfTheSelectionAndOutsideIt) {
  SAlgoLayer L(6, 4, 2);
  // Without a selection image the weight is 255 even far outside any layer.
  EXPECT_EQ(EffectMaskNone(&L.mask, &L.p.layerPos, -100, 5000), 255);
  L.mask.createMask(4, 4);
  L.mask.Image()->setPixel(1, 2, 77);
  // The layer's view position moves layer pixels onto document points.
  const TPoint pos{2, 1};
  EXPECT_EQ(EffectMaskOnLayer(&L.mask, &pos, 3, 3), 77);
  EXPECT_EQ(EffectMaskOnLayer(&L.mask, &pos, 2, 1), 0);
  // A destination rectangle wider than the mask asks for points outside its
  // image: they are not selected, never a negative coverage.
  for (const TPoint q : {TPoint{1, 1}, TPoint{6, 1}, TPoint{2, 0}, TPoint{2, 5}, TPoint{-50, -50}})
    EXPECT_EQ(EffectMaskOnLayer(&L.mask, &pos, q.x, q.y), 0) << q.x << "," << q.y;
}

TEST(FilterParams, CallbacksRefuseAWrongRecordSizeAndLeaveTheLayer) {
  SAlgoLayer L(5, 3, 3);
  const LDATA words[6] = {};
  sFltObjGradientMap gm;
  InitFltObjGradientMap(gm);
  EXPECT_TRUE(gm.protect);
  EXPECT_FALSE(gm.reverse);
  EXPECT_EQ(gm.attr.gradRepCnt, 1);
  EXPECT_FALSE(FilterLevels4(&L.p, words, kFltObj4Size));
  // Null data is refused even with a size that another call here treats as the right one for this
  // filter.
  EXPECT_FALSE(FilterLevels4(&L.p, nullptr, kFltObj6Size));
  EXPECT_FALSE(FilterColorBalance4(&L.p, words, kFltObj6Size));
  EXPECT_FALSE(FilterBrightnessContrast4(&L.p, words, kFltObj2Size));
  EXPECT_FALSE(FilterHueSaturation4(&L.p, words, kFltObj6Size));
  EXPECT_FALSE(FilterHueSaturation4_Old(&L.p, words, 0));
  EXPECT_FALSE(FilterThreshold4(&L.p, words, kFltObj4Size));
  EXPECT_FALSE(FilterPosterize4(&L.p, words, 0));
  EXPECT_FALSE(FilterInvert4(&L.p, words, kFltObj2Size));
  EXPECT_FALSE(FilterGrayscale4(&L.p, words, kFltObj2Size));
  EXPECT_FALSE(FilterGradientMap4(&L.p, &gm, 16));
  EXPECT_TRUE(filtertest::SamePixels(L.layer, L.bkup, L.w, L.h));
  // And a block that fails its check, with the right size.
  L.p.bkupTC = nullptr;
  EXPECT_FALSE(FilterInvert4(&L.p, nullptr, 0));
  EXPECT_FALSE(FilterGradientMap4(&L.p, &gm, kFltObjGradientMapSize));
  EXPECT_TRUE(filtertest::SamePixels(L.layer, L.bkup, L.w, L.h));
}

}  // namespace
