// The canvas-size and resolution dialogs scripted offscreen: what each
// answers, the anchor picker under the pointer, the scaling mode, and a
// canvas resize from the Image menu that undoes.
#include "gui/mainwindow/sizeDialogs.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <string>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainMenus.h"
#include "main/docwindow/paperCommandHost.h"
#include "main/events/eventMngr.h"
#include "main/paper/Paper.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace sizeDialogs_test {

using testsupport::ScriptedModalRunner;

// Returns the midpoint of one anchor cell's rectangle, in the picker's own coordinates, so a
// simulated click lands inside that cell and not on its edge or on the margin. Integer division
// rounds the midpoint down.
QPoint CellCentre(const TSizePositionControl& APicker, TImageSizePosition ACell) {
  const TRect r = APicker.PositionRects()[ACell];
  return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// app_ is declared before runner_, so the Qt application exists before the runner is built. Each
// runner_.Then queues a script for the next modal dialog. The script acts on the dialog, and its
// return value becomes the dialog's modal result.
class SizeDialogs : public ::testing::Test {
 protected:
  testsupport::QtAppFirst app_;
  ScriptedModalRunner runner_;
};

// The dialog opens for 1000×500. Ticking the relative box turns the pixel fields into a change
// that starts at 0. Typing 200 then gives 1000+200=1200 wide and 500+0=500 high, as the group
// title shows. All three values come back through the references: width, height and the anchor
// clicked last.
TEST_F(SizeDialogs, ImageSizeRelativeEntryAndAnchor) {
  runner_.Then([](QDialog& ADialog) {
    auto& f = dynamic_cast<TFormImageSize&>(ADialog);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("画像サイズ"));
    EXPECT_EQ(f.Controls.LblSize->text(), QString::fromUtf8("1000 × 500 pixel"));
    // The anchor passed in is not shown: the picker starts at the centre.
    EXPECT_EQ(f.FPosition->Position(), ispCenterMiddle);
    EXPECT_EQ(f.FPosition->size(), QSize(84, 84));
    // In relative mode the pixel fields hold the change, not the size, so both show 0 right after
    // the tick.
    f.ChkRelation->setChecked(true);
    EXPECT_EQ(f.Controls.EdtPixelW->text(), "0");
    EXPECT_EQ(f.Controls.EdtPixelH->text(), "0");
    f.Controls.EdtPixelW->setFocus();
    f.Controls.EdtPixelW->selectAll();
    QTest::keyClicks(f.Controls.EdtPixelW, "200");
    EXPECT_EQ(f.Controls.GroupPixel->title(), QString::fromUtf8("ピクセル ( 1200 × 500 px )"));
    // A press on the margin keeps the choice; one on a cell takes it.
    QTest::mouseClick(f.FPosition, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(f.FPosition->Position(), ispCenterMiddle);
    QTest::mouseClick(f.FPosition, Qt::LeftButton, {}, CellCentre(*f.FPosition, ispRightBottom));
    EXPECT_EQ(f.FPosition->Position(), ispRightBottom);
    return int(mrOk);
  });
  int32_t w = 1000;
  int32_t h = 500;
  TImageSizePosition anchor = ispLeftTop;
  // The last argument is the resolution in dpi.
  EXPECT_TRUE(ExecuteImageSizeDialog(w, h, anchor, 72));
  EXPECT_EQ(w, 1200);
  EXPECT_EQ(h, 500);
  EXPECT_EQ(anchor, ispRightBottom);
}

// Both cases leave w and the anchor as they were. OK at 100 percent still answers false although
// the anchor was clicked to left-top, so an anchor change alone does not count as a change. Cancel
// answers false even with a real size of 50 percent entered.
TEST_F(SizeDialogs, ImageSizeAnswersFalseForTheSameSizeOrCancel) {
  struct Case {
    const char* what;
    bool ok;
    float percent;
  };
  const Case cases[] = {{"same size, other anchor", true, 100}, {"cancel", false, 50}};
  for (const Case& c : cases) {
    // The script captures c by reference. That holds because ExecuteImageSizeDialog consumes the
    // script within the same loop pass, while c is still alive.
    runner_.Then([&c](QDialog& ADialog) {
      auto& f = dynamic_cast<TFormImageSize&>(ADialog);
      f.Model.NumWidth.SetValue(c.percent);
      QTest::mouseClick(f.FPosition, Qt::LeftButton, {}, CellCentre(*f.FPosition, ispLeftTop));
      return int(c.ok ? mrOk : mrCancel);
    });
    int32_t w = 1000;
    int32_t h = 500;
    TImageSizePosition anchor = ispCenterMiddle;
    EXPECT_FALSE(ExecuteImageSizeDialog(w, h, anchor, 72)) << c.what;
    EXPECT_EQ(w, 1000) << c.what;
    EXPECT_EQ(anchor, ispCenterMiddle) << c.what;
  }
  // 50 % from the unit list's percent entry.
  runner_.Then([](QDialog& ADialog) {
    auto& f = dynamic_cast<TFormImageSize&>(ADialog);
    // The width unit list starts at percent, so typing 50 halves the width: 1000 becomes 500. The
    // height stays 500, so only the width changes here.
    EXPECT_EQ(f.Controls.CmbWidth->currentText(), "%");
    f.Controls.EdtWidth->setFocus();
    f.Controls.EdtWidth->selectAll();
    QTest::keyClicks(f.Controls.EdtWidth, "50");
    return int(mrOk);
  });
  int32_t w = 1000;
  int32_t h = 500;
  TImageSizePosition anchor = ispCenterMiddle;
  EXPECT_TRUE(ExecuteImageSizeDialog(w, h, anchor, 72));
  EXPECT_EQ(w, 500);
  EXPECT_EQ(h, 500);
}

// Holding the physical size, doubling the resolution doubles both pixel counts. At 72 dpi, 200×100
// pixels are about 2.78×1.39 inch; at 144 dpi that is 400×200. Width and height are switched to
// inch and cm first, and the pixel result is the same whatever unit is shown.
TEST_F(SizeDialogs, ResolutionDoublingAndScalingMode) {
  runner_.Then([](QDialog& ADialog) {
    auto& f = dynamic_cast<TFormResolution&>(ADialog);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("画像解像度"));
    EXPECT_TRUE(f.ChkConstraint->isChecked());
    EXPECT_FALSE(f.EdtResolution->isHidden());
    f.Controls.CmbWidth->setCurrentIndex(1);   // inch
    f.Controls.CmbHeight->setCurrentIndex(2);  // cm
    f.EdtResolution->setFocus();
    f.EdtResolution->selectAll();
    QTest::keyClicks(f.EdtResolution, "144");
    EXPECT_EQ(f.Controls.EdtPixelW->text(), "400");
    EXPECT_EQ(f.Controls.EdtPixelH->text(), "200");
    return int(mrOk);
  });
  int32_t w = 200;
  int32_t h = 100;
  int32_t dpi = 72;
  EXPECT_TRUE(ExecuteResolutionDialog(w, h, dpi, 0));
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 200);
  EXPECT_EQ(dpi, 144);

  // 1200 dpi opens at 600: OK alone returns a change of resolution.
  runner_.Then([](QDialog& ADialog) {
    auto& f = dynamic_cast<TFormResolution&>(ADialog);
    EXPECT_EQ(f.EdtResolution->text(), "600");
    return int(mrOk);
  });
  dpi = 1200;
  // The dialog reports the reduced 600 dpi while w stays 400. Lowering the resolution at opening
  // does not rescale the pixels.
  EXPECT_TRUE(ExecuteResolutionDialog(w, h, dpi, 0));
  EXPECT_EQ(dpi, 600);
  EXPECT_EQ(w, 400);

  // The scaling dialog: its own caption, no resolution row, 28 pixels
  // shorter; OK without a change answers false.
  int shorter = 0;
  // The last argument 1 opens the scaling form of the same dialog. The script stores the height
  // difference from the resolution layout's client height for the check after the dialog closes.
  runner_.Then([&shorter](QDialog& ADialog) {
    auto& f = dynamic_cast<TFormResolution&>(ADialog);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("拡大縮小"));
    EXPECT_TRUE(f.EdtResolution->isHidden());
    shorter = sizeDialogLayout::kResolutionClient.height() - f.height();
    return int(mrOk);
  });
  EXPECT_FALSE(ExecuteResolutionDialog(w, h, dpi, 1));
  EXPECT_EQ(shorter, 28);
}

