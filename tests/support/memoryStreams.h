// Memory streams as byte lists, for tests that write and read whole files in
// memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "main/raster/vclStream.h"

namespace testsupport {

// Everything the stream holds, whatever its position.
inline std::vector<uint8_t> StreamBytes(TMemoryStream& s) {
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  return std::vector<uint8_t>(p, p + s.GetSize());
}

// The stream holding exactly b, positioned at its start.
inline void LoadStream(TMemoryStream& s, const std::vector<uint8_t>& b) {
  ASSERT_TRUE(s.SetSize(0));
  ASSERT_TRUE(s.WriteBuffer(b.data(), int64_t(b.size())));
  ASSERT_TRUE(s.SetPosition(0));
}

}  // namespace testsupport
