// Printing a document window offscreen: where the copies go on the page, the
// print preview's picture, the job on a made-up printer whose page is an
// image (pixel probes) and on Qt's PDF printer, the canvas setting after the
// job, and the wait for the merged picture.
#include "gui/docwindow/printCommands.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/forms/printDialog.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/ui/memoryGraphic.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace printing_test {
namespace {

constexpr int32_t kDoc = 64;
// The quadrants of the document: top left, top right, bottom left, bottom
// right ($AARRGGBB).
constexpr Cardinal kQuadrant[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF000000u};

Cardinal QuadrantAt(int32_t x, int32_t y, int32_t side) {
  return kQuadrant[(y < side / 2 ? 0 : 2) + (x < side / 2 ? 0 : 1)];
}

// A printer whose page is an image of the physical page: its standard print
// dialog answers as told, its job paints the image.
class PagePrinter : public IPrinter {
 public:
  PagePrinter() : old_(SetPrinter(this)) {
    info.DeviceName = "Page";
    info.FormName = "Small";
    info.Physical = {600, 800};
    info.Printable = {10, 20, 580, 760};
    info.DPI = {72, 72};
    info.Color = 2;
  }
  ~PagePrinter() override { SetPrinter(old_); }
  PagePrinter(const PagePrinter&) = delete;
  PagePrinter& operator=(const PagePrinter&) = delete;

  std::vector<std::string> PrinterNames() override { return names; }
  bool ReadInfo(TPrinterInfo& AInfo) override {
    AInfo = info;
    return true;
  }
  bool SetupDialog(QWidget*) override { return false; }
  bool PrintDialog(QWidget*) override {
    ++dialogs;
    return print;
  }
  bool BeginJob(QPainter& APainter) override {
    ++begun;
    if (refuse) return false;
    page = QImage(info.Physical.x, info.Physical.y, QImage::Format_RGB32);
    page.fill(Qt::white);
    if (onBegin) onBegin();
    return APainter.begin(&page);
  }
  bool EndJob(QPainter& APainter) override {
    ++ended;
    return APainter.end() && !failEnd;
  }
  void AbortJob(QPainter& APainter) override {
    ++aborted;
    if (APainter.isActive()) APainter.end();
  }

  TPrinterInfo info;
  std::vector<std::string> names{"Page"};
  bool print = true;
  bool refuse = false;
  bool failEnd = false;
  std::function<void()> onBegin;
  QImage page;
  int32_t dialogs = 0, begun = 0, ended = 0, aborted = 0;

 private:
  IPrinter* old_;
};

Cardinal PageAt(const QImage& AImage, int32_t x, int32_t y) {
  return 0xFF000000u | (AImage.pixel(x, y) & 0xFFFFFFu);
}

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    TPaper& p = paper();
    ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), kDoc, kDoc, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    CLayerData& l = *p.getLayerData(p.ActiveLayer());
    for (int32_t y = 0; y < kDoc; ++y)
      for (int32_t x = 0; x < kDoc; ++x)
        l.Image()->setPixel(x + l.viewPos.x, y + l.viewPos.y, QuadrantAt(x, y, kDoc));
    p.makeMergedImage();
  }
  TDrawWindow& window() { return widget_.Window(); }
  TPaper& paper() { return *window().paper(); }

  // The copies the page shows: each cell's quadrants probed at their
  // centres, and the page white just outside the grid.
  static void ExpectCopies(const QImage& APage, const SPrintPlacement& APlace) {
    ASSERT_FALSE(APage.isNull());
    for (int32_t row = 0; row < APlace.RepeatY; ++row) {
      for (int32_t column = 0; column < APlace.RepeatX; ++column) {
        const sBox c = APlace.CellBox(column, row);
        for (int32_t q = 0; q < 4; ++q) {
          const int32_t x = c.x + c.w / 4 + (q % 2) * c.w / 2;
          const int32_t y = c.y + c.h / 4 + (q / 2) * c.h / 2;
          EXPECT_EQ(PageAt(APage, x, y), kQuadrant[q])
              << "copy " << column << "," << row << " quadrant " << q;
        }
        // The cell's own corners belong to it.
        EXPECT_EQ(PageAt(APage, c.x, c.y), kQuadrant[0]);
        EXPECT_EQ(PageAt(APage, c.x + c.w - 1, c.y + c.h - 1), kQuadrant[3]);
      }
    }
    const sBox first = APlace.CellBox(0, 0);
    const sBox last = APlace.CellBox(APlace.RepeatX - 1, APlace.RepeatY - 1);
    EXPECT_EQ(PageAt(APage, first.x - 1, first.y - 1), 0xFFFFFFFFu);
    EXPECT_EQ(PageAt(APage, last.x + last.w, last.y + last.h), 0xFFFFFFFFu);
  }

  testsupport::QtAppFirst app_;
  testsupport::ScriptedModalRunner runner_;
  PagePrinter printer_;
  SRenderSettings settings_;
  TDrawWindowWidget widget_{settings_, NoDrawWindowTools()};
};

