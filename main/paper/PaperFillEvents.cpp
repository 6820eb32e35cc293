// The recorded fills of one layer with the stroke's colour: boxes, polygons,
// ellipses, the whole layer, the gradation, the older delete within the
// selection and the version 1.1 fill.
#include <exception>
#include <memory>
#include <new>
#include <span>

#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/events/eventFillRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/fill/shapeFill.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/layers/waitCursorScope.h"
#include "main/paper/Paper.h"
#include "main/paper/paperLayerRectsDetail.h"
#include "main/paper/paperPixelWriter.h"
#include "main/paper/paperRecordChange.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vtc.h"

// One shape for FillShape: kind picks the filler, p0 and p1 are the box or ellipse corners, points
// views the caller's polygon vertices (not owned, so they must outlive the call), antiAlias is
// read for polygons and ellipses, and version only for ellipses.
struct TPaper::SShapeFill {
  enum EKind { kBox, kPolygon, kEllipse } kind;
  sFPos p0{0, 0};
  sFPos p1{0, 0};
  std::span<const sFPos> points{};
  bool antiAlias = true;
  int32_t version = 1;
};

// What FillShape writes to the event record after a fill: code selects the push call, color goes
// with the command pushes, and the pointers and span refer to the caller's own arguments for the
// length of the call.
struct TPaper::SFillPacket {
  uint8_t code;
  uint32_t color = 0;
  const sFPos* p0 = nullptr;
  const sFPos* p1 = nullptr;
  std::span<const sFPos> points{};
  bool antiAlias = true;
};

using detail::KeepHistoryInStep;
using detail::MakeBasicState;
using detail::TakingRecorder;
using detail::WholePaperRect;

namespace {

// The writers read the selection and the tones through the window of their
// thread; the fill sets the document as that window while it runs.
class WriterWindowScope {
 public:
  // The window in place before is saved before AWindow is set, so nested scopes put the windows
  // back in reverse order.
  explicit WriterWindowScope(const IPixelWriterDocument* AWindow)
      : FPrevious(GetPixelWriterWindow()) {
    SetPixelWriterWindow(AWindow);
  }
  ~WriterWindowScope() { SetPixelWriterWindow(FPrevious); }
  WriterWindowScope(const WriterWindowScope&) = delete;
  WriterWindowScope& operator=(const WriterWindowScope&) = delete;

 private:
  const IPixelWriterDocument* FPrevious;
};

}  // namespace

