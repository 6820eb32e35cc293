// Recording fakes of what the tool change reaches: the document window, the
// main window with the brush dispatch, and the tool window's other controls.
// Every call is logged by name, so a test reads the order of one change.
#pragma once

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/brush/paintParam.h"
#include "main/shell/shortCutManager.h"
#include "main/toolwindow/toolModeHost.h"
#include "main/ui/numMngr.h"

namespace toolModeFakes {

// One log is shared by every fake of a fixture, so a single vector holds the calls from window,
// host and views in their real interleaved order.
struct TLog {
  std::vector<std::string> calls;
  void Add(std::string s) { calls.push_back(std::move(s)); }
  // Counts exact matches, so a test can require that a call happened once or never.
  [[nodiscard]] int Count(const std::string& s) const {
    int n = 0;
    for (const std::string& c : calls) n += c == s;
    return n;
  }
  // Returns the position of the first exact match, or -1 when there is none; tests use it to check
  // that a call came at a given place in the sequence.
  [[nodiscard]] int IndexOf(const std::string& s) const {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == s) return int(i);
    return -1;
  }
};

// State queries read plain fields that a test sets. endTextEdit and transformEnd also clear their
// flags, so a later change in the same test sees no open edit or transform.
class TFakeWindow final : public IToolModeWindow {
 public:
  explicit TFakeWindow(TLog& ALog) : log(ALog) {}
  TLog& log;
  // handleAllocated answers from this field; false lets a test run a change against a window that
  // has no handle.
  bool handle = true;
  bool textEdit = false;
  bool freeTransform = false;
  // The answer that showTransformEndDialog gives; Cancel unless a test sets another.
  TTransformEndAnswer answer = TTransformEndAnswer::Cancel;

  bool handleAllocated() const override { return handle; }
  bool hasTextEdit() const override { return textEdit; }
  void endTextEdit(bool ACommit) override {
    log.Add(ACommit ? "endTextEdit(true)" : "endTextEdit(false)");
    textEdit = false;
  }
  void dragMoveObjectExecute() override { log.Add("dragMoveObjectExecute"); }
  void updateEventProcs(bool AForceEnd) override {
    log.Add(AForceEnd ? "updateEventProcs(true)" : "updateEventProcs(false)");
  }
  void UpdateControls() override { log.Add("UpdateControls"); }
  bool isFreeTransform() const override { return freeTransform; }
  TTransformEndAnswer showTransformEndDialog() override {
    log.Add("showTransformEndDialog");
    return answer;
  }
  void transformEnd(bool AApply) override {
    log.Add(AApply ? "transformEnd(true)" : "transformEnd(false)");
    freeTransform = false;
  }
  void ZoomAuto() override { log.Add("ZoomAuto"); }
  void ChangeZoom(int32_t AScale) override { log.Add("ChangeZoom(" + std::to_string(AScale) + ")"); }
  void BeginZoom() override { log.Add("BeginZoom"); }
  void EndZoom() override { log.Add("EndZoom"); }
  void BeginRotate() override { log.Add("BeginRotate"); }
  void EndRotate() override { log.Add("EndRotate"); }
};

// Window() returns nullptr until a test sets window, which models a tool window with no document
// window. Paint levels and opacities are kept as values as well as logged by name, so tests can
// check what was passed.
class TFakeHost final : public IToolModeHost {
 public:
  explicit TFakeHost(TLog& ALog) : log(ALog) {}
  TLog& log;
  IToolModeWindow* window = nullptr;
  const CShortCutMngr* keys = nullptr;
  std::vector<ePaintLevel> levels;
  std::vector<Single> opaques;

  IToolModeWindow* Window() override { return window; }
  const CShortCutMngr* ShortCuts() const override { return keys; }
  void switchPaintLevel(ePaintLevel ALevel) override {
    log.Add("switchPaintLevel");
    levels.push_back(ALevel);
  }
  void ClearHint() override { log.Add("ClearHint"); }
  bool ExecuteAction(std::string_view AAction) override {
    log.Add("ExecuteAction(" + std::string(AAction) + ")");
    return true;
  }
  void DispatchPaintParam() override { log.Add("DispatchPaintParam"); }
  void DispatchOpaque(Single AOpacity) override {
    log.Add("DispatchOpaque");
    opaques.push_back(AOpacity);
  }
};

