// The menu of blend modes the layer panel's blend-mode button opens: which
// modes it lists for a layer type, where its separators stand and the command
// of each item.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "main/brush/toolModel.h"

// The command of a mode's item: kBlendModeCommandBase + the mode's value.
inline constexpr int32_t kBlendModeCommandBase = 1000;

// The layer list's type values of a layer set's two ends (its begin and end
// markers); the menu of a layer set also lists the pass-through mode.
inline constexpr uint8_t kLayerTypeSetBegin = 2;
inline constexpr uint8_t kLayerTypeSetEnd = 3;

struct SBlendModeMenuItem {
  bool Separator = false;
  TBlendMode Mode = bmStandard;  // items only
  int32_t Command = 0;           // items only
  std::string_view Name;         // items only
};

// The modes from bmPassThrough (a layer set only) or bmStandard up to
// bmLuminosity, each with its command and display name; a separator before
// bmLighten, bmDarken, bmOverlay, bmDifference and bmHue.
void BuildBlendModeMenu(uint8_t layerType, std::vector<SBlendModeMenuItem>& items);

// The mode of a chosen command; false, mode untouched, for a command outside
// kBlendModeCommandBase .. kBlendModeCommandBase + 22.
bool BlendModeFromCommand(int32_t command, TBlendMode& mode);
