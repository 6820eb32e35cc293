// The document's settings as its recorder's basic states read them.
#pragma once

#include "main/events/eventStateSource.h"

class TPaper;

class TPaperStateSource final : public IEventStateSource {
 public:
  explicit TPaperStateSource(const TPaper& APaper) : paper_(APaper) {}

  // The layer binding version, canvas colour and its switches, gradation,
  // active layer and mask and whether masks limit painting; the background
  // colour and the tone and gradation switches of the active stroke (0 and
  // off without one). Always true.
  [[nodiscard]] bool gatherBasicState(SEvBasicState& s) const override;

 private:
  const TPaper& paper_;
};
