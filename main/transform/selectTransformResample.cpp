// Resampling a layer through the free-transform frame: the previews the
// compositor draws while the frame changes and the apply that renders the
// transformed layer into a fresh image. Three methods: the source pixel under
// the mapped centre, the area average over the mapped pixel, and ripmaps
// (the source reduced apart along x and y) sampled per pixel at the
// reduction its footprint asks for.
#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "main/layers/Layer.h"
#include "main/raster/boxBands.h"
#include "main/raster/channel.h"
#include "main/raster/colorRec.h"
#include "main/raster/imkit.h"
#include "main/raster/layerMode.h"
#include "main/raster/numeric.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"
#include "main/transform/ripmapSampling.h"
#include "main/transform/selectTransform.h"
#include "main/transform/selectTransformDetail.h"

using namespace selection_detail;

namespace {

// Source pixels equal to this value are not copied into the base ripmap. ClearAll has already
// reset that ripmap, so such pixels keep whatever value the clear gives.
constexpr Cardinal kResampleClearColor = 0x00FFFFFFu;

// The nearest preview splits its box into bands of this many rows.
constexpr int32_t kPreviewBandRows = 32;

// A TPreviewPut that ignores the weight in its third argument and writes the colour as it is.
// Copies made with it overwrite dst instead of blending into it.
void StoreColour(sBGRA* dst, uint32_t color, uint32_t) {
  dst->all = color;
}

}  // namespace

// Takes the bounding box of the four view points, flooring the minimum and ceiling the maximum so
// that the whole-pixel rectangle covers every fractional corner. For example, corners spanning x
// 10.2 to 30.7 give x0 = 10 and x1 = 31. A null ARect is left alone.
void TSelectTransform::calcTransformRect(sRect* ARect) const {
  if (ARect == nullptr) return;
  Single x0 = FViewPoints[0].x, x1 = x0, y0 = FViewPoints[0].y, y1 = y0;
  for (int32_t i = 1; i < 4; ++i) {
    x0 = std::min(x0, FViewPoints[i].x), x1 = std::max(x1, FViewPoints[i].x);
    y0 = std::min(y0, FViewPoints[i].y), y1 = std::max(y1, FViewPoints[i].y);
  }
  ARect->x0 = detail::FloorToInt32(x0), ARect->y0 = detail::FloorToInt32(y0);
  ARect->x1 = detail::CeilToInt32(x1), ARect->y1 = detail::CeilToInt32(y1);
}

// Only the top-left and bottom-right first points are read, so the rectangle is taken as
// axis-aligned.
void TSelectTransform::calcFirstRect(sRect* ARect) const {
  if (ARect == nullptr) return;
  ARect->x0 = detail::FloorToInt32(FFirstPoints[mtTopLeft].x);
  ARect->y0 = detail::FloorToInt32(FFirstPoints[mtTopLeft].y);
  ARect->x1 = detail::CeilToInt32(FFirstPoints[mtBottomRight].x);
  ARect->y1 = detail::CeilToInt32(FFirstPoints[mtBottomRight].y);
}

