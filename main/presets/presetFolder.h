// Where the user's preset sets (nibs, brushes, tones, gradations) are kept
// between runs, and where the sets shipped with the program are found.
#pragma once

#include <string>

// The user's preset folder: $XDG_DATA_HOME/quillorama/preset, or
// $HOME/.local/share/quillorama/preset when XDG_DATA_HOME is unset or not
// absolute (as the XDG base directories ask). Empty when neither variable
// gives an absolute folder. Always ends with '/' when not empty.
[[nodiscard]] std::string DefaultPresetPath();

// The folder of the default sets shipped with the program, fixed when the
// program is built. Ends with '/'.
[[nodiscard]] std::string ShippedPresetPath();

// Makes the folder and its missing parents. True when it exists afterwards.
[[nodiscard]] bool ForcePresetFolder(const std::string& folder);

// Copies the file named name from the folder from into the folder to (both
// ending with '/'), making to when missing. An existing file at the target is
// never overwritten: the answer is then false and the target is untouched.
// The copy appears whole or not at all. False when the source cannot be read
// or the copy cannot be written.
[[nodiscard]] bool CopyPresetIfMissing(const std::string& from, const std::string& to,
                                       const std::string& name);
