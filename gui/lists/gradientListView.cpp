#include "gui/lists/gradientListView.h"

#include <new>

#include "main/raster/warning.h"
#include "main/ui/appearance.h"
#include "main/ui/listSelection.h"

namespace {

constexpr TListViewItemTypes kAllItemTypes =
    TListViewItemTypes(QrSetBit(lviDisableDrag) | QrSetBit(lviFixedIndex) | QrSetBit(lviFixedName) |
                       QrSetBit(lviFixedValue));

eGradType ToGradType(TGradientType t) {
  switch (t) {
    case gtRadial:
      return gtRot;
    case gtCircular:
      return gtGrade;
    default:
      return gtLinear;
  }
}

TGradientType FromGradType(eGradType t) {
  switch (t) {
    case gtRot:
      return gtRadial;
    case gtGrade:
      return gtCircular;
    default:
      return gtStandard;
  }
}

sRGBA ToStopColor(TColor32 C) {
  sRGBA c{};
  c.R = C.r;
  c.G = C.g;
  c.B = C.b;
  c.A = 255;
  return c;
}

// The 32-bit image at the given size, its pixels usable.
bool SizeImage(TMTC& Image, int32_t W, int32_t H) {
  if (Image.Width() == W && Image.Height() == H && CDibCore::IsValid(&Image)) return true;
  return Image.Resize(W, H) && CDibCore::IsValid(&Image);
}

}  // namespace

TGradientListView::TGradientListView(QWidget* AOwner) : TQrListView(AOwner) {
  FSupportTypes = TListViewTypes((1u << (lvDropMulti + 1)) - 1);
  FUseCheckBoard = true;
  FPadding = true;
  FBorder = true;
  SetListType(lvIconM);
}

TGradientListView::~TGradientListView() = default;

// ---- The collection ----

void TGradientListView::Attach(CGradMngr* AManager) {
  FManager = AManager;
  if (Supports(lvcSelect)) {
    FLastIndex = GetSelectIndex();
  } else {
    FLastIndex = GetItemCount() > 0 ? 0 : -1;
  }
  if (FManager != nullptr) {
    SGradAttr common{};
    FManager->GetCommonAttr(common);
    TakeCommonAttr(common);
  }
  DrawDropButton();
  UpdateDisplayPosition(true);
  if (FOnChangeManager) FOnChangeManager(*this);
}

CGradMngr* TGradientListView::Detach() {
  CGradMngr* bound = FManager;
  FManager = nullptr;
  FLastIndex = -1;
  UpdateDisplayPosition(true);
  return bound;
}

// ---- The common attributes ----

void TGradientListView::SetCommonType(TGradientType Value) {
  if (Value == FCommonType) return;
  FCommonType = Value;
  DrawItems();
}

void TGradientListView::SetCommonRound(bool Value) {
  if (Value == FCommonRound) return;
  FCommonRound = Value;
  DrawItems();
}

void TGradientListView::SetCommonInfinity(bool Value) {
  if (Value == FCommonInfinity) return;
  FCommonInfinity = Value;
  DrawItems();
}

void TGradientListView::SetCommonRepeat(int32_t Value) {
  if (Value == FCommonRepeat) return;
  FCommonRepeat = Value;
  DrawItems();
}

SGradAttr TGradientListView::CommonAttr() const {
  SGradAttr a{};
  a.enbAttr = false;
  a.gradType = ToGradType(FCommonType);
  a.gradMap = FCommonRound ? gmReturn : gmNormal;
  a.gradRep = FCommonInfinity ? grEndless : grTimes;
  a.gradRepCnt = FCommonRepeat;
  return a;
}

void TGradientListView::TakeCommonAttr(const SGradAttr& Value) {
  FCommonType = FromGradType(Value.gradType);
  FCommonRound = Value.gradMap == gmReturn;
  FCommonInfinity = Value.gradRep == grEndless;
  FCommonRepeat = Value.gradRepCnt;
}

void TGradientListView::SetCommonAttr(const SGradAttr& Value) {
  TakeCommonAttr(Value);
  if (FManager != nullptr) FManager->SetCommonAttr(CommonAttr());
  DrawItems();
  DoChange();
}

// ---- The working gradation ----

CGradObj* TGradientListView::AliasGradient() const {
  return FManager != nullptr ? FManager->getModifiedGrad() : nullptr;
}

CColorSlotGroup* TGradientListView::AliasColorSlots() const {
  CGradObj* alias = AliasGradient();
  return alias != nullptr ? alias->crsg.get() : nullptr;
}

SGradAttr TGradientListView::LoadAliasAttributes() const {
  const CGradObj* alias = AliasGradient();
  return alias != nullptr ? alias->attr : SGradAttr{};
}

