/*
 * Converts between the tool, pointer-mode, system-mode, paint-mode, brush-kind and blend-mode
 * enumerations through constant tables, each indexed by the value it describes. Every public
 * function masks its argument with Index7 and checks the result against its table's length before
 * reading, so a value naming nothing gets a fallback or a failure instead of a read past the end.
 * The two inverse tables, kOperationClassTable and kLayerToBlendTable, are built at compile time
 * from the forward tables, so they cannot drift from them. None of the tables change at run time,
 * and the functions may be called in any order.
 */
#include "main/brush/toolModel.h"

#include <array>

namespace {

// An enumeration argument is taken modulo 128; the index is then checked
// against the table, so a value that names nothing never reads past it.
constexpr uint32_t Index7(uint32_t v) {
  // Example: 0x85 (133) gives 5. kNoValue (255) gives 127, which is above every count declared in
  // toolModel.h, so it always reaches the fallback.
  return v & 0x7Fu;
}

// kNoValue cast to each enumeration type, so a failed lookup compares equal to the kNoValue the
// header documents.
constexpr auto kNoSubKind = TToolSubKind(kNoValue);
constexpr auto kNoPaintMode = TPaintMode(kNoValue);

// One row per TToolDetail, stored at the index equal to the variant's value. tool is the owning
// tool, and density says whether the density control applies.
struct SToolDetailRow {
  TToolKind tool;
  TToolSubKind fixedSubKind;  // tskDrawLocus: the stroke method decides
  TPaintMode paintMode;       // kNoPaintMode: not a painting variant
  bool density;
  std::string_view name;
};

// Rows must stay in TToolDetail order because every lookup indexes by the variant's value. An
// extra row fails to compile, but a missing or misplaced row would silently give a variant another
// variant's data. tdSeedEraser is the only eraser row without a paint mode, which is why
// ToolDetailToPaintMode fails for it.
constexpr std::array<SToolDetailRow, kToolDetailCount> kToolDetailTable = {{
    {tkPencil, tskDrawLocus, pmPencil5, true, "鉛筆"},
    {tkPencil, tskDrawLocus, pmPencil4, true, "鉛筆 - 4互換"},
    {tkPencil, tskDrawLocus, pmPencil3, true, "鉛筆 - 3互換"},
    {tkEraser, tskDrawLocus, pmEraser5, true, "消しゴム"},
    {tkEraser, tskSeedErase, kNoPaintMode, true, "マジック消しゴム"},
    {tkEraser, tskDrawLocus, pmEraser4, true, "消しゴム - 4互換"},
    {tkEraser, tskDrawLocus, pmEraser3, true, "消しゴム - 3互換"},
    {tkWaterColor, tskDrawLocus, pmWaterColor5, true, "透明水彩"},
    {tkWaterColor, tskDrawLocus, pmWaterColor4, true, "透明水彩 - 4互換"},
    {tkWaterColor, tskDrawLocus, pmWaterColor3, true, "透明水彩 - 3互換"},
    {tkAirBrush, tskDrawLocus, pmAirBrush5, true, "エアーブラシ"},
    {tkAirBrush, tskDrawLocus, pmAirBrush4, true, "エアーブラシ - 4互換"},
    {tkAirBrush, tskDrawLocus, pmAirBrush3, true, "エアーブラシ - 3互換"},
    {tkBlurFinger, tskDrawLocus, pmBlur4, true, "ぼかし"},
    {tkBlurFinger, tskDrawLocus, pmFingerTip4, true, "指先"},
    {tkBlurFinger, tskDrawLocus, pmSpread4, true, "のばし"},
    {tkBlurFinger, tskDrawLocus, pmBlur3, true, "ぼかし - 3互換"},
    {tkBlurFinger, tskDrawLocus, pmFingerTip3, true, "指先 - 3互換"},
    {tkBurnDodge, tskDrawLocus, pmBurn4, true, "焼き込み"},
    {tkBurnDodge, tskDrawLocus, pmDodge4, true, "覆い焼き"},
    {tkBurnDodge, tskDrawLocus, pmBurn3, true, "焼き込み - 3互換"},
    {tkBurnDodge, tskDrawLocus, pmDodge3, true, "覆い焼き - 3互換"},
    {tkFillFigure, tskFillRectangle, kNoPaintMode, true, "矩形塗りつぶし"},
    {tkFillFigure, tskFillEllipse, kNoPaintMode, true, "楕円塗りつぶし"},
    {tkFillFigure, tskFillPolygon, kNoPaintMode, true, "多角形塗りつぶし"},
    {tkFillFigure, tskFillLasso, kNoPaintMode, true, "自由塗りつぶし"},
    {tkFillGradient, tskSeedFill, kNoPaintMode, true, "塗りつぶし"},
    {tkFillGradient, tskGradient, kNoPaintMode, true, "グラデーション"},
    {tkSelect, tskSelectRectangle, kNoPaintMode, false, "矩形選択"},
    {tkSelect, tskSelectEllipse, kNoPaintMode, false, "楕円選択"},
    {tkSelect, tskSelectPolygon, kNoPaintMode, false, "多角形選択"},
    {tkSelect, tskSelectLasso, kNoPaintMode, false, "自由選択"},
    {tkMagicWand, tskMagicWand, kNoPaintMode, false, "自動選択"},
    {tkLayerMove, tskLayerDragMove, kNoPaintMode, false, "レイヤー移動"},
    {tkLayerMove, tskLayerDragMoveWithSelection, kNoPaintMode, false, "レイヤー移動(選択範囲追随)"},
    {tkText, tskFillText, kNoPaintMode, true, "文字描画"},
    {tkText, tskSelectText, kNoPaintMode, false, "文字選択"},
    {tkRuler, tskRuler, kNoPaintMode, false, "定規編集"},
    {tkTrim, tskTrim, kNoPaintMode, false, "切り抜き"},
    {tkSpuit, tskSpuitForeground, kNoPaintMode, false, "スポイト"},
    {tkGrabber, tskGrabberPosition, kNoPaintMode, false, "手のひら"},
    {tkGrabber, tskGrabberRotation, kNoPaintMode, false, "手のひら"},
    {tkZoom, tskZoomIn, kNoPaintMode, false, "ズーム"},
}};

// Indexed by TToolKind. Every entry is a variant whose row in kToolDetailTable names that same
// tool, so ToolDetailToToolKind(ToolKindToDefaultDetail(tk)) gives back tk.
constexpr std::array<TToolDetail, kToolKindCount> kDefaultDetailTable = {
    tdPencil5,       tdEraser5,  tdWaterColor5,     tdAirBrush5,       tdBlur4,     tdBurn4,
    tdFillRectangle, tdSeedFill, tdSelectRectangle, tdMagicWand,       tdLayerMove, tdFillText,
    tdRuler,         tdTrim,     tdSpuit,           tdGrabberPosition, tdZoom,
};

// The system mode that owns a pointer mode, and the pointer mode's number within it. For
// SYSMODE_DRAW the number is an eDRAWMODE value, for SYSMODE_DRAG an eDRAGMODE value, and for
// fill, select, single and grabber it matches the kFigure, kSeedKind and kGrabberKind constants.
struct SSubKindRow {
  eSYSMODE mode;
  uint8_t subIndex;
};

// Indexed by TToolSubKind. No two rows share a (mode, subIndex) pair, which lets
// kOperationClassTable invert the table. If two rows ever did, the later pointer mode would
// overwrite the earlier one there. The largest subIndex used is 8.
constexpr std::array<SSubKindRow, kToolSubKindCount> kSubKindTable = {{
    {SYSMODE_PAINT, 0},    // tskDrawLocus
    {SYSMODE_DRAW, 3},     // tskDrawLine
    {SYSMODE_DRAW, 5},     // tskDrawCurve
    {SYSMODE_DRAW, 4},     // tskDrawMultiLine
    {SYSMODE_DRAW, 0},     // tskDrawRectangle
    {SYSMODE_DRAW, 2},     // tskDrawEllipse
    {SYSMODE_DRAW, 1},     // tskDrawPolygon
    {SYSMODE_GRABBER, 2},  // tskChangePenSize
    {SYSMODE_DRAG, 4},     // tskGradient
    {SYSMODE_FILL, 0},     // tskFillRectangle
    {SYSMODE_FILL, 2},     // tskFillEllipse
    {SYSMODE_FILL, 1},     // tskFillPolygon
    {SYSMODE_FILL, 3},     // tskFillLasso
    {SYSMODE_SINGLE, 2},   // tskSeedFill
    {SYSMODE_SINGLE, 4},   // tskSeedErase
    {SYSMODE_SELECT, 0},   // tskSelectRectangle
    {SYSMODE_SELECT, 2},   // tskSelectEllipse
    {SYSMODE_SELECT, 1},   // tskSelectPolygon
    {SYSMODE_SELECT, 3},   // tskSelectLasso
    {SYSMODE_DRAG, 2},     // tskSelectDragMove
    {SYSMODE_DRAG, 6},     // tskTransformSelection
    {SYSMODE_DRAG, 7},     // tskTransformLayer
    {SYSMODE_DRAG, 8},     // tskTransformSelectionWithLayer
    {SYSMODE_SINGLE, 3},   // tskMagicWand
    {SYSMODE_DRAG, 0},     // tskLayerDragMove
    {SYSMODE_DRAG, 3},     // tskLayerDragMoveWithSelection
    {SYSMODE_TEXT, 0},     // tskFillText
    {SYSMODE_TEXT, 1},     // tskSelectText
    {SYSMODE_RULER, 0},    // tskRuler
    {SYSMODE_DRAG, 5},     // tskTrim
    {SYSMODE_SPUIT, 0},    // tskSpuitForeground
    {SYSMODE_GRABBER, 0},  // tskGrabberPosition
    {SYSMODE_GRABBER, 1},  // tskGrabberRotation
    {SYSMODE_ZOOM, 0},     // tskZoomIn
    {SYSMODE_ZOOM, 1},     // tskZoomOut
}};

// The largest sub-mode number in use (DRAGMODE_TRANSFORM_SELECT_WITH_LAYER).
constexpr int32_t kMaxSubIndex = 8;

// The inverse of kSubKindTable. The transform sub-modes of SYSMODE_DRAG have
// no entry: a transform is entered by its commands, never as a chosen pointer
// mode.
constexpr auto kOperationClassTable = [] {
  // Every cell starts as kNoSubKind, so any (mode, number) pair that no pointer mode uses reads
  // back as a failure. Each row has kMaxSubIndex + 1 = 9 cells, for the numbers 0 to 8.
  std::array<std::array<TToolSubKind, kMaxSubIndex + 1>, SYSMODE_MAX_NUM> t{};
  for (auto& row : t)
    row.fill(kNoSubKind);
  for (int32_t sk = 0; sk < kToolSubKindCount; ++sk) {
    const SSubKindRow& r = kSubKindTable[sk];
    // Only the inverse is cut. SubKindToOperationClass and SubKindToSubIndex still map
    // tskTransformLayer forward to (SYSMODE_DRAG, 7).
    if (r.mode == SYSMODE_DRAG && r.subIndex >= DRAGMODE_TRANSFORM_SELECT) continue;
    // Example: tskZoomOut is index 34 with the row (SYSMODE_ZOOM, 1), so cell [SYSMODE_ZOOM][1]
    // becomes tskZoomOut, which a static_assert below checks.
    t[r.mode][r.subIndex] = TToolSubKind(sk);
  }
  return t;
}();

// Indexed by eSYSMODE. Only zoom, spuit and grabber are false.
constexpr std::array<bool, SYSMODE_MAX_NUM> kModeEditsDocument = {
    true,   // SYSMODE_PAINT
    false,  // SYSMODE_ZOOM
    false,  // SYSMODE_SPUIT
    false,  // SYSMODE_GRABBER
    true,   // SYSMODE_SINGLE
    true,   // SYSMODE_DRAG
    true,   // SYSMODE_DRAW
    true,   // SYSMODE_FILL
    true,   // SYSMODE_SELECT
    true,   // SYSMODE_TEXT
    true,   // SYSMODE_RULER
};

// Indexed by TSubPaintMode: the pointer mode each stroke method sets, and its caption.
struct SSubPaintModeRow {
  TToolSubKind subKind;
  std::string_view name;
};

// The seven rows map spmDrawLocus to spmDrawPolygon onto tskDrawLocus to tskDrawPolygon, which
// have the same values 0 to 6.
constexpr std::array<SSubPaintModeRow, kSubPaintModeCount> kSubPaintModeTable = {{
    {tskDrawLocus, "フリーハンド"},
    {tskDrawLine, "単線描画"},
    {tskDrawCurve, "曲線描画"},
    {tskDrawMultiLine, "複線描画"},
    {tskDrawRectangle, "矩形描画"},
    {tskDrawEllipse, "楕円描画"},
    {tskDrawPolygon, "多角形描画"},
}};

// level is the engine generation, detail is what PaintModeToToolDetail returns, and penMethodType
// is what PaintModeToPenMethodType returns.
struct SPaintModeRow {
  TPaintLevel level;
  TToolDetail detail;
  TPenMethodType penMethodType;
};

// Indexed by TPaintMode. pmBlur1 and pmBlur3 share tdBlur3 and pmtBlur, so the round trip pmBlur1
// to pmtBlur and back through PenMethodTypeToPaintMode gives pmBlur3, not pmBlur1.
constexpr std::array<SPaintModeRow, kPaintModeCount> kPaintModeTable = {{
    {pl1, tdBlur3, pmtBlur},               // pmBlur1
    {pl2, tdPencil3, pmtPencil},           // pmPencil3
    {pl2, tdEraser3, pmtEraser},           // pmEraser3
    {pl2, tdWaterColor3, pmtWaterColor},   // pmWaterColor3
    {pl2, tdAirBrush3, pmtAirBrush},       // pmAirBrush3
    {pl2, tdBlur3, pmtBlur},               // pmBlur3
    {pl2, tdFingerTip3, pmtFingerTip},     // pmFingerTip3
    {pl2, tdBurn3, pmtBurn},               // pmBurn3
    {pl2, tdDodge3, pmtDodge},             // pmDodge3
    {pl4, tdPencil4, pmtPencil4},          // pmPencil4
    {pl4, tdEraser4, pmtEraser4},          // pmEraser4
    {pl4, tdWaterColor4, pmtWaterColor4},  // pmWaterColor4
    {pl4, tdAirBrush4, pmtAirBrush4},      // pmAirBrush4
    {pl4, tdBlur4, pmtBlur4},              // pmBlur4
    {pl4, tdFingerTip4, pmtFingerTip4},    // pmFingerTip4
    {pl4, tdSpread4, pmtSpread4},          // pmSpread4
    {pl4, tdBurn4, pmtBurn4},              // pmBurn4
    {pl4, tdDodge4, pmtDodge4},            // pmDodge4
    {pl5, tdPencil5, pmtPencil5},          // pmPencil5
    {pl5, tdEraser5, pmtEraser5},          // pmEraser5
    {pl5, tdWaterColor5, pmtWaterColor5},  // pmWaterColor5
    {pl5, tdAirBrush5, pmtAirBrush5},      // pmAirBrush5
}};

// pmtBlur is shared by pmBlur1 and pmBlur3 and gives pmBlur3.
constexpr std::array<TPaintMode, kPenMethodTypeCount> kPenMethodTypeTable = {
    pmPencil3, pmEraser3, pmWaterColor3, pmAirBrush3,   pmBlur3,     pmFingerTip3,  pmBurn3,
    pmDodge3,  pmPencil4, pmEraser4,     pmWaterColor4, pmAirBrush4, pmBlur4,       pmFingerTip4,
    pmSpread4, pmBurn4,   pmDodge4,      pmPencil5,     pmEraser5,   pmWaterColor5, pmAirBrush5,
};

// Indexed by TBlendMode. The inverse table below is built from this one, so if two blend modes
// named the same layer mode, the later blend mode would be the one kept.
constexpr std::array<TLayerMode, kBlendModeCount> kBlendToLayerTable = {
    LM_PASSTHROUGH, LM_STD,       LM_LIGHT,      LM_SCR,         LM_DODGE,      LM_ADD,
    LM_DARK,        LM_MUL,       LM_BURN,       LM_SUBNEG,      LM_SUB,        LM_OVLY,
    LM_SOFTLIGHT,   LM_HARDLIGHT, LM_VIVIDLIGHT, LM_LINEARLIGHT, LM_PINLIGHT,   LM_DIF,
    LM_EXCLUSION,   LM_HUE,       LM_SATURATION, LM_COLOR,       LM_LUMINOSITY,
};

// Indexed by layer mode, one entry past the last for LM_MAX_NUM.
constexpr auto kLayerToBlendTable = [] {
  // One cell past LM_MAX_NUM, so that the index LM_MAX_NUM reads bmStandard rather than past the
  // array. Every layer mode that no blend mode names also stays bmStandard.
  std::array<TBlendMode, LM_MAX_NUM + 1> t{};
  t.fill(bmStandard);
  // Example: bmScreen is 3 and kBlendToLayerTable[3] is LM_SCR, so cell LM_SCR becomes bmScreen.
  for (int32_t bm = 0; bm < kBlendModeCount; ++bm)
    t[kBlendToLayerTable[bm]] = TBlendMode(bm);
  return t;
}();

// Compile-time checks of the built tables: a transform pair stays empty, the last pointer mode
// lands in its cell, and the extra layer cell reads bmStandard.
static_assert(kOperationClassTable[SYSMODE_DRAG][7] == kNoSubKind);
static_assert(kOperationClassTable[SYSMODE_ZOOM][1] == tskZoomOut);
static_assert(kLayerToBlendTable[LM_MAX_NUM] == bmStandard);

// Shared by the six sub-mode converters below. It gives the sub-mode number only when the pointer
// mode belongs to the system mode asked for. Example: tskDrawLine with SYSMODE_DRAW gives
// DRAWMODE_LINE (3), while the same pointer mode with SYSMODE_DRAG fails.
template <class Out>
bool LookupSubIndex(TToolSubKind sk, eSYSMODE mode, Out& out) {
  const uint32_t i = Index7(sk);
  if (i < uint32_t(kToolSubKindCount) && kSubKindTable[i].mode == mode) {
    out = Out(kSubKindTable[i].subIndex);
    return true;
  }
  // For the int32_t outputs this writes 255, not -1, so callers must test the returned bool rather
  // than the sign.
  out = Out(kNoValue);
  return false;
}

}  // namespace

