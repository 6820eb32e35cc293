/*
 * Turns a menu filter command into a filter run. A constant table gives each command its filter
 * function, event code, record kind and repeat name. runFilterCommand passes that filter, together
 * with a step that gets parameters and fires the event, to RunFilter. Parameters come from
 * per-command sources set from outside, either a dialog or the last confirmed values when
 * repeating; the record is then built by kind. The sources, the tool-colours hook and the last
 * filter live in function-local statics. A filter is remembered before its event fires, except the
 * gradient map, which is remembered only after its event succeeds; repeatLastFilter replays it.
 */
#include "main/filters/filterCommands.h"

#include <array>
#include <memory>
#include <utility>

#include "main/brush/gradation.h"
#include "main/brush/toolModel.h"
#include "main/filters/blurFilters.h"
#include "main/filters/cloudsFilters.h"
#include "main/filters/cloudsReplay.h"
#include "main/filters/colorAdjust.h"
#include "main/filters/distortFilters.h"
#include "main/filters/distortReplay.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterReplay.h"
#include "main/filters/filterRunKit.h"
#include "main/filters/filterWindow.h"
#include "main/filters/floorFilter.h"
#include "main/filters/floorReplay.h"
#include "main/filters/kernelFilters.h"
#include "main/filters/kernelReplay.h"
#include "main/filters/lightingFilter.h"
#include "main/filters/lightingReplay.h"
#include "main/filters/motionBlur.h"
#include "main/filters/neighbourFilters.h"
#include "main/filters/noiseFilters.h"
#include "main/filters/noiseReplay.h"
#include "main/filters/tilesFilter.h"
#include "main/paper/Paper.h"
#include "main/presets/gradSetFile.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "main/system/system.h"

