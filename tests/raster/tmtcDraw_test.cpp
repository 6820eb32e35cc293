#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"

namespace {

// ---------------------------------------------------------------------------
// Recording puts and text art
//
// Tally records what reached a pixel: blue = the coverage, green = the
// colour's tag (its green byte), alpha = how many times the pixel was put. The
// white-on-black images of the setColor drawers show the coverage in blue too,
// with alpha 0.

void Tally(psBGRA d, Cardinal col, Cardinal a) {
  d->B = uint8_t(a);
  d->G = uint8_t(col >> 8);
  d->A = uint8_t(d->A + 1);
}

constexpr Cardinal kWhite = 0x00FFFFFF;
constexpr Cardinal Tag(char c) {
  return Cardinal(uint8_t(c)) << 8;
}

// Coverages, 4 columns per pixel: "   ." untouched, "  x2" put twice, else
// the coverage.
std::string CoverageArt(const TMTC& img) {
  std::string s;
  for (int32_t y = 0; y < img.Height(); ++y) {
    for (int32_t x = 0; x < img.Width(); ++x) {
      const sBGRA p = *img.pixelAt(x, y);
      char cell[16];
      if (p.all == 0)
        std::snprintf(cell, sizeof cell, "   .");
      else if (p.A >= 2)
        std::snprintf(cell, sizeof cell, "  x%d", p.A);
      else
        std::snprintf(cell, sizeof cell, "%4d", p.B);
      s += cell;
    }
    s += '\n';
  }
  return s;
}

// The expected art: -1 untouched.
std::string CoverageArt(const std::vector<std::vector<int>>& rows) {
  std::string s;
  for (const auto& row : rows) {
    for (const int v : row) {
      char cell[16];
      if (v < 0)
        std::snprintf(cell, sizeof cell, "   .");
      else
        std::snprintf(cell, sizeof cell, "%4d", v);
      s += cell;
    }
    s += '\n';
  }
  return s;
}

// Colour tags, one character per pixel: '.' untouched, a digit for a pixel
// put more than once, else the tag.
std::string TagArt(const TMTC& img) {
  std::string s;
  for (int32_t y = 0; y < img.Height(); ++y) {
    for (int32_t x = 0; x < img.Width(); ++x) {
      const sBGRA p = *img.pixelAt(x, y);
      if (p.all == 0)
        s += '.';
      else if (p.A >= 2 && p.A <= 9)
        s += char('0' + p.A);
      else
        s += char(p.G);
    }
    s += '\n';
  }
  return s;
}

std::string Lines(const std::vector<std::string>& rows) {
  std::string s;
  for (const auto& r : rows)
    s += r + '\n';
  return s;
}

TMTC Blank(int32_t w, int32_t h) {
  TMTC img(w, h);
  img.PixelFill(0);
  return TMTC(img);
}

constexpr int _ = -1;

// ---------------------------------------------------------------------------
// Coverage tables of the line drawers

struct DrawCase {
  const char* name;
  int32_t w, h;
  std::function<void(TMTC&)> draw;
  std::vector<std::vector<int>> expected;
};

void RunCoverageCases(const std::vector<DrawCase>& cases) {
  for (const DrawCase& c : cases) {
    TMTC img(c.w, c.h);
    ASSERT_TRUE(img.isEnable());
    img.PixelFill(0);
    c.draw(img);
    EXPECT_EQ(CoverageArt(img), CoverageArt(c.expected)) << c.name;
  }
}

TEST(TMTCDrawLine, IntegerLineCoverageTable) {
  RunCoverageCases({
      // n = 3 steps along x; y = f * 1 div 3; coverage 255 * f div 3.
      {"ramp (0,0)-(3,1)",
       4,
       2,
       [](TMTC& t) { t.drawLine(0, 0, 0, 3, 1, 255, 0, Tally); },
       {{0, 85, 170, _}, {_, _, _, 255}}},
      // Negative deltas truncate toward zero: y = 3 + (-1 * f div 3) stays 3.
      {"toward zero (3,3)-(0,2)",
       4,
       4,
       [](TMTC& t) { t.drawLine(3, 3, 0, 0, 2, 255, 0, Tally); },
       {{_, _, _, _}, {_, _, _, _}, {255, _, _, _}, {_, 170, 85, 0}}},
      // Steep: n = abs(dy) = 3, x = 1 + f div 3, coverage 255 - 255 * f div 3.
      {"steep (1,0)-(2,3)",
       3,
       4,
       [](TMTC& t) { t.drawLine(1, 0, 255, 2, 3, 0, 0, Tally); },
       {{_, 255, _}, {_, 170, _}, {_, 85, _}, {_, _, 0}}},
      {"zero length",
       4,
       3,
       [](TMTC& t) { t.drawLine(2, 1, 100, 2, 1, 200, 0, Tally); },
       {{_, _, _, _}, {_, _, 100, _}, {_, _, _, _}}},
      {"zero length outside",
       2,
       2,
       [](TMTC& t) { t.drawLine(2, 0, 100, 2, 0, 200, 0, Tally); },
       {{_, _}, {_, _}}},
      // From one end of the 32-bit range to the other: n = 2^32 - 1, and
      // pixel x is step 2^31 + x with coverage 255 * (2^31 + x) div n = 127.
      {"whole 32-bit range",
       4,
       5,
       [](TMTC& t) {
         t.drawLine(INT32_MIN, 4, 0, INT32_MAX, 4, 255, 0, Tally);
         t.drawLine(INT32_MIN, INT32_MIN, 0, INT32_MAX, INT32_MAX, 255, 0, Tally);
       },
       {{127, _, _, _}, {_, 127, _, _}, {_, _, 127, _}, {_, _, _, 127}, {127, 127, 127, 127}}},
  });
}

TEST(TMTCDrawLine, AntiAliasedLineCoverageTable) {
  RunCoverageCases({
      // len = 5, a = 2: after step k err = 2k mod 5; the pixel gets
      // 255 - 255 * err div 5, its neighbour below 255 * err div 5.
      {"x major (0,0)-(5,2)",
       6,
       3,
       [](TMTC& t) { t.drawAALine(0, 0, 5, 2, 0, 255, Tally); },
       {{255, 153, 51, _, _, _}, {_, 102, 204, 204, 102, _}, {_, _, _, 51, 153, 255}}},
      {"the same reversed",
       6,
       3,
       [](TMTC& t) { t.drawAALine(5, 2, 0, 0, 0, 255, Tally); },
       {{255, 153, 51, _, _, _}, {_, 102, 204, 204, 102, _}, {_, _, _, 51, 153, 255}}},
      // y major from (2,0) to (0,4), s = -1, len = 4, a = 2: the neighbour is
      // on the left; err = 0 at step 2 still puts it, with coverage 0.
      {"y major, minor decreasing",
       3,
       5,
       [](TMTC& t) { t.drawAALine(0, 4, 2, 0, 0, 255, Tally); },
       {{_, _, 255}, {_, 127, 128}, {0, 255, _}, {127, 128, _}, {255, _, _}}},
      {"alpha scales both shares",
       6,
       3,
       [](TMTC& t) { t.drawAALine(0, 0, 5, 2, 0, 100, Tally); },
       // 100 * err div 5 for err = 2, 4, 1, 3
       {{100, 60, 20, _, _, _}, {_, 40, 80, 80, 40, _}, {_, _, _, 20, 60, 100}}},
      {"vertical, clipped",
       3,
       4,
       [](TMTC& t) { t.drawAALine(1, -2, 1, 5, 0, 200, Tally); },
       {{_, 200, _}, {_, 200, _}, {_, 200, _}, {_, 200, _}}},
      {"horizontal, clipped",
       4,
       3,
       [](TMTC& t) { t.drawAALine(9, 1, -3, 1, 0, 77, Tally); },
       {{_, _, _, _}, {77, 77, 77, 77}, {_, _, _, _}}},
      {"vertical, outside",
       2,
       2,
       [](TMTC& t) { t.drawAALine(2, 0, 2, 1, 0, 77, Tally); },
       {{_, _}, {_, _}}},
      {"single point",
       3,
       2,
       [](TMTC& t) { t.drawAALine(1, 1, 1, 1, 0, 9, Tally); },
       {{_, _, _}, {_, 9, _}}},
  });
}

// Lines that run past each edge of the image. Steps before the image are
// skipped without drawing, and the step that lands on the first column or row
// is itself not drawn; the line stops drawing one column short of the last
// one when its end lies beyond it.
TEST(TMTCDrawLine, AntiAliasedLineClippedAtEveryEdge) {
  RunCoverageCases({
      // len 7, a 2, from major -2: steps 3..6 are drawn (major 1..4),
      // err = 6, 1, 3, 5.
      {"left",
       6,
       3,
       [](TMTC& t) { t.drawAALine(-2, 0, 5, 2, 0, 255, Tally); },
       {{_, 37, _, _, _, _}, {_, 218, 219, 146, 73, _}, {_, _, 36, 109, 182, 255}}},
      // len 8, a 2; L = 5, so steps 1..4; the end is outside.
      {"right",
       6,
       3,
       [](TMTC& t) { t.drawAALine(0, 0, 8, 2, 0, 255, Tally); },
       {{255, 192, 128, 64, _, _}, {_, 63, 127, 191, 255, _}, {_, _, _, _, 0, _}}},
      // len 9, a 3, s = +1 from minor -2: 6 steps to reach row 0, then
      // steps 7 and 8 (err 3 and 6).
      {"top",
       10,
       3,
       [](TMTC& t) { t.drawAALine(0, -2, 9, 1, 0, 255, Tally); },
       {{_, _, _, _, _, _, _, 170, 85, _},
        {_, _, _, _, _, _, _, 85, 170, 255},
        {_, _, _, _, _, _, _, _, _, _}}},
      // The mirror image: s = -1 from minor 4 in a 3-row image.
      {"bottom",
       10,
       3,
       [](TMTC& t) { t.drawAALine(0, 4, 9, 1, 0, 255, Tally); },
       {{_, _, _, _, _, _, _, _, _, _},
        {_, _, _, _, _, _, _, 85, 170, 255},
        {_, _, _, _, _, _, _, 170, 85, _}}},
      // Both ends at the ends of the 32-bit range: len 2^32 - 1, a 3. At
      // major M the error is 2^31 + 1 + 3M, just over half the length.
      {"whole 32-bit range",
       4,
       4,
       [](TMTC& t) { t.drawAALine(INT32_MIN, 0, INT32_MAX, 3, 0, 255, Tally); },
       {{_, _, _, _}, {_, 128, 128, _}, {_, 127, 127, _}, {_, _, _, _}}},
  });
}

TEST(TMTCDrawLine, FloatLineCoverageTable) {
  RunCoverageCases({
      // x major: step = trunc(65536 * 2 / 5) = 26214 from pos 32768; the
      // pixel at hi gets 255 - f, the one below it f = (pos >> 8) and 255:
      // f = 128, 230, 76, 179, 25.
      {"anti-aliased",
       6,
       4,
       [](TMTC& t) { t.DrawLine(0.5f, 0.5f, 4.5f, 2.5f, kWhite, true); },
       {{127, 25, _, _, _, _},
        {128, 230, 179, 76, _, _},
        {_, _, 76, 179, 230, _},
        {_, _, _, _, 25, _}}},
      {"plain",
       6,
       4,
       [](TMTC& t) { t.DrawLine(0.5f, 0.5f, 4.5f, 2.5f, kWhite, false); },
       {{255, 255, _, _, _, _}, {_, _, 255, 255, _, _}, {_, _, _, _, 255, _}, {_, _, _, _, _, _}}},
      // A tie goes to y; step = trunc(65536 * 2 / 3) = 43690, so the line
      // never quite reaches its far end.
      {"tie is y major",
       3,
       3,
       [](TMTC& t) { t.DrawLine(0, 0, 2, 2, kWhite, true); },
       {{255, _, _}, {85, 170, _}, {_, 170, 85}}},
      {"tie, reversed",
       3,
       3,
       [](TMTC& t) { t.DrawLine(2, 2, 0, 0, kWhite, true); },
       {{255, _, _}, {85, 170, _}, {_, 170, 85}}},
      // step = trunc(65536 * -2 / 4) = -32768 from pos 131072.
      {"minor decreasing",
       4,
       3,
       [](TMTC& t) { t.DrawLine(0, 2, 3, 0, kWhite, true); },
       {{_, _, _, 127}, {_, 127, 255, 128}, {255, 128, _, _}}},
      // Positions below 0 take the pixel above: pos = -32768 gives hi = -1
      // (an arithmetic shift, not a division) and f = 128.
      {"negative positions",
       4,
       2,
       [](TMTC& t) { t.DrawLine(0, 0.5f, 3, -1.5f, kWhite, true); },
       {{127, 255, 128, _}, {128, _, _, _}}},
      // The factor runs 0, 0.25, 0.5, 0.75: (last - first) / (major delta + 1).
      {"coverage ramp",
       4,
       1,
       [](TMTC& t) { t.DrawALine(0, 0, 0.0f, 3, 0, 1.0f, kWhite, false); },
       {{_, 63, 127, 191}}},
      // Factor 1, 0.75, 0.5, 0.25 times 255 - 128 and 128.
      {"coverage ramp, anti-aliased",
       4,
       2,
       [](TMTC& t) { t.DrawALine(0, 0.5f, 1.0f, 3, 0.5f, 0.0f, kWhite, true); },
       {{127, 95, 63, 31}, {128, 96, 64, 32}}},
      // A factor above 1 is clamped to full coverage, not wrapped (510 would
      // put 254).
      {"factor above 1",
       3,
       1,
       [](TMTC& t) { t.DrawALine(0, 0, 2.0f, 2, 0, 2.0f, kWhite, false); },
       {{255, 255, 255}}},
      {"far ends",
       3,
       2,
       [](TMTC& t) { t.DrawLine(-1e9f, 0.5f, 1e9f, 0.5f, kWhite, true); },
       {{127, 127, 127}, {128, 128, 128}}},
      // The factor starts 2e9 pixels before the image and runs from 1 down by
      // 0.5 / (2e9 + 3) per pixel, which 1 absorbs: v + dv rounds back to 1
      // every time, so the factor is still 1 in the image.
      {"coverage ramp from far outside",
       3,
       1,
       [](TMTC& t) { t.DrawALine(-2e9f, 0, 1.0f, 2, 0, 0.5f, kWhite, false); },
       {{255, 255, 255}}},
      // Finite ends whose differences overflow: the minor step is
      // trunc(65536 * inf / inf), NaN, taken as 0, so the line stays at
      // its start far above the image.
      {"differences overflowing",
       3,
       3,
       [](TMTC& t) {
         t.DrawLine(-3e38f, -3e38f, 3e38f, 3e38f, kWhite, true);
         t.DrawALine(-3e38f, -3e38f, 1.0f, 3e38f, 3e38f, 1.0f, kWhite, true);
       },
       {{_, _, _}, {_, _, _}, {_, _, _}}},
  });
}

// ---------------------------------------------------------------------------
// The drawers jump over the part of a line outside the image instead of
// stepping through it. These references step through every position exactly
// as the formulas say, for random lines around a small image.

uint32_t NextRandom(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

int32_t RandomIn(uint32_t& state, int32_t lo, int32_t hi) {
  return lo + int32_t(NextRandom(state) % uint32_t(hi - lo + 1));
}

void PutIfInside(TMTC& img, int64_t x, int64_t y, Cardinal coverage) {
  if (x >= 0 && y >= 0 && x < img.Width() && y < img.Height())
    Tally(img.pixelAt(int32_t(x), int32_t(y)), 0, coverage);
}

void ReferenceLine(TMTC& img, int32_t x0, int32_t y0, int32_t a0, int32_t x1, int32_t y1,
                   int32_t a1) {
  const int64_t dx = x1 - x0, dy = y1 - y0;
  if (dx == 0 && dy == 0) return PutIfInside(img, x0, y0, Cardinal(a0));
  const int64_t n = std::abs(dx) < std::abs(dy) ? std::abs(dy) : std::abs(dx);
  for (int64_t f = 0; f <= n; ++f)  // C++ division truncates toward zero
    PutIfInside(img, x0 + f * dx / n, y0 + f * dy / n, Cardinal(a0 + (a1 - a0) * f / n));
}

void ReferenceAALine(TMTC& img, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, Cardinal alpha) {
  const int64_t W = img.Width(), H = img.Height();
  if (X0 == X1) {
    if (X0 < 0 || X0 >= W) return;
    for (int64_t y = std::max<int64_t>(0, std::min(Y0, Y1));
         y <= std::min<int64_t>(H - 1, std::max(Y0, Y1)); ++y)
      PutIfInside(img, X0, y, alpha);
    return;
  }
  if (Y0 == Y1) {
    if (Y0 < 0 || Y0 >= H) return;
    for (int64_t x = std::max<int64_t>(0, std::min(X0, X1));
         x <= std::min<int64_t>(W - 1, std::max(X0, X1)); ++x)
      PutIfInside(img, x, Y0, alpha);
    return;
  }
  const bool majorY = std::abs(X1 - X0) < std::abs(Y1 - Y0);
  int64_t M0 = majorY ? Y0 : X0, m0 = majorY ? X0 : Y0, M1 = majorY ? Y1 : X1,
          m1 = majorY ? X1 : Y1;
  if (M0 > M1) {
    std::swap(M0, M1);
    std::swap(m0, m1);
  }
  const int64_t EM = majorY ? H : W, Em = majorY ? W : H;
  const int64_t len = M1 - M0, a = std::abs(m1 - m0), s = m1 > m0 ? 1 : -1;
  const auto put = [&](int64_t M, int64_t m, Cardinal c) {
    if (m >= 0 && m < Em && M >= 0 && M < EM) PutIfInside(img, majorY ? m : M, majorY ? M : m, c);
  };
  put(M0, m0, alpha);
  int64_t M = M0, m = m0, err = 0;
  const auto step = [&] {
    ++M;
    err += a;
    if (err >= len) {
      m += s;
      err -= len;
    }
  };
  while (M < 0)
    step();
  if (s > 0)
    while (m < 0)
      step();
  else
    while (m >= Em)
      step();
  const int64_t L = std::min(M1, EM - 1);
  while (M < L - 1) {
    step();
    const Cardinal side = Cardinal(int64_t(alpha) * err / len);
    put(M, m, alpha - side);
    put(M, m + s, side);
  }
  put(M1, m1, alpha);
}

void ReferenceFloatLine(TMTC& img, Single x1, Single y1, Single x2, Single y2, bool antialias) {
  const bool majorX = std::fabs(x2 - x1) > std::fabs(y2 - y1);
  Single M1 = majorX ? x1 : y1, m1 = majorX ? y1 : x1, M2 = majorX ? x2 : y2, m2 = majorX ? y2 : x2;
  if (M2 < M1) {
    std::swap(M1, M2);
    std::swap(m1, m2);
  }
  const Single md = M2 - M1;
  const int32_t step = md == 0.0f ? 0 : int32_t(65536.0f * (m2 - m1) / (md + 1.0f));
  int32_t pos = int32_t(65536.0f * m1);
  for (int32_t M = int32_t(M1); M <= int32_t(M2); ++M) {
    const int32_t hi = pos >> 16;
    const int32_t f = (pos >> 8) & 255;
    const auto set = [&](int32_t m, int32_t c) {
      if (majorX)
        img.setColor(M, m, kWhite, Cardinal(c));
      else
        img.setColor(m, M, kWhite, Cardinal(c));
    };
    if (antialias) {
      set(hi, 255 - f);
      set(hi + 1, f);
    } else {
      set(hi, 255);
    }
    pos += step;
  }
}

TEST(TMTCDrawLine, SkippingAheadMatchesSteppingThrough) {
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    uint32_t r = seed;
    const int32_t x0 = RandomIn(r, -14, 22), y0 = RandomIn(r, -14, 20);
    const int32_t x1 = RandomIn(r, -14, 22), y1 = RandomIn(r, -14, 20);
    const int32_t a0 = RandomIn(r, 0, 255), a1 = RandomIn(r, 0, 255);

    TMTC got = Blank(9, 7), want = Blank(9, 7);
    got.drawLine(x0, y0, Cardinal(a0), x1, y1, Cardinal(a1), 0, Tally);
    ReferenceLine(want, x0, y0, a0, x1, y1, a1);
    ASSERT_EQ(CoverageArt(got), CoverageArt(want)) << "drawLine, seed " << seed;

    TMTC gotAA = Blank(9, 7), wantAA = Blank(9, 7);
    gotAA.drawAALine(x0, y0, x1, y1, 0, Cardinal(a0), Tally);
    ReferenceAALine(wantAA, x0, y0, x1, y1, Cardinal(a0));
    ASSERT_EQ(CoverageArt(gotAA), CoverageArt(wantAA)) << "drawAALine, seed " << seed;

    const auto coord = [&r](int32_t lo, int32_t hi) {
      return Single(RandomIn(r, lo * 16, hi * 16)) / 16.0f;
    };
    const Single fx1 = coord(-12, 20), fy1 = coord(-12, 18), fx2 = coord(-12, 20),
                 fy2 = coord(-12, 18);
    for (const bool aa : {false, true}) {
      TMTC gotF = Blank(9, 7), wantF = Blank(9, 7);
      gotF.DrawLine(fx1, fy1, fx2, fy2, kWhite, aa);
      ReferenceFloatLine(wantF, fx1, fy1, fx2, fy2, aa);
      ASSERT_EQ(CoverageArt(gotF), CoverageArt(wantF)) << "DrawLine, seed " << seed << " aa " << aa;
    }
  }
}

// A line clipped to a box writes, inside the box, exactly the pixels the
// unclipped line writes there (each once, at the same coverage) and nothing
// outside it, wherever the box cuts the line's skipped or drawn steps.
TEST(TMTCDrawLine, ClippedAALineIsTheWholeLineCut) {
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    uint32_t r = seed;
    const int32_t x0 = RandomIn(r, -14, 22), y0 = RandomIn(r, -14, 20);
    const int32_t x1 = RandomIn(r, -14, 22), y1 = RandomIn(r, -14, 20);
    const int32_t a = RandomIn(r, 0, 255);
    const int32_t bx = RandomIn(r, -3, 9), by = RandomIn(r, -3, 7);
    const sBox clip{{{bx, by, RandomIn(r, 0, 8), RandomIn(r, 0, 6)}}};

    TMTC whole = Blank(9, 7), cut = Blank(9, 7);
    whole.drawAALine(x0, y0, x1, y1, 0, Cardinal(a), Tally);
    cut.drawAALine(x0, y0, x1, y1, 0, Cardinal(a), Tally, clip);
    for (int32_t y = 0; y < 7; ++y)
      for (int32_t x = 0; x < 9; ++x) {
        const bool in = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
        if (!in) whole.pixelAt(x, y)->all = 0;
      }
    ASSERT_EQ(CoverageArt(cut), CoverageArt(whole)) << "seed " << seed;
  }
}

