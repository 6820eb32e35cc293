/*
 * Turns a brush's paint parameters and a ruler's data into what the replay frame and the ruler
 * frame show, without touching any window. EventBrushLabels and EventBrushValues read the same
 * TPaintParam. The first decides which rows show from the bits in FSupportParams. The second
 * converts the stored values into shown integers and strings, and fills the optional effect fields
 * only for the paint-mode families that own them. RulerOptionRows picks a layout by ruler type and
 * reads either the saved values or the ones being edited. The hint builder and the angle snap
 * stand alone.
 */
#include "main/toolwindow/optEventRules.h"

#include <array>
#include <cmath>
#include <limits>

#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/rulerPers.h"
#include "main/ui/numMngr.h"

namespace {

// Indexed directly by the paint-mode number, so the order must follow TPaintMode. PlayBrushHint
// range-checks before reading. Names repeat because several modes of different versions share one
// name.
constexpr std::array<const char*, kPaintModeCount> kPaintModeNames = {
    "ぼかし",       "鉛筆",     "消しゴム", "透明水彩",    "エアーブラシ", "ぼかし",
    "指先",         "焼き込み", "覆い焼き", "鉛筆",        "消しゴム",     "透明水彩",
    "エアーブラシ", "ぼかし",   "指先",     "のばし",      "焼き込み",     "覆い焼き",
    "鉛筆",         "消しゴム", "透明水彩", "エアーブラシ"};

// 180 / pi: turns the rulers' stored radians into the degrees the frame shows.
constexpr double kRadToDeg = 57.29577951308232;

[[nodiscard]] bool IsWaterColorMode(TPaintMode pm) {
  return pm == pmWaterColor3 || pm == pmWaterColor4 || pm == pmWaterColor5;
}

[[nodiscard]] bool IsBlur(TPaintMode pm) {
  return pm == pmBlur1 || pm == pmBlur3 || pm == pmBlur4;
}

[[nodiscard]] bool IsBurnOrDodge(TPaintMode pm) {
  return pm == pmBurn3 || pm == pmDodge3 || pm == pmBurn4 || pm == pmDodge4;
}

// A mode supports a parameter when that parameter's bit is set in FSupportParams.
[[nodiscard]] bool Supports(const TPaintParam& b, TPaintParamType t) {
  return (b.FSupportParams & ParamBit(t)) != 0;
}

// A replayed stroke's values come from a record: a value outside the
// integers shows as the nearest end, no number as 0.
[[nodiscard]] int32_t ClampToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  // The checks above keep the truncating cast in range, for example 3e9 gives INT32_MAX instead of
  // an undefined conversion.
  return int32_t(v);
}

// The Single is widened before the multiply, so its stored value is what gets truncated. For
// example, 0.29f is slightly below 0.29, so 28.9999… truncates to 28; -0.257 gives -25 because
// trunc goes toward zero.
[[nodiscard]] int32_t TruncPercent(Single v) {
  return ClampToInt(std::trunc(double(v) * 100));
}

// Example: 0.125 x 100 = 12.5 is a tie and goes to the even 12, where truncation would also give
// 12. 0.375 gives 37.5, which rounds to 38.
[[nodiscard]] int32_t RoundPercent(Single v) {
  // nearbyint rounds ties to even in the default rounding mode.
  return ClampToInt(std::nearbyint(double(v) * 100));
}

[[nodiscard]] int32_t TruncValue(Single v) {
  return ClampToInt(std::trunc(double(v)));
}

}  // namespace

std::string PlayBrushHint(int32_t APaintMode) {
  // A negative or too large number yields an empty hint instead of reading past the table.
  if (APaintMode < 0 || APaintMode >= kPaintModeCount) return {};
  std::string hint = kPaintModeNames[size_t(APaintMode)];
  // Relies on the enum order: every mode up to pmDodge3 belongs to the version-3 group, and the
  // next run up to pmAirBrush4 to the version-4 group.
  if (APaintMode <= pmDodge3) return hint + " - 3互換";
  if (APaintMode <= pmAirBrush4) return hint + " - 4互換";
  return hint;
}

TEventBrushLabels EventBrushLabels(const TPaintParam& ABrush) {
  const TPaintMode pm = ABrush.FMode;
  TEventBrushLabels l;
  // With a shape-image nib the max-radius row shows the image scale in percent, so its visibility
  // follows ppShapeImage and not ppRadius.
  if (ABrush.FUseShapeImage && Supports(ABrush, ppShapeImage)) {
    l.MaxRadius = true;
    l.MaxRadiusPercent = true;
  } else {
    l.MaxRadius = Supports(ABrush, ppRadius);
  }
  l.MinRadius = Supports(ABrush, ppMinRadius);
  l.Density = Supports(ABrush, ppDensity);
  l.Space = Supports(ABrush, ppSpace);
  // Only watercolour modes get these three rows; any other mode leaves them false even if the
  // effect bits are set.
  if (IsWaterColorMode(pm)) {
    l.Extend = Supports(ABrush, ppEffect1);
    l.Blur = Supports(ABrush, ppEffect2);
    l.Effect = Supports(ABrush, ppEffect3);
  }
  // Blur and burn/dodge modes reuse ppEffect1 for the single control they place on the extend row.
  l.BlurStrength = IsBlur(pm) && Supports(ABrush, ppEffect1);
  l.Exposure = IsBurnOrDodge(pm) && Supports(ABrush, ppEffect1);
  l.AntiAlias = Supports(ABrush, ppDigitize);
  l.Gamma = Supports(ABrush, ppPrsGamma);
  l.PrsDensity = Supports(ABrush, ppPrsDensity);
  l.PrsRadius = Supports(ABrush, ppPrsRadius);
  // The map row shows for either source that EventBrushValues reads: a profile family or the
  // smooth-edge toggle.
  l.AirMap = Supports(ABrush, ppAirMap) || Supports(ABrush, ppSmoothEdge);
  l.NibAspect = Supports(ABrush, ppAspect);
  return l;
}

