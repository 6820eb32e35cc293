// The ruler list: rows with the kind's icon and the title, recorded
// activation, visibility and moves, and its own presses.
#include "gui/lists/rulerListView.h"

#include "gui/lists/layerListIcons.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclUtil.h"
#include "main/ui/appearance.h"
#include "main/ui/objectListRules.h"
#include "main/ui/uiText.h"

namespace {

// Only the medium icon and list layouts are offered; the constructor starts in the list layout.
constexpr TListViewTypes kRulerListTypes = TListViewTypes(QrSetBit(lvIconM) | QrSetBit(lvListM));

// While edits are not accepted, every row reports these three flags, so the base checks refuse
// moves, name edits and value edits.
constexpr TListViewItemTypes kBusyItemFlags =
    TListViewItemTypes(QrSetBit(lviFixedIndex) | QrSetBit(lviFixedName) | QrSetBit(lviFixedValue));

// The press that neither selects nor runs commands (Shift or Ctrl).
constexpr int32_t kMarkedPressArea = 5;
// The character set the ruler names are measured in.
constexpr uint8_t kRulerNameCharset = 128;

}  // namespace

TRulerListView::TRulerListView(QWidget* AOwner) : TPaperListView(AOwner) {
  FSupportTypes = kRulerListTypes;
  SetListType(lvListM);
  AssignDirection(lvdTopDown);
}

TRulerListView::~TRulerListView() = default;

// ---- Rows and selection ----

int32_t TRulerListView::GetItemCount() const {
  // Rows come straight from the paper; without a paper the list is empty.
  return FPaper != nullptr ? FPaper->getRulerCount() : 0;
}

TRulerData* TRulerListView::GetItemRef(int32_t AIndex) const {
  return FPaper != nullptr ? FPaper->getRulerData(AIndex) : nullptr;
}

TRulerData* TRulerListView::GetSelectItemRef() const {
  return FPaper != nullptr ? FPaper->getActiveRulerData() : nullptr;
}

int32_t TRulerListView::GetSelectIndex() const {
  // Returns -1 without a paper or when selection is not supported.
  return FPaper != nullptr && Supports(lvcSelect) ? FPaper->getActiveRulerIndex() : -1;
}

void TRulerListView::SetSelectIndex(int32_t Value) {
  // A recorded event while the window is busy would land inside another
  // operation.
  if (FPaper == nullptr || !AcceptsEdit()) return;
  // Any pending object drag move is executed before the activation event is recorded.
  FDrawWindow->dragMoveObjectExecute();
  const TRulerData* ruler = GetItemRef(Value);
  if (ruler == nullptr) return;
  // With Alt held, the press toggles the ruler's visibility; otherwise activating a ruler always
  // shows it.
  const bool visible = FPressAlt ? !ruler->FVisible : true;
  // With the preview on, ruler 2 active and shown, a plain press on row 2 gives visible = true,
  // matching FVisible, so nothing is recorded.
  if (FUseSelectPreview && Value == FPaper->getActiveRulerIndex() && visible == ruler->FVisible) {
    return;
  }
  const bool done = FPaper->eventRulerActivate(Value, visible, true);
  FLastIndex = Value;
  FSelectIndex = Value;
  SetUseSelectPreview(true);
  DoChange();
  // Taking the look back onto the ruler that already is active and shown
  // changes nothing in the document.
  if (done) (void)FDrawWindow->setModified(true);
}

void TRulerListView::DeselectRuler() {
  // Deselecting hides the active ruler through a recorded event, but only if it is shown. The list
  // then keeps the old index in FLastIndex and clears FSelectIndex.
  if (!FUseSelectPreview || !Supports(lvcSelect)) return;
  // While the window is busy the ruler cannot be hidden as a recorded event,
  // so the list keeps showing it as selected: the look follows the ruler.
  if (FPaper == nullptr || !AcceptsEdit()) return;
  FDrawWindow->dragMoveObjectExecute();
  const TRulerData* active = FPaper->getActiveRulerData();
  if (FPaper->getRulerCount() > 0 && active != nullptr && active->FVisible) {
    (void)FPaper->eventRulerActivate(FPaper->getActiveRulerIndex(), false, true);
  }
  SetUseSelectPreview(false);
  FLastIndex = FSelectIndex;
  FSelectIndex = -1;
  DoChange();
}

