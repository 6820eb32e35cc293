/*
 * Older filters that take their parameters directly: two 3-tap vertical sharpen kernels, motion
 * and radial blur, noise, mosaic, table filters (posterize, levels, power curve), grayscale and
 * hue/saturation. The neighbourhood filters read a same-sized copy ASource and write the layer's
 * image. The others read and write the image in place. Pixels are visited in row bands (RunBands),
 * and each band is walked in tile-sized runs (WalkRaster). Each pixel gets the CLegacyWeight at
 * its position as coverage; pixels whose weight is 0 or below stay untouched. The tables are built
 * by the legacydetail functions before any pixel is touched. An allocation failure makes the
 * filter return false instead of throwing.
 */
#include "main/filters/legacyFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "main/filters/filterCore.h"
#include "main/filters/filterRandom.h"
#include "main/filters/filterThreads.h"
#include "main/filters/filterUtils.h"
#include "main/filters/legacyWeight.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/color.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/vtc.h"

// Floating steps run in long double (the precision the old records were made
// with) from Single operands where the formulas name Singles; every
// conversion to an integer is limited first, so no record gives an undefined
// conversion.

namespace {

using Ext = long double;

using detail::Clamp32;
using detail::ClampByte;
using detail::ContrastExponent;
using detail::TruncClamp;

// Each channel is clamped to 0..255 before packing, with blue in the low byte. For example,
// Pack(300, -5, 128, 255) gives 0xFF8000FF.
Cardinal Pack(int64_t b, int64_t g, int64_t r, int64_t a) {
  return Cardinal(ClampByte(b)) | Cardinal(ClampByte(g)) << 8 | Cardinal(ClampByte(r)) << 16 |
         Cardinal(ClampByte(a)) << 24;
}

// The writer of the blurs and the mosaic: the alpha kept under the lock,
// combined otherwise.
using FPut = void (*)(psBGRA, Cardinal, Cardinal);
// PixelPutCoverage is used when the layer's alpha is protected; otherwise MixPixelAlphaCombine
// lets the new alpha mix in.
FPut LockWriter(bool AProtect) {
  return AProtect ? &PixelPutCoverage : &MixPixelAlphaCombine;
}

// Rows y0 .. y1 - 1 of columns x0 .. x1 - 1 in raster order, as runs inside
// one tile: run(pixels, x, y, n). False when a tile cannot be committed.
template <class Run>
bool WalkRaster(CBlockVMTC& AImage, int32_t x0, int32_t x1, int32_t y0, int32_t y1, Run& run) {
  // Runs are cut at tile edges because seekPixelNC gives a pointer valid within one tile. With tw
  // = 64, x = 60 and x1 = 200, the first run covers 60..63 (n = 4), the next 64..127.
  const int32_t tw = AImage.BlockSize().x;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1;) {
      const int32_t end = std::min(x1, (x / tw + 1) * tw);
      sBGRA* d = AImage.seekPixelNC(x, y);
      // A tile that cannot be committed stops the walk, and the remaining pixels of the band are
      // left as they were.
      if (d == nullptr) return false;
      run(d, x, y, end - x);
      x = end;
    }
  return true;
}

// body(y0, y1) over the rows of ARect in the filters' bands.
template <class Body>
bool RunBands(CBlockVMTC& AImage, const sRect& ARect, platform::BandPool* APool, Body&& ABody) {
  return RunFilterRowBands(FilterBandPool(APool), FilterBandRows(AImage), ARect, ABody);
}

// Every pixel of ARect (in bands) with a weight above 0: op(pixel, x, y, m).
template <class Op>
bool ForEachWeighted(CBlockVMTC& AImage, const CLegacyWeight& AWeight, const sRect& ARect,
                     platform::BandPool* APool, Op&& op) {
  // Allocation failures inside the band bodies become a false result, not an exception, for every
  // caller of this helper.
  try {
    return RunBands(AImage, ARect, APool, [&](int32_t y0, int32_t y1) {
      auto run = [&](sBGRA* d, int32_t x, int32_t y, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
          // The weight is read per pixel and passed to op as the coverage m. A pixel with m of 0
          // or below is never handed to op.
          const int32_t m = AWeight.At(x + i, y);
          if (m > 0) op(d[i], x + i, y, m);
        }
      };
      return WalkRaster(AImage, ARect.x0, ARect.x1, y0, y1, run);
    });
  } catch (const std::bad_alloc&) {
    return false;
  }
}

