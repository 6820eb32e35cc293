/*
 * Generates procedural patterns and paints them into the layer through the filter writers, scaled
 * by the selection weight. A diamond-square fractal on a power-of-two grid wraps at its edges,
 * with one channel for clouds and three for plasma. Its passes run in row bands whose random
 * streams jump ahead to where a single thread would be, so the pixels do not depend on the band
 * split. The clouds-and-rocks pattern sums six octaves of cosine-interpolated random grids, then
 * applies a wrapping value-weighted blur. Pattern values index a table of 256 precomputed colours.
 */
#include "main/filters/cloudsFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "main/brush/toolModel.h"
#include "main/filters/filterPixels.h"
#include "main/filters/filterRandom.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterThreads.h"
#include "main/filters/filterUtils.h"
#include "main/raster/layerMode.h"

namespace {

using detail::ClampByte;

// The smallest power of two at or above n (n >= 1).
[[nodiscard]] int32_t PowerOfTwoAtLeast(int32_t n) {
  // Doubles from 1 until reaching n: 5 gives 8 and 8 stays 8. Generate refuses sides above 2^30,
  // so p does not pass 2^30.
  int32_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

// The amplitude v / sqrt 2 rounded, kept where the generator's range fits.
[[nodiscard]] int32_t Amplitude(double v) {
  // Adding 0.5 and truncating rounds the non-negative values used here: v = 100 gives 70.71 + 0.5,
  // so 71. The clamp keeps the int32 conversion in range.
  const double a = std::trunc(v / std::numbers::sqrt2 + 0.5);
  return int32_t(std::clamp(a, 0.0, double(1 << 30)));
}

// Runs body(y0, y1) over the rows 0 .. rows - 1 in bands over the block's
// pool, or in one call without a block. The bands are cut by the row count
// alone, never by the threads.
template <class FBody>
bool RunBands(const sFlt4Params* APool, int32_t rows, FBody&& body) {
  if (rows <= 0) return true;
  if (APool == nullptr) return body(0, rows);
  // The rectangle is one column wide, so only its rows count, and body receives each band's first
  // and past-the-end row. A false from the band runner is passed back.
  return RunFilterRowBands(FilterBandPool(*APool), kFilterBandRows, sRect{{{0, 0, 1, rows}}}, body);
}

// The over-mix whose coverage is scaled by the colour's alpha.
void MixPixelOverSourceAlpha(psBGRA dst, Cardinal col, Cardinal a) {
  MixPixelAlphaOverSrc(dst, col, a);
}

using BlendRow = std::array<fptrPixelPut4core, kBlendModeCount>;

[[nodiscard]] std::array<BlendRow, 2> BuildBlendTable() {
  // Row 0 serves the unlocked layer and row 1 the transparency lock, matching FilterBlendTable's
  // index. Every mode takes its layer blend function, except linear dodge and burn, which add or
  // subtract with coverage instead.
  std::array<BlendRow, 2> t{};
  for (int32_t i = 0; i < kBlendModeCount; ++i) {
    const auto bm = TBlendMode(i);
    fptrPixelPut4core f = LayerParamTable[BlendModeToLayerMode(bm)].fnBlt;
    if (bm == bmDodgeLinear) f = &PixelAddCoverage;
    if (bm == bmBurnLinear) f = &PixelSubCoverage;
    t[0][i] = f;
    t[1][i] = f;
  }
  // These two modes are the only ones whose writer differs between the rows. Unlocked, they
  // over-mix with coverage scaled by the colour's alpha; locked, they put with coverage.
  for (const int32_t i : {int32_t(bmPassThrough), int32_t(bmStandard)}) {
    t[0][i] = &MixPixelOverSourceAlpha;
    t[1][i] = &PixelPutCoverage;
  }
  return t;
}

}  // namespace

const std::array<float, 256>& CosineRamp() {
  // Built once, on the first call. r[i] = (1 - cos(i pi / 256)) / 2 rises from 0 with a flat start
  // and end; i = 128 gives 0.5. The pattern uses it as a smoothed fraction for interpolation.
  static const std::array<float, 256> ramp = [] {
    std::array<float, 256> r{};
    for (int32_t i = 0; i < 256; ++i)
      r[size_t(i)] = float((1.0 - std::cos(double(i) * std::numbers::pi / 256.0)) / 2.0);
    return r;
  }();
  return ramp;
}

fptrPixelPut4core FilterBlendTable(bool ALock, uint32_t AMode) {
  static const std::array<BlendRow, 2> table = BuildBlendTable();
  // Modes at or past kBlendModeCount answer nullptr, which every caller here treats as failure.
  if (AMode >= uint32_t(kBlendModeCount)) return nullptr;
  return table[ALock ? 1 : 0][AMode];
}

// ---- The fractal.

template <class FStep>
bool TPlasma::RunStep(const sFlt4Params* APool, int32_t ADrawsPerCell, FStep&& AStep) {
  // One band row is one row of cells of side FSkip, so a band covers cols cells per row.
  const int32_t rows = FSize.y / FSkip;
  const int32_t cols = FSize.x / FSkip;
  // At a half step of 0 a cell writes points its neighbours read.
  const sFlt4Params* pool = FHalf == 0 ? nullptr : APool;
  return RunBands(pool, rows, [&](int32_t r0, int32_t r1) {
    SRand r = FRand;
    // Each band's copy of FRand skips the draws of all earlier rows, so the bands reproduce one
    // sequential run. For example, with 4 columns and 2 draws per cell, the band starting at row 3
    // skips 24 draws.
    SRandJumpAhead(r, uint64_t(r0) * uint64_t(cols) * uint64_t(ADrawsPerCell));
    AStep(r, r0, r1);
    return true;
  });
}

void TPlasma::FillStart(TPlasmaChannel* const* AChannels, int32_t ACount) {
  const size_t w = size_t(FSize.x);
  // Sets rows y0 .. y1 of every channel to 128, the neutral start value.
  const auto fill = [&](int32_t y0, int32_t y1) {
    for (int32_t k = 0; k < ACount; ++k)
      std::fill(AChannels[k]->data() + size_t(y0) * w, AChannels[k]->data() + size_t(y1) * w,
                uint8_t(128));
    return true;
  };
  // Without workers (no memory for them) the calling thread fills it all.
  if (!RunBands(FPool, FSize.y, fill)) fill(0, FSize.y);
}

void TPlasma::Init(int32_t AWidth, int32_t AHeight, float ARoughness, uint32_t ASeed) {
  // Sides are rounded up to powers of two so FMask can wrap coordinates with & and halving the
  // step reaches 1 exactly. FSkip starts at the larger side, so the first halving in Generate
  // gives cells of half that side.
  FSize = TPoint{PowerOfTwoAtLeast(AWidth), PowerOfTwoAtLeast(AHeight)};
  FMask = TPoint{FSize.x - 1, FSize.y - 1};
  FSkip = std::max(FSize.x, FSize.y);
  FHalf = FSkip / 2;
  FChannel1.Reset(size_t(FSize.x) * size_t(FSize.y));
  TPlasmaChannel* const chans[1] = {&FChannel1};
  FillStart(chans, 1);
  // The start amplitude is the roughness rounded. Callers here pass the record's roughness / 256,
  // so record values below 128 round to 0.
  FRandValue = int32_t(std::trunc(double(ARoughness) + 0.5));
  SRandInit(FRand, ASeed, -FRandValue, FRandValue);
  const int32_t hx = FSize.x / 2, hy = FSize.y / 2;
  // The four seed points lie half a side apart on each axis; each is 128 plus a draw, brought to a
  // byte.
  for (const TPoint pt : {TPoint{0, 0}, TPoint{hx, 0}, TPoint{0, hy}, TPoint{hx, hy}})
    FChannel1[At(pt.x, pt.y)] = ClampByte(128 + SRandNext(FRand));
}

void TPlasma::DiamondStep(SRand& ARand, int32_t r0, int32_t r1) {
  // Fills each cell's centre from its four corners. Because xr and yb are masked, cells on the
  // right and bottom edges read the left column and top row, so the pattern tiles. Example:
  // corners 100, 110, 120 and 130 sum to 460; adding 2 to round and shifting by 2 gives 115, and
  // the draw is added to that.
  const int32_t s = FSkip, hf = FHalf, cols = FSize.x / s;
  uint8_t* P = FChannel1.data();
  for (int32_t r = r0; r < r1; ++r) {
    const int32_t y = r * s, yb = (y + s) & FMask.y;
    for (int32_t c = 0; c < cols; ++c) {
      const int32_t x = c * s, xr = (x + s) & FMask.x;
      const int32_t sum = P[At(x, y)] + P[At(xr, y)] + P[At(x, yb)] + P[At(xr, yb)] + 2;
      P[At(x + hf, y + hf)] = ClampByte(SRandNext(ARand) + (sum >> 2));
    }
  }
}

void TPlasma::SquareStep(SRand& ARand, int32_t r0, int32_t r1) {
  const int32_t s = FSkip, hf = FHalf, cols = FSize.x / s;
  uint8_t* P = FChannel1.data();
  for (int32_t r = r0; r < r1; ++r) {
    // Writes each cell's top and left edge midpoints from four neighbours each. yu adds the height
    // to y - hf so the first row reads the centre of the last row of cells instead of a negative
    // row. Every point read was written by an earlier pass, so bands can run at once, except at a
    // half step of 0, where RunStep keeps to one thread.
    const int32_t y = r * s, yc = y + hf, yu = FSize.y - hf + y, yb = y + s;
    for (int32_t c = 0; c < cols; ++c) {
      const int32_t x = c * s, xm = x + hf, xr = x + s;
      const int32_t top = P[At(x, y)] + P[At(xr, y)] + P[At(xm, yu)] + P[At(xm, yc)] + 2;
      P[At(xm, y)] = ClampByte(SRandNext(ARand) + (top >> 2));
      // The left centre: the previous cell's, or across the wrap the last one's.
      const int32_t left = P[At(x, y)] + P[At(x - hf, yc)] + P[At(xm, yc)] + P[At(x, yb)] + 2;
      P[At(x, yc)] = ClampByte(SRandNext(ARand) + (left >> 2));
    }
  }
}

void TPlasma3::Init(int32_t AWidth, int32_t AHeight, float ARoughness, uint32_t ASeed) {
  // Sets up like TPlasma::Init but with three channels; at each seed point the draws go to
  // channels 1, 2 and 3 in turn.
  FSize = TPoint{PowerOfTwoAtLeast(AWidth), PowerOfTwoAtLeast(AHeight)};
  FMask = TPoint{FSize.x - 1, FSize.y - 1};
  FSkip = std::max(FSize.x, FSize.y);
  FHalf = FSkip / 2;
  const size_t n = size_t(FSize.x) * size_t(FSize.y);
  FChannel1.Reset(n);
  FChannel2.Reset(n);
  FChannel3.Reset(n);
  TPlasmaChannel* const chans[3] = {&FChannel1, &FChannel2, &FChannel3};
  FillStart(chans, 3);
  FRandValue = int32_t(std::trunc(double(ARoughness) + 0.5));
  SRandInit(FRand, ASeed, -FRandValue, FRandValue);
  const int32_t hx = FSize.x / 2, hy = FSize.y / 2;
  for (const TPoint pt : {TPoint{0, 0}, TPoint{hx, 0}, TPoint{0, hy}, TPoint{hx, hy}}) {
    FChannel1[At(pt.x, pt.y)] = ClampByte(128 + SRandNext(FRand));
    FChannel2[At(pt.x, pt.y)] = ClampByte(128 + SRandNext(FRand));
    FChannel3[At(pt.x, pt.y)] = ClampByte(128 + SRandNext(FRand));
  }
}

void TPlasma3::DiamondStep(SRand& ARand, int32_t r0, int32_t r1) {
  const int32_t s = FSkip, hf = FHalf, cols = FSize.x / s;
  uint8_t* const chans[3] = {FChannel1.data(), FChannel2.data(), FChannel3.data()};
  for (int32_t r = r0; r < r1; ++r) {
    const int32_t y = r * s, yb = (y + s) & FMask.y;
    for (int32_t c = 0; c < cols; ++c) {
      const int32_t x = c * s, xr = (x + s) & FMask.x;
      // Within a cell the draws go to channels 1, 2 and 3 in that order. A band replays exactly
      // this order after its jump, so the per-cell count must match the one RunStep is given.
      for (uint8_t* P : chans) {
        const int32_t sum = P[At(x, y)] + P[At(xr, y)] + P[At(x, yb)] + P[At(xr, yb)] + 2;
        P[At(x + hf, y + hf)] = ClampByte(SRandNext(ARand) + (sum >> 2));
      }
    }
  }
}

void TPlasma3::SquareStep(SRand& ARand, int32_t r0, int32_t r1) {
  const int32_t s = FSkip, hf = FHalf, cols = FSize.x / s;
  uint8_t* const chans[3] = {FChannel1.data(), FChannel2.data(), FChannel3.data()};
  for (int32_t r = r0; r < r1; ++r) {
    const int32_t y = r * s, yc = y + hf, yu = FSize.y - hf + y, yb = y + s;
    for (int32_t c = 0; c < cols; ++c) {
      const int32_t x = c * s, xm = x + hf, xr = x + s;
      for (uint8_t* P : chans) {
        const int32_t top = P[At(x, y)] + P[At(xr, y)] + P[At(xm, yu)] + P[At(xm, yc)] + 2;
        P[At(xm, y)] = ClampByte(SRandNext(ARand) + (top >> 2));
      }
      // All three top midpoints draw before any left one, so a cell takes six draws here, twice
      // the diamond step's three.
      for (uint8_t* P : chans) {
        const int32_t left = P[At(x, y)] + P[At(x - hf, yc)] + P[At(xm, yc)] + P[At(x, yb)] + 2;
        P[At(x, yc)] = ClampByte(SRandNext(ARand) + (left >> 2));
      }
    }
  }
}

bool TPlasma::Generate(int32_t AWidth, int32_t AHeight, float ARoughness, uint32_t ASeed,
                       const sFlt4Params* APool) {
  // Sides past 2^30 are refused so PowerOfTwoAtLeast cannot overflow, and a roughness that is not
  // a finite number is refused before anything is written.
  if (AWidth < 1 || AHeight < 1 || AWidth > (1 << 30) || AHeight > (1 << 30)) return false;
  if (!std::isfinite(ARoughness)) return false;
  FPool = APool;
  Init(AWidth, AHeight, ARoughness, ASeed);
  const int32_t k = DiamondDraws();
  do {
    FSkip /= 2;
    FHalf /= 2;
    // A 1 x 1 pattern has no cells: it keeps its start values.
    if (FSkip == 0) break;
    // The diamond amplitude is roughness * FSkip / sqrt 2 and the square amplitude is that again /
    // sqrt 2. With roughness 1.0 and FSkip 128, 90.51 rounds to 91, then 91 / sqrt 2 = 64.35
    // rounds to 64. The generator is re-initialised from ASeed under each new range.
    FRandValue = Amplitude(double(ARoughness) * double(FSkip));
    SRandInit(FRand, ASeed, -FRandValue, FRandValue);
    if (!RunStep(APool, k, [this](SRand& r, int32_t r0, int32_t r1) { DiamondStep(r, r0, r1); }))
      return false;
    FRandValue = Amplitude(double(FRandValue));
    SRandInit(FRand, ASeed, -FRandValue, FRandValue);
    if (!RunStep(APool, 2 * k, [this](SRand& r, int32_t r0, int32_t r1) { SquareStep(r, r0, r1); }))
      return false;
  } while (FSkip > 2);
  return true;
}

// ---- Clouds and plasma.

namespace {

bool RenderClouds(sFlt4Params& p, Cardinal A, Cardinal B, uint32_t seed, uint32_t roughness,
                  uint32_t mode, uint32_t opacity) {
  // A mode outside the table fails before any work. The pattern covers the mask rectangle rounded
  // up to powers of two, with roughness / 256 as its amplitude scale.
  const fptrPixelPut4core writer = FilterBlendTable(p.layerPrt, mode);
  if (writer == nullptr) return false;
  const sRect& mr = p.maskRect;
  TPlasma plasma;
  if (!plasma.Generate(mr.x1 - mr.x0, mr.y1 - mr.y0, float(double(roughness) / 256.0), seed, &p))
    return false;
  // The colour depends on the pattern value alone.
  std::array<Cardinal, 256> tone{};
  // tone[n] is colour A with B put over it at coverage n, so a lookup replaces a blend for each
  // pixel.
  for (uint32_t n = 0; n < 256; ++n) {
    sBGRA c{.all = A};
    PixelPutCoverage(&c, B, n);
    tone[n] = c.all;
  }
  const int32_t mx = plasma.Width() - 1, my = plasma.Height() - 1;
  return filterdetail::ForEachWeightedPixel(p, [&](sBGRA& d, int32_t x, int32_t y, int32_t w) {
    // The selection weight scaled by the opacity: weight 255 and opacity 128 give about 128.
    // Pixels of weight 0 are skipped.
    const Cardinal m = MulDiv255(Cardinal(w), opacity);
    if (m == 0) return;
    // Coordinates are taken from the mask origin and masked to the power-of-two pattern, so any
    // pixel past the rectangle wraps onto it.
    writer(&d, tone[plasma.Value((x - mr.x0) & mx, (y - mr.y0) & my)], m);
  });
}

}  // namespace

bool FilterClouds4(sFlt4Params* param, const void* obj, int32_t len) {
  // The record is four words: colour A, colour B, the seed, then the roughness in data3.w0, the
  // blend mode in the low seven bits of data3.b2 and the opacity in data3.b3.
  if (!CheckFlt4Params(param) || len != kFltObj4Size || obj == nullptr) return false;
  const auto& r = *static_cast<const sFltObj4*>(obj);
  return RenderClouds(*param, Cardinal(r.data0.all), Cardinal(r.data1.all), uint32_t(r.data2.all),
                      r.data3.w0, r.data3.b2 & 0x7Fu, r.data3.b3);
}

bool FilterPlasma4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj4Size || obj == nullptr) return false;
  const auto& r = *static_cast<const sFltObj4*>(obj);
  const uint32_t seed = uint32_t(r.data0.all);
  const uint32_t roughness = r.data1.w1;
  // A nonzero data1.b0 renders one-channel clouds instead, from 0xFF000000 to all-ones. The same
  // seed, roughness, mode and opacity are repacked into a clouds record.
  if (r.data1.b0 != 0) {
    LDATA mode{0};
    mode.w0 = uint16_t(roughness);
    mode.b2 = r.data2.b0;
    mode.b3 = r.data2.b1;
    const sFltObj4 clouds{LDATA{.all = int32_t(0xFF000000u)}, LDATA{.all = -1},
                          LDATA{.all = int32_t(seed)}, mode};
    return FilterClouds4(param, &clouds, kFltObj4Size);
  }
  sFlt4Params& p = *param;
  const fptrPixelPut4core writer = FilterBlendTable(p.layerPrt, r.data2.b0);
  if (writer == nullptr) return false;
  const uint32_t opacity = r.data2.b1;
  const sRect& mr = p.maskRect;
  TPlasma3 plasma;
  if (!plasma.Generate(mr.x1 - mr.x0, mr.y1 - mr.y0, float(double(roughness) / 256.0), seed, &p))
    return false;
  const int32_t mx = plasma.Width() - 1, my = plasma.Height() - 1;
  return filterdetail::ForEachWeightedPixel(p, [&](sBGRA& d, int32_t x, int32_t y, int32_t w) {
    const Cardinal m = MulDiv255(Cardinal(w), opacity);
    if (m == 0) return;
    const int32_t u = (x - mr.x0) & mx, v = (y - mr.y0) & my;
    // Channel 1 fills the low byte, channel 2 the next and channel 3 the one above that, with an
    // alpha byte of 0xFF.
    const Cardinal c = Cardinal(plasma.Row1(v)[u]) | (Cardinal(plasma.Row2(v)[u]) << 8) |
                       (Cardinal(plasma.Row3(v)[u]) << 16) | 0xFF000000u;
    writer(&d, c, m);
  });
}

