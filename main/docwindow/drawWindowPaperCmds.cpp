// The window's commands on the paper as a whole (canvas colour, canvas size,
// resolution, flips, turns and the negative, of the document or of the
// active layer) and on the selection (fill, delete, select all, deselect,
// invert, select from a layer, grow and shrink, mask properties).
#include <exception>
#include <string>

#include "main/docwindow/drawWindow.h"
#include "main/docwindow/paperCommandHost.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/raster/rectConvert.h"

// A single default-constructed host shared by every caller, created on first use.
IPaperCommandHost& NoPaperCommandHost() {
  static IPaperCommandHost host;
  return host;
}

namespace {

// The longest mask name the document keeps, in characters.
constexpr size_t kMaskNameMax = 32766;

// AText cut to AMax characters (UTF-8 sequences kept whole).
std::string CutCharacters(const std::string& AText, size_t AMax) {
  // Counts characters by their lead bytes and skips continuation bytes (10xxxxxx), so the cut
  // falls just before the lead byte of character AMax+1. For example, "héllo" with AMax 2 cuts at
  // byte 3 and gives "hé". Text of AMax or fewer characters, an empty one included, comes back
  // whole.
  size_t chars = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    if ((static_cast<unsigned char>(AText[i]) & 0xC0) == 0x80) continue;
    if (chars == AMax) return AText.substr(0, i);
    ++chars;
  }
  return AText;
}

// The canvas resize's version, recorded with it: every attribute copied,
// text layers and set markers keeping their own size.
constexpr int32_t kResizeListMode = 3;

// The edit guard's arguments of these commands: playback refused, a paused
// playback not needed, a stroke in progress refusing.
constexpr bool kPlayOK = false;
constexpr bool kNeedPause = true;
constexpr bool kCheckStroking = true;

}  // namespace

// ---------------------------------------------------------------------------
// Refreshes

void TDrawWindow::paperCmdRefresh() {
  (void)setModified(true);
  // Refreshes after a whole-paper change: marks the document modified, redraws the whole view with
  // its ants, and merges the paper's last updated rectangle.
  FView.UpdatePaperView(nullptr, true);
  ViewHost().Repaint();
  ViewHost().StartMergeThread(FPaper->LastUpdateRect(), true);
}

void TDrawWindow::paperCmdRefreshChangedBox() {
  (void)setModified(true);
  // Like paperCmdRefresh, but redraws only the view box of the last updated paper rectangle.
  const sBox viewBox = paperBoxToView(SRectToSBox(FPaper->LastUpdateRect()));
  FView.UpdatePaperView(&viewBox, true);
  ViewHost().Repaint();
  ViewHost().StartMergeThread(FPaper->LastUpdateRect(), true);
}

void TDrawWindow::paperCmdRefreshAnts(bool AChangedBoxOnly) {
  // With AChangedBoxOnly, only the ants inside the last updated rectangle are redrawn; otherwise
  // the whole viewport, from 0 to its width and height, is redrawn.
  if (AChangedBoxOnly) {
    const sBox viewBox = paperBoxToView(SRectToSBox(FPaper->LastUpdateRect()));
    FView.UpdateAnts(&viewBox);
  } else {
    const sSize port = FView.ViewportSize();
    const sBox viewBox{{{0, 0, port.x, port.y}}};
    FView.UpdateAnts(&viewBox);
  }
  ViewHost().Repaint();
}

void TDrawWindow::paperCmdFitResizedView(bool ACenterAlways) {
  // With auto zoom the view is zoomed again and centred; the third ZoomAuto argument is true only
  // when EnbAutoSize lacks the bit with value 4. Without auto zoom nothing happens unless
  // ACenterAlways is set, which refits the window and centres it.
  if (FView.CheckZoomAuto()) {
    const bool zin = (FView.Host().EnbAutoSize() & 4) == 0;
    (void)FView.ZoomAuto(false, nullptr, zin, false);
    FView.MoveToCenter();
  } else {
    if (!ACenterAlways) return;
    formSizeCorrect(false, false);
    FView.MoveToCenter();
  }
}

