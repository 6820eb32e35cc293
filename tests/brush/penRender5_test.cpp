#include "main/brush/penRender5.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "main/brush/penEllipse5Draw.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/layers/mask2.h"
#include "tests/brush/maskView.h"
#include "main/raster/channel.h"
#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rounding.h"
#include "main/raster/tmtc.h"

namespace pen_render5_test {
namespace {

// ---------------------------------------------------------------------------
// Ellipse forms

struct EllipseCase {
  int32_t flatRate, degree;
  bool columns;
  Single A1, A2, shear;
};

TEST(CalcPenEllipse5Test, AxisAlignedAndRoundForms) {
  const EllipseCase cases[] = {
      // round
      {.flatRate = 1000, .degree = 0, .columns = false, .A1 = 8, .A2 = 8, .shear = 0},
      // round whatever the angle
      {.flatRate = 1000, .degree = 450, .columns = false, .A1 = 8, .A2 = 8, .shear = 0},
      {.flatRate = 1000, .degree = 1234, .columns = false, .A1 = 8, .A2 = 8, .shear = 0},
      // vertical, row form, no shear
      {.flatRate = 500, .degree = 900, .columns = false, .A1 = 4, .A2 = 8, .shear = 0},
      // 270 - 360 = -90
      {.flatRate = 500, .degree = 2700, .columns = false, .A1 = 4, .A2 = 8, .shear = 0},
      // flat near the horizontal: columns
      {.flatRate = 500, .degree = 0, .columns = true, .A1 = 8, .A2 = 4, .shear = 0},
      // 180 stays 180
      {.flatRate = 500, .degree = 1800, .columns = true, .A1 = 8, .A2 = 4, .shear = 0},
      // 360 - 360 = 0
      {.flatRate = 250, .degree = 3600, .columns = true, .A1 = 8, .A2 = 2, .shear = 0},
      // a zero axis
      {.flatRate = 0, .degree = 0, .columns = true, .A1 = 8, .A2 = 0, .shear = 0},
  };
  for (const EllipseCase& c : cases) {
    const SPenEllipse5 e = CalcPenEllipse5(8.0f, c.flatRate, c.degree);
    EXPECT_EQ(e.columns, c.columns) << c.flatRate << "/" << c.degree;
    EXPECT_FLOAT_EQ(e.A1, c.A1) << c.flatRate << "/" << c.degree;
    EXPECT_FLOAT_EQ(e.A2, c.A2) << c.flatRate << "/" << c.degree;
    EXPECT_FLOAT_EQ(e.shear, c.shear) << c.flatRate << "/" << c.degree;
  }
}

// The three values describe the ellipse of semi-axes r and r * a / 100 whose
// major axis is turned by b degrees (x' = x cos b - y sin b, y' = x sin b +
// y cos b; clockwise on the screen, whose y grows downwards): every point of
// its outline satisfies the row or column equation.
TEST(CalcPenEllipse5Test, FormsDescribeTheRotatedEllipse) {
  const Single r = 10.0f;
  for (int32_t flat : {200, 500, 800, 990}) {
    for (int32_t degree = 0; degree < 3600; degree += 70) {
      const SPenEllipse5 e = CalcPenEllipse5(r, flat, degree);
      int32_t b = degree / 10;
      if (b > 180) b -= 360;
      const int32_t ab = std::abs(b);
      EXPECT_EQ(e.columns, (ab < 45 || ab > 135)) << flat << "/" << degree;
      const double th = b * M_PI / 180.0;
      const double minor = r * (flat / 10) / 100.0;
      for (int32_t k = 0; k < 24; ++k) {
        const double t = k * 2.0 * M_PI / 24.0;
        const double px = r * std::cos(t);
        const double py = minor * std::sin(t);
        const double x = px * std::cos(th) - py * std::sin(th);
        const double y = px * std::sin(th) + py * std::cos(th);
        const double f = e.columns ? std::pow((y - e.shear * x) / e.A2, 2) + std::pow(x / e.A1, 2)
                                   : std::pow((x - e.shear * y) / e.A1, 2) + std::pow(y / e.A2, 2);
        ASSERT_NEAR(f, 1.0, 1e-4) << flat << "/" << degree << " point " << k;
      }
    }
  }
  // 200 degrees is handled as -160: the same ellipse as a stored -1600 would be.
  const SPenEllipse5 a = CalcPenEllipse5(r, 500, 2000);
  const double c = std::cos(-160 * M_PI / 180), s = std::sin(-160 * M_PI / 180);
  EXPECT_NEAR(a.A1, r * std::sqrt(c * c + 0.25 * s * s), 1e-4);  // half width
  EXPECT_NEAR(a.A2, r / std::sqrt(s * s + c * c / 0.25), 1e-4);  // vertical chord
}

// The renderer's roundings (the watercolour's rim samples, the dab rectangle)
// against the saturating roundings they stand for: ties both ways, the ends of
// the exact ranges, the 32-bit limits, infinities and NaN, then random bit
// patterns.
TEST(PenRender5Rounding, FastRoundingsEqualTheSaturatingOnes) {
  struct Form {
    const char* name;
    int32_t (*fast)(Single);
    int32_t (*reference)(Single);
  };
  const Form forms[] = {
      {"round", brush5_detail::RoundSingleToInt32, [](Single v) { return detail::RoundToInt32(v); }},
      {"floor", brush5_detail::FloorSingleToInt32, detail::FloorToInt32},
      {"ceil", brush5_detail::CeilSingleToInt32, detail::CeilToInt32},
  };
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  const Single inf = std::numeric_limits<Single>::infinity();
  const Single edges[] = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, -2.5f, 0.49999997f,
                          -0.49999997f, 4194303.5f, -4194303.5f, 8388607.5f, -8388607.5f,
                          8388608.0f, 16777215.0f, 2147483520.0f, 2147483648.0f, -2147483648.0f,
                          -2147483904.0f, 3.0e9f, -3.0e9f, 1.0e-40f, -1.0e-40f, inf, -inf, nan,
                          -nan, std::numeric_limits<Single>::max(),
                          std::numeric_limits<Single>::lowest()};
  for (const Form& f : forms) {
    for (const Single v : edges) {
      EXPECT_EQ(f.fast(v), f.reference(v)) << f.name << " " << v;
      EXPECT_EQ(f.fast(std::nextafter(v, 0.0f)), f.reference(std::nextafter(v, 0.0f)))
          << f.name << " below " << v;
    }
    std::mt19937 rng(5);
    for (int32_t i = 0; i < 200000; ++i) {
      // Half the cases near the pixel grid, half any bit pattern.
      const Single v = i % 2 == 0 ? Single(int32_t(rng() % 20001) - 10000) / 8.0f
                                  : std::bit_cast<Single>(uint32_t(rng()));
      ASSERT_EQ(f.fast(v), f.reference(v)) << f.name << ", case " << i << ": " << v;
    }
  }
}

// ---------------------------------------------------------------------------
// Dabs

std::string Dump(const TChannel& ch, int32_t w, int32_t h) {
  std::ostringstream os;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x)
      os << int(ch.getColor(x, y)) << (x + 1 < w ? "," : "");
    os << "\n";
  }
  return os.str();
}

