// The recorded applies of a free transform and of the move of the selected
// pixels: the layers concerned and the mask are replaced by new ones the
// engine renders, the old ones kept by the undo record. Every new layer and
// mask is made before the first one is swapped in, so an apply that runs out
// of memory leaves the stack and the mask list as they were and records
// nothing.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperLayerMoveDetail.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperScratchLayerDetail.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/blocks.h"
#include "main/raster/channel.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/transform/selectMove.h"
#include "main/transform/selectTransform.h"

using detail::BoxOf;
using detail::IsRasterWithImage;
using detail::kScratchFill;
using detail::LayerFromScratch;
using detail::MakeScratch;
using detail::layerMove::RebindFlowAfterMove;

using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;
using detail::WholePaperRect;

namespace {

// Code passed with the free-transform packet when only layers are transformed; the other code
// covers selection and both-target transforms.
constexpr uint8_t kLayerFreeTransformCode = 80;
constexpr uint8_t kSelectFreeTransformCode = 33;

}  // namespace

// Carries the arguments of both entry points into ApplyFreeTransform. points only views the
// caller's array, which must outlive the apply.
struct TPaper::TTransformApply {
  // The layers to replace, bottom first (raster layers only are replaced).
  std::vector<int32_t> layers;
  // The selected-layers form: its packet carries this list.
  bool listForm = false;
  // The indexes exactly as given, non-raster ones included; used only in list form.
  std::vector<int32_t> packetList;
  uint8_t method = tmHomography;
  std::span<const sFPos> points;
  bool simple = false;
  eTransformTarget target = transTargetLayer;
  eMappingMethod mapping = mmAnisotropic;
  int32_t perspective = 100;
  int32_t procVersion = 2;
  // When set, a packet and an undo record are pushed after the swap.
  bool record = false;
};

// ---------------------------------------------------------------------------
// Free transform

bool TPaper::eventFreeTransformEx(uint8_t ATransformMethod, std::span<const sFPos> AControlPoints,
                                  bool AIsSimple, uint8_t ATransformTarget, uint8_t AMappingType,
                                  int32_t APerspective, int32_t AProcVersion, bool AUndo) {
  // Fewer than four control points, or any method, target or mapping above its last value, is
  // rejected before the engine is touched.
  const TPaperWriteLock change = lockForChange();
  if (ATransformMethod > tmHomography || ATransformTarget > transTargetBoth ||
      AMappingType > mmAnisotropic || AControlPoints.size() < 4)
    return false;
  const auto target = eTransformTarget(ATransformTarget);
  // With AUndo false, the engine is started and loaded here from the recorded arguments. With
  // AUndo true, the engine already running is used, and the check below fails when there is none.
  if (!AUndo) {
    const bool started = target == transTargetSelection
                             ? doSelectTransform(eMappingMethod(AMappingType))
                             : doLayerTransform(tmFreeTransform, eMappingMethod(AMappingType));
    if (!started) return false;
    TSelectTransform& engine = *FreeTransformer();
    engine.setTransformMethod(eTransformMethod(ATransformMethod));
    engine.setTransformPoints(AControlPoints.data(), int32_t(AControlPoints.size()));
    // Negative values are clamped to 0 before the unsigned conversion, e.g. -5 becomes 0.
    engine.SetPerspectiveRatio(uint32_t(std::max(APerspective, 0)));
    engine.setProcVersion(uint32_t(std::max(AProcVersion, 0)));
  }
  if (FreeTransformer() == nullptr) return false;
  FreeTransformer()->SnapViewPoints();
  TTransformApply a;
  try {
    // Every layer that moves together with the active layer is collected bottom first.
    for (int32_t i = 0; i < getLayerCount(); ++i)
      if (layerMngr->canMoveTogether(ActiveLayer(), i)) a.layers.push_back(i);
  } catch (const std::bad_alloc&) {
    // A failed allocation cancels and ends the engine, so no transform stays half open.
    FreeTransformer()->transformCancel();
    EndTransformEngine();
    return false;
  }
  a.method = ATransformMethod;
  a.points = AControlPoints;
  a.simple = AIsSimple;
  a.target = target;
  a.mapping = eMappingMethod(AMappingType);
  a.perspective = APerspective;
  a.procVersion = AProcVersion;
  a.record = AUndo;
  return ApplyFreeTransform(a);
}

