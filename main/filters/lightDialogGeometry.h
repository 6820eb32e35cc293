// The geometry of the lighting dialog's two views and of the zoom blur's
// position control: where their handles stand for given values, which handle
// a press picks, and the values a pointer position gives while dragging. Also
// the two small pictures the lighting views show (the lit picture scaled down
// and the light's profile seen from the side) and the zoom blur's repeat
// arithmetic. Headless, so that the dialogs' mapping is tested without a
// screen; angles are in degrees unless a name says radians.
#pragma once

#include <cstdint>

#include "main/filters/filterRecords.h"
#include "main/raster/geomRecords.h"

class TMTC;

// ---- The top view: the picture, the light marker and its handles

// The side the lit picture fits into, aspect kept.
inline constexpr int32_t kLightPictureMax = 160;
// The marker image (its centre at (34, 34)) and its handle radii.
inline constexpr int32_t kLightMarkerSize = 69;
inline constexpr int32_t kLightMarkerCentre = 34;
inline constexpr float kLightAngleRadius = 24.0f;
inline constexpr float kLightSpreadRadius = 32.0f;

// The parts of the views a press picks.
enum TLightPreviewPart : uint8_t { lppNull, lppPos, lppAngle, lppDiffuse };
enum TLightControlPart : uint8_t { lcpNull, lcpDistance, lcpPitch, lcpDiffuse };

// The picture of a filter area of ASrcW x ASrcH inside 160 x 160: the longer
// side 160, the shorter Trunc(shorter x 160 / longer + 0.5) held to 1..160.
// False for an empty area.
[[nodiscard]] bool LightPictureSize(int32_t ASrcW, int32_t ASrcH, sSize& ASize);

// The marker centre of a relative position (in picture sizes from the control
// centre) on a control of AControl with a picture of APicture:
// Trunc(picture x relative + control / 2) per axis.
[[nodiscard]] TPoint LightMarkerPos(sSize AControl, sSize APicture, float ARelX, float ARelY);

// The part a left press at (AX, AY) picks, r its distance from the marker
// centre: the position for the point light, otherwise r <= 4 the position,
// r <= 28 the angle, r <= 36 the spread, farther the position.
[[nodiscard]] TLightPreviewPart LightPreviewPartAt(int32_t AKind, TPoint AMarker, int32_t AX,
                                                   int32_t AY);

// Dragging the position: the marker follows the pointer held within one
// picture size of the control's centre; the relative position is (pointer -
// centre) / picture size held to -1.5..1.5.
struct SLightPositionDrag {
  TPoint Marker;
  float RelX, RelY;
};
[[nodiscard]] SLightPositionDrag LightDragPosition(sSize AControl, sSize APicture, int32_t AX,
                                                   int32_t AY);
// Dragging the angle handle: with dx = x - marker.x + 1, dy = marker.y - y -
// 1 (y up), heading atan2(dy, dx) and tilt 90 - arccos(min(|d|, 24) / 24),
// held to 0..90: the pointer on the centre points the light down, 24 pixels
// away lays it flat.
struct SLightAngleDrag {
  float Heading, Pitch;
};
[[nodiscard]] SLightAngleDrag LightDragAngle(TPoint AMarker, int32_t AX, int32_t AY);
// Dragging a spread handle: twice the angle between the heading and the
// pointer's direction (brought into -180..180), held to 3..180.
[[nodiscard]] float LightDragSpread(float AHeading, TPoint AMarker, int32_t AX, int32_t AY);

// The marker's handles as offsets from its centre (screen y down): the angle
// handle at (cos(-heading), sin(-heading)) x 24 sin(tilt), the two cone edges
// 32 pixels out at the screen angles -heading -/+ spread / 2.
struct SLightMarkerHandles {
  sFPos Angle, Diffuse0, Diffuse1;
};
[[nodiscard]] SLightMarkerHandles LightMarkerHandles(float AHeading, float APitch, float ASpread);

// ---- The side view: height, tilt and cone

inline constexpr int32_t kLightControlInnerTop = 38;
// The inner height of a control AHeight high (height - 76).
[[nodiscard]] inline int32_t LightControlInnerHeight(int32_t AHeight) {
  return AHeight - 76;
}

// The side view's handles on a control of AWidth x AHeight: the light on the
// vertical axis at the horizontal centre, y = Trunc((1 - distance) x inner
// height + 38); the tilt handle 24.5 pixels from it at (sin tilt, cos tilt)
// (tilt 0 points down); the spread handles 32.5 pixels out at tilt -/+ spread
// / 2.
struct SLightControlHandles {
  TPoint Light;
  sFPos Pitch, Diffuse0, Diffuse1;
};
[[nodiscard]] SLightControlHandles LightControlHandles(int32_t AWidth, int32_t AHeight,
                                                       float ADistance, float APitch,
                                                       float ASpread);
