// The recorder's writers of document (group 2), layer (group 4) and layer-set
// (group 7) events, and the frame of a recording.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <new>
#include <vector>

#include "main/events/eventLayerRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/raster/layerMode.h"
#include "main/text/textData.h"
#include "platform/system/bugCheck.h"
#include "platform/system/leBytes.h"
#include "platform/system/winRecords.h"

namespace {

// Group 10, in which code 33 of the transform packet is written.
constexpr uint8_t kEvGroupSelect = 10;
constexpr uint8_t kEvSelectFreeTransformEx = 33;
constexpr uint8_t kEvLayerFreeTransformEx = 80;
// The largest byte or item count a 16-bit length field holds.
constexpr size_t kMaxCount16 = 0xFFFF;

// A packet's fixed part: little-endian fields written at a cursor into a
// zero-filled part of a given length.
class CFixedPart {
 public:
  explicit CFixedPart(uint32_t len) : len_(QR_BUG_IF(len > kMaxFixed) ? kMaxFixed : len) {}

  CFixedPart& U8(uint32_t v) { return Put(uint8_t(v), 1); }
  CFixedPart& U16(uint32_t v) { return Put(v, 2); }
  CFixedPart& U32(uint32_t v) { return Put(v, 4); }
  CFixedPart& I32(int32_t v) { return Put(uint32_t(v), 4); }
  CFixedPart& F32(float v) {
    if (!QR_BUG_IF(at_ + 4 > len_)) le::StoreF32(&bytes_[at_], v);
    at_ += 4;
    return *this;
  }
  CFixedPart& Zero(uint32_t n) {
    at_ += n;
    return *this;
  }
  CFixedPart& At(uint32_t ofs) {
    at_ = ofs;
    return *this;
  }
  CFixedPart& Bytes(std::span<const uint8_t> b) {
    if (!QR_BUG_IF(at_ + b.size() > len_)) std::copy(b.begin(), b.end(), &bytes_[at_]);
    at_ += uint32_t(b.size());
    return *this;
  }

  [[nodiscard]] const uint8_t* data() const { return bytes_.data(); }
  [[nodiscard]] uint32_t size() const { return len_; }

 private:
  static constexpr uint32_t kMaxFixed = 64;

  CFixedPart& Put(uint32_t v, uint32_t width) {
    if (!QR_BUG_IF(at_ + width > len_)) {
      for (uint32_t i = 0; i < width; ++i)
        bytes_[at_ + i] = uint8_t(v >> (8 * i));
    }
    at_ += width;
    return *this;
  }

  std::array<uint8_t, kMaxFixed> bytes_{};
  uint32_t len_;
  uint32_t at_ = 0;
};

// A variable part, built before anything is written so that a text or list
// that does not fit its length field (or memory) refuses the event whole.
class CVarPart {
 public:
  // A text in UTF-16 with its terminating zero; false when its byte length
  // does not fit 16 bits.
  [[nodiscard]] bool Text(std::u16string_view s) {
    if (s.size() * 2 + 2 > kMaxCount16) return false;
    if (!Reserve(s.size() * 2 + 2)) return false;
    for (char16_t c : s)
      Put16(c);
    Put16(0);
    return true;
  }
  [[nodiscard]] bool Indices(std::span<const uint16_t> list) {
    if (list.size() > kMaxCount16 || !Reserve(list.size() * 2)) return false;
    for (uint16_t i : list)
      Put16(i);
    return true;
  }
  [[nodiscard]] bool Points(std::span<const sFPos> pts) {
    if (pts.size() > kMaxCount16 || !Reserve(pts.size() * 8)) return false;
    for (const sFPos& p : pts) {
      PutF32(p.x);
      PutF32(p.y);
    }
    return true;
  }
  [[nodiscard]] bool Raw(std::span<const uint8_t> b) {
    if (!Reserve(b.size())) return false;
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return true;
  }

  [[nodiscard]] uint32_t size() const { return uint32_t(bytes_.size()); }
  [[nodiscard]] std::span<const uint8_t> bytes() const { return bytes_; }