std::vector<int> Row(const TChannel& ch, int32_t y, int32_t x0, int32_t x1) {
  std::vector<int> v;
  for (int32_t x = x0; x < x1; ++x)
    v.push_back(ch.getColor(x, y));
  return v;
}

// A channel cleared to 0.
struct Blank8 : TChannel {
  Blank8(int32_t w, int32_t h) : TChannel(w, h) { PixelFill(0); }
};

class PenRender5Test : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentPixelMix8(nullptr);   // the maximum combine
    SetCurrentPixelMix32(nullptr);  // PixelPutCoverage, alpha kept
    setPen(1000, 0);
  }
  void TearDown() override {
    SetCurrentPixelMix8(nullptr);
    SetCurrentPixelMix32(nullptr);
  }
  void setPen(int32_t flatRate, int32_t degree, bool antiOff = false) {
    SPenParam p{};
    p.reset(2.0f);
    p.flatRate = flatRate;
    p.degree = degree;
    render.changePenParam(p);
    SPenAttr a{};
    a.antiOff = antiOff ? 1 : 0;
    render.changePenAttr(a);
  }

  TStroke stroke;
  CPenRender5 render{&stroke, true};
};

// A renderer keeps the trigonometry of the last nib between dabs: every dab
// still takes the ellipse of the nib set at that moment, whatever came before
// (flat rate, angle or radius changed alone, or changed and changed back), the
// same as a renderer that never drew.
TEST_F(PenRender5Test, EachDabTakesTheEllipseOfTheCurrentNib) {
  const struct {
    int32_t flatRate, degree;
    Single r;
  } steps[] = {
      {400, 300, 6},   {400, 300, 9},    {400, 1200, 9},  {700, 1200, 9},  {700, 1205, 9},
      {700, 1200, 4},  {1000, 1200, 4},  {400, 300, 6},   {400, 900, 6},   {400, 350, 6},
      {250, 3300, 11}, {250, 3300, 2.5f}, {990, 450, 3},  {0, 600, 7},     {400, 300, 6},
  };
  for (const auto& s : steps) {
    setPen(s.flatRate, s.degree);
    CPenRender5 fresh{&stroke, true};
    SPenParam p = render.getPenParam();
    fresh.changePenParam(p);
    Blank8 kept(40, 40);
    Blank8 once(40, 40);
    const SStrokeData at{20.25f, 19.5f, 1};
    render.render1chPen(kept, at, s.r, 255);
    fresh.render1chPen(once, at, s.r, 255);
    const SPenEllipse5 e = CalcPenEllipse5(s.r, s.flatRate, s.degree);
    const Single w = e.columns ? e.A1 : e.A1 + std::fabs(e.shear) * e.A2;
    const Single h = e.columns ? e.A2 + std::fabs(e.shear) * e.A1 : e.A2;
    EXPECT_EQ(render.getRenderSizeWidth(), std::max(w, 0.1f)) << s.flatRate << "/" << s.degree;
    EXPECT_EQ(render.getRenderSizeHeight(), std::max(h, 0.1f)) << s.flatRate << "/" << s.degree;
    EXPECT_EQ(Dump(kept, 40, 40), Dump(once, 40, 40)) << s.flatRate << "/" << s.degree;
  }
}

// r = 0.5 at (2, 2): centre (2.5, 2.5). Sample offsets from it are
// +-1/12, +-3/12, +-5/12; (dx^2 + dy^2) / 0.25 <= 1 keeps 4 samples on the two
// outer sample rows and 6 on the others: n = 32. The mean of the extremes is
// the centre: radius 0, entry 0 of the linear map = 254; ceil(254 * 32 / 36) =
// 226.
TEST_F(PenRender5Test, SmallEllipseSupersamplesEachPixel) {
  Blank8 ch(5, 5);
  ASSERT_TRUE(render.render1chPen(ch, SStrokeData{2, 2, 1}, 0.5f, 255));
  EXPECT_EQ(ch.getColor(2, 2), 226) << Dump(ch, 5, 5);
  ch.setColor(2, 2, 0, 255);
  EXPECT_EQ(Dump(ch, 5, 5), Dump(Blank8(5, 5), 5, 5));

  Blank8 half(5, 5);
  render.render1chPen(half, SStrokeData{2, 2, 0.5f}, 0.5f, 255);
  EXPECT_EQ(half.getColor(2, 2), 113);  // round(226 * 0.5)

  // A pressure above 1 (not produced by the stroke manager) saturates instead
  // of wrapping the byte: round(226 * 2) = 452 gives 255.
  Blank8 over(5, 5);
  render.render1chPen(over, SStrokeData{2, 2, 2.0f}, 0.5f, 255);
  EXPECT_EQ(over.getColor(2, 2), 255);

  setPen(1000, 0, true);
  Blank8 hard(5, 5);
  render.render1chPen(hard, SStrokeData{2, 2, 0.5f}, 0.5f, 255);
  EXPECT_EQ(hard.getColor(2, 2), 128);  // round(255 * 0.5), ties to even
}

