// Qt's side of the application hooks (main/ui/appHooks.h): an event filter on
// the application that hands the hook stack every mouse press and release,
// pointer move and key press the user makes, the shortcut check of every key
// press, and the application's deactivation.
//
// Qt shows one event to the filter once for every object it passes through
// (the window, then the widget, then its parents while they ignore it); the
// hooks hear it once, at the first. Only the user's own events (spontaneous
// ones) are heard: an event a program sends to a widget is not the user's.
// A handler that sets Handled stops the event there; for a shortcut check it
// keeps the key from firing any shortcut, and the key then reaches its
// widget as an ordinary key press.
#pragma once

#include <QEvent>

#include "main/ui/appHooks.h"

// Installs the feed for the rest of the run; again is harmless.
void InstallQtAppHooksFeed();

// The message the hooks hear for a Qt input event; false for an event they
// do not hear.
[[nodiscard]] bool AppMessageFromQt(const QEvent& Event, TAppMessage& Msg);
