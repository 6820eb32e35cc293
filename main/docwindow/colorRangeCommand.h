// The colour-range selection as the document window runs it: the picked
// colours rendered over the layer (or the merged view image) into the flow
// channel, limited by a selection, and the result applied as the new mask.
#pragma once

#include <cstdint>

#include "main/fill/colorMask.h"

class TChannel;
class TDrawWindow;
class TFlowImage;

// Renders colors[0 .. param.cnt - 1] into the flow image's channel and, when
// at least one pixel is selected, applies it through playSelectColorRange. A
// mask index below 0 means the active mask, which limits the rendering.
// Source: with param.isVRAM the merged view image with every alpha 255 (the
// mask's offset applies), otherwise layer layerIndex (offset: the mask's
// minus the layer's). The flow channel is cleared before and after.
// True without change when nothing is selected; false for a missing document
// or layer, a colour count outside 1..256, a mask whose selection misses the
// layer entirely, a failed rendering, and playSelectColorRange's false.
bool renderSelectColorRange(TDrawWindow& window, TFlowImage& flow, int32_t layerIndex,
                            bool record, const SPicCol* colors, const SColorMask& param,
                            int32_t maskIndex);

// The document's playSelectColorRange (main/paper/paperColorRange.h) on
// the window's document; false without one.
bool playSelectColorRange(TDrawWindow& window, TChannel& channel, int32_t layerIndex, bool record,
                          const SPicCol* colors, const SColorMask& param, int32_t maskIndex);