// r = 2 at (2, 2), worked by hand (centre 2.5, 2.5):
// Row 2: sub-row chords start at 2.5 - sqrt(4 - sy^2) = 0.544, 0.516, 0.502
// for sy = 5/12, 3/12, 1/12. Pixel 0 takes 3 samples on each sub-row (18);
// the covered range [0.502, 1] has its midpoint 1.749 left of the centre:
// table [448][0] = 0.875, entry 895 = 33, ceil(33 * 18 / 36) = 17. Pixels 1..3
// are interior: |x + 0.5 - 2.5| = 1 gives [256][0] = 0.5, entry 512 = 128;
// the centre gives entry 0 = 254.
// Row 0: only sub-rows 3..5 (sy = -23/12, -21/12, -19/12) cross the ellipse,
// with chords starting at 1.929, 1.532, 1.278. Pixel 1: 1 + 3 + 5 = 9
// samples, midpoints (-0.861, -1.75) give [220][448] = 0.9748, entry 997 = 8,
// ceil(8 * 9 / 36) = 2. Pixel 2: 18 samples at (0, -1.75): 0.875, 33 -> 17.
TEST_F(PenRender5Test, LargeEllipseEdgeAndInteriorPasses) {
  Blank8 ch(8, 8);
  ASSERT_TRUE(render.render1chPen(ch, SStrokeData{2, 2, 1}, 2.0f, 255));
  const std::string art = Dump(ch, 8, 8);
  EXPECT_EQ(Row(ch, 2, 0, 6), (std::vector<int>{17, 128, 254, 128, 17, 0})) << art;
  EXPECT_EQ(Row(ch, 0, 0, 6), (std::vector<int>{0, 2, 17, 2, 0, 0})) << art;
  EXPECT_EQ(Row(ch, 4, 0, 6), (std::vector<int>{0, 2, 17, 2, 0, 0})) << art;
  EXPECT_EQ(Row(ch, 1, 0, 5), Row(ch, 3, 0, 5)) << art;
  for (int32_t x = 0; x < 5; ++x)
    EXPECT_EQ(ch.getColor(x, 1), ch.getColor(4 - x, 1)) << art;
  EXPECT_EQ(Row(ch, 5, 0, 8), std::vector<int>(8, 0)) << art;
}

TEST_F(PenRender5Test, AntiOffWritesFullDensityWhereverASampleFalls) {
  setPen(1000, 0, true);
  Blank8 ch(8, 8);
  render.render1chPen(ch, SStrokeData{2, 2, 0.5f}, 2.0f, 255);
  EXPECT_EQ(Row(ch, 2, 0, 6), (std::vector<int>{128, 128, 128, 128, 128, 0})) << Dump(ch, 8, 8);
  EXPECT_EQ(Row(ch, 0, 0, 6), (std::vector<int>{0, 128, 128, 128, 0, 0})) << Dump(ch, 8, 8);
}

// A radius of 1.5 is supersampled on one channel (below 2) and drawn by the
// large path on four (not below 1). Pixel (1, 1): the small path counts 19
// samples whose extremes meet at (-0.917, -0.917), radius 0.864, entry 884 =
// 36, ceil(36 * 19 / 36) = 19; the large path counts 2 + 4 + 5 + 5 + 6 = 22 on
// the sub-rows, midpoints (-0.941, -0.917) give [321][313] = 0.8757, entry
// 896 = 33, ceil(33 * 22 / 36) = 21.
TEST_F(PenRender5Test, SmallPathThresholdDiffersBetweenOneAndFourChannels) {
  Blank8 ch(5, 5);
  render.render1chPen(ch, SStrokeData{2, 2, 1}, 1.5f, 255);
  EXPECT_EQ(ch.getColor(1, 1), 19) << Dump(ch, 5, 5);

  TMTC tc(5, 5);
  tc.PixelFill(0xFFFFFFFF);
  render.render4chPen(tc, SStrokeData{2, 2, 1}, 1.5f, 0xFF000000);
  // White under black at coverage 21: (255 * (8388735 - 21 * 32897)) >> 23.
  EXPECT_EQ(tc.getColor(1, 1), 0xFFEAEAEAu);

  // The same small dab on four channels with r = 0.5 (coverage 226).
  TMTC small(5, 5);
  small.PixelFill(0xFFFFFFFF);
  render.render4chPen(small, SStrokeData{2, 2, 1}, 0.5f, 0xFF000000);
  EXPECT_EQ(small.getColor(2, 2), 0xFF1D1D1Du);  // 255 - 226 = 29
}

// A flat ellipse near the horizontal is drawn in column form; the same ellipse
// turned by 90 degrees is drawn in row form. Around a centre on the diagonal
// one is the other's transpose, pixel for pixel.
TEST_F(PenRender5Test, ColumnFormIsTheTransposedRowForm) {
  Blank8 cols(20, 20);
  setPen(500, 0);
  render.render1chPen(cols, SStrokeData{8, 8, 1}, 6.0f, 255);
  Blank8 rows(20, 20);
  setPen(500, 900);
  render.render1chPen(rows, SStrokeData{8, 8, 1}, 6.0f, 255);
  int32_t touched = 0;
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      ASSERT_EQ(cols.getColor(x, y), rows.getColor(y, x)) << x << "," << y;
      touched += cols.getColor(x, y) != 0;
    }
  // About pi * 6 * 3 pixels.
  EXPECT_GT(touched, 50);
  EXPECT_LT(touched, 80);
  // Horizontal: wider than tall.
  EXPECT_NE(cols.getColor(2, 8), 0);
  EXPECT_EQ(cols.getColor(8, 3), 0);
}

TEST_F(PenRender5Test, ShearedDabsStayInsideTheirRenderingSize) {
  for (int32_t degree : {100, 300, 600, 1200, 1500, 2000, 3300}) {
    setPen(300, degree);
    Blank8 ch(40, 40);
    const Single x = 19.3f, y = 20.6f;
    render.render1chPen(ch, SStrokeData{x, y, 1}, 12.0f, 255);
    sSize half{};
    render.getRenderingSize(half);
    int32_t touched = 0;
    for (int32_t py = 0; py < 40; ++py)
      for (int32_t px = 0; px < 40; ++px) {
        if (ch.getColor(px, py) == 0) continue;
        ++touched;
        ASSERT_LE(std::abs(Single(px) + 0.5f - (x + 0.5f)), Single(half.x) + 1) << degree;
        ASSERT_LE(std::abs(Single(py) + 0.5f - (y + 0.5f)), Single(half.y) + 1) << degree;
      }
    // Area pi * 12 * 3.6 = 136 pixels, plus the rim.
    EXPECT_GT(touched, 120) << degree;
    EXPECT_LT(touched, 200) << degree;
  }
}

TEST_F(PenRender5Test, NothingForNoPressureAZeroAxisOrAnOutsideDab) {
  Blank8 ch(8, 8);
  EXPECT_FALSE(render.render1chPen(ch, SStrokeData{2, 2, 0}, 2.0f, 255));
  EXPECT_FALSE(render.render1chPen(ch, SStrokeData{2, 2, -1}, 2.0f, 255));
  EXPECT_FALSE(render.render1chPen(ch, SStrokeData{2, 2, NAN}, 2.0f, 255));
  EXPECT_FALSE(render.render1chPen(ch, SStrokeData{NAN, 2, 1}, 2.0f, 255));
  render.render1chPen(ch, SStrokeData{-50, 2, 1}, 2.0f, 255);
  render.render1chPen(ch, SStrokeData{2, 1e9f, 1}, 2.0f, 255);
  setPen(0, 0);  // flat rate 0: a zero axis
  render.render1chPen(ch, SStrokeData{4, 4, 1}, 3.0f, 255);
  // A radius of 0 from damaged data is drawn at the smallest radius, 0.1
  // pixel, which covers no sample point of the pixel.
  setPen(1000, 0);
  render.render1chPen(ch, SStrokeData{4, 4, 1}, 0.0f, 255);
  EXPECT_EQ(Dump(ch, 8, 8), Dump(Blank8(8, 8), 8, 8));
}

