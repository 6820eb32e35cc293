/*
 * Counts visible modal top-level widgets for the modal state and runs dialogs with QDialog::exec.
 * When the global runner pointer is set, it replaces the static Qt runner for every caller,
 * IsModalFormShowing included.
 */
#include "gui/base/modalRunner.h"

#include <QApplication>

namespace {

class QtModalRunner : public TModalRunner {
 public:
  int modalCount() const override {
    int count = 0;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->isModal()) ++count;
    }
    return count;
  }
  int runModal(QDialog& Dialog) override { return Dialog.exec(); }
};

TModalRunner* g_runner = nullptr;

}  // namespace

TModalRunner& ModalRunner() {
  static QtModalRunner qtRunner;
  return g_runner != nullptr ? *g_runner : qtRunner;
}

TModalRunner* SetModalRunner(TModalRunner* Runner) {
  TModalRunner* old = g_runner;
  g_runner = Runner;
  return old;
}

bool IsModalFormShowing() { return ModalRunner().isModalShowing(); }
