// The event recorder's core: the byte stream of event packets kept in fixed-size
// memory segments, the length rule of every packet kind, the primitives that
// append packets and close events, bounded reading of packets, and the ring of
// event starts that moves through the history with undo and redo.
//
// Stream format: packets follow one another with no gaps and no padding, every
// number little-endian. A packet is a 2-byte header (group, code), a fixed part
// whose length depends on the kind, and for some kinds a variable part whose
// length is read from the fixed part. "Body" is fixed part plus variable part.
// An event is the run of packets between two offsets of the history ring.
//
// Reading is bounded: a packet counts only when its whole body lies inside the
// written stream (or inside the range being walked), body lengths are computed
// in 64 bits, and the fields of a body are read through CEventPacketReader,
// which never reads past that body. A damaged length therefore stops a walk at
// the damaged packet instead of desynchronising it or running past the end.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "main/brush/brushRecords.h"
#include "main/events/eventPlayCursor.h"
#include "main/events/eventStatus.h"
#include "main/raster/cellBits.h"
#include "main/raster/geomRecords.h"
#include "main/raster/ringBuf.h"

class TStream;
// The document and the brush engine the recorder works for; none is owned.
class TPaper;
class TStroke;
class CPenRender;
class CPenRender5;
class CToneMngr;
class CGradMngr;
class CPenShapeObj;
class IEventStateSource;
class IEventPlayers;
// The gradation colour stops (brush engine); owned through an installed deleter.
class CColorSlotGroup;
// The cached state records of the state packets (eventState.h).
struct SEvStateCache;
// The maps of objects written to the stream (objMap.h).
class CMapDD;
// The records of the document, layer and layer-set events (eventRecords.h,
// eventState.h, eventLayerRecords.h).
struct SEvBasicState;
struct SEvLayerAttr;
struct SEvLayerAttrEx;
struct SEvPasteLayer;
struct SEvTextChar;
struct SEvTextLayerText;
struct SYSTEMTIME;
struct TLayerOptionValue;
class TFontList;
// The records of the ruler, filter and stroke events (eventRulerRecords.h,
// eventFilterRecords.h, eventState.h).
struct SEvAllState;
struct SEvRuler;
struct SEvFilterComplex;
struct SFltFloor;
// The records and images of the fill, selection, image and alpha events
// (eventFillRecords.h, the raster core).
struct SEvColorMask;
struct SEvPicCol;
struct LOGFONTW;
class TMTC;
class TChannel;

// One memory segment. Valid while its buffer exists; a failed allocation
// leaves it invalid.
class CMemSeg {
 public:
  explicit CMemSeg(uint32_t size);
  ~CMemSeg();
  CMemSeg(const CMemSeg&) = delete;
  CMemSeg& operator=(const CMemSeg&) = delete;

  [[nodiscard]] bool isValid() const { return buffer != nullptr; }

  uint8_t* buffer = nullptr;
  uint32_t length = 0;
};

// One packet found in the stream: its header at hdrPos, its body of bodyLen
// bytes at bodyPos = hdrPos + 2, wholly inside the range it was found in.
struct SEventPacket {
  SEventHdr hdr{};
  uint32_t hdrPos = 0;
  uint32_t bodyPos = 0;
  uint32_t bodyLen = 0;

  [[nodiscard]] uint32_t endPos() const { return bodyPos + bodyLen; }
};

class CEventMngr;

// Reads the fields of one packet's body and nothing outside it. Offsets are
// from the start of the body; every read that would reach past the body's end
// fails and leaves the destination untouched.
class CEventPacketReader {
 public:
  CEventPacketReader(const CEventMngr& mngr, const SEventPacket& pkt) : FMngr(mngr), FPkt(pkt) {}

  [[nodiscard]] const SEventPacket& packet() const { return FPkt; }
  [[nodiscard]] uint32_t size() const { return FPkt.bodyLen; }

  [[nodiscard]] bool read(uint32_t ofs, void* dst, uint32_t len) const;
  // The len bytes from ofs in place, when they lie in the body and inside
  // one segment of the stream; nullptr otherwise (then read copies them).
  [[nodiscard]] const uint8_t* view(uint32_t ofs, uint32_t len) const;
  [[nodiscard]] bool readU8(uint32_t ofs, uint8_t& v) const;
  [[nodiscard]] bool readU16(uint32_t ofs, uint16_t& v) const;
  [[nodiscard]] bool readU32(uint32_t ofs, uint32_t& v) const;
  [[nodiscard]] bool readI32(uint32_t ofs, int32_t& v) const;
  [[nodiscard]] bool readF32(uint32_t ofs, float& v) const;

  // Sequential reading from a cursor that starts at the body's first byte.
  [[nodiscard]] bool get(void* dst, uint32_t len);
  [[nodiscard]] bool skip(uint32_t len);
  [[nodiscard]] uint32_t position() const { return FCursor; }
  [[nodiscard]] uint32_t remaining() const { return FPkt.bodyLen - FCursor; }

 private:
  const CEventMngr& FMngr;
  SEventPacket FPkt;
  uint32_t FCursor = 0;
};

// Called before each piece saveData writes, so that the window system can let
// pending messages run during a long save; none by default.
using TEventPumpProc = void (*)();

class CEventMngr {
 public:
  // The document creates it with usz = 65,536 and mlen = 1,048,576: the
  // segment list starts with room for max(10, ceil(mlen / usz)) segments.
  CEventMngr(TPaper* owner, uint32_t mlen, uint32_t usz);
  ~CEventMngr();
  CEventMngr(const CEventMngr&) = delete;
  CEventMngr& operator=(const CEventMngr&) = delete;

