// Normal compositing beside the peer compositor's OVER on the same pixels in
// one run: a 4096 x 4096 layer with every tile painted (random colours, random
// alpha) over an opaque backdrop, and over a backdrop with alpha. The peer
// composites the same pixels held as one plain image (it has no tiles).
//   Tiled         the tiled layer blit (CBlockVMTC::layerBltTo), opacity 255
//   TiledCoverage the same at opacity 200; the peer's OVER through a solid
//                 200/255 mask
//   Document      the layer's own composite (CLayerData::bltToEx), as the view
//                 refresh calls it
//   DocumentMix   CLayerData::mixToEx onto the backdrop with alpha
//   ImageBlt      a plain image through the normal mode's fnBlt per pixel
//   ImageMix      a plain image through the normal mode's fnMix per pixel
// Run it pinned to one core: taskset -c N ./peers_compose_bench.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

#include "bench/peerPair.h"
#include "main/layers/Layer.h"
#include "main/layers/layerBlend.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

constexpr int32_t kSide = 4096;
constexpr double kMegapixels = double(kSide) * kSide / 1e6;

struct Scene {
  TMTC src{kSide, kSide};
  TMTC opaque{kSide, kSide};
  TMTC translucent{kSide, kSide};
  TMTC work{kSide, kSide};
  TMTC peerWork{kSide, kSide};
  CLayerData layer{0, false};
  pixman_image_t* peerSrc = nullptr;
  pixman_image_t* peerDst = nullptr;
  pixman_image_t* peerMask = nullptr;
};

pixman_image_t* PeerImage(TMTC& img) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, img.Width(), img.Height(),
                                  reinterpret_cast<uint32_t*>(img.pixelAt(0, 0)),
                                  img.Width() * 4);
}

Scene& TheScene() {
  static Scene* scene = [] {
    auto* s = new Scene;
    std::mt19937 rng(7);
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t x = 0; x < kSide; ++x) {
        s->src.pixelAt(x, y)->all = rng();
        const Cardinal rgb = rng() & 0x00FFFFFFu;
        s->opaque.pixelAt(x, y)->all = 0xFF000000u | rgb;
        s->translucent.pixelAt(x, y)->all = (rng() & 0xFF000000u) | rgb;
      }
    }
    if (!s->layer.createLayer(kSide, kSide, LM_STD, ltRaster)) std::abort();
    CBlockVMTC& tiles = *s->layer.Image();
    const sSize rep = tiles.RepeatSize();
    const int32_t unit = tiles.BlockUnitSize();
    for (int32_t r = 0; r < rep.y; ++r) {
      for (int32_t c = 0; c < rep.x; ++c) {
        SBlockPack* pack = tiles.seekBlockBP(c, r, true);
        if (pack == nullptr || !pack->commit) std::abort();
        TVMTC& view = CBlockVMTC::tileView(*pack);
        for (int32_t y = 0; y < view.Height(); ++y)
          std::memcpy(view.pixelAt(0, y), s->src.pixelAt(c * unit, r * unit + y),
                      size_t(view.Width()) * 4);
      }
    }
    s->peerSrc = PeerImage(s->src);
    s->peerDst = PeerImage(s->peerWork);
    const pixman_color_t grey{0, 0, 0, uint16_t(200 * 257)};
    s->peerMask = pixman_image_create_solid_fill(&grey);
    return s;
  }();
  return *scene;
}

void PeerOver(Scene& s, bool masked) {
  pixman_image_composite32(PIXMAN_OP_OVER, s.peerSrc, masked ? s.peerMask : nullptr, s.peerDst,
                           0, 0, 0, 0, 0, 0, kSide, kSide);
}

enum Ours { kTiled, kTiledCoverage, kDocument, kDocumentMix, kImageBlt, kImageMix };

void BM_Over(benchmark::State& state) {
  Scene& s = TheScene();
  const auto which = Ours(state.range(0));
  const bool onAlpha = which == kDocumentMix || which == kImageMix;
  const TMTC& below = onAlpha ? s.translucent : s.opaque;
  peers::RunPair(
      state, kMegapixels, "MP/s",
      [&] {
        s.work.CopyFrom(below);
        s.peerWork.CopyFrom(below);
      },
      [&] {
        TPoint d{0, 0};
        sBox b{0, 0, kSide, kSide};
        const SLayerParam& normal = GetLayerParam(LM_STD);
        switch (which) {
          case kTiled:
          case kTiledCoverage: {
            SLayerBlendInfo info{};
            info.FLayerMode = LM_STD;
            info.FOpacity = which == kTiled ? 255 : 200;
            s.layer.Image()->layerBltTo(s.work, info, d, b, false);
            break;
          }
          case kDocument:
            s.layer.bltToEx(s.work, 0, d, b, kLayerBindVersionCurrent, 255);
            break;
          case kDocumentMix:
            s.layer.mixToEx(s.work, 0, d, b, kLayerBindVersionCurrent, 255);
            break;
          case kImageBlt:
            s.src.bltToEx(s.work, d, b, 255, normal.fnBlt);
            break;
          case kImageMix:
            s.src.bltToEx(s.work, d, b, 255, normal.fnMix);
            break;
        }
      },
      [&] { PeerOver(s, which == kTiledCoverage); });
  static const char* const kNames[] = {"tiled",       "tiled, coverage 200", "document",
                                       "document mix", "image fnBlt",        "image fnMix"};
  state.SetLabel(kNames[which]);
}
BENCHMARK(BM_Over)
    ->DenseRange(kTiled, kImageMix)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
