// State packets: the settings an edit was made with, recorded ahead of the
// edit's own packets so that the player can restore them.
//
// Every kind of state has a cached record (SEvStateCache, reached through
// CEventMngr::stateCache) and a valid flag in CEventMngr::evEnbStat. A state is
// written (packet (0, code), the record as its fixed part, no commit) only when
// it changed since it was last recorded; the player stores what it replays in
// the same caches. Besides the cached states, recording operations put text
// records (font, text, character records) and the information packet of the
// recording's start time into an event. The records and their bytes are in
// eventRecords.h.
//
// Every writer returns at once, writing nothing and touching no cache, when
// the recorder is not recording, so that replay can run the same document
// operations.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "main/brush/brushRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventRecords.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/system/winRecords.h"

class TFontList;
class TEditTextData;
class CPenShapeObj;

// Sets a flag for the duration of one write and puts back what was there.
class CFlagWhileWriting {
 public:
  CFlagWhileWriting(CEventMngr& mngr, eEvEnbFlag flag)
      : FMngr(mngr), FFlag(flag), FWasSet(mngr.evEnbStat.contains(flag)) {
    FMngr.evEnbStat.include(FFlag);
  }
  ~CFlagWhileWriting() {
    if (!FWasSet) FMngr.evEnbStat.exclude(FFlag);
  }
  CFlagWhileWriting(const CFlagWhileWriting&) = delete;
  CFlagWhileWriting& operator=(const CFlagWhileWriting&) = delete;

 private:
  CEventMngr& FMngr;
  eEvEnbFlag FFlag;
  bool FWasSet;
};


// ---------------------------------------------------------------------------
// The cache

struct SEvStateCache {
  SEvAppStat appStat;
  SEvPaperStat paperStatus;
  SEvPaperColor paperColor;
  SEvBgColor bgColor;
  SEvGradPos gradPos;
  SEvGradType gradType;
  SEvTrgtObj trgtObj;
  SEvFlags evFlags;
  SEvPenFlags penFlags;
  SEvPenAttr penAttr;
  SEvPenSize penSize;
  SEvPenEffect penEffect;
  SEvToneID toneCache;
  SEvPen4Map pen4Map;
  SEvPen4Color pen4Color;
  SEvPen4Param pen4Param;
  SEvPen4Attr pen4Attr;
  SEvPen4ShapeID pen4ShapeID;
  SEvPen4RenderMode pen4RenderMode;
  SEvPen4RenderParam pen4RenderParam;
  SEvPen4RenderOpt pen4RenderOpt;
  SEvPen4StrokeParam pen4StrokeParam;
  SEvPen5Map pen5Map;
  SEvPen5Color pen5Color;
  SEvPen5Param pen5Param;
  SEvPen5Attr pen5Attr;
  SEvPen5ShapeID pen5ShapeID;
  SEvPen5RenderMode pen5RenderMode;
  SEvPen5RenderParam pen5RenderParam;
  SEvPen5RenderOpt pen5RenderOpt;
  SEvPen5StrokeParam pen5StrokeParam;
  SEvRulerAttr rulerAttr;
  SEvFontAttrA fontAttrA;
  SEvFontAttr fontAttr;
  std::u16string fontText;
  SEvTextData textData;
  SEvInfoSysTime infoSysTime{};
};

// The recorder's cache, created zeroed on first use; nullptr only when its
// memory cannot be had.
[[nodiscard]] SEvStateCache* getStateCache(CEventMngr& mngr);

// ---------------------------------------------------------------------------
// The settings the states are built from

// What the document and the stroke hold that the basic states record.
struct SEvBasicState {
  uint32_t layerBindVersion = 0;
  sBGRA paperColor{};  // the canvas colour; its alpha is not recorded
  sBGRA bgColor{};     // the stroke's background colour (TStroke.m_bgCol)
  bool paperColorHidden = false;
  bool bgPatternShown = false;
  sFXPos gradPos0{0, 0};
  sFXPos gradPos1{0, 0};
  // The document's gradation attributes (SGradAttr).
  uint8_t gradKind = 0;
  uint8_t gradMap = 0;
  uint8_t gradRep = 0;
  uint16_t gradRepCnt = 0;
  int32_t activeLayer = 0;
  int32_t activeMask = 0;
  bool maskEnabled = false;
  bool useTone = false;
  bool useGrad = false;
};

// What the stroke (TStroke) holds that the pen states record.
struct SEvPenState {
  bool penIfSize = false;
  bool penIfTrans = false;
  bool penIfEdge = false;
  sBGRA drawColor{};
  uint8_t drawMode = 0;
  float opaque = 0;
  float size = 0;
  float minSize = 0;
  float effect = 0, env = 0, speed = 0, gamma = 0;
  float spacing = 0;
  // The old engine's air-brush profile (TStroke.m_abMap, an eAirMap): the
  // player selects it by this value, so it is recorded as it is.
  uint8_t gradMap = 0;
};

