#include "main/brush/strokeMngr5.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"

namespace {

SStrokeData S(Single x, Single y, Single p = 1.0f) {
  return SStrokeData{x, y, p};
}

// ---------------------------------------------------------------------------
// Smoother

TEST(CSmootherTest, LevelZeroPassesSamplesThrough) {
  CSmoother sm(0);
  ASSERT_TRUE(sm.start(S(1, 2, 0.5f)));
  ASSERT_EQ(sm.window().size(), 1u);
  sm.add(S(7, 9, 0.25f));
  EXPECT_EQ(sm.center(), S(7, 9, 0.25f));
  EXPECT_EQ(sm.getDataCount(), 1);
}

// Each added sample makes the centre the mean of the 2N other window entries;
// the older N are already smoothed. Computed by hand from the window contents.
TEST(CSmootherTest, WindowMeansWithSmoothedOlderHalf) {
  struct Case {
    int32_t level;
    std::vector<Single> xs;           // added x (y = 2x)
    std::vector<Single> centres;      // expected centre x after each add
    std::vector<Single> lastWindowX;  // window x after the last add, newest first
  };
  const std::vector<Case> cases = {
      // N = 1: [3,0,0] -> (3+0)/2; [6,3,1.5] -> (6+1.5)/2; [9,6,3.75] -> (9+3.75)/2.
      {1, {3, 6, 9}, {1.5f, 3.75f, 6.375f}, {9, 6.375f, 3.75f}},
      // N = 2: [10,0,0,0,0] -> 10/4; [10,10,0,2.5,0] -> 22.5/4;
      // [10,10,10,5.625,2.5] -> 28.125/4.
      {2, {10, 10, 10}, {2.5f, 5.625f, 7.03125f}, {10, 10, 7.03125f, 5.625f, 2.5f}},
      // N = 2 with a turn: [4,0,0,0,0] -> 1; [-4,4,0,1,0] -> 0.25;
      // [8,-4,4,0.25,1] -> (8-4+0.25+1)/4 = 5.25/4.
      {2, {4, -4, 8}, {1.0f, 0.25f, 1.3125f}, {8, -4, 1.3125f, 0.25f, 1}},
  };
  for (const Case& c : cases) {
    CSmoother sm(c.level);
    ASSERT_TRUE(sm.start(S(0, 0, 0.125f)));
    ASSERT_EQ(sm.window().size(), size_t(2 * c.level + 1));
    for (size_t i = 0; i < c.xs.size(); ++i) {
      sm.add(S(c.xs[i], 2 * c.xs[i], 1.0f));
      EXPECT_FLOAT_EQ(sm.center().x, c.centres[i]) << "level " << c.level << " add " << i;
      EXPECT_FLOAT_EQ(sm.center().y, 2 * c.centres[i]) << "level " << c.level << " add " << i;
    }
    for (size_t i = 0; i < c.lastWindowX.size(); ++i)
      EXPECT_FLOAT_EQ(sm.window()[i].x, c.lastWindowX[i]) << "level " << c.level << " slot " << i;
  }
}

TEST(CSmootherTest, CentrePressureIsTheRawSamplePressure) {
  CSmoother sm(1);
  ASSERT_TRUE(sm.start(S(0, 0, 0.125f)));
  sm.add(S(3, 0, 0.5f));
  EXPECT_FLOAT_EQ(sm.center().p, 0.125f);  // the start sample is at the centre
  sm.add(S(6, 0, 0.75f));
  EXPECT_FLOAT_EQ(sm.center().p, 0.5f);
}

TEST(CSmootherTest, RestartRefillsTheWindowAndSums) {
  CSmoother sm(1);
  ASSERT_TRUE(sm.start(S(100, 100)));
  sm.add(S(200, 200));
  sm.add(S(300, 300));
  ASSERT_TRUE(sm.start(S(0, 0)));
  for (const SStrokeData& d : sm.window())
    EXPECT_EQ(d, S(0, 0));
  sm.add(S(3, 0));
  EXPECT_FLOAT_EQ(sm.center().x, 1.5f);  // no sum left over from the old stroke
}

TEST(CSmootherTest, OversizedLevelFailsLikeAnAllocation) {
  CSmoother sm(1 << 20);
  EXPECT_FALSE(sm.start(S(0, 0)));
  EXPECT_FALSE(sm.isEnabled());
  sm.add(S(1, 1));  // does nothing while disabled
  EXPECT_EQ(sm.getDataCount(), 0);
  CSmoother neg(-3);
  EXPECT_EQ(neg.getLevel(), 0);
}

// ---------------------------------------------------------------------------
// Interpolater

TEST(CInterpolaterTest, LinearGivesThePreviousAndNewestSample) {
  CInterpolater ip(iptLinear);
  ip.start(S(1, 1, 0.5f));
  auto pts = ip.interpolate();
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[0], S(1, 1, 0.5f));
  EXPECT_EQ(pts[1], S(1, 1, 0.5f));
  ip.add(S(4, 5, 1));
  pts = ip.interpolate();
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[0], S(1, 1, 0.5f));
  EXPECT_EQ(pts[1], S(4, 5, 1));
}

