// The pixel arithmetic of the free transform's resamplers: halving the
// ripmaps, sampling them (bilinear for previews, bicubic for the apply),
// blending between neighbouring reductions, and the area average of the
// integration method. Colours are straight-alpha sBGRA.
#pragma once

#include <cstdint>

#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/transform/transformGeometry.h"

class CBlockVCH;
class CBlockVMTC;
class TMTC;

// ((p (255 - w) + q w) x 32897) >> 23 for each byte.
sBGRA LerpPixel(sBGRA p, sBGRA q, Cardinal w);

// A pair (n = 2) or a 2 x 2 group (n = 4): alpha = sum >> 1 (>> 2), colour =
// sum(c a) / sum(a) truncated; all alphas 0 give $00FFFFFF.
sBGRA HalveGroup(const sBGRA* px, int32_t n);
// The pixel, or $00FFFFFF outside the image.
sBGRA PixelOf(const CBlockVMTC& img, int64_t x, int64_t y);
// Halves src into dst (cleared first) inside W, given in src pixels,
// horizontally, vertically or both.
void HalveInto(CBlockVMTC& dst, const CBlockVMTC& src, const sRect& W, bool hx, bool hy);
// W after the halving: x0 >> 1 and (x1 + 1) >> 1 in each halved direction.
sRect Halved(const sRect& W, bool hx, bool hy);

// The reduction chains of a ripmap set from its image (0, 0), whose content
// lies in W: along x, along y, and from every diagonal image (d, d) along
// both. halve(a, c, fromA, fromC, w, hx, hy) makes image (a, c) from image
// (fromA, fromC), w being the content of the source, halved in x, y or both.
template <typename Halve>
void RunRipmapChains(int32_t nx, int32_t ny, const sRect& W, Halve halve) {
  sRect w = W;
  for (int32_t a = 1; a <= nx; ++a) {
    halve(a, 0, a - 1, 0, w, true, false);
    w = Halved(w, true, false);
  }
  w = W;
  for (int32_t c = 1; c <= ny; ++c) {
    halve(0, c, 0, c - 1, w, false, true);
    w = Halved(w, false, true);
  }
  sRect wd = W;
  for (int32_t d = 1; d <= (nx < ny ? nx : ny); ++d) {
    halve(d, d, d - 1, d - 1, wd, true, true);
    wd = Halved(wd, true, true);
    w = wd;
    for (int32_t c = d + 1; c <= ny; ++c) {
      halve(d, c, d, c - 1, w, false, true);
      w = Halved(w, false, true);
    }
    w = wd;
    for (int32_t a = d + 1; a <= nx; ++a) {
      halve(a, d, a - 1, d, w, true, false);
      w = Halved(w, true, false);
    }
  }
}

// Positions in 1/64 pixel of the image sampled. Bilinear: the two pixels
// around the position, clamped into the image. Bicubic: four by four taps
// with the cubic weights; taps outside the image are transparent, and the
// result stays inside the range of the taps inside (with 0 as the lower
// bound once a tap lies outside).
sBGRA SampleBilinear(const CBlockVMTC& img, int64_t px, int64_t py);
sBGRA SampleBicubic(const CBlockVMTC& img, int64_t px, int64_t py);
// The bicubic sample of a mask: floor(sum w v + 0.5) kept inside the range of
// the taps inside, with 0 as the lower bound once a tap lies outside.
uint8_t SampleBicubicMask(const CBlockVCH& img, int64_t px, int64_t py);

// The area average of img over [x0, x1) x [y0, y1) in 1/64 pixel: each
// pixel weighs its covered area times its alpha; colour = sum / weight and
// alpha = weight / area, rounded half away from zero; no weight gives
// $00000000; a rectangle inside one pixel gives that pixel.
sBGRA AreaAverage(const TMTC& img, int64_t x0, int64_t y0, int64_t x1, int64_t y1);

// The sample of one footprint: the reduction (A, C) its levels ask for,
// clamped to the ripmaps kept, blended with the next coarser reduction of an
// axis whose level has one and whose interpolate is above 64. sample(a, c)
// samples reduction (a, c) at its own position.
template <typename Sample>
sBGRA BlendRipmapLevels(const TTransformInfo& info, int32_t xCount, int32_t yCount,
                        Sample sample) {
  const int32_t lu = info.tiURipmapLevel, lv = info.tiVRipmapLevel;
  const int32_t A = lu < 0 ? 0 : (lu > xCount - 1 ? xCount - 1 : lu);
  const int32_t C = lv < 0 ? 0 : (lv > yCount - 1 ? yCount - 1 : lv);
  const bool hStep = lu >= 0 && lu < xCount - 1 && info.tiURipmapInterpolate > 64;
  const bool vStep = lv >= 0 && lv < yCount - 1 && info.tiVRipmapInterpolate > 64;
  const Cardinal U = info.tiURipmapInterpolate, V = info.tiVRipmapInterpolate;
  const sBGRA F = sample(A, C);
  if (hStep && vStep) {
    const sBGRA Fp = LerpPixel(F, sample(A + 1, C), U);
    const sBGRA G = LerpPixel(sample(A, C + 1), sample(A + 1, C + 1), U);
    return LerpPixel(Fp, G, V);
  }
  if (hStep) return LerpPixel(F, sample(A + 1, C), U);
  if (vStep) return LerpPixel(F, sample(A, C + 1), V);
  return F;
}
