// The layer list's binding, rows, commands and drawing. The mouse and the
// drag are in layerListViewInput.cpp.
#include "gui/lists/layerListView.h"

#include <algorithm>

#include "gui/lists/layerListIcons.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/paper/Paper.h"
#include "main/raster/layerMode.h"
#include "main/raster/ttc.h"
#include "main/ui/appearance.h"
#include "main/ui/glyphManager.h"

namespace {

// Goes through QString so that the UTF-8 caption and mode names reach DrawText as UTF-16; the size
// is passed explicitly, so the conversion does not stop at an embedded zero byte.
std::u16string Utf16(const std::string& AUtf8) {
  return QString::fromUtf8(AUtf8.data(), qsizetype(AUtf8.size())).toStdU16String();
}

}  // namespace

// Offers the three row sizes and the text presentation, draws a checkerboard under the rows, lays
// rows out bottom-up so that row 0 sits at the bottom, and starts with medium rows; while unbound
// the list has no rows.
TLayerListView::TLayerListView(QWidget* AOwner) : TQrListView(AOwner) {
  FSupportTypes = TListViewTypes(QrSetBit(lvListS) | QrSetBit(lvListM) | QrSetBit(lvListL) |
                                 QrSetBit(lvText));
  FUseCheckBoard = true;
  AssignDirection(lvdBottomUp);
  SetListType(lvListM);
}

TLayerListView::~TLayerListView() = default;

// ---- Binding ----

void TLayerListView::Attach(ILayerListWindow* AWindow) {
  // The window is stored before the document is read from it, and FPaper is set before the row
  // queries below, since GetItemCount and GetSelectIndex answer 0 and -1 without a document.
  FDrawWindow = AWindow;
  FPaper = AWindow != nullptr ? AWindow->paper() : nullptr;
  if (Supports(lvcSelect)) {
    SetSelectIndex(GetSelectIndex());
    FLastIndex = GetSelectIndex();
  } else {
    // Without selection support the pressed row starts at row 0, the bottom row, or at -1 when the
    // document lists no rows.
    FLastIndex = GetItemCount() > 0 ? 0 : -1;
  }
  if (FPaper != nullptr) {
    // A document made while another was shown has thumbnails of its own
    // size; they follow the rows shown now.
    const sSize want{PreviewLimit(), PreviewLimit()};
    const sSize have = FPaper->__getLayerMngr()->PreviewSize();
    // Re-applies the current presentation so that the rows are laid out again for the new
    // document.
    SetListType(FType);
    // Text rows show no thumbnails, so the thumbnail size is left alone in that presentation.
    if (FType != lvText && (have.x != want.x || have.y != want.y)) ResizePreviews();
    DrawDropButton();
    // Scrolls so that the remembered row is in view.
    UpdateScrollBar(FLastIndex);
    if (FOnChangeManager) FOnChangeManager(*this);
  }
}

// Drops any drag or eye sweep still in progress together with its buffers, so nothing from the old
// document survives into the next Attach; the previous window is returned so the caller can bind
// it again.
ILayerListWindow* TLayerListView::Detach() {
  ILayerListWindow* window = FDrawWindow;
  FDrawWindow = nullptr;
  FPaper = nullptr;
  FLastIndex = -1;
  FDragMode = dmNone;
  FBackup.clear();
  FTargetList.clear();
  UpdateScrollBar(-1);
  DrawDropButton();
  return window;
}

bool TLayerListView::CanEdit() const {
  // The null checks come first, so the window is only asked about editing while it is bound.
  return FDrawWindow != nullptr && FPaper != nullptr && FDrawWindow->canAcceptEditCmd();
}

// ---- Rows and layers ----

int32_t TLayerListView::GetItemCount() const {
  return FPaper != nullptr ? FPaper->getListviewableLayerCount() : 0;
}

int32_t TLayerListView::LayerIndexOf(int32_t ARow) const {
  return FPaper != nullptr ? FPaper->ListviewIndex2LayerIndex(ARow) : -1;
}

// The row is range-checked against the listed rows before conversion; a row past the end of a
// collapsed set's range never reaches the document.
CLayerData* TLayerListView::GetItemRef(int32_t AIndex) const {
  if (FPaper == nullptr || AIndex < 0 || AIndex >= GetItemCount()) return nullptr;
  return FPaper->getLayerData(FPaper->ListviewIndex2LayerIndex(AIndex));
}

