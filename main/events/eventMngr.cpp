/*
 * Implements the event recorder's byte stream: packets are appended into a growing list of
 * fixed-size segments, read back with bounds checks, measured by a length table, and grouped into
 * events whose start offsets sit in a history ring. Writers go through writePacket or writeEvent,
 * which call writePacketRaw, which calls writeAt and writeDataEx; commitEvent then records the
 * event's start and moves topEventPos. Readers go through readPacketAt, which asks getPacketLength
 * (built on CLengthTable) for the body size and rejects any body that runs past the range being
 * walked. undoEvent, redoEvent and dropLastEvent move curLength and topEventPos back and forth
 * over the same segments, and invalidateStates clears the cached-state flags of every state packet
 * they step over.
 */
#include "main/events/eventMngr.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <exception>
#include <limits>
#include <new>

#include "main/events/objMap.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"
#include "main/system/leBytes.h"

namespace {

// Stream offsets are 32-bit. Every end is computed in 64 bits and compared with this value so that
// it cannot wrap: pos 0xFFFFFFF0 plus len 32 gives 0x100000010, which is refused.
constexpr uint64_t kMaxStreamLen = std::numeric_limits<uint32_t>::max();

// ---------------------------------------------------------------------------
// The length rule. A body is a fixed part of `fixed` bytes plus, for some
// kinds, up to two terms mult x (the 16- or 32-bit value at `offset` of the
// fixed part). Point packets (groups 17 and 18) are 12 x code and have no
// fixed part of their own.

struct SLengthTerm {
  // One term adds mult times the unsigned field of `width` bytes found at `offset` inside the
  // fixed part.
  uint32_t mult;
  uint16_t offset;
  uint8_t width;  // 2 or 4
};

// Only the first termCount entries of terms are used. For {0, "36", F(160, D32(156))}, a stored
// value of 1000 at offset 156 gives a body of 160 + 1000 = 1160 bytes.
struct SLengthRule {
  int32_t fixed;
  uint8_t termCount;
  SLengthTerm terms[2];
};

// codes is a comma list of single codes and inclusive ranges, parsed once by CLengthTable.
struct SLengthRow {
  uint8_t group;
  const char* codes;  // "0,5,46,52-53"
  SLengthRule rule;
};

// The three overloads build rules with zero, one or two terms; the unused terms are left zero.
constexpr SLengthRule F(int32_t fixed) {
  return {fixed, 0, {{0, 0, 0}, {0, 0, 0}}};
}
constexpr SLengthRule F(int32_t fixed, SLengthTerm a) {
  return {fixed, 1, {a, {0, 0, 0}}};
}
constexpr SLengthRule F(int32_t fixed, SLengthTerm a, SLengthTerm b) {
  return {fixed, 2, {a, b}};
}
// W16(8, 8) in {4, "80", F(14, W16(8, 8))}: a stored 3 at offset 8 gives 14 + 8 x 3 = 38 bytes.
constexpr SLengthTerm W16(uint16_t at, uint32_t mult = 1) {
  return {mult, at, 2};
}
// The same for a 32-bit field; for example D32(0) in group 1 reads the variable length from the
// body's first four bytes.
constexpr SLengthTerm D32(uint16_t at, uint32_t mult = 1) {
  return {mult, at, 4};
}

// Every valid kind; every (group, code) not listed is invalid.
constexpr SLengthRow kLengthRows[] = {
    {0, "0,5,46,52-53,66-67", F(12)},
    {0, "1,4,57,60,69", F(16)},
    {0, "2-3,8,58,70", F(4)},
    {0, "12-13", F(2)},
    {0, "16-17,48,50,56,64-65,68", F(8)},
    {0, "18", F(22)},
    {0, "32", F(68)},
    {0, "33", F(2, W16(0))},
    {0, "34", F(100)},
    {0, "35", F(14)},
    {0, "36", F(160, D32(156))},
    {0, "37", F(20)},
    {0, "40", F(12, W16(6))},
    {0, "44,74", F(40, D32(36))},
    {0, "45,75", F(24)},
    {0, "47,96", F(234, W16(227))},
    {0, "71", F(32)},
    {0, "80", F(10)},
    {0, "97", F(54, D32(12))},
    {0, "128-129", F(22, D32(12))},
    {0, "136", F(4, D32(0))},
    {1, "0-255", F(4, D32(0))},
    {2, "0", F(16)},
    {2, "1,24-27", F(4)},
    {2, "2-3,9,12,37-39", F(10)},
    {2, "4-5,7,16-19,32-35,254-255", F(0)},
    {2, "6", F(18)},
    {2, "8", F(28)},
    {2, "10,13", F(12)},
    {2, "11,36", F(20)},
    {4, "0,69", F(14)},
    {4, "1-5,8-9,24-25,32-37,64-65,142-143", F(4)},
    {4, "6-7,10,38-41,48-51,54-55,66,73,85-86,119", F(12)},
    {4, "11,14", F(42, W16(40))},
    {4, "12-13,67,96", F(20)},
    {4, "16-18,20,52-53", F(6)},
    {4, "19,26,81", F(4, W16(2))},
    {4, "21,70", F(18)},
    {4, "56-57", F(34)},
    {4, "68,71", F(28)},
    {4, "72", F(8, D32(0))},
    {4, "80", F(14, W16(8, 8))},
    {4, "112-118,132-136,138,140,144-150", F(12, W16(2, 2))},
    {4, "128-130", F(22, W16(12, 2))},
    {4, "131", F(14, W16(8, 8), W16(10, 2))},
    {4, "160", F(22, W16(18))},
    {5, "0-1", F(24, D32(12))},
    {5, "8,11-13,16", F(12)},
    {5, "9-10", F(20)},
    {6, "0-3,5-6", F(22)},
    {6, "4", F(4, W16(2, 8))},
    {6, "7-9", F(16)},
    {6, "10", F(24)},
    {6, "11", F(6, W16(2, 8))},
    {7, "1", F(42, W16(40))},
    {7, "2-5", F(12)},
    {7, "16", F(42, W16(38, 2), W16(40))},
    {10, "0-6,11,20-21", F(4)},
    {10, "7-10,13-14,22-26,34", F(12)},
    {10, "12,15", F(4, W16(2))},
    {10, "16-17,19", F(22)},
    {10, "18", F(8, W16(6, 8))},
    {10, "27", F(24)},
    {10, "28", F(10, W16(6, 8))},
    {10, "32", F(34)},
    {10, "33", F(14, W16(8, 8))},
    {12, "0-5", F(22, D32(12))},
    {13, "0-1,4,16-17,32", F(54, D32(42))},
    {13, "2-3,5", F(72, D32(60))},
    {13, "33", F(50, W16(28), D32(38))},
    {14, "0", F(22, W16(16))},
    {14, "1-2,4,7,34-36", F(10)},
    {14, "3,6,18", F(8)},
    {14, "5", F(2, W16(0))},
    {14, "8", F(8, W16(0), W16(2))},
    {14, "16,39-40", F(16)},
    {14, "17", F(38)},
    {14, "19", F(36)},
    {14, "33", F(6)},
    {14, "37", F(2)},
    {14, "38", F(14)},
    {16, "0", F(4)},
    {20, "0", F(4)},
    {21, "0", F(4)},
    {22, "0", F(4)},
    {23, "0", F(4)},
    {24, "0", F(4)},
    {32, "0-1,8-9,12-13,20,52-53,56,64-65,81-84,87", F(4)},
    {33, "2,4,10,14,18,21-23,26-27,32,34,49,55,58,63,66-69,80,85-86,97-98,112", F(12)},
    {34, "3,17,19,24-25,33,36,48,50,57,59,61-62,70-71,73,96,113", F(20)},
    {35, "16,35,37-38,60,72", F(28)},
    {38, "0-255", F(50, W16(4))},
    {48, "0", F(4)},
    {49, "0", F(4)},
    {80, "0", F(4)},
    {81, "0", F(4)},
};
// FIndex stores row + 1 in a byte, with 0 reserved for an invalid kind, so the row count must stay
// below 255.
constexpr size_t kLengthRowCount = std::size(kLengthRows);
static_assert(kLengthRowCount < 255, "rule indices are bytes");

// A point packet carries code points of 12 bytes each: code 16 gives a 192-byte body, and code 0
// gives an empty one.
constexpr uint8_t kGroupPoints = 17;
constexpr uint8_t kGroupLastPoints = 18;
constexpr uint32_t kPointBytes = 12;

// (group, code) -> 1 + the index of its row in kLengthRows, 0 for invalid.
class CLengthTable {
 public:
  // Every slot starts at 0, meaning invalid. Each row's code string is then expanded and every
  // code in it is pointed at the row. Both checks are assert calls and so are active only in
  // builds that keep assert.
  CLengthTable() {
    FIndex.fill(0);
    for (size_t row = 0; row < kLengthRowCount; ++row) {
      const SLengthRow& r = kLengthRows[row];
      for (uint8_t t = 0; t < r.rule.termCount; ++t) {
        // every length field lies inside its fixed part
        assert(r.rule.terms[t].offset + r.rule.terms[t].width <= r.rule.fixed);
      }
      // "52-53,66" yields lo 52 and hi 53, skips the comma, then yields lo = hi = 66.
      const char* p = r.codes;
      while (*p != 0) {
        const int lo = parseNumber(p);
        int hi = lo;
        if (*p == '-') {
          ++p;
          hi = parseNumber(p);
        }
        // Ranges are inclusive, so "0-255" marks every code of its group.
        for (int c = lo; c <= hi; ++c) {
          assert(FIndex[r.group * 256 + c] == 0 && "a kind listed twice");
          FIndex[r.group * 256 + c] = uint8_t(row + 1);
        }
        if (*p == ',') ++p;
      }
    }
  }

