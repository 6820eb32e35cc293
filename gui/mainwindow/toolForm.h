// The tool window as the main window has it so far: the stroke, the
// renderers of both engine versions, the brush and nib sets and the
// gradations the documents paint with, a black pencil in the chosen pointer
// mode, the middle button's temporary tool, the free transform's parameters
// and the figure positions, kept for the views that will show them. It has
// no window of its own yet; what the docked tool window shows and does
// (its views, tool keys, progress, settings) answers false, marked below.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "main/docwindow/drawWindowSurface.h"
#include "main/docwindow/inputHost.h"

class CPenRender;
class CPenRender5;
class CPenMethodMngr;
class CPenShapeMngr;
class CPenShapeObj;
class CGradMngr;
class TStroke;
class TDrawWindowWidget;

class TToolForm final : public IDrawWindowTools, public IToolWindowServices {
 public:
  // AActive: the main window's active document window, nullptr for none.
  // AHint: where the status hint goes.
  using TActiveWidget = std::function<TDrawWindowWidget*()>;
  using TStatusHint = std::function<void(const std::string&)>;
  TToolForm(TActiveWidget AActive, TStatusHint AHint);
  ~TToolForm() override;

  // The default brush and nib sets of the preset folder (made when missing).
  void LoadDefaultPresets();
  [[nodiscard]] TStroke& Stroke() const { return *FStroke; }
  [[nodiscard]] CPenRender& PenRender() const { return *FPenRender; }
  [[nodiscard]] CPenRender5& PenRender5() const { return *FPenRender5; }
  [[nodiscard]] CGradMngr& GradMngr() const { return *FGradMngr; }
  [[nodiscard]] CPenShapeObj* SelectedNib() const;

  // The pointer mode of a tool variant; false for one without a fixed mode.
  bool SelectTool(TToolDetail ATool);

  // Whether the tool window lets the application close: it keeps nothing
  // unsaved, so it always does.
  [[nodiscard]] bool CanClose() const { return true; }
  // NOT BUILT YET: the docked tool window's tool keys, next variants,
  // first-time set-up, settings and playback progress. False: nothing done.
  bool setLastTools() { return false; }
  bool setNextDetails() { return false; }
  bool InitFirstTime() { return false; }
  bool UpdateSettings() { return false; }
  bool SaveSettings() { return false; }
  bool SetPlayProgress(uint32_t /*APos*/, uint32_t /*ACount*/, uint32_t /*AStart*/) {
    return false;
  }
  bool DispatchPaintParam() { return false; }

  // IDrawWindowTools
  [[nodiscard]] TToolSubKind ToolSubMode() const override { return FMenuSubMode; }
  [[nodiscard]] TToolDetail ToolMode() const override { return FMenuToolMode; }
  [[nodiscard]] bool TemporaryToolSubMode(TToolSubKind& ASubKind) const override;
  [[nodiscard]] TDrawWindow* ShownWindow() const override { return FShownWindow; }
  void SetWindow(TDrawWindow* AWindow) override { FShownWindow = AWindow; }
  void setDragObjectMode(bool AOn) override { FDragObjectMode = AOn; }
  [[nodiscard]] bool MainWindowClosing() const override { return FMainClosing; }
  void flushTabletPackets() override;
  [[nodiscard]] bool useZoomAntialias() const override;
  [[nodiscard]] bool BrushGhost() const override;
  [[nodiscard]] bool ShowGhostCenter() const override;
  [[nodiscard]] bool UseGrabCtrl() const override;
  void SetChildWinMax(bool AValue) override;
  void SetToolSubMode(TToolSubKind ASubKind) override { FMenuSubMode = ASubKind; }
  void InitTransformParam(const sFPos& AAnchor) override;
  void setTransDat(const sFPos& AAnchor) override { FTransformParams.Anchor = AAnchor; }
  void setTransScale(Single AWidth, Single AHeight) override {
    FTransformParams.ScaleW = AWidth;
    FTransformParams.ScaleH = AHeight;
  }
  void setTransAngle(Single ADegrees) override { FTransformParams.Angle = ADegrees; }
  [[nodiscard]] Single FreeTransformRotation() const override { return FTransformParams.Rotation; }
  void SetFreeTransformRotation(Single ADegrees) override { FTransformParams.Rotation = ADegrees; }
  void SetStatusHint(const std::string& AText) override { FHint(AText); }

