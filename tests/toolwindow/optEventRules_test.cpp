/*
 * Checks the pure rules behind the event and ruler option panels. These cover the hint text for a
 * paint mode, which brush parameter rows each paint mode shows, how each stored brush value
 * becomes a displayed number, which ruler rows appear for each ruler kind and with what values,
 * and how a ruler angle position snaps. Each test builds a brush (TPaintParam) or a ruler (a
 * TRulerData subclass), calls one rule function and compares the returned flags or values with a
 * table of cases. No window or document takes part, so every result depends only on the object
 * passed in.
 */
#include "main/toolwindow/optEventRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerPers.h"

namespace opt_event_rules_test {

// The table is indexed by paint mode number, so its order has to follow TPaintMode exactly. The
// extra checks after the loop show that a number one step outside either end of the table yields
// an empty hint instead of a read past the table.
TEST(PlayBrushHint, EveryPaintModeNamesItselfAndItsGeneration) {
  const char* const expected[kPaintModeCount] = {"ぼかし - 3互換",
                                                 "鉛筆 - 3互換",
                                                 "消しゴム - 3互換",
                                                 "透明水彩 - 3互換",
                                                 "エアーブラシ - 3互換",
                                                 "ぼかし - 3互換",
                                                 "指先 - 3互換",
                                                 "焼き込み - 3互換",
                                                 "覆い焼き - 3互換",
                                                 "鉛筆 - 4互換",
                                                 "消しゴム - 4互換",
                                                 "透明水彩 - 4互換",
                                                 "エアーブラシ - 4互換",
                                                 "ぼかし",
                                                 "指先",
                                                 "のばし",
                                                 "焼き込み",
                                                 "覆い焼き",
                                                 "鉛筆",
                                                 "消しゴム",
                                                 "透明水彩",
                                                 "エアーブラシ"};
  // The streamed paint mode number names the failing entry, because the loop itself gives no other
  // trace.
  for (int32_t pm = 0; pm < kPaintModeCount; ++pm) {
    EXPECT_EQ(PlayBrushHint(pm), expected[pm]) << "paint mode " << pm;
  }
  EXPECT_EQ(PlayBrushHint(pmWaterColor4), "透明水彩 - 4互換");
  EXPECT_EQ(PlayBrushHint(pmBlur4), "ぼかし");
  // Both -1 and kPaintModeCount fall just outside the valid range, and both must give the empty
  // string.
  EXPECT_EQ(PlayBrushHint(-1), "");
  EXPECT_EQ(PlayBrushHint(kPaintModeCount), "");
}

// One row of the table: a paint mode, whether its nib is a bitmap, and sixteen visibility flags in
// the order Rows lists them.
struct LabelCase {
  TPaintMode mode;
  bool bitmapNib;
  // MaxRadius, MaxRadiusPercent, MinRadius, Density, Space, Extend, Blur,
  // Effect, BlurStrength, Exposure, AntiAlias, Gamma, PrsDensity, PrsRadius,
  // AirMap, NibAspect
  std::vector<bool> rows;
};

// Flattens the label flags into one vector in a fixed order, so a wrong row shows up as one
// differing vector. A new field in TEventBrushLabels has to be added here and to every case, or it
// goes untested.
std::vector<bool> Rows(const TEventBrushLabels& l) {
  return {l.MaxRadius,  l.MaxRadiusPercent, l.MinRadius,    l.Density,  l.Space,     l.Extend,
          l.Blur,       l.Effect,           l.BlurStrength, l.Exposure, l.AntiAlias, l.Gamma,
          l.PrsDensity, l.PrsRadius,        l.AirMap,       l.NibAspect};
}

// Each case changes one thing from its neighbours, whether the mode or the bitmap nib, so a
// failing vector points at the rule that differs.
TEST(EventBrushLabels, RowsFollowTheSupportedParametersOfEachBrush) {
  const LabelCase cases[] = {
      // The first blur: no spacing, no density switch, no anti-alias, no map.
      {pmBlur1, false, {1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0}},
      // Version-3 eraser: its map comes from the smooth edge.
      {pmEraser3, false, {1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0}},
      {pmWaterColor3, false, {1, 0, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0}},
      {pmAirBrush3, false, {1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0}},
      {pmDodge3, false, {1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0}},
      {pmWaterColor4, false, {1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1}},
      // A bitmap nib shows its scale in percent in the max-radius row.
      {pmWaterColor4, true, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1}},
      {pmBlur4, false, {1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1}},
      {pmBurn4, false, {1, 0, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}},
      // The spread mode has an effect parameter nowhere.
      {pmSpread4, false, {1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
      {pmWaterColor5, true, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1}},
  };
  for (const LabelCase& c : cases) {
    // Only FUseShapeImage is changed; every other parameter keeps the default that the mode's
    // constructor gives.
    TPaintParam brush(c.mode);
    brush.FUseShapeImage = c.bitmapNib;
    EXPECT_EQ(Rows(EventBrushLabels(brush)), c.rows)
        << "paint mode " << int(c.mode) << (c.bitmapNib ? " bitmap" : "");
  }
}

// Unlike pmWaterColor4 with a bitmap nib, pmPencil3 keeps the pixel row: the percent row appears
// only for modes that show a nib scale.
TEST(EventBrushLabels, ABitmapNibWithoutScaleSupportShowsPixels) {
  TPaintParam brush(pmPencil3);
  brush.FUseShapeImage = true;
  const TEventBrushLabels l = EventBrushLabels(brush);
  EXPECT_TRUE(l.MaxRadius);
  EXPECT_FALSE(l.MaxRadiusPercent);
}

// Some values are truncated and others rounded half to even, so each input is chosen near a
// boundary where the two would differ.
TEST(EventBrushValues, RadiusScaleAndPercentsAsShown) {
  TPaintParam brush(pmWaterColor4);
  brush.FRadius = 12.34f;
  brush.FMinRadius = 0.29f;  // x 100 lies just below 29: truncated to 28
  brush.FDensity = 1.0f;
  brush.FSpace = 0.155f;
  brush.FEffect1 = 49.9f;
  brush.FEffect2 = 7.0f;
  brush.FEffect3 = 100.0f;
  brush.FDigitize = true;
  brush.FPrsGamma = 2.5f;
  brush.FPrsDensity = true;
  brush.FPrsRadius = false;
  brush.FAirMap = pamRoundTop;
  brush.FFlat = 0.125f;  // 12.5: ties to even, 12
  brush.FAdd = 0.375f;   // 37.5: ties to even, 38
  TEventBrushValues v = EventBrushValues(brush);
  // The maximum radius is text with one decimal place: 12.34 shows as "12.3".
  EXPECT_EQ(v.MaxRadius, "12.3");
  EXPECT_EQ(v.MinRadius, 28);
  EXPECT_EQ(v.Density, 100);
  // 0.155 × 100 lies near 15.5 and is shown as 15.
  EXPECT_EQ(v.Space, 15);
  // 49.9 shows as 49, so effects are truncated, not rounded.
  EXPECT_EQ(v.Extend, 49);
  EXPECT_EQ(v.Blur, 7);
  EXPECT_EQ(v.Effect, 100);
  // pmWaterColor4 routes its first effect to the Extend row, which leaves the blur strength and
  // exposure rows without a value.
  EXPECT_FALSE(v.BlurStrength.has_value());
  EXPECT_FALSE(v.Exposure.has_value());
  EXPECT_FALSE(v.AntiAlias);
  EXPECT_EQ(v.PrsGamma, 2.5f);
  EXPECT_TRUE(v.PrsDensity);
  EXPECT_FALSE(v.PrsRadius);
  EXPECT_EQ(v.AirMap, pamRoundTop);
  EXPECT_EQ(v.Flat, 12);
  EXPECT_EQ(v.Add, 38);

  // With a bitmap nib the radius text becomes the nib scale in percent: 2.625 × 100 = 262.5.
  brush.FUseShapeImage = true;
  brush.FShapeImageScale = 2.625f;
  EXPECT_EQ(EventBrushValues(brush).MaxRadius, "262.5");
}

// The first effect lands in whichever row the paint mode uses: BlurStrength for a blur, Exposure
// for dodge. The values are truncated, so 33.7 shows as 33 and 80.2 as 80.
TEST(EventBrushValues, EffectsGoToTheRowsOfTheirPaintMode) {
  TPaintParam blur(pmBlur4);
  blur.FEffect1 = 33.7f;
  TEventBrushValues v = EventBrushValues(blur);
  EXPECT_EQ(v.BlurStrength, 33);
  EXPECT_FALSE(v.Extend.has_value());
  EXPECT_FALSE(v.Exposure.has_value());

  TPaintParam dodge(pmDodge3);
  dodge.FEffect1 = 80.2f;
  v = EventBrushValues(dodge);
  EXPECT_EQ(v.Exposure, 80);
  EXPECT_FALSE(v.BlurStrength.has_value());

  // A default pmPencil5 brush fills none of the effect rows.
  TPaintParam pencil(pmPencil5);
  v = EventBrushValues(pencil);
  EXPECT_FALSE(v.BlurStrength || v.Extend || v.Blur || v.Effect || v.Exposure);
}

// A mode with a profile family reports its stored FAirMap. A mode without one derives the map from
// FSmoothEdge, and a mode with neither reports no map.
TEST(EventBrushValues, DensityMapByProfileFamilyOrSmoothEdge) {
  TPaintParam airBrush(pmAirBrush3);  // version-2 profiles
  airBrush.FAirMap = pamSquare;
  EXPECT_EQ(EventBrushValues(airBrush).AirMap, pamSquare);

  TPaintParam eraser(pmEraser3);  // no profile family, a smooth edge
  eraser.FSmoothEdge = true;
  EXPECT_EQ(EventBrushValues(eraser).AirMap, pamCircle);
  eraser.FSmoothEdge = false;
  EXPECT_EQ(EventBrushValues(eraser).AirMap, pamFlat);

  TPaintParam pencil(pmPencil3);  // neither
  EXPECT_FALSE(EventBrushValues(pencil).AirMap.has_value());
}

// Shows that a damaged record still converts: NaN becomes 0, and values beyond the int32 range
// saturate at its ends. Infinity in FDensity gives the maximum.
TEST(EventBrushValues, ValuesOutsideTheIntegersOfADamagedRecordStayDefined) {
  TPaintParam brush(pmWaterColor5);
  brush.FEffect1 = std::numeric_limits<float>::quiet_NaN();
  brush.FEffect2 = 1e30f;
  brush.FEffect3 = -1e30f;
  brush.FDensity = std::numeric_limits<float>::infinity();
  const TEventBrushValues v = EventBrushValues(brush);
  EXPECT_EQ(v.Extend, 0);
  EXPECT_EQ(v.Blur, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(v.Effect, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(v.Density, std::numeric_limits<int32_t>::max());
}

// ---- Ruler rows

std::unique_ptr<TRulerData> MakeRuler(TRulerType kind) {
  // A 400 × 300 paper rectangle for the rulers whose constructors or initialisers need bounds.
  const sRect rect{0, 0, 400, 300};
  switch (kind) {
    // Both perspective kinds share TPerspectiveData; only the initialiser picks one-point or
    // three-point.
    case typeRulerPersOne: {
      auto r = std::make_unique<TPerspectiveData>(false);
      r->initOnePointParam(rect);
      return r;
    }
    case typeRulerPersThree: {
      auto r = std::make_unique<TPerspectiveData>(false);
      r->initThreePointParam(rect);
      return r;
    }
    case typeRulerParallel:
      return std::make_unique<TParallelData>(false);
    case typeRulerRadiation:
      return std::make_unique<TRadiantData>(rect, false);
    case typeRulerCircle:
      return std::make_unique<TCircleRulerData>(rect, false);
    // Any other kind, here typeRulerUnknown, becomes a plain TRulerData that only carries the
    // kind.
    default:
      return std::make_unique<TRulerData>(kind, false);
  }
}

// One ruler kind, the layout it should report, and the five row flags expected while the ruler is
// visible.
struct RowCase {
  TRulerType kind;
  TRulerOptionLayout layout;
  // Angle, Opacity, LockHeight, SnapWay, Diameters when the ruler is visible.
  std::vector<bool> rows;
};

TEST(RulerOptionRows, RowsPerKindAndNoneWhileHidden) {
  using L = TRulerOptionLayout;
  const RowCase cases[] = {
      {typeRulerPersOne, L::Perspective, {1, 1, 1, 0, 0}},
      {typeRulerPersThree, L::Perspective, {1, 1, 1, 0, 0}},
      {typeRulerParallel, L::Parallel, {1, 1, 0, 1, 0}},
      // A radial ruler: only the opacity row (in the angle row's place).
      {typeRulerRadiation, L::Radiation, {0, 1, 0, 0, 0}},
      {typeRulerCircle, L::Circle, {1, 1, 0, 0, 1}},
      {typeRulerUnknown, L::None, {0, 0, 0, 0, 0}},
  };
  for (const RowCase& c : cases) {
    std::unique_ptr<TRulerData> ruler = MakeRuler(c.kind);
    // Stops the case if the factory built a different kind; otherwise the rows of the wrong ruler
    // would be compared.
    ASSERT_EQ(ruler->FRulerType, c.kind);
    // Each ruler is checked both visible and hidden. The layout must stay the same either way,
    // while a hidden ruler must show no rows at all.
    for (bool visible : {true, false}) {
      ruler->setVisible(visible);
      const TRulerOptionRows r = RulerOptionRows(*ruler, false);
      EXPECT_EQ(r.Layout, c.layout) << "kind " << int(c.kind);
      const std::vector<bool> shown = {r.Angle, r.Opacity, r.LockHeight, r.SnapWay, r.Diameters};
      EXPECT_EQ(shown, visible ? c.rows : std::vector<bool>(5, false))
          << "kind " << int(c.kind) << (visible ? " visible" : " hidden");
    }
  }
}

// Guide density runs from 0 to 255 and is shown as a percent: 153 / 255 = 0.6, which gives 60.
TEST(RulerOptionRows, GuideDensityAsOpacityPercent) {
  auto ruler = MakeRuler(typeRulerRadiation);
  ruler->setDens(255);
  EXPECT_EQ(RulerOptionRows(*ruler, false).OpacityPercent, 100.0);
  ruler->setDens(153);
  EXPECT_EQ(RulerOptionRows(*ruler, false).OpacityPercent, 60.0);
  ruler->setDens(0);
  EXPECT_EQ(RulerOptionRows(*ruler, false).OpacityPercent, 0.0);
}

// The second argument of RulerOptionRows chooses the copy being edited (FTmp…) over the saved one,
// so each value is set differently in the two copies.
TEST(RulerOptionRows, SavedOrEditedValuesInDegreesAndDiameters) {
  TParallelData parallel(false);
  parallel.FRulerData.angle = float(M_PI / 2);
  parallel.FRulerData.snapWay = proWay3;
  parallel.FTmpRulerData.angle = float(-M_PI / 4);
  parallel.FTmpRulerData.snapWay = proWay2;
  TRulerOptionRows r = RulerOptionRows(parallel, false);
  EXPECT_NEAR(r.AngleDegrees, 90.0, 1e-5);
  // proWay3 shows as item 2 and proWay2 as item 1.
  EXPECT_EQ(r.SnapWayIndex, 2);
  r = RulerOptionRows(parallel, true);
  EXPECT_NEAR(r.AngleDegrees, -45.0, 1e-5);
  EXPECT_EQ(r.SnapWayIndex, 1);

  TCircleRulerData circle(sRect{0, 0, 400, 300}, false);
  circle.FRulerData.radius = {10.0f, 25.5f};
  circle.FRulerData.angle = float(M_PI / 6);
  circle.FTmpRulerData.radius = {3.0f, 4.0f};
  r = RulerOptionRows(circle, false);
  // The rows show diameters, twice the stored radii: 10 gives 20 and 25.5 gives 51.
  EXPECT_EQ(r.DiameterX, 20.0);
  EXPECT_EQ(r.DiameterY, 51.0);
  EXPECT_NEAR(r.AngleDegrees, 30.0, 1e-5);
  r = RulerOptionRows(circle, true);
  EXPECT_EQ(r.DiameterX, 6.0);
  EXPECT_EQ(r.DiameterY, 8.0);

  // A perspective ruler's angle comes from its eye level and is converted with 180/π ≈ 57.2958
  // degrees per radian.
  TPerspectiveData pers(false);
  pers.initTwoPointParam(sRect{0, 0, 400, 300});
  pers.FEyeLevel.angle = 0.5f;
  pers.FTmpEyeLevel.angle = -0.25f;
  pers.FLockHeight = true;
  r = RulerOptionRows(pers, false);
  EXPECT_NEAR(r.AngleDegrees, 0.5 * 57.29577951308232, 1e-4);
  EXPECT_TRUE(r.LockHeightChecked);
  EXPECT_NEAR(RulerOptionRows(pers, true).AngleDegrees, -0.25 * 57.29577951308232, 1e-4);
}

// The cases agree with snapping to the nearest 24th of a turn (15°). For example, 0.52 × 24 =
// 12.48 gives 12/24 = 0.5, 0.53 × 24 = 12.72 gives 13/24, and 0.99 × 24 = 23.76 gives 24/24 = 1.
TEST(SnapRulerAnglePosition, StepsOfFifteenDegrees) {
  const struct {
    float in, out;
  } cases[] = {{0.0f, 0.0f},        {1.0f, 1.0f},       {0.5f, 0.5f},  {0.52f, 0.5f},
               {0.53f, 13.0f / 24}, {0.05f, 1.0f / 24}, {0.02f, 0.0f}, {0.99f, 1.0f}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(SnapRulerAnglePosition(c.in), c.out) << c.in;
}

}  // namespace opt_event_rules_test
