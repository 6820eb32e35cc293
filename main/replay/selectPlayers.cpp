// The players of selection packets (group 10): the mask list, the masking
// flags, drawn selections, selections from layers, growing and shrinking,
// the split by the selection and the oldest transforms.
#include <new>
#include <string>
#include <vector>

#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "main/raster/utfText.h"
#include "main/replay/documentPlayers.h"
#include "main/replay/fillSelectPlayers.h"
#include "main/replay/playAnswers.h"
#include "main/replay/playCursorScope.h"

using namespace detail::fillSelectPlayers;

namespace {

enum : uint8_t {
  kSelInsert = 0,
  kSelDelete = 1,
  kSelRemove = 2,
  kSelInvert = 3,
  kSelDuplicate = 4,
  kSelActivate = 5,
  kSelCutOutside = 6,
  kSelMove = 7,
  kSelMovePos = 8,
  kSelBind = 9,
  kSelInflate = 10,
  kSelSplit = 11,
  kSelNameAnsi = 12,
  kSelVisible = 13,
  kSelEnable = 14,
  kSelName = 15,
  kSelRect = 16,
  kSelEllipseOld = 17,
  kSelPolygonOld = 18,
  kSelEllipseV1 = 19,
  kSelAll = 20,
  kSelCopyLayerMask = 21,
  kSelFromLayerOld = 22,
  kSelFromLayer = 23,
  kSelSplitEx = 24,
  kSelExpand = 25,
  kSelContract = 26,
  kSelEllipse = 27,
  kSelPolygon = 28,
  kSelTransformOld = 32,
  kSelTransformEx = 33,
  kSelFromLayerset = 34,
};

// Records of program versions up to 3.05 drew their ellipses the older way.
constexpr int32_t kLastOldEllipseVersion = 305;

bool IsAddType(uint32_t mat) {
  return mat <= uint32_t(matAnd);
}

}  // namespace

bool CFillSelectPlayers::playSelectPacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  const CPlayCursorScope scope(cur_, cur);
  if (pkt.hdr.group != kEvGroupSelect) return false;
  const CEventPacketReader rd(mngr_, pkt);
  const uint8_t code = pkt.hdr.code;
  switch (code) {
    case kSelInsert:
    case kSelDelete:
    case kSelRemove:
    case kSelInvert:
    case kSelDuplicate:
    case kSelActivate:
    case kSelCutOutside:
    case kSelSplit:
    case kSelAll:
    case kSelCopyLayerMask:
      return playSelectCmd(rd, code);
    case kSelMove:
    case kSelMovePos:
    case kSelBind:
    case kSelInflate:
    case kSelVisible:
    case kSelEnable:
    case kSelFromLayerOld:
    case kSelFromLayer:
    case kSelSplitEx:
    case kSelExpand:
    case kSelContract:
    case kSelFromLayerset:
      return playSelectCmdData2(rd, code);
    case kSelNameAnsi:
    case kSelName:
      return playSelectName(rd, code);
    case kSelRect:
    case kSelEllipseOld:
    case kSelEllipseV1:
    case kSelEllipse:
      return playSelectDraw(rd, code);
    case kSelPolygonOld:
    case kSelPolygon:
      return playSelectPolygon(rd, code);
    case kSelTransformOld:
    case kSelTransformEx:
      return playSelectTransform(rd, code);
    default:
      return false;
  }
}

// The 4-byte form: the layer and the mask index. The operation's own answer
// does not fail the packet: an edit that changed nothing when it was made
// changes nothing again.
bool CFillSelectPlayers::playSelectCmd(const CEventPacketReader& rd, uint8_t code) {
  uint16_t idx = 0, midx = 0;
  if (!rd.readU16(0, idx) || !rd.readU16(2, midx)) return false;
  if (!isLayerIndex(idx)) return false;
  // An insert and an activation may name the index just past the list.
  const bool pastEnd = code == kSelInsert || code == kSelActivate;
  const bool usesMask = code != kSelDelete && code != kSelInvert && code != kSelAll;
  if (usesMask && !(isMaskIndex(midx) || (pastEnd && midx == paper_.getMaskCount())))
    return false;
  TFlowImage& flow = paper_.FlowImage();
  switch (code) {
    case kSelInsert:
      (void)paper_.eventSelectInsert(flow, idx, midx, false);
      break;
    case kSelDelete:
      (void)paper_.eventSelectDelete(flow, idx, false);
      break;
    case kSelRemove:
      if (paper_.getActiveMaskIndex() != midx) (void)paper_.eventSelectActivate(flow, idx, midx, false);
      (void)paper_.eventSelectRemove(flow, idx, midx, false);
      break;
    case kSelInvert:
      (void)paper_.eventSelectInvert(flow, idx, false);
      break;
    case kSelDuplicate:
      (void)paper_.eventSelectDuplicate(flow, idx, midx, false);
      break;
    case kSelActivate:
      (void)paper_.eventSelectActivate(flow, idx, midx, false);
      break;
    case kSelCutOutside:
      if (!PlaysOn(paper_.applySelectCutOutside(flow, idx, midx, false))) return false;
      break;
    case kSelSplit:
      (void)paper_.eventSelectSplitLayer(flow, idx, midx, 0, false, false);
      raise({updtRefresh, updtLayerWin});
      break;
    case kSelAll:
      (void)paper_.eventSelectAll(flow, idx, false);
      break;
    default:
      (void)paper_.eventSelectCopyLayerMask(flow, idx, midx, false);
      raise({updtRefresh, updtLayerWin});
      break;
  }
  raise({updtAnts, updtSelectWin});
  return true;
}

