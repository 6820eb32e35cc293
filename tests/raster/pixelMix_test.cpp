/*
 * Pins the per-pixel mixing puts and the /255 arithmetic under them: the multiply-shift division,
 * the product tables, worked results for each put, coverage 0 as a no-op, the packed and row forms
 * against the scalar put, and the dithered put's generator and its per-thread state. It also
 * covers the per-thread slots behind PutPixel32Plain and PutPixel8Plain, and the saturation curve
 * with its put. The dither state set by SetDitherMixParams outlives a test, and the curve tests
 * reset the shared curve in their fixture's TearDown.
 */
#include "main/raster/pixelMix.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "main/raster/color.h"
#include "main/raster/layerMode.h"
#include "main/raster/paintSlots.h"
#include "main/raster/replayRandom.h"

namespace {

// ---- The /255 product and the helpers built on it.

TEST(PixelMixArithmetic, ProductBy32897Shift23IsDivBy255UpTo66298) {
  // 32897 / 2^23 is slightly above 1/255 (32897 * 255 = 8388735 against 2^23 = 8388608), so the
  // product matches the true quotient only while the excess stays small. The loop proves this for
  // every x up to 66298.
  for (uint32_t x = 0; x <= 66298; ++x) {
    ASSERT_EQ((x * 32897u) >> 23, x / 255u) << "x = " << x;
  }
  // 66299 = 255 * 259 + 254: 66299 * 32897 = 2181038203 >= 260 * 2^23 = 2181038080.
  EXPECT_EQ((66299u * 32897u) >> 23, 260u);
  // 66299 is therefore the first input where the shortcut and the true quotient differ.
  EXPECT_EQ(66299u / 255u, 259u);
  // The range the program relies on ends at 255 * 255.
  EXPECT_EQ((65025u * 32897u) >> 23, 255u);
  // Just below 255 * 255, the shortcut still truncates: 65024 / 255 = 254.996 gives 254.
  EXPECT_EQ((65024u * 32897u) >> 23, 254u);
}

TEST(PixelMixArithmetic, MulDiv255AndLerp255AreExactForBytes) {
  // Exhaustive over byte pairs: MulDiv255 must truncate exactly like integer division, and Lerp255
  // weighs a by t and b by 255 - t.
  for (uint32_t a = 0; a < 256; ++a) {
    for (uint32_t b = 0; b < 256; ++b) {
      ASSERT_EQ(MulDiv255(a, b), a * b / 255) << a << " " << b;
      for (uint32_t t : {0u, 1u, 127u, 128u, 254u, 255u}) {
        ASSERT_EQ(Lerp255(a, b, t), (a * t + b * (255 - t)) / 255) << a << " " << b << " " << t;
      }
    }
  }
  // (200 * 100 + 10 * 155) / 255 = 21550 / 255 = 84.5 -> 84.
  uint8_t byte = 10;
  LerpByteInPlace(&byte, 200, 100);
  EXPECT_EQ(byte, 84);
}

TEST(PixelMixArithmetic, ProductTables) {
  for (uint32_t i = 0; i < 256; ++i) {
    for (uint32_t j = 0; j < 256; ++j) {
      // MulTable is indexed by i * 256 + j, so the first byte picks a row of 256 entries.
      ASSERT_EQ(MulTable[i * 256 + j], i * j / 255);
      // FadeToWhiteTable takes 255 less i times j's distance from white over 255, so j moves
      // towards white as i falls.
      ASSERT_EQ(FadeToWhiteTable[i * 256 + j], 255 - i * (255 - j) / 255);
    }
  }
  EXPECT_EQ(MulTable[128 * 256 + 128], 64);         // 16384 / 255 = 64.25
  EXPECT_EQ(FadeToWhiteTable[255 * 256 + 40], 40);  // full strength: the colour
  EXPECT_EQ(FadeToWhiteTable[0 * 256 + 40], 255);   // no strength: white
  EXPECT_EQ(FadeToWhiteTable[128 * 256 + 0], 127);  // 255 - 32640 / 255
}

// ---- Puts against values worked out from their formulas.

struct PutCase {
  const char* name;
  fptrPixelPut4core put;
  // dst is the pixel before the put, col the colour with its alpha in the top byte, a the
  // coverage, and expected the whole pixel after. Every pixel is packed with alpha in the top byte
  // and blue in the low byte.
  Cardinal dst, col, a, expected;
};

// A: dst alpha, cA: col alpha. Worked example for MixPixelAlphaOver, first row:
// A = 64 grows by 128 * 191 div 255 = 95 to 159; coverage 128 * 255 div 159 = 205;
// B = (128 * 205 + 144 * 50) div 255 = 131, G = (240 * 205 + 96 * 50) div 255 = 211,
// R = (16 * 205 + 48 * 50) div 255 = 22.
const PutCase kPutCases[] = {
    {"PixelPutCoverage", &PixelPutCoverage, 0x40306090u, 0xFF10F080u, 128, 0x401FA887u},
    {"PixelPutCoverage", &PixelPutCoverage, 0xFF3080C8u, 0x801090F0u, 200, 0xFF168CE7u},
    {"PixelPutCoverage", &PixelPutCoverage, 0x00FFFFFFu, 0xC0204080u, 255, 0x00204080u},
    {"PixelPutCoverage", &PixelPutCoverage, 0xC0C86432u, 0x40F0F0F0u, 77, 0xC0D48E6Bu},
    {"MixPixelSourceAlpha", &MixPixelSourceAlpha, 0x40306090u, 0xFF10F080u, 128, 0x401FA887u},
    {"MixPixelSourceAlpha", &MixPixelSourceAlpha, 0xFF3080C8u, 0x801090F0u, 200, 0xFF2386D7u},
    {"MixPixelSourceAlpha", &MixPixelSourceAlpha, 0x00FFFFFFu, 0xC0204080u, 255, 0x00576F9Fu},
    {"MixPixelSourceAlpha", &MixPixelSourceAlpha, 0xC0C86432u, 0x40F0F0F0u, 77, 0xC0CA6E40u},
    {"PixelMulCoverage", &PixelMulCoverage, 0x40306090u, 0xFF10F080u, 128, 0x40195D6Cu},
    {"PixelMulCoverage", &PixelMulCoverage, 0xFF3080C8u, 0x801090F0u, 200, 0xFF0C54BFu},
    {"PixelMulCoverage", &PixelMulCoverage, 0x00FFFFFFu, 0xC0204080u, 255, 0x00204080u},
    {"PixelMulCoverage", &PixelMulCoverage, 0xC0C86432u, 0x40F0F0F0u, 77, 0xC0C46231u},
    {"PixelAddCoverage", &PixelAddCoverage, 0x40306090u, 0xFF10F080u, 128, 0x4038D8D0u},
    {"PixelAddCoverage", &PixelAddCoverage, 0xFF3080C8u, 0x801090F0u, 200, 0xFF3CF0FFu},
    {"PixelAddCoverage", &PixelAddCoverage, 0x00FFFFFFu, 0xC0204080u, 255, 0x00FFFFFFu},
    {"PixelAddCoverage", &PixelAddCoverage, 0xC0C86432u, 0x40F0F0F0u, 77, 0xC0FFAC7Au},
    {"PixelSubCoverage", &PixelSubCoverage, 0x40306090u, 0xFF10F080u, 128, 0x40280050u},
    {"PixelSubCoverage", &PixelSubCoverage, 0xFF3080C8u, 0x801090F0u, 200, 0xFF24100Cu},
    {"PixelSubCoverage", &PixelSubCoverage, 0x00FFFFFFu, 0xC0204080u, 255, 0x00DFBF7Fu},
    {"PixelSubCoverage", &PixelSubCoverage, 0xC0C86432u, 0x40F0F0F0u, 77, 0xC0801C00u},
    {"PixelMulCoverageSrc", &PixelMulCoverageSrc, 0xFF3080C8u, 0x801090F0u, 200, 0xFF1E6AC4u},
    {"PixelMulCoverageSrc", &PixelMulCoverageSrc, 0x00FFFFFFu, 0xC0204080u, 255, 0x005870A0u},
    {"PixelAddCoverageSrc", &PixelAddCoverageSrc, 0xFF3080C8u, 0x801090F0u, 200, 0xFF36B8FFu},
    {"PixelAddCoverageSrc", &PixelAddCoverageSrc, 0xC0C86432u, 0x40F0F0F0u, 77, 0xC0D97543u},
    {"PixelSubCoverageSrc", &PixelSubCoverageSrc, 0xFF3080C8u, 0x801090F0u, 200, 0xFF2A486Au},
    {"PixelSubCoverageSrc", &PixelSubCoverageSrc, 0x00FFFFFFu, 0xC0204080u, 255, 0x00E7CF9Fu},
    {"MixPixelAlphaOver", &MixPixelAlphaOver, 0x40306090u, 0xFF10F080u, 128, 0x9F16D383u},
    {"MixPixelAlphaOver", &MixPixelAlphaOver, 0xFF3080C8u, 0x801090F0u, 200, 0xFF168CE7u},
    {"MixPixelAlphaOver", &MixPixelAlphaOver, 0x00FFFFFFu, 0xC0204080u, 255, 0xFF204080u},
    {"MixPixelAlphaOver", &MixPixelAlphaOver, 0xC0C86432u, 0x40F0F0F0u, 77, 0xD3D69777u},
    {"MixPixelAlphaOverSrc", &MixPixelAlphaOverSrc, 0xFF3080C8u, 0x801090F0u, 200, 0xFF2386D7u},
    {"MixPixelAlphaOverSrc", &MixPixelAlphaOverSrc, 0x00FFFFFFu, 0xC0204080u, 255, 0xC0204080u},
    {"MixPixelAlphaOverSrc", &MixPixelAlphaOverSrc, 0xC0C86432u, 0x40F0F0F0u, 77, 0xC4CB7143u},
    {"MixPixelAlphaCombine", &MixPixelAlphaCombine, 0x40306090u, 0xFF10F080u, 128, 0x9F1FA887u},
    {"MixPixelAlphaCombine", &MixPixelAlphaCombine, 0xFF3080C8u, 0x801090F0u, 200, 0x9B168CE7u},
    {"MixPixelAlphaCombine", &MixPixelAlphaCombine, 0xC0C86432u, 0x40F0F0F0u, 77, 0x99D48E6Bu},
    {"MixPixelMulAlpha", &MixPixelMulAlpha, 0x40306090u, 0xFF10F080u, 128, 0xA013B578u},
    {"MixPixelMulAlpha", &MixPixelMulAlpha, 0xFF3080C8u, 0x801090F0u, 200, 0xFF1E6AC3u},
    {"MixPixelMulAlpha", &MixPixelMulAlpha, 0x00FFFFFFu, 0xC0204080u, 255, 0xC0204080u},
    {"MixPixelMulAlpha", &MixPixelMulAlpha, 0xC0C86432u, 0x40F0F0F0u, 77, 0xC5C86736u},
    {"MixPixelAddAlpha", &MixPixelAddAlpha, 0x40306090u, 0xFF10F080u, 128, 0xFF149064u},
    {"MixPixelAddAlpha", &MixPixelAddAlpha, 0xFF3080C8u, 0x801090F0u, 200, 0xFF36B8FFu},
    {"MixPixelAddAlpha", &MixPixelAddAlpha, 0x00FFFFFFu, 0xC0204080u, 255, 0xC0204080u},
    {"MixPixelAddAlpha", &MixPixelAddAlpha, 0xC0C86432u, 0x40F0F0F0u, 77, 0xFFA85D37u},
    {"PixelEraseAlpha", &PixelEraseAlpha, 0x40306090u, 0xFF10F080u, 128, 0x20306090u},
    {"PixelEraseAlpha", &PixelEraseAlpha, 0xFF3080C8u, 0x801090F0u, 200, 0x373080C8u},
    {"PixelEraseAlpha", &PixelEraseAlpha, 0xC0C86432u, 0x40F0F0F0u, 77, 0x87C86432u},
    {"PixelSetAlphaInverse", &PixelSetAlphaInverse, 0x40306090u, 0xFF10F080u, 128, 0x7F306090u},
    {"PixelSetAlphaInverse", &PixelSetAlphaInverse, 0xFF3080C8u, 0x801090F0u, 200, 0x1B3080C8u},
    {"PixelSetAlphaInverse", &PixelSetAlphaInverse, 0xC0C86432u, 0x40F0F0F0u, 77, 0x2CC86432u},
    {"PixelPutCopy", &PixelPutCopy, 0x40306090u, 0xFF10F080u, 128, 0xFF10F080u},
    {"PixelPutCopy", &PixelPutCopy, 0xC0C86432u, 0x40F0F0F0u, 0, 0x40F0F0F0u},
};

TEST(PixelPuts, MatchWorkedValues) {
  // MixPixelSourceAlpha first scales the coverage by the colour's alpha. In its second row, 200 *
  // 128 div 255 = 100, so B = (240 * 100 + 200 * 155) div 255 = 215 = 0xD7.
  for (const PutCase& c : kPutCases) {
    sBGRA px{};
    px.all = c.dst;
    // PixelPutCoverage's first row weighs the colour by a and the pixel by 255 - a: B = (128 * 128
    // + 144 * 127) div 255 = 135, G = (240 * 128 + 96 * 127) div 255 = 168, R = (16 * 128 + 48 *
    // 127) div 255 = 31. With alpha 0x40 kept, the result is 0x401FA887.
    c.put(&px, c.col, c.a);
    EXPECT_EQ(px.all, c.expected) << c.name << " dst " << std::hex << c.dst << " col " << c.col
                                  << std::dec << " a " << c.a;
  }
}

// Every put whose result depends on the coverage; PixelPutCopy ignores it.
const std::pair<const char*, fptrPixelPut4core> kCoveragePuts[] = {
    {"PixelPutCoverage", &PixelPutCoverage},
    {"PixelPutCoverageMMX", &PixelPutCoverageMMX},
    {"MixPixelSourceAlpha", &MixPixelSourceAlpha},
    {"PixelPutCoverageSrcAlphaMMX", &PixelPutCoverageSrcAlphaMMX},
    {"PixelMulCoverage", &PixelMulCoverage},
    {"PixelAddCoverage", &PixelAddCoverage},
    {"PixelSubCoverage", &PixelSubCoverage},
    {"PixelMulCoverageSrc", &PixelMulCoverageSrc},
    {"PixelAddCoverageSrc", &PixelAddCoverageSrc},
    {"PixelSubCoverageSrc", &PixelSubCoverageSrc},
    {"MixPixelAlphaOver", &MixPixelAlphaOver},
    {"MixPixelAlphaOverSrc", &MixPixelAlphaOverSrc},
    {"MixPixelAlphaCombine", &MixPixelAlphaCombine},
    {"MixPixelMulAlpha", &MixPixelMulAlpha},
    {"MixPixelAddAlpha", &MixPixelAddAlpha},
    {"PixelEraseAlpha", &PixelEraseAlpha},
    {"PixelSetAlphaInverse", &PixelSetAlphaInverse},
    {"PixelSaturationCurve", &PixelSaturationCurve},
    {"DitheredPut", &DitheredPut},
};

TEST(PixelPuts, CoverageZeroLeavesEveryByte) {
  // DitheredPut is in the list, so the dither state first gets PixelPutCoverage as its stored put
  // and the full density of 255.
  SetDitherMixParams(&PixelPutCoverage, SRand{5, {0, 255}, 0, 5}, 255);
  std::mt19937 rng(7);
  for (int iter = 0; iter < 2000; ++iter) {
    const Cardinal dst = rng();
    const Cardinal col = rng();
    for (const auto& [name, put] : kCoveragePuts) {
      // Only the low byte of the coverage counts.
      for (Cardinal a : {0u, 0x100u, 0xFF00u}) {
        sBGRA px{};
        px.all = dst;
        put(&px, col, a);
        ASSERT_EQ(px.all, dst) << name << " iteration " << iter << " a " << a;
      }
    }
  }
}

TEST(PixelPuts, EdgeCases) {
  sBGRA px{};
  // Full coverage copies the colour only; the destination alpha stays.
  px.all = 0x40112233u;
  PixelPutCoverage(&px, 0xFFAABBCCu, 255);
  EXPECT_EQ(px.all, 0x40AABBCCu);

  // Multiply: white is identity at any coverage; black at full coverage gives black.
  for (Cardinal a : {1u, 128u, 255u}) {
    px.all = 0x80123456u;
    PixelMulCoverage(&px, 0x00FFFFFFu, a);
    EXPECT_EQ(px.all, 0x80123456u) << a;
  }
  PixelMulCoverage(&px, 0xFF000000u, 255);
  EXPECT_EQ(px.all, 0x80000000u);

  // Add saturates per channel; subtract stops at 0.
  px.all = 0xFFF0100Au;
  // Red 0xF0 + 0x20 = 0x110 clamps to 0xFF, while green 0x30 and blue 0x2A carry nothing into
  // their neighbours.
  PixelAddCoverage(&px, 0x00202020u, 255);
  EXPECT_EQ(px.all, 0xFFFF302Au);
  px.all = 0xFFF0100Au;
  PixelSubCoverage(&px, 0x00202020u, 255);
  // Green 0x10 - 0x20 and blue 0x0A - 0x20 both stop at 0, and red drops to 0xD0.
  EXPECT_EQ(px.all, 0xFFD00000u);

  // Over onto a transparent pixel at coverage 128: alpha 128, the full source colour
  // (128 * 255 div 128 = 255).
  px.all = 0x00FFFFFFu;
  MixPixelAlphaOver(&px, 0xFF204080u, 128);
  EXPECT_EQ(px.all, 0x80204080u);

  // Erase with full coverage clears the alpha; colour kept.
  px.all = 0xC0123456u;
  PixelEraseAlpha(&px, 0, 255);
  EXPECT_EQ(px.all, 0x00123456u);
}

TEST(PixelPuts, BytePuts) {
  uint8_t b = 100;
  BytePutCopy(&b, 7);
  EXPECT_EQ(b, 7);
  BytePutMax(&b, 3);
  // BytePutMax keeps the larger byte, so 3 leaves 7.
  EXPECT_EQ(b, 7);
  BytePutMax(&b, 200);
  EXPECT_EQ(b, 200);
  BytePutMul(&b, 128);  // 128 * 200 div 255 = 100.39
  EXPECT_EQ(b, 100);
  BytePutMul(&b, 0);
  EXPECT_EQ(b, 0);
  b = 255;
  // 255 * 255 div 255 stays 255, so a full byte multiplied by full strength stays full.
  BytePutMul(&b, 255);
  EXPECT_EQ(b, 255);
}

// ---- The packed twins give the bytes of their scalar twins.

TEST(PixelPutsPacked, TwinsEqualScalarOnRandomPixels) {
  for (uint32_t iter = 0; iter < 20000; ++iter) {
    std::mt19937 rng(iter);  // a failure replays from its iteration number
    const Cardinal dst = rng();
    const Cardinal col = rng();
    const Cardinal a = rng() & 0xFFu;
    sBGRA s{}, p{};
    s.all = p.all = dst;
    PixelPutCoverage(&s, col, a);
    // The packed twin must equal the scalar put bit for bit over random pixels and every coverage
    // byte.
    PixelPutCoverageMMX(&p, col, a);
    ASSERT_EQ(p.all, s.all) << "PixelPutCoverageMMX iteration " << iter;
    s.all = p.all = dst;
    MixPixelSourceAlpha(&s, col, a);
    PixelPutCoverageSrcAlphaMMX(&p, col, a);
    ASSERT_EQ(p.all, s.all) << "PixelPutCoverageSrcAlphaMMX iteration " << iter;
  }
}

TEST(PixelPutsPacked, RowKernelsEqualThePerPixelPut) {
  for (uint32_t iter = 0; iter < 600; ++iter) {
    std::mt19937 rng(iter);
    const size_t count = rng() % 37;  // covers the 4-pixel body and every tail length
    // The first 256 iterations walk every coverage byte. Later ones draw up to 511, and the row
    // kernels must treat those values exactly as the per-pixel put does.
    const Cardinal a = iter < 256 ? iter : rng() & 0x1FFu;
    std::vector<sBGRA> src(count), expected(count);
    for (size_t i = 0; i < count; ++i) {
      src[i].all = rng();
      expected[i].all = rng();
    }
    // The three copies are taken before expected is overwritten by the per-pixel put, so each form
    // starts from the same destination.
    std::vector<sBGRA> scalar = expected, sse2 = expected, dispatched = expected;
    for (size_t i = 0; i < count; ++i)
      PixelPutCoverage(&expected[i], src[i].all, a);
    detail::blend_coverage_bgra_row_scalar(scalar.data(), src.data(), count, a);
    detail::blend_coverage_bgra_row_sse2(sse2.data(), src.data(), count, a);
    PixelPutCoverageRow(dispatched.data(), src.data(), count, a);
    for (size_t i = 0; i < count; ++i) {
      ASSERT_EQ(scalar[i].all, expected[i].all) << "scalar iteration " << iter << " pixel " << i;
      ASSERT_EQ(sse2[i].all, expected[i].all) << "sse2 iteration " << iter << " pixel " << i;
      ASSERT_EQ(dispatched[i].all, expected[i].all) << "row iteration " << iter << " pixel " << i;
    }
  }
}

// ---- Dithered put.

// The generator as the program defines it: state := state * 134775813 + 1,
// value = min + ((max - min) * state) >> 32.
uint32_t ExpectedNext(uint32_t& state, uint32_t span) {
  state = state * 134775813u + 1u;
  // span is max - min. With span 255 and a 32-bit state, the value always falls in 0..254.
  return static_cast<uint32_t>((uint64_t{span} * state) >> 32);
}

SRand MakeRand(uint32_t seed) {
  // The range 0..255 gives the span of 255 that ExpectedNext mirrors.
  return SRand{seed, {0, 255}, 0, seed};
}

TEST(DitheredPut, DensityZeroNeverWritesAndFullDensityOpaqueAlwaysWrites) {
  SRand rand = MakeRand(12345);
  // With density 0, the threshold density * colour alpha div 255 is 0, and no generator value is
  // below 0, so no call writes.
  SetDitherMixParams(&PixelPutCopy, rand, 0);
  for (int i = 0; i < 5000; ++i) {
    sBGRA px{};
    px.all = 0x11223344u;
    DitheredPut(&px, 0xFFAABBCCu, 255);
    ASSERT_EQ(px.all, 0x11223344u) << i;
  }
  // With density 255 and an opaque colour, the threshold is 255, above every value 0..254 the
  // generator can give, so every call writes.
  SetDitherMixParams(&PixelPutCopy, rand, 255);
  for (int i = 0; i < 5000; ++i) {
    sBGRA px{};
    px.all = 0x11223344u;
    DitheredPut(&px, 0xFFAABBCCu, 255);
    ASSERT_EQ(px.all, 0xFFAABBCCu) << i;
  }
  // The caller's generator was copied, not advanced.
  EXPECT_EQ(rand.cnt, 0u);
  EXPECT_EQ(rand.val, 12345u);
  // The stored count is 5000 after the second loop alone, because SetDitherMixParams restarted it
  // from the copied generator, whose count is 0.
  EXPECT_EQ(detail::CurrentDitherState().rand.cnt, 5000u);
}

TEST(DitheredPut, WritesWhereThresholdExceedsTheNextValue) {
  SetDitherMixParams(&PixelPutCopy, MakeRand(99), 200);
  uint32_t state = 99;
  for (int i = 0; i < 3000; ++i) {
    // Stepping by 37, which shares no factor with 256, walks the colour alpha through every byte.
    const Cardinal cA = static_cast<Cardinal>(i * 37) & 0xFFu;
    const Cardinal col = (cA << 24) | 0x00ABCDEFu;
    sBGRA px{};
    px.all = 0x01020304u;
    // The coverage 9 does not enter the decision. Only the density and the colour's alpha set the
    // threshold, and a write puts the whole colour.
    DitheredPut(&px, col, 9);
    const uint32_t threshold = 200 * cA / 255;
    // The generator advances once per call whether or not the pixel is written, so the mirrored
    // state advances on every pixel too.
    const bool written = threshold > ExpectedNext(state, 255);
    ASSERT_EQ(px.all, written ? col : 0x01020304u) << "pixel " << i;
  }
}

TEST(DitheredPut, ReplaysFromTheSameGeneratorState) {
  auto pattern = [] {
    // Setting the parameters again restarts the generator from 4242, so both runs must give the
    // same 256 pixels.
    SetDitherMixParams(&PixelPutCopy, MakeRand(4242), 128);
    std::vector<Cardinal> out;
    for (int i = 0; i < 256; ++i) {
      sBGRA px{};
      DitheredPut(&px, 0xFF000000u | static_cast<Cardinal>(i), 255);
      out.push_back(px.all);
    }
    return out;
  };
  EXPECT_EQ(pattern(), pattern());
}

// Each thread records which of its calls reached the stored put.
thread_local std::vector<int>* tHits = nullptr;
thread_local int tCall = 0;
// tHits and tCall are thread_local, so each thread's stored put appends its own call index to its
// own vector.
void RecordingPut(psBGRA, Cardinal, Cardinal) {
  tHits->push_back(tCall);
}

TEST(DitheredPut, ThreadsKeepTheirOwnGenerators) {
  constexpr int kCalls = 20000;
  std::barrier sync(2);
  std::vector<int> hits[2];
  auto run = [&](int which, uint32_t seed, int32_t density) {
    tHits = &hits[which];
    SetDitherMixParams(&RecordingPut, MakeRand(seed), density);
    sync.arrive_and_wait();  // both states set before either thread dithers
    sBGRA px{};
    for (tCall = 0; tCall < kCalls; ++tCall) {
      DitheredPut(&px, 0xFF000000u, 255);
      // Yielding interleaves the two threads' calls, so a generator shared between them would show
      // up in the recorded patterns.
      if (tCall % 1000 == 0) std::this_thread::yield();
    }
  };
  std::thread t1(run, 0, 1u, 100);
  std::thread t2(run, 1, 777u, 200);
  t1.join();
  t2.join();

  const uint32_t seeds[2] = {1u, 777u};
  const uint32_t densities[2] = {100, 200};
  for (int which = 0; which < 2; ++which) {
    std::vector<int> expected;
    uint32_t state = seeds[which];
    // For an opaque colour, density * 255 div 255 is just the density.
    const uint32_t threshold = densities[which] * 255 / 255;  // opaque colour
    for (int i = 0; i < kCalls; ++i) {
      if (threshold > ExpectedNext(state, 255)) expected.push_back(i);
    }
    EXPECT_EQ(hits[which], expected) << "thread " << which;
  }
  // The different seeds and densities must give different patterns; otherwise the checks above
  // could not tell the two states apart.
  EXPECT_NE(hits[0], hits[1]);
}

// ---- Slots kept for the brush engine.

TEST(PaintSlots, StartUpStateAndRestoringSwap) {
  // A thread starts with PixelPutCoverage in the 32-bit slot and PixelCombineMax8 in the 8-bit
  // slot.
  EXPECT_EQ(GetCurrentPixelMix32(), &PixelPutCoverage);
  EXPECT_EQ(GetCurrentPixelMix8(), &PixelCombineMax8);

  sBGRA px{};
  px.all = 0x40000000u;
  PutPixel32Plain(&px, 5, 6, 0xFF204080u, 255);
  EXPECT_EQ(px.all, 0x40204080u);  // alpha kept by PixelPutCoverage
  {
    // The scoped swap holds MixPixelAlphaOver until the block ends, and then the previous put
    // returns.
    ScopedPixelMix32 swap(&MixPixelAlphaOver);
    EXPECT_EQ(GetCurrentPixelMix32(), &MixPixelAlphaOver);
    px.all = 0x40000000u;
    PutPixel32Plain(&px, 0, 0, 0xFF204080u, 255);
    // Over with an opaque colour at full coverage replaces the pixel, alpha included, unlike
    // PixelPutCoverage.
    EXPECT_EQ(px.all, 0xFF204080u);
  }
  EXPECT_EQ(GetCurrentPixelMix32(), &PixelPutCoverage);
  // Setting null puts the start-up put back rather than leaving the slot empty.
  SetCurrentPixelMix32(nullptr);
  EXPECT_EQ(GetCurrentPixelMix32(), &PixelPutCoverage);

  // The maximum combine: v = coverage * value div 255 replaces only a lower pixel.
  uint8_t b = 50;
  PutPixel8Plain(&b, 0, 0, 200, 128);  // 25600 div 255 = 100
  EXPECT_EQ(b, 100);
  PutPixel8Plain(&b, 0, 0, 200, 51);  // 40
  EXPECT_EQ(b, 100);
}

TEST(PaintSlots, SlotsBelongToTheirThread) {
  ScopedPixelMix32 swap(&PixelPutCopy);
  fptrPixelPut4core seen = nullptr;
  std::thread other([&] { seen = GetCurrentPixelMix32(); });
  other.join();
  // Another thread still sees the start-up put, not this thread's PixelPutCopy.
  EXPECT_EQ(seen, &PixelPutCoverage);
  EXPECT_EQ(GetCurrentPixelMix32(), &PixelPutCopy);
}

TEST(PaintSlots, SaturationCurveStartsAsIdentityRamp) {
  // The 2048 entries run linearly from 0 to 65536, with entry i holding 65536 * i div 2047.
  EXPECT_EQ(SaturationCurve.size(), 2048u);
  EXPECT_EQ(SaturationCurve[0], 0);
  EXPECT_EQ(SaturationCurve[1], 32);        // 65536 / 2047 = 32.02
  EXPECT_EQ(SaturationCurve[1023], 32752);  // 67043328 / 2047 = 32751.99
  EXPECT_EQ(SaturationCurve[2047], 65536);
}

// ---- Saturation curve put.

class SaturationCurvePut : public ::testing::Test {
 protected:
  // The curve tests overwrite the shared curve, so resetting it after each one leaves later tests
  // the identity ramp.
  void TearDown() override { ResetSaturationCurve(); }
};

TEST_F(SaturationCurvePut, IdentityKeepsPureAndGreyColours) {
  for (Cardinal colour : {0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0xFF808080u, 0x00000000u}) {
    sBGRA px{};
    px.all = colour;
    // With the identity curve, saturation is kept, so pure colours, grey and transparent black
    // come back unchanged, and the colour argument plays no part in the result.
    PixelSaturationCurve(&px, 0x12345678u, 255);
    EXPECT_EQ(px.all, colour) << std::hex << colour;
  }
}

TEST_F(SaturationCurvePut, ZeroCurveTurnsColoursGreyAndCoverageMixes) {
  SaturationCurve.fill(0);
  sBGRA full{};
  full.all = 0xC0C86432u;
  // A zero curve maps every saturation to 0, leaving three equal channels while the alpha 0xC0
  // stays.
  PixelSaturationCurve(&full, 0, 255);
  EXPECT_EQ(full.A, 0xC0);
  EXPECT_EQ(full.R, full.G);
  EXPECT_EQ(full.G, full.B);
  // A partial coverage puts the same colour with PixelPutCoverage.
  sBGRA part{};
  part.all = 0xC0C86432u;
  PixelSaturationCurve(&part, 0, 100);
  sBGRA expected{};
  expected.all = 0xC0C86432u;
  // Partial coverage equals mixing the full-coverage result into the original pixel with
  // PixelPutCoverage at that coverage.
  PixelPutCoverage(&expected, full.all, 100);
  EXPECT_EQ(part.all, expected.all);
}

TEST_F(SaturationCurvePut, ReadsTheCurveAtTheScaledSaturation) {
  // Full saturation (s = 255 << 16) reads index 2040 * 2047 div 2040 = 2047: a curve
  // that is zero only there greys pure red.
  SaturationCurve.fill(65536);
  SaturationCurve[2047] = 0;
  sBGRA px{};
  px.all = 0xFFFF0000u;
  PixelSaturationCurve(&px, 0, 255);
  EXPECT_EQ(px.R, px.G);
  EXPECT_EQ(px.G, px.B);
}

}  // namespace
