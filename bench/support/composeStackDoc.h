// A large document whose composite exercises every part of the stack walk:
// a raster layer in each blend mode at varied opacities, a clipping group, a
// normal set with a clipped member, a pass-through set below full opacity and
// one at full opacity, and a hidden layer. The bottom layer covers the whole
// paper; the others are patches of a few hundred pixels placed so that they
// overlap each other and cross many rows of tiles. Benchmarks time its
// composite; tests compare composites of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace papersupport {

// Varied colours and alphas, a quarter of them 0 and a quarter 255, so no
// blend takes a shortcut everywhere; seed makes the layers differ.
inline Cardinal StackPattern(int32_t x, int32_t y, int32_t seed) {
  const auto h = uint32_t(x * 73 + y * 151 + seed * 977) * 2654435761u;
  const uint32_t a = h >> 24;
  const uint32_t alpha = a < 64 ? 0 : a >= 192 ? 255 : a;
  return (alpha << 24) | (h & 0x00FFFFFFu);
}

// The area of the layer painted with the pattern, reduced levels refreshed.
inline void PaintStackLayer(CLayerData& layer, int32_t seed, const sBox& area) {
  TMTC rows(area.w, 32);
  for (int32_t y0 = 0; y0 < area.h; y0 += 32) {
    const int32_t h = std::min(32, area.h - y0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < area.w; ++x)
        rows.pixelAt(x, y)->all = StackPattern(area.x + x, area.y + y0 + y, seed);
    TPoint pos{area.x, area.y + y0};
    sBox box{0, 0, area.w, h};
    layer.Image()->bltFrom(rows, pos, box, 255);
  }
  layer.updateMipmapCaches();
}

// A bare document of ASide x ASide (current bind version, view images made)
// holding the stack described above; false when it cannot be made.
[[nodiscard]] inline bool MakeComposeStack(TPaper& APaper, int32_t ASide) {
  if (!MakeBarePaper(APaper, ASide, ASide, {.viewImages = true})) return false;
  // One step bottom up: a raster layer ('L'), the begin of a set ('{') or the
  // end of the innermost one ('}').
  struct SStep {
    char what;
    TLayerMode mode = LM_STD;
    uint8_t opacity = 255;
    bool clipped = false;
    bool hidden = false;
  };
  const SStep steps[] = {
      {'L', LM_STD},
      {'L', LM_MUL, 200},
      {'L', LM_ADD, 255, true},
      {'L', LM_SUB, 180, true},
      {'{', LM_STD, 220},
      {'L', LM_SCR},
      {'L', LM_OVLY, 240},
      {'L', LM_HARDLIGHT, 255, true},
      {'}'},
      {'{', LM_PASSTHROUGH, 180},
      {'L', LM_SOFTLIGHT},
      {'L', LM_DIF, 150},
      {'}'},
      {'L', LM_EXCLUSION, 255, false, true},
      {'L', LM_DARK, 230},
      {'L', LM_LIGHT},
      {'L', LM_BURN, 210},
      {'L', LM_DODGE},
      {'L', LM_HUE, 200},
      {'{', LM_PASSTHROUGH, 255},
      {'L', LM_SATURATION},
      {'L', LM_COLOR, 190},
      {'}'},
      {'L', LM_LUMINOSITY},
      {'L', LM_SUBNEG, 170},
      {'L', LM_LINEARLIGHT},
      {'L', LM_VIVIDLIGHT, 220},
      {'L', LM_PINLIGHT},
  };
  CLayerMngr& m = *APaper.__getLayerMngr();
  std::vector<int32_t> ends;
  int32_t painted = 0;
  for (const SStep& step : steps) {
    const int32_t where = ends.empty() ? m.getLayerCount() : ends.back();
    if (step.what == '}') {
      ends.pop_back();
      continue;
    }
    int32_t n;
    if (step.what == '{') {
      n = m.InsertLayerSet(where, step.mode, "set", true);
      if (n < 0) return false;
      for (int32_t& e : ends) e += 2;
      ends.push_back(n);
    } else {
      n = m.insertLayer(where, ASide, ASide, step.mode, ltRaster, false, step.opacity, true);
      if (n < 0) return false;
      for (int32_t& e : ends) e += 1;
      // Patches of about a sixth of the side, stepped across the paper.
      const int32_t w = std::max(ASide / 5, 1), h = std::max(ASide / 6, 1);
      const sBox area = painted == 0
                            ? sBox{0, 0, ASide, ASide}
                            : sBox{(painted * 7 * ASide / 61) % (ASide - w + 1),
                                   (painted * 11 * ASide / 53 + 37) % (ASide - h + 1), w, h};
      PaintStackLayer(*m.getLayer(n), painted++, area);
    }
    CLayerData& L = *m.getLayer(n);
    L.SetOpacity(step.opacity);
    if (step.clipped) L.ChangeUnderLyrClip(true);
    if (step.hidden) L.SetVisible(false);
  }
  return true;
}

}  // namespace papersupport
