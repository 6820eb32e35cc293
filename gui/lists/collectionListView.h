// The lists of a preset collection that keeps its own current item and a
// working copy of it (gradations, tones): the collection is bound, not
// owned; the selection is the collection's current item; the modified flag
// is the collection's; new items go through the collection's editor and
// the drop presentations open the collection's pop-up.
//
// TCollection says how to reach one kind of collection:
//   TManager, TItem, TView        the collection, its item, the list class
//   Item(M, i)                    the item at an index; nullptr otherwise
//   Active(M)                     the current item (may be another type)
//   RemakeWorking(M)              makes the working copy anew
//   SetCurrent(M, i)              makes item i current (and its working copy)
//   Insert(M, i, item) / Delete(M, i)
//   Copy(item)                    a new copy of the same kind (may throw)
//   CreateByEditor(V) / EditByEditor(V)
//   CreatePopup(V, M) / DestroyPopup(form) / ReadPopup(popup)
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "gui/lists/presetPopupForm.h"
#include "gui/lists/qrListView.h"
#include "main/raster/tmtc.h"
#include "main/ui/listSelection.h"

template <class TCollection>
class TCollectionListView : public TQrListView {
 public:
  using TNotifyEvent = TQrListView::TNotifyEvent;
  using TManager = typename TCollection::TManager;
  using TItem = typename TCollection::TItem;
  using TView = typename TCollection::TView;

  ~TCollectionListView() override = default;

  // ---- The collection ----

  // Binds the collection (not owned). LastIndex becomes the selection with
  // lvcSelect, else 0 (-1 for an empty collection); OnChangeManager fires.
  void Attach(TManager* AManager) {
    FManager = AManager;
    if (Supports(lvcSelect)) {
      FLastIndex = GetSelectIndex();
    } else {
      FLastIndex = GetItemCount() > 0 ? 0 : -1;
    }
    if (FManager != nullptr) ManagerAttached();
    DrawDropButton();
    UpdateDisplayPosition(true);
    if (FOnChangeManager) FOnChangeManager(*this);
  }
  // Forgets the collection and answers it.
  TManager* Detach() {
    TManager* bound = FManager;
    FManager = nullptr;
    ManagerDetached();
    UpdateDisplayPosition(true);
    return bound;
  }
  [[nodiscard]] TManager* Manager() const { return FManager; }
  void SetOnChangeManager(TNotifyEvent Handler) { FOnChangeManager = std::move(Handler); }

  // ---- Items ----

  // The item at a valid index; nullptr otherwise.
  [[nodiscard]] TItem* GetItemRef(int32_t AIndex) const {
    return FManager != nullptr ? TCollection::Item(*FManager, AIndex) : nullptr;
  }
  // Copies Item into the stored item; Modified, OnChange.
  bool SetItem(int32_t AIndex, const TItem& Item) {
    TItem* stored = GetItemRef(AIndex);
    if (stored == nullptr) return false;
    const bool copied = stored->copy(Item);
    // The working copy follows the current item.
    if (stored == TCollection::Active(*FManager)) TCollection::RemakeWorking(*FManager);
    SetModified(true);
    DoChange();
    return copied;
  }
  bool SetSelectItem(const TItem& Item) {
    if (!Supports(lvcSelect)) return false;
    return SetItem(GetSelectIndex(), Item);
  }
  // Hands a new item to the collection (an invalid index appends, one with
  // lviFixedIndex refuses), marks it modified and selects it.
  bool AppendItem(std::unique_ptr<TItem> Item, bool Updt) {
    return InsertItem(-1, std::move(Item), Updt);
  }
  bool InsertItem(int32_t AIndex, std::unique_ptr<TItem> Item, bool Updt) {
    if (FManager == nullptr || Item == nullptr) return false;
    const int32_t at = IsValidIndex(AIndex) ? AIndex : GetItemCount();
    if (QrSetHas(GetItemType(at), lviFixedIndex)) return false;
    if (TCollection::Insert(*FManager, at, std::move(Item)) < 0) return false;
    SetModified(true);
    return SelectItem(at, Updt);
  }

  // ---- The item interface ----

