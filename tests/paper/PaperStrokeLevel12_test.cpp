#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "main/brush/dabDiscs.h"
#include "main/brush/oldDabSteps.h"
#include "main/brush/penTC.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/channel.h"
#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "tests/paper/paperEventTestPaper.h"
#include "tests/paper/paperTestHost.h"

namespace paper_stroke_level12_test {
namespace {

constexpr int32_t kW = 40;
constexpr int32_t kH = 30;

// A document with one kW x kH layer bound to its flow image, and a stroke
// that paints on it with the start-up pixel writers.
class PaperStrokeLevel12 : public ::testing::Test {
 protected:
  PaperStrokeLevel12() {
    EXPECT_TRUE(papersupport::MakeBarePaper(paper, kW, kH, {.layers = 1}));
    EXPECT_TRUE(paper.SetFlow(flow, 0, true));
    flow.Image().PixelFill(0xFF808080u);
    flow.clearAlpha();
    ResetStrokePixelWriters();
    stroke.m_drawLayer = 0;
    stroke.m_bRawPoint = true;
  }
  ~PaperStrokeLevel12() override {
    ResetStrokePixelWriters();
    ResetSaturationCurve();
  }

  // Samples 2 and 1: the segment Draw and Draw2 draw.
  void SetSegment(Single x0, Single y0, Single p0, Single x1, Single y1, Single p1) {
    stroke.strokeData[2] = SStrokeData{x0, y0, p0};
    stroke.strokeData[1] = SStrokeData{x1, y1, p1};
  }

  int32_t NonZeroCoverage() const {
    int32_t n = 0;
    for (int32_t y = 0; y < flow.Alpha().Height(); ++y)
      for (int32_t x = 0; x < flow.Alpha().Width(); ++x)
        n += flow.Alpha().getColor(x, y) != 0 ? 1 : 0;
    return n;
  }

