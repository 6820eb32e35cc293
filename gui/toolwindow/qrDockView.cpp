/*
 * Implements the dock view's saved-place handling, the menu-loop reports of watched menus and the
 * routing of wheel turns. A watched menu's aboutToShow and aboutToHide become the enter and exit
 * menu-loop events, and its hovered action becomes MenuSelect with the action's data as the
 * identifier. PerformMouseWheel works in stages. It passes on a message that is already answered
 * or arrives while the view is not displayed. It keeps the wheel for a focused edit or page
 * control. It gives the turn to the nearest list or preview control under the cursor. Only then
 * does it report the turn through OnMouseWheel, and only when the cursor is over a dock view.
 */
#include "gui/toolwindow/qrDockView.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <typeinfo>

#include "gui/lists/qrListView.h"
#include "gui/toolwindow/dockFloatForm.h"
#include "gui/widgets/captureEdit.h"
#include "gui/widgets/numEdit.h"
#include "gui/widgets/previewControl.h"
#include "main/raster/vclUtil.h"

namespace {

// The deepest shown child of Parent at P (Parent's coordinates), disabled
// ones included; the topmost where children overlap. nullptr over none.
QWidget* ControlAt(const QWidget& Parent, QPoint P) {
  // children() lists siblings in stacking order, so walking it backwards finds the topmost child
  // first.
  const QObjectList& kids = Parent.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* w = qobject_cast<QWidget*>(*it);
    // Hidden children are skipped, but disabled ones are kept, so a disabled control still leads
    // up to the list that holds it.
    if (w == nullptr || w->isWindow() || w->isHidden() || !w->geometry().contains(P)) continue;
    // Moves P into the child's coordinates before searching deeper.
    QWidget* deeper = ControlAt(*w, P - w->pos());
    return deeper != nullptr ? deeper : w;
  }
  return nullptr;
}

// Window-less controls (the toolkit's graphic controls, plain labels) are
// part of the window beneath them.
bool IsWindowless(const QWidget* W) {
  // The typeid test matches QLabel exactly, so a class derived from QLabel counts as a window of
  // its own.
  return dynamic_cast<const TQrGraphicControl*>(W) != nullptr ||
         typeid(*W) == typeid(QLabel);
}

}  // namespace

uint32_t WheelShiftState(const TDockWheelMessage& Message) {
  uint32_t shift = 0;
  // Each button or modifier sets its own ss bit; Alt and any other button add nothing.
  if (Message.Buttons.testFlag(Qt::LeftButton)) shift |= ssLeft;
  if (Message.Buttons.testFlag(Qt::RightButton)) shift |= ssRight;
  if (Message.Modifiers.testFlag(Qt::ShiftModifier)) shift |= ssShift;
  if (Message.Modifiers.testFlag(Qt::ControlModifier)) shift |= ssCtrl;
  if (Message.Buttons.testFlag(Qt::MiddleButton)) shift |= ssMiddle;
  return shift;
}

bool FocusKeepsWheel(const QWidget* Focus) {
  if (Focus == nullptr) return false;
  // Exact classes: a derived edit (a caption edit, a list's name box) does
  // not keep the wheel.
  const std::type_info& t = typeid(*Focus);
  if (t == typeid(QLineEdit) || t == typeid(TNumEdit) || t == typeid(TCaptureNumEdit) ||
      t == typeid(QTabWidget)) {
    return true;
  }
  // A page control's focus sits on its tab bar.
  return t == typeid(QTabBar) && Focus->parentWidget() != nullptr &&
         typeid(*Focus->parentWidget()) == typeid(QTabWidget);
}

TQrDockView::TQrDockView(QWidget* AParent) : TCustomDockView(AParent) {}

void TQrDockView::SetViewMenu(QMenu* AMenu) {
  SetPopupMenu(AMenu);
  if (AMenu != nullptr) WatchMenu(*AMenu);
}

