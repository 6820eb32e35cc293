/*
 * Tests CStrokeMngr driving a CPenRender over a 64 x 64 flow image and coverage channel. SetUp
 * resets the stroke pixel writers, sets the nib radius, and points the manager at the image and
 * channel. walk switches to raw correction, starts at the first sample, and calls add then stroker
 * for each later one, so every sample draws the segment from the one before it. StepLog records
 * every step the manager reports, with its sample, radius, pen count and whether it put a dab. The
 * tests check step counts and spacing, dab intervals, update boxes, and how zero-valued records
 * enter at the editors' minimums.
 */
#include "main/brush/strokeMngr4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "main/brush/penRender4.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/raster/channel.h"
#include "main/raster/paintSlots.h"
#include "main/raster/tmtc.h"

namespace {

// The constructor installs the log as step observer and keeps the previous one; the destructor
// restores it. Logs therefore nest, and must be destroyed in reverse order of creation.
class StepLog : public IStepObserver4 {
 public:
  // Steps taken before construction are not logged, so each test creates its log after any manager
  // reset.
  StepLog() : previous_(SetStepObserver4(this)) {}
  ~StepLog() override { SetStepObserver4(previous_); }
  void onStep(const SStep4& step) override { steps.push_back(step); }

  std::vector<SStep4> steps;

 private:
  // Whatever observer was active when this log was created, restored on destruction.
  IStepObserver4* previous_;
};

// A manager over a 64 x 64 flow image and channel with a nib of radius r.
class Mngr4 : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStrokePixelWriters();
    image.PixelFill(0x00FFFFFF);
    channel.PixelFill(0);
    setRadius(10.0f);
    mngr.reset(0, &image, &channel, nullptr, &stroke);
  }
  // Writers are reset again on the way out, so one test's writers do not carry into the next.
  void TearDown() override { ResetStrokePixelWriters(); }

  // A fresh default SPenParam each call, so any other nib settings return to their defaults.
  void setRadius(Single r) {
    SPenParam p{};
    p.reset(r);
    render.changePenParam(p);
  }
  // corRaw: each added sample draws the segment from the previous one.
  void walk(const std::vector<SStrokeData>& samples) {
    // A failing ASSERT only returns from walk; the calling test keeps running.
    mngr.setCorrection(corRaw);
    ASSERT_TRUE(mngr.start(samples[0], 0));
    for (size_t i = 1; i < samples.size(); ++i) {
      mngr.add(samples[i]);
      mngr.stroker();
    }
  }

  // Members initialise in declaration order: stroke comes before render, which takes its address,
  // and render before mngr, which takes both.
  TStroke stroke{0};
  CPenRender render{&stroke, true};
  CStrokeMngr mngr{&stroke, &render};
  TMTC image{64, 64};
  TChannel channel{64, 64};
};

// With averaging, P0 is the start sample at pressure 0 and P1 the midpoint (5, 0) at half
// pressure, while getLast keeps the raw sample. setCorrection returns false when the mode is
// unchanged and true when it changes.
TEST_F(Mngr4, AveragedCorrectionStartsAtPressureZero) {
  EXPECT_EQ(mngr.getCorrection(), corAvr);
  ASSERT_TRUE(mngr.start({0, 0, 1}, 0));
  mngr.add({10, 0, 1});
  const CCorrect& c = mngr.getCorrecter();
  EXPECT_EQ(c.getP0(), (SStrokeData{0, 0, 0}));
  EXPECT_EQ(c.getP1(), (SStrokeData{5, 0, 0.5f}));
  EXPECT_EQ(mngr.getLast(), (SStrokeData{10, 0, 1}));
  EXPECT_FALSE(mngr.setCorrection(corAvr));
  EXPECT_TRUE(mngr.setCorrection(corRaw));
}

