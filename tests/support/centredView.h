// A document view placed for a test: centred at a scale, turned and mirrored
// or not, its scroll bars following.
#pragma once

#include <cstdint>

#include "main/docwindow/paperView.h"

namespace testsupport {

inline void CentreView(TPaperView& AView, int32_t AScale, Single ADegree, bool AMirror) {
  AView.Geometry().SetViewDegree(ADegree);
  AView.Geometry().SetViewFlipHorizontal(AMirror);
  AView.ChangeZoom(AScale, false, nullptr, false);
  AView.MoveToCenter();
  AView.resetScrollBars();
}

}  // namespace testsupport
