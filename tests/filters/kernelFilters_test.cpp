#include "main/filters/kernelFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/filters/colorAdjust.h"
#include "main/filters/filterScale.h"
#include "main/filters/filterUtils.h"
#include "main/raster/color.h"
#include "main/raster/imkit.h"
#include "main/raster/pixelMix.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/kernelReference.h"

namespace {

using filtertest::FloatWord;
using filtertest::SAlgoLayer;
using filtertest::Word;

// Sets the pixels of [x0, x1) x [y0, y1) in the layer, its copy and the flow
// image alike.
template <class F>
void Paint(SAlgoLayer& L, int32_t x0, int32_t y0, int32_t x1, int32_t y1, F colourAt) {
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) {
      L.Set(x, y, colourAt(x, y, L.flow.getColor(x, y)));
    }
}

// A random layer with an opaque block, a fully transparent band and a
// half-transparent block besides its random alpha.
void Areas(SAlgoLayer& L) {
  Paint(L, 0, 0, L.w / 2, L.h / 3, [](int32_t, int32_t, Cardinal c) { return c | 0xFF000000u; });
  Paint(L, 0, L.h / 2, L.w, L.h / 2 + 9,
        [](int32_t, int32_t, Cardinal c) { return c & 0x00FFFFFFu; });
  Paint(L, L.w / 2, 0, L.w, L.h / 3,
        [](int32_t, int32_t, Cardinal c) { return (c & 0x00FFFFFFu) | 0x80000000u; });
}

// ---- The references of solarize and luminance to alpha; the others are in
// kernelReference.h.

void RefSolarize(SAlgoLayer& L) {
  kernelref::Walk(L.p, &PixelPutCoverage, [&](int32_t x, int32_t y, int32_t) {
    sBGRA c;
    c.all = L.layer.getColor(x, y);
    c.B = uint8_t(std::min(c.B, uint8_t(255 - c.B)));
    c.G = uint8_t(std::min(c.G, uint8_t(255 - c.G)));
    c.R = uint8_t(std::min(c.R, uint8_t(255 - c.R)));
    return c.all;
  });
}

void RefLuminanceToAlpha(SAlgoLayer& L, Cardinal colour, bool mix) {
  if (L.p.layerPrt) return;
  kernelref::Walk(L.p, &MixPixelAlphaCombine, [&](int32_t x, int32_t y, int32_t h) {
    const sBGRA s = kernelref::Src(L.p, x, y);
    const Cardinal l = (s.R * 19595u + s.G * 38469u + s.B * 7472u) >> 16;
    sBGRA c;
    c.all = colour;
    sBGRA o = c;
    if (mix && l == 255) o = s;
    if (mix && l < 255) {
      o.B = uint8_t((c.B * h + s.B * (255 - h)) * 32897u >> 23);
      o.G = uint8_t((c.G * h + s.G * (255 - h)) * 32897u >> 23);
      o.R = uint8_t((c.R * h + s.R * (255 - h)) * 32897u >> 23);
    }
    o.A = uint8_t((255 - l) * 32897u * s.A >> 23);
    return o.all;
  });
}

// The user kernel of the dialog's first run, and one with negative weights,
// an offset and a negative divisor.
const int32_t kDefaultKernel[25] = {0, 0, 0, 0, 0, 0, -2, -3, 0, 0, 0, -3, 4,
                                    3, 0, 0, 0, 3, 2, 0,  0,  0, 0, 0, 0};
const int32_t kOddKernel[25] = {1, -2, 3, 0, 5,  -1, 7, 0, 2, -9, 4, 4, 30,
                                4, 4,  0, 1, -3, 2,  1, 9, 0, -5, 0, 1};

sFltObjComplex CustomBlock(const SFltCustom& k) {
  sFltObjComplex b{};
  InitFltObjComplex(b, 1, kFltCustomSize);
  b.data = reinterpret_cast<const uint8_t*>(&k);
  return b;
}

