// The blend modes beside the peer compositor's operators of the same name on
// the same pixels in one run: a 4096 x 4096 image with random colours and alpha
// onto a backdrop with random alpha, through each mode's general mix (fnMix,
// per pixel, coverage = source alpha) and through the peer's separable and
// hue-saturation-luminosity operators. Run it pinned to one core.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <random>

#include "bench/peerPair.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr double kMegapixels = double(kSide) * kSide / 1e6;

struct Scene {
  TMTC src{kSide, kSide};
  TMTC translucent{kSide, kSide};
  TMTC work{kSide, kSide};
  TMTC peerWork{kSide, kSide};
  pixman_image_t* peerSrc = nullptr;
  pixman_image_t* peerDst = nullptr;
};

pixman_image_t* PeerImage(TMTC& img) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, img.Width(), img.Height(),
                                  reinterpret_cast<uint32_t*>(img.pixelAt(0, 0)),
                                  img.Width() * 4);
}

Scene& TheScene() {
  static Scene* scene = [] {
    auto* s = new Scene;
    std::mt19937 rng(11);
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t x = 0; x < kSide; ++x) {
        s->src.pixelAt(x, y)->all = rng();
        s->translucent.pixelAt(x, y)->all = rng();
      }
    }
    s->peerSrc = PeerImage(s->src);
    s->peerDst = PeerImage(s->peerWork);
    return s;
  }();
  return *scene;
}

struct Pair {
  const char* name;
  TLayerMode ours;
  pixman_op_t peer;
};
constexpr Pair kPairs[] = {
    {"Multiply", LM_MUL, PIXMAN_OP_MULTIPLY},
    {"Screen", LM_SCR, PIXMAN_OP_SCREEN},
    {"Overlay", LM_OVLY, PIXMAN_OP_OVERLAY},
    {"Darken", LM_DARK, PIXMAN_OP_DARKEN},
    {"Lighten", LM_LIGHT, PIXMAN_OP_LIGHTEN},
    {"ColorDodge", LM_DODGE, PIXMAN_OP_COLOR_DODGE},
    {"ColorBurn", LM_BURN, PIXMAN_OP_COLOR_BURN},
    {"HardLight", LM_HARDLIGHT, PIXMAN_OP_HARD_LIGHT},
    {"SoftLight", LM_SOFTLIGHT, PIXMAN_OP_SOFT_LIGHT},
    {"Difference", LM_DIF, PIXMAN_OP_DIFFERENCE},
    {"Exclusion", LM_EXCLUSION, PIXMAN_OP_EXCLUSION},
    {"Hue", LM_HUE, PIXMAN_OP_HSL_HUE},
    {"Saturation", LM_SATURATION, PIXMAN_OP_HSL_SATURATION},
    {"Color", LM_COLOR, PIXMAN_OP_HSL_COLOR},
    {"Luminosity", LM_LUMINOSITY, PIXMAN_OP_HSL_LUMINOSITY},
};

void BM_Mode(benchmark::State& state) {
  Scene& s = TheScene();
  const Pair& p = kPairs[state.range(0)];
  const fptrPixelPut4core mix = GetLayerParam(p.ours).fnMix;
  peers::RunPair(
      state, kMegapixels, "MP/s",
      [&] {
        s.work.CopyFrom(s.translucent);
        s.peerWork.CopyFrom(s.translucent);
      },
      [&] {
        TPoint d{0, 0};
        sBox b{0, 0, kSide, kSide};
        s.src.bltToEx(s.work, d, b, 255, mix);
      },
      [&] {
        pixman_image_composite32(p.peer, s.peerSrc, nullptr, s.peerDst, 0, 0, 0, 0, 0, 0, kSide,
                                 kSide);
      });
  state.SetLabel(p.name);
}
BENCHMARK(BM_Mode)
    ->DenseRange(0, int(std::size(kPairs)) - 1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
