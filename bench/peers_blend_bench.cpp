// The blend modes beside the peer compositor's operators of the same name on
// the same pixels in one run, on 4096 x 4096 images. Run it pinned to one core.
//   BM_Mode   each mode's general mix (fnMix, per pixel, coverage = source alpha):
//             an image with random colours and alpha onto a backdrop with random
//             alpha, beside the peer's separable and hue-saturation-luminosity
//             operators
//   BM_Blt    each mode's Blt row (fnBlt through the row table, as a view with
//             its canvas colour shown composites) onto an opaque backdrop, on two
//             pixel distributions: uniform noise (random colours and alpha) and
//             the peer's own benchmark's fill, every byte $CC (the backdrop's
//             alpha made opaque). A mode the peer has no operator for is timed
//             beside its own fnBlt called once per pixel instead
//   BM_MixRow the mix rows of add, the subtractions, linear, vivid and pin
//             light (fnMix through the row table, the lane rows) onto the
//             backdrop with alpha, beside each mode's scalar reference row over
//             the same rows (the row before it had lanes); the peer has no
//             operator of these mixes
//   BM_AddFloor the peer's ADD beside the least any add onto these images can do:
//             one saturating byte add per channel, nothing but the loads and
//             stores ("ratio" is how much faster moving the bytes alone is than
//             the peer; no add row can beat the peer by more)
//   BM_AddInCache add's Blt row beside the peer's ADD on a 256-pixel row
//             blitted 4096 times over (both images stay in the first-level
//             cache), on both pixel distributions: the in-memory figure is
//             BM_Blt's Add
//   BM_Tiled  each mode's tiled layer blit (CBlockVMTC::layerBltTo, fnPutA) of a
//             layer with every tile painted beside the tiled row-table blit of
//             the same layer (CBlockVMTC::bltToEx with fnBlt): "ratio" is the
//             row-table time over the layer blit's
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "bench/peerPair.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr double kMegapixels = double(kSide) * kSide / 1e6;

struct Scene {
  TMTC src{kSide, kSide};
  TMTC translucent{kSide, kSide};
  TMTC opaque{kSide, kSide};
  TMTC work{kSide, kSide};
  TMTC peerWork{kSide, kSide};
  // The peer benchmark's fill: every byte $CC; the backdrop opaque.
  TMTC srcFill{kSide, kSide};
  TMTC opaqueFill{kSide, kSide};
  CBlockVMTC tiles{kSide, kSide};
  pixman_image_t* peerSrc = nullptr;
  pixman_image_t* peerSrcFill = nullptr;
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
        s->opaque.pixelAt(x, y)->all = rng() | 0xFF000000u;
      }
    }
    s->srcFill.PixelFill(0xCCCCCCCCu);
    s->opaqueFill.PixelFill(0xFFCCCCCCu);
    const sSize rep = s->tiles.RepeatSize();
    const int32_t unit = s->tiles.BlockUnitSize();
    for (int32_t r = 0; r < rep.y; ++r) {
      for (int32_t c = 0; c < rep.x; ++c) {
        SBlockPack* pack = s->tiles.seekBlockBP(c, r, true);
        if (pack == nullptr || !pack->commit) std::abort();
        TVMTC& view = CBlockVMTC::tileView(*pack);
        for (int32_t y = 0; y < view.Height(); ++y)
          std::memcpy(view.pixelAt(0, y), s->src.pixelAt(c * unit, r * unit + y),
                      size_t(view.Width()) * 4);
      }
    }
    s->peerSrc = PeerImage(s->src);
    s->peerSrcFill = PeerImage(s->srcFill);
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

