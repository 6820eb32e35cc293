// The nib list: rows with the working nib, selection, the item commands on
// the nib collection and the nib previews with their radius label.
#include "gui/lists/penNibListView.h"

#include <algorithm>

#include "gui/lists/penEditors.h"
#include "main/brush/brushPreview.h"
#include "main/brush/penShape.h"
#include "main/toolwindow/penListRows.h"
#include "main/ui/appearance.h"
#include "main/ui/uiText.h"

namespace {

constexpr TListViewTypes kNibListTypes =
    TListViewTypes(QrSetBit(lvIconM) | QrSetBit(lvIconL) | QrSetBit(lvListM) | QrSetBit(lvListL) |
                   QrSetBit(lvDrop) | QrSetBit(lvDropMulti));

constexpr TListViewItemTypes kAllItemFlags =
    TListViewItemTypes(QrSetBit(lviDisableDrag) | QrSetBit(lviFixedIndex) | QrSetBit(lviFixedName) |
                       QrSetBit(lviFixedValue));

// The radius label's ellipse: Window at this opacity under the text.
constexpr uint8_t kRadiusLabelAlpha = 204;

}  // namespace

// The view owns its working nib, which starts as a fresh CPenShapeObj; FNibWork is the scratch
// surface the previews are drawn on, cleared to SysColor32BtnFace unless a row is lit.
TPenNibListView::TPenNibListView(QWidget* AOwner)
    : TQrListView(AOwner), FAlias(std::make_unique<CPenShapeObj>()), FNibWork(SysColor32BtnFace) {
  // Only the view types in kNibListTypes are offered, and the list opens as medium icons.
  FSupportTypes = kNibListTypes;
  SetListType(lvIconM);
}

TPenNibListView::~TPenNibListView() = default;

// ---- Binding ----

void TPenNibListView::Attach(CPenShapeMngr* AManager) {
  // FManager is set first because GetItemCount and GetSelectIndex below both read it.
  FManager = AManager;
  FAliasSelected = FManager != nullptr && !FManager->isValidEx(FManager->getCurIndex());
  // GetItemCount counts the working-nib row, so with UseAlias an empty collection still has one
  // row and LastIndex comes from SelectIndex or is 0.
  if (GetItemCount() <= 0) {
    FLastIndex = -1;
  } else if (Supports(lvcSelect)) {
    FLastIndex = GetSelectIndex();
  } else {
    FLastIndex = 0;
  }
  DrawDropButton();
  UpdateDisplayPosition(true);
  // OnChangeManager fires last, so a handler already sees the new rows and layout.
  if (FOnChangeManager) FOnChangeManager(*this);
}

// The collection is handed back and never deleted here; FLastIndex -1 marks that no row is
// selected.
CPenShapeMngr* TPenNibListView::Detach() {
  CPenShapeMngr* m = FManager;
  FManager = nullptr;
  FLastIndex = -1;
  UpdateDisplayPosition(true);
  return m;
}

// ---- The working nib ----

void TPenNibListView::EnableAlias(bool Value) {
  if (Value == FUseAlias) return;
  // The row is read before FUseAlias flips, because GetSelectIndex adds 1 only with UseAlias:
  // stored nib 2 is row 2 without the working nib, and after switching it on it is selected again
  // as row 3.
  const int32_t remembered = GetSelectIndex();
  FUseAlias = Value;
  FAliasSelected = false;
  if (FManager != nullptr) (void)SelectItem(Value ? remembered + 1 : remembered - 1, false);
  UpdateDisplayPosition(true);
}

// Only the previews change, so a redraw is enough and the layout stays.
void TPenNibListView::SetDrawRadius(bool Value) {
  if (Value == FDrawRadius) return;
  FDrawRadius = Value;
  DrawItems();
}

// ---- Rows ----

int32_t TPenNibListView::GetItemCount() const {
  // With 5 stored nibs and UseAlias this gives 6 rows.
  const int32_t stored = FManager != nullptr ? FManager->count() : 0;
  return stored + (FUseAlias ? 1 : 0);
}

bool TPenNibListView::IsValidIndex(int32_t AIndex) const {
  // Row -1 also counts as valid here, so SetSelectIndex(-1) can clear a working-nib selection.
  if (FUseAlias && (AIndex == 0 || AIndex == -1)) return true;
  return FManager != nullptr && FManager->isValid(StoredIndex(AIndex));
}

