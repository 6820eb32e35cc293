// The gradient map: every pixel of the filter rectangle takes the colour a
// gradation has at the pixel's luminance, dark pixels its start, light ones
// its end (reverse: the other way round).
#pragma once

#include <cstdint>

#include "main/brush/gradation.h"
#include "main/filters/filterParams.h"
#include "main/filters/filterUtils.h"

// The record's size as the filter core passes it; the record itself lives in
// memory only (the event carries the gradation's stops instead).
inline constexpr int32_t kFltObjGradientMapSize = 14;

struct sFltObjGradientMap {
  const CColorSlotGroup* crsg = nullptr;  // not owned
  SGradAttr attr{};                       // the dialog's choice; not read by the filter
  bool reverse = false;
  bool protect = true;  // keep the layer's alpha
};

// crsg none, attr cleared with one repetition, reverse off, protect on.
void InitFltObjGradientMap(sFltObjGradientMap& obj);

[[nodiscard]] bool FilterGradientMap4(sFlt4Params* param, const void* obj, int32_t len);

namespace detail {
// The 256 colours of the map: entry i the gradation's colour at (2i + 1) / 510
// of its length (entry 255 - i with reverse), red, green, blue and opacity
// moved into their sBGRA places.
void GradientMapTable(const sFltObjGradientMap& rec, TColorTable& table);
// Pixel by pixel on the calling thread: the reference of the banded run.
[[nodiscard]] bool FilterGradientMap4Reference(sFlt4Params* param, const void* obj, int32_t len);
}  // namespace detail
