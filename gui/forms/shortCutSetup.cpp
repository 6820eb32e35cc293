/*
 * Implements the shortcut setup dialog as a thin view over a TShortCutSetupModel built from the
 * main bindings. Each user action calls one model method and then ShowModel, which copies the
 * model's rows, selection, message and button states into the widgets. FShowing is raised while
 * the form itself changes the tree or grid selection, so those signals are not fed back into the
 * model. Key presses in the grid are turned into a virtual key and modifiers and handed to the
 * model's capture. OK writes the edited bindings back to FMain; the shown cancel paths close
 * without touching it.
 */
#include "gui/forms/shortCutSetup.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QString>
#include <memory>
#include <new>

#include "gui/base/modalRunner.h"
#include "gui/base/qtKeys.h"
#include "gui/base/qtText.h"
#include "gui/forms/messageDlgs.h"
#include "gui/widgets/baseForms.h"
#include "main/shell/shortCutManager.h"
#include "main/ui/monitors.h"

namespace {

namespace L = shortCutSetupLayout;

QPushButton* MakeButton(QWidget* AParent, const char* ACaption, const QRect& ARect) {
  // The caption is taken as UTF-8 text.
  auto* b = new QPushButton(QString::fromUtf8(ACaption), AParent);
  b->setGeometry(ARect);
  // Without auto-default a focused button never becomes the dialog's default, so Enter does not
  // press it.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------
// The grid

bool TShortCutGrid::event(QEvent* AEvent) {
  // Every key is the capture's: no shortcut of another window and no focus
  // move by Tab takes it first.
  if (AEvent->type() == QEvent::ShortcutOverride) {
    // Accepting the override makes Qt deliver the key to this grid as an ordinary key press
    // instead of firing a shortcut.
    AEvent->accept();
    return true;
  }
  if (AEvent->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(AEvent);
    // Tab and Shift+Tab, which arrives as Key_Backtab, would be spent on focus changes before
    // keyPressEvent runs, so they are handed to it here directly.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QTableWidget::event(AEvent);
}

void TShortCutGrid::keyPressEvent(QKeyEvent* AEvent) {
  // The capture sees every key first; only a key it does not take falls through to the switch.
  if (FOnKeyDown && FOnKeyDown(*AEvent)) {
    AEvent->accept();
    return;
  }
  switch (AEvent->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Arrows the capture did not take go to the table's own handling, which moves the current
      // cell.
      QTableWidget::keyPressEvent(AEvent);
      return;
    default:
      // Enter and Esc stay in the grid: they never close the dialog from here.
      AEvent->accept();
      return;
  }
}

// ---------------------------------------------------------------------------
// The form

TShortCutSetupForm::TShortCutSetupForm(CShortCutMngr& AMain, QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      TreeView(new QTreeWidget(this)),
      valueListEditor(new TShortCutGrid(this)),
      btnDecision(MakeButton(this, "編集の確定", L::kBtnDecision)),
      btnCancel1(MakeButton(this, "編集の取り消し", L::kBtnCancel1)),
      btnAdd(MakeButton(this, "ショートカットキーの追加", L::kBtnAdd)),
      btnDelete(MakeButton(this, "ショートカットーキーの削除", L::kBtnDelete)),
      Panel1(new QFrame(this)),
      lblMessage(new QLabel(Panel1)),
      btnDup(MakeButton(this, "重複先を削除して確定", L::kBtnDup)),
      btnImport(MakeButton(this, "インポート", L::kBtnImport)),
      btnExport(MakeButton(this, "エクスポート", L::kBtnExport)),
      btnInit(MakeButton(this, "初期設定に戻す", L::kBtnInit)),
      btnOk(MakeButton(this, "OK", L::kBtnOk)),
      btnCancel2(MakeButton(this, "キャンセル", L::kBtnCancel2)),
      FMain(AMain),
      FModel(AMain) {
  (void)ApplyUIFont(*this);
  setWindowTitle(QString::fromUtf8("ショートカットキー設定"));
  resize(L::kClient);

  TreeView->setGeometry(L::kTreeView);
  TreeView->setHeaderHidden(true);
  TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView->setMouseTracking(true);  // hot tracking
  // BuildTree runs before the signals below are connected, so its initial selection does not reach
  // the model here.
  BuildTree();

  valueListEditor->setGeometry(L::kValueList);
  valueListEditor->setColumnCount(2);
  valueListEditor->setHorizontalHeaderLabels(
      {QString::fromUtf8("コマンド名"), QString::fromUtf8("現在の割り当て")});
  valueListEditor->setColumnWidth(0, L::kColumn0Width);
  valueListEditor->setColumnWidth(1, L::kColumn1Width);
  valueListEditor->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  valueListEditor->horizontalHeader()->setStretchLastSection(false);
  valueListEditor->verticalHeader()->setVisible(false);
  valueListEditor->verticalHeader()->setDefaultSectionSize(18);
  valueListEditor->setSelectionBehavior(QAbstractItemView::SelectRows);
  valueListEditor->setSelectionMode(QAbstractItemView::SingleSelection);
  valueListEditor->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With Tab navigation off the table does not move between cells on Tab; Tab reaches the capture
  // through event instead.
  valueListEditor->setTabKeyNavigation(false);
  // Every key press the grid receives is first offered to GridKeyEvent.
  valueListEditor->SetOnKeyDown([this](QKeyEvent& e) { return GridKeyEvent(e); });

  Panel1->setGeometry(L::kPanel1);
  Panel1->setFrameShape(QFrame::StyledPanel);
  lblMessage->setGeometry(L::kLblMessage);
  lblMessage->setWordWrap(true);
  lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The message is drawn in red through the label's own palette.
  QPalette red = lblMessage->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  lblMessage->setPalette(red);

  connect(TreeView, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
            if (current == nullptr || FShowing) return;
            // The node's display text is passed as the group name.
            FModel.selectGroup(current->text(0).toStdString());
            ShowModel();
          });
  connect(valueListEditor, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    // While ShowModel sets the current cell, the change is not passed back to the model.
    if (!FShowing) FModel.setSelectedRow(row);
  });
  connect(valueListEditor, &QTableWidget::cellPressed, this, [this](int row, int) {
    // A press reaches the model whatever state it is in, and the grid is redrawn afterwards.
    FModel.gridClick(row);
    ShowModel();
  });
  connect(btnDecision, &QPushButton::clicked, this, [this] {
    FModel.btnDecisionClick();
    ShowModel();
    FocusGrid();
  });
  connect(btnCancel1, &QPushButton::clicked, this, [this] {
    FModel.btnCancel1Click();
    ShowModel();
    FocusGrid();
  });
  connect(btnAdd, &QPushButton::clicked, this, [this] {
    // Unlike the other buttons, the grid gets focus before the model starts the addition, so the
    // keys pressed next reach the capture.
    FocusGrid();
    FModel.btnAddClick();
    ShowModel();
  });
  connect(btnDelete, &QPushButton::clicked, this, [this] {
    FModel.btnDeleteClick();
    ShowModel();
    FocusGrid();
  });
  connect(btnDup, &QPushButton::clicked, this, [this] {
    FModel.btnDupClick();
    ShowModel();
    FocusGrid();
  });
  connect(btnInit, &QPushButton::clicked, this, [this] { BtnInitClick(); });
  connect(btnImport, &QPushButton::clicked, this, [this] { BtnImportClick(); });
  // Export works on the edited bindings; its result is discarded.
  connect(btnExport, &QPushButton::clicked, this, [this] { (void)FModel.editing().doExport(); });
  connect(btnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
  // Cancel closes without writing to FMain.
  connect(btnCancel2, &QPushButton::clicked, this, [this] { done(mrCancel); });

  // The first ShowModel fills the grid for the group the model starts with.
  ShowModel();
  // The window cannot become smaller than it was made.
  setMinimumSize(size());
}

QTreeWidgetItem* TShortCutSetupForm::GroupNode(const QString& AText) const {
  // The match is exact and recursive, so sub-groups under the menu node are found too; with
  // duplicate names the first one found is returned.
  const QList<QTreeWidgetItem*> found =
      TreeView->findItems(AText, Qt::MatchExactly | Qt::MatchRecursive);
  return found.isEmpty() ? nullptr : found.front();
}

void TShortCutSetupForm::BuildTree() {
  auto* menu = new QTreeWidgetItem(TreeView, {Utf8ToQString(ShortCutMainTypeNames[smMenu])});
  // Sub-groups sbFile through sbHelp, both included, hang under the menu node; tool and etc are
  // top-level nodes.
  for (int s = sbFile; s <= sbHelp; ++s)
    (void)new QTreeWidgetItem(menu, {Utf8ToQString(ShortCutSubTypeNames[size_t(s)])});
  (void)new QTreeWidgetItem(TreeView, {Utf8ToQString(ShortCutMainTypeNames[smTool])});
  (void)new QTreeWidgetItem(TreeView, {Utf8ToQString(ShortCutMainTypeNames[smEtc])});
  TreeView->expandAll();
  // With FShowing set, a connected currentItemChanged handler ignores this selection.
  FShowing = true;
  TreeView->setCurrentItem(menu->child(0));
  FShowing = false;
}

void TShortCutSetupForm::ShowModel() {
  FShowing = true;
  const auto& rows = FModel.rows();
  // setRowCount drops rows past the model's count and adds empty rows for new ones; their items
  // are made in the loop.
  valueListEditor->setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r) {
    for (int c = 0; c < 2; ++c) {
      const QString text = Utf8ToQString(c == 0 ? rows[size_t(r)].name : rows[size_t(r)].key);
      QTableWidgetItem* item = valueListEditor->item(r, c);
      // Existing items are reused, and their text is set only when it differs, so unchanged cells
      // are left alone.
      if (item == nullptr) {
        item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        valueListEditor->setItem(r, c, item);
      } else if (item->text() != text) {
        item->setText(text);
      }
    }
  }
  // The current cell goes to column 1, the key column; with no selection (-1) the grid's current
  // cell is left as it was.
  if (FModel.selectedRow() >= 0) valueListEditor->setCurrentCell(FModel.selectedRow(), 1);
  // Signals raised by the refill are ignored only up to here, before the message and buttons are
  // updated.
  FShowing = false;

  lblMessage->setText(Utf8ToQString(FModel.message()));
  const SShortCutSetupButtons b = FModel.buttons();
  btnDecision->setEnabled(b.decision);
  btnCancel1->setEnabled(b.cancel1);
  btnAdd->setEnabled(b.add);
  btnDelete->setEnabled(b.remove);
  // The duplicate button is shown or hidden rather than enabled or disabled.
  btnDup->setVisible(b.dupVisible);
}

void TShortCutSetupForm::FocusGrid() {
  valueListEditor->setFocus(Qt::OtherFocusReason);
}

bool TShortCutSetupForm::GridKeyDown(uint16_t AKey, bool AShift, bool ACtrl, bool AAlt) {
  const bool taken = FModel.keyDown(AKey, AShift, ACtrl, AAlt);
  ShowModel();
  return taken;
}

bool TShortCutSetupForm::GridKeyEvent(QKeyEvent& AEvent) {
  // The Qt event becomes a virtual key through the layout found from the event and the current
  // layout.
  const uint16_t key = VirtualKeyFromQtEvent(AEvent, KeyLayoutOfEvent(AEvent, CurrentKeyLayout()));
  const Qt::KeyboardModifiers m = AEvent.modifiers();
  return GridKeyDown(key, m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
                     m.testFlag(Qt::AltModifier));
}

void TShortCutSetupForm::keyPressEvent(QKeyEvent* AEvent) {
  // Esc presses the first cancel button that can take it: the edit's while
  // an edit waits, else the dialog's.
  if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
    if (btnCancel1->isEnabled())
      btnCancel1->click();
    else
      btnCancel2->click();
    AEvent->accept();
    return;
  }
  // Esc with a modifier, and every other key, gets QDialog's usual handling.
  QDialog::keyPressEvent(AEvent);
}

void TShortCutSetupForm::resizeEvent(QResizeEvent* AEvent) {
  QDialog::resizeEvent(AEvent);
  // dw and dh are how far the window exceeds its created size: at 700 x 400 they are 50 and 47, so
  // the grid becomes 390 x 352 and the right-hand buttons move to x 532.
  const int dw = width() - L::kClient.width();
  const int dh = height() - L::kClient.height();
  // The tree grows only in height, the grid in both directions.
  TreeView->setGeometry(L::kTreeView.adjusted(0, 0, 0, dh));
  valueListEditor->setGeometry(L::kValueList.adjusted(0, 0, dw, dh));
  const auto place = [](QWidget* AControl, const QRect& ARect) { AControl->setGeometry(ARect); };
  place(btnDecision, L::kBtnDecision.translated(dw, 0));
  place(btnCancel1, L::kBtnCancel1.translated(dw, 0));
  place(btnAdd, L::kBtnAdd.translated(dw, 0));
  place(btnDelete, L::kBtnDelete.translated(dw, 0));
  // Panel1 keeps its size and only moves right; lblMessage keeps its place inside it.
  place(Panel1, L::kPanel1.translated(dw, 0));
  place(btnDup, L::kBtnDup.translated(dw, 0));
  place(btnImport, L::kBtnImport.translated(0, dh));
  place(btnExport, L::kBtnExport.translated(0, dh));
  place(btnInit, L::kBtnInit.translated(0, dh));
  // OK and Cancel keep their distance to both the right and the bottom edge.
  btnOk->setGeometry(L::kBtnOk.translated(dw, dh));
  btnCancel2->setGeometry(L::kBtnCancel2.translated(dw, dh));
}

void TShortCutSetupForm::setVisible(bool AVisible) {
  // Centred on the screen.
  if (AVisible && !isVisible() && !testAttribute(Qt::WA_Moved)) {
    const sRect screen = PrimaryMonitorRect();
    // The frame size includes the title bar and borders: a frame 666 wide on a screen from 0 to
    // 1920 gets x = 0 + (1920 - 0 - 666) / 2 = 627.
    const QSize size = frameGeometry().size();
    move(screen.x0 + (screen.x1 - screen.x0 - size.width()) / 2,
         screen.y0 + (screen.y1 - screen.y0 - size.height()) / 2);
  }
  QDialog::setVisible(AVisible);
}

void TShortCutSetupForm::BtnInitClick() {
  if (ConfirmWithButtons(QString::fromUtf8("ショートカット設定を初期化しますか?"), cbYes | cbNo) !=
      mrYes)
    return;
  // The defaults are built in a separate manager and replace only the model's edited bindings;
  // FMain changes only on OK.
  CShortCutMngr defaults;
  defaults.initShortCutAll();
  FModel.replaceBindings(defaults);
  ShowModel();
}

void TShortCutSetupForm::BtnImportClick() {
  CShortCutMngr imported;
  // The path is carried over from the edited bindings; when doImport fails nothing changes.
  imported.shortCutPath = FModel.editing().shortCutPath;
  if (!FModel.editing().doImport(imported)) return;
  FModel.replaceBindings(imported);
  ShowModel();
}

void TShortCutSetupForm::BtnOkClick() {
  // The model writes the edited bindings to FMain before the dialog closes with mrOk.
  FModel.commitTo(FMain);
  done(mrOk);
}

TModalResult ExecuteShortCutSetup(CShortCutMngr& AMain, const TShowModalForm& AShowModal) {
  std::unique_ptr<TShortCutSetupForm> form;
  try {
    // The form is owned here and destroyed when this function returns.
    form = std::make_unique<TShortCutSetupForm>(AMain);
  } catch (const std::bad_alloc&) {
    return mrCancel;
  }
  const int32_t result = AShowModal ? AShowModal(*form) : ModalRunner().runModal(*form);
  // Any result other than mrOk is answered as mrCancel.
  return result == mrOk ? mrOk : mrCancel;
}