// Reads the active layer directly rather than through a row, so it answers even when the list does
// not support selection.
CLayerData* TLayerListView::GetSelectItemRef() const {
  if (FPaper == nullptr) return nullptr;
  return FPaper->getLayerData(FPaper->ActiveLayer());
}

int32_t TLayerListView::NestLevelOfRow(int32_t ARow) const {
  return FPaper != nullptr ? FPaper->getLayersetNestLevel(LayerIndexOf(ARow)) : 0;
}

// A set's header row is its end marker, so ltSetEnd marks set rows; begin markers never have a
// row.
bool TLayerListView::IsSetRow(int32_t ARow) const {
  const CLayerData* layer = GetItemRef(ARow);
  return layer != nullptr && layer->LayerType() == ltSetEnd;
}

// Answers -1 when selection is not supported, even when the document has an active layer.
int32_t TLayerListView::GetSelectIndex() const {
  if (FPaper == nullptr || !Supports(lvcSelect)) return -1;
  return FPaper->LayerIndex2ListviewIndex(FPaper->ActiveLayer());
}

// Nothing happens for the row already selected or while editing is refused. A pending object drag
// is finished before the activation is recorded on the document; FLastIndex then follows, so the
// next press or drag starts from the new row.
void TLayerListView::SetSelectIndex(int32_t Value) {
  if (!IsValidIndex(Value) || Value == GetSelectIndex() || !Supports(lvcSelect) || !CanEdit()) {
    return;
  }
  FDrawWindow->dragMoveObjectExecute();
  (void)FPaper->EventLayerActive(&FPaper->FlowImage(), LayerIndexOf(Value));
  FLastIndex = Value;
  DoChange();
  FDrawWindow->UpdateControls();
}

QString TLayerListView::GetItemName(int32_t AIndex) {
  const CLayerData* layer = GetItemRef(AIndex);
  if (layer == nullptr) return QString();
  return QString::fromStdString(layer->Caption());
}

// The name is compared with the current one first, so an unchanged edit records nothing; the
// modified flags are only set when the document accepted the rename.
void TLayerListView::SetItemName(int32_t AIndex, const QString& AName) {
  const CLayerData* layer = GetItemRef(AIndex);
  if (layer == nullptr || AName == GetItemName(AIndex) || !CanEdit()) return;
  if (!FPaper->eventLayerName(&FPaper->FlowImage(), LayerIndexOf(AIndex), AName.toStdString(),
                              true)) {
    return;
  }
  (void)FDrawWindow->setModified(true);
  SetModified(true);
  DoChange();
}

TListViewItemTypes TLayerListView::GetItemType(int32_t /*AIndex*/) {
  // 0 means no restriction; while editing is refused, every row is fixed in place, name and value,
  // so the framework offers neither rename nor move.
  if (CanEdit()) return 0;
  return TListViewItemTypes(QrSetBit(lviFixedIndex) | QrSetBit(lviFixedName) |
                            QrSetBit(lviFixedValue));
}

// A row is selected when it is the active one or its layer is in the multi-selection; it is the
// drag target while the button is down or a drag runs; it is the drop target only when the pointer
// is over a set row other than the pressed one and CanDropItem agrees.
TListViewItemStatus TLayerListView::GetItemState(int32_t AIndex) {
  uint32_t state = 0;
  if (FPaper == nullptr || !IsValidIndex(AIndex)) return 0;
  const int32_t layer = LayerIndexOf(AIndex);
  if (AIndex == GetSelectIndex() || FPaper->SelectedLayer(layer)) state |= QrSetBit(lviSelect);
  if ((FDown || FDragging) && IsValidIndex(FLastIndex)) {
    bool pressed = AIndex == FLastIndex;
    if (!pressed && FPaper->hasLayerGroup()) {
      // The rows of the pressed layer's old-style group follow it upwards.
      const int32_t head = LayerIndexOf(FLastIndex);
      const int32_t count = FPaper->getLayerGroupCount(head);
      // Example: the pressed row's layer has stack index 5 and its group counts 3, so layers 6 and
      // 7 are also marked (greater than 5, less than 8).
      pressed = layer > head && layer < head + count;
    }
    if (pressed) state |= QrSetBit(lviDragTarget);
  }
  if (FDragging && AIndex == FDropIndex && AIndex != FLastIndex &&
      CanDropItem(FDropIndex, FLastIndex, FIsDropUpper)) {
    state |= QrSetBit(lviDropTarget);
  }
  return TListViewItemStatus(state);
}

