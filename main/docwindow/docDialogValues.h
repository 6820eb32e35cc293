// The document window's small dialogs without their windows: the value rules
// of the new-layer, layer and mask properties, selection amount, JPEG options
// and playback report dialogs, and the hooks through which the shell shows
// them. The main window installs the hooks when it starts; while none is
// installed (render runs, headless programs) every dialog answers cancelled
// and the report shows nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "main/docwindow/layerDialogs.h"
#include "main/docwindow/paperCommandHost.h"
#include "main/docwindow/windowPlayback.h"
#include "main/docwindow/windowServices.h"
#include "main/raster/geomRecords.h"
#include "main/raster/layerMode.h"

// ---- The hooks

struct TDocDialogHooks {
  std::function<bool(TNewLayerValue&)> NewLayer;
  std::function<bool(TLayerOptionValue&, const CBlockVMTC*, sSize)> LayerOption;
  std::function<bool(TMaskOptionValue&, const CBlockVCH*, const sSize&)> MaskOption;
  // AExpand: the expand dialog, else the contract one.
  std::function<bool(int32_t&, bool AExpand)> SelectAmount;
  std::function<bool(TJpegSaveOption&)> JpegOption;
  std::function<void(const TEventReportParam&)> EventReport;
};

// Installs AHooks and returns the set it replaces.
TDocDialogHooks SetDocDialogHooks(TDocDialogHooks AHooks);
[[nodiscard]] const TDocDialogHooks& DocDialogHooks();

// ---- Shared by the dialogs

// A percentage as a byte: percent x 2.55 + 0.5, truncated (50 % is 128),
// held to 0..255.
[[nodiscard]] int32_t PercentToByte(double APercent);
// A byte as the percentage shown: byte x 100 / 255.
[[nodiscard]] float ByteToPercent(int32_t AByte);

// ---- New layer

inline constexpr std::string_view kNewLayerCaption = "新規レイヤ";
inline constexpr std::array<std::string_view, 3> kNewLayerColorNames = {"白", "黒", "グレー"};
inline constexpr std::string_view kNeutralColorName = "中性色";
// The colour entries' colours: white, black and grey.
inline constexpr std::array<uint32_t, 3> kNewLayerColors = {0xFFFFFF, 0x000000, 0x7F7F7F};

// The colour of entry AIndex (0..2) with alpha 0xFF, or 0 when ATransparent.
[[nodiscard]] uint32_t NewLayerColor(int32_t AIndex, bool ATransparent);
// The colour entry of the mode's neutral colour (white 0, black 1, any other
// grey 2); -1 when the mode marks none.
[[nodiscard]] int32_t NeutralColorEntry(const SLayerParam& AParam);
// "%s( %s )" of the entry's name and "中性色".
[[nodiscard]] std::string NeutralColorText(std::string_view AName);

// ---- Layer and mask properties

inline constexpr std::string_view kLayerOptionCaption = "レイヤのプロパティ";
inline constexpr std::string_view kMaskOptionCaption = "マスクのプロパティ";
inline constexpr std::array<std::string_view, 7> kSheetColorNames = {"なし", "赤", "オレンジ", "黄",
                                                                     "緑",   "青", "紫"};
// The swatch colours of the tags lscRed .. lscViolet as $RRGGBB (lscNone has
// no swatch).
inline constexpr std::array<uint32_t, 7> kSheetColorSwatches = {
    0x000000, 0xFF8080, 0xFF8000, 0xFFFF80, 0x80FF80, 0x8080FF, 0xFF80FF};
// The largest image side the position allows for.
inline constexpr int32_t kLayerPositionSpan = 10000;
// The preview box's side.
inline constexpr int32_t kLayerPreviewSide = 112;

// The range of the left (or top) number for an image side ASide: +-L with L
// the smaller of ASide and 10000 - ASide, widened to take AValue.
[[nodiscard]] std::pair<int32_t, int32_t> LayerPositionRange(int32_t AValue, int32_t ASide);
// A position number stored: rounded half away from zero.
[[nodiscard]] int32_t RoundHalfAway(double AValue);
// Whether "表示範囲外を削除(&R)" can be chosen: the image is wider or taller
// than the paper.
[[nodiscard]] bool LayerCanCrop(sSize AImage, sSize APaper);