  // ---- Life cycle ----
  // Clears the stream, gives the ring bk back and fr forward entries, takes
  // the stroke and tone collection and adds the first segment. False unless
  // initialised, for bk < 1 and when memory runs out.
  bool start(TStroke* strk, CToneMngr* tone, int32_t bk, int32_t fr);
  bool stopRecording();
  // The document hands over its stroke manager of the current paint level
  // (engine 4 or 5, nullptr while it has none) after it starts the recording
  // and whenever its paint level or its managers change.
  void updateStrokeMngr(const void* mngr) { ownerStrokeMngr = mngr; }
  // Resizes the ring keeping its newest entries.
  bool changeBufSize(int32_t bk, int32_t fr);
  // Deletes every segment, zeroes the positions, the counters and all 48
  // flags, empties the ring (keeping its sizes) and both object maps (the objects they name went
  // with the stream); esNothing. Only when initialised and the ring has a buffer.
  bool clearStream();

  // ---- Queries ----
  [[nodiscard]] bool isInitOK() const { return unitLen != 0; }
  [[nodiscard]] bool isActive() const;
  [[nodiscard]] bool canRecord() const { return curStatus == esRecording; }
  [[nodiscard]] bool isRecording() const { return isActive() && canRecord(); }
  [[nodiscard]] uint32_t getDataSegCount() const;
  // Returns the flag set as it was and removes dis from it.
  bEvEnbF disableEnbStat(bEvEnbF dis);

  [[nodiscard]] eEvStat getStatus() const { return curStatus; }
  [[nodiscard]] uint32_t getUnitLen() const { return unitLen; }
  [[nodiscard]] uint32_t getLimitLen() const { return limitLen; }
  [[nodiscard]] uint32_t getCurLength() const { return curLength; }
  [[nodiscard]] uint32_t getTopEventPos() const { return topEventPos; }
  [[nodiscard]] uint32_t getEventCnt() const { return eventCnt; }
  [[nodiscard]] uint32_t getSegmentCount() const { return uint32_t(segments.size()); }
  [[nodiscard]] const CRingBufDWORD& getRing() const { return evTopTable; }

  // ---- Stream primitives ----
  // Copies len (1..unitLen) bytes to pos, split over two segments when it
  // crosses a boundary, adding a segment first when pos + len reaches the
  // capacity. 0 for len 0, len > unitLen, a start beyond curLength, an end
  // past 4 GiB or no memory. Never moves curLength.
  uint32_t writeAt(uint32_t pos, const void* src, uint32_t len);
  bool addSegment();
  // len bytes at dst in pieces of at most unitLen, stopping at the first short
  // piece; curLength grows to the end of each piece. Returns the bytes written.
  uint32_t writeDataEx(uint32_t dst, const void* src, uint32_t len);
  uint32_t writeDataEx(const void* src, uint32_t len) { return writeDataEx(curLength, src, len); }
  // Header, fixed part and variable part at curLength; true at once when not
  // recording; false as soon as a piece comes out short.
  bool writePacketRaw(SEventHdr hdr, const void* fixed, uint32_t fixedLen, const void* var,
                      uint32_t varLen);
  // writePacketRaw that drops a partial packet whole (curLength back to where
  // it began). An exception shows the recorder's warning, drops the packet and
  // stops recording (esNothing, the stream kept). Writing after an undo drops
  // the redo entries first: their bytes are about to be overwritten.
  bool writePacket(SEventHdr hdr, const void* fixed, uint32_t fixedLen, const void* var = nullptr,
                   uint32_t varLen = 0);
  // A packet that more packets of the same event follow (no commit).
  bool writePacketHdr(uint8_t group, uint8_t code, const void* fixed, uint32_t fixedLen,
                      const void* var = nullptr, uint32_t varLen = 0);
  // The event's last packet (variable part included, so a short write drops
  // the whole packet), then commitEvent. True when not recording.
  bool writeEvent(uint8_t group, uint8_t code, const void* fixed, uint32_t fixedLen,
                  const void* var = nullptr, uint32_t varLen = 0);
  // Closes the current event: the ring gets its start, eventCnt + 1 and
  // topEventPos = curLength.
  bool commitEvent();

  // len (up to unitLen) bytes from pos; 0 unless pos + len <= curLength.
  uint32_t readAt(uint32_t pos, void* dst, uint32_t len) const;
  // len bytes in pieces of at most unitLen; the total, stopping at a short piece.
  uint32_t readData(uint32_t pos, void* dst, uint32_t len) const;
  // The len bytes from pos where they lie, when they lie inside one segment
  // of the written stream; nullptr otherwise (and for len 0). Valid until the
  // stream is written or cleared.
  [[nodiscard]] const uint8_t* viewAt(uint32_t pos, uint32_t len) const;

  // The body length of a packet by the length rule, computed in 64 bits; hdr
  // was read already and pos is the offset of its fixed part. For kinds with a
  // variable part the whole fixed part must lie within the written stream.
  // -1 for an invalid kind or an unreadable fixed part. The result is not
  // checked against the stream's end: readPacketAt does that.
  [[nodiscard]] int64_t getPacketLength(SEventHdr hdr, uint32_t pos) const;
  // The fixed part's length of a kind, -1 for an invalid kind.
  [[nodiscard]] static int32_t getPacketFixedLength(SEventHdr hdr);
  // The packet at pos: its header, and its body length checked to end at or
  // before end (clamped to curLength). False for a short header, an invalid
  // kind, an unreadable fixed part or a body that runs past end.
  [[nodiscard]] bool readPacketAt(uint32_t pos, uint32_t end, SEventPacket& pkt) const;
  // ersOK when [from, to) is a run of whole valid packets, ersErrQuery
  // otherwise (an invalid kind, a body past to, a range outside the stream).
  [[nodiscard]] eEvStartStat checkPackets(uint32_t from, uint32_t to) const;

  // len bytes from ofs to the stream, one segment piece at a time; stops at
  // the first short write. Returns the bytes written.
  uint32_t saveData(TStream& stream, uint32_t ofs, uint32_t len);
  // The committed events only: saveData (stream, 0, topEventPos).
  uint32_t saveDataAll(TStream& stream) { return saveData(stream, 0, topEventPos); }

