// A change of tool with the tool window's controls and the document window
// reached through interfaces that do nothing: the cost of the tool change's
// own bookkeeping, tables and value models.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "main/brush/paintParam.h"
#include "main/shell/appProfile.h"
#include "main/shell/shortCutManager.h"
#include "main/toolwindow/paintDispatch.h"
#include "main/toolwindow/toolMode.h"
#include "main/ui/numMngr.h"

namespace {

class TQuietWindow final : public IToolModeWindow {
 public:
  bool handleAllocated() const override { return true; }
  bool hasTextEdit() const override { return false; }
  void endTextEdit(bool) override {}
  void dragMoveObjectExecute() override {}
  void updateEventProcs(bool) override {}
  void UpdateControls() override {}
  bool isFreeTransform() const override { return false; }
  TTransformEndAnswer showTransformEndDialog() override { return TTransformEndAnswer::Cancel; }
  void transformEnd(bool) override {}
  void ZoomAuto() override {}
  void ChangeZoom(int32_t) override {}
  void BeginZoom() override {}
  void EndZoom() override {}
  void BeginRotate() override {}
  void EndRotate() override {}
};

class TQuietHost final : public IToolModeHost {
 public:
  TQuietWindow window;
  CShortCutMngr keys;
  IToolModeWindow* Window() override { return &window; }
  const CShortCutMngr* ShortCuts() const override { return &keys; }
  void switchPaintLevel(ePaintLevel) override {}
  void ClearHint() override {}
  bool ExecuteAction(std::string_view) override { return false; }
  void DispatchPaintParam() override {}
  void DispatchOpaque(Single) override {}
};

class TQuietViews final : public IToolModeViews {
 public:
  // Only the opacity and nib-radius models get values here; the other entries of models keep what
  // TNumMngr gives them by default.
  TQuietViews() {
    models[NumToolDens].SetValues(100, 0, 100);
    models[NumNibRadius].SetValues(4, 0.1f, 500);
  }
  std::array<TNumMngr, kToolNumModelCount> models;
  // Null until the first ChangePaintMode, so AliasPaintParam returns null before then.
  std::unique_ptr<TPaintParam> alias;
  TNumMngr* NumMngr(TToolNumModel AModel) override { return &models[AModel]; }
  void ToolButtonsChanged() override {}
  void SetToolStripEnabled(bool) override {}
  void SetToolDensEnabled(bool) override {}
  void BtnRulerClick() override {}
  TPaintParam* AliasPaintParam() override { return alias.get(); }
  void SetAliasParam(TPaintParamType, Single) override {}
  // A call with the mode the brush already has keeps that brush; any other mode replaces it with a
  // fresh TPaintParam, dropping whatever was set on the old one.
  void ChangePaintMode(TPaintMode AMode) override {
    if (!alias || alias->FMode != AMode) alias = std::make_unique<TPaintParam>(AMode);
  }
  // Always the locus method, whichever way is asked for or was last set, since SetStrokeMethod
  // stores nothing.
  TSubPaintMode StrokeMethod(bool) const override { return spmDrawLocus; }
  void SetStrokeMethod(bool, TSubPaintMode) override {}
  void SetNibGaugeMaxRadius(Single) override {}
  void ChangeNumLimit(TPaintMode) override {}
  void SetBrushFrameOpacity(Single) override {}
  void LoadBrushFrame() override {}
  Single ToolFrameOpacity(TToolDetail) const override { return 100; }
  void RefreshPenNibList() override {}
  void UpdateOptionView(bool) override {}
  bool NibShapeScaleVisible() const override { return false; }
  void SetDisplayRotation(Single) override {}
  void RedrawGrabberControl() override {}
  void LayerDensityStart() override {}
  void LayerDensityEnd() override {}
  void AttachMenuAction() override {}
  void LoadSettings() override {}
  void SetNibRotationUnit(std::string_view) override {}
  void ChangeColor() override {}
  void SelectFirstItems() override {}
  void UpdateNavigatorView() override {}
  void UpdateLayerView() override {}
  void DestroyControls() override {}
  void DestroyCollections() override {}
  void DestroyFramesAndViews() override {}
};

// Alternates a brush and a selection variant, so every iteration is a real
// change: pointer mode, paint level, opacity and buttons.
void BM_ChangeToolMode(benchmark::State& state) {
  CAppProfile profile;
  TQuietHost host;
  host.keys.initShortCutAll();
  TQuietViews views;
  TToolPaintObjects paint;
  TToolModeState tool(profile, host, views, paint);
  // The last tools and next details are set once before timing, so the loop holds only tool
  // changes.
  tool.setLastTools();
  tool.setNextDetails();
  bool brush = false;
  for (auto _ : state) {
    // Flips each pass: pass 1 picks the pencil, pass 2 the rectangle selection, pass 3 the pencil
    // again, so no pass repeats the tool already chosen.
    brush = !brush;
    tool.ChangeToolMode(brush ? tdPencil5 : tdSelectRectangle);
    benchmark::DoNotOptimize(tool.FToolSubMode());
  }
}
BENCHMARK(BM_ChangeToolMode);

}  // namespace
