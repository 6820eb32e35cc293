// The tool bar's images: 21 pictures of 24 x 24 pixels with alpha, one set
// for enabled and one for disabled buttons, the disabled picture the enabled
// one greyed and lighter. A button's image number picks the picture: 0 new,
// 1 open, 2 save, 3 save the record, 4 undo, 5 redo, 6 copy, 7 paste, 8 cut,
// 9 fill, 10 delete, 11 free transform, 12 select all, 13 deselect, 14 invert
// the selection, 15 zoom in, 16 zoom out, 17 reset the view, 18 rotate
// counter-clockwise, 19 rotate clockwise, 20 reset the rotation.
#pragma once

#include <cstdint>
#include <vector>

#include "main/raster/colorRec.h"

constexpr int32_t kToolBarImageCount = 21;
constexpr int32_t kToolBarImageSide = 24;

// Which of the tool bar's two image lists.
enum class TToolBarImageSet : uint8_t { Enabled, Disabled };

// The kToolBarImageSide squared pixels of image AIndex of ASet, rows
// top-down, straight alpha. Empty for an index outside 0 ..
// kToolBarImageCount - 1.
[[nodiscard]] std::vector<sBGRA> ToolBarImagePixels(TToolBarImageSet ASet, int32_t AIndex);
