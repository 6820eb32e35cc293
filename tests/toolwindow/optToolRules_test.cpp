/*
 * Checks the pure layout and preference rules behind the figure, seed-fill, layer-move, transform
 * and gradation option frames. Each test calls one rule with a pointer mode, a CAppProfile or
 * plain numbers, and compares the returned struct field by field with a table of cases. The tables
 * include pointer modes that belong to another frame, zero and negative sizes, and preference
 * values outside their range.
 */
#include "main/toolwindow/optToolRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "main/shell/appProfile.h"

namespace {

using Place = TFigureAntiAliasPlace;

// One expectation: the frame kind, a pointer mode, where the anti-alias box goes, whether the mode
// belongs to this frame, and whether the ratio and centre boxes show.
struct FigureCase {
  TFigureFrameKind Kind;
  int32_t Mode;
  Place AntiAlias;
  bool OwnMode;
  bool ShowRatioAndCenter;
};

TEST(OptToolRulesTest, FigureFramesArrangeTheirRowsPerPointerMode) {
  const FigureCase cases[] = {
      // Fill figure: rectangle, ellipse, polygon, lasso, and modes of other frames.
      {TFigureFrameKind::FillFigure, tskFillRectangle, Place::Hidden, true, true},
      {TFigureFrameKind::FillFigure, tskFillEllipse, Place::BelowCenter, true, true},
      {TFigureFrameKind::FillFigure, tskFillPolygon, Place::FirstRow, true, false},
      {TFigureFrameKind::FillFigure, tskFillLasso, Place::FirstRow, true, false},
      {TFigureFrameKind::FillFigure, tskGradient, Place::Hidden, false, false},
      {TFigureFrameKind::FillFigure, tskSeedFill, Place::Hidden, false, false},
      {TFigureFrameKind::FillFigure, tskSelectEllipse, Place::Hidden, false, false},
      {TFigureFrameKind::FillFigure, -1, Place::Hidden, false, false},
      // Selection: the drag move hides all three but is the frame's own.
      {TFigureFrameKind::Select, tskSelectRectangle, Place::Hidden, true, true},
      {TFigureFrameKind::Select, tskSelectEllipse, Place::BelowCenter, true, true},
      {TFigureFrameKind::Select, tskSelectPolygon, Place::FirstRow, true, false},
      {TFigureFrameKind::Select, tskSelectLasso, Place::FirstRow, true, false},
      {TFigureFrameKind::Select, tskSelectDragMove, Place::Hidden, true, false},
      {TFigureFrameKind::Select, tskFillEllipse, Place::Hidden, false, false},
      {TFigureFrameKind::Select, tskTransformSelection, Place::Hidden, false, false},
  };
  // SCOPED_TRACE names the kind and mode, because several cases share a kind.
  for (const FigureCase& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.Kind)) + " mode " + std::to_string(c.Mode));
    const TFigureFrameRows rows = FigureFrameRows(c.Kind, c.Mode);
    EXPECT_EQ(rows.AntiAlias, c.AntiAlias);
    EXPECT_EQ(rows.OwnMode, c.OwnMode);
    // ShowRatioAndCenter is compared only for the frame's own modes; for a foreign mode the frame
    // is not arranged at all.
    if (c.OwnMode) EXPECT_EQ(rows.ShowRatioAndCenter, c.ShowRatioAndCenter);
  }
}

// Each preference pair is set opposite between fill and select, so reading the wrong family flips
// every expectation.
TEST(OptToolRulesTest, FigureFramesLoadTheirOwnPreferences) {
  CAppProfile p;
  p.fillAspectRock = true;
  p.fillCenter = false;
  p.fillFigureAntiAlias = true;
  p.selectAspectRock = false;
  p.selectCenter = true;
  p.selectAntiAlias = false;
  const TFigureSettings fill = LoadFigureSettings(TFigureFrameKind::FillFigure, p);
  EXPECT_TRUE(fill.AspectRock);
  EXPECT_FALSE(fill.Center);
  EXPECT_TRUE(fill.AntiAlias);
  const TFigureSettings select = LoadFigureSettings(TFigureFrameKind::Select, p);
  EXPECT_FALSE(select.AspectRock);
  EXPECT_TRUE(select.Center);
  EXPECT_FALSE(select.AntiAlias);
}

