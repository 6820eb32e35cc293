// Dabs beside the peer brush library's dabs in one run: pencil (into an 8-bit
// coverage channel) and watercolour (into a 32-bit image) at radii 2, 10, 50
// and 200, each dab walking on across a 4096 x 4096 image the way a stroke
// does (spacing half the radius, rows wrapping), so no dab lands on a cached
// spot. The peer draws the same walk on its own 4096 x 4096 tiled surface and
// renders its queued dabs at the end of the batch, as its strokes do. Rates
// count pi r^2 pixels per dab. Run it pinned to one core with
// OMP_NUM_THREADS=1 (the peer renders its tiles through OpenMP).
//   PencilDab, WaterColorDab            the dabs alone, into plain 4096 x 4096
//                                       images
//   PencilDabOnLayer, WaterColorDabOnLayer
//                                       the same walk painted onto a 4096 x 4096
//                                       tiled layer with every tile committed,
//                                       the way a stroke reaches a layer: the
//                                       dabs go into the stroke's work images
//                                       (the pencil's coverage channel, the
//                                       watercolour's plain copy of the layer)
//                                       and the touched box goes into the tiles
//                                       at the end of the batch (the coverage
//                                       in the pencil's colour through "over",
//                                       the watercolour's pixels as they are),
//                                       the pencil's coverage box then cleared
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

extern "C" {
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
}

#include "bench/peerPair.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/brush/toolModel.h"
#include "main/raster/channel.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

constexpr int32_t kSide = 4096;

bool SetupRender(CPenRender5& render, TPaintMode mode, Single radius) {
  SPenRenderAttr attr{};
  if (!PaintModeToRenderAttr(mode, attr)) return false;
  attr.setEffect(1, 40);
  attr.setEffect(2, 30);
  attr.setEffect(3, 5);
  render.changeRenderAttr(attr, 7);
  SPenParam pen{};
  pen.reset(radius);
  render.changePenParam(pen);
  SGradeMapParam map{};
  map.reset();
  render.changeGradeParam(map);
  return true;
}

// The i-th dab centre of the walk: steps of r / 2 along rows 2r apart,
// with a sub-pixel phase that changes from dab to dab.
struct Walk {
  Single r;
  int64_t perRow;
  int64_t rows;
  explicit Walk(Single radius)
      : r(radius),
        perRow(int64_t((kSide - 4 * radius - 8) / std::max(radius / 2, 1.0f))),
        rows(int64_t((kSide - 4 * radius - 8) / (2 * radius))) {}
  // Whether dab i starts the walk over at the top left.
  [[nodiscard]] bool Restarts(int64_t i) const { return i % (perRow * rows) == 0; }
  void At(int64_t i, Single& x, Single& y) const {
    const int64_t k = i % (perRow * rows);
    x = 2 * r + 4 + Single(k % perRow) * std::max(r / 2, 1.0f) + Single(i & 15) / 16.0f;
    y = 2 * r + 4 + Single(k / perRow) * 2 * r + Single((i >> 4) & 15) / 16.0f;
  }
};

// Dabs per batch: about eight million pixels of dab area, at least 32 dabs.
int64_t BatchOf(Single r) {
  return std::clamp<int64_t>(int64_t(8e6 / (std::numbers::pi * r * r)), 32, 200000);
}

struct Peer {
  MyPaintFixedTiledSurface* surface = mypaint_fixed_tiled_surface_new(kSide, kSide);
  MyPaintSurface* Surface() { return mypaint_fixed_tiled_surface_interface(surface); }
  void Dabs(const Walk& walk, int64_t first, int64_t n, Single radius) {
    MyPaintSurface* s = Surface();
    mypaint_surface_begin_atomic(s);
    for (int64_t i = first; i < first + n; ++i) {
      Single x, y;
      walk.At(i, x, y);
      mypaint_surface_draw_dab(s, x, y, radius, 0.5f, 0.25f, 0.125f, 0.8f, 0.8f, 1.0f, 1.0f,
                               0.0f, 0.0f, 0.0f);
    }
    MyPaintRectangle roi;
    mypaint_surface_end_atomic(s, &roi);
  }
};

Peer& ThePeer() {
  static Peer* peer = new Peer;
  return *peer;
}

