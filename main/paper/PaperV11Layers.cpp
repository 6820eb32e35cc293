// The layer operations version 1.1 records replay through.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "main/brush/channelTransfer.h"
#include "main/brush/stroke.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/selectMng.h"
#include "main/paper/Paper.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperStrokeDetail.h"
#include "main/raster/layerMode.h"
#include "main/raster/rectConvert.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

using detail::TakingRecorder;
using detail::stroke::RecordStrokeBegin;

using detail::WholePaperRect;
namespace {

// The colour masks keep the low three bytes of a colour; kOpaqueAlpha supplies the top byte when a
// write must be opaque.
constexpr Cardinal kColorBytes = 0x00FFFFFFu;
constexpr Cardinal kAllBytes = 0xFFFFFFFFu;
constexpr Cardinal kOpaqueAlpha = 0xFF000000u;

// Saturates instead of wrapping: a box at x 2'000'000'000 with w 500'000'000 gives 2'147'483'647
// as its right edge.
int32_t Clamp32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max()));
}

sBox BoxOf(int32_t x, int32_t y, int32_t w, int32_t h) { return sBox{{{x, y, w, h}}}; }

// Right and bottom are exclusive, so box (10, 20, 5, 6) becomes rect (10, 20, 15, 26).
sRect RectOfBox(const sBox& ABox) {
  return sRect{{{ABox.x, ABox.y, Clamp32(int64_t(ABox.x) + ABox.w),
                 Clamp32(int64_t(ABox.y) + ABox.h)}}};
}

// Used here to shift paper-coordinate rectangles by a layer's viewPos into flow and layer
// coordinates, and back again by the negated offset.
sRect Moved(const sRect& ARect, const TPoint& AOffset) {
  return sRect{{{ARect.x0 + AOffset.x, ARect.y0 + AOffset.y, ARect.x1 + AOffset.x,
                 ARect.y1 + AOffset.y}}};
}

}  // namespace

// ---------------------------------------------------------------------------
// Fills through a selection slot

bool TPaper::qrFill(TFlowImage& AFlow, int32_t AIndex, Cardinal AColor, const TSelect& ASelect) {
  // Without a selection the layer image is masked directly under the write lock and the flow image
  // is left alone. With one, the coverage is blended into the flow image and RefreshFlow(...,
  // true) writes it back; its result is the answer.
  CLayerData* layer = getLayerData(AIndex);
  CBlockVMTC* image = layer != nullptr ? layer->Image() : nullptr;
  // False when the index has no layer data or the layer has no image.
  if (image == nullptr) return false;
  const Cardinal colour = AColor & kColorBytes;
  if (ASelect.disabled || ASelect.image == nullptr) {
    const TPaperWriteLock change = lockForChange();
    sBox all = SBoxFromSize(*image->PSZ());
    return image->maskImage(all, kAllBytes, colour | kOpaqueAlpha);
  }
  (void)SetFlow(AFlow, AIndex, false);
  // A failed refresh stops the fill before any pixel is blended.
  if (!RefreshFlow(AFlow, AIndex, false)) return false;
  // The slot has the paper's size; the flow image holds the layer, whose
  // paper origin lies at viewPos.
  const TChannel& coverage = *ASelect.image;
  (void)BlendChannelToImage(AFlow.Image(), coverage, AFlow.viewPos, false, false, 255, colour,
                            SBoxFromSize(*coverage.PSZ()));
  return RefreshFlow(AFlow, AIndex, true);
}

// Returns qrFill's result whatever happens in the later refresh and mipmap steps; after the index
// check, AfterLayerEvent always runs.
bool TPaper::EventLayerFill(TFlowImage& AFlow, const TSelect& ASelect, int32_t AIndex,
                            Cardinal AColor) {
  if (!isIndexValid(AIndex)) return false;
  (void)SetFlow(AFlow, AIndex, false);
  const bool filled = qrFill(AFlow, AIndex, AColor, ASelect);
  (void)RefreshFlow(AFlow, AIndex, false);
  CLayerData& layer = *getLayerData(AIndex);
  sRect rect{{{0, 0, 0, 0}}};
  if (ASelect.disabled || ASelect.image == nullptr) {
    // The whole layer changed, not only what the (empty) slot covers.
    rect = layer.getLayerRect();
  } else if (!ASelect.image->findRect(rect)) {
    rect = sRect{{{0, 0, 0, 0}}};
  }
  SetLastUpdateRect(rect);
  if (rect.x1 > rect.x0 && rect.y1 > rect.y0) {
    const TPaperWriteLock change = lockForChange();
    // The rectangle is shifted by the layer's viewPos before the layer's reduced levels are
    // updated over it.
    layer.updateMipmapCaches(Moved(rect, layer.viewPos));
  }
  (void)AfterLayerEvent(AIndex);
  return filled;
}

