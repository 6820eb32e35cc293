/*
 * Builds the colour adjustments as lookup tables or as per-pixel hue and saturation conversions,
 * and runs them through the shared appliers. Each public filter first checks the parameters and
 * that the record has exactly its size (Accepts). It then builds a 256-entry table of B, G, R and
 * alpha entries inside GuardAlloc, so running out of memory returns false, and hands the table to
 * a channel or luminance applier. Hue and saturation build hue, saturation and lightness tables
 * once and map each pixel through HSV (current) or 16.16 HSL (old). Levels works in 16.16 fixed
 * point, 65536 standing for 1.0.
 */
#include "main/filters/colorAdjust.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "main/filters/filterPixels.h"
#include "main/raster/color.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

// Floating steps run in long double from Single operands where the formula
// names Singles; every conversion to an integer goes through TruncToByteRange
// or an explicit clamp first, so a record outside the dialog's ranges (an
// exponent that makes a power infinite, say) gives a defined table instead of
// an undefined conversion.

namespace {

using Ext = long double;

using detail::ContrastExponent;
using detail::TruncClamp;

// Every caller passes the table index as a, so the alpha column of each table maps a value to
// itself.
sBGRA Grey(int32_t v, int32_t a) {
  sBGRA c;
  c.B = c.G = c.R = uint8_t(v);
  c.A = uint8_t(a);
  return c;
}

// Only std::bad_alloc becomes false; any other exception leaves the filter.
template <class F>
bool GuardAlloc(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

namespace detail {

// The factor is 65536/255: 255 gives 65536.0 + 0.5, truncated and capped to 65536; 128 gives
// 32896.5 + 0.5, so 32897.
int32_t ByteToFixed(uint8_t v) {
  return std::min(int32_t(std::trunc(Ext(v) * 257.00392156862745L + 0.5L)), 65536);
}

// Hundredths to 16.16, the factor being 65536/100: 100 gives 65536 (1.0), 50 gives 32768.
int32_t GammaToFixed(uint8_t g) { return int32_t(std::trunc(Ext(g) * 655.36L + 0.5L)); }

// The factor is 255/65536, rounded half up: 65536 gives 255, 32897 gives 128.
int32_t FixedToByte(int32_t z) {
  return TruncClamp(Ext(z) * 0.0038909912109375L + 0.5L, INT32_MIN, 255);
}

// x, lo and hi are 16.16. x is first placed in the input range as t: 0 at lo, 65536 at hi, and
// beyond either when x lies outside. A hi below lo reverses the direction.
int32_t LevelsCurve(int32_t x, int32_t lo, int32_t gamma, int32_t hi, bool midpoint) {
  int64_t h;
  if (hi == lo) {
    // No input range: a step at lo instead of a division by zero.
    h = x < lo ? 0 : 65536;
  } else {
    const Ext q = Ext(x - lo) / Ext(hi - lo) * 65536.0L;
    // |q| is at most 65536 * 65536 / 257, so it fits 64 bits.
    int64_t t = int64_t(std::nearbyint(q));
    // Power mode: t is clamped to 0..65536 so the base of pow is never negative. A gamma up to 1.0
    // raises t to it: gamma 0.5 takes t = 0.25 to 0.5, so 16384 becomes 32768.
    if (!midpoint) {
      t = std::clamp<int64_t>(t, 0, 65536);
      const Single k = 1.0f / 65536.0f;
      if (gamma <= 65536) {
        const Ext p = std::pow(Ext(Single(t) * k), Ext(Single(gamma) * k));
        h = TruncClamp(p * 65536.0L, 0, 65536);
      } else {
        // Above 1.0 the curve is mirrored as 1 - (1 - t)^(2 - gamma), 131072 being 2.0. Gamma 1.5
        // takes t = 0.25 to 1 - 0.75^0.5, about 0.134.
        const Ext p = std::pow(Ext(Single(65536 - t) * k), Ext(Single(131072 - gamma) * k));
        h = 65536 - TruncClamp(p * 65536.0L, 0, 65536);
      }
    } else {
      // Midpoint mode: input m, half of gamma, maps to 32768, and the curve is linear on each
      // side: t/2 scaled by 65536/m below, (t - m)/2 scaled by 65536/(65536 - m) above. With the
      // 1..199 gammas LevelsTable passes, m runs 328..65209, so neither divisor is zero; gamma 100
      // gives m = 32768, the identity.
      const int64_t m = (int64_t(gamma) + 1) >> 1;
      if (m < t) {
        const Ext r = Ext(((t - m) * 32768) >> 16) / Ext(65536 - m) * 65536.0L;
        // t is not clamped in this mode, so r is limited to ±131072 before rounding to keep the
        // conversion defined; the final clamp brings h into 0..65536.
        h = int64_t(std::nearbyint(std::clamp(r, -131072.0L, 131072.0L))) + 32768;
      } else {
        const Ext r = Ext((t * 32768) >> 16) / Ext(m) * 65536.0L;
        h = int64_t(std::nearbyint(std::clamp(r, -131072.0L, 131072.0L)));
      }
    }
  }
  return int32_t(std::clamp<int64_t>(h, 0, 65536));
}

// Stretches h from 0..65536 onto outLo..outHi, and an outHi below outLo inverts. h = 32768 with
// the range 0..65536 gives 32768.
int32_t LevelsOutput(int32_t h, int32_t outLo, int32_t outHi) {
  const int64_t v = int64_t(outLo) + ((int64_t(h) * (int64_t(outHi) - outLo)) >> 16);
  return int32_t(std::clamp<int64_t>(v, 0, 65536));
}

// Each channel goes through its own set first and then through the composite set (byte 0), so the
// composite acts on the channel's result.
void LevelsTable(const LDATA* rec, TColorTable& table) {
  const bool midpoint = rec[5].b0 != 0;
  struct SSet {
    int32_t lo, gamma, hi, outLo, outHi;
  };
  // Byte k of each word: 0 the composite, 1 red, 2 green, 3 blue. The gamma
  // keeps to the dialog's 1..199: outside it the curves divide by zero
  // (midpoint) or raise 0 to a negative power.
  const auto setOf = [&](int32_t k) {
    // Shifts word w right by 8k: k = 2 takes b2, the green byte.
    const auto byteOf = [&](int32_t w) { return uint8_t(uint32_t(rec[w].all) >> (8 * k)); };
    return SSet{ByteToFixed(byteOf(0)),
                GammaToFixed(uint8_t(std::clamp<int32_t>(byteOf(1), 1, 199))),
                ByteToFixed(byteOf(2)), ByteToFixed(byteOf(3)), ByteToFixed(byteOf(4))};
  };
  const auto map = [midpoint](const SSet& s, int32_t x) {
    return LevelsOutput(LevelsCurve(x, s.lo, s.gamma, s.hi, midpoint), s.outLo, s.outHi);
  };
  const SSet all = setOf(0), red = setOf(1), green = setOf(2), blue = setOf(3);
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t x = ByteToFixed(uint8_t(i));
    sBGRA& e = table[size_t(i)];
    e.R = uint8_t(FixedToByte(map(all, map(red, x))));
    e.G = uint8_t(FixedToByte(map(all, map(green, x))));
    e.B = uint8_t(FixedToByte(map(all, map(blue, x))));
    e.A = uint8_t(i);
  }
}

// Each channel raises i/255 to its exponent and scales back to 255. Exponent 2 takes 128 to about
// 0.252 * 255 = 64.25, truncated to 64; an exponent of 1 keeps the ramp.
void ColorBalanceTable(const LDATA* rec, TColorTable& table) {
  for (int32_t i = 0; i < 256; ++i) {
    const Ext x = Ext(Single(i) / 255.0f);
    const auto v = [&](const LDATA& e) {
      return uint8_t(TruncClamp(std::pow(x, Ext(e._float)) * 255.0L, 0, 255));
    };
    sBGRA& t = table[size_t(i)];
    t.R = v(rec[0]);
    t.G = v(rec[1]);
    t.B = v(rec[2]);
    t.A = uint8_t(i);
  }
}

void BrightnessContrastTable(const LDATA* rec, TColorTable& table) {
  const int64_t b = rec[0].all, c = rec[1].all;
  // Linear mode: a line whose slope n/d is below 1 for negative contrast and above 1 for positive.
  // Contrast -50 gives n = 32768, a slope of 0.5; contrast 50 gives t = 32718 and d = 32818, a
  // slope of about 2.0.
  if (rec[2].b0 != 0) {
    int64_t n, d;
    if (c < 0) {
      n = std::min<int64_t>(65536 + (c * 65536 + 50) / 100, 65536);
      d = 65536;
    } else {
      // The cap at 65535 keeps d at least 1 for contrasts above 100; contrast 100 itself gives d =
      // 100.
      const int64_t t = std::min<int64_t>((c * 65436 + 50) / 100, 65535);
      n = 65536;
      d = 65536 - t;
    }
    for (int32_t i = 0; i < 256; ++i) {
      const int64_t v = ((i + b - 127) * n) / d + b + 127;
      table[size_t(i)] = Grey(int32_t(std::clamp<int64_t>(v, 0, 255)), i);
    }
    return;
  }
  // Curve mode: D holds each entry's offset from the identity as a fraction of 255. Brightness
  // adds x^gB - x over the whole range. Contrast then adds x^g1 - x on the lower half and x^g2 - x
  // on the upper half, each half rescaled to 0..1 by k/127.
  const Ext gB = ContrastExponent(-b), g1 = ContrastExponent(c), g2 = ContrastExponent(-c);
  Single D[256];
  for (int32_t i = 0; i < 256; ++i) {
    const Single x = Single(i) / 255.0f;
    D[i] = Single(std::pow(Ext(x), gB) - Ext(x));
  }
  for (int32_t k = 0; k < 128; ++k) {
    const Single x = Single(k) / 127.0f;
    D[k] = Single(Ext(D[k]) + (std::pow(Ext(x), g1) - Ext(x)));
    D[k + 128] = Single(Ext(D[k + 128]) + (std::pow(Ext(x), g2) - Ext(x)));
  }
  // Entry i is i plus the summed offset in byte units, truncated into 0..255.
  for (int32_t i = 0; i < 256; ++i)
    table[size_t(i)] = Grey(TruncClamp(Ext(i) + Ext(D[i]) * 255.0L, 0, 255), i);
}

// Levels are clamped to 2..255 so that n - 1 is never zero. Each value falls into band i*n/255,
// and the band is spread over 0..255. With n = 2, 0..127 go to 0 and 128..255 to 255 (255 alone
// reaches band 2 and is clamped). With n = 4, 100 lands in band 1, which gives 85.
void PosterizeTable(int32_t levels, TColorTable& table) {
  const int32_t n = std::clamp(levels, 2, 255);
  for (int32_t i = 0; i < 256; ++i)
    table[size_t(i)] = Grey(std::clamp((((i * n) / 255) * 255) / (n - 1), 0, 255), i);
}

void ThresholdTable(uint8_t threshold, TColorTable& table) {
  // Values up to t become 0 and any above become 255. With threshold 128 (t = 127), 127 goes to 0
  // and 128 to 255; thresholds 0 and 1 both give t = 0.
  const int32_t t = std::clamp(int32_t(threshold) - 1, 0, 254);
  for (int32_t i = 0; i < 256; ++i) table[size_t(i)] = Grey(std::clamp((i - t) * 255, 0, 255), i);
}

void InvertTable(TColorTable& table) {
  for (int32_t i = 0; i < 256; ++i) table[size_t(i)] = Grey(255 - i, i);
}

void GrayscaleTable(TColorTable& table) {
  for (int32_t i = 0; i < 256; ++i) table[size_t(i)] = Grey(i, i);
}

SHueSatRecord ReadHueSatRecord(const LDATA* rec) {
  // The tables index by these: a hue outside 0..359 or a lightness beyond
  // 128 would write past them, 128 itself divides 0 by 0.
  return SHueSatRecord{int32_t(PosMod(rec[0].all, 360)), std::clamp(rec[1].all, -100, 100),
                       std::clamp(rec[2].all, -100, 100), rec[3].b0 != 0, rec[3].b1 != 0};
}

// one scales every hue, saturation and curve entry to 16.16 for the older generation and is 1
// otherwise. Monotone fixes the hue to r.h and the saturation to s/100 of 255, which is 0 for
// negative s; otherwise the hue rotates by r.h.
void HueSaturationTables(const SHueSatRecord& r, bool fixed, SHueSatTables& t) {
  const int32_t one = fixed ? 65536 : 1;
  for (int32_t i = 0; i < 360; ++i) t.hue[i] = (r.mono ? r.h : (r.h + i) % 360) * one;
  const int32_t as = std::abs(r.s);
  for (int32_t i = 0; i < 256; ++i) {
    int32_t v;
    if (r.mono) {
      v = std::clamp((r.s * 255 + 50) / 100, 0, 255) * one;
    } else {
      const Ext x = Ext(i) * one;
      v = i * one;
      // Negative s scales saturation down by |s| percent. Positive s divides by 255 - 2.53|s| and
      // rescales: s = 50 takes 100 to 100/128.5*255 + 0.5, so 198, and s = 100 (divisor 2) sends
      // every value from 2 up to 255.
      if (r.s < 0) v = TruncClamp(x - x * as / 100.0L, 0, 255 * one);
      if (r.s > 0) v = TruncClamp(x / (255.0L - as * 253.0L / 100.0L) * 255.0L + 0.5L, 0, 255 * one);
    }
    t.sat[i] = v;
  }
  // Linear lightness moves each value a/255 of the way toward 255 (l > 0) or toward 0 (l < 0). l =
  // 50 gives a = 128, taking 0 to 128 and 255 to 255; l = -100 gives a = 255 and every value 0.
  const int32_t a = (std::abs(r.l) * 255 + 50) / 100;
  for (int32_t i = 0; i < 256; ++i) {
    int32_t v = i;
    if (r.l != 0) v = i - (i * a + 127) / 255 + (r.l > 0 ? a : 0);
    t.linear[i] = uint8_t(std::clamp(v, 0, 255));
  }
  std::fill(std::begin(t.curve), std::end(t.curve), 0);
  // Curve lightness: inputs 0..P rise to 0..128 along the power 1/b, and inputs P+1..255 to
  // 128..255 along the power b, where b = 1 - 0.007|l| (0.3 at |l| = 100). P + Q = 255, so the two
  // loops fill every entry. l = 0 gives P = 128, b = 1 and the identity; l = 28 gives P = 100,
  // lifting input 100 to 128.
  const Single b = 1.0f - 0.007f * Single(std::abs(r.l));
  const Single e = 1.0f / b;
  const int32_t P = 128 - r.l, Q = r.l + 127;
  for (int32_t k = 0; k <= P; ++k) {
    const Ext p = std::pow(Ext(Single(k) / Single(P)), Ext(e)) * 128.0L;
    t.curve[k] = TruncClamp(p * one, 0, 255 * one);
  }
  for (int32_t k = 1; k <= Q; ++k) {
    const Ext p = std::pow(Ext(Single(k) / Single(Q)), Ext(b)) * 127.0L + 128.0L;
    t.curve[P + k] = TruncClamp(p * one, 0, 255 * one);
  }
}

// A linear record with no hue, saturation or monotone change skips the HSV round trip and only
// applies the linear table. Components are clamped before indexing, and the result is packed as B,
// G, R under c's alpha byte.
Cardinal HueSaturationPixel(const SHueSatRecord& r, const SHueSatTables& t, sBGRA c) {
  uint8_t out[3];
  if (r.linear && r.h == 0 && r.s == 0 && !r.mono) {
    out[0] = c.B;
    out[1] = c.G;
    out[2] = c.R;
  } else {
    sHSL8 hsl;
    BGRToHSV(&c, hsl);
    hsl.h = t.hue[std::clamp(hsl.h, 0, 359)];
    hsl.s = t.sat[std::clamp(hsl.s, 0, 255)];
    if (!r.linear) hsl.l = t.curve[std::clamp(hsl.l, 0, 255)];
    HSVToBGR(hsl, out);
  }
  if (r.linear) {
    out[0] = t.linear[out[0]];
    out[1] = t.linear[out[1]];
    out[2] = t.linear[out[2]];
  }
  return (c.all & 0xFF000000u) | (Cardinal(out[2]) << 16) | (Cardinal(out[1]) << 8) | out[0];
}

}  // namespace detail

namespace {

// len must equal the record size exactly; only a size of 0 lets obj be null.
bool Accepts(const sFlt4Params* param, const void* obj, int32_t len, int32_t size) {
  return CheckFlt4Params(param) && len == size && (size == 0 || obj != nullptr);
}

const LDATA* Words(const void* obj) { return static_cast<const LDATA*>(obj); }

// The shared path of the channel-table filters: check the record, then build and apply the table
// under GuardAlloc.
template <class Build>
bool RunChannelTable(sFlt4Params* param, const void* obj, int32_t len, int32_t size,
                     const Build& build) {
  if (!Accepts(param, obj, len, size)) return false;
  return GuardAlloc([&] {
    TColorTable t;
    build(t);
    return ApplyChannelTable(param, t, true);
  });
}

// Current generation: the source is the flow image (the layer before the
// run); each pixel of the rectangle becomes its source pixel with the new
// colour mixed in by the weight. Pixels of weight 0 take their source pixel
// (which the layer holds already), so a repeated preview starts afresh.
template <bool kReference>
bool HueSaturationCurrent(sFlt4Params* param, const void* obj, int32_t len) {
  if (!Accepts(param, obj, len, kFltObj4Size)) return false;
  const detail::SHueSatRecord r = detail::ReadHueSatRecord(Words(obj));
  // A record that changes nothing skips the tables and goes straight to CopySourceToLayer.
  if (r.h == 0 && r.s == 0 && r.l == 0 && !r.mono) return CopySourceToLayer(param, nullptr, 0);
  return GuardAlloc([&] {
    // The tables are allocated inside GuardAlloc, so an allocation failure returns false; fixed is
    // false, so the entries are plain values, not 16.16.
    auto t = std::make_unique<detail::SHueSatTables>();
    detail::HueSaturationTables(r, false, *t);
    const sFlt4Params& p = *param;
    const TMTC& src = *p.flowTC;
    const sRect rect = filterdetail::LayerDstRect(p);
    // Clipping the rectangle's exclusive ends to the source size keeps src.pixelAt inside the flow
    // image.
    const int32_t w = std::min(rect.x1, src.Width()), h = std::min(rect.y1, src.Height());
    // Writes the source pixel, then mixes the adjusted colour in with weight m; an m of 0 or below
    // leaves the source pixel.
    const auto pixel = [&](sBGRA* d, int32_t x, int32_t y, int32_t m) {
      const sBGRA s = *src.pixelAt(x, y);
      *d = s;
      if (m > 0) PixelPutCoverageMMX(d, detail::HueSaturationPixel(r, *t, s), Cardinal(m));
    };
    if constexpr (kReference) {
      // Reference path: each pixel is sought and its weight read from fnEffectMask in turn. A
      // missing pixel ends the run with false, leaving the pixels before it already written.
      for (int32_t y = rect.y0; y < h; ++y)
        for (int32_t x = rect.x0; x < w; ++x) {
          sBGRA* d = p.layerTC->seekPixelNC(x, y);
          if (d == nullptr) return false;
          pixel(d, x, y, p.fnEffectMask(p.maskData, &p.layerPos, x, y));
        }
      return true;
    } else {
      const sRect inside{{{rect.x0, rect.y0, w, h}}};
      // Without a selection mask every weight is 255 and FilterWeight is not called.
      const bool all = p.fnEffectMask == &EffectMaskNone;
      auto run = [&](sBGRA* d, int32_t x, int32_t y, int32_t n) {
        for (const int32_t end = x + n; x < end; ++x, ++d)
          pixel(d, x, y, all ? 255 : FilterWeight(p, x, y));
      };
      // Row bands run through RunFilterRowBands. Within a band, WalkTileRuns hands run stretches
      // of n pixels of one row starting at d, and the loop in run advances x and d together.
      return RunFilterRowBands(p, inside, [&](int32_t y0, int32_t y1) {
        return filterdetail::WalkTileRuns(*p.layerTC, inside, y0, y1, run);
      });
    }
  });
}

}  // namespace

bool FilterLevels4(sFlt4Params* param, const void* obj, int32_t len) {
  return RunChannelTable(param, obj, len, kFltObj6Size,
                         [&](TColorTable& t) { detail::LevelsTable(Words(obj), t); });
}

bool FilterColorBalance4(sFlt4Params* param, const void* obj, int32_t len) {
  return RunChannelTable(param, obj, len, kFltObj4Size,
                         [&](TColorTable& t) { detail::ColorBalanceTable(Words(obj), t); });
}

bool FilterBrightnessContrast4(sFlt4Params* param, const void* obj, int32_t len) {
  return RunChannelTable(param, obj, len, kFltObj4Size,
                         [&](TColorTable& t) { detail::BrightnessContrastTable(Words(obj), t); });
}

bool FilterPosterize4(sFlt4Params* param, const void* obj, int32_t len) {
  return RunChannelTable(param, obj, len, kFltObj2Size,
                         [&](TColorTable& t) { detail::PosterizeTable(Words(obj)[0].all, t); });
}

bool FilterInvert4(sFlt4Params* param, const void* obj, int32_t len) {
  return RunChannelTable(param, obj, len, 0, [](TColorTable& t) { detail::InvertTable(t); });
}

bool FilterThreshold4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!Accepts(param, obj, len, kFltObj2Size)) return false;
  const LDATA w = Words(obj)[0];
  return GuardAlloc([&] {
    TColorTable t;
    detail::ThresholdTable(w.b0, t);
    // b1 picks the alpha-table applier; both appliers get the same table.
    return w.b1 != 0 ? ApplyLuminanceTableAlpha(param, t, true) : ApplyLuminanceTable(param, t, true);
  });
}