// ---------------------------------------------------------------------------
// Where the copies go

struct SPlacementCase {
  const char* name;
  TPrintValue value;
  sSize paper;
  int32_t dpi;
  TPoint origin;
  sSize cell;
};

TPrintValue Value(bool AAuto, bool ACenter, int32_t ARx, int32_t ARy, Single AScale = 1,
                  Single ALeft = 0, Single ATop = 0) {
  TPrintValue v;
  v.Auto = AAuto;
  v.Center = ACenter;
  v.RepeatX = ARx;
  v.RepeatY = ARy;
  v.Scale = AScale;
  v.Left = ALeft;
  v.Top = ATop;
  return v;
}

TEST(PrintPlacement, CellsAndOriginFollowTheLayout) {
  // An A4 page at 600 dpi with a printable area inside it.
  TPrinterInfo a4;
  a4.Physical = {4960, 7016};
  a4.Printable = {100, 120, 4760, 6776};
  a4.DPI = {600, 600};
  TPrinterInfo small;  // for the rounding rules
  small.Physical = {101, 100};
  small.Printable = {0, 0, 101, 100};
  small.DPI = {100, 100};
  const SPlacementCase cases[] = {
      // Two by three fitted: equal cells of the paper's aspect (5:4), the
      // width filling the printable width, the grid centred.
      {"AutoTwoByThree", Value(true, true, 2, 3), {1000, 800}, 300, {100, 652}, {2380, 1904}},
      // The height limits: the width follows the aspect.
      {"AutoByHeight", Value(true, true, 1, 1), {100, 400}, 300, {1633, 120}, {1694, 6776}},
      // A 350 dpi paper pixel is 600 / 350 device pixels.
      {"At350Dpi", Value(false, true, 1, 1), {350, 700}, 350, {2180, 2908}, {600, 1200}},
      // A resolution below 72 prints at 72, one above 600 at 600.
      {"At50DpiAs72", Value(false, true, 1, 1), {72, 144}, 50, {2180, 2908}, {600, 1200}},
      {"At1200DpiAs600", Value(false, true, 1, 1), {600, 1200}, 1200, {2180, 2908}, {600, 1200}},
      {"ScaleHalf", Value(false, true, 1, 1, 0.5f), {600, 600}, 300, {2180, 3208}, {600, 600}},
      // Margins in millimetres at the printer's dpi: 10 mm = 236.22 dots,
      // 25.4 mm = 600 dots.
      {"Margins", Value(false, false, 2, 1, 1, 10, 25.4f), {300, 300}, 300, {236, 600}, {600, 600}},
      {"NegativeMargin", Value(false, false, 1, 1, 1, -1, 0), {300, 300}, 300, {-24, 0}, {600, 600}},
      // A non-number scale or margin is taken as 1 and 0.
      {"BadScale", Value(false, false, 1, 1, -2, std::nanf(""), 0), {300, 300}, 300, {0, 0},
       {600, 600}},
  };
  for (const SPlacementCase& c : cases) {
    SPrintPlacement p;
    ASSERT_TRUE(ComputePrintPlacement(c.value, a4, c.paper, c.dpi, p)) << c.name;
    EXPECT_EQ(p.Origin.x, c.origin.x) << c.name;
    EXPECT_EQ(p.Origin.y, c.origin.y) << c.name;
    EXPECT_EQ(p.Cell.x, c.cell.x) << c.name;
    EXPECT_EQ(p.Cell.y, c.cell.y) << c.name;
  }
  // The origin is floor (v + 0.5), a cell side trunc (v + 0.5): 3 pixels at
  // 72 dpi on 100 dpi are 4.17 dots, 9 pixels 12.5 dots.
  struct SRound {
    sSize paper;
    TPoint origin;
    sSize cell;
  };
  const SRound rounds[] = {
      {{72, 72}, {1, 0}, {100, 100}},   // (101 - 100) / 2 = 0.5 -> 1
      {{3, 3}, {48, 48}, {4, 4}},       // 48.42 -> 48
      {{9, 9}, {44, 44}, {13, 13}},     // 12.5 -> 13, (101 - 12.5) / 2 = 44.25
      {{73, 73}, {0, -1}, {101, 101}},  // (101 - 101.39) / 2 = -0.19 -> 0, -0.69 -> -1
  };
  for (const SRound& r : rounds) {
    SPrintPlacement p;
    ASSERT_TRUE(ComputePrintPlacement(Value(false, true, 1, 1), small, r.paper, 72, p));
    EXPECT_EQ(p.Origin.x, r.origin.x) << r.paper.x;
    EXPECT_EQ(p.Origin.y, r.origin.y) << r.paper.x;
    EXPECT_EQ(p.Cell.x, r.cell.x) << r.paper.x;
    EXPECT_EQ(p.Cell.y, r.cell.y) << r.paper.x;
  }
  // Nothing to place: an empty paper, a printer without dpi or page.
  SPrintPlacement untouched;
  untouched.Origin = {7, 7};
  TPrinterInfo noDpi = a4;
  noDpi.DPI = {0, 600};
  TPrinterInfo noPage = a4;
  noPage.Physical = {0, 0};
  EXPECT_FALSE(ComputePrintPlacement(TPrintValue{}, a4, {0, 10}, 72, untouched));
  EXPECT_FALSE(ComputePrintPlacement(TPrintValue{}, noDpi, {10, 10}, 72, untouched));
  EXPECT_FALSE(ComputePrintPlacement(TPrintValue{}, noPage, {10, 10}, 72, untouched));
  EXPECT_EQ(untouched.Origin.x, 7);
}

