// Temporary: the levels dialogs under way; this file goes when they land.
#include "gui/filters/filterDialogs.h"

bool showLevels4Dialog(sFltObj6&, CFlt4Core&) { return false; }
bool loadLastLevels4Params(sFltObj6&, CFlt4Core&) { return false; }
bool showThreshold4Dialog(sFltObj2&, CFlt4Core&) { return false; }
bool loadLastThreshold4Params(sFltObj2&, CFlt4Core&) { return false; }