 private:
  [[nodiscard]] bool Reserve(size_t more) {
    try {
      bytes_.reserve(bytes_.size() + more);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  void Put16(uint16_t v) {
    bytes_.push_back(uint8_t(v));
    bytes_.push_back(uint8_t(v >> 8));
  }
  void PutF32(float f) {
    uint8_t b[4];
    le::StoreF32(b, f);
    bytes_.insert(bytes_.end(), b, b + 4);
  }

  std::vector<uint8_t> bytes_;
};

bool CodeIn(uint8_t code, std::initializer_list<std::pair<uint8_t, uint8_t>> ranges) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [code](auto r) { return code >= r.first && code <= r.second; });
}

// The events after which the active layer must be recorded afresh: they
// change the layer structure the recorded index refers to.
bool ChangesLayerStructure(uint8_t group, uint8_t code) {
  switch (group) {
    case kEvGroupPaper:
      return CodeIn(code, {{24, 27}});
    case kEvGroupLayer:
      return CodeIn(code, {{0, 1}, {3, 5}, {10, 10}, {14, 14}, {18, 18}, {52, 53}, {85, 85}});
    case kEvGroupLayerSet:
      return true;
    default:
      return false;
  }
}

// The event's last packet with its commit.
bool FinishEvent(CEventMngr& m, uint8_t group, uint8_t code, const CFixedPart& fixed,
                 std::span<const uint8_t> var = {}) {
  const bool ok =
      m.writeEvent(group, code, fixed.data(), fixed.size(), var.data(), uint32_t(var.size()));
  if (ChangesLayerStructure(group, code)) m.evEnbStat.exclude(enbTrgtObj);
  return ok;
}

// An event of the basic states and one packet.
bool RecordBasicEvent(CEventMngr& m, const SEvBasicState& st, uint8_t group, uint8_t code,
                      const CFixedPart& fixed, std::span<const uint8_t> var = {}) {
  if (!m.canRecord()) return false;
  if (!writeBasicStatus(m, st)) return false;
  return FinishEvent(m, group, code, fixed, var);
}

// An event of one packet and no states.
bool RecordPlainEvent(CEventMngr& m, uint8_t group, uint8_t code, const CFixedPart& fixed,
                      std::span<const uint8_t> var = {}) {
  if (!m.canRecord()) return true;
  return FinishEvent(m, group, code, fixed, var);
}

bool CharsMatchList(const TFontList* list, std::span<const SEvTextChar> chars) {
  return list != nullptr && size_t(list->Count()) == chars.size();
}

bool WriteChars(CEventMngr& m, std::span<const SEvTextChar> chars, uint8_t code) {
  return std::all_of(chars.begin(), chars.end(),
                     [&](const SEvTextChar& ch) { return writeFontText2(m, ch, code); });
}

bool RecordResolution(CEventMngr& m, const SEvBasicState& st, uint8_t code, int32_t w, int32_t h,
                      uint16_t ver, std::span<const SEvTextLayerText> textLayers) {
  const bool listsMatch = std::all_of(textLayers.begin(), textLayers.end(), [](const auto& t) {
    return CharsMatchList(t.list, t.chars);
  });
  if (!listsMatch || !m.canRecord()) return false;
  if (!writeBasicStatus(m, st)) return false;
  for (const SEvTextLayerText& t : textLayers) {
    if (!writeFontAttr2(m, t.index, *t.list, 1) || !WriteChars(m, t.chars, escTextChar))
      return false;
  }
  CFixedPart f(10);
  f.U16(ver).I32(w).I32(h);
  return FinishEvent(m, kEvGroupPaper, code, f);
}

CFixedPart LayerAttrPart(const SEvLayerAttr& a) {
  CFixedPart f(SEvLayerAttr::kSize);
  f.Bytes(StoreEvRecord(a));
  return f;
}

CFixedPart LayerAttrExPart(const SEvLayerAttrEx& a) {
  CFixedPart f(SEvLayerAttrEx::kSize);
  f.Bytes(StoreEvRecord(a));
  return f;
}

uint16_t WithFlag(uint16_t flags, uint16_t flag, bool on) {
  return uint16_t(on ? flags | flag : flags & ~flag);
}

uint16_t LayerFlags(bool vis, bool prt) {
  return uint16_t((vis ? kEvLayerVisible : 0) | (prt ? kEvLayerLockTransparent : 0));
}

// A pasted layer whose area, pixels and title fit their fields.
bool PastedLayerFits(const SEvPasteLayer& l) {
  if (l.areaWidth < 0 || l.areaHeight < 0) return false;
  const uint64_t pixelBytes = uint64_t(l.areaWidth) * uint64_t(l.areaHeight) * 4;
  return l.pixels.size() == pixelBytes && l.title.size() * 2 + 2 <= kMaxCount16 &&
         pixelBytes <= 0xFFFFFFFFu - 0x10000u;
}

// The pasted-layer record (0, 97): the 54-byte head, then the attributes,
// the title, the text extension and the pixels, padded to an even length.
bool WritePastedLayer(CEventMngr& m, const SEvPasteLayer& l) {
  if (l.isText && !WriteChars(m, l.chars, escPasteTextChar)) return false;
  CVarPart title;
  CVarPart rest;
  if (!title.Text(l.title) || !rest.Raw(StoreEvRecord(l.attr)) || !rest.Raw(title.bytes()))
    return false;
  if (l.isText) {
    CFixedPart ext(kEvBlkTextDataSize);
    ext.I32(l.textDstPos.x).I32(l.textDstPos.y);
    ext.I32(l.textBox.x).I32(l.textBox.y).I32(l.textBox.w).I32(l.textBox.h).Zero(4);
    ext.Bytes(StoreEvRecord(l.textData));
    if (!rest.Raw(std::span(ext.data(), ext.size()))) return false;
  }
  if (!rest.Raw(l.pixels)) return false;
  if (rest.size() % 2 != 0) {
    const uint8_t pad = 0;
    if (!rest.Raw(std::span(&pad, 1))) return false;
  }
  CFixedPart head(54);
  head.U16(l.attr.index).I32(l.areaWidth).I32(l.areaHeight).U8(32).U8(1).U32(rest.size());
  head.U16(title.size()).U32(uint32_t(l.pixels.size()));
  head.I32(l.imageWidth).I32(l.imageHeight).I32(l.areaX).I32(l.areaY).I32(l.viewX).I32(l.viewY);
  return m.writePacketHdr(kEvGroupState, escPasteLayer, head.data(), head.size(),
                          rest.bytes().data(), rest.size());
}

}  // namespace

