// Guards that install a text layer or a monitor layer for one scope and put
// back the one that was there, and a text layer that knows a fixed list of
// faces. Headless: no Qt needed.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "main/ui/monitors.h"
#include "main/ui/uiText.h"

namespace testsupport {

class ScopedTextLayer {
 public:
  explicit ScopedTextLayer(TUITextLayer* Layer) : FBefore(SetUITextLayer(Layer)) {}
  ~ScopedTextLayer() { SetUITextLayer(FBefore); }
  ScopedTextLayer(const ScopedTextLayer&) = delete;
  ScopedTextLayer& operator=(const ScopedTextLayer&) = delete;

 private:
  TUITextLayer* FBefore;
};

class ScopedMonitors {
 public:
  explicit ScopedMonitors(const TMonitorLayer& Layer) : FBefore(SetMonitorLayer(&Layer)) {}
  ~ScopedMonitors() { SetMonitorLayer(FBefore); }
  ScopedMonitors(const ScopedMonitors&) = delete;
  ScopedMonitors& operator=(const ScopedMonitors&) = delete;

 private:
  const TMonitorLayer* FBefore;
};

// A text layer that knows a fixed list of faces (for one character set only,
// when given) and records the character sets it was asked about; it neither
// measures nor draws.
class FaceListLayer final : public TUITextLayer {
 public:
  explicit FaceListLayer(std::set<std::u16string> Faces,
                         std::optional<uint8_t> OnlyCharset = std::nullopt)
      : FFaces(std::move(Faces)), FOnlyCharset(OnlyCharset) {}
  bool FontFamilyExists(std::u16string_view FaceName, uint8_t Charset) const override {
    FCharsets.push_back(Charset);
    if (FOnlyCharset && Charset != *FOnlyCharset) return false;
    return FFaces.count(std::u16string(FaceName)) != 0;
  }
  bool MeasureText(const TUIFont&, std::u16string_view, uint32_t, sRect&) const override {
    return false;
  }
  bool RenderText(const TUIFont&, std::u16string_view, uint32_t, int32_t, int32_t,
                  std::vector<uint8_t>&) const override {
    return false;
  }
  mutable std::vector<uint8_t> FCharsets;

 private:
  std::set<std::u16string> FFaces;
  std::optional<uint8_t> FOnlyCharset;
};

}  // namespace testsupport
