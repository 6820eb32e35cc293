// Every filter dialog's show and repeat-fill functions, and their installation
// as the parameter sources of the filter commands (main/filters/filterCommands.h).
// A show function opens the dialog on the core and fills the record on OK; a
// fill function builds the record from the values remembered from the last
// confirmed run.
#pragma once

#include "main/filters/filterCommands.h"
#include "main/filters/gradientMap.h"

// Installs every dialog as its command's parameter source.
void InstallFilterDialogs();

bool showMosaic4Dialog(sFltObj2& AParam, CFlt4Core& ACore);
bool loadLastMosaic4Params(sFltObj2& AParam, CFlt4Core& ACore);
bool showBrightnessContrast4Dialog(sFltObj4& AParam, CFlt4Core& ACore);
bool loadLastBrightnessContrast4Params(sFltObj4& AParam, CFlt4Core& ACore);
// Installed for the color-balance command.
bool showGamma4Dialog(sFltObj4& AParam, CFlt4Core& ACore);
bool loadLastGamma4Params(sFltObj4& AParam, CFlt4Core& ACore);
bool showHueSaturation4Dialog(sFltObj4& AParam, CFlt4Core& ACore);
bool loadLastHueSaturation4Params(sFltObj4& AParam, CFlt4Core& ACore);
bool showPosterize4Dialog(sFltObj2& AParam, CFlt4Core& ACore);
bool loadLastPosterize4Params(sFltObj2& AParam, CFlt4Core& ACore);
bool showGradientMap4Dialog(sFltObjGradientMap& AParam, CFlt4Core& ACore);
bool loadLastGradientMap4Params(sFltObjGradientMap& AParam, CFlt4Core& ACore);
bool showLevels4Dialog(sFltObj6& AParam, CFlt4Core& ACore);
bool loadLastLevels4Params(sFltObj6& AParam, CFlt4Core& ACore);
bool showThreshold4Dialog(sFltObj2& AParam, CFlt4Core& ACore);
bool loadLastThreshold4Params(sFltObj2& AParam, CFlt4Core& ACore);
bool showGaussianBlur4Dialog(sFltObj2& AParam, CFlt4Core& ACore);
bool loadLastGaussianBlur4Params(sFltObj2& AParam, CFlt4Core& ACore);
bool showMotionBlur4Dialog(sFltObj2& AParam, CFlt4Core& ACore);
bool loadLastMotionBlur4Params(sFltObj2& AParam, CFlt4Core& ACore);
bool showMedian4Dialog(sFltObj2& AParam, CFlt4Core& ACore);
bool loadLastMedian4Params(sFltObj2& AParam, CFlt4Core& ACore);
bool showSharpenCustom4Dialog(sFltObj2& AParam, CFlt4Core& ACore);
bool loadLastSharpenCustom4Params(sFltObj2& AParam, CFlt4Core& ACore);
bool showNoise4Dialog(sFltObj4& AParam, CFlt4Core& ACore);
bool loadLastNoise4Params(sFltObj4& AParam, CFlt4Core& ACore);
// Opens TFormDifuse4 through ShowFilterForm.
bool showDifuse4Dialog(sFltObj4& AParam, CFlt4Core& ACore);
// Always returns true; it takes a fresh clock seed rather than a remembered one, so two repeats
// give different patterns, and it reads the lock from the core.
bool loadLastDifuse4Params(sFltObj4& AParam, CFlt4Core& ACore);
// Opens TFormEmboss4 through ShowFilterForm.
bool showEmboss4Dialog(sFltObj4& AParam, CFlt4Core& ACore);
// Always returns true; it writes the negated remembered angle, the height and the amount, and
// ignores the core.
bool loadLastEmboss4Params(sFltObj4& AParam, CFlt4Core& ACore);
bool showColorHalftone4Dialog(sFltObj4& AParam, CFlt4Core& ACore);
bool loadLastColorHalftone4Params(sFltObj4& AParam, CFlt4Core& ACore);
// Opens TFormPolarCoordinates4 through ShowFilterForm.
bool showPolarCoordinates4Dialog(sFltObj2& AParam, CFlt4Core& ACore);
// Always returns true; it passes the remembered mode byte through unchanged, 255 included, and
// takes the lock from the current core.
bool loadLastPolarCoordinates4Params(sFltObj2& AParam, CFlt4Core& ACore);
// Opens TFormWave4 through ShowFilterForm.
bool showWave4Dialog(sFltObj2& AParam, CFlt4Core& ACore);
// Always returns true and ignores the core; it writes the counts and strengths as bytes and the
// phase in radians.
bool loadLastWave4Params(sFltObj2& AParam, CFlt4Core& ACore);
// Opens TFormTwirl4 through ShowFilterForm.
bool showTwirl4Dialog(sFltObj2& AParam, CFlt4Core& ACore);
// Always returns true and ignores the core; it writes the remembered angle as a 16-bit value and
// sets the sampler byte to 1.
bool loadLastTwirl4Params(sFltObj2& AParam, CFlt4Core& ACore);
bool showTiles4Dialog(sFltObj4& AParam, CFlt4Core& ACore);
bool loadLastTiles4Params(sFltObj4& AParam, CFlt4Core& ACore);
// Installed for the clouds-and-rocks command.
bool showClouds4Dialog(sFltObj6& AParam, CFlt4Core& ACore);
bool loadLastClouds4Params(sFltObj6& AParam, CFlt4Core& ACore);
bool showPlasma4Dialog(sFltObj4& AParam, CFlt4Core& ACore);
bool loadLastPlasma4Params(sFltObj4& AParam, CFlt4Core& ACore);
bool showCustom4Dialog(SFilterCustomParams& AParam, CFlt4Core& ACore);
bool loadLastCustom4Params(SFilterCustomParams& AParam, CFlt4Core& ACore);
bool showRadialBlur4Dialog(sFltObj2& AParam, CFlt4Core& ACore);
bool loadLastRadialBlur4Params(sFltObj2& AParam, CFlt4Core& ACore);
bool showLighting4Dialog(SFilterLightParams& AParam, CFlt4Core& ACore);
bool loadLastLighting4Params(SFilterLightParams& AParam, CFlt4Core& ACore);
// The floor: the record's two texture images are the command's.
bool RunFloorDialog(SFltFloor& AParam, CFlt4Core& ACore);
// The repeat fill installed for the floor command.
bool PrepareFloorLastParams(SFltFloor& AParam, CFlt4Core& ACore);
