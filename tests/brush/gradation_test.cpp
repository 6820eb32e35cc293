#include "main/brush/gradation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "main/raster/tmtc.h"

namespace gradation_test {
namespace {

struct StopDef {
  uint8_t r, g, b;
  uint8_t source;  // fourth colour byte
  int32_t width;
  uint8_t opacity;
};

sRGBA Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  sRGBA c;
  c.R = r;
  c.G = g;
  c.B = b;
  c.A = a;
  return c;
}

// A group of enabled stops 0..n-1, refreshed.
std::unique_ptr<CColorSlotGroup> MakeGroup(std::initializer_list<StopDef> stops) {
  auto g = std::make_unique<CColorSlotGroup>(16);
  int32_t i = 0;
  for (const StopDef& s : stops) {
    EXPECT_TRUE(g->setColor(i++, Rgba(s.r, s.g, s.b, s.source), s.width, s.opacity));
  }
  g->refresh();
  return g;
}

// Opaque black to opaque white: the colour at position n is floor(n * 255 / 65536).
std::unique_ptr<CColorSlotGroup> BlackToWhite() {
  return MakeGroup({{0, 0, 0, 255, 0x10000, 255}, {255, 255, 255, 255, 0x10000, 255}});
}

uint32_t RGBA(const sRGBA& c) {
  return uint32_t(c.R) << 24 | uint32_t(c.G) << 16 | uint32_t(c.B) << 8 | c.A;
}

constexpr uint32_t Grey(uint8_t v) {
  return uint32_t(v) << 24 | uint32_t(v) << 16 | uint32_t(v) << 8 | 255;
}

TPoint Px(int32_t x, int32_t y) {
  return TPoint{x << 16, y << 16};
}

// ---------------------------------------------------------------------------
// The stop record

TEST(GradationSlotTest, StoresTwentyFourBytesLittleEndian) {
  sCRSlot s;
  s.enable = 1;
  s.used = 1;
  s.union_ = 0;
  s.opaque = 0x80;
  s.id = 0x04030201;
  s.col = Rgba(0x11, 0x22, 0x33, 1);
  s.width = 0x10000;
  s.left = -2;
  s.rate = 0x7FFF1234;
  std::array<uint8_t, kSCRSlotSize> b{};
  StoreSCRSlot(s, b);
  const std::array<uint8_t, kSCRSlotSize> want = {1,    1,    0,    0x80, 0x01, 0x02, 0x03, 0x04,
                                                  0x11, 0x22, 0x33, 0x01, 0x00, 0x00, 0x01, 0x00,
                                                  0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0xFF, 0x7F};
  EXPECT_EQ(b, want);

  const sCRSlot back = LoadSCRSlot(b);
  std::array<uint8_t, kSCRSlotSize> again{};
  StoreSCRSlot(back, again);
  EXPECT_EQ(again, want);
}

TEST(GradationSlotTest, FreshSlotAndAttributes) {
  const sCRSlot s = FreshCRSlot(7);
  std::array<uint8_t, kSCRSlotSize> b{};
  StoreSCRSlot(s, b);
  const std::array<uint8_t, kSCRSlotSize> want = {0, 0, 1, 255, 7, 0, 0, 0, 0, 0, 0, 255,
                                                  0, 0, 0, 0,   0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(b, want);

  SGradAttr a{true, gtGrade, gmReturn, grEndless, 9};
  InitGradAttr(a);
  EXPECT_FALSE(a.enbAttr);
  EXPECT_EQ(a.gradType, gtLinear);
  EXPECT_EQ(a.gradMap, gmNormal);
  EXPECT_EQ(a.gradRep, grTimes);
  EXPECT_EQ(a.gradRepCnt, 1);
}

// ---------------------------------------------------------------------------
// The stop group

TEST(GradationGroupTest, SetColorLimitsAndSlotImage) {
  CColorSlotGroup g(0);
  EXPECT_EQ(g.getGrowNum(), 4);
  EXPECT_EQ(g.name, u"untitled");
  EXPECT_EQ(g.getSlotMaxIdx(), -1);
  std::vector<uint8_t> image{1, 2, 3};
  EXPECT_FALSE(g.getSlotImage(image));
  EXPECT_TRUE(image.empty());

  EXPECT_FALSE(g.setColor(kCRSlotMaxNum, Rgba(1, 2, 3, 255), 0x10000, 255));
  EXPECT_FALSE(g.setColor(-1, Rgba(1, 2, 3, 255), 0x10000, 255));
  EXPECT_EQ(g.getSlotMaxIdx(), -1);
  EXPECT_TRUE(g.setColor(kCRSlotMaxNum - 1, Rgba(1, 2, 3, 255), 0x10000, 255));
  EXPECT_EQ(g.getSlotMaxIdx(), 2728);
  // The slots grown on the way are fresh, numbered by their index.
  ASSERT_NE(g.getSlot(100), nullptr);
  EXPECT_EQ(g.getSlot(100)->id, 100);
  EXPECT_EQ(g.getSlot(100)->used, 0);
  EXPECT_EQ(g.getSlot(2729), nullptr);
  ASSERT_TRUE(g.getSlotImage(image));
  EXPECT_EQ(image.size(), size_t(2729) * 24);

  auto two = BlackToWhite();
  ASSERT_TRUE(two->getSlotImage(image));
  ASSERT_EQ(image.size(), 48u);
  // Second stop: enabled, used, union 1, opacity 255, id 1, white fixed,
  // width 0x10000, left 0x10000, rate 0.
  const std::vector<uint8_t> second(image.begin() + 24, image.end());
  const std::vector<uint8_t> want = {1, 1, 1, 255, 1, 0, 0, 0, 255, 255, 255, 255,
                                     0, 0, 1, 0,   0, 0, 1, 0, 0,   0,   0,   0};
  EXPECT_EQ(second, want);
}

TEST(GradationGroupTest, RefreshRatesRoundHalfToEven) {
  // widthSum 131072: the rates are width / 2, so 0.5 rounds to 0 and 1.5 to 2.
  auto g = MakeGroup({{0, 0, 0, 255, 1, 255},
                      {0, 0, 0, 255, 3, 255},
                      {0, 0, 0, 255, 131068, 255},
                      {0, 0, 0, 255, 0, 255}});
  EXPECT_EQ(g->getWidthSum(), 131072);
  EXPECT_EQ(g->getEnbNum(), 4);
  const int32_t rates[] = {0, 2, 65534, 0};
  const int32_t lefts[] = {0, 0, 2, 0x10000};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(g->getSlot(i)->rate, rates[i]) << i;
    EXPECT_EQ(g->getSlot(i)->left, lefts[i]) << i;
  }
}

TEST(GradationGroupTest, RefreshDegenerateGroups) {
  CColorSlotGroup empty(4);
  EXPECT_FALSE(empty.refresh());
  EXPECT_FALSE(empty.isRefreshed());
  EXPECT_EQ(RGBA(empty.getColor(0x8000)), 0u);

  auto one = MakeGroup({{10, 20, 30, 255, 0, 99}});
  EXPECT_TRUE(one->isPacked());
  EXPECT_EQ(one->getWidthSum(), 0x10000);
  EXPECT_EQ(one->getSlot(0)->left, 0);
  EXPECT_EQ(one->getSlot(0)->rate, 0x10000);
  for (int32_t n : {-5, 0, 0x8000, 0x10000, 0x7FFFFFFF}) {
    EXPECT_EQ(RGBA(one->getColor(n)), 0x0A141E63u) << n;
  }

  auto zero = std::make_unique<CColorSlotGroup>(4);
  ASSERT_TRUE(zero->setColor(0, Rgba(0, 0, 0, 255), 0, 255));
  ASSERT_TRUE(zero->setColor(1, Rgba(9, 9, 9, 255), 0x10000, 255));
  EXPECT_FALSE(zero->refresh());
  // Whatever a failed refresh leaves, colours stay those of the stops.
  EXPECT_EQ(RGBA(zero->getColor(0x8000)), Grey(9));
}

TEST(GradationGroupTest, DamagedWidthsStayDefined) {
  // Widths whose 32-bit sum would wrap round to 1 are refused.
  auto wrap = std::make_unique<CColorSlotGroup>(4);
  ASSERT_TRUE(wrap->setColor(0, Rgba(0, 0, 0, 255), INT32_MAX, 255));
  ASSERT_TRUE(wrap->setColor(1, Rgba(0, 0, 0, 255), INT32_MAX, 255));
  ASSERT_TRUE(wrap->setColor(2, Rgba(0, 0, 0, 255), 3, 255));
  ASSERT_TRUE(wrap->setColor(3, Rgba(0, 0, 0, 255), 0, 255));
  EXPECT_FALSE(wrap->refresh());

  // A negative width (a stop placed before its predecessor) saturates the
  // rates instead of overflowing; colours stay those of the stops around.
  auto neg = MakeGroup({{0, 0, 0, 255, INT32_MAX, 255},
                        {255, 255, 255, 255, -(INT32_MAX - 1), 255},
                        {0, 0, 0, 255, 0, 255}});
  EXPECT_EQ(neg->getWidthSum(), 1);
  EXPECT_EQ(neg->getSlot(0)->rate, INT32_MAX);
  EXPECT_EQ(neg->getSlot(1)->rate, INT32_MIN);
  // t = round(0x8000 * 65536 / INT32_MAX) = 1, a 1/65536 step towards white.
  EXPECT_EQ(RGBA(neg->getColor(0x8000)), Grey(0));
  for (int32_t n = -0x100; n <= 0x10100; n += 0x101)
    (void)neg->getColor(n);
}

TEST(GradationGroupTest, ColoursAtAndBetweenStops) {
  auto bw = BlackToWhite();
  const struct {
    int32_t n;
    uint32_t want;
  } cases[] = {
      {-0x10000, Grey(0)}, {0, Grey(0)},        {0x8000, Grey(127)},  // 127.5 floored
      {1, Grey(0)},        {0xFFFF, Grey(254)}, {0x10000, Grey(255)}, {0x123456, Grey(255)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RGBA(bw->getColor(c.n)), c.want) << c.n;

  // Each channel moves by floor(t * difference / 65536), downwards too.
  auto mixed = MakeGroup({{10, 200, 0, 255, 0x10000, 255}, {250, 20, 255, 255, 0x10000, 0}});
  EXPECT_EQ(RGBA(mixed->getColor(0x5555)), uint32_t(89) << 24 | 140u << 16 | 84u << 8 | 170u);
}

TEST(GradationGroupTest, OpacityStops) {
  // Opacity is interpolated like a colour channel and floored: 63.75 -> 63 going
  // up, 255 - 63.75 -> 191 going down.
  auto up = MakeGroup({{255, 0, 0, 255, 0x10000, 0}, {255, 0, 0, 255, 0x10000, 255}});
  EXPECT_EQ(RGBA(up->getColor(0x4000)), 0xFF00003Fu);
  EXPECT_EQ(RGBA(up->getColor(0)), 0xFF000000u);
  auto down = MakeGroup({{0, 0, 255, 255, 0x10000, 255}, {0, 0, 255, 255, 0x10000, 0}});
  EXPECT_EQ(RGBA(down->getColor(0x4000)), 0x0000FFBFu);
  EXPECT_EQ(RGBA(down->getColor(0x10000)), 0x0000FF00u);
}

TEST(GradationGroupTest, ThreeHardBands) {
  // Blue, blue, green, green, red, red with widths 21845, 0, 21845, 0, 21846.
  auto g = MakeGroup({{0, 0, 255, 255, 21845, 255},
                      {0, 0, 255, 255, 0, 255},
                      {0, 255, 0, 255, 21845, 255},
                      {0, 255, 0, 255, 0, 255},
                      {255, 0, 0, 255, 21846, 255},
                      {255, 0, 0, 255, 0x10000, 255}});
  const uint32_t blue = 0x0000FFFF, green = 0x00FF00FF, red = 0xFF0000FF;
  const struct {
    int32_t n;
    uint32_t want;
  } cases[] = {{1, blue},    {21845, blue}, {21846, green}, {43690, green},
               {43691, red}, {65535, red},  {0, blue},      {0x10000, red}};
  for (const auto& c : cases)
    EXPECT_EQ(RGBA(g->getColor(c.n)), c.want) << c.n;

  // Columns of a 7-wide strip sit at round(x / 6 * 65536): 21845.33 stays blue,
  // 43690.67 rounds into the red band.
  TMTC strip(7, 2);
  strip.PixelFill(0);
  sBox box{0, 0, 7, 2};
  ASSERT_TRUE(g->drawPreview(strip, box));
  const uint32_t bgra[] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000};  // blue, green, red as $AARRGGBB
  const int band[] = {0, 0, 0, 1, 2, 2, 2};
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 7; ++x)
      EXPECT_EQ(strip.getColor(x, y), bgra[band[x]]) << x;
  }
}