// Fills one layer with a shape in three stages: build and initialise a filler against a clip made
// from the layer, the paper and the selection; keep an undo box if asked and draw into the flow
// image; then record the event, commit the flow under the write lock and set FLastUpdateRect.
// Answers eaRefused for a missing layer or stroke, a shape that cannot be set up, or an exception,
// eaNothing when nothing is drawn, eaDone otherwise.
eEvApply TPaper::FillShape(TFlowImage& AFlow, int32_t AIndex, const SShapeFill& AShape, bool AUndo,
                           const SFillPacket* APacket) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr || layer->Image() == nullptr) return eaRefused;
  TStroke* stroke = getActiveStroke();
  if (stroke == nullptr) return eaRefused;
  bool pushed = false;
  int32_t rows = 0;
  sBox box{};
  SEvBasicState state;
  try {
    // The basic state is taken before anything is drawn, and only when a record will be written.
    if (APacket != nullptr) state = MakeBasicState(*this);
    const TPaperPixelWriterDocument document(*this);
    const WriterWindowScope window(&document);
    const CMaskData* mask = getActiveMaskData();
    // The selection narrows the clip only when masking is on and the mask has an image; its used
    // rectangle is passed as well when getMaskEnbRect finds one.
    const bool maskActive = bEnbMask && mask != nullptr && mask->Image() != nullptr;
    sRect used;
    const bool hasUsed = maskActive && mask->getMaskEnbRect(used);
    const CBlockVMTC& image = *layer->Image();
    const sRect clip = MakeFillClip(sSize{image.Width(), image.Height()}, true, maskActive,
                                    hasUsed ? &used : nullptr, m_paperSize, layer->viewPos);

    std::unique_ptr<CFillMngr> filler;
    bool ready = false;
    switch (AShape.kind) {
      case SShapeFill::kBox:
        filler = std::make_unique<CFillMngr>(clip, true, *stroke, &document);
        ready = filler->initBoxFill(AShape.p0, AShape.p1);
        break;
      case SShapeFill::kPolygon: {
        auto polygon = std::make_unique<CPolygonFiller>(clip, AShape.antiAlias, *stroke, &document);
        // The size check keeps the point count from overflowing its int32_t conversion; a longer
        // span is refused without calling initPolygonFill.
        ready = AShape.points.size() <= size_t(INT32_MAX) &&
                polygon->initPolygonFill(AShape.points.data(), int32_t(AShape.points.size()));
        filler = std::move(polygon);
        break;
      }
      case SShapeFill::kEllipse: {
        auto ellipse = std::make_unique<CEllipseFiller>(clip, AShape.antiAlias, AShape.version,
                                                        *stroke, &document);
        ready = ellipse->initEllipseFill(AShape.p0, AShape.p1);
        filler = std::move(ellipse);
        break;
      }
    }
    // A shape wholly outside the layer or the selection has nothing to fill;
    // bad points or memory short refuse it.
    if (!ready) return filler != nullptr && filler->missedClip() ? eaNothing : eaRefused;
    filler->getUpdateBox(box);
    if (AUndo) {
      sBox undoBox = box;
      // A copy is handed to undoStockPart so that box stays as the filler reported it, for the
      // refresh and the update rectangle later.
      pushed = undoStockPart(AIndex, undoBox, udcnImageBox);
    }
    (void)SetFlow(AFlow, AIndex, false);
    filler->dispatchMode();
    switch (AShape.kind) {
      case SShapeFill::kBox:
        rows = filler->boxFill(AFlow.Image());
        break;
      case SShapeFill::kPolygon:
        // The casts match the concrete type made for the same kind in the switch above.
        rows = static_cast<CPolygonFiller&>(*filler).polygonFill(AFlow.Image());
        break;
      case SShapeFill::kEllipse:
        rows = static_cast<CEllipseFiller&>(*filler).ellipseFill(AFlow.Image());
        break;
    }
  } catch (const std::exception& e) {
    // The layer holds none of the fill yet; the flow image may hold part of
    // it. A kept box whose event will never come would put the history out
    // of step with the record.
    if (pushed) disposeUndoAll();
    (void)SetFlow(AFlow, AIndex, true);
    // bad_alloc gets the memory warning; every other std::exception gets the general one without a
    // message.
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr)
      err_memHandler();
    else
      err_stdHandler();
    return eaRefused;
  }
  if (rows <= 0) {
    // Nothing drawn: the kept box is dropped again, nothing is recorded.
    if (pushed && undoMngrEx != nullptr) {
      int32_t at = AIndex;
      sBox restored = box;
      // popRedo is called only after popUndo succeeds; at and restored are local copies because
      // popUndo takes its arguments by reference.
      if (undoMngrEx->popUndo(at, layer, restored)) (void)undoMngrEx->popRedo();
    }
    (void)RefreshFlow(AFlow, AIndex, SBoxToSRect(box), false);
    return eaNothing;
  }
  // The record describes every fill made, also one whose box could not be
  // kept; the history then no longer reaches back over it.
  bool inStep = !AUndo || pushed;
  if (APacket != nullptr) {
    bool recorded = false;
    {
      try {
        // Starts true so that, with no recorder taking events, the fill counts as recorded.
        recorded = true;
        if (CEventMngr* recorder = TakingRecorder(*this)) {
          const SFillPacket& k = *APacket;
          // Polygons push their points and anti-alias flag, ellipses their corners, colour and
          // anti-alias flag, and every other code the colour, the corner pointers and the code.
          switch (k.code) {
            case kEvFillPolygon:
              recorded = recorder->pushEventFillPoly(state, AIndex, k.points, k.antiAlias);
              break;
            case kEvFillEllipse:
              recorded = recorder->pushEventFillCmd(state, AIndex, k.color, k.p0, k.p1,
                                                    k.antiAlias, k.code);
              break;
            default:
              recorded = recorder->pushEventFillCmd(state, AIndex, k.color, k.p0, k.p1, k.code);
              break;
          }
        }
      } catch (const std::bad_alloc&) {
        recorded = false;
      }
    }
    inStep = inStep && recorded;
  }
  // Reached when the undo box was wanted but not kept, or when the record could not be written.
  if (!inStep) (void)KeepHistoryInStep(*this, false);
  {
    // The flow is committed into the layer only after recording, and under the write lock.
    const TPaperWriteLock change = lockForChange();
    (void)RefreshFlow(AFlow, AIndex, SBoxToSRect(box), true);
  }
  layer->updatePreview();
  sRect update = SBoxToSRect(box);
  // The box is moved by the negated layer position before it is stored; for example a box at x 50
  // on a layer with viewPos.x 20 is stored at x 30.
  SRectOffset(update, -layer->viewPos.x, -layer->viewPos.y);
  FLastUpdateRect = update;
  return eaDone;
}