// Maps each corner of ARect, given in paper coordinates, through the frame. u and v are the
// corner's fractions across the first rectangle. They interpolate the snapped view points
// bilinearly, top edge then bottom edge. When the homography is used, its point is blended with
// the bilinear one by the perspective ratio. The bounding box of the four results is then scaled
// down by 2^level.
void TSelectTransform::calcTransformedBounds(const sRect& ARect, int32_t level,
                                             sRect* AOut) const {
  if (AOut == nullptr) return;
  const TStdTransformPoints snap = snapViewPoints();
  const uint32_t ratio = FPerspectiveRatio.load();
  THomography h;
  // Without a homography for a convex frame the bilinear image is used.
  const bool useH = IsFrameConvex(snap.data()) && ratio != 0 &&
                    calcHomographyCoefficients(snap.data(), FFirstPoints.data(), 0, h);
  const sFPos F0 = FFirstPoints[mtTopLeft], F2 = FFirstPoints[mtBottomRight];
  const sFPos corners[4] = {{Single(ARect.x0), Single(ARect.y0)},
                            {Single(ARect.x1), Single(ARect.y0)},
                            {Single(ARect.x1), Single(ARect.y1)},
                            {Single(ARect.x0), Single(ARect.y1)}};
  Single x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const sFPos p = corners[i];
    const Single u = (p.x - F0.x) / (F2.x - F0.x), v = (p.y - F0.y) / (F2.y - F0.y);
    const sFPos top{snap[0].x + (snap[1].x - snap[0].x) * u, snap[0].y + (snap[1].y - snap[0].y) * u};
    const sFPos bot{snap[3].x + (snap[2].x - snap[3].x) * u, snap[3].y + (snap[2].y - snap[3].y) * u};
    sFPos q{top.x + (bot.x - top.x) * v, top.y + (bot.y - top.y) * v};
    if (useH) {
      const Single d = h.G * p.x + h.H * p.y + 1;
      const sFPos hp{(h.A * p.x + h.B * p.y + h.C) / d, (h.D * p.x + h.E * p.y + h.F) / d};
      // With ratio 25, q = (25 * hp + 75 * bilinear) / 100. Ratio 100 takes the homography point
      // alone.
      q = ratio == 100 ? hp
                       : sFPos{(Single(ratio) * hp.x + Single(100 - ratio) * q.x) / 100,
                               (Single(ratio) * hp.y + Single(100 - ratio) * q.y) / 100};
    }
    // The first corner seeds all four bounds; later corners only widen them.
    if (i == 0 || q.x < x0) x0 = q.x;
    if (i == 0 || q.y < y0) y0 = q.y;
    if (i == 0 || q.x > x1) x1 = q.x;
    if (i == 0 || q.y > y1) y1 = q.y;
  }
  // Clamping level to 0..30 keeps the shift inside 32 bits. Example at level 2: s = 4, so x0 =
  // 13.6 floors to 13, and 13 / 4 = 3.25 floors to 3.
  const Single s = Single(1u << std::clamp(level, 0, 30));
  AOut->x0 = detail::FloorToInt32(std::floor(x0) / s);
  AOut->y0 = detail::FloorToInt32(std::floor(y0) / s);
  AOut->x1 = detail::CeilToInt32(std::ceil(x1) / s);
  AOut->y1 = detail::CeilToInt32(std::ceil(y1) / s);
}

// Allocates the ripmap grid only once; a full array means nothing is done. The grid is stored row
// by row with the x reduction varying fastest, matching the index used by ripmap and buildRipmaps.
// Each step along x halves the width, rounding up: 5, 3, 2, 1. If any image fails to allocate, the
// partial set is dropped, FRipmapArray stays unchanged, and false is returned.
bool TSelectTransform::ensureRipmaps() {
  if (FRipmapArray.size() == size_t(FXRipmapCount) * size_t(FYRipmapCount)) return true;
  std::vector<std::unique_ptr<CBlockVMTC>> maps;
  // Both base sizes come from the first rectangle, truncated and at least 1, so every level has at
  // least one pixel.
  int32_t w0 = std::max(TruncToInt(FFirstPoints[mtRight].x - FFirstPoints[mtLeft].x), 1);
  int32_t h0 = std::max(TruncToInt(FFirstPoints[mtBottom].y - FFirstPoints[mtTop].y), 1);
  int32_t h = h0;
  for (int32_t j = 0; j < FYRipmapCount; ++j) {
    int32_t w = w0;
    for (int32_t i = 0; i < FXRipmapCount; ++i) {
      auto img = std::make_unique<CBlockVMTC>(w, h);
      if (!img->isEnable()) return false;
      maps.push_back(std::move(img));
      w = (w + 1) / 2;
    }
    h = (h + 1) / 2;
  }
  FRipmapArray.swap(maps);
  return true;
}

