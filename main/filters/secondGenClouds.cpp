/*
 * Builds the second generation's clouds-and-rocks pattern and paints it into a layer.
 * CloudsRocksOld starts a w x h byte pattern from the pattern channel and hands it to
 * MakeCloudsRocksOldPattern. That function adds six octaves of seeded random cells through
 * AddOctave, then smooths them with two BlurLine passes. CloudsRocksOld writes the result back
 * into the channel and lays it in tiles over the filter rectangle. The random draws run octave by
 * octave and row by row, so this order fixes every pattern value.
 */
#include "main/filters/secondGenClouds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "main/filters/filterCore.h"
#include "main/filters/legacyWeight.h"
#include "main/filters/secondGenBlur.h"
#include "main/layers/Layer.h"
#include "main/raster/channel.h"
#include "main/raster/pixelMix.h"
#include "main/raster/replayRandom.h"
#include "main/raster/vtc.h"

// Built once on first use as a function-local static and shared by every call. Entry 0 is 0 and
// entry 128 is 128, so a point halfway between two cells takes about half of each.
const std::array<uint8_t, 256>& ByteCosineRamp() {
  static const std::array<uint8_t, 256> ramp = [] {
    std::array<uint8_t, 256> r{};
    for (int32_t i = 0; i < 256; ++i)
      r[size_t(i)] =
          uint8_t(std::trunc((1.0 - std::cos(double(i) / 256.0 * 3.1415927)) / 2.0 * 256.0));
    return r;
  }();
  return ramp;
}

namespace {

// Cell sizes and amplitude divisors of the first five octaves, paired by index. The sixth octave,
// of cell 1 and amplitude 0.125, is chosen apart in the octave loop.
constexpr int32_t kOctaveCell[5] = {64, 32, 16, 8, 3};
constexpr double kOctaveDivisor[5] = {2, 3, 4, 8, 12};

// (v mod n) in 0 .. n - 1 for any v.
[[nodiscard]] int32_t Wrap(int64_t v, int32_t n) {
  // C++'s % keeps the sign of v, so a negative remainder is lifted by n: Wrap(-1, 5) gives 4. The
  // code needs n above 0.
  const auto r = int32_t(v % n);
  return r < 0 ? r + n : r;
}

// Adds the sw x sh values S, enlarged to w x h, to the accumulator Q with
// the amplitude a.
void AddOctave(std::vector<uint8_t>& Q, int32_t w, int32_t h, const std::vector<uint8_t>& S,
               int32_t sw, int32_t sh, double a) {
  const std::array<uint8_t, 256>& ramp = ByteCosineRamp();
  // 16.16 steps through the small grid per output pixel. With sw = 2 and w = 128, stepX = 1024: u
  // = 32 gives fx = 32768, which is cell 0 with fraction byte 128 and ramp weight 128, while u =
  // 64 lands exactly on cell 1.
  const int64_t stepX = int64_t(sw) * 65536 / w, stepY = int64_t(sh) * 65536 / h;
  const auto gain = int64_t(std::trunc(a * 255.0));
  for (int32_t v = 0; v < h; ++v) {
    const int64_t fy = int64_t(v) * stepY;
    const Cardinal ry = ramp[size_t((fy >> 8) & 255)];
    // The far row wraps to row 0 past the last one, and x1 does the same for columns, so the
    // enlarged octave tiles seamlessly.
    const int32_t y0 = Wrap(fy >> 16, sh), y1 = Wrap((fy >> 16) + 1, sh);
    for (int32_t u = 0; u < w; ++u) {
      const int64_t fx = int64_t(u) * stepX;
      const Cardinal rx = ramp[size_t((fx >> 8) & 255)];
      const int32_t x0 = Wrap(fx >> 16, sw), x1 = Wrap((fx >> 16) + 1, sw);
      // Bilinear enlargement: the top and bottom rows are each blended across by rx, then the two
      // results are blended by ry.
      uint8_t top = S[size_t(y0) * size_t(sw) + size_t(x0)];
      uint8_t bottom = S[size_t(y1) * size_t(sw) + size_t(x0)];
      LerpByteInPlace(&top, S[size_t(y0) * size_t(sw) + size_t(x1)], rx);
      LerpByteInPlace(&bottom, S[size_t(y1) * size_t(sw) + size_t(x1)], rx);
      uint8_t p = top;
      LerpByteInPlace(&p, bottom, ry);
      uint8_t& q = Q[size_t(v) * size_t(w) + size_t(u)];
      // The gain is integral but the division is done in double. For a = 0.5 the gain is 127, and
      // p = 255 on q = 128 adds 127 * 127 / 255 = 63.25, so q becomes trunc(191.25) = 191.
      const double value =
          double(int32_t(q) - 128) + double(gain * (int32_t(p) - 128)) / 255.0 + 128.0;
      q = uint8_t(std::clamp(std::trunc(value), 0.0, 255.0));
    }
  }
}

// One wrap-around pass of the value-weighted blur along lines of n values:
// out(i) = trunc(sum(w v v) / sum(w v)) over the taps -half .. half, kernel
// index n div 2 + k and position i + k both wrapping; out keeps its value
// where the sums are 0. get(j) reads position j of the line, put(i, v)
// writes.
template <class FGet, class FPut>
void BlurLine(int32_t n, const std::vector<float>& K, int32_t half, FGet&& get, FPut&& put) {
  for (int32_t i = 0; i < n; ++i) {
    double num = 0, den = 0;
    for (int32_t k = -half; k <= half; ++k) {
      // Weighting each tap by its own value too favours bright values. A window of all 0s gives
      // zero sums, so put is skipped and the earlier value stays.
      const double w = double(K[size_t(Wrap(int64_t(n / 2) + k, n))]);
      const double v = double(get(Wrap(int64_t(i) + k, n)));
      num += w * v * v;
      den += w * v;
    }
    if (num != 0.0 && den != 0.0) put(i, uint8_t(std::clamp(std::trunc(num / den), 0.0, 255.0)));
  }
}

}  // namespace

