/*
 * Implements the shared frame of the preset editors. The constructor places the children as in the
 * 608 x 448 design. It makes the display actions checkable items that call MenuDispClick, and it
 * leaves the item and set actions disabled until the menu first opens. PopupPopup then recomputes
 * every state from whatever list PresetListView returns, and the click handlers repeat the list's
 * checks before acting. ShowModal surrounds the modal run with LoadListType and SaveListType, so
 * the list's presentation is kept in the preference that ListTypeSetting exposes. The key, resize
 * and wheel handlers swallow Escape, keep the buttons in one row and pass the wheel to the list.
 */
#include "gui/toolwindow/presetEditor.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include "gui/base/qtKeys.h"
#include "gui/lists/qrListView.h"
#include "main/files/imageFile.h"
#include "main/presets/fileDialog.h"
#include "main/raster/tmtc.h"
#include "main/raster/warning.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/presetPopupRules.h"

namespace {

// One display item per entry of kDisplayTypes; DisplayType and DisplayAction check their index
// against this count.
constexpr int32_t kDisplayCount = int32_t(TPresetSetMenu::kDisplayTypes.size());

// The two buttons sit side by side; each keeps its own distance from the
// right and bottom edges of the 608 x 448 design.
constexpr int kApplyRightGap = 608 - 408;
// These gaps, measured from the right edge, are 200 for Apply and 104 for Close.
constexpr int kCloseRightGap = 608 - 504;
// A gap of 28 from the bottom edge for both buttons.
constexpr int kButtonBottomGap = 448 - 420;

}  // namespace

// The children are created in the initialiser list because their pointers are const; afterwards
// resizeEvent moves only the two buttons.
TFormPresetEditor::TFormPresetEditor(QWidget* AOwner)
    : TDialogBaseForm(AOwner),
      TPresetSetMenu(this, "セットを保存(&S)..."),
      BoxListView(new QWidget(this)),
      BoxPreview(new QWidget(this)),
      LblPath(new TPathLabel(this)),
      Menu(new TDropDownMenu(this)) {
  resize(608, 448);
  BoxListView->setGeometry(16, 30, 210, 291);
  BoxListView->hide();
  BoxPreview->setGeometry(16, 328, 210, 84);
  BoxPreview->hide();
  LblPath->setGeometry(16, 8, 196, 16);
  Menu->setGeometry(215, 11, 11, 11);
  // The drop-down button opens the set menu's Popup, whose aboutToShow is connected to PopupPopup
  // below.
  Menu->SetPopupMenu(Popup);

  ButtonOK->setText(QString::fromUtf8("適用(&A)"));
  ButtonOK->setGeometry(408, 420, 88, 20);
  // Apply is neither default nor auto-default, so Enter in a field does not trigger it.
  ButtonOK->setDefault(false);
  ButtonOK->setAutoDefault(false);
  ButtonOK->setEnabled(false);
  ButtonCancel->setText(QString::fromUtf8("閉じる(&C)"));
  ButtonCancel->setGeometry(504, 420, 88, 20);
  ButtonCancel->setAutoDefault(false);
  // Closing is not cancelling here: the collection has taken every applied
  // edit already, and the callers re-read it on 1.
  disconnect(ButtonCancel, nullptr, this, nullptr);
  // With the base connections removed, this lambda is the button's only handler, and mrOk is both
  // stored and passed to done.
  connect(ButtonCancel, &QPushButton::clicked, this, [this] {
    SetModalResult(mrOk);
    done(mrOk);
  });

  MenuItemDuplicate->setEnabled(false);
  MenuItemDelete->setEnabled(false);
  for (int32_t i = 0; i < kDisplayCount; ++i) {
    QAction* item = DisplayAction(i);
    item->setCheckable(true);
    const TListViewType type = kDisplayTypes[i];
    // The type is captured by value per action, so each item always asks for its own presentation.
    connect(item, &QAction::triggered, this, [this, type] { MenuDispClick(type); });
  }
  // The set items start disabled, and PopupPopup enables them on every opening, so they are
  // enabled whenever the menu is shown.
  MenuSetRevert->setEnabled(false);
  MenuSetAppend->setEnabled(false);
  MenuSetSave->setEnabled(false);
  MenuSetOpen->setEnabled(false);
  connect(MenuItemDuplicate, &QAction::triggered, this, [this] { MenuItemDuplicateClick(); });
  connect(MenuItemDelete, &QAction::triggered, this, [this] { MenuItemDeleteClick(); });
  connect(Popup, &QMenu::aboutToShow, this, [this] { PopupPopup(); });
}