SFltCustom Kernel(const int32_t (&m)[25], int32_t scale, int32_t offset) {
  SFltCustom k;
  std::memcpy(k.matrix, m, sizeof k.matrix);
  k.scale = scale;
  k.offset = offset;
  return k;
}

struct SFilterCase {
  std::string name;
  std::function<bool(sFlt4Params&)> run;
  std::function<void(SAlgoLayer&)> ref;
};

std::vector<SFilterCase> AllCases() {
  static const SFltCustom kDefault = Kernel(kDefaultKernel, 4, 0);
  static const SFltCustom kOdd = Kernel(kOddKernel, -3, 40);
  static const sFltObjComplex kDefaultBlock = CustomBlock(kDefault);
  static const sFltObjComplex kOddBlock = CustomBlock(kOdd);
  std::vector<SFilterCase> cases;
  cases.push_back({"sharpen", [](sFlt4Params& p) { return FilterSharpen4(&p, nullptr, 0); },
                   [](SAlgoLayer& L) {
                     kernelref::Convolve3(L.p, {0, -1, 0, -1, 8, -1, 0, -1, 0});
                   }});
  cases.push_back({"strong sharpen",
                   [](sFlt4Params& p) { return FilterSharpenMore4(&p, nullptr, 0); },
                   [](SAlgoLayer& L) {
                     kernelref::Convolve3(L.p, {-1, -1, -1, -1, 12, -1, -1, -1, -1});
                   }});
  for (const auto& [a, e] : {std::pair{0.3f, 107}, std::pair{1.0f, 240}, std::pair{0.0f, 0}}) {
    const sFltObj2 rec{FloatWord(a), Word(0)};
    cases.push_back({"detailed sharpen " + std::to_string(a),
                     [rec](sFlt4Params& p) { return FilterSharpenCustom4(&p, &rec, 8); },
                     [e = e](SAlgoLayer& L) {
                       kernelref::Convolve3(L.p, {0, -e, 0, -e, 999, -e, 0, -e, 0});
                     }});
  }
  cases.push_back({"custom default",
                   [](sFlt4Params& p) { return FilterCustom4(&p, &kDefaultBlock, 50); },
                   [](SAlgoLayer& L) { kernelref::Scaled5(L.p, kDefaultKernel, 0, 4); }});
  cases.push_back({"custom odd", [](sFlt4Params& p) { return FilterCustom4(&p, &kOddBlock, 50); },
                   [](SAlgoLayer& L) { kernelref::Scaled5(L.p, kOddKernel, 40, -3); }});
  struct Emb {
    int32_t angle;
    Single h;
    int32_t amount;
  };
  for (const Emb e :
       {Emb{0, 2.0f, 100}, Emb{-135, 3.7f, 250}, Emb{-999, 0.1f, 1}, Emb{45, 100.0f, 500}}) {
    const sFltObj4 rec{Word(e.angle), FloatWord(e.h), Word(e.amount), Word(0)};
    cases.push_back({"emboss " + std::to_string(e.angle),
                     [rec](sFlt4Params& p) { return FilterEmboss4(&p, &rec, 16); },
                     [e](SAlgoLayer& L) { kernelref::Emboss(L.p, e.angle, e.h, e.amount); }});
  }
  cases.push_back({"find edges", [](sFlt4Params& p) { return FilterFindEdges4(&p, nullptr, 0); },
                   [](SAlgoLayer& L) { kernelref::FindEdges(L.p); }});
  cases.push_back({"solarize", [](sFlt4Params& p) { return FilterSolarize4(&p, nullptr, 0); },
                   [](SAlgoLayer& L) { RefSolarize(L); }});
  for (bool mix : {false, true}) {
    const sFltObj2 rec{Word(int32_t(0x7F3060C0u)), Word(mix ? 1 : 0)};
    cases.push_back({std::string("luminance to alpha ") + (mix ? "mixed" : "plain"),
                     [rec](sFlt4Params& p) { return FilterLuminanceToAlpha4(&p, &rec, 8); },
                     [mix](SAlgoLayer& L) { RefLuminanceToAlpha(L, 0x7F3060C0u, mix); }});
  }
  return cases;
}