TEST(GradationGroupTest, RoundedRatesShortOfTheEndGiveTheLastStop) {
  // Seven equal widths: each rate rounds to 9362, and the rates end at 65534,
  // short of the last stop at 65536. Positions in the gap take the last stop
  // instead of dividing by its zero rate.
  auto g = MakeGroup({{0, 0, 0, 255, 1, 255},
                      {0, 0, 0, 255, 1, 255},
                      {0, 0, 0, 255, 1, 255},
                      {0, 0, 0, 255, 1, 255},
                      {0, 0, 0, 255, 1, 255},
                      {0, 0, 0, 255, 1, 255},
                      {0, 0, 0, 255, 1, 255},
                      {200, 100, 50, 255, 0, 77}});
  EXPECT_EQ(g->getSlot(6)->left + g->getSlot(6)->rate, 65534);
  EXPECT_EQ(RGBA(g->getColor(65535)), 0xC864324Du);
  // Within the last segment: t = round(9361 / 9362 * 65536) = 65529.
  EXPECT_EQ(RGBA(g->getColor(65533)), uint32_t(199) << 24 | 99u << 16 | 49u << 8 | 77u);
}

TEST(GradationGroupTest, DisabledSlotsAreSkippedAndPackedAway) {
  CColorSlotGroup g(4);
  sCRSlot off = FreshCRSlot(0);
  off.used = 1;  // used but not enabled: takes no part
  off.width = 999;
  off.col = Rgba(1, 2, 3, 255);
  ASSERT_TRUE(g.setColor(0, off));
  ASSERT_TRUE(g.setColor(1, Rgba(0, 0, 0, 255), 0x4000, 255));
  off.id = 2;
  ASSERT_TRUE(g.setColor(2, off));
  ASSERT_TRUE(g.setColor(3, Rgba(100, 100, 100, 255), 0xC000, 255));
  ASSERT_TRUE(g.setColor(4, Rgba(200, 200, 200, 255), 0, 255));
  ASSERT_TRUE(g.refresh());
  EXPECT_EQ(g.getTopIdx(), 1);
  EXPECT_EQ(g.getEndIdx(), 4);
  EXPECT_EQ(g.getEnbNum(), 3);
  EXPECT_EQ(g.getWidthSum(), 0x10000);
  EXPECT_TRUE(g.isRefreshed());
  EXPECT_FALSE(g.isPacked());
  EXPECT_EQ(g.findNext(1), 3);
  EXPECT_EQ(g.findPrev(3), 1);
  EXPECT_EQ(g.findNext(4), -1);
  EXPECT_EQ(g.findPrev(1), -1);
  // Halfway from stop 1 to stop 3, past the disabled slot between them.
  EXPECT_EQ(RGBA(g.getColor(0x2000)), Grey(50));

  g.name = u"bands";
  auto packed = g.makePacked();
  ASSERT_NE(packed, nullptr);
  EXPECT_TRUE(packed->isPacked());
  EXPECT_EQ(packed->getSlotMaxIdx(), 2);
  EXPECT_EQ(packed->name, u"bands");
  EXPECT_EQ(packed->getGrowNum(), 4);
  for (int32_t n : {-1, 0, 0x1000, 0x2000, 0x4000, 0x9000, 0xFFFF, 0x10000}) {
    EXPECT_EQ(RGBA(packed->getColor(n)), RGBA(g.getColor(n))) << n;
  }

  CColorSlotGroup none(4);
  ASSERT_TRUE(none.setColor(0, off));
  EXPECT_EQ(none.makePacked(), nullptr);
}

