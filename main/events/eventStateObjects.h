// The writers of the object states that the state packets' unit calls: a
// bitmap nib of a brush set (eventStateObjects.cpp).
#pragma once

#include "main/events/eventState.h"

namespace detail {

// The nib of one engine version's brush set: nothing without an enabled nib
// with an image; its identifier record when its image was written already,
// else the nib image packet of a bitmap nib; eswError while the pen
// parameters are not recorded, for a nib of another kind and when a write
// fails.
eEvStateWrite WritePenShapeState(CEventMngr& mngr, bool v5, const SEvPenEngineState& s);

}  // namespace detail
