// The preferences dialog as the window system shows it: opened from the Edit
// menu's command of the main window, modal, with its page list, the page
// panel every page shares, the buttons under the panel (Cancel at its right
// edge, OK 4 pixels left of it) and the controls of the pages where the
// dialog puts them; the grid page shows the stored grid colour in its cell.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/preferenceForm.h"
#include "gui/toolwindow/colorCell.h"
#include "main/shell/appProfile.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "tests/screen/mainFormAlone.h"
#include "tests/screen/scopedPlacement.h"

namespace preferenceScreen_test {

using A = TMainAction;

struct ProfileScope {
  CAppProfile saved = AppProfile();
  ~ProfileScope() { AppProfile() = saved; }
};

// A box of a page's control in the dialog: the page's place plus the
// control's place on the page.
QRect OnPage(int ALeft, int ATop, int AWidth, int AHeight) {
  return {kPrefPageRect.x() + ALeft, kPrefPageRect.y() + ATop, AWidth, AHeight};
}

TEST(PreferenceScreen, TheEditMenuCommandOpensTheDialogWithItsLayout) {
  testsupport::EnsureQtApp();
  const ProfileScope profile;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  AppProfile().presetPath = dir.path().toStdString() + "/";
  AppProfile().GridColor = 0xFFFF0000u;  // opaque red
  const testsupport::ScopedPlacement placement(TPoint{10, 10}, sSize{900, 700});
  TMainForm form(SMainFormStart{});
  ASSERT_TRUE(testsupport::ShowAndWait(form));
  testsupport::HidePalettesOver(form);

  QAction& action = form.Actions().Action(A::ActEditOpt);
  bool inMenu = false;
  for (QObject* o : action.associatedObjects())
    if (qobject_cast<QMenu*>(o) != nullptr) inMenu = true;
  EXPECT_TRUE(inMenu) << "the command is on a menu";

  std::string report;
  QTimer::singleShot(100, [&] {
    QWidget* modal = nullptr;
    for (int i = 0; i < 100 && modal == nullptr; ++i) {
      modal = QApplication::activeModalWidget();
      if (modal == nullptr) QTest::qWait(20);
    }
    auto* f = dynamic_cast<TFormPreference*>(modal);
    if (f == nullptr) {
      report = "no preferences dialog";
      if (modal != nullptr) modal->close();
      return;
    }
    report = "shown";
    (void)QTest::qWaitForWindowExposed(f, 3000);
    QTest::qWait(50);
    EXPECT_EQ(f->windowTitle().toStdString(), "環境設定");
    EXPECT_EQ(f->size(), kPrefClientRect.size());
    const int cancelLeft = kPrefPageRect.right() + 1 - kPrefButtonWidth;
    EXPECT_TRUE(testsupport::LayoutMatches(
        *f, {
                {"LstPage", f->LstPage, kPrefPageListRect},
                {"GrpPage1", f->Page(0), kPrefPageRect},
                {"GrpPage6", f->Page(5), kPrefPageRect},
                {"ButtonCancel",
                 f->ButtonCancel,
                 {cancelLeft, kPrefInitializeRect.y(), kPrefButtonWidth, kPrefButtonHeight}},
                {"ButtonOK",
                 f->ButtonOK,
                 {cancelLeft - 4 - kPrefButtonWidth, kPrefInitializeRect.y(), kPrefButtonWidth,
                  kPrefButtonHeight}},
                {"BtnInitialize", f->BtnInitialize, kPrefInitializeRect},
                {"ChkShortCut", f->ChkShortCut, OnPage(8, 20, 400, 18)},
                {"CmbMButtonProc", f->CmbMButtonProc, OnPage(132, 42, 160, 22)},
                {"EdtUndo", f->EdtUndo, OnPage(132, 70, 56, 20)},
                {"TrkUndo", f->TrkUndo, OnPage(236, 74, 172, 12)},
                {"ChkToolShift", f->ChkToolShift, OnPage(8, 274, 400, 18)},
                {"EdtToolShiftStartTime", f->EdtToolShiftStartTime, OnPage(252, 300, 56, 20)},
                {"RadDrawCursorP", f->RadDrawCursorP, OnPage(136, 20, 120, 18)},
                {"BtnCursorPath", f->BtnCursorPath, OnPage(320, 42, 80, 24)},
                {"CelGrid", f->CelGrid, OnPage(92, 158 + 72, 56, 22)},
                {"TrkGridOpaque", f->TrkGridOpaque, OnPage(196, 158 + 104, 212, 12)},
                {"ChkAutoSizeOnlyEvent", f->ChkAutoSizeOnlyEvent, OnPage(24, 152, 384, 18)},
                {"ChkSaveConfirm", f->ChkSaveConfirm, OnPage(8, 86, 400, 18)},
                {"EdtPMT", f->EdtPreset[0], OnPage(8, 20, 308, 20)},
                {"BtnQTN", f->BtnPreset[4], OnPage(320, 4 * 52 + 18, 80, 24)},
                {"ChkUseLastFile", f->ChkUseLastFile, OnPage(8, 266, 400, 18)},
                {"CmbSaveAsQuit", f->CmbSaveAsQuit, OnPage(212, 292, 148, 22)},
            }));
    if (const char* out = std::getenv("QR_SCREEN_SHOTS"))
      testsupport::GrabScreenOver(*f).save(QString::fromUtf8(out) + "/preferences-tools.png");
    // The grid page, chosen in the list, shows the stored colour.
    f->LstPage->setCurrentRow(2);
    QTest::qWait(80);
    EXPECT_TRUE(f->Page(2)->isVisible());
    EXPECT_FALSE(f->Page(0)->isVisible());
    const QImage shot = testsupport::GrabScreenOver(*f);
    if (const char* out = std::getenv("QR_SCREEN_SHOTS"))
      shot.save(QString::fromUtf8(out) + "/preferences.png");
    const QRect cell = testsupport::BoxInWindow(*f->CelGrid);
    EXPECT_TRUE(testsupport::ColourNear(shot, cell.center(), QColor(255, 0, 0), 8));
    f->ButtonCancel->click();
  });
  action.trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(report, "shown");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // Cancelled: the preferences are as they were.
  EXPECT_EQ(AppProfile().GridColor, 0xFFFF0000u);
}

}  // namespace preferenceScreen_test
