// The list view's interaction: the press, move, release and double-click
// protocol, the item commands, the program's own item drag, the pop-up
// preset list, the hover states, the hints and the name edit box.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <typeinfo>

#include "gui/base/qtKeys.h"
#include "gui/lists/qrListView.h"
#include "main/raster/vclUtil.h"
#include "main/raster/warning.h"

namespace {

uint32_t ShiftOf(Qt::KeyboardModifiers Mods, Qt::MouseButtons Buttons) {
  uint32_t shift = ShiftStateFromQt(Mods);
  if ((Buttons & Qt::LeftButton) != 0) shift |= ssLeft;
  if ((Buttons & Qt::RightButton) != 0) shift |= ssRight;
  if ((Buttons & Qt::MiddleButton) != 0) shift |= ssMiddle;
  return shift;
}

bool HasType(TListViewItemTypes Types, TListViewItemType T) { return QrSetHas(Types, T); }

}  // namespace

// ---- Permissions ----

bool TQrListView::CanPutItem(int32_t Dst) {
  // An invalid Dst stands for the append position, so the type reported at index GetItemCount()
  // decides whether anything may be put at the end.
  if (!IsValidIndex(Dst)) Dst = GetItemCount();
  return !HasType(GetItemType(Dst), lviFixedIndex);
}

// A source item flagged lviDisableDrag is never droppable. A drop within the same view is a move.
// From another view, the drop is an insert at a valid Dst, or an append otherwise.
bool TQrListView::CanDropItem(int32_t Dst, TQrListView& SrcView, int32_t Src) {
  if (HasType(SrcView.GetItemType(Src), lviDisableDrag)) return false;
  if (&SrcView == this) return CanMoveItem(Dst, Src);
  if (IsValidIndex(Dst)) return CanInsertItem(Dst, SrcView, Src);
  return CanAppendItem(SrcView, Src);
}

bool TQrListView::CanMoveItem(int32_t Dst, int32_t Src) {
  if (!IsValidIndex(Dst)) Dst = GetItemCount();
  // Dst equal to Src or Src + 1 would leave the item where it stands. Moving item 2 to insertion
  // point 2 or 3 lands it back at index 2, so both are refused.
  if (!IsValidIndex(Src) || Dst == Src || Dst == Src + 1) return false;
  // Neither the moved item nor the item at the destination may carry lviFixedIndex.
  return !HasType(GetItemType(Src), lviFixedIndex) && !HasType(GetItemType(Dst), lviFixedIndex);
}

bool TQrListView::CanAppendItem(TQrListView& SrcView, int32_t Src) {
  return SrcView.IsValidIndex(Src);
}

bool TQrListView::CanInsertItem(int32_t Dst, TQrListView& SrcView, int32_t Src) {
  if (!IsValidIndex(Dst)) Dst = GetItemCount();
  // Src is an index in SrcView but is compared against this list's Dst with the same Src and Src +
  // 1 rule as a move.
  if (!SrcView.IsValidIndex(Src) || Dst == Src || Dst == Src + 1) return false;
  return !HasType(GetItemType(Dst), lviFixedIndex);
}

bool TQrListView::CanDeleteItem(int32_t Dst) {
  return IsValidIndex(Dst) && !HasType(GetItemType(Dst), lviFixedIndex);
}

// Dst is not range-checked here; only its type flag and the validity of the source index are
// asked.
bool TQrListView::CanDuplicateItem(int32_t Dst, TQrListView& SrcView, int32_t Src) {
  return !HasType(GetItemType(Dst), lviFixedIndex) && SrcView.IsValidIndex(Src);
}

bool TQrListView::CanEditItem(int32_t Dst) {
  return IsValidIndex(Dst) && !HasType(GetItemType(Dst), lviFixedValue);
}

// Overridable hook that defaults to CanDropItem. DragOver and DragDrop ask it before accepting or
// carrying out a move within this view.
bool TQrListView::AcceptDropItem(int32_t Dst, TQrListView& SrcView, int32_t Src) {
  return CanDropItem(Dst, SrcView, Src);
}

// ---- Commands ----

bool TQrListView::SelectItem(int32_t Dst, bool Updt) {
  if (!IsValidIndex(Dst)) return false;
  SetSelectIndex(Dst);
  if (Updt) UpdateDisplayPosition(true);
  return true;
}

