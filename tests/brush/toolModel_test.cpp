/*
 * Checks the conversion tables that link tool variants, pointer sub kinds, system modes with their
 * sub indices, paint modes, pen method types, paint levels, stroke methods and layer blend modes.
 * Each table is walked in both directions where the mapping allows, so a row added on one side
 * only fails here. A failed conversion is expected to return false and write kNoValue into its out
 * parameter. Several lookups reduce the incoming enum value modulo 128 before indexing, which the
 * +128 cases pin down.
 */
#include "main/brush/toolModel.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <utility>

namespace {

// ---- Pointer modes: the full table, both directions

struct SubKindCase {
  // The sub kind under test; each row pairs it with the system mode and sub index it must map to
  // and come back from.
  TToolSubKind sk;
  eSYSMODE mode;
  int32_t sub;
};

// One row per sub kind, 35 in all. The static_assert in TableBothWays ties this count to
// kToolSubKindCount, so a new sub kind without a row stops compilation.
const SubKindCase kSubKindCases[] = {
    {tskDrawLocus, SYSMODE_PAINT, 0},
    {tskDrawLine, SYSMODE_DRAW, 3},
    {tskDrawCurve, SYSMODE_DRAW, 5},
    {tskDrawMultiLine, SYSMODE_DRAW, 4},
    {tskDrawRectangle, SYSMODE_DRAW, 0},
    {tskDrawEllipse, SYSMODE_DRAW, 2},
    {tskDrawPolygon, SYSMODE_DRAW, 1},
    {tskChangePenSize, SYSMODE_GRABBER, 2},
    {tskGradient, SYSMODE_DRAG, 4},
    {tskFillRectangle, SYSMODE_FILL, 0},
    {tskFillEllipse, SYSMODE_FILL, 2},
    {tskFillPolygon, SYSMODE_FILL, 1},
    {tskFillLasso, SYSMODE_FILL, 3},
    {tskSeedFill, SYSMODE_SINGLE, 2},
    {tskSeedErase, SYSMODE_SINGLE, 4},
    {tskSelectRectangle, SYSMODE_SELECT, 0},
    {tskSelectEllipse, SYSMODE_SELECT, 2},
    {tskSelectPolygon, SYSMODE_SELECT, 1},
    {tskSelectLasso, SYSMODE_SELECT, 3},
    {tskSelectDragMove, SYSMODE_DRAG, 2},
    {tskTransformSelection, SYSMODE_DRAG, 6},
    {tskTransformLayer, SYSMODE_DRAG, 7},
    {tskTransformSelectionWithLayer, SYSMODE_DRAG, 8},
    {tskMagicWand, SYSMODE_SINGLE, 3},
    {tskLayerDragMove, SYSMODE_DRAG, 0},
    {tskLayerDragMoveWithSelection, SYSMODE_DRAG, 3},
    {tskFillText, SYSMODE_TEXT, 0},
    {tskSelectText, SYSMODE_TEXT, 1},
    {tskRuler, SYSMODE_RULER, 0},
    {tskTrim, SYSMODE_DRAG, 5},
    {tskSpuitForeground, SYSMODE_SPUIT, 0},
    {tskGrabberPosition, SYSMODE_GRABBER, 0},
    {tskGrabberRotation, SYSMODE_GRABBER, 1},
    {tskZoomIn, SYSMODE_ZOOM, 0},
    {tskZoomOut, SYSMODE_ZOOM, 1},
};

TEST(ToolModelSubKind, TableBothWays) {
  static_assert(std::size(kSubKindCases) == kToolSubKindCount);
  for (const SubKindCase& c : kSubKindCases) {
    SCOPED_TRACE(int(c.sk));
    EXPECT_EQ(SubKindToOperationClass(c.sk), c.mode);
    EXPECT_EQ(SubKindToSubIndex(c.sk), c.sub);
    // Seeded with a valid sub kind so the test can see a failed reverse lookup overwrite it with
    // kNoValue.
    TToolSubKind back = tskDrawLocus;
    // The three transform sub kinds (DRAG with sub 6, 7 or 8) map forward, but the reverse lookup
    // must fail for them and report kNoValue.
    const bool transform = c.mode == SYSMODE_DRAG && c.sub >= 6;
    EXPECT_EQ(OperationClassToSubKind(c.mode, c.sub, back), !transform);
    EXPECT_EQ(back, transform ? TToolSubKind(kNoValue) : c.sk);
  }
}

TEST(ToolModelSubKind, UnusedPairsAndOutOfRangeFail) {
  // Each pair either names a slot no sub kind uses, lies past a mode's last sub index, or uses a
  // mode at or beyond SYSMODE_MAX_NUM.
  const std::pair<int, int32_t> bad[] = {
      {SYSMODE_DRAG, 1},  // DRAGMODE_MOVE_LAYER_SELECTAREA has no pointer mode
      {SYSMODE_DRAG, 7},  // transform layer: entered by command only
      {SYSMODE_SINGLE, 0},  {SYSMODE_SINGLE, 1},  {SYSMODE_PAINT, 1},
      {SYSMODE_DRAW, 6},    {SYSMODE_DRAG, 9},    {SYSMODE_ZOOM, -1},
      {SYSMODE_RULER, 100}, {SYSMODE_MAX_NUM, 0}, {127, 0},
  };
  for (auto [mode, sub] : bad) {
    SCOPED_TRACE(testing::Message() << mode << "," << sub);
    TToolSubKind sk = tskDrawLocus;
    EXPECT_FALSE(OperationClassToSubKind(eSYSMODE(mode), sub, sk));
    EXPECT_EQ(sk, TToolSubKind(kNoValue));
  }
  // The mode is taken modulo 128.
  TToolSubKind sk{};
  // SYSMODE_ZOOM + 128 reduces to SYSMODE_ZOOM, and sub 1 under zoom is zoom out.
  EXPECT_TRUE(OperationClassToSubKind(eSYSMODE(SYSMODE_ZOOM + 128), 1, sk));
  EXPECT_EQ(sk, tskZoomOut);
}

TEST(ToolModelSubKind, CategoryConversions) {
  eDRAWMODE dm{};
  EXPECT_TRUE(ToolSubKindToDrawMode(tskDrawLine, dm));
  EXPECT_EQ(dm, DRAWMODE_LINE);
  EXPECT_TRUE(ToolSubKindToDrawMode(tskDrawCurve, dm));
  EXPECT_EQ(dm, DRAWMODE_CURVE);
  EXPECT_TRUE(ToolSubKindToDrawMode(tskDrawMultiLine, dm));
  EXPECT_EQ(dm, DRAWMODE_POLYLINE);
  // The freehand locus is filed under SYSMODE_PAINT, not DRAW, so it has no draw mode.
  EXPECT_FALSE(ToolSubKindToDrawMode(tskDrawLocus, dm));  // SYSMODE_PAINT
  EXPECT_FALSE(ToolSubKindToDrawMode(tskFillRectangle, dm));

  eDRAGMODE gm{};
  EXPECT_TRUE(SubKindToMoveKind(tskTransformLayer, gm));
  EXPECT_EQ(gm, DRAGMODE_TRANSFORM_LAYER);
  EXPECT_TRUE(SubKindToMoveKind(tskTrim, gm));
  EXPECT_EQ(gm, DRAGMODE_CROP);
  EXPECT_TRUE(SubKindToMoveKind(tskGradient, gm));
  EXPECT_EQ(gm, DRAGMODE_GRADATION);
  EXPECT_FALSE(SubKindToMoveKind(tskMagicWand, gm));

  // Lets the four int-valued conversions share one table: the function, its input, whether it
  // succeeds, and the value it must write.
  struct IntCase {
    bool (*fn)(TToolSubKind, int32_t&);
    TToolSubKind sk;
    bool ok;
    int32_t value;
  };
  // TToolSubKind(35) is one past the last of the 35 sub kinds, so its row checks the upper bound
  // of the grabber lookup.
  const IntCase cases[] = {
      {SubKindToFillFigure, tskFillLasso, true, kFigureLasso},
      {SubKindToFillFigure, tskFillEllipse, true, kFigureEllipse},
      {SubKindToFillFigure, tskSelectRectangle, false, kNoValue},
      {SubKindToSelectFigure, tskSelectPolygon, true, kFigurePolygon},
      {SubKindToSelectFigure, tskFillPolygon, false, kNoValue},
      {SubKindToSeedKind, tskSeedErase, true, kSeedKindErase},
      {SubKindToSeedKind, tskMagicWand, true, kSeedKindMagicWand},
      {SubKindToSeedKind, tskSeedFill, true, kSeedKindFill},
      {SubKindToSeedKind, tskGradient, false, kNoValue},
      {SubKindToGrabberKind, tskChangePenSize, true, kGrabberKindPenSize},
      {SubKindToGrabberKind, tskGrabberRotation, true, kGrabberKindRotation},
      {SubKindToGrabberKind, tskZoomIn, false, kNoValue},
      {SubKindToGrabberKind, TToolSubKind(35), false, kNoValue},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(int(c.sk));
    // Seeded with -7 so a failing row proves the function writes kNoValue rather than leaving the
    // output untouched.
    int32_t v = -7;
    EXPECT_EQ(c.fn(c.sk, v), c.ok);
    EXPECT_EQ(v, c.value);
  }
}

TEST(ToolModelSubKind, ModeFlags) {
  // ModeFlagOf must be false for exactly these three modes and true for every other mode below
  // SYSMODE_MAX_NUM.
  const std::set<int> viewOnly = {SYSMODE_ZOOM, SYSMODE_SPUIT, SYSMODE_GRABBER};
  for (int m = 0; m < SYSMODE_MAX_NUM; ++m)
    EXPECT_EQ(ModeFlagOf(eSYSMODE(m)), !viewOnly.count(m));
  EXPECT_TRUE(ModeFlagOf(SYSMODE_MAX_NUM));  // damaged: refused while playing
  // The 0x80 bit is dropped before lookup, so zoom with that bit set still gives zoom's false.
  EXPECT_FALSE(ModeFlagOf(eSYSMODE(SYSMODE_ZOOM | 0x80)));
}

TEST(ToolModelSubKind, OutOfRangeValues) {
  // Sub kind 35 is past the table: the operation class falls back to SYSMODE_MAX_NUM, and the sub
  // index to kNoValue, checked here with 127.
  EXPECT_EQ(SubKindToOperationClass(TToolSubKind(35)), SYSMODE_MAX_NUM);
  EXPECT_EQ(SubKindToSubIndex(TToolSubKind(127)), kNoValue);
  // tskZoomOut + 128 wraps back to tskZoomOut, giving zoom with sub index 1.
  EXPECT_EQ(SubKindToOperationClass(TToolSubKind(tskZoomOut + 128)), SYSMODE_ZOOM);
  EXPECT_EQ(SubKindToSubIndex(TToolSubKind(tskZoomOut + 128)), 1);
}

// ---- Variants

struct DetailCase {
  TToolDetail td;
  TToolKind tool;
  TToolSubKind fixed;
  int paintMode;  // -1: not a painting variant
  bool density;
  const char* name;
};

// A sample of the variants, not all of them. Painting variants are fixed to tskDrawLocus and carry
// a paint mode; the others carry their own sub kind and -1. Both grabber variants share one
// display name.
const DetailCase kDetailCases[] = {
    {tdPencil5, tkPencil, tskDrawLocus, pmPencil5, true, "鉛筆"},
    {tdPencil4, tkPencil, tskDrawLocus, pmPencil4, true, "鉛筆 - 4互換"},
    {tdPencil3, tkPencil, tskDrawLocus, pmPencil3, true, "鉛筆 - 3互換"},
    {tdEraser5, tkEraser, tskDrawLocus, pmEraser5, true, "消しゴム"},
    {tdSeedEraser, tkEraser, tskSeedErase, -1, true, "マジック消しゴム"},
    {tdEraser3, tkEraser, tskDrawLocus, pmEraser3, true, "消しゴム - 3互換"},
    {tdWaterColor4, tkWaterColor, tskDrawLocus, pmWaterColor4, true, "透明水彩 - 4互換"},
    {tdAirBrush3, tkAirBrush, tskDrawLocus, pmAirBrush3, true, "エアーブラシ - 3互換"},
    {tdSpread4, tkBlurFinger, tskDrawLocus, pmSpread4, true, "のばし"},
    {tdBlur3, tkBlurFinger, tskDrawLocus, pmBlur3, true, "ぼかし - 3互換"},
    {tdFingerTip3, tkBlurFinger, tskDrawLocus, pmFingerTip3, true, "指先 - 3互換"},
    {tdDodge4, tkBurnDodge, tskDrawLocus, pmDodge4, true, "覆い焼き"},
    {tdDodge3, tkBurnDodge, tskDrawLocus, pmDodge3, true, "覆い焼き - 3互換"},
    {tdFillLasso, tkFillFigure, tskFillLasso, -1, true, "自由塗りつぶし"},
    {tdGradient, tkFillGradient, tskGradient, -1, true, "グラデーション"},
    {tdSelectEllipse, tkSelect, tskSelectEllipse, -1, false, "楕円選択"},
    {tdMagicWand, tkMagicWand, tskMagicWand, -1, false, "自動選択"},
    {tdLayerMoveWithSelection, tkLayerMove, tskLayerDragMoveWithSelection, -1, false,
     "レイヤー移動(選択範囲追随)"},
    {tdFillText, tkText, tskFillText, -1, true, "文字描画"},
    {tdSelectText, tkText, tskSelectText, -1, false, "文字選択"},
    {tdRuler, tkRuler, tskRuler, -1, false, "定規編集"},
    {tdTrim, tkTrim, tskTrim, -1, false, "切り抜き"},
    {tdSpuit, tkSpuit, tskSpuitForeground, -1, false, "スポイト"},
    {tdGrabberPosition, tkGrabber, tskGrabberPosition, -1, false, "手のひら"},
    {tdGrabberRotation, tkGrabber, tskGrabberRotation, -1, false, "手のひら"},
    {tdZoom, tkZoom, tskZoomIn, -1, false, "ズーム"},
};

TEST(ToolModelDetail, RowsOfTheVariantTable) {
  for (const DetailCase& c : kDetailCases) {
    SCOPED_TRACE(int(c.td));
    EXPECT_EQ(ToolDetailToToolKind(c.td), c.tool);
    EXPECT_EQ(ToolDetailToFixedSubKind(c.td), c.fixed);
    EXPECT_EQ(ToolDetailHasDensity(c.td), c.density);
    EXPECT_EQ(GetToolDisplayName(c.td), c.name);
    TPaintMode pm = pmBlur1;
    // pm starts as pmBlur1, so a non-painting row shows that kNoValue is written.
    EXPECT_EQ(ToolDetailToPaintMode(c.td, pm), c.paintMode >= 0);
    EXPECT_EQ(int(pm), c.paintMode >= 0 ? c.paintMode : int(kNoValue));
  }
}

TEST(ToolModelDetail, EveryPaintingVariantRoundTripsAndNamesAreSet) {
  int painting = 0;
  for (int i = 0; i < kToolDetailCount; ++i) {
    const auto td = TToolDetail(i);
    EXPECT_FALSE(GetToolDisplayName(td).empty()) << i;
    TPaintMode pm{};
    // A variant without a paint mode must not be fixed to the freehand locus, which keeps
    // tskDrawLocus for painting variants only.
    if (!ToolDetailToPaintMode(td, pm)) {
      EXPECT_NE(ToolDetailToFixedSubKind(td), tskDrawLocus) << i;
      continue;
    }
    ++painting;
    EXPECT_EQ(ToolDetailToFixedSubKind(td), tskDrawLocus) << i;
    // Each painting variant must come back from its own paint mode, so no two variants share one.
    EXPECT_EQ(PaintModeToToolDetail(pm), td) << i;
  }
  EXPECT_EQ(painting, kPaintModeCount - 1);  // pmBlur1 has no variant of its own
}

TEST(ToolModelDetail, DefaultVariantPerTool) {
  // Indexed in TToolKind order. Each default must also belong to the tool it is the default for,
  // which the loop checks in both directions.
  const TToolDetail want[kToolKindCount] = {
      tdPencil5,       tdEraser5,  tdWaterColor5,     tdAirBrush5,       tdBlur4,     tdBurn4,
      tdFillRectangle, tdSeedFill, tdSelectRectangle, tdMagicWand,       tdLayerMove, tdFillText,
      tdRuler,         tdTrim,     tdSpuit,           tdGrabberPosition, tdZoom,
  };
  for (int tk = 0; tk < kToolKindCount; ++tk) {
    EXPECT_EQ(ToolKindToDefaultDetail(TToolKind(tk)), want[tk]) << tk;
    EXPECT_EQ(ToolDetailToToolKind(want[tk]), TToolKind(tk)) << tk;
  }
  // One past the last tool kind has no default variant.
  EXPECT_EQ(ToolKindToDefaultDetail(TToolKind(kToolKindCount)), TToolDetail(kNoValue));
}

TEST(ToolModelDetail, EdgeValues) {
  // Modulo 128 before indexing; past the table nothing is read.
  EXPECT_EQ(ToolDetailToFixedSubKind(TToolDetail(tdZoom + 128)), tskZoomIn);
  EXPECT_EQ(GetToolDisplayName(TToolDetail(tdZoom + 128)), "ズーム");
  EXPECT_EQ(ToolDetailToFixedSubKind(TToolDetail(kToolDetailCount)), TToolSubKind(kNoValue));
  // Neither kToolDetailCount nor 255 reaches a row; 255 reduces to 127, which the density check
  // below also treats as past the table.
  EXPECT_EQ(GetToolDisplayName(TToolDetail(kToolDetailCount)), "");
  EXPECT_EQ(GetToolDisplayName(TToolDetail(255)), "");
  EXPECT_FALSE(ToolDetailHasDensity(TToolDetail(127)));
  TPaintMode pm{};
  EXPECT_FALSE(ToolDetailToPaintMode(TToolDetail(200), pm));
}

// ---- Paint modes

struct PaintModeCase {
  TPaintMode pm;
  TPaintLevel level;
  TToolDetail td;
  TPenMethodType pmt;
};

// All 22 paint modes in enum order, with their level, variant and pen method type. pmBlur1 is the
// only pl1 mode, and it shares its variant and pen method type with pmBlur3.
const PaintModeCase kPaintModeCases[] = {
    {pmBlur1, pl1, tdBlur3, pmtBlur},
    {pmPencil3, pl2, tdPencil3, pmtPencil},
    {pmEraser3, pl2, tdEraser3, pmtEraser},
    {pmWaterColor3, pl2, tdWaterColor3, pmtWaterColor},
    {pmAirBrush3, pl2, tdAirBrush3, pmtAirBrush},
    {pmBlur3, pl2, tdBlur3, pmtBlur},
    {pmFingerTip3, pl2, tdFingerTip3, pmtFingerTip},
    {pmBurn3, pl2, tdBurn3, pmtBurn},
    {pmDodge3, pl2, tdDodge3, pmtDodge},
    {pmPencil4, pl4, tdPencil4, pmtPencil4},
    {pmEraser4, pl4, tdEraser4, pmtEraser4},
    {pmWaterColor4, pl4, tdWaterColor4, pmtWaterColor4},
    {pmAirBrush4, pl4, tdAirBrush4, pmtAirBrush4},
    {pmBlur4, pl4, tdBlur4, pmtBlur4},
    {pmFingerTip4, pl4, tdFingerTip4, pmtFingerTip4},
    {pmSpread4, pl4, tdSpread4, pmtSpread4},
    {pmBurn4, pl4, tdBurn4, pmtBurn4},
    {pmDodge4, pl4, tdDodge4, pmtDodge4},
    {pmPencil5, pl5, tdPencil5, pmtPencil5},
    {pmEraser5, pl5, tdEraser5, pmtEraser5},
    {pmWaterColor5, pl5, tdWaterColor5, pmtWaterColor5},
    {pmAirBrush5, pl5, tdAirBrush5, pmtAirBrush5},
};

TEST(ToolModelPaintMode, TableBothWays) {
  static_assert(std::size(kPaintModeCases) == kPaintModeCount);
  for (const PaintModeCase& c : kPaintModeCases) {
    SCOPED_TRACE(int(c.pm));
    EXPECT_EQ(PaintModeToPaintLevel(c.pm), c.level);
    EXPECT_EQ(PaintModeToToolDetail(c.pm), c.td);
    TPenMethodType pmt{};
    EXPECT_TRUE(PaintModeToPenMethodType(c.pm, pmt));
    EXPECT_EQ(pmt, c.pmt);
    // Back from the entry kind (at a level that converts) and from the variant:
    // pmBlur1 shares both with pmBlur3 and reads back as pmBlur3.
    const TPaintMode expectBack = c.pm == pmBlur1 ? pmBlur3 : c.pm;
    // pl5 is used because the level need not match the kind. The pmBlur1 fallback never comes back
    // here, since every row's kind converts.
    EXPECT_EQ(PenMethodTypeToPaintMode(pl5, c.pmt, pmBlur1), expectBack);
    TPaintMode pm{};
    EXPECT_TRUE(ToolDetailToPaintMode(c.td, pm));
    EXPECT_EQ(pm, expectBack);
  }
}

TEST(ToolModelPaintMode, LevelsAndDefaults) {
  EXPECT_TRUE(IsLegacyPaintLevel(pl1));
  EXPECT_TRUE(IsLegacyPaintLevel(pl2));
  EXPECT_FALSE(IsLegacyPaintLevel(pl4));
  EXPECT_FALSE(IsLegacyPaintLevel(pl5));
  EXPECT_FALSE(IsLegacyPaintLevel(TPaintLevel(kNoValue)));

  // Only pl2, pl4 and pl5 convert; the level does not have to match the kind.
  EXPECT_EQ(PenMethodTypeToPaintMode(pl1, pmtPencil5, pmAirBrush4), pmAirBrush4);
  // pl1 on the line above returns the fallback, while pl2 converts even a level-5 kind.
  EXPECT_EQ(PenMethodTypeToPaintMode(pl2, pmtPencil5, pmAirBrush4), pmPencil5);
  // pmtBlur resolves to pmBlur3, never to pmBlur1, whatever the converting level.
  EXPECT_EQ(PenMethodTypeToPaintMode(pl4, pmtBlur, pmAirBrush4), pmBlur3);
  // TPaintLevel(4) is not one of the converting levels, so the fallback comes back.
  EXPECT_EQ(PenMethodTypeToPaintMode(TPaintLevel(4), pmtPencil, pmDodge4), pmDodge4);
  // Kind 21 is past the table and yields the fallback; pmtSpread4 + 128 reduces first and
  // converts.
  EXPECT_EQ(PenMethodTypeToPaintMode(pl5, TPenMethodType(21), pmDodge4), pmDodge4);
  EXPECT_EQ(PenMethodTypeToPaintMode(pl5, TPenMethodType(pmtSpread4 + 128), pmDodge4), pmSpread4);

  TPenMethodType pmt = pmtPencil;
  // Paint mode 22 is one past the 22 rows, so every lookup reports kNoValue and the pen method
  // type is overwritten.
  EXPECT_FALSE(PaintModeToPenMethodType(TPaintMode(22), pmt));
  EXPECT_EQ(pmt, TPenMethodType(kNoValue));
  EXPECT_EQ(PaintModeToPaintLevel(TPaintMode(22)), TPaintLevel(kNoValue));
  EXPECT_EQ(PaintModeToToolDetail(TPaintMode(22)), TToolDetail(kNoValue));
  // pmPencil5 + 128 reduces modulo 128 before lookup.
  EXPECT_EQ(PaintModeToToolDetail(TPaintMode(pmPencil5 + 128)), tdPencil5);
}

// ---- Stroke methods and blend modes

TEST(ToolModelStrokeMethod, PointerModesAndNames) {
  // Indexed by TSubPaintMode: each stroke method maps to a drawing sub kind and a display name.
  const std::pair<TToolSubKind, const char*> want[kSubPaintModeCount] = {
      {tskDrawLocus, "フリーハンド"}, {tskDrawLine, "単線描画"},      {tskDrawCurve, "曲線描画"},
      {tskDrawMultiLine, "複線描画"}, {tskDrawRectangle, "矩形描画"}, {tskDrawEllipse, "楕円描画"},
      {tskDrawPolygon, "多角形描画"},
  };
  for (int i = 0; i < kSubPaintModeCount; ++i) {
    EXPECT_EQ(SubPaintModeToSubKind(TSubPaintMode(i)), want[i].first) << i;
    EXPECT_EQ(GetDrawModeDisplayName(TSubPaintMode(i)), want[i].second) << i;
  }
  // Index 7 is past the seven stroke methods: an empty name and kNoValue.
  EXPECT_EQ(GetDrawModeDisplayName(TSubPaintMode(7)), "");
  EXPECT_EQ(SubPaintModeToSubKind(TSubPaintMode(7)), TToolSubKind(kNoValue));
}

TEST(ToolModelBlendMode, TableBothWaysAndNames) {
  // Indexed by TBlendMode. LayerModeToBlendMode must invert it exactly, so no two blend modes may
  // share a layer mode.
  const TLayerMode want[kBlendModeCount] = {
      LM_PASSTHROUGH, LM_STD,       LM_LIGHT,      LM_SCR,         LM_DODGE,      LM_ADD,
      LM_DARK,        LM_MUL,       LM_BURN,       LM_SUBNEG,      LM_SUB,        LM_OVLY,
      LM_SOFTLIGHT,   LM_HARDLIGHT, LM_VIVIDLIGHT, LM_LINEARLIGHT, LM_PINLIGHT,   LM_DIF,
      LM_EXCLUSION,   LM_HUE,       LM_SATURATION, LM_COLOR,       LM_LUMINOSITY,
  };
  for (int bm = 0; bm < kBlendModeCount; ++bm) {
    EXPECT_EQ(BlendModeToLayerMode(TBlendMode(bm)), want[bm]) << bm;
    EXPECT_EQ(LayerModeToBlendMode(want[bm]), TBlendMode(bm)) << bm;
  }
  // Unknown layer modes fall back to bmStandard.
  EXPECT_EQ(LayerModeToBlendMode(LM_MAX_NUM), bmStandard);
  EXPECT_EQ(LayerModeToBlendMode(100), bmStandard);
  // The 0x80 bit is dropped, so this reads as LM_SUB.
  EXPECT_EQ(LayerModeToBlendMode(LM_SUB | 0x80), bmBurnLinearNega);
  // Blend mode 23 is one past the 23 entries and maps to LM_STD.
  EXPECT_EQ(BlendModeToLayerMode(TBlendMode(23)), LM_STD);

  EXPECT_EQ(GetBlendModeName(bmMultiple), "乗算");
  EXPECT_EQ(GetBlendModeName(bmBurnLinearNega), "減算");
  EXPECT_EQ(GetBlendModeName(bmPassThrough), "通過");
  // An out-of-range blend mode takes the standard mode's name.
  EXPECT_EQ(GetBlendModeName(TBlendMode(60)), "標準");
}

}  // namespace
