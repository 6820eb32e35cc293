// The tool window's playback panel at work: TPlaybackPanelState over the
// tool window's controls (the tool buttons, the classic controls, the event
// frame, the layer and ruler panels, the event list and the loupe), with the
// playback buttons, the progress bars' presses and the three menus (the
// option view's while playing, the event list's and the loupe's) bound to
// its handlers. While it lives it is the tool window the event players hand
// the replayed brush to (SetReplayToolWindow).
#pragma once

#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "main/toolwindow/classicOptionLayout.h"
#include "main/toolwindow/playbackPanel.h"

class QMenu;
class QAction;
class QObject;
class TDrawWindow;
class TFrameOptEvent;
class TQrDockView;
class TToolModeState;
class TToolOptionView;
class TToolViews;

// The tool window's parts the playback panel works with; all outlive it.
struct TToolFormPlaybackParts {
  TToolViews& Views;
  TToolModeState& Mode;
  TToolOptionView& Options;
  // The active document window, nullptr for none.
  std::function<TDrawWindow*()> ActiveWindow;
  // The main window's step command (ActEventStep run by name).
  std::function<void()> EventStep;
};

class TToolFormPlayback {
 public:
  // Binds the buttons, progress bars and menus and installs the panel as
  // the players' tool window.
  explicit TToolFormPlayback(TToolFormPlaybackParts AParts);
  // Uninstalls the panel (when it is still the installed one) and lets go
  // of the controls' events.
  ~TToolFormPlayback();
  TToolFormPlayback(const TToolFormPlayback&) = delete;
  TToolFormPlayback& operator=(const TToolFormPlayback&) = delete;

  [[nodiscard]] TPlaybackPanelState& Panel() { return *FPanel; }

  // The replayed colours: the classic colour cell and the event frame's.
  void SetPlayColor(uint32_t AForeground, uint32_t ABackground);
  // The option view's caption and the play button's glyph (play while
  // paused, pause while playing) of the classic layout (AOwnButton) or of
  // the event frame.
  void ShowPlayPause(std::string_view ACaption, bool APaused, bool AOwnButton);

  // The menus: the option view's while playing, the event list's, the
  // loupe's (their items in the order of TEventMenuItem, TLogMenuItem and
  // TLoupeMenuItem; the speed items are in the speed submenu).
  [[nodiscard]] QMenu& PopEvent() const { return *FPopEvent; }
  [[nodiscard]] QMenu* PopLog() const { return FPopLog; }
  [[nodiscard]] QMenu* PopLoupe() const { return FPopLoupe; }
  [[nodiscard]] QAction* EventMenuItem(TEventMenuItem AItem) const;
  [[nodiscard]] QAction* LogMenuItem(TLogMenuItem AItem) const;
  [[nodiscard]] QAction* LoupeMenuItem(TLoupeMenuItem AItem) const;

 private:
  class TViews;
  class THost;
  class TProgress;
  class TEventFrame;
  class TProgressFilter;

  void BindButtons();
  void BuildMenus();
  void UpdateEventMenu();
  void UpdateLogMenu();
  void UpdateLoupeMenu();

  TToolFormPlaybackParts F;
  std::unique_ptr<TToolModePlaybackTool> FTool;
  std::unique_ptr<TProgress> FClassicProgress;
  std::unique_ptr<TProgress> FFrameProgress;
  std::unique_ptr<TEventFrame> FEventFrame;
  std::unique_ptr<TViews> FViews;
  std::unique_ptr<THost> FHost;
  std::unique_ptr<TPlaybackPanelState> FPanel;
  std::unique_ptr<QMenu> FPopEvent;
  QPointer<QMenu> FPopLog;
  QPointer<QMenu> FPopLoupe;
  std::array<QPointer<QAction>, 13> FEventItems{};
  std::array<QPointer<QAction>, 2> FLogItems{};
  std::array<QPointer<QAction>, 6> FLoupeItems{};
  QPointer<QObject> FProgressFilter;
  QPointer<TQrDockView> FOptionView;
  QPointer<TFrameOptEvent> FFrame;
  // The option view's handler of the classic controls' reports, given back
  // when this object goes.
  std::function<void(TClassicControl)> FNextControlEvent;
};