// Returns null for indices outside the grid, or while ensureRipmaps has not yet filled the array.
const CBlockVMTC* TSelectTransform::ripmap(int32_t a, int32_t c) const {
  if (a < 0 || c < 0 || a >= FXRipmapCount || c >= FYRipmapCount) return nullptr;
  const size_t i = size_t(c) * size_t(FXRipmapCount) + size_t(a);
  return i < FRipmapArray.size() ? FRipmapArray[i].get() : nullptr;
}

// Copies the layer's rectangle R into the full-size ripmap, then reduces it into the other levels
// up to nx and ny.
bool TSelectTransform::buildRipmaps(int32_t nx, int32_t ny, const CLayerData& layer,
                                    const sRect& R) {
  if (!ensureRipmaps()) return false;
  // The requested level counts are clamped into the grid that ensureRipmaps allocated.
  nx = std::clamp(nx, 0, FXRipmapCount - 1);
  ny = std::clamp(ny, 0, FYRipmapCount - 1);
  auto at = [&](int32_t a, int32_t c) -> CBlockVMTC& {
    return *FRipmapArray[size_t(c) * size_t(FXRipmapCount) + size_t(a)];
  };
  CBlockVMTC& base = at(0, 0);
  // Pixels outside R, and pixels skipped as the clear colour, must not keep values from an earlier
  // build.
  base.ClearAll();
  const CBlockVMTC& src = *layer.Image();
  // ox and oy move layer coordinates into base coordinates: subtract the layer's view position,
  // then the truncated left and top of the first rectangle. Example: R.x0 = 100, viewPos.x = 20,
  // left 50.7 gives ox = 30, so layer pixel 100 lands at base x 30.
  const int32_t ox = R.x0 - layer.viewPos.x - TruncToInt(FFirstPoints[mtLeft].x);
  const int32_t oy = R.y0 - layer.viewPos.y - TruncToInt(FFirstPoints[mtTop].y);
  for (int32_t y = R.y0; y < R.y1; ++y) {
    const int32_t ty = oy + (y - R.y0);
    if (ty < 0 || ty >= base.Height()) continue;
    for (int32_t x = R.x0; x < R.x1; ++x) {
      const int32_t tx = ox + (x - R.x0);
      if (tx < 0 || tx >= base.Width()) continue;
      const Cardinal c = src.getColor(x, y);
      if (c != kResampleClearColor) base.setPixel(tx, ty, c);
    }
  }
  // W is the area the copy could have written, in base coordinates. It may reach past the base's
  // edges and is handed on to the halving.
  sRect W;
  W.x0 = ox, W.y0 = oy, W.x1 = ox + (R.x1 - R.x0), W.y1 = oy + (R.y1 - R.y0);
  halveRipmaps(nx, ny, W);
  return true;
}

// Each step that RunRipmapChains produces reaches HalveInto with two grid positions, the window
// and the two axis flags. The lambda turns the grid positions into images.
void TSelectTransform::halveRipmaps(int32_t nx, int32_t ny, const sRect& W) {
  auto at = [&](int32_t a, int32_t c) -> CBlockVMTC& {
    return *FRipmapArray[size_t(c) * size_t(FXRipmapCount) + size_t(a)];
  };
  RunRipmapChains(nx, ny, W,
                  [&](int32_t a, int32_t c, int32_t fa, int32_t fc, const sRect& w, bool hx,
                      bool hy) { HalveInto(at(a, c), at(fa, fc), w, hx, hy); });
}

