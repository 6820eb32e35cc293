// What the tool change reaches outside its own state: the document window
// it works for, the main window and the brush dispatch, and the tool
// window's other controls. The tool window implements them over its views;
// the tests and the benchmark implement them with fakes.
#pragma once

#include <cstdint>
#include <string_view>

#include "main/brush/paintParam.h"
#include "main/brush/toolModel.h"
#include "main/paper/paperHost.h"

class CShortCutMngr;
class TNumMngr;

// The answer to "変形を適用しますか？".
enum class TTransformEndAnswer : uint8_t { Apply, Drop, Cancel };

// The value models of the tool window that the tool change and the value
// labels move.
enum TToolNumModel : uint8_t {
  NumToolDens,
  NumBrushSpace,
  NumBrushEfct1,
  NumBrushEfct2,
  NumBrushEfct3,
  NumNibShpScl,
  NumNibRadius,
  NumNibMinRad,
  NumGradRep,
  NumDispScale,
  NumDispRot,
  NumLyrDens,
  NumSmoothLevel,
};
inline constexpr int32_t kToolNumModelCount = 13;

// The attached document window.
class IToolModeWindow {
 public:
  virtual ~IToolModeWindow() = default;
  // Its window exists: input handlers and the cursor can be set.
  [[nodiscard]] virtual bool handleAllocated() const = 0;
  // The document has a running in-place text edit.
  [[nodiscard]] virtual bool hasTextEdit() const = 0;
  virtual void endTextEdit(bool ACommit) = 0;
  // Completes an object (layer or selection) moved by keys.
  virtual void dragMoveObjectExecute() = 0;
  // With AForceEnd the handlers of the current pointer mode end what they
  // are doing; without it the handlers of the tool window's pointer mode are
  // selected.
  virtual void updateEventProcs(bool AForceEnd) = 0;
  // Cursor and tool feedback at the current mouse position.
  virtual void UpdateControls() = 0;
  [[nodiscard]] virtual bool isFreeTransform() const = 0;
  [[nodiscard]] virtual TTransformEndAnswer showTransformEndDialog() = 0;
  virtual void transformEnd(bool AApply) = 0;
  virtual void ZoomAuto() = 0;
  // AScale in 1/36000 (36000 = 100 %).
  virtual void ChangeZoom(int32_t AScale) = 0;
  virtual void BeginZoom() = 0;
  virtual void EndZoom() = 0;
  virtual void BeginRotate() = 0;
  virtual void EndRotate() = 0;
};

// The main window and the brush dispatch.
class IToolModeHost {
 public:
  virtual ~IToolModeHost() = default;
  // The document window the tool window works for; nullptr while none is
  // attached.
  [[nodiscard]] virtual IToolModeWindow* Window() = 0;
  // The shortcut bindings; nullptr while none are loaded (no key then
  // names a variant).
  [[nodiscard]] virtual const CShortCutMngr* ShortCuts() const = 0;
  virtual void switchPaintLevel(ePaintLevel ALevel) = 0;
  // The status bar's hint panel emptied.
  virtual void ClearHint() = 0;
  // Runs a main-window action by its name ("actRlrParallel"); true when it ran.
  virtual bool ExecuteAction(std::string_view AAction) = 0;
  // The brush pushed into the stroke state and the document.
  virtual void DispatchPaintParam() = 0;
  virtual void DispatchOpaque(Single AOpacity) = 0;
};

// The tool window's controls beside the tool strip.
class IToolModeViews {
 public:
  virtual ~IToolModeViews() = default;
  // nullptr when the model does not exist.
  [[nodiscard]] virtual TNumMngr* NumMngr(TToolNumModel AModel) = 0;
  // The tool strip's buttons (their state is TToolModeState's) shown again.
  virtual void ToolButtonsChanged() = 0;
  // FToolCell, FChkGrad and FChkTone.
  virtual void SetToolStripEnabled(bool AEnabled) = 0;
  virtual void SetToolDensEnabled(bool AEnabled) = 0;
  // The ruler view's ruler-edit button was released: leave ruler editing.
  virtual void BtnRulerClick() = 0;

  // ---- brush controls
  // The brush working copy; nullptr when the brush list does not exist.
  [[nodiscard]] virtual TPaintParam* AliasPaintParam() = 0;
  virtual void SetAliasParam(TPaintParamType AType, Single AValue) = 0;
  // Both brush lists switch to the paint mode and load its current brush.
  virtual void ChangePaintMode(TPaintMode AMode) = 0;
  // The stroke method in use: with AClassic the classic drop-down's, else
  // the stroke-method frame's.
  [[nodiscard]] virtual TSubPaintMode StrokeMethod(bool AClassic) const = 0;
  virtual void SetStrokeMethod(bool AClassic, TSubPaintMode AMode) = 0;
  // Classic layout: the nib gauge's largest radius.
  virtual void SetNibGaugeMaxRadius(Single ARadius) = 0;
  // Frames: the brush frame's limits for the paint mode, its opacity model,
  // and the frame loaded from the working copy.
  virtual void ChangeNumLimit(TPaintMode AMode) = 0;
  virtual void SetBrushFrameOpacity(Single AValue) = 0;
  virtual void LoadBrushFrame() = 0;
  // The fill-figure, seed-fill or gradation frame's opacity for the variant.
  [[nodiscard]] virtual Single ToolFrameOpacity(TToolDetail ADetail) const = 0;
  // The pen-nib list without selection preview, redrawn, its buttons
  // refreshed.
  virtual void RefreshPenNibList() = 0;
  virtual void UpdateOptionView(bool ARebuild) = 0;
  [[nodiscard]] virtual bool NibShapeScaleVisible() const = 0;

  // ---- navigator and layer view
  virtual void SetDisplayRotation(Single ADegrees) = 0;
  virtual void RedrawGrabberControl() = 0;
  virtual void LayerDensityStart() = 0;
  virtual void LayerDensityEnd() = 0;

  // ---- first initialisation, in this order
  virtual void AttachMenuAction() = 0;
  virtual void LoadSettings() = 0;
  virtual void SetNibRotationUnit(std::string_view AUnit) = 0;
  virtual void ChangeColor() = 0;
  // The first item selected in the classic brush list and both check lists.
  virtual void SelectFirstItems() = 0;
  virtual void UpdateNavigatorView() = 0;
  virtual void UpdateLayerView() = 0;

  // ---- destruction, in this order
  // The created controls, list views detached from their collections first.
  virtual void DestroyControls() = 0;
  virtual void DestroyCollections() = 0;
  virtual void DestroyFramesAndViews() = 0;
};
