// The window's layer and layer-set commands: each one recorded operation of
// the document between the window's own steps (a pending drag finished
// before, the view, the merge thread and the tool window refreshed after).

#include <algorithm>
#include <string>

#include "main/brush/strokeWriters.h"
#include "main/docwindow/drawWindow.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperPixelWriter.h"
#include "main/raster/rectConvert.h"
#include "main/raster/utfText.h"

namespace {

// The caption of a new text layer.
constexpr const char* kTextLayerCaption = "テキスト";
// A text layer starts transparent white.
constexpr uint32_t kTextLayerColor = 0x00FFFFFFu;
// The bind version the main window passes for clipping groups.
constexpr uint32_t kClippingBindVersion = 0x60000;
// The mode of an eventSelectSplitLayer from the window.
constexpr int32_t kSplitVersion = 1;

}  // namespace

// ---------------------------------------------------------------------------
// The refresh

void TDrawWindow::redrawWholeView(bool AUpdateLists) {
  // Renders the whole view before the repaint so that the paint shows the new image, then merges
  // only the document's last changed rectangle. FPaper is used without a check, so callers test it
  // first.
  FView.UpdatePaperView(nullptr, true);
  Repaint();
  ViewHost().StartMergeThread(FPaper->LastUpdateRect(), AUpdateLists);
}

// Marks the document modified before the full redraw; calls with no argument take the declared
// default for the list update.
void TDrawWindow::refreshLayerCommand(bool AUpdateLists) {
  (void)setModified(true);
  redrawWholeView(AUpdateLists);
}

// Redraws only the part of the view over the document's last changed rectangle, mapped into view
// coordinates through the view geometry; the merge thread gets the same rectangle in paper
// coordinates.
void TDrawWindow::redrawChangedBox(bool AUpdateLists) {
  const sRect& changed = FPaper->LastUpdateRect();
  const sBox view = paperBoxToView(SRectToSBox(changed));
  FView.UpdatePaperView(&view, false);
  Repaint();
  ViewHost().StartMergeThread(changed, AUpdateLists);
}

// Layer commands can change what lies under the pointer, so the controls are updated for where the
// pointer stands now, without waiting for it to move.
void TDrawWindow::updateControlsAtPointer() { UpdateControls(ViewHost().CursorPos()); }

void TDrawWindow::setupPixelWriters() {
  // The new active layer's transparency lock decides the stroke's mix.
  if (TStroke* stroke = FPaper->getActiveStroke())
    SetupStrokePixelWriters(*stroke, FWriterDocument.get());
}

// ---------------------------------------------------------------------------
// Queries

int32_t TDrawWindow::LayerInsertIndex() const {
  // A new layer goes above the active one, or at the active index itself when that entry is an
  // expanded layer-set end. With 4 active as a plain layer this gives 5; with 4 active as an open
  // set's end it gives 4.
  const int32_t active = FPaper->ActiveLayer();
  const CLayerData* layer = FPaper->getLayerData(active);
  if (layer != nullptr && layer->LayerType() == ltSetEnd && layer->IsExpand()) return active;
  return active + 1;
}

bool TDrawWindow::SelectedMultipleLayers() const {
  return FPaper != nullptr && FPaper->SelectedMultipleLayers();
}

bool TDrawWindow::SelectedLayersIsClipped() const {
  return FPaper != nullptr && FPaper->SelectedLayersIsCliped();
}

bool TDrawWindow::ActiveLayerIsLayerset() const {
  const CLayerData* layer = FPaper != nullptr ? FPaper->getActiveLayerData() : nullptr;
  return layer != nullptr && layer->LayerType() == ltSetEnd;
}

bool TDrawWindow::ActiveLayerIsRasterLayer() const {
  const CLayerData* layer = FPaper != nullptr ? FPaper->getActiveLayerData() : nullptr;
  return layer != nullptr && layer->LayerType() == ltRaster;
}

bool TDrawWindow::ActiveLayerIsTextLayer() const {
  const CLayerData* layer = FPaper != nullptr ? FPaper->getActiveLayerData() : nullptr;
  return layer != nullptr && layer->isTextLayer();
}

// ---------------------------------------------------------------------------
// New layers

bool TDrawWindow::createLayer(TLayerMode lm) {
  // Asks the document whether a layer can be added before the pending drag is finished, so a
  // refused command changes nothing.
  if (FPaper == nullptr || !FPaper->CanLayerAdd(-1)) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventLayerAdd(&FPaper->FlowImage(), lm, true)) return false;
  setupPixelWriters();
  updateControlsAtPointer();
  FTools->UpdateLayerView();
  return true;
}