// Every filter, in bands over pools of 1, 2, 3 and 7 threads, against its
// reference: opaque, half-transparent and transparent areas; with and
// without a soft selection, the layer at the origin and moved; transparency
// lock on and off; the whole layer and a rectangle inside it.
TEST(KernelFilters, BandsGiveTheReferencePixels) {
  const std::vector<SFilterCase> cases = AllCases();
  struct Setup {
    bool soft;
    TPoint pos;
  };
  const Setup setups[] = {{false, {0, 0}}, {true, {0, 0}}, {true, {6, -5}}};
  const sRect rects[] = {{{0, 0, 90, 150}}, {{3, 61, 77, 149}}};
  for (const Setup& s : setups)
    for (bool locked : {false, true})
      for (const sRect& r : rects)
        for (const SFilterCase& c : cases) {
          SCOPED_TRACE(c.name + ", soft " + std::to_string(s.soft) + ", pos " +
                       std::to_string(s.pos.x) + ", locked " + std::to_string(locked) + ", rect " +
                       std::to_string(r.x0));
          ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
              [&] {
                auto L = std::make_unique<SAlgoLayer>(90, 150, 7);
                Areas(*L);
                if (s.soft) L->SoftSelection(3);
                L->p.layerPos = s.pos;
                L->p.layerPrt = locked;
                L->p.dstRect = r;
                return L;
              },
              [&](SAlgoLayer& A) { return c.run(A.p); },
              [&](SAlgoLayer& B) {
                c.ref(B);
                return true;
              }));
        }
}

TEST(KernelFilters, DetailedSharpenWeights) {
  EXPECT_EQ(detail::SharpenCustomWeight(1.0f), 240);
  EXPECT_EQ(detail::SharpenCustomWeight(0.3f), 107);
  EXPECT_EQ(detail::SharpenCustomWeight(0.0f), 0);
  // Amounts no dialog gives, a number or not, are no amount.
  for (Single a : {-0.01f, 1.01f, NAN, INFINITY, -INFINITY}) {
    SCOPED_TRACE(a);
    EXPECT_EQ(detail::SharpenCustomWeight(a), -1);
    SAlgoLayer L(20, 20, 4);
    const sFltObj2 rec{FloatWord(a), Word(0)};
    EXPECT_FALSE(FilterSharpenCustom4(&L.p, &rec, 8));
    EXPECT_TRUE(filtertest::SamePixels(L.layer, L.bkup, L.w, L.h));
  }
}

