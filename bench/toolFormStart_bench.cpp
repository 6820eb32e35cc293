// The tool window's start-up with a saved layout of three palettes (five
// panes, eleven views) beside the tool window: the tool window made with its
// collections, views and panel menus, its settings read and the palettes
// made again from the preferences' layout records, then the event loop run
// once so the palettes show. The layout is saved once by a first tool window
// arranged by hand; every iteration starts and frees a tool window.
#include <benchmark/benchmark.h>

#include <QRect>
#include <QWidget>
#include <memory>

#include "bench/support/qtBench.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "gui/toolwindow/qrDockView.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "main/shell/appProfile.h"

namespace {

using qtbench::RunEvents;

const QRect kClient(0, 0, 1280, 800);

std::unique_ptr<TToolForm> StartToolForm(QWidget& AMainWindow) {
  auto tool = CreateToolForm(AMainWindow, TToolFormLinks{});
  tool->SetLayoutClient(kClient);
  tool->InitFirstTime();
  RunEvents();
  return tool;
}

// Three palettes of five panes, the tool window moved.
void ArrangeThreeForms(TToolViews& AViews) {
  TDockFloatManager& m = AViews.PalMngr();
  const auto dock = [&AViews](TDockFloatForm& AForm, int32_t APane, int32_t ATag) {
    (void)AForm.DockView(APane, *AViews.FindViewByTag(ATag));
  };
  TDockFloatForm& a = *m.AddForm();
  for (int32_t tag : {dvtNavigator, dvtLoupe, dvtInfomation, dvtEvent}) dock(a, 0, tag);
  for (int32_t tag : {dvtColor, dvtSwatch}) dock(a, 1, tag);
  TDockFloatForm& b = *m.AddForm();
  dock(b, 0, dvtRuler);
  for (int32_t tag : {dvtLayer, dvtMask}) dock(b, 1, tag);
  TDockFloatForm& c = *m.AddForm();
  for (int32_t tag : {dvtPenMtd, dvtPenNib, dvtOption}) dock(c, 0, tag);
  a.setGeometry(900, 40, 240, 420);
  b.setGeometry(900, 480, 240, 300);
  c.setGeometry(630, 40, 250, 600);
  for (TDockFloatForm* f : {&a, &b, &c}) f->ShowMM();
  AViews.ToolWindow().move(33, 77);
}

void BM_ToolFormStartWithSavedLayout(benchmark::State& state) {
  testsupport::EnsureQtApp();
  const CAppProfile saved = AppProfile();
  QWidget mainWindow;
  mainWindow.setGeometry(kClient);
  mainWindow.show();
  {
    auto first = StartToolForm(mainWindow);
    ArrangeThreeForms(first->Views());
    RunEvents();
    (void)first->SaveSettings();
    FreeToolForm(first);
    RunEvents();
  }
  if (AppProfile().FloatFormCount < 3) {
    state.SkipWithError("the layout was not saved");
    AppProfile() = saved;
    return;
  }
  for (auto _ : state) {
    auto tool = StartToolForm(mainWindow);
    benchmark::DoNotOptimize(tool.get());
    state.PauseTiming();
    const bool restored = tool->Views().PalMngr().FormCount() == 4;
    FreeToolForm(tool);
    RunEvents();
    state.ResumeTiming();
    if (!restored) {
      state.SkipWithError("the saved layout did not come back");
      break;
    }
  }
  AppProfile() = saved;
}
BENCHMARK(BM_ToolFormStartWithSavedLayout)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
