// The graphic progress bar and the graphic label as far as they run without
// a window: the text a bar shows, its picture, the greyed picture of a label
// and the value a label drag reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "main/ui/memoryGraphic.h"
#include "main/ui/uiText.h"

enum TGraphicProgressBarType : uint8_t { gpbPercent, gpbPosition, gpbPastTime, gpbRestTime };

// Milliseconds still to go when APosition of AMax took AElapsed: elapsed x
// (max - position) div position in 64 bits, so a long task with many steps
// does not wrap. 0 when the position is 0 or less, and 0 at or past the
// maximum (a task cannot have less than nothing left).
[[nodiscard]] uint64_t GraphicProgressRestTime(uint32_t AElapsed, int32_t APosition, int32_t AMax);

// The bar's text. AElapsed is the clock now less the start, in 32 bits.
//   gpbPercent  "42.50%": position / maximum (a maximum of 0 counts as
//               complete) as a percent limited to 0 .. 100;
//   gpbPosition "7 / 20";
//   gpbPastTime "経過: 0:01:05.250", gpbRestTime "残り: ..." the same way.
[[nodiscard]] std::u16string GraphicProgressText(TGraphicProgressBarType AType, int32_t APosition,
                                                 int32_t AMax, uint32_t AElapsed);

// The bar's picture: a grey-text outline, a window-colour outline inside it,
// the rest button face; the done part from the inner left edge over
// trunc(f x inner width + 0.5) pixels (cut to the picture) tinted half with
// the highlight colour; AText right-aligned and centred vertically in the
// inner rectangle, cut with an ellipsis (without a text layer the picture
// has no text). Nothing for a picture without pixels or smaller than 4 x 4;
// false then.
bool DrawGraphicProgressBar(TMemoryGraphic& AImage, int32_t APosition, int32_t AMax,
                            std::u16string_view AText, const TUIFont& AFont);

// The greyed picture of a label: ADisabled takes ASource's size; each pixel
// the grey-text colour with the alpha trunc((255 - (b + g + r) / 3) x a /
// 255), so dark opaque pixels become opaque grey and light or clear ones
// clear.
bool MakeGreyedImage(const TMemoryGraphic& ASource, TMemoryGraphic& ADisabled);

// The value a label drag reports at AX: (AX - ALastX) / 100 + AStart.
[[nodiscard]] float GraphicLabelDragValue(int32_t AX, int32_t ALastX, float AStart);