// ---------------------------------------------------------------------------
// Float line ends clipped to the image

struct ClipCase {
  const char* name;
  sFPos sp, ep;
  bool clip;
  std::vector<std::tuple<int, int, int>> pixels;  // x, y, coverage
};

TEST(TMTCDrawLine, FloatEndsClippedAtEveryEdge) {
  const std::vector<ClipCase> cases = {
      // The ramp runs over the clipped segment: 4 steps from the border.
      {"left",
       {-4, 2},
       {4, 2},
       true,
       {{0, 2, 0}, {1, 2, 63}, {2, 2, 127}, {3, 2, 191}, {4, 2, 255}}},
      {"left, unclipped",
       {-4, 2},
       {4, 2},
       false,
       {{0, 2, 127}, {1, 2, 159}, {2, 2, 191}, {3, 2, 223}, {4, 2, 255}}},
      {"right",
       {11, 2},
       {3, 2},
       true,
       {{7, 2, 0}, {6, 2, 63}, {5, 2, 127}, {4, 2, 191}, {3, 2, 255}}},
      {"top",
       {2, -4},
       {2, 4},
       true,
       {{2, 0, 0}, {2, 1, 63}, {2, 2, 127}, {2, 3, 191}, {2, 4, 255}}},
      {"bottom",
       {2, 11},
       {2, 3},
       true,
       {{2, 7, 0}, {2, 6, 63}, {2, 5, 127}, {2, 4, 191}, {2, 3, 255}}},
      // Beyond the top-left corner, steeper than the corner: enters through
      // the top at (1.25, 0); drawn from (1, 0) to (3, 7) in 7 steps.
      {"top-left corner",
       {-1, -9},
       {3, 7},
       true,
       {{1, 0, 0},
        {1, 1, 36},
        {1, 2, 72},
        {1, 3, 109},
        {2, 4, 145},
        {2, 5, 182},
        {2, 6, 218},
        {3, 7, 255}}},
      // Beyond the bottom-right corner: enters through the right border x = 7
      // at y = 4.
      {"bottom-right corner",
       {10, 16},
       {6, 0},
       true,
       {{7, 4, 0}, {7, 3, 63}, {7, 2, 127}, {7, 1, 191}, {6, 0, 255}}},
      {"fractions truncated first",
       {-4.9f, 2.7f},
       {4.9f, 2.2f},
       true,
       {{0, 2, 0}, {1, 2, 63}, {2, 2, 127}, {3, 2, 191}, {4, 2, 255}}},
      // Segments that never reach the image draw nothing, though their lines
      // would meet the border.
      {"short of the left edge", {-10, 5}, {-1, 6}, true, {}},
      {"parallel beyond the right edge", {12, 2}, {12, 6}, true, {}},
      {"parallel above", {1, -3}, {6, -3}, true, {}},
      {"NaN", {NAN, 2}, {4, 2}, true, {}},
      {"NaN, unclipped", {0, 2}, {4, INFINITY}, false, {}},
  };
  for (const ClipCase& c : cases) {
    TMTC img = Blank(8, 8);
    img.drawLine(c.sp, c.ep, 0, 255, 0, Tally, c.clip);
    TMTC want = Blank(8, 8);
    for (const auto& [x, y, v] : c.pixels)
      Tally(want.pixelAt(x, y), 0, Cardinal(v));
    EXPECT_EQ(CoverageArt(img), CoverageArt(want)) << c.name;
  }
}