  // ---- History ----
  [[nodiscard]] int32_t getUndoCnt() const { return evTopTable.getBackCnt(); }
  [[nodiscard]] int32_t getRedoCnt() const;
  // Steps back over the last event: curLength = topEventPos = its start, and
  // the states written from there to curLength are invalidated. Checks that
  // the ring can step and the walk succeeds before anything moves; a damaged
  // event refuses the undo and leaves positions and ring as they were.
  bool undoEvent();
  // Steps forward over the next undone event; false when none, or when its
  // recorded end does not follow the current position.
  bool redoEvent();
  bool clearUndo();
  bool clearRedo();
  // The header of the last event's first packet outside groups 0 and 1.
  bool getLastEventHeader(SEventHdr& hdr) const;
  // Removes the last committed event, invalidating the states it wrote.
  bool dropLastEvent();

  // ---- State packets: implemented in eventState.cpp ----
  // (The state packets' unit owns this block and may change it; the core
  // above does not call into it, so the core links without it.)
  // start, then esRecording and the application-status packet; true unless
  // that write reports an error.
  bool startRecording(TStroke* strk, CToneMngr* tone, int32_t bk, int32_t fr);
  bool writeControlStatus();
  // The groups of eventState.h with the settings of the document and the
  // stroke; true at once when not recording. Each takes them from
  // stateSource and, while recording, fails writing nothing without one or
  // when the source cannot gather them.
  bool writeBasicStatus();
  bool writePenStatus();
  bool writeAllStatus();
  bool writeInfoSysTime();
  bool writeInfoAll();
  // ---- end of the state packets' block ----

  // ---- Document, layer and layer-set events: implemented in eventDocWriters.cpp ----
  // Each writes nothing while not recording; then the writers that begin
  // with states answer false and the others true. The basic states (st) and
  // the layer attribute records are filled by the document. The event's last
  // packet commits it; a failure leaves what was written without a commit.
  // Writers taking a code accept only the codes of their kind and answer
  // false for any other without writing. Layer-structure events mark the
  // target state stale after their packet.

  // The frame of a recording. pushEventBegin: basic states, the start time,
  // (2, 254); the form without a time reads the clock. pushEventFin: (2,
  // 255), then esEnd. removeEventFin: drops a closing (2, 255) event and
  // goes back to recording; false unless esEnd and the last event is one.
  bool pushEventBegin(const SEvBasicState& st);
  bool pushEventBegin(const SEvBasicState& st, const SYSTEMTIME& startTime);
  bool pushEventFin();
  bool removeEventFin();

  // Group 2. pushEventCreatePaperEx writes the control state, pushEventCreatePaper none.
  bool pushEventCreatePaper(int32_t pw, int32_t ph, int32_t lw, int32_t lh);
  bool pushEventCreatePaperEx(int32_t pw, int32_t ph, int32_t lw, int32_t lh, int32_t dpi,
                              bool ctp, bool ltp, uint16_t verRuler);
  bool pushEventPaperColor(const SEvBasicState& st, uint32_t col);
  // textLayers: every text layer of the document in index order.
  bool pushEventResolutionOld(const SEvBasicState& st, int32_t w, int32_t h, uint16_t ver,
                              std::span<const SEvTextLayerText> textLayers);
  bool pushEventResolutionHQ(const SEvBasicState& st, int32_t w, int32_t h, uint16_t ver,
                             std::span<const SEvTextLayerText> textLayers);
  bool pushEventResolutionHQ2(const SEvBasicState& st, int32_t w, int32_t h, uint16_t ver,
                              std::span<const SEvTextLayerText> textLayers);
  // Codes 4, 5, 16 to 19, 32 to 35.
  bool pushEventGlobalCmd(const SEvBasicState& st, uint8_t code);
  bool pushEventCrop(const SEvBasicState& st, int32_t idx, const sBox& bx);
  // Codes 10 and 13.
  bool pushEventGlobalData2(const SEvBasicState& st, uint8_t code, int32_t idx, uint16_t d0,
                            uint32_t d1, uint32_t d2);
  // Codes 24 to 27.
  bool pushEventGlobalVis(const SEvBasicState& st, int32_t idx, uint16_t dt, uint8_t code);
  bool pushEventCropEx(const SEvBasicState& st, int32_t idx, const sBox& bx, uint16_t ver);
  // place: the anchor (pgType).
  bool pushEventResize(const SEvBasicState& st, int32_t w, int32_t h, uint8_t place, uint8_t ver);

