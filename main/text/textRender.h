// Laying a text list out and rasterising it, as the document draws text
// layers and selection texts.
//
// Layout uses only what every character stores: its font's text metrics, its
// glyph metrics, its coverage image and its style's kerning and leading, so
// redrawing a text costs one walk and one blit per character. Horizontal
// text starts at the baseline of its first line; vertical text at the top
// right corner of its first column. A line runs from the start of the list
// or the entry after a 10 up to (not including) the next 13.
//
// The line measures are public because the text editor steps its caret and
// marks by the same rules. They work in 32 bits: a line may be wider than
// 65535 pixels.
#pragma once

#include <cstdint>

#include "main/raster/channel.h"
#include "main/raster/geomRecords.h"
#include "main/raster/tmtc.h"
#include "main/text/textData.h"

// ---- Line measures -----------------------------------------------------------
// Each takes an entry index; an index at or past the end stands for the
// (empty) place after the last entry.

// The index after the last 10 at or before the entry, or 0.
[[nodiscard]] int32_t LineStartIndex(const TFontList& AList, int32_t AIndex);
// The index before the first 13 at or after the entry, or the last index.
[[nodiscard]] int32_t LineEndIndex(const TFontList& AList, int32_t AIndex);

struct SLineExtent {
  // Highest less lowest pen position reached along the line (0 included).
  int32_t width = 0;
  // The pen after the last entry's advance, before its kerning.
  int32_t advance = 0;
};
// The line holding the entry: the pen moves by each entry's advance (cell
// increment along the writing direction), then by its kerning.
[[nodiscard]] SLineExtent LineExtent(const TFontList& AList, int32_t AIndex);
// The largest line width of the list.
[[nodiscard]] int32_t MaxLineWidth(const TFontList& AList);
// How far the line holding the entry starts before the origin: 0 for left
// alignment, the line's advance for right alignment, and for centring
// (maxWidth div 2) - ((maxWidth - width) div 2), so the line's middle lies on
// the origin.
[[nodiscard]] int32_t AlignOffset(const TFontList& AList, int32_t AIndex);
// The cell height of the line after the 10 at AIndex: the largest cell height
// of its entries up to the next 13, or the 10's own when that line is empty.
// False, AHeight left as it was, when the 10 is the last entry or AIndex is
// outside the list.
bool NextLineHeight(const TFontList& AList, int32_t AIndex, int32_t& AHeight);
// The largest cell height of the first line, or that of its 13 when the line
// is empty. False with 0 for an empty list.
bool FirstColumnWidth(const TFontList& AList, int32_t& AWidth);

// ---- Drawing -------------------------------------------------------------------

// The list laid out from AOrigin and drawn in each character's colour into
// AImage (nullptr only measures); ARect's left and top are the start of the
// first line on input (callers set them to the origin), the covered
// rectangle on output (right and bottom exclusive). Characters without a
// coverage image are neither drawn nor stepped over; drawing is clipped to
// the image. An empty list gives the start point's empty rectangle.
bool DrawTextLayerImage(const TFontList& AList, const TPoint& AOrigin, sRect& ARect,
                        TMTC* AImage);
// The same walk, each character's coverage combined into AChannel keeping the
// larger value (nullptr only measures).
bool DrawTextLayerMask(const TFontList& AList, const TPoint& AOrigin, sRect& ARect,
                       TChannel* AChannel);
// The rectangle the laid-out text covers when anchored at AOrigin.
bool CalcTextLayerRect(const TFontList& AList, const TPoint& AOrigin, sRect& ARect);

// Rescales every character's point size by whichever of ASx, ASy lies
// farther from 1 (ties take ASy): floor(factor * size + 0.5), kept within 1
// to 999; with AHalve each kerning and leading is halved (towards zero).
// Then every entry is measured again in its new size; an entry that cannot
// be measured keeps the metrics it had. Coverage images are not rebuilt.
// False, nothing changed, for an absent list, a ratio that is not finite or
// a factor that is not positive; false after the rescale when some entry could not
// be measured; true for an empty list.
bool ScaleTextList(TFontList* AList, float ASx, float ASy, bool AHalve);
