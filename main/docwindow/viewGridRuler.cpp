// The document grid and the active ruler's overlay over the composed view.

#include <algorithm>
#include <cmath>

#include "main/docwindow/gridOverlay.h"
#include "main/docwindow/paperView.h"
#include "main/docwindow/rulerState.h"
#include "main/docwindow/rulerView.h"
#include "main/docwindow/viewOverlays.h"
#include "main/paper/Paper.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerPers.h"

namespace viewGridRuler {
namespace {

// The integer line ends of drawAALine: the view point rounded, ties to even.
int32_t RoundToPixel(Single AValue) {
  const Single r = std::nearbyint(AValue);
  if (!(r > -1e9f)) return -1000000000;
  if (!(r < 1e9f)) return 1000000000;
  return int32_t(r);
}

void GridLine(const TViewGeometry& AGeom, TMTC& AVRAM, const sFPos& AFrom, const sFPos& ATo,
              Cardinal AColor, Cardinal AOpacity, const sBox& AClip) {
  const sFPos a = AGeom.PaperPos2ViewPos(AFrom, 0);
  const sFPos b = AGeom.PaperPos2ViewPos(ATo, 0);
  AVRAM.drawAALine(RoundToPixel(a.x), RoundToPixel(a.y), RoundToPixel(b.x), RoundToPixel(b.y),
                   AColor, AOpacity, PixelPutCoverage, AClip);
}

}  // namespace
}  // namespace viewGridRuler

sSize clampedGridSize(const sSize& AGridSize) {
  return sSize{std::clamp(AGridSize.x, kGridSizeMin, kGridSizeMax),
               std::clamp(AGridSize.y, kGridSizeMin, kGridSizeMax)};
}

int32_t gridCroppingCount(int32_t AGrid, Single AZoom) {
  const int32_t grid = std::clamp(AGrid, kGridSizeMin, kGridSizeMax);
  if (!(AZoom > 0)) return 0;
  const Single c = std::ceil(4.0f / (Single(grid) * AZoom));
  if (!(c >= 2)) return 0;
  return c > 1e6f ? 999999 : int32_t(c) - 1;
}

bool drawGrid(TPaperView& AView, TMTC& AVRAM, const sBox& ABox) {
  using namespace viewGridRuler;
  const TPaper* paper = AView.Paper();
  if (paper == nullptr || !paper->isGridVisible() || !AVRAM.isEnable()) return false;
  const sSize size = paper->PaperSize();
  const sSize viewport = AView.ViewportSize();
  if (size.x <= 0 || size.y <= 0 || viewport.x <= 0 || viewport.y <= 0) return false;
  const TViewGeometry& geom = AView.Geometry();
  // The lines, their ends and their thinning come from the whole viewport,
  // so a line drawn for a part of it is the same line, cut.
  const sBox box = geom.ViewBox2PaperBox(sBox{{{0, 0, viewport.x, viewport.y}}}, 0);
  int32_t x0 = std::max(box.x, 0), y0 = std::max(box.y, 0);
  int32_t x1 = std::min(box.x + box.w, size.x), y1 = std::min(box.y + box.h, size.y);
  if (x1 <= x0 || y1 <= y0) return false;
  x0 = std::max(x0, 1);
  y0 = std::max(y0, 1);
  x1 = std::min(x1, size.x - 1);
  y1 = std::min(y1, size.y - 1);

  const sSize grid = clampedGridSize(AView.Host().GridSize());
  const Single z = geom.GetZoomLevel();
  const int32_t skipX = gridCroppingCount(grid.x, z);
  const int32_t skipY = gridCroppingCount(grid.y, z);
  AView.SetGridCropping(skipX, skipY);

  const int32_t cx0 = std::max(ABox.x, 0), cy0 = std::max(ABox.y, 0);
  const int64_t cx1 = std::min<int64_t>(int64_t(ABox.x) + ABox.w, viewport.x);
  const int64_t cy1 = std::min<int64_t>(int64_t(ABox.y) + ABox.h, viewport.y);
  if (cx1 <= cx0 || cy1 <= cy0) return false;
  const sBox clip{{{cx0, cy0, int32_t(cx1 - cx0), int32_t(cy1 - cy0)}}};
  // The paper range whose lines can reach the clip: an anti-aliased line's
  // pixels stay within 2 view pixels of it, its rounded ends included, so
  // the clip widened by 3 view pixels holds every line that touches it.
  constexpr int32_t kReach = 3;
  const sBox reach = geom.ViewBox2PaperBox(
      sBox{{{clip.x - kReach, clip.y - kReach, clip.w + 2 * kReach, clip.h + 2 * kReach}}}, 0);
  const int64_t fromX = int64_t(reach.x) - 1, toX = int64_t(reach.x) + reach.w + 1;
  const int64_t fromY = int64_t(reach.y) - 1, toY = int64_t(reach.y) + reach.h + 1;

  const Cardinal color = AView.Host().GridColor();
  const Cardinal opacity = color >> 24;
  bool drawn = false;
  const int64_t stepX = int64_t(grid.x) * (int64_t(skipX) + 1);
  const int64_t endX = std::min<int64_t>(x1, toX + 1);
  for (int64_t x = FirstInSeries(FirstMultiple(x0, grid.x), stepX, fromX); x < endX; x += stepX) {
    GridLine(geom, AVRAM, sFPos{Single(x), Single(y0 - 1)}, sFPos{Single(x), Single(y1 + 1)}, color,
             opacity, clip);
    drawn = true;
  }
  const int64_t stepY = int64_t(grid.y) * (int64_t(skipY) + 1);
  const int64_t endY = std::min<int64_t>(y1, toY + 1);
  for (int64_t y = FirstInSeries(FirstMultiple(y0, grid.y), stepY, fromY); y < endY; y += stepY) {
    GridLine(geom, AVRAM, sFPos{Single(x0 - 1), Single(y)}, sFPos{Single(x1 + 1), Single(y)}, color,
             opacity, clip);
    drawn = true;
  }
  return drawn;
}