sBGRA TSelectTransform::sampleRipmap(const TTransformInfo& info, bool bicubic) const {
  // Positions are in 1/64 pixel. bx and by are the first rectangle's floored top-left in those
  // units, so Px and Py are offsets into the full-size ripmap.
  const int64_t bx = int64_t(detail::FloorToInt32(FFirstPoints[mtTopLeft].x)) * 64;
  const int64_t by = int64_t(detail::FloorToInt32(FFirstPoints[mtTopLeft].y)) * 64;
  // Positions left of or above the first rectangle wrap to huge values, which
  // every sampler reads as outside.
  const uint32_t Px = uint32_t(int64_t(info.tiTransformCenter.x) - bx);
  const uint32_t Py = uint32_t(int64_t(info.tiTransformCenter.y) - by);
  auto S = [&](int32_t a, int32_t c) {
    const CBlockVMTC& img = *FRipmapArray[size_t(c) * size_t(FXRipmapCount) + size_t(a)];
    // Shifting by the level gives the position in that level's reduced pixels. Example: Px = 64
    // (one pixel in) becomes 32 at a = 1.
    const int64_t x = int64_t(Px >> a), y = int64_t(Py >> c);
    return bicubic ? SampleBicubic(img, x, y) : SampleBilinear(img, x, y);
  };
  // BlendRipmapLevels picks the levels from info and calls S for each pair it needs.
  return BlendRipmapLevels(info, FXRipmapCount, FYRipmapCount, S);
}

// Copies R of the layer into FBaseImage with R's top-left at (0, 0), creating the image on first
// use. Returns false only when the resize fails.
bool TSelectTransform::fillBaseImage(const CLayerData& layer, const sRect& R) {
  const int32_t w = R.x1 - R.x0, h = R.y1 - R.y0;
  if (!FBaseImage) FBaseImage = std::make_unique<TMTC>();
  if (!FBaseImage->Resize(w, h)) return false;
  FBaseImage->PixelFill(0);
  const CBlockVMTC& src = *layer.Image();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) FBaseImage->pixelAt(x, y)->all = src.getColor(R.x0 + x, R.y0 + y);
  }
  return true;
}

// Clips the pixel footprint c (four source corners) to Rp and averages the clipped box, converted
// to 1/64-pixel offsets from origin. Without a mask it uses AreaAverage; with one, the
// mask-weighted scale. Returns false when ClipFootprint leaves nothing.
bool TSelectTransform::integrationSample(const sFPos* c, const sFRect& Rp, sFPos origin,
                                         const TChannel* mask, sBGRA& out) const {
  sFRect F{};
  Single aFull = 0, aClip = 0;
  if (!ClipFootprint(c, Rp, F, aFull, aClip)) return false;
  if (mask == nullptr) {
    out = AreaAverage(*FBaseImage, int64_t(std::floor((F.x0 - origin.x) * 64)),
                      int64_t(std::floor((F.y0 - origin.y) * 64)),
                      int64_t(std::floor((F.x1 - origin.x) * 64)),
                      int64_t(std::floor((F.y1 - origin.y) * 64)));
  } else {
    sRect fp;
    fp.x0 = detail::FloorToInt32((F.x0 - origin.x) * 64);
    fp.y0 = detail::FloorToInt32((F.y0 - origin.y) * 64);
    fp.x1 = detail::FloorToInt32((F.x1 - origin.x) * 64);
    fp.y1 = detail::FloorToInt32((F.y1 - origin.y) * 64);
    out.all = 0;
    (void)ScaleTMTCWithChannel(&out, *FBaseImage, *mask, fp);
  }
  // Alpha is scaled by the share of the footprint that lies inside Rp. Example: half the area
  // clipped away and A = 200 gives A = 100.
  if (aClip < aFull) out.A = uint8_t(std::clamp(roundHalfAway(aClip * out.A / aFull), 0, 255));
  return true;
}

