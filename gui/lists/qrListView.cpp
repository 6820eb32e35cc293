// The list view's model, layout, scrolling and drawing. The mouse, the drag,
// the pop-up and the hints are in qrListViewInput.cpp.
#include "gui/lists/qrListView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <utility>

#include "gui/base/ttcQt.h"
#include "main/ui/appearance.h"
#include "main/ui/uiClock.h"

namespace {

QColor ToQColor(TColor32 C) { return QColor(C.r, C.g, C.b); }

sRect ToSRect(const TRect& R) { return sRect{R.Left, R.Top, R.Right, R.Bottom}; }

// Each edge moves by the same amount, so the size is kept. For example, {2, 3, 10, 8} moved by (5,
// -3) gives {7, 0, 15, 5}.
TRect OffsetRect(const TRect& R, int32_t DX, int32_t DY) {
  return TRect{R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}

// Resets the re-entrance guard of DrawItems however the pass ends.
class TDrawGuard {
 public:
  // The flag is raised at once and later cleared to false rather than restored. This holds because
  // DrawItems returns before making a guard whenever the flag is already set, so guards on the
  // flag never nest.
  explicit TDrawGuard(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TDrawGuard() { FFlag = false; }
  // Copying is removed so that exactly one guard clears the flag.
  TDrawGuard(const TDrawGuard&) = delete;
  TDrawGuard& operator=(const TDrawGuard&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

TQrListView::TQrListView(QWidget* AOwner)
    : TQrGraphicControl(AOwner),
      FImage(SysColor32GrayText),
      FWork(32, 32, SysColor32BtnFace),
      FButton(SysColor32BtnFace) {
  // A default item size is stored for every type from lvIconS to lvDropMulti. SetListType later
  // reads these as the remembered size of the type it switches to.
  for (int32_t t = lvIconS; t <= lvDropMulti; ++t) {
    FItemSizes[size_t(t)] = ListDefaultItemSize(TListViewType(t));
  }
  // The font kept here is the one DrawItemText draws every item name with.
  FFont = ApplyUIFont(*this);

  FVertScroll = new QScrollBar(Qt::Vertical, this);
  FVertScroll->setFocusPolicy(Qt::NoFocus);
  FVertScroll->setFixedWidth(kListScrollBarWidth);
  FVertScroll->setSingleStep(1);
  // The first sync happens before valueChanged is connected, so setting the initial range and
  // value cannot reach ScrollBarMoved.
  SyncScrollBar();
  QObject::connect(FVertScroll, &QScrollBar::valueChanged, this,
                   [this](int Value) { ScrollBarMoved(Value); });
  // While the thumb is held, UpdateDisplayPosition leaves the scroll state alone, so a relayout
  // cannot move the bar under the mouse.
  QObject::connect(FVertScroll, &QScrollBar::sliderPressed, this,
                   [this] { FDragScrollbar = true; });
  // On release, the range skipped during the drag is recomputed, but only when scrolling is
  // enabled.
  QObject::connect(FVertScroll, &QScrollBar::sliderReleased, this, [this] {
    FDragScrollbar = false;
    if (FScroll.Enabled) UpdateScrollBar();
  });

  // The timer is single-shot and ScrollTimerPoll re-arms it on every tick. This lets each tick use
  // a different delay, chosen by ListAutoScrollStepAt.
  FScrollTimer = new QTimer(this);
  FScrollTimer->setSingleShot(true);
  QObject::connect(FScrollTimer, &QTimer::timeout, this, [this] { ScrollTimerPoll(); });

  FNameEditBox = new QLineEdit(this);
  FNameEditBox->hide();
  FNameEditBox->setMaxLength(32766);
  // The view filters the edit box's events, so it sees its keys and focus before the box does.
  FNameEditBox->installEventFilter(this);
}

TQrListView::~TQrListView() {
  // The timer is stopped first so that no timeout reaches ScrollTimerPoll during destruction.
  FScrollTimer->stop();
  FNameEditBox->removeEventFilter(this);
  // The pop-up's open and close handlers and its list view's change and modified handlers are
  // cleared, if a pop-up exists, before this view's members go away.
  if (FPopupForm) {
    FPopupForm->SetOnPopupOpen(nullptr);
    FPopupForm->SetOnPopupClose(nullptr);
    if (TQrListView* list = FPopupForm->ListView()) {
      list->SetOnChange(nullptr);
      list->SetOnModified(nullptr);
    }
  }
}

// ---- Properties ----

void TQrListView::AssignDirection(TListViewDirection Value) {
  // An equal value does nothing. Otherwise a forced reposition follows, which for grids scrolls
  // the current item back into view under the new direction.
  if (Value == FDirection) return;
  FDirection = Value;
  UpdateDisplayPosition(true);
}

// A redraw is needed because the highlight colours of the selected item in DrawItemNormal,
// PreviewBorderColor and DrawItemText all depend on this flag.
void TQrListView::SetUseSelectPreview(bool Value) {
  if (Value == FUseSelectPreview) return;
  FUseSelectPreview = Value;
  DrawItems();
}

// Only the lvCheckDrop type has a check box. PlaceCheckRect runs before DrawItems because
// DrawItems blends the box image at FCheckRect, and the checked and unchecked images are fetched
// separately.
void TQrListView::SetChecked(bool Value) {
  if (FType != lvCheckDrop || Value == FChecked) return;
  FChecked = Value;
  PlaceCheckRect();
  DrawDropButton();
  DrawItems();
  DoChange();
}

sSize TQrListView::GetGridSize() const {
  const TListGrid g = Grid();
  // The columns and the visible rows are both taken from a fresh Grid() snapshot.
  return sSize{ListGridColumns(g), ListGridVisibleRows(g)};
}

TListGrid TQrListView::Grid() const {
  // The snapshot is rebuilt on every call, so it always reflects the current item size, count and
  // scroll position.
  TListGrid g;
  g.Inner = FInnerRect;
  g.ItemWidth = GetItemWidth();
  g.ItemHeight = GetItemHeight();
  g.Count = GetItemCount();
  g.ScrollPos = FScroll.Position;
  g.Direction = FDirection;
  return g;
}

TListStrip TQrListView::Strip() const {
  // Like Grid(), this is built anew each time. Selected is CurrentIndex(), so lists without
  // lvcSelect anchor on FLastIndex instead.
  TListStrip s;
  s.Type = FType;
  s.Inner = FInnerRect;
  s.ItemWidth = GetItemWidth();
  s.ItemHeight = GetItemHeight();
  s.Count = GetItemCount();
  s.DisplayFirst = FDisplayFirst;
  s.Selected = CurrentIndex();
  return s;
}

int32_t TQrListView::CurrentIndex() const {
  // Lists without lvcSelect still track a current item through FLastIndex, which SetSelectIndex
  // sets in both cases.
  return Supports(lvcSelect) ? GetSelectIndex() : FLastIndex;
}

// ---- Layout ----

void TQrListView::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // Both checks are needed, because the geometry can already match while the layout for that size
  // has not been done yet.
  if (geometry() == QRect(ALeft, ATop, AWidth, AHeight) && FLaidOutSize == QSize(AWidth, AHeight)) {
    return;
  }
  // LayoutForSize is called directly because Qt delivers the resize event of a hidden widget only
  // when it is shown. resizeEvent then finds FLaidOutSize equal to the size and does not repeat
  // the layout.
  setGeometry(ALeft, ATop, AWidth, AHeight);
  LayoutForSize(AWidth, AHeight);
}

void TQrListView::resizeEvent(QResizeEvent* Event) {
  TQrGraphicControl::resizeEvent(Event);
  // Sizes that SetBounds has already laid out are skipped, so the layout runs once per size.
  if (Event->size() != FLaidOutSize) LayoutForSize(Event->size().width(), Event->size().height());
}

void TQrListView::LayoutForSize(int32_t AWidth, int32_t AHeight) {
  // The size is recorded first, so a resize event that arrives during the layout sees it as done.
  FLaidOutSize = QSize(AWidth, AHeight);
  FInnerRect = ListInnerRect(FType, AWidth, AHeight);
  const int32_t innerW = FInnerRect.Right - FInnerRect.Left;
  const int32_t innerH = FInnerRect.Bottom - FInnerRect.Top;
  (void)FButton.SetSize(kListDropButtonWidth, innerH);
  const TRect bar = ListScrollBarRect(FInnerRect);
  // The height is clamped at 0 so that a view smaller than its frame gives no negative geometry.
  FVertScroll->setGeometry(bar.Left, bar.Top, kListScrollBarWidth, std::max(0, innerH));
  (void)FImage.SetSize(std::max(1, innerW), std::max(1, innerH));
  // In row and text lists an item spans the whole inner width. In the drop types an item fills the
  // whole inner height, and the check box is re-centred for that height.
  if (ListTypeIsRow(FType) || FType == lvText) {
    SetItemWidth(innerW);
  } else if (ListTypeIsDrop(FType)) {
    SetItemHeight(innerH);
    DrawDropButton();
    if (FType == lvCheckDrop) PlaceCheckRect();
  }
  UpdateDisplayPosition(true);
}

void TQrListView::PlaceCheckRect() {
  // The box is placed one pixel inside the left edge and centred vertically. For example, an inner
  // top of 2 and bottom of 22 with a 13-pixel box gives y = 2 + (20 - 13) / 2 = 5.
  const TMemoryGraphic& box = AppearanceManager().GetCheckBoxImage(FChecked ? 1 : 0, FCheckState);
  const int32_t x = FInnerRect.Left + 1;
  const int32_t y = FInnerRect.Top + ((FInnerRect.Bottom - FInnerRect.Top) - box.Height()) / 2;
  FCheckRect = TRect{x, y, x + box.Width(), y + box.Height()};
}

void TQrListView::SetListType(TListViewType Value) {
  // A type outside FSupportTypes is ignored, leaving the current type in place.
  if (!QrSetHas(FSupportTypes, Value)) return;
  FType = Value;
  // Only the grid types scroll with the bar. The drop types move through FDisplayFirst instead.
  FVertScroll->setVisible(ListTypeIsGrid(Value));
  FInnerRect = ListInnerRect(Value, width(), height());
  const int32_t innerW = FInnerRect.Right - FInnerRect.Left;
  const int32_t innerH = FInnerRect.Bottom - FInnerRect.Top;
  const TRect bar = ListScrollBarRect(FInnerRect);
  FVertScroll->setGeometry(bar.Left, bar.Top, kListScrollBarWidth, std::max(0, innerH));
  // The item size remembered for the new type is normalised by ListItemSizeFor for the new inner
  // rectangle before it is applied.
  const sSize remembered = FItemSizes[size_t(Value)];
  const sSize size = ListItemSizeFor(Value, FInnerRect, remembered);
  if (Value == lvCheckDrop) PlaceCheckRect();
  if (ListTypeIsDrop(Value)) {
    (void)FButton.SetSize(kListDropButtonWidth, innerH);
    DrawDropButton();
  }
  (void)FImage.SetSize(std::max(4, innerW), std::max(4, innerH));
  const sSize before = GetItemSize();
  SetItemSize(size);
  // The list surface was made anew: it is recomposed even when the item
  // size stayed.
  if (before.x == GetItemSize().x && before.y == GetItemSize().y) UpdateDisplayPosition(true);
  update();
}

sSize TQrListView::GetItemSize() const {
  // An unprepared work buffer reports 0 by 0. GetIndexAt then finds no item, because it requires
  // an item width of at least 1.
  if (!FWork.GetPrepared()) return sSize{0, 0};
  return sSize{FWork.Width(), FWork.Height()};
}

void TQrListView::SetItemSize(sSize ASize) {
  // The request is normalised for the current type. An unprepared buffer, or one that already has
  // that size, changes nothing and causes no reposition.
  const sSize size = ListItemSizeFor(FType, FInnerRect, ASize);
  if (!FWork.GetPrepared() || (size.x == FWork.Width() && size.y == FWork.Height())) return;
  (void)FWork.SetSize(std::max(4, size.x), std::max(4, size.y));
  UpdateDisplayPosition(true);
}

int32_t TQrListView::GetItemWidth() const { return GetItemSize().x; }
int32_t TQrListView::GetItemHeight() const { return GetItemSize().y; }
// Each setter keeps the other dimension as it is and goes through SetItemSize, so the same
// normalisation applies.
void TQrListView::SetItemWidth(int32_t Value) { SetItemSize(sSize{Value, GetItemHeight()}); }
void TQrListView::SetItemHeight(int32_t Value) { SetItemSize(sSize{GetItemWidth(), Value}); }

sSize TQrListView::GetPreviewSize(int32_t /*AIndex*/) {
  // The preview is a square whose side comes from the item height, reduced by padding and border.
  // Both are on only when lvcSelect is supported.
  const int32_t side = ListPreviewSide(GetItemHeight(), FPadding, FBorder);
  return sSize{side, side};
}

bool TQrListView::IsValidIndex(int32_t AIndex) const {
  // An empty list has no valid index, so every index-based call returns early in that case.
  return AIndex >= 0 && AIndex < GetItemCount();
}

bool TQrListView::IsDisplayed(int32_t AIndex) {
  // Both ends are inclusive, and the last one comes from the strip helpers.
  return AIndex >= FDisplayFirst && AIndex <= GetDisplayLast();
}

int32_t TQrListView::GetDisplayCapacity() { return ListStripCapacity(Strip()); }
int32_t TQrListView::GetDisplayCount() { return ListStripDisplayCount(Strip()); }
int32_t TQrListView::GetDisplayLast() { return ListStripDisplayLast(Strip()); }

void TQrListView::UpdateDisplayFirst(int32_t AIndex, bool Updt) {
  // The helper chooses the first displayed item so that AIndex lies within the strip.
  FDisplayFirst = ListStripDisplayFirstFor(Strip(), AIndex);
  if (Updt) DrawItems();
}

void TQrListView::UpdateDisplayPosition(bool Force) {
  // For a non-empty list, nothing moves while the thumb is held. Grids either scroll to the
  // current item (Force) or only refresh the range. Strips re-anchor on the current item and
  // redraw.
  if (GetItemCount() > 0) {
    if (!FDragScrollbar) {
      const int32_t k = CurrentIndex();
      if (ListTypeIsGrid(FType)) {
        if (Force) {
          UpdateScrollBar(k);
        } else {
          UpdateScrollBar();
        }
      } else {
        UpdateDisplayFirst(k, true);
      }
    }
  } else if (!FVertScroll->isHidden()) {
    UpdateScrollBar();
  } else {
    // The drop presentations show the grey surface of an empty list.
    FDisplayFirst = 0;
    DrawItems();
  }
  // An open pop-up's list view is repositioned too, always with Force, whatever this call's Force
  // was.
  if (FPopupForm && FPopupForm->ListView() != nullptr) {
    FPopupForm->ListView()->UpdateDisplayPosition(true);
  }
}

// ---- The scroll bar ----

void TQrListView::SyncScrollBar() {
  // The flag keeps the valueChanged signals raised by these setters from reaching
  // SetScrollPosition, which would redraw a second time.
  FSyncingScrollBar = true;
  FVertScroll->setRange(FScroll.Min, ListScrollLastPosition(FScroll));
  FVertScroll->setPageStep(FScroll.Page);
  FVertScroll->setValue(FScroll.Position);
  FVertScroll->setEnabled(FScroll.Enabled);
  FSyncingScrollBar = false;
}

void TQrListView::ScrollBarMoved(int32_t Value) {
  if (FSyncingScrollBar) return;
  SetScrollPosition(Value);
}

void TQrListView::UpdateScrollBar() {
  // An empty list resets the scroll state to its defaults and ends any thumb drag, since there is
  // nothing left to scroll.
  if (GetItemCount() <= 0) {
    FScroll = TListScrollBarState{};
    SyncScrollBar();
    DrawItems();
    FDragScrollbar = false;
    return;
  }
  const int32_t before = FScroll.Position;
  // The range is computed from the grid and from whether lvcAppend is supported. The items are
  // redrawn only if the recomputation moved the position.
  ListUpdateScrollRange(FScroll, Grid(), Supports(lvcAppend));
  SyncScrollBar();
  if (FScroll.Position != before) DrawItems();
}

void TQrListView::UpdateScrollBar(int32_t AIndex) {
  // The range must be current before ListScrollPositionFor picks a position that shows AIndex.
  // This overload always redraws, even when the position is unchanged.
  UpdateScrollBar();
  if (GetItemCount() > 0) {
    FScroll.Position = ListScrollPositionFor(FScroll, Grid(), AIndex);
    SyncScrollBar();
  }
  DrawItems();
}

void TQrListView::SetScrollPosition(int32_t P) {
  // A disabled bar ignores every request. Otherwise the position is clamped into the range, and an
  // unchanged result does nothing.
  if (!FScroll.Enabled) return;
  P = ListScrollClamp(FScroll, P);
  if (P == FScroll.Position) return;
  FScroll.Position = P;
  SyncScrollBar();
  DrawItems();
}

bool TQrListView::Scroll(uint32_t /*Shift*/, int32_t WheelDelta, const QPoint& MousePos) {
  // Only grid lists with an enabled bar use the wheel, and only when the global mouse position
  // maps into the view. Returning false means the wheel was not used here.
  if (!ListTypeIsGrid(FType) || !rect().contains(mapFromGlobal(MousePos)) || !FScroll.Enabled) {
    return false;
  }
  // Each call moves one step whatever the size of the delta. A delta of -120 or 0 goes to Position
  // + 1, and 120 goes to Position - 1.
  SetScrollPosition(FScroll.Position + (WheelDelta < 1 ? 1 : -1));
  return true;
}

// ---- The auto-scroll timer ----

void TQrListView::SetScrollTimerEnabled(bool On) {
  if (On == FScrollTimerEnabled) return;
  FScrollTimerEnabled = On;
  if (On) {
    // The start time is taken from UIClockMs, so ScrollTimerPoll measures ticks on that clock
    // rather than trusting the timer's delay.
    FScrollTimerStart = UIClockMs();
    FScrollTimer->start(int(FScrollTimerInterval));
  } else {
    FScrollTimer->stop();
  }
}

void TQrListView::SetScrollTimerInterval(uint32_t Ms) {
  FScrollTimerInterval = Ms;
  // A stopped timer only records the new interval. A running one measures again from now, using
  // the new delay.
  if (!FScrollTimerEnabled) return;
  FScrollTimerStart = UIClockMs();
  FScrollTimer->start(int(Ms));
}

void TQrListView::ScrollTimerPoll() {
  if (!FScrollTimerEnabled) return;
  const uint32_t elapsed = UIClockMs() - FScrollTimerStart;
  // A tick that arrives early is re-armed for the remainder. For example, with a 100 ms interval
  // and 96 ms elapsed, the timer waits another 4 ms.
  if (elapsed < FScrollTimerInterval) {
    FScrollTimer->start(int(FScrollTimerInterval - elapsed));
    return;
  }
  // The timer is re-armed before the step runs, because ScrollTimerTimer may stop it or restart it
  // with a new interval, and that must win.
  FScrollTimerStart = UIClockMs();
  FScrollTimer->start(int(FScrollTimerInterval));
  ScrollTimerTimer();
}

void TQrListView::ScrollTimerTimer() {
  // The step depends on where the last mouse y lies relative to the inner rectangle and on the
  // item height. A zero delta ends auto-scrolling.
  const TListAutoScrollStep step = ListAutoScrollStepAt(FInnerRect, GetItemHeight(), FMousePos.y());
  if (step.Delta == 0) {
    SetScrollTimerEnabled(false);
    return;
  }
  SetScrollPosition(FScroll.Position + step.Delta);
  SetScrollTimerInterval(step.Interval);
}

// ---- Hit testing ----

int32_t TQrListView::GetAreaType(int32_t X, int32_t Y) {
  // FCheckRect starts one pixel inside the inner rectangle, so it has to be tested before the item
  // area, or clicks on the box would count as item clicks.
  if (FType == lvCheckDrop && ListRectContains(FCheckRect, X, Y)) return lvaCheckBox;
  if (ListTypeIsDrop(FType) && ListRectContains(ListDropButtonRect(FInnerRect), X, Y)) {
    return lvaDropButton;
  }
  if (ListRectContains(FInnerRect, X, Y)) {
    return IsValidIndex(GetIndexAt(X, Y)) ? lvaItem : lvaEmpty;
  }
  return lvaOutside;
}

int32_t TQrListView::GetIndexAt(int32_t X, int32_t Y) {
  if (ListTypeIsDrop(FType)) return GetStripIndexAt(X, Y);
  const TListGrid g = Grid();
  // A zero item width is rejected before the division below.
  if (!ListRectContains(FInnerRect, X, Y) || g.ItemWidth < 1) return -1;
  // Right of the last whole column lies no item.
  if ((X - FInnerRect.Left) / g.ItemWidth >= ListGridColumns(g)) return -1;
  const int32_t i = GetGridIndexAt(X, Y);
  return IsValidIndex(i) ? i : -1;
}

int32_t TQrListView::GetGridIndexAt(int32_t X, int32_t Y) {
  // An empty list has no grid index, so the helper is never asked for one.
  if (GetItemCount() <= 0) return -1;
  return ListGridIndexAt(Grid(), X, Y);
}

int32_t TQrListView::GetStripIndexAt(int32_t X, int32_t Y) {
  return ListStripIndexAt(Strip(), X, Y);
}

int32_t TQrListView::GetInsertIndexAt(int32_t X, int32_t Y) {
  const int32_t n = GetItemCount();
  int32_t i;
  if (ListTypeIsDrop(FType)) {
    i = GetStripIndexAt(X, Y);
    // A strip point over no item becomes n, the gap after the last item.
    if (i < 0) i = n;
  } else {
    // Far below the last row of a bottom-up list the formula passes below
    // 0; every point past either end is that end's gap.
    i = std::clamp(ListGridInsertIndexAt(Grid(), ListTypeIsIcon(FType), X, Y), 0, std::max(n, 0));
  }
  // FDropIndex is what DrawItemsNormal passes to DrawDragPos while an accepted drag is running.
  FDropIndex = i;
  return i;
}

void TQrListView::GetItemRect(int32_t AIndex, TRect& ARect) {
  if (ListTypeIsDrop(FType)) {
    GetStripItemRect(AIndex, ARect);
  } else {
    GetGridItemRect(AIndex, ARect);
  }
}

void TQrListView::GetGridItemRect(int32_t AIndex, TRect& ARect) {
  ARect = ListGridItemRect(Grid(), AIndex);
}

void TQrListView::GetStripItemRect(int32_t AIndex, TRect& ARect) {
  ARect = ListStripItemRect(Strip(), AIndex);
}

void TQrListView::GetNameRect(int32_t AIndex, TRect& ARect) {
  ARect = TRect{0, 0, 0, 0};
  // Only row and text lists have a name area. Other types and invalid indexes give an empty
  // rectangle.
  if (!IsValidIndex(AIndex) || !(ListTypeIsRow(FType) || FType == lvText)) return;
  TRect cell;
  GetGridItemRect(AIndex, cell);
  // Grid rectangles are in the coordinates of the list surface. paintEvent draws that surface at
  // the inner origin, so the offset turns the rectangle into view coordinates.
  cell = OffsetRect(cell, FInnerRect.Left, FInnerRect.Top);
  // The filled part of the cell, without its separator lines.
  TRect r{cell.Left, cell.Top, cell.Right - 1, cell.Bottom - 1};
  // Row lists skip a square as tall as the cell for the preview, and the 3-pixel insets match
  // DrawItemText. For example, cell {10, 20, 110, 40} in a row list gives {32, 20, 106, 39}.
  if (FType != lvText) r.Left += r.Bottom - r.Top;
  ARect = TRect{r.Left + 3, r.Top, r.Right - 3, r.Bottom};
}

// ---- Items ----

TListViewItemTypes TQrListView::GetItemType(int32_t /*AIndex*/) {
  // By default every item gets all four flags: no dragging, and a fixed index, name and value.
  return TListViewItemTypes(QrSetBit(lviDisableDrag) | QrSetBit(lviFixedIndex) |
                            QrSetBit(lviFixedName) | QrSetBit(lviFixedValue));
}

TListViewItemStatus TQrListView::GetItemState(int32_t AIndex) {
  // The bits can combine. An item is a drag target when it is FLastIndex while the button is down
  // or a drag is running, and it can be selected at the same time.
  const bool selected = AIndex == GetSelectIndex();
  if (AIndex == FLastIndex && (FDown || FDragging)) {
    return TListViewItemStatus(QrSetBit(lviDragTarget) | (selected ? QrSetBit(lviSelect) : 0));
  }
  return TListViewItemStatus(selected ? QrSetBit(lviSelect) : 0);
}

// An empty name makes DrawItemText draw nothing.
QString TQrListView::GetItemName(int32_t /*AIndex*/) { return QString(); }

int32_t TQrListView::GetSelectIndex() const {
  return Supports(lvcSelect) ? FSelectIndex : -1;
}

void TQrListView::SetSelectIndex(int32_t Value) {
  // An invalid index does nothing and raises no change event. A valid one raises DoChange even
  // when it equals the current selection.
  if (!IsValidIndex(Value)) return;
  if (Supports(lvcSelect)) FSelectIndex = Value;
  FLastIndex = Value;
  DoChange();
}

void TQrListView::SetSupportCommand(TListViewCommandTypes ACommand) {
  if (ACommand == FSupportCommand) return;
  FSupportCommand = ACommand;
  // Border, padding and highlight all follow lvcSelect, and GetPreviewSize depends on the first
  // two.
  const bool select = Supports(lvcSelect);
  FBorder = select;
  FPadding = select;
  FHilight = select;
  DrawItems();
}

void TQrListView::DoChange() {
  if (FOnChange) FOnChange(*this);
}

// ---- Drawing ----

void TQrListView::DrawItems() {
  // A call that arrives while a pass is running is dropped. The surface is cleared to the grey
  // text colour first, so an empty list shows only that grey.
  if (FDrawItems || !FImage.GetPrepared()) return;
  TDrawGuard guard(FDrawItems);
  const sRect all{0, 0, FImage.Width(), FImage.Height()};
  (void)FImage.FillRectangle(all, SysColor32GrayText, BlendCopy, BlendCopy);
  if (GetItemCount() > 0) {
    const TListViewItemStatus selected = TListViewItemStatus(QrSetBit(lviSelect));
    const int32_t k = CurrentIndex();
    switch (FType) {
      case lvDrop:
      case lvCheckDrop:
        // The single drop presentations draw the current item across the whole surface and always
        // mark it as selected, so it is never darkened.
        if (IsValidIndex(k)) DrawItemDrop(k, TRect{0, 0, FImage.Width(), FImage.Height()}, selected);
        if (FType == lvCheckDrop) {
          const TMemoryGraphic& box =
              AppearanceManager().GetCheckBoxImage(FChecked ? 1 : 0, FCheckState);
          (void)FImage.BlendImage(FCheckRect.Left - FInnerRect.Left,
                                  FCheckRect.Top - FInnerRect.Top, box.Width(), box.Height(), box,
                                  0, 0, LerpByteSingle, BlendKeep);
        }
        break;
      case lvDropMulti:
        DrawItemsDrop();
        break;
      default:
        DrawItemsNormal();
        break;
    }
  }
  update();
}

void TQrListView::DrawItemsNormal() {
  const int32_t n = GetItemCount();
  // The indexes found at two opposite corners of the inner rectangle bound the visible items. In a
  // bottom-up list the top-left index is the larger one, so the pair is swapped.
  int32_t first = GetGridIndexAt(FInnerRect.Left, FInnerRect.Top);
  int32_t last = GetGridIndexAt(FInnerRect.Right - 1, FInnerRect.Bottom - 1);
  if (first > last) std::swap(first, last);
  // DrawItems calls this only when the count is above 0, so n - 1 is at least 0 and the clamps are
  // well formed.
  first = std::clamp(first, 0, n - 1);
  last = std::clamp(last, 0, n - 1);
  for (int32_t i = first; i <= last; ++i) DrawItemNormal(i, GetItemState(i));
  // The insertion marker is drawn last, over the cells.
  if (FDragging && FLastAccept) DrawDragPos(FDropIndex);
  if (!isEnabled()) {
    // The menu colour with red and blue exchanged, half covering.
    const TColor32 menu = SysColor32Menu;
    const TColor32 veil = MakeColor32(menu.r, menu.g, menu.b, 127);
    (void)FImage.FillRectangle(sRect{0, 0, FImage.Width(), FImage.Height()}, veil, LerpByteSingle,
                               BlendKeep);
  }
  update();
}

void TQrListView::DrawItemNormal(int32_t AIndex, TListViewItemStatus State) {
  // FWork is a single cell buffer that every visible item is composed in before it is copied to
  // the surface.
  if (!FWork.GetPrepared()) return;
  const int32_t w = FWork.Width();
  const int32_t h = FWork.Height();
  (void)FWork.DrawRectangle(sRect{0, 0, w, h}, 1, SysColor32WindowFrame, BlendCopy, BlendCopy);
  // The background follows a precedence: selected (when selection previews are on), then drag
  // target, then drop target, then the button face.
  TColor32 back = SysColor32BtnFace;
  if (QrSetHas(State, lviSelect) && FUseSelectPreview) {
    back = SysColor32Highlight;
  } else if (QrSetHas(State, lviDragTarget)) {
    back = SysColor32Window;
  } else if (QrSetHas(State, lviDropTarget)) {
    back = MakeColor32(242, 228, 215, 255);
  }
  // The fill starts at 0,0, so it covers the frame's top and left edges and leaves only the right
  // and bottom lines as separators between cells.
  const TRect fill{0, 0, w - 1, h - 1};
  (void)FWork.FillRectangle(ToSRect(fill), back, BlendCopy, BlendCopy);
  if (ListTypeIsIcon(FType)) {
    DrawItemIcon(fill, AIndex, State);
  } else if (ListTypeIsRow(FType)) {
    DrawItemList(fill, AIndex, State);
  } else {
    DrawItemText(fill, AIndex, State);
  }
  if (QrSetHas(State, lviDragTarget)) {
    (void)FWork.DrawRectangle(ToSRect(fill), 1, SysColor32Highlight, BlendCopy, BlendCopy);
  }
  TRect r;
  GetItemRect(AIndex, r);
  // With the checkerboard on, the cell is blended over the pattern instead of copied, so its
  // transparent parts show the pattern.
  if (FUseCheckBoard) {
    (void)FImage.FillCheckBoard(sRect{r.Left, r.Top, r.Left + w, r.Top + h}, FCheckSize,
                                FCheckColor2, FCheckColor1, BlendCopy, BlendCopy);
    (void)FImage.BlendImage(r.Left, r.Top, w, h, FWork, 0, 0, LerpByteSingle, BlendKeep);
  } else {
    (void)FImage.Copy(r.Left, r.Top, w, h, FWork.Image(), 0, 0, w, h);
  }
}

TColor32 TQrListView::PreviewBorderColor(TListViewItemStatus State) const {
  // The same precedence as the cell background applies: the selected item (when selection previews
  // are on) first, then the drag target.
  if (QrSetHas(State, lviSelect) && FUseSelectPreview) return SysColor32HighlightText;
  if (QrSetHas(State, lviDragTarget)) return SysColor32WindowText;
  return SysColor32GrayText;
}

void TQrListView::DrawItemIcon(const TRect& ARect, int32_t AIndex, TListViewItemStatus State) {
  // The preview is centred in the cell. An empty centred rectangle draws nothing, not even a
  // border.
  const TRect p = ListCentredRect(ARect, GetPreviewSize(AIndex));
  if (ListRectEmpty(p)) return;
  if (FBorder) {
    (void)FWork.DrawRectangle(sRect{p.Left - 1, p.Top - 1, p.Right + 1, p.Bottom + 1}, 1,
                              PreviewBorderColor(State), BlendCopy, BlendCopy);
  }
  DrawPreviewIcon(FWork, p, AIndex, State);
}

void TQrListView::DrawItemList(const TRect& ARect, int32_t AIndex, TListViewItemStatus State) {
  const int32_t side = ARect.Bottom - ARect.Top;
  // The preview sits in a square as tall as the cell at its left end, and the name takes the rest
  // of the width.
  const TRect square{ARect.Left, ARect.Top, ARect.Left + side, ARect.Top + side};
  const TRect p = ListCentredRect(square, GetPreviewSize(AIndex));
  if (!ListRectEmpty(p)) {
    if (FBorder) {
      (void)FWork.DrawRectangle(sRect{p.Left - 1, p.Top - 1, p.Right + 1, p.Bottom + 1}, 1,
                                PreviewBorderColor(State), BlendCopy, BlendCopy);
    }
    DrawPreviewIcon(FWork, p, AIndex, State);
  }
  DrawItemText(TRect{ARect.Left + side, ARect.Top, ARect.Right, ARect.Bottom}, AIndex, State);
}

void TQrListView::DrawItemText(const TRect& ARect, int32_t AIndex, TListViewItemStatus State) {
  const TColor32 ink = QrSetHas(State, lviSelect) && FUseSelectPreview ? SysColor32HighlightText
                                                                       : SysColor32WindowText;
  // The 3-pixel side insets match those of GetNameRect. A box with no width or height draws
  // nothing.
  sRect box{ARect.Left + 3, ARect.Top, ARect.Right - 3, ARect.Bottom};
  if (box.x1 <= box.x0 || box.y1 <= box.y0) return;
  const std::u16string name = GetItemName(AIndex).toStdU16String();
  if (name.empty()) return;
  (void)FWork.DrawText(name, box, FFont, ink, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

void TQrListView::DrawItemDrop(int32_t AIndex, const TRect& ARect, TListViewItemStatus State) {
  const int32_t w = ARect.Right - ARect.Left;
  const int32_t h = ARect.Bottom - ARect.Top;
  if (w < 1 || h < 1 || !FWork.GetPrepared()) return;
  // The work buffer takes the size of the target rectangle, so the drop presentations can draw
  // items of any width.
  if (FWork.Width() != w || FWork.Height() != h) (void)FWork.SetSize(w, h);
  (void)FWork.FillRectangle(sRect{0, 0, w, h}, SysColor32BtnFace, BlendCopy, BlendCopy);
  TRect preview{0, 0, w, h};
  // Multi-item strips frame each item and narrow its preview by one pixel on each side.
  if (FType == lvDropMulti) {
    (void)FWork.DrawRectangle(sRect{0, 0, w, h}, 1, SysColor32WindowFrame, BlendCopy, BlendCopy);
    preview = TRect{1, 0, w - 1, h};
  }
  DrawPreviewIcon(FWork, preview, AIndex, State);
  if (FUseCheckBoard) {
    (void)FImage.FillCheckBoard(ToSRect(ARect), FCheckSize, FCheckColor2, FCheckColor1, BlendCopy,
                                BlendCopy);
    (void)FImage.BlendImage(ARect.Left, ARect.Top, w, h, FWork, 0, 0, LerpByteSingle, BlendKeep);
  } else {
    (void)FImage.Copy(ARect.Left, ARect.Top, w, h, FWork.Image(), 0, 0, w, h);
  }
  // Items that are not selected are darkened, leaving one pixel at each side. In the strip, only
  // the selected item keeps its full colour.
  if (!QrSetHas(State, lviSelect)) {
    (void)FImage.FillRectangle(sRect{ARect.Left + 1, ARect.Top, ARect.Right - 1, ARect.Bottom},
                               MakeColor32(85, 85, 85, 170), LerpByteSingle, BlendKeep);
  }
}

void TQrListView::DrawItemsDrop() {
  const TListStrip s = Strip();
  if (ListStripDisplayCount(s) <= 0) return;
  const int32_t first = s.DisplayFirst;
  const int32_t last = ListStripDisplayLast(s);
  const int32_t k = ListStripAnchor(s);
  const auto draw = [&](int32_t i) {
    const TRect r =
        OffsetRect(ListStripItemDrawRect(s, i), -FInnerRect.Left, -FInnerRect.Top);
    DrawItemDrop(i, r, GetItemState(i));
  };
  // Left of the selected item from the left, right of it from the right, so
  // that every item shows its sliver; the selected one lies on top.
  for (int32_t i = first; i < k; ++i) draw(i);
  for (int32_t i = last; i > k; --i) draw(i);
  draw(k);
  const int32_t n = GetItemCount();
  // An arrow is blended at each end that has items beyond the displayed range.
  if (first > 0) {
    const TMemoryGraphic& arrow = AppearanceManager().GetArrowImage(2, FLeftArrowState);
    (void)FImage.BlendImage(1, (FImage.Height() - arrow.Height()) / 2, arrow.Width(),
                            arrow.Height(), arrow, 0, 0, LerpByteSingle, BlendKeep);
  }
  if (last < n - 1) {
    const TMemoryGraphic& arrow = AppearanceManager().GetArrowImage(3, FRightArrowState);
    (void)FImage.BlendImage(FImage.Width() - arrow.Width() - 1,
                            (FImage.Height() - arrow.Height()) / 2, arrow.Width(), arrow.Height(),
                            arrow, 0, 0, LerpByteSingle, BlendKeep);
  }
  update();
}

void TQrListView::DrawDragPos(int32_t AIndex) {
  const int32_t n = GetItemCount();
  // The index is clamped to 0..n, where n is the gap after the last item.
  const int32_t i = std::clamp(AIndex, 0, std::max(n, 0));
  TRect r;
  GetItemRect(i, r);
  const TColor32 ink = SysColor32WindowFrame;
  const auto fill = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    (void)FImage.FillRectangle(sRect{x0, y0, x1, y1}, ink, BlendCopy, BlendCopy);
  };
  if (!ListTypeIsIcon(FType)) {
    // Row and text lists draw a 3-pixel bar across the item at its top edge, or at its bottom edge
    // in a bottom-up list. Serifs of 5 and 7 pixels at both ends give it an I-beam shape.
    const int32_t y0 = FDirection == lvdBottomUp ? r.Bottom : r.Top;
    fill(r.Left + 2, y0 - 2, r.Right - 2, y0 + 1);
    fill(r.Left + 2, y0 - 3, r.Left + 3, y0 + 2);
    fill(r.Right - 3, y0 - 3, r.Right - 2, y0 + 2);
    fill(r.Left + 1, y0 - 4, r.Left + 2, y0 + 3);
    fill(r.Right - 2, y0 - 4, r.Right - 1, y0 + 3);
    return;
  }
  // Icon lists mark the gap vertically: a line with caps at the left of item i and, when there is
  // an item before it, a matching mark at that item's right edge.
  const int32_t h = GetItemHeight();
  fill(r.Left, r.Top + 1, r.Left + 1, r.Top + 1 + (h - 3));
  fill(r.Left, r.Top - 1, r.Left + 3, r.Top);
  fill(r.Left, r.Top + h - 1, r.Left + 3, r.Top + h);
  fill(r.Left, r.Top, r.Left + 2, r.Top + 1);
  fill(r.Left, r.Top + h - 2, r.Left + 2, r.Top + h - 1);
  if (i > 0) {
    TRect p;
    GetItemRect(i - 1, p);
    fill(p.Right - 2, p.Top + 1, p.Right, p.Top + 1 + (h - 3));
    fill(p.Right - 4, p.Top - 1, p.Right, p.Top);
    fill(p.Right - 4, p.Top + h - 1, p.Right, p.Top + h);
    fill(p.Right - 3, p.Top, p.Right, p.Top + 1);
    fill(p.Right - 3, p.Top + h - 2, p.Right, p.Top + h - 1);
  }
}

void TQrListView::DrawDropButton() {
  if (!FButton.GetPrepared()) return;
  const int32_t w = FButton.Width();
  const int32_t h = FButton.Height();
  (void)FButton.FillRectangle(sRect{1, 0, w, h}, SysColor32BtnFace, BlendCopy, BlendCopy);
  (void)FButton.FillRectangle(sRect{0, 0, 1, h}, SysColor32WindowFrame, BlendCopy, BlendCopy);
  const TColor32 ink = SysColor32WindowFrame;
  (void)FButton.FillRectangle(sRect{w / 2 - 2, h / 2 - 1, w / 2 + 3, h / 2}, ink, BlendCopy,
                              BlendCopy);
  (void)FButton.FillRectangle(sRect{w / 2 - 1, h / 2, w / 2 + 2, h / 2 + 1}, ink, BlendCopy,
                              BlendCopy);
  (void)FButton.FillRectangle(sRect{w / 2, h / 2 + 1, w / 2 + 1, h / 2 + 2}, ink, BlendCopy,
                              BlendCopy);
  update();
}

void TQrListView::changeEvent(QEvent* Event) {
  TQrGraphicControl::changeEvent(Event);
  // A redraw is needed because DrawItemsNormal adds its veil only while the view is disabled.
  if (Event->type() == QEvent::EnabledChange) DrawItems();
}

void TQrListView::paintEvent(QPaintEvent* /*Event*/) {
  if (!isVisible()) return;
  QPainter painter(this);
  const int w = width();
  const int h = height();
  // A sunken bevel is drawn, with shadow on the top and left and highlight on the right and
  // bottom, and then a frame inside it.
  painter.setPen(ToQColor(SysColor32BtnShadow));
  painter.drawLine(0, h - 1, 0, 0);
  painter.drawLine(0, 0, w - 1, 0);
  painter.setPen(ToQColor(SysColor32BtnHighlight));
  painter.drawLine(w - 1, 0, w - 1, h - 1);
  painter.drawLine(w - 1, h - 1, 0, h - 1);
  painter.setPen(ToQColor(SysColor32WindowFrame));
  painter.drawRect(1, 1, w - 3, h - 3);
  QtPainterDC dc(painter);
  if (FImage.GetPrepared()) {
    (void)FImage.Draw(dc, FInnerRect.Left, FInnerRect.Top, FImage.Width(), FImage.Height(), 0, 0);
  }
  // The drop button is drawn just right of the inner rectangle, at full inner height.
  if (ListTypeIsDrop(FType) && FButton.GetPrepared()) {
    (void)FButton.Draw(dc, FInnerRect.Right, FInnerRect.Top, FButton.Width(), FButton.Height(), 0,
                       0);
  }
}
