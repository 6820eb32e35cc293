/*
 * Drives brush strokes through the paint levels. Levels 1 and 2 draw through TStroke itself, while
 * levels 4 and 5 go through stroke managers that the level switches create, free and announce to
 * the recorder. Each stroke runs begin, add and end. Begin shows the flow image for the target
 * layer and sets up the stroke and pixel writers. Each add moves the point into the flow layer's
 * coordinates by adding viewPos, draws, and sends the touched box, converted to paper coordinates,
 * to updateFlowBox. End copies the stroke box from the flow image into the layer, clears the flow
 * alpha and hides the flow image.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "main/brush/channelTransfer.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/brush/strokeWriters.h"
#include "main/brush/toolModel.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/blurBrush.h"
#include "main/layers/mask2.h"
#include "main/layers/selectMng.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperPixelWriter.h"
#include "main/paper/paperRecordChange.h"
#include "main/paper/paperStrokeDetail.h"
#include "main/raster/layerMode.h"
#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectConvert.h"
#include "main/system/bugCheck.h"

using detail::KeepHistoryInStep;
using detail::TakingRecorder;
using detail::stroke::RecordStrokeBegin;

namespace {

// Maps to the recorder's level values. Level 1 and any unknown level become pl1.
TPaintLevel RecordedLevel(ePaintLevel ALevel) {
  switch (ALevel) {
    case PAINT_LEVEL_Qr2:
      return pl2;
    case PAINT_LEVEL_Qr4:
      return pl4;
    case PAINT_LEVEL_Qr5:
      return pl5;
    default:
      return pl1;
  }
}

// Shifts only the origin; width and height are kept.
sBox MovedBox(const sBox& ABox, int32_t dx, int32_t dy) {
  return sBox{{{ABox.x + dx, ABox.y + dy, ABox.w, ABox.h}}};
}

// Paper box from a box in the coordinates of the flow image's layer.
sBox ToPaper(const TFlowImage& AFlow, const sBox& ABox) {
  return MovedBox(ABox, -AFlow.viewPos.x, -AFlow.viewPos.y);
}

// Bounding rectangle of both. For example, {0,0,10,10} and {5,5,20,8} give {0,0,20,10}. An empty
// rectangle is not skipped.
sRect UnionRect(const sRect& A, const sRect& B) {
  return sRect{{{std::min(A.x0, B.x0), std::min(A.y0, B.y0), std::max(A.x1, B.x1),
                 std::max(A.y1, B.y1)}}};
}

}  // namespace

void TPaper::ShowFlowForStroke(TFlowImage& AFlow, int32_t ALayer) {
  const TPaperWriteLock lock = lockForChange();
  // The flag is set under the lock before SetFlow binds the flow image to the layer.
  strokes_.FUseFlowImage = true;
  (void)SetFlow(AFlow, ALayer, false);
}

void TPaper::HideFlowAfterStroke() {
  const TPaperWriteLock lock = lockForChange();
  strokes_.FUseFlowImage = false;
}

// ---------------------------------------------------------------------------
// Paint levels and stroke managers

bool TPaper::switchPaintLevel(int32_t ALevel) {
  // Values above maxPaintLevel, and values in range that name no known level, are refused. Only
  // level 1 drops the extended undo manager.
  if (ALevel < 0 || ALevel > int32_t(maxPaintLevel)) return false;
  switch (ALevel) {
    case PAINT_LEVEL_Qr1:
      undoMngrEx.reset();
      break;
    case PAINT_LEVEL_Qr2:
    case PAINT_LEVEL_Qr4:
    case PAINT_LEVEL_Qr5:
      break;
    default:
      return false;
  }
  // The level names the manager the recorder is told of.
  actPaintLevel = ePaintLevel(ALevel);
  dispatchStrokeMngr(false);
  return true;
}

// Returns true at once when level 5 is already available. Both managers are built into locals
// first, so a bad_alloc leaves the current managers and level as they were.
bool TPaper::startPaintModeQR5() {
  if (maxPaintLevel == PAINT_LEVEL_Qr5) return true;
  std::unique_ptr<CStrokeMngr5> mngr5;
  std::unique_ptr<CStrokeMngr> mngr4;
  try {
    mngr5 = std::make_unique<CStrokeMngr5>(getActiveStroke(), getActivePenRender5());
    mngr4 = std::make_unique<CStrokeMngr>(getActiveStroke(), getActivePenRender());
  } catch (const std::bad_alloc&) {
    return false;
  }
  strokes_.strokeMngr5 = std::move(mngr5);
  strokes_.strokeMngr4 = std::move(mngr4);
  maxPaintLevel = PAINT_LEVEL_Qr5;
  // A level the shell names wrongly keeps the current one, which the new
  // maximum admits.
  (void)switchPaintLevel(GetAppShell().paintLevel());
  dispatchStrokeMngr(true);
  // Objects are attached after dispatch so that both managers start on the active stroke.
  strokes_.strokeMngr5->setObject(getActiveStroke(), false);
  strokes_.strokeMngr4->setObject(getActiveStroke(), false);
  return true;
}

void TPaper::closePaintModeQR5() {
  // With no current stroke manager, nothing is freed and the levels stay unchanged.
  if (getStrokeMngr() == nullptr) return;
  strokes_.FreeManagers();
  maxPaintLevel = PAINT_LEVEL_Qr2;
  if (actPaintLevel > PAINT_LEVEL_Qr2) actPaintLevel = PAINT_LEVEL_Qr2;
  // The recorder would otherwise keep the freed manager.
  dispatchStrokeMngr(false);
}

bool TPaper::startPaintModeQR4() {
  // True at once when level 4 or 5 is already available.
  if (maxPaintLevel > PAINT_LEVEL_Qr2) return true;
  try {
    strokes_.strokeMngr4 = std::make_unique<CStrokeMngr>(getActiveStroke(), getActivePenRender());
  } catch (const std::bad_alloc&) {
    return false;
  }
  maxPaintLevel = PAINT_LEVEL_Qr4;
  (void)switchPaintLevel(GetAppShell().paintLevel());
  dispatchStrokeMngr(true);
  strokes_.strokeMngr4->setObject(getActiveStroke(), false);
  return true;
}

void TPaper::closePaintModeQR4() {
  // Only the level-4 manager is freed; a level-5 manager stays allocated.
  strokes_.strokeMngr4.reset();
  maxPaintLevel = PAINT_LEVEL_Qr2;
  if (actPaintLevel > PAINT_LEVEL_Qr2) actPaintLevel = PAINT_LEVEL_Qr2;
  dispatchStrokeMngr(false);
}

void TPaper::changePaintModeQR1toQR2() {
  (void)switchPaintLevel(PAINT_LEVEL_Qr2);
  if (undoMngrEx == nullptr) createUndoMngr();
  m_select = nullptr;
  {
    const TPaperWriteLock lock = lockForChange();
    for (int32_t i = 0; i < getLayerCount(); ++i) getLayerData(i)->fillAlpha(255);
    FFlowImage->Image().setAlphaAll(255);
  }
  maxPaintLevel = PAINT_LEVEL_Qr2;
  actPaintLevel = PAINT_LEVEL_Qr2;
  (void)startPaintModeQR5();
}

void TPaper::dispatchStrokeMngr(bool AAct) {
  // The recorder is always updated. Stroke sync runs only when AAct is set and the owner is not
  // playing.
  if (eventMngr != nullptr) eventMngr->updateStrokeMngr(getStrokeMngr());
  if (AAct && !isOwnerPlaying()) syncStroke();
}

void TPaper::syncStroke() {
  if (getStrokeMngr() == nullptr || isOwnerPlaying()) return;
  if (strokes_.strokeMngr4 != nullptr) strokes_.strokeMngr4->syncStroke();
  if (strokes_.strokeMngr5 != nullptr) strokes_.strokeMngr5->syncStroke();
}

void TPaper::resetStrokeManagers() {
  // Acts only when both managers exist; detaches their renderers and objects.
  if (strokes_.strokeMngr4 == nullptr || strokes_.strokeMngr5 == nullptr) return;
  strokes_.strokeMngr4->setRender(nullptr);
  strokes_.strokeMngr4->setObject(nullptr, false);
  strokes_.strokeMngr5->setRender(nullptr);
  strokes_.strokeMngr5->setObject(nullptr, false);
}

void TPaper::setActiveObject() {
  // Acts only when both managers exist; attaches the active renderers and stroke.
  if (strokes_.strokeMngr4 == nullptr || strokes_.strokeMngr5 == nullptr) return;
  strokes_.strokeMngr4->setRender(getActivePenRender());
  strokes_.strokeMngr4->setObject(getActiveStroke(), false);
  strokes_.strokeMngr5->setRender(getActivePenRender5());
  strokes_.strokeMngr5->setObject(getActiveStroke(), false);
}

void TPaper::SetInfluenceOpaqueStroke4(bool AValue) {
  if (strokes_.strokeMngr4 != nullptr) strokes_.strokeMngr4->FIsInfluenceOpaque = AValue;
}

void TPaper::SetPlayRenderers(CPenRender* ARender4, CPenRender5* ARender5) {
  if (strokes_.strokeMngr4 != nullptr) strokes_.strokeMngr4->setRender(ARender4);
  if (strokes_.strokeMngr5 != nullptr) strokes_.strokeMngr5->setRender(ARender5);
}

void TPaper::ReleasePlayRenderers(const CPenRender* ARender4, const CPenRender5* ARender5) {
  // A manager is detached only if it still holds the given renderer, so a renderer installed since
  // then is kept.
  if (ARender4 != nullptr && strokes_.strokeMngr4 != nullptr &&
      strokes_.strokeMngr4->getRender() == ARender4) {
    strokes_.strokeMngr4->setRender(nullptr);
    strokes_.strokeMngr4->setObject(nullptr, false);
  }
  if (ARender5 != nullptr && strokes_.strokeMngr5 != nullptr &&
      strokes_.strokeMngr5->getRender() == ARender5) {
    strokes_.strokeMngr5->setRender(nullptr);
    strokes_.strokeMngr5->setObject(nullptr, false);
  }
}

bool TPaper::SetStrokePenShapeObj(CPenShapeObj* AShape) {
  // Level 5 uses the level-5 manager; every other level uses the level-4 manager. Returns false
  // when the needed manager is missing.
  if (actPaintLevel == PAINT_LEVEL_Qr5) {
    if (strokes_.strokeMngr5 == nullptr) return false;
    strokes_.strokeMngr5->SetPenShapeObj(AShape);
    return true;
  }
  if (strokes_.strokeMngr4 == nullptr) return false;
  strokes_.strokeMngr4->setPenShapeObj(AShape);
  return true;
}

void TPaper::SetStrokeParam4(const SStrokeParam& AParam) {
  if (strokes_.strokeMngr4 != nullptr) strokes_.strokeMngr4->setParam(AParam);
}

void TPaper::SetStrokeParam5(const SStrokeParam& AParam) {
  if (strokes_.strokeMngr5 != nullptr) strokes_.strokeMngr5->setParam(AParam);
}

void TPaper::SetFigureStroke(bool AFigure) {
  // At level 5 a figure stroke gets linear interpolation and no smoothing, and a non-figure stroke
  // changes nothing. Other levels switch between raw and averaged correction.
  if (actPaintLevel == PAINT_LEVEL_Qr5) {
    if (AFigure && strokes_.strokeMngr5 != nullptr) {
      (void)strokes_.strokeMngr5->setInterpolateType(iptLinear);
      (void)strokes_.strokeMngr5->setSmoothLevel(0);
    }
  } else if (strokes_.strokeMngr4 != nullptr) {
    (void)strokes_.strokeMngr4->setCorrection(AFigure ? corRaw : corAvr);
  }
}

void TPaper::getLastUpdateBox(const TStroke& AStroke, sBox& ABox) const {
  ABox = sBox{{{0, 0, 0, 0}}};
  // Level 1 and unknown levels leave the box zero-sized, so after conversion it is a zero box at
  // minus the flow's viewPos.
  switch (actPaintLevel) {
    case PAINT_LEVEL_Qr2:
      AStroke.GetMinimumMoveRange(ABox);
      break;
    case PAINT_LEVEL_Qr4:
      if (strokes_.strokeMngr4 != nullptr) strokes_.strokeMngr4->getUpdateBox(ABox);
      break;
    case PAINT_LEVEL_Qr5:
      if (strokes_.strokeMngr5 != nullptr) strokes_.strokeMngr5->getUpdateBox(ABox);
      break;
    default:
      break;
  }
  ABox = ToPaper(*FFlowImage, ABox);
}

// ---------------------------------------------------------------------------
// Recording

bool detail::stroke::RecordStrokeBegin(const TPaper& APaper, TStroke& AStroke, ePaintLevel ALevel,
                                       Single x, Single y, Single p) {
  CEventMngr* recorder = TakingRecorder(APaper);
  // No taking recorder counts as success with nothing pushed.
  if (recorder == nullptr) return true;
  SEvAllState state{};
  if (!APaper.EventStateSource().gatherAllState(state)) {
    // Without the stroke or a renderer of the application there are only
    // the document's own settings to record.
    state = SEvAllState{};
    (void)APaper.EventStateSource().gatherBasicState(state.basic);
  }
  return recorder->pushEventStrokeBegin(state, RecordedLevel(ALevel), AStroke.m_drawLayer,
                                        AStroke.m_bDrawShape, x, y, p);
}

// ---------------------------------------------------------------------------
// Levels 1 and 2

bool TPaper::BeginStrokeOld(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                            bool ARecord, ePaintLevel ALevel) {
  const TPaperWriteLock lock = lockForChange();
  // Level-1 strokes are never recorded.
  if (ARecord && ALevel != PAINT_LEVEL_Qr1)
    (void)RecordStrokeBegin(*this, AStroke, ALevel, x, y, p);
  ShowFlowForStroke(AFlow, AStroke.m_drawLayer);
  // The background comes from the layer mode of the stroke's layer, or LM_STD when the layer is
  // missing.
  const sBGRA background = GetLayerParam(getStrokeLM(AStroke)).bg;
  // Level 1 receives viewPos as separate arguments; level 2 has it added to the point.
  if (ALevel == PAINT_LEVEL_Qr1)
    AStroke.InitBeginStrokeOld(AFlow.Image(), x, y, p, background, Single(AFlow.viewPos.x),
                               Single(AFlow.viewPos.y));
  else
    AStroke.initBeginStroke(AFlow.Image(), x + Single(AFlow.viewPos.x),
                            y + Single(AFlow.viewPos.y), p, background);
  // Reset to -1 at the start of every stroke on all levels.
  strokes_.m_bDirWold = -1;
  const TPaperPixelWriterDocument document(*this);
  SetupStrokePixelWriters(AStroke, &document);
  return true;
}

bool TPaper::EventStrokeBegin(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                              bool ARecord) {
  return BeginStrokeOld(AFlow, AStroke, x, y, p, ARecord, PAINT_LEVEL_Qr1);
}

bool TPaper::eventStrokeBegin2(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                               bool ARecord) {
  return BeginStrokeOld(AFlow, AStroke, x, y, p, ARecord, PAINT_LEVEL_Qr2);
}

namespace {

// The add common to levels 1 and 2.
bool AddStrokeOld(TPaper& APaper, TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                  bool ARecord, sBox* ABox, ePaintLevel ALevel) {
  // Adds are recorded only on levels other than 1, and only when a taking recorder exists.
  if (CEventMngr* recorder = TakingRecorder(APaper);
      ARecord && recorder != nullptr && ALevel != PAINT_LEVEL_Qr1)
    (void)recorder->pushEventStrokeAdd(x, y, p);
  AStroke.AddStroke(x + Single(AFlow.viewPos.x), y + Single(AFlow.viewPos.y), p);
  const bool drawn =
      ALevel == PAINT_LEVEL_Qr1 ? APaper.Draw(AFlow, AStroke) : APaper.Draw2(AFlow, AStroke);
  sBox box;
  // The move range comes in flow layer coordinates and is converted to paper coordinates before
  // updateFlowBox and the caller see it.
  AStroke.GetMinimumMoveRange(box);
  box = ToPaper(AFlow, box);
  APaper.updateFlowBox(AFlow, AStroke, box);
  if (ABox != nullptr) *ABox = box;
  return drawn;
}

}  // namespace

bool TPaper::EventStrokeAdd(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                            void* /*AWindow*/, bool ARecord, sBox* ABox) {
  return AddStrokeOld(*this, AFlow, AStroke, x, y, p, ARecord, ABox, PAINT_LEVEL_Qr1);
}

