// Temporary: the colour dialogs under way; this file goes when they land.
#include "gui/filters/filterDialogs.h"

// Each function takes its record and core unnamed, leaves both untouched and returns false.
bool showBrightnessContrast4Dialog(sFltObj4&, CFlt4Core&) { return false; }
bool loadLastBrightnessContrast4Params(sFltObj4&, CFlt4Core&) { return false; }
bool showGamma4Dialog(sFltObj4&, CFlt4Core&) { return false; }
bool loadLastGamma4Params(sFltObj4&, CFlt4Core&) { return false; }
bool showHueSaturation4Dialog(sFltObj4&, CFlt4Core&) { return false; }
bool loadLastHueSaturation4Params(sFltObj4&, CFlt4Core&) { return false; }
bool showPosterize4Dialog(sFltObj2&, CFlt4Core&) { return false; }
bool loadLastPosterize4Params(sFltObj2&, CFlt4Core&) { return false; }
// The gradient map pair takes its own record type, sFltObjGradientMap, rather than one of the
// numbered sFltObj records.
bool showGradientMap4Dialog(sFltObjGradientMap&, CFlt4Core&) { return false; }
bool loadLastGradientMap4Params(sFltObjGradientMap&, CFlt4Core&) { return false; }