// ---------------------------------------------------------------------------
// The frame of a recording

bool CEventMngr::pushEventBegin(const SEvBasicState& st) {
  SYSTEMTIME now;
  GetSystemTime(now);
  return pushEventBegin(st, now);
}

bool CEventMngr::pushEventBegin(const SEvBasicState& st, const SYSTEMTIME& startTime) {
  if (!canRecord()) return false;
  if (!::writeBasicStatus(*this, st) || !::writeInfoSysTime(*this, startTime)) return false;
  return FinishEvent(*this, kEvGroupPaper, kEvPaperBegin, CFixedPart(0));
}

bool CEventMngr::pushEventFin() {
  if (!canRecord()) return true;
  if (!FinishEvent(*this, kEvGroupPaper, kEvPaperFin, CFixedPart(0))) return false;
  curStatus = esEnd;
  return true;
}

bool CEventMngr::removeEventFin() {
  if (curStatus != esEnd) return false;
  SEventHdr last;
  if (!getLastEventHeader(last) || !(last == SEventHdr{kEvGroupPaper, kEvPaperFin})) return false;
  if (!dropLastEvent()) return false;
  curStatus = esRecording;
  return true;
}

// ---------------------------------------------------------------------------
// Group 2

bool CEventMngr::pushEventCreatePaper(int32_t pw, int32_t ph, int32_t lw, int32_t lh) {
  CFixedPart f(16);
  f.I32(pw).I32(ph).I32(lw).I32(lh);
  return RecordPlainEvent(*this, kEvGroupPaper, 0, f);
}

bool CEventMngr::pushEventCreatePaperEx(int32_t pw, int32_t ph, int32_t lw, int32_t lh, int32_t dpi,
                                        bool ctp, bool ltp, uint16_t verRuler) {
  if (!canRecord()) return false;
  if (!writeControlStatus()) return false;
  CFixedPart f(28);
  f.I32(pw).I32(ph).I32(lw).I32(lh).I32(dpi).U8(ctp ? 0 : 255).U8(ltp ? 0 : 255).U16(verRuler);
  return FinishEvent(*this, kEvGroupPaper, 8, f);
}

bool CEventMngr::pushEventPaperColor(const SEvBasicState& st, uint32_t col) {
  CFixedPart f(4);
  f.U32(col);
  return RecordBasicEvent(*this, st, kEvGroupPaper, 1, f);
}

bool CEventMngr::pushEventResolutionOld(const SEvBasicState& st, int32_t w, int32_t h, uint16_t ver,
                                        std::span<const SEvTextLayerText> textLayers) {
  return RecordResolution(*this, st, 3, w, h, ver, textLayers);
}

bool CEventMngr::pushEventResolutionHQ(const SEvBasicState& st, int32_t w, int32_t h, uint16_t ver,
                                       std::span<const SEvTextLayerText> textLayers) {
  return RecordResolution(*this, st, 9, w, h, ver, textLayers);
}

bool CEventMngr::pushEventResolutionHQ2(const SEvBasicState& st, int32_t w, int32_t h, uint16_t ver,
                                        std::span<const SEvTextLayerText> textLayers) {
  return RecordResolution(*this, st, 39, w, h, ver, textLayers);
}

