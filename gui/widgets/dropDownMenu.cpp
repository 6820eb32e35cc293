/*
 * Implements the drop-down arrow button. It keeps an off-screen picture, FImage, which the base
 * control shows through GetDisplayImage; Redraw rebuilds it from the button face colour and the
 * appearance manager's down arrow in the current glyph state. A left press on a usable button runs
 * Popup, which holds FDown while the menu is up and resets the glyph when it closes. Changes of
 * the enabled state and hot tracking move the glyph state, and each change of state or size
 * redraws the picture.
 */
#include "gui/widgets/dropDownMenu.h"

#include <QMouseEvent>
#include <QResizeEvent>

#include "gui/base/ttcQt.h"
#include "gui/widgets/appearanceQt.h"
#include "gui/widgets/menuBelow.h"
#include "main/ui/appearance.h"

namespace {

// The arrow button's picture among the appearance manager's images.
constexpr int32_t kDownArrow = 1;

}  // namespace

TCustomDropDownMenu::TCustomDropDownMenu(QWidget* AParent)
    : TQrGraphicControl(AParent), FImage(SysColor32BtnFace) {
  // Redraw sizes the picture from width() and height(), so the size is set before it.
  resize(11, 11);
  Redraw();
}

void TCustomDropDownMenu::SetGlyphState(TGlyphState Value) {
  if (Value == FGlyphState) return;
  FGlyphState = Value;
  Redraw();
  update();
}

void TCustomDropDownMenu::Redraw() {
  if (FImage.Width() != width() || FImage.Height() != height()) {
    (void)FImage.SetSize(width(), height());
  }
  TColor32 face = SysColor32BtnFace;
  // The alpha is forced to 255 so the copied face is fully opaque, whatever alpha the system
  // colour carries.
  face.a = 255;
  if (!FImage.FillRectangle(sRect{{{0, 0, FImage.Width(), FImage.Height()}}}, face, BlendCopy,
                            BlendCopy)) {
    return;
  }
  const TMemoryGraphic& arrow = AppearanceManager().GetArrowImage(kDownArrow, FGlyphState);
  (void)FImage.BlendImage(0, 0, arrow.Width(), arrow.Height(), arrow, 0, 0, LerpByteSingle,
                          BlendKeep);
}

void TCustomDropDownMenu::Popup() {
  const QPointer<QMenu> menu = FPopupMenu;
  if (menu == nullptr) return;
  FDown = true;
  // A menu command may delete the button (or the menu) while the menu runs.
  const QPointer<TCustomDropDownMenu> self(this);
  ExecMenuBelow(*this, *menu);
  // A menu command deleted the button while the menu ran, so no member may be touched.
  if (self == nullptr) return;
  FDown = false;
  FGlyphState = gsNone;
  Redraw();
  if (isVisible()) update();
}

void TCustomDropDownMenu::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton && IsControlUsable(this)) Popup();
}

void TCustomDropDownMenu::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  Redraw();
}

void TCustomDropDownMenu::changeEvent(QEvent* Event) {
  if (Event->type() == QEvent::EnabledChange) {
    if (!isEnabled()) {
      SetGlyphState(gsDisabled);
    } else {
      SetGlyphState(rect().contains(GetCursorPosInControl(*this)) ? gsActive : gsNone);
    }
  }
  TQrGraphicControl::changeEvent(Event);
}

void TCustomDropDownMenu::MouseEnter() {
  if (HotTrackEnter(this)) SetGlyphState(gsActive);
}

void TCustomDropDownMenu::MouseLeave() {
  if (HotTrackCheck(this)) SetGlyphState(gsNone);
}