bool TPaper::EventStrokeAdd2(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                             void* /*AWindow*/, bool ARecord, sBox* ABox) {
  return AddStrokeOld(*this, AFlow, AStroke, x, y, p, ARecord, ABox, PAINT_LEVEL_Qr2);
}

// The end common to every level: the packet and the undo record, then the
// box (layer coordinates) into the layer. FUseFlowImage is cleared by the
// caller whatever happens here.
eEvApply TPaper::EndStrokeBox(TFlowImage& AFlow, TStroke& AStroke, sBox ALayerBox,
                              bool ARecord) {
  // The record and undo steps run before the lock below is taken.
  const int32_t index = AStroke.m_drawLayer;
  if (ARecord) {
    if (CEventMngr* recorder = TakingRecorder(*this);
        recorder != nullptr && actPaintLevel != PAINT_LEVEL_Qr1)
      (void)recorder->pushEventStrokeEnd();
    // A stroke that put no dab still recorded an event; an image record of
    // one unchanged tile keeps the history in step with it instead of the
    // refused empty record clearing the whole history.
    sBox undoBox = ALayerBox.w > 0 && ALayerBox.h > 0 ? ALayerBox : sBox{{{0, 0, 1, 1}}};
    (void)KeepHistoryInStep(*this, undoStockPart(index, undoBox, udcnImageStroke));
  }
  const TPaperWriteLock lock = lockForChange();
  const CLayerData* layer = getLayerData(index);
  const bool target = layer != nullptr && layer->Image() != nullptr &&
                      layer->Image()->isEnable() && AFlow.Image().isEnable();
  // An empty box returns eaNothing when layer and flow images exist, and eaRefused when either is
  // missing or disabled.
  if (ALayerBox.w <= 0 || ALayerBox.h <= 0) return target ? eaNothing : eaRefused;
  TPoint dpos{ALayerBox.x, ALayerBox.y};
  sBox box = ALayerBox;
  // Copied at full opacity. On success the layer preview is refreshed.
  if (bltToLayer(index, AFlow.Image(), dpos, box, 255)) {
    getLayerData(index)->updatePreview();
    return eaDone;
  }
  // Both images there, the box clipped to nothing: the dabs fell outside.
  return target ? eaNothing : eaRefused;
}

