// A small list on the list view base for its tests: named items in a vector,
// per-item locks, a selection that may be shared with another view (as a
// collection's current item is), and the commands and editors counted.
#pragma once

#include <QString>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "gui/lists/qrListView.h"

namespace testsupport {

// Each item's preview is filled with its own colour, so that drawings can
// be probed item by item.
inline TColor32 FakeItemColor(int32_t i) {
  return MakeColor32(uint8_t(40 + 20 * i), uint8_t(200 - 10 * i), uint8_t(30 * i), 255);
}

class TFakeList : public TQrListView {
 public:
  explicit TFakeList(QWidget* AOwner, TListViewTypes Types = 0x3FF, TListViewType Type = lvListS)
      : TQrListView(AOwner) {
    FSupportTypes = Types;
    SetListType(Type);
  }

  std::vector<QString> Items;
  std::map<int32_t, TListViewItemTypes> Locks;
  // When set, the selection lives there (shared with another view).
  std::shared_ptr<int32_t> SharedSelection;
  bool RefuseCopies = false;
  // The next this many deletes are refused.
  int32_t RefuseDeletes = 0;
  int32_t Copies = 0;
  int32_t Deletes = 0;
  int32_t EditValueCalls = 0;
  int32_t EditValueIndex = -1;
  int32_t EditNameCalls = 0;

  void SetItems(std::vector<QString> AItems) {
    Items = std::move(AItems);
    UpdateDisplayPosition(true);
  }
  [[nodiscard]] QString Joined() const {
    QString s;
    for (const QString& i : Items) s += i;
    return s;
  }

  [[nodiscard]] int32_t GetItemCount() const override { return int32_t(Items.size()); }
  [[nodiscard]] QString GetItemName(int32_t AIndex) override {
    return IsValidIndex(AIndex) ? Items[size_t(AIndex)] : QString();
  }
  [[nodiscard]] TListViewItemTypes GetItemType(int32_t AIndex) override {
    const auto it = Locks.find(AIndex);
    return it == Locks.end() ? 0 : it->second;
  }
  [[nodiscard]] int32_t GetSelectIndex() const override {
    if (!SharedSelection) return TQrListView::GetSelectIndex();
    return Supports(lvcSelect) ? *SharedSelection : -1;
  }
  void SetSelectIndex(int32_t Value) override {
    if (SharedSelection && IsValidIndex(Value) && Supports(lvcSelect)) *SharedSelection = Value;
    TQrListView::SetSelectIndex(Value);
  }

  bool CreateItem(bool /*Updt*/) override { return false; }
  bool DeleteItem(int32_t Dst, bool Updt) override {
    if (!CanDeleteItem(Dst)) return false;
    if (RefuseDeletes > 0) {
      --RefuseDeletes;
      return false;
    }
    Items.erase(Items.begin() + Dst);
    ++Deletes;
    if (Updt) UpdateDisplayPosition(true);
    return true;
  }
  using TQrListView::DuplicateItem;
  bool DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) override {
    auto* dst = dynamic_cast<TFakeList*>(&DstView);
    if (dst == nullptr || RefuseCopies || !IsValidIndex(Src)) return false;
    if (!dst->CanDuplicateItem(Dst, *this, Src)) return false;
    Dst = std::clamp(Dst, 0, dst->GetItemCount());
    const QString copy = Items[size_t(Src)];
    dst->Items.insert(dst->Items.begin() + Dst, copy);
    ++Copies;
    if (Updt) dst->SelectItem(Dst, true);
    return true;
  }
  bool EditItemValue(int32_t AIndex) override {
    ++EditValueCalls;
    EditValueIndex = AIndex;
    return true;
  }
  bool EditItemName(int32_t /*AIndex*/) override {
    ++EditNameCalls;
    return false;
  }

  // What the tests read of the base's state.
  [[nodiscard]] bool IsDown() const { return FDown; }
  [[nodiscard]] bool IsDragging() const { return FDragging; }
  [[nodiscard]] bool LastAccept() const { return FLastAccept; }
  [[nodiscard]] int32_t DropIndex() const { return FDropIndex; }
  [[nodiscard]] const TMemoryGraphic& ItemSurface() const { return FWork; }
  [[nodiscard]] TListViewItemStatus StateOf(int32_t i) { return GetItemState(i); }

 protected:
  void DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                       TListViewItemStatus /*State*/) override {
    (void)AImage.FillRectangle(sRect{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom},
                               FakeItemColor(AIndex), BlendCopy, BlendCopy);
  }
};

// The same items under another class: drags between the two are not copies.
class TOtherFakeList : public TFakeList {
 public:
  using TFakeList::TFakeList;
};

}  // namespace testsupport
