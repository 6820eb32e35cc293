// The texts of the main window's status bar: its seven panels, what the
// resolution panel shows, and the texts the outputs write.
#pragma once

#include <cstdint>
#include <string>

// The panels, left to right.
enum eStatusItem : int32_t {
  stiZoom,
  stiRot,
  stiReso,
  stiHint,
  stiTabletEnabled,
  stiTabletType,
  stiTabletMode,
  stiMaxNum
};

// What the resolution panel shows.
enum TStatusType : int32_t { stSize, stAll, stLayer, stUndo };

// One panel as designed: its width (the hint panel takes the bar's width
// less the others' 480), its alignment and bevel, its first text.
struct SStatusPanel {
  int32_t width;  // -1: the rest of the bar
  bool centred;
  bool raised;
  bool bevel;
  const char* initialText;
};
[[nodiscard]] const SStatusPanel& StatusPanel(eStatusItem AItem);
// The width of panel stiHint in a bar ABarWidth pixels wide.
[[nodiscard]] int32_t StatusHintWidth(int32_t ABarWidth);

// "640 × 480 px".
[[nodiscard]] std::string StatusResoText(int32_t AWidth, int32_t AHeight);
// The label and the size: up to 1024 bytes in bytes, then KB up to 1048576,
// MB up to 1073741824, GB beyond, each with two decimals.
[[nodiscard]] std::string StatusMemoryText(const std::string& ALabel, uint64_t ABytes);
inline const std::string kStatusAllMemoryLabel = "使用メモリ";
inline const std::string kStatusLayerMemoryLabel = "レイヤー";
inline const std::string kStatusUndoMemoryLabel = "アンドゥ";
// "100.0 %".
[[nodiscard]] std::string StatusZoomText(double APercent);
// The angle turned the other way, as the view's rotation reads on screen:
// "-30.0 °"; no angle reads "0.0 °", never "-0.0 °".
[[nodiscard]] std::string StatusRotText(double ADegrees);
// "タブレット 1" for index 0.
[[nodiscard]] std::string StatusTabletTypeText(int32_t AIndex);
// "タブレット座標" when set, "OS 座標" when clear.
[[nodiscard]] std::string StatusTabletModeText(bool ATabletCoordinates);
// "On" while a tablet context is open, else "Off".
[[nodiscard]] std::string StatusTabletEnabledText(bool AOpen);
