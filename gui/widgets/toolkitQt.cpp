/*
 * Installs the Qt display, text and window-adapter layers, hooks the appearance manager into the
 * application's events, then creates the capture edits.
 */
#include "gui/widgets/toolkitQt.h"

#include "gui/base/ttcQt.h"
#include "gui/base/windowAdapters.h"
#include "gui/widgets/captureEdit.h"
#include "gui/widgets/uiTextQt.h"
#include "main/ui/appHooks.h"
#include "main/ui/appearance.h"

void InstallToolkitQt() {
  InstallQtDisplayLayer();
  InstallQtUITextLayer();
  (void)AppearanceManager().HookApplication(ApplicationHooks());
  InstallQtWindowAdapters();
  CreateCaptureEdits();
}
