// The histogram the levels and threshold dialogs show: the colours of the
// layer inside the filter rectangle counted per level, each pixel weighted by
// its alpha and its selection coverage, for red, green, blue and luminance;
// the height of each level's bar; the automatic limits the dialogs' "自動調整"
// buttons take from the lowest and highest occupied levels. Headless: the
// control that draws it lives with the dialogs.
#pragma once

#include <array>
#include <cstdint>

#include "main/filters/filterParams.h"
#include "main/raster/geomRecords.h"

class CMaskData;
class IFilterWindow;
class TFlowImage;
class TMTC;

// What the histogram control draws.
enum eHistogramType : int32_t { HISTOGRAM_RGB, HISTOGRAM_R, HISTOGRAM_G, HISTOGRAM_B, HISTOGRAM_Y };

// The tables, in this order.
inline constexpr int32_t kHistogramRed = 0;
inline constexpr int32_t kHistogramGreen = 1;
inline constexpr int32_t kHistogramBlue = 2;
inline constexpr int32_t kHistogramLuminance = 3;

// 1 / 65025 as a 32-bit float: an opaque, fully selected pixel weighs 1.
inline constexpr float kHistogramWeightScale = 1.5378700e-05f;

class CHistogramCounts {
 public:
  using TTable = std::array<float, 256>;

  // Nothing counted: every table empty, lowest 0, highest 255, no level.
  CHistogramCounts();

  // Counts ASrc inside AR (layer-image coordinates), each pixel weighted by
  // AMask at its place (the layer's view position AOfs), or by 255 when the
  // mask has no image. True when an image and a mask are given and AR is not
  // empty; otherwise false with the tables as they were. Only the part of AR
  // inside the image is read.
  bool SetParams(const TMTC* ASrc, TPoint AOfs, const CMaskData* AMask, const sRect& AR);
  // The same for the window's flow image bound to layer AIndex, the active
  // mask and the filter rectangle (GetFilterRect); false when any of them is
  // missing or the rectangle is empty.
  bool SetParams(IFilterWindow& AWindow, TFlowImage& AFlow, int32_t AIndex);
  // An image, a mask, a non-empty rectangle and a lookup.
  [[nodiscard]] bool CheckParams() const;

  // Weighted counts per level: red, green, blue and luminance.
  std::array<TTable, 4> HistogramTable{};
  // The largest entry of each table.
  std::array<float, 4> FMax{};
  // The total weight of the counted pixels.
  float FSum = 0.0f;
  // The number of occupied levels of each table.
  std::array<int32_t, 4> FLevels{};
  // The lowest and highest occupied level (255 and 0 when none).
  std::array<int32_t, 4> FMinColor{};
  std::array<int32_t, 4> FMaxColor{};

  [[nodiscard]] int32_t MinR() const { return FMinColor[kHistogramRed]; }
  [[nodiscard]] int32_t MinG() const { return FMinColor[kHistogramGreen]; }
  [[nodiscard]] int32_t MinB() const { return FMinColor[kHistogramBlue]; }
  [[nodiscard]] int32_t MinY() const { return FMinColor[kHistogramLuminance]; }
  [[nodiscard]] int32_t MaxR() const { return FMaxColor[kHistogramRed]; }
  [[nodiscard]] int32_t MaxG() const { return FMaxColor[kHistogramGreen]; }
  [[nodiscard]] int32_t MaxB() const { return FMaxColor[kHistogramBlue]; }
  [[nodiscard]] int32_t MaxY() const { return FMaxColor[kHistogramLuminance]; }

  [[nodiscard]] const TMTC* FlowTC() const { return FFlowTC; }
  [[nodiscard]] TPoint LayerPos() const { return FLayerPos; }
  [[nodiscard]] const CMaskData* MaskData() const { return FMaskData; }
  [[nodiscard]] const sRect& MaskRect() const { return FMaskRect; }

 private:
  // Zeroes the tables and counts the rectangle anew.
  void Count();

  const TMTC* FFlowTC = nullptr;
  TPoint FLayerPos{0, 0};
  const CMaskData* FMaskData = nullptr;
  sRect FMaskRect{};
  fptrEffectMaskOnLayer fnEffectMask = nullptr;
};

// The height of the scale of table ATable: the mean of its occupied levels
// times 4, but no more than its largest entry, so that no bar is taller than
// four times that mean; 0 for a table without occupied levels.
[[nodiscard]] float HistogramScale(const CHistogramCounts& AData, int32_t ATable);
// The top row of a bar of AEntry on the scale AScale (> 0) in the 100 rows of
// the drawing: 100 - AEntry * (100 / AScale) rounded (ties to even), held to
// 0..100; 100 draws nothing, 0 the whole height.
[[nodiscard]] int32_t HistogramBarTop(float AEntry, float AScale);

// The levels dialog's automatic input range of one channel from its lowest
// and highest occupied levels: black max(0, min(lowest, (lowest + highest -
// 1) div 2)), white min(255, max(lowest + 1, highest)).
struct SLevelsAutoRange {
  int32_t black;
  int32_t white;
};
[[nodiscard]] SLevelsAutoRange LevelsAutoRange(int32_t ALowest, int32_t AHighest);
// The threshold dialog's automatic threshold: (lowest + highest - 1) div 2 + 1
// of the luminance (128 for an empty histogram).
[[nodiscard]] int32_t ThresholdAutoValue(int32_t ALowest, int32_t AHighest);
