/*
 * Builds the blend-mode menu for a layer type and maps an item's command back to its mode; each
 * command is the base plus the mode value, so the two functions match.
 */
#include "main/brush/blendModeMenu.h"

void BuildBlendModeMenu(uint8_t layerType, std::vector<SBlendModeMenuItem>& items) {
  items.clear();
  const bool layerSet = layerType == kLayerTypeSetBegin || layerType == kLayerTypeSetEnd;
  for (int32_t m = layerSet ? bmPassThrough : bmStandard; m <= bmLuminosity; ++m) {
    const auto mode = TBlendMode(m);
    if (mode == bmLighten || mode == bmDarken || mode == bmOverlay || mode == bmDifference ||
        mode == bmHue) {
      SBlendModeMenuItem separator;
      separator.Separator = true;
      items.push_back(separator);
    }
    items.push_back(SBlendModeMenuItem{.Separator = false,
                                       .Mode = mode,
                                       .Command = kBlendModeCommandBase + m,
                                       .Name = GetBlendModeName(mode)});
  }
}

bool BlendModeFromCommand(int32_t command, TBlendMode& mode) {
  // Widened to 64 bits so a command near the int32 minimum cannot overflow; 1005 gives mode 5,
  // while 999 gives -1 and is refused.
  const int64_t m = int64_t(command) - kBlendModeCommandBase;
  if (m < 0 || m >= kBlendModeCount) return false;
  mode = TBlendMode(m);
  return true;
}
