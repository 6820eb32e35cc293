/*
 * Checks the blur filters by running each one on a seeded layer and comparing its pixels with a
 * scalar reference written in this file, then probes the helpers in detail: the Gaussian radius
 * and half kernel, the choice of wide sums, the interior sum loops and the older normalised
 * kernel. Every reference reads the unfiltered pixels (bkup or Before) and writes through the put
 * function that layerPrt selects, at the coverage FilterWeight gives. The banded runs go through
 * ExpectBandsMatchReference, which repeats the filter at several thread counts. Further tests
 * cover sigmas that change nothing or are refused, wrong record sizes, uniform layers, the lock
 * and memory running out.
 */
#include "main/filters/blurFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "main/filters/colorAdjust.h"
#include "main/raster/pixelMix.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"

namespace {

using filtertest::FloatWord;
using filtertest::SAlgoLayer;
using filtertest::SamePixels;

// A random layer with an opaque left third, a right third whose middle rows
// are fully transparent (colours random) and half-transparent elsewhere, and
// random alpha in between.
struct SBlurLayer : SAlgoLayer {
  // The base constructor has already filled random pixels. This one rewrites their alpha by column
  // thirds: with w = 150 and h = 140, columns 0..49 become opaque, and columns from 100 get alpha
  // 0 on rows 35..104 and 128 on the other rows.
  SBlurLayer(int32_t width, int32_t height, uint32_t seed) : SAlgoLayer(width, height, seed) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        // Set writes the layer, bkup and flow together, so all three copies stay equal for the
        // references to read.
        sBGRA c{.all = Before(x, y)};
        if (x < w / 3) {
          c.A = 255;
        } else if (x >= 2 * w / 3) {
          c.A = (y >= h / 4 && y < 3 * h / 4) ? 0 : 128;
        }
        Set(x, y, c.all);
      }
  }
  // The seed is fixed, so two layers built with the same rectangle and position get identical
  // masks, and a filtered layer can be compared with a reference layer built separately.
  void Select(const sRect& s, TPoint pos) { SelectInside(s, pos, 1234); }
};

// ---- Scalar references, transcribed from the description of each filter.

std::vector<int32_t> LongDoubleKernel(Single sigma, int32_t r) {
  // Each weight is exp(-k²/2σ²) computed in long double, narrowed to Single, scaled by 2048 and
  // truncated. For σ = 1 this gives 2048, then 0.6065·2048 = 1242.2 → 1242, then 277 and 22, the
  // table that RadiusAndKernel expects.
  std::vector<int32_t> w;
  for (int32_t k = 0; k <= r; ++k) {
    const long double s = sigma, d = k;
    const auto e = Single(std::exp(-(d * d) / (2.0L * s * s)));
    w.push_back(int32_t(std::trunc(e * 2048.0f)));
  }
  return w;
}

