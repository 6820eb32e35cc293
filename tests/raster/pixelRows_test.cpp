// The row kernels against their per-pixel references: the source-alpha put and
// the normal mode's mix, each as the scalar row, the SSE2 row, the AVX2 row and
// the dispatched row, on seeded random rows (a failure replays from its
// iteration number) and on every source alpha, destination alpha and opacity
// with edge colours; and the image blits that hand their rows to the kernels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "main/raster/layerMode.h"
#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"

namespace pixel_rows_test {
namespace {

using RowFn = void (*)(psBGRA, const sBGRA*, size_t, Cardinal);

// An alpha drawn so that rows hold runs of 0 and 255 as well as partial values:
// the kernels pass over transparent runs and store opaque ones.
uint8_t RunAlpha(std::mt19937& rng, uint8_t& current, bool& inRun) {
  if (rng() % 8 == 0) {
    inRun = !inRun;
    current = rng() % 2 ? 255 : 0;
  }
  return inRun ? current : uint8_t(rng());
}

std::vector<sBGRA> RandomRow(std::mt19937& rng, size_t count) {
  std::vector<sBGRA> row(count);
  uint8_t current = 0;
  bool inRun = false;
  for (sBGRA& p : row) {
    p.all = rng() & 0x00FFFFFFu;
    p.A = RunAlpha(rng, current, inRun);
  }
  return row;
}

void SourceAlphaReference(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  for (size_t i = 0; i < count; ++i)
    MixPixelSourceAlpha(dst + i, src[i].all, opacity);
}

// The normal mix as an image blit calls it, one put per pixel.
void NormalMixReference(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  const Cardinal k = (opacity & 0xFFu) * 32897u;
  for (size_t i = 0; i < count; ++i)
    BlendPutNormal(dst + i, src[i].all, (k * src[i].A) >> 23);
}

// The AVX2 rows run only where the processor has AVX2; elsewhere the SSE2 row
// stands in (and the test below says the AVX2 form was not checked).
void SourceAlphaAvx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  if (detail::CpuHasAvx2()) {
    detail::mix_source_alpha_bgra_row_avx2(dst, src, count, opacity);
  } else {
    detail::mix_source_alpha_bgra_row_sse2(dst, src, count, opacity);
  }
}

void NormalMixAvx2(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  if (detail::CpuHasAvx2()) {
    detail::blend_normal_bgra_row_avx2(dst, src, count, opacity);
  } else {
    detail::blend_normal_bgra_row_sse2(dst, src, count, opacity);
  }
}

// The AVX-512 row where the processor has it, else the AVX2 (or SSE2) row.
void NormalMixAvx512(psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  if (detail::CpuHasAvx512()) {
    detail::blend_normal_bgra_row_avx512(dst, src, count, opacity);
  } else {
    NormalMixAvx2(dst, src, count, opacity);
  }
}

constexpr int kForms = 5;
struct Kernel {
  const char* name;
  RowFn reference;
  RowFn forms[kForms];
};
const Kernel kKernels[] = {
    {"source alpha",
     SourceAlphaReference,
     {detail::mix_source_alpha_bgra_row_scalar, detail::mix_source_alpha_bgra_row_sse2,
      SourceAlphaAvx2, nullptr, MixSourceAlphaRow}},
    {"normal mix",
     NormalMixReference,
     {detail::blend_normal_bgra_row_scalar, detail::blend_normal_bgra_row_sse2, NormalMixAvx2,
      NormalMixAvx512, BlendNormalSourceAlphaRow}},
};
// A kernel without a form of a kind has nullptr there.
const char* const kFormNames[kForms] = {"scalar", "sse2", "avx2", "avx512", "dispatched"};

void ExpectFormsEqual(const Kernel& k, const std::vector<sBGRA>& src,
                      const std::vector<sBGRA>& dst0, Cardinal opacity, uint32_t iter) {
  std::vector<sBGRA> expected = dst0;
  k.reference(expected.data(), src.data(), src.size(), opacity);
  for (int f = 0; f < kForms; ++f) {
    if (k.forms[f] == nullptr) continue;
    std::vector<sBGRA> got = dst0;
    k.forms[f](got.data(), src.data(), src.size(), opacity);
    for (size_t i = 0; i < src.size(); ++i) {
      ASSERT_EQ(got[i].all, expected[i].all)
          << k.name << " " << kFormNames[f] << ", iteration " << iter << ", opacity " << opacity
          << ", pixel " << i << " src " << std::hex << src[i].all << " dst " << dst0[i].all;
    }
  }
}

TEST(PixelRows, EveryFormEqualsThePerPixelPutOnRandomRows) {
  if (!detail::CpuHasAvx2()) std::printf("No AVX2 here: the AVX2 rows were not checked.\n");
  for (const Kernel& k : kKernels) {
    for (uint32_t iter = 0; iter < 1500; ++iter) {
      std::mt19937 rng(iter);
      // Every length up to 70 (the 4-pixel body and each tail), now and then a long row.
      const size_t count = iter % 10 == 9 ? 1000 + rng() % 50 : rng() % 71;
      // Every opacity first, then any value: only the low byte counts.
      const Cardinal opacity = iter < 256 ? iter : rng() % 2 ? 255 : rng() & 0x3FFu;
      const std::vector<sBGRA> src = RandomRow(rng, count);
      const std::vector<sBGRA> dst = RandomRow(rng, count);
      ExpectFormsEqual(k, src, dst, opacity, iter);
      if (HasFatalFailure()) return;
    }
  }
}

// Every source alpha against every destination alpha, with the colour channels
// running through the edge values 0, 1, 127, 128, 254, 255 and random ones, at the
// opacities that take the different paths.
TEST(PixelRows, EveryFormEqualsThePerPixelPutOnEveryAlphaPair) {
  const uint8_t edges[] = {0, 1, 127, 128, 254, 255};
  for (const Kernel& k : kKernels) {
    for (const Cardinal opacity : {255u, 254u, 200u, 128u, 1u, 0u}) {
      std::mt19937 rng(opacity);
      std::vector<sBGRA> src(65536), dst(65536);
      for (uint32_t i = 0; i < 65536; ++i) {
        src[i].all = rng();
        dst[i].all = rng();
        src[i].A = uint8_t(i >> 8);
        dst[i].A = uint8_t(i);
        if (i % 3 != 0) {
          src[i].B = edges[(i / 3) % 6];
          dst[i].B = edges[(i / 18) % 6];
          src[i].R = edges[(i / 108) % 6];
          dst[i].G = edges[(i / 5) % 6];
        }
      }
      ExpectFormsEqual(k, src, dst, opacity, opacity);
      if (HasFatalFailure()) return;
    }
  }
}

// The SSE2 mixes divide through a single-precision reciprocal: for every
// denominator 1..255 and every numerator they can meet (0..255 f),
// trunc(x * (1 / f) + 2^-12), each step rounded to a single, is x div f.
TEST(PixelRows, SingleReciprocalQuotientIsTheIntegerQuotient) {
  for (uint32_t f = 1; f < 256; ++f) {
    const float r = 1.0f / float(f);
    for (uint32_t x = 0; x <= 255 * f; ++x) {
      const float product = float(x) * r;
      const auto q = uint32_t(product + 1.0f / 4096.0f);
      ASSERT_EQ(q, x / f) << x << " / " << f;
    }
  }
}

// Every mode's fnBlt and fnMix row (FindSourceAlphaRow) against the put called
// once per pixel at coverage opacity * sA div 255, on random rows, on every
// alpha pair and on every pair of colour channels; and the separable modes' SSE2
// mix rows against their scalar rows.
struct ModeRow {
  const char* name;
  fptrPixelPut4core put;
  fptrBlendRow row;
};

std::vector<ModeRow> EveryModeRow() {
  std::vector<ModeRow> rows;
  for (int32_t m = 0; m < LM_MAX_NUM; ++m) {
    const SLayerParam& p = GetLayerParam(uint32_t(m));
    rows.push_back({"fnBlt", p.fnBlt, FindSourceAlphaRow(p.fnBlt)});
    rows.push_back({"fnMix", p.fnMix, FindSourceAlphaRow(p.fnMix)});
  }
  return rows;
}

struct SseForm {
  const char* name;
  fptrBlendRow scalar, sse2, avx2;
  fptrPixelPut4core put;
};
#define QR_MIX_ROW_FORMS(text, name, put)                                           \
  {                                                                                 \
    text, detail::mix_##name##_bgra_row_scalar, detail::mix_##name##_bgra_row_sse2, \
        detail::mix_##name##_bgra_row_avx2, put                                     \
  }
const SseForm kSseForms[] = {
    QR_MIX_ROW_FORMS("screen", screen, LayerMixScreen),
    QR_MIX_ROW_FORMS("overlay", overlay, LayerMixOverlay),
    QR_MIX_ROW_FORMS("hard light", hard_light, LayerMixHardLight),
    QR_MIX_ROW_FORMS("difference", difference, LayerMixDifference),
    QR_MIX_ROW_FORMS("exclusion", exclusion, LayerMixExclusion),
    QR_MIX_ROW_FORMS("darken", darken, LayerMixDarken),
    QR_MIX_ROW_FORMS("lighten", lighten, LayerMixLighten),
    QR_MIX_ROW_FORMS("colour dodge", color_dodge, LayerMixColorDodge),
    QR_MIX_ROW_FORMS("colour burn", color_burn, LayerMixColorBurn),
    QR_MIX_ROW_FORMS("soft light", soft_light, LayerMixSoftLight),
    QR_MIX_ROW_FORMS("multiply", multiply, LayerMixMul),
    QR_MIX_ROW_FORMS("add", add, LayerMixAdd),
    QR_MIX_ROW_FORMS("subtract", subtract, LayerMixSub),
    QR_MIX_ROW_FORMS("subtract-negative", subtract_negative, LayerMixSubNeg),
    QR_MIX_ROW_FORMS("linear light", linear_light, LayerMixLinearLight),
    QR_MIX_ROW_FORMS("vivid light", vivid_light, LayerMixVividLight),
    QR_MIX_ROW_FORMS("pin light", pin_light, LayerMixPinLight),
};
#undef QR_MIX_ROW_FORMS

// The AVX2 row where the processor has AVX2; elsewhere the SSE2 row stands in.
fptrBlendRow Avx2Row(const SseForm& form) {
  return detail::CpuHasAvx2() ? form.avx2 : form.sse2;
}

void PerPixel(fptrPixelPut4core put, psBGRA dst, const sBGRA* src, size_t count,
              Cardinal opacity) {
  const Cardinal k = (opacity & 0xFFu) * 32897u;
  for (size_t i = 0; i < count; ++i)
    put(dst + i, src[i].all, (k * src[i].A) >> 23);
}

// Compares row forms with the per-pixel put; false after the first difference.
bool RowsMatch(fptrPixelPut4core put, std::initializer_list<fptrBlendRow> forms,
               const std::vector<sBGRA>& src, const std::vector<sBGRA>& dst0, Cardinal opacity,
               std::string& where) {
  std::vector<sBGRA> expected = dst0;
  PerPixel(put, expected.data(), src.data(), src.size(), opacity);
  int f = 0;
  for (const fptrBlendRow row : forms) {
    std::vector<sBGRA> got = dst0;
    row(got.data(), src.data(), src.size(), opacity);
    for (size_t i = 0; i < src.size(); ++i) {
      if (got[i].all != expected[i].all) {
        char text[160];
        std::snprintf(text, sizeof text, "form %d, opacity %u, pixel %zu: src %08x dst %08x got %08x want %08x",
                      f, opacity, i, src[i].all, dst0[i].all, got[i].all, expected[i].all);
        where = text;
        return false;
      }
    }
    ++f;
  }
  return true;
}

// Rows holding every pair of one colour channel (B of the source against B of the
// destination), the other bytes random.
void EveryChannelPair(std::mt19937& rng, std::vector<sBGRA>& src, std::vector<sBGRA>& dst) {
  src.resize(65536);
  dst.resize(65536);
  for (uint32_t i = 0; i < 65536; ++i) {
    src[i].all = rng();
    dst[i].all = rng();
    src[i].B = uint8_t(i >> 8);
    dst[i].B = uint8_t(i);
    if (i % 5 == 0) src[i].A = 255;
    if (i % 7 == 0) dst[i].A = 255;
    if (i % 11 == 0) dst[i].A = 0;
  }
}

TEST(PixelRows, EveryModeRowEqualsThePerPixelPut) {
  int32_t mode = 0;
  for (const ModeRow& m : EveryModeRow()) {
    const int32_t modeIndex = mode++ / 2;
    ASSERT_NE(m.row, nullptr) << "mode " << modeIndex << " " << m.name << " has no row";
    std::string where;
    for (uint32_t iter = 0; iter < 120; ++iter) {
      std::mt19937 rng(iter);
      const size_t count = rng() % 71;
      const Cardinal opacity = iter < 4 ? 255 - iter : rng() % 2 ? 255 : rng() & 0x1FFu;
      const std::vector<sBGRA> src = RandomRow(rng, count);
      const std::vector<sBGRA> dst = RandomRow(rng, count);
      ASSERT_TRUE(RowsMatch(m.put, {m.row}, src, dst, opacity, where))
          << "mode " << modeIndex << " " << m.name << ", iteration " << iter << ", " << where;
    }
    std::mt19937 rng(modeIndex);
    std::vector<sBGRA> src, dst;
    EveryChannelPair(rng, src, dst);
    for (const Cardinal opacity : {255u, 131u}) {
      ASSERT_TRUE(RowsMatch(m.put, {m.row}, src, dst, opacity, where))
          << "mode " << modeIndex << " " << m.name << ", every channel pair, " << where;
    }
  }
}

TEST(PixelRows, SeparableSse2AndAvx2MixRowsEqualTheScalarRows) {
  const uint8_t edges[] = {0, 1, 127, 128, 254, 255};
  for (const SseForm& form : kSseForms) {
    std::string where;
    for (uint32_t iter = 0; iter < 600; ++iter) {
      std::mt19937 rng(iter);
      const size_t count = iter % 10 == 9 ? 1000 : rng() % 71;
      const Cardinal opacity = iter < 256 ? iter : rng() % 2 ? 255 : rng() & 0x1FFu;
      const std::vector<sBGRA> src = RandomRow(rng, count);
      const std::vector<sBGRA> dst = RandomRow(rng, count);
      ASSERT_TRUE(
          RowsMatch(form.put, {form.scalar, form.sse2, Avx2Row(form)}, src, dst, opacity, where))
          << form.name << ", iteration " << iter << ", " << where;
    }
    // Every channel pair, and every alpha pair with edge colours.
    std::mt19937 rng(5);
    std::vector<sBGRA> src, dst;
    EveryChannelPair(rng, src, dst);
    for (const Cardinal opacity : {255u, 254u, 128u, 1u}) {
      ASSERT_TRUE(
          RowsMatch(form.put, {form.scalar, form.sse2, Avx2Row(form)}, src, dst, opacity, where))
          << form.name << ", every channel pair, " << where;
    }
    for (uint32_t i = 0; i < 65536; ++i) {
      src[i].all = rng();
      dst[i].all = rng();
      src[i].A = uint8_t(i >> 8);
      dst[i].A = uint8_t(i);
      src[i].G = edges[(i / 3) % 6];
      dst[i].G = edges[(i / 18) % 6];
    }
    for (const Cardinal opacity : {255u, 200u}) {
      ASSERT_TRUE(
          RowsMatch(form.put, {form.scalar, form.sse2, Avx2Row(form)}, src, dst, opacity, where))
          << form.name << ", every alpha pair, " << where;
    }
  }
}

// Onto opaque pixels at full coverage a mix row writes the mode's blend itself, so
// rows holding every pair of channels in all three colour channels (B and R in
// opposite roles, G with its pairs in another order) prove each SSE2 and AVX2 blend on its
// whole input space. The same rows under partial coverage, and onto a translucent
// and a transparent backdrop, run every pair through each mix as well.
TEST(PixelRows, SeparableSse2AndAvx2BlendsEqualTheScalarOnEveryChannelPair) {
  std::vector<sBGRA> src(65536), dst(65536);
  for (uint32_t i = 0; i < 65536; ++i) {
    const uint32_t hi = i >> 8, lo = i & 0xFFu;
    src[i].B = uint8_t(hi);
    dst[i].B = uint8_t(lo);
    src[i].R = uint8_t(lo);
    dst[i].R = uint8_t(hi);
    src[i].G = uint8_t((lo * 7 + hi) & 0xFFu);
    dst[i].G = uint8_t(hi);
  }
  for (const SseForm& form : kSseForms) {
    std::string where;
    for (const uint8_t dstAlpha : {255, 128, 0}) {
      for (const Cardinal opacity : {255u, 77u}) {
        for (uint32_t i = 0; i < 65536; ++i) {
          src[i].A = 255;
          dst[i].A = dstAlpha;
        }
        ASSERT_TRUE(
            RowsMatch(form.put, {form.scalar, form.sse2, Avx2Row(form)}, src, dst, opacity, where))
            << form.name << ", destination alpha " << int(dstAlpha) << ", " << where;
      }
    }
  }
}

// The plain writers' run forms against the writer called per pixel, under the
// mixes a dab installs and one they do not know; coverage 0 writes nothing.
TEST(PixelRows, PlainWriterRunsEqualTheWriterPerPixel) {
  const fptrPixelPut4core mixes32[] = {MixPixelAlphaOver, PixelPutCoverage, PixelEraseAlpha};
  for (const fptrPixelPut4core mix : mixes32) {
    const ScopedPixelMix32 scoped(mix);
    for (uint32_t iter = 0; iter < 300; ++iter) {
      std::mt19937 rng(iter);
      const size_t count = rng() % 40;
      const Cardinal colour = rng();
      const std::vector<sBGRA> dst0 = RandomRow(rng, count);
      std::vector<uint8_t> cover(count);
      for (uint8_t& c : cover)
        c = rng() % 4 == 0 ? uint8_t(rng() % 2 ? 0 : 255) : uint8_t(rng());
      const Cardinal one = iter < 256 ? iter : cover.empty() ? 0 : cover[0];
      std::vector<sBGRA> want = dst0, got = dst0, wantSpan = dst0, gotSpan = dst0;
      for (size_t i = 0; i < count; ++i) {
        if (cover[i] != 0) PutPixel32Plain(&want[i], 0, 0, colour, cover[i]);
        PutPixel32Plain(&wantSpan[i], 0, 0, colour, one);
      }
      PutRow32Plain(got.data(), count, colour, cover.data());
      PutSpan32Plain(gotSpan.data(), count, colour, one);
      for (size_t i = 0; i < count; ++i) {
        ASSERT_EQ(got[i].all, want[i].all) << "row, iteration " << iter << " pixel " << i;
        ASSERT_EQ(gotSpan[i].all, wantSpan[i].all) << "span, iteration " << iter << " pixel " << i;
      }
    }
  }
  const fptrPixelMix8 mixes8[] = {PixelCombineMax8, [](uint8_t* d, uint8_t v, uint8_t c) {
                                    *d = uint8_t((*d + v + c) & 0xFF);
                                  }};
  for (const fptrPixelMix8 mix : mixes8) {
    SetCurrentPixelMix8(mix);
    for (uint32_t iter = 0; iter < 300; ++iter) {
      std::mt19937 rng(iter);
      const size_t count = rng() % 40;
      const auto value = uint8_t(rng());
      std::vector<uint8_t> dst0(count), cover(count);
      for (size_t i = 0; i < count; ++i) {
        dst0[i] = uint8_t(rng());
        cover[i] = rng() % 4 == 0 ? 0 : uint8_t(rng());
      }
      const auto one = uint8_t(iter);
      std::vector<uint8_t> want = dst0, got = dst0, wantSpan = dst0, gotSpan = dst0;
      for (size_t i = 0; i < count; ++i) {
        if (cover[i] != 0) PutPixel8Plain(&want[i], 0, 0, value, cover[i]);
        PutPixel8Plain(&wantSpan[i], 0, 0, value, one);
      }
      PutRow8Plain(got.data(), count, value, cover.data());
      PutSpan8Plain(gotSpan.data(), count, value, one);
      ASSERT_EQ(got, want) << "8-bit row, iteration " << iter;
      ASSERT_EQ(gotSpan, wantSpan) << "8-bit span, iteration " << iter;
    }
  }
  SetCurrentPixelMix8(nullptr);
}

// The maximum combine's row (the pencil's soft parts): for every value, one row
// holding every coverage against every destination byte, in rows whose lengths
// leave tails of every size behind the groups of sixteen.
TEST(PixelRows, CombineMaxRowEqualsTheScalarOnEveryByte) {
  std::vector<uint8_t> cover(65536), dst0(65536);
  for (size_t i = 0; i < cover.size(); ++i) {
    cover[i] = uint8_t(i);
    dst0[i] = uint8_t(i >> 8);
  }
  for (uint32_t value = 0; value < 256; ++value) {
    const size_t count = cover.size() - value % 16;
    std::vector<uint8_t> want = dst0, got = dst0;
    detail::combine_max8_row_scalar(want.data(), count, uint8_t(value), cover.data());
    detail::combine_max8_row_sse2(got.data(), count, uint8_t(value), cover.data());
    ASSERT_EQ(got, want) << "value " << value;
    ASSERT_EQ(want[0x40C0], std::max<uint8_t>(0x40, uint8_t(0xC0 * value / 255))) << value;
  }
}

// The "over" row with a coverage per pixel (the dab's soft parts): every coverage
// against every destination byte and colour byte in each channel, on opaque pixels
// with some below full alpha among them so that their groups of four take the
// scalar mix; then seeded random rows of every length up to 40 for the tails.
TEST(PixelRows, AlphaOverRowEqualsThePerPixelMixOnEveryByte) {
  using OverRowFn = void (*)(psBGRA, size_t, Cardinal, const uint8_t*);
  std::vector<std::pair<const char*, OverRowFn>> forms = {
      {"scalar", detail::alpha_over_bgra_row_scalar},
      {"sse2", detail::alpha_over_bgra_row_sse2},
      {"dispatched", MixPixelAlphaOverRow}};
  if (detail::CpuHasAvx2()) forms.emplace_back("avx2", detail::alpha_over_bgra_row_avx2);
  auto firstDifference = [](const std::vector<sBGRA>& got, const std::vector<sBGRA>& want) {
    for (size_t i = 0; i < want.size(); ++i)
      if (got[i].all != want[i].all) return i;
    return want.size();
  };
  std::vector<sBGRA> ground(65536);
  std::vector<uint8_t> cover(65536);
  for (uint32_t i = 0; i < 65536; ++i) {
    const uint32_t d = i & 0xFFu;
    ground[i].all = 0xFF000000u | (d << 16) | ((255 - d) << 8) | (d ^ 0xA5u);
    if (i % 37 == 5) ground[i].A = uint8_t(i * 13);
    cover[i] = uint8_t(i >> 8);
  }
  for (uint32_t c = 0; c < 256; ++c) {
    const Cardinal colour =
        (((c * 29) & 0xFFu) << 24) | ((c ^ 0x3Cu) << 16) | (c << 8) | (255 - c);
    std::vector<sBGRA> want = ground;
    for (size_t i = 0; i < want.size(); ++i)
      MixPixelAlphaOver(&want[i], colour, cover[i]);
    for (const auto& [name, form] : forms) {
      std::vector<sBGRA> got = ground;
      form(got.data(), got.size(), colour, cover.data());
      const size_t at = firstDifference(got, want);
      ASSERT_EQ(at, want.size()) << name << ", colour " << c << " pixel " << at << ": "
                                 << got[at].all << " for " << want[at].all;
    }
  }
  for (uint32_t iter = 0; iter < 400; ++iter) {
    std::mt19937 rng(iter);
    const size_t count = iter % 41;
    const Cardinal colour = rng();
    std::vector<sBGRA> dst0(count);
    std::vector<uint8_t> a(count);
    for (size_t i = 0; i < count; ++i) {
      dst0[i].all = rng();
      if (rng() % 8 != 0) dst0[i].A = 255;
      a[i] = rng() % 4 == 0 ? uint8_t(rng() % 2 ? 0 : 255) : uint8_t(rng());
    }
    std::vector<sBGRA> want = dst0;
    for (size_t i = 0; i < count; ++i)
      MixPixelAlphaOver(&want[i], colour, a[i]);
    for (const auto& [name, form] : forms) {
      std::vector<sBGRA> got = dst0;
      form(got.data(), count, colour, a.data());
      ASSERT_EQ(firstDifference(got, want), count) << name << ", iteration " << iter;
    }
  }
}

// A put the blits do not recognise, so it runs the per-pixel loop.
template <void (*Put)(psBGRA, Cardinal, Cardinal)>
void Opaque(psBGRA dst, Cardinal col, Cardinal a) {
  Put(dst, col, a);
}

void FillRandom(TMTC& img, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < img.Height(); ++y) {
    const std::vector<sBGRA> row = RandomRow(rng, size_t(img.Width()));
    for (int32_t x = 0; x < img.Width(); ++x)
      *img.pixelAt(x, y) = row[size_t(x)];
  }
}