bool TPaper::EventStrokeEnd(TFlowImage& AFlow, TStroke& AStroke, sBox& ABox, bool ARecord) {
  return applyStrokeEnd(AFlow, AStroke, ABox, ARecord) == eaDone;
}

eEvApply TPaper::applyStrokeEnd(TFlowImage& AFlow, TStroke& AStroke, sBox& ABox, bool ARecord) {
  const TPaperWriteLock lock = lockForChange();
  sBox box;
  // The minimum stroke range is in flow layer coordinates; ABox receives it in paper coordinates.
  AStroke.GetMinimumStrokeRange(box);
  ABox = ToPaper(AFlow, box);
  const eEvApply copied = EndStrokeBox(AFlow, AStroke, box, ARecord);
  // Alpha-paint strokes clear the flow alpha over the copied box, so the next stroke starts from
  // empty coverage.
  if (isUsingAlphaPaint(AStroke)) {
    sBox clear = box;
    (void)AFlow.Alpha().fillBox(clear, 0);
  }
  // In network mode the flow box is refreshed again after the copy.
  if (m_paperMode == PM_NETWORK) updateFlowBox(AFlow, AStroke, ABox);
  HideFlowAfterStroke();
  return copied;
}

// ---------------------------------------------------------------------------
// Level 4

