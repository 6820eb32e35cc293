// The players of fills (group 6): shapes, the whole layer, the gradation,
// the older delete within the selection, the bucket and the magic wand.
#include <cmath>
#include <new>
#include <vector>

#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/replay/fillSelectPlayers.h"
#include "main/replay/playAnswers.h"
#include "main/replay/playCursorScope.h"

namespace detail::fillSelectPlayers {

// Reads two floats at ofs and ofs + 4. A NaN, an infinity or a value farther than kMaxPlayedCoord
// from zero fails, and out is left unchanged in that case.
bool ReadPoint(const CEventPacketReader& rd, uint32_t ofs, sFPos& out) {
  sFPos p{};
  if (!rd.readF32(ofs, p.x) || !rd.readF32(ofs + 4, p.y)) return false;
  for (float v : {p.x, p.y})
    if (!std::isfinite(v) || std::fabs(v) > kMaxPlayedCoord) return false;
  out = p;
  return true;
}

bool ReadPoints(const CEventPacketReader& rd, uint32_t ofs, uint32_t cnt,
                std::vector<sFPos>& out) {
  // The bounds check uses 64 bits and comes before any allocation, so a damaged count fails
  // without allocating. For example, ofs 6 with cnt 3 needs 30 bytes.
  if (uint64_t(ofs) + uint64_t(cnt) * 8 > rd.size()) return false;
  std::vector<sFPos> list;
  try {
    list.resize(cnt);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (uint32_t i = 0; i < cnt; ++i)
    if (!ReadPoint(rd, ofs + 8 * i, list[i])) return false;
  // out is replaced only once every point has been read successfully.
  out = std::move(list);
  return true;
}

}  // namespace detail::fillSelectPlayers

using namespace detail::fillSelectPlayers;

namespace {

enum : uint8_t {
  kFillAll = 0,
  kFillRect = 1,
  kFillGradation = 2,
  kFillEllipseOld = 3,
  kFillPolygonOld = 4,
  kFillDeleteWithMask = 5,
  kFillEllipseV1 = 6,
  kFillFlood = 7,
  kFillErase = 8,
  kFillWand = 9,
  kFillEllipse = 10,
  kFillPolygon = 11,
};

// Records of program versions up to 3.05 drew their ellipses the older way.
constexpr int32_t kLastOldEllipseVersion = 305;

}  // namespace

CFillSelectPlayers::CFillSelectPlayers(TPaper& paper, CEventMngr& mngr)
    : paper_(paper), mngr_(mngr) {}
CFillSelectPlayers::~CFillSelectPlayers() = default;

// Taking int64_t lets negative values and values beyond the int range compare correctly.
bool CFillSelectPlayers::isLayerIndex(int64_t idx) const {
  return idx >= 0 && idx < paper_.getLayerCount();
}

bool CFillSelectPlayers::isMaskIndex(int64_t idx) const {
  return idx >= 0 && idx < paper_.getMaskCount();
}

// cur_ is set only inside a play call's CPlayCursorScope, so this must be called only from within
// a play call.
void CFillSelectPlayers::raise(std::initializer_list<eEvPlayUpdtFlag> flags) {
  for (eEvPlayUpdtFlag f : flags)
    cur_->updt.include(f);
}

// Checks the group, the code and the layer index at offset 0, then reads each kind of fill's
// fields, sets up the flow image and applies the fill. Whether the result plays on decides
// success, and update flags are raised only when the fill changed something.
bool CFillSelectPlayers::playFillPacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  const CPlayCursorScope scope(cur_, cur);
  if (pkt.hdr.group != kEvGroupFill) return false;
  const CEventPacketReader rd(mngr_, pkt);
  const uint8_t code = pkt.hdr.code;
  // Codes above the highest known code are refused before any field is read.
  if (code > kFillPolygon) return false;
  uint16_t idx = 0;
  if (!rd.readU16(0, idx) || !isLayerIndex(idx)) return false;
  TFlowImage& flow = paper_.FlowImage();

