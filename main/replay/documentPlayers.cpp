// The players of the state packets the document keeps (application, paper,
// paper colour, the characters and layers collected for a paste), of the
// information packets and of the document packets (group 2).
#include "main/replay/documentPlayers.h"

#include <new>

#include "main/brush/stroke.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/utfText.h"
#include "main/layers/mask2.h"
#include "main/events/eventLayerRecords.h"
#include "main/events/eventPlayers.h"
#include "main/events/eventState.h"
#include "main/files/myFile.h"
#include "main/raster/warning.h"
#include "main/text/textData.h"
#include "main/replay/playCursorScope.h"

namespace detail::documentPlayers {

// Reads UTF-16 units from len bytes at ofs and stops at the first zero unit, so a body of 'A',
// 'B', 0 with len 6 gives "AB". len must be even and lie wholly inside the body, checked in 64
// bits so ofs plus len cannot wrap. On any failure out is left as it was.
bool ReadText16(const CEventPacketReader& rd, uint32_t ofs, uint32_t len, std::u16string& out) {
  if (len % 2 != 0 || uint64_t(ofs) + len > rd.size()) return false;
  std::u16string text;
  for (uint32_t i = 0; i < len; i += 2) {
    uint16_t c = 0;
    if (!rd.readU16(ofs + i, c)) return false;
    if (c == 0) break;
    text.push_back(char16_t(c));
  }
  out = std::move(text);
  return true;
}

// Same bounds and stop-at-zero rule as ReadText16, with the result converted to UTF-8. out changes
// only when the read succeeds.
bool ReadTitle16(const CEventPacketReader& rd, uint32_t ofs, uint32_t len, std::string& out) {
  std::u16string text;
  if (!ReadText16(rd, ofs, len, text)) return false;
  out = Utf16ToUtf8(text);
  return true;
}

// Reads len single bytes, cuts them at the first NUL, and converts them through the system ANSI
// code page to wide text and then to UTF-8. With len 0 nothing is read and out becomes the
// conversion of an empty string.
bool ReadTitleAnsi(const CEventPacketReader& rd, uint32_t ofs, uint32_t len, std::string& out) {
  if (uint64_t(ofs) + len > rd.size()) return false;
  std::string bytes(len, '\0');
  if (len != 0 && !rd.read(ofs, bytes.data(), len)) return false;
  const size_t zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  out = Utf16ToUtf8(SystemAnsiToWide(bytes));
  return true;
}

// Reads cnt little 16-bit values widened to int32, each of them 0 to 65535. The whole span is
// bounds-checked in 64 bits first, so the 32-bit offsets in the loop stay inside the body. out is
// untouched on failure.
bool ReadIndexList(const CEventPacketReader& rd, uint32_t ofs, uint32_t cnt,
                   std::vector<int32_t>& out) {
  if (uint64_t(ofs) + uint64_t(cnt) * 2 > rd.size()) return false;
  std::vector<int32_t> list;
  list.reserve(cnt);
  for (uint32_t i = 0; i < cnt; ++i) {
    uint16_t v = 0;
    if (!rd.readU16(ofs + 2 * i, v)) return false;
    list.push_back(v);
  }
  out = std::move(list);
  return true;
}

}  // namespace detail::documentPlayers

using namespace detail::documentPlayers;

