// The recorder's writers of layer events (group 4).
#include <algorithm>

#include "main/events/eventFillRecords.h"
#include "main/events/eventLayerRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/events/eventWriterParts.h"
#include "main/raster/layerMode.h"
#include "main/text/textData.h"

using detail::CFixedPart;
using detail::CharsMatchList;
using detail::CodeIn;
using detail::CVarPart;
using detail::FinishEvent;
using detail::kMaxCount16;
using detail::RecordBasicEvent;
using detail::RecordPlainEvent;
using detail::WriteChars;

namespace {

// Code 33 of the transform packet is written in the selection group.
constexpr uint8_t kEvSelectFreeTransformEx = 33;
// Code 80 is the layer-group form of the extended transform packet; pushEventFreeTransformEx takes
// the packet group from whether it is given this code or code 33.
constexpr uint8_t kEvLayerFreeTransformEx = 80;

// Packs the attribute record into a fixed part of exactly SEvLayerAttr::kSize (6) bytes, the bytes
// coming from StoreEvRecord; every group-4 packet that carries only the attributes uses this.
CFixedPart LayerAttrPart(const SEvLayerAttr& a) {
  CFixedPart f(SEvLayerAttr::kSize);
  f.Bytes(StoreEvRecord(a));
  return f;
}

// Same as LayerAttrPart for the 18-byte extended record, which also carries dither density, layer
// type and dither seed.
CFixedPart LayerAttrExPart(const SEvLayerAttrEx& a) {
  CFixedPart f(SEvLayerAttrEx::kSize);
  f.Bytes(StoreEvRecord(a));
  return f;
}

// Sets or clears one flag and keeps the others. Example: flags 0x0005 with kEvLayerVisible cleared
// gives 0x0004; with kEvLayerDither set it gives 0x0015.
uint16_t WithFlag(uint16_t flags, uint16_t flag, bool on) {
  return uint16_t(on ? flags | flag : flags & ~flag);
}

// Only the visible and lock-transparent bits can be set here, so a created layer's clipped and
// dither bits are always zero. Example: vis and prt both true give 0x0003.
uint16_t LayerFlags(bool vis, bool prt) {
  return uint16_t((vis ? kEvLayerVisible : 0) | (prt ? kEvLayerLockTransparent : 0));
}

// A pasted layer whose area, pixels and title fit their fields.
bool PastedLayerFits(const SEvPasteLayer& l) {
  // Negative sizes are rejected first, since casting them to uint64_t below would turn them into
  // huge byte counts.
  if (l.areaWidth < 0 || l.areaHeight < 0) return false;
  // Four bytes a pixel, so a 10 by 3 area must come with exactly 120 bytes; an empty area must
  // come with no pixels at all.
  const uint64_t pixelBytes = uint64_t(l.areaWidth) * uint64_t(l.areaHeight) * 4;
  // The title's UTF-16 byte length plus two must fit the 16-bit title length field of the head.
  return l.pixels.size() == pixelBytes && l.title.size() * 2 + 2 <= kMaxCount16;
}

// The pasted-layer record (0, 97): the 54-byte head, then the attributes,
// the title, the text extension and the pixels, padded to an even length.
bool WritePastedLayer(CEventMngr& m, const SEvPasteLayer& l) {
  // A text layer's character records go out as their own packets before the layer's packet.
  if (l.isText && !WriteChars(m, l.chars, escPasteTextChar)) return false;
  CVarPart rest;
  // The variable part is laid out as the 18-byte attributes, the title, the text extension (text
  // layers only), the pixels, then padding.
  if (!rest.Raw(StoreEvRecord(l.attr))) return false;
  // The title length is measured as the growth of the part, so it counts every byte Text() writes
  // for the title.
  const uint32_t titleStart = rest.size();
  if (!rest.Text(l.title)) return false;
  const uint32_t titleBytes = rest.size() - titleStart;
  if (l.isText) {
    // The extension is 40 bytes: 8 of destination position, 16 of box, 4 zero bytes, then the text
    // record.
    CFixedPart ext(kEvBlkTextDataSize);
    ext.I32(l.textDstPos.x).I32(l.textDstPos.y);
    ext.I32(l.textBox.x).I32(l.textBox.y).I32(l.textBox.w).I32(l.textBox.h).Zero(4);
    ext.Bytes(StoreEvRecord(l.textData));
    if (!rest.Raw(std::span(ext.data(), ext.size()))) return false;
  }
  // The pixels come last, after the title and any extension.
  if (!rest.Raw(l.pixels)) return false;
  // An odd total gets one zero byte, e.g. 61 bytes become 62, so the length carried in the head is
  // always even.
  if (rest.size() % 2 != 0) {
    const uint8_t pad = 0;
    if (!rest.Raw(std::span(&pad, 1))) return false;
  }
  // The fields written below fill 46 of the head's 54 bytes.
  CFixedPart head(54);
  // The length stored here is the variable part's length after padding, not the pixel count.
  head.U16(l.attr.index).I32(l.areaWidth).I32(l.areaHeight).U8(32).U8(1).U32(rest.size());
  head.U16(titleBytes).U32(uint32_t(l.pixels.size()));
  head.I32(l.imageWidth).I32(l.imageHeight).I32(l.areaX).I32(l.areaY).I32(l.viewX).I32(l.viewY);
  // Each pasted layer is a state-group packet (escPasteLayer), not a group-4 packet; the closing
  // group-4 packet 119 comes from pushEventPasteLayers.
  return m.writePacketHdr(kEvGroupState, escPasteLayer, head.data(), head.size(),
                          rest.bytes().data(), rest.size());
}

}  // namespace

