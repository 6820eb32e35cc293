#include "main/raster/ringBuf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "main/raster/blocks.h"
#include "main/raster/channel.h"
#include "main/raster/dynArray.h"
#include "main/raster/vtc.h"
#include "main/raster/warning.h"

namespace {

// ---- Ring buffer: sequences of operations ------------------------------------

enum class Op { Set, Add, Del, Last, Next, Restart, ClearFore, Realloc };

// One operation and what the ring must show after it. result is the
// operation's answer (1 true, 0 false; for ClearFore the count returned).
// window lists every value the counts claim, from the oldest history value to
// the farthest forward one, so the current value is window[back - 1]; with
// back 0 it lists the forward values, which are then not readable.
struct Step {
  Op op;
  int32_t a;  // the value of Set and Add; bk of Realloc
  int32_t b;  // fr of Realloc
  int32_t result;
  int32_t back;
  int32_t fore;
  std::vector<Cardinal> window;
};

struct Sequence {
  std::string name;
  int32_t bk, fr;
  std::vector<Step> steps;
};

int32_t apply(CRingBufDWORD& ring, const Step& s) {
  switch (s.op) {
    case Op::Set:
      return ring.setValue(Cardinal(s.a));
    case Op::Add:
      return ring.addValue(Cardinal(s.a));
    case Op::Del:
      return ring.delValue();
    case Op::Last:
      return ring.last();
    case Op::Next:
      return ring.next();
    case Op::Restart:
      return ring.restart();
    case Op::ClearFore:
      return ring.clearForeCnt();
    case Op::Realloc:
      return ring.realloc(s.a, s.b);
  }
  return -1;
}

// Checks the counts and reads every index the counts allow, and the first
// index beyond each end.
void expectWindow(const CRingBufDWORD& ring, int32_t back, int32_t fore,
                  const std::vector<Cardinal>& window) {
  EXPECT_EQ(ring.getBackCnt(), back);
  EXPECT_EQ(ring.getForeCnt(), fore);
  ASSERT_EQ(int32_t(window.size()), back + fore) << "bad table row";
  Cardinal v = 0xDEADBEEF;
  if (back == 0) {
    for (int32_t idx : {-1, 0, 1}) {
      EXPECT_FALSE(ring.getValue(idx, v)) << idx;
    }
    EXPECT_EQ(v, 0xDEADBEEFu);
    return;
  }
  for (int32_t i = 0; i < back + fore; i++) {
    const int32_t idx = i - (back - 1);
    ASSERT_TRUE(ring.getValue(idx, v)) << idx;
    EXPECT_EQ(v, window[size_t(i)]) << idx;
  }
  EXPECT_EQ(ring.getTopValue(), window[size_t(back - 1)]);
  v = 0xDEADBEEF;
  EXPECT_FALSE(ring.getValue(-back, v));
  EXPECT_FALSE(ring.getValue(fore + 1, v));
  EXPECT_EQ(v, 0xDEADBEEFu);
}

void runSequence(const Sequence& seq) {
  SCOPED_TRACE(seq.name);
  CRingBufDWORD ring(seq.bk, seq.fr);
  ASSERT_TRUE(ring.isValid());
  for (size_t i = 0; i < seq.steps.size(); i++) {
    SCOPED_TRACE("step " + std::to_string(i + 1));
    const Step& s = seq.steps[i];
    EXPECT_EQ(apply(ring, s), s.result);
    expectWindow(ring, s.back, s.fore, s.window);
  }
}

constexpr Op Set = Op::Set, Add = Op::Add, Del = Op::Del, Last = Op::Last, Next = Op::Next,
             Restart = Op::Restart, ClearFore = Op::ClearFore, Realloc = Op::Realloc;

// Slots are numbered from 0; the comments follow the cursor's slot.
TEST(CRingBuf, CountsThroughSequencesOfOperations) {
  const std::vector<Sequence> sequences = {
      {"history capped at backMax, add after last drops the forward values",
       3,
       2,
       {
           {Set, 10, 0, 1, 1, 0, {10}},          // s0
           {Add, 20, 0, 1, 2, 0, {10, 20}},      // s1
           {Add, 30, 0, 1, 3, 0, {10, 20, 30}},  // s2
           {Add, 40, 0, 1, 3, 0, {20, 30, 40}},  // s3; 10 out of reach
           {Last, 0, 0, 1, 2, 1, {20, 30, 40}},  // s2
           {Last, 0, 0, 1, 1, 2, {20, 30, 40}},  // s1
           {Add, 50, 0, 1, 2, 0, {20, 50}},      // s2 (held 30)
           {Next, 0, 0, 0, 2, 0, {20, 50}},      //
           {Del, 0, 0, 1, 1, 0, {20}},           // s1
           {Del, 0, 0, 1, 0, 0, {}},             // s0: empty
           {Del, 0, 0, 0, 0, 0, {}},             //
           {Last, 0, 0, 0, 0, 0, {}},            //
           {Set, 60, 0, 1, 1, 0, {60}},          // s0
       }},
      {"wrap-around both ways",
       3,
       2,
       {
           {Set, 10, 0, 1, 1, 0, {10}},           // s0
           {Add, 20, 0, 1, 2, 0, {10, 20}},       // s1
           {Add, 30, 0, 1, 3, 0, {10, 20, 30}},   // s2
           {Add, 40, 0, 1, 3, 0, {20, 30, 40}},   // s3
           {Add, 50, 0, 1, 3, 0, {30, 40, 50}},   // s4
           {Add, 60, 0, 1, 3, 0, {40, 50, 60}},   // s0: wrapped forward
           {Add, 70, 0, 1, 3, 0, {50, 60, 70}},   // s1
           {Last, 0, 0, 1, 2, 1, {50, 60, 70}},   // s0
           {Last, 0, 0, 1, 1, 2, {50, 60, 70}},   // s4: wrapped back
           {Last, 0, 0, 1, 0, 3, {50, 60, 70}},   // s3 (holds 40, out of reach)
           {Last, 0, 0, 0, 0, 3, {50, 60, 70}},   //
           {Next, 0, 0, 1, 1, 2, {50, 60, 70}},   // s4
           {Next, 0, 0, 1, 2, 1, {50, 60, 70}},   // s0
           {Next, 0, 0, 1, 3, 0, {50, 60, 70}},   // s1
           {Next, 0, 0, 0, 3, 0, {50, 60, 70}},   //
           {Last, 0, 0, 1, 2, 1, {50, 60, 70}},   // s0
           {ClearFore, 0, 0, 1, 2, 0, {50, 60}},  // returns the old count 1
           {ClearFore, 0, 0, 0, 2, 0, {50, 60}},  //
           {Restart, 0, 0, 1, 0, 0, {}},          // s0
           {Set, 5, 0, 1, 1, 0, {5}},             // s0
           {Add, 6, 0, 1, 2, 0, {5, 6}},          // s1
       }},
      {"set into an emptied ring keeps the forward values while they have room",
       3,
       2,
       {
           {Set, 1, 0, 1, 1, 0, {1}},         // s0
           {Add, 2, 0, 1, 2, 0, {1, 2}},      // s1
           {Last, 0, 0, 1, 1, 1, {1, 2}},     // s0
           {Last, 0, 0, 1, 0, 2, {1, 2}},     // s4: empty current slot
           {Set, 9, 0, 1, 1, 2, {9, 1, 2}},   // s4; forward count unchanged
           {Next, 0, 0, 1, 2, 1, {9, 1, 2}},  // s0
           {Next, 0, 0, 1, 3, 0, {9, 1, 2}},  // s1
       }},
      {"set into an emptied full ring drops the forward value it overwrites",
       3,
       0,
       {
           {Set, 1, 0, 1, 1, 0, {1}},         // s0
           {Add, 2, 0, 1, 2, 0, {1, 2}},      // s1
           {Add, 3, 0, 1, 3, 0, {1, 2, 3}},   // s2
           {Last, 0, 0, 1, 2, 1, {1, 2, 3}},  // s1
           {Last, 0, 0, 1, 1, 2, {1, 2, 3}},  // s0
           {Last, 0, 0, 1, 0, 3, {1, 2, 3}},  // s2: the slot of 3
           // 9 replaces 3, so only two forward values remain; counting three
           // would let next and getValue (3) return 9 for 3.
           {Set, 9, 0, 1, 1, 2, {9, 1, 2}},   // s2
           {Next, 0, 0, 1, 2, 1, {9, 1, 2}},  // s0
           {Next, 0, 0, 1, 3, 0, {9, 1, 2}},  // s1
           {Next, 0, 0, 0, 3, 0, {9, 1, 2}},  //
       }},
      {"realloc keeps the newest history",
       3,
       2,
       {
           {Set, 10, 0, 1, 1, 0, {10}},
           {Add, 20, 0, 1, 2, 0, {10, 20}},
           {Add, 30, 0, 1, 3, 0, {10, 20, 30}},
           {Add, 40, 0, 1, 3, 0, {20, 30, 40}},
           {Realloc, 2, 1, 1, 2, 0, {30, 40}},  // new s0 30, s1 40 (current)
           {Add, 50, 0, 1, 2, 0, {40, 50}},     // s2; capped at the new backMax
           {Last, 0, 0, 1, 1, 1, {40, 50}},     // s1
           {Realloc, 2, 1, 1, 1, 1, {40, 50}},  // same capacities: unchanged
           {Realloc, 1, 0, 1, 1, 0, {40}},      // forward value not kept
           {Add, 60, 0, 1, 1, 0, {60}},         // one slot: overwrites 40
           {Realloc, 0, 1, 0, 1, 0, {60}},      // refused
           {Realloc, 2, -1, 0, 1, 0, {60}},     // refused
           {Realloc, 4, 4, 1, 1, 0, {60}},      // grows
           {Add, 70, 0, 1, 2, 0, {60, 70}},
           {Add, 80, 0, 1, 3, 0, {60, 70, 80}},
       }},
      {"realloc keeps forward values across the wrap",
       3,
       2,
       {
           {Set, 10, 0, 1, 1, 0, {10}},             // s0
           {Add, 20, 0, 1, 2, 0, {10, 20}},         // s1
           {Add, 30, 0, 1, 3, 0, {10, 20, 30}},     // s2
           {Add, 40, 0, 1, 3, 0, {20, 30, 40}},     // s3
           {Add, 50, 0, 1, 3, 0, {30, 40, 50}},     // s4
           {Add, 60, 0, 1, 3, 0, {40, 50, 60}},     // s0
           {Last, 0, 0, 1, 2, 1, {40, 50, 60}},     // s4
           {Realloc, 2, 1, 1, 2, 1, {40, 50, 60}},  // new s0 40, s1 50 (current), s2 60
           // Stepping through the kept forward value takes backCnt past
           // backMax; the three values still have a slot each.
           {Next, 0, 0, 1, 3, 0, {40, 50, 60}},  // s2
           {Add, 70, 0, 1, 2, 0, {60, 70}},      // s0 (held 40); back to backMax
           {Last, 0, 0, 1, 1, 1, {60, 70}},      // s2
           {Last, 0, 0, 1, 0, 2, {60, 70}},      // s1
           {Realloc, 4, 4, 0, 0, 2, {60, 70}},   // forward values without a current one
           {Next, 0, 0, 1, 1, 1, {60, 70}},      // s2
       }},
      {"realloc grows a wrapped ring",
       2,
       0,
       {
           {Set, 1, 0, 1, 1, 0, {1}},         // s0
           {Add, 2, 0, 1, 2, 0, {1, 2}},      // s1
           {Add, 3, 0, 1, 2, 0, {2, 3}},      // s0
           {Realloc, 4, 2, 1, 2, 0, {2, 3}},  // new s0 2, s1 3
           {Add, 4, 0, 1, 3, 0, {2, 3, 4}},
           {Add, 5, 0, 1, 4, 0, {2, 3, 4, 5}},
           {Add, 6, 0, 1, 4, 0, {3, 4, 5, 6}},  // s4
           {Realloc, 3, 1, 1, 3, 0, {4, 5, 6}},
       }},
      {"realloc trims forward values",
       4,
       4,
       {
           {Set, 1, 0, 1, 1, 0, {1}},
           {Add, 2, 0, 1, 2, 0, {1, 2}},
           {Add, 3, 0, 1, 3, 0, {1, 2, 3}},
           {Add, 4, 0, 1, 4, 0, {1, 2, 3, 4}},
           {Last, 0, 0, 1, 3, 1, {1, 2, 3, 4}},
           {Last, 0, 0, 1, 2, 2, {1, 2, 3, 4}},
           {Last, 0, 0, 1, 1, 3, {1, 2, 3, 4}},
           {Realloc, 2, 2, 1, 1, 2, {1, 2, 3}},  // the nearest two forward values
           {Next, 0, 0, 1, 2, 1, {1, 2, 3}},
           {Next, 0, 0, 1, 3, 0, {1, 2, 3}},  // past backMax 2, within 4 slots
           {Next, 0, 0, 0, 3, 0, {1, 2, 3}},
       }},
  };
  for (const Sequence& seq : sequences)
    runSequence(seq);
}

// The ring 10, 20, 30, 40 of capacities (3, 2) that the refusals must keep.
void fill10to40(CRingBufDWORD& ring) {
  ASSERT_TRUE(ring.setValue(10));
  for (Cardinal v : {20u, 30u, 40u})
    ASSERT_TRUE(ring.addValue(v));
}

TEST(CRingBuf, AllocRefusesBadCapacitiesAndKeepsTheRing) {
  struct Case {
    uint32_t elm;
    int32_t bk, fr;
  };
  const Case refused[] = {
      {4, 0, 5},                  // nothing behind the cursor
      {4, -1, 5},                 //
      {0, 3, 2},                  // no element size
      {4, 3, -1},                 // fewer slots than backMax
      {4, 3, -3},                 // no slot at all
      {65536, 65536, 0},          // 2^32 bytes: bufLen would wrap to 0
      {4, INT32_MAX, 1},          // more slots than the counters can count
      {1, INT32_MAX, INT32_MAX},  // bk + fr overflows 32 bits
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(std::to_string(c.elm) + " " + std::to_string(c.bk) + " " + std::to_string(c.fr));
    CRingBufDWORD ring(3, 2);
    fill10to40(ring);
    EXPECT_FALSE(static_cast<CRingBuf&>(ring).alloc(c.elm, c.bk, c.fr));
    EXPECT_EQ(ring.getBackMax(), 3);
    EXPECT_EQ(ring.getForeMax(), 2);
    EXPECT_EQ(ring.getBufLen(), 20u);
    expectWindow(ring, 3, 0, {20, 30, 40});
  }
}

TEST(CRingBuf, AllocStartsEmptyAtTheFirstSlot) {
  CRingBufDWORD ring(3, 2);
  fill10to40(ring);
  ASSERT_TRUE(ring.alloc(2, 1));
  EXPECT_EQ(ring.getBufLen(), 12u);
  EXPECT_EQ(ring.getElmLen(), 4u);
  expectWindow(ring, 0, 0, {});
  // New memory reads 0, the same on every run.
  EXPECT_EQ(ring.getTopValue(), 0u);
  ASSERT_TRUE(ring.setValue(7));
  ASSERT_TRUE(ring.addValue(8));
  ASSERT_TRUE(ring.addValue(9));  // wraps onto 7
  expectWindow(ring, 2, 0, {8, 9});
}

TEST(CRingBuf, ReallocRefusesBadCapacitiesAndKeepsTheRing) {
  struct Case {
    int32_t bk, fr;
  };
  const Case refused[] = {{0, 1}, {-2, 5}, {3, -1}, {INT32_MAX, 1}, {1 << 30, 0}};
  for (const Case& c : refused) {
    SCOPED_TRACE(std::to_string(c.bk) + " " + std::to_string(c.fr));
    CRingBufDWORD ring(3, 2);
    fill10to40(ring);
    ASSERT_TRUE(ring.last());
    EXPECT_FALSE(ring.realloc(c.bk, c.fr));
    EXPECT_EQ(ring.getBackMax(), 3);
    EXPECT_EQ(ring.getForeMax(), 2);
    expectWindow(ring, 2, 1, {20, 30, 40});
  }
}

TEST(CRingBuf, ReallocSetsCapacitiesAndByteSize) {
  CRingBuf ring(6, 2, 2);
  ASSERT_TRUE(ring.realloc(5, 3));
  EXPECT_EQ(ring.getBackMax(), 5);
  EXPECT_EQ(ring.getForeMax(), 3);
  EXPECT_EQ(ring.getBufLen(), 48u);
  EXPECT_TRUE(ring.isValid());
}

TEST(CRingBuf, WithoutMemoryEveryOperationFails) {
  CRingBufDWORD ring;
  EXPECT_FALSE(ring.isValid());
  Cardinal v = 77;
  EXPECT_FALSE(ring.setValue(1));
  EXPECT_FALSE(ring.addValue(1));
  EXPECT_FALSE(ring.delValue());
  EXPECT_FALSE(ring.last());
  EXPECT_FALSE(ring.next());
  EXPECT_FALSE(ring.restart());
  EXPECT_FALSE(ring.getValue(0, v));
  EXPECT_EQ(v, 77u);
  EXPECT_EQ(ring.clearForeCnt(), 0);
  EXPECT_EQ(ring.getBackCnt(), 0);
  // The unchecked read has no slot to read: a bug caught in debug builds,
  // answered with 0 otherwise.
  EXPECT_DEBUG_DEATH(EXPECT_EQ(ring.getTopValue(), 0u), "");

  // A ring refused at construction is just as empty, and can still be
  // allocated.
  CRingBufDWORD refused(0, 5);
  EXPECT_FALSE(refused.isValid());
  EXPECT_FALSE(refused.setValue(1));
  ASSERT_TRUE(refused.alloc(1, 0));
  EXPECT_TRUE(refused.setValue(1));
}

TEST(CRingBuf, ReallocGivesAnUnallocatedRingItsMemory) {
  CRingBufDWORD ring;
  ASSERT_TRUE(ring.realloc(2, 1));
  EXPECT_TRUE(ring.isValid());
  EXPECT_EQ(ring.getBufLen(), 12u);
  expectWindow(ring, 0, 0, {});
  ASSERT_TRUE(ring.setValue(5));
  expectWindow(ring, 1, 0, {5});

  // An emptied ring (restart) reallocates to an empty ring as well.
  ASSERT_TRUE(ring.restart());
  ASSERT_TRUE(ring.realloc(4, 0));
  EXPECT_TRUE(ring.isValid());
  expectWindow(ring, 0, 0, {});
}

TEST(CRingBuf, FreeBufForgetsEverythingIncludingTheElementSize) {
  CRingBufDWORD ring(3, 2);
  fill10to40(ring);
  ring.freeBuf();
  EXPECT_FALSE(ring.isValid());
  EXPECT_EQ(ring.getBufLen(), 0u);
  EXPECT_EQ(ring.getElmLen(), 0u);
  EXPECT_EQ(ring.getBackMax(), 0);
  EXPECT_EQ(ring.getForeMax(), 0);
  EXPECT_EQ(ring.getBackCnt(), 0);
  EXPECT_EQ(ring.getForeCnt(), 0);
  // Without an element size realloc cannot make a ring; alloc can.
  EXPECT_FALSE(ring.realloc(3, 2));
  ASSERT_TRUE(ring.alloc(3, 2));
  EXPECT_TRUE(ring.setValue(1));
}

TEST(CRingBuf, GetValueRefusesExtremeIndices) {
  CRingBufDWORD ring(3, 2);
  fill10to40(ring);
  ASSERT_TRUE(ring.last());
  Cardinal v = 1;
  for (int32_t idx : {INT32_MIN, INT32_MIN + 1, -3, 2, INT32_MAX}) {
    EXPECT_FALSE(ring.getValue(idx, v)) << idx;
  }
  EXPECT_EQ(v, 1u);
}

// Elements of any size are copied whole, through wrap-around and realloc.
TEST(CRingBuf, CopiesWholeElementsOfAnySize) {
  struct Elem {
    int32_t a, b, c;
  };
  static_assert(sizeof(Elem) == 12);
  CRingBuf ring(sizeof(Elem), 2, 0);
  const Elem e1{1, 2, 3}, e2{4, 5, 6}, e3{7, 8, 9};
  ASSERT_TRUE(ring.setValue(&e1));
  ASSERT_TRUE(ring.addValue(&e2));
  ASSERT_TRUE(ring.addValue(&e3));  // wraps onto e1
  Elem got{};
  ASSERT_TRUE(ring.getValue(-1, &got));
  EXPECT_EQ(std::memcmp(&got, &e2, sizeof(Elem)), 0);
  ASSERT_TRUE(ring.realloc(3, 1));
  EXPECT_EQ(ring.getBufLen(), 48u);
  ASSERT_TRUE(ring.getTopValue(&got));
  EXPECT_EQ(std::memcmp(&got, &e3, sizeof(Elem)), 0);
  ASSERT_TRUE(ring.getValue(-1, &got));
  EXPECT_EQ(std::memcmp(&got, &e2, sizeof(Elem)), 0);
  EXPECT_FALSE(ring.getValue(-2, &got));
}

// The 32-bit operations copy 4 bytes; a ring given another element size
// through the base class must not have them copy past its slots or the value.
TEST(CRingBuf, DwordOperationsNeedFourByteElements) {
  CRingBufDWORD ring(3, 2);
  ASSERT_TRUE(static_cast<CRingBuf&>(ring).alloc(2, 3, 0));
  EXPECT_FALSE(ring.setValue(1));
  EXPECT_FALSE(ring.addValue(1));
  Cardinal v = 5;
  EXPECT_FALSE(ring.getValue(0, v));
  EXPECT_EQ(v, 5u);
  EXPECT_DEBUG_DEATH(EXPECT_EQ(ring.getTopValue(), 0u), "");
}

// ---- SByteRect ----------------------------------------------------------------

// A record freed at the end of the test.
struct ByteRectTest : ::testing::Test {
  SByteRect r;
  void SetUp() override { ByteRectInit(r); }
  void TearDown() override { ByteRectFree(r); }
};

// A channel whose pixel (x, y) is x + 10 * y.
void fillCoordinates(TChannel& ch) {
  for (int32_t y = 0; y < ch.Height(); y++) {
    for (int32_t x = 0; x < ch.Width(); x++)
      *ch.seek(x, y) = uint8_t(x + 10 * y);
  }
}

std::vector<uint8_t> recordBytes(const SByteRect& r) {
  return std::vector<uint8_t>(r.data, r.data + ByteRectByteSize(r));
}

std::vector<uint8_t> channelBytes(const TChannel& ch) {
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < ch.Height(); y++) {
    for (int32_t x = 0; x < ch.Width(); x++)
      out.push_back(ch.getColor(x, y));
  }
  return out;
}

