// The player's objects and the stroke packets: starts, point packets, one
// point at a time, and the end.
#include "main/replay/strokePlayers.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "main/brush/gradation.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/brush/toneMngr.h"
#include "main/events/eventState.h"
#include "main/events/objMap.h"
#include "main/events/runMode.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/channel.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/replay/playAnswers.h"
#include "main/system/bugCheck.h"

namespace {

// The radius the version-4 renderer's tip is built round with, 16.16.
constexpr int32_t kPlayRoundRadius = 10 << 16;
// Program versions up to this one began their version-2 strokes with the
// oldest engine's start.
constexpr int32_t kLastOldBeginVersion = 222;

ePaintLevel LevelOfVersion(int32_t version) {
  if (version >= 5) return PAINT_LEVEL_Qr5;
  return version == 4 ? PAINT_LEVEL_Qr4 : PAINT_LEVEL_Qr2;
}

bool IsStrokeVersion(int32_t version) {
  return version == 0 || version == 1 || version == 2 || version == 4 || version == 5;
}

}  // namespace

CStrokePlayers::CStrokePlayers(TPaper& paper, CEventMngr& mngr) : paper_(paper), mngr_(mngr) {}

CStrokePlayers::~CStrokePlayers() {
  freePlayObjects();
}

// ---------------------------------------------------------------------------
// The player's objects

bool CStrokePlayers::createPlayObjects() {
  std::unique_ptr<TStroke> stroke;
  std::unique_ptr<CPenRender> render4;
  std::unique_ptr<CPenRender5> render5;
  std::unique_ptr<CPenShapeObj> shape;
  std::unique_ptr<CToneMngr> tones;
  try {
    stroke = std::make_unique<TStroke>(0);
    render4 = std::make_unique<CPenRender>(stroke.get(), false);
    render5 = std::make_unique<CPenRender5>(stroke.get(), false);
    shape = std::make_unique<CPenShapeObj>();
    tones = std::make_unique<CToneMngr>();
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!render4->buildRoundShape(kPlayRoundRadius)) return false;
  freePlayObjects();
  stroke_ = std::move(stroke);
  render4_ = std::move(render4);
  render5_ = std::move(render5);
  shapeObj_ = std::move(shape);
  tones_ = std::move(tones);
  clearPlayCaches();
  return true;
}

void CStrokePlayers::freePlayObjects() {
  // The document's stroke managers may still hold the renderers and the nib.
  paper_.ReleasePlayRenderers(render4_.get(), render5_.get());
  clearPlayCaches();
  shapeImg_.reset();
  shapeObj_.reset();
  render5_.reset();
  render4_.reset();
  stroke_.reset();
  tones_.reset();
}

void CStrokePlayers::clearPlayCaches() {
  // clearPenShapeCache: the renderers may hold the bitmap nib made from an
  // image of the list, so they let go of it first.
  if (render4_ != nullptr) (void)render4_->setPenShapeObj(shapeObj_.get(), false, false, false);
  if (render5_ != nullptr) (void)render5_->setPenShapeObj(shapeObj_.get(), false, false, false);
  shapeImg_.reset();
  shapeList_.clear();
  if (mngr_.mapPenShapeObj->isValid()) (void)mngr_.mapPenShapeObj->removeAll();
  // clearToneCache: the collection keeps its tones; only the identifiers go.
  if (mngr_.mapToneObj->isValid()) (void)mngr_.mapToneObj->removeAll();
}

CPenShapeObj* CStrokePlayers::getPlayPenShapeObj() const {
  if (shapeObj_ == nullptr) return nullptr;
  const SEvStateCache* cache = mngr_.stateCache.get();
  bool bitmap = false;
  if (cache != nullptr) {
    switch (paper_.getActPaintLevel()) {
      case PAINT_LEVEL_Qr4:
        bitmap = mngr_.evEnbStat.contains(enbPen4Param) && cache->pen4Param.shapeType != 0;
        break;
      case PAINT_LEVEL_Qr5:
        bitmap = mngr_.evEnbStat.contains(enbPen5Param) && cache->pen5Param.shapeType != 0;
        break;
      default:
        break;
    }
  }
  if (bitmap && shapeImg_ != nullptr && shapeImg_->enable && shapeImg_->getImage() != nullptr)
    return shapeImg_.get();
  return shapeObj_.get();
}

