/*
 * Keeps one process-wide set of ruler dialog hooks in a function-local static. SetRulerDialogHooks
 * swaps a new set in and hands back the old one. The Show functions call a hook when one is
 * installed and otherwise answer false.
 */
#include "main/docwindow/rulerDialogHooks.h"

#include <utility>

namespace {
TRulerDialogHooks& RulerDialogHookStore() {
  static TRulerDialogHooks hooks;
  return hooks;
}
}  // namespace

TRulerDialogHooks SetRulerDialogHooks(TRulerDialogHooks AHooks) {
  return std::exchange(RulerDialogHookStore(), std::move(AHooks));
}

const TRulerDialogHooks& RulerDialogHooks() { return RulerDialogHookStore(); }

bool ShowRulerNameDialog(std::string& ATitle) {
  const auto& h = RulerDialogHooks().RulerName;
  return h ? h(ATitle) : false;
}

bool ShowRulerOptionDialog(TDrawWindow& AWindow, TRulerData& ARuler, std::string& ATitle,
                           bool& AModified) {
  // AModified is cleared first, so it reads false even when no hook is installed.
  AModified = false;
  const auto& h = RulerDialogHooks().RulerOption;
  return h ? h(AWindow, ARuler, ATitle, AModified) : false;
}