  TPaper paper;
  TFlowImage& flow = paper.getActiveFlow();
  TStroke stroke{2};
};

// ---------------------------------------------------------------------------
// Stepping along a segment

TEST_F(PaperStrokeLevel12, ASegmentOfLengthZeroPutsNothingAndKeepsTheDirection) {
  stroke.SetDrawMode(DM_AIRBRUSH);
  TPaperTestHooks::Strokes(paper).m_bDirW = true;
  SetSegment(7.0f, 7.0f, 1.0f, 7.0f, 7.0f, 1.0f);
  EXPECT_TRUE(paper.Draw2(flow, stroke));
  EXPECT_TRUE(TPaperTestHooks::Strokes(paper).m_bDirW);
  EXPECT_EQ(stroke.m_penCount, 0);
  EXPECT_EQ(stroke.m_penPutCount, 0u);
  EXPECT_EQ(TPaperTestHooks::Strokes(paper).m_bDirWold, -1);
}

TEST_F(PaperStrokeLevel12, ASegmentShorterThanAPixelTakesOneWholeStep) {
  struct Case {
    Single dx, dy;
    bool dirW;
  };
  const Case cases[] = {
      {.dx = 0.6f, .dy = 0.0f, .dirW = true},
      {.dx = 0.1f, .dy = -0.6f, .dirW = false},
      {.dx = -0.4f, .dy = 0.4f, .dirW = true},  // a tie counts as horizontal
  };
  stroke.SetDrawMode(DM_AIRBRUSH);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    stroke.m_penCount = 0;
    stroke.m_penPutCount = 0;
    TPaperTestHooks::Strokes(paper).m_bDirW = !c.dirW;
    SetSegment(10.0f, 10.0f, 1.0f, 10.0f + c.dx, 10.0f + c.dy, 1.0f);
    EXPECT_TRUE(paper.Draw2(flow, stroke));
    EXPECT_EQ(TPaperTestHooks::Strokes(paper).m_bDirW, c.dirW);
    EXPECT_EQ(TPaperTestHooks::Strokes(paper).m_bDirWold, c.dirW ? 1 : 0);
    EXPECT_EQ(stroke.m_penCount, 1);
    EXPECT_EQ(stroke.m_penPutCount, 1u);
    EXPECT_FLOAT_EQ(TPaperTestHooks::Strokes(paper).m_lastPos.x, 10.5f + c.dx);
    EXPECT_FLOAT_EQ(TPaperTestHooks::Strokes(paper).m_lastPos.y, 10.5f + c.dy);
  }
}

// The eraser's row: below size 4 every pen count puts a dab, below size 3 the
// steps are halved; above 4 the stroke's spacing (0.25 of the width) applies.
TEST_F(PaperStrokeLevel12, AnEraserSegmentStepsByItsSizeThresholds) {
  struct Case {
    Single width;
    int32_t steps;
    uint32_t dabs;
  };
  const Case cases[] = {
      {.width = 3.5f, .steps = 10, .dabs = 10},
      {.width = 2.5f, .steps = 20, .dabs = 20},
      {.width = 4.5f, .steps = 10, .dabs = 5},
  };
  stroke.SetDrawMode(DM_ERASE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    stroke.SetPenWidth(c.width);
    stroke.m_penCount = 0;
    stroke.m_penPutCount = 0;
    SetSegment(5.0f, 12.0f, 1.0f, 15.0f, 12.0f, 1.0f);
    EXPECT_TRUE(paper.Draw2(flow, stroke));
    EXPECT_EQ(stroke.m_penCount, c.steps);
    EXPECT_EQ(stroke.m_penPutCount, c.dabs);
  }
}

// At pressure 0 the end sizes are the minimum size; a minimum below the
// eraser's fine-step threshold of 3 doubles the steps.
TEST_F(PaperStrokeLevel12, TheMinimumSizeComesFromTheRowOrFromPenMin) {
  struct Case {
    TDrawMode mode;
    bool ifSize;
    int32_t version;
    int32_t steps;
  };
  const Case cases[] = {
      // The eraser's ratio 1.0 keeps the whole width.
      {.mode = DM_ERASE, .ifSize = true, .version = 0, .steps = 10},
      // A later stroke version takes m_penMin = 20 %: size 2.
      {.mode = DM_ERASE, .ifSize = true, .version = 1, .steps = 20},
      // Without size following pressure no minimum is used at all.
      {.mode = DM_ERASE, .ifSize = false, .version = 1, .steps = 10},
      // The pen's ratio is not above 0: m_penMin, size 2, not below its
      // fine-step threshold of 2.
      {.mode = DM_PEN, .ifSize = true, .version = 0, .steps = 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.ifSize << " " << c.version);
    stroke.SetDrawMode(c.mode);
    stroke.SetPenWidth(10.0f);
    stroke.SetPenMin(20.0f);
    stroke.m_penIfSize = c.ifSize;
    stroke.m_versionID = c.version;
    stroke.m_penCount = 0;
    SetSegment(5.0f, 12.0f, 0.0f, 15.0f, 12.0f, 0.0f);
    paper.Draw2(flow, stroke);
    EXPECT_EQ(stroke.m_penCount, c.steps);
  }
  // The pen at m_penMin = 10 %: size 1, below the pen's fine-step threshold.
  stroke.SetDrawMode(DM_PEN);
  stroke.SetPenMin(10.0f);
  stroke.m_versionID = 0;
  stroke.m_penCount = 0;
  paper.Draw2(flow, stroke);
  EXPECT_EQ(stroke.m_penCount, 20);
}

TEST_F(PaperStrokeLevel12, ProgressGrowsByTheEuclideanLengthPerStepTimesFourTimesPressure) {
  stroke.SetDrawMode(DM_AIRBRUSH);
  stroke.SetPenWidth(20.0f);
  SetSegment(2.0f, 2.0f, 0.5f, 6.0f, 5.0f, 0.5f);  // length 5 over 4 steps
  paper.Draw2(flow, stroke);
  EXPECT_EQ(stroke.m_penCount, 4);
  EXPECT_FLOAT_EQ(stroke.m_penProgress, 4.0f * (5.0f / 4.0f * 4.0f * 0.5f));
}

// Mend: a sample that is not finite or lies where a pixel step no longer
// moves a Single would make the step count meaningless; nothing is drawn.
TEST_F(PaperStrokeLevel12, UnusableSamplesDrawNothing) {
  const Single bad[] = {std::numeric_limits<Single>::quiet_NaN(),
                        std::numeric_limits<Single>::infinity(), 3.0e9f};
  stroke.SetDrawMode(DM_AIRBRUSH);
  for (const Single v : bad) {
    SCOPED_TRACE(v);
    SetSegment(5.0f, 5.0f, 1.0f, v, 5.0f, 1.0f);
    EXPECT_FALSE(paper.Draw2(flow, stroke));
    EXPECT_FALSE(paper.Draw(flow, stroke));
    SetSegment(5.0f, v, 1.0f, 6.0f, 5.0f, 1.0f);
    EXPECT_FALSE(paper.Draw2(flow, stroke));
    EXPECT_FALSE(paper.Draw(flow, stroke));
    if (!std::isfinite(v)) {
      SetSegment(5.0f, 5.0f, v, 9.0f, 5.0f, 1.0f);
      EXPECT_FALSE(paper.Draw2(flow, stroke));
      EXPECT_FALSE(paper.Draw(flow, stroke));
    }
    EXPECT_EQ(stroke.m_penCount, 0);
    EXPECT_EQ(stroke.m_penPutCount, 0u);
  }
}

TEST_F(PaperStrokeLevel12, ADrawModeOutsideTheTableDrawsNothingAtLevelTwo) {
  stroke.m_drawMode = DM_MAX_NUM;
  SetSegment(5.0f, 5.0f, 1.0f, 15.0f, 5.0f, 1.0f);
  EXPECT_FALSE(paper.Draw2(flow, stroke));
  EXPECT_EQ(stroke.m_penCount, 0);
}

// ---------------------------------------------------------------------------
// Where the dabs land

TEST_F(PaperStrokeLevel12, AWaterColourSegmentPaintsTheImageAndNoCoverage) {
  stroke.SetDrawMode(DM_WC);
  stroke.SetPenWidth(4.0f);
  stroke.SetDrawColor(0xFFFF0000u);
  stroke.initBeginStroke(flow.Image(), 8.0f, 15.0f, 1.0f, sBGRA{.all = 0xFFFFFFFFu});
  SetSegment(8.0f, 15.0f, 1.0f, 30.0f, 15.0f, 1.0f);
  const Cardinal before = flow.Image().getColor(20, 15);
  paper.Draw2(flow, stroke);
  EXPECT_GT(stroke.m_penPutCount, 0u);
  EXPECT_EQ(NonZeroCoverage(), 0);
  EXPECT_NE(flow.Image().getColor(20, 15), before);
}

TEST_F(PaperStrokeLevel12, APenSegmentPaintsCoverageOnly) {
  stroke.SetDrawMode(DM_PEN);
  stroke.SetPenWidth(4.0f);
  SetSegment(8.0f, 15.0f, 1.0f, 30.0f, 15.0f, 1.0f);
  paper.Draw2(flow, stroke);
  EXPECT_GT(NonZeroCoverage(), 0);
  EXPECT_EQ(flow.Alpha().getColor(20, 15), 255);
  EXPECT_EQ(flow.Image().getColor(20, 15), 0xFF808080u);
}

// A pen dab of size 3 or more: exDrawCircle8 while fewer than five dabs were
// put, then the disc fill of the direction; below size 3 both disc fills.
TEST_F(PaperStrokeLevel12, APenDabPicksItsDrawerByPutCountDirectionAndSize) {
  enum Drawer { kCircle, kRows, kColumns, kBoth };
  struct Case {
    Single size;
    uint32_t putCount;
    bool dirW;
    Drawer drawer;
  };
  const Case cases[] = {
      {.size = 5.0f, .putCount = 0, .dirW = false, .drawer = kCircle},
      {.size = 5.0f, .putCount = 4, .dirW = true, .drawer = kCircle},
      {.size = 5.0f, .putCount = 5, .dirW = false, .drawer = kRows},
      {.size = 5.0f, .putCount = 9, .dirW = true, .drawer = kColumns},
      {.size = 3.0f, .putCount = 5, .dirW = true, .drawer = kColumns},
      {.size = 2.9f, .putCount = 0, .dirW = false, .drawer = kBoth},
      {.size = 2.9f, .putCount = 7, .dirW = true, .drawer = kBoth},
  };
  const Single x = 15.3f, y = 12.7f, a = 0.6f;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " " << c.putCount << " " << c.dirW);
    flow.clearAlpha();
    TChannel expected(flow.Alpha().Width(), flow.Alpha().Height());
    expected.PixelFill(0);
    switch (c.drawer) {
      case kCircle:
        expected.exDrawCircle8(x, y, c.size, 255, a, true, false);
        break;
      case kRows:
        FillDiscChannel3(expected, 255, x, y, c.size, a);
        break;
      case kColumns:
        FillDiscChannel4(expected, 255, x, y, c.size, a);
        break;
      case kBoth:
        FillDiscChannel3(expected, 255, x, y, c.size, a);
        FillDiscChannel4(expected, 255, x, y, c.size, a);
        break;
    }
    stroke.m_penPutCount = c.putCount;
    TPaperTestHooks::Strokes(paper).m_bDirW = c.dirW;
    TPaper::dabPen(paper, flow, stroke, x, y, a, c.size);
    for (int32_t py = 0; py < expected.Height(); ++py)
      for (int32_t px = 0; px < expected.Width(); ++px)
        ASSERT_EQ(flow.Alpha().getColor(px, py), expected.getColor(px, py)) << px << ", " << py;
  }
  // The drawers differ, so the table tells them apart.
  TChannel circle(kW, kH), rows(kW, kH);
  circle.PixelFill(0);
  rows.PixelFill(0);
  circle.exDrawCircle8(x, y, 5.0f, 255, a, true, false);
  FillDiscChannel3(rows, 255, x, y, 5.0f, a);
  bool differ = false;
  for (int32_t py = 0; py < kH; ++py)
    for (int32_t px = 0; px < kW; ++px)
      differ = differ || circle.getColor(px, py) != rows.getColor(px, py);
  EXPECT_TRUE(differ);
}