  // Group 4.
  bool pushEventLayerCreate(const SEvBasicState& st, int32_t idx, int32_t w, int32_t h,
                            uint8_t lm, uint8_t trn, bool vis, bool prt);
  bool pushEventLayerCreateEx(const SEvBasicState& st, int32_t idx, int32_t w, int32_t h,
                              uint8_t lm, uint8_t trn, uint32_t col, std::u16string_view str,
                              bool vis, bool prt);
  bool pushEventLayerCmd(const SEvBasicState& st, int32_t idx0, int32_t idx1, uint8_t code);
  bool pushEventLayerCmdEx(const SEvBasicState& st, int32_t idx0, int32_t idx1, int32_t param0,
                           int32_t param1, uint8_t code);
  bool pushEventLayerMove(const SEvBasicState& st, int32_t idx, int32_t dx, int32_t dy);
  bool pushEventLayerMoveEx(const SEvBasicState& st, int32_t idx, uint8_t f, int32_t dx,
                            int32_t dy, uint8_t ver);
  bool pushEventLayerMoveEx2(const SEvBasicState& st, int32_t AIndex, int32_t AX, int32_t AY,
                             bool AMoveMask);
  bool pushEventLayerSelectMove(const SEvBasicState& st, int32_t idx, int32_t midx,
                                const TPoint& ofs);
  bool pushEventLayerSelectMoveEx(const SEvBasicState& st, int32_t idx, int32_t midx, uint16_t t,
                                  const TPoint& ofs);
  bool pushEventLayerMoveSelectArea(const SEvBasicState& st, int32_t ALayerIndex,
                                    int32_t AMaskIndex, int32_t AX, int32_t AY, bool ACopy);
  // attr: the layer's current attributes; the writer applies the change.
  bool pushEventLayerMode(const SEvBasicState& st, const SEvLayerAttr& attr, uint8_t lm);
  bool pushEventLayerTrans(const SEvBasicState& st, const SEvLayerAttr& attr, uint8_t trans);
  bool pushEventLayerVisible(const SEvBasicState& st, const SEvLayerAttr& attr, bool vis);
  bool pushEventLayerMaskProtected(const SEvBasicState& st, const SEvLayerAttr& attr, bool sw);
  bool pushEventLayerClipping(const SEvBasicState& st, const SEvLayerAttr& attr, bool clip);
  bool pushEventLayerDither(const SEvBasicState& st, const SEvLayerAttrEx& attr, bool enb,
                            uint8_t diz, uint32_t val);
  bool pushEventLayerRasterizeText(const SEvBasicState& st, const SEvLayerAttrEx& attr);
  // Codes 54, 55 and 86.
  bool pushEventLayerClippingGroupData(const SEvBasicState& st, uint8_t code, int32_t idx,
                                       uint16_t d0, uint32_t d1, uint32_t d2);
  // Codes 64 (link) and 65 (unlink); no states.
  bool pushEventLayerLink(uint8_t code, int32_t idx, int32_t dst);
  bool pushEventLayerLinkMove(const SEvBasicState& st, int32_t idx, const TPoint& ofs);
  bool pushEventLayerLinkSelectMove(const SEvBasicState& st, int32_t idx, int32_t midx,
                                    const TPoint& ofs);
  bool pushEventLayerName(const SEvBasicState& st, int32_t idx, std::u16string_view name);
  // text: the list drawn; chars: one character record per entry of it.
  bool pushEventLayerDrawText(int32_t idx, int32_t w, int32_t h, const TPoint& dstPos,
                              const sBox& box, const TFontList& text,
                              std::span<const SEvTextChar> chars, bool vert, bool isNewLayer,
                              bool isTargetMask);
  bool pushEventLayerMoveText(int32_t idx, int32_t dx, int32_t dy);
  // The stored layer header (72 bytes) and text placement (40 bytes) of the
  // pasted text layer, its characters and its title; the document passes the
  // layer's text as the title when the layer has none.
  bool pushEventLayerPasteTextLayer(const SEvBasicState& st, std::span<const uint8_t> olyHeader,
                                    std::span<const uint8_t> textData,
                                    std::span<const SEvTextChar> chars,
                                    std::u16string_view title);
  // ATargetList: one byte per layer of the document.
  bool pushEventLayersVisible(const SEvBasicState& st, bool AVisible,
                              std::span<const uint8_t> ATargetList);
  bool pushEventLayersCmd(const SEvBasicState& st, uint8_t AEventCode, int32_t ADstIndex,
                          std::span<const uint16_t> ALayerIndexList, uint32_t AData);
  // The basic states, one pasted-layer record per layer of ALayerList (a
  // text layer's characters first), then (4, 119).
  bool pushEventPasteLayers(const SEvBasicState& st, int32_t ADstIndex,
                            std::span<const SEvPasteLayer> ALayerList, uint32_t AData);
  // Codes 128 and 129.
  bool pushEventLayersMove(const SEvBasicState& st, uint8_t AEventCode,
                           std::span<const uint16_t> AIndexList, int32_t AX, int32_t AY,
                           int32_t ALayerIndex, int32_t AMaskIndex, bool AMoveMask);
  // The active layer is the one st names.
  bool pushEventLayersMoveSelectedArea(const SEvBasicState& st,
                                       std::span<const uint16_t> AIndexList, int32_t AMaskIndex,
                                       int32_t AX, int32_t AY, bool ACopy);
  // Codes 56 and 57; no states.
  bool pushEventLayerFreeTransform(const sFPos& toplft, const sFPos& toprht, const sFPos& btmrht,
                                   const sFPos& btmlft, bool simple, uint8_t code);
  // Code 80 writes (4, 80), code 33 the same packet as (10, 33).
  bool pushEventFreeTransformEx(const SEvBasicState& st, int32_t AIndex, uint8_t ATransformMode,
                                bool AIsSimpleMove, uint8_t ATarget, uint8_t AAntiAliasType,
                                int32_t APerspective, uint8_t AProcVersion,
                                std::span<const sFPos> AControlPointArray, uint8_t AEventCode);
  // No states; activeLayer is the document's active layer.
  bool pushEventSelectedLayersTransform(int32_t activeLayer, std::span<const uint16_t> AIndexList,
                                        uint8_t ATransformMode, bool AIsSimpleMove,
                                        uint8_t ATarget, uint8_t AAntiAliasType,
                                        int32_t APerspective, uint8_t AProcVersion,
                                        std::span<const sFPos> AControlPointArray);
  // No states.
  bool pushEventLayerProperties(int32_t AIndex, const TLayerOptionValue& AProperties,
                                uint32_t AModifiedPropertyType);

  // Group 5: old-style layer groups. pushEventGroupIn: code 0 entering the
  // group (_in), 1 leaving it; tbl0 and tbl1 hold cnt bytes each, any other
  // length writes nothing and answers false.
  bool pushEventGroupIn(const SEvBasicState& st, int32_t idx, bool _in, int32_t cnt,
                        std::span<const uint8_t> tbl0, std::span<const uint8_t> tbl1);
  // Codes 8, 11, 12, 13 and 16.
  bool pushEventGroupData2(const SEvBasicState& st, uint8_t code, int32_t idx, uint16_t d0,
                           uint32_t d1, uint32_t d2);
  // Codes 9 (midx -1) and 10.
  bool pushEventGroupMovePos(const SEvBasicState& st, uint8_t code, int32_t idx, int32_t midx,
                             const TPoint& ofs, uint32_t d0, uint32_t d1);