TEST_F(ByteRectTest, AllocKeepsMemoryOfTheSameSizeAndRefusesBadSizes) {
  ASSERT_TRUE(ByteRectAlloc(r, 3, 2));
  EXPECT_TRUE(ByteRectIsValid(r));
  EXPECT_EQ(ByteRectByteSize(r), 6);
  uint8_t* const first = r.data;
  ASSERT_TRUE(ByteRectAlloc(r, 3, 2));
  EXPECT_EQ(r.data, first);
  EXPECT_EQ(ByteRectItem(r, 2, 1), first + 5);

  // Refused sizes leave the record as it was.
  const sSize refused[] = {{-1, 2}, {2, -1}, {INT32_MAX, INT32_MAX}, {1 << 20, (1 << 20) + 1}};
  for (const sSize& s : refused) {
    EXPECT_FALSE(ByteRectAlloc(r, s.x, s.y)) << s.x << " x " << s.y;
    EXPECT_EQ(r.data, first);
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(r.height, 2);
  }

  ASSERT_TRUE(ByteRectAlloc(r, 2, 5));
  EXPECT_EQ(ByteRectByteSize(r), 10);
}

TEST_F(ByteRectTest, DetachHandsOverAndAttachTakesOver) {
  ASSERT_TRUE(ByteRectAlloc(r, 4, 4));
  uint8_t* p = ByteRectDetach(r);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(ByteRectIsValid(r));
  EXPECT_EQ(r.width, 0);
  EXPECT_EQ(r.height, 0);
  EXPECT_EQ(ByteRectByteSize(r), 0);

  ASSERT_TRUE(ByteRectAttach(r, sSize{4, 4}, p));
  EXPECT_EQ(r.data, p);
  EXPECT_EQ(ByteRectByteSize(r), 16);
  // Attaching the block already held must not free it.
  ASSERT_TRUE(ByteRectAttach(r, sSize{2, 8}, p));
  EXPECT_EQ(r.data, p);
  EXPECT_EQ(r.width, 2);
  std::memset(r.data, 1, 16);

  // A negative size is refused and the block stays the caller's.
  uint8_t* q = nullptr;
  ASSERT_TRUE(TryGetMem(q, 4));
  EXPECT_FALSE(ByteRectAttach(r, sSize{-2, -2}, q));
  EXPECT_EQ(r.data, p);
  FreeMem(q);

  // Attaching another block frees the old one (the sanitizer sees a leak
  // otherwise).
  ASSERT_TRUE(TryGetMem(q, 6));
  ASSERT_TRUE(ByteRectAttach(r, sSize{3, 2}, q));
  EXPECT_EQ(r.data, q);
}

