/*
 * Implements a small arrow button that opens a slider pop-up on a TNumMngr, and a variant that
 * also edits its number in place. A left press runs through ButtonPress to OpenPopup, which
 * creates a TTrackPopupForm and keeps it in FForm. FForm is both the open pop-up and the busy
 * flag. The form's open callback saves the model's value, and its close callback puts that value
 * back unless the result is mrOk, then lets the form be deleted later. The label variant lays the
 * shared numeric capture edit over its label rectangle, and on exit applies or undoes the typed
 * value against the saved FOldValue.
 */
#include "gui/widgets/numPopupButton.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>

#include "gui/base/ttcQt.h"
#include "gui/widgets/appearanceQt.h"
#include "gui/widgets/captureEdit.h"
#include "main/ui/numPopupDraw.h"

namespace {

// The rectangle is half-open: with {0, 0, 16, 16}, the point (15, 5) is inside and (16, 5) is
// outside.
bool Contains(const sRect& R, const QPoint& P) {
  return P.x() >= R.x0 && P.x() < R.x1 && P.y() >= R.y0 && P.y() < R.y1;
}

void SendLeftPressAtCentre(QWidget& Target) {
  // For a 60 x 20 control the centre is (30, 10), and integer division drops the half pixel of odd
  // sizes.
  const QPointF centre(Target.width() / 2, Target.height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, centre, Target.mapToGlobal(centre), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // The event is delivered at once, before this function returns.
  QCoreApplication::sendEvent(&Target, &press);
}

}  // namespace

// --- TCustomNumPopupButton -----------------------------------------------------

TCustomNumPopupButton::TCustomNumPopupButton(QWidget* AParent) : TQrGraphicControl(AParent) {
  resize(16, 16);
}

TCustomNumPopupButton::~TCustomNumPopupButton() {
  // An open pop-up is closed while the model is still bound, and only then does the button leave
  // the model.
  if (FForm != nullptr) FForm->ClosePopup();
  if (FAssociate != nullptr) (void)FAssociate->Remove(this);
}

void TCustomNumPopupButton::SetAssociate(TNumMngr* Value) {
  if (FAssociate != nullptr) (void)FAssociate->Remove(this);
  FAssociate = Value;
  if (FAssociate != nullptr) (void)FAssociate->Add(this);
  // An open pop-up is rebound to the new model as well.
  if (FForm != nullptr) FForm->SetAssociate(FAssociate);
  UpdateValues();
}

void TCustomNumPopupButton::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  // Clearing read-only gives back the mouse only while the control is enabled.
  SetStandardMouseEvents(!Value && isEnabled());
}

void TCustomNumPopupButton::UpdateValues() {
  UpdateStatus();
}

void TCustomNumPopupButton::NumMngrDestroyed(TNumMngr& Model) {
  // A notice about a model other than the bound one is ignored.
  if (FAssociate != &Model) return;
  FAssociate = nullptr;
  if (FForm != nullptr) FForm->SetAssociate(nullptr);
  UpdateValues();
}

void TCustomNumPopupButton::UpdateStatus() {
  const eNUDStatus status =
      NumPopupStatus(FAssociate != nullptr, isEnabled(), FForm != nullptr, FHover);
  // Only a changed status repaints, and a control without a parent is not asked to repaint.
  if (status == FStatus) return;
  FStatus = status;
  if (parentWidget() != nullptr) update();
}

bool TCustomNumPopupButton::IsBusy() const {
  return FForm != nullptr;
}

void TCustomNumPopupButton::DrawButton(TMemoryGraphic& Canvas) {
  (void)DrawNumPopupArrowButton(Canvas, sRect{0, 0, width(), height()}, FStatus);
}

void TCustomNumPopupButton::Paint(TMemoryGraphic& Canvas) {
  DrawButton(Canvas);
}

void TCustomNumPopupButton::paintEvent(QPaintEvent* Event) {
  if (FImage.Width() != width() || FImage.Height() != height()) {
    // The image is resized only when the size changed; if the resize fails, the paint is skipped.
    if (!FImage.SetSize(width(), height())) return;
  }
  Paint(FImage);
  TQrGraphicControl::paintEvent(Event);
}

