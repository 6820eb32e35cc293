#include "main/brush/dabDiscs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "main/brush/penTC.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/raster/channelDraw.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "support/blurDabReference.h"

namespace {

// ---------------------------------------------------------------------------
// Recording pixel puts

using SPut = testsupport::SPixelPut;
using testsupport::ReferenceBlurDab;

std::vector<SPut> gPuts;

void RecordImagePut(TMTC&, int32_t x, int32_t y, Cardinal colour, Cardinal coverage) {
  gPuts.push_back(SPut{x, y, colour, coverage});
}

void RecordChannelPut(TChannel&, int32_t x, int32_t y, uint8_t value, uint8_t coverage) {
  gPuts.push_back(SPut{x, y, value, coverage});
}

// The maximum combine behind another address, so the span drawers take their
// per-pixel path.
void CombineMaxPerPixel(uint8_t* dst, uint8_t value, uint8_t coverage) {
  PixelCombineMax8(dst, value, coverage);
}

class DabDiscs : public ::testing::Test {
 protected:
  DabDiscs() {
    gPuts.clear();
    ResetStrokePixelWriters();
  }
  ~DabDiscs() override {
    SetImagePixelPutProc(nullptr);
    SetChannelPixelPutProc(nullptr);
    ResetStrokePixelWriters();
  }
};

std::vector<uint8_t> Row(const TChannel& ch, int32_t y) {
  std::vector<uint8_t> out;
  for (int32_t x = 0; x < ch.Width(); ++x)
    out.push_back(ch.getColor(x, y));
  return out;
}

// ---------------------------------------------------------------------------
// Solid discs

TEST_F(DabDiscs, ASpanCoversItsEndPixelsByTheirCoveredPart) {
  TChannel ch(6, 8);
  ch.PixelFill(0);
  // Row 5 passes through the centre: its span runs from 1.25 to 3.75.
  FillDiscChannel(ch, 255, 2.5f, 5.0f, 1.25f, 1.0f);
  EXPECT_EQ(Row(ch, 5), (std::vector<uint8_t>{0, 191, 255, 191, 0, 0}));
}

TEST_F(DabDiscs, DiscRowsFromTheirUpperEdges) {
  TChannel ch(8, 8);
  ch.PixelFill(0);
  // Rows 2 .. 5; the half-width at each row's upper edge: row 2 lies on the
  // circle (skipped), row 3 sqrt(3), rows 4 and 5 at 2 and sqrt(3); the last
  // row is covered 6 - 5 = 1.
  FillDiscChannel(ch, 255, 4.0f, 4.0f, 2.0f, 1.0f);
  EXPECT_EQ(Row(ch, 2), (std::vector<uint8_t>(8, 0)));
  EXPECT_EQ(Row(ch, 3), (std::vector<uint8_t>{0, 0, 186, 255, 255, 186, 0, 0}));
  EXPECT_EQ(Row(ch, 4), (std::vector<uint8_t>{0, 0, 255, 255, 255, 255, 0, 0}));
  EXPECT_EQ(Row(ch, 5), (std::vector<uint8_t>{0, 0, 186, 255, 255, 186, 0, 0}));
  EXPECT_EQ(Row(ch, 6), (std::vector<uint8_t>(8, 0)));
}

TEST_F(DabDiscs, ADiscBelowHalfAPixelIsOneSpanAtHalfOpacity) {
  TChannel ch(6, 6);
  ch.PixelFill(0);
  FillDiscChannel(ch, 255, 2.5f, 3.5f, 0.4f, 1.0f);
  // 0.5 * 0.8 * 255 = 102 on row 3 only.
  for (int32_t y = 0; y < 6; ++y)
    EXPECT_EQ(Row(ch, y),
              y == 3 ? (std::vector<uint8_t>{0, 0, 102, 0, 0, 0}) : std::vector<uint8_t>(6, 0))
        << y;
}

TEST_F(DabDiscs, ColumnsAreRowsTransposed) {
  TChannel rows(16, 16), cols(16, 16);
  rows.PixelFill(0);
  cols.PixelFill(0);
  FillDiscChannel(rows, 200, 7.3f, 8.6f, 4.7f, 0.8f);
  FillDiscChannel2(cols, 200, 8.6f, 7.3f, 4.7f, 0.8f);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      ASSERT_EQ(rows.getColor(x, y), cols.getColor(y, x)) << x << ", " << y;
}

// A span that enters the channel from the left writes only what covers the
// pixels inside: column 0 keeps its own coverage, even when it is the span's
// last pixel.
TEST_F(DabDiscs, ASpanCutByTheLeftEdgeKeepsItsOwnCoverages) {
  TChannel ch(4, 8);
  ch.PixelFill(0);
  FillDiscChannel(ch, 255, 0.5f, 5.0f, 1.25f, 1.0f);  // -0.75 .. 1.75
  EXPECT_EQ(Row(ch, 5), (std::vector<uint8_t>{255, 191, 0, 0}));
  ch.PixelFill(0);
  FillDiscChannel(ch, 255, -0.5f, 5.0f, 1.25f, 1.0f);  // -1.75 .. 0.75
  EXPECT_EQ(Row(ch, 5), (std::vector<uint8_t>{191, 0, 0, 0}));
}

TEST_F(DabDiscs, NothingForNoOpacityBadInputOrADiscOffTheChannel) {
  struct Case {
    Single x, y, r, opacity;
  };
  for (const Case& c :
       {Case{4, 4, 2, 0}, Case{4, 4, 2, -1}, Case{NAN, 4, 2, 1}, Case{4, 4, INFINITY, 1},
        Case{4, 4, -2, 1}, Case{-3, 4, 2, 1}, Case{4, 20, 2, 1}}) {
    TChannel ch(8, 8);
    ch.PixelFill(0);
    SetChannelPixelPutProc(&RecordChannelPut);
    FillDiscChannel(ch, 255, c.x, c.y, c.r, c.opacity);
    FillDiscChannel2(ch, 255, c.x, c.y, c.r, c.opacity);
    FillDiscChannel3(ch, 255, c.x, c.y, c.r, c.opacity);
    FillDiscChannel4(ch, 255, c.x, c.y, c.r, c.opacity);
    EXPECT_TRUE(gPuts.empty()) << c.x << " " << c.r << " " << c.opacity;
    for (int32_t y = 0; y < 8; ++y)
      ASSERT_EQ(Row(ch, y), std::vector<uint8_t>(8, 0));
  }
}

TEST_F(DabDiscs, TheInstalledWriterSeesEveryCoverage) {
  TChannel ch(8, 8);
  ch.PixelFill(0);
  SetChannelPixelPutProc(&RecordChannelPut);
  FillDiscChannel3(ch, 77, 2.5f, 5.0f, 1.25f, 1.0f);
  std::vector<SPut> row5;
  for (const SPut& p : gPuts)
    if (p.y == 5) row5.push_back(p);
  EXPECT_EQ(row5, (std::vector<SPut>{{1, 5, 77, 191}, {2, 5, 77, 255}, {3, 5, 77, 191}}));
  gPuts.clear();
  FillDiscChannel4(ch, 77, 5.0f, 2.5f, 1.25f, 1.0f);
  EXPECT_TRUE(std::find(gPuts.begin(), gPuts.end(), SPut{5, 2, 77, 255}) != gPuts.end());
  EXPECT_EQ(Row(ch, 5), std::vector<uint8_t>(8, 0));  // nothing reached the channel
}

// The raise of the inner pixels under the maximum combine equals the combine
// called for every pixel, and the installed plain callback gives the same.
TEST_F(DabDiscs, TheSpanRaiseEqualsThePerPixelCombine) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<Single> pos(-8.0f, 72.0f), rad(0.0f, 30.0f), op(0.0f, 1.3f);
  for (int iteration = 0; iteration < 200; ++iteration) {
    SCOPED_TRACE(iteration);
    const Single x = pos(gen), y = pos(gen), r = rad(gen), o = op(gen);
    const uint8_t value = uint8_t(gen());
    TChannel fast(64, 48), slow(64, 48), installed(64, 48);
    for (TChannel* ch : {&fast, &slow, &installed})
      for (int32_t yy = 0; yy < 48; ++yy)
        for (int32_t xx = 0; xx < 64; ++xx)
          *ch->seek(xx, yy) = uint8_t((xx * 7 + yy * 13) & 0x7F);
    const bool columns = iteration % 2 == 1;
    (columns ? FillDiscChannel2 : FillDiscChannel)(fast, value, x, y, r, o);
    (columns ? FillDiscChannel4 : FillDiscChannel3)(installed, value, x, y, r, o);
    SetCurrentPixelMix8(&CombineMaxPerPixel);
    (columns ? FillDiscChannel2 : FillDiscChannel)(slow, value, x, y, r, o);
    SetCurrentPixelMix8(nullptr);
    for (int32_t yy = 0; yy < 48; ++yy) {
      ASSERT_EQ(Row(fast, yy), Row(slow, yy)) << yy;
      ASSERT_EQ(Row(installed, yy), Row(slow, yy)) << yy;
    }
  }
}

