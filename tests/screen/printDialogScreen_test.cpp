// The printer setup and the print dialog as the window system shows them:
// the File menu's printer setup command opens the setup dialog of Qt's PDF
// printer; the print dialog, opened through its entry with a made-up
// printer, shows its controls at their places and the copies the callback
// drew on the white page of its preview.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/forms/printDialog.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainMenus.h"
#include "support/a4Printer.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/scriptedDialogs.h"
#include "tests/screen/dialogScreen.h"
#include "tests/screen/mainFormAlone.h"

namespace printDialogScreen_test {

namespace L = printDialogLayout;
using testsupport::LayoutMatches;

// Moves the first row's box down by AIndex row steps, plus kSizeRowsShift from the third row on.
// For index 3 the shift is 3 × kRowStep + kSizeRowsShift; for index 1 it is kRowStep alone.
QRect RowBox(const QRect& AFirst, int32_t AIndex) {
  return AFirst.translated(0, AIndex * L::kRowStep + (AIndex >= 2 ? L::kSizeRowsShift : 0));
}

TEST(PrintDialogScreen, PrinterSetupOpensFromTheFileMenu) {
  testsupport::QtAppFirst app;
  QTemporaryDir dir;
  std::string picture;
  ASSERT_NO_FATAL_FAILURE(testsupport::WriteBluePicture(dir, picture));

  // The printer writes a PDF into the temporary folder, so no real printer is needed. SetPrinter
  // returns the previous printer, which the test puts back at the end.
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(dir.path() + "/out.pdf");
  TQtPrinter printer(pdf);
  IPrinter* old = SetPrinter(&printer);

  TMainForm form(SMainFormStart{});
  ASSERT_TRUE(testsupport::ShowMainForm(form));
  ASSERT_NE(form.openFile(picture), nullptr);

  testsupport::ScriptedModalRunner runner;
  bool opened = false;
  // The setup dialog is shown until the window system exposes it, then hidden. Rejected is
  // returned so no page setting is applied.
  runner.Then([&opened](QDialog& ADialog) {
    opened = dynamic_cast<QPageSetupDialog*>(&ADialog) != nullptr;
    ADialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&ADialog));
    ADialog.hide();
    return int(QDialog::Rejected);
  });
  QAction& action = form.Actions().Action(TMainAction::ActFilePrinterSetup);
  // The action's enabled state is refreshed first, now that a document is open, rather than
  // relying on an earlier update.
  form.Actions().UpdateAction(TMainAction::ActFilePrinterSetup);
  EXPECT_TRUE(action.isEnabled());
  EXPECT_TRUE(form.Menus().Menu(TMainMenu::mmFile).actions().contains(&action));
  action.trigger();
  // Exactly one modal dialog must have passed through the runner.
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_TRUE(opened);
  form.close();
  SetPrinter(old);
}

TEST(PrintDialogScreen, PrintDialogLayoutAndPreview) {
  testsupport::QtAppFirst app;
  testsupport::A4Printer printer("Screen");
  IPrinter* old = SetPrinter(&printer);
  testsupport::ScriptedModalRunner runner;
  runner.Then([](QDialog& ADialog) {
    auto& f = dynamic_cast<TFormPrint&>(ADialog);
    f.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.size(), QSize(L::kClientWidth, L::kClientHeight));
    EXPECT_TRUE(LayoutMatches(
        f, {{"BoxPreview", f.BoxPreview, L::kBoxPreview},
            {"ChkAutoSize", f.ChkAutoSize, L::kChkAutoSize},
            {"EdtX", f.RowX.Edit, RowBox(L::kEdtRow, 0)},
            {"CmbY", f.RowY.Units, RowBox(L::kCmbRow, 1)},
            {"ChkCenter", f.ChkCenter, L::kChkCenter},
            {"EdtW", f.RowW.Edit, RowBox(L::kEdtRow, 2)},
            {"EdtH", f.RowH.Edit, RowBox(L::kEdtRow, 3)},
            {"CmbScale", f.RowScale.Units, RowBox(L::kCmbRow, 4)},
            {"ChkRepeat", f.ChkRepeat, L::kChkRepeat},
            {"EdtRepeatY", f.RowRepeatY.Edit, L::kEdtRepeatY},
            {"OK", f.ButtonOK, QRect(456, 8, 88, 20)},
            {"Cancel", f.ButtonCancel, QRect(456, 40, 88, 20)},
            {"BtnEnd", f.BtnEnd, L::kBtnEnd},
            {"BtnSetup", f.BtnSetup, L::kBtnSetup},
            {"PanelImage", f.PanelImage, QRect(8, L::kPanelTop, L::kPanelWidth, 48)},
            {"PanelPrinter", f.PanelPrinter,
             QRect(8, L::kPanelTop + 48 + L::kPanelGap, L::kPanelWidth, 104)}}));
    // On the screen: the copies in the callback's blue, the page white
    // beside them, the box's grey outside the page.
    const QImage shot = f.BoxPreview->grab().toImage();
    // WorkRect is where the callback drew the copies and InnerRect is the page. Their centre and a
    // point 2 pixels below the page's top edge probe blue and white.
    const TRect work = f.Layout().WorkRect();
    const TRect page = f.Layout().InnerRect();
    const QPoint copy((work.Left + work.Right) / 2, (work.Top + work.Bottom) / 2);
    EXPECT_TRUE(testsupport::ColourNear(shot, copy, QColor(0, 0, 255), 8));
    EXPECT_TRUE(testsupport::ColourNear(shot, QPoint(copy.x(), page.Top + 2), Qt::white, 8));
    EXPECT_TRUE(testsupport::ColourNear(shot, QPoint(2, 124), QColor(0xC0, 0xC0, 0xC0), 8));
    // Without printer information the dialog is 90 pixels shorter on screen.
    f.ChkPrinter->setChecked(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.height(), 358);
    f.hide();
    // The callback returns mrCancel, and ExecutePrintDialog must pass that result back.
    return int(mrCancel);
  });
  TPrintValue value;
  value.Auto = true;
  // Clamps the requested rectangle to the image, using Bottom and Right as exclusive ends, and
  // paints every pixel inside it blue. This fill is what the preview shows.
  const auto fill = [](TFormPrint&, TMemoryGraphic& AImage, const TRect& ARect, TPoint, int32_t) {
    for (int32_t y = std::max(0, ARect.Top); y < std::min(AImage.Height(), ARect.Bottom); ++y)
      for (int32_t x = std::max(0, ARect.Left); x < std::min(AImage.Width(), ARect.Right); ++x)
        *AImage.Seek(x, y) = Color32Blue;
  };
  EXPECT_EQ(ExecutePrintDialog(value, 1000, 800, 300, fill), mrCancel);
  EXPECT_EQ(runner.Runs(), 1);
  SetPrinter(old);
}

}  // namespace printDialogScreen_test