TEST_F(PenRender5Test, DabsClipAtTheImageEdges) {
  Blank8 ch(6, 6);
  render.render1chPen(ch, SStrokeData{0, 0, 1}, 4.0f, 255);
  render.render1chPen(ch, SStrokeData{5.5f, 5.5f, 1}, 4.0f, 255);
  EXPECT_NE(ch.getColor(0, 0), 0);
  EXPECT_NE(ch.getColor(5, 5), 0);
}

// ---------------------------------------------------------------------------
// Queries and set-up

TEST_F(PenRender5Test, RadiusQueriesOfTheEllipse) {
  SPenParam p{};
  p.reset(10.0f);
  p.radiusMin = 250;
  render.changePenParam(p);
  EXPECT_FLOAT_EQ(render.getRadius(), 10.0f);
  EXPECT_FLOAT_EQ(render.getMinRadius(), 2.5f);
  EXPECT_FLOAT_EQ(render.calcPenSpace(4.0f, 0.5f), 2.0f);
  p.radius = 0;  // damaged: the smallest radius instead of 0
  render.changePenParam(p);
  EXPECT_FLOAT_EQ(render.getRadius(), 0.1f);
}

TEST_F(PenRender5Test, ModeSetters) {
  EXPECT_EQ(render.getRenderAttr().renderVersion, prVersion5);
  EXPECT_EQ(render.getRenderMode(), PRMODE_Std);
  EXPECT_FALSE(render.isEnbRender1());
  EXPECT_TRUE(render.changeMode(PRMODE_WC, 255, -1, 1));
  EXPECT_TRUE(render.isEnbRender1());
  EXPECT_FALSE(render.changeMode(255, 255, -1, 1));
  EXPECT_EQ(render.getRenderMode(), PRMODE_WC);
  EXPECT_TRUE(render.changeMode(255, PSMODE_RealTimeXY, 1, 1));
  EXPECT_EQ(render.getRenderAttr().shapeMode, PSMODE_RealTimeXY);
  EXPECT_EQ(render.getRenderAttr().subRenderMode, 1);

  SPenRenderAttr a{};
  a.param1 = 11;
  a.param2 = 22;
  a.param3 = 33;
  EXPECT_TRUE(render.changeRenderParam(a, 2));
  EXPECT_EQ(render.getRenderAttr().param1, 0u);
  EXPECT_EQ(render.getRenderAttr().param2, 22u);
  EXPECT_FALSE(render.changeRenderParam(a, 2));
  EXPECT_TRUE(render.changeRenderParam(a, 5));
  EXPECT_EQ(render.getRenderAttr().param1, 11u);
  EXPECT_EQ(render.getRenderAttr().param3, 33u);

  stroke.m_drawColor = 0xFF123456;
  stroke.m_bgCol = 0xFFABCDEF;
  EXPECT_TRUE(render.updatePenColor());
  EXPECT_EQ(render.getFgColor(), 0xFF123456u);
  EXPECT_EQ(render.getPenColor().bgCol, 0xFFABCDEFu);
  CPenRender5 lone(nullptr, true);
  EXPECT_FALSE(lone.updatePenColor());
  EXPECT_EQ(lone.setStroke(&stroke), nullptr);
  EXPECT_EQ(lone.getStroke(), &stroke);
}

TEST_F(PenRender5Test, GradeParamChangesTheDensity) {
  SGradeMapParam flat{};
  flat.reset();
  flat.flatRate = 1000;
  EXPECT_TRUE(render.changeGradeParam(flat));
  EXPECT_FALSE(render.changeGradeParam(flat));
  Blank8 ch(8, 8);
  render.render1chPen(ch, SStrokeData{2, 2, 1}, 2.0f, 255);
  // The interior is 255 at once; edge pixels keep their sample share:
  // ceil(255 * 18 / 36) = 128.
  EXPECT_EQ(Row(ch, 2, 0, 5), (std::vector<int>{128, 255, 255, 255, 128})) << Dump(ch, 8, 8);
}

// ---------------------------------------------------------------------------
// Bitmap nib

class PenRender5BitmapTest : public PenRender5Test {
 protected:
  void SetUp() override {
    PenRender5Test::SetUp();
    SPenShapeData d{};
    d.map.reset();
    d.map.flatRate = 1000;
    d.param.reset(10.0f);
    d.param.radiusMin = 500;
    nib.setData(d);
    TChannel img(10, 10);
    img.PixelFill(0);                       // all ink
    ASSERT_TRUE(nib.setImage(img, false));  // zoom range 40..500, zoom 100
    render.setPenShapeObj(&nib, true, true, true);
  }
  CPenShapeObj nib;
};

// A 10 x 10 black nib at zoom 100 on the dab (10, 10): the pixel centres
// (x + 0.5) read cells 2 (x - 4); the dab rectangle 10 +- 5 keeps pixels 5..14.
TEST_F(PenRender5BitmapTest, BlackNibAtZoom100CoversTenByTenPixels) {
  ASSERT_TRUE(render.isUseBitmap());
  render.startRender(nullptr, 10, 10, 1, nullptr, 0, 0, 0);
  Blank8 ch(24, 24);
  ASSERT_TRUE(render.render1chPen(ch, SStrokeData{10, 10, 1}, 100.0f, 255));
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 24; ++x) {
      const bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
      ASSERT_EQ(ch.getColor(x, y), inside ? 255 : 0) << x << "," << y << "\n" << Dump(ch, 24, 24);
    }
  sSize half{};
  render.getRenderingSize(half);
  EXPECT_EQ(half.x, 5);
  EXPECT_EQ(half.y, 5);

  // Pressure 0.5: q = 255.0 * 0.5 in 16.16, its integer part 127.
  Blank8 soft(24, 24);
  render.render1chPen(soft, SStrokeData{10, 10, 0.5f}, 100.0f, 255);
  EXPECT_EQ(soft.getColor(10, 10), 127);
}

