// The colour-range selection's result applied to a document: the rendered
// channel made the new mask. The document window renders the channel; the
// player applies what a record carries.
#pragma once

#include <cstdint>

#include "main/fill/colorMask.h"

class TChannel;
class TPaper;

// Mask maskIndex (below 0: the active mask) replaced by the channel, placed
// at the paper's origin with the paper's size for the merged source, else at
// the layer's offset with its image's size; masking enabled and shown. With
// record, the colour-range packet (its colours and parameters, then the
// channel) and an undo record holding the displaced mask; when either cannot
// be stored the history is cleared and the new mask stays. False, nothing
// changed, for a missing layer or mask, a colour count outside 1..256 or a
// mask that cannot be built.
bool playSelectColorRange(TPaper& document, TChannel& channel, int32_t layerIndex, bool record,
                          const SPicCol* colors, const SColorMask& param, int32_t maskIndex);
