// Temporary: the kernel dialogs under way; this file goes when they land.
#include "gui/filters/filterDialogs.h"

bool showCustom4Dialog(SFilterCustomParams&, CFlt4Core&) { return false; }
bool loadLastCustom4Params(SFilterCustomParams&, CFlt4Core&) { return false; }
bool showRadialBlur4Dialog(sFltObj2&, CFlt4Core&) { return false; }
bool loadLastRadialBlur4Params(sFltObj2&, CFlt4Core&) { return false; }
bool showLighting4Dialog(SFilterLightParams&, CFlt4Core&) { return false; }
bool loadLastLighting4Params(SFilterLightParams&, CFlt4Core&) { return false; }
