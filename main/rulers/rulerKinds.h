// What the parallel, radiant and circle rulers share: their default colour,
// the rule for which tools snap to them, and how their guide lines reach the
// overlay image.
#pragma once

#include <cstdint>

#include "main/brush/toolModel.h"
#include "main/raster/geomRecords.h"

class TMTC;

// Red 255, green 128, blue 128, opaque, as an sBGRA value.
inline constexpr uint32_t kRulerGuideColor = 0xFFFF8080u;

// The limit every clamped line intersection of the rulers uses.
inline constexpr Single kRulerLineLimit = 2147483648.0f;

// True for the first 22 tool variants (the brushes up to tdDodge3) in a
// pointer mode that is not a figure (line, curve, polyline, box, ellipse,
// polygon).
[[nodiscard]] bool GuideRulerCanSnap(TToolDetail toolMode, TToolSubKind toolSubMode);

// One guide line: the end points truncated to whole pixels and clipped to the
// image, one pixel wide, not anti-aliased, each pixel set to the colour with
// its alpha byte. Ends that are not finite draw nothing.
void DrawGuideLine(TMTC& image, sFPos from, sFPos to, uint32_t color);
