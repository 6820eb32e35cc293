// The colour pickers as far as they run without a window: where each kind
// puts its parts for a control size, which value a mouse position means, where
// the markers stand for a colour, and the static picture of each kind drawn
// into a surface. The Qt controls hold one colour manager and call these.
//
// Coordinates are those of the picture (the control's minus the margin that
// centres the picture), rectangles by corners with right and bottom
// exclusive. Hues are radians; the pickers produce 0 to 2 pi and read any hue
// modulo 2 pi.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/toolwindow/colorManager.h"
#include "main/ui/colorPickerValue.h"
#include "main/ui/memoryGraphic.h"

// The part of an area picker held by a drag.
enum TColorPickerPart : uint8_t { cpNone, cpSquare, cpBar };
// The part of a ring-and-area picker.
enum TTriangleColorPickerPart : uint8_t { tcpNone, tcpCircle, tcpArea };
// The part of a disc-and-bar picker.
enum TCircleColorPickerPart : uint8_t { ccpNone, ccpCircle, ccpBar };

// The picker kinds by their number: area and bar, sliders, ring and inner
// area, disc and bar.
inline constexpr int32_t kColorPickerKindArea = 0;
inline constexpr int32_t kColorPickerKindSlider = 1;
inline constexpr int32_t kColorPickerKindTriangle = 2;
inline constexpr int32_t kColorPickerKindCircle = 3;

// The spaces each kind can show, and the one it starts with.
[[nodiscard]] TColorPickerSpaces ColorPickerKindSpaces(int32_t AKind);
[[nodiscard]] TColorPickerSpace ColorPickerKindDefaultSpace(int32_t AKind);
[[nodiscard]] inline bool ColorPickerSpaceIn(TColorPickerSpaces ASet, TColorPickerSpace ASpace) {
  return ASpace <= cpLHS && (ASet & ColorPickerSpaceBit(ASpace)) != 0;
}

// ---- Axes ----

// The colour model of a space: 0 RGB, 1 HSV, 2 HSL.
[[nodiscard]] int32_t ColorPickerModel(TColorPickerSpace ASpace);
// The model index (0..2, model order r g b or h s v or h s l) shown on an
// axis of the space: axis 0 the bar, 1 the horizontal, 2 the vertical axis.
[[nodiscard]] int32_t ColorPickerAxisComponent(TColorPickerSpace ASpace, int32_t AAxis);
// The triple of the space's model out of a value, in model order.
struct TPickerTriple {
  float v[3];
};
[[nodiscard]] TPickerTriple PickerModelTriple(const TColorPickerValue& AValue,
                                              TColorPickerSpace ASpace);
// A component as a position 0..1 along its axis: a hue as h / 2 pi, plus 1
// below 0 and minus 1 above 1 (once); the others as they are.
[[nodiscard]] float PickerAxisUnit(float AValue, bool AHue);

// The offset of a picture inside its control: each side's difference halved
// toward zero.
[[nodiscard]] TPoint PickerMargin(int32_t AControlW, int32_t AControlH, int32_t APictureW,
                                  int32_t APictureH);

// Inside a rectangle: left <= x < right and top <= y < bottom.
[[nodiscard]] inline bool PickerRectContains(const sRect& R, int32_t X, int32_t Y) {
  return X >= R.x0 && X < R.x1 && Y >= R.y0 && Y < R.y1;
}

// The marker standing for a colour: the top-left corner of its image.
struct TPickerMarker {
  int32_t x;
  int32_t y;
};

// ---- Area and bar ----

struct TAreaPickerLayout {
  int32_t width = 0;   // AW; nothing is drawn at 0 or less
  int32_t height = 0;  // AH = AW - 18
  sRect square{};
  sRect bar{};
};
[[nodiscard]] TAreaPickerLayout CalcAreaPickerLayout(int32_t AControlW, int32_t AControlH,
                                                     int32_t APosW);
// The square's horizontal and vertical components at a point, clamped (a hue
// axis 0..2 pi, the others 0..1).
struct TPickerPair {
  float a;
  float b;
};
[[nodiscard]] TPickerPair AreaPickerSquareValues(const TAreaPickerLayout& L,
                                                 TColorPickerSpace ASpace, int32_t X, int32_t Y);
// The bar's component at a row: a hue bar 2 pi at the top down to 0, the
// others 1 to 0.
[[nodiscard]] float AreaPickerBarValue(const TAreaPickerLayout& L, TColorPickerSpace ASpace,
                                       int32_t Y);
// The part under a point, square first.
[[nodiscard]] TColorPickerPart AreaPickerPartAt(const TAreaPickerLayout& L, int32_t X, int32_t Y);
struct TAreaPickerMarkers {
  TPickerMarker area;
  TPickerMarker bar;
};
[[nodiscard]] TAreaPickerMarkers AreaPickerMarkers(const TAreaPickerLayout& L,
                                                   TColorPickerSpace ASpace,
                                                   const TColorPickerValue& AValue, int32_t APosW);
// Clears Work to its clear colour, then draws the square and the bar of the
// colour in the space, with their frames and bevels.
bool DrawAreaPicker(TMemoryGraphic& Work, const TAreaPickerLayout& L, TColorPickerSpace ASpace,
                    const TColorPickerValue& AValue, bool ASliderColorChange);

