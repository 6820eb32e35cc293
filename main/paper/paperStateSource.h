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
  // The active stroke's pressure switches, draw colour and mode, opacity,
  // sizes, effects, spacing and air-brush profile; false without a stroke.
  [[nodiscard]] bool gatherPenState(SEvPenState& s) const override;
  // The basic and pen states, and for each engine version its renderer's
  // density map, colours, pen parameters and attributes and render
  // attributes, the active nib's kind and whether it has an image, the
  // stroke's tone and gradation switches and the stroke manager's parameters
  // (those a new manager starts with while the document has none). False
  // without the stroke or either renderer.
  [[nodiscard]] bool gatherAllState(SEvAllState& s) const override;

 private:
  const TPaper& paper_;
};
