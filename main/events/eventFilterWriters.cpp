// The recorder's writers of filter events (groups 32 to 35 and 38).
#include "main/events/eventFilterRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventRecords.h"
#include "main/events/eventState.h"
#include "main/events/eventWriterParts.h"

using detail::CFixedPart;
using detail::CodeIn;
using detail::FinishEvent;
using detail::kMaxCount16;

namespace {

// A filter event: all states, then the filter's packet.
bool RecordFilterEvent(CEventMngr& m, const SEvAllState& st, uint8_t group, uint8_t code,
                       const CFixedPart& fixed, std::span<const uint8_t> var = {}) {
  // When the recorder cannot record, this returns false before anything is written; otherwise all
  // states go first, so that the filter packet ends the event.
  if (!m.canRecord()) return false;
  if (!writeAllStatus(m, st)) return false;
  return FinishEvent(m, group, code, fixed, var);
}

// The layer and mask, then the filter's values.
CFixedPart FilterPart(int32_t idx, int32_t midx, std::initializer_list<LDATA> values) {
  // The size is 4 bytes for the layer and mask plus 4 for each value; with two values, 4 + 4 * 2 =
  // 12.
  CFixedPart f(uint32_t(4 + 4 * values.size()));
  f.U16(uint32_t(idx)).U16(uint32_t(midx));
  for (LDATA d : values)
    f.I32(d.all);
  return f;
}

CFixedPart FilterComplexPart(const SEvFilterComplex& fc) {
  // The layout is five 16-bit fields (10 bytes), two reserved 32-bit fields (8) and eight 32-bit
  // values (32), 50 bytes in all.
  CFixedPart f(SEvFilterComplex::kSize);
  f.U16(fc.layer).U16(fc.select).U16(fc.allLen).U16(fc.count).U16(fc.eachLen);
  f.U32(fc.resv0).U32(fc.resv1);
  for (const LDATA* d : {&fc.data0, &fc.data1, &fc.data2, &fc.data3, &fc.data4, &fc.data5,
                         &fc.data6, &fc.data7})
    f.I32(d->all);
  return f;
}

CFixedPart FloorParamBytes(const SFltFloorParam& p) {
  CFixedPart f(SFltFloorParam::kSize);
  // The fields are written in declaration order with no padding, 63 bytes, and the far colour is
  // stored as B, G, R, A.
  f.I32(p.x).F32(p.y).I32(p.z).F32(p.head).F32(p.pitch).F32(p.bank);
  f.I32(p.eye2scr).I32(p.skyheight).I32(p.alpha);
  f.U8(p.farcol.B).U8(p.farcol.G).U8(p.farcol.R).U8(p.farcol.A);
  f.U8(p.useOrgPic).U8(p.clear).U8(p.texEnbFlag).U8(p.texTypeFlag);
  f.U8(p.drawfar).U8(p.version).U8(p.maxfar);
  f.U16(p.tex0w).U16(p.tex0h).U16(p.tex1w).U16(p.tex1h);
  f.U32(p.resv3).U32(p.resv4);
  return f;
}

// The image packet of one texture, made before anything is written.
struct SFloorTexturePacket {
  // The state code of the packet: 128 for texture 0, 129 for texture 1.
  uint8_t code = 0;
  std::vector<uint8_t> fixed;
  std::vector<uint8_t> pixels;
};

}  // namespace

bool CEventMngr::pushEventFilter0(const SEvAllState& st, int32_t idx, int32_t midx,
                                  uint8_t code) {
  // The codes are checked as inclusive ranges; a code outside every range returns false and writes
  // nothing.
  if (!CodeIn(code, {{0, 1}, {8, 9}, {12, 13}, {20, 20}, {52, 53}, {56, 56}, {64, 65}, {81, 84},
                     {87, 87}}))
    return false;
  return RecordFilterEvent(*this, st, kEvGroupFilter0, code, FilterPart(idx, midx, {}));
}

bool CEventMngr::pushEventFilter2(const SEvAllState& st, int32_t idx, int32_t midx, uint8_t code,
                                  LDATA d0, LDATA d1) {
  if (!CodeIn(code, {{2, 2},   {4, 4},   {10, 10}, {14, 14}, {18, 18}, {21, 23}, {26, 27},
                     {32, 32}, {34, 34}, {49, 49}, {55, 55}, {58, 58}, {63, 63}, {66, 69},
                     {80, 80}, {85, 86}, {97, 98}, {112, 112}}))
    return false;
  return RecordFilterEvent(*this, st, kEvGroupFilter2, code, FilterPart(idx, midx, {d0, d1}));
}