// The current Gaussian, scattered pixel by pixel into whole-image
// accumulators, with sums of type Acc.
template <class Acc>
void GaussReference(SAlgoLayer& L, Single sigma) {
  const int32_t W = L.w, H = L.h;
  // The radius is 3σ + 0.5 truncated and capped at the larger side. The min is taken in long
  // double, so σ = 3e38 is capped before it is converted to int: for example σ = 3.2 gives 10.1 →
  // 10, and σ = 100 on a 40 x 30 layer gives 40.
  int32_t r = int32_t(std::min<long double>(3.0L * sigma + 0.5L, std::max(W, H)));
  const std::vector<int32_t> half = LongDoubleKernel(sigma, r);
  auto wk = [&](int32_t k) { return Acc(half[size_t(std::abs(k))]); };
  const sRect m = L.p.dstRect;
  // R is the destination grown by the radius on each side and clipped to the image. Only pixels
  // inside R feed the sums, so the kernel is one-sided at R's border.
  const sRect R{{{std::max(m.x0 - r, 0), std::max(m.y0 - r, 0), std::min(m.x1 + r, W),
                  std::min(m.y1 + r, H)}}};
  std::vector<sBGRA> img(size_t(W * H));
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x)
      img[size_t(y * W + x)].all = L.bkup.getColor(x, y);
  // T is stored column by column (index x·tw + y) with tw the height of R, so the vertical pass
  // reads each column contiguously. Cells where a row had no alpha keep the zero pixel.
  const int32_t tw = R.y1 - R.y0;
  std::vector<sBGRA> T(size_t((R.x1 - R.x0) * tw), sBGRA{.all = 0});
  const auto n = size_t(std::max(W, H));
  // The accumulators are indexed by target coordinate and sized by the larger side, so the same
  // arrays serve the rows (indexed by x) and the columns (indexed by y).
  std::vector<Acc> sa(n), sc(n * 3), sw(n);
  auto clear = [&] {
    std::fill(sa.begin(), sa.end(), Acc(0));
    std::fill(sc.begin(), sc.end(), Acc(0));
    std::fill(sw.begin(), sw.end(), Acc(0));
  };
  // Each source pixel is scattered into target t. The colour sums are weighted by w·A, and sw
  // collects the bare weights. With Acc = uint32_t these products wrap once they pass 2^32, which
  // WideSumsBeyondSigmaTen relies on.
  auto add = [&](sBGRA p, int32_t t, Acc w) {
    sa[size_t(t)] += w * p.A;
    sc[size_t(t) * 3 + 0] += w * p.A * p.B;
    sc[size_t(t) * 3 + 1] += w * p.A * p.G;
    sc[size_t(t) * 3 + 2] += w * p.A * p.R;
    sw[size_t(t)] += w;
  };
  // Colour is the alpha-weighted mean sc / sa, and alpha is the weighted mean sa / sw, both
  // truncated. The function is called only where sa > 0, and then sw > 0 as well, so there is no
  // division by zero.
  auto result = [&](int32_t t) {
    sBGRA o;
    o.B = uint8_t(sc[size_t(t) * 3 + 0] / sa[size_t(t)]);
    o.G = uint8_t(sc[size_t(t) * 3 + 1] / sa[size_t(t)]);
    o.R = uint8_t(sc[size_t(t) * 3 + 2] / sa[size_t(t)]);
    o.A = uint8_t(sa[size_t(t)] / sw[size_t(t)]);
    return o;
  };
  for (int32_t y = R.y0; y < R.y1; ++y) {
    clear();
    for (int32_t x = R.x0; x < R.x1; ++x)
      for (int32_t k = -r; k <= r; ++k)
        if (x + k >= 0 && x + k < W) add(img[size_t(y * W + x)], x + k, wk(k));
    for (int32_t x = R.x0; x < R.x1; ++x)
      if (sa[size_t(x)] > 0) T[size_t((x - R.x0) * tw + y - R.y0)] = result(x);
  }
  // Under the transparency lock the result goes through PixelPutCoverage, which the lock test
  // below expects to keep every alpha. Otherwise it goes through MixPixelAlphaCombine.
  const fptrPixelPut4core put = L.p.layerPrt ? &PixelPutCoverage : &MixPixelAlphaCombine;
  for (int32_t x = R.x0; x < R.x1; ++x) {
    clear();
    for (int32_t y = R.y0; y < R.y1; ++y)
      for (int32_t k = -r; k <= r; ++k)
        if (y + k >= 0 && y + k < H) add(T[size_t((x - R.x0) * tw + y - R.y0)], y + k, wk(k));
    // Pixels are written only where the selection weight is positive and the column sums saw some
    // alpha. The weight becomes the coverage given to put.
    for (int32_t y = R.y0; y < R.y1; ++y) {
      const int32_t cov = FilterWeight(L.p, x, y);
      if (sa[size_t(y)] > 0 && cov > 0) put(&img[size_t(y * W + x)], result(y).all, Cardinal(cov));
    }
  }
  // The whole image is copied back. Pixels outside R still hold their bkup values, which equal the
  // layer's starting pixels.
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x)
      L.layer.setPixel(x, y, img[size_t(y * W + x)].all);
}