// ---------------------------------------------------------------------------
// Group 4

bool CEventMngr::pushEventLayerCreate(const SEvBasicState& st, int32_t idx, int32_t w, int32_t h,
                                      uint8_t lm, uint8_t trn, bool vis, bool prt) {
  // Code 0. The fixed part is filled to its full 14 bytes; the index is kept to 16 bits.
  CFixedPart f(14);
  f.U16(uint32_t(idx)).I32(w).I32(h).U8(lm).U8(trn).U16(LayerFlags(vis, prt));
  return RecordBasicEvent(*this, st, kEvGroupLayer, 0, f);
}

// Code 14. The fields fill bytes 0 to 25 with 8 zero bytes after the sizes, then the title's byte
// length goes at offset 40, and the title itself follows as the variable part.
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
  // Only codes in these ranges are accepted; any other code is refused before anything is written.
  if (!CodeIn(code, {{1, 5}, {8, 9}, {24, 25}, {32, 37}, {142, 143}})) return false;
  CFixedPart f(4);
  f.U16(uint32_t(idx0)).U16(uint32_t(idx1));
  return RecordBasicEvent(*this, st, kEvGroupLayer, code, f);
}

bool CEventMngr::pushEventLayerCmdEx(const SEvBasicState& st, int32_t idx0, int32_t idx1,
                                     int32_t param0, int32_t param1, uint8_t code) {
  // Codes outside these ranges are refused before anything is written; the two parameters follow
  // the two indices as 32-bit values.
  if (!CodeIn(code, {{10, 10}, {38, 41}, {48, 51}, {85, 85}})) return false;
  CFixedPart f(12);
  f.U16(uint32_t(idx0)).U16(uint32_t(idx1)).I32(param0).I32(param1);
  return RecordBasicEvent(*this, st, kEvGroupLayer, code, f);
}

// Code 6. Two zero bytes follow the index so that the offsets start at offset 4.
bool CEventMngr::pushEventLayerMove(const SEvBasicState& st, int32_t idx, int32_t dx, int32_t dy) {
  CFixedPart f(12);
  f.U16(uint32_t(idx)).Zero(2).I32(dx).I32(dy);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 6, f);
}

// Code 7: the same layout as code 6 with f8 and ver in the two bytes that code 6 leaves zero.
bool CEventMngr::pushEventLayerMoveEx(const SEvBasicState& st, int32_t idx, uint8_t f8, int32_t dx,
                                      int32_t dy, uint8_t ver) {
  CFixedPart f(12);
  f.U16(uint32_t(idx)).U8(f8).U8(ver).I32(dx).I32(dy);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 7, f);
}

// Code 73: the move-mask switch is stored as 0 or 1 in the byte after the index.
bool CEventMngr::pushEventLayerMoveEx2(const SEvBasicState& st, int32_t AIndex, int32_t AX,
                                       int32_t AY, bool AMoveMask) {
  CFixedPart f(12);
  f.U16(uint32_t(AIndex)).U8(AMoveMask ? 1 : 0).Zero(1).I32(AX).I32(AY);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 73, f);
}

// Code 12. Only 12 of the 20 bytes are written: both indices, then the offset.
bool CEventMngr::pushEventLayerSelectMove(const SEvBasicState& st, int32_t idx, int32_t midx,
                                          const TPoint& ofs) {
  CFixedPart f(20);
  f.U16(uint32_t(idx)).U16(uint32_t(midx)).I32(ofs.x).I32(ofs.y);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 12, f);
}