// ---------------------------------------------------------------------------
// Air-brush dabs

TEST(FixedLength, EqualsTheLongDoubleLength) {
  std::mt19937 gen(11);
  const int32_t kEdges[] = {0,
                            1,
                            -1,
                            65535,
                            65536,
                            32768,
                            (1 << 28) - 1,
                            -(1 << 28) + 1,
                            1 << 28,
                            INT32_MAX,
                            INT32_MIN + 1,
                            46341 << 10};
  for (const int32_t a : kEdges)
    for (const int32_t b : kEdges)
      ASSERT_EQ(::detail::FixedLength(a, b), FixedHypotScaled(a, b)) << a << ", " << b;
  for (int iteration = 0; iteration < 200000; ++iteration) {
    const int shift = iteration % 29;  // lengths of every magnitude up to 2^28
    const int32_t a = int32_t(gen()) >> (3 + shift);
    const int32_t b = int32_t(gen()) >> (3 + (iteration / 29) % 29);
    ASSERT_EQ(::detail::FixedLength(a, b), FixedHypotScaled(a, b)) << iteration;
  }
  // Near the halves: n = k^2 + k and k^2 + k + 1 for k up to 2^28.
  for (int64_t k = 1; k < (int64_t{1} << 28); k = k * 3 + 1) {
    for (int64_t n : {k * k + k, k * k + k + 1}) {
      const auto a = int32_t(std::sqrt(double(n) / 2));
      const int64_t rest = n - int64_t{a} * a;
      const auto b = int32_t(std::sqrt(double(rest)));
      ASSERT_EQ(::detail::FixedLength(a, b), FixedHypotScaled(a, b)) << a << ", " << b;
    }
  }
}

