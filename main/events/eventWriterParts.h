// The pieces every writer of an event is built from: the fixed and variable
// parts of a packet, and the steps of recording an event (states, last packet
// with its commit, the stale target after a layer-structure change).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/raster/geomRecords.h"
#include "main/system/bugCheck.h"
#include "main/system/leBytes.h"

struct SEvBasicState;
struct SEvTextChar;
class TFontList;

namespace detail {

// The largest byte or item count a 16-bit length field holds.
inline constexpr size_t kMaxCount16 = 0xFFFF;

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
  // The longest fixed part built here: the 72-byte alpha-image form.
  static constexpr uint32_t kMaxFixed = 72;

  CFixedPart& Put(uint32_t v, uint32_t width) {
    if (!QR_BUG_IF(at_ + width > len_)) {
      if (width == 1) bytes_[at_] = uint8_t(v);
      else if (width == 2) le::Store16(&bytes_[at_], uint16_t(v));
      else le::Store32(&bytes_[at_], v);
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
  // The part's length goes into 32-bit fields.
  [[nodiscard]] bool Reserve(size_t more) {
    if (more > 0xFFFFFFFFu - bytes_.size()) return false;
    try {
      bytes_.reserve(bytes_.size() + more);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  void Put16(uint16_t v) {
    uint8_t b[2];
    le::Store16(b, v);
    bytes_.insert(bytes_.end(), b, b + 2);
  }
  void PutF32(float f) {
    uint8_t b[4];
    le::StoreF32(b, f);
    bytes_.insert(bytes_.end(), b, b + 4);
  }

  std::vector<uint8_t> bytes_;
};

[[nodiscard]] bool CodeIn(uint8_t code, std::initializer_list<std::pair<uint8_t, uint8_t>> ranges);

// The event's last packet with its commit; the target state goes stale after
// an event that changes the layer structure the recorded index refers to.
bool FinishEvent(CEventMngr& m, uint8_t group, uint8_t code, const CFixedPart& fixed,
                 std::span<const uint8_t> var = {});
// An event of the basic states and one packet; false while not recording.
bool RecordBasicEvent(CEventMngr& m, const SEvBasicState& st, uint8_t group, uint8_t code,
                      const CFixedPart& fixed, std::span<const uint8_t> var = {});
// An event of one packet and no states; true while not recording.
bool RecordPlainEvent(CEventMngr& m, uint8_t group, uint8_t code, const CFixedPart& fixed,
                      std::span<const uint8_t> var = {});

// A list and the character records made of it agree in count.
[[nodiscard]] bool CharsMatchList(const TFontList* list, std::span<const SEvTextChar> chars);
// One character record (code 47 or 96) per character; stops at a failure.
bool WriteChars(CEventMngr& m, std::span<const SEvTextChar> chars, uint8_t code);

}  // namespace detail
