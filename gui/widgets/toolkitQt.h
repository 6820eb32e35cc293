// The toolkit's window-system parts, installed once at start-up after the
// application object exists: the display contexts, the text of the toolkit's
// surfaces, the feed of application events into the hooks.
#pragma once

void InstallToolkitQt();