// The coverage the profile gives at 16.16 distance d.
Cardinal ProfileCoverage(int64_t d, Single r, Single opacity) {
  const int64_t rFx = FloatToFixed(r);
  if (d >= rFx) return 0;
  const int64_t v =
      (int64_t{GetAirbrushMap()[size_t(d * 2047 / rFx)]} * FloatToFixed(opacity) >> 16) >> 16;
  return Cardinal(std::clamp<int64_t>(v, 0, 255));
}

TEST_F(DabDiscs, SoftDotShadesByTheProfile) {
  TMTC image(16, 16);
  image.PixelFill(0xFFFFFFFFu);
  SetImagePixelPutProc(&RecordImagePut);
  DrawSoftDot(image, 0xFF102030u, 8.5f, 8.5f, 4.0f, 0.5f);
  ASSERT_FALSE(gPuts.empty());
  for (const SPut& p : gPuts) {
    const int64_t d = FixedHypotScaled(FloatToFixed(Single(p.x) + 0.5f - 8.5f),
                                       FloatToFixed(Single(p.y) + 0.5f - 8.5f));
    EXPECT_EQ(p.coverage, ProfileCoverage(d, 4.0f, 0.5f)) << p.x << ", " << p.y;
    EXPECT_NE(p.coverage, 0u);
    EXPECT_EQ(p.colour, 0xFF102030u);
  }
  const SPut centre{8, 8, 0xFF102030u, 127};  // full density at half opacity
  EXPECT_NE(std::find(gPuts.begin(), gPuts.end(), centre), gPuts.end());
  EXPECT_EQ(image.getColor(8, 8), 0xFFFFFFFFu);  // the recorder wrote nothing
}