// What one engine version's renderer, stroke manager and active nib hold that
// its brush records record.
struct SEvPenEngineState {
  SGradeMapParam mapParam{};
  uint32_t fgCol = 0, bgCol = 0;
  SPenParam penParam{};
  uint8_t shapeType = 0;  // of the active nib object
  SPenAttr penAttr{};
  SPenRenderAttr renderAttr{};
  bool useGrad = false, useTone = false;  // the recording stroke's switches
  SStrokeParam strokeParam{};
  // The active nib exists, is enabled and has an image.
  bool nibHasImage = false;
  // That nib (not owned); only while nibHasImage. Its image goes into the
  // stream once, then its identifier.
  const CPenShapeObj* nib = nullptr;
};

struct SEvAllState {
  SEvBasicState basic;
  SEvPenState pen;
  SEvPenEngineState pen4;
  SEvPenEngineState pen5;
};

// ---------------------------------------------------------------------------
// Writers of the cached states

enum eEvStateWrite : uint8_t { eswUnchanged = 0, eswWritten = 1, eswError = 2 };

// Every eswError is made here, so that one breakpoint finds where a failed
// state write was born.
[[nodiscard]] eEvStateWrite StateWriteFail();

// Runs the build step, which compares the current values with the cached
// record and returns eswUnchanged, or copies them into the cache, sets the
// valid flag and returns eswWritten. On eswWritten the packet (0, code) with
// the cached record is written without commit; a failed write gives eswError
// and clears the valid flag again, so that the next event retries the state
// instead of taking it as recorded.
template <class R, class Build>
eEvStateWrite writeStateIfChanged(CEventMngr& mngr, uint8_t code, eEvEnbFlag flag, const R& record,
                                  Build&& build) {
  if (!mngr.canRecord()) return eswUnchanged;
  const eEvStateWrite r = build();
  if (r != eswWritten) return r;
  const auto bytes = StoreEvRecord(record);
  if (mngr.writePacketHdr(kEvGroupState, code, bytes.data(), R::kSize)) return eswWritten;
  mngr.evEnbStat.exclude(flag);
  return StateWriteFail();
}

eEvStateWrite writeAppStatus(CEventMngr& mngr);
eEvStateWrite writePaperStatus(CEventMngr& mngr, const SEvBasicState& s);
eEvStateWrite writePaperColor(CEventMngr& mngr, const SEvBasicState& s);
eEvStateWrite writeBgColor(CEventMngr& mngr, const SEvBasicState& s);
eEvStateWrite writeGradPos(CEventMngr& mngr, const SEvBasicState& s);
eEvStateWrite writeGradType(CEventMngr& mngr, const SEvBasicState& s);
// Written for every event that writes the basic states.
eEvStateWrite writeTrgtObj(CEventMngr& mngr, const SEvBasicState& s);
eEvStateWrite writeEvFlags(CEventMngr& mngr, const SEvBasicState& s);
eEvStateWrite writePenFlags(CEventMngr& mngr, const SEvPenState& s);
eEvStateWrite writePenAttr(CEventMngr& mngr, const SEvPenState& s);
eEvStateWrite writePenSize(CEventMngr& mngr, const SEvPenState& s);
eEvStateWrite writePenEffect(CEventMngr& mngr, const SEvPenState& s);

// The groups. Each stops at the first error (false). The basic and all
// groups are true at once when not recording. These take the settings as
// arguments; for CEventMngr's argument-free members of the same names see
// eventMngr.h.
bool writeBasicStatus(CEventMngr& mngr, const SEvBasicState& s);
bool writePenStatus(CEventMngr& mngr, const SEvPenState& s);
bool writeAllStatus(CEventMngr& mngr, const SEvAllState& s);

// The brush records of engine versions 4 (48, 50, 52, 53, the nib, 56, 57,
// 58, 60) and 5 (64, 65, 66, 67, the nib, 68, 69, 70, 71), each written when
// it changed. The nib fails (false) while the parameter record is not
// recorded and writes nothing without an image. A bitmap nib's image is
// written once as a nib image packet (44 or 74), packed, and its identifier
// mapped to the packet's offset; later uses write the identifier record (45
// or 75) when it changed. A nib with an image of another kind fails the set.
bool writePen4Status(CEventMngr& mngr, const SEvPenEngineState& s);
bool writePen5Status(CEventMngr& mngr, const SEvPenEngineState& s);

