/*
 * Tests the new-document dialog TFormNew by building it over an in-memory clipboard, driving its
 * combos, edits and radio buttons through QTest, and checking both the widgets and its Model.
 * Dialogs shown modally, through ExecuteNewDocumentDialog or the main window's File > New, are
 * answered by ScriptedModalRunner callbacks that run in the order they were queued, each returning
 * the dialog's result. The fixture resets the first five user presets in AppProfile().paperSizeTbl
 * before each test and restores the whole table afterwards, because the dialog writes edited
 * presets back there even when cancelled.
 */
#include "gui/mainwindow/formNew.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <array>
#include <functional>

#include "gui/mainwindow/fileDispatch.h"
#include "gui/mainwindow/mainForm.h"
#include "main/docwindow/clipboard.h"
#include "main/docwindow/drawWindow.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/shell/appProfile.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace {

using testsupport::ScriptedModalRunner;

// Each test starts from fresh user presets and gives the profile's back.
class FormNew : public ::testing::Test {
 protected:
  // EnsureQtApp comes first because every widget below needs a QApplication; the table is saved
  // before it is overwritten so TearDown can put it back.
  void SetUp() override {
    testsupport::EnsureQtApp();
    saved_ = AppProfile().paperSizeTbl;
    // A default-constructed TDocumentSizeInfo is what the dialog shows as a fresh preset; the
    // tests expect it to read 640 x 480 px at 72 dpi with a transparent background.
    for (int i = 0; i < 5; ++i)
      AppProfile().paperSizeTbl[size_t(i)] = TDocumentSizeInfo{};
  }
  void TearDown() override { AppProfile().paperSizeTbl = saved_; }

  // Selecting all first makes the typed text replace the edit's contents instead of being inserted
  // at the cursor, so each call sets the whole value.
  static void Type(QWidget& edit, const char* text) {
    static_cast<QLineEdit&>(edit).selectAll();
    QTest::keyClicks(&edit, QString::fromUtf8(text));
  }

  // Handed to every TFormNew so each test controls what is on the clipboard; it starts without a
  // picture.
  TMemoryClipboard clipboard_;

 private:
  std::array<TDocumentSizeInfo, kPaperSizeCount> saved_{};
};

TEST_F(FormNew, ControlsListAndFreshUserPreset) {
  TFormNew form(clipboard_);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("新規作成"));
  ASSERT_EQ(form.CmbType->count(), kDocumentSizeListCount);
  EXPECT_EQ(form.CmbType->maxVisibleItems(), 16);
  EXPECT_EQ(form.CmbType->itemText(0), QStringLiteral("カスタム"));
  EXPECT_EQ(form.CmbType->itemText(2), QStringLiteral("1"));
  EXPECT_EQ(form.CmbType->itemText(17), QStringLiteral("A4"));
  EXPECT_EQ(form.CmbType->itemText(49), QStringLiteral("大四切り"));
  // Every empty item must be a separator position and every separator position must be empty.
  for (int p = 0; p < kDocumentSizeListCount; ++p)
    EXPECT_EQ(form.CmbType->itemText(p).isEmpty(), IsDocumentSizeSeparator(p)) << p;
  EXPECT_EQ(form.CmbWidth->count(), 4);
  EXPECT_EQ(form.CmbHeight->itemText(3), QStringLiteral("mm"));
  EXPECT_EQ(form.StaticResolutionUnit->text(), QStringLiteral("pixels/inch"));
  // No picture on the clipboard: user preset 1 as a fresh one holds it.
  EXPECT_EQ(form.CmbType->currentIndex(), 2);
  EXPECT_EQ(form.EdtWidth->text(), QStringLiteral("640"));
  EXPECT_EQ(form.EdtHeight->text(), QStringLiteral("480"));
  EXPECT_EQ(form.EdtResolution->text(), QStringLiteral("72"));
  EXPECT_TRUE(form.RadTransparent->isChecked());
  EXPECT_FALSE(form.RadHorizontal->isEnabled());
  EXPECT_EQ(form.GrpSize->title(), QStringLiteral("画像サイズ ( 640 × 480 px )"));
}