TEST(OptToolRulesTest, SeedFillRowsAndPlacesPerPointerMode) {
  struct Case {
    int32_t Mode;
    bool OwnMode, ShowDens, Wand;
    // Only the two tops that SeedFillPlaces gets are fixed here, which makes the expected tops
    // below plain offsets from them.
    int32_t DispImageTop, AntiAliasTop;  // tolerance trackbar at 6, opacity at 28
  };
  const Case cases[] = {
      {tskSeedFill, true, true, false, 51, 71},
      {tskSeedErase, true, false, false, 29, 49},  // shares the bucket's settings
      {tskMagicWand, true, false, true, 29, 49},
      {tskFillLasso, false, false, false, 0, 0},
      {tskSelectRectangle, false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    const TSeedFillRows rows = SeedFillRows(c.Mode);
    EXPECT_EQ(rows.OwnMode, c.OwnMode);
    EXPECT_EQ(rows.ShowDens, c.ShowDens);
    EXPECT_EQ(rows.Wand, c.Wand);
    if (!c.OwnMode) continue;
    // With density shown, the display-image row sits 23 below the opacity trackbar (28 + 23 = 51).
    // Without density it sits 23 below the tolerance trackbar (6 + 23 = 29). The anti-alias row is
    // always 20 further down.
    const TSeedFillPlaces places = SeedFillPlaces(rows.ShowDens, 6, 28);
    EXPECT_EQ(places.DispImageTop, c.DispImageTop);
    EXPECT_EQ(places.AntiAliasTop, c.AntiAliasTop);
  }
}

// The bucket and the wand read separate preferences; the flag passed to LoadSeedFillSettings
// chooses the wand's.
TEST(OptToolRulesTest, SeedFillLoadsTheBucketsOrTheWandsSettings) {
  CAppProfile p;
  p.fillLimit = 12;
  p.fillTarget = 0;
  p.fillAntiAlias = true;
  p.wandLimit = 200;
  p.wandTarget = 2;  // any non-zero target ticks "表示画像"
  p.wandAntiAlias = false;
  const TSeedFillSettings fill = LoadSeedFillSettings(false, p);
  EXPECT_EQ(fill.Limit, 12);
  EXPECT_FALSE(fill.Target);
  EXPECT_TRUE(fill.AntiAlias);
  const TSeedFillSettings wand = LoadSeedFillSettings(true, p);
  EXPECT_EQ(wand.Limit, 200);
  EXPECT_TRUE(wand.Target);
  EXPECT_FALSE(wand.AntiAlias);
  // A damaged preference file cannot push the tolerance out of its range.
  p.fillLimit = 999;
  p.wandLimit = -5;
  // The tolerance is clamped to 0–255: 999 becomes 255 and -5 becomes 0.
  EXPECT_EQ(LoadSeedFillSettings(false, p).Limit, 255);
  EXPECT_EQ(LoadSeedFillSettings(true, p).Limit, 0);
}

TEST(OptToolRulesTest, LayerMoveKeyCaptionFollowsTheShortcutStyle) {
  // The flag chooses between the Shift+Ctrl and the Ctrl wording for both the caption and the
  // hint.
  EXPECT_EQ(LayerMoveKeyCaption(true).Caption, "Shift+Ctrl でレイヤー移動にシフト");
  EXPECT_EQ(LayerMoveKeyCaption(true).Hint, "Shift+Ctrlを押している間レイヤー移動ツールにシフト");
  EXPECT_EQ(LayerMoveKeyCaption(false).Caption, "Ctrl でレイヤー移動にシフト");
  EXPECT_EQ(LayerMoveKeyCaption(false).Hint, "Ctrlを押している間レイヤー移動ツールにシフト");
}

// The cases agree with Min = -(size/2), Max = size + size/2 and Center = size/2, halving with
// integer truncation. For 101 the half is 50, which gives -50, 151 and 50.
TEST(OptToolRulesTest, AnchorRangeOfAnObjectSize) {
  struct Case {
    int32_t Size;
    float Min, Max, Center;
  };
  const Case cases[] = {
      {101, -50, 151, 50},  // odd: the half truncates
      {100, -50, 150, 50},
      {1, 0, 1, 0},
      {0, 0, 0, 0},
      {-7, 3, -10, -3},  // truncation toward zero, not floor
      {2147483647, -1073741823.0f, 3221225470.0f, 1073741823.0f},  // no wrap-around
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Size);
    // The range is compared as floats, which lets the largest int32 give a maximum of 3221225470
    // that no 32-bit int could hold.
    const TAnchorRange r = TransformAnchorRange(c.Size);
    EXPECT_EQ(r.Min, c.Min);
    EXPECT_EQ(r.Max, c.Max);
    EXPECT_EQ(r.Center, c.Center);
  }
}