bool MakeCloudsRocksOldPattern(int32_t w, int32_t h, int32_t AContrast, bool ARocks,
                               uint32_t ASeed, std::vector<uint8_t>& APattern) {
  if (w < 1 || h < 1 || APattern.size() != size_t(w) * size_t(h)) return false;
  // Rocks divide the contrast ten times more: a contrast of 50 gives an amount of 5 for clouds and
  // 0.5 for rocks.
  const double amount = double(AContrast) / (ARocks ? 100.0 : 10.0);
  std::vector<uint8_t> Q(APattern.size(), 128);
  SRand rnd{};
  SRandInit(rnd, ASeed, 0, 255);
  std::vector<uint8_t> S;
  // All six octaves draw from one generator in turn, each filling its grid row by row. The grid
  // sizes therefore decide which draws every later octave receives.
  for (int32_t i = 0; i <= 5; ++i) {
    const int32_t cell = i < 5 ? kOctaveCell[i] : 1;
    // A side shorter than the cell still gets one cell: w = h = 50 with cell 64 gives a 1 x 1
    // grid.
    const int32_t sw = std::max(w / cell, 1), sh = std::max(h / cell, 1);
    S.resize(size_t(sw) * size_t(sh));
    for (uint8_t& s : S) s = uint8_t(SRandNext(rnd));
    AddOctave(Q, w, h, S, sw, sh, i < 5 ? amount / kOctaveDivisor[i] : 0.125);
  }
  std::vector<float> kx, ky;
  int32_t hx = 0, hy = 0;
  GaussianWeightsFloat(w, h, 1.5f, kx, hx, ky, hy);
  // Scratch starts at 0, so a position whose column sums are 0 passes 0, not the accumulator, on
  // to the row pass.
  std::vector<uint8_t> scratch(Q.size(), 0);
  for (int32_t u = 0; u < w; ++u)
    BlurLine(
        h, ky, hy, [&](int32_t j) { return Q[size_t(j) * size_t(w) + size_t(u)]; },
        [&](int32_t j, uint8_t v) { scratch[size_t(j) * size_t(w) + size_t(u)] = v; });
  for (int32_t v = 0; v < h; ++v) {
    const size_t row = size_t(v) * size_t(w);
    BlurLine(
        w, kx, hx, [&](int32_t j) { return scratch[row + size_t(j)]; },
        [&](int32_t j, uint8_t value) { APattern[row + size_t(j)] = value; });
  }
  return true;
}

