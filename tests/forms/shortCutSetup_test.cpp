/*
 * Drives the shortcut setup dialog through ExecuteShortCutSetup with a scripted modal runner. Each
 * test's step gets the open form, clicks and types into it as a user would, and returns the form's
 * result, which becomes the dialog's answer. The test then checks main_, the list the dialog
 * edits, which changes only when the dialog ends with OK. The tests cover layout and resizing, a
 * key clash and the duplicate button, a row locked to Enter, cancelling by button and by Esc, and
 * init, import and export through the file with scripted message boxes and a fixed file dialog.
 */
#include "gui/forms/shortCutSetup.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>

#include "gui/forms/shortCutFile.h"
#include "main/presets/fileDialog.h"
#include "main/shell/shortCutManager.h"
#include "main/system/virtualKeys.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace shortCutSetup_test {

namespace L = shortCutSetupLayout;

// Converts the UTF-8 literals that hold the form's Japanese texts.
QString U8(const char* AText) {
  return QString::fromUtf8(AText);
}

// Returns the key text of the command with that name, which the tests expect to be empty when the
// command is unbound.
std::string KeyOf(const CShortCutMngr& m, const char* ACommandName) {
  return m.getKeyString(m.getIndexFromCommand(ACommandName));
}

class SetupForm : public ::testing::Test {
 protected:
  SetupForm() {
    testsupport::EnsureQtApp();
    // Every test starts from the default bindings.
    main_.initShortCutAll();
  }

  // Runs the dialog with AStep as the user's part; the dialog's answer.
  TModalResult Run(std::function<void(TShortCutSetupForm&)> AStep) {
    // The form is shown so clicks land on visible widgets. The result it returns is the one its
    // buttons set when they closed it.
    runner_.Then([AStep](QDialog& d) {
      auto& form = dynamic_cast<TShortCutSetupForm&>(d);
      form.show();
      AStep(form);
      return form.result();
    });
    return ExecuteShortCutSetup(main_);
  }
  static void Group(TShortCutSetupForm& f, const char* AName) {
    // Choosing a group in the tree replaces the grid's rows with that group's commands.
    f.TreeView->setCurrentItem(f.GroupNode(U8(AName)));
  }
  // Clicks the row of the command named AName.
  static int Row(TShortCutSetupForm& f, const char* AName) {
    // An exact text match in any column is searched for, and the first hit is clicked at the
    // centre of its cell to select its row.
    const QList<QTableWidgetItem*> found =
        f.valueListEditor->findItems(U8(AName), Qt::MatchExactly);
    if (found.isEmpty()) {
      ADD_FAILURE() << AName;
      return -1;
    }
    const int row = found.front()->row();
    QTest::mouseClick(f.valueListEditor->viewport(), Qt::LeftButton, {},
                      f.valueListEditor->visualItemRect(found.front()).center());
    return row;
  }
  static QString Cell(TShortCutSetupForm& f, int ARow) {
    return f.valueListEditor->item(ARow, 1)->text();
  }

  CShortCutMngr main_;
  testsupport::ScriptedModalRunner runner_;
};

