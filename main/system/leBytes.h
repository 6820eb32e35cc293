// Little-endian byte forms of 16- and 32-bit values and of Singles, for the
// records that files, packets and system structures carry as raw bytes. Bytes
// are assembled one by one, so neither the host's byte order nor the alignment
// of p matters.
#pragma once

#include <bit>
#include <cstdint>

namespace le {

inline void Store16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

inline void Store32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

inline uint16_t Load16(const uint8_t* p) {
  return uint16_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8));
}

inline uint32_t Load32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// A Single as its IEEE 754 bits.
inline void StoreF32(uint8_t* p, float f) {
  Store32(p, std::bit_cast<uint32_t>(f));
}

inline float LoadF32(const uint8_t* p) {
  return std::bit_cast<float>(Load32(p));
}

}  // namespace le