// The major axis moves 1 per step and the minor axis the whole minor delta divided by the step
// count. Runs of 3 and 2.5 both take 3 steps, and 0.4 takes one. The first sample is at (0.25,
// 0.25) in every case, and an exact diagonal counts as along x.
TEST_F(Mngr4, StepsAlongTheMajorAxis) {
  struct Case {
    SStrokeData to;
    int32_t steps;
    Single sx, sy;
  };
  const Case cases[] = {
      {.to = {0.4f, 0.2f, 1}, .steps = 1, .sx = 0.4f, .sy = 0.2f},
      {.to = {3, 1, 1}, .steps = 3, .sx = 1, .sy = 1.0f / 3.0f},
      {.to = {1, 3, 1}, .steps = 3, .sx = 1.0f / 3.0f, .sy = 1},
      {.to = {-3, -3, 1}, .steps = 3, .sx = -1, .sy = -1},
      {.to = {2.5f, 0, 1}, .steps = 3, .sx = 1, .sy = 0},
  };
  for (const Case& c : cases) {
    mngr.reset(0);
    StepLog log;
    walk({{0, 0, 1}, c.to});
    ASSERT_EQ(int32_t(log.steps.size()), c.steps) << c.to.x << "," << c.to.y;
    EXPECT_EQ(mngr.getPenCount(), c.steps);
    EXPECT_FLOAT_EQ(log.steps[0].sample.x, 0.25f);
    EXPECT_FLOAT_EQ(log.steps[0].sample.y, 0.25f);
    for (size_t i = 1; i < log.steps.size(); ++i) {
      EXPECT_NEAR(log.steps[i].sample.x - log.steps[i - 1].sample.x, c.sx, 1e-5f);
      EXPECT_NEAR(log.steps[i].sample.y - log.steps[i - 1].sample.y, c.sy, 1e-5f);
    }
    EXPECT_EQ(mngr.getDirW(), std::fabs(c.to.x) >= std::fabs(c.to.y));
  }
}

// With highDensityR 1, radii 0.5 and 0.7 take third steps (12 over 4 pixels), 0.8 takes half steps
// (8), and 1.0 takes full steps (4).
TEST_F(Mngr4, ThinNibsTakeThirdOrHalfSteps) {
  struct Case {
    Single radius;
    int32_t steps;
  };
  for (const Case c : {Case{0.5f, 12}, Case{0.7f, 12}, Case{0.8f, 8}, Case{1.0f, 4}}) {
    setRadius(c.radius);
    SStrokeParam prm{};
    prm.reset();
    prm.highDensityR = 1;
    mngr.setParam(prm);
    mngr.reset(0);
    StepLog log;
    walk({{10, 10, 1}, {14, 10, 1}});
    EXPECT_EQ(int32_t(log.steps.size()), c.steps) << c.radius;
    if (c.steps == 12) {
      EXPECT_NEAR(log.steps[1].sample.x - log.steps[0].sample.x, 1.0f / 3, 1e-5f);
    }
  }
}

// The three segments of 7, 7 and 3 pixels give 17 steps. The pen count runs on across segments, so
// the dabs at every fifth count fall in different segments.
TEST_F(Mngr4, EllipticNibAtHalfSpacingPutsEveryFifthStepAcrossSegments) {
  SStrokeParam prm{};
  prm.reset();
  prm.spacing = 500;
  mngr.setParam(prm);
  StepLog log;
  walk({{10, 10, 1}, {17, 10, 1}, {24, 10, 1}, {24, 13, 1}});
  ASSERT_EQ(log.steps.size(), 17u);
  int32_t dabs = 0;
  for (const SStep4& s : log.steps) {
    EXPECT_EQ(s.dab, s.penCount % 5 == 0) << s.penCount;
    dabs += s.dab ? 1 : 0;
  }
  EXPECT_EQ(dabs, 4);  // steps 0, 5, 10, 15
  EXPECT_EQ(mngr.getPenPutCount(), 4);
}

