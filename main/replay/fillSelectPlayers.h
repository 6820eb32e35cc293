// The players of fills (group 6), selections (group 10), images pasted into
// layers (group 12), alpha blocks (group 13) and the colour range a
// colour-range selection records ahead of its alpha block (state code 136):
// each reads its packet's body and calls the document operation that
// recorded it, with the record flag off.
//
// Every field is read through CEventPacketReader, inside the packet's body.
// Layer and mask indices, image and box sizes and packed lengths are checked
// before the document is touched, so a damaged packet fails with the
// document as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/events/eventFillRecords.h"
#include "main/events/eventMngr.h"
#include "main/events/eventPlayCursor.h"

// The state code of a colour range kept for the next alpha block of code 32.
inline constexpr uint8_t kEvColorRangeState = 136;

class TPaper;
class TMTC;
class TChannel;
class CEventPacketReader;

// An image packet (group 12, and the state codes 128 and 129) as read: the
// image, its name and the layer header when the packet carries one.
struct SPlayedImage {
  uint16_t index = 0;
  std::unique_ptr<TMTC> image;
  std::u16string name;
  bool hasHeader = false;
  std::vector<uint8_t> header;

  SPlayedImage();
  ~SPlayedImage();
  SPlayedImage(SPlayedImage&&) noexcept;
  SPlayedImage& operator=(SPlayedImage&&) noexcept;
};

// Reads an image packet: its 22-byte head, the 72-byte layer header when the
// header flag is 1 (any flag but 0 and 1 fails), the UTF-16 name and the
// pixels, rows top-down, into a new image of the recorded size. Sides
// outside 1 to 10000, a pixel length past the image or past the body, or
// parts that overrun the recorded length fail; so does running out of
// memory. Nothing else is touched.
[[nodiscard]] bool readImagePacket(const CEventPacketReader& rd, SPlayedImage& out);

class CFillSelectPlayers {
 public:
  CFillSelectPlayers(TPaper& paper, CEventMngr& mngr);
  ~CFillSelectPlayers();
  CFillSelectPlayers(const CFillSelectPlayers&) = delete;
  CFillSelectPlayers& operator=(const CFillSelectPlayers&) = delete;

  [[nodiscard]] bool playFillPacket(const SEventPacket& pkt, SEvPlayCursor& cur);
  [[nodiscard]] bool playSelectPacket(const SEventPacket& pkt, SEvPlayCursor& cur);
  [[nodiscard]] bool playImagePacket(const SEventPacket& pkt, SEvPlayCursor& cur);
  [[nodiscard]] bool playAlphaPacket(const SEventPacket& pkt, SEvPlayCursor& cur);
  // State code 136: the colour range kept for the next alpha block of code
  // 32, replacing any kept before.
  [[nodiscard]] bool playColorRangePacket(const SEventPacket& pkt, SEvPlayCursor& cur);

  // The colour range kept (the record and its picked colours), empty while
  // none is.
  [[nodiscard]] const std::vector<uint8_t>& playColorRange() const { return playColorRange_; }
  // Drops the kept colour range: playback starts again or ends.
  void clearCollected() { playColorRange_.clear(); }

 private:
  bool playSelectCmd(const CEventPacketReader& rd, uint8_t code);
  bool playSelectCmdData2(const CEventPacketReader& rd, uint8_t code);
  bool playSelectName(const CEventPacketReader& rd, uint8_t code);
  bool playSelectDraw(const CEventPacketReader& rd, uint8_t code);
  bool playSelectPolygon(const CEventPacketReader& rd, uint8_t code);
  bool playSelectTransform(const CEventPacketReader& rd, uint8_t code);
  bool playAlphaCoverage(const CEventPacketReader& rd, uint8_t code);
  bool playAlphaPasteMask(const CEventPacketReader& rd);
  bool playColorRangeMask(int32_t layer, int32_t mask);

  [[nodiscard]] bool isLayerIndex(int64_t idx) const;
  [[nodiscard]] bool isMaskIndex(int64_t idx) const;
  void raise(std::initializer_list<eEvPlayUpdtFlag> flags);

  TPaper& paper_;
  CEventMngr& mngr_;
  // The cursor of the play call running (CPlayCursorScope); null outside one.
  SEvPlayCursor* cur_ = nullptr;
  // The bytes of the last colour range: the record then its picked colours.
  std::vector<uint8_t> playColorRange_;
};

// Reading helpers the fill, selection and alpha players share.
namespace detail::fillSelectPlayers {

// A point of a shape: finite and within this distance of the origin, so
// that the fillers' conversions to whole pixels stay defined.
inline constexpr float kMaxPlayedCoord = 1.0e7f;
[[nodiscard]] bool ReadPoint(const CEventPacketReader& rd, uint32_t ofs, sFPos& out);
// cnt points at ofs.
[[nodiscard]] bool ReadPoints(const CEventPacketReader& rd, uint32_t ofs, uint32_t cnt,
                              std::vector<sFPos>& out);

}  // namespace detail::fillSelectPlayers
