/*
 * Records the program's settings as state packets and keeps the last recorded value of each in a
 * cache that the manager creates on first use. A state writer builds a record; WriteCachedState
 * then uses the record's rule and the manager's evEnbStat validity flags to decide whether to
 * leave it or to store it in the cache, mark it valid and write it. Group writers gather the
 * settings from the manager's installed state source and write their packets in a fixed order,
 * stopping at the first error. The text packets, the system time packet, their readers and the
 * conversions between edit-text characters and their packet form complete the code.
 */
#include "main/events/eventState.h"

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "main/brush/gradMngr.h"

#include "main/events/eventStateObjects.h"
#include "main/events/eventStateSource.h"
#include "main/events/penVersionSets.h"
#include "main/system/leBytes.h"
#include "main/text/textData.h"

namespace {

void DeleteStateCache(SEvStateCache* cache) {
  delete cache;
}

void DeleteGradGroup(CColorSlotGroup* group) {
  delete group;
}

// The fixed part of the gradation colours packet.
constexpr uint32_t kGradGroupFixed = 12;

// ---------------------------------------------------------------------------
// Writing a cached state

// When a valid state is left as recorded. An invalid one (never recorded, or
// its packet undone) is always written again.
enum class RewriteRule : uint8_t {
  kIfChanged,  // unchanged while byte-equal to the cache
  kOnce,       // unchanged whatever the fresh value
  kAlways,     // written for every event
};

// The writer of a cached state: unchanged by the rule, or the cache takes the
// fresh record, becomes valid and is written.
template <class R>
eEvStateWrite WriteCachedState(CEventMngr& mngr, uint8_t code, eEvEnbFlag flag,
                               R SEvStateCache::*field, const R& fresh,
                               RewriteRule rule = RewriteRule::kIfChanged) {
  // Not recording counts as unchanged, so group writers pass through without writing.
  if (!mngr.canRecord()) return eswUnchanged;
  SEvStateCache* c = getStateCache(mngr);
  // An error rather than unchanged, so that the calling group stops.
  if (c == nullptr) return StateWriteFail();
  R& cache = c->*field;
  return writeStateIfChanged(mngr, code, flag, cache, [&] {
    // Validity comes from evEnbStat, not from the cache: a cleared flag forces a write even when
    // the cache still holds the fresh value. kAlways never takes this branch.
    if (mngr.evEnbStat.contains(flag) &&
        (rule == RewriteRule::kOnce ||
         (rule == RewriteRule::kIfChanged && EvRecordsEqual(cache, fresh))))
      return eswUnchanged;
    // The cache and the flag change together, so a later call compares against what this one
    // recorded.
    cache = fresh;
    mngr.evEnbStat.include(flag);
    return eswWritten;
  });
}

// Stored as blue, green, red; the alpha of c is dropped.
void SetBGR(uint8_t (&dst)[3], sBGRA c) {
  dst[0] = c.B;
  dst[1] = c.G;
  dst[2] = c.R;
}

// ---------------------------------------------------------------------------
// Brush records from the engine's settings

SEvPenMap MakePenMap(const SEvPenEngineState& s) {
  SEvPenMap r;
  r.mapType = s.mapParam.mapType;
  // Engine values are cut to 16 bits here and in the other record builders.
  r.flatRate = uint16_t(s.mapParam.flatRate);
  r.addRate = uint16_t(s.mapParam.addRate);
  return r;
}

SEvPenColor MakePenColor(const SEvPenEngineState& s) {
  SEvPenColor r;
  r.fgCol = s.fgCol;
  r.bgCol = s.bgCol;
  return r;
}

SEvPenParam MakePenParam(const SEvPenEngineState& s) {
  SEvPenParam r;
  r.radius = uint16_t(s.penParam.radius);
  r.radiusMin = uint16_t(s.penParam.radiusMin);
  r.flatRate = uint16_t(s.penParam.flatRate);
  r.degree = uint16_t(s.penParam.degree);
  r.shapeType = s.shapeType;
  return r;
}

SEvPenAttrEx MakePenAttrEx(const SEvPenEngineState& s) {
  SEvPenAttrEx r;
  r.antiOff = s.penAttr.antiOff;
  return r;
}

SEvPenRenderMode MakePenRenderMode(const SEvPenEngineState& s) {
  SEvPenRenderMode r;
  r.flags = s.renderAttr.renderType;
  r.renderMode = s.renderAttr.renderMode;
  r.subRenderMode = s.renderAttr.subRenderMode;
  r.shapeMode = s.renderAttr.shapeMode;
  return r;
}

SEvPenRenderParam MakePenRenderParam(const SEvPenEngineState& s) {
  SEvPenRenderParam r;
  r.param1 = s.renderAttr.param1;
  r.param2 = s.renderAttr.param2;
  r.param3 = s.renderAttr.param3;
  return r;
}

SEvPenRenderOpt MakePenRenderOpt(const SEvPenEngineState& s) {
  SEvPenRenderOpt r;
  // Each engine switch becomes one bit; with both switches off the flags are 0.
  r.flags = uint16_t((s.useGrad ? kEvRenderOptGrad : 0) | (s.useTone ? kEvRenderOptTone : 0));
  return r;
}

// Shared by both stroke records, so the pressure bits mean the same in each version.
uint16_t StrokeFlags(const SStrokeParam& p) {
  return uint16_t((p.enbPrsRadius ? kEvStrokePrsRadius : 0) |
                  (p.enbPrsOpaque ? kEvStrokePrsOpaque : 0));
}

SEvPen4StrokeParam MakePen4StrokeParam(const SEvPenEngineState& s) {
  const SStrokeParam& p = s.strokeParam;
  SEvPen4StrokeParam r;
  r.flags = StrokeFlags(p);
  r.opaque = uint16_t(p.opaque);
  r.prsGamma = uint16_t(p.prsGamma);
  r.spacing = uint16_t(p.spacing);
  r.everyFreqR = uint16_t(p.everyFreqR);
  r.highDensityR = uint16_t(p.highDensityR);
  return r;
}

SEvPen5StrokeParam MakePen5StrokeParam(const SEvPenEngineState& s) {
  const SStrokeParam& p = s.strokeParam;
  SEvPen5StrokeParam r;
  r.flags = StrokeFlags(p);
  r.opaque = uint16_t(p.opaque);
  // Unlike the version-4 record, version 5 also carries the stroke version, the smoothing and the
  // interpolation type.
  r.version = uint16_t(p.strokeVersion);
  r.prsGamma = uint16_t(p.prsGamma);
  r.spacing = uint16_t(p.spacing);
  r.everyFreqR = uint16_t(p.everyFreqR);
  r.highDensityR = uint16_t(p.highDensityR);
  r.smooth = uint8_t(p.smooth);
  r.interpolateType = p.interpolateType;
  return r;
}

// The set supplies the packet codes, validity flags and cache members of one pen engine version,
// so the same order serves versions 4 and 5. Only the stroke record's type differs, hence the
// template parameter. Packets go map, colour, parameters, attributes, shape, render mode, render
// parameters, options, then stroke.
template <class RStroke>
bool WritePenSet(CEventMngr& mngr, const detail::SPenVersionSet& set, const SEvPenEngineState& s,
                 RStroke SEvStateCache::*strokeField, const RStroke& stroke) {
  // Every write must avoid an error. The && chain stops at the first failing packet, and the
  // packets already written stay in the stream.
  const auto ok = [](eEvStateWrite r) { return r != eswError; };
  return ok(WriteCachedState(mngr, set.mapCode, set.mapFlag, set.map, MakePenMap(s))) &&
         ok(WriteCachedState(mngr, set.colorCode, set.colorFlag, set.color, MakePenColor(s))) &&
         ok(WriteCachedState(mngr, set.paramCode, set.paramFlag, set.param, MakePenParam(s))) &&
         ok(WriteCachedState(mngr, set.attrCode, set.attrFlag, set.attr, MakePenAttrEx(s))) &&
         ok(detail::WritePenShapeState(mngr, set.v5, s)) &&
         ok(WriteCachedState(mngr, set.modeCode, set.modeFlag, set.mode, MakePenRenderMode(s))) &&
         ok(WriteCachedState(mngr, set.renderParamCode, set.renderParamFlag, set.renderParam,
                             MakePenRenderParam(s))) &&
         ok(WriteCachedState(mngr, set.optCode, set.optFlag, set.opt, MakePenRenderOpt(s))) &&
         ok(WriteCachedState(mngr, set.strokeCode, set.strokeFlag, strokeField, stroke));
}

// ---------------------------------------------------------------------------
// Gathering the settings from the document, its stroke and its engines, which
// hand them over through the source they install. Without a source,
// CEventMngr's own group writers fail while recording rather than record an
// event without its states.
bool GatherBasicState(const CEventMngr& mngr, SEvBasicState& s) {
  // False when no source is installed or when the source cannot supply the settings. The two
  // gatherers below behave the same way.
  return mngr.stateSource != nullptr && mngr.stateSource->gatherBasicState(s);
}

bool GatherPenState(const CEventMngr& mngr, SEvPenState& s) {
  return mngr.stateSource != nullptr && mngr.stateSource->gatherPenState(s);
}

bool GatherAllState(const CEventMngr& mngr, SEvAllState& s) {
  return mngr.stateSource != nullptr && mngr.stateSource->gatherAllState(s);
}

}  // namespace