// A 640 x 480 picture on the clipboard selects the preset of that size, and because the width is
// larger the landscape radio is both checked and enabled.
TEST_F(FormNew, ClipboardPictureOpensOnItsSize) {
  TMTC picture;
  ASSERT_TRUE(picture.Resize(640, 480));
  ASSERT_TRUE(SetClipboardImage(clipboard_, picture, sBox{0, 0, 640, 480}));
  TFormNew form(clipboard_);
  EXPECT_EQ(form.CmbType->currentText(), QStringLiteral("VGA"));
  EXPECT_TRUE(form.RadHorizontal->isChecked());
  EXPECT_TRUE(form.RadHorizontal->isEnabled());
  EXPECT_EQ(form.GrpSize->title(), QStringLiteral("画像サイズ ( 640 × 480 px )"));
}

TEST_F(FormNew, KeyboardSkipsSeparatorsInItsDirection) {
  TFormNew form(clipboard_);
  form.show();
  form.CmbType->setFocus();
  form.CmbType->setCurrentIndex(DocumentSizeToListPos(dstUXGA));
  // Down from UXGA lands on A6, so the separator between them is skipped; choosing A6 also
  // switches the unit to mm and the resolution to 150.
  QTest::keyClick(form.CmbType, Qt::Key_Down);
  EXPECT_EQ(form.CmbType->currentText(), QStringLiteral("A6"));
  // The model's type index is checked apart from the combo position, since the list also holds
  // separator items.
  EXPECT_EQ(form.Model.TypeIndex(), 15);
  EXPECT_EQ(form.CmbWidth->currentText(), QStringLiteral("mm"));
  EXPECT_EQ(form.EdtResolution->text(), QStringLiteral("150"));
  QTest::keyClick(form.CmbType, Qt::Key_Up);
  EXPECT_EQ(form.CmbType->currentText(), QStringLiteral("UXGA"));
  // Home goes to position 0, the custom type; the Down after it must skip the separator at
  // position 1.
  QTest::keyClick(form.CmbType, Qt::Key_Home);
  QTest::keyClick(form.CmbType, Qt::Key_Down);
  EXPECT_EQ(form.CmbType->currentIndex(), 2);  // past the separator to "1"
}

TEST_F(FormNew, TypedPixelsMatchA4Landscape) {
  TFormNew form(clipboard_);
  form.show();
  form.CmbType->setCurrentIndex(0);
  ASSERT_FALSE(form.RadHorizontal->isEnabled());
  // At 72 dpi, 842 px is 842 / 72 × 25.4 ≈ 297.0 mm and 595 px is ≈ 209.9 mm, so typing the pixels
  // is recognised as A4, and the larger width checks landscape.
  Type(*form.EdtWidth, "842");
  Type(*form.EdtHeight, "595");
  EXPECT_EQ(form.CmbType->currentText(), QStringLiteral("A4"));
  EXPECT_TRUE(form.RadHorizontal->isChecked());
  EXPECT_TRUE(form.RadHorizontal->isEnabled());
  EXPECT_EQ(form.EdtResolution->text(), QStringLiteral("72"));
  EXPECT_EQ(form.GrpSize->title(), QStringLiteral("画像サイズ ( 842 × 595 px )"));
}