TEST(PrintPlacement, ResolutionIsHeldTo72Through600) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 72}, {50, 72}, {72, 72}, {350, 350},
                                               {600, 600}, {1200, 600}};
  for (const auto& [dpi, want] : cases) EXPECT_EQ(PrintResolution(dpi), want) << dpi;
}

// ---------------------------------------------------------------------------
// The preview's picture

TEST(PrintPreviewPicture, TwoByTwoShowsThePictureFourTimes) {
  TMTC image(8, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) image.pixelAt(x, y)->all = QuadrantAt(x, y, 8);
  TMemoryGraphic preview(248, 248);
  const TColor32 before = *preview.Seek(5, 5);
  const TRect rect{20, 30, 120, 130};  // 100 x 100: two copies of 50 each way
  DrawPrintPreview(image, preview, rect, TPoint{2, 2}, 1);
  for (int32_t y = 0; y < 50; ++y) {
    for (int32_t x = 0; x < 50; ++x) {
      const uint32_t one = preview.Seek(rect.Left + x, rect.Top + y)->bgra();
      ASSERT_EQ(one >> 24, 0xFFu);
      ASSERT_EQ(preview.Seek(rect.Left + 50 + x, rect.Top + y)->bgra(), one) << x << "," << y;
      ASSERT_EQ(preview.Seek(rect.Left + x, rect.Top + 50 + y)->bgra(), one) << x << "," << y;
      ASSERT_EQ(preview.Seek(rect.Left + 50 + x, rect.Top + 50 + y)->bgra(), one);
    }
  }
  // Each copy shows the four quadrants; outside the rectangle nothing changed.
  for (int32_t q = 0; q < 4; ++q)
    EXPECT_EQ(preview.Seek(rect.Left + 12 + (q % 2) * 25, rect.Top + 12 + (q / 2) * 25)->bgra(),
              kQuadrant[q]);
  EXPECT_EQ(*preview.Seek(5, 5), before);
  EXPECT_EQ(*preview.Seek(rect.Right, rect.Bottom), before);
}