bool TPaper::eventStrokeBegin4(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                               bool ARecord) {
  const TPaperWriteLock lock = lockForChange();
  if (QR_BUG_IF(strokes_.strokeMngr4 == nullptr)) return false;
  ShowFlowForStroke(AFlow, AStroke.m_drawLayer);
  CLayerData* layer = getLayerData(AStroke.m_drawLayer);
  // The manager is reset with the layer's image, or null when the layer is missing.
  strokes_.strokeMngr4->reset(AStroke.m_drawLayer, &AFlow.Image(), &AFlow.Alpha(),
                     layer != nullptr ? layer->Image() : nullptr, &AStroke);
  const SStrokeData first{x + Single(AFlow.viewPos.x), y + Single(AFlow.viewPos.y), p};
  const bool started = strokes_.strokeMngr4->start(first, GetLayerParam(getStrokeLM(AStroke)).bg.all);
  strokes_.m_bDirWold = -1;
  const TPaperPixelWriterDocument document(*this);
  SetupStrokePixelWriters(AStroke, &document);
  // Level 4 records after starting, unlike levels 1 and 2, which record before.
  if (ARecord) (void)RecordStrokeBegin(*this, AStroke, PAINT_LEVEL_Qr4, x, y, p);
  return started;
}

void TPaper::Draw4(TFlowImage& AFlow, TStroke& AStroke) {
  // The targets are rebound on every draw before the stroker runs.
  const TPaperWriteLock lock = lockForChange();
  const CLayerData* layer = getLayerData(AStroke.m_drawLayer);
  strokes_.strokeMngr4->setTarget(&AFlow.Image(), &AFlow.Alpha(),
                         layer != nullptr ? layer->Image() : nullptr);
  strokes_.strokeMngr4->setObject(&AStroke, true);
  (void)strokes_.strokeMngr4->stroker();
}

