// What the preferences dialog shows and how its controls turn into the
// preference fields, apart from its window: the page and list texts, the
// number ranges with their factory values, the grid colour's opacity, the
// bit fields and the preset and cursor paths as they are stored.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "main/presets/fileDialog.h"

inline constexpr char kPreferenceCaption[] = "環境設定";

// The pages, in the list's order.
inline constexpr int32_t kPreferencePageCount = 6;
inline constexpr std::array<const char*, kPreferencePageCount> kPreferencePageNames = {
    "ツール", "パレット", "カーソル・グリッド", "キャンバス", "ファイル", "プリセット"};

// The middle button's functions, in the order of mouseMBtnFunc.
inline constexpr std::array<const char*, 11> kMiddleButtonItems = {
    "表示移動",       "表示回転",       "ペンのサイズ変更", "レイヤ移動",
    "グラデーション", "矩形塗りつぶし", "自由塗りつぶし",   "塗りつぶし",
    "矩形選択",       "自由選択",       "自動選択"};
// What happens to changed preset files at exit, in the order of
// PresetSaveAsQuit.
inline constexpr std::array<const char*, 3> kPresetSaveAsQuitItems = {
    "確認を表示", "上書き保存する", "何もしない"};

// A number of the dialog: its range and the value the factory button puts.
struct TPreferenceNumber {
  float Min;
  float Max;
  float Init;
};
inline constexpr TPreferenceNumber kUndoNumber{1, 200, 100};
inline constexpr TPreferenceNumber kToolShiftTimeNumber{0, 10000, 250};
inline constexpr TPreferenceNumber kGridSizeNumber{2, 500, 32};
// The factory button leaves the opacity as it is; Init is unused.
inline constexpr TPreferenceNumber kGridOpacityNumber{1, 100, 50};

// The factory values of the other controls.
inline constexpr int32_t kMiddleButtonInit = 0;
inline constexpr int32_t kPresetSaveAsQuitInit = 1;
inline constexpr uint32_t kGridColorInit = 0x000000;  // black, blue green red

// A number as its field stores it: truncated toward zero, held to the
// int32_t range; NaN gives 0.
[[nodiscard]] int32_t PreferenceNumberToField(float Value);

// The opacity the grid colour shows: alpha * 100 / 255, or 50 when the
// alpha byte is 0.
[[nodiscard]] float GridOpacityOfColor(uint32_t GridColor);
// The alpha byte of an opacity: opacity * 255 / 100 + 0.5, truncated and
// held to 0 .. 255.
[[nodiscard]] uint8_t GridAlphaOfOpacity(float Opacity);
// The grid colour of a colour (blue, green, red from the low byte up; its
// top byte ignored) and an opacity.
[[nodiscard]] uint32_t GridColorOf(uint32_t BGR, float Opacity);

// FileIODir: 1 for the save path taken from the file, 2 for separate paths
// for opening and saving.
[[nodiscard]] uint32_t FileIODirOf(bool APriorityFilePath, bool AImageIOOtherPath);
// EnbAutoSize: 1 to fit after a size change, 2 only during a playback, 4
// only when zooming out.
[[nodiscard]] uint32_t EnbAutoSizeOf(bool AAutoSize, bool AOnlyEvent, bool AOnlyZoomOut);

// The path with the kind's default extension in place of one the kind does
// not take ("brush.txt" becomes "brush.pmt"); a path whose extension the
// kind takes is kept. An empty path stays empty.
[[nodiscard]] std::string PreferencePathForKind(const std::string& APath, TOpenFilterType AKind);
// What a typed path stores: PreferencePathForKind when a regular file is
// there, else empty.
[[nodiscard]] std::string PreferencePathToField(const std::string& APath, TOpenFilterType AKind);

// The file name of a path, without its folder.
[[nodiscard]] std::string PreferencePathName(const std::string& APath);
