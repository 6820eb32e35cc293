#include "main/brush/tone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "main/raster/tmtc.h"

namespace {

// ---- Names and spot functions -----------------------------------------------------

TEST(ToneNames, DisplayNamesByTheLowSevenBits) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "円(網)"}, {1, "円(単)"},   {2, "円(Cos)"},   {3, "線"},       {4, "線(X)"},
      {5, "線(Y)"},  {6, "スクエア"}, {7, "クロス"},    {8, "ダイヤ"},   {9, "菱形"},
      {10, "???"},   {127, "???"},    {0x80, "円(網)"}, {0x85, "線(Y)"}, {-1, "???"},
  };
  for (const auto& [type, name] : cases)
    EXPECT_EQ(GetTonePatternName(type), name) << type;
}

TEST(ToneNames, AttributeInitClearsAndSetsGenName) {
  SToneAttr a{3, 600, 75, 40, 45, 2, false, "x"};
  ToneAttrInit(a);
  EXPECT_EQ(a.pattern, 0);
  EXPECT_EQ(a.dpi, 0);
  EXPECT_EQ(a.line, 0);
  EXPECT_EQ(a.percent, 0);
  EXPECT_EQ(a.degree, 0);
  EXPECT_EQ(a.band, 0);
  EXPECT_TRUE(a.genName);
  EXPECT_TRUE(a.name.empty());
}

TEST(ToneSpot, ValuesOfEachShape) {
  struct Case {
    int32_t type;
    double u, v, expected;
  };
  const Case cases[] = {
      {tptRound, 0.5, 0.25, 0.6875},    // |u| + |v| <= 1: 1 - 0.25 - 0.0625
      {tptRound, 0.75, -0.5, -0.6875},  // outside: 0.0625 + 0.25 - 1
      {tptSimpleDot, 0.75, -0.5, 0.1875},
      {tptCosDot, 0, 0, 1},
      {tptCosDot, 1, 0, 0},
      {tptLine, 0.3, -0.5, -0.5},
      {tptLineX, 0.3, -0.5, 0.3},
      {tptLineY, 0.3, -0.5, -0.5},
      {tptSquare, 0.2, -0.7, -0.7},
      {tptCross, 0.2, -0.7, -0.2},
      {tptDiamond, 0.25, 0.25, 0.875},  // a + b <= 0.75
      {tptDiamond, 0.5, -0.5, 0.075},   // <= 1.23: 1 - (0.5 + 0.425)
      {tptDiamond, 0.9, 0.9, -0.98},    // beyond: 0.01 + 0.01 - 1
      {tptRhomboid, 0.5, -0.5, 0.475},  // (0.45 + 0.5) / 2
      {12, 0.5, -0.5, 0.475},           // above 9: the rhomboid
  };
  for (const Case& c : cases)
    EXPECT_NEAR(double(ToneSpotValue(c.type, c.u, c.v)), c.expected, 1e-12) << c.type;
}

// ---- Lattice geometry -------------------------------------------------------------

