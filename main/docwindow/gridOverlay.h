// The document grid's spacing as the window uses it, and the thinning of its
// lines by zoom that the grid drawing and the stroke grid snap share.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"

// The preference dialog's range for each side of the grid. A settings file
// edited by hand may hold anything, 0 included; every reader in the window
// goes through clampedGridSize.
inline constexpr int32_t kGridSizeMin = 2;
inline constexpr int32_t kGridSizeMax = 500;

[[nodiscard]] sSize clampedGridSize(const sSize& AGridSize);

// The grid lines skipped between two drawn lines along one side: with
// c = ceiling(4 / (AGrid * AZoom)), c - 1 when c is 2 or more, else 0; so
// drawn lines stay about 4 view pixels apart or more. AGrid is clamped.
[[nodiscard]] int32_t gridCroppingCount(int32_t AGrid, Single AZoom);

// The first multiple of AStep at or after AFrom (AFrom >= 0, AStep >= 1).
[[nodiscard]] inline int64_t FirstMultiple(int32_t AFrom, int32_t AStep) {
  return (int64_t(AFrom) + AStep - 1) / AStep * AStep;
}

// The first line of the series AFirst + n * AStep at or after AFrom.
[[nodiscard]] inline int64_t FirstInSeries(int64_t AFirst, int64_t AStep, int64_t AFrom) {
  if (AFrom <= AFirst) return AFirst;
  return AFirst + (AFrom - AFirst + AStep - 1) / AStep * AStep;
}