TEST_F(SetupForm, ShowsItsControlsWhereDesignedAndKeepsThemOnResize) {
  EXPECT_EQ(Run([](TShortCutSetupForm& f) {
              EXPECT_EQ(f.windowTitle(), U8("ショートカットキー設定"));
              // The dialog opens at its minimum size.
              EXPECT_EQ(f.size(), L::kClient);
              EXPECT_EQ(f.minimumSize(), L::kClient);
              const std::pair<QWidget*, QRect> boxes[] = {
                  {f.TreeView, L::kTreeView},
                  {f.valueListEditor, L::kValueList},
                  {f.btnDecision, L::kBtnDecision},
                  {f.btnCancel1, L::kBtnCancel1},
                  {f.btnAdd, L::kBtnAdd},
                  {f.btnDelete, L::kBtnDelete},
                  {f.Panel1, L::kPanel1},
                  {f.lblMessage, L::kLblMessage},
                  {f.btnDup, L::kBtnDup},
                  {f.btnImport, L::kBtnImport},
                  {f.btnExport, L::kBtnExport},
                  {f.btnInit, L::kBtnInit},
                  {f.btnOk, L::kBtnOk},
                  {f.btnCancel2, L::kBtnCancel2},
              };
              for (const auto& [w, r] : boxes)
                EXPECT_EQ(w->geometry(), r) << w->metaObject()->className();
              const std::pair<QPushButton*, const char*> captions[] = {
                  {f.btnDecision, "編集の確定"},
                  {f.btnCancel1, "編集の取り消し"},
                  {f.btnAdd, "ショートカットキーの追加"},
                  {f.btnDelete, "ショートカットーキーの削除"},
                  {f.btnDup, "重複先を削除して確定"},
                  {f.btnImport, "インポート"},
                  {f.btnExport, "エクスポート"},
                  {f.btnInit, "初期設定に戻す"},
                  {f.btnOk, "OK"},
                  {f.btnCancel2, "キャンセル"},
              };
              for (const auto& [b, text] : captions)
                EXPECT_EQ(b->text(), U8(text));
              EXPECT_EQ(f.valueListEditor->horizontalHeaderItem(0)->text(), U8("コマンド名"));
              EXPECT_EQ(f.valueListEditor->horizontalHeaderItem(1)->text(), U8("現在の割り当て"));
              EXPECT_EQ(f.valueListEditor->columnWidth(0), L::kColumn0Width);
              EXPECT_EQ(f.valueListEditor->columnWidth(1), L::kColumn1Width);
              // The tree: the menu with its ten groups, then tools and others.
              ASSERT_EQ(f.TreeView->topLevelItemCount(), 3);
              EXPECT_EQ(f.TreeView->topLevelItem(0)->text(0), U8("メニュー"));
              EXPECT_EQ(f.TreeView->topLevelItem(0)->childCount(), 10);
              EXPECT_EQ(f.TreeView->topLevelItem(0)->child(9)->text(0), U8("ヘルプ"));
              EXPECT_EQ(f.TreeView->topLevelItem(1)->text(0), U8("ツール"));
              EXPECT_EQ(f.TreeView->topLevelItem(2)->text(0), U8("その他"));
              // The File group shows first, its first row selected.
              EXPECT_EQ(f.valueListEditor->rowCount(), 16);
              EXPECT_EQ(f.valueListEditor->currentRow(), 0);
              EXPECT_EQ(Cell(f, 0), U8("Ctrl+N"));
              EXPECT_FALSE(f.btnDup->isVisible());
              EXPECT_FALSE(f.btnDecision->isEnabled());
              EXPECT_TRUE(f.btnDelete->isEnabled());
              // Grown, the grid takes the room and the buttons follow their edges.
              f.resize(L::kClient + QSize(100, 50));
              EXPECT_EQ(f.valueListEditor->geometry(), L::kValueList.adjusted(0, 0, 100, 50));
              EXPECT_EQ(f.btnAdd->geometry(), L::kBtnAdd.translated(100, 0));
              EXPECT_EQ(f.btnImport->geometry(), L::kBtnImport.translated(0, 50));
              EXPECT_EQ(f.btnCancel2->geometry(), L::kBtnCancel2.translated(100, 50));
              f.btnCancel2->click();
            }),
            mrCancel);
}

TEST_F(SetupForm, AClashShowsItsMessageAndTheDuplicateButtonResolvesIt) {
  EXPECT_EQ(Run([](TShortCutSetupForm& f) {
              Group(f, "ツール");
              // Adding is off in the ツール group.
              EXPECT_FALSE(f.btnAdd->isEnabled());
              const int row = Row(f, "消しゴム");
              // Pressing A on 消しゴム, while A belongs to 鉛筆 in the same group, shows the clash
              // message with \r\n breaks and the duplicate button.
              QTest::keyClick(f.valueListEditor, Qt::Key_A);
              EXPECT_EQ(Cell(f, row), U8("A"));
              EXPECT_EQ(f.lblMessage->text(),
                        U8("A は既に使用されています。\r\n\r\n重複先：\r\n[ツール] - [鉛筆]"));
              EXPECT_TRUE(f.btnDup->isVisible());
              // The duplicate button unbinds the other row and confirms the edit, then clears the
              // message and returns focus to the grid.
              f.btnDup->click();
              EXPECT_FALSE(f.btnDup->isVisible());
              EXPECT_EQ(f.lblMessage->text(), QString());
              EXPECT_EQ(Cell(f, row), U8("A"));
              EXPECT_EQ(Cell(f, 0), QString());  // the pencil keeps an unbound row
              EXPECT_EQ(f.focusWidget(), f.valueListEditor);
              f.btnOk->click();
            }),
            mrOk);
  EXPECT_EQ(KeyOf(main_, "消しゴム"), "A");
  EXPECT_EQ(KeyOf(main_, "鉛筆"), "");
}

