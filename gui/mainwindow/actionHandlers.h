// The execute handlers of the main window's actions: each takes the active
// document window, finishes a pending object drag where its command changes
// the document, runs one command of the window, of its document, of the
// main window or a dialog, and refreshes the tool window's views the
// command can have changed. The handlers see the main window through
// IActionHost (TMainForm implements it; tests fake it), so they run without
// a screen.
//
// A handler checks only what its command needs beyond the action's enabling
// rule (mainActions.h): the list runs a handler only while its rule passes,
// and the tool window calls a few of them directly (Execute), which then
// check only what is written here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/mainwindow/mainActions.h"

class CAppProfile;
class CShortCutMngr;
class QDialog;
class TDrawWindow;
class TFileDispatch;
class TMainActionList;
class TPaper;
class TStroke;

// The merge version the layer merge commands run with; the document keeps
// older merge behaviours for replaying records of lower versions.
inline constexpr int32_t kMenuMergeVersion = 0x60000;

// What the handlers ask of the main window.
class IActionHost {
 public:
  virtual ~IActionHost() = default;

  // ---- The main window
  // AC: the active document window; nullptr for none.
  [[nodiscard]] virtual TDrawWindow* ActiveDrawWindow() = 0;
  [[nodiscard]] virtual TFileDispatch& FileDispatch() = 0;
  [[nodiscard]] virtual CAppProfile& Profile() = 0;
  // The main window's stroke (GetStroke): its drawing colour and opacity.
  [[nodiscard]] virtual TStroke& Stroke() = 0;
  [[nodiscard]] virtual CShortCutMngr& ShortCutMngr() = 0;
  // No modal form shows through the main window.
  [[nodiscard]] virtual bool canModalAction() = 0;
  // Shows AForm modally (TMainForm.doShowModal); here through the modal
  // runner.
  virtual int32_t doShowModal(QDialog& AForm);
  // The Alt key is held down at this moment.
  [[nodiscard]] virtual bool AltKeyDown() = 0;
  // UTF-8 texts.
  virtual void ShowWarning(std::string_view AText) = 0;
  // The status bar's hint panel (stiHint).
  virtual void outputStatusHint(const std::string& AText) = 0;
  // The open dialog, then the chosen path opened; the same for records.
  virtual void openFileDialog() = 0;
  virtual void openEventDialog() = 0;
  // The main window closed; its close query decides.
  virtual void CloseMainWindow() = 0;
  // The tablet context and the flag that keeps it closed.
  virtual bool openTablet() = 0;
  virtual void closeTablet() = 0;
  virtual void SetDisableTablet(bool ADisable) = 0;
  // One playback step of the window (TMainForm.playEventStep); true while
  // the window still exists after it (the step may close it, and a new
  // window may then take its address).
  virtual bool playEventStep(TDrawWindow& AWindow) = 0;
  // The document window's frame state, and a minimised one restored.
  [[nodiscard]] virtual bool isWindowMaximized(TDrawWindow& AWindow) = 0;
  virtual void RestoreWindow(TDrawWindow& AWindow) = 0;
  // The shortcut captions bound again (setShortCutKey) and the shortcut
  // file saved (CShortCutMngr.save).
  virtual void setShortCutKey() = 0;
  virtual void SaveShortCuts() = 0;
  // The browser and help pages.
  virtual bool showHelp() = 0;
  virtual bool showWebHelp() = 0;
  virtual bool showHomePage() = 0;
  virtual bool showContributePage() = 0;
  // The document children arranged: cascade, tiles side by side and one
  // above the other, minimised icons arranged, all minimised.
  enum class EArrange : uint8_t { Cascade, TileVertical, TileHorizontal, Icons, MinimizeAll };
  virtual void ArrangeWindows(EArrange AHow) = 0;
  virtual void SetToolBarVisible(bool AVisible) = 0;

