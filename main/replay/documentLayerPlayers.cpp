// The players of the layer packets (group 4).
#include <array>
#include <cstring>
#include <new>

#include "main/events/eventLayerRecords.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/replay/documentPlayers.h"
#include "main/replay/playAnswers.h"
#include "main/replay/playCursorScope.h"

using namespace detail::documentPlayers;

namespace {

// Codes of one layer command with one or two indices (4-byte form).
enum : uint8_t {
  // These are the codes playLayerCmd names. Its codes 32 to 35 are absent here and reach
  // kLayerCmds through the default branch.
  kLayerDelete = 1,
  kLayerClear = 2,
  kLayerCopy = 3,
  kLayerInsert = 4,
  kLayerCombLower = 5,
  kLayerCutOutside = 8,
  kLayerCutByMask = 9,
  kLayerMaskFill = 24,
  kLayerMaskNega = 25,
  kLayerRotateRight = 36,
  kLayerRotateLeft = 37,
  kLayerCutOutsideEx = 142,
  kLayerDeleteWithMaskEx = 143,
};

// playLayerCmd indexes this with code - 32 (codes 32–35) and playLayerCmdEx with code - 48 (codes
// 48–51). Both ranges cover four codes, so the index stays 0 to 3.
constexpr udCmdName kLayerCmds[4] = {udcnCmdFlipLR, udcnCmdFlipTB, udcnCmdRot180, udcnCmdNot};

// Single-precision bits of a 32-bit field.
Single AsSingle(uint32_t bits) {
  // Copies the bits without conversion: 0x3F800000 yields 1.0f.
  Single f;
  static_assert(sizeof f == sizeof bits);
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// A record that is the whole body of its packet.
template <class R>
bool ReadRecord(const CEventPacketReader& rd, R& out) {
  // The body must be exactly the record's size. A longer or shorter body is refused, not
  // truncated.
  if (rd.size() != R::kSize) return false;
  std::array<uint8_t, R::kSize> b;
  if (!rd.read(0, b.data(), R::kSize)) return false;
  out = LoadEvRecord<R>(b);
  return true;
}

// Blend modes are accepted below LM_MAX_NUM.
bool IsBlendMode(uint8_t mode) {
  return mode < LM_MAX_NUM;
}

}  // namespace

bool CDocumentPlayers::playLayerPacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  const CPlayCursorScope scope(cur_, cur);
  // Every other group fails here, before the reader is built.
  if (pkt.hdr.group != kEvGroupLayer) return false;
  CEventPacketReader rd(mngr_, pkt);
  const uint8_t code = pkt.hdr.code;
  switch (code) {
    case 0:
    case 11:
    case 14:
      // Code 0 is the short form with no colour or title. Code 11 carries a byte title and code 14
      // a 16-bit title.
      return playLayerCreate(rd, code);
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 24:
    case 25:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 142:
    case 143:
      return playLayerCmd(rd, code);
    case 10:
    case 38:
    case 39:
    case 40:
    case 41:
    case 48:
    case 49:
    case 50:
    case 51:
    case 85:
      return playLayerCmdEx(rd, code);
    case 6:
    case 7:
    case 73:
    case 12:
    case 13:
    case 96:
      return playLayerMoves(rd, code);
    case 16:
    case 17:
    case 18:
    case 20:
    case 21:
    case 52:
    case 53:
      return playLayerAttr(rd, code);
    case 19:
    case 26:
      return playLayerName(rd, code);
    case 54:
    case 55:
    case 86: {
      uint16_t idx = 0;
      uint32_t d1 = 0;
      // Codes 54, 55 and 86 share one layout: a layer index at 0 and a 32-bit value at 4, which
      // only 86 passes on.
      if (!rd.readU16(0, idx) || !rd.readU32(4, d1)) return false;
      if (!isLayerIndex(idx)) return false;
      if (code == 54) return paper_.eventReleaseClippingGroup(idx, false);
      if (code == 55) return paper_.eventBindClippingGroup(idx, false);
      return paper_.eventBindClippingGroupEx(idx, d1, false);
    }
    case 56:
    case 57:
    case 80:
    case 131:
      return playLayerTransform(rd, code);
    case 64:
    case 65:
    case 66:
    case 67:
      return playLayerLinks(rd, code);
    case 81:
      return playLayersVisible(rd);
    case 112:
    case 113:
    case 114:
    case 115:
    case 116:
    case 117:
    case 118:
    case 132:
    case 133:
    case 134:
    case 135:
    case 136:
    case 138:
    case 140:
    case 144:
    case 145:
    case 146:
    case 147:
    case 148:
    case 149:
    case 150:
      return playLayersCmd(rd, code);
    case 128:
    case 129:
    case 130:
      return playLayersMove(rd, code);
    case 119:
      return playPasteLayers(rd);
    case 160:
      return playLayerProperty(rd);
    case 68:
    case 71:
      return playTextDraw(rd);
    case 69:
    case 70:
      return playTextLayer(rd, code);
    case 72:
      return playTextPaste(rd);
    default:
      // Every code no layer event writes (137 and 139 among them: they are
      // not multiple-layer commands) fails.
      return false;
  }
}

