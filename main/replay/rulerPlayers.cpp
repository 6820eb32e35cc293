// The players of the ruler packets (group 14). Most take their ruler from
// the last ruler attributes (state code 80); duplicate, remove, activate,
// density and visibility carry their own index.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <string>

#include "main/events/eventRecords.h"
#include "main/events/eventRulerRecords.h"
#include "main/events/eventState.h"
#include "main/paper/Paper.h"
#include "main/replay/documentPlayers.h"
#include "main/replay/rulerFilterPlayers.h"
#include "main/rulers/circleRuler.h"
#include "main/rulers/parallelRuler.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerChunks.h"
#include "main/rulers/rulerData.h"
#include "main/rulers/rulerPers.h"
#include "main/rulers/rulerPersRecords.h"
#include "main/rulers/rulerRecords.h"
#include "main/replay/playCursorScope.h"

using detail::documentPlayers::ReadText16;

namespace {

// Fixed parts of the create, name and paste packets; their texts follow.
constexpr uint32_t kCreateFixed = 22;
// The name packet's fixed part is only the 16-bit title length at offset 0, so the title starts at
// byte 2.
constexpr uint32_t kNameFixed = 2;
// The paste packet reads the title length at 0 and the record length at 2, and its title starts at
// 8. The record follows the title, so a 10-byte title puts the record at byte 18.
constexpr uint32_t kPasteFixed = 8;
// Seven 4-byte colours fill bytes 0 to 27, and seven shown flags follow from byte 28. A packet
// shorter than these 36 bytes is refused.
constexpr uint32_t kPersOptionSize = 36;

// The check relies on the three perspective kinds having consecutive type codes.
bool IsPerspectiveType(uint16_t type) {
  return type >= typeRulerPersOne && type <= typeRulerPersThree;
}

// Positions, angles and radii of a damaged packet may be anything; the
// rulers reckon with finite values only.
bool Finite(std::initializer_list<float> values) {
  // Any NaN or infinity fails the whole list.
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool ReadPos(const CEventPacketReader& rd, uint32_t ofs, sFPos& out) {
  // The x value is at ofs and the y value at ofs + 4. A short packet or a non-finite value gives
  // false, and out may already be partly written by then.
  return rd.readF32(ofs, out.x) && rd.readF32(ofs + 4, out.y) && Finite({out.x, out.y});
}

bool ReadSize(const CEventPacketReader& rd, uint32_t ofs, sFSize& out) {
  return rd.readF32(ofs, out.x) && rd.readF32(ofs + 4, out.y) && Finite({out.x, out.y});
}

// A ruler title of len bytes at ofs, as the ruler chunks read their titles.
bool ReadRulerTitle(const CEventPacketReader& rd, uint32_t ofs, uint32_t len, std::string& out) {
  // A length that runs past the packet, or that is not a valid UTF-16 text, fails here before any
  // conversion.
  std::u16string wide;
  if (!ReadText16(rd, ofs, len, wide)) return false;
  // The conversion may allocate. Running out of memory becomes a failed packet instead of an
  // exception leaving the player.
  try {
    out = RulerTitleFromWide(wide);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// A new ruler object of the kind filled from its type record; nullptr for a
// kind without one, a record the kind's applier refuses, or no memory.
std::unique_ptr<TRulerData> RulerFromRecord(uint16_t kind, const uint8_t* record) {
  // The try block covers both the allocation of the ruler and the copy of the record, so either
  // failing gives nullptr.
  try {
    if (IsPerspectiveType(kind)) {
      auto ruler = std::make_unique<TPerspectiveData>(false);
      TPersRulerRecord r;
      // The caller must supply at least r.size() bytes. playRulerPaste passes a zero-filled buffer
      // into which exactly the kind's record size was read.
      std::copy_n(record, r.size(), r.begin());
      // On a refused record the unique_ptr frees the half-filled ruler.
      if (ApplyPerspectiveRulerRecord(*ruler, kind, r) != rrSuccess) return nullptr;
      return ruler;
    }
    switch (kind) {
      case typeRulerParallel: {
        auto ruler = std::make_unique<TParallelData>(false);
        TParallelRulerRecord r;
        std::copy_n(record, r.size(), r.begin());
        if (ApplyParallelRulerRecord(*ruler, r) != rrSuccess) return nullptr;
        return ruler;
      }
      case typeRulerRadiation: {
        auto ruler = std::make_unique<TRadiantData>(false);
        TRadiantRulerRecord r;
        std::copy_n(record, r.size(), r.begin());
        if (ApplyRadiantRulerRecord(*ruler, r) != rrSuccess) return nullptr;
        return ruler;
      }
      case typeRulerCircle: {
        auto ruler = std::make_unique<TCircleRulerData>(false);
        TCircleRulerRecord r;
        std::copy_n(record, r.size(), r.begin());
        if (ApplyCircleRulerRecord(*ruler, r) != rrSuccess) return nullptr;
        return ruler;
      }
      default:
        return nullptr;
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

bool CRulerFilterPlayers::playRulerPacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  const CPlayCursorScope scope(cur_, cur);
  // Packets of other groups are not ruler packets and are answered false.
  if (pkt.hdr.group != kEvGroupRuler) return false;
  const CEventPacketReader rd(mngr_, pkt);
  const uint8_t code = pkt.hdr.code;
  // These six codes carry their ruler index at offset 0 and need no cached state.
  switch (code) {
    case kRulerDuplicate:
    case kRulerRemove:
    case kRulerMove:
    case kRulerActivate:
    case kRulerDens:
    case kRulerVisible:
      return playRulerList(rd, code);
    default:
      break;
  }

  // The other packets take the ruler of the last ruler attributes; without
  // them no packet names a ruler.
  SEvStateCache* cache = getStateCache(mngr_);
  // Every remaining code needs the cached ruler attributes. With no cache, or with the attributes
  // never enabled, the packet fails.
  if (cache == nullptr || !mngr_.evEnbStat.contains(enbRulerAttr)) return false;
  // The attributes are copied, so the packet plays with them as they stood when it began.
  const SEvRulerAttr attr = cache->rulerAttr;
  // Create needs no existing ruler, and paste may name the index one past the last. These four
  // check the index themselves, if at all.
  switch (code) {
    case kRulerCreate:
      return playRulerCreate(rd, attr);
    case kRulerName:
      return playRulerName(rd, attr);
    case kRulerPaste:
      return playRulerPaste(rd, attr);
    case kRulerOptionPers:
      return playPersOption(rd, attr);
    default:
      break;
  }
  // Every edit below works on an existing ruler, so an index outside the list fails before any
  // bytes are read.
  if (!isRulerIndex(attr.index)) return false;
  switch (code) {
    case kRulerEditPers:
    case kRulerEditPersFloor:
    case kRulerRotPers:
      return playPersEdit(rd, code, attr.index);
    case kRulerEditParallel:
    case kRulerEditParallel2:
    case kRulerOptParallel:
    case kRulerMoveRadiant:
    case kRulerOptRadiant:
      return playGuideEdit(rd, code, attr.index);
    case kRulerMoveCircle:
    case kRulerOptCircle:
    case kRulerOptCircle2:
      return playCircleEdit(rd, code, attr.index);
    default:
      return false;
  }
}

bool CRulerFilterPlayers::playRulerCreate(const CEventPacketReader& rd, const SEvRulerAttr& attr) {
  // The layout is a rectangle of four 32-bit values at 0 to 15, then the title length at 16. Bytes
  // 18 to 21 are not read, and the title starts at 22.
  sRect r{};
  uint16_t titleLen = 0;
  if (!rd.readI32(0, r.x0) || !rd.readI32(4, r.y0) || !rd.readI32(8, r.x1) ||
      !rd.readI32(12, r.y1) || !rd.readU16(16, titleLen))
    return false;
  std::string title;
  if (!ReadRulerTitle(rd, kCreateFixed, titleLen, title)) return false;
  // A ruler of the kind that cannot be made fails the packet: its title
  // would otherwise rename the ruler that was active.
  bool made = true;
  // Each kind except the parallel ruler is created from the recorded rectangle. The parallel ruler
  // ignores it.
  switch (attr.rulerType) {
    case typeRulerPersOne:
      made = paper_.eventCreateOnePointPers(r, false);
      break;
    case typeRulerPersTwo:
      made = paper_.eventCreateTwoPointPers(r, false);
      break;
    case typeRulerPersThree:
      made = paper_.eventCreateThreePointPers(r, false);
      break;
    case typeRulerParallel:
      made = paper_.eventCreateParallelRuler(false);
      break;
    case typeRulerRadiation:
      made = paper_.eventCreateRadiantRuler(r, false);
      break;
    case typeRulerCircle:
      made = paper_.eventCreateCircleRuler(r, false);
      break;
    default:
      // No ruler of an unknown kind; the title still goes to the active one.
      break;
  }
  if (!made) return false;
  // Without an active ruler the title has nowhere to go and is dropped.
  if (TRulerData* active = paper_.getActiveRulerData()) active->setTitle(std::move(title));
  // Both the ruler list window and the ruler image are marked for update, since a new ruler
  // changes both.
  raise({updtRulerWin, updtRulerImage});
  return true;
}

bool CRulerFilterPlayers::playRulerList(const CEventPacketReader& rd, uint8_t code) {
  uint16_t idx = 0;
  // Every list packet starts with the ruler index at offset 0.
  if (!rd.readU16(0, idx)) return false;
  switch (code) {
    case kRulerMove: {
      // The recorder writes the source, then the destination.
      uint16_t dst = 0;
      if (!rd.readU16(2, dst) || !isRulerIndex(idx) || !isRulerIndex(dst)) return false;
      return raiseIf(paper_.eventRulerMove(idx, dst, false), {updtRulerWin});
    }
    case kRulerDens: {
      uint16_t dens = 0;
      // Density travels as 16 bits but is stored in a byte, so values above 255 are refused rather
      // than truncated.
      if (!rd.readU16(2, dens) || !isRulerIndex(idx) || dens > 255) return false;
      return raiseIf(paper_.eventRulerChangeDens(idx, uint8_t(dens), false),
                     {updtRulerWin, updtRulerImage});
    }
    default:
      break;
  }
  uint8_t visible = 0;
  // The visibility byte at offset 5 is read for all four remaining codes. A duplicate or remove
  // packet shorter than 6 bytes therefore fails even though it ignores the flag.
  if (!rd.readU8(5, visible) || !isRulerIndex(idx)) return false;
  switch (code) {
    case kRulerDuplicate:
      return raiseIf(paper_.eventRulerDuplicate(idx, false), {updtRulerWin});
    case kRulerRemove:
      return raiseIf(paper_.eventRulerRemove(idx, false), {updtRulerWin, updtRulerImage});
    case kRulerActivate:
      return raiseIf(paper_.eventRulerActivate(idx, visible != 0, false),
                     {updtRulerWin, updtRulerImage});
    case kRulerVisible:
      return raiseIf(paper_.eventRulerVisible(idx, visible != 0, false),
                     {updtRulerWin, updtRulerImage});
    default:
      return false;
  }
}

bool CRulerFilterPlayers::playRulerName(const CEventPacketReader& rd, const SEvRulerAttr& attr) {
  uint16_t len = 0;
  std::string name;
  // The name is read before the index is checked, so a damaged title fails the packet whatever the
  // index.
  if (!rd.readU16(0, len) || !ReadRulerTitle(rd, kNameFixed, len, name)) return false;
  if (!isRulerIndex(attr.index)) return false;
  return raiseIf(paper_.eventRulerChangeName(attr.index, name, false), {updtRulerWin});
}

bool CRulerFilterPlayers::playRulerPaste(const CEventPacketReader& rd, const SEvRulerAttr& attr) {
  uint16_t titleLen = 0, recordLen = 0;
  if (!rd.readU16(0, titleLen) || !rd.readU16(2, recordLen)) return false;
  std::string title;
  if (!ReadRulerTitle(rd, kPasteFixed, titleLen, title)) return false;
  // The record is its kind's; a shorter one cannot fill the ruler.
  const uint32_t size = RulerTypeRecordSize(attr.rulerType);
  // A size of 0 marks a kind without a record. A record longer than its kind's size is accepted
  // and only its first size bytes are used.
  if (size == 0 || recordLen < size) return false;
  // The sum is taken in 64 bits, and the whole title and record must lie inside the packet.
  if (uint64_t(kPasteFixed) + titleLen + recordLen > rd.size()) return false;
  std::array<uint8_t, kPersRecordSize> record{};
  if (!rd.read(kPasteFixed + titleLen, record.data(), size)) return false;
  // A ruler goes at most right after the last one.
  if (attr.index > paper_.getRulerCount()) return false;
  // Kind, title, density and visibility come from the cached attributes and the packet, not from
  // the record.
  std::unique_ptr<TRulerData> ruler = RulerFromRecord(attr.rulerType, record.data());
  if (ruler == nullptr) return false;
  ruler->setTitle(std::move(title));
  ruler->FRulerType = TRulerType(attr.rulerType);
  ruler->setDens(attr.dens);
  ruler->setVisible(attr.visible != 0);
  return raiseIf(paper_.eventPasteNewRuler(attr.index, ruler, false),
                 {updtRulerWin, updtRulerImage});
}

bool CRulerFilterPlayers::playPersEdit(const CEventPacketReader& rd, uint8_t code, int32_t idx) {
  uint16_t cmd = 0;
  // All three perspective edits begin with the same 16-bit command word at offset 0.
  if (!rd.readU16(0, cmd)) return false;
  switch (code) {
    case kRulerEditPers: {
      uint16_t vanishIdx = 0;
      sFPos pos{};
      // The vanishing point index is at 2 and its new position at 4 to 11.
      if (!rd.readU16(2, vanishIdx) || !ReadPos(rd, 4, pos)) return false;
      return raiseIf(paper_.eventPersMove(idx, vanishIdx, cmd, pos, false), {updtRulerImage});
    }
    case kRulerEditPersFloor: {
      sFPos p[4];
      for (uint32_t i = 0; i < 4; ++i)
        if (!ReadPos(rd, 2 + 8 * i, p[i])) return false;
      return raiseIf(paper_.eventPersMoveFloor(idx, cmd, p[0], p[1], p[2], p[3], false),
                     {updtRulerImage});
    }
    case kRulerRotPers: {
      float angle = 0;
      if (!rd.readF32(2, angle) || !Finite({angle})) return false;
      // eventPersRot refuses an index that names no perspective ruler.
      return raiseIf(paper_.eventPersRot(idx, angle, false), {updtRulerImage});
    }
    default:
      return false;
  }
}

bool CRulerFilterPlayers::playPersOption(const CEventPacketReader& rd, const SEvRulerAttr& attr) {
  if (!IsPerspectiveType(attr.rulerType)) return false;
  if (rd.size() < kPersOptionSize) return false;
  std::array<uint8_t, kPersOptionSize> b{};
  if (!rd.read(0, b.data(), kPersOptionSize)) return false;
  // The options belong to a perspective ruler of the document.
  auto* ruler = dynamic_cast<TPerspectiveData*>(paper_.getRulerData(attr.index));
  if (!isRulerIndex(attr.index) || ruler == nullptr) return false;
  // Bytes 4i to 4i+3 form a little-endian word. For example, the bytes 01 02 03 04 give
  // 0x04030201.
  const auto colour = [&b](size_t i) {
    return Cardinal(b[4 * i]) | Cardinal(b[4 * i + 1]) << 8 | Cardinal(b[4 * i + 2]) << 16 |
           Cardinal(b[4 * i + 3]) << 24;
  };
  // Slot i's shown flag is the byte at 28 + i.
  const auto shown = [&b](size_t i) { return b[28 + i] != 0; };

  // Each pending copy starts from the ruler's value; eventPersChangeOption
  // puts the pending copies in place.
  ruler->FTmpEyeLevel = ruler->FEyeLevel;
  ruler->FTmpEyeLevel.color = colour(0);
  ruler->FTmpEyeLevel.visible = shown(0);
  ruler->FTmpVanishings = ruler->FVanishingPoints;
  // The type code bounds how many vanishing points take colours, capped by the size of the pending
  // copy.
  const int32_t points = std::min<int32_t>(attr.rulerType, ruler->FTmpVanishings.size());
  for (int32_t i = 0; i < points; ++i) {
    SVanishingPoint& v = ruler->FTmpVanishings[i];
    // Both lines of a vanishing point share one slot: slots 1 to 3 go to the points in order.
    for (SPersLineData* line : {&v.persLine1, &v.persLine2}) {
      line->color = colour(size_t(1 + i));
      line->visible = shown(size_t(1 + i));
    }
  }
  ruler->FTmpGridPoint = ruler->FGridPoint;
  SPersGridData& g = ruler->FTmpGridPoint;
  // Slots 4 to 6 colour the floor and the two walls of the grid.
  g.floorColor = colour(4);
  g.wall1Color = colour(5);
  g.wall2Color = colour(6);
  g.floorVisible = shown(4);
  g.wall1Visible = shown(5);
  g.wall2Visible = shown(6);
  // eventPersChangeOption reads the pending copies just filled, so they must be complete before
  // this call.
  return raiseIf(paper_.eventPersChangeOption(attr.index, false), {updtRulerImage});
}

bool CRulerFilterPlayers::playGuideEdit(const CEventPacketReader& rd, uint8_t code, int32_t idx) {
  switch (code) {
    case kRulerEditParallel: {
      float angle = 0;
      // The new angle is a single float at offset 0.
      if (!rd.readF32(0, angle) || !Finite({angle})) return false;
      return raiseIf(paper_.eventParallelRulerEdit(idx, angle, false), {updtRulerImage});
    }
    case kRulerEditParallel2: {
      uint8_t snapWay = 0;
      // The snap way is one byte at offset 0 and is passed on unchecked.
      if (!rd.readU8(0, snapWay)) return false;
      return raiseIf(paper_.eventParallelChangeSnapWay(idx, snapWay, false), {updtRulerImage});
    }
    case kRulerMoveRadiant: {
      sFPos pos{};
      if (!ReadPos(rd, 0, pos)) return false;
      return raiseIf(paper_.eventRadiantRulerMove(idx, pos, false), {updtRulerImage});
    }
    case kRulerOptParallel:
    case kRulerOptRadiant: {
      uint32_t col = 0;
      uint16_t dens = 0, space = 0;
      // The colour word is at 0, the density at 4 and the spacing at 6. As with other densities,
      // values above 255 are refused.
      if (!rd.readU32(0, col) || !rd.readU16(4, dens) || !rd.readU16(6, space) || dens > 255)
        return false;
      // The parallel and radiant options share one layout, and only the target call differs.
      return raiseIf(code == kRulerOptParallel
                         ? paper_.eventParallelChangeOption(idx, col, uint8_t(dens), space, false)
                         : paper_.eventRadiantChangeOption(idx, col, uint8_t(dens), space, false),
                     {updtRulerImage});
    }
    default:
      return false;
  }
}

bool CRulerFilterPlayers::playCircleEdit(const CEventPacketReader& rd, uint8_t code, int32_t idx) {
  switch (code) {
    case kRulerMoveCircle: {
      uint16_t cmd = 0;
      sFSize move{};
      // The command is at 0, and the move as a float pair is at 2 to 9.
      if (!rd.readU16(0, cmd) || !ReadSize(rd, 2, move)) return false;
      return raiseIf(paper_.eventCircleRulerEditMove(idx, cmd, move, false), {updtRulerImage});
    }
    case kRulerOptCircle: {
      float angle = 0;
      sFSize radius{};
      // The angle is at 0, and the two radii are at 4 to 11.
      if (!rd.readF32(0, angle) || !Finite({angle}) || !ReadSize(rd, 4, radius)) return false;
      return raiseIf(paper_.eventCircleRulerEditOpt(idx, angle, radius, false), {updtRulerImage});
    }
    case kRulerOptCircle2: {
      // The colour word carries the density in its highest byte.
      uint32_t color = 0;
      sFSize radius{};
      // For example, 0x80FF0000 gives a density of 0x80 (128). The whole word, including that
      // byte, is still passed as the colour.
      if (!rd.readU32(0, color) || !ReadSize(rd, 4, radius)) return false;
      return raiseIf(
          paper_.eventCircleRulerChangeOption(idx, color, uint8_t(color >> 24), radius, false),
          {updtRulerImage});
    }
    default:
      // Only the three circle codes reach this function, since playRulerPacket routes the others
      // elsewhere.
      return false;
  }
}