bool TPaper::eventSelectedLayersTransform(const std::vector<int32_t>& AIndexList,
                                          uint8_t ATransformMethod,
                                          std::span<const sFPos> AControlPoints, bool AIsSimple,
                                          uint8_t ATransformTarget, uint8_t AMappingType,
                                          int32_t APerspective, int32_t AProcVersion,
                                          bool AUndo) {
  const TPaperWriteLock change = lockForChange();
  // The list form transforms layers, so a selection-only target is refused.
  if (ATransformTarget == transTargetSelection) return false;
  if (ATransformMethod > tmHomography || ATransformTarget > transTargetBoth ||
      AMappingType > mmAnisotropic || AControlPoints.size() < 4)
    return false;
  // Every index is checked before the engine starts, so getLayerData below never returns null for
  // them.
  for (int32_t i : AIndexList)
    if (!layerMngr->chkIndex(i)) return false;
  if (!AUndo) {
    if (!doSelectedLayersTransform(AIndexList, tmFreeTransform, eMappingMethod(AMappingType)))
      return false;
    TSelectTransform& engine = *FreeTransformer();
    engine.setTransformMethod(eTransformMethod(ATransformMethod));
    engine.setTransformPoints(AControlPoints.data(), int32_t(AControlPoints.size()));
    engine.SetPerspectiveRatio(uint32_t(std::max(APerspective, 0)));
    engine.setProcVersion(uint32_t(std::max(AProcVersion, 0)));
  }
  if (FreeTransformer() == nullptr) return false;
  // The engine renders from its snapshot of the frame; without taking it
  // here the apply would use whatever frame the last preview drew, which a
  // replay (whose snapshot is the recorded frame) would not reproduce.
  FreeTransformer()->SnapViewPoints();
  TTransformApply a;
  try {
    for (int32_t i : AIndexList)
      if (getLayerData(i)->LayerType() == ltRaster) a.layers.push_back(i);
    a.packetList = AIndexList;
  } catch (const std::bad_alloc&) {
    FreeTransformer()->transformCancel();
    EndTransformEngine();
    return false;
  }
  a.listForm = true;
  a.method = ATransformMethod;
  a.points = AControlPoints;
  a.simple = AIsSimple;
  a.target = eTransformTarget(ATransformTarget);
  a.mapping = eMappingMethod(AMappingType);
  a.perspective = APerspective;
  a.procVersion = AProcVersion;
  a.record = AUndo;
  return ApplyFreeTransform(a);
}