int32_t TLayerListView::PreviewLimit() const {
  return ListPreviewSide(GetItemHeight(), FPadding, FBorder);
}

// Layers that are not rasters, and rasters without an enabled thumbnail, get the full square; a
// raster thumbnail is fitted into that square from its own width and height.
sSize TLayerListView::GetPreviewSize(int32_t AIndex) {
  const int32_t side = PreviewLimit();
  const CLayerData* layer = GetItemRef(AIndex);
  if (layer == nullptr || layer->LayerType() != ltRaster) return sSize{side, side};
  const TMTC* thumb = layer->Preview();
  if (thumb == nullptr || !thumb->isEnable()) return sSize{side, side};
  return LayerListPreviewFit(side, thumb->Width(), thumb->Height());
}

// The base class applies the size first, then the height is compared with the one before, so a
// width-only change leaves the thumbnails as they are.
void TLayerListView::SetItemSize(sSize ASize) {
  const int32_t before = GetItemHeight();
  TQrListView::SetItemSize(ASize);
  // Only the height decides the thumbnails' size.
  if (GetItemHeight() == before || FPaper == nullptr || FType == lvText) return;
  ResizePreviews();
  UpdateDisplayPosition(true);
}

// Callers check FPaper first. The manager's preview size is set before the loop so layers made
// later use the new side; the loop covers the whole stack, not only listed rows, so members of
// collapsed sets are resized too, and a layer is rebuilt only when resizePreview reports a change.
void TLayerListView::ResizePreviews() {
  const int32_t side = PreviewLimit();
  CLayerMngr& layers = *FPaper->__getLayerMngr();
  layers.SetPreviewSize(sSize{side, side});
  for (int32_t i = 0; i < FPaper->getLayerCount(); ++i) {
    CLayerData* layer = FPaper->getLayerData(i);
    if (layer == nullptr) continue;
    if (layer->resizePreview(side, side)) layer->updatePreview();
  }
}

// ---- Commands ----

void TLayerListView::RefreshWindowAfterMove(bool Success) {
  // A failed move leaves the window untouched; a successful one marks it modified, redraws the
  // paper view and starts merging the document's last updated rectangle.
  if (!Success) return;
  (void)FDrawWindow->setModified(true);
  FDrawWindow->UpdatePaperView(nullptr, false);
  FDrawWindow->Invalidate();
  FDrawWindow->StartMergeThread(FPaper->LastUpdateRect(), false, 0);
}

bool TLayerListView::InsertActiveLayerPrev() {
  // A recorded move while the window is busy would land inside another
  // operation; a pending object drag is finished before the stack changes.
  if (!CanEdit()) return false;
  FDrawWindow->dragMoveObjectExecute();
  TPaper& paper = *FPaper;
  const int32_t index = paper.ActiveLayer();
  const CLayerData* layer = paper.getLayerData(index);
  // A begin marker cannot be moved on its own, and stack index 0 has nothing below it.
  if (layer == nullptr || layer->LayerType() == ltSetBegin || index <= 0) return false;
  bool ok;
  if (layer->LayerType() == ltSetEnd) {
    const CLayerData* begin = layer->LayerSetPair();
    const int32_t b = begin != nullptr ? begin->getIndex() : -1;
    if (b <= 0) return false;
    // A set moves whole: its end marker is inserted just below its begin marker. Example: begin at
    // 3 and end at 7 give eventLayersetInsert(7, 2); a begin at 0 means the set already sits at
    // the bottom.
    ok = paper.eventLayersetInsert(index, b - 1, true);
  } else {
    ok = paper.EventLayerInsert(&paper.FlowImage(), index, index - 1, true);
  }
  // The rows are redrawn even after a failure, while the window is refreshed only after a success.
  UpdateDisplayPosition(false);
  DrawItems();
  RefreshWindowAfterMove(ok);
  return ok;
}

