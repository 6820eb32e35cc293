#include "gui/widgets/captureEdit.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QPointer>

#include "gui/base/ttcQt.h"
#include "gui/widgets/qrControl.h"
#include "main/ui/captureEditLogic.h"

namespace {

sRect ClientOnScreen(const QWidget& widget) {
  return ToSRect(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
}

void SwallowShortCut(TAppMessage& Msg, bool& Handled) {
  if (CaptureEditSwallowsShortCut(Msg)) Handled = true;
}

void GiveHooksBack(TAppHooks::TToken& Token) {
  if (Token == 0) return;
  (void)ApplicationHooks().Remove(Token);
  Token = 0;
}

// Guarded: a user that forgets to take its parent away before the parent
// goes takes the edit with it, and the next use makes a new one.
QPointer<TCaptureEdit> gCaptureEdit;
QPointer<TCaptureNumEdit> gCaptureNumEdit;

// The two edits go before the application object does.
void DeleteCaptureEdits() {
  delete gCaptureEdit.data();
  delete gCaptureNumEdit.data();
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
  // The hooks go back before the user hears of the exit, which may delete
  // this edit or enter it again.
  GiveHooksBack(FHooks);
  TCustomEditEx::DoExit();
}

void TCaptureEdit::enterEvent(QEnterEvent* Event) {
  TCustomEditEx::enterEvent(Event);
  // The edit takes the hover from the controls beside it.
  (void)HotTrackEnter(this);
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

TCaptureNumEdit::~TCaptureNumEdit() {
  FDestroying = true;
  DoExit();
}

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
  // An edit being destroyed may be going with its parent: it hands nothing.
  QWidget* parent = parentWidget();
  if (parent != nullptr && !FDestroying) parent->setFocus();
  // A cancelled edit's text is dropped: its user puts the old value back,
  // and writing the text first would tell the model's listeners twice.
  if (FEditResult != mrCancel) CommitText();
}

void TCaptureNumEdit::DoExit() {
  if (!FDown) return;
  EndCapture();
  GiveHooksBack(FHooks);
  TCustomEditEx::DoExit();
}

void TCaptureNumEdit::TabExit(bool Shift) {
  if (!FDown) return;
  EndCapture();
  GiveHooksBack(FHooks);
  const TTabIndexEvent handler = OnTabExit;  // a copy, as for OnExit
  if (handler) {
    handler(*this, Shift);
  } else {
    TCustomEditEx::DoExit();
  }
}

void TCaptureNumEdit::enterEvent(QEnterEvent* Event) {
  TCustomNumEdit::enterEvent(Event);
  (void)HotTrackEnter(this);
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
  if (gCaptureEdit.isNull()) {
    WatchApplicationEnd();
    gCaptureEdit = new TCaptureEdit();
    gCaptureEdit->hide();
  }
  return *gCaptureEdit;
}

TCaptureNumEdit& CaptureNumEdit() {
  if (gCaptureNumEdit.isNull()) {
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

void ApplyNumCaptureResult(const TCaptureNumEdit& Edit, TNumMngr* Model, float OldValue) {
  if (Model == nullptr) return;
  if (Edit.EditResult() != mrOk) {
    Model->SetValue(OldValue);
  } else if (!Edit.ShowsCutValue()) {
    (void)Model->SetString(nullptr, Edit.text().toStdString());
  }
}

void ReleaseNumCapture(TCaptureNumEdit& Edit) {
  Edit.OnExit = nullptr;
  Edit.OnTabExit = nullptr;
  Edit.hide();
  Edit.setParent(nullptr);
  Edit.SetAssociate(nullptr);
}
