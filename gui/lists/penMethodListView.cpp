// The brush list: rows, selection, the type filter, the working copy and the
// item commands on the brush collection.
#include "gui/lists/penMethodListView.h"

#include <QScopedValueRollback>

#include <algorithm>

#include "gui/lists/penEditors.h"
#include "main/brush/penMethod.h"
#include "main/brush/penShape.h"
#include "main/raster/numeric.h"
#include "main/raster/vclUtil.h"
#include "main/toolwindow/penListRows.h"

namespace {

// The presentations the brush list offers: three icon sizes, three list sizes, text, lvDrop and
// lvDropMulti. The constructor stores them as FSupportTypes.
constexpr TListViewTypes kBrushListTypes =
    TListViewTypes(QrSetBit(lvIconS) | QrSetBit(lvIconM) | QrSetBit(lvIconL) | QrSetBit(lvListS) |
                   QrSetBit(lvListM) | QrSetBit(lvListL) | QrSetBit(lvText) | QrSetBit(lvDrop) |
                   QrSetBit(lvDropMulti));

// Only values below kPenMethodTypeCount can index FPenMtdIndexs or become the list's type.
// RememberRow and SelectRow test with this before doing either.
bool IsPenMethodType(uint8_t T) {
  return T < uint8_t(kPenMethodTypeCount);
}

// The working copy into a brush: its records and nib, then its own icon and
// name. The nib is written into a copy first, so that a failing conversion
// leaves the brush as it was.
bool WriteBrush(const TPaintParam& AParam, CPenMethodObj& ABrush) {
  CPenShapeObj nib;
  SPenMethodData data{};
  if (!AParam.Write(data, nib)) return false;
  // A failing setData returns before the nib, icon and name are touched. The answer depends only
  // on Write and setData.
  if (!ABrush.setData(data)) return false;
  (void)ABrush.setShape(nib);
  (void)ABrush.setIcon(AParam.FUserIcon ? AParam.FIconImage.get() : nullptr);
  ABrush.setName(AParam.FItemName);
  return true;
}

}  // namespace

uint8_t GetPenMethodPaintMode(const CPenMethodObj& ABrush) {
  TPaintMode pm;
  TPenMethodType t;
  // Both steps must succeed. A brush whose paint mode maps to no pen-method type also answers
  // kNoValue.
  if (!ABrush.getPaintMode(pm) || !PaintModeToPenMethodType(pm, t)) return kNoValue;
  return uint8_t(t);
}

TPenMethodListView::TPenMethodListView(QWidget* AOwner)
    : TQrListView(AOwner), FAliasParam(std::make_unique<TPaintParam>(pmPencil5)) {
  FSupportTypes = kBrushListTypes;
  SetListType(lvIconM);
}

TPenMethodListView::~TPenMethodListView() = default;

// ---- Binding ----

void TPenMethodListView::Attach(CPenMethodMngr* AManager, TStroke* AStroke) {
  FManager = AManager;
  FStroke = AStroke;
  // The remembered source index belonged to the previous collection. With -1, the next selection
  // reads its brush into the working copy.
  FAliasIndex = -1;
  // GetItemCount answers 0 for a null manager, so attaching nullptr leaves LastIndex at -1.
  if (GetItemCount() <= 0) {
    FLastIndex = -1;
  } else if (Supports(lvcSelect)) {
    FLastIndex = GetSelectIndex();
  } else {
    FLastIndex = 0;
  }
  DrawDropButton();
  UpdateDisplayPosition(true);
  if (FOnChangeManager) FOnChangeManager(*this);
}

CPenMethodMngr* TPenMethodListView::Detach() {
  CPenMethodMngr* m = FManager;
  FManager = nullptr;
  FStroke = nullptr;
  FLastIndex = -1;
  FAliasIndex = -1;
  UpdateDisplayPosition(true);
  return m;
}

// ---- Type, level and filter ----

TPaintMode TPenMethodListView::PaintModeOf() const {
  return PenMethodListPaintMode(FPaintLevel, FPenMtdType);
}

