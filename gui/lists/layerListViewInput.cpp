// The layer list's mouse: the press zones (eye sweep, link, body), the
// release that ends a sweep or a click on a multi-selection, the double
// click, and the drag of the selected layers to a gap or into a set.
#include <QMouseEvent>

#include "gui/lists/layerListView.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/vclUtil.h"

namespace {

constexpr uint32_t kModifiers = ssShift | ssCtrl | ssAlt;

}  // namespace

// ---- Presses ----

void TLayerListView::MouseDown(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y) {
  if (Button == Qt::LeftButton && FDblClickTookPress) {
    FDblClickTookPress = false;
    return;
  }
  if (!IsControlUsable(this) || FIgnoreMouseEvent) {
    TQrListView::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (Button == Qt::RightButton) {
    // A context menu acts on the whole multi-selection: a plain right press
    // on one of its layers keeps it. The right press never reaches the
    // owner's OnMouseDown.
    const int32_t row = GetIndexAt(X, Y);
    if ((Shift & kModifiers) == 0 && CanEdit() && IsValidIndex(row) &&
        FPaper->SelectedLayer(LayerIndexOf(row))) {
      FDrawWindow->dragMoveObjectExecute();
      FLastIndex = row;
      DrawItems();
      return;
    }
    FMutePressEvent = true;
    TQrListView::MouseDown(Button, Shift, X, Y);
    FMutePressEvent = false;
    return;
  }
  if (Button != Qt::LeftButton) {
    TQrListView::MouseDown(Button, Shift, X, Y);
    return;
  }
  if (!CanEdit() || GetAreaType(X, Y) != lvaItem) return;
  const int32_t row = GetIndexAt(X, Y);
  if (!IsValidIndex(row)) return;
  if (LayerPress(Shift, X, Y, row)) BasePress(Button, Shift, X, Y);
}

void TLayerListView::BasePress(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y) {
  TQrListView::MouseDown(Button, Shift, X, Y);
}

bool TLayerListView::LayerPress(uint32_t Shift, int32_t X, int32_t Y, int32_t Row) {
  switch (LayerListPressZone(X)) {
    case TLayerPressZone::Eye:
      EyePress(Shift, Row);
      return false;
    case TLayerPressZone::Link:
      LinkPress(Row);
      return false;
    case TLayerPressZone::Body:
      break;
  }
  TPaper& paper = *FPaper;
  const int32_t layer = LayerIndexOf(Row);
  const CLayerData& data = *paper.getLayerData(layer);
  const TLayerIconZone icon = LayerListIconZone(FType, paper.getLayersetNestLevel(layer),
                                                data.isClipped(), GetItemHeight() - 1);
  const bool onIcon = icon.Contains(X);
  if ((Shift & ssCtrl) != 0) {
    if ((Shift & ssAlt) != 0 || (onIcon && ListTypeIsRow(FType))) {
      (void)FDrawWindow->doSelectLayerOpacity(layer, false);
    } else {
      if (paper.SelectedLayer(layer)) {
        paper.deselectLayer(layer);
      } else {
        paper.selectLayer(layer);
      }
      DoChange();
    }
    return true;
  }
  if ((Shift & ssShift) != 0) {
    paper.deselectLayersExceptActive();
    paper.selectLayers(paper.ActiveLayer(), layer);
    DoChange();
    return true;
  }
  if (data.LayerType() == ltSetEnd && onIcon) {
    paper.eventLayersetExpand(layer);
    UpdateDisplayPosition(false);
    DrawItems();
    return false;
  }
  FDragMode = dmMove;
  FMoveBecameDrag = false;
  FDrawWindow->dragMoveObjectExecute();
  if (paper.SelectedLayer(layer)) {
    // The selection stays for a drag; the release decides.
    FDown = true;
    FLastIndex = Row;
    FLastPos = QPoint(X, Y);
    DrawItems();
    DoMouseDown(Qt::LeftButton, Shift, X, Y);
    return false;
  }
  return true;
}

void TLayerListView::EyePress(uint32_t Shift, int32_t Row) {
  TPaper& paper = *FPaper;
  const int32_t layer = LayerIndexOf(Row);
  const CLayerData& data = *paper.getLayerData(layer);
  if ((Shift & ssAlt) != 0 && data.Visible()) {
    if (paper.getVisibleLayerCount() <= 1) {
      (void)FDrawWindow->doLayerVisAll(true);
    } else {
      (void)FDrawWindow->doVisibleOnlyOneLayer(layer);
    }
    DrawItems();
    return;
  }
  FDragMode = dmVisible;
  FBackup.clear();
  (void)paper.GetVisibleBackup(FBackup);
  FTargetList.assign(size_t(paper.MaxLayerIndex() + 1), 0);
  FTargetList[size_t(layer)] = 1;
  FVisible = !data.Visible();
  (void)FDrawWindow->doLayerVisible(layer, FVisible, true, false);
  SetScrollTimerEnabled(true);
  DrawItems();
}

void TLayerListView::LinkPress(int32_t Row) {
  TPaper& paper = *FPaper;
  const int32_t layer = LayerIndexOf(Row);
  const int32_t active = paper.ActiveLayer();
  if (layer == active) return;
  FDrawWindow->dragMoveObjectExecute();
  if (paper.eventLayerLink(active, layer, true)) (void)FDrawWindow->setModified(true);
  DrawItems();
}

// ---- Moves and releases ----

void TLayerListView::MouseMove(uint32_t Shift, int32_t X, int32_t Y) {
  if (!CanEdit()) return;
  if (FDragMode == dmVisible) SweepOver(X, Y);
  TQrListView::MouseMove(Shift, X, Y);
  if (FDragMode == dmMove && Dragging()) FMoveBecameDrag = true;
}

void TLayerListView::SweepOver(int32_t X, int32_t Y) {
  if (GetAreaType(X, Y) != lvaOutside) {
    const int32_t row = GetIndexAt(X, Y);
    if (IsValidIndex(row)) {
      const int32_t layer = LayerIndexOf(row);
      if (layer >= 0 && size_t(layer) < FTargetList.size()) FTargetList[size_t(layer)] = 1;
      const CLayerData* data = FPaper->getLayerData(layer);
      if (data != nullptr && data->Visible() != FVisible) {
        (void)FDrawWindow->doLayerVisible(layer, FVisible, true, false);
      }
      DrawItems();
    }
  }
  SetScrollTimerEnabled(true);
}

void TLayerListView::RestoreSweptLayers() {
  for (size_t i = 0; i < FBackup.size() && i < FTargetList.size(); ++i) {
    const CLayerData* data = FPaper->getLayerData(int32_t(i));
    const bool before = FBackup[i] != 0;
    if (FTargetList[i] != 0 && data != nullptr && data->Visible() != before) {
      (void)FDrawWindow->doLayerVisible(int32_t(i), before, true, false);
    }
  }
}

void TLayerListView::EndSweep() {
  // The document records the layers whose visibility its operation changes:
  // the swept layers go back to the snapshot first, unrecorded, so that the
  // one recorded step changes every one of them.
  RestoreSweptLayers();
  std::vector<uint8_t> backup = std::move(FBackup);
  FBackup.clear();
  (void)FDrawWindow->doLayersVisible(FVisible, FTargetList, backup, true);
  FTargetList.clear();
  DrawItems();
}

void TLayerListView::MouseUp(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y) {
  if (Button == Qt::LeftButton && FDrawWindow != nullptr && FPaper != nullptr) {
    if (FDrawWindow->canAcceptEditCmd()) {
      if (FDragMode == dmVisible) {
        EndSweep();
      } else if (FDragMode == dmMove && !FMoveBecameDrag && IsValidIndex(FLastIndex)) {
        FDrawWindow->dragMoveObjectExecute();
        const bool several = FPaper->SelectedMultipleLayers();
        const int32_t before = FPaper->ActiveLayer();
        FPaper->deselectAllLayers();
        (void)FPaper->EventLayerActive(&FPaper->FlowImage(), LayerIndexOf(FLastIndex));
        if (several || FPaper->ActiveLayer() != before) DoChange();
      }
    } else if (FDragMode == dmVisible && !FBackup.empty()) {
      // The sweep cannot be recorded now: its unrecorded changes are taken
      // back, so that the document stays what its record says.
      RestoreSweptLayers();
      DrawItems();
      FBackup.clear();
      FTargetList.clear();
    }
  }
  if (Button == Qt::LeftButton) {
    FDragMode = dmNone;
    FMoveBecameDrag = false;
  }
  TQrListView::MouseUp(Button, Shift, X, Y);
}

void TLayerListView::mouseDoubleClickEvent(QMouseEvent* Event) {
  FDblClickTookPress = false;
  TQrListView::mouseDoubleClickEvent(Event);
  FDblClickTookPress = false;
}

void TLayerListView::DblClick(uint32_t Shift, int32_t X, int32_t Y) {
  DoDblClick();
  if (!Supports(lvcEditDialog) || FIgnoreMouseEvent || !CanEdit()) return;
  const int32_t row = GetIndexAt(X, Y);
  if (!IsValidIndex(row)) return;
  // The press that follows a double click is this one: it is handled here
  // once, not once more by MouseDown.
  const TLayerPressZone zone = LayerListPressZone(X);
  if (zone != TLayerPressZone::Body) {
    FDblClickTookPress = true;
    (void)LayerPress(Shift, X, Y, row);
    return;
  }
  if ((Shift & (ssCtrl | ssShift)) != 0) return;
  const int32_t layer = LayerIndexOf(row);
  if (IsSetRow(row) && X < LayerListExpandLimit(FType, FPaper->getLayersetNestLevel(layer),
                                                GetItemHeight() - 1)) {
    FDblClickTookPress = true;
    FPaper->eventLayersetExpand(layer);
    UpdateDisplayPosition(false);
    DrawItems();
    return;
  }
  if (row == FLastIndex && !QrSetHas(GetItemType(row), lviFixedValue)) {
    FDblClickTookPress = true;
    FDrawWindow->dragMoveObjectExecute();
    (void)EditItemValue(row);
  }
}

// ---- The drag ----

int32_t TLayerListView::GetInsertIndexAt(int32_t /*X*/, int32_t Y) {
  const TLayerDropPlace place = LayerListDropPlaceAt(Y, FInnerRect.Top, GetItemHeight(),
                                                     FScroll.Position, GetItemCount());
  FDropIndex = place.Row;
  FIsCursorUpper = place.CursorUpper;
  FIsDropUpper = place.DropUpper;
  return FDropIndex;
}

void TLayerListView::DragOver(QObject* Source, int32_t X, int32_t Y, TDragState State,
                              bool& Accept) {
  Accept = false;
  // The owner answers first (drags from elsewhere are its own); what it
  // accepts the list leaves alone.
  DoDragOver(Source, X, Y, State, Accept);
  // The leave that comes just before a drop does not change whose drop it is.
  if (State != dsDragLeave) FOwnerTookDrag = Accept;
  if (Accept) return;
  const bool own = OwnDrag(Source) && FPaper != nullptr;
  if (own && State != dsDragLeave && Supports(lvcDrop) && ListRectContains(FInnerRect, X, Y)) {
    (void)GetInsertIndexAt(X, Y);
    Accept = CanDropItem(FDropIndex, FLastIndex, FIsDropUpper) ||
             CanMoveItem(FDropIndex, FLastIndex, FIsCursorUpper);
  }
  FLastAccept = Accept;
  SetDragging(own && State != dsDragLeave);
  DrawItems();
  if (isVisible()) repaint();
}

void TLayerListView::DragDrop(QObject* Source, int32_t X, int32_t Y) {
  DoDragDrop(Source, X, Y);
  // A drop the owner accepted while it was dragged over is the owner's.
  if (FOwnerTookDrag) {
    FOwnerTookDrag = false;
    FDropIndex = -1;
    return;
  }
  if (!OwnDrag(Source) || FPaper == nullptr || FDrawWindow == nullptr || !Supports(lvcDrop)) {
    FDropIndex = -1;
    return;
  }
  (void)GetInsertIndexAt(X, Y);
  const int32_t src = FLastIndex;
  const int32_t dst = FDropIndex;
  bool ok = false;
  if (CanDropItem(dst, src, FIsDropUpper)) {
    ok = FPaper->DropLayers(LayerIndexOf(dst));
  } else if (CanMoveItem(dst, src, FIsCursorUpper)) {
    ok = FPaper->InsertLayers(LayerIndexOf(dst) + (FIsCursorUpper ? 1 : 0));
  }
  FDropIndex = -1;
  FDropTarget = -1;
  UpdateDisplayPosition(false);
  DrawItems();
  RefreshWindowAfterMove(ok);
  if (!ok) FDrawWindow->Invalidate();
}