// Where the reduced image and the paper's frame lie in the preview box of
// side ASide.
struct TLayerPreviewPlace {
  sRect Image;  // x0, y0, x1, y1
  sRect Paper;
};
// The image reduced to fit ASide - 4 (its shorter side at least 1) and
// centred; the paper's rectangle at (AX, AY) of the image, scaled alike.
// Without an image (AImage empty) the paper's proportions make the frame.
[[nodiscard]] TLayerPreviewPlace LayerPreviewPlace(sSize AImage, sSize APaper, int32_t AX,
                                                   int32_t AY, int32_t ASide);

// ---- Selection amount

inline constexpr std::string_view kSelectExpandCaption = "選択範囲の拡張";
inline constexpr std::string_view kSelectContractCaption = "選択範囲の縮小";
inline constexpr int32_t kSelectAmountMin = 1;
inline constexpr int32_t kSelectAmountMax = 32;

// ---- JPEG options

inline constexpr std::string_view kJpegOptionCaption = "JPEG 設定";
inline constexpr std::array<std::string_view, 4> kJpegStepNames = {"最高", "高", "標準", "低"};
inline constexpr int32_t kJpegQualityMin = 10;
inline constexpr int32_t kJpegQualityMax = 100;
// QualityType of a quality that is none of the steps.
inline constexpr int32_t kJpegQualityOther = 4;

// The qualities of the four steps (the preferences' jpegQVHigh, jpegQHigh,
// jpegQStd, jpegQLow).
using TJpegQualitySteps = std::array<int32_t, 4>;

// The quality of step AStep; any other index reads the second step's.
[[nodiscard]] int32_t JpegStepQuality(const TJpegQualitySteps& ASteps, int32_t AStep);
// The nearest step of AQuality; a tie goes to the higher step.
[[nodiscard]] int32_t JpegQualityStep(const TJpegQualitySteps& ASteps, int32_t AQuality);
// The quality slider is bent so that 75 sits in its middle: the drawn
// position of the linear position AV (0..1 over 10..100), and back.
[[nodiscard]] double JpegTrackFromLinear(double AV);
[[nodiscard]] double JpegLinearFromTrack(double AD);
// The dialog's start: the step and quality from the preferences' jpegQType
// and jpegQuality.
struct TJpegStart {
  int32_t Step = 1;
  int32_t Quality = 90;
};
[[nodiscard]] TJpegStart JpegStartValues(const TJpegQualitySteps& ASteps, int32_t AQType,
                                         int32_t AQuality);
// The options the dialog's controls stand for: the quality and smoothing
// numbers + 0.5, truncated; QualityType the selected step when the quality is
// that step's, else 4.
[[nodiscard]] TJpegSaveOption JpegCurrentValue(const TJpegQualitySteps& ASteps, int32_t AStep,
                                               double AQuality, double ASmooth, bool AGrayscale,
                                               bool AProgressive);

// ---- Playback report

inline constexpr std::string_view kEventReportCaption = "再生結果";
inline constexpr std::string_view kEventReportClose = "閉じる(&C)";
inline constexpr int32_t kEventReportIndexWidth = 512;
inline constexpr int32_t kEventReportIndexHeight = 206;
inline constexpr int32_t kEventReportCell = 97;

[[nodiscard]] std::string_view EventReportStateText(TReportReason AReason);
// "%s : %s" of the file name and "追記可" or "追記不可".
[[nodiscard]] std::string EventReportFileLine(std::string_view AFileName, bool AContinue);
// "[h 時間 ][m 分 ]s 秒 mmm".
[[nodiscard]] std::string EventReportTimeText(uint32_t AMs);
// "%d ステップ".
[[nodiscard]] std::string EventReportStepText(uint32_t AStep);
// The top-left corner of thumbnail AIndex (0..9, row by row of five) of
// ASize, centred in its cell.
[[nodiscard]] TPoint EventReportThumbPlace(int32_t AIndex, sSize ASize);
