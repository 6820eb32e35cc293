// The nib gauge as far as it runs headless: where its handles, buttons and
// labels lie, which part a point is on, and the arithmetic of its drags and
// of the values it keeps. The gauge's upper area shows the nib, which its
// owner draws; three handles over it set the maximum radius (or a bitmap
// nib's scale), the minimum radius and the flatness with the rotation.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/ui/color32.h"

enum TAspectRotationPart : uint8_t {
  arNone,
  arPreview,
  arRadius,
  arShapeScale,
  arMinRadius,
  arAspectRotation,
  arGradient,
  arDrop,
  arAspectLabel,
  arRotationLabel,
};

// The radius ellipse has 33 points (0 the radius handle, 8 the flatness and
// rotation handle), the minimum ellipse 25 (0 the minimum-radius handle).
inline constexpr int32_t kAspectRotationPoints = 33;
inline constexpr int32_t kAspectRotationMinPoints = 25;
inline constexpr int32_t kAspectRotationHandlePoint = 8;

// The centre of the handles in a gauge of AWidth x AHeight:
// ((width - 2) / 2 + 0.5, (height - 17) / 2 + 0.5), the bottom band left out.
[[nodiscard]] TPointSingle AspectRotationCenter(int32_t AWidth, int32_t AHeight);
// The radius of the handles' circle: the centre's smaller coordinate less 4.
[[nodiscard]] float AspectRotationHandleRadius(int32_t AWidth, int32_t AHeight);

// ACount points of the ellipse with half-axes A (long) and B about C, point k
// at 360 k / (ACount - 1) degrees, turned by ARotation degrees clockwise on
// screen (y downward). Point 0 ends the long axis; at rotation 0 the point a
// quarter round lies straight below the centre.
void CalcAspectRotationEllipse(TPointSingle* APoints, int32_t ACount, TPointSingle C, float A,
                               float B, float ARotation);

// The values of a nib as the gauge keeps them.
struct TNibValues {
  bool AntiAlias = true;
  float Add = 0;         // density map floor, percent 0..100
  float Flat = 0;        // density map inner part, percent 0..100
  float Rotation = 0;    // degrees, -180 .. 180 (exclusive)
  float Aspect = 0;      // flatness, percent 0..99
  float MinRadius = 50;  // percent of the radius, 1..100
  float Radius = 1;      // pixels, 0.1 .. the gauge's maximum
};

// A rotation folded into [-180, 180) by whole turns; no number gives 0.
[[nodiscard]] float FoldNibRotation(float ADegrees);
// Every value limited to its range: the radius to 0.1 .. AMaxRadius, the
// minimum radius to 1 .. 100, flatness to 0 .. 99, flat and add to 0 .. 100,
// the rotation folded. A value that is no number takes the range's low end
// (0 for the rotation).
[[nodiscard]] TNibValues ClampNibValues(const TNibValues& AValues, float AMaxRadius);
// The gauge's upper radius limit as stored: 0.1 .. 500.
[[nodiscard]] float ClampNibMaxRadius(float AValue);

// The scale range of a bitmap nib of ASize, as factors: Min = max(4 / the
// shorter side, 0.01), Max = min(512 / the longer side, 5). A size with a
// side of 0 or less gives 1 .. 1.
void CalcShapeScaleRange(sSize ASize, float& AMin, float& AMax);
// A scale in percent limited to 100 Min .. 100 Max of the bitmap's range.
[[nodiscard]] float ClampShapeScale(float AScale, sSize ASize);

// The radius (AScale false) or a bitmap's scale (true) after a drag of ADx
// pixels: the current value picks how much a pixel counts, a tenth below 2,
// a fifth from 2, a half from 5, one from 10, two from 20, five from 50, and
// for the scale ten from 100. Not limited.
[[nodiscard]] float NibRadiusDragStep(float AValue, int32_t ADx, bool AScale);
// The minimum radius after a drag of ADx pixels, one percent a pixel; Shift
// snaps it to a multiple of 5 and moves 5 a pixel. Not limited.
[[nodiscard]] float NibMinRadiusDragStep(float AValue, int32_t ADx, bool AShift);
// Flatness and rotation of the handle dragged to AP: the handle's distance
// from AC, R away, is flatness 0, at the centre 99; the rotation is 0
// straight below the centre and grows clockwise on screen, -180 .. 180.
// Shift snaps the flatness to 5 and the rotation to 15.
void NibAspectRotationAt(TPointSingle AP, TPointSingle AC, float AR, bool AShift, float& AAspect,
                         float& ARotation);

// Where the gauge's parts lie, in its own coordinates.
struct TAspectRotationLayout {
  sRect Preview{};        // where the owner's nib picture lies
  sRect DropArrow{};      // 11 x 11, bottom right of the preview
  sRect Gradient{};       // 11 x 11, bottom left of the preview
  sRect AspectLabel{};    // the flatness number, unit not included
  sRect RotationLabel{};  // the rotation number, unit not included
};

// The layout of a gauge of AWidth x AHeight whose labels measure
// ALabelSize ("999" and "-999" in its font) and whose flatness unit
// AAspectUnitWidth.
[[nodiscard]] TAspectRotationLayout AspectRotationLayout(int32_t AWidth, int32_t AHeight,
                                                         sSize AAspectLabelSize,
                                                         sSize ARotationLabelSize,
                                                         int32_t AAspectUnitWidth);

// What GetAspectRotationPart needs besides the point.
struct TAspectRotationHitState {
  TAspectRotationLayout Layout;
  TPointSingle RadiusHandle{};
  TPointSingle MinRadiusHandle{};
  TPointSingle AspectHandle{};
  bool UseShapeImage = false;
  bool SupportAspect = true;
  bool SupportDrop = false;
  bool GradientDisabled = false;
};

// The part under AP, first match: the 12 x 12 squares (x - 4 .. x + 8) round
// the radius handle (the scale for a bitmap nib), the minimum-radius handle,
// the flatness-and-rotation handle (when editable); the drop arrow (when
// shown); the toggle (unless disabled); the two labels (when editable); the
// preview; else arNone.
[[nodiscard]] TAspectRotationPart GetAspectRotationPart(const TAspectRotationHitState& AState,
                                                        TPoint AP);

// The "short|long" hint of a part; empty for arNone.
[[nodiscard]] const char* AspectRotationPartHint(TAspectRotationPart APart);

enum class TAspectRotationCursor : uint8_t { Default, Hand, Text };
[[nodiscard]] TAspectRotationCursor AspectRotationPartCursor(TAspectRotationPart APart);