TEST(GradationGroupTest, SetColorsFollowsTheSourceBytes) {
  auto g = MakeGroup(
      {{0, 0, 0, 0, 0x8000, 255}, {0, 0, 0, 1, 0x8000, 255}, {7, 8, 9, 255, 0x10000, 255}});
  ASSERT_TRUE(g->setColors(Rgba(10, 20, 30, 40), Rgba(50, 60, 70, 80)));
  EXPECT_EQ(RGBA(g->getSlot(0)->col), 0x0A141E00u);
  EXPECT_EQ(RGBA(g->getSlot(1)->col), 0x323C4601u);
  EXPECT_EQ(RGBA(g->getSlot(2)->col), 0x070809FFu);

  auto one = MakeGroup({{0, 0, 0, 0, 0x10000, 255}});
  EXPECT_FALSE(one->setColors(Rgba(10, 20, 30, 40), Rgba(50, 60, 70, 80)));
  EXPECT_EQ(RGBA(one->getSlot(0)->col), 0u);
}

TEST(GradationGroupTest, CompareAndCopyAll) {
  auto a = BlackToWhite();
  auto b = BlackToWhite();
  EXPECT_TRUE(a->compare(*b));
  ASSERT_TRUE(b->setColor(1, Rgba(255, 255, 255, 255), 0x10000, 254));
  b->refresh();
  EXPECT_FALSE(a->compare(*b));
  CColorSlotGroup unrefreshed(4);
  EXPECT_FALSE(unrefreshed.compare(unrefreshed));

  // dst held four stops; afterwards exactly a's two.
  auto dst = MakeGroup({{1, 1, 1, 255, 1, 255},
                        {2, 2, 2, 255, 1, 255},
                        {3, 3, 3, 255, 1, 255},
                        {4, 4, 4, 255, 1, 255}});
  a->setName(u"source");
  ASSERT_TRUE(a->CopyAll(*dst));
  EXPECT_TRUE(a->compare(*dst));
  EXPECT_EQ(dst->name, u"source");
  EXPECT_EQ(dst->getGrowNum(), 16);

  // A one-stop source leaves no stop of dst behind.
  auto single = MakeGroup({{5, 6, 7, 255, 0, 255}});
  ASSERT_TRUE(single->CopyAll(*dst));
  EXPECT_EQ(dst->getSlotMaxIdx(), 0);
  EXPECT_TRUE(single->compare(*dst));

  // An unpacked source copies nothing.
  CColorSlotGroup loose(4);
  ASSERT_TRUE(loose.setColor(1, Rgba(1, 1, 1, 255), 0x10000, 255));
  ASSERT_TRUE(loose.setColor(2, Rgba(1, 1, 1, 255), 0x10000, 255));
  loose.refresh();
  EXPECT_FALSE(loose.isPacked());
  EXPECT_FALSE(loose.CopyAll(*dst));
  EXPECT_TRUE(single->compare(*dst));
}

