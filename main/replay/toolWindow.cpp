#include "main/replay/toolWindow.h"

bool SetPlayPenMtd(const CGradeMapObj& /*AGradeMap*/, const CPenShapeObj* /*AShape*/,
                   const SPenRenderAttr& /*AAttr*/, const SStrokeParam& /*AParam*/,
                   bool /*AUseGrad*/, bool /*AUseTone*/) {
  return false;
}