// Each event wrapper turns eEvApply into bool: only eaDone is true, so a fill that drew nothing
// answers false.
bool TPaper::eventFillRect(TFlowImage& AFlow, int32_t AIndex, const sFPos& AP0, const sFPos& AP1,
                           bool AUndo, bool ARecord) {
  return applyFillRect(AFlow, AIndex, AP0, AP1, AUndo, ARecord) == eaDone;
}

bool TPaper::eventFillPolygon(TFlowImage& AFlow, int32_t AIndex, const sFPos* APoints,
                              int32_t ACount, bool AAntiAlias, bool ARecord) {
  return applyFillPolygon(AFlow, AIndex, APoints, ACount, AAntiAlias, ARecord) == eaDone;
}

bool TPaper::eventFillEllipse(TFlowImage& AFlow, int32_t AIndex, int32_t AVersion, const sFPos& AP0,
                              const sFPos& AP1, bool AAntiAlias, bool ARecord) {
  return applyFillEllipse(AFlow, AIndex, AVersion, AP0, AP1, AAntiAlias, ARecord) == eaDone;
}

bool TPaper::eventFillAll(TFlowImage& AFlow, int32_t AIndex, uint32_t AColor, bool AUndo,
                          bool ARecord) {
  return applyFillAll(AFlow, AIndex, AColor, AUndo, ARecord) == eaDone;
}

bool TPaper::eventLayerGradation(TFlowImage& AFlow, int32_t AIndex, const sFPos& AP0,
                                 const sFPos& AP1, bool APlaceOnly, bool ARecord) {
  return applyLayerGradation(AFlow, AIndex, AP0, AP1, APlaceOnly, ARecord) == eaDone;
}

bool TPaper::eventLayerDeleteWithMask(int32_t AIndex, uint32_t AColor, bool ARecord, bool AUndo) {
  return applyLayerDeleteWithMask(AIndex, AColor, ARecord, AUndo) == eaDone;
}

eEvApply TPaper::applyFillRect(TFlowImage& AFlow, int32_t AIndex, const sFPos& AP0,
                               const sFPos& AP1, bool AUndo, bool ARecord) {
  SShapeFill shape{SShapeFill::kBox};
  shape.p0 = AP0;
  shape.p1 = AP1;
  // The packet points at AP0 and AP1 themselves and lives only for the FillShape call.
  const SFillPacket packet{kEvFillRect, 0, &AP0, &AP1};
  return FillShape(AFlow, AIndex, shape, AUndo, ARecord ? &packet : nullptr);
}

eEvApply TPaper::applyFillPolygon(TFlowImage& AFlow, int32_t AIndex, const sFPos* APoints,
                                  int32_t ACount, bool AAntiAlias, bool ARecord) {
  // Fewer than three points make no polygon and are refused before any state is touched.
  if (APoints == nullptr || ACount < 3) return eaRefused;
  SShapeFill shape{SShapeFill::kPolygon};
  shape.points = std::span<const sFPos>(APoints, size_t(ACount));
  shape.antiAlias = AAntiAlias;
  const SFillPacket packet{kEvFillPolygon, 0, nullptr, nullptr, shape.points, AAntiAlias};
  return FillShape(AFlow, AIndex, shape, ARecord, ARecord ? &packet : nullptr);
}

eEvApply TPaper::applyFillEllipse(TFlowImage& AFlow, int32_t AIndex, int32_t AVersion,
                                  const sFPos& AP0, const sFPos& AP1, bool AAntiAlias,
                                  bool ARecord) {
  SShapeFill shape{SShapeFill::kEllipse};
  shape.p0 = AP0;
  shape.p1 = AP1;
  shape.antiAlias = AAntiAlias;
  shape.version = AVersion;
  const SFillPacket packet{kEvFillEllipse, 0, &AP0, &AP1, {}, AAntiAlias};
  return FillShape(AFlow, AIndex, shape, ARecord, ARecord ? &packet : nullptr);
}

// Fills the whole layer image as one box with AColor as the stroke's draw colour; the corners are
// given far corner first, (width, height) then (0, 0), and the old colour is set back whatever
// FillShape returns.
eEvApply TPaper::FillAllImpl(TFlowImage& AFlow, int32_t AIndex, uint32_t AColor, bool AUndo,
                             const SFillPacket* APacket) {
  const CLayerData* layer = getLayerData(AIndex);
  TStroke* stroke = getActiveStroke();
  if (layer == nullptr || layer->Image() == nullptr || stroke == nullptr) return eaRefused;
  const Cardinal saved = stroke->m_drawColor;
  stroke->SetDrawColor(AColor);
  // syncStroke follows each colour change, so the stroke in use matches m_drawColor during the
  // fill and again after it.
  syncStroke();
  const WaitCursorScope wait;
  SShapeFill shape{SShapeFill::kBox};
  shape.p0 = sFPos{Single(layer->Image()->Width()), Single(layer->Image()->Height())};
  shape.p1 = sFPos{0, 0};
  const eEvApply filled = FillShape(AFlow, AIndex, shape, AUndo, APacket);
  stroke->SetDrawColor(saved);
  syncStroke();
  return filled;
}