TEST(GradationGroupTest, EditingStops) {
  // Black at 0, white at 0x8000, black at 0x10000.
  auto g = MakeGroup(
      {{0, 0, 0, 255, 0x8000, 255}, {255, 255, 255, 255, 0x8000, 255}, {0, 0, 0, 255, 0, 255}});
  EXPECT_FALSE(g->changeLeft(0, 0x1000));
  EXPECT_FALSE(g->changeLeft(2, 0x1000));

  // Moving the middle stop to 0x4000 keeps the sum of the two widths; the
  // colours must follow all the same: at 0x6000, t = round(0x2000 / 0xC000 *
  // 65536) = 10923 from white towards black, 255 - ceil(42.5) = 212.
  ASSERT_TRUE(g->changeLeft(1, 0x4000));
  EXPECT_EQ(g->getLeft(1), 0x4000);
  EXPECT_EQ(g->getWidth(0), 0x4000);
  EXPECT_EQ(g->getWidth(1), 0xC000);
  EXPECT_EQ(RGBA(g->getColor(0x6000)), Grey(212));
  EXPECT_EQ(RGBA(g->getColor(0x4000)), Grey(255));

  // Beyond the next stop it stops there.
  ASSERT_TRUE(g->changeLeft(1, 0x20000));
  EXPECT_EQ(g->getWidth(0), 0x10000);
  EXPECT_EQ(g->getWidth(1), 0);
  ASSERT_TRUE(g->changeLeft(1, 0x8000));

  // Insert a half-transparent red stop at 0x2000 before stop 1.
  EXPECT_FALSE(g->InsertSlot(0, 0x2000, Rgba(255, 0, 0, 128), true));
  ASSERT_TRUE(g->InsertSlot(1, 0x2000, Rgba(255, 0, 0, 128), true));
  EXPECT_EQ(g->getSlotMaxIdx(), 3);
  EXPECT_EQ(g->getEndIdx(), 3);
  EXPECT_EQ(g->getLeft(1), 0x2000);
  EXPECT_EQ(g->getLeft(2), 0x8000);
  EXPECT_EQ(g->getWidth(0), 0x2000);
  EXPECT_EQ(g->getWidth(1), 0x6000);
  EXPECT_EQ(g->getSlot(1)->col.A, kCRSlotSourceFixed);
  EXPECT_EQ(RGBA(g->getSlotColor(1)), 0xFF000080u);
  EXPECT_EQ(RGBA(g->getColor(0x2000)), 0xFF000080u);
  EXPECT_EQ(RGBA(g->getColor(0x8000)), Grey(255));

  // Position queries over lefts 0, 0x2000, 0x8000, 0x10000.
  EXPECT_EQ(g->getPrevIdx_Pos(0x2000), 0);
  EXPECT_EQ(g->getNextIdx_Pos(0x2000), 1);
  EXPECT_EQ(g->getNextIdx_Pos(0x2001), 2);
  EXPECT_EQ(g->getNearIdx_Pos(0x5000), 1);  // equally near 0x2000 and 0x8000
  EXPECT_EQ(g->getNearIdx_Pos(0x5001), 2);
  int32_t from = -1, to = -1;
  ASSERT_TRUE(g->getIdxRange(0x1000, 0x10000, from, to));
  EXPECT_EQ(from, 1);
  EXPECT_EQ(to, 3);
  EXPECT_FALSE(g->getIdxRange(0x3000, 0x7000, from, to));

  // Opaque colour without trans; indices outside the stops are ignored.
  g->setSlotColor(1, Rgba(0, 255, 0, 10), false);
  EXPECT_EQ(RGBA(g->getSlotColor(1)), 0x00FF00FFu);
  g->setWidth(9, 5);
  EXPECT_EQ(g->getWidth(9), 0);
  EXPECT_EQ(RGBA(g->getSlotColor(-1)), 0u);

  // Deleting stop 1 gives stop 0 the distance to stop 2 again.
  EXPECT_FALSE(g->DeleteSlot(0));
  EXPECT_FALSE(g->DeleteSlot(3));
  ASSERT_TRUE(g->DeleteSlot(1));
  EXPECT_EQ(g->getSlotMaxIdx(), 2);
  EXPECT_EQ(g->getWidth(0), 0x8000);
  EXPECT_EQ(RGBA(g->getColor(0x4000)), Grey(127));
  EXPECT_TRUE(g->isPacked());
}