TEST_F(PaperStrokeLevel12, AFingerTipDragsColourAcrossAnEdge) {
  flow.Image().fillBox(0, 0, 20, kH, 0xFFFF0000u);
  flow.Image().fillBox(20, 0, kW - 20, kH, 0xFF0000FFu);
  TMTC before(kW, kH);
  before.PixelFill(0);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      before.pixelAt(x, y)->all = flow.Image().getColor(x, y);

  stroke.SetDrawMode(DM_RUBPEN);
  stroke.SetPenWidth(4.0f);
  stroke.initBeginStroke(flow.Image(), 12.0f, 15.0f, 1.0f, sBGRA{.all = 0xFFFFFFFFu});
  for (const Single x : {16.0f, 20.0f, 24.0f, 28.0f}) {
    stroke.AddStroke(x, 15.0f, 1.0f);
    paper.Draw2(flow, stroke);
  }
  EXPECT_GT(stroke.m_penPutCount, 0u);
  int32_t changed = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      changed += flow.Image().getColor(x, y) != before.getColor(x, y) ? 1 : 0;
  EXPECT_GT(changed, 0);
  // Red from the left half reaches into the blue half.
  const sBGRA dragged{.all = flow.Image().getColor(22, 15)};
  EXPECT_GT(dragged.R, 0);
  EXPECT_EQ(NonZeroCoverage(), 0);
}

