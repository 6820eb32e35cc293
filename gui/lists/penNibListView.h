// The nib list: the nibs of a nib collection, optionally after a first row
// holding the working nib (the nib being edited, which may be the current
// one instead of a stored nib). Reduced previews can show the nib's radius.
// The list never owns the collection; its modified flag is the collection's.
//
// Rows: with UseAlias row 0 is the working nib and stored nib i is row i + 1;
// without it row i is stored nib i.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/lists/qrListView.h"
#include "main/ui/memoryGraphic.h"

class CPenShapeMngr;
class CPenShapeObj;

class TPenNibListView : public TQrListView {
 public:
  explicit TPenNibListView(QWidget* AOwner = nullptr);
  ~TPenNibListView() override;

  // ---- Binding ----

  // The working nib counts as selected when the collection's current index
  // lies outside -1 .. count - 1; LastIndex -1 without rows, else
  // SelectIndex with lvcSelect, else 0; the drop button, the layout,
  // OnChangeManager.
  void Attach(CPenShapeMngr* AManager);
  CPenShapeMngr* Detach();
  [[nodiscard]] CPenShapeMngr* Manager() const { return FManager; }

  // ---- The working nib ----

  [[nodiscard]] CPenShapeObj& AliasRef() { return *FAlias; }
  [[nodiscard]] bool UseAlias() const { return FUseAlias; }
  // Keeps the same nib selected across the switch.
  void EnableAlias(bool Value);
  [[nodiscard]] bool AliasSelected() const { return FAliasSelected; }
  [[nodiscard]] bool DrawRadius() const { return FDrawRadius; }
  void SetDrawRadius(bool Value);

  // ---- Rows ----

  [[nodiscard]] int32_t GetItemCount() const override;
  // With UseAlias row 0 (the working nib) and row -1 are valid too.
  [[nodiscard]] bool IsValidIndex(int32_t AIndex) const override;
  [[nodiscard]] CPenShapeObj* GetItemRef(int32_t AIndex) const;
  // The current stored nib with lvcSelect while the working nib is not
  // selected, else the working nib.
  [[nodiscard]] CPenShapeObj* GetSelectItemRef() const;
  [[nodiscard]] int32_t GetSelectIndex() const override;
  void SetSelectIndex(int32_t Value) override;

  // Copies AItem into the selected nib; Modified unless that is the working
  // nib; OnChange.
  void SetSelectItem(const CPenShapeObj& AItem);
  // Copies AItem into the nib of a row, nothing more.
  void SetItem(int32_t AIndex, const CPenShapeObj& AItem);
  // Copies AItem into the working nib; with ASelect and UseAlias row 0 is
  // selected, otherwise OnChange fires; redraws.
  void SetAlias(const CPenShapeObj& AItem, bool ASelect);

  [[nodiscard]] QString GetItemName(int32_t AIndex) override;
  [[nodiscard]] TListViewItemTypes GetItemType(int32_t AIndex) override;

  // ---- Commands ----

  // The nib is the collection's when the answer is true.
  bool AppendItem(std::unique_ptr<CPenShapeObj>& Item, bool Updt);
  bool InsertItem(int32_t AIndex, std::unique_ptr<CPenShapeObj>& Item, bool Updt);
  bool CreateItem(bool Updt) override;
  bool CreateItem(const CPenShapeObj& CopyObj, bool Updt);
  bool EditItemValue(int32_t AIndex) override;
  // One stored nib always remains.
  [[nodiscard]] bool CanDeleteItem(int32_t Dst) override;
  bool DeleteItem(int32_t Dst, bool Updt) override;
  using TQrListView::DuplicateItem;
  bool DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) override;

  [[nodiscard]] bool GetModified() const override;
  void SetModified(bool Value) override;

  bool CreatePopupForm() override;
  bool DestroyPopupForm() override;

  void SetOnChangeManager(TNotifyEvent Handler) { FOnChangeManager = std::move(Handler); }

 protected:
  void DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                       TListViewItemStatus State) override;

 private:
  // The stored nib of a row, -1 for the working-nib row.
  [[nodiscard]] int32_t StoredIndex(int32_t ARow) const { return FUseAlias ? ARow - 1 : ARow; }

  CPenShapeMngr* FManager = nullptr;
  bool FUseAlias = false;
  std::unique_ptr<CPenShapeObj> FAlias;
  bool FAliasSelected = true;
  // The nib previews are drawn here before they go into the item surface.
  TMemoryGraphic FNibWork;
  bool FDrawRadius = true;
  TNotifyEvent FOnChangeManager;
};
