// One stroke segment thrown a million pixels off the image, as a damaged
// record gives: the version-5 stroke manager walks a pencil (radius 6,
// spacing 10 percent, so 0.6 pixel between dabs) from inside a 640 x 480
// channel out to x = 1,048,000 and back in, about 3.5 million dabs of which
// a few thousand can touch the image. The rate is in walked dabs per second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr5.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"

namespace {

void BM_StrokeSegmentFarOffTheImage(benchmark::State& state) {
  TStroke stroke;
  TChannel channel(640, 480);
  TMTC image(640, 480);
  CPenRender5 render(&stroke, true);
  CStrokeMngr5 mngr(&stroke, &render);
  SPenParam pen{};
  pen.reset(6.0f);
  render.changePenParam(pen);
  render.changeMode(PRMODE_Std, PSMODE_Std, 0, 1);
  SStrokeParam prm{};
  prm.reset();
  prm.smooth = 0;
  prm.interpolateType = iptLinear;
  mngr.setParam(prm);
  int64_t dabs = 0;
  for (auto _ : state) {
    channel.PixelFill(0);
    (void)mngr.InitStroke(0, &image, &channel, &stroke);
    (void)mngr.start(SStrokeData{20, 240, 1}, nullptr, 0, 0, 0);
    mngr.add(SStrokeData{1048000, 260, 1});
    mngr.stroker();
    mngr.add(SStrokeData{600, 250, 1});
    mngr.stroker();
    dabs += mngr.getPenPutCount();
    benchmark::DoNotOptimize(channel.getColor(600, 250));
  }
  state.SetItemsProcessed(dabs);
}
BENCHMARK(BM_StrokeSegmentFarOffTheImage)->Unit(benchmark::kMillisecond);

}  // namespace
