// What the screen tests of the dialogs share: a picture to open in the main
// window, a menu command chosen as a click on its item does, the modal
// dialog shown, checked and closed from the scripted modal run or waited for
// on a timer, and the event loop given time to settle.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/mainwindow/mainMenus.h"
#include "main/ui/modalResult.h"
#include "tests/screen/mainFormAlone.h"
#include "support/scriptedDialogs.h"

namespace testsupport {

// The pending events run, AMs milliseconds waited, and the events run again.
inline void Settle(int AMs = 60) {
  QCoreApplication::processEvents();
  QTest::qWait(AMs);
  QCoreApplication::processEvents();
}

// A 160 x 120 blue PNG picture written in ADir, its path in APicture; a
// fatal failure when it cannot be (ASSERT_NO_FATAL_FAILURE stops the test).
inline void WriteBluePicture(const QTemporaryDir& ADir, std::string& APicture) {
  ASSERT_TRUE(ADir.isValid());
  APicture = ADir.path().toStdString() + "/picture.png";
  QImage image(160, 120, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 255));
  ASSERT_TRUE(image.save(QString::fromStdString(APicture), "PNG"));
}

// The main window at 800 x 600 on the screen, the palettes moved off it.
inline ::testing::AssertionResult ShowMainForm(TMainForm& AForm) {
  AForm.resize(800, 600);
  AForm.show();
  if (!QTest::qWaitForWindowExposed(&AForm)) return ::testing::AssertionFailure() << "not shown";
  HidePalettesOver(AForm);
  return ::testing::AssertionSuccess();
}

// The menu's item for the action, triggered as a click on it does.
inline void Choose(TMainForm& AForm, TMainMenu AMenu, TMainAction AAction) {
  QAction* wanted = &AForm.Actions().Action(AAction);
  AForm.Actions().UpdateAction(AAction);
  for (QAction* a : AForm.Menus().Menu(AMenu).actions()) {
    if (a == wanted) {
      a->trigger();
      return;
    }
  }
  ADD_FAILURE() << "no item";
}

// A step of the scripted modal run: shows the dialog, waits until it is on
// the screen, runs ACheck on it as a TForm and closes it with AResult.
template <class TForm, class F>
ScriptedModalRunner::Step ShowAndCheck(F ACheck, int AResult = int(mrCancel)) {
  return [ACheck, AResult](QDialog& ADialog) {
    ADialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&ADialog));
    QCoreApplication::processEvents();
    auto* form = dynamic_cast<TForm*>(&ADialog);
    EXPECT_NE(form, nullptr);
    if (form != nullptr) ACheck(*form);
    ADialog.hide();
    return AResult;
  };
}

// Waits for a modal window of type T, hands it to ACheck, and reports in
// AReport; any other modal window is closed and said.
template <class T>
void AnswerDialog(std::string& AReport, std::function<void(T&)> ACheck, int ATries = 100) {
  QTimer::singleShot(50, [&AReport, ACheck, ATries] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* form = dynamic_cast<T*>(modal);
    if (form == nullptr) {
      if (modal != nullptr) {
        AReport += "[unexpected modal window " + modal->windowTitle().toStdString() + "]";
        modal->close();
        return;
      }
      if (ATries > 0)
        AnswerDialog<T>(AReport, ACheck, ATries - 1);
      else
        AReport += "[no dialog]";
      return;
    }
    AReport += "dialog;";
    if (!QTest::qWaitForWindowExposed(form, 5000)) AReport += "[not exposed]";
    Settle();
    ACheck(*form);
  });
}

}  // namespace testsupport
