// An engine on the first rectangle (20, 10)-(220, 110) of a 1000 x 600 paper,
// with helpers that drag its handles as the document would.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "main/transform/selectTransform.h"

namespace selection_test {

inline constexpr sSize kPaper{1000, 600};
inline constexpr float kPi = std::numbers::pi_v<float>;

struct TestEngine {
  TSelectTransform t{nullptr, nullptr, 0};
  explicit TestEngine(eTransformMode mode = tmFreeTransform,
                      uint32_t anchorPos = kAnchorOnFrameCentre) {
    sRect r;
    r.x0 = 20, r.y0 = 10, r.x1 = 220, r.y1 = 110;
    EXPECT_TRUE(t.setFirstParam(&r, transTargetLayer, &kPaper, mmNearestNeighbor, anchorPos));
    t.FTransformMode = mode;
  }
  sFPos At(eMarkerType m) const { return t.getMarkerPoints(m); }
  // Button down at `from` with the modifier state.
  void Press(sFPos from, eCommandShiftType shift = csNone) {
    t.setMarkerTypeInPos(&from, 10);
    t.SetTransformCommand(shift);
    t.dragStart(&from);
  }
  void To(sFPos p) { t.transform(&p); }
  // A drag of one step from `from` by (dx, dy), without the button up.
  void Drag(sFPos from, float dx, float dy, eCommandShiftType shift = csNone) {
    Press(from, shift);
    To(sFPos{from.x + dx, from.y + dy});
  }
};

inline sFPos Rotated(sFPos p, sFPos c, float a) {
  const float ca = std::cos(a), sa = std::sin(a);
  return sFPos{c.x + (p.x - c.x) * ca - (p.y - c.y) * sa, c.y + (p.x - c.x) * sa + (p.y - c.y) * ca};
}

inline void ExpectNear(sFPos got, sFPos want, float tol, const char* what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

}  // namespace selection_test