// File-local helpers, in a namespace of their own: the library builds in
// unity batches.
namespace filter_commands {

using C = TFilterCommand;
using K = TFilterRecordKind;

// In the order of TFilterCommand.
constexpr std::array<TFilterCommandEntry, kFilterCommandCount> kCommands = {{
    {C::Levels, &FilterLevels4, kFltCodeLevels, K::Obj6, "レベル補正"},
    {C::ColorBalance, &FilterColorBalance4, kFltCodeColorBalance, K::Obj4, "カラーバランス"},
    {C::BrightnessContrast, &FilterBrightnessContrast4, kFltCodeBrightnessContrast, K::Obj4,
     "明るさ・コントラスト"},
    {C::HueSaturation, &FilterHueSaturation4, kFltCodeHueSaturation, K::Obj4, "色相・彩度"},
    {C::Grayscale, &FilterGrayscale4, kFltCodeGrayscale, K::None, "グレースケール"},
    {C::Invert, &FilterInvert4, kFltCodeInvert, K::None, "色調反転"},
    {C::Threshold, &FilterThreshold4, kFltCodeThreshold, K::Obj2, "モノクロ2階調"},
    {C::Posterize, &FilterPosterize4, kFltCodePosterize, K::Obj2, "ポスタリゼーション"},
    {C::GradientMap, &FilterGradientMap4, kFltCodeGradientMap, K::GradientMap,
     "グラデーションマップ"},
    {C::Solarize, &FilterSolarize4, kFltCodeSolarize, K::None, "ソラリゼーション"},
    {C::Blur, &FilterBlur4, kFltCodeBlur, K::None, "ぼかし"},
    {C::BlurMore, &FilterBlurMore4, kFltCodeBlurMore, K::None, "ぼかし(強)"},
    {C::MotionBlur, &FilterMotionBlur4, kFltCodeMotionBlur, K::Obj2, "ぼかし(移動)"},
    {C::RadialBlur, &FilterZoomBlur4, kFltCodeRadialBlur, K::Obj2, "ぼかし(ズーム)"},
    {C::GaussianBlur, &FilterGaussianBlur4, kFltCodeGaussianBlur, K::Obj2, "ぼかし(ガウス)"},
    {C::Sharpen, &FilterSharpen4, kFltCodeSharpen, K::None, "シャープ"},
    {C::SharpenMore, &FilterSharpenMore4, kFltCodeSharpenMore, K::None, "シャープ(強)"},
    {C::SharpenCustom, &FilterSharpenCustom4, kFltCodeSharpenCustom, K::Obj2,
     "シャープ(カスタム)"},
    {C::Noise, &FilterNoise4, kFltCodeNoise, K::Obj4, "ノイズ"},
    {C::Diffuse, &FilterDiffuse4, kFltCodeDiffuse, K::Obj4, "拡散"},
    {C::Mosaic, &FilterMosaic4, kFltCodeMosaic, K::Obj2, "モザイク"},
    {C::Median, &FilterMedian4, kFltCodeMedian, K::Obj2, "明るさの中間値"},
    {C::Emboss, &FilterEmboss4, kFltCodeEmboss, K::Obj4, "エンボス"},
    {C::FindEdges, &FilterFindEdges4, kFltCodeFindEdges, K::None, "輪郭検出"},
    {C::ColorHalftone, &FilterColorHalftone4, kFltCodeColorHalftone, K::Obj4,
     "カラーハーフトーン"},
    {C::Custom, &FilterCustom4, kFltCodeCustom, K::Custom, "カスタム"},
    {C::Tiles, &FilterTiles4, kFltCodeTiles, K::Obj4, "タイル"},
    {C::Clouds, &FilterClouds4, kFltCodeClouds, K::Clouds, "雲模様"},
    {C::Clouds2, &FilterClouds4, kFltCodeClouds, K::Clouds, "雲模様2"},
    {C::CloudsRocks, &FilterCloudsRocks4, kFltCodeCloudsRocks, K::Obj6, "雲模様・岩模様"},
    {C::Plasma, &FilterPlasma4, kFltCodePlasma, K::Obj4, "プラズマ"},
    {C::PolarCoordinates, &FilterPolarCoordinates4, kFltCodePolarCoordinates, K::Obj2, "極座標"},
    {C::Wave, &FilterWave4, kFltCodeWave, K::Obj2, "波"},
    {C::Twirl, &FilterTwirl4, kFltCodeTwirl, K::Obj2, "渦巻き"},
    {C::Floor, &FilterFloor4, kFltCodeFloor, K::Floor, "床"},
    {C::Lighting, &filterLighting, kFltCodeLighting, K::Light, "照明"},
}};

// Checked at compile time, so FilterCommandEntry can index kCommands by the command's value; an
// entry out of place stops the build.
constexpr bool CommandsInMenuOrder() {
  for (size_t i = 0; i < kCommands.size(); ++i)
    if (size_t(kCommands[i].command) != i) return false;
  return true;
}
static_assert(CommandsInMenuOrder());

std::array<TFilterParamSource, kFilterCommandCount>& ParamSources() {
  // One source per command, empty until SetFilterParamSource fills it. Being a function-local
  // static, it is built on first use.
  static std::array<TFilterParamSource, kFilterCommandCount> sources{};
  return sources;
}

TFilterToolColorsFn& ToolColorsHook() {
  static TFilterToolColorsFn hook;
  return hook;
}

// The last filter: the command (none until one ran) and its repeat name.
struct SLastFilter {
  // False until RememberFilter runs; command is meaningful only once set is true.
  bool set = false;
  TFilterCommand command = TFilterCommand::Levels;
};
SLastFilter& LastFilter() {
  static SLastFilter last;
  return last;
}

void RememberFilter(TFilterCommand ACommand) {
  LastFilter().set = true;
  LastFilter().command = ACommand;
}

// The record's parameters: the last confirmed values when repeating, else the
// dialog on the core (the layer put back from the core's copy once it closed,
// whatever it answered). False when there is no source, the dialog was
// cancelled or no values could be given.
bool GetFilterParams(TFilterCommand ACommand, void* ARecord, CFlt4Core& ACore, bool ARepeat) {
  const TFilterParamSource source = FilterParamSource(ACommand);
  // Repeating never shows a dialog and does not revert the core. Without a LoadLast, the answer is
  // false.
  if (ARepeat) return source.LoadLast != nullptr && source.LoadLast(ARecord, ACore);
  if (source.Show == nullptr) return false;
  bool ok = false;
  // Revert runs whether Show returns or throws, and its own result is ignored. An exception is
  // passed on after the revert.
  try {
    ok = source.Show(ARecord, ACore);
  } catch (...) {
    (void)ACore.Revert();
    throw;
  }
  (void)ACore.Revert();
  return ok;
}

// A block of one item of ALen bytes at AItem, the words a source gave kept: a
// dialog's copy of its record points into the dialog, which is gone.
void PointBlockAt(sFltObjComplex& ABlock, const void* AItem, uint16_t ALen) {
  // A fresh one-item block is built, the eight data words are copied across, and data is pointed
  // at AItem. The rest of the header comes from InitFltObjComplex.
  sFltObjComplex block{};
  InitFltObjComplex(block, 1, ALen);
  block.data0 = ABlock.data0;
  block.data1 = ABlock.data1;
  block.data2 = ABlock.data2;
  block.data3 = ABlock.data3;
  block.data4 = ABlock.data4;
  block.data5 = ABlock.data5;
  block.data6 = ABlock.data6;
  block.data7 = ABlock.data7;
  block.data = static_cast<const uint8_t*>(AItem);
  ABlock = block;
}

// Steps 3 to 5 of a command on a ready core: the parameters, the last filter,
// then the filter applied and recorded.
bool ParamsAndApply(const TFilterCommandEntry& AEntry, CFlt4Core& ACore, bool ARepeat) {
  const TFilterCommand cmd = AEntry.command;
  const uint8_t code = AEntry.code;
  switch (AEntry.record) {
    case K::None:
      // Commands without parameters are remembered and fired at once.
      RememberFilter(cmd);
      return ACore.EventFilter(code);
    case K::Obj2: {
      sFltObj2 r{};
      // A cancelled or empty source stops here, so the last filter is not replaced.
      if (!GetFilterParams(cmd, &r, ACore, ARepeat)) return false;
      RememberFilter(cmd);
      return ACore.EventFilter(code, r);
    }
    case K::Obj4: {
      sFltObj4 r{};
      if (!GetFilterParams(cmd, &r, ACore, ARepeat)) return false;
      RememberFilter(cmd);
      return ACore.EventFilter(code, r);
    }
    case K::Obj6: {
      sFltObj6 r{};
      if (!GetFilterParams(cmd, &r, ACore, ARepeat)) return false;
      RememberFilter(cmd);
      return ACore.EventFilter(code, r);
    }
    case K::Custom: {
      SFilterCustomParams r{};
      InitFltCustom(r.kernel);
      // The block is pointed before the source runs, so a source reading the record finds its
      // item. It is pointed again after, since a source may replace head with a copy that points
      // elsewhere.
      PointBlockAt(r.head, &r.kernel, kFltCustomSize);
      if (!GetFilterParams(cmd, &r, ACore, ARepeat)) return false;
      PointBlockAt(r.head, &r.kernel, kFltCustomSize);
      RememberFilter(cmd);
      return ACore.EventFilter(code, r.head);
    }
    case K::Light: {
      SFilterLightParams r{};
      PointBlockAt(r.head, &r.light, kFltLightSize);
      if (!GetFilterParams(cmd, &r, ACore, ARepeat)) return false;
      PointBlockAt(r.head, &r.light, kFltLightSize);
      RememberFilter(cmd);
      return ACore.EventFilter(code, r.head);
    }
    case K::Floor: {
      // The dialog fills the two images; they go with the command.
      const auto ceiling = std::make_unique<TMTC>();
      const auto floor = std::make_unique<TMTC>();
      SFltFloor r{};
      InitFltFloor(r);
      r.stex[0].tc = ceiling.get();
      r.stex[1].tc = floor.get();
      if (!GetFilterParams(cmd, &r, ACore, ARepeat)) return false;
      RememberFilter(cmd);
      return ACore.EventFilter(r);
    }
    case K::Clouds: {
      // A new pattern on every run, repeated or not, in the current colours.
      const SFilterToolColors colors = FilterToolColors();
      // The millisecond clock seeds each run, so repeats differ. Clouds2 shares the filter and
      // code but blends with bmDifference.
      const sFltObj4 r = CloudsRecord(colors.fore, colors.back, platform::MillisecondClock(),
                                      cmd == C::Clouds2 ? bmDifference : bmStandard);
      RememberFilter(cmd);
      return ACore.EventFilter(code, r);
    }
    // The gradient map goes through GradientMapParamsAndApply; reaching this case answers false.
    case K::GradientMap:
      break;
  }
  return false;
}

// The gradient map is remembered only once its filter succeeded. Its event
// carries the gradation as a gradation record: the block holds its bytes,
// data0 the number of stops, data1 byte 0 reverse and byte 1 protect. It
// commits like every filter (a view at another zoom and the title bar would
// otherwise miss it) and also renders the whole view anew.
bool GradientMapParamsAndApply(const TFilterCommandEntry& AEntry, IFilterWindow& AWindow,
                               CFlt4Core& ACore, bool ARepeat) {
  sFltObjGradientMap r{};
  InitFltObjGradientMap(r);
  if (!GetFilterParams(AEntry.command, &r, ACore, ARepeat)) return false;
  if (r.crsg == nullptr) return false;
  TMemoryStream stream;
  // The gradation is serialised into the stream. A write error, an empty chunk or one over 65535
  // bytes is refused, since the block length is 16 bits.
  if (WriteGradChunk(stream, *r.crsg, r.attr) != 0) return false;
  const int64_t size = stream.GetSize();
  if (size <= 0 || size > 0xFFFF) return false;
  sFltObjComplex event{};
  InitFltObjComplex(event, 1, uint16_t(size));
  event.data = static_cast<const uint8_t*>(stream.Memory());
  // The number of stops is the highest slot index plus one.
  event.data0.all = r.crsg->getSlotMaxIdx() + 1;
  event.data1.b0 = r.reverse ? 1 : 0;
  event.data1.b1 = r.protect ? 1 : 0;
  // The full gradient-map record and its size go with the event alongside the block.
  if (!ACore.EventFilter(AEntry.code, event, &r, kFltObjGradientMapSize)) return false;
  RememberFilter(AEntry.command);
  AWindow.UpdatePaperView();
  AWindow.Repaint();
  return true;
}

}  // namespace filter_commands

