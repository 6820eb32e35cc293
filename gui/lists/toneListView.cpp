#include "gui/lists/toneListView.h"

#include <new>

#include "main/ui/appearance.h"
#include "main/ui/listSelection.h"

namespace {

bool SizeImage(TMTC& Image, int32_t W, int32_t H) {
  if (Image.Width() == W && Image.Height() == H && CDibCore::IsValid(&Image)) return true;
  return Image.Resize(W, H) && CDibCore::IsValid(&Image);
}

}  // namespace

TToneListView::TToneListView(QWidget* AOwner) : TQrListView(AOwner) {
  FSupportTypes = TListViewTypes((1u << (lvDropMulti + 1)) - 1);
  FPadding = true;
  FBorder = true;
  SetListType(lvIconM);
}

TToneListView::~TToneListView() = default;

// ---- The collection ----

void TToneListView::Attach(CToneMngr* AManager) {
  FManager = AManager;
  if (Supports(lvcSelect)) {
    FLastIndex = GetSelectIndex();
  } else {
    FLastIndex = GetItemCount() > 0 ? 0 : -1;
  }
  DrawDropButton();
  UpdateDisplayPosition(true);
  if (FOnChangeManager) FOnChangeManager(*this);
}

CToneMngr* TToneListView::Detach() {
  CToneMngr* bound = FManager;
  FManager = nullptr;
  UpdateDisplayPosition(true);
  return bound;
}

const CPat8* TToneListView::AliasTone() const {
  if (FManager == nullptr || !Supports(lvcSelect)) return nullptr;
  return dynamic_cast<const CPat8*>(FManager->workingPattern());
}

void TToneListView::SetAliasAttr(const TPoint& Offset, int32_t Scale, bool Nega) {
  CPat8* tone = GetSelectItemRef();
  if (tone == nullptr) return;
  const bool scaled = tone->zoom != Scale;
  if (!scaled && tone->ofs.x == Offset.x && tone->ofs.y == Offset.y && tone->Fnega == Nega) {
    return;
  }
  tone->ofs = Offset;
  tone->zoom = Scale;
  tone->Fnega = Nega;
  // Only a new scale needs the working tone made anew; the offset and the
  // flag are parameters of the one there is.
  if (scaled) {
    (void)FManager->makeModifiedPattern();
  } else {
    FManager->updateModifiedPatParam();
  }
  SetModified(true);
  DoChange();
}

// ---- Items ----

CPat8* TToneListView::GetItemRef(int32_t AIndex) const {
  if (FManager == nullptr) return nullptr;
  return dynamic_cast<CPat8*>(FManager->getPattern(AIndex));
}

CPat8* TToneListView::GetSelectItemRef() const {
  if (FManager == nullptr || !Supports(lvcSelect)) return nullptr;
  return dynamic_cast<CPat8*>(FManager->getActiveTone());
}

bool TToneListView::SetItem(int32_t AIndex, const CPat8& Item) {
  CPat8* tone = GetItemRef(AIndex);
  if (tone == nullptr) return false;
  const bool copied = tone->copy(Item);
  // The working tone follows the current one.
  if (tone == FManager->getActiveTone()) (void)FManager->makeModifiedPattern();
  SetModified(true);
  DoChange();
  return copied;
}

bool TToneListView::SetSelectItem(const CPat8& Item) {
  if (!Supports(lvcSelect)) return false;
  return SetItem(GetSelectIndex(), Item);
}

bool TToneListView::AppendItem(std::unique_ptr<CPat8> Item, bool Updt) {
  return InsertItem(-1, std::move(Item), Updt);
}

bool TToneListView::InsertItem(int32_t AIndex, std::unique_ptr<CPat8> Item, bool Updt) {
  if (FManager == nullptr || Item == nullptr) return false;
  const int32_t at = IsValidIndex(AIndex) ? AIndex : GetItemCount();
  if (QrSetHas(GetItemType(at), lviFixedIndex)) return false;
  if (FManager->insertPattern(at, std::move(Item)) < 0) return false;
  SetModified(true);
  return SelectItem(at, Updt);
}

// ---- The item interface ----

int32_t TToneListView::GetItemCount() const {
  return FManager != nullptr ? FManager->count() : 0;
}

TListViewItemTypes TToneListView::GetItemType(int32_t /*AIndex*/) {
  return 0;
}

QString TToneListView::GetItemName(int32_t AIndex) {
  const CPat8* tone = GetItemRef(AIndex);
  if (tone == nullptr) return QString();
  return QString::fromStdString(tone->name());
}

void TToneListView::SetItemName(int32_t AIndex, const QString& AName) {
  const CPat8* tone = GetItemRef(AIndex);
  if (tone == nullptr || QrSetHas(GetItemType(AIndex), lviFixedName)) return;
  const std::string name = AName.toStdString();
  if (name == tone->name()) return;
  (void)FManager->changeName(AIndex, name);
  SetModified(true);
  DoChange();
}

bool TToneListView::CanDeleteItem(int32_t Dst) {
  return TQrListView::CanDeleteItem(Dst) && FManager != nullptr && FManager->count() > 1;
}