// Walks the box, reading the table at x + dx, y + dy. Pixels with no source, or whose source
// centre lies outside R, are skipped. The apply writes the bicubic sample directly. The preview
// stops once FStopMergeFlag is set, and blends its bilinear sample through put with weight A * o /
// 255, skipping fully transparent samples.
void TSelectTransform::renderAnisotropic(TMTC& dst, const CLayerData& layer, const sRect& R,
                                         const sBox& box, int32_t dx, int32_t dy, bool apply,
                                         uint32_t o, TPreviewPut put) {
  const int64_t ox = layer.viewPos.x, oy = layer.viewPos.y;
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    for (int32_t x = box.x; x < box.x + box.w; ++x) {
      if (!apply && FStopMergeFlag.load(std::memory_order_relaxed)) return;
      const TTransformInfo* at = transformInfoAt(int64_t(x) + dx, int64_t(y) + dy);
      if (at == nullptr) continue;
      const TTransformInfo& info = *at;
      if (info.tiTransformCenter.x == kNoSourcePos) continue;
      // Table centres are in paper 1/64 units; adding 64 times the view position gives layer
      // units. Example: 6400 with viewPos.x = 20 gives 7680, which is 120 pixels.
      const int64_t cx = int64_t(info.tiTransformCenter.x) + 64 * ox;
      const int64_t cy = int64_t(info.tiTransformCenter.y) + 64 * oy;
      if (!(int64_t(R.x0) * 64 <= cx && cx < int64_t(R.x1) * 64 && int64_t(R.y0) * 64 <= cy &&
            cy < int64_t(R.y1) * 64)) {
        continue;
      }
      const sBGRA s = sampleRipmap(info, apply);
      if (apply) {
        dst.pixelAt(x, y)->all = s.all;
      } else if (s.A > 0) {
        put(dst.pixelAt(x, y), s.all, Product255(s.A, o));
      }
    }
  }
}