// Copies the item under the last press (FLastIndex) onto Dst. A valid Dst is replaced in place;
// any other Dst gets a duplicate. MouseDown uses it for Shift presses and for appending on the
// empty area.
bool TQrListView::PutItem(int32_t Dst, bool Updt) {
  if (IsValidIndex(Dst)) return ReplaceItem(Dst, FLastIndex, Updt);
  return DuplicateItem(Dst, FLastIndex, Updt);
}

bool TQrListView::ReplaceItem(int32_t Dst, int32_t Src, bool Updt) {
  // Works by inserting a copy of Src at Dst and then deleting the old item, which the insert
  // pushed to Dst + 1. With Dst = 1 and Src = 4, the copy goes to 1, the old item 1 moves to 2,
  // and 2 is deleted.
  if (Dst == Src || !IsValidIndex(Dst)) return false;
  // The inner steps pass Updt as false, so the display is refreshed once at the end and not after
  // each step.
  if (!DuplicateItem(Dst, Src, false)) return false;
  // The item that stood at Dst now stands after the copy. When it cannot go,
  // the copy goes again, so that a refused replace leaves the list as it was.
  if (Dst + 1 < GetItemCount() && !DeleteItem(Dst + 1, false)) {
    (void)DeleteItem(Dst, false);
    if (Updt) UpdateDisplayPosition(true);
    return false;
  }
  // On success the selection follows the copy now standing at Dst.
  return SelectItem(Dst, Updt);
}

bool TQrListView::MoveItem(int32_t Dst, int32_t Src, bool Updt) {
  // Dst is clamped into 0..count, where count is the append position.
  Dst = std::clamp(Dst, 0, std::max(GetItemCount(), 0));
  if (!CanMoveItem(Dst, Src)) return false;
  // A copy first, then the original goes: a refused copy loses nothing.
  if (!DuplicateItem(Dst, Src, false)) return false;
  // With Src = 1 and Dst = 4, the copy goes in at 4, the original at 1 is deleted, and the copy
  // slides down to 3. With Src = 4 and Dst = 1, the copy goes in at 1, pushing the original to 5,
  // which is deleted; the copy stays at 1.
  const int32_t landed = Dst > Src ? Dst - 1 : Dst;
  const int32_t source = Dst > Src ? Src : Src + 1;
  if (!DeleteItem(source, false)) {
    // The source stays: take the copy out again rather than leave the item
    // twice in the list.
    (void)DeleteItem(Dst, false);
    if (Updt) UpdateDisplayPosition(true);
    return false;
  }
  return SelectItem(landed, Updt);
}

bool TQrListView::DuplicateItem(int32_t Dst, int32_t Src, bool Updt) {
  return DuplicateItem(*this, Dst, Src, Updt);
}

// When no source is given, the default source is FLastIndex, the item under the last press.
bool TQrListView::DuplicateItem(int32_t Dst, bool Updt) {
  return DuplicateItem(*this, Dst, FLastIndex, Updt);
}

bool TQrListView::DuplicateItem(TQrListView& DstView, int32_t Dst, bool Updt) {
  return DuplicateItem(DstView, Dst, FLastIndex, Updt);
}

// The flag is mirrored into the pop-up's list while one is open, and FOnModified is fired on every
// call, even when the value is unchanged.
void TQrListView::SetModified(bool Value) {
  FModified = Value;
  if (FPopupForm && FPopupForm->ListView() != nullptr) FPopupForm->ListView()->SetModified(Value);
  if (FOnModified) FOnModified(*this);
}

// ---- The pop-up ----

bool TQrListView::DestroyPopupForm() {
  // The close event comes from the pop-up itself: it goes once that is done.
  if (FPopupForm) FPopupForm.release()->deleteLater();
  return true;
}

// Wires the pop-up list's change and modified notifications back into this view. The lambdas
// capture this, and PopupClose removes them again before the form is released.
void TQrListView::PopupOpen(TPopupBaseForm& /*Sender*/) {
  if (!FPopupForm) return;
  TQrListView* list = FPopupForm->ListView();
  if (list == nullptr) return;
  // The pop-up's list shares the collection: it takes the collection's own
  // answer, so that a change made elsewhere is not reported as saved.
  list->SetModified(GetModified());
  list->SetOnChange([this](TQrListView& Sender) { PopupListChange(Sender); });
  list->SetOnModified([this](TQrListView& Sender) { PopupListModified(Sender); });
}

