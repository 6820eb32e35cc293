// The drag mode's procedures: layer, selection and layer-with-selection
// moves that stay pending until one recorded move ends them, the gradation
// and the crop drags; the free transform's drags are handed to the window.
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "main/docwindow/cursorNumbers.h"
#include "main/docwindow/figureTools.h"
#include "main/docwindow/windowInput.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/rectClip.h"
#include "main/raster/vclUtil.h"
#include "main/transform/selectMove.h"

namespace {

// Status hint that setDragCursor shows each time the drag cursor becomes CR_NO; it is shown as
// written.
constexpr const char* kHintNeedImage = "移動するには選択範囲内に画像が必要です";
// Warning shown by dragMoveObjectExecute when MoveLayers returns false or endMoveLayerSelectArea
// fails.
constexpr const char* kLayerMoveFailed = "レイヤー移動に失敗しました";

// Compares exact integer coordinates; the handlers use it for view points, while figure drags
// compare float paper points directly.
bool SamePoint(TPoint a, TPoint b) {
  return a.x == b.x && a.y == b.y;
}

// The three kinds whose press, drag, release, hover and keys are handed to the window's transform
// methods instead of being handled here.
bool IsTransformKind(eDRAGMODE k) {
  return k == DRAGMODE_TRANSFORM_SELECT || k == DRAGMODE_TRANSFORM_LAYER ||
         k == DRAGMODE_TRANSFORM_SELECT_WITH_LAYER;
}

// Whether a pending object of type APending belongs to the tool of kind
// AKind, so that the tool's press or key goes on with it.
bool PendingFitsKind(eDRAGMODE APending, eDRAGMODE AKind) {
  // A layer tool goes on with a plain layer move or a lifted select area. A select tool goes on
  // only with a select move. A layer-select tool also goes on with a plain layer move, because
  // beginLayerSelectMove starts one when there is no mask image. Any other tool gets false, so its
  // press first records whatever is pending.
  switch (AKind) {
    case DRAGMODE_MOVE_LAYER:
      return APending == DRAGMODE_MOVE_LAYER || APending == DRAGMODE_MOVE_LAYER_SELECTAREA;
    case DRAGMODE_MOVE_SELECT:
      return APending == DRAGMODE_MOVE_SELECT;
    case DRAGMODE_MOVE_LAYERSELECT:
      return APending == DRAGMODE_MOVE_LAYERSELECT || APending == DRAGMODE_MOVE_LAYER;
    default:
      return false;
  }
}

// Moves both corners by d. For example, {0,0,10,10} shifted by (3,-2) gives {3,-2,13,8}.
sRect ShiftedRect(const sRect& r, TPoint d) {
  return sRect{{{r.x0 + d.x, r.y0 + d.y, r.x1 + d.x, r.y1 + d.y}}};
}

// A rect that SRectIsEmpty reports empty is skipped rather than merged, so an object rect that
// stayed at its reset value does not stretch a refresh area.
sRect UnionRect(const sRect& a, const sRect& b) {
  if (SRectIsEmpty(a)) return b;
  if (SRectIsEmpty(b)) return a;
  sRect r = a;
  SRectUnion(r, b);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Small services

bool TWindowInput::currentDragKind(eDRAGMODE& AKind) const {
  // Only the low seven bits of the tool's sub-mode are mapped. A false result makes every drag
  // handler ignore the event.
  return SubKindToMoveKind(TToolSubKind(FTool.FToolSubMode() & 0x7F), AKind);
}

// Flooring rather than truncating sends a paper x of -0.5 to -1, not 0, so points just left of or
// above the paper do not land on its first row or column.
TPoint TWindowInput::paperPointOf(TPoint v) const {
  const sFPos p = FWindow.viewToPaper(sFPos{Single(v.x), Single(v.y)});
  return TPoint{int32_t(std::floor(p.x)), int32_t(std::floor(p.y))};
}

// Turns the corner form (x0,y0,x1,y1) into origin and size before the window converts it. For
// example, {2,3,10,7} becomes the paper box {2,3,8,4}.
sBox TWindowInput::viewBoxOf(const sRect& APaper) const {
  return FWindow.paperBoxToView(
      sBox{{{APaper.x0, APaper.y0, APaper.x1 - APaper.x0, APaper.y1 - APaper.y0}}});
}

// With UseOldShortCut, Ctrl constrains; otherwise Shift does. Only the crop drag uses this; the
// moves test Shift directly.
bool TWindowInput::constraintKey(uint32_t AShift) const {
  return (AShift & (FMain.preferences().UseOldShortCut ? ssCtrl : ssShift)) != 0;
}

// With UseOldShortCut, Shift is the alternate key; otherwise Alt is. It is passed to the gradation
// and lets a crop skip clipping to the paper.
bool TWindowInput::dragAltKey(uint32_t AShift) const {
  return (AShift & (FMain.preferences().UseOldShortCut ? ssShift : ssAlt)) != 0;
}

// Text layers report textBoxOrg and others viewPos, the same choice saveLayerMovePositions makes.
// It gives (0,0) without a paper or an active layer.
TPoint TWindowInput::activeLayerPosition() const {
  const TPaper* paper = FWindow.paper();
  const CLayerData* layer = paper != nullptr ? paper->getActiveLayerData() : nullptr;
  if (layer == nullptr) return TPoint{0, 0};
  return layer->LayerType() == ltText ? layer->textBoxOrg() : layer->viewPos;
}

// Reads the active mask at the view's image level, so paper coordinates are scaled down by 2^level
// first. It gives 0, which counts as outside, when there is no mask.
int32_t TWindowInput::maskValueAt(TPoint APaper) const {
  const TPaper* paper = FWindow.paper();
  const CMaskData* mask = paper != nullptr ? paper->getActiveMaskData() : nullptr;
  if (mask == nullptr) return 0;
  const int32_t level = FWindow.viewImageLevel();
  // Floor division, so that points left of or above the paper stay there.
  const auto down = [level](int32_t c) { return c >= 0 ? c >> level : -((-c - 1) >> level) - 1; };
  // With level 2, x=5 gives 1, x=-1 gives -1 and x=-5 gives -2, which is floor(-5/4).
  return mask->getMaskValue(down(APaper.x), down(APaper.y), level);
}

// Measures v from the press point FFirstPos, mirrors the horizontal part when the view is flipped,
// rotates by the view angle, divides by zoom and truncates toward zero. For example, at zoom 2
// with no rotation, a delta of (7,-3) gives (3,-1); constrained, it gives (3,0).
bool TWindowInput::viewDeltaToPaperOffset(TPoint v, bool AConstrain, TPoint& AOffset) const {
  const int32_t h = FWindow.viewFlipHorizontal() ? FFirstPos.x - v.x : v.x - FFirstPos.x;
  const int32_t d = v.y - FFirstPos.y;
  const Single z = Single(FWindow.zoom());
  const Single c = FWindow.viewCos();
  const Single s = FWindow.viewSin();
  int32_t dx = int32_t((c * Single(h) - s * Single(d)) / z);
  int32_t dy = int32_t((s * Single(h) + c * Single(d)) / z);
  if (AConstrain) {
    // On a tie the horizontal part is dropped, so a diagonal constrained drag moves vertically.
    if (std::abs(dx) <= std::abs(dy))
      dx = 0;
    else
      dy = 0;
  }
  AOffset = TPoint{dx, dy};
  return dx != 0 || dy != 0;
}

// Shows the totals of finished steps plus the live drag's own offset. Callers pass (0,0) once a
// step is already in the totals.
void TWindowInput::showMoveOffset(TPoint ALive) {
  FTool.UpdateInfomationViewOption(Single(FDragMoveObjectOffsetX + ALive.x),
                                   Single(FDragMoveObjectOffsetY + ALive.y), iuoOffsetUV);
}

// ---------------------------------------------------------------------------
// Snapshots of the layers' positions

int32_t TWindowInput::saveLayerMovePositions() {
  FLayerPosList.clear();
  const TPaper* paper = FWindow.paper();
  if (paper == nullptr) return 0;
  // Indices come from getLayerCount(), so with no layers the list stays empty and 0 is returned.
  for (int32_t i = paper->getLayerCount() - 1; i >= 0; --i) {
    if (!paper->CanDragMove(i)) continue;
    const CLayerData* layer = paper->getLayerData(i);
    if (layer == nullptr) continue;
    FLayerPosList.push_back(
        SLayerMoveInfo{i, layer->LayerType() == ltText ? layer->textBoxOrg() : layer->viewPos});
  }
  return int32_t(FLayerPosList.size());
}

// Puts every snapshotted layer back at offset 0 and empties the list. The false result when
// nothing was saved tells moveLayers that no preview needs redrawing.
bool TWindowInput::restoreLayerMovePositions() {
  if (FLayerPosList.empty()) return false;
  placeSavedLayers(0, 0);
  FLayerPosList.clear();
  return true;
}

// Placement is absolute from the snapshot, not added to the current position, so repeated drag
// steps never accumulate. Text origins move by +d and viewPos by -d. For example, a saved (10,10)
// with d=(3,0) becomes textBoxOrg (13,10) or viewPos (7,10).
void TWindowInput::placeSavedLayers(int32_t dx, int32_t dy) {
  TPaper* paper = FWindow.paper();
  if (paper == nullptr || FLayerPosList.empty()) return;
  // The merge thread composites from the layers' positions.
  const TPaperWriteLock change = paper->lockForChange();
  for (const SLayerMoveInfo& info : FLayerPosList) {
    CLayerData* layer = paper->getLayerData(info.idx);
    if (layer == nullptr) continue;
    if (layer->LayerType() == ltText)
      layer->setTextBoxOrg(TPoint{info.viewPos.x + dx, info.viewPos.y + dy});
    else
      layer->viewPos = TPoint{info.viewPos.x - dx, info.viewPos.y - dy};
  }
}

// ---------------------------------------------------------------------------
// Beginning a move

void TWindowInput::beginMoveObject() {
  FDragMoveObjectOffsetX = 0;
  FDragMoveObjectOffsetY = 0;
  FDragObjectHoldRect = FDragObjectRect;
  FDrawWindowState.set(stMoveObject);
  FWindow.paper()->disposeRedo();
}

// With ASelect, the selected pixels are lifted by startMoveLayerSelectArea and the mask's position
// and enabled rect are kept. Otherwise, positions are snapshotted and the active layer's move rect
// is taken. It fails without a paper, or in the select case without a mask or when lifting fails.
bool TWindowInput::beginLayerMove(bool ASelect, bool ACopy) {
  TPaper* paper = FWindow.paper();
  if (paper == nullptr) return false;
  // Reset first, so a getMaskEnbRect or calcMoveLayerRect that fills nothing leaves an empty rect
  // rather than the last move's.
  FDragObjectRect = sRect{{{0, 0, 0, 0}}};
  if (ASelect) {
    const CMaskData* mask = paper->getActiveMaskData();
    if (mask == nullptr || !paper->startMoveLayerSelectArea(ACopy)) return false;
    FDragObjectType = DRAGMODE_MOVE_LAYER_SELECTAREA;
    FOrgObjectPos = mask->viewPos;
    (void)mask->getMaskEnbRect(FDragObjectRect);
  } else {
    (void)saveLayerMovePositions();
    FDragObjectType = DRAGMODE_MOVE_LAYER;
    (void)paper->calcMoveLayerRect(paper->ActiveLayer(), FDragObjectRect);
  }
  beginMoveObject();
  return true;
}

// Needs an active mask with an image. FOrgObjectPos keeps the mask's start so that
// dragMoveObjectExecute can put it back and apply the whole offset at once.
bool TWindowInput::beginSelectMove() {
  TPaper* paper = FWindow.paper();
  const CMaskData* mask = paper != nullptr ? paper->getActiveMaskData() : nullptr;
  if (mask == nullptr || !paper->hasActiveMaskImage()) return false;
  FOrgObjectPos = mask->viewPos;
  FDragObjectRect = sRect{{{0, 0, 0, 0}}};
  (void)mask->getMaskEnbRect(FDragObjectRect);
  FDragObjectType = DRAGMODE_MOVE_SELECT;
  beginMoveObject();
  return true;
}

// The object rect is the active layer's move rect united with the selection's enabled rect.
// Without a mask image the move becomes a plain layer move. Positions are snapshotted in both
// cases, and it fails only without a paper.
bool TWindowInput::beginLayerSelectMove() {
  TPaper* paper = FWindow.paper();
  if (paper == nullptr) return false;
  FDragObjectRect = sRect{{{0, 0, 0, 0}}};
  (void)paper->calcMoveLayerRect(paper->ActiveLayer(), FDragObjectRect);
  const CMaskData* mask = paper->getActiveMaskData();
  if (mask != nullptr && paper->hasActiveMaskImage()) {
    FOrgObjectPos = mask->viewPos;
    sRect selected{{{0, 0, 0, 0}}};
    if (mask->getMaskEnbRect(selected)) FDragObjectRect = UnionRect(FDragObjectRect, selected);
    FDragObjectType = DRAGMODE_MOVE_LAYERSELECT;
  } else {
    FDragObjectType = DRAGMODE_MOVE_LAYER;
  }
  (void)saveLayerMovePositions();
  beginMoveObject();
  return true;
}

// No layer under the point gives false, which refuses the press. The active layer gives true and
// keeps the pending move. Another layer records the pending move, is activated through
// EventLayerActive, and its found flag is returned.
bool TWindowInput::clickSelectLayer(TPoint APaper) {
  TPaper* paper = FWindow.paper();
  const int32_t index = paper->getTopLevelLayerIndex(APaper.x, APaper.y);
  if (index < 0) return false;
  if (index == paper->ActiveLayer()) return true;
  // The pending move belongs to the layers of the old active layer.
  dragMoveObjectExecute();
  bool found = false;
  (void)paper->EventLayerActive(APaper.x, APaper.y, found);
  FWindow.UpdateLayerAndMaskViews();
  return found;
}

// ---------------------------------------------------------------------------
// Applying an offset (a release or an arrow key)

void TWindowInput::applyLayerMoveOffset(TPoint AOffset) {
  TPaper* paper = FWindow.paper();
  const sRect old = FDragObjectRect;
  FDragObjectRect = ShiftedRect(FDragObjectRect, AOffset);
  // The drag's last preview may stand elsewhere (a release back at the
  // press): it is refreshed too.
  const sRect refresh = UnionRect(UnionRect(old, FDragObjectRect), FDragObjectHoldRect);
  const sBox box = viewBoxOf(refresh);
  // A lifted area is moved by the paper for this step alone; the totals only collect it for the
  // info view.
  if (FDragObjectType == DRAGMODE_MOVE_LAYER_SELECTAREA) {
    (void)paper->mouseUpMoveLayerSelectArea(AOffset.x, AOffset.y);
    FWindow.UpdateViewBox(&box, true);
    FWindow.Repaint();
    FWindow.StartMergeThread(refresh, true, false);
    FDragMoveObjectOffsetX += AOffset.x;
    FDragMoveObjectOffsetY += AOffset.y;
  } else {
    // The totals are raised before placing because placement is absolute. For example, totals
    // (4,0) plus a step of (2,1) place the layers at (6,1) from their snapshot.
    FDragMoveObjectOffsetX += AOffset.x;
    FDragMoveObjectOffsetY += AOffset.y;
    placeSavedLayers(FDragMoveObjectOffsetX, FDragMoveObjectOffsetY);
    FWindow.UpdateViewBox(&box, false);
    FWindow.Repaint();
    FWindow.StartMergeThread(refresh, false, false);
  }
  FDragObjectHoldRect = FDragObjectRect;
  FDrawWindowState.set(stDirty);
  showMoveOffset(TPoint{0, 0});
  FWindow.setDragObjectMode(true);
}

// In a layer-select move, the mask is moved by the step at once, while the layers are placed at
// the new total. The object rect is then recomputed from the active layer alone, not shifted.
void TWindowInput::applyLayerSelectMoveOffset(TPoint AOffset) {
  TPaper* paper = FWindow.paper();
  if (FDragObjectType == DRAGMODE_MOVE_LAYERSELECT) {
    (void)paper->eventMoveActiveMask(AOffset, false);
    // The drag showed the ants shifted, also when it ends where it began.
    FWindow.UpdateAntsShifted(nullptr, 0, 0);
  }
  FDragMoveObjectOffsetX += AOffset.x;
  FDragMoveObjectOffsetY += AOffset.y;
  placeSavedLayers(FDragMoveObjectOffsetX, FDragMoveObjectOffsetY);
  FWindow.UpdateViewBox(nullptr, false);
  const sRect old = FDragObjectRect;
  sRect moved{{{0, 0, 0, 0}}};
  (void)paper->calcMoveLayerRect(paper->ActiveLayer(), moved);
  FDragObjectRect = moved;
  const sRect refresh = UnionRect(UnionRect(old, moved), FDragObjectHoldRect);
  FDragObjectHoldRect = moved;
  FWindow.Repaint();
  FWindow.StartMergeThread(refresh, false, false);
  FDrawWindowState.set(stDirty);
  showMoveOffset(TPoint{0, 0});
  FWindow.setDragObjectMode(true);
}

// ---------------------------------------------------------------------------
// Press, drag, release

void TWindowInput::dragLDown(uint32_t AShift, TPoint v) {
  TPaper* paper = FWindow.paper();
  eDRAGMODE kind{};
  if (paper == nullptr || !currentDragKind(kind)) return;
  // Only the layer move may refuse a press, and by the document as it is
  // now: the pointer may not have moved since the tool or the document
  // changed.
  if (kind == DRAGMODE_MOVE_LAYER) {
    setDragCursor(layerMoveCursorAt(v));
    if (FDragCursor == CR_NO) {
      FWindow.SetNumberedCursor(CR_NO);
      FCanDrag = false;
      return;
    }
  }
  FCanDrag = true;
  FDragging = true;
  const bool pending = FDrawWindowState.has(stMoveObject);
  // A move of another tool is recorded before this tool starts its own.
  if (pending && !PendingFitsKind(FDragObjectType, kind)) dragMoveObjectExecute();

  switch (kind) {
    case DRAGMODE_MOVE_LAYER: {
      const TPoint p = paperPointOf(v);
      // With a lifted area pending, click-selecting is skipped, so a press anywhere keeps dragging
      // the lifted pixels of the same layer.
      const bool lifted =
          FDrawWindowState.has(stMoveObject) && FDragObjectType == DRAGMODE_MOVE_LAYER_SELECTAREA;
      if (!lifted && FMain.preferences().layerMoveClickSelect && !clickSelectLayer(p)) {
        FCanDrag = false;
        return;
      }
      // A mask value of 128 or more counts as inside the selection. A press inside a selection
      // without opaque pixels is refused, matching the CR_NO cursor.
      bool inside = false;
      bool may = true;
      if (paper->hasActiveMaskImage()) {
        inside = maskValueAt(p) >= 128;
        if (inside) may = paper->hasOpaquePixelInSelectArea();
      }
      if (!FDrawWindowState.has(stMoveObject)) {
        if (!may || !beginLayerMove(inside, false)) {
          FCanDrag = false;
          return;
        }
      } else if (FDragObjectType == DRAGMODE_MOVE_LAYER && inside) {
        if (!may) {
          FCanDrag = false;
          return;
        }
        dragMoveObjectExecute();
        if (!beginLayerMove(true, false)) {
          FCanDrag = false;
          return;
        }
      }
      tmpPos = activeLayerPosition();
      FLastpos = v;
      FTool.UpdateInfomationViewOption(0, 0, iuoOffsetUV);
      break;
    }
    case DRAGMODE_MOVE_SELECT:
      if (!FDrawWindowState.has(stMoveObject) && !beginSelectMove()) {
        FCanDrag = false;
        return;
      }
      // The press point that dragLHold and dragLUp measure every offset from.
      FFirstPos = calcViewBound(v, true);
      FLastpos = v;
      FDrawWindowState.set(stDirty);
      showMoveOffset(TPoint{0, 0});
      break;
    case DRAGMODE_MOVE_LAYERSELECT:
      if (FMain.preferences().layerMoveClickSelect && !clickSelectLayer(paperPointOf(v))) {
        FCanDrag = false;
        return;
      }
      if (!FDrawWindowState.has(stMoveObject)) {
        if (!beginLayerSelectMove()) {
          FCanDrag = false;
          return;
        }
        // Narrows the object rect from the union beginLayerSelectMove formed to the active layer's
        // move rect, and starts the preview rect there.
        FDragObjectRect = sRect{{{0, 0, 0, 0}}};
        (void)paper->calcMoveLayerRect(paper->ActiveLayer(), FDragObjectRect);
        FDragObjectHoldRect = FDragObjectRect;
      }
      tmpPos2 = activeLayerPosition();
      FFirstPos = calcViewBound(v, true);
      FLastpos = v;
      showMoveOffset(TPoint{0, 0});
      break;
    case DRAGMODE_GRADATION:
    case DRAGMODE_CROP: {
      // Gradation and crop record any pending move first, then start their figure points at the
      // press. A crop outline is closed, a gradation line is not.
      dragMoveObjectExecute();
      const sFPos p = FWindow.viewToPaper(sFPos{Single(v.x), Single(v.y)});
      if (!beginFigurePoints(p)) return;
      FLastFPos = p;
      FIsClosedLine = kind == DRAGMODE_CROP;
      tmpFPos = p;
      tmpPos = paperPointOf(v);
      // The gradation shows its fractional paper start, the crop its floored paper point.
      if (kind == DRAGMODE_GRADATION)
        FTool.UpdateInfomationViewOption(tmpFPos.x, tmpFPos.y, iuoSelectStart);
      else
        FTool.UpdateInfomationViewOption(Single(tmpPos.x), Single(tmpPos.y), iuoSelectStart);
      break;
    }
    default:
      // Other kinds that are not transform kinds ignore the press.
      if (IsTransformKind(kind)) {
        FWindow.transformDragStart(AShift, v);
        FLastpos = v;
        tmpPos = paperPointOf(v);
        FTool.UpdateInfomationViewOption(Single(tmpPos.x), Single(tmpPos.y), iuoSelectStart);
      }
      break;
  }
}

// Ignores refused drags and pointers that have not moved since the last step. Figure kinds compare
// float paper points, and moves compare view points. Shift, whatever the shortcut setting, limits
// a move to one axis.
void TWindowInput::dragLHold(uint32_t AShift, TPoint v) {
  TPaper* paper = FWindow.paper();
  eDRAGMODE kind{};
  if (paper == nullptr || !FCanDrag || !currentDragKind(kind)) return;
  const bool figure = kind == DRAGMODE_GRADATION || kind == DRAGMODE_CROP;
  const sFPos pos = FWindow.viewToPaper(sFPos{Single(v.x), Single(v.y)});
  if (figure ? (pos.x == FLastFPos.x && pos.y == FLastFPos.y) : SamePoint(v, FLastpos)) return;
  const bool constrain = (AShift & ssShift) != 0;

  // Skipped when the pending move is a plain layer move, which a layer-select tool can hold. The
  // ants are only shown shifted; the mask itself moves at release.
  const auto selectStep = [&] {
    if (FDrawWindowState.has(stMoveObject) && FDragObjectType == DRAGMODE_MOVE_LAYER) return;
    const TPoint a = calcViewBound(v, true);
    TPoint off{0, 0};
    (void)viewDeltaToPaperOffset(a, constrain, off);
    FWindow.UpdateAntsShifted(nullptr, -off.x, -off.y);
    FWindow.Repaint();
    FLastpos = v;
    FDrawWindowState.set(stDirty);
    showMoveOffset(off);
  };
  const auto layerStep = [&] {
    // Back at the press (or within a paper pixel of it) is a step too: the
    // preview goes back to where the finished drags left it.
    TPoint off{0, 0};
    (void)viewDeltaToPaperOffset(v, constrain, off);
    // The lifted area is moved to the live offset from where it was picked up. The preview rect
    // follows, so the next step or the release refreshes what this one drew.
    if (FDragObjectType == DRAGMODE_MOVE_LAYER_SELECTAREA) {
      paper->mouseHoldMoveLayerSelectArea(off.x, off.y);
      const sRect area = UnionRect(ShiftedRect(FDragObjectRect, off), FDragObjectHoldRect);
      const sBox box = viewBoxOf(area);
      FWindow.UpdateViewBox(&box, true);
      FWindow.UpdateAntsShifted(&box, -off.x, -off.y);
      FWindow.Repaint();
      FDragObjectHoldRect = ShiftedRect(FDragObjectRect, off);
      // The lifted area's own drag, from where it was picked up.
      FTool.UpdateInfomationViewOption(Single(off.x), Single(off.y), iuoOffsetUV);
    } else {
      // The layers are placed at the totals plus the live offset; the totals change only when the
      // drag ends.
      placeSavedLayers(FDragMoveObjectOffsetX + off.x, FDragMoveObjectOffsetY + off.y);
      FWindow.UpdateViewBox(nullptr, false);
      FWindow.Repaint();
      FDragObjectHoldRect = ShiftedRect(FDragObjectRect, off);
      showMoveOffset(off);
    }
    FLastpos = v;
    FDrawWindowState.set(stDirty);
  };

  switch (kind) {
    case DRAGMODE_MOVE_SELECT:
      selectStep();
      break;
    case DRAGMODE_MOVE_LAYER:
      layerStep();
      break;
    // A layer-select drag previews the ants and then the layers from the same offset.
    case DRAGMODE_MOVE_LAYERSELECT:
      selectStep();
      layerStep();
      break;
    case DRAGMODE_GRADATION:
      // The end point is corrected against the first point by correctLinePos and becomes the
      // second of exactly two points. The guard skips drags whose press made no points.
      if (fposNum > 0 && fposList.size() >= 2) {
        sFPos end = pos;
        (void)correctLinePos(fposList[0], end);
        fposList[1] = end;
        fposNum = 2;
        FLastFPos = pos;
        FDrawWindowState.set(stShowGlyph);
        FWindow.Repaint();
        FTool.UpdateInfomationViewOption(pos.x - tmpFPos.x, pos.y - tmpFPos.y, iuoSelectEnd);
      }
      break;
    case DRAGMODE_CROP:
      // The box runs from the press to the pointer, squared when the constraint key is held. Its
      // width and height are read from points 0 and 2 of the list buildFigureBox fills, and
      // rounded.
      buildFigureBox(FFirstFPos, pos, constraintKey(AShift), false);
      FIsClosedLine = true;
      FLastFPos = pos;
      FDrawWindowState.set(stShowGlyph);
      FWindow.Repaint();
      updateMousePos(v);
      FTool.UpdateInfomationViewOption(std::nearbyint(std::fabs(fposList[2].x - fposList[0].x)),
                                       std::nearbyint(std::fabs(fposList[2].y - fposList[0].y)),
                                       iuoSelectEnd);
      break;
    default:
      if (IsTransformKind(kind)) {
        FWindow.transformDrag(AShift, v);
        updateMousePos(v);
        const TPoint p = paperPointOf(v);
        FTool.UpdateInfomationViewOption(Single(p.x - tmpPos.x), Single(p.y - tmpPos.y),
                                         iuoSelectEnd);
      }
      break;
  }
  // Every accepted step re-arms auto-scrolling.
  FWindow.SetAutoScrollTimer(true);
}

// FDragging is cleared before any early return. Moved means the release differs from the press:
// float paper points for figure kinds, view points otherwise.
void TWindowInput::dragLUp(uint32_t AShift, TPoint v) {
  FDragging = false;
  TPaper* paper = FWindow.paper();
  eDRAGMODE kind{};
  if (paper == nullptr || !currentDragKind(kind) || !FCanDrag) return;
  FWindow.RestoreSmoothZoom();
  const bool figure = kind == DRAGMODE_GRADATION || kind == DRAGMODE_CROP;
  const sFPos pos = FWindow.viewToPaper(sFPos{Single(v.x), Single(v.y)});
  const bool moved =
      figure ? (pos.x != FFirstFPos.x || pos.y != FFirstFPos.y) : !SamePoint(v, FFirstPos);
  const bool constrain = (AShift & ssShift) != 0;
  // A move's release settles what its drag showed also where the pointer
  // has not moved (or moved less than a paper pixel): the preview goes back
  // to the offset the move will record.
  const auto releaseOffset = [&] {
    const TPoint a = calcViewBound(v, true);
    TPoint off{0, 0};
    // Back at the press, the offset stays (0,0), yet the move still runs, so the preview is put
    // back to the recorded totals.
    if (moved) (void)viewDeltaToPaperOffset(a, constrain, off);
    FLastpos = a;
    return off;
  };
  const bool moveKind = kind == DRAGMODE_MOVE_LAYER || kind == DRAGMODE_MOVE_SELECT ||
                        kind == DRAGMODE_MOVE_LAYERSELECT;
  if (moved || moveKind) {
    switch (kind) {
      case DRAGMODE_MOVE_LAYER:
        if (!FDrawWindowState.has(stMoveObject)) break;
        applyLayerMoveOffset(releaseOffset());
        break;
      // Acts only when the pending move is a select move; a plain layer move held by this tool is
      // left alone.
      case DRAGMODE_MOVE_SELECT: {
        if (!FDrawWindowState.has(stMoveObject) || FDragObjectType != DRAGMODE_MOVE_SELECT) break;
        const TPoint off = releaseOffset();
        const sRect old = FDragObjectRect;
        FDragObjectRect = ShiftedRect(FDragObjectRect, off);
        const sBox box = viewBoxOf(UnionRect(old, FDragObjectRect));
        // The drag showed the ants shifted; with no offset they go back
        // wherever the drag left them.
        const bool shifted = paper->eventMoveActiveMask(off, false);
        FWindow.UpdateAntsShifted(shifted ? &box : nullptr, 0, 0);
        FWindow.Repaint();
        FDragMoveObjectOffsetX += off.x;
        FDragMoveObjectOffsetY += off.y;
        showMoveOffset(TPoint{0, 0});
        FWindow.setDragObjectMode(true);
        break;
      }
      case DRAGMODE_MOVE_LAYERSELECT:
        if (!FDrawWindowState.has(stMoveObject)) break;
        applyLayerSelectMoveOffset(releaseOffset());
        break;
      case DRAGMODE_GRADATION:
        dragGradationEnd(AShift, v);
        break;
      case DRAGMODE_CROP:
        dragCropEnd(AShift, v);
        break;
      default:
        if (IsTransformKind(kind)) FWindow.transformDragEnd(AShift, v);
        break;
    }
  } else if (IsTransformKind(kind)) {
    // The press opened the transform's drag; a release in place closes it.
    FWindow.transformDragEnd(AShift, v);
  }
  // Transform kinds report the paper's own flag. Every other accepted release marks the document
  // modified, also a figure release in place.
  FWindow.SetDocumentModified(IsTransformKind(kind) ? paper->Modified() : true);
  // Both glyph and dirty states end with every accepted release, whichever branch ran.
  FDrawWindowState.clear(stDirty);
  FDrawWindowState.clear(stShowGlyph);
}

// Both ends go from view paper coordinates into layer coordinates by adding the active layer's
// position. For example, a start of (10.5,4) on a layer at (3,-2) gives p0 (13.5,2). The
// correction uses the first figure point when there is one.
void TWindowInput::dragGradationEnd(uint32_t AShift, TPoint v) {
  TPaper* paper = FWindow.paper();
  const sFPos pos = FWindow.viewToPaper(sFPos{Single(v.x), Single(v.y)});
  const sFPos first = fposNum > 0 ? fposList[0] : FFirstFPos;
  sFPos end = pos;
  (void)correctLinePos(first, end);
  const TPoint at = activeLayerPosition();
  const sFPos p0{FFirstFPos.x + Single(at.x), FFirstFPos.y + Single(at.y)};
  const sFPos p1{end.x + Single(at.x), end.y + Single(at.y)};
  paper->dispatchGradType();
  (void)paper->eventLayerGradation(paper->FlowImage(), paper->ActiveLayer(), p0, p1,
                                   dragAltKey(AShift), true);
  FDrawWindowState.clear(stShowGlyph);
  FDrawWindowState.clear(stDirty);
  FWindow.UpdateViewBox(nullptr, true);
  FWindow.Repaint();
  FWindow.StartMergeThread(paper->LastUpdateRect(), true, false);
}

// Corners are truncated and sorted. Without the alternate key the rect is clipped to the paper and
// given up when clipping fails. For example, s (20.7,5) and e (3.2,40) give {3,5,20,40} and the
// box {3,5,17,35}. With the key held, the box may extend past the paper.
void TWindowInput::dragCropEnd(uint32_t AShift, TPoint v) {
  TPaper* paper = FWindow.paper();
  const sFPos s = FFirstFPos;
  sFPos e = FWindow.viewToPaper(sFPos{Single(v.x), Single(v.y)});
  if (constraintKey(AShift)) constrainSquare(s, e);
  sRect r{{{int32_t(s.x), int32_t(s.y), int32_t(e.x), int32_t(e.y)}}};
  if (r.x1 < r.x0) std::swap(r.x0, r.x1);
  if (r.y1 < r.y0) std::swap(r.y0, r.y1);
  if (!dragAltKey(AShift) && !SRectClipToSize(r, paper->PaperSize())) return;
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return;
  const sBox box{{{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0}}};
  // When the crop returns false nothing is redrawn; dragLUp still clears the glyph and dirty
  // states.
  if (!paper->eventEditCrop2(paper->FlowImage(), paper->ActiveLayer(), box, true, 1)) return;
  FWindow.FitViewAfterCrop();
  FDrawWindowState.clear(stShowGlyph);
  FDrawWindowState.clear(stDirty);
  FWindow.RebuildRulerImage();
  FWindow.SetThreadViewIndex();
  FWindow.UpdateViewBox(nullptr, paper->hasActiveMaskImage());
  FWindow.Repaint();
  FWindow.StartMergeThread(paper->LastUpdateRect(), true, false);
}

// While transforming, a double click clears all three button states and ends the transform with
// true; otherwise the default double click runs.
void TWindowInput::dragDblClk(uint32_t AShift, TPoint v) {
  if (FWindow.isTransforming()) {
    FDrawWindowState.clear(stLBtn);
    FDrawWindowState.clear(stRBtn);
    FDrawWindowState.clear(stMBtn);
    FWindow.transformEnd(true);
    return;
  }
  defaultLDblClk(AShift, v);
}

// The right button always runs the picker in this mode.
void TWindowInput::dragRDown(uint32_t AShift, TPoint v) {
  pickerRDown(AShift, v);
}
void TWindowInput::dragRHold(uint32_t AShift, TPoint v) {
  pickerRHold(AShift, v);
}
void TWindowInput::dragRUp(uint32_t AShift, TPoint v) {
  pickerRUp(AShift, v);
}

// ---------------------------------------------------------------------------
// Cursor, keys, outline

void TWindowInput::dragMouseMove(uint32_t AShift, TPoint v) {
  updateMousePos(v);
  TPaper* paper = FWindow.paper();
  eDRAGMODE kind{};
  if (paper == nullptr || !currentDragKind(kind)) return;
  int32_t cursor = 0;
  if (kind == DRAGMODE_MOVE_LAYER) {
    // A tool held by a key shows its own cursor.
    eSYSMODE mode = SYSMODE_PAINT;
    int32_t sub = 0;
    if (FTool.CheckSysMode(mode, sub, true) && !(mode == SYSMODE_DRAG && sub == DRAGMODE_MOVE_LAYER))
      return;
    cursor = layerMoveCursorAt(v);
    FWindow.SetNumberedCursor(cursor);
  } else if (IsTransformKind(kind)) {
    FWindow.transformHover(AShift, v);
  }
  setDragCursor(cursor);
}

// A pending lifted area gives CR_MOVESELECTAREA everywhere. No mask image, or a point outside the
// selection, gives CR_MOVE. Inside, the result depends on opaque pixels, and CR_NO makes dragLDown
// refuse the press.
int32_t TWindowInput::layerMoveCursorAt(TPoint v) const {
  const TPaper* paper = FWindow.paper();
  if (paper == nullptr) return 0;
  if (FDrawWindowState.has(stMoveObject) && FDragObjectType == DRAGMODE_MOVE_LAYER_SELECTAREA)
    return CR_MOVESELECTAREA;
  if (!paper->hasActiveMaskImage() || maskValueAt(paperPointOf(v)) < 128) return CR_MOVE;
  return paper->hasOpaquePixelInSelectArea() ? CR_MOVESELECTAREA : CR_NO;
}

// The hint appears on every CR_NO and is cleared once when the cursor leaves CR_NO; other changes
// leave the status line alone.
void TWindowInput::setDragCursor(int32_t ACursor) {
  const bool wasNo = FDragCursor == CR_NO;
  FDragCursor = ACursor;
  if (ACursor == CR_NO)
    FMain.outputStatusHint(kHintNeedImage);
  else if (wasNo)
    FMain.outputStatusHint("");
}

// Only keys from kVkLeft to kVkDown count, only for the layer and layer-select tools, and only
// with no left or right button down. Each key adds a finished step of 10 paper pixels with Shift,
// or 1 without, to the same pending move. A run of keys is therefore recorded as one move.
void TWindowInput::dragKeyDown(uint16_t AKey, uint32_t AData) {
  TPaper* paper = FWindow.paper();
  eDRAGMODE kind{};
  if (paper == nullptr || !currentDragKind(kind)) return;
  if (IsTransformKind(kind)) {
    FWindow.transformKeyDown(AKey, AData);
    return;
  }
  if (AKey < kVkLeft || AKey > kVkDown) return;
  if (kind != DRAGMODE_MOVE_LAYER && kind != DRAGMODE_MOVE_LAYERSELECT) return;
  if (FDrawWindowState.has(stLBtn) || FDrawWindowState.has(stRBtn)) return;
  const int32_t step = (FWindow.heldModifiers() & ssShift) != 0 ? 10 : 1;
  TPoint off{0, 0};
  if (AKey == kVkLeft) off.x = -step;
  if (AKey == kVkRight) off.x = step;
  if (AKey == kVkUp) off.y = -step;
  if (AKey == kVkDown) off.y = step;
  if (FDrawWindowState.has(stMoveObject) && !PendingFitsKind(FDragObjectType, kind))
    dragMoveObjectExecute();
  // With no mask image, beginLayerSelectMove starts a plain layer move, and
  // applyLayerSelectMoveOffset then leaves the mask alone.
  if (kind == DRAGMODE_MOVE_LAYERSELECT) {
    if (!FDrawWindowState.has(stMoveObject) && !beginLayerSelectMove()) return;
    applyLayerSelectMoveOffset(off);
  } else {
    if (!FDrawWindowState.has(stMoveObject)) {
      const bool select = paper->hasActiveMaskImage();
      // A selection without opaque pixels makes the key do nothing, like a refused press.
      if (select && !paper->hasOpaquePixelInSelectArea()) return;
      if (!beginLayerMove(select, false)) return;
    }
    applyLayerMoveOffset(off);
  }
  // The moved document is unsaved even before the move is recorded.
  FWindow.SetDocumentModified(true);
}

// Moves the selection by an arrow key. A pending lifted area blocks it, and any other pending kind
// except a select move is recorded first. The mask moves at once, while the totals keep the offset
// for the recorded move.
void TWindowInput::selectKeyMove(uint16_t AKey) {
  TPaper* paper = FWindow.paper();
  if (paper == nullptr || AKey < kVkLeft || AKey > kVkDown) return;
  const int32_t step = (FWindow.heldModifiers() & ssShift) != 0 ? 10 : 1;
  TPoint off{0, 0};
  if (AKey == kVkLeft) off.x = -step;
  if (AKey == kVkRight) off.x = step;
  if (AKey == kVkUp) off.y = -step;
  if (AKey == kVkDown) off.y = step;
  if (FDrawWindowState.has(stMoveObject)) {
    if (FDragObjectType == DRAGMODE_MOVE_LAYER_SELECTAREA) return;
    if (FDragObjectType != DRAGMODE_MOVE_SELECT) dragMoveObjectExecute();
  }
  if (!FDrawWindowState.has(stMoveObject) && !beginSelectMove()) return;
  FWindow.setDragObjectMode(true);
  if (paper->eventMoveActiveMask(off, false)) {
    const sRect old = FDragObjectRect;
    FDragObjectRect = ShiftedRect(FDragObjectRect, off);
    const sBox box = viewBoxOf(UnionRect(old, FDragObjectRect));
    FWindow.UpdateAntsShifted(&box, 0, 0);
    FWindow.Repaint();
  }
  FDragMoveObjectOffsetX += off.x;
  FDragMoveObjectOffsetY += off.y;
  showMoveOffset(TPoint{0, 0});
  // The moved selection is unsaved even before the move is recorded.
  FWindow.SetDocumentModified(true);
}

// The outline is drawn only for gradation and crop while figure points exist.
void TWindowInput::dragShow(IGlyphCanvas& ACanvas) {
  eDRAGMODE kind{};
  if (!currentDragKind(kind) || fposNum <= 0) return;
  if (kind != DRAGMODE_GRADATION && kind != DRAGMODE_CROP) return;
  (void)drawGlyphOutline(ACanvas, 0);
}

void TWindowInput::dragForceEnd(std::optional<TPoint> /*APos*/) {}

// ---------------------------------------------------------------------------
// Committing

void TWindowInput::dragMoveObjectExecute() {
  if (!FDrawWindowState.has(stMoveObject)) return;
  TPaper* paper = FWindow.paper();
  // The pending state ends also when an operation throws.
  struct SEnd {
    TWindowInput& input;
    ~SEnd() {
      input.FDrawWindowState.clear(stMoveObject);
      input.FWindow.UpdateLayerAndMaskViews();
      input.FWindow.setDragObjectMode(false);
    }
  } end{*this};
  if (paper == nullptr) return;
  const TPoint offset{FDragMoveObjectOffsetX, FDragMoveObjectOffsetY};
  FDragMoveObjectOffsetX = 0;
  FDragMoveObjectOffsetY = 0;
  // ARestored says the layers were put back from their snapshot. A zero offset then only redraws
  // the whole paper. Otherwise MoveLayers applies the whole offset, and the wait cursor is reset
  // also when it throws. The warning follows the redraw.
  const auto moveLayers = [&](bool ARestored, bool AWithMask) {
    // A move that went nowhere records nothing, but the view may still show
    // a drag's preview of the layers now put back.
    if (offset.x == 0 && offset.y == 0) {
      if (ARestored) {
        FWindow.UpdateViewBox(nullptr, AWithMask);
        FWindow.Repaint();
        FWindow.StartMergeThread(sRect{{{0, 0, paper->PaperSize().x, paper->PaperSize().y}}}, false,
                                 false);
      }
      return;
    }
    FWindow.SetWaitCursor(true);
    bool ok = false;
    try {
      ok = paper->MoveLayers(offset.x, offset.y, AWithMask, true);
    } catch (...) {
      FWindow.SetWaitCursor(false);
      throw;
    }
    FWindow.SetWaitCursor(false);
    FWindow.UpdateViewBox(nullptr, true);
    FWindow.Repaint();
    FWindow.StartMergeThread(paper->LastUpdateRect(), true, false);
    if (!ok) FMain.ShowWarning(kLayerMoveFailed);
  };
  switch (FDragObjectType) {
    case DRAGMODE_MOVE_LAYER:
      // The layers go back to their snapshot first, so MoveLayers moves them from where they began
      // and not on top of the preview.
      moveLayers(restoreLayerMovePositions(), false);
      break;
    case DRAGMODE_MOVE_LAYER_SELECTAREA: {
      // When nothing is recorded the mask goes back to where the record has
      // it and the lifted pixels back into their layers.
      const auto putBack = [&] {
        CMaskData* mask = paper->getActiveMaskData();
        {
          const TPaperWriteLock change = paper->lockForChange();
          if (mask != nullptr) mask->viewPos = FOrgObjectPos;
        }
        paper->cancelMoveLayerSelectArea();
        FWindow.UpdateViewBox(nullptr, true);
        FWindow.Repaint();
        FWindow.StartMergeThread(sRect{{{0, 0, paper->PaperSize().x, paper->PaperSize().y}}}, true,
                                 false);
      };
      // Lifted pixels brought back where they were record nothing, as a
      // layer move that went nowhere.
      const TSelectMove* lifted = paper->SelectSplitter();
      // Checked before endMoveLayerSelectArea; without a splitter the lifted pixels are laid down
      // as they stand.
      if (lifted != nullptr && lifted->DrawnOffset().x == 0 && lifted->DrawnOffset().y == 0) {
        putBack();
        break;
      }
      // The lifted pixels go down where the drags left them; the mask has
      // followed every drag and stays with them.
      if (!paper->endMoveLayerSelectArea()) {
        putBack();
        FMain.ShowWarning(kLayerMoveFailed);
        break;
      }
      FWindow.UpdateViewBox(nullptr, true);
      FWindow.Repaint();
      FWindow.StartMergeThread(paper->LastUpdateRect(), true, false);
      break;
    }
    case DRAGMODE_MOVE_SELECT: {
      CMaskData* mask = paper->getActiveMaskData();
      if (mask != nullptr) {
        const TPaperWriteLock change = paper->lockForChange();
        // The key steps and releases already moved the mask with false. Putting it back first lets
        // the whole offset be applied once, with true.
        mask->viewPos = FOrgObjectPos;
      }
      if (paper->eventMoveActiveMask(offset, true)) {
        FWindow.UpdateAntsShifted(nullptr, 0, 0);
        FWindow.Repaint();
      }
      break;
    }
    // The mask and the layers both go back to their start, and then MoveLayers moves them together
    // with AWithMask true.
    case DRAGMODE_MOVE_LAYERSELECT: {
      CMaskData* mask = paper->getActiveMaskData();
      if (mask != nullptr) {
        const TPaperWriteLock change = paper->lockForChange();
        mask->viewPos = FOrgObjectPos;
      }
      moveLayers(restoreLayerMovePositions(), true);
      break;
    }
    default:
      break;
  }
}