void SetFilterParamSource(TFilterCommand ACommand, TFilterParamSource ASource) {
  // Out-of-range commands are ignored.
  if (ACommand < TFilterCommand::Count)
    filter_commands::ParamSources()[size_t(ACommand)] = ASource;
}

TFilterParamSource FilterParamSource(TFilterCommand ACommand) {
  if (ACommand >= TFilterCommand::Count) return {};
  return filter_commands::ParamSources()[size_t(ACommand)];
}

void ClearFilterParamSources() {
  filter_commands::ParamSources().fill(TFilterParamSource{});
}

const TFilterCommandEntry& FilterCommandEntry(TFilterCommand ACommand) {
  // No range check: the command must be below Count. runFilterCommand checks this before calling.
  return filter_commands::kCommands[size_t(ACommand)];
}

bool FilterCommandHasParams(TFilterCommand ACommand) {
  const TFilterRecordKind kind = FilterCommandEntry(ACommand).record;
  // Clouds takes the tool colours and the clock, not parameters from a source.
  return kind != TFilterRecordKind::None && kind != TFilterRecordKind::Clouds;
}

void SetFilterToolColors(TFilterToolColorsFn AColors) {
  filter_commands::ToolColorsHook() = std::move(AColors);
}

SFilterToolColors FilterToolColors() {
  // Without a hook, the colours are a default-built SFilterToolColors.
  if (filter_commands::ToolColorsHook()) return filter_commands::ToolColorsHook()();
  return SFilterToolColors{};
}