namespace {

// The layer bind versions: old layer-set compositing and the current one.
constexpr uint32_t kBindVersionOld = 0x30003;
// playAppStat picks one of these two from the recording application's version. playPaperStat sets
// whatever version its record holds.
constexpr uint32_t kBindVersionCurrent = 0x60000;
// Records of 5.401 and later compose with the current version; from 5.405
// on, a new document gets its initial rulers.
constexpr uint16_t kFirstCurrentBindMinor = 401;
constexpr uint16_t kLastMinorWithoutRulers = 404;

// Shown when an application state record carries any extension flag, before that packet fails.
constexpr const char* kMsgAppStatExt = "eventMngr::readAppStat: extFlags version error!";

// Group 2 codes.
enum : uint8_t {
  // Codes 16 to 19 and 32 to 35 have no names here. playGlobalPacket maps them onto kVisCmds by
  // subtracting 16 or 32.
  kGlobalCreate = 0,
  kGlobalPaperColor = 1,
  kGlobalResizeOld = 2,
  kGlobalResolutionOld = 3,
  kGlobalRotateRight = 4,
  kGlobalRotateLeft = 5,
  kGlobalCrop = 6,
  kGlobalBindAllOld = 7,
  kGlobalCreateEx = 8,
  kGlobalResolutionHQ = 9,
  kGlobalBindAll = 10,
  kGlobalCropVer = 11,
  kGlobalResolutionHQ2 = 12,
  kGlobalVisibleMerge = 13,
  kGlobalVisAll = 24,
  kGlobalVisOnly = 25,
  kGlobalVisFlip = 26,
  kGlobalVisOnlyEx = 27,
  kGlobalCrop2 = 36,
  kGlobalResize = 37,
  kGlobalResolutionHQ3 = 38,
  kGlobalResolutionHQ3Text = 39,
};

// Indexed by code minus 16 or minus 32. For example, code 18 or 34 picks udcnCmdVisRot180, and 19
// or 35 picks udcnCmdVisNot.
constexpr udCmdName kVisCmds[4] = {udcnCmdVisFlipLR, udcnCmdVisFlipTB, udcnCmdVisRot180,
                                   udcnCmdVisNot};

}  // namespace

// Holds references only, so the paper and the manager must outlive the players.
CDocumentPlayers::CDocumentPlayers(TPaper& paper, CEventMngr& mngr) : paper_(paper), mngr_(mngr) {}
CDocumentPlayers::~CDocumentPlayers() = default;

// The same five codes that playStatePacket dispatches. Any other state code fails there.
bool CDocumentPlayers::IsDocumentStateCode(uint8_t code) {
  return code == escAppStat || code == escPaperStat || code == escPaperColor ||
         code == escPasteTextChar || code == escPasteLayer;
}

// Drops characters and layers collected for a paste whose layer-list packet has not been played.
void CDocumentPlayers::clearCollected() {
  textListStat_.reset();
  layerListStat_.reset();
}

// ---------------------------------------------------------------------------
// Shared steps

bool CDocumentPlayers::isLayerIndex(int64_t idx) const {
  // Takes int64 so that uint16 and int32 indices compare without wrapping. A negative value is
  // never a layer.
  return idx >= 0 && idx < paper_.getLayerCount();
}

bool CDocumentPlayers::isMaskIndex(int64_t idx) const {
  return idx >= 0 && idx < paper_.getMaskCount();
}

// Writes through cur_, so it is only valid while one of the play entry points has its cursor scope
// open.
void CDocumentPlayers::raise(std::initializer_list<eEvPlayUpdtFlag> flags) {
  for (eEvPlayUpdtFlag f : flags)
    cur_->updt.include(f);
}

// Succeeds without doing anything when there is no state cache, the target state was never marked,
// the target is 0xFFFF, or the target is already active. It fails only for an index outside the
// layer count or a failed activation.
bool CDocumentPlayers::activateTarget() {
  const SEvStateCache* cache = mngr_.stateCache.get();
  if (cache == nullptr || !mngr_.evEnbStat.contains(enbTrgtObj)) return true;
  const uint16_t target = cache->trgtObj.layer;
  // 0xFFFF names the layer that is active anyway.
  if (target == 0xFFFF || target == paper_.ActiveLayer()) return true;
  if (!isLayerIndex(target)) return false;
  return paper_.EventLayerActive(&paper_.FlowImage(), target);
}

// The lock-transparency bit drives both the active stroke's mask protection and the active layer's
// lock. Whichever of the two is absent is skipped.
void CDocumentPlayers::setProtection(uint16_t flags) {
  const bool lock = (flags & kEvLayerLockTransparent) != 0;
  if (TStroke* stroke = paper_.getActiveStroke()) (void)stroke->switchMaskProtection(lock, true);
  if (CLayerData* layer = paper_.getActiveLayerData()) layer->SetLockTransparent(lock);
}

// ---------------------------------------------------------------------------
// State packets

