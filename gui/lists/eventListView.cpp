/*
 * Implements the playback log view on top of its own TEventLog. AppendItem hands each event to the
 * log and lets the log's append result decide the view's reaction: nothing, a relayout, or
 * selecting the new last row. Clear and ChangeCapacity change the rows and then reset or move the
 * selection themselves. The item interface refuses every create, delete and duplicate, and each
 * row draws only its glyph, centred and clipped to the preview rectangle.
 */
#include "gui/lists/eventListView.h"

#include <algorithm>

#include "main/ui/glyphManager.h"

TEventListView::TEventListView(QWidget* AOwner) : TQrListView(AOwner) {
  FSupportTypes =
      TListViewTypes(QrSetBit(lvListS) | QrSetBit(lvListM) | QrSetBit(lvListL) | QrSetBit(lvText));
  FItemSizes[lvIconS] = sSize{16, 16};
  FItemSizes[lvIconM] = sSize{24, 24};
  FItemSizes[lvIconL] = sSize{32, 32};
  FItemSizes[lvListS] = sSize{20, 20};
  FItemSizes[lvListM] = sSize{24, 24};
  FItemSizes[lvListL] = sSize{32, 32};
  FItemSizes[lvText] = sSize{20, 20};
  // Assigned directly: the command set's writer would add padding and
  // border to the glyphs.
  FSupportCommand = TListViewCommandTypes(QrSetBit(lvcSelect));
  SetListType(lvListM);
  SetIgnoreMouseEvent(true);
}

TEventListView::~TEventListView() {
  FList.Clear();
}

bool TEventListView::AppendItem(TEventCode ACode) {
  if (!FCanAppend) return false;
  // Only elAdded makes a new row to select; a counted repeat changes the existing row's text, and
  // only elCountedRelayout asks for a new layout.
  switch (FList.Append(ACode)) {
    case TEventLogAppend::elRefused:
      return false;
    case TEventLogAppend::elSkipped:
    case TEventLogAppend::elCounted:
      return true;
    case TEventLogAppend::elCountedRelayout:
      UpdateDisplayPosition(true);
      return true;
    case TEventLogAppend::elAdded:
      (void)SelectItem(FList.Count() - 1, true);
      return true;
  }
  // Reached only for a result that none of the cases name.
  return false;
}

void TEventListView::Clear() {
  FList.Clear();
  // The selection index is reset by hand because no row is left to point at.
  FSelectIndex = -1;
  UpdateDisplayPosition(true);
}

void TEventListView::ChangeCapacity(int32_t Value) {
  // A false answer from the log leaves the rows, the selection and the drawing as they were.
  if (!FList.SetCapacity(Value)) return;
  ShowLastRow();
}

void TEventListView::ShowLastRow() {
  if (FList.Count() > 0) {
    (void)SelectItem(FList.Count() - 1, true);
    return;
  }
  // No row is left to be selected.
  FSelectIndex = -1;
  DrawItems();
  UpdateDisplayPosition(true);
}

int32_t TEventListView::GetItemCount() const {
  return FList.Count();
}

QString TEventListView::GetItemName(int32_t AIndex) {
  return QString::fromStdString(FList.RowName(AIndex));
}

bool TEventListView::CreateItem(bool /*Updt*/) {
  return false;
}

bool TEventListView::DeleteItem(int32_t /*Dst*/, bool /*Updt*/) {
  return false;
}

bool TEventListView::DuplicateItem(TQrListView& /*DstView*/, int32_t /*Dst*/, int32_t /*Src*/,
                                   bool /*Updt*/) {
  return false;
}

void TEventListView::DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                                     TListViewItemStatus /*State*/) {
  const TEventItem* item = FList.Item(AIndex);
  if (item == nullptr) return;
  const TMemoryGraphic& glyph = GlyphManager().GetGlyphs(item->FGlyph, gsNone);
  // Centres the glyph in the rectangle: a 16-pixel glyph in a 24-pixel-wide rectangle starts at
  // Left + 4; a wider glyph gives a start left of the rectangle.
  const int32_t gx = ARect.Left + ((ARect.Right - ARect.Left) - glyph.Width()) / 2;
  const int32_t gy = ARect.Top + ((ARect.Bottom - ARect.Top) - glyph.Height()) / 2;
  // Only the part inside the preview rectangle.
  const int32_t x0 = std::max(gx, ARect.Left);
  const int32_t y0 = std::max(gy, ARect.Top);
  const int32_t x1 = std::min(gx + glyph.Width(), ARect.Right);
  const int32_t y1 = std::min(gy + glyph.Height(), ARect.Bottom);
  // An empty intersection draws nothing.
  if (x1 <= x0 || y1 <= y0) return;
  (void)AImage.BlendImage(x0, y0, x1 - x0, y1 - y0, glyph, x0 - gx, y0 - gy, LerpByteSingle,
                          BlendKeep);
}