TEST_F(ByteRectTest, SaveChannelKeepsOnlyTheInsidePart) {
  TChannel ch(6, 4);
  fillCoordinates(ch);

  sBox box{-2, 1, 5, 10};
  ASSERT_TRUE(ByteRectSaveChannel(r, ch, box));
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 1);
  EXPECT_EQ(box.w, 3);
  EXPECT_EQ(box.h, 3);
  EXPECT_EQ(r.width, 3);
  EXPECT_EQ(r.height, 3);
  EXPECT_EQ(recordBytes(r), (std::vector<uint8_t>{10, 11, 12, 20, 21, 22, 30, 31, 32}));

  // A width whose end overflows 32 bits still clips to the channel's edge.
  sBox wide{4, 2, INT32_MAX, 1};
  ASSERT_TRUE(ByteRectSaveChannel(r, ch, wide));
  EXPECT_EQ(wide.w, 2);
  EXPECT_EQ(recordBytes(r), (std::vector<uint8_t>{24, 25}));
}

TEST_F(ByteRectTest, SaveChannelOfNothingChangesNothing) {
  TChannel ch(6, 4);
  fillCoordinates(ch);
  ASSERT_TRUE(ByteRectAlloc(r, 2, 2));
  uint8_t* const before = r.data;
  const sBox outside[] = {{6, 0, 3, 3}, {-3, 0, 3, 3}, {0, 4, 1, 1}, {1, 1, 0, 2}, {1, 1, 2, -1}};
  for (const sBox& b : outside) {
    sBox box = b;
    EXPECT_FALSE(ByteRectSaveChannel(r, ch, box)) << b.x << "," << b.y << "," << b.w << "," << b.h;
    EXPECT_EQ(r.data, before);
    EXPECT_EQ(r.width, 2);
  }
  TChannel empty;
  sBox box{0, 0, 1, 1};
  EXPECT_FALSE(ByteRectSaveChannel(r, empty, box));
}