// ---------------------------------------------------------------------------
// The paper

bool TDrawWindow::changePaperColor(Cardinal cc) {
  if (FPaper == nullptr) return false;
  // Each command in this file runs dragMoveObjectExecute before its dialog or edit.
  dragMoveObjectExecute();
  if (!FPaper->EventEditPC(cc, true)) return false;
  FView.UpdatePaperView(nullptr, true);
  ViewHost().Repaint();
  ViewHost().StartMergeThread(FPaper->LastUpdateRect(), true);
  return true;
}

bool TDrawWindow::resizePaper() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  const sSize size = FPaper->PaperSize();
  TImageSizeValue value;
  value.Width = size.x;
  value.Height = size.y;
  // The dialog starts from the current size and a preset anchor, and it is told the paper's DPI.
  value.Anchor = 4;
  if (!FPaperCmdHost->ExecuteImageSizeDialog(value, FPaper->PaperDPI())) return false;
  // A dialog's answer outside its own limits changes nothing.
  if (value.Anchor < 0 || value.Anchor >= int32_t(kAnchorButtonPlaces.size()) ||
      value.Width <= 0 || value.Height <= 0) {
    return false;
  }

  // Where the view stands relative to the middle of each scroll range.
  const TViewScrollBar& horz = FView.HorzScrollBar();
  const TViewScrollBar& vert = FView.VertScrollBar();
  // For example, Position 120 with Max 400 gives an offset of -80. If the resized range has Max
  // 600, the view is scrolled to 300 - 80 = 220 below.
  const int32_t horzOffset = horz.Position - horz.Max / 2;
  const int32_t vertOffset = vert.Position - vert.Max / 2;

  // The scope lives until the function returns, so the wait cursor also covers the refresh that
  // follows the resize.
  const WaitCursorScope wait;
  if (!FPaper->eventEditResize2(FPaper->FlowImage(), value.Width, value.Height,
                                kAnchorButtonPlaces[size_t(value.Anchor)], kResizeListMode, true)) {
    return false;
  }
  // The view is fitted and its scrollbars are reset first, so the saved offsets are applied to the
  // new ranges.
  paperCmdFitResizedView(true);
  FView.resetScrollBars();
  SetThreadViewIndex();
  FView.HorzScrollBarScroll(FView.HorzScrollBar().Max / 2 + horzOffset);
  FView.VertScrollBarScroll(FView.VertScrollBar().Max / 2 + vertOffset);

  (void)setModified(true);
  RebuildRulerImage();
  FView.UpdatePaperView(nullptr, true);
  ViewHost().Repaint();
  // The merge thread's resize preview is flagged before the last updated rectangle is merged.
  markResizePreview();
  ViewHost().StartMergeThread(FPaper->LastUpdateRect(), true);
  return true;
}

bool TDrawWindow::changeReso() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  const sSize size = FPaper->PaperSize();
  TResolutionValue value;
  value.Width = size.x;
  value.Height = size.y;
  value.Dpi = FPaper->PaperDPI();
  if (!FPaperCmdHost->ExecuteResolutionDialog(value)) return false;
  if (value.Width <= 0 || value.Height <= 0) return false;

  // Only a changed pixel size resamples the paper; a DPI-only change skips this block.
  if (value.Width != size.x || value.Height != size.y) {
    ViewHost().Repaint();
    const WaitCursorScope wait;
    if (!FPaper->eventEditResolutionHQ3(FPaper->FlowImage(), value.Width, value.Height, 1, true,
                                        true)) {
      return false;
    }
    ViewHost().UpdateCaption();
    paperCmdFitResizedView(false);
    SetThreadViewIndex();
    (void)setModified(true);
    RebuildRulerImage();
    FView.UpdatePaperView(nullptr, true);
    ViewHost().Repaint();
    FView.resetScrollBars();
    markResizePreview();
    ViewHost().StartMergeThread(FPaper->LastUpdateRect(), true);
  }
  // The DPI is written only when it is positive and different, and only after a successful
  // resample, since a failed one returns above.
  if (value.Dpi != FPaper->PaperDPI() && value.Dpi > 0) FPaper->SetPaperDPI(value.Dpi);
  return true;
}

