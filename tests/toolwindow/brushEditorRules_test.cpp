/*
 * Checks the brush editor's frame models against a TPaintParam: a pen-method model picks the type,
 * a pen-nib model holds radius, aspect, angle, scale and nib picture, and a stroke model holds
 * smoothing. Each model is filled by SetPaintParam and written back by GetPaintParam.
 * RebuildBrushParam merges all three into a working copy, on top of the loaded brush. The tests
 * trace values through this round trip: folding and clamping on entry, the per-mode limits and
 * controls, the mode-to-type-list mapping, and what survives a change of type.
 */
#include "main/toolwindow/brushEditorRules.h"

#include <gtest/gtest.h>

#include "main/raster/tmtc.h"

namespace brush_editor_rules_test {

// A brush as the editor loads it, with values that no frame shows.
std::unique_ptr<TPaintParam> GradatedPencil() {
  // Sets fields the frames don't edit (gradient, tone, density, name) so that a rebuild can be
  // checked for keeping them.
  auto p = std::make_unique<TPaintParam>(pmPencil5);
  p->FItemName = u"mine";
  p->FRadius = 12;
  p->FUseGradient = true;
  p->FUseTone = true;
  p->FDensity = 0.5f;
  return p;
}

TEST(BrushEditorRules, AngleFoldsIntoHalfTurnsBothWays) {
  struct Row {
    float typed;
    float shown;
  };
  // Angles reduce modulo 180: 370 - 360 = 10, -190 + 360 = 170, -270 + 360 = 90.
  const Row rows[] = {{370, 10}, {-190, 170}, {90, 90}, {-270, 90}};
  for (const Row& r : rows) {
    TPenNibEditorModel nib;
    nib.NumDegree.SetValue(r.typed);
    EXPECT_FLOAT_EQ(nib.NumDegree.GetValue(), r.shown) << r.typed;
  }
}

TEST(BrushEditorRules, AspectNumberMapsToTheNibsAspect) {
  struct Row {
    float number;
    float aspect;
  };
  // The aspect is 1 - number / 100 with the number capped at 99: 50 gives 0.5, and 150 is treated
  // as 99 and gives 0.01, so reloading shows min(number, 99).
  const Row rows[] = {{0, 1.0f}, {99, 0.01f}, {50, 0.5f}, {150, 0.01f}};
  for (const Row& r : rows) {
    TPenNibEditorModel nib;
    TPaintParam p(pmPencil5);
    ASSERT_TRUE(nib.SetPaintParam(&p));
    nib.NumAspect.SetValue(r.number);
    ASSERT_TRUE(nib.GetPaintParam(&p));
    EXPECT_FLOAT_EQ(p.FAspect, r.aspect) << r.number;
    // Shown again, the number comes back.
    TPenNibEditorModel again;
    ASSERT_TRUE(again.SetPaintParam(&p));
    EXPECT_NEAR(again.NumAspect.GetValue(), std::min(r.number, 99.0f), 1e-4) << r.number;
  }
}

TEST(BrushEditorRules, WidePictureScaleRangeExactAfterLoadingWholePercentWhenShownAgain) {
  TMTC image(1000, 20);
  ASSERT_TRUE(CDibCore::IsValid(&image));
  // A grey ramp of x % 256, so index 7 of the converted luma reads 7.
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 1000; ++x) {
      sBGRA* px = image.pixelAt(x, y);
      px->R = px->G = px->B = uint8_t(x % 256);
      px->A = 255;
    }
  }
  TNibPicture picture;
  ASSERT_TRUE(NibPictureFromImage(image, picture));
  EXPECT_EQ(picture.Luma[7], 7);

  TPenNibEditorModel nib;
  TPaintParam p(pmPencil5);
  ASSERT_TRUE(nib.SetPaintParam(&p));
  nib.SetPicture(std::move(picture));
  // Loading a picture replaces the scale range and makes the scale control visible.
  EXPECT_FLOAT_EQ(nib.NumScale.ValueMin(), 20.0f);
  EXPECT_FLOAT_EQ(nib.NumScale.ValueMax(), 51.2f);
  EXPECT_FLOAT_EQ(nib.NumScale.GetValue(), 51.2f);  // 100 % clamped to the range
  EXPECT_TRUE(nib.Controls().ShowScale);

  ASSERT_TRUE(nib.GetPaintParam(&p));
  ASSERT_TRUE(p.hasShapeImage());
  EXPECT_EQ((*p.FShapeImage)[7], 255 - 7);  // stored inverted: dark is ink
  // With a picture the written radius is 1, and it stays 1 after the picture is removed below.
  EXPECT_FLOAT_EQ(p.FRadius, 1.0f);

  TPenNibEditorModel shown;
  ASSERT_TRUE(shown.SetPaintParam(&p));
  EXPECT_FLOAT_EQ(shown.NumScale.ValueMin(), 20.0f);
  // Reloaded from the stored brush, the upper bound comes back as a whole percent: 51 rather than
  // 51.2.
  EXPECT_FLOAT_EQ(shown.NumScale.ValueMax(), 51.0f);
  EXPECT_EQ(shown.Picture.Luma[7], 7);

  shown.RemovePicture();
  ASSERT_TRUE(shown.GetPaintParam(&p));
  EXPECT_FALSE(p.hasShapeImage());
  EXPECT_FLOAT_EQ(p.FRadius, 1.0f);
}

