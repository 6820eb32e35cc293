// One update pass of the main window's actions, as the idle handler runs it
// between the samples of a stroke: every rule evaluated over a document
// window where most commands can run, and the results written to the
// QActions (which change nothing after the first pass). On Qt's offscreen
// platform unless another is named.
//
// Goal: under 1 ms a pass.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <string>

#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainActions.h"

namespace {

// Creates the application once, since QMainWindow needs one; argc and argv are static because
// QApplication keeps referring to them, and the object is never deleted, so it lives until the
// program ends. The offscreen platform is chosen only when QT_QPA_PLATFORM is unset.
struct AppFirst {
  AppFirst() {
    static int argc = 1;
    static char name[] = "mainActions_bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
      if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      new QApplication(argc, argv);
    }
  }
};

// A document window at rest where nearly every command may run.
struct TRichState final : IActionState {
  // Every answer is a constant, so each pass evaluates the rules over the same state and the
  // timings depend neither on the order of benchmarks nor on earlier passes.
  bool hasDocument() override { return true; }
  int32_t documentCount() override { return 2; }
  bool isModalFormShowing() override { return false; }
  bool canAcceptFileCmd() override { return true; }
  bool isEditTextLayer() override { return false; }
  int32_t textUndoCount() override { return 0; }
  int32_t textRedoCount() override { return 0; }
  int32_t textSelectCount() override { return 0; }
  bool clipboardHasImage() override { return true; }
  bool clipboardHasText() override { return false; }
  bool hasPrinter() override { return true; }
  bool hasLastFilter() override { return true; }
  std::string lastFilterName() override { return "ぼかし(ガウス)"; }
  int32_t eventWait() override { return 3; }
  bool isViewDisplayed(TDockView) override { return true; }
  // The four flags are ignored: edit and mask commands are accepted whatever the caller asks
  // about.
  bool canAcceptEditCmd(bool, bool, bool, bool) override { return true; }
  bool canAcceptMaskCmd(bool, bool, bool, bool) override { return true; }
  bool canChangeView() override { return true; }
  bool canSave() override { return true; }
  bool canSaveEvent() override { return true; }
  bool isFreeTransform() override { return false; }
  bool isEventPlaying() override { return false; }
  bool isEventPlayPaused() override { return false; }
  bool supportEventPlayPause() override { return false; }
  bool isEventRecording() override { return true; }
  bool isEventProtected() override { return false; }
  bool canUndo() override { return true; }
  bool canRedo() override { return true; }
  bool isActiveMaskEnable() override { return true; }
  bool canDeleteWithSelect() override { return true; }
  bool SelectedMultipleLayers() override { return false; }
  bool ActiveLayerIsLayerset() override { return false; }
  bool ActiveLayerIsRasterLayer() override { return true; }
  bool ActiveLayerIsTextLayer() override { return false; }
  bool canEditActiveLayerAlpha() override { return true; }
  bool canMaskProtect() override { return true; }
  bool SelectedLayersIsClipped() override { return false; }
  bool SelectedLayersIsProtectedMask() override { return false; }
  bool hasFileName() override { return true; }
  bool isModified() override { return true; }
  bool CanZoomAuto() override { return true; }
  bool isMaximized() override { return false; }
  bool canUseRuler() override { return true; }
  bool isViewMirrored() override { return false; }
  bool isGridVisible() override { return false; }
  bool isZoomAntialias() override { return true; }
  bool isSnap() override { return false; }
  bool isSnapToGrid() override { return true; }
  bool isSnapToRuler() override { return false; }
  bool isNetworkPaper() override { return false; }
  bool CanLayerAdd() override { return true; }
  bool CanLayerDelete() override { return true; }
  bool CanLayerCombLower() override { return true; }
  bool canSplitLayerWithMask() override { return true; }
  bool isClippingGroup() override { return true; }
  int32_t getVisibleLayerCount() override { return 5; }
  int32_t layerCount() override { return 8; }
  bool isActiveLayerVisible() override { return true; }
  bool ActiveLayerHasExtendSize() override { return false; }
  int32_t getMaskCount() override { return 2; }
  bool hasActiveMask() override { return true; }
  bool isActiveMaskExtend() override { return false; }
  int32_t getRulerCount() override { return 1; }
  bool bEnbMask() override { return true; }
  bool bVisMask() override { return true; }
  bool bVisCanvasCol() override { return true; }
};

// Rules alone, with no Qt objects: a fresh TActionRules is built inside the timed loop, so its
// construction is part of each pass, and every entry of kMainActions is evaluated once. Counting
// the enabled ones and passing the count to DoNotOptimize keeps the evaluations from being
// removed.
void BM_MainActionRules(benchmark::State& state) {
  TRichState s;
  for (auto _ : state) {
    TActionRules rules(s);
    int enabled = 0;
    for (const SActionEntry& e : kMainActions) enabled += rules.Evaluate(e.action).enabled ? 1 : 0;
    benchmark::DoNotOptimize(enabled);
  }
}
BENCHMARK(BM_MainActionRules);

void BM_MainActionIdleUpdate(benchmark::State& state) {
  // A function-local static, so the application is made only when this benchmark runs, and only
  // once however often the benchmark is repeated; the rules benchmark above runs without it.
  static AppFirst app;
  QMainWindow owner;
  TRichState s;
  TMainActionList list(owner, s);
  // Idle updates are switched off here; the passes measured are the UpdateAll calls that follow.
  list.SetIdleUpdates(false);
  // The first pass, untimed, writes the results into the QActions, so every timed pass meets
  // QActions that already hold them.
  list.UpdateAll();
  // Each iteration is one UpdateAll pass over the same unchanged state.
  for (auto _ : state) list.UpdateAll();
}
BENCHMARK(BM_MainActionIdleUpdate);

}  // namespace
