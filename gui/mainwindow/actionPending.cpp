/*
 * Maps each Filter-menu action to its filter command and that command's name through one fixed
 * table, and runs the command for an action. FilterCommandName and runFilterCommand both find the
 * action with FilterActionOf, a linear scan of kFilterCommands. An action that has no row yields
 * an empty name, or false with nothing run. The names are string literals, so the returned views
 * stay valid for the whole run of the program.
 */
#include "gui/mainwindow/actionPending.h"

#include <array>

namespace action_pending {

using A = TMainAction;
using F = TFilterCommand;
// One table row: the menu action, the command it runs and that command's name.
struct SFilterAction {
  TMainAction action;
  TFilterCommand command;
  std::string_view name;
};
// Each action should appear once, because FilterActionOf returns the first matching row and would
// never reach a second one.
constexpr std::array<SFilterAction, 36> kFilterCommands = {{
    {A::actFilterLevels4, F::Levels, "runFilterLevels"},
    {A::actFilterGamma4, F::ColorBalance, "runFilterColorBalance"},
    {A::actFilterContrast4, F::BrightnessContrast, "runFilterBrightnessContrast"},
    {A::actFilterHLS4, F::HueSaturation, "runFilterHueSaturation"},
    {A::actFilterMono, F::Grayscale, "runFilterGrayscale"},
    {A::actFilterNega, F::Invert, "runFilterInvert"},
    {A::actFilterSolarization, F::Solarize, "runFilterSolarize"},
    {A::actFilterMonotone, F::Threshold, "runFilterThreshold"},
    {A::actFilterPoster4, F::Posterize, "runFilterPosterize"},
    {A::actFilterGradateMap, F::GradientMap, "runFilterGradientMap"},
    {A::actFilterBlur, F::Blur, "runFilterBlur"},
    {A::actFilterBlurStrong, F::BlurMore, "runFilterBlurMore"},
    {A::actFilterBlurMove4, F::MotionBlur, "runFilterMotionBlur"},
    {A::actFilterBlurZoom, F::RadialBlur, "runFilterRadialBlur"},
    {A::actFilterGauss, F::GaussianBlur, "runFilterGaussianBlur"},
    {A::actFilterSharp4, F::Sharpen, "runFilterSharpen"},
    {A::actFilterSharpStrong4, F::SharpenMore, "runFilterSharpenMore"},
    {A::actFilterSharpCustom4, F::SharpenCustom, "runFilterSharpenCustom"},
    {A::actFilterCloud, F::Clouds, "runFilterClouds"},
    {A::actFilterCloud2, F::Clouds2, "runFilterClouds2"},
    {A::actFilterRock, F::CloudsRocks, "runFilterCloudsRocks"},
    {A::actFilterPlasma, F::Plasma, "runFilterPlasma"},
    {A::actFilterTile, F::Tiles, "runFilterTiles"},
    {A::actFilterFloor, F::Floor, "runFilterFloor"},
    {A::actFilterLighting, F::Lighting, "runFilterLighting"},
    {A::actFilterTwist, F::Twirl, "runFilterTwirl"},
    {A::actFilterWave, F::Wave, "runFilterWave"},
    {A::actFilterPolar, F::PolarCoordinates, "runFilterPolarCoordinates"},
    {A::actFilterNoise4, F::Noise, "runFilterNoise"},
    {A::actFilterDifuse, F::Diffuse, "runFilterDiffuse"},
    {A::actFilterMosaic4, F::Mosaic, "runFilterMosaic"},
    {A::actFilterMedian4, F::Median, "runFilterMedian"},
    {A::actFilterEmboss4, F::Emboss, "runFilterEmboss"},
    {A::actFilterFindEdge, F::FindEdges, "runFilterFindEdges"},
    {A::actFilterHalftone, F::ColorHalftone, "runFilterColorHalftone"},
    {A::actFilterCustom55, F::Custom, "runFilterCustom"},
}};

const SFilterAction* FilterActionOf(TMainAction AAction) {
  // Linear scan in table order, where the first match wins; the result is nullptr for an action
  // with no row, such as ActFilterRepeat.
  for (const SFilterAction& entry : kFilterCommands)
    if (entry.action == AAction) return &entry;
  return nullptr;
}

}  // namespace action_pending

std::string_view FilterCommandName(TMainAction AAction) {
  const action_pending::SFilterAction* entry = action_pending::FilterActionOf(AAction);
  return entry != nullptr ? entry->name : std::string_view{};
}

bool runFilterCommand(TMainAction AAction, IFilterWindow& AWindow, TFlowImage& AFlow,
                      int32_t ALayer, bool ARepeat) {
  const action_pending::SFilterAction* entry = action_pending::FilterActionOf(AAction);
  if (entry == nullptr) return false;
  // entry->command is a TFilterCommand, so this calls the command overload and does not recurse
  // into this one.
  return runFilterCommand(entry->command, AWindow, AFlow, ALayer, ARepeat);
}