void TPenMethodListView::ChangePaintMode(TPaintMode Value) {
  TPenMethodType t;
  const TPaintLevel level = PaintModeToPaintLevel(Value);
  // A level of kNoValue, or a mode with no pen-method type, returns before anything changes.
  if (uint8_t(level) == kNoValue || !PaintModeToPenMethodType(Value, t)) return;
  FPaintLevel = level;
  AdoptPenMtdType(t);
  // This runs after the type is adopted, so a filtered list answers a row of the new type: the
  // current brush's row if it has that type, otherwise the row remembered for it.
  const int32_t row = GetSelectIndex();
  // The working copy already holding that brush keeps its unsaved edits.
  CPenMethodObj* brush = GetPenMtdObjRef(row);
  if (brush != nullptr && RowToIndex(row) != FAliasIndex) {
    ReadAlias(*brush);
    FAliasIndex = RowToIndex(row);
  }
  if (IsValidIndex(row)) SetSelectIndex(row);
  UpdateDisplayPosition(true);
  DoChange();
}

void TPenMethodListView::SetPaintLevel(TPaintLevel Value) {
  // Only the level changes; the type, rows and working copy stay as they are.
  if (Value == FPaintLevel) return;
  FPaintLevel = Value;
  DoChange();
}

void TPenMethodListView::SetListViewType(TPenMethodListViewType Value) {
  if (Value == FListViewType) return;
  FListViewType = Value;
  UpdateDisplayPosition(true);
}

void TPenMethodListView::ShowAllMethods(bool Value) {
  FListViewType = Value ? vtAll : vtByTypeVersion;
  UpdateDisplayPosition(true);
}

void TPenMethodListView::AdoptPenMtdType(TPenMethodType T) {
  if (T == FPenMtdType) return;
  FPenMtdType = T;
  if (FOnChangePaintMode) FOnChangePaintMode(*this);
}

// ---- Rows ----

std::vector<uint8_t> TPenMethodListView::BrushTypes() const {
  // Built anew on every call, so each row conversion walks the whole collection. GetSelectIndex
  // and CanDeleteItem keep one copy for their several lookups.
  std::vector<uint8_t> types;
  if (FManager == nullptr) return types;
  types.reserve(size_t(FManager->count()));
  for (int32_t i = 0; i < FManager->count(); ++i) {
    types.push_back(GetPenMethodPaintMode(*FManager->getObj(i)));
  }
  return types;
}

int32_t TPenMethodListView::RowToIndex(int32_t ARow) const {
  if (IsShowingAll()) return ARow;
  return PenMethodRowToIndex(BrushTypes(), FPenMtdType, ARow);
}

int32_t TPenMethodListView::IndexToRow(int32_t AIndex) const {
  if (IsShowingAll()) return AIndex;
  return PenMethodIndexToRow(BrushTypes(), FPenMtdType, AIndex);
}

int32_t TPenMethodListView::GetItemCount() const {
  if (FManager == nullptr) return 0;
  if (IsShowingAll()) return FManager->count();
  // Filtered, the count is the number of brushes of the current type. For example, types [A, B, A]
  // with type A give 2 rows.
  return PenMethodTypeCount(BrushTypes(), FPenMtdType);
}

bool TPenMethodListView::IsValidIndex(int32_t AIndex) const {
  if (FManager == nullptr) return false;
  if (IsShowingAll()) return FManager->isValid(AIndex);
  // Filtered, any row from 0 to the type's count minus one is valid; the collection's own isValid
  // is consulted only while showing all.
  return AIndex >= 0 && AIndex < GetItemCount();
}

CPenMethodObj* TPenMethodListView::GetPenMtdObjRef(int32_t AIndex) const {
  if (FManager == nullptr || !IsValidIndex(AIndex)) return nullptr;
  return FManager->getObj(RowToIndex(AIndex));
}

int32_t TPenMethodListView::GetSelectIndex() const {
  if (!Supports(lvcSelect) || FManager == nullptr) return -1;
  if (IsShowingAll()) return FManager->getCurIndex();
  const std::vector<uint8_t> types = BrushTypes();
  const int32_t cur = FManager->getCurIndex();
  // types has an entry for cur because isValid(cur) was checked first. For example, types [A, B,
  // A] with current index 2 and type A answer row 1.
  if (FManager->isValid(cur) && types[size_t(cur)] == uint8_t(FPenMtdType)) {
    return PenMethodIndexToRow(types, FPenMtdType, cur);
  }
  // The current brush has another type, so the row last remembered for this type is used. If the
  // filter now has fewer rows than that, row 0 is used.
  const int32_t remembered = FPenMtdIndexs[FPenMtdType];
  return remembered < PenMethodTypeCount(types, FPenMtdType) ? remembered : 0;
}