void TQrDockView::WatchMenu(QMenu& AMenu) {
  QObject::connect(&AMenu, &QMenu::aboutToShow, this, [this] { EnterMenuLoop(); });
  QObject::connect(&AMenu, &QMenu::aboutToHide, this, [this] { ExitMenuLoop(); });
  QObject::connect(&AMenu, &QMenu::hovered, this, [this](QAction* Action) {
    // An action without data converts to 0, which MenuSelect ignores.
    MenuSelect(Action != nullptr ? Action->data().toInt() : 0);
  });
}

void TQrDockView::SetViewParam(const TDockFloatViewParam& Param) {
  // Only the size is applied; the view keeps its position.
  resize(Param.Width, Param.Height);
  // Only a docked view has a display state to change.
  if (Manager() != nullptr) SetDisplay(Param.Visible);
}

void TQrDockView::GetViewParam(TDockFloatViewParam& Param) const {
  Param.ParentForm = -1;
  Param.ParentPane = -1;
  Param.ViewIndex = -1;
  const TDockFloatForm* form = FloatForm();
  if (form != nullptr && Manager() != nullptr) {
    const TDockFloatManager* manager = form->Manager();
    // The tool window is form 0 in the manager, so the first floating form is reported as 0.
    // Without a manager the answer is -1.
    Param.ParentForm = manager != nullptr ? manager->IndexOf(form) - 1 : -1;
    Param.ParentPane = form->IndexOf(Manager());
    Param.ViewIndex = Manager()->IndexOf(this);
  }
  // Visibility and size are filled in for docked and undocked views alike.
  Param.Visible = Display();
  Param.Width = width();
  Param.Height = height();
}

void TQrDockView::ResetSize() {
  resize(minimumWidth(), minimumHeight());
}

void TQrDockView::resizeEvent(QResizeEvent* Event) {
  // The base runs first, so OnResize sees the new size.
  TCustomDockView::resizeEvent(Event);
  if (OnResize) OnResize(*this);
}

void TQrDockView::EnterMenuLoop() {
  if (OnEnterMenuLoop) OnEnterMenuLoop(*this);
}

void TQrDockView::ExitMenuLoop() {
  if (OnExitMenuLoop) OnExitMenuLoop(*this);
}

void TQrDockView::MenuSelect(int32_t ItemId) {
  // Example: on the layer panel, data 1005 reports item 5. Any other tag, and identifier 0, report
  // nothing.
  if (FTag != dvtLayer || ItemId == 0 || !OnMenuItemSelect) return;
  OnMenuItemSelect(*this, ItemId - 1000);
}

int32_t TQrDockView::PerformMouseWheel(const TDockWheelMessage& Message) {
  // A nonzero Result means the wheel turn was already handled, and it is returned unchanged.
  if (Message.Result != 0 || GetDisplayState() != dock::ddsDisplay) return Message.Result;
  // Answering 0 here lets the focused control take the turn.
  if (FocusKeepsWheel(QApplication::focusWidget())) return 0;
  const uint32_t shift = WheelShiftState(Message);
  // Walks up from the deepest control under the cursor towards the view; the first list or preview
  // control found takes the turn.
  for (QWidget* w = ControlAt(*this, mapFromGlobal(Message.ScreenPos)); w != nullptr && w != this;
       w = w->parentWidget()) {
    if (auto* list = dynamic_cast<TQrListView*>(w)) {
      // The list's answer becomes the result: 1 if it scrolled, 0 if not.
      return list->Scroll(shift, Message.WheelDelta, Message.ScreenPos) ? 1 : 0;
    }
    if (auto* preview = dynamic_cast<TPreviewControl*>(w)) {
      preview->Scroll(Message.Modifiers, Message.WheelDelta, Message.ScreenPos);
      return 0;
    }
  }
  if (OnMouseWheel) {
    // widgetAt finds what is actually on top at the cursor. Labels and graphic controls are
    // climbed out of because they belong to the window beneath them.
    QWidget* under = QApplication::widgetAt(Message.ScreenPos);
    while (under != nullptr && !under->isWindow() && IsWindowless(under))
      under = under->parentWidget();
    if (dynamic_cast<TQrDockView*>(under) != nullptr)
      OnMouseWheel(shift, Message.WheelDelta, Message.ScreenPos);
  }
  return 0;
}
