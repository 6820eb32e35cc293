/*
 * Forwards each warning-box text unchanged to ShowWarning.
 */
#include "main/app/modedef.h"

#include "main/raster/warning.h"

void ShowWarningBox(std::string_view text) { ShowWarning(text); }
