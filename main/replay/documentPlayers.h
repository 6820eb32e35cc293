// The players of the document's state, information, document, layer,
// layer-group and layer-set packets: each reads its packet's body and calls
// the document operation that recorded it, with the record flag off.
//
// Every field is read through CEventPacketReader, inside the packet's body: a
// field, title or list that runs past it fails the packet. Layer, mask and
// list indices taken from a packet are checked against the document before
// anything is called, so a damaged index fails the packet with the document
// as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/events/eventPlayCursor.h"

class TPaper;
class CLayerData;
class TFontList;
class CEventPacketReader;

class CDocumentPlayers {
 public:
  CDocumentPlayers(TPaper& paper, CEventMngr& mngr);
  ~CDocumentPlayers();
  CDocumentPlayers(const CDocumentPlayers&) = delete;
  CDocumentPlayers& operator=(const CDocumentPlayers&) = delete;

  // The state codes these players take: 0, 1, 2, 96 and 97.
  [[nodiscard]] static bool IsDocumentStateCode(uint8_t code);

  [[nodiscard]] bool playStatePacket(const SEventPacket& pkt, SEvPlayCursor& cur);
  [[nodiscard]] bool playInfoPacket(const SEventPacket& pkt, SEvPlayCursor& cur);
  [[nodiscard]] bool playGlobalPacket(const SEventPacket& pkt, SEvPlayCursor& cur);
  [[nodiscard]] bool playLayerPacket(const SEventPacket& pkt, SEvPlayCursor& cur);
  [[nodiscard]] bool playGroupPacket(const SEventPacket& pkt, SEvPlayCursor& cur);
  [[nodiscard]] bool playLayerSetPacket(const SEventPacket& pkt, SEvPlayCursor& cur);

  // The characters collected (state code 96) for the next pasted text layer,
  // and the layers collected (state code 97) for the next paste of layers;
  // nullptr while none is collected.
  [[nodiscard]] const TFontList* textListStat() const { return textListStat_.get(); }
  [[nodiscard]] const std::vector<std::unique_ptr<CLayerData>>* layerListStat() const {
    return layerListStat_.get();
  }
  // Drops both collections: playback starts again or ends.
  void clearCollected();

 private:
  bool playAppStat(const CEventPacketReader& rd);
  bool playPaperStat(const CEventPacketReader& rd);
  bool playPaperColor(const CEventPacketReader& rd);
  bool playTextChar(const CEventPacketReader& rd);
  bool playPasteLayer(const CEventPacketReader& rd);

  bool playLayerCreate(CEventPacketReader& rd, uint8_t code);
  bool playLayerCmd(const CEventPacketReader& rd, uint8_t code);
  bool playLayerCmdEx(const CEventPacketReader& rd, uint8_t code);
  bool playLayerMoves(const CEventPacketReader& rd, uint8_t code);
  bool playLayerAttr(const CEventPacketReader& rd, uint8_t code);
  bool playLayerName(const CEventPacketReader& rd, uint8_t code);
  bool playLayerTransform(const CEventPacketReader& rd, uint8_t code);
  bool playLayerLinks(const CEventPacketReader& rd, uint8_t code);
  bool playLayersVisible(const CEventPacketReader& rd);
  bool playLayersCmd(const CEventPacketReader& rd, uint8_t code);
  bool playLayersMove(const CEventPacketReader& rd, uint8_t code);
  bool playPasteLayers(const CEventPacketReader& rd);
  bool playLayerProperty(const CEventPacketReader& rd);
  // Moving a text layer's text (69) and turning it into a raster layer (70).
  bool playTextLayer(const CEventPacketReader& rd, uint8_t code);
  // Text drawn (68, 71) from the list of the layer the last text state
  // named, its mask list for a selection text, with the recorded position
  // and box; the layer must exist.
  bool playTextDraw(const CEventPacketReader& rd);
  // A text layer pasted (72) with the characters collected for it, which go
  // whether or not the paste succeeds.
  bool playTextPaste(const CEventPacketReader& rd);

  // The replayed target layer made active when it is not; false for a target
  // outside the stack.
  bool activateTarget();
  // The player's stroke and the now active layer take the transparency
  // protection of bit 1 of a packet's flags.
  void setProtection(uint16_t flags);
  [[nodiscard]] bool isLayerIndex(int64_t idx) const;
  [[nodiscard]] bool isMaskIndex(int64_t idx) const;
  void raise(std::initializer_list<eEvPlayUpdtFlag> flags);

  TPaper& paper_;
  CEventMngr& mngr_;
  // The cursor of the play call running (CPlayCursorScope); null outside one.
  SEvPlayCursor* cur_ = nullptr;
  std::unique_ptr<TFontList> textListStat_;
  std::unique_ptr<std::vector<std::unique_ptr<CLayerData>>> layerListStat_;
};

// Reading helpers the players of the several packet groups share.
namespace detail::documentPlayers {

// A UTF-16 text of len bytes at ofs of the body, up to its first zero
// character; false for an odd length or bytes past the body.
[[nodiscard]] bool ReadText16(const CEventPacketReader& rd, uint32_t ofs, uint32_t len,
                              std::u16string& out);
// The same as a UTF-8 title, as the document keeps titles.
[[nodiscard]] bool ReadTitle16(const CEventPacketReader& rd, uint32_t ofs, uint32_t len,
                               std::string& out);
// A text of len bytes in the system code page (code page 932), up to its
// first zero byte, as UTF-8.
[[nodiscard]] bool ReadTitleAnsi(const CEventPacketReader& rd, uint32_t ofs, uint32_t len,
                                 std::string& out);
// The largest side of a paper or a layer image that a packet may ask for,
// the side the program allows its images elsewhere. The tile grid of a layer
// is made in full, whatever its tiles hold, and a paper brings plain images
// of its size (the view levels, the flow image and its coverage): a paper
// of 16384 a side already takes several GiB, so a damaged size must be
// refused before anything is made.
inline constexpr int32_t kMaxPlayedSide = 10000;
[[nodiscard]] constexpr bool IsPlayedSide(int64_t side) {
  return side >= 1 && side <= kMaxPlayedSide;
}

// A played place or origin (a layer's view offset, a text's position and box)
// is added to paper coordinates and grown in 32 bits; one beyond this would
// overflow there.
inline constexpr int32_t kMaxPlayedOffset = 1 << 20;
[[nodiscard]] constexpr bool IsPlayedOffset(int64_t v) {
  return v >= -kMaxPlayedOffset && v <= kMaxPlayedOffset;
}

// cnt 16-bit layer indices at ofs.
[[nodiscard]] bool ReadIndexList(const CEventPacketReader& rd, uint32_t ofs, uint32_t cnt,
                                 std::vector<int32_t>& out);

}  // namespace detail::documentPlayers