  eEvApply done = eaRefused;
  switch (code) {
    case kFillPolygonOld:
    case kFillPolygon: {
      uint16_t cnt = 0;
      uint8_t anti = 1;
      // The new polygon keeps an antialias byte at offset 4 and its points from offset 6; the old
      // one has its points at offset 4 and keeps anti at 1. For example, a new polygon with cnt 3
      // uses bytes 6 to 29.
      if (!rd.readU16(2, cnt) || (code == kFillPolygon && !rd.readU8(4, anti))) return false;
      std::vector<sFPos> points;
      if (!ReadPoints(rd, code == kFillPolygon ? 6 : 4, cnt, points)) return false;
      (void)paper_.SetFlow(flow, idx, false);
      done = paper_.applyFillPolygon(flow, idx, points.data(), int32_t(points.size()), anti != 0,
                                     false);
      break;
    }
    case kFillFlood:
    case kFillErase:
    case kFillWand: {
      TPoint seed{0, 0};
      uint8_t op[4] = {0, 0, 0, 0};
      // The seed sits at offsets 2 and 6, followed by four operand bytes at offsets 10 to 13.
      if (!rd.readI32(2, seed.x) || !rd.readI32(6, seed.y)) return false;
      for (uint32_t i = 0; i < 4; ++i)
        if (!rd.readU8(10 + i, op[i])) return false;
      // For the wand, the fourth byte must be a mask add type no higher than matAnd.
      if (code == kFillWand && op[3] > uint8_t(matAnd)) return false;
      (void)paper_.SetFlow(flow, idx, false);
      if (code == kFillWand) {
        done = paper_.applyMagicWand2(flow, idx, seed, eMaskAddType(op[3]), op[2] != 0, false,
                                      op[0], op[1]);
      } else {
        // Flood and erase share one filler; code kFillErase alone selects erasing.
        done = paper_.applyFloodFill(flow, idx, seed, op[2] != 0, code == kFillErase, false, op[0],
                                     op[1]);
      }
      break;
    }
    default: {
      uint32_t color = 0;
      sFPos p0{}, p1{};
      uint8_t anti = 1;
      // The colour and both points are read for every one of these codes, even fill-all, which
      // uses neither point, so each needs a 22-byte body.
      if (!rd.readU32(2, color) || !ReadPoint(rd, 6, p0) || !ReadPoint(rd, 14, p1)) return false;
      if (code == kFillEllipse && !rd.readU8(22, anti)) return false;
      (void)paper_.SetFlow(flow, idx, false);
      switch (code) {
        case kFillAll:
          done = paper_.applyFillAll(flow, idx, color, false, false);
          break;
        case kFillRect:
          done = paper_.applyFillRect(flow, idx, p0, p1, false, false);
          break;
        case kFillGradation:
          (void)mngr_.getPlayGradGroup();
          done = paper_.applyLayerGradation(flow, idx, p0, p1, false, false);
          break;
        case kFillEllipseOld: {
          // Records of version 305 or lower pass 0, and later records pass 1. For example, a
          // version of 306 gives 1.
          const int32_t ver = mngr_.getRecordedVersion() > kLastOldEllipseVersion ? 1 : 0;
          done = paper_.applyFillEllipse(flow, idx, ver, p0, p1, true, false);
          break;
        }
        case kFillDeleteWithMask:
          done = paper_.applyLayerDeleteWithMask(idx, color, false, false);
          break;
        case kFillEllipseV1:
          done = paper_.applyFillEllipse(flow, idx, 1, p0, p1, true, false);
          break;
        case kFillEllipse:
          done = paper_.applyFillEllipse(flow, idx, 1, p0, p1, anti != 0, false);
          break;
        default:
          return false;
      }
      break;
    }
  }
  // eaNothing still counts as success but changes nothing, so no update flags are raised.
  if (!PlaysOn(done)) return false;
  if (done == eaNothing) return true;
  // The wand changes the selection, not the pixels, so only the selection views are refreshed.
  if (code == kFillWand)
    raise({updtAnts, updtSelectWin});
  else
    raise({updtRefresh, updtPreview});
  return true;
}
