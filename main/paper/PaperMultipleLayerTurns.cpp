// The recorded flips and turns of several layers: the listed raster layers
// are mirrored together about the centre line of the union of their pixels,
// or turned together about its centre, or, within a selection, their
// selected parts are mirrored about the selection's centre line along with
// the selection itself.
//
// Every turned layer (and the mirrored selection) is made before any is
// swapped in, so a turn that cannot be made changes and records nothing.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/paper/paperLayerEventsDetail.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;
using detail::UniteRect;
using detail::layerEvents::AllLayerIndexes;
using detail::layerEvents::IndexList16;
using detail::layerEvents::RectToBox;

namespace {

enum ETurn : int32_t { kFlipH, kFlipV, kRot90, kRot180, kRot270 };

// The codes recorded by the forms that give new layers only the caption. Each selection form
// records its plain flip's code plus kInMaskCode, so the flips' codes sit two apart. The rotations
// have no selection form and sit one apart.
constexpr uint8_t kCmdFlipHOld = 132;
constexpr uint8_t kCmdFlipVOld = 134;
constexpr uint8_t kCmdRot90Old = 136;
constexpr uint8_t kCmdRot180Old = 138;
constexpr uint8_t kCmdRot270Old = 140;
constexpr uint8_t kCmdFlipH = 144;
constexpr uint8_t kCmdFlipV = 146;
constexpr uint8_t kCmdRot90 = 148;
constexpr uint8_t kCmdRot180 = 149;
constexpr uint8_t kCmdRot270 = 150;
// The selection forms record the code after the plain one.
constexpr uint8_t kInMaskCode = 1;

// Depth of the flip scratch strips across the mirrored direction. It matches a layer's level-0
// tile.
constexpr int32_t kBandTile = CLayerData::kLevel0Tile;

// Maps a turn to the undo command name pushed with the record. Any value that is not a flip, 90 or
// 180 gives the 270 name.
udCmdName UndoCommand(int32_t ATurn) {
  switch (ATurn) {
    case kFlipH:
      return udcnComplexFlipSelectedLayersHorizontally;
    case kFlipV:
      return udcnComplexFlipSelectedLayersVertically;
    case kRot90:
      return udcnComplexRotateSelectedLayers90;
    case kRot180:
      return udcnComplexRotateSelectedLayers180;
    default:
      return udcnComplexRotateSelectedLayers270;
  }
}

// Halves and rounds toward minus infinity, which plain integer division does not do for negatives.
// For example, 3 gives 1, and -3 gives -((3+1)/2) = -2.
int64_t FloorHalf(int64_t v) {
  return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// Halves and rounds toward plus infinity. For example, 3 gives -FloorHalf(-3) = 2, and -3 gives
// -FloorHalf(3) = -1.
int64_t CeilHalf(int64_t v) {
  return -FloorHalf(-v);
}

// A rectangle with zero or negative width or height. The zero rectangle counts as empty, so
// unfilled slots of rectOf are skipped.
bool Empty(const sRect& r) {
  return r.x1 <= r.x0 || r.y1 <= r.y0;
}

// The union U turned by a quarter keeps its centre and swaps its sides; of
// the two halves of an odd difference, x goes down and y up for a union
// wider than high, the other way otherwise.
sRect QuarterTurnedUnion(const sRect& U) {
  // sx and sy are twice the centre, so the new edges are (2·centre ∓ other side)/2. Example U =
  // {0,0,5,2}: it is wide, x0 = FloorHalf(3) = 1, y0 = CeilHalf(-3) = -1, x1 = FloorHalf(7) = 3,
  // y1 = CeilHalf(7) = 4. The result is {1,-1,3,4}, 2 wide and 5 high.
  const int64_t sx = int64_t{U.x0} + U.x1;
  const int64_t sy = int64_t{U.y0} + U.y1;
  const int64_t w = int64_t{U.x1} - U.x0;
  const int64_t h = int64_t{U.y1} - U.y0;
  const bool wide = w > h;
  const auto xs = [&](int64_t v) { return wide ? FloorHalf(v) : CeilHalf(v); };
  const auto ys = [&](int64_t v) { return wide ? CeilHalf(v) : FloorHalf(v); };
  return sRect{int32_t(xs(sx - h)), int32_t(ys(sy - w)), int32_t(xs(sx + h)),
               int32_t(ys(sy + w))};
}

// Where the layer rectangle r of the union U lands.
sRect TurnedRect(int32_t ATurn, const sRect& r, const sRect& U, const sRect& E) {
  // Flips mirror r's edges about U's centre line. With U.x 0..10 and r.x 2..5, the result is 5..8.
  // A quarter turn maps r into E, the turned union. For kRot90, U's top-left corner goes to E's
  // top-right and r's bottom offset becomes its left offset. For kRot270, that corner goes to E's
  // bottom-left. The default case is a half turn about U's centre.
  switch (ATurn) {
    case kFlipH:
      return sRect{U.x0 + U.x1 - r.x1, r.y0, U.x0 + U.x1 - r.x0, r.y1};
    case kFlipV:
      return sRect{r.x0, U.y0 + U.y1 - r.y1, r.x1, U.y0 + U.y1 - r.y0};
    case kRot90:
      return sRect{U.y1 + E.x0 - r.y1, r.x0 + E.y0 - U.x0, E.x1 + U.y0 - r.y0,
                   E.y1 + r.x1 - U.x1};
    case kRot270:
      return sRect{r.y0 + E.x0 - U.y0, U.x1 + E.y0 - r.x1, E.x1 + r.y1 - U.y1,
                   E.y1 + U.x0 - r.x0};
    default:
      return sRect{U.x0 + U.x1 - r.x1, U.y0 + U.y1 - r.y1, U.x0 + U.x1 - r.x0,
                   U.y0 + U.y1 - r.y0};
  }
}

// An empty raster layer covering the paper rectangle ABounds with the mode of
// AOld and every attribute of it, or its title alone.
std::unique_ptr<CLayerData> NewLayerOver(const CLayerData& AOld, const sRect& ABounds,
                                         bool AAllAttributes) {
  const int64_t w = int64_t{ABounds.x1} - ABounds.x0;
  const int64_t h = int64_t{ABounds.y1} - ABounds.y0;
  // An empty or out-of-range ABounds gives nullptr, and the caller then abandons the whole turn.
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return nullptr;
  auto layer = std::make_unique<CLayerData>(AOld.getIndex(), false);
  if (!layer->createLayer(int32_t(w), int32_t(h), AOld.Mode(), ltRaster)) return nullptr;
  if (AAllAttributes) {
    layer->copyAttr(AOld, true);
  } else {
    layer->SetCaption(AOld.Caption());
  }
  // The negated corner of ABounds places the new image so that it covers ABounds.
  layer->viewPos = TPoint{-ABounds.x0, -ABounds.y0};
  layer->viewSize = AOld.viewSize;
  return layer;
}

// Unites a and b, starting from the zero rectangle. The result says whether UniteRect took either
// of them.
bool Unite(sRect a, const sRect& b, sRect& AOut) {
  bool have = false;
  sRect r{{{0, 0, 0, 0}}};
  UniteRect(r, have, a);
  UniteRect(r, have, b);
  AOut = r;
  return have;
}

}  // namespace

// ---------------------------------------------------------------------------
// The operations

bool TPaper::EventMultipleLayersFlipHorizontally(const std::vector<int32_t>& AIndexList,
                                                 bool AUndo) {
  // The plain forms pass -1 as the mask index, which TurnMultipleLayers reads as "no selection".
  // They copy every attribute.
  return TurnMultipleLayers(AIndexList, kFlipH, -1, true, kCmdFlipH, AUndo);
}

bool TPaper::EventMultipleLayersFlipHorizontally(const std::vector<int32_t>& AIndexList,
                                                 int32_t AMaskIndex, bool AUndo) {
  // A negative index is refused here because TurnMultipleLayers would take it as the plain form.
  if (AMaskIndex < 0) return false;
  return TurnMultipleLayers(AIndexList, kFlipH, AMaskIndex, true, kCmdFlipH + kInMaskCode, AUndo);
}

bool TPaper::EventMultipleLayersFlipVertically(const std::vector<int32_t>& AIndexList,
                                               bool AUndo) {
  return TurnMultipleLayers(AIndexList, kFlipV, -1, true, kCmdFlipV, AUndo);
}

bool TPaper::EventMultipleLayersFlipVertically(const std::vector<int32_t>& AIndexList,
                                               int32_t AMaskIndex, bool AUndo) {
  if (AMaskIndex < 0) return false;
  return TurnMultipleLayers(AIndexList, kFlipV, AMaskIndex, true, kCmdFlipV + kInMaskCode, AUndo);
}

bool TPaper::EventMultipleLayersRotate90(const std::vector<int32_t>& AIndexList, bool AUndo) {
  return TurnMultipleLayers(AIndexList, kRot90, -1, true, kCmdRot90, AUndo);
}

bool TPaper::EventMultipleLayersRotate180(const std::vector<int32_t>& AIndexList, bool AUndo) {
  return TurnMultipleLayers(AIndexList, kRot180, -1, true, kCmdRot180, AUndo);
}

bool TPaper::EventMultipleLayersRotate270(const std::vector<int32_t>& AIndexList, bool AUndo) {
  return TurnMultipleLayers(AIndexList, kRot270, -1, true, kCmdRot270, AUndo);
}

bool TPaper::EventMultipleLayersFlipHorizontallyBefore5512(const std::vector<int32_t>& AIndexList,
                                                           bool AUndo) {
  // These forms pass false, so each new layer gets only the old layer's caption. They record the
  // codes without new-layer attributes.
  return TurnMultipleLayers(AIndexList, kFlipH, -1, false, kCmdFlipHOld, AUndo);
}

bool TPaper::EventMultipleLayersFlipHorizontallyBefore5512(const std::vector<int32_t>& AIndexList,
                                                           int32_t AMaskIndex, bool AUndo) {
  if (AMaskIndex < 0) return false;
  return TurnMultipleLayers(AIndexList, kFlipH, AMaskIndex, false, kCmdFlipHOld + kInMaskCode,
                            AUndo);
}

bool TPaper::EventMultipleLayersFlipVerticallyBefore5512(const std::vector<int32_t>& AIndexList,
                                                         bool AUndo) {
  return TurnMultipleLayers(AIndexList, kFlipV, -1, false, kCmdFlipVOld, AUndo);
}

bool TPaper::EventMultipleLayersFlipVerticallyBefore5512(const std::vector<int32_t>& AIndexList,
                                                         int32_t AMaskIndex, bool AUndo) {
  if (AMaskIndex < 0) return false;
  return TurnMultipleLayers(AIndexList, kFlipV, AMaskIndex, false, kCmdFlipVOld + kInMaskCode,
                            AUndo);
}

bool TPaper::EventMultipleLayersRotate90Before5512(const std::vector<int32_t>& AIndexList,
                                                   bool AUndo) {
  return TurnMultipleLayers(AIndexList, kRot90, -1, false, kCmdRot90Old, AUndo);
}

bool TPaper::EventMultipleLayersRotate180Before5512(const std::vector<int32_t>& AIndexList,
                                                    bool AUndo) {
  return TurnMultipleLayers(AIndexList, kRot180, -1, false, kCmdRot180Old, AUndo);
}

bool TPaper::EventMultipleLayersRotate270Before5512(const std::vector<int32_t>& AIndexList,
                                                    bool AUndo) {
  return TurnMultipleLayers(AIndexList, kRot270, -1, false, kCmdRot270Old, AUndo);
}

// ---------------------------------------------------------------------------
// The shared body

bool TPaper::TurnMultipleLayers(const std::vector<int32_t>& AIndexList, int32_t ATurn,
                                int32_t AMaskIndex, bool AAllAttributes, uint8_t ACode,
                                bool AUndo) {
  // The write lock is held through making, swapping and recording.
  const TPaperWriteLock change = lockForChange();
  CLayerMngr& layers = *layerMngr;
  // Every index must be valid before anything is made. A duplicated index is harmless, since
  // rectOf is filled per stack index.
  if (!AllLayerIndexes(*this, AIndexList)) return false;
  const bool inMask = AMaskIndex >= 0;
  const bool flip = ATurn == kFlipH || ATurn == kFlipV;
  // Only the flips have a selection form, so a rotation given a mask index is refused.
  if (inMask && !flip) return false;
  const CMaskData* mask = nullptr;
  sRect S{{{0, 0, 0, 0}}};
  if (inMask) {
    mask = maskMngr != nullptr ? maskMngr->getMask(AMaskIndex) : nullptr;
    // The selection must exist and have an enabled rectangle S. Otherwise nothing changes.
    if (!CMaskData::hasMask(mask) || !mask->getMaskEnbRect(S)) return false;
  }
  const int32_t count = layers.getLayerCount();
  // The active index is taken before the swap. It goes into the record and is used to rebind the
  // flow at the end.
  const int32_t active = ActiveLayer();

  try {
    // The used rectangle of every listed raster layer with pixels.
    std::vector<sRect> rectOf(size_t(count), sRect{{{0, 0, 0, 0}}});
    sRect U{{{0, 0, 0, 0}}};
    bool have = false;
    for (int32_t i : AIndexList) {
      const CLayerData& layer = *layers.getLayer(i);
      sRect r;
      if (layer.LayerType() != ltRaster || layer.Image() == nullptr ||
          !calcLayerRect(i, r, false) || Empty(r))
        continue;
      rectOf[size_t(i)] = r;
      UniteRect(U, have, r);
    }
    // With no pixels and no selection there is nothing to turn. With a selection the call goes on,
    // and U becomes S alone so the mask is still mirrored.
    if (!have && !inMask) return false;
    if (inMask) UniteRect(U, have, S);
    // E differs from U only for the quarter turns.
    const sRect E = ATurn == kRot90 || ATurn == kRot270 ? QuarterTurnedUnion(U) : U;

    // The scratch strips of the flips: one tile across the mirrored direction.
    const int32_t uw = U.x1 - U.x0;
    const int32_t uh = U.y1 - U.y0;
    TMTC temp;
    TChannel band;
    if (flip) {
      const bool h = ATurn == kFlipH;
      // Example: a horizontal flip of a 300-pixel-wide U uses a 300 × kBandTile strip. The band
      // strip is needed only for the selection form.
      if (!temp.Resize(h ? uw : kBandTile, h ? kBandTile : uh)) return false;
      if (inMask && !band.Resize(h ? uw : kBandTile, h ? kBandTile : uh)) return false;
    }

    std::vector<std::unique_ptr<CLayerData>> turned;
    turned.resize(size_t(count));
    // The loop runs over stack indexes rather than the list, so each layer is turned once and in
    // stack order.
    for (int32_t i = 0; i < count; ++i) {
      const sRect& r = rectOf[size_t(i)];
      if (Empty(r)) continue;
      const CLayerData& old = *layers.getLayer(i);
      // Within a selection the selected part is mirrored in place inside S. Otherwise it lands
      // where TurnedRect puts it.
      const sRect target = inMask ? S : TurnedRect(ATurn, r, U, E);
      sRect bounds;
      (void)Unite(old.getLayerRect(), target, bounds);
      std::unique_ptr<CLayerData> layer = NewLayerOver(old, bounds, AAllAttributes);
      // Returning here discards every layer made so far with turned, and the stack is untouched.
      if (layer == nullptr) return false;
      bool written = true;
      // The quarter turns report nothing, so written stays true for them.
      switch (ATurn) {
        case kFlipH:
          written = inMask ? layer->flipRegionHorizontallyInMask(old, *mask, temp, band, r, S)
                           : layer->flipRegionHorizontally(old, temp, r, target, U);
          break;
        case kFlipV:
          written = inMask ? layer->flipRegionVerticallyInMask(old, *mask, temp, band, r, S)
                           : layer->flipRegionVertically(old, temp, r, target, U);
          break;
        case kRot90:
          layer->rotateRegion90(old, r, target);
          break;
        case kRot180:
          written = layer->rotateRegion180(old, r, target);
          break;
        default:
          layer->rotateRegion270(old, r, target);
          break;
      }
      if (!written) return false;
      (void)layer->Image()->shrinkMemory(false);
      layer->updateMipmapCaches();
      // The preview is refreshed only when resizePreview succeeds.
      if (layer->resizePreview(layers.PreviewSize().x, layers.PreviewSize().y))
        layer->updatePreview();
      turned[size_t(i)] = std::move(layer);
    }

    // The selection is mirrored within its own used rectangle.
    std::unique_ptr<CMaskData> mirrored;
    // The mirrored selection copies the old one's image size, caption and viewPos.
    if (inMask) {
      const CBlockVCH* image = mask->Image();
      mirrored = std::make_unique<CMaskData>(mask->getIndex(), image->Width(), image->Height());
      if (!mirrored->hasMask()) return false;
      mirrored->SetCaption(mask->Caption());
      mirrored->viewPos = mask->viewPos;
      // The mask's strips are one mask tile deep.
      const int32_t tile = CMaskData::kLevel0Tile;
      TChannel strip;
      // The strip spans S across the mirrored direction and is one mask tile deep along the other.
      const bool sized = ATurn == kFlipH ? strip.Resize(S.x1 - S.x0, tile)
                                         : strip.Resize(tile, S.y1 - S.y0);
      if (!sized) return false;
      const bool written = ATurn == kFlipH ? flipMaskAreaLR(*mirrored, *mask, strip, S)
                                           : flipMaskAreaTB(*mirrored, *mask, strip, S);
      if (!written || !mirrored->updateMipmap()) return false;
    }

    SEvBasicState basic;
    // The basic state is taken before the swap, and only when recording.
    if (AUndo) basic = MakeBasicState(*this);
    auto list = std::make_unique<TUndoLayerList>();
    // Entries left empty mark stack indexes that were not turned.
    list->entries.resize(size_t(count));

    // Nothing can fail from here on.
    for (int32_t i = 0; i < count; ++i)
      if (turned[size_t(i)] != nullptr)
        list->entries[size_t(i)] =
            TUndoObject(layers.__replaceLayerData(i, std::move(turned[size_t(i)])));
    TUndoObject oldMask;
    if (inMask) {
      // The replaced selection is kept for the undo, as the replaced layers are.
      oldMask = TUndoObject(maskMngr->replaceAt(AMaskIndex, std::move(mirrored)));
      (void)maskMngr->updatePreview(maskMngr->getMask(AMaskIndex));
    }
    sRect box = U;
    // A quarter turn's redraw box covers both U and E, so the area vacated and the area newly
    // covered are both redrawn.
    if (ATurn == kRot90 || ATurn == kRot270) (void)Unite(U, E, box);
    FLastUpdateRect = inMask ? S : box;
    // The first callback pushes the event, and a missing recorder counts as success. The second
    // pushes the undo. The result is ignored because the turn is already made.
    if (AUndo)
      (void)RecordChange(
          *this,
          [&] {
            CEventMngr* recorder = TakingRecorder(*this);
            return recorder == nullptr ||
                   recorder->pushEventLayersCmd(basic, ACode, active, IndexList16(AIndexList),
                                                inMask ? uint32_t(AMaskIndex) : 0);
          },
          [&] {
            return paperundo::PushLayersTurned(
                *this, UndoCommand(ATurn), TUndoObject(std::move(list)), active,
                inMask ? AMaskIndex : 0, RectToBox(box), std::move(oldMask));
          });
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The flow is rebound only when the active layer after the swap is raster.
  const CLayerData* now = getActiveLayerData();
  if (now != nullptr && now->LayerType() == ltRaster) (void)SetFlow(*FFlowImage, active, true);
  return true;
}
