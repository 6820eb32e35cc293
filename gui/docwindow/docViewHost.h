// The development host of the document window: a main window with a work
// area of document windows, standing in for the application shell and the
// tool window until they exist. It installs itself as the application
// shell, offers a pointer-mode menu, keeps the default brushes and nibs, runs
// the 10 ms event timer and the 250 ms status timer, and opens a native
// document, an image, an event record or a new paper. Dialogs it lacks
// answer cancel.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

#include "gui/docwindow/drawWindowWidget.h"
#include "main/docwindow/drawWindowSurface.h"
#include "main/paper/paperHost.h"

class QMdiArea;
class QTimer;
class CPenRender;
class CPenRender5;
class CPenMethodMngr;
class CPenShapeMngr;
class CGradMngr;

class TDocViewHost final : public QMainWindow, public IAppShell, public IDrawWindowTools {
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
  [[nodiscard]] TToolSubKind ToolSubMode() const override { return FToolSubMode; }
  [[nodiscard]] TToolDetail ToolMode() const override { return FToolMode; }
  [[nodiscard]] TDrawWindow* ShownWindow() const override { return FShownWindow; }
  void SetWindow(TDrawWindow* AWindow) override { FShownWindow = AWindow; }
  [[nodiscard]] bool MainWindowClosing() const override { return FClosing; }
  [[nodiscard]] bool useZoomAntialias() const override;
  [[nodiscard]] bool BrushGhost() const override;
  [[nodiscard]] bool ShowGhostCenter() const override;
  [[nodiscard]] bool UseGrabCtrl() const override;
  void SetChildWinMax(bool AValue) override;

 protected:
  void closeEvent(QCloseEvent* AEvent) override;

 private:
  TDrawWindowWidget* NewWindow();
  void BuildMenus();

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
  TToolDetail FToolMode = tdPencil5;
  TToolSubKind FToolSubMode = tskDrawLocus;
  bool FClosing = false;
};