void BM_PencilDab(benchmark::State& state) {
  const Single r = Single(state.range(0));
  static TChannel* ch = [] {
    auto* c = new TChannel(kSide, kSide);
    c->PixelFill(0);
    return c;
  }();
  TStroke stroke(2);
  CPenRender5 render(&stroke, false);
  if (!SetupRender(render, pmPencil5, r)) state.SkipWithError("no render attribute");
  ResetStrokePixelWriters();
  const Walk walk(r);
  const int64_t n = BatchOf(r);
  int64_t first = 0;
  peers::RunPair(
      state, double(n) * std::numbers::pi * r * r / 1e6, "MP/s", [] {},
      [&] {
        for (int64_t i = first; i < first + n; ++i) {
          Single x, y;
          walk.At(i, x, y);
          render.render1chPen(*ch, SStrokeData{x, y, 0.8f}, r, 255);
        }
      },
      [&] {
        ThePeer().Dabs(walk, first, n, r);
        first += n;
      });
  state.counters["dabs/batch"] = double(n);
}

void BM_WaterColorDab(benchmark::State& state) {
  const Single r = Single(state.range(0));
  static TMTC* tc = [] {
    auto* t = new TMTC(kSide, kSide);
    t->PixelFill(0xFF8090A0);
    return t;
  }();
  TStroke stroke(2);
  stroke.SetDrawColor(0xFF204080);
  CPenRender5 render(&stroke, false);
  if (!SetupRender(render, pmWaterColor5, r)) state.SkipWithError("no render attribute");
  render.updatePenColor();
  ResetStrokePixelWriters();
  SetupStrokePixelWriters(stroke, nullptr);
  const Walk walk(r);
  const int64_t n = BatchOf(r);
  Single x0, y0;
  walk.At(0, x0, y0);
  render.startRender(tc, x0, y0, 1, nullptr, 0, 0, 0x00FFFFFF);
  int64_t first = 0;
  peers::RunPair(
      state, double(n) * std::numbers::pi * r * r / 1e6, "MP/s", [] {},
      [&] {
        for (int64_t i = first; i < first + n; ++i) {
          Single x, y;
          walk.At(i, x, y);
          stroke.AddPenProgress(1.0f);
          render.render4chPen(*tc, SStrokeData{x, y, 0.8f}, r, render.getFgColor());
        }
      },
      [&] {
        ThePeer().Dabs(walk, first, n, r);
        first += n;
      });
  ResetStrokePixelWriters();
  state.counters["dabs/batch"] = double(n);
}

// The tiled layer of the OnLayer variants with the stroke's work images beside
// it. The layer is an opaque ground with a little noise, written tile by tile so
// that every tile is committed, as on a painted layer; the watercolour's work
// image starts as its copy, as the document's flow image does.
struct Layer {
  CBlockVMTC tiles{kSide, kSide};
  TChannel coverage{kSide, kSide};
  TMTC work{kSide, kSide};
  Layer() {
    if (!tiles.isEnable()) std::abort();
    const sSize rep = tiles.RepeatSize();
    const int32_t unit = tiles.BlockUnitSize();
    for (int32_t r = 0; r < rep.y; ++r) {
      for (int32_t c = 0; c < rep.x; ++c) {
        SBlockPack* pack = tiles.seekBlockBP(c, r, true);
        if (pack == nullptr || !pack->commit) std::abort();
        TVMTC& view = CBlockVMTC::tileView(*pack);
        for (int32_t y = 0; y < view.Height(); ++y)
          for (int32_t x = 0; x < view.Width(); ++x)
            view.pixelAt(x, y)->all = Ground(c * unit + x, r * unit + y);
      }
    }
    coverage.PixelFill(0);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        work.pixelAt(x, y)->all = Ground(x, y);
  }
  static Cardinal Ground(int32_t x, int32_t y) {
    return 0xFF8090A0u ^ Cardinal((x * 7 + y * 13) & 0x0F);
  }
};

Layer& TheLayer() {
  static Layer* layer = new Layer;
  return *layer;
}

// The union of the boxes the dabs of a batch touched.
struct Touched {
  int32_t x0 = kSide, y0 = kSide, x1 = 0, y1 = 0;
  void Add(Single x, Single y, Single r) {
    const Single reach = r + 2;
    x0 = std::min(x0, std::max(0, int32_t(std::floor(x - reach))));
    y0 = std::min(y0, std::max(0, int32_t(std::floor(y - reach))));
    x1 = std::max(x1, std::min(kSide, int32_t(std::ceil(x + reach)) + 1));
    y1 = std::max(y1, std::min(kSide, int32_t(std::ceil(y + reach)) + 1));
  }
  [[nodiscard]] bool Empty() const { return x0 >= x1 || y0 >= y1; }
  // Hands the box over and starts an empty one.
  sBox Take() {
    const sBox box{x0, y0, x1 - x0, y1 - y0};
    *this = Touched{};
    return box;
  }
};