TEST(CInterpolaterTest, BSplineWaitsForFourSamples) {
  CInterpolater ip(iptBSpline);
  ip.start(S(0, 0));
  EXPECT_TRUE(ip.interpolate().empty());
  ip.add(S(6, 0));
  EXPECT_TRUE(ip.interpolate().empty());
  ip.add(S(12, 0));
  EXPECT_TRUE(ip.interpolate().empty());
  ip.add(S(18, 0));
  // Collinear, evenly spaced controls: the segment is straight from
  // (0 + 4*6 + 12)/6 = 6 to (6 + 4*12 + 18)/6 = 12, no refinement.
  const auto& pts = ip.interpolate();
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[0], S(6, 0));
  EXPECT_EQ(pts[1], S(12, 0));
}

// P3 = (0,0), P2 = (24,0), P1 = (24,24), P0 = (0,24). By hand:
//  t = 0    : (P3 + 4 P2 + P1) / 6                    = (20, 4)
//  t = 1/2  : weights 1/8, 23/8, 23/8, 1/8            = (23, 12); chord midpoint
//             (20, 12), distance^2 9 -> kept
//  t = 1/4  : weights 27/64, 235/64, 121/64, 1/64     = (22.25, 7.625); chord
//             midpoint (21.5, 8), distance^2 0.703125 -> kept
//  t = 1/8  : (21.3125, 5.671875) vs midpoint (21.125, 5.8125): 0.0549 -> dropped
//  t = 3/8  : (22.8125, 9.765625) vs midpoint (22.625, 9.8125): 0.0374 -> dropped
//  t = 3/4  : (22.25, 16.375), by the mirror symmetry y -> 24 - y; its halves
//             are dropped like those of t = 1/4
//  t = 1    : (P2 + 4 P1 + P0) / 6                    = (20, 20)
// Pressure: t * P0.p + (1 - t) * P1.p.
TEST(CInterpolaterTest, BSplineSubdivisionHandComputed) {
  CInterpolater ip(iptBSpline);
  ip.start(S(0, 0, 0.25f));
  ip.add(S(24, 0, 0.5f));
  ip.add(S(24, 24, 0.5f));
  ip.add(S(0, 24, 1.0f));
  const auto& pts = ip.interpolate();
  const std::vector<SStrokeData> expect = {S(20, 4, 0.5f), S(22.25f, 7.625f, 0.625f),
                                           S(23, 12, 0.75f), S(22.25f, 16.375f, 0.875f),
                                           S(20, 20, 1.0f)};
  ASSERT_EQ(pts.size(), expect.size());
  for (size_t i = 0; i < expect.size(); ++i) {
    EXPECT_EQ(pts[i].x, expect[i].x) << i;
    EXPECT_EQ(pts[i].y, expect[i].y) << i;
    EXPECT_FLOAT_EQ(pts[i].p, expect[i].p) << i;
  }
}

TEST(CInterpolaterTest, BSplineRefinesAtMostToThirtySecondSteps) {
  // A wide turn: every interval down to 1/16 is split, so the finest step
  // 1/32 gives 33 points, each the curve at k/32.
  CInterpolater ip(iptBSpline);
  ip.start(S(0, 0));
  ip.add(S(20000, 0));
  ip.add(S(20000, 20000));
  ip.add(S(0, 20000));
  const std::vector<SStrokeData> pts = ip.interpolate();
  ASSERT_EQ(pts.size(), 33u);
  for (size_t k = 0; k < pts.size(); ++k) {
    const SStrokeData e = ip.evalBSpline(Single(k) / 32.0f);
    EXPECT_EQ(pts[k].x, e.x) << k;
    EXPECT_EQ(pts[k].y, e.y) << k;
  }
}