void TPenMethodListView::RememberRow(TPenMethodType T, int32_t ARow) {
  if (IsPenMethodType(uint8_t(T))) FPenMtdIndexs[T] = ARow;
}

void TPenMethodListView::SetSelectIndex(int32_t Value) {
  if (!IsValidIndex(Value)) return;
  // The paint-mode event the type change raises runs inside the selection:
  // its changes are this one's, raised once at the end.
  const bool outer = !FChanging;
  FChanging = true;
  SelectRow(Value);
  if (!outer) return;
  // FChanging is cleared before DoChange, because DoChange returns at once while it is set.
  FChanging = false;
  DoChange();
}

void TPenMethodListView::SelectRow(int32_t Value) {
  if (Supports(lvcSelect) && FManager != nullptr) {
    // The collection index is taken under the type in force before this selection. A type adopted
    // below does not change which brush is chosen.
    const int32_t index = RowToIndex(Value);
    CPenMethodObj* brush = FManager->getObj(index);
    if (IsShowingAll()) {
      FManager->setCurIndex(index);
      const uint8_t t = brush != nullptr ? GetPenMethodPaintMode(*brush) : kNoValue;
      // A brush whose type cannot be read leaves the list's type alone.
      if (IsPenMethodType(t)) {
        AdoptPenMtdType(TPenMethodType(t));
        // The remembered row is a row of the type's filtered list.
        RememberRow(TPenMethodType(t), PenMethodIndexToRow(BrushTypes(), TPenMethodType(t), index));
      }
    } else {
      // Filtered, the row is remembered under the current type before the collection's current
      // index moves.
      RememberRow(FPenMtdType, Value);
      FManager->setCurIndex(index);
    }
    // Selecting the brush the working copy already holds keeps its unsaved
    // edits: only another brush is read.
    if (brush != nullptr && index != FAliasIndex) {
      ReadAlias(*brush);
      FAliasIndex = index;
    }
    // Without lvcSelect or a collection, nothing changes here, FLastIndex included.
    FLastIndex = Value;
  }
}

QString TPenMethodListView::GetItemName(int32_t AIndex) {
  const CPenMethodObj* brush = GetPenMtdObjRef(AIndex);
  return brush != nullptr ? QString::fromStdU16String(brush->getName()) : QString();
}

void TPenMethodListView::SetItemName(int32_t AIndex, const QString& AName) {
  CPenMethodObj* brush = GetPenMtdObjRef(AIndex);
  if (brush == nullptr) return;
  const std::u16string name = AName.toStdU16String();
  // Renaming to the same name marks nothing modified and raises no change.
  if (name == brush->getName()) return;
  brush->setName(name);
  SetModified(true);
  DoChange();
}

TListViewItemTypes TPenMethodListView::GetItemType(int32_t /*AIndex*/) {
  // No row carries any item flag, so DblClick's lviFixedValue test never stops the editor in this
  // class.
  return 0;
}

// ---- The working copy ----

void TPenMethodListView::ReadAlias(const CPenMethodObj& ABrush) {
  // A brush whose records name no paint mode leaves the working copy as it
  // was.
  (void)FAliasParam->Read(ABrush.methodData, ABrush.getShapeObj(), ABrush.getName(),
                          ABrush.getIcon());
}

bool TPenMethodListView::SaveAlias() {
  if (FManager == nullptr) return true;
  // Without lvcSelect, GetSelectIndex answers -1 and no brush is written. The collection is still
  // marked modified and OnChange raised below.
  if (CPenMethodObj* brush = GetPenMtdObjRef(GetSelectIndex())) {
    (void)WriteBrush(*FAliasParam, *brush);
  }
  SetModified(true);
  DoChange();
  return true;
}

