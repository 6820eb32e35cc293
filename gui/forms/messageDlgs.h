// The message boxes every part of the program reports through: the warning
// box (also the program's warning sink in the window program), the
// information box and the confirmations. They go through the message-box
// service (gui/base/messageBoxes.h), so tests answer them.
#pragma once

#include <QString>
#include <cstdint>

#include "main/raster/warning.h"
#include "main/ui/modalResult.h"

class QWidget;

// The buttons of ConfirmWithButtons, one bit each in this order. Bits past
// Ignore name buttons the boxes do not offer and are dropped.
enum TConfirmButton : uint32_t {
  cbYes = 1u << 0,
  cbNo = 1u << 1,
  cbOK = 1u << 2,
  cbCancel = 1u << 3,
  cbAbort = 1u << 4,
  cbRetry = 1u << 5,
  cbIgnore = 1u << 6,
};

// Makes the warning box the program's warning sink (main/raster/warning.h),
// so that every warning of the program shows a box. A headless run (render
// or viewer mode) keeps the sink it has, which shows nothing: the installer
// then does nothing and answers false, as it does without a QApplication.
// Call it on the main thread.
bool InstallWarningBoxes(bool headlessRun);
// Puts back the sink InstallWarningBoxes replaced; nothing when not installed.
void RemoveWarningBoxes();
// True while the warning box is the program's warning sink.
[[nodiscard]] bool WarningBoxesInstalled();

// The warning box with no owner and no caption.
void ShowWarning(const QString& text);
// A UTF-8 literal goes to the program's warning sink as every subsystem's
// warning does (the box in the window program), not to the QString overload,
// which would make the call ambiguous.
inline void ShowWarning(const char* utf8) { ShowWarning(std::string_view(utf8)); }
// A box with the warning icon and the single button OK. Its owner is the
// given window, else the active window, else the main window when there is
// one; the caption is the given one, else WarningCaption(). Called on another
// thread, the box is queued to the main thread and shown there (the caller
// does not wait; an owner given there is not used, since it may be gone by
// then). Without the warning boxes installed (a headless run) the text goes to
// the program's warning sink instead, which shows no box.
void ShowWarningBox(const QString& text, QWidget* owner = nullptr,
                    const QString& caption = QString());

// The information box with the single button OK, centred on the screen.
// Called on another thread it is queued to the main thread as warnings are.
void ShowInformation(const QString& text);
// The confirmation with Yes, No and Cancel: mrYes (6), mrNo (7) or mrCancel
// (2). On another thread no box is shown and the answer is mrCancel.
[[nodiscard]] TModalResult ConfirmYesNoCancel(const QString& text);
// The confirmation with the buttons of the set (TConfirmButton bits); the
// modal result of the button chosen. On another thread no box is shown and
// the answer is mrCancel.
[[nodiscard]] TModalResult ConfirmWithButtons(const QString& text, uint32_t buttons);
// The warning box with Yes, No and Cancel, the Yes and No buttons captioned
// as given, the focus on Cancel; its owner the given window, its caption
// WarningCaption(). mrYes, mrNo or mrCancel.
[[nodiscard]] TModalResult AskWarningYesNoCancel(const QString& text, const QString& yesText,
                                                 const QString& noText, QWidget* owner);
