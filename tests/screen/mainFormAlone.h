// The main window's screen tests look at the document area: the tool
// window's palettes, which the main window lays out along its right edge at
// first activation, are put out of the way so that no palette lies over
// what a test probes.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace testsupport {

inline void HidePalettesOver(const QWidget& form) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top != &form && top->isVisible() && top->isWindow()) top->hide();
  QCoreApplication::processEvents();
}

}  // namespace testsupport