// The tone and gradation-colour states of the basic group. Both fail
// (eswError) while the event flags have not been recorded and write nothing
// (eswUnchanged) while the event flags say the tone (gradation) is off;
// writeGradGroup with always set skips that check.
// writeToneState records the current entry of the recorder's tone collection
// (ownerToneMngr): the tone object packet (36) the first time, its pattern
// record and packed image, and the identifier record (37) when it changed
// after that. An active tone without a collection or a current entry fails:
// the event would replay with whatever tone the player holds.
eEvStateWrite writeToneState(CEventMngr& mngr);
// writeGradGroup records the stops of the working copy of the recorder's
// gradation collection (ownerGradMngr) with its attributes as packet 40,
// unless they equal the colours last recorded. An active gradation (or
// always) without a collection, a working copy or packed stops fails.
eEvStateWrite writeGradGroup(CEventMngr& mngr, bool always);

// ---------------------------------------------------------------------------
// Text and information packets (not cached)

// Packet (0, 34); sets enbFontAttr.
bool writeFontAttr(CEventMngr& mngr, const LOGFONTW& lf, int16_t spac, int16_t lead);
// Packet (0, 33): the text in UTF-16 with its terminating zero. The length
// word holds at most 32,766 characters; a longer text is refused (false).
bool writeFontText(CEventMngr& mngr, std::u16string_view text);
// Packet (0, 35) with flags 0; enbTextLayer is set only while it writes.
bool writeCreateTextLayer(CEventMngr& mngr, int32_t idx, int32_t w, int32_t h, uint8_t lm,
                          uint8_t trn);
// Packet (0, 46); this form sets enbFontAttr only while it writes. A length
// beyond the 16-bit field is refused (false).
bool writeFontAttr2(CEventMngr& mngr, int32_t idx, int32_t length, uint8_t align, bool vert,
                    bool mask);
// Packet (0, 46) from a text list (its character count, alignment, vertical
// and mask flags) with initVer in resv2.
bool writeFontAttr2(CEventMngr& mngr, int32_t idx, const TFontList& textList, uint8_t initVer);
// Packet (0, code), code 47 (text that is drawn) or 96 (characters of a
// pasted text layer): the character record and its outline. enbFontText is
// set only while it writes. False for any other code and for an outline
// longer than the record can count.
bool writeFontText2(CEventMngr& mngr, const SEvTextChar& ch, uint8_t code = escTextChar);
// The same packet built from one character of a text list (EvTextCharFrom).
bool writeFontText2(CEventMngr& mngr, const TEditTextData& obj, uint8_t code = escTextChar);
// The character record of one text-list entry: the character, its font's
// face name, character set, point size, text and glyph metrics, its style
// (kerning, leading, colour, the font's italic, bold, underline and
// strike-out, the border, outline and anti-alias switches) and its outline.
// An entry without font data records none. False, out untouched, for a point
// size outside 16 bits and for an outline longer than the record can count.
[[nodiscard]] bool EvTextCharFrom(const TEditTextData& obj, SEvTextChar& out);
// The text-list entry a character record describes, the inverse of
// EvTextCharFrom: a new font (face name, character set, point size as a
// signed 16-bit value, colour, italic, bold, underline and strike-out from the
// flags) with the recorded text and glyph metrics, the style (kerning,
// leading, colour, border, outline, anti-alias) and the outline. No coverage
// image: the entry is drawn from its outline. nullptr when memory runs out.
[[nodiscard]] std::unique_ptr<TEditTextData> EditTextFromEvChar(const SEvTextChar& ch);
// Packet (1, 17) with the time, kept in the cache's infoSysTime.
bool writeInfoSysTime(CEventMngr& mngr, const SYSTEMTIME& st);

// ---------------------------------------------------------------------------
// Readers. Each parses one packet found by CEventMngr::readPacketAt within its
// body and fails, changing nothing, when the body does not hold what the kind
// says.

// A state record: group 0 and a body of exactly R::kSize bytes.
template <class R>
[[nodiscard]] bool readStateRecord(const CEventPacketReader& rd, R& out) {
  if (rd.packet().hdr.group != kEvGroupState || rd.size() != R::kSize) return false;
  std::array<uint8_t, R::kSize> b;
  if (!rd.read(0, b.data(), R::kSize)) return false;
  out = LoadEvRecord<R>(b);
  return true;
}

// (0, 33): the text up to its terminating zero. False for an odd byte count
// or a text without its terminating zero.
[[nodiscard]] bool readFontText(const CEventPacketReader& rd, std::u16string& out);
// (0, 47) or (0, 96): the character record with its outline.
[[nodiscard]] bool readTextChar(const CEventPacketReader& rd, SEvTextChar& out);
// (1, 17): the 16-byte time stamp; any other length is refused.
[[nodiscard]] bool readInfoSysTime(const CEventPacketReader& rd, SYSTEMTIME& out);
