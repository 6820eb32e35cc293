// Helpers shared by the units of the selection events.
#pragma once

#include <cstdint>
#include <functional>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/paper/Paper.h"

namespace paperselect {

// The settings an event is recorded with: all of them, or the basic ones
// alone when the full set cannot be gathered.
inline SEvAllState AllStateOf(const TPaper& APaper) {
  SEvAllState state{};
  if (!APaper.EventStateSource().gatherAllState(state)) {
    state = SEvAllState{};
    (void)APaper.EventStateSource().gatherBasicState(state.basic);
  }
  return state;
}

// With ARecord the basic states of the packet, gathered before the change;
// false, the shortage reported, when they cannot be.
bool SelectEventState(const TPaper& APaper, bool ARecord, SEvBasicState& AState);

// The flow image loaded with layer ALayer (not forced) and holding all of
// its image; false when it cannot.
bool LoadFlowForSelection(TPaper& APaper, TFlowImage& AFlow, int32_t ALayer);

// The flow channel, over the box (0, 0, ASize) whose paper origin lies at
// AOrigin, combined into the current mask by AAddType. With ARecord,
// APacket (when given) writes the event with the recorder and the current
// mask index, then udcnMaskReplace is pushed. The displaced mask is freed
// unless the record took it. False, the list unchanged, when no mask could
// be built.
bool CombineFlowIntoMask(TPaper& APaper, TFlowImage& AFlow, int32_t ALayer, const TPoint& AOrigin,
                         const sSize& ASize, eMaskAddType AAddType, bool ARecord,
                         const std::function<bool(CEventMngr&, int32_t)>& APacket);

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
