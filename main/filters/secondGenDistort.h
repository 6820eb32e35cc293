// The twist, emboss and wave of the second filter generation, kept so that
// old painting-event records replay pixel for pixel. Like the oldest
// generation they take a copy of the layer made before the run (ASource, the
// size of the layer image), the layer and the document's active mask; unlike
// it they work on the filter rectangle (GetFilterRect) and read the layer's
// transparency lock themselves.
//
// - The coverage of layer pixel (x, y) is the mask's value there, moved by
//   the mask's offset to the layer, 255 without a mask image; a coverage of
//   0 skips the pixel.
// - Every colour is the bilinear wrapping sample of the source
//   (SampleBilinearBlock, wrap on) at a 16.16 point. A point beyond the
//   32-bit 16.16 range is first moved by whole turns of the image towards 0,
//   which the wrapping sample cannot tell apart (its column is taken modulo
//   the width, its fraction from the low bits); on sides of 32768 pixels and
//   more, where the 16.16 form ends inside the image, it is limited to that
//   form's range.
// - The twist and the wave write through the lock: locked, the keep-alpha
//   writer with the coverage (PixelPutCoverage); unlocked, the sample itself
//   (the coverage only decides whether the pixel is written).
// - An amount of zero copies the source back over the layer and answers true.
// - A value that is not a finite number, a source of another size than the
//   layer, or a selection that leaves nothing of the layer answers false with
//   the layer unchanged; so does a tile that cannot be committed, part way.
//
// The constants are the generation's own: a turn is 6.28318 radians and the
// wave's half period 3.14159, not pi.
#pragma once

#include "main/raster/cellBits.h"

class CBlockVMTC;
class CLayerData;
class CMaskData;

// AAmount turns around the centre (trunc(width * ACenterX), trunc(height *
// ACenterY)), the turn 6.28318 (1 - d / R) at distance d, falling to 0 at the
// radius R; the layer starts as the source and pixels at R and beyond keep
// it. R is the half side w of the centred square the layer fits in from the
// centre (ASquare: only pixels less than w from the centre on both axes
// turn) or the half diagonal of the rectangle it fits in.
[[nodiscard]] bool TwistOld(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                            Single AAmount, bool ASquare, Single ACenterX, Single ACenterY);

// Emboss lit from AAngle radians (the vector (0, 1) turned by it) at AHeight
// pixels: each colour channel 128 + (A - B) / 2, A and B the samples before
// and after the pixel along the vector, written with the keep-alpha writer
// whatever the lock. A height of 0 or less copies the source back.
[[nodiscard]] bool EmbossOld(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                             Single AAngle, Single AHeight);

// Each pixel samples the source moved by a column wave (amplitude AColAmp
// pixels, AColFreq periods across the width) and a row wave (ARowAmp,
// ARowFreq down the height), both at the phase APhase radians. With both
// products of amplitude and frequency 0 the source is copied back.
[[nodiscard]] bool WaveOld(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                           Single AColAmp, Single ARowAmp, Single AColFreq, Single ARowFreq,
                           Single APhase);