TEST(CInterpolaterTest, ControlWindowShiftsNewestFirst) {
  CInterpolater ip(iptBSpline);
  ip.start(S(1, 0));
  EXPECT_EQ(ip.getDataCount(), 1);
  ip.add(S(2, 0));
  ip.add(S(3, 0));
  EXPECT_EQ(ip.control(0), S(3, 0));
  EXPECT_EQ(ip.control(1), S(2, 0));
  EXPECT_EQ(ip.control(2), S(1, 0));
  EXPECT_EQ(ip.control(3), S(1, 0));
  EXPECT_EQ(ip.getDataCount(), 3);
}

// ---------------------------------------------------------------------------
// Stroke manager with a real pencil renderer: a round nib of radius 10 pixels
// and spacing 100 per mille, so every dab is 1 pixel after the previous one.
// The renderer's rendering size of such a dab is (10, 10), so a dab's box is
// its rounded centre +- 12.

class StrokeMngr5Test : public ::testing::Test {
 protected:
  StrokeMngr5Test()
      : channel(64, 64), image(64, 64), render(&stroke, true), mngr(&stroke, &render) {
    channel.PixelFill(0);
    image.PixelFill(0);
    SPenParam pen{};
    pen.reset(10.0f);
    render.changePenParam(pen);
    render.changeMode(PRMODE_Std, PSMODE_Std, 0, 1);  // pencil: into the channel
    SStrokeParam prm{};
    prm.reset();
    prm.smooth = 0;
    prm.interpolateType = iptLinear;
    mngr.setParam(prm);
  }

  void Begin(const SStrokeData& first) {
    ASSERT_TRUE(mngr.InitStroke(0, &image, &channel, &stroke));
    ASSERT_TRUE(mngr.start(first, nullptr, 0, 0, 0));
  }
  void Step(const SStrokeData& d) {
    mngr.add(d);
    mngr.stroker();
  }

  TStroke stroke;
  TChannel channel;
  TMTC image;
  CPenRender5 render;
  CStrokeMngr5 mngr;
};

TEST_F(StrokeMngr5Test, SpacingResidueCarriesAcrossSegments) {
  Begin(S(2, 30));
  EXPECT_EQ(mngr.getPenPutCount(), 0);  // no dab for the first sample

  struct Row {
    Single x;        // next sample (y = 30)
    int32_t dabs;    // dabs put by this step call
    Single residue;  // FResidueDist afterwards
    int32_t firstX;  // first and last dab centre of the call (rounded)
    int32_t lastX;
  };
  const Row rows[] = {
      // L = 10.5: dabs at 2..12, travelled 11, residue 0.5.
      {12.5f, 11, 0.5f, 2, 12},
      // L = 1.5: starts 0.5 in, at 13; travelled 1.5, residue 0.
      {14.0f, 1, 0.0f, 13, 13},
      // L = 0.25: a dab at the start (14), travelled 1, residue 0.75.
      {14.25f, 1, 0.75f, 14, 14},
      // L = 0.25 < residue: no dab, residue shortened to 0.5.
      {14.5f, 0, 0.5f, 0, 0},
      // L = 5.5: dabs at 15..19; travelled 5.5, residue 0.
      {20.0f, 5, 0.0f, 15, 19},
  };
  int32_t total = 0;
  for (const Row& r : rows) {
    Step(S(r.x, 30));
    total += r.dabs;
    EXPECT_EQ(mngr.getPenPutCount(), total) << r.x;
    EXPECT_FLOAT_EQ(mngr.getResidueDist(), r.residue) << r.x;
    if (r.dabs > 0) {
      // The first dab of a call replaces the box; later dabs grow it.
      EXPECT_EQ(mngr.updateRect().x0, r.firstX - 12) << r.x;
      EXPECT_EQ(mngr.updateRect().x1, r.lastX + 12) << r.x;
      EXPECT_EQ(mngr.updateRect().y0, 18) << r.x;
      EXPECT_EQ(mngr.updateRect().y1, 42) << r.x;
    }
  }
  // The pen progress is the sum of the spacings: one pixel per dab.
  EXPECT_FLOAT_EQ(stroke.m_penProgress, Single(total));
  // The stroke box covers every dab and the first point box.
  EXPECT_EQ(mngr.updateRectAll().x0, 2 - 12);
  EXPECT_EQ(mngr.updateRectAll().x1, 19 + 12);
  // The pencil painted coverage along the path, nothing beyond its reach.
  EXPECT_GT(channel.getColor(10, 30), 0);
  EXPECT_EQ(channel.getColor(40, 30), 0);
}

