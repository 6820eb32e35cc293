#include "gui/widgets/captureEdit.h"

#include <QCoreApplication>
#include <QFocusEvent>

#include "gui/base/ttcQt.h"
#include "main/ui/captureEditLogic.h"

namespace {

sRect ClientOnScreen(const QWidget& widget) {
  return ToSRect(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
}

void SwallowShortCut(TAppMessage& Msg, bool& Handled) {
  if (CaptureEditSwallowsShortCut(Msg)) Handled = true;
}

TCaptureEdit* gCaptureEdit = nullptr;
TCaptureNumEdit* gCaptureNumEdit = nullptr;

// The two edits go before the application object does.
void DeleteCaptureEdits() {
  delete gCaptureEdit;
  gCaptureEdit = nullptr;
  delete gCaptureNumEdit;
  gCaptureNumEdit = nullptr;
}

void WatchApplicationEnd() {
  static bool added = false;
  if (added) return;
  added = true;
  qAddPostRoutine(DeleteCaptureEdits);
}

}  // namespace

// --- TCaptureEdit ------------------------------------------------------------

TCaptureEdit::TCaptureEdit(QWidget* AOwner) : TCustomEditEx(AOwner) {}

TCaptureEdit::~TCaptureEdit() { DoExit(); }

void TCaptureEdit::DoEnter() {
  if (FDown) return;
  FDown = true;
  FHooks = ApplicationHooks().Push(
      TAppHookSet{[this](TAppMessage& Msg, bool& Handled) { AppMessage(Msg, Handled); },
                  SwallowShortCut, [this] { AppDeactivate(); }});
}

void TCaptureEdit::DoExit() {
  if (!FDown) return;
  FDown = false;
  TCustomEditEx::DoExit();
  if (FHooks != 0) {
    (void)ApplicationHooks().Remove(FHooks);
    FHooks = 0;
  }
}

void TCaptureEdit::focusInEvent(QFocusEvent* Event) {
  TCustomEditEx::focusInEvent(Event);
  DoEnter();
}

void TCaptureEdit::AppMessage(TAppMessage& Msg, bool& Handled) {
  switch (CaptureEditMessage(Msg, ClientOnScreen(*this), Handled)) {
    case TCaptureAction::None:
      return;
    case TCaptureAction::Cancel:
      FEditResult = mrCancel;
      break;
    case TCaptureAction::Accept:
    case TCaptureAction::Tab:
    case TCaptureAction::ShiftTab:
      FEditResult = mrOk;
      break;
  }
  DoExit();
}

void TCaptureEdit::AppDeactivate() {
  FEditResult = mrOk;
  DoExit();
  // The hooks this edit held are back: the deactivation goes on to them.
  ApplicationHooks().Deactivate();
}

// --- TCaptureNumEdit ---------------------------------------------------------

TCaptureNumEdit::TCaptureNumEdit(QWidget* AOwner) : TCustomNumEdit(AOwner) {}

TCaptureNumEdit::~TCaptureNumEdit() { DoExit(); }

void TCaptureNumEdit::DoEnter() {
  if (FDown) return;
  FDown = true;
  FEditResult = mrNone;
  FHooks = ApplicationHooks().Push(
      TAppHookSet{[this](TAppMessage& Msg, bool& Handled) { AppMessage(Msg, Handled); },
                  SwallowShortCut, [this] { AppDeactivate(); }});
}

void TCaptureNumEdit::EndCapture() {
  FDown = false;
  // Losing the focus here reaches DoExit once more, which now does nothing.
  if (QWidget* parent = parentWidget()) parent->setFocus();
  CommitText();
}

void TCaptureNumEdit::DoExit() {
  if (!FDown) return;
  EndCapture();
  TCustomEditEx::DoExit();
  if (FHooks != 0) {
    (void)ApplicationHooks().Remove(FHooks);
    FHooks = 0;
  }
}

void TCaptureNumEdit::TabExit(bool Shift) {
  if (!FDown) return;
  EndCapture();
  if (FHooks != 0) {
    (void)ApplicationHooks().Remove(FHooks);
    FHooks = 0;
  }
  if (OnTabExit) {
    OnTabExit(*this, Shift);
  } else {
    TCustomEditEx::DoExit();
  }
}

void TCaptureNumEdit::focusInEvent(QFocusEvent* Event) {
  TCustomNumEdit::focusInEvent(Event);
  DoEnter();
}

void TCaptureNumEdit::AppMessage(TAppMessage& Msg, bool& Handled) {
  if (FEditResult == mrOk || FEditResult == mrCancel) return;
  const TCaptureAction action = CaptureEditMessage(Msg, ClientOnScreen(*this), Handled);
  switch (action) {
    case TCaptureAction::None:
      return;
    case TCaptureAction::Accept:
      FEditResult = mrOk;
      DoExit();
      return;
    case TCaptureAction::Cancel:
      FEditResult = mrCancel;
      DoExit();
      return;
    case TCaptureAction::Tab:
    case TCaptureAction::ShiftTab:
      FEditResult = mrOk;
      TabExit(action == TCaptureAction::ShiftTab);
      return;
  }
}

void TCaptureNumEdit::AppDeactivate() {
  FEditResult = mrOk;
  DoExit();
  ApplicationHooks().Deactivate();
}

// --- the program's instances ---------------------------------------------------

TCaptureEdit& CaptureEdit() {
  if (gCaptureEdit == nullptr) {
    WatchApplicationEnd();
    gCaptureEdit = new TCaptureEdit();
    gCaptureEdit->hide();
  }
  return *gCaptureEdit;
}

TCaptureNumEdit& CaptureNumEdit() {
  if (gCaptureNumEdit == nullptr) {
    WatchApplicationEnd();
    gCaptureNumEdit = new TCaptureNumEdit();
    gCaptureNumEdit->hide();
  }
  return *gCaptureNumEdit;
}

void CreateCaptureEdits() {
  (void)CaptureEdit();
  (void)CaptureNumEdit();
}