bool TDrawWindow::doPaperCmd(eEditCmd cmd, bool /*ARefresh*/) {
  // The guard also rejects a missing paper, which is why FPaper is used below without a check. It
  // refuses a paper not in PM_NORMAL, any playback, and a stroke in progress.
  if (!canAcceptEditCmd(false, kPlayOK, kNeedPause, kCheckStroking)) return false;
  // Only the six whole-paper commands pass, so the inner switch's default handles cmdNeg.
  switch (cmd) {
    case cmdFlipTB:
    case cmdFlipLR:
    case cmdRot90:
    case cmdRot180:
    case cmdRot270:
    case cmdNeg:
      break;
    default:
      return false;
  }
  dragMoveObjectExecute();
  TFlowImage& flow = FPaper->FlowImage();
  {
    const WaitCursorScope wait;
    switch (cmd) {
      case cmdFlipTB:
        (void)FPaper->EventEditUpsideDown(flow, true);
        break;
      case cmdFlipLR:
        (void)FPaper->EventEditMirror(flow, true);
        break;
      case cmdRot90:
      // Quarter turns also refresh the caption.
      case cmdRot270:
        (void)FPaper->EventEditRotate(flow, cmd == cmdRot90, true);
        ViewHost().UpdateCaption();
        break;
      case cmdRot180:
        (void)FPaper->EventEdit180(flow, true);
        break;
      default:
        (void)FPaper->EventEditNegaPosi(flow, true);
        break;
    }
  }
  // The edit calls' results are discarded and the refresh always runs. EventEditUndoDispose is
  // called only when the paper is not using the new undo.
  if (!FPaper->isUsingNewUndo()) FPaper->EventEditUndoDispose();
  paperCmdRefresh();
  return true;
}

bool TDrawWindow::doLayerCmd(eEditCmd cmd) {
  if (!canAcceptEditCmd(true, kPlayOK, kNeedPause, kCheckStroking)) return false;
  // Quarter turns are refused for a layer, and so is any command after cmdRot180Ex. The accepted
  // commands not named below reach eventLayerRot180. netOK is true here, so any paper mode is
  // allowed.
  if (cmd == cmdRot90 || cmd == cmdRot270 || cmd > cmdRot180Ex) return false;
  dragMoveObjectExecute();
  TFlowImage& flow = FPaper->FlowImage();
  const int32_t active = FPaper->ActiveLayer();
  bool ok = false;
  {
    const WaitCursorScope wait;
    switch (cmd) {
      case cmdFlipTB:
        ok = FPaper->orgEventLayerUpsideDown(flow, active, true);
        break;
      case cmdFlipLR:
        ok = FPaper->orgEventLayerMirror(flow, active, true);
        break;
      case cmdRot180:
        ok = FPaper->orgEventLayer180(flow, active, true);
        break;
      case cmdNeg:
        ok = FPaper->eventLayerNega(flow, active, true);
        break;
      case cmdFlipTBEx:
        ok = FPaper->eventLayerFlipTB(flow, active, true);
        break;
      case cmdFlipLREx:
        ok = FPaper->eventLayerFlipLR(flow, active, true);
        break;
      default:
        ok = FPaper->eventLayerRot180(flow, active, true);
        break;
    }
  }
  if (ok) paperCmdRefresh();
  return ok;
}

// ---------------------------------------------------------------------------
// Filling and clearing

