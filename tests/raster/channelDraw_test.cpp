#include "main/raster/channelDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "main/raster/channel.h"
#include "main/raster/paintSlots.h"

namespace channel_draw_test {
namespace {

// ---- Text art ----------------------------------------------------------------

std::string Art(const TChannel& ch) {
  std::ostringstream out;
  for (int32_t y = 0; y < ch.Height(); ++y) {
    for (int32_t x = 0; x < ch.Width(); ++x) {
      char cell[8];
      std::snprintf(cell, sizeof cell, x == 0 ? "%3d" : " %3d", ch.getColor(x, y));
      out << cell;
    }
    out << '\n';
  }
  return out.str();
}

// The expected art in the same layout: numbers separated by blanks, one row
// per line.
std::string NormalizeArt(std::string_view text, int32_t width) {
  std::istringstream in{std::string(text)};
  std::ostringstream out;
  int value = 0;
  int32_t column = 0;
  while (in >> value) {
    char cell[8];
    std::snprintf(cell, sizeof cell, column == 0 ? "%3d" : " %3d", value);
    out << cell;
    if (++column == width) {
      out << '\n';
      column = 0;
    }
  }
  return out.str();
}

#define EXPECT_ART(ch, expected) EXPECT_EQ(Art(ch), NormalizeArt(expected, (ch).Width()))

// A channel filled with one value.
struct Canvas : TChannel {
  Canvas(int32_t w, int32_t h, uint8_t fill) : TChannel(w, h) { PixelFill(fill); }
};

// ---- Test writers -------------------------------------------------------------

struct PutCall {
  int32_t x, y;
  uint8_t value, coverage;
  bool operator==(const PutCall&) const = default;
};
std::ostream& operator<<(std::ostream& os, const PutCall& c) {
  return os << '(' << c.x << ',' << c.y << " v" << int(c.value) << " c" << int(c.coverage) << ')';
}

thread_local std::vector<PutCall> tCalls;

// Stores value * coverage div 255: a value of 255 shows the coverage itself,
// a raise-only write (value, 255) shows the value.
void StoreProduct(TChannel& ch, int32_t x, int32_t y, uint8_t value, uint8_t coverage) {
  tCalls.push_back({x, y, value, coverage});
  *ch.seek(x, y) = uint8_t(value * coverage / 255);
}

void RecordOnly(TChannel&, int32_t x, int32_t y, uint8_t value, uint8_t coverage) {
  tCalls.push_back({x, y, value, coverage});
}

void MixStoreProduct(uint8_t* dst, uint8_t value, uint8_t coverage) {
  *dst = uint8_t(value * coverage / 255);
}

class ChannelDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetChannelPixelPutProc(&StoreProduct);
    tCalls.clear();
  }
  void TearDown() override {
    SetChannelPixelPutProc(nullptr);
    SetCurrentPixelMix8(nullptr);
  }
};

struct DrawCase {
  const char* name;
  int32_t w, h;
  uint8_t fill;
  std::function<void(TChannel&)> draw;
  const char* art;
};

void RunCases(const std::vector<DrawCase>& cases) {
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas ch(c.w, c.h, c.fill);
    c.draw(ch);
    EXPECT_ART(ch, c.art);
  }
}

// ---- Span coverage --------------------------------------------------------------

