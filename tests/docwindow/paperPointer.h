// The pointer over a document window, given in paper coordinates and
// delivered to the window's input at the view pixel they fall on, as the
// toolkit would report it.
#pragma once

#include <cmath>
#include <cstdint>

#include "main/docwindow/drawWindow.h"
#include "main/raster/vclUtil.h"

namespace testsupport {

class CPaperPointer {
 public:
  virtual ~CPaperPointer() = default;

  TPoint View(sFPos APaper) {
    const sFPos v = PointerWindow().paperToView(APaper);
    return TPoint{int32_t(std::lround(v.x)), int32_t(std::lround(v.y))};
  }
  void Hover(sFPos APaper) {
    const TPoint v = View(APaper);
    PointerWindow().Input().FormMouseMove(0, v.x, v.y);
  }
  void Press(sFPos APaper) {
    const TPoint v = View(APaper);
    PointerWindow().Input().FormMouseDown(TMouseButton::mbLeft, ssLeft, v.x, v.y);
  }
  void Drag(sFPos APaper) {
    const TPoint v = View(APaper);
    PointerWindow().Input().FormMouseMove(ssLeft, v.x, v.y);
  }
  void Release(sFPos APaper) {
    const TPoint v = View(APaper);
    PointerWindow().Input().FormMouseUp(TMouseButton::mbLeft, ssLeft, v.x, v.y);
  }
  void Click(sFPos APaper) {
    Press(APaper);
    Release(APaper);
  }

 protected:
  // The window the pointer moves over.
  virtual TDrawWindow& PointerWindow() = 0;
};

}  // namespace testsupport