// Code 13: the code-12 layout with t at offset 12.
bool CEventMngr::pushEventLayerSelectMoveEx(const SEvBasicState& st, int32_t idx, int32_t midx,
                                            uint16_t t, const TPoint& ofs) {
  CFixedPart f(20);
  f.U16(uint32_t(idx)).U16(uint32_t(midx)).I32(ofs.x).I32(ofs.y).U16(t);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 13, f);
}

// Code 96: the copy switch is stored as a 32-bit 0 or 1 after the offset.
bool CEventMngr::pushEventLayerMoveSelectArea(const SEvBasicState& st, int32_t ALayerIndex,
                                              int32_t AMaskIndex, int32_t AX, int32_t AY,
                                              bool ACopy) {
  CFixedPart f(20);
  f.U16(uint32_t(ALayerIndex)).U16(uint32_t(AMaskIndex)).I32(AX).I32(AY).U32(ACopy ? 1 : 0);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 96, f);
}

// The caller's attributes are copied and only the mode is replaced, so the packet carries the
// other attributes as they were when recorded; code 16.
bool CEventMngr::pushEventLayerMode(const SEvBasicState& st, const SEvLayerAttr& attr, uint8_t lm) {
  SEvLayerAttr a = attr;
  a.mode = lm;
  return RecordBasicEvent(*this, st, kEvGroupLayer, 16, LayerAttrPart(a));
}

// Code 17: like pushEventLayerMode, with only the opacity replaced.
bool CEventMngr::pushEventLayerTrans(const SEvBasicState& st, const SEvLayerAttr& attr,
                                     uint8_t trans) {
  SEvLayerAttr a = attr;
  a.opacity = trans;
  return RecordBasicEvent(*this, st, kEvGroupLayer, 17, LayerAttrPart(a));
}

// Code 18: only the visible bit of the copied flags changes.
bool CEventMngr::pushEventLayerVisible(const SEvBasicState& st, const SEvLayerAttr& attr,
                                       bool vis) {
  SEvLayerAttr a = attr;
  a.flags = WithFlag(a.flags, kEvLayerVisible, vis);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 18, LayerAttrPart(a));
}

// Code 20: only the lock-transparent bit changes.
bool CEventMngr::pushEventLayerMaskProtected(const SEvBasicState& st, const SEvLayerAttr& attr,
                                             bool sw) {
  SEvLayerAttr a = attr;
  a.flags = WithFlag(a.flags, kEvLayerLockTransparent, sw);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 20, LayerAttrPart(a));
}

// Switching clipping on records code 52, and switching it off records code 53, each with the
// updated flags.
bool CEventMngr::pushEventLayerClipping(const SEvBasicState& st, const SEvLayerAttr& attr,
                                        bool clip) {
  SEvLayerAttr a = attr;
  a.flags = WithFlag(a.flags, kEvLayerClipped, clip);
  return RecordBasicEvent(*this, st, kEvGroupLayer, clip ? 52 : 53, LayerAttrPart(a));
}

// Code 21 with the extended record: the dither bit, density and random generator seed are
// replaced, and the rest is kept as given.
bool CEventMngr::pushEventLayerDither(const SEvBasicState& st, const SEvLayerAttrEx& attr, bool enb,
                                      uint8_t diz, uint32_t val) {
  SEvLayerAttrEx a = attr;
  a.flags = WithFlag(a.flags, kEvLayerDither, enb);
  a.ditherDensity = diz;
  a.ditherSeed = val;
  return RecordBasicEvent(*this, st, kEvGroupLayer, 21, LayerAttrExPart(a));
}

// Code 70 carries the extended record unchanged.
bool CEventMngr::pushEventLayerRasterizeText(const SEvBasicState& st, const SEvLayerAttrEx& attr) {
  return RecordBasicEvent(*this, st, kEvGroupLayer, 70, LayerAttrExPart(attr));
}

// Only codes 54, 55 and 86 are accepted; the three data values follow the index.
bool CEventMngr::pushEventLayerClippingGroupData(const SEvBasicState& st, uint8_t code, int32_t idx,
                                                 uint16_t d0, uint32_t d1, uint32_t d2) {
  if (!CodeIn(code, {{54, 55}, {86, 86}})) return false;
  CFixedPart f(12);
  f.U16(uint32_t(idx)).U16(d0).U32(d1).U32(d2);
  return RecordBasicEvent(*this, st, kEvGroupLayer, code, f);
}