// The fixed-kernel convolution: the box clipped to the image, edge pixels
// replicated, alpha-weighted colour, the pixel itself where no alpha is.
void KernelReference(SAlgoLayer& L, const std::vector<int32_t>& k, int32_t bx, int32_t by,
                     int32_t bw, int32_t bh) {
  const fptrPixelPut4core put = L.p.layerPrt ? &PixelPutCoverage : &MixPixelAlphaCombine;
  // The destination is clipped to the layer, and pixels of weight 0 are skipped before any tap is
  // read.
  const sRect d = L.p.dstRect;
  for (int32_t y = std::max(d.y0, 0); y < std::min(d.y1, L.h); ++y)
    for (int32_t x = std::max(d.x0, 0); x < std::min(d.x1, L.w); ++x) {
      const int32_t m = FilterWeight(L.p, x, y);
      if (m == 0) continue;
      // Taps outside the image are clamped into the clipped box, which replicates the edge pixels.
      // On a 2 x 2 layer with a 3 x 3 box, the corner's left column and top row both read index 0,
      // so that pixel is counted twice in each direction.
      const int32_t x0 = std::max(x + bx, 0), y0 = std::max(y + by, 0);
      const int32_t x1 = std::min(x + bx + bw, L.w), y1 = std::min(y + by + bh, L.h);
      int64_t sa = 0, sw = 0, sc[3] = {0, 0, 0};
      for (int32_t j = 0; j < bh; ++j)
        for (int32_t i = 0; i < bw; ++i) {
          // The kernel is row-major (j·bw + i). Zero weights are skipped, so the cross-shaped blur
          // kernel never reads its corner cells.
          const int64_t wt = k[size_t(j * bw + i)];
          if (wt == 0) continue;
          const sBGRA v{.all = L.Before(std::clamp(x + bx + i, x0, x1 - 1),
                                        std::clamp(y + by + j, y0, y1 - 1))};
          sa += wt * v.A;
          sw += wt;
          sc[0] += wt * v.A * v.B;
          sc[1] += wt * v.A * v.G;
          sc[2] += wt * v.A * v.R;
        }
      // The unfiltered pixel is the fallback when no tap carries alpha.
      sBGRA o{.all = L.Before(x, y)};
      if (sa != 0 && sw != 0) {
        o.B = uint8_t(sc[0] / sa);
        o.G = uint8_t(sc[1] / sa);
        o.R = uint8_t(sc[2] / sa);
        o.A = uint8_t(sa / sw);
      }
      // The output is written into the layer while every read comes from Before (flow), so pixels
      // already filtered never feed later ones.
      sBGRA* px = L.layer.seekPixelNC(x, y);
      put(px, o.all, Cardinal(m));
    }
}

// ---- The kernels.

TEST(GaussianBlur, RadiusAndKernel) {
  struct RadiusCase {
    Single sigma;
    int32_t maxSide, want;
  };
  const Single inf = std::numeric_limits<Single>::infinity();
  // Small, zero and negative sigmas give radius 0, large ones are capped at maxSide, and
  // infinities and NaN give -1. For example σ = 40 gives 120.5 → 120, capped to 100 when maxSide
  // is 100.
  const RadiusCase radii[] = {
      {0.1f, 100, 0},
      {1.0f, 100, 3},
      {3.2f, 100, 10},
      {10.0f, 100, 30},
      {40.0f, 100, 120 > 100 ? 100 : 120},
      {40.0f, 500, 120},
      {-1.0f, 100, 0},
      {0.0f, 100, 0},
      {1e9f, 64, 64},
      {3e38f, 64, 64},
      {inf, 100, -1},
      {-inf, 100, -1},
      {std::numeric_limits<Single>::quiet_NaN(), 100, -1},
  };
  for (const RadiusCase& c : radii)
    EXPECT_EQ(detail::GaussRadius(c.sigma, c.maxSide), c.want) << c.sigma << " " << c.maxSide;

  std::vector<int32_t> half;
  detail::GaussHalfKernel(1.0f, 3, half);
  EXPECT_EQ(half, (std::vector<int32_t>{2048, 1242, 277, 22}));
  for (Single s : {0.7f, 1.5f, 2.25f, 3.2f, 7.7f, 10.0f, 40.0f}) {
    const int32_t r = detail::GaussRadius(s, 1 << 20);
    detail::GaussHalfKernel(s, r, half);
    EXPECT_EQ(half, LongDoubleKernel(s, r)) << s;
  }
  // sigma 12 still fits 32-bit sums; 13 no longer does.
  detail::GaussHalfKernel(12.0f, 36, half);
  EXPECT_FALSE(detail::GaussNeedsWideSums(half));
  detail::GaussHalfKernel(13.0f, 39, half);
  EXPECT_TRUE(detail::GaussNeedsWideSums(half));
}