TEST(PrintPreviewPicture, QualityAveragesSubPositionsAndTheRectangleIsClipped) {
  // Columns alternate black and white; at one preview pixel per image
  // pixel with quality 2, u = trunc (k / 2 + px + 0.5) takes px and px + 1.
  TMTC image(4, 1);
  for (int32_t x = 0; x < 4; ++x) image.pixelAt(x, 0)->all = x % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu;
  TMemoryGraphic preview(8, 4);
  DrawPrintPreview(image, preview, TRect{0, 0, 4, 1}, TPoint{1, 1}, 2);
  for (int32_t x = 0; x < 4; ++x)
    EXPECT_EQ(preview.Seek(x, 0)->bgra(), 0xFF7F7F7Fu) << x;  // (0 + 255) * 2 / 4
  // A rectangle reaching out of the surface fills only what lies inside;
  // nothing at all for an empty one, no copies or no quality.
  TMemoryGraphic clipped(8, 4, Color32Clear);
  DrawPrintPreview(image, clipped, TRect{-4, -2, 4, 2}, TPoint{1, 1}, 1);
  // u = trunc ((px + 4) x 4 / 8 + 0.5): 2 (black) at px 0, 3 (white) at 1.
  EXPECT_EQ(clipped.Seek(0, 0)->bgra(), 0xFF000000u);
  EXPECT_EQ(clipped.Seek(1, 1)->bgra(), 0xFFFFFFFFu);
  EXPECT_EQ(clipped.Seek(4, 0)->bgra(), Color32Clear.bgra());
  EXPECT_EQ(clipped.Seek(0, 2)->bgra(), Color32Clear.bgra());
  TMemoryGraphic untouched(8, 4, Color32Clear);
  DrawPrintPreview(image, untouched, TRect{2, 2, 2, 4}, TPoint{1, 1}, 1);
  DrawPrintPreview(image, untouched, TRect{0, 0, 4, 4}, TPoint{0, 1}, 1);
  DrawPrintPreview(image, untouched, TRect{0, 0, 4, 4}, TPoint{1, 1}, 0);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(untouched.Seek(x, y)->bgra(), Color32Clear.bgra());
}

// ---------------------------------------------------------------------------
// The job

TEST_F(Printing, WindowStartsWithTheDefaultLayout) {
  const TPrintValue& v = window().FPrintValue;
  EXPECT_FALSE(v.Auto);
  EXPECT_TRUE(v.Center);
  EXPECT_EQ(v.Scale, 1.0f);
  EXPECT_EQ(v.Left, 0.0f);
  EXPECT_EQ(v.Top, 0.0f);
  EXPECT_EQ(v.RepeatX, 1);
  EXPECT_EQ(v.RepeatY, 1);
}

// Two by three fitted to the printable area: six copies of equal size
// keeping the picture's aspect, drawn from the last row and column back.
TEST_F(Printing, AutoTwoByThreePrintsSixEqualCopies) {
  TPrintValue& v = window().FPrintValue;
  v.Auto = true;
  v.RepeatX = 2;
  v.RepeatY = 3;
  ASSERT_TRUE(PrintPaper(window()));
  EXPECT_EQ(printer_.dialogs, 1);
  EXPECT_EQ(printer_.ended, 1);
  EXPECT_EQ(printer_.aborted, 0);
  SPrintPlacement place;
  ASSERT_TRUE(ComputePrintPlacement(v, printer_.info, paper().PaperSize(), 72, place));
  // 580 / 2 = 290 across, 760 / 3 = 253.3 down: the height limits.
  EXPECT_EQ(place.Cell.x, 253);
  EXPECT_EQ(place.Cell.y, 253);
  ExpectCopies(printer_.page, place);
}

// A cancelled dialog, no printer, a refused or failing job: false, and a job
// that failed is given up.
TEST_F(Printing, CancelNoPrinterAndFailuresAnswerFalse) {
  printer_.print = false;
  EXPECT_FALSE(PrintPaper(window()));
  EXPECT_EQ(printer_.begun, 0);
  printer_.print = true;
  printer_.names.clear();
  EXPECT_FALSE(PrintPaper(window()));
  EXPECT_EQ(printer_.begun, 0);
  printer_.names = {"Page"};
  printer_.info.DPI = {0, 0};  // a printer without a page to lay out on
  EXPECT_FALSE(PrintPaper(window()));
  EXPECT_EQ(printer_.begun, 0);
  printer_.info.DPI = {72, 72};
  printer_.refuse = true;
  EXPECT_FALSE(PrintPaper(window()));
  EXPECT_EQ(printer_.begun, 1);
  printer_.refuse = false;
  printer_.failEnd = true;
  EXPECT_FALSE(PrintPaper(window()));
  EXPECT_EQ(printer_.ended, 1);
  // The Qt printer without any printer offers no dialog and no job.
  TQtPrinter none;
  QPainter painter;
  if (none.PrinterNames().empty()) {
    EXPECT_FALSE(none.PrintDialog(nullptr));
    EXPECT_FALSE(none.BeginJob(painter));
  }
}

