// Version 1.1 event streams built by hand for tests: records appended field
// by field, little-endian, as a .tbv file or a .tbi event block holds them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "main/events/eventPacket11Codes.h"
#include "main/files/myFile.h"

namespace testsupport {

struct SEv11Stream {
  std::vector<uint8_t> bytes;

  SEv11Stream& u8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  SEv11Stream& u16(uint16_t v) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
    return *this;
  }
  SEv11Stream& i16(int16_t v) { return u16(uint16_t(v)); }
  SEv11Stream& code(uint16_t c) { return u16(c); }
  SEv11Stream& raw(std::initializer_list<uint8_t> b) {
    bytes.insert(bytes.end(), b);
    return *this;
  }
  SEv11Stream& append(const SEv11Stream& s) {
    bytes.insert(bytes.end(), s.bytes.begin(), s.bytes.end());
    return *this;
  }

  SEv11Stream& create(uint16_t w, uint16_t h) { return code(kEv11EditCreate).u16(w).u16(h); }
  SEv11Stream& end() { return code(kEv11End); }
  SEv11Stream& marker(int32_t i) { return code(uint16_t(kEv11MarkerFirst + i)); }
  SEv11Stream& allMarkers() {
    for (int32_t i = 0; i < kEv11MarkerCount; ++i) marker(i);
    return *this;
  }
  // Stroke settings: layer, colour c1 c2 c3, flags, six pen values in 1/256.
  SEv11Stream& settings(uint8_t layer, uint8_t c1, uint8_t c2, uint8_t c3, uint8_t flags,
                        std::initializer_list<uint16_t> pen) {
    u8(layer).u8(c1).u8(c2).u8(c3).u8(flags);
    for (uint16_t v : pen) u16(v);
    for (size_t i = pen.size(); i < 6; ++i) u16(0);
    return *this;
  }
  // A stroke of code 0..4 with plain settings and the given points, each
  // {x, y, pressure in 1/1024}; the start point is (0, 0, 0).
  SEv11Stream& stroke(uint16_t c, std::initializer_list<std::initializer_list<int16_t>> points) {
    code(c).settings(0, 0, 0, 0, 0, {256, 256, 256, 0, 0, 0});
    i16(0).i16(0).i16(0).u16(uint16_t(points.size()));
    for (const auto& p : points)
      for (int16_t v : p) i16(v);
    return *this;
  }
};

// A memory holding bytes, read position 0.
inline void FillMemory(TMyMemory& memory, const std::vector<uint8_t>& bytes) {
  memory.Clear();
  if (!bytes.empty()) (void)memory.WriteFromBuffer(bytes.data(), int32_t(bytes.size()));
  memory.First();
}

}  // namespace testsupport
