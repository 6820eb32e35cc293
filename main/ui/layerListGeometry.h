// The arithmetic of the layer list: where its eye, link and content cells
// lie in a row, which zone a press lands in, the zone of a row's icon, the
// row and the halves a dragged layer points at, and the size of a layer's
// thumbnail in its preview square. Headless: the layer list view asks these
// and talks to the document.
//
// X positions are item-surface columns unless said otherwise; "div" truncates
// towards zero, negative positions included.
#pragma once

#include <cstdint>
#include <string>

#include "main/raster/geomRecords.h"
#include "main/ui/qrType.h"

// The eye cell spans columns 0 .. 14 with a frame line at 15, the link cell
// 16 .. 31 with its line at 32; the content starts at 32. Text rows have no
// lines: eye 0 .. 14, link 15 .. 29, content from 33.
inline constexpr int32_t kLayerEyeRight = 15;
inline constexpr int32_t kLayerLinkLeft = 16;
inline constexpr int32_t kLayerLinkRight = 32;
inline constexpr int32_t kLayerContentLeft = 32;
inline constexpr int32_t kLayerTextLinkLeft = 15;
inline constexpr int32_t kLayerTextLinkRight = 30;
inline constexpr int32_t kLayerTextContentLeft = 33;
// The eye, link and active-layer images are 13 square, the clipping image 9.
inline constexpr int32_t kLayerCellImageSide = 13;
// The glyphs of a transparency-locked layer and of a layer larger than the
// canvas: the central 16 x 16 of the 24 x 24 tool glyph.
inline constexpr int32_t kLayerFlagGlyphSide = 16;
// The opacity and blend-mode line of the medium and large rows.
inline constexpr int32_t kLayerSecondLineHeight = 14;

// The indentation of one set level: 12, 17, 25 and 12 pixels for lvListS,
// lvListM, lvListL and lvText; 0 for the other presentations.
[[nodiscard]] int32_t LayerListIndent(TListViewType t);
// The side of a set or text icon: 17, 25, 41 and 11 for the same four; 0
// otherwise.
[[nodiscard]] int32_t LayerListIconSide(TListViewType t);
// The icon table slot of a presentation: 0 .. 3 for lvListS, lvListM,
// lvListL and lvText; -1 for the others.
[[nodiscard]] int32_t LayerListIconSlot(TListViewType t);

// Where a row's content starts: for the row presentations 32 + 9 per
// old-style group level + the indentation per set level; for lvText 33 + 8
// per group level + the indentation per set level.
[[nodiscard]] int32_t LayerListContentLeft(TListViewType t, int32_t GroupLevel, int32_t NestLevel);

// The zone of a left press, by X in control coordinates (the list area
// starts at 2): the eye below 16, the link from 16 to 32, the body beyond.
enum class TLayerPressZone : uint8_t { Eye, Link, Body };
[[nodiscard]] TLayerPressZone LayerListPressZone(int32_t X);

// The columns [Left, Right) of a row's icon zone in control coordinates: e =
// 32 + indentation x nesting level (+ 12 for a clipped layer) + (h - icon
// side) div 2 up to e + icon side + h div 2, h being the row's height without
// its separator line.
struct TLayerIconZone {
  int32_t Left = 0;
  int32_t Right = 0;
  [[nodiscard]] bool Contains(int32_t X) const { return X >= Left && X < Right; }
};
[[nodiscard]] TLayerIconZone LayerListIconZone(TListViewType t, int32_t NestLevel, bool Clipped,
                                               int32_t RowHeight);
// A double click on a set row left of this column (control coordinates)
// expands or collapses it: 32 + indentation x nesting level + h + 3.
[[nodiscard]] int32_t LayerListExpandLimit(TListViewType t, int32_t NestLevel, int32_t RowHeight);

// The row a dragged layer points at, in a bottom-up list of Count rows whose
// list area starts at InnerTop, rows ItemHeight apart, ScrollPos rows
// scrolled: with k = (Y - InnerTop) div h the row is Count - 1 - (ScrollPos
// + k); CursorUpper says the pointer is in the upper half of that row,
// DropUpper in its top quarter. Below the bottom row (Row < 0) both are
// false.
struct TLayerDropPlace {
  int32_t Row = -1;
  bool CursorUpper = false;
  bool DropUpper = false;
};
[[nodiscard]] TLayerDropPlace LayerListDropPlaceAt(int32_t Y, int32_t InnerTop, int32_t ItemHeight,
                                                   int32_t ScrollPos, int32_t Count);

// The thumbnail's place in the preview square of side Side: the square for
// an empty or square thumbnail; a wider one keeps the width and takes height
// x side div width, a taller one the height and width x side div height.
[[nodiscard]] sSize LayerListPreviewFit(int32_t Side, int32_t ThumbWidth, int32_t ThumbHeight);

// The opacity of the second line: opacity x 100 / 255 rounded to a whole
// percent, followed by "%".
[[nodiscard]] std::u16string LayerListOpacityText(uint8_t Opacity);