struct SHsl {
  int32_t lightness2;  // max + min: twice the lightness
  int32_t chroma;      // max - min
};

SHsl HslOf(Cardinal c) {
  const sBGRA p{.all = c};
  const int32_t hi = std::max({p.R, p.G, p.B});
  const int32_t lo = std::min({p.R, p.G, p.B});
  return SHsl{hi + lo, hi - lo};
}

TEST_F(PaperStrokeLevel12, ABurnDabAtLevelTwoLowersSaturationAndKeepsLightness) {
  flow.Image().fillBox(5, 5, 30, 20, 0xFFC86432u);  // R 200, G 100, B 50
  stroke.SetDrawMode(DM_DARKEN);
  stroke.SetPenWidth(6.0f);
  stroke.initBeginStroke(flow.Image(), 10.0f, 15.0f, 1.0f, sBGRA{.all = 0xFFFFFFFFu});
  BuildGammaTable(2.0f);
  const fptrPixelPut4core put = GetCurrentPixelMix32();
  // One dab, centred on pixel (20, 15). Each further dab would truncate the
  // colour through HSL again, so a long stroke also drifts in lightness.
  SetSegment(20.0f, 15.0f, 1.0f, 20.5f, 15.0f, 1.0f);
  paper.Draw2(flow, stroke);
  EXPECT_EQ(stroke.m_penPutCount, 1u);
  EXPECT_EQ(GetCurrentPixelMix32(), put);

  const SHsl was = HslOf(0xFFC86432u);
  const SHsl now = HslOf(flow.Image().getColor(20, 15));
  EXPECT_LT(now.chroma, was.chroma - 20);
  EXPECT_NEAR(now.lightness2, was.lightness2, 2);
}

// Every put a dab replaces comes back, whatever the dab drew.
TEST_F(PaperStrokeLevel12, ReplacedPutsAreRestored) {
  for (const TDrawMode mode : {DM_ERASE, DM_BLUR, DM_RUBPEN, DM_DARKEN, DM_LIGHTEN}) {
    SCOPED_TRACE(int(mode));
    SetCurrentPixelMix32(MixPixelAlphaOver);
    stroke.SetDrawMode(mode);
    stroke.SetPenWidth(5.0f);
    stroke.SetPenEffect(50.0f);
    stroke.initBeginStroke(flow.Image(), 10.0f, 10.0f, 1.0f, sBGRA{.all = 0xFFFFFFFFu});
    SetSegment(10.0f, 10.0f, 1.0f, 20.0f, 14.0f, 1.0f);
    paper.Draw2(flow, stroke);
    EXPECT_GT(stroke.m_penPutCount, 0u);
    EXPECT_EQ(GetCurrentPixelMix32(), &MixPixelAlphaOver);
  }
}

TEST_F(PaperStrokeLevel12, AnEraserDabClearsAlphaUnlessTransparencyIsProtected) {
  stroke.SetDrawMode(DM_ERASE);
  stroke.SetPenWidth(5.0f);
  TPaper::dabErase(paper, flow, stroke, 10.5f, 10.5f, 1.0f, 5.0f);
  EXPECT_EQ(sBGRA{.all = flow.Image().getColor(10, 10)}.A, 0);

  flow.Image().PixelFill(0xFF808080u);
  stroke.m_bProtectMask = true;
  TPaper::dabErase(paper, flow, stroke, 10.5f, 10.5f, 1.0f, 5.0f);
  EXPECT_EQ(sBGRA{.all = flow.Image().getColor(10, 10)}.A, 255);
}

