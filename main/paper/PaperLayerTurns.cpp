// The recorded transforms of one layer: mirrors, colour inversion and the
// half turn (of the whole layer, or of the selected part put back through
// the selection), quarter turns, turns by any angle and scaling.
//
// The packet and the undo record are written once the change has been made,
// so a failure records nothing. The exception is the selection form: its
// image record must hold the pixels before they change, so it is pushed just
// before the pixels go back into the layer and dropped again if that fails.
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/layerGeometry.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperUndoPush.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"

using detail::KeepHistoryInStep;
using detail::MakeBasicState;
using detail::RecordChange;
using detail::TakingRecorder;

namespace {

// Text shown by ShowWarning whenever a command fails and nothing is recorded.
constexpr const char* kMsgLayerCmdFailed = "Failed to execute layer command!";

// Layer command codes (group 4).
constexpr uint8_t kCmdFlipLR = 32;
constexpr uint8_t kCmdFlipTB = 33;
constexpr uint8_t kCmdRot180 = 34;
constexpr uint8_t kCmdNot = 35;
constexpr uint8_t kCmdRotateRight = 36;
constexpr uint8_t kCmdRotateLeft = 37;
// The old rotate and zoom codes are recorded by eventLayerRotate and eventLayerZoom. The codes
// after them belong to the forms that need a raster layer and rebuild its caches.
constexpr uint8_t kCmdRotateOld = 38;
constexpr uint8_t kCmdZoomOld = 39;
constexpr uint8_t kCmdRotate = 40;
constexpr uint8_t kCmdZoom = 41;
// Each selection code is its whole-layer code plus 16; for example, FlipLR is 32 and in the
// selection 48.
constexpr uint8_t kCmdInMaskFlipLR = 48;
constexpr uint8_t kCmdInMaskFlipTB = 49;
constexpr uint8_t kCmdInMaskRot180 = 50;
constexpr uint8_t kCmdInMaskNot = 51;

// The whole-layer code of a command; 0 for a command these events do not
// record.
uint8_t WholeLayerCode(udCmdName ACmd) {
  switch (ACmd) {
    case udcnCmdFlipLR:
      return kCmdFlipLR;
    case udcnCmdFlipTB:
      return kCmdFlipTB;
    case udcnCmdRot180:
      return kCmdRot180;
    case udcnCmdNot:
      return kCmdNot;
    default:
      return 0;
  }
}

// Gives 0 for any other command, which eventLayerCmdEx refuses before touching anything.
uint8_t InMaskCode(udCmdName ACmd) {
  switch (ACmd) {
    case udcnCmdFlipLR:
      return kCmdInMaskFlipLR;
    case udcnCmdFlipTB:
      return kCmdInMaskFlipTB;
    case udcnCmdRot180:
      return kCmdInMaskRot180;
    case udcnCmdNot:
      return kCmdInMaskNot;
    default:
      return 0;
  }
}

// The command applied to a box of a plain image.
bool ApplyInBox(TMTC& AImage, udCmdName ACmd, sBox ABox) {
  // Works on the flow image, not on the layer, within a box in layer image coordinates. The
  // inversion XORs the low 24 bits of each pixel and leaves the high byte as it is.
  switch (ACmd) {
    case udcnCmdFlipLR:
      return AImage.flipLR(ABox);
    case udcnCmdFlipTB:
      return AImage.flipTB(ABox);
    case udcnCmdRot180:
      return AImage.rot180(ABox);
    case udcnCmdNot:
      return AImage.effectXor(ABox, 0x00FFFFFFu);
    default:
      return false;
  }
}

int32_t SingleBits(Single AValue) {
  int32_t bits;
  static_assert(sizeof bits == sizeof AValue);
  // Copies the Single's bit pattern unchanged into an integer, so the angle can travel as an
  // integer packet parameter. The static_assert ensures the sizes agree.
  std::memcpy(&bits, &AValue, sizeof bits);
  return bits;
}

void UniteInto(sRect& AInto, const sRect& AOther) {
  // A rectangle counts as empty when x1 <= x0 or y1 <= y0. An empty addition is ignored, and an
  // empty target is replaced by the addition.
  if (AOther.x1 <= AOther.x0 || AOther.y1 <= AOther.y0) return;
  if (AInto.x1 <= AInto.x0 || AInto.y1 <= AInto.y0) {
    AInto = AOther;
    return;
  }
  SRectExtendByCorners(AInto, AOther);
}

}  // namespace

// ---------------------------------------------------------------------------
// Queries

bool TPaper::isLayerMaskProtected(int32_t AIndex) const {
  const CLayerData* layer = getLayerData(AIndex);
  // A missing layer counts as not protected.
  return layer != nullptr && layer->MaskProtected();
}