  // IToolWindowServices
  [[nodiscard]] TToolSubKind FToolSubMode() const override;
  [[nodiscard]] TToolDetail FToolMode() const override { return FMenuToolMode; }
  bool CheckSysMode(eSYSMODE& AMode, int32_t& ASub, bool AKeysOnly) override;
  void HookSysMode(eSYSMODE AMode, int32_t ASub) override;
  void UnhookSysMode(bool AEnding) override;
  void HookMouse() override {}
  void UnhookMouse() override {}
  void SetDisplayScale(double /*AZoom*/) override {}
  void SetDisplayCenter(Single /*x*/, Single /*y*/) override {}
  void SetDisplayRotation(Single /*ARadians*/) override {}
  void SetGrabberMirror(bool /*AMirror*/) override {}
  [[nodiscard]] bool grabberControlVisible() const override { return false; }
  void ResetGrabberScale() override {}
  void UpdateInfomationView(Single /*x*/, Single /*y*/) override {}
  void UpdateInfomationViewOption(Single x, Single y, TInfomationViewOption AOption) override {
    FInformation[AOption] = sFPos{x, y};
  }
  [[nodiscard]] bool loupeVisible() const override { return false; }
  void UpdateLoupeView(Single /*x*/, Single /*y*/, bool /*AFix*/) override {}
  void SetForegroundColor(Cardinal AColour) override;
  void SetBackgroundColor(Cardinal AColour) override;
  void StartPickupColor(TColorPickerDst /*ADst*/) override {}
  void EndPickupColor(TColorPickerDst /*ADst*/) override {}
  [[nodiscard]] Single GetSelectNibRadius() const override { return FPenRadius; }
  void SetPenRadius(Single ARadius) override;
  [[nodiscard]] Single GetRealRadiusMax() const override { return 500; }
  [[nodiscard]] Single GetRealRadiusMin() const override { return 0.5f; }

  // The main window is closing (its windows then close without the tool
  // window's refreshes); the tablet whose queue a window may flush.
  void SetMainClosing(bool AClosing) { FMainClosing = AClosing; }
  void SetFlushTablet(std::function<void()> AFlush) { FFlushTablet = std::move(AFlush); }

 private:
  struct STransformParams {
    sFPos Anchor{0, 0};
    Single ScaleW = 100, ScaleH = 100, Angle = 0, Rotation = 0;
  };
  void SetUpPencil();
  void RefreshActiveProcs(bool AForceEnd);

  TActiveWidget FActive;
  TStatusHint FHint;
  std::function<void()> FFlushTablet;
  std::unique_ptr<TStroke> FStroke;
  std::unique_ptr<CPenRender> FPenRender;
  std::unique_ptr<CPenRender5> FPenRender5;
  std::unique_ptr<CPenMethodMngr> FBrushes;
  std::unique_ptr<CPenShapeMngr> FNibs;
  std::unique_ptr<CGradMngr> FGradMngr;
  TDrawWindow* FShownWindow = nullptr;
  TToolDetail FMenuToolMode = tdPencil5;
  TToolSubKind FMenuSubMode = tskDrawLocus;
  bool FHooked = false;
  TToolSubKind FHookedSubMode = tskDrawLocus;
  STransformParams FTransformParams;
  Single FPenRadius = 4;
  std::array<sFPos, 4> FInformation{};
  bool FDragObjectMode = false;
  bool FMainClosing = false;
};

// The main window's tool window: made at its first activation, freed with it.
[[nodiscard]] std::unique_ptr<TToolForm> CreateToolForm(TToolForm::TActiveWidget AActive,
                                                        TToolForm::TStatusHint AHint);
void FreeToolForm(std::unique_ptr<TToolForm>& AForm);
