// Helpers shared by the units of the selection events.
#pragma once

#include "main/events/eventMngr.h"
#include "main/paper/Paper.h"

namespace paperselect {

// The recorder when it takes packets now, else nullptr.
inline CEventMngr* TakingRecorder(const TPaper& APaper) {
  CEventMngr* recorder = APaper.__getEventMngr();
  return recorder != nullptr && recorder->canRecord() ? recorder : nullptr;
}

// The flow channel cleared whatever way the operation leaves, so that no
// coverage lingers for the next stroke.
class ClearFlowScope {
 public:
  explicit ClearFlowScope(TFlowImage& AFlow) : FFlow(AFlow) {}
  ~ClearFlowScope() { FFlow.clearAlpha(); }
  ClearFlowScope(const ClearFlowScope&) = delete;
  ClearFlowScope& operator=(const ClearFlowScope&) = delete;

 private:
  TFlowImage& FFlow;
};

}  // namespace paperselect