sRect WholeImage(const CBlockVMTC& AImage) {
  // Covers columns 0..Width-1 and rows 0..Height-1 (x0, y0, x1, y1 with exclusive ends).
  return sRect{{{0, 0, AImage.Width(), AImage.Height()}}};
}

bool SameSize(const CBlockVMTC& a, const CBlockVMTC& b) {
  return a.Width() == b.Width() && a.Height() == b.Height();
}

// The filter rectangle, intersected with ARect when one is given (which then
// receives it).
bool WorkRect(const CLayerData& ALayer, const CMaskData* AMask, sRect* ARect, sRect& AOut) {
  // Fails when the layer and mask give no filter rectangle, or when the caller's rectangle does
  // not overlap it. Otherwise *ARect is narrowed to the overlap.
  if (!GetFilterRect(ALayer, AMask, AOut)) return false;
  if (ARect == nullptr) return true;
  if (!SRectIntersect(AOut, *ARect)) return false;
  *ARect = AOut;
  return true;
}

bool ApplyPixelMatrix(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                      int32_t ACenter, platform::BandPool* APool) {
  CBlockVMTC* image = ALayer.Image();
  sRect used{};
  // The filter rectangle only decides whether to run; the pass below covers the whole image,
  // limited by the weights.
  if (image == nullptr || !SameSize(*image, ASource) || !GetFilterRect(ALayer, AMask, used))
    return false;
  // The middle row of the weights (-1, c, -1) sums to c - 2.
  const int32_t s = ACenter - 2;
  const CLegacyWeight weight(ALayer, AMask);
  return ForEachWeighted(
      *image, weight, WholeImage(*image), APool, [&](sBGRA& d, int32_t x, int32_t y, int32_t m) {
        // The pixels above and below are read from ASource, not from the image being written, so
        // every pixel sees unfiltered neighbours.
        const Cardinal a = ASource.PixelGet(x, y - 1);
        const Cardinal p = ASource.PixelGet(x, y);
        const Cardinal b = ASource.PixelGet(x, y + 1);
        int64_t v[4];
        for (int32_t k = 0; k < 4; ++k) {
          const int32_t sh = 8 * k;
          // All four channels, alpha included, are filtered, and the quotient truncates toward 0.
          // With centre 9 (s = 7), p = 100 and a = b = 90, the result is 720 / 7 = 102. With
          // centre 3 (s = 1), it is 120. Negative results end at 0 in Pack.
          v[k] =
              (int64_t(ACenter) * ((p >> sh) & 0xFFu) - ((a >> sh) & 0xFFu) - ((b >> sh) & 0xFFu)) /
              s;
        }
        PixelPutCoverage(&d, Pack(v[0], v[1], v[2], v[3]), Cardinal(m));
      });
}

