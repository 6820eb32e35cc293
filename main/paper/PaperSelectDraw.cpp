// The recorded selections drawn as a box, polygon or ellipse, select all,
// deselect, invert, and text turned into a selection. A drawn selection is
// built in the layer's image coordinates in the flow channel and combined
// into the current mask with the layer's place and size.
#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/fill/shapeFill.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperSelectDetail.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/channel.h"
#include "main/raster/vch.h"

using detail::RecordChange;
using detail::TakingRecorder;

namespace {

using paperselect::ClearFlowScope;
using paperselect::CombineFlowIntoMask;
using paperselect::LoadFlowForSelection;
using paperselect::SelectEventState;

constexpr uint8_t kSelDelete = 1;
constexpr uint8_t kSelInvert = 3;
constexpr uint8_t kSelRect = 16;
constexpr uint8_t kSelAll = 20;
constexpr uint8_t kSelEllipse = 27;

sSize ImageSize(const CLayerData& ALayer) {
  return sSize{ALayer.Image()->Width(), ALayer.Image()->Height()};
}

// The stroke's opacity is 1 while a selection is drawn, so that anti-aliased
// edges are not thinned by it; the scope gives the old value back (the stored
// one: getOpaque answers 1 for a writers' window at the oldest paint level).
class FullOpacityScope {
 public:
  explicit FullOpacityScope(TStroke& AStroke) : FStroke(AStroke), FSaved(AStroke.m_opaque) {
    AStroke.setOpaque(1.0f);
  }
  ~FullOpacityScope() { FStroke.setOpaque(FSaved); }
  FullOpacityScope(const FullOpacityScope&) = delete;
  FullOpacityScope& operator=(const FullOpacityScope&) = delete;

 private:
  TStroke& FStroke;
  Single FSaved;
};

// A drawn shape goes into the channel as it is, through the plain 8-bit
// writer, whichever window holds the writers' role: the combine mode alone
// decides how it meets the selection there is, and the pen's screen tone does
// not pattern it. Through the mask writer a new selection would be cut to the
// old one and an added one would add nothing. The lock keeps the filler from
// selecting the stroke's writers, so a stroke's own selection is left as it
// was; the scope puts the old writer and lock back.
class PlainChannelWriterScope {
 public:
  PlainChannelWriterScope()
      : FSavedWriter(GetStrokePixelWriter8()), FSavedLock(GetPixelWriterLock()) {
    SetStrokePixelWriter8(nullptr);
    SetPixelWriterLock(true);
  }
  ~PlainChannelWriterScope() {
    SetPixelWriterLock(FSavedLock);
    SetStrokePixelWriter8(FSavedWriter);
  }
  PlainChannelWriterScope(const PlainChannelWriterScope&) = delete;
  PlainChannelWriterScope& operator=(const PlainChannelWriterScope&) = delete;

 private:
  fptrPixelWriter8 FSavedWriter;
  bool FSavedLock;
};

}  // namespace

bool paperselect::LoadFlowForSelection(TPaper& APaper, TFlowImage& AFlow, int32_t ALayer) {
  const CLayerData* layer = APaper.getLayerData(ALayer);
  if (layer == nullptr || layer->Image() == nullptr) return false;
  // False also when the flow image already holds the layer.
  (void)APaper.SetFlow(AFlow, ALayer, false);
  const sSize size = ImageSize(*layer);
  return AFlow.LayerIndex() == ALayer && AFlow.Alpha().Width() >= size.x &&
         AFlow.Alpha().Height() >= size.y;
}

bool paperselect::CombineFlowIntoMask(TPaper& APaper, TFlowImage& AFlow, int32_t ALayer,
                                      const TPoint& AOrigin, const sSize& ASize,
                                      eMaskAddType AAddType, bool ARecord,
                                      const std::function<bool(CEventMngr&, int32_t)>& APacket) {
  if (APaper.__getMaskMngr() == nullptr) return false;
  CMaskMngr& masks = *APaper.__getMaskMngr();
  // The mask reads the channel's box (0, 0, ASize): it must lie inside.
  if (ASize.x > AFlow.Alpha().Width() || ASize.y > AFlow.Alpha().Height()) return false;
  const int32_t index = masks.getCurIndex();
  std::unique_ptr<CMaskData> old;
  if (!masks.replaceMask(index, AFlow.Alpha(), ASize, AOrigin, old, AAddType)) return false;
  if (ARecord) {
    const int32_t id = masks.getMask(index)->getUniqueID();
    (void)RecordChange(
        APaper,
        [&] {
          CEventMngr* recorder = TakingRecorder(APaper);
          return recorder == nullptr || !APacket || APacket(*recorder, index);
        },
        [&] {
          TUndoObject object(std::move(old));
          if (paperundo::PushMaskReplaced(APaper, std::move(object), ALayer, index, id))
            return true;
          old = object.release<CMaskData>();
          return false;
        });
  }
  return true;
}

