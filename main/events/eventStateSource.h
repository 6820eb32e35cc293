// Where the recorder takes the settings that its state packets record: the
// document installs one on its recorder (CEventMngr::stateSource).
#pragma once

struct SEvBasicState;
struct SEvPenState;
struct SEvAllState;

class IEventStateSource {
 public:
  virtual ~IEventStateSource() = default;

  // Each fills every field of s from the current settings; false when they
  // cannot be had, and nothing is recorded.
  [[nodiscard]] virtual bool gatherBasicState(SEvBasicState& s) const = 0;
  [[nodiscard]] virtual bool gatherPenState(SEvPenState& s) const = 0;
  [[nodiscard]] virtual bool gatherAllState(SEvAllState& s) const = 0;
};