// ---------------------------------------------------------------------------
// Rectangles

bool TPaper::fillLayerRect(CBlockVMTC& AImage, int32_t x, int32_t y, int32_t w, int32_t h,
                           Cardinal AColor) {
  sBox box = BoxOf(x, y, w, h);
  // The top byte of the colour is cleared before the box is filled.
  return AImage.fillImage(box, AColor & kColorBytes);
}

bool TPaper::cutLayerRect(CLayerData& ALayer, int32_t x, int32_t y, int32_t w, int32_t h) {
  CBlockVMTC* image = ALayer.Image();
  if (image == nullptr) return false;
  // The box is reset to the back colour of the layer's mode, with its alpha forced opaque.
  sBox box = BoxOf(x, y, w, h);
  return image->maskImage(box, kAllBytes,
                          (GetLayerModeBackColor(uint32_t(ALayer.Mode())) & kColorBytes) |
                              kOpaqueAlpha);
}

namespace {

// This is the shared path of the rectangle events: the edit runs under the write lock between
// SetFlow and RefreshFlow. Only a successful edit updates the mipmaps and the last update rect.
// With box (10, 10, 4, 4) and viewPos (3, 5), the mipmaps are updated over (10, 10, 14, 14) and
// the last update rect is (7, 5, 11, 9).
template <class FEdit>
bool RectEdit(TPaper& APaper, TFlowImage& AFlow, int32_t AIndex, int32_t x, int32_t y, int32_t w,
              int32_t h, FEdit&& AEdit) {
  // An invalid index or a layer without an image returns false before the flow image is bound or
  // AfterLayerEvent runs.
  if (!APaper.isIndexValid(AIndex)) return false;
  CLayerData& layer = *APaper.getLayerData(AIndex);
  if (layer.Image() == nullptr) return false;
  (void)APaper.SetFlow(AFlow, AIndex, false);
  bool edited = false;
  {
    const TPaperWriteLock change = APaper.lockForChange();
    edited = AEdit(layer);
  }
  (void)APaper.RefreshFlow(AFlow, AIndex, false);
  if (edited) {
    const TPaperWriteLock change = APaper.lockForChange();
    layer.updateMipmapCaches(RectOfBox(BoxOf(x, y, w, h)));
    APaper.SetLastUpdateRect(Moved(RectOfBox(BoxOf(x, y, w, h)),
                                   TPoint{-layer.viewPos.x, -layer.viewPos.y}));
  }
  (void)APaper.AfterLayerEvent(AIndex);
  return edited;
}

}  // namespace

bool TPaper::EventLayerRectFill(TFlowImage& AFlow, int32_t AIndex, int32_t x, int32_t y,
                                int32_t w, int32_t h, Cardinal AColor) {
  return RectEdit(*this, AFlow, AIndex, x, y, w, h, [&](CLayerData& ALayer) {
    return fillLayerRect(*ALayer.Image(), x, y, w, h, AColor);
  });
}

bool TPaper::EventLayerRectCut(TFlowImage& AFlow, int32_t AIndex, int32_t x, int32_t y, int32_t w,
                               int32_t h) {
  return RectEdit(*this, AFlow, AIndex, x, y, w, h,
                  [&](CLayerData& ALayer) { return cutLayerRect(ALayer, x, y, w, h); });
}

// ---------------------------------------------------------------------------
// Polygons

namespace {

// The polygon replaces the active selection slot's contents (BM_EQL) and is then filled through
// EventLayerFill. A failed selection returns false before any fill. After the fill,
// EventSelectDisabled(0) is called whether or not it succeeded.
bool PolyEdit(TPaper& APaper, TFlowImage& AFlow, int32_t AIndex, TSelectMng& AStore,
              const TPoint* APoints, int32_t ACount, const Cardinal* AColor) {
  if (!APaper.isIndexValid(AIndex)) return false;
  if (!AStore.EventSelectPoly(int32_t(AStore.ActiveSelect()), APoints, BM_EQL, ACount))
    return false;
  // A null colour is how a cut is requested: it fills with the back colour of the layer's mode, so
  // fill and cut share one path.
  const Cardinal colour =
      AColor != nullptr ? *AColor
                        : GetLayerModeBackColor(uint32_t(APaper.getLayerData(AIndex)->Mode()));
  const bool filled = APaper.EventLayerFill(AFlow, AStore.Select(), AIndex, colour);
  (void)AStore.EventSelectDisabled(0);
  return filled;
}

}  // namespace

bool TPaper::EventLayerPolyFill(TFlowImage& AFlow, int32_t AIndex, TSelectMng& ASelectMngr,
                                const TPoint* APoints, int32_t ACount, Cardinal AColor) {
  return PolyEdit(*this, AFlow, AIndex, ASelectMngr, APoints, ACount, &AColor);
}