TEST_F(PaperStrokeLevel12, WithoutTheDrawLayerNothingIsDrawn) {
  stroke.m_drawLayer = 7;
  for (const TDrawMode mode : {DM_ERASE, DM_BLUR, DM_PEN}) {
    SCOPED_TRACE(int(mode));
    stroke.SetDrawMode(mode);
    stroke.SetPenWidth(5.0f);
    stroke.SetPenEffect(50.0f);
    SetSegment(10.0f, 10.0f, 1.0f, 20.0f, 10.0f, 1.0f);
    EXPECT_FALSE(paper.Draw2(flow, stroke));
    EXPECT_FALSE(paper.Draw(flow, stroke));
    EXPECT_EQ(stroke.m_penCount, 0);
    EXPECT_EQ(NonZeroCoverage(), 0);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x)
        ASSERT_EQ(flow.Image().getColor(x, y), 0xFF808080u) << x << ", " << y;
  }
}

TEST_F(PaperStrokeLevel12, TheDabTableHasOneRowPerDrawMode) {
  EXPECT_EQ(TPaper::GetDabModeInfo(-1), nullptr);
  EXPECT_EQ(TPaper::GetDabModeInfo(DM_MAX_NUM), nullptr);
  EXPECT_EQ(TPaper::GetDabModeInfo(DM_PEN)->dab, &TPaper::dabPen);
  EXPECT_EQ(TPaper::GetDabModeInfo(DM_BLUR2)->dab, &TPaper::dabNone);
  EXPECT_EQ(TPaper::GetDabModeInfo(DM_LIGHTEN)->dab, &TPaper::dabLighten);
  EXPECT_FLOAT_EQ(TPaper::GetDabModeInfo(DM_WC)->minSizeRatio, 0.333f);
  EXPECT_FLOAT_EQ(TPaper::GetDabModeInfo(DM_ERASE)->spacingThreshold, 4.0f);
  EXPECT_FLOAT_EQ(TPaper::GetDabModeInfo(DM_ERASE)->fineStepThreshold, 3.0f);
  // The thresholds are the brush sample's too.
  for (int m = 0; m < DM_MAX_NUM; ++m) {
    EXPECT_EQ(TPaper::GetDabModeInfo(m)->spacingThreshold, OldDabThresholds(TDrawMode(m)).Spacing);
    EXPECT_EQ(TPaper::GetDabModeInfo(m)->fineStepThreshold,
              OldDabThresholds(TDrawMode(m)).FineStep);
  }
}

// ---------------------------------------------------------------------------
// Level 1

// Draw hands the segment, older sample first, with the pressures raised to
// the gamma and clamped, to the stroke's own line drawer.
TEST_F(PaperStrokeLevel12, LevelOneHandsTheSegmentToTheStrokesLineDrawer) {
  TStroke twin{2};
  TChannel expected(flow.Alpha().Width(), flow.Alpha().Height());
  expected.PixelFill(0);
  TMTC expectedImage(flow.Image().Width(), flow.Image().Height());
  expectedImage.PixelFill(0xFF808080u);
  for (TStroke* s : {&stroke, &twin}) {
    s->SetDrawMode(DM_PEN);
    s->SetPenWidth(6.0f);
    s->SetPenMin(10.0f);
    s->SetPenGamma(2.0f);
    s->m_penIfSize = true;
  }
  SetSegment(4.0f, 6.0f, 1.4f, 25.0f, 18.0f, 0.5f);
  EXPECT_TRUE(paper.Draw(flow, stroke));
  twin.DrawLine(4.0f, 6.0f, 1.0f, 25.0f, 18.0f, 0.25f, expectedImage, expected, SLineTargetLayer{});
  EXPECT_EQ(stroke.m_penCount, twin.m_penCount);
  EXPECT_FLOAT_EQ(stroke.m_penProgress, twin.m_penProgress);
  for (int32_t py = 0; py < expected.Height(); ++py)
    for (int32_t px = 0; px < expected.Width(); ++px)
      ASSERT_EQ(flow.Alpha().getColor(px, py), expected.getColor(px, py)) << px << ", " << py;
}

// ---------------------------------------------------------------------------
// Segments that run far past the flow image