void TGradientListView::StoreAliasAttributes(const SGradAttr& Value) {
  if (FManager == nullptr) return;
  CGradObj* current = FManager->getActiveGrad();
  const CGradObj* alias = FManager->getModifiedGrad();
  if (current == nullptr || alias == nullptr) return;
  if (!FManager->changeModGradAttr(Value, true)) {
    ShowWarning("操作に失敗しました");
    return;
  }
  if (Value.enbAttr) {
    current->copyGradAttr(alias->attr);
    DrawItems();
    DoChange();
  } else {
    current->copyGradAttr(Value);
    SetCommonAttr(Value);
  }
}

bool TGradientListView::SetColor(TColor32 Foreground, TColor32 Background) {
  if (FManager == nullptr || FManager->count() == 0) return false;
  if (!FManager->setColors(ToStopColor(Foreground), ToStopColor(Background))) return false;
  DrawItems();
  DoChange();
  return true;
}

// ---- Items ----

CGradObj* TGradientListView::GetItemRef(int32_t AIndex) const {
  return FManager != nullptr ? FManager->getGrad(AIndex) : nullptr;
}

CGradObj* TGradientListView::GetSelectItemRef() const {
  return GetItemRef(GetSelectIndex());
}

bool TGradientListView::SetItem(int32_t AIndex, const CGradObj& Item) {
  CGradObj* g = GetItemRef(AIndex);
  if (g == nullptr) return false;
  const bool copied = g->copy(Item);
  // The working gradation follows the current one.
  if (g == FManager->getActiveGrad()) (void)FManager->makeModifiedGrad();
  SetModified(true);
  DoChange();
  return copied;
}

bool TGradientListView::SetSelectItem(const CGradObj& Item) {
  if (!Supports(lvcSelect)) return false;
  return SetItem(GetSelectIndex(), Item);
}

bool TGradientListView::AppendItem(std::unique_ptr<CGradObj> Item, bool Updt) {
  return InsertItem(-1, std::move(Item), Updt);
}

bool TGradientListView::InsertItem(int32_t AIndex, std::unique_ptr<CGradObj> Item, bool Updt) {
  if (FManager == nullptr || Item == nullptr) return false;
  const int32_t at = IsValidIndex(AIndex) ? AIndex : GetItemCount();
  if (QrSetHas(GetItemType(at), lviFixedIndex)) return false;
  if (FManager->insertGrad(at, std::move(Item)) < 0) return false;
  SetModified(true);
  return SelectItem(at, Updt);
}

// ---- The item interface ----

int32_t TGradientListView::GetItemCount() const {
  return FManager != nullptr ? FManager->count() : 0;
}

TListViewItemTypes TGradientListView::GetItemType(int32_t AIndex) {
  if (FManager == nullptr || FManager->isSpecialIdx(AIndex)) return kAllItemTypes;
  if (FManager->hasSpecialGrad() && FManager->count() <= 1) {
    return TListViewItemTypes(QrSetBit(lviFixedIndex));
  }
  return 0;
}

QString TGradientListView::GetItemName(int32_t AIndex) {
  const CGradObj* g = GetItemRef(AIndex);
  if (g == nullptr) return QString();
  return QString::fromStdU16String(g->crsg->name);
}

void TGradientListView::SetItemName(int32_t AIndex, const QString& AName) {
  CGradObj* g = GetItemRef(AIndex);
  if (g == nullptr || QrSetHas(GetItemType(AIndex), lviFixedName)) return;
  const std::u16string name = AName.toStdU16String();
  if (name == g->crsg->name) return;
  g->crsg->setName(name);
  SetModified(true);
  DoChange();
}

bool TGradientListView::CanMoveItem(int32_t Dst, int32_t Src) {
  if (!TQrListView::CanMoveItem(Dst, Src)) return false;
  return FManager == nullptr || !FManager->isSpecialIdx(Dst);
}

bool TGradientListView::CanInsertItem(int32_t Dst, TQrListView& SrcView, int32_t Src) {
  if (!TQrListView::CanInsertItem(Dst, SrcView, Src)) return false;
  return FManager == nullptr || !FManager->isSpecialIdx(Dst);
}

bool TGradientListView::CanDeleteItem(int32_t Dst) {
  if (!TQrListView::CanDeleteItem(Dst)) return false;
  return FManager != nullptr && FManager->count() > 1 && !FManager->isSpecialIdx(Dst);
}

int32_t TGradientListView::GetSelectIndex() const {
  if (FManager == nullptr || !Supports(lvcSelect)) return -1;
  return FManager->getCurIndex();
}