  [[nodiscard]] int32_t GetItemCount() const override {
    return FManager != nullptr ? FManager->count() : 0;
  }
  // The base rule, and more than one item.
  [[nodiscard]] bool CanDeleteItem(int32_t Dst) override {
    return TQrListView::CanDeleteItem(Dst) && FManager != nullptr && FManager->count() > 1;
  }
  [[nodiscard]] int32_t GetSelectIndex() const override {
    if (FManager == nullptr || !Supports(lvcSelect)) return -1;
    return FManager->getCurIndex();
  }
  void SetSelectIndex(int32_t Value) override {
    if (!IsValidIndex(Value)) return;
    if (Supports(lvcSelect)) TCollection::SetCurrent(*FManager, Value);
    FLastIndex = Value;
    DoChange();
  }
  // Padding and border always.
  void SetSupportCommand(TListViewCommandTypes ACommand) override {
    FSupportCommand = ACommand;
    FPadding = true;
    FBorder = true;
    FHilight = Supports(lvcSelect);
    DrawItems();
  }
  [[nodiscard]] bool GetModified() const override {
    return FManager != nullptr ? FManager->isModified() : TQrListView::GetModified();
  }
  void SetModified(bool Value) override {
    if (FManager != nullptr) FManager->SetModified(Value);
    TQrListView::SetModified(Value);
  }

  // The editor on a copy of the current item, resp. on it; the current item
  // is selected again afterwards.
  bool CreateItem(bool /*Updt*/) override {
    const bool created = TCollection::CreateByEditor(static_cast<TView&>(*this));
    ReselectCurrent();
    return created;
  }
  bool EditItemValue(int32_t /*AIndex*/) override {
    const bool edited = TCollection::EditByEditor(static_cast<TView&>(*this));
    ReselectCurrent();
    return edited;
  }
  bool DeleteItem(int32_t Dst, bool Updt) override {
    if (!CanDeleteItem(Dst) || !TCollection::Delete(*FManager, Dst)) return false;
    SetModified(true);
    if (Supports(lvcSelect)) {
      // The collection moved its current item by the same rule.
      (void)SelectItem(FManager->getCurIndex(), Updt);
    } else {
      FLastIndex = ListSelectionAfterDelete(FLastIndex, Dst, GetItemCount());
      UpdateDisplayPosition(true);
    }
    return true;
  }
  using TQrListView::DuplicateItem;
  // Inserts a copy of item Src into DstView, which must be a list of the
  // same kind that agrees (CanDuplicateItem).
  bool DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) override {
    const TItem* src = GetItemRef(Src);
    if (src == nullptr) return false;
    auto* dst = dynamic_cast<TView*>(&DstView);
    if (dst == nullptr || !dst->CanDuplicateItem(Dst, *this, Src)) return false;
    std::unique_ptr<TItem> copy;
    try {
      copy = TCollection::Copy(*src);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return dst->InsertItem(Dst, std::move(copy), Updt);
  }

  bool CreatePopupForm() override {
    if (FPopupForm || FManager == nullptr) return false;
    FPopupForm = TCollection::CreatePopup(static_cast<TView&>(*this), *FManager);
    return FPopupForm != nullptr;
  }
  bool DestroyPopupForm() override {
    const bool had = FPopupForm != nullptr;
    TCollection::DestroyPopup(FPopupForm);
    return had;
  }
  void PopupListChange(TQrListView& Sender) override {
    if (auto* popup = dynamic_cast<TPresetPopupForm*>(FPopupForm.get())) {
      TCollection::ReadPopup(*popup);
    }
    TQrListView::PopupListChange(Sender);
  }

 protected:
  // All presentations, the middle icons; CheckBoard puts the previews over
  // the checkerboard.
  TCollectionListView(QWidget* AOwner, bool CheckBoard) : TQrListView(AOwner) {
    FSupportTypes = TListViewTypes((1u << (lvDropMulti + 1)) - 1);
    FUseCheckBoard = CheckBoard;
    FPadding = true;
    FBorder = true;
    SetListType(lvIconM);
  }

  // Called by Attach with the new collection bound, before anything is
  // drawn, resp. by Detach with it forgotten.
  virtual void ManagerAttached() {}
  virtual void ManagerDetached() {}

  // FRenderWork at the given size, its pixels usable.
  bool SizeRenderWork(int32_t W, int32_t H) {
    if (FRenderWork.Width() == W && FRenderWork.Height() == H && CDibCore::IsValid(&FRenderWork)) {
      return true;
    }
    return FRenderWork.Resize(W, H) && CDibCore::IsValid(&FRenderWork);
  }

  TManager* FManager = nullptr;
  // The 32-bit image previews are rendered into.
  TMTC FRenderWork;

 private:
  // Selects the collection's current item again (after an editor).
  void ReselectCurrent() {
    if (FManager != nullptr) (void)SelectItem(FManager->getCurIndex(), true);
  }

  TNotifyEvent FOnChangeManager;
};