void TPenMethodListView::SetAliasParam(TPaintParamType AType, const std::u16string& AValue) {
  if (AType != ppItemName) return;
  FAliasParam->SetItemName(AValue);
  DoChange();
}

void TPenMethodListView::SetAliasParam(TPaintParamType AType, const TMTC* AValue) {
  if (AType != ppUserIcon) return;
  FAliasParam->SetIconImage(AValue);
  DoChange();
}

void TPenMethodListView::SetAliasParam(TPaintParamType AType, Single AValue) {
  TPaintParam& p = *FAliasParam;
  switch (AType) {
    case ppDensity:
      p.SetDensity(AValue);
      break;
    case ppSpace:
      p.SetSpace(AValue);
      break;
    case ppEffect1:
      p.SetEffect1(AValue);
      break;
    case ppEffect2:
      p.SetEffect2(AValue);
      break;
    case ppEffect3:
      p.SetEffect3(AValue);
      break;
    case ppPrsGamma:
      p.SetPrsGamma(AValue);
      break;
    case ppSmoothLevel:
      // The smoothing level is an integer: a value such as 2.5 is rounded by RoundFloat before it
      // is stored.
      p.SetSmoothLevel(RoundFloat(AValue));
      break;
    case ppRadius:
      p.SetRadius(AValue);
      break;
    case ppMinRadius:
      p.SetMinRadius(AValue);
      break;
    case ppAspect:
      p.SetAspect(AValue);
      break;
    case ppRotation:
      p.SetRotation(AValue);
      break;
    case ppFlat:
      p.SetFlat(AValue);
      break;
    case ppAdd:
      p.SetAdd(AValue);
      break;
    // With a number, ppShapeImage sets the shape image's scale. The TChannel overload sets the
    // image itself under the same type.
    case ppShapeImage:
      p.SetShapeImageScale(AValue);
      break;
    // Types this overload does not take return here, skipping DoChange.
    default:
      return;
  }
  DoChange();
}

void TPenMethodListView::SetAliasParam(TPaintParamType AType, bool AValue) {
  TPaintParam& p = *FAliasParam;
  switch (AType) {
    case ppPrsDensity:
      p.SetPrsDensity(AValue);
      break;
    case ppPrsRadius:
      p.SetPrsRadius(AValue);
      break;
    case ppUseGradient:
      p.SetUseGradient(AValue);
      break;
    case ppUseTone:
      p.SetUseTone(AValue);
      break;
    case ppSmoothEdge:
      p.SetSmoothEdge(AValue);
      break;
    case ppDigitize:
      p.SetDigitize(AValue);
      break;
    // Types that take no Boolean return here, skipping DoChange.
    default:
      return;
  }
  DoChange();
}

void TPenMethodListView::SetAliasParam(TPaintParamType AType, TInterpolateType AValue) {
  if (AType != ppInterpolateType) return;
  FAliasParam->SetInterpolateType(AValue);
  DoChange();
}

void TPenMethodListView::SetAliasParam(TPaintParamType AType, TPaintAirMap AValue) {
  if (AType != ppAirMap) return;
  FAliasParam->SetAirMap(AValue);
  DoChange();
}

void TPenMethodListView::SetAliasParam(TPaintParamType AType, const TChannel* AValue) {
  if (AType != ppShapeImage) return;
  FAliasParam->SetShapeImage(AValue);
  DoChange();
}

void TPenMethodListView::SetAliasShape(const CPenShapeObj& AShape) {
  (void)FAliasParam->Read(AShape);
  DoChange();
}

// ---- Commands ----

bool TPenMethodListView::AppendItem(std::unique_ptr<CPenMethodObj>& Item, bool Updt) {
  if (FManager == nullptr || Item == nullptr) return false;
  // Taken before appending, this is the new brush's row. It holds while showing all, and in a
  // filtered list when the brush has the list's type. For example, with 4 rows the new brush is
  // row 4.
  const int32_t row = GetItemCount();
  if (FManager->appendMethod(Item) < 0) return false;
  SetModified(true);
  // With -1, the brush selected next is read into the working copy, even if it has the same index
  // the copy came from.
  FAliasIndex = -1;
  (void)SelectItem(row, Updt);
  return true;
}

