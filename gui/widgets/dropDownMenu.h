// The drop-down menu button: an 11 x 11 round arrow button that pops its menu
// up below itself. It looks hot while the pointer is over it, disabled while
// it is disabled.
#pragma once

#include <QMenu>
#include <QPointer>

#include "gui/widgets/qrControl.h"
#include "main/ui/memoryGraphic.h"

class TCustomDropDownMenu : public TQrGraphicControl {
 public:
  explicit TCustomDropDownMenu(QWidget* AParent = nullptr);

  // The menu the button pops up; not owned, nullptr for none.
  void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }
  [[nodiscard]] QMenu* GetPopupMenu() const { return FPopupMenu.data(); }

  // Nothing without a menu. Otherwise the menu pops up at the button's
  // bottom-left corner, moved onto the screen without covering the button,
  // and the call returns when it has closed; the button is down meanwhile and
  // looks normal afterwards.
  void Popup();

  [[nodiscard]] TGlyphState GetGlyphState() const { return FGlyphState; }
  void SetGlyphState(TGlyphState Value);
  // The menu is up.
  [[nodiscard]] bool GetDown() const { return FDown; }

  [[nodiscard]] const TMemoryGraphic* GetDisplayImage() const override { return &FImage; }

 protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void MouseEnter() override;
  void MouseLeave() override;

 private:
  // The button face with the down arrow in the glyph state.
  void Redraw();

  QPointer<QMenu> FPopupMenu;
  TMemoryGraphic FImage;
  TGlyphState FGlyphState = gsNone;
  bool FDown = false;
};

using TDropDownMenu = TCustomDropDownMenu;