// A document of kW x kH whose flow image holds a pattern, so that the modes
// that read pixels (watercolour, finger tip) pick up different colours at
// every edge.
struct SPatternCanvas {
  SPatternCanvas() {
    EXPECT_TRUE(papersupport::MakeBarePaper(paper, kW, kH, {.layers = 1}));
    EXPECT_TRUE(paper.SetFlow(flow, 0, true));
    for (int32_t y = 0; y < flow.Image().Height(); ++y)
      for (int32_t x = 0; x < flow.Image().Width(); ++x)
        flow.Image().pixelAt(x, y)->all =
            0xFF000000u | Cardinal(x * 6) << 16 | Cardinal(y * 8) << 8 | Cardinal((x ^ y) * 5);
    flow.clearAlpha();
    ResetStrokePixelWriters();
    stroke.m_drawLayer = 0;
    stroke.m_bRawPoint = true;
  }
  ~SPatternCanvas() {
    ResetStrokePixelWriters();
    ResetSaturationCurve();
  }
  TPaper paper;
  TFlowImage& flow = paper.getActiveFlow();
  TStroke stroke{2};
};

bool SamePixels(const TFlowImage& a, const TFlowImage& b) {
  for (int32_t y = 0; y < a.Image().Height(); ++y)
    for (int32_t x = 0; x < a.Image().Width(); ++x)
      if (a.Image().getColor(x, y) != b.Image().getColor(x, y)) return false;
  for (int32_t y = 0; y < a.Alpha().Height(); ++y)
    for (int32_t x = 0; x < a.Alpha().Width(); ++x)
      if (a.Alpha().getColor(x, y) != b.Alpha().getColor(x, y)) return false;
  return true;
}

bool SameTip(const CPenTC* a, const CPenTC* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->imgBox.x != b->imgBox.x || a->imgBox.y != b->imgBox.y || a->imgBox.w != b->imgBox.w ||
      a->imgBox.h != b->imgBox.h || a->center.x != b->center.x || a->center.y != b->center.y ||
      a->Width() != b->Width() || a->Height() != b->Height())
    return false;
  for (int32_t y = 0; y < a->Height(); ++y)
    for (int32_t x = 0; x < a->Width(); ++x)
      if (a->getColor(x, y) != b->getColor(x, y)) return false;
  return true;
}

// Dabs that cannot reach the flow image are not drawn; everything a later dab
// depends on must come out as when every dab is drawn: the pixels, the pen
// counts and progress, the watercolour's picked colour and the finger tip's
// captures. The path leaves and re-enters the canvas across every edge and
// a corner, at pressures that change the dab size along the way.
TEST(PaperStrokeLevel12Far, SkippingDabsOffTheImageChangesNothingButTheWork) {
  struct Case {
    TDrawMode mode;
    Single width;
  };
  const Case cases[] = {
      {DM_PEN, 2.0f},    {DM_PEN, 9.0f},      {DM_WC, 5.0f},     {DM_BLUR, 6.0f},
      {DM_ERASE, 7.0f},  {DM_AIRBRUSH, 8.0f}, {DM_RUBPEN, 3.0f}, {DM_RUBPEN, 7.0f},
      {DM_DARKEN, 6.0f}, {DM_LIGHTEN, 4.0f},  {DM_BLUR2, 5.0f},
  };
  const SStrokeData path[] = {
      {-300.0f, 12.0f, 0.2f}, {20.0f, 14.0f, 1.0f}, {25.0f, 400.0f, 0.5f},
      {-50.0f, -80.0f, 0.9f}, {30.0f, 20.0f, 0.3f}, {300.0f, 5.0f, 1.0f},
      {43.0f, 33.0f, 0.7f},   {-4.0f, -6.0f, 0.6f}, {10.0f, -900.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", width " << c.width);
    SPatternCanvas every, skipping;
    TPaperTestHooks::Strokes(every.paper).m_level2DrawEveryDab = true;
    for (SPatternCanvas* canvas : {&every, &skipping}) {
      TStroke& stroke = canvas->stroke;
      stroke.SetDrawMode(c.mode);
      stroke.SetPenWidth(c.width);
      stroke.m_penIfSize = true;
      stroke.m_penIfTrans = true;
      stroke.m_penMin = 30.0f;
      stroke.m_penEnv = 40.0f;
      stroke.m_penSpeed = 2.0f;
      stroke.m_penEffect = 50.0f;
      stroke.SetDrawColor(0xFF2040E0u);
      stroke.initBeginStroke(canvas->flow.Image(), path[0].x, path[0].y, path[0].p,
                             sBGRA{.all = 0xFFFFFFFFu});
      for (size_t i = 1; i < std::size(path); ++i) {
        stroke.strokeData[2] = path[i - 1];
        stroke.strokeData[1] = path[i];
        EXPECT_TRUE(canvas->paper.Draw2(canvas->flow, stroke));
      }
    }
    const TStroke& a = every.stroke;
    const TStroke& b = skipping.stroke;
    EXPECT_TRUE(SamePixels(every.flow, skipping.flow));
    EXPECT_EQ(a.m_penCount, b.m_penCount);
    EXPECT_EQ(a.m_penPutCount, b.m_penPutCount);
    EXPECT_EQ(a.m_penProgress, b.m_penProgress);
    EXPECT_EQ(a.m_wcWork.blendCol[1], b.m_wcWork.blendCol[1]);
    EXPECT_EQ(a.m_wcWork.penCol.r, b.m_wcWork.penCol.r);
    EXPECT_EQ(a.m_wcWork.penCol.g, b.m_wcWork.penCol.g);
    EXPECT_EQ(a.m_wcWork.penCol.b, b.m_wcWork.penCol.b);
    EXPECT_EQ(a.actPenTC, b.actPenTC);
    EXPECT_EQ(a.lastPos.x, b.lastPos.x);
    EXPECT_EQ(a.lastPos.y, b.lastPos.y);
    EXPECT_TRUE(SameTip(a.getPenTC(0), b.getPenTC(0)));
    EXPECT_TRUE(SameTip(a.getPenTC(1), b.getPenTC(1)));
    EXPECT_EQ(TPaperTestHooks::Strokes(every.paper).m_lastPos.x,
              TPaperTestHooks::Strokes(skipping.paper).m_lastPos.x);
    EXPECT_EQ(TPaperTestHooks::Strokes(every.paper).m_lastPos.y,
              TPaperTestHooks::Strokes(skipping.paper).m_lastPos.y);
    EXPECT_EQ(TPaperTestHooks::Strokes(every.paper).m_bDirWold,
              TPaperTestHooks::Strokes(skipping.paper).m_bDirWold);
    // The path crosses the canvas: some dabs land on it, most lie far off.
    EXPECT_EQ(TPaperTestHooks::Strokes(every.paper).m_level2DabsDrawn, a.m_penPutCount);
    EXPECT_GT(TPaperTestHooks::Strokes(skipping.paper).m_level2DabsDrawn, 0u);
    EXPECT_LT(TPaperTestHooks::Strokes(skipping.paper).m_level2DabsDrawn * 4,
              TPaperTestHooks::Strokes(every.paper).m_level2DabsDrawn);
  }
}

