/*
 * Supplies the tone-specific parts of the collection list. It reads the selected and working tones
 * from the CToneMngr and renames tones. It also changes the selected tone's offset, scale and
 * negative flag, keeping the working tone in step. Previews are multiplied onto the row image.
 * TToneCollection adapts the manager for the generic collection list, and both editor entry points
 * go through one globally installed TToneEditorRun.
 */
#include "gui/lists/toneListView.h"

#include "main/ui/appearance.h"

TToneListView::TToneListView(QWidget* AOwner)
    : TCollectionListView<TToneCollection>(AOwner, false) {}

TToneListView::~TToneListView() = default;

// ---- The collection ----

const CPat8* TToneListView::AliasTone() const {
  if (FManager == nullptr || !Supports(lvcSelect)) return nullptr;
  // Null when the working pattern is some other kind of pattern object than CPat8.
  return dynamic_cast<const CPat8*>(FManager->workingPattern());
}

void TToneListView::SetAliasAttr(const TPoint& Offset, int32_t Scale, bool Nega) {
  CPat8* tone = GetSelectItemRef();
  if (tone == nullptr) return;
  const bool scaled = tone->zoom != Scale;
  // When all three values are unchanged, the tone is not marked modified and OnChange does not
  // fire.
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

CPat8* TToneListView::GetSelectItemRef() const {
  if (FManager == nullptr || !Supports(lvcSelect)) return nullptr;
  return dynamic_cast<CPat8*>(FManager->getActiveTone());
}

// ---- The item interface ----

TListViewItemTypes TToneListView::GetItemType(int32_t /*AIndex*/) {
  // No lviFixedName here, so the check in SetItemName never blocks renaming an existing tone.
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
  // An unchanged name leaves the collection unmodified and fires nothing.
  if (name == tone->name()) return;
  (void)FManager->changeName(AIndex, name);
  SetModified(true);
  DoChange();
}

std::unique_ptr<CPat8> TToneCollection::Copy(const CPat8& Item) {
  // Tried first so a generated tone is copied as one; copying it as a CPat8 would keep only the
  // base part.
  if (const auto* tone = dynamic_cast<const CPat8Tone*>(&Item)) {
    return std::make_unique<CPat8Tone>(*tone);
  }
  return std::make_unique<CPat8>(Item);
}

// ---- Drawing ----

void TToneListView::DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                                    TListViewItemStatus State) {
  const CPat8* tone = GetItemRef(AIndex);
  const int32_t w = ARect.Right - ARect.Left;
  const int32_t h = ARect.Bottom - ARect.Top;
  if (tone == nullptr || w < 1 || h < 1) return;
  // A selected or drag-target row is filled with the window colour first, so the preview is
  // multiplied onto that colour instead of onto what was there.
  if (QrSetHas(State, lviSelect) || QrSetHas(State, lviDragTarget)) {
    (void)AImage.FillRectangle(sRect{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom},
                               SysColor32Window, BlendCopy, BlendCopy);
  }
  // If the work buffer cannot take w by h, nothing is drawn beyond the fill above.
  if (!SizeRenderWork(w, h)) return;
  // White where the pattern draws nothing: it multiplies to no change.
  FRenderWork.PixelFill(0xFFFFFFFFu);
  tone->drawPreview(FRenderWork, sBox{{{0, 0, w, h}}});
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Pixels of the rectangle that fall outside AImage are skipped.
      if (!AImage.GetContains(ARect.Left + x, ARect.Top + y)) continue;
      TColor32& px = *AImage.Seek(ARect.Left + x, ARect.Top + y);
      // Alpha is forced to full; only blue, green and red of the row pixel are multiplied, and its
      // alpha is left as it was.
      const TColor32 c = TColor32::FromBGRA(FRenderWork.getColor(x, y) | 0xFF000000u);
      px.b = BlendMultiply(px.b, c.b, 1.0f);
      px.g = BlendMultiply(px.g, c.g, 1.0f);
      px.r = BlendMultiply(px.r, c.r, 1.0f);
    }
  }
}

// ---- The pop-up ----

bool TToneCollection::CreateByEditor(TToneListView& V) {
  return CreateToneByEditor(V);
}

bool TToneCollection::EditByEditor(TToneListView& V) {
  return EditToneByEditor(V);
}

std::unique_ptr<TPresetPopupForm> TToneCollection::CreatePopup(TToneListView& V, CToneMngr& M) {
  return CreateTonePopup(V, M);
}

void TToneCollection::DestroyPopup(std::unique_ptr<TListPopupForm>& AForm) {
  DestroyTonePopup(AForm);
}

namespace {

TToneEditorRun GToneEditor = nullptr;

}  // namespace

TToneEditorRun SetToneEditor(TToneEditorRun ARun) {
  // Returns the replaced editor so a caller can install it again later.
  const TToneEditorRun previous = GToneEditor;
  GToneEditor = ARun;
  return previous;
}

bool EditToneByEditor(TToneListView& AListView) {
  return GToneEditor != nullptr && GToneEditor(AListView);
}

bool CreateToneByEditor(TToneListView& AListView) {
  if (GToneEditor == nullptr) return false;
  const int32_t last = AListView.GetItemCount();
  const int32_t selected = AListView.GetSelectIndex();
  // The copy of the selected tone goes after the last one. If the editor then answers false,
  // nothing here removes the copy.
  if (!AListView.DuplicateItem(last, selected, true)) return false;
  return GToneEditor(AListView);
}
