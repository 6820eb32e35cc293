/*
 * Wraps the headless colour-cell models in Qt widgets. The base cell owns its model, copies the
 * widget's parent, enabled state and size into it, and turns the model's hooks into the owner's
 * OnChange and a repaint request. Each subclass keeps FCell, a typed reference to that same model
 * taken through BaseModel(), and forwards its properties to it. Presses become model points
 * through ToTPoint. When the model says a press should open the colour dialog, the dialog edits a
 * copy of the selected colour, and the copy is written back only on OK.
 */
#include "gui/toolwindow/colorCell.h"

#include <QEvent>
#include <QMouseEvent>
#include <QResizeEvent>

#include "gui/toolwindow/colorPickerForm.h"

namespace {

// Model points use the control's own coordinates, with no offset or scaling.
TPoint ToTPoint(const QPoint& APoint) {
  return TPoint{APoint.x(), APoint.y()};
}

}  // namespace

// ---- TCustomColorCell ----

TCustomColorCell::TCustomColorCell(QWidget* AOwner, std::unique_ptr<TCustomColorCellModel> AModel)
    : TQrGraphicControl(AOwner), FModel(std::move(AModel)) {
  // The hook passes the widget, not the model, as the sender, so owners see the control they
  // hooked.
  FModel->OnChange = [this] {
    if (OnChange) OnChange(*this);
  };
  FModel->OnPaint = [this] { Paint(); };
  // The model does not watch the widget, so its starting state is copied here. Later changes
  // arrive through changeEvent and resizeEvent.
  FModel->SetHasParent(parentWidget() != nullptr);
  FModel->SetEnabled(isEnabled());
  FModel->SetSize(width(), height());
}

TCustomColorCell::~TCustomColorCell() {
  // The model's hooks call into this object.
  FModel->OnChange = nullptr;
  FModel->OnPaint = nullptr;
}

void TCustomColorCell::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  setGeometry(ALeft, ATop, AWidth, AHeight);
  // A hidden widget hears of its new size only when shown: the picture
  // follows the bounds at once.
  FModel->SetSize(width(), height());
}

bool TCustomColorCell::RebuildImage() {
  return FModel->RebuildImage();
}

// Only asks Qt for a repaint, because the model rebuilds the picture itself. A hidden or
// parentless cell schedules nothing.
void TCustomColorCell::Paint() {
  if (isVisible() && parentWidget() != nullptr) update();
}

void TCustomColorCell::SetSelectColor(const TColorPickerValue& AValue) {
  FModel->SetSelectColor(AValue);
}

TColorPickerValue TCustomColorCell::GetSelectColor() const {
  return FModel->GetSelectColor();
}

void TCustomColorCell::SetPickupColor(const TColorPickerValue& AValue) {
  FModel->SetPickupColor(AValue);
}

TColorPickerValue TCustomColorCell::GetPickupColor() const {
  return FModel->GetPickupColor();
}

const TMemoryGraphic* TCustomColorCell::GetDisplayImage() const {
  // Nothing shows until the parent's window exists.
  if (parentWidget() == nullptr) return nullptr;
  return FModel->Image();
}

// Nothing is converted when no handler is set. The position is rounded to whole control pixels.
void TCustomColorCell::DoMouseDown(const QMouseEvent& Event) {
  if (!OnMouseDown) return;
  const QPoint p = Event.position().toPoint();
  OnMouseDown(*this, Event.button(), Event.modifiers(), p.x(), p.y());
}

// The check skips a size the model already has, such as one pushed by SetBounds. After
// SetBounds(0, 0, 32, 32) the model is 32 x 32, so the later 32 x 32 resize event sets nothing.
void TCustomColorCell::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  if (Event->size().width() != FModel->Width() || Event->size().height() != FModel->Height()) {
    FModel->SetSize(Event->size().width(), Event->size().height());
  }
}

void TCustomColorCell::changeEvent(QEvent* Event) {
  TQrGraphicControl::changeEvent(Event);
  if (Event->type() == QEvent::EnabledChange) {
    FModel->SetEnabled(isEnabled());
  } else if (Event->type() == QEvent::ParentChange) {
    // A new parent changes what the model draws, so the picture is rebuilt at once and then shown
    // if the cell is visible.
    FModel->SetHasParent(parentWidget() != nullptr);
    (void)FModel->RebuildImage();
    Paint();
  }
}

// ---- TPickerColorCell ----

TPickerColorCell::TPickerColorCell(QWidget* AOwner)
    : TCustomColorCell(AOwner, std::make_unique<TPickerColorCellModel>()),
      FCell(static_cast<TPickerColorCellModel&>(BaseModel())) {}

void TPickerColorCell::SetInitialColor(const TColorPickerValue& AValue) {
  FCell.SetInitialColor(AValue);
}

TColorPickerValue TPickerColorCell::GetInitialColor() const {
  return FCell.GetInitialColor();
}

