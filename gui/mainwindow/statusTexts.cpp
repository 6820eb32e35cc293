/*
 * Fixed layout of the status bar's seven panels, plus printf-style builders for the texts its
 * panels show: size, memory, zoom, rotation and tablet state.
 */
#include "gui/mainwindow/statusTexts.h"

#include <cstdio>

namespace {

// In eStatusItem order; the fixed widths 64+64+128+32+80+112 add to 480, the amount
// StatusHintWidth subtracts for the stretching hint panel.
const SStatusPanel kPanels[stiMaxNum] = {
    {64, true, true, true, ""},
    {64, true, true, true, ""},
    {128, true, false, true, ""},
    {-1, false, false, false, ""},
    {32, true, false, true, "Off"},
    {80, true, false, true, "タブレット 1"},
    {112, true, false, true, "タブレット座標"},
};

template <typename... Args>
std::string Format(const char* AFormat, Args... AArgs) {
  char buffer[128];
  const int n = std::snprintf(buffer, sizeof buffer, AFormat, AArgs...);
  // A failed format gives an empty string; output longer than 127 characters is cut to what fits
  // the buffer.
  return n < 0 ? std::string() : std::string(buffer, size_t(n) < sizeof buffer ? size_t(n) : sizeof buffer - 1);
}

}  // namespace

const SStatusPanel& StatusPanel(eStatusItem AItem) { return kPanels[AItem]; }

int32_t StatusHintWidth(int32_t ABarWidth) { return ABarWidth - 480; }

std::string StatusResoText(int32_t AWidth, int32_t AHeight) {
  return Format("%d %s %d px", AWidth, "×", AHeight);
}

std::string StatusMemoryText(const std::string& ALabel, uint64_t ABytes) {
  const char* label = ALabel.c_str();
  // The thresholds sit one past each unit: exactly 1073741824 bytes reads "1024.00 MB", 1048576
  // reads "1024.00 KB", 1024 reads "1024 Bytes", and 1025 reads "1.00 KB".
  if (ABytes >= 1073741825u) return Format("%s : %.2f GB", label, double(ABytes) / 1073741824.0);
  if (ABytes >= 1048577u) return Format("%s : %.2f MB", label, double(ABytes) / 1048576.0);
  if (ABytes <= 1024u) return Format("%s : %d Bytes", label, int32_t(ABytes));
  return Format("%s : %.2f KB", label, double(ABytes) / 1024.0);
}

std::string StatusZoomText(double APercent) { return Format("%.1f %%", APercent); }

// The sign is flipped, so 30 degrees reads "-30.0 °".
std::string StatusRotText(double ADegrees) {
  // Adding 0 turns a negated zero into a plain one.
  return Format("%.1f %s", -ADegrees + 0.0, "°");
}

std::string StatusTabletTypeText(int32_t AIndex) { return Format("タブレット %d", AIndex + 1); }

std::string StatusTabletModeText(bool ATabletCoordinates) {
  return ATabletCoordinates ? "タブレット座標" : "OS 座標";
}

std::string StatusTabletEnabledText(bool AOpen) { return AOpen ? "On" : "Off"; }