TEST(TMTCDrawLine, ClippingLineMovesOnlyEndsOutside) {
  TMTC img(8, 6);
  struct Case {
    const char* name;
    sFPos s, e, wantS, wantE;
  };
  const std::vector<Case> cases = {
      {"both inside, borders included", {0, 0}, {8, 6}, {0, 0}, {8, 6}},
      {"start left", {-4, 2}, {4, 2}, {0, 2}, {4, 2}},
      {"end right: the border is width - 1", {1, 1}, {13, 1}, {1, 1}, {7, 1}},
      {"start above", {3, -2}, {3, 2}, {3, 0}, {3, 2}},
      {"end below: the border is height - 1", {3, 1}, {3, 9}, {3, 1}, {3, 5}},
      // Through the top-left corner itself: the vertical border is taken,
      // and both give the corner.
      {"through a corner", {-2, -2}, {2, 2}, {0, 0}, {2, 2}},
  };
  for (const Case& c : cases) {
    sFPos s = c.s, e = c.e;
    img.clippingLine(s, e);
    EXPECT_EQ(s.x, c.wantS.x) << c.name;
    EXPECT_EQ(s.y, c.wantS.y) << c.name;
    EXPECT_EQ(e.x, c.wantE.x) << c.name;
    EXPECT_EQ(e.y, c.wantE.y) << c.name;
  }

  // Parallel to the chosen border: the fixed fallbacks.
  sFPos dst;
  img.clippingLine(dst, sFPos{-3, 2}, sFPos{-3, 4});
  EXPECT_EQ(dst.x, -3.0f);
  EXPECT_EQ(dst.y, 0.0f);
  img.clippingLine(dst, sFPos{2, -3}, sFPos{5, -3});
  EXPECT_EQ(dst.x, 0.0f);
  EXPECT_EQ(dst.y, -3.0f);
  img.clippingLine(dst, sFPos{12, 2}, sFPos{12, 4});
  EXPECT_EQ(dst.x, 7.0f);
  EXPECT_EQ(dst.y, 2.0f);
  img.clippingLine(dst, sFPos{2, 9}, sFPos{5, 9});
  EXPECT_EQ(dst.x, 2.0f);
  EXPECT_EQ(dst.y, 5.0f);
}

