// The Blt rows of the separable modes and the rows of their puts: the SSE2, AVX2
// and dispatched forms against the scalar row (the per-pixel put at coverage
// opacity * sA div 255) on every pair of colour channels, under source alphas and
// opacities at the edges of the coverage arithmetic, and on seeded random rows of
// every length; and every mode's fnPut row against its fnPutA called per pixel,
// the identity the layer blits rest on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"

namespace blt_rows_test {
namespace {

struct LaneForms {
  const char* name;
  fptrPixelPut4core put;  // the per-pixel put the row runs
  fptrBlendRow scalar, sse2, avx2, dispatched;
};

#define QR_FORMS(kind, text, name, put, row)                                                   \
  {                                                                                            \
    text, put, detail::kind##_##name##_bgra_row_scalar, detail::kind##_##name##_bgra_row_sse2, \
        detail::kind##_##name##_bgra_row_avx2, row                                             \
  }
const LaneForms kForms[] = {
    QR_FORMS(blt, "multiply", multiply, LayerBltMul, LayerBltRowMul),
    QR_FORMS(blt, "add", add, LayerBltAdd, LayerBltRowAdd),
    QR_FORMS(blt, "subtract", subtract, LayerBltSub, LayerBltRowSub),
    QR_FORMS(blt, "subtract negative", subtract_negative, LayerBltSubNeg, LayerBltRowSubNeg),
    QR_FORMS(blt, "screen", screen, LayerBltScreen, LayerBltRowScreen),
    QR_FORMS(blt, "overlay", overlay, LayerBltOverlay, LayerBltRowOverlay),
    QR_FORMS(blt, "hard light", hard_light, LayerBltHardLight, LayerBltRowHardLight),
    QR_FORMS(blt, "soft light", soft_light, LayerBltSoftLight, LayerBltRowSoftLight),
    QR_FORMS(blt, "difference", difference, LayerBltDifference, LayerBltRowDifference),
    QR_FORMS(blt, "exclusion", exclusion, LayerBltExclusion, LayerBltRowExclusion),
    QR_FORMS(blt, "darken", darken, LayerBltDarken, LayerBltRowDarken),
    QR_FORMS(blt, "lighten", lighten, LayerBltLighten, LayerBltRowLighten),
    QR_FORMS(blt, "colour dodge", color_dodge, LayerBltColorDodge, LayerBltRowColorDodge),
    QR_FORMS(blt, "colour burn", color_burn, LayerBltColorBurn, LayerBltRowColorBurn),
    QR_FORMS(blt, "linear light", linear_light, LayerBltLinearLight, LayerBltRowLinearLight),
    QR_FORMS(blt, "vivid light", vivid_light, LayerBltVividLight, LayerBltRowVividLight),
    QR_FORMS(blt, "pin light", pin_light, LayerBltPinLight, LayerBltRowPinLight),
    QR_FORMS(put, "screen put", screen, LayerPutScreen, LayerPutRowScreen),
    QR_FORMS(put, "hard light put", hard_light, LayerPutHardLight, LayerPutRowHardLight),
    QR_FORMS(put, "soft light put", soft_light, LayerPutSoftLight, LayerPutRowSoftLight),
    QR_FORMS(put, "exclusion put", exclusion, LayerPutExclusion, LayerPutRowExclusion),
};
#undef QR_FORMS

void PerPixel(fptrPixelPut4core put, psBGRA dst, const sBGRA* src, size_t count, Cardinal opacity) {
  const Cardinal k = (opacity & 0xFFu) * 32897u;
  for (size_t i = 0; i < count; ++i)
    put(dst + i, src[i].all, (k * src[i].A) >> 23);
}

// Runs the forms from the first on (the scalar row is form 0, then the SSE2, AVX2
// and dispatched rows) on a copy of dst0 and compares each with want; false after
// the first difference, which where describes.
bool FormsMatch(const LaneForms& f, const std::vector<sBGRA>& want, const std::vector<sBGRA>& src,
                const std::vector<sBGRA>& dst0, Cardinal opacity, std::string& where,
                int first = 0) {
  const fptrBlendRow forms[] = {f.scalar, f.sse2, detail::CpuHasAvx2() ? f.avx2 : f.sse2,
                                f.dispatched};
  const char* const names[] = {"scalar", "sse2", "avx2", "dispatched"};
  for (int k = first; k < 4; ++k) {
    std::vector<sBGRA> got = dst0;
    forms[k](got.data(), src.data(), src.size(), opacity);
    for (size_t i = 0; i < src.size(); ++i) {
      if (got[i].all != want[i].all) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "%s form, opacity %u, pixel %zu: src %08x dst %08x got %08x want %08x",
                      names[k], opacity, i, src[i].all, dst0[i].all, got[i].all, want[i].all);
        where = text;
        return false;
      }
    }
  }
  return true;
}

