/*
 * Holds the brush option panel's constant tables and the rules that decide, for a paint mode,
 * which rows and frames show and how tall each frame is. Several mode tests depend on the order of
 * TPaintMode's values. Every frame height comes from OptRowTop and RowBottomPlus10, so changing
 * the row constants moves all layouts together.
 */
#include "main/toolwindow/optBrushRules.h"

#include <algorithm>

#include "main/shell/appProfile.h"
#include "main/ui/aspectRotation.h"

namespace {

using S = TOptionSender;

// Sender, caption, hint, min, max, default, step, centre on, centre, steps
// below and above the centre, format, unit.
constexpr TOptNumDef kBrushNumDefs[kBrushNumRowCount] = {
    {S::BrushMaxRadius, "最大半径", "ブラシ半径", 0.1f, 500, 1.0f, 1, true, 20, 1, 1, "%1.1f",
     "px"},
    {S::BrushScale, "最大半径", "ブラシサイズ", 1, 500, 100, 1, true, 100, 1, 1, "%1.1f", "%"},
    {S::BrushMinRadius, "最小半径", "最小半径", 0, 100, 100, 1, false, 0, 1, 1, "%1.0f", "%"},
    {S::BrushDens, "濃度", "ブラシ濃度", 1, 100, 100, 1, false, 0, 1, 1, "%1.0f", "%"},
    {S::BrushExtend, "のばし効果", "描画色とクリック位置の色との混ざり具合", 0, 100, 50, 1, false,
     0, 1, 1, "%1.0f", ""},
    {S::BrushBlur, "ぼかし効果", "描画色と周囲の色との混ざり具合", 0, 100, 50, 1, false, 0, 1, 1,
     "%1.0f", ""},
    {S::BrushEffect, "影響距離", "混ぜた色の伸び具合", 0, 100, 50, 1, false, 0, 1, 1, "%1.0f", ""},
    {S::BrushBlurStrength, "ぼかし強度", "ぼかし強度", 0, 100, 50, 1, false, 0, 1, 1, "%1.0f", ""},
    {S::BrushExposure, "露光量", "効果の強度", 0, 100, 50, 1, false, 0, 1, 1, "%1.0f", ""},
    {S::BrushSpace, "間隔", "ブラシ間隔", 1, 200, 10, 1, false, 0, 1, 1, "%1.0f", "%"},
};

constexpr TOptNumDef kSmoothDef = {
    S::SmoothLevel, "手ぶれ補正", "手ぶれ補正強度", 0, 24, 2, 1, false, 0, 1, 1, "%1.0f", ""};
// The gamma slider centres on 1.0, with finer steps below the centre (0.01) than above it (0.05).
constexpr TOptNumDef kGammaDef = {
    S::Gamma, "筆圧補正", "筆圧のかかり具合", 0.05f, 6.0f, 1.0f, 0.1f, true, 1.0f, 0.01f, 0.05f,
    "%1.2f",  ""};
constexpr TOptNumDef kFlatDef = {S::Flat, "平坦", "エッジの硬さ", 0,  100, 0, 1, false, 0,
                                   1,       1,      "%1.0f",        "%"};
constexpr TOptNumDef kAddDef = {S::Add, "底上げ", "エッジの濃度", 0,  100, 0, 1, false, 0,
                                  1,      1,        "%1.0f",        "%"};

// Button lefts step by 25, a 24-pixel button plus one pixel of gap, starting at 3.
constexpr TStrokeMethodDef kStrokeMethods[kStrokeMethodCount] = {
    {3, qgDrawLocus, "フリーハンド"},   {28, qgDrawLine, "単線描画"},
    {53, qgDrawCurve, "曲線描画"},      {78, qgDrawMultiLine, "複線描画"},
    {103, qgDrawRectangle, "矩形描画"}, {128, qgDrawEllipse, "楕円描画"},
    {153, qgDrawPolygon, "多角形描画"},
};

// Captions are indexed by TOptBrushPanel, so their order has to follow the enum's.
constexpr const char* kPanelCaptions[kOptBrushPanelCount] = {
    "ブラシ設定", "描画方法", "ストローク設定", "筆圧", "濃度分布",
};

bool IsWaterColor(TPaintMode m) {
  return m == pmWaterColor3 || m == pmWaterColor4 || m == pmWaterColor5;
}
bool IsBlurStrengthMode(TPaintMode m) {
  return m == pmBlur1 || m == pmBlur3 || m == pmBlur4;
}
bool IsExposureMode(TPaintMode m) {
  return m == pmBurn3 || m == pmDodge3 || m == pmBurn4 || m == pmDodge4;
}
// The pencil, eraser, watercolour and air-brush modes of every version.
bool IsColorMode(TPaintMode m) {
  switch (m) {
    case pmPencil3:
    case pmEraser3:
    case pmWaterColor3:
    case pmAirBrush3:
    case pmPencil4:
    case pmEraser4:
    case pmWaterColor4:
    case pmAirBrush4:
    case pmPencil5:
    case pmEraser5:
    case pmWaterColor5:
    case pmAirBrush5:
      return true;
    default:
      return false;
  }
}
bool IsVersion45(TPaintMode m) {
  // Depends on every version-4 and version-5 mode coming after pmDodge3 and before
  // kPaintModeCount.
  return m > pmDodge3 && m < kPaintModeCount;
}

int32_t RowBottomPlus10(int32_t ATop) {
  // The bottom of a row plus a 10-pixel margin: row 2 (top 48) gives 48 + 18 + 10 = 76.
  return ATop + kOptRowHeight + 10;
}

}  // namespace

