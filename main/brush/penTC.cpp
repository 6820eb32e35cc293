#include "main/brush/penTC.h"

void CPenTC::clear() {
  iszR = sSize{0, 0};
  fszR = sFSize{0, 0};
  center = sFPos{0, 0};
}

bool CPenTC::init(const TMTC& /*source*/, Single /*x*/, Single /*y*/, Single /*radius*/) {
  clear();
  return false;
}

bool CPenTC::getOffset(TPoint& offset, Single /*radius*/) const {
  offset = TPoint{0, 0};
  return false;
}
