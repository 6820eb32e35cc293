// Filter blocks over layers with an opaque, a half-transparent and a fully
// transparent area besides random pixels, in the settings the banded filters
// must not depend on: a soft selection or none, a layer moved from the
// document's origin, the transparency lock, a part of the rectangle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"

namespace filtertest {

// Columns from the left: a third opaque, a third as random, the rest fully
// transparent above the middle and half transparent below it.
inline void MakeAreas(SAlgoLayer& L) {
  for (int32_t y = 0; y < L.h; ++y)
    for (int32_t x = 0; x < L.w; ++x) {
      sBGRA c{.all = L.flow.getColor(x, y)};
      if (x < L.w / 3)
        c.A = 255;
      else if (x >= 2 * L.w / 3)
        c.all = y < L.h / 2 ? 0u : (c.all & 0x00FFFFFFu) | 0x80000000u;
      L.Set(x, y, c.all);
    }
}

struct SSetting {
  bool selection;
  bool moved;
  bool lock;
  bool part;  // dstRect a part of the layer crossing band edges
  [[nodiscard]] std::string Name() const {
    return std::string(selection ? "sel" : "all") + (moved ? " moved" : "") +
           (lock ? " locked" : "") + (part ? " part" : "");
  }
};

inline std::vector<SSetting> Settings() {
  return {{false, false, false, false},
          {true, false, false, false},
          {true, true, true, false},
          {false, false, true, true},
          {true, true, false, true}};
}

// A layer of w x h (seed) in the setting.
inline std::unique_ptr<SAlgoLayer> AreaLayer(int32_t w, int32_t h, uint32_t seed,
                                             const SSetting& s) {
  auto L = std::make_unique<SAlgoLayer>(w, h, seed);
  MakeAreas(*L);
  if (s.selection) L->SoftSelection(seed + 3);
  if (s.moved) L->p.layerPos = TPoint{9, -5};
  L->p.layerPrt = s.lock;
  if (s.part) L->p.dstRect = sRect{{{w / 5, 61, w - 7, h - 30}}};
  return L;
}

}  // namespace filtertest