// ---------------------------------------------------------------------------
// Results

eEvStateWrite StateWriteFail() {
  return eswError;
}

// ---------------------------------------------------------------------------
// The cache

SEvStateCache* getStateCache(CEventMngr& mngr) {
  // Created on the first request and reused afterwards. std::nothrow turns an allocation failure
  // into a null result instead of an exception.
  if (!mngr.stateCache) {
    SEvStateCache* c = new (std::nothrow) SEvStateCache();
    if (c == nullptr) return nullptr;
    // The deleter is a plain function pointer, matching the member's declared type.
    mngr.stateCache =
        std::unique_ptr<SEvStateCache, void (*)(SEvStateCache*)>(c, &DeleteStateCache);
  }
  return mngr.stateCache.get();
}

// ---------------------------------------------------------------------------
// Writers of the cached states

eEvStateWrite writeAppStatus(CEventMngr& mngr) {
  SEvAppStat r;
  // The version is fixed, so under the default rule this packet is written only while its state is
  // invalid.
  r.verMajor = SEvAppStat::kVerMajor;
  r.verMinor = SEvAppStat::kVerMinor;
  return WriteCachedState(mngr, escAppStat, enbAppStat, &SEvStateCache::appStat, r);
}

eEvStateWrite writePaperStatus(CEventMngr& mngr, const SEvBasicState& s) {
  SEvPaperStat r;
  r.layerBindVersion = s.layerBindVersion;
  // Once recorded the paper state is not repeated, whatever its value. When
  // it is not valid (never recorded, or its packet was undone) it is written
  // again even if the stale cache happens to hold the same value: the stream
  // no longer carries it, and a replay would fall back to the version the
  // application state implies.
  return WriteCachedState(mngr, escPaperStat, enbPaperStat, &SEvStateCache::paperStatus, r,
                          RewriteRule::kOnce);
}