// What the filters do to simple pictures.
TEST(KernelFilters, UniformAreasAndKnownValues) {
  const auto uniform = [](SAlgoLayer& L, Cardinal c) {
    Paint(L, 0, 0, L.w, L.h, [c](int32_t, int32_t, Cardinal) { return c; });
  };
  {
    // Sharpening, the amount 0 and the default user kernel leave a flat
    // opaque area as it is.
    const SFltCustom k = Kernel(kDefaultKernel, 4, 0);
    const sFltObjComplex block = CustomBlock(k);
    const sFltObj2 zero{FloatWord(0.0f), Word(0)};
    for (int32_t f = 0; f < 4; ++f) {
      SAlgoLayer L(40, 30, 1);
      uniform(L, 0xFF5A8C21u);
      bool ok = false;
      if (f == 0) ok = FilterSharpen4(&L.p, nullptr, 0);
      if (f == 1) ok = FilterSharpenMore4(&L.p, nullptr, 0);
      if (f == 2) ok = FilterSharpenCustom4(&L.p, &zero, 8);
      if (f == 3) ok = FilterCustom4(&L.p, &block, 50);
      ASSERT_TRUE(ok) << f;
      EXPECT_TRUE(filtertest::SamePixels(L.layer, L.bkup, L.w, L.h)) << f;
    }
  }
  {
    // The amount 0 keeps any picture.
    SAlgoLayer L(40, 30, 2);
    const sFltObj2 zero{FloatWord(0.0f), Word(0)};
    ASSERT_TRUE(FilterSharpenCustom4(&L.p, &zero, 8));
    EXPECT_TRUE(filtertest::SamePixels(L.layer, L.bkup, L.w, L.h));
  }
  {
    // Edge detection on a flat area: white, alpha kept, borders included.
    SAlgoLayer L(20, 10, 3);
    uniform(L, 0x66102030u);
    ASSERT_TRUE(FilterFindEdges4(&L.p, nullptr, 0));
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x)
        ASSERT_EQ(L.At(x, y), 0x66FFFFFFu);
  }
  {
    // Solarize: 0 -> 0, 127 -> 127, 128 -> 127, 255 -> 0, alpha kept.
    SAlgoLayer L(4, 1, 4);
    const Cardinal in[4] = {0x10000000u, 0x207F7F7Fu, 0x30808080u, 0xFFFFFFFFu};
    Paint(L, 0, 0, 4, 1, [&](int32_t x, int32_t, Cardinal) { return in[x]; });
    ASSERT_TRUE(FilterSolarize4(&L.p, nullptr, 0));
    EXPECT_EQ(L.At(0, 0), 0x10000000u);
    EXPECT_EQ(L.At(1, 0), 0x207F7F7Fu);
    EXPECT_EQ(L.At(2, 0), 0x307F7F7Fu);
    EXPECT_EQ(L.At(3, 0), 0xFF000000u);
  }
  {
    // Emboss across a vertical step, angle 0, height 2: each pixel compares
    // its right neighbour with its left one, so 127 on the flat parts and
    // light only on the two columns at the step; alpha kept.
    SAlgoLayer L(30, 12, 5);
    Paint(L, 0, 0, 30, 12,
          [](int32_t x, int32_t, Cardinal) { return x < 15 ? 0xC0202020u : 0xC0E0E0E0u; });
    const sFltObj4 rec{Word(0), FloatWord(2.0f), Word(100), Word(0)};
    ASSERT_TRUE(FilterEmboss4(&L.p, &rec, 16));
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x)
        ASSERT_EQ(L.At(x, y), x == 14 || x == 15 ? 0xC0FFFFFFu : 0xC07F7F7Fu) << x << "," << y;
    // Turned half round, the step is in shadow.
    SAlgoLayer S(30, 12, 5);
    Paint(S, 0, 0, 30, 12,
          [](int32_t x, int32_t, Cardinal) { return x < 15 ? 0xC0202020u : 0xC0E0E0E0u; });
    const sFltObj4 back{Word(180), FloatWord(2.0f), Word(50), Word(0)};
    ASSERT_TRUE(FilterEmboss4(&S.p, &back, 16));
    EXPECT_EQ(S.At(14, 6), 0xC01F1F1Fu);  // trunc(-192 * 0.5 + 127.5) = 31
    EXPECT_EQ(S.At(3, 6), 0xC07F7F7Fu);
  }
  {
    // Luminance to transparency: white goes, black stays and, mixed inside
    // a full selection, takes the drawing colour.
    SAlgoLayer L(2, 1, 6);
    Paint(L, 0, 0, 2, 1,
          [](int32_t x, int32_t, Cardinal) { return x == 0 ? 0xFFFFFFFFu : 0xFF000000u; });
    const sFltObj2 rec{Word(0x00123456), Word(1)};
    ASSERT_TRUE(FilterLuminanceToAlpha4(&L.p, &rec, 8));
    EXPECT_EQ(L.At(0, 0) >> 24, 0u);
    EXPECT_EQ(L.At(1, 0), 0xFF123456u);
    // A locked layer keeps its transparency: nothing changes, and that is a
    // success.
    SAlgoLayer K(8, 8, 7);
    K.p.layerPrt = true;
    EXPECT_TRUE(FilterLuminanceToAlpha4(&K.p, &rec, 8));
    EXPECT_TRUE(filtertest::SamePixels(K.layer, K.bkup, K.w, K.h));
  }
}