// Every pair of source and destination channel in each colour channel (B and R in
// opposite roles, G pairing in another order); the destination alpha runs through
// every value, opaque most often, which the Blt rows keep.
void EveryChannelPairRows(std::vector<sBGRA>& src, std::vector<sBGRA>& dst) {
  src.assign(65536, sBGRA{});
  dst.assign(65536, sBGRA{});
  for (uint32_t i = 0; i < 65536; ++i) {
    const uint32_t hi = i >> 8, lo = i & 0xFFu;
    src[i].B = uint8_t(hi);
    dst[i].B = uint8_t(lo);
    src[i].R = uint8_t(lo);
    dst[i].R = uint8_t(hi);
    src[i].G = uint8_t((lo * 7 + hi) & 0xFFu);
    dst[i].G = uint8_t(hi);
    dst[i].A = i % 4 == 0 ? uint8_t(i * 13 >> 2) : 255;
  }
}

// The lane forms and the dispatched row against the scalar row.
TEST(BltRows, LaneFormsEqualTheScalarRowOnEveryChannelPair) {
  if (!detail::CpuHasAvx2()) std::printf("No AVX2 here: the AVX2 rows were not checked.\n");
  const uint8_t edges[] = {0, 1, 127, 128, 254, 255};
  std::vector<sBGRA> src, dst;
  EveryChannelPairRows(src, dst);
  for (const LaneForms& f : kForms) {
    std::string where;
    for (const uint8_t sourceAlpha : edges) {
      for (uint32_t i = 0; i < 65536; ++i)
        src[i].A = sourceAlpha;
      for (const Cardinal opacity : edges) {
        std::vector<sBGRA> want = dst;
        f.scalar(want.data(), src.data(), src.size(), opacity);
        ASSERT_TRUE(FormsMatch(f, want, src, dst, opacity, where, 1))
            << f.name << ", source alpha " << int(sourceAlpha) << ", " << where;
      }
    }
  }
}

// An alpha drawn so that rows hold runs of 0 and 255 between partial values.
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

// Rows of every length up to 70 (each tail behind the groups of four and eight),
// now and then a long one, groups mixing transparent, partial and opaque source
// pixels, opacities over every byte and beyond it (only the low byte counts).
TEST(BltRows, LaneFormsEqualTheScalarRowOnRandomRows) {
  for (const LaneForms& f : kForms) {
    std::string where;
    for (uint32_t iter = 0; iter < 400; ++iter) {
      std::mt19937 rng(iter);
      const size_t count = iter % 10 == 9 ? 1000 + rng() % 50 : rng() % 71;
      const Cardinal opacity = iter < 256 ? iter : rng() % 2 ? 255 : rng() & 0x3FFu;
      const std::vector<sBGRA> src = RandomRow(rng, count);
      std::vector<sBGRA> dst = RandomRow(rng, count);
      for (sBGRA& p : dst)
        if (rng() % 4 != 0) p.A = 255;
      std::vector<sBGRA> want = dst;
      PerPixel(f.put, want.data(), src.data(), count, opacity);
      ASSERT_TRUE(FormsMatch(f, want, src, dst, opacity, where))
          << f.name << ", iteration " << iter << ", " << where;
    }
  }
}

// A layer blit puts each source pixel with fnPutA at the layer's opacity. For every
// mode that is fnPut at opacity * sA div 255, so the row of fnPut stands for it:
// proved here on every channel pair and on random rows.
TEST(BltRows, EveryModesPutRowIsItsFnPutAPerPixel) {
  std::vector<sBGRA> pairsSrc, pairsDst;
  EveryChannelPairRows(pairsSrc, pairsDst);
  for (int32_t m = 0; m < LM_MAX_NUM; ++m) {
    const SLayerParam& p = GetLayerParam(uint32_t(m));
    const fptrBlendRow row = FindSourceAlphaRow(p.fnPut);
    ASSERT_NE(row, nullptr) << "mode " << m << " has no row for its fnPut";
    for (uint32_t iter = 0; iter < 60; ++iter) {
      std::mt19937 rng(iter);
      std::vector<sBGRA> src = iter == 0 ? pairsSrc : RandomRow(rng, rng() % 71);
      std::vector<sBGRA> dst = iter == 0 ? pairsDst : RandomRow(rng, src.size());
      if (iter == 0) {
        for (uint32_t i = 0; i < 65536; ++i)
          src[i].A = uint8_t(i * 29 >> 3);
      }
      const Cardinal opacity = iter < 3 ? 255 - iter * 100 : rng() & 0x1FFu;
      std::vector<sBGRA> want = dst, got = dst;
      for (size_t i = 0; i < src.size(); ++i)
        p.fnPutA(&want[i], src[i].all, opacity);
      row(got.data(), src.data(), src.size(), opacity);
      for (size_t i = 0; i < src.size(); ++i) {
        ASSERT_EQ(got[i].all, want[i].all)
            << "mode " << m << ", iteration " << iter << ", opacity " << opacity << ", pixel " << i
            << " src " << std::hex << src[i].all << " dst " << dst[i].all;
      }
    }
  }
}

}  // namespace
}  // namespace blt_rows_test