  // Group 7.
  bool pushEventLayersetCreate(const SEvBasicState& st, int32_t AIndex, uint8_t AMode,
                               std::u16string_view ACaption);
  bool pushEventLayersetInsert(const SEvBasicState& st, int32_t ASrc, int32_t ADst);
  bool pushEventLayersetDelete(const SEvBasicState& st, int32_t AIndex);
  bool pushEventLayersetMerge(const SEvBasicState& st, int32_t AIndex, uint32_t AVersion);
  bool pushEventLayersetDuplicate(const SEvBasicState& st, int32_t AIndex, bool AChangeCaption);
  bool pushEventLayersetCreateFromLayers(const SEvBasicState& st, int32_t ADstIndex, uint8_t AMode,
                                         std::u16string_view ACaption,
                                         std::span<const uint16_t> ALayerIndexList);
  // ---- end of the document, layer and layer-set events' block ----

  // ---- Fills, selections, pasted images and alpha images: implemented in
  // eventFillWriters.cpp (groups 6 and 10) and eventImageWriters.cpp (groups
  // 12 and 13, state codes 128, 129 and 136) ----
  // The conventions of the document's events hold. A missing point argument
  // (nullptr) is written as (0, 0); a mask add type (eMaskAddType) is one
  // byte. Point lists carry their count in 16 bits; a longer list is refused.

  // Group 6, after the basic states. Codes 7 and 8 (flood fill, erase) and 9
  // (magic wand): op0 the target, op1 the limit, op2 the anti-aliasing flag,
  // op3 the add type; ver (the filler version) is not part of the packet.
  bool pushEventFillCmd(const SEvBasicState& st, int32_t idx, const TPoint* seedpos, uint8_t op0,
                        uint8_t op1, uint8_t op2, uint8_t op3, uint8_t code, uint8_t ver);
  // Codes 0 (fill all), 1 (rectangle), 2 (gradation), 5 (delete with the
  // selection). A gradation records its colours first (writeGradGroup,
  // forced); when they cannot be recorded the fill is not recorded either.
  bool pushEventFillCmd(const SEvBasicState& st, int32_t idx, uint32_t col, const sFPos* p0,
                        const sFPos* p1, uint8_t code);
  // Code 10 (ellipse).
  bool pushEventFillCmd(const SEvBasicState& st, int32_t AIdx, uint32_t ACol, const sFPos* AP0,
                        const sFPos* AP1, bool AAntiAlias, uint8_t ACode);
  // Code 4 (no anti-aliasing flag; no caller in this version) and code 11.
  bool pushEventFillPoly(const SEvBasicState& st, int32_t idx, std::span<const sFPos> list);
  bool pushEventFillPoly(const SEvBasicState& st, int32_t AIdx, std::span<const sFPos> AList,
                         bool AAntiAlias);

  // Group 10, after the basic states. Codes 0 to 6, 11, 20 and 21.
  bool pushEventSelectCmd(const SEvBasicState& st, int32_t idx, int32_t midx, uint8_t code);
  // Codes 7 to 10, 13, 14, 23 to 26 and 34.
  bool pushEventSelectCmdData2(const SEvBasicState& st, int32_t idx, int32_t midx, int32_t d0,
                               int32_t d1, uint8_t code);
  // Code 15: mask idx renamed.
  bool pushEventSelectName(const SEvBasicState& st, int32_t idx, std::u16string_view name);
  // Code 16 (rectangle), 17 and 19 (older ellipse records).
  bool pushEventSelectDrawCmd(const SEvBasicState& st, int32_t idx, int32_t midx, const sFPos* p0,
                              const sFPos* p1, uint8_t mat, uint8_t code);
  // Code 27 (ellipse).
  bool pushEventSelectDrawCmd(const SEvBasicState& st, int32_t AIdx, int32_t AMidx,
                              const sFPos* AP0, const sFPos* AP1, uint8_t AMat, bool AAntiAlias,
                              uint8_t ACode);
  // Code 18 (no anti-aliasing flag; no caller in this version) and code 28.
  bool pushEventSelectPoly(const SEvBasicState& st, int32_t idx, int32_t midx,
                           std::span<const sFPos> list, uint8_t mat);
  bool pushEventSelectPoly(const SEvBasicState& st, int32_t AIdx, int32_t AMidx,
                           std::span<const sFPos> AList, uint8_t AMat, bool AAntiAlias);
  // Code 32 only (no caller in this version).
  bool pushEventSelectFreeTransform(const SEvBasicState& st, const sFPos& toplft,
                                    const sFPos& toprht, const sFPos& btmrht, const sFPos& btmlft,
                                    bool simple, uint8_t code);

  // Group 12, after all states: the image tc (any row order; written top-down),
  // lyr the 72-byte layer header or empty for none, nam the name or none.
  // Codes 0, 1, 3, 4 and 5.
  bool pushEventImage(const SEvAllState& st, int32_t idx, const TMTC& tc,
                      std::span<const uint8_t> lyr, std::optional<std::u16string_view> nam,
                      uint8_t code);
  // The same packet in another group, without states and without a commit:
  // group 0, codes 128 and 129 (the floor filter's textures). Group 12 goes
  // through pushEventImage.
  bool pushEventImagePacket(int32_t idx, const TMTC& tc, std::span<const uint8_t> lyr,
                            std::optional<std::u16string_view> nam, uint8_t grp, uint8_t code);