bool TLayerListView::InsertActiveLayerNext() {
  if (!CanEdit()) return false;
  FDrawWindow->dragMoveObjectExecute();
  TPaper& paper = *FPaper;
  const int32_t index = paper.ActiveLayer();
  const CLayerData* layer = paper.getLayerData(index);
  // MaxLayerIndex bounds the top; at it there is no place above.
  if (layer == nullptr || layer->LayerType() == ltSetBegin || index >= paper.MaxLayerIndex()) {
    return false;
  }
  bool ok;
  if (layer->LayerType() == ltSetEnd) {
    // For a set the end marker is moved to the place just above it.
    ok = paper.eventLayersetInsert(index, index + 1, true);
  } else {
    ok = paper.EventLayerInsert(&paper.FlowImage(), index, index + 1, true);
  }
  UpdateDisplayPosition(false);
  DrawItems();
  RefreshWindowAfterMove(ok);
  return ok;
}

void TLayerListView::SelectPreviousVisible() {
  const int32_t n = GetItemCount();
  const int32_t selected = GetSelectIndex();
  if (n <= 0 || FPaper == nullptr) return;
  for (int32_t step = 1; step <= n; ++step) {
    // Downwards from the selected row, then from the top row down to it.
    const int32_t row = ((selected - step) % n + n) % n;
    const int32_t layer = LayerIndexOf(row);
    const CLayerData* data = FPaper->getLayerData(layer);
    if (data != nullptr && data->Visible() && FPaper->isParentLayersetVisible(layer)) {
      if (row != selected) SetSelectIndex(row);
      return;
    }
  }
}

void TLayerListView::SelectNextVisible() {
  const int32_t n = GetItemCount();
  const int32_t selected = GetSelectIndex();
  if (n <= 0 || FPaper == nullptr) return;
  for (int32_t step = 1; step <= n; ++step) {
    // Example: n = 5, selected 4: step 1 gives 0, the bottom row.
    const int32_t row = ((selected + step) % n + n) % n;
    const int32_t layer = LayerIndexOf(row);
    const CLayerData* data = FPaper->getLayerData(layer);
    if (data != nullptr && data->Visible() && FPaper->isParentLayersetVisible(layer)) {
      if (row != selected) SetSelectIndex(row);
      return;
    }
  }
}

bool TLayerListView::EditItemValue(int32_t /*AIndex*/) {
  // Opens the window's layer info dialog; the rows are redrawn whether or not it applied, and the
  // answer reports whether it did.
  if (!CanEdit()) return false;
  const bool applied = FDrawWindow->doLayerInfoWin();
  DrawItems();
  return applied;
}

// Layers are never created through the generic command; new layers come from the window.
bool TLayerListView::CreateItem(bool /*Updt*/) { return false; }

// CanDeleteItem is checked first; the row is deleted by the window's command on its stack index,
// and the list flags change only after that command succeeded.
bool TLayerListView::DeleteItem(int32_t Dst, bool Updt) {
  if (!CanDeleteItem(Dst)) return false;
  if (!FDrawWindow->deleteLayer(LayerIndexOf(Dst))) return false;
  SetModified(true);
  DoChange();
  if (Updt) UpdateDisplayPosition(true);
  return true;
}

bool TLayerListView::DuplicateItem(TQrListView& /*DstView*/, int32_t /*Dst*/, int32_t /*Src*/,
                                   bool /*Updt*/) {
  return false;
}

// Generic moves are refused; the stack changes through the drag and the two InsertActiveLayer
// commands.
bool TLayerListView::MoveItem(int32_t /*Dst*/, int32_t /*Src*/, bool /*Updt*/) { return false; }

bool TLayerListView::CanDeleteItem(int32_t Dst) {
  // The last remaining row can never be deleted.
  return TQrListView::CanDeleteItem(Dst) && CanEdit() && GetItemCount() > 1;
}

bool TLayerListView::CanDuplicateItem(int32_t Dst, TQrListView& SrcView, int32_t Src) {
  // Only rows of this list itself can be duplicated.
  return TQrListView::CanDuplicateItem(Dst, SrcView, Src) && &SrcView == this && CanEdit();
}

bool TLayerListView::CanAppendItem(TQrListView& SrcView, int32_t Src) {
  return TQrListView::CanAppendItem(SrcView, Src) && CanEdit();
}

bool TLayerListView::CanMoveItem(int32_t Dst, int32_t Src) {
  // The document decides for the whole selection, from the stack index of the destination row.
  return TQrListView::CanMoveItem(Dst, Src) && CanEdit() &&
         FPaper->CanMoveSelectedLayers(LayerIndexOf(Dst));
}

