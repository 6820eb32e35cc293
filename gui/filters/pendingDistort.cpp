// Temporary: the distort dialogs under way; this file goes when they land.
#include "gui/filters/filterDialogs.h"

// Each function takes its record and core unnamed, leaves both untouched and returns false.
bool showPolarCoordinates4Dialog(sFltObj2&, CFlt4Core&) { return false; }
bool loadLastPolarCoordinates4Params(sFltObj2&, CFlt4Core&) { return false; }
bool showWave4Dialog(sFltObj2&, CFlt4Core&) { return false; }
bool loadLastWave4Params(sFltObj2&, CFlt4Core&) { return false; }
bool showTwirl4Dialog(sFltObj2&, CFlt4Core&) { return false; }
bool loadLastTwirl4Params(sFltObj2&, CFlt4Core&) { return false; }
bool showTiles4Dialog(sFltObj4&, CFlt4Core&) { return false; }
bool loadLastTiles4Params(sFltObj4&, CFlt4Core&) { return false; }
// The clouds pair takes the six-field sFltObj6 record.
bool showClouds4Dialog(sFltObj6&, CFlt4Core&) { return false; }
bool loadLastClouds4Params(sFltObj6&, CFlt4Core&) { return false; }
bool showPlasma4Dialog(sFltObj4&, CFlt4Core&) { return false; }
bool loadLastPlasma4Params(sFltObj4&, CFlt4Core&) { return false; }
// The floor pair is named RunFloorDialog and PrepareFloorLastParams instead of show and loadLast,
// takes SFltFloor, and also returns false.
bool RunFloorDialog(SFltFloor&, CFlt4Core&) { return false; }
bool PrepareFloorLastParams(SFltFloor&, CFlt4Core&) { return false; }
