// What the players make of the document's answers to a replayed event.
#pragma once

#include "main/events/eventStatus.h"

// The one place that decides which answers of the document end the replay:
// a refusal does; an event with nothing to do (a stroke that put no dab, a
// fill that met no pixel of the layer or the selection) plays on.
[[nodiscard]] inline bool PlaysOn(eEvApply answer) {
  return answer != eaRefused;
}

// A document handler that answers true or false: false is a refusal.
[[nodiscard]] inline eEvApply AnswerOf(bool accepted) {
  return accepted ? eaDone : eaRefused;
}