CPenShapeObj* TPenNibListView::GetItemRef(int32_t AIndex) const {
  if (FUseAlias && AIndex == 0) return FAlias.get();
  if (FManager == nullptr) return nullptr;
  return FManager->getObj(StoredIndex(AIndex));
}

CPenShapeObj* TPenNibListView::GetSelectItemRef() const {
  // If the collection has no current object, the working nib is returned instead, so the result is
  // never null.
  if (Supports(lvcSelect) && !FAliasSelected && FManager != nullptr) {
    if (CPenShapeObj* nib = FManager->getCurObj()) return nib;
  }
  return FAlias.get();
}

int32_t TPenNibListView::GetSelectIndex() const {
  // -1 stands both for "working nib selected" and for "nothing to select"; otherwise the
  // collection's current index is shifted to its row.
  if (!Supports(lvcSelect) || FManager == nullptr || FAliasSelected) return -1;
  return FManager->getCurIndex() + (FUseAlias ? 1 : 0);
}

void TPenNibListView::SetSelectIndex(int32_t Value) {
  // -1 passes even when IsValidIndex rejects it and means no row.
  if (!IsValidIndex(Value) && Value != -1) return;
  if (Supports(lvcSelect)) {
    if (FUseAlias) {
      // With UseAlias, row 0 selects the working nib and row k > 0 makes stored nib k - 1 current;
      // row -1 only clears FAliasSelected and leaves the collection's index alone.
      FAliasSelected = Value == 0;
      if (Value > 0 && FManager != nullptr) FManager->setCurIndex(Value - 1);
    } else if (FManager != nullptr) {
      // Without the working-nib row, rows and stored indexes match, and -1 goes to setCurIndexEx
      // unchanged.
      FManager->setCurIndexEx(Value);
    }
  } else if (FUseAlias) {
    // Lists without lvcSelect keep no stored selection, so the working nib counts as selected
    // whatever row was given.
    FAliasSelected = true;
  }
  // FLastIndex follows each accepted row, so DeleteItem has a position to move when there is no
  // lvcSelect.
  FLastIndex = Value;
  DoChange();
}

void TPenNibListView::SetSelectItem(const CPenShapeObj& AItem) {
  CPenShapeObj* nib = GetSelectItemRef();
  (void)nib->copy(AItem);
  // The working nib is not in the collection, so editing it leaves the collection unmodified.
  if (nib != FAlias.get()) SetModified(true);
  DoChange();
}

void TPenNibListView::SetItem(int32_t AIndex, const CPenShapeObj& AItem) {
  if (CPenShapeObj* nib = GetItemRef(AIndex)) (void)nib->copy(AItem);
}

void TPenNibListView::SetAlias(const CPenShapeObj& AItem, bool ASelect) {
  (void)FAlias->copy(AItem);
  if (ASelect && FUseAlias) {
    SetSelectIndex(0);
  } else {
    DoChange();
  }
  // Row 0 previews the working nib, so it must be repainted after the copy.
  DrawItems();
}

QString TPenNibListView::GetItemName(int32_t AIndex) {
  // Without a collection every row gets this same fixed text.
  if (FManager == nullptr) return QString::fromUtf8("未定義");
  const CPenShapeObj* nib = GetItemRef(AIndex);
  if (nib == nullptr) return QString();
  // The radius is printed with up to 4 significant digits (12.5 gives "12.5") and the minimum as a
  // rounded percent (0.25 gives "25").
  return QString::fromUtf8("半径 %1px, 最小 %2%")
      .arg(QString::asprintf("%0.4g", double(nib->GetRealRadius())),
           QString::asprintf("%0.0f", double(nib->getRadiusMinSingle()) * 100.0));
}

TListViewItemTypes TPenNibListView::GetItemType(int32_t AIndex) {
  // Row 0 (and anything below it) gets every fixed flag plus lviDisableDrag, so the working nib
  // cannot be dragged, renamed or moved; stored rows only have their names fixed.
  if (FUseAlias && AIndex <= 0) return kAllItemFlags;
  return TListViewItemTypes(QrSetBit(lviFixedName));
}

