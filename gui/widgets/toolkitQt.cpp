#include "gui/widgets/toolkitQt.h"

#include "gui/base/ttcQt.h"
#include "gui/base/windowAdapters.h"
#include "gui/widgets/uiTextQt.h"

void InstallToolkitQt() {
  InstallQtDisplayLayer();
  InstallQtUITextLayer();
  InstallQtWindowAdapters();
}