// ---- Ring and inner area ----

struct TTrianglePickerLayout {
  int32_t width = 0;  // W, the picture W x W
  sRect area{};       // the square (HSV) or the triangle's box (HSL)
};
[[nodiscard]] TTrianglePickerLayout CalcTrianglePickerLayout(int32_t AControlW, int32_t AControlH,
                                                             int32_t APosW, bool AHSV);
[[nodiscard]] TTriangleColorPickerPart TrianglePickerPartAt(const TTrianglePickerLayout& L,
                                                            int32_t X, int32_t Y);
// The hue of the ring at a point, -pi..pi, counter-clockwise from the right.
[[nodiscard]] float TrianglePickerRingHue(const TTrianglePickerLayout& L, int32_t X, int32_t Y);
// Saturation and value (HSV) or saturation and lightness (HSL) at a point.
[[nodiscard]] TPickerPair TrianglePickerAreaValues(const TTrianglePickerLayout& L, bool AHSV,
                                                   int32_t X, int32_t Y);
struct TTrianglePickerMarkers {
  TPickerMarker ring;
  TPickerMarker area;
};
[[nodiscard]] TTrianglePickerMarkers TrianglePickerMarkers(const TTrianglePickerLayout& L,
                                                           bool AHSV,
                                                           const TColorPickerValue& AValue,
                                                           int32_t APosW, int32_t APosH);
bool DrawTrianglePicker(TMemoryGraphic& Work, const TTrianglePickerLayout& L, bool AHSV,
                        const TColorPickerValue& AValue);

// ---- Disc and bar ----

struct TCirclePickerLayout {
  int32_t width = 0;   // AW
  int32_t height = 0;  // D = AW - 18
  sRect disc{};
  sRect bar{};
};
[[nodiscard]] TCirclePickerLayout CalcCirclePickerLayout(int32_t AControlW, int32_t AControlH,
                                                         int32_t APosW);
// The part under a point of the picture: only a drawn pixel of Work (alpha
// not 0) belongs to a part; right of D the bar, else the disc.
[[nodiscard]] TCircleColorPickerPart CirclePickerPartAt(const TCirclePickerLayout& L,
                                                        const TMemoryGraphic& Work, int32_t X,
                                                        int32_t Y);
// Hue (-pi..pi) and radius (0..1) of the disc at a point.
[[nodiscard]] TPickerPair CirclePickerDiscValues(const TCirclePickerLayout& L, int32_t APosW,
                                                 int32_t X, int32_t Y);
[[nodiscard]] float CirclePickerBarValue(const TCirclePickerLayout& L, int32_t Y);
struct TCirclePickerMarkers {
  TPickerMarker disc;
  TPickerMarker bar;
};
[[nodiscard]] TCirclePickerMarkers CirclePickerMarkers(const TCirclePickerLayout& L,
                                                       TColorPickerSpace ASpace,
                                                       const TColorPickerValue& AValue,
                                                       int32_t APosW, int32_t APosH);
bool DrawCirclePicker(TMemoryGraphic& Work, const TCirclePickerLayout& L, TColorPickerSpace ASpace,
                      const TColorPickerValue& AValue, bool ASliderColorChange);

// ---- Sliders over a hue and lightness field ----

inline constexpr int32_t kSliderPickerBarSpacing = 19;

struct TSliderPickerLayout {
  int32_t width = 0;
  int32_t height = 0;
  sRect bars[3]{};   // the whole slider, marker row included
  sRect ramps[3]{};  // the gradient of each slider
  sRect field{};
  bool hasField = false;
};
[[nodiscard]] TSliderPickerLayout CalcSliderPickerLayout(int32_t AControlW, int32_t AControlH,
                                                         int32_t APosW, int32_t APosH);
// -1 nothing, 0..2 a slider, 3 the field.
[[nodiscard]] int32_t SliderPickerIndexAt(const TSliderPickerLayout& L, int32_t X, int32_t Y);
// The slider's component at a column: 0..1, times 2 pi for a hue slider.
[[nodiscard]] float SliderPickerValue(const TSliderPickerLayout& L, TColorPickerSpace ASpace,
                                      int32_t AIndex, int32_t X);
// A point clamped into the field (left to right - 1, top to bottom - 1).
[[nodiscard]] TPoint SliderPickerClampToField(const TSliderPickerLayout& L, int32_t X, int32_t Y);
[[nodiscard]] TPickerMarker SliderPickerMarker(const TSliderPickerLayout& L,
                                               TColorPickerSpace ASpace,
                                               const TColorPickerValue& AValue, int32_t AIndex,
                                               int32_t APosW, int32_t APosH);
bool DrawSliderPicker(TMemoryGraphic& Work, const TSliderPickerLayout& L, TColorPickerSpace ASpace,
                      const TColorPickerValue& AValue, bool ASliderColorChange);

// ---- Showing ----

// Image takes Work's colour channels (its own alpha kept), then each marker
// image is blended on at its position by its own alpha.
bool ComposePickerImage(TMemoryGraphic& Image, const TMemoryGraphic& Work,
                        const TMemoryGraphic& Marker, const TPickerMarker* AMarkers,
                        int32_t ACount);