eEvStateWrite writePaperColor(CEventMngr& mngr, const SEvBasicState& s) {
  SEvPaperColor r;
  SetBGR(r.color, s.paperColor);
  return WriteCachedState(mngr, escPaperColor, enbPaperColor, &SEvStateCache::paperColor, r);
}

eEvStateWrite writeBgColor(CEventMngr& mngr, const SEvBasicState& s) {
  SEvBgColor r;
  SetBGR(r.color, s.bgColor);
  r.flags = uint8_t((s.paperColorHidden ? kEvBgPaperHidden : 0) |
                    (s.bgPatternShown ? kEvBgPatternShown : 0));
  return WriteCachedState(mngr, escBgColor, enbBgColor, &SEvStateCache::bgColor, r);
}

eEvStateWrite writeGradPos(CEventMngr& mngr, const SEvBasicState& s) {
  SEvGradPos r;
  r.fxpos0 = s.gradPos0;
  r.fxpos1 = s.gradPos1;
  return WriteCachedState(mngr, escGradPos, enbGradPos, &SEvStateCache::gradPos, r);
}

eEvStateWrite writeGradType(CEventMngr& mngr, const SEvBasicState& s) {
  SEvGradType r;
  r.kind = s.gradKind;
  r.map = s.gradMap;
  r.rep = s.gradRep;
  r.repCnt = s.gradRepCnt;
  return WriteCachedState(mngr, escGradType, enbGradType, &SEvStateCache::gradType, r);
}

eEvStateWrite writeTrgtObj(CEventMngr& mngr, const SEvBasicState& s) {
  SEvTrgtObj r;
  r.layer = uint16_t(s.activeLayer);
  r.select = uint16_t(s.activeMask);
  // kAlways: the target layer and mask are written for every call while recording, even when they
  // are unchanged.
  return WriteCachedState(mngr, escTrgtObj, enbTrgtObj, &SEvStateCache::trgtObj, r,
                          RewriteRule::kAlways);
}

eEvStateWrite writeEvFlags(CEventMngr& mngr, const SEvBasicState& s) {
  SEvFlags r;
  // Three switches become bits. writeGradGroup later reads the gradation bit back from the cache.
  r.flags = uint16_t((s.maskEnabled ? kEvFlagMaskEnabled : 0) | (s.useTone ? kEvFlagUseTone : 0) |
                     (s.useGrad ? kEvFlagUseGrad : 0));
  return WriteCachedState(mngr, escEvFlags, enbEvFlags, &SEvStateCache::evFlags, r);
}