TEST_F(StrokeMngr5Test, ShortSegmentWithoutDabKeepsThePointBox) {
  Begin(S(2, 30));
  Step(S(12.5f, 30));   // residue 0.5
  Step(S(12.75f, 30));  // L = 0.25 < 0.5: no dab
  EXPECT_EQ(mngr.getPenPutCount(), 11);
  EXPECT_FLOAT_EQ(mngr.getResidueDist(), 0.25f);
  // The point box around round(12.5) = 12 (ties to even), half size 8,
  // replaced the last call's box.
  const sRect& r = mngr.updateRect();
  EXPECT_EQ(r.x0, 12 - 10);
  EXPECT_EQ(r.x1, 12 + 10);
  EXPECT_EQ(r.y0, 20);
  EXPECT_EQ(r.y1, 40);
}

TEST_F(StrokeMngr5Test, PenHeldStillPutsOneDabPerCallAndKeepsTheResidue) {
  Begin(S(2, 30));
  Step(S(12.5f, 30));
  ASSERT_FLOAT_EQ(mngr.getResidueDist(), 0.5f);
  const Single progress = stroke.m_penProgress;
  for (int i = 1; i <= 3; ++i) {
    Step(S(12.5f, 30));
    EXPECT_EQ(mngr.getPenPutCount(), 11 + i);
    EXPECT_FLOAT_EQ(mngr.getResidueDist(), 0.5f);
    EXPECT_FLOAT_EQ(stroke.m_penProgress, progress + Single(i));
  }
}

TEST_F(StrokeMngr5Test, LinearFirstSampleDrawsFromTheStart) {
  Begin(S(2, 30));
  Step(S(5, 30));
  EXPECT_EQ(mngr.getPenPutCount(), 3);  // 2, 3, 4
  EXPECT_EQ(mngr.updateRect().x0, 2 - 12);
}

TEST_F(StrokeMngr5Test, BSplineDrawsAfterTheThirdSample) {
  SStrokeParam prm = mngr.param();
  prm.interpolateType = iptBSpline;
  mngr.setParam(prm);
  Begin(S(2, 30));
  Step(S(8, 30));
  Step(S(14, 30));
  EXPECT_EQ(mngr.getPenPutCount(), 0);
  Step(S(20, 30));
  // Controls 2, 8, 14, 20: the segment runs from 8 to 14, dabs at 8..13.
  EXPECT_EQ(mngr.getPenPutCount(), 6);
  EXPECT_FLOAT_EQ(mngr.getResidueDist(), 0.0f);
  EXPECT_EQ(mngr.updateRect().x0, 8 - 12);
  EXPECT_EQ(mngr.updateRect().x1, 13 + 12);
}

TEST_F(StrokeMngr5Test, SmallRadiusSpacingIsAtLeastHalfTheRadius) {
  SPenParam pen{};
  pen.reset(0.5f);
  render.changePenParam(pen);
  Begin(S(2, 30));
  Step(S(3, 30));
  // S = 0.1 * 0.5 = 0.05, raised to 0.25: dabs at 2, 2.25, 2.5, 2.75.
  EXPECT_EQ(mngr.getPenPutCount(), 4);
  EXPECT_FLOAT_EQ(mngr.getResidueDist(), 0.0f);
  EXPECT_FLOAT_EQ(stroke.m_penProgress, 1.0f);
}

TEST_F(StrokeMngr5Test, ZeroSpacingStillAdvances) {
  SStrokeParam prm = mngr.param();
  prm.spacing = 0;  // damaged record
  mngr.setParam(prm);
  Begin(S(2, 30));
  Step(S(3.05f, 30));
  // Walked at the editor minimum, 1 percent of the radius (0.1 pixel):
  // 11 dabs cover 1.05 pixels.
  EXPECT_EQ(mngr.getPenPutCount(), 11);
  EXPECT_GE(mngr.getResidueDist(), 0.0f);
  EXPECT_LT(mngr.getResidueDist(), 0.1f);
  // The record itself is kept as given.
  EXPECT_EQ(mngr.param().spacing, 0);
}