TEST_F(SetupForm, ARowBoundToEnterCannotChange) {
  EXPECT_EQ(Run([](TShortCutSetupForm& f) {
              Group(f, "表示");
              const int row = Row(f, "イベント再生の一時停止");
              // Each of the three keys, Enter included, is refused with the same message, and the
              // cell keeps Enter.
              for (const auto& [key, mods] :
                   {std::pair{Qt::Key_F2, Qt::KeyboardModifiers{}},
                    std::pair{Qt::Key_Q, Qt::KeyboardModifiers{Qt::ControlModifier}},
                    std::pair{Qt::Key_Return, Qt::KeyboardModifiers{}}}) {
                QTest::keyClick(f.valueListEditor, key, mods);
                EXPECT_EQ(f.lblMessage->text(), U8("このショートカットキーは変更できません。"));
                EXPECT_EQ(Cell(f, row), U8("Enter"));
              }
              // No edit is pending, so the confirm button stays off.
              EXPECT_FALSE(f.btnDecision->isEnabled());
              // The arrows still move the selection.
              QTest::keyClick(f.valueListEditor, Qt::Key_Down);
              // The arrow key still moves the selection, and moving clears the message.
              EXPECT_EQ(f.valueListEditor->currentRow(), row + 1);
              EXPECT_EQ(f.lblMessage->text(), QString());
              f.btnOk->click();
            }),
            mrOk);
  EXPECT_EQ(KeyOf(main_, "イベント再生の一時停止"), "Enter");
}

TEST_F(SetupForm, CancelAndEscLeaveTheBindings) {
  EXPECT_EQ(Run([](TShortCutSetupForm& f) {
              const int row = Row(f, "復帰");
              QTest::keyClick(f.valueListEditor, Qt::Key_F2);
              EXPECT_EQ(Cell(f, row), U8("F2"));
              // A pressed key is a pending edit, and the pending edit turns on the confirm button.
              EXPECT_TRUE(f.btnDecision->isEnabled());
              // Esc with an edit waiting drops the edit, not the dialog.
              QTest::keyClick(f.valueListEditor, Qt::Key_Escape);
              EXPECT_EQ(Cell(f, row), QString());
              EXPECT_TRUE(f.isVisible());
              QTest::keyClick(f.valueListEditor, Qt::Key_F2);
              QTest::keyClick(f.valueListEditor, Qt::Key_Return);
              EXPECT_EQ(Cell(f, row), U8("F2"));
              EXPECT_TRUE(f.isVisible());  // Enter in the grid commits, it does not close
              // The edit was committed in the grid, yet the cancel button still leaves main_
              // unbound.
              f.btnCancel2->click();
            }),
            mrCancel);
  EXPECT_EQ(KeyOf(main_, "復帰"), "");
  // Esc outside the grid, without an edit waiting, cancels the dialog.
  EXPECT_EQ(Run([](TShortCutSetupForm& f) {
              Row(f, "復帰");
              QTest::keyClick(f.valueListEditor, Qt::Key_F2);
              QTest::keyClick(f.valueListEditor, Qt::Key_Return);
              f.TreeView->setFocus();
              // Esc from the tree with the edit already committed closes the dialog as cancelled.
              QTest::keyClick(f.TreeView, Qt::Key_Escape);
            }),
            mrCancel);
  EXPECT_EQ(KeyOf(main_, "復帰"), "");
}

TEST_F(SetupForm, InitAsksAndImportAndExportGoThroughTheFile) {
  testsupport::ScriptedMessageBoxes boxes;
  // The two init clicks are answered No, then Yes, in that order.
  boxes.Answer(mrNo);
  boxes.Answer(mrYes);
  InstallShortCutFile();
  // The variable is static so the capture-less lambda, which converts to TFileDialogRunner, can
  // read it.
  static std::string chosen;
  const TFileDialogRunner old =
      InstallFileDialog([](const SFileDialogRequest&, SFileDialogAnswer& a) {
        a.path = chosen;
        return true;
      });
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  chosen = dir.filePath("exported.qsk").toStdString();
  EXPECT_EQ(Run([](TShortCutSetupForm& f) {
              Row(f, "新規作成");
              f.btnDelete->click();
              EXPECT_EQ(Cell(f, 0), QString());
              // The export writes the list with 新規作成 unbound. After init restores Ctrl+N, the
              // import reads that file back, so the row is empty again.
              f.btnExport->click();  // the edit goes out with the file
              f.btnInit->click();    // No
              EXPECT_EQ(Cell(f, 0), QString());
              f.btnInit->click();  // Yes
              EXPECT_EQ(Cell(f, 0), U8("Ctrl+N"));
              f.btnImport->click();
              EXPECT_EQ(Cell(f, 0), QString());
              f.btnOk->click();
            }),
            mrOk);
  (void)InstallFileDialog(old);
  // Only the two init questions were asked.
  ASSERT_EQ(boxes.Asked().size(), 2u);
  EXPECT_EQ(boxes.Asked()[0].Text, U8("ショートカット設定を初期化しますか?"));
  EXPECT_TRUE(std::filesystem::exists(chosen));
  EXPECT_EQ(KeyOf(main_, "新規作成"), "");
  // 開く was never touched, so it keeps its default Ctrl+O.
  EXPECT_EQ(KeyOf(main_, "開く"), "Ctrl+O");
}

}  // namespace shortCutSetup_test