// Within the second segment, counts 6 to 11, every step dabs, though spacing alone would give a
// dab only every fifth count.
TEST_F(Mngr4, EveryStepGetsADabWhereTheRadiusFallsBelowEveryFreqR) {
  SPenParam p{};
  p.reset(10.0f);
  p.radiusMin = 100;  // 1 pixel at pressure 0
  render.changePenParam(p);
  SStrokeParam prm{};
  prm.reset();
  prm.spacing = 500;
  prm.everyFreqR = 5;
  prm.enbPrsRadius = true;
  mngr.setParam(prm);
  StepLog log;
  // Pressure 0.2 at the far end: 1 + 9 * 0.2 = 2.8 < 5.
  walk({{10, 10, 1}, {16, 10, 1}, {22, 10, 0.2f}});
  int32_t second = 0;
  for (const SStep4& s : log.steps)
    if (s.penCount >= 6) {
      EXPECT_TRUE(s.dab) << s.penCount;
      ++second;
    }
  EXPECT_EQ(second, 6);
}

TEST_F(Mngr4, RepeatedSamplePutsNothingButMarksThePoint) {
  walk({{20, 20, 1}, {30, 20, 1}});
  const int32_t put = mngr.getPenPutCount();
  ASSERT_GT(put, 0);
  // Repeating the last sample makes a zero-length segment: stroker reports 0, no dab is put, and
  // the update rectangle becomes the point box.
  mngr.add({30, 20, 1});
  EXPECT_EQ(mngr.stroker(), 0);
  EXPECT_EQ(mngr.getPenPutCount(), put);
  // The step box is the point box around (30, 20): half-size 8, plus 2.
  EXPECT_EQ(mngr.updateRect().x0, 20);
  EXPECT_EQ(mngr.updateRect().y0, 10);
  EXPECT_EQ(mngr.updateRect().x1, 40);
  EXPECT_EQ(mngr.updateRect().y1, 30);
}

// Mend: a spacing of 0 (damaged state) gave a dab interval of 0 and a modulo
// by zero; it enters at the editors' 1 percent, so every step gets a dab and
// the stroke ends normally.
TEST_F(Mngr4, SpacingZeroEndsTheStrokeNormally) {
  SStrokeParam prm{};
  prm.reset();
  prm.spacing = 0;
  mngr.setParam(prm);
  StepLog log;
  walk({{10, 10, 1}, {20, 12, 1}, {30, 30, 1}});
  // Major-axis runs of 10 and then 18 give 28 steps, and every one of them dabs.
  EXPECT_EQ(mngr.getPenCount(), 28);
  EXPECT_EQ(mngr.getPenPutCount(), 28);
  sBox all{};
  mngr.getUpdateAllBox(all);
  // The full stroke box is cleared and the stroke ended; the box is checked non-empty afterwards.
  mngr.clearFlowAlpha(&all, false);
  mngr.endStroke();
  EXPECT_GT(all.w, 0);
}

// Mend: a nib radius of 0 (damaged record) enters at the editors' 0.1 pixel.
TEST_F(Mngr4, RadiusZeroEntersAtTheMinimum) {
  SPenParam p{};
  p.reset(1.0f);
  p.radius = 0;
  render.changePenParam(p);
  StepLog log;
  walk({{10, 10, 1}, {14, 10, 1}});
  ASSERT_FALSE(log.steps.empty());
  // A zero radius is reported as 0.1, and the 4 steps over 4 pixels each put a dab.
  EXPECT_FLOAT_EQ(log.steps[0].radius, 0.1f);
  EXPECT_EQ(mngr.getPenPutCount(), 4);
}

