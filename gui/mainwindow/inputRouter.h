// The main window's application hook: every key and wheel message the user
// makes, and every message of the tablet context, passes here before it
// reaches a window. Keys go to the text stage of an edited text layer (which
// may type a key's text instead of letting its shortcut run), then to the
// main window's shortcuts, then to the active document window's
// accelerators, then to the tool window's tool keys; a wheel turn goes to
// the control under the pointer unless the focus sits in an edit or a page
// control; tablet packets become strokes of the active document window.
//
// The decisions live here, over plain facts about the message and a host
// (the main window) that answers for itself, its active document window and
// the tool window; the Qt side that gathers the facts and installs the hook
// is inputRoutingFilter.h.
#pragma once

#include <cstdint>
#include <string>

#include "main/docwindow/tabletInput.h"
#include "main/docwindow/textInput.h"

class QWidget;

// What the routing tells apart of the control with the keyboard focus.
enum class TFocusKind : uint8_t {
  Other,
  // A single-line edit: the toolkit's edits and numeric edits, a list's name
  // box, a dialog's text field.
  Edit,
  // A page control: a tabbed page widget or its tab bar.
  PageControl,
  // The program's in-place numeric edit while it is laid over a control.
  CaptureNumEdit,
};

enum class TRoutedKind : uint8_t {
  Other,
  KeyDown,
  SysKeyDown,
  KeyUp,
  SysKeyUp,
  MouseWheel,
};

// One message as the routing sees it.
struct SRoutedMessage {
  TRoutedKind Kind = TRoutedKind::Other;
  // Keys: the virtual-key code and the key data (kKeyDataRepeat when the
  // key was already down: an auto-repeat).
  uint16_t Key = 0;
  uint32_t Data = 0;
  // The Shift, Alt and Ctrl keys and the mouse buttons held (the ss bits of
  // main/raster/vclUtil.h), the key of the message itself counted.
  uint32_t Shift = 0;
  // Key down: the text the key types with the modifiers held (UTF-16, any
  // code); empty for a key that types nothing and for other messages.
  std::u16string Text;
  // The window the message is for is a document target (isDocumentTarget).
  bool TargetIsDocument = false;
  // The active top-level window is one of the tool window's windows.
  bool ActiveIsToolWindow = false;
  TFocusKind Focus = TFocusKind::Other;
};

// The main window, its active document window and its tool window as the
// hook reaches them. The document window's questions (those of
// ITabletPaintHost included) are asked only while hasActiveWindow.
class IInputRoutingHost : public ITabletPaintHost {
 public:
  // ---- The text editor of a text layer
  // The active document window edits a text layer; a host without document
  // windows answers false.
  [[nodiscard]] virtual bool isTextEditing() const { return false; }
  // The active window's text stage (TDrawWindow::textWndProc); true when it
  // took the message, which then goes no further. A key down may come back
  // with translate set: its text is to be typed. False without a window.
  virtual bool textWndProc(STextMessage& /*AMsg*/) { return false; }

  // ---- The main window's shortcuts
  // Runs the enabled action bound to the key with the current Shift, Ctrl
  // and Alt state; true when one ran. A host without shortcuts answers
  // false, so the key goes on (the main window forwards to its shortcut
  // dispatch).
  virtual bool execShortCutKey(uint16_t /*AKey*/) { return false; }
  // The same for a system key with the given states; false without
  // shortcuts.
  virtual bool execSysShortCutKey(uint16_t /*AKey*/, bool /*AShift*/, bool /*AAlt*/,
                                  bool /*ACtrl*/) {
    return false;
  }
  // The shortcut setup dialog runs (the shortcut manager is active); false
  // without shortcuts.
  [[nodiscard]] virtual bool shortCutManagerActive() const { return false; }

  // ---- The active document window
  // Its document has its own text editor open (FHasCustomTextEditor).
  [[nodiscard]] virtual bool hasCustomTextEditor() const = 0;
  // Its key accelerators; true when they took the key.
  virtual bool checkKeyboardAccelarator(uint16_t AKey, uint32_t AData) = 0;
  virtual bool checkSysKeydownAccelarator(uint16_t AKey, uint32_t AData) = 0;
  virtual bool checkSysKeyupAccelarator(uint16_t AKey, uint32_t AData) = 0;
  // Its cursor feedback evaluated again at the pointer (UpdateControls).
  virtual void UpdateControls() = 0;

  // ---- The tool window
  // A key went down (every key down, first), or a key went up. A host
  // without a tool window tells nothing.
  virtual void HookKey() {}
  virtual void UnhookKey() {}
  // The tool keys with the Shift, Alt, Ctrl and mouse-button state (ss
  // bits); true when one took the key. A host without a tool window answers
  // false.
  virtual bool ProcessKey(uint16_t /*AKey*/, uint32_t /*AShift*/) { return false; }
  // Whether a top-level window is one of the tool window's palettes. A host
  // without a tool window answers false, so keys typed in another top-level
  // than the main window go to that window alone.
  [[nodiscard]] virtual bool toolWindowHasWindow(const QWidget* /*ATopLevel*/) const {
    return false;
  }

  // ---- The windows the Qt side compares against (may be nullptr)
  [[nodiscard]] virtual QWidget* mainWindowWidget() const = 0;
  [[nodiscard]] virtual QWidget* activeDocumentWidget() const = 0;
  // The tablet wrapper; nullptr when there is none.
  [[nodiscard]] virtual TWinTab32* tablet() const = 0;
};

class TInputRouter {
 public:
  explicit TInputRouter(IInputRoutingHost& AHost) : FHost(AHost) {}

  // The hook for a key or wheel message: true when handled, the message then
  // goes no further.
  bool AppMessage(const SRoutedMessage& AMsg) { return routeInputMessage(AMsg); }
  // The hook for a message of the tablet context: true when it was one (a
  // packet or a proximity change), painted or not.
  bool AppTabletMessage(const TTabletMessage& AMsg);

  // The text-editor and key stage.
  bool routeInputMessage(const SRoutedMessage& AMsg);
  // A key down or up while a text layer is edited, offered to the text
  // stage: true when it took the key. A key the stage translates is typed
  // (its text as characters, one message a UTF-16 unit) and taken, so that
  // its shortcut does not run; keys with Ctrl or Alt are left to the
  // shortcuts, and the system keys (down and up) are not offered at all.
  bool routeTextMessage(const SRoutedMessage& AMsg);
  bool handleKeyDown(const SRoutedMessage& AMsg);
  bool handleSysKeyDown(const SRoutedMessage& AMsg);
  // Key-up and system key-up alike.
  bool handleKeyUp(const SRoutedMessage& AMsg);
  // True when the wheel turn is dropped (the focus is an edit, a page
  // control or the in-place numeric edit). Otherwise the toolkit hands it to
  // the control under the pointer, as the hook would.
  bool handleMouseWheel(const SRoutedMessage& AMsg);
  // Unless the message was for a document target or repeats a held key, the
  // active document window evaluates its cursor feedback again.
  void refreshAfterKey(bool AWasTarget, bool AIsRepeat);

 private:
  IInputRoutingHost& FHost;
};