// The apply path. It returns true when there is nothing to draw, such as no image, a level outside
// 0..4, or an empty overlap. It returns false when a table or image cannot be built.
bool TSelectTransform::CopyTransformImage(TMTC& dst, const CLayerData& layer, sBox box,
                                          int32_t dx, int32_t dy, int32_t level) {
  if (layer.Image() == nullptr || level < 0 || level > 4) return true;
  if (!ClipBoxToImage(box, dst)) return true;
  const Single s = Single(1 << level);
  sRect CR;
  {
    Single x0 = FViewPoints[0].x, x1 = x0, y0 = FViewPoints[0].y, y1 = y0;
    for (int32_t i = 1; i < 4; ++i) {
      x0 = std::min(x0, FViewPoints[i].x), x1 = std::max(x1, FViewPoints[i].x);
      y0 = std::min(y0, FViewPoints[i].y), y1 = std::max(y1, FViewPoints[i].y);
    }
    // The frame's bounds at this level, moved into dst coordinates by subtracting dx and dy.
    CR.x0 = int32_t(int64_t(detail::FloorToInt32(x0 / s)) - dx);
    CR.y0 = int32_t(int64_t(detail::FloorToInt32(y0 / s)) - dy);
    CR.x1 = int32_t(int64_t(detail::CeilToInt32(x1 / s)) - dx);
    CR.y1 = int32_t(int64_t(detail::CeilToInt32(y1 / s)) - dy);
  }
  if (!IntersectBox(box, CR)) return true;
  sRect R;
  if (!layer.findRect(&R)) return true;
  // The apply has every method forced to the anisotropic one; nearest
  // neighbour, which it cannot render, would have emptied the layer.
  eMappingMethod method = FMappingType.load();
  if (method == mmNearestNeighbor) method = mmAnisotropic;
  try {
    // The integration apply works only at level 0. It refills the base image on every call and
    // rebuilds the grid table unless an apply table for this level already exists.
    if (method == mmIntegration) {
      if (level != 0) return true;
      if (!fillBaseImage(layer, R)) return false;
      if (!FAllPosCalculated.load() || FCalcPosIndex.load() != level) {
        if (!CalcAllTransformPos(level)) return false;
      }
      sFRect Rp{};
      // Rp is R in paper coordinates. Its top-left is the origin, so 1/64 offsets from it index
      // FBaseImage.
      Rp.x0 = Single(R.x0 - layer.viewPos.x), Rp.y0 = Single(R.y0 - layer.viewPos.y);
      Rp.x1 = Single(R.x1 - layer.viewPos.x), Rp.y1 = Single(R.y1 - layer.viewPos.y);
      for (int32_t y = box.y; y < box.y + box.h; ++y) {
        for (int32_t x = box.x; x < box.x + box.w; ++x) {
          sFPos c[4];
          if (!calcPosCorners(int64_t(x) + dx, int64_t(y) + dy, c)) continue;
          sBGRA sample;
          if (integrationSample(c, Rp, sFPos{Rp.x0, Rp.y0}, nullptr, sample)) dst.pixelAt(x, y)->all = sample.all;
        }
      }
      return true;
    }
    // Ripmaps are built one level past the largest footprint level the table recorded, so every
    // level it can ask for exists.
    if (level != 0) return true;
    if (!FAllPosCalculated.load() || FCalcPosIndex.load() != 0) {
      int32_t mu, mv;
      if (!calcAllTransformInfo(mu, mv)) return false;
    }
    if (!buildRipmaps(FMaxXRipmapLevel + 1, FMaxYRipmapLevel + 1, layer, R)) return false;
    renderAnisotropic(dst, layer, R, box, dx, dy, true, 255, nullptr);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

// The preview draw. The guard struct clears FStopMergeFlag on every exit, including an exception,
// so a stop request ends only the pass that is running. The drawn area is the transformed bounds
// of the layer's rectangle, cut to the preview region and the box.
void TSelectTransform::TransformLayer(TMTC& dst, const CLayerData& layer, sBox box,
                                      int32_t level, uint8_t opacity, TPreviewPut put) {
  struct TClearStop {
    std::atomic<bool>& flag;
    ~TClearStop() { flag.store(false); }
  } clearStop{FStopMergeFlag};
  if (layer.Image() == nullptr || level < 0 || level > 4 || put == nullptr) return;
  if (!ClipBoxToImage(box, dst)) return;
  // Layer opacity times the requested opacity. When that is zero nothing would show.
  const uint32_t o = Product255(layer.Opacity(), opacity);
  if (o == 0) return;
  sRect R;
  if (!layer.findRect(&R)) return;
  // paperR is R less the view position, in paper coordinates like the view points.
  sRect paperR = R;
  paperR.x0 -= layer.viewPos.x, paperR.x1 -= layer.viewPos.x;
  paperR.y0 -= layer.viewPos.y, paperR.y1 -= layer.viewPos.y;
  sRect B;
  calcTransformedBounds(paperR, level, &B);
  const sRect TR = PreviewRegion(snapViewPoints(), FPaperSize, level);
  B.x0 = std::max(B.x0, TR.x0), B.y0 = std::max(B.y0, TR.y0);
  B.x1 = std::min(B.x1, TR.x1), B.y1 = std::min(B.y1, TR.y1);
  if (B.x1 <= B.x0 || B.y1 <= B.y0 || !IntersectBox(box, B)) return;
  try {
    switch (FMappingType.load()) {
      case mmNearestNeighbor: {
        // Centres are recomputed when there are none, or when they were computed for another
        // level.
        if (!FPosCalculated.load() || FCalcPosIndex.load() != level) {
          if (!CalcTransformPos(level)) return;
        }
        // The table is complete; bands of rows only read it, each with a
        // tile reader of its own, and write their own rows of dst.
        const CBlockVMTC& src = *layer.Image();
        (void)RunBoxBands(bandPool(), box, kPreviewBandRows, [&](const sBox& band) {
          CBlockVMTC::TPixelReader sourceAt(src);
          for (int32_t y = band.y; y < band.y + band.h; ++y) {
            for (int32_t x = band.x; x < band.x + band.w; ++x) {
              const TTransformInfo* info = transformInfoAt(x, y);
              if (info == nullptr || info->tiTransformCenter.x == kNoSourcePos) continue;
              // Shifting right by 6 turns 1/64 units into whole pixels, rounding down; -1 becomes
              // -1. Adding the view position gives layer coordinates.
              const int64_t sx = (int64_t(info->tiTransformCenter.x) >> 6) + layer.viewPos.x;
              const int64_t sy = (int64_t(info->tiTransformCenter.y) >> 6) + layer.viewPos.y;
              if (!IsInside(R, sx, sy)) continue;
              sBGRA c;
              c.all = sourceAt(int32_t(sx), int32_t(sy));
              if (c.A > 0) put(dst.pixelAt(x, y), c.all, Product255(c.A, o));
            }
          }
        });
        return;
      }
      case mmIntegration: {
        // Integration is previewed only at level 0. Other levels draw nothing.
        if (level != 0) return;
        if (!FPosCalculated.load() || FCalcPosIndex.load() != level) {
          if (!CalcTransformPos(level)) return;
        }
        if (!fillBaseImage(layer, R)) return;
        sFRect Rp{};
        Rp.x0 = Single(paperR.x0), Rp.y0 = Single(paperR.y0);
        Rp.x1 = Single(paperR.x1), Rp.y1 = Single(paperR.y1);
        for (int32_t y = box.y; y < box.y + box.h; ++y) {
          for (int32_t x = box.x; x < box.x + box.w; ++x) {
            sFPos c[4];
            if (!calcPosCorners(x, y, c)) continue;
            sBGRA sample;
            if (integrationSample(c, Rp, sFPos{Rp.x0, Rp.y0}, nullptr, sample) && sample.A > 0) {
              put(dst.pixelAt(x, y), sample.all, Product255(sample.A, o));
            }
          }
        }
        return;
      }
      case mmAnisotropic: {
        // The table is filled in its preview form. The stop flag is checked between the costly
        // steps, so a newer frame can end the pass early.
        if (level != 0) return;
        if (!FPosCalculated.load() || FCalcPosIndex.load() != 0) {
          int32_t mu, mv;
          if (!calcTransformInfo(mu, mv)) return;
        }
        if (FStopMergeFlag.load()) return;
        if (!buildRipmaps(FMaxXRipmapLevel + 1, FMaxYRipmapLevel + 1, layer, R)) return;
        if (FStopMergeFlag.load()) return;
        renderAnisotropic(dst, layer, R, box, 0, 0, false, o, put);
        return;
      }
    }
  } catch (const std::bad_alloc&) {
    return;
  } catch (const std::length_error&) {
    return;
  }
}

// StoreColour makes the samples overwrite dst. Transform targets other than the two tested draw
// nothing.
void TSelectTransform::CopyTransformImage(TMTC& dst, const CLayerData& layer, sBox box,
                                          int32_t level, uint8_t opacity) {
  if (FTransformTarget == transTargetLayer) {
    TransformLayer(dst, layer, box, level, opacity, StoreColour);
  } else if (FTransformTarget == transTargetBoth) {
    (void)TransformLayerWithMask(dst, layer, box, level, opacity, StoreColour);
  }
}

void TSelectTransform::BltTransformImage(TMTC& dst, const CLayerData& layer, sBox box,
                                         int32_t level, uint8_t opacity) {
  // A frame that is not convex draws nothing. The blend comes from the layer mode's fnBlt.
  if (!transformPointsIsConvex()) return;
  const TPreviewPut put = GetLayerParam(layer.Mode()).fnBlt;
  if (FTransformTarget == transTargetLayer) {
    TransformLayer(dst, layer, box, level, opacity, put);
  } else if (FTransformTarget == transTargetBoth) {
    (void)TransformLayerWithMask(dst, layer, box, level, opacity, put);
  }
}

void TSelectTransform::MixTransformImage(TMTC& dst, const CLayerData& layer, sBox box,
                                         int32_t level, int32_t /*bindVersion*/,
                                         uint8_t opacity) {
  // Same as BltTransformImage, but with the layer mode's fnMix.
  if (!transformPointsIsConvex()) return;
  const TPreviewPut put = GetLayerParam(layer.Mode()).fnMix;
  if (FTransformTarget == transTargetLayer) {
    TransformLayer(dst, layer, box, level, opacity, put);
  } else if (FTransformTarget == transTargetBoth) {
    (void)TransformLayerWithMask(dst, layer, box, level, opacity, put);
  }
}
