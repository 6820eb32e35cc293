// One colour being edited, kept in the RGB, HSV and HSL models at once, and
// the comparison that tells a picker whether anything needs redrawing.
#pragma once

#include <cstdint>
#include <functional>

#include "main/ui/color32.h"
#include "main/ui/colorPickerValue.h"

// A set of spaces: bit n stands for the space of value n.
using TColorPickerSpaces = uint16_t;

[[nodiscard]] constexpr TColorPickerSpaces ColorPickerSpaceBit(TColorPickerSpace ASpace) {
  return TColorPickerSpaces(1u << ASpace);
}

// 0 when the two are the same, 1 when only the spaces differ (the axis order
// changed, the colour did not), 2 when any of the nine values differs.
// Values compare exactly. A lightness that is not a number counts as equal to
// the other lightness, so such a pair is judged by the other eight values.
[[nodiscard]] int32_t IsEqualPickerColor(const TColorPickerValue& ACol1,
                                         const TColorPickerValue& ACol2);

// Keeps one colour in its three models. A set through one model stores the
// triple as given (no clamping, no folding of the hue) and derives the other
// two through RGB; after a set through HSV or HSL both hues are the one set,
// so a grey, black or white keeps the hue the user chose. A set that repeats
// the stored triple exactly changes nothing and reports nothing.
class TColorManager {
 public:
  using TNotifyEvent = std::function<void(TColorManager& Sender)>;

  // Space cpRGB, black, hue 0.
  TColorManager() = default;
  TColorManager(const TColorManager&) = delete;
  TColorManager& operator=(const TColorManager&) = delete;

  // Each calls OnChange once, after all three models are stored, when the
  // triple differs from the stored one of the same model.
  void SetRGB(float r, float g, float b);
  void SetHSV(float h, float s, float v);
  void SetHSL(float h, float s, float l);
  // V1..V3 in the model order of ASpace's model (r, g, b; h, s, v; h, s, l),
  // whatever axis order it names; the stored space stays. A value outside the
  // nine spaces changes nothing.
  void SetValues(TColorPickerSpace ASpace, float V1, float V2, float V3);

  // By IsEqualPickerColor: equal, nothing; only the space differs, the space
  // is taken; otherwise the space and all nine values are copied as they are,
  // even when the three models disagree. Never calls OnChange.
  void SetColors(const TColorPickerValue& AValue);
  [[nodiscard]] TColorPickerValue GetColors() const { return FValue; }

  [[nodiscard]] TRGBSingle RGB() const { return {FValue.rgb[0], FValue.rgb[1], FValue.rgb[2]}; }
  [[nodiscard]] THSVSingle HSV() const { return {FValue.hsv[0], FValue.hsv[1], FValue.hsv[2]}; }
  [[nodiscard]] THSLSingle HSL() const { return {FValue.hsl[0], FValue.hsl[1], FValue.hsl[2]}; }
  [[nodiscard]] TColorPickerSpace Space() const { return FValue.space; }

  // The RGB model as bytes (PickerChannelToByte), alpha 255.
  [[nodiscard]] TColor32 GetColor32() const;
  // SetValues(cpRGB, R / 255, G / 255, B / 255); the alpha is ignored.
  void SetColor32(TColor32 AColor);

  TNotifyEvent OnChange;

 private:
  void Changed();

  TColorPickerValue FValue;
};