  // Group 13, after all states: the coverage channel ch, of which only the
  // box around its non-zero pixels is stored, packed. An empty channel
  // records nothing and answers false. Codes 0, 1 and 4.
  bool pushEventAlpha(const SEvAllState& st, int32_t idx, int32_t midx, const TChannel& ch,
                      const TPoint* seedpos, uint8_t mt, uint8_t op0, uint16_t op1, uint8_t op2,
                      uint8_t code);
  // Codes 16 (text filled into a layer) and 17 (text selected): the font
  // attributes and the text go first.
  bool pushEventAlphaFont(const SEvAllState& st, int32_t idx, int32_t midx, const TChannel& ch,
                          const TPoint* seedpos, uint8_t mt, std::u16string_view text,
                          const LOGFONTW& lf, int16_t spac, int16_t lead, uint8_t code);
  // Code 32: the colour range (0, 136) goes first; col holds cm.cnt colours.
  bool pushEventAlphaColorRange(const SEvAllState& st, int32_t idx, int32_t midx,
                                const SEvColorMask& cm, std::span<const SEvPicCol> col,
                                const TChannel& ch, uint8_t mt);
  // Codes 2, 3 and 5: ofspos and sz, the area the fill was limited to.
  bool pushEventAlphaEx(const SEvAllState& st, int32_t idx, int32_t midx, const TChannel& ch,
                        const TPoint* seedpos, const TPoint* ofspos, const sSize* sz, uint8_t mt,
                        uint8_t op0, uint16_t op1, uint8_t op2, uint8_t code);
  // Code 33: a mask pasted into mask AMaskIdx (the layer index is not stored).
  bool pushEventAlphaPaste(const SEvAllState& st, int32_t ALayerIdx, int32_t AMaskIdx,
                           const TChannel& ACh, uint8_t AMatType, const TPoint* AViewPos,
                           std::u16string_view ATitle, uint8_t ACode);
  // ---- end of the fill, selection, image and alpha events' block ----

  // ---- Ruler events: implemented in eventRulerWriters.cpp ----
  // The conventions of the document's events hold here and in the filter and
  // stroke blocks: nothing is written while not recording, and then the
  // writers that begin with states answer false and the others true; a code
  // outside a writer's list writes nothing and answers false.

  // Group 14. obj is the ruler the event concerns. Every writer except the
  // duplicate, remove, move, activate, density and visibility events (codes
  // 1, 2, 3, 4, 6, 7) first writes the ruler's attributes (0, 80).
  // writeRulerAttr writes them whether or not they changed.
  bool writeRulerAttr(const SEvRuler& obj);
  // The packets of the group, one writer each. Each writes its packet as the
  // event's last and nothing else (true while not recording); the dispatchers
  // below write the ruler's attributes first where the event has them, and
  // refuse a title or type record that does not fit before anything is
  // written.
  bool writeRulerCreate(const sRect& r, std::u16string_view title);
  bool writeRulerDuplicate(int32_t idx, uint16_t rulerType, bool visible);
  bool writeRulerRemove(int32_t idx, uint16_t rulerType, bool visible);
  bool writeRulerMove(int32_t src, int32_t dst);
  bool writeRulerActivate(int32_t idx, uint16_t rulerType, bool visible);
  bool writeRulerName(std::u16string_view title);
  // The packet holds the index and the density only.
  bool writeRulerDens(int32_t idx, uint16_t rulerType, uint16_t dens);
  bool writeRulerVisible(int32_t idx, uint16_t rulerType, bool visible);
  // The title, then the type record of the ruler's kind; false for a ruler
  // without one.
  bool writeRulerPaste(const SEvRuler& ruler);
  // idx: the vanishing point moved.
  bool writeRulerEditPers(int32_t idx, uint16_t cmd, const sFPos& movePos);
  bool writeRulerEditPersFloor(uint16_t cmd, const sFPos& floor1, const sFPos& floor2,
                               const sFPos& floor3, const sFPos& floor4);
  bool writeRulerRotPers(uint16_t cmd, Single rot);
  // obj's perspective options; the packet does not hold idx.
  bool writeRulerOptionPers(int32_t idx, const SEvRuler& obj);
  bool writeRulerEditParallel(Single rot);
  bool writeRulerOptParallel(uint32_t col, uint16_t alpha, uint16_t spc);
  bool writeRulerEditParallel2(uint8_t snapWay);
  bool writeRulerMoveRadiant(const sFPos& pos);
  bool writeRulerOptRadiant(uint32_t col, uint16_t dens, uint16_t space);
  // Code 0: the ruler created over r, with obj's title.
  bool pushEventRuler(int32_t idx, const SEvRuler& obj, uint8_t code, const sRect& r);
  // Codes 1 (duplicate), 2 (remove), 4 (activate, param0 the visibility), 7
  // (visibility) of the ruler at idx; 3 (move, param0 the source index, param1
  // the destination); 5 (obj's title); 6 (density := param0 at idx); 8 (paste
  // of obj); 19 (obj's perspective options).
  bool pushEventRuler(int32_t idx, const SEvRuler& obj, uint8_t code, int32_t param0,
                      int32_t param1);
  // Code 16: a vanishing point moved; code 17: the floor's four corners;
  // code 18: the rotation.
  bool pushEventRulerPers(const SEvRuler& obj, int32_t vanishIdx, uint16_t cmd,
                          const sFPos& movePos, uint8_t code);
  bool pushEventRulerPers(const SEvRuler& obj, uint16_t cmd, const sFPos& floor1,
                          const sFPos& floor2, const sFPos& floor3, const sFPos& floor4,
                          uint8_t code);
  bool pushEventRulerPers(const SEvRuler& obj, uint16_t cmd, Single rot, uint8_t code);
  // Code 33: the rotation; 34: colour, alpha := dens, spacing; 37: snapWay.
  bool pushEventRulerParallel(const SEvRuler& obj, Single rot, uint32_t col, uint16_t dens,
                              uint16_t space, uint8_t snapWay, uint8_t code);
  // Code 35: the position; 36: colour, density, spacing.
  bool pushEventRulerRadiant(const SEvRuler& obj, const sFPos& pos, uint32_t col, uint16_t dens,
                             uint16_t space, uint8_t code);
  // Each takes only its own code: 38, 39 and 40.
  bool pushEventRulerMoveCircle(const SEvRuler& obj, uint16_t cmd, const sFSize& moveVal,
                                uint8_t code);
  bool pushEventRulerOptCircle(const SEvRuler& obj, Single angle, const sFSize& radius,
                               uint8_t code);
  bool pushEventRulerOptCircle2(const SEvRuler& obj, uint32_t color, const sFSize& radius,
                                uint8_t code);
  // ---- end of the ruler events' block ----