// ---------------------------------------------------------------------------
// Strokes

int32_t CStrokePlayers::playStrokeVersion() const {
  return stroke_ != nullptr ? stroke_->m_versionID : 0;
}

// The switches of a figure stroke: raw points, no correction, no smoothing.
void CStrokePlayers::setFigureSettings() {
  stroke_->m_bRawPoint = true;
  stroke_->m_bDrawShape = true;
  paper_.SetFigureStroke(true);
}

bool CStrokePlayers::playStrokeStart(const SEventPacket* pkt, int32_t version, bool figure,
                                     SEvPlayCursor& cur) {
  if (stroke_ == nullptr || !IsStrokeVersion(version)) return false;
  int32_t layer = paper_.ActiveLayer();
  if (pkt != nullptr) {
    const CEventPacketReader rd(mngr_, *pkt);
    uint16_t target = 0;
    if (rd.size() != 4 || !rd.readU16(0, target)) return false;
    layer = target;
  }
  // The flow image is bound to the draw layer at the first point: a layer
  // the document does not have, or one without pixels, fails here.
  const CLayerData* data = paper_.getLayerData(layer);
  if (data == nullptr || data->Image() == nullptr) return false;

  if (figure) {
    cur.flags.include(enbPlayShape);
    (void)paper_.switchPaintLevel(LevelOfVersion(version));
    setFigureSettings();
  }
  cur.strokeCnt = 0;
  cur.playStrokeCnt = 0;
  stroke_->m_versionID = version;
  cur.flags.include(enbPlayStroke);
  stroke_->SetDrawLayer(layer);
  if (mngr_.evEnbStat.contains(enbPlayWait))
    cur.flags.include(enbPlayStrokeWait);
  else
    cur.flags.exclude(enbPlayStrokeWait);
  return true;
}

bool CStrokePlayers::playStrokePoints(const SEventPacket& pkt, bool last, SEvPlayCursor& cur) {
  if (stroke_ == nullptr || !cur.has(enbPlayStroke)) return false;
  const uint32_t count = pkt.hdr.code;
  if (count < 1 || count > kEvStrokePacketPoints) return false;
  const CEventPacketReader rd(mngr_, pkt);
  if (rd.size() != count * kSStrokeDataSize) return false;
  std::array<SStrokeData, kEvStrokePacketPoints> points{};
  for (uint32_t i = 0; i < count; ++i) {
    std::array<uint8_t, kSStrokeDataSize> b;
    if (!rd.read(uint32_t(i * kSStrokeDataSize), b.data(), uint32_t(b.size()))) return false;
    points[i] = LoadSStrokeData(b);
    // No pen gives a position or pressure that is not a number; such a
    // point is damage, and the engines' arithmetic is not made for it.
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) ||
        !std::isfinite(points[i].p))
      return false;
  }
  cur.strokeList = points;
  cur.strokeCnt = count;
  cur.playStrokeCnt = 0;
  if (last) cur.flags.include(enbPlayStrokeEnd);
  return true;
}

bool CStrokePlayers::BeginsAsTheOldestEngine(int32_t version, int32_t recordedVersion) {
  return version < 2 || recordedVersion <= kLastOldBeginVersion;
}

