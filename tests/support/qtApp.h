// One Qt application object for a whole test program, made on first use (the
// tests are linked with gtest's own main). Without a platform named in the
// environment it runs on Qt's offscreen platform.
#pragma once

#include <QApplication>

namespace testsupport {

inline QApplication& EnsureQtApp() {
  static int argc = 1;
  static char name[] = "qr_tests";
  static char* argv[] = {name, nullptr};
  if (auto* app = qobject_cast<QApplication*>(QApplication::instance())) return *app;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return *new QApplication(argc, argv);  // lives until the program ends
}

// Put first among a fixture's members when the others need the Qt
// application: members are made in order, so it exists before them.
struct QtAppFirst {
  QtAppFirst() { EnsureQtApp(); }
};

}  // namespace testsupport