  // ---- Filter events: implemented in eventFilterWriters.cpp ----
  // Groups 32 to 35 and 38, after all states (st): a filter on layer idx
  // within mask midx with 0, 2, 4 or 6 values, or with a parameter block.
  bool pushEventFilter0(const SEvAllState& st, int32_t idx, int32_t midx, uint8_t code);
  bool pushEventFilter2(const SEvAllState& st, int32_t idx, int32_t midx, uint8_t code, LDATA d0,
                        LDATA d1);
  bool pushEventFilter4(const SEvAllState& st, int32_t idx, int32_t midx, uint8_t code, LDATA d0,
                        LDATA d1, LDATA d2, LDATA d3);
  bool pushEventFilter6(const SEvAllState& st, int32_t idx, int32_t midx, uint8_t code, LDATA d0,
                        LDATA d1, LDATA d2, LDATA d3, LDATA d4, LDATA d5);
  // data is the parameter block; fc.allLen must be its length.
  bool pushEventFilterComplex(const SEvAllState& st, uint8_t code, const SEvFilterComplex& fc,
                              std::span<const uint8_t> data);
  // The textures that are on and come from files go first, as image packets.
  bool pushEventFilterFloor(const SEvAllState& st, int32_t idx, int32_t midx,
                            const SFltFloor& param);
  // ---- end of the filter events' block ----

  // ---- Strokes: implemented in eventStrokeWriters.cpp ----
  // A stroke is one event: the states of the paint level, a start packet,
  // full packets of 16 points while it goes on and a last packet of the
  // remaining 1 to 16 points that commits it. The start writes the basic
  // states and, by level, the pen states (pl2), or the pen attributes and the
  // brush records of engine 4 (pl4) or 5 (pl5); pl1 records nothing and
  // answers false. A figure stroke has a start group of its own. A begin
  // while a stroke is open ends that stroke first. Adding to or ending a
  // stroke that was not begun writes nothing and answers false.
  bool pushEventStrokeBegin(const SEvAllState& st, TPaintLevel level, int32_t drawLayer,
                            bool figure, Single x, Single y, Single p);
  bool pushEventStrokeAdd(Single x, Single y, Single p);
  bool pushEventStrokeEnd();
  // A recorded stroke is open, or a replayed one has begun on the document.
  [[nodiscard]] bool isStroking() const {
    return evEnbStat.contains(enbStroking) || playCursor_.has(enbStroking);
  }

  SEvStrokeTarget strokeTarget;
  // The recorded points held for the next point packet.
  std::array<SStrokeData, kEvStrokePacketPoints> strokeList{};
  uint32_t strokeCnt = 0;
  // Points of the current stroke, and the full packets written for it.
  uint32_t strokeTotalCnt = 0;
  uint32_t strokePacketCnt = 0;
  // ---- end of the strokes' block ----

  // ---- Playback control: implemented in eventPlay.cpp, eventProtect.cpp and
  // eventPlayPos.cpp ----
  // Playback runs from esNothing (a loaded stream) through esPlaying to esEnd
  // when the end packet plays; startRecordingContinue goes on recording at
  // the played position. Every packet is read bounded (readPacketAt) and
  // handed to players, which read only inside its body; the play position
  // moves past a packet only when its player succeeded.

  // Checks the whole loaded stream, then plays its first event, which must
  // create the document. ersErrOther without players, when the recorder is
  // not holding a loaded stream (esNothing), when the players' objects
  // cannot be made or the first event creates nothing (nothing played), and
  // when the creation itself fails (then no step plays); ersErrQuery
  // for a stream that is not a run of whole valid packets (nothing played);
  // ersErrProtected for a protected record in the render mode.
  [[nodiscard]] eEvStartStat startPlaying();
  // One step: up to the next event boundary, or one point of a stroke that
  // draws one point per step. epsWait while paused; epsEnd when the end
  // packet played (then esEnd); epsError when a packet failed or the
  // recorder is not playing after a successful start.
  [[nodiscard]] eEvPlayStat playEventSingle();
  // Finishes an open stroke without waiting; epsContinue when none is open.
  [[nodiscard]] eEvPlayStat playStrokeToEnd();
  [[nodiscard]] bool isPlayPaused() const {
    return isPlaying() && evEnbStat.contains(enbPlayPause);
  }
  void setPlayPause(bool sw);
  // Step mode: strokes that begin while it is on draw one point per step.
  void setPlayWait(bool sw);
  // Percent of the loaded events played; 0 for a stream without events.
  [[nodiscard]] float getPlayProgress() const;
  // fileVersion, and the record extension that belongs to it.
  [[nodiscard]] int32_t getPlayFileVersion(std::string& ext) const;
  // verMajor x 100 + verMinor of the replayed application state, 200 before
  // one was replayed.
  [[nodiscard]] int32_t getRecordedVersion() const;
  // The message of a start status; empty for a value outside the enum.
  static void GetEventStartStatusText(eEvStartStat status, std::string& text);

  // The protection mark of a record: bit 0x8000 of every event-flags packet
  // (0, 12). With query true on entry, query becomes whether any packet has
  // the bit and nothing changes; otherwise the bit is set (sw) or cleared in
  // every such packet. False for an empty stream and for a stream that is not
  // a run of whole valid packets (an invalid one is warned about), and then
  // nothing was changed.
  bool setEventProtect(bool sw, bool& query);
  // Ends playback (or, load true, the loaded state of a record never played)
  // and records on at the played position: the stream is cut after the last
  // played event and, when the end packet was played, the end event goes.
  bool startRecordingContinue(bool load);
  // Frees the segments after the one holding curLength; true when any went.
  bool shrinkBuffer();
  // Empties the recorder for a stream about to be loaded (esNothing) and
  // gives it its first segment; false unless initialised with a ring.
  bool restart();
  // The stream holds len bytes and cnt events; playback starts at 0. len is
  // what was loaded: it never exceeds the bytes written.
  void setupPlayPos(uint32_t len, uint32_t cnt);
  // restart, then len bytes from fio as the stream of cnt events. Returns the
  // bytes loaded; the play range is set only when all len arrived.
  uint32_t loadData(TStream& fio, uint32_t len, uint32_t cnt);
  // The stream becomes the len bytes at data, cnt events, in the segments
  // restart and writeDataEx would give, playback at the start. The segments
  // are filled before the old stream goes, so false (no memory, past the
  // stream's limit, not initialised with a ring) leaves the recorder as it
  // was.
  bool replaceStream(const void* data, uint32_t len, uint32_t cnt);
  // ---- end of the playback control's block ----

