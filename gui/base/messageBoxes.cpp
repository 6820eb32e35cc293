/*
 * Turns a message-box request into a QMessageBox. The request's button bits go through one table
 * to Qt standard buttons, the box runs through the modal runner, and the clicked button goes back
 * through the same table to a modal result. MessageBoxes hands out the installed service when one
 * is set, otherwise a static Qt one.
 */
#include "gui/base/messageBoxes.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>

#include "gui/base/modalRunner.h"

namespace {

struct ButtonPair {
  uint32_t button;
  QMessageBox::StandardButton qt;
  TModalResult result;
};

constexpr ButtonPair kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},          {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},             {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

QMessageBox::Icon IconOf(TMessageBoxKind kind) {
  switch (kind) {
    case TMessageBoxKind::Warning:
      return QMessageBox::Warning;
    case TMessageBoxKind::Error:
      return QMessageBox::Critical;
    case TMessageBoxKind::Confirmation:
      return QMessageBox::Question;
    case TMessageBoxKind::Information:
      break;
  }
  return QMessageBox::Information;
}

// The result a box closed without a button gives: the refusing answer when
// there is one.
TModalResult ClosedResult(uint32_t buttons) {
  if ((buttons & mbCancel) != 0) return mrCancel;
  if ((buttons & mbNo) != 0) return mrNo;
  // With neither Cancel nor No offered, the first offered button in table order wins:
  // mbAbort|mbRetry answers mrAbort. An empty set answers mrCancel.
  for (const ButtonPair& b : kButtons) {
    if ((buttons & b.button) != 0) return b.result;
  }
  return mrCancel;
}

class QtMessageBoxes : public TMessageBoxService {
 public:
  TModalResult Show(const TMessageBoxRequest& Request) override {
    // A request with no buttons gets a lone OK button.
    const uint32_t buttons = Request.Buttons != 0 ? Request.Buttons : uint32_t{mbOK};
    // On the heap and watched: an owner deleted while the box runs takes
    // its child box with it, which a box on the stack would not survive.
    QPointer<QMessageBox> box = new QMessageBox(IconOf(Request.Kind), Request.Caption,
                                                Request.Text, QMessageBox::NoButton, Request.Owner);
    QMessageBox::StandardButtons standard;
    for (const ButtonPair& b : kButtons) {
      if ((buttons & b.button) != 0) standard |= b.qt;
    }
    box->setStandardButtons(standard);
    for (const ButtonPair& b : kButtons) {
      if (b.result == Request.Default && (buttons & b.button) != 0) box->setDefaultButton(b.qt);
    }
    if (!Request.YesText.isEmpty() && box->button(QMessageBox::Yes) != nullptr)
      box->button(QMessageBox::Yes)->setText(Request.YesText);
    if (!Request.NoText.isEmpty() && box->button(QMessageBox::No) != nullptr)
      box->button(QMessageBox::No)->setText(Request.NoText);
    (void)ModalRunner().runModal(*box);
    // The box was deleted with its owner during the loop, so no click can be read from it.
    if (box.isNull()) return ClosedResult(buttons);
    // A box closed without a button has no clicked button. That maps to NoButton, which matches no
    // table entry, so the result falls through to ClosedResult.
    const QMessageBox::StandardButton chosen = box->standardButton(box->clickedButton());
    delete box.data();
    for (const ButtonPair& b : kButtons) {
      if (b.qt == chosen) return b.result;
    }
    return ClosedResult(buttons);
  }
};

TMessageBoxService* g_service = nullptr;

}  // namespace

TMessageBoxService& MessageBoxes() {
  static QtMessageBoxes qtService;
  // A null installed service falls back to the static Qt one.
  return g_service != nullptr ? *g_service : qtService;
}

TMessageBoxService* SetMessageBoxService(TMessageBoxService* Service) {
  TMessageBoxService* old = g_service;
  g_service = Service;
  return old;
}