// Before InstallSizeDialogs, the host's dialog commands answer false and no script runs (Runs
// stays 0). Once installed, the image-size command opens the dialog and writes the 300 into
// size.Width. After RemoveSizeDialogs it answers false again without a dialog, so Runs stays 1.
// size.Width is checked after the removal, so the value was written during the call.
TEST_F(SizeDialogs, UninstalledTheCommandsAreCancelledWithoutADialog) {
  TImageSizeValue size{100, 100, 4};
  TResolutionValue reso{100, 100, 72};
  EXPECT_FALSE(NoPaperCommandHost().ExecuteImageSizeDialog(size, 72));
  EXPECT_FALSE(NoPaperCommandHost().ExecuteResolutionDialog(reso));
  EXPECT_EQ(runner_.Runs(), 0);
  InstallSizeDialogs();
  runner_.Then([](QDialog& ADialog) {
    dynamic_cast<TFormImageSize&>(ADialog).Model.NumPixelW.SetValue(300);
    return int(mrOk);
  });
  EXPECT_TRUE(NoPaperCommandHost().ExecuteImageSizeDialog(size, 72));
  RemoveSizeDialogs();
  EXPECT_EQ(size.Width, 300);
  EXPECT_EQ(runner_.Runs(), 1);
  EXPECT_FALSE(NoPaperCommandHost().ExecuteImageSizeDialog(size, 72));
  EXPECT_EQ(runner_.Runs(), 1);
}

