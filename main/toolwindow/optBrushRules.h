// What the brush option panel shows, as data: the value models of its
// numeric rows, which rows a paint mode shows and where they lie, the panel
// heights, the radius limits a paint mode sets and the scale range of a
// bitmap nib. The panel's frames (gui/toolwindow/optBrushFrames.h) build
// their controls from these tables and lay them out by these functions, so
// every decision can be checked without a screen.
#pragma once

#include <cstdint>

#include "main/brush/paintParam.h"
#include "main/brush/toolModel.h"
#include "main/raster/geomRecords.h"
#include "main/toolwindow/optionSenders.h"
#include "main/ui/QrGlyphType.h"

class CAppProfile;

// ---- Value models

// One numeric row: a value model with its trackbar, edit and unit label.
// Step is the model's amount; with UseCenter the slider's middle shows
// Center and the steps below and above it are AmountLow and AmountHigh.
struct TOptNumDef {
  TOptionSender Sender;
  const char* Caption;  // the trackbar's
  const char* Hint;     // the trackbar's and the edit's
  float Min;
  float Max;
  float Default;  // also the value at creation
  float Step;
  bool UseCenter;
  float Center;
  float AmountLow;
  float AmountHigh;
  const char* Format;
  const char* Unit;  // "" for no unit label
};

// The rows of the brush value frame, in the order of their senders
// (BrushMaxRadius .. BrushSpace).
inline constexpr int32_t kBrushNumRowCount = 10;
[[nodiscard]] const TOptNumDef& BrushNumDef(int32_t AIndex);
// The row of a sender of the brush, stroke, pressure or distribution frame;
// nullptr for any other sender.
[[nodiscard]] const TOptNumDef* OptNumDefOf(TOptionSender ASender);

// ---- Row geometry of the value frames (frame coordinates)

inline constexpr int32_t kOptRowTop = 4;      // the first row's top
inline constexpr int32_t kOptRowPitch = 22;   // one row below the other
inline constexpr int32_t kOptRowHeight = 18;  // trackbars, edits and check boxes
inline constexpr int32_t kOptTrackLeft = 4;
inline constexpr int32_t kOptTrackWidth = 126;
inline constexpr int32_t kOptEditLeft = 134;
inline constexpr int32_t kOptEditWidth = 44;
inline constexpr int32_t kOptUnitLeft = 181;
inline constexpr int32_t kOptUnitWidth = 22;
inline constexpr int32_t kOptFrameWidth = 210;
[[nodiscard]] constexpr int32_t OptRowTop(int32_t ARow) {
  return kOptRowTop + ARow * kOptRowPitch;
}

// ---- The brush value frame

// The rows of the frame's fixed places: the maximum radius (or a bitmap
// nib's scale), the minimum radius, the density, then the three effects
// (blur strength and exposure in the first effect's place).
inline constexpr int32_t kBrushRowRadius = 0;
inline constexpr int32_t kBrushRowMinRadius = 1;
inline constexpr int32_t kBrushRowDens = 2;
inline constexpr int32_t kBrushRowExtend = 3;
inline constexpr int32_t kBrushRowBlur = 4;
inline constexpr int32_t kBrushRowEffect = 5;

struct TBrushFrameView {
  bool MaxRadius = false;  // a nib without a bitmap
  bool Scale = false;      // a bitmap nib, in the radius row's place
  bool MinRadius = true;
  bool Dens = true;
  bool Extend = false;  // with the blur and effect rows
  bool Blur = false;
  bool Effect = false;
  bool BlurStrength = false;
  bool Exposure = false;
  bool Space = false;
  // The spacing row's top: one pitch below the last effect row shown, else
  // below the density row.
  int32_t SpaceTop = 0;
  // getOptHeight: the bottom of the lowest row shown plus 10.
  int32_t OptHeight = 0;
};
[[nodiscard]] TBrushFrameView BrushFrameView(TPaintMode AMode, bool AUseShapeImage);

// ---- The stroke, pressure, distribution and stroke-method frames