// Returns true whenever the manager exists, whatever the stroker did.
bool TPaper::eventStrokeAdd4(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                             bool ARecord) {
  if (QR_BUG_IF(strokes_.strokeMngr4 == nullptr)) return false;
  if (CEventMngr* recorder = TakingRecorder(*this); ARecord && recorder != nullptr)
    (void)recorder->pushEventStrokeAdd(x, y, p);
  strokes_.strokeMngr4->add(SStrokeData{x + Single(AFlow.viewPos.x), y + Single(AFlow.viewPos.y), p});
  Draw4(AFlow, AStroke);
  sBox box;
  strokes_.strokeMngr4->getUpdateBox(box);
  updateFlowBox(AFlow, AStroke, ToPaper(AFlow, box));
  return true;
}

bool TPaper::eventStrokeEnd4(TFlowImage& AFlow, TStroke& AStroke, sBox& ABox, bool ARecord) {
  return applyStrokeEnd4(AFlow, AStroke, ABox, ARecord) == eaDone;
}

eEvApply TPaper::applyStrokeEnd4(TFlowImage& AFlow, TStroke& AStroke, sBox& ABox, bool ARecord) {
  // A missing manager still hides the flow image before refusing.
  const TPaperWriteLock lock = lockForChange();
  if (QR_BUG_IF(strokes_.strokeMngr4 == nullptr)) {
    HideFlowAfterStroke();
    return eaRefused;
  }
  sBox box;
  // The all-box covers the whole stroke, not just the last add.
  strokes_.strokeMngr4->getUpdateAllBox(box);
  ABox = ToPaper(AFlow, box);
  const eEvApply copied = EndStrokeBox(AFlow, AStroke, box, ARecord);
  // The flow alpha is cleared over the copied box before the manager ends the stroke.
  strokes_.strokeMngr4->clearFlowAlpha(&box, false);
  strokes_.strokeMngr4->endStroke();
  HideFlowAfterStroke();
  return copied;
}