// Records of the wrong size, a bad block or parameters that cannot be
// computed: false and the layer as it was.
TEST(KernelFilters, RefusedRecordsLeaveTheLayer) {
  const SFltCustom good = Kernel(kDefaultKernel, 4, 0);
  const SFltCustom noScale = Kernel(kDefaultKernel, 0, 0);
  sFltObjComplex twoItems = CustomBlock(good);
  twoItems.count = 2;
  twoItems.allLen = 216;
  sFltObjComplex shortItem = CustomBlock(good);
  shortItem.eachLen = 100;
  shortItem.allLen = 100;
  sFltObjComplex noData = CustomBlock(good);
  noData.data = nullptr;
  const sFltObjComplex goodBlock = CustomBlock(good), zeroScale = CustomBlock(noScale);
  const sFltObj4 emb{Word(30), FloatWord(2.0f), Word(100), Word(0)};
  const sFltObj4 embNan{Word(30), FloatWord(NAN), Word(100), Word(0)};
  const sFltObj4 embHuge{Word(30), FloatWord(1e30f), Word(100), Word(0)};
  const sFltObj2 amount{FloatWord(0.5f), Word(0)};
  const sFltObj2 lum{Word(0), Word(1)};
  struct Case {
    const char* name;
    std::function<bool(sFlt4Params&)> run;
  };
  const Case cases[] = {
      {"detailed sharpen size",
       [&](sFlt4Params& p) { return FilterSharpenCustom4(&p, &amount, 16); }},
      {"custom size", [&](sFlt4Params& p) { return FilterCustom4(&p, &goodBlock, 108); }},
      {"custom two items", [&](sFlt4Params& p) { return FilterCustom4(&p, &twoItems, 50); }},
      {"custom short item", [&](sFlt4Params& p) { return FilterCustom4(&p, &shortItem, 50); }},
      {"custom no data", [&](sFlt4Params& p) { return FilterCustom4(&p, &noData, 50); }},
      {"custom scale 0", [&](sFlt4Params& p) { return FilterCustom4(&p, &zeroScale, 50); }},
      {"emboss size", [&](sFlt4Params& p) { return FilterEmboss4(&p, &emb, 8); }},
      {"emboss height not a number",
       [&](sFlt4Params& p) { return FilterEmboss4(&p, &embNan, 16); }},
      {"emboss height too large", [&](sFlt4Params& p) { return FilterEmboss4(&p, &embHuge, 16); }},
      {"find edges size", [&](sFlt4Params& p) { return FilterFindEdges4(&p, nullptr, 8); }},
      {"solarize size", [&](sFlt4Params& p) { return FilterSolarize4(&p, nullptr, 8); }},
      {"luminance size", [&](sFlt4Params& p) { return FilterLuminanceToAlpha4(&p, &lum, 16); }},
      {"block without layer",
       [&](sFlt4Params& p) {
         p.layerTC = nullptr;
         return FilterSharpen4(&p, nullptr, 0);
       }},
  };
  for (const Case& c : cases) {
    SAlgoLayer L(24, 20, 8);
    EXPECT_FALSE(c.run(L.p)) << c.name;
    EXPECT_TRUE(filtertest::SamePixels(L.layer, L.bkup, L.w, L.h)) << c.name;
  }
  // Sharpening has no record: whatever size it is handed, it runs.
  SAlgoLayer L(24, 20, 9);
  EXPECT_TRUE(FilterSharpen4(&L.p, nullptr, 99));
  EXPECT_TRUE(FilterSharpenMore4(&L.p, nullptr, -1));
}

}  // namespace
