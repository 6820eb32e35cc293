#include "gui/widgets/labelEdit.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include "gui/widgets/captureEdit.h"
#include "main/ui/appearance.h"

namespace {

// An in-place edit laid over Label: its bounds, a frame, its font, its
// caption, shown on its parent above the label.
void LayOver(TCustomEditEx& Edit, const TCaptionControl& Label, int MaxLength) {
  Edit.setParent(Label.parentWidget());
  Edit.setGeometry(Label.geometry());
  Edit.setFrame(true);
  Edit.setFont(Label.font());
  // Qt's own limit stands for none.
  Edit.setMaxLength(MaxLength > 0 ? MaxLength : 32767);
  Edit.setText(Label.Caption());
  Edit.show();
  Edit.raise();
  Edit.setGeometry(Label.geometry());  // showing may have moved it
}

// The focus to the edit, its text selected so that typing replaces it, and
// the mouse to nobody, so the edit hears what comes next.
void Focus(TCustomEditEx& Edit) {
  Edit.setFocus();
  Edit.selectAll();
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

void SendLeftPressAtCentre(QWidget& Target) {
  const QPointF centre(Target.width() / 2, Target.height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, centre, Target.mapToGlobal(centre), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&Target, &press);
}

}  // namespace

// --- TCustomLabelEdit ----------------------------------------------------------

TCustomLabelEdit::TCustomLabelEdit(QWidget* AParent) : TCaptionControl(AParent) {
  SetColor(SysColor32Window);
}

TCustomLabelEdit::~TCustomLabelEdit() {
  if (!FEditing) return;
  // The edit must not call back into a label that is gone.
  TCaptureEdit& edit = CaptureEdit();
  PutAwayEdit(edit);
  edit.DoExit();
}

bool TCustomLabelEdit::IsEditing() const { return !CaptureEdit().isHidden(); }

void TCustomLabelEdit::EditEnter() {
  if (OnEditEnter) OnEditEnter(*this);
}

void TCustomLabelEdit::EditExit() {
  if (OnEditExit) OnEditExit(*this);
}

void TCustomLabelEdit::Change() {
  if (OnChange) OnChange(*this);
}

void TCustomLabelEdit::Paint(TMemoryGraphic& Canvas) {
  const sRect client{0, 0, width(), height()};
  (void)Canvas.FillRectangle(client, Color(), BlendCopy, BlendCopy);
  DrawCaption(Canvas, LabelEditCaptionRect(width(), height(), Alignment()));
  (void)Canvas.DrawRectangle(client, 1, SysColor32GrayText, BlendCopy, BlendCopy);
}

void TCustomLabelEdit::mousePressEvent(QMouseEvent* Event) {
  TCaptionControl::mousePressEvent(Event);
  if (Event->button() != Qt::LeftButton) return;
  if (!IsControlUsable(this) || FReadOnly || !isEnabled() || IsEditing()) return;
  if (parentWidget() == nullptr) return;
  TCaptureEdit& edit = CaptureEdit();
  LayOver(edit, *this, FMaxLength);
  edit.OnExit = [this](TCustomEditEx& Edit) { CaptureExit(Edit); };
  FEditing = true;
  Focus(edit);
  edit.DoEnter();
  EditEnter();
}

void TCustomLabelEdit::CaptureExit(TCustomEditEx& Edit) {
  (void)Edit;
  EditExit();
  TCaptureEdit& edit = CaptureEdit();
  if (edit.EditResult() == mrOk && edit.text() != Caption()) {
    SetCaption(edit.text());
    Change();
  }
  PutAwayEdit(edit);
}

void TCustomLabelEdit::PutAwayEdit(TCaptureEdit& Edit) {
  FEditing = false;
  Edit.OnExit = nullptr;
  Edit.hide();
  Edit.setParent(nullptr);
}

void TCustomLabelEdit::MouseEnter() {
  if (!HotTrackEnter(this) || FReadOnly) return;
  if (cursor().shape() != Qt::IBeamCursor) FOldCursor = cursor();
  setCursor(Qt::IBeamCursor);
}

void TCustomLabelEdit::MouseLeave() {
  if (!HotTrackCheck(this) || FReadOnly) return;
  setCursor(FOldCursor);
}

// --- TCustomNumLabelEdit -------------------------------------------------------

TCustomNumLabelEdit::TCustomNumLabelEdit(QWidget* AParent) : TCustomNumLabel(AParent) {
  SetColor(SysColor32Window);
}

TCustomNumLabelEdit::~TCustomNumLabelEdit() {
  if (!FEditing) return;
  // Put away first: the parent the edit would hand the focus to may be the
  // one whose going takes this label with it.
  TCaptureNumEdit& edit = CaptureNumEdit();
  TNumMngr* model = edit.Associate();
  PutAwayEdit(edit);
  edit.SetAssociate(model);  // the typed text still reaches the model
  edit.DoExit();
  edit.SetAssociate(nullptr);
}

void TCustomNumLabelEdit::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  SetStandardMouseEvents(!Value && isEnabled());
}

