// Temporary: the blur dialogs under way; this file goes when they land.
#include "gui/filters/filterDialogs.h"

// Each function here takes its record and core unnamed, leaves them untouched and returns false.
// The shown dialogs' loadLast functions, by contrast, always return true.
bool showGaussianBlur4Dialog(sFltObj2&, CFlt4Core&) { return false; }
bool loadLastGaussianBlur4Params(sFltObj2&, CFlt4Core&) { return false; }
bool showMotionBlur4Dialog(sFltObj2&, CFlt4Core&) { return false; }
bool loadLastMotionBlur4Params(sFltObj2&, CFlt4Core&) { return false; }
bool showMedian4Dialog(sFltObj2&, CFlt4Core&) { return false; }
bool loadLastMedian4Params(sFltObj2&, CFlt4Core&) { return false; }
bool showSharpenCustom4Dialog(sFltObj2&, CFlt4Core&) { return false; }
bool loadLastSharpenCustom4Params(sFltObj2&, CFlt4Core&) { return false; }
// The noise, difuse, emboss and colour halftone pairs take the four-field sFltObj4 record rather
// than sFltObj2.
bool showNoise4Dialog(sFltObj4&, CFlt4Core&) { return false; }
bool loadLastNoise4Params(sFltObj4&, CFlt4Core&) { return false; }
bool showDifuse4Dialog(sFltObj4&, CFlt4Core&) { return false; }
bool loadLastDifuse4Params(sFltObj4&, CFlt4Core&) { return false; }
bool showEmboss4Dialog(sFltObj4&, CFlt4Core&) { return false; }
bool loadLastEmboss4Params(sFltObj4&, CFlt4Core&) { return false; }
bool showColorHalftone4Dialog(sFltObj4&, CFlt4Core&) { return false; }
bool loadLastColorHalftone4Params(sFltObj4&, CFlt4Core&) { return false; }