TEST_F(FormNew, A4PortraitAndUnitSwitchWithoutDrift) {
  ScriptedModalRunner runner;
  // Runs while the modal dialog is open; the portrait radio swaps A4 to 210 x 297 mm, which at 150
  // dpi is 210 / 25.4 × 150 ≈ 1240 and 297 / 25.4 × 150 ≈ 1754 px.
  runner.Then([](QDialog& d) {
    auto& form = dynamic_cast<TFormNew&>(d);
    form.CmbType->setCurrentIndex(DocumentSizeToListPos(dstA4));
    QTest::mouseClick(form.RadVertical, Qt::LeftButton);
    EXPECT_EQ(form.EdtWidth->text(), QStringLiteral("210"));
    EXPECT_EQ(form.EdtHeight->text(), QStringLiteral("297"));
    EXPECT_EQ(form.EdtResolution->text(), QStringLiteral("150"));
    EXPECT_TRUE(form.RadVertical->isChecked());
    EXPECT_EQ(form.GrpSize->title(), QStringLiteral("画像サイズ ( 1240 × 1754 px )"));
    form.RadTransparent->click();
    return int(mrOk);
  });
  // The fields are name, width, height, DPI and transparency, as the checks below read them; on OK
  // the pixel size and DPI are written back and the name is kept.
  TNewDocumentValue value{"doc", 0, 0, 0, false};
  ASSERT_TRUE(ExecuteNewDocumentDialog(value, clipboard_));
  EXPECT_EQ(value.Width, 1240);
  EXPECT_EQ(value.Height, 1754);
  EXPECT_EQ(value.DPI, 150);
  EXPECT_TRUE(value.Transparent);
  EXPECT_EQ(value.Name, "doc");

  TFormNew form(clipboard_);
  form.show();
  form.CmbType->setCurrentIndex(0);
  // Resolution is typed before the width so the mm conversion uses 72 dpi: 1000 / 72 × 25.4 ≈
  // 352.778 mm.
  Type(*form.EdtResolution, "72");
  Type(*form.EdtWidth, "1000");
  form.CmbWidth->setCurrentIndex(utmm);
  // Changing either unit combo also moves the other one to the same unit.
  EXPECT_EQ(form.CmbHeight->currentIndex(), int(utmm));
  EXPECT_EQ(form.EdtWidth->text(), QStringLiteral("352.778"));
  form.CmbHeight->setCurrentIndex(utpixel);
  EXPECT_EQ(form.CmbWidth->currentIndex(), int(utpixel));
  // Going back to pixels shows exactly 1000 and the model still holds 1000.0, so the trip through
  // mm leaves no rounding drift.
  EXPECT_EQ(form.EdtWidth->text(), QStringLiteral("1000"));
  EXPECT_EQ(form.Model.NumWidth.GetValue(), 1000.0f);
}

TEST_F(FormNew, ClampAndResolutionRangeInInches) {
  TFormNew form(clipboard_);
  form.show();
  form.CmbType->setCurrentIndex(DocumentSizeToListPos(dstLETTER));
  ASSERT_EQ(form.CmbWidth->currentText(), QStringLiteral("inch"));
  Type(*form.EdtWidth, "100");
  QFocusEvent out(QEvent::FocusOut);
  // The edit keeps the typed text until focus leaves it; only then is the clamped value written
  // back.
  QApplication::sendEvent(form.EdtWidth, &out);  // leaving it shows the clamped value
  EXPECT_EQ(form.EdtWidth->text(), QStringLiteral("66.6667"));
  Type(*form.EdtWidth, "20");
  // With the width at 20 in, the model allows resolutions from 72 to 500.
  EXPECT_EQ(form.Model.NumResolution.ValueMin(), 72.0f);
  EXPECT_EQ(form.Model.NumResolution.ValueMax(), 500.0f);
  EXPECT_EQ(form.CmbType->currentIndex(), 0);  // no preset is 20 x 8.5 in
}