TEST(OptToolRulesTest, ShiftSnapsTheRotationToFifteenDegrees) {
  struct Case {
    float Position;
    float Degrees;  // -180 + 360 x snapped position
  };
  const Case cases[] = {
      {0.0f, -180}, {0.5f, 0},     {1.0f, 180},   {0.52f, 0},     {0.521f, 15},
      {0.53f, 15},  {0.48f, 0},    {0.479f, -15}, {0.25f, -90},   {0.9999f, 180},
      {0.02f, -180}, {0.021f, -165},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Position);
    const float snapped = SnapRotationPosition(c.Position);
    EXPECT_FLOAT_EQ(-180.0f + 360.0f * snapped, c.Degrees);
    // Always a whole 24th of the turn.
    EXPECT_FLOAT_EQ(snapped * 24.0f, std::round(snapped * 24.0f));
  }
}

// Editing the width gives height / width (50 / 100 = 0.5); editing the height gives width / height
// (100 / 50 = 2). A zero denominator gives 0.
TEST(OptToolRulesTest, FixedRatioIsTheOtherSideOverTheEditedOne) {
  struct Case {
    TScaleEdit Edit;
    float Width, Height, Ratio;
  };
  const Case cases[] = {
      {TScaleEdit::Width, 100, 50, 0.5f},
      {TScaleEdit::Height, 100, 50, 2.0f},
      {TScaleEdit::Width, 0, 50, 0},  // no division by zero
      {TScaleEdit::Height, 100, 0, 0},
      {TScaleEdit::Width, 200, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(FixedRatioFor(c.Edit, c.Width, c.Height), c.Ratio);
  }
}

// The type index is 1 for gtRot, 2 for gtGrade and 0 for gtLinear, and gtMaxNum, which lies past
// the list, falls back to 0. The remind box is enabled by the permission alone, and is ticked only
// when the attribute's flag and the permission are both true.
TEST(OptToolRulesTest, GradationStateHonoursThePerGradationPermission) {
  struct Case {
    SGradAttr Attr;
    bool Allowed;
    TGradationFrameState Expected;
  };
  const Case cases[] = {
      {{true, gtRot, gmReturn, grEndless, 7}, true, {1, true, true, 7, true, true}},
      {{true, gtRot, gmReturn, grEndless, 7}, false, {1, true, true, 7, false, false}},
      {{false, gtGrade, gmNormal, grTimes, 3}, true, {2, false, false, 3, true, false}},
      {{false, gtLinear, gmNormal, grTimes, 1}, false, {0, false, false, 1, false, false}},
      {{false, gtMaxNum, gmNormal, grTimes, 1}, true, {0, false, false, 1, true, false}},
  };
  for (const Case& c : cases) {
    const TGradationFrameState s = GradationFrameState(c.Attr, c.Allowed);
    EXPECT_EQ(s.TypeIndex, c.Expected.TypeIndex);
    EXPECT_EQ(s.ReturnDown, c.Expected.ReturnDown);
    EXPECT_EQ(s.InfinitDown, c.Expected.InfinitDown);
    EXPECT_EQ(s.RepeatCount, c.Expected.RepeatCount);
    EXPECT_EQ(s.RemindEnabled, c.Expected.RemindEnabled);
    EXPECT_EQ(s.RemindChecked, c.Expected.RemindChecked);
  }
}

// Items 0 to 2 select themselves; 3 and -1 lie outside and select item 1.
TEST(OptToolRulesTest, GrabberSizeOutsideTheItemsSelectsTheMiddleOne) {
  EXPECT_EQ(GrabberSizeItem(0), 0);
  EXPECT_EQ(GrabberSizeItem(2), 2);
  EXPECT_EQ(GrabberSizeItem(3), 1);
  EXPECT_EQ(GrabberSizeItem(-1), 1);
}

}  // namespace