TEST_F(ByteRectTest, RestoreChannelPutsTheMatchingPartBack) {
  ASSERT_TRUE(ByteRectAlloc(r, 3, 2));
  for (int i = 0; i < 6; i++)
    r.data[i] = uint8_t(i + 1);  // rows 1 2 3 / 4 5 6

  // Placed at (-1, 3) in a 4 x 4 channel: only record row 0, columns 1 and 2
  // land inside, at (0, 3) and (1, 3).
  TChannel ch(4, 4);
  ch.PixelFill(0);
  ASSERT_TRUE(ByteRectRestoreChannel(r, ch, sBox{-1, 3, 99, 99}));
  EXPECT_EQ(channelBytes(ch), (std::vector<uint8_t>{0, 0, 0, 0,  //
                                                    0, 0, 0, 0,  //
                                                    0, 0, 0, 0,  //
                                                    2, 3, 0, 0}));

  // Past the right and bottom edges.
  ch.PixelFill(0);
  ASSERT_TRUE(ByteRectRestoreChannel(r, ch, sBox{2, 1, 0, 0}));
  EXPECT_EQ(channelBytes(ch), (std::vector<uint8_t>{0, 0, 0, 0,  //
                                                    0, 0, 1, 2,  //
                                                    0, 0, 4, 5,  //
                                                    0, 0, 0, 0}));

  // Nothing inside, even where x + width overflows: no pixel changes.
  ch.PixelFill(9);
  for (const sBox& b :
       {sBox{4, 0, 0, 0}, sBox{-3, 0, 0, 0}, sBox{0, -2, 0, 0}, sBox{INT32_MAX - 1, 0, 0, 0}}) {
    EXPECT_FALSE(ByteRectRestoreChannel(r, ch, b)) << b.x << "," << b.y;
  }
  EXPECT_EQ(channelBytes(ch), std::vector<uint8_t>(16, 9));

  SByteRect empty;
  ByteRectInit(empty);
  EXPECT_FALSE(ByteRectRestoreChannel(empty, ch, sBox{0, 0, 4, 4}));
}

