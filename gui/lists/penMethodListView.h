// The brush list: the brushes of a brush collection, all of them or only
// those of one pen-method type, with a working copy of the selected brush
// (the "alias") that the tool window edits parameter by parameter and stores
// back with SaveAlias. The list never owns the collection; its modified flag
// is the collection's.
//
// Rows: showing all, row r is brush r. Filtered, the rows are the brushes of
// PenMtdType in collection order (main/toolwindow/penListRows.h converts).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/lists/qrListView.h"
#include "main/brush/paintParam.h"
#include "main/brush/toolModel.h"

class CPenMethodMngr;
class CPenMethodObj;
class CPenShapeObj;
class TChannel;
class TMTC;
class TStroke;

enum TPenMethodListViewType : uint8_t { vtAll, vtByType, vtByTypeVersion };

class TPenMethodListView : public TQrListView {
 public:
  explicit TPenMethodListView(QWidget* AOwner = nullptr);
  ~TPenMethodListView() override;

  // ---- Binding ----

  // Stores both; LastIndex -1 without rows, else SelectIndex with lvcSelect,
  // else 0; then the drop button, the layout and OnChangeManager.
  void Attach(CPenMethodMngr* AManager, TStroke* AStroke);
  // Forgets collection and stroke, LastIndex -1, re-lays out; answers the
  // collection.
  CPenMethodMngr* Detach();
  [[nodiscard]] CPenMethodMngr* Manager() const { return FManager; }
  [[nodiscard]] TStroke* Stroke() const { return FStroke; }

  // ---- Type, level and filter ----

  // The paint mode of PenMtdType at PaintLevel (main/toolwindow/penListRows.h
  // says what pl1 answers).
  [[nodiscard]] TPaintMode PaintModeOf() const;
  // Level and type from the mode (OnChangePaintMode when the type changes),
  // the working copy from the brush at the current SelectIndex, that row
  // selected again, re-laid out, OnChange. A value that names no paint mode
  // changes nothing.
  void ChangePaintMode(TPaintMode Value);
  [[nodiscard]] TPaintLevel PaintLevel() const { return FPaintLevel; }
  void SetPaintLevel(TPaintLevel Value);
  [[nodiscard]] TPenMethodType PenMtdType() const { return FPenMtdType; }
  [[nodiscard]] TPenMethodListViewType ListViewType() const { return FListViewType; }
  void SetListViewType(TPenMethodListViewType Value);
  [[nodiscard]] bool IsShowingAll() const { return FListViewType == vtAll; }
  // vtAll for true, vtByTypeVersion for false.
  void ShowAllMethods(bool Value);

  // ---- Rows ----

  [[nodiscard]] int32_t GetItemCount() const override;
  [[nodiscard]] bool IsValidIndex(int32_t AIndex) const override;
  // The brush of a row; nullptr for none.
  [[nodiscard]] CPenMethodObj* GetPenMtdObjRef(int32_t AIndex) const;
  // The collection index of a row and the row of a collection index (the
  // same numbers while showing all).
  [[nodiscard]] int32_t RowToIndex(int32_t ARow) const;
  [[nodiscard]] int32_t IndexToRow(int32_t AIndex) const;

  [[nodiscard]] int32_t GetSelectIndex() const override;
  void SetSelectIndex(int32_t Value) override;

  [[nodiscard]] QString GetItemName(int32_t AIndex) override;
  void SetItemName(int32_t AIndex, const QString& AName) override;
  [[nodiscard]] TListViewItemTypes GetItemType(int32_t AIndex) override;

  // ---- The working copy ----

