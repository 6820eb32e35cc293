// The pressure-gamma gauge as far as it runs headless: the exponent's
// arithmetic (what the owner may store, what one drag step gives) and the
// gauge's picture, the area under y = x^gamma over the unit square with a
// dotted centre cross.
#pragma once

#include <cstdint>

#include "main/raster/tmtc.h"

class TMemoryGraphic;

// What SetGamma stores for a requested exponent: below 0, or no number, is 0.
[[nodiscard]] float PressureGammaStored(float AGamma);

// The exponent after one drag step of ADelta pixels (right and down
// positive, left and up negative) from AGamma. Above 1.00, and at 1.00
// going up, a pixel counts five hundredths; elsewhere one. A step that
// would cross 1.00 stops at exactly 1. Shift snaps to multiples of 0.05 and
// moves 0.05 a pixel. The result lies in 0.05 .. 6.00.
[[nodiscard]] float PressureGammaDragStep(float AGamma, int32_t ADelta, bool AShift);

// The surface the curve is drawn on before it is reduced into the gauge:
// four times the inner area (the control less a two-pixel frame), so the
// reduction smooths the curve's edge.
[[nodiscard]] sSize PressureGammaWorkSize(int32_t AWidth, int32_t AHeight);

// The gauge's picture on AImage (the control's size): a GrayText outline, a
// Window outline inside it, the curve's area as half-covering Highlight over
// BtnFace, reduced from AWork (resized to PressureGammaWorkSize), and the
// dotted centre cross in WindowText at a fifth's coverage. The value's text
// is the control's. False when AImage is too small to hold an inner area.
bool DrawPressureGammaPicture(TMemoryGraphic& AImage, TMTC& AWork, float AGamma);
