/*
 * Holds the switch values as globals that ParseCommandLine writes and the render run reads
 * afterwards. A parse only sets values and never clears one, so ResetCommandLineSwitches runs
 * before it. Each argument is classified by IsSwitchArgument: anything else becomes a file, and
 * switches are matched in a fixed order, ignoring case. A value that does not parse stops the
 * parse with a startup error.
 */
#include "main/app/commandLine.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "main/app/modedef.h"

bool RenderMode = false;
bool ViewerMode = false;
int32_t RenderOutBmp = -1;
int32_t RenderOutJpeg = -1;
int32_t RenderJpegQuality = 75;
int32_t RenderOutPng = -1;
int32_t RenderOutText = -1;
std::string RenderOutputDir;
int32_t ViewerWaitSeconds = 0;
int64_t NotifyWindow = 0;

void ResetCommandLineSwitches() {
  RenderMode = false;
  ViewerMode = false;
  RenderOutBmp = -1;
  RenderOutJpeg = -1;
  RenderJpegQuality = 75;
  RenderOutPng = -1;
  RenderOutText = -1;
  RenderOutputDir.clear();
  ViewerWaitSeconds = 0;
  NotifyWindow = 0;
}

bool IsSwitchArgument(std::string_view argument, std::string& sw) {
  if (argument.empty() || (argument[0] != '-' && argument[0] != '/')) return false;
  // Here "/" also begins every absolute path: an argument that goes on with
  // another "/", or names something that exists, is a path, not a switch.
  if (argument[0] == '/') {
    std::error_code ec;
    // For example "/render" has no second slash and, unless something by that name exists, reads
    // as the switch "render"; "/tmp/x" stays a path.
    if (argument.find('/', 1) != std::string_view::npos ||
        std::filesystem::exists(std::filesystem::path(argument), ec)) {
      return false;
    }
  }
  sw.assign(argument.substr(1));
  return true;
}

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // Only text is folded to lower case, so prefix must already be lower case; every literal
    // passed in this file is.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// A whole decimal integer with an optional sign, as the switches take it.
template <typename T>
bool ParseDecimal(std::string_view text, T& value) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  // from_chars takes no leading '+', hence its removal above; a '-' is accepted, and an
  // out-of-range number fails without changing value.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool EqualsNoCase(std::string_view text, std::string_view word) {
  return text.size() == word.size() && StartsWithNoCase(text, word);
}

SCommandLine ParseCommandLine(std::span<const std::string> args) {
  SCommandLine out;
  std::string sw;
  for (const std::string& arg : args) {
    if (!IsSwitchArgument(arg, sw)) {
      if (!arg.empty()) out.files.push_back(arg);
      continue;
    }
    const std::string_view s = sw;
    bool valueOk = true;
    if (EqualsNoCase(s, "render")) {
      RenderMode = true;
      ViewerMode = false;
    } else if (EqualsNoCase(s, "viewer")) {
      RenderMode = true;
      ViewerMode = true;
    } else if (StartsWithNoCase(s, "bmp")) {
      RenderOutBmp = 1;
    } else if (StartsWithNoCase(s, "jpg")) {
      RenderOutJpeg = 1;
      // The quality follows the letters directly, as in "jpg90"; a bare "jpg" leaves an empty rest
      // and fails as not a number.
      valueOk = ParseDecimal(s.substr(3), RenderJpegQuality);
    } else if (StartsWithNoCase(s, "png")) {
      RenderOutPng = 1;
    } else if (StartsWithNoCase(s, "txt")) {
      RenderOutText = 1;
    } else if (StartsWithNoCase(s, "o")) {
      RenderOutputDir.assign(s.substr(1));
    } else if (StartsWithNoCase(s, "t")) {
      if (s.size() == 1) {
        // A bare "t" means ten seconds; "t30" means thirty.
        ViewerWaitSeconds = 10;
      } else {
        valueOk = ParseDecimal(s.substr(1), ViewerWaitSeconds);
      }
    } else if (StartsWithNoCase(s, "w")) {
      std::string_view rest = s.substr(1);
      // "w123" and "w:123" both give 123.
      if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
      valueOk = ParseDecimal(rest, NotifyWindow);
    } else {
      ShowWarningBox("unknown command line switch!\r    arg = " + arg);
    }
    if (!valueOk) {
      // The run cannot start with a number it cannot read; nothing after
      // this argument is read.
      out.startupError = true;
      out.errorText = "not a number in the command line switch: " + arg;
      return out;
    }
  }
  return out;
}
