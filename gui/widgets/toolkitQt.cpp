#include "gui/widgets/toolkitQt.h"

#include "gui/base/ttcQt.h"
#include "gui/base/windowAdapters.h"

void InstallToolkitQt() {
  InstallQtDisplayLayer();
  InstallQtWindowAdapters();
}