// ---- Commands ----

bool TPenNibListView::AppendItem(std::unique_ptr<CPenShapeObj>& Item, bool Updt) {
  if (FManager == nullptr || Item == nullptr) return false;
  const int32_t index = FManager->appendShape(std::move(Item));
  // The stored index becomes a row: stored index 4 is row 5 with UseAlias; a negative index means
  // the append failed.
  const int32_t row = index < 0 ? -1 : index + (FUseAlias ? 1 : 0);
  if (index < 0 || !IsValidIndex(row)) return false;
  SetModified(true);
  (void)SelectItem(row, Updt);
  return true;
}

bool TPenNibListView::InsertItem(int32_t AIndex, std::unique_ptr<CPenShapeObj>& Item, bool Updt) {
  if (FManager == nullptr || Item == nullptr) return false;
  // The working-nib row and row -1 name no stored place: they append too.
  if (!IsValidIndex(AIndex) || StoredIndex(AIndex) < 0) return AppendItem(Item, Updt);
  if (FManager->insertShape(StoredIndex(AIndex), Item) < 0) return false;
  SetModified(true);
  (void)SelectItem(AIndex, Updt);
  return true;
}

bool TPenNibListView::CreateItem(bool Updt) {
  // The editor helper adds the nib itself; reselecting the current row afterwards makes the view
  // show and scroll to whatever the collection now calls current.
  const bool made = CreatePenNibByEditor(*this, nullptr);
  (void)SelectItem(GetSelectIndex(), Updt);
  return made;
}

bool TPenNibListView::CreateItem(const CPenShapeObj& CopyObj, bool Updt) {
  const bool made = CreatePenNibByEditor(*this, &CopyObj);
  (void)SelectItem(GetSelectIndex(), Updt);
  return made;
}

bool TPenNibListView::EditItemValue(int32_t /*AIndex*/) {
  const bool edited = EditPenNibByEditor(*this);
  (void)SelectItem(GetSelectIndex(), true);
  return edited;
}

bool TPenNibListView::CanDeleteItem(int32_t Dst) {
  // The working-nib row is not counted: with UseAlias, 2 rows means one stored nib, which cannot
  // be deleted.
  return TQrListView::CanDeleteItem(Dst) && GetItemCount() > (FUseAlias ? 2 : 1);
}

bool TPenNibListView::DeleteItem(int32_t Dst, bool Updt) {
  if (!CanDeleteItem(Dst) || FManager == nullptr) return false;
  // The selected row is taken before deleting; lists without lvcSelect use FLastIndex instead.
  const int32_t selected = Supports(lvcSelect) ? GetSelectIndex() : FLastIndex;
  if (!FManager->deleteShape(StoredIndex(Dst))) return false;
  SetModified(true);
  // With selection at row 3, deleting row 1 moves it to row 2, the same nib; deleting row 3 itself
  // keeps row 3 if one is still there, or else picks the new last row.
  const int32_t next = Dst < selected ? selected - 1 : std::min(selected, GetItemCount() - 1);
  if (Supports(lvcSelect)) {
    // With the working nib selected there is no stored selection to move.
    if (selected >= 0 && IsValidIndex(next)) SetSelectIndex(next);
  } else {
    FLastIndex = next;
  }
  if (Updt) UpdateDisplayPosition(true);
  return true;
}

bool TPenNibListView::DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) {
  // Nibs only go to another nib list; any other view gets false.
  auto* dst = dynamic_cast<TPenNibListView*>(&DstView);
  if (dst == nullptr) return false;
  const CPenShapeObj* nib = GetItemRef(Src);
  if (nib == nullptr || !dst->CanDuplicateItem(Dst, *this, Src)) return false;
  // Dst is a row of the destination: one that it lacks is its end.
  if (!dst->IsValidIndex(Dst)) Dst = dst->GetItemCount();
  // A fresh copy goes to the destination, so the source nib stays untouched; InsertItem then gives
  // the copy to the destination's collection.
  auto copy = std::make_unique<CPenShapeObj>();
  if (!copy->copy(*nib)) return false;
  return dst->InsertItem(Dst, copy, Updt);
}

bool TPenNibListView::GetModified() const {
  // With no collection, the base class's own flag answers.
  return FManager != nullptr ? FManager->isModified() : FModified;
}