TEST(BrushEditorRules, RadiusLimitAndAntiAliasFollowTheMode) {
  struct Row {
    TPaintMode mode;
    float radiusMax;
  };
  const Row rows[] = {{pmPencil5, 500}, {pmAirBrush3, 500}, {pmBlur4, 200},
                      {pmFingerTip3, 200}, {pmSpread4, 200}, {pmDodge4, 200}};
  for (const Row& r : rows) {
    TPenNibEditorModel nib;
    TPaintParam p(r.mode);
    ASSERT_TRUE(nib.SetPaintParam(&p));
    // Pencil and air brush modes allow 500 and the blur, finger, spread and dodge modes 200, so
    // 450 survives only in the first two.
    EXPECT_FLOAT_EQ(nib.Controls().RadiusMax, r.radiusMax) << int(r.mode);
    nib.NumRadius.SetValue(450);
    EXPECT_FLOAT_EQ(nib.NumRadius.GetValue(), std::min(450.0f, r.radiusMax)) << int(r.mode);
    // Where the anti-alias control is hidden, the model forces anti-aliasing on.
    if (!nib.Controls().AntiAlias) {
      EXPECT_TRUE(nib.AntiAlias) << int(r.mode);
    }
  }
}

TEST(BrushEditorRules, PencilFiveHasTheSixVersionFourProfiles) {
  TPenNibEditorModel nib;
  TPaintParam p(pmPencil5);
  p.FAirMap = pamFlat;
  ASSERT_TRUE(nib.SetPaintParam(&p));
  const TPenNibControls& c = nib.Controls();
  EXPECT_EQ(c.Family, pamt4);
  EXPECT_EQ(c.Buttons.size(), 6u);
  EXPECT_TRUE(c.Radius && c.MinRadius && c.Aspect && c.Rotation && c.Load);
  // A flat profile is a round top flattened all the way in this family.
  EXPECT_EQ(nib.AirMap, pamRoundTop);
  EXPECT_FLOAT_EQ(nib.NumFlat.GetValue(), 100.0f);
}

TEST(BrushEditorRules, TypeListMatchesTheModes) {
  // Each mode from pmPencil3 up to kPaintModeCount must map to an index inside its level's type
  // list and back to itself; pmBlur1 has no entry.
  for (int32_t m = pmPencil3; m < kPaintModeCount; ++m) {
    const auto mode = TPaintMode(m);
    const TPaintParam p(mode);
    const int32_t i = PenMtdTypeIndex(mode);
    TPaintMode back = pmBlur1;
    ASSERT_TRUE(PenMtdTypeMode(p.FPaintLevel, i, back)) << m;
    EXPECT_EQ(back, mode);
    EXPECT_LT(size_t(i), PenMtdTypeItems(p.FPaintLevel).size());
  }
  EXPECT_EQ(PenMtdTypeIndex(pmBlur1), -1);
  EXPECT_EQ(PenMtdTypeItems(pl4)[6], "のばし");
}

