#include "gui/forms/messageDlgs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QThread>
#include <QWidget>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gui/base/messageBoxes.h"
#include "main/raster/warning.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace {

const QString kCaption = QString::fromUtf8("警告 (Quillorama 5.5)");

// The warning boxes installed for a test, and the sink before them back after.
class MessageDlgs : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureQtApp();
    ASSERT_TRUE(InstallWarningBoxes(false));
  }
  void TearDown() override {
    RemoveWarningBoxes();
    QCoreApplication::sendPostedEvents();
  }
  testsupport::ScriptedMessageBoxes boxes_;
};

TEST_F(MessageDlgs, WarningIsABoxWithOkAndTheProgramsCaption) {
  ShowWarning(QStringLiteral("one"));
  ::ShowWarning("two");  // any subsystem's warning, through the sink
  ShowWarningBox(QStringLiteral("three"), nullptr, QStringLiteral("own caption"));
  ASSERT_EQ(boxes_.Asked().size(), 3u);
  const struct {
    const char* text;
    QString caption;
  } expected[] = {{"one", kCaption}, {"two", kCaption}, {"three", QStringLiteral("own caption")}};
  for (size_t i = 0; i < 3; ++i) {
    const TMessageBoxRequest& r = boxes_.Asked()[i];
    EXPECT_EQ(r.Kind, TMessageBoxKind::Warning) << i;
    EXPECT_EQ(r.Buttons, uint32_t{mbOK}) << i;
    EXPECT_EQ(r.Text, QString::fromUtf8(expected[i].text)) << i;
    EXPECT_EQ(r.Caption, expected[i].caption) << i;
  }
}

TEST_F(MessageDlgs, WarningOwnerIsGivenElseActiveElseMainWindow) {
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  ShowWarning(QStringLiteral("no window at all"));
  QWidget given;
  ShowWarningBox(QStringLiteral("given"), &given);
  QMainWindow mainWindow;
  ShowWarning(QStringLiteral("main window exists"));
  QWidget active;
  active.show();
  QApplication::setActiveWindow(&active);
  const bool activeTook = QApplication::activeWindow() == &active;
  ShowWarning(QStringLiteral("a window is active"));
  ShowWarningBox(QStringLiteral("given beats active"), &given);
  QApplication::setActiveWindow(nullptr);
  active.hide();

  ASSERT_EQ(boxes_.Asked().size(), 5u);
  EXPECT_EQ(boxes_.Asked()[0].Owner, nullptr);
  EXPECT_EQ(boxes_.Asked()[1].Owner, &given);
  EXPECT_EQ(boxes_.Asked()[2].Owner, &mainWindow);
  EXPECT_TRUE(activeTook);
  EXPECT_EQ(boxes_.Asked()[3].Owner, &active);
  EXPECT_EQ(boxes_.Asked()[4].Owner, &given);
}

TEST_F(MessageDlgs, InformationAndConfirmationsGiveTheButtonsResult) {
  boxes_.Answer(mrOk);
  boxes_.Answer(mrYes);
  boxes_.Answer(mrNo);
  boxes_.Answer(mrCancel);
  boxes_.Answer(mrYes);
  ShowInformation(QStringLiteral("info"));
  EXPECT_EQ(ConfirmYesNoCancel(QStringLiteral("q1")), 6);
  EXPECT_EQ(ConfirmYesNoCancel(QStringLiteral("q2")), 7);
  EXPECT_EQ(ConfirmYesNoCancel(QStringLiteral("q3")), 2);
  EXPECT_EQ(ConfirmWithButtons(QStringLiteral("q4"), 3), 6);
  ASSERT_EQ(boxes_.Asked().size(), 5u);
  EXPECT_EQ(boxes_.Asked()[0].Kind, TMessageBoxKind::Information);
  EXPECT_EQ(boxes_.Asked()[0].Buttons, uint32_t{mbOK});
  EXPECT_EQ(boxes_.Asked()[0].Owner, nullptr);
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(boxes_.Asked()[i].Kind, TMessageBoxKind::Confirmation);
    EXPECT_EQ(boxes_.Asked()[i].Buttons, uint32_t{mbYes | mbNo | mbCancel});
  }
  EXPECT_EQ(boxes_.Asked()[4].Buttons, uint32_t{mbYes | mbNo});
}

TEST_F(MessageDlgs, ConfirmationButtonSetsMapOneByOne) {
  const struct {
    uint32_t set;
    uint32_t shown;
  } cases[] = {
      {cbYes, mbYes},
      {cbNo, mbNo},
      {cbOK, mbOK},
      {cbCancel, mbCancel},
      {cbAbort, mbAbort},
      {cbRetry, mbRetry},
      {cbIgnore, mbIgnore},
      {cbOK | cbCancel, mbOK | mbCancel},
      {cbAbort | cbRetry | cbIgnore, mbAbort | mbRetry | mbIgnore},
      {cbYes | (1u << 7) | (1u << 10), mbYes},  // buttons no box offers are dropped
      {0, mbOK},                                // an empty set still closes with OK
      {1u << 9, mbOK},
  };
  for (const auto& c : cases)
    (void)ConfirmWithButtons(QStringLiteral("q"), c.set);
  ASSERT_EQ(boxes_.Asked().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(boxes_.Asked()[i].Buttons, cases[i].shown) << "set " << cases[i].set;
  }
}

