// The contract between the filter core and the filter algorithms: the block
// a filter callback receives, the callback's form and the weight functions.
//
// A callback reads its source from flowTC (the layer as it was before the
// run) and writes layerTC, only inside dstRect and only where the weight is
// not 0. It checks the block (CheckFlt4Params) and the byte size of its record
// before it writes anything, and answers false without touching the layer
// when either is wrong, or when it cannot get the memory it works in.
#pragma once

#include <cstdint>

#include "main/raster/geomRecords.h"
#include "main/raster/layerMode.h"

class CBlockVMTC;
class CMaskData;
class TChannel;
class TMTC;

namespace platform {
class BandPool;
}

// The weight of the filter at layer pixel (x, y) (layer-image coordinates):
// 0 (skip the pixel) to 255. layerPos is the layer's view position.
using fptrEffectMaskOnLayer = int32_t (*)(const CMaskData* mask, const TPoint* layerPos,
                                          int32_t x, int32_t y);

// The selection value at document point (x - layerPos.x, y - layerPos.y).
// A point outside the mask image is not selected: weight 0 (a destination
// rectangle wider than the selection asks for such points).
[[nodiscard]] int32_t EffectMaskOnLayer(const CMaskData* mask, const TPoint* layerPos, int32_t x,
                                        int32_t y);
// 255 everywhere: the document has no selection image.
[[nodiscard]] int32_t EffectMaskNone(const CMaskData* mask, const TPoint* layerPos, int32_t x,
                                     int32_t y);

// Built fresh for every call of a callback. Rectangles are in layer-image
// coordinates, right and bottom exclusive.
struct sFlt4Params {
  CBlockVMTC* layerTC = nullptr;  // written by the filter
  TLayerMode layerMode{};
  TPoint layerPos{0, 0};  // layer-image coordinates of the document origin
  bool layerPrt = false;  // transparency lock
  const CMaskData* maskData = nullptr;
  sRect maskRect{};
  CBlockVMTC* bkupTC = nullptr;  // the unfiltered layer
  const TMTC* flowTC = nullptr;  // the layer's pixels before the run
  const TChannel* flowCh = nullptr;
  sRect dstRect{};  // what to compute: maskRect or the caller's rectangle
  fptrEffectMaskOnLayer fnEffectMask = nullptr;
  // The band workers the filter splits its rows over; nullptr: the process's
  // pool. The pixels never depend on the pool's thread count.
  platform::BandPool* pool = nullptr;
};

// The filter callback: true when the layer was filtered. obj is the filter's
// record (nullptr for filters without one) and len its byte size as the
// events carry it (0, 8, 16, 24, 14, 50 or 87), never a sizeof.
using fptrFilter4 = bool (*)(sFlt4Params* param, const void* obj, int32_t len);

// layerTC, maskData, bkupTC, flowTC, flowCh and fnEffectMask set, maskRect
// and dstRect of positive area.
[[nodiscard]] bool CheckFlt4Params(const sFlt4Params* param);

// The weight the block gives pixel (x, y), never below 0.
[[nodiscard]] inline int32_t FilterWeight(const sFlt4Params& p, int32_t x, int32_t y) {
  const int32_t m = p.fnEffectMask(p.maskData, &p.layerPos, x, y);
  return m < 0 ? 0 : (m > 255 ? 255 : m);
}