bool TDrawWindow::doSelectFill(int32_t idx, Cardinal color, bool undo, bool rec) {
  // An absent or non-drawable active layer refuses. The edit guard runs only for recorded fills
  // (rec).
  if (FPaper == nullptr) return false;
  const CLayerData* layer = FPaper->getActiveLayerData();
  if (layer == nullptr || !layer->isDrawable()) return false;
  if (rec && !canAcceptEditCmd(true, kPlayOK, kNeedPause, kCheckStroking)) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventFillAll(FPaper->FlowImage(), idx, color, undo, rec)) return false;
  paperCmdRefreshChangedBox();
  return true;
}

// Needs an active mask image whose mask is enabled.
bool TDrawWindow::canDeleteWithSelect() const {
  return FPaper != nullptr && FPaper->hasActiveMaskImage() && FPaper->isMaskEnable();
}

bool TDrawWindow::doSelectDelete(int32_t idx, bool undo) {
  if (!canDeleteWithSelect()) return false;
  const CLayerData* layer = FPaper->getActiveLayerData();
  if (layer == nullptr || !layer->isDrawable()) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventLayerDeleteWithMaskEx(idx, undo)) return false;
  paperCmdRefreshChangedBox();
  return true;
}

bool TDrawWindow::doAllDelete() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->EventLayerClear(FPaper->FlowImage(), FPaper->ActiveLayer(), true)) return false;
  paperCmdRefresh();
  return true;
}

// ---------------------------------------------------------------------------
// The selection

bool TDrawWindow::doSelectAll() {
  // The selection commands below redraw only the ants across the whole viewport, not the paper
  // view.
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventSelectAll(FPaper->FlowImage(), FPaper->ActiveLayer(), true)) return false;
  paperCmdRefreshAnts(false);
  return true;
}

bool TDrawWindow::doDeselectAll() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventSelectDelete(FPaper->FlowImage(), FPaper->ActiveLayer(), true)) return false;
  paperCmdRefreshAnts(false);
  return true;
}

bool TDrawWindow::doSelectInvert() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventSelectInvert(FPaper->FlowImage(), FPaper->ActiveLayer(), true)) return false;
  paperCmdRefreshAnts(false);
  return true;
}

bool TDrawWindow::doSelectLayerOpacity(bool AInvert) {
  if (FPaper == nullptr) return false;
  return doSelectLayerOpacity(FPaper->ActiveLayer(), AInvert);
}

bool TDrawWindow::doSelectLayerOpacity(int32_t ALayerIndex, bool AInvert) {
  // The index must lie between 0 and the layer count minus 1.
  if (FPaper == nullptr || ALayerIndex < 0 || ALayerIndex >= FPaper->getLayerCount()) return false;
  const CLayerData* layer = FPaper->getLayerData(ALayerIndex);
  if (layer == nullptr) return false;
  dragMoveObjectExecute();
  TFlowImage& flow = FPaper->FlowImage();
  const int32_t mask = FPaper->getActiveMaskIndex();
  bool ok = false;
  switch (layer->LayerType()) {
    case ltSetEnd:
      ok = FPaper->eventSelectFromLayerset(flow, ALayerIndex, mask, true);
      break;
    case ltSetBegin:
      // A set is selected from its end marker; its begin marker has nothing.
      break;
    default:
      // Not combined: the new selection replaces the old (matNew).
      ok = FPaper->eventSelectFromLayer(flow, ALayerIndex, mask, AInvert ? mlcValue : mlcMask,
                                        false, true);
      break;
  }
  // A set's begin marker refreshes the ants and the mask view although nothing was selected, and
  // the method still returns false.
  if (ok || layer->LayerType() == ltSetBegin) {
    paperCmdRefreshAnts(false);
    FPaperCmdHost->UpdateMaskView();
  }
  return ok;
}

