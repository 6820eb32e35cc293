// What the benchmarks of real windows share: the Qt application, made once
// on Qt's offscreen platform unless one is named (testsupport::EnsureQtApp),
// and one turn of the event loop between two user actions.
#pragma once

#include <QCoreApplication>
#include <QEvent>

#include "tests/support/qtApp.h"

namespace qtbench {

// The posted events sent and the pending ones run, as the event loop does
// between two clicks, and the objects given up by deleteLater freed.
inline void RunEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace qtbench
