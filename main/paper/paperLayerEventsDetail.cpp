/*
 * Converts paper rectangles to the box form of undo records, and layer index lists to the 16-bit
 * form of layers packets.
 */
#include "main/paper/paperLayerEventsDetail.h"

#include <algorithm>

#include "main/raster/rectClip.h"

namespace detail::layerEvents {

sBox RectToBox(const sRect& ARect) {
  if (SRectIsEmpty(ARect)) return sBox{0, 0, 0, 0};
  // For example, (10,20)-(40,60) becomes a box at 10,20 of size 30x40.
  return sBox{ARect.x0, ARect.y0, ARect.x1 - ARect.x0, ARect.y1 - ARect.y0};
}


std::vector<uint16_t> IndexList16(const std::vector<int32_t>& AList) {
  std::vector<uint16_t> out;
  out.reserve(AList.size());
  for (int32_t i : AList)
    out.push_back(uint16_t(i));
  return out;
}

}  // namespace detail::layerEvents
