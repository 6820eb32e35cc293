/*
 * Checks the raw fill, copy and reverse helpers on small byte buffers. Each buffer is pre-filled
 * with 0xEE, so any byte written past the requested count shows up as a changed sentinel. Fills
 * are checked for their little-endian word layout and short tail, copies for overlap order, and
 * reverse for odd, even and zero lengths.
 */
#include "main/raster/rawMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

TEST(RawMemory, FillsAndTheInt32Tail) {
  std::array<uint8_t, 9> buf;
  buf.fill(0xEE);
  // A count of 7 covers one whole four-byte word plus three tail bytes, so bytes 7 and 8 must keep
  // 0xEE.
  FillInt32(buf.data(), 0x11223344u, 7);
  // Little-endian words, then the tail repeats the low byte.
  const std::array<uint8_t, 9> expect{0x44, 0x33, 0x22, 0x11, 0x44, 0x44, 0x44, 0xEE, 0xEE};
  EXPECT_EQ(buf, expect);

  buf.fill(0xEE);
  // A count of 6 is one word plus two tail bytes, and those two bytes take the low byte 0x30, as
  // FillInt32's tail does.
  FillColor32(buf.data(), 0xFF102030u, 6);
  const std::array<uint8_t, 9> expectColour{0x30, 0x20, 0x10, 0xFF, 0x30, 0x30, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(buf, expectColour);

  buf.fill(0xEE);
  // Zero and negative counts write nothing, so only the FillBytes call with count 3 changes the
  // buffer.
  FillInt32(buf.data(), 0, 0);
  FillInt32(buf.data(), 0, -4);
  FillBytes(buf.data(), 0, -1);
  FillBytes(buf.data(), 7, 3);
  const std::array<uint8_t, 9> expectBytes{7, 7, 7, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(buf, expectBytes);
}

TEST(RawMemory, CopyBytesCopiesUpwardsByteByByte) {
  struct Case {
    int dst, src, count;
    const char* expect;
  };
  const Case cases[] = {
      {0, 2, 6, "cdefghgh"},  // destination below the source: a plain move
      {2, 0, 6, "abababab"},  // destination above, overlapping: the first two bytes repeat
      {3, 0, 5, "abcabcab"}, {1, 0, 7, "aaaaaaaa"}, {4, 0, 4, "abcdabcd"},  // adjacent, no overlap
      {0, 0, 8, "abcdefgh"}, {5, 0, 0, "abcdefgh"},
  };
  for (const Case& c : cases) {
    char buf[] = "abcdefgh";
    // Copying forward byte by byte re-reads bytes it has just written when the destination
    // overlaps above the source: with dst 1 and src 0, buf[1] gets 'a', then buf[2] gets that 'a',
    // and so on.
    CopyBytes(buf + c.dst, buf + c.src, c.count);
    EXPECT_STREQ(buf, c.expect) << c.dst << " " << c.src << " " << c.count;
  }
}

TEST(RawMemory, ReverseBytes) {
  char odd[] = "abcde";
  // With an odd length the middle byte stays in place; a zero length leaves the buffer unchanged.
  ReverseBytes(odd, 5);
  EXPECT_STREQ(odd, "edcba");
  char even[] = "abcd";
  ReverseBytes(even, 4);
  EXPECT_STREQ(even, "dcba");
  ReverseBytes(even, 0);
  EXPECT_STREQ(even, "dcba");
}

}  // namespace
