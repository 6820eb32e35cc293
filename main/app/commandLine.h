// The command line: switches start with "-" or "/" and set the render and
// viewer modes and their outputs; every other argument is a file to open.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the switches set; read by the render run. The output flags are -1
// when the output was not asked for and 1 when it was.
extern bool RenderMode;
extern bool ViewerMode;
extern int32_t RenderOutBmp;
extern int32_t RenderOutJpeg;
extern int32_t RenderJpegQuality;
extern int32_t RenderOutPng;
extern int32_t RenderOutText;
extern std::string RenderOutputDir;
extern int32_t ViewerWaitSeconds;
extern int64_t NotifyWindow;

// Puts every switch value back to its start value.
void ResetCommandLineSwitches();

// True when the argument starts with "-", or with "/" and is no path (it
// has no second "/" and names nothing that exists); sw is then the rest.
[[nodiscard]] bool IsSwitchArgument(std::string_view argument, std::string& sw);
// Equal in length and letters, ASCII letters of either case alike.
[[nodiscard]] bool EqualsNoCase(std::string_view text, std::string_view word);

// The outcome of reading the command line.
struct SCommandLine {
  // Start normally (0). The single-instance hand-over needs a main window
  // and is not part of a headless run, so no other value is returned.
  int32_t result = 0;
  // A value after "jpg", "w" or a non-empty "t" that is not a decimal
  // integer: the run cannot start. The text says which argument.
  bool startupError = false;
  std::string errorText;
  // The arguments that are not switches, in order (empty ones left out).
  std::vector<std::string> files;
};

// Reads args (without the program's own name) in order; a later switch
// overrides an earlier one. An unknown switch is reported through the
// warning box and skipped.
[[nodiscard]] SCommandLine ParseCommandLine(std::span<const std::string> args);
