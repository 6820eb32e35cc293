#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "gui/base/messageBoxes.h"
#include "gui/base/modalRunner.h"
#include "gui/base/monitorsQt.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace {

using testsupport::ScriptedMessageBoxes;
using testsupport::ScriptedModalRunner;

TEST(ModalRunner, QtRunnerSeesAModalWindowAndScriptsReplaceIt) {
  testsupport::EnsureQtApp();
  EXPECT_FALSE(IsModalFormShowing());
  {
    QDialog modal;
    modal.setModal(true);
    modal.show();
    EXPECT_TRUE(IsModalFormShowing());
    QDialog modeless;
    modeless.show();
    modal.hide();
    // Hiding the modal dialog ends the modal state even though the modeless dialog is still
    // showing, so modeless windows do not count.
    EXPECT_FALSE(IsModalFormShowing());
  }
  TModalRunner* qtRunner = &ModalRunner();
  {
    ScriptedModalRunner script;
    EXPECT_EQ(&ModalRunner(), &script);
    bool modalInside = false;
    script.Then([&](QDialog&) {
      // Within a step the dialog counts as a modal form showing; once runModal returns, it no
      // longer does.
      modalInside = IsModalFormShowing();
      return 7;
    });
    QDialog dialog;
    EXPECT_EQ(ModalRunner().runModal(dialog), 7);
    EXPECT_TRUE(modalInside);
    EXPECT_FALSE(IsModalFormShowing());
    // Runs counts this call too, although it found no step.
    EXPECT_EQ(ModalRunner().runModal(dialog), 0);  // no step left
    EXPECT_EQ(script.Runs(), 2);
  }
  EXPECT_EQ(&ModalRunner(), qtRunner);
}

TEST(MessageBoxes, QtBoxesAnswerTheButtonChosen) {
  testsupport::EnsureQtApp();
  ScriptedModalRunner script;
  // The user presses No.
  script.Then([](QDialog& dialog) {
    auto& box = dynamic_cast<QMessageBox&>(dialog);
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8("警告 (Quillorama)"));
    EXPECT_EQ(box.text(), QString::fromUtf8("保存しますか?"));
    EXPECT_EQ(box.icon(), QMessageBox::Warning);
    EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The default button comes from request.Default.
    EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()), box.button(QMessageBox::No));
    box.button(QMessageBox::No)->click();
    // Clicking No sets the box's result, and the step returns it as runModal's answer, which Show
    // maps to mrNo.
    return box.result();
  });
  // Closed without a button, with Cancel offered, then without.
  script.Then([](QDialog&) { return 0; });
  script.Then([](QDialog&) { return 0; });

  TMessageBoxRequest request;
  request.Kind = TMessageBoxKind::Warning;
  request.Caption = QString::fromUtf8("警告 (Quillorama)");
  request.Text = QString::fromUtf8("保存しますか?");
  request.Buttons = mbYes | mbNo | mbCancel;
  request.Default = mrNo;
  EXPECT_EQ(MessageBoxes().Show(request), mrNo);
  // A box closed with 0 answers mrCancel when Cancel is offered.
  EXPECT_EQ(MessageBoxes().Show(request), mrCancel);
  request.Buttons = mbYes | mbNo;
  // Without Cancel, the same close answers mrNo.
  EXPECT_EQ(MessageBoxes().Show(request), mrNo);
  EXPECT_EQ(script.Runs(), 3);
}

// The box's owner goes away while the box runs (a window closed by a queued
// event): the box goes with it and the call answers as if it were closed.
TEST(MessageBoxes, OwnerDeletedWhileTheBoxRuns) {
  testsupport::EnsureQtApp();
  ScriptedModalRunner script;
  QPointer<QWidget> owner = new QWidget;
  script.Then([&](QDialog&) {
    owner->deleteLater();
    // Flushing deferred deletes destroys the owner at once, inside the running box, as a queued
    // close would.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
  });
  TMessageBoxRequest request;
  request.Kind = TMessageBoxKind::Warning;
  request.Text = QStringLiteral("x");
  request.Buttons = mbYes | mbNo | mbCancel;
  request.Owner = owner;
  EXPECT_EQ(MessageBoxes().Show(request), mrCancel);
  // The QPointer going null shows the owner was really destroyed.
  EXPECT_TRUE(owner.isNull());
  EXPECT_EQ(script.Runs(), 1);
}

TEST(MessageBoxes, ScriptedBoxesRecordAndAnswer) {
  TMessageBoxService* qtService = &MessageBoxes();
  {
    ScriptedMessageBoxes boxes;
    boxes.Answer(mrYes);
    TMessageBoxRequest request;
    request.Text = QStringLiteral("one");
    EXPECT_EQ(MessageBoxes().Show(request), mrYes);
    request.Text = QStringLiteral("two");
    // Only one answer was queued, so the second box answers mrCancel.
    EXPECT_EQ(MessageBoxes().Show(request), mrCancel);
    // Every request is recorded in order, whether it was answered or not.
    ASSERT_EQ(boxes.Asked().size(), 2u);
    EXPECT_EQ(boxes.Asked()[1].Text, QStringLiteral("two"));
  }
  EXPECT_EQ(&MessageBoxes(), qtService);
}

TEST(MonitorsQt, TheScreensOfQtAreTheMonitors) {
  testsupport::EnsureQtApp();
  // SetMonitorLayer returns the layer it replaces, which is put back at the end so that later
  // tests keep it.
  const TMonitorLayer* before = SetMonitorLayer(nullptr);
  InstallQtMonitors();
  const QRect g = QGuiApplication::primaryScreen()->geometry();
  const sRect primary = PrimaryMonitorRect();
  EXPECT_EQ(primary.x0, g.x());
  EXPECT_EQ(primary.y0, g.y());
  // The monitor rectangle's right and bottom edges lie just past the screen: x0 plus width, y0
  // plus height.
  EXPECT_EQ(primary.x1, g.x() + g.width());
  EXPECT_EQ(primary.y1, g.y() + g.height());
  const QRect v = QGuiApplication::primaryScreen()->virtualGeometry();
  const sRect virtualScreen = VirtualScreenRect();
  // The virtual screen is compared by size only, not by origin.
  EXPECT_EQ(virtualScreen.x1 - virtualScreen.x0, v.width());
  EXPECT_EQ(virtualScreen.y1 - virtualScreen.y0, v.height());
  SetMonitorLayer(before);
}

}  // namespace