// ---------------------------------------------------------------------------
// Level 5

bool TPaper::eventStrokeBegin5(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                               bool ARecord) {
  const TPaperWriteLock lock = lockForChange();
  if (QR_BUG_IF(strokes_.strokeMngr5 == nullptr)) return false;
  ShowFlowForStroke(AFlow, AStroke.m_drawLayer);
  const SStrokeData first{x + Single(FFlowImage->viewPos.x), y + Single(FFlowImage->viewPos.y),
                          p};
  (void)strokes_.strokeMngr5->InitStroke(AStroke.m_drawLayer, &AFlow.Image(), &AFlow.Alpha(), &AStroke);
  const CMaskData* maskData = getActiveMaskData();
  // The mask is passed only when hasMask confirms it. Its offset is the mask's viewPos minus the
  // flow's; for example, (4,6) and (10,10) give (-6,-4). Without a mask both offsets are 0.
  TMaskCoverageView mask(maskData);
  const ICoverageMask* activeMask = CMaskData::hasMask(maskData) ? &mask : nullptr;
  const TPoint maskPos = activeMask != nullptr ? maskData->viewPos : TPoint{0, 0};
  const bool started = strokes_.strokeMngr5->start(
      first, activeMask, activeMask != nullptr ? maskPos.x - AFlow.viewPos.x : 0,
      activeMask != nullptr ? maskPos.y - AFlow.viewPos.y : 0,
      GetLayerParam(getStrokeLM(AStroke)).bg.all);
  strokes_.m_bDirWold = -1;
  const TPaperPixelWriterDocument document(*this);
  SetupStrokePixelWriters(AStroke, &document);
  if (ARecord) (void)RecordStrokeBegin(*this, AStroke, PAINT_LEVEL_Qr5, x, y, p);
  return started;
}