bool TPaper::EventLayerPolyCut(TFlowImage& AFlow, int32_t AIndex, TSelectMng& ASelectMngr,
                               const TPoint* APoints, int32_t ACount) {
  return PolyEdit(*this, AFlow, AIndex, ASelectMngr, APoints, ACount, nullptr);
}

// Pads the point bounds by 2 pixels on each side: (10, 5) and (20, 8) give x 8, y 3, width 14,
// height 7. Null or empty input gives all zeros, and the 64-bit spans are clamped.
void TPaper::CalcPointsBounds(const TPoint* APoints, int32_t ACount, int32_t& x, int32_t& y,
                              int32_t& AWidth, int32_t& AHeight) {
  if (APoints == nullptr || ACount < 1) {
    x = y = AWidth = AHeight = 0;
    return;
  }
  int64_t minX = APoints[0].x, maxX = APoints[0].x;
  int64_t minY = APoints[0].y, maxY = APoints[0].y;
  for (int32_t i = 1; i < ACount; ++i) {
    minX = std::min<int64_t>(minX, APoints[i].x);
    maxX = std::max<int64_t>(maxX, APoints[i].x);
    minY = std::min<int64_t>(minY, APoints[i].y);
    maxY = std::max<int64_t>(maxY, APoints[i].y);
  }
  x = Clamp32(minX - 2);
  y = Clamp32(minY - 2);
  AWidth = Clamp32(maxX - minX + 4);
  AHeight = Clamp32(maxY - minY + 4);
}

// ---------------------------------------------------------------------------
// Lines

bool TPaper::EventLayerLine(TFlowImage& AFlow, TStroke& AStroke, int32_t x1, int32_t y1,
                            int32_t x2, int32_t y2) {
  // Works on the stroke's draw layer. Once that index is valid the result is always true.
  // Recording, when a recorder exists, wraps the stroke begin, and the end point is pushed before
  // drawing.
  if (!isIndexValid(AStroke.m_drawLayer)) return false;
  // The oldest level records no packets (the end keeps the layer's own undo
  // record); above it the line is recorded as the stroke it is drawn as, its
  // end point included, so that the record holds where the line went.
  CEventMngr* recorder = actPaintLevel != PAINT_LEVEL_Qr1 ? TakingRecorder(*this) : nullptr;
  const Single fx1 = Single(x1), fy1 = Single(y1), fx2 = Single(x2), fy2 = Single(y2);
  // The record has no start packet of the oldest engine; the line enters it
  // as a stroke of the level-2 engine, the nearest it holds.
  if (recorder != nullptr) (void)RecordStrokeBegin(*this, AStroke, PAINT_LEVEL_Qr2, fx1, fy1, 1.0f);
  (void)EventStrokeBegin(AFlow, AStroke, fx1, fy1, 1.0f, false);
  if (recorder != nullptr) (void)recorder->pushEventStrokeAdd(fx2, fy2, 1.0f);
  // Stroke positions are in flow coordinates: x1 10 with viewPos.x 4 becomes 14.
  const Single sx = Single(AFlow.viewPos.x), sy = Single(AFlow.viewPos.y);
  AStroke.setStrokePos(fx1 + sx, fy1 + sy, 1.0f, fx2 + sx, fy2 + sy, 1.0f);
  (void)Draw(AFlow, AStroke);
  sBox box;
  AStroke.GetMinimumStrokeRange(box);
  // Turns the drawn range back from flow into paper coordinates for updateFlowBox.
  box = sBox{{{box.x - AFlow.viewPos.x, box.y - AFlow.viewPos.y, box.w, box.h}}};
  updateFlowBox(AFlow, AStroke, box);
  sBox whole;
  (void)EventStrokeEnd(AFlow, AStroke, whole, true);
  const int32_t index = AStroke.m_drawLayer;
  // The range from EventStrokeEnd is shifted into layer coordinates; an empty range skips the
  // mipmap update.
  if (CLayerData* layer = getLayerData(index); layer != nullptr && whole.w > 0 && whole.h > 0) {
    const TPaperWriteLock change = lockForChange();
    layer->updateMipmapCaches(Moved(RectOfBox(whole), layer->viewPos));
  }
  (void)AfterLayerEvent(index);
  return true;
}

// ---------------------------------------------------------------------------
// Visibility and merging