eEvApply TPaper::applyFillAll(TFlowImage& AFlow, int32_t AIndex, uint32_t AColor, bool AUndo,
                              bool ARecord) {
  const SFillPacket packet{kEvFillAll, AColor};
  return FillAllImpl(AFlow, AIndex, AColor, AUndo, ARecord ? &packet : nullptr);
}

eEvApply TPaper::applyLayerGradation(TFlowImage& AFlow, int32_t AIndex, const sFPos& AP0,
                                     const sFPos& AP1, bool APlaceOnly, bool ARecord) {
  // The gradation line is stored even with APlaceOnly, which returns eaDone without filling.
  setGradation(AP0, AP1);
  if (APlaceOnly) return eaDone;
  TStroke* stroke = getActiveStroke();
  if (stroke == nullptr) return eaRefused;
  const bool savedSwitch = stroke->m_bUseGradation;
  stroke->m_bUseGradation = true;
  const SFillPacket packet{kEvFillGradation, 0, &AP0, &AP1};
  // The stroke's own colour is passed, so the colour swap in FillAllImpl leaves it as it is;
  // ARecord also serves as the undo flag here.
  const eEvApply filled =
      FillAllImpl(AFlow, AIndex, stroke->m_drawColor, ARecord, ARecord ? &packet : nullptr);
  sRect used;
  const CMaskData* mask = getActiveMaskData();
  // The rectangle set by FillShape is replaced: the selection's used rectangle when there is one,
  // otherwise the whole paper.
  if (mask != nullptr && mask->Image() != nullptr && mask->getMaskEnbRect(used))
    FLastUpdateRect = used;
  else
    FLastUpdateRect = WholePaperRect(*this);
  stroke->m_bUseGradation = savedSwitch;
  return filled;
}

eEvApply TPaper::applyLayerDeleteWithMask(int32_t AIndex, uint32_t AColor, bool ARecord,
                                          bool AUndo) {
  TStroke* stroke = getActiveStroke();
  if (stroke == nullptr || getLayerData(AIndex) == nullptr) return eaRefused;
  // This window scope is in force while SelectStrokePixelWriters chooses the writers; FillShape
  // nests its own scope inside it.
  const TPaperPixelWriterDocument document(*this);
  const WriterWindowScope window(&document);
  SelectStrokePixelWriters(*stroke);
  const fptrPixelWriter32 savedWriter = GetStrokePixelWriter32();
  const bool savedTone = stroke->m_bUseTone;
  const bool savedLock = GetPixelWriterLock();
  stroke->m_bUseTone = false;
  // Tones are switched off and the mask-erase writer replaces the stroke's writer; the three saved
  // settings are put back in reverse order after the fill.
  SetStrokePixelWriter32(PutPixel32MaskErase);
  SetPixelWriterLock(true);
  const SFillPacket packet{kEvFillDeleteWithMask, AColor};
  const eEvApply filled =
      FillAllImpl(FlowImage(), AIndex, AColor, AUndo, ARecord ? &packet : nullptr);
  SetPixelWriterLock(savedLock);
  SetStrokePixelWriter32(savedWriter);
  stroke->m_bUseTone = savedTone;
  return filled;
}

bool TPaper::orgEventLayerFill(TFlowImage& AFlow, int32_t AIndex, uint32_t AColor) {
  CLayerData* layer = getLayerData(AIndex);
  if (layer == nullptr || layer->Image() == nullptr) return false;
  (void)SetFlow(AFlow, AIndex, false);
  const TStroke* stroke = GetAppShell().GetStroke();
  // In the opaque case the colour's top byte is forced to 0xFF, so 0x00336699 becomes 0xFF336699
  // and goes to PixelFill; otherwise fillImageAll gets the colour as given.
  const bool opaque = actPaintLevel == PAINT_LEVEL_Qr1 || stroke == nullptr || !stroke->m_bProtectMask;
  {
    const TPaperWriteLock change = lockForChange();
    CBlockVMTC& image = *layer->Image();
    if (opaque)
      (void)image.PixelFill(AColor | 0xFF000000u);
    else
      (void)image.fillImageAll(AColor);
    (void)RefreshFlow(AFlow, AIndex, false);
    // The reduced levels are rebuilt inside the lock, straight after the pixels and the flow
    // change.
    layer->updateMipmapCaches();
  }
  layer->updatePreview();
  FLastUpdateRect = WholePaperRect(*this);
  return true;
}
