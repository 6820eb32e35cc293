// The air-map control and its drop-downs as far as they need no window
// system: where the curve and the handle lie for a flat and add value, the
// values a press or drag point gives, the marks drawn over the curve, the
// places of the air-map pop-up's controls, and the command ids of the
// sub-paint menu. The curve itself is the brush engine's drawing.
//
// Flat and add run 0..1 here. Flat 0 puts the handle in the middle of the
// curve area and flat 1 at its right end (the curve is mirrored about the
// middle, so the handle only uses the right half); add 0 puts it at the
// bottom, add 1 at the top.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/ui/color32.h"

class TMemoryGraphic;

// The area the curve is drawn in: the control (W x H) inset by 7 pixels.
// Corners, right and bottom exclusive; empty (or inverted) for a control
// below 15 pixels either way.
[[nodiscard]] sRect AirMapCurveRect(int32_t W, int32_t H);

// The handle's centre for flat and add: x = trunc(curve width x
// (flat x 0.5 + 0.5) + curve left + 0.5), y = trunc((1 - add) x curve height +
// curve top + 0.5), in single precision.
[[nodiscard]] TPoint AirMapHandlePos(int32_t W, int32_t H, float Flat, float Add);

// Whether a press at (X, Y) starts a drag: the control inset by 2 pixels.
[[nodiscard]] bool AirMapPressStartsDrag(int32_t W, int32_t H, int32_t X, int32_t Y);

struct TAirMapValues {
  float Flat = 0;
  float Add = 0;
};

// The values under a press or drag point: flat = (2X - 8) / (W - 12) - 1 and
// add = 1 - (Y - 4) / (H - 12), each clamped to 0..1. The divisors are taken
// as at least 1, so a control too small to have a proper curve area still
// gives values in range.
[[nodiscard]] TAirMapValues AirMapValuesAt(int32_t W, int32_t H, int32_t X, int32_t Y);

struct TAirMapMarkColors {
  TColor32 Marker;      // the two cross lines (drawn with their own alpha)
  TColor32 Handle;      // the outer disc
  TColor32 HandleText;  // the inner disc
};

// The theme's marks: the highlight colour at alpha 128 for the lines, the
// highlight and highlight-text colours for the handle.
[[nodiscard]] TAirMapMarkColors AirMapMarkColorsFromTheme();

// The frame under the curve: G cleared to its own colour, then a 1-pixel
// outline of the whole surface in Outline. False when G is not prepared.
bool DrawAirMapFrame(TMemoryGraphic& G, TColor32 Outline);

// The handle over the curve on a surface of the control's size: a 1-pixel
// vertical line through the handle from y = 2 down H - 4 pixels and a
// horizontal one from x = 2 across W - 4 pixels in the marker colour, then
// a disc of diameter 5 in the handle colour and one of diameter 3 in the
// handle-text colour centred on it. False when G is not prepared.
bool DrawAirMapHandle(TMemoryGraphic& G, float Flat, float Add, const TAirMapMarkColors& Colors);

// ---- The air-map pop-up

// The 28 x 28 place of kind button Index (0..5): x = 2 + 30 x Index, y = 2.
[[nodiscard]] sRect AirMapKindButtonRect(int32_t Index);

// The pop-up's client size: 152 x 32 for the five kinds without parameters,
// 182 x 130 for the six kinds with flat and add.
[[nodiscard]] sSize AirMapPopupClientSize(bool WithParams);

// The controls of the pop-up with parameters (corners, right and bottom
// exclusive).
struct TAirMapPopupLayout {
  sRect Control;    // the air-map control
  sRect FlatGlyph;  // the flat glyph label
  sRect FlatEdit;   // its label-edit
  sRect AddGlyph;
  sRect AddEdit;
};
[[nodiscard]] TAirMapPopupLayout AirMapPopupLayout();

// ---- The sub-paint menu

// Menu item ids are this plus the mode, in the modes' order.
inline constexpr int32_t kSubPaintMenuIdBase = 1000;

// Whether a separator goes before the item at Index (0-based): before the
// second and before the fifth.
[[nodiscard]] bool SubPaintMenuSeparatorBefore(int32_t Index);

// The mode a chosen menu id selects, or -1 when it selects none: an id
// outside 1000 .. 1000 + ModeCount - 1 (also no choice at all), or the
// current mode's own id.
[[nodiscard]] int32_t SubPaintModeFromMenuId(int32_t Id, int32_t Current, int32_t ModeCount);