bool CDocumentPlayers::playLayerCreate(CEventPacketReader& rd, uint8_t code) {
  uint16_t idx = 0, flags = 0, titleLen = 0;
  int32_t w = 0, h = 0;
  uint8_t lm = 0, trans = 0;
  uint32_t col = 0;
  std::string title;
  // The short form ends at byte 14. The long forms place the mode, flags, colour and title length
  // after a gap, with the title text starting at 42.
  if (code == 0) {
    if (!rd.readU16(0, idx) || !rd.readI32(2, w) || !rd.readI32(6, h) || !rd.readU8(10, lm) ||
        !rd.readU8(11, trans) || !rd.readU16(12, flags))
      return false;
  } else {
    if (!rd.readU16(0, idx) || !rd.readI32(2, w) || !rd.readI32(6, h) || !rd.readU8(18, lm) ||
        !rd.readU8(19, trans) || !rd.readU16(20, flags) || !rd.readU32(22, col) ||
        !rd.readU16(40, titleLen))
      return false;
    const bool read =
        code == 11 ? ReadTitleAnsi(rd, 42, titleLen, title) : ReadTitle16(rd, 42, titleLen, title);
    if (!read) return false;
  }
  // A new layer goes at most directly above the top one.
  if (idx > paper_.getLayerCount() || !IsBlendMode(lm) || !IsPlayedSide(w) || !IsPlayedSide(h))
    return false;
  if (!activateTarget()) return false;
  // The layer window refresh is raised before the add, so it is requested even when the add then
  // fails.
  raise({updtLayerWin});
  TFlowImage* flow = &paper_.FlowImage();
  const bool vis = (flags & kEvLayerVisible) != 0;
  const bool added =
      code == 0
          ? paper_.eventLayerAdd(flow, idx, w, h, TLayerMode(lm), trans, vis, false)
          : paper_.eventLayerAddEx(flow, idx, w, h, TLayerMode(lm), trans, col, title, vis, false);
  if (!added) return false;
  // Protection is applied from the flags only after the layer exists.
  setProtection(flags);
  return true;
}

