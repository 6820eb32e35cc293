// Scanner input as the window system shows it: the File menu's scanner
// command opens the source choice with SANE's test device (configured from
// tests/sane/test), its controls at their places, and OK scans a new
// document of the device's size.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <string>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainMenus.h"
#include "gui/mainwindow/saneScanner.h"
#include "gui/mainwindow/scanner.h"
#include "main/paper/Paper.h"
#include "support/qtApp.h"
#include "support/scopedEnv.h"
#include "support/screenCheck.h"
#include "support/scriptedDialogs.h"
#include "tests/screen/dialogScreen.h"
#include "tests/screen/mainFormAlone.h"

namespace scannerScreen_test {

namespace L = scanSourceLayout;
using testsupport::LayoutMatches;

TEST(ScannerScreen, TheMenuCommandChoosesTheTestDeviceAndScansANewDocument) {
  // Without SANE compiled in there is no scanner back end to list the test device, so the test is
  // skipped rather than failed.
  if (!SaneBuiltIn()) GTEST_SKIP() << "built without SANE";
  testsupport::QtAppFirst app;
  const std::string config = std::string(QR_SOURCE_DIR) + "/tests/sane/test";
  // The variable is set before the command runs, so SANE reads its device configuration from the
  // test's own directory, which leaves test:0 as the only source.
  const testsupport::ScopedEnv sane("SANE_CONFIG_DIR", config.c_str());
  // Any message box the scan would raise is recorded instead of shown; an empty record at the end
  // means no error was reported.
  testsupport::ScriptedMessageBoxes boxes;

  TMainForm form(SMainFormStart{});
  ASSERT_TRUE(testsupport::ShowMainForm(form));

  testsupport::ScriptedModalRunner runner;
  // The runner stands in for the dialog's modal loop: it hands over the dialog, counts the run,
  // and the returned code becomes the dialog's result.
  runner.Then([](QDialog& ADialog) {
    auto& f = dynamic_cast<TFormScanSource&>(ADialog);
    // The dialog is shown by hand, and events are processed, so that its layout has settled before
    // sizes are compared.
    f.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.size(), QSize(L::kClientWidth, L::kClientHeight));
    EXPECT_TRUE(LayoutMatches(f, {{"ListSources", f.ListSources, L::kListSources},
                                  {"OK", f.ButtonOK, L::kButtonOK},
                                  {"Cancel", f.ButtonCancel, L::kButtonCancel}}));
    EXPECT_EQ(f.ListSources->count(), 1);
    EXPECT_TRUE(f.ListSources->item(0)->text().contains("test:0"));
    EXPECT_EQ(f.ButtonCancel->text(), QString::fromUtf8("キャンセル"));
    f.hide();
    // Returning mrOk is the same as pressing OK, which starts the scan.
    return int(mrOk);
  });
  QAction& action = form.Actions().Action(TMainAction::ActFileNewFromTwain32);
  // The action's enabled state is refreshed before it is checked.
  form.Actions().UpdateAction(TMainAction::ActFileNewFromTwain32);
  EXPECT_TRUE(action.isEnabled());
  EXPECT_TRUE(form.Menus().Menu(TMainMenu::mmFile).actions().contains(&action));
  // The command runs at once, so the dialog and the scan are finished by the next line.
  action.trigger();
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_TRUE(boxes.Asked().empty());
  const std::vector<TDrawWindowWidget*> windows = form.DocumentWindows();
  ASSERT_EQ(windows.size(), 1u);
  // 40 x 30 mm at 25 dpi.
  EXPECT_EQ(windows[0]->Window().paper()->PaperSize().x, 39);
  // 30 / 25.4 × 25 ≈ 29.5 gives 29, and 40 mm gives 39.4, so 39: the size is truncated, not
  // rounded.
  EXPECT_EQ(windows[0]->Window().paper()->PaperSize().y, 29);
  // A scanned document has not been saved, so it has no file path yet.
  EXPECT_TRUE(windows[0]->Window().filePath.empty());
  form.close();
}

}  // namespace scannerScreen_test
