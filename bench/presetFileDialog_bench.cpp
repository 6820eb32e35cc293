// The preset file manager's opening: the form made with the user's five
// sets loaded on the left (from a fresh preset folder, so the shipped and
// built-in sets), the brush page's lists and previews made, the window
// shown and one turn of the event loop run, then closed and freed.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

#include "bench/support/qtBench.h"
#include "gui/mainwindow/presetFileForm.h"
#include "main/shell/appProfile.h"
#include "tests/support/scopedAppProfile.h"

namespace {

void BM_PresetFileDialogOpen(benchmark::State& state) {
  testsupport::EnsureQtApp();
  const testsupport::ScopedAppProfile profile;
  QTemporaryDir dir;
  AppProfile().presetPath = dir.path().toStdString() + "/";
  for (auto _ : state) {
    auto form = std::make_unique<TFormPresetFile>();
    form->show();
    qtbench::RunEvents();
    form->hide();
    form.reset();
    qtbench::RunEvents();
  }
}
BENCHMARK(BM_PresetFileDialogOpen)->Unit(benchmark::kMillisecond);

}  // namespace