bool TDrawWindow::doSelectGrow(bool AGrow) {
  // The guard ensures a paper exists. amount is preset to 1, and the dialog changes it through the
  // reference.
  if (!canAcceptEditCmd(true, kPlayOK, kNeedPause, kCheckStroking)) return false;
  dragMoveObjectExecute();
  int32_t amount = 1;
  const bool confirmed = AGrow ? FPaperCmdHost->ExecuteSelectExpandDialog(amount)
                               : FPaperCmdHost->ExecuteSelectContractDialog(amount);
  if (!confirmed) return false;
  const int32_t mask = FPaper->getActiveMaskIndex();
  const bool ok = AGrow ? FPaper->eventSelectExpand(mask, amount, 0, true)
                        : FPaper->eventSelectContract(mask, amount, 0, true);
  if (ok) paperCmdRefreshAnts(true);
  return ok;
}

bool TDrawWindow::doSelectExpand() { return doSelectGrow(true); }

bool TDrawWindow::doSelectContract() { return doSelectGrow(false); }

// doSelectExpand1 and doSelectContract1 differ only in the fourth argument of eventSelectInflate2,
// true and false respectively.
bool TDrawWindow::doSelectExpand1() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventSelectInflate2(FPaper->FlowImage(), FPaper->ActiveLayer(),
                                   FPaper->getActiveMaskIndex(), true, true)) {
    return false;
  }
  paperCmdRefreshAnts(true);
  return true;
}

bool TDrawWindow::doSelectContract1() {
  if (FPaper == nullptr) return false;
  dragMoveObjectExecute();
  if (!FPaper->eventSelectInflate2(FPaper->FlowImage(), FPaper->ActiveLayer(),
                                   FPaper->getActiveMaskIndex(), false, true)) {
    return false;
  }
  paperCmdRefreshAnts(true);
  return true;
}

bool TDrawWindow::DoMaskInfoWin() {
  if (FPaper == nullptr) return false;
  const CMaskData* mask = FPaper->getActiveMaskData();
  if (mask == nullptr) return false;
  const TPoint oldPos = mask->viewPos;
  TMaskOptionValue value;
  value.X = oldPos.x;
  value.Y = oldPos.y;
  value.Crop = false;
  value.Name = mask->Caption();
  // The dialog gets the active layer's size, or the paper size when there is no active layer. For
  // example, a layer rect from x0 10 to x1 110 gives a width of 100.
  sSize layerSize = FPaper->PaperSize();
  if (const CLayerData* layer = FPaper->getActiveLayerData(); layer != nullptr) {
    const sRect r = layer->getLayerRect();
    layerSize = sSize{r.x1 - r.x0, r.y1 - r.y0};
  }
  if (!FPaperCmdHost->ExecuteMaskOptionDialog(value, mask->Image(), layerSize)) return false;
  dragMoveObjectExecute();

  TFlowImage& flow = FPaper->FlowImage();
  const int32_t active = FPaper->ActiveLayer();
  const int32_t maskIndex = FPaper->getActiveMaskIndex();
  bool changed = false;
  // The name is cut to kMaskNameMax characters before the comparison, so an over-long name that
  // matches after the cut changes nothing.
  const std::string name = CutCharacters(value.Name, kMaskNameMax);
  if (name != mask->Caption() && FPaper->eventSelectName(flow, active, maskIndex, name, true))
    changed = true;
  // If an edit throws, the document is marked modified before the exception propagates, since the
  // rename may already have been made.
  try {
    // Crop and move run only when the mask has an image.
    if (FPaper->hasActiveMaskImage()) {
      if (value.Crop && FPaper->eventSelectCutOutside(flow, active, maskIndex, true))
        changed = true;
      if (value.X != oldPos.x || value.Y != oldPos.y) {
        // The offset is old minus new: for example, old (10,20) and new (15,18) give (-5,2).
        const TPoint offset{oldPos.x - value.X, oldPos.y - value.Y};
        if (FPaper->eventMoveActiveMask(offset, true)) {
          changed = true;
          // The ants follow the mask before the window shows it again.
          FView.UpdateAnts();
          FSurface->Invalidate();
        }
      }
    }
  } catch (const std::exception&) {
    (void)setModified(true);
    throw;
  }
  // changed is set by each step that succeeds, so the result tells whether anything was edited.
  if (changed) (void)setModified(true);
  return changed;
}
