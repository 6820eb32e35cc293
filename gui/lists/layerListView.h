// The layer list: the layer stack of one document window's document as
// rows, the top layer at the top (list index 0 is the bottom row). Rows show
// every raster and text layer and every set end marker, which stands for
// its set as the set's header row; begin markers have no row and the
// members of a collapsed set are skipped (TPaper::getListviewableLayerCount
// and its two index conversions).
//
// The list holds no layer data: every question goes to the document and
// every change goes through a recorded operation of the document or a
// command of the window (ILayerListWindow), each after the window's edit
// guard has agreed. Unbound (no window) the list is empty and every
// operation does nothing.
//
// A press on the eye column starts a sweep: each row passed over takes the
// visibility the first row took, unrecorded, and the release records one
// visibility change of every row touched. A press on the link column links
// or unlinks that layer with the active one. A press on a row's body
// activates it, adds it to the multi-selection (Ctrl) or selects the range
// from the active layer (Shift); on a set's icon it expands or collapses
// the set; Ctrl on the icon (or with Alt) makes a selection from the
// layer's opacity. Dragging moves the selected layers to the gap under the
// pointer, or into the set row under it (below its top quarter).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "gui/lists/layerListWindow.h"
#include "gui/lists/qrListView.h"
#include "main/ui/layerListGeometry.h"

class TPaper;
class CLayerData;
class TMTC;

enum TLayerListDragMode : uint8_t { dmNone, dmVisible, dmLink, dmMove };

class TLayerListView : public TQrListView {
 public:
  explicit TLayerListView(QWidget* AOwner = nullptr);
  ~TLayerListView() override;

  // ---- Binding

  // Binds the window and its document (see the file comment), re-selects
  // the active layer's row, lays the rows out again (resizing the document's
  // thumbnails to PreviewMax when they are of another size), scrolls the
  // selected row into view and fires OnChangeManager.
  void Attach(ILayerListWindow* AWindow);
  // Unbinds; answers the window it had.
  ILayerListWindow* Detach();
  [[nodiscard]] ILayerListWindow* DrawWindow() const { return FDrawWindow; }
  [[nodiscard]] TPaper* Paper() const { return FPaper; }
  void SetOnChangeManager(TNotifyEvent Handler) { FOnChangeManager = std::move(Handler); }

  // ---- Rows and layers

  // The layer of a row; nullptr for an invalid row or without a document.
  [[nodiscard]] CLayerData* GetItemRef(int32_t AIndex) const;
  // The active layer; nullptr without a document.
  [[nodiscard]] CLayerData* GetSelectItemRef() const;
  // The stack index of a row (TPaper::ListviewIndex2LayerIndex); -1 without
  // a document.
  [[nodiscard]] int32_t LayerIndexOf(int32_t ARow) const;
  // The side of the base preview square for the current row height (17, 25
  // and 41 for the three row sizes, 13 for text rows); the document's
  // thumbnails are made at this size.
  [[nodiscard]] int32_t PreviewMax() const { return PreviewLimit(); }
  [[nodiscard]] int32_t PreviewLimit() const;
  [[nodiscard]] TLayerListDragMode DragMode() const { return FDragMode; }
  [[nodiscard]] bool IsCursorUpper() const { return FIsCursorUpper; }
  [[nodiscard]] bool IsDropUpper() const { return FIsDropUpper; }
  [[nodiscard]] int32_t DropIndex() const { return FDropIndex; }

  // ---- Commands the tool window forwards

  // Moves the active layer (a set as a whole) one place down or up the
  // stack, recorded, after finishing a pending object drag; false when the
  // window refuses editing commands, the layer cannot move or the move
  // failed.
  bool InsertActiveLayerPrev();
  bool InsertActiveLayerNext();
  // Selects the nearest row below (above) the selected one whose layer and
  // enclosing sets are all visible, wrapping round; nothing when none is.
  void SelectPreviousVisible();
  void SelectNextVisible();

  // ---- The item interface

