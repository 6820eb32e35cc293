/*
 * Shows a swatch palette through a TSwatchMngr that the view either owns privately or borrows
 * after Attach. FManager points at one of them from construction on, and ReplaceManager frees the
 * private one once another is bound. Bounds, resize and item-size changes are each passed on, so
 * the palette knows its cell size and grid. Colours are read and written through the palette by
 * index; FSelectItem stands in when lvcSelect is off or no swatch is selected. InsertItem ends the
 * create, put and duplicate paths: it marks the palette modified and selects the new swatch.
 */
#include "gui/lists/swatchListView.h"

#include <QResizeEvent>
#include <algorithm>
#include <cstdio>

#include "main/ui/listSelection.h"

namespace {

// The starting colour the parameterless CreateItem offers in the dialog.
constexpr TColor32 kBlack = MakeColor32(0, 0, 0, 255);

// Forces alpha to 255 so a translucent swatch still fills its cell solidly in DrawPreviewIcon.
TColor32 Opaque(TColor32 C) {
  return MakeColor32(C.b, C.g, C.r, 255);
}

}  // namespace

TSwatchListView::TSwatchListView(QWidget* AOwner)
    : TQrListView(AOwner), FPrivateManager(std::make_unique<TSwatchMngr>()) {
  // The private, empty palette is shown until Attach, so FManager is never null once construction
  // is done.
  FManager = FPrivateManager.get();
  FSupportTypes =
      TListViewTypes(QrSetBit(lvIconS) | QrSetBit(lvIconM) | QrSetBit(lvIconL) | QrSetBit(lvListS) |
                     QrSetBit(lvListM) | QrSetBit(lvListL) | QrSetBit(lvText));
  FItemSizes[lvIconS] = sSize{12, 12};
  FItemSizes[lvIconM] = sSize{16, 16};
  FItemSizes[lvIconL] = sSize{24, 24};
  FItemSizes[lvListS] = sSize{20, 20};
  FItemSizes[lvListM] = sSize{24, 24};
  FItemSizes[lvListL] = sSize{24, 24};
  FItemSizes[lvText] = sSize{20, 20};
  SetListType(lvIconS);
}

TSwatchListView::~TSwatchListView() = default;

// ---- The palette ----

void TSwatchListView::ReplaceManager(TSwatchMngr* AManager) {
  FManager = AManager;
  // Binding another palette frees the private one; passing the private pointer itself keeps it
  // alive.
  if (AManager != FPrivateManager.get()) FPrivateManager.reset();
}

void TSwatchListView::Attach(TSwatchMngr* AManager) {
  if (AManager == nullptr) return;
  ReplaceManager(AManager);
  // Sizes are passed first, so the new palette is laid out for this view's cells before the
  // selection and the display are set.
  PassSizesToManager();
  FLastIndex = 0;
  // A selection of the palette before names nothing in this one.
  FSelectIndex = -1;
  if (Supports(lvcSelect)) SetSelectIndex(0);
  UpdateDisplayPosition(true);
  DrawDropButton();
  if (FOnChangeManager) FOnChangeManager(*this);
}

TSwatchMngr* TSwatchListView::Detach() {
  // Only a borrowed palette is handed back. While the private one is shown this is nullptr, and
  // assigning below frees that old private palette.
  TSwatchMngr* bound = FPrivateManager ? nullptr : FManager;
  FPrivateManager = std::make_unique<TSwatchMngr>();
  FManager = FPrivateManager.get();
  PassSizesToManager();
  FSelectIndex = -1;
  FLastIndex = -1;
  UpdateDisplayPosition(true);
  return bound;
}

void TSwatchListView::PassSizesToManager() {
  // Example: 16x16 cells in a grid of 10 columns and 4 visible rows reach the palette as item size
  // 16,16 and repeat size 10,4.
  const sSize item = GetItemSize();
  const sSize grid = GetGridSize();
  FManager->SetItemSize(TPaletteSize{item.x, item.y});
  FManager->SetRepeatSize(TPaletteSize{grid.x, grid.y});
}

void TSwatchListView::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TQrListView::SetBounds(ALeft, ATop, AWidth, AHeight);
  PassSizesToManager();
}

void TSwatchListView::resizeEvent(QResizeEvent* Event) {
  TQrListView::resizeEvent(Event);
  PassSizesToManager();
}

void TSwatchListView::SetItemSize(sSize ASize) {
  TQrListView::SetItemSize(ASize);
  // The base constructor lays out before the palette exists.
  if (FManager != nullptr) PassSizesToManager();
}