  // group and code are bytes, so group * 256 + code always falls inside the 65,536 slots.
  const SLengthRule* find(SEventHdr hdr) const {
    const uint8_t i = FIndex[hdr.group * 256 + hdr.code];
    return i == 0 ? nullptr : &kLengthRows[i - 1].rule;
  }

 private:
  // Advances p past the digits and returns their value; when p is not at a digit it returns 0 and
  // leaves p where it was.
  static int parseNumber(const char*& p) {
    int v = 0;
    while (*p >= '0' && *p <= '9')
      v = v * 10 + (*p++ - '0');
    return v;
  }

  // One byte per (group, code) pair, which makes a lookup a single index with no search.
  std::array<uint8_t, 256 * 256> FIndex;
};

// A function-local static: the table is built on first use, and C++ guarantees that initialisation
// runs once even when several threads reach it.
const CLengthTable& lengthTable() {
  static const CLengthTable table;
  return table;
}

// A length field of the fixed part: 16 or 32 bits.
uint32_t loadLengthField(const uint8_t* p, uint8_t width) {
  // Both loads are little-endian, matching the stream format.
  return width == 2 ? le::Load16(p) : le::Load32(p);
}

// The valid flag each cached state packet of group 0 sets; codes absent
// here are handled by name in invalidateStates.
struct SStateFlag {
  // Ties a group-0 state code to the flag that marks its cached record valid.
  uint8_t code;
  eEvEnbFlag flag;
};
// Several codes share one flag; for example 32, 34 and 46 all clear enbFontAttr when they are
// invalidated.
constexpr SStateFlag kStateFlags[] = {
    {0, enbAppStat},          {1, enbPaperStat},        {2, enbPaperColor},
    {3, enbBgColor},          {4, enbGradPos},          {5, enbGradType},
    {8, enbTrgtObj},          {12, enbEvFlags},         {13, enbPenFlags},
    {16, enbPenAttr},         {17, enbPenSize},         {18, enbPenEffect},
    {32, enbFontAttr},        {34, enbFontAttr},        {46, enbFontAttr},
    {33, enbFontText},        {47, enbFontText},        {96, enbFontText},
    {35, enbTextLayer},       {37, enbToneObj},         {40, enbGradGroup},
    {45, enbPen4ShapeID},     {48, enbPen4Map},         {50, enbPen4Color},
    {52, enbPen4Param},       {53, enbPen4Attr},        {56, enbPen4RenderMode},
    {57, enbPen4RenderParam}, {58, enbPen4RenderOpt},   {60, enbPen4StrokeParam},
    {64, enbPen5Map},         {65, enbPen5Color},       {66, enbPen5Param},
    {67, enbPen5Attr},        {68, enbPen5RenderMode},  {69, enbPen5RenderParam},
    {70, enbPen5RenderOpt},   {71, enbPen5StrokeParam}, {75, enbPen5ShapeID},
    {80, enbRulerAttr},       {97, enbPasteLayers},
};

// The three object packets start their body with a 32-bit identifier. When they are undone, that
// identifier is removed from the tone map or the nib map.
constexpr uint8_t kStateToneObject = 36;
constexpr uint8_t kStatePen4ShapeObject = 44;
constexpr uint8_t kStatePen5ShapeObject = 74;

// Shown by writePacket when writing throws; recording stops afterwards.
const char kExceptionWarning[] =
    "イベント記録中に例外が発生しました\r以降のイベント記録は停止します...";

}  // namespace

