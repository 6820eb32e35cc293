// The replay of the oldest free-transform events: four corners and a flag
// for a plain move, applied by mapping every destination pixel back through
// the inverse bilinear frame in whole pixels and taking one source pixel (or
// an area average), or by an integer move. Their replays depend on every
// rounding here, including a move of one row or one column that copies
// nothing; interactive transforms never come this way.
#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/imkit.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/transform/selectTransform.h"
#include "main/transform/selectTransformDetail.h"

using namespace selection_detail;

namespace {

constexpr Cardinal kClearColor = 0x00FFFFFFu;

// The first solution whose u and v both lie in [0, 1], else the second.
bool InsideRoot(const TBilinearRoots& r, Single& u, Single& v) {
  // Both bounds are inclusive, so a pixel exactly on the frame's edge (u or v equal to 0 or 1)
  // still maps. With uA = 1.2, vA = 0.5, uB = 0.3, vB = 0.7 the first pair fails and u, v become
  // 0.3, 0.7; on false both are left untouched.
  auto inside = [](Single a, Single b) { return 0 <= a && a <= 1 && 0 <= b && b <= 1; };
  if (inside(r.uA, r.vA)) {
    u = r.uA, v = r.vA;
    return true;
  }
  if (inside(r.uB, r.vB)) {
    u = r.uB, v = r.vB;
    return true;
  }
  return false;
}

// Rounds halves up for the non-negative values its callers pass: 33.5 gives 34 and 33.4 gives 33.
// Below zero it is not symmetric, since -0.7 gives 0.
int32_t TruncHalfUp(Single v) {
  return TruncToInt(v + 0.5f);
}

}  // namespace

// The corners, midpoints and centre are written under the lock that viewPoint reads with. Clearing
// both calculated flags makes the position tables be rebuilt for the new corners on their next
// use.
void TSelectTransform::setTransformPoints(const sFPos& topLeft, const sFPos& topRight,
                                          const sFPos& bottomRight, const sFPos& bottomLeft) {
  std::lock_guard lock(viewPointsLock_);
  FViewPoints[mtTopLeft] = topLeft;
  FViewPoints[mtTopRight] = topRight;
  FViewPoints[mtBottomRight] = bottomRight;
  FViewPoints[mtBottomLeft] = bottomLeft;
  calcEdgeMidPoints(FViewPoints);
  FViewPoints[mtCenter] = calcFrameCenter(FViewPoints);
  FPosCalculated.store(false);
  FAllPosCalculated.store(false);
}

// A fully transparent destination takes the source unchanged. Otherwise each colour is keep x dc /
// 255 + sc x sA / 255 in integer division, and alpha is keep x dA / 255 + sA. With dB = 200, dA =
// 255, sB = 100, sA = 128: keep = 127, B = 99 + 50 = 149, A = 127 + 128 = 255.
void TSelectTransform::mixPixelOver(sBGRA& d, const sBGRA& s) {
  if (d.A == 0) {
    d = s;
    return;
  }
  const int32_t keep = 255 - s.A;
  auto mix = [&](uint8_t dc, uint8_t sc) {
    return uint8_t(std::clamp(keep * dc / 255 + sc * s.A / 255, 0, 255));
  };
  d.B = mix(d.B, s.B);
  d.G = mix(d.G, s.G);
  d.R = mix(d.R, s.R);
  d.A = uint8_t(std::clamp(keep * d.A / 255 + int32_t(s.A), 0, 255));
}

// ---- The mask.

