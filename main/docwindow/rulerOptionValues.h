// The ruler property window without a screen: the values of its four frames
// (parallel, radiant, circle and perspective rulers), how they load from a
// ruler and write its editing copy, and the run-time layout of the
// perspective frame and of the window. The Qt forms bind their controls to
// these models and add only the window.
//
// A frame writes only the ruler's editing copy and its editing density
// (FTmpDens); the document window shows that copy while the ruler is marked
// as being edited and records the accepted result itself.
#pragma once

#include <array>
#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/rulers/rulerData.h"
#include "main/ui/colorPickerValue.h"
#include "main/ui/numMngr.h"

// ---- Conversions

// trunc(percent / 100 x 255), held to 0..255 (opacity 100 is 255, 1 is 2).
[[nodiscard]] uint8_t RulerOpacityToDensity(float APercent);
// density / 255 x 100 (153 is 60).
[[nodiscard]] float RulerDensityToOpacity(uint8_t ADensity);
// The red, green and blue bytes of a ruler colour (0xAARRGGBB) over 255, with
// the hue, saturation, value and lightness derived from them.
[[nodiscard]] TColorPickerValue RulerCellColor(uint32_t AColor);
// AAlpha in the alpha byte; red, green and blue trunc(component x 255), a
// component outside 0..1 held to it.
[[nodiscard]] uint32_t RulerColorOf(const TColorPickerValue& ACell, uint8_t AAlpha);

// ---- One number of a frame

// A value model with the "%1.0f" edit and a trackbar, loaded from a ruler.
// While it still holds the number it was loaded with, the caller writes back
// the ruler's own value instead of converting the number again: a float
// percentage of a density does not always truncate back to that density
// (217 shows 85.098038 and would give 216), and a stored value outside the
// model's range would be clamped. Accepting the window untouched therefore
// changes nothing.
class TRulerOptionNumber {
 public:
  // The model from AStart in AMin .. AMax, step 1; ACenter > 0 is the value
  // the trackbar's middle stands for.
  TRulerOptionNumber(float AStart, float AMin, float AMax, float ACenter = 0);
  TRulerOptionNumber(const TRulerOptionNumber&) = delete;
  TRulerOptionNumber& operator=(const TRulerOptionNumber&) = delete;

  // The model takes AValue (held to its range) and remembers what it shows.
  void Load(float AValue);
  // The model still shows what Load gave it.
  [[nodiscard]] bool Untouched() const;
  [[nodiscard]] float Value() const { return Num.GetValue(); }

  TNumMngr Num;

 private:
  float FLoaded = 0;
  bool FIsLoaded = false;
};

// ---- The frames' values

// The parallel and the radiant frame: opacity, spacing and colour.
class TRulerLinesOptionValues {
 public:
  // AKind typeRulerParallel: spacing 50, 1 to 500 pixels, the trackbar's
  // middle 100; typeRulerRadiation: spacing 10, 1 to 180 degrees, middle 50.
  explicit TRulerLinesOptionValues(TRulerType AKind);

  // Opacity from FDens, colour and spacing from the ruler's values; a ruler
  // of another kind is ignored.
  void initView(const TRulerData* ARuler);
  // False for a null ruler or one of another kind. AModified: density,
  // colour or spacing differ from FDens and the values. The editing copy is
  // the values with the new colour and spacing, FTmpDens the new density;
  // without a difference they are the ruler's own values again, so that a
  // change taken back shows the ruler as it is.
  [[nodiscard]] bool getRulerOption(TRulerData* ARuler, bool& AModified) const;

  [[nodiscard]] TRulerType Kind() const { return FKind; }

  TRulerOptionNumber numOpacity;
  TRulerOptionNumber numSpace;
  TColorPickerValue Color;

 private:
  TRulerType FKind;
};

// The circle frame: opacity, the two diameters and colour.
class TCircleOptionValues {
 public:
  TCircleOptionValues();

  // Opacity from FDens, colour from the values, diameters twice the radii.
  void initView(const TRulerData* ARuler);
  // False for a null ruler or another kind. The editing copy is the values
  // with the new colour and radii (diameter / 2, not rounded; the handles
  // stay where they are), FTmpDens the new density; AModified when the
  // density, the colour or a radius differs.
  [[nodiscard]] bool getRulerOption(TRulerData* ARuler, bool& AModified) const;