bool CEventMngr::pushEventGlobalCmd(const SEvBasicState& st, uint8_t code) {
  if (!CodeIn(code, {{4, 5}, {16, 19}, {32, 35}})) return false;
  return RecordBasicEvent(*this, st, kEvGroupPaper, code, CFixedPart(0));
}

bool CEventMngr::pushEventCrop(const SEvBasicState& st, int32_t idx, const sBox& bx) {
  CFixedPart f(18);
  f.U16(uint32_t(idx)).I32(bx.x).I32(bx.y).I32(bx.w).I32(bx.h);
  return RecordBasicEvent(*this, st, kEvGroupPaper, 6, f);
}

bool CEventMngr::pushEventGlobalData2(const SEvBasicState& st, uint8_t code, int32_t idx,
                                      uint16_t d0, uint32_t d1, uint32_t d2) {
  if (code != 10 && code != 13) return false;
  CFixedPart f(12);
  f.U16(uint32_t(idx)).U16(d0).U32(d1).U32(d2);
  return RecordBasicEvent(*this, st, kEvGroupPaper, code, f);
}

bool CEventMngr::pushEventGlobalVis(const SEvBasicState& st, int32_t idx, uint16_t dt,
                                    uint8_t code) {
  if (!CodeIn(code, {{24, 27}})) return false;
  CFixedPart f(4);
  f.U16(uint32_t(idx)).U16(dt);
  return RecordBasicEvent(*this, st, kEvGroupPaper, code, f);
}

bool CEventMngr::pushEventCropEx(const SEvBasicState& st, int32_t idx, const sBox& bx,
                                 uint16_t ver) {
  CFixedPart f(20);
  f.U16(uint32_t(idx)).U16(ver).I32(bx.x).I32(bx.y).I32(bx.w).I32(bx.h);
  return RecordBasicEvent(*this, st, kEvGroupPaper, 36, f);
}

bool CEventMngr::pushEventResize(const SEvBasicState& st, int32_t w, int32_t h, uint8_t place,
                                 uint8_t ver) {
  CFixedPart f(10);
  f.U8(place).U8(ver).I32(w).I32(h);
  return RecordBasicEvent(*this, st, kEvGroupPaper, 37, f);
}

// ---------------------------------------------------------------------------
// Group 4

bool CEventMngr::pushEventLayerCreate(const SEvBasicState& st, int32_t idx, int32_t w, int32_t h,
                                      uint8_t lm, uint8_t trn, bool vis, bool prt) {
  CFixedPart f(14);
  f.U16(uint32_t(idx)).I32(w).I32(h).U8(lm).U8(trn).U16(LayerFlags(vis, prt));
  return RecordBasicEvent(*this, st, kEvGroupLayer, 0, f);
}

bool CEventMngr::pushEventLayerCreateEx(const SEvBasicState& st, int32_t idx, int32_t w, int32_t h,
                                        uint8_t lm, uint8_t trn, uint32_t col,
                                        std::u16string_view str, bool vis, bool prt) {
  CVarPart title;
  if (!title.Text(str)) return false;
  CFixedPart f(42);
  f.U16(uint32_t(idx)).I32(w).I32(h).Zero(8).U8(lm).U8(trn).U16(LayerFlags(vis, prt)).U32(col);
  f.At(40).U16(title.size());
  return RecordBasicEvent(*this, st, kEvGroupLayer, 14, f, title.bytes());
}

bool CEventMngr::pushEventLayerCmd(const SEvBasicState& st, int32_t idx0, int32_t idx1,
                                   uint8_t code) {
  if (!CodeIn(code, {{1, 5}, {8, 9}, {24, 25}, {32, 37}, {142, 143}})) return false;
  CFixedPart f(4);
  f.U16(uint32_t(idx0)).U16(uint32_t(idx1));
  return RecordBasicEvent(*this, st, kEvGroupLayer, code, f);
}

bool CEventMngr::pushEventLayerCmdEx(const SEvBasicState& st, int32_t idx0, int32_t idx1,
                                     int32_t param0, int32_t param1, uint8_t code) {
  if (!CodeIn(code, {{10, 10}, {38, 41}, {48, 51}, {85, 85}})) return false;
  CFixedPart f(12);
  f.U16(uint32_t(idx0)).U16(uint32_t(idx1)).I32(param0).I32(param1);
  return RecordBasicEvent(*this, st, kEvGroupLayer, code, f);
}