bool TSelectTransform::setTransMask(CMaskData* mask) {
  if (mask == nullptr) return false;
  // The clone is taken before viewPos is zeroed, so FBaseMask keeps the mask's original offset,
  // which transformCancel puts back.
  std::unique_ptr<CMaskData> copy = CMaskData::Clone(*mask);
  if (copy == nullptr) return false;
  FModify = false;
  FTrnsMaskViewPos = mask->viewPos;
  FBaseMask = std::move(copy);
  mask->viewPos = TPoint{0, 0};
  sRect E;
  if (!mask->hasMask() || !mask->getMaskEnbRect(E)) return false;
  auto selected = std::make_unique<TChannel>();
  auto result = std::make_unique<TChannel>();
  // selected holds only the enabled rectangle E, while result spans the whole mask image, so
  // transformMask can write the moved pixels anywhere in the mask.
  if (!selected->Resize(E.x1 - E.x0, E.y1 - E.y0)) return false;
  if (!result->Resize(mask->Image()->Width(), mask->Image()->Height())) return false;
  selected->PixelFill(0);
  result->PixelFill(0);
  TPoint dpos{0, 0};
  sBox sbox{E.x0, E.y0, E.x1 - E.x0, E.y1 - E.y0};
  (void)mask->Image()->copyTo(*selected, dpos, sbox, false);
  FBeforeMaskRect = E;
  FTrnsMaskRect.x0 = 0, FTrnsMaskRect.y0 = 0;
  FTrnsMaskRect.x1 = E.x1 - E.x0, FTrnsMaskRect.y1 = E.y1 - E.y0;
  FTrnsChannel = std::move(selected);
  FTrnsResultChannel = std::move(result);
  FTrnsMaskPos = TPoint{E.x0, E.y0};
  FIsTransformSelect = true;
  return true;
}

// A move: the selected area copied whole-pixel to the frame's box.
void TSelectTransform::copyTranslated() {
  const sRect T = calcPointsRect();
  TChannel& dst = *FTrnsResultChannel;
  const TChannel& src = *FTrnsChannel;
  const int32_t c0 = std::max(T.x0, 0), r0 = std::max(T.y0, 0);
  // The last column is T.x1 - 1 clamped to the destination. With T.x0 = -3, T.x1 = 10 and a
  // destination 8 wide, columns 0 to 7 are written, and sx0 = 3 makes column 0 read source column
  // 3.
  const int32_t c1 = std::min(T.x1 < 2 ? 0 : T.x1 - 1, dst.Width() - 1);
  const int32_t r1 = std::min(T.y1 < 2 ? 0 : T.y1 - 1, dst.Height() - 1);
  // A target of one column or one row copies nothing; replays rely on it.
  if (c0 == c1 || r0 == r1 || r1 < r0) return;
  const int64_t sx0 = std::max(-int64_t(T.x0), int64_t(0));
  const int64_t sy0 = std::max(-int64_t(T.y0), int64_t(0));
  for (int32_t y = r0; y <= r1; ++y) {
    const int64_t sy = sy0 + (y - r0);
    if (sy >= src.Height()) break;
    for (int32_t x = c0; x <= c1; ++x) {
      const int64_t sx = sx0 + (x - c0);
      if (sx >= src.Width()) break;
      *dst.seek(x, y) = src.getColor(int32_t(sx), int32_t(sy));
    }
  }
}

// Any other frame: each destination pixel mapped back through the integer
// inverse bilinear frame to the nearest source pixel.
void TSelectTransform::mapBilinearInverse() {
  const sRect T = calcPointsRect();
  TChannel& dst = *FTrnsResultChannel;
  const TChannel& src = *FTrnsChannel;
  // An empty source returns here, before the clamps below would get an upper bound under their
  // lower one.
  if (src.Width() <= 0 || src.Height() <= 0) return;
  const int32_t c0 = std::max(T.x0, 0), r0 = std::max(T.y0, 0);
  const int32_t c1 = std::min(T.x1 < 2 ? 0 : T.x1 - 1, dst.Width() - 1);
  const int32_t r1 = std::min(T.y1 < 2 ? 0 : T.y1 - 1, dst.Height() - 1);
  const Single w = Single(FTrnsMaskRect.x1 - FTrnsMaskRect.x0);
  const Single h = Single(FTrnsMaskRect.y1 - FTrnsMaskRect.y0);
  for (int32_t j = r0; j <= r1; ++j) {
    for (int32_t i = c0; i <= c1; ++i) {
      Single u, v;
      // A pixel for which neither solution lies in the unit square is outside the frame and keeps
      // the 0 fill.
      if (!InsideRoot(solveInverseBilinearInt(intBilinearFrame(sFPos{Single(i), Single(j)})), u,
                      v)) {
        continue;
      }
      // u and v scale the source extent: with w = 100 and u = 0.335, 33.5 rounds to 34; u = 1
      // gives 100, which is clamped to the last column 99.
      const int32_t sx = std::clamp(TruncHalfUp(w * u), 0, src.Width() - 1);
      const int32_t sy = std::clamp(TruncHalfUp(h * v), 0, src.Height() - 1);
      *dst.seek(i, j) = src.getColor(sx, sy);
    }
  }
}