// The canvas colour shows during the job (semi-transparent paint is printed
// over the white canvas) and the document's own setting comes back after it,
// whether it printed, failed or was refused.
TEST_F(Printing, CanvasIsShownForTheJobAndRestoredAfter) {
  TPaper& p = paper();
  CLayerData& l = *p.getLayerData(p.ActiveLayer());
  // Half-transparent red in the top-left quadrant.
  for (int32_t y = 0; y < kDoc / 2; ++y)
    for (int32_t x = 0; x < kDoc / 2; ++x)
      l.Image()->setPixel(x + l.viewPos.x, y + l.viewPos.y, 0x80FF0000u);
  ASSERT_TRUE(p.switchVisCanvasColor(false, true, true));
  const Cardinal hidden = p.GetVRAM().getColor(5, 5);
  bool shownAtBegin = false;
  printer_.onBegin = [&] { shownAtBegin = p.isVisCanvasColor() && !p.isVisBGPattern(); };
  for (const bool fail : {false, true}) {
    shownAtBegin = false;
    printer_.failEnd = fail;
    EXPECT_EQ(PrintPaper(window()), !fail);
    EXPECT_TRUE(shownAtBegin) << fail;
    EXPECT_FALSE(p.isVisCanvasColor()) << fail;
    EXPECT_TRUE(p.isVisBGPattern()) << fail;
    EXPECT_EQ(p.GetVRAM().getColor(5, 5), hidden) << fail;
  }
  // Printed over white: about half red, half white.
  SPrintPlacement place;
  ASSERT_TRUE(ComputePrintPlacement(window().FPrintValue, printer_.info, p.PaperSize(), 72, place));
  const QRgb mixed = printer_.page.pixel(place.Origin.x + 5, place.Origin.y + 5);
  EXPECT_EQ(qRed(mixed), 255);
  EXPECT_NEAR(qGreen(mixed), 127, 2);
  EXPECT_NEAR(qBlue(mixed), 127, 2);
  // A refused job restores it too.
  printer_.failEnd = false;
  printer_.refuse = true;
  EXPECT_FALSE(PrintPaper(window()));
  EXPECT_FALSE(p.isVisCanvasColor());
  EXPECT_TRUE(p.isVisBGPattern());
  // A shown canvas stays shown, untouched.
  printer_.refuse = false;
  printer_.onBegin = nullptr;
  ASSERT_TRUE(p.switchVisCanvasColor(true, false, true));
  EXPECT_TRUE(PrintPaper(window()));
  EXPECT_TRUE(p.isVisCanvasColor());
}

// A 64 x 64 document printed from the preview: the dialog's layout (two
// copies across at 200 %, placed 20 mm and 30 mm from the page's corner)
// is stored in the window, and the page holds the pixels where the layout
// put them.
TEST_F(Printing, PreviewPrintsWhereTheLayoutSays) {
  TPointSingle offset{0, 0};
  TPointSingle size{0, 0};
  runner_.Then([&](QDialog& ADialog) {
    auto& f = dynamic_cast<TFormPrint&>(ADialog);
    f.ChkRepeat->setChecked(true);
    f.Layout().NumRepeatX.SetValue(2);
    f.ChkCenter->setChecked(false);
    f.Layout().NumScale.SetValue(200);
    f.Layout().NumX.SetValue(20);
    f.Layout().NumY.SetValue(30);
    offset = f.Layout().PrintOffset();
    size = f.Layout().PrintSize();
    return mrOk;
  });
  EXPECT_FALSE(PrintPreview(window()));
  EXPECT_EQ(runner_.Runs(), 1);
  EXPECT_EQ(printer_.dialogs, 1);
  EXPECT_EQ(printer_.ended, 1);
  const TPrintValue& v = window().FPrintValue;
  EXPECT_EQ(v.RepeatX, 2);
  EXPECT_FALSE(v.Center);
  EXPECT_FLOAT_EQ(v.Scale, 2.0f);
  EXPECT_FLOAT_EQ(size.x, 128);
  // 20 mm and 30 mm at 72 dpi.
  EXPECT_NEAR(offset.x, 56.69, 0.01);
  EXPECT_NEAR(offset.y, 85.04, 0.01);
  SPrintPlacement place;
  place.Origin = {int32_t(std::floor(offset.x + 0.5f)), int32_t(std::floor(offset.y + 0.5f))};
  place.Cell = {int32_t(size.x + 0.5f), int32_t(size.y + 0.5f)};
  place.RepeatX = 2;
  ExpectCopies(printer_.page, place);
}

