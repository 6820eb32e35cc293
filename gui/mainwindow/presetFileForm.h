// The preset file manager dialog: for each of the five kinds of preset two
// collections of its own side by side, each in a list view with a preview
// of its selected item and the path of its set file. The left collections
// start with the user's current sets, the right ones empty; items are
// dragged from one side to the other, and each side's menu duplicates,
// deletes, changes the display mode and reverts, appends, replaces and
// saves the side's set. The collections of the tool window are never
// touched: the dialog changes only files, and what was not saved is
// dropped when it closes.
#pragma once

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "gui/widgets/baseForms.h"
#include "gui/widgets/dropDownMenu.h"
#include "gui/widgets/pathLabel.h"
#include "gui/widgets/presetSetMenu.h"
#include "main/shell/presetFileRules.h"
#include "main/ui/qrType.h"

class CGradMngr;
class CPenMethodMngr;
class CPenShapeMngr;
class CToneMngr;
class TPresetPreview;
class TQrListView;
class TSwatchMngr;

class TFormPresetFile : public TDialogBaseForm, public TPresetSetMenu {
 public:
  // The sides, index of the arrays below.
  enum TSide : uint8_t { sdLeft, sdRight };

  explicit TFormPresetFile(QWidget* AOwner = nullptr);
  ~TFormPresetFile() override;
  TFormPresetFile(const TFormPresetFile&) = delete;
  TFormPresetFile& operator=(const TFormPresetFile&) = delete;

  QListWidget* const LstPage;
  TPathLabel* const LblPathL;
  TDropDownMenu* const MenuL;
  QWidget* const BoxListViewL;
  QWidget* const BoxPreviewL;
  TPathLabel* const LblPathR;
  TDropDownMenu* const MenuR;
  QWidget* const BoxListViewR;
  QWidget* const BoxPreviewR;

  // ---- The current page

  [[nodiscard]] TPresetType PresetType() const { return FType; }
  // Nothing for the current kind; otherwise both list views and both
  // previews of the kind replace the old ones (which stay when either new
  // one cannot be made), take each side's remembered display mode and
  // select their first item.
  void setPresetType(TPresetType AType);
  [[nodiscard]] TQrListView* ListView(TSide ASide) const { return FListViews[ASide]; }
  [[nodiscard]] TPresetPreview* Preview(TSide ASide) const { return FPreviews[ASide]; }
  [[nodiscard]] TPathLabel* PathLabel(TSide ASide) const { return ASide == sdLeft ? LblPathL : LblPathR; }
  // The display mode last chosen for a side.
  [[nodiscard]] TListViewType LastListType(TSide ASide) const { return FLastListTypes[ASide]; }

  // ---- The menu

  // The menu's states for the side's list view, which the commands then
  // apply to: what opening the side's menu button does before the menu
  // shows.
  void PrepareMenu(TSide ASide);
  // The side whose menu was prepared last; nothing before the first.
  [[nodiscard]] TQrListView* LastMenu() const { return FLastMenu; }
  // The click of any item on the side prepared last.
  void MenuClick(QAction* AItem);

  // ---- The collections (each kind's two, owned by the form)

  [[nodiscard]] CPenMethodMngr& PenMtdMngr(TSide ASide) const { return *FPenMtdMngrs[ASide]; }
  [[nodiscard]] CPenShapeMngr& PenNibMngr(TSide ASide) const { return *FPenNibMngrs[ASide]; }
  [[nodiscard]] TSwatchMngr& SwatchMngr(TSide ASide) const { return *FSwatchMngrs[ASide]; }
  [[nodiscard]] CGradMngr& GradMngr(TSide ASide) const { return *FGradMngrs[ASide]; }
  [[nodiscard]] CToneMngr& ToneMngr(TSide ASide) const { return *FToneMngrs[ASide]; }
  // The current kind's collection on a side: its set file and modified flag.
  [[nodiscard]] std::string SetPath(TSide ASide) const;
  [[nodiscard]] bool SetModified(TSide ASide) const;

 protected:
  void wheelEvent(QWheelEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  // The side of a list view; -1 for none of the current two.
  [[nodiscard]] int SideOf(const TQrListView* AView) const;
  // Both list views and both previews of FType made and installed in place
  // of the old ones; false, with the old ones kept, when any cannot be made.
  bool createPage();
  [[nodiscard]] std::unique_ptr<TQrListView> createListView(TSide ASide);
  [[nodiscard]] std::unique_ptr<TPresetPreview> createPreview(TSide ASide);
  void attach(TQrListView& AView, TSide ASide);
  void detach(TQrListView& AView);
  // Both sides' previews and path labels follow their lists.
  void listChange();
  void showSide(TSide ASide);
  // The current kind's file operations on a side.
  bool loadPath(TSide ASide, const std::string& APath, bool AAppend);
  bool loadByDialog(TSide ASide, bool AAppend);
  bool saveByDialog(TSide ASide);

  TPresetType FType = TPresetType(0xFF);
  std::array<TQrListView*, 2> FListViews{};
  std::array<TPresetPreview*, 2> FPreviews{};
  std::array<std::unique_ptr<CPenMethodMngr>, 2> FPenMtdMngrs;
  std::array<std::unique_ptr<CPenShapeMngr>, 2> FPenNibMngrs;
  std::array<std::unique_ptr<TSwatchMngr>, 2> FSwatchMngrs;
  std::array<std::unique_ptr<CGradMngr>, 2> FGradMngrs;
  std::array<std::unique_ptr<CToneMngr>, 2> FToneMngrs;
  TQrListView* FLastMenu = nullptr;
  std::array<TListViewType, 2> FLastListTypes{lvListS, lvListS};
  bool FSwitching = false;
};

// Shows the dialog modally and frees it; false only when it cannot be made.
bool ExecutePresetFileDialog();