eEvStateWrite writePenFlags(CEventMngr& mngr, const SEvPenState& s) {
  SEvPenFlags r;
  r.flags = uint16_t((s.penIfSize ? kEvPenIfSize : 0) | (s.penIfTrans ? kEvPenIfTrans : 0) |
                     (s.penIfEdge ? kEvPenIfEdge : 0));
  return WriteCachedState(mngr, escPenFlags, enbPenFlags, &SEvStateCache::penFlags, r);
}

eEvStateWrite writePenAttr(CEventMngr& mngr, const SEvPenState& s) {
  SEvPenAttr r;
  SetBGR(r.color, s.drawColor);
  r.mode = s.drawMode;
  r.opaque = s.opaque;
  return WriteCachedState(mngr, escPenAttr, enbPenAttr, &SEvStateCache::penAttr, r);
}

eEvStateWrite writePenSize(CEventMngr& mngr, const SEvPenState& s) {
  SEvPenSize r;
  r.size = s.size;
  r.min = s.minSize;
  return WriteCachedState(mngr, escPenSize, enbPenSize, &SEvStateCache::penSize, r);
}

eEvStateWrite writePenEffect(CEventMngr& mngr, const SEvPenState& s) {
  SEvPenEffect r;
  r.effect = s.effect;
  r.env = s.env;
  r.speed = s.speed;
  r.gamma = s.gamma;
  r.space = s.spacing;
  r.gradmap = s.gradMap;
  return WriteCachedState(mngr, escPenEffect, enbPenEffect, &SEvStateCache::penEffect, r);
}

eEvStateWrite writeGradGroup(CEventMngr& mngr, bool always) {
  // Not recording counts as unchanged, as it does for the cached states.
  if (!mngr.canRecord()) return eswUnchanged;
  SEvStateCache* c = getStateCache(mngr);
  if (c == nullptr) return StateWriteFail();
  // In the ordinary path the gradation packet depends on the cached event flags, so they must
  // already be valid; an invalid flag is an error, and a cleared gradation bit means there is
  // nothing to record. A true always skips both tests.
  if (!always) {
    if (!mngr.evEnbStat.contains(enbEvFlags)) return StateWriteFail();
    if ((c->evFlags.flags & kEvFlagUseGrad) == 0) return eswUnchanged;
  }
  // Without colours to record the event would replay with whatever
  // gradation the player holds.
  const CGradObj* grad =
      mngr.ownerGradMngr != nullptr ? mngr.ownerGradMngr->getModifiedGrad() : nullptr;
  // A missing manager, no modified gradation, or colour slots that are not packed are all errors.
  if (grad == nullptr || !grad->crsg->isPacked()) return StateWriteFail();
  const CColorSlotGroup& stops = *grad->crsg;
  // Skipped only while the packet is valid and the last recorded stops compare equal.
  if (mngr.evEnbStat.contains(enbGradGroup) && mngr.curGradGroup != nullptr &&
      mngr.curGradGroup->compare(stops))
    return eswUnchanged;
  try {
    std::vector<uint8_t> slots;
    // The image length is stored in 16 bits, so a longer image is refused; 70000 bytes, for
    // example, fails.
    if (!stops.getSlotImage(slots) || slots.size() > 0xFFFF) return StateWriteFail();
    // The holder of the recorded stops is created on the first write and reused after that.
    if (mngr.curGradGroup == nullptr)
      mngr.curGradGroup = {new CColorSlotGroup(16), &DeleteGradGroup};
    uint8_t fixed[kGradGroupFixed] = {};
    fixed[0] = grad->attr.gradType;
    fixed[1] = grad->attr.gradMap;
    fixed[2] = grad->attr.gradRep;
    // Little-endian values: the repeat count at bytes 4–5 and the slot image length at 6–7. Byte 3
    // and bytes 8–11 stay zero.
    le::Store16(&fixed[4], uint16_t(grad->attr.gradRepCnt));
    le::Store16(&fixed[6], uint16_t(slots.size()));
    if (!mngr.writePacketHdr(kEvGroupState, escGradGroup, fixed, kGradGroupFixed, slots.data(),
                             uint32_t(slots.size())))
      return StateWriteFail();
    // The stops are copied only after the packet is written, so the next comparison sees what the
    // stream holds.
    if (!stops.CopyAll(*mngr.curGradGroup)) return StateWriteFail();
  } catch (const std::bad_alloc&) {
    return StateWriteFail();
  }
  // The packet is marked valid only once both the write and the copy have succeeded.
  mngr.evEnbStat.include(enbGradGroup);
  return eswWritten;
}

