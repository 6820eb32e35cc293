/*
 * Builds one QAction per catalogue entry, with the entry's action index used both as the slot in
 * the fixed arrays and as the QAction's data, and keeps their enabled, checked and caption state
 * current from TActionRules passes. Passes run from a short single-shot timer that is started when
 * the event loop is about to block, from a watched menu's aboutToShow, and from Execute just
 * before a handler runs. Every pass writes through Apply, which changes a caption only when it
 * differs.
 */
#include "gui/mainwindow/mainActionList.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <string>

#include "gui/base/qtText.h"
#include "main/raster/vclUtil.h"
#include "main/system/virtualKeys.h"

namespace {

// The framework's action-update delay of the main window.
constexpr int kIdleUpdateDelayMs = 10;

}  // namespace

// Maps a catalogue key onto Qt. Letters count up from Key_A and the 24 function keys up from
// Key_F1, while keypad add and subtract become Plus and Minus with the keypad modifier. Any other
// key returns an empty sequence, so the action gets no shortcut. Example: key 'C' with ssCtrl
// gives Ctrl+C, and kVkF1 + 11 gives F12.
QKeySequence DesignKeySequence(const SDesignKey& AKey) {
  int key = 0;
  Qt::KeyboardModifiers mods;
  const uint16_t vk = AKey.key;
  if (vk >= 'A' && vk <= 'Z') {
    key = Qt::Key_A + (vk - 'A');
  } else if (vk >= kVkF1 && vk < kVkF1 + 24) {
    key = Qt::Key_F1 + (vk - kVkF1);
  } else if (vk == kVkReturn) {
    key = Qt::Key_Return;
  } else if (vk == kVkAdd) {
    key = Qt::Key_Plus;
    mods |= Qt::KeypadModifier;
  } else if (vk == kVkSubtract) {
    key = Qt::Key_Minus;
    mods |= Qt::KeypadModifier;
  } else if (vk == kVkOem1) {
    key = Qt::Key_Semicolon;
  } else {
    return {};
  }
  if ((AKey.shift & ssShift) != 0) mods |= Qt::ShiftModifier;
  if ((AKey.shift & ssCtrl) != 0) mods |= Qt::ControlModifier;
  if ((AKey.shift & ssAlt) != 0) mods |= Qt::AltModifier;
  return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

TMainActionList::TMainActionList(QWidget& AOwner, IActionState& AState)
    : QObject(&AOwner), FState(AState), FIdleTimer(new QTimer(this)) {
  for (const SActionEntry& e : kMainActions) {
    // The action's value is the index into the three arrays and is also stored as the QAction's
    // data, which ActionOf reads back.
    const size_t i = size_t(e.action);
    // F1 belongs to both help actions. The local help comes first in the
    // list and owns the key; two window-framework shortcuts with one key
    // would be ambiguous and run neither, so the web help shows F1 in its
    // caption only.
    const bool keyAsTextOnly = e.action == TMainAction::actWebHelp;
    std::string caption(e.caption);
    if (keyAsTextOnly) caption += "\tF1";
    auto* a = new QAction(QString::fromStdString(caption), &AOwner);
    a->setObjectName(Utf8ToQString(e.name));
    a->setData(int(i));
    if (!keyAsTextOnly) a->setShortcut(DesignKeySequence(e.key));
    a->setCheckable(RuleChecks(e.rule));
    // The form's values until the first pass: everything enabled but the
    // repeat of a filter, which has not run yet.
    a->setEnabled(e.action != TMainAction::ActFilterRepeat);
    // The action is captured by value, so a trigger goes through Execute, which evaluates the rule
    // before running the handler.
    connect(a, &QAction::triggered, this, [this, action = e.action] { (void)Execute(action); });
    FActions[i] = a;
    FCaptions[i] = caption;
  }
  FIdleTimer->setSingleShot(true);
  FIdleTimer->setInterval(kIdleUpdateDelayMs);
  // FJustUpdated is set after the pass, so the aboutToBlock that follows this timeout does not
  // restart the timer.
  connect(FIdleTimer, &QTimer::timeout, this, [this] {
    UpdateAll();
    FJustUpdated = true;
  });
  // Each time the loop is about to wait for events, IdleArrived may start the timer, so a pass
  // runs about 10 ms after activity rather than over and over.
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(thread())) {
    connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] { IdleArrived(); });
  }
}

