#include "gui/widgets/baseForms.h"

#include <QFont>
#include <QKeyEvent>
#include <QRect>
#include <QResizeEvent>
#include <algorithm>
#include <cstdint>

#include "gui/base/modalRunner.h"
#include "gui/base/ttcQt.h"
#include "gui/widgets/appearanceQt.h"
#include "main/ui/monitors.h"
#include "main/ui/screenFit.h"
#include "main/ui/uiClock.h"

namespace {

// The buttons keep their distance from the dialog's right edge.
constexpr int kButtonRightGap = 320 - 216;

}  // namespace

TUIFont ApplyUIFont(QWidget& form) {
  TUIFont font;
  font.Name = u"MS UI Gothic";
  font.Height = 12;
  font.Charset = SHIFTJIS_CHARSET;
  // The design's character set is kept; only the face and its height change.
  (void)SelectUIFont(font, font.Charset);
  form.setFont(ToQFont(font));
  return font;
}

TBaseForm::TBaseForm(QWidget* AOwner, Qt::WindowFlags Flags) : QWidget(AOwner, Flags) {
  resize(192, 77);
  FUIFont = ApplyUIFont(*this);
}

TDialogBaseForm::TDialogBaseForm(QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      ButtonOK(new QPushButton(QStringLiteral("OK"), this)),
      ButtonCancel(new QPushButton(QString::fromUtf8("キャンセル"), this)),
      // Outside the enumeration, so that setting the first mode always runs.
      FDialogMode(static_cast<TDialogMode>(0xFF)) {
  FUIFont = ApplyUIFont(*this);
  resize(320, 80);
  ButtonOK->setGeometry(216, 8, 88, 20);
  ButtonOK->setDefault(true);
  ButtonCancel->setGeometry(216, 40, 88, 20);
  setTabOrder(ButtonOK, ButtonCancel);
  connect(ButtonOK, &QPushButton::clicked, this, [this] {
    FModalResult = mrOk;
    ButtonOKClick();
    if (FModalResult != mrNone) done(FModalResult);
  });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] {
    FModalResult = mrCancel;
    done(mrCancel);
  });
  SetDialogMode(dmOKCancel);
}

void TDialogBaseForm::SetDialogMode(TDialogMode Value) {
  if (Value == FDialogMode) return;
  FDialogMode = Value;
  if (Value == dmOK) {
    FCancelButton = ButtonOK;
    ButtonCancel->setVisible(false);
  } else {
    FCancelButton = ButtonCancel;
    ButtonCancel->setVisible(true);
  }
}

void TDialogBaseForm::setVisible(bool Visible) {
  // Centred on the screen, not over the owner as Qt would place it; a
  // dialog its caller has placed stays there.
  if (Visible && !isVisible() && !testAttribute(Qt::WA_Moved)) {
    const sRect screen = PrimaryMonitorRect();
    const QSize size = frameGeometry().size();
    move(screen.x0 + (screen.x1 - screen.x0 - size.width()) / 2,
         screen.y0 + (screen.y1 - screen.y0 - size.height()) / 2);
  }
  QDialog::setVisible(Visible);
}

TModalResult TDialogBaseForm::ShowModal() {
  FModalResult = mrNone;
  return ModalRunner().runModal(*this);
}

void TDialogBaseForm::ButtonOKClick() { ButtonOK->setFocus(Qt::OtherFocusReason); }

void TDialogBaseForm::PressButton(QPushButton* Button) {
  if (Button != nullptr && Button->isEnabled()) Button->click();
}

void TDialogBaseForm::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
    PressButton(FCancelButton);
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}

void TDialogBaseForm::reject() {
  // Closing the window by its frame is cancelling, whatever the mode.
  FModalResult = mrCancel;
  done(mrCancel);
}

void TDialogBaseForm::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  const int x = width() - kButtonRightGap;
  ButtonOK->move(x, ButtonOK->y());
  ButtonCancel->move(x, ButtonCancel->y());
}

TPopupBaseForm::TPopupBaseForm(QWidget* AOwner)
    : TBaseForm(AOwner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("PopupBaseForm"));
  resize(200, 80);
}

TPopupBaseForm::~TPopupBaseForm() {
  // The hooks call into this object: they may not outlive it.
  if (FHooks != 0) ApplicationHooks().Remove(FHooks);
  FState.Down = false;
}

void TPopupBaseForm::ShowPopUp(int32_t X, int32_t Y, const sRect* Exclude) {
  if (FState.Down) return;
  FModalsAtOpen = ModalRunner().modalCount();
  const QPoint cursorPos = GetCursorPosInControl(*this);
  const TPoint cursor{cursorPos.x(), cursorPos.y()};
  PopupStartDrag(FState, cursor, UIClockMs());
  DoPopupOpen();
  PopupOpened(FState);
  FHooks = ApplicationHooks().Push(TAppHookSet{
      [this](TAppMessage& Msg, bool& Handled) { AppMessage(Msg, Handled); },
      [this](TAppMessage& Msg, bool& Handled) { AppShortCut(Msg, Handled); },
      [this] { AppDeactivate(); }});
  LoadSettings();
  // A place so far out that the far edges pass the coordinate range starts
  // where they still fit; the fit below then brings it onto the monitor.
  const int32_t x = int32_t(std::min<int64_t>(X, int64_t{INT32_MAX} - width()));
  const int32_t y = int32_t(std::min<int64_t>(Y, int64_t{INT32_MAX} - height()));
  sRect rect{x, y, x + width(), y + height()};
  if (Exclude != nullptr) {
    (void)FitPopupRect(rect, cursor, *Exclude);
  } else {
    (void)FitRectToMonitor(rect, cursor);
  }
  move(rect.x0, rect.y0);
  show();
  move(rect.x0, rect.y0);  // showing may have placed it elsewhere
  FState.PopupResult = mrNone;
}

void TPopupBaseForm::ClosePopup() {
  if (FHooks != 0) {
    ApplicationHooks().Remove(FHooks);
    FHooks = 0;
  }
  hide();
  FState.Down = false;
  DoPopupClose();
}

void TPopupBaseForm::DoPopupOpen() {
  if (FOnPopupOpen) FOnPopupOpen(*this);
}

void TPopupBaseForm::DoPopupClose() {
  if (FOnPopupClose) FOnPopupClose(*this);
}

bool TPopupBaseForm::ModalAbove() const {
  // The modal forms already showing when the panel opened are the ones it
  // belongs to; only those that came after shield it.
  return ModalRunner().modalCount() > FModalsAtOpen;
}

void TPopupBaseForm::AppMessage(TAppMessage& Msg, bool& Handled) {
  (void)Handled;  // the message always goes on to its window
  const TPopupReaction reaction =
      PopupMessage(FState, Msg, ToSRect(frameGeometry()), ModalAbove(), UIClockMs());
  if (reaction == TPopupReaction::Close) ClosePopup();
}

void TPopupBaseForm::AppDeactivate() {
  if (PopupDeactivate(FState, ModalAbove()) != TPopupReaction::Close) return;
  ClosePopup();
  // The deactivation goes on to the hooks this panel held: a panel below it
  // closes too, and at last the application's own handler hears it.
  ApplicationHooks().Deactivate();
}

void TPopupBaseForm::AppShortCut(TAppMessage& Msg, bool& Handled) {
  (void)Msg;
  if (PopupSwallowsShortCut(FState, ModalAbove())) Handled = true;
}
