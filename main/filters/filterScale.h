// Area sampling for the geometric filters: the sampler that reads a layer
// through a filter block (unselected and outside pixels read as the layer
// mode's undefined colour), and the box samples of a plain image's scaler
// inside a region with a blend for the part of the box the region cuts off.
//
// A sampler keeps the last fetched colour in itself, so every band of a
// filter makes its own.
#pragma once

#include <cstdint>

#include "main/filters/filterParams.h"
#include "main/raster/colorRec.h"
#include "main/raster/imkit.h"
#include "main/raster/pixelMix.h"

enum eEdgeType : int32_t { NoOutside = 0, UndefOutside = 1, RepeatOutside = 2, WrapOutside = 3 };

class CScaleImageFilter : public CScaleImage {
 public:
  // A copy of the block; source and destination sizes the layer's plus one
  // pixel each way, boxes cleared, rate 1.0. The undefined colour is the
  // layer mode's neutral colour, opaque under a transparency lock and
  // transparent otherwise. The edge type and the outside-mask switch are
  // stored; sampling is the same for every value.
  CScaleImageFilter(const sFlt4Params& AParam, eEdgeType AEdgeType, bool AUseOutMask);

  [[nodiscard]] sBGRA UndefCol() const { return FUndefCol; }
  void SetUndefCol(sBGRA c) { FUndefCol = c; }
  [[nodiscard]] bool UseOutMask() const { return FUseOutMask; }
  void SetUseOutMask(bool v) { FUseOutMask = v; }
  [[nodiscard]] eEdgeType EdgeType() const { return FEdgeType; }
  void SetEdgeType(eEdgeType v) { FEdgeType = v; }

  // The plain area average of the source over the 16.16 box, or over the
  // pixel-sized box (x - 0.5, y - 0.5, x + 0.5 + 1/65536, ...) around a 16.16
  // point; the 2 forms weight by alpha. False when the box is empty.
  bool GetColorAA(sBGRA& col, const sRect& rect);
  bool GetColorAA(sBGRA& col, const TPoint& pos);
  bool GetColorAA2(sBGRA& col, const sRect& rect);
  bool GetColorAA2(sBGRA& col, const TPoint& pos);

  // The source pixel (x, y) as the filter sees it: inside the layer the flow
  // pixel mixed by its weight into the undefined colour; outside the
  // undefined colour.
  const uint8_t* SeekSrc(int32_t x, int32_t y) override;
  // The layer pixel (committed); nullptr outside or when the commit fails.
  void* SeekDst(int32_t x, int32_t y) override;

 private:
  const uint8_t* seekEdgePixel(int32_t x, int32_t y);
  const uint8_t* getMaskedPixel(int32_t x, int32_t y);

  sFlt4Params Param;
  sBGRA SrcCol{};
  bool FUseOutMask;
  eEdgeType FEdgeType;
  sBGRA FUndefCol{};
  fptrPixelPut4core fnPut;
};

// How a sample cut by its region is finished: (colour, other colour, the
// kept fraction of the box's area).
using fptrBoxBlend = void (*)(sBGRA& col, sBGRA other, Single f);
// ScaleAlpha in that form (the other colour is not read).
void ScaleAlphaBlend(sBGRA& col, sBGRA other, Single f);

// region and box are 16.16 rectangles (left, top, right, bottom).
// The box clamped into the region; nothing left (area below 1/65536): the
// background; otherwise the scaler's average over it, blended towards the
// background by the kept fraction when the region cut some of it off.
void SampleBoxClamped(sBGRA& col, sBGRA bg, CScaleImageTMTC& scaler, fptrBoxBlend blend,
                      const sRect& region, const sRect& box);
// SampleBoxClamped of the pixel-sized box centred on a 16.16 point.
void SampleBoxAt(sBGRA& col, sBGRA bg, CScaleImageTMTC& scaler, fptrBoxBlend blend,
                 const sRect& region, const TPoint& pos);
// The box clamped so that at least half a pixel of it stays inside the
// region; the average always, blended with itself by the kept fraction. The
// 2 forms average through the alpha-weighted kernels.
void SampleBoxInside(sBGRA& col, CScaleImageTMTC& scaler, fptrBoxBlend blend, const sRect& region,
                     const sRect& box);
void SampleBoxInside2(sBGRA& col, CScaleImageTMTC& scaler, fptrBoxBlend blend,
                      const sRect& region, const sRect& box);
// SampleBoxInside of the pixel-sized box centred on a 16.16 point.
void SamplePointBox(sBGRA& col, CScaleImageTMTC& scaler, fptrBoxBlend blend, const sRect& region,
                    const TPoint& pos);
void SamplePointBox2(sBGRA& col, CScaleImageTMTC& scaler, fptrBoxBlend blend,
                     const sRect& region, const TPoint& pos);