bool CDocumentPlayers::playLayerCmd(const CEventPacketReader& rd, uint8_t code) {
  uint16_t idx0 = 0, idx1 = 0;
  if (!rd.readU16(0, idx0) || !rd.readU16(2, idx1)) return false;
  // Every command here acts on idx0, so it is checked first, whatever the code.
  if (!isLayerIndex(idx0)) return false;
  // The second index is a layer for a move, a mask for a cut; the others do
  // not use it (the mask fill takes it as the alpha value).
  if (code == kLayerInsert && !isLayerIndex(idx1)) return false;
  if (code == kLayerCutByMask && !isMaskIndex(idx1)) return false;
  // The refresh is raised before the operation runs, whether or not the operation succeeds.
  raise({updtRefresh});
  // The flips, the inversion and the quarter turns answer true after a
  // complete read whatever the operation does (a text layer refuses some of
  // them, and old records go on past it). The mask fill and inversion are
  // passed on only while their operations refuse as not built; built, they
  // answer the same way.
  TFlowImage& flow = paper_.FlowImage();
  switch (code) {
    case kLayerDelete:
      return paper_.EventLayerDelete(&flow, idx0, false);
    case kLayerClear:
      return paper_.EventLayerClear(flow, idx0, false);
    case kLayerCopy:
      return paper_.eventLayerCopy(&flow, idx0, false);
    case kLayerInsert:
      return paper_.EventLayerInsert(&flow, idx0, idx1, false);
    case kLayerCombLower:
      return paper_.EventLayerCombLower(flow, idx0, false);
    case kLayerCutOutside:
      return PlaysOn(paper_.applyLayerCutOutside(flow, idx0, false));
    case kLayerCutByMask:
      return paper_.eventEditCutLayer(flow, idx0, idx1, false);
    case kLayerMaskFill:
      return paper_.eventLayerMaskFill(flow, idx0, idx1, false);
    case kLayerMaskNega:
      return paper_.eventLayerMaskNega(flow, idx0, false);
    case kLayerRotateRight:
    case kLayerRotateLeft:
      (void)paper_.eventLayerRotate90(flow, idx0, code == kLayerRotateRight, false);
      return true;
    case kLayerCutOutsideEx:
      return PlaysOn(paper_.applyLayerCutOutsideEx(flow, idx0, false));
    case kLayerDeleteWithMaskEx:
      return PlaysOn(paper_.applyLayerDeleteWithMaskEx(idx0, false));
    // Codes 32 to 35 map to kLayerCmds[0..3]: flip left-right, flip top-bottom, rotate 180 and
    // invert. Like the quarter turns, they answer true after a complete read.
    default:
      (void)paper_.eventLayerCmd(flow, idx0, kLayerCmds[code - 32], false);
      return true;
  }
}

bool CDocumentPlayers::playLayerCmdEx(const CEventPacketReader& rd, uint8_t code) {
  uint16_t idx0 = 0, idx1 = 0;
  uint32_t param0 = 0, param1 = 0;
  // All four fields must be present, even for codes that use only some of them.
  if (!rd.readU16(0, idx0) || !rd.readU16(2, idx1) || !rd.readU32(4, param0) ||
      !rd.readU32(8, param1))
    return false;
  if (!isLayerIndex(idx0)) return false;
  // Only codes 48 to 51 act within a mask, so only they check idx1 as a mask index.
  const bool inMask = code >= 48 && code <= 51;
  if (inMask && !isMaskIndex(idx1)) return false;
  raise({updtRefresh});
  TFlowImage& flow = paper_.FlowImage();
  switch (code) {
    case 10:
      return paper_.eventLayerBindBelow(flow, idx0, int32_t(param0), false);
    case 85:
      return paper_.eventLayerBindBelowEx(flow, idx0, param0, false);
    case 38:
      // The angle of codes 38 and 40 is the float stored in param0's bits. The zoom codes pass
      // both params as signed integers.
      return paper_.eventLayerRotate(flow, idx0, AsSingle(param0), false);
    case 40:
      return paper_.eventLayerRotate2(flow, idx0, AsSingle(param0), false);
    case 39:
      return paper_.eventLayerZoom(flow, idx0, int32_t(param0), int32_t(param1), false);
    case 41:
      return paper_.eventLayerZoom2(flow, idx0, int32_t(param0), int32_t(param1), false);
    default:
      // Only the low byte of param0 decides the flag, so 0x100 counts as false.
      return paper_.eventLayerCmdEx(flow, idx0, idx1, kLayerCmds[code - 48], (param0 & 0xFF) != 0,
                                    false);
  }
}