// The 12-byte form: the layer, the mask index and two 32-bit values.
bool CFillSelectPlayers::playSelectCmdData2(const CEventPacketReader& rd, uint8_t code) {
  uint16_t idx = 0, midx = 0;
  int32_t d0 = 0, d1 = 0;
  if (!rd.readU16(0, idx) || !rd.readU16(2, midx) || !rd.readI32(4, d0) || !rd.readI32(8, d1))
    return false;
  // The masking flags, the move of the active mask and growing or shrinking
  // a named mask do not take the layer.
  const bool usesLayer = code != kSelVisible && code != kSelEnable && code != kSelMovePos &&
                         code != kSelExpand && code != kSelContract;
  if (usesLayer && !isLayerIndex(idx)) return false;
  const bool usesMask = code != kSelVisible && code != kSelEnable && code != kSelMovePos;
  if (usesMask && !isMaskIndex(midx)) return false;
  TFlowImage& flow = paper_.FlowImage();
  const uint32_t u0 = uint32_t(d0), u1 = uint32_t(d1);
  switch (code) {
    case kSelMove:
      if (!isMaskIndex(d0)) return false;
      (void)paper_.eventSelectMove(flow, idx, d0, midx, false);
      break;
    case kSelMovePos:
      (void)paper_.eventMoveActiveMask(TPoint{d0, d1}, false);
      break;
    case kSelBind:
      if (!isMaskIndex(d0) || !IsAddType(u1)) return false;
      (void)paper_.eventSelectBind(flow, idx, d0, midx, eMaskAddType(d1), false);
      break;
    case kSelInflate:
      if (!PlaysOn(d1 != 0 ? paper_.applySelectInflate2(idx, midx, d0 != 0, false)
                           : paper_.applySelectInflate(idx, midx, d0 != 0, false)))
        return false;
      break;
    // One word holds both flags: enabled in the high half, shown in the low.
    case kSelVisible:
      (void)paper_.eventMaskVisible((u1 & 0xFFFF) != 0, false);
      break;
    case kSelEnable:
      (void)paper_.eventMaskEnable((u1 >> 16) != 0, false);
      break;
    case kSelFromLayerOld:
      (void)paper_.eventSelectFromLayerBefore5507(flow, idx, midx, int32_t(u0 & 0xFF),
                                                  (u1 & 0xFF) != 0, false);
      break;
    case kSelFromLayer:
      (void)paper_.eventSelectFromLayer(flow, idx, midx, int32_t(u0 & 0xFF), (u1 & 0xFF) != 0,
                                        false);
      break;
    case kSelSplitEx:
      (void)paper_.eventSelectSplitLayer(flow, idx, midx, int32_t(u0 & 0xFFFF),
                                         ((u0 >> 16) & 0xFF) != 0, false);
      raise({updtRefresh, updtLayerWin});
      break;
    case kSelExpand:
    case kSelContract: {
      const auto count = int32_t(u0 & 0xFFFF), shape = int32_t(u0 >> 16);
      if (code == kSelExpand)
        (void)paper_.eventSelectExpand(midx, count, shape, false);
      else
        (void)paper_.eventSelectContract(midx, count, shape, false);
      break;
    }
    default:  // kSelFromLayerset
      if (d0 == 0)
        (void)paper_.eventSelectFromLayersetBefore5504(flow, idx, midx, false);
      else if (d0 == 1)
        (void)paper_.eventSelectFromLayerset(flow, idx, midx, false);
      break;
  }
  raise({updtAnts, updtSelectWin});
  return true;
}