// ---------------------------------------------------------------------------
// Boxes

struct BoxCase {
  const char* name;
  int32_t w, h;
  std::function<void(TMTC&)> draw;
  std::vector<std::string> expected;
};

void RunTagCases(const std::vector<BoxCase>& cases) {
  for (const BoxCase& c : cases) {
    TMTC img = Blank(c.w, c.h);
    c.draw(img);
    EXPECT_EQ(TagArt(img), Lines(c.expected)) << c.name;
  }
}

sBox Box(int32_t x, int32_t y, int32_t w, int32_t h) {
  sBox b;
  b.x = x, b.y = y, b.w = w, b.h = h;
  return b;
}

void Frame(TMTC& t, sBox b) {
  t.frameBox(b, Tag('T'), Tag('B'), 255, Tally);
}

TEST(TMTCDrawBox, OutlineTable) {
  RunTagCases({
      // Top and left in the first colour, right and bottom in the second;
      // every pixel exactly once.
      {"4 x 3",
       6,
       5,
       [](TMTC& t) { Frame(t, Box(1, 1, 4, 3)); },
       {"......", ".TTTB.", ".T..B.", ".TBBB.", "......"}},
      {"2 x 2", 4, 4, [](TMTC& t) { Frame(t, Box(1, 1, 2, 2)); }, {"....", ".TB.", ".TB.", "...."}},
      {"1 x 1", 4, 3, [](TMTC& t) { Frame(t, Box(2, 1, 1, 1)); }, {"....", "..T.", "...."}},
      {"width 1", 3, 3, [](TMTC& t) { Frame(t, Box(1, 0, 1, 3)); }, {".T.", ".T.", ".T."}},
      {"height 1", 3, 3, [](TMTC& t) { Frame(t, Box(0, 1, 3, 1)); }, {"...", "TTT", "..."}},
      {"cut at left and top",
       6,
       5,
       [](TMTC& t) { Frame(t, Box(-1, -1, 4, 3)); },
       {"..B...", "BBB...", "......", "......", "......"}},
      {"cut at right and bottom",
       6,
       5,
       [](TMTC& t) { Frame(t, Box(4, 3, 4, 3)); },
       {"......", "......", "......", "....TT", "....T."}},
      {"whole image",
       4,
       3,
       [](TMTC& t) { t.drawEdge(Tag('T'), Tag('B'), 255); },
       {"TTTB", "T..B", "TBBB"}},
      {"two colours through PixelPutCoverage",
       4,
       3,
       [](TMTC& t) { t.drawBox(Box(0, 0, 4, 3), Tag('T'), Tag('B'), 255); },
       {"TTTB", "T..B", "TBBB"}},
      // A box without area has no outline (a width-1 box of height 0 would
      // otherwise run upwards from its top).
      {"no area",
       4,
       4,
       [](TMTC& t) {
         Frame(t, Box(1, 1, 0, 2));
         Frame(t, Box(1, 1, 2, 0));
         Frame(t, Box(1, 2, 1, 0));
         Frame(t, Box(2, 2, -3, -3));
       },
       {"....", "....", "....", "...."}},
      {"outside",
       3,
       3,
       [](TMTC& t) {
         Frame(t, Box(3, 0, 2, 2));
         Frame(t, Box(-2, 0, 2, 2));
         Frame(t, Box(0, 3, 2, 2));
         Frame(t, Box(0, -2, 2, 2));
         Frame(t, Box(INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX));
       },
       {"...", "...", "..."}},
      // The fill is cut by the image, the outline frames the box as given.
      {"text box",
       6,
       5,
       [](TMTC& t) { t.drawTextBox(Box(1, 1, 4, 3), Tag('f'), Tag('e'), 255); },
       {"......", ".eeee.", ".effe.", ".eeee.", "......"}},
      {"text box cut",
       6,
       5,
       [](TMTC& t) { t.drawTextBox(Box(-1, -1, 4, 3), Tag('f'), Tag('e'), 255); },
       {"ffe...", "eee...", "......", "......", "......"}},
  });
}

