/*
 * A picker whose icon follows the sub-paint mode. DropDown builds the mode menu, runs it below the
 * picker, and maps the chosen id back to a mode, which SetSubPaintMode stores, redraws and reports
 * through OnChange. UpdateColors picks the glyph state, and DrawIcon uses that state to choose the
 * glyph.
 */
#include "gui/widgets/subPaintDropDown.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "gui/widgets/menuBelow.h"
#include "main/ui/QrGlyphType.h"
#include "main/ui/airMapLook.h"
#include "main/ui/glyphManager.h"

TSubPaintDropDown::TSubPaintDropDown(QWidget* AOwner) : TItemPicker(AOwner) {
  SetMargin(true);
  SetPickerType(ipDrop);
}

void TSubPaintDropDown::SetSubPaintMode(TSubPaintMode AValue) {
  // Setting the same mode again neither redraws nor fires OnChange.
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
    // For example, mode 2 gets the id kSubPaintMenuIdBase + 2; DropDown reads the id back from the
    // triggered action.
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
  int32_t picked = -1;
  // The handler writes to a local captured by reference. The connection belongs to the menu, which
  // is deleted before DropDown returns.
  QObject::connect(menu.data(), &QMenu::triggered, menu.data(),
                   [&picked](QAction* AAction) { picked = AAction->data().toInt(); });
  // The picker itself may be destroyed while the menu runs, so it is watched too.
  QPointer<TSubPaintDropDown> self(this);
  ExecMenuBelow(*this, *menu);
  // A menu destroyed with its window counts as no choice.
  const int32_t chosen = !menu.isNull() ? picked : -1;
  delete menu.data();
  if (self.isNull()) return false;
  // Gets no choice as -1, and only a mode of 0 or more is applied.
  const int32_t mode = SubPaintModeFromMenuId(chosen, FSubPaintMode, kSubPaintModeCount);
  if (mode >= 0) SetSubPaintMode(TSubPaintMode(mode));
  // OnChange may have destroyed the picker, so it is checked again before CloseUp.
  if (self.isNull()) return false;
  CloseUp();
  return false;
}

void TSubPaintDropDown::UpdateColors() {
  // A disabled picker overrides hover; the active look appears only when the hover includes the
  // icon part.
  FGlyphState = !isEnabled() ? gsDisabled : GetHover().Has(ippIcon) ? gsActive : gsNone;
  TItemPicker::UpdateColors();
}

void TSubPaintDropDown::DrawIcon() {
  TItemPicker::DrawIcon();
  // Mode glyphs lie in order from qgDrawLocus, so mode 3 uses glyph qgDrawLocus + 3.
  const TMemoryGraphic& glyph =
      GlyphManager().GetGlyphs(int32_t(qgDrawLocus) + int32_t(FSubPaintMode), FGlyphState);
  (void)BlendCentred(FWork, glyph);
}