// The sums of the taps of one pixel: colour = sum(alpha * c) div S, alpha =
// S div n; nothing written when S = 0.
struct STapSum {
  // The colour sums are weighted by each tap's alpha, so transparent taps add nothing to the
  // colour. For taps with alpha 255, 255 and 0 and blue 100 and 200, a = 510 and blue = 76500 /
  // 510 = 150.
  uint64_t a = 0, b = 0, g = 0, r = 0;
  void Add(Cardinal c) {
    const uint64_t al = c >> 24;
    a += al;
    b += al * (c & 0xFFu);
    g += al * ((c >> 8) & 0xFFu);
    r += al * ((c >> 16) & 0xFFu);
  }
  void Put(sBGRA& d, int64_t n, FPut put, int32_t m) const {
    if (a == 0) return;
    // The alpha is the mean over all n taps, transparent ones included: 510 / 3 = 170 in the
    // example. When every tap is transparent, the pixel is not written.
    put(&d, Pack(int64_t(b / a), int64_t(g / a), int64_t(r / a), int64_t(a / uint64_t(n))),
        Cardinal(m));
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Tables

namespace legacydetail {

bool PosterizeTable(int32_t ALevels, TLegacyTable& ATable) {
  // The entry is written before the step is tested, so the index that reaches a threshold still
  // gets the old level. For 2 levels, step = 127.5 and rise = 255, so 0..128 map to 0 and 129..255
  // map to 255. Arithmetic stays in Single, as the records expect.
  if (ALevels < 2 || ALevels > 254) return false;
  const Single step = Single(255.0L / ALevels);
  const Single rise = Single(255.0L / (ALevels - 1));
  Single s = 0, b = 0;
  for (int32_t i = 0; i < 256; ++i) {
    ATable[i] = uint8_t(std::min<int64_t>(TruncClamp(s, 0, 255), 255));
    const Ext threshold = Ext(step) + Ext(b);
    if (Ext(i) >= threshold) {
      s = Single(Ext(s) + Ext(rise));
      b = Single(threshold);
    }
  }
  return true;
}

void LevelsTable(int32_t ALo, int32_t AMid, int32_t AHi, int32_t AOutLo, int32_t AOutHi,
                 TLegacyTable& ATable) {
  for (int32_t i = 0; i < 256; ++i) {
    // The input is held inside lo..hi. When lo exceeds hi, the min wins and every index becomes
    // hi.
    const Single v = Single(std::min(std::max(i, ALo), AHi));
    Ext t;
    if (Ext(AMid) > Ext(v))
      t = (Ext(v) - ALo) / (Ext(AMid) - ALo) * 0.5L;
    else if (AHi == AMid)
      t = 1;  // v = mid = hi: the top of the upper half, not 0 / 0
    else
      t = (Ext(v) - AMid) / (Ext(AHi) - AMid) * 0.5L + 0.5L;
    // A record whose black passes its white divides by 0 below; the infinite
    // or undefined products end at the table's ends.
    const Ext span = (Ext(AOutHi) - Ext(AOutLo)) * t;
    // Example with lo 0, mid 128, hi 255 and output 0..200: index 64 gives t = 0.25 and 50; index
    // 128 falls in the upper half with t = 0.5 and gives 100; index 255 gives t = 1 and 200. A
    // span that is not a number adds 0, leaving AOutLo.
    const int64_t step =
        std::isnan(span) ? 0 : TruncClamp(span, -(int64_t(1) << 40), int64_t(1) << 40);
    ATable[i] = ClampByte(int64_t(AOutLo) + step);
  }
}

void PowerCurveTable(int32_t AContrast, int32_t ABrightness, TLegacyTable& ATable) {
  const int64_t c = AContrast, b = ABrightness;
  const Ext gB = ContrastExponent(-b), g1 = ContrastExponent(c), g2 = ContrastExponent(-c);
  Single D[256];
  for (int32_t i = 0; i < 256; ++i) {
    const Ext x = Ext(i) / 255;
    // Brightness bends the whole range by x^gB - x. The contrast terms below add x^g1 - x over
    // entries 0..127 and x^g2 - x over 128..255, each half running x from 0 to 1 again. Where an
    // exponent is 1, its term adds 0. Offsets are rounded to Single between steps.
    D[i] = Single(std::pow(x, gB) - x);
  }
  for (int32_t k = 0; k < 128; ++k) {
    const Ext x = Ext(k) / 127;
    D[k] = Single(Ext(D[k]) + (std::pow(x, g1) - x));
    D[k + 128] = Single(Ext(D[k + 128]) + (std::pow(x, g2) - x));
  }
  for (int32_t i = 0; i < 256; ++i) {
    Ext u = Ext(i) / 255 + Ext(D[i]);
    // An undefined sum (such as from infinite terms) becomes 0 before clamping, so the conversion
    // to a byte is always defined.
    if (std::isnan(u)) u = 0;
    u = std::clamp(u, 0.0L, 1.0L);
    ATable[i] = ClampByte(TruncClamp(u * 255, 0, 255));
  }
}

void HueSaturationTables(int32_t ASaturation, int32_t ALightness, int32_t (&ASat)[256],
                         int32_t (&ACurve)[256]) {
  const int32_t s = std::clamp(ASaturation, -100, 100);
  const int32_t l = std::clamp(ALightness, -100, 100);
  // e lies in -255..255. A negative e scales saturation down; for s = -30, e = -76 and sat[i] =
  // 180 * i / 255, so 255 becomes 180. A positive e stretches it; for s = 30, e = 76 and f = 180,
  // so i * 255 / 180 reaches 255 at i = 180 and stays there.
  const int64_t e = int64_t(std::trunc(Ext(s) * 2.55L));
  if (e < 0) {
    for (int32_t i = 0; i < 256; ++i)
      ASat[i] = int32_t(std::trunc(Ext((e + 256) * i) / 255 * 65536));
  } else {
    const int64_t f = 256 - e;  // 1 .. 256
    for (int32_t i = 0; i < 256; ++i)
      ASat[i] = i <= f ? int32_t(std::trunc(Ext(int64_t(i) * 255) / Ext(f) * 65536)) : 255 * 65536;
  }
  const Ext g1 = ContrastExponent(std::abs(l)), g2 = ContrastExponent(-std::abs(l));
  int32_t n = 0;
  // The first loop fills 129 - l entries rising to 128 with exponent g1, and the second fills l +
  // 127 entries from above 128 to 255 with g2: 256 entries for every l in -100..100. For l = 0
  // that is 129 and 127 entries. Values are 16.16.
  for (int32_t i = 0; i <= 128 - l && n < 256; ++i)
    ACurve[n++] = int32_t(std::trunc(std::pow(Ext(i) / Ext(128 - l), g1) * 128 * 65536));
  for (int32_t k = 1; k <= l + 127 && n < 256; ++k)
    ACurve[n++] = int32_t(std::trunc((std::pow(Ext(k) / Ext(l + 127), g2) * 127 + 128) * 65536));
  while (n < 256)
    ACurve[n++] = 255 * 65536;
}

}  // namespace legacydetail

// ---------------------------------------------------------------------------
// Filters reading the copy

bool FilterKernel9(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                   platform::BandPool* APool) {
  return ApplyPixelMatrix(ASource, ALayer, AMask, 9, APool);
}

bool FilterKernel3(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                   platform::BandPool* APool) {
  return ApplyPixelMatrix(ASource, ALayer, AMask, 3, APool);
}

bool FilterMotionBlur(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                      Single ADistance, Single AAngle, bool AProtect, platform::BandPool* APool) {
  CBlockVMTC* image = ALayer.Image();
  if (image == nullptr || !SameSize(*image, ASource)) return false;
  // Non-finite parameters are refused. A distance of 0 or below leaves the layer unchanged and
  // counts as success.
  if (!std::isfinite(ADistance) || !std::isfinite(AAngle)) return false;
  if (ADistance <= 0) return true;
  const Ext L = ADistance;
  // The number of taps grows with the distance (L = 2 gives 7). The check keeps the count in a
  // range the tap loop can index.
  const Ext taps = std::trunc(3 * L) + 1;
  if (taps >= Ext(int64_t(1) << 31)) return false;
  const int64_t n = int64_t(taps);
  const Single gx = Single(std::cos(Ext(AAngle)) * L);
  const Single gy = Single(std::sin(Ext(AAngle)) * L);
  // The taps start at +g and step by -2g / 3L in 16.16, ending near -g; the angle is in radians,
  // as std::cos takes it. For L = 2 and angle 0, sx = 131072 and dx = -43690, and truncating
  // division gives x offsets 2, 1, 0, 0, 0, -1, -1.
  const int64_t sx = int64_t(std::trunc(Ext(gx) * 65536));
  const int64_t sy = int64_t(std::trunc(Ext(gy) * 65536));
  const int64_t dx = int64_t(std::trunc((-Ext(gx) - Ext(gx)) / L / 3 * 65536));
  const int64_t dy = int64_t(std::trunc((-Ext(gy) - Ext(gy)) / L / 3 * 65536));
  const FPut put = LockWriter(AProtect);
  const CLegacyWeight weight(ALayer, AMask);
  return ForEachWeighted(*image, weight, WholeImage(*image), APool,
                         [&](sBGRA& d, int32_t x, int32_t y, int32_t m) {
                           STapSum sum;
                           for (int64_t k = 0; k < n; ++k)
                             sum.Add(ASource.PixelGet(Clamp32(x + (sx + k * dx) / 65536),
                                                      Clamp32(y + (sy + k * dy) / 65536)));
                           sum.Put(d, n, put, m);
                         });
}

bool FilterRadialBlur(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                      int32_t AAmount, int32_t ACenterX, int32_t ACenterY, bool AProtect,
                      platform::BandPool* APool) {
  CBlockVMTC* image = ALayer.Image();
  if (image == nullptr || !SameSize(*image, ASource)) return false;
  if (AAmount <= 0) return true;
  const int64_t hw = image->Width() / 2, hh = image->Height() / 2;
  // D is the distance from the image's centre to its corner, from the halved sizes, and sets how
  // fast the spread grows.
  const Ext D = std::sqrt(Ext(hw * hw + hh * hh));
  // A layer of one pixel: every tap reads that pixel.
  if (D == 0) return true;
  const Ext A = AAmount;
  const Single o = Single(A / D);
  const int64_t n = 2 * int64_t(AAmount) + 1;
  // The spread at a distance from the centre, and its 16.16 start and step.
  const auto spread = [&](int64_t ADist) { return Single(Ext(o) * Ext(ADist) / 2); };
  const auto start = [](Single r) { return int64_t(std::trunc(-Ext(r) * 65536)); };
  // Taps run from -r to +r in steps of r / A over n = 2A + 1 taps, so the samples lie along the
  // line from the centre through the pixel. Example: a 200 x 100 image with A = 10 gives o ≈
  // 0.0894; a pixel 100 columns right of the centre spreads about ±4.47 columns in 21 steps of
  // 0.447.
  const auto step = [&](Single r) { return int64_t(std::trunc(Ext(r) * 2 / A / 2 * 65536)); };
  // The spread is largest at the image's corners; n taps reach about 2.5
  // times it, which must fit 64 bits in 16.16.
  const Ext limit = Ext(int64_t(1) << 44);
  // The largest spreads occur at the image's outer rows and columns. The negated comparison also
  // refuses a spread that is not a number.
  for (int64_t v : {int64_t(0) - ACenterX, int64_t(image->Width() - 1) - ACenterX,
                    int64_t(0) - ACenterY, int64_t(image->Height() - 1) - ACenterY})
    if (!(std::fabs(Ext(spread(v))) < limit)) return false;
  const FPut put = LockWriter(AProtect);
  const CLegacyWeight weight(ALayer, AMask);
  return ForEachWeighted(*image, weight, WholeImage(*image), APool,
                         [&](sBGRA& d, int32_t x, int32_t y, int32_t m) {
                           const Single r = spread(int64_t(y) - ACenterY);
                           const Single w = Single(Ext(int64_t(x) - ACenterX) * Ext(o) / 2);
                           const int64_t ty0 = start(r), dty = step(r);
                           const int64_t tx0 = start(w), dtx = step(w);
                           STapSum sum;
                           for (int64_t k = 0; k < n; ++k)
                             sum.Add(ASource.PixelGet(Clamp32(x + (tx0 + k * dtx) / 65536),
                                                      Clamp32(y + (ty0 + k * dty) / 65536)));
                           sum.Put(d, n, put, m);
                         });
}

bool FilterNoise(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask, bool AMono,
                 int32_t ARange, platform::BandPool* APool) {
  CBlockVMTC* image = ALayer.Image();
  if (image == nullptr || !SameSize(*image, ASource)) return false;
  const int32_t w = image->Width(), h = image->Height();
  const CLegacyWeight weight(ALayer, AMask);
  // This test must match the skip test in the writing pass below. If the two differed, the counts
  // would misplace every band's generator.
  const auto draws = [&](int32_t x, int32_t y) {
    return (ASource.getColor(x, y) >> 24) != 0 && weight.At(x, y) > 0;
  };
  const uint64_t perPixel = AMono ? 1 : 3;
  const int32_t half = ARange / 2;
  try {
    // The draws before each row, so that every band starts its generator
    // where a run in raster order would be at its first row.
    std::vector<uint64_t> before(size_t(h) + 1, 0);
    const sRect all = WholeImage(*image);
    // First pass: the number of random draws each row uses (1 per drawn pixel when mono, else 3),
    // stored one slot ahead for the prefix sum below.
    if (!RunBands(*image, all, APool, [&](int32_t y0, int32_t y1) {
          for (int32_t y = y0; y < y1; ++y) {
            uint64_t c = 0;
            for (int32_t x = 0; x < w; ++x)
              c += draws(x, y) ? perPixel : 0;
            before[size_t(y) + 1] = c;
          }
          return true;
        }))
      return false;
    // After this, before[y] holds the draws used by all rows above y, and before[h] the total.
    for (int32_t y = 0; y < h; ++y)
      before[size_t(y) + 1] += before[size_t(y)];
    const bool ok = RunBands(*image, all, APool, [&](int32_t y0, int32_t y1) {
      // Each band jumps from seed 0 past the draws of the rows above it. The noise therefore does
      // not depend on how the rows are split.
      uint32_t state = LcgJumpAhead(0, before[size_t(y0)]);
      auto run = [&](sBGRA* d, int32_t x, int32_t y, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
          const Cardinal c = ASource.getColor(x + i, y);
          const int32_t m = weight.At(x + i, y);
          if ((c >> 24) == 0 || m <= 0) continue;
          int64_t g[3];
          g[0] = int64_t(RandomFrom(state, ARange)) - half;
          if (AMono) {
            g[1] = g[2] = g[0];
          } else {
            g[1] = int64_t(RandomFrom(state, ARange)) - half;
            g[2] = int64_t(RandomFrom(state, ARange)) - half;
          }
          // g[0] red, g[1] green, g[2] blue.
          const Cardinal col = Pack(int64_t(c & 0xFFu) + g[2], int64_t((c >> 8) & 0xFFu) + g[1],
                                    int64_t((c >> 16) & 0xFFu) + g[0], c >> 24);
          PixelPutCoverage(&d[i], col, Cardinal(m));
        }
      };
      return WalkRaster(*image, 0, w, y0, y1, run);
    });
    // The shared generator is left as a raster-order run would leave it: seeded 0 and advanced by
    // every draw. This happens even when a tile failed.
    FilterRandSeed(0);
    FilterRandSkip(before[size_t(h)]);
    return ok;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool FilterMosaic(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                  int32_t ACell, bool AProtect, platform::BandPool* APool) {
  CBlockVMTC* image = ALayer.Image();
  sRect used{};
  if (image == nullptr || !SameSize(*image, ASource) || ACell < 2 ||
      !GetFilterRect(ALayer, AMask, used))
    return false;
  const int64_t c = ACell;
  const int32_t w = image->Width(), h = image->Height();
  // Cells are counted rounding up. For w = 10 and c = 4, there are 3 columns of cells and the last
  // one is cut short.
  const int32_t cols = int32_t((w - 1) / c + 1), rows = int32_t((h - 1) / c + 1);
  // The pixels of cell ACellIndex inside the image; those past it repeat the
  // last column (row), which thus counts AExtra more times.
  const auto span = [c](int64_t ACellIndex, int32_t ASize, int32_t& AFirst, int32_t& ALast,
                        uint64_t& AExtra) {
    // Cell 2 of that example covers columns 8..11; the image ends at 9, so AFirst = 8, ALast = 9
    // and AExtra = 2.
    const int64_t first = ACellIndex * c, last = first + c - 1;
    AFirst = int32_t(first);
    ALast = int32_t(std::min<int64_t>(last, ASize - 1));
    AExtra = uint64_t(last - ALast);
  };
  // How often a cell's write lands on pixel APos of a side of ASize.
  const auto Repeats = [c](int32_t APos, int32_t ASize) -> uint64_t {
    if (APos != ASize - 1) return 1;
    const int64_t last = (APos / c) * c + c - 1;
    return uint64_t(last - APos) + 1;
  };
  struct SCell {
    Cardinal col;
    bool on;  // some alpha in the cell: its pixels are written
  };
  try {
    std::vector<SCell> cells(size_t(cols) * size_t(rows));
    const sRect cellRows{{{0, 0, 1, rows}}};
    if (!RunBands(*image, cellRows, APool, [&](int32_t g0, int32_t g1) {
          for (int32_t gy = g0; gy < g1; ++gy) {
            int32_t y0, y1;
            uint64_t ey;
            span(gy, h, y0, y1, ey);
            for (int32_t gx = 0; gx < cols; ++gx) {
              int32_t x0, x1;
              uint64_t ex;
              span(gx, w, x0, x1, ex);
              using U128 = unsigned __int128;
              // The sums weight the last column 1 + ex times and the last row 1 + ey times, as if
              // the edge pixels filled the cut-off part of the cell. The sums are 128-bit because
              // c * c * 255 * 255 can exceed 64 bits for large cells.
              U128 sa = 0, sb = 0, sg = 0, sr = 0;
              for (int32_t y = y0; y <= y1; ++y) {
                const uint64_t my = 1 + (y == y1 ? ey : 0);
                for (int32_t x = x0; x <= x1; ++x) {
                  const U128 k = U128(my) * (1 + (x == x1 ? ex : 0));
                  const Cardinal p = ASource.getColor(x, y);
                  const uint64_t a = p >> 24;
                  sa += k * a;
                  sb += k * (a * (p & 0xFFu));
                  sg += k * (a * ((p >> 8) & 0xFFu));
                  sr += k * (a * ((p >> 16) & 0xFFu));
                }
              }
              SCell& cell = cells[size_t(gy) * size_t(cols) + size_t(gx)];
              cell.on = sa != 0;
              // The colour is the alpha-weighted mean. The alpha is the total alpha over the full
              // c * c cell, so a cut-off cell is averaged as if it were whole.
              cell.col = cell.on ? Pack(int64_t(sb / sa), int64_t(sg / sa), int64_t(sr / sa),
                                        int64_t(sa / (U128(c) * U128(c))))
                                 : 0;
            }
          }
          return true;
        }))
      return false;
    const FPut put = LockWriter(AProtect);
    const CLegacyWeight weight(ALayer, AMask);
    return ForEachWeighted(
        *image, weight, WholeImage(*image), APool, [&](sBGRA& d, int32_t x, int32_t y, int32_t m) {
          const SCell& cell = cells[size_t(y / c) * size_t(cols) + size_t(x / c)];
          if (!cell.on) return;
          // The positions of a cell past the image land on
          // its last column and row, which are written once
          // for each of them; the writes reach a fixed
          // point long before a large cell runs out.
          const uint64_t k = Repeats(x, w) * Repeats(y, h);
          // Repeats(9, 10) with c = 4 gives 3, so an edge pixel is written 3 times, and a corner 9
          // times, unless a write leaves the pixel unchanged first.
          for (uint64_t i = 0; i < k; ++i) {
            const Cardinal before = d.all;
            put(&d, cell.col, Cardinal(m));
            if (d.all == before) break;
          }
        });
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// ---------------------------------------------------------------------------
// Filters of the pixel itself

bool ApplyColorTables(CLayerData& ALayer, const CMaskData* AMask, const TLegacyTable& ARed,
                      const TLegacyTable& AGreen, const TLegacyTable& ABlue, sRect* ARect,
                      platform::BandPool* APool) {
  CBlockVMTC* image = ALayer.Image();
  sRect r{};
  // The pass covers only the filter rectangle r, possibly narrowed by *ARect, which then reports
  // the area used.
  if (image == nullptr || !WorkRect(ALayer, AMask, ARect, r)) return false;
  const CLegacyWeight weight(ALayer, AMask);
  return ForEachWeighted(*image, weight, r, APool, [&](sBGRA& d, int32_t, int32_t, int32_t m) {
    // Transparent pixels are skipped. Alpha is kept, and the coverage m blends the table colour
    // with the pixel.
    if (d.A == 0) return;
    const Cardinal col = Cardinal(ABlue[d.B]) | Cardinal(AGreen[d.G]) << 8 |
                         Cardinal(ARed[d.R]) << 16 | Cardinal(d.A) << 24;
    PixelPutCoverage(&d, col, Cardinal(m));
  });
}

namespace {
bool ApplyTable(CLayerData& ALayer, const CMaskData* AMask, const TLegacyTable& ATable,
                sRect* ARect, platform::BandPool* APool) {
  return ApplyColorTables(ALayer, AMask, ATable, ATable, ATable, ARect, APool);
}

}  // namespace

bool FilterPosterize(CLayerData& ALayer, const CMaskData* AMask, int32_t ALevels, sRect* ARect,
                     platform::BandPool* APool) {
  TLegacyTable t;
  if (!legacydetail::PosterizeTable(ALevels, t)) return false;
  return ApplyTable(ALayer, AMask, t, ARect, APool);
}

bool FilterLevels(CLayerData& ALayer, const CMaskData* AMask, int32_t ALo, int32_t AMid,
                  int32_t AHi, int32_t AOutLo, int32_t AOutHi, sRect* ARect,
                  platform::BandPool* APool) {
  TLegacyTable t;
  legacydetail::LevelsTable(ALo, AMid, AHi, AOutLo, AOutHi, t);
  return ApplyTable(ALayer, AMask, t, ARect, APool);
}

bool FilterPowerCurve(CLayerData& ALayer, const CMaskData* AMask, int32_t AContrast,
                      int32_t ABrightness, sRect* ARect, platform::BandPool* APool) {
  TLegacyTable t;
  legacydetail::PowerCurveTable(AContrast, ABrightness, t);
  return ApplyTable(ALayer, AMask, t, ARect, APool);
}

bool FilterGrayscale(CLayerData& ALayer, const CMaskData* AMask, sRect* ARect,
                     platform::BandPool* APool) {
  CBlockVMTC* image = ALayer.Image();
  sRect r{};
  if (image == nullptr || !WorkRect(ALayer, AMask, ARect, r)) return false;
  // The whole image: the filter rectangle only says whether to run.
  const CLegacyWeight weight(ALayer, AMask);
  return ForEachWeighted(
      *image, weight, WholeImage(*image), APool, [&](sBGRA& d, int32_t, int32_t, int32_t m) {
        if (d.A == 0) return;
        // The luminance is masked to one byte and copied into all three colour channels, with
        // alpha unchanged.
        const Cardinal y = Cardinal(GetLuminance(d)) & 0xFFu;
        PixelPutCoverage(&d, y | y << 8 | y << 16 | Cardinal(d.A) << 24, Cardinal(m));
      });
}

bool FilterHueSaturation(CLayerData& ALayer, const CMaskData* AMask, int32_t AHue,
                         int32_t ASaturation, int32_t ALightness, sRect* ARect,
                         platform::BandPool* APool) {
  CBlockVMTC* image = ALayer.Image();
  sRect r{};
  if (image == nullptr || !WorkRect(ALayer, AMask, ARect, r)) return false;
  try {
    struct STables {
      int32_t sat[256];
      int32_t curve[256];
    };
    // Both tables are on the heap; a failed allocation returns false through the handler below.
    auto t = std::make_unique<STables>();
    legacydetail::HueSaturationTables(ASaturation, ALightness, t->sat, t->curve);
    // Whole turns change no colour: the shift is kept below one.
    const int32_t shift = (AHue % 360) * 65536;
    const CLegacyWeight weight(ALayer, AMask);
    return ForEachWeighted(*image, weight, r, APool, [&](sBGRA& d, int32_t, int32_t, int32_t m) {
      if (d.A == 0) return;
      sHSLFix hsl;
      BGRToHSL(d.all, hsl);
      // The hue moves by the whole degrees of AHue in 16.16. The remainder keeps the shift within
      // ±359 degrees, so the product fits 32 bits.
      hsl.h += shift;
      // Saturation and lightness are replaced by table entries chosen by their integer part, held
      // inside 0..255 so the index stays in the tables.
      hsl.s = t->sat[std::clamp(hsl.s >> 16, 0, 255)];
      hsl.l = t->curve[std::clamp(hsl.l >> 16, 0, 255)];
      uint8_t out[3];
      HSLToBGR(hsl, out);
      PixelPutCoverage(
          &d,
          Cardinal(out[0]) | Cardinal(out[1]) << 8 | Cardinal(out[2]) << 16 | Cardinal(d.A) << 24,
          Cardinal(m));
    });
  } catch (const std::bad_alloc&) {
    return false;
  }
}
