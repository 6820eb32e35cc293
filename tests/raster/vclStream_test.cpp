#include "main/raster/vclStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

TEST(CFixedMemStream, ReadsAndSeeksStayInsideTheBlock) {
  uint8_t block[10];
  for (int i = 0; i < 10; ++i)
    block[i] = uint8_t(i + 1);
  CFixedMemStream s(block, 10);
  EXPECT_EQ(s.GetSize(), 10);
  EXPECT_EQ(s.GetPosition(), 0);

  uint8_t out[16] = {};
  EXPECT_EQ(s.Read(out, 16), 10);
  EXPECT_EQ(out[9], 10);
  EXPECT_EQ(out[10], 0);
  EXPECT_EQ(s.Read(out, 1), 0);

  EXPECT_EQ(s.Seek(-3, soEnd), 7);
  EXPECT_EQ(s.Read(out, 2), 2);
  EXPECT_EQ(out[0], 8);
  EXPECT_EQ(s.Seek(-1, soBeginning), -1);  // before the start: refused, position kept
  EXPECT_EQ(s.GetPosition(), 9);
  EXPECT_EQ(s.Seek(5, soCurrent), 14);  // past the end: allowed, but empty
  EXPECT_EQ(s.Read(out, 4), 0);
  EXPECT_FALSE(s.ReadBuffer(out, 1));
}

TEST(CFixedMemStream, WritesNeverRunPastTheBlock) {
  // The stream gets the middle 10 bytes; the guards around them must survive.
  uint8_t raw[16];
  std::memset(raw, 0xEE, sizeof raw);
  uint8_t* const block = raw + 3;
  CFixedMemStream s(block, 10);
  const uint8_t data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

  ASSERT_TRUE(s.SetPosition(4));
  EXPECT_EQ(s.Write(data, 16), 6);  // what fits, reported as a short count
  EXPECT_EQ(s.GetPosition(), 10);
  EXPECT_EQ(block[4], 1);
  EXPECT_EQ(block[9], 6);
  EXPECT_EQ(s.Write(data, 1), 0);
  EXPECT_EQ(s.Seek(20, soBeginning), 20);
  EXPECT_EQ(s.Write(data, 1), 0);
  EXPECT_FALSE(s.WriteBuffer(data, 1));
  for (int i : {0, 1, 2, 13, 14, 15})
    EXPECT_EQ(raw[i], 0xEE) << i;
  EXPECT_EQ(s.GetSize(), 10);
  EXPECT_EQ(s.Capacity(), 10);

  // A heap block of exactly 10 bytes: the sanitizer would catch one byte more.
  std::unique_ptr<uint8_t[]> heap(new uint8_t[10]);
  CFixedMemStream h(heap.get(), 10);
  EXPECT_EQ(h.Write(data, 16), 10);
  EXPECT_TRUE(h.SetPosition(0));
  EXPECT_TRUE(h.WriteBuffer(data, 10));
}

TEST(CFixedMemStream, SizeIsFixedAndTheBlockStaysTheCallers) {
  auto* heap = new uint8_t[10]();
  {
    CFixedMemStream s(heap, 10);
    EXPECT_FALSE(s.SetSize(4));
    EXPECT_FALSE(s.SetSize(100));
    EXPECT_TRUE(s.SetSize(10));
    EXPECT_EQ(s.GetSize(), 10);
    EXPECT_EQ(s.Memory(), heap);
  }  // the stream goes without freeing the block
  heap[9] = 1;

  auto* s = new CFixedMemStream(heap, 10);
  EXPECT_EQ(s->Detach(), heap);
  EXPECT_EQ(s->GetSize(), 0);
  EXPECT_EQ(s->Memory(), nullptr);
  uint8_t b = 0;
  EXPECT_EQ(s->Read(&b, 1), 0);
  EXPECT_EQ(s->Write(&b, 1), 0);
  delete s;
  delete[] heap;  // still ours to free exactly once

  CFixedMemStream none(nullptr, 10);
  EXPECT_EQ(none.GetSize(), 0);
  EXPECT_EQ(none.Write(&b, 1), 0);
}

TEST(TMemoryStream, GrowsAsWrittenAndZeroesGaps) {
  TMemoryStream s;
  EXPECT_EQ(s.GetSize(), 0);
  EXPECT_EQ(s.Seek(5, soBeginning), 5);
  ASSERT_TRUE(s.WriteBuffer("ab", 2));
  EXPECT_EQ(s.GetSize(), 7);
  const auto* m = static_cast<const uint8_t*>(s.Memory());
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(m[i], 0) << i;
  EXPECT_EQ(m[5], 'a');

  // A large write grows past the first capacity step and keeps what was there.
  std::unique_ptr<uint8_t[]> big(new uint8_t[20000]);
  for (int i = 0; i < 20000; ++i)
    big[i] = uint8_t(i * 7);
  ASSERT_TRUE(s.WriteBuffer(big.get(), 20000));
  EXPECT_EQ(s.GetSize(), 20007);
  EXPECT_GE(s.Capacity(), 20007);
  ASSERT_TRUE(s.SetPosition(5));
  uint8_t out[4];
  ASSERT_TRUE(s.ReadBuffer(out, 4));
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], 7);

  // Shrinking pulls the position back to the new end; growing adds zeros.
  EXPECT_EQ(s.Seek(0, soEnd), 20007);
  ASSERT_TRUE(s.SetSize(6));
  EXPECT_EQ(s.GetPosition(), 6);
  ASSERT_TRUE(s.SetSize(12));
  EXPECT_EQ(s.GetPosition(), 6);
  uint8_t tail[6];
  ASSERT_TRUE(s.ReadBuffer(tail, 6));
  for (uint8_t t : tail)
    EXPECT_EQ(t, 0);
  EXPECT_FALSE(s.SetSize(-1));

  s.Clear();
  EXPECT_EQ(s.GetSize(), 0);
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(s.Memory(), nullptr);
}

TEST(TMemoryStream, SizesBeyondMemoryAreRefused) {
  TMemoryStream s;
  ASSERT_TRUE(s.WriteBuffer("xyz", 3));
  EXPECT_FALSE(s.SetSize(int64_t(1) << 50));
  EXPECT_EQ(s.GetSize(), 3);
  // A write at a position no memory can reach stores nothing.
  EXPECT_EQ(s.Seek(int64_t(1) << 50, soBeginning), int64_t(1) << 50);
  EXPECT_EQ(s.Write("q", 1), 0);
  EXPECT_EQ(s.GetSize(), 3);
  EXPECT_EQ(s.Seek(INT64_MAX, soCurrent), -1);  // would overflow: refused
}