bool CDocumentPlayers::playStatePacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  // The scope ties cur_ to the caller's cursor, which markState and raise in the players below
  // write to.
  const CPlayCursorScope scope(cur_, cur);
  // A packet of another group fails before anything is read.
  if (pkt.hdr.group != kEvGroupState) return false;
  const CEventPacketReader rd(mngr_, pkt);
  switch (pkt.hdr.code) {
    case escAppStat:
      return playAppStat(rd);
    case escPaperStat:
      return playPaperStat(rd);
    case escPaperColor:
      return playPaperColor(rd);
    case escPasteTextChar:
      return playTextChar(rd);
    case escPasteLayer:
      return playPasteLayer(rd);
    default:
      return false;
  }
}

// The record is cached and its state marked even when extFlags is set, so the warning path still
// leaves the application state recorded. Version 5.400 or any 4.x composes the old way, while
// 5.401 and 6.x use the current one.
bool CDocumentPlayers::playAppStat(const CEventPacketReader& rd) {
  SEvAppStat st;
  SEvStateCache* cache = getStateCache(mngr_);
  if (cache == nullptr || !readStateRecord(rd, st)) return false;
  cache->appStat = st;
  cur_->markState(enbAppStat);
  if (st.extFlags != 0) {
    ShowWarning(kMsgAppStatExt);
    return false;
  }
  const bool old = st.verMajor < 5 || (st.verMajor == 5 && st.verMinor < kFirstCurrentBindMinor);
  paper_.SetLayerBindVersion(old ? kBindVersionOld : kBindVersionCurrent);
  return true;
}

// Sets the bind version straight from the record. Whichever of this packet and the application
// state is played later decides the version.
bool CDocumentPlayers::playPaperStat(const CEventPacketReader& rd) {
  SEvPaperStat st;
  SEvStateCache* cache = getStateCache(mngr_);
  if (cache == nullptr || !readStateRecord(rd, st)) return false;
  cache->paperStatus = st;
  cur_->markState(enbPaperStat);
  paper_.SetLayerBindVersion(st.layerBindVersion);
  return true;
}

// The three colour bytes are packed low to high, so {0x10, 0x20, 0x30} becomes 0x302010 before the
// edit.
bool CDocumentPlayers::playPaperColor(const CEventPacketReader& rd) {
  SEvPaperColor st;
  SEvStateCache* cache = getStateCache(mngr_);
  if (cache == nullptr || !readStateRecord(rd, st)) return false;
  cache->paperColor = st;
  cur_->markState(enbPaperColor);
  const uint32_t color =
      uint32_t(st.color[0]) | (uint32_t(st.color[1]) << 8) | (uint32_t(st.color[2]) << 16);
  return paper_.EventEditPC(color, false);
}

// Each character is appended to the shared list, which is created on the first one. The next text
// layer in playPasteLayer takes the whole list. If the append throws, the packet fails and the
// item is freed with its unique_ptr.
bool CDocumentPlayers::playTextChar(const CEventPacketReader& rd) {
  SEvTextChar ch;
  if (!readTextChar(rd, ch)) return false;
  std::unique_ptr<TEditTextData> item = EditTextFromEvChar(ch);
  if (item == nullptr) return false;
  try {
    if (textListStat_ == nullptr) textListStat_ = std::make_unique<TFontList>();
    textListStat_->Add(std::move(item));
  } catch (const std::bad_alloc&) {
    return false;
  }
  cur_->markState(enbFontText);
  return true;
}

// ---------------------------------------------------------------------------
// Information packets