// Every mode; peer false: the peer has no operator of the mode.
struct BltPair {
  const char* name;
  TLayerMode ours;
  bool hasPeer;
  pixman_op_t peer;
};
constexpr BltPair kBltPairs[] = {
    {"Multiply", LM_MUL, true, PIXMAN_OP_MULTIPLY},
    {"Add", LM_ADD, true, PIXMAN_OP_ADD},
    {"Subtract", LM_SUB, false, PIXMAN_OP_CLEAR},
    {"Normal", LM_STD, true, PIXMAN_OP_OVER},
    {"Screen", LM_SCR, true, PIXMAN_OP_SCREEN},
    {"Overlay", LM_OVLY, true, PIXMAN_OP_OVERLAY},
    {"HardLight", LM_HARDLIGHT, true, PIXMAN_OP_HARD_LIGHT},
    {"SoftLight", LM_SOFTLIGHT, true, PIXMAN_OP_SOFT_LIGHT},
    {"Difference", LM_DIF, true, PIXMAN_OP_DIFFERENCE},
    {"Exclusion", LM_EXCLUSION, true, PIXMAN_OP_EXCLUSION},
    {"Darken", LM_DARK, true, PIXMAN_OP_DARKEN},
    {"Lighten", LM_LIGHT, true, PIXMAN_OP_LIGHTEN},
    {"ColorBurn", LM_BURN, true, PIXMAN_OP_COLOR_BURN},
    {"ColorDodge", LM_DODGE, true, PIXMAN_OP_COLOR_DODGE},
    {"Hue", LM_HUE, true, PIXMAN_OP_HSL_HUE},
    {"Saturation", LM_SATURATION, true, PIXMAN_OP_HSL_SATURATION},
    {"Color", LM_COLOR, true, PIXMAN_OP_HSL_COLOR},
    {"Luminosity", LM_LUMINOSITY, true, PIXMAN_OP_HSL_LUMINOSITY},
    {"SubtractNegative", LM_SUBNEG, false, PIXMAN_OP_CLEAR},
    {"LinearLight", LM_LINEARLIGHT, false, PIXMAN_OP_CLEAR},
    {"VividLight", LM_VIVIDLIGHT, false, PIXMAN_OP_CLEAR},
    {"PinLight", LM_PINLIGHT, false, PIXMAN_OP_CLEAR},
    {"PassThrough", LM_PASSTHROUGH, true, PIXMAN_OP_OVER},
};

// fnBlt behind a pointer the row table does not know, so the blit calls it per pixel.
fptrPixelPut4core gPerPixelBlt = nullptr;
void PerPixelBlt(psBGRA dst, Cardinal col, Cardinal a) {
  gPerPixelBlt(dst, col, a);
}

void BM_Blt(benchmark::State& state) {
  Scene& s = TheScene();
  const BltPair& p = kBltPairs[state.range(0)];
  const bool fill = state.range(1) != 0;
  const TMTC& src = fill ? s.srcFill : s.src;
  const TMTC& below = fill ? s.opaqueFill : s.opaque;
  const fptrPixelPut4core blt = GetLayerParam(p.ours).fnBlt;
  gPerPixelBlt = blt;
  const auto blit = [&](fptrPixelPut4core put) {
    TPoint d{0, 0};
    sBox b{0, 0, kSide, kSide};
    src.bltToEx(s.work, d, b, 255, put);
  };
  peers::RunPair(
      state, kMegapixels, "MP/s",
      [&] {
        s.work.CopyFrom(below);
        s.peerWork.CopyFrom(below);
      },
      [&] { blit(blt); },
      [&] {
        if (!p.hasPeer) {
          blit(&PerPixelBlt);
          return;
        }
        pixman_image_composite32(p.peer, fill ? s.peerSrcFill : s.peerSrc, nullptr, s.peerDst, 0,
                                 0, 0, 0, 0, 0, kSide, kSide);
      });
  state.SetLabel(std::string(p.name) + (fill ? ", $CC fill" : ", noise") +
                 (p.hasPeer ? "" : ", beside fnBlt per pixel"));
}
BENCHMARK(BM_Blt)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kBltPairs)) - 1, 1), {0, 1}})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

struct MixRowPair {
  const char* name;
  TLayerMode ours;
  fptrBlendRow scalar;
};
const MixRowPair kMixRows[] = {
    {"Add", LM_ADD, &detail::mix_add_bgra_row_scalar},
    {"Subtract", LM_SUB, &detail::mix_subtract_bgra_row_scalar},
    {"SubtractNegative", LM_SUBNEG, &detail::mix_subtract_negative_bgra_row_scalar},
    {"LinearLight", LM_LINEARLIGHT, &detail::mix_linear_light_bgra_row_scalar},
    {"VividLight", LM_VIVIDLIGHT, &detail::mix_vivid_light_bgra_row_scalar},
    {"PinLight", LM_PINLIGHT, &detail::mix_pin_light_bgra_row_scalar},
};

void BM_MixRow(benchmark::State& state) {
  Scene& s = TheScene();
  const MixRowPair& p = kMixRows[state.range(0)];
  const fptrPixelPut4core mix = GetLayerParam(p.ours).fnMix;
  peers::RunPair(
      state, kMegapixels, "MP/s", [&] { s.work.CopyFrom(s.translucent); },
      [&] {
        TPoint d{0, 0};
        sBox b{0, 0, kSide, kSide};
        s.src.bltToEx(s.work, d, b, 255, mix);
      },
      [&] {
        for (int32_t y = 0; y < kSide; ++y)
          p.scalar(s.work.pixelAt(0, y), s.src.pixelAt(0, y), size_t(kSide), 255);
      });
  state.SetLabel(std::string(p.name) + ", lane row beside the scalar row");
}
BENCHMARK(BM_MixRow)
    ->DenseRange(0, int(std::size(kMixRows)) - 1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The floor: a saturating byte add of two rows in the widest lanes the
// processor has, so that the figure is what moving the bytes costs.
__attribute__((target("avx2"))) void SaturatingAddRowAvx2(uint8_t* d, const uint8_t* c,
                                                         int32_t bytes) {
  for (int32_t i = 0; i < bytes; i += 32) {
    const __m256i sum =
        _mm256_adds_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sum);
  }
}
void SaturatingAddRowSse2(uint8_t* d, const uint8_t* c, int32_t bytes) {
  for (int32_t i = 0; i < bytes; i += 16) {
    const __m128i sum = _mm_adds_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sum);
  }
}

