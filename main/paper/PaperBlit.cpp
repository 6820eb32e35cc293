/*
 * Gives TPaper's pixel copies between a layer's tiles and other images, its conversions between
 * paper and layer coordinates, and its gradation setup. Copies onto a layer take the write lock;
 * copies out of a layer take none. Layer coordinates are paper coordinates plus the layer's
 * viewPos. Gradation ends are stored in m_grad in 16.16 fixed point, whatever form they arrive in.
 * The gradation's type comes from the gradient manager's modified gradient, or from defaults when
 * there is none.
 */
#include <cstdint>

#include "main/brush/gradMngr.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/rectConvert.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

// A paper coordinate in 16.16, saturated like FloatToFixed rather than
// wrapped, so a far point stays on its side of the paper.
int32_t PixelToFixed(int32_t v) {
  // kLimit is 32767: 32767 gives 0x7FFF0000, 40000 gives INT32_MAX, and -32768 gives INT32_MIN
  // exactly. The shift runs on the unsigned value, so negative inputs are shifted without signed
  // overflow.
  constexpr int32_t kLimit = INT32_MAX >> 16;
  if (v > kLimit) return INT32_MAX;
  if (v < -kLimit - 1) return INT32_MIN;
  return static_cast<int32_t>(static_cast<uint32_t>(v) << 16);
}

}  // namespace

// ---------------------------------------------------------------------------
// Pixel copies

bool TPaper::bltToLayer(int32_t idx, const TMTC& src, TPoint& dpos, sBox& box, Cardinal Alpha) {
  // The lock is taken before the layer is looked up, so the lookup and the write happen under one
  // hold.
  const TPaperWriteLock change = lockForChange();
  CLayerData* layer = getLayerData(idx);
  return layer != nullptr && layer->bltFrom(src, dpos, box, Alpha);
}

bool TPaper::bltToLayer(int32_t idx, const TMTC& src, int32_t dx, int32_t dy, Cardinal Alpha) {
  TPoint dpos{dx, dy};
  // The whole source, from its origin, goes to (dx,dy).
  sBox box = SBoxFromSize(*src.PSZ());
  return bltToLayer(idx, src, dpos, box, Alpha);
}

bool TPaper::bltFromLayer(TMTC& dst, int32_t idx, TPoint& dpos, sBox& box, Cardinal Alpha,
                          bool fast) const {
  // A missing layer or a layer without tiles gives false, with nothing copied.
  const CLayerData* layer = getLayerData(idx);
  const CBlockVMTC* tiles = layer != nullptr ? layer->Image() : nullptr;
  return tiles != nullptr && tiles->bltTo(dst, dpos, box, Alpha, fast);
}

bool TPaper::bltFromLayer(TMTC& dst, int32_t idx, int32_t dx, int32_t dy, Cardinal Alpha,
                          bool fast) const {
  const CLayerData* layer = getLayerData(idx);
  const CBlockVMTC* tiles = layer != nullptr ? layer->Image() : nullptr;
  return tiles != nullptr && tiles->bltTo(dst, dx, dy, Alpha, fast);
}

// ---------------------------------------------------------------------------
// Coordinates

bool TPaper::getLayerOfs(int32_t idx, TPoint& pos) const {
  const CLayerData* layer = getLayerData(idx);
  if (layer == nullptr) return false;
  pos = layer->viewPos;
  return true;
}

// Paper (5,5) with viewPos (10,20) gives layer (15,25); LayerPosToPaperPos subtracts the same
// amounts.
bool TPaper::PaperPosToLayerPos(int32_t idx, TPoint& pos) const {
  const CLayerData* layer = getLayerData(idx);
  if (layer == nullptr) return false;
  pos.x += layer->viewPos.x;
  pos.y += layer->viewPos.y;
  return true;
}

bool TPaper::PaperPosToLayerPos(int32_t idx, Single& x, Single& y) const {
  const CLayerData* layer = getLayerData(idx);
  if (layer == nullptr) return false;
  x += Single(layer->viewPos.x);
  y += Single(layer->viewPos.y);
  return true;
}

bool TPaper::LayerPosToPaperPos(int32_t idx, TPoint& pos) const {
  const CLayerData* layer = getLayerData(idx);
  if (layer == nullptr) return false;
  pos.x -= layer->viewPos.x;
  pos.y -= layer->viewPos.y;
  return true;
}

// ---------------------------------------------------------------------------
// The gradation

void TPaper::setGradation(const TPoint& p0, const TPoint& p1) {
  m_grad.setPos(TPoint{PixelToFixed(p0.x), PixelToFixed(p0.y)},
                TPoint{PixelToFixed(p1.x), PixelToFixed(p1.y)});
}

// Float ends go through FloatToFixed; setGradationFX takes ends that are already 16.16.
void TPaper::setGradation(const sFPos& p0, const sFPos& p1) {
  m_grad.setPos(TPoint{FloatToFixed(p0.x), FloatToFixed(p0.y)},
                TPoint{FloatToFixed(p1.x), FloatToFixed(p1.y)});
}

void TPaper::setGradationFX(const TPoint& p0, const TPoint& p1) {
  m_grad.setPos(p0, p1);
}

void TPaper::getGradationFX(TPoint& p0, TPoint& p1) const {
  m_grad.getPosFX(p0, p1);
}

void TPaper::getGradType(SGradAttr& attr) const {
  // Only the four type fields are copied; any other fields of attr keep their values.
  const SGradAttr& own = m_grad.getGradAttr();
  attr.gradType = own.gradType;
  attr.gradMap = own.gradMap;
  attr.gradRep = own.gradRep;
  attr.gradRepCnt = own.gradRepCnt;
}

bool TPaper::setGradType(eGradType gt, eGradMap gm, eGradRep gr, int32_t rep) {
  // The colour group is set before the type.
  m_grad.setGradGroup(getCurGradColorGroup());
  return m_grad.setGradType(gt, gm, gr, rep);
}

void TPaper::dispatchGradType() {
  const CGradMngr* mngr = GetAppShell().GetGradMngr();
  const CGradObj* grad = mngr != nullptr ? mngr->getModifiedGrad() : nullptr;
  // With no manager or no modified gradient, the defaults from InitGradAttr apply.
  if (grad == nullptr) {
    dispatchDefaultGradType();
    return;
  }
  const SGradAttr& a = grad->attr;
  (void)setGradType(a.gradType, a.gradMap, a.gradRep, a.gradRepCnt);
}

void TPaper::dispatchDefaultGradType() {
  SGradAttr attr;
  InitGradAttr(attr);
  (void)setGradType(attr.gradType, attr.gradMap, attr.gradRep, attr.gradRepCnt);
}

const CColorSlotGroup* TPaper::getCurGradColorGroup() const {
  // While the owner plays a record, the gradation's colours come from the event manager's playback
  // group instead of the current gradient. Otherwise this gives nullptr when there is no modified
  // gradient.
  if (isOwnerPlaying() && eventMngr != nullptr) return eventMngr->getPlayGradGroup();
  const CGradMngr* mngr = GetAppShell().GetGradMngr();
  const CGradObj* grad = mngr != nullptr ? mngr->getModifiedGrad() : nullptr;
  return grad != nullptr ? grad->crsg.get() : nullptr;
}

sRGBA TPaper::calcGradColor(const TPoint& pos) const {
  return m_grad.getColor(pos);
}