  [[nodiscard]] int32_t GetItemCount() const override;
  [[nodiscard]] int32_t GetSelectIndex() const override;
  void SetSelectIndex(int32_t Value) override;
  [[nodiscard]] QString GetItemName(int32_t AIndex) override;
  void SetItemName(int32_t AIndex, const QString& AName) override;
  [[nodiscard]] TListViewItemTypes GetItemType(int32_t AIndex) override;
  [[nodiscard]] TListViewItemStatus GetItemState(int32_t AIndex) override;
  [[nodiscard]] sSize GetPreviewSize(int32_t AIndex) override;
  void SetItemSize(sSize ASize) override;
  bool EditItemValue(int32_t AIndex) override;
  bool CreateItem(bool Updt) override;
  bool DeleteItem(int32_t Dst, bool Updt) override;
  using TQrListView::DuplicateItem;
  // Layers are never copied by the list's generic commands.
  bool DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) override;
  bool MoveItem(int32_t Dst, int32_t Src, bool Updt) override;

  using TQrListView::CanDropItem;
  using TQrListView::CanMoveItem;
  [[nodiscard]] bool CanDeleteItem(int32_t Dst) override;
  [[nodiscard]] bool CanDuplicateItem(int32_t Dst, TQrListView& SrcView, int32_t Src) override;
  [[nodiscard]] bool CanAppendItem(TQrListView& SrcView, int32_t Src) override;
  [[nodiscard]] bool CanMoveItem(int32_t Dst, int32_t Src) override;
  [[nodiscard]] bool CanInsertItem(int32_t Dst, TQrListView& SrcView, int32_t Src) override;
  // The drag's own tests: the dragged selection may go into the set at row
  // Dst (not with the pointer in the row's top quarter), or to the gap above
  // row Dst (pointer in its upper half) or below it.
  [[nodiscard]] bool CanDropItem(int32_t Dst, int32_t Src, bool ADropUpper);
  [[nodiscard]] bool CanMoveItem(int32_t Dst, int32_t Src, bool ACursorUpper);

  // The row under the pointer (and the two halves), kept in FDropIndex.
  int32_t GetInsertIndexAt(int32_t X, int32_t Y) override;
  void DragDrop(QObject* Source, int32_t X, int32_t Y) override;

 protected:
  // ---- Drawing
  void DrawItemList(const TRect& ARect, int32_t AIndex, TListViewItemStatus State) override;
  void DrawItemText(const TRect& ARect, int32_t AIndex, TListViewItemStatus State) override;
  void DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                       TListViewItemStatus State) override;
  void DrawLayersetIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                        TListViewItemStatus State);
  void DrawTextIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                    TListViewItemStatus State);
  void DrawDragPos(int32_t AIndex) override;

  // ---- The mouse
  void MouseDown(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y) override;
  void MouseMove(uint32_t Shift, int32_t X, int32_t Y) override;
  void MouseUp(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y) override;
  void DblClick(uint32_t Shift, int32_t X, int32_t Y) override;
  void DragOver(QObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

 private:
  // A window and document are bound and the window accepts editing
  // commands now.
  [[nodiscard]] bool CanEdit() const;
  // The left press on a row after the guards; the framework press follows
  // when it answers true.
  bool LayerPress(uint32_t Shift, int32_t X, int32_t Y, int32_t Row);
  void EyePress(uint32_t Shift, int32_t Row);
  void LinkPress(int32_t Row);
  // The base press as the layer list runs it (modifier commands do nothing
  // under its command set).
  void BasePress(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y);
  void SweepOver(int32_t X, int32_t Y);
  void EndSweep();
  // The layers the sweep touched back to the snapshot's visibility,
  // unrecorded.
  void RestoreSweptLayers();
  // Re-renders the window after a successful move of the stack.
  void RefreshWindowAfterMove(bool Success);
  // The thumbnails of every layer resized to PreviewMax and rebuilt.
  void ResizePreviews();
  // The row's nesting level, set icon width and so on.
  [[nodiscard]] int32_t NestLevelOfRow(int32_t ARow) const;
  [[nodiscard]] bool IsSetRow(int32_t ARow) const;
  [[nodiscard]] TColor32 SheetColorOf(int32_t ALayerIndex) const;
  // The eye and link cells of a row presentation, or of a text row.
  void DrawCells(const TRect& ARect, int32_t ALayerIndex, bool ATextRow);
  // The name, the flag glyphs and (medium and large rows) the opacity and
  // blend-mode line in the text box.
  void DrawNameArea(const TRect& ABox, int32_t ALayerIndex, TListViewItemStatus State);
  // Whether the drag currently over the view comes from this view.
  [[nodiscard]] bool OwnDrag(QObject* Source) const { return Source == this; }

  ILayerListWindow* FDrawWindow = nullptr;
  TPaper* FPaper = nullptr;
  TNotifyEvent FOnChangeManager;
  // Set back to -1 after each drop; no step reads it.
  int32_t FDropTarget = -1;
  bool FIsCursorUpper = false;
  bool FIsDropUpper = false;
  // The visibility before an eye sweep, handed to the recorded sweep.
  std::vector<uint8_t> FBackup;
  // One byte per stack index: the layers the eye sweep touched.
  std::vector<uint8_t> FTargetList;
  TLayerListDragMode FDragMode = dmNone;
  bool FVisible = false;
  bool FLink = false;
  // The press that set dmMove became a drag.
  bool FMoveBecameDrag = false;
  // A double click handled the press that follows it.
  bool FDblClickTookPress = false;
  // The owner's OnDragOver accepted the drag at its last move.
  bool FOwnerTookDrag = false;
};