class TFakeViews final : public IToolModeViews {
 public:
  // Gives each numeric model its value and range; the first argument is the value the tests read
  // back. For example, brush spacing starts at 10 with default 25, so a label double-click can be
  // seen resetting it to 25.
  explicit TFakeViews(TLog& ALog) : log(ALog) {
    models[NumToolDens].SetValues(100, 0, 100);
    models[NumNibRadius].SetValues(4, 0.1f, 500);
    // The radius wrap range uses the same bounds as its values; the classic-layout test expects
    // both maxima to drop to 200.
    models[NumNibRadius].SetWraps(nullptr, false, 0.1f, 500);
    models[NumNibShpScl].SetValues(100, 10, 1000);
    models[NumDispScale].SetValues(100, 3.125f, 3200);
    models[NumDispRot].SetValues(0, -180, 180);
    models[NumLyrDens].SetValues(100, 0, 100);
    models[NumBrushSpace].SetValues(10, 0, 100);
    models[NumBrushSpace].SetValueDefault(25);
  }
  TLog& log;
  // One model per TToolNumModel index; NumMngr returns nullptr for any index past the array.
  std::array<TNumMngr, kToolNumModelCount> models;
  // The working copy of the paint parameters. It stays empty until ChangePaintMode builds one for
  // the new mode, with density aliasDensity.
  std::unique_ptr<TPaintParam> alias;
  // The variant test expects 40 on the tool density model for variants with a paint mode, so this
  // 0.4 is shown as a percentage.
  Single aliasDensity = 0.4f;
  bool toolDensEnabled = true;
  bool stripEnabled = true;
  TSubPaintMode strokeMethod = spmDrawLine;
  // The frame opacity returned for every variant; the fill-figure and gradient variants are
  // expected to show 63.
  Single frameOpacity = 63;
  Single nibGaugeMax = 0;
  bool shapeScaleVisible = false;
  // Makes RefreshPenNibList throw, to test that the palette status is cleared when a change ends
  // with an exception.
  bool throwOnRefresh = false;

  TNumMngr* NumMngr(TToolNumModel AModel) override {
    return AModel < kToolNumModelCount ? &models[AModel] : nullptr;
  }
  void ToolButtonsChanged() override {}
  void SetToolStripEnabled(bool AEnabled) override { stripEnabled = AEnabled; }
  void SetToolDensEnabled(bool AEnabled) override { toolDensEnabled = AEnabled; }
  void BtnRulerClick() override { log.Add("BtnRulerClick"); }
  TPaintParam* AliasPaintParam() override { return alias.get(); }
  void SetAliasParam(TPaintParamType AType, Single AValue) override {
    log.Add("SetAliasParam");
    // Only the density is forwarded, and only once a working copy exists.
    if (AType == ppDensity && alias) alias->SetDensity(AValue);
  }
  void ChangePaintMode(TPaintMode AMode) override {
    log.Add("ChangePaintMode");
    alias = std::make_unique<TPaintParam>(AMode);
    alias->SetDensity(aliasDensity);
  }
  // The bool argument is ignored, so one stroke method serves both cases.
  TSubPaintMode StrokeMethod(bool) const override { return strokeMethod; }
  void SetStrokeMethod(bool, TSubPaintMode AMode) override {
    log.Add("SetStrokeMethod");
    strokeMethod = AMode;
  }
  void SetNibGaugeMaxRadius(Single ARadius) override { nibGaugeMax = ARadius; }
  void ChangeNumLimit(TPaintMode) override { log.Add("ChangeNumLimit"); }
  void SetBrushFrameOpacity(Single) override { log.Add("SetBrushFrameOpacity"); }
  void LoadBrushFrame() override { log.Add("LoadBrushFrame"); }
  Single ToolFrameOpacity(TToolDetail) const override { return frameOpacity; }
  void RefreshPenNibList() override {
    log.Add("RefreshPenNibList");
    // The call is logged before the throw, so the log shows where the change stopped.
    if (throwOnRefresh) throw std::runtime_error("nib list");
  }
  void UpdateOptionView(bool) override { log.Add("UpdateOptionView"); }
  bool NibShapeScaleVisible() const override { return shapeScaleVisible; }
  void SetDisplayRotation(Single ADegrees) override {
    log.Add("SetDisplayRotation(" + std::to_string(int(ADegrees)) + ")");
  }
  void RedrawGrabberControl() override { log.Add("RedrawGrabberControl"); }
  void LayerDensityStart() override { log.Add("LayerDensityStart"); }
  void LayerDensityEnd() override { log.Add("LayerDensityEnd"); }
  void AttachMenuAction() override { log.Add("AttachMenuAction"); }
  void LoadSettings() override { log.Add("LoadSettings"); }
  void SetNibRotationUnit(std::string_view AUnit) override {
    log.Add("SetNibRotationUnit(" + std::string(AUnit) + ")");
  }
  void ChangeColor() override { log.Add("ChangeColor"); }
  void SelectFirstItems() override { log.Add("SelectFirstItems"); }
  void UpdateNavigatorView() override { log.Add("UpdateNavigatorView"); }
  void UpdateLayerView() override { log.Add("UpdateLayerView"); }
  void DestroyControls() override { log.Add("DestroyControls"); }
  void DestroyCollections() override { log.Add("DestroyCollections"); }
  void DestroyFramesAndViews() override { log.Add("DestroyFramesAndViews"); }
};

// A binding of a variant's command to a key in the variant's tool group.
inline void Bind(CShortCutMngr& AMngr, TToolDetail ADetail, uint16_t AKey) {
  auto o = std::make_unique<CShortCutObj>();
  o->FMainType = smTool;
  // The key is filed under the shortcut group of the variant's tool kind, and FCommand is that
  // variant's command; setLastTools and setNextDetails group variants by these bindings.
  o->FSubType = ToolKindShortCutGroup[ToolDetailToToolKind(ADetail)];
  o->FCommand = ToolDetailCommand[ADetail];
  o->FKey = AKey;
  // The object is moved into the manager.
  AMngr.appendObj(std::move(o));
}

}  // namespace toolModeFakes