bool CDocumentPlayers::playLayerMoves(const CEventPacketReader& rd, uint8_t code) {
  uint16_t idx = 0;
  int32_t x = 0, y = 0;
  if (!rd.readU16(0, idx) || !rd.readI32(4, x) || !rd.readI32(8, y)) return false;
  if (!isLayerIndex(idx)) return false;
  TFlowImage& flow = paper_.FlowImage();
  // Codes 6, 7 and 73 take two bytes at 2 and 3. Code 6 ignores them, code 7 passes both, and code
  // 73 takes b2 as a switch.
  if (code == 6 || code == 7 || code == 73) {
    uint8_t b2 = 0, b3 = 0;
    if (!rd.readU8(2, b2) || !rd.readU8(3, b3)) return false;
    raise({updtRefresh});
    if (code == 6) return paper_.eventLayerMove(flow, idx, x, y, false);
    if (code == 7) return paper_.eventLayerMoveEx(flow, idx, b2, x, y, b3, false);
    return paper_.eventLayerMoveEx2(flow, idx, x, y, b2 != 0, false);
  }
  // The remaining codes (12, 13 and 96) read a mask index at 2 instead, so the same bytes mean
  // different things per code.
  uint16_t midx = 0;
  if (!rd.readU16(2, midx)) return false;
  if (!isMaskIndex(midx)) return false;
  const TPoint ofs{x, y};
  if (code == 12) {
    raise({updtRefresh, updtAnts});
    return paper_.eventLayerSelectMove(flow, idx, midx, ofs, false);
  }
  if (code == 13) {
    uint16_t t = 0;
    // Code 13 adds a 16-bit value at 12, while code 96 reads a 32-bit copy switch at the same
    // offset.
    if (!rd.readU16(12, t)) return false;
    raise({updtRefresh, updtAnts});
    return paper_.eventLayerSelectMoveEx(flow, idx, midx, t, ofs, false);
  }
  uint32_t copy = 0;
  if (!rd.readU32(12, copy)) return false;
  raise({updtRefresh, updtAnts});
  return paper_.eventLayerMoveSelectArea(flow, idx, midx, x, y, copy != 0, false);
}

bool CDocumentPlayers::playLayerAttr(const CEventPacketReader& rd, uint8_t code) {
  SEvLayerAttrEx a;
  // Code 21 carries the extended record. The other codes carry the short record, whose four fields
  // are copied into the extended one.
  if (code == 21) {
    if (!ReadRecord(rd, a)) return false;
  } else {
    SEvLayerAttr s;
    if (!ReadRecord(rd, s)) return false;
    a.index = s.index;
    a.mode = s.mode;
    a.opacity = s.opacity;
    a.flags = s.flags;
  }
  CLayerData* layer = paper_.getLayerData(a.index);
  if (layer == nullptr || !IsBlendMode(a.mode)) return false;
  // The recorder writes the layer's own type: another one would turn a layer
  // into a set marker without its partner.
  if (code == 21 && a.layerType != uint8_t(layer->LayerType())) return false;
  raise({updtRefresh});
  const int32_t idx = a.index;
  const bool vis = (a.flags & kEvLayerVisible) != 0;
  const bool lock = (a.flags & kEvLayerLockTransparent) != 0;
  const bool clip = (a.flags & kEvLayerClipped) != 0;
  const bool dither = (a.flags & kEvLayerDither) != 0;
  // Each attribute is applied only where it differs from the layer, and its result is ignored, so
  // one refused attribute does not stop the rest.
  if (layer->Mode() != TLayerMode(a.mode))
    (void)paper_.EventLayerMode(idx, TLayerMode(a.mode), false);
  if (layer->Opacity() != a.opacity) (void)paper_.EventLayerTrans(idx, a.opacity, false);
  if (layer->Visible() != vis) (void)paper_.EventLayerVisible(idx, vis, false);
  // The clipping event takes no target state and toggles the clipping, which is why it is called
  // only on a mismatch.
  if (layer->isClipped() != clip) (void)paper_.eventLayerClipping(idx, false);
  if (layer->MaskProtected() != lock)
    (void)paper_.eventLayerMaskProtected(idx, lock ? 1 : 0, false);
  if (code == 21) {
    // The density is compared too: a change of density alone is an edit of
    // its own, which replay must not drop.
    if (layer->ditherEnable != dither || layer->dither != a.ditherDensity)
      (void)paper_.eventLayerDither(idx, dither, a.ditherDensity, false);
    // The dither seed and the layer type are set directly on the layer data, not through events,
    // and only for code 21.
    layer->setDitherState(a.ditherSeed);
    layer->SetLayerType(eLayerType(a.layerType));
  }
  return true;
}