bool TPaper::LayerHasExtendsize(int32_t AIndex) const {
  return isIndexValid(AIndex) && layerMngr->hasExtendSize(AIndex);
}

// ---------------------------------------------------------------------------
// Whole-layer commands

bool TPaper::eventLayerCmd(TFlowImage& AFlow, int32_t AIndex, udCmdName ACmd, bool ARecord) {
  CLayerData* layer = getLayerData(AIndex);
  const uint8_t code = WholeLayerCode(ACmd);
  // A missing layer or an unrecorded command returns before the flow, the update rectangle or the
  // layer is touched.
  if (layer == nullptr || code == 0) return false;
  sRect before{};
  (void)calcLayerRect(AIndex, before, false);
  // The update area starts with the area before the change. After the change it is extended by the
  // new area, so a flip that moves the used pixels redraws both places.
  FLastUpdateRect = before;
  (void)SetFlow(AFlow, AIndex, false);
  bool done;
  {
    // The write lock is held only while the pixels change, not while recording or refreshing the
    // flow.
    TPaperWriteLock change = lockForChange();
    const CBlockVMTC* image = layer->Image();
    // With no image, DoLayerCmd is handed a zero box.
    const sBox whole = image != nullptr ? SBoxFromSize(*image->PSZ()) : sBox{0, 0, 0, 0};
    done = DoLayerCmd(*layer, ACmd, whole);
  }
  if (!done) {
    ShowWarning(kMsgLayerCmdFailed);
    return false;
  }
  if (ARecord)
    (void)RecordChange(
        *this,
        [&] {
          // With no recorder taking packets, the packet step counts as done. The layer index goes
          // in both index fields.
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerCmd(MakeBasicState(*this), AIndex, AIndex, code);
        },
        [&] { return UndoStock(AIndex, ACmd); });
  sRect after{};
  if (calcLayerRect(AIndex, after, false)) UniteInto(FLastUpdateRect, after);
  (void)RefreshFlow(AFlow, AIndex, false);
  return true;
}

// These forms always act on the whole layer, whatever is selected.
bool TPaper::orgEventLayerMirror(TFlowImage& AFlow, int32_t AIndex, bool ARecord) {
  return eventLayerCmd(AFlow, AIndex, udcnCmdFlipLR, ARecord);
}
bool TPaper::orgEventLayerUpsideDown(TFlowImage& AFlow, int32_t AIndex, bool ARecord) {
  return eventLayerCmd(AFlow, AIndex, udcnCmdFlipTB, ARecord);
}
bool TPaper::orgEventLayerNegaposi(TFlowImage& AFlow, int32_t AIndex, bool ARecord) {
  return eventLayerCmd(AFlow, AIndex, udcnCmdNot, ARecord);
}
bool TPaper::orgEventLayer180(TFlowImage& AFlow, int32_t AIndex, bool ARecord) {
  return eventLayerCmd(AFlow, AIndex, udcnCmdRot180, ARecord);
}

// ---------------------------------------------------------------------------
// Within the selection