bool makeRulerImage(TPaperView& AView) {
  TTC& overlay = AView.RulerImage();
  const TPaper* paper = AView.Paper();
  const bool exists = overlay.isEnable();
  TRulerData* ruler = activeRulerOf(paper);
  if (!canUseRuler(paper) || ruler == nullptr || !exists) {
    if (exists) overlay.fillAll(0);
    return false;
  }
  overlay.fillAll(0x00FFFFFFu);

  const TViewGeometry& geom = AView.Geometry();
  const bool editing = AView.IsRulerEditing();
  const bool flip = geom.FViewFlipHorizontal;
  const Single scale = geom.GetZoomLevel();
  const Single rad = geom.FViewRad;
  const bool handles = AView.Host().RulerToolSelected();
  switch (ruler->FRulerType) {
    case typeRulerPersOne:
    case typeRulerPersTwo:
    case typeRulerPersThree: {
      auto* pers = dynamic_cast<TPerspectiveData*>(ruler);
      if (pers == nullptr) return false;
      pers->initViewData(editing);
      setPersViewPos(geom, *pers, editing);
      pers->setPaperToViewAngle(editing);
      // The rotation and level handles hang off the view's points at the
      // view's angles; the stored copy holds them only as of the last press,
      // so they are placed again where drawPers shows them and a press or
      // double click looks for them.
      pers->calcRelativeControlPoint();
      // A recorded drag works on the relative handles in paper pixels, as the
      // live one does from its press.
      if (AView.Host().isEventPlaying()) setPersRelativePos(geom, *pers);
      pers->drawPers(overlay, flip, handles, scale, rad);
      return true;
    }
    case typeRulerParallel: {
      const auto* parallel = dynamic_cast<const TParallelData*>(ruler);
      if (parallel == nullptr) return false;
      parallel->drawRuler(overlay, flip, editing, scale, rad);
      return true;
    }
    case typeRulerRadiation: {
      const auto* radiant = dynamic_cast<const TRadiantData*>(ruler);
      if (radiant == nullptr) return false;
      const sFPos centre =
          geom.PaperPos2ViewPos(editing ? radiant->FTmpRulerData.pos : radiant->FRulerData.pos, 0);
      radiant->drawRuler(overlay, centre, editing, flip, scale, rad);
      return true;
    }
    case typeRulerCircle: {
      auto* circle = dynamic_cast<TCircleRulerData*>(ruler);
      if (circle == nullptr) return false;
      setCircleRulerViewPos(geom, *circle, editing);
      circle->drawRuler(overlay, flip, handles, editing, scale, rad);
      return true;
    }
    default:
      return false;
  }
}

// Per pixel: MixPixelSourceAlpha with the overlay pixel as the colour and the
// ruler's opacity as coverage, so the weight is overlay alpha x opacity div
// 255 and AVRAM's alpha stays (MixSourceAlphaRow, row by row).
bool mixRulerImage(const TPaperView& AView, TMTC& AVRAM, const sBox& ABox) {
  const TPaper* paper = AView.Paper();
  const TRulerData* ruler = activeRulerOf(paper);
  if (!canUseRuler(paper) || ruler == nullptr) return false;
  const TTC& overlay = AView.RulerImage();
  if (!overlay.isEnable() || !AVRAM.isEnable()) return false;
  const int32_t x0 = std::max(ABox.x, 0), y0 = std::max(ABox.y, 0);
  const int32_t x1 = std::min({ABox.x + ABox.w, overlay.Width(), AVRAM.Width()});
  const int32_t y1 = std::min({ABox.y + ABox.h, overlay.Height(), AVRAM.Height()});
  const Cardinal opacity = AView.IsRulerEditing() ? ruler->FTmpDens : ruler->FDens;
  if (x1 <= x0) return true;
  for (int32_t y = y0; y < y1; ++y)
    MixSourceAlphaRow(AVRAM.pixelAt(x0, y), overlay.pixelAt(x0, y), size_t(x1 - x0), opacity);
  return true;
}
