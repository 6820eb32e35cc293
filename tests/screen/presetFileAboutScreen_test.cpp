// The preset file manager and the About box as the window system shows
// them: each opened from its menu with the mouse, its controls where the
// form puts them, then closed as a user closes it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "gui/lists/qrListView.h"
#include "gui/mainwindow/aboutForm.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainMenus.h"
#include "gui/mainwindow/presetFileForm.h"
#include "gui/widgets/presetPreview.h"
#include "main/shell/appProfile.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/windowInput.h"
#include "tests/screen/dialogScreen.h"
#include "tests/screen/scopedPlacement.h"
#include "tests/support/scopedAppProfile.h"

namespace presetFileAboutScreen_test {

using testsupport::AnswerDialog;
using testsupport::Settle;

// Opens AMenu of the menu bar and clicks AAction in it.
void ClickMenuItem(TMainForm& AForm, TMainMenu AMenu, TMainAction AAction) {
  // Fails through its own ASSERTs, which return from this function only, so callers still go on.
  // The press lands on the centre of the menu's title in the bar, in global coordinates, and the
  // menu must then be shown before its item is sought. The item must also be enabled, or the click
  // would not run its command.
  QMenuBar& bar = AForm.Menus().MenuBar();
  QMenu& menu = AForm.Menus().Menu(AMenu);
  testsupport::ClickAt(AForm, bar.mapToGlobal(bar.actionGeometry(menu.menuAction()).center()));
  Settle();
  ASSERT_TRUE(menu.isVisible()) << "the menu did not open";
  QAction& item = AForm.Actions().Action(AAction);
  ASSERT_TRUE(item.isEnabled());
  const QPoint at = menu.mapToGlobal(menu.actionGeometry(&item).center());
  // The pointer first moves onto the item, as a real mouse would, so the menu has it under the
  // cursor before the press and release arrive.
  testsupport::SendMouse(menu, QEvent::MouseMove, Qt::NoButton, at);
  testsupport::ClickAt(menu, at);
}

// Writes the shot only when QR_SCREEN_SHOT_DIR is set and not empty. A failed save is ignored and
// never fails the test.
void SaveShot(const QImage& AShot, const char* AName) {
  if (const QByteArray dir = qgetenv("QR_SCREEN_SHOT_DIR"); !dir.isEmpty())
    (void)AShot.save(QString::fromUtf8(dir) + "/" + AName);
}

// Each test gets its own empty temporary folder as both the preset folder and the program's
// folder, with the main window's placement fixed while the test runs.
class PresetFileAboutScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    ASSERT_TRUE(dir_.isValid());
    // presetPath ends with a separator while appPath does not. The About test relies on appPath
    // being this empty folder, where no License.txt lies.
    AppProfile().presetPath = dir_.path().toStdString() + "/";
    AppProfile().appPath = dir_.path().toStdString();
  }

  // Declared first, so it is built before SetUp changes the preferences and destroyed last, after
  // the folder and the placement. The preferences are put back once both are gone.
  testsupport::ScopedAppProfile profile_;
  QTemporaryDir dir_;
  testsupport::ScopedPlacement placement_{TPoint{10, 10}, sSize{1000, 760}};
};

