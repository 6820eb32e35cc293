// The tool window's dock view: a dock panel that knows its tag (which panel
// it is, throughout the program), stores and restores its place in the saved
// layout, reports the menu loops of its menus and routes a turn of the mouse
// wheel to the list or navigator under the cursor.
#pragma once

#include <QMenu>
#include <QPoint>
#include <cstdint>
#include <functional>

#include "gui/toolwindow/dockView.h"
#include "main/ui/qrType.h"

// The tags of the twelve panels.
enum TQrDockViewTag : int32_t {
  dvtOption = 1,
  dvtNavigator = 2,
  dvtInfomation = 3,
  dvtEvent = 4,
  dvtSwatch = 5,
  dvtColor = 6,
  dvtPenMtd = 7,
  dvtLayer = 8,
  dvtMask = 9,
  dvtRuler = 10,
  dvtLoupe = 11,
  dvtPenNib = 12,
};

class TQrDockView : public TCustomDockView {
 public:
  using TMenuItemSelectEvent = std::function<void(TQrDockView& Sender, int32_t ItemIndex)>;
  using TNotifyEvent = std::function<void(TQrDockView& Sender)>;
  // Shift holds the ss bits (main/raster/vclUtil.h); ScreenPos the cursor.
  using TNotifyMouseWheelEvent =
      std::function<void(uint32_t Shift, int32_t WheelDelta, QPoint ScreenPos)>;

  explicit TQrDockView(QWidget* AParent = nullptr);

  [[nodiscard]] int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value) { FTag = Value; }

  // The panel's menu (the pane's arrow opens it; not owned); its opening and
  // closing are the view's menu loop and its highlighted items are menu
  // selections.
  void SetViewMenu(QMenu* AMenu);
  // Another menu opened from the panel (a drop-down on it) reports to the
  // view in the same way. An action's identifier is its data() as an
  // integer, 0 when it has none.
  void WatchMenu(QMenu& AMenu);

  // ---- The saved place ----

  // Takes Param's size (the position stays) and display state.
  void SetViewParam(const TDockFloatViewParam& Param);
  // The place of a docked view: its floating form counted from 0 after the
  // tool window, its pane in that form, its tab in the pane, displayed, size.
  // An undocked view answers -1 for the three indices.
  void GetViewParam(TDockFloatViewParam& Param) const;
  // Shrinks to the minimum size; the position stays.
  void ResetSize();

  // ---- Messages ----

  void EnterMenuLoop();
  void ExitMenuLoop();
  // An item of a menu of the panel highlighted: only the layer panel (tag 8)
  // reports it, and only an item with an identifier, as identifier - 1000.
  void MenuSelect(int32_t ItemId);
  int32_t PerformMouseWheel(const TDockWheelMessage& Message) override;

  TMenuItemSelectEvent OnMenuItemSelect;
  TNotifyEvent OnEnterMenuLoop;
  TNotifyEvent OnExitMenuLoop;
  TNotifyMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnResize;

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  int32_t FTag = 0;
};

// The shift state of a wheel message: the left, right and middle buttons,
// Shift and Ctrl.
[[nodiscard]] uint32_t WheelShiftState(const TDockWheelMessage& Message);
// Whether the keyboard focus is in a control that keeps the wheel for
// itself: a plain edit, a numeric edit or a page control.
[[nodiscard]] bool FocusKeepsWheel(const QWidget* Focus);