bool CEventMngr::pushEventLayerMove(const SEvBasicState& st, int32_t idx, int32_t dx, int32_t dy) {
  CFixedPart f(12);
  f.U16(uint32_t(idx)).Zero(2).I32(dx).I32(dy);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 6, f);
}

bool CEventMngr::pushEventLayerMoveEx(const SEvBasicState& st, int32_t idx, uint8_t f8, int32_t dx,
                                      int32_t dy, uint8_t ver) {
  CFixedPart f(12);
  f.U16(uint32_t(idx)).U8(f8).U8(ver).I32(dx).I32(dy);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 7, f);
}

bool CEventMngr::pushEventLayerMoveEx2(const SEvBasicState& st, int32_t AIndex, int32_t AX,
                                       int32_t AY, bool AMoveMask) {
  CFixedPart f(12);
  f.U16(uint32_t(AIndex)).U8(AMoveMask ? 1 : 0).Zero(1).I32(AX).I32(AY);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 73, f);
}

bool CEventMngr::pushEventLayerSelectMove(const SEvBasicState& st, int32_t idx, int32_t midx,
                                          const TPoint& ofs) {
  CFixedPart f(20);
  f.U16(uint32_t(idx)).U16(uint32_t(midx)).I32(ofs.x).I32(ofs.y);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 12, f);
}

bool CEventMngr::pushEventLayerSelectMoveEx(const SEvBasicState& st, int32_t idx, int32_t midx,
                                            uint16_t t, const TPoint& ofs) {
  CFixedPart f(20);
  f.U16(uint32_t(idx)).U16(uint32_t(midx)).I32(ofs.x).I32(ofs.y).U16(t);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 13, f);
}

bool CEventMngr::pushEventLayerMoveSelectArea(const SEvBasicState& st, int32_t ALayerIndex,
                                              int32_t AMaskIndex, int32_t AX, int32_t AY,
                                              bool ACopy) {
  CFixedPart f(20);
  f.U16(uint32_t(ALayerIndex)).U16(uint32_t(AMaskIndex)).I32(AX).I32(AY).U32(ACopy ? 1 : 0);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 96, f);
}

bool CEventMngr::pushEventLayerMode(const SEvBasicState& st, const SEvLayerAttr& attr, uint8_t lm) {
  SEvLayerAttr a = attr;
  a.mode = lm;
  return RecordBasicEvent(*this, st, kEvGroupLayer, 16, LayerAttrPart(a));
}

bool CEventMngr::pushEventLayerTrans(const SEvBasicState& st, const SEvLayerAttr& attr,
                                     uint8_t trans) {
  SEvLayerAttr a = attr;
  a.opacity = trans;
  return RecordBasicEvent(*this, st, kEvGroupLayer, 17, LayerAttrPart(a));
}

bool CEventMngr::pushEventLayerVisible(const SEvBasicState& st, const SEvLayerAttr& attr,
                                       bool vis) {
  SEvLayerAttr a = attr;
  a.flags = WithFlag(a.flags, kEvLayerVisible, vis);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 18, LayerAttrPart(a));
}

bool CEventMngr::pushEventLayerMaskProtected(const SEvBasicState& st, const SEvLayerAttr& attr,
                                             bool sw) {
  SEvLayerAttr a = attr;
  a.flags = WithFlag(a.flags, kEvLayerLockTransparent, sw);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 20, LayerAttrPart(a));
}

bool CEventMngr::pushEventLayerClipping(const SEvBasicState& st, const SEvLayerAttr& attr,
                                        bool clip) {
  SEvLayerAttr a = attr;
  a.flags = WithFlag(a.flags, kEvLayerClipped, clip);
  return RecordBasicEvent(*this, st, kEvGroupLayer, clip ? 52 : 53, LayerAttrPart(a));
}

bool CEventMngr::pushEventLayerDither(const SEvBasicState& st, const SEvLayerAttrEx& attr, bool enb,
                                      uint8_t diz, uint32_t val) {
  SEvLayerAttrEx a = attr;
  a.flags = WithFlag(a.flags, kEvLayerDither, enb);
  a.ditherDensity = diz;
  a.ditherSeed = val;
  return RecordBasicEvent(*this, st, kEvGroupLayer, 21, LayerAttrExPart(a));
}

bool CEventMngr::pushEventLayerRasterizeText(const SEvBasicState& st, const SEvLayerAttrEx& attr) {
  return RecordBasicEvent(*this, st, kEvGroupLayer, 70, LayerAttrExPart(attr));
}