TEventBrushValues EventBrushValues(const TPaintParam& ABrush) {
  const TPaintMode pm = ABrush.FMode;
  TEventBrushValues v;
  // Example: a shape scale of 1.25 becomes "125.0", and a radius of 3.5 becomes "3.5".
  v.MaxRadius = ABrush.FUseShapeImage
                    ? FormatNumber("%1.1f", float(double(ABrush.FShapeImageScale) * 100))
                    : FormatNumber("%1.1f", ABrush.FRadius);
  v.MinRadius = TruncPercent(ABrush.FMinRadius);
  v.Density = TruncPercent(ABrush.FDensity);
  v.Space = TruncPercent(ABrush.FSpace);
  // Each optional effect is set only for the family that owns it; the others stay empty, so the
  // frame keeps what it showed before.
  if (IsBlur(pm)) v.BlurStrength = TruncValue(ABrush.FEffect1);
  if (IsWaterColorMode(pm)) {
    v.Extend = TruncValue(ABrush.FEffect1);
    v.Blur = TruncValue(ABrush.FEffect2);
    v.Effect = TruncValue(ABrush.FEffect3);
  }
  if (IsBurnOrDodge(pm)) v.Exposure = TruncValue(ABrush.FEffect1);
  // Inverted: a brush that is not digitized shows anti-alias ticked.
  v.AntiAlias = !ABrush.FDigitize;
  v.PrsGamma = ABrush.FPrsGamma;
  v.PrsDensity = ABrush.FPrsDensity;
  v.PrsRadius = ABrush.FPrsRadius;
  // Brushes of the pamt2 or pamt4 families carry their own profile. Otherwise a smooth-edge brush
  // maps to circle and a hard-edged one to flat. With neither, AirMap stays empty.
  if (ABrush.FSupportAirMaps == pamt2 || ABrush.FSupportAirMaps == pamt4) {
    v.AirMap = ABrush.FAirMap;
  } else if (Supports(ABrush, ppSmoothEdge)) {
    v.AirMap = ABrush.FSmoothEdge ? pamCircle : pamFlat;
  }
  v.Flat = RoundPercent(ABrush.FFlat);
  v.Add = RoundPercent(ABrush.FAdd);
  return v;
}

TRulerOptionRows RulerOptionRows(const TRulerData& ARuler, bool AUseEditData) {
  TRulerOptionRows r;
  const bool shown = ARuler.FVisible;
  // Example: FDens 128 gives 128 / 255 x 100 ≈ 50.2 percent.
  r.OpacityPercent = double(ARuler.FDens) / 255 * 100;
  switch (ARuler.FRulerType) {
    case typeRulerPersOne:
    case typeRulerPersTwo:
    case typeRulerPersThree: {
      // The dynamic_cast guards against a type tag that disagrees with the object. On a mismatch
      // the layout stays None and every row stays hidden.
      const auto* pers = dynamic_cast<const TPerspectiveData*>(&ARuler);
      if (pers == nullptr) break;
      r.Layout = TRulerOptionLayout::Perspective;
      r.AngleDegrees =
          double(AUseEditData ? pers->FTmpEyeLevel.angle : pers->FEyeLevel.angle) * kRadToDeg;
      r.LockHeightChecked = pers->FLockHeight;
      // The rows are visible only while the ruler is; the values above are loaded either way.
      r.Angle = r.Opacity = r.LockHeight = shown;
      break;
    }
    case typeRulerParallel: {
      const auto* par = dynamic_cast<const TParallelData*>(&ARuler);
      if (par == nullptr) break;
      r.Layout = TRulerOptionLayout::Parallel;
      const SParallelData& d = AUseEditData ? par->FTmpRulerData : par->FRulerData;
      r.AngleDegrees = double(d.angle) * kRadToDeg;
      r.SnapWayIndex = int32_t(d.snapWay);
      r.Angle = r.Opacity = r.SnapWay = shown;
      break;
    }
    // A radiation ruler has no angle or extra data, so only opacity shows and no cast is needed.
    case typeRulerRadiation:
      r.Layout = TRulerOptionLayout::Radiation;
      r.Opacity = shown;
      break;
    case typeRulerCircle: {
      const auto* cir = dynamic_cast<const TCircleRulerData*>(&ARuler);
      if (cir == nullptr) break;
      r.Layout = TRulerOptionLayout::Circle;
      const SCircleRulerData& d = AUseEditData ? cir->FTmpRulerData : cir->FRulerData;
      r.AngleDegrees = double(d.angle) * kRadToDeg;
      // Stored as radii and shown as diameters. RulerFrameChange and RulerCommit halve the frame's
      // values back.
      r.DiameterX = double(d.radius.x) * 2;
      r.DiameterY = double(d.radius.y) * 2;
      r.Angle = r.Opacity = r.Diameters = shown;
      break;
    }
    default:
      break;
  }
  return r;
}

float SnapRulerAnglePosition(float APosition) {
  // Example: 0.3 x 24 = 7.2, plus 0.5 gives 7.7, truncated to 7, so the position becomes 7/24 ≈
  // 0.2917.
  return float(std::trunc(double(APosition) * 24 + 0.5) / 24);
}
