// The progress window as the window system shows it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProgressBar>

#include "gui/widgets/progressDlg.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"

namespace {

// These tests look at what an X server shows; ctest runs them under
// xvfb-run on Qt's xcb platform. Anywhere else they would pass without
// having seen a screen.
TEST(ProgressDlgScreen, RunsOnAnXServer) {
  testsupport::EnsureQtApp();
  EXPECT_EQ(QGuiApplication::platformName(), "xcb")
      << "run under xvfb-run with QT_QPA_PLATFORM=xcb, as ctest does";
}

TEST(ProgressDlgScreen, HalfwayBarIsFilledToItsMiddle) {
  testsupport::EnsureQtApp();
  std::unique_ptr<TProgressDlg> dlg =
      ShowProgressDlg(nullptr, 200'000'000, "処理中", "100,000,000 / 200,000,000", true);
  ASSERT_NE(dlg, nullptr);
  ASSERT_EQ(dlg->setStep(100'000'000), 50);
  ASSERT_TRUE(testsupport::ShowAndWait(*dlg));

  const QRect bar(16, 60, 205, 15);
  EXPECT_TRUE(testsupport::LayoutMatches(*dlg, {{"ProgressBar1", dlg->ProgressBar1, bar}}));

  const QImage shot = testsupport::GrabScreenOver(*dlg);
  ASSERT_EQ(shot.size(), QSize(TProgressDlg::ClientWidth, TProgressDlg::ClientHeight));

  // The fill ends near the bar's middle: probes a few pixels either side of
  // it, and further out, across the bar's middle row.
  const int y = bar.center().y();
  const int edge = bar.left() + bar.width() / 2;
  const QPoint filledFar(bar.left() + 10, y), filledNear(edge - 6, y);
  const QPoint emptyNear(edge + 6, y), emptyFar(bar.right() - 10, y);
  EXPECT_TRUE(testsupport::ColoursDiffer(shot, filledNear, emptyNear, 40));
  EXPECT_TRUE(testsupport::ColoursDiffer(shot, filledFar, emptyFar, 40));
  const QColor filled = shot.pixelColor(filledFar), empty = shot.pixelColor(emptyFar);
  EXPECT_TRUE(testsupport::ColourNear(shot, filledNear, filled, 12));
  EXPECT_TRUE(testsupport::ColourNear(shot, emptyNear, empty, 12));
  // The chunk has the style's highlight hue, the groove does not.
  const QColor highlight = dlg->ProgressBar1->palette().color(QPalette::Highlight);
  EXPECT_LT(testsupport::ColourDistance(filled, highlight),
            testsupport::ColourDistance(empty, highlight));
}

}  // namespace
