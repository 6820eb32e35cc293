/*
 * Turns the record's gradation into a 256-entry colour table and maps each pixel through it by
 * luminance. FilterGradientMap4 applies the table with ApplyLuminanceTableAlpha, and the detail
 * reference applies it with ApplyLuminanceTableReference. Both return false for a bad block, a
 * null record or a length other than 14.
 */
#include "main/filters/gradientMap.h"

#include <new>

#include "main/filters/filterUtils.h"

void InitFltObjGradientMap(sFltObjGradientMap& obj) {
  obj.crsg = nullptr;
  InitGradAttr(obj.attr);
  obj.reverse = false;
  obj.protect = true;
}

namespace detail {

void GradientMapTable(const sFltObjGradientMap& rec, TColorTable& table) {
  // 510 pixels long, sampled at the odd positions: the middle of each of the
  // 256 two-pixel steps (the last one just past the end).
  const CGradation grad(TPoint{0, 0}, TPoint{510 << 16, 0}, rec.crsg);
  for (int32_t i = 0; i < 256; ++i) {
    const sRGBA c = grad.getColor(TPoint{2 * i + 1, 0});
    // With reverse, i = 0 (the sample at 1) fills entry 255, so light pixels take the gradation's
    // start.
    sBGRA& e = table[size_t(rec.reverse ? 255 - i : i)];
    e.B = c.B;
    e.G = c.G;
    e.R = c.R;
    e.A = c.A;
  }
}

bool FilterGradientMap4Reference(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObjGradientMapSize || obj == nullptr) return false;
  const auto& rec = *static_cast<const sFltObjGradientMap*>(obj);
  TColorTable t;
  GradientMapTable(rec, t);
  return ApplyLuminanceTableReference(param, t, rec.protect, true);
}

}  // namespace detail

bool FilterGradientMap4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObjGradientMapSize || obj == nullptr) return false;
  const auto& rec = *static_cast<const sFltObjGradientMap*>(obj);
  try {
    TColorTable t;
    detail::GradientMapTable(rec, t);
    return ApplyLuminanceTableAlpha(param, t, rec.protect);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
