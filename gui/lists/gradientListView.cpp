/*
 * Implements the gradation list over a CGradMngr collection. The four common attributes live in
 * fields here; they are read from the collection on Attach, rebuilt into an SGradAttr by
 * CommonAttr and pushed back by SetCommonAttr. Attribute changes go to the collection's working
 * gradation first and are then copied into its active gradation. The special index is guarded in
 * the item type and in the move, insert and delete checks. Previews are rendered into the shared
 * FRenderWork bitmap and then copied out. The gradation editor is kept in a function-local static
 * that the create and edit paths read.
 */
#include "gui/lists/gradientListView.h"

#include <utility>

#include "main/raster/warning.h"
#include "main/ui/appearance.h"

namespace {

// Every restricting flag at once; GetItemType gives it to the special index and to every index
// while no collection is bound.
constexpr TListViewItemTypes kAllItemTypes =
    TListViewItemTypes(QrSetBit(lviDisableDrag) | QrSetBit(lviFixedIndex) | QrSetBit(lviFixedName) |
                       QrSetBit(lviFixedValue));

// Any other value, gtStandard included, maps to gtLinear.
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

// Any other eGradType reads as gtStandard, so gtRadial survives a round trip (gtRadial → gtRot →
// gtRadial) while an unknown type comes back as gtLinear.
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

// The colour's own alpha is dropped: every stop colour is fully opaque.
sRGBA ToStopColor(TColor32 C) {
  sRGBA c{};
  c.R = C.r;
  c.G = C.g;
  c.B = C.b;
  c.A = 255;
  return c;
}

}  // namespace

TGradientListView::TGradientListView(QWidget* AOwner)
    : TCollectionListView<TGradientCollection>(AOwner, true) {}

TGradientListView::~TGradientListView() = default;

// ---- The collection ----

void TGradientListView::ManagerAttached() {
  // Only the fields are filled here; nothing is pushed back to the collection, and Attach draws
  // afterwards.
  SGradAttr common{};
  FManager->GetCommonAttr(common);
  TakeCommonAttr(common);
}

void TGradientListView::ManagerDetached() {
  // With no collection there is no item for the last index to name.
  FLastIndex = -1;
}

// ---- The common attributes ----

void TGradientListView::SetCommonType(TGradientType Value) {
  // An equal value returns early, so there is no redraw.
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
  // The collection receives the record rebuilt from the fields, not Value itself, so its
  // own-attributes flag is always false.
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
  // The working gradation changes first; a refusal warns and leaves the current gradation and the
  // common attributes untouched.
  if (!FManager->changeModGradAttr(Value, true)) {
    ShowWarning("操作に失敗しました");
    return;
  }
  // With the own flag set, the current gradation takes the working gradation's attributes as they
  // stand after the change. Without it, the current gradation takes Value, and SetCommonAttr
  // redraws and fires OnChange itself.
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
  // An empty collection answers false without calling setColors.
  if (FManager == nullptr || FManager->count() == 0) return false;
  if (!FManager->setColors(ToStopColor(Foreground), ToStopColor(Background))) return false;
  DrawItems();
  DoChange();
  return true;
}

// ---- Items ----

CGradObj* TGradientListView::GetSelectItemRef() const {
  return GetItemRef(GetSelectIndex());
}

// ---- The item interface ----

TListViewItemTypes TGradientListView::GetItemType(int32_t AIndex) {
  if (FManager == nullptr || FManager->isSpecialIdx(AIndex)) return kAllItemTypes;
  // With the special gradation and at most one entry, other indexes also report lviFixedIndex,
  // which TCollectionListView::InsertItem checks before inserting.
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
  // An unchanged name returns before the modified flag is set.
  if (name == g->crsg->name) return;
  g->crsg->setName(name);
  SetModified(true);
  DoChange();
}

bool TGradientListView::CanMoveItem(int32_t Dst, int32_t Src) {
  if (!TQrListView::CanMoveItem(Dst, Src)) return false;
  // Without a collection only the base rule applies.
  return FManager == nullptr || !FManager->isSpecialIdx(Dst);
}

bool TGradientListView::CanInsertItem(int32_t Dst, TQrListView& SrcView, int32_t Src) {
  if (!TQrListView::CanInsertItem(Dst, SrcView, Src)) return false;
  return FManager == nullptr || !FManager->isSpecialIdx(Dst);
}

bool TGradientListView::CanDeleteItem(int32_t Dst) {
  // The base check is false without a collection, so isSpecialIdx is reached only while FManager
  // is set.
  return TCollectionListView::CanDeleteItem(Dst) && !FManager->isSpecialIdx(Dst);
}

// ---- Drawing ----

void TGradientListView::DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                                        TListViewItemStatus State) {
  const CGradObj* g = GetItemRef(AIndex);
  const int32_t w = ARect.Right - ARect.Left;
  const int32_t h = ARect.Bottom - ARect.Top;
  // SizeRenderWork resizes the shared bitmap only when the row size differs from the previous one.
  if (g == nullptr || w < 1 || h < 1 || !SizeRenderWork(w, h)) return;
  const SGradAttr attr =
      !g->attr.enbAttr || FManager->isSpecialIdx(AIndex) ? CommonAttr() : g->attr;
  // Cleared for each row because FRenderWork is reused across rows.
  FRenderWork.PixelFill(0);
  if (!DrawGradation(FRenderWork, *g, attr)) return;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      AImage.SetPixel(ARect.Left + x, ARect.Top + y,
                      TColor32::FromBGRA(FRenderWork.getColor(x, y)));
    }
  }
  // Selected and drag-target rows get a 2-pixel highlight frame over the preview.
  if (QrSetHas(State, lviSelect) || QrSetHas(State, lviDragTarget)) {
    (void)AImage.DrawRectangle(sRect{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom}, 2,
                               SysColor32Highlight, BlendCopy, BlendCopy);
  }
}

// ---- The pop-up ----

bool TGradientCollection::CreateByEditor(TGradientListView& V) {
  // These four forward the collection hooks to the free functions below.
  return CreateGradientByEditor(V);
}

bool TGradientCollection::EditByEditor(TGradientListView& V) {
  return EditGradientByEditor(V);
}

std::unique_ptr<TPresetPopupForm> TGradientCollection::CreatePopup(TGradientListView& V,
                                                                   CGradMngr& M) {
  return CreateGradientPopup(V, M);
}

void TGradientCollection::DestroyPopup(std::unique_ptr<TListPopupForm>& AForm) {
  DestroyGradientPopup(AForm);
}

namespace {

TGradientEditorProc& GradientEditor() {
  // One editor for the whole program; it stays empty until SetGradientEditor installs one.
  static TGradientEditorProc editor;
  return editor;
}

}  // namespace

TGradientEditorProc SetGradientEditor(TGradientEditorProc AEditor) {
  return std::exchange(GradientEditor(), std::move(AEditor));
}

bool EditGradientByEditor(TGradientListView& AListView) {
  // A copy, so that the editor may be replaced while it runs.
  const TGradientEditorProc editor = GradientEditor();
  return editor ? editor(AListView) : false;
}

bool CreateGradientByEditor(TGradientListView& AListView) {
  // The editor is checked first, so no copy is added while none is installed.
  if (!GradientEditor()) return false;
  const int32_t count = AListView.GetItemCount();
  // An index equal to the count appends: with 5 gradations, the copy goes to index 5 and is
  // selected with notification before the editor opens.
  if (!AListView.DuplicateItem(AListView, count, AListView.GetSelectIndex(), true)) return false;
  return EditGradientByEditor(AListView);
}
