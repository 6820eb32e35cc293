// The gradation list: the gradations of a gradation collection, previews
// rendered over the checkerboard. The selection is the collection's current
// gradation. The attributes shared by gradations without their own (type,
// round trip, endless repeat, repeat count) are kept here and given to the
// collection. A collection with the special two-colour gradation keeps it
// first: it can be neither deleted nor moved, and nothing is put in its
// place.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/lists/presetPopupForm.h"
#include "gui/lists/qrListView.h"
#include "main/brush/gradMngr.h"
#include "main/brush/gradation.h"
#include "main/raster/tmtc.h"

// The shape of the common attributes: linear, radial, circular.
enum TGradientType : uint8_t { gtStandard, gtRadial, gtCircular };

class TGradientListView : public TQrListView {
 public:
  using TNotifyEvent = TQrListView::TNotifyEvent;

  explicit TGradientListView(QWidget* AOwner = nullptr);
  ~TGradientListView() override;

  // ---- The collection ----

  // Binds the collection (not owned) and takes its common attributes.
  // LastIndex becomes the selection with lvcSelect, else 0 (-1 for an empty
  // collection); OnChangeManager fires.
  void Attach(CGradMngr* AManager);
  // Forgets the collection and answers it.
  CGradMngr* Detach();
  [[nodiscard]] CGradMngr* Manager() const { return FManager; }
  void SetOnChangeManager(TNotifyEvent Handler) { FOnChangeManager = std::move(Handler); }

  // ---- The common attributes ----

  [[nodiscard]] TGradientType CommonType() const { return FCommonType; }
  [[nodiscard]] bool CommonRound() const { return FCommonRound; }
  [[nodiscard]] bool CommonInfinity() const { return FCommonInfinity; }
  [[nodiscard]] int32_t CommonRepeat() const { return FCommonRepeat; }
  // Each redraws when the value changes; none fires OnChange.
  void SetCommonType(TGradientType Value);
  void SetCommonRound(bool Value);
  void SetCommonInfinity(bool Value);
  void SetCommonRepeat(int32_t Value);
  // The four as a record without its own-attributes flag.
  [[nodiscard]] SGradAttr CommonAttr() const;
  // Takes the four from the record (values outside the tables read as the
  // first entry), gives the record to the collection, redraws, OnChange.
  void SetCommonAttr(const SGradAttr& Value);

  // ---- The working gradation ----

  // The collection's working gradation; nullptr when none.
  [[nodiscard]] CGradObj* AliasGradient() const;
  [[nodiscard]] CColorSlotGroup* AliasColorSlots() const;
  // The working gradation's attributes; an empty record without one.
  [[nodiscard]] SGradAttr LoadAliasAttributes() const;
  // Changes the working gradation's attributes and copies them into the
  // current gradation; attributes without the own flag also become the
  // common attributes. A refused change warns "操作に失敗しました".
  void StoreAliasAttributes(const SGradAttr& Value);

  // Every gradation's foreground and background stops take the two colours
  // (opaque) and the working gradation is made anew; OnChange. False
  // without a collection or without gradations.
  bool SetColor(TColor32 Foreground, TColor32 Background);

  // ---- Items ----

  // The gradation at a valid index; nullptr otherwise.
  [[nodiscard]] CGradObj* GetItemRef(int32_t AIndex) const;
  [[nodiscard]] CGradObj* GetSelectItemRef() const;
  // Copies Item into the stored gradation; Modified, OnChange.
  bool SetItem(int32_t AIndex, const CGradObj& Item);
  bool SetSelectItem(const CGradObj& Item);
  // Hands a new gradation to the collection (an invalid index appends, one
  // with lviFixedIndex refuses), marks it modified and selects it.
  bool AppendItem(std::unique_ptr<CGradObj> Item, bool Updt);
  bool InsertItem(int32_t AIndex, std::unique_ptr<CGradObj> Item, bool Updt);

  // ---- The item interface ----

  [[nodiscard]] int32_t GetItemCount() const override;
  [[nodiscard]] TListViewItemTypes GetItemType(int32_t AIndex) override;
  [[nodiscard]] QString GetItemName(int32_t AIndex) override;
  void SetItemName(int32_t AIndex, const QString& AName) override;
  [[nodiscard]] bool CanMoveItem(int32_t Dst, int32_t Src) override;
  [[nodiscard]] bool CanInsertItem(int32_t Dst, TQrListView& SrcView, int32_t Src) override;
  [[nodiscard]] bool CanDeleteItem(int32_t Dst) override;
  [[nodiscard]] int32_t GetSelectIndex() const override;
  void SetSelectIndex(int32_t Value) override;
  // Padding and border always.
  void SetSupportCommand(TListViewCommandTypes ACommand) override;
  [[nodiscard]] bool GetModified() const override;
  void SetModified(bool Value) override;

  // The gradation editor on a copy of the current gradation, resp. on it;
  // the current gradation is selected again afterwards.
  bool CreateItem(bool Updt) override;
  bool EditItemValue(int32_t AIndex) override;
  bool DeleteItem(int32_t Dst, bool Updt) override;
  using TQrListView::DuplicateItem;
  // Inserts a copy of gradation Src into DstView, which must be a gradation
  // list that agrees (CanDuplicateItem).
  bool DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) override;

  bool CreatePopupForm() override;
  bool DestroyPopupForm() override;
  void PopupListChange(TQrListView& Sender) override;

 protected:
  void DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                       TListViewItemStatus State) override;

 private:
  void TakeCommonAttr(const SGradAttr& Value);
  // Selects the collection's current gradation again (after an editor).
  void ReselectCurrent();

  CGradMngr* FManager = nullptr;
  // The 32-bit image previews are rendered into.
  TMTC FRenderWork;
  TGradientType FCommonType = gtStandard;
  bool FCommonRound = false;
  bool FCommonInfinity = false;
  int32_t FCommonRepeat = 1;
  TNotifyEvent FOnChangeManager;
};

// NOT BUILT YET: the tool window's gradation pop-up; answers nullptr, so the
// drop button opens nothing.
[[nodiscard]] std::unique_ptr<TPresetPopupForm> CreateGradientPopup(TGradientListView& AListView,
                                                                    CGradMngr& AManager);
// NOT BUILT YET: the pop-up's presentation is not kept in the preferences.
// Frees the pop-up once control returns to the event loop and clears the
// variable.
void DestroyGradientPopup(std::unique_ptr<TListPopupForm>& AForm);
// NOT BUILT YET: the gradation editor (a copy of the current gradation
// appended and edited, resp. the current one edited); answers false,
// nothing added or changed.
[[nodiscard]] bool CreateGradientByEditor(TGradientListView& AListView);
[[nodiscard]] bool EditGradientByEditor(TGradientListView& AListView);