void TPickerColorCell::SetDrawInitialColor(bool AValue) {
  FCell.SetDrawInitialColor(AValue);
}

bool TPickerColorCell::GetDrawInitialColor() const {
  return FCell.GetDrawInitialColor();
}

void TPickerColorCell::SetCallPickerDialog(bool AValue) {
  FCell.SetCallPickerDialog(AValue);
}

bool TPickerColorCell::GetCallPickerDialog() const {
  return FCell.GetCallPickerDialog();
}

TPickerColorCellPart TPickerColorCell::GetPartFromPoint(const QPoint& APoint) const {
  return FCell.GetPartFromPoint(ToTPoint(APoint));
}

// Presses on an unusable control are dropped before the owner hears of them. The owner's
// OnMouseDown runs for every button, before any dialog opens.
void TPickerColorCell::mousePressEvent(QMouseEvent* Event) {
  if (!IsControlUsable(this)) return;
  DoMouseDown(*Event);
  if (Event->button() != Qt::LeftButton) return;
  // The model decides from the point whether this press opens the dialog.
  if (!FCell.PressOpensDialog(ToTPoint(Event->position().toPoint()))) return;
  // The dialog works on a copy. The cell changes only when the dialog returns true, and then
  // through the model's setter, which raises OnChange only for a different colour.
  TColorPickerValue color = FCell.GetSelectColor();
  if (ShowColorPickerDialog(color)) FCell.SetSelectColor(color);
}

// ---- TTwinColorCell ----

TTwinColorCell::TTwinColorCell(QWidget* AOwner)
    : TCustomColorCell(AOwner, std::make_unique<TTwinColorCellModel>()),
      FCell(static_cast<TTwinColorCellModel&>(BaseModel())) {
  // Forwarded like OnChange, with the widget as the sender.
  FCell.OnActivePartChange = [this] {
    if (OnActivePartChange) OnActivePartChange(*this);
  };
}

bool TTwinColorCell::GetActivate() const {
  return FCell.GetActivate();
}

void TTwinColorCell::SetActivate(bool AValue) {
  FCell.SetActivate(AValue);
}

TTwinColorCellPart TTwinColorCell::GetActivePart() const {
  return FCell.GetActivePart();
}

void TTwinColorCell::SetActivePart(TTwinColorCellPart APart) {
  FCell.SetActivePart(APart);
}

TTwinColorCelStatus TTwinColorCell::GetStatus() const {
  return FCell.GetStatus();
}

TColorPickerValue TTwinColorCell::GetForegroundColor() const {
  return FCell.GetForegroundColor();
}

void TTwinColorCell::SetForegroundColor(const TColorPickerValue& AValue) {
  FCell.SetForegroundColor(AValue);
}

TColorPickerValue TTwinColorCell::GetBackgroundColor() const {
  return FCell.GetBackgroundColor();
}

void TTwinColorCell::SetBackgroundColor(const TColorPickerValue& AValue) {
  FCell.SetBackgroundColor(AValue);
}

void TTwinColorCell::SetSelectColors(TColorPickerSpace ASpace, float V1, float V2, float V3) {
  FCell.SetSelectColors(ASpace, V1, V2, V3);
}

void TTwinColorCell::ExchangeColors() {
  FCell.ExchangeColors();
}

void TTwinColorCell::StartPickupForeground() {
  FCell.StartPickupForeground();
}

void TTwinColorCell::EndPickupForeground() {
  FCell.EndPickupForeground();
}

void TTwinColorCell::StartPickupBackground() {
  FCell.StartPickupBackground();
}

void TTwinColorCell::EndPickupBackground() {
  FCell.EndPickupBackground();
}

TTwinColorCellPart TTwinColorCell::GetPartFromPoint(const QPoint& APoint) const {
  return FCell.GetPartFromPoint(ToTPoint(APoint));
}

void TTwinColorCell::mousePressEvent(QMouseEvent* Event) {
  if (!IsControlUsable(this)) return;
  // The model sees the left press before the owner's OnMouseDown, so the owner already reads the
  // new active part or the swapped colours.
  if (Event->button() == Qt::LeftButton)
    FCell.LeftButtonDown(ToTPoint(Event->position().toPoint()));
  DoMouseDown(*Event);
}

void TTwinColorCell::mouseDoubleClickEvent(QMouseEvent* Event) {
  // The second press of a double click is this event alone: it neither
  // activates nor swaps again.
  if (!IsControlUsable(this) || Event->button() != Qt::LeftButton) return;
  // As in the picker cell, the model decides from the point. The dialog edits a copy of the active
  // part's colour.
  if (!FCell.DoubleClickOpensDialog(ToTPoint(Event->position().toPoint()))) return;
  TColorPickerValue color = FCell.GetSelectColor();
  if (ShowColorPickerDialog(color)) FCell.SetSelectColor(color);
}