// The portable loop and the processor's widest one give the same sums, on
// random planes with the largest values a pixel can give.
TEST(GaussianBlur, InteriorSumsAgreeOnEveryLoop) {
  for (uint32_t round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    uint32_t s = 77 + round;
    // σ = r / 3 with r ≤ 30 keeps σ ≤ 10, inside the range where 32-bit sums are expected to fit.
    // That is why the sums can be compared exactly with 64-bit ones. Each plane holds n = m + 2r
    // values, so every output i has r taps on each side, starting at index r + i.
    const int32_t r = 1 + int32_t(filtertest::NextBits(s) % 30), m = 1 + int32_t(round * 13);
    const int32_t n = m + 2 * r;
    std::vector<int32_t> half;
    detail::GaussHalfKernel(Single(r) / 3.0f, r, half);
    std::vector<uint32_t> plane[4], sum[2][4];
    for (auto& p : plane)
      p.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t c = filtertest::NextBits(s);
      // Plane 0 holds alpha and planes 1..3 hold alpha times colour. Forcing alpha to 255 on every
      // seventh sample and colour to 255 on every fifth puts the largest values into the sums.
      const uint32_t a = (i % 7 == 0) ? 255 : (c >> 24);
      plane[0][size_t(i)] = a;
      for (int32_t ch = 1; ch < 4; ++ch)
        plane[ch][size_t(i)] = a * ((i % 5 == 0) ? 255 : ((c >> (8 * (ch - 1))) & 0xFF));
    }
    const uint32_t* planes[4] = {plane[0].data(), plane[1].data(), plane[2].data(),
                                 plane[3].data()};
    for (int32_t v = 0; v < 2; ++v) {
      for (auto& x : sum[v])
        x.assign(size_t(m), 0);
      uint32_t* sums[4] = {sum[v][0].data(), sum[v][1].data(), sum[v][2].data(), sum[v][3].data()};
      // The first argument chooses the loop: v = 0 and v = 1 must give the same sums, and both
      // must equal the plain 64-bit sum below.
      detail::GaussInteriorSums32(v == 1, planes, r, m, half.data(), r, sums);
    }
    for (int32_t ch = 0; ch < 4; ++ch) {
      ASSERT_EQ(sum[0][ch], sum[1][ch]) << ch;
      for (int32_t i = 0; i < m; ++i) {
        uint64_t want = 0;
        for (int32_t k = -r; k <= r; ++k)
          want += uint64_t(half[size_t(std::abs(k))]) * plane[ch][size_t(r + i + k)];
        ASSERT_EQ(sum[0][ch][size_t(i)], want) << ch << " " << i;
      }
    }
  }
}

TEST(GaussianBlur, OlderKernelIsNormalisedAndCutAtOnePercent) {
  detail::SOldGaussKernel k;
  detail::OldGaussKernel(1.0f, 41, k);
  EXPECT_EQ(k.centre, 20);
  // Normalised weights 0.399, 0.242, 0.054, 0.0044: the last at least 0.01
  // is 2 away, so the taps reach 3.
  EXPECT_EQ(k.half, 3);
  EXPECT_EQ(k.w[20], 26145);
  EXPECT_EQ(k.w[19], 15858);
  EXPECT_EQ(k.w[21], 15858);
  EXPECT_EQ(k.w[18], 3538);
  EXPECT_EQ(k.w[17], 290);
  // The weights are scaled to a total of 65536 (26145 / 65536 ≈ 0.399 at the centre). Each one is
  // rounded on its own, so the total may miss by a few units.
  int64_t sum = 0;
  for (int32_t v : k.w)
    sum += v;
  EXPECT_NEAR(double(sum), 65536.0, 4.0);
  // Even length: the centre is len div 2.
  detail::OldGaussKernel(2.0f, 10, k);
  EXPECT_EQ(k.centre, 5);
  EXPECT_EQ(k.w[4], k.w[6]);
}

// ---- The current Gaussian against its scalar reference.

TEST(GaussianBlur, BandsGiveTheReferencePixels) {
  struct Shape {
    const char* name;
    bool select;
    sRect rect;
    TPoint pos;
  };
  // The shapes cover the whole layer, a soft selection, a selection whose rectangle is offset by a
  // moved layer, and a one-column destination. Each is run with and without the lock and for two
  // sigmas.
  const Shape shapes[] = {
      {"whole layer", false, {{{0, 0, 150, 140}}}, {0, 0}},
      {"soft selection", true, {{{0, 0, 150, 140}}}, {0, 0}},
      {"selection inside, layer moved", true, {{{17, 9, 131, 120}}}, {6, -4}},
      {"one column", true, {{{70, 0, 71, 140}}}, {0, 0}},
  };
  for (const Shape& s : shapes)
    for (bool lock : {false, true})
      for (Single sigma : {1.0f, 3.2f}) {
        SCOPED_TRACE(std::string(s.name) + " lock " + std::to_string(lock) + " sigma " +
                     std::to_string(sigma));
        ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
            [&] {
              auto L = std::make_unique<SBlurLayer>(150, 140, 7);
              if (s.select) L->Select(s.rect, s.pos);
              L->p.layerPrt = lock;
              return L;
            },
            [&](SBlurLayer& A) {
              // The filter record is the sigma as a float word followed by a zero word, passed
              // with length kFltObj2Size.
              const LDATA rec[2] = {FloatWord(sigma), LDATA{0}};
              return FilterGaussianBlur4(&A.p, rec, kFltObj2Size);
            },
            [&](SBlurLayer& B) {
              GaussReference<uint32_t>(B, sigma);
              return true;
            }));
      }
}