TEST_F(DabDiscs, SoftCircleWritesThroughThePlainWriter) {
  TMTC image(16, 16), expected(16, 16);
  image.PixelFill(0xFFFFFFFFu);
  expected.PixelFill(0xFFFFFFFFu);
  SetImagePixelPutProc(&RecordImagePut);  // not used by the plain writer
  DrawSoftCircle(image, 0xFF000000u, 6.0f, 7.0f, 3.0f, 1.0f);
  EXPECT_TRUE(gPuts.empty());
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const int64_t d = FixedHypotScaled(FloatToFixed(Single(x) + 0.5f - 6.0f),
                                         FloatToFixed(Single(y) + 0.5f - 7.0f));
      const Cardinal c = ProfileCoverage(d, 3.0f, 1.0f);
      if (c != 0) PixelPutCoverage(expected.pixelAt(x, y), 0xFF000000u, c);
    }
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      ASSERT_EQ(image.getColor(x, y), expected.getColor(x, y)) << x << ", " << y;
}

TEST_F(DabDiscs, PenDotPaintsTheTipOrTheBackground) {
  TMTC source(16, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      source.pixelAt(x, y)->all = (x < 8 ? 0xFF000000u : 0x00000000u) | Cardinal(x + 16 * y);
  CPenTC tip;
  ASSERT_TRUE(tip.init(source, 8.0f, 8.0f, 2.0f));  // iszR 5, box from (3, 3)
  TMTC image(16, 16);
  SetImagePixelPutProc(&RecordImagePut);
  // Drawn where it was captured, each pixel takes its own source colour.
  DrawPenDot(image, 0xFFABCDEFu, tip, 8.0f, 8.0f, 2.0f, 1.0f);
  ASSERT_FALSE(gPuts.empty());
  for (const SPut& p : gPuts) {
    const Cardinal c = source.getColor(p.x, p.y);
    EXPECT_EQ(p.colour, (c >> 24) != 0 ? c : 0xFFABCDEFu) << p.x << ", " << p.y;
  }
  // Without room in the tip for the dab, nothing.
  gPuts.clear();
  DrawPenDot(image, 0xFFABCDEFu, tip, 8.0f, 8.0f, 6.0f, 1.0f);
  DrawPenDot(image, 0xFFABCDEFu, CPenTC{}, 8.0f, 8.0f, 2.0f, 1.0f);
  EXPECT_TRUE(gPuts.empty());
}

// The finger tip of the level-2 engine: each move captures the patch under
// the tip and paints the one captured a step before, so colour is dragged
// along the stroke.
TEST_F(DabDiscs, AFingerTipStrokeDragsColourAcrossAnEdge) {
  TMTC image(24, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 24; ++x)
      image.pixelAt(x, y)->all = x < 10 ? 0xFF000000u : 0xFFFFFFFFu;
  const TMTC before(image);
  TStroke stroke;
  stroke.SetDrawMode(DM_RUBPEN);
  stroke.SetPenWidth(3.0f);
  stroke.initBeginStroke(image, 6.0f, 8.0f, 1.0f, sBGRA{.all = 0xFFFFFFFFu});
  int32_t dabs = 0;
  for (Single x = 7.0f; x <= 16.0f; x += 1.0f) {
    if (!stroke.nextDoubleRubPen(image, x, 8.0f)) continue;
    const CPenTC* tip = stroke.getLastPenTC();
    ASSERT_NE(tip, nullptr);
    DrawPenDot(image, 0xFFFFFFFFu, *tip, x, 8.0f, 3.0f, 1.0f);
    ++dabs;
  }
  EXPECT_EQ(dabs, 10);
  int32_t darkened = 0;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 10; x < 24; ++x)
      if (image.getColor(x, y) != before.getColor(x, y)) ++darkened;
  EXPECT_GT(darkened, 10);
  // On the stroke's line the white side turned dark just past the edge.
  EXPECT_LT(image.getColor(11, 8) & 0xFFu, 0x80u);
  EXPECT_EQ(image.getColor(11, 0), 0xFFFFFFFFu);  // far from the tip
}

