#include "gui/mainwindow/actionPending.h"

#include <array>
#include <utility>

namespace {

using A = TMainAction;
constexpr std::array<std::pair<TMainAction, std::string_view>, 36> kFilterCommands = {{
    {A::actFilterLevels4, "runFilterLevels"},
    {A::actFilterGamma4, "runFilterColorBalance"},
    {A::actFilterContrast4, "runFilterBrightnessContrast"},
    {A::actFilterHLS4, "runFilterHueSaturation"},
    {A::actFilterMono, "runFilterGrayscale"},
    {A::actFilterNega, "runFilterInvert"},
    {A::actFilterSolarization, "runFilterSolarize"},
    {A::actFilterMonotone, "runFilterThreshold"},
    {A::actFilterPoster4, "runFilterPosterize"},
    {A::actFilterGradateMap, "runFilterGradientMap"},
    {A::actFilterBlur, "runFilterBlur"},
    {A::actFilterBlurStrong, "runFilterBlurMore"},
    {A::actFilterBlurMove4, "runFilterMotionBlur"},
    {A::actFilterBlurZoom, "runFilterRadialBlur"},
    {A::actFilterGauss, "runFilterGaussianBlur"},
    {A::actFilterSharp4, "runFilterSharpen"},
    {A::actFilterSharpStrong4, "runFilterSharpenMore"},
    {A::actFilterSharpCustom4, "runFilterSharpenCustom"},
    {A::actFilterCloud, "runFilterClouds"},
    {A::actFilterCloud2, "runFilterClouds2"},
    {A::actFilterRock, "runFilterCloudsRocks"},
    {A::actFilterPlasma, "runFilterPlasma"},
    {A::actFilterTile, "runFilterTiles"},
    {A::actFilterFloor, "runFilterFloor"},
    {A::actFilterLighting, "runFilterLighting"},
    {A::actFilterTwist, "runFilterTwirl"},
    {A::actFilterWave, "runFilterWave"},
    {A::actFilterPolar, "runFilterPolarCoordinates"},
    {A::actFilterNoise4, "runFilterNoise"},
    {A::actFilterDifuse, "runFilterDiffuse"},
    {A::actFilterMosaic4, "runFilterMosaic"},
    {A::actFilterMedian4, "runFilterMedian"},
    {A::actFilterEmboss4, "runFilterEmboss"},
    {A::actFilterFindEdge, "runFilterFindEdges"},
    {A::actFilterHalftone, "runFilterColorHalftone"},
    {A::actFilterCustom55, "runFilterCustom"},
}};

}  // namespace

std::string_view FilterCommandName(TMainAction AAction) {
  for (const auto& [action, name] : kFilterCommands)
    if (action == AAction) return name;
  return {};
}

bool runFilterCommand(TMainAction /*AAction*/, IFilterWindow& /*AWindow*/, TFlowImage& /*AFlow*/,
                      int32_t /*ALayer*/, bool /*ARepeat*/) {
  return false;
}
bool hasLastFilter() { return false; }
std::string lastFilterName() { return {}; }
bool repeatLastFilter(IFilterWindow& /*AWindow*/, TFlowImage& /*AFlow*/, int32_t /*ALayer*/,
                      bool /*AUseLastParam*/) {
  return false;
}