bool TSelectTransform::transformMask() {
  // Dragging the anchor moves no pixels, and without setTransMask there is no selection to move.
  if (FMarkerTypeNow == mtAnchor || !FIsTransformSelect) return false;
  if (!FTrnsChannel || !FTrnsResultChannel || FMaskMngr == nullptr) return false;
  CMaskData* mask = FMaskMngr->getActiveMask();
  if (mask == nullptr || mask->Image() == nullptr) return false;
  FModify = true;
  FTrnsResultChannel->PixelFill(0);
  if (FIsSimpleTrans) {
    copyTranslated();
  } else {
    mapBilinearInverse();
  }
  // The result is in mask coordinates from the origin, so the offset is zeroed before the copy.
  // The mipmaps and preview are refreshed only after the new content is in place.
  mask->viewPos = TPoint{0, 0};
  (void)mask->Image()->copy(*FTrnsResultChannel, 0, 0);
  (void)mask->Image()->shrinkMemory();
  (void)mask->updateMipmap();
  (void)FMaskMngr->updatePreview(mask);
  return true;
}

// ---- The layer.

bool TSelectTransform::setTransImage(CLayerData& layer) {
  FModify = false;
  sRect content;
  if (layer.Image() == nullptr || !layer.findRect(&content)) return false;
  sRect R = content;
  // With a selection, the cut-out covers the mask's enabled rectangle shifted by the layer's
  // offset. FTrnsChannel must match that size, so setTransMask has to run first.
  if (FIsTransformSelect) {
    sRect E;
    if (FBaseMask == nullptr || !FBaseMask->hasMask() || !FBaseMask->getMaskEnbRect(E)) {
      return false;
    }
    R.x0 = E.x0 + layer.viewPos.x, R.y0 = E.y0 + layer.viewPos.y;
    R.x1 = E.x1 + layer.viewPos.x, R.y1 = E.y1 + layer.viewPos.y;
    if (!FTrnsChannel || FTrnsChannel->Width() != R.x1 - R.x0 ||
        FTrnsChannel->Height() != R.y1 - R.y0) {
      return false;
    }
  }
  try {
    // del becomes the layer with the cut-out erased, under index -1; base keeps an untouched copy
    // under the layer's own index.
    auto del = std::make_unique<CLayerData>(-1, false);
    if (!del->createLayer(layer)) return false;
    del->__setIndex(-1);
    auto base = std::make_unique<CLayerData>(layer.getIndex(), false);
    if (!base->createLayer(layer)) return false;
    // B grows R by one pixel on each side, and that ring stays clear in the cut-out.
    // simpleMoveImage's +1 offset and the non-antialiased mapping's start at 1 both step over it.
    const sBox B{R.x0 - 1, R.y0 - 1, R.x1 - R.x0 + 2, R.y1 - R.y0 + 2};
    auto cut = std::make_unique<TMTC>();
    if (!cut->Resize(B.w, B.h)) return false;
    const CBlockVMTC& src = *layer.Image();
    CBlockVMTC& delImg = *del->Image();
    auto layerPixel = [&](int32_t x, int32_t y) {
      sBGRA c;
      c.all = (x < 0 || y < 0 || x >= src.Width() || y >= src.Height()) ? kClearColor
                                                                         : src.getColor(x, y);
      return c;
    };
    if (FIsTransformSelect) {
      // All or nothing per pixel: any selection value moves the whole pixel.
      for (int32_t j = 0; j < B.h; ++j) {
        for (int32_t i = 0; i < B.w; ++i) {
          const int32_t x = B.x + i, y = B.y + j;
          sBGRA* out = cut->pixelAt(i, j);
          const bool ring = i == 0 || j == 0 || i == B.w - 1 || j == B.h - 1;
          if (ring || x < content.x0 || x > content.x1 || y < content.y0 || y > content.y1) {
            out->all = kClearColor;
            continue;
          }
          sBGRA c = layerPixel(x, y);
          // A selected pixel moves whole into the cut-out and is erased in del by zeroing its
          // alpha, with its colour kept. An unselected pixel goes into the cut-out with alpha 0.
          if (FTrnsChannel->getColor(x - R.x0, y - R.y0) != 0) {
            *out = c;
            if (x < delImg.Width() && y < delImg.Height()) {
              sBGRA d = c;
              d.A = 0;
              delImg.setPixel(x, y, d.all);
            }
          } else {
            c.A = 0;
            *out = c;
          }
        }
      }
    } else {
      for (int32_t j = 0; j < B.h; ++j) {
        for (int32_t i = 0; i < B.w; ++i) *cut->pixelAt(i, j) = layerPixel(B.x + i, B.y + j);
      }
      (void)delImg.clearImage(LM_STD);
      (void)delImg.setAlphaAll(0);
    }
    // Ownership moves only after every step has succeeded, so a failure leaves the previous
    // buffers in place.
    FDelLayer = std::move(del);
    FBaseLayer = std::move(base);
    FTrnsImage = std::move(cut);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  FTrnsImageViewPos = layer.viewPos;
  // The update box and image position start as the frame's integer box. FLyrTrans keeps the
  // opacity that transformImage sets back after its opaque copy.
  const sRect P = calcPointsRect();
  FLastUdtBox = sBox{P.x0, P.y0, P.x1 - P.x0, P.y1 - P.y0};
  FTrnsImagePos = TPoint{P.x0, P.y0};
  FLyrTrans = layer.Opacity();
  FIsTransformImage = true;
  return true;
}

void TSelectTransform::setLastUpdateBox() {
  if (FBaseLayer == nullptr || FBaseLayer->Image() == nullptr) return;
  sRect r;
  if (!FBaseLayer->Image()->findBlockRect(r)) return;
  // The union of the base layer's block rectangle and the corners' box, floored and ceiled
  // outwards: corners spanning x 10.2 to 50.7 widen it to at least 10..51.
  Single x0 = FViewPoints[0].x, x1 = x0, y0 = FViewPoints[0].y, y1 = y0;
  for (int32_t i = 1; i < 4; ++i) {
    x0 = std::min(x0, FViewPoints[i].x), x1 = std::max(x1, FViewPoints[i].x);
    y0 = std::min(y0, FViewPoints[i].y), y1 = std::max(y1, FViewPoints[i].y);
  }
  r.x0 = std::min(r.x0, detail::FloorToInt32(x0));
  r.y0 = std::min(r.y0, detail::FloorToInt32(y0));
  r.x1 = std::max(r.x1, detail::CeilToInt32(x1));
  r.y1 = std::max(r.y1, detail::CeilToInt32(y1));
  FLastUdtBox = sBox{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
}

void TSelectTransform::transformApply(bool undo) {
  if (FIsSimpleTrans) {
    // tenths is the first decimal digit of the fraction's size. 12.05 gives 0 and stays a plain
    // move; 12.3 gives 3 and -4.25 gives 2, and either turns the apply into a mapping. Only the
    // top-left first point is checked.
    auto tenths = [](Single v) { return std::floor(std::fabs(v - std::trunc(v)) * 10); };
    FIsSimpleTrans = tenths(FFirstPoints[mtTopLeft].x) == 0 && tenths(FFirstPoints[mtTopLeft].y) == 0;
  }
  if (FIsTransformSelect && !undo) (void)transformMask();
  CLayerData* layer = FLayerMngr != nullptr ? FLayerMngr->getLayer(FActiveLayerIndex) : nullptr;
  if (FIsTransformImage && layer != nullptr && layer->Image() != nullptr) {
    // The stored offset goes back on the layer before transformImage(true), which adds it to the
    // frame box.
    layer->viewPos = FTrnsImageViewPos;
    transformImage(true);
    (void)layer->Image()->shrinkMemory(false);
    layer->updateMipmapCaches();
    layer->updatePreview();
  }
  FIsTransformSelect = false;
  FIsTransformImage = false;
  FTrnsChannel.reset();
  FTrnsResultChannel.reset();
  FBaseMask.reset();
  FTrnsImage.reset();
  FBaseLayer.reset();
  FDelLayer.reset();
}

void TSelectTransform::transformImage(bool aa) {
  // Nothing is redrawn during an anchor drag, and without setTransImage's buffers there is nothing
  // to draw.
  if (FMarkerTypeNow == mtAnchor || !FIsTransformImage || !FTrnsImage || !FDelLayer) return;
  CLayerData* layer = FLayerMngr != nullptr ? FLayerMngr->getLayer(FActiveLayerIndex) : nullptr;
  if (layer == nullptr || layer->Image() == nullptr || FDelLayer->Image() == nullptr) return;
  FModify = true;
  sRect now = calcPointsRect();
  if (aa) {
    now.x0 += FTrnsImageViewPos.x, now.x1 += FTrnsImageViewPos.x;
    now.y0 += FTrnsImageViewPos.y, now.y1 += FTrnsImageViewPos.y;
  }
  const sBox box =
      getUpdateBox(sBox{now.x0, now.y0, now.x1 - now.x0, now.y1 - now.y0}, FLastUdtBox);
  // The layer without the cut-out comes back over the old and the new area,
  // whole tiles at the same positions in both images.
  layer->SetOpacity(255);
  (void)layer->Image()->simpleCopy(
      *FDelLayer->Image(), TPoint{box.x, box.y},
      sBox{box.x, box.y, box.w + FTrnsImageViewPos.x, box.h + FTrnsImageViewPos.y});
  // The copy ran at full opacity; the layer's own opacity, taken from FLyrTrans's low byte, is set
  // back afterwards.
  layer->SetOpacity(uint8_t(FLyrTrans & 0xFF));
  const TPoint ofs = layer->viewPos;
  const bool shift = ofs.x != 0 || ofs.y != 0;
  // Shifts only the four corners, under the lock, so the drawing below sees them in layer
  // coordinates; the midpoints and centre stay as they were.
  auto offsetCorners = [&](int32_t sx, int32_t sy) {
    std::lock_guard lock(viewPointsLock_);
    for (int32_t i = 0; i < 4; ++i) {
      FViewPoints[i].x += Single(sx);
      FViewPoints[i].y += Single(sy);
    }
  };
  if (shift) offsetCorners(ofs.x, ofs.y);
  // The integer move is used only on the apply path for a plain move; previews always go through
  // the mapping.
  if (aa && FIsSimpleTrans) {
    (void)simpleMoveImage(*layer->Image(), *FTrnsImage);
  } else {
    (void)transformImage(*layer->Image(), *FTrnsImage, aa);
  }
  if (shift) offsetCorners(-ofs.x, -ofs.y);
  // Remembered so that the next call also restores the area this one drew over.
  FLastUdtBox = box;
}

bool TSelectTransform::simpleMoveImage(CBlockVMTC& dst, const TMTC& src) {
  if (!FIsSimpleTrans) return false;
  const sRect T = calcPointsRect();
  // The unclamped origin ties the source offset to the real frame. With T.x0 = -2, destination
  // column 0 reads source column 3, the +1 stepping over the cut-out's clear ring.
  const int32_t ux0 = T.x0, uy0 = T.y0;
  const int32_t x0 = std::clamp(T.x0, 0, dst.Width() - 1), x1 = std::clamp(T.x1, 0, dst.Width() - 1);
  const int32_t y0 = std::clamp(T.y0, 0, dst.Height() - 1);
  const int32_t y1 = std::clamp(T.y1, 0, dst.Height() - 1);
  if (x0 == x1 || y0 == y1 || y1 < y0) return true;
  for (int32_t y = y0; y <= y1; ++y) {
    const int64_t sy = int64_t(y) - uy0 + 1;
    if (sy < 0 || sy >= src.Height()) continue;
    for (int32_t x = x0; x <= x1; ++x) {
      const int64_t sx = int64_t(x) - ux0 + 1;
      if (sx < 0 || sx >= src.Width()) continue;
      sBGRA d;
      d.all = dst.getColor(x, y);
      mixPixelOver(d, *src.pixelAt(int32_t(sx), int32_t(sy)));
      dst.setPixel(x, y, d.all);
    }
  }
  return true;
}

bool TSelectTransform::transformImage(CBlockVMTC& dst, const TMTC& src, bool aa) {
  const sRect T = calcPointsRect();
  const int32_t x0 = std::clamp(T.x0, 0, dst.Width() - 1), x1 = std::clamp(T.x1, 0, dst.Width() - 1);
  const int32_t y0 = std::clamp(T.y0, 0, dst.Height() - 1);
  const int32_t y1 = std::clamp(T.y1, 0, dst.Height() - 1);
  if (x0 == x1 || y0 == y1 || src.Width() < 3 || src.Height() < 3) return true;
  // The antialiased apply samples from source 0, ring included; otherwise sampling starts at 1, so
  // L runs from s0 to s0 + spanX. With a source 102 wide and s0 = 1, u = 0.5 gives L = 51.
  const int32_t s0 = aa ? 0 : 1;
  const Single spanX = Single(src.Width() - 1 - s0), spanY = Single(src.Height() - 1 - s0);
  // The footprint of one destination pixel in source pixels, from the
  // unclamped box; a box of no width maps no footprint.
  const Single sxf = std::trunc(1 / (Single(x1 - x0) / Single(src.Width() - 2)) + 0.5f);
  // With a box 50 wide and a source 102 wide, 1 / (50 / 100) + 0.5 = 2.5, which truncates to a
  // footprint 2 source pixels wide.
  const Single syf = std::trunc(1 / (Single(y1 - y0) / Single(src.Height() - 2)) + 0.5f);
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      Single u, v;
      if (!InsideRoot(solveInverseBilinearInt(intBilinearFrame(sFPos{Single(x), Single(y)})), u,
                      v)) {
        continue;
      }
      const Single L = Single(s0) + u * spanX, M = Single(s0) + v * spanY;
      sBGRA d;
      d.all = dst.getColor(x, y);
      if (!aa) {
        const int32_t sx = std::clamp(roundHalfAway(L), 0, src.Width() - 1);
        const int32_t sy = std::clamp(roundHalfAway(M), 0, src.Height() - 1);
        mixPixelOver(d, *src.pixelAt(sx, sy));
      } else {
        // The antialiased path averages an sxf x syf footprint starting at (L, M) into d. A failed
        // sample leaves the destination pixel as it was.
        sFRect fp{};
        fp.x0 = L, fp.y0 = M, fp.x1 = L + sxf, fp.y1 = M + syf;
        if (!ScaleTMTCToBuffer(&d, src, fp)) continue;
      }
      dst.setPixel(x, y, d.all);
    }
  }
  return true;
}