void TCustomNumPopupButton::ButtonPress(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                        const QPoint& APos) {
  // An unusable control swallows the press completely: no OnMouseDown and no pop-up.
  if (!IsControlUsable(this)) return;
  FPressed = Button == Qt::LeftButton;
  if (OnMouseDown) OnMouseDown(*this, Button, Shift, APos.x(), APos.y());
  // OnMouseDown runs first, so a handler can change what the pop-up opening sees.
  if (Button == Qt::LeftButton) OpenPopup(APos.y());
}

void TCustomNumPopupButton::OpenPopup(int32_t PressY) {
  // The pop-up reads and writes the model: without one there is nothing to
  // show.
  if (!IsControlUsable(this) || parentWidget() == nullptr || IsBusy() || FAssociate == nullptr) {
    return;
  }
  // This press has just closed this button's pop-up; the flag is used up here and no new pop-up
  // opens.
  if (FClosedByPress) {
    FClosedByPress = false;
    return;
  }
  // The form has no Qt parent; FForm holds it until PopupClosed hands it to deleteLater.
  auto* form = new TTrackPopupForm(nullptr);
  form->SetAssociate(FAssociate);
  form->SetOrientation(FOrientation);
  form->SetCenterLine(FCenterLine);
  form->SetAlignRot(FAlignRot);
  form->SetOnInFilter(OnInFilter);
  form->SetOnOutFilter(OnOutFilter);
  // Both callbacks capture this; PopupClosed clears them before the form is let go.
  form->SetOnPopupOpen([this](TPopupBaseForm& Sender) { PopupOpened(Sender); });
  form->SetOnPopupClose([this](TPopupBaseForm& Sender) { PopupClosed(Sender); });
  FForm = form;
  // The anchor comes from the orientation, the button size and the vertical position of the press.
  const TPoint anchor = NumPopupAnchor(FOrientation, width(), height(), PressY);
  const QPoint at = mapToGlobal(QPoint(anchor.x, anchor.y));
  if (FOrientation == gtVertical) {
    // Over the pointer, so that the thumb lies under it.
    form->ShowPopUp(at.x(), at.y());
  } else {
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // For a horizontal pop-up the button's screen rectangle is also passed; a 16 x 16 button at
    // screen (100, 200) gives {100, 200, 116, 216}.
    const sRect self{origin.x(), origin.y(), origin.x() + width(), origin.y() + height()};
    form->ShowPopUp(at.x(), at.y(), &self);
  }
}

void TCustomNumPopupButton::PopupOpened(TPopupBaseForm& Sender) {
  (void)Sender;
  // The value to come back to is taken when the pop-up actually opens.
  if (FAssociate != nullptr) FOldValue = FAssociate->GetValue();
  if (FForm != nullptr) FForm->UpdateValues();
  if (OnPopupOpen) OnPopupOpen(*this);
  UpdateStatus();
}

void TCustomNumPopupButton::PopupClosed(TPopupBaseForm& Sender) {
  // Any result other than mrOk restores the saved value.
  if (Sender.PopupResult() != mrOk && FAssociate != nullptr) FAssociate->SetValue(FOldValue);
  if (OnPopupClose) OnPopupClose(*this);
  TTrackPopupForm* form = FForm;
  // FForm is cleared before the form is let go, so IsBusy and the status already read as closed.
  FForm = nullptr;
  if (form != nullptr) {
    form->SetOnPopupOpen(nullptr);
    // This runs inside the form's close handling: the form goes once that
    // has returned, so no code of a deleted form runs.
    form->SetOnPopupClose(nullptr);
    form->deleteLater();
  }
  // A press outside the pop-up closes it before it reaches its own control:
  // a press on this button that closed the pop-up opens no new one.
  if ((QGuiApplication::mouseButtons() & Qt::LeftButton) != 0) {
    FClosedByPress = true;
    QTimer::singleShot(0, this, [this] { FClosedByPress = false; });
  }
  // The hover is recomputed from the pointer's current position, because it may have moved while
  // the pop-up was open.
  FHover = rect().contains(GetCursorPosInControl(*this));
  UpdateStatus();
}

void TCustomNumPopupButton::mousePressEvent(QMouseEvent* Event) {
  Event->accept();
  ButtonPress(Event->button(), Event->modifiers(), Event->position().toPoint());
}