  TRulerOptionNumber numOpacity;
  TRulerOptionNumber numDiameterX;
  TRulerOptionNumber numDiameterY;
  TColorPickerValue Color;
};

// The perspective frame's rows, one per guide element, top to bottom.
enum TPersOptionRow : uint8_t {
  porEyeLevel,
  porVanish1,
  porVanish2,
  porVanish3,
  porFloor,
  porWall1,
  porWall2,
};
inline constexpr int32_t kPersOptionRowCount = 7;

struct TPersOptionRowValues {
  TPersOptionRowValues() : Opacity(80, 1, 100) {}
  // The row is shown for the ruler's kind.
  bool Shown = true;
  // "表示": the element is visible.
  bool Checked = false;
  // Opacity in the alpha byte of the element's colour.
  TRulerOptionNumber Opacity;
  TColorPickerValue Color;
};

class TPersOptionValues {
 public:
  // Shows the vanishing point 2 and wall 2 rows unless the kind is 1, the
  // vanishing point 3 row only for kind 3, and loads each shown row (a
  // vanishing point from its first guide line). A ruler of another kind is
  // ignored.
  void initView(const TRulerData* ARuler);
  // False for a null ruler or another kind. The editing copy's eye level,
  // shown vanishing points (both guide lines) and planes are the stored ones
  // with the rows' colours and visibilities, whether or not anything differs;
  // AModified when a colour or a visibility differs from the stored element.
  // FTmpDens is not touched.
  [[nodiscard]] bool getRulerOption(TRulerData* ARuler, bool& AModified) const;

  [[nodiscard]] TPersOptionRowValues& Row(TPersOptionRow ARow) { return FRows[ARow]; }
  [[nodiscard]] const TPersOptionRowValues& Row(TPersOptionRow ARow) const { return FRows[ARow]; }

  TRulerType FRulerType = typeRulerPersThree;

 private:
  std::array<TPersOptionRowValues, kPersOptionRowCount> FRows;
};

// ---- Layout

// The controls of one perspective row, in frame pixels.
struct TPersRowPlace {
  sBox Label;
  sBox Check;
  sBox OpacityLabel;
  sBox Track;
  sBox Edit;
  sBox ColorBox;
};

// The row's controls when its colour box and edit stand at ATop: label
// ATop + 2, check box + 1, opacity label + 4, trackbar + 6.
[[nodiscard]] TPersRowPlace PersRowPlaceAt(int32_t ATop);
// The design places of the eye level and the three vanishing point rows.
[[nodiscard]] TPersRowPlace PersDesignRowPlace(TPersOptionRow ARow);
inline constexpr int32_t kPersFrameWidth = 400;

struct TPersFrameLayout {
  std::array<TPersRowPlace, kPersOptionRowCount> Rows{};
  // (0, 0, frame width, bottom of the last shown row + 10).
  sRect FFrameRect{};
};

// The floor row 15 pixels below the last shown vanishing point row's colour
// box, wall 1 21 pixels below the floor's, wall 2 (when shown) 6 pixels below
// wall 1's.
[[nodiscard]] TPersFrameLayout LayoutPersFrame(const std::array<bool, kPersOptionRowCount>& AShown,
                                               int32_t AFrameWidth = kPersFrameWidth);

// The property window's design: the display box, the general box below it,
// the OK button's width and the window's width.
struct TRulerOptionDesign {
  sBox DisplayBox{8, 8, kPersFrameWidth + 4, 240};
  sBox GeneralBox{8, 254, kPersFrameWidth + 4, 48};
  int32_t OkWidth = 88;
  int32_t WindowWidth = 8 + kPersFrameWidth + 4 + 88 + 26;
};

struct TRulerOptionLayout {
  // The frame inside the display box.
  sBox Frame{};
  sBox DisplayBox{};
  sBox GeneralBox{};
  sSize Window{};
};

// A perspective frame sits 10 pixels from the display box's top and the box
// becomes FFrameRect's bottom + 10 high. Another frame (of AFrameSize) fills
// the box below its caption, the box keeping its place and taking the
// frame's width and its height + 20, the general box the display box's left
// and width, the window the display box's width + the OK button's + 26. The
// general box then stands 6 pixels below the display box and the window is
// the general box's bottom + 35 high.
[[nodiscard]] TRulerOptionLayout LayoutRulerOptionWindow(const TRulerOptionDesign& ADesign,
                                                         bool APerspective, const sRect& AFrameRect,
                                                         sSize AFrameSize);
