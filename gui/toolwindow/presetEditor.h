// The frame the preset editors share (brushes and nibs, tones, gradations):
// a modal dialog with the collection's list on the left, a preview below it,
// the path of the collection's set file with a drop-down menu of item,
// display and set commands above it, and "適用(&A)" and "閉じる(&C)" at the
// bottom right. A subclass creates the list and the preview in the places
// BoxListView and BoxPreview mark, puts its own controls on the right, binds
// the set items (MenuSetRevert .. MenuSetOpen) to its collection and says
// through the virtual operations which list it shows, where its set file
// lies and which preference keeps the list's presentation.
//
// "適用(&A)" applies the edits without closing (it is disabled until the
// subclass enables it after an edit); "閉じる(&C)" closes with result 1
// (mrOk), as does nothing else: Escape does nothing and the frame's close
// box answers mrCancel.
#pragma once

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <memory>
#include <string>

#include "gui/widgets/baseForms.h"
#include "gui/widgets/dropDownMenu.h"
#include "gui/widgets/pathLabel.h"
#include "gui/widgets/presetSetMenu.h"
#include "main/ui/modalResult.h"
#include "main/ui/qrType.h"

class TMTC;
class TQrListView;

// The editors' picture loads: the general-images open dialog from the
// preferences' load folder (false when cancelled), then the file's picture
// (nullptr after the warning naming the file when it cannot be read).
bool ChooseEditorPicture(std::string& APath);
std::unique_ptr<TMTC> LoadEditorPicture(const std::string& APath);

class TFormPresetEditor : public TDialogBaseForm, public TPresetSetMenu {
 public:
  explicit TFormPresetEditor(QWidget* AOwner = nullptr);
  ~TFormPresetEditor() override;
  TFormPresetEditor(const TFormPresetEditor&) = delete;
  TFormPresetEditor& operator=(const TFormPresetEditor&) = delete;

  // LoadListType, the modal run, SaveListType; the result the run ended
  // with.
  TModalResult ShowModal();

  // Hidden place holders: the list (16, 30, 210 x 291) and the preview (16,
  // 328, 210 x 84).
  QWidget* const BoxListView;
  QWidget* const BoxPreview;
  TPathLabel* const LblPath;
  TDropDownMenu* const Menu;

  // The list's presentation of a display item (MenuDispText .. MenuDispListL).
  [[nodiscard]] static TListViewType DisplayType(int32_t AItem);
  [[nodiscard]] QAction* DisplayAction(int32_t AItem) const;

  // The menu's states, as computed each time it opens: duplicate and delete
  // by the list's checks, each display item visible when the list supports
  // its presentation and ticked on the current one, revert while the list's
  // collection is modified and its set file exists.
  void PopupPopup();
  // Duplicates the selected item to the end (when the list allows it).
  void MenuItemDuplicateClick();
  // Deletes the selected item without asking (when the list allows it).
  void MenuItemDeleteClick();
  // The list takes the presentation when it supports it.
  void MenuDispClick(TListViewType AType);

  // The editor's list view; nullptr while it has none.
  [[nodiscard]] TQrListView* ListView() { return PresetListView(); }

 protected:
  // The list; none here.
  [[nodiscard]] virtual TQrListView* PresetListView() { return nullptr; }
  // The preference keeping the list's presentation between runs; none here.
  [[nodiscard]] virtual int32_t* ListTypeSetting() { return nullptr; }
  // The collection's set file; empty here.
  [[nodiscard]] virtual std::u16string EditorSetPath() { return {}; }
  // Whether the collection has changes its set file lacks; false here.
  [[nodiscard]] virtual bool EditorSetModified() { return false; }

  // The list takes the preference's presentation when it supports it,
  // resp. the preference takes the list's.
  void LoadListType();
  void SaveListType();
  // Shows the collection's set file and its modified mark.
  void UpdatePathLabel();
  // After a set load (ALoaded false: cancelled or failed, the selection and
  // the edits stay): an appended set scrolls the list into place, a
  // replaced one selects its first item; the path follows either way.
  void ShowLoadedSet(bool ALoaded, bool AAppend);

  // Apply: the focus goes to the button (a number being typed commits), the
  // path is marked modified and the button is disabled; the dialog stays
  // open. Subclasses write their working copy after calling this.
  void ButtonOKClick() override;

  void keyPressEvent(QKeyEvent* Event) override;
  // "適用(&A)" and "閉じる(&C)" keep their places in the bottom-right corner.
  void resizeEvent(QResizeEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
};
