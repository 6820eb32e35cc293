#include "gui/widgets/toolkitQt.h"

#include "gui/base/ttcQt.h"

void InstallToolkitQt() { InstallQtDisplayLayer(); }
