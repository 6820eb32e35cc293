// What the replay frame and the ruler frame of the option view show, decided
// without a window: the replayed brush's button hint, which of its rows and
// boxes show and the texts and states they take, and the ruler frame's rows
// and values for each kind of ruler.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "main/brush/paintParam.h"
#include "main/rulers/rulerData.h"

// ---- The replayed brush

// The play-brush button's hint: "<name> - 3互換" for the version-3 paint
// modes and pmBlur1, "<name> - 4互換" for pmPencil4 .. pmAirBrush4, the name
// alone for the rest; empty for a number that names no paint mode.
[[nodiscard]] std::string PlayBrushHint(int32_t APaintMode);

// Which rows and boxes of the replay frame the brush shows; each follows a
// parameter the brush's mode supports (FSupportParams).
struct TEventBrushLabels {
  bool MaxRadius = false;
  // The max-radius row shows a bitmap nib's scale ("%") instead of pixels.
  bool MaxRadiusPercent = false;
  bool MinRadius = false;
  bool Density = false;
  bool Space = false;
  // Watercolour modes.
  bool Extend = false;
  bool Blur = false;
  bool Effect = false;
  // Blur modes, on the extend row.
  bool BlurStrength = false;
  // Burn and dodge modes, on the extend row.
  bool Exposure = false;
  bool AntiAlias = false;
  bool Gamma = false;
  bool PrsDensity = false;
  bool PrsRadius = false;
  // The density map is enabled (it stays read-only).
  bool AirMap = false;
  // The nib gauge edits aspect and rotation.
  bool NibAspect = false;
};
[[nodiscard]] TEventBrushLabels EventBrushLabels(const TPaintParam& ABrush);

// The values the replay frame writes. A row the paint mode does not own is
// left as it was (no value).
struct TEventBrushValues {
  // "%1.1f" of the bitmap scale x 100, or of the radius.
  std::string MaxRadius;
  // Value x 100, truncated.
  int32_t MinRadius = 0;
  int32_t Density = 0;
  int32_t Space = 0;
  // Effects truncated, by paint mode.
  std::optional<int32_t> BlurStrength;
  std::optional<int32_t> Extend;
  std::optional<int32_t> Blur;
  std::optional<int32_t> Effect;
  std::optional<int32_t> Exposure;
  // Ticked when the brush is not digitized.
  bool AntiAlias = false;
  float PrsGamma = 1.0f;
  bool PrsDensity = false;
  bool PrsRadius = false;
  // The density map's profile: the brush's own for a profile family, else
  // circle or flat by its smooth edge when that is supported, else none.
  std::optional<TPaintAirMap> AirMap;
  // Value x 100, to the nearest integer (ties to even).
  int32_t Flat = 0;
  int32_t Add = 0;
};
[[nodiscard]] TEventBrushValues EventBrushValues(const TPaintParam& ABrush);

// ---- The ruler frame

// Where the ruler frame places its rows.
enum class TRulerOptionLayout : uint8_t {
  None,         // no kind of ruler: every row hidden
  Perspective,  // angle, opacity, height lock
  Parallel,     // angle, opacity, snap directions
  Radiation,    // opacity alone, in the angle row's place
  Circle,       // angle, opacity, both diameters
};

struct TRulerOptionRows {
  TRulerOptionLayout Layout = TRulerOptionLayout::None;
  // Rows shown; all false for a hidden ruler.
  bool Angle = false;
  bool Opacity = false;
  bool LockHeight = false;
  bool SnapWay = false;
  bool Diameters = false;
  // Values, loaded also while the ruler is hidden.
  double AngleDegrees = 0;
  // Guide density / 255 x 100.
  double OpacityPercent = 0;
  bool LockHeightChecked = false;
  int32_t SnapWayIndex = 0;
  double DiameterX = 0;
  double DiameterY = 0;
};
// The rows of the ruler's kind, from its saved values or, with
// AUseEditData, from the values being edited.
[[nodiscard]] TRulerOptionRows RulerOptionRows(const TRulerData& ARuler, bool AUseEditData);

// The angle trackbar's position while Shift is held: steps of 1/24 of the
// circle (15 degrees), Trunc(p x 24 + 0.5) / 24.
[[nodiscard]] float SnapRulerAnglePosition(float APosition);