TEST_F(PenRender5BitmapTest, ZoomPerDabAndRestoredAtTheEnd) {
  render.startRender(nullptr, 10, 10, 1, nullptr, 0, 0, 0);
  EXPECT_FLOAT_EQ(render.getRadius(), 100.0f);
  // Minimum zoom 40 + 50 % of (100 - 40).
  EXPECT_FLOAT_EQ(render.getMinRadius(), 70.0f);
  // 0.1 * (image radius 10 * zoom 100) / 100.
  EXPECT_FLOAT_EQ(render.calcPenSpace(100.0f, 0.1f), 1.0f);
  Blank8 ch(40, 40);
  render.render1chPen(ch, SStrokeData{20, 20, 1}, 199.6f, 255);
  EXPECT_EQ(nib.zoomRate, 200);  // trunc(199.6 + 0.5)
  EXPECT_EQ(ch.getColor(10, 20), 255);
  EXPECT_EQ(ch.getColor(9, 20), 0);  // 20 +- 10
  render.render1chPen(ch, SStrokeData{20, 20, 1}, 900.0f, 255);
  EXPECT_EQ(nib.zoomRate, 200);  // outside the range: the zoom stays
  render.endRender();
  EXPECT_EQ(nib.zoomRate, 100);
  // A standard nib switches the bitmap off again.
  CPenShapeObj plain;
  plain.setData(SPenShapeData{});
  render.setPenShapeObj(&plain, false, false, false);
  EXPECT_FALSE(render.isUseBitmap());
}

// ---------------------------------------------------------------------------
// Render modes

TEST_F(PenRender5Test, EraseLowersAlphaUnlessTransparencyIsProtected) {
  render.changeMode(PRMODE_Erase, 255, -1, 0);
  TMTC tc(8, 8);
  tc.PixelFill(0xFF000000);
  render.startRender(&tc, 2, 2, 1, nullptr, 0, 0, 0x00FFFFFF);
  const fptrPixelPut4core before = GetCurrentPixelMix32();
  ASSERT_TRUE(render.render4chPen(tc, SStrokeData{2, 2, 1}, 2.0f, 0xFF000000));
  EXPECT_EQ(GetCurrentPixelMix32(), before);
  // Alpha 255 - 255 * v / 255 for the row values 17, 128, 254, 128, 17.
  const Cardinal expect[5] = {238, 127, 1, 127, 238};
  for (int32_t x = 0; x < 5; ++x)
    EXPECT_EQ(tc.getColor(x, 2), (expect[x] << 24) | 0x000000u) << x;

  stroke.m_bProtectMask = true;
  TMTC kept(8, 8);
  kept.PixelFill(0xFF000000);
  render.render4chPen(kept, SStrokeData{2, 2, 1}, 2.0f, 0xFF000000);
  // The usual mix (alpha kept) moves the colour towards the erase colour.
  EXPECT_EQ(kept.getColor(2, 2), 0xFFFEFEFEu);  // 255 * 254 / 255
  EXPECT_EQ(kept.getColor(1, 2), 0xFF808080u);  // 255 * 128 / 255
}

TEST_F(PenRender5Test, ModesWithoutVersion5DrawingDrawNothing) {
  TMTC tc(8, 8);
  tc.PixelFill(0xFFFFFFFF);
  for (ePenRenderMode m : {PRMODE_Blur, PRMODE_RubSingle, PRMODE_RubDouble, PRMODE_GammaL}) {
    render.changeMode(m, 255, -1, 0);
    EXPECT_FALSE(render.render4chPen(tc, SStrokeData{2, 2, 1}, 2.0f, 0xFF000000));
  }
  EXPECT_EQ(tc.getColor(2, 2), 0xFFFFFFFFu);
}

class PenRender5WaterColorTest : public PenRender5Test {
 protected:
  void SetUp() override {
    PenRender5Test::SetUp();
    render.changeMode(PRMODE_WC, 255, -1, 0);
    stroke.m_drawColor = 0xFF000000;
    render.updatePenColor();
  }
  void effects(uint16_t e1, uint16_t e2, uint16_t e3) {
    SPenRenderAttr a = render.getRenderAttr();
    a.setEffect(1, e1);
    a.setEffect(2, e2);
    a.setEffect(3, e3);
    render.changeRenderParam(a, 3);
  }
};

TEST_F(PenRender5WaterColorTest, StartColourKeepsEffectOneOfTheCanvas) {
  TMTC canvas(32, 32);
  canvas.PixelFill(0xFF204060);
  const struct {
    uint16_t effect1;
    Cardinal blend;
  } cases[] = {
      {100, 0xFF204060},  // weight 0: the canvas colour stays
      {0, 0xFF000000},    // weight 255: the foreground colour
      // weight 255 - 127 = 128 towards black: c * (8388735 - 128 * 32897) >> 23.
      {50, 0xFF0F1F2F},
  };
  for (const auto& c : cases) {
    effects(c.effect1, 0, 0);
    render.startRender(&canvas, 3.7f, 30.2f, 1, nullptr, 0, 0, 0);
    EXPECT_EQ(stroke.m_wcWork.firstCol.all & 0xFFFFFF, 0x204060u);
    EXPECT_FLOAT_EQ(stroke.m_wcWork.penCol.r, 32.0f);
    EXPECT_FLOAT_EQ(stroke.m_wcWork.penCol.b, 96.0f);
    EXPECT_EQ(stroke.m_wcWork.blendCol[0], c.blend) << c.effect1;
  }
}

TEST_F(PenRender5WaterColorTest, TransparentOrMaskedCanvasShowsTheForeground) {
  effects(100, 0, 0);
  TMTC clear(32, 32);
  clear.PixelFill(0x00FFFFFF);
  render.startRender(&clear, 10, 10, 1, nullptr, 0, 0, 0);
  EXPECT_EQ(stroke.m_wcWork.firstCol.all & 0xFFFFFF, 0x000000u);

  // A selection mask with content but value 0 everywhere hides the canvas.
  TMTC canvas(32, 32);
  canvas.PixelFill(0xFFFFFFFF);
  CMaskData mask(0, 32, 32);
  ASSERT_TRUE(mask.hasMask());
  const MaskView maskView(mask);
  render.startRender(&canvas, 10, 10, 1, &maskView, 0, 0, 0);
  EXPECT_EQ(stroke.m_wcWork.firstCol.all & 0xFFFFFF, 0x000000u);
  render.startRender(&canvas, 10, 10, 1, nullptr, 0, 0, 0);
  EXPECT_EQ(stroke.m_wcWork.firstCol.all & 0xFFFFFF, 0xFFFFFFu);
}