// ---- Clouds and rocks.

namespace {

// Octave i samples a random grid with one point per kOctaveCell[i] pixels (at least one per axis)
// and adds it at k / kOctaveDivisor[i]; the last octave uses a fixed 0.125.
constexpr int32_t kOctaveCell[6] = {64, 32, 16, 8, 3, 1};
constexpr int32_t kOctaveDivisor[6] = {2, 3, 4, 8, 12, 8};

// (v mod n) in 0 .. n - 1 for any v.
[[nodiscard]] int32_t Wrap(int32_t v, int32_t n) {
  // The C++ remainder keeps the sign of v, so a negative remainder is moved up by n: Wrap(-3, 5)
  // is 2.
  const int32_t r = v % n;
  return r < 0 ? r + n : r;
}

// One blur pass along an axis: out(i) over the positions i - radius ..
// i + radius (wrapping) of the line, value-weighted. get(k) reads position k.
template <class FGet>
[[nodiscard]] uint8_t BlurAt(int32_t i, int32_t n, const std::vector<uint32_t>& K, int32_t radius,
                             FGet&& get) {
  // The kernel has n weights centred on n / 2. Taps whose weight index falls outside 0 .. n - 1
  // are skipped, and the pixel positions wrap. Each value counts by its own size: values 0 and 200
  // under equal weights give 40000k / 200k = 200, so dark pixels do not pull bright ones down.
  const int32_t c = n / 2;
  uint32_t num = 0, den = 0;
  for (int32_t d = -radius; d <= radius; ++d) {
    const int32_t wi = c + d;
    if (wi < 0 || wi >= n) continue;
    const uint32_t k = K[size_t(wi)];
    const uint32_t f = get(Wrap(i + d, n));
    num += f * f * k;
    den += f * k;
  }
  // A window of zeros keeps the value the output starts from, 0.
  return den == 0 ? 0 : uint8_t(num / den);
}

}  // namespace