// Painting variants give tskDrawLocus rather than the pointer mode of the chosen stroke method.
// tdSeedEraser gives tskSeedErase.
TToolSubKind ToolDetailToFixedSubKind(TToolDetail td) {
  const uint32_t i = Index7(td);
  return i < uint32_t(kToolDetailCount) ? kToolDetailTable[i].fixedSubKind : kNoSubKind;
}

TToolKind ToolDetailToToolKind(TToolDetail td) {
  const uint32_t i = Index7(td);
  return i < uint32_t(kToolDetailCount) ? kToolDetailTable[i].tool : TToolKind(kNoValue);
}

bool ToolDetailHasDensity(TToolDetail td) {
  const uint32_t i = Index7(td);
  return i < uint32_t(kToolDetailCount) && kToolDetailTable[i].density;
}

TToolDetail ToolKindToDefaultDetail(TToolKind tk) {
  const uint32_t i = Index7(tk);
  return i < uint32_t(kToolKindCount) ? kDefaultDetailTable[i] : TToolDetail(kNoValue);
}

std::string_view GetToolDisplayName(TToolDetail td) {
  const uint32_t i = Index7(td);
  return i < uint32_t(kToolDetailCount) ? kToolDetailTable[i].name : std::string_view();
}

TToolSubKind SubPaintModeToSubKind(TSubPaintMode spm) {
  const uint32_t i = Index7(spm);
  return i < uint32_t(kSubPaintModeCount) ? kSubPaintModeTable[i].subKind : kNoSubKind;
}