// ---------------------------------------------------------------------------
// The preview strip

TEST(GradationPreviewTest, OnePixelWideStripShowsTheFirstStop) {
  auto g = MakeGroup({{10, 20, 30, 255, 0x10000, 200}, {250, 240, 230, 255, 0x10000, 100}});
  TMTC img(5, 3);
  img.PixelFill(0x12345678);
  sBox one{2, 0, 1, 3};
  ASSERT_TRUE(g->drawPreview(img, one));
  for (int32_t y = 0; y < 3; ++y)
    EXPECT_EQ(img.getColor(2, y), 0xC80A141Eu) << y;
  EXPECT_EQ(img.getColor(1, 0), 0x12345678u);
  EXPECT_EQ(img.getColor(3, 0), 0x12345678u);

  // A box clipped down to the last column is one pixel wide too.
  sBox edge{4, 1, 6, 1};
  ASSERT_TRUE(g->drawPreview(img, edge));
  EXPECT_EQ(edge.w, 1);
  EXPECT_EQ(img.getColor(4, 1), 0xC80A141Eu);

  // Two columns: the first and the last stop.
  sBox two{0, 2, 2, 1};
  ASSERT_TRUE(g->drawPreview(img, two));
  EXPECT_EQ(img.getColor(0, 2), 0xC80A141Eu);
  EXPECT_EQ(img.getColor(1, 2), 0x64FAF0E6u);

  sBox outside{5, 0, 3, 3};
  EXPECT_FALSE(g->drawPreview(img, outside));
}

// ---------------------------------------------------------------------------
// Gradations on the canvas. All with the black-to-white group, so that the
// grey level is floor(round(t * 65536) * 255 / 65536).

class GradationCanvasTest : public ::testing::Test {
 protected:
  std::unique_ptr<CColorSlotGroup> bw = BlackToWhite();

  uint8_t Level(const CGradation& g, int32_t x, int32_t y) {
    const sRGBA c = g.getColor(TPoint{x, y});
    EXPECT_EQ(c.R, c.G);
    EXPECT_EQ(c.R, c.B);
    EXPECT_EQ(c.A, 255);
    return c.R;
  }
};

struct PointCase {
  int32_t x, y;
  uint8_t level;
};

TEST_F(GradationCanvasTest, Linear) {
  CGradation g(Px(10, 0), Px(20, 0), bw.get());
  // t = (FV . d) / |FV|^2 in single precision: (12, 3) gives 0.2f, and
  // round(0.2f * 65536) = 13107 -> 50, not 51.
  const PointCase cases[] = {{15, 7, 127}, {10, 99, 0}, {20, 0, 255}, {25, -3, 255},
                             {5, 0, 0},    {12, 3, 50}, {11, 0, 25}};
  for (const auto& c : cases)
    EXPECT_EQ(Level(g, c.x, c.y), c.level) << c.x << "," << c.y;

  CGradation diag(Px(0, 0), Px(4, 3), bw.get());
  EXPECT_EQ(Level(diag, 4, 3), 255);
  EXPECT_EQ(Level(diag, 2, 0), 81);  // 8 / 25 = 0.32f -> 20972
  EXPECT_EQ(Level(diag, -3, 4), 0);  // perpendicular through the start

  // Single-precision points are measured the same way.
  const sRGBA c = g.getColor(sFPos{15.0f, 0.5f});
  EXPECT_EQ(c.R, 127);
  TPoint p0, p1;
  g.getPosFX(p0, p1);
  EXPECT_EQ(p0.x, 10 << 16);
  EXPECT_EQ(p1.x, 20 << 16);
}