void TQrListView::PopupListChange(TQrListView& /*Sender*/) {
  // Passing the current index back through SetSelectIndex re-applies the selection before the
  // redraw and the change notification.
  SetSelectIndex(GetSelectIndex());
  UpdateDisplayPosition(true);
  DoChange();
}

// Writes FModified directly and not through SetModified, so FOnModified does not fire and the
// value is not pushed back into the pop-up's list.
void TQrListView::PopupListModified(TQrListView& Sender) { FModified = Sender.GetModified(); }

void TQrListView::PopupClose(TPopupBaseForm& Sender) {
  // OK keeps whatever the pop-up selected. Any other result restores OldIndex, the index the
  // pop-up kept for this purpose.
  if (Sender.PopupResult() == mrOk) {
    DoChange();
  } else if (FPopupForm) {
    SetSelectIndex(FPopupForm->OldIndex());
  }
  UpdateDisplayPosition(true);
  // The handlers are cleared before DestroyPopupForm hands the form to deleteLater, so no callback
  // into this view is left on it.
  if (FPopupForm && FPopupForm->ListView() != nullptr) {
    FPopupForm->ListView()->SetOnChange(nullptr);
    FPopupForm->ListView()->SetOnModified(nullptr);
  }
  (void)DestroyPopupForm();
}

// ---- Mouse ----

bool TQrListView::HitTest(const QPoint& APos) const {
  if (!isEnabled()) return false;
  // A disabled view takes no hits. GetAreaType is not const, hence the const_cast.
  return const_cast<TQrListView*>(this)->GetAreaType(APos.x(), APos.y()) != lvaOutside;
}

void TQrListView::DoMouseDown(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y) {
  // FMutePressEvent silences only the press notification; releases and double clicks are still
  // reported.
  if (FOnMouseDown && !FMutePressEvent) FOnMouseDown(*this, Button, Shift, X, Y);
}

void TQrListView::DoMouseUp(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y) {
  if (FOnMouseUp) FOnMouseUp(*this, Button, Shift, X, Y);
}

void TQrListView::DoDblClick() {
  if (FOnDblClick) FOnDblClick(*this);
}