// The requested mode is not used: a text layer is always standard mode at full opacity,
// transparent white, with the text caption, at LayerInsertIndex. No pending drag is finished here.
bool TDrawWindow::createTextLayer(TLayerMode /*lm*/) {
  if (FPaper == nullptr || !FPaper->CanLayerAdd(-1)) return false;
  const sSize size = FPaper->PaperSize();
  if (!FPaper->eventLayerAddEx(&FPaper->FlowImage(), LayerInsertIndex(), size.x, size.y, LM_STD,
                               255, kTextLayerColor, kTextLayerCaption, true, false))
    return false;
  // The type is set on whatever layer is active after the add, which relies on the add leaving the
  // new layer active; with no active layer data the layer stays as added.
  if (CLayerData* layer = FPaper->getActiveLayerData()) layer->SetLayerType(ltText);
  setupPixelWriters();
  updateControlsAtPointer();
  return true;
}

bool TDrawWindow::createLayerDlg() {
  if (FPaper == nullptr || !FPaper->CanLayerAdd(-1)) return false;
  dragMoveObjectExecute();
  TNewLayerValue value;
  // The manager's next caption is both the dialog's starting name and the mark that the user did
  // not rename the layer.
  const std::string suggested = FPaper->__getLayerMngr()->getNextCaption();
  value.Name = suggested;
  if (!FLayerDialogs->ExecuteNewLayerDialog(value)) return false;
  // The dialog refuses nothing the document could not take: a mode out of
  // range or an opacity beyond a byte is the dialog's fault, not the user's.
  if (value.LayerMode >= LM_MAX_NUM || value.Opacity < 0 || value.Opacity > 255) return false;
  const sSize size = FPaper->PaperSize();
  // A name left as suggested lets the document caption the layer itself.
  const std::string title = value.Name == suggested ? std::string() : value.Name;
  // The opacity is cast to a byte, which the range check above keeps to 0..255.
  if (!FPaper->eventLayerAddEx(&FPaper->FlowImage(), LayerInsertIndex(), size.x, size.y,
                               value.LayerMode, uint8_t(value.Opacity), value.Color, title, true,
                               true))
    return false;
  (void)setModified(true);
  setupPixelWriters();
  // A transparent layer changes no pixel of the picture.
  if ((value.Color >> 24) != 0) redrawWholeView(true);
  updateControlsAtPointer();
  FTools->UpdateNavigatorPreview();
  FTools->UpdateLayerView();
  return true;
}

// ---------------------------------------------------------------------------
// Duplicate and delete

bool TDrawWindow::duplicateSelectedLayer() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // Several selected layers are duplicated together, an active layer-set as a whole with its
  // caption changed, and otherwise the active layer alone; only that last path goes through the
  // edit guard.
  bool done = false;
  if (FPaper->SelectedMultipleLayers()) {
    done = FPaper->DuplicateLayers();
    if (done) refreshLayerCommand();
    updateControlsAtPointer();
  } else if (ActiveLayerIsLayerset()) {
    done = doLayersetDuplicate(true);
  } else {
    done = duplicateLayer();
  }
  // On success every branch above has already refreshed, and this one more full redraw also
  // updates the lists.
  if (done) redrawWholeView(true);
  return done;
}

bool TDrawWindow::duplicateLayer() {
  // The edit guard is asked before the drag is finished, so a refused command leaves the drag
  // pending.
  if (FPaper == nullptr || !canAcceptEditCmd(false, false, true, true)) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventLayerCopy(&FPaper->FlowImage(), FPaper->ActiveLayer(), true)) return false;
  refreshLayerCommand();
  return true;
}

bool TDrawWindow::deleteSelectedLayer() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // Same split as duplicateSelectedLayer. Only the single-layer path goes through the edit guard
  // and CanLayerDelete.
  if (FPaper->SelectedMultipleLayers()) {
    const bool done = FPaper->DeleteLayers();
    if (done) refreshLayerCommand();
    updateControlsAtPointer();
    return done;
  }
  if (ActiveLayerIsLayerset()) return doLayersetDelete();
  return deleteCurLayer();
}

bool TDrawWindow::deleteCurLayer() {
  return FPaper != nullptr && deleteLayer(FPaper->ActiveLayer());
}