// The fallback SYSMODE_MAX_NUM is rejected by OperationClassToSubKind, but ModeFlagOf treats it as
// editing the document.
eSYSMODE SubKindToOperationClass(TToolSubKind sk) {
  const uint32_t i = Index7(sk);
  return i < uint32_t(kToolSubKindCount) ? kSubKindTable[i].mode : SYSMODE_MAX_NUM;
}

// An invalid value yields kNoValue, which arrives as 255 in the int32_t result.
int32_t SubKindToSubIndex(TToolSubKind sk) {
  const uint32_t i = Index7(sk);
  return i < uint32_t(kToolSubKindCount) ? kSubKindTable[i].subIndex : kNoValue;
}

// Only mode is masked with Index7. subIndex is range-checked as given, so a negative number or one
// above 8 fails.
bool OperationClassToSubKind(eSYSMODE mode, int32_t subIndex, TToolSubKind& sk) {
  const uint32_t m = Index7(mode);
  // sk is set before any check, so it holds kNoSubKind on every failure path.
  sk = kNoSubKind;
  if (m >= uint32_t(SYSMODE_MAX_NUM) || subIndex < 0 || subIndex > kMaxSubIndex) return false;
  sk = kOperationClassTable[m][size_t(subIndex)];
  return sk != kNoSubKind;
}

