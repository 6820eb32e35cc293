#include "main/docwindow/windowView.h"

bool SetDisplaySize(const TPaper& /*ADocument*/, int32_t /*AWidth*/, int32_t /*AHeight*/) {
  return false;
}