// A layer whose intermediate image passes 2 MB, kept in memory of its own.
TEST(GaussianBlur, LargeLayerGivesTheReferencePixels) {
  platform::BandPool pool(2);
  // 1030 · 610 pixels at 4 bytes each come to 2,513,200 bytes, beyond 2 MB (2,097,152).
  SBlurLayer A(1030, 610, 13), B(1030, 610, 13);
  A.p.pool = &pool;
  const LDATA rec[2] = {FloatWord(1.0f), LDATA{0}};
  ASSERT_TRUE(FilterGaussianBlur4(&A.p, rec, kFltObj2Size));
  GaussReference<uint32_t>(B, 1.0f);
  EXPECT_TRUE(SamePixels(A.layer, B.layer, A.w, A.h));
}

// Up to sigma 10 the sums fit 32 bits; beyond they are 64 bits wide and the
// 32-bit form would wrap.
TEST(GaussianBlur, WideSumsBeyondSigmaTen) {
  platform::BandPool pool(3);
  {
    SBlurLayer A(100, 90, 3), B(100, 90, 3);
    A.p.pool = &pool;
    const LDATA rec[2] = {FloatWord(10.0f), LDATA{0}};
    ASSERT_TRUE(FilterGaussianBlur4(&A.p, rec, kFltObj2Size));
    GaussReference<uint32_t>(B, 10.0f);
    EXPECT_TRUE(SamePixels(A.layer, B.layer, A.w, A.h));
  }
  // Bright opaque pixels, so that the sums pass 2^32.
  SBlurLayer A(100, 90, 3), B(100, 90, 3), C(100, 90, 3);
  // OR-ing 0xFFE0E0E0 makes the left half opaque, with every colour byte at least 0xE0. At σ = 40
  // the sums then exceed 2^32: the 64-bit reference matches the filter, while the 32-bit one wraps
  // and differs.
  for (SBlurLayer* L : {&A, &B, &C})
    for (int32_t y = 0; y < L->h; ++y)
      for (int32_t x = 0; x < L->w / 2; ++x)
        L->Set(x, y, L->Before(x, y) | 0xFFE0E0E0u);
  A.p.pool = &pool;
  const LDATA rec[2] = {FloatWord(40.0f), LDATA{0}};
  ASSERT_TRUE(FilterGaussianBlur4(&A.p, rec, kFltObj2Size));
  GaussReference<uint64_t>(B, 40.0f);
  EXPECT_TRUE(SamePixels(A.layer, B.layer, A.w, A.h));
  GaussReference<uint32_t>(C, 40.0f);
  EXPECT_FALSE(SamePixels(C.layer, B.layer, C.w, C.h));
}

// A radius beyond the layer's larger side reaches no further pixel: the
// result is that of the radius of the larger side, and a huge sigma neither
// overflows the radius nor asks for a kernel of its size.
TEST(GaussianBlur, RadiusIsCappedAtTheLargerSide) {
  // On a 40 x 30 layer every one of these sigmas is capped to radius 40. The 64-bit reference is
  // used because the sums at that radius may not fit 32 bits.
  for (Single sigma : {100.0f, 1e9f, 3e38f}) {
    SCOPED_TRACE(sigma);
    SBlurLayer A(40, 30, 5), B(40, 30, 5);
    const LDATA rec[2] = {FloatWord(sigma), LDATA{0}};
    ASSERT_TRUE(FilterGaussianBlur4(&A.p, rec, kFltObj2Size));
    GaussReference<uint64_t>(B, sigma);
    EXPECT_TRUE(SamePixels(A.layer, B.layer, A.w, A.h));
  }
}

