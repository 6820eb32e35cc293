// The development host of the document window: a main window with a work
// area of document windows, standing in for the application shell and the
// tool window until they exist. It installs itself as the application
// shell, offers a pointer-mode menu, keeps the default brushes and nibs, runs
// the 10 ms event timer and the 250 ms status timer, and opens a native
// document, an image, an event record or a new paper. Dialogs it lacks
// answer cancel. As the tool window and the main window of its document
// windows' input it paints with a black pencil in the chosen pointer mode,
// keeps the last stroke position, binds no key and shows no loupe,
// information view or colour cells; the tablet's packets reach the active
// window through the program's own tablet service.
#pragma once

#include <QMainWindow>
#include <array>
#include <memory>
#include <string>

#include "gui/docwindow/drawWindowWidget.h"
#include "main/docwindow/drawWindowSurface.h"
#include "main/docwindow/inputHost.h"
#include "main/docwindow/tabletInput.h"
#include "main/docwindow/tabletQueue.h"
#include "main/paper/paperHost.h"

class QMdiArea;
class QTimer;
class CPenRender;
class CPenRender5;
class CPenMethodMngr;
class CPenShapeMngr;
class CGradMngr;
class TTabletAdapter;
class TTabletMessagePoster;
class TDocViewUndoSave;