bool TCustomNumLabelEdit::IsEditing() const { return !CaptureNumEdit().isHidden(); }

void TCustomNumLabelEdit::EditEnter() {
  if (OnEditEnter) OnEditEnter(*this);
}

void TCustomNumLabelEdit::EditExit() {
  if (OnEditExit) OnEditExit(*this);
}

void TCustomNumLabelEdit::Paint(TMemoryGraphic& Canvas) {
  const sRect client{0, 0, width(), height()};
  (void)Canvas.FillRectangle(client, Color32White, BlendCopy, BlendCopy);
  (void)Canvas.FillRectangle(client, Color(), BlendCopy, BlendCopy);
  DrawCaption(Canvas, LabelEditCaptionRect(width(), height(), Alignment()));
  (void)Canvas.DrawRectangle(client, 1, SysColor32GrayText, BlendCopy, BlendCopy);
}

void TCustomNumLabelEdit::mousePressEvent(QMouseEvent* Event) {
  TCustomNumLabel::mousePressEvent(Event);
  if (Event->button() != Qt::LeftButton) return;
  // The edit reads and writes the model: without one there is nothing to edit.
  if (!IsControlUsable(this) || !isEnabled() || IsEditing() || FAssociate == nullptr) return;
  if (parentWidget() == nullptr) return;
  FOldValue = FAssociate->GetValue();
  TCaptureNumEdit& edit = CaptureNumEdit();
  edit.SetAssociate(FAssociate);
  LayOver(edit, *this, FMaxLength);
  edit.OnExit = [this](TCustomEditEx&) { CaptureExit(); };
  edit.OnTabExit = [this](TCaptureNumEdit&, bool Shift) { CaptureTabExit(Shift); };
  FEditing = true;
  Focus(edit);
  edit.DoEnter();
  edit.SetFormatString(FFormatString);
  EditEnter();
}

void TCustomNumLabelEdit::CaptureExit() {
  EditExit();
  TCaptureNumEdit& edit = CaptureNumEdit();
  ApplyNumCaptureResult(edit, FAssociate, FOldValue);
  PutAwayEdit(edit);
}

void TCustomNumLabelEdit::CaptureTabExit(bool Shift) {
  CaptureExit();
  QWidget* next = Shift ? FTabPrev.data() : FTabNext.data();
  if (next != nullptr) SendLeftPressAtCentre(*next);
}

void TCustomNumLabelEdit::PutAwayEdit(TCaptureNumEdit& Edit) {
  FEditing = false;
  ReleaseNumCapture(Edit);
}

void TCustomNumLabelEdit::MouseEnter() {
  if (!HotTrackEnter(this)) return;
  if (cursor().shape() != Qt::IBeamCursor) FOldCursor = cursor();
  setCursor(Qt::IBeamCursor);
}

void TCustomNumLabelEdit::MouseLeave() {
  if (!HotTrackCheck(this)) return;
  setCursor(FOldCursor);
}