// ---- Colours ----

TColor32 TSwatchListView::ColorAt(int32_t AIndex) const {
  // An index that names no swatch gives transparent black without touching the palette.
  if (!FManager->IsValidIndex(AIndex)) return TColor32{0, 0, 0, 0};
  return FManager->GetItem(AIndex).Color();
}

void TSwatchListView::SetColorAt(int32_t AIndex, TColor32 AColor) {
  if (!FManager->IsValidIndex(AIndex)) return;
  FManager->GetItem(AIndex).SetColor(AColor);
  DoChange();
}

TColor32 TSwatchListView::SelectedColor() const {
  const int32_t i = GetSelectIndex();
  // Without lvcSelect, or with index -1, this reads FSelectItem, which starts as opaque black.
  if (Supports(lvcSelect) && FManager->IsValidIndex(i)) return FManager->GetItem(i).Color();
  return FSelectItem;
}

void TSwatchListView::SetSelectColor(TColor32 AColor) {
  const int32_t i = GetSelectIndex();
  // Mirrors SelectedColor, so a later read finds what was written here.
  if (Supports(lvcSelect) && FManager->IsValidIndex(i)) {
    SetColorAt(i, AColor);
  } else {
    FSelectItem = AColor;
  }
}

void TSwatchListView::DoPutItem(TColor32& AColor) {
  if (FOnPutItem) {
    // The owner's handler picks the colour and may leave it as passed in, which both callers set
    // to transparent 0.
    FOnPutItem(*this, AColor);
  } else if (Supports(lvcSelect)) {
    AColor = SelectedColor();
  } else {
    AColor = TColor32{0, 0, 0, 0};
  }
}

// ---- The item interface ----

int32_t TSwatchListView::GetItemCount() const {
  // Zero while FManager is unset, the same case the null check in SetItemSize covers.
  return FManager != nullptr ? FManager->ItemCount() : 0;
}

TListViewItemTypes TSwatchListView::GetItemType(int32_t /*AIndex*/) {
  return TListViewItemTypes(QrSetBit(lviFixedName));
}

QString TSwatchListView::GetItemName(int32_t AIndex) {
  if (!IsValidIndex(AIndex)) return QString();
  const TColor32 c = ColorAt(AIndex);
  char text[40];
  // %3.3d pads each channel to three digits: red 7, green 128, blue 255 reads "R 007, G 128, B
  // 255", well inside 40 bytes.
  std::snprintf(text, sizeof text, "R %3.3d, G %3.3d, B %3.3d", int(c.r), int(c.g), int(c.b));
  return QString::fromLatin1(text);
}

void TSwatchListView::SetSupportCommand(TListViewCommandTypes ACommand) {
  FSupportCommand = ACommand;
  // Borders and padding are forced off whatever the flags are, and highlighting follows lvcSelect;
  // DrawItems then repaints with the new look.
  FBorder = false;
  FPadding = false;
  FHilight = Supports(lvcSelect);
  DrawItems();
}

bool TSwatchListView::GetModified() const {
  return FManager->Modified();
}

void TSwatchListView::SetModified(bool Value) {
  FManager->SetModified(Value);
  // Sets the palette's flag, which GetModified reads, and the base view's flag together, so the
  // two agree.
  TQrListView::SetModified(Value);
}

void TSwatchListView::DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                                      TListViewItemStatus State) {
  if (!IsValidIndex(AIndex)) return;
  const TColor32 c = Opaque(ColorAt(AIndex));
  const sRect r{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom};
  (void)AImage.FillRectangle(r, c, BlendCopy, BlendCopy);
  if (QrSetHas(State, lviSelect)) {
    // Every channel is inverted so the frame stands out against the cell: a black swatch gets a
    // white frame.
    const TColor32 frame = MakeColor32(uint8_t(~c.b), uint8_t(~c.g), uint8_t(~c.r), 255);
    (void)AImage.DrawRectangle(r, 1, frame, BlendCopy, BlendCopy);
  }
}

// ---- Commands ----

bool TSwatchListView::InsertItem(int32_t AIndex, TColor32 AColor, bool Updt) {
  // An index that names no swatch, such as -1 or the count, appends.
  const int32_t at = IsValidIndex(AIndex) ? AIndex : GetItemCount();
  if (!FManager->InsertItem(at, AColor)) return false;
  SetModified(true);
  return SelectItem(at, Updt);
}