bool runFilterCommand(TFilterCommand ACommand, IFilterWindow& AWindow, TFlowImage& AFlow,
                      int32_t AIndex, bool ARepeat) {
  if (ACommand >= TFilterCommand::Count) return false;
  // A window that cannot take an edit command gets no run at all.
  if (!AWindow.canAcceptEditCmd()) return false;
  const TFilterCommandEntry& entry = FilterCommandEntry(ACommand);
  return filterrun::RunFilter(AWindow, AFlow, AIndex, entry.filter, [&](CFlt4Core& core) {
    if (entry.record == TFilterRecordKind::GradientMap)
      return filter_commands::GradientMapParamsAndApply(entry, AWindow, core, ARepeat);
    return filter_commands::ParamsAndApply(entry, core, ARepeat);
  });
}

bool hasLastFilter() { return filter_commands::LastFilter().set; }

std::string lastFilterName() {
  if (!filter_commands::LastFilter().set) return {};
  return std::string(FilterCommandEntry(filter_commands::LastFilter().command).repeatName);
}

bool repeatLastFilter(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex, bool ARepeat) {
  if (!filter_commands::LastFilter().set) return false;
  const TFilterCommand command = filter_commands::LastFilter().command;
  // The view is refreshed and the layer's rect merged whether or not the filter ran.
  const bool done = runFilterCommand(command, AWindow, AFlow, AIndex, ARepeat);
  sRect rect{};
  const bool hasRect = AWindow.paper().calcLayerRect(AIndex, rect, false);
  AWindow.UpdatePaperView();
  AWindow.Repaint();
  if (hasRect) AWindow.StartMergeThread(rect, true, false);
  return done;
}

void ResetLastFilter() {
  // Back to the default state: nothing remembered, and hasLastFilter false.
  filter_commands::LastFilter() = filter_commands::SLastFilter{};
}
