/*
 * Drives modifier keys through XTEST. The constructor keeps a display only when it opens and also
 * has the extension. Send turns a modifier into its left-hand key code and fakes one press or
 * release. Press and Release keep FDown, the list of keys still down, and ReleaseAll and the
 * destructor unwind that list from the last key pressed.
 */
#include "support/xtestKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>

namespace testsupport {
namespace {

KeySym KeySymOf(TXTestModifier AKey) {
  switch (AKey) {
    case TXTestModifier::Shift: return XK_Shift_L;
    case TXTestModifier::Control: return XK_Control_L;
    case TXTestModifier::Alt: return XK_Alt_L;
  }
  return NoSymbol;
}

Display* Dpy(void* AHandle) { return static_cast<Display*>(AHandle); }

}  // namespace

TXTestKeys::TXTestKeys() {
  Display* d = XOpenDisplay(nullptr);
  // Without a display FDisplay stays null, so every later Send returns false at its first check
  // and the destructor does nothing.
  if (d == nullptr) return;
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (XTestQueryExtension(d, &event, &error, &major, &minor) == False) {
    XCloseDisplay(d);
    return;
  }
  FDisplay = d;
}

TXTestKeys::~TXTestKeys() {
  if (FDisplay == nullptr) return;
  ReleaseAll();
  XCloseDisplay(Dpy(FDisplay));
}

bool TXTestKeys::Send(TXTestModifier AKey, bool ADown) {
  if (FDisplay == nullptr) return false;
  Display* d = Dpy(FDisplay);
  const KeyCode code = XKeysymToKeycode(d, KeySymOf(AKey));
  if (code == 0) return false;
  if (XTestFakeKeyEvent(d, code, ADown ? True : False, CurrentTime) == 0) return false;
  // Until the server has taken it, a query of its keyboard could still
  // answer the state before.
  XSync(d, False);
  return true;
}

bool TXTestKeys::Press(TXTestModifier AKey) {
  if (!Send(AKey, true)) return false;
  FDown.push_back(AKey);
  return true;
}

bool TXTestKeys::Release(TXTestModifier AKey) {
  const bool sent = Send(AKey, false);
  // The entry is dropped even when the release could not be sent, so ReleaseAll never retries it;
  // only the first match goes, so a key pressed twice stays listed once.
  if (auto it = std::find(FDown.begin(), FDown.end(), AKey); it != FDown.end()) FDown.erase(it);
  return sent;
}

void TXTestKeys::ReleaseAll() {
  while (!FDown.empty()) {
    const TXTestModifier key = FDown.back();
    FDown.pop_back();
    (void)Send(key, false);
  }
}

}  // namespace testsupport