void TGradientListView::SetSelectIndex(int32_t Value) {
  if (!IsValidIndex(Value)) return;
  // setCurGrad makes the working gradation anew.
  if (Supports(lvcSelect)) (void)FManager->setCurGrad(Value);
  FLastIndex = Value;
  DoChange();
}

void TGradientListView::SetSupportCommand(TListViewCommandTypes ACommand) {
  FSupportCommand = ACommand;
  FPadding = true;
  FBorder = true;
  FHilight = Supports(lvcSelect);
  DrawItems();
}

bool TGradientListView::GetModified() const {
  return FManager != nullptr ? FManager->isModified() : TQrListView::GetModified();
}

void TGradientListView::SetModified(bool Value) {
  if (FManager != nullptr) FManager->SetModified(Value);
  TQrListView::SetModified(Value);
}

// ---- Commands ----

void TGradientListView::ReselectCurrent() {
  if (FManager != nullptr) (void)SelectItem(FManager->getCurIndex(), true);
}

bool TGradientListView::CreateItem(bool /*Updt*/) {
  const bool created = CreateGradientByEditor(*this);
  ReselectCurrent();
  return created;
}

bool TGradientListView::EditItemValue(int32_t /*AIndex*/) {
  const bool edited = EditGradientByEditor(*this);
  ReselectCurrent();
  return edited;
}

bool TGradientListView::DeleteItem(int32_t Dst, bool Updt) {
  if (!CanDeleteItem(Dst) || !FManager->deleteGrad(Dst)) return false;
  SetModified(true);
  if (Supports(lvcSelect)) {
    // The collection moved its current gradation by the same rule.
    (void)SelectItem(FManager->getCurIndex(), Updt);
  } else {
    FLastIndex = ListSelectionAfterDelete(FLastIndex, Dst, GetItemCount());
    UpdateDisplayPosition(true);
  }
  return true;
}

bool TGradientListView::DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) {
  const CGradObj* src = GetItemRef(Src);
  if (src == nullptr) return false;
  auto* dst = dynamic_cast<TGradientListView*>(&DstView);
  if (dst == nullptr || !dst->CanDuplicateItem(Dst, *this, Src)) return false;
  std::unique_ptr<CGradObj> copy;
  try {
    copy = std::make_unique<CGradObj>(*src);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return dst->InsertItem(Dst, std::move(copy), Updt);
}

// ---- Drawing ----

void TGradientListView::DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                                        TListViewItemStatus State) {
  const CGradObj* g = GetItemRef(AIndex);
  const int32_t w = ARect.Right - ARect.Left;
  const int32_t h = ARect.Bottom - ARect.Top;
  if (g == nullptr || w < 1 || h < 1 || !SizeImage(FRenderWork, w, h)) return;
  const SGradAttr attr =
      !g->attr.enbAttr || FManager->isSpecialIdx(AIndex) ? CommonAttr() : g->attr;
  FRenderWork.PixelFill(0);
  if (!DrawGradation(FRenderWork, *g, attr)) return;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      AImage.SetPixel(ARect.Left + x, ARect.Top + y,
                      TColor32::FromBGRA(FRenderWork.getColor(x, y)));
    }
  }
  if (QrSetHas(State, lviSelect) || QrSetHas(State, lviDragTarget)) {
    (void)AImage.DrawRectangle(sRect{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom}, 2,
                               SysColor32Highlight, BlendCopy, BlendCopy);
  }
}

// ---- The pop-up ----

bool TGradientListView::CreatePopupForm() {
  if (FPopupForm || FManager == nullptr) return false;
  FPopupForm = CreateGradientPopup(*this, *FManager);
  return FPopupForm != nullptr;
}

bool TGradientListView::DestroyPopupForm() {
  const bool had = FPopupForm != nullptr;
  DestroyGradientPopup(FPopupForm);
  return had;
}

void TGradientListView::PopupListChange(TQrListView& Sender) {
  if (auto* popup = dynamic_cast<TPresetPopupForm*>(FPopupForm.get())) popup->ReadGradAttr();
  TQrListView::PopupListChange(Sender);
}

std::unique_ptr<TPresetPopupForm> CreateGradientPopup(TGradientListView& /*AListView*/,
                                                      CGradMngr& /*AManager*/) {
  return nullptr;
}

void DestroyGradientPopup(std::unique_ptr<TListPopupForm>& AForm) {
  if (AForm) AForm.release()->deleteLater();
}

bool CreateGradientByEditor(TGradientListView& /*AListView*/) {
  return false;
}

bool EditGradientByEditor(TGradientListView& /*AListView*/) {
  return false;
}