TEST(ToneMakerGeometry, LatticeForAnglesAndPitches) {
  struct Case {
    Single deg, pitch;
    int32_t n, A, B, tileW, tileH;
    Single k, trueDeg, d;
  };
  const Case cases[] = {
      // sin 0 = 0: fa = 0, fb = 8; m = 1 already has e = 0.
      {0, 8, 1, 0, 8, 8, 8, 4, 0, 8},
      // fa = fb = 7.0710678: e(14) = 2 * dist(98.99495) = 0.0101 is the first below 0.05;
      // A = B = trunc(98.99495 + 0.15) = 99; d = 99 * sqrt(2) / 14 = 10.00051.
      {45, 10, 14, 99, 99, 198, 99, 0, 45, 10.000510f},
      // fa = 3, fb = 5.1961524: e(5) = dist(15) + dist(25.98076) = 0.0192.
      // U = sqrt(225 + 676) = 30.016662; k = 11 div 2; atan2(15, 26) = 29.98164 degrees.
      {30, 6, 5, 15, 26, 41, 26, 5, 29.981639f, 6.0033324f},
      // The mirror image: k = -11 div 2 = -5, truncated toward zero.
      {60, 6, 5, 26, 15, 41, 26, -5, 60.018361f, 6.0033324f},
      // cos 90 is a tiny negative number: B = trunc(0.15 - 3.5e-7) = 0.
      {90, 8, 1, 8, 0, 8, 8, -4, 90, 8},
  };
  for (const Case& c : cases) {
    CToneMaker mk;
    ASSERT_TRUE(mk.buildTone(tptSimpleDot, c.pitch, c.deg, 50, 0)) << c.deg << " " << c.pitch;
    EXPECT_EQ(mk.n, c.n) << c.deg;
    EXPECT_EQ(mk.A, c.A) << c.deg;
    EXPECT_EQ(mk.B, c.B) << c.deg;
    EXPECT_EQ(mk.tile().Width(), c.tileW) << c.deg;
    EXPECT_EQ(mk.tile().Height(), c.tileH) << c.deg;
    EXPECT_EQ(mk.k, c.k) << c.deg;
    EXPECT_NEAR(mk.trueDeg, c.trueDeg, 1e-4) << c.deg;
    EXPECT_NEAR(mk.d, c.d, 1e-5) << c.deg;
    EXPECT_FLOAT_EQ(mk.degree, c.deg);
    EXPECT_NEAR(mk.fa, Single(c.A) / Single(c.n), 1e-6);
    EXPECT_NEAR(mk.fb, Single(c.B) / Single(c.n), 1e-6);
    EXPECT_NEAR(mk.cp.x, (mk.fa + mk.fb) / 2, 1e-6);
    EXPECT_NEAR(mk.cp.y, (mk.fb - mk.fa) / 2, 1e-6);
  }
}

TEST(ToneMakerGeometry, PitchLimitsAndRejectedRequestsChangeNothing) {
  struct Case {
    Single pitch, deg;
    bool accepted;
  };
  const Case cases[] = {
      {2, 0, false},
      {3, 0, true},
      {128, 0, true},
      {130, 0, false},
      {2.9f, 0, false},  // n = 10, B = 29: d = 2.9
      {NAN, 0, false},
      {8, NAN, false},
      {INFINITY, 0, false},
      {-8, 0, false},
      {1e-20f, 0, false},
      {1e20f, 0, false},
      // Angles whose lattice vector has a negative component: the tile would
      // have a negative or shrunken size.
      {8, -30, false},
      {8, 135, false},
      {8, 200, false},
  };
  for (const Case& c : cases) {
    CToneMaker mk;
    ASSERT_TRUE(mk.buildTone(tptSimpleDot, 8, 0, 50, 0));
    const uint8_t before = mk.getTone(3, 3);
    EXPECT_EQ(mk.buildTone(tptSimpleDot, c.pitch, c.deg, 50, 0), c.accepted)
        << c.pitch << " " << c.deg;
    if (!c.accepted) {
      EXPECT_EQ(mk.d, 8);
      EXPECT_EQ(mk.B, 8);
      EXPECT_EQ(mk.getTone(3, 3), before);
    }
  }
  // A NaN percentage is refused too.
  CToneMaker mk;
  EXPECT_FALSE(mk.buildTone(tptSimpleDot, 8, 0, NAN, 0));
  EXPECT_FALSE(mk.isBuilt());
  EXPECT_EQ(mk.getTone(0, 0), 0);
}

// ---- Tile values at angle 0, pitch 8 --------------------------------------------
//
// With A = 0, B = 8, k = 4: tile pixel (x, y) has u = (2x + 1) / 8 - 1 and v =
// 2 frac((y + 4.5) / 8) - 1, and canvas row y lies on tile row (y + 4) mod 8,
// so on the canvas |u| = a / 8 and |v| = b / 8 with a = |2 (x mod 8) - 7| and
// b = |2 (y mod 8) - 7|, each 1, 3, 5 or 7. For the simple dot the stored value
// is u^2 + v^2 - 1 = (a^2 + b^2) / 64 - 1; the scan finds min -62/64 and max
// 34/64, so the normalised value is (a^2 + b^2 - 2) / 96. The 64 sums sorted:
// 2 x4, 10 x8, 18 x4, 26 x8, 34 x8, 50 x12, 58 x8, 74 x8, 98 x4.
// Entry i takes index 64 i div 100: entry 50 is index 32 (sum 50), entries 50
// to 68 share it, entry 45 is index 28 (sum 34), entry 30 index 19 (sum 26),
// entry 70 index 44 (sum 58).