TEST(ChannelDrawSpanCoverage, TableOfSubPixelCounts) {
  struct Case {
    int64_t centre64;
    int32_t x;
    uint8_t value;
    int64_t half64;
    uint8_t expected;
  };
  const Case cases[] = {
      // e = 128: 192 < 200, wholly inside.
      {128, 0, 255, 200, 255},
      // e = 64: 128 is not < 128, so counted: all 64 sub-positions.
      {128, 1, 200, 128, 200},
      // |i - 36| < 32: i = 5..63, 59 * 255 div 64 = 235.
      {100, 1, 255, 32, 235},
      // |i - 128| < 128: i = 1..63, 63 * 255 div 64 = 251 (a covered pixel at a
      // span end loses its first sub-position).
      {256, 2, 255, 128, 251},
      // |i - 4| < 4: i = 1..7, 7 * 255 div 64 = 27.
      {4, 0, 255, 4, 27},
      // Zero and negative half widths cover nothing.
      {100, 1, 255, 0, 0},
      {100, 1, 255, -50, 0},
      // Far away.
      {100, 9, 255, 64, 0},
      // Extreme arguments neither overflow nor wrap.
      {INT64_MAX, 3, 255, INT64_MAX, 255},
      {INT64_MIN, 3, 255, 64, 0},
      {INT64_MAX, INT32_MIN, 255, 64, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(int(SpanCoverage(c.centre64, c.x, c.value, c.half64)), int(c.expected))
        << "centre64 " << c.centre64 << " x " << c.x << " half64 " << c.half64;
  }
}

// ---- Spans between two positions ----------------------------------------------------

TEST_F(ChannelDrawTest, Qr61SpansTable) {
  // (1.5, 4.25): centre64 = 184, half64 = 88, pixels 0..5. x = 1: |i - 120| <
  // 88 gives 31 sub-positions, 31 * 200 div 64 = 96; x = 2, 3 full; x = 4:
  // i < 16, 16 * 200 div 64 = 50; x = 0 and 5 get 0.
  RunCases({
      {"overwrite on black", 8, 3, 0,
       [](TChannel& ch) { ch.qr61DrawAntiXLine(1.5f, 4.25f, 1, 200, 1.0f, false); },
       "0 0 0 0 0 0 0 0 "
       "0 96 200 200 50 0 0 0 "
       "0 0 0 0 0 0 0 0"},
      // Without raise-only every visited pixel is stored, the zero ends too.
      {"overwrite on grey", 8, 3, 77,
       [](TChannel& ch) { ch.qr61DrawAntiXLine(1.5f, 4.25f, 1, 200, 1.0f, false); },
       "77 77 77 77 77 77 77 77 "
       "0 96 200 200 50 0 77 77 "
       "77 77 77 77 77 77 77 77"},
      {"raise only on grey", 8, 3, 77,
       [](TChannel& ch) { ch.qr61DrawAntiXLine(1.5f, 4.25f, 1, 200, 1.0f, true); },
       "77 77 77 77 77 77 77 77 "
       "77 96 200 200 77 77 77 77 "
       "77 77 77 77 77 77 77 77"},
      // v = trunc(200 * 0.5) = 100: 31 * 100 div 64 = 48, 16 * 100 div 64 = 25.
      {"half alpha", 8, 3, 0,
       [](TChannel& ch) { ch.qr61DrawAntiXLine(1.5f, 4.25f, 1, 200, 0.5f, false); },
       "0 0 0 0 0 0 0 0 "
       "0 48 100 100 25 0 0 0 "
       "0 0 0 0 0 0 0 0"},
      // (-2, 2.5): centre64 = 16, half64 = 144. x = 0, 1 inside; x = 2:
      // 112 + i < 144 for i < 32, 32 * 255 div 64 = 127.
      {"clipped left", 8, 3, 0,
       [](TChannel& ch) { ch.qr61DrawAntiXLine(-2.0f, 2.5f, 1, 255, 1.0f, false); },
       "0 0 0 0 0 0 0 0 "
       "255 255 127 0 0 0 0 0 "
       "0 0 0 0 0 0 0 0"},
      // (5.5, 9): centre64 = 464, half64 = 112. x = 5: |i - 144| < 112 for
      // i = 33..63, 31 * 255 div 64 = 123; x = 6, 7 full.
      {"clipped right", 8, 3, 0,
       [](TChannel& ch) { ch.qr61DrawAntiXLine(5.5f, 9.0f, 1, 255, 1.0f, false); },
       "0 0 0 0 0 0 0 0 "
       "0 0 0 0 0 123 255 255 "
       "0 0 0 0 0 0 0 0"},
      {"zero length raise only", 8, 3, 77,
       [](TChannel& ch) { ch.qr61DrawAntiXLine(3.5f, 3.5f, 1, 255, 1.0f, true); },
       "77 77 77 77 77 77 77 77 "
       "77 77 77 77 77 77 77 77 "
       "77 77 77 77 77 77 77 77"},
      {"rows outside", 8, 3, 0,
       [](TChannel& ch) {
         ch.qr61DrawAntiXLine(1.0f, 6.0f, -1, 255, 1.0f, false);
         ch.qr61DrawAntiXLine(1.0f, 6.0f, 3, 255, 1.0f, false);
         ch.qr61DrawAntiXLine(NAN, 6.0f, 1, 255, 1.0f, false);
         ch.qr61DrawAntiXLine(-INFINITY, INFINITY, 1, 255, 1.0f, false);
       },
       "0 0 0 0 0 0 0 0 "
       "0 0 0 0 0 0 0 0 "
       "0 0 0 0 0 0 0 0"},
      {"vertical", 3, 8, 0,
       [](TChannel& ch) { ch.qr61DrawAntiYLine(1.5f, 4.25f, 1, 200, 1.0f, false); },
       "0 0 0 "
       "0 96 0 "
       "0 200 0 "
       "0 200 0 "
       "0 50 0 "
       "0 0 0 "
       "0 0 0 "
       "0 0 0"},
  });
  EXPECT_TRUE(tCalls.empty()) << "the version 6.1 spans never use the callback";
}

// exDrawAntiXLine (3, 1.5, 1.5): row 1, pixels 1..4, centre64 = 192,
// half64 = 96. x = 1: i > 32, 31 * 255 div 64 = 123; x = 2, 3: 255; x = 4:
// i < 32, 32 * 255 div 64 = 127.
TEST_F(ChannelDrawTest, ExAntiLinesPutRaisedPixelsThroughTheCallback) {
  Canvas ch(6, 6, 0);
  *ch.seek(2, 1) = 255;  // not raised, so not put
  ch.exDrawAntiXLine(3.0f, 1.5f, 1.5f, 9, 1.0f, false);
  EXPECT_EQ(tCalls, (std::vector<PutCall>{{1, 1, 123, 255}, {3, 1, 255, 255}, {4, 1, 127, 255}}));

  tCalls.clear();
  ch.PixelFill(0);
  ch.exDrawAntiYLine(1.5f, 3.0f, 1.5f, 9, 1.0f, true);
  EXPECT_EQ(tCalls, (std::vector<PutCall>{
                        {1, 1, 123, 255}, {1, 2, 255, 255}, {1, 3, 255, 255}, {1, 4, 127, 255}}));

  // Zero radius, an outside row and pixels beyond the edges put nothing
  // outside the channel.
  tCalls.clear();
  ch.exDrawAntiXLine(3.0f, 2.5f, 0.0f, 9, 1.0f, false);
  ch.exDrawAntiXLine(3.0f, 6.5f, 2.0f, 9, 1.0f, false);
  ch.exDrawAntiXLine(3.0f, -1.5f, 2.0f, 9, 1.0f, false);
  EXPECT_TRUE(tCalls.empty());
  ch.exDrawAntiXLine(5.5f, 5.0f, 3.0f, 9, 1.0f, false);
  ch.exDrawAntiYLine(0.0f, 0.0f, 40.0f, 9, 1.0f, false);
  for (const PutCall& c : tCalls) {
    EXPECT_TRUE(c.x >= 0 && c.x < 6 && c.y >= 0 && c.y < 6) << c;
  }
  EXPECT_FALSE(tCalls.empty());
}

// ---- Discs --------------------------------------------------------------------------------
//
// The disc (4, 4) with r = 3.5: R = 17, R² = 289, centre (20, 20) in fifths.
// Pixel corners lie on multiples of 5 from the centre, so a corner (5A, 5B) is
// inside when A² + B² <= 11. For x, y >= 4 (A, B >= 0) the full pixels are
// (4..6, 4), (4..5, 5), (4, 6); partial pixels count their samples, e.g.
// (7, 4): s = 15..19, t = 0..4, s² + t² < 289 for s = 15, 16: 10 samples,
// 255 * 10 div 25 = 102; (6, 5): all 25 samples (the outside corner (15, 10)
// is not a sample); (7, 5): 4 samples, 40; (6, 6): 11 samples, 112. To the
// left and top the samples run 1..5 away instead of 0..4, so the disc is not
// symmetric: (0, 3): s = -20..-16, t = -5..-1, only s = -16 with all five t,
// 255 * 5 div 25 = 51; (2, 0) is partial with no sample inside.
constexpr const char* kDisc35 =
    "  0   0   0  51  51  10   0   0 "
    "  0  40 214 255 255 234  71   0 "
    "  0 214 255 255 255 255 244  20 "
    " 51 255 255 255 255 255 255 102 "
    " 51 255 255 255 255 255 255 102 "
    " 10 234 255 255 255 255 255  40 "
    "  0  71 244 255 255 255 112   0 "
    "  0   0  20 102 102  40   0   0";

// The full pixels of kDisc35: all four corners inside.
constexpr const char* kDisc35Full =
    "  0   0   0   0   0   0   0   0 "
    "  0   0   0 255 255   0   0   0 "
    "  0   0 255 255 255 255   0   0 "
    "  0 255 255 255 255 255 255   0 "
    "  0 255 255 255 255 255 255   0 "
    "  0   0 255 255 255 255   0   0 "
    "  0   0   0 255 255   0   0   0 "
    "  0   0   0   0   0   0   0   0";

TEST_F(ChannelDrawTest, DiscTable) {
  RunCases({
      {"anti-aliased r 3.5", 8, 8, 0,
       [](TChannel& ch) { ch.exDrawCircle8(4.0f, 4.0f, 3.5f, 255, 1.0f, true, false); }, kDisc35},
      // Without anti-aliasing every partial pixel gets (color, a255), also
      // those with no sample inside.
      {"aliased r 3.5", 8, 8, 0,
       [](TChannel& ch) { ch.exDrawCircle8(4.0f, 4.0f, 3.5f, 255, 1.0f, false, false); },
       "  0   0 255 255 255 255   0   0 "
       "  0 255 255 255 255 255 255   0 "
       "255 255 255 255 255 255 255 255 "
       "255 255 255 255 255 255 255 255 "
       "255 255 255 255 255 255 255 255 "
       "255 255 255 255 255 255 255 255 "
       "  0 255 255 255 255 255 255   0 "
       "  0   0 255 255 255 255   0   0"},
      // a255 = 127: full pixels (255, 127) store 127; partial ones
      // 127 * count div 25, e.g. 10 samples give 50.
      {"half alpha", 8, 8, 0,
       [](TChannel& ch) { ch.exDrawCircle8(4.0f, 4.0f, 3.5f, 255, 0.5f, true, false); },
       "  0   0   0  25  25   5   0   0 "
       "  0  20 106 127 127 116  35   0 "
       "  0 106 127 127 127 127 121  10 "
       " 25 127 127 127 127 127 127  50 "
       " 25 127 127 127 127 127 127  50 "
       "  5 116 127 127 127 127 127  20 "
       "  0  35 121 127 127 127  55   0 "
       "  0   0  10  50  50  20   0   0"},
      // Raise only over 128 with color 200: full pixels put (200, 255);
      // partial ones put (255 * count div 25, 255) where that is above 128,
      // so a partial pixel with 25 samples ends above the full ones.
      {"raise only", 8, 8, 128,
       [](TChannel& ch) { ch.exDrawCircle8(4.0f, 4.0f, 3.5f, 200, 1.0f, true, true); },
       "128 128 128 128 128 128 128 128 "
       "128 128 214 200 200 234 128 128 "
       "128 214 200 200 200 200 244 128 "
       "128 200 200 200 200 200 200 128 "
       "128 200 200 200 200 200 200 128 "
       "128 234 200 200 200 200 255 128 "
       "128 128 244 200 200 255 128 128 "
       "128 128 128 128 128 128 128 128"},
      // r = 0.5 at (2.5, 2.5): R = 2, centre (12, 12); pixels 2..3 in both
      // directions, all partial. (2, 2) samples -2..2 in both axes: 9 inside,
      // 255 * 9 div 25 = 91; the others have none.
      {"r 0.5 samples every pixel", 6, 6, 0,
       [](TChannel& ch) { ch.exDrawCircle8(2.5f, 2.5f, 0.5f, 255, 1.0f, true, false); },
       "0 0 0 0 0 0 "
       "0 0 0 0 0 0 "
       "0 0 91 0 0 0 "
       "0 0 0 0 0 0 "
       "0 0 0 0 0 0 "
       "0 0 0 0 0 0"},
      // Centred on the corner: the pixels of kDisc35 from (4, 4) on.
      {"clipped at the top-left corner", 4, 4, 0,
       [](TChannel& ch) { ch.exDrawCircle8(0.0f, 0.0f, 3.5f, 255, 1.0f, true, false); },
       "255 255 255 102 "
       "255 255 255  40 "
       "255 255 112   0 "
       "102  40   0   0"},
      // A radius far beyond the channel makes every pixel full.
      {"huge radius", 3, 2, 0,
       [](TChannel& ch) { ch.exDrawCircle8(1.0f, 1.0f, 1.0e6f, 255, 1.0f, true, false); },
       "255 255 255 "
       "255 255 255"},
  });
}

TEST_F(ChannelDrawTest, DiscCallsCoverEveryVisitedPixelInsideOnly) {
  Canvas ch(6, 6, 0);
  ch.exDrawCircle8(2.5f, 2.5f, 0.5f, 255, 1.0f, true, false);
  EXPECT_EQ(tCalls, (std::vector<PutCall>{
                        {2, 2, 255, 91}, {3, 2, 255, 0}, {2, 3, 255, 0}, {3, 3, 255, 0}}));

  tCalls.clear();
  ch.exDrawCircle8(-1.0f, 7.0f, 3.5f, 255, 1.0f, true, false);
  ch.exDrawCircle8(3.0f, 3.0f, 100.0f, 255, 1.0f, false, true);
  ASSERT_FALSE(tCalls.empty());
  for (const PutCall& c : tCalls) {
    ASSERT_TRUE(c.x >= 0 && c.x < 6 && c.y >= 0 && c.y < 6) << c;
  }
}

TEST_F(ChannelDrawTest, DegenerateDiscsDrawNothing) {
  Canvas ch(8, 8, 7);
  const std::string before = Art(ch);
  for (const float r : {0.0f, -1.0f, NAN, INFINITY, kMaxDiscRadius * 2}) {
    SCOPED_TRACE(r);
    ch.exDrawCircle8(4.0f, 4.0f, r, 255, 1.0f, true, false);
    ch.DrawCircle8(4.0f, 4.0f, r, 255, 1.0f, true, false);
    ch.qr11_DrawCircle(4.0f, 4.0f, r, 255, 1.0f, false, true);
  }
  ch.exDrawCircle8(NAN, 4.0f, 2.0f, 255, 1.0f, true, false);
  ch.exDrawCircle8(4.0f, -INFINITY, 2.0f, 255, 1.0f, true, false);
  ch.exDrawCircle8(40.0f, 4.0f, 2.0f, 255, 1.0f, true, false);
  ch.exDrawCircle8(-3e38f, 4.0f, 2.0f, 255, 1.0f, true, false);
  EXPECT_TRUE(tCalls.empty());
  // r = 0.1: R = trunc(0.5) = 0, so the smooth falloff would divide by R² = 0.
  // No sample is inside: the write has coverage 0 and changes nothing.
  ch.qr11_DrawCircle(4.0f, 4.0f, 0.1f, 255, 1.0f, false, true);
  ch.qr11_DrawCircle(4.0f, 4.0f, 0.1f, 255, 1.0f, true, true);
  EXPECT_EQ(Art(ch), before);

  TChannel empty;
  empty.exDrawCircle8(0.0f, 0.0f, 5.0f, 255, 1.0f, true, false);
  empty.DrawPolyRect(nullptr, 0);
  EXPECT_TRUE(tCalls.empty());
}

// DrawCircle8 writes through the brush engine's plain writer (so through the
// current 8-bit mix), except partial anti-aliased raise-only pixels, which go
// to the callback.
TEST_F(ChannelDrawTest, DrawCircle8RoutesThroughThePlainWriter) {
  SetChannelPixelPutProc(&RecordOnly);
  SetCurrentPixelMix8(&MixStoreProduct);
  Canvas ch(8, 8, 0);
  ch.DrawCircle8(4.0f, 4.0f, 3.5f, 255, 1.0f, true, false);
  EXPECT_ART(ch, kDisc35);
  EXPECT_TRUE(tCalls.empty());

  ch.PixelFill(0);
  ch.DrawCircle8(4.0f, 4.0f, 3.5f, 255, 1.0f, true, true);
  EXPECT_ART(ch, kDisc35Full);
  Canvas routed(8, 8, 0);
  for (const PutCall& c : tCalls) {
    EXPECT_EQ(c.coverage, 255) << c;
    *routed.seek(c.x, c.y) = c.value;
  }
  // kDisc35 less its full pixels: the partial pixels with a sample inside.
  EXPECT_ART(routed,
             "  0   0   0  51  51  10   0   0 "
             "  0  40 214   0   0 234  71   0 "
             "  0 214   0   0   0   0 244  20 "
             " 51   0   0   0   0   0   0 102 "
             " 51   0   0   0   0   0   0 102 "
             " 10 234   0   0   0   0 255  40 "
             "  0  71 244   0   0 255 112   0 "
             "  0   0  20 102 102  40   0   0");
}

// The version 1.1 disc with doSmooth, raise only: t = max(0, 255 - (w² + u²) *
// 255 div 289) from each pixel's top-left corner. Row 4 (u = 0): (4, 4) t = 255,
// B = 255 * 255 div 256 = 254; (5, 4) and (3, 4) w = ±5, t = 255 - 22 = 233,
// B = 232; (6, 4) and (2, 4) t = 255 - 88 = 167, B = 166; (1, 4) is full with
// t = 255 - 198 = 57, B = 56; (7, 4) is partial, 10 samples, C = 255 * 57 * 10
// div 6400 = 22; (0, 4) has t = 0.
TEST_F(ChannelDrawTest, Qr11DiscTable) {
  RunCases({
      {"smooth raise only", 8, 8, 0,
       [](TChannel& ch) { ch.qr11_DrawCircle(4.0f, 4.0f, 3.5f, 255, 1.0f, true, true); },
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0  34  56  32   0   0 "
       "  0   0  78 144 166 144  75   0 "
       "  0  34 144 210 232 210 144  13 "
       "  0  56 166 232 254 232 166  22 "
       "  0  32 144 210 232 210 144   5 "
       "  0   0  75 144 166 144  34   0 "
       "  0   0   0  13  22   5   0   0"},
      // Without smoothing: full pixels o = 255, partial ones 255 * count div
      // 25, the same numbers as the anti-aliased disc.
      {"plain raise only", 8, 8, 0,
       [](TChannel& ch) { ch.qr11_DrawCircle(4.0f, 4.0f, 3.5f, 255, 1.0f, true, false); }, kDisc35},
      // Not raise only: a partial pixel mixes color by C through the half
      // table: (7, 4) has C = 102 and 0 + 127 * 102 * 2 div 255 = 101; a full
      // pixel stores o.
      {"plain mixed row", 8, 1, 0,
       [](TChannel& ch) { ch.qr11_DrawCircle(4.0f, 0.0f, 3.5f, 255, 1.0f, false, false); },
       " 50 255 255 255 255 255 255 101"},
  });
}

// ---- Polygons -------------------------------------------------------------------------------

TEST_F(ChannelDrawTest, PolygonTable) {
  // Rectangle (2, 2)-(6, 5). Rows 2..4 cross the vertical edges at 2 and 6:
  // span (2, 6), centre64 = 256, half64 = 128: x = 2 counts i = 1..63, 251;
  // x = 3..5 full. Columns 2..5 cross y = 2 and 5: (2, 5), centre64 = 224,
  // half64 = 96: y = 2 gives 251, y = 3, 4 full. The maximum leaves 251 only
  // at (2, 2).
  static const TPoint kRect[] = {{2, 2}, {6, 2}, {6, 5}, {2, 5}, {2, 2}};
  // Triangle (0, 0), (4, 0), (0, 4). Rows: crossings 0 and 3.625 - y (mean of
  // 4 - h over the four heights); the diagonal is flat (|dx| = |dy|), so its
  // end moves left by 1/2: row 0 spans (0, 3.125): centre64 = half64 = 100:
  // 251, 255, 255, then i < 8: 31. Row 3 spans (0, 0.125): i = 1..7, 27.
  // Columns: crossings 0 and 3.625 - x, no move (the flat diagonal is not
  // moved on columns): column 0 spans (0, 3.625): 251, 255, 255, i < 40: 159.
  // Column 3 spans (0, 0.625): i = 1..39, 155.
  static const TPoint kTriangle[] = {{0, 0}, {4, 0}, {0, 4}, {0, 0}};
  static const TPoint kTriangleRepeats[] = {{0, 0}, {0, 0}, {4, 0}, {4, 0}, {4, 0}, {0, 4}, {0, 0}};
  static const TPoint kOpenTriangle[] = {{0, 0}, {4, 0}, {0, 4}};
  constexpr const char* kTriangleArt =
      "251 255 255 155   0   0   0   0 "
      "255 255 159   0   0   0   0   0 "
      "255 159   0   0   0   0   0   0 "
      "159   0   0   0   0   0   0   0 "
      "  0   0   0   0   0   0   0   0 "
      "  0   0   0   0   0   0   0   0 "
      "  0   0   0   0   0   0   0   0 "
      "  0   0   0   0   0   0   0   0";
  constexpr const char* kBlank8 =
      "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
      "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
  // (-3, -3)-(3, 3): rows and columns span (0, 3) once clamped.
  static const TPoint kTopLeft[] = {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}, {-3, -3}};
  // (5, 5)-(11, 11): spans (5, 8), centre64 = 416, half64 = 96.
  static const TPoint kBottomRight[] = {{5, 5}, {11, 5}, {11, 11}, {5, 11}, {5, 5}};
  // Irregular: sloped edges, flat and steep, in both passes.
  static const TPoint kIrregular[] = {{1, 1}, {7, 2}, {3, 7}, {1, 1}};
  RunCases({
      {"rectangle", 8, 8, 0, [](TChannel& ch) { ch.DrawPolyRect(kRect, 5); },
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0   0 251 255 255 255   0   0 "
       "  0   0 255 255 255 255   0   0 "
       "  0   0 255 255 255 255   0   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0"},
      {"triangle", 8, 8, 0, [](TChannel& ch) { ch.DrawPolyRect(kTriangle, 4); }, kTriangleArt},
      {"repeated points merge", 8, 8, 0, [](TChannel& ch) { ch.DrawPolyRect(kTriangleRepeats, 7); },
       kTriangleArt},
      {"open triangle draws nothing", 8, 8, 0,
       [](TChannel& ch) { ch.DrawPolyRect(kOpenTriangle, 3); }, kBlank8},
      {"polygon closes itself", 8, 8, 0, [](TChannel& ch) { ch.DrawPolygon(kOpenTriangle, 3); },
       kTriangleArt},
      {"two points draw nothing", 8, 8, 0, [](TChannel& ch) { ch.DrawPolygon(kTriangle, 2); },
       kBlank8},
      {"no points", 8, 8, 0,
       [](TChannel& ch) {
         ch.DrawPolygon(kTriangle, 0);
         ch.DrawPolygon(nullptr, 3);
         ch.DrawPolyRect(kRect, -5);
       },
       kBlank8},
      {"clipped top-left", 8, 8, 0, [](TChannel& ch) { ch.DrawPolyRect(kTopLeft, 5); },
       "251 255 255   0   0   0   0   0 "
       "255 255 255   0   0   0   0   0 "
       "255 255 255   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0"},
      {"clipped bottom-right", 8, 8, 0, [](TChannel& ch) { ch.DrawPolyRect(kBottomRight, 5); },
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0 251 255 255 "
       "  0   0   0   0   0 255 255 255 "
       "  0   0   0   0   0 255 255 255"},
      {"irregular triangle", 8, 8, 0, [](TChannel& ch) { ch.DrawPolyRect(kIrregular, 4); },
       "  0   0   0   0   0   0   0   0 "
       "  0   0 191 151 107  63  23   0 "
       "  0 131 255 255 255 255 175   0 "
       "  0  47 255 255 255 227   0   0 "
       "  0   0 219 255 255  23   0   0 "
       "  0   0 131 255  71   0   0   0 "
       "  0   0  47 123   0   0   0   0 "
       "  0   0   0   0   0   0   0   0"},
      // Width 2 from (1, 4) to (7, 4): N = (0, 1), M = (0, -1), corners (1, 5),
      // (7, 5), (7, 3), (1, 3). Rows 3, 4 span (1, 7): 251 then full; columns
      // 1..6 span (3, 5): centre64 = 256, half64 = 64: 251, 255.
      {"thick line", 8, 8, 0, [](TChannel& ch) { ch.DrawNLine(1, 4, 7, 4, 2, 0); },
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0 251 255 255 255 255 255   0 "
       "  0 255 255 255 255 255 255   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0 "
       "  0   0   0   0   0   0   0   0"},
      // Zero length: all corners coincide. Zero width: two distinct corners.
      {"degenerate lines", 8, 8, 0,
       [](TChannel& ch) {
         ch.DrawNLine(3, 3, 3, 3, 4, 255);
         ch.DrawNLine(1, 4, 7, 4, 0, 255);
         ch.DrawNLine(NAN, 4, 7, 4, 2, 255);
         ch.DrawNLine(1, 4, 7, 4, INFINITY, 255);
       },
       kBlank8},
  });
}

