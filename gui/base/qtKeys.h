// Qt's keys as the window system's virtual-key codes (main/system/
// virtualKeys.h), which the application's key messages, the shortcut list
// and its file use. Punctuation is named by its key on a US keyboard, so a
// shifted symbol ('!', '{', ...) gives the code of the key that types it.
#pragma once

#include <QKeyEvent>
#include <cstdint>

// 0 for a key without a virtual-key code.
[[nodiscard]] uint16_t VirtualKeyFromQt(int QtKey, Qt::KeyboardModifiers Modifiers);
// The Shift (1), Alt (2) and Ctrl (4) states of the application's messages.
[[nodiscard]] uint32_t ShiftStateFromQt(Qt::KeyboardModifiers Modifiers);
