/*
 * Reads a filter block's source for the scaler, and takes box averages of a plain scaler inside a
 * region. CScaleImageFilter::SeekSrc goes through seekEdgePixel. Inside the overlap of flow and
 * layer, that gives the flow pixel mixed by its weight. Outside, it puts the nearest edge pixel
 * with weight 0 into the undefined colour. Each fetch overwrites SrcCol and returns a pointer to
 * it, so the pointer is good only until the next fetch. The free functions clamp a 16.16 box to a
 * region, average the scaler over what is left and pass the kept fraction of the area to a blend
 * callback.
 */
#include "main/filters/filterScale.h"

#include <algorithm>

#include "main/filters/filterUtils.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

CScaleImageFilter::CScaleImageFilter(const sFlt4Params& AParam, eEdgeType AEdgeType,
                                     bool AUseOutMask)
    : Param(AParam), FUseOutMask(AUseOutMask), FEdgeType(AEdgeType),
      fnPut(FilterWriter(AParam.layerPrt)) {
  // Without a layer, both sizes come out as 1 x 1 after the plus one below.
  const int32_t w = Param.layerTC != nullptr ? Param.layerTC->Width() : 0;
  const int32_t h = Param.layerTC != nullptr ? Param.layerTC->Height() : 0;
  srcSize = sSize{w + 1, h + 1};
  dstSize = srcSize;
  srcBox = sBox{};
  dstBox = sBox{};
  rate = sFXPos{0x10000, 0x10000};
  FUndefCol.all = (GetLayerModeBackColor(Param.layerMode) & 0x00FFFFFFu) |
                  (Param.layerPrt ? 0xFF000000u : 0u);
}

const uint8_t* CScaleImageFilter::getMaskedPixel(int32_t x, int32_t y) {
  // SrcCol is reset before every put, so a partly weighted pixel mixes into the undefined colour
  // rather than into whatever the previous fetch left there.
  SrcCol = FUndefCol;
  fnPut(&SrcCol, Param.flowTC->pixelAt(x, y)->all, Cardinal(FilterWeight(Param, x, y)));
  return reinterpret_cast<const uint8_t*>(&SrcCol);
}

const uint8_t* CScaleImageFilter::seekEdgePixel(int32_t x, int32_t y) {
  const TMTC& src = *Param.flowTC;
  // The readable area is the smaller of flow and layer on each axis, so neither image is read past
  // its own edge. For example, a 100x80 flow and a 90x100 layer give 90x80.
  const int32_t w = std::min(src.Width(), Param.layerTC->Width());
  const int32_t h = std::min(src.Height(), Param.layerTC->Height());
  if (InsideSize(w, h, x, y)) return getMaskedPixel(x, y);
  SrcCol = FUndefCol;
  // Outside that area the coordinates clamp to the nearest edge pixel, which is put with weight 0.
  // For example, (-5, 200) on 90x80 reads (0, 79). With an empty area, SrcCol stays the undefined
  // colour.
  if (w > 0 && h > 0)
    fnPut(&SrcCol, src.pixelAt(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1))->all, 0);
  return reinterpret_cast<const uint8_t*>(&SrcCol);
}

const uint8_t* CScaleImageFilter::SeekSrc(int32_t x, int32_t y) { return seekEdgePixel(x, y); }

void* CScaleImageFilter::SeekDst(int32_t x, int32_t y) {
  if (!InsideBlockImage(*Param.layerTC, x, y)) return nullptr;
  return Param.layerTC->seekPixelNC(x, y);
}

bool CScaleImageFilter::GetColorAA(sBGRA& col, const sRect& rect) {
  return calcSrcRectNC(&col, rect);
}
bool CScaleImageFilter::GetColorAA(sBGRA& col, const TPoint& pos) {
  // The box runs from half a pixel before the point to half a pixel plus one 16.16 unit after it.
  // For example, x = 65536 gives x0 32768 and x1 98305.
  return calcSrcRectNC(&col, sRect{{{pos.x - 32768, pos.y - 32768, pos.x + 32769, pos.y + 32769}}});
}
bool CScaleImageFilter::GetColorAA2(sBGRA& col, const sRect& rect) {
  return calcSrcRectNC2(&col, rect);
}
bool CScaleImageFilter::GetColorAA2(sBGRA& col, const TPoint& pos) {
  return calcSrcRectNC2(&col,
                        sRect{{{pos.x - 32768, pos.y - 32768, pos.x + 32769, pos.y + 32769}}});
}

void ScaleAlphaBlend(sBGRA& col, sBGRA, Single f) { ScaleAlpha(col, f); }