int32_t TToneListView::GetSelectIndex() const {
  if (FManager == nullptr || !Supports(lvcSelect)) return -1;
  return FManager->getCurIndex();
}

void TToneListView::SetSelectIndex(int32_t Value) {
  if (!IsValidIndex(Value)) return;
  // setCurPat makes the working tone anew.
  if (Supports(lvcSelect)) (void)FManager->setCurPat(Value);
  FLastIndex = Value;
  DoChange();
}

void TToneListView::SetSupportCommand(TListViewCommandTypes ACommand) {
  FSupportCommand = ACommand;
  FPadding = true;
  FBorder = true;
  FHilight = Supports(lvcSelect);
  DrawItems();
}

bool TToneListView::GetModified() const {
  return FManager != nullptr ? FManager->isModified() : TQrListView::GetModified();
}

void TToneListView::SetModified(bool Value) {
  if (FManager != nullptr) FManager->SetModified(Value);
  TQrListView::SetModified(Value);
}

// ---- Commands ----

void TToneListView::ReselectCurrent() {
  if (FManager != nullptr) (void)SelectItem(FManager->getCurIndex(), true);
}

bool TToneListView::CreateItem(bool /*Updt*/) {
  const bool created = CreateToneByEditor(*this);
  ReselectCurrent();
  return created;
}

bool TToneListView::EditItemValue(int32_t /*AIndex*/) {
  const bool edited = EditToneByEditor(*this);
  ReselectCurrent();
  return edited;
}

bool TToneListView::DeleteItem(int32_t Dst, bool Updt) {
  if (!CanDeleteItem(Dst) || !FManager->deletePattern(Dst)) return false;
  SetModified(true);
  if (Supports(lvcSelect)) {
    // The collection moved its current tone by the same rule.
    (void)SelectItem(FManager->getCurIndex(), Updt);
  } else {
    FLastIndex = ListSelectionAfterDelete(FLastIndex, Dst, GetItemCount());
    UpdateDisplayPosition(true);
  }
  return true;
}

bool TToneListView::DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) {
  const CPat8* src = GetItemRef(Src);
  if (src == nullptr) return false;
  auto* dst = dynamic_cast<TToneListView*>(&DstView);
  if (dst == nullptr || !dst->CanDuplicateItem(Dst, *this, Src)) return false;
  std::unique_ptr<CPat8> copy;
  try {
    if (const auto* tone = dynamic_cast<const CPat8Tone*>(src)) {
      copy = std::make_unique<CPat8Tone>(*tone);
    } else {
      copy = std::make_unique<CPat8>(*src);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return dst->InsertItem(Dst, std::move(copy), Updt);
}

// ---- Drawing ----

void TToneListView::DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                                    TListViewItemStatus State) {
  const CPat8* tone = GetItemRef(AIndex);
  const int32_t w = ARect.Right - ARect.Left;
  const int32_t h = ARect.Bottom - ARect.Top;
  if (tone == nullptr || w < 1 || h < 1) return;
  if (QrSetHas(State, lviSelect) || QrSetHas(State, lviDragTarget)) {
    (void)AImage.FillRectangle(sRect{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom},
                               SysColor32Window, BlendCopy, BlendCopy);
  }
  if (!SizeImage(FRenderWork, w, h)) return;
  // White where the pattern draws nothing: it multiplies to no change.
  FRenderWork.PixelFill(0xFFFFFFFFu);
  tone->drawPreview(FRenderWork, sBox{{{0, 0, w, h}}});
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (!AImage.GetContains(ARect.Left + x, ARect.Top + y)) continue;
      TColor32& px = *AImage.Seek(ARect.Left + x, ARect.Top + y);
      const TColor32 c = TColor32::FromBGRA(FRenderWork.getColor(x, y) | 0xFF000000u);
      px.b = BlendMultiply(px.b, c.b, 1.0f);
      px.g = BlendMultiply(px.g, c.g, 1.0f);
      px.r = BlendMultiply(px.r, c.r, 1.0f);
    }
  }
}

// ---- The pop-up ----

bool TToneListView::CreatePopupForm() {
  if (FPopupForm || FManager == nullptr) return false;
  FPopupForm = CreateTonePopup(*this, *FManager);
  return FPopupForm != nullptr;
}

bool TToneListView::DestroyPopupForm() {
  const bool had = FPopupForm != nullptr;
  DestroyTonePopup(FPopupForm);
  return had;
}

void TToneListView::PopupListChange(TQrListView& Sender) {
  if (auto* popup = dynamic_cast<TPresetPopupForm*>(FPopupForm.get())) popup->ReadToneAttr();
  TQrListView::PopupListChange(Sender);
}

std::unique_ptr<TPresetPopupForm> CreateTonePopup(TToneListView& /*AListView*/,
                                                  CToneMngr& /*AManager*/) {
  return nullptr;
}

void DestroyTonePopup(std::unique_ptr<TListPopupForm>& AForm) {
  if (AForm) AForm.release()->deleteLater();
}

bool CreateToneByEditor(TToneListView& /*AListView*/) {
  return false;
}

bool EditToneByEditor(TToneListView& /*AListView*/) {
  return false;
}
