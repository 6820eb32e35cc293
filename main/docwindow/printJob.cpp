/*
 * Works out where the printed copies of a document's picture go on the printer's page, draws the
 * page preview of those copies, and keeps the canvas colour switched on while a print job runs.
 * ComputePrintPlacement turns the print settings, printer and paper into a grid of whole device
 * pixels, and SPrintPlacement::CellBox then gives each copy's box. DrawPrintPreview builds one
 * table of sample positions per axis and box-averages the merged picture into the preview image.
 * TPrintCanvasScope records the paper's canvas flags before switching them and puts them back when
 * it is destroyed.
 */
#include "main/docwindow/printJob.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/ui/memoryGraphic.h"

namespace printJob {

constexpr int32_t kLowestPrintDPI = 72;
constexpr int32_t kHighestPrintDPI = 600;
constexpr int32_t kMostCopies = 25;

// floor (v + 0.5) as a page coordinate; false beyond the int32 range.
bool RoundCoordinate(double AValue, int64_t& AResult) {
  // Adding 0.5 and then flooring rounds halves upward on both sides of zero: 2.5 gives 3 and -2.5
  // gives -2. The result is checked before the cast, because a NaN or out-of-range double cannot
  // be turned into an integer.
  const double v = std::floor(AValue + 0.5);
  if (!std::isfinite(v) || v < double(INT32_MIN) || v > double(INT32_MAX)) return false;
  AResult = int64_t(v);
  return true;
}

// trunc (v + 0.5) as a cell side; false beyond the int32 range.
bool CellSide(double AValue, int64_t& AResult) {
  // Truncation toward zero after adding 0.5, so 1999.6 gives 2000 and 0.4 gives 0. A negative side
  // is refused here, while a negative origin is accepted by RoundCoordinate.
  const double v = std::trunc(AValue + 0.5);
  if (!std::isfinite(v) || v < 0 || v > double(INT32_MAX)) return false;
  AResult = int64_t(v);
  return true;
}

// Both arguments are int64, so origin + repeats x cell is computed without int32 overflow before
// this check.
bool FitsPage(int64_t AValue) { return AValue >= INT32_MIN && AValue <= INT32_MAX; }

// The sample positions of one axis: for each preview pixel, AQuality source
// positions, wrapped into the image.
std::vector<int32_t> SampleTable(int32_t AFrom, int32_t ATo, int32_t ARectStart, int32_t ARectSide,
                                 int32_t AImageSide, int32_t ARepeat, int32_t AQuality) {
  std::vector<int32_t> table;
  // One entry for each preview pixel and each sub-sample, laid out pixel by pixel, so pixel p's
  // samples start at (p - AFrom) x AQuality.
  table.reserve(size_t(ATo - AFrom) * size_t(AQuality));
  const double span = double(AImageSide) * double(ARepeat);
  for (int32_t p = AFrom; p < ATo; ++p) {
    for (int32_t k = 0; k < AQuality; ++k) {
      // With a width of 100, a repeat of 2, a rectangle side of 400 and a quality of 1, pixel 250
      // gives 250 x 200 / 400 + 0.5 = 125.5. That becomes 125, and mod 100 gives 25, which lands
      // in the second copy.
      const double d = (double(k) / AQuality + double(p - ARectStart)) * span / ARectSide + 0.5;
      table.push_back(int32_t(int64_t(d) % AImageSide));
    }
  }
  return table;
}

}  // namespace printJob

int32_t PrintResolution(int32_t APaperDPI) {
  // A resolution of 1200 becomes 600 and 50 becomes 72.
  return std::clamp(APaperDPI, printJob::kLowestPrintDPI, printJob::kHighestPrintDPI);
}

sBox SPrintPlacement::CellBox(int32_t AColumn, int32_t ARow) const {
  // The corners are in range for columns up to RepeatX and rows up to RepeatY, because
  // ComputePrintPlacement checks the far corner of the grid.
  return sBox{Origin.x + AColumn * Cell.x, Origin.y + ARow * Cell.y, Cell.x, Cell.y};
}

