/*
 * Implements a window-less caption label and a number label bound to a TNumMngr. TCaptionControl
 * paints into its own off-screen image on each paint event: the background first, then the
 * caption. It reports a click only for a left press and a left release inside the control while it
 * is usable. TCustomNumLabel registers itself with its model, rewrites its caption from the
 * model's value whenever it is refreshed, and shows "0" while it has no model.
 */
#include "gui/widgets/numLabel.h"

#include <QMouseEvent>
#include <QPaintEvent>

#include "gui/base/ttcQt.h"
#include "main/ui/appearance.h"

// --- TCaptionControl ----------------------------------------------------------

TCaptionControl::TCaptionControl(QWidget* AParent) : TQrGraphicControl(AParent) {}

void TCaptionControl::SetCaption(const QString& Value) {
  // An equal caption returns early, so no repaint is queued; the same holds for the alignment
  // setter below.
  if (Value == FCaption) return;
  FCaption = Value;
  update();
}

void TCaptionControl::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  update();
}

TColor32 TCaptionControl::Color() const {
  // While following the parent, the colour is read from the parent's palette, or from the
  // control's own palette when it has no parent.
  if (!FParentColor) return FColor;
  const QWidget* parent = parentWidget();
  const QColor c = (parent != nullptr ? parent->palette() : palette()).color(QPalette::Window);
  // The palette colour is passed blue first, then green and red, always fully opaque.
  return MakeColor32(uint8_t(c.blue()), uint8_t(c.green()), uint8_t(c.red()), 255);
}

void TCaptionControl::SetColor(TColor32 Value) {
  // Setting any colour stops following the parent; nothing in this code sets FParentColor back.
  FParentColor = false;
  FColor = Value;
  update();
}

TUIFont TCaptionControl::UIFont() const {
  return FromQFont(font());
}

void TCaptionControl::DrawCaption(TMemoryGraphic& Canvas, sRect Box) {
  // An empty caption, or a box without width or height such as {0, 0, 0, 16}, draws nothing.
  if (FCaption.isEmpty() || Box.x1 <= Box.x0 || Box.y1 <= Box.y0) return;
  const TColor32 ink = isEnabled() ? SysColor32WindowText : SysColor32GrayText;
  const std::u16string text = FCaption.toStdU16String();
  (void)Canvas.DrawText(text, Box, UIFont(), ink, CaptionTextFormat(FAlignment));
}

void TCaptionControl::Paint(TMemoryGraphic& Canvas) {
  const sRect client{0, 0, width(), height()};
  (void)Canvas.FillRectangle(client, Color(), BlendCopy, BlendCopy);
  DrawCaption(Canvas, client);
}

void TCaptionControl::paintEvent(QPaintEvent* Event) {
  // If the image cannot take the control's size, the whole paint is skipped, including the base
  // class's.
  if (!FImage.SetSize(width(), height())) return;
  Paint(FImage);
  TQrGraphicControl::paintEvent(Event);
}

void TCaptionControl::mousePressEvent(QMouseEvent* Event) {
  // Only a left press on a usable control is remembered, so a right press followed by a left
  // release gives no click.
  FPressed = Event->button() == Qt::LeftButton && IsControlUsable(this);
  Event->accept();
}

void TCaptionControl::mouseReleaseEvent(QMouseEvent* Event) {
  // A release outside the control still clears FPressed but raises no click.
  const bool click = FPressed && Event->button() == Qt::LeftButton &&
                     rect().contains(Event->position().toPoint()) && IsControlUsable(this);
  FPressed = false;
  Event->accept();
  if (click && OnClick) OnClick(*this);
}

// --- TCustomNumLabel ---------------------------------------------------------

TCustomNumLabel::TCustomNumLabel(QWidget* AParent) : TCaptionControl(AParent) {
  SetAlignment(TAlignment::taRightJustify);
  resize(36, 16);
  SetCaption(QStringLiteral("0"));
}

TCustomNumLabel::~TCustomNumLabel() {
  // A bound label leaves its model's list as it goes.
  if (FAssociate != nullptr) (void)FAssociate->Remove(this);
}

void TCustomNumLabel::SetAssociate(TNumMngr* Value) {
  // The old model is left before the new one is joined, so setting the same model removes it and
  // adds it again.
  if (FAssociate != nullptr) (void)FAssociate->Remove(this);
  FAssociate = Value;
  if (FAssociate != nullptr) (void)FAssociate->Add(this);
  UpdateValues();
}

void TCustomNumLabel::UpdateValues() {
  if (FAssociate == nullptr) {
    SetCaption(QStringLiteral("0"));
    return;
  }
  SetCaption(QString::fromStdString(FormatNumber(FFormatString, FAssociate->GetValue())));
}

void TCustomNumLabel::NumMngrDestroyed(TNumMngr& Model) {
  (void)Model;
  // The model is going away, so it is forgotten without calling Remove, and the caption falls back
  // to "0".
  FAssociate = nullptr;
  UpdateValues();
}