// ---------------------------------------------------------------------------
// Blur discs

TEST_F(DabDiscs, BlurDiscsEqualTheDirectBoxSums) {
  struct Case {
    int32_t radius;
    Single cx, cy, size, strength;
  };
  TMTC pen(40, 40);
  CBlockVMTC tiles(40, 40);
  ASSERT_TRUE(tiles.isEnable());
  SetImagePixelPutProc(&RecordImagePut);
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    std::mt19937 gen(seed);
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        Cardinal c = gen();
        if ((c & 3u) == 0) c &= 0x00FFFFFFu;
        tiles.setPixel(x, y, c);
      }
    for (const Case& c : {Case{1, 20.3f, 30.7f, 4.5f, 1.0f}, Case{0, 10, 10, 3, 0.5f},
                          Case{3, 1.2f, 38.5f, 7.25f, 0.8f}, Case{45, 20, 20, 5, 2}}) {
      for (const bool weighted : {true, false}) {
        SCOPED_TRACE(testing::Message() << seed << " r" << c.radius << " w" << weighted);
        gPuts.clear();
        EXPECT_TRUE((weighted ? FillDiscBlockImage : FillDiscBlockImage2)(
            pen, tiles, c.radius, c.cx, c.cy, c.size, c.strength));
        EXPECT_EQ(gPuts,
                  ReferenceBlurDab(tiles, pen, c.radius, c.cx, c.cy, c.size, c.strength, weighted));
      }
    }
  }
}

// A spread far past the image: the corner pixels repeat about s^2 times, the
// edge ones s times, which 64-bit sums could not hold for the widest spread.
TEST_F(DabDiscs, BlurDiscsOfAHugeSpreadWeighTheRepeatedEdges) {
  CBlockVMTC tiles(2, 1);
  tiles.setPixel(0, 0, 0xFF000000u);
  tiles.setPixel(1, 0, 0xFF0000FFu);
  TMTC pen(2, 1);
  SetImagePixelPutProc(&RecordImagePut);
  for (const int32_t s : {1, 1000, 1 << 19, INT32_MAX}) {
    gPuts.clear();
    ASSERT_TRUE(FillDiscBlockImage2(pen, tiles, s, 0.5f, 0.5f, 1.0f, 1.0f));
    ASSERT_EQ(gPuts.size(), 1u);
    // Pixel 0: column 0 repeats s + 1 times, column 1 s times.
    const unsigned __int128 blue = (unsigned __int128)255 * s / (2 * (unsigned __int128)s + 1);
    EXPECT_EQ(gPuts[0].colour, Cardinal(blue)) << s;
    EXPECT_EQ(gPuts[0].coverage, 255u);
  }
}

TEST_F(DabDiscs, BlurDiscsMissingThePenOrNotFiniteDrawNothing) {
  TMTC pen(16, 16);
  CBlockVMTC tiles(16, 16);
  SetImagePixelPutProc(&RecordImagePut);
  EXPECT_FALSE(FillDiscBlockImage(pen, tiles, 2, 40.0f, 8.0f, 4.0f, 1.0f));
  EXPECT_FALSE(FillDiscBlockImage2(pen, tiles, 2, NAN, 8.0f, 4.0f, 1.0f));
  EXPECT_FALSE(FillDiscBlockImage(pen, tiles, 2, 8.0f, 8.0f, INFINITY, 1.0f));
  EXPECT_FALSE(FillDiscBlockImage(pen, tiles, 2, 8.0f, 8.0f, -1.0f, 1.0f));
  EXPECT_TRUE(gPuts.empty());
}

}  // namespace