TEST_F(ByteRectTest, SaveAndRestoreChannelRoundTrip) {
  TChannel ch(7, 5);
  fillCoordinates(ch);
  const std::vector<uint8_t> original = channelBytes(ch);
  sBox box{2, 1, 4, 3};
  ASSERT_TRUE(ByteRectSaveChannel(r, ch, box));
  ch.PixelFill(0);
  ASSERT_TRUE(ByteRectRestoreChannel(r, ch, box));
  for (int32_t y = 0; y < 5; y++) {
    for (int32_t x = 0; x < 7; x++) {
      const bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
      EXPECT_EQ(ch.getColor(x, y), inside ? original[size_t(x + 7 * y)] : 0) << x << "," << y;
    }
  }
}

// ---- SByteRect and the alpha of tiled images ------------------------------------

// Lets the next `allowed` tile commits succeed and fails the rest, while it
// exists.
int gTileCommitsAllowed = 0;
class TileMemoryRunsOut {
 public:
  explicit TileMemoryRunsOut(int allowed)
      : FPrevious(detail::SetTileMemoryGate([](uint64_t) { return gTileCommitsAllowed-- > 0; })) {
    gTileCommitsAllowed = allowed;
  }
  ~TileMemoryRunsOut() { detail::SetTileMemoryGate(FPrevious); }