// The mask's index and the name's byte length, then the name: single-byte
// characters in the system code page (code 12) or UTF-16 (code 15). The
// name goes to the mask of the recorded index on the active layer.
bool CFillSelectPlayers::playSelectName(const CEventPacketReader& rd, uint8_t code) {
  uint16_t midx = 0, len = 0;
  if (!rd.readU16(0, midx) || !rd.readU16(2, len)) return false;
  std::string name;
  const bool read = code == kSelNameAnsi
                        ? detail::documentPlayers::ReadTitleAnsi(rd, 4, len, name)
                        : detail::documentPlayers::ReadTitle16(rd, 4, len, name);
  if (!read || !isMaskIndex(midx)) return false;
  (void)paper_.eventSelectName(paper_.FlowImage(), paper_.ActiveLayer(), midx, name, false);
  raise({updtAnts, updtSelectWin});
  return true;
}

// Rectangles and ellipses: layer, mask, add type, then both corners; the
// 24-byte ellipse adds its anti-alias switch.
bool CFillSelectPlayers::playSelectDraw(const CEventPacketReader& rd, uint8_t code) {
  uint16_t idx = 0;
  uint8_t mat = 0, anti = 1;
  sFPos p0{}, p1{};
  if (!rd.readU16(0, idx) || !rd.readU8(4, mat) || !ReadPoint(rd, 6, p0) ||
      !ReadPoint(rd, 14, p1))
    return false;
  if (code == kSelEllipse && !rd.readU8(22, anti)) return false;
  if (!isLayerIndex(idx) || !IsAddType(mat)) return false;
  TFlowImage& flow = paper_.FlowImage();
  const auto add = eMaskAddType(mat);
  bool done = false;
  if (code == kSelRect) {
    done = paper_.eventSelectRect(flow, idx, p0, p1, add, false);
  } else {
    const bool ver = code != kSelEllipseOld || mngr_.getRecordedVersion() > kLastOldEllipseVersion;
    done = paper_.eventSelectEllipse(flow, idx, ver, p0, p1, add, anti != 0, false);
  }
  if (!done) return false;
  raise({updtAnts, updtSelectWin});
  return true;
}

// Polygons: layer, mask, add type, the point count (and in the newer form
// the anti-alias switch), then the points.
bool CFillSelectPlayers::playSelectPolygon(const CEventPacketReader& rd, uint8_t code) {
  uint16_t idx = 0, cnt = 0;
  uint8_t mat = 0, anti = 1;
  if (!rd.readU16(0, idx) || !rd.readU8(4, mat) || !rd.readU16(6, cnt)) return false;
  if (code == kSelPolygon && !rd.readU8(8, anti)) return false;
  std::vector<sFPos> points;
  if (!ReadPoints(rd, code == kSelPolygon ? 10 : 8, cnt, points)) return false;
  if (!isLayerIndex(idx) || !IsAddType(mat)) return false;
  if (!paper_.eventSelectPolygon(paper_.FlowImage(), idx, points, eMaskAddType(mat), anti != 0,
                                 false))
    return false;
  raise({updtAnts, updtSelectWin});
  return true;
}

// The four-corner transform of the oldest records (code 32), and the
// transform with its control points (code 33), laid out as the layer
// packet of the same operation.
bool CFillSelectPlayers::playSelectTransform(const CEventPacketReader& rd, uint8_t code) {
  bool done = false;
  if (code == kSelTransformOld) {
    sFPos p[4];
    uint8_t simple = 0;
    for (uint32_t i = 0; i < 4; ++i)
      if (!ReadPoint(rd, 8 * i, p[i])) return false;
    if (!rd.readU8(32, simple)) return false;
    done = paper_.eventFreeTransform(p[0], p[1], p[2], p[3], simple != 0, code);
  } else {
    uint16_t idx = 0, cnt = 0;
    uint8_t mode = 0, simple = 0, target = 0, mapping = 0, persp = 0, procVer = 0;
    if (!rd.readU16(0, idx) || !rd.readU8(2, mode) || !rd.readU8(3, simple) ||
        !rd.readU8(4, target) || !rd.readU8(5, mapping) || !rd.readU8(6, persp) ||
        !rd.readU8(7, procVer) || !rd.readU16(8, cnt))
      return false;
    std::vector<sFPos> points;
    if (!ReadPoints(rd, 14, cnt, points) || !isLayerIndex(idx)) return false;
    done = paper_.eventFreeTransformEx(mode, points, simple != 0, target, mapping, persp, procVer,
                                       false);
  }
  if (!done) return false;
  raise({updtRefresh, updtAnts, updtSelectWin});
  return true;
}