bool CEventMngr::pushEventLayerClippingGroupData(const SEvBasicState& st, uint8_t code, int32_t idx,
                                                 uint16_t d0, uint32_t d1, uint32_t d2) {
  if (!CodeIn(code, {{54, 55}, {86, 86}})) return false;
  CFixedPart f(12);
  f.U16(uint32_t(idx)).U16(d0).U32(d1).U32(d2);
  return RecordBasicEvent(*this, st, kEvGroupLayer, code, f);
}

bool CEventMngr::pushEventLayerLink(uint8_t code, int32_t idx, int32_t dst) {
  if (code != 64 && code != 65) return false;
  CFixedPart f(4);
  f.U16(uint32_t(idx)).U16(uint32_t(dst));
  return RecordPlainEvent(*this, kEvGroupLayer, code, f);
}

bool CEventMngr::pushEventLayerLinkMove(const SEvBasicState& st, int32_t idx, const TPoint& ofs) {
  CFixedPart f(12);
  f.U16(uint32_t(idx)).Zero(2).I32(ofs.x).I32(ofs.y);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 66, f);
}

bool CEventMngr::pushEventLayerLinkSelectMove(const SEvBasicState& st, int32_t idx, int32_t midx,
                                              const TPoint& ofs) {
  CFixedPart f(20);
  f.U16(uint32_t(idx)).U16(uint32_t(midx)).I32(ofs.x).I32(ofs.y);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 67, f);
}

bool CEventMngr::pushEventLayerName(const SEvBasicState& st, int32_t idx,
                                    std::u16string_view name) {
  CVarPart text;
  if (!text.Text(name)) return false;
  CFixedPart f(4);
  f.U16(uint32_t(idx)).U16(text.size());
  return RecordBasicEvent(*this, st, kEvGroupLayer, 26, f, text.bytes());
}

bool CEventMngr::pushEventLayerDrawText(int32_t idx, int32_t w, int32_t h, const TPoint& dstPos,
                                        const sBox& box, const TFontList& text,
                                        std::span<const SEvTextChar> chars, bool vert,
                                        bool isNewLayer, bool isTargetMask) {
  if (!CharsMatchList(&text, chars) || !canRecord()) return false;
  if (isNewLayer && !writeCreateTextLayer(*this, idx, w, h, LM_STD, 255)) return false;
  if (!writeFontAttr2(*this, idx, text.Count(), uint8_t(text.FAlign), vert, isTargetMask) ||
      !WriteChars(*this, chars, escTextChar))
    return false;
  CFixedPart f(28);
  f.I32(dstPos.x).I32(dstPos.y).I32(box.x).I32(box.y).I32(box.w).I32(box.h);
  return FinishEvent(*this, kEvGroupLayer, isTargetMask ? 71 : 68, f);
}

bool CEventMngr::pushEventLayerMoveText(int32_t idx, int32_t dx, int32_t dy) {
  CFixedPart f(14);
  f.U16(uint32_t(idx)).I32(dx).I32(dy);
  return RecordPlainEvent(*this, kEvGroupLayer, 69, f);
}

bool CEventMngr::pushEventLayerPasteTextLayer(const SEvBasicState& st,
                                              std::span<const uint8_t> olyHeader,
                                              std::span<const uint8_t> textData,
                                              std::span<const SEvTextChar> chars,
                                              std::u16string_view title) {
  if (olyHeader.size() != kEvQlyHeaderSize || textData.size() != kEvBlkTextDataSize) return false;
  CVarPart var;
  CVarPart name;
  if (!name.Text(title) || !var.Raw(olyHeader) || !var.Raw(textData) || !var.Raw(name.bytes()))
    return false;
  if (!canRecord()) return false;
  if (!::writeBasicStatus(*this, st) || !WriteChars(*this, chars, escPasteTextChar)) return false;
  CFixedPart f(8);
  f.U32(var.size());
  return FinishEvent(*this, kEvGroupLayer, 72, f, var.bytes());
}

bool CEventMngr::pushEventLayersVisible(const SEvBasicState& st, bool AVisible,
                                        std::span<const uint8_t> ATargetList) {
  CVarPart targets;
  if (ATargetList.size() > kMaxCount16 || !targets.Raw(ATargetList)) return false;
  CFixedPart f(4);
  f.U16(AVisible ? 1 : 0).U16(uint32_t(ATargetList.size()));
  return RecordBasicEvent(*this, st, kEvGroupLayer, 81, f, targets.bytes());
}