bool TDrawWindow::deleteLayer(int32_t AIndex) {
  // Takes any index, not only the active one. The guard, then the document's own delete check,
  // both come before the pending drag is finished.
  if (FPaper == nullptr || !canAcceptEditCmd(false, false, true, true) ||
      !FPaper->CanLayerDelete())
    return false;
  dragMoveObjectExecute();
  if (!FPaper->doLayerDelete(&FPaper->FlowImage(), AIndex, true)) return false;
  refreshLayerCommand();
  updateControlsAtPointer();
  return true;
}

// ---------------------------------------------------------------------------
// The layer's alpha

bool TDrawWindow::doLayerMask() {
  // Works on the active layer and the active mask index. Unlike notLayerMask and fillLayerMask, it
  // does not consult the edit guard.
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventSelectCopyLayerMask(FPaper->FlowImage(), FPaper->ActiveLayer(),
                                        FPaper->getActiveMaskIndex(), true))
    return false;
  refreshLayerCommand();
  return true;
}

bool TDrawWindow::notLayerMask() {
  if (FPaper == nullptr || !canAcceptEditCmd(true, false, true, true)) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventLayerMaskNega(FPaper->FlowImage(), FPaper->ActiveLayer(), true)) return false;
  refreshLayerCommand();
  return true;
}

bool TDrawWindow::fillLayerMask(uint32_t cc) {
  if (FPaper == nullptr || !canAcceptEditCmd(true, false, true, true)) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventLayerMaskFill(FPaper->FlowImage(), FPaper->ActiveLayer(), cc, true))
    return false;
  refreshLayerCommand();
  return true;
}

// ---------------------------------------------------------------------------
// Merges

bool TDrawWindow::doBindAll(int32_t ATp, int32_t AVersion) {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // ATp is read as a flag: 0 passes true and any other value false. The controls are updated even
  // when the merge fails.
  const bool done = FPaper->eventAllVisibleLayerMerge(FPaper->FlowImage(), ATp == 0, AVersion, true);
  if (done) refreshLayerCommand();
  updateControlsAtPointer();
  return done;
}

bool TDrawWindow::bindLayerLower(uint32_t ver) {
  // CanLayerCombLower is asked about the active layer before the drag is finished, so a layer the
  // document cannot merge downward leaves everything as it was.
  if (FPaper == nullptr || !canAcceptEditCmd(false, false, true, true) ||
      !FPaper->CanLayerCombLower(FPaper->ActiveLayer()))
    return false;
  dragMoveObjectExecute();
  if (!FPaper->eventLayerBindBelowEx(FPaper->FlowImage(), FPaper->ActiveLayer(), ver, true))
    return false;
  refreshLayerCommand();
  updateControlsAtPointer();
  return true;
}

bool TDrawWindow::mergeLayerset(uint32_t ver) {
  // Only an active layer-set end can be merged; on any other active layer the call returns false
  // before touching the document.
  if (FPaper == nullptr || !canAcceptEditCmd(false, false, true, true) || !ActiveLayerIsLayerset())
    return false;
  dragMoveObjectExecute();
  if (!FPaper->eventLayersetMerge(FPaper->ActiveLayer(), ver, true)) return false;
  refreshLayerCommand();
  updateControlsAtPointer();
  return true;
}

// ---------------------------------------------------------------------------
// Visibility

bool TDrawWindow::doLayerVisible(int32_t AIndex, bool AVisible, bool /*AMouseDown*/, bool AUndo) {
  // Only the changed box is redrawn and the lists are left alone. The mouse-down flag is not used,
  // and the document is not marked modified here.
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->EventLayerVisible(AIndex, AVisible, AUndo)) return false;
  redrawChangedBox(false);
  return true;
}

bool TDrawWindow::doLayersVisible(bool AVisible, std::span<const uint8_t> ATargetList,
                                  std::vector<uint8_t>& ABackup, bool AUndo) {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // The document reads the target list and fills the backup. Unlike the single-layer case, the
  // lists are updated after the partial redraw.
  if (!FPaper->EventLayersVisible(AVisible, ATargetList, ABackup, AUndo)) return false;
  redrawChangedBox(true);
  return true;
}

bool TDrawWindow::doVisibleOnlyActiveLayer() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // The show-only and flip commands pass the active layer index and redraw the whole view rather
  // than a changed box.
  if (!FPaper->eventLayerVisOnly(FPaper->ActiveLayer(), true)) return false;
  redrawWholeView(true);
  return true;
}