TEST(GaussianBlur, SigmaThatChangesNothingOrIsRefused) {
  struct Case {
    Single sigma;
    bool ok;
  };
  const Single inf = std::numeric_limits<Single>::infinity();
  // Sigmas whose radius is 0 succeed and leave the layer unchanged. Non-finite sigmas are refused,
  // also without touching the layer.
  const Case cases[] = {{0.1f, true},  {0.0f, true},
                        {-3.0f, true}, {inf, false},
                        {-inf, false}, {std::numeric_limits<Single>::quiet_NaN(), false}};
  for (const Case& c : cases)
    for (auto filter : {&FilterGaussianBlur4, &FilterGaussianBlur4_Old}) {
      if (filter == &FilterGaussianBlur4_Old && c.sigma == 0.1f) continue;  // blurs
      SCOPED_TRACE(c.sigma);
      SBlurLayer L(50, 40, 9);
      const LDATA rec[2] = {FloatWord(c.sigma), LDATA{0}};
      EXPECT_EQ(filter(&L.p, rec, kFltObj2Size), c.ok);
      EXPECT_TRUE(SamePixels(L.layer, L.bkup, L.w, L.h));
    }
}

// Opaque single-colour layers stay as they are under every blur, edges
// included; a transparent region stays untouched by the Gaussian; the lock
// keeps every alpha.
TEST(BlurFilters, UniformLayersTransparentRegionsAndTheLock) {
  const LDATA gauss[2] = {FloatWord(2.5f), LDATA{0}};
  struct Filter {
    const char* name;
    fptrFilter4 fn;
    const void* obj;
    int32_t len;
  };
  // The fixed kernels take no record (nullptr, length 0). The two Gaussians take the σ = 2.5
  // record.
  const Filter filters[] = {{"blur", &FilterBlur4, nullptr, 0},
                            {"blur more", &FilterBlurMore4, nullptr, 0},
                            {"old blur", &FilterBlur4_Old, nullptr, 0},
                            {"old blur more", &FilterBlurMore4_Old, nullptr, 0},
                            {"gaussian", &FilterGaussianBlur4, gauss, kFltObj2Size},
                            {"old gaussian", &FilterGaussianBlur4_Old, gauss, kFltObj2Size}};
  for (const Filter& f : filters) {
    SCOPED_TRACE(f.name);
    SBlurLayer U(37, 29, 1);
    for (int32_t y = 0; y < U.h; ++y)
      for (int32_t x = 0; x < U.w; ++x)
        U.Set(x, y, 0xFF3366CCu);
    ASSERT_TRUE(f.fn(&U.p, f.obj, f.len));
    EXPECT_TRUE(SamePixels(U.layer, U.bkup, U.w, U.h));

    SBlurLayer L(60, 50, 2);
    L.p.layerPrt = true;
    ASSERT_TRUE(f.fn(&L.p, f.obj, f.len));
    bool changed = false;
    for (int32_t y = 0; y < L.h; ++y)
      for (int32_t x = 0; x < L.w; ++x) {
        ASSERT_EQ(L.At(x, y) >> 24, L.Before(x, y) >> 24) << x << "," << y;
        changed = changed || L.At(x, y) != L.Before(x, y);
      }
    EXPECT_TRUE(changed);
  }
  // A transparent block far from every visible pixel.
  SBlurLayer T(60, 50, 4);
  for (int32_t y = 0; y < T.h; ++y)
    for (int32_t x = 0; x < T.w; ++x)
      if (x >= 20) T.Set(x, y, 0x00112233u + Cardinal(x));
  ASSERT_TRUE(FilterGaussianBlur4(&T.p, gauss, kFltObj2Size));
  for (int32_t y = 0; y < T.h; ++y)
    for (int32_t x = 30; x < T.w; ++x)
      ASSERT_EQ(T.At(x, y), T.Before(x, y)) << x << "," << y;
}

