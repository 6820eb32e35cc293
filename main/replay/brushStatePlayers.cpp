// The state packets a stroke is drawn with: the stroke's colours, switches
// and old-engine pen settings, the target layer, the gradation points and
// attributes, and the brush records of engine versions 4 and 5. Each record
// is checked whole before it is applied; a replayed record is stored in the
// recorder's cache with its valid flag set.
#include <cmath>

#include "main/brush/gradation.h"
#include "main/brush/gradeMap5.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/brush/strokeWriters.h"
#include "main/events/eventState.h"
#include "main/events/penVersionSets.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/replay/strokePlayers.h"
#include "main/replay/toolWindow.h"
#include "main/replay/playCursorScope.h"

namespace {

// The recorded program versions before this one kept transparency
// protection in the event flags.
constexpr int32_t kFirstVersionWithoutFlagProtection = 206;
// Bit of the event flags that carries transparency protection; playStrokeState reads it only for
// recordings older than version 206, and newer recordings have their protection applied elsewhere.
constexpr uint16_t kEvFlagProtectOld = 0x0004;
// "The active layer" or "the active mask" in a target record.
constexpr uint16_t kEvActiveIndex = 0xFFFF;

// Packs the three bytes with c[0] in the low byte, so {0x10, 0x20, 0x30} becomes 0x302010; the top
// byte stays zero.
Cardinal BGRColor(const uint8_t (&c)[3]) {
  return Cardinal(c[0]) | Cardinal(c[1]) << 8 | Cardinal(c[2]) << 16;
}

// Fails on the first NaN or infinite value. An empty list passes. Float fields are checked this
// way before a record reaches the cache or the stroke.
bool Finite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Reads a record of the kind and stores it in the cache; the cursor reports
// its flag to the recorder.
template <class R>
bool ReadAndCache(const CEventPacketReader& rd, SEvPlayCursor& cur, SEvStateCache& cache,
                  R SEvStateCache::*field, eEvEnbFlag flag, R& out) {
  // A failed read returns before the cache or the cursor is touched, so a damaged record leaves
  // the cached state and the recorder's flags as they were.
  if (!readStateRecord(rd, out)) return false;
  // The member pointer picks the cache slot, so one template serves every record kind that needs
  // no check beyond the read.
  cache.*field = out;
  cur.markState(flag);
  return true;
}

// A nib record's radius, flat rate and angle as the engine takes them: a
// damaged radius of 0 would stop the dab walk, so it enters at the editors'
// minimum, as the stroke managers clamp it.
SPenParam PenParamOf(const SEvPenParam& r) {
  SPenParam p{};
  // A recorded radius below kMinPenRadiusX100 is raised to it, and any larger radius passes
  // unchanged. The other three fields are copied as recorded.
  p.radius = r.radius < kMinPenRadiusX100 ? kMinPenRadiusX100 : r.radius;
  p.flatRate = r.flatRate;
  p.degree = r.degree;
  p.radiusMin = r.radiusMin;
  return p;
}

// The stroke settings both engine versions' stroke records carry.
template <class R>
SStrokeParam StrokeParamOf(const R& r) {
  SStrokeParam p{};
  p.enbPrsRadius = (r.flags & kEvStrokePrsRadius) != 0;
  p.enbPrsOpaque = (r.flags & kEvStrokePrsOpaque) != 0;
  p.opaque = r.opaque;
  p.prsGamma = r.prsGamma;
  // A damaged spacing of 0 would stop the dab walk.
  p.spacing = ClampStrokeSpacing(r.spacing);
  p.everyFreqR = r.everyFreqR;
  p.highDensityR = r.highDensityR;
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// Dispatch

bool CStrokePlayers::playStatePacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  // The scope is built from cur_ and cur before any handler runs, because every handler reaches
  // the cursor only through cur_.
  const CPlayCursorScope scope(cur_, cur);
  // Without a stroke there is nothing to apply the settings to, so every state packet fails.
  if (stroke_ == nullptr || pkt.hdr.group != kEvGroupState) return false;
  SEvStateCache* cache = getStateCache(mngr_);
  // Each handler writes the replayed record into this cache, so a missing cache refuses the packet
  // before anything changes.
  if (cache == nullptr) return false;
  const CEventPacketReader rd(mngr_, pkt);
  switch (pkt.hdr.code) {
    case escBgColor:
    case escGradPos:
    case escGradType:
    case escEvFlags:
    case escPenFlags:
    case escPenAttr:
    case escPenSize:
    case escPenEffect:
      // These eight codes share playStrokeState, which switches on the code again.
      return playStrokeState(rd, *cache);
    case escTrgtObj:
      return playTarget(rd, *cache);
    case escToneObj:
      return playToneObject(rd, *cache);
    case escToneID:
      return playToneID(rd, *cache);
    case escGradGroup:
      return playGradGroup(rd);
    case escPen4ShapeImage:
    case escPen5ShapeImage:
      return playPenShapeImage(rd, *cache);
    case escPen4ShapeID:
    case escPen5ShapeID:
      return playPenShapeID(rd, *cache);
    case escPen4Map:
    case escPen4Color:
    case escPen4Param:
    case escPen4Attr:
    case escPen4RenderMode:
    case escPen4RenderParam:
    case escPen4RenderOpt:
    case escPen4StrokeParam:
    case escPen5Map:
    case escPen5Color:
    case escPen5Param:
    case escPen5Attr:
    case escPen5RenderMode:
    case escPen5RenderParam:
    case escPen5RenderOpt:
    case escPen5StrokeParam:
      return playPenRecord(rd, *cache);
    default:
      // The text, ruler and filter-image codes go to the ruler and filter
      // players and the colour range (136) to the fill players before a
      // packet reaches here; any other code fails.
      return false;
  }
}

// ---------------------------------------------------------------------------
// The stroke and gradation states

bool CStrokePlayers::playStrokeState(const CEventPacketReader& rd, SEvStateCache& cache) {
  TStroke& s = *stroke_;
  switch (rd.packet().hdr.code) {
    case escBgColor: {
      SEvBgColor r;
      if (!ReadAndCache(rd, *cur_, cache, &SEvStateCache::bgColor, enbBgColor, r)) return false;
      // The colour goes to the stroke. The paper is shown while the hidden bit is clear, and the
      // pattern only while its bit is set.
      s.setBgCol(BGRColor(r.color));
      (void)paper_.switchVisCanvasColor((r.flags & kEvBgPaperHidden) == 0,
                                        (r.flags & kEvBgPatternShown) != 0, true);
      cur_->updt.include(updtRefresh);
      return true;
    }
    case escGradPos: {
      SEvGradPos r;
      if (!ReadAndCache(rd, *cur_, cache, &SEvStateCache::gradPos, enbGradPos, r)) return false;
      // The two fixed-point positions are passed on as they were recorded.
      paper_.setGradationFX(TPoint{r.fxpos0.x, r.fxpos0.y}, TPoint{r.fxpos1.x, r.fxpos1.y});
      return true;
    }
    case escGradType: {
      SEvGradType r;
      if (!readStateRecord(rd, r)) return false;
      // The three enum fields are range-checked before they are cast. The cache and the flag are
      // written only after setGradType accepts, so a refused type leaves the old one cached.
      if (r.kind >= gtMaxNum || r.map >= gmMaxNum || r.rep >= grMaxNum) return false;
      if (!paper_.setGradType(eGradType(r.kind), eGradMap(r.map), eGradRep(r.rep), r.repCnt))
        return false;
      cache.gradType = r;
      cur_->markState(enbGradType);
      return true;
    }
    case escEvFlags: {
      SEvFlags r;
      if (!ReadAndCache(rd, *cur_, cache, &SEvStateCache::evFlags, enbEvFlags, r)) return false;
      // Only the mask-enabled state comes from the record; the current mask visibility is passed
      // back unchanged.
      paper_.SetMaskFlags((r.flags & kEvFlagMaskEnabled) != 0, paper_.isMaskVisible());
      (void)s.switchScreenTone((r.flags & kEvFlagUseTone) != 0, false);
      (void)s.switchGradation((r.flags & kEvFlagUseGrad) != 0, false);
      // In recordings made before version 206 the same bit protects both the stroke and the active
      // layer's transparency. The layer window is refreshed only when the stroke's setting
      // actually changed.
      if (mngr_.getRecordedVersion() < kFirstVersionWithoutFlagProtection) {
        const bool on = (r.flags & kEvFlagProtectOld) != 0;
        if (s.switchMaskProtection(on, false)) cur_->updt.include(updtLayerWin);
        if (CLayerData* layer = paper_.getActiveLayerData()) layer->SetLockTransparent(on);
      }
      return true;
    }
    case escPenFlags: {
      SEvPenFlags r;
      if (!ReadAndCache(rd, *cur_, cache, &SEvStateCache::penFlags, enbPenFlags, r)) return false;
      // Each pen switch reads its own bit, so each one is set or cleared on every packet.
      s.SetPenIfSize((r.flags & kEvPenIfSize) != 0);
      s.SetPenIfTrans((r.flags & kEvPenIfTrans) != 0);
      s.SetPenIfEdge((r.flags & kEvPenIfEdge) != 0);
      return true;
    }
    case escPenAttr: {
      SEvPenAttr r;
      if (!readStateRecord(rd, r)) return false;
      // The draw mode must be below DM_MAX_NUM and the opacity must be finite. Both are checked
      // before the cache is written, so a refused record is neither cached nor applied.
      if (r.mode >= DM_MAX_NUM || !Finite({r.opaque})) return false;
      cache.penAttr = r;
      cur_->markState(enbPenAttr);
      s.SetDrawColor(BGRColor(r.color));
      s.SetDrawMode(TDrawMode(r.mode));
      s.setOpaque(r.opaque);
      return true;
    }
    case escPenSize: {
      SEvPenSize r;
      if (!readStateRecord(rd, r)) return false;
      // Both float fields are checked before caching for the same reason.
      if (!Finite({r.size, r.min})) return false;
      cache.penSize = r;
      cur_->markState(enbPenSize);
      s.SetPenWidth(r.size);
      s.SetPenMin(r.min);
      return true;
    }
    case escPenEffect: {
      SEvPenEffect r;
      if (!readStateRecord(rd, r)) return false;
      // All five floats must be finite before any of them reaches the stroke. The airbrush map is
      // then chosen from the record's gradmap field.
      if (!Finite({r.effect, r.env, r.speed, r.gamma, r.space})) return false;
      cache.penEffect = r;
      cur_->markState(enbPenEffect);
      s.SetPenEffect(r.effect);
      s.SetPenEnv(r.env);
      s.SetPenSpeed(r.speed);
      s.SetPenGamma(r.gamma);
      s.setPenSpacing(r.space);
      SelectAirbrushMap(&s, eAirMap(r.gradmap), true);
      return true;
    }
    default:
      return false;
  }
}

// 0xFFFF in either field resolves to the active layer or mask. The cache then stores the resolved
// indices rather than the marker.
bool CStrokePlayers::playTarget(const CEventPacketReader& rd, SEvStateCache& cache) {
  SEvTrgtObj r;
  if (!readStateRecord(rd, r)) return false;
  const int32_t layer = r.layer == kEvActiveIndex ? paper_.ActiveLayer() : int32_t(r.layer);
  const int32_t select =
      r.select == kEvActiveIndex ? paper_.getActiveMaskIndex() : int32_t(r.select);
  CLayerData* data = paper_.getLayerData(layer);
  // An index with no layer data fails here, before the mask or the layer is switched.
  if (data == nullptr) return false;
  // Another mask named by the target becomes current first; an index the
  // document lacks fails the packet before anything changes.
  if (select != paper_.getActiveMaskIndex()) {
    // Only a different mask is range-checked and activated; naming the current mask changes
    // nothing.
    if (select < 0 || select >= paper_.getMaskCount()) return false;
    if (!paper_.eventSelectActivate(paper_.FlowImage(), layer, select, false)) return false;
    cur_->updt.include(updtSelectWin);
  }

  // The first target packet, before enbTrgtObj is known, always activates the layer, even when it
  // is already active, and also refreshes the selection window.
  const bool known = mngr_.evEnbStat.contains(enbTrgtObj);
  if (!known || layer != paper_.ActiveLayer()) {
    if (!paper_.EventLayerActive(&paper_.FlowImage(), layer)) return false;
    cur_->updt.include(updtLayerWin);
  }
  if (!known) cur_->updt.include(updtSelectWin);
  // The stroke's mask protection follows the target layer's. The layer window is refreshed only
  // when the setting flipped.
  if (stroke_->switchMaskProtection(data->MaskProtected(), false))
    cur_->updt.include(updtLayerWin);
  stroke_->SetDrawLayer(layer);
  cache.trgtObj.layer = uint16_t(layer);
  cache.trgtObj.select = uint16_t(select);
  cur_->markState(enbTrgtObj);
  return true;
}

// ---------------------------------------------------------------------------
// The brush records of engine versions 4 and 5

bool CStrokePlayers::playPenRecord(const CEventPacketReader& rd, SEvStateCache& cache) {
  // The engine version comes from the code alone, which relies on every version-5 code lying at or
  // above escPen5Map and every version-4 code below it.
  const uint8_t code = rd.packet().hdr.code;
  const bool v5 = code >= escPen5Map;
  // The set holds, for one engine version, the cache member pointers and the state flags, so each
  // case below writes to the slot of its own version.
  const detail::SPenVersionSet& set = v5 ? detail::kPen5Set : detail::kPen4Set;
  // The bitmap nib may be absent; toNibs then updates only shapeObj_.
  CPenShapeObj* img = shapeImg_.get();
  // A nib setting reaches the nib and, when there is one, the bitmap nib.
  const auto toNibs = [&](const SGradeMapParam* map, const SPenParam* prm, const SPenAttr* attr) {
    // Each call passes exactly one of the three settings, with the other two null.
    shapeObj_->setData(map, prm, attr);
    if (img != nullptr) img->setDataOnly(map, prm, attr);
  };
  // The generic lambda lets one body drive either renderer type; only the renderer of the packet's
  // engine version is changed.
  const auto toRender = [&](auto&& apply) {
    if (v5)
      apply(*render5_);
    else
      apply(*render4_);
  };
  switch (code) {
    case escPen4Map:
    case escPen5Map: {
      SEvPenMap r;
      // The map type is checked before it is cast, and before anything is cached.
      if (!readStateRecord(rd, r) || r.mapType >= GMAP_MAX_NUM) return false;
      cache.*set.map = r;
      cur_->markState(set.mapFlag);
      const SGradeMapParam map{eGradeMap(r.mapType), r.flatRate, r.addRate};
      toNibs(&map, nullptr, nullptr);
      toRender([&](auto& render) { (void)render.changeGradeParam(map); });
      cur_->updt.include(updtPenShpWin);
      return true;
    }
    case escPen4Color:
    case escPen5Color: {
      SEvPenColor r;
      // The colour record is only cached and flagged. No nib or renderer receives it here.
      return ReadAndCache(rd, *cur_, cache, set.color, set.colorFlag, r);
    }
    case escPen4Param:
    case escPen5Param: {
      SEvPenParam r;
      if (!ReadAndCache(rd, *cur_, cache, set.param, set.paramFlag, r)) return false;
      // The raised radius goes to the nibs and the renderer, while the cache keeps the record
      // exactly as it was read.
      const SPenParam prm = PenParamOf(r);
      toNibs(nullptr, &prm, nullptr);
      toRender([&](auto& render) { (void)render.changePenParam(prm); });
      cur_->updt.include(updtPenShpWin);
      return true;
    }
    case escPen4Attr:
    case escPen5Attr: {
      SEvPenAttrEx r;
      if (!ReadAndCache(rd, *cur_, cache, set.attr, set.attrFlag, r)) return false;
      const SPenAttr attr{r.antiOff};
      toNibs(nullptr, nullptr, &attr);
      toRender([&](auto& render) { (void)render.changePenAttr(attr); });
      cur_->updt.include(updtPenShpWin);
      return true;
    }
    case escPen4RenderMode:
    case escPen5RenderMode: {
      SEvPenRenderMode r;
      if (!readStateRecord(rd, r)) return false;
      // The shape mode bound is inclusive: PSMODE_RealTimeXY itself is accepted.
      if (r.renderMode >= PRMODE_MAX_NUM || r.shapeMode > PSMODE_RealTimeXY) return false;
      cache.*set.mode = r;
      cur_->markState(set.modeFlag);
      SPenRenderAttr attr{};
      // The render version is always set to prVersion2, whatever the record says.
      attr.renderVersion = prVersion2;
      attr.renderMode = ePenRenderMode(r.renderMode);
      attr.subRenderMode = r.subRenderMode;
      attr.shapeMode = ePenShapeMode(r.shapeMode);
      attr.renderType = r.flags;
      toRender([&](auto& render) { (void)render.changeRenderMode(attr); });
      cur_->updt.include(updtPenMtdWin);
      return true;
    }
    case escPen4RenderParam:
    case escPen5RenderParam: {
      SEvPenRenderParam r;
      if (!ReadAndCache(rd, *cur_, cache, set.renderParam, set.renderParamFlag, r)) return false;
      SPenRenderAttr attr{};
      attr.param1 = r.param1;
      attr.param2 = r.param2;
      attr.param3 = r.param3;
      toRender([&](auto& render) { (void)render.changeRenderParam(attr, 7); });
      cur_->updt.include(updtPenMtdWin);
      return true;
    }
    case escPen4RenderOpt:
    case escPen5RenderOpt: {
      SEvPenRenderOpt r;
      // Like the colour, the option record is only cached and flagged; its only other effect is a
      // refresh of the method window.
      if (!ReadAndCache(rd, *cur_, cache, set.opt, set.optFlag, r)) return false;
      cur_->updt.include(updtPenMtdWin);
      return true;
    }
    case escPen4StrokeParam: {
      SEvPen4StrokeParam r;
      if (!readStateRecord(rd, r)) return false;
      // Version-4 stroke records carry no interpolation, so linear is always used.
      SStrokeParam p = StrokeParamOf(r);
      p.interpolateType = iptLinear;
      cache.pen4StrokeParam = r;
      cur_->markState(enbPen4StrokeParam);
      paper_.SetStrokeParam4(p);
      cur_->updt.include(updtPenMtdWin);
      return true;
    }
    case escPen5StrokeParam: {
      SEvPen5StrokeParam r;
      // The interpolation bound is inclusive, so iptBSpline is accepted. The record is refused
      // before anything is cached.
      if (!readStateRecord(rd, r) || r.interpolateType > iptBSpline) return false;
      SStrokeParam p = StrokeParamOf(r);
      p.smooth = r.smooth;
      p.interpolateType = eInterpolateType(r.interpolateType);
      p.strokeVersion = r.version;
      cache.pen5StrokeParam = r;
      cur_->markState(enbPen5StrokeParam);
      paper_.SetStrokeParam5(p);
      cur_->updt.include(updtPenMtdWin);
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// The replayed brush for the window

bool CStrokePlayers::GetPaintParam(SPenRenderAttr& attr, SStrokeParam& prm) {
  // The stroke and both renderers are required even though only one renderer is read at a given
  // paint level.
  if (stroke_ == nullptr || render4_ == nullptr || render5_ == nullptr) return false;
  const ePaintLevel level = paper_.getActPaintLevel();
  // The active paint level picks the engine. Any level other than 4 or 5 fails without touching
  // attr or prm.
  if (level == PAINT_LEVEL_Qr4) {
    if (paper_.StrokeMngr4() == nullptr) return false;
    attr = render4_->getRenderAttr();
    paper_.StrokeMngr4()->getParam(prm);
  } else if (level == PAINT_LEVEL_Qr5) {
    if (paper_.StrokeMngr5() == nullptr) return false;
    attr = render5_->getRenderAttr();
    paper_.StrokeMngr5()->getParam(prm);
  } else {
    return false;
  }
  // The tool window shows one density map object, the version-4 renderer's;
  // at level 5 it lends it the version-5 map's parameters for the hand-over.
  const SGradeMapParam saved = render4_->getGradeParam();
  // At level 5 the version-4 map lends the version-5 parameters only for the SetPlayPenMtd call.
  // The saved values are put back right after, so the version-4 brush being replayed keeps its own
  // map.
  if (level == PAINT_LEVEL_Qr5) (void)render4_->changeGradeParam(render5_->getMapObj().getParam());
  (void)SetPlayPenMtd(render4_->getMapObj(), getPlayPenShapeObj(), attr, prm,
                      stroke_->m_bUseGradation, stroke_->m_bUseTone);
  (void)render4_->changeGradeParam(saved);
  return true;
}

// Without a stroke this reports no change.
bool CStrokePlayers::isStrokeChanged() const {
  return stroke_ != nullptr && stroke_->m_changed;
}

// Returns the flag as it was before the change. Without a stroke it returns false and sets
// nothing, which looks the same as a previous false.
bool CStrokePlayers::setStrokeChanged(bool sw) {
  if (stroke_ == nullptr) return false;
  const bool previous = stroke_->m_changed;
  stroke_->SetChanged(sw);
  return previous;
}