namespace {
// FixedMul of the two 16.16 extents, so the area is 16.16 too: a one-pixel box (65536 each way)
// gives 65536.
int32_t AreaOf(const sRect& r) { return FixedMul(r.x1 - r.x0, r.y1 - r.y0); }

sRect AroundPoint(const TPoint& p) {
  // Exactly one pixel wide, without the extra unit that GetColorAA's point box has.
  return sRect{{{p.x - 32768, p.y - 32768, p.x + 32768, p.y + 32768}}};
}

void Inside(sBGRA& col, CScaleImageTMTC& scaler, fptrBoxBlend blend, const sRect& region,
            const sRect& box, bool alphaWeighted) {
  const int32_t g = AreaOf(box);
  sRect c;
  // Each edge is clamped so that at least half a pixel (32768) of the box stays inside the region.
  // For example, region x 0..655360 and box x 700000..765536 give c.x0 622592 and c.x1 655360. The
  // max and min keep the clamp bounds ordered when the region is narrower than half a pixel.
  c.x0 = std::clamp(box.x0, region.x0, std::max(region.x0, region.x1 - 32768));
  c.y0 = std::clamp(box.y0, region.y0, std::max(region.y0, region.y1 - 32768));
  c.x1 = std::clamp(box.x1, std::min(region.x1, region.x0 + 32768), region.x1);
  c.y1 = std::clamp(box.y1, std::min(region.y1, region.y0 + 32768), region.y1);
  const int32_t h = AreaOf(c);
  // col is zeroed before the kernel runs, and the kernel's boolean result is discarded.
  col.all = 0;
  (void)(alphaWeighted ? scaler.calcSrcRectNC2(&col, c) : scaler.calcSrcRectNC(&col, c));
  // Blends only when clamping shrank the box. The colour is passed as both arguments, so
  // ScaleAlphaBlend scales alpha by kept over total area: half the box cut off halves alpha. The g
  // > 0 test avoids dividing by zero for an empty or inverted box.
  if (h < g && blend != nullptr && g > 0) blend(col, col, Single(h) / Single(g));
}
}  // namespace

void SampleBoxClamped(sBGRA& col, sBGRA bg, CScaleImageTMTC& scaler, fptrBoxBlend blend,
                      const sRect& region, const sRect& box) {
  const int32_t g = AreaOf(box);
  sRect c;
  // Here the box is clamped wholly into the region, so a box entirely outside collapses to zero
  // area and gets the background.
  c.x0 = std::clamp(box.x0, region.x0, std::max(region.x0, region.x1));
  c.x1 = std::clamp(box.x1, region.x0, std::max(region.x0, region.x1));
  c.y0 = std::clamp(box.y0, region.y0, std::max(region.y0, region.y1));
  c.y1 = std::clamp(box.y1, region.y0, std::max(region.y0, region.y1));
  const int32_t h = AreaOf(c);
  if (h < 1) {
    col = bg;
    return;
  }
  col.all = 0;
  // A failed average also falls back to the background before the partial blend.
  if (!scaler.calcSrcRectNC(&col, c)) col = bg;
  // For example, with BlendTowards and a quarter of the box kept, each colour channel becomes 0.25
  // of the average plus 0.75 of the background.
  if (h < g && blend != nullptr) blend(col, bg, Single(h) / Single(g));
}

void SampleBoxAt(sBGRA& col, sBGRA bg, CScaleImageTMTC& scaler, fptrBoxBlend blend,
                 const sRect& region, const TPoint& pos) {
  SampleBoxClamped(col, bg, scaler, blend, region, AroundPoint(pos));
}

void SampleBoxInside(sBGRA& col, CScaleImageTMTC& scaler, fptrBoxBlend blend, const sRect& region,
                     const sRect& box) {
  Inside(col, scaler, blend, region, box, false);
}
void SampleBoxInside2(sBGRA& col, CScaleImageTMTC& scaler, fptrBoxBlend blend,
                      const sRect& region, const sRect& box) {
  Inside(col, scaler, blend, region, box, true);
}
void SamplePointBox(sBGRA& col, CScaleImageTMTC& scaler, fptrBoxBlend blend, const sRect& region,
                    const TPoint& pos) {
  Inside(col, scaler, blend, region, AroundPoint(pos), false);
}
void SamplePointBox2(sBGRA& col, CScaleImageTMTC& scaler, fptrBoxBlend blend,
                     const sRect& region, const TPoint& pos) {
  Inside(col, scaler, blend, region, AroundPoint(pos), true);
}