bool CloudsRocksOld(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                    TChannel& APatternChannel, Cardinal AColor, Cardinal ABase, uint32_t ASeed,
                    int32_t AWidth, int32_t AHeight, int32_t AContrast, int32_t ASoftness,
                    bool ARocks) {
  CBlockVMTC* image = ALayer.Image();
  if (image == nullptr) return false;
  // This check comes before the rectangle, so a zero contrast restores the source even when the
  // selection leaves nothing of the layer.
  if (AContrast <= 0) return image->copyArea(ASource);
  const int32_t w = std::min(AWidth, image->Width()), h = std::min(AHeight, image->Height());
  if (w < 1 || h < 1) return false;
  sRect r{};
  if (!GetFilterRect(ALayer, AMask, r)) return false;
  try {
    // The pattern starts from what the channel holds where it reaches.
    const bool inChannel = APatternChannel.isEnable() && APatternChannel.Width() >= w &&
                           APatternChannel.Height() >= h;
    // Outside the channel's reach the pattern starts from 0s, which survive only where the row
    // blur's sums are 0.
    std::vector<uint8_t> pattern(size_t(w) * size_t(h), 0);
    if (inChannel)
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          pattern[size_t(y) * size_t(w) + size_t(x)] = APatternChannel.getColor(x, y);
    if (!MakeCloudsRocksOldPattern(w, h, AContrast, ARocks, ASeed, pattern)) return false;
    // The finished pattern is written back into the channel's top-left w x h pixels.
    if (inChannel)
      for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
          *APatternChannel.seek(x, y) = pattern[size_t(y) * size_t(w) + size_t(x)];
    std::array<Cardinal, 256> cover{};
    // With a softness below 2, k <= 0, so -k < e < k never holds: every value covers 255 and no
    // division by 0 happens. Softness 64 gives k = 32, so value 144 has e = 16 and covers 16 * 255
    // / 32 = 127.
    const int32_t k = ASoftness / 2;
    for (int32_t n = 0; n < 256; ++n) {
      const int32_t e = n - 128;
      cover[size_t(n)] =
          !ARocks ? Cardinal(n) : (-k < e && e < k) ? Cardinal(std::abs(e) * 255 / k) : 255u;
    }
    const CLegacyWeight coverage(ALayer, AMask);
    const auto put = ALayer.MaskProtected() ? &PixelPutCoverage : &MixPixelAlphaOver;
    for (int32_t y = r.y0; y < r.y1; ++y) {
      // Rows tile from the rectangle's top and columns from the layer's column 0. With h = 100 and
      // r.y0 = 30, layer row 130 reads pattern row 0.
      const uint8_t* row = pattern.data() + size_t(y - r.y0) % size_t(h) * size_t(w);
      for (int32_t x = r.x0; x < r.x1; ++x) {
        if (coverage.At(x, y) <= 0) continue;
        sBGRA* d = image->seekPixelNC(x, y);
        // A null pixel stops the run part way and answers false; the pixels painted before it stay
        // painted.
        if (d == nullptr) return false;
        // The base goes in first at full coverage, then the pattern colour over it at the cover
        // table's value.
        put(d, ABase, 255);
        put(d, AColor, cover[row[size_t(x) % size_t(w)]]);
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