constexpr Cardinal kPencilColour = 0xFF204080u;

// The pencil's touched box onto the tiles in its colour, the coverage cleared.
void PencilIntoLayer(Layer& layer, Touched& touched) {
  if (touched.Empty()) return;
  sBox box = touched.Take();
  sBox clear = box;
  TPoint at{box.x, box.y};
  if (!layer.tiles.bltFromCH(layer.coverage, at, box, kPencilColour, MixPixelAlphaOver) ||
      !layer.coverage.fillBox(clear, 0))
    std::abort();
}

// The watercolour's touched box of the work image into the tiles.
void WaterColorIntoLayer(Layer& layer, Touched& touched) {
  if (touched.Empty()) return;
  sBox box = touched.Take();
  TPoint at{box.x, box.y};
  if (!layer.tiles.bltFrom(layer.work, at, box, 255)) std::abort();
}

void BM_PencilDabOnLayer(benchmark::State& state) {
  const Single r = Single(state.range(0));
  Layer& layer = TheLayer();
  TStroke stroke(2);
  CPenRender5 render(&stroke, false);
  if (!SetupRender(render, pmPencil5, r)) state.SkipWithError("no render attribute");
  ResetStrokePixelWriters();
  const Walk walk(r);
  const int64_t n = BatchOf(r);
  int64_t first = 0;
  peers::RunPair(
      state, double(n) * std::numbers::pi * r * r / 1e6, "MP/s", [] {},
      [&] {
        Touched touched;
        for (int64_t i = first; i < first + n; ++i) {
          // A walk that starts over would join the last rows' box with the first.
          if (walk.Restarts(i)) PencilIntoLayer(layer, touched);
          Single x, y;
          walk.At(i, x, y);
          render.render1chPen(layer.coverage, SStrokeData{x, y, 0.8f}, r, 255);
          touched.Add(x, y, r);
        }
        PencilIntoLayer(layer, touched);
      },
      [&] {
        ThePeer().Dabs(walk, first, n, r);
        first += n;
      });
  state.counters["dabs/batch"] = double(n);
}

void BM_WaterColorDabOnLayer(benchmark::State& state) {
  const Single r = Single(state.range(0));
  Layer& layer = TheLayer();
  TStroke stroke(2);
  stroke.SetDrawColor(0xFF204080);
  CPenRender5 render(&stroke, false);
  if (!SetupRender(render, pmWaterColor5, r)) state.SkipWithError("no render attribute");
  render.updatePenColor();
  ResetStrokePixelWriters();
  SetupStrokePixelWriters(stroke, nullptr);
  const Walk walk(r);
  const int64_t n = BatchOf(r);
  Single x0, y0;
  walk.At(0, x0, y0);
  render.startRender(&layer.work, x0, y0, 1, nullptr, 0, 0, 0x00FFFFFF);
  int64_t first = 0;
  peers::RunPair(
      state, double(n) * std::numbers::pi * r * r / 1e6, "MP/s", [] {},
      [&] {
        Touched touched;
        for (int64_t i = first; i < first + n; ++i) {
          if (walk.Restarts(i)) WaterColorIntoLayer(layer, touched);
          Single x, y;
          walk.At(i, x, y);
          stroke.AddPenProgress(1.0f);
          render.render4chPen(layer.work, SStrokeData{x, y, 0.8f}, r, render.getFgColor());
          touched.Add(x, y, r);
        }
        WaterColorIntoLayer(layer, touched);
      },
      [&] {
        ThePeer().Dabs(walk, first, n, r);
        first += n;
      });
  ResetStrokePixelWriters();
  state.counters["dabs/batch"] = double(n);
}

void Radii(benchmark::internal::Benchmark* b) {
  b->ArgName("r")->Arg(2)->Arg(10)->Arg(50)->Arg(200);
  b->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_PencilDab)->Apply(Radii);
BENCHMARK(BM_WaterColorDab)->Apply(Radii);
BENCHMARK(BM_PencilDabOnLayer)->Apply(Radii);
BENCHMARK(BM_WaterColorDabOnLayer)->Apply(Radii);

}  // namespace