bool TPaper::eventLayerCmdEx(TFlowImage& AFlow, int32_t AIndex, int32_t AMaskIndex,
                             udCmdName ACmd, bool AAlpha, bool ARecord) {
  CLayerData* layer = getLayerData(AIndex);
  const uint8_t code = InMaskCode(ACmd);
  if (layer == nullptr || code == 0) return false;
  // A negative mask index means the active mask.
  const int32_t maskIndex = AMaskIndex < 0 ? getActiveMaskIndex() : AMaskIndex;
  const CMaskData* mask = getMaskData(maskIndex);
  sRect r{};
  // With no selection to work through (no mask, no mask image, or no enabled area), the command
  // acts on the whole layer instead.
  if (mask == nullptr || mask->Image() == nullptr || !mask->getMaskEnbRect(r))
    return eventLayerCmd(AFlow, AIndex, ACmd, ARecord);
  // Only a raster layer has pixels to put back through the selection.
  if (layer->LayerType() != ltRaster || layer->Image() == nullptr) return false;

  sBox box = SRectToSBox(r);
  // The selection rectangle is in paper coordinates. Adding viewPos moves it into the layer's
  // image, the opposite of the offset in calcLayerRect.
  SBoxOffset(box, layer->viewPos.x, layer->viewPos.y);
  // What of the box lies on the layer's image is what can change.
  sBox onLayer = box;
  // A box that misses the layer's image entirely returns false with nothing changed.
  if (!SBoxClipToSize(onLayer, *layer->Image()->PSZ())) return false;

  FLastUpdateRect = r;
  (void)SetFlow(AFlow, AIndex, false);
  // SetFlow filled the flow from the layer. On failure, refreshing the flow puts back what the
  // layer still holds.
  if (!ApplyInBox(AFlow.Image(), ACmd, box)) {
    (void)RefreshFlow(AFlow, AIndex, false);
    ShowWarning(kMsgLayerCmdFailed);
    return false;
  }
  sBox undoBox = onLayer;
  // Only the part of the box on the image is stocked. pushed stays false when recording is off or
  // the stock fails, and then no packet is written later.
  const bool pushed = ARecord && undoStockPart(AIndex, undoBox, udcnImageBox);
  bool stamped;
  {
    TPaperWriteLock change = lockForChange();
    const TPoint dpos{box.x, box.y};
    // AAlpha chooses the second stamping form; the wrapper functions pass true unless the layer's
    // mask is protected.
    stamped = AAlpha ? stampImageThroughMask2(*layer, AFlow.Image(), dpos, box, *mask)
                     : stampImageThroughMask(*layer, AFlow.Image(), dpos, box, *mask);
    if (!stamped && pushed && undoMngrEx != nullptr) {
      // The layer may hold part of the change: its record puts the pixels
      // back and is dropped, so the history stays as it was.
      int32_t at = AIndex;
      // This is a copy, so onLayer stays the box whose mipmaps are rebuilt below.
      sBox restored = onLayer;
      if (undoMngrEx->popUndo(at, layer, restored)) (void)undoMngrEx->popRedo();
    }
  }
  // Runs on failure too, since the layer may hold a partial change or the restored pixels.
  layer->updateMipmapCaches(onLayer);
  if (!stamped) {
    (void)RefreshFlow(AFlow, AIndex, false);
    ShowWarning(kMsgLayerCmdFailed);
    return false;
  }
  if (ARecord) {
    CEventMngr* recorder = TakingRecorder(*this);
    // The packet counts only when the undo was pushed. KeepHistoryInStep gets the outcome so that
    // undo and the recorded events stay matched.
    const bool recorded =
        pushed &&
        (recorder == nullptr || recorder->pushEventLayerCmdEx(MakeBasicState(*this), AIndex,
                                                              maskIndex, AAlpha ? 1 : 0, 0, code));
    (void)KeepHistoryInStep(*this, recorded);
  }
  layer->updatePreview();
  sRect flowRect = r;
  // Only the selection's area of the flow is refreshed, offset into the layer's coordinates like
  // the box above.
  SRectOffset(flowRect, layer->viewPos.x, layer->viewPos.y);
  (void)RefreshFlow(AFlow, AIndex, flowRect, false);
  return true;
}

bool TPaper::eventLayerFlipLR(TFlowImage& AFlow, int32_t AIndex, bool ARecord) {
  // Each wrapper uses the active mask and stamps with alpha unless the layer's mask is protected.
  return eventLayerCmdEx(AFlow, AIndex, -1, udcnCmdFlipLR, !isLayerMaskProtected(AIndex), ARecord);
}
bool TPaper::eventLayerFlipTB(TFlowImage& AFlow, int32_t AIndex, bool ARecord) {
  return eventLayerCmdEx(AFlow, AIndex, -1, udcnCmdFlipTB, !isLayerMaskProtected(AIndex), ARecord);
}
bool TPaper::eventLayerNega(TFlowImage& AFlow, int32_t AIndex, bool ARecord) {
  return eventLayerCmdEx(AFlow, AIndex, -1, udcnCmdNot, !isLayerMaskProtected(AIndex), ARecord);
}
bool TPaper::eventLayerRot180(TFlowImage& AFlow, int32_t AIndex, bool ARecord) {
  return eventLayerCmdEx(AFlow, AIndex, -1, udcnCmdRot180, !isLayerMaskProtected(AIndex), ARecord);
}

// ---------------------------------------------------------------------------
// Turns and scaling: a new layer swapped in for the old one

bool TPaper::ReplaceTransformedLayer(TFlowImage& AFlow, int32_t AIndex,
                                     std::unique_ptr<CLayerData> ANew, bool ACrop,
                                     bool ARefreshLevels, bool ARecord,
                                     const std::function<bool()>& APacket) {
  if (ANew == nullptr) return false;
  // Cropping trims the new layer to its content within the paper before it is swapped in.
  if (ACrop) (void)shrinkLayerToContent(m_paperSize, ANew);
  if (ARefreshLevels) {
    ANew->updateMipmapCaches();
    ANew->updatePreview();
  }
  // The ID is read before the move below, since ANew is empty afterwards.
  const int32_t newID = ANew->getUniqueID();
  std::unique_ptr<CLayerData> old;
  {
    TPaperWriteLock change = lockForChange();
    old = layerMngr->__replaceLayerData(AIndex, std::move(ANew));
  }
  // If the replacement fails, nothing is recorded and the flow is left as it was.
  if (old == nullptr) return false;
  // A record that does not take the old layer leaves it here to be freed.
  if (ARecord)
    (void)RecordChange(*this, APacket, [&] {
      // The old layer is moved into the undo object here. If recording is off or this step is not
      // reached, old is freed on return.
      return paperundo::PushLayerReplaced(*this, udcnComplexReplaceLayer,
                                          TUndoObject(std::move(old)), AIndex, newID);
    });
  sRect after{};
  if (calcLayerRect(AIndex, after, false)) UniteInto(FLastUpdateRect, after);
  (void)SetFlow(AFlow, AIndex, true);
  return true;
}