TEST_F(GradationCanvasTest, LinearRepetitionAndReturn) {
  CGradation g(Px(0, 0), Px(10, 0), bw.get());
  const struct {
    eGradMap gm;
    eGradRep gr;
    int32_t rep;
    std::vector<PointCase> points;
  } cases[] = {
      // Three times: fraction of t while 0 < t < 3, so every whole t jumps back
      // to the first stop; from 3 on the last stop stays.
      {gmNormal,
       grTimes,
       3,
       {{15, 0, 127}, {10, 0, 0}, {25, 0, 127}, {30, 0, 255}, {35, 0, 255}, {-5, 0, 0}}},
      // Endless: fraction of t, 1 - fraction of -t before the start.
      {gmNormal,
       grEndless,
       1,
       {{-5, 0, 127}, {-2, 0, 204}, {-10, 0, 255}, {100, 0, 0}, {15, 0, 127}}},
      // There and back: the last stop at the middle, the first at the end.
      // (3, 0): 2 * 0.3f -> 39322 -> 153; (8, 0): 2 * (1 - 0.8f) -> 26214 -> 101.
      {gmReturn,
       grTimes,
       1,
       {{5, 0, 255}, {10, 0, 0}, {0, 0, 0}, {3, 0, 153}, {8, 0, 101}, {12, 0, 0}, {-1, 0, 0}}},
      {gmReturn, grEndless, 1, {{15, 0, 255}, {-5, 0, 255}, {20, 0, 0}}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(g.setGradType(gtLinear, c.gm, c.gr, c.rep));
    for (const auto& p : c.points) {
      EXPECT_EQ(Level(g, p.x, p.y), p.level)
          << int(c.gm) << "/" << int(c.gr) << "/" << c.rep << " at " << p.x << "," << p.y;
    }
  }
}

TEST_F(GradationCanvasTest, Rotational) {
  CGradation g(bw.get());
  ASSERT_TRUE(g.init(gtRot, Px(0, 0), Px(10, 0), bw.get()));
  // Direction as a fraction of a turn from the start-to-end direction; y grows
  // downwards, so (0, 5) is a quarter turn.
  const PointCase once[] = {{5, 0, 0},  {0, 5, 63},   {-5, 0, 127}, {0, -5, 191},
                            {5, 5, 31}, {5, -5, 223}, {0, 0, 63}};
  for (const auto& c : once)
    EXPECT_EQ(Level(g, c.x, c.y), c.level) << c.x << "," << c.y;

  // Count 4: the stops run four times around; the repeat mode does not matter.
  for (eGradRep gr : {grTimes, grEndless}) {
    ASSERT_TRUE(g.setGradType(gtRot, gmNormal, gr, 4));
    const PointCase four[] = {{5, 0, 0},   {0, 5, 0},    {-5, 0, 0},    {0, -5, 0},
                              {5, 5, 127}, {-5, 5, 127}, {-5, -5, 127}, {5, -5, 127}};
    for (const auto& c : four)
      EXPECT_EQ(Level(g, c.x, c.y), c.level) << c.x << "," << c.y;
  }

  // Measured from the direction of the end point: straight down here.
  CGradation down(bw.get());
  ASSERT_TRUE(down.init(gtRot, Px(0, 0), Px(0, 10), bw.get()));
  EXPECT_EQ(Level(down, 0, 10), 0);
  EXPECT_EQ(Level(down, 10, 0), 191);
  EXPECT_EQ(Level(down, -10, 0), 63);
}

TEST_F(GradationCanvasTest, Radial) {
  CGradation g(bw.get());
  ASSERT_TRUE(g.init(gtGrade, Px(0, 0), Px(8, 0), bw.get()));
  // (2, 2): sqrt(0.25f^2 + 0.25f^2) = 0.35355338f -> 23170 -> 90.
  const PointCase round[] = {{4, 0, 127}, {0, -4, 127}, {-4, 0, 127}, {8, 0, 255},
                             {0, 0, 0},   {2, 2, 90},   {20, 20, 255}};
  for (const auto& c : round)
    EXPECT_EQ(Level(g, c.x, c.y), c.level) << c.x << "," << c.y;

  // Placed while the type is radial, the two radii follow the end point.
  g.setPos(Px(0, 0), Px(8, 4));
  EXPECT_EQ(g.getUnitSz().x, 8.0f);
  EXPECT_EQ(g.getUnitSz().y, 4.0f);
  const PointCase ellipse[] = {{4, 0, 127}, {0, 2, 127}, {0, 4, 255}, {0, -2, 127}};
  for (const auto& c : ellipse)
    EXPECT_EQ(Level(g, c.x, c.y), c.level) << c.x << "," << c.y;

  g.setPos(Px(0, 0), Px(0, 6));  // one radius 0: both take the other
  EXPECT_EQ(Level(g, 3, 0), 127);
  EXPECT_EQ(Level(g, 0, 3), 127);

  ASSERT_TRUE(g.setGradType(gtGrade, gmNormal, grTimes, 2));
  EXPECT_EQ(Level(g, 9, 0), 127);   // t = 1.5
  EXPECT_EQ(Level(g, 6, 0), 0);     // t = 1
  EXPECT_EQ(Level(g, 12, 0), 255);  // t = 2
}

TEST_F(GradationCanvasTest, StartEqualsEndShowsTheFirstStop) {
  const eGradMap maps[] = {gmNormal, gmReturn};
  const eGradRep reps[] = {grTimes, grEndless};
  for (eGradType gt : {gtLinear, gtGrade}) {
    for (eGradMap gm : maps) {
      for (eGradRep gr : reps) {
        CGradation g(Px(3, 4), Px(3, 4), bw.get());
        ASSERT_TRUE(g.setGradType(gt, gm, gr, 2));
        g.setPos(Px(3, 4), Px(3, 4));
        for (const TPoint p : {TPoint{3, 4}, TPoint{0, 0}, TPoint{100, -7}}) {
          EXPECT_EQ(Level(g, p.x, p.y), 0) << int(gt) << int(gm) << int(gr) << " " << p.x;
        }
      }
    }
  }
  // Around a point without direction the turn is measured from a quarter turn.
  CGradation rot(Px(0, 0), Px(0, 0), bw.get());
  ASSERT_TRUE(rot.setGradType(gtRot, gmNormal, grTimes, 1));
  EXPECT_EQ(Level(rot, 0, 5), 0);
  EXPECT_EQ(Level(rot, -5, 0), 63);
}

TEST_F(GradationCanvasTest, OneStopAndNoGroup) {
  auto one = MakeGroup({{40, 50, 60, 255, 0, 70}});
  CGradation g(Px(0, 0), Px(10, 0), one.get());
  for (eGradType gt : {gtLinear, gtRot, gtGrade}) {
    ASSERT_TRUE(g.setGradType(gt, gmReturn, grEndless, 3));
    for (int32_t x : {-20, 0, 5, 10, 33})
      EXPECT_EQ(RGBA(g.getColor(TPoint{x, 1})), 0x28323C46u);
  }
  g.setGradGroup(nullptr);
  EXPECT_EQ(RGBA(g.getColor(TPoint{5, 0})), 0u);
}

TEST_F(GradationCanvasTest, SetGradTypeRefusesAndChangesNothing) {
  CGradation g(Px(0, 0), Px(10, 0), bw.get());
  ASSERT_TRUE(g.setGradType(gtLinear, gmNormal, grTimes, 3));
  const struct {
    int gt, gm, gr, rep;
  } bad[] = {{3, 0, 0, 1}, {0, 2, 0, 1}, {0, 0, 2, 1}, {0, 0, 0, 0}, {0, 0, 0, -4}, {255, 1, 1, 1}};
  for (const auto& b : bad) {
    EXPECT_FALSE(g.setGradType(eGradType(b.gt), eGradMap(b.gm), eGradRep(b.gr), b.rep));
    const SGradAttr& a = g.getGradAttr();
    EXPECT_EQ(a.gradType, gtLinear);
    EXPECT_EQ(a.gradMap, gmNormal);
    EXPECT_EQ(a.gradRep, grTimes);
    EXPECT_EQ(a.gradRepCnt, 3);
    EXPECT_EQ(Level(g, 15, 0), 127);
  }
  EXPECT_FALSE(g.init(gtMaxNum, bw.get()));
  EXPECT_EQ(g.getGradAttr().gradRepCnt, 3);
}

TEST_F(GradationCanvasTest, DrawGradationClipsAndMatchesGetColor) {
  CGradation g(Px(0, 0), Px(4, 0), bw.get());
  TMTC img(6, 2);
  img.PixelFill(0x01020304);
  sBox box{2, -5, 10, 6};
  ASSERT_TRUE(g.drawGradation(img, box));
  EXPECT_EQ(box.x, 2);
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.w, 4);
  EXPECT_EQ(box.h, 1);
  // x = 2, 3, 4, 5: t = 0.5, 0.75, 1, 1.25.
  const uint8_t want[] = {127, 191, 255, 255};
  for (int32_t x = 2; x < 6; ++x) {
    EXPECT_EQ(img.getColor(x, 0), 0xFF000000u | want[x - 2] * 0x010101u) << x;
  }
  EXPECT_EQ(img.getColor(1, 0), 0x01020304u);
  EXPECT_EQ(img.getColor(2, 1), 0x01020304u);
  sBox none{0, 2, 3, 3};
  EXPECT_FALSE(g.drawGradation(img, none));
}

