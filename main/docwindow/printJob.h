// Printing a document's merged picture: where its copies go on the printer's
// page, the page preview's picture of them, the print job the window drives
// (IPrintJob, which the Qt side implements on a printer) and the canvas
// colour shown for the job's length only.
//
// Page positions are device pixels of the printer, measured from the
// physical corner of the page (not from the printable area's).
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/ui/printLayout.h"

class TMTC;
class TMemoryGraphic;
class TPaper;

// The resolution a document prints at: its own, held to 72 .. 600.
[[nodiscard]] int32_t PrintResolution(int32_t APaperDPI);

// The grid of copies on the page.
struct SPrintPlacement {
  TPoint Origin{0, 0};  // the top-left corner of the copy in column 0, row 0
  sSize Cell{0, 0};     // one copy
  int32_t RepeatX = 1;
  int32_t RepeatY = 1;
  // The copy of column AColumn and row ARow.
  [[nodiscard]] sBox CellBox(int32_t AColumn, int32_t ARow) const;
};

// The copies of a paper of APaper pixels at APaperDPI (held to 72 .. 600) as
// AValue lays them out on APrinter:
// - Auto: the printable area split into RepeatX x RepeatY cells, each
//   narrowed on one side so that it keeps the paper's aspect; otherwise a
//   cell is the paper's size x printer dpi x Scale / resolution.
// - Center: the grid centred on the physical page; otherwise its corner at
//   Left, Top millimetres (at the printer's dpi).
// The origin is rounded (floor (v + 0.5)), the cell sides truncated after
// adding 0.5. False, APlacement untouched, for an empty paper, a printer
// without page or dpi, or a grid that does not fit the page coordinates.
// Repeats are held to 1 .. 25; a Scale that is not a positive number counts
// as 1, margins that are not numbers as 0.
[[nodiscard]] bool ComputePrintPlacement(const TPrintValue& AValue, const TPrinterInfo& APrinter,
                                         const sSize& APaper, int32_t APaperDPI,
                                         SPrintPlacement& APlacement);

// The print preview's picture: the part of ARect inside AImage filled with
// ARepeat.x x ARepeat.y copies of AMerged. Preview pixel (px, py) averages
// AQuality x AQuality samples of AMerged at
//   u = trunc (((k / AQuality) + (px - ARect.Left)) x width x ARepeat.x /
//       rect width + 0.5) mod width,       k = 0 .. AQuality - 1,
// and likewise v down; the channel sums are divided by AQuality squared
// (truncated) and written opaque. Nothing for an empty image or rectangle,
// repeats below 1 or a quality below 1.
void DrawPrintPreview(const TMTC& AMerged, TMemoryGraphic& AImage, const TRect& ARect,
                      TPoint ARepeat, int32_t AQuality);

// A print job on a printer, as the window drives it: begun, the copies drawn
// on its one page, then ended, or aborted after a failure.
class IPrintJob {
 public:
  virtual ~IPrintJob() = default;
  // The job started; false when the printer refused it.
  [[nodiscard]] virtual bool Begin() = 0;
  // The whole of AImage stretched over ABox of the page, its pixels copied
  // as they are (alpha ignored); false when it could not be drawn.
  [[nodiscard]] virtual bool DrawCopy(const TMTC& AImage, const sBox& ABox) = 0;
  // The job finished and handed to the printer; false when that failed.
  [[nodiscard]] virtual bool End() = 0;
  // The job begun given up.
  virtual void Abort() = 0;
};

// Shows a document's canvas colour while it lives (the canvas shown, the
// background pattern off, every merged level rebuilt), which takes effect
// only on a white canvas; the previous setting comes back, levels rebuilt,
// when it ends, however the job ended. A printed page must not leave the
// document's look (nor its later picture saves) changed.
class TPrintCanvasScope {
 public:
  explicit TPrintCanvasScope(TPaper& APaper);
  ~TPrintCanvasScope();
  TPrintCanvasScope(const TPrintCanvasScope&) = delete;
  TPrintCanvasScope& operator=(const TPrintCanvasScope&) = delete;

 private:
  TPaper& FPaper;
  bool FOldShow;
  bool FOldPattern;
  bool FSwitched;
};