bool TSwatchListView::CreateItem(bool Updt) {
  return CreateItem(kBlack, Updt);
}

bool TSwatchListView::CreateItem(TColor32 AInitColor, bool Updt) {
  if (!FColorPickerDialog) return false;
  TColorPickerValue value = Color32ToPickerColor(AInitColor);
  // The dialog opens in HSV, and the picked colour is stored with alpha 255 whatever the alpha of
  // AInitColor.
  value.space = cpHSV;
  if (!FColorPickerDialog(value)) return false;
  return InsertItem(GetItemCount(), PickerColorToColor32(value, 255), Updt);
}

bool TSwatchListView::EditItemValue(int32_t AIndex) {
  if (!IsValidIndex(AIndex) || !FColorPickerDialog) return false;
  const TColor32 old = ColorAt(AIndex);
  TColorPickerValue value = Color32ToPickerColor(old);
  if (!FColorPickerDialog(value)) return false;
  // The old alpha is kept because the result is converted with old.a; SetColorAt fires OnChange
  // and DrawItems repaints.
  SetModified(true);
  SetColorAt(AIndex, PickerColorToColor32(value, old.a));
  DrawItems();
  return true;
}

bool TSwatchListView::DeleteItem(int32_t Dst, bool Updt) {
  if (!CanDeleteItem(Dst) || !FManager->DeleteItem(Dst)) return false;
  SetModified(true);
  const int32_t n = GetItemCount();
  if (!Supports(lvcSelect)) {
    // Without selection only the last pressed index moves, and the display is refreshed even when
    // Updt is false.
    FLastIndex = ListSelectionAfterDelete(FLastIndex, Dst, n);
    UpdateDisplayPosition(true);
    return true;
  }
  const int32_t before = FSelectIndex;
  const int32_t next = ListSelectionAfterDelete(before, Dst, n);
  if (next >= 0) {
    (void)SelectItem(next, Updt);
    return true;
  }
  // The palette is empty (or nothing was selected): no index names a
  // swatch, and the selected colour reads FSelectItem.
  FSelectIndex = -1;
  FLastIndex = -1;
  // OnChange fires only if a swatch had been selected, because the selected colour now reads
  // FSelectItem.
  if (before >= 0) DoChange();
  if (Updt) UpdateDisplayPosition(true);
  return true;
}

bool TSwatchListView::PutItem(int32_t Dst, bool Updt) {
  // Dst serves as both the insert position and the last pressed index, so an invalid Dst appends
  // and marks the new last swatch.
  if (!IsValidIndex(Dst)) Dst = GetItemCount();
  FLastIndex = Dst;
  TColor32 color{0, 0, 0, 0};
  DoPutItem(color);
  // Inserted without an update, so the single refresh below follows Updt.
  if (!InsertItem(Dst, color, false)) return false;
  if (Updt) UpdateDisplayPosition(true);
  return true;
}

bool TSwatchListView::DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) {
  if (!IsValidIndex(Src)) return false;
  auto* dst = dynamic_cast<TSwatchListView*>(&DstView);
  if (dst == nullptr || !dst->CanDuplicateItem(Dst, *this, Src)) return false;
  // Clamping maps -1 to 0 and any index past the end to the count: in a list of 4, Dst 9 becomes
  // 4, which InsertItem appends.
  return dst->InsertItem(std::clamp(Dst, 0, dst->GetItemCount()), ColorAt(Src), Updt);
}

bool TSwatchListView::DuplicateItem(TQrListView& DstView, int32_t Dst, bool Updt) {
  auto* dst = dynamic_cast<TSwatchListView*>(&DstView);
  if (dst == nullptr) return false;
  TColor32 color{0, 0, 0, 0};
  // The colour comes from this view's put handler, not from the handler of DstView.
  DoPutItem(color);
  return dst->InsertItem(std::clamp(Dst, 0, dst->GetItemCount()), color, Updt);
}

// ---- The pop-up ----

bool TSwatchListView::CreatePopupForm() {
  // At most one pop-up exists; a second call keeps the open one and answers false.
  if (FPopupForm) return false;
  FPopupForm = CreateSwatchPopup(*this, *FManager);
  return FPopupForm != nullptr;
}

bool TSwatchListView::DestroyPopupForm() {
  // Reports whether a pop-up existed before the call.
  const bool had = FPopupForm != nullptr;
  DestroySwatchPopup(FPopupForm);
  return had;
}
