/*
 * Keeps the installed tool window in an atomic pointer: SetReplayToolWindow swaps it and hands
 * back the previous one, and SetPlayPenMtd reads it once per call and answers false while none is
 * installed.
 */
#include "main/replay/toolWindow.h"

#include <atomic>

namespace {

std::atomic<IReplayToolWindow*> gToolWindow{nullptr};

}  // namespace

IReplayToolWindow* SetReplayToolWindow(IReplayToolWindow* AToolWindow) {
  return gToolWindow.exchange(AToolWindow);
}

bool SetPlayPenMtd(const CGradeMapObj& AGradeMap, const CPenShapeObj* AShape,
                   const SPenRenderAttr& AAttr, const SStrokeParam& AParam, bool AUseGrad,
                   bool AUseTone) {
  IReplayToolWindow* window = gToolWindow.load();
  if (window == nullptr) return false;
  return window->SetPlayPenMtd(AGradeMap, AShape, AAttr, AParam, AUseGrad, AUseTone);
}
