// The screen-tone list: the patterns and generated tones of a tone
// collection, each preview multiplied onto its row (white under a selected
// one). The selection is the collection's current tone; its offset, scale
// and negative flag are set here, and the collection's working tone follows.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/lists/collectionListView.h"
#include "gui/lists/presetPopupForm.h"
#include "main/brush/tone.h"
#include "main/brush/toneMngr.h"

class TToneListView;

// How the tone list reaches its collection.
struct TToneCollection {
  using TManager = CToneMngr;
  using TItem = CPat8;
  using TView = TToneListView;
  // The tone at an index as a pattern; nullptr otherwise.
  static CPat8* Item(CToneMngr& M, int32_t AIndex) {
    return dynamic_cast<CPat8*>(M.getPattern(AIndex));
  }
  static CPatObj* Active(CToneMngr& M) { return M.getActiveTone(); }
  static void RemakeWorking(CToneMngr& M) { (void)M.makeModifiedPattern(); }
  // setCurPat makes the working tone anew.
  static void SetCurrent(CToneMngr& M, int32_t AIndex) { (void)M.setCurPat(AIndex); }
  static int32_t Insert(CToneMngr& M, int32_t AIndex, std::unique_ptr<CPat8> Item) {
    return M.insertPattern(AIndex, std::move(Item));
  }
  static bool Delete(CToneMngr& M, int32_t AIndex) { return M.deletePattern(AIndex); }
  // Of the same kind: generated tone or plain pattern.
  static std::unique_ptr<CPat8> Copy(const CPat8& Item);
  static bool CreateByEditor(TToneListView& V);
  static bool EditByEditor(TToneListView& V);
  static std::unique_ptr<TPresetPopupForm> CreatePopup(TToneListView& V, CToneMngr& M);
  static void DestroyPopup(std::unique_ptr<TListPopupForm>& AForm);
  static void ReadPopup(TPresetPopupForm& APopup) { APopup.ReadToneAttr(); }
};

class TToneListView : public TCollectionListView<TToneCollection> {
 public:
  explicit TToneListView(QWidget* AOwner = nullptr);
  ~TToneListView() override;

  // ---- The collection ----
  // Detach keeps LastIndex.

  // The collection's working tone when it is a plain pattern, with
  // lvcSelect only; nullptr otherwise.
  [[nodiscard]] const CPat8* AliasTone() const;
  // Offset, scale and negative flag of the selected tone. Nothing when all
  // three are unchanged; otherwise the working tone is rebuilt when the
  // scale changed and only refreshed when the offset or the flag did;
  // Modified, OnChange.
  void SetAliasAttr(const TPoint& Offset, int32_t Scale, bool Nega);

  // ---- Items ----

  // The collection's current tone with lvcSelect; nullptr otherwise.
  [[nodiscard]] CPat8* GetSelectItemRef() const;

  // ---- The item interface ----

  // No locks on tones.
  [[nodiscard]] TListViewItemTypes GetItemType(int32_t AIndex) override;
  [[nodiscard]] QString GetItemName(int32_t AIndex) override;
  void SetItemName(int32_t AIndex, const QString& AName) override;

 protected:
  void DrawPreviewIcon(TMemoryGraphic& AImage, const TRect& ARect, int32_t AIndex,
                       TListViewItemStatus State) override;
};

// The tone pop-up (gui/lists/presetPopupForm.h): a list of the same
// collection with the offset, scale and negative row and the preview, 120
// pixels taller than the smallest pop-up; the stored list type, else middle
// icons.
[[nodiscard]] std::unique_ptr<TPresetPopupForm> CreateTonePopup(TToneListView& AListView,
                                                                CToneMngr& AManager);
// Keeps the pop-up's list type in the preferences, frees the pop-up once
// control returns to the event loop and clears the variable.
void DestroyTonePopup(std::unique_ptr<TListPopupForm>& AForm);
// The tone editor, which the tool window installs (gui/toolwindow/
// toneEditor.h): it runs modally on the list's collection, starting at its
// current tone, and answers whether it closed with 1.
using TToneEditorRun = bool (*)(TToneListView& AListView);
// Installs the editor (nullptr uninstalls) and returns the one it replaces.
TToneEditorRun SetToneEditor(TToneEditorRun ARun);
// The editor on the current tone; false, nothing changed, while none is
// installed.
[[nodiscard]] bool EditToneByEditor(TToneListView& AListView);
// A copy of the current tone after the last one (the list notified), then
// the editor on it. False while no editor is installed or when the copy
// cannot be made; nothing is added then.
[[nodiscard]] bool CreateToneByEditor(TToneListView& AListView);