bool TPenMethodListView::InsertItem(int32_t AIndex, std::unique_ptr<CPenMethodObj>& Item,
                                    bool Updt) {
  if (FManager == nullptr || Item == nullptr) return false;
  // An index the collection cannot take appends, in either presentation.
  if (AIndex < 0 || AIndex > FManager->count()) return AppendItem(Item, Updt);
  // Success means the brush now sits exactly at AIndex. Any other answer counts as failure.
  if (FManager->insertMethod(AIndex, Item) != AIndex) return false;
  SetModified(true);
  // The brushes from AIndex on moved: the new one is read when selected.
  FAliasIndex = -1;
  // A filtered list selects the row that the new brush has.
  (void)SelectItem(IndexToRow(AIndex), Updt);
  return true;
}

bool TPenMethodListView::CreateItem(bool Updt) {
  const bool made = CreatePenMethodByEditor(*this);
  if (made) FAliasIndex = -1;
  (void)SelectItem(GetSelectIndex(), Updt);
  return made;
}

bool TPenMethodListView::EditItemValue(int32_t /*AIndex*/) {
  // AIndex plays no part: the editor works on the selected brush.
  const bool edited = EditPenMethodByEditor(*this);
  // The editor wrote the stored brush: the working copy reads it again.
  if (edited) FAliasIndex = -1;
  (void)SelectItem(GetSelectIndex(), true);
  return edited;
}

bool TPenMethodListView::CanDeleteItem(int32_t Dst) {
  const CPenMethodObj* brush = GetPenMtdObjRef(Dst);
  if (brush == nullptr || !TQrListView::CanDeleteItem(Dst)) return false;
  const uint8_t t = GetPenMethodPaintMode(*brush);
  const std::vector<uint8_t> types = BrushTypes();
  // The last brush of a type cannot be deleted. With types [A, B, A], the B row cannot go, and
  // either A row can.
  return std::count(types.begin(), types.end(), t) > 1;
}

bool TPenMethodListView::DeleteItem(int32_t Dst, bool Updt) {
  if (!CanDeleteItem(Dst)) return false;
  // The selection and the collection index are both taken before the deletion, because afterwards
  // the rows have shifted.
  const int32_t selected = GetSelectIndex();
  const int32_t deleted = RowToIndex(Dst);
  if (!FManager->deleteMethod(deleted)) return false;
  SetModified(true);
  // The working copy's brush moved down one, or is gone.
  if (deleted < FAliasIndex) {
    --FAliasIndex;
  } else if (deleted == FAliasIndex) {
    FAliasIndex = -1;
  }
  if (Supports(lvcSelect)) {
    // The same brush stays selected where possible. With selected row 3, deleting row 1 selects
    // row 2. Deleting the selected row 3 of 4 selects min(3, 2) = 2.
    const int32_t next = Dst < selected ? selected - 1 : std::min(selected, GetItemCount() - 1);
    if (IsValidIndex(next)) SetSelectIndex(next);
  } else {
    // Without selection support, the last index follows the same rule.
    FLastIndex = Dst < FLastIndex ? FLastIndex - 1 : std::min(FLastIndex, GetItemCount() - 1);
  }
  if (Updt) UpdateDisplayPosition(true);
  return true;
}

bool TPenMethodListView::DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) {
  // Only another brush list can receive the copy; any other view answers false.
  auto* dst = dynamic_cast<TPenMethodListView*>(&DstView);
  if (dst == nullptr) return false;
  const CPenMethodObj* brush = GetPenMtdObjRef(Src);
  if (brush == nullptr || !dst->CanDuplicateItem(Dst, *this, Src)) return false;
  auto copy = std::make_unique<CPenMethodObj>();
  if (!copy->copy(*brush)) return false;
  // Dst is a row of the destination list, converted to its collection index. InsertItem appends
  // when that index is out of range.
  const int32_t index = dst->IsShowingAll() ? Dst : dst->RowToIndex(Dst);
  return dst->InsertItem(index, copy, Updt);
}

bool TPenMethodListView::GetModified() const {
  // With a collection, the flag is the collection's; without one, the list's own flag is answered.
  return FManager != nullptr ? FManager->isModified() : FModified;
}