bool TLayerListView::CanInsertItem(int32_t Dst, TQrListView& SrcView, int32_t Src) {
  if (!TQrListView::CanInsertItem(Dst, SrcView, Src) || &SrcView != this || !CanEdit()) {
    return false;
  }
  TPaper& paper = *FPaper;
  const int32_t dst = LayerIndexOf(Dst);
  const int32_t src = LayerIndexOf(Src);
  // Towards the top an insert must land above the whole old-style group
  // that starts at the source.
  if (paper.hasLayerGroup() && Dst >= Src && !(src + paper.getLayerGroupCount(src) < dst)) {
    return false;
  }
  const CLayerData* source = paper.getLayerData(src);
  if (source != nullptr && source->LayerType() == ltSetEnd && source->LayerSetPair() != nullptr) {
    const int32_t begin = source->LayerSetPair()->getIndex();
    // A set's end marker may not land inside its own set. Example: begin 2, end 6: destinations 3
    // to 6 are refused.
    if (dst > begin && dst <= src) return false;
  }
  return true;
}

bool TLayerListView::CanDropItem(int32_t Dst, int32_t Src, bool ADropUpper) {
  // Dropping into a set needs the pointer below the row's top quarter, two valid rows and a set
  // row as target; the document then judges the set itself.
  if (!CanEdit() || ADropUpper || !IsValidIndex(Dst) || !IsValidIndex(Src) || !IsSetRow(Dst)) {
    return false;
  }
  TPaper& paper = *FPaper;
  const int32_t set = LayerIndexOf(Dst);
  // A single layer lying directly below the set's end marker is in it
  // already.
  if (!paper.SelectedMultipleLayers() && LayerIndexOf(Src) == set - 1) return false;
  return paper.CanDropIntoLayerset(set);
}

bool TLayerListView::CanMoveItem(int32_t Dst, int32_t Src, bool ACursorUpper) {
  if (!CanEdit() || !IsValidIndex(Src)) return false;
  // Rows run bottom-up, so the gap above a row is the next stack index. Example: the upper half of
  // the row of layer 5 asks about index 6.
  return FPaper->CanMoveSelectedLayers(LayerIndexOf(Dst) + (ACursorUpper ? 1 : 0));
}

// ---- Drawing ----

TColor32 TLayerListView::SheetColorOf(int32_t ALayerIndex) const {
  // Without a layer the button face colour is used.
  const CLayerData* layer = FPaper != nullptr ? FPaper->getLayerData(ALayerIndex) : nullptr;
  if (layer == nullptr) return SysColor32BtnFace;
  TLayerSheetColorInfo info = layer->SheetColorInfo();
  // A layer without a colour of its own takes the enclosing set's info.
  if (info.SheetColor == lscNone) FPaper->GetParentLayersetSheetColorInfo(ALayerIndex, info);
  switch (info.SheetColor) {
    case lscRed:
      return SheetColor32Red;
    case lscOrange:
      return SheetColor32Orange;
    case lscYellow:
      return SheetColor32Yellow;
    case lscGreen:
      return SheetColor32Green;
    case lscBlue:
      return SheetColor32Blue;
    case lscViolet:
      return SheetColor32Violet;
    case lscGray:
      return SheetColor32Gray;
    case lscCustomRGB:
      // Custom colours are drawn fully opaque (alpha 255); unknown values fall back to the button
      // face colour.
      return ColorToColor32(info.CustomSheetColor, 255);
    default:
      return SysColor32BtnFace;
  }
}

