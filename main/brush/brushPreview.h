// The pictures and captions the brush lists, the brush editor and the tool
// window show a brush by: the nib preview record and its drawing, the density
// profile curves and their preview, the effect slider captions. Everything is
// drawn into the interface's off-screen surfaces (TMemoryGraphic).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/brush/paintParam.h"
#include "main/raster/geomRecords.h"
#include "main/ui/color32.h"

class CPenShapeObj;
class TMemoryGraphic;

// A nib as the previews draw it.
struct TShapeImageParam {
  Single Radius = 1.0f;     // pixels
  Single MinRadius = 1.0f;  // fraction of the radius
  Single Aspect = 1.0f;     // 1 is round
  Single Rotation = 0;      // degrees
  TPaintAirMap AirMap = pamLinear;
  Single Flat = 0;
  Single Add = 0;
  bool UseShapeImage = false;
  // Ink coverage (255 full ink), rows top to bottom; shared with the
  // parameter set it came from, never changed in place.
  std::shared_ptr<const std::vector<uint8_t>> ShapeImage;
  sSize ShapeImageSize{0, 0};
  Single ShapeImageScale = 1.0f;
  bool Digitize = false;
};

// The initial values above.
void InitShapeImageParam(TShapeImageParam& p);
// Drops the bitmap: no buffer, size 0, scale 1.0.
void ClearShapeImageParam(TShapeImageParam& p);
// The record of a nib: its real radius, records, profile and, for an image
// nib, a new buffer of its image inverted with its scale.
void ShapeImageParamFromPenShape(const CPenShapeObj& nib, TShapeImageParam& p);

// Clears g and draws the nib about its centre, scaled by scale and turned by
// its rotation: an ellipse (shaded by the density profile with gradient, else
// in color with the nib at its minimum radius in color2) or the bitmap, over
// the shaded ellipse unless digitized, the rest of the surface made opaque in
// the clear colour. Digitized nibs replace pixels, others mix them. False,
// nothing drawn, for an unprepared surface, a scale not above 0 (also where
// the scales multiply to 0), a rotation that is not finite or a missing or
// empty bitmap.
bool DrawNibShapeImage(TMemoryGraphic& g, const TShapeImageParam& p, TColor32 color,
                       TColor32 color2, bool gradient, Single scale);

// The density of a profile at the distance fraction x (0 centre, 1 rim),
// without flat and add: pamLinear 1 - x; pamGamma (1 - x) ^ (ln 0.3 / ln 0.5),
// 0.3 at half the radius; pamFlat and pamNo 1; pamCircle sqrt(1 - x^2);
// pamSquare 1 - x^2; pamRoundTop 2x^3 - 3x^2 + 1; pamPinTop
// 1 - sqrt(1 - (1 - x)^2). An unknown profile is flat.
[[nodiscard]] TMapProc GetAirMapProc(TPaintAirMap am);
// The same with flat and add (ApplyMapProc).
[[nodiscard]] Single AirMapDensity(TPaintAirMap am, Single x, Single flat, Single add);

// The profile as a filled curve mirrored about the middle of rect (right and
// bottom exclusive), the centre of the brush in the middle and the rim at the
// left and right edges, 4 x 4 samples a pixel: each pixel's colour moves
// towards color by its coverage and its alpha becomes 255. False, nothing
// drawn, unless rect lies inside g and is at least one pixel each way.
bool DrawAirMapPreview(TMemoryGraphic& g, const sRect& rect, TPaintAirMap am, Single flat,
                       Single add, TColor32 color);

// How many of the 4 * height sub-rows of each of the 4 * width sub-columns
// the preview fills, bottom up. The scalar reference the preview and its
// tests share.
void AirMapPreviewColumns(int32_t width, int32_t height, TPaintAirMap am, Single flat, Single add,
                          std::vector<int32_t>& counts);

// The label of effect slider 1, 2 or 3 of a paint mode ("効果" for every
// combination without its own).
[[nodiscard]] std::string_view GetEffectCaption(TPaintMode pm, int32_t index);
