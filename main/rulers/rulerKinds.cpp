/*
 * Decides which tools snap to the guide rulers and draws their one-pixel guide lines onto the
 * overlay.
 */
#include "main/rulers/rulerKinds.h"

#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"

bool GuideRulerCanSnap(TToolDetail toolMode, TToolSubKind toolSubMode) {
  if (toolMode > tdDodge3) return false;
  eDRAWMODE figure;
  return !ToolSubKindToDrawMode(toolSubMode, figure);
}

void DrawGuideLine(TMTC& image, sFPos from, sFPos to, uint32_t color) {
  image.drawLine(from, to, 255, 255, color, PixelPutCopy, true);
}