// Cancelling the preview prints nothing and keeps the window's layout; a
// preview without a printer never opens.
TEST_F(Printing, CancelledPreviewPrintsNothing) {
  runner_.Then([](QDialog& ADialog) {
    auto& f = dynamic_cast<TFormPrint&>(ADialog);
    f.ChkAutoSize->setChecked(true);
    return mrCancel;
  });
  EXPECT_FALSE(PrintPreview(window()));
  EXPECT_EQ(printer_.dialogs, 0);
  EXPECT_FALSE(window().FPrintValue.Auto);
  printer_.names.clear();
  EXPECT_FALSE(PrintPreview(window()));
  EXPECT_EQ(runner_.Runs(), 1);
}

// The preview callback of the window draws a 2 x 2 grid: the document four
// times in the dialog's page.
TEST_F(Printing, PreviewCallbackDrawsTheDocumentFourTimes) {
  TMemoryGraphic preview(kPrintPreviewSize, kPrintPreviewSize);
  const TRect rect{24, 40, 24 + 128, 40 + 128};
  window().DrawPrintFormPreview(preview, rect, TPoint{2, 2}, 4);
  for (int32_t copy = 0; copy < 4; ++copy) {
    const int32_t cx = rect.Left + (copy % 2) * 64;
    const int32_t cy = rect.Top + (copy / 2) * 64;
    for (int32_t q = 0; q < 4; ++q)
      EXPECT_EQ(preview.Seek(cx + 16 + (q % 2) * 32, cy + 16 + (q / 2) * 32)->bgra(), kQuadrant[q])
          << "copy " << copy << " quadrant " << q;
  }
}

// The merge thread left idle with level 0 still owed (its pass stopped)
// does not hold the print up: the level is merged and printed as it is now.
TEST_F(Printing, WaitEndsWhenTheThreadIdlesWithLevelZeroOwed) {
  TWindowMerge* merge = window().Merge();
  ASSERT_NE(merge, nullptr);
  TPaper& p = paper();
  CLayerData& l = *p.getLayerData(p.ActiveLayer());
  l.Image()->setPixel(l.viewPos.x + 1, l.viewPos.y + 1, 0xFF123456u);
  merge->SetDoneMerge(0, false);
  window().waitPrintMergedLevel();
  EXPECT_TRUE(merge->DoneMerge(0));
  EXPECT_EQ(p.GetVRAM().getColor(1, 1), 0xFF123456u);
  ASSERT_TRUE(PrintPaper(window()));
}

// Qt's PDF printer: the standard print dialog is shown (scripted here), the
// job writes the file; an output the printer cannot write fails the job and
// leaves the canvas setting as it was.
TEST_F(Printing, PdfPrinterWritesTheJob) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setResolution(300);
  const QString file = dir.filePath("page.pdf");
  pdf.setOutputFileName(file);
  TQtPrinter qt(pdf);
  IPrinter* page = SetPrinter(&qt);
  TPrinterInfo info;
  ASSERT_TRUE(GetPrinterInfo(info));
  EXPECT_EQ(info.DPI.x, 300);
  window().FPrintValue.RepeatX = 2;
  window().FPrintValue.RepeatY = 2;
  int32_t dialogs = 0;
  runner_.Then([&](QDialog&) {
    ++dialogs;
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(PrintPaper(window()));
  EXPECT_FALSE(QFile::exists(file));
  runner_.Then([&](QDialog&) {
    ++dialogs;
    return int(QDialog::Accepted);
  });
  EXPECT_TRUE(PrintPaper(window()));
  EXPECT_EQ(dialogs, 2);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.read(5).startsWith("%PDF-"));
  written.close();

  TPaper& p = paper();
  ASSERT_TRUE(p.switchVisCanvasColor(false, true, true));
  pdf.setOutputFileName(dir.filePath("missing/page.pdf"));
  runner_.Then([](QDialog&) { return int(QDialog::Accepted); });
  EXPECT_FALSE(PrintPaper(window()));
  EXPECT_FALSE(p.isVisCanvasColor());
  EXPECT_TRUE(p.isVisBGPattern());
  SetPrinter(page);
}

}  // namespace
}  // namespace printing_test