void TRulerListView::SetSelectPreviewIndex(int32_t AIndex) {
  // Sets only the list's own indices; no event reaches the paper.
  FSelectIndex = AIndex;
  FLastIndex = AIndex;
}

QString TRulerListView::GetItemName(int32_t AIndex) {
  const TRulerData* ruler = GetItemRef(AIndex);
  return ruler != nullptr ? QString::fromStdString(ruler->FTitle) : QString();
}

TListViewItemTypes TRulerListView::GetItemType(int32_t /*AIndex*/) {
  // Every row gets the same flags; they depend only on whether edits are accepted.
  return AcceptsEdit() ? TListViewItemTypes(0) : kBusyItemFlags;
}

sSize TRulerListView::GetPreviewSize(int32_t AIndex) {
  const TRulerData* ruler = GetItemRef(AIndex);
  const TMTC* icon = ruler != nullptr ? RulerIcon(ruler->FRulerType) : nullptr;
  // A ruler whose kind has no icon gets a zero size.
  return icon != nullptr ? sSize{icon->Width(), icon->Height()} : sSize{0, 0};
}

// ---- Commands ----

bool TRulerListView::CanMoveItem(int32_t Dst, int32_t Src) {
  return TQrListView::CanMoveItem(Dst, Src) && AcceptsEdit();
}

// Moves go through the paper's recorded move event. An invalid Dst means the end, and
// ObjectListMoveTarget turns the insertion position into the paper's target.
bool TRulerListView::MoveItem(int32_t Dst, int32_t Src, bool Updt) {
  if (!IsValidIndex(Src) || FPaper == nullptr) return false;
  if (!IsValidIndex(Dst)) Dst = GetItemCount();
  if (!CanMoveItem(Dst, Src)) return false;
  if (!FPaper->eventRulerMove(Src, ObjectListMoveTarget(Src, Dst), true)) return false;
  (void)FDrawWindow->setModified(true);
  DoChange();
  if (Updt) UpdateDisplayPosition(true);
  return true;
}

// The index is ignored: the option window works on the active ruler, and nothing opens without
// one.
bool TRulerListView::EditItemValue(int32_t /*AIndex*/) {
  if (!AcceptsEdit() || GetSelectItemRef() == nullptr) return false;
  return FDrawWindow->doRulerOptionWin();
}

// ---- The mouse ----

int32_t TRulerListView::GetAreaType(int32_t X, int32_t Y) {
  const int32_t area = TQrListView::GetAreaType(X, Y);
  // Only while FIgnoreAreaType is set does an item area read as kMarkedPressArea; at other times
  // areas pass through unchanged.
  if (FIgnoreAreaType && area == lvaItem) return kMarkedPressArea;
  return area;
}

void TRulerListView::MouseDown(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y) {
  if (Button != Qt::LeftButton || !IsControlUsable(this) || FIgnoreMouseEvent) {
    TQrListView::MouseDown(Button, Shift, X, Y);
    return;
  }
  // A left press without a draw window is dropped, and listeners are not told.
  if (FDrawWindow == nullptr) return;
  const int32_t row = GetIndexAt(X, Y);
  const bool alt = (Shift & ssAlt) != 0;
  if ((Shift & (ssShift | ssCtrl)) != 0 && IsValidIndex(row) && AcceptsEdit()) {
    FIgnoreAreaType = true;
  }
  // SetSelectIndex reads FPressAlt during the base press. Both flags are cleared at the end, so
  // they hold only for this one press.
  FPressAlt = alt;
  TQrListView::MouseDown(Button, Shift, X, Y);
  const int32_t area = GetAreaType(X, Y);
  // The base press leaves Alt presses alone, so here an Alt press on a row selects it (toggling
  // visibility), arms FDown and may open the name editor.
  if (alt && !FIgnoreAreaType && area == lvaItem && IsValidIndex(FLastIndex)) {
    FDown = true;
    SetSelectIndex(FLastIndex);
    TRect name;
    GetNameRect(FLastIndex, name);
    if (ListRectContains(name, X, Y)) (void)EditItemName(FLastIndex);
    DrawItems();
  } else if (area == lvaEmpty) {
    DeselectRuler();
    DrawItems();
  }
  FPressAlt = false;
  FIgnoreAreaType = false;
}