TEST_F(PresetFileAboutScreen, EditMenuOpensThePresetFileManagerWithItsLayout) {
  TMainForm form{SMainFormStart{}};
  ASSERT_TRUE(testsupport::ShowAndWait(form));
  // The menu bar only takes the synthetic clicks once the main window is the active one, so the
  // test waits up to 5 seconds for that.
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  Settle();
  std::string report;
  // The expected report holds "dialog;" ahead of what this callback appends, so that entry comes
  // from AnswerDialog once the dialog is found. The callback then appends one entry per check.
  AnswerDialog<TFormPresetFile>(report, [&report](TFormPresetFile& ADialog) {
    EXPECT_EQ(ADialog.windowTitle(), QStringLiteral("プリセットファイルの編集"));
    EXPECT_EQ(ADialog.size(), QSize(576, 448));
    EXPECT_TRUE(testsupport::LayoutMatches(
        ADialog, {{"LstPage", ADialog.LstPage, {8, 8, 112, 400}},
                  {"LblPathL", ADialog.LblPathL, {128, 8, 196, 16}},
                  {"MenuL", ADialog.MenuL, {327, 11, 11, 11}},
                  {"ListViewL", ADialog.ListView(TFormPresetFile::sdLeft), {128, 30, 210, 291}},
                  {"PreviewL", ADialog.Preview(TFormPresetFile::sdLeft), {128, 328, 210, 80}},
                  {"LblPathR", ADialog.LblPathR, {350, 8, 196, 16}},
                  {"MenuR", ADialog.MenuR, {549, 11, 11, 11}},
                  {"ListViewR", ADialog.ListView(TFormPresetFile::sdRight), {350, 30, 210, 291}},
                  {"PreviewR", ADialog.Preview(TFormPresetFile::sdRight), {350, 328, 210, 80}},
                  {"ButtonOK", ADialog.ButtonOK, {472, 418, 88, 22}}}));
    const QImage shot = testsupport::GrabScreenOver(ADialog);
    EXPECT_FALSE(shot.isNull());
    SaveShot(shot, "presetFileDialog.png");
    // The left list shows the user's brushes, the right one is empty: the
    // two differ on screen.
    const QPoint left = testsupport::BoxInWindow(*ADialog.ListView(TFormPresetFile::sdLeft))
                            .topLeft() + QPoint(40, 8);
    // The probes sit 40 pixels right of and 8 below each list's top-left corner, on the first row,
    // where the left list has an entry and the right has none.
    const QPoint right = testsupport::BoxInWindow(*ADialog.ListView(TFormPresetFile::sdRight))
                             .topLeft() + QPoint(40, 8);
    EXPECT_TRUE(testsupport::ColoursDiffer(shot, left, right, 10));
    // A click on a page switches the lists.
    const QRect nib = ADialog.LstPage->visualItemRect(ADialog.LstPage->item(1));
    // Item 1 of the page list is clicked through its viewport, because the item rectangle is given
    // in viewport coordinates.
    testsupport::ClickAt(*ADialog.LstPage->viewport(),
                         ADialog.LstPage->viewport()->mapToGlobal(nib.center()));
    Settle();
    report += ADialog.PresetType() == ptPenNib ? "nibs;" : "[page not switched]";
    testsupport::ClickAt(ADialog, ADialog.ButtonOK->mapToGlobal(ADialog.ButtonOK->rect().center()));
    // If the mouse click on OK did not close the dialog, done() closes it so the modal loop ends.
    // The "[still open]" entry then makes the final report check fail.
    if (ADialog.isVisible()) {
      report += "[still open]";
      ADialog.done(mrOk);
    }
  });
  // The dialog's callback must be registered before this click, because the click opens the modal
  // dialog and blocks until it closes.
  ClickMenuItem(form, TMainMenu::mmEdit, TMainAction::ActEditPresetFile);
  Settle(100);
  EXPECT_EQ(report, "dialog;nibs;");
}

TEST_F(PresetFileAboutScreen, HelpMenuOpensTheAboutBoxWithItsLayoutAndEscClosesIt) {
  TMainForm form{SMainFormStart{}};
  ASSERT_TRUE(testsupport::ShowAndWait(form));
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
  Settle();
  std::string report;
  AnswerDialog<TFormAbout>(report, [&report](TFormAbout& ADialog) {
    EXPECT_EQ(ADialog.size(), QSize(382, 468));
    EXPECT_TRUE(testsupport::LayoutMatches(
        ADialog, {{"BoxImage", ADialog.BoxImage, {0, 0, 382, 320}},
                  {"LblVersion", ADialog.LblVersion, {16, 247, 350, 16}},
                  {"LblNotice", ADialog.LblNotice, {16, 268, 350, 16}},
                  {"MemoLicense", ADialog.MemoLicense, {8, 326, 358, 76}},
                  {"StaticPhys", ADialog.StaticPhys, {16, 408, 167, 16}},
                  {"StaticVirtual", ADialog.StaticVirtual, {16, 426, 167, 16}},
                  {"StaticPageFile", ADialog.StaticPageFile, {16, 444, 167, 16}},
                  {"LblPhys", ADialog.LblPhys, {199, 408, 167, 16}},
                  {"LblVirtual", ADialog.LblVirtual, {199, 426, 167, 16}},
                  {"LblPageFile", ADialog.LblPageFile, {199, 444, 167, 16}}}));
    const QImage shot = testsupport::GrabScreenOver(ADialog);
    EXPECT_FALSE(shot.isNull());
    SaveShot(shot, "aboutBox.png");
    // The picture's sky and the memo's white differ.
    EXPECT_TRUE(testsupport::ColoursDiffer(shot, QPoint(40, 40), QPoint(100, 360), 10));
    // No License.txt beside the program: the text is empty.
    report += ADialog.MemoLicense->toPlainText().isEmpty() ? "empty;" : "[text]";
    // A plain letter key must leave the box open, while Escape must close it. The report then
    // reads "dialog;empty;open;".
    QTest::keyClick(&ADialog, Qt::Key_A);
    report += ADialog.isVisible() ? "open;" : "[closed by A]";
    QTest::keyClick(&ADialog, Qt::Key_Escape);
    Settle();
    if (ADialog.isVisible()) {
      report += "[still open]";
      ADialog.done(mrOk);
    }
  });
  ClickMenuItem(form, TMainMenu::mmHelp, TMainAction::actAboutBox);
  Settle(100);
  EXPECT_EQ(report, "dialog;empty;open;");
}

}  // namespace presetFileAboutScreen_test
