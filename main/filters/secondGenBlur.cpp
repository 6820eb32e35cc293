#include "main/filters/secondGenBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "main/filters/filterCore.h"
#include "main/filters/legacyWeight.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/pixelMix.h"
#include "main/raster/vtc.h"

// The older generation's kernel (detail::OldGaussKernel) sums in double and
// divides before rounding to Single; this one sums and divides in float. Now
// and then a 16.16 weight of the two differs by one unit, and each
// generation's replays depend on its own weights exactly, so the two stay
// apart.
void GaussianWeightsFloat(int32_t n, float sigma, std::vector<float>& AWeights, int32_t& AHalf) {
  AWeights.assign(size_t(std::max(n, 0)), 0.0f);
  AHalf = 0;
  if (n <= 0) return;
  const int32_t c = n / 2;
  const double s = std::fabs(double(sigma));
  if (!(s > 0.0)) {
    AWeights[size_t(c)] = 1.0f;
    AHalf = 1;
    return;
  }
  // Doubles here keep 2 sigma^2 above 0 for every positive Single, so the
  // centre's exponent is never 0 / 0.
  const double two = 2.0 * s * s;
  float sum = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    const double d = double(i - c);
    AWeights[size_t(i)] = float(std::exp(-(d * d) / two));
    sum += AWeights[size_t(i)];
  }
  // The centre weighs 1, so the sum is at least 1.
  for (int32_t i = 0; i < n; ++i) {
    AWeights[size_t(i)] /= sum;
    if (double(AWeights[size_t(i)]) >= 0.01) AHalf = std::max(AHalf, 1 + std::abs(i - c));
  }
}

void GaussianWeightsFloat(int32_t n, int32_t m, float sigma, std::vector<float>& AWeightsN,
                          int32_t& AHalfN, std::vector<float>& AWeightsM, int32_t& AHalfM) {
  GaussianWeightsFloat(n, sigma, AWeightsN, AHalfN);
  GaussianWeightsFloat(m, sigma, AWeightsM, AHalfM);
}

void GaussianWeights16(int32_t n, float sigma, std::vector<uint32_t>& AWeights, int32_t& AHalf) {
  std::vector<float> w;
  GaussianWeightsFloat(n, sigma, w, AHalf);
  AWeights.resize(w.size());
  for (size_t i = 0; i < w.size(); ++i)
    AWeights[i] = uint32_t(std::trunc(double(w[i]) * 65536.0 + 0.5));
}

void GaussianWeights16(int32_t n, int32_t m, float sigma, std::vector<uint32_t>& AWeightsN,
                       int32_t& AHalfN, std::vector<uint32_t>& AWeightsM, int32_t& AHalfM) {
  GaussianWeights16(n, sigma, AWeightsN, AHalfN);
  GaussianWeights16(m, sigma, AWeightsM, AHalfM);
}

namespace {

// The sums of one pass at one pixel.
struct SBlurSums {
  double sw = 0, swa = 0, sa = 0;
  double swac[3] = {0, 0, 0};
  int64_t n = 0;

  void Add(float w, Cardinal px) {
    const double wd = double(w);
    const double a = double(px >> 24);
    sw += wd;
    swa += wd * a;
    for (int k = 0; k < 3; ++k) swac[k] += wd * a * double((px >> (8 * k)) & 0xFFu);
    sa += a;
    n += 1;
  }
  // The pixel the sums give; false when they give none.
  [[nodiscard]] bool Result(Cardinal& AOut) const {
    if (sw == 0.0 || sa == 0.0 || n == 0 || swa == 0.0) return false;
    const auto byte = [](double v) { return Cardinal(std::clamp(std::trunc(v), 0.0, 255.0)); };
    AOut = byte(swac[0] / swa) | byte(swac[1] / swa) << 8 | byte(swac[2] / swa) << 16 |
           byte(sa / double(n)) << 24;
    return true;
  }
};

}  // namespace

bool GaussianBlurOld(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                     Single ASigma) {
  if (!std::isfinite(ASigma)) return false;
  CBlockVMTC* image = ALayer.Image();
  if (image == nullptr) return false;
  const float sigma = std::fabs(ASigma);
  if (sigma == 0.0f) return image->copyArea(ASource);
  sRect r{};
  if (!GetFilterRect(ALayer, AMask, r)) return false;
  try {
    const int32_t W = image->Width(), H = image->Height();
    std::vector<float> kx, ky;
    int32_t hx = 0, hy = 0;
    GaussianWeightsFloat(W, H, sigma, kx, hx, ky, hy);
    const int32_t rw = r.x1 - r.x0, rh = r.y1 - r.y0;
    // The temporary image's pixels of the rectangle; the rest of it is empty.
    std::vector<Cardinal> temp(size_t(rw) * size_t(rh), 0);
    const auto tempAt = [&](int32_t x, int32_t y) -> Cardinal {
      return x < r.x0 ? 0u : temp[size_t(y - r.y0) * size_t(rw) + size_t(x - r.x0)];
    };
    for (int32_t y = r.y0; y < r.y1; ++y)
      for (int32_t x = r.x0; x < r.x1; ++x) {
        SBlurSums s;
        for (int32_t k = -hy; k <= hy; ++k) {
          const int32_t idx = H / 2 + k, row = y + k;
          if (idx < 0 || idx >= H || row < 0 || row >= H) continue;
          s.Add(ky[size_t(idx)], ASource.getColor(x, row));
        }
        Cardinal out = 0;
        if (s.Result(out)) temp[size_t(y - r.y0) * size_t(rw) + size_t(x - r.x0)] = out;
      }
    const CLegacyWeight coverage(ALayer, AMask);
    const auto put = ALayer.MaskProtected() ? &PixelPutCoverage : &MixPixelAlphaCombine;
    for (int32_t y = r.y0; y < r.y1; ++y)
      for (int32_t x = r.x0; x < r.x1; ++x) {
        const int32_t m = coverage.At(x, y);
        if (m <= 0) continue;
        SBlurSums s;
        for (int32_t k = -hx; k <= hx; ++k) {
          const int32_t idx = W / 2 + k, col = x + k;
          if (idx < 0 || idx >= W || col < 0 || col >= r.x1) continue;
          s.Add(kx[size_t(idx)], tempAt(col, y));
        }
        Cardinal out = 0;
        if (!s.Result(out)) continue;
        sBGRA* d = image->seekPixelNC(x, y);
        if (d == nullptr) return false;
        put(d, out, Cardinal(m));
      }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
