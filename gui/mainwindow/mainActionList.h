// The main window's action list on Qt: one QAction per catalogue entry
// (mainActions.h), owned by the main window, with the entry's caption, own
// key and switch state. Update passes evaluate the catalogue's rules over
// an IActionState and write enabled, checked and the switched captions:
// when the event loop runs out of work (at most every 10 ms), before a
// watched menu shows, and before an action executes.
//
// Execute handlers plug in per action (SetHandler); an action without one
// does nothing when it fires. Menus, the tool bar and the shortcut binding
// take the QActions from here by action, id or name.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gui/mainwindow/mainActions.h"

class QAction;
class QKeySequence;
class QMenu;
class QTimer;
class QWidget;

// The QKeySequence of an action's own key; empty for none.
[[nodiscard]] QKeySequence DesignKeySequence(const SDesignKey& AKey);

class TMainActionList final : public QObject {
 public:
  // The QActions are children of AOwner. AState must outlive the list.
  TMainActionList(QWidget& AOwner, IActionState& AState);
  ~TMainActionList() override;

  // ---- Lookup
  [[nodiscard]] QAction& Action(TMainAction AAction) const { return *FActions[size_t(AAction)]; }
  // The first action in list order with the id; nullptr for 0 or an id of no action.
  [[nodiscard]] QAction* ActionById(uint16_t AId) const;
  [[nodiscard]] QAction* ActionByName(std::string_view AName) const;
  [[nodiscard]] std::optional<TMainAction> ActionOf(const QAction* AAction) const;

  // ---- Captions
  // The caption shown now (UTF-8), as the catalogue gives it, as a binding
  // or an update pass last set it.
  [[nodiscard]] const std::string& Caption(TMainAction AAction) const {
    return FCaptions[size_t(AAction)];
  }
  void SetCaption(TMainAction AAction, const std::string& ACaption);

  // ---- Execution
  using THandler = std::function<void()>;
  // Replaces the action's handler; an empty one clears it.
  void SetHandler(TMainAction AAction, THandler AHandler);
  [[nodiscard]] bool HasHandler(TMainAction AAction) const {
    return static_cast<bool>(FHandlers[size_t(AAction)]);
  }
  // Updates the action, then runs its handler when it is enabled and has
  // one. True when the handler ran.
  bool Execute(TMainAction AAction);

  // ---- Update passes
  void UpdateAction(TMainAction AAction);
  // One pass over every action.
  void UpdateAll();
  // Updates every action each time AMenu is about to show.
  void WatchMenu(QMenu& AMenu);
  // Idle passes on (the default) or off.
  void SetIdleUpdates(bool AOn) { FIdleUpdates = AOn; }
  [[nodiscard]] bool IdleUpdates() const { return FIdleUpdates; }

 private:
  void Apply(TMainAction AAction, const SActionUpdate& AUpdate);
  void IdleArrived();

  IActionState& FState;
  std::array<QAction*, kMainActionCount> FActions{};
  std::array<std::string, kMainActionCount> FCaptions;
  std::array<THandler, kMainActionCount> FHandlers;
  QTimer* FIdleTimer;
  bool FIdleUpdates = true;
  // The last pass ran from the idle timer: the event loop going idle again
  // after it does not start another.
  bool FJustUpdated = false;
};
