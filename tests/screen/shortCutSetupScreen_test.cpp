// The shortcut setup dialog as the window system shows it: opened from the
// Edit menu's command of the main window, its controls where the dialog puts
// them; a key typed into the grid and confirmed with OK is saved in
// keyConfig.qsk and shown by the menu item of its command.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <string>

#include "gui/forms/shortCutSetup.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainMenus.h"
#include "main/shell/appProfile.h"
#include "main/shell/shortCutManager.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/scriptedDialogs.h"
#include "support/windowInput.h"
#include "tests/screen/mainFormAlone.h"

namespace shortCutSetupScreen_test {

namespace L = shortCutSetupLayout;

struct ProfileScope {
  CAppProfile saved = AppProfile();
  ~ProfileScope() { AppProfile() = saved; }
};

TEST(ShortCutSetupScreen, TheEditMenuCommandOpensTheDialogAndOkRebindsTheMenus) {
  testsupport::QtAppFirst app;
  const ProfileScope profile;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  AppProfile().presetPath = dir.path().toStdString() + "/";

  TMainForm form(SMainFormStart{});
  form.resize(800, 600);
  ASSERT_TRUE(testsupport::ShowAndWait(form));
  testsupport::HidePalettesOver(form);
  QAction& revert = form.Actions().Action(TMainAction::ActFileRevert);
  EXPECT_FALSE(revert.text().contains(QStringLiteral("F2")));

  testsupport::ScriptedModalRunner runner;
  bool shown = false;
  runner.Then([&](QDialog& ADialog) {
    auto& f = dynamic_cast<TShortCutSetupForm&>(ADialog);
    f.show();
    f.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    (void)QTest::qWaitForWindowActive(&f, 2000);
    QCoreApplication::processEvents();
    shown = true;
    EXPECT_EQ(f.size(), L::kClient);
    EXPECT_TRUE(
        testsupport::LayoutMatches(f, {{"TreeView", f.TreeView, L::kTreeView},
                                       {"valueListEditor", f.valueListEditor, L::kValueList},
                                       {"btnDecision", f.btnDecision, L::kBtnDecision},
                                       {"btnCancel1", f.btnCancel1, L::kBtnCancel1},
                                       {"btnAdd", f.btnAdd, L::kBtnAdd},
                                       {"btnDelete", f.btnDelete, L::kBtnDelete},
                                       {"Panel1", f.Panel1, L::kPanel1},
                                       {"btnImport", f.btnImport, L::kBtnImport},
                                       {"btnExport", f.btnExport, L::kBtnExport},
                                       {"btnInit", f.btnInit, L::kBtnInit},
                                       {"btnOk", f.btnOk, L::kBtnOk},
                                       {"btnCancel2", f.btnCancel2, L::kBtnCancel2}}));
    // "復帰" (no key yet) takes F2, typed as the window system types it.
    const QList<QTableWidgetItem*> found =
        f.valueListEditor->findItems(QString::fromUtf8("復帰"), Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1);
    if (found.isEmpty()) return int(mrCancel);
    const int row = found.front()->row();
    testsupport::ClickAt(*f.valueListEditor->viewport(),
                         f.valueListEditor->viewport()->mapToGlobal(
                             f.valueListEditor->visualItemRect(found.front()).center()));
    EXPECT_EQ(f.valueListEditor->currentRow(), row);
    // A key the main window binds reaches the dialog, not the main window's
    // command: the clash is reported.
    testsupport::TypeKey(f, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(
        f.lblMessage->text().startsWith(QString::fromUtf8("Ctrl+N は既に使用されています。")))
        << f.lblMessage->text().toStdString();
    EXPECT_TRUE(f.btnDup->isVisible());
    testsupport::TypeKey(f, Qt::Key_F2);
    EXPECT_FALSE(f.btnDup->isVisible());
    EXPECT_EQ(f.valueListEditor->item(row, 1)->text(), QStringLiteral("F2"));
    EXPECT_TRUE(f.btnDecision->isEnabled());
    testsupport::TypeKey(f, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.btnDecision->isEnabled());
    QTest::qWait(30);
    if (const char* out = std::getenv("QR_SCREEN_SHOTS"))
      testsupport::GrabScreenOver(f).save(QString::fromUtf8(out) + "/shortCutSetup.png");
    f.btnOk->click();
    return f.result();
  });
  QAction& command = form.Actions().Action(TMainAction::ActEditShortCutOpt);
  form.Actions().UpdateAction(TMainAction::ActEditShortCutOpt);
  bool inMenu = false;
  for (QAction* a : form.Menus().Menu(TMainMenu::mmEdit).actions())
    if (a == &command) inMenu = true;
  EXPECT_TRUE(inMenu);
  command.trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(shown);
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_FALSE(form.ShortCutMngr().active);

  // Saved, and the File menu's item shows the new key after its caption.
  QFile file(dir.filePath("keyConfig.qsk"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains(R"(<ShortCut Command="24" Key="113")"));
  EXPECT_TRUE(revert.text().endsWith(QStringLiteral("\tF2"))) << revert.text().toStdString();
}

}  // namespace shortCutSetupScreen_test