// A point about 15 million pixels away: the dabs drawn are those of the part
// on the canvas, and the picture is that of the segment cut at the canvas.
TEST(PaperStrokeLevel12Far, ASegmentFarPastTheCanvasDrawsOnlyTheDabsOnIt) {
  SPatternCanvas far, near;
  for (SPatternCanvas* canvas : {&far, &near}) {
    canvas->stroke.SetDrawMode(DM_PEN);
    canvas->stroke.SetPenWidth(5.0f);
    canvas->stroke.strokeData[2] = SStrokeData{10.0f, 20.0f, 1.0f};
  }
  far.stroke.strokeData[1] = SStrokeData{15379143.0f, 20.0f, 1.0f};
  near.stroke.strokeData[1] = SStrokeData{110.0f, 20.0f, 1.0f};
  ASSERT_TRUE(far.paper.Draw2(far.flow, far.stroke));
  ASSERT_TRUE(near.paper.Draw2(near.flow, near.stroke));
  EXPECT_EQ(far.stroke.m_penCount, 15379133);
  EXPECT_TRUE(SamePixels(far.flow, near.flow));
  EXPECT_EQ(TPaperTestHooks::Strokes(far.paper).m_level2DabsDrawn,
            TPaperTestHooks::Strokes(near.paper).m_level2DabsDrawn);
  // One dab per pixel from x = 10 to just past the flow image's right edge.
  EXPECT_LE(TPaperTestHooks::Strokes(far.paper).m_level2DabsDrawn,
            uint64_t(far.flow.Image().Width() + 8));
}

// The level-1 line drawer walks a far segment step by step as well (its discs
// are cut to the image before anything is walked): the picture is that of the
// segment cut at the canvas, for a mode that reads pixels as well.
TEST(PaperStrokeLevel12Far, ALevelOneSegmentFarPastTheCanvasDrawsTheCutPicture) {
  for (const TDrawMode mode : {DM_PEN, DM_WC}) {
    SCOPED_TRACE(int(mode));
    SPatternCanvas far, near;
    for (SPatternCanvas* canvas : {&far, &near}) {
      canvas->stroke.SetDrawMode(mode);
      canvas->stroke.SetPenWidth(5.0f);
      canvas->stroke.strokeData[2] = SStrokeData{10.0f, 20.0f, 1.0f};
    }
    far.stroke.strokeData[1] = SStrokeData{2000010.0f, 20.0f, 1.0f};
    near.stroke.strokeData[1] = SStrokeData{110.0f, 20.0f, 1.0f};
    ASSERT_TRUE(far.paper.Draw(far.flow, far.stroke));
    ASSERT_TRUE(near.paper.Draw(near.flow, near.stroke));
    EXPECT_EQ(far.stroke.m_penCount, 2000001);
    EXPECT_TRUE(SamePixels(far.flow, near.flow));
  }
}

// ---------------------------------------------------------------------------
// Through the stroke events

