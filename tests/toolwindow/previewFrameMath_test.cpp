#include "main/toolwindow/previewFrameMath.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "main/filters/filterCore.h"
#include "main/raster/tmtc.h"
#include "tests/filters/coreFixture.h"

namespace preview_frame_math_test {

// ---- The zoom trackbar's mapping

TEST(PreviewFrameMath, TrackbarSendsTheEndsToTheEndsAnd100PercentToTheMiddle) {
  struct Range {
    float lo, hi;
  };
  for (const Range r : {Range{6.25f, 1600}, Range{5.029297f, 1600}, Range{50, 1600},
                        Range{99, 1600}}) {
    SCOPED_TRACE(r.lo);
    const float p100 = (100 - r.lo) / (r.hi - r.lo);
    EXPECT_EQ(PreviewTrackInFilter(r.lo, r.hi, 0), 0.0f);
    EXPECT_FLOAT_EQ(PreviewTrackInFilter(r.lo, r.hi, 1), 1.0f);
    EXPECT_NEAR(PreviewTrackInFilter(r.lo, r.hi, p100), 0.5f, 1e-5f);
    EXPECT_NEAR(PreviewTrackOutFilter(r.lo, r.hi, 0.5f), p100, 1e-5f);
    EXPECT_NEAR(PreviewTrackOutFilter(r.lo, r.hi, 0), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(PreviewTrackOutFilter(r.lo, r.hi, 1), 1.0f);
    // Out of range inputs are clamped first.
    EXPECT_EQ(PreviewTrackInFilter(r.lo, r.hi, -3), PreviewTrackInFilter(r.lo, r.hi, 0));
    EXPECT_EQ(PreviewTrackOutFilter(r.lo, r.hi, 7), PreviewTrackOutFilter(r.lo, r.hi, 1));
    // Round trip both ways, and the mapping keeps the order.
    float last = -1;
    for (int i = 0; i <= 20; ++i) {
      const float p = float(i) / 20;
      const float q = PreviewTrackInFilter(r.lo, r.hi, p);
      EXPECT_GT(q, last);
      last = q;
      EXPECT_NEAR(PreviewTrackOutFilter(r.lo, r.hi, q), p, 1e-4f);
      EXPECT_NEAR(PreviewTrackInFilter(r.lo, r.hi, PreviewTrackOutFilter(r.lo, r.hi, p)), p, 1e-4f);
    }
  }
  // A range starting at 100 % is not bent.
  for (const float p : {0.0f, 0.25f, 0.5f, 1.0f}) {
    EXPECT_EQ(PreviewTrackInFilter(100, 1600, p), p);
    EXPECT_EQ(PreviewTrackOutFilter(100, 1600, p), p);
  }
}

TEST(PreviewFrameMath, MinimumZoomFitsTheSourceAndNeverExceeds100) {
  EXPECT_EQ(PreviewMinimumZoom(206, 206, 64, 48), 100.0f);
  EXPECT_EQ(PreviewMinimumZoom(206, 206, 206, 206), 100.0f);
  EXPECT_FLOAT_EQ(PreviewMinimumZoom(206, 206, 412, 300), 50.0f);
  EXPECT_FLOAT_EQ(PreviewMinimumZoom(206, 206, 4096, 4096), float(206.0L * 100 / 4096));
  EXPECT_EQ(PreviewMinimumZoom(206, 206, 0, 10), 100.0f);
}

// ---- Geometry

TPreviewFrameGeometry Pane(int32_t ASrcW, int32_t ASrcH, float AZoom) {
  TPreviewFrameGeometry g;
  g.SetPaintBox(208, 208);
  g.SetSource(ASrcW, ASrcH, true);
  g.Zoom(AZoom);
  return g;
}

TEST(PreviewFrameMath, ZoomGivesTheViewAndSpanAndKeepsTheCentre) {
  struct Case {
    int32_t srcW, srcH;
    float zoom;
    int32_t viewW, viewH, spanW, spanH;
  };
  for (const Case& c : {Case{64, 48, 100, 64, 48, 64, 48}, Case{64, 48, 1600, 206, 206, 13, 13},
                        Case{1000, 800, 100, 206, 206, 206, 206},
                        Case{1000, 800, 6.25f, 63, 50, 1008, 800},
                        Case{1000, 800, 200, 206, 206, 103, 103},
                        Case{1000, 800, 33.3f, 206, 206, 619, 619}}) {
    SCOPED_TRACE(c.zoom);
    const TPreviewFrameGeometry g = Pane(c.srcW, c.srcH, c.zoom);
    EXPECT_EQ(g.ViewW, c.viewW);
    EXPECT_EQ(g.ViewH, c.viewH);
    EXPECT_EQ(g.SpanW, c.spanW);
    EXPECT_EQ(g.SpanH, c.spanH);
    EXPECT_EQ(g.ViewLeft(), (208 - c.viewW) / 2);
    EXPECT_EQ(g.ViewTop(), (208 - c.viewH) / 2);
  }
  // Zooming in from 100 % to 200 % keeps the span's centre: the span
  // shrinks by 103 and moves by 103 div 2.
  TPreviewFrameGeometry g = Pane(1000, 800, 100);
  g.CentreOn(sRect{{{0, 0, 1000, 800}}});
  EXPECT_EQ(g.FSrcPos.x, (1000 - 206) / 2);
  EXPECT_EQ(g.FSrcPos.y, (800 - 206) / 2);
  const int32_t cx = g.FSrcPos.x + g.SpanW / 2;
  g.Zoom(200);
  EXPECT_EQ(g.FSrcPos.x, 397 + 51);
  // The same centre up to the halving of the odd span.
  EXPECT_NEAR(g.FSrcPos.x + g.SpanW / 2, cx, 1);
}

TEST(PreviewFrameMath, SourceLeftAndTopStayInsideTheSource) {
  TPreviewFrameGeometry g = Pane(1000, 800, 100);
  struct Case {
    int32_t in, left, top;
  };
  for (const Case& c : {Case{-40, 0, 0}, Case{0, 0, 0}, Case{500, 500, 500},
                        Case{794, 794, 594}, Case{5000, 794, 594}}) {
    g.SetSourceLeft(c.in);
    g.SetSourceTop(c.in);
    EXPECT_EQ(g.FSrcPos.x, c.left) << c.in;
    EXPECT_EQ(g.FSrcPos.y, c.top) << c.in;
  }
  // A span wider than the source: the negative upper bound wins.
  TPreviewFrameGeometry small = Pane(1000, 800, 6.25f);
  small.SetSourceLeft(0);
  EXPECT_EQ(small.FSrcPos.x, -8);
  // Without a layer the span stays at the origin.
  TPreviewFrameGeometry none;
  none.SetPaintBox(208, 208);
  none.SetSource(206, 206, false);
  none.SetSourceLeft(30);
  EXPECT_EQ(none.FSrcPos.x, 0);
}

TEST(PreviewFrameMath, PanningStopsAtTheEdgesAndMovesBackAtOnce) {
  // A layer larger than the pane at 200 %: a pixel of the pane is half a
  // source pixel.
  TPreviewFrameGeometry g = Pane(1000, 800, 200);
  g.SetSourceLeft(10);
  g.SetSourceTop(0);
  g.PanStart(100, 100);
  // Dragging right moves the span left: 40 pixels are 20 source pixels.
  EXPECT_TRUE(g.PanTo(140, 100));
  EXPECT_EQ(g.FSrcPos.x, 0);
  EXPECT_EQ(g.FLastX, 140);
  // Against the edge nothing moves and the last point stays.
  EXPECT_FALSE(g.PanTo(180, 130));
  EXPECT_EQ(g.FSrcPos.x, 0);
  EXPECT_EQ(g.FLastX, 140);
  EXPECT_EQ(g.FLastY, 100);
  // Back left: the span moves with the first pixels.
  EXPECT_TRUE(g.PanTo(130, 100));
  EXPECT_EQ(g.FSrcPos.x, 5);
  EXPECT_EQ(g.FLastX, 130);
  // Up and down against the other edges.
  EXPECT_TRUE(g.PanTo(130, -2000));
  EXPECT_EQ(g.FSrcPos.y, 800 - g.SpanH);
  EXPECT_FALSE(g.PanTo(130, -2100));
  EXPECT_EQ(g.FLastY, -2000);

  // A layer smaller than the pane never moves.
  TPreviewFrameGeometry s = Pane(64, 48, 100);
  s.PanStart(100, 100);
  EXPECT_FALSE(s.PanTo(40, 20));
  EXPECT_EQ(s.FSrcPos.x, 0);
  EXPECT_EQ(s.FSrcPos.y, 0);
  EXPECT_EQ(s.FLastX, 100);
}

TEST(PreviewFrameMath, SpanPixelUnderAPointOfThePane) {
  const TPreviewFrameGeometry g = Pane(1000, 800, 200);  // view 206 at (1, 1)
  TPoint p{};
  ASSERT_TRUE(g.SpanPixelAt(1, 1, p));
  EXPECT_EQ(p.x, 0);
  ASSERT_TRUE(g.SpanPixelAt(206, 11, p));
  EXPECT_EQ(p.x, 102);
  EXPECT_EQ(p.y, 5);
  EXPECT_FALSE(g.SpanPixelAt(0, 10, p));
  EXPECT_FALSE(g.SpanPixelAt(207, 10, p));
}

// ---- The picture

TEST(PreviewFrameMath, ComposeShowsOutlineCheckerboardAndTheImageByItsAlpha) {
  TMTC view(24, 22);
  TMTC dst(12, 10);
  dst.PixelFill(0);  // transparent: the checkerboard shows
  dst.pixelAt(0, 0)->all = 0xFF102030u;
  dst.pixelAt(9, 8)->all = 0x80FF0000u;
  const Cardinal frame = 0xFF010203u;
  const Cardinal bg = 0xFF556677u;
  PreviewComposeView(view, dst, 6, 6, frame, bg);
  EXPECT_EQ(view.getColor(0, 0), bg);
  EXPECT_EQ(view.getColor(4, 10), bg);
  EXPECT_EQ(view.getColor(5, 5), frame);
  EXPECT_EQ(view.getColor(18, 16), frame);
  EXPECT_EQ(view.getColor(5, 12), frame);
  EXPECT_EQ(view.getColor(18, 7), frame);
  EXPECT_EQ(view.getColor(19, 7), bg);
  // Cells of 8 from the view's corner.
  EXPECT_EQ(view.getColor(7, 6) & 0xFFFFFFu, kPreviewCheckColor0);
  EXPECT_EQ(view.getColor(14, 6) & 0xFFFFFFu, kPreviewCheckColor1);
  EXPECT_EQ(view.getColor(14, 14) & 0xFFFFFFu, kPreviewCheckColor0);
  EXPECT_EQ(view.getColor(6, 6) & 0xFFFFFFu, 0x102030u);
  // Half-transparent red over the lighter cell (cell row 1, column 1).
  const Cardinal mixed = view.getColor(15, 14) & 0xFFFFFFu;
  const Cardinal k = 0x80;
  const Cardinal c0 = 0xE0;
  EXPECT_EQ(mixed >> 16, (0xFF * k + c0 * (255 - k)) / 255);
  EXPECT_EQ(mixed & 0xFF, (c0 * (255 - k)) / 255);
}

TEST(PreviewFrameMath, StretchAndCopySpan) {
  TMTC src(2, 2);
  src.pixelAt(0, 0)->all = 1;
  src.pixelAt(1, 0)->all = 2;
  src.pixelAt(0, 1)->all = 3;
  src.pixelAt(1, 1)->all = 4;
  TMTC dst(4, 4);
  ASSERT_TRUE(PreviewStretch(src, dst, false));
  EXPECT_EQ(dst.getColor(1, 1), 1u);
  EXPECT_EQ(dst.getColor(2, 1), 2u);
  EXPECT_EQ(dst.getColor(3, 3), 4u);
  // The span past the source's corner stays transparent.
  TMTC out(3, 3);
  PreviewCopySpan(src, sBox{{{1, 1, 3, 3}}}, out);
  EXPECT_EQ(out.getColor(0, 0), 4u);
  EXPECT_EQ(out.getColor(1, 0), 0u);
  EXPECT_EQ(out.getColor(0, 1), 0u);
}

// ---- The filtered span

// Inverts the rectangle, then fails in a way that is not about memory.
bool TestInvertsThenThrows(sFlt4Params* p, const void* obj, int32_t len) {
  (void)filtertest::TestInvert(p, obj, len);
  throw std::runtime_error("filter failed");
}

// Inverts the rectangle, then answers false.
bool TestInvertsThenRefuses(sFlt4Params* p, const void* obj, int32_t len) {
  (void)filtertest::TestInvert(p, obj, len);
  return false;
}

TEST(PreviewFrameMath, FilteredSpanEqualsTheFullRunAndTheLayerKeepsItsPixels) {
  filtertest::SCoreDocument doc;
  ASSERT_TRUE(doc.ok());
  CFlt4Core core(*doc.window, doc.flow(), 0, &filtertest::TestInvert, true);
  ASSERT_TRUE(core.CheckParams());
  const filtertest::STileDump before = filtertest::Tiles(doc.image());
  const sBox span{{{100, 70, 50, 40}}};
  TMTC out(span.w, span.h);
  ASSERT_EQ(PreviewFilterSpan(core, nullptr, 0, span, out), TPreviewFilterResult::Drawn);
  EXPECT_TRUE(filtertest::Tiles(doc.image()) == before);
  EXPECT_FALSE(core.IsDirty());
  ASSERT_TRUE(core.Updates(nullptr, 0));
  for (int32_t y = 0; y < span.h; ++y)
    for (int32_t x = 0; x < span.w; ++x)
      ASSERT_EQ(out.getColor(x, y), doc.image().getColor2(span.x + x, span.y + y)) << x << "," << y;
  // With the document preview on, the pane's span holds the unfiltered pixels
  // until the next recomputation; Revert restores all.
  ASSERT_EQ(PreviewFilterSpan(core, nullptr, 0, span, out), TPreviewFilterResult::Drawn);
  EXPECT_TRUE(core.Revert());
  EXPECT_TRUE(filtertest::Tiles(doc.image()) == before);
  EXPECT_EQ(doc.window->log.front(), "wait");
}

TEST(PreviewFrameMath, AFilterThatFailsInThePaneLeavesTheLayerAsItWas) {
  struct Case {
    const char* name;
    fptrFilter4 filter;
    TPreviewFilterResult result;
  };
  for (const Case& c : {Case{"throws", &TestInvertsThenThrows, TPreviewFilterResult::Failed},
                        Case{"runs out of memory", &filtertest::TestRunsOutHalfWay,
                             TPreviewFilterResult::OutOfMemory},
                        Case{"refuses", &TestInvertsThenRefuses, TPreviewFilterResult::Refused}}) {
    SCOPED_TRACE(c.name);
    filtertest::SCoreDocument doc;
    ASSERT_TRUE(doc.ok());
    CFlt4Core core(*doc.window, doc.flow(), 0, c.filter, true);
    ASSERT_TRUE(core.CheckParams());
    const filtertest::STileDump before = filtertest::Tiles(doc.image());
    TMTC out(60, 60);
    out.PixelFill(0x12345678u);
    // The document preview is off: nothing is dirty for Revert to undo.
    EXPECT_EQ(PreviewFilterSpan(core, nullptr, 0, sBox{{{200, 100, 60, 60}}}, out), c.result);
    EXPECT_EQ(out.getColor(5, 5), 0x12345678u);
    EXPECT_FALSE(core.IsDirty());
    EXPECT_FALSE(core.Revert());
    EXPECT_TRUE(filtertest::Tiles(doc.image()) == before);
    // The hourglass came back.
    EXPECT_EQ(doc.window->log.back(), "unwait");
  }
}

// The filter commits tiles the layer left uniform; the pane gives them back.
TEST(PreviewFrameMath, TheSpanPutBackKeepsUniformTilesUniform) {
  filtertest::SCoreDocument doc;
  ASSERT_TRUE(doc.ok());
  doc.image().ClearAll();
  (void)doc.image().shrinkMemory(true);
  ASSERT_TRUE(doc.p().SetFlow(doc.flow(), 0, true));
  CFlt4Core core(*doc.window, doc.flow(), 0, &filtertest::TestInvert, true);
  ASSERT_TRUE(core.CheckParams());
  const filtertest::STileDump before = filtertest::Tiles(doc.image());
  ASSERT_EQ(before.bytes.size(), 0u);
  TMTC out(70, 50);
  ASSERT_EQ(PreviewFilterSpan(core, nullptr, 0, sBox{{{37, 41, 70, 50}}}, out),
            TPreviewFilterResult::Drawn);
  EXPECT_EQ(out.getColor(3, 3) & 0xFFFFFFu, (doc.image().getColor2(40, 44) ^ 0xFFFFFFu) & 0xFFFFFFu);
  EXPECT_TRUE(filtertest::Tiles(doc.image()) == before);
}

TEST(PreviewFrameMath, ASpanOutsideTheLayerIsCutOrRefused) {
  filtertest::SCoreDocument doc;
  ASSERT_TRUE(doc.ok());
  CFlt4Core core(*doc.window, doc.flow(), 0, &filtertest::TestInvert, true);
  ASSERT_TRUE(core.CheckParams());
  const int32_t w = doc.image().Width();
  TMTC out(20, 10);
  ASSERT_EQ(PreviewFilterSpan(core, nullptr, 0, sBox{{{w - 10, 0, 20, 10}}}, out),
            TPreviewFilterResult::Drawn);
  EXPECT_EQ(out.getColor(0, 0), doc.image().getColor2(w - 10, 0) ^ 0x00FFFFFFu);
  EXPECT_EQ(out.getColor(15, 5), 0u);
  EXPECT_EQ(PreviewFilterSpan(core, nullptr, 0, sBox{{{w + 5, 0, 20, 10}}}, out),
            TPreviewFilterResult::Refused);
  CFlt4Core empty;
  EXPECT_EQ(PreviewFilterSpan(empty, nullptr, 0, sBox{{{0, 0, 20, 10}}}, out),
            TPreviewFilterResult::NotReady);
}

}  // namespace preview_frame_math_test