// ---------------------------------------------------------------------------
// CMemSeg

CMemSeg::CMemSeg(uint32_t size) {
  // A zero size leaves the segment without a buffer, so it reports invalid.
  if (size == 0) return;
  // A failed nothrow allocation leaves buffer null and length 0, so addSegment sees an invalid
  // segment rather than an exception.
  buffer = new (std::nothrow) uint8_t[size];
  if (buffer != nullptr) length = size;
}

CMemSeg::~CMemSeg() {
  delete[] buffer;
}

// ---------------------------------------------------------------------------
// CEventPacketReader

bool CEventPacketReader::read(uint32_t ofs, void* dst, uint32_t len) const {
  // The sum is taken in 64 bits so that an offset near 4 GiB cannot wrap past the body check. A
  // failed check returns before dst is touched.
  if (uint64_t(ofs) + len > FPkt.bodyLen) return false;
  if (len == 0) return true;
  // readData handles bodies that straddle segments, and a short read counts as a failure.
  return FMngr.readData(FPkt.bodyPos + ofs, dst, len) == len;
}

// Returns nullptr when the bytes cross a segment boundary; callers then fall back to read.
const uint8_t* CEventPacketReader::view(uint32_t ofs, uint32_t len) const {
  if (uint64_t(ofs) + len > FPkt.bodyLen) return nullptr;
  return FMngr.viewAt(FPkt.bodyPos + ofs, len);
}