// ---------------------------------------------------------------------------
// Groups

bool writeBasicStatus(CEventMngr& mngr, const SEvBasicState& s) {
  if (!mngr.canRecord()) return true;
  // The application state packet comes first in the group.
  if (!mngr.writeControlStatus()) return false;
  using Writer = eEvStateWrite (*)(CEventMngr&, const SEvBasicState&);
  static constexpr Writer kWriters[] = {writePaperStatus, writePaperColor, writeBgColor,
                                        writeGradPos,     writeGradType,   writeTrgtObj,
                                        writeEvFlags};
  // Order matters: writeEvFlags runs before writeGradGroup, which reads the cached flag that
  // writeEvFlags set. Any error stops the group, and packets already written stay.
  for (Writer w : kWriters) {
    if (w(mngr, s) == eswError) return false;
  }
  if (writeToneState(mngr) == eswError) return false;
  return writeGradGroup(mngr, false) != eswError;
}

// There is no recording test here: each writer answers unchanged when not recording.
bool writePenStatus(CEventMngr& mngr, const SEvPenState& s) {
  using Writer = eEvStateWrite (*)(CEventMngr&, const SEvPenState&);
  static constexpr Writer kWriters[] = {writePenFlags, writePenAttr, writePenSize, writePenEffect};
  for (Writer w : kWriters) {
    if (w(mngr, s) == eswError) return false;
  }
  return true;
}

bool writeAllStatus(CEventMngr& mngr, const SEvAllState& s) {
  if (!mngr.canRecord()) return true;
  // Groups are written in the order basic, pen, version 4, version 5; the first failure stops the
  // rest.
  return writeBasicStatus(mngr, s.basic) && writePenStatus(mngr, s.pen) &&
         writePen4Status(mngr, s.pen4) && writePen5Status(mngr, s.pen5);
}

bool writePen4Status(CEventMngr& mngr, const SEvPenEngineState& s) {
  return WritePenSet(mngr, detail::kPen4Set, s, &SEvStateCache::pen4StrokeParam,
                     MakePen4StrokeParam(s));
}

bool writePen5Status(CEventMngr& mngr, const SEvPenEngineState& s) {
  return WritePenSet(mngr, detail::kPen5Set, s, &SEvStateCache::pen5StrokeParam,
                     MakePen5StrokeParam(s));
}

// ---------------------------------------------------------------------------
// CEventMngr's members of the state packets

bool CEventMngr::startRecording(TStroke* strk, CToneMngr* tone, int32_t bk, int32_t fr) {
  // If the manager cannot start, the status is left as it was and nothing is written.
  if (!start(strk, tone, bk, fr)) return false;
  curStatus = esRecording;
  return writeAppStatus(*this) != eswError;
}

bool CEventMngr::writeControlStatus() {
  if (!canRecord()) return true;
  return writeAppStatus(*this) != eswError;
}

bool CEventMngr::writeBasicStatus() {
  if (!canRecord()) return true;
  SEvBasicState s;
  // The settings are gathered fresh from the source on every call.
  if (!GatherBasicState(*this, s)) return false;
  return ::writeBasicStatus(*this, s);
}

bool CEventMngr::writePenStatus() {
  if (!canRecord()) return true;
  SEvPenState s;
  if (!GatherPenState(*this, s)) return false;
  return ::writePenStatus(*this, s);
}

bool CEventMngr::writeAllStatus() {
  if (!canRecord()) return true;
  SEvAllState s;
  if (!GatherAllState(*this, s)) return false;
  return ::writeAllStatus(*this, s);
}

bool CEventMngr::writeInfoSysTime() {
  if (!canRecord()) return true;
  SYSTEMTIME st;
  GetSystemTime(st);
  return ::writeInfoSysTime(*this, st);
}

bool CEventMngr::writeInfoAll() {
  if (!canRecord()) return true;
  // writeInfoAll writes only the system time packet.
  return writeInfoSysTime();
}

// ---------------------------------------------------------------------------
// Text and information packets

bool writeFontAttr(CEventMngr& mngr, const LOGFONTW& lf, int16_t spac, int16_t lead) {
  if (!mngr.canRecord()) return true;
  SEvStateCache* c = getStateCache(mngr);
  if (c == nullptr) return false;
  // Reset first, so any field not set below holds its default rather than an earlier font's value.
  c->fontAttr = SEvFontAttr{};
  c->fontAttr.lf = lf;
  c->fontAttr.spacing = spac;
  c->fontAttr.leading = lead;
  // Unlike the cached states, this packet is written on every call with no comparison. Its flag is
  // marked valid before the write.
  mngr.evEnbStat.include(enbFontAttr);
  const auto bytes = StoreEvRecord(c->fontAttr);
  return mngr.writePacketHdr(kEvGroupState, escFontAttr, bytes.data(), SEvFontAttr::kSize);
}