namespace {

// The drawn selections: AShape 0 a box, 1 a polygon, 2 an ellipse.
bool DrawSelection(TPaper& APaper, TFlowImage& AFlow, int32_t ALayer, int32_t AShape,
                   std::span<const sFPos> APoints, bool AEllipseVersion, eMaskAddType AAddType,
                   bool AAntiAlias, bool ARecord) {
  const TPaperWriteLock change = APaper.lockForChange();
  if (APaper.getLayerData(ALayer) == nullptr || APaper.__getMaskMngr() == nullptr) return false;
  TStroke* stroke = APaper.getActiveStroke();
  if (stroke == nullptr) return false;
  SEvBasicState state;
  if (!SelectEventState(APaper, ARecord, state)) return false;
  const ClearFlowScope clearAfter(AFlow);
  bool replaced = false;
  try {
    if (!LoadFlowForSelection(APaper, AFlow, ALayer)) return false;
    stroke->SetDrawLayer(ALayer);
    const WaitCursorScope wait;
    const FullOpacityScope opacity(*stroke);
    const PlainChannelWriterScope writer;
    const CLayerData& layer = *APaper.getLayerData(ALayer);
    const sSize size = ImageSize(layer);
    // The selection may cover the whole layer image, masked or not.
    const sRect clip{{{0, 0, size.x, size.y}}};
    TChannel& channel = AFlow.Alpha();
    int32_t rows = 0;
    if (AShape == 0) {
      CFillMngr filler(clip, false, *stroke, nullptr);
      if (!filler.initBoxFill(APoints[0], APoints[1])) return false;
      filler.setAlphaMode(255);
      AFlow.clearAlpha();
      rows = filler.boxFill(channel);
    } else if (AShape == 1) {
      CPolygonFiller filler(clip, AAntiAlias, *stroke, nullptr);
      if (!filler.initPolygonFill(APoints.data(), int32_t(APoints.size()))) return false;
      filler.setAlphaMode(255);
      AFlow.clearAlpha();
      rows = filler.polygonFill(channel);
    } else {
      CEllipseFiller filler(clip, AAntiAlias, AEllipseVersion ? 1 : 0, *stroke, nullptr);
      if (!filler.initEllipseFill(APoints[0], APoints[1])) return false;
      filler.setAlphaMode(255);
      AFlow.clearAlpha();
      rows = filler.ellipseFill(channel);
    }
    if (rows <= 0) return false;
    const auto packet = [&](CEventMngr& ARecorder, int32_t AMaskIndex) {
      const uint8_t mat = uint8_t(AAddType);
      if (AShape == 0)
        return ARecorder.pushEventSelectDrawCmd(state, ALayer, AMaskIndex, &APoints[0],
                                                &APoints[1], mat, kSelRect);
      if (AShape == 1)
        return ARecorder.pushEventSelectPoly(state, ALayer, AMaskIndex, APoints, mat,
                                             AAntiAlias);
      return ARecorder.pushEventSelectDrawCmd(state, ALayer, AMaskIndex, &APoints[0],
                                              &APoints[1], mat, AAntiAlias, kSelEllipse);
    };
    replaced =
        CombineFlowIntoMask(APaper, AFlow, ALayer, layer.viewPos, size, AAddType, ARecord, packet);
  } catch (const std::bad_alloc&) {
    TPaper::err_memHandler();
    return false;
  } catch (const std::exception& e) {
    TPaper::err_stdHandler(e.what());
    return false;
  }
  if (replaced) APaper.EnableSelection();
  return replaced;
}

}  // namespace

bool TPaper::eventSelectRect(TFlowImage& AFlow, int32_t ALayer, const sFPos& AP0,
                             const sFPos& AP1, eMaskAddType AAddType, bool ARecord) {
  const sFPos points[2] = {AP0, AP1};
  return DrawSelection(*this, AFlow, ALayer, 0, points, false, AAddType, false, ARecord);
}

bool TPaper::eventSelectPolygon(TFlowImage& AFlow, int32_t ALayer,
                                std::span<const sFPos> APoints, eMaskAddType AAddType,
                                bool AAntiAlias, bool ARecord) {
  return DrawSelection(*this, AFlow, ALayer, 1, APoints, false, AAddType, AAntiAlias, ARecord);
}