bool CEventPacketReader::readU8(uint32_t ofs, uint8_t& v) const {
  return read(ofs, &v, 1);
}

bool CEventPacketReader::readU16(uint32_t ofs, uint16_t& v) const {
  uint8_t b[2];
  if (!read(ofs, b, 2)) return false;
  v = le::Load16(b);
  return true;
}

bool CEventPacketReader::readU32(uint32_t ofs, uint32_t& v) const {
  uint8_t b[4];
  if (!read(ofs, b, 4)) return false;
  v = le::Load32(b);
  return true;
}

bool CEventPacketReader::readI32(uint32_t ofs, int32_t& v) const {
  uint32_t u;
  if (!readU32(ofs, u)) return false;
  // The stored bits are reinterpreted as two's complement, so 0xFFFFFFFF reads as -1.
  v = int32_t(u);
  return true;
}

bool CEventPacketReader::readF32(uint32_t ofs, float& v) const {
  uint32_t u;
  if (!readU32(ofs, u)) return false;
  // memcpy moves the bits into the float without breaking aliasing rules.
  std::memcpy(&v, &u, 4);
  return true;
}

bool CEventPacketReader::get(void* dst, uint32_t len) {
  // The cursor advances only after a successful read, so a failed get can be retried or followed
  // by skip.
  if (!read(FCursor, dst, len)) return false;
  FCursor += len;
  return true;
}

bool CEventPacketReader::skip(uint32_t len) {
  // remaining() is bodyLen - FCursor, which cannot underflow because get and skip never move the
  // cursor past the body.
  if (len > remaining()) return false;
  FCursor += len;
  return true;
}

// ---------------------------------------------------------------------------
// CEventMngr: life cycle

CEventMngr::CEventMngr(TPaper* owner, uint32_t mlen, uint32_t usz)
    : ownerPaper(owner),
      mapToneObj(std::make_unique<CMapDD>()),
      mapPenShapeObj(std::make_unique<CMapDD>()),
      unitLen(usz) {
  // With mlen 1,048,576 and usz 65,536 the list reserves 16 slots. A usz of 0 reserves 10 and
  // leaves the manager uninitialised (isInitOK is false).
  uint64_t capacity = 10;
  if (usz != 0) capacity = std::max<uint64_t>(10, (uint64_t(mlen) + usz - 1) / usz);
  segments.reserve(size_t(capacity));
  mapToneObj->Create(10);
  mapPenShapeObj->Create(10);
}

CEventMngr::~CEventMngr() {
  clearStream();
}

bool CEventMngr::start(TStroke* strk, CToneMngr* tone, int32_t bk, int32_t fr) {
  if (!isInitOK()) return false;
  clearStream();
  // The ring is allocated after the stream is cleared. If the allocation fails, the old stroke and
  // tone pointers are kept and no segment exists.
  if (!evTopTable.alloc(bk, fr)) return false;
  // ownerStrokeMngr is the document's to give (updateStrokeMngr): the stream
  // restarting does not change the document's stroke manager.
  ownerStroke = strk;
  ownerToneMngr = tone;
  // The first segment; a failure here leaves the ring allocated and limitLen at 0, so isActive
  // stays false.
  return addSegment();
}

bool CEventMngr::stopRecording() {
  return clearStream();
}

bool CEventMngr::changeBufSize(int32_t bk, int32_t fr) {
  return evTopTable.realloc(bk, fr);
}

bool CEventMngr::clearStream() {
  if (!isInitOK() || !evTopTable.isValid()) return false;
  // The unique_ptrs free every buffer. Zeroing limitLen keeps addSegment's capacity count in step
  // with the now empty list.
  segments.clear();
  limitLen = 0;
  curLength = 0;
  topEventPos = 0;
  eventCnt = 0;
  playTopPos = 0;
  playEventTop = 0;
  playEventCnt = 0;
  playCursor_ = SEvPlayCursor{};
  strokeCnt = 0;
  // The ring's offsets pointed into the stream just cleared.
  evTopTable.restart();
  evEnbStat.clear();
  // The objects these maps name were in the stream just cleared: the next
  // recording must write them again.
  if (mapToneObj->isValid()) mapToneObj->removeAll();
  if (mapPenShapeObj->isValid()) mapPenShapeObj->removeAll();
  curStatus = esNothing;
  return true;
}

// ---------------------------------------------------------------------------
// Queries

