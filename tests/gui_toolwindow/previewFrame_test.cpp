/*
 * Tests the filter preview pane and the layer preview pane against a real document window. The
 * fixture creates a document with one raster layer filled by a pixel formula, and the flow image
 * holds that layer. Pixels flattens an image for whole-image comparisons, ZoomedBy re-stretches
 * SrcTC to check DstTC, and Mouse sends left-button events to the pane's paint box. The tests
 * cover the zoom range and trackbar mapping for a layer smaller or larger than the pane, pan
 * limits while dragging, centring on a selection, and that the preview equals the full filter run
 * over its span while leaving the layer untouched. Further tests cover filters that fail,
 * selection masking, and the layer pane's targets.
 */
#include "gui/toolwindow/previewFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "gui/toolwindow/previewLayer.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/layerDialogs.h"
#include "main/filters/blurFilters.h"
#include "main/filters/colorAdjust.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterParams.h"
#include "main/filters/neighbourFilters.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/vtc.h"
#include "support/qtApp.h"

namespace preview_frame_test {

// The new layer's dialog confirms its defaults (a transparent layer).
class NewLayerAnswer : public ILayerDialogs {
 public:
  // Answers yes without touching the values, so createLayerDlg adds a layer with the dialog's
  // defaults.
  bool ExecuteNewLayerDialog(TNewLayerValue&) override { return true; }
};

// Every pixel of a tiled image, for byte-for-byte comparisons.
std::vector<Cardinal> Pixels(const CBlockVMTC& AImage) {
  // Row-major, so pixel (x, y) sits at y × Width + x, which the full-run test uses to index it;
  // the product is taken in size_t so it cannot overflow int32_t.
  std::vector<Cardinal> all;
  all.reserve(size_t(AImage.Width()) * size_t(AImage.Height()));
  for (int32_t y = 0; y < AImage.Height(); ++y)
    for (int32_t x = 0; x < AImage.Width(); ++x) all.push_back(AImage.getColor2(x, y));
  return all;
}

// A document with one raster layer of varied, partly transparent pixels; the
// flow image holds the layer.
class PreviewPane : public ::testing::Test {
 protected:
  // Only ensures a Qt application; each test builds its document with Make.
  void SetUp() override { testsupport::EnsureQtApp(); }
  // Builds the window, a 72 dpi document of the given size, paint mode and a new layer; with
  // APaint false the layer stays as created.
  void Make(int32_t AWidth, int32_t AHeight, bool APaint = true) {
    window_ = std::make_unique<TDrawWindow>(settings_);
    window_->SetLayerDialogs(dialogs_);
    TPaper& p = paper();
    ASSERT_TRUE(p.eventEditCreate("doc", p.FlowImage(), AWidth, AHeight, 72, false, false));
    ASSERT_TRUE(p.startPaintModeQR5());
    ASSERT_TRUE(window_->createLayerDlg());
    if (!APaint) return;
    CBlockVMTC& image = *layer().Image();
    for (int32_t y = 0; y < image.Height(); ++y)
      for (int32_t x = 0; x < image.Width(); ++x) {
        // Channel formulas give varied pixels; for x 3, y 2: b 21, g (3^2)·7 = 7, r 4+1 = 5, a
        // 80+7 = 87.
        const uint32_t b = uint32_t(x * 5 + y * 3) & 255;
        const uint32_t g = uint32_t((x ^ y) * 7) & 255;
        const uint32_t r = uint32_t(y * 2 + (x >> 1)) & 255;
        // (x + 2y) % 176 lies in 0..175, so alpha ranges from 80 to 255: never fully transparent,
        // mostly partial.
        const uint32_t a = 80 + uint32_t((x + 2 * y) % 176);
        // Packs b in the low byte and alpha in the high byte.
        image.setPixel(x, y, b | g << 8 | r << 16 | a << 24);
      }
    // Caches and preview are refreshed and the flow rebuilt so the flow image matches the painted
    // layer; the drag test compares SrcTC against it.
    layer().updateMipmapCaches();
    layer().updatePreview();
    ASSERT_TRUE(p.RefreshFlow(p.FlowImage(), p.ActiveLayer(), false));
  }
  TPaper& paper() { return *window_->paper(); }
  CLayerData& layer() { return *paper().getLayerData(paper().ActiveLayer()); }
  std::unique_ptr<CFlt4Core> Core(fptrFilter4 AFilter) {
    auto core = std::make_unique<CFlt4Core>(*window_->FilterWindow(), paper().FlowImage(),
                                            paper().ActiveLayer(), AFilter, true);
    // Every filter used here must pass its parameter check before a pane attaches.
    EXPECT_TRUE(core->CheckParams());
    return core;
  }
  // A left-button mouse event on the pane's paint box.
  static void Mouse(TPreviewFrame& APane, QEvent::Type AType, int32_t AX, int32_t AY) {
    // Press and move report the left button held, release reports none, as a real release does.
    const Qt::MouseButtons held =
        AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    // Position is local to the paint box; the global point is mapped from it.
    QMouseEvent e(AType, QPointF(AX, AY), APane.PaintBox1->mapToGlobal(QPointF(AX, AY)),
                  Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(APane.PaintBox1, &e);
  }

  SRenderSettings settings_;
  NewLayerAnswer dialogs_;
  std::unique_ptr<TDrawWindow> window_;
};

// Whether the pane's zoomed image is SrcTC stretched the given way.
bool ZoomedBy(const TPreviewFrame& APane, bool ASmooth) {
  // The expected image takes DstTC's size; a failing stretch counts as a mismatch.
  TMTC expected(APane.DstTC().Width(), APane.DstTC().Height());
  if (!PreviewStretch(APane.SrcTC(), expected, ASmooth)) return false;
  for (int32_t y = 0; y < expected.Height(); ++y)
    for (int32_t x = 0; x < expected.Width(); ++x)
      if (expected.getColor(x, y) != APane.DstTC().getColor(x, y)) return false;
  return true;
}

sFltObj2 MosaicRecord(int32_t ASize) {
  sFltObj2 r{};
  // The mosaic's block size goes in data0.
  r.data0.all = ASize;
  return r;
}

TEST_F(PreviewPane, ALayerSmallerThanThePaneShowsAt100PercentCentred) {
  // 64×48 fits the pane: zoom runs 100 to 1600, the trackbar has no centre line and starts at 0,
  // and the view is centred, e.g. (208 − 64) / 2 = 72 for a source 64 wide.
  Make(64, 48);
  const auto core = Core(&FilterMosaic4);
  const sFltObj2 rec = MosaicRecord(8);
  TPreviewFilter pane;
  ASSERT_TRUE(pane.Attach(core.get(), &rec, int32_t(sizeof rec)));
  EXPECT_EQ(pane.Num1.ValueMin(), 100.0f);
  EXPECT_EQ(pane.Num1.ValueMax(), 1600.0f);
  EXPECT_EQ(pane.Num1.GetValue(), 100.0f);
  EXPECT_FALSE(pane.Track1->GetCenterLine());
  EXPECT_EQ(pane.Track1->GetStoredPosition(), 0.0f);
  EXPECT_EQ(pane.GetViewWidth(), pane.SourceWidth());
  EXPECT_EQ(pane.GetViewHeight(), pane.SourceHeight());
  EXPECT_EQ(pane.GetSourceSpanWidth(), pane.SourceWidth());
  EXPECT_EQ(pane.GetViewLeft(), (208 - pane.SourceWidth()) / 2);
  EXPECT_EQ(pane.GetViewTop(), (208 - pane.SourceHeight()) / 2);
  EXPECT_EQ(pane.SourcePos().x, 0);
  EXPECT_EQ(pane.SourcePos().y, 0);
  EXPECT_EQ(pane.Label1->Caption(), QString("100.0"));
  // Below the minimum the zoom stops at it; the largest fills the pane.
  pane.Num1.SetValue(50);
  EXPECT_EQ(pane.Num1.GetValue(), 100.0f);
  pane.Num1.SetValue(1600);
  EXPECT_EQ(pane.Track1->GetStoredPosition(), 1.0f);
  // At 1600 % a 206-wide view covers 206 / 16 = 12.875, so 13 source columns.
  EXPECT_EQ(pane.GetViewWidth(), 206);
  EXPECT_EQ(pane.GetSourceSpanWidth(), 13);
  // Dragging does not move a span that the source holds whole at 100 %.
  pane.Num1.SetValue(100);
  // The span is the whole source, so the drag starts but SourcePos stays 0 and LastX keeps the
  // press point.
  Mouse(pane, QEvent::MouseButtonPress, 100, 100);
  Mouse(pane, QEvent::MouseMove, 20, 30);
  EXPECT_TRUE(pane.IsDragging());
  EXPECT_EQ(pane.SourcePos().x, 0);
  EXPECT_EQ(pane.LastX(), 100);
  Mouse(pane, QEvent::MouseButtonRelease, 20, 30);
  EXPECT_FALSE(pane.IsDragging());

  // A new size: the paint box takes all but the zoom row, the view its size
  // minus 2 until the next zoom.
  pane.SetBounds(4, 4, 300, 322);
  EXPECT_EQ(pane.PaintBox1->geometry(), QRect(0, 0, 300, 300));
  EXPECT_EQ(pane.ViewTC().Width(), 300);
  EXPECT_EQ(pane.GetViewWidth(), 298);
  EXPECT_EQ(pane.Track1->geometry().top(), 322 - 16);
  pane.Num1.SetValue(200);
  EXPECT_EQ(pane.GetViewWidth(), 2 * pane.SourceWidth());
  EXPECT_EQ(pane.GetViewLeft(), (300 - 2 * pane.SourceWidth()) / 2);
}

TEST_F(PreviewPane, ALayerLargerThanThePaneBendsTheTrackbarAndPansToItsEdges) {
  // 600×400 exceeds the 206 view: the minimum zoom is 206·100 / 600 ≈ 34.33 %, 100 % sits
  // mid-track, and the span is centred, e.g. x = (600 − 206) / 2 = 197.
  Make(600, 400);
  const auto core = Core(&FilterMosaic4);
  const sFltObj2 rec = MosaicRecord(8);
  TPreviewFilter pane;
  ASSERT_TRUE(pane.Attach(core.get(), &rec, int32_t(sizeof rec)));
  const int32_t w = pane.SourceWidth();
  const int32_t h = pane.SourceHeight();
  EXPECT_FLOAT_EQ(pane.Num1.ValueMin(), float(206.0L * 100 / std::max(w, h)));
  EXPECT_EQ(pane.Num1.GetValue(), 100.0f);
  EXPECT_TRUE(pane.Track1->GetCenterLine());
  EXPECT_NEAR(pane.Track1->GetStoredPosition(), 0.5f, 1e-5f);
  EXPECT_EQ(pane.GetViewWidth(), 206);
  EXPECT_EQ(pane.GetSourceSpanWidth(), 206);
  EXPECT_EQ(pane.SourcePos().x, (w - 206) / 2);
  EXPECT_EQ(pane.SourcePos().y, (h - 206) / 2);

  // The trackbar's ends are the zoom's ends, its middle 100 %.
  pane.Track1->SetPosition(1.0f);
  EXPECT_EQ(pane.Num1.GetValue(), 1600.0f);
  pane.Track1->SetPosition(0.0f);
  EXPECT_FLOAT_EQ(pane.Num1.GetValue(), pane.Num1.ValueMin());
  // At the fitting zoom the whole layer shows.
  EXPECT_EQ(pane.GetSourceSpanWidth(), w);
  // At the fitting zoom the 400 rows shrink to about 137, below 206.
  EXPECT_LT(pane.GetViewHeight(), 206);
  pane.Num1.SetValue(100);
  EXPECT_NEAR(pane.Track1->GetStoredPosition(), 0.5f, 1e-5f);
  EXPECT_EQ(pane.Num1.GetValue(), 100.0f);

  // Dragging right stops at the left edge; moving back moves at once.
  Mouse(pane, QEvent::MouseButtonPress, 50, 50);
  // The press starts Timer1 for the drag.
  EXPECT_TRUE(pane.Timer1->isActive());
  // A move w pixels right would pan past the left edge, so x clamps at 0 and LastX records the
  // point.
  Mouse(pane, QEvent::MouseMove, 50 + w, 50);
  EXPECT_EQ(pane.SourcePos().x, 0);
  EXPECT_EQ(pane.LastX(), 50 + w);
  // Moving further right at the edge leaves LastX as it was, so no surplus is banked: moving back
  // 10 left pans 10 at once.
  Mouse(pane, QEvent::MouseMove, 80 + w, 50);
  EXPECT_EQ(pane.LastX(), 50 + w);
  Mouse(pane, QEvent::MouseMove, 40 + w, 50);
  EXPECT_EQ(pane.SourcePos().x, 10);
  // And the other way to the right edge.
  Mouse(pane, QEvent::MouseMove, -2 * w, 50);
  EXPECT_EQ(pane.SourcePos().x, w - 206);
  // While dragging the pane shows the flow image's span, unfiltered, with
  // the nearest-neighbour stretch; at rest the smooth one.
  pane.Num1.SetValue(700);
  // While dragging, a tick at 700 % shows the unfiltered span stretched nearest-neighbour, not
  // smooth.
  pane.Timer1Timer();
  EXPECT_TRUE(ZoomedBy(pane, false));
  EXPECT_FALSE(ZoomedBy(pane, true));
  pane.Num1.SetValue(100);
  pane.Timer1Timer();
  // At 100 % SrcTC equals the flow image over the span, whose left edge is w − 206.
  for (int32_t x : {0, 7, 100})
    EXPECT_EQ(pane.SrcTC().getColor(x, 3), paper().FlowImage().Image().getColor(w - 206 + x, pane.SourcePos().y + 3));
  // Release stops the timer; at rest a new zoom renders with the smooth stretch.
  Mouse(pane, QEvent::MouseButtonRelease, -2 * w, 50);
  EXPECT_FALSE(pane.Timer1->isActive());
  EXPECT_FALSE(pane.IsDragging());
  pane.Num1.SetValue(700);
  EXPECT_TRUE(ZoomedBy(pane, true));
  pane.Num1.SetValue(100);

  // The trackbar held: unfiltered until it is let go.
  const QPoint thumb(64, 6);
  // Pressing the trackbar marks scaling until release.
  QTest::mousePress(pane.Track1, Qt::LeftButton, {}, thumb);
  EXPECT_TRUE(pane.IsScaling());
  QTest::mouseRelease(pane.Track1, Qt::LeftButton, {}, thumb);
  EXPECT_FALSE(pane.IsScaling());
}

TEST_F(PreviewPane, ALargerLayerIsCentredOnTheSelection) {
  Make(600, 400);
  TPaper& p = paper();
  // If the mask rect matched this selection, x = (880 − 206) / 2 = 337, and y = (690 − 206) / 2 =
  // 242 clamps to 400 − 206 = 194.
  ASSERT_TRUE(p.eventSelectRect(p.FlowImage(), p.ActiveLayer(), sFPos{380, 300},
                                sFPos{500, 390}, matNew, false));
  const auto core = Core(&FilterMosaic4);
  const sFltObj2 rec = MosaicRecord(8);
  TPreviewFilter pane;
  ASSERT_TRUE(pane.Attach(core.get(), &rec, int32_t(sizeof rec)));
  const sRect& r = core->MaskRect();
  EXPECT_EQ(pane.Num1.GetValue(), 100.0f);
  EXPECT_EQ(pane.SourcePos().x,
            std::clamp((r.x0 + r.x1 - 206) / 2, 0, pane.SourceWidth() - 206));
  EXPECT_EQ(pane.SourcePos().y,
            std::clamp((r.y0 + r.y1 - 206) / 2, 0, pane.SourceHeight() - 206));
  EXPECT_GT(pane.SourcePos().x, 200);
}

TEST_F(PreviewPane, ThePaneShowsTheFullRunOverItsSpan) {
  Make(300, 260);
  struct Case {
    const char* name;
    fptrFilter4 filter;
    sFltObj4 rec;
    int32_t size;
  };
  // Each record sets one or two values; the last field of each case is the size passed with it, 16
  // bytes for brightness, 8 for the others.
  sFltObj4 mosaic{};
  mosaic.data0.all = 12;
  sFltObj4 gauss{};
  gauss.data0._float = 4.0f;
  sFltObj4 bright{};
  bright.data0.all = 30;
  bright.data1.all = -20;
  for (const Case& c : {Case{"mosaic", &FilterMosaic4, mosaic, 8},
                        Case{"gaussian", &FilterGaussianBlur4, gauss, 8},
                        Case{"brightness", &FilterBrightnessContrast4, bright, 16}}) {
    SCOPED_TRACE(c.name);
    const std::vector<Cardinal> before = Pixels(*layer().Image());
    const auto core = Core(c.filter);
    TPreviewFilter pane;
    ASSERT_TRUE(pane.Attach(core.get(), &c.rec, c.size));
    // Zoomed to 150 % and drawn before the layer is compared, so drawing too must leave it alone.
    pane.Num1.SetValue(150);
    pane.DrawViewTC();
    const sBox span = pane.Geometry().SpanBox();
    ASSERT_EQ(pane.SrcTC().Width(), span.w);
    // The pane left the layer alone.
    EXPECT_EQ(Pixels(*layer().Image()), before);
    // Runs the full filter on the layer; the pane's span must equal it pixel for pixel, not a run
    // over the span alone.
    ASSERT_TRUE(core->Updates(&c.rec, c.size));
    int32_t changed = 0;
    for (int32_t y = 0; y < span.h; ++y)
      for (int32_t x = 0; x < span.w; ++x) {
        const Cardinal full = layer().Image()->getColor2(span.x + x, span.y + y);
        ASSERT_EQ(pane.SrcTC().getColor(x, y), full) << x << "," << y;
        // Indexes the earlier snapshot row-major, as Pixels stored it.
        if (full != before[size_t(span.y + y) * size_t(layer().Image()->Width()) + size_t(span.x + x)])
          ++changed;
      }
    // At least one changed pixel proves the comparison is not between two unfiltered images.
    EXPECT_GT(changed, 0);
    EXPECT_TRUE(core->Revert());
    EXPECT_EQ(Pixels(*layer().Image()), before);
  }
}

// Inverts the rectangle it is given, then fails.
bool PaneTestInvertsThenThrows(sFlt4Params* p, const void*, int32_t) {
  // The XOR flips the three colour bytes and keeps alpha.
  for (int32_t y = p->dstRect.y0; y < p->dstRect.y1; ++y)
    for (int32_t x = p->dstRect.x0; x < p->dstRect.x1; ++x)
      p->layerTC->setPixel(x, y, p->layerTC->getColor2(x, y) ^ 0x00FFFFFFu);
  throw std::runtime_error("filter failed");
}

// Inverts the rectangle it is given, then answers false.
bool PaneTestInvertsThenRefuses(sFlt4Params* p, const void*, int32_t) {
  for (int32_t y = p->dstRect.y0; y < p->dstRect.y1; ++y)
    for (int32_t x = p->dstRect.x0; x < p->dstRect.x1; ++x)
      p->layerTC->setPixel(x, y, p->layerTC->getColor2(x, y) ^ 0x00FFFFFFu);
  return false;
}

// A filter that writes into the layer and then throws or refuses leaves the
// layer as it was once the dialog is cancelled with the document preview off:
// nothing is dirty, so the cancel's Revert restores nothing itself.
TEST_F(PreviewPane, AFilterThatFailsInThePaneLeavesTheLayerByteIdenticalAfterCancel) {
  Make(300, 260);
  for (fptrFilter4 filter : {&PaneTestInvertsThenThrows, &PaneTestInvertsThenRefuses}) {
    const std::vector<Cardinal> before = Pixels(*layer().Image());
    const auto core = Core(filter);
    const sFltObj2 rec = MosaicRecord(4);
    TPreviewFilter pane;
    ASSERT_TRUE(pane.Attach(core.get(), &rec, int32_t(sizeof rec)));
    pane.DrawViewTC();
    // A zoom change makes the pane run the failing filter again.
    pane.Num1.SetValue(300);
    // Neither run left the core dirty, so Revert has nothing to restore and answers false.
    EXPECT_FALSE(core->IsDirty());
    // The dialog's Cancel.
    EXPECT_FALSE(core->Revert());
    // Byte-identical afterwards, so the failed writes never reached the layer.
    EXPECT_EQ(Pixels(*layer().Image()), before);
  }
}

TEST_F(PreviewPane, ASelectionShowsFilteredPixelsInsideAndUnfilteredOutside) {
  Make(120, 100);
  TPaper& p = paper();
  ASSERT_TRUE(p.eventSelectRect(p.FlowImage(), p.ActiveLayer(), sFPos{30, 20}, sFPos{70, 60},
                                matNew, false));
  const auto core = Core(&FilterInvert4);
  const sFltObj2 rec{};
  TPreviewFilter pane;
  ASSERT_TRUE(pane.Attach(core.get(), &rec, 0));
  pane.DrawViewTC();
  const sBox span = pane.Geometry().SpanBox();
  // Span coordinates are in the layer's image; subtracting viewPos gives the paper coordinates the
  // selection uses.
  const TPoint origin = layer().viewPos;
  int32_t inside = 0;
  for (int32_t y = 0; y < span.h; ++y)
    for (int32_t x = 0; x < span.w; ++x) {
      const int32_t px = span.x + x - origin.x;
      const int32_t py = span.y + y - origin.y;
      const Cardinal was = layer().Image()->getColor2(span.x + x, span.y + y);
      // Only pixels at least one pixel inside the selection must be inverted and only those at
      // least one outside untouched; the two-pixel band at the border is not checked.
      const bool in = px >= 31 && px < 69 && py >= 21 && py < 59;
      const bool out = px < 29 || px >= 71 || py < 19 || py >= 61;
      if (in) {
        EXPECT_EQ(pane.SrcTC().getColor(x, y), was ^ 0x00FFFFFFu) << px << "," << py;
        ++inside;
      } else if (out) {
        EXPECT_EQ(pane.SrcTC().getColor(x, y), was) << px << "," << py;
      }
    }
  EXPECT_GT(inside, 0);
}

TEST_F(PreviewPane, TheDisplayedImageTargetIsOpaqueWithTheCanvasColourShown) {
  Make(80, 60, false);
  TPreviewLayer pane;
  ASSERT_TRUE(pane.Attach(window_.get(), &paper().FlowImage(), paper().ActiveLayer()));
  EXPECT_EQ(pane.SourceWidth(), 80);
  EXPECT_EQ(pane.SourceHeight(), 60);
  // Shown at its own size the pane keeps its layout.
  pane.show();
  qApp->processEvents();
  // Shown at its own size the paint box is 192×192 at y 28, with the 80-wide source at (192 − 80)
  // / 2 = 56.
  EXPECT_EQ(pane.PaintBox1->geometry(), QRect(0, 28, 192, 192));
  EXPECT_EQ(pane.GetViewLeft(), (192 - 80) / 2);
  ASSERT_TRUE(paper().isVisCanvasColor());
  // The new layer is transparent: the layer target shows nothing opaque.
  pane.DrawViewTC();
  ASSERT_EQ(pane.SrcTC().Width(), 80);
  // The unpainted layer gives alpha 0 on the layer target.
  EXPECT_EQ(pane.SrcTC().getColor(10, 10) >> 24, 0u);
  pane.SetTarget(1);
  // Target 1 with the canvas colour visible is opaque at every sampled pixel, every 7th row and
  // 9th column.
  pane.ComboBox1Change();
  for (int32_t y = 0; y < 60; y += 7)
    for (int32_t x = 0; x < 80; x += 9) EXPECT_EQ(pane.SrcTC().getColor(x, y) >> 24, 0xFFu);
  // Without a layer the pane binds nothing.
  TPreviewLayer none;
  // Layer 57 does not exist and the window is null, so neither attach binds.
  EXPECT_FALSE(none.Attach(window_.get(), &paper().FlowImage(), 57));
  EXPECT_FALSE(none.Attach(static_cast<TDrawWindow*>(nullptr), &paper().FlowImage(), 0));
  none.DrawViewTC();
  // Unbound, drawing still lays the view out 190 wide.
  EXPECT_EQ(none.GetViewWidth(), 190);
}

}  // namespace preview_frame_test
