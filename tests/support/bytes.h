// Bytes written as readable hex text, and hex dumps for failure messages, so
// that a failing comparison of records or packets shows two dumps side by side.
#pragma once

#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

enum class HexDigits { kUpper, kLower };

// "0A 1B 2C": two digits a byte, one space between bytes.
inline std::string Hex(const uint8_t* p, size_t n, HexDigits digits = HexDigits::kUpper) {
  const char* first = digits == HexDigits::kUpper ? "%02X" : "%02x";
  const char* next = digits == HexDigits::kUpper ? " %02X" : " %02x";
  std::string s;
  char buf[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, i == 0 ? first : next, p[i]);
    s += buf;
  }
  return s;
}

template <class C>
std::string Hex(const C& bytes, HexDigits digits = HexDigits::kUpper) {
  return Hex(bytes.data(), bytes.size(), digits);
}

// The bytes of a hex text ("00 0C | 01 00"): every pair of hex digits is a
// byte, everything else separates.
inline std::vector<uint8_t> Bytes(const std::string& hex) {
  std::vector<uint8_t> out;
  std::string digits;
  for (char c : hex) {
    if (std::isxdigit(uint8_t(c))) digits += c;
  }
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
  return out;
}

// The bytes of a fixed-size record, to compare with a byte list.
template <size_t N>
std::vector<uint8_t> Bytes(const std::array<uint8_t, N>& a) {
  return {a.begin(), a.end()};
}

// n bytes from a generator seeded with seed: the same seed, the same bytes.
inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> b(n);
  for (uint8_t& v : b)
    v = uint8_t(rng());
  return b;
}

}  // namespace testsupport