void TPaper::Draw5(TFlowImage& AFlow, TStroke& AStroke) {
  const TPaperWriteLock lock = lockForChange();
  // Rebinds targets on each draw; the level-5 target has no layer image.
  strokes_.strokeMngr5->SetTarget(&AFlow.Image(), &AFlow.Alpha());
  strokes_.strokeMngr5->setObject(&AStroke, true);
  strokes_.strokeMngr5->stroker();
}

bool TPaper::eventStrokeAdd5(TFlowImage& AFlow, TStroke& AStroke, Single x, Single y, Single p,
                             bool ARecord) {
  if (QR_BUG_IF(strokes_.strokeMngr5 == nullptr)) return false;
  if (CEventMngr* recorder = TakingRecorder(*this); ARecord && recorder != nullptr)
    (void)recorder->pushEventStrokeAdd(x, y, p);
  const SStrokeData sample{x + Single(AFlow.viewPos.x), y + Single(AFlow.viewPos.y), p};
  // Zero pressure repeats the same sample smoothing level plus one times. For example, smoothing
  // level 3 gives four adds and draws of one point.
  const int32_t draws = p == 0 ? strokes_.strokeMngr5->getSmoothLevel() + 1 : 1;
  sRect touched{0, 0, 0, 0};
  for (int32_t i = 0; i < draws; ++i) {
    strokes_.strokeMngr5->add(sample);
    Draw5(AFlow, AStroke);
    sBox box;
    strokes_.strokeMngr5->getUpdateBox(box);
    box = ToPaper(AFlow, box);
    updateFlowBox(AFlow, AStroke, box);
    // Collects the union of every draw's paper box. It is published as the last update rectangle
    // only for zero pressure.
    touched = i == 0 ? SBoxToSRect(box) : UnionRect(touched, SBoxToSRect(box));
  }
  if (p == 0 && draws > 0) SetLastUpdateRect(touched);
  return true;
}

bool TPaper::eventStrokeEnd5(TFlowImage& AFlow, TStroke& AStroke, sBox& ABox, bool ARecord) {
  return applyStrokeEnd5(AFlow, AStroke, ABox, ARecord) == eaDone;
}

eEvApply TPaper::applyStrokeEnd5(TFlowImage& AFlow, TStroke& AStroke, sBox& ABox, bool ARecord) {
  // Same order as level 4: all-box, copy into the layer, clear the flow alpha, end the stroke,
  // hide the flow image.
  const TPaperWriteLock lock = lockForChange();
  if (QR_BUG_IF(strokes_.strokeMngr5 == nullptr)) {
    HideFlowAfterStroke();
    return eaRefused;
  }
  sBox box;
  strokes_.strokeMngr5->getUpdateAllBox(box);
  ABox = ToPaper(AFlow, box);
  const eEvApply copied = EndStrokeBox(AFlow, AStroke, box, ARecord);
  strokes_.strokeMngr5->clearFlowAlpha(&box, false);
  strokes_.strokeMngr5->endStroke();
  HideFlowAfterStroke();
  return copied;
}

// ---------------------------------------------------------------------------
// Coverage into colour

bool TPaper::isUsingAlphaPaint(const TStroke& AStroke) const {
  // Levels 1 and 2 decide by draw mode (pen or blur 2). Levels 4 and 5 ask the active renderer,
  // and a missing renderer means no alpha paint.
  switch (actPaintLevel) {
    case PAINT_LEVEL_Qr1:
    case PAINT_LEVEL_Qr2:
      return AStroke.m_drawMode == DM_PEN || AStroke.m_drawMode == DM_BLUR2;
    case PAINT_LEVEL_Qr4: {
      const CPenRender* render = getActivePenRender();
      return render != nullptr && render->isEnbRender1();
    }
    case PAINT_LEVEL_Qr5: {
      const CPenRender5* render = getActivePenRender5();
      return render != nullptr && render->isEnbRender1();
    }
    default:
      return false;
  }
}

bool TPaper::effectAlphaPaint(TFlowImage& AFlow, TStroke& AStroke, const sBox& ABox) {
  const CLayerData* layer = getLayerData(AStroke.m_drawLayer);
  const TPoint origin = layer != nullptr ? layer->viewPos : TPoint{0, 0};
  // The box is moved by the layer's viewPos into layer coordinates, or left as it is when the
  // layer is missing. Levels 4 and 5 both take the QR4 path.
  const sBox box = MovedBox(ABox, origin.x, origin.y);
  if (!isUsingAlphaPaint(AStroke)) return false;
  if (actPaintLevel >= PAINT_LEVEL_Qr4)
    (void)flowBltAlphaQR4(AFlow, AStroke, box);
  else
    (void)flowBltAlphaQR2(AFlow, AStroke, box);
  return true;
}