bool TPaper::eventSelectEllipse(TFlowImage& AFlow, int32_t ALayer, bool AEllipseVersion,
                                const sFPos& AP0, const sFPos& AP1, eMaskAddType AAddType,
                                bool AAntiAlias, bool ARecord) {
  const sFPos points[2] = {AP0, AP1};
  return DrawSelection(*this, AFlow, ALayer, 2, points, AEllipseVersion, AAddType, AAntiAlias,
                       ARecord);
}

bool TPaper::eventSelectAll(TFlowImage& AFlow, int32_t ALayer, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (getLayerData(ALayer) == nullptr || maskMngr == nullptr) return false;
  SEvBasicState state;
  if (!SelectEventState(*this, ARecord, state)) return false;
  const ClearFlowScope clearAfter(AFlow);
  bool replaced = false;
  try {
    if (!LoadFlowForSelection(*this, AFlow, ALayer)) return false;
    const WaitCursorScope wait;
    const CLayerData& layer = *getLayerData(ALayer);
    AFlow.Alpha().PixelFill(255);
    replaced = CombineFlowIntoMask(
        *this, AFlow, ALayer, layer.viewPos, ImageSize(layer), matNew, ARecord,
        [&](CEventMngr& ARecorder, int32_t AMaskIndex) {
          return ARecorder.pushEventSelectCmd(state, ALayer, AMaskIndex, kSelAll);
        });
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
  if (replaced) EnableSelection();
  return replaced;
}

bool TPaper::eventSelectDelete(TFlowImage& /*AFlow*/, int32_t ALayer, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (!hasActiveMaskImage()) return false;
  CMaskMngr& masks = *maskMngr;
  const int32_t index = masks.getCurIndex();
  SEvBasicState state;
  if (!SelectEventState(*this, ARecord, state)) return false;
  std::unique_ptr<CMaskData> removed;
  bool deleted = false;
  try {
    deleted = masks.deleteMask(index, removed);
  } catch (const std::bad_alloc&) {
    err_memHandler();
  }
  if (ARecord && deleted) {
    const int32_t id = masks.getMask(index)->getUniqueID();
    (void)RecordChange(*this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventSelectCmd(state, ALayer, index, kSelDelete);
        },
        [&] {
          TUndoObject object(std::move(removed));
          if (paperundo::PushMaskReplaced(*this, std::move(object), ALayer, index, id)) return true;
          removed = object.release<CMaskData>();
          return false;
        });
  } else {
    // An unrecorded deselection leaves records behind that would restore a
    // selection the document no longer has.
    disposeUndoAll();
  }
  return deleted;
}

bool TPaper::eventSelectInvert(TFlowImage& /*AFlow*/, int32_t ALayer, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  if (!hasActiveMaskImage()) return false;
  CMaskMngr& masks = *maskMngr;
  const int32_t index = masks.getCurIndex();
  SEvBasicState state;
  if (!SelectEventState(*this, ARecord, state)) return false;
  const WaitCursorScope wait;
  std::unique_ptr<CMaskData> old;
  try {
    if (!masks.invertMaskEx(index, old)) return false;
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
  CMaskData* mask = masks.getMask(index);
  if (ARecord) {
    const int32_t id = mask->getUniqueID();
    (void)RecordChange(*this,
        [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventSelectCmd(state, ALayer, index, kSelInvert);
        },
        [&] {
          // A mask that reached outside the paper was enlarged: undo puts
          // the former mask back; otherwise inverting again undoes it.
          if (old == nullptr) return paperundo::PushMaskInverted(*this, ALayer, index, id);
          TUndoObject object(std::move(old));
          if (paperundo::PushMaskReplaced(*this, std::move(object), ALayer, index, id)) return true;
          old = object.release<CMaskData>();
          return false;
        });
  }
  try {
    (void)masks.updatePreview(mask);
  } catch (const std::bad_alloc&) {
    // The thumbnail stays as it was; the inversion is made.
  }
  return true;
}

bool TPaper::eventSelectText(TFlowImage& AFlow, int32_t ALayer, const sBox& /*ABox*/,
                             eMaskAddType AAddType, bool ARecord) {
  const TPaperWriteLock change = lockForChange();
  const CLayerData* layer = getLayerData(ALayer);
  const ClearFlowScope clearAfter(AFlow);
  if (layer == nullptr || layer->Image() == nullptr || maskMngr == nullptr) return false;
  bool replaced = false;
  try {
    const WaitCursorScope wait;
    // The coverage is the text tool's; the text event is its record too.
    replaced = CombineFlowIntoMask(*this, AFlow, ALayer, layer->viewPos, ImageSize(*layer),
                                   AAddType, ARecord, {});
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
  if (replaced) EnableSelection();
  return replaced;
}
