// The main window's screen tests look at the document area: the tool
// window's palettes, which the main window makes and lays out along its
// right edge at first activation, are put out of the way so that no palette
// lies over what a test probes.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QSize>
#include <QString>
#include <QTest>
#include <QWidget>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainForm.h"
#include "support/screenCheck.h"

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

// The main window shown in its normal state at 900 x 700 with the palettes
// out of the way; false when it never showed.
[[nodiscard]] inline bool ShowMainFormAlone(TMainForm& form) {
  form.setWindowState(Qt::WindowNoState);
  form.resize(900, 700);
  if (!ShowAndWait(form)) return false;
  HidePalettesOver(form);
  return true;
}

// The picture file at APath opened in a document window whose frame is
// resized to AFrame; nullptr when the file did not open.
[[nodiscard]] inline TDrawWindowWidget* OpenPictureWindow(TMainForm& form, const QString& APath,
                                                          QSize AFrame) {
  TDrawWindowWidget* w = form.openFile(APath.toStdString());
  if (w != nullptr) w->SubWindow()->resize(AFrame);
  return w;
}

}  // namespace testsupport
