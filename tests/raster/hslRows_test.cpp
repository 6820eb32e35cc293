// The AVX2 forms of the hue, saturation, color and luminosity mix, blt and put rows
// against their scalar references: the colour model over every input the modes
// hand it, each mode's blend on colours that meet every hue quotient and on
// random pairs, the mix rows on seeded random rows and on every alpha pair with
// edge colours, and the blt rows on seeded random rows, on every coverage and
// on every channel pair at every coverage. The AVX-512 forms are held to the
// same references in the same loops. The AVX2 forms run only where the
// processor has AVX2, the AVX-512 forms only where it has those extensions;
// elsewhere these tests skip them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "main/raster/color.h"
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"

namespace {

Cardinal ModelColour(int32_t hue, int32_t chroma, int32_t luma) {
  uint8_t bgr[3];
  HCYToBGR(bgr, sHCY{hue, chroma, luma});
  return (Cardinal(bgr[2]) << 16) | (Cardinal(bgr[1]) << 8) | bgr[0];
}

// Runs body(part) for parts 0..parts-1 on their own threads; which thread checks
// an input changes nothing but the time.
template <class Body>
void OnThreads(int32_t parts, const Body& body) {
  std::vector<std::thread> workers;
  for (int32_t p = 0; p < parts; ++p)
    workers.emplace_back([p, &body] { body(p); });
  for (std::thread& t : workers)
    t.join();
}

constexpr TLayerMode kHslModes[] = {LM_HUE, LM_SATURATION, LM_COLOR, LM_LUMINOSITY};

// Every hue 0..359, chroma 0..255 and luma 0..255, eight lumas a call.
TEST(HslRows, Avx2ColourEqualsTheModelOnEveryByteInput) {
  if (!detail::CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  const bool wide = detail::CpuHasAvx512();
  if (!wide) std::printf("No AVX-512 here: the 512-bit colour was not checked.\n");
  std::array<int64_t, 6> mismatches{};
  std::array<std::array<int32_t, 3>, 6> first{};
  OnThreads(6, [&](int32_t sector) {
    for (int32_t hue = sector * 60; hue < sector * 60 + 60; ++hue) {
      for (int32_t chroma = 0; chroma < 256; ++chroma) {
        for (int32_t luma0 = 0; luma0 < 256; luma0 += 8) {
          std::array<int32_t, 8> h, c, y;
          for (int32_t i = 0; i < 8; ++i) {
            h[size_t(i)] = hue;
            c[size_t(i)] = chroma;
            y[size_t(i)] = luma0 + i;
          }
          std::array<Cardinal, 8> got{}, gotWide{};
          detail::hcy_to_colour8_avx2(h.data(), c.data(), y.data(), got.data());
          if (wide) {
            detail::hcy_to_colour8_avx512(h.data(), c.data(), y.data(), gotWide.data());
          } else {
            gotWide = got;
          }
          for (int32_t i = 0; i < 8; ++i) {
            const Cardinal want = ModelColour(hue, chroma, luma0 + i);
            if ((got[size_t(i)] != want || gotWide[size_t(i)] != want) &&
                mismatches[size_t(sector)]++ == 0)
              first[size_t(sector)] = {hue, chroma, luma0 + i};
          }
        }
      }
    }
  });
  for (size_t s = 0; s < 6; ++s) {
    EXPECT_EQ(mismatches[s], 0) << "first at hue " << first[s][0] << ", chroma " << first[s][1]
                                << ", luma " << first[s][2];
  }
}

// Colours that reach every hue quotient: for each largest channel value hi and
// each x <= hi, the six orders of (hi, x, 0), lifted by an offset that keeps hi
// a byte. The hue's rounded quotient depends only on the difference and the
// chroma, and so meets every pair it can, in every order of the channels (with
// the ties of equal channels among them).
std::vector<Cardinal> EveryHueQuotient(std::mt19937& rng) {
  std::vector<Cardinal> colours;
  for (uint32_t hi = 0; hi < 256; ++hi) {
    for (uint32_t x = 0; x <= hi; ++x) {
      const uint32_t lift = rng() % (256 - hi);
      const uint32_t v[3] = {hi + lift, x + lift, lift};
      constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                     {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
      for (const auto& o : kOrders)
        colours.push_back((v[o[0]] << 16) | (v[o[1]] << 8) | v[o[2]]);
    }
  }
  return colours;
}

// Each mode with those colours as the pixel it takes its hue from (the colour
// for hue and color, the destination for saturation and luminosity), the other
// pixel random; then random pairs.
TEST(HslRows, Avx2BlendEqualsTheScalarOnEveryHueQuotient) {
  if (!detail::CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  for (const TLayerMode mode : kHslModes) {
    std::mt19937 rng{uint32_t(mode)};
    std::vector<Cardinal> hueSource = EveryHueQuotient(rng);
    std::vector<Cardinal> other(hueSource.size());
    for (Cardinal& c : other)
      c = rng();
    for (int32_t i = 0; i < 20000; ++i) {
      hueSource.push_back(rng());
      other.push_back(rng());
    }
    while (hueSource.size() % 8 != 0) {
      hueSource.push_back(0x00808080u);
      other.push_back(0x00FF0000u);
    }
    const bool hueFromColour = mode == LM_HUE || mode == LM_COLOR;
    const std::vector<Cardinal>& ds = hueFromColour ? other : hueSource;
    const std::vector<Cardinal>& cs = hueFromColour ? hueSource : other;
    for (size_t i = 0; i < ds.size(); i += 8) {
      Cardinal got[8], gotWide[8];
      detail::hsl_blend8_avx2(mode, &ds[i], &cs[i], got);
      if (detail::CpuHasAvx512()) {
        detail::hsl_blend8_avx512(mode, &ds[i], &cs[i], gotWide);
      } else {
        std::copy(got, got + 8, gotWide);
      }
      for (size_t k = 0; k < 8; ++k) {
        const Cardinal want = detail::HslBlend(mode, ds[i + k], cs[i + k]);
        ASSERT_EQ(got[k], want) << "mode " << int(mode) << ", d " << std::hex << ds[i + k]
                                << ", c " << cs[i + k];
        ASSERT_EQ(gotWide[k], want) << "512-bit, mode " << int(mode) << ", d " << std::hex
                                    << ds[i + k] << ", c " << cs[i + k];
      }
    }
  }
}

std::vector<sBGRA> RandomRow(std::mt19937& rng, size_t count) {
  std::vector<sBGRA> row(count);
  for (sBGRA& p : row) {
    p.all = rng();
    const uint32_t pick = rng() % 6;
    if (pick == 0) p.A = 0;
    if (pick == 1) p.A = 255;
    // Greys, and colours with a channel tie, take the models' special paths.
    if (rng() % 8 == 0) p.G = p.R;
    if (rng() % 8 == 0) p.B = p.G = p.R;
  }
  return row;
}

struct RowForms {
  fptrBlendRow scalar, avx2, avx512;
};

struct HslForm {
  const char* name;
  fptrBlendRow scalar, avx2, avx512;
  RowForms blt;
  // The put rows (fnPut along a row), whose blend B' rescales one colour to
  // the other's chroma and luma with integer quotients instead of the
  // model's tables.
  RowForms put;
};
const HslForm kForms[] = {
    {"hue",
     detail::mix_hue_bgra_row_scalar,
     detail::mix_hue_bgra_row_avx2,
     detail::mix_hue_bgra_row_avx512,
     {detail::blt_hue_bgra_row_scalar, detail::blt_hue_bgra_row_avx2,
      detail::blt_hue_bgra_row_avx512},
     {detail::put_hue_bgra_row_scalar, detail::put_hue_bgra_row_avx2,
      detail::put_hue_bgra_row_avx512}},
    {"saturation",
     detail::mix_saturation_bgra_row_scalar,
     detail::mix_saturation_bgra_row_avx2,
     detail::mix_saturation_bgra_row_avx512,
     {detail::blt_saturation_bgra_row_scalar, detail::blt_saturation_bgra_row_avx2,
      detail::blt_saturation_bgra_row_avx512},
     {detail::put_saturation_bgra_row_scalar, detail::put_saturation_bgra_row_avx2,
      detail::put_saturation_bgra_row_avx512}},
    {"color",
     detail::mix_color_bgra_row_scalar,
     detail::mix_color_bgra_row_avx2,
     detail::mix_color_bgra_row_avx512,
     {detail::blt_color_bgra_row_scalar, detail::blt_color_bgra_row_avx2,
      detail::blt_color_bgra_row_avx512},
     {detail::put_color_bgra_row_scalar, detail::put_color_bgra_row_avx2,
      detail::put_color_bgra_row_avx512}},
    {"luminosity",
     detail::mix_luminosity_bgra_row_scalar,
     detail::mix_luminosity_bgra_row_avx2,
     detail::mix_luminosity_bgra_row_avx512,
     {detail::blt_luminosity_bgra_row_scalar, detail::blt_luminosity_bgra_row_avx2,
      detail::blt_luminosity_bgra_row_avx512},
     {detail::put_luminosity_bgra_row_scalar, detail::put_luminosity_bgra_row_avx2,
      detail::put_luminosity_bgra_row_avx512}},
};

// The AVX2 form, and the AVX-512 form where the processor has it, against the
// scalar row on the same pixels; where names the first difference.
bool SameRows(const RowForms& forms, const std::vector<sBGRA>& src, const std::vector<sBGRA>& dst0,
              Cardinal opacity, std::string& where) {
  std::vector<sBGRA> want = dst0;
  forms.scalar(want.data(), src.data(), src.size(), opacity);
  const bool wide = detail::CpuHasAvx512();
  for (const fptrBlendRow row : {forms.avx2, wide ? forms.avx512 : forms.avx2}) {
    std::vector<sBGRA> got = dst0;
    row(got.data(), src.data(), src.size(), opacity);
    for (size_t i = 0; i < src.size(); ++i) {
      if (got[i].all != want[i].all) {
        char text[180];
        std::snprintf(text, sizeof text,
                      "%s, opacity %u, pixel %zu: src %08x dst %08x got %08x want %08x",
                      row == forms.avx2 ? "AVX2" : "AVX-512", opacity, i, src[i].all, dst0[i].all,
                      got[i].all, want[i].all);
        where = text;
        return false;
      }
    }
  }
  return true;
}

bool SameRows(const HslForm& form, const std::vector<sBGRA>& src, const std::vector<sBGRA>& dst0,
              Cardinal opacity, std::string& where) {
  return SameRows(RowForms{form.scalar, form.avx2, form.avx512}, src, dst0, opacity, where);
}

TEST(HslRows, Avx2MixRowsEqualTheScalarRows) {
  if (!detail::CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  const uint8_t edges[] = {0, 1, 127, 128, 254, 255};
  for (const HslForm& form : kForms) {
    std::string where;
    for (uint32_t iter = 0; iter < 400; ++iter) {
      std::mt19937 rng(iter);
      const size_t count = iter % 10 == 9 ? 1000 : rng() % 71;
      const Cardinal opacity = iter < 256 ? iter : rng() % 2 ? 255 : rng() & 0x1FFu;
      const std::vector<sBGRA> src = RandomRow(rng, count);
      const std::vector<sBGRA> dst = RandomRow(rng, count);
      ASSERT_TRUE(SameRows(form, src, dst, opacity, where))
          << form.name << ", iteration " << iter << ", " << where;
    }
    // Every alpha pair with edge colour channels.
    std::mt19937 rng(5);
    std::vector<sBGRA> src(65536), dst(65536);
    for (uint32_t i = 0; i < 65536; ++i) {
      src[i].all = rng();
      dst[i].all = rng();
      src[i].A = uint8_t(i >> 8);
      dst[i].A = uint8_t(i);
      src[i].G = edges[(i / 3) % 6];
      dst[i].R = edges[(i / 18) % 6];
    }
    for (const Cardinal opacity : {255u, 200u, 1u}) {
      ASSERT_TRUE(SameRows(form, src, dst, opacity, where))
          << form.name << ", every alpha pair, " << where;
    }
  }
}

}  // namespace

namespace {

// The rows AForms of every mode against their scalar row: on seeded random
// rows (any destination alpha, kept; with AOpaque every other row's
// destination opaque) and on every pair of source alpha and opacity, which
// gives every coverage (with AOpaque every third destination opaque there),
// the second part's pixels seeded with ASeed.
void ExpectVectorRowsEqualTheScalarRows(RowForms HslForm::*AForms, uint32_t ASeed, bool AOpaque) {
  for (const HslForm& form : kForms) {
    const RowForms& rows = form.*AForms;
    std::string where;
    for (uint32_t iter = 0; iter < 400; ++iter) {
      std::mt19937 rng(iter);
      const size_t count = iter % 10 == 9 ? 1000 : rng() % 71;
      const Cardinal opacity = iter < 256 ? iter : rng() % 2 ? 255 : rng() & 0x1FFu;
      const std::vector<sBGRA> src = RandomRow(rng, count);
      std::vector<sBGRA> dst = RandomRow(rng, count);
      if (AOpaque && iter % 2 == 0) {
        for (sBGRA& p : dst)
          p.A = 255;
      }
      ASSERT_TRUE(SameRows(rows, src, dst, opacity, where))
          << form.name << ", iteration " << iter << ", " << where;
    }
    std::mt19937 rng(ASeed);
    std::vector<sBGRA> src(256 * 8), dst(256 * 8);
    for (Cardinal opacity = 0; opacity < 256; ++opacity) {
      for (uint32_t i = 0; i < src.size(); ++i) {
        src[i].all = rng();
        dst[i].all = rng() | (AOpaque && i % 3 == 0 ? 0xFF000000u : 0u);
        src[i].A = uint8_t(i / 8);
      }
      ASSERT_TRUE(SameRows(rows, src, dst, opacity, where))
          << form.name << ", every source alpha, " << where;
    }
  }
}

// The blt rows.
TEST(HslRows, Avx2BltRowsEqualTheScalarRows) {
  if (!detail::CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  ExpectVectorRowsEqualTheScalarRows(&HslForm::blt, 7, true);
}

// The put rows, on greys and channel ties among the random rows too.
TEST(HslRows, Avx2PutRowsEqualTheScalarRows) {
  if (!detail::CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  ExpectVectorRowsEqualTheScalarRows(&HslForm::put, 9, false);
}

// The put of B over the pixel on every colour channel pair at every coverage:
// luminosity over a grey pixel x with a grey source v is B = v (the luma of a
// grey is its level), so the row puts v over x at the source's alpha.
TEST(HslRows, Avx2BltRowPutsEveryChannelPairAtEveryCoverage) {
  if (!detail::CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  const RowForms& forms = kForms[3].blt;
  std::vector<sBGRA> src(65536), dst(65536);
  std::string where;
  for (uint32_t coverage = 0; coverage < 256; ++coverage) {
    for (uint32_t i = 0; i < 65536; ++i) {
      const uint32_t v = i >> 8, x = i & 0xFF;
      src[i].all = (coverage << 24) | (v * 0x010101u);
      dst[i].all = ((i * 37u) << 24) | (x * 0x010101u);
    }
    std::vector<sBGRA> want = dst;
    forms.scalar(want.data(), src.data(), src.size(), 255);
    for (uint32_t i = 0; i < 65536; ++i) {
      const uint32_t v = i >> 8, x = i & 0xFF;
      const uint32_t put = ((255 - coverage) * x + coverage * v) / 255;
      ASSERT_EQ(want[i].all, (dst[i].all & 0xFF000000u) | (put * 0x010101u))
          << "coverage " << coverage << ", v " << v << ", x " << x;
    }
    ASSERT_TRUE(SameRows(forms, src, dst, 255, where)) << "coverage " << coverage << ", " << where;
  }
}

}  // namespace

namespace {

// At full coverage the put row stores B' itself. Every destination colour
// (2^24) meets a colour that walks the colours of every hue quotient and the
// greys, so each mode's rescale sees every colour as the pixel it rescales or
// as the one that gives the chroma and luma: hue and color rescale the colour
// to every destination's chroma and luma, saturation and luminosity rescale
// every destination colour.
TEST(HslRows, Avx2PutBlendEqualsTheScalarOnEveryDestinationColour) {
  if (!detail::CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 rng(13);
  std::vector<Cardinal> colours = EveryHueQuotient(rng);
  for (uint32_t v = 0; v < 256; ++v)
    colours.push_back(v * 0x010101u);
  for (const HslForm& form : kForms) {
    constexpr int32_t kParts = 4;
    std::array<std::string, kParts> failures;
    OnThreads(kParts, [&](int32_t part) {
      constexpr uint32_t kRun = 1u << 16;
      std::vector<sBGRA> src(kRun), dst(kRun);
      for (uint32_t base = uint32_t(part) * kRun; base < (1u << 24); base += kParts * kRun) {
        for (uint32_t i = 0; i < kRun; ++i) {
          const uint32_t colour = base + i;
          dst[i].all = 0xFF000000u | colour;
          src[i].all = 0xFF000000u | colours[(colour * 7u + (colour >> 16)) % colours.size()];
        }
        std::string where;
        if (!SameRows(form.put, src, dst, 255, where)) {
          failures[size_t(part)] = where;
          return;
        }
      }
    });
    for (const std::string& f : failures)
      ASSERT_TRUE(f.empty()) << form.name << ", " << f;
  }
}

}  // namespace