// The outline array is exactly num long: closing it must not write (or read)
// p[num]. AddressSanitizer reports any access past the heap block.
TEST_F(ChannelDrawTest, DrawPolygonStaysInsideTheCallersArray) {
  const auto pts = std::make_unique<TPoint[]>(3);
  pts[0] = {0, 0};
  pts[1] = {4, 0};
  pts[2] = {0, 4};
  Canvas ch(8, 8, 0);
  ch.DrawPolygon(pts.get(), 3);
  EXPECT_EQ(ch.getColor(0, 0), 251);
  EXPECT_EQ(ch.getColor(0, 3), 159);
  EXPECT_EQ(pts[0].x, 0);
  EXPECT_EQ(pts[2].y, 4);
}

// A comb of n teeth two pixels wide on a bar: every row through the teeth
// crosses 2n edges, more than any fixed crossing list of 1000 holds. Tooth k
// covers x = 4k, 4k + 1 over rows 0..5; the bar rows 6..7 span (0, 4n - 2).
// Expected from the rectangle rules: a tooth's left column is 251 in row 0
// (both passes start there), the rest of it 255; the row pass alone makes
// (4k + 1, 0) 255 rather than the column pass's 251.
std::vector<TPoint> Comb(int32_t teeth) {
  std::vector<TPoint> p{{0, 8}, {0, 0}, {2, 0}, {2, 6}};
  for (int32_t k = 1; k < teeth; ++k) {
    p.insert(p.end(), {{4 * k, 6}, {4 * k, 0}, {4 * k + 2, 0}, {4 * k + 2, 6}});
  }
  p.back() = {4 * teeth - 2, 8};
  p.push_back({0, 8});
  return p;
}