TEST(TMTCDrawBox, CoverageIsPutOncePerPixel) {
  // A second put of coverage 128 would give (255 * 128 + 128 * 127) div 255 = 191.
  TMTC img = Blank(4, 3);
  img.drawBox(0, 0, 4, 3, kWhite, 128);
  EXPECT_EQ(CoverageArt(img),
            CoverageArt({{128, 128, 128, 128}, {128, _, _, 128}, {128, 128, 128, 128}}));
}

// ---------------------------------------------------------------------------
// Handle circles

TEST(TMTCDrawHandle, FilledAndOutline) {
  RunTagCases({
      // hw = hh = 2, centre (2, 2), inside when dx² + dy² <= 4; columns 0..4
      // and rows 0..4 are visited.
      {"filled",
       6,
       6,
       [](TMTC& t) { t.drawCircle(Box(0, 0, 4, 4), Tag('F'), true); },
       {"..F...", ".FFF..", "FFFFF.", ".FFF..", "..F...", "......"}},
      {"outline",
       6,
       6,
       [](TMTC& t) { t.drawCircle(Box(0, 0, 4, 4), Tag('O'), false); },
       {"..O...", ".O.O..", "O...O.", ".O.O..", "..O...", "......"}},
      // R2 = 16 around (0, 0): the lower-right quarter. The row at y = 3
      // reaches right of the row below it (which starts at column 0) and draws
      // (1, 3) and (2, 3).
      {"outline cut at the left and top",
       5,
       5,
       [](TMTC& t) { t.drawCircle(Box(-4, -4, 8, 8), Tag('O'), false); },
       {"....O", "...O.", "...O.", ".OO..", "O...."}},
      {"zero size is its centre",
       4,
       4,
       [](TMTC& t) { t.drawCircle(Box(2, 1, 0, 0), Tag('F'), false); },
       {"....", "..F.", "....", "...."}},
      {"negative size",
       4,
       4,
       [](TMTC& t) {
         t.drawCircle(Box(3, 3, -2, -2), Tag('F'), true);
         t.drawCircle(Box(3, 3, -2, -2), Tag('F'), false);
         t.drawCircle(Box(1, 1, 2, -2), Tag('F'), true);
       },
       {"....", "....", "....", "...."}},
      {"outside",
       3,
       3,
       [](TMTC& t) {
         t.drawCircle(Box(4, 0, 4, 4), Tag('F'), true);
         t.drawCircle(Box(0, -6, 4, 4), Tag('F'), false);
       },
       {"...", "...", "..."}},
  });
}

