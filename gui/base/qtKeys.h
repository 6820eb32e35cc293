// Qt's keys as the window system's virtual-key codes (main/system/
// virtualKeys.h), which the application's key messages, the shortcut list
// and its file use. Punctuation is named by its key on a US keyboard, so a
// shifted symbol ('!', '{', ...) gives the code of the key that types it.
#pragma once

#include <QKeyEvent>
#include <cstdint>

// 0 for a key without a virtual-key code.
[[nodiscard]] uint16_t VirtualKeyFromQt(int QtKey, Qt::KeyboardModifiers Modifiers);

// The keyboard layouts whose punctuation keys are told apart by their place.
enum class TKeyLayout : uint8_t { US, Japanese };

// Japanese when the input method's language is Japanese, US otherwise. The
// language says nothing sure about the keyboard: it only breaks a tie in
// KeyLayoutOfEvent.
[[nodiscard]] TKeyLayout CurrentKeyLayout();

// The punctuation key at a physical place, from the X keycode of a key event
// (the kernel's key number + 8, as Qt's nativeScanCode gives it on Linux);
// 0 when the place holds no punctuation key of the layout.
[[nodiscard]] uint16_t VirtualKeyFromScanCode(uint32_t NativeScanCode, TKeyLayout Layout);

// A Qt key as the layout types it: on a Japanese keyboard '@' is the key
// right of P and ':' the key right of ';'. Keys that both layouts type alike
// give VirtualKeyFromQt's code.
[[nodiscard]] uint16_t VirtualKeyFromQtKey(int QtKey, Qt::KeyboardModifiers Modifiers,
                                           TKeyLayout Layout);

// The virtual key of a key event: a punctuation key by its place when the
// event carries a native scan code, so that a shortcut stays on its key
// whatever the layout types there; otherwise (synthetic events) from the Qt
// key as the layout types it.
[[nodiscard]] uint16_t VirtualKeyFromQtEvent(const QKeyEvent& Event, TKeyLayout Layout);
// The keyboard a key event comes from, judged by the event itself: at a
// place where the US and Japanese keyboards hold different keys, the one
// whose key typed there is what the event says; Preferred (the language's
// guess) when both or neither fit, or the event has no place.
[[nodiscard]] TKeyLayout KeyLayoutOfEvent(const QKeyEvent& Event, TKeyLayout Preferred);
// The Shift (1), Alt (2) and Ctrl (4) states of the application's messages.
[[nodiscard]] uint32_t ShiftStateFromQt(Qt::KeyboardModifiers Modifiers);