// Mend: a bitmap nib whose zoom is 0 (damaged record) paints at the smallest
// zoom, 1 percent: its spacing is not 0 and every dab has that size.
TEST_F(Mngr4, BitmapNibOfZoomZeroPaintsAtTheMinimumZoom) {
  CPenShapeObj nib;
  SPenShapeData d{};
  d.map.reset();
  d.param.reset(10.0f);
  nib.setData(d);
  // The nib image is an empty 400 x 400 channel; setImage sets the zoom range minimum to
  // kMinNibZoom, and zoomRate is then forced to 0.
  TChannel ink(400, 400);
  ink.PixelFill(0);
  ASSERT_TRUE(nib.setImage(ink, false));
  ASSERT_EQ(nib.zoomRng.min, kMinNibZoom);
  nib.zoomRate = 0;
  render.changeMode(PRMODE_Std, 255, -1, 1);
  render.setPenShapeObj(&nib, false, false, false);
  SStrokeParam prm{};
  prm.reset();
  prm.spacing = 500;  // half of 400 pixels at 1 percent: a dab every second step
  mngr.setParam(prm);
  StepLog log;
  walk({{10, 10, 1}, {30, 10, 1}});
  // 20 steps over 20 pixels, with a dab on each even count, each dab reported at the minimum zoom.
  ASSERT_EQ(log.steps.size(), 20u);
  for (const SStep4& s : log.steps) {
    EXPECT_EQ(s.dab, s.penCount % 2 == 0) << s.penCount;
    if (s.dab) {
      EXPECT_FLOAT_EQ(s.radius, Single(kMinNibZoom)) << s.penCount;
    }
  }
  EXPECT_EQ(mngr.getPenPutCount(), 10);
  EXPECT_GT(channel.getColor(20, 10), 0);
  mngr.endStroke();
  // After endStroke the nib's zoomRate holds the minimum, not 0.
  EXPECT_EQ(nib.zoomRate, kMinNibZoom);
  // Detaches the local nib before it goes out of scope.
  render.setPenShapeObj(nullptr, false, false, false);
}

// Mode 1 paints the coverage channel and leaves the image at its fill. The box of the whole stroke
// spans at least x 6 to 33 around the run from 10 to 30, and clearFlowAlpha zeroes the channel
// inside it.
TEST_F(Mngr4, PencilStrokeGoesIntoTheChannelAndIsCleared) {
  render.changeMode(PRMODE_Std, 255, -1, 1);
  setRadius(2.0f);
  walk({{10, 10, 1}, {30, 10, 1}});
  EXPECT_GT(channel.getColor(20, 10), 0);
  EXPECT_EQ(image.getColor(20, 10), 0x00FFFFFFu);
  sBox all{};
  mngr.getUpdateAllBox(all);
  EXPECT_LE(all.x, 6);
  EXPECT_GE(all.x + all.w, 33);
  mngr.clearFlowAlpha(&all, false);
  EXPECT_EQ(channel.getColor(20, 10), 0);
}

// syncStroke passes the draw colour to the manager before the walk. The image then carries that
// colour's RGB, the update box has even x and width, and the horizontal run reports direction 1.
TEST_F(Mngr4, ColourStrokeAndBoxes) {
  stroke.m_drawColor = 0xFF102030;
  mngr.syncStroke();
  walk({{10, 20, 1}, {40, 20, 1}});
  EXPECT_EQ(image.getColor(25, 20) & 0xFFFFFF, 0x102030u);
  sBox box{};
  mngr.getUpdateBox(box);
  EXPECT_EQ(box.x % 2, 0);
  EXPECT_EQ(box.w % 2, 0);
  EXPECT_EQ(mngr.getDirWold(), 1);
  EXPECT_GT(stroke.m_penProgress, 0.0f);
}

// The watercolour switch is false before the walk and restored to false after it. The renderer's
// pres is scaled by 65536.
TEST_F(Mngr4, WaterColourSwitchFollowsThePressureSettingAndIsRestored) {
  render.changeMode(PRMODE_WC, 255, -1, 0);
  SStrokeParam prm{};
  prm.reset();
  prm.enbPrsOpaque = true;
  mngr.setParam(prm);
  stroke.m_penIfTrans = false;
  walk({{10, 10, 1}, {20, 10, 1}});
  EXPECT_FALSE(stroke.m_penIfTrans);
  // The last dab: 0.35 of its pressure 0.9.
  EXPECT_NEAR(render.getRenderParam().pres, 0.35 * 0.9 * 65536, 2.0);
}

}  // namespace
