/*
 * Registers each filter command's pair of parameter sources: the dialog that asks the user and the
 * fill that reuses the last confirmed values. Install wraps both functions, which share one
 * signature, in FilterParamsEntry instances for the command's record type and passes the pair to
 * SetFilterParamSource. A command has these dialogs as its sources only after InstallFilterDialogs
 * has run.
 */
#include "gui/filters/filterDialogs.h"

namespace {

// Because the functions are template arguments, each command gets its own entry functions, and a
// record type that does not match the functions' signature fails to compile.
template <class TRecord, bool (*AShow)(TRecord&, CFlt4Core&), bool (*ALast)(TRecord&, CFlt4Core&)>
void Install(TFilterCommand ACommand) {
  // The first entry is the dialog and the second is the repeat fill.
  SetFilterParamSource(ACommand, {&FilterParamsEntry<TRecord, AShow>, &FilterParamsEntry<TRecord, ALast>});
}

}  // namespace

void InstallFilterDialogs() {
  using C = TFilterCommand;
  Install<sFltObj2, &showMosaic4Dialog, &loadLastMosaic4Params>(C::Mosaic);
  Install<sFltObj4, &showBrightnessContrast4Dialog, &loadLastBrightnessContrast4Params>(C::BrightnessContrast);
  // The color-balance command is served by the gamma dialog.
  Install<sFltObj4, &showGamma4Dialog, &loadLastGamma4Params>(C::ColorBalance);
  Install<sFltObj4, &showHueSaturation4Dialog, &loadLastHueSaturation4Params>(C::HueSaturation);
  Install<sFltObj2, &showPosterize4Dialog, &loadLastPosterize4Params>(C::Posterize);
  Install<sFltObjGradientMap, &showGradientMap4Dialog, &loadLastGradientMap4Params>(C::GradientMap);
  Install<sFltObj6, &showLevels4Dialog, &loadLastLevels4Params>(C::Levels);
  Install<sFltObj2, &showThreshold4Dialog, &loadLastThreshold4Params>(C::Threshold);
  Install<sFltObj2, &showGaussianBlur4Dialog, &loadLastGaussianBlur4Params>(C::GaussianBlur);
  Install<sFltObj2, &showMotionBlur4Dialog, &loadLastMotionBlur4Params>(C::MotionBlur);
  Install<sFltObj2, &showMedian4Dialog, &loadLastMedian4Params>(C::Median);
  Install<sFltObj2, &showSharpenCustom4Dialog, &loadLastSharpenCustom4Params>(C::SharpenCustom);
  Install<sFltObj4, &showNoise4Dialog, &loadLastNoise4Params>(C::Noise);
  Install<sFltObj4, &showDifuse4Dialog, &loadLastDifuse4Params>(C::Diffuse);
  Install<sFltObj4, &showEmboss4Dialog, &loadLastEmboss4Params>(C::Emboss);
  Install<sFltObj4, &showColorHalftone4Dialog, &loadLastColorHalftone4Params>(C::ColorHalftone);
  Install<sFltObj2, &showPolarCoordinates4Dialog, &loadLastPolarCoordinates4Params>(C::PolarCoordinates);
  Install<sFltObj2, &showWave4Dialog, &loadLastWave4Params>(C::Wave);
  Install<sFltObj2, &showTwirl4Dialog, &loadLastTwirl4Params>(C::Twirl);
  Install<sFltObj4, &showTiles4Dialog, &loadLastTiles4Params>(C::Tiles);
  // The clouds pair, with its sFltObj6 record, serves the clouds-and-rocks command.
  Install<sFltObj6, &showClouds4Dialog, &loadLastClouds4Params>(C::CloudsRocks);
  Install<sFltObj4, &showPlasma4Dialog, &loadLastPlasma4Params>(C::Plasma);
  Install<SFilterCustomParams, &showCustom4Dialog, &loadLastCustom4Params>(C::Custom);
  Install<sFltObj2, &showRadialBlur4Dialog, &loadLastRadialBlur4Params>(C::RadialBlur);
  Install<SFilterLightParams, &showLighting4Dialog, &loadLastLighting4Params>(C::Lighting);
  // The floor pair has different names but the same signature as the others.
  Install<SFltFloor, &RunFloorDialog, &PrepareFloorLastParams>(C::Floor);
}