// The Image menu's canvas size through the main window: one recorded event,
// undone from the Edit menu.
TEST_F(SizeDialogs, CanvasResizeFromTheImageMenuUndoes) {
  // A 160×120 red PNG in a temporary directory gives the main window a real document to resize.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string picture = dir.path().toStdString() + "/picture.png";
  QImage image(160, 120, QImage::Format_RGB32);
  image.fill(QColor(255, 0, 0));
  ASSERT_TRUE(image.save(QString::fromStdString(picture), "PNG"));

  TMainForm form(SMainFormStart{});
  form.resize(800, 600);
  form.show();
  TDrawWindowWidget* widget = form.openFile(picture);
  ASSERT_NE(widget, nullptr);
  TPaper& p = *widget->Window().paper();
  // Refreshes the action's enabled state before firing it and asserts that it is enabled. A
  // disabled menu item therefore fails the test instead of silently doing nothing.
  const auto trigger = [&](TMainAction AAction) {
    QAction& action = form.Actions().Action(AAction);
    form.Actions().UpdateAction(AAction);
    ASSERT_TRUE(action.isEnabled());
    action.trigger();
  };
  // 200×90 is wider and shorter than 160×120, so the width grows and the height is cut, anchored
  // at the left-top cell.
  runner_.Then([](QDialog& ADialog) {
    auto& f = dynamic_cast<TFormImageSize&>(ADialog);
    f.Model.NumPixelW.SetValue(200);
    f.Model.NumPixelH.SetValue(90);
    QTest::mouseClick(f.FPosition, Qt::LeftButton, {}, CellCentre(*f.FPosition, ispLeftTop));
    return int(mrOk);
  });
  // The event manager's length is read before and after. The resize must add at least one event,
  // and the Edit menu's undo must restore 160×120.
  const uint32_t before = p.__getEventMngr()->getCurLength();
  trigger(TMainAction::ActImgSize);
  EXPECT_EQ(runner_.Runs(), 1);
  EXPECT_EQ(p.PaperSize().x, 200);
  EXPECT_EQ(p.PaperSize().y, 90);
  const uint32_t resized = p.__getEventMngr()->getCurLength();
  EXPECT_GT(resized, before);
  trigger(TMainAction::ActEditUndo);
  EXPECT_EQ(p.PaperSize().x, 160);
  EXPECT_EQ(p.PaperSize().y, 120);

  // Cancelled: nothing changes.
  runner_.Then([](QDialog&) { return int(mrCancel); });
  // A cancelled dialog still runs its script (Runs becomes 2) but leaves the paper at 160×120.
  trigger(TMainAction::ActImgSize);
  EXPECT_EQ(runner_.Runs(), 2);
  EXPECT_EQ(p.PaperSize().x, 160);
  form.close();
}

}  // namespace sizeDialogs_test