TEST_F(StrokeMngr5Test, DamagedSamplesNeitherHangNorPaint) {
  Begin(S(2, 30));
  Step(S(std::numeric_limits<Single>::infinity(), 30));
  Step(S(std::nanf(""), 30));
  Step(S(3e30f, 30));
  EXPECT_EQ(mngr.getPenPutCount(), 0);
  // A negative pressure is taken as 0 after the gamma curve: with pressure
  // controlling opacity the dabs are walked but paint nothing.
  SStrokeParam prm = mngr.param();
  prm.enbPrsOpaque = true;
  mngr.setParam(prm);
  Begin(S(2, 30, -1.0f));
  Step(S(4, 30, -1.0f));
  EXPECT_EQ(mngr.getPenPutCount(), 2);
  EXPECT_EQ(channel.getColor(3, 30), 0);
}

// A damaged nib radius of millions of pixels is drawn at the editors' largest
// radius, 500: the same pixels, and an update box of that dab's size instead
// of one spanning millions of pixels.
TEST_F(StrokeMngr5Test, HugeRadiusIsDrawnAtTheEditorMaximum) {
  std::vector<uint8_t> expected;
  for (int32_t radius : {50000, 100000000, std::numeric_limits<int32_t>::max()}) {
    SPenParam pen{};
    pen.reset(10.0f);
    pen.radius = radius;
    render.changePenParam(pen);
    EXPECT_EQ(render.getRadius(), 500.0f);
    channel.PixelFill(0);
    Begin(S(3, 31));
    Step(S(3, 31));  // one dab at (3, 31): rectangle (-499, -471, 505, 533)
    EXPECT_EQ(mngr.getPenPutCount(), 1);
    sBox box;
    mngr.getUpdateAllBox(box);
    EXPECT_EQ(box.x, -500);
    EXPECT_EQ(box.y, -472);
    EXPECT_EQ(box.w, 1006);
    EXPECT_EQ(box.h, 1006);
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x)
        pixels.push_back(channel.getColor(x, y));
    if (expected.empty()) {
      expected = pixels;
      EXPECT_NE(expected[0], 0);
    }
    EXPECT_EQ(pixels, expected) << radius;
  }
}

TEST_F(StrokeMngr5Test, UpdateBoxesRoundOutwardToEven) {
  Begin(S(3, 31));
  Step(S(3, 31));  // one dab at (3, 31): rectangle (-9, 19, 15, 43)
  sBox box;
  mngr.getUpdateBox(box);
  EXPECT_EQ(box.x, -10);
  EXPECT_EQ(box.y, 18);
  EXPECT_EQ(box.w, 16 + 10);
  EXPECT_EQ(box.h, 44 - 18);
  mngr.getUpdateAllBox(box);
  EXPECT_EQ(box.x, -10);
  EXPECT_EQ(box.w, 26);
}

TEST_F(StrokeMngr5Test, ClearFlowAlphaOnlyForPencilsUnlessForced) {
  Begin(S(2, 30));
  channel.PixelFill(200);
  sBox box{0, 0, 4, 4};
  mngr.clearFlowAlpha(&box, false);
  EXPECT_EQ(channel.getColor(3, 3), 0);
  EXPECT_EQ(channel.getColor(4, 4), 200);

  render.changeMode(PRMODE_Std, PSMODE_Std, 0, 0);  // air brush: not into the channel
  mngr.clearFlowAlpha(nullptr, false);
  EXPECT_EQ(channel.getColor(10, 10), 200);
  mngr.clearFlowAlpha(nullptr, true);
  EXPECT_EQ(channel.getColor(10, 10), 0);
  EXPECT_EQ(channel.getColor(63, 63), 0);
}

TEST_F(StrokeMngr5Test, AirBrushPaintsTheImageWithTheForegroundColour) {
  render.changeMode(PRMODE_Std, PSMODE_Std, 0, 0);
  stroke.setFgCol(0xFF0000FF);
  Begin(S(20, 20));
  Step(S(24, 20));
  EXPECT_EQ(mngr.getPenPutCount(), 4);
  EXPECT_EQ(channel.getColor(22, 20), 0);
  const sBGRA* px = image.pixelAt(22, 20);
  EXPECT_GT(px->B, 0);
  EXPECT_EQ(px->R, 0);
}