class TDocViewHost final : public QMainWindow,
                           public IAppShell,
                           public IDrawWindowTools,
                           public IToolWindowServices,
                           public IMainWindowServices,
                           public ITabletPaintHost {
 public:
  explicit TDocViewHost(QWidget* AParent = nullptr);
  ~TDocViewHost() override;

  // The default brush and nib sets of the preset folder (made when missing).
  void LoadDefaultPresets();

  // A new window with a new paper of AWidth x AHeight pixels; nullptr when
  // the paper cannot be made.
  TDrawWindowWidget* NewPaper(int32_t AWidth, int32_t AHeight);
  // A native document, a picture or an event record (its playback started)
  // in a new window; nullptr, after a warning, when it cannot be opened.
  TDrawWindowWidget* OpenFile(const std::string& APath);
  // The file dialog, then OpenFile; nullptr when cancelled.
  TDrawWindowWidget* OpenByDialog();

  [[nodiscard]] QMdiArea& Area() const { return *FArea; }
  [[nodiscard]] TDrawWindowWidget* ActiveWidget() const;
  // The pointer mode of a tool variant, as the menu chooses it.
  void SelectTool(TToolDetail ATool);
  // The stroke method of a painting variant (freehand or a figure), as the
  // tool window's method buttons choose it; false, nothing changed, while
  // the variant does not paint.
  bool SelectDrawMode(TSubPaintMode AMode);
  // One tick of the event timer: steps of the active window's playback.
  void EventTimerTick();
  // One tick of the status timer.
  void StatusTimerTick();

  // IAppShell
  [[nodiscard]] TStroke* GetStroke() const override;
  [[nodiscard]] CPenRender* GetPenRender() const override;
  [[nodiscard]] CPenRender5* GetPenRender5() const override;
  [[nodiscard]] CPenShapeObj* selectedPenShapeObj() const override;
  [[nodiscard]] CToneMngr* GetMainToneMngr() const override { return nullptr; }
  [[nodiscard]] CGradMngr* GetGradMngr() const override;
  [[nodiscard]] ePaintLevel paintLevel() const override { return PAINT_LEVEL_Qr5; }
  [[nodiscard]] int32_t undoMax() const override;
  [[nodiscard]] bool titleFullpath() const override { return false; }
  [[nodiscard]] int32_t documentWindowCounter() const override { return FWindowCounter; }

  // IDrawWindowTools
  [[nodiscard]] TToolSubKind ToolSubMode() const override { return FMenuSubMode; }
  [[nodiscard]] TToolDetail ToolMode() const override { return FMenuToolMode; }
  [[nodiscard]] TDrawWindow* ShownWindow() const override { return FShownWindow; }
  void SetWindow(TDrawWindow* AWindow) override { FShownWindow = AWindow; }
  [[nodiscard]] bool MainWindowClosing() const override { return FClosing; }
  [[nodiscard]] bool useZoomAntialias() const override;
  [[nodiscard]] bool BrushGhost() const override;
  [[nodiscard]] bool ShowGhostCenter() const override;
  [[nodiscard]] bool UseGrabCtrl() const override;
  void SetChildWinMax(bool AValue) override;
  void flushTabletPackets() override;
  [[nodiscard]] bool TemporaryToolSubMode(TToolSubKind& ASubKind) const override;
  // The tool window's move frames' execute button, recorded: on while a
  // move is pending.
  void setDragObjectMode(bool AOn) override { FDragObjectMode = AOn; }
  [[nodiscard]] bool DragObjectMode() const { return FDragObjectMode; }
  // The free transform's side of the tool window: the pointer mode is set,
  // the transform parameters are recorded (the tool window's numeric
  // controls come later), the hint goes to the status bar.
  void SetToolSubMode(TToolSubKind ASubKind) override;
  void InitTransformParam(const sFPos& AAnchor) override;
  void setTransDat(const sFPos& AAnchor) override { FTransformParams.Anchor = AAnchor; }
  void setTransScale(Single AWidth, Single AHeight) override {
    FTransformParams.ScaleW = AWidth;
    FTransformParams.ScaleH = AHeight;
  }
  void setTransAngle(Single ADegrees) override { FTransformParams.Angle = ADegrees; }
  [[nodiscard]] Single FreeTransformRotation() const override {
    return FTransformParams.Rotation;
  }
  void SetFreeTransformRotation(Single ADegrees) override { FTransformParams.Rotation = ADegrees; }
  void SetStatusHint(const std::string& AText) override;
  struct STransformParams {
    sFPos Anchor{0, 0};
    Single ScaleW = 100, ScaleH = 100, Angle = 0, Rotation = 0;
  };
  [[nodiscard]] const STransformParams& TransformParams() const { return FTransformParams; }

  // IToolWindowServices (the pointer mode is the menu's, or the temporary
  // tool hooked over it)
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
  // The figure positions the information view would show, kept until the
  // tool window shows them.
  void UpdateInfomationViewOption(Single x, Single y, TInfomationViewOption AOption) override {
    FInformation[AOption] = sFPos{x, y};
  }
  [[nodiscard]] sFPos InformationView(TInfomationViewOption AOption) const {
    return FInformation[AOption];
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

  // IMainWindowServices
  [[nodiscard]] const SInputPreferences& preferences() const override;
  [[nodiscard]] bool tabletPaints() const override;
  void SetStatusTimer(bool AEnabled) override;
  void SetCursorPaperPos(const TPoint& APos) override { FCursorPaperPos = APos; }
  [[nodiscard]] TPoint GetCursorPaperPos() const override { return FCursorPaperPos; }
  void SetLastStroke(uint32_t AMillis) override { FLastStroke = AMillis; }
  [[nodiscard]] bool getCommandFromKey(uint16_t /*AKey*/, bool /*AShift*/, uint16_t& /*ACommand*/,
                                       bool /*AAlt*/, bool /*ACtrl*/) const override {
    return false;
  }
  void ShowWarning(const std::string& AText) override;
  void PostCloseRequest() override;
  void RepeatLastFilter() override {}
  void ActivateNextWindow(bool ANext) override;
  [[nodiscard]] std::vector<SOtherWindow> otherWindows() const override;
  void SetOtherWindowCaption(size_t AIndex, const std::string& ACaption) override;
  void ShowStatus(const std::string& AZoom, const std::string& ARotation, bool AClear) override;
  void ShowStatusRotation(const std::string& ARotation) override;
  // Shown after the zoom and the angle by the status timer.
  void outputStatusHint(const std::string& AHint) override { FHint = AHint; }

  // ITabletPaintHost
  [[nodiscard]] bool hasActiveWindow() const override { return ActiveWidget() != nullptr; }
  [[nodiscard]] bool nowResizeWindow() const override;
  [[nodiscard]] bool canUseTools() const override;
  [[nodiscard]] bool isEventPlaying() const override;
  [[nodiscard]] bool isStrokingNow() const override;
  int32_t doPaint(Single x, Single y, Single prs, TStroke& strk, bool tb, bool AConvert) override;
  void chkStrokeEnd(Single x, Single y, TStroke& strk, bool tb, bool add, bool AConvert) override;
  void setSnapEnd() override;
  void SetAutoScrollTimer(bool AEnabled) override;
  [[nodiscard]] bool DrawToolMode() const override;
  [[nodiscard]] bool movingToolBar() const override { return false; }
  [[nodiscard]] bool pointOverClient(TPoint AScreen) const override;
  void SetStylusSwitch(TStylusSwitch /*AEnd*/) override {}

  // The tablet as the windows hear it.
  [[nodiscard]] TTabletQueue& TabletQueue() { return FTabletQueue; }
  [[nodiscard]] TWinTab32& Tablet() { return *FTablet; }

 protected:
  void closeEvent(QCloseEvent* AEvent) override;

 private:
  TDrawWindowWidget* NewWindow();
  void BuildMenus();
  // The pencil the windows paint with, in the stroke's colour.
  void SetUpPencil();
  void WindowActivated(TDrawWindowWidget* AWidget);

  SRenderSettings FSettings;
  QMdiArea* FArea;
  QTimer* FEventTimer;
  QTimer* FStatusTimer;
  std::unique_ptr<TStroke> FStroke;
  std::unique_ptr<CPenRender> FPenRender;
  std::unique_ptr<CPenRender5> FPenRender5;
  std::unique_ptr<CPenMethodMngr> FBrushes;
  std::unique_ptr<CPenShapeMngr> FNibs;
  std::unique_ptr<CGradMngr> FGradMngr;
  IAppShell* FPreviousShell = nullptr;
  TDrawWindow* FShownWindow = nullptr;
  int32_t FWindowCounter = 0;
  TToolDetail FMenuToolMode = tdPencil5;
  TToolSubKind FMenuSubMode = tskDrawLocus;
  STransformParams FTransformParams;
  bool FClosing = false;
  // The temporary tool hooked over the menu's (middle button).
  bool FHooked = false;
  TToolSubKind FHookedSubMode = tskDrawLocus;
  Single FPenRadius = 4;
  std::array<sFPos, 4> FInformation{};
  TPoint FCursorPaperPos{0, 0};
  uint32_t FLastStroke = 0;
  SInputPreferences FPreferences;
  TDrawWindowWidget* FActivated = nullptr;
  bool FDragObjectMode = false;
  std::string FHint;
  TTabletQueue FTabletQueue;
  std::unique_ptr<TWinTab32> FTablet;
  TTabletMessagePoster* FTabletPoster;
  TTabletAdapter* FTabletAdapter;
  // The windows' undo, save and export commands' side of the host.
  std::unique_ptr<TDocViewUndoSave> FUndoSave;
};