const TOptNumDef& BrushNumDef(int32_t AIndex) {
  // An out-of-range index clamps to the first or last row instead of reading past the table.
  return kBrushNumDefs[std::clamp(AIndex, 0, kBrushNumRowCount - 1)];
}

const TOptNumDef* OptNumDefOf(TOptionSender ASender) {
  for (const TOptNumDef& s : kBrushNumDefs)
    if (s.Sender == ASender) return &s;
  // Brush rows are searched before the four single definitions, and a sender found in none of them
  // gives nullptr.
  for (const TOptNumDef* s : {&kSmoothDef, &kGammaDef, &kFlatDef, &kAddDef})
    if (s->Sender == ASender) return s;
  return nullptr;
}

TBrushFrameView BrushFrameView(TPaintMode AMode, bool AUseShapeImage) {
  TBrushFrameView v;
  v.MaxRadius = !AUseShapeImage;
  v.Scale = AUseShapeImage;
  v.Extend = v.Blur = v.Effect = IsWaterColor(AMode);
  v.BlurStrength = IsBlurStrengthMode(AMode);
  v.Exposure = IsExposureMode(AMode);
  // Spacing is hidden only for the version-3 pencil, eraser, watercolour and blur modes.
  v.Space = AMode != pmPencil3 && AMode != pmEraser3 && AMode != pmWaterColor3 && AMode != pmBlur3;

  // The last row shown sets the spacing row's place. Density (row 2) is the default, the effect
  // row (5) is used for watercolour, and the extend row (3) is used when blur strength or exposure
  // takes the first effect place. Watercolour with spacing gives SpaceTop 114 + 22 = 136 and
  // OptHeight 136 + 28 = 164.
  int32_t lastRow = kBrushRowDens;
  if (v.Extend) {
    lastRow = kBrushRowEffect;
  } else if (v.BlurStrength || v.Exposure) {
    lastRow = kBrushRowExtend;
  }
  v.SpaceTop = OptRowTop(lastRow) + kOptRowPitch;
  v.OptHeight = RowBottomPlus10(v.Space ? v.SpaceTop : OptRowTop(lastRow));
  return v;
}

TStrokeFrameView StrokeFrameView(TPaintMode AMode) {
  TStrokeFrameView v;
  // Depends on the version-5 pencil through air-brush modes being contiguous in TPaintMode.
  v.Smoothing = AMode >= pmPencil5 && AMode <= pmAirBrush5;
  v.AntiAlias = AMode == pmBlur1 || IsVersion45(AMode);
  v.AntiAliasTop = v.Smoothing ? OptRowTop(1) : OptRowTop(0);
  // With smoothing, the check box sits at row 1 (top 26, height 54); without it, at row 0 (top 4,
  // height 32). Without the check box the height is 0.
  v.OptHeight = v.AntiAlias ? RowBottomPlus10(v.AntiAliasTop) : 0;
  return v;
}

bool StrokeFrameCanShow(TPaintMode AMode) {
  return IsVersion45(AMode);
}

TDistributeFrameView DistributeFrameView(TPaintMode AMode, TPaintAirMapType ASupportAirMaps) {
  TDistributeFrameView v;
  v.Frame = AMode != pmPencil3 && AMode != pmBlur3;
  v.FlatAdd = ASupportAirMaps == pamt4;
  // A shown frame is 4 + 22 + 18 + 10 = 54 tall.
  v.OptHeight = v.Frame ? RowBottomPlus10(OptRowTop(1)) : 0;
  return v;
}

bool DistributeFrameCanShow(TPaintMode AMode) {
  return IsVersion45(AMode);
}

const TStrokeMethodDef& StrokeMethodDef(int32_t AIndex) {
  return kStrokeMethods[std::clamp(AIndex, 0, kStrokeMethodCount - 1)];
}

const char* OptBrushPanelCaption(TOptBrushPanel APanel) {
  return APanel < kOptBrushPanelCount ? kPanelCaptions[APanel] : "";
}

bool& OptBrushPanelCollapsed(CAppProfile& AProfile, TOptBrushPanel APanel) {
  switch (APanel) {
    case obpStrokeMethod:
      return AProfile.OptStrokeMethodCollapsed;
    case obpStroke:
      return AProfile.OptStrokeCollapsed;
    case obpGamma:
      return AProfile.OptGammaCollapsed;
    case obpDistribute:
      return AProfile.OptDistributeCollapsed;
    case obpBrush:
    // An unknown panel value falls back to the brush panel's flag, so the returned reference
    // always names a profile member.
    default:
      return AProfile.OptBrushCollapsed;
  }
}

bool BrushMaxRadiusLimit(TPaintMode AMode, float& AMax) {
  if (AMode >= kPaintModeCount) return false;
  AMax = IsColorMode(AMode) ? 500.0f : 200.0f;
  return true;
}

bool NibGaugeMaxRadius(TPaintMode AMode, float& AMax) {
  if (IsColorMode(AMode)) {
    AMax = 500.0f;
    return true;
  }
  if (AMode == pmDodge3 || AMode == pmDodge4) {
    AMax = 200.0f;
    return true;
  }
  return false;
}

TBrushScaleRange BrushScaleRange(sSize ASize) {
  float lo = 1.0f;
  float hi = 1.0f;
  CalcShapeScaleRange(ASize, lo, hi);
  TBrushScaleRange r;
  r.Min = lo * 100.0f;
  r.Max = hi * 100.0f;
  // The centre is capped at 200: a range of 10 to 1000 percent gives min(505, 200) = 200.
  r.Center = std::min((r.Min + r.Max) / 2.0f, 200.0f);
  return r;
}