  // ---- The tool window
  // A host without a tool window answers false to each, nothing refreshed
  // or shown; the main window forwards these to its tool window.
  // The tool buttons enabled as the active window's free transform allows.
  virtual bool UpdateToolView() { return false; }
  // The tool window's palette hidden when shown, shown when hidden.
  virtual bool ToggleToolBox() { return false; }
  // A dock view's pane collapsed or expanded; the view displayed.
  [[nodiscard]] virtual bool isViewDisplayed(TDockView /*AView*/) { return false; }
  virtual bool SetViewPaneCollapsed(TDockView /*AView*/, bool /*ACollapsed*/) { return false; }
  [[nodiscard]] virtual bool isViewPaneCollapsed(TDockView /*AView*/) { return false; }
  virtual bool SetViewDisplay(TDockView /*AView*/) { return false; }
  // Every dock view back in its default place.
  virtual bool ResetPosition() { return false; }
  virtual bool setLastTools() { return false; }
  virtual bool setNextDetails() { return false; }

  // The tool window's document views (layer, mask, ruler, navigator,
  // loupe, the grabber control on the canvas) and its brush and nib lists'
  // refresh; false before the tool window is made.
  virtual bool UpdateLayerView(int32_t /*AIndex*/ = -1) { return false; }
  virtual bool UpdateNavigatorView() { return false; }
  virtual bool UpdateMaskView() { return false; }
  virtual bool UpdateRulerView(int32_t /*AParam*/) { return false; }
  virtual bool UpdateOptionView(int32_t /*AParam*/) { return false; }
  virtual bool UpdatePenMtdView() { return false; }
  virtual bool UpdatePenNibView() { return false; }
  // The navigator's preview rebuilt.
  virtual bool FPreviewMakeImage() { return false; }
  virtual bool SetDisplaySize(int32_t /*AWidth*/, int32_t /*AHeight*/) { return false; }
  virtual bool SetDisplayRotation(float /*ADegrees*/) { return false; }
  // The grabber control is shown, and told that its visibility changed.
  [[nodiscard]] virtual bool grabberControlVisible() { return false; }
  virtual bool SendGrabberVisibleChanged() { return false; }
  // The loupe's background: the canvas colour (true) or none.
  virtual bool SetLoupeBackground(bool /*ACanvas*/) { return false; }
  virtual bool UpdateSettings() { return false; }
};

class TMainActionHandlers {
 public:
  explicit TMainActionHandlers(IActionHost& AHost) : FHost(AHost) {}

  // One handler per action set on the list (each calls Execute).
  void Register(TMainActionList& AList);
  // The action's handler, without its enabling rule: the list calls it once
  // the rule passed, the tool window's views call some directly.
  void Execute(TMainAction AAction);

  // The refresh flags Undo and Redo give, applied to the tool window's
  // views: the canvas bit refreshes the layer and mask views, the layer bit
  // the layer view, the mask bit the mask view, the ruler bit the ruler
  // view, once per bit in that order.
  void RefreshAfterHistory(uint16_t AUpdate);

 private:
  void ExecuteFile(TMainAction AAction);
  void ExecuteEdit(TMainAction AAction);
  void ExecuteImage(TMainAction AAction);
  void ExecuteLayer(TMainAction AAction);
  void ExecuteSelect(TMainAction AAction);
  void ExecuteFilter(TMainAction AAction);
  void ExecuteView(TMainAction AAction);
  void ExecutePlayback(TMainAction AAction);
  void ExecuteRuler(TMainAction AAction);
  void ExecuteWindow(TMainAction AAction);
  void ExecuteHelp(TMainAction AAction);

  void FilterRepeat();
  void ShowShortCutSetup();
  void History(bool ARedo);

  // The edit guard (G1 .. G6) and the mask guard (M1 of G1's switches, M2
  // of G2's) of the window.
  [[nodiscard]] static bool Guard(TDrawWindow& AWindow, TEditGuard AGuard);
  [[nodiscard]] static bool MaskGuard(TDrawWindow& AWindow, TEditGuard AGuard);
  // Refresh L+N: the layer view, then the navigator.
  void RefreshLN();
  // Refresh All: tool, option (1), layer, mask, brush list, nib list and
  // ruler (0) views.
  void RefreshAll();

  IActionHost& FHost;
};