void TPenNibListView::SetModified(bool Value) {
  // Both flags are set, so the value survives after Detach.
  if (FManager != nullptr) FManager->SetModified(Value);
  TQrListView::SetModified(Value);
}

bool TPenNibListView::CreatePopupForm() {
  // At most one pop-up at a time, and only with a collection to show in it.
  if (FPopupForm || FManager == nullptr) return false;
  FPopupForm = CreatePenNibPopup(*this, *FManager, *FAlias, GetSelectIndex());
  return FPopupForm != nullptr;
}

bool TPenNibListView::DestroyPopupForm() {
  const bool had = FPopupForm != nullptr;
  // DestroyPenNibPopup releases the form; the result tells whether one existed.
  DestroyPenNibPopup(FPopupForm);
  return had;
}

// ---- The preview ----

void TPenNibListView::DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                                      TListViewItemStatus State) {
  const CPenShapeObj* nib = GetItemRef(AIndex);
  if (nib == nullptr) return;
  const int32_t w = ARect.Right - ARect.Left;
  const int32_t h = ARect.Bottom - ARect.Top;
  const Single radius = nib->GetRealRadius();
  // NibPreviewFitFor decides whether this slot can show the nib and at what scale; when Draw is
  // false the slot is left as it was.
  const TNibPreviewFit fit = NibPreviewFitFor(w, h, radius);
  if (!fit.Draw) return;
  // A row is lit only when FUseSelectPreview is set and the row is selected or a drag target; lit
  // rows get the window colour and a highlight frame.
  const bool lit =
      FUseSelectPreview && (QrSetHas(State, lviSelect) || QrSetHas(State, lviDragTarget));
  FNibWork.SetColor(lit ? SysColor32Window : SysColor32BtnFace);
  // If the surface can't take the slot's size, nothing is drawn.
  if (!FNibWork.SetSize(w, h)) return;
  (void)FNibWork.Clear();
  // The shape parameters are initialized, filled from the nib and cleared again around the one
  // draw call that uses them.
  TShapeImageParam shape;
  InitShapeImageParam(shape);
  ShapeImageParamFromPenShape(*nib, shape);
  (void)DrawNibShapeImage(FNibWork, shape, SysColor32WindowText, SysColor32WindowText, false,
                          fit.Scale);
  ClearShapeImageParam(shape);
  // The radius label appears only on reduced previews and only while DrawRadius is on.
  if (fit.Reduced && FDrawRadius) {
    // The radius is rounded to a whole number: 7.6 prints as "8".
    const std::u16string text = QString::asprintf("%1.0f", double(radius)).toStdU16String();
    sRect box{0, 0, 0, 0};
    // With DT_CALCRECT the call only measures, leaving the text's size in box.
    if (FNibWork.DrawText(text, box, Font(), SysColor32WindowText, DT_CALCRECT | DT_SINGLELINE)) {
      const int32_t tw = box.x1 - box.x0;
      const int32_t th = box.y1 - box.y0;
      // The label goes in the bottom-right corner: in a 48×48 slot a 14×10 label gets {34, 38, 48,
      // 48}.
      box = sRect{w - tw, h - th, w, h};
      const TColor32 veil = MakeColor32(SysColor32Window.r, SysColor32Window.g, SysColor32Window.b,
                                        kRadiusLabelAlpha);
      (void)FNibWork.FillEllipse(
          TPointSingle{Single(box.x0) + Single(tw) / 2.0f, Single(box.y0) + Single(th) / 2.0f},
          TPointSingle{Single(tw) / 2.0f, Single(th) / 2.0f}, 0.0f, veil, LerpByteSingle,
          BlendKeep);
      (void)FNibWork.DrawText(text, box, Font(), SysColor32WindowText, DT_SINGLELINE);
    }
  }
  (void)AImage.Copy(ARect.Left, ARect.Top, w, h, FNibWork.Image(), 0, 0, w, h);
  // The 1-pixel highlight frame goes on the item surface after the copy, so it sits over the
  // preview.
  if (lit) {
    (void)AImage.DrawRectangle(sRect{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom}, 1,
                               SysColor32Highlight, BlendCopy, BlendCopy);
  }
}