bool CStrokePlayers::beginStroke(const SStrokeData& d) {
  TFlowImage& flow = paper_.FlowImage();
  TStroke& s = *stroke_;
  const int32_t version = s.m_versionID;
  // The document's stroke managers draw with the player's renderers.
  paper_.SetPlayRenderers(render4_.get(), render5_.get());
  if (version >= 5) {
    (void)paper_.switchPaintLevel(PAINT_LEVEL_Qr5);
    if (paper_.StrokeMngr5() == nullptr || !paper_.SetStrokePenShapeObj(getPlayPenShapeObj()))
      return false;
    return PlaysOn(AnswerOf(paper_.eventStrokeBegin5(flow, s, d.x, d.y, d.p, false)));
  }
  if (version == 4) {
    (void)paper_.switchPaintLevel(PAINT_LEVEL_Qr4);
    if (paper_.StrokeMngr4() == nullptr || !paper_.SetStrokePenShapeObj(getPlayPenShapeObj()))
      return false;
    paper_.SetInfluenceOpaqueStroke4(mngr_.fileVersion > 33);
    return PlaysOn(AnswerOf(paper_.eventStrokeBegin4(flow, s, d.x, d.y, d.p, false)));
  }
  (void)paper_.switchPaintLevel(PAINT_LEVEL_Qr2);
  if (BeginsAsTheOldestEngine(version, mngr_.getRecordedVersion()))
    return PlaysOn(AnswerOf(paper_.EventStrokeBegin(flow, s, d.x, d.y, d.p, false)));
  return PlaysOn(AnswerOf(paper_.eventStrokeBegin2(flow, s, d.x, d.y, d.p, false)));
}

// The view follows the stroke point by point: the box the point changed is
// composited at every level.
//
// A render run has nobody watching the view while strokes play. Between a
// stroke's first point and its end only state and information packets may
// come, which read no view; so the boxes of the points are gathered, and the
// stroke's end composites the stroke's whole box, which holds every box its
// points changed (at every level, as a level's box grows with the box it is
// made from). The ends' composites in turn wait (pendingEnds_) until a
// packet that may read the view or change what it shows plays
// (flushPendingComposites, before any packet but a brush state or an
// information packet); between, only strokes play, and a stroke changes the
// document only inside its own end's box. The composite of a box being the
// same function of the document whenever it runs, the view is then what the
// window run's composites made when anything can look at it. The run's
// snapshots and its end composite the whole picture before they read it.
void CStrokePlayers::refreshAfterPoint(const SStrokeData& d) {
  sBox box{{{0, 0, 0, 0}}};
  if (d.p != 0.0f || stroke_->m_versionID < 5)
    paper_.getLastUpdateBox(*stroke_, box);
  else
    box = SRectToSBox(paper_.LastUpdateRect());
  if (box.w <= 0 || box.h <= 0) return;
  if (GetRunMode() != RunMode::kRender) {
    paper_.UpdateMergedImages(&box);
    return;
  }
  sRect r = SBoxToSRect(box);
  if (!SRectClipToSize(r, paper_.PaperSize())) return;
  if (!pendingMerge_.has_value()) {
    pendingMerge_ = r;
  } else {
    SRectUnion(*pendingMerge_, r);
  }
}

void CStrokePlayers::mergeAtStrokeEnd(const sBox& endBox) {
  const std::optional<sRect> points = std::exchange(pendingMerge_, std::nullopt);
  const bool ended = endBox.w > 0 && endBox.h > 0;
  const bool render = GetRunMode() == RunMode::kRender;
  const auto merge = [&](const sBox& box) {
    if (!render) {
      paper_.UpdateMergedImages(&box);
      return;
    }
    try {
      pendingEnds_.push_back(box);
    } catch (const std::bad_alloc&) {
      flushPendingComposites();
      paper_.UpdateMergedImages(&box);
    }
  };
  if (points.has_value()) {
    sRect end = SBoxToSRect(endBox);
    const bool covered = ended && SRectClipToSize(end, paper_.PaperSize()) &&
                         end.x0 <= points->x0 && end.y0 <= points->y0 &&
                         end.x1 >= points->x1 && end.y1 >= points->y1;
    // Points outside the end's box (no engine makes them) still get their
    // composite, of the document as the stroke left it.
    if (!covered) merge(SRectToSBox(*points));
  }
  if (ended) merge(endBox);
  if (pendingEnds_.size() > kMaxPendingComposites) flushPendingComposites();
}

