// The blurs on a 4096 x 4096 layer of random colours, opaque (argument 1 = 0)
// or all half-transparent (1), no selection. Argument 0 is the mode: 0 the
// plain reference on the calling thread, 1 and 2 the filter on a pool of one
// and of two threads.
//
// The Gaussian's reference is the plain separable blur: two gather passes
// with the same 21 integer weights of sigma 3.2, per channel, in 32-bit sums,
// one division per channel. The blurs' references are the plain 3 x 3
// alpha-weighted convolution. With GEGL at hand its gaussian-blur operation
// runs on the same 8-bit pixels and sigma on one thread, its buffer
// conversions counted in its time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/support/filterBench.h"
#include "main/filters/blurFilters.h"
#include "main/filters/colorAdjust.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "tests/filters/kernelReference.h"

#if defined(QR_HAVE_GEGL)
#include <gegl.h>
#endif

namespace {

using filterbench::kSide;
using filterbench::SBenchLayer;
constexpr Single kSigma = 3.2f;

SBenchLayer& TheLayer(bool half) {
  static SBenchLayer opaque(7, 255, true);
  static SBenchLayer halfTransparent(7, 128, true);
  return half ? halfTransparent : opaque;
}

// ---- References.

// The plain separable blur: rows of src into tmp, columns of tmp into dst.
void GaussReference(const TMTC& src, TMTC& tmp, TMTC& dst, const std::vector<int32_t>& half) {
  const auto r = int32_t(half.size()) - 1;
  std::vector<int32_t> w(size_t(2 * r + 1));
  for (int32_t k = -r; k <= r; ++k)
    w[size_t(k + r)] = half[size_t(std::abs(k))];
  const int32_t W = src.Width(), H = src.Height();
  auto pass = [&](const TMTC& in, TMTC& out, bool rows) {
    const int32_t n = rows ? W : H, lines = rows ? H : W;
    for (int32_t l = 0; l < lines; ++l)
      for (int32_t i = 0; i < n; ++i) {
        uint32_t s[4] = {0, 0, 0, 0}, ws = 0;
        const int32_t j0 = std::max(0, i - r), j1 = std::min(n - 1, i + r);
        for (int32_t j = j0; j <= j1; ++j) {
          const uint32_t wt = uint32_t(w[size_t(j - i + r)]);
          const sBGRA c = rows ? *in.pixelAt(j, l) : *in.pixelAt(l, j);
          s[0] += wt * c.B;
          s[1] += wt * c.G;
          s[2] += wt * c.R;
          s[3] += wt * c.A;
          ws += wt;
        }
        sBGRA o;
        o.B = uint8_t(s[0] / ws);
        o.G = uint8_t(s[1] / ws);
        o.R = uint8_t(s[2] / ws);
        o.A = uint8_t(s[3] / ws);
        *(rows ? out.pixelAt(i, l) : out.pixelAt(l, i)) = o;
      }
  };
  pass(src, tmp, true);
  pass(tmp, dst, false);
}

template <class Run, class Ref>
void RunBlur(benchmark::State& state, const Run& run, const Ref& ref) {
  SBenchLayer& L = TheLayer(state.range(1) != 0);
  filterbench::RunModes(state, L, run, [&](sFlt4Params& p) { return ref(L, p); });
}

void BM_GaussianBlur(benchmark::State& state) {
  std::vector<int32_t> half;
  detail::GaussHalfKernel(kSigma, detail::GaussRadius(kSigma, kSide), half);
  TMTC tmp(kSide, kSide), out(kSide, kSide);
  LDATA rec[2];
  rec[0]._float = kSigma;
  rec[1].all = 0;
  RunBlur(
      state, [&](sFlt4Params& p) { return FilterGaussianBlur4(&p, rec, kFltObj2Size); },
      [&](SBenchLayer& L, sFlt4Params&) {
        GaussReference(L.flow, tmp, out, half);
        return true;
      });
}

void BM_Blur(benchmark::State& state) {
  static constexpr int32_t k[9] = {0, 1, 0, 1, 4, 1, 0, 1, 0};
  RunBlur(
      state, [&](sFlt4Params& p) { return FilterBlur4(&p, nullptr, 0); },
      [&](SBenchLayer&, sFlt4Params& p) { return kernelref::Convolve3(p, k); });
}

void BM_BlurMore(benchmark::State& state) {
  static constexpr int32_t k[9] = {1, 2, 1, 2, 2, 2, 1, 2, 1};
  RunBlur(
      state, [&](sFlt4Params& p) { return FilterBlurMore4(&p, nullptr, 0); },
      [&](SBenchLayer&, sFlt4Params& p) { return kernelref::Convolve3(p, k); });
}

void Modes(benchmark::internal::Benchmark* b) {
  filterbench::Modes(b);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_GaussianBlur)->Apply(Modes);
BENCHMARK(BM_Blur)->Apply(Modes);
BENCHMARK(BM_BlurMore)->Apply(Modes);

#if defined(QR_HAVE_GEGL)
// GEGL's Gaussian on one thread: our 8-bit BGRA pixels into its buffer, the
// blur, and the result back into 8-bit BGRA. The pixels are taken as linear
// values, as the filter takes them.
void BM_GeglGaussianBlur(benchmark::State& state) {
  static const bool ready = [] {
    gegl_init(nullptr, nullptr);
    g_object_set(gegl_config(), "threads", 1, nullptr);
    return true;
  }();
  (void)ready;
  SBenchLayer& L = TheLayer(state.range(0) != 0);
  const Babl* bgra =
      babl_format_new(babl_model("RGBA"), babl_type("u8"), babl_component("B"), babl_component("G"),
                      babl_component("R"), babl_component("A"), nullptr);
  const GeglRectangle rect{0, 0, kSide, kSide};
  TMTC out(kSide, kSide);
  for (auto _ : state) {
    GeglBuffer* in = gegl_buffer_new(&rect, bgra);
    gegl_buffer_set(in, &rect, 0, bgra, L.flow.pixelAt(0, 0), kSide * 4);
    GeglNode* graph = gegl_node_new();
    GeglNode* src =
        gegl_node_new_child(graph, "operation", "gegl:buffer-source", "buffer", in, nullptr);
    GeglNode* blur = gegl_node_new_child(graph, "operation", "gegl:gaussian-blur", "std-dev-x",
                                         double(kSigma), "std-dev-y", double(kSigma), nullptr);
    gegl_node_link(src, blur);
    gegl_node_blit(blur, 1.0, &rect, bgra, out.pixelAt(0, 0), kSide * 4, GEGL_BLIT_DEFAULT);
    g_object_unref(graph);
    g_object_unref(in);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
}
BENCHMARK(BM_GeglGaussianBlur)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
