// The new-image dialog as the window system shows it: opened from the File
// menu with the mouse, its controls where the form puts them, and a preset
// confirmed with OK making the document.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <string>

#include "gui/mainwindow/formNew.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainMenus.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/shell/appProfile.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/windowInput.h"
#include "tests/screen/dialogScreen.h"
#include "tests/screen/scopedPlacement.h"

namespace newImageScreen_test {

using testsupport::Settle;

// Waits for the dialog, checks it, picks QVGA and presses OK; what it got
// through in AReport. Any other modal window is closed, and said.
void AnswerNewDialog(std::string& AReport) {
  // AnswerDialog waits for the TFormNew and runs this check on it; the "dialog;" that the test
  // expects before "picked;" is added by AnswerDialog, since this callback only ever adds
  // "picked;", "[not picked]" or "[still open]".
  testsupport::AnswerDialog<TFormNew>(AReport, [&AReport](TFormNew& ADialog) {
    TFormNew* form = &ADialog;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("新規作成"));
    // The size and every rectangle below are fixed pixels in the dialog's own coordinates, so any
    // change to the form's geometry must be matched here.
    EXPECT_EQ(form->size(), QSize(416, 280));
    EXPECT_TRUE(testsupport::LayoutMatches(
        *form, {{"EdtFileName", form->EdtFileName, {92, 8, 212, 21}},
                {"GrpSize", form->GrpSize, {8, 40, 296, 168}},
                {"CmbType", form->CmbType, {84, 60, 208, 22}},
                {"RadHorizontal", form->RadHorizontal, {84, 88, 100, 18}},
                {"RadVertical", form->RadVertical, {188, 88, 100, 18}},
                {"EdtWidth", form->EdtWidth, {84, 116, 88, 21}},
                {"CmbWidth", form->CmbWidth, {176, 116, 72, 22}},
                {"EdtHeight", form->EdtHeight, {84, 144, 88, 21}},
                {"CmbHeight", form->CmbHeight, {176, 144, 72, 22}},
                {"EdtResolution", form->EdtResolution, {84, 172, 88, 21}},
                {"GrpBackground", form->GrpBackground, {8, 216, 296, 52}},
                {"RadWhite", form->RadWhite, {20, 240, 100, 18}},
                {"RadTransparent", form->RadTransparent, {128, 240, 100, 18}},
                {"ButtonOK", form->ButtonOK, {312, 8, 88, 20}},
                {"ButtonCancel", form->ButtonCancel, {312, 40, 88, 20}}}));
    const QImage shot = testsupport::GrabScreenOver(*form);
    EXPECT_FALSE(shot.isNull());
    // With QR_SCREEN_SHOT_DIR set, the grab is kept there as newImageDialog.png; the save's result
    // is ignored, so a bad directory does not fail the test.
    if (const QByteArray dir = qgetenv("QR_SCREEN_SHOT_DIR"); !dir.isEmpty())
      (void)shot.save(QString::fromUtf8(dir) + "/newImageDialog.png");
    // The name edit and the group box differ from the dialog's face.
    const QPoint face(360, 200);
    const QPoint edit = testsupport::BoxInWindow(*form->EdtFileName).center();
    EXPECT_TRUE(testsupport::ColoursDiffer(shot, face, edit, 10));
    // The report records whether index 8 really is QVGA, so a reordered preset list shows as "[not
    // picked]" rather than a wrong document size.
    form->CmbType->setCurrentIndex(8);  // QVGA
    AReport += form->CmbType->currentText() == QStringLiteral("QVGA") ? "picked;" : "[not picked]";
    testsupport::ClickAt(*form, form->ButtonOK->mapToGlobal(form->ButtonOK->rect().center()));
    // If OK left the dialog open, Cancel closes it so the dialog does not stay open, and "[still
    // open]" makes the report check fail.
    if (form->isVisible()) {
      AReport += "[still open]";
      form->ButtonCancel->click();
    }
  });
}

TEST(NewImageScreen, FileNewOpensTheDialogWithItsLayoutAndOKMakesTheDocument) {
  testsupport::EnsureQtApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The preset path points at the empty temporary directory for this test; the old value is put
  // back after the form is gone.
  const std::string presets = AppProfile().presetPath;
  AppProfile().presetPath = dir.path().toStdString() + "/";
  const testsupport::ScopedPlacement placement(TPoint{10, 10}, sSize{1000, 760});
  {
    TMainForm form{SMainFormStart{}};
    ASSERT_TRUE(testsupport::ShowAndWait(form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
    Settle();

    QMenuBar& bar = form.Menus().MenuBar();
    QMenu& file = form.Menus().Menu(TMainMenu::mmFile);
    // Opens the File menu with a real click at the centre of its title in the menu bar.
    testsupport::ClickAt(form, bar.mapToGlobal(bar.actionGeometry(file.menuAction()).center()));
    Settle();
    ASSERT_TRUE(file.isVisible()) << "the File menu did not open";
    QAction& create = form.Actions().Action(TMainAction::ActFileNew);
    ASSERT_TRUE(create.isEnabled());
    const QPoint at = file.mapToGlobal(file.actionGeometry(&create).center());
    std::string report;
    // The answer is set up before the click, because the click is what opens the dialog it
    // answers.
    AnswerNewDialog(report);
    // The pointer moves onto the New item before it is clicked, as a real mouse would.
    testsupport::SendMouse(file, QEvent::MouseMove, Qt::NoButton, at);
    testsupport::ClickAt(file, at);
    Settle(100);
    EXPECT_EQ(report, "dialog;picked;");
    const std::vector<TDrawWindow*> windows = form.DrawWindows();
    ASSERT_EQ(windows.size(), 1u) << report;
    // QVGA makes a 320 by 240 paper.
    EXPECT_EQ(windows[0]->paper()->PaperSize().x, 320);
    EXPECT_EQ(windows[0]->paper()->PaperSize().y, 240);
  }
  AppProfile().presetPath = presets;
}

}  // namespace newImageScreen_test
