// The colour of one paper point at level 0, through the layers' per-pixel
// functions: what the eyedropper picks.
#include "main/paper/Paper.h"

#include "main/layers/Layer.h"
#include "main/layers/layerBlend.h"
#include "main/paper/paperComposeDetail.h"
#include "main/raster/pixelMix.h"
#include "main/raster/vtc.h"
#include "main/transform/selectMove.h"

using namespace paperwalk;

namespace {

// The colour of one paper point (level 0) through the per-pixel functions.
class PointComposer {
 public:
  // LayerColor reads the layer at index flowLayer_ from flow instead of from its own tiles. move_
  // is the paper's selection splitter, or nullptr.
  PointComposer(const TPaper& paper, const TFlowImage* flow, const TPoint& p)
      : paper_(paper),
        layers_(*paper.__getLayerMngr()),
        p_(p),
        flowLayer_(FlowLayerOf(paper, flow)),
        flow_(flow),
        move_(paper.SelectSplitter()) {}

  // Layers [first, last) onto acc: with blt (the document over an opaque
  // canvas) through the modes' fnBlt, else through fnMix.
  [[nodiscard]] Cardinal Walk(int32_t first, int32_t last, Cardinal acc, bool blt) const;
  // A set's members are the layers after its begin, up to SetEndOf. They are mixed with fnMix onto
  // start: a pass-through set starts from the colour beneath it, and any other set starts from
  // kClear.
  [[nodiscard]] Cardinal SetColor(int32_t s, Cardinal start) const {
    return Walk(s + 1, SetEndOf(layers_, s), start, false);
  }

 private:
  [[nodiscard]] const CLayerData& At(int32_t i) const { return *layers_.getLayer(i); }
  [[nodiscard]] Cardinal LayerColor(int32_t j) const;
  // A layer's colour, or a set's from transparency.
  [[nodiscard]] Cardinal ItemColor(int32_t j) const {
    return IsSetBegin(At(j)) ? SetColor(j, kClear) : LayerColor(j);
  }

  const TPaper& paper_;
  const CLayerMngr& layers_;
  const TPoint p_;
  const int32_t flowLayer_;
  const TFlowImage* flow_;
  // The eyedropper sees a selection move, not a transform preview.
  const TSelectMove* move_;
};

// The sources are tried in order: the flow layer, a text layer, a raster layer under a selection
// move, then the tiles. A point outside the image gives a transparent result (0 for text).
Cardinal PointComposer::LayerColor(int32_t j) const {
  const CLayerData& L = At(j);
  // The flow image is read at the point shifted by its level-0 origin. For example, point (10, 5)
  // with origin (3, -2) reads pixel (13, 3).
  if (j == flowLayer_ && flow_ != nullptr) {
    const TMTC& image = flow_->Image();
    const int32_t x = p_.x + flow_->GetMipmapOriginX(0);
    const int32_t y = p_.y + flow_->GetMipmapOriginY(0);
    if (!image.isEnable() || x < 0 || y < 0 || x >= image.Width() || y >= image.Height())
      return kClear;
    return image.getColor(x, y);
  }
  if (L.isTextLayer()) {
    const TMTC* text = L.GetTextImage(0);
    const TPoint origin = L.GetMipmapOriginPos(0);
    const int32_t x = p_.x + origin.x;
    const int32_t y = p_.y + origin.y;
    if (text == nullptr || !text->isEnable() || x < 0 || y < 0 || x >= text->Width() ||
        y >= text->Height())
      return 0;
    return text->getColor(x, y);
  }
  // A raster layer the paper allows to drag-move takes its colour from the move's preview.
  if (move_ != nullptr && L.LayerType() == ltRaster && paper_.CanDragMove(j))
    return move_->PreviewColor(L, p_.x, p_.y);
  const CBlockVMTC* tiles = L.Image();
  if (tiles == nullptr || !tiles->isEnable()) return kClear;
  // Tiles are addressed in layer coordinates, which are the paper point plus viewPos.
  return tiles->getColor2(p_.x + L.viewPos.x, p_.y + L.viewPos.y);
}

// Each step handles item i together with the c clipping members after it, then moves past them
// with i += c + 1. A set's begin first jumps to its end, so members are the items after the set.
Cardinal PointComposer::Walk(int32_t first, int32_t last, Cardinal acc, bool blt) const {
  sBGRA r;
  r.all = acc;
  int32_t i = first;
  while (i < last) {
    const CLayerData& L = At(i);
    const int32_t c = layers_.countClipMember(i);
    if (PassOver(layers_, i, c, true)) continue;
    const SLayerParam& param = GetLayerParam(L.Mode());
    const fptrPixelPut4core put = blt ? param.fnBlt : param.fnMix;
    // In a clip group, each visible member is blended onto the base colour x with fnBlt, weighted
    // by its alpha (x >> 24) and opacity. x is then put onto r, weighted by x's alpha and the
    // base's opacity.
    if (c > 0) {
      sBGRA x;
      x.all = ItemColor(i);
      if (IsSetBegin(L)) i = SetEndOf(layers_, i);
      for (int32_t f = 1; f <= c; ++f) {
        const int32_t m = i + f;
        const CLayerData& M = At(m);
        if (IsVisible(M)) {
          const Cardinal y = ItemColor(m);
          GetLayerParam(M.Mode()).fnBlt(&x, y, MulDiv255(y >> 24, M.Opacity()));
        }
        // A set counts as one member. For example, with i = 4 and a set from 6 to 9, f becomes 5,
        // then ++f gives 6, so the next m is 10.
        if (IsSetBegin(M)) f = SetEndOf(layers_, m) - i;
      }
      put(&r, x.all, MulDiv255(x.A, L.Opacity()));
    } else if (IsSetBegin(L)) {
      if (IsPassThrough(L)) {
        // A pass-through set is composed over the current colour and put with its opacity alone,
        // without the alpha weight.
        put(&r, SetColor(i, r.all), L.Opacity());
      } else {
        const Cardinal x = SetColor(i, kClear);
        put(&r, x, MulDiv255(x >> 24, L.Opacity()));
      }
      i = SetEndOf(layers_, i);
    } else if (L.LayerType() != ltSetEnd) {
      const Cardinal x = LayerColor(i);
      put(&r, x, MulDiv255(x >> 24, L.Opacity()));
    }
    i += c + 1;
  }
  return r.all;
}

}  // namespace

Cardinal TPaper::GetMergedColor(const TPoint& APos) const {
  TComposeReadLock hold(*this);
  // A visible canvas forces alpha to 0xFF. The walk then uses fnBlt, because the destination is
  // opaque.
  const Cardinal start = bVisCanvasCol ? (m_canvascolor | 0xFF000000u) : kTransparentColor;
  if (layerMngr == nullptr) return start;
  return PointComposer(*this, FFlowImage.get(), APos).Walk(0, layerMngr->getLayerCount(), start, bVisCanvasCol);
}

Cardinal TPaper::GetMergedSetColor(int32_t ASetIndex, const TPoint& APos, Cardinal AStart) const {
  TComposeReadLock hold(*this);
  const CLayerData* L = layerMngr != nullptr ? layerMngr->getLayer(ASetIndex) : nullptr;
  // A missing layer, or one that is not a set's begin, leaves AStart unchanged.
  if (L == nullptr || !IsSetBegin(*L)) return AStart;
  return PointComposer(*this, FFlowImage.get(), APos).SetColor(ASetIndex, AStart);
}