TEST_F(FormNew, EditedUserPresetIsKeptAlsoWhenCancelled) {
  ScriptedModalRunner runner;
  runner.Then([](QDialog& d) {
    auto& form = dynamic_cast<TFormNew&>(d);
    // dstUser2 is stored in paperSizeTbl[1]; the edits below reach that entry even though the
    // dialog ends with mrCancel.
    form.CmbType->setCurrentIndex(DocumentSizeToListPos(dstUser2));
    form.CmbWidth->setCurrentIndex(utcm);
    Type(*form.EdtWidth, "12.5");
    Type(*form.EdtResolution, "200");
    form.RadWhite->click();
    return int(mrCancel);
  });
  TNewDocumentValue value{"doc", 1, 2, 3, true};
  // A cancelled dialog returns false and leaves the value untouched, so Width is still 1.
  EXPECT_FALSE(ExecuteNewDocumentDialog(value, clipboard_));
  EXPECT_EQ(value.Width, 1);
  const TDocumentSizeInfo& u = AppProfile().paperSizeTbl[1];
  EXPECT_EQ(u.Unit, utcm);
  EXPECT_EQ(u.Width, 12.5f);
  EXPECT_EQ(u.DPI, 200);
  EXPECT_FALSE(u.Transparent);
  // Entry 0, the first user preset, was not edited and still holds the fresh preset's 640.
  EXPECT_EQ(AppProfile().paperSizeTbl[0].Width, 640.0f);

  // The next dialog shows it.
  TFormNew form(clipboard_);
  form.CmbType->setCurrentIndex(DocumentSizeToListPos(dstUser2));
  EXPECT_EQ(form.CmbWidth->currentText(), QStringLiteral("cm"));
  EXPECT_EQ(form.EdtWidth->text(), QStringLiteral("12.5"));
  EXPECT_EQ(form.EdtResolution->text(), QStringLiteral("200"));
  EXPECT_TRUE(form.RadWhite->isChecked());
}

// Typed forbidden characters never reach the edit; pasted ones do, and OK
// removes them so the name cannot point into another folder.
TEST_F(FormNew, ForbiddenNameCharactersTypedAndPasted) {
  ScriptedModalRunner runner;
  runner.Then([](QDialog& d) {
    auto& form = dynamic_cast<TFormNew&>(d);
    form.EdtFileName->clear();
    form.EdtFileName->setFocus();
    QTest::keyClicks(form.EdtFileName, QStringLiteral("a:b"));
    EXPECT_EQ(form.EdtFileName->text(), QStringLiteral("ab"));
    QApplication::clipboard()->setText(QStringLiteral("/../x?\"<>|*\\y"));
    form.EdtFileName->paste();
    if (form.EdtFileName->text() == QStringLiteral("ab"))  // no system clipboard here
      form.EdtFileName->insert(QStringLiteral("/../x?\"<>|*\\y"));
    // Pasting goes around the key filter, so every forbidden character is in the edit at this
    // point.
    EXPECT_EQ(form.EdtFileName->text(), QStringLiteral("ab/../x?\"<>|*\\y"));
    return int(mrOk);
  });
  TNewDocumentValue value{"doc", 0, 0, 0, false};
  ASSERT_TRUE(ExecuteNewDocumentDialog(value, clipboard_));
  // The dots stay and the other characters go: "ab/../x?\"<>|*\\y" becomes "ab..xy".
  EXPECT_EQ(value.Name, "ab..xy");
  // The size comes from the fresh first user preset the dialog opens on.
  EXPECT_EQ(value.Width, 640);
  EXPECT_EQ(value.Height, 480);
  EXPECT_EQ(value.DPI, 72);
}

// File > New: the dialog confirmed makes the document of its size and name.
TEST_F(FormNew, MainWindowMakesTheConfirmedDocument) {
  TMainForm form(SMainFormStart{});
  ScriptedModalRunner runner;
  // Two callbacks are queued: the first answers the first showNewImageDialog with QVGA and OK, the
  // second answers the next call with cancel.
  runner.Then([](QDialog& d) {
    auto& dialog = dynamic_cast<TFormNew&>(d);
    dialog.CmbType->setCurrentIndex(DocumentSizeToListPos(dstQVGA));
    dialog.EdtFileName->setText(QStringLiteral("絵"));
    return int(mrOk);
  });
  runner.Then([](QDialog&) { return int(mrCancel); });
  EXPECT_EQ(form.showNewImageDialog(), mrOk);
  const std::vector<TDrawWindow*> windows = form.DrawWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]->paper()->PaperSize().x, 320);
  EXPECT_EQ(windows[0]->paper()->PaperSize().y, 240);
  // A cancelled dialog makes no document, so the window count stays at one.
  EXPECT_EQ(form.showNewImageDialog(), mrCancel);
  EXPECT_EQ(form.DrawWindows().size(), 1u);
}

}  // namespace