struct TStrokeFrameView {
  bool Smoothing = false;
  bool AntiAlias = false;
  // The check box's design top one row below the smoothing row; without
  // the smoothing row it takes that row's place.
  int32_t AntiAliasTop = 0;
  int32_t OptHeight = 0;  // 0 without the check box
};
[[nodiscard]] TStrokeFrameView StrokeFrameView(TPaintMode AMode);
// The stroke and distribution panels are there for the version-4 and
// version-5 modes only.
[[nodiscard]] bool StrokeFrameCanShow(TPaintMode AMode);

struct TDistributeFrameView {
  bool Frame = false;
  bool FlatAdd = false;   // the brush's density maps are version-4 ones
  int32_t OptHeight = 0;  // 0 when the frame is hidden
};
[[nodiscard]] TDistributeFrameView DistributeFrameView(TPaintMode AMode,
                                                       TPaintAirMapType ASupportAirMaps);
[[nodiscard]] bool DistributeFrameCanShow(TPaintMode AMode);

// The pressure frame: the gamma row, then the curve gauge with the two check
// boxes beside it.
inline constexpr int32_t kGammaBoxSize = 30;
inline constexpr int32_t kGammaFrameHeight = OptRowTop(1) + kGammaBoxSize + 4;
[[nodiscard]] constexpr int32_t GammaFrameOptHeight() {
  return kGammaFrameHeight + 5;
}

// The seven stroke-method buttons: button i stands for pointer mode i and
// stroke method i.
inline constexpr int32_t kStrokeMethodCount = 7;
inline constexpr int32_t kStrokeMethodButtonSize = 24;
inline constexpr int32_t kStrokeMethodTop = 3;
inline constexpr int32_t kStrokeMethodOptHeight = 40;
struct TStrokeMethodDef {
  int32_t Left;
  TQrGlyphType Glyph;
  const char* Hint;
};
[[nodiscard]] const TStrokeMethodDef& StrokeMethodDef(int32_t AIndex);

// ---- The category panels

enum TOptBrushPanel : uint8_t {
  obpBrush,
  obpStrokeMethod,
  obpStroke,
  obpGamma,
  obpDistribute,
};
inline constexpr int32_t kOptBrushPanelCount = 5;
inline constexpr int32_t kOptBrushHeaderHeight = 18;
[[nodiscard]] const char* OptBrushPanelCaption(TOptBrushPanel APanel);
// The preference that keeps the panel's collapsed state.
[[nodiscard]] bool& OptBrushPanelCollapsed(CAppProfile& AProfile, TOptBrushPanel APanel);
// A panel's height: its frame's height under the header.
[[nodiscard]] constexpr int32_t OptBrushPanelHeight(int32_t AOptHeight) {
  return AOptHeight + kOptBrushHeaderHeight;
}

// ---- Limits

// The maximum radius a paint mode allows the radius row: 200 for the blur,
// finger-tip, spread, burn and dodge modes, 500 for the pencil, eraser,
// watercolour and air-brush modes. False (nothing to change) for a value
// that names no paint mode.
[[nodiscard]] bool BrushMaxRadiusLimit(TPaintMode AMode, float& AMax);
inline constexpr float kBrushMinRadiusLimit = 0.1f;
inline constexpr float kBrushRadiusCenter = 20.0f;
// The nib gauge's largest radius for a paint mode: 500 for the pencil,
// eraser, watercolour and air-brush modes, 200 for the dodge modes; false
// (the gauge keeps its limit) for the others.
[[nodiscard]] bool NibGaugeMaxRadius(TPaintMode AMode, float& AMax);

// The scale row's range for a bitmap nib of ASize, in percent: the nib's
// scale range (CalcShapeScaleRange) times 100, the slider's centre in the
// middle of it but at most 200.
struct TBrushScaleRange {
  float Min = 100;
  float Max = 100;
  float Center = 100;
};
[[nodiscard]] TBrushScaleRange BrushScaleRange(sSize ASize);