bool writeFontText(CEventMngr& mngr, std::u16string_view text) {
  if (!mngr.canRecord()) return true;
  // The length word counts the text's bytes and its terminating zero.
  constexpr size_t kMaxChars = (0xFFFF - 2) / 2;
  // (0xFFFF - 2) / 2 gives 32766 units; their 65532 bytes plus the two-byte zero make 65534, which
  // fits the length word.
  if (text.size() > kMaxChars) return false;
  SEvStateCache* c = getStateCache(mngr);
  if (c == nullptr) return false;
  const uint16_t n = uint16_t(text.size() * 2 + 2);
  try {
    // The body is zero-filled, so the terminating zero is already in place. "AB" gives n = 6 and
    // an eight-byte body: 6 in bytes 0–1, then A, B and zero as 16-bit units.
    std::vector<uint8_t> body(2 + size_t(n), 0);
    le::Store16(&body[0], n);
    for (size_t i = 0; i < text.size(); ++i)
      le::Store16(&body[2 + 2 * i], text[i]);
    // The first two bytes form the fixed part; the n text bytes form the variable part.
    if (!mngr.writePacketHdr(kEvGroupState, escFontText, body.data(), 2, body.data() + 2, n))
      return false;
    // The cached text and its validity flag change only after the packet is written.
    c->fontText.assign(text);
  } catch (const std::bad_alloc&) {
    return false;
  }
  mngr.evEnbStat.include(enbFontText);
  return true;
}

bool writeCreateTextLayer(CEventMngr& mngr, int32_t idx, int32_t w, int32_t h, uint8_t lm,
                          uint8_t trn) {
  if (!mngr.canRecord()) return true;
  SEvCreateTextLayer r;
  // The index is cut to 16 bits; the flags are always zero.
  r.idx = uint16_t(idx);
  r.width = w;
  r.height = h;
  r.blendMode = lm;
  r.opacity = trn;
  r.flags = 0;
  const auto bytes = StoreEvRecord(r);
  CFlagWhileWriting flag(mngr, enbTextLayer);
  return mngr.writePacketHdr(kEvGroupState, escCreateTextLayer, bytes.data(),
                             SEvCreateTextLayer::kSize);
}

namespace {

bool WriteTextData(CEventMngr& mngr, const SEvTextData& r) {
  SEvStateCache* c = getStateCache(mngr);
  if (c == nullptr) return false;
  // The cache takes the record before the packet is written, so a failed write still leaves the
  // cache changed.
  c->textData = r;
  const auto bytes = StoreEvRecord(r);
  return mngr.writePacketHdr(kEvGroupState, escTextData, bytes.data(), SEvTextData::kSize);
}

}  // namespace

bool writeFontAttr2(CEventMngr& mngr, int32_t idx, int32_t length, uint8_t align, bool vert,
                    bool mask) {
  if (!mngr.canRecord()) return true;
  // The length must fit the 16-bit field; negative lengths are refused too.
  if (length < 0 || length > 0xFFFF) return false;
  SEvTextData r;
  r.idx = uint16_t(idx);
  r.length = uint16_t(length);
  r.align = align;
  r.vert = vert ? 1 : 0;
  r.mask = mask ? 1 : 0;
  CFlagWhileWriting flag(mngr, enbFontAttr);
  return WriteTextData(mngr, r);
}

bool writeFontAttr2(CEventMngr& mngr, int32_t idx, const TFontList& textList, uint8_t initVer) {
  if (!mngr.canRecord()) return true;
  const int32_t length = textList.Count();
  if (length > 0xFFFF) return false;
  SEvTextData r;
  r.idx = uint16_t(idx);
  r.length = uint16_t(length);
  r.align = uint8_t(textList.FAlign);
  r.vert = textList.FVert ? 1 : 0;
  r.mask = textList.FMask ? 1 : 0;
  // The initial version travels in resv2.
  r.resv2 = initVer;
  return WriteTextData(mngr, r);
}

