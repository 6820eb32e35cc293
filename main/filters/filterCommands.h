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
#include "main/filters/filterParams.h"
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
// Every source cleared (the state before the window installs its dialogs).
void ClearFilterParamSources();

// ---- The commands

// What a command hands its filter: no record, a record of two, four or six
// words, or one of the special records.
enum class TFilterRecordKind : uint8_t {
  None,
  Obj2,
  Obj4,
  Obj6,
  GradientMap,  // sFltObjGradientMap; its event a gradation block
  Custom,       // SFilterCustomParams
  Light,        // SFilterLightParams
  Floor,        // SFltFloor with the command's two texture images
  Clouds,       // sFltObj4 built from the tool colours and the clock, no dialog
};

struct TFilterCommandEntry {
  TFilterCommand command;
  fptrFilter4 filter;
  uint8_t code;
  TFilterRecordKind record;
  // The name the repeat action shows (UTF-8).
  std::string_view repeatName;
};
// The entry of ACommand, which must be below Count.
[[nodiscard]] const TFilterCommandEntry& FilterCommandEntry(TFilterCommand ACommand);
// Whether the command asks for parameters (a dialog, or the last values when
// repeated).
[[nodiscard]] bool FilterCommandHasParams(TFilterCommand ACommand);

// The tool window's drawing and background colours as 32-bit colours (the
// clouds take them); none installed: black and white.
struct SFilterToolColors {
  Cardinal fore = 0xFF000000u;
  Cardinal back = 0xFFFFFFFFu;
};
using TFilterToolColorsFn = std::function<SFilterToolColors()>;
void SetFilterToolColors(TFilterToolColorsFn AColors);
[[nodiscard]] SFilterToolColors FilterToolColors();

// Runs ACommand on layer AIndex: false, nothing changed or remembered, when
// the window takes no edit now, the layer cannot be filtered, the dialog was
// cancelled (the layer as before its previews) or no parameter source is
// installed for a command that needs one. ARepeat: the last confirmed values
// of the filter's dialog, no dialog shown. Once its parameters are settled
// the command becomes the last filter (the gradient map only once its filter
// succeeded), then the filter runs, is recorded and makes one undo record.
// A shortage of memory or another failure is reported through the window.
bool runFilterCommand(TFilterCommand ACommand, IFilterWindow& AWindow, TFlowImage& AFlow,
                      int32_t AIndex, bool ARepeat);

// The last filter: whether one ran since the start, and its repeat name
// (empty before). The luminance-to-transparency command is never remembered.
[[nodiscard]] bool hasLastFilter();
[[nodiscard]] std::string lastFilterName();
// The last filter's command again with the same arguments (false when none
// ran yet); whatever it answered, the whole view is rendered and repainted
// and the merge thread rebuilds the layer's rectangle. The command's answer.
bool repeatLastFilter(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, bool ARepeat);
// No last filter, as at the start.
void ResetLastFilter();
