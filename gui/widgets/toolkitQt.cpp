#include "gui/widgets/toolkitQt.h"

#include "gui/base/ttcQt.h"
#include "main/ui/appHooks.h"
#include "main/ui/appearance.h"

void InstallToolkitQt() {
  InstallQtDisplayLayer();
  (void)AppearanceManager().HookApplication(ApplicationHooks());
}
