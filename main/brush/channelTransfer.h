// Transfers of a coverage channel into a 32-bit image: one colour or the
// document's gradation painted through the channel's coverage. The document
// merges a stroke's coverage channel into its flow image with them, and text
// layers paint their characters' coverage with them.
#pragma once

#include <cstdint>

#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"

class CGradation;

// Paints colour through box of channel into image at position (box and
// position clipped against both sizes, ClipBlitBox). Each pixel's coverage is
// MulDiv255(channel value, min(opacity, 255)); it is written with the plain 32-bit writer
// (PutPixel32Plain, the current mix) when plain is set, else with the
// installed writer (GetImagePixelPutProc). With alphaRaise, pixels under a
// channel value of 0 are left as they are, and every other pixel's alpha is
// first raised to the channel value when it is lower. Pixels of coverage 0
// are not written. False, nothing changed, when the clipped box is empty or
// either image has no memory.
bool BlendChannelToImage(TMTC& image, const TChannel& channel, TPoint position, bool plain,
                         bool alphaRaise, Cardinal opacity, Cardinal colour, sBox box);

// Paints gradation through box of channel into image at position (clipped as
// above): for every channel value v above 0 the colour is the gradation's
// colour at the image pixel with red and blue exchanged, written with mix at
// coverage MulDiv255(MulDiv255(v, opacity), the colour's opacity). False,
// nothing changed, when the clipped box is empty, either image has no memory
// or mix is nullptr.
bool DrawGradationMasked(TMTC& image, const TChannel& channel, const CGradation& gradation,
                         fptrPixelPut4core mix, TPoint position, sBox box, Cardinal opacity);
