/*
 * Checks the brush option panel rules as plain functions of a paint mode, with no window built.
 * The kModes table gives, for each mode, the flags that the brush, stroke and distribution frame
 * views must report, and one test walks it row by row. Further tests trace layout tops and
 * heights, radius limits per mode, the scale range from a bitmap nib's size, the numeric value
 * definitions, and which profile field holds each panel's collapsed state.
 */
#include "main/toolwindow/optBrushRules.h"

#include <gtest/gtest.h>

#include <string>

#include "main/shell/appProfile.h"

namespace optBrushRules_test {

// Which rows each paint mode shows: radius row (no bitmap), min radius and
// density always, the three effects for watercolour, blur strength,
// exposure, spacing; smoothing and anti-alias of the stroke frame; the
// stroke and distribution panels; the distribution frame.
struct ModeRow {
  // The mode keys the row; the eight flags after it follow the order of each initializer below.
  TPaintMode mode;
  bool effects, blurStrength, exposure, space;
  // The panels flag is checked against both StrokeFrameCanShow and DistributeFrameCanShow, so the
  // two must agree for every mode.
  bool smoothing, antiAlias, panels, distribute;
};

constexpr ModeRow kModes[] = {
    {pmBlur1, false, true, false, true, false, true, false, true},
    {pmPencil3, false, false, false, false, false, false, false, false},
    {pmEraser3, false, false, false, false, false, false, false, true},
    {pmWaterColor3, true, false, false, false, false, false, false, true},
    {pmAirBrush3, false, false, false, true, false, false, false, true},
    {pmBlur3, false, true, false, false, false, false, false, false},
    {pmFingerTip3, false, false, false, true, false, false, false, true},
    {pmBurn3, false, false, true, true, false, false, false, true},
    {pmDodge3, false, false, true, true, false, false, false, true},
    {pmPencil4, false, false, false, true, false, true, true, true},
    {pmEraser4, false, false, false, true, false, true, true, true},
    {pmWaterColor4, true, false, false, true, false, true, true, true},
    {pmAirBrush4, false, false, false, true, false, true, true, true},
    {pmBlur4, false, true, false, true, false, true, true, true},
    {pmFingerTip4, false, false, false, true, false, true, true, true},
    {pmSpread4, false, false, false, true, false, true, true, true},
    {pmBurn4, false, false, true, true, false, true, true, true},
    {pmDodge4, false, false, true, true, false, true, true, true},
    {pmPencil5, false, false, false, true, true, true, true, true},
    {pmEraser5, false, false, false, true, true, true, true, true},
    {pmWaterColor5, true, false, false, true, true, true, true, true},
    {pmAirBrush5, false, false, false, true, true, true, true, true},
};
// The table length must equal kPaintModeCount, so adding a paint mode fails to compile until a row
// for it is added here.
static_assert(std::size(kModes) == kPaintModeCount);

TEST(OptBrushRules, VisibilityPerPaintModeAsATable) {
  for (const ModeRow& r : kModes) {
    SCOPED_TRACE(int(r.mode));
    // The bitmap flag only swaps the max radius row for the scale row; every other flag must come
    // out the same, so each mode is tried both ways.
    for (bool bitmap : {false, true}) {
      const TBrushFrameView v = BrushFrameView(r.mode, bitmap);
      EXPECT_EQ(v.MaxRadius, !bitmap);
      EXPECT_EQ(v.Scale, bitmap);
      EXPECT_TRUE(v.MinRadius);
      EXPECT_TRUE(v.Dens);
      EXPECT_EQ(v.Extend, r.effects);
      EXPECT_EQ(v.Blur, r.effects);
      EXPECT_EQ(v.Effect, r.effects);
      EXPECT_EQ(v.BlurStrength, r.blurStrength);
      EXPECT_EQ(v.Exposure, r.exposure);
      EXPECT_EQ(v.Space, r.space);
    }
    const TStrokeFrameView s = StrokeFrameView(r.mode);
    EXPECT_EQ(s.Smoothing, r.smoothing);
    EXPECT_EQ(s.AntiAlias, r.antiAlias);
    EXPECT_EQ(StrokeFrameCanShow(r.mode), r.panels);
    EXPECT_EQ(DistributeFrameCanShow(r.mode), r.panels);
    // pamtNo is passed so that only the mode decides whether the frame shows; FlatAdd is checked
    // separately below with pamt4 and pamt2.
    EXPECT_EQ(DistributeFrameView(r.mode, pamtNo).Frame, r.distribute);
  }
  // Flat and add only for version-4 density maps.
  EXPECT_TRUE(DistributeFrameView(pmPencil5, pamt4).FlatAdd);
  EXPECT_FALSE(DistributeFrameView(pmPencil5, pamt2).FlatAdd);
  EXPECT_FALSE(DistributeFrameView(pmPencil5, pamtNo).FlatAdd);
}

TEST(OptBrushRules, SpacingRowAndHeightsFollowTheLastRowShown) {
  // Padding below the last shown row, one row height plus 10, added to that row's top to give a
  // frame's height.
  const int32_t bottom = kOptRowHeight + 10;
  struct Row {
    TPaintMode mode;
    int32_t spaceTop;  // where spacing goes
    int32_t height;
  } rows[] = {
      // Watercolour: spacing below "影響距離" (row 5); version 3 has none and
      // ends at the effect row.
      {pmWaterColor4, OptRowTop(6), OptRowTop(6) + bottom},
      {pmWaterColor3, OptRowTop(6), OptRowTop(kBrushRowEffect) + bottom},
      // Blur strength and exposure take the first effect row.
      {pmBlur4, OptRowTop(4), OptRowTop(4) + bottom},
      {pmBlur3, OptRowTop(4), OptRowTop(kBrushRowExtend) + bottom},
      {pmDodge3, OptRowTop(4), OptRowTop(4) + bottom},
      // Others: spacing below the density row; without it the density row ends.
      {pmAirBrush5, OptRowTop(3), OptRowTop(3) + bottom},
      {pmPencil3, OptRowTop(3), OptRowTop(kBrushRowDens) + bottom},
      {pmEraser3, OptRowTop(3), OptRowTop(kBrushRowDens) + bottom},
  };
  // SpaceTop is fixed per group even where spacing is hidden (pmWaterColor3, pmBlur3, pmPencil3
  // and pmEraser3 have space false in kModes), while OptHeight ends at the last row actually
  // shown.
  for (const Row& r : rows) {
    const TBrushFrameView v = BrushFrameView(r.mode, false);
    EXPECT_EQ(v.SpaceTop, r.spaceTop) << int(r.mode);
    EXPECT_EQ(v.OptHeight, r.height) << int(r.mode);
  }

  // The anti-alias check box moves up into the smoothing row's place.
  EXPECT_EQ(StrokeFrameView(pmPencil5).AntiAliasTop, OptRowTop(1));
  EXPECT_EQ(StrokeFrameView(pmPencil4).AntiAliasTop, OptRowTop(0));
  EXPECT_EQ(StrokeFrameView(pmPencil4).OptHeight, OptRowTop(0) + bottom);
  // Version-3 modes have no stroke or distribution panel (panels false), so both heights are 0.
  EXPECT_EQ(StrokeFrameView(pmPencil3).OptHeight, 0);
  EXPECT_EQ(DistributeFrameView(pmPencil4, pamt4).OptHeight, OptRowTop(1) + bottom);
  EXPECT_EQ(DistributeFrameView(pmPencil3, pamt4).OptHeight, 0);
  EXPECT_EQ(GammaFrameOptHeight(), kGammaFrameHeight + 5);
  // A content height of 40 gives 58, so the panel adds 18 to what it holds.
  EXPECT_EQ(OptBrushPanelHeight(40), 58);
}

TEST(OptBrushRules, RadiusLimitsPerMode) {
  for (int32_t m = 0; m < kPaintModeCount; ++m) {
    const auto mode = TPaintMode(m);
    // Pencil, eraser, watercolour and airbrush of versions 3 and 4, and every mode from pmPencil5
    // on, take the 500 limit; all other modes take 200.
    const bool color = mode == pmPencil3 || mode == pmEraser3 || mode == pmWaterColor3 ||
                       mode == pmAirBrush3 || mode == pmPencil4 || mode == pmEraser4 ||
                       mode == pmWaterColor4 || mode == pmAirBrush4 || mode >= pmPencil5;
    float max = -1;
    ASSERT_TRUE(BrushMaxRadiusLimit(mode, max)) << m;
    EXPECT_EQ(max, color ? 500.0f : 200.0f) << m;

    float gauge = -1;
    const bool dodge = mode == pmDodge3 || mode == pmDodge4;
    // The gauge limit exists only for those modes and the two dodge modes, which share the 200
    // limit; any other mode returns false.
    EXPECT_EQ(NibGaugeMaxRadius(mode, gauge), color || dodge) << m;
    if (color || dodge) {
      EXPECT_EQ(gauge, color ? 500.0f : 200.0f) << m;
    }
  }
  // The output starts at 7 to show that a failed lookup leaves it untouched; TPaintMode(22) is one
  // past the last mode, as kModes has 22 rows.
  float untouched = 7;
  EXPECT_FALSE(BrushMaxRadiusLimit(TPaintMode(22), untouched));
  EXPECT_FALSE(NibGaugeMaxRadius(TPaintMode(200), untouched));
  EXPECT_FALSE(NibGaugeMaxRadius(pmBlur4, untouched));
  EXPECT_EQ(untouched, 7.0f);
}

TEST(OptBrushRules, BitmapNibScaleRange) {
  struct Row {
    sSize size;
    float min, max, center;
  } rows[] = {
      {{64, 16}, 25, 500, 200},  // 4/16 .. 512/64 capped at 5; 262.5 capped
      {{256, 256}, 1.5625f, 200, 100.78125f},
      {{1000, 2}, 200, 200, 200},  // too large for any other scale
      {{0, 16}, 100, 100, 100},    // no bitmap
  };
  // A zero-width nib has no bitmap and gets 100 for minimum, maximum and centre alike.
  for (const Row& r : rows) {
    const TBrushScaleRange s = BrushScaleRange(r.size);
    EXPECT_FLOAT_EQ(s.Min, r.min) << r.size.x << "x" << r.size.y;
    EXPECT_FLOAT_EQ(s.Max, r.max) << r.size.x << "x" << r.size.y;
    EXPECT_FLOAT_EQ(s.Center, r.center) << r.size.x << "x" << r.size.y;
  }
}

TEST(OptBrushRules, ValueTablesAndPanels) {
  // The rows follow their senders' order, so a sender finds its row.
  for (int32_t i = 0; i < kBrushNumRowCount; ++i) {
    // The definitions must be in the same order as their senders, starting at BrushMaxRadius, and
    // OptNumDefOf must return the address of that same table entry.
    const TOptNumDef& s = BrushNumDef(i);
    EXPECT_EQ(int(s.Sender), int(TOptionSender::BrushMaxRadius) + i);
    EXPECT_EQ(OptNumDefOf(s.Sender), &s);
    EXPECT_LE(s.Min, s.Default);
    EXPECT_GE(s.Max, s.Default);
  }
  EXPECT_EQ(std::string(OptNumDefOf(TOptionSender::BrushScale)->Caption), "最大半径");
  const TOptNumDef* gamma = OptNumDefOf(TOptionSender::Gamma);
  ASSERT_NE(gamma, nullptr);
  EXPECT_TRUE(gamma->UseCenter);
  EXPECT_FLOAT_EQ(gamma->AmountLow, 0.01f);
  EXPECT_FLOAT_EQ(gamma->AmountHigh, 0.05f);
  // FillDens has no value definition, so the lookup yields nullptr rather than an entry.
  EXPECT_EQ(OptNumDefOf(TOptionSender::FillDens), nullptr);

  // Stroke method buttons sit 25 apart, the first at 3.
  for (int32_t i = 0; i < kStrokeMethodCount; ++i)
    EXPECT_EQ(StrokeMethodDef(i).Left, 3 + 25 * i);

  CAppProfile profile;
  // Each panel's flag is flipped through the reference and its address compared with every other
  // panel's, which proves that no two panels share one profile field.
  for (int32_t p = 0; p < kOptBrushPanelCount; ++p) {
    bool& field = OptBrushPanelCollapsed(profile, TOptBrushPanel(p));
    field = !field;
    for (int32_t q = 0; q < kOptBrushPanelCount; ++q) {
      if (q != p) {
        EXPECT_NE(&OptBrushPanelCollapsed(profile, TOptBrushPanel(q)), &field);
      }
    }
  }
  // The caption is compared as a literal string, so changing its text breaks this check.
  EXPECT_EQ(std::string(OptBrushPanelCaption(obpDistribute)), "濃度分布");
}

}  // namespace optBrushRules_test