bool MakeCloudsRocksPattern(const sFlt4Params& param, int32_t pw, int32_t ph, int32_t contrast,
                            bool rocks, uint32_t seed, std::vector<uint8_t>& out) {
  if (pw < 1 || ph < 1) return false;
  // Rocks use half the clouds scale: contrast 100 gives k = 0.5 for rocks and 1.0 for clouds.
  const float k = rocks ? float(double(contrast) * 0.005) : float(double(contrast) * 0.01);
  const std::array<float, 256>& ramp = CosineRamp();
  // Q accumulates the octaves from a neutral 128; each octave adds a signed term around it.
  std::vector<uint8_t> Q(size_t(pw) * size_t(ph), 128);
  SRand rnd{};
  SRandInit(rnd, seed, 0, 255);
  // One stream, seeded once, feeds all six octaves in order. drawn counts the values used so far,
  // and each band jumps to drawn + y0 * sw, so every grid matches a sequential fill.
  uint64_t drawn = 0;
  std::vector<uint8_t> S;
  for (int32_t i = 0; i < 6; ++i) {
    const int32_t sw = std::max(pw / kOctaveCell[i], 1), sh = std::max(ph / kOctaveCell[i], 1);
    S.assign(size_t(sw) * size_t(sh), 0);
    if (!RunBands(&param, sh, [&](int32_t y0, int32_t y1) {
          SRand r = rnd;
          SRandJumpAhead(r, drawn + uint64_t(y0) * uint64_t(sw));
          for (size_t j = size_t(y0) * size_t(sw); j < size_t(y1) * size_t(sw); ++j)
            S[j] = uint8_t(SRandNext(r));
          return true;
        }))
      return false;
    drawn += uint64_t(sw) * uint64_t(sh);
    const float a = i == 5 ? 0.125f : float(double(k) / double(kOctaveDivisor[i]));
    // The steps are the 16.16 grid distance per pixel: bits 16 and up give the grid cell, and bits
    // 8 .. 15 give an 8-bit fraction for the ramp. For pw = 256 and a 64-pixel cell, sw = 4 and
    // stepX = 1024; u = 100 gives fx = 102400, cell 1 and fraction 144.
    const int32_t stepX = int32_t(int64_t(sw) * 65536 / pw);
    const int32_t stepY = int32_t(int64_t(sh) * 65536 / ph);
    if (!RunBands(&param, ph, [&](int32_t y0, int32_t y1) {
          for (int32_t v = y0; v < y1; ++v) {
            const int64_t fy = int64_t(v) * stepY;
            const double wy = ramp[size_t((fy >> 8) & 255)];
            // The following cell is taken modulo the grid size, so the last cell blends back
            // toward the first and the pattern tiles.
            const int32_t r0 = int32_t((fy >> 16) % sh), r1 = int32_t(((fy >> 16) + 1) % sh);
            const uint8_t* s0 = S.data() + size_t(r0) * size_t(sw);
            const uint8_t* s1 = S.data() + size_t(r1) * size_t(sw);
            uint8_t* q = Q.data() + size_t(v) * size_t(pw);
            for (int32_t u = 0; u < pw; ++u) {
              const int64_t fx = int64_t(u) * stepX;
              const double wx = ramp[size_t((fx >> 8) & 255)];
              const int32_t c0 = int32_t((fx >> 16) % sw), c1 = int32_t(((fx >> 16) + 1) % sw);
              const int32_t p00 = s0[c0], p10 = s0[c1], p01 = s1[c0], p11 = s1[c1];
              // This is bilinear interpolation with cosine-smoothed weights, less 128, so a grid
              // value of 128 adds nothing.
              const double t = double(p11 + p00 - p01 - p10) * wx * wy + wy * double(p01 - p00) +
                               wx * double(p10 - p00) + double(p00) - 128.0;
              const double value = double(a) * t + double(q[u]) + 0.5;
              // Adding 0.5 and truncating rounds non-negative sums. The clamp to -1 .. 256 bounds
              // the int conversion for any amplitude before ClampByte brings the value to a byte.
              q[u] = ClampByte(int32_t(std::clamp(std::trunc(value), -1.0, 256.0)));
            }
          }
          return true;
        }))
      return false;
  }
  // The value-weighted blur, vertical then horizontal, both wrapping.
  std::vector<uint32_t> KX, KY;
  int32_t rx = 0, ry = 0;
  // The kernels have sigma 1.5 and need one weight per position of the side, since BlurAt indexes
  // them up to n - 1; the radius is how far BlurAt walks.
  GaussianWeights16(pw, 1.5f, KX, rx);
  GaussianWeights16(ph, 1.5f, KY, ry);
  std::vector<uint8_t> T(Q.size(), 0);
  // The vertical pass reads whole columns of Q, which is complete by now, and writes only its
  // band's rows of T, so the bands do not overlap.
  if (!RunBands(&param, ph, [&](int32_t y0, int32_t y1) {
        for (int32_t v = y0; v < y1; ++v)
          for (int32_t u = 0; u < pw; ++u)
            T[size_t(v) * size_t(pw) + size_t(u)] = BlurAt(
                v, ph, KY, ry, [&](int32_t j) { return uint32_t(Q[size_t(j) * size_t(pw) + size_t(u)]); });
        return true;
      }))
    return false;
  out.assign(Q.size(), 0);
  // The horizontal pass reads only row v of T, so it needs nothing beyond the finished vertical
  // pass.
  return RunBands(&param, ph, [&](int32_t y0, int32_t y1) {
    for (int32_t v = y0; v < y1; ++v) {
      const uint8_t* t = T.data() + size_t(v) * size_t(pw);
      uint8_t* o = out.data() + size_t(v) * size_t(pw);
      for (int32_t u = 0; u < pw; ++u)
        o[u] = BlurAt(u, pw, KX, rx, [t](int32_t j) { return uint32_t(t[j]); });
    }
    return true;
  });
}