// The part a left press picks, r its distance from the light handle: the
// distance for the point light; otherwise r <= 4 the distance, |r - 24| <= 4
// the tilt, |r - 32| <= 4 the spread, else the distance.
[[nodiscard]] TLightControlPart LightControlPartAt(int32_t AKind, TPoint ALight, int32_t AX,
                                                   int32_t AY);
// The drag of each part, a = atan2(light y - y, x - light x): the distance
// (inner height + 38 - y) / inner height held to 0..1; the tilt a + 90 (plus
// 360 below -180) held to 0..90; the spread from e = tilt - a + 270 brought
// into -180..180, 2|e| held to 3..180.
[[nodiscard]] float LightControlDragDistance(int32_t AHeight, int32_t AY);
[[nodiscard]] float LightControlDragPitch(TPoint ALight, int32_t AX, int32_t AY);
[[nodiscard]] float LightControlDragSpread(float APitch, TPoint ALight, int32_t AX, int32_t AY);

// ---- The pictures

// The top view's lit picture: ADst (the size of ASrc) becomes a checkerboard
// of 4 x 4 cells (white and 0xFFCCCCCC) under a copy of ASrc whose red, green
// and blue are source + the light's CalcPixel + (ambient channel x lightness)
// div 100 - 255, clamped, blended over it by its alpha. The light stands on
// ASrc's rectangle. False, ADst untouched, when the sizes differ or the light
// cannot be set up.
[[nodiscard]] bool RenderLightPicture(TMTC& ADst, const TMTC& ASrc, const SFltLight& ALight,
                                      uint32_t AAmbient, int32_t ALightness);
// The light of the top view: kind, intensity as power, colour, range, the
// marker's place on the picture as posx and posy, Z, theta = -heading, phi =
// tilt (radians), wide = Trunc(spread + 0.5).
[[nodiscard]] SFltLight LightPictureLight(int32_t AKind, int32_t AIntensity, uint32_t AColor,
                                          int32_t ARange, TPoint AMarker, TPoint ATarget,
                                          sSize APicture, int32_t AZ, float AHeading, float APitch,
                                          float ASpread);
// The side view's profile on AWork (the control less 4 pixels each way,
// drawn at (2, 2)): grey 0xFF808080 plus half (towards zero) of a white light
// lying in the drawing plane at the light handle, S = inner height div 3 its
// rectangle, power Trunc(intensity x 100 + 0.5), range Trunc(range x 100 +
// 0.5), theta (90 - tilt), phi 90 degrees, wide Trunc(spread + 0.5). False
// (AWork cleared) when the light cannot be set up.
bool RenderLightProfile(TMTC& AWork, int32_t AKind, int32_t AHeight, TPoint ALight,
                        float AIntensity, float ARange, float APitch, float ASpread);

// ---- The zoom blur's position control

// A pointer at (AX, AY) of a control AW x AH as positions 0..1: (x - 2) / (w
// - 4) per axis held to 0..1, 0.5 when the control is narrower than 5.
struct STrackAreaPos {
  float X, Y;
};
[[nodiscard]] STrackAreaPos TrackAreaPosAt(int32_t AW, int32_t AH, int32_t AX, int32_t AY);
// The marker image's top-left for a position: Trunc((w - 5) x pos - marker /
// 2 + 2.5) per axis.
[[nodiscard]] TPoint TrackAreaMarkerAt(int32_t AW, int32_t AH, float APosX, float APosY,
                                       int32_t AMarkerW, int32_t AMarkerH);
// Inner grid line AIndex (1..AGrid) along a side of ASize: i x (size - 5) div
// (grid + 1) + 2.
[[nodiscard]] inline int32_t TrackAreaGridLine(int32_t ASize, int32_t AGrid, int32_t AIndex) {
  return AIndex * (ASize - 5) / (AGrid + 1) + 2;
}

// The repeat's centre offset on a rectangle side ASide of a remembered offset
// on a reference side ARefSide: round(side x offset / reference), ties to
// even. ARefSide must be positive.
[[nodiscard]] int32_t ZoomBlurRepeatOffset(int32_t ASide, int32_t AOffset, int32_t ARefSide);
// A centre offset as the record's signed 16-bit word, held to -32768..32767:
// on a rectangle more than 65535 pixels wide a plain cast would wrap the
// centre over to the other side.
[[nodiscard]] int16_t ZoomBlurCentreWord(int32_t AOffset);