void TCustomNumPopupButton::mouseMoveEvent(QMouseEvent* Event) {
  Event->accept();
  if (!IsControlUsable(this) || !OnMouseMove) return;
  const QPoint p = Event->position().toPoint();
  OnMouseMove(*this, Event->modifiers(), p.x(), p.y());
}

void TCustomNumPopupButton::mouseReleaseEvent(QMouseEvent* Event) {
  Event->accept();
  const QPoint p = Event->position().toPoint();
  // The click is judged before the usability check, so a left release always clears FPressed even
  // on an unusable control.
  const bool click = FPressed && Event->button() == Qt::LeftButton && rect().contains(p);
  if (Event->button() == Qt::LeftButton) FPressed = false;
  if (!IsControlUsable(this)) return;
  if (OnMouseUp) OnMouseUp(*this, Event->button(), Event->modifiers(), p.x(), p.y());
  if (click && OnClick) OnClick(*this);
}

void TCustomNumPopupButton::changeEvent(QEvent* Event) {
  TQrGraphicControl::changeEvent(Event);
  // Enabling or disabling changes the status, which depends on isEnabled.
  if (Event->type() == QEvent::EnabledChange) UpdateStatus();
}

void TCustomNumPopupButton::MouseEnter() {
  if (!HotTrackEnter(this)) return;
  FHover = true;
  UpdateStatus();
}

void TCustomNumPopupButton::MouseLeave() {
  if (!HotTrackCheck(this)) return;
  FHover = false;
  UpdateStatus();
}

// --- TCustomNumLabelEditPopup --------------------------------------------------

TCustomNumLabelEditPopup::TCustomNumLabelEditPopup(QWidget* AParent)
    : TCustomNumPopupButton(AParent) {
  resize(60, 20);
}

TCustomNumLabelEditPopup::~TCustomNumLabelEditPopup() {
  // Nothing to do unless this control opened the edit that is open now.
  if (!FEditing) return;
  // Put away first: the parent the edit would hand the focus to may be the
  // one whose going takes this control with it.
  TCaptureNumEdit& edit = CaptureNumEdit();
  // The edit is put away, then rebound long enough for DoExit to write the typed text into the
  // model, then unbound.
  TNumMngr* model = edit.Associate();
  PutAwayEdit(edit);
  edit.SetAssociate(model);
  edit.DoExit();
  edit.SetAssociate(nullptr);
}

void TCustomNumLabelEditPopup::SetFormatString(const std::string& Value) {
  // An unchanged format causes no refresh.
  if (Value == FFormatString) return;
  FFormatString = Value;
  UpdateValues();
}

void TCustomNumLabelEditPopup::UpdateValues() {
  TCustomNumPopupButton::UpdateValues();
  // Without a model, 0 is formatted; with "%1.0f" this gives "0".
  const float value = FAssociate != nullptr ? FAssociate->GetValue() : 0.0f;
  FText = QString::fromStdString(FormatNumber(FFormatString, value));
  update();
}

bool TCustomNumLabelEditPopup::IsBusy() const {
  // Busy also while the shared edit is visible anywhere, so two in-place edits never open at once.
  return TCustomNumPopupButton::IsBusy() || FDown || !CaptureNumEdit().isHidden();
}

void TCustomNumLabelEditPopup::EditEnter() {
  if (OnEditEnter) OnEditEnter(*this);
}

void TCustomNumLabelEditPopup::EditExit() {
  if (OnEditExit) OnEditExit(*this);
}

void TCustomNumLabelEditPopup::DrawButton(TMemoryGraphic& Canvas) {
  (void)DrawNumLabelEditPopupButton(Canvas, ButtonRect(), Status(), isEnabled());
}

void TCustomNumLabelEditPopup::Paint(TMemoryGraphic& Canvas) {
  const std::u16string text = FText.toStdU16String();
  TNumLabelEditPopupLook look;
  look.Width = width();
  look.Height = height();
  look.Status = Status();
  look.Enabled = isEnabled();
  look.Hover = FHover;
  look.Text = text;
  look.Font = FromQFont(font());
  (void)DrawNumLabelEditPopup(Canvas, look);
}