  // ---- Playback ----
  [[nodiscard]] bool isPlaying() const { return curStatus == esPlaying; }
  // The players that apply packets to the document (not owned); without
  // them nothing can play. Attaching also makes the gradation group the
  // replayed gradations take their colours from, when there is none yet.
  void attachPlayers(IEventPlayers& p);
  // Only the players attached let go of them.
  void detachPlayers(const IEventPlayers& p);
  [[nodiscard]] IEventPlayers* getPlayers() const { return players_; }
  // The state the recorder shares with its players, as the last step left it.
  [[nodiscard]] const SEvPlayCursor& getPlayCursor() const { return playCursor_; }
  // What the players changed during the last step; the window reads it.
  [[nodiscard]] eEvPlayUpdt getPlayUpdt() const { return playCursor_.updt; }
  // Takes the state records cur reports stored or stale into the flag set
  // and empties the report. Playback does so after every player call; whoever
  // drives players by hand with a cursor of its own does the same.
  void takePlayedStates(SEvPlayCursor& cur);
  // The next packet to play, where the event being played began and the
  // events played.
  uint32_t playTopPos = 0;
  uint32_t playEventTop = 0;
  uint32_t playEventCnt = 0;
  // The header of the last packet of the last step.
  SEventHdr playEventHdr{};
  // The nib the players' strokes draw with (the document takes it while its
  // window plays); nullptr without players or before they made it.
  [[nodiscard]] CPenShapeObj* getPlayPenShapeObj() const;
  // The gradation colours in effect (curGradGroup); for records of program
  // versions below 2.82 and of 2.98 and 2.99 first rebuilt from the player's
  // stroke: its background colour, then its draw colour. nullptr while no
  // group is installed.
  [[nodiscard]] const CColorSlotGroup* getPlayGradGroup();

  // ---- Fields ----
  TPaper* ownerPaper = nullptr;
  // The document's settings for the basic states (not owned); without one
  // writeBasicStatus fails while recording.
  const IEventStateSource* stateSource = nullptr;
  // The players' own stroke, renderers and tone collection while their
  // objects exist; nullptr otherwise and without players.
  [[nodiscard]] TStroke* getPlayStroke() const;
  [[nodiscard]] CPenRender* getPlayPenRender() const;
  [[nodiscard]] CPenRender5* getPlayPenRender5() const;
  [[nodiscard]] CToneMngr* getPlayToneMngr() const;
  TStroke* ownerStroke = nullptr;
  CPenRender* ownerPenRender = nullptr;
  CPenRender5* ownerPenRender5 = nullptr;
  // Only compared with null: resuming a recording resets the document's stroke
  // managers when it has them. Set through updateStrokeMngr.
  const void* ownerStrokeMngr = nullptr;
  CToneMngr* ownerToneMngr = nullptr;
  // The gradation collection whose working copy the gradation colours are
  // recorded from (the document sets it when its recording starts); nullptr
  // when there is none.
  CGradMngr* ownerGradMngr = nullptr;
  // Identifiers of the screen tones and nibs already written to the stream as
  // objects; the values are not read. Never null.
  std::unique_ptr<CMapDD> mapToneObj;
  std::unique_ptr<CMapDD> mapPenShapeObj;
  // The gradation colour stops (16 slots), installed with the brush engine's
  // deleter; null while none is installed.
  std::unique_ptr<CColorSlotGroup, void (*)(CColorSlotGroup*)> curGradGroup{nullptr, nullptr};
  // The cached state records, created (zeroed) and destroyed by the state
  // packets' code through the deleter it installs; null until first used.
  std::unique_ptr<SEvStateCache, void (*)(SEvStateCache*)> stateCache{nullptr, nullptr};

  eEvStat curStatus = esNothing;
  bool fileLoaded = false;
  bool fileProtected = false;
  uint8_t fileVersion = 71;
  uint16_t fileExtFlags = 0;
  bEvEnbF evEnbStat;
  // Lets the window system run pending messages during saveData.
  TEventPumpProc pumpProc = nullptr;

 private:
  friend class CEventPacketReader;

  // Clears the valid flags (and object-map entries) of the state packets in
  // [from, to). False for a short or invalid packet, an unknown state code or
  // a failed map removal.
  bool invalidateStates(uint32_t from, uint32_t to);
  // Drops the ring's forward entries: the bytes they point at are about to be
  // overwritten.
  void dropRedo();

  // Playback internals (eventPlay.cpp, eventProtect.cpp). playPacket plays
  // the packet at playTopPos; the three results of a run of packets are
  // epsContinue, epsEnd and epsError.
  bool playPacket(SEventHdr& hdr);
  // A point packet: the players take its points, the recorder draws them
  // (one in step mode, all otherwise) and ends the stroke after the last.
  bool playPointPacket(const SEventPacket& pkt, bool last);
  bool playStrokeDrawPoint();
  bool playToAction(SEventHdr& hdr);
  eEvPlayStat playEventPackets(SEventHdr& hdr);
  eEvPlayStat playStrokeStep();
  bool commitPlayedEvent();
  [[nodiscard]] bool isPlayStrokeOpen() const { return playCursor_.has(enbPlayStroke); }
  // The gradation group replayed gradations need; false when memory runs out.
  bool ensurePlayGradGroup();

  IEventPlayers* players_ = nullptr;
  SEvPlayCursor playCursor_;
  bool walkFlagPackets(bool sw, bool& query, uint16_t bit);

  uint32_t unitLen = 0;
  CRingBufDWORD evTopTable;
  uint32_t limitLen = 0;
  uint32_t curLength = 0;
  uint32_t topEventPos = 0;
  uint32_t eventCnt = 0;
  std::vector<std::unique_ptr<CMemSeg>> segments;
};