// Editing a value of a brush keeps what no frame shows, as long as the type
// stays; a change of type starts from the new mode's defaults.
TEST(BrushEditorRules, EditingTheRadiusKeepsTheBrushsGradation) {
  const auto brush = GradatedPencil();
  TPenMtdEditorModel mtd;
  TPenNibEditorModel nib;
  TStrokeOptModel stroke;
  ASSERT_TRUE(mtd.SetPaintParam(brush.get()));
  ASSERT_TRUE(nib.SetPaintParam(brush.get()));
  ASSERT_TRUE(stroke.SetPaintParam(brush.get()));

  TPaintParam work(*brush);
  nib.NumRadius.SetValue(30);
  // The loaded brush is the base, so fields outside the frames come from it as long as the type
  // index is unchanged.
  ASSERT_TRUE(RebuildBrushParam(work, *brush, mtd, nib, stroke));
  EXPECT_FLOAT_EQ(work.FRadius, 30.0f);
  EXPECT_TRUE(work.FUseGradient);
  EXPECT_TRUE(work.FUseTone);
  EXPECT_FLOAT_EQ(work.FDensity, 0.5f);
  EXPECT_EQ(work.FItemName, u"mine");

  mtd.TypeIndex = 1;  // eraser
  ASSERT_TRUE(RebuildBrushParam(work, *brush, mtd, nib, stroke));
  EXPECT_EQ(work.FMode, pmEraser5);
  // A new type takes its defaults from a freshly made TPaintParam of that mode, yet the item name
  // is kept.
  const TPaintParam eraser(pmEraser5);
  EXPECT_EQ(work.FUseGradient, eraser.FUseGradient);
  EXPECT_EQ(work.FItemName, u"mine");

  mtd.TypeIndex = 0;  // back to the brush's own type
  ASSERT_TRUE(RebuildBrushParam(work, *brush, mtd, nib, stroke));
  EXPECT_TRUE(work.FUseGradient);
}

TEST(BrushEditorRules, StrokeFrameWritesOnlyForLevelFive) {
  TPenMtdEditorModel mtd;
  TPenNibEditorModel nib;
  TStrokeOptModel stroke;
  TPaintParam brush(pmPencil4);
  ASSERT_TRUE(mtd.SetPaintParam(&brush));
  ASSERT_TRUE(nib.SetPaintParam(&brush));
  ASSERT_TRUE(stroke.SetPaintParam(&brush));
  stroke.NumSmoothLevel.SetValue(7.6f);
  TPaintParam work(brush);
  // A level-4 brush disables the stroke frame, so the edited smoothing never reaches the result.
  ASSERT_TRUE(RebuildBrushParam(work, brush, mtd, nib, stroke));
  EXPECT_FALSE(stroke.Enabled);
  EXPECT_EQ(work.FSmoothLevel, brush.FSmoothLevel);

  TPaintParam five(pmPencil5);
  ASSERT_TRUE(mtd.SetPaintParam(&five));
  ASSERT_TRUE(RebuildBrushParam(work, five, mtd, nib, stroke));
  EXPECT_TRUE(stroke.Enabled);
  // 7.6 is rounded to the integer 8 on the way into the brush.
  EXPECT_EQ(work.FSmoothLevel, 8);
}

TEST(BrushEditorRules, FramesRefuseNoSet) {
  TPenMtdEditorModel mtd;
  TPenNibEditorModel nib;
  TStrokeOptModel stroke;
  EXPECT_FALSE(mtd.SetPaintParam(nullptr));
  EXPECT_FALSE(mtd.GetPaintParam(nullptr, nullptr));
  EXPECT_FALSE(nib.SetPaintParam(nullptr));
  EXPECT_FALSE(nib.GetPaintParam(nullptr));
  EXPECT_FALSE(stroke.SetPaintParam(nullptr));
  EXPECT_FALSE(stroke.GetPaintParam(nullptr));
}

}  // namespace brush_editor_rules_test
