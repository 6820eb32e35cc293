// The new-image dialog's opening: the form made with its 50 list entries and
// the user presets, the clipboard looked at, the size model started, the
// window shown and one turn of the event loop run, then closed and freed.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/qtBench.h"
#include "gui/mainwindow/formNew.h"
#include "main/docwindow/clipboard.h"
#include "main/shell/appProfile.h"

namespace {

void BM_NewImageDialogOpen(benchmark::State& state) {
  testsupport::EnsureQtApp();
  const auto saved = AppProfile().paperSizeTbl;
  TMemoryClipboard clipboard;
  for (auto _ : state) {
    auto form = std::make_unique<TFormNew>(clipboard);
    form->EdtFileName->setText(QStringLiteral("untitled"));
    form->show();
    qtbench::RunEvents();
    form->hide();
    form.reset();
    qtbench::RunEvents();
  }
  AppProfile().paperSizeTbl = saved;
}
BENCHMARK(BM_NewImageDialogOpen)->Unit(benchmark::kMillisecond);

}  // namespace