// Effect 2 = 100: the pen colour follows the canvas by at most 10 per dab and
// the dab colour takes it with weight trunc(100 * 2.55) = 255.
TEST_F(PenRender5WaterColorTest, PenColourPicksUpTheCanvasStepByStep) {
  effects(0, 100, 0);
  TMTC canvas(64, 16);
  canvas.PixelFill(0xFFFFFFFF);
  sBox black{0, 0, 16, 16};
  canvas.fillBox(black, 0xFF000000);
  render.startRender(&canvas, 3, 8, 1, nullptr, 0, 0, 0);
  EXPECT_FLOAT_EQ(stroke.m_wcWork.penCol.g, 0.0f);
  render.render4chPen(canvas, SStrokeData{50, 8, 1}, 2.0f, 0xFF000000);
  EXPECT_FLOAT_EQ(stroke.m_wcWork.penCol.g, 10.0f);
  EXPECT_EQ(stroke.m_wcWork.blendCol[1], 0xFF0A0A0Au);
  render.render4chPen(canvas, SStrokeData{50, 8, 1}, 2.0f, 0xFF000000);
  EXPECT_EQ(stroke.m_wcWork.blendCol[1], 0xFF141414u);
}

// Effect 2 above the editors' 100 (a damaged record): the weight of the pen
// colour is 255, not trunc(e2 * 2.55) wrapped into a byte (101 would give 257,
// a weight of 1, and 65535 a weight of 74).
TEST_F(PenRender5WaterColorTest, OversizedEffectTwoTakesThePenColourFully) {
  const struct {
    uint16_t effect2;
    Cardinal dab;
  } cases[] = {
      {101, 0xFF0A0A0A},    // the pen colour moves by 10.1 towards white: 10
      {65535, 0xFFFFFFFF},  // it reaches the white canvas at once
  };
  for (const auto& c : cases) {
    effects(0, c.effect2, 0);
    TMTC canvas(64, 16);
    canvas.PixelFill(0xFFFFFFFF);
    sBox black{0, 0, 16, 16};
    canvas.fillBox(black, 0xFF000000);
    render.startRender(&canvas, 3, 8, 1, nullptr, 0, 0, 0);  // pen and blend colour black
    render.render4chPen(canvas, SStrokeData{50, 8, 1}, 2.0f, 0xFF000000);
    EXPECT_EQ(stroke.m_wcWork.blendCol[1], c.dab) << c.effect2;
  }
}

// Effect 3 fades the dab colour from the blend colour to the stroke colour over
// effect 3 * nib radius * 2 of path: 10 * 2 * 2 = 40; at progress 20 the
// weight is trunc(0.5 * 255) = 127.
TEST_F(PenRender5WaterColorTest, EffectThreeFadesOverThePath) {
  effects(0, 0, 10);
  TMTC canvas(16, 16);
  canvas.PixelFill(0xFFFFFFFF);
  render.startRender(&canvas, 3, 3, 1, nullptr, 0, 0, 0);  // blend colour black
  stroke.m_penProgress = 20.0f;
  render.render4chPen(canvas, SStrokeData{8, 8, 1}, 2.0f, 0xFFFFFFFF);
  EXPECT_EQ(stroke.m_wcWork.blendCol[1], 0xFF7F7F7Fu);
  stroke.m_penProgress = 400.0f;
  render.render4chPen(canvas, SStrokeData{8, 8, 1}, 2.0f, 0xFFFFFFFF);
  EXPECT_EQ(stroke.m_wcWork.blendCol[1], 0xFFFFFFFFu);
  effects(0, 0, 0);  // g = 0: q = 1 from the first dab
  stroke.m_penProgress = 0.0f;
  render.render4chPen(canvas, SStrokeData{8, 8, 1}, 2.0f, 0xFFFFFFFF);
  EXPECT_EQ(stroke.m_wcWork.blendCol[1], 0xFFFFFFFFu);
  // Effect 2 = 0: the white canvas never reached the pen colour of the start.
  EXPECT_FLOAT_EQ(stroke.m_wcWork.penCol.r, 255.0f);
  TMTC black(16, 16);
  black.PixelFill(0xFF000000);
  render.render4chPen(black, SStrokeData{8, 8, 1}, 2.0f, 0xFFFFFFFF);
  EXPECT_FLOAT_EQ(stroke.m_wcWork.penCol.r, 255.0f);
  EXPECT_EQ(stroke.m_wcWork.blendCol[1], 0xFFFFFFFFu);
}

// The stored pressure 0.35 only reaches the bitmap path: elliptic watercolour
// dabs are the standard dabs.
TEST_F(PenRender5WaterColorTest, PressureFactorAppliesToBitmapNibsOnly) {
  effects(0, 0, 0);
  stroke.m_penIfTrans = true;
  TMTC wc(8, 8);
  wc.PixelFill(0xFFFFFFFF);
  render.startRender(&wc, 2, 2, 1, nullptr, 0, 0, 0);
  render.render4chPen(wc, SStrokeData{2, 2, 1}, 2.0f, 0xFF000000);
  render.changeMode(PRMODE_Std, 255, -1, 0);
  TMTC std(8, 8);
  std.PixelFill(0xFFFFFFFF);
  render.render4chPen(std, SStrokeData{2, 2, 1}, 2.0f, 0xFF000000);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      ASSERT_EQ(wc.getColor(x, y), std.getColor(x, y)) << x << "," << y;
  EXPECT_EQ(std.getColor(2, 2), 0xFF010101u);

  render.changeMode(PRMODE_WC, 255, -1, 0);
  CPenShapeObj nib;
  SPenShapeData d{};
  d.map.reset();
  d.map.flatRate = 1000;
  d.param.reset(10.0f);
  nib.setData(d);
  TChannel img(10, 10);
  img.PixelFill(0);
  ASSERT_TRUE(nib.setImage(img, false));
  render.setPenShapeObj(&nib, true, true, true);
  TMTC bmp(24, 24);
  bmp.PixelFill(0xFFFFFFFF);
  render.startRender(&bmp, 10, 10, 1, nullptr, 0, 0, 0);
  render.render4chPen(bmp, SStrokeData{10, 10, 1}, 100.0f, 0xFF000000);
  // q = 255 * 22937 (0.35 in 16.16): 89; white under black at 89 is 166.
  EXPECT_EQ(bmp.getColor(10, 10), 0xFFA6A6A6u);
  // Without pressure to opacity the stroke's opacity takes the sample's place.
  stroke.m_penIfTrans = false;
  stroke.setOpaque(0.5f);
  TMTC half(24, 24);
  half.PixelFill(0xFFFFFFFF);
  render.render4chPen(half, SStrokeData{10, 10, 1}, 100.0f, 0xFF000000);
  // 0.35 * 0.5 = 0.17499542 -> 11468 in 16.16; 255 * 11468 >> 16 = 44.
  EXPECT_EQ(half.getColor(10, 10), 0xFFD3D3D3u);
}

