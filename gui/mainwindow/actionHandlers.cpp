/*
 * Routes each main action to its menu group's handler and holds the tool window refreshes those
 * handlers share. Register binds one closure per action index, so every list entry ends in
 * Execute, which tests inclusive enum ranges in order and sends whatever matches none to
 * ExecuteHelp. Guard and MaskGuard turn a guard level into the four switches the window's checks
 * take. The refresh helpers discard the host's answers, so a host without a tool window refreshes
 * nothing and nothing fails.
 */
#include "gui/mainwindow/actionHandlers.h"

#include "gui/base/modalRunner.h"
#include "gui/mainwindow/mainActionList.h"
#include "main/docwindow/drawWindow.h"
#include "main/layers/undoCmd.h"

namespace {

// Inclusive at both ends, so Execute depends on each group's actions lying between its first and
// last enumerators in TMainAction's order.
[[nodiscard]] bool Within(TMainAction AAction, TMainAction AFirst, TMainAction ALast) {
  return AAction >= AFirst && AAction <= ALast;
}

}  // namespace

int32_t IActionHost::doShowModal(QDialog& AForm) { return ModalRunner().runModal(AForm); }

void TMainActionHandlers::Register(TMainActionList& AList) {
  // The closure captures this, so the handlers object must outlive the list's use of the handlers.
  for (size_t i = 0; i < kMainActionCount; ++i) {
    const auto action = TMainAction(i);
    AList.SetHandler(action, [this, action] { Execute(action); });
  }
}

// The first matching range wins; an action in no range, including any value past the window group,
// reaches ExecuteHelp.
void TMainActionHandlers::Execute(TMainAction AAction) {
  using A = TMainAction;
  if (Within(AAction, A::ActFileNew, A::ActFileExit)) return ExecuteFile(AAction);
  if (Within(AAction, A::ActEditUndo, A::ActEditOpt)) return ExecuteEdit(AAction);
  if (Within(AAction, A::ActImgSize, A::ActImgInvert)) return ExecuteImage(AAction);
  if (Within(AAction, A::ActLyrNew, A::ActLyrOpt)) return ExecuteLayer(AAction);
  if (Within(AAction, A::ActSelAll, A::ActMaskOption)) return ExecuteSelect(AAction);
  if (Within(AAction, A::ActFilterRepeat, A::actFilterCustom55)) return ExecuteFilter(AAction);
  if (Within(AAction, A::ActViewZoomI, A::ActViewSnapRuler)) return ExecuteView(AAction);
  if (Within(AAction, A::ActEventPause, A::ActEventStop)) return ExecutePlayback(AAction);
  if (Within(AAction, A::actRlrParallel, A::actRlrProperty)) return ExecuteRuler(AAction);
  if (Within(AAction, A::actWindowCascade, A::actWindowInitAllPos)) return ExecuteWindow(AAction);
  ExecuteHelp(AAction);
}

bool TMainActionHandlers::Guard(TDrawWindow& AWindow, TEditGuard AGuard) {
  const SEditGuardSwitches s = EditGuardSwitches(AGuard);
  // G1 .. G6 each map to a fixed set of switches; the same set feeds the mask check below.
  return AWindow.canAcceptEditCmd(s.netOK, s.playOK, s.needPause, s.ACheckStroking);
}

bool TMainActionHandlers::MaskGuard(TDrawWindow& AWindow, TEditGuard AGuard) {
  const SEditGuardSwitches s = EditGuardSwitches(AGuard);
  return AWindow.Input().canAcceptMaskCmd(s.netOK, s.playOK, s.needPause, s.ACheckStroking);
}

void TMainActionHandlers::RefreshLN() {
  (void)FHost.UpdateLayerView();
  (void)FHost.UpdateNavigatorView();
}

void TMainActionHandlers::RefreshAll() {
  (void)FHost.UpdateToolView();
  (void)FHost.UpdateOptionView(1);
  (void)FHost.UpdateLayerView();
  (void)FHost.UpdateMaskView();
  (void)FHost.UpdatePenMtdView();
  (void)FHost.UpdatePenNibView();
  (void)FHost.UpdateRulerView(0);
}

// The bits are tested independently: canvas plus layer bits refresh the layer view twice and the
// mask view once.
void TMainActionHandlers::RefreshAfterHistory(uint16_t AUpdate) {
  if ((AUpdate & udutCanvas) != 0) {
    (void)FHost.UpdateLayerView();
    (void)FHost.UpdateMaskView();
  }
  if ((AUpdate & udutLayer) != 0) (void)FHost.UpdateLayerView();
  if ((AUpdate & udutMask) != 0) (void)FHost.UpdateMaskView();
  if ((AUpdate & udutRuler) != 0) (void)FHost.UpdateRulerView(1);
}