bool TPaper::orgEventLayerVisibleFlip(int32_t AIndex) {
  // Every other layer takes the flipped layer's old visibility, and the flipped layer takes the
  // opposite. If layer 2 was visible, all other layers become visible and layer 2 becomes hidden.
  if (!isIndexValid(AIndex)) return false;
  {
    const TPaperWriteLock change = lockForChange();
    const bool v = getLayerData(AIndex)->Visible();
    for (int32_t i = 0; i < getLayerCount(); ++i)
      getLayerData(i)->SetVisible(i == AIndex ? !v : v);
  }
  FLastUpdateRect = WholePaperRect(*this);
  return true;
}

// The outputs are set even when the answer is false. With visible layers 1 and 3 in the same mode,
// AFirstLayer is 1, ACount is 2 and the answer is true; a different mode on 3 gives false.
bool TPaper::CanLayerCombine(TLayerMode& AFirstMode, int32_t& AFirstLayer,
                             int32_t& ACount) const {
  AFirstMode = LM_STD;
  AFirstLayer = -1;
  ACount = 0;
  bool sameMode = true;
  for (int32_t i = 0; i < getLayerCount(); ++i) {
    const CLayerData* layer = getLayerData(i);
    if (!layer->Visible()) continue;
    if (ACount == 0) {
      AFirstLayer = i;
      AFirstMode = layer->Mode();
    } else if (layer->Mode() != AFirstMode) {
      sameMode = false;
    }
    ++ACount;
  }
  return ACount > 1 && sameMode;
}

// Merges visible layers pairwise into the lowest visible layer until one remains, no layer lies
// above it, or a deletion fails. Layer 0 is made active at the end, even after an early break.
bool TPaper::EventLayerCombine(TFlowImage& AFlow) {
  TLayerMode mode = LM_STD;
  int32_t first = -1;
  int32_t count = 0;
  if (!CanLayerCombine(mode, first, count)) return false;
  if (getLayerData(first)->Image() == nullptr) return false;
  std::unique_ptr<TMTC> scratch;
  // A failed allocation or a disabled scratch image returns before any layer changes.
  try {
    scratch = std::make_unique<TMTC>(GetVRAM().Width(), GetVRAM().Height());
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!scratch->isEnable()) return false;
  scratch->fillAll(0);
  // Counted in size_t so that the width times height product cannot overflow int.
  const size_t pixels = size_t(scratch->Width()) * size_t(scratch->Height());
  while (count > 1) {
    int32_t upper = first + 1;
    while (upper < getLayerCount() && !getLayerData(upper)->Visible()) ++upper;
    if (upper >= getLayerCount()) break;
    CLayerData& base = *getLayerData(first);
    const CLayerData& top = *getLayerData(upper);
    // Every pass starts from the mode's back colour, so the previous pair leaves nothing in the
    // scratch image.
    FillLayerModeBackColor(scratch->pixelAt(0, 0), pixels, uint32_t(mode));
    // Each layer lies with its paper origin at the scratch image's origin.
    if (actPaintLevel == PAINT_LEVEL_Qr1) {
      (void)base.oldBltTo(*scratch, -base.viewPos.x, -base.viewPos.y);
      (void)top.oldBltTo(*scratch, -top.viewPos.x, -top.viewPos.y);
    } else {
      (void)base.bltTo(*scratch, -base.viewPos.x, -base.viewPos.y);
      (void)top.bltTo(*scratch, -top.viewPos.x, -top.viewPos.y);
      sBox all = SBoxFromSize(*scratch->PSZ());
      (void)scratch->maskImage(all, kOpaqueAlpha, kOpaqueAlpha);
    }
    {
      const TPaperWriteLock change = lockForChange();
      (void)bltToLayer(first, *scratch, base.viewPos.x, base.viewPos.y, 255);
      base.SetOpacity(255);
      (void)chkOldMaskMode(first, mode);
    }
    // A layer that cannot leave the stack would be merged again and again.
    if (!EventLayerDelete(&AFlow, upper, false)) break;
    // The merged layer stays at index first, since only layers above it are deleted.
    CLayerData& merged = *getLayerData(first);
    {
      const TPaperWriteLock change = lockForChange();
      merged.updateMipmapCaches();
    }
    (void)AfterLayerEvent(first);
    FLastUpdateRect = merged.getLayerRect();
    TLayerMode again = LM_STD;
    int32_t lowest = -1;
    (void)CanLayerCombine(again, lowest, count);
  }
  (void)EventLayerActive(&AFlow, 0);
  return true;
}

// ---------------------------------------------------------------------------
// Per-layer housekeeping

bool TPaper::EventEditUndoDisposeIndex(int32_t AIndex) {
  // False for an invalid index; otherwise the layer drops its undo data.
  if (!isIndexValid(AIndex)) return false;
  getLayerData(AIndex)->disposeUndo();
  return true;
}

// Only refreshes the layer's preview; every caller in this file ignores the result.
bool TPaper::AfterLayerEvent(int32_t AIndex) { return updatePreview(AIndex); }