// A handle cut by an edge of the image shows exactly the pixels of the uncut
// handle that lie inside: the same circle drawn into a large image and into
// windows of it at every offset across all four edges.
TEST(TMTCDrawHandle, CutByAnyEdgeShowsTheUncutPixels) {
  for (const bool fill : {false, true}) {
    for (const int32_t size : {7, 8, 9, 12}) {
      TMTC big = Blank(40, 40);
      const sBox whole = Box(14, 13, size, size + (size & 1));
      big.drawCircle(whole, Tag('O'), fill);
      for (int32_t oy = 4; oy <= 28; ++oy) {
        for (int32_t ox = 4; ox <= 28; ++ox) {
          TMTC win = Blank(9, 8);
          win.drawCircle(Box(whole.x - ox, whole.y - oy, whole.w, whole.h), Tag('O'), fill);
          TMTC crop = Blank(9, 8);
          for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 9; ++x)
              *crop.pixelAt(x, y) = *big.pixelAt(ox + x, oy + y);
          ASSERT_EQ(TagArt(win), TagArt(crop))
              << "fill " << fill << " size " << size << " window at " << ox << ", " << oy;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Discs in quarter pixels
//
// r = 1 around (2, 2): R = 4, centre (8, 8); pixel (x, y) has its corner at
// (4x - 8, 4y - 8). Pixels (1..2, 1..2) each have one corner inside; their 16
// samples (w + i, u + j) inside the circle number 8, 11, 11 and 15, so
// 255 * count div 16 = 127, 175, 175, 239. The others have no corner inside.

struct DiscCase {
  const char* name;
  int32_t w, h;
  Single mx, my, r, alpha;
  bool antialias, smooth;
  std::vector<std::vector<int>> expected;
};

const std::vector<DiscCase>& DiscCases() {
  static const std::vector<DiscCase> cases = {
      {"r 1, anti-aliased",
       4,
       4,
       2,
       2,
       1,
       1.0f,
       true,
       false,
       {{_, _, _, _}, {_, 127, 175, _}, {_, 175, 239, _}, {_, _, _, _}}},
      {"r 1, plain",
       4,
       4,
       2,
       2,
       1,
       1.0f,
       false,
       false,
       {{_, _, _, _}, {_, 255, 255, _}, {_, 255, 255, _}, {_, _, _, _}}},
      // a255 = trunc(127.5) = 127; 127 * count div 16.
      {"r 1, alpha 0.5",
       4,
       4,
       2,
       2,
       1,
       0.5f,
       true,
       false,
       {{_, _, _, _}, {_, 63, 87, _}, {_, 87, 119, _}, {_, _, _, _}}},
      // An alpha above 1 is full coverage, not a wrapped byte.
      {"r 1, alpha 1.5",
       4,
       4,
       2,
       2,
       1,
       1.5f,
       true,
       false,
       {{_, _, _, _}, {_, 127, 175, _}, {_, 175, 239, _}, {_, _, _, _}}},
      {"cut at the top-left corner",
       4,
       4,
       0,
       0,
       1,
       1.0f,
       true,
       false,
       {{239, _, _, _}, {_, _, _, _}, {_, _, _, _}, {_, _, _, _}}},
      {"cut at the top",
       4,
       4,
       2,
       0,
       1,
       1.0f,
       true,
       false,
       {{_, 175, 239, _}, {_, _, _, _}, {_, _, _, _}, {_, _, _, _}}},
      {"cut at the right",
       4,
       4,
       4,
       2,
       1,
       1.0f,
       true,
       false,
       {{_, _, _, _}, {_, _, _, 127}, {_, _, _, 175}, {_, _, _, _}}},
      {"cut at the bottom",
       4,
       4,
       2,
       4,
       1,
       1.0f,
       true,
       false,
       {{_, _, _, _}, {_, _, _, _}, {_, _, _, _}, {_, 127, 175, _}}},
      {"cut at the left",
       4,
       4,
       0,
       2,
       1,
       1.0f,
       true,
       false,
       {{_, _, _, _}, {175, _, _, _}, {239, _, _, _}, {_, _, _, _}}},
      {"cut at the bottom-right corner",
       4,
       4,
       4,
       4,
       1,
       1.0f,
       true,
       false,
       {{_, _, _, _}, {_, _, _, _}, {_, _, _, _}, {_, _, _, 127}}},
      // r = 1.5 around (1.5, 1.5): R = 6, R² = 36, corners of pixel (x, y) at
      // (4x - 6, 4y - 6). The centre pixel has all corners at distance² 8:
      // full. The samples sit at the top-left of their quarter cells, so the
      // partial pixels differ left and right: (0, 0) samples (-6..-3)² with 6
      // inside -> 95; (2, 0) samples (2..5, -6..-3) with 9 -> 143; (1, 0)
      // samples (-2..1, -6..-3) with 12 -> 191; (2, 2) 13 -> 207; (2, 1) and
      // (1, 2) have two corners outside but all 16 samples inside -> 255.
      {"r 1.5",
       3,
       3,
       1.5f,
       1.5f,
       1.5f,
       1.0f,
       true,
       false,
       {{95, 191, 143}, {191, 255, 255}, {143, 255, 207}}},
      {"r 0",
       4,
       4,
       2,
       2,
       0,
       1.0f,
       true,
       false,
       {{_, _, _, _}, {_, _, _, _}, {_, _, _, _}, {_, _, _, _}}},
      {"r negative",
       4,
       4,
       2,
       2,
       -1,
       1.0f,
       true,
       false,
       {{_, _, _, _}, {_, _, _, _}, {_, _, _, _}, {_, _, _, _}}},
      {"r NaN",
       4,
       4,
       2,
       2,
       NAN,
       1.0f,
       true,
       false,
       {{_, _, _, _}, {_, _, _, _}, {_, _, _, _}, {_, _, _, _}}},
      {"centre infinite",
       4,
       4,
       INFINITY,
       2,
       1,
       1.0f,
       true,
       false,
       {{_, _, _, _}, {_, _, _, _}, {_, _, _, _}, {_, _, _, _}}},
      {"r beyond the lattice",
       4,
       4,
       2,
       2,
       3e7f,
       1.0f,
       true,
       false,
       {{_, _, _, _}, {_, _, _, _}, {_, _, _, _}, {_, _, _, _}}},
      {"outside",
       4,
       4,
       7,
       2,
       1,
       1.0f,
       true,
       false,
       {{_, _, _, _}, {_, _, _, _}, {_, _, _, _}, {_, _, _, _}}},
  };
  return cases;
}

TEST(TMTCDrawDisc, DrawCircleCoverageTable) {
  ScopedPixelMix32 tally(Tally);
  for (const DiscCase& c : DiscCases()) {
    TMTC img = Blank(c.w, c.h);
    img.DrawCircle(c.mx, c.my, c.r, Tag('d'), c.alpha, c.antialias, c.smooth);
    // The tally's tag proves the colour arrived; blank it for the coverage art.
    for (int32_t y = 0; y < img.Height(); ++y)
      for (int32_t x = 0; x < img.Width(); ++x) {
        if (img.pixelAt(x, y)->all == 0) continue;
        EXPECT_EQ(img.pixelAt(x, y)->G, 'd') << c.name;
        img.pixelAt(x, y)->G = 0;
      }
    EXPECT_EQ(CoverageArt(img), CoverageArt(c.expected)) << c.name;
  }
}

// The version 1.1 disc computes the same coverages and mixes them by the half
// table: white onto black gives v * 127 * 2 div 255 below 255.
TEST(TMTCDrawDisc, Qr11DrawCircleMixesByTheHalfTable) {
  const auto half = [](int v) { return v < 0 ? -1 : v == 255 ? 255 : v * 127 * 2 / 255; };
  for (const DiscCase& c : DiscCases()) {
    TMTC img = Blank(c.w, c.h);
    img.qr11_DrawCircle(c.mx, c.my, c.r, kWhite, c.alpha, c.antialias, c.smooth);
    std::vector<std::vector<int>> want = c.expected;
    for (auto& row : want)
      for (int& v : row)
        v = half(v);
    EXPECT_EQ(CoverageArt(img), CoverageArt(want)) << c.name;
  }
}

// r = 3 around (3, 3) with smoothing: R = 12, R² = 144,
// t = max(0, 255 - (w² + u²) * 255 div 144) at the pixel's top-left corner.
TEST(TMTCDrawDisc, SmoothingFromRadius3) {
  ScopedPixelMix32 tally(Tally);
  TMTC img = Blank(8, 8);
  img.DrawCircle(3, 3, 3, 0, 1.0f, true, true);
  const auto cov = [&](int32_t x, int32_t y) {
    const sBGRA p = *img.pixelAt(x, y);
    return p.A == 0 ? -1 : int(p.B);
  };
  EXPECT_EQ(cov(3, 3), 254);  // full, t = 255: 255 * 255 >> 8
  EXPECT_EQ(cov(2, 2), 198);  // full, corner (-4, -4): t = 255 - 56 = 199
  EXPECT_EQ(cov(1, 3), 141);  // full, corner (-8, 0): t = 255 - 113 = 142
  EXPECT_EQ(cov(5, 3), 141);  // partial, 16 samples: 255 * 142 * 16 >> 12
  EXPECT_EQ(cov(0, 3), 0);    // partial, corner on the circle: t = 0, still put
  EXPECT_EQ(cov(6, 3), -1);   // no corner inside

  // Below radius 3 the smoothing flag has no effect: a full pixel gets a255.
  TMTC small = Blank(8, 8);
  small.DrawCircle(3, 3, 2.75f, 0, 1.0f, true, true);
  EXPECT_EQ(small.pixelAt(3, 3)->B, 255);
}

// ---------------------------------------------------------------------------
// The callback of exDrawCircle

struct Call {
  int32_t x, y;
  Cardinal color, coverage;
  bool operator==(const Call&) const = default;
};

thread_local std::vector<Call> tCalls;

void Record(TMTC&, int32_t x, int32_t y, Cardinal color, Cardinal coverage) {
  tCalls.push_back({x, y, color, coverage});
}

// Writes the coverage into one byte lane, clipped: blue or red.
void PutBlue(TMTC& img, int32_t x, int32_t y, Cardinal, Cardinal coverage) {
  if (x >= 0 && y >= 0 && x < img.Width() && y < img.Height())
    img.pixelAt(x, y)->B = uint8_t(coverage);
}
void PutRed(TMTC& img, int32_t x, int32_t y, Cardinal, Cardinal coverage) {
  if (x >= 0 && y >= 0 && x < img.Width() && y < img.Height())
    img.pixelAt(x, y)->R = uint8_t(coverage);
}

class ImagePixelPutSlot : public ::testing::Test {
 protected:
  void TearDown() override { SetImagePixelPutProc(nullptr); }
};

TEST_F(ImagePixelPutSlot, CallbackReceivesPixelsOutsideTheImage) {
  SetImagePixelPutProc(Record);
  tCalls.clear();
  TMTC img = Blank(4, 4);
  img.exDrawCircle(0, 0, 1, 0x123456, 1.0f, true, false);
  const std::vector<Call> want = {{-1, -1, 0x123456, 127},
                                  {0, -1, 0x123456, 175},
                                  {-1, 0, 0x123456, 175},
                                  {0, 0, 0x123456, 239}};
  EXPECT_EQ(tCalls, want);
  EXPECT_EQ(CoverageArt(img),
            CoverageArt(std::vector<std::vector<int>>(4, std::vector<int>(4, _))));

  tCalls.clear();
  img.exDrawCircle(2, 2, 0, 0, 1.0f, true, false);
  img.exDrawCircle(2, 2, NAN, 0, 1.0f, true, false);
  EXPECT_TRUE(tCalls.empty());
}

TEST_F(ImagePixelPutSlot, StartUpCallbackClipsAndUsesTheCurrentMix) {
  EXPECT_EQ(GetImagePixelPutProc(), &ImagePixelPutPlain);
  SetImagePixelPutProc(Record);
  EXPECT_EQ(GetImagePixelPutProc(), &Record);
  SetImagePixelPutProc(nullptr);
  EXPECT_EQ(GetImagePixelPutProc(), &ImagePixelPutPlain);

  ScopedPixelMix32 tally(Tally);
  TMTC img = Blank(4, 4);
  img.exDrawCircle(0, 0, 1, 0, 1.0f, true, false);
  EXPECT_EQ(CoverageArt(img),
            CoverageArt({{239, _, _, _}, {_, _, _, _}, {_, _, _, _}, {_, _, _, _}}));
}

TEST_F(ImagePixelPutSlot, EachThreadHasItsOwnCallback) {
  SetImagePixelPutProc(Record);
  fptrImagePixelPut seen = nullptr;
  std::thread other([&] {
    seen = GetImagePixelPutProc();
    SetImagePixelPutProc(PutRed);
  });
  other.join();
  EXPECT_EQ(seen, &ImagePixelPutPlain);        // a new thread starts with the plain writer
  EXPECT_EQ(GetImagePixelPutProc(), &Record);  // and its choice stays its own
}

// Two threads draw discs at the same time, each through the callback it
// installed; each image comes out as when drawn alone.
TEST_F(ImagePixelPutSlot, ThreadsDrawingAtOnceKeepTheirCallbacks) {
  const auto draw = [](TMTC& img) {
    for (int i = 0; i < 400; ++i)
      img.exDrawCircle(Single(i % 37), Single((i * 7) % 29), 1.0f + Single(i % 9), 0, 1.0f, true,
                       i % 2 == 0);
  };
  TMTC wantBlue = Blank(40, 32), wantRed = Blank(40, 32);
  SetImagePixelPutProc(PutBlue);
  draw(wantBlue);
  SetImagePixelPutProc(PutRed);
  draw(wantRed);
  SetImagePixelPutProc(nullptr);

  for (int round = 0; round < 8; ++round) {
    TMTC blue = Blank(40, 32), red = Blank(40, 32);
    std::atomic<int> ready{0};
    const auto run = [&](fptrImagePixelPut proc, TMTC& img) {
      SetImagePixelPutProc(proc);
      ready.fetch_add(1);
      while (ready.load() < 2) {
      }
      draw(img);
    };
    std::thread a(run, PutBlue, std::ref(blue));
    std::thread b(run, PutRed, std::ref(red));
    a.join();
    b.join();
    ASSERT_EQ(CoverageArt(blue), CoverageArt(wantBlue)) << "round " << round;
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 40; ++x)
        ASSERT_EQ(red.pixelAt(x, y)->all, wantRed.pixelAt(x, y)->all) << x << ", " << y;
  }
}

// ---------------------------------------------------------------------------
// Images without memory

TEST(TMTCDraw, ImageWithoutMemoryDrawsNothing) {
  TMTC img;
  ASSERT_FALSE(img.isEnable());
  img.drawLine(0, 0, 255, 3, 3, 255, 0, Tally);
  img.drawLine(sFPos{0, 0}, sFPos{3, 3}, 255, 255, 0, Tally, true);
  img.drawAALine(0, 0, 3, 1, 0, 255, Tally);
  img.DrawLine(0, 0, 3, 1, 0, true);
  img.DrawALine(0, 0, 1, 3, 1, 1, 0, true);
  img.drawEdge(0, 0, 255);
  img.drawBox(0, 0, 2, 2, 0, 255);
  img.drawTextBox(Box(0, 0, 2, 2), 0, 0, 255);
  img.drawCircle(Box(0, 0, 4, 4), 0, true);
  img.drawCircle(Box(0, 0, 4, 4), 0, false);
  img.qr11_DrawCircle(1, 1, 1, 0, 1, true, false);
  img.DrawCircle(1, 1, 1, 0, 1, true, false);
  EXPECT_FALSE(img.isEnable());
}

}  // namespace
