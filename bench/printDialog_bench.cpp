// The print dialog's opening: the form made, the printer read (a made-up
// A4 printer at 600 dpi), the layout fitted, the page and the copies drawn
// through a callback that fills them, the window shown and one turn of the
// event loop run, then closed and freed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/qtBench.h"
#include "gui/forms/printDialog.h"
#include "tests/support/a4Printer.h"

namespace {

void BM_PrintDialogOpen(benchmark::State& state) {
  testsupport::EnsureQtApp();
  testsupport::A4Printer printer("Bench");
  IPrinter* old = SetPrinter(&printer);
  TPrintValue value;
  value.Auto = true;
  for (auto _ : state) {
    auto form = std::make_unique<TFormPrint>();
    form->FOnDrawWork = [](TFormPrint&, TMemoryGraphic& AImage, const TRect& ARect, TPoint,
                           int32_t) {
      for (int32_t y = std::max(0, ARect.Top); y < std::min(AImage.Height(), ARect.Bottom); ++y)
        for (int32_t x = std::max(0, ARect.Left); x < std::min(AImage.Width(), ARect.Right); ++x)
          *AImage.Seek(x, y) = Color32Blue;
    };
    benchmark::DoNotOptimize(form->Prepare(value, 1000, 800, 300));
    form->show();
    qtbench::RunEvents();
    form->hide();
    form.reset();
    qtbench::RunEvents();
  }
  SetPrinter(old);
}
BENCHMARK(BM_PrintDialogOpen)->Unit(benchmark::kMillisecond);

}  // namespace