// ---------------------------------------------------------------------------
// Collection entries and their previews

TEST(GradationObjTest, IdentityNamesAndCopies) {
  CGradObj a(Rgba(0, 0, 0, 255), Rgba(255, 255, 0, 255), u"yellow");
  CGradObj b;
  EXPECT_EQ(b.Fid, a.Fid + 1);
  EXPECT_TRUE(a.crsg->isPacked());
  EXPECT_EQ(a.crsg->getSlot(0)->width, 0x10000);
  EXPECT_EQ(a.crsg->getSlot(1)->opaque, 255);
  EXPECT_EQ(a.crsg->name, u"yellow");
  EXPECT_EQ(b.crsg->getGrowNum(), 16);
  EXPECT_EQ(b.crsg->getSlotMaxIdx(), -1);
  EXPECT_EQ(b.attr.gradRepCnt, 1);

  a.attr = SGradAttr{true, gtGrade, gmReturn, grEndless, 4};
  CGradObj c(a);
  EXPECT_EQ(c.Fid, b.Fid + 1);
  EXPECT_TRUE(c.crsg->compare(*a.crsg));
  EXPECT_EQ(c.crsg->name, u"yellow");
  EXPECT_EQ(c.attr.gradType, gtGrade);
  EXPECT_EQ(c.attr.gradRepCnt, 4);
  EXPECT_TRUE(c.attr.enbAttr);

  c.copyGradAttr(SGradAttr{false, gtRot, gmNormal, grTimes, 0});
  EXPECT_EQ(c.attr.gradRepCnt, 1);
  EXPECT_FALSE(c.switchEnbGradAttr(true));
  EXPECT_TRUE(c.switchEnbGradAttr(false));
  const int32_t old = c.Fid;
  EXPECT_EQ(c.setNewID(), old);
  EXPECT_EQ(c.Fid, old + 1);
  c.setDefaultName(3);
  EXPECT_EQ(c.crsg->name, u"untitled3");

  // Copying from an entry without stops copies its attributes only.
  EXPECT_FALSE(c.copy(b));
  EXPECT_EQ(c.attr.gradType, gtLinear);
  EXPECT_TRUE(c.crsg->compare(*a.crsg));
}

