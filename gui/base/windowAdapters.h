// The window-system adapters the toolkit needs from Qt, installed once at
// start-up after the application object exists: the feed of the user's
// events into the application hooks and the monitors of the screen. (The
// modal runner and the message boxes are Qt's without installing.)
#pragma once

void InstallQtWindowAdapters();