TEST(BlurFilters, WrongRecordSizeOrBlockChangesNothing) {
  const LDATA gauss[2] = {FloatWord(2.0f), LDATA{0}};
  struct Case {
    fptrFilter4 fn;
    const void* obj;
    int32_t len;
  };
  const Case cases[] = {{&FilterBlur4, nullptr, 8},           {&FilterBlurMore4, nullptr, 4},
                        {&FilterBlur4_Old, nullptr, 8},       {&FilterBlurMore4_Old, nullptr, 16},
                        {&FilterGaussianBlur4, gauss, 0},     {&FilterGaussianBlur4, gauss, 16},
                        {&FilterGaussianBlur4_Old, gauss, 4}, {&FilterGaussianBlur4, nullptr, 8}};
  for (const Case& c : cases) {
    SBlurLayer L(30, 20, 8);
    EXPECT_FALSE(c.fn(&L.p, c.obj, c.len));
    EXPECT_TRUE(SamePixels(L.layer, L.bkup, L.w, L.h));
    // The destination is made empty (x0 = x1 = 5), and the length is swapped: 0 for a non-zero
    // one, 8 for 0. False is still expected.
    L.p.dstRect = sRect{{{5, 5, 5, 9}}};
    EXPECT_FALSE(c.fn(&L.p, c.obj, c.len == 0 ? 8 : 0));
  }
}

// Memory running out inside a filter (here: in the weight of one pixel of a
// lower band) ends it with false on every thread count, nothing thrown.
TEST(BlurFilters, AllocationFailureInsideAFilterAnswersFalse) {
  const LDATA gauss[2] = {FloatWord(1.5f), LDATA{0}};
  for (int32_t threads : {1, 3}) {
    platform::BandPool pool(threads);
    // With 140 rows, the failing pixel at row 70 falls outside the first band when three threads
    // share the work. Every filter must report false without letting the exception escape.
    SBlurLayer L(20, 140, 61);
    L.p.fnEffectMask = &filtertest::WeightOutOfMemory;
    L.p.pool = &pool;
    EXPECT_FALSE(FilterBlur4(&L.p, nullptr, 0));
    EXPECT_FALSE(FilterBlurMore4(&L.p, nullptr, 0));
    EXPECT_FALSE(FilterBlur4_Old(&L.p, nullptr, 0));
    EXPECT_FALSE(FilterBlurMore4_Old(&L.p, nullptr, 0));
    EXPECT_FALSE(FilterGaussianBlur4(&L.p, gauss, kFltObj2Size));
    EXPECT_FALSE(FilterGaussianBlur4_Old(&L.p, gauss, kFltObj2Size));
  }
}

// ---- The fixed kernels against their references.

TEST(BlurFilters, FixedKernelsGiveTheReferencePixels) {
  struct Kernel {
    const char* name;
    fptrFilter4 fn;
    std::vector<int32_t> k;
    int32_t box;
  };
  // These are the kernel tables and box sides the reference applies. The offset −box/2 centres
  // each box: −1..1 for the 3 x 3 boxes and −2..2 for the 5 x 5 box.
  const Kernel kernels[] = {
      {"blur", &FilterBlur4, {0, 1, 0, 1, 4, 1, 0, 1, 0}, 3},
      {"blur more", &FilterBlurMore4, {1, 2, 1, 2, 2, 2, 1, 2, 1}, 3},
      {"old blur", &FilterBlur4_Old, std::vector<int32_t>(9, 1), 3},
      {"old blur more", &FilterBlurMore4_Old, std::vector<int32_t>(25, 1), 5},
  };
  for (const Kernel& k : kernels)
    for (bool select : {false, true})
      for (bool lock : {false, true}) {
        SCOPED_TRACE(std::string(k.name) + " select " + std::to_string(select) + " lock " +
                     std::to_string(lock));
        ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
            [&] {
              auto L = std::make_unique<SBlurLayer>(90, 140, 12);
              // The selection rectangle is in layer coordinates, with the layer moved to (−3, 5).
              if (select) L->Select(sRect{{{0, 3, 80, 140}}}, TPoint{-3, 5});
              L->p.layerPrt = lock;
              return L;
            },
            [&](SBlurLayer& A) { return k.fn(&A.p, nullptr, 0); },
            [&](SBlurLayer& B) {
              KernelReference(B, k.k, -(k.box / 2), -(k.box / 2), k.box, k.box);
              return true;
            }));
      }
  // The corner pixel of a 2 x 2 layer: the clipped cells read the edge
  // pixels, so the 3 x 3 box of 1s weighs the corner 4, its neighbours 2 and
  // the far pixel 1.
  SBlurLayer C(2, 2, 1);
  C.Set(0, 0, 0xFF000000u);
  C.Set(1, 0, 0xFF000090u);
  C.Set(0, 1, 0xFF000090u);
  C.Set(1, 1, 0xFF000090u);
  ASSERT_TRUE(FilterBlur4_Old(&C.p, nullptr, 0));
  // In the low byte: 4·0 + (2 + 2 + 1)·0x90, divided by 9 weights, gives 144·5/9 = 80. All pixels
  // are opaque, so alpha stays 0xFF.
  EXPECT_EQ(C.At(0, 0), 0xFF000000u | (0x90u * 5 / 9));
}