bool ToolSubKindToDrawMode(TToolSubKind sk, eDRAWMODE& drawMode) {
  return LookupSubIndex<eDRAWMODE>(sk, SYSMODE_DRAW, drawMode);
}

bool SubKindToMoveKind(TToolSubKind sk, eDRAGMODE& dragMode) {
  return LookupSubIndex<eDRAGMODE>(sk, SYSMODE_DRAG, dragMode);
}

bool SubKindToFillFigure(TToolSubKind sk, int32_t& figure) {
  return LookupSubIndex<int32_t>(sk, SYSMODE_FILL, figure);
}

bool SubKindToSelectFigure(TToolSubKind sk, int32_t& figure) {
  return LookupSubIndex<int32_t>(sk, SYSMODE_SELECT, figure);
}

bool SubKindToSeedKind(TToolSubKind sk, int32_t& seedKind) {
  return LookupSubIndex<int32_t>(sk, SYSMODE_SINGLE, seedKind);
}

bool SubKindToGrabberKind(TToolSubKind sk, int32_t& grabberKind) {
  return LookupSubIndex<int32_t>(sk, SYSMODE_GRABBER, grabberKind);
}

bool ModeFlagOf(eSYSMODE mode) {
  const uint32_t i = Index7(mode);
  return i < uint32_t(SYSMODE_MAX_NUM) ? kModeEditsDocument[i] : true;
}

