// Mirrored and turned copies of a layer region into this layer. The flips go
// through strips one source tile deep, so the scratch images stay small
// however large the layers are; the quarter turns copy pixel by pixel.

#include <algorithm>
#include <cstdint>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/blocks.h"
#include "main/raster/channel.h"
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/system/bugCheck.h"

namespace {

// What the scratch images are filled with before each strip is copied, so every temp pixel the
// source does not supply reads as this value when it is written out.
constexpr Cardinal kEmptyPixel = 0x00FFFFFFu;

// A paper rectangle seen along the flip axis (a: the mirrored direction) and
// across it (c: the direction the strips are cut in).
struct AxisRect {
  // Kept in 64 bits so sums such as m0 + m1 - a1 and coordinates plus viewPos cannot overflow
  // before they are cast back to 32 bits.
  int64_t a0, a1, c0, c1;

  [[nodiscard]] bool empty() const { return a0 >= a1 || c0 >= c1; }
};

// Horizontal flips mirror x and cut strips in y; vertical flips mirror y and cut strips in x.
AxisRect ToAxis(const sRect& r, bool horizontal) {
  return horizontal ? AxisRect{r.x0, r.x1, r.y0, r.y1} : AxisRect{r.y0, r.y1, r.x0, r.x1};
}

// The result may be inverted (a0 >= a1) when the two do not overlap; callers test it with empty().
AxisRect Intersect(const AxisRect& p, const AxisRect& q) {
  return AxisRect{std::max(p.a0, q.a0), std::min(p.a1, q.a1), std::max(p.c0, q.c0),
                  std::min(p.c1, q.c1)};
}

// The box (a, c, along, across) in image coordinates.
sBox AxisBox(bool horizontal, int64_t a, int64_t c, int64_t along, int64_t across) {
  // The casts narrow to 32 bits; callers pass values already clipped to paper and image ranges.
  return horizontal ? sBox{int32_t(a), int32_t(c), int32_t(along), int32_t(across)}
                    : sBox{int32_t(c), int32_t(a), int32_t(across), int32_t(along)};
}

TPoint AxisPos(bool horizontal, int64_t a, int64_t c) {
  return horizontal ? TPoint{int32_t(a), int32_t(c)} : TPoint{int32_t(c), int32_t(a)};
}

int64_t AlongOf(const TPoint& p, bool horizontal) { return horizontal ? p.x : p.y; }
int64_t AcrossOf(const TPoint& p, bool horizontal) { return horizontal ? p.y : p.x; }
int64_t AlongSize(const CDibCore& img, bool horizontal) {
  return horizontal ? img.Width() : img.Height();
}
int64_t AcrossSize(const CDibCore& img, bool horizontal) {
  return horizontal ? img.Height() : img.Width();
}

// (a0, a1) mirrored inside (m0, m1).
AxisRect MirrorAlong(const AxisRect& r, int64_t m0, int64_t m1) {
  // Example: range [12, 15) inside [10, 20) becomes [15, 18); column 12 lands on 10 + 20 - 1 - 12
  // = 17 and column 14 on 15.
  return AxisRect{m0 + m1 - r.a1, m0 + m1 - r.a0, r.c0, r.c1};
}

// Floor division for positive d: -1 / 32 gives -1 and -33 / 32 gives -2, where plain integer
// division would give 0 and -1.
int64_t FloorDiv(int64_t v, int64_t d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

// Calls fn (c0, c1) for each piece of the paper range [c0, c1) that lies in
// one tile of a layer whose paper origin is at layer coordinate origin.
template <class F>
void ForEachTileStrip(int64_t c0, int64_t c1, int64_t origin, int64_t tile, F&& fn) {
  for (int64_t c = c0; c < c1;) {
    const int64_t tileEnd = (FloorDiv(c + origin, tile) + 1) * tile - origin;
    const int64_t e = std::min(tileEnd, c1);
    fn(c, e);
    c = e;
  }
}

// The layer's paper rectangle.
AxisRect LayerAxisRect(const CLayerData& layer, bool horizontal) {
  return ToAxis(layer.getLayerRect(), horizontal);
}

void MirrorTemp(TMTC& temp, bool horizontal, const sBox& box) {
  // flipLR and flipTB take the box by non-const reference, so a copy is passed; their results are
  // ignored.
  sBox b = box;
  if (horizontal)
    (void)temp.flipLR(b);
  else
    (void)temp.flipTB(b);
}

// The paper part r of one strip copied into temp, whose along coordinate 0
// is paper origin and across coordinate 0 the strip's first paper line;
// parts beyond the source image stay as temp has them.
void CopySourceStrip(const CLayerData& source, TMTC& temp, bool horizontal, const AxisRect& r,
                     int64_t origin, int64_t stripStart) {
  // Position in temp: along is paper coordinate less origin, across is paper line less the strip's
  // first line.
  TPoint pos = AxisPos(horizontal, r.a0 - origin, r.c0 - stripStart);
  // The source box in layer coordinates: paper coordinate plus the source's viewPos.
  sBox box = AxisBox(horizontal, r.a0 + AlongOf(source.viewPos, horizontal),
                     r.c0 + AcrossOf(source.viewPos, horizontal), r.a1 - r.a0, r.c1 - r.c0);
  source.Image()->CopyToEx(temp, pos, box);
}

// The same for the mask's values into the channel.
void CopyMaskStrip(const CMaskData& mask, TChannel& channel, bool horizontal, const AxisRect& r,
                   int64_t origin, int64_t stripStart) {
  // Without a mask image the channel keeps what the caller filled it with.
  if (!mask.hasMask()) return;
  TPoint pos = AxisPos(horizontal, r.a0 - origin, r.c0 - stripStart);
  sBox box = AxisBox(horizontal, r.a0 + AlongOf(mask.viewPos, horizontal),
                     r.c0 + AcrossOf(mask.viewPos, horizontal), r.a1 - r.a0, r.c1 - r.c0);
  (void)mask.Image()->copyTo(channel, pos, box, false);
}

// Temp's part of the paper rectangle r into the layer through fnPut; false
// when a tile to be written could not be committed.
bool PutTempStrip(CLayerData& layer, const TMTC& temp, bool horizontal, const AxisRect& r,
                  int64_t origin, int64_t stripStart, fptrPixelPut4core fnPut) {
  // The destination is given in this layer's coordinates, the box in temp's; the blit runs at full
  // alpha through fnPut.
  TPoint pos = AxisPos(horizontal, r.a0 + AlongOf(layer.viewPos, horizontal),
                       r.c0 + AcrossOf(layer.viewPos, horizontal));
  sBox box = AxisBox(horizontal, r.a0 - origin, r.c0 - stripStart, r.a1 - r.a0, r.c1 - r.c0);
  return layer.Image()->bltFromEx(temp, pos, box, 255, fnPut);
}

bool HasPixels(const CLayerData& layer) {
  return layer.Image() != nullptr && layer.Image()->isEnable();
}

}  // namespace

bool CLayerData::flipRegion(const CLayerData& source, TMTC& temp, const sRect& sourceRect,
                            const sRect& destRect, const sRect& area, bool horizontal) {
  // The source and this layer must be two layers.
  if (QR_BUG_IF(&source == this)) return false;
  // Either image missing or disabled, or an unusable temp, gives false with nothing written.
  if (!HasPixels(source) || !HasPixels(*this) || !temp.isEnable()) return false;
  const AxisRect frame = ToAxis(area, horizontal);
  // Only the part of sourceRect inside area is mirrored.
  const AxisRect taken = Intersect(ToAxis(sourceRect, horizontal), frame);
  if (taken.empty()) return false;
  // Where the mirrored part lands, clipped to destRect and to this layer's paper rectangle; across
  // the axis nothing moves, so the strips' across ranges serve for both reading and writing.
  const AxisRect written = Intersect(Intersect(MirrorAlong(taken, frame.a0, frame.a1),
                                               ToAxis(destRect, horizontal)),
                                     LayerAxisRect(*this, horizontal));
  if (written.empty()) return false;
  // Strips follow the source's tile grid, so each reads from a single row of source tiles and temp
  // needs to be only one tile across.
  const int64_t tile = source.Image()->BlockUnitSize();
  if (QR_BUG_IF(AlongSize(temp, horizontal) < frame.a1 - frame.a0 ||
                AcrossSize(temp, horizontal) < tile))
    return false;

  // Held over the whole write loop while tiles are committed.
  CCommitWarningScope oneWarning;
  bool ok = true;
  // The mirror covers the whole frame along and a full tile across, so temp coordinate t goes to
  // frame width - 1 - t. Example: frame [10, 20), paper column 12 is temp column 2, mirrored to 7,
  // paper column 17.
  const sBox frameInTemp = AxisBox(horizontal, 0, 0, frame.a1 - frame.a0, tile);
  ForEachTileStrip(written.c0, written.c1, AcrossOf(source.viewPos, horizontal), tile,
                   [&](int64_t c0, int64_t c1) {
                     // After a failed put the remaining strips are skipped.
                     if (!ok) return;
                     // Cleared for every strip so no pixels are left over from the previous one.
                     temp.PixelFill(kEmptyPixel);
                     const AxisRect part{taken.a0, taken.a1, c0, c1};
                     CopySourceStrip(source, temp, horizontal, part, frame.a0, c0);
                     MirrorTemp(temp, horizontal, frameInTemp);
                     const AxisRect out{written.a0, written.a1, c0, c1};
                     // Only written's along range is put, raw, overwriting what this layer held
                     // there.
                     ok = PutTempStrip(*this, temp, horizontal, out, frame.a0, c0, PixelPutCopy);
                   });
  (void)Image()->shrinkMemory(false);
  return ok;
}

bool CLayerData::flipRegionHorizontally(const CLayerData& source, TMTC& temp,
                                        const sRect& sourceRect, const sRect& destRect,
                                        const sRect& area) {
  return flipRegion(source, temp, sourceRect, destRect, area, true);
}

bool CLayerData::flipRegionVertically(const CLayerData& source, TMTC& temp,
                                      const sRect& sourceRect, const sRect& destRect,
                                      const sRect& area) {
  return flipRegion(source, temp, sourceRect, destRect, area, false);
}

bool CLayerData::flipRegionInMask(const CLayerData& source, const CMaskData& mask, TMTC& temp,
                                  TChannel& channel, const sRect& layerRect,
                                  const sRect& maskRect, bool horizontal) {
  if (QR_BUG_IF(&source == this)) return false;
  if (!HasPixels(source) || !HasPixels(*this) || !temp.isEnable() || !channel.isEnable())
    return false;
  const AxisRect layerPart = ToAxis(layerRect, horizontal);
  // An empty layerRect gives false with nothing written.
  if (layerPart.empty()) return false;
  // Without a mask image nothing is selected.
  const AxisRect selection = mask.hasMask() ? ToAxis(maskRect, horizontal) : AxisRect{0, 0, 0, 0};
  const bool hasSelection = !selection.empty();
  // Temp and channel along coordinate 0 is the smaller left or top edge of layerRect and the
  // selection, so both fit in one scratch row of width extent - origin.
  const int64_t origin = hasSelection ? std::min(layerPart.a0, selection.a0) : layerPart.a0;
  const int64_t extent = hasSelection ? std::max(layerPart.a1, selection.a1) : layerPart.a1;
  const int64_t tile = source.Image()->BlockUnitSize();
  if (QR_BUG_IF(AlongSize(temp, horizontal) < extent - origin ||
                AcrossSize(temp, horizontal) < tile ||
                AlongSize(channel, horizontal) < extent - origin ||
                AcrossSize(channel, horizontal) < tile))
    return false;

  CCommitWarningScope oneWarning;
  bool ok = true;
  // Only source pixels inside both layerRect and the selection are mirrored.
  const AxisRect selectedSource = Intersect(layerPart, selection);
  // The mirror runs along the axis only, so the selected part's across range lies inside
  // layerPart's and the same strips serve both passes.
  ForEachTileStrip(
      layerPart.c0, layerPart.c1, AcrossOf(source.viewPos, horizontal), tile,
      [&](int64_t c0, int64_t c1) {
        if (!ok) return;
        // The unselected part stays where it is.
        const AxisRect strip{layerPart.a0, layerPart.a1, c0, c1};
        temp.PixelFill(kEmptyPixel);
        // Channel 0 where the mask supplies nothing.
        channel.PixelFill(0);
        CopySourceStrip(source, temp, horizontal, strip, origin, c0);
        CopyMaskStrip(mask, channel, horizontal, strip, origin, c0);
        // The strip starts at across 0 in temp because its first line is c0.
        TPoint at = AxisPos(horizontal, strip.a0 - origin, 0);
        sBox inChannel = AxisBox(horizontal, strip.a0 - origin, 0, strip.a1 - strip.a0, c1 - c0);
        (void)temp.clipByAlphaChannel(channel, at, inChannel, true);
        // The whole strip is put raw, so this layer takes the source's unselected pixels in place
        // of its own.
        ok = PutTempStrip(*this, temp, horizontal, strip, origin, c0, PixelPutCopy);
        // Without a selection the first pass is the whole result.
        if (!ok || !hasSelection) return;

        // The selected part is mirrored inside the selection and laid over.
        const AxisRect selected = Intersect(selectedSource, AxisRect{origin, extent, c0, c1});
        if (selected.empty()) return;
        temp.PixelFill(kEmptyPixel);
        channel.PixelFill(0);
        CopySourceStrip(source, temp, horizontal, selected, origin, c0);
        CopyMaskStrip(mask, channel, horizontal, selected, origin, c0);
        // With false the clip keeps the selected part, the alpha scaled by the mask values.
        at = AxisPos(horizontal, selected.a0 - origin, selected.c0 - c0);
        inChannel = AxisBox(horizontal, selected.a0 - origin, selected.c0 - c0,
                            selected.a1 - selected.a0, selected.c1 - selected.c0);
        (void)temp.clipByAlphaChannel(channel, at, inChannel, false);
        // Mirrored inside the selection's along range over the whole strip height, so the selected
        // pixels move to their mirrored places inside maskRect.
        MirrorTemp(temp, horizontal,
                   AxisBox(horizontal, selection.a0 - origin, 0, selection.a1 - selection.a0,
                           c1 - c0));
        // The whole selection along range is laid over, since the mirrored pixels may land
        // anywhere in it; normal blending puts them over the first pass.
        const AxisRect covered{selection.a0, selection.a1, selected.c0, selected.c1};
        ok = PutTempStrip(*this, temp, horizontal, covered, origin, c0, BlendPutNormal);
      });
  (void)Image()->shrinkMemory(false);
  return ok;
}

bool CLayerData::flipRegionHorizontallyInMask(const CLayerData& source, const CMaskData& mask,
                                              TMTC& temp, TChannel& channel,
                                              const sRect& layerRect, const sRect& maskRect) {
  return flipRegionInMask(source, mask, temp, channel, layerRect, maskRect, true);
}

bool CLayerData::flipRegionVerticallyInMask(const CLayerData& source, const CMaskData& mask,
                                            TMTC& temp, TChannel& channel, const sRect& layerRect,
                                            const sRect& maskRect) {
  return flipRegionInMask(source, mask, temp, channel, layerRect, maskRect, false);
}

bool CLayerData::rotateRegionQuarter(const CLayerData& source, const sRect& sourceRect,
                                     const sRect& destRect, bool clockwise) {
  if (QR_BUG_IF(&source == this)) return false;
  if (!HasPixels(source) || !HasPixels(*this)) return false;
  // 64-bit widths so x1 - x0 cannot overflow.
  const int64_t srcW = int64_t{sourceRect.x1} - sourceRect.x0;
  const int64_t srcH = int64_t{sourceRect.y1} - sourceRect.y0;
  if (srcW <= 0 || srcH <= 0) return false;
  // The turned region is srcH wide and srcW high, anchored at destRect's
  // top-left corner.
  const sRect turned{destRect.x0, destRect.y0, int32_t(destRect.x0 + srcH),
                     int32_t(destRect.y0 + srcW)};
  sRect written = destRect;
  // SRectIntersect narrows written in place and answers false when nothing is left.
  if (!SRectIntersect(written, turned)) return false;
  if (!SRectIntersect(written, getLayerRect())) return false;

  const CBlockVMTC& from = *source.Image();
  CBlockVMTC& to = *Image();
  // Source pixels outside the source's paper rectangle read as kEmptyPixel.
  const sRect sourceImage = source.getLayerRect();
  CCommitWarningScope oneWarning;
  for (int64_t y = written.y0; y < written.y1; ++y) {
    const int64_t j = y - destRect.y0;
    for (int64_t x = written.x0; x < written.x1; ++x) {
      const int64_t i = x - destRect.x0;
      // Example clockwise with sourceRect (0, 0)-(10, 4): i 0, j 0 reads (0, 3), so the result's
      // top-left pixel is the source's bottom-left.
      const int64_t sx = clockwise ? sourceRect.x0 + j : sourceRect.x1 - 1 - j;
      const int64_t sy = clockwise ? sourceRect.y1 - 1 - i : sourceRect.y0 + i;
      const bool inside = sx >= sourceImage.x0 && sx < sourceImage.x1 && sy >= sourceImage.y0 &&
                          sy < sourceImage.y1;
      const Cardinal col = inside ? from.getColor(int32_t(sx + source.viewPos.x),
                                                  int32_t(sy + source.viewPos.y))
                                  : kEmptyPixel;
      // Written raw, one pixel at a time, in this layer's coordinates.
      to.setPixel(int32_t(x + viewPos.x), int32_t(y + viewPos.y), col);
    }
  }
  (void)to.shrinkMemory(false);
  // Success is judged only by the commit failures the scope counted.
  return oneWarning.failures() == 0;
}

// The result is dropped; callers of the quarter turns get no answer.
void CLayerData::rotateRegion90(const CLayerData& source, const sRect& sourceRect,
                                const sRect& destRect) {
  (void)rotateRegionQuarter(source, sourceRect, destRect, true);
}

void CLayerData::rotateRegion270(const CLayerData& source, const sRect& sourceRect,
                                 const sRect& destRect) {
  (void)rotateRegionQuarter(source, sourceRect, destRect, false);
}

bool CLayerData::rotateRegion180(const CLayerData& source, const sRect& sourceRect,
                                 const sRect& destRect) {
  if (QR_BUG_IF(&source == this)) return false;
  if (!HasPixels(source) || !HasPixels(*this)) return false;
  const int64_t srcW = int64_t{sourceRect.x1} - sourceRect.x0;
  const int64_t srcH = int64_t{sourceRect.y1} - sourceRect.y0;
  if (srcW <= 0 || srcH <= 0) return false;
  // Rows and columns are limited by both the source region and destRect, anchored at destRect's
  // top-left corner; the clipping to this layer's image follows per row.
  const int64_t rows = std::min(srcH, int64_t{destRect.y1} - destRect.y0);
  const int64_t cols = std::min(srcW, int64_t{destRect.x1} - destRect.x0);
  if (rows <= 0 || cols <= 0) return false;
  // One scratch row as wide as the source region.
  TMTC temp(int32_t(srcW), 1);
  if (!temp.isEnable()) return false;

  CCommitWarningScope oneWarning;
  bool wrote = false;
  for (int64_t k = 0; k < rows; ++k) {
    // Cleared per row so pixels beyond the source image read as kEmptyPixel.
    temp.PixelFill(kEmptyPixel);
    TPoint at{0, 0};
    // Row k counted from the source region's bottom line.
    sBox row{int32_t(sourceRect.x0 + source.viewPos.x),
             int32_t(sourceRect.y1 - 1 - k + source.viewPos.y), int32_t(srcW), 1};
    source.Image()->CopyToEx(temp, at, row);
    (void)temp.flipLR();
    TPoint pos{int32_t(destRect.x0 + viewPos.x), int32_t(destRect.y0 + k + viewPos.y)};
    sBox box{0, 0, int32_t(cols), 1};
    // A row wholly outside this layer's image is skipped; the clip also shifts pos and box.
    if (!ClipBlitBox(*Image()->PSZ(), *temp.PSZ(), pos, box)) continue;
    // A failed blit stops the remaining rows.
    if (!Image()->bltFromEx(temp, pos, box, 255, PixelPutCopy)) break;
    wrote = true;
  }
  (void)Image()->shrinkMemory(false);
  // True only when at least one row was written and no commit failed.
  return wrote && oneWarning.failures() == 0;
}