int32_t SumAt(int32_t x, int32_t y) {
  auto m = [](int32_t v) { return ((v % 8) + 8) % 8; };
  const int32_t a = std::abs(2 * m(x) - 7), b = std::abs(2 * m(y) - 7);
  return a * a + b * b;
}

std::vector<std::string> ToneArt(const CToneMaker& mk, int32_t x0, int32_t y0) {
  std::vector<std::string> rows;
  for (int32_t y = y0; y < y0 + 8; ++y) {
    std::string row;
    for (int32_t x = x0; x < x0 + 8; ++x) {
      const uint8_t t = mk.getTone(x, y);
      row += t == 255 ? '#' : t == 0 ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(ToneMakerTile, FiftyPercentWithoutBandCoversTheSumsUpToFifty) {
  CToneMaker mk;
  ASSERT_TRUE(mk.buildTone(tptSimpleDot, 8, 0, 50, 0));
  // limitL = limitR = 0.5: values up to 0.5 are dot.
  EXPECT_FLOAT_EQ(mk.limitL, 0.5f);
  EXPECT_FLOAT_EQ(mk.limitR, 0.5f);
  EXPECT_EQ(mk.percentTable()[50].nextCount, 18);
  EXPECT_EQ(mk.percentTable()[50].prevCount, 0);
  EXPECT_EQ(mk.percentTable()[50].run, 12);
  const std::vector<std::string> expected = {
      "...##...", ".######.", ".######.", "########",
      "########", ".######.", ".######.", "...##...",
  };
  EXPECT_EQ(ToneArt(mk, 0, 0), expected);
  // The same on every cell, negative positions included.
  EXPECT_EQ(ToneArt(mk, -16, 24), expected);
  for (int32_t y = -9; y < 20; ++y)
    for (int32_t x = -9; x < 20; ++x)
      ASSERT_EQ(mk.getTone(x, y), SumAt(x, y) <= 50 ? 255 : 0) << x << "," << y;
}

TEST(ToneMakerTile, BandWidensTheThresholdWindow) {
  struct Case {
    Single percent;
    int32_t band;
    // Tone by sum: 2, 10, 18, 26, 34, 50, 58, 74, 98.
    int expected[9];
  };
  const Case cases[] = {
      // limitL = thr[45] = 1/3 (sum 34), limitR = thr[68] = 0.5: no value lies
      // strictly between, so sum 50 becomes 0.
      {50, 5, {255, 255, 255, 255, 255, 0, 0, 0, 0}},
      // limitL = thr[30] = 0.25 (sum 26), limitR = thr[70] = 7/12 (sum 58):
      // sum 34 gives trunc((1/3 - 1/4) * 255 / (1/3)) = 63, sum 50 gives 191.
      {50, 20, {255, 255, 255, 255, 192, 64, 0, 0, 0}},
      // Every value at most thr[100] = 1.
      {100, 0, {255, 255, 255, 255, 255, 255, 255, 255, 255}},
      {150, 0, {255, 255, 255, 255, 255, 255, 255, 255, 255}},
      // Only the highest spot value (the dot centres).
      {0, 0, {255, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-5, 0, {255, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  const int32_t sums[9] = {2, 10, 18, 26, 34, 50, 58, 74, 98};
  for (const Case& c : cases) {
    CToneMaker mk;
    ASSERT_TRUE(mk.buildTone(tptSimpleDot, 8, 0, c.percent, c.band));
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        const int32_t s = SumAt(x, y);
        const int idx = int(std::find(sums, sums + 9, s) - sums);
        ASSERT_EQ(mk.getTone(x, y), c.expected[idx])
            << c.percent << " band " << c.band << " sum " << s;
      }
  }
}

TEST(ToneMakerTile, RebuildingOnlyWhatChangedGivesTheSameTone) {
  CToneMaker inc;
  ASSERT_TRUE(inc.buildTone(tptRound, 6, 30, 20, 0));
  ASSERT_TRUE(inc.buildTone(tptRound, 6, 30, 65, 3));    // window only
  ASSERT_TRUE(inc.buildTone(tptCosDot, 6, 30, 65, 3));   // spot values again
  ASSERT_TRUE(inc.buildTone(tptCosDot, 10, 45, 65, 3));  // geometry again
  CToneMaker fresh;
  ASSERT_TRUE(fresh.buildTone(tptCosDot, 10, 45, 65, 3));
  ASSERT_EQ(inc.tile().Width(), fresh.tile().Width());
  ASSERT_EQ(inc.tile().Height(), fresh.tile().Height());
  for (int32_t y = 0; y < fresh.tile().Height(); ++y)
    for (int32_t x = 0; x < fresh.tile().Width(); ++x)
      ASSERT_EQ(inc.tile().getColor(x, y), fresh.tile().getColor(x, y)) << x << "," << y;
  // A copy answers the same.
  CToneMaker copy(inc);
  for (int32_t y = -50; y < 50; y += 7)
    for (int32_t x = -50; x < 50; x += 3)
      ASSERT_EQ(copy.getTone(x, y), inc.getTone(x, y));
}

TEST(ToneMakerTile, ToneRepeatsAlongTheLatticeVectors) {
  struct Case {
    int32_t type;
    Single pitch, deg, percent;
  };
  const Case cases[] = {
      {tptRound, 6, 30, 40},    {tptSimpleDot, 10, 45, 30}, {tptLine, 7, 15, 50},
      {tptDiamond, 12, 60, 55}, {tptCross, 5, 75, 20},
  };
  for (const Case& c : cases) {
    CToneMaker mk;
    ASSERT_TRUE(mk.buildTone(c.type, c.pitch, c.deg, c.percent, 0)) << c.deg;
    int32_t covered = 0, total = 0;
    for (int32_t y = -40; y < 40; ++y)
      for (int32_t x = -40; x < 40; ++x) {
        const uint8_t t = mk.getTone(x, y);
        ASSERT_EQ(mk.getTone(x + mk.B, y - mk.A), t) << c.deg << " " << x << "," << y;
        ASSERT_EQ(mk.getTone(x + mk.A, y + mk.B), t) << c.deg << " " << x << "," << y;
        covered += t == 255;
        ++total;
      }
    // The dots cover roughly the requested share.
    EXPECT_NEAR(100.0 * covered / total, c.percent, 12) << c.deg;
  }
}

TEST(ToneMakerTile, FillWritesTheToneAtTheOffset) {
  CToneMaker mk;
  TChannel ch(5, 3);
  ch.PixelFill(7);
  EXPECT_FALSE(mk.fill(ch, 0, 0));  // nothing built yet: left alone
  EXPECT_EQ(ch.getColor(0, 0), 7);
  ASSERT_TRUE(mk.buildTone(tptSimpleDot, 8, 0, 50, 0));
  EXPECT_TRUE(mk.fill(ch, -3, 5));
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 5; ++i)
      EXPECT_EQ(ch.getColor(i, j), SumAt(i - 3, j + 5) <= 50 ? 255 : 0) << i << "," << j;
}

// ---- Patterns ------------------------------------------------------------------------

// A 3 x 2 pattern: row 0 = 10, 20, 30; row 1 = 40, 50, 60.
CPat8 MakePattern() {
  CPat8 p(3, 2, 0);
  const uint8_t v[2][3] = {{10, 20, 30}, {40, 50, 60}};
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      *p.seek(x, y) = v[y][x];
  return CPat8(p);
}

TEST(Pattern, ValuesWrapAroundTheOffsetPattern) {
  CPat8 p = MakePattern();
  EXPECT_EQ(p.getValue(0, 0), 10);
  EXPECT_EQ(p.getValue(-1, -1), 60);  // last column and row
  EXPECT_EQ(p.getValue(4, 3), 50);
  EXPECT_EQ(p.getValue(-4, -3), 60);
  EXPECT_EQ(p.getValue(INT32_MIN, 0), 20);  // -2^31 = 1 mod 3
  p.ofs = TPoint{1, 1};
  EXPECT_EQ(p.getValue(0, 0), 50);
  EXPECT_EQ(p.getValue(2, 1), 10);
  p.Fnega = true;
  EXPECT_EQ(p.getValue(0, 0), 205);
  EXPECT_EQ(p.seek(3, 0), nullptr);
  EXPECT_EQ(p.seek(0, -1), nullptr);
}

TEST(Pattern, IdentityFlagsEnableAndZoomRange) {
  CPat8 a(64, 32, 0x3);
  EXPECT_FALSE(a.enable);
  EXPECT_EQ(a.objType, potStd);
  EXPECT_EQ(a.zoom, 100);
  EXPECT_TRUE(a.isColorEnable());
  EXPECT_TRUE(a.isAlphaEnable());
  sRange r{};
  a.getZoomRange(r);
  EXPECT_EQ(r.min, 31);  // 1000 div 32
  EXPECT_EQ(r.max, 200);
  EXPECT_TRUE(a.setEnable(true));

  CPat8 b(a);
  EXPECT_NE(b.id(), a.id());
  EXPECT_TRUE(b.enable);
  const int32_t old = b.id();
  EXPECT_EQ(b.setNewID(), old);
  EXPECT_NE(b.id(), old);

  // A pattern without pixels cannot be enabled and has a zoom range all the
  // same (its side counts as 1 instead of dividing by zero).
  CPat8 empty(0, 0, 0);
  EXPECT_FALSE(empty.setEnable(true));
  empty.getZoomRange(r);
  EXPECT_EQ(r.min, 1000);
  EXPECT_EQ(empty.getValue(3, 3), 0);
  EXPECT_EQ(empty.seekPattern(0, 0), nullptr);
}

TEST(Pattern, NextScreenToneWrapsToTheRowStart) {
  CPat8 p = MakePattern();
  uint8_t* dat = p.seek(0, 1);
  int32_t x = 0;
  const uint8_t seen[] = {40, 50, 60, 40, 50};
  for (uint8_t v : seen) {
    EXPECT_EQ(*dat, v);
    p.nextScreenTone(dat, x);
  }
  EXPECT_EQ(x, 2);
}

TEST(Pattern, UpdateAndCopyImage) {
  CPat8 p = MakePattern();
  TChannel ch(4, 4);
  ch.PixelFill(9);
  EXPECT_TRUE(p.copyImage(ch));  // clipped into the 3 x 2 image
  EXPECT_EQ(p.getValue(2, 1), 9);
  EXPECT_EQ(p.size.x, 3);
  EXPECT_TRUE(p.update(ch));
  EXPECT_EQ(p.size.x, 4);
  EXPECT_EQ(p.size.y, 4);
  EXPECT_EQ(p.getValue(3, 3), 9);
  CPat8 q(1, 1, 0);
  EXPECT_TRUE(q.copy(p));
  EXPECT_EQ(q.size.x, 4);
  EXPECT_EQ(q.getValue(-1, -1), 9);
  EXPECT_NE(q.id(), p.id());
}

TEST(Pattern, DrawImageAndRepeatWriteGreyAndKeepAlpha) {
  CPat8 p(2, 2, 0);
  *p.seek(0, 0) = 0;
  *p.seek(1, 0) = 255;
  *p.seek(0, 1) = 100;
  *p.seek(1, 1) = 50;
  TMTC img(5, 3);
  img.fillAll(0x4D123456u);
  p.drawImage(img, sBox{1, 1, 3, 3});
  EXPECT_EQ(img.getColor(1, 1), 0x4DFFFFFFu);  // 255 - 0
  EXPECT_EQ(img.getColor(2, 1), 0x4D000000u);  // 255 - 255
  EXPECT_EQ(img.getColor(1, 2), 0x4D9B9B9Bu);  // 255 - 100
  EXPECT_EQ(img.getColor(2, 2), 0x4DCDCDCDu);  // 255 - 50
  EXPECT_EQ(img.getColor(3, 1), 0x4D123456u);  // beyond the 2 x 2 pattern
  EXPECT_EQ(img.getColor(0, 0), 0x4D123456u);

  img.fillAll(0x4D123456u);
  p.drawImageRepeat(img, sBox{1, 0, 10, 10});  // clipped to (1, 0, 4, 3)
  EXPECT_EQ(img.getColor(0, 0), 0x4D123456u);
  EXPECT_EQ(img.getColor(1, 0), 0x4DFFFFFFu);  // blocks start at the box's corner
  EXPECT_EQ(img.getColor(4, 1), 0x4DCDCDCDu);  // second block: pattern (1, 1) = 50
  EXPECT_EQ(img.getColor(3, 2), 0x4DFFFFFFu);  // second row of blocks, cut: (0, 0)
}

// ---- Generated tones -----------------------------------------------------------------

SToneAttr Attr(int32_t type, Single dpi, Single line, Single percent, Single degree, int32_t band) {
  SToneAttr a;
  ToneAttrInit(a);
  a.pattern = type;
  a.dpi = dpi;
  a.line = line;
  a.percent = percent;
  a.degree = degree;
  a.band = band;
  return a;
}

TEST(ToneObject, CreateBuildAndValues) {
  CPat8Tone t;
  EXPECT_EQ(t.objType, potTone);
  EXPECT_EQ(t.size.x, 64);
  EXPECT_EQ(t.size.y, 64);
  EXPECT_EQ(t.flags, 0x12);
  EXPECT_FALSE(t.isColorEnable());
  EXPECT_TRUE(t.isAlphaEnable());
  EXPECT_FALSE(t.enable);
  EXPECT_EQ(t.getValue(3, 3), 0);  // no maker yet
  sSize sz{};
  t.getOfsSize(sz);
  EXPECT_EQ(sz.x, 64);

  EXPECT_FALSE(t.build(nullptr, nullptr, true, nullptr));
  const SToneAttr bad = Attr(tptSimpleDot, 600, 0, 50, 0, 0);  // pitch 600 / 0
  EXPECT_FALSE(t.build(&bad, nullptr, true, nullptr));
  EXPECT_FALSE(t.enable);

  // 600 dpi / 75 lines: pitch 8.
  const SToneAttr attr = Attr(tptSimpleDot, 600, 75, 50, 0, 0);
  ASSERT_TRUE(t.build(&attr, nullptr, true, nullptr));
  EXPECT_TRUE(t.enable);
  ASSERT_NE(t.maker(), nullptr);
  EXPECT_EQ(t.maker()->B, 8);
  t.getOfsSize(sz);
  EXPECT_EQ(sz.x, 100);
  EXPECT_EQ(sz.y, 100);
  for (int32_t y = 0; y < 64; y += 5)
    for (int32_t x = 0; x < 64; x += 3) {
      const int expected = SumAt(x, y) <= 50 ? 255 : 0;
      EXPECT_EQ(t.getValue(x, y), expected);
      EXPECT_EQ(t.channel().getColor(x, y), expected);  // the image filled at (0, 0)
    }
  t.ofs = TPoint{1, 2};
  EXPECT_EQ(t.getValue(5, 5), SumAt(4, 3) <= 50 ? 255 : 0);
  t.Fnega = true;
  EXPECT_EQ(t.getValue(5, 5), SumAt(4, 3) <= 50 ? 0 : 255);
}

TEST(ToneObject, GivenImageIsKeptAndTheMakerNotRun) {
  CPat8Tone t;
  const SToneAttr attr = Attr(tptSimpleDot, 600, 75, 50, 0, 0);
  TChannel img(16, 8);
  img.PixelFill(33);
  ASSERT_TRUE(t.build(&attr, nullptr, false, &img));
  EXPECT_TRUE(t.enable);
  EXPECT_EQ(t.size.x, 16);
  EXPECT_EQ(t.channel().getColor(15, 7), 33);
  EXPECT_FALSE(t.maker()->isBuilt());
  // With mk the maker runs as well, and the image is still the given one.
  ASSERT_TRUE(t.build(&attr, nullptr, true, &img));
  EXPECT_TRUE(t.maker()->isBuilt());
  EXPECT_EQ(t.channel().getColor(0, 0), 33);
}

TEST(ToneObject, ZoomRangeNameAndCopies) {
  CPat8Tone t;
  const SToneAttr attr = Attr(tptRound, 600, 75, 40, 30, 1);
  ASSERT_TRUE(t.build(&attr, nullptr, true, nullptr));
  sRange r{};
  t.getZoomRange(r);
  EXPECT_EQ(r.min, 43);    // 75 * 3.5 * 100 / 600 = 43.75
  EXPECT_EQ(r.max, 1593);  // 75 * 127.5 * 100 / 600 = 1593.75
  t.toneAttr.dpi = 0;      // cannot be divided by: the pattern's range
  t.getZoomRange(r);
  EXPECT_EQ(r.min, 15);  // 1000 div 64
  EXPECT_EQ(r.max, 200);
  t.toneAttr.dpi = 600;

  t.setName("tone A");
  EXPECT_EQ(t.name(), "tone A");
  EXPECT_EQ(t.toneAttr.name, "tone A");

  // An owned maker is copied; the copy answers the same without sharing it.
  CPat8Tone c(t);
  EXPECT_NE(c.id(), t.id());
  EXPECT_NE(c.maker(), t.maker());
  EXPECT_EQ(c.toneAttr.name, "tone A");
  for (int32_t y = -20; y < 20; y += 3)
    for (int32_t x = -20; x < 20; x += 2)
      ASSERT_EQ(c.getValue(x, y), t.getValue(x, y));

  // A maker handed in is shared, by the tone and by its copies.
  CToneMaker shared;
  CPat8Tone s;
  ASSERT_TRUE(s.build(&attr, &shared, true, nullptr));
  EXPECT_EQ(s.maker(), &shared);
  CPat8Tone sc(s);
  EXPECT_EQ(sc.maker(), &shared);
}

TEST(ToneObject, DrawingWithOffsetAndPreview) {
  CPat8Tone t;
  TMTC img(10, 10);
  img.fillAll(0x80000000u);
  t.drawImageWithOffset(img, sBox{0, 0, 10, 10}, 0, 0);  // not enabled: nothing
  EXPECT_EQ(img.getColor(3, 3), 0x80000000u);

  const SToneAttr attr = Attr(tptSimpleDot, 600, 75, 50, 0, 0);
  ASSERT_TRUE(t.build(&attr, nullptr, true, nullptr));
  t.drawImageWithOffset(img, sBox{2, 2, 20, 20}, 5, -1);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) {
      Cardinal expected = 0x80000000u;
      if (x >= 2 && y >= 2) {
        const uint32_t g = SumAt(x + 5, y - 1) <= 50 ? 0 : 255;  // 255 - tone
        expected = 0x80000000u | g << 16 | g << 8 | g;
      }
      ASSERT_EQ(img.getColor(x, y), expected) << x << "," << y;
    }

  // The repeat of a tone is its plain drawing at offset 0.
  img.fillAll(0x80000000u);
  t.drawImageRepeat(img, sBox{0, 0, 10, 10});
  EXPECT_EQ(img.getColor(3, 3) & 0xFFu, 0u);    // sum 2: dot
  EXPECT_EQ(img.getColor(0, 0) & 0xFFu, 255u);  // sum 98

  // The preview repeats the 64 x 64 image from the box's corner, as grey
  // 255 - value.
  TMTC wide(70, 2);
  wide.fillAll(0x11000000u);
  t.drawPreview(wide, sBox{0, 0, 70, 2});
  for (int32_t x : {0, 3, 63, 64, 67, 69}) {
    const uint32_t g = 255 - t.channel().getColor(x % 64, 1);
    EXPECT_EQ(wide.getColor(x, 1), 0x11000000u | g << 16 | g << 8 | g) << x;
  }
}

}  // namespace