  [[nodiscard]] TPaintParam& AliasPaintParam() { return *FAliasParam; }
  // Writes the working copy into the selected brush, Modified, OnChange;
  // true (nothing is written without a collection or a selected brush).
  bool SaveAlias();
  // One property of the working copy, then OnChange; the stored brush
  // changes only with SaveAlias. A type that does not take the value's type
  // is ignored (no OnChange either).
  void SetAliasParam(TPaintParamType AType, const std::u16string& AValue);
  // A text literal is a name, not a Boolean.
  void SetAliasParam(TPaintParamType AType, const char16_t* AValue) {
    SetAliasParam(AType, std::u16string(AValue));
  }
  // A narrow literal would otherwise become the Boolean true: names are
  // written u"...".
  void SetAliasParam(TPaintParamType AType, const char* AValue) = delete;
  void SetAliasParam(TPaintParamType AType, const TMTC* AValue);
  void SetAliasParam(TPaintParamType AType, Single AValue);
  void SetAliasParam(TPaintParamType AType, double AValue) { SetAliasParam(AType, Single(AValue)); }
  void SetAliasParam(TPaintParamType AType, bool AValue);
  void SetAliasParam(TPaintParamType AType, TInterpolateType AValue);
  void SetAliasParam(TPaintParamType AType, TPaintAirMap AValue);
  void SetAliasParam(TPaintParamType AType, const TChannel* AValue);
  // The nib's shape parameters into the working copy; OnChange.
  void SetAliasShape(const CPenShapeObj& AShape);

  // ---- Commands ----

  // A row picked by the user (a click, the pop-up, a brush key): the change
  // it raises answers true to UserPick, which a selection made by the
  // program does not.
  bool SelectItem(int32_t Dst, bool Updt) override;
  [[nodiscard]] bool UserPick() const { return FUserPick; }

  // The brush is the collection's when the answer is true; otherwise it
  // stays with the caller.
  bool AppendItem(std::unique_ptr<CPenMethodObj>& Item, bool Updt);
  // AIndex is a collection index; an invalid one appends.
  bool InsertItem(int32_t AIndex, std::unique_ptr<CPenMethodObj>& Item, bool Updt);
  bool CreateItem(bool Updt) override;
  bool EditItemValue(int32_t AIndex) override;
  [[nodiscard]] bool CanDeleteItem(int32_t Dst) override;
  bool DeleteItem(int32_t Dst, bool Updt) override;
  using TQrListView::DuplicateItem;
  bool DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) override;

  [[nodiscard]] bool GetModified() const override;
  void SetModified(bool Value) override;

  // ---- The pop-up ----

  bool CreatePopupForm() override;
  bool DestroyPopupForm() override;
  void PopupListChange(TQrListView& Sender) override;
  void PopupClose(TPopupBaseForm& Sender) override;

  void SetOnChangeManager(TNotifyEvent Handler) { FOnChangeManager = std::move(Handler); }
  void SetOnChangePaintMode(TNotifyEvent Handler) { FOnChangePaintMode = std::move(Handler); }

 protected:
  void DrawItemNormal(int32_t AIndex, TListViewItemStatus State) override;
  void DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                       TListViewItemStatus State) override;
  void DblClick(uint32_t Shift, int32_t X, int32_t Y) override;
  // A change raised while the change handler runs (its own follow-up: the
  // paint mode, the tool and the row it re-selects) is not raised again.
  void DoChange() override;

 private:
  // The brushes' types in collection order (kNoValue where unreadable).
  [[nodiscard]] std::vector<uint8_t> BrushTypes() const;
  // The type becomes T; OnChangePaintMode when it changed.
  void AdoptPenMtdType(TPenMethodType T);
  void ReadAlias(const CPenMethodObj& ABrush);
  void RememberRow(TPenMethodType T, int32_t ARow);
  // SetSelectIndex without its change event.
  void SelectRow(int32_t Value);

  TPaintLevel FPaintLevel = pl5;
  CPenMethodMngr* FManager = nullptr;
  TPenMethodType FPenMtdType = pmtPencil5;
  std::array<int32_t, kPenMethodTypeCount> FPenMtdIndexs{};
  std::unique_ptr<TPaintParam> FAliasParam;
  // The collection index of the brush the working copy was read from; -1
  // before any.
  int32_t FAliasIndex = -1;
  bool FUserPick = false;
  bool FChanging = false;
  TStroke* FStroke = nullptr;
  TPenMethodListViewType FListViewType = vtAll;
  TNotifyEvent FOnChangeManager;
  TNotifyEvent FOnChangePaintMode;
};

// The pen-method type of a brush from its paint mode; kNoValue when its
// render attribute names no paint mode.
[[nodiscard]] uint8_t GetPenMethodPaintMode(const CPenMethodObj& ABrush);