TMainActionList::~TMainActionList() = default;

void TMainActionList::IdleArrived() {
  // Swallows the single idle notice that follows a timer pass. Without it, every pass would
  // schedule the next, and passes would repeat every 10 ms with nothing happening.
  if (FJustUpdated) {
    FJustUpdated = false;
    return;
  }
  // A timer that is already running is left alone, so a burst of idle notices yields one pass.
  if (FIdleUpdates && !FIdleTimer->isActive()) FIdleTimer->start();
}

QAction* TMainActionList::ActionById(uint16_t AId) const {
  const std::optional<TMainAction> a = FindActionById(AId);
  return a ? &Action(*a) : nullptr;
}

QAction* TMainActionList::ActionByName(std::string_view AName) const {
  const std::optional<TMainAction> a = FindActionByName(AName);
  return a ? &Action(*a) : nullptr;
}

std::optional<TMainAction> TMainActionList::ActionOf(const QAction* AAction) const {
  if (AAction == nullptr) return std::nullopt;
  bool ok = false;
  const int i = AAction->data().toInt(&ok);
  // Rejects a QAction whose data is not an index, and one that is not the action stored at that
  // index, such as a foreign action that happens to carry an int.
  if (!ok || i < 0 || size_t(i) >= kMainActionCount || FActions[size_t(i)] != AAction) {
    return std::nullopt;
  }
  return TMainAction(i);
}

void TMainActionList::SetCaption(TMainAction AAction, const std::string& ACaption) {
  std::string& current = FCaptions[size_t(AAction)];
  // An equal caption returns early, so setText is not called on every pass for an unchanged
  // caption.
  if (current == ACaption) return;
  current = ACaption;
  Action(AAction).setText(QString::fromStdString(ACaption));
}

void TMainActionList::SetHandler(TMainAction AAction, THandler AHandler) {
  FHandlers[size_t(AAction)] = std::move(AHandler);
}

bool TMainActionList::Execute(TMainAction AAction) {
  // The rule is evaluated right before the enabled check, so an action triggered between passes is
  // judged on the current state and not on the last idle pass.
  UpdateAction(AAction);
  if (!Action(AAction).isEnabled()) return false;
  // A copy: the handler may replace itself.
  const THandler handler = FHandlers[size_t(AAction)];
  if (!handler) return false;
  handler();
  return true;
}

void TMainActionList::Apply(TMainAction AAction, const SActionUpdate& AUpdate) {
  QAction& a = Action(AAction);
  // Enabled first, as the handlers do; QAction signals only real changes.
  a.setEnabled(AUpdate.enabled);
  // Only actions built checkable, those whose rule RuleChecks accepts, take the checked value.
  if (a.isCheckable()) a.setChecked(AUpdate.checked);
  if (AUpdate.caption) SetCaption(AAction, *AUpdate.caption);
}

void TMainActionList::UpdateAction(TMainAction AAction) {
  // A fresh TActionRules for each call, so no answer cached by an earlier pass is reused.
  TActionRules rules(FState);
  Apply(AAction, rules.Evaluate(AAction));
}

void TMainActionList::UpdateAll() {
  // One TActionRules serves the whole pass: each predicate asked of FState is cached on first use
  // and shared by every action in the pass.
  TActionRules rules(FState);
  for (size_t i = 0; i < kMainActionCount; ++i) {
    Apply(TMainAction(i), rules.Evaluate(TMainAction(i)));
  }
}

void TMainActionList::WatchMenu(QMenu& AMenu) {
  // The pass runs on each aboutToShow, so the menu's items reflect the state at the moment it
  // opens.
  connect(&AMenu, &QMenu::aboutToShow, this, [this] { UpdateAll(); });
}