bool TPaper::ApplyFreeTransform(const TTransformApply& a) {
  TSelectTransform& engine = *FreeTransformer();
  const WaitCursorScope wait;
  const int32_t active = ActiveLayer();
  const int32_t maskIndex = getActiveMaskIndex();
  const sRect paper = WholePaperRect(*this);
  sRect frame;
  // frame is the transformed rectangle.
  engine.calcTransformRect(&frame);

  // The area before and after, as the undo record keeps it.
  sRect area = frame;
  // The area also takes in the original frame's first and third corners, rounded outward. Example:
  // (10.4, 5.7) and (100.2, 80.1) widen it to at least 10, 5 and 101, 81.
  const sFPos first0 = engine.firstPoint(0), first2 = engine.firstPoint(2);
  area.x0 = std::min(area.x0, int32_t(std::floor(first0.x)));
  area.y0 = std::min(area.y0, int32_t(std::floor(first0.y)));
  area.x1 = std::max(area.x1, int32_t(std::ceil(first2.x)));
  area.y1 = std::max(area.y1, int32_t(std::ceil(first2.y)));
  // Clipped to the paper, becoming empty when there is no overlap.
  if (!SRectIntersect(area, paper)) area = sRect{0, 0, 0, 0};
  const CLayerData* activeLayer = getLayerData(active);
  // A single-layer, layer-only transform records the whole active layer image instead.
  if (!a.listForm && a.target == transTargetLayer && activeLayer != nullptr &&
      activeLayer->Image() != nullptr)
    area = sRect{0, 0, activeLayer->Image()->Width(), activeLayer->Image()->Height()};

  // The engine's target decides what it has prepared; a record that names
  // another one cannot be applied.
  bool ok = engine.transformTarget() == a.target;
  std::unique_ptr<CMaskData> newMask;
  std::vector<std::pair<int32_t, std::unique_ptr<CLayerData>>> made;
  std::unique_ptr<TUndoLayerList> olds;
  SEvBasicState basic;
  try {
    // Taken before any swap, so the packet carries the state the replay starts from.
    if (ok && a.record) basic = MakeBasicState(*this);
    if (ok) {
      // One slot per layer position; slots for untouched layers stay empty.
      olds = std::make_unique<TUndoLayerList>();
      olds->entries.resize(size_t(getLayerCount()));
    }
    // The new mask covers both the transformed frame and the paper.
    sRect maskRect = frame;
    SRectUnion(maskRect, paper);
    sBox maskBox{};
    if (ok && a.target != transTargetLayer) {
      const CMaskData* old = maskMngr != nullptr ? maskMngr->getMask(maskIndex) : nullptr;
      ok = old != nullptr && engine.baseMask() != nullptr && BoxOf(maskRect, maskBox);
      if (ok) {
        TChannel channel;
        ok = channel.Resize(maskBox.w, maskBox.h);
        if (ok) {
          // Cleared first, so everything outside the transformed area is unselected.
          channel.PixelFill(0);
          ok = engine.CopyTransformMask(channel, &maskBox, 0, maskBox.x, maskBox.y);
        }
        if (ok) {
          newMask = std::make_unique<CMaskData>(maskIndex, maskBox.w, maskBox.h);
          ok = newMask->hasMask() && newMask->GetMipmap(0)->copy(channel, 0, 0);
        }
        if (ok) {
          // The negated box origin puts paper pixel (0,0) at the right place. Example: maskBox.x
          // -20 gives viewPos.x 20.
          newMask->viewPos = TPoint{-maskBox.x, -maskBox.y};
          newMask->SetCaption(old->Caption());
          (void)newMask->updateMipmap();
          // Only a selection-only transform builds the mask preview here.
          if (a.target == transTargetSelection)
            (void)newMask->makePreview(m_paperSize.x, m_paperSize.y);
        }
      }
    }
    if (ok && a.target != transTargetSelection) {
      sRect layerRect = frame;
      SRectUnion(layerRect, paper);
      // Moving layer and selection together also takes in the moving layer's rect.
      if (a.target == transTargetBoth) {
        sRect moving;
        if (calcMoveLayerRect(active, moving)) SRectUnion(layerRect, moving);
      }
      for (int32_t i : a.layers) {
        const CLayerData* source = getLayerData(i);
        if (!IsRasterWithImage(source)) continue;
        // Layer and selection: each layer just large enough for its pixels,
        // the transformed area and the paper.
        sRect own = layerRect;
        // With both targets, each layer is sized to the frame, the paper and its own pixels, not
        // to the shared rect.
        if (a.target == transTargetBoth) {
          own = frame;
          SRectUnion(own, paper);
          sRect pixels;
          if (calcLayerRect(i, pixels, false) && !SRectIsEmpty(pixels)) SRectUnion(own, pixels);
        }
        sBox box{};
        std::unique_ptr<TMTC> scratch;
        ok = BoxOf(own, box) && (scratch = MakeScratch(box)) != nullptr;
        if (ok) {
          const sBox all{0, 0, box.w, box.h};
          ok = a.target == transTargetBoth
                   ? engine.CopyTransformImageWithMask(*scratch, *source, all, box.x, box.y, 0)
                   : engine.CopyTransformImage(*scratch, *source, all, box.x, box.y, 0);
        }
        std::unique_ptr<CLayerData> layer;
        if (ok)
          layer = LayerFromScratch(*source, *scratch, box, m_paperSize, layerMngr->PreviewSize());
        ok = layer != nullptr;
        // The first failure stops the loop, and the layers made so far are freed with made.
        if (!ok) break;
        made.emplace_back(i, std::move(layer));
      }
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  } catch (const std::length_error&) {
    ok = false;
  }

  if (!ok) {
    // Nothing was swapped in: the mask the engine took goes back whole.
    engine.transformCancel();
    engine.getAllUpdateRect(&FLastUpdateRect);
    EndTransformEngine();
    RebindFlowAfterMove(*this, FlowImage(), ActiveLayer());
    return false;
  }

  std::unique_ptr<CMaskData> oldMask;
  // Each swap hands the old layer to the undo list at its own index.
  for (auto& [index, layer] : made)
    olds->entries[size_t(index)] = TUndoObject(layerMngr->__replaceLayerData(index, std::move(layer)));
  if (newMask != nullptr) {
    oldMask = maskMngr->replaceAt(maskIndex, std::move(newMask));
    // The old mask is given the engine's base-mask position before it goes to undo.
    if (oldMask != nullptr) oldMask->viewPos = engine.baseMask()->viewPos;
    (void)maskMngr->updatePreview(maskMngr->getMask(maskIndex));
  }

  if (a.record) {
    std::vector<uint16_t> list16;
    const auto packet = [&] {
      CEventMngr* recorder = TakingRecorder(*this);
      if (recorder == nullptr) return true;
      if (a.listForm) {
        for (int32_t i : a.packetList)
          list16.push_back(uint16_t(i));
        return recorder->pushEventSelectedLayersTransform(
            active, list16, a.method, a.simple, uint8_t(a.target), uint8_t(a.mapping),
            a.perspective, uint8_t(a.procVersion), a.points);
      }
      return recorder->pushEventFreeTransformEx(
          basic, active, a.method, a.simple, uint8_t(a.target), uint8_t(a.mapping), a.perspective,
          uint8_t(a.procVersion), a.points,
          a.target == transTargetLayer ? kLayerFreeTransformCode : kSelectFreeTransformCode);
    };
    // A selection-only transform records only the old mask; the others record the old layers plus
    // the old mask, or an empty object when the mask was not replaced.
    if (a.target == transTargetSelection) {
      (void)RecordChange(*this, packet, [&] {
        return paperundo::PushMaskTransformed(*this, TUndoObject(std::move(oldMask)), active,
                                              maskIndex, area);
      });
    } else {
      (void)RecordChange(*this, packet, [&] {
        TUndoObject maskBefore =
            oldMask != nullptr ? TUndoObject(std::move(oldMask)) : TUndoObject();
        return paperundo::PushLayersTransformed(*this, TUndoObject(std::move(olds)), active,
                                                maskIndex, area, std::move(maskBefore));
      });
    }
  }
  // The engine is ended on success as well, and the flow is rebound to the active layer.
  engine.getAllUpdateRect(&FLastUpdateRect);
  EndTransformEngine();
  RebindFlowAfterMove(*this, FlowImage(), ActiveLayer());
  return true;
}

bool TPaper::eventFreeTransform(const sFPos& topleft, const sFPos& topright,
                                const sFPos& bottomright, const sFPos& bottomleft, bool simple,
                                uint8_t code) {
  const TPaperWriteLock change = lockForChange();
  // Runs its own engine, so it refuses while another transform is open or when there is no mask
  // manager.
  if (FreeTransformer() != nullptr || maskMngr == nullptr) return false;
  std::unique_ptr<TSelectTransform> engine =
      TPaperTransformRun::NewFreeTransformer(layerMngr.get(), maskMngr.get(), ActiveLayer());
  if (engine == nullptr) return false;
  const WaitCursorScope wait;
  engine->setTransformPoints(topleft, topright, bottomright, bottomleft);
  engine->setSimpleTrans(simple);
  CLayerData* layer = getActiveLayerData();
  // Some codes transform the mask, some the active layer image, and one code does both.
  const bool mask = code == 0x20 || code == 0x39;
  const bool image = (code == 0x38 || code == 0x39) && layer != nullptr;
  bool applied = true;
  if (mask) applied = engine->setTransMask(getActiveMaskData());
  if (image && applied) {
    applied = engine->setTransImage(*layer);
    // The update box is taken only after an image was loaded.
    if (applied) engine->setLastUpdateBox();
  }
  if (applied) engine->transformApply(false);
  // The update rect is set and true returned whether or not the setup succeeded.
  FLastUpdateRect = SBoxToSRect(engine->getUpdateBox());
  engine.reset();
  if (code == 0x38 || code == 0x39) RebindFlowAfterMove(*this, FlowImage(), ActiveLayer());
  return true;
}

// ---------------------------------------------------------------------------
// The move of the selected pixels

bool TPaper::eventLayerMoveSelectArea(TFlowImage& AFlowImage, int32_t ALayerIndex,
                                      int32_t AMaskIndex, int32_t AOffsetX, int32_t AOffsetY,
                                      bool ACopy, bool AUndo) {
  const TPaperWriteLock change = lockForChange();
  if (!layerMngr->chkIndex(ALayerIndex) || maskMngr == nullptr ||
      maskMngr->getMask(AMaskIndex) == nullptr)
    return false;
  // When the window has no move engine, one is started here and given the offset.
  const bool ownEngine = SelectSplitter() == nullptr;
  if (ownEngine) {
    if (!startMoveLayerSelectArea(ACopy)) return false;
    SelectSplitter()->addOffset(AOffsetX, AOffsetY);
  }
  TSelectMove& engine = *SelectSplitter();
  const WaitCursorScope wait;
  const TPoint offset{AOffsetX, AOffsetY};
  sRect selected{0, 0, 0, 0};
  const CMaskData* activeMask = getActiveMaskData();
  // selected is the active mask's enabled rect, and stays empty when there is no mask.
  const bool haveSelected = activeMask != nullptr && activeMask->getMaskEnbRect(selected);
  sRect movedSelected = selected;
  if (haveSelected) {
    // Offsets are added in 64 bits before narrowing. Example: x0 10 with offset 5 gives 15.
    movedSelected = sRect{int32_t(int64_t(selected.x0) + AOffsetX),
                          int32_t(int64_t(selected.y0) + AOffsetY),
                          int32_t(int64_t(selected.x1) + AOffsetX),
                          int32_t(int64_t(selected.y1) + AOffsetY)};
  }
  // One scratch box covers the paper, the moving layer and the moved selection, and it is shared
  // by every layer.
  sRect all = WholePaperRect(*this);
  sRect moving;
  if (calcMoveLayerRect(ALayerIndex, moving)) SRectUnion(all, moving);
  if (haveSelected) SRectUnion(all, movedSelected);

  bool ok = true;
  std::vector<std::pair<int32_t, std::unique_ptr<CLayerData>>> made;
  std::unique_ptr<TUndoLayerList> olds;
  SEvBasicState basic;
  try {
    if (AUndo) basic = MakeBasicState(*this);
    olds = std::make_unique<TUndoLayerList>();
    olds->entries.resize(size_t(getLayerCount()));
    sBox box{};
    std::unique_ptr<TMTC> scratch;
    ok = BoxOf(all, box) && (scratch = MakeScratch(box)) != nullptr;
    for (int32_t i = 0; ok && i < getLayerCount(); ++i) {
      const CLayerData* source = getLayerData(i);
      // Only raster layers with an image that move with ALayerIndex are replaced.
      if (!IsRasterWithImage(source) || !layerMngr->canMoveTogether(ALayerIndex, i)) continue;
      // Refilled for each layer, so one layer's pixels do not carry into the next.
      scratch->PixelFill(kScratchFill);
      engine.CopyMoveImage(*scratch, *source, sBox{0, 0, box.w, box.h}, box.x, box.y, 0);
      std::unique_ptr<CLayerData> layer =
          LayerFromScratch(*source, *scratch, box, m_paperSize, layerMngr->PreviewSize());
      ok = layer != nullptr;
      if (ok) made.emplace_back(i, std::move(layer));
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  } catch (const std::length_error&) {
    ok = false;
  }
  if (!ok) {
    // Nothing was swapped in. An engine the window started stays until the
    // window ends the move.
    if (ownEngine) SetSelectSplitter(nullptr);
    return false;
  }

  for (auto& [index, layer] : made)
    olds->entries[size_t(index)] = TUndoObject(layerMngr->__replaceLayerData(index, std::move(layer)));
  (void)moveSelect(AMaskIndex, offset, true);
  if (AUndo)
    (void)RecordChange(
        *this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerMoveSelectArea(basic, ALayerIndex, AMaskIndex, AOffsetX,
                                                        AOffsetY, ACopy);
        },
        [&] {
          return paperundo::PushAreaOffset(*this, TUndoObject(std::move(olds)), ALayerIndex, offset,
                                           AMaskIndex);
        });
  // The update covers the selection both where it was and where it went.
  FLastUpdateRect = movedSelected;
  if (haveSelected) SRectUnion(FLastUpdateRect, selected);
  // The flow is rebound only when the active layer is a raster layer with an image.
  if (IsRasterWithImage(getActiveLayerData()))
    RebindFlowAfterMove(*this, AFlowImage, ActiveLayer());
  // On success the engine is released even when the window started it.
  SetSelectSplitter(nullptr);
  return true;
}