uint8_t CombPixel(int32_t teeth, int32_t x, int32_t y) {
  if (y < 6) return x % 4 >= 2 ? 0 : (x % 4 == 0 && y == 0 ? 251 : 255);
  return x < 4 * teeth - 2 ? 255 : 0;
}

TEST_F(ChannelDrawTest, PolygonWithMoreCrossingsThanAnyFixedList) {
  constexpr int32_t kTeeth = 600;  // 1200 crossings on rows 0..5
  const std::vector<TPoint> comb = Comb(kTeeth);
  Canvas rows(4 * kTeeth, 8, 0);
  rows.DrawPolyRect(comb.data(), int32_t(comb.size()));
  int mismatches = 0;
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 4 * kTeeth; ++x)
      if (rows.getColor(x, y) != CombPixel(kTeeth, x, y) && ++mismatches <= 5)
        ADD_FAILURE() << "rows: pixel (" << x << ", " << y << ") is " << int(rows.getColor(x, y))
                      << ", expected " << int(CombPixel(kTeeth, x, y));

  // The same comb turned on its side: 1200 crossings on columns 0..5.
  std::vector<TPoint> turned;
  for (const TPoint& p : comb)
    turned.push_back({p.y, p.x});
  Canvas columns(8, 4 * kTeeth, 0);
  columns.DrawPolyRect(turned.data(), int32_t(turned.size()));
  for (int32_t y = 0; y < 4 * kTeeth; ++y)
    for (int32_t x = 0; x < 8; ++x)
      if (columns.getColor(x, y) != CombPixel(kTeeth, y, x) && ++mismatches <= 10)
        ADD_FAILURE() << "columns: pixel (" << x << ", " << y << ") is "
                      << int(columns.getColor(x, y)) << ", expected "
                      << int(CombPixel(kTeeth, y, x));
  EXPECT_EQ(mismatches, 0);
}