// Fails both for rows whose paint mode is kNoPaintMode, such as the fill, select and seed-eraser
// variants, and for values that name no variant. pm is kNoValue in both cases.
bool ToolDetailToPaintMode(TToolDetail td, TPaintMode& pm) {
  const uint32_t i = Index7(td);
  pm = i < uint32_t(kToolDetailCount) ? kToolDetailTable[i].paintMode : kNoPaintMode;
  return pm != kNoPaintMode;
}

TToolDetail PaintModeToToolDetail(TPaintMode pm) {
  const uint32_t i = Index7(pm);
  return i < uint32_t(kPaintModeCount) ? kPaintModeTable[i].detail : TToolDetail(kNoValue);
}

TPaintLevel PaintModeToPaintLevel(TPaintMode pm) {
  const uint32_t i = Index7(pm);
  return i < uint32_t(kPaintModeCount) ? kPaintModeTable[i].level : TPaintLevel(kNoValue);
}

// The comparison uses the masked value, so pl2 with the high bit set (0x81) also counts as legacy.
bool IsLegacyPaintLevel(TPaintLevel level) {
  const uint32_t i = Index7(level);
  return i == pl1 || i == pl2;
}

// The level only gates the lookup; the table is indexed by kind alone. pl1 always gives def, and
// (pl5, pmtPencil) gives pmPencil3, not a generation-5 mode.
TPaintMode PenMethodTypeToPaintMode(TPaintLevel level, TPenMethodType pmt, TPaintMode def) {
  const uint32_t l = Index7(level);
  const uint32_t i = Index7(pmt);
  if (l != pl2 && l != pl4 && l != pl5) return def;
  return i < uint32_t(kPenMethodTypeCount) ? kPenMethodTypeTable[i] : def;
}