void TPaper::updateFlowBox(TFlowImage& AFlow, TStroke& AStroke, const sBox& ABox) {
  const TPaperWriteLock lock = lockForChange();
  (void)effectAlphaPaint(AFlow, AStroke, ABox);
  // ABox is in paper coordinates; the mipmap is refreshed in flow layer coordinates. For example,
  // {0,0,8,8} with viewPos (10,20) refreshes (10,20)-(18,28).
  AFlow.updateMipmap(SBoxToSRect(MovedBox(ABox, AFlow.viewPos.x, AFlow.viewPos.y)));
}

bool TPaper::flowBltAlphaStd(TFlowImage& AFlow, TStroke& AStroke, const sBox& ABox) {
  TPoint dpos{ABox.x, ABox.y};
  sBox source = ABox;
  // The layer's pixels are first copied into the flow image at full opacity. A failed copy returns
  // false before any blend.
  if (!bltFromLayer(AFlow.Image(), AStroke.m_drawLayer, dpos, source, 255, false)) return false;
  const Cardinal opacity = AStroke.OpaqueDWORD();
  // A gradation stroke fills with the paper's gradation through the flow alpha; otherwise the draw
  // colour is blended through it.
  if (AStroke.m_bUseGradation)
    return DrawGradationMasked(AFlow.Image(), AFlow.Alpha(), m_grad, GetCurrentPixelMix32(),
                               TPoint{ABox.x, ABox.y}, ABox, opacity);
  return BlendChannelToImage(AFlow.Image(), AFlow.Alpha(), TPoint{ABox.x, ABox.y}, false, false,
                             opacity, AStroke.m_drawColor, ABox);
}

bool TPaper::flowBltAlphaEraseMask(TFlowImage& AFlow, TStroke& AStroke, const sBox& ABox) {
  TPoint dpos{ABox.x, ABox.y};
  sBox source = ABox;
  if (!bltFromLayer(AFlow.Image(), AStroke.m_drawLayer, dpos, source, 255, false)) return false;
  // A protect-mask stroke keeps the current mix; otherwise the alpha-erasing mix is used for the
  // blend below, which blends the layer mode's background colour.
  const ScopedPixelMix32 erase(AStroke.m_bProtectMask ? GetCurrentPixelMix32() : &PixelEraseAlpha);
  return BlendChannelToImage(AFlow.Image(), AFlow.Alpha(), TPoint{ABox.x, ABox.y}, false, false,
                             AStroke.OpaqueDWORD(), GetLayerParam(getStrokeLM(AStroke)).bg.all,
                             ABox);
}

bool TPaper::flowBltAlphaBlur2(TFlowImage& AFlow, TStroke& AStroke, const sBox& ABox) {
  const CLayerData* layer = getLayerData(AStroke.m_drawLayer);
  const CBlockVMTC* tiles = layer != nullptr ? layer->Image() : nullptr;
  // Blur needs the layer's tiles as its source; without them nothing is drawn.
  if (tiles == nullptr) return false;
  blurFlowAlpha(AFlow.Image(), *tiles, AFlow.Alpha(), ABox, nullptr);
  return true;
}

bool TPaper::flowBltAlphaQR2(TFlowImage& AFlow, TStroke& AStroke, const sBox& ABox) {
  // Only pen and blur 2 have a level-2 alpha path; other modes return false.
  switch (AStroke.m_drawMode) {
    case DM_PEN:
      return flowBltAlphaStd(AFlow, AStroke, ABox);
    case DM_BLUR2:
      return flowBltAlphaBlur2(AFlow, AStroke, ABox);
    default:
      return false;
  }
}

bool TPaper::flowBltAlphaQR4(TFlowImage& AFlow, TStroke& AStroke, const sBox& ABox) {
  // Level 4 and 5 alpha paint always uses the standard path, whatever the draw mode.
  return flowBltAlphaStd(AFlow, AStroke, ABox);
}

TLayerMode TPaper::getStrokeLM(const TStroke& AStroke) const {
  const CLayerData* layer = getLayerData(AStroke.m_drawLayer);
  // LM_STD when the stroke's layer is missing.
  return layer != nullptr ? layer->Mode() : LM_STD;
}