bool FilterGrayscale4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!Accepts(param, obj, len, 0)) return false;
  return GuardAlloc([&] {
    TColorTable t;
    detail::GrayscaleTable(t);
    return ApplyLuminanceTable(param, t, true);
  });
}

bool FilterHueSaturation4(sFlt4Params* param, const void* obj, int32_t len) {
  return HueSaturationCurrent<false>(param, obj, len);
}

bool FilterHueSaturation4_Old(sFlt4Params* param, const void* obj, int32_t len) {
  if (!Accepts(param, obj, len, kFltObj4Size)) return false;
  const detail::SHueSatRecord r = detail::ReadHueSatRecord(Words(obj));
  if (r.h == 0 && r.s == 0 && r.l == 0 && !r.mono) return CopySourceToLayer(param, nullptr, 0);
  // Unlike the current generation, it reads and writes the layer in place and converts through
  // 16.16 HSL, so the table indices are the top 16 bits of each component.
  return GuardAlloc([&] {
    auto t = std::make_unique<detail::SHueSatTables>();
    detail::HueSaturationTables(r, true, *t);
    // In place: the layer's own pixels are read and written.
    return filterdetail::ForEachWeightedPixel(*param, [&](sBGRA& px, int32_t, int32_t,
                                                           int32_t m) {
      sBGR out{px.B, px.G, px.R};
      if (!(r.linear && r.h == 0 && r.s == 0 && !r.mono)) {
        sHSLFix hsl;
        ColorToHSL(px, hsl);
        hsl.h = t->hue[std::clamp(hsl.h >> 16, 0, 359)];
        hsl.s = t->sat[std::clamp(hsl.s >> 16, 0, 255)];
        if (!r.linear) hsl.l = t->curve[std::clamp(hsl.l >> 16, 0, 255)];
        HSLToColor(hsl, out);
      }
      if (r.linear) {
        out.B = t->linear[out.B];
        out.G = t->linear[out.G];
        out.R = t->linear[out.R];
      }
      // Packs R, G and B for PixelPutCoverage, which mixes them in with the weight m.
      const Cardinal c = (Cardinal(out.R) << 16) | (Cardinal(out.G) << 8) | out.B;
      PixelPutCoverage(&px, c, Cardinal(m));
    });
  });
}

namespace detail {

// Same checks and table as FilterLevels4, applied by the single-threaded reference applier and
// without GuardAlloc.
bool FilterLevels4Reference(sFlt4Params* param, const void* obj, int32_t len) {
  if (!Accepts(param, obj, len, kFltObj6Size)) return false;
  TColorTable t;
  LevelsTable(Words(obj), t);
  return ApplyChannelTableReference(param, t, true);
}

bool FilterGrayscale4Reference(sFlt4Params* param, const void* obj, int32_t len) {
  if (!Accepts(param, obj, len, 0)) return false;
  TColorTable t;
  GrayscaleTable(t);
  return ApplyLuminanceTableReference(param, t, true, false);
}

// kReference = true picks the per-pixel loop of HueSaturationCurrent instead of the row bands.
bool FilterHueSaturation4Reference(sFlt4Params* param, const void* obj, int32_t len) {
  return HueSaturationCurrent<true>(param, obj, len);
}

}  // namespace detail