TEST(PaperStrokeLevel12Events, ALevelTwoPenStrokeReachesTheLayer) {
  TestShell shell;
  TStroke stroke;
  shell.stroke = &stroke;
  testsupport::SEventPaper doc(64, 64);
  doc.Paint(0, sBox{{{0, 0, 64, 64}}}, 0xFFFFFFFFu);
  TPaper& paper = doc.paper;
  ASSERT_TRUE(paper.SetFlow(*doc.Flow(), 0, true));
  ASSERT_TRUE(paper.startPaintModeQR5());
  ASSERT_TRUE(paper.switchPaintLevel(PAINT_LEVEL_Qr2));
  stroke.SetDrawLayer(0);
  stroke.SetDrawColor(0xFF0000FFu);
  stroke.SetDrawMode(DM_PEN);
  stroke.SetPenWidth(3.0f);

  ASSERT_TRUE(paper.eventStrokeBegin2(*doc.Flow(), stroke, 10.0f, 20.0f, 1.0f, false));
  sBox step{};
  EXPECT_TRUE(
      paper.EventStrokeAdd2(*doc.Flow(), stroke, 30.0f, 20.0f, 1.0f, nullptr, false, &step));
  EXPECT_TRUE(
      paper.EventStrokeAdd2(*doc.Flow(), stroke, 40.0f, 20.0f, 1.0f, nullptr, false, &step));
  sBox all{};
  (void)paper.EventStrokeEnd(*doc.Flow(), stroke, all, false);
  EXPECT_GT(stroke.m_penPutCount, 5u);
  EXPECT_EQ(doc.Layer(0).Image()->getColor(25, 20), 0xFF0000FFu);
  EXPECT_EQ(doc.Layer(0).Image()->getColor(25, 30), 0xFFFFFFFFu);
}

}  // namespace

namespace {

// The old engines draw from sample 2 to sample 1, the averaged samples the
// stroke's boxes are made of: every dab lies inside the boxes, so at the end
// the whole stroke is in the layer and no coverage is left behind.
TEST(PaperStrokeLevel12Events, AveragedSamplesAreDrawnInsideTheStrokesBoxes) {
  for (const ePaintLevel level : {PAINT_LEVEL_Qr1, PAINT_LEVEL_Qr2}) {
    SCOPED_TRACE(int(level));
    TestShell shell;
    TStroke stroke;
    shell.stroke = &stroke;
    testsupport::SEventPaper doc(96, 96);
    doc.Paint(0, sBox{{{0, 0, 96, 96}}}, 0xFFFFFFFFu);
    TPaper& paper = doc.paper;
    TFlowImage& flow = *doc.Flow();
    ASSERT_TRUE(paper.SetFlow(flow, 0, true));
    ASSERT_TRUE(paper.startPaintModeQR5());
    ASSERT_TRUE(paper.switchPaintLevel(level));
    stroke.SetDrawLayer(0);
    stroke.SetDrawColor(0xFF0000FFu);
    stroke.SetDrawMode(DM_PEN);
    stroke.SetPenWidth(3.0f);
    ASSERT_FALSE(stroke.m_bRawPoint);

    const bool begun = level == PAINT_LEVEL_Qr1
                           ? paper.EventStrokeBegin(flow, stroke, 10.0f, 10.0f, 1.0f, false)
                           : paper.eventStrokeBegin2(flow, stroke, 10.0f, 10.0f, 1.0f, false);
    ASSERT_TRUE(begun);
    // Long jumps, so that the raw samples lie far from the averaged path.
    for (const SStrokeData s : {SStrokeData{80, 12, 1}, SStrokeData{14, 50, 1},
                                SStrokeData{84, 60, 1}, SStrokeData{20, 86, 1}}) {
      if (level == PAINT_LEVEL_Qr1)
        (void)paper.EventStrokeAdd(flow, stroke, s.x, s.y, s.p, nullptr, false, nullptr);
      else
        (void)paper.EventStrokeAdd2(flow, stroke, s.x, s.y, s.p, nullptr, false, nullptr);
    }
    sBox all{};
    (void)paper.EventStrokeEnd(flow, stroke, all, false);

    int32_t painted = 0;
    for (int32_t y = 0; y < 96; ++y)
      for (int32_t x = 0; x < 96; ++x) {
        ASSERT_EQ(flow.Alpha().getColor(x, y), 0) << x << ", " << y;
        painted += doc.Layer(0).Image()->getColor(x, y) != 0xFFFFFFFFu ? 1 : 0;
      }
    EXPECT_GT(painted, 100);
    // The raw corner (80, 12) is never reached: the averaged path turns
    // before it.
    EXPECT_EQ(doc.Layer(0).Image()->getColor(80, 12), 0xFFFFFFFFu);
  }
}

}  // namespace
}  // namespace paper_stroke_level12_test