 private:
  detail::fptrTileMemoryGate FPrevious;
};

// The committed tiles, one character per tile ('#' committed), rows by '/'.
std::string commitArt(const CBlockImage& img) {
  std::string out;
  for (int32_t r = 0; r < img.RepeatSize().y; ++r) {
    if (r > 0) out += '/';
    for (int32_t c = 0; c < img.RepeatSize().x; ++c) {
      out += img.seekBlockBP(c, r)->commit ? '#' : '.';
    }
  }
  return out;
}

// Every pixel of the image, row by row.
std::vector<Cardinal> imagePixels(const CBlockVMTC& img) {
  std::vector<Cardinal> out;
  for (int32_t y = 0; y < img.Height(); y++) {
    for (int32_t x = 0; x < img.Width(); x++)
      out.push_back(img.getColor(x, y));
  }
  return out;
}

// The 100 x 70 image of these tests has a grid of 4 x 3 tiles of 32 pixels;
// tile (3, 2) holds the 4 x 6 pixels from (96, 64).
struct ByteRectAlphaTest : ByteRectTest {
  CBlockVMTC img{100, 70};
  void SetUp() override {
    ByteRectTest::SetUp();
    ASSERT_TRUE(img.isEnable());
  }
};

TEST_F(ByteRectAlphaTest, SaveAlphaReadsBackgroundsAndPixelsWithoutCommitting) {
  ASSERT_TRUE(img.PixelFill(0x40FFFFFF));
  img.setPixel(40, 0, 0x80112233);
  ASSERT_EQ(commitArt(img), ".#../..../....");

  // From x = 30 in tile 0 (background only) into tile 1 (committed).
  sBox box{30, -5, 12, 7};
  ASSERT_TRUE(ByteRectSaveAlpha(r, img, box));
  EXPECT_EQ(box.x, 30);
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.w, 12);
  EXPECT_EQ(box.h, 2);
  std::vector<uint8_t> expected(24, 0x40);
  expected[10] = 0x80;  // (40, 0)
  EXPECT_EQ(recordBytes(r), expected);
  EXPECT_EQ(commitArt(img), ".#../..../....");
  EXPECT_EQ(img.getImageDataBytes(), 4096u);

  // The edge tile: only the pixels inside the image.
  sBox edge{90, 60, 50, 50};
  ASSERT_TRUE(ByteRectSaveAlpha(r, img, edge));
  EXPECT_EQ(r.width, 10);
  EXPECT_EQ(r.height, 10);
  EXPECT_EQ(recordBytes(r), std::vector<uint8_t>(100, 0x40));
  EXPECT_EQ(commitArt(img), ".#../..../....");
}