void TLayerListView::DrawCells(const TRect& ARect, int32_t ALayerIndex, bool ATextRow) {
  // The layer must exist, as it is dereferenced without a check; callers pass the index of a
  // listed row.
  const CLayerData& layer = *FPaper->getLayerData(ALayerIndex);
  const int32_t top = ARect.Top;
  const int32_t bottom = ARect.Bottom;
  // Centres an image of kLayerCellImageSide vertically in the row.
  const int32_t imageY = top + (bottom - top - kLayerCellImageSide) / 2;
  const TColor32 sheet = SheetColorOf(ALayerIndex);
  const TAppearanceManager& look = AppearanceManager();
  const int32_t linkLeft = ATextRow ? kLayerTextLinkLeft : kLayerLinkLeft;
  const int32_t linkRight = ATextRow ? kLayerTextLinkRight : kLayerLinkRight;
  // Each cell is filled with the sheet colour; list rows also get a bevel and a one-pixel frame
  // line at the cell's right edge, while text rows stay flat fills.
  const auto cell = [&](int32_t x0, int32_t x1) {
    (void)FWork.FillRectangle(sRect{x0, top, x1, bottom}, sheet, BlendCopy, BlendCopy);
    if (ATextRow) return;
    (void)FWork.DrawRectangle(sRect{x0, top, x1, bottom}, 1, SysColor32BtnHighlight,
                              SysColor32BtnShadow, BlendCopy, BlendCopy);
    (void)FWork.FillRectangle(sRect{x1, top, x1 + 1, bottom}, SysColor32WindowFrame, BlendCopy,
                              BlendCopy);
  };
  cell(0, kLayerEyeRight);
  cell(linkLeft, linkRight);

  // The eye shows the layer's own flag, greyed when an enclosing set is hidden, so the flag stays
  // readable while the layer is not shown.
  const TMemoryGraphic& eye = look.GetEyeImage(
      layer.Visible() ? 1 : 0, FPaper->isParentLayersetVisible(ALayerIndex) ? gsNone : gsDisabled);
  (void)FWork.BlendImage(1, imageY, eye.Width(), eye.Height(), eye, 0, 0, LerpByteSingle,
                         BlendKeep);

  const int32_t active = FPaper->ActiveLayer();
  const TMemoryGraphic* link;
  // The active layer always shows the active image instead of a link state.
  if (ALayerIndex == active) {
    link = &look.ActiveImage();
  } else {
    bool lit;
    // Text rows light the link only for layers linked with the active one; list rows also light it
    // for layers linked with any selected layer, or for a selected layer that is linked at all.
    if (ATextRow) {
      lit = FPaper->isLinked(ALayerIndex, active);
    } else {
      lit = FPaper->LinkedWithSelectedLayers(ALayerIndex) ||
            (FPaper->SelectedLayer(ALayerIndex) && FPaper->isLinked(ALayerIndex));
    }
    link = &look.GetLinkImage(lit ? 1 : 0);
  }
  (void)FWork.BlendImage(linkLeft + 1, imageY, link->Width(), link->Height(), *link, 0, 0,
                         LerpByteSingle, BlendKeep);
}

