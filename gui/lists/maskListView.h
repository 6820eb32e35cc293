// The mask list: the selection masks of the document of one document window.
// It holds no data of its own: it reads the document and changes it only
// through the document's recorded operations, each after the window's edit
// guard has agreed and a pending object drag has been finished. Activating a
// mask is recorded too.
//
// A left press with Shift, Alt or Ctrl on a mask does not select it: the
// pressed mask is combined into the active one (Shift+Alt keeps the common
// part, Shift adds, Alt subtracts, Ctrl copies). A right press on another
// mask than the active one offers the four combinations in a menu.
#pragma once

#include <cstdint>

#include "gui/lists/paperListView.h"

class CMaskData;

class TMaskListView : public TPaperListView {
 public:
  explicit TMaskListView(QWidget* AOwner = nullptr);
  ~TMaskListView() override;

  // The side of the preview square for the current row height.
  [[nodiscard]] int32_t PreviewLimit() const;

  // ---- Rows ----

  [[nodiscard]] int32_t GetItemCount() const override;
  [[nodiscard]] CMaskData* GetItemRef(int32_t AIndex) const;
  [[nodiscard]] CMaskData* GetSelectItemRef() const;
  [[nodiscard]] int32_t GetSelectIndex() const override;
  // Activates the mask as a recorded event (with the window accepting
  // editing commands), recomputes the ants, repaints, OnChange.
  void SetSelectIndex(int32_t Value) override;
  [[nodiscard]] QString GetItemName(int32_t AIndex) override;
  void SetItemName(int32_t AIndex, const QString& AName) override;
  // No flags while the window accepts editing commands, else fixed index,
  // name and value.
  [[nodiscard]] TListViewItemTypes GetItemType(int32_t AIndex) override;
  [[nodiscard]] sSize GetPreviewSize(int32_t AIndex) override;
  void SetItemSize(sSize ASize) override;

  // ---- Permissions and commands ----

  [[nodiscard]] bool CanMoveItem(int32_t Dst, int32_t Src) override;
  [[nodiscard]] bool CanAppendItem(TQrListView& SrcView, int32_t Src) override;
  [[nodiscard]] bool CanInsertItem(int32_t Dst, TQrListView& SrcView, int32_t Src) override;
  [[nodiscard]] bool CanDuplicateItem(int32_t Dst, TQrListView& SrcView, int32_t Src) override;
  // One mask always remains.
  [[nodiscard]] bool CanDeleteItem(int32_t Dst) override;
  // One recorded move of mask Src to the gap Dst.
  bool MoveItem(int32_t Dst, int32_t Src, bool Updt) override;
  bool DeleteItem(int32_t Dst, bool Updt) override;
  using TQrListView::DuplicateItem;
  bool DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) override;
  bool CreateItem(bool /*Updt*/) override { return false; }
  // The window's mask properties dialog.
  bool EditItemValue(int32_t AIndex) override;

  // Combines mask ASource into the active mask (recorded); on success the
  // window is marked modified and the ants recomputed.
  bool BindIntoActive(int32_t ASource, int32_t AAddType);

 protected:
  [[nodiscard]] int32_t GetAreaType(int32_t X, int32_t Y) override;
  void MouseDown(Qt::MouseButton Button, uint32_t Shift, int32_t X, int32_t Y) override;
  void DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                       TListViewItemStatus State) override;

 private:
  void Changed(bool Updt);

  bool FIgnoreAreaType = false;
};

// The combination a left press asks for by its keys (ss bits): Shift with
// Alt matAnd, Shift matAdd, Alt matSub, Ctrl matNew; -1 for a plain press.
[[nodiscard]] int32_t MaskPressAddType(uint32_t Shift);