bool SamePixels(const TMTC& a, const TMTC& b) {
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.getColor(x, y) != b.getColor(x, y)) return false;
  return true;
}

// The image blits that run the normal fnBlt, the normal fnMix and the
// source-alpha put through the rows give the per-pixel loop's bytes, between two
// images and within one image with overlapping rows.
TEST(PixelRows, ImageBlitsThroughTheRowsEqualThePerPixelLoop) {
  struct Case {
    fptrPixelPut4core routed, loop;
    bool viaBltToEx;
  };
  const Case cases[] = {
      {LayerBltStd, Opaque<LayerBltStd>, true},
      {BlendPutNormal, Opaque<BlendPutNormal>, true},
      {MixPixelSourceAlpha, Opaque<MixPixelSourceAlpha>, false},
      {PixelPutCoverageSrcAlphaMMX, Opaque<PixelPutCoverageSrcAlphaMMX>, false},
  };
  for (const Case& c : cases) {
    for (const Cardinal alpha : {255u, 160u}) {
      for (const bool self : {false, true}) {
        TMTC src(61, 23), a(61, 23), b(61, 23);
        FillRandom(src, 1);
        FillRandom(a, 2);
        FillRandom(b, 2);
        // Within one image the box moves 3 pixels right on the same rows.
        const TMTC& from_a = self ? a : src;
        const TMTC& from_b = self ? b : src;
        TPoint pa{self ? 3 : 2, 1}, pb = pa;
        sBox ba{0, 0, 55, 20}, bb = ba;
        if (c.viaBltToEx) {
          ASSERT_TRUE(from_a.bltToEx(a, pa, ba, alpha, c.routed));
          ASSERT_TRUE(from_b.bltToEx(b, pb, bb, alpha, c.loop));
        } else {
          ASSERT_TRUE(from_a.bltPartEx2(a, pa, ba, alpha, c.routed));
          ASSERT_TRUE(from_b.bltPartEx2(b, pb, bb, alpha, c.loop));
        }
        EXPECT_TRUE(SamePixels(a, b)) << "alpha " << alpha << (self ? " within one image" : "");
      }
    }
  }
}

}  // namespace
}  // namespace pixel_rows_test
