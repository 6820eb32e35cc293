// The hue, saturation, color and luminosity rows beside the peer compositor's
// operators of the same name on the same pixels in one run, a 2048 x 2048 image
// a row at a time:
// - Blt: each mode's blt row (LayerBltRowK, opacity 255) onto an opaque
//   backdrop, on two sources: "peer" the peer blend benchmark's pixels (random
//   colour and alpha, the backdrop's colours random and its alpha made 255) and
//   "noise" opaque uniform noise onto opaque uniform noise;
// - Mix: each mode's mix row (LayerMixRowK, opacity 255) onto the peer
//   benchmark's backdrop of random colour and alpha.
// Run it pinned to one core.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench/peerPair.h"
#include "main/raster/layerMode.h"

namespace {

constexpr int32_t kSide = 2048;
constexpr size_t kPixels = size_t{kSide} * kSide;
constexpr double kMegapixels = double(kPixels) / 1e6;

struct Pixels {
  std::vector<sBGRA> src, dst;
};

struct Scene {
  Pixels peerOpaque, noise, peerTranslucent;
  std::vector<sBGRA> work = std::vector<sBGRA>(kPixels);
  std::vector<sBGRA> peerWork = std::vector<sBGRA>(kPixels);
};

Scene& TheScene() {
  static Scene* scene = [] {
    auto* s = new Scene;
    for (Pixels* p : {&s->peerOpaque, &s->noise, &s->peerTranslucent}) {
      p->src.resize(kPixels);
      p->dst.resize(kPixels);
    }
    std::mt19937 rng(11);
    for (size_t i = 0; i < kPixels; ++i) {
      s->peerTranslucent.src[i].all = rng();
      s->peerTranslucent.dst[i].all = rng();
    }
    s->peerOpaque = s->peerTranslucent;
    for (sBGRA& p : s->peerOpaque.dst)
      p.A = 255;
    std::mt19937 noise(5);
    for (size_t i = 0; i < kPixels; ++i) {
      s->noise.src[i].all = noise() | 0xFF000000u;
      s->noise.dst[i].all = noise() | 0xFF000000u;
    }
    return s;
  }();
  return *scene;
}

pixman_image_t* PeerImage(const sBGRA* pixels) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide,
                                  reinterpret_cast<uint32_t*>(const_cast<sBGRA*>(pixels)),
                                  kSide * 4);
}

struct Mode {
  const char* name;
  fptrBlendRow blt, mix;
  pixman_op_t peer;
};
const Mode kModes[] = {
    {"Hue", LayerBltRowHue, LayerMixRowHue, PIXMAN_OP_HSL_HUE},
    {"Saturation", LayerBltRowSaturation, LayerMixRowSaturation, PIXMAN_OP_HSL_SATURATION},
    {"Color", LayerBltRowColor, LayerMixRowColor, PIXMAN_OP_HSL_COLOR},
    {"Luminosity", LayerBltRowLuminosity, LayerMixRowLuminosity, PIXMAN_OP_HSL_LUMINOSITY},
};

void RunRows(benchmark::State& state, const Pixels& px, fptrBlendRow row, pixman_op_t op) {
  Scene& s = TheScene();
  pixman_image_t* peerSrc = PeerImage(px.src.data());
  pixman_image_t* peerDst = PeerImage(s.peerWork.data());
  peers::RunPair(
      state, kMegapixels, "MP/s",
      [&] {
        std::memcpy(s.work.data(), px.dst.data(), kPixels * sizeof(sBGRA));
        std::memcpy(s.peerWork.data(), px.dst.data(), kPixels * sizeof(sBGRA));
      },
      [&] {
        for (size_t y = 0; y < size_t{kSide}; ++y)
          row(s.work.data() + y * kSide, px.src.data() + y * kSide, kSide, 255);
      },
      [&] {
        pixman_image_composite32(op, peerSrc, nullptr, peerDst, 0, 0, 0, 0, 0, 0, kSide, kSide);
      });
  pixman_image_unref(peerSrc);
  pixman_image_unref(peerDst);
}

// range(0): the mode; range(1): 0 the peer benchmark's pixels, 1 uniform noise.
void BM_HslBltRow(benchmark::State& state) {
  Scene& s = TheScene();
  const Mode& m = kModes[state.range(0)];
  const bool noise = state.range(1) != 0;
  RunRows(state, noise ? s.noise : s.peerOpaque, m.blt, m.peer);
  state.SetLabel(std::string(m.name) + (noise ? " noise" : " peer"));
}
BENCHMARK(BM_HslBltRow)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_HslMixRow(benchmark::State& state) {
  Scene& s = TheScene();
  const Mode& m = kModes[state.range(0)];
  RunRows(state, s.peerTranslucent, m.mix, m.peer);
  state.SetLabel(m.name);
}
BENCHMARK(BM_HslMixRow)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