// ---- The older Gaussian against its transcription.

void OldGaussReference(SAlgoLayer& L, Single sigma) {
  detail::SOldGaussKernel kx, ky;
  // Separate kernels are built for the width and the height. The first pass runs vertically over
  // the destination rows, widened by kx.half columns so the horizontal pass has its neighbours.
  detail::OldGaussKernel(sigma, L.w, kx);
  detail::OldGaussKernel(sigma, L.h, ky);
  const sRect d = L.p.dstRect;
  const int32_t x0 = std::max(d.x0 - kx.half, 0), x1 = std::min(L.w, d.x1 + kx.half);
  const int32_t tw = x1 - x0, th = d.y1 - d.y0;
  std::vector<sBGRA> temp(size_t(tw * th), sBGRA{.all = 0});
  auto taps = [](auto get, const detail::SOldGaussKernel& k, int32_t at, int32_t lo, int32_t hi,
                 sBGRA& out) {
    uint64_t cb = 0, cg = 0, cr = 0, ws = 0, as = 0, n = 0;
    for (int32_t t = -k.half; t <= k.half; ++t) {
      const int32_t idx = k.centre + t;
      if (idx < 0 || idx >= int32_t(k.w.size()) || at + t < lo || at + t >= hi) continue;
      const sBGRA c = get(at + t);
      // The weights are shifted right by 5 before use. Colour is weighted by A·w, but alpha is the
      // plain mean over the taps used, not weighted by the kernel.
      const uint64_t w = uint64_t(k.w[size_t(idx)] >> 5);
      cb += c.A * w * c.B;
      cg += c.A * w * c.G;
      cr += c.A * w * c.R;
      ws += c.A * w;
      as += c.A;
      ++n;
    }
    // If no tap carried alpha, nothing is written: the temp cell keeps its zero, or the layer
    // pixel keeps its value.
    if (ws == 0 || n == 0) return false;
    out.B = uint8_t(cb / ws);
    out.G = uint8_t(cg / ws);
    out.R = uint8_t(cr / ws);
    out.A = uint8_t(as / n);
    return true;
  };
  for (int32_t x = x0; x < x1; ++x)
    for (int32_t y = d.y0; y < d.y1; ++y) {
      sBGRA o;
      if (taps([&](int32_t sy) { return sBGRA{.all = L.Before(x, sy)}; }, ky, y, 0, L.h, o))
        temp[size_t((y - d.y0) * tw + x - x0)] = o;
    }
  const fptrPixelPut4core put = L.p.layerPrt ? &PixelPutCoverage : &MixPixelAlphaCombine;
  for (int32_t y = d.y0; y < d.y1; ++y)
    for (int32_t x = d.x0; x < d.x1; ++x) {
      const int32_t m = FilterWeight(L.p, x, y);
      sBGRA o;
      if (m > 0 && taps([&](int32_t sx) { return temp[size_t((y - d.y0) * tw + sx - x0)]; }, kx, x,
                        x0, x1, o))
        put(L.layer.seekPixelNC(x, y), o.all, Cardinal(m));
    }
}

TEST(GaussianBlur, OlderFormGivesItsReferencePixels) {
  for (Single sigma : {0.4f, 1.0f, 4.5f})
    for (bool select : {false, true})
      for (bool lock : {false, true}) {
        SCOPED_TRACE(sigma);
        // Each case builds its own pair of layers, so the filter and the reference start from
        // identical pixels and masks.
        SBlurLayer A(80, 61, 21), B(80, 61, 21);
        if (select) {
          A.Select(sRect{{{11, 4, 70, 55}}}, TPoint{2, 3});
          B.Select(sRect{{{11, 4, 70, 55}}}, TPoint{2, 3});
        }
        A.p.layerPrt = B.p.layerPrt = lock;
        const LDATA rec[2] = {FloatWord(sigma), LDATA{0}};
        ASSERT_TRUE(FilterGaussianBlur4_Old(&A.p, rec, kFltObj2Size));
        OldGaussReference(B, sigma);
        ASSERT_TRUE(SamePixels(A.layer, B.layer, A.w, A.h));
      }
}

}  // namespace
