/*
 * Maps a tool's pointer mode and stored preferences to what its option frame shows.
 * FigureFrameRows and SeedFillRows decide rows from a mode number. The Load functions read the
 * CAppProfile fields for the matching tool. The remaining helpers compute layout offsets,
 * free-transform ranges, the rotation snap, the kept ratio and checked indices. Nothing keeps
 * state: each result depends only on its arguments.
 */
#include "main/toolwindow/optToolRules.h"

#include <algorithm>
#include <cmath>

#include "main/shell/appProfile.h"

namespace {

// The modes that play each role in one of the two figure frames.
struct TFigureModes {
  // The range tests in FigureFrameRows assume the polygon modes through HiddenLast are consecutive
  // numbers.
  int32_t Rectangle;  // shows the two rows, no anti-alias
  int32_t Ellipse;    // shows the two rows, anti-alias below them
  int32_t PolygonFirst, PolygonLast;  // anti-alias alone in the first row
  int32_t HiddenLast;  // the last mode that hides the two rows
};

// For fill figures the polygon range and the hidden range end at the same mode. Selection extends
// the hidden range to drag-move, which owns the frame but shows neither the two rows nor
// anti-alias.
constexpr TFigureModes kFillModes{tskFillRectangle, tskFillEllipse, tskFillPolygon, tskFillLasso,
                                  tskFillLasso};
constexpr TFigureModes kSelectModes{tskSelectRectangle, tskSelectEllipse, tskSelectPolygon,
                                    tskSelectLasso, tskSelectDragMove};

}  // namespace

TFigureFrameRows FigureFrameRows(TFigureFrameKind AKind, int32_t AMode) {
  const TFigureModes& m = AKind == TFigureFrameKind::FillFigure ? kFillModes : kSelectModes;
  TFigureFrameRows rows;
  // Rectangle modes leave anti-alias hidden. A mode outside every range keeps OwnMode false, so
  // the caller changes nothing.
  if (AMode == m.Ellipse) {
    rows.AntiAlias = TFigureAntiAliasPlace::BelowCenter;
  } else if (AMode >= m.PolygonFirst && AMode <= m.PolygonLast) {
    rows.AntiAlias = TFigureAntiAliasPlace::FirstRow;
  }
  if (AMode == m.Rectangle || AMode == m.Ellipse) {
    rows.OwnMode = true;
    rows.ShowRatioAndCenter = true;
  } else if (AMode >= m.PolygonFirst && AMode <= m.HiddenLast) {
    rows.OwnMode = true;
    rows.ShowRatioAndCenter = false;
  }
  return rows;
}

TFigureSettings LoadFigureSettings(TFigureFrameKind AKind, const CAppProfile& AProfile) {
  if (AKind == TFigureFrameKind::FillFigure)
    return {AProfile.fillAspectRock, AProfile.fillCenter, AProfile.fillFigureAntiAlias};
  return {AProfile.selectAspectRock, AProfile.selectCenter, AProfile.selectAntiAlias};
}

TSeedFillRows SeedFillRows(int32_t AMode) {
  switch (AMode) {
    case tskSeedFill:
      return {true, true, false};
    case tskSeedErase:
      return {true, false, false};
    case tskMagicWand:
      return {true, false, true};
    default:
      return {};
  }
}

TSeedFillPlaces SeedFillPlaces(bool AShowDens, int32_t AColorDiffTop, int32_t ADensTop) {
  // Example: with opacity shown and its trackbar at 40, "表示画像" goes to 63 and anti-alias to 83.
  const int32_t dispImage = (AShowDens ? ADensTop : AColorDiffTop) + 23;
  return {dispImage, dispImage + 20};
}

TSeedFillSettings LoadSeedFillSettings(bool AWand, const CAppProfile& AProfile) {
  const int32_t limit = AWand ? AProfile.wandLimit : AProfile.fillLimit;
  const int32_t target = AWand ? AProfile.wandTarget : AProfile.fillTarget;
  // Example: a stored tolerance of 300 loads as 255, and -5 as 0. Any nonzero target loads as
  // ticked.
  return {std::clamp<int32_t>(limit, 0, 255), target != 0,
          AWand ? AProfile.wandAntiAlias : AProfile.fillAntiAlias};
}

TOptionCaption LayerMoveKeyCaption(bool AUseOldShortCut) {
  if (AUseOldShortCut)
    return {"Shift+Ctrl でレイヤー移動にシフト", "Shift+Ctrlを押している間レイヤー移動ツールにシフト"};
  return {"Ctrl でレイヤー移動にシフト", "Ctrlを押している間レイヤー移動ツールにシフト"};
}

TAnchorRange TransformAnchorRange(int32_t ASize) {
  // Example: size 101 gives half 50 and a range of -50 .. 151 centred on 50. Size -3 gives half -1
  // because the division truncates toward zero.
  const int32_t half = ASize / 2;
  // Computed in 64 bits: a size near the integer limit must not wrap.
  const int64_t max = int64_t(ASize) + half;
  return {float(-half), float(max), float(half)};
}

float SnapRotationPosition(float APosition) {
  // Done in float, for example 0.51 x 24 + 0.5 = 12.74, truncated to 12, giving 0.5.
  return std::trunc(APosition * 24.0f + 0.5f) / 24.0f;
}

float FixedRatioFor(TScaleEdit AEdit, float AWidth, float AHeight) {
  const float divisor = AEdit == TScaleEdit::Width ? AWidth : AHeight;
  // Only the divisor the chosen edit uses is tested. A zero on the other side simply gives a ratio
  // of 0.
  if (divisor == 0) return 0;
  return AEdit == TScaleEdit::Width ? AHeight / AWidth : AWidth / AHeight;
}

TGradationFrameState GradationFrameState(const SGradAttr& AAttr, bool AAllowed) {
  TGradationFrameState s;
  // A type outside the list shows the first item. The repeat count is copied without a range
  // check.
  s.TypeIndex = AAttr.gradType < gtMaxNum ? int32_t(AAttr.gradType) : 0;
  s.ReturnDown = AAttr.gradMap == gmReturn;
  s.InfinitDown = AAttr.gradRep == grEndless;
  s.RepeatCount = AAttr.gradRepCnt;
  s.RemindEnabled = AAllowed;
  s.RemindChecked = AAllowed && AAttr.enbAttr;
  return s;
}

int32_t GrabberSizeItem(int32_t AIndex) {
  // Example: 2 stays 2, while -1 or 3 select item 1.
  return AIndex >= 0 && AIndex < kGrabberSizeItemCount ? AIndex : 1;
}