void TLayerListView::DrawNameArea(const TRect& ABox, int32_t ALayerIndex,
                                  TListViewItemStatus State) {
  // An empty or inverted box draws nothing.
  if (ABox.Right <= ABox.Left) return;
  const CLayerData& layer = *FPaper->getLayerData(ALayerIndex);
  const bool selected = QrSetHas(State, lviSelect) && UseSelectPreview();
  const TColor32 ink = selected ? SysColor32HighlightText : SysColor32WindowText;
  // Medium and large rows keep kLayerSecondLineHeight at the bottom for the opacity and mode line;
  // other presentations use the whole box for the name.
  const bool twoLines = FType == lvListM || FType == lvListL;
  const int32_t nameBottom = twoLines ? ABox.Bottom - kLayerSecondLineHeight : ABox.Bottom;

  // The flag glyphs from the right end of the box leftwards.
  int32_t right = ABox.Right;
  const int32_t glyphY = ABox.Top + (nameBottom - ABox.Top - kLayerFlagGlyphSide) / 2;
  // The glyph is cut from the middle of its QrGlyphSize cell by this offset on both axes.
  const int32_t part = (QrGlyphSize - kLayerFlagGlyphSide) / 2;
  const auto glyph = [&](TQrGlyphType g) {
    right -= kLayerFlagGlyphSide;
    // Glyphs are dimmed unless the row is shown selected.
    const TMemoryGraphic& image = GlyphManager().GetGlyphs(g, selected ? gsNone : gsDisabled);
    (void)FWork.BlendImage(right, glyphY, kLayerFlagGlyphSide, kLayerFlagGlyphSide, image, part,
                           part, LerpByteSingle, BlendKeep);
  };
  // The protect glyph takes the rightmost place and the extend glyph sits left of it, so the name
  // box shrinks by one side per glyph shown.
  if (layer.MaskProtected()) glyph(qgProtectAlpha);
  if (FPaper->LayerHasExtendsize(ALayerIndex)) glyph(qgExtend);

  const std::u16string name = Utf16(layer.Caption());
  if (!name.empty() && right > ABox.Left) {
    sRect box{ABox.Left, ABox.Top, right, nameBottom};
    (void)FWork.DrawText(name, box, Font(), ink, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
  if (!twoLines) return;
  const uint32_t line = DT_SINGLELINE | DT_VCENTER;
  sRect measure{0, 0, 0, 0};
  int32_t numberWidth = 0;
  // The width of a sample percentage sets one number column, so opacities line up on the right
  // across rows; if measuring fails the column is 0 wide and the mode starts 4 pixels from the
  // left.
  if (FWork.DrawText(u"199%", measure, Font(), ink, line | DT_CALCRECT)) {
    numberWidth = measure.x1 - measure.x0;
  }
  sRect number{ABox.Left, nameBottom, ABox.Left + numberWidth, ABox.Bottom};
  (void)FWork.DrawText(LayerListOpacityText(layer.Opacity()), number, Font(), ink,
                       line | DT_RIGHT);
  const std::string_view mode = GetLayerModeName(uint32_t(layer.Mode()));
  // The mode starts 4 pixels after the number column and runs to the box's right edge.
  sRect modeBox{number.x1 + 4, nameBottom, ABox.Right, ABox.Bottom};
  if (!mode.empty() && modeBox.x1 > modeBox.x0) {
    (void)FWork.DrawText(Utf16(std::string(mode)), modeBox, Font(), ink,
                         line | DT_END_ELLIPSIS);
  }
}

void TLayerListView::DrawItemList(const TRect& ARect, int32_t AIndex, TListViewItemStatus State) {
  const CLayerData* layer = GetItemRef(AIndex);
  if (layer == nullptr) return;
  const int32_t index = LayerIndexOf(AIndex);
  const int32_t h = ARect.Bottom - ARect.Top;
  DrawCells(ARect, index, false);
  // The content starts further right with the layer's group level and its set nesting.
  int32_t x = LayerListContentLeft(FType, layer->getGroupLevel(), FPaper->getLayersetNestLevel(index));
  // A clipped layer shows the clipping mark and pushes the content 12 pixels right.
  if (layer->isClipped()) {
    const TMemoryGraphic& clip = AppearanceManager().ClippingImage();
    (void)FWork.BlendImage(x + 2, ARect.Top + (h - clip.Height()) / 2, clip.Width(),
                           clip.Height(), clip, 0, 0, BlendMultiply, BlendKeep);
    x += 12;
  }
  // The icon square's side is the row height; the preview rectangle is centred in it, and when
  // that rectangle is empty neither icon nor name is drawn.
  const TRect square{x, ARect.Top, x + h, ARect.Bottom};
  const TRect p = ListCentredRect(square, GetPreviewSize(AIndex));
  if (ListRectEmpty(p)) return;
  // Set and text rows show an icon centred in the whole square; raster rows get a one-pixel frame
  // just outside the thumbnail.
  if (layer->LayerType() == ltSetEnd) {
    DrawLayersetIcon(FWork, square, AIndex, State);
  } else if (layer->isTextLayer()) {
    DrawTextIcon(FWork, square, AIndex, State);
  } else {
    (void)FWork.DrawRectangle(sRect{p.Left - 1, p.Top - 1, p.Right + 1, p.Bottom + 1}, 1,
                              PreviewBorderColor(State), BlendCopy, BlendCopy);
    DrawPreviewIcon(FWork, p, AIndex, State);
  }
  // The name box starts 3 pixels after the square and ends 3 before the row's right edge.
  DrawNameArea(TRect{square.Right + 3, ARect.Top, ARect.Right - 3, ARect.Bottom}, index, State);
}

void TLayerListView::DrawItemText(const TRect& ARect, int32_t AIndex, TListViewItemStatus State) {
  const CLayerData* layer = GetItemRef(AIndex);
  if (layer == nullptr) return;
  const int32_t index = LayerIndexOf(AIndex);
  const int32_t h = ARect.Bottom - ARect.Top;
  DrawCells(ARect, index, true);
  int32_t x = LayerListContentLeft(lvText, layer->getGroupLevel(), FPaper->getLayersetNestLevel(index));
  if (layer->isClipped()) {
    const TMemoryGraphic& clip = AppearanceManager().ClippingImage();
    (void)FWork.BlendImage(x + 2, ARect.Top + (h - clip.Height()) / 2, clip.Width(),
                           clip.Height(), clip, 0, 0, BlendMultiply, BlendKeep);
    // Text rows shift the content 11 pixels for the clipping mark.
    x += 11;
  }
  const int32_t icon = LayerListIconSide(lvText);
  // Only set and text rows get an icon, of LayerListIconSide(lvText), 2 pixels right of x and
  // centred vertically; other rows go straight to the name.
  if (layer->LayerType() == ltSetEnd || layer->isTextLayer()) {
    const TRect square{x + 2, ARect.Top + (h - icon) / 2, x + 2 + icon,
                       ARect.Top + (h - icon) / 2 + icon};
    if (layer->LayerType() == ltSetEnd) {
      DrawLayersetIcon(FWork, square, AIndex, State);
    } else {
      DrawTextIcon(FWork, square, AIndex, State);
    }
    x += 2 + icon;
  }
  DrawNameArea(TRect{x + 3, ARect.Top, ARect.Right - 3, ARect.Bottom}, index, State);
}

void TLayerListView::DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                                     TListViewItemStatus /*State*/) {
  const CLayerData* layer = GetItemRef(AIndex);
  if (layer == nullptr) return;
  const TMTC* thumb = layer->Preview();
  if (thumb == nullptr || !thumb->isEnable()) return;
  // The colour copied and the alpha taken over, so that the checkerboard
  // under the row shows through the thumbnail's transparent parts.
  const int32_t w = std::min(thumb->Width(), ARect.Right - ARect.Left);
  const int32_t h = std::min(thumb->Height(), ARect.Bottom - ARect.Top);
  for (int32_t y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const TColor32*>(thumb->pixelAt(0, y));
    (void)AImage.BlendImage(ARect.Left, ARect.Top + y, w, 1, row, 0, 0, thumb->Width(), 1,
                            BlendCopy, BlendCopy);
  }
}

void TLayerListView::DrawLayersetIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                                      TListViewItemStatus /*State*/) {
  const CLayerData* layer = GetItemRef(AIndex);
  if (layer == nullptr || layer->LayerType() != ltSetEnd) return;
  // The icon depends on the presentation and on whether the set is expanded; before the start of
  // the icons nothing is drawn.
  if (const TMTC* icon = LayerSetIcon(FType, layer->IsExpand())) {
    BlendListIconCentred(AImage, ARect, *icon);
  }
}

