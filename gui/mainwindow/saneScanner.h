// The source managers behind the scanner interface (scanner.h).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/mainwindow/scanner.h"

// SANE's library; in a build without it, the missing manager. Each string
// option of AStringOptions (name, value) is set on the device once it is
// opened, as if it were the device's default.
[[nodiscard]] std::unique_ptr<IScanner> MakeSaneScanner(
    std::vector<std::pair<std::string, std::string>> AStringOptions = {});
// The manager of a build without SANE: NoSourceManager to every call.
[[nodiscard]] std::unique_ptr<IScanner> MakeMissingScanner();
// Whether this build reaches SANE's library.
[[nodiscard]] bool SaneBuiltIn();