TEST(GradationObjTest, PreviewPlacesTheGradationByItsAttributes) {
  CGradObj obj(Rgba(0, 0, 0, 255), Rgba(255, 255, 255, 255), u"bw");
  const auto grey = [](TMTC& img, int32_t x, int32_t y) { return img.getColor(x, y) & 0xFF; };

  // Linear, count 1: across the whole width, x / 10.
  TMTC wide(11, 1);
  SGradAttr attr{false, gtLinear, gmNormal, grTimes, 1};
  ASSERT_TRUE(DrawGradation(wide, obj, attr));
  EXPECT_EQ(grey(wide, 0, 0), 0u);
  EXPECT_EQ(grey(wide, 5, 0), 127u);
  EXPECT_EQ(grey(wide, 10, 0), 255u);

  // Count 2: the end point at 5; 7 / 5 = 1.4f, fraction -> 26214 -> 101.
  attr.gradRepCnt = 2;
  ASSERT_TRUE(DrawGradation(wide, obj, attr));
  EXPECT_EQ(grey(wide, 5, 0), 0u);
  EXPECT_EQ(grey(wide, 7, 0), 101u);
  EXPECT_EQ(grey(wide, 10, 0), 255u);

  // Endless shows ten repetitions whatever the count.
  TMTC strip(21, 1);
  attr = SGradAttr{false, gtLinear, gmNormal, grEndless, 3};
  ASSERT_TRUE(DrawGradation(strip, obj, attr));
  EXPECT_EQ(grey(strip, 1, 0), 127u);
  EXPECT_EQ(grey(strip, 2, 0), 0u);
  EXPECT_EQ(grey(strip, 19, 0), 127u);

  // A count above 9 shows ten as well.
  attr = SGradAttr{false, gtLinear, gmNormal, grTimes, 50};
  ASSERT_TRUE(DrawGradation(strip, obj, attr));
  EXPECT_EQ(grey(strip, 1, 0), 127u);
  EXPECT_EQ(grey(strip, 2, 0), 0u);

  // Around the centre towards the right edge.
  TMTC square(5, 5);
  attr = SGradAttr{false, gtRot, gmNormal, grTimes, 1};
  ASSERT_TRUE(DrawGradation(square, obj, attr));
  EXPECT_EQ(grey(square, 4, 2), 0u);
  EXPECT_EQ(grey(square, 2, 4), 63u);
  EXPECT_EQ(grey(square, 0, 2), 127u);
  EXPECT_EQ(grey(square, 2, 0), 191u);

  // Radial from the centre, radius (w - 1) / 2 = 2.
  attr = SGradAttr{false, gtGrade, gmNormal, grTimes, 1};
  ASSERT_TRUE(DrawGradation(square, obj, attr));
  EXPECT_EQ(grey(square, 2, 2), 0u);
  EXPECT_EQ(grey(square, 3, 2), 127u);
  EXPECT_EQ(grey(square, 2, 0), 255u);

  // Refused attributes and empty images draw nothing.
  square.PixelFill(0x11111111);
  for (const SGradAttr& badAttr : {SGradAttr{false, gtLinear, gmNormal, grTimes, 0},
                                   SGradAttr{false, gtMaxNum, gmNormal, grTimes, 1},
                                   SGradAttr{false, gtLinear, gmMaxNum, grTimes, 1},
                                   SGradAttr{false, gtLinear, gmNormal, grMaxNum, 1}}) {
    EXPECT_FALSE(DrawGradation(square, obj, badAttr));
  }
  EXPECT_EQ(square.getColor(2, 2), 0x11111111u);
  TMTC empty;
  EXPECT_FALSE(DrawGradation(empty, obj, SGradAttr{false, gtLinear, gmNormal, grTimes, 1}));
}

}  // namespace
}  // namespace gradation_test
