// Modifier keys pressed through the X server's XTEST extension, for the
// screen tests: the server's own keyboard state changes, which is what a
// program reads when it asks the server which of Shift, Ctrl and Alt are
// down (QGuiApplication::queryKeyboardModifiers), and the key events reach
// the focused window as a person's would. Every key pressed is released
// again when the object goes, also when the test fails half-way.
#pragma once

#include <vector>

namespace testsupport {

enum class TXTestModifier { Shift, Control, Alt };

class TXTestKeys {
 public:
  // Connects to the display the tests run on ($DISPLAY).
  TXTestKeys();
  ~TXTestKeys();
  TXTestKeys(const TXTestKeys&) = delete;
  TXTestKeys& operator=(const TXTestKeys&) = delete;

  // The display was reached and it has the XTEST extension.
  [[nodiscard]] bool Available() const { return FDisplay != nullptr; }
  // False without the extension or a key code for the key. Each waits until
  // the server has taken the key.
  bool Press(TXTestModifier AKey);
  bool Release(TXTestModifier AKey);
  // Releases every key pressed and not yet released.
  void ReleaseAll();

 private:
  bool Send(TXTestModifier AKey, bool ADown);

  // The Xlib display, kept opaque so that its macros stay out of the tests.
  void* FDisplay = nullptr;
  std::vector<TXTestModifier> FDown;
};

}  // namespace testsupport
