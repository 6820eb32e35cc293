// Where the recorder takes the settings that its basic states record: the
// document installs one on its recorder (CEventMngr::stateSource).
#pragma once

struct SEvBasicState;

class IEventStateSource {
 public:
  virtual ~IEventStateSource() = default;

  // Fills every field of s from the current settings; false when they cannot
  // be had, and nothing is recorded.
  [[nodiscard]] virtual bool gatherBasicState(SEvBasicState& s) const = 0;
};