bool MakeCloudsRocks(sFlt4Params& param, Cardinal color2, Cardinal color1, int32_t softness,
                     int32_t contrast, int32_t height, int32_t width, uint32_t seed) {
  if (width <= 0 || height <= 0) return false;
  // A contrast at or below 0 leaves the layer unchanged and counts as success.
  if (contrast <= 0) return true;
  sFlt4Params& p = param;
  // The pattern tile is clipped to the layer's size.
  const int32_t pw = std::min(width, p.layerTC->Width());
  const int32_t ph = std::min(height, p.layerTC->Height());
  const bool rocks = softness > 0;
  std::vector<uint8_t> Q;
  if (!MakeCloudsRocksPattern(p, pw, ph, contrast, rocks, seed, Q)) return false;
  // Under the transparency lock the writer puts with coverage; otherwise it mixes over with alpha.
  const fptrPixelPut4core writer = p.layerPrt ? &PixelPutCoverage : &MixPixelAlphaOver;
  // The colour of each pattern value: colour 1 mixed toward colour 2 by the
  // value itself (clouds) or by the ridge's distance from the middle (rocks).
  std::array<Cardinal, 256> tone{};
  for (int32_t n = 0; n < 256; ++n) {
    Cardinal t = Cardinal(n);
    if (rocks) {
      const int32_t o = std::abs(n - 128);
      t = 255;
      // Rocks colour by distance from the middle value. Up to o = softness / 2 the coverage rises
      // as o * 510 / softness, and beyond that it is 255. With softness 100, n = 148 gives o = 20
      // and 20 * 5.1 = 102. At 2o = softness the formula also gives 255, so the curve has no step.
      if (2 * o < softness) t = Cardinal(std::trunc(double(o) * (510.0 / double(softness)) + 0.5));
    }
    sBGRA c{.all = color1};
    PixelPutCoverage(&c, color2, t);
    tone[size_t(n)] = c.all;
  }
  // The tiles start at the layer origin: pixel (x, y) takes the pattern at
  // (x mod pw, y mod ph).
  const sRect r = filterdetail::LayerDstRect(p);
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return true;
  // Without an effect mask every pixel takes the full weight 255, and FilterWeight is not called.
  const bool all = p.fnEffectMask == &EffectMaskNone;
  return RunFilterRowBands(p, r, [&](int32_t y0, int32_t y1) {
    auto run = [&](sBGRA* d, int32_t x, int32_t y, int32_t n) {
      const uint8_t* row = Q.data() + size_t(y % ph) * size_t(pw);
      // u follows x mod pw by counting and wrapping at pw, not by dividing at each pixel.
      int32_t u = x % pw;
      for (int32_t i = x; i < x + n; ++i, ++d) {
        const int32_t m = all ? 255 : FilterWeight(p, i, y);
        if (m != 0) writer(d, tone[row[u]], Cardinal(m));
        if (++u == pw) u = 0;
      }
    };
    // run treats d as n consecutive layer pixels starting at (x, y), and y selects the pattern row
    // as y mod ph.
    return filterdetail::WalkTileRuns(*p.layerTC, r, y0, y1, run);
  });
}

bool FilterCloudsRocks4(sFlt4Params* param, const void* obj, int32_t len) {
  // The record is six words: data0 colour 2, data1 colour 1, data2 the seed, data3 the tile width
  // (w0) and height (w1), and data4 the contrast (w0) and softness (w1).
  if (!CheckFlt4Params(param) || len != kFltObj6Size || obj == nullptr) return false;
  const auto& r = *static_cast<const sFltObj6*>(obj);
  return MakeCloudsRocks(*param, Cardinal(r.data0.all), Cardinal(r.data1.all), r.data4.w1,
                         r.data4.w0, r.data3.w1, r.data3.w0, uint32_t(r.data2.all));
}
