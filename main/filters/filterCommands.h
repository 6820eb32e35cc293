// The filter commands of the Filter menu: the edit guard, the filter core,
// the parameters (the filter's dialog with its live preview, or the values
// remembered from its last confirmed run when the filter is repeated), the
// last filter remembered for the repeat, then the filter applied and
// recorded. The dialogs live with the window (gui/filters); they are reached
// through the table of parameter sources below, which the window installs.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "main/events/eventFilterRecords.h"
#include "main/filters/filterRecords.h"

class CFlt4Core;
class IFilterWindow;
class TFlowImage;

// The commands of the Filter menu, in menu order.
enum class TFilterCommand : uint8_t {
  Levels,
  ColorBalance,
  BrightnessContrast,
  HueSaturation,
  Grayscale,
  Invert,
  Threshold,
  Posterize,
  GradientMap,
  Solarize,
  Blur,
  BlurMore,
  MotionBlur,
  RadialBlur,
  GaussianBlur,
  Sharpen,
  SharpenMore,
  SharpenCustom,
  Noise,
  Diffuse,
  Mosaic,
  Median,
  Emboss,
  FindEdges,
  ColorHalftone,
  Custom,
  Tiles,
  Clouds,
  Clouds2,
  CloudsRocks,
  Plasma,
  PolarCoordinates,
  Wave,
  Twirl,
  Floor,
  Lighting,
  Count
};
inline constexpr int32_t kFilterCommandCount = int32_t(TFilterCommand::Count);

// The records the custom and lighting dialogs fill: the event's block and the
// one item it points at.
struct SFilterCustomParams {
  sFltObjComplex head{};
  SFltCustom kernel{};
};
struct SFilterLightParams {
  sFltObjComplex head{};
  SFltLight light{};
};

// Where a command with parameters gets them: Show opens the filter's dialog
// attached to the core (it may preview through the core) and fills ARecord on
// OK; LoadLast fills ARecord from the values remembered from the last
// confirmed run, without a dialog. ARecord points at the command's record:
// sFltObj2, sFltObj4 or sFltObj6 by the filter, sFltObjGradientMap for the
// gradient map, SFilterCustomParams, SFilterLightParams, SFltFloor for the
// floor (its two texture images made by the command).
using TFilterParamsFn = bool (*)(void* ARecord, CFlt4Core& ACore);
struct TFilterParamSource {
  TFilterParamsFn Show = nullptr;
  TFilterParamsFn LoadLast = nullptr;
};
// Installs the source of a command (both null: none). A command with a dialog
// and no source installed runs nothing and answers false.
void SetFilterParamSource(TFilterCommand ACommand, TFilterParamSource ASource);
[[nodiscard]] TFilterParamSource FilterParamSource(TFilterCommand ACommand);

// A typed show or fill function turned into a table entry.
template <class TRecord, bool (*AFn)(TRecord&, CFlt4Core&)>
bool FilterParamsEntry(void* ARecord, CFlt4Core& ACore) {
  return AFn(*static_cast<TRecord*>(ARecord), ACore);
}