bool CEventMngr::pushEventFilter4(const SEvAllState& st, int32_t idx, int32_t midx, uint8_t code,
                                  LDATA d0, LDATA d1, LDATA d2, LDATA d3) {
  if (!CodeIn(code, {{3, 3},   {17, 17}, {19, 19}, {24, 25}, {33, 33}, {36, 36}, {48, 48},
                     {50, 50}, {57, 57}, {59, 59}, {61, 62}, {70, 71}, {73, 73}, {96, 96},
                     {113, 113}}))
    return false;
  return RecordFilterEvent(*this, st, kEvGroupFilter4, code,
                           FilterPart(idx, midx, {d0, d1, d2, d3}));
}

bool CEventMngr::pushEventFilter6(const SEvAllState& st, int32_t idx, int32_t midx, uint8_t code,
                                  LDATA d0, LDATA d1, LDATA d2, LDATA d3, LDATA d4, LDATA d5) {
  if (!CodeIn(code, {{16, 16}, {35, 35}, {37, 38}, {60, 60}, {72, 72}})) return false;
  return RecordFilterEvent(*this, st, kEvGroupFilter6, code,
                           FilterPart(idx, midx, {d0, d1, d2, d3, d4, d5}));
}

// The block's length field is what a reader skips by: a head whose allLen
// differs from the block would cut the stream at the wrong place.
bool CEventMngr::pushEventFilterComplex(const SEvAllState& st, uint8_t code,
                                        const SEvFilterComplex& fc,
                                        std::span<const uint8_t> data) {
  // Only codes 39, 51, 54 and 74 use the parameter-block form; the floor filter (99) has its own
  // writer.
  if (!CodeIn(code, {{39, 39}, {51, 51}, {54, 54}, {74, 74}})) return false;
  if (data.size() > kMaxCount16 || data.size() != fc.allLen) return false;
  return RecordFilterEvent(*this, st, kEvGroupFilterComplex, code, FilterComplexPart(fc), data);
}

bool CEventMngr::pushEventFilterFloor(const SEvAllState& st, int32_t idx, int32_t midx,
                                      const SFltFloor& param) {
  const SFltFloorParam& p = param.sfloor;
  // The textures are made first, so that one that cannot be recorded refuses
  // the event whole.
  std::vector<SFloorTexturePacket> textures;
  // A texture is wanted only when it is both on and taken from an image file; for example,
  // texEnbFlag 3 with texTypeFlag 1 sends texture 0 alone.
  const bool wanted[2] = {FloorTexture1Enabled(p), FloorTexture2Enabled(p)};
  for (uint32_t i = 0; i < 2; ++i) {
    if (!wanted[i]) continue;
    SFloorTexturePacket t;
    t.code = i == 0 ? kEvFloorTexture0 : kEvFloorTexture1;
    if (!StoreFloorTexture(param.stex[i], idx, t.fixed, t.pixels)) return false;
    textures.push_back(std::move(t));
  }
  SEvFilterComplex fc;
  fc.layer = uint16_t(idx);
  fc.select = uint16_t(midx);
  // The block is exactly one parameter record, so its total length and item length are both 63 and
  // its count is 1.
  fc.allLen = SFltFloorParam::kSize;
  fc.count = 1;
  fc.eachLen = SFltFloorParam::kSize;
  // Each texture's resolution is cast to 16 bits and stored in one half of data0: texture 0 in w0,
  // texture 1 in w1.
  fc.data0.w0 = uint16_t(param.stex[0].dpi);
  fc.data0.w1 = uint16_t(param.stex[1].dpi);
  const CFixedPart data = FloorParamBytes(p);

  // The write order is all states, then each texture's image packet in the state group (texture 0
  // first), then the filter packet carrying the 63-byte parameters.
  if (!canRecord()) return false;
  if (!::writeAllStatus(*this, st)) return false;
  for (const SFloorTexturePacket& t : textures) {
    // If one texture packet fails to write, this returns false at once, and the filter packet is
    // not written.
    if (!writePacketHdr(kEvGroupState, t.code, t.fixed.data(), uint32_t(t.fixed.size()),
                        t.pixels.data(), uint32_t(t.pixels.size())))
      return false;
  }
  return FinishEvent(*this, kEvGroupFilterComplex, kEvFilterFloor, FilterComplexPart(fc),
                     std::span(data.data(), data.size()));
}