TFormPresetEditor::~TFormPresetEditor() = default;

TModalResult TFormPresetEditor::ShowModal() {
  LoadListType();
  const TModalResult result = TDialogBaseForm::ShowModal();
  // Runs whatever the result, so both Close and the close box store the presentation.
  SaveListType();
  return result;
}

TListViewType TFormPresetEditor::DisplayType(int32_t AItem) {
  // Falls back to lvText outside the range; for example, -1 or kDisplayCount both give lvText.
  return AItem >= 0 && AItem < kDisplayCount ? kDisplayTypes[size_t(AItem)] : lvText;
}

QAction* TFormPresetEditor::DisplayAction(int32_t AItem) const {
  // Returns nullptr outside 0 .. kDisplayCount - 1; the loops in this file only pass indices
  // inside that range.
  return AItem >= 0 && AItem < kDisplayCount ? DisplayItems()[size_t(AItem)] : nullptr;
}

void TFormPresetEditor::PopupPopup() {
  TQrListView* list = PresetListView();
  if (list == nullptr) {
    MenuItemDuplicate->setEnabled(false);
    MenuItemDelete->setEnabled(false);
    for (int32_t i = 0; i < kDisplayCount; ++i) DisplayAction(i)->setVisible(false);
    MenuSetRevert->setEnabled(false);
  } else {
    const int32_t c = list->ItemCount();
    const int32_t s = list->SelectIndex();
    // The destination is the item count, which means a copy appended after the last item. For
    // example, with 5 items and item 2 selected, the list is asked whether item 2 may be copied to
    // position 5.
    MenuItemDuplicate->setEnabled(list->CanDuplicateItem(c, *list, s));
    MenuItemDelete->setEnabled(list->CanDeleteItem(s));
    for (int32_t i = 0; i < kDisplayCount; ++i) {
      QAction* item = DisplayAction(i);
      // Presentations the list cannot show are hidden rather than disabled; the tick follows the
      // list's current presentation.
      item->setVisible(QrSetHas(list->SupportType(), kDisplayTypes[i]));
      item->setChecked(list->ListType() == kDisplayTypes[i]);
    }
    const std::u16string path = EditorSetPath();
    // Revert needs both unsaved changes and a set path that names an existing regular file, so an
    // empty path or a removed file keeps it disabled.
    const bool exists =
        !path.empty() && QFileInfo(QString::fromStdU16String(path)).isFile();
    MenuSetRevert->setEnabled(list->Modified() && exists);
  }
  // The set items do not depend on the list, so they are enabled in both branches.
  MenuSetAppend->setEnabled(true);
  MenuSetSave->setEnabled(true);
  MenuSetOpen->setEnabled(true);
}

void TFormPresetEditor::MenuItemDuplicateClick() {
  TQrListView* list = PresetListView();
  if (list == nullptr) return;
  const int32_t c = list->ItemCount();
  const int32_t s = list->SelectIndex();
  // The check is repeated because the menu's states were computed when it opened, not at the
  // click.
  if (list->CanDuplicateItem(c, *list, s)) (void)list->DuplicateItem(c, s, true);
}

void TFormPresetEditor::MenuItemDeleteClick() {
  TQrListView* list = PresetListView();
  if (list == nullptr) return;
  const int32_t s = list->SelectIndex();
  if (list->CanDeleteItem(s)) (void)list->DeleteItem(s, true);
}