bool TDrawWindow::doVisibleOnlyOneLayer(int32_t AIndex) {
  // Unlike the active-layer variant, no pending drag is finished before the document is asked.
  if (FPaper == nullptr || !FPaper->eventLayerVisOnlyEx(AIndex, true)) return false;
  redrawWholeView(true);
  return true;
}

bool TDrawWindow::doFlipVisibleAllLayer() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventLayerVisFlip(FPaper->ActiveLayer(), true)) return false;
  redrawWholeView(true);
  return true;
}

bool TDrawWindow::doLayerVisAll(bool vis) {
  // Of the visibility commands, only this one goes through the edit guard.
  if (FPaper == nullptr || !canAcceptEditCmd(false, false, true, true)) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventLayerVisAll(FPaper->ActiveLayer(), vis, true)) return false;
  redrawWholeView(true);
  return true;
}

bool TDrawWindow::doLink(int32_t /*AParent*/, int32_t /*ATarget*/, bool /*AUndo*/) {
  return false;
}

bool TDrawWindow::doUnlink(int32_t /*AParent*/, int32_t /*ATarget*/, bool /*AUndo*/) {
  return false;
}

// ---------------------------------------------------------------------------
// Rasterise, trim, split

bool TDrawWindow::doLayerRasterize() {
  // The text-layer test also covers a window with no document, so FPaper is used directly after
  // it. The document is marked modified, but no redraw or merge is started here.
  if (!ActiveLayerIsTextLayer()) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventRasterizeText(FPaper->ActiveLayer(), true)) return false;
  (void)setModified(true);
  return true;
}

bool TDrawWindow::doLayerTrimPaperSize() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // Like rasterising, trimming marks the document modified without a redraw.
  if (!FPaper->eventLayerCutOutsideEx(FPaper->FlowImage(), FPaper->ActiveLayer(), true))
    return false;
  (void)setModified(true);
  return true;
}

bool TDrawWindow::doLayerSplit(bool ACopy) {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // The split takes the active layer and its active mask index. ACopy passes through, and the mode
  // is always kSplitVersion.
  if (!FPaper->eventSelectSplitLayer(FPaper->FlowImage(), FPaper->ActiveLayer(),
                                     FPaper->getActiveMaskIndex(), kSplitVersion, ACopy, true))
    return false;
  refreshLayerCommand();
  return true;
}

// ---------------------------------------------------------------------------
// Opacity

bool TDrawWindow::doSelectedLayersOpacity(uint8_t AOpacity, bool AUndo) {
  if (FPaper == nullptr) return false;
  // With one layer selected, this is the per-layer opacity command on the active layer; several
  // layers go to the document together.
  if (!FPaper->SelectedMultipleLayers()) return doLayerOpacity(FPaper->ActiveLayer(), AOpacity, AUndo);
  dragMoveObjectExecute();
  if (!FPaper->ChangeLayersOpacity(AOpacity, AUndo)) return false;
  redrawWholeView(true);
  return true;
}

bool TDrawWindow::doLayerOpacity(int32_t ALayerIndex, uint8_t AOpacity, bool AUndo) {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  bool done = false;
  // If the document throws, the view is still redrawn to match whatever state the document was
  // left in, then the exception goes on to the caller. The normal path redraws whether or not the
  // change took.
  try {
    done = FPaper->EventLayerTrans(ALayerIndex, AOpacity, AUndo);
  } catch (...) {
    redrawWholeView(true);
    throw;
  }
  if (done) (void)setModified(true);
  redrawWholeView(true);
  return done;
}

// Both BackupOpacity and RestoreOpacity do nothing without a document; what is saved stays with
// the document between the two calls.
void TDrawWindow::BackupOpacity() {
  if (FPaper != nullptr) FPaper->BackupAllLayersOpacity();
}

void TDrawWindow::RestoreOpacity() {
  if (FPaper != nullptr) FPaper->RestoreAllLayersOpacity();
}

bool TDrawWindow::doSelectedLayersMaskProtected(bool /*AProtect*/) {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  (void)FPaper->SelectedMultipleLayers();
  return false;
}

// ---------------------------------------------------------------------------
// Clipping

bool TDrawWindow::doLayerClipping() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // With several layers selected, the clipping of all of them is set to the opposite of
  // SelectedLayersIsCliped: a clipped selection gets false and an unclipped one true. A single
  // layer goes to eventLayerClipping on the active index.
  const bool done = FPaper->SelectedMultipleLayers()
                        ? FPaper->ChangeLayersClipping(!FPaper->SelectedLayersIsCliped(), true)
                        : FPaper->eventLayerClipping(FPaper->ActiveLayer(), true);
  if (!done) return false;
  refreshLayerCommand();
  return true;
}