TEST_F(StrokeMngr5Test, WaterColourSwitchIsRestoredAfterEveryDab) {
  render.changeMode(PRMODE_WC, PSMODE_Std, 0, 0);
  stroke.m_penIfTrans = true;
  SStrokeParam prm = mngr.param();
  prm.enbPrsOpaque = false;
  mngr.setParam(prm);
  Begin(S(20, 20));
  Step(S(23, 20));
  EXPECT_EQ(mngr.getPenPutCount(), 3);
  EXPECT_TRUE(stroke.m_penIfTrans);
}

TEST_F(StrokeMngr5Test, StartFailureDisablesTheStroke) {
  SStrokeParam prm = mngr.param();
  prm.smooth = 1 << 20;  // damaged: far beyond the editor's 0..24
  mngr.setParam(prm);
  ASSERT_TRUE(mngr.InitStroke(0, &image, &channel, &stroke));
  EXPECT_FALSE(mngr.start(S(2, 30), nullptr, 0, 0, 0));
  Step(S(10, 30));
  Step(S(20, 30));
  EXPECT_EQ(mngr.getPenPutCount(), 0);
}

TEST_F(StrokeMngr5Test, ParameterSettersAndReset) {
  EXPECT_FALSE(mngr.setSmoothLevel(-1));
  EXPECT_EQ(mngr.getSmoothLevel(), 0);
  EXPECT_FALSE(mngr.setSmoothLevel(0));
  EXPECT_TRUE(mngr.setSmoothLevel(2));
  EXPECT_EQ(mngr.getSmoothLevel(), 2);
  EXPECT_FALSE(mngr.setInterpolateType(iptLinear));
  EXPECT_TRUE(mngr.setInterpolateType(iptBSpline));
  EXPECT_EQ(mngr.getInterpolateType(), iptBSpline);

  stroke.SetDrawLayer(3);
  mngr.ResetStroke(5);
  EXPECT_EQ(mngr.getLayerIdx(), 3);

  CStrokeMngr5 fresh(nullptr, nullptr);
  EXPECT_EQ(fresh.getLayerIdx(), -1);
  EXPECT_EQ(fresh.getInterpolateType(), iptBSpline);
  EXPECT_EQ(fresh.param().spacing, 100);
}

TEST_F(StrokeMngr5Test, SyncStrokeTruncatesTheOpacity) {
  stroke.setOpaque(0.29f);
  mngr.syncStroke();
  EXPECT_EQ(mngr.param().opaque, 289);
}

TEST_F(StrokeMngr5Test, SmoothingDrainBringsThePressureToZero) {
  SStrokeParam prm = mngr.param();
  prm.smooth = 2;
  mngr.setParam(prm);
  Begin(S(2, 30));
  Step(S(10, 30));
  Step(S(20, 30));
  // Pressure 0 ends the input: the last sample added smooth + 1 times.
  // The centre is then the first pressure-0 sample.
  for (int i = 0; i < 3; ++i)
    Step(S(20, 30, 0));
  EXPECT_EQ(mngr.smoother().getDataCount(), 5);
  EXPECT_FLOAT_EQ(mngr.smoother().center().p, 0.0f);
}

// ---------------------------------------------------------------------------
// Dab observer

// Records every dab this thread's stroke managers issue while it lives.
class DabRecorder final : public IDabObserver {
 public:
  DabRecorder() : previous_(SetDabObserver(this)) {}
  ~DabRecorder() override { SetDabObserver(previous_); }
  DabRecorder(const DabRecorder&) = delete;
  DabRecorder& operator=(const DabRecorder&) = delete;

  void onDab(const SDabRecord& dab) override { dabs.push_back(dab); }

  std::vector<SDabRecord> dabs;

 private:
  IDabObserver* previous_;
};