void TFormPresetEditor::MenuDispClick(TListViewType AType) {
  TQrListView* list = PresetListView();
  // A presentation the list does not support is ignored.
  if (list != nullptr && QrSetHas(list->SupportType(), AType)) list->SetListType(AType);
}

void TFormPresetEditor::LoadListType() {
  TQrListView* list = PresetListView();
  const int32_t* stored = ListTypeSetting();
  // The stored value is applied only when PresetPopupTypeApplies accepts it for the list's
  // supported set; otherwise the list keeps its current presentation.
  if (list != nullptr && stored != nullptr &&
      PresetPopupTypeApplies(*stored, list->SupportType())) {
    list->SetListType(TListViewType(*stored));
  }
}

void TFormPresetEditor::SaveListType() {
  TQrListView* list = PresetListView();
  int32_t* stored = ListTypeSetting();
  // Nothing is stored when either the list or the preference is missing.
  if (list != nullptr && stored != nullptr) *stored = int32_t(list->ListType());
}

void TFormPresetEditor::UpdatePathLabel() {
  LblPath->SetPath(QString::fromStdU16String(EditorSetPath()));
  LblPath->SetModified(EditorSetModified());
}

void TFormPresetEditor::ShowLoadedSet(bool ALoaded, bool AAppend) {
  // A failed or cancelled load leaves the list alone but still refreshes the path label.
  TQrListView* list = ALoaded ? PresetListView() : nullptr;
  if (list != nullptr) {
    if (AAppend) {
      list->UpdateDisplayPosition(true);
    } else {
      (void)list->SelectItem(0, true);
    }
  }
  UpdatePathLabel();
}

void TFormPresetEditor::ButtonOKClick() {
  TDialogBaseForm::ButtonOKClick();
  // Apply does not close the dialog.
  SetModalResult(mrNone);
  // These steps follow the base call, so Apply stays disabled until the subclass enables it after
  // the next edit.
  LblPath->SetModified(true);
  ButtonOK->setEnabled(false);
}

void TFormPresetEditor::keyPressEvent(QKeyEvent* Event) {
  // Neither button is the cancel button: Escape does nothing.
  if (Event->key() == Qt::Key_Escape) {
    // Accepting the event here keeps the base dialog from treating Escape as a reject.
    Event->accept();
    return;
  }
  TDialogBaseForm::keyPressEvent(Event);
}

void TFormPresetEditor::resizeEvent(QResizeEvent* Event) {
  // The base stacks its buttons in one column at the right edge; here they
  // stand in one row.
  TDialogBaseForm::resizeEvent(Event);
  // At 608 x 448, y = 448 - 28 = 420, Apply is at 608 - 200 = 408 and Close at 608 - 104 = 504; at
  // width 708 they move to 508 and 604.
  const int y = height() - kButtonBottomGap;
  ButtonOK->move(width() - kApplyRightGap, y);
  ButtonCancel->move(width() - kCloseRightGap, y);
}

void TFormPresetEditor::wheelEvent(QWheelEvent* Event) {
  TQrListView* list = PresetListView();
  if (list != nullptr) {
    (void)list->Scroll(ShiftStateFromQt(Event->modifiers()), Event->angleDelta().y(),
                       Event->globalPosition().toPoint());
    Event->accept();
  } else {
    // Without a list, the event is ignored so the parent can take it.
    Event->ignore();
  }
}

bool ChooseEditorPicture(std::string& APath) {
  // The dialog opens in the profile's load folder; APath receives the chosen file.
  std::string folder = AppProfile().loadPath;
  return ExecuteFileDialog(APath, ofGeneralImagesR, std::string(), folder);
}

std::unique_ptr<TMTC> LoadEditorPicture(const std::string& APath) {
  std::unique_ptr<TMTC> image = LoadImageFile(APath);
  // The warning names the path, and the null pointer is still returned, so callers test the
  // result.
  if (image == nullptr)
    ShowWarning("画像ファイルを開くことができませんでした\r    path = " + APath);
  return image;
}
