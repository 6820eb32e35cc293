/*
 * Grows a stroke's per-call and whole-stroke rectangles around each dab, turns a rectangle into an
 * even-aligned box, zeroes a coverage channel, and overrides a stroke's m_penIfTrans flag for one
 * scope.
 */
#include "main/brush/strokeBoxes.h"

#include "main/brush/stroke.h"
#include "main/raster/channel.h"
#include "main/raster/numericSafe.h"
#include "main/raster/rectClip.h"

void AddStrokeUpdateRect(sRect& step, sRect& all, bool noDabYet, int32_t cx, int32_t cy,
                         int32_t sx, int32_t sy, bool replace) {
  // Widened to 64 bits so that sx + 2 and cx ± ex cannot wrap; SaturateToInt32 then pins each edge
  // to the int32 range. For example, cx 10 and sx 3 give x from 5 to 15.
  const int64_t ex = int64_t(sx) + 2;
  const int64_t ey = int64_t(sy) + 2;
  const sRect rect{detail::SaturateToInt32(cx - ex), detail::SaturateToInt32(cy - ey),
                   detail::SaturateToInt32(cx + ex), detail::SaturateToInt32(cy + ey)};
  if (noDabYet) {
    step = rect;
    all = rect;
    return;
  }
  if (replace) {
    step = rect;
  } else {
    SRectUnion(step, rect);
  }
  SRectUnion(all, rect);
}

void EvenUpdateBox(const sRect& r, sBox& box) {
  // Clearing bit 0 rounds down, also for negatives (-3 becomes -4); adding 1 first rounds the
  // right edge up (5 becomes 6, 6 stays 6).
  const int64_t x0 = int64_t(r.x0) & ~int64_t(1);
  const int64_t y0 = int64_t(r.y0) & ~int64_t(1);
  const int64_t x1 = (int64_t(r.x1) + 1) & ~int64_t(1);
  const int64_t y1 = (int64_t(r.y1) + 1) & ~int64_t(1);
  box = sBox{detail::SaturateToInt32(x0), detail::SaturateToInt32(y0),
             detail::SaturateToInt32(x1 - x0), detail::SaturateToInt32(y1 - y0)};
}

void ClearFlowChannel(TChannel& channel, const sBox* box) {
  if (box == nullptr) {
    channel.PixelFill(0);
    return;
  }
  sBox b = *box;
  channel.fillBox(b, 0);
}

PenIfTransScope::PenIfTransScope(TStroke* stroke, bool set, bool value)
    : stroke_(set ? stroke : nullptr) {
  if (stroke_ != nullptr) {
    saved_ = stroke_->m_penIfTrans;
    stroke_->m_penIfTrans = value;
  }
}

PenIfTransScope::~PenIfTransScope() {
  if (stroke_ != nullptr) stroke_->m_penIfTrans = saved_;
}