TEST_F(StrokeMngr5Test, ObserverSeesEachDabOfAStraightStrokeInOrder) {
  DabRecorder rec;
  Begin(S(2, 30));
  EXPECT_TRUE(rec.dabs.empty());  // no dab for the first sample
  Step(S(12.5f, 30));
  Step(S(20, 30));
  ASSERT_EQ(int32_t(rec.dabs.size()), mngr.getPenPutCount());
  // Radius 10 at spacing 10 percent: one dab per pixel from x = 2, the
  // residue 0.5 of the first segment carried into the second.
  ASSERT_EQ(rec.dabs.size(), 18u);
  for (size_t i = 0; i < rec.dabs.size(); ++i) {
    const SDabRecord& d = rec.dabs[i];
    EXPECT_EQ(d.index, int32_t(i));
    EXPECT_FLOAT_EQ(d.sample.x, 2.0f + Single(i)) << i;
    EXPECT_EQ(d.sample.y, 30.0f) << i;
    EXPECT_EQ(d.sample.p, 1.0f) << i;
    EXPECT_EQ(d.opacity, 1.0f) << i;
    EXPECT_EQ(d.radius, 10.0f) << i;
    EXPECT_EQ(d.spacing, 1.0f) << i;
  }
}

// The renderer turns these dabs down or clips them to nothing; the walk
// issues them all the same.
TEST_F(StrokeMngr5Test, ObserverSeesDabsThatCoverNoPixel) {
  struct Case {
    const char* what;
    SStrokeData from, to;
    bool withTargets;
  };
  const Case cases[] = {
      {.what = "left of the image", .from = S(-40, 30), .to = S(-30, 30), .withTargets = true},
      {.what = "below the image", .from = S(20, 100), .to = S(30, 100), .withTargets = true},
      {.what = "pressure 0", .from = S(20, 30, 0), .to = S(30, 30, 0), .withTargets = true},
      {.what = "no target", .from = S(20, 30), .to = S(30, 30), .withTargets = false},
  };
  SStrokeParam prm = mngr.param();
  prm.enbPrsOpaque = true;
  mngr.setParam(prm);
  for (const Case& c : cases) {
    channel.PixelFill(0);
    DabRecorder rec;
    ASSERT_TRUE(mngr.InitStroke(0, c.withTargets ? &image : nullptr,
                                c.withTargets ? &channel : nullptr, &stroke));
    ASSERT_TRUE(mngr.start(c.from, nullptr, 0, 0, 0));
    Step(c.to);
    EXPECT_EQ(rec.dabs.size(), 10u) << c.what;
    EXPECT_EQ(mngr.getPenPutCount(), 10) << c.what;
    for (size_t i = 0; i < rec.dabs.size(); ++i)
      EXPECT_EQ(rec.dabs[i].index, int32_t(i)) << c.what;
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x)
        ASSERT_EQ(channel.getColor(x, y), 0) << c.what << " at " << x << "," << y;
  }
}

TEST_F(StrokeMngr5Test, ObserverIndicesRestartWithEveryStroke) {
  DabRecorder rec;
  Begin(S(2, 30));
  Step(S(5, 30));  // dabs 0, 1, 2
  Begin(S(2, 40));
  Step(S(4, 40));  // dabs 0, 1
  ASSERT_EQ(rec.dabs.size(), 5u);
  const int32_t indices[] = {0, 1, 2, 0, 1};
  for (size_t i = 0; i < rec.dabs.size(); ++i)
    EXPECT_EQ(rec.dabs[i].index, indices[i]) << i;
  EXPECT_EQ(rec.dabs[3].sample.y, 40.0f);
}

TEST_F(StrokeMngr5Test, ObserverBelongsToItsThreadAndNests) {
  EXPECT_EQ(SetDabObserver(nullptr), nullptr);  // a thread starts without one
  DabRecorder outer;
  {
    DabRecorder inner;
    std::thread([] { EXPECT_EQ(SetDabObserver(nullptr), nullptr); }).join();
    Begin(S(2, 30));
    Step(S(4, 30));
    EXPECT_EQ(inner.dabs.size(), 2u);
  }
  Step(S(6, 30));
  EXPECT_EQ(outer.dabs.size(), 2u);
  EXPECT_EQ(outer.dabs[0].index, 2);
}

}  // namespace

