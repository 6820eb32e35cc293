// The screen-tone list: the patterns and generated tones of a tone
// collection, each preview multiplied onto its row (white under a selected
// one). The selection is the collection's current tone; its offset, scale
// and negative flag are set here, and the collection's working tone follows.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/lists/presetPopupForm.h"
#include "gui/lists/qrListView.h"
#include "main/brush/tone.h"
#include "main/brush/toneMngr.h"
#include "main/raster/tmtc.h"

class TToneListView : public TQrListView {
 public:
  using TNotifyEvent = TQrListView::TNotifyEvent;

  explicit TToneListView(QWidget* AOwner = nullptr);
  ~TToneListView() override;

  // ---- The collection ----

  // Binds the collection (not owned). LastIndex becomes the selection with
  // lvcSelect, else 0 (-1 for an empty collection); OnChangeManager fires.
  void Attach(CToneMngr* AManager);
  // Forgets the collection and answers it; LastIndex stays.
  CToneMngr* Detach();
  [[nodiscard]] CToneMngr* Manager() const { return FManager; }
  void SetOnChangeManager(TNotifyEvent Handler) { FOnChangeManager = std::move(Handler); }

  // The collection's working tone when it is a plain pattern, with
  // lvcSelect only; nullptr otherwise.
  [[nodiscard]] const CPat8* AliasTone() const;
  // Offset, scale and negative flag of the selected tone. Nothing when all
  // three are unchanged; otherwise the working tone is rebuilt when the
  // scale changed and only refreshed when the offset or the flag did;
  // Modified, OnChange.
  void SetAliasAttr(const TPoint& Offset, int32_t Scale, bool Nega);

  // ---- Items ----

  // The tone at a valid index as a pattern; nullptr otherwise.
  [[nodiscard]] CPat8* GetItemRef(int32_t AIndex) const;
  // The collection's current tone with lvcSelect; nullptr otherwise.
  [[nodiscard]] CPat8* GetSelectItemRef() const;
  // Copies Item into the stored tone; Modified, OnChange.
  bool SetItem(int32_t AIndex, const CPat8& Item);
  bool SetSelectItem(const CPat8& Item);
  // Hands a new tone to the collection (an invalid index appends), marks it
  // modified and selects it.
  bool AppendItem(std::unique_ptr<CPat8> Item, bool Updt);
  bool InsertItem(int32_t AIndex, std::unique_ptr<CPat8> Item, bool Updt);

  // ---- The item interface ----

  [[nodiscard]] int32_t GetItemCount() const override;
  // No locks on tones.
  [[nodiscard]] TListViewItemTypes GetItemType(int32_t AIndex) override;
  [[nodiscard]] QString GetItemName(int32_t AIndex) override;
  void SetItemName(int32_t AIndex, const QString& AName) override;
  // The base rule, and more than one tone.
  [[nodiscard]] bool CanDeleteItem(int32_t Dst) override;
  [[nodiscard]] int32_t GetSelectIndex() const override;
  void SetSelectIndex(int32_t Value) override;
  // Padding and border always.
  void SetSupportCommand(TListViewCommandTypes ACommand) override;
  [[nodiscard]] bool GetModified() const override;
  void SetModified(bool Value) override;

  // The tone editor on a copy of the current tone, resp. on it; the current
  // tone is selected again afterwards.
  bool CreateItem(bool Updt) override;
  bool EditItemValue(int32_t AIndex) override;
  bool DeleteItem(int32_t Dst, bool Updt) override;
  using TQrListView::DuplicateItem;
  // Inserts a copy of tone Src, of the same kind (generated tone or plain
  // pattern), into DstView, which must be a tone list that agrees.
  bool DuplicateItem(TQrListView& DstView, int32_t Dst, int32_t Src, bool Updt) override;

  bool CreatePopupForm() override;
  bool DestroyPopupForm() override;
  void PopupListChange(TQrListView& Sender) override;

 protected:
  void DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                       TListViewItemStatus State) override;

 private:
  void ReselectCurrent();

  CToneMngr* FManager = nullptr;
  // The 32-bit image previews are rendered into.
  TMTC FRenderWork;
  TNotifyEvent FOnChangeManager;
};

// NOT BUILT YET: the tool window's tone pop-up; answers nullptr, so the drop
// button opens nothing.
[[nodiscard]] std::unique_ptr<TPresetPopupForm> CreateTonePopup(TToneListView& AListView,
                                                                CToneMngr& AManager);
// NOT BUILT YET: the pop-up's presentation is not kept in the preferences.
// Frees the pop-up once control returns to the event loop and clears the
// variable.
void DestroyTonePopup(std::unique_ptr<TListPopupForm>& AForm);
// NOT BUILT YET: the tone editor (a copy of the current tone appended and
// edited, resp. the current one edited); answers false, nothing added or
// changed.
[[nodiscard]] bool CreateToneByEditor(TToneListView& AListView);
[[nodiscard]] bool EditToneByEditor(TToneListView& AListView);