bool CEventMngr::pushEventLayersCmd(const SEvBasicState& st, uint8_t AEventCode, int32_t ADstIndex,
                                    std::span<const uint16_t> ALayerIndexList, uint32_t AData) {
  if (!CodeIn(AEventCode, {{112, 118}, {132, 136}, {138, 138}, {144, 150}})) return false;
  CVarPart list;
  if (!list.Indices(ALayerIndexList)) return false;
  CFixedPart f(12);
  f.U16(uint32_t(ADstIndex)).U16(uint32_t(ALayerIndexList.size())).U32(AData);
  return RecordBasicEvent(*this, st, kEvGroupLayer, AEventCode, f, list.bytes());
}

bool CEventMngr::pushEventPasteLayers(const SEvBasicState& st, int32_t ADstIndex,
                                      std::span<const SEvPasteLayer> ALayerList, uint32_t AData) {
  if (ALayerList.size() > kMaxCount16 ||
      !std::all_of(ALayerList.begin(), ALayerList.end(), PastedLayerFits))
    return false;
  if (!canRecord()) return false;
  if (!::writeBasicStatus(*this, st)) return false;
  const bool wasMarked = evEnbStat.contains(enbPasteLayers);
  evEnbStat.include(enbPasteLayers);
  const bool listWritten = std::all_of(ALayerList.begin(), ALayerList.end(), [this](const auto& l) {
    return WritePastedLayer(*this, l);
  });
  if (!wasMarked) evEnbStat.exclude(enbPasteLayers);
  if (!listWritten) return false;
  CFixedPart f(12);
  f.U16(uint32_t(ADstIndex)).U16(uint32_t(ALayerList.size())).U32(AData);
  return FinishEvent(*this, kEvGroupLayer, 119, f);
}

bool CEventMngr::pushEventLayersMove(const SEvBasicState& st, uint8_t AEventCode,
                                     std::span<const uint16_t> AIndexList, int32_t AX, int32_t AY,
                                     int32_t ALayerIndex, int32_t AMaskIndex, bool AMoveMask) {
  if (AEventCode != 128 && AEventCode != 129) return false;
  CVarPart list;
  if (!list.Indices(AIndexList)) return false;
  CFixedPart f(22);
  f.U16(uint32_t(ALayerIndex)).U16(uint32_t(AMaskIndex)).I32(AX).I32(AY);
  f.U16(uint32_t(AIndexList.size())).U32(AMoveMask ? 1 : 0);
  return RecordBasicEvent(*this, st, kEvGroupLayer, AEventCode, f, list.bytes());
}

bool CEventMngr::pushEventLayersMoveSelectedArea(const SEvBasicState& st,
                                                 std::span<const uint16_t> AIndexList,
                                                 int32_t AMaskIndex, int32_t AX, int32_t AY,
                                                 bool ACopy) {
  CVarPart list;
  if (!list.Indices(AIndexList)) return false;
  CFixedPart f(22);
  f.U16(uint32_t(st.activeLayer)).U16(uint32_t(AMaskIndex)).I32(AX).I32(AY);
  f.U16(uint32_t(AIndexList.size())).U32(ACopy ? 1 : 0);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 130, f, list.bytes());
}

bool CEventMngr::pushEventLayerFreeTransform(const sFPos& toplft, const sFPos& toprht,
                                             const sFPos& btmrht, const sFPos& btmlft, bool simple,
                                             uint8_t code) {
  if (code != 56 && code != 57) return false;
  CFixedPart f(34);
  for (const sFPos* p : {&toplft, &toprht, &btmrht, &btmlft})
    f.F32(p->x).F32(p->y);
  f.U8(simple ? 1 : 0);
  return RecordPlainEvent(*this, kEvGroupLayer, code, f);
}

bool CEventMngr::pushEventFreeTransformEx(const SEvBasicState& st, int32_t AIndex,
                                          uint8_t ATransformMode, bool AIsSimpleMove,
                                          uint8_t ATarget, uint8_t AAntiAliasType,
                                          int32_t APerspective, uint8_t AProcVersion,
                                          std::span<const sFPos> AControlPointArray,
                                          uint8_t AEventCode) {
  uint8_t group = 0;
  if (AEventCode == kEvLayerFreeTransformEx) {
    group = kEvGroupLayer;
  } else if (AEventCode == kEvSelectFreeTransformEx) {
    group = kEvGroupSelect;
  } else {
    return false;
  }
  CVarPart points;
  if (!points.Points(AControlPointArray)) return false;
  CFixedPart f(14);
  f.U16(uint32_t(AIndex)).U8(ATransformMode).U8(AIsSimpleMove ? 1 : 0).U8(ATarget);
  f.U8(AAntiAliasType).U8(uint32_t(APerspective)).U8(AProcVersion);
  f.U16(uint32_t(AControlPointArray.size()));
  return RecordBasicEvent(*this, st, group, AEventCode, f, points.bytes());
}

