// The main window's screen tests look at the document area: the tool
// window's palettes, which the main window makes and lays out along its
// right edge at first activation, are put out of the way so that no palette
// lies over what a test probes.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "gui/mainwindow/mainForm.h"

namespace testsupport {

// Waits for the first activation's tool window (at most a few seconds), then
// hides every other window.
inline void HidePalettesOver(const TMainForm& form) {
  (void)QTest::qWaitFor([&] { return form.Tool() != nullptr; }, 5000);
  QCoreApplication::processEvents();
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top != &form && top->isVisible()) top->hide();
  QCoreApplication::processEvents();
}

}  // namespace testsupport