void CStrokePlayers::flushPendingComposites() {
  std::vector<sBox> boxes;
  boxes.swap(pendingEnds_);
  for (const sBox& box : boxes) paper_.UpdateMergedImages(&box);
}

void CStrokePlayers::composeWaiting() {
  flushPendingComposites();
  if (!pendingMerge_.has_value()) return;
  const sBox box = SRectToSBox(*pendingMerge_);
  paper_.UpdateMergedImages(&box);
}

void CStrokePlayers::dropPendingComposites() {
  pendingEnds_.clear();
  pendingMerge_.reset();
}

bool CStrokePlayers::playStrokeDraw(SEvPlayCursor& cur) {
  if (stroke_ == nullptr || !cur.has(enbPlayStroke)) return false;
  if (cur.playStrokeCnt >= cur.strokeCnt || cur.strokeCnt > kEvStrokePacketPoints) return false;
  const SStrokeData d = cur.strokeList[cur.playStrokeCnt];
  TFlowImage& flow = paper_.FlowImage();
  TStroke& s = *stroke_;
  if (cur.has(enbStroking)) {
    eEvApply added;
    if (s.m_versionID >= 5) {
      added = AnswerOf(paper_.eventStrokeAdd5(flow, s, d.x, d.y, d.p, false));
    } else if (s.m_versionID == 4) {
      added = AnswerOf(paper_.eventStrokeAdd4(flow, s, d.x, d.y, d.p, false));
    } else {
      // The oldest engines answer whether the point put a dab: never a refusal.
      added = paper_.EventStrokeAdd2(flow, s, d.x, d.y, d.p, nullptr, false, nullptr) ? eaDone
                                                                                     : eaNothing;
    }
    if (!PlaysOn(added)) return false;
  } else {
    if (!beginStroke(d)) return false;
    cur.flags.include(enbStroking);
  }
  refreshAfterPoint(d);
  ++cur.playStrokeCnt;
  return true;
}

bool CStrokePlayers::playStrokeEnd(SEvPlayCursor& cur) {
  if (stroke_ == nullptr) return false;
  cur.strokeCnt = 0;
  TStroke& s = *stroke_;
  if (cur.has(enbPlayShape)) {
    cur.flags.exclude(enbPlayShape);
    s.m_bRawPoint = false;
    s.m_bDrawShape = false;
    paper_.SetFigureStroke(false);
  }
  const bool drawn = cur.has(enbStroking);
  cur.flags.exclude(bEvEnbF(enbStroking) | enbPlayStroke | enbPlayStrokeWait | enbPlayStrokeEnd);
  // A stroke whose points never came has nothing on the document to end.
  if (!drawn) return true;
  TFlowImage& flow = paper_.FlowImage();
  sBox box{{{0, 0, 0, 0}}};
  eEvApply ended;
  if (s.m_versionID >= 5) {
    if (paper_.StrokeMngr5() == nullptr) return false;
    ended = paper_.applyStrokeEnd5(flow, s, box, false);
  } else if (s.m_versionID == 4) {
    if (paper_.StrokeMngr4() == nullptr) return false;
    ended = paper_.applyStrokeEnd4(flow, s, box, false);
  } else {
    ended = paper_.applyStrokeEnd(flow, s, box, false);
  }
  mergeAtStrokeEnd(box);
  return PlaysOn(ended);
}

void CStrokePlayers::restoreFigureSettings(SEvPlayCursor& cur) {
  if (stroke_ == nullptr || !cur.has(enbPlayShape)) return;
  setFigureSettings();
  cur.flags.exclude(enbPlayShape);
}

void CStrokePlayers::resetStrokeManagers() {
  paper_.resetStrokeManagers();
}
