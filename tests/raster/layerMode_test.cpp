/*
 * Checks the layer blend-mode code against fixed expectations and invariants. Apply runs any put
 * function on one packed pixel and returns the result, and every test goes through it. kModes and
 * kFunctions mirror LayerParamTable index by index, while FunctionsOf maps a mode key to its blt,
 * put and mix forms for the worked-value tables. The tests cover the record table and its masked
 * lookups, the reciprocal and soft-light tables, each blend form against hand-worked results,
 * random-pixel contracts for every record, the complex mixer and the same-mode merges. Random
 * tests reseed mt19937 from the iteration number, so a failure can be replayed alone.
 */
#include "main/raster/layerMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "main/raster/fixedPoint.h"
#include "main/raster/geomRecords.h"
#include "main/raster/pixelMix.h"

namespace layer_mode_test {
namespace {

// Runs one put function on a single pixel. The packed destination goes into an sBGRA, fn blends
// col into it with coverage a, and the packed result comes back. This lets every table row compare
// plain Cardinal values whatever the function writes.
Cardinal Apply(fptrPixelPut4core fn, Cardinal dst, Cardinal col, Cardinal a) {
  sBGRA px{};
  px.all = dst;
  fn(&px, col, a);
  return px.all;
}

// ---- The mode table.

struct ModeRow {
  // One expected record per mode. Rows must sit at the index of their mode, because
  // RecordsAsListed pairs kModes[i] with LayerParamTable[i].
  TLayerMode mode;
  std::string_view name;
  Cardinal bg, c0;
  // bg and c0 are compared whole, alpha byte included, and every row here has alpha 0. flags must
  // equal the table's flags exactly, with no bits added or missing.
  bsMixTypeFlag flags;
};

// kCN marks the complex modes with a neutral colour, kGray adds mtfInitGray for the grey-centred
// ones, and kHls marks the hue, saturation, colour and luminosity modes, which start from the
// source.
constexpr bsMixTypeFlag kCN = mtfComplex | mtfNeutral;
constexpr bsMixTypeFlag kGray = mtfComplex | mtfInitGray | mtfNeutral;
constexpr bsMixTypeFlag kHls = mtfComplex | mtfInitSrc | mtfHLS;

// Twenty-three rows, one per mode from LM_MUL (0) to LM_PASSTHROUGH (22). The name column must
// match the table's strings byte for byte, since EXPECT_EQ compares them as string_views.
const ModeRow kModes[] = {
    {LM_MUL, "乗算", 0x00FFFFFF, 0x00FFFFFF, mtfNeutral},
    {LM_ADD, "加算", 0x00000000, 0x00000000, mtfNeutral},
    {LM_SUB, "減算", 0x00000000, 0x00FFFFFF, mtfNega | mtfNeutral},
    {LM_STD, "標準", 0x00FFFFFF, 0x00000000, 0},
    {LM_SCR, "スクリーン", 0x00000000, 0x00000000, kCN},
    {LM_OVLY, "オーバーレイ", 0x007F7F7F, 0x007F7F7F, kGray},
    {LM_HARDLIGHT, "ハードライト", 0x007F7F7F, 0x007F7F7F, kGray},
    {LM_SOFTLIGHT, "ソフトライト", 0x007F7F7F, 0x007F7F7F, kGray},
    {LM_DIF, "差の絶対値", 0x00000000, 0x00000000, kCN},
    {LM_EXCLUSION, "除外", 0x00000000, 0x00000000, kCN},
    {LM_DARK, "比較(暗)", 0x00FFFFFF, 0x00FFFFFF, kCN},
    {LM_LIGHT, "比較(明)", 0x00000000, 0x00000000, kCN},
    {LM_BURN, "焼き込み", 0x00FFFFFF, 0x00FFFFFF, kCN},
    {LM_DODGE, "覆い焼き", 0x00000000, 0x00000000, kCN},
    {LM_HUE, "色相", 0x00000000, 0x00FFFFFF, kHls},
    {LM_SATURATION, "彩度", 0x00000000, 0x00FFFFFF, kHls},
    {LM_COLOR, "カラー", 0x00000000, 0x00FFFFFF, kHls},
    {LM_LUMINOSITY, "輝度", 0x00000000, 0x00FFFFFF, kHls},
    {LM_SUBNEG, "減算(ネガ)", 0x00FFFFFF, 0x00FFFFFF, mtfNeutral},
    {LM_LINEARLIGHT, "リニアライト", 0x007F7F7F, 0x007F7F7F, kGray},
    {LM_VIVIDLIGHT, "ビビッドライト", 0x00FFFFFF, 0x00FFFFFF, mtfComplex},
    {LM_PINLIGHT, "ピンライト", 0x007F7F7F, 0x007F7F7F, kGray},
    {LM_PASSTHROUGH, "通過", 0x00FFFFFF, 0x00000000, 0},
};

// The four function pointers each record must hold, kept in the same index order as kModes.
struct ModeFunctions {
  TLayerMode mode;
  // The order of fnPutA, fnPut, fnBlt and fnMix matches the macro below and the comparisons in
  // RecordsAsListed.
  fptrPixelPut4core fnPutA, fnPut, fnBlt, fnMix;
};

// Pastes the suffix onto the four family names. QR_MODE_FUNCTIONS(LM_SCR, Screen) becomes {LM_SCR,
// &LayerPutAScreen, &LayerPutScreen, &LayerBltScreen, &LayerMixScreen}. Modes whose functions do
// not follow that naming are written out in full.
#define QR_MODE_FUNCTIONS(mode, K) \
  { mode, &LayerPutA##K, &LayerPut##K, &LayerBlt##K, &LayerMix##K }

// Std and PassThrough share their fnPutA, fnPut and fnBlt and differ only in fnMix. Mul, Add and
// Sub use the coverage puts rather than Layer-prefixed ones.
const ModeFunctions kFunctions[] = {
    {LM_MUL, &PixelMulCoverageSrc, &PixelMulCoverage, &LayerBltMul, &LayerMixMul},
    {LM_ADD, &PixelAddCoverageSrc, &PixelAddCoverage, &LayerBltAdd, &LayerMixAdd},
    {LM_SUB, &PixelSubCoverageSrc, &PixelSubCoverage, &LayerBltSub, &LayerMixSub},
    {LM_STD, &MixPixelSourceAlpha, &PixelPutCoverage, &LayerBltStd, &BlendPutNormal},
    QR_MODE_FUNCTIONS(LM_SCR, Screen),
    QR_MODE_FUNCTIONS(LM_OVLY, Overlay),
    QR_MODE_FUNCTIONS(LM_HARDLIGHT, HardLight),
    QR_MODE_FUNCTIONS(LM_SOFTLIGHT, SoftLight),
    QR_MODE_FUNCTIONS(LM_DIF, Difference),
    QR_MODE_FUNCTIONS(LM_EXCLUSION, Exclusion),
    QR_MODE_FUNCTIONS(LM_DARK, Darken),
    QR_MODE_FUNCTIONS(LM_LIGHT, Lighten),
    QR_MODE_FUNCTIONS(LM_BURN, ColorBurn),
    QR_MODE_FUNCTIONS(LM_DODGE, ColorDodge),
    QR_MODE_FUNCTIONS(LM_HUE, Hue),
    QR_MODE_FUNCTIONS(LM_SATURATION, Saturation),
    QR_MODE_FUNCTIONS(LM_COLOR, Color),
    QR_MODE_FUNCTIONS(LM_LUMINOSITY, Luminosity),
    QR_MODE_FUNCTIONS(LM_SUBNEG, SubNeg),
    QR_MODE_FUNCTIONS(LM_LINEARLIGHT, LinearLight),
    QR_MODE_FUNCTIONS(LM_VIVIDLIGHT, VividLight),
    QR_MODE_FUNCTIONS(LM_PINLIGHT, PinLight),
    {LM_PASSTHROUGH, &MixPixelSourceAlpha, &PixelPutCoverage, &LayerBltStd, &LayerMixPassThrough},
};

#undef QR_MODE_FUNCTIONS

// Same-mode merges, indexed by mode.
const fptrPixelPut4core kMerges[LM_MAX_NUM] = {
    &MixPixelMulAlpha,     &MixPixelAddAlpha,     &MixPixelAddAlpha,     &MixPixelAlphaOverSrc,
    &LayerMergeScreen,     &LayerMergeOverlay,    &LayerMergeHardLight,  &LayerMergeSoftLight,
    &LayerMergeDifference, &LayerMergeExclusion,  &LayerMergeDarken,     &LayerMergeLighten,
    &LayerMergeColorBurn,  &LayerMergeColorDodge, &LayerMergeHue,        &LayerMergeSaturation,
    &LayerMergeColor,      &LayerMergeLuminosity, &LayerMergeSubNeg,     &LayerMergeLinearLight,
    &LayerMergeVividLight, &LayerMergePinLight,   &MixPixelAlphaOverSrc,
};

// Compares every field of every record with the two expectation tables. A change to
// LayerParamTable's order, colours, flags or functions must be mirrored here.
TEST(LayerModeTable, RecordsAsListed) {
  // Checked first, because the loop indexes kModes and kFunctions by mode and would read past
  // either if the enum grew.
  ASSERT_EQ(std::size(kModes), static_cast<size_t>(LM_MAX_NUM));
  for (int i = 0; i < LM_MAX_NUM; ++i) {
    const SLayerParam& p = LayerParamTable[i];
    const ModeRow& row = kModes[i];
    const ModeFunctions& fns = kFunctions[i];
    // Tags each failure with the record's name, so a mismatch names its mode and not just an
    // index.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(p.mode, row.mode);
    EXPECT_EQ(p.name, row.name);
    EXPECT_EQ(p.bg.all, row.bg);
    EXPECT_EQ(p.c0.all, row.c0);
    EXPECT_EQ(p.flags, row.flags);
    EXPECT_EQ(p.fnPutA, fns.fnPutA);
    EXPECT_EQ(p.fnPut, fns.fnPut);
    EXPECT_EQ(p.fnBlt, fns.fnBlt);
    EXPECT_EQ(p.fnMix, fns.fnMix);
    EXPECT_EQ(p.flags & mtfNopSrcTP, 0);  // callers add it, the table never has it
  }
}

// Lookups mask the mode with 0x7F. For example, 0x83 gives 3 (LM_STD) and 0x96 gives 22
// (LM_PASSTHROUGH).
TEST(LayerModeTable, LookupsMaskTheHighBitAndNeverLeaveTheTable) {
  EXPECT_EQ(&GetLayerParam(22), &LayerParamTable[LM_PASSTHROUGH]);
  EXPECT_EQ(&GetLayerParam(0x83), &LayerParamTable[LM_STD]);
  EXPECT_EQ(&GetLayerParam(0x96), &LayerParamTable[LM_PASSTHROUGH]);
  // No mode: the normal record, so a damaged mode byte cannot crash a blit.
  for (uint32_t bad : {23u, 24u, 0x7Fu, 0xFFu, 0x97u}) {
    // 23 and 24 lie past the table, 0x7F and 0xFF mask to 127, and 0x97 masks to 23. Each of these
    // must resolve to the LM_STD record and must also be reported invalid, so lookup falling back
    // and validity are tested separately.
    EXPECT_EQ(&GetLayerParam(bad), &LayerParamTable[LM_STD]) << bad;
    EXPECT_FALSE(IsValidLayerMode(bad)) << bad;
  }
  EXPECT_TRUE(IsValidLayerMode(0));
  EXPECT_TRUE(IsValidLayerMode(22));
  // 0x80 masks to 0, so it is valid and means LM_MUL.
  EXPECT_TRUE(IsValidLayerMode(0x80));

  // Name and back-colour lookups mask the same way. LM_STD | 0x80 names the normal mode, and
  // LM_MUL | 0x80 gives multiply's white.
  EXPECT_EQ(GetLayerModeName(LM_SUBNEG), "減算(ネガ)");
  EXPECT_EQ(GetLayerModeName(LM_STD | 0x80), "標準");
  EXPECT_EQ(GetLayerModeBackColor(LM_OVLY), 0x007F7F7Fu);
  EXPECT_EQ(GetLayerModeBackColor(LM_MUL | 0x80), 0x00FFFFFFu);
  EXPECT_EQ(GetLayerModeBackColor(LM_ADD), 0x00000000u);
}

// FillLayerModeBackColor writes the mode's bg colour into the low 24 bits of each of the three
// pixels and leaves each alpha byte as it was: 0x00, 0x80 and 0xFF stay, and the RGB becomes pin
// light's 0x7F7F7F.
TEST(LayerModeTable, FillLayerModeBackColorKeepsAlpha) {
  sBGRA px[3];
  px[0].all = 0x00123456u;
  px[1].all = 0x80ABCDEFu;
  px[2].all = 0xFF000000u;
  FillLayerModeBackColor(px, 3, LM_PINLIGHT);
  EXPECT_EQ(px[0].all, 0x007F7F7Fu);
  EXPECT_EQ(px[1].all, 0x807F7F7Fu);
  EXPECT_EQ(px[2].all, 0xFF7F7F7Fu);
}

// GetMixFunction turns a layer kind into a part-blit kind and a put function. The high bit is
// masked here as well, so 0x81 acts as 1 (add) and 0x83 as 3 (normal).
TEST(LayerModeTable, MixFunctionPairs) {
  struct Case {
    uint32_t kind;
    TMixPartBlit blit;
    fptrPixelPut4core put;
  };
  const Case cases[] = {
      {0, mpbMul, &PixelMulCoverage},
      {1, mpbAdd, &PixelAddCoverage},
      {2, mpbSub, &PixelSubCoverage},
      {0x81, mpbAdd, &PixelAddCoverage},
      {3, mpbSourceAlpha, &MixPixelSourceAlpha},
      {22, mpbSourceAlpha, &MixPixelSourceAlpha},
      {0x83, mpbSourceAlpha, &MixPixelSourceAlpha},
  };
  // Normal (3), pass-through (22) and masked normal (0x83) all expect the source-alpha pair, so
  // pass-through gets no pair of its own here.
  for (const Case& c : cases) {
    const SMixFunctionPair pair = GetMixFunction(c.kind);
    EXPECT_EQ(pair.partBlit, c.blit) << c.kind;
    EXPECT_EQ(pair.fnPut, c.put) << c.kind;
  }
}

// ---- Reciprocal and soft-light tables.

TEST(LayerModeTables, ReciprocalGivesExactQuotients) {
  // Every divisor 1..255 with every numerator whose quotient fits a byte, x < 256 n. For n = 255
  // that is 65280 numerators, so the whole reachable range is covered and not a sample.
  for (uint32_t n = 1; n < 256; ++n) {
    for (uint32_t x = 0; x < 256 * n; ++x) {
      ASSERT_EQ(ReciprocalDiv(x, n), x / n) << "x = " << x << " n = " << n;
    }
  }
  // One ReciprocalTable entry: mult and shift give the scaled reciprocal 2^shift / n held to 16
  // bits, and round is 1 where mult was rounded down. For n = 1, 2^16 does not fit 16 bits, so
  // mult is 0xFFFF with round 1.
  struct Entry {
    int n, round, mult, shift;
  };
  // 2^23 / 255 = 32896.5 (rounded up: round 0); 2^22 / 127 = 33026.01 (rounded
  // down: round 1); 2^17 / 3 = 43690.67; 2^23 / 129 = 65027.97.
  const Entry entries[] = {{255, 0, 32897, 23}, {127, 1, 33026, 22},  {3, 0, 43691, 17},
                           {129, 0, 65028, 23}, {128, 0, 0x8000, 22}, {2, 0, 0x8000, 16},
                           {1, 1, 0xFFFF, 16},  {0, 0, 0, 0}};
  // Pins the fields themselves, not just the quotients they produce. Entries 128 and 2 are exact
  // powers (2^22 / 128 = 2^16 / 2 = 0x8000, round 0), and entry 0 must be all zero.
  for (const Entry& e : entries) {
    EXPECT_EQ(ReciprocalTable[e.n].round, e.round) << e.n;
    EXPECT_EQ(ReciprocalTable[e.n].mult, e.mult) << e.n;
    EXPECT_EQ(ReciprocalTable[e.n].shift, e.shift) << e.n;
  }
}

// Quotients up to 599 must clamp to 255. To keep the run short, x steps by 1 + n / 7: n = 7 steps
// by 2 and n = 255 by 37, up to x < 153000. Small divisors still get every numerator.
TEST(LayerModeTables, DivClamp255CoversEveryNumerator) {
  for (uint32_t n = 1; n < 256; ++n) {
    for (uint32_t x = 0; x < 600 * n; x += 1 + n / 7) {
      ASSERT_EQ(DivClamp255(x, n), std::min(255u, x / n)) << x << " " << n;
    }
  }
}

// SoftLightTable is indexed c * 256 + d, with 65536 entries.
TEST(LayerModeTables, SoftLight) {
  // [c * 256 + d] = Floor((d / 255) ^ e * 255 + 0.5), e = (255 - c) / 128 below 128,
  // 128 / c from 128 on; e = 1 at c = 127 and c = 128.
  struct Entry {
    // c is the source channel and d the destination channel. v is the stored byte.
    uint32_t c, d;
    uint8_t v;
  };
  const Entry entries[] = {{0, 128, 65},  {0, 64, 16},    {64, 200, 177}, {127, 77, 77},
                           {128, 77, 77}, {200, 64, 105}, {255, 1, 16},   {255, 128, 180},
                           {0, 255, 255}, {10, 0, 0},     {100, 254, 254}};
  // Spot values, including both ends (d = 0 gives 0 and d = 255 gives 255), and the rows c = 127
  // and c = 128, where the exponent is 1.
  for (const Entry& e : entries) {
    EXPECT_EQ(SoftLightTable[e.c * 256 + e.d], e.v) << e.c << " " << e.d;
  }
  // Every entry, folded: h = h * 31 + entry (mod 2^32) over the table in order. Each
  // entry lies at least 7e-6 from a rounding boundary, so any correct power gives it.
  uint32_t h = 0;
  // Folds every byte in table order. A single changed entry anywhere alters h, which the spot
  // checks alone would miss.
  for (uint8_t v : SoftLightTable)
    h = h * 31u + v;
  // The fold of the full table as listed. Any regenerated table must reproduce it exactly.
  EXPECT_EQ(h, 0x0EC36953u);
  // Both exponent-1 rows must be the identity for all 256 d, not just the sampled 77.
  for (uint32_t d = 0; d < 256; ++d) {
    EXPECT_EQ(SoftLightTable[127 * 256 + d], d);
    EXPECT_EQ(SoftLightTable[128 * 256 + d], d);
  }
  // Root: b = (d << 16) div 255; 63 gives b = 16191 <= $4000 (the cubic), 64 gives
  // b = 16448 (the square root: 65536 * sqrt(16448 / 65536) = 32832.5.. -> 32832,
  // * 255 >> 16 = 127).
  const uint32_t roots[][2] = {{0, 0},     {1, 3},     {63, 126}, {64, 127},
                               {128, 180}, {254, 254}, {255, 255}};
  // Pins SoftLightRoot on both sides of the switch between the polynomial and the square root: 63
  // takes the polynomial, 64 the root, as worked above.
  for (const auto& r : roots)
    EXPECT_EQ(detail::SoftLightRoot(r[0]), r[1]) << r[0];
  // Every d: the root never falls below d, and it equals the reference built from the same
  // fixed-point pieces.
  for (uint32_t d = 0; d < 256; ++d) {
    EXPECT_GE(detail::SoftLightRoot(d), d) << d;
    // b is d rescaled to 0..65536, so d = 255 gives 65536 and d = 64 gives 16448.
    const int32_t b = static_cast<int32_t>((d << 16) / 255);
    // Above 0x4000 the square root is taken. At or below it, ((16x − 12)x + 4)x is evaluated,
    // where 0xC0000 and 0x40000 are 12 and 4 on b's 1/65536 scale.
    const int32_t root =
        b > 0x4000 ? FixedSqrtScaled(b) : FixedMul(FixedMul(16 * b - 0xC0000, b) + 0x40000, b);
    // The product with 255 is widened to 64 bits before shifting, because root * 255 can exceed 31
    // bits once root nears 65536.
    EXPECT_EQ(detail::SoftLightRoot(d), static_cast<uint32_t>((int64_t{root} * 255) >> 16)) << d;
  }
}

// ---- Blend forms against values worked out from the formulas.

const fptrPixelPut4core* FunctionsOf(std::string_view key) {
  // Maps a mode key to its three forms in the fixed order fnBlt, fnPut, fnMix. Callers index 0, 1
  // and 2 for those.
  static const struct {
    std::string_view key;
    fptrPixelPut4core fns[3];  // fnBlt, fnPut, fnMix
  } kKeys[] = {
      {"Mul", {&LayerBltMul, &PixelMulCoverage, &LayerMixMul}},
      {"Add", {&LayerBltAdd, &PixelAddCoverage, &LayerMixAdd}},
      {"Sub", {&LayerBltSub, &PixelSubCoverage, &LayerMixSub}},
      {"Std", {&LayerBltStd, &PixelPutCoverage, &BlendPutNormal}},
      {"PassThrough", {&LayerBltStd, &PixelPutCoverage, &LayerMixPassThrough}},
      {"Screen", {&LayerBltScreen, &LayerPutScreen, &LayerMixScreen}},
      {"Overlay", {&LayerBltOverlay, &LayerPutOverlay, &LayerMixOverlay}},
      {"HardLight", {&LayerBltHardLight, &LayerPutHardLight, &LayerMixHardLight}},
      {"SoftLight", {&LayerBltSoftLight, &LayerPutSoftLight, &LayerMixSoftLight}},
      {"Difference", {&LayerBltDifference, &LayerPutDifference, &LayerMixDifference}},
      {"Exclusion", {&LayerBltExclusion, &LayerPutExclusion, &LayerMixExclusion}},
      {"Darken", {&LayerBltDarken, &LayerPutDarken, &LayerMixDarken}},
      {"Lighten", {&LayerBltLighten, &LayerPutLighten, &LayerMixLighten}},
      {"ColorBurn", {&LayerBltColorBurn, &LayerPutColorBurn, &LayerMixColorBurn}},
      {"ColorDodge", {&LayerBltColorDodge, &LayerPutColorDodge, &LayerMixColorDodge}},
      {"Hue", {&LayerBltHue, &LayerPutHue, &LayerMixHue}},
      {"Saturation", {&LayerBltSaturation, &LayerPutSaturation, &LayerMixSaturation}},
      {"Color", {&LayerBltColor, &LayerPutColor, &LayerMixColor}},
      {"Luminosity", {&LayerBltLuminosity, &LayerPutLuminosity, &LayerMixLuminosity}},
      {"SubNeg", {&LayerBltSubNeg, &LayerPutSubNeg, &LayerMixSubNeg}},
      {"LinearLight", {&LayerBltLinearLight, &LayerPutLinearLight, &LayerMixLinearLight}},
      {"VividLight", {&LayerBltVividLight, &LayerPutVividLight, &LayerMixVividLight}},
      {"PinLight", {&LayerBltPinLight, &LayerPutPinLight, &LayerMixPinLight}},
  };
  // Linear search on exact string equality. A key with a typo does not match any entry.
  for (const auto& k : kKeys) {
    if (k.key == key) return k.fns;
  }
  // An unknown key fails the test but lets it go on.
  ADD_FAILURE() << "no mode " << key;
  // Returns the Mul forms, so the caller still dereferences a valid array after ADD_FAILURE.
  return kKeys[0].fns;
}

// One opaque-destination case, run through both the blt and the put form of a mode.
struct BltPutCase {
  const char* mode;
  // a is the coverage (0..255). blt and put are the expected packed results of fnBlt and fnPut for
  // the same input.
  Cardinal dst, col, a, blt, put;
};

// Opaque destinations. A worked row, Screen at d = c = 128: B = (65025 - 127 * 127)
// * 32897 >> 23 = 48896 / 255 = 191.7 -> 191 ($BF); B' = 256 - 16384 div 255 =
// 256 - 64 = 192 ($C0). Exclusion at 200: B = 400 - 80000 * 32897 >> 23 = 400 - 313,
// B' = 400 - 2 * 156. Hard light at 200: B = 800 - 255 - 40000 * 65794 >> 23
// = 545 - 313 = 232 ($E8); B' = (65025 - 2 * 55 * 55) div 255 = 231 ($E7).
const BltPutCase kBltPutCases[] = {
    {"Screen", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF3CC7FBu, 0xFF3DC8FCu},
    {"Screen", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF36A3E1u, 0xFF36A4E2u},
    {"Screen", 0xFFC86432u, 0xFF40C080u, 200, 0xFFD2BE82u, 0xFFD2BF82u},
    {"Screen", 0xFF00FF7Fu, 0xFF80007Fu, 64, 0xFF20FF8Eu, 0xFF20FF8Fu},
    {"Screen", 0xFF808080u, 0xFF808080u, 255, 0xFFBFBFBFu, 0xFFC0C0C0u},
    {"Overlay", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF0690F8u, 0xFF0690F8u},
    {"Overlay", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF1A88E0u, 0xFF1A88E0u},
    {"Overlay", 0xFFC86432u, 0xFF40C080u, 200, 0xFFB28B32u, 0xFFB28B32u},
    {"Overlay", 0xFF00FF7Fu, 0xFF80007Fu, 64, 0xFF00FF7Eu, 0xFF00FF7Eu},
    {"Overlay", 0xFF7F8081u, 0xFF40C0FFu, 255, 0xFF3FC0FFu, 0xFF3FC0FFu},
    {"HardLight", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF0691F9u, 0xFF0690F8u},
    {"HardLight", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF1A88E0u, 0xFF1A88E0u},
    {"HardLight", 0xFFC86432u, 0xFF40C080u, 200, 0xFF79A132u, 0xFF79A132u},
    {"HardLight", 0xFF00FF7Fu, 0xFF80007Fu, 64, 0xFF00BF7Eu, 0xFF00BF7Eu},
    {"HardLight", 0xFFC8C8C8u, 0xFFC8C8C8u, 255, 0xFFE8E8E8u, 0xFFE7E7E7u},
    {"HardLight", 0xFF646464u, 0xFFC8C8C8u, 255, 0xFFBDBDBDu, 0xFFBCBCBCu},
    {"SoftLight", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF0B8AE0u, 0xFF0E86DEu},
    {"SoftLight", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF1D85D4u, 0xFF1E83D3u},
    {"SoftLight", 0xFFC86432u, 0xFF40C080u, 200, 0xFFB58132u, 0xFFB67A32u},
    {"SoftLight", 0xFF00FF7Fu, 0xFF80007Fu, 64, 0xFF00FF7Fu, 0xFF00FF7Eu},
    {"SoftLight", 0xFF40C0FFu, 0xFFC84010u, 255, 0xFF69A7FFu, 0xFF63A8FFu},
    {"SoftLight", 0xFF40C080u, 0xFF808080u, 255, 0xFF40C080u, 0xFF40C080u},
    {"Difference", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF201028u, 0xFF201028u},
    {"Difference", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF274777u, 0xFF274777u},
    {"Difference", 0xFFC86432u, 0xFF40C080u, 200, 0xFF955D47u, 0xFF955D47u},
    {"Difference", 0xFF00FF7Fu, 0xFF80007Fu, 64, 0xFF20FF5Fu, 0xFF20FF5Fu},
    {"Exclusion", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF3A8040u, 0xFF3A8040u},
    {"Exclusion", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF358083u, 0xFF358083u},
    {"Exclusion", 0xFFC86432u, 0xFF40C080u, 200, 0xFFAB846Fu, 0xFFAB846Fu},
    {"Exclusion", 0xFF00FF7Fu, 0xFF80007Fu, 64, 0xFF20FF7Fu, 0xFF20FF7Fu},
    {"Exclusion", 0xFFC8C8C8u, 0xFFC8C8C8u, 255, 0xFF575757u, 0xFF585858u},
    {"Darken", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF1080C8u, 0xFF1080C8u},
    {"Darken", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF1F80C8u, 0xFF1F80C8u},
    {"Darken", 0xFFC86432u, 0xFF40C080u, 200, 0xFF5D6432u, 0xFF5D6432u},
    {"Darken", 0xFF00FF7Fu, 0xFF80007Fu, 64, 0xFF00BF7Fu, 0xFF00BF7Fu},
    {"Lighten", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF3090F0u, 0xFF3090F0u},
    {"Lighten", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF3088DCu, 0xFF3088DCu},
    {"Lighten", 0xFFC86432u, 0xFF40C080u, 200, 0xFFC8AC6Fu, 0xFFC8AC6Fu},
    {"Lighten", 0xFF00FF7Fu, 0xFF80007Fu, 64, 0xFF20FF7Fu, 0xFF20FF7Fu},
    {"ColorBurn", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF001FC5u, 0xFF001FC5u},
    {"ColorBurn", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF174FC6u, 0xFF174FC6u},
    {"ColorBurn", 0xFFC86432u, 0xFF40C080u, 200, 0xFF473C0Au, 0xFF473C0Au},
    {"ColorBurn", 0xFF00FF7Fu, 0xFF80007Fu, 64, 0xFF00FF5Fu, 0xFF00FF5Fu},
    {"ColorBurn", 0xFFFF0080u, 0xFF000000u, 255, 0xFFFF0000u, 0xFFFF0000u},
    {"ColorDodge", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF33FFFFu, 0xFF33FFFFu},
    {"ColorDodge", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF31BFE3u, 0xFF31BFE3u},
    {"ColorDodge", 0xFFC86432u, 0xFF40C080u, 200, 0xFFF3DD59u, 0xFFF3DD59u},
    {"ColorDodge", 0xFF00FF7Fu, 0xFF80007Fu, 64, 0xFF00FF9Eu, 0xFF00FF9Eu},
    {"ColorDodge", 0xFF00FF80u, 0xFFFFFFFFu, 255, 0xFF00FFFFu, 0xFF00FFFFu},
    {"LinearLight", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF00A0FFu, 0xFF00A0FFu},
    {"LinearLight", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF1790E3u, 0xFF1790E3u},
    {"LinearLight", 0xFFC86432u, 0xFF40C080u, 200, 0xFF63C832u, 0xFF63C832u},
    {"LinearLight", 0xFF00FF7Fu, 0xFF80007Fu, 64, 0xFF00BF7Eu, 0xFF00BF7Eu},
    {"LinearLight", 0xFF01FF80u, 0xFF7F8080u, 255, 0xFF00FF80u, 0xFF00FF80u},
    {"VividLight", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF0093FFu, 0xFF0093FFu},
    {"VividLight", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF1789E3u, 0xFF1789E3u},
    {"VividLight", 0xFFC86432u, 0xFF40C080u, 200, 0xFF9DB432u, 0xFF9DB432u},
    {"VividLight", 0xFF00FF7Fu, 0xFF80007Fu, 64, 0xFF00BF7Fu, 0xFF00BF7Fu},
    {"VividLight", 0xFF40C080u, 0xFFFF0020u, 255, 0xFFFF0000u, 0xFFFF0000u},
    {"VividLight", 0xFF40C080u, 0xFFC0A060u, 255, 0xFF81FF57u, 0xFF81FF57u},
    {"PinLight", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF2080E1u, 0xFF2080E1u},
    {"PinLight", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF2780D4u, 0xFF2780D4u},
    {"PinLight", 0xFFC86432u, 0xFF40C080u, 200, 0xFF8F7A32u, 0xFF8F7A32u},
    {"PinLight", 0xFF00FF7Fu, 0xFF80007Fu, 64, 0xFF00BF7Fu, 0xFF00BF7Fu},
    {"PinLight", 0xFF00FF80u, 0xFF7F7F7Fu, 255, 0xFF00FE80u, 0xFF00FE80u},
    // Branch boundaries: channels 127 and 128 on either side.
    {"Overlay", 0xFF00807Fu, 0xFF80807Fu, 255, 0xFF00807Eu, 0xFF00807Eu},
    {"Overlay", 0xFF7F80FFu, 0xFF7F8001u, 255, 0xFF7E80FFu, 0xFF7E80FFu},
    {"HardLight", 0xFF00807Fu, 0xFF80807Fu, 255, 0xFF01817Eu, 0xFF01807Eu},
    {"HardLight", 0xFF7F80FFu, 0xFF7F8001u, 255, 0xFF7E8102u, 0xFF7E8002u},
    {"SoftLight", 0xFF00807Fu, 0xFF80807Fu, 255, 0xFF00807Fu, 0xFF00807Eu},
    {"SoftLight", 0xFF7F80FFu, 0xFF7F8001u, 255, 0xFF7F80FFu, 0xFF7E80FFu},
    {"VividLight", 0xFF00807Fu, 0xFF80807Fu, 255, 0xFF00807Fu, 0xFF00807Fu},
    {"VividLight", 0xFF7F80FFu, 0xFF7F8001u, 255, 0xFF7F80FFu, 0xFF7F80FFu},
    {"PinLight", 0xFF00807Fu, 0xFF80807Fu, 255, 0xFF01807Fu, 0xFF01807Fu},
    {"PinLight", 0xFF7F80FFu, 0xFF7F8001u, 255, 0xFF7F8002u, 0xFF7F8002u},
    {"LinearLight", 0xFF00807Fu, 0xFF80807Fu, 255, 0xFF00807Du, 0xFF00807Du},
    {"LinearLight", 0xFF7F80FFu, 0xFF7F8001u, 255, 0xFF7D8001u, 0xFF7D8001u},
    {"Mul", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF0348BCu, 0xFF0348BCu},
    {"Mul", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF1964C2u, 0xFF1964C2u},
    {"Mul", 0xFFC86432u, 0xFF40C080u, 200, 0xFF53501Eu, 0xFF53501Eu},
    {"Add", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF40FFFFu, 0xFF40FFFFu},
    {"Add", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF38C8FFu, 0xFF38C8FFu},
    {"Add", 0xFFC86432u, 0xFF40C080u, 200, 0xFFFAFA96u, 0xFFFAFA96u},
    {"Sub", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF200000u, 0xFF200000u},
    {"Sub", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF283850u, 0xFF283850u},
    {"Sub", 0xFFC86432u, 0xFF40C080u, 200, 0xFF960000u, 0xFF960000u},
    {"SubNeg", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF0011B9u, 0xFF0011B9u},
    {"SubNeg", 0xFF3080C8u, 0xFF1090F0u, 128, 0xFF0049C1u, 0xFF0049C1u},
    {"SubNeg", 0xFFC86432u, 0xFF40C080u, 200, 0xFF333300u, 0xFF333300u},
    // The hue-chroma-luma modes where the result is a grey (exact in any precision),
    // and saturation over a grey destination: hue 0, the source's chroma 100, the
    // destination's luma 128: R = C + o, G = B = o with o = Y - 0.2989 C, that is
    // 198.1 and 98.1 -> (198, 98, 98); the put keeps the grey.
    {"Hue", 0xFF3080C8u, 0xFF707070u, 255, 0xFF707070u, 0xFF707070u},
    {"Saturation", 0xFF808080u, 0xFF966432u, 255, 0xFFC66262u, 0xFF808080u},
    {"Color", 0xFF204060u, 0xFF707070u, 255, 0xFF3A3A3Au, 0xFF3A3A3Au},
    {"Luminosity", 0xFF808080u, 0xFFC84010u, 255, 0xFF636363u, 0xFF636363u},
};

// Each case runs twice from the same starting pixel. Where the blt and put columns differ by one,
// as Screen's $BF against $C0 at 128 / 128, the test pins each form's own rounding instead of
// requiring them to agree.
TEST(LayerBlendForms, BltAndPutMatchWorkedValues) {
  for (const BltPutCase& c : kBltPutCases) {
    const fptrPixelPut4core* fns = FunctionsOf(c.mode);
    // fns[0] is fnBlt. The failure message prints pixels in hex and coverage in decimal.
    EXPECT_EQ(Apply(fns[0], c.dst, c.col, c.a), c.blt)
        << c.mode << " fnBlt dst " << std::hex << c.dst << " col " << c.col << std::dec << " a "
        << c.a;
    // fns[1] is fnPut, run on the same dst, col and a.
    EXPECT_EQ(Apply(fns[1], c.dst, c.col, c.a), c.put)
        << c.mode << " fnPut dst " << std::hex << c.dst << " col " << c.col << std::dec << " a "
        << c.a;
  }
}

// One case for a single form. put is the expected packed result.
struct PutCase {
  const char* mode;
  Cardinal dst, col, a, put;
};

// The integer hue-saturation put. Worked row, Luminosity of $204060 with the luma of
// grey $70 (112): h = (R 32, G 64, B 96), s = 64, X = 64 * (X - 32) div 64 =
// (0, 32, 64), t = (32 * 38469 + 64 * 7472) >> 16 = 26, delta = 86; delta + 96 <= 255,
// so X + 86 = (86, 118, 150) = $567696.
const PutCase kHslPutCases[] = {
    {"Hue", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF387FB6u},
    {"Hue", 0xFFC86432u, 0xFF40C080u, 200, 0xFF41A15Bu},
    {"Hue", 0xFF808080u, 0xFFC84010u, 255, 0xFF808080u},
    {"Hue", 0xFF204060u, 0xFF707070u, 255, 0xFF3A3A3Au},
    {"Hue", 0xFFF0E0D0u, 0xFF2080FFu, 255, 0xFFE1E3E5u},
    {"Hue", 0xFFFA3278u, 0xFF00FF00u, 255, 0xFF00C800u},
    {"Saturation", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF1287F2u},
    {"Saturation", 0xFFC86432u, 0xFF40C080u, 200, 0xFFBD673Cu},
    {"Saturation", 0xFF808080u, 0xFFC84010u, 255, 0xFF808080u},
    {"Saturation", 0xFFF0E0D0u, 0xFF2080FFu, 255, 0xFFFBDDBFu},
    {"Saturation", 0xFFFA3278u, 0xFF00FF00u, 255, 0xFFFF2C77u},
    {"Color", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF0C8CECu},
    {"Color", 0xFFC86432u, 0xFF40C080u, 200, 0xFF4C9A5Du},
    {"Color", 0xFF808080u, 0xFFC84010u, 255, 0xFFE55D2Du},
    {"Color", 0xFFF0E0D0u, 0xFF2080FFu, 255, 0xFFD5E5FAu},
    {"Color", 0xFFFA3278u, 0xFF00FF00u, 255, 0xFF00C800u},
    {"Luminosity", 0xFF3080C8u, 0xFF1090F0u, 255, 0xFF3484CCu},
    {"Luminosity", 0xFFC86432u, 0xFF40C080u, 200, 0xFFD1774Au},
    {"Luminosity", 0xFF204060u, 0xFF707070u, 255, 0xFF567696u},
    {"Luminosity", 0xFFF0E0D0u, 0xFF2080FFu, 255, 0xFF7A7065u},
    {"Luminosity", 0xFFFA3278u, 0xFF00FF00u, 255, 0xFFE26E97u},
};

// Only fnPut (index 1) is checked here. The blt forms of these modes are covered by the grey rows
// of kBltPutCases.
TEST(LayerBlendForms, HueSaturationPutMatchesWorkedValues) {
  for (const PutCase& c : kHslPutCases) {
    EXPECT_EQ(Apply(FunctionsOf(c.mode)[1], c.dst, c.col, c.a), c.put)
        << c.mode << " dst " << std::hex << c.dst << " col " << c.col;
  }
}

// One partly transparent destination case. mixed is the expected fnMix result, alpha included.
struct MixCase {
  const char* mode;
  Cardinal dst, col, a, mixed;
};

// Partly transparent destinations. Worked row, Std of $40/(R 48, G 128, B 200) with
// $C0/(16,144,240) (R, G, B) at 200: f = 200 + 64 - 50 = 214 ($D6),
// l = 64 * 55 div 255 = 13, R = (13 * 48 + 200 * 16) div 214 = 17 ($11),
// G = (1664 + 28800) div 214 = 142 ($8E), B = (2600 + 48000) div 214 = 236 ($EC).
const MixCase kMixCases[] = {
    {"Screen", 0x803080C8u, 0xFF1090F0u, 255, 0xFF26ABF5u},
    {"Screen", 0x403080C8u, 0xC01090F0u, 200, 0xD61C9AEFu},
    {"Screen", 0xC0C86432u, 0xFF40C080u, 100, 0xD9BC965Du},
    {"Overlay", 0x803080C8u, 0xFF1090F0u, 255, 0xFF0A90F4u},
    {"Overlay", 0x403080C8u, 0xC01090F0u, 200, 0xD60F8EEFu},
    {"Overlay", 0xC0C86432u, 0xFF40C080u, 100, 0xD9AD7F3Au},
    {"HardLight", 0xC0C86432u, 0xFF40C080u, 100, 0xD995893Au},
    {"SoftLight", 0x803080C8u, 0xFF1090F0u, 255, 0xFF0D8CE7u},
    {"SoftLight", 0xC0C86432u, 0xFF40C080u, 100, 0xD9AF7A3Au},
    {"Difference", 0x403080C8u, 0xC01090F0u, 200, 0xD6156FBDu},
    {"Difference", 0xC0C86432u, 0xFF40C080u, 100, 0xD9A16B43u},
    {"Exclusion", 0x803080C8u, 0xFF1090F0u, 255, 0xFF258797u},
    {"Exclusion", 0xC0C86432u, 0xFF40C080u, 100, 0xD9AB7C55u},
    {"Darken", 0x803080C8u, 0xFF1090F0u, 255, 0xFF1087DBu},
    {"Darken", 0xC0C86432u, 0xFF40C080u, 100, 0xD9886D3Au},
    {"Lighten", 0x403080C8u, 0xC01090F0u, 200, 0xD6198EEDu},
    {"Lighten", 0xC0C86432u, 0xFF40C080u, 100, 0xD9B78E55u},
    {"ColorBurn", 0x803080C8u, 0xFF1090F0u, 255, 0xFF0757DAu},
    {"ColorBurn", 0xC0C86432u, 0xFF40C080u, 100, 0xD97E5C28u},
    {"ColorDodge", 0x403080C8u, 0xC01090F0u, 200, 0xD619A8EFu},
    {"ColorDodge", 0xC0C86432u, 0xFF40C080u, 100, 0xD9CAA34Bu},
    {"LinearLight", 0x803080C8u, 0xFF1090F0u, 255, 0xFF0798F7u},
    {"LinearLight", 0xC0C86432u, 0xFF40C080u, 100, 0xD98B9A3Au},
    {"VividLight", 0x803080C8u, 0xFF1090F0u, 255, 0xFF0791F7u},
    {"VividLight", 0xC0C86432u, 0xFF40C080u, 100, 0xD9A4913Au},
    {"PinLight", 0x403080C8u, 0xC01090F0u, 200, 0xD6158AE9u},
    {"PinLight", 0xC0C86432u, 0xFF40C080u, 100, 0xD99E773Au},
    {"Mul", 0x803080C8u, 0xFF1090F0u, 255, 0xFF096BD5u},
    {"Mul", 0x403080C8u, 0xC01090F0u, 200, 0xD60F7EE1u},
    {"Mul", 0xC0C86432u, 0xFF40C080u, 100, 0xD9846532u},
    {"Add", 0x803080C8u, 0xFF1090F0u, 255, 0xFF28D0FFu},
    {"Add", 0x403080C8u, 0xC01090F0u, 200, 0xD61DACFFu},
    {"Add", 0xC0C86432u, 0xFF40C080u, 100, 0xD9CEB067u},
    {"Sub", 0x803080C8u, 0xFF1090F0u, 255, 0xFF184777u},
    {"Sub", 0x403080C8u, 0xC01090F0u, 200, 0xD6156CB4u},
    {"Sub", 0xC0C86432u, 0xFF40C080u, 100, 0xD9A14B28u},
    {"SubNeg", 0x803080C8u, 0xFF1090F0u, 255, 0xFF773F64u},
    {"SubNeg", 0x403080C8u, 0xC01090F0u, 200, 0xD6AA5942u},
    {"SubNeg", 0xC0C86432u, 0xFF40C080u, 100, 0xD9834928u},
    {"Std", 0x803080C8u, 0xFF1090F0u, 255, 0xFF1090F0u},
    {"Std", 0x403080C8u, 0xC01090F0u, 200, 0xD6118EECu},
    {"Std", 0xC0C86432u, 0xFF40C080u, 100, 0xD9888D55u},
    {"PassThrough", 0x803080C8u, 0xFF1090F0u, 255, 0xFF1090F0u},
    {"PassThrough", 0x403080C8u, 0xC01090F0u, 200, 0xA4168CE7u},
    {"PassThrough", 0xC0C86432u, 0xFF40C080u, 100, 0xD8928850u},
};

// fns[2] is fnMix. For the same inputs PassThrough gives alpha $A4 and $D8 where Std gives $D6 and
// $D9, so these rows keep the two mixes apart.
TEST(LayerBlendForms, MixMatchesWorkedValues) {
  for (const MixCase& c : kMixCases) {
    EXPECT_EQ(Apply(FunctionsOf(c.mode)[2], c.dst, c.col, c.a), c.mixed)
        << c.mode << " dst " << std::hex << c.dst << " col " << c.col << std::dec << " a " << c.a;
  }
}

// Drawing a mode's bg colour, made opaque, at full coverage must return any destination exactly.
// Only the modes listed in exact are held to that, and the destinations are random, alpha
// included.
TEST(LayerBlendForms, NeutralColoursLeaveTheImage) {
  std::mt19937 rng(3);
  const TLayerMode exact[] = {LM_MUL,  LM_ADD,   LM_SUB,  LM_SCR,   LM_DIF,   LM_EXCLUSION,
                              LM_DARK, LM_LIGHT, LM_BURN, LM_DODGE, LM_SUBNEG};
  for (int iter = 0; iter < 3000; ++iter) {
    // One random destination per iteration, reused for every mode in the list.
    const Cardinal dst = rng();
    for (TLayerMode m : exact) {
      const SLayerParam& p = LayerParamTable[m];
      // bg carries alpha 0 in the table, so 0xFF000000 is OR'd in to make the source fully opaque.
      const Cardinal neutral = p.bg.all | 0xFF000000u;
      ASSERT_EQ(Apply(p.fnBlt, dst, neutral, 255), dst) << p.name << " " << std::hex << dst;
      ASSERT_EQ(Apply(p.fnPut, dst, neutral, 255), dst) << p.name << " " << std::hex << dst;
    }
  }
  // Grey $7F is one below the true middle: linear light takes 2 away (floored at 0),
  // pin light turns 255 into 254 and keeps everything else.
  for (uint32_t d = 0; d < 256; ++d) {
    // d * 0x010101 copies d into all three colour bytes. For example d = 0x40 gives 0x404040, so
    // each channel takes the same path.
    const Cardinal dst = 0xFF000000u | d * 0x010101u;
    const uint32_t linear = d >= 2 ? d - 2 : 0;
    // Linear light by $7F: 0 and 1 floor at 0, and 2 gives 0.
    EXPECT_EQ(Apply(&LayerBltLinearLight, dst, 0xFF7F7F7Fu, 255), 0xFF000000u | linear * 0x010101u);
    const uint32_t pin = d == 255 ? 254 : d;
    // Pin light by $7F: only 255 moves, to 254.
    EXPECT_EQ(Apply(&LayerBltPinLight, dst, 0xFF7F7F7Fu, 255), 0xFF000000u | pin * 0x010101u);
  }
}

// Only the low byte, blue, varies, and green and red stay 0, so masking with 0xFF isolates the
// channel under test.
TEST(LayerBlendForms, ChannelEdges) {
  for (uint32_t d = 0; d < 256; ++d) {
    const Cardinal dst = 0xFF000000u | d;
    // Linear light: 128 neutral, 127 gives d - 2.
    EXPECT_EQ(Apply(&LayerBltLinearLight, dst, 0xFF000080u, 255) & 0xFFu, d);
    EXPECT_EQ(Apply(&LayerBltLinearLight, dst, 0xFF00007Fu, 255) & 0xFFu, d >= 2 ? d - 2 : 0);
    // Colour burn by black: 255 only where d is 255; dodge by white: 0 only where d is 0.
    EXPECT_EQ(Apply(&LayerBltColorBurn, dst, 0xFF000000u, 255) & 0xFFu, d == 255 ? 255u : 0u);
    // Burn by 0 and dodge by 255 are the divide-by-zero cases of the formulas below, and both must
    // give these fixed results without dividing.
    EXPECT_EQ(Apply(&LayerBltColorDodge, dst, 0xFF0000FFu, 255) & 0xFFu, d == 0 ? 0u : 255u);
    // Vivid light: white always 255, black always 0.
    EXPECT_EQ(Apply(&LayerBltVividLight, dst, 0xFF0000FFu, 255) & 0xFFu, 255u);
    // Vivid light at the extremes ignores d entirely.
    EXPECT_EQ(Apply(&LayerBltVividLight, dst, 0xFF000000u, 255) & 0xFFu, 0u);
  }
}

// The divisions by a channel go through the reciprocal table and the halves are
// picked without branches; every pair of channels against the plain formulas.
TEST(LayerBlendForms, DividingModesOverEveryChannelPair) {
  // All 65536 (c, d) pairs, c the source and d the destination channel, checked against the plain
  // integer formulas.
  for (uint32_t c = 0; c < 256; ++c) {
    for (uint32_t d = 0; d < 256; ++d) {
      // For c = 0 only d = 255 survives. Otherwise, for example c = 128 and d = 0: 65025 / 128 =
      // 508, clamped to 255, which gives 0.
      const uint32_t burn =
          c == 0 ? (d == 255 ? 255 : 0) : 255 - std::min(255u, (255 - d) * 255 / c);
      // Dodge mirrors burn. c = 255 gives 255 for any d above 0. Otherwise, for example d = 100
      // and c = 200: 25500 / 55 = 463, clamped to 255.
      const uint32_t dodge = c == 255 ? (d > 0 ? 255 : 0) : std::min(255u, d * 255 / (255 - c));
      // Vivid light stays 0 for c = 0, is 255 for c = 255, uses a halved dodge from 128 up and a
      // halved burn from 1 to 127. For example, c = 128 and d = 100: 25500 / 127 = 200, halved to
      // 100.
      uint32_t vivid = 0;
      if (c == 255) {
        vivid = 255;
      } else if (c >= 128) {
        vivid = std::min(255u, (d * 255 / (255 - c)) >> 1);
      } else if (c > 0) {
        vivid = 255 - std::min(255u, ((255 - d) * 255 / c) >> 1);
      }
      // Overlay branches on the destination d and hard light on the source c. The formulas are
      // otherwise the same, with the roles swapped.
      const uint32_t overlay =
          d >= 128 ? (65025 - 2 * (255 - d) * (255 - c)) / 255 : 2 * d * c / 255;
      const uint32_t hard = c >= 128 ? (65025 - 2 * (255 - d) * (255 - c)) / 255 : 2 * d * c / 255;
      // Only the low byte is non-zero, so dst − d + x is the destination with its blue byte
      // replaced by x, and alpha and the other bytes are fixed.
      const Cardinal dst = 0xFF000000u | d, col = 0xFF000000u | c;
      ASSERT_EQ(Apply(&LayerBltColorBurn, dst, col, 255), dst - d + burn) << c << " " << d;
      ASSERT_EQ(Apply(&LayerBltColorDodge, dst, col, 255), dst - d + dodge) << c << " " << d;
      ASSERT_EQ(Apply(&LayerBltVividLight, dst, col, 255), dst - d + vivid) << c << " " << d;
      ASSERT_EQ(Apply(&LayerBltOverlay, dst, col, 255), dst - d + overlay) << c << " " << d;
      // Hard light is checked through its put form. That form divides by 255 exactly, while its
      // blt form can land one above, as at 200 / 200 (232 against 231).
      ASSERT_EQ(Apply(&LayerPutHardLight, dst, col, 255), dst - d + hard) << c << " " << d;
    }
  }
}

// A black, mid-grey or white source all give a grey at the destination's luma. Both forms must
// agree on 124, so the source's brightness does not matter.
TEST(LayerBlendForms, HueOfAGreySourceIsGreyAtTheDestinationsLuma) {
  // Luma of (R 200, G 100, B 50) = (200 * 19595 + 100 * 38469 + 50 * 7472) >> 16 = 124.
  for (Cardinal grey : {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Apply(&LayerBltHue, 0xFFC86432u, grey, 255), 0xFF7C7C7Cu) << std::hex << grey;
    EXPECT_EQ(Apply(&LayerPutHue, 0xFFC86432u, grey, 255), 0xFF7C7C7Cu) << std::hex << grey;
  }
}

// ---- Structural properties over random pixels, every record.

TEST(LayerBlendForms, EveryRecordHonoursItsContract) {
  // 4000 random triples, each checked against all 23 records and against the same-mode merge of
  // each mode.
  for (uint32_t iter = 0; iter < 4000; ++iter) {
    std::mt19937 rng(iter);  // replay a failure from its iteration number
    // rgb has alpha 0, so on its own it is a fully transparent destination. col is random with any
    // alpha, and a ranges over 0..255, including 0.
    const Cardinal rgb = rng() & 0x00FFFFFFu;
    const Cardinal col = rng();
    const Cardinal a = rng() & 0xFFu;
    for (int m = 0; m < LM_MAX_NUM; ++m) {
      const SLayerParam& p = LayerParamTable[m];
      SCOPED_TRACE(testing::Message() << p.name << " iteration " << iter);
      const Cardinal opaque = 0xFF000000u | rgb;
      // Destination alpha is drawn from 1..254, never 0 or 255, so the alpha-keeping checks below
      // meet a truly partial pixel.
      const Cardinal partial = ((1 + rng() % 254) << 24) | rgb;
      // Coverage 0 changes nothing, in any form.
      for (fptrPixelPut4core fn : {p.fnPutA, p.fnPut, p.fnBlt, p.fnMix, kMerges[m]}) {
        ASSERT_EQ(Apply(fn, partial, col, 0), partial);
        // A coverage of 0x100, one past the 0..255 range the other calls use, must also leave the
        // pixel as it was.
        ASSERT_EQ(Apply(fn, partial, col, 0x100), partial);
      }
      // fnBlt, fnPut and fnPutA keep the destination alpha.
      ASSERT_EQ(Apply(p.fnBlt, partial, col, a) >> 24, partial >> 24);
      // Whatever the colour and coverage, these forms write only the colour bytes.
      ASSERT_EQ(Apply(p.fnPut, partial, col, a) >> 24, partial >> 24);
      // fnPutA is fnPut with the coverage a * cA div 255.
      ASSERT_EQ(Apply(p.fnPutA, partial, col, a),
                Apply(p.fnPut, partial, col, a * (col >> 24) / 255));
      // Pass-through's mix brings in the source alpha and so breaks both rules below, and a = 0
      // leaves a transparent pixel untouched, as the Add mix test requires.
      if (m == LM_PASSTHROUGH || a == 0) continue;
      // fnMix: a transparent pixel takes the colour with alpha a; an opaque one is fnBlt.
      ASSERT_EQ(Apply(p.fnMix, rgb, col, a), (col & 0x00FFFFFFu) | (a << 24));
      // Onto an opaque pixel, the mix must reduce exactly to the blt form.
      ASSERT_EQ(Apply(p.fnMix, opaque, col, a), Apply(p.fnBlt, opaque, col, a));
    }
  }
}

// The packed normal blt must match the per-channel coverage put bit for bit on 20000 random pixels
// of any alpha.
TEST(LayerBlendForms, NormalBltIsThePackedTwinOfPixelPutCoverage) {
  for (uint32_t iter = 0; iter < 20000; ++iter) {
    std::mt19937 rng(iter);
    const Cardinal dst = rng(), col = rng(), a = rng() & 0xFFu;
    ASSERT_EQ(Apply(&LayerBltStd, dst, col, a), Apply(&PixelPutCoverage, dst, col, a)) << iter;
  }
}

TEST(LayerBlendForms, PassThroughMix) {
  // Onto a transparent pixel: alpha a * cA div 255 = 200 * 128 div 255 = 100.
  EXPECT_EQ(Apply(&LayerMixPassThrough, 0x00FFFFFFu, 0x80204080u, 200), 0x64204080u);
  // Full coverage copies the source pixel, alpha included, even onto an opaque one.
  EXPECT_EQ(Apply(&LayerMixPassThrough, 0xFF123456u, 0x80204080u, 255), 0x80204080u);
  // A transparent source pixel changes nothing.
  EXPECT_EQ(Apply(&LayerMixPassThrough, 0x80123456u, 0x00204080u, 255), 0x80123456u);
  // Partial coverage onto an opaque pixel is the normal blend, alpha kept.
  EXPECT_EQ(Apply(&LayerMixPassThrough, 0xFF3080C8u, 0x001090F0u | 0x80000000u, 128),
            Apply(&PixelPutCoverage, 0xFF3080C8u, 0x801090F0u, 128));
}

TEST(LayerBlendForms, AddMixWithoutCoverageKeepsATransparentPixel) {
  // Storing the colour with alpha 0 would change the bytes of a pixel nothing covers.
  EXPECT_EQ(Apply(&LayerMixAdd, 0x00FFFFFFu, 0xFF204080u, 0), 0x00FFFFFFu);
}

// ---- The complex mixer.

TEST(ComplexMixer, StartsFromC0OrTheSourceAndRenormalises) {
  // Fields are filled in order: c0 white, flags 0, then two put pointers. Later steps change only
  // c0 and flags, so each call sees the values set just before it.
  sTCMixParam mix{sBGRA{.all = 0x00FFFFFFu}, 0, &PixelPutCoverage, &PixelPutCoverage};
  // Opaque source at full strength onto a transparent pixel: the source colour with
  // alpha 255, whatever c0.
  EXPECT_EQ(
      [&] {
        // The lambda builds its own transparent pixel, so this first check shares no state with px
        // below.
        sBGRA px{.all = 0x00000000u};
        MixPixelComplex(&px, 0xFF204080u, 255, mix);
        return px.all;
      }(),
      0xFF204080u);

  // sA = 0: f = 0. With mtfNopSrcTP nothing changes; without it h = e = 128 and
  // W = c0 (black) mixed with the pixel by 128: 100 * 128 div 255 = 50, then
  // 50 * 255 div 128 = 99.
  mix.c0.all = 0;
  sBGRA px{.all = 0x80646464u};
  MixPixelComplex(&px, 0xFF204080u, 0, mix);
  EXPECT_EQ(px.all, 0x80636363u);
  // The same inputs as the previous call, with only the flag added.
  mix.flags = mtfNopSrcTP;
  px.all = 0x80646464u;
  MixPixelComplex(&px, 0xFF204080u, 0, mix);
  EXPECT_EQ(px.all, 0x80646464u);

  // f = 128 onto a transparent pixel, h = 128. From the source ($40): W = 64, then
  // 64 * 255 div 128 = 127. From white c0: W = (64 * 128 + 255 * 127) div 255 = 159,
  // 159 * 255 div 128 = 316, clamped to 255.
  mix.c0.all = 0x00FFFFFFu;
  // mtfInitSrc starts W from the source. Clearing the flags afterwards starts it from white c0
  // instead.
  mix.flags = mtfInitSrc;
  px.all = 0;
  MixPixelComplex(&px, 0xFF404040u, 128, mix);
  EXPECT_EQ(px.all, 0x807F7F7Fu);
  mix.flags = 0;
  px.all = 0;
  MixPixelComplex(&px, 0xFF404040u, 128, mix);
  EXPECT_EQ(px.all, 0x80FFFFFFu);
}

// ---- Same-mode merges.

struct MergeCase {
  // mode labels the failure message. merge is called directly, so it need not match the key.
  const char* mode;
  fptrPixelPut4core merge;
  // merged is the expected packed result, alpha included. A transparent destination ($00FFFFFF)
  // must come out as the source with alpha g.
  Cardinal dst, col, a, merged;
};

// g = cA * a div 255. Worked row, Lighten of $C0/(R 16, G 144, B 240) at 200 onto
// $40/(R 48, G 128, B 200): g = 150, h = 64 + 150 - 37 = 177 ($B1); R: X = 64 * 48 =
// 3072, (150 * max(4080, 3072) + 105 * 3072) div (255 * 177) = 934560 div 45135 = 20.
const MergeCase kMergeCases[] = {
    {"Screen", &LayerMergeScreen, 0x803080C8u, 0xFF1090F0u, 255, 0xFF26ACF6u},
    {"Screen", &LayerMergeScreen, 0x403080C8u, 0xC01090F0u, 200, 0xB11E99ECu},
    {"Screen", &LayerMergeScreen, 0xFFC86432u, 0xFF40C080u, 100, 0xFFCD915Au},
    {"Screen", &LayerMergeScreen, 0x00FFFFFFu, 0xFF204080u, 128, 0x80204080u},
    {"Difference", &LayerMergeDifference, 0x803080C8u, 0xFF1090F0u, 255, 0xFF084F8Bu},
    {"Difference", &LayerMergeDifference, 0x403080C8u, 0xC01090F0u, 200, 0xB10A71BEu},
    {"Difference", &LayerMergeDifference, 0xFFC86432u, 0xFF40C080u, 100, 0xFFAE603Cu},
    {"Difference", &LayerMergeDifference, 0x00FFFFFFu, 0xFF204080u, 128, 0x80204080u},
    {"Lighten", &LayerMergeLighten, 0x803080C8u, 0xFF1090F0u, 255, 0xFF1890F0u},
    {"Lighten", &LayerMergeLighten, 0x403080C8u, 0xC01090F0u, 200, 0xB1148DE9u},
    {"Lighten", &LayerMergeLighten, 0xFFC86432u, 0xFF40C080u, 100, 0xFFC88850u},
    {"Lighten", &LayerMergeLighten, 0x00FFFFFFu, 0xFF204080u, 128, 0x80204080u},
    // Darken takes the destination over white, darkens, and takes the result off white
    // again; onto an opaque destination (h = 255) that is the plain darken merge.
    {"Darken", &LayerMergeDarken, 0x803080C8u, 0xFF1090F0u, 255, 0xFF1090E3u},
    {"Darken", &LayerMergeDarken, 0x403080C8u, 0xC01090F0u, 200, 0xB1158EEAu},
    {"Darken", &LayerMergeDarken, 0xFFC86432u, 0xFF40C080u, 100, 0xFF926432u},
    {"Darken", &LayerMergeDarken, 0x00FFFFFFu, 0xFF204080u, 128, 0x80204080u},
    {"Darken", &LayerMergeDarken, 0x80336699u, 0x00000000u, 255, 0x80336699u},
    // Through the complex mixer with grey c0.
    {"Overlay", &LayerMergeOverlay, 0x803080C8u, 0xFF1090F0u, 255, 0xFF0A8FF4u},
    {"Overlay", &LayerMergeOverlay, 0x403080C8u, 0xC01090F0u, 200, 0xB149C3FFu},
    {"Overlay", &LayerMergeOverlay, 0xFFC86432u, 0xFF40C080u, 100, 0xFFBD7732u},
};

// Each case runs its merge function on its own fresh pixel.
TEST(SameModeMerge, MatchesWorkedValues) {
  for (const MergeCase& c : kMergeCases) {
    EXPECT_EQ(Apply(c.merge, c.dst, c.col, c.a), c.merged)
        << c.mode << " dst " << std::hex << c.dst << " col " << c.col << std::dec << " a " << c.a;
  }
}

// A source with alpha 0, whatever its colour bytes, merged at full coverage must leave any
// destination exactly as it was, for every mode's merge.
TEST(SameModeMerge, TransparentSourceLeavesEveryDestination) {
  std::mt19937 rng(11);
  for (int iter = 0; iter < 2000; ++iter) {
    const Cardinal dst = rng();
    // The RGB bytes stay random, so a merge that reads colour before checking alpha would show up
    // here.
    const Cardinal transparent = rng() & 0x00FFFFFFu;
    for (int m = 0; m < LM_MAX_NUM; ++m) {
      ASSERT_EQ(Apply(kMerges[m], dst, transparent, 255), dst)
          << LayerParamTable[m].name << " " << std::hex << dst;
    }
  }
}

}  // namespace
}  // namespace layer_mode_test