TEST_F(ByteRectAlphaTest, SaveAlphaOfNothingChangesNothing) {
  ASSERT_TRUE(ByteRectAlloc(r, 2, 2));
  uint8_t* const before = r.data;
  for (const sBox& b :
       {sBox{100, 0, 5, 5}, sBox{-5, 0, 5, 5}, sBox{0, 70, 1, 1}, sBox{10, 10, 0, 3}}) {
    sBox box = b;
    EXPECT_FALSE(ByteRectSaveAlpha(r, img, box)) << b.x << "," << b.y;
    EXPECT_EQ(r.data, before);
  }
  CBlockVMTC disabled(0, 0);
  ASSERT_FALSE(disabled.isEnable());
  sBox box{0, 0, 1, 1};
  EXPECT_FALSE(ByteRectSaveAlpha(r, disabled, box));
}

TEST_F(ByteRectAlphaTest, RestoreAlphaKeepsColoursAndTakesTheRecordsAlpha) {
  img.setPixel(31, 1, 0xFF123456);
  ASSERT_TRUE(ByteRectAlloc(r, 3, 2));
  const uint8_t bytes[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
  std::memcpy(r.data, bytes, 6);

  // Across the edge of tiles 0 and 1; box's size plays no part.
  ASSERT_TRUE(ByteRectRestoreAlpha(r, img, sBox{30, 1, 1, 1}));
  EXPECT_EQ(img.getColor(30, 1), 0x10FFFFFFu);
  EXPECT_EQ(img.getColor(31, 1), 0x20123456u);
  EXPECT_EQ(img.getColor(32, 1), 0x30FFFFFFu);
  EXPECT_EQ(img.getColor(30, 2), 0x40FFFFFFu);
  EXPECT_EQ(img.getColor(31, 2), 0x50FFFFFFu);
  EXPECT_EQ(img.getColor(32, 2), 0x60FFFFFFu);
  EXPECT_EQ(img.getColor(33, 1), 0x00FFFFFFu);
  EXPECT_EQ(img.getColor(29, 1), 0x00FFFFFFu);
  EXPECT_EQ(commitArt(img), "##../..../....");

  // Partly outside: placed at (-1, 68), only record columns 1 and 2 of both
  // rows land inside, at x = 0 and 1 of rows 68 and 69.
  ASSERT_TRUE(ByteRectRestoreAlpha(r, img, sBox{-1, 68, 0, 0}));
  EXPECT_EQ(img.getColor(0, 68), 0x20FFFFFFu);
  EXPECT_EQ(img.getColor(1, 68), 0x30FFFFFFu);
  EXPECT_EQ(img.getColor(0, 69), 0x50FFFFFFu);
  EXPECT_EQ(img.getColor(1, 69), 0x60FFFFFFu);
  EXPECT_EQ(img.getColor(2, 68), 0x00FFFFFFu);
}

TEST_F(ByteRectAlphaTest, RestoreAlphaLeavesUniformTilesWithoutMemory) {
  // Bytes equal to the background's alpha change nothing and commit nothing.
  ASSERT_TRUE(ByteRectAlloc(r, 40, 40));
  std::memset(r.data, 0x00, 1600);
  ASSERT_TRUE(ByteRectRestoreAlpha(r, img, sBox{10, 10, 0, 0}));
  EXPECT_EQ(commitArt(img), "..../..../....");

  // A whole tile of one alpha becomes that tile's background.
  ASSERT_TRUE(ByteRectAlloc(r, 32, 32));
  std::memset(r.data, 0x80, 1024);
  ASSERT_TRUE(ByteRectRestoreAlpha(r, img, sBox{32, 0, 0, 0}));
  EXPECT_EQ(commitArt(img), "..../..../....");
  EXPECT_EQ(img.getColor(32, 0), 0x80FFFFFFu);
  EXPECT_EQ(img.getColor(63, 31), 0x80FFFFFFu);
  EXPECT_EQ(img.getColor(31, 0), 0x00FFFFFFu);
  EXPECT_EQ(img.getColor(64, 0), 0x00FFFFFFu);

  // A painted tile made uniform again is released.
  img.setPixel(0, 0, 0x7FFFFFFF);
  ASSERT_EQ(commitArt(img), "#.../..../....");
  std::memset(r.data, 0x00, 1024);
  ASSERT_TRUE(ByteRectRestoreAlpha(r, img, sBox{0, 0, 0, 0}));
  EXPECT_EQ(commitArt(img), "..../..../....");
  EXPECT_EQ(img.getColor(0, 0), 0x00FFFFFFu);

  // The edge tile keeps its memory: beyond the image edge it still holds the
  // old background.
  ASSERT_TRUE(ByteRectAlloc(r, 4, 6));
  std::memset(r.data, 0x80, 24);
  ASSERT_TRUE(ByteRectRestoreAlpha(r, img, sBox{96, 64, 0, 0}));
  EXPECT_EQ(commitArt(img), "..../..../...#");
  EXPECT_EQ(img.getColor(99, 69), 0x80FFFFFFu);
}

TEST_F(ByteRectAlphaTest, RestoreAlphaOfNothingChangesNothing) {
  ASSERT_TRUE(ByteRectAlloc(r, 3, 3));
  std::memset(r.data, 0x80, 9);
  for (const sBox& b :
       {sBox{100, 0, 0, 0}, sBox{-3, 5, 0, 0}, sBox{5, 70, 0, 0}, sBox{INT32_MAX - 1, 0, 0, 0}}) {
    EXPECT_FALSE(ByteRectRestoreAlpha(r, img, b)) << b.x << "," << b.y;
  }
  SByteRect empty;
  ByteRectInit(empty);
  EXPECT_FALSE(ByteRectRestoreAlpha(empty, img, sBox{0, 0, 0, 0}));
  EXPECT_EQ(commitArt(img), "..../..../....");
  EXPECT_EQ(imagePixels(img), std::vector<Cardinal>(7000, 0x00FFFFFF));
}

// A restore that cannot commit every tile it changes changes none, and warns
// once for the whole operation.
TEST_F(ByteRectAlphaTest, RestoreAlphaIsAllOrNothingWhenTileMemoryRunsOut) {
  img.setPixel(50, 40, 0xFF0000FF);
  const std::vector<Cardinal> before = imagePixels(img);
  ASSERT_TRUE(ByteRectAlloc(r, 100, 70));
  std::memset(r.data, 0xFF, 7000);
  WarningCollector warnings;
  {
    TileMemoryRunsOut fiveMore(5);
    EXPECT_FALSE(ByteRectRestoreAlpha(r, img, sBox{0, 0, 0, 0}));
  }
  EXPECT_EQ(warnings.count(), 1);
  EXPECT_EQ(commitArt(img), "..../.#../....");
  EXPECT_EQ(imagePixels(img), before);
}

TEST_F(ByteRectAlphaTest, SwapAlphaTwiceRestoresImageAndRecord) {
  img.setPixel(5, 5, 0xFF010203);
  ASSERT_TRUE(ByteRectAlloc(r, 100, 70));
  std::memset(r.data, 0, 7000);
  *ByteRectItem(r, 40, 3) = 0x99;
  *ByteRectItem(r, 97, 65) = 0x22;
  const std::vector<uint8_t> record = recordBytes(r);
  const std::vector<Cardinal> image = imagePixels(img);

  {
    // Only the two tiles whose alpha changes need new memory; the others keep
    // their background, also on a huge, mostly empty layer.
    TileMemoryRunsOut twoMore(2);
    ASSERT_TRUE(ByteRectSwapAlpha(r, img));
  }
  EXPECT_EQ(img.getColor(5, 5), 0x00010203u);
  EXPECT_EQ(img.getColor(40, 3), 0x99FFFFFFu);
  EXPECT_EQ(img.getColor(97, 65), 0x22FFFFFFu);
  EXPECT_EQ(img.getColor(6, 5), 0x00FFFFFFu);
  std::vector<uint8_t> swapped(7000, 0);
  swapped[5 + 5 * 100] = 0xFF;
  EXPECT_EQ(recordBytes(r), swapped);
  EXPECT_EQ(commitArt(img), "##../..../...#");

  ASSERT_TRUE(ByteRectSwapAlpha(r, img));
  EXPECT_EQ(recordBytes(r), record);
  EXPECT_EQ(imagePixels(img), image);
  // Tiles 1 and the edge tile are uniform again (the edge tile's memory
  // beyond the image kept the background) and are released.
  EXPECT_EQ(commitArt(img), "#.../..../....");
}

TEST_F(ByteRectAlphaTest, SwapAlphaNeedsARecordOfTheImagesSize) {
  img.setPixel(5, 5, 0xFF010203);
  const std::vector<Cardinal> before = imagePixels(img);
  for (const sSize& s : {sSize{99, 70}, sSize{100, 71}, sSize{70, 100}}) {
    ASSERT_TRUE(ByteRectAlloc(r, s.x, s.y));
    std::memset(r.data, 0x33, size_t(ByteRectByteSize(r)));
    EXPECT_FALSE(ByteRectSwapAlpha(r, img)) << s.x << " x " << s.y;
    EXPECT_EQ(recordBytes(r), std::vector<uint8_t>(size_t(ByteRectByteSize(r)), 0x33));
  }
  SByteRect empty;
  ByteRectInit(empty);
  EXPECT_FALSE(ByteRectSwapAlpha(empty, img));
  EXPECT_EQ(imagePixels(img), before);
  EXPECT_EQ(commitArt(img), "#.../..../....");
}

TEST_F(ByteRectAlphaTest, SwapAlphaIsAllOrNothingWhenTileMemoryRunsOut) {
  ASSERT_TRUE(ByteRectAlloc(r, 100, 70));
  std::memset(r.data, 0x80, 7000);
  WarningCollector warnings;
  {
    TileMemoryRunsOut oneMore(1);
    EXPECT_FALSE(ByteRectSwapAlpha(r, img));
  }
  EXPECT_EQ(warnings.count(), 1);
  EXPECT_EQ(commitArt(img), "..../..../....");
  EXPECT_EQ(imagePixels(img), std::vector<Cardinal>(7000, 0x00FFFFFF));
  EXPECT_EQ(recordBytes(r), std::vector<uint8_t>(7000, 0x80));
}

TEST_F(ByteRectAlphaTest, SaveAndRestoreAlphaRoundTrip) {
  for (int32_t i = 0; i < 60; i++)
    img.setPixel(i + 20, i, 0x01000000u * Cardinal(i * 4 + 3) | 0x00ABCDEFu);
  const std::vector<Cardinal> before = imagePixels(img);
  sBox box{10, 0, 80, 70};
  ASSERT_TRUE(ByteRectSaveAlpha(r, img, box));
  for (int32_t y = 0; y < 70; y++) {
    for (int32_t x = 10; x < 90; x++)
      img.setPixel(x, y, img.getColor(x, y) & 0x00FFFFFFu);
  }
  ASSERT_TRUE(ByteRectRestoreAlpha(r, img, box));
  EXPECT_EQ(imagePixels(img), before);
}

}  // namespace
