#include "gui/widgets/subPaintDropDown.h"

#include <QAction>
#include <QMenu>

#include "main/ui/QrGlyphType.h"
#include "main/ui/airMapLook.h"
#include "main/ui/glyphManager.h"
#include "main/ui/screenFit.h"

TSubPaintDropDown::TSubPaintDropDown(QWidget* AOwner) : TItemPicker(AOwner) {
  SetMargin(true);
  SetPickerType(ipDrop);
}

void TSubPaintDropDown::SetSubPaintMode(TSubPaintMode AValue) {
  if (AValue == FSubPaintMode) return;
  FSubPaintMode = AValue;
  Redraw();
  if (OnChange) OnChange(*this);
}

void TSubPaintDropDown::BuildMenu(QMenu& AMenu) const {
  for (int32_t i = 0; i < kSubPaintModeCount; ++i) {
    if (SubPaintMenuSeparatorBefore(i)) AMenu.addSeparator();
    const std::string_view name = GetDrawModeDisplayName(TSubPaintMode(i));
    QAction* action = AMenu.addAction(QString::fromUtf8(name.data(), qsizetype(name.size())));
    action->setData(kSubPaintMenuIdBase + i);
    action->setCheckable(true);
    action->setChecked(i == FSubPaintMode);
  }
}

bool TSubPaintDropDown::DropDown(int32_t /*AItemIndex*/) {
  QWidget* parent = parentWidget();
  if (parent == nullptr) return false;
  // On the heap and watched: the window that owns the menu may go while it
  // is open, and takes the menu with it.
  QPointer<QMenu> menu(new QMenu(parent->window()));
  BuildMenu(*menu);
  const QPoint point = mapToGlobal(QPoint(0, height()));
  const QSize size = menu->sizeHint();
  sRect place{{{point.x(), point.y(), point.x() + size.width(), point.y() + size.height()}}};
  const QPoint topLeft = mapToGlobal(QPoint(0, 0));
  const sRect exclude{{{topLeft.x(), topLeft.y(), topLeft.x() + width(), topLeft.y() + height()}}};
  // Where no place fits the menu still opens, at the last place tried.
  (void)FitPopupRect(place, TPoint{point.x(), point.y()}, exclude);
  QPointer<TSubPaintDropDown> self(this);
  const QAction* action = menu->exec(QPoint(place.x0, place.y0));
  const int32_t chosen = !menu.isNull() && action != nullptr ? action->data().toInt() : -1;
  delete menu.data();
  if (self.isNull()) return false;
  const int32_t mode = SubPaintModeFromMenuId(chosen, FSubPaintMode, kSubPaintModeCount);
  if (mode >= 0) SetSubPaintMode(TSubPaintMode(mode));
  if (self.isNull()) return false;
  CloseUp();
  return false;
}

void TSubPaintDropDown::UpdateColors() {
  FGlyphState = !isEnabled() ? gsDisabled : GetHover().Has(ippIcon) ? gsActive : gsNone;
  TItemPicker::UpdateColors();
}

void TSubPaintDropDown::DrawIcon() {
  TItemPicker::DrawIcon();
  const TMemoryGraphic& glyph =
      GlyphManager().GetGlyphs(int32_t(qgDrawLocus) + int32_t(FSubPaintMode), FGlyphState);
  (void)BlendCentred(FWork, glyph);
}