bool CDocumentPlayers::playLayerName(const CEventPacketReader& rd, uint8_t code) {
  uint16_t idx = 0, len = 0;
  std::string name;
  if (!rd.readU16(0, idx) || !rd.readU16(2, len)) return false;
  // Code 19 reads a byte title and code 26 a 16-bit one, both from offset 4 with the length read
  // at 2.
  const bool read = code == 19 ? ReadTitleAnsi(rd, 4, len, name) : ReadTitle16(rd, 4, len, name);
  if (!read || !isLayerIndex(idx)) return false;
  return paper_.eventLayerName(&paper_.FlowImage(), idx, name, false);
}

bool CDocumentPlayers::playLayerTransform(const CEventPacketReader& rd, uint8_t code) {
  // Codes 56 and 57 carry four float corners at 8-byte steps and a switch at 32. The code itself
  // is passed on as the last argument.
  if (code == 56 || code == 57) {
    sFPos p[4];
    uint8_t simple = 0;
    for (uint32_t i = 0; i < 4; ++i)
      if (!rd.readF32(8 * i, p[i].x) || !rd.readF32(8 * i + 4, p[i].y)) return false;
    if (!rd.readU8(32, simple)) return false;
    raise({updtRefresh, updtAnts});
    return paper_.eventFreeTransform(p[0], p[1], p[2], p[3], simple != 0, code);
  }
  uint16_t idx = 0, pointCnt = 0, layerCnt = 0;
  uint8_t mode = 0, simple = 0, target = 0, mapping = 0, persp = 0, procVer = 0;
  if (!rd.readU16(0, idx) || !rd.readU8(2, mode) || !rd.readU8(3, simple) ||
      !rd.readU8(4, target) || !rd.readU8(5, mapping) || !rd.readU8(6, persp) ||
      !rd.readU8(7, procVer) || !rd.readU16(8, pointCnt))
    return false;
  std::vector<int32_t> list;
  // For code 131 the points follow the layer list of 2-byte indices. With three layers, for
  // example, they start at 14 + 6 = 20.
  uint32_t pointsAt = 14;
  if (code == 131) {
    if (!rd.readU16(10, layerCnt) || !ReadIndexList(rd, 14, layerCnt, list)) return false;
    for (int32_t i : list)
      if (!isLayerIndex(i)) return false;
    pointsAt += uint32_t(layerCnt) * 2;
  }
  // idx is checked for code 131 too, although only its list reaches the transform.
  if (!isLayerIndex(idx)) return false;
  std::vector<sFPos> points;
  try {
    // The count is 16-bit, so at most 65535 points are allocated; a failed allocation refuses the
    // packet.
    points.resize(pointCnt);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (uint32_t i = 0; i < pointCnt; ++i)
    if (!rd.readF32(pointsAt + 8 * i, points[i].x) ||
        !rd.readF32(pointsAt + 8 * i + 4, points[i].y))
      return false;
  raise({updtRefresh, updtAnts});
  if (code == 80)
    return paper_.eventFreeTransformEx(mode, points, simple != 0, target, mapping, persp, procVer,
                                       false);
  return paper_.eventSelectedLayersTransform(list, mode, points, simple != 0, target, mapping,
                                             persp, procVer, false);
}

bool CDocumentPlayers::playLayerLinks(const CEventPacketReader& rd, uint8_t code) {
  uint16_t idx = 0;
  if (!rd.readU16(0, idx) || !isLayerIndex(idx)) return false;
  // Codes 64 and 65 link idx to a second layer at 2. Codes 66 and 67 read an offset at 4 and 8
  // instead.
  if (code == 64 || code == 65) {
    uint16_t dst = 0;
    if (!rd.readU16(2, dst) || !isLayerIndex(dst)) return false;
    return paper_.eventLayerLink(idx, dst, false);
  }
  int32_t x = 0, y = 0;
  if (!rd.readI32(4, x) || !rd.readI32(8, y)) return false;
  TFlowImage& flow = paper_.FlowImage();
  if (code == 66) {
    raise({updtRefresh});
    return paper_.eventLayerLinkMove(flow, idx, TPoint{x, y}, false);
  }
  // Only code 67 reads a mask index at 2; the move it makes is confined to that mask.
  uint16_t midx = 0;
  if (!rd.readU16(2, midx) || !isMaskIndex(midx)) return false;
  raise({updtRefresh, updtAnts});
  return paper_.eventLayerLinkSelectMove(flow, idx, midx, TPoint{x, y}, false);
}

bool CDocumentPlayers::playLayersVisible(const CEventPacketReader& rd) {
  uint16_t vis = 0, cnt = 0;
  if (!rd.readU16(0, vis) || !rd.readU16(2, cnt)) return false;
  // One flag per layer of the stack: a list of another length names other
  // layers.
  if (cnt != paper_.getLayerCount()) return false;
  std::vector<uint8_t> flags(cnt);
  // A zero count reads nothing, which is valid only for an empty layer stack given the check
  // above.
  if (cnt != 0 && !rd.read(4, flags.data(), cnt)) return false;
  // The empty vector is passed to the visibility event as it stands.
  std::vector<uint8_t> noBackup;
  raise({updtRefresh});
  return paper_.EventLayersVisible(vis != 0, flags, noBackup, false);
}

bool CDocumentPlayers::playLayersCmd(const CEventPacketReader& rd, uint8_t code) {
  uint16_t dst = 0, cnt = 0;
  uint32_t data = 0;
  std::vector<int32_t> list;
  // The layout is the destination at 0, the count at 2, a 32-bit value at 4 and the index list at
  // 12. Every listed index must name an existing layer.
  if (!rd.readU16(0, dst) || !rd.readU16(2, cnt) || !rd.readU32(4, data) ||
      !ReadIndexList(rd, 12, cnt, list))
    return false;
  for (int32_t i : list)
    if (!isLayerIndex(i)) return false;
  // For these four codes the 32-bit value is a mask index. For 116 its low byte is the opacity,
  // and for 117 and 118 it is a switch.
  const bool withMask = code == 133 || code == 135 || code == 145 || code == 147;
  if (withMask && !isMaskIndex(data)) return false;
  // A reorder may put the layers above the top one, at the layer count; a
  // drop names a set's end marker.
  if (code == 112 && dst > paper_.getLayerCount()) return false;
  if (code == 113 && !isLayerIndex(dst)) return false;
  // Code 117 changes only protection, so it refreshes the layer window instead of the canvas.
  raise({code == 117 ? updtLayerWin : updtRefresh});
  TFlowImage& flow = paper_.FlowImage();
  const int32_t midx = int32_t(data);
  switch (code) {
    case 112:
      return paper_.EventMultipleLayersInsert(flow, list, dst, false);
    case 113:
      return paper_.EventMultipleLayersDrop(flow, list, dst, false);
    case 114:
      return paper_.EventMultipleLayersDelete(flow, list, false);
    case 115:
      return paper_.EventMultipleLayersDuplicate(flow, list, false);
    case 116:
      return paper_.EventMultipleLayersOpacity(list, uint8_t(data), false);
    case 117:
      return paper_.EventMultipleLayersMaskProtect(list, data != 0, false);
    case 118:
      return paper_.EventMultipleLayersClipping(list, data != 0, false);
    case 132:
      return paper_.EventMultipleLayersFlipHorizontallyBefore5512(list, false);
    case 133:
      return paper_.EventMultipleLayersFlipHorizontallyBefore5512(list, midx, false);
    case 134:
      return paper_.EventMultipleLayersFlipVerticallyBefore5512(list, false);
    case 135:
      return paper_.EventMultipleLayersFlipVerticallyBefore5512(list, midx, false);
    case 136:
      return paper_.EventMultipleLayersRotate90Before5512(list, false);
    case 138:
      return paper_.EventMultipleLayersRotate180Before5512(list, false);
    case 140:
      return paper_.EventMultipleLayersRotate270Before5512(list, false);
    case 144:
      return paper_.EventMultipleLayersFlipHorizontally(list, false);
    case 145:
      return paper_.EventMultipleLayersFlipHorizontally(list, midx, false);
    case 146:
      return paper_.EventMultipleLayersFlipVertically(list, false);
    case 147:
      return paper_.EventMultipleLayersFlipVertically(list, midx, false);
    case 148:
      return paper_.EventMultipleLayersRotate90(list, false);
    case 149:
      return paper_.EventMultipleLayersRotate180(list, false);
    // Code 150, the last one routed here, rotates by 270 degrees.
    default:
      return paper_.EventMultipleLayersRotate270(list, false);
  }
}

bool CDocumentPlayers::playLayersMove(const CEventPacketReader& rd, uint8_t code) {
  uint16_t midx = 0, cnt = 0;
  int32_t x = 0, y = 0;
  uint32_t flag = 0;
  std::vector<int32_t> list;
  // The two bytes at 0 are not read. The mask index sits at 2, the offset at 4 and 8, the count at
  // 12, a 32-bit switch at 14 and the list at 22.
  if (!rd.readU16(2, midx) || !rd.readI32(4, x) || !rd.readI32(8, y) || !rd.readU16(12, cnt) ||
      !rd.readU32(14, flag) || !ReadIndexList(rd, 22, cnt, list))
    return false;
  for (int32_t i : list)
    if (!isLayerIndex(i)) return false;
  raise({updtRefresh});
  TFlowImage& flow = paper_.FlowImage();
  // Only code 130 moves within a mask and checks that index. Codes 128 and 129 both move the whole
  // layers.
  if (code == 130) {
    if (!isMaskIndex(midx)) return false;
    return paper_.EventMultipleLayersMoveSelectedArea(flow, list, midx, x, y, flag != 0, false);
  }
  return paper_.EventMultipleLayersMove(flow, list, x, y, flag != 0, false);
}

bool CDocumentPlayers::playLayerProperty(const CEventPacketReader& rd) {
  uint16_t idx = 0, bits = 0, x = 0, y = 0, nameLen = 0;
  uint8_t crop = 0, mode = 0, opacity = 0, dither = 0, density = 0, sheet = 0;
  uint32_t custom = 0;
  TLayerOptionValue prop;
  // The offset is read unsigned and cast to 16-bit signed, so 0xFFFF becomes -1. The name's length
  // is at 18 and its text at 22, which leaves the two bytes at 20 unread.
  if (!rd.readU16(0, idx) || !rd.readU16(2, bits) || !rd.readU8(4, crop) || !rd.readU8(5, mode) ||
      !rd.readU8(6, opacity) || !rd.readU8(7, dither) || !rd.readU8(8, density) ||
      !rd.readU8(9, sheet) || !rd.readU32(10, custom) || !rd.readU16(14, x) || !rd.readU16(16, y) ||
      !rd.readU16(18, nameLen) || !ReadText16(rd, 22, nameLen, prop.Name))
    return false;
  if (!isLayerIndex(idx)) return false;
  prop.X = int16_t(x);
  prop.Y = int16_t(y);
  prop.Crop = crop != 0;
  prop.LayerMode = mode;
  prop.Opaque = opacity;
  prop.SheetColor.SheetColor = sheet;
  prop.SheetColor.CustomSheetColor = custom;
  prop.Dither = dither != 0;
  prop.DitherDensity = density;
  raise({updtRefresh});
  // The bits field is passed through unchanged along with the property values.
  return paper_.eventLayerProperty(idx, prop, bits, false);
}