// Codes 64 and 65 only. It is written through RecordPlainEvent, without a basic state.
bool CEventMngr::pushEventLayerLink(uint8_t code, int32_t idx, int32_t dst) {
  if (code != 64 && code != 65) return false;
  CFixedPart f(4);
  f.U16(uint32_t(idx)).U16(uint32_t(dst));
  return RecordPlainEvent(*this, kEvGroupLayer, code, f);
}

// Code 66: the same layout as the code-6 move.
bool CEventMngr::pushEventLayerLinkMove(const SEvBasicState& st, int32_t idx, const TPoint& ofs) {
  CFixedPart f(12);
  f.U16(uint32_t(idx)).Zero(2).I32(ofs.x).I32(ofs.y);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 66, f);
}

// Code 67: the same layout as the code-12 select move.
bool CEventMngr::pushEventLayerLinkSelectMove(const SEvBasicState& st, int32_t idx, int32_t midx,
                                              const TPoint& ofs) {
  CFixedPart f(20);
  f.U16(uint32_t(idx)).U16(uint32_t(midx)).I32(ofs.x).I32(ofs.y);
  return RecordBasicEvent(*this, st, kEvGroupLayer, 67, f);
}

// Code 26: the fixed part holds the index and the name's byte length, and the name bytes follow.
bool CEventMngr::pushEventLayerName(const SEvBasicState& st, int32_t idx,
                                    std::u16string_view name) {
  CVarPart text;
  if (!text.Text(name)) return false;
  CFixedPart f(4);
  f.U16(uint32_t(idx)).U16(text.size());
  return RecordBasicEvent(*this, st, kEvGroupLayer, 26, f, text.bytes());
}

// The character list is checked against the font list, and recording is checked, before anything
// is written, because the following writes are separate packets: an optional create-layer packet,
// the font attributes, the characters, and then the closing packet.
bool CEventMngr::pushEventLayerDrawText(int32_t idx, int32_t w, int32_t h, const TPoint& dstPos,
                                        const sBox& box, const TFontList& text,
                                        std::span<const SEvTextChar> chars, bool vert,
                                        bool isNewLayer, bool isTargetMask) {
  if (!CharsMatchList(&text, chars) || !canRecord()) return false;
  if (isNewLayer && !writeCreateTextLayer(*this, idx, w, h, LM_STD, 255)) return false;
  if (!writeFontAttr2(*this, idx, text.Count(), uint8_t(text.FAlign), vert, isTargetMask) ||
      !WriteChars(*this, chars, escTextChar))
    return false;
  // Only 24 of the 28 bytes are written: the destination position, then the box.
  CFixedPart f(28);
  f.I32(dstPos.x).I32(dstPos.y).I32(box.x).I32(box.y).I32(box.w).I32(box.h);
  // Code 71 when the text targets a mask, 68 otherwise.
  return FinishEvent(*this, kEvGroupLayer, isTargetMask ? 71 : 68, f);
}

// Code 69, with no basic state. Only 10 of 14 bytes are written: the index, then both offsets.
bool CEventMngr::pushEventLayerMoveText(int32_t idx, int32_t dx, int32_t dy) {
  CFixedPart f(14);
  f.U16(uint32_t(idx)).I32(dx).I32(dy);
  return RecordPlainEvent(*this, kEvGroupLayer, 69, f);
}

// Code 72. The header and placement must have their stored lengths of 72 and 40 bytes. The
// variable part is built before canRecord and before the status is written, so a bad input leaves
// nothing written.
bool CEventMngr::pushEventLayerPasteTextLayer(const SEvBasicState& st,
                                              std::span<const uint8_t> olyHeader,
                                              std::span<const uint8_t> textData,
                                              std::span<const SEvTextChar> chars,
                                              std::u16string_view title) {
  if (olyHeader.size() != kEvQlyHeaderSize || textData.size() != kEvBlkTextDataSize) return false;
  CVarPart var;
  if (!var.Raw(olyHeader) || !var.Raw(textData) || !var.Text(title)) return false;
  if (!canRecord()) return false;
  if (!::writeBasicStatus(*this, st) || !WriteChars(*this, chars, escPasteTextChar)) return false;
  CFixedPart f(8);
  // The first four bytes give the length of the header, placement and title that follow.
  f.U32(var.size());
  return FinishEvent(*this, kEvGroupLayer, 72, f, var.bytes());
}

