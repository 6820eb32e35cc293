#include "main/brush/gradeMap5.h"

#include <gtest/gtest.h>

#include <memory>

#include "main/brush/penShape.h"
#include "main/raster/channel.h"

namespace {

SGradeMapParam Map(eGradeMap type, int32_t flat, int32_t add) {
  SGradeMapParam p{};
  p.mapType = type;
  p.flatRate = flat;
  p.addRate = add;
  return p;
}

// Expected entries worked out by hand from the step rule: step g ends at
// trunc(c[g] / c[253] * (1023 - flat) + flat) and writes
// add + (254 - add) * (255 - g) div 254 from the previous step's end.
struct MapCase {
  const char* name;
  SGradeMapParam param;
  int32_t index;
  int32_t value;
};

TEST(CGradeMapObj5Test, EntriesAtStepBoundaries) {
  const MapCase cases[] = {
      // Linear: step 1 ends at trunc(1023/253) = 4 and overwrites the core entry.
      {"linear core", Map(GMAP_LINEAR, 0, 0), 0, 254},
      {"linear step1 end", Map(GMAP_LINEAR, 0, 0), 3, 254},
      {"linear step2 start", Map(GMAP_LINEAR, 0, 0), 4, 253},
      {"linear step2 end", Map(GMAP_LINEAR, 0, 0), 7, 253},
      {"linear step3 start", Map(GMAP_LINEAR, 0, 0), 8, 252},
      // 0.5 * 1023 = 511.5 lies in step 127 (entries 509..513): 254 * 128 / 254.
      {"linear half", Map(GMAP_LINEAR, 0, 0), 512, 128},
      {"linear rim", Map(GMAP_LINEAR, 0, 0), 1023, 2},
      // Circle: steps end at 90 (sqrt 507), 128 (sqrt 1012), 156 (sqrt 1515).
      {"circle step1", Map(GMAP_CIRCLE, 0, 0), 89, 254},
      {"circle step2 start", Map(GMAP_CIRCLE, 0, 0), 90, 253},
      {"circle step2 end", Map(GMAP_CIRCLE, 0, 0), 127, 253},
      {"circle step3 start", Map(GMAP_CIRCLE, 0, 0), 128, 252},
      // Flat core 511 entries: step 1 runs from 511 to trunc(512/253 + 511) = 513.
      {"flat core", Map(GMAP_LINEAR, 500, 0), 510, 255},
      {"flat core end overwritten", Map(GMAP_LINEAR, 500, 0), 511, 254},
      {"flat step1 end", Map(GMAP_LINEAR, 500, 0), 512, 254},
      // add = 127: the rim is 127 + 127 * 2 / 254 = 128.
      {"add half rim", Map(GMAP_LINEAR, 0, 500), 1023, 128},
      {"add half core", Map(GMAP_LINEAR, 0, 500), 0, 254},
      // add = 254: every step writes 254.
      {"add full rim", Map(GMAP_LINEAR, 0, 1000), 1023, 254},
      {"add full core", Map(GMAP_LINEAR, 0, 1000), 0, 254},
      // The top bit of the type is not part of it.
      {"type high bit", Map(eGradeMap(0x80 | GMAP_CIRCLE), 0, 0), 90, 253},
  };
  for (const MapCase& c : cases) {
    CGradeMapObj5 map(1024);
    map.setParam(c.param);
    EXPECT_EQ(map.entry(c.index), c.value) << c.name;
  }
}

TEST(CGradeMapObj5Test, FullFlatRateKeepsTheCoreUpToTheLastEntry) {
  CGradeMapObj5 map(1024);
  ASSERT_TRUE(map.setParam(Map(GMAP_LINEAR, 1000, 0)));
  for (int32_t i = 0; i < 1023; ++i)
    ASSERT_EQ(map.entry(i), 255) << i;
  // Every step ends on entry 1023 and each overwrites it: the last leaves
  // 254 * 2 / 254 = 2 there.
  EXPECT_EQ(map.entry(1023), 2);
}

// Steps whose end stays on entry 0 keep overwriting it, so curves that start
// flat (gamma, pin top) have a core below 254.
TEST(CGradeMapObj5Test, EveryCurveFallsMonotonicallyFromCoreToRim) {
  for (int32_t type = 0; type <= 6; ++type) {
    CGradeMapObj5 map(1024);
    map.setParam(Map(eGradeMap(type), 0, 0));
    for (int32_t i = 1; i < 1024; ++i)
      ASSERT_LE(map.entry(i), map.entry(i - 1)) << "type " << type << " entry " << i;
    EXPECT_EQ(map.entry(1023), 2) << type;
  }
}

// Damaged sets can hold rates outside 0..1000; a flat core beyond the last
// entry would write past the table. They are taken at the nearest valid rate.
TEST(CGradeMapObj5Test, RatesOutsideTheirRangeAreClamped) {
  CGradeMapObj5 damaged(1024);
  CGradeMapObj5 valid(1024);
  damaged.setParam(Map(GMAP_LINEAR, 5000, -20));
  valid.setParam(Map(GMAP_LINEAR, 1000, 0));
  for (int32_t i = 0; i < 1024; ++i)
    ASSERT_EQ(damaged.entry(i), valid.entry(i)) << i;
  damaged.setParam(Map(GMAP_LINEAR, -3, 4000));
  valid.setParam(Map(GMAP_LINEAR, 0, 1000));
  for (int32_t i = 0; i < 1024; ++i)
    ASSERT_EQ(damaged.entry(i), valid.entry(i)) << i;
}

TEST(CGradeMapObj5Test, GetAlphaRoundsTheIndexAndStaysInsideTheTable) {
  CGradeMapObj5 map(1024);  // linear
  EXPECT_EQ(map.getAlpha(0.0f), map.entry(0));
  EXPECT_EQ(map.getAlpha(1.0f), map.entry(1023));
  // 1023 * 0.5 = 511.5: ties to even gives 512.
  EXPECT_EQ(map.getAlpha(0.5f), map.entry(512));
  // Callers keep the ratio in 0..1; out-of-range ratios read the nearest end.
  EXPECT_EQ(map.getAlpha(1.5f), map.entry(1023));
  EXPECT_EQ(map.getAlpha(-0.5f), map.entry(0));
}

TEST(CGradeMapObj5Test, SetParamReportsChangesAndRates) {
  CGradeMapObj5 map(1024);
  EXPECT_FALSE(map.setParam(Map(GMAP_LINEAR, 0, 0)));
  EXPECT_TRUE(map.setParam(Map(GMAP_LINEAR, 257, 0)));
  EXPECT_FALSE(map.setParam(Map(GMAP_LINEAR, 257, 0)));
  int32_t rem = -1;
  EXPECT_EQ(map.getFlatRate(rem), 25);
  EXPECT_EQ(rem, 7);
  EXPECT_TRUE(map.setParam(Map(GMAP_LINEAR, 257, 999)));
  EXPECT_EQ(map.getAddRate(rem), 99);
  EXPECT_EQ(rem, 9);
}

TEST(CalcBitmapShapeRate5Test, Table) {
  const struct {
    int32_t m, rate;
  } cases[] = {{1, 2}, {2, 2},  {3, 3},  {4, 5},  {5, 5},  {6, 5},  {7, 4},
               {8, 2}, {15, 2}, {16, 1}, {29, 1}, {30, 1}, {500, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(CalcBitmapShapeRate5(c.m), c.rate) << c.m;
}

// A nib whose image is w x h pixels of one grey value.
std::unique_ptr<CPenShapeObj> ImageNib(int32_t w, int32_t h, uint8_t grey) {
  auto nib = std::make_unique<CPenShapeObj>();
  SPenShapeData data{};
  data.map.reset();
  data.param.reset(10.0f);
  nib->setData(data);
  TChannel img(w, h);
  img.PixelFill(grey);
  EXPECT_TRUE(nib->setImage(img, true));
  return nib;
}

TEST(CPenBitmapShape5Test, SizesAndSupersamplingOfATenPixelNib) {
  CGradeMapObj5 map(1024);
  map.setParam(Map(GMAP_LINEAR, 1000, 0));
  auto nib = ImageNib(10, 10, 0);
  CPenBitmapShape5 shape(map);
  ASSERT_TRUE(shape.buildImage(nib.get(), true));
  // Half size 5 around a centre at 0.5: pixels -5..5, shifted to start at 0.
  EXPECT_EQ(shape.RotateSize().x, 11);
  EXPECT_EQ(shape.RotateSize().y, 11);
  EXPECT_EQ(shape.Rate(), 2);
  EXPECT_EQ(shape.ShapeSize().x, 22);
  EXPECT_EQ(shape.Center().x, 0x58000);  // 5.5
  EXPECT_EQ(shape.RotateRect().x, 5 << 16);

  ASSERT_TRUE(nib->changeZoom(300));
  ASSERT_TRUE(shape.makeShape());
  EXPECT_EQ(shape.RotateSize().x, 31);
  EXPECT_EQ(shape.Rate(), 1);
  EXPECT_EQ(shape.RotateRect().x, 15 << 16);
}

TEST(CPenBitmapShape5Test, CellsOfABlackNibAtFullDensity) {
  CGradeMapObj5 map(1024);
  map.setParam(Map(GMAP_LINEAR, 1000, 0));
  auto nib = ImageNib(10, 10, 0);
  CPenBitmapShape5 shape(map);
  ASSERT_TRUE(shape.buildImage(nib.get(), true));
  // Cell j samples the image around x = (j + 1/2) / 2 (the offset centre +
  // half image - rotated half size is 5.5): cells 0..20 touch the image, 21
  // lies beyond its right edge.
  EXPECT_EQ(shape.cell(0, 0), 0x10000);
  EXPECT_EQ(shape.cell(20, 20), 0x10000);
  EXPECT_EQ(shape.cell(21, 5), 0);
  EXPECT_EQ(shape.cell(5, 21), 0);
  // Lookup: the pixel centred on the dab position reads cell
  // ((0 + 5.5) * 2) = 11.
  EXPECT_EQ(shape.getCenterValue(0, 0), 0x10000);
  // Far outside the array.
  EXPECT_EQ(shape.getCenterValue(-(6 << 16), 0), 0);
  EXPECT_EQ(shape.getCenterValue(0, 6 << 16), 0);
}

TEST(CPenBitmapShape5Test, WhiteImageHasNoInkAndMissingImageFails) {
  CGradeMapObj5 map(1024);
  auto nib = ImageNib(10, 10, 255);
  CPenBitmapShape5 shape(map);
  ASSERT_TRUE(shape.buildImage(nib.get(), true));
  for (int32_t r = 0; r < shape.ShapeSize().y; ++r)
    for (int32_t c = 0; c < shape.ShapeSize().x; ++c)
      ASSERT_EQ(shape.cell(c, r), 0);

  CPenShapeObj plain;
  EXPECT_FALSE(shape.buildImage(&plain, true));
  EXPECT_FALSE(shape.isEnable());
  EXPECT_FALSE(shape.buildImage(nullptr, true));
  EXPECT_EQ(shape.getCenterValue(0, 0), 0);
}

TEST(CPenBitmapShape5Test, RotationByNinetyDegreesSwapsTheExtents) {
  CGradeMapObj5 map(1024);
  auto nib = ImageNib(20, 10, 0);
  nib->penParam.degree = 900;
  CPenBitmapShape5 shape(map);
  ASSERT_TRUE(shape.buildImage(nib.get(), true));
  // Half size (10, 5) turned by 90 degrees: (5, 10) up to the 16.16 rounding
  // of the sine and cosine, rounded up to a multiple of 8.
  EXPECT_NEAR(shape.RotateRect().x, 5 << 16, 8);
  EXPECT_NEAR(shape.RotateRect().y, 10 << 16, 8);
  EXPECT_EQ(shape.RotateRect().x % 8, 0);
}

TEST(CPenBitmapShape5Test, ZeroFlatRateDoesNotDivideByZero) {
  CGradeMapObj5 map(1024);
  auto nib = ImageNib(10, 10, 0);
  nib->penParam.flatRate = 0;
  CPenBitmapShape5 shape(map);
  EXPECT_TRUE(shape.buildImage(nib.get(), true));
}

TEST(CPenBitmapShape5Test, RebuildOnlyWhenSomethingChanged) {
  CGradeMapObj5 map(1024);
  auto nib = ImageNib(10, 10, 0);
  CPenBitmapShape5 shape(map);
  ASSERT_TRUE(shape.buildImage(nib.get(), true));
  EXPECT_TRUE(shape.buildImage(nib.get(), false));
  nib->penParam.degree = 450;
  ASSERT_TRUE(shape.buildImage(nib.get(), false));
  EXPECT_GT(shape.RotateSize().x, 11);  // the 45-degree square is wider
}

}  // namespace