void TPenMethodListView::SetModified(bool Value) {
  if (FManager != nullptr) FManager->SetModified(Value);
  TQrListView::SetModified(Value);
}

// ---- The pop-up ----

bool TPenMethodListView::CreatePopupForm() {
  // Only one pop-up exists at a time, and none is made without a collection.
  if (FPopupForm || FManager == nullptr) return false;
  FPopupForm = CreatePenMethodPopup(*this, *FManager);
  // CreatePenMethodPopup answers nullptr for a collection without brushes, and then this answers
  // false.
  return FPopupForm != nullptr;
}

bool TPenMethodListView::DestroyPopupForm() {
  const bool had = FPopupForm != nullptr;
  DestroyPenMethodPopup(FPopupForm);
  return had;
}

void TPenMethodListView::PopupListChange(TQrListView& Sender) {
  // While the pop-up's change is handled, UserPick answers true. The rollback restores the
  // previous value on return.
  const QScopedValueRollback picking(FUserPick, true);
  if (auto* list = dynamic_cast<TPenMethodListView*>(&Sender)) {
    // The pop-up's type is adopted first, so OnChangePaintMode runs before the base class handles
    // the picked row.
    AdoptPenMtdType(list->PenMtdType());
  }
  TQrListView::PopupListChange(Sender);
}

bool TPenMethodListView::SelectItem(int32_t Dst, bool Updt) {
  const QScopedValueRollback picking(FUserPick, true);
  return TQrListView::SelectItem(Dst, Updt);
}

void TPenMethodListView::DoChange() {
  // A change raised while the change handler runs returns here. The rollback clears FChanging even
  // when the handler exits early.
  if (FChanging) return;
  const QScopedValueRollback changing(FChanging, true);
  TQrListView::DoChange();
}

void TPenMethodListView::PopupClose(TPopupBaseForm& Sender) {
  if (Sender.PopupResult() == mrOk) {
    DoChange();
  } else if (FPopupForm) {
    // The pop-up keeps the collection index it opened with.
    SetSelectIndex(IndexToRow(FPopupForm->OldIndex()));
  }
  UpdateDisplayPosition(true);
  // The pop-up's list loses its handlers before it is destroyed, so nothing it raises while being
  // torn down reaches this list.
  if (FPopupForm && FPopupForm->ListView() != nullptr) {
    FPopupForm->ListView()->SetOnChange(nullptr);
    FPopupForm->ListView()->SetOnModified(nullptr);
  }
  (void)DestroyPopupForm();
}

// ---- Drawing and the double click ----

void TPenMethodListView::DrawItemNormal(int32_t AIndex, TListViewItemStatus State) {
  if (!IsValidIndex(AIndex)) return;
  // Brush rows never draw as a drop target; that status bit is removed before drawing.
  TQrListView::DrawItemNormal(AIndex, TListViewItemStatus(State & ~QrSetBit(lviDropTarget)));
}

void TPenMethodListView::DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                                         TListViewItemStatus /*State*/) {
  const CPenMethodObj* brush = GetPenMtdObjRef(AIndex);
  // An empty or inverted rectangle draws nothing.
  if (brush == nullptr || ARect.Right <= ARect.Left || ARect.Bottom <= ARect.Top) return;
  // A fresh parameter set is built from the stored brush for each icon, so the icon never shows
  // the working copy's unsaved edits.
  const std::unique_ptr<TPaintParam> param = TPaintParam::CreateFromMethod(
      brush->methodData, brush->getShapeObj(), brush->getName(), brush->getIcon());
  if (param == nullptr) return;
  (void)param->DrawIcon(AImage, sRect{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom});
}

void TPenMethodListView::DblClick(uint32_t Shift, int32_t X, int32_t Y) {
  if (!Supports(lvcEditDialog)) return;
  const int32_t i = GetIndexAt(X, Y);
  // The editor opens only on the row clicked last, and not with Ctrl or Shift held.
  if (i != FLastIndex || (Shift & (ssCtrl | ssShift)) != 0) return;
  if (GetAreaType(X, Y) != lvaItem || QrSetHas(GetItemType(i), lviFixedValue)) return;
  FLastIndex = i;
  (void)EditItemValue(i);
}
