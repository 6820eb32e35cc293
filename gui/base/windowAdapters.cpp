/*
 * Installs the Qt event feed into the application hooks, then the monitors.
 */
#include "gui/base/windowAdapters.h"

#include "gui/base/appHooksQt.h"
#include "gui/base/monitorsQt.h"

void InstallQtWindowAdapters() {
  InstallQtAppHooksFeed();
  InstallQtMonitors();
}