void TLayerListView::DrawTextIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                                  TListViewItemStatus /*State*/) {
  const CLayerData* layer = GetItemRef(AIndex);
  if (layer == nullptr || !layer->isTextLayer()) return;
  if (const TMTC* icon = TextLayerIcon(FType)) BlendListIconCentred(AImage, ARect, *icon);
}

void TLayerListView::DrawDragPos(int32_t AIndex) {
  if (FPaper == nullptr) return;
  const int32_t src = FLastIndex;
  TRect r;
  // A drop into a set wins over a gap; its frame is indented by the row's nesting so that it
  // covers the content only.
  if (IsValidIndex(AIndex) && CanDropItem(AIndex, src, FIsDropUpper)) {
    // Into the set: a frame over the set row's content.
    GetItemRect(AIndex, r);
    const int32_t left = kLayerContentLeft + LayerListIndent(FType) * NestLevelOfRow(AIndex);
    (void)FImage.DrawRectangle(sRect{r.Left + left, r.Top, r.Right - 1, r.Bottom - 1}, 2,
                               SysColor32Highlight, BlendCopy, BlendCopy);
    return;
  }
  if (!CanMoveItem(AIndex, src, FIsCursorUpper)) return;
  // The gap above the row (upper half) or below it; none right next to the
  // dragged layer.
  const int32_t gap = std::max(AIndex, -1) + (FIsCursorUpper ? 1 : 0);
  if (gap == src || gap == src + 1) return;
  // Keeps the gap between 0 and the row count before asking for its rectangle.
  const int32_t at = std::clamp(gap, 0, GetItemCount());
  TQrListView::DrawDragPos(at);
  // A bottom-up gap i lies at the bottom edge of row i.
  GetItemRect(at, r);
  const int32_t y = r.Bottom;
  // The line's indent follows the nesting of the row under the pointer, clamped into the listed
  // rows.
  const int32_t row = std::clamp(AIndex, 0, GetItemCount() - 1);
  const int32_t left = kLayerContentLeft + LayerListIndent(FType) * NestLevelOfRow(row);
  (void)FImage.FillRectangle(sRect{r.Left + left, y - 2, r.Right - 2, y + 1}, SysColor32Highlight,
                             BlendCopy, BlendCopy);
}
