// Opening the preferences dialog as the Edit menu's command does, without
// the modal loop: the dialog made and filled from the preferences, shown
// until its first paint has run, closed and freed. On Qt's offscreen
// platform unless one is named.
//
// Goal: under 150 ms.
#include <benchmark/benchmark.h>

#include "bench/support/qtBench.h"
#include "gui/mainwindow/preferenceForm.h"
#include "main/shell/appProfile.h"

namespace {

void BM_PreferenceDialogOpen(benchmark::State& state) {
  testsupport::EnsureQtApp();
  CAppProfile profile;
  profile.GridColor = 0x80FF0000u;
  for (auto _ : state) {
    TFormPreference form(profile);
    form.show();
    qtbench::RunEvents();
    benchmark::DoNotOptimize(form.grab());
    form.hide();
    qtbench::RunEvents();
  }
}
BENCHMARK(BM_PreferenceDialogOpen)->Unit(benchmark::kMillisecond);

}  // namespace