void TQrListView::mousePressEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  // FMousePos is kept because BeginDrag maps it to the screen for the drag's first target lookup.
  FMousePos = p;
  Event->accept();
  MouseDown(Event->button(), ShiftOf(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

void TQrListView::mouseDoubleClickEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  FMousePos = p;
  Event->accept();
  const uint32_t shift = ShiftOf(Event->modifiers(), Event->buttons());
  // The second press of a double click is a press as well, after the
  // double click's own handling.
  if (Event->button() == Qt::LeftButton) DblClick(shift, p.x(), p.y());
  MouseDown(Event->button(), shift, p.x(), p.y());
}

void TQrListView::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  FMousePos = p;
  Event->accept();
  // While this view's own drag runs, moves only track the drop target; hints, cursor and hover
  // states are not updated.
  if (FDragRun) {
    DragTo(Event->globalPosition().toPoint());
    return;
  }
  MouseMove(ShiftOf(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

void TQrListView::mouseReleaseEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  FMousePos = p;
  Event->accept();
  // A left release during a drag drops first; MouseUp then clears the dragging look and FDown.
  // Event->buttons() no longer holds the released button at this point.
  if (FDragRun && Event->button() == Qt::LeftButton) {
    FinishDrag(Event->globalPosition().toPoint(), true);
  }
  MouseUp(Event->button(), ShiftOf(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

void TQrListView::wheelEvent(QWheelEvent* Event) {
  // A wheel step that Scroll does not use is ignored, so Qt passes it on to the parent.
  if (Scroll(ShiftStateFromQt(Event->modifiers()), Event->angleDelta().y(),
             Event->globalPosition().toPoint())) {
    Event->accept();
  } else {
    Event->ignore();
  }
}

void TQrListView::MouseDown(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y) {
  // Even when the view cannot be used, listeners still hear of the press.
  if (!IsControlUsable(this) || FIgnoreMouseEvent) {
    DoMouseDown(Button, Shift, X, Y);
    return;
  }
  // FDown is cleared on every left press and set again only by a plain left press on an item.
  if (Button == Qt::LeftButton) FDown = false;
  UpdateCursor(Shift, X, Y);
  const int32_t area = GetAreaType(X, Y);
  // The check box toggles without touching the selection or FLastIndex.
  if (area == lvaCheckBox) {
    DoMouseDown(Button, Shift, X, Y);
    SetChecked(!FChecked);
    DrawItems();
    return;
  }
  // The pop-up opens only when none is open and CreatePopupForm succeeds. Otherwise the press
  // falls through to the checks below.
  if (area == lvaDropButton && !FPopupForm && CreatePopupForm()) {
    DoMouseDown(Button, Shift, X, Y);
    if (FPopupForm) {
      FPopupForm->SetOnPopupOpen([this](TPopupBaseForm& Sender) { PopupOpen(Sender); });
      FPopupForm->SetOnPopupClose([this](TPopupBaseForm& Sender) { PopupClose(Sender); });
      // The pop-up is anchored at the view's bottom-left corner in screen coordinates, and the
      // view's own screen rectangle is passed as the area to exclude.
      const QPoint anchor = mapToGlobal(QPoint(0, height()));
      const QPoint topLeft = mapToGlobal(QPoint(0, 0));
      const sRect exclude{topLeft.x(), topLeft.y(), topLeft.x() + width(),
                          topLeft.y() + height()};
      FPopupForm->ShowPopUp(anchor.x(), anchor.y(), &exclude);
    }
    return;
  }
  // Areas at or beyond lvaOutside run no command; they are only reported.
  if (area == lvaOutside || area > lvaOutside) {
    DoMouseDown(Button, Shift, X, Y);
    return;
  }
  // FLastPos is the origin for the drag threshold in MouseMove. FLastIndex is the source for put,
  // duplicate and drag.
  FLastPos = QPoint(X, Y);
  FLastIndex = GetIndexAt(X, Y);
  if (area == lvaEmpty) {
    // Pressing the empty area appends a copy of FLastIndex at the end; a refused append shows a
    // warning.
    if (Supports(lvcAppend) && !PutItem(GetItemCount(), true)) {
      ShowWarning("操作に失敗しました");
    }
  } else if (IsValidIndex(FLastIndex)) {
    const bool shift = (Shift & ssShift) != 0;
    const bool ctrl = (Shift & ssCtrl) != 0;
    const bool alt = (Shift & ssAlt) != 0;
    // Modifiers are tested in this order: Alt first (left to subclasses), then Ctrl+Shift
    // duplicates, Ctrl alone deletes, and Shift alone replaces.
    if (alt) {
      // Alt presses are the subclasses'.
    } else if (ctrl && shift) {
      if (Supports(lvcInsert)) (void)DuplicateItem(FLastIndex, true);
    } else if (ctrl) {
      if (Supports(lvcDelete)) (void)DeleteItem(FLastIndex, true);
    } else if (shift) {
      if (Supports(lvcReplace)) (void)PutItem(FLastIndex, true);
    } else {
      // Only a plain left press arms FDown, which MouseMove needs before it starts a drag.
      if (Button == Qt::LeftButton) FDown = true;
      const int32_t index = FLastIndex;
      (void)SelectItem(index, true);
      // Once the item is selected, a press inside its name rectangle opens the name editor, unless
      // the item has lviFixedName.
      if (!HasType(GetItemType(index), lviFixedName)) {
        TRect name;
        GetNameRect(index, name);
        if (ListRectContains(name, X, Y)) (void)EditItemName(index);
      }
    }
  }
  DrawItems();
  // A press on the item area that hit no valid index is not reported; presses on the empty area
  // are.
  if (!IsValidIndex(FLastIndex) && area != lvaEmpty) return;
  DoMouseDown(Button, Shift, X, Y);
}

void TQrListView::MouseMove(uint32_t Shift, int32_t X, int32_t Y) {
  if (!HotTrackEnterAnyCapture(this) || FIgnoreMouseEvent) return;
  if (Supports(lvcDrag)) {
    const bool plain = (Shift & (ssShift | ssCtrl | ssAlt)) == 0;
    // A drag starts only with the left button held, after a plain press armed FDown, with no
    // Shift, Ctrl or Alt, and with no drag already running.
    if ((Shift & ssLeft) != 0 && FDown && plain && !FDragRun) {
      const int32_t area = GetAreaType(X, Y);
      const int32_t w = GetItemWidth();
      const int32_t h = GetItemHeight();
      // The threshold is crossing into another item cell, computed by integer division. With w =
      // 32 and FLastPos.x = 10, X = 31 gives 0 against 0, so no drag; X = 33 gives 1 against 0, so
      // the drag starts.
      if ((area == lvaItem || area == lvaEmpty) && w > 0 && h > 0 &&
          (X / w != FLastPos.x() / w || Y / h != FLastPos.y() / h)) {
        // SetDragging hides the tooltip and starts the scroll timer before BeginDrag creates the
        // drag run.
        SetDragging(true);
        BeginDrag();
      }
    }
    UpdateHint(X, Y);
    UpdateCursor(Shift, X, Y);
  } else {
    UpdateHint(X, Y);
  }
  UpdateArrowStates(X, Y);
  UpdateCheckState(X, Y);
}

void TQrListView::MouseUp(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y) {
  // Only a left release ends the press state; other buttons are just reported.
  if (FIgnoreMouseEvent || Button != Qt::LeftButton) {
    DoMouseUp(Button, Shift, X, Y);
    return;
  }
  SetDragging(false);
  SetScrollTimerEnabled(false);
  FDown = false;
  DoMouseUp(Button, Shift, X, Y);
  DrawItems();
}

void TQrListView::DblClick(uint32_t Shift, int32_t X, int32_t Y) {
  DoDblClick();
  // Listeners hear every double click. Value editing additionally needs lvcEditDialog, the same
  // item the first press recorded, no Ctrl or Shift, the item area, and no lviFixedValue.
  if (!Supports(lvcEditDialog) || FIgnoreMouseEvent) return;
  const int32_t i = GetIndexAt(X, Y);
  if (i != FLastIndex || (Shift & (ssCtrl | ssShift)) != 0) return;
  if (GetAreaType(X, Y) != lvaItem || HasType(GetItemType(i), lviFixedValue)) return;
  FLastIndex = i;
  (void)EditItemValue(i);
}

void TQrListView::MouseEnter() { MouseEnterView(); }
void TQrListView::MouseLeave() { MouseLeaveView(); }

void TQrListView::MouseEnterView() {
  if (FIgnoreMouseEvent || !HotTrackEnter(this)) return;
  // Enter carries no point, so the cursor's current screen position is mapped into the view.
  const QPoint p = mapFromGlobal(QCursor::pos());
  UpdateArrowStates(p.x(), p.y());
  UpdateCheckState(p.x(), p.y());
}

void TQrListView::MouseLeaveView() {
  // Leaving resets all three hover glyphs and redraws.
  if (FIgnoreMouseEvent || !HotTrackCheck(this)) return;
  FLeftArrowState = gsNone;
  FRightArrowState = gsNone;
  FCheckState = gsNone;
  DrawItems();
}

void TQrListView::UpdateCheckState(int32_t X, int32_t Y) {
  if (FType != lvCheckDrop) return;
  // Only the lvCheckDrop type has a check box; this path redraws on every call.
  FCheckState = ListRectContains(FCheckRect, X, Y) ? gsActive : gsNone;
  DrawItems();
}

void TQrListView::UpdateArrowStates(int32_t X, int32_t Y) {
  if (!ListTypeIsDrop(FType)) return;
  const int32_t i = GetStripIndexAt(X, Y);
  // An arrow is lit while the strip index under the cursor equals the first or the last displayed
  // index. The redraw happens only when either state changes.
  const TGlyphState left = i == FDisplayFirst ? gsActive : gsNone;
  const TGlyphState right = i == GetDisplayLast() ? gsActive : gsNone;
  if (left == FLeftArrowState && right == FRightArrowState) return;
  FLeftArrowState = left;
  FRightArrowState = right;
  DrawItems();
}

void TQrListView::UpdateCursor(uint32_t /*Shift*/, int32_t /*X*/, int32_t /*Y*/) {
  // Every pending command (none, replace, insert, append, delete) shows the
  // arrow.
  setCursor(Qt::ArrowCursor);
}

// ---- Hints ----

void TQrListView::UpdateHint(int32_t X, int32_t Y) {
  const int32_t i = GetIndexAt(X, Y);
  if (!IsValidIndex(i)) {
    SetHint(QString());
    return;
  }
  // Moving within the same item keeps its hint, so the tooltip is not hidden and rebuilt on every
  // move.
  if (i == FHintIndex && !GetHint().isEmpty()) return;
  FHintIndex = i;
  QToolTip::hideText();
  QString name = GetItemName(i);
  // An item with an empty name shows a parenthesised placeholder instead.
  if (name.isEmpty()) name = QStringLiteral("(") + QString::fromUtf8("未定義") + QStringLiteral(")");
  // The name fills both placeholders of the hint text.
  SetHint(QString::fromUtf8("%1|クリック: [ %2 ] を選択").arg(name, name));
}

bool TQrListView::event(QEvent* Event) {
  // While FShowHint is off (during dragging), tooltip events are swallowed. Returning true marks
  // the event as handled.
  if (Event->type() == QEvent::ToolTip && !FShowHint) {
    Event->ignore();
    return true;
  }
  return TQrGraphicControl::event(Event);
}

// ---- Drag and drop ----

void TQrListView::SetDragging(bool On) {
  // Sets only the dragging look, which is separate from FDragRun: hints go off and the scroll
  // timer runs while it is on.
  FDragging = On;
  FShowHint = !On;
  if (On) QToolTip::hideText();
  SetScrollTimerEnabled(On);
}

bool TQrListView::SameViewClass(const QObject* Other) const {
  // Requires the exact same dynamic type, so a view of a subclass does not match a base view.
  // DragOver and DragDrop rely on this before their static_cast.
  return Other != nullptr && typeid(*Other) == typeid(*this);
}

// Reports whether a drag run exists, not the FDragging look.
bool TQrListView::Dragging() const { return FDragRun != nullptr; }

void TQrListView::BeginDrag() {
  if (FDragRun) return;
  FDragRun = std::make_unique<TDragRun>();
  if (FOnStartDrag) FOnStartDrag(*this);
  // The first DragTo runs at the press position, so the target under it gets its enter event at
  // once.
  DragTo(mapToGlobal(FMousePos));
}

void TQrListView::DragTo(const QPoint& ScreenPos) {
  if (!FDragRun) return;
  QWidget* widget = nullptr;
  QPoint local;
  TQrDragTarget* target = QrDragTargetAt(ScreenPos, &widget, &local);
  QWidget* previous = FDragRun->TargetWidget.data();
  // On a change of widget, the old target gets a leave and the new one gets an enter; no move
  // event is sent on this call. Accept is reset, so a widget without a drag target never accepts.
  if (widget != previous) {
    if (TQrDragTarget* old = QrDragTargetOf(previous)) {
      bool ignored = false;
      const QPoint p = previous->mapFromGlobal(ScreenPos);
      old->QrDragOver(this, p.x(), p.y(), dsDragLeave, ignored);
    }
    // A leave handler may have finished the drag and cleared FDragRun.
    if (!FDragRun) return;  // a handler ended the drag
    FDragRun->TargetWidget = widget;
    FDragRun->Accept = false;
    if (target != nullptr) {
      bool accept = false;
      target->QrDragOver(this, local.x(), local.y(), dsDragEnter, accept);
      if (FDragRun) FDragRun->Accept = accept;
    }
    return;
  }
  // Over the same widget, each move asks the target again and replaces the stored answer.
  if (target != nullptr) {
    bool accept = false;
    target->QrDragOver(this, local.x(), local.y(), dsDragMove, accept);
    if (FDragRun) FDragRun->Accept = accept;
  }
}

void TQrListView::FinishDrag(const QPoint& ScreenPos, bool Drop) {
  if (!FDragRun) return;
  // A last DragTo makes sure the drop goes to whatever lies under the release point.
  DragTo(ScreenPos);
  if (!FDragRun) return;
  // The run is taken out of FDragRun first, so Dragging() is false and any re-entry returns early
  // while the handlers below run.
  const std::unique_ptr<TDragRun> run = std::move(FDragRun);
  QWidget* widget = run->TargetWidget.data();
  TQrDragTarget* target = QrDragTargetOf(widget);
  QObject* taken = nullptr;
  QPoint local;
  if (target != nullptr) {
    local = widget->mapFromGlobal(ScreenPos);
    // The target leaves its drag look before it takes the item.
    bool ignored = false;
    target->QrDragOver(this, local.x(), local.y(), dsDragLeave, ignored);
    // The drop happens only when Drop is requested and the target's last answer was an accept.
    // taken then reports the receiving widget.
    if (Drop && run->Accept) {
      target->QrDragDrop(this, local.x(), local.y());
      taken = widget;
    }
  }
  if (FOnEndDrag) {
    // The end point is given in the target's coordinates when the item was taken, and in this
    // view's own coordinates otherwise.
    const QPoint p = taken != nullptr ? local : mapFromGlobal(ScreenPos);
    FOnEndDrag(*this, taken, p.x(), p.y());
  }
}

void TQrListView::QrDragOver(QObject* Source, int32_t X, int32_t Y, TDragState State,
                             bool& Accept) {
  FMousePos = QPoint(X, Y);
  DragOver(Source, X, Y, State, Accept);
}

void TQrListView::QrDragDrop(QObject* Source, int32_t X, int32_t Y) { DragDrop(Source, X, Y); }

void TQrListView::DragOver(QObject* Source, int32_t X, int32_t Y, TDragState State,
                           bool& Accept) {
  // The listener is asked first; if it accepts, or the source is not a view of this exact class,
  // the list's own rules are skipped.
  Accept = false;
  DoDragOver(Source, X, Y, State, Accept);
  if (Accept || !SameViewClass(Source)) return;
  auto& source = static_cast<TQrListView&>(*Source);
  Accept = Supports(lvcDrop);
  if (!Accept) {
    FLastAccept = false;
    return;
  }
  (void)GetInsertIndexAt(X, Y);
  // From another view of the same class, any area inside the view accepts. Within this view, the
  // move rules apply to the source's FLastIndex.
  Accept = GetAreaType(X, Y) != lvaOutside &&
           (&source != this || AcceptDropItem(FDropIndex, *this, source.FLastIndex));
  FLastAccept = Accept;
  // An enter from this same view forces the dragging look on. Otherwise it is on only during a
  // move with drop support, so a leave turns it off.
  if (&source != this || State != dsDragEnter) {
    SetDragging(State == dsDragMove && Supports(lvcDrop));
  } else {
    SetDragging(true);
  }
  DrawItems();
  // The visible view is repainted at once, not queued, so the drop mark follows the pointer.
  if (isVisible()) repaint();
}

void TQrListView::DoDragOver(QObject* Source, int32_t X, int32_t Y, TDragState State,
                             bool& Accept) {
  if (FOnDragOver) FOnDragOver(*this, Source, X, Y, State, Accept);
}

void TQrListView::DoDragDrop(QObject* Source, int32_t X, int32_t Y) {
  if (FOnDragDrop) FOnDragDrop(*this, Source, X, Y);
}

void TQrListView::DragDrop(QObject* Source, int32_t X, int32_t Y) {
  // The listener hears every drop; the list itself handles only sources of its own exact class.
  DoDragDrop(Source, X, Y);
  if (!SameViewClass(Source)) return;
  auto& source = static_cast<TQrListView&>(*Source);
  const int32_t src = source.FLastIndex;
  (void)GetInsertIndexAt(X, Y);
  if (&source == this) {
    // Within this view the item moves. From another view, the source copies its FLastIndex item
    // into this view at FDropIndex.
    if (AcceptDropItem(FDropIndex, *this, src) && FDropIndex != src) {
      (void)MoveItem(FDropIndex, src, true);
    }
  } else {
    (void)source.DuplicateItem(*this, FDropIndex, src, true);
  }
  // FDropIndex is reset so no drop mark is left behind.
  FDropIndex = -1;
}

// ---- The name edit box ----

void TQrListView::NameEditKeyDown(int32_t Key) {
  // eventFilter passes 13 for Return and Enter and 27 for Escape; either key just hides the box.
  if (Key == 13 || Key == 27) FNameEditBox->hide();
}

void TQrListView::NameEditExit() {
  FNameEditBox->hide();
  UpdateDisplayPosition(true);
}

bool TQrListView::eventFilter(QObject* Watched, QEvent* Event) {
  // Return, Enter and Escape are consumed here. A focus loss while the box is still visible
  // finishes the edit.
  if (Watched == FNameEditBox) {
    if (Event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(Event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        NameEditKeyDown(13);
        return true;
      }
      if (key == Qt::Key_Escape) {
        NameEditKeyDown(27);
        return true;
      }
    } else if (Event->type() == QEvent::FocusOut && FNameEditBox->isVisible()) {
      NameEditExit();
    }
  }
  return TQrGraphicControl::eventFilter(Watched, Event);
}