void TRulerListView::DblClick(uint32_t Shift, int32_t X, int32_t Y) {
  DoDblClick();
  if (!Supports(lvcEditDialog) || FIgnoreMouseEvent || FPaper == nullptr || !AcceptsEdit()) return;
  const int32_t row = GetIndexAt(X, Y);
  TRect band;
  // The double click must also fall inside the row's edit band, within its top and bottom.
  if (!IsValidIndex(row) || GetAreaType(X, Y) != lvaItem || !GetEditRect(row, band)) return;
  (void)Shift;
  if (Y < band.Top || Y >= band.Bottom) return;
  FLastIndex = row;
  (void)EditItemValue(row);
}

// The band is computed from the row rectangle shifted by FInnerRect and from the height of the
// font chosen for ruler names.
bool TRulerListView::GetEditRect(int32_t AIndex, TRect& ARect) {
  TRect row;
  GetItemRect(AIndex, row);
  row = TRect{row.Left + FInnerRect.Left, row.Top + FInnerRect.Top, row.Right + FInnerRect.Left,
              row.Bottom + FInnerRect.Top};
  TUIFont font = Font();
  (void)SelectUIFont(font, kRulerNameCharset);
  SetUIFont(font);
  return RulerEditBand(row, FontPointsOfHeight(font.Height), FType == lvText, ARect);
}

void TRulerListView::NameEditKeyDown(int32_t Key) {
  // Escape clears the modified flag, so the exit handler that follows saves nothing.
  if (Key == 27) FNameEditBox->setModified(false);
  TQrListView::NameEditKeyDown(Key);
}

void TRulerListView::NameEditExit() {
  // The new name is recorded only when the text changed and edits are accepted. The window is
  // marked modified only when the event succeeds.
  if (FNameEditBox->isModified() && FPaper != nullptr && AcceptsEdit()) {
    if (FPaper->eventRulerChangeName(FNameEditIndex, FNameEditBox->text().toStdString(), true)) {
      (void)FDrawWindow->setModified(true);
    }
  }
  TQrListView::NameEditExit();
}

// ---- Drawing ----

void TRulerListView::DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                                     TListViewItemStatus /*State*/) {
  const TRulerData* ruler = GetItemRef(AIndex);
  const TMTC* icon = ruler != nullptr ? RulerIcon(ruler->FRulerType) : nullptr;
  if (icon != nullptr) BlendListIconCentred(AImage, ARect, *icon);
}

void TRulerListView::DrawItemList(const TRect& ARect, int32_t AIndex, TListViewItemStatus State) {
  if (FPaper == nullptr) return;
  const int32_t side = ARect.Bottom - ARect.Top;
  // The icon takes a square at the row's left edge as wide as the row is high; the text starts
  // after it. A row 24 high puts the text 24 to the right of its left edge.
  const TRect square{ARect.Left, ARect.Top, ARect.Left + side, ARect.Top + side};
  const TRect p = ListCentredRect(square, GetPreviewSize(AIndex));
  if (!ListRectEmpty(p)) DrawPreviewIcon(FWork, p, AIndex, State);
  DrawItemText(TRect{ARect.Left + side, ARect.Top, ARect.Right, ARect.Bottom}, AIndex, State);
}

void TRulerListView::DrawItemText(const TRect& ARect, int32_t AIndex, TListViewItemStatus State) {
  if (FPaper == nullptr) return;
  TQrListView::DrawItemText(ARect, AIndex, State);
}
