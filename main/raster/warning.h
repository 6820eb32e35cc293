// The warning box of the application, as the raster core and the document see
// it. Every failure message of those two subsystems goes through ShowWarning
// to the installed sink, which decides how it is shown (a modal box, or what a
// warning means during playback); with no sink installed the text goes to the
// error stream. Tests install a WarningCollector to see what was warned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text is UTF-8. Sinks are called from whatever thread warns and must not
// warn themselves.
class IWarningSink {
 public:
  virtual ~IWarningSink() = default;
  virtual void showWarning(std::string_view utf8) = 0;
};

// Hands the text to the installed sink and returns when the sink does.
void ShowWarning(std::string_view utf8);

// Installs a sink (not owned; it must outlive its installation) and returns
// the one it replaces, nullptr meaning the default. nullptr restores the
// default, which writes the text and a line end to stderr.
IWarningSink* SetWarningSink(IWarningSink* sink);

// Records every warning while it exists, in order, instead of showing it; the
// sink it replaced comes back when it is destroyed. Collectors nest.
class WarningCollector final : public IWarningSink {
 public:
  WarningCollector();
  ~WarningCollector() override;
  WarningCollector(const WarningCollector&) = delete;
  WarningCollector& operator=(const WarningCollector&) = delete;

  void showWarning(std::string_view utf8) override;

  [[nodiscard]] const std::vector<std::string>& messages() const { return FMessages; }
  [[nodiscard]] int32_t count() const { return int32_t(FMessages.size()); }
  void clear() { FMessages.clear(); }

 private:
  IWarningSink* FPrevious;
  std::vector<std::string> FMessages;
};