void TCustomNumLabelEditPopup::mousePressEvent(QMouseEvent* Event) {
  Event->accept();
  const QPoint p = Event->position().toPoint();
  // A press on the arrow, on an unusable control or while busy is handled as an arrow press.
  if (!IsControlUsable(this) || Contains(ButtonRect(), p) || IsBusy()) {
    ButtonPress(Event->button(), Event->modifiers(), p);
    return;
  }
  // The press on the number is the control's like any other, but opens no
  // pop-up: busy while it is handled.
  FDown = true;
  ButtonPress(Event->button(), Event->modifiers(), p);
  FDown = false;
  // The edit opens only for a left press on the label, and only if the press handlers left nothing
  // busy.
  if (Event->button() == Qt::LeftButton && Contains(LabelRect(), p) && !IsBusy()) OpenEdit();
}

void TCustomNumLabelEditPopup::OpenEdit() {
  // The edit reads and writes the model: without one there is nothing to edit.
  if (!IsControlUsable(this) || FAssociate == nullptr || parentWidget() == nullptr) return;
  // The value is saved for the exit, which can put it back.
  FOldValue = FAssociate->GetValue();
  TCaptureNumEdit& edit = CaptureNumEdit();
  edit.SetAssociate(FAssociate);
  const sRect label = LabelRect();
  const QRect box(mapToParent(QPoint(label.x0, label.y0)),
                  QSize(label.x1 - label.x0, label.y1 - label.y0));
  // The label is mapped into the parent's coordinates: label {2, 2, 44, 18} in a control at (10,
  // 30) gives a box at (12, 32) of 42 x 16.
  edit.setParent(parentWidget());
  edit.setGeometry(box);
  edit.setFrame(false);
  edit.setFont(font());
  edit.SetFormatString(FFormatString);
  // Qt's own limit stands for none.
  edit.setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
  edit.OnExit = [this](TCustomEditEx&) { CaptureExit(); };
  edit.OnTabExit = [this](TCaptureNumEdit&, bool Shift) { CaptureTabExit(Shift); };
  // FEditing is set before the edit is shown, so a destructor running from here on ends the edit.
  FEditing = true;
  edit.show();
  edit.raise();
  edit.setGeometry(box);  // showing may have moved it
  // The text is set only after the length limit and the format, so the whole label text is kept
  // and then selected.
  edit.setText(FText);
  edit.setFocus();
  edit.selectAll();
  // The mouse to nobody, so the edit hears what comes next.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  // The edit's own enter runs first, then OnEditEnter.
  edit.DoEnter();
  EditEnter();
}

void TCustomNumLabelEditPopup::CaptureExit() {
  // OnEditExit fires before the value is applied or put back.
  EditExit();
  TCaptureNumEdit& edit = CaptureNumEdit();
  ApplyNumCaptureResult(edit, FAssociate, FOldValue);
  PutAwayEdit(edit);
}

void TCustomNumLabelEditPopup::CaptureTabExit(bool Shift) {
  CaptureExit();
  // A target control that has been deleted reads as nullptr, and then nothing is opened.
  QWidget* next = Shift ? FTabPrev.data() : FTabNext.data();
  if (next != nullptr) SendLeftPressAtCentre(*next);
}

void TCustomNumLabelEditPopup::PutAwayEdit(TCaptureNumEdit& Edit) {
  // FEditing is cleared before the edit is released.
  FEditing = false;
  ReleaseNumCapture(Edit);
}

sRect TCustomNumLabelEditPopup::LabelRect() const {
  // Both rectangles are recomputed from the current size on every call.
  return NumLabelEditPopupParts(width(), height()).LabelRect;
}

sRect TCustomNumLabelEditPopup::ButtonRect() const {
  return NumLabelEditPopupParts(width(), height()).ButtonRect;
}

void TCustomNumLabelEditPopup::MouseEnter() {
  if (!HotTrackEnter(this)) return;
  // The cursor is saved on enter and restored on leave.
  FOldCursor = cursor();
  FHover = true;
  UpdateStatus();
  update();  // the frame shows the hover also while the pop-up is open
}

void TCustomNumLabelEditPopup::MouseLeave() {
  if (!HotTrackCheck(this)) return;
  setCursor(FOldCursor);
  FHover = false;
  UpdateStatus();
  update();
}
