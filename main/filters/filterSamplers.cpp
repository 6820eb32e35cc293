/*
 * Holds the out-of-line sampler and a floating remainder. The sampler taps like the shared ones
 * but adds floating-point products of colour and alpha. It then divides each colour sum by the
 * alpha sum instead of by q.
 */
#include "main/filters/filterSamplers.h"

#include <cmath>

namespace {

// The premultiplying tap: the same weights and q, but each colour sum grows
// by the colour scaled by the pixel's alpha, truncated.
void TapPremul(samplerdetail::SAcc& s, const sBGRA& p, uint32_t w) {
  if (p.A == 0) return;
  const uint32_t wa = w * p.A;
  s.a += wa;
  // This is the same integer form of w * alpha / 255 as Tap, so q matches the shared samplers
  // exactly.
  uint32_t q = (wa >> 8) + (wa >> 16) + (wa >> 24);
  q += q >> 23;
  const double a = double(p.A) / 255.0, dq = double(q);
  s.b += uint32_t(std::trunc(double(p.B) * a * dq));
  s.g += uint32_t(std::trunc(double(p.G) * a * dq));
  s.r += uint32_t(std::trunc(double(p.R) * a * dq));
  s.q += q;
}

uint32_t PremulColour(uint32_t sum, uint32_t alphaSum) {
  const double c = std::trunc(double(sum) / double(alphaSum) * 255.0);
  return c >= 255.0 ? 255u : uint32_t(c);
}

}  // namespace

sBGRA SampleBilinearWrapPow2_3(const TMTC& src, uint32_t x, uint32_t y) {
  samplerdetail::SAcc s;
  if (samplerdetail::Inside(src, x, y)) {
    const int32_t x0 = int32_t(x >> 16), y0 = int32_t(y >> 16);
    const int32_t x1 = (x0 + 1) & (src.Width() - 1), y1 = (y0 + 1) & (src.Height() - 1);
    const uint32_t fx = samplerdetail::Fraction12(x), fy = samplerdetail::Fraction12(y);
    TapPremul(s, *src.pixelAt(x0, y0), (4096u - fy) * (4096u - fx));
    TapPremul(s, *src.pixelAt(x1, y0), (4096u - fy) * fx);
    TapPremul(s, *src.pixelAt(x0, y1), fy * (4096u - fx));
    TapPremul(s, *src.pixelAt(x1, y1), fy * fx);
  }
  // q stays 0 when the point is outside or every tap had w * alpha below 256. Any tap that adds to
  // q also adds to s.a, so s.a is nonzero past this line.
  if (s.q == 0) return sBGRA{.all = samplerdetail::kTransparentWhite};
  const uint32_t b = PremulColour(s.b, s.a), g = PremulColour(s.g, s.a),
                 r = PremulColour(s.r, s.a);
  return sBGRA{.all = (samplerdetail::SaturatedAlpha(s.a) << 24) | (r << 16) | (g << 8) | b};
}

double FloatModPositive(double a, double b) {
  if (!(a > 0.0) || !std::isfinite(a) || !std::isfinite(b)) return 0.0;
  // The truncated quotient can leave r one step outside [0, a), and the checks pull it back. For a
  // = 3 and b = -7, trunc(-7 / 3) = -2 gives r = -1, which becomes 2.
  double r = b - a * std::trunc(b / a);
  if (r >= a) {
    r -= a;
  } else if (r < 0.0) {
    r += a;
    if (r < 0.0) r += a;
  }
  return r;
}
