// The pictures of the levels and threshold dialogs' own controls: the
// histogram of the counted layer and the levels trackbar with its handles,
// drawn into off-screen surfaces the Qt controls show as they are.
#pragma once

#include <cstdint>

#include "main/filters/histogram.h"
#include "main/filters/levelsHandles.h"
#include "main/ui/memoryGraphic.h"

// The histogram drawing: 258 x 102, a 256 x 100 inside at (1, 1).
inline constexpr int32_t kHistogramViewWidth = 258;
inline constexpr int32_t kHistogramViewHeight = 102;

// A new drawing: the surface sized and framed with a one-pixel sunken edge
// (button shadow top and left, button highlight bottom and right), the inside
// white. False when the surface cannot be made.
bool MakeHistogramView(TMemoryGraphic& AViewTC);
// The inside filled with white, then the tables of AType: the red, green and
// blue bars each multiplied into what is there (HISTOGRAM_RGB) or one of them
// alone, or the luminance in black written plainly. Level i is column i + 1;
// its bar runs from row HistogramBarTop + 1 down to row 100. A table without
// occupied levels draws nothing.
bool DrawHistogramView(TMemoryGraphic& AViewTC, const CHistogramCounts& AData,
                       eHistogramType AType);

// The trackbar's picture on a surface of the control's size (at least 4 x 4):
// the bar with its sunken edge, filled with the window-frame colour (input) or
// framed and shaded from black to the channel's colour (output), the handles
// (position markers 4, 5 and 6; the middle one on the input bar only), and a
// disabled trackbar covered with the button face at alpha 170.
bool DrawLevelsTrackbar(TMemoryGraphic& AImage, const TLevelsHandles& AHandles,
                        TLevelsChannel AChannel, bool AEnabled);
