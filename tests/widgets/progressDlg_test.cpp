/*
 * Tests the progress dialog. ExpectShows checks that three things agree: the percent a call
 * returns, getPercent, and the "N%" text in Label3. The cases cover the layout, font and window
 * flags of the dialog. They cover the percent arithmetic: zero steps count as one, results
 * truncate, the bar stays between 0 and 100, products do not overflow, and the count holds at the
 * top of the int32 range. They also cover the static wrappers that accept a null dialog, caption
 * fallback, and the placement, stay-on-top flag and owner lifetime of windows made by
 * ShowProgressDlg.
 */
#include "gui/widgets/progressDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <limits>

#include "main/ui/monitors.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"

namespace {

class ProgressDlg : public ::testing::Test {
 protected:
  // Every test builds widgets, so each one makes sure a Qt application exists first.
  void SetUp() override { testsupport::EnsureQtApp(); }

  // Percent returned, the bar's position and the label's text agree.
  static void ExpectShows(TProgressDlg& dlg, int32_t returned, int32_t percent) {
    EXPECT_EQ(returned, percent);
    EXPECT_EQ(dlg.getPercent(), percent);
    EXPECT_EQ(dlg.Label3->text(), QString::number(percent) + "%");
  }
};

TEST_F(ProgressDlg, PartsLieAtTheirPlaces) {
  TProgressDlg dlg;
  // The dialog has a fixed client size of 272 x 88, and every box in the layout check below lies
  // inside it.
  EXPECT_EQ(dlg.size(), QSize(272, 88));
  // LayoutMatches compares each named widget's box in window coordinates with the given (x, y, w,
  // h).
  EXPECT_TRUE(testsupport::LayoutMatches(dlg, {
                                                  {"Label1", dlg.Label1, {16, 12, 240, 13}},
                                                  {"Label2", dlg.Label2, {16, 36, 240, 13}},
                                                  {"ProgressBar1", dlg.ProgressBar1, {16, 60, 205, 15}},
                                                  {"Label3", dlg.Label3, {224, 61, 32, 13}},
                                              }));
  EXPECT_EQ(dlg.ProgressBar1->minimum(), 0);
  EXPECT_EQ(dlg.ProgressBar1->maximum(), 100);
  // The bar draws no text of its own, because Label3 beside it shows the percent.
  EXPECT_FALSE(dlg.ProgressBar1->isTextVisible());
  // A new dialog shows "100%" before any reset.
  EXPECT_EQ(dlg.Label3->text(), "100%");
  // The parts write in the interface font of the base form.
  EXPECT_EQ(dlg.Label3->font().family(), QString::fromStdU16String(dlg.UIFont().Name));
  EXPECT_EQ(dlg.Label3->font().pixelSize(), dlg.UIFont().Height);
  EXPECT_TRUE(dlg.Label3->alignment() & Qt::AlignRight);
  // No close, minimise or maximise button: the operation ends the window.
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(ProgressDlg, NoStepsCountAsOneAndShowZero) {
  TProgressDlg dlg;
  // reset(0, 0) stores 1 step, so the percent is 0 / 1 = 0; incStep(1) then gives 1 / 1 = 100.
  ExpectShows(dlg, dlg.reset(0, 0), 0);
  EXPECT_EQ(dlg.GetSteps(), 1);
  ExpectShows(dlg, dlg.incStep(1), 100);
}

TEST_F(ProgressDlg, ThreeStepsShowThirdsThenHundred) {
  TProgressDlg dlg;
  ExpectShows(dlg, dlg.reset(3, 0), 0);
  // The percent truncates: 1 × 100 / 3 = 33, and 2 × 100 / 3 = 66.67 shows as 66.
  ExpectShows(dlg, dlg.incStep(1), 33);
  ExpectShows(dlg, dlg.incStep(1), 66);
  ExpectShows(dlg, dlg.incStep(1), 100);
  EXPECT_EQ(dlg.GetValue(), 3);
  // Beyond the count, and back below it.
  ExpectShows(dlg, dlg.incStep(5), 100);
  EXPECT_EQ(dlg.GetValue(), 8);
  ExpectShows(dlg, dlg.setStep(1), 33);
  // Below zero the bar stays empty.
  ExpectShows(dlg, dlg.setStep(-2), 0);
}

TEST_F(ProgressDlg, LargeCountsKeepTheWholeProduct) {
  TProgressDlg dlg;
  // 100,000,000 × 100 = 10^10, which does not fit in 32 bits; the expected 50 shows that the whole
  // product is kept.
  ExpectShows(dlg, dlg.reset(200'000'000, 100'000'000), 50);
  // 30,000,000 × 100 = 3 × 10^9, which is more than 2,147,483,647, so a 32-bit product would turn
  // negative.
  ExpectShows(dlg, dlg.reset(60'000'000, 30'000'000), 50);  // went negative in 32 bits
  // The count held at the top of its range rather than wrapping round.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  ExpectShows(dlg, dlg.reset(kMax, kMax), 100);
  // One more step at the maximum keeps the value at the maximum instead of wrapping round to a
  // negative number.
  ExpectShows(dlg, dlg.incStep(1), 100);
  EXPECT_EQ(dlg.GetValue(), kMax);
}

TEST_F(ProgressDlg, MissingDialogDoesNothingAndAnswersZero) {
  // With a null dialog, the static setters do nothing and every static call that returns a number
  // returns 0.
  TProgressDlg::setMsg1(nullptr, "a");
  TProgressDlg::setMsg2(nullptr, "b");
  EXPECT_EQ(TProgressDlg::reset(nullptr, 3, 2), 0);
  EXPECT_EQ(TProgressDlg::setStep(nullptr, 3), 0);
  EXPECT_EQ(TProgressDlg::incStep(nullptr, 1), 0);

  // With a dialog the same calls reach it.
  TProgressDlg dlg;
  TProgressDlg::setMsg1(&dlg, "a");
  TProgressDlg::setMsg2(&dlg, "b");
  EXPECT_EQ(dlg.Label1->text(), "a");
  EXPECT_EQ(dlg.Label2->text(), "b");
  // reset(&dlg, 3, 2) gives 2 × 100 / 3 = 66; one more step gives 100, and setStep(1) gives 33.
  EXPECT_EQ(TProgressDlg::reset(&dlg, 3, 2), 66);
  EXPECT_EQ(TProgressDlg::incStep(&dlg, 1), 100);
  EXPECT_EQ(TProgressDlg::setStep(&dlg, 1), 33);
}

TEST_F(ProgressDlg, CaptionIsGivenOrTheApplicationsName) {
  TProgressDlg dlg;
  dlg.setCaptions("保存", "一行目", "二行目");
  EXPECT_EQ(dlg.windowTitle(), "保存");
  EXPECT_EQ(dlg.Label1->text(), "一行目");
  EXPECT_EQ(dlg.Label2->text(), "二行目");

  // The display name is saved here and restored at the end, so the other tests see the name they
  // expect. An empty caption falls back to that name.
  const QString before = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName("Quillorama test");
  dlg.setCaption("");
  EXPECT_EQ(dlg.windowTitle(), "Quillorama test");
  QGuiApplication::setApplicationDisplayName(before);
}

TEST_F(ProgressDlg, ShowMakesAShownWindowCentredOnItsOwner) {
  QWidget owner;
  owner.setGeometry(100, 80, 600, 400);
  owner.show();

  std::unique_ptr<TProgressDlg> dlg = ShowProgressDlg(&owner, 4, "一", "二", true);
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_TRUE(dlg->isWindow());
  EXPECT_EQ(dlg->GetOwnerForm(), &owner);
  EXPECT_EQ(dlg->windowTitle(), QGuiApplication::applicationDisplayName());
  EXPECT_EQ(dlg->Label1->text(), "一");
  EXPECT_EQ(dlg->Label2->text(), "二");
  EXPECT_EQ(dlg->GetSteps(), 4);
  EXPECT_EQ(dlg->GetValue(), 0);
  EXPECT_EQ(dlg->getPercent(), 0);
  EXPECT_TRUE(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
  const QPoint centre = owner.frameGeometry().center();
  const QPoint dlgCentre = dlg->frameGeometry().center();
  // A tolerance of 2 pixels in Manhattan distance allows for rounding when the dialog is centred.
  EXPECT_LE((centre - dlgCentre).manhattanLength(), 2)
      << testsupport::BoxText(dlg->frameGeometry()) << " over "
      << testsupport::BoxText(owner.frameGeometry());

  std::unique_ptr<TProgressDlg> other = ShowProgressDlg(nullptr, 1, "", "", false);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(ProgressDlg, ShowKeepsTheWindowOnTheOwnersMonitor) {
  const TFixedMonitors monitors({{0, 0, 1024, 768}, {1024, 0, 2048, 768}});
  const TMonitorLayer* before = SetMonitorLayer(&monitors);
  QWidget owner;
  // The owner spans x from 1800 to 2400 and y from 600 to 1000, so a dialog centred on it would
  // cross the monitor's edge. The checks on the next lines expect its right and bottom edges to
  // meet 2048 and 768.
  owner.setGeometry(1800, 600, 600, 400);  // past the second monitor's corner
  owner.show();
  std::unique_ptr<TProgressDlg> dlg = ShowProgressDlg(&owner, 1, "", "", false);
  ASSERT_NE(dlg, nullptr);
  const QRect frame = dlg->frameGeometry();
  EXPECT_EQ(frame.right() + 1, 2048) << testsupport::BoxText(frame);
  EXPECT_EQ(frame.bottom() + 1, 768) << testsupport::BoxText(frame);
  SetMonitorLayer(before);
}

// The caller frees the dialog, also after its owner.
TEST_F(ProgressDlg, OutlivesItsOwner) {
  auto owner = std::make_unique<QWidget>();
  owner->show();
  std::unique_ptr<TProgressDlg> dlg = ShowProgressDlg(owner.get(), 2, "", "", false);
  ASSERT_NE(dlg, nullptr);
  // Once the owner is destroyed, the dialog reports no owner but still works: 1 step of 2 gives
  // 50.
  owner.reset();
  EXPECT_EQ(dlg->GetOwnerForm(), nullptr);
  EXPECT_EQ(dlg->incStep(1), 50);
}

}  // namespace