// ---------------------------------------------------------------------------
// Row writes of the large ellipse

// The row form of the large ellipse reads a row of the distance table where the
// pixel form reads the column: the same values only while [i][j] and [j][i] are
// one float.
TEST(PenRender5Rows, DistanceTableIsSymmetric) {
  const Single* t = brush5_detail::PenDistanceTable();
  for (int32_t i = 0; i < kPenDistanceTableSize; ++i)
    for (int32_t j = 0; j < i; ++j)
      ASSERT_EQ(std::bit_cast<uint32_t>(t[size_t(i) * kPenDistanceTableSize + size_t(j)]),
                std::bit_cast<uint32_t>(t[size_t(j) * kPenDistanceTableSize + size_t(i)]))
          << i << "," << j;
}

// Every entry is the distance of its indices over 512, each step in single
// precision, whichever form built the table.
TEST(PenRender5Rows, DistanceTableHoldsTheDistances) {
  const Single* t = brush5_detail::PenDistanceTable();
  for (int32_t i = 0; i < kPenDistanceTableSize; ++i)
    for (int32_t j = 0; j < kPenDistanceTableSize; ++j)
      ASSERT_EQ(std::bit_cast<uint32_t>(t[size_t(i) * kPenDistanceTableSize + size_t(j)]),
                std::bit_cast<uint32_t>(std::sqrt(Single(i * i + j * j)) / 512.0f))
          << i << "," << j;
}

#if defined(__SSE2__)
// The row form computes the table's entries where it would read them: every
// entry, four lanes at a time, must be the table's single.
TEST(PenRender5Rows, ComputedDistancesEqualTheTable) {
  const Single* t = brush5_detail::PenDistanceTable();
  for (int32_t i = 0; i < kPenDistanceTableSize; ++i) {
    alignas(16) Single got[kPenDistanceTableSize + 3];
    for (int32_t j = 0; j < kPenDistanceTableSize; j += 4) {
      const __m128 jj = _mm_add_ps(_mm_set1_ps(Single(j)), _mm_setr_ps(0, 1, 2, 3));
      _mm_store_ps(got + j, brush5_detail::rows_detail::Distance4(_mm_set1_ps(Single(i)), jj));
    }
    for (int32_t j = 0; j < kPenDistanceTableSize; ++j)
      ASSERT_EQ(std::bit_cast<uint32_t>(got[j]),
                std::bit_cast<uint32_t>(t[size_t(i) * kPenDistanceTableSize + size_t(j)]))
          << i << "," << j;
  }
}
#endif

// The plain writers at addresses of their own: a renderer given these draws a
// large ellipse in the pixel form (one call per pixel, the table read down its
// column), which the row form of the plain writers must equal byte for byte.
// The calls are counted to show that the pixel form ran.
int64_t gPixelCalls = 0;
void PerPixel8(uint8_t* pixel, int32_t x, int32_t y, uint8_t value, uint8_t coverage) {
  ++gPixelCalls;
  PutPixel8Plain(pixel, x, y, value, coverage);
}
void PerPixel32(psBGRA pixel, int32_t x, int32_t y, Cardinal colour, Cardinal coverage) {
  ++gPixelCalls;
  PutPixel32Plain(pixel, x, y, colour, coverage);
}

// An 8-bit mix that adds: a pixel written twice, or a value of 0 handed to the
// mix, changes the result, where the maximum combine would hide it.
void SumMix8(uint8_t* dst, uint8_t value, uint8_t coverage) {
  *dst = uint8_t((*dst + value + coverage) & 0xFF);
}

struct DabCase {
  Single x, y, r, p;
  int32_t flatRate, degree;  // of the nib
  bool antiOff;
  SGradeMapParam map;
};

class PenRender5RowsTest : public PenRender5Test {
 protected:
  void TearDown() override {
    ResetStrokePixelWriters();
    PenRender5Test::TearDown();
  }
  // The same settings on the renderer writing rows and on the one writing pixels.
  void set(const DabCase& c) {
    for (CPenRender5* r : {&render, &pixels}) {
      SPenParam p{};
      p.reset(2.0f);
      p.flatRate = c.flatRate;
      p.degree = c.degree;
      r->changePenParam(p);
      SPenAttr a{};
      a.antiOff = c.antiOff ? 1 : 0;
      r->changePenAttr(a);
      r->changeGradeParam(c.map);
    }
  }
  // The dab through both renderers onto two copies of one random ground, 8-bit
  // then 32-bit in each mode; every byte must agree.
  void expectSame(const DabCase& c, std::mt19937& rng, int32_t w, int32_t h) {
    set(c);
    const SStrokeData at{c.x, c.y, c.p};
    const auto where = [&] {
      std::ostringstream os;
      os << "dab (" << c.x << ", " << c.y << ") r " << c.r << " p " << c.p << " nib " << c.flatRate
         << "/" << c.degree << " anti-off " << c.antiOff << " map " << int(c.map.mapType) << "/"
         << c.map.flatRate << "/" << c.map.addRate;
      return os.str();
    };
    for (const fptrPixelMix8 mix : {fptrPixelMix8(nullptr), fptrPixelMix8(&SumMix8)}) {
      SetCurrentPixelMix8(mix);
      TChannel rows(w, h);
      TChannel each(w, h);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          *rows.seek(x, y) = *each.seek(x, y) = uint8_t(rng());
      const uint8_t value = uint8_t(rng() | 1);
      render.render1chPen(rows, at, c.r, value);
      pixels.render1chPen(each, at, c.r, value);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          ASSERT_EQ(rows.getColor(x, y), each.getColor(x, y))
              << "8-bit, " << (mix ? "sum" : "max") << ", pixel " << x << "," << y << ", "
              << where();
    }
    SetCurrentPixelMix8(nullptr);
    // "Over" also onto an opaque ground, a painted layer's usual state, where its
    // row mixes whole groups of pixels at a time.
    struct Mode {
      ePenRenderMode mode;
      fptrPixelPut4core mix;
      bool opaque;
    };
    for (const Mode m : {Mode{PRMODE_Std, MixPixelAlphaOver, false},
                         Mode{PRMODE_Std, MixPixelAlphaOver, true}, Mode{PRMODE_Std, nullptr, false},
                         Mode{PRMODE_Erase, nullptr, false}}) {
      SetCurrentPixelMix32(m.mix);
      const Cardinal colour = Cardinal(rng());
      const Cardinal erase = Cardinal(rng()) & 0x00FFFFFFu;
      for (CPenRender5* r : {&render, &pixels}) {
        r->changeMode(uint8_t(m.mode), 255, -1, 0);
        r->startRender(nullptr, c.x, c.y, c.p, nullptr, 0, 0, erase);
      }
      TMTC rows(w, h);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          rows.pixelAt(x, y)->all = m.opaque       ? Cardinal(rng()) | 0xFF000000u
                                    : rng() % 8 == 0 ? 0u
                                                     : Cardinal(rng());
      TMTC each(w, h);
      ASSERT_TRUE(each.CopyFrom(rows));
      render.render4chPen(rows, at, c.r, colour);
      pixels.render4chPen(each, at, c.r, colour);
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          ASSERT_EQ(rows.getColor(x, y), each.getColor(x, y))
              << "32-bit, mode " << int(m.mode) << (m.mix ? " over" : " coverage")
              << (m.opaque ? " opaque" : "") << ", pixel "
              << x << "," << y << ", " << where();
    }
    for (CPenRender5* r : {&render, &pixels})
      r->changeMode(uint8_t(PRMODE_Std), 255, -1, 0);
    SetCurrentPixelMix32(nullptr);
  }

