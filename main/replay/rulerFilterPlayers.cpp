// The players' group-0 states (font records, ruler attributes, filter
// images), the filter packets and what the players own.
#include "main/replay/rulerFilterPlayers.h"

#include <new>
#include <string>
#include <utility>

#include "main/events/eventRecords.h"
#include "main/events/eventState.h"
#include "main/paper/Paper.h"
#include "main/raster/tmtc.h"
#include "main/replay/fillSelectPlayers.h"
#include "main/replay/playCursorScope.h"

namespace {

// The filter group whose codes 40 and 99 are the floor filter, which
// consumes the texture images.
constexpr uint8_t kFilterGroupComplex = 38;
constexpr uint8_t kFilterFloor = 40;
constexpr uint8_t kFilterFloor2 = 99;
// The state codes of the floor filter's two texture images.
constexpr uint8_t kFilterImage0 = 128;
constexpr uint8_t kFilterImage1 = 129;

}  // namespace

CRulerFilterPlayers::CRulerFilterPlayers(TPaper& paper, CEventMngr& mngr)
    : paper_(paper), mngr_(mngr) {}

CRulerFilterPlayers::~CRulerFilterPlayers() = default;

bool CRulerFilterPlayers::IsRulerFilterStateCode(uint8_t code) {
  switch (code) {
    case escFontAttrA:
    case escFontText:
    case escFontAttr:
    case escCreateTextLayer:
    case escTextData:
    case escTextChar:
    case escRulerAttr:
    case kFilterImage0:
    case kFilterImage1:
      return true;
    default:
      return false;
  }
}

void CRulerFilterPlayers::freePlayObjects() {
  playTC0_.reset();
  playTC1_.reset();
}

bool CRulerFilterPlayers::isRulerIndex(int64_t idx) const {
  return idx >= 0 && idx < paper_.getRulerCount();
}

void CRulerFilterPlayers::raise(std::initializer_list<eEvPlayUpdtFlag> flags) {
  for (eEvPlayUpdtFlag f : flags)
    cur_->updt.include(f);
}

bool CRulerFilterPlayers::raiseIf(bool played, std::initializer_list<eEvPlayUpdtFlag> flags) {
  if (played) raise(flags);
  return played;
}

// ---------------------------------------------------------------------------
// Group 0

bool CRulerFilterPlayers::playStatePacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  const CPlayCursorScope scope(cur_, cur);
  if (pkt.hdr.group != kEvGroupState) return false;
  SEvStateCache* cache = getStateCache(mngr_);
  if (cache == nullptr) return false;
  const CEventPacketReader rd(mngr_, pkt);
  // The font records are only kept: the text fills and selections that
  // follow them replay from their coverage images, and the text packets
  // that would draw with them are not played here.
  switch (pkt.hdr.code) {
    case escFontAttrA: {
      SEvFontAttrA r;
      if (!readStateRecord(rd, r)) return false;
      cache->fontAttrA = r;
      cur_->markState(enbFontAttr);
      return true;
    }
    case escFontAttr: {
      SEvFontAttr r;
      if (!readStateRecord(rd, r)) return false;
      cache->fontAttr = r;
      cur_->markState(enbFontAttr);
      return true;
    }
    case escFontText: {
      std::u16string text;
      if (!readFontText(rd, text)) return false;
      try {
        cache->fontText = std::move(text);
      } catch (const std::bad_alloc&) {
        return false;
      }
      cur_->markState(enbFontText);
      return true;
    }
    case escRulerAttr: {
      // Kept as recorded; each ruler packet checks the index it uses.
      SEvRulerAttr r;
      if (!readStateRecord(rd, r)) return false;
      cache->rulerAttr = r;
      cur_->markState(enbRulerAttr);
      return true;
    }
    case kFilterImage0:
      return playFilterImage(rd, playTC0_);
    case kFilterImage1:
      return playFilterImage(rd, playTC1_);
    case escCreateTextLayer:
    case escTextData:
    case escTextChar:
      // NOT BUILT YET: the text layer made, selected and drawn into by the
      // text tool (the text subsystem); the packet fails and playback stops
      // with epsError.
      return false;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Filters

bool CRulerFilterPlayers::playFilterPacket(const SEventPacket& /*pkt*/, SEvPlayCursor& /*cur*/) {
  return false;
}

bool CRulerFilterPlayers::playFilterComplexPacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  const CPlayCursorScope scope(cur_, cur);
  // The floor filter consumes its textures whether or not it runs.
  if (pkt.hdr.group == kFilterGroupComplex &&
      (pkt.hdr.code == kFilterFloor || pkt.hdr.code == kFilterFloor2))
    freePlayObjects();
  return false;
}

// The image replaces the one kept for its code; its name and header are not
// kept.
bool CRulerFilterPlayers::playFilterImage(const CEventPacketReader& rd,
                                          std::unique_ptr<TMTC>& slot) {
  SPlayedImage img;
  if (!readImagePacket(rd, img)) return false;
  slot = std::move(img.image);
  return true;
}