bool CDocumentPlayers::playInfoPacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  const CPlayCursorScope scope(cur_, cur);
  if (pkt.hdr.group != kEvGroupInfo) return false;
  const CEventPacketReader rd(mngr_, pkt);
  uint32_t len = 0;
  // The first word must be the exact length of the rest of the body: a body of 20 bytes needs len
  // 16.
  if (!rd.readU32(0, len) || uint64_t(len) + 4 != rd.size()) return false;
  // Only a system-time packet of the expected length is cached. Other information codes pass
  // without effect.
  if (pkt.hdr.code == kEvInfoSysTime && len == kSYSTEMTIMESize) {
    SEvStateCache* cache = getStateCache(mngr_);
    SYSTEMTIME time{};
    if (cache == nullptr || !readInfoSysTime(rd, time)) return false;
    cache->infoSysTime = time;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Document packets

bool CDocumentPlayers::playGlobalPacket(const SEventPacket& pkt, SEvPlayCursor& cur) {
  const CPlayCursorScope scope(cur_, cur);
  if (pkt.hdr.group != kEvGroupPaper) return false;
  const CEventPacketReader rd(mngr_, pkt);
  TFlowImage& flow = paper_.FlowImage();
  const uint8_t code = pkt.hdr.code;
  switch (code) {
    case kGlobalCreate:
    case kGlobalCreateEx: {
      // v[4] stays zero in the short form, which carries only four words.
      uint32_t v[5] = {0, 0, 0, 0, 0};
      for (uint32_t i = 0; i < 4; ++i)
        if (!rd.readU32(4 * i, v[i])) return false;
      // The short form: no resolution, the canvas shown, the layer transparent.
      bool ctp = false, ltp = true;
      uint16_t verRuler = 0;
      if (code == kGlobalCreateEx) {
        uint8_t c = 0, l = 0;
        if (!rd.readU32(16, v[4]) || !rd.readU8(20, c) || !rd.readU8(21, l) ||
            !rd.readU16(22, verRuler))
          return false;
        // For each byte, zero sets its flag and any other value clears it.
        ctp = c == 0;
        ltp = l == 0;
      }
      for (uint32_t i = 0; i < 4; ++i)
        if (!IsPlayedSide(int32_t(v[i]))) return false;
      if (!paper_.eventEditCreate(std::string(), flow, int32_t(v[0]), int32_t(v[1]), int32_t(v[2]),
                                  int32_t(v[3]), int32_t(v[4]), ctp, ltp))
        return false;
      const SEvStateCache* cache = mngr_.stateCache.get();
      // Rulers are set only after an application state of major version 5 with minor above 404. So
      // 5.405 gets them, while 5.404, 6.0 or no application state at all get none.
      if (code == kGlobalCreateEx && cache != nullptr && mngr_.evEnbStat.contains(enbAppStat) &&
          cache->appStat.verMajor == 5 && cache->appStat.verMinor > kLastMinorWithoutRulers)
        paper_.setInitialtRuler(verRuler);
      return true;
    }
    case kGlobalPaperColor: {
      uint32_t col = 0;
      if (!rd.readU32(0, col)) return false;
      // Unlike the state packet, the colour word is passed as read, without repacking.
      return paper_.EventEditPC(col, false);
    }
    // Every field is read before the document changes: a short packet fails
    // with the document as it was.
    case kGlobalResizeOld:
    case kGlobalResize: {
      uint8_t place = 0, ver = 0;
      int32_t w = 0, h = 0;
      if (!rd.readU8(0, place) || !rd.readU8(1, ver) || !rd.readI32(2, w) || !rd.readI32(6, h))
        return false;
      if (!IsPlayedSide(w) || !IsPlayedSide(h)) return false;
      // Update flags are raised before the edit, so they stay set even when the edit fails.
      raise({updtRefresh, updtPreview, updtCaption, updtRulerImage, updtSize});
      return code == kGlobalResize ? paper_.eventEditResize2(flow, w, h, place, ver, false)
                                   : paper_.eventEditResize(flow, w, h, place, ver, false);
    }
    case kGlobalResolutionOld:
    case kGlobalResolutionHQ:
    case kGlobalResolutionHQ2:
    case kGlobalResolutionHQ3:
    case kGlobalResolutionHQ3Text: {
      uint16_t ver = 0;
      int32_t w = 0, h = 0;
      if (!rd.readU16(0, ver) || !rd.readI32(2, w) || !rd.readI32(6, h)) return false;
      if (!IsPlayedSide(w) || !IsPlayedSide(h)) return false;
      raise({updtRefresh, updtPreview, updtCaption, updtRulerImage, updtSize});
      switch (code) {
        case kGlobalResolutionOld:
          return paper_.eventEditResolutionOld(flow, w, h, ver, false);
        case kGlobalResolutionHQ:
          return paper_.eventEditResolutionHQ(flow, w, h, ver, false);
        case kGlobalResolutionHQ2:
          return paper_.eventEditResolutionHQ2(flow, w, h, ver, false);
        default:
          // Both HQ3 codes share this call, with the text code setting its flag.
          return paper_.eventEditResolutionHQ3(flow, w, h, ver, code == kGlobalResolutionHQ3Text,
                                               false);
      }
    }
    case kGlobalRotateRight:
    case kGlobalRotateLeft:
      raise({updtSize, updtRefresh, updtPreview, updtCaption});
      // Rotation reads no body and fails only if the edit does.
      return paper_.EventEditRotate(flow, code == kGlobalRotateRight, false);
    case kGlobalBindAllOld:
      raise({updtRefresh, updtPreview, updtCaption});
      // The old form passes zeros where kGlobalBindAll passes two bytes from the packet.
      return paper_.eventBindLayerAll(flow, 0, 0, false);
    case 16:
    case 17:
    case 18:
    case 19:
      raise({updtRefresh, updtPreview, updtCaption});
      return paper_.eventVisLayerCmd(flow, kVisCmds[code - 16], false);
    case 32:
    case 33:
    case 34:
    case 35:
      raise({updtRefresh, updtPreview, updtCaption});
      return paper_.eventAllLayerCmd(flow, kVisCmds[code - 32], false);
    case kGlobalBindAll:
    case kGlobalVisibleMerge: {
      uint16_t d0 = 0;
      uint32_t d1 = 0;
      // The first two body bytes are not read. Bind-all takes the low two bytes of d1, so 0x0302
      // gives 2 and 3. Visible merge takes the low byte of d0 as a flag and the whole of d1.
      if (!rd.readU16(2, d0) || !rd.readU32(4, d1)) return false;
      raise({updtRefresh, updtPreview, updtCaption});
      if (code == kGlobalBindAll)
        return paper_.eventBindLayerAll(flow, int32_t(d1 & 0xFF), int32_t((d1 >> 8) & 0xFF), false);
      return paper_.eventAllVisibleLayerMerge(flow, (d0 & 0xFF) != 0, int32_t(d1), false);
    }
    case kGlobalCrop:
    case kGlobalCropVer:
    case kGlobalCrop2: {
      // The short form has no version word before its box.
      const uint32_t boxAt = code == kGlobalCrop ? 2 : 4;
      uint16_t idx = 0, ver = 0;
      sBox box{};
      if (!rd.readU16(0, idx) || (code != kGlobalCrop && !rd.readU16(2, ver)) ||
          !rd.readI32(boxAt, box.x) || !rd.readI32(boxAt + 4, box.y) ||
          !rd.readI32(boxAt + 8, box.w) || !rd.readI32(boxAt + 12, box.h))
        return false;
      // Only the box's sides are bounded. x and y go to the edit as read.
      if (!isLayerIndex(idx) || !IsPlayedSide(box.w) || !IsPlayedSide(box.h)) return false;
      // This crop also raises the ruler-image update, unlike the older two.
      if (code == kGlobalCrop2) {
        raise({updtRefresh, updtPreview, updtCaption, updtRulerImage, updtSize});
        return paper_.eventEditCrop2(flow, idx, box, false, ver);
      }
      raise({updtRefresh, updtPreview, updtCaption, updtSize});
      return paper_.eventEditCrop(flow, idx, box, false, ver);
    }
    case kGlobalVisAll:
    case kGlobalVisOnly:
    case kGlobalVisFlip:
    case kGlobalVisOnlyEx: {
      // dt is used only by kGlobalVisAll.
      uint16_t idx = 0, dt = 0;
      if (!rd.readU16(0, idx) || !rd.readU16(2, dt)) return false;
      if (!isLayerIndex(idx)) return false;
      raise({updtRefresh, updtPreview, updtCaption});
      switch (code) {
        case kGlobalVisAll:
          return paper_.eventLayerVisAll(idx, dt != 0, false);
        case kGlobalVisOnly:
          return paper_.eventLayerVisOnly(idx, false);
        case kGlobalVisFlip:
          return paper_.eventLayerVisFlip(idx, false);
        default:
          return paper_.eventLayerVisOnlyEx(idx, false);
      }
    }
    case kEvPaperBegin:
      // A document's start clears the play caches, when players are present.
      if (IEventPlayers* players = mngr_.getPlayers()) players->clearPlayCaches();
      return true;
    case kEvPaperFin:
      // The end of a document only flags the cursor and reads no body.
      cur_->flags.include(enbPlayEnding);
      return true;
    default:
      // Any code not handled above fails.
      return false;
  }
}
