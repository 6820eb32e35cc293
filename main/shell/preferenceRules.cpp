/*
 * Turns the preference dialog's control values into stored fields. Numbers are truncated and
 * clamped to int32_t. The grid opacity moves to and from the top byte of the grid colour. Option
 * flags are added into bit masks. Preset paths get their kind's extension and are kept only when
 * the file exists.
 */
#include "main/shell/preferenceRules.h"

#include <cmath>

#include "main/presets/presetSetFile.h"
#include "main/ui/color32.h"

int32_t PreferenceNumberToField(float Value) {
  if (std::isnan(Value)) return 0;
  // The clamping is done in double before the cast so that an out-of-range float is never
  // converted to int32_t; e.g. 3e9 gives INT32_MAX and -7.9 gives -7.
  const double t = std::trunc(double(Value));
  if (t <= double(INT32_MIN)) return INT32_MIN;
  if (t >= double(INT32_MAX)) return INT32_MAX;
  return int32_t(t);
}

float GridOpacityOfColor(uint32_t GridColor) {
  const uint32_t alpha = GridColor >> 24;
  // An alpha byte of 0 gives 50, the same value as kGridOpacityNumber.Init.
  if (alpha == 0) return 50.0f;
  return AlphaByteToPercent(int32_t(alpha));
}

uint8_t GridAlphaOfOpacity(float Opacity) { return PercentToAlphaByte(double(Opacity)); }

uint32_t GridColorOf(uint32_t BGR, float Opacity) {
  // The top byte of BGR is masked off before the alpha is placed there, so no stray bits mix with
  // it.
  return (BGR & 0xFFFFFFu) | uint32_t(GridAlphaOfOpacity(Opacity)) << 24;
}

uint32_t FileIODirOf(bool APriorityFilePath, bool AImageIOOtherPath) {
  // Both flags set gives 3.
  return (APriorityFilePath ? 1u : 0u) + (AImageIOOtherPath ? 2u : 0u);
}

uint32_t EnbAutoSizeOf(bool AAutoSize, bool AOnlyEvent, bool AOnlyZoomOut) {
  return (AAutoSize ? 1u : 0u) + (AOnlyEvent ? 2u : 0u) + (AOnlyZoomOut ? 4u : 0u);
}

std::string PreferencePathForKind(const std::string& APath, TOpenFilterType AKind) {
  if (APath.empty()) return {};
  const size_t dot = ExtensionStart(APath);
  if (dot != std::string::npos && IsExtensionOfFilterType(APath.substr(dot), AKind)) return APath;
  return ReplaceFileExtension(APath, "." + GetDefaultExtension(AKind));
}

std::string PreferencePathToField(const std::string& APath, TOpenFilterType AKind) {
  std::string path = PreferencePathForKind(APath, AKind);
  if (path.empty() || !PresetFileExists(path)) return {};
  return path;
}

std::string PreferencePathName(const std::string& APath) {
  const size_t slash = APath.find_last_of('/');
  return slash == std::string::npos ? APath : APath.substr(slash + 1);
}