  CPenRender5 pixels{&stroke, false};
};

// The row writes in each form the processor can run: eight lanes where it has
// AVX2, then four.
class PenRender5RowFormsTest : public PenRender5RowsTest,
                               public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    PenRender5RowsTest::SetUp();
    if (GetParam() && !brush5_detail::DabRowsAvx2Usable())
      GTEST_SKIP() << "no AVX2 on this processor";
    brush5_detail::SetDabRowsAvx2(GetParam());
  }
  void TearDown() override {
    brush5_detail::SetDabRowsAvx2(true);
    PenRender5RowsTest::TearDown();
  }
};
INSTANTIATE_TEST_SUITE_P(Lanes, PenRender5RowFormsTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "Eight" : "Four";
                         });

TEST_P(PenRender5RowFormsTest, RowWritesEqualThePerPixelWriter) {
  SetStrokePixelWriter8(&PerPixel8);
  SetStrokePixelWriter32(&PerPixel32);
  gPixelCalls = 0;
  SGradeMapParam linear{};
  linear.reset();
  SGradeMapParam plateau = linear;  // full density out to 0.2, then soft
  plateau.flatRate = 200;
  SGradeMapParam solid = linear;  // full density everywhere
  solid.flatRate = 1000;
  SGradeMapParam lifted = linear;  // never below 40 percent
  lifted.mapType = GMAP_ROUNDTOP;
  lifted.addRate = 400;
  std::mt19937 rng(27);

  // The edge values: the thresholds of the large path (r 2 on 8 bits, 1 on 32),
  // centres on whole and half pixels and at each edge of the image, pressures
  // that give values of 0 only, one full value below 255, and saturation, both
  // ellipse forms, anti-aliasing off, and maps with no soft part, no full part,
  // or both.
  const DabCase edges[] = {
      {20, 20, 2.0f, 1, 1000, 0, false, linear},
      {20, 20, 1.0f, 1, 1000, 0, false, linear},
      {20.5f, 19.5f, 1.5f, 0.7f, 1000, 0, false, plateau},
      {0, 0, 9, 1, 1000, 0, false, plateau},
      {-9.5f, 12, 10, 1, 1000, 0, false, plateau},
      {47.5f, 39.5f, 9, 1, 1000, 0, false, plateau},
      {55, 20, 9, 1, 1000, 0, false, linear},
      {20, 20, 12, 0.001f, 1000, 0, false, plateau},
      {20, 20, 12, 0.5f, 1000, 0, false, solid},
      {20, 20, 12, 1.7f, 1000, 0, false, plateau},
      {20, 20, 12, 1, 1000, 0, true, plateau},
      {20, 20, 12, 1, 1000, 0, false, solid},
      {20, 20, 12, 1, 1000, 0, false, lifted},
      {20, 20, 15, 1, 400, 0, false, plateau},     // columns
      {20, 20, 15, 1, 400, 900, false, plateau},   // rows
      {20, 20, 15, 1, 300, 1200, false, plateau},  // rows, sheared
      {20, 20, 15, 1, 300, 300, false, plateau},   // columns, sheared
  };
  for (const DabCase& c : edges) {
    expectSame(c, rng, 48, 40);
    if (HasFatalFailure()) return;
  }

  // Rows through the middle of wide dabs: soft parts longer than one row write
  // (256 pixels) on both sides of the full run, or a row soft from end to end,
  // cut by the left edge; and the top and bottom rows of wide dabs, which have
  // many edge pixels at each end, or are edge pixels from end to end.
  for (const DabCase& c : {DabCase{380, 12, 400, 1, 1000, 0, false, plateau},
                           DabCase{-40, 10, 400, 0.6f, 1000, 0, false, linear},
                           DabCase{300.5f, 11.5f, 420, 1, 1000, 0, false, lifted},
                           DabCase{380, 403, 400, 1, 1000, 0, false, plateau},
                           DabCase{390.5f, -388.5f, 400, 0.9f, 1000, 0, false, linear},
                           DabCase{410, 415.5f, 420, 1, 1000, 0, true, plateau}}) {
    expectSame(c, rng, 800, 24);
    if (HasFatalFailure()) return;
  }

  // Seeded random dabs over every setting.
  const SGradeMapParam maps[] = {linear, plateau, solid, lifted};
  for (int32_t i = 0; i < 300; ++i) {
    DabCase c{};
    c.r = 1.0f + Single(rng() % 3000) / 100.0f;
    c.x = -c.r - 2 + Single(rng() % 1000) / 1000.0f * (64 + 2 * c.r + 4);
    c.y = -c.r - 2 + Single(rng() % 1000) / 1000.0f * (48 + 2 * c.r + 4);
    const uint32_t pick = rng() % 8;
    c.p = pick == 0 ? 1.0f : pick == 1 ? 0.002f : Single(rng() % 1200) / 1000.0f;
    c.flatRate = rng() % 2 == 0 ? 1000 : int32_t(rng() % 1001);
    c.degree = int32_t(rng() % 3600);
    c.antiOff = rng() % 6 == 0;
    if (rng() % 2 == 0) {
      c.map = maps[rng() % 4];
    } else {
      c.map.mapType = eGradeMap(rng() % GMAP_MAX_NUM);
      c.map.flatRate = int32_t(rng() % 1001);
      c.map.addRate = int32_t(rng() % 1001);
    }
    expectSame(c, rng, 64, 48);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(gPixelCalls, 0);
}

}  // namespace
}  // namespace pen_render5_test