// A headless run keeps its own sink (the render run's, here a collector in
// its place): no box, the text goes to that sink.
TEST(MessageDlgsHeadless, WarningShowsNoBoxAndGoesToTheRunsSink) {
  testsupport::EnsureQtApp();
  testsupport::ScriptedMessageBoxes boxes;
  WarningCollector runSink;
  EXPECT_FALSE(InstallWarningBoxes(true));
  EXPECT_FALSE(WarningBoxesInstalled());
  ShowWarning(QStringLiteral("a"));
  ShowWarningBox(QStringLiteral("b"), nullptr, QStringLiteral("c"));
  ::ShowWarning("d");
  EXPECT_TRUE(boxes.Asked().empty());
  EXPECT_EQ(runSink.messages(), (std::vector<std::string>{"a", "b", "d"}));
  RemoveWarningBoxes();  // nothing installed: the run's sink stays
  ::ShowWarning("e");
  EXPECT_EQ(runSink.count(), 4);
}

TEST(MessageDlgsInstall, RemovingPutsTheSinkBeforeBack) {
  testsupport::EnsureQtApp();
  testsupport::ScriptedMessageBoxes boxes;
  WarningCollector before;
  ASSERT_TRUE(InstallWarningBoxes(false));
  EXPECT_TRUE(InstallWarningBoxes(false));  // twice is once
  ::ShowWarning("boxed");
  RemoveWarningBoxes();
  ::ShowWarning("collected");
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_EQ(before.messages(), std::vector<std::string>{"collected"});
}

// A collector made while the boxes are in and destroyed after they went puts
// the boxes' sink back uninstalled: a warning then reaches the sink the boxes
// replaced instead of going round between the two for ever.
TEST(MessageDlgsInstall, StaleBoxSinkHandsTheTextToTheSinkBefore) {
  testsupport::EnsureQtApp();
  testsupport::ScriptedMessageBoxes boxes;
  WarningCollector before;
  ASSERT_TRUE(InstallWarningBoxes(false));
  auto inner = std::make_unique<WarningCollector>();
  RemoveWarningBoxes();
  inner.reset();
  ::ShowWarning("late");
  EXPECT_TRUE(boxes.Asked().empty());
  EXPECT_EQ(before.messages(), std::vector<std::string>{"late"});
}

// Records the thread each box is shown on.
class ThreadRecordingBoxes : public testsupport::ScriptedMessageBoxes {
 public:
  TModalResult Show(const TMessageBoxRequest& request) override {
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.push_back(QThread::currentThread());
    return ScriptedMessageBoxes::Show(request);
  }
  std::vector<QThread*> Threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::vector<QThread*> threads_;
};

// A warning of a worker thread (a merge, say) never shows a box there: it is
// shown on the main thread when that gets to its events, the worker not
// waiting for it.
TEST(MessageDlgsThreads, WorkerWarningIsShownOnTheMainThread) {
  testsupport::EnsureQtApp();
  ThreadRecordingBoxes boxes;
  ASSERT_TRUE(InstallWarningBoxes(false));
  QWidget owner;
  std::thread worker([&owner] {
    ::ShowWarning("merge failed");
    ShowWarningBox(QStringLiteral("with owner"), &owner, QStringLiteral("cap"));
    ShowInformation(QStringLiteral("note"));
    // A question cannot wait for the main thread: it is refused.
    EXPECT_EQ(ConfirmYesNoCancel(QStringLiteral("q")), mrCancel);
  });
  worker.join();
  EXPECT_TRUE(boxes.Threads().empty());
  QCoreApplication::sendPostedEvents();
  RemoveWarningBoxes();

  const std::vector<QThread*> threads = boxes.Threads();
  ASSERT_EQ(threads.size(), 3u);
  for (QThread* t : threads)
    EXPECT_EQ(t, QCoreApplication::instance()->thread());
  EXPECT_EQ(boxes.Asked()[0].Text, QStringLiteral("merge failed"));
  EXPECT_EQ(boxes.Asked()[0].Caption, kCaption);
  EXPECT_EQ(boxes.Asked()[1].Caption, QStringLiteral("cap"));
  EXPECT_EQ(boxes.Asked()[1].Owner, nullptr);  // the worker's owner may be gone
  EXPECT_EQ(boxes.Asked()[2].Kind, TMessageBoxKind::Information);
}

// Queued warnings shown after the boxes are removed (the program closing) go
// to the sink then installed.
TEST(MessageDlgsThreads, QueuedWarningAfterRemovalGoesToTheSink) {
  testsupport::EnsureQtApp();
  testsupport::ScriptedMessageBoxes boxes;
  WarningCollector later;
  ASSERT_TRUE(InstallWarningBoxes(false));
  std::thread worker([] { ::ShowWarning("late"); });
  worker.join();
  RemoveWarningBoxes();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(boxes.Asked().empty());
  EXPECT_EQ(later.messages(), std::vector<std::string>{"late"});
}

}  // namespace