namespace {

// FNV-1a over the bytes of a value.
template <class T>
void HashBytes(uint64_t& h, const T& v) {
  const auto* b = reinterpret_cast<const uint8_t*>(&v);
  for (size_t i = 0; i < sizeof v; ++i) {
    h ^= b[i];
    h *= 1099511628211ull;
  }
}

// A damaged record can throw a segment a million pixels off the image. Its
// dabs keep their places, spacings and pressures, so that the dabs after it
// fall where they always fell; but those too far out to touch a pixel are
// neither drawn nor boxed. The sums pin the walk and the pixels of every
// form of nib that skips (a round, a flat and turned, and a pencil with its
// radius following the pressure); the count bounds the work.
TEST_F(StrokeMngr5Test, DabsFarOffTheImageKeepTheirPlacesButCostNothing) {
  struct Case {
    const char* what;
    int32_t flatRate, degree;
    bool pencil;
    uint64_t dabSum, pixelSum;
  };
  const Case cases[] = {
      {"round pencil", 1000, 0, true, 0xcc1b96a8dce16d58ull, 0xf06b7e505c67c3d8ull},
      {"flat, turned", 300, 300, true, 0xcc1b96a8dce16d58ull, 0xde510d6d7bed333dull},
      {"into the image", 1000, 0, false, 0xcc1b96a8dce16d58ull, 0x7945fe51bdf0c383ull},
  };
  for (const Case& c : cases) {
    SPenParam pen{};
    pen.reset(6.0f);
    pen.flatRate = c.flatRate;
    pen.degree = c.degree;
    pen.radiusMin = 300;
    render.changePenParam(pen);
    render.changeMode(PRMODE_Std, PSMODE_Std, 0, c.pencil ? 1 : 0);
    SStrokeParam prm = mngr.param();
    prm.enbPrsRadius = true;
    prm.enbPrsOpaque = true;
    mngr.setParam(prm);
    channel.PixelFill(0);
    image.PixelFill(0);

    DabRecorder rec;
    Begin(S(10, 12, 0.3f));
    Step(S(40000, 9000, 1.0f));  // out, the pressure rising
    Step(S(-30000, 25000, 0.6f));
    Step(S(30, 50, 0.2f));  // and back
    Step(S(55, 20, 0.9f));
    Step(S(55, 20, 0.0f));

    uint64_t dabSum = 1469598103934665603ull;
    size_t near = 0;
    for (const SDabRecord& d : rec.dabs) {
      near += d.farOff ? 0 : 1;
      HashBytes(dabSum, d.sample);
      HashBytes(dabSum, d.radius);
      HashBytes(dabSum, d.spacing);
      HashBytes(dabSum, d.opacity);
    }
    HashBytes(dabSum, mngr.getResidueDist());
    HashBytes(dabSum, stroke.m_penProgress);
    uint64_t pixelSum = 1469598103934665603ull;
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        HashBytes(pixelSum, channel.getColor(x, y));
        HashBytes(pixelSum, image.getColor(x, y));
      }
    EXPECT_EQ(rec.dabs.size(), 348827u) << c.what;
    // The dabs within reach of the 64 x 64 image: a few hundred pixels of
    // path at most, at spacings of 0.18 pixel and more.
    EXPECT_LT(near, 3000u) << c.what;
    EXPECT_EQ(dabSum, c.dabSum) << c.what << ": 0x" << std::hex << dabSum;
    EXPECT_EQ(pixelSum, c.pixelSum) << c.what << ": 0x" << std::hex << pixelSum;
  }
}

}  // namespace

namespace {

// The walk skips a dab only beyond twice the ellipse's longer axis (the
// radius, times a damaged flat rate above 1) and a margin: no flat rate or
// angle, in range or damaged, gives an ellipse whose box reaches even 1.5
// times that far from its centre.
TEST(FarDabReach, NoEllipseReachesFarPastItsLongerAxis) {
  for (int32_t flatRate = -3000; flatRate <= 12000; flatRate += 47) {
    for (int32_t degree = -7200; degree <= 7200; degree += 37) {
      const SPenEllipseForm5 form = CalcPenEllipseForm5(flatRate, degree);
      const Single axis = std::max(1.0f, Single(std::abs(flatRate / 10)) / 100.0f);
      for (Single r : {0.1f, 6.0f, 500.0f}) {
        const SPenEllipse5 e = ScalePenEllipseForm5(form, r);
        const Single w = e.columns ? e.A1 : e.A1 + std::fabs(e.shear) * e.A2;
        const Single h = e.columns ? e.A2 + std::fabs(e.shear) * e.A1 : e.A2;
        if (!std::isfinite(w) || !std::isfinite(h)) continue;  // drawn as nothing
        ASSERT_LE(std::max(w, h), 1.5f * axis * r) << flatRate << " " << degree << " " << r;
      }
    }
  }
}

}  // namespace