// Code 81: one byte per target, and at most kMaxCount16 of them, since the count is a 16-bit
// field.
bool CEventMngr::pushEventLayersVisible(const SEvBasicState& st, bool AVisible,
                                        std::span<const uint8_t> ATargetList) {
  if (ATargetList.size() > kMaxCount16) return false;
  CFixedPart f(4);
  f.U16(AVisible ? 1 : 0).U16(uint32_t(ATargetList.size()));
  return RecordBasicEvent(*this, st, kEvGroupLayer, 81, f, ATargetList);
}

// Each accepted code carries the destination index, the count of the index list, a 32-bit data
// value and the list itself.
bool CEventMngr::pushEventLayersCmd(const SEvBasicState& st, uint8_t AEventCode, int32_t ADstIndex,
                                    std::span<const uint16_t> ALayerIndexList, uint32_t AData) {
  if (!CodeIn(AEventCode, {{112, 118}, {132, 136}, {138, 138}, {140, 140}, {144, 150}}))
    return false;
  CVarPart list;
  if (!list.Indices(ALayerIndexList)) return false;
  CFixedPart f(12);
  f.U16(uint32_t(ADstIndex)).U16(uint32_t(ALayerIndexList.size())).U32(AData);
  return RecordBasicEvent(*this, st, kEvGroupLayer, AEventCode, f, list.bytes());
}

// Code 119. Every layer is checked before the first write, so a layer that does not fit refuses
// the whole paste with nothing written.
bool CEventMngr::pushEventPasteLayers(const SEvBasicState& st, int32_t ADstIndex,
                                      std::span<const SEvPasteLayer> ALayerList, uint32_t AData) {
  if (ALayerList.size() > kMaxCount16 ||
      !std::all_of(ALayerList.begin(), ALayerList.end(), PastedLayerFits))
    return false;
  if (!canRecord()) return false;
  if (!::writeBasicStatus(*this, st)) return false;
  {
    // The CFlagWhileWriting object exists only while the layer packets are written and is gone
    // before the closing packet.
    CFlagWhileWriting mark(*this, enbPasteLayers);
    // Writing stops at the first layer that fails, and the closing packet is not written.
    if (!std::all_of(ALayerList.begin(), ALayerList.end(),
                     [this](const auto& l) { return WritePastedLayer(*this, l); }))
      return false;
  }
  CFixedPart f(12);
  f.U16(uint32_t(ADstIndex)).U16(uint32_t(ALayerList.size())).U32(AData);
  return FinishEvent(*this, kEvGroupLayer, 119, f);
}

// Codes 128 and 129 only. 18 of the 22 bytes are written: layer and mask indices, offset, list
// count and move-mask switch.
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

// Code 130: the layout of codes 128 and 129, with the basic state's active layer as the layer
// index and the copy switch in place of the move-mask switch.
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

// Codes 56 and 57. The four corners go as float pairs in the order top-left, top-right,
// bottom-right, bottom-left (32 bytes), followed by the simple flag, for 33 of the 34 bytes.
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

// Code 80 is written in the layer group and code 33 in the selection group; any other code is
// refused.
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
  // The perspective value is narrowed to a single byte.
  f.U8(AAntiAliasType).U8(uint32_t(APerspective)).U8(AProcVersion);
  f.U16(uint32_t(AControlPointArray.size()));
  return RecordBasicEvent(*this, st, group, AEventCode, f, points.bytes());
}

// Code 131, with no basic state. The variable part holds the index list followed by the control
// points, and both counts close the fixed part.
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

// Code 160. The name is written only when the name bit is set; otherwise the name part stays empty
// and its length field is zero.
bool CEventMngr::pushEventLayerProperties(int32_t AIndex, const TLayerOptionValue& AProperties,
                                          uint32_t AModifiedPropertyType) {
  CVarPart name;
  if ((AModifiedPropertyType & kEvLayerPropertyName) != 0 && !name.Text(AProperties.Name))
    return false;
  CFixedPart f(22);
  // Only the low 16 bits of the modified-property set are stored.
  f.U16(uint32_t(AIndex)).U16(AModifiedPropertyType).U8(AProperties.Crop ? 1 : 0);
  f.U8(AProperties.LayerMode).U8(AProperties.Opaque).U8(AProperties.Dither ? 1 : 0);
  f.U8(AProperties.DitherDensity).U8(AProperties.SheetColor.SheetColor);
  // X and Y are stored as 16-bit two's complement, so -1 is stored as 0xFFFF.
  f.U32(AProperties.SheetColor.CustomSheetColor).U16(uint16_t(AProperties.X));
  f.U16(uint16_t(AProperties.Y)).U16(name.size());
  return RecordPlainEvent(*this, kEvGroupLayer, 160, f, name.bytes());
}
