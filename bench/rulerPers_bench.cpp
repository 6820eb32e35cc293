// The perspective ruler: drawing a three-point ruler with its grids and
// handles into a 4000 x 3000 overlay, zoomed out (25 %) and in (400 %), and
// one million stroke points snapped to each kind.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "main/raster/ttc.h"
#include "main/rulers/rulerPers.h"

namespace {

constexpr int32_t kW = 4000, kH = 3000;
constexpr sRect kPaper{{{0, 0, 4000, 3000}}};

sFPos ToView(const sFPos& p, float scale) {
  return sFPos{(p.x - 2000) * scale + kW / 2.0f, (p.y - 1500) * scale + kH / 2.0f};
}

// The screen copy as the document window fills it, for a view centred on the
// paper at the zoom.
void FillView(TPerspectiveData& r, float scale) {
  r.FViewEyeLevel.movePoint.pos = ToView(r.FEyeLevel.movePoint.pos, scale);
  for (int32_t i = 0; i < r.VanishingCount(); ++i) {
    const SVanishingPoint& s = r.FVanishingPoints[i];
    SVanishingPoint& v = r.FViewVanishings[i];
    v.vanishingPoint.pos = ToView(s.vanishingPoint.pos, scale);
    v.persLine1.movePoint.pos = ToView(s.persLine1.movePoint.pos, scale);
    v.persLine2.movePoint.pos = ToView(s.persLine2.movePoint.pos, scale);
  }
  const SPersGridData& g = r.FGridPoint;
  SPersGridData& v = r.FViewGridPoint;
  for (auto [from, to] : {std::pair{&g.floorPoint1, &v.floorPoint1},
                          {&g.floorPoint2, &v.floorPoint2},
                          {&g.floorPoint3, &v.floorPoint3},
                          {&g.floorPoint4, &v.floorPoint4},
                          {&g.heightPoint1, &v.heightPoint1},
                          {&g.heightPoint2, &v.heightPoint2},
                          {&g.widthPoint, &v.widthPoint}})
    to->pos = ToView(from->pos, scale);
  r.initViewData(false);
  r.setPaperToViewAngle(false);
}

void BM_DrawPersThreePoint(benchmark::State& state) {
  const float scale = float(state.range(0)) / 100.0f;
  TPerspectiveData r(false);
  r.initThreePointParam(kPaper);
  FillView(r, scale);
  TTC img(kW, kH, false);
  for (auto _ : state) {
    img.fillAll(0);
    r.drawPers(img, false, true, scale, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawPersThreePoint)->Arg(25)->Arg(400)->Unit(benchmark::kMillisecond);

// One million points of a stroke, snapped after the direction is chosen.
void BM_SnapMillionPoints(benchmark::State& state) {
  TPerspectiveData r(false);
  const auto kind = TRulerType(state.range(0));
  if (kind == typeRulerPersOne) r.initOnePointParam(kPaper);
  if (kind == typeRulerPersTwo) r.initTwoPointParam(kPaper);
  if (kind == typeRulerPersThree) r.initThreePointParam(kPaper);
  const sFPos start{1200, 2400};
  r.setSnapPaint(start, sFPos{1190, 2380});
  for (auto _ : state) {
    float sum = 0;
    for (int32_t i = 0; i < 1000000; ++i) {
      sFPos p{start.x - float(i & 1023) * 0.5f, start.y - float(i & 2047) * 0.75f};
      r.snapPaint(start, p);
      sum += p.x;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SnapMillionPoints)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
