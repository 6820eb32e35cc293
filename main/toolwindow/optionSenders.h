// Which control of the option panel reported a change. The option frames are
// window code; what the tool window does with a change is not, so a frame
// reports the control by this identity instead of by its widget, and the
// tool window's handlers read the control's value through
// IOptionFrameValues. A value and its trackbar are one control: either
// reports the same identity.
#pragma once

#include <cstdint>

enum class TOptionSender : uint8_t {
  None,

  // The brush panel.
  BrushDropDown,
  NibGauge,
  // The nib gauge's values, read through IOptionFrameValues::Value (a gauge
  // change reports NibGauge).
  NibGaugeRadius,
  NibGaugeScale,     // bitmap nib scale, percent
  NibGaugeMinimum,   // percent
  NibGaugeAspect,    // percent, 100 a round nib
  NibGaugeRotation,  // degrees
  BrushMaxRadius,
  BrushScale,
  BrushMinRadius,
  BrushDens,
  BrushExtend,
  BrushBlur,
  BrushEffect,
  BrushBlurStrength,
  BrushExposure,
  BrushSpace,
  StrokeMethod,  // any of the seven stroke-method buttons
  SmoothLevel,
  BrushAntiAlias,
  Gamma,  // the value, its trackbar or the curve gauge
  PrsDensity,
  PrsSize,
  Flat,
  Add,

  // Fill figure.
  FillDens,
  FillFixRatio,
  FillCenter,
  FillAntiAlias,

  // Seed fill, seed erase and the magic wand.
  SeedColorDiff,
  SeedDens,
  SeedDispImage,
  SeedAntiAlias,

  // Selection.
  SelectExecute,
  SelectFixRatio,
  SelectCenter,
  SelectAntiAlias,

  // Layer move.
  LayerMoveExecute,
  LayerMoveClickSelect,
  LayerMoveWithKey,

  // Free transform (the frame).
  TransX,
  TransY,
  TransWidth,
  TransHeight,
  TransFix,
  TransRot,  // the value or the circular trackbar
  TransPers,
  TransFlipLR,
  TransFlipTB,
  TransOk,
  TransCancel,

  // Gradation.
  GradList,
  GradDens,
  GradType,
  GradReturn,
  GradInfinit,
  GradRepeat,
  GradRemind,

  // Grabber and eyedropper.
  GrabberSize,
  GrabberDblClickReset,
  EyedropperDrag,

  // Ruler.
  RulerRot,
  RulerOpacity,
  RulerLockHeight,
  RulerSnapWay,
  RulerDiameterX,
  RulerDiameterY,

  // The classic layout's transform values.
  OptDatX,
  OptDatY,
  OptScaleW,
  OptScaleH,
  OptRot,
  OptShrH,
  OptShrV,
};

// What a frame shows, read by the tool window's handlers. A frame answers
// for its own controls; for another control the answer is 0 or false.
class IOptionFrameValues {
 public:
  virtual ~IOptionFrameValues() = default;
  // A numeric control's value in its shown unit (percent, pixels, degrees).
  [[nodiscard]] virtual double Value(TOptionSender AControl) const = 0;
  // A check box ticked or a glyph button down.
  [[nodiscard]] virtual bool Checked(TOptionSender AControl) const = 0;
  // A combo box's item index, or the stroke-method frame's pointer mode.
  [[nodiscard]] virtual int32_t ItemIndex(TOptionSender AControl) const = 0;
};
