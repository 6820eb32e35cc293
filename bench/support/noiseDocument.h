// A document whose only layer holds random opaque colours: the source of the
// benchmarks that filter or sample a whole layer.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "main/docwindow/drawWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/vtc.h"

namespace benchsupport {

// A document of ASide x ASide whose layer holds random opaque colours drawn
// from ASeed; null when the document cannot be made.
inline std::unique_ptr<TDrawWindow> NoiseDocument(SRenderSettings& ASettings, int32_t ASide,
                                                  uint32_t ASeed) {
  auto window = std::make_unique<TDrawWindow>(ASettings);
  TPaper& p = *window->paper();
  if (!p.eventEditCreate("bench", p.FlowImage(), ASide, ASide, 72, false, false)) return nullptr;
  CLayerData& layer = *p.getLayerData(0);
  std::mt19937 rng(ASeed);
  std::vector<uint8_t> lane(size_t(layer.Image()->Width()));
  for (int32_t y = 0; y < layer.Image()->Height(); ++y) {
    for (int32_t ch = 0; ch < 4; ++ch) {
      for (auto& v : lane) v = ch == 3 ? 255 : uint8_t(rng());
      (void)layer.Image()->copyLine(0, y, ch, lane.data(), int32_t(lane.size()));
    }
  }
  return window;
}

}  // namespace benchsupport