void BM_AddFloor(benchmark::State& state) {
  Scene& s = TheScene();
  const bool fill = state.range(0) != 0;
  const TMTC& src = fill ? s.srcFill : s.src;
  const TMTC& below = fill ? s.opaqueFill : s.opaque;
  const bool avx2 = __builtin_cpu_supports("avx2");
  peers::RunPair(
      state, kMegapixels, "MP/s",
      [&] {
        s.work.CopyFrom(below);
        s.peerWork.CopyFrom(below);
      },
      [&] {
        for (int32_t y = 0; y < kSide; ++y) {
          auto* d = reinterpret_cast<uint8_t*>(s.work.pixelAt(0, y));
          const auto* c = reinterpret_cast<const uint8_t*>(src.pixelAt(0, y));
          if (avx2) {
            SaturatingAddRowAvx2(d, c, kSide * 4);
          } else {
            SaturatingAddRowSse2(d, c, kSide * 4);
          }
        }
      },
      [&] {
        pixman_image_composite32(PIXMAN_OP_ADD, fill ? s.peerSrcFill : s.peerSrc, nullptr,
                                 s.peerDst, 0, 0, 0, 0, 0, 0, kSide, kSide);
      });
  state.SetLabel(fill ? "saturating byte add beside the peer's ADD, $CC fill"
                      : "saturating byte add beside the peer's ADD, noise");
}
BENCHMARK(BM_AddFloor)
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_AddInCache(benchmark::State& state) {
  constexpr int32_t kWidth = 256;
  constexpr int32_t kTimes = 4096;
  const bool fill = state.range(0) != 0;
  TMTC src{kWidth, 1}, below{kWidth, 1}, work{kWidth, 1}, peerWork{kWidth, 1};
  std::mt19937 rng(3);
  for (int32_t x = 0; x < kWidth; ++x) {
    src.pixelAt(x, 0)->all = fill ? 0xCCCCCCCCu : rng();
    below.pixelAt(x, 0)->all = fill ? 0xFFCCCCCCu : rng() | 0xFF000000u;
  }
  pixman_image_t* peerSrc = PeerImage(src);
  pixman_image_t* peerDst = PeerImage(peerWork);
  const fptrPixelPut4core blt = GetLayerParam(LM_ADD).fnBlt;
  peers::RunPair(
      state, double(kWidth) * kTimes / 1e6, "MP/s",
      [&] {
        work.CopyFrom(below);
        peerWork.CopyFrom(below);
      },
      [&] {
        for (int32_t i = 0; i < kTimes; ++i) {
          TPoint d{0, 0};
          sBox b{0, 0, kWidth, 1};
          src.bltToEx(work, d, b, 255, blt);
        }
      },
      [&] {
        for (int32_t i = 0; i < kTimes; ++i)
          pixman_image_composite32(PIXMAN_OP_ADD, peerSrc, nullptr, peerDst, 0, 0, 0, 0, 0, 0,
                                   kWidth, 1);
      });
  pixman_image_unref(peerSrc);
  pixman_image_unref(peerDst);
  state.SetLabel(fill ? "Add, 256 pixels, $CC fill" : "Add, 256 pixels, noise");
}
BENCHMARK(BM_AddInCache)
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_Tiled(benchmark::State& state) {
  Scene& s = TheScene();
  const BltPair& p = kBltPairs[state.range(0)];
  SLayerBlendInfo layer{};
  layer.FLayerMode = p.ours;
  layer.FOpacity = 255;
  peers::RunPair(
      state, kMegapixels, "MP/s", [&] { s.work.CopyFrom(s.opaque); },
      [&] {
        TPoint d{0, 0};
        sBox b{0, 0, kSide, kSide};
        s.tiles.layerBltTo(s.work, layer, d, b, false);
      },
      [&] {
        TPoint d{0, 0};
        sBox b{0, 0, kSide, kSide};
        s.tiles.bltToEx(s.work, d, b, 255, GetLayerParam(p.ours).fnBlt);
      });
  state.SetLabel(std::string(p.name) + ", layerBltTo beside bltToEx");
}
BENCHMARK(BM_Tiled)
    ->DenseRange(0, int(std::size(kBltPairs)) - 1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
