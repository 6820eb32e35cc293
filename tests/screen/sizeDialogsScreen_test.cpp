// The canvas-size and resolution dialogs as the window system shows them,
// each opened from its Image menu command: the controls at their places and
// the anchor picker's chosen cell drawn in the highlight-text colour.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainMenus.h"
#include "gui/mainwindow/sizeDialogs.h"
#include "main/paper/Paper.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/scriptedDialogs.h"
#include "tests/screen/dialogScreen.h"
#include "tests/screen/mainFormAlone.h"

namespace sizeDialogsScreen_test {

namespace L = sizeDialogLayout;
using testsupport::LayoutBox;
using testsupport::Choose;
using testsupport::LayoutMatches;
using testsupport::ShowAndCheck;
using testsupport::WriteBluePicture;

// Layout boxes inside a group are given relative to the group; moving them by the group's top-left
// corner gives dialog coordinates, so a row at (80, 16) in a group at (8, 40) lands at (88, 56).
QRect InGroup(const QRect& AGroup, const QRect& ABox) { return ABox.translated(AGroup.topLeft()); }

TEST(SizeDialogsScreen, EachDialogOpensFromItsMenuWithItsLayout) {
  testsupport::QtAppFirst app;
  QTemporaryDir dir;
  std::string picture;
  // The helper's own assertions only end the helper, so this wrapper stops the test as well if the
  // picture could not be written.
  ASSERT_NO_FATAL_FAILURE(WriteBluePicture(dir, picture));

  TMainForm form(SMainFormStart{});
  ASSERT_TRUE(testsupport::ShowMainForm(form));
  // The Image menu's commands need an open document, and the dialogs read their values from this
  // 160 × 120 picture.
  TDrawWindowWidget* widget = form.openFile(picture);
  ASSERT_NE(widget, nullptr);

  testsupport::ScriptedModalRunner runner;
  // The check runs when the runner takes the dialog's modal turn, with the dialog already cast to
  // its type.
  runner.Then(ShowAndCheck<TFormImageSize>([](TFormImageSize& f) {
    const TSizeDialogControls& c = f.Controls;
    EXPECT_EQ(f.size(), L::kImageSizeClient);
    EXPECT_TRUE(LayoutMatches(
        f, {{"LblSize", c.LblSize, L::kLblSize},
            {"GroupPixel", c.GroupPixel, L::kGroupPixel},
            {"EdtPixelW", c.EdtPixelW, InGroup(L::kGroupPixel, L::kRowEdit1)},
            {"EdtPixelH", c.EdtPixelH,
             InGroup(L::kGroupPixel, L::kRowEdit1.translated(0, L::kRowStep))},
            {"GroupSize", c.GroupSize, L::kGroupSize},
            {"EdtWidth", c.EdtWidth, InGroup(L::kGroupSize, L::kRowEdit1)},
            {"CmbHeight", c.CmbHeight,
             InGroup(L::kGroupSize, L::kRowUnit1.translated(0, L::kRowStep))},
            {"ChkRelation", f.ChkRelation, L::kChkRelation},
            {"FPosition", f.FPosition, L::kBoxPosition},
            {"OK", f.ButtonOK, QRect(216, 8, 88, 20)}}));
    // 160 is the opened picture's width in pixels.
    EXPECT_EQ(c.EdtPixelW->text(), "160");
    EXPECT_EQ(c.LblSize->text(), QString::fromUtf8("160 × 120 pixel"));
    // The centre cell shows the highlight-text colour on the screen.
    const QImage shot = f.grab().toImage();
    const TRect centre = f.FPosition->PositionRects()[ispCenterMiddle];
    const QPoint at = f.FPosition->mapTo(&f, QPoint((centre.Left + centre.Right) / 2,
                                                    (centre.Top + centre.Bottom) / 2));
    // A distance of up to 8 allows for small blending at the sampled pixel.
    EXPECT_LE(testsupport::ColourDistance(shot.pixelColor(at),
                                          f.palette().color(QPalette::HighlightedText)),
              8);
  }));
  // Choose opens the command from the Image menu; one run shows the dialog came up exactly once.
  Choose(form, TMainMenu::mmImage, TMainAction::ActImgSize);
  EXPECT_EQ(runner.Runs(), 1);

  // The same runner takes a second script, so its run count keeps adding up, reaching 2 after the
  // resolution dialog.
  runner.Then(ShowAndCheck<TFormResolution>([](TFormResolution& f) {
    const TSizeDialogControls& c = f.Controls;
    EXPECT_EQ(f.size(), L::kResolutionClient);
    // The resolution dialog is checked with the same group boxes, so the shared controls must sit
    // where they do in the size dialog.
    EXPECT_TRUE(LayoutMatches(
        f, {{"GroupPixel", c.GroupPixel, L::kGroupPixel},
            {"GroupSize", c.GroupSize, L::kGroupSize},
            {"CmbWidth", c.CmbWidth, InGroup(L::kGroupSize, L::kRowUnit1)},
            {"ChkConstraint", f.ChkConstraint, L::kChkConstraint},
            {"EdtResolution", f.EdtResolution, L::kEdtResolution},
            {"Cancel", f.ButtonCancel, QRect(216, 40, 88, 20)}}));
    EXPECT_TRUE(f.EdtResolution->isVisible());
  }));
  Choose(form, TMainMenu::mmImage, TMainAction::ActImgReso);
  EXPECT_EQ(runner.Runs(), 2);
  // The document's width is still 160 after both dialogs.
  EXPECT_EQ(widget->Window().paper()->PaperSize().x, 160);
  form.close();
}

}  // namespace sizeDialogsScreen_test
