// "グラデーションマップ": the gradation chosen in a list of the application's
// gradation collection, the reverse switch, and a preview pane. Choosing a
// gradation here does not change the application's current gradation: the
// one current when the dialog opened is selected again when it closes.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <array>
#include <memory>
#include <optional>

#include "gui/filters/filterDialogs.h"
#include "gui/filters/filterForm.h"
#include "gui/lists/gradientListView.h"

class TFormGradientMap4 : public TFormFilterOf<sFltObjGradientMap, TFormFilterPreview> {
 public:
  explicit TFormGradientMap4(QWidget* AOwner = nullptr);
  // The list goes first, then the gradation current at the opening is
  // selected again.
  ~TFormGradientMap4() override;

  // "グラデーション": the list, selection only.
  QLabel* const LabelList;
  TGradientListView* const FDrpGrad;
  // "反転(&R)".
  QCheckBox* const ChkR;
  // The form's context menu: the list's presentation.
  QMenu* const PopMenu;
  // The collection's current gradation when the dialog opened; -1 none.
  int32_t OldIndex = -1;

  // The record's size as the filter takes it.
  [[nodiscard]] int32_t ParamSize() const override { return kFltObjGradientMapSize; }
  // Also takes the identity of the gradation handed over.
  void StorePreParam(const void* AParam) override;
  void ReadControls() override;
  void LoadLastParams() override;
  int32_t SyncControl(const void* ASender) override;
  // The base's test, or another gradation, or another reverse switch.
  [[nodiscard]] bool NeedsUpdate() override;

  // The menu's entries, in the order of kGradientMapMenuTypes.
  std::array<QAction*, 7> PopItems{};
  // Checks the entry of the list's presentation (the menu opening).
  void PopMenuPopup();
  // An entry chosen: the list shows that presentation.
  void PopItemClick(int32_t AIndex);

  // The stops FCurParam.crsg points at; they leave the dialog with it.
  [[nodiscard]] std::unique_ptr<CColorSlotGroup> TakeGradation();

 protected:
  void StoreLastParams() override;

 private:
  // The collection the list was attached to (not owned); null when none.
  CGradMngr* FGradMngr = nullptr;
  // A packed copy of the selected gradation's stops, the dialog's own while
  // it is open: FCurParam.crsg points at it.
  std::unique_ptr<CColorSlotGroup> FGradation;
  // The identity of the gradation read last and of the one handed to the
  // previews (none: no gradation).
  std::optional<int32_t> FCurGradId;
  std::optional<int32_t> FPreGradId;
};

// The presentations of the context menu's entries, "テキストを表示(&1)" to
// "アイコン大を表示(&7)".
inline constexpr std::array<TListViewType, 7> kGradientMapMenuTypes = {
    lvText, lvListS, lvListM, lvListL, lvIconS, lvIconM, lvIconL};

// The values of the last confirmed gradient map, and the stops the records
// handed out point at (records do not own their stops).
struct SGradientMap4Last {
  bool reverse = false;
  bool preview = true;
  // The gradation of the last confirmed dialog: the record the show function
  // returns points here; valid until the next confirmed dialog.
  std::unique_ptr<CColorSlotGroup> gradation;
  // The current gradation of the application as the last repeat took it:
  // the record the fill function returns points here; valid until the next
  // repeat fill.
  std::unique_ptr<CColorSlotGroup> repeatGradation;
};
[[nodiscard]] SGradientMap4Last& GradientMap4Last();
