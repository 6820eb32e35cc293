// English display names of the virtual keys, for shortcut texts ("F5",
// "Space", "Num 1", "Page Up"). One fixed table, whatever the keyboard: the
// punctuation keys are named by the character their key types on a US
// keyboard (VK_OEM_4 is "["), the extra key of 102-key and Japanese
// keyboards is "Oem 102".
#pragma once

#include <cstdint>
#include <string>

// False (and an empty name) for a key without a name.
[[nodiscard]] bool GetKeyName(uint16_t key, std::string& name);