bool TPaper::eventLayerRotate90(TFlowImage& AFlow, int32_t AIndex, bool ARight, bool ARecord) {
  const CLayerData* layer = getLayerData(AIndex);
  // Only raster layers turn by quarter turns. Other types return before the wait cursor appears.
  if (layer == nullptr || layer->LayerType() != ltRaster) return false;
  WaitCursorScope wait;
  sRect before{};
  (void)calcLayerRect(AIndex, before, false);
  FLastUpdateRect = before;
  try {
    // makeRotate90Layer runs before the swap. If it throws bad_alloc, the handler runs and the
    // layer stays as it was, though FLastUpdateRect already holds the old area.
    return ReplaceTransformedLayer(
        AFlow, AIndex, makeRotate90Layer(m_paperSize, *layer, ARight), true, true, ARecord, [&] {
          CEventMngr* recorder = TakingRecorder(*this);
          return recorder == nullptr ||
                 recorder->pushEventLayerCmd(MakeBasicState(*this), AIndex, 0,
                                             ARight ? kCmdRotateRight : kCmdRotateLeft);
        });
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
}

bool TPaper::TurnOrScaleLayer(TFlowImage& AFlow, int32_t AIndex, uint8_t ACode, int32_t AParam0,
                              int32_t AParam1, bool ARecord,
                              const std::function<std::unique_ptr<CLayerData>()>& AMake) {
  const CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr) return false;
  const bool current = ACode == kCmdRotate || ACode == kCmdZoom;
  // The current rotate and zoom forms need a raster layer and rebuild mipmaps and preview. The old
  // forms accept any layer that has a rectangle.
  if (current && layer->LayerType() != ltRaster) return false;
  sRect before{};
  // A layer with no rectangle, such as a set begin or an empty raster, is refused before anything
  // is made.
  if (!calcLayerRect(AIndex, before, false)) return false;
  WaitCursorScope wait;
  FLastUpdateRect = before;
  try {
    // AMake runs inside the try, so a failed allocation while building the new layer lands in the
    // handler.
    return ReplaceTransformedLayer(AFlow, AIndex, AMake(), true, current, ARecord, [&] {
      CEventMngr* recorder = TakingRecorder(*this);
      return recorder == nullptr || recorder->pushEventLayerCmdEx(MakeBasicState(*this), AIndex, 0,
                                                                  AParam0, AParam1, ACode);
    });
  } catch (const std::bad_alloc&) {
    err_memHandler();
    return false;
  }
}

bool TPaper::eventLayerRotate2(TFlowImage& AFlow, int32_t AIndex, Single ADegrees, bool ARecord) {
  // The angle's bits go in the first packet parameter and 0 in the second.
  return TurnOrScaleLayer(AFlow, AIndex, kCmdRotate, SingleBits(ADegrees), 0, ARecord, [&] {
    return makeRotateLayer2(m_paperSize, *getLayerData(AIndex), ADegrees);
  });
}

bool TPaper::eventLayerRotate(TFlowImage& AFlow, int32_t AIndex, Single ADegrees, bool ARecord) {
  return TurnOrScaleLayer(AFlow, AIndex, kCmdRotateOld, SingleBits(ADegrees), 0, ARecord, [&] {
    return makeRotateLayer(m_paperSize, *getLayerData(AIndex), ADegrees);
  });
}

bool TPaper::eventLayerZoom2(TFlowImage& AFlow, int32_t AIndex, int32_t AWidth, int32_t AHeight,
                             bool ARecord) {
  // Non-positive sizes are refused before any layer is looked at.
  if (AWidth <= 0 || AHeight <= 0) return false;
  return TurnOrScaleLayer(AFlow, AIndex, kCmdZoom, AWidth, AHeight, ARecord, [&] {
    return makeScaleLayer2(m_paperSize, *getLayerData(AIndex), AWidth, AHeight);
  });
}

bool TPaper::eventLayerZoom(TFlowImage& AFlow, int32_t AIndex, int32_t AWidth, int32_t AHeight,
                            bool ARecord) {
  if (AWidth <= 0 || AHeight <= 0) return false;
  return TurnOrScaleLayer(AFlow, AIndex, kCmdZoomOld, AWidth, AHeight, ARecord, [&] {
    return makeScaleLayer(m_paperSize, *getLayerData(AIndex), AWidth, AHeight);
  });
}