bool CEventMngr::isActive() const {
  // limitLen > 0 and a non-empty segment list both hold only after addSegment has succeeded at
  // least once since the last clear.
  return isInitOK() && evTopTable.isValid() && limitLen > 0 && !segments.empty();
}

uint32_t CEventMngr::getDataSegCount() const {
  if (unitLen == 0) return 0;
  // Counts the segments touched by committed bytes, rounding up: topEventPos 65,537 with unitLen
  // 65,536 gives 2, and 0 gives 0.
  return uint32_t((uint64_t(topEventPos) + unitLen - 1) / unitLen);
}

bEvEnbF CEventMngr::disableEnbStat(bEvEnbF dis) {
  const bEvEnbF old = evEnbStat;
  evEnbStat.exclude(dis);
  return old;
}

// ---------------------------------------------------------------------------
// Stream primitives

bool CEventMngr::addSegment() {
  // The check is made in 64 bits: a limitLen of 4,294,901,760 plus 65,536 reaches 2^32, which
  // exceeds the limit, so the segment is refused.
  if (unitLen == 0 || uint64_t(limitLen) + unitLen > kMaxStreamLen) return false;
  // A shortage is an answer, not an exception: every caller reports false.
  try {
    // make_unique can throw for the CMemSeg object itself, while its buffer fails quietly through
    // the invalid state; both end in false.
    auto seg = std::make_unique<CMemSeg>(unitLen);
    if (!seg->isValid()) return false;
    segments.push_back(std::move(seg));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // limitLen grows only after the segment is in the list, so limitLen / unitLen always equals the
  // segment count.
  limitLen += unitLen;
  return true;
}

uint32_t CEventMngr::writeAt(uint32_t pos, const void* src, uint32_t len) {
  // Capping len at unitLen means a write touches at most two neighbouring segments, which is all
  // the split below handles.
  if (len == 0 || len > unitLen || src == nullptr) return 0;
  // The stream has no gaps: a write may overwrite or extend, never leave a
  // hole of stale bytes before it.
  if (pos > curLength) return 0;
  const uint64_t end = uint64_t(pos) + len;
  if (end > kMaxStreamLen) return 0;
  // Example with unitLen 65,536: limitLen 65,536, curLength 65,530, and a 10-byte write at 65,530.
  // The end, 65,540, is at least limitLen, so a second segment is added. Because the test is >=, a
  // write that ends exactly on a boundary also adds the next segment.
  if (end > curLength) {
    // Capacity is added when the end reaches the last segment's end, so the
    // write position always lies inside an existing segment.
    while (end >= limitLen) {
      if (!addSegment()) return 0;
    }
  }
  // Continuing the example: seg 0, ofs 65,530, and first 6. The last 4 bytes go to the start of
  // segment 1.
  const uint32_t seg = pos / unitLen;
  const uint32_t ofs = pos % unitLen;
  const uint32_t first = std::min(len, unitLen - ofs);
  std::memcpy(segments[seg]->buffer + ofs, src, first);
  if (first < len) {
    std::memcpy(segments[seg + 1]->buffer, static_cast<const uint8_t*>(src) + first, len - first);
  }
  return len;
}

uint32_t CEventMngr::writeDataEx(uint32_t dst, const void* src, uint32_t len) {
  if (src == nullptr || unitLen == 0) return 0;
  const auto* p = static_cast<const uint8_t*>(src);
  uint32_t done = 0;
  while (done < len) {
    const uint32_t piece = std::min(unitLen, len - done);
    const uint64_t at = uint64_t(dst) + done;
    if (at > kMaxStreamLen) break;
    const uint32_t n = writeAt(uint32_t(at), p + done, piece);
    // curLength advances after each piece. This is what lets the next piece, written at the old
    // end, pass writeAt's check that pos is not beyond curLength.
    if (n > 0) curLength = std::max(curLength, uint32_t(at + n));
    done += n;
    if (n < piece) break;
  }
  return done;
}

bool CEventMngr::writePacketRaw(SEventHdr hdr, const void* fixed, uint32_t fixedLen,
                                const void* var, uint32_t varLen) {
  // While not recording, answering true lets writers carry on without checking for the recording
  // state themselves.
  if (!canRecord()) return true;
  const uint8_t h[2] = {hdr.group, hdr.code};
  if (writeAt(curLength, h, 2) != 2) return false;
  // writeAt never moves curLength, so each part advances it here before the next part is appended.
  curLength += 2;
  if (fixedLen > 0) {
    if (writeAt(curLength, fixed, fixedLen) != fixedLen) return false;
    curLength += fixedLen;
  }
  if (var != nullptr && varLen > 0) {
    // The variable part can be longer than unitLen, so it goes through writeDataEx, which splits
    // it into pieces.
    if (writeDataEx(var, varLen) != varLen) return false;
  }
  return true;
}

void CEventMngr::dropRedo() {
  // The forward entries are cleared only when there are any.
  if (evTopTable.isValid() && evTopTable.getForeCnt() > 0) evTopTable.clearForeCnt();
}

bool CEventMngr::writePacket(SEventHdr hdr, const void* fixed, uint32_t fixedLen, const void* var,
                             uint32_t varLen) {
  if (!canRecord()) return true;
  // Bytes beyond curLength may belong to undone events that redo would bring
  // back; once they are overwritten they cannot be.
  dropRedo();
  // On failure curLength is rewound to this start. Bytes already copied, and any segments added,
  // stay beyond curLength and are overwritten by the next write.
  const uint32_t start = curLength;
  try {
    if (writePacketRaw(hdr, fixed, fixedLen, var, varLen)) return true;
    curLength = start;
    return false;
  } catch (...) {
    curLength = start;
    curStatus = esNothing;
    ShowWarning(kExceptionWarning);
    return false;
  }
}

bool CEventMngr::writePacketHdr(uint8_t group, uint8_t code, const void* fixed, uint32_t fixedLen,
                                const void* var, uint32_t varLen) {
  // It does not commit, so the event stays open for the packets that follow.
  return writePacket(SEventHdr{group, code}, fixed, fixedLen, var, varLen);
}

bool CEventMngr::writeEvent(uint8_t group, uint8_t code, const void* fixed, uint32_t fixedLen,
                            const void* var, uint32_t varLen) {
  if (!canRecord()) return true;
  // The variable part goes with the packet so that a short write drops the
  // packet whole rather than leaving a header that promises missing bytes.
  if (!writePacket(SEventHdr{group, code}, fixed, fixedLen, var, varLen)) return false;
  return commitEvent();
}

bool CEventMngr::commitEvent() {
  // The ring's first entry is set and later ones are appended. Example: a first event spanning
  // 0..40 puts 0 in the ring and leaves topEventPos at 40, where the next event begins.
  dropRedo();
  const bool ok =
      eventCnt == 0 ? evTopTable.setValue(topEventPos) : evTopTable.addValue(topEventPos);
  if (!ok) return false;
  ++eventCnt;
  topEventPos = curLength;
  return true;
}

uint32_t CEventMngr::readAt(uint32_t pos, void* dst, uint32_t len) const {
  // The end must lie within the written stream, and len at most unitLen means at most two
  // segments.
  if (len == 0 || len > unitLen || dst == nullptr) return 0;
  const uint64_t end = uint64_t(pos) + len;
  if (end > curLength) return 0;
  const uint32_t seg = pos / unitLen;
  // end - 1 keeps a read that ends on a boundary inside one segment: pos 0 with len 65,536 gives
  // lastSeg 0.
  const uint32_t lastSeg = uint32_t((end - 1) / unitLen);
  if (lastSeg >= segments.size()) return 0;
  const uint32_t ofs = pos % unitLen;
  auto* d = static_cast<uint8_t*>(dst);
  if (seg == lastSeg) {
    std::memcpy(d, segments[seg]->buffer + ofs, len);
  } else {
    const uint32_t first = unitLen - ofs;
    std::memcpy(d, segments[seg]->buffer + ofs, first);
    std::memcpy(d + first, segments[lastSeg]->buffer, len - first);
  }
  return len;
}

const uint8_t* CEventMngr::viewAt(uint32_t pos, uint32_t len) const {
  // Only bytes inside one segment can be shown in place: pos 65,530 with len 10 crosses into the
  // next segment and gives nullptr.
  if (len == 0 || unitLen == 0) return nullptr;
  const uint64_t end = uint64_t(pos) + len;
  if (end > curLength) return nullptr;
  const uint32_t seg = pos / unitLen;
  if (uint32_t((end - 1) / unitLen) != seg || seg >= segments.size()) return nullptr;
  const CMemSeg& m = *segments[seg];
  return m.isValid() ? m.buffer + pos % unitLen : nullptr;
}

uint32_t CEventMngr::readData(uint32_t pos, void* dst, uint32_t len) const {
  if (dst == nullptr || unitLen == 0) return 0;
  auto* d = static_cast<uint8_t*>(dst);
  uint32_t done = 0;
  // Reading stops at the first short piece, so the total returned says how far the bytes were
  // readable.
  while (done < len) {
    const uint32_t piece = std::min(unitLen, len - done);
    const uint64_t at = uint64_t(pos) + done;
    if (at > kMaxStreamLen) break;
    const uint32_t n = readAt(uint32_t(at), d + done, piece);
    done += n;
    if (n < piece) break;
  }
  return done;
}

int32_t CEventMngr::getPacketFixedLength(SEventHdr hdr) {
  // Point packets are not in the table: their length comes from the code alone.
  if (hdr.group == kGroupPoints || hdr.group == kGroupLastPoints) {
    return int32_t(kPointBytes * hdr.code);
  }
  const SLengthRule* rule = lengthTable().find(hdr);
  return rule == nullptr ? -1 : rule->fixed;
}

int64_t CEventMngr::getPacketLength(SEventHdr hdr, uint32_t pos) const {
  if (hdr.group == kGroupPoints || hdr.group == kGroupLastPoints) {
    return int64_t(kPointBytes) * hdr.code;
  }
  const SLengthRule* rule = lengthTable().find(hdr);
  if (rule == nullptr) return -1;
  if (rule->termCount == 0) return rule->fixed;
  // The longest fixed part with a length field is 234 bytes.
  uint8_t fixed[256];
  const uint32_t flen = uint32_t(rule->fixed);
  // A fixed part that runs past curLength cannot be read, and the packet is reported invalid.
  if (readData(pos, fixed, flen) != flen) return -1;
  // The body is summed in 64 bits: D32(156) holding 0xFFFFFFFF plus 160 does not fit in 32 bits.
  // readPacketAt then rejects such a body against the range it is walking.
  uint64_t body = flen;
  for (uint8_t t = 0; t < rule->termCount; ++t) {
    const SLengthTerm& term = rule->terms[t];
    body += uint64_t(term.mult) * loadLengthField(fixed + term.offset, term.width);
  }
  return int64_t(body);
}

bool CEventMngr::readPacketAt(uint32_t pos, uint32_t end, SEventPacket& pkt) const {
  end = std::min(end, curLength);
  // At least the two header bytes must fit before end.
  if (pos >= end || end - pos < 2) return false;
  uint8_t h[2];
  if (readAt(pos, h, 2) != 2) return false;
  const SEventHdr hdr{h[0], h[1]};
  const int64_t len = getPacketLength(hdr, pos + 2);
  // The comparison is made in 64 bits. Example: pos 100, end 110 and a 12-byte body give 12 > 8,
  // so the packet is refused.
  if (len < 0 || uint64_t(len) > uint64_t(end) - pos - 2) return false;
  pkt.hdr = hdr;
  pkt.hdrPos = pos;
  pkt.bodyPos = pos + 2;
  pkt.bodyLen = uint32_t(len);
  return true;
}

eEvStartStat CEventMngr::checkPackets(uint32_t from, uint32_t to) const {
  if (from > to || to > curLength) return ersErrQuery;
  SEventPacket pkt;
  // Each step moves at least two bytes past pos and never beyond to, so the walk always ends. An
  // empty range (from == to) succeeds.
  for (uint32_t pos = from; pos < to; pos = pkt.endPos()) {
    if (!readPacketAt(pos, to, pkt)) return ersErrQuery;
  }
  return ersOK;
}

uint32_t CEventMngr::saveData(TStream& stream, uint32_t ofs, uint32_t len) {
  if (unitLen == 0) return 0;
  // Only written bytes are saved.
  if (ofs >= curLength) return 0;
  // The length is clamped to the written bytes, so only bytes that were written are saved.
  len = uint32_t(std::min<uint64_t>(len, curLength - ofs));
  uint32_t done = 0;
  while (done < len) {
    const uint32_t pos = ofs + done;
    const uint32_t seg = pos / unitLen;
    const uint32_t segOfs = pos % unitLen;
    // Each piece ends at its segment's end, so one Write call reads from one buffer only.
    const uint32_t piece = std::min(unitLen - segOfs, len - done);
    if (pumpProc != nullptr) pumpProc();
    const int64_t n = stream.Write(segments[seg]->buffer + segOfs, piece);
    if (n > 0) done += uint32_t(n);
    // A negative or short count from Write stops the save; the bytes counted so far are returned.
    if (n != int64_t(piece)) break;
  }
  return done;
}

// ---------------------------------------------------------------------------
// History

int32_t CEventMngr::getRedoCnt() const {
  // redoEvent needs two forward entries, the start and the end, to step over one event, so a
  // single forward entry is no redo.
  return std::max(0, evTopTable.getForeCnt() - 1);
}

bool CEventMngr::invalidateStates(uint32_t from, uint32_t to) {
  SEventPacket pkt;
  for (uint32_t pos = from; pos < to; pos = pkt.endPos()) {
    if (!readPacketAt(pos, to, pkt)) return false;
    // Only group-0 packets carry cached states; packets of every other group are stepped over.
    if (pkt.hdr.group != 0) continue;
    const uint8_t code = pkt.hdr.code;
    if (code == kStateToneObject || code == kStatePen4ShapeObject ||
        code == kStatePen5ShapeObject) {
      CEventPacketReader rd(*this, pkt);
      uint32_t id;
      if (!rd.readU32(0, id)) return false;
      CMapDD& map = code == kStateToneObject ? *mapToneObj : *mapPenShapeObj;
      // An identifier already gone (an event undone, redone and undone again)
      // is what the removal wants: only a failing map ends the walk.
      if (!map.removeKey(id) && map.lastErr != IMKDLLERR_NOT_FOUND) return false;
      evEnbStat.exclude(code == kStateToneObject        ? enbToneObj
                        : code == kStatePen4ShapeObject ? enbPen4ShapeID
                                                        : enbPen5ShapeID);
      continue;
    }
    // These three group-0 codes are not tied to any valid flag, so they are skipped. Any other
    // code missing from kStateFlags ends the walk with false.
    if (code == 128 || code == 129 || code == 136) continue;
    const auto it = std::find_if(std::begin(kStateFlags), std::end(kStateFlags),
                                 [code](const SStateFlag& s) { return s.code == code; });
    if (it == std::end(kStateFlags)) return false;
    evEnbStat.exclude(it->flag);
  }
  return true;
}

bool CEventMngr::undoEvent() {
  if (eventCnt == 0 || !evTopTable.isValid() || evTopTable.getBackCnt() == 0) return false;
  // No forward entries means nothing has been undone since the last write.
  const bool newestCurrent = evTopTable.getForeCnt() == 0;
  // Check that both ring steps can be taken before anything changes: when the
  // newest event is current its end is appended (the ring keeps at most
  // backMax entries behind the cursor) and the cursor steps back twice.
  if (newestCurrent) {
    // Appending cannot grow the ring past backMax, so the two back steps are possible only when at
    // least 2 entries lie behind the cursor afterwards.
    const int32_t backAfterAdd = std::min(evTopTable.getBackCnt() + 1, evTopTable.getBackMax());
    if (backAfterAdd < 2) return false;
  }
  const uint32_t s = evTopTable.getTopValue();
  // s is the last event's start, and a start beyond topEventPos cannot belong to the stream.
  if (s > topEventPos) return false;
  // The walk runs to curLength, not topEventPos: state packets written after
  // the last commit are discarded by the undo too, and their flags must go.
  if (!invalidateStates(s, curLength)) return false;
  if (newestCurrent) {
    if (!evTopTable.addValue(topEventPos) || !evTopTable.last()) return false;
  }
  if (!evTopTable.last()) return false;
  // The bytes from s onwards stay in the segments; only the positions move, which is what lets
  // redoEvent find them again.
  topEventPos = curLength = s;
  --eventCnt;
  return true;
}

bool CEventMngr::redoEvent() {
  if (!evTopTable.isValid() || evTopTable.getForeCnt() <= 1) return false;
  // The ring answers no entry while nothing lies behind the cursor, so step
  // first and read the redone event's start and end from there.
  if (!evTopTable.next()) return false;
  Cardinal start = 0;
  Cardinal end = 0;
  // The redone event's bytes lie in the segments beyond curLength.
  if (!evTopTable.getValue(0, start) || !evTopTable.getValue(1, end) || start != curLength ||
      end < start || end > limitLen) {
    // Steps the ring back so that a refused redo leaves it as it found it.
    evTopTable.last();
    return false;
  }
  topEventPos = curLength = end;
  ++eventCnt;
  return true;
}

bool CEventMngr::clearUndo() {
  // Both this and clearRedo clear the ring's forward entries and answer true only when
  // clearForeCnt returns more than zero.
  return evTopTable.isValid() && evTopTable.clearForeCnt() > 0;
}

bool CEventMngr::clearRedo() {
  return evTopTable.isValid() && evTopTable.clearForeCnt() > 0;
}

bool CEventMngr::getLastEventHeader(SEventHdr& hdr) const {
  if (eventCnt == 0 || !evTopTable.isValid() || evTopTable.getBackCnt() == 0) return false;
  SEventPacket pkt;
  for (uint32_t pos = evTopTable.getTopValue(); pos < topEventPos; pos = pkt.endPos()) {
    if (!readPacketAt(pos, topEventPos, pkt)) return false;
    // Groups 0 and 1 are skipped, so the answer is the event's first packet from any other group.
    // An event made only of those groups, or one with a damaged packet, answers false.
    if (pkt.hdr.group != 0 && pkt.hdr.group != 1) {
      hdr = pkt.hdr;
      return true;
    }
  }
  return false;
}

bool CEventMngr::dropLastEvent() {
  if (eventCnt == 0 || !evTopTable.isValid() || evTopTable.getBackCnt() == 0) return false;
  const uint32_t s = evTopTable.getTopValue();
  if (s > topEventPos) return false;
  if (!invalidateStates(s, curLength)) return false;
  // Unlike undoEvent, the ring entry is deleted rather than stepped over, so the dropped event
  // cannot be redone.
  if (!evTopTable.delValue()) return false;
  topEventPos = curLength = s;
  --eventCnt;
  return true;
}