bool TDrawWindow::doReleaseClippingGroup() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventReleaseClippingGroup(FPaper->ActiveLayer(), true)) return false;
  refreshLayerCommand();
  return true;
}

bool TDrawWindow::doBindClippingGroup() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // Binds with the fixed kClippingBindVersion. Unlike refreshLayerCommand, this renders and
  // repaints the whole view but starts no merge thread.
  if (!FPaper->eventBindClippingGroupEx(FPaper->ActiveLayer(), kClippingBindVersion, true))
    return false;
  (void)setModified(true);
  FView.UpdatePaperView(nullptr, true);
  Repaint();
  updateControlsAtPointer();
  return true;
}

// ---------------------------------------------------------------------------
// Layer sets

bool TDrawWindow::doLayersetCreate(bool /*AShowDialog*/) {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // A new set goes at LayerInsertIndex in pass-through mode under the document's default set
  // caption; the controls are updated even if creation fails.
  const bool done = FPaper->eventLayersetCreate(LayerInsertIndex(), LM_PASSTHROUGH,
                                                FPaper->getLayersetDefaultCaption(), true);
  if (done) refreshLayerCommand();
  updateControlsAtPointer();
  return done;
}

bool TDrawWindow::doLayersetCreateFromSelectedLayers(bool /*AShowDialog*/) {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  // Given the active layer index; unlike doLayersetCreate, no undo flag is passed.
  const bool done = FPaper->layersetCreateFromSelectedLayers(
      FPaper->ActiveLayer(), LM_PASSTHROUGH, FPaper->getLayersetDefaultCaption());
  if (done) refreshLayerCommand();
  updateControlsAtPointer();
  return done;
}

bool TDrawWindow::doLayersetDelete() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventLayersetDelete(FPaper->ActiveLayer(), true)) return false;
  refreshLayerCommand();
  updateControlsAtPointer();
  return true;
}

bool TDrawWindow::doLayersetDuplicate(bool AChangeCaption) {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventLayersetDuplicate(FPaper->ActiveLayer(), AChangeCaption, true)) return false;
  refreshLayerCommand();
  return true;
}

// ---------------------------------------------------------------------------
// Properties

bool TDrawWindow::doLayerInfoWin() {
  // The dialog edits a copy of the layer's properties, and comparing it with this snapshot
  // afterwards tells the document which ones changed. The pending drag is finished only once the
  // dialog is accepted.
  if (FPaper == nullptr || !canAcceptEditCmd(false, false, true, true)) return false;
  const int32_t active = FPaper->ActiveLayer();
  const CLayerData* layer = FPaper->getLayerData(active);
  if (layer == nullptr) return false;
  TLayerOptionValue before;
  // Position is narrowed to 16 bits for the dialog. Crop starts false, so a ticked Crop always
  // counts as a change.
  before.X = int16_t(layer->viewPos.x);
  before.Y = int16_t(layer->viewPos.y);
  before.Crop = false;
  before.Name = Utf8ToUtf16(layer->Caption());
  before.LayerMode = uint8_t(layer->Mode());
  before.Opaque = layer->Opacity();
  before.SheetColor.SheetColor = uint8_t(layer->SheetColor());
  before.SheetColor.CustomSheetColor = layer->CustomSheetColor();
  before.Dither = layer->ditherEnable;
  before.DitherDensity = uint8_t(layer->dither);
  before.LayerType = uint8_t(layer->LayerType());
  TLayerOptionValue value = before;
  if (!FLayerDialogs->ExecuteLayerOptionDialog(value, layer->Image(), layer->viewSize))
    return false;
  dragMoveObjectExecute();

  // Each differing field sets one property bit. With only the name changed, bits is
  // kLayerPropertyName: there is no view redraw, only the layer list. With only the dither
  // changed, the view is redrawn without a list update.
  uint32_t bits = 0;
  if (value.Name != before.Name) bits |= TPaper::kLayerPropertyName;
  if (value.LayerMode != before.LayerMode) bits |= TPaper::kLayerPropertyMode;
  if (value.Opaque != before.Opaque) bits |= TPaper::kLayerPropertyOpacity;
  if (value.Dither != before.Dither || value.DitherDensity != before.DitherDensity)
    bits |= TPaper::kLayerPropertyDither;
  if (value.SheetColor.SheetColor != before.SheetColor.SheetColor ||
      value.SheetColor.CustomSheetColor != before.SheetColor.CustomSheetColor)
    bits |= TPaper::kLayerPropertySheetColor;
  if (value.X != before.X || value.Y != before.Y) bits |= TPaper::kLayerPropertyPosition;
  if (value.Crop) bits |= TPaper::kLayerPropertyCrop;
  constexpr uint32_t kViewChange = TPaper::kLayerPropertyMode | TPaper::kLayerPropertyOpacity |
                                   TPaper::kLayerPropertySheetColor |
                                   TPaper::kLayerPropertyDither | TPaper::kLayerPropertyPosition;
  constexpr uint32_t kListChange = TPaper::kLayerPropertyName | TPaper::kLayerPropertyMode |
                                   TPaper::kLayerPropertyOpacity |
                                   TPaper::kLayerPropertyPosition | TPaper::kLayerPropertyCrop;
  const bool viewChange = (bits & kViewChange) != 0;
  const bool listChange = (bits & kListChange) != 0;
  // Does the least work the bits need: a whole-view redraw (with lists when a list bit is set),
  // only the layer list, or nothing.
  auto refresh = [&] {
    if (viewChange)
      redrawWholeView(listChange);
    else if (listChange)
      FTools->UpdateLayerView();
  };
  // An accepted dialog with no change leaves bits at 0 and returns false without asking the
  // document. On an exception, the refresh runs and the exception is rethrown.
  bool done = false;
  try {
    if (bits != 0) done = FPaper->eventLayerProperty(active, value, bits, true);
    if (done) (void)setModified(true);
  } catch (...) {
    refresh();
    throw;
  }
  if (done) refresh();
  return done;
}