// pmt is written on both paths: kNoValue on failure. Every valid paint mode succeeds.
bool PaintModeToPenMethodType(TPaintMode pm, TPenMethodType& pmt) {
  const uint32_t i = Index7(pm);
  if (i >= uint32_t(kPaintModeCount)) {
    pmt = TPenMethodType(kNoValue);
    return false;
  }
  pmt = kPaintModeTable[i].penMethodType;
  return true;
}

std::string_view GetDrawModeDisplayName(TSubPaintMode spm) {
  const uint32_t i = Index7(spm);
  return i < uint32_t(kSubPaintModeCount) ? kSubPaintModeTable[i].name : std::string_view();
}

// The fallback is LM_STD, even though index 0 of the table is LM_PASSTHROUGH.
TLayerMode BlendModeToLayerMode(TBlendMode bm) {
  const uint32_t i = Index7(bm);
  return i < uint32_t(kBlendModeCount) ? kBlendToLayerTable[i] : LM_STD;
}

// Takes a plain uint32_t, still masked to 7 bits, and checks the result against this table's own
// length of LM_MAX_NUM + 1.
TBlendMode LayerModeToBlendMode(uint32_t layerMode) {
  const uint32_t i = Index7(layerMode);
  return i < kLayerToBlendTable.size() ? kLayerToBlendTable[i] : bmStandard;
}

// Goes through the layer mode, so an invalid blend mode gets LM_STD's name.
std::string_view GetBlendModeName(TBlendMode bm) {
  return GetLayerModeName(BlendModeToLayerMode(bm));
}
