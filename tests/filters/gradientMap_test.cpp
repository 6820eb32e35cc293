/*
 * Tests the gradient map filter by building two-stop colour groups and checking the lookup table
 * that detail::GradientMapTable fills, forward and reversed. It then compares the filter's pixels
 * with those of grayscale and invert, and with an alpha-combining mix when protect is off. Last,
 * it checks that banded runs on several thread counts give the same pixels as
 * detail::FilterGradientMap4Reference for each rectangle, protect and reverse setting.
 */
#include "main/filters/gradientMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "main/filters/colorAdjust.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"

namespace {

using filtertest::SAlgoLayer;

// The struct names its channels, so arguments go red first, unlike the sBGRA words the tests
// compare, which keep blue in the low byte.
sRGBA Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  sRGBA c;
  c.R = r;
  c.G = g;
  c.B = b;
  c.A = a;
  return c;
}

// Two opaque stops of equal width: the colour at a position is
// floor(fraction * 255) of the way from the first to the second, so the map
// samples (2i + 1) / 510 give exactly i, and the sample past the end the
// last stop.
std::unique_ptr<CColorSlotGroup> TwoStops(sRGBA a, uint8_t aOpacity, sRGBA b, uint8_t bOpacity) {
  auto g = std::make_unique<CColorSlotGroup>(16);
  // The setColor and refresh results are checked without stopping, so a failed stop is reported
  // but the group is still returned to the test.
  EXPECT_TRUE(g->setColor(0, a, 0x10000, aOpacity));
  EXPECT_TRUE(g->setColor(1, b, 0x10000, bOpacity));
  EXPECT_TRUE(g->refresh());
  return g;
}

TEST(GradientMap, TableOfABlackToWhiteGradationIsKnownAtEverySample) {
  const auto g = TwoStops(Rgba(0, 0, 0, 255), 255, Rgba(255, 255, 255, 255), 255);
  sFltObjGradientMap rec;
  InitFltObjGradientMap(rec);
  rec.crsg = g.get();
  TColorTable t;
  detail::GradientMapTable(rec, t);
  // Entry i must be opaque grey i: i times 0x010101 puts i in all three colour bytes, so i = 0x80
  // gives 0xFF808080.
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(t[size_t(i)].all, 0xFF000000u | Cardinal(i) * 0x010101u) << i;
  // Reversing flips the index, so entry i then holds grey 255 - i.
  rec.reverse = true;
  detail::GradientMapTable(rec, t);
  for (int32_t i = 0; i < 256; ++i)
    ASSERT_EQ(t[size_t(i)].all, 0xFF000000u | Cardinal(255 - i) * 0x010101u) << i;
  // Red, green and blue of the gradation land in their sBGRA places.
  const auto c = TwoStops(Rgba(200, 100, 50, 255), 255, Rgba(200, 100, 50, 255), 255);
  rec.crsg = c.get();
  detail::GradientMapTable(rec, t);
  // 200, 100 and 50 are 0xC8, 0x64 and 0x32 with alpha 0xFF on top; both stops are alike, so the
  // first and last entries are the same colour.
  EXPECT_EQ(t[0].all, 0xFFC86432u);
  EXPECT_EQ(t[255].all, 0xFFC86432u);
}

TEST(GradientMap, BlackToWhiteGivesTheGreyImageAndReverseItsInverse) {
  const auto g = TwoStops(Rgba(0, 0, 0, 255), 255, Rgba(255, 255, 255, 255), 255);
  for (bool reverse : {false, true}) {
    // Both layers get seed 51 and the same soft selection, so they start from the same pixels and
    // coverage.
    SAlgoLayer A(90, 70, 51), G(90, 70, 51);
    A.SoftSelection(4);
    G.SoftSelection(4);
    sFltObjGradientMap rec;
    InitFltObjGradientMap(rec);
    rec.crsg = g.get();
    rec.reverse = reverse;
    ASSERT_TRUE(FilterGradientMap4(&A.p, &rec, kFltObjGradientMapSize));
    ASSERT_TRUE(FilterGrayscale4(&G.p, nullptr, 0));
    if (reverse) ASSERT_TRUE(FilterInvert4(&G.p, nullptr, 0));  // wrong for partial coverage
    for (int32_t y = 0; y < A.h; ++y)
      for (int32_t x = 0; x < A.w; ++x) {
        const int32_t m = A.mask.getMaskValue(x, y);
        if (m == 0) {
          // Unselected pixels must keep their value from before the filter.
          ASSERT_EQ(A.At(x, y), A.Before(x, y));
        } else if (m == 255 || !reverse) {
          ASSERT_EQ(A.At(x, y), G.At(x, y)) << x << "," << y;
        }
      }
  }
}

TEST(GradientMap, WithoutProtectTheOpacityAtThePixelsAlphaShapesTheNewAlpha) {
  // Opacity rises from 0 to 255 along the gradation: a pixel of alpha a takes
  // the opacity of entry a, mixed by the alpha-combining writer.
  const auto g = TwoStops(Rgba(10, 20, 30, 255), 0, Rgba(10, 20, 30, 255), 255);
  sFltObjGradientMap rec;
  InitFltObjGradientMap(rec);
  rec.crsg = g.get();
  rec.protect = false;
  TColorTable t;
  detail::GradientMapTable(rec, t);
  SAlgoLayer A(64, 40, 52);
  ASSERT_TRUE(FilterGradientMap4(&A.p, &rec, kFltObjGradientMapSize));
  for (int32_t y = 0; y < A.h; ++y)
    for (int32_t x = 0; x < A.w; ++x) {
      sBGRA e{.all = A.Before(x, y)};
      // The expected pixel is the stop colour 0x0A141E (R 10, G 20, B 30 in BGRA order) under the
      // alpha of the table entry at the pixel's own alpha, combined at full strength.
      MixPixelAlphaCombine(&e, 0x000A141Eu | (t[e.A].all & 0xFF000000u), 255);
      ASSERT_EQ(A.At(x, y), e.all) << x << "," << y;
    }
}

TEST(GradientMap, BandsGiveTheReferencePixelsAtEveryThreadCount) {
  const auto g = TwoStops(Rgba(255, 0, 40, 255), 30, Rgba(0, 90, 255, 255), 220);
  // The whole layer, a rectangle one column wide and a rectangle one row tall.
  const sRect rects[] = {{{0, 0, 100, 130}}, {{31, 63, 32, 129}}, {{5, 64, 99, 65}}};
  for (const sRect& r : rects)
    for (bool protect : {false, true})
      for (bool reverse : {false, true}) {
        SCOPED_TRACE(std::to_string(r.x0) + " " + std::to_string(protect) +
                     std::to_string(reverse));
        sFltObjGradientMap rec;
        InitFltObjGradientMap(rec);
        rec.crsg = g.get();
        rec.protect = protect;
        rec.reverse = reverse;
        ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
            [&] {
              // Each call builds a fresh layer from seed 53, so the banded run and the reference
              // start from the same pixels.
              auto L = std::make_unique<SAlgoLayer>(100, 130, 53);
              L->SoftSelection(8);
              L->p.dstRect = r;
              return L;
            },
            [&](SAlgoLayer& A) { return FilterGradientMap4(&A.p, &rec, kFltObjGradientMapSize); },
            [&](SAlgoLayer& B) {
              return detail::FilterGradientMap4Reference(&B.p, &rec, kFltObjGradientMapSize);
            }));
      }
}

}  // namespace