// ---------------------------------------------------------------------------
// Flips and turns of the selected layers

bool TDrawWindow::turnSelectedLayers(ELayerTurn ATurn) {
  // FInput must exist, since its state is read without a check; nothing turns while the left
  // button is held.
  if (FPaper == nullptr || FInput->state().has(stLBtn)) return false;
  // A running free transform is turned instead.
  const auto turnTransform = [&] {
    switch (ATurn) {
      case ELayerTurn::FlipH: TransformFlipLR(); break;
      case ELayerTurn::FlipV: TransformFlipTB(); break;
      case ELayerTurn::Rot90: TransformRotate90(); break;
      case ELayerTurn::Rot180: TransformRotate180(); break;
      case ELayerTurn::Rot270: TransformRotate270(); break;
    }
    return true;
  };
  // With a free transform running, the turn goes to it and always reports true.
  if (isFreeTransform()) return turnTransform();
  dragMoveObjectExecute();
  // With an active mask, a layer transform is started first (rotate is true for the three
  // rotations, false for the two flips), and the turn then goes to that transform. Otherwise the
  // document turns the selected layers directly.
  if (FPaper->hasActiveMaskImage()) {
    const bool rotate = ATurn != ELayerTurn::FlipH && ATurn != ELayerTurn::FlipV;
    if (!transformLayer(rotate)) return false;
    return turnTransform();
  }
  bool done = false;
  switch (ATurn) {
    case ELayerTurn::FlipH:
      done = FPaper->FlipSelectedLayersHorizontally();
      break;
    case ELayerTurn::FlipV:
      done = FPaper->FlipSelectedLayersVertically();
      break;
    case ELayerTurn::Rot90:
      done = FPaper->RotateLayers90();
      break;
    case ELayerTurn::Rot180:
      done = FPaper->RotateLayers180();
      break;
    case ELayerTurn::Rot270:
      done = FPaper->RotateLayers270();
      break;
  }
  // Only a direct turn by the document redraws here.
  if (done) redrawWholeView(true);
  return done;
}

// Each public flip and rotation is turnSelectedLayers with its kind.
bool TDrawWindow::FlipLayersHorizontally() { return turnSelectedLayers(ELayerTurn::FlipH); }
bool TDrawWindow::FlipLayersVertically() { return turnSelectedLayers(ELayerTurn::FlipV); }
bool TDrawWindow::RotateLayers90() { return turnSelectedLayers(ELayerTurn::Rot90); }
bool TDrawWindow::RotateLayers180() { return turnSelectedLayers(ELayerTurn::Rot180); }
bool TDrawWindow::RotateLayers270() { return turnSelectedLayers(ELayerTurn::Rot270); }
