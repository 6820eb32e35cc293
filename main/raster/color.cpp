#include "main/raster/color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "main/raster/fixedPoint.h"

namespace {

// Rounding rules used throughout this unit:
//  - "x * 32897 >> 23" is x / 255 for the products of two bytes that occur;
//  - FixedMul, the 16.16 multiply, takes the signed 64-bit product >> 16
//    (floor) and keeps the low 32 bits;
//  - IntDivToFixed, the 16.16 division, is round(a / b * 65536), ties to even;
//  - plain "/" on integers truncates toward zero, as the conversions expect.

constexpr int32_t kOne = 65536;          // 1.0 as a 16.16 fraction
constexpr int32_t kDeg = 65536;          // one degree in 16.16
constexpr int64_t kDeg60 = 60 * kDeg;    // $3C0000
constexpr int64_t kDeg360 = 360 * kDeg;  // $1680000
constexpr int32_t kFull = 0xFF0000;      // 255 in the model records

uint8_t lowByte(int64_t v) {
  return uint8_t(uint64_t(v) & 0xFFu);
}

// Shared core of the two 16.16 forward conversions. r, g, b are the channel
// fractions (65536 = 1.0) of bytes 0, 1 and 2; byte0 is the raw byte 0.
void hslFixFromFractions(int32_t byte0, int32_t r, int32_t g, int32_t b, sHSLFix& out) {
  const int32_t mx = std::max({r, g, b});
  const int32_t mn = std::min({r, g, b});
  if (mx == mn) {
    out.h = 0;
    out.s = 0;
    out.l = byte0 << 16;
    return;
  }
  const int32_t diff = mx - mn;
  const int32_t sum = mx + mn;
  const int32_t m = sum / 2;
  // Neither divisor can be 0: sum = 0 or sum = 2.0 only for grey, handled above.
  const int32_t s = m <= kOne / 2 ? IntDivToFixed(diff, sum) : IntDivToFixed(diff, 2 * kOne - sum);
  int32_t h;
  if (r == mx)
    h = IntDivToFixed(g - b, diff);
  else if (g == mx)
    h = IntDivToFixed(b - r, diff) + 2 * kOne;
  else
    h = IntDivToFixed(r - g, diff) + 4 * kOne;
  h *= 60;
  if (h < 0) h += int32_t(kDeg360);
  out.h = h;
  out.l = m * 255;
  out.s = s * 255;
}

// The piecewise-linear channel of the HSL model for a hue already in
// [0, 360 deg]; m1, m2 are 16.16 fractions. Returns the byte value. Lightness
// and saturation within 0..255 keep m1 and m2 within 0..1.0; a saturation
// pushed past 255 (a curve above 1.0) is clamped rather than wrapped.
int32_t hslChannel(int64_t m1, int64_t m2, int64_t h) {
  int64_t v;
  if (h < kDeg60)
    v = m1 + (m2 - m1) * h / kDeg60;
  else if (h <= 0xB3FFFF)
    v = m2;
  else if (h <= 0xEFFFFF)
    v = m1 + (m2 - m1) * (240 * kDeg - h) / kDeg60;
  else
    v = m1;
  return int32_t(std::clamp<int64_t>((v * 255) >> 16, 0, 255));
}

// m1 and m2 of the HSL model from the 16.16 fractions L and S.
void hslM1M2(int32_t L, int32_t S, int32_t& m1, int32_t& m2) {
  m2 = L > kOne / 2 ? S + L - FixedMul(S, L) : FixedMul(L, kOne + S);
  m1 = 2 * L - m2;
}

// The channels of hue sector `sector` (0..5, 60 degrees each) from the
// largest value, the one rising through the sector, the one falling and the
// smallest. False, nothing set, for a sector outside 0..5.
template <class T>
bool SectorChannels(int64_t sector, T hi, T rising, T falling, T lo, T& r, T& g, T& b) {
  switch (sector) {
    case 0:
      r = hi, g = rising, b = lo;
      return true;
    case 1:
      r = falling, g = hi, b = lo;
      return true;
    case 2:
      r = lo, g = hi, b = rising;
      return true;
    case 3:
      r = lo, g = falling, b = hi;
      return true;
    case 4:
      r = rising, g = lo, b = hi;
      return true;
    case 5:
      r = hi, g = lo, b = falling;
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Luminance and distance

int32_t ColorDistanceSq(sBGRA a, sBGRA b) {
  const int32_t db = int32_t(a.B) - b.B;
  const int32_t dg = int32_t(a.G) - b.G;
  const int32_t dr = int32_t(a.R) - b.R;
  return db * db + dg * dg + dr * dr;
}

namespace {
int32_t distanceToBGR(const sBGR& c, sBGRA p) {
  sBGRA q{};
  q.B = c.B;
  q.G = c.G;
  q.R = c.R;
  return ColorDistanceSq(q, p);
}
}  // namespace

int32_t FindNearestColor(const sBGR& c, const sBGRA* palette, int32_t count) {
  int32_t best = 0;
  int32_t bestDist = 0x100000;  // above every real distance (at most 3 * 255^2)
  for (int32_t i = 0; i < count; ++i) {
    const int32_t d = distanceToBGR(c, palette[i]);
    if (d == 0) return i;
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

int32_t FindFarthestColor(const sBGR& c, const sBGRA* palette, int32_t count) {
  int32_t best = 0;
  int32_t bestDist = -1;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t d = distanceToBGR(c, palette[i]);
    if (d > bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

// ---------------------------------------------------------------------------
// Channel order

void RGBToBGR3(const uint8_t* src, uint8_t* dst) {
  const uint8_t b0 = src[0], b1 = src[1], b2 = src[2];
  dst[0] = b2;
  dst[1] = b1;
  dst[2] = b0;
}

void BGRToRGB3(const uint8_t* src, uint8_t* dst) {
  RGBToBGR3(src, dst);
}

void ExpandBGRToBGRA(sBGRA* dst, const sBGR* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    dst[i].B = src[i].B;
    dst[i].G = src[i].G;
    dst[i].R = src[i].R;
  }
}

void PackBGRAToBGR(sBGR* dst, const sBGRA* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    dst[i].B = src[i].B;
    dst[i].G = src[i].G;
    dst[i].R = src[i].R;
  }
}

// ---------------------------------------------------------------------------
// HSL, integer form

void BGRToHSL8(const sBGRA* p, sHSL8& out) {
  // About x * 65536 / 255, truncated; 255 gives exactly 65536.
  auto scale = [](uint8_t x) { return int32_t((uint64_t(x) * 0x80810000u) >> 23); };
  const int32_t r = scale(p->R);
  const int32_t g = scale(p->G);
  const int32_t b = scale(p->B);
  const int32_t mx = std::max({r, g, b});
  const int32_t mn = std::min({r, g, b});
  if (mx == mn) {
    out.h = 0;
    out.s = 0;
    out.l = (mx * 255) >> 16;
    return;
  }
  const int32_t diff = mx - mn;
  int32_t h;
  if (r == mx)
    h = (g - b) * 60 / diff;
  else if (g == mx)
    h = (b - r) * 60 / diff + 120;
  else
    h = (r - g) * 60 / diff + 240;
  if (h < 0) h += 360;
  const int32_t t = (mx + mn) * 255;
  out.h = h;
  out.l = t >> 17;
  // Neither divisor can be 0: both ends need max = min, handled above.
  out.s = t > 0xFFFFFF ? diff * 255 / (131072 - mx - mn) : diff * 255 / (mx + mn);
}

void HSL8ToBGR(const sHSL8& hsl, uint8_t* out) {
  const int64_t l = hsl.l;
  if (hsl.s == 0) {
    out[0] = out[1] = out[2] = lowByte(l);
    return;
  }
  const int64_t t = int64_t(hsl.h) * 1092;
  const int64_t sector = t >> 16;
  const int64_t frac = t - sector * 65536;
  const int64_t c = int64_t(hsl.s) * (l > 127 ? (255 - l) * 2 : l * 2);
  const int64_t C = (c * 32897) >> 23;
  const uint8_t lo = lowByte(l - (C >> 1));
  const uint8_t hi = lowByte(lo + C);
  const int64_t d = (C * (frac - 32768)) >> 16;
  const uint8_t up = lowByte(l + d);
  const uint8_t down = lowByte((l * 65536 - C * (frac - 32768)) >> 16);
  uint8_t r, g, b;
  if (!SectorChannels(sector, hi, up, down, lo, r, g, b)) return;  // hue outside 0..360
  out[0] = b;
  out[1] = g;
  out[2] = r;
}

// ---------------------------------------------------------------------------
// HSL, 16.16 form

void RGBToHSLFix(const uint8_t* p, sHSLFix& out) {
  auto scale = [](uint8_t x) { return (int32_t(x) << 16) / 255; };
  hslFixFromFractions(p[0], scale(p[0]), scale(p[1]), scale(p[2]), out);
}

void HSLFixToRGB(const sHSLFix& hsl, uint8_t* out) {
  if (hsl.s == 0) {
    out[0] = out[1] = out[2] = lowByte(hsl.l >> 16);
    return;
  }
  int32_t m1, m2;
  hslM1M2(hsl.l / 255, hsl.s / 255, m1, m2);
  // Folds any hue into [0, 360 deg]: above 360 into (0, 360], below 0 into [0, 360).
  auto channel = [&](int64_t h) {
    if (h > kDeg360)
      h = (h - 1) % kDeg360 + 1;
    else if (h < 0)
      h = kDeg360 - 1 - (kDeg360 - 1 - h) % kDeg360;
    return lowByte(hslChannel(m1, m2, h));
  };
  const int64_t h = hsl.h;
  out[0] = channel(h + 120 * kDeg);
  out[1] = channel(h);
  out[2] = channel(h - 120 * kDeg);
}

void ColorToHSL(sBGRA c, sHSLFix& out) {
  const uint8_t rgb[3] = {c.R, c.G, c.B};
  RGBToHSLFix(rgb, out);
}

void HSLToColor(const sHSLFix& hsl, sBGR& out) {
  uint8_t rgb[3];
  HSLFixToRGB(hsl, rgb);
  out.R = rgb[0];
  out.G = rgb[1];
  out.B = rgb[2];
}

void BGRToHSL(Cardinal c, sHSLFix& out) {
  auto scale = [](uint32_t x) { return int32_t((x * 32897u) >> 7); };
  const uint32_t b0 = c & 0xFFu, b1 = (c >> 8) & 0xFFu, b2 = (c >> 16) & 0xFFu;
  hslFixFromFractions(int32_t(b0), scale(b0), scale(b1), scale(b2), out);
}

int32_t HueToChannel(int32_t m1, int32_t m2, int32_t h) {
  // Whole turns are removed; a hue of exactly 360 deg and one of 0 give the
  // same value (m1), so the choice of end does not matter.
  int64_t hh = int64_t(h) % kDeg360;
  if (hh < 0) hh += kDeg360;
  return hslChannel(m1, m2, hh);
}

void HSLToBGR(const sHSLFix& hsl, uint8_t* out) {
  if (hsl.s == 0) {
    out[0] = out[1] = out[2] = lowByte(hsl.l >> 16);
    return;
  }
  const int32_t L = int32_t((int64_t(hsl.l) * 32897) >> 23);
  const int32_t S = int32_t((int64_t(hsl.s) * 32897) >> 23);
  int32_t m1, m2;
  hslM1M2(L, S, m1, m2);
  const int64_t h = hsl.h;
  auto channel = [&](int64_t hue) {
    hue %= kDeg360;
    if (hue < 0) hue += kDeg360;
    return lowByte(hslChannel(m1, m2, hue));
  };
  out[0] = channel(h + 120 * kDeg);
  out[1] = channel(h);
  out[2] = channel(h - 120 * kDeg);
}

// ---------------------------------------------------------------------------
// Hue, chroma, luma

namespace {

// Per sector of 60 degrees: the largest, middle and smallest channel (0 = R,
// 1 = G, 2 = B), and the denominator of the reduced chroma written as
// (k - w_middle X) - sub.
template <class F>
struct HcySector {
  int largest, middle, smallest;
  F k, sub;
};

// The weights and sector constants written as literals of the wide type, so
// that each is the decimal value rounded once to that type.
template <class F>
struct HcyConstants;

template <>
struct HcyConstants<long double> {
  static constexpr long double kW[3] = {0.2989L, 0.5866L, 0.1145L};  // R, G, B
  static constexpr HcySector<long double> kSectors[6] = {
      {0, 1, 2, 0.7011L, 0.0L},  // 0.7011 - 0.5866X
      {1, 0, 2, 1.0L, 0.5866L},  // 1 - 0.2989X - 0.5866
      {1, 2, 0, 0.4134L, 0.0L},  // 0.4134 - 0.1145X
      {2, 1, 0, 1.0L, 0.1145L},  // 1 - 0.5866X - 0.1145
      {2, 0, 1, 1.0L, 0.1145L},  // 1 - 0.2989X - 0.1145
      {0, 2, 1, 0.7011L, 0.0L},  // 0.7011 - 0.1145X
  };
};

template <>
struct HcyConstants<double> {
  static constexpr double kW[3] = {0.2989, 0.5866, 0.1145};
  static constexpr HcySector<double> kSectors[6] = {
      {0, 1, 2, 0.7011, 0.0}, {1, 0, 2, 1.0, 0.5866}, {1, 2, 0, 0.4134, 0.0},
      {2, 1, 0, 1.0, 0.1145}, {2, 0, 1, 1.0, 0.1145}, {0, 2, 1, 0.7011, 0.0},
  };
};

// The model's evaluation with every expression in the wide type W: each named
// value rounded to single precision when it is stored, the weights as W
// constants. Y, C and X are the stored fractions luma / 255, chroma / 255 and
// 1 - |(hue mod 120) / 60 - 1|; toByte rounds x * 255 to nearest, ties to even.
// The model's first stored values, XC = X C and o, the smallest channel of the
// colour as it is, and the branch it takes from them: 0 the colour as it is,
// 1 the chroma reduced, 2 below black.
struct HcyStart {
  float XC, o;
  int32_t branch;
};

template <class W>
HcyStart HcyBegin(int32_t hue, float Y, float C, float X) {
  using K = HcyConstants<W>;
  const HcySector<W>& sec = K::kSectors[hue / 60];
  const W wL = K::kW[sec.largest];
  const W wM = K::kW[sec.middle];
  const float XC = W(X) * W(C);
  const float o = W(Y) - (wL * W(C) + wM * W(XC));
  int32_t branch = 0;
  if (o >= 0 && W(C) + W(o) > W(1)) {
    branch = 1;
  } else if (o < 0) {
    branch = 2;
  }
  return HcyStart{XC, o, branch};
}

template <class W, class ToByte>
void HcyCore(uint8_t* out, int32_t hue, float Y, float C, float X, ToByte toByte) {
  using K = HcyConstants<W>;
  const HcySector<W>& sec = K::kSectors[hue / 60];
  const W wL = K::kW[sec.largest];
  const W wM = K::kW[sec.middle];
  const HcyStart start = HcyBegin<W>(hue, Y, C, X);
  const float XC = start.XC;
  float o = start.o;
  float ch[3];
  if (start.branch == 1) {
    // Full chroma would overflow the largest channel: reduce it so that
    // channel is exactly 1 and the luma stays.
    C = (W(1) - W(Y)) / ((sec.k - wM * W(X)) - sec.sub);
    X = W(X) * W(C);
    o = W(Y) - (wL * W(C) + wM * W(X));
    ch[sec.largest] = W(C) + W(o);
    ch[sec.middle] = W(X) + W(o);
    ch[sec.smallest] = o;
  } else if (start.branch == 2) {
    const float top = W(Y) / (wL + wM * W(X));
    ch[sec.largest] = top;
    ch[sec.middle] = W(X) * W(top);
    ch[sec.smallest] = 0.0f;
  } else {
    ch[sec.largest] = W(C) + W(o);
    ch[sec.middle] = W(XC) + W(o);
    ch[sec.smallest] = o;
  }
  out[0] = toByte(ch[2]);
  out[1] = toByte(ch[1]);
  out[2] = toByte(ch[0]);
}

// v / 255 stored as a single, computed in double: for v = 0..255 it is the
// extended-precision quotient's single (the proof test covers every entry).
constexpr std::array<float, 256> BuildByteFractions() {
  std::array<float, 256> t{};
  for (int32_t v = 0; v < 256; ++v)
    t[size_t(v)] = float(double(v) / 255.0);
  return t;
}
constexpr std::array<float, 256> kByteFraction = BuildByteFractions();

// X of each hue mod 120, computed in double.
constexpr std::array<float, 120> BuildHueX() {
  std::array<float, 120> t{};
  for (int32_t h = 0; h < 120; ++h) {
    const double d = double(h) / 60.0 - 1.0;
    t[size_t(h)] = float(1.0 - (d < 0 ? -d : d));
  }
  return t;
}
constexpr std::array<float, 120> kHueX = BuildHueX();

int32_t WrapHue(int32_t hue) {
  hue %= 360;
  return hue < 0 ? hue + 360 : hue;
}

}  // namespace

// The double form. Every stored value is a single, and the expressions that
// produce one are short: a product of two singles is exact in double (48
// significant bits), and the sums and quotients of the model, rounded once to
// double and then to single, give the single the extended form gives for every
// hue, chroma 0..255 and luma 0..255 (proved over all of them by the tests);
// other chroma and luma values go through the extended form itself. x * 255 of
// a single is exact in double, and adding and removing 1.5 * 2^52 rounds it to
// nearest with ties to even, as llrint does in the default rounding mode.
void HCYToBGR(uint8_t* out, const sHCY& v) {
  if (v.chroma == 0) {
    out[0] = out[1] = out[2] = lowByte(v.luma);
    return;
  }
  if (uint32_t(v.chroma) > 255u || uint32_t(v.luma) > 255u) {
    detail::HCYToBGRExtended(out, v);
    return;
  }
  const int32_t hue = WrapHue(v.hue);
  HcyCore<double>(out, hue, kByteFraction[size_t(v.luma)], kByteFraction[size_t(v.chroma)],
                  kHueX[size_t(hue % 120)], [](float x) {
                    constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52
                    return lowByte(int64_t((double(x) * 255.0 + kRound) - kRound));
                  });
}

namespace detail {

// Evaluated as the original model is: every expression in extended precision,
// every named value rounded to single precision when it is stored, the weights
// as extended constants.
void HCYToBGRExtended(uint8_t* out, const sHCY& v) {
  if (v.chroma == 0) {
    out[0] = out[1] = out[2] = lowByte(v.luma);
    return;
  }
  using ld = long double;
  // Hues outside 0..359 are taken modulo a full turn.
  const int32_t hue = WrapHue(v.hue);
  const float Y = ld(v.luma) / 255.0L;
  const float C = ld(v.chroma) / 255.0L;
  const float X = 1.0L - std::fabs(ld(hue % 120) / 60.0L - 1.0L);
  HcyCore<ld>(out, hue, Y, C, X, [](float x) { return lowByte(std::llrint(ld(x) * 255.0L)); });
}

int32_t HcyBranchOf(const sHCY& v) {
  if (v.chroma == 0) return 0;
  const int32_t hue = WrapHue(v.hue);
  if (uint32_t(v.chroma) > 255u || uint32_t(v.luma) > 255u) {
    using ld = long double;
    const float Y = ld(v.luma) / 255.0L;
    const float C = ld(v.chroma) / 255.0L;
    const float X = 1.0L - std::fabs(ld(hue % 120) / 60.0L - 1.0L);
    return HcyBegin<ld>(hue, Y, C, X).branch;
  }
  return HcyBegin<double>(hue, kByteFraction[size_t(v.luma)], kByteFraction[size_t(v.chroma)],
                          kHueX[size_t(hue % 120)])
      .branch;
}

void HcyUnreducedOffsets(int32_t hue, int32_t chroma, double* rgb) {
  using K = HcyConstants<double>;
  hue = WrapHue(hue);
  const HcySector<double>& sec = K::kSectors[hue / 60];
  const double X = double(60 - std::abs(hue % 120 - 60)) / 60.0;
  const double q = K::kW[sec.largest] + K::kW[sec.middle] * X;
  rgb[sec.largest] = chroma * (1.0 - q);
  rgb[sec.middle] = chroma * (X - q);
  rgb[sec.smallest] = -chroma * q;
}

}  // namespace detail

// ---------------------------------------------------------------------------
// HSV and CMYK

Cardinal FixDivFull(Cardinal a, Cardinal b) {
  if (b == 0) return 0xFFFFFFFFu;
  const uint32_t whole = (a / b) << 16;
  const uint32_t frac = uint32_t(((uint64_t(a % b) << 32) / b) >> 16);
  return whole | frac;
}

void HSVToRGB(const sHSVFix& v, uint8_t* out) {
  const uint32_t val = uint32_t(v.v);
  const uint32_t s = uint32_t(v.s);
  if (s == 0) {
    out[0] = out[1] = out[2] = lowByte(val >> 16);
    return;
  }
  constexpr uint32_t F = kFull;
  int64_t hh = int64_t(v.h) % kDeg360;
  if (hh < 0) hh += kDeg360;
  const uint32_t h = uint32_t(hh);
  const uint32_t sector = h / uint32_t(kDeg60);
  const uint32_t f = uint32_t(((uint64_t(h % uint32_t(kDeg60)) << 32) / uint64_t(kDeg60)) >> 16);
  // Bits 16..47 of a 64-bit product.
  auto mid = [](uint32_t a, uint32_t b) { return uint32_t((uint64_t(a) * b) >> 16); };
  const uint32_t p = FixDivFull(mid(F - s, val), F);
  const uint32_t sf = mid(f, s);
  const uint32_t q = FixDivFull(mid(F - sf, val), F);
  const uint32_t t = FixDivFull(mid(F + sf - s, val), F);
  // h lies in 0..360 degrees, so sector is 0..5.
  static_assert(kDeg360 == 6 * kDeg60);
  uint32_t r, g, b;
  SectorChannels<uint32_t>(sector, val, t, q, p, r, g, b);
  out[0] = lowByte(r >> 16);
  out[1] = lowByte(g >> 16);
  out[2] = lowByte(b >> 16);
}

void CMYKToRGB(const sCMYKFix& v, uint8_t* out) {
  const int32_t w = IntDivToFixed(int32_t(uint32_t(kFull) - uint32_t(v.k)), kFull);
  auto ink = [w](int32_t x) -> uint8_t {
    const int64_t t = int64_t(FixedMul(int32_t(uint32_t(kFull) - uint32_t(x)), w)) + 0x8000;
    return t > kFull ? 255 : lowByte(t >> 16);
  };
  out[0] = ink(v.c);
  out[1] = ink(v.m);
  out[2] = ink(v.y);
}

void RGBToHSV(const uint8_t* rgb, sHSVFix& out) {
  const int32_t r = rgb[0], g = rgb[1], b = rgb[2];
  const int32_t mx = std::max({r, g, b});
  const int32_t mn = std::min({r, g, b});
  const int32_t diff = mx - mn;
  out.v = mx << 16;
  out.s = mx == 0 ? 0 : int32_t(int64_t(diff) * kFull / mx);
  if (diff == 0) {
    out.h = 0;
    return;
  }
  int64_t h;
  if (r == mx)
    h = int64_t(g - b) * kDeg60 / diff;
  else if (g == mx)
    h = int64_t(b - r) * kDeg60 / diff + 120 * kDeg;
  else
    h = int64_t(r - g) * kDeg60 / diff + 240 * kDeg;
  if (h < 0) h += kDeg360;
  out.h = int32_t(h);
}

void CMYKFromRGB(const uint8_t* rgb, sCMYKFix& out) {
  const int32_t R = IntDivToFixed(rgb[0], 255);
  const int32_t G = IntDivToFixed(rgb[1], 255);
  const int32_t B = IntDivToFixed(rgb[2], 255);
  const int32_t K = kOne - std::max({R, G, B});
  if (K == kOne) {
    out.c = out.m = out.y = 0;
    out.k = kFull;
    return;
  }
  auto ink = [K](int32_t x) { return IntDivToFixed(kOne - x - K, kOne - K) * 255; };
  out.c = ink(R);
  out.m = ink(G);
  out.y = ink(B);
  out.k = K * 255;
}

void CMYKToRGB2(const sCMYKFix& v, uint8_t* rgb) {
  const int32_t K = v.k / 255;
  auto channel = [K](int32_t x) -> uint8_t {
    const int64_t f = FixedMul(kOne - x / 255, kOne - K);
    return uint8_t(std::clamp<int64_t>((f * 255 + 0x8000) >> 16, 0, 255));
  };
  rgb[0] = channel(v.c);
  rgb[1] = channel(v.m);
  rgb[2] = channel(v.y);
}

// ---------------------------------------------------------------------------
// Row helpers

void LerpColor(sBGRA& out, sBGRA p, sBGRA q, int32_t t, int32_t n) {
  if (n == 0) {
    out = p;
    return;
  }
  auto lerp = [t, n](uint8_t a, uint8_t b) { return lowByte(a + int64_t(int32_t(b) - a) * t / n); };
  out.B = lerp(p.B, q.B);
  out.G = lerp(p.G, q.G);
  out.R = lerp(p.R, q.R);
  out.A = lerp(p.A, q.A);
}

void LerpColorFix(sBGRA& out, sBGRA p, sBGRA q, int32_t t, int32_t n) {
  if (n == 0) {
    out = p;
    return;
  }
  const int32_t f = IntDivToFixed(t, n);
  auto lerp = [f](uint8_t a, uint8_t b) { return lowByte(a + FixedMul(int32_t(b) - a, f)); };
  out.B = lerp(p.B, q.B);
  out.G = lerp(p.G, q.G);
  out.R = lerp(p.R, q.R);
  out.A = lerp(p.A, q.A);
}

bool MakeGrayRamp(sBGRA* out, int32_t n) {
  if (n < 2) return false;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t v = uint8_t(int64_t(i) * 255 / (n - 1));
    out[i].B = out[i].G = out[i].R = v;
  }
  return true;
}

void ToGrayRow(sBGRA* out, const sBGRA* src, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const sBGRA s = src[i];
    const uint8_t v = uint8_t((s.G * 587 + s.R * 114 + s.B * 299) / 1000);
    out[i].B = out[i].G = out[i].R = v;
  }
}

void MakeByteRamp(uint8_t* out, int32_t n, int32_t start, int32_t step) {
  for (int32_t i = 0; i < n; ++i)
    out[i] = lowByte(int64_t(start) + int64_t(i) * step);
}

void ApplyChannelLUTs(sBGRA* out, const sBGRA* src, int32_t n, const uint8_t* lutB,
                      const uint8_t* lutG, const uint8_t* lutR) {
  for (int32_t i = 0; i < n; ++i) {
    const sBGRA s = src[i];
    out[i].B = lutB[s.B];
    out[i].G = lutG[s.G];
    out[i].R = lutR[s.R];
  }
}

bool MakeGradientRow(sBGRA* row, int32_t i0, int32_t i1) {
  const int32_t lo = std::min(i0, i1);
  const int32_t hi = std::max(i0, i1);
  const int64_t span = int64_t(hi) - lo;
  if (span < 2) return false;
  const sBGRA a = row[lo];
  const sBGRA b = row[hi];
  auto channel = [span](uint8_t from, uint8_t to, int64_t k) {
    const int64_t step = (int64_t(int32_t(to) - from) << 16) / span;
    return lowByte(((int64_t(from) << 16) + step * k) >> 16);
  };
  for (int64_t k = 1; k < span; ++k) {
    sBGRA& e = row[lo + k];
    e.B = channel(a.B, b.B, k);
    e.G = channel(a.G, b.G, k);
    e.R = channel(a.R, b.R, k);
  }
  return true;
}

void FillDWords(Cardinal* dst, Cardinal value, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    dst[i] = value;
}

void MoveDWords(Cardinal* dst, const Cardinal* src, int32_t n) {
  if (n > 0) std::memmove(dst, src, size_t(n) * sizeof(Cardinal));
}

bool SameRGBRow(const Cardinal* a, const Cardinal* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (((a[i] ^ b[i]) & 0x00FFFFFFu) != 0) return false;
  return true;
}
