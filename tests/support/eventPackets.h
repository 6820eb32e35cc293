// A recorder's stream read back for tests: its bytes, and its packets as hex
// dumps found by the stream's own length rules.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "main/events/eventMngr.h"
#include "support/bytes.h"

namespace testsupport {

// The same text normalised to "XX XX ..." so that a failing comparison shows
// two hex dumps side by side.
inline std::string Norm(const std::string& hex) {
  return Hex(Bytes(hex));
}

inline std::vector<uint8_t> StreamBytes(const CEventMngr& m, uint32_t from, uint32_t to) {
  std::vector<uint8_t> b(to - from);
  if (!b.empty()) {
    EXPECT_EQ(m.readData(from, b.data(), uint32_t(b.size())), b.size());
  }
  return b;
}

struct SPacketDump {
  std::string kind;  // "g,c"
  std::string hex;   // header and body
};

// The packets of [from, to) as the length rules of the stream find them.
inline std::vector<SPacketDump> Packets(const CEventMngr& m, uint32_t from, uint32_t to) {
  std::vector<SPacketDump> out;
  SEventPacket pkt;
  for (uint32_t pos = from; pos < to; pos = pkt.endPos()) {
    if (!m.readPacketAt(pos, to, pkt)) {
      out.push_back({"bad", std::to_string(pos)});
      break;
    }
    out.push_back({std::to_string(pkt.hdr.group) + "," + std::to_string(pkt.hdr.code),
                   Hex(StreamBytes(m, pos, pkt.endPos()))});
  }
  return out;
}

inline std::vector<std::string> Kinds(const CEventMngr& m, uint32_t from, uint32_t to) {
  std::vector<std::string> out;
  for (const SPacketDump& p : Packets(m, from, to))
    out.push_back(p.kind);
  return out;
}

}  // namespace testsupport
