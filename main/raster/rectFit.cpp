/*
 * Keeps positions and boxes inside an area and places content inside a size, either centred
 * unscaled or scaled to keep its aspect.
 */
#include "main/raster/rectFit.h"

#include <algorithm>

namespace {

// extent is 64-bit so that origin + extent, and a width difference passed in, cannot wrap.
void ClampAxis(int32_t& pos, int32_t origin, int64_t extent) {
  if (extent <= 0) {
    pos = origin;
  } else if (pos < origin) {
    pos = origin;
  } else if (pos >= origin + extent) {
    pos = static_cast<int32_t>(origin + extent - 1);
  }
}

}  // namespace

void SBoxClampPos(sBox& box, const sBox& area) {
  ClampAxis(box.x, area.x, area.w);
  ClampAxis(box.y, area.y, area.h);
}

bool SBoxFitInto(sBox& box, const sBox& area) {
  if (box.w > area.w || box.h > area.h) return false;
  // The axis range is the width difference; area width 10 and box width 4 allow x from 0 to 5,
  // while equal widths give extent 0 and put x on the origin.
  ClampAxis(box.x, area.x, int64_t{area.w} - box.w);
  ClampAxis(box.y, area.y, int64_t{area.h} - box.h);
  return true;
}

bool FitAspectBox(sBox& out, const sSize& area, const sSize& content) {
  if (content.x <= 0 || content.y <= 0) {
    // No aspect to keep; dividing by the content's extent would fault.
    out = sBox{0, 0, area.x, area.y};
    return true;
  }
  // Integer quotients rounded once to Single, as the ratios are compared.
  const auto contentRatio = static_cast<Single>(static_cast<long double>(content.x) / content.y);
  const auto areaRatio = static_cast<Single>(static_cast<long double>(area.x) / area.y);
  if (contentRatio == areaRatio) {
    out = sBox{0, 0, area.x, area.y};
  } else if (contentRatio > areaRatio) {
    const int64_t h = std::max<int64_t>(1, int64_t{content.y} * area.x / content.x);
    out.w = area.x;
    out.h = static_cast<int32_t>(h);
    out.x = 0;
    out.y = static_cast<int32_t>((int64_t{area.y} - h) / 2);
  } else {
    const int64_t w = std::max<int64_t>(1, int64_t{content.x} * area.y / content.y);
    out.h = area.y;
    out.w = static_cast<int32_t>(w);
    out.y = 0;
    out.x = static_cast<int32_t>((int64_t{area.x} - w) / 2);
  }
  return true;
}

bool CenterOrFitBox(sBox& out, const sSize& area, const sSize& content) {
  // Centring uses 64-bit differences, so an odd remainder rounds toward zero.
  if (content.x <= area.x && content.y <= area.y) {
    out = sBox{static_cast<int32_t>((int64_t{area.x} - content.x) / 2),
               static_cast<int32_t>((int64_t{area.y} - content.y) / 2), content.x, content.y};
    return true;
  }
  return FitAspectBox(out, area, content);
}
