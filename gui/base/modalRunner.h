// Where modal dialogs run and how the toolkit learns that one is showing.
// The Qt runner executes the dialog in its own event loop; tests install a
// scripted runner that answers without a loop. Main thread only.
#pragma once

#include <QDialog>

class TModalRunner {
 public:
  virtual ~TModalRunner() = default;
  // How many modal windows of the application are showing: a pop-up opened
  // from a modal dialog tells a dialog opened above it by the count.
  [[nodiscard]] virtual int modalCount() const = 0;
  [[nodiscard]] bool isModalShowing() const { return modalCount() > 0; }
  // Shows Dialog modally and returns the result it closed with.
  virtual int runModal(QDialog& Dialog) = 0;
};

// The installed runner, or the Qt one.
[[nodiscard]] TModalRunner& ModalRunner();
// Installs a runner (nullptr restores the Qt one) and returns the one it
// replaces, nullptr for the Qt one. The runner must outlive its installation.
TModalRunner* SetModalRunner(TModalRunner* Runner);

// Whether any form of the application is in the modal state.
[[nodiscard]] bool IsModalFormShowing();