bool CEventMngr::pushEventSelectedLayersTransform(int32_t activeLayer,
                                                  std::span<const uint16_t> AIndexList,
                                                  uint8_t ATransformMode, bool AIsSimpleMove,
                                                  uint8_t ATarget, uint8_t AAntiAliasType,
                                                  int32_t APerspective, uint8_t AProcVersion,
                                                  std::span<const sFPos> AControlPointArray) {
  CVarPart var;
  if (!var.Indices(AIndexList) || !var.Points(AControlPointArray)) return false;
  CFixedPart f(14);
  f.U16(uint32_t(activeLayer)).U8(ATransformMode).U8(AIsSimpleMove ? 1 : 0).U8(ATarget);
  f.U8(AAntiAliasType).U8(uint32_t(APerspective)).U8(AProcVersion);
  f.U16(uint32_t(AControlPointArray.size())).U16(uint32_t(AIndexList.size()));
  return RecordPlainEvent(*this, kEvGroupLayer, 131, f, var.bytes());
}

bool CEventMngr::pushEventLayerProperties(int32_t AIndex, const TLayerOptionValue& AProperties,
                                          uint32_t AModifiedPropertyType) {
  CVarPart name;
  if ((AModifiedPropertyType & kEvLayerPropertyName) != 0 && !name.Text(AProperties.Name))
    return false;
  CFixedPart f(22);
  f.U16(uint32_t(AIndex)).U16(AModifiedPropertyType).U8(AProperties.Crop ? 1 : 0);
  f.U8(AProperties.LayerMode).U8(AProperties.Opaque).U8(AProperties.Dither ? 1 : 0);
  f.U8(AProperties.DitherDensity).U8(AProperties.SheetColor.SheetColor);
  f.U32(AProperties.SheetColor.CustomSheetColor).U16(uint16_t(AProperties.X));
  f.U16(uint16_t(AProperties.Y)).U16(name.size());
  return RecordPlainEvent(*this, kEvGroupLayer, 160, f, name.bytes());
}

// ---------------------------------------------------------------------------
// Group 7

bool CEventMngr::pushEventLayersetCreate(const SEvBasicState& st, int32_t AIndex, uint8_t AMode,
                                         std::u16string_view ACaption) {
  CVarPart title;
  if (!title.Text(ACaption)) return false;
  CFixedPart f(42);
  f.U16(uint32_t(AIndex)).At(18).U8(AMode).At(40).U16(title.size());
  return RecordBasicEvent(*this, st, kEvGroupLayerSet, 1, f, title.bytes());
}

bool CEventMngr::pushEventLayersetInsert(const SEvBasicState& st, int32_t ASrc, int32_t ADst) {
  CFixedPart f(12);
  f.U16(uint32_t(ASrc)).U16(uint32_t(ADst));
  return RecordBasicEvent(*this, st, kEvGroupLayerSet, 2, f);
}

bool CEventMngr::pushEventLayersetDelete(const SEvBasicState& st, int32_t AIndex) {
  CFixedPart f(12);
  f.U16(uint32_t(AIndex));
  return RecordBasicEvent(*this, st, kEvGroupLayerSet, 3, f);
}

bool CEventMngr::pushEventLayersetMerge(const SEvBasicState& st, int32_t AIndex,
                                        uint32_t AVersion) {
  CFixedPart f(12);
  f.U16(uint32_t(AIndex)).At(4).U32(AVersion);
  return RecordBasicEvent(*this, st, kEvGroupLayerSet, 4, f);
}

bool CEventMngr::pushEventLayersetDuplicate(const SEvBasicState& st, int32_t AIndex,
                                            bool AChangeCaption) {
  CFixedPart f(12);
  f.U16(uint32_t(AIndex)).At(4).U32(AChangeCaption ? 1 : 0);
  return RecordBasicEvent(*this, st, kEvGroupLayerSet, 5, f);
}

bool CEventMngr::pushEventLayersetCreateFromLayers(const SEvBasicState& st, int32_t ADstIndex,
                                                   uint8_t AMode, std::u16string_view ACaption,
                                                   std::span<const uint16_t> ALayerIndexList) {
  CVarPart var;
  CVarPart title;
  if (!title.Text(ACaption) || !var.Raw(title.bytes()) || !var.Indices(ALayerIndexList))
    return false;
  CFixedPart f(42);
  f.U16(uint32_t(ADstIndex)).At(18).U8(AMode).At(38).U16(uint32_t(ALayerIndexList.size()));
  f.U16(title.size());
  return RecordBasicEvent(*this, st, kEvGroupLayerSet, 16, f, var.bytes());
}