// Points at the ends of the integer range: no overflow, the covered channel is
// full apart from the row and column the spans start on.
TEST_F(ChannelDrawTest, PolygonWithExtremeCoordinates) {
  const TPoint big[] = {{INT32_MIN, INT32_MIN},
                        {INT32_MAX, INT32_MIN},
                        {INT32_MAX, INT32_MAX},
                        {INT32_MIN, INT32_MAX},
                        {INT32_MIN, INT32_MIN}};
  Canvas ch(4, 3, 0);
  ch.DrawPolyRect(big, 5);
  // Rows span (0, 4) after clamping: centre64 = 128, half64 = 128, so x = 0
  // loses a sub-position (251); columns span (0, 3) and y = 0 does the same.
  EXPECT_ART(ch,
             "251 255 255 255 "
             "255 255 255 255 "
             "255 255 255 255");
  ch.DrawNLine(-3e38f, 0, 3e38f, 0, 3e38f, 255);
  ch.DrawNLine(0, 0, 1, 1, 1e30f, 255);
}

// ---- Patterns ------------------------------------------------------------------------------

// Discs of r = 0.5 at (x, y): R = 2, pixels x - 1..x. (x, y) samples 0..4
// from the centre in both axes: 4 inside, 255 * 4 div 25 = 40; (x - 1, y)
// samples -5..-1 and 0..4: 2 inside, 20; (x - 1, y - 1): 1 inside, 10.
TEST_F(ChannelDrawTest, PatternTable) {
  RunCases({
      {"lattice", 8, 8, 0, [](TChannel& ch) { ch.drawPattern(2, 2, 8, 8, 4, 4, 0.5f); },
       " 0  0  0  0  0  0  0  0 "
       " 0 10 20  0  0 10 20  0 "
       " 0 20 40  0  0 20 40  0 "
       " 0  0  0  0  0  0  0  0 "
       " 0  0  0  0  0  0  0  0 "
       " 0 10 20  0  0 10 20  0 "
       " 0 20 40  0  0 20 40  0 "
       " 0  0  0  0  0  0  0  0"},
      // w = 5: x = 6 lies beyond; h = 1 is raised to 2.
      {"bounded", 8, 8, 0, [](TChannel& ch) { ch.drawPattern(2, 2, 5, 1, 4, 4, 0.5f); },
       " 0  0  0  0  0  0  0  0 "
       " 0 10 20  0  0  0  0  0 "
       " 0 20 40  0  0  0  0  0 "
       " 0  0  0  0  0  0  0  0 "
       " 0  0  0  0  0  0  0  0 "
       " 0  0  0  0  0  0  0  0 "
       " 0  0  0  0  0  0  0  0 "
       " 0  0  0  0  0  0  0  0"},
      // A pitch that is not positive would loop for ever; it draws nothing.
      {"no pitch", 4, 2, 0,
       [](TChannel& ch) {
         ch.drawPattern(2, 2, 8, 8, 0, 4, 0.5f);
         ch.drawPattern(2, 2, 8, 8, 4, -1, 0.5f);
         ch.drawPattern(2, 2, 8, 8, NAN, 4, 0.5f);
       },
       "0 0 0 0 0 0 0 0"},
  });
}

