#include "main/filters/secondGenDistort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "main/filters/filterCore.h"
#include "main/filters/legacyWeight.h"
#include "main/filters/filterUtils.h"
#include "main/filters/lightVectors.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/pixelMix.h"
#include "main/raster/vtc.h"

// Floating steps run in long double (the precision the old records were made
// with) from Single operands; every conversion to an integer is limited
// first, so no record gives an undefined conversion.

namespace {

using Ext = long double;

// The wave's half period and the twist's turn, as the generation wrote them.
constexpr Ext kHalfTurn = 3.14159L;
constexpr Ext kTurn = 6.28318L;

// trunc(v) limited to lo..hi; NaN gives lo.
int64_t TruncClamp(Ext v, int64_t lo, int64_t hi) {
  if (!(v > Ext(lo))) return lo;
  if (v >= Ext(hi)) return hi;
  return int64_t(std::trunc(v));
}

int32_t TruncInt32(Ext v) {
  return int32_t(
      TruncClamp(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A 16.16 coordinate on a side of ASize pixels for the wrapping sample: moved
// by whole turns of ASize * 65536 towards 0 (C++'s % keeps the sign), which
// keeps both the column modulo the side and the low 16 bits, so the sample is
// the one of the point itself.
int32_t WrapFixed(int64_t AValue, int32_t ASize) {
  const int64_t turn = int64_t(ASize) * 65536;
  const int64_t v = AValue % turn;
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

// trunc(APos * 65536) as a wrapping 16.16 coordinate.
int32_t FixedAt(Ext APos, int32_t ASize) {
  constexpr int64_t kLimit = int64_t(1) << 62;
  return WrapFixed(TruncClamp(APos * 65536, -kLimit, kLimit), ASize);
}

bool Finite(Single v) {
  return std::isfinite(v);
}

// The layer image when ASource matches its size and the selection leaves a
// rectangle of it (ARect); else nullptr.
CBlockVMTC* Target(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask,
                   sRect& ARect) {
  CBlockVMTC* image = ALayer.Image();
  if (image == nullptr || image->Width() != ASource.Width() ||
      image->Height() != ASource.Height() || image->Width() < 1 || image->Height() < 1)
    return nullptr;
  return GetFilterRect(ALayer, AMask, ARect) ? image : nullptr;
}

bool CopyBack(const CBlockVMTC& ASource, CLayerData& ALayer) {
  CBlockVMTC* image = ALayer.Image();
  if (image == nullptr || image->Width() != ASource.Width() || image->Height() != ASource.Height())
    return false;
  return image->copyArea(ASource);
}

// Every pixel of ARect in raster order with a coverage above 0:
// op(pixel, x, y, m). False when a tile cannot be committed.
template <class Op>
bool ForEachCovered(CBlockVMTC& AImage, const CLegacyWeight& ACoverage, const sRect& ARect, Op&& op) {
  for (int32_t y = ARect.y0; y < ARect.y1; ++y)
    for (int32_t x = ARect.x0; x < ARect.x1; ++x) {
      const int32_t m = ACoverage.At(x, y);
      if (m <= 0) continue;
      sBGRA* d = AImage.seekPixelNC(x, y);
      if (d == nullptr) return false;
      op(*d, x, y, m);
    }
  return true;
}

// The twist's and the wave's writer.
void PutThroughLock(sBGRA& ADst, sBGRA ACol, int32_t AM, bool ALocked) {
  if (ALocked)
    PixelPutCoverage(&ADst, ACol.all, Cardinal(AM));
  else
    ADst = ACol;
}

}  // namespace

bool TwistOld(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask, Single AAmount,
              bool ASquare, Single ACenterX, Single ACenterY) {
  if (!Finite(AAmount) || !Finite(ACenterX) || !Finite(ACenterY)) return false;
  if (AAmount == 0) return CopyBack(ASource, ALayer);
  sRect rect{};
  CBlockVMTC* image = Target(ASource, ALayer, AMask, rect);
  if (image == nullptr || !image->copyArea(ASource)) return false;
  const int32_t w = image->Width(), h = image->Height();
  const int64_t cx = TruncInt32(Ext(w) * Ext(ACenterX));
  const int64_t cy = TruncInt32(Ext(h) * Ext(ACenterY));
  // The box centred on the centre that holds the whole layer.
  const int64_t u = 2 * (w / 2 + std::llabs(cx - w / 2));
  const int64_t v = 2 * (h / 2 + std::llabs(cy - h / 2));
  const int64_t half = std::min(u, v) / 2;
  const Ext radius =
      ASquare ? Ext(half) : std::sqrt(Ext(u) / 2 * (Ext(u) / 2) + Ext(v) / 2 * (Ext(v) / 2));
  const bool locked = ALayer.MaskProtected();
  const CLegacyWeight coverage(ALayer, AMask);
  return ForEachCovered(*image, coverage, rect, [&](sBGRA& d, int32_t x, int32_t y, int32_t m) {
    if (ASquare && (std::llabs(x - cx) >= half || std::llabs(y - cy) >= half)) return;
    TVector2 vec{Single(x - cx), Single(y - cy)};
    const Single dist = vec.Size();
    if (Ext(dist) >= radius) return;
    vec.Rotate(double(Ext(AAmount) * kTurn * (1 - Ext(dist) / radius)));
    const sBGRA col = SampleBilinearBlock(ASource, FixedAt(Ext(cx) + Ext(vec.x), w),
                                          FixedAt(Ext(cy) + Ext(vec.y), h), true);
    PutThroughLock(d, col, m, locked);
  });
}

bool EmbossOld(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask, Single AAngle,
               Single AHeight) {
  if (!Finite(AAngle) || !Finite(AHeight)) return false;
  if (!(AHeight > 0)) return CopyBack(ASource, ALayer);
  sRect rect{};
  CBlockVMTC* image = Target(ASource, ALayer, AMask, rect);
  if (image == nullptr) return false;
  const int32_t w = image->Width(), h = image->Height();
  TVector2 g{0.0f, 1.0f};
  g.Rotate(AAngle);
  g.Mul(AHeight);
  const CLegacyWeight coverage(ALayer, AMask);
  return ForEachCovered(*image, coverage, rect, [&](sBGRA& d, int32_t x, int32_t y, int32_t m) {
    const sBGRA a = SampleBilinearBlock(ASource, FixedAt(Ext(x) - Ext(g.x), w),
                                        FixedAt(Ext(y) - Ext(g.y), h), true);
    const sBGRA b = SampleBilinearBlock(ASource, FixedAt(Ext(x) + Ext(g.x), w),
                                        FixedAt(Ext(y) + Ext(g.y), h), true);
    sBGRA col;
    col.B = uint8_t(128 + (int32_t(a.B) - int32_t(b.B)) / 2);
    col.G = uint8_t(128 + (int32_t(a.G) - int32_t(b.G)) / 2);
    col.R = uint8_t(128 + (int32_t(a.R) - int32_t(b.R)) / 2);
    col.A = 255;
    PixelPutCoverage(&d, col.all, Cardinal(m));
  });
}

namespace {

// One axis of the wave: for each index j of a side of n pixels, the angle
// Single(j / n * 2 * 3.14159) moved by the phase, times the frequency; the
// displacements along x (cosine) and y (sine) in 16.16.
void WaveTable(int32_t n, Single AAmp, Single AFreq, Single APhase, std::vector<int32_t>& AX,
               std::vector<int32_t>& AY) {
  AX.resize(size_t(n));
  AY.resize(size_t(n));
  for (int32_t j = 0; j < n; ++j) {
    const Single s = Single(Ext(j) / Ext(n) * 2 * kHalfTurn);
    const Ext angle = (Ext(s) + Ext(APhase)) * Ext(AFreq);
    AX[size_t(j)] = TruncInt32(std::cos(angle) * Ext(AAmp) * 65536);
    AY[size_t(j)] = TruncInt32(std::sin(angle) * Ext(AAmp) * 65536);
  }
}

}  // namespace

bool WaveOld(const CBlockVMTC& ASource, CLayerData& ALayer, const CMaskData* AMask, Single AColAmp,
             Single ARowAmp, Single AColFreq, Single ARowFreq, Single APhase) {
  for (const Single v : {AColAmp, ARowAmp, AColFreq, ARowFreq, APhase})
    if (!Finite(v)) return false;
  if (Ext(AColFreq) * Ext(AColAmp) == 0 && Ext(ARowFreq) * Ext(ARowAmp) == 0)
    return CopyBack(ASource, ALayer);
  sRect rect{};
  CBlockVMTC* image = Target(ASource, ALayer, AMask, rect);
  if (image == nullptr) return false;
  const int32_t w = image->Width(), h = image->Height();
  try {
    std::vector<int32_t> colX, colY, rowX, rowY;
    WaveTable(w, AColAmp, AColFreq, APhase, colX, colY);
    WaveTable(h, ARowAmp, ARowFreq, APhase, rowX, rowY);
    const bool locked = ALayer.MaskProtected();
    const CLegacyWeight coverage(ALayer, AMask);
    return ForEachCovered(*image, coverage, rect, [&](sBGRA& d, int32_t x, int32_t y, int32_t m) {
      const int64_t sx = int64_t(x) * 65536 + colX[size_t(x)] + rowX[size_t(y)];
      const int64_t sy = int64_t(y) * 65536 + colY[size_t(x)] + rowY[size_t(y)];
      PutThroughLock(d, SampleBilinearBlock(ASource, WrapFixed(sx, w), WrapFixed(sy, h), true), m,
                     locked);
    });
  } catch (const std::bad_alloc&) {
    return false;
  }
}