bool ComputePrintPlacement(const TPrintValue& AValue, const TPrinterInfo& APrinter,
                           const sSize& APaper, int32_t APaperDPI, SPrintPlacement& APlacement) {
  using namespace printJob;
  // These values are divisors or page sizes further on, so a zero or negative value stops the
  // computation before anything is written to APlacement.
  if (APaper.x < 1 || APaper.y < 1 || APrinter.DPI.x < 1 || APrinter.DPI.y < 1 ||
      APrinter.Physical.x < 1 || APrinter.Physical.y < 1)
    return false;
  const int32_t repeatX = std::clamp(AValue.RepeatX, 1, kMostCopies);
  const int32_t repeatY = std::clamp(AValue.RepeatY, 1, kMostCopies);
  const double paperW = APaper.x;
  const double paperH = APaper.y;
  double cellW = 0;
  double cellH = 0;
  if (AValue.Auto) {
    // Example: a printable area of 4000 x 3000 with 2 x 1 repeats gives 2000 x 3000 cells. For a
    // 1000 x 1000 paper, sx = 2 and sy = 3, so cellH shrinks to 2000 and each cell keeps the
    // paper's square shape.
    cellW = double(APrinter.Printable.Width) / repeatX;
    cellH = double(APrinter.Printable.Height) / repeatY;
    const double sx = cellW / paperW;
    const double sy = cellH / paperH;
    if (sx < sy)
      cellH = sx * paperH;
    else if (sx > sy)
      cellW = sy * paperW;
  } else {
    const double r = PrintResolution(APaperDPI);
    const double scale =
        (std::isfinite(AValue.Scale) && AValue.Scale > 0) ? double(AValue.Scale) : 1.0;
    // The paper's pixels are scaled from the document's resolution to the printer's dpi. 1000 px
    // at 300 dpi on a 600 dpi printer gives 2000 dots at Scale 1.
    cellW = paperW * APrinter.DPI.x * scale / r;
    cellH = paperH * APrinter.DPI.y * scale / r;
  }
  double originX = 0;
  double originY = 0;
  if (AValue.Center) {
    // When the grid is larger than the physical page, the origin comes out negative.
    // RoundCoordinate still accepts it, so the grid overhangs both sides equally.
    originX = (APrinter.Physical.x - repeatX * cellW) / 2;
    originY = (APrinter.Physical.y - repeatY * cellH) / 2;
  } else {
    // Millimetres to dots as the program's unit conversion does: in double,
    // rounded once to a Single.
    originX = Single(UnitToDots(std::isfinite(AValue.Left) ? AValue.Left : 0.0f, pumm,
                                APrinter.DPI.x));
    originY = Single(UnitToDots(std::isfinite(AValue.Top) ? AValue.Top : 0.0f, pumm,
                                APrinter.DPI.y));
  }
  int64_t ox = 0, oy = 0, cw = 0, ch = 0;
  // Either failure returns before APlacement is touched, so the caller's previous placement stays
  // whole.
  if (!RoundCoordinate(originX, ox) || !RoundCoordinate(originY, oy) || !CellSide(cellW, cw) ||
      !CellSide(cellH, ch))
    return false;
  // Every cell's corners stay page coordinates.
  if (!FitsPage(ox + repeatX * cw) || !FitsPage(oy + repeatY * ch)) return false;
  APlacement.Origin = TPoint{int32_t(ox), int32_t(oy)};
  APlacement.Cell = sSize{int32_t(cw), int32_t(ch)};
  APlacement.RepeatX = repeatX;
  APlacement.RepeatY = repeatY;
  return true;
}

void DrawPrintPreview(const TMTC& AMerged, TMemoryGraphic& AImage, const TRect& ARect,
                      TPoint ARepeat, int32_t AQuality) {
  const int32_t w = AMerged.Width();
  const int32_t h = AMerged.Height();
  const int32_t rectW = ARect.Right - ARect.Left;
  const int32_t rectH = ARect.Bottom - ARect.Top;
  if (!AMerged.isEnable() || w < 1 || h < 1 || !AImage.GetPrepared() || rectW < 1 || rectH < 1 ||
      ARepeat.x < 1 || ARepeat.y < 1 || AQuality < 1)
    return;
  const int32_t x0 = std::max(0, ARect.Left);
  const int32_t x1 = std::min(AImage.Width(), ARect.Right);
  const int32_t y0 = std::max(0, ARect.Top);
  const int32_t y1 = std::min(AImage.Height(), ARect.Bottom);
  if (x0 >= x1 || y0 >= y1) return;
  const size_t q = size_t(AQuality);
  // The tables are built once per axis, so the inner loops do only lookups. Rectangle pixels that
  // fall outside the image were already clipped away by x0..x1 and y0..y1.
  const std::vector<int32_t> us =
      printJob::SampleTable(x0, x1, ARect.Left, rectW, w, ARepeat.x, AQuality);
  const std::vector<int32_t> vs =
      printJob::SampleTable(y0, y1, ARect.Top, rectH, h, ARepeat.y, AQuality);
  // For a quality of 2 each preview pixel sums 4 samples. The sums are 64-bit, so even large
  // qualities cannot overflow them.
  const uint64_t samples = uint64_t(AQuality) * uint64_t(AQuality);
  for (int32_t py = y0; py < y1; ++py) {
    const int32_t* v = &vs[size_t(py - y0) * q];
    TColor32* out = AImage.Seek(x0, py);
    for (int32_t px = x0; px < x1; ++px, ++out) {
      const int32_t* u = &us[size_t(px - x0) * q];
      uint64_t b = 0, g = 0, r = 0;
      for (size_t j = 0; j < q; ++j) {
        for (size_t i = 0; i < q; ++i) {
          // The first three bytes of each source pixel are added in the order b, g, r, which is
          // the same order used to build the TColor32 below. The source's fourth byte is ignored.
          const uint8_t* s = AMerged.seek(u[i], v[j]);
          b += s[0];
          g += s[1];
          r += s[2];
        }
      }
      *out = TColor32{uint8_t(b / samples), uint8_t(g / samples), uint8_t(r / samples), 0xFF};
    }
  }
}

TPrintCanvasScope::TPrintCanvasScope(TPaper& APaper)
    : FPaper(APaper),
      FOldShow(APaper.isVisCanvasColor()),
      FOldPattern(APaper.isVisBGPattern()),
      FSwitched(APaper.switchVisCanvasColor(true, false, true)) {}

TPrintCanvasScope::~TPrintCanvasScope() {
  // The old settings are restored only when the constructor's switch reported success, so a scope
  // that changed nothing also undoes nothing.
  if (FSwitched) (void)FPaper.switchVisCanvasColor(FOldShow, FOldPattern, true);
}