TEST_F(ChannelDrawTest, PatternWithTinyPitchEnds) {
  Canvas ch(4, 4, 0);
  // 3 + 1e-30 == 3 in single precision: one disc, then the loops stop.
  ch.drawPattern(3, 3, 4, 4, 1e-30f, 1e-30f, 0.5f);
  EXPECT_EQ(ch.getColor(3, 3), 40);
  EXPECT_EQ(tCalls.size(), 4u);
}

// ---- The callback is per thread --------------------------------------------------------------

void StoreInverse(TChannel& ch, int32_t x, int32_t y, uint8_t value, uint8_t coverage) {
  *ch.seek(x, y) = uint8_t(255 - value * coverage / 255);
}

void DrawDiscs(TChannel& ch) {
  for (int i = 0; i < 200; ++i)
    ch.exDrawCircle8(float(i % 37) + 0.3f, float(i % 23) + 0.6f, 1.5f + float(i % 5), 255, 0.75f,
                     true, false);
}

TEST_F(ChannelDrawTest, CallbackIsPerThread) {
  SetChannelPixelPutProc(&RecordOnly);
  fptrChannelPixelPut seenByOther = nullptr;
  std::thread([&] { seenByOther = GetChannelPixelPutProc(); }).join();
  EXPECT_EQ(seenByOther, &ChannelPixelPutPlain);
  EXPECT_EQ(GetChannelPixelPutProc(), &RecordOnly);
  SetChannelPixelPutProc(nullptr);
  EXPECT_EQ(GetChannelPixelPutProc(), &ChannelPixelPutPlain);

  // Drawn one after the other on this thread...
  Canvas refA(40, 30, 0), refB(40, 30, 0);
  SetChannelPixelPutProc(&StoreProduct);
  DrawDiscs(refA);
  SetChannelPixelPutProc(&StoreInverse);
  DrawDiscs(refB);
  // ...and at the same time on two threads, each with its own writer.
  for (int round = 0; round < 20; ++round) {
    Canvas a(40, 30, 0), b(40, 30, 0);
    std::thread ta([&] {
      SetChannelPixelPutProc(&StoreProduct);
      DrawDiscs(a);
    });
    std::thread tb([&] {
      SetChannelPixelPutProc(&StoreInverse);
      DrawDiscs(b);
    });
    ta.join();
    tb.join();
    ASSERT_EQ(Art(a), Art(refA)) << "round " << round;
    ASSERT_EQ(Art(b), Art(refB)) << "round " << round;
  }
}

// The start-up writer goes to the thread's current 8-bit mix, the brush
// engine's raise-only product at first: value 255 with coverage c gives c.
TEST(ChannelDrawDefaultWriter, UsesTheCurrentMix) {
  SetChannelPixelPutProc(nullptr);
  Canvas ch(6, 6, 0);
  ch.exDrawCircle8(2.5f, 2.5f, 0.5f, 255, 1.0f, true, false);
  EXPECT_EQ(ch.getColor(2, 2), 91);
  ChannelPixelPutPlain(ch, -1, 0, 255, 255);  // outside: ignored
  ChannelPixelPutPlain(ch, 0, 6, 255, 255);
  EXPECT_EQ(ch.getColor(0, 0), 0);
}

}  // namespace
}  // namespace channel_draw_test

#undef EXPECT_ART