bool writeFontText2(CEventMngr& mngr, const SEvTextChar& ch, uint8_t code) {
  if (!mngr.canRecord()) return true;
  // Only the two character codes are accepted. The overload that converts first repeats the same
  // test.
  if (code != escTextChar && code != escPasteTextChar) return false;
  try {
    std::array<uint8_t, SEvTextChar::kSize> fixed;
    // StoreEvTextChar can refuse a character, and then nothing is written.
    if (!StoreEvTextChar(ch, fixed)) return false;
    const std::vector<uint8_t> outLine = StoreEvTextOutLine(ch);
    CFlagWhileWriting flag(mngr, enbFontText);
    // The fixed character record first, then the outline segments as the variable part.
    return mngr.writePacketHdr(kEvGroupState, code, fixed.data(), SEvTextChar::kSize,
                               outLine.data(), uint32_t(outLine.size()));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool EvTextCharFrom(const TEditTextData& obj, SEvTextChar& out) {
  // A character with more outline segments than the packet allows is refused before anything is
  // built.
  if (obj.outLine.size() > SEvTextChar::kMaxOutLineSegments) return false;
  const TFontData* fd = obj.FFontData.get();
  const TFont* font = fd != nullptr ? fd->FFont.get() : nullptr;
  // The text chunks of documents refuse the same sizes: a cut size would
  // replay as another font.
  if (font != nullptr && (font->Size < INT16_MIN || font->Size > INT16_MAX)) return false;
  // The work happens on a local record that is moved into out only at the end, so out stays
  // untouched on any failure.
  try {
    SEvTextChar ch;
    ch.character = obj.FCharacter;
    uint32_t flags = 0;
    // Without a font, the face, charset, size and font style flags keep their defaults.
    if (font != nullptr) {
      ch.faceName = font->Name;
      ch.charSet = font->Charset;
      ch.fontSize = uint16_t(font->Size);
      if ((font->Style & fsItalic) != 0) flags |= kEvTextItalic;
      if ((font->Style & fsBold) != 0) flags |= kEvTextBold;
      if ((font->Style & fsUnderline) != 0) flags |= kEvTextUnderline;
      if ((font->Style & fsStrikeOut) != 0) flags |= kEvTextStrikeOut;
    }
    if (fd != nullptr) {
      ch.textMetric = fd->FTextInfo;
      ch.glyphMetric = fd->FGlyphInfo;
    }
    const SStyleData& style = obj.FStyleData;
    if (style.border) flags |= kEvTextBorder;
    if (style.outline) flags |= kEvTextOutline;
    if (style.antialias) flags |= kEvTextAntiAlias;
    ch.kerning = style.kerning;
    ch.leading = style.leading;
    ch.color = style.color;
    ch.styleFlags = flags;
    ch.outLine.reserve(obj.outLine.size());
    for (const SApproximateCurve& c : obj.outLine)
      ch.outLine.push_back({c.startPoint.x, c.startPoint.y, c.endPoint.x, c.endPoint.y});
    out = std::move(ch);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

std::unique_ptr<TEditTextData> EditTextFromEvChar(const SEvTextChar& ch) {
  try {
    auto e = std::make_unique<TEditTextData>();
    e->FCharacter = ch.character;
    SStyleData& style = e->FStyleData;
    style.kerning = ch.kerning;
    style.leading = ch.leading;
    style.color = ch.color;
    style.border = (ch.styleFlags & kEvTextBorder) != 0;
    style.outline = (ch.styleFlags & kEvTextOutline) != 0;
    style.antialias = (ch.styleFlags & kEvTextAntiAlias) != 0;
    // A font is always created, so the result has font data even when the recorded character had
    // none.
    auto font = std::make_unique<TFont>();
    font->Name = ch.faceName;
    font->Charset = ch.charSet;
    // The writers store the point size in 16 bits after refusing any size
    // outside the signed range.
    font->Size = int16_t(ch.fontSize);
    // The font colour is taken from the style colour.
    font->Color = ch.color;
    if ((ch.styleFlags & kEvTextItalic) != 0) font->Style |= fsItalic;
    if ((ch.styleFlags & kEvTextBold) != 0) font->Style |= fsBold;
    if ((ch.styleFlags & kEvTextUnderline) != 0) font->Style |= fsUnderline;
    if ((ch.styleFlags & kEvTextStrikeOut) != 0) font->Style |= fsStrikeOut;
    e->FFontData = std::make_unique<TFontData>();
    e->FFontData->FFont = std::move(font);
    e->FFontData->FTextInfo = ch.textMetric;
    e->FFontData->FGlyphInfo = ch.glyphMetric;
    e->outLine.reserve(ch.outLine.size());
    for (const SEvTextOutLineData& s : ch.outLine)
      e->outLine.push_back(SApproximateCurve{{s.x0, s.y0}, {s.x1, s.y1}});
    return e;
  } catch (const std::bad_alloc&) {
    // An allocation failure gives null instead of an exception.
    return nullptr;
  }
}

bool writeFontText2(CEventMngr& mngr, const TEditTextData& obj, uint8_t code) {
  if (!mngr.canRecord()) return true;
  if (code != escTextChar && code != escPasteTextChar) return false;
  SEvTextChar ch;
  // If the conversion fails, nothing is written.
  return EvTextCharFrom(obj, ch) && writeFontText2(mngr, ch, code);
}

bool writeInfoSysTime(CEventMngr& mngr, const SYSTEMTIME& st) {
  if (!mngr.canRecord()) return true;
  SEvStateCache* c = getStateCache(mngr);
  if (c == nullptr) return false;
  // The cache is updated before the write.
  c->infoSysTime = st;
  uint8_t len[4];
  // The fixed part is a 4-byte little-endian length of the SYSTEMTIME body that follows;
  // readInfoSysTime requires exactly this value.
  le::Store32(len, uint32_t(kSYSTEMTIMESize));
  std::array<uint8_t, kSYSTEMTIMESize> body;
  StoreSYSTEMTIME(st, body);
  return mngr.writePacketHdr(kEvGroupInfo, kEvInfoSysTime, len, 4, body.data(),
                             uint32_t(body.size()));
}

// ---------------------------------------------------------------------------
// Readers

bool readFontText(const CEventPacketReader& rd, std::u16string& out) {
  const SEventPacket& pkt = rd.packet();
  if (pkt.hdr.group != kEvGroupState || pkt.hdr.code != escFontText) return false;
  uint16_t n;
  // The length word must account for the whole body, so the packet size must equal 2 + n.
  if (!rd.readU16(0, n) || rd.size() != 2u + n) return false;
  // An empty or odd byte count cannot hold whole UTF-16 units.
  if (n == 0 || n % 2 != 0) return false;
  try {
    std::vector<uint8_t> bytes(n);
    if (!rd.read(2, bytes.data(), n)) return false;
    std::u16string text;
    for (size_t i = 0; i < n; i += 2) {
      const char16_t c = le::Load16(&bytes[i]);
      // Reading stops at the first zero, and any units after it are ignored. A 6-byte body holding
      // A, B and 0 yields "AB".
      if (c == 0) {
        out = std::move(text);
        return true;
      }
      text.push_back(c);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // No terminating zero inside the body.
  return false;
}

bool readTextChar(const CEventPacketReader& rd, SEvTextChar& out) {
  const SEventPacket& pkt = rd.packet();
  if (pkt.hdr.group != kEvGroupState ||
      (pkt.hdr.code != escTextChar && pkt.hdr.code != escPasteTextChar))
    return false;
  // The fixed record must be complete before it is decoded.
  if (rd.size() < SEvTextChar::kSize) return false;
  std::array<uint8_t, SEvTextChar::kSize> fixed;
  if (!rd.read(0, fixed.data(), SEvTextChar::kSize)) return false;
  try {
    SEvTextChar ch;
    uint32_t olBytes = 0;
    // Decoding also yields the outline byte count declared in the fixed record.
    if (!LoadEvTextChar(fixed, ch, olBytes)) return false;
    // The bytes after the fixed record must match that count exactly.
    if (rd.size() - SEvTextChar::kSize != olBytes) return false;
    std::vector<uint8_t> bytes(olBytes);
    if (olBytes > 0 && !rd.read(SEvTextChar::kSize, bytes.data(), olBytes)) return false;
    // Each segment is four little-endian floats at offsets 0, 4, 8 and 12: start x, start y, end
    // x, end y.
    ch.outLine.resize(olBytes / SEvTextChar::kOutLineSegmentBytes);
    for (size_t i = 0; i < ch.outLine.size(); ++i) {
      const uint8_t* p = &bytes[i * SEvTextChar::kOutLineSegmentBytes];
      ch.outLine[i] = SEvTextOutLineData{le::LoadF32(p), le::LoadF32(p + 4), le::LoadF32(p + 8),
                                         le::LoadF32(p + 12)};
    }
    out = std::move(ch);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool readInfoSysTime(const CEventPacketReader& rd, SYSTEMTIME& out) {
  const SEventPacket& pkt = rd.packet();
  if (pkt.hdr.group != kEvGroupInfo || pkt.hdr.code != kEvInfoSysTime) return false;
  uint32_t n;
  // Both the stored length and the packet size must match the SYSTEMTIME size exactly.
  if (!rd.readU32(0, n) || n != kSYSTEMTIMESize || rd.size() != 4 + kSYSTEMTIMESize) return false;
  std::array<uint8_t, kSYSTEMTIMESize> b;
  if (!rd.read(4, b.data(), uint32_t(b.size()))) return false;
  out = LoadSYSTEMTIME(b);
  return true;
}
