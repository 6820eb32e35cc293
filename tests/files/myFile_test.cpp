/*
 * Tests the chunked-stream primitives, the wide and code-page string readers, TMyFile and
 * TMyMemory with gtest. Byte images are built by hand with Put32, Chunk and Cat, loaded into
 * memory streams and handed to the readers, whose result codes, outputs and final positions are
 * compared with traced expectations. Writers are checked the other way round: the bytes they leave
 * in a stream are compared with a hand-built image. TLimitedStream injects short writes and
 * failing seeks, so failure paths such as the rollback in WriteTruncatingOnFailure can be reached
 * without a real full disk. FileTest cases take their paths from CFileTestDir's scratch directory.
 */
#include "main/files/myFile.h"

#include "main/raster/vclUtil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/fileTestDir.h"
#include "support/memoryStreams.h"

namespace {

using testsupport::CFileTestDir;
using testsupport::ReadFile;

using Bytes = std::vector<uint8_t>;
using testsupport::StreamBytes;

// Appends v low byte first, so Put32(b, 8) appends 8, 0, 0, 0. This is the little-endian layout
// the chunk sizes and the TMyFile and TMyMemory values are expected in.
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(uint8_t(v >> (8 * i)));
}

// tag, size, then body.
Bytes Chunk(const char (&tag)[5], int32_t size, const Bytes& body) {
  // Copies only the four tag characters and drops the literal's terminating zero.
  Bytes b(tag, tag + 4);
  // The size is written exactly as given and is not derived from body, so tests can build chunks
  // whose size is negative, too small or too large for what follows.
  Put32(b, uint32_t(size));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// Joins the parts in order, so several chunks sit back to back in one stream image.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A memory stream whose writes stop after a budget of bytes, as a full disk
// does, and whose seeks can be made to fail.
class TLimitedStream : public TMemoryStream {
 public:
  // Bytes Write still accepts. INT64_MAX leaves writes effectively unlimited.
  int64_t writeBudget = INT64_MAX;
  bool failSeeks = false;
  int64_t Write(const void* Buffer, int64_t Count) override {
    // With a budget of 2 and Count 3, two bytes are stored and 2 is returned, so the caller sees a
    // short write. Once the budget is 0, every write returns 0 and stores nothing.
    const int64_t n = std::min(Count, writeBudget);
    if (n <= 0) return 0;
    writeBudget -= n;
    return TMemoryStream::Write(Buffer, n);
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    // Seek(0, soCurrent) leaves the position unchanged and is still passed through while failSeeks
    // is set. Every other seek then returns -1.
    if (failSeeks && !(Offset == 0 && Origin == soCurrent)) return -1;
    return TMemoryStream::Seek(Offset, Origin);
  }
};

class FileTest : public CFileTestDir {};

}  // namespace

// ---------------------------------------------------------------------------
// Chunk layout

TEST(ChunkTag, ReadsTheFourBytesInFileOrder) {
  EXPECT_EQ(ChunkTag("QPIM"), 0x4D495051u);  // 'M' 'I' 'P' 'Q' from the top byte down
  // The four bytes after the tag are the size 0x38 = 56, low byte first.
  const uint8_t head[8] = {'Q', 'P', 'I', 'M', 0x38, 0, 0, 0};
  EXPECT_EQ(CheckChunkTag(head, ChunkTag("QPIM")), frSuccess);
  EXPECT_EQ(CheckChunkTag(head, ChunkTag("MIPQ")), frChunkTag);
}

TEST(ChunkHeader, TagIsCheckedBeforeSize) {
  const uint8_t head[8] = {'Q', 'P', 'I', 'M', 0x38, 0, 0, 0};  // size 56
  // The tag is judged first: a wrong tag gives frChunkTag even when the size also differs. Only
  // with the right tag is the size compared, and both 57 and -56 mismatch 56.
  struct Case {
    const char* tag;
    int32_t size;
    TFileResult expected;
  } cases[] = {
      {"QPIM", 56, frSuccess},
      {"QPIM", 57, frChunkSizeMismatch},
      {"QPIM", -56, frChunkSizeMismatch},
      {"QLYR", 56, frChunkTag},
      {"QLYR", 57, frChunkTag},  // a wrong tag is 16 whatever the size
  };
  for (const Case& c : cases) {
    uint32_t tag;
    std::memcpy(&tag, c.tag, 4);  // little-endian host: the same as ChunkTag
    EXPECT_EQ(CheckChunkHeader(head, tag, c.size), c.expected) << c.tag << " " << c.size;
  }
}

TEST(ChunkPadding, DataEndingOffABoundaryIsFollowedByZerosCountedInTheSize) {
  // A 4-byte fixed head and n data bytes from offset 0: the data ends at
  // 12 + n, so 3, 2, 1 or 0 zero bytes follow and the size is 4 + n + pad.
  struct Case {
    // For n = 5 the data ends at 12 + 5 = 17 and three zeros reach 20, so the size is 4 + 5 + 3 =
    // 12.
    int n;
    int pad;
    int32_t size;
  } cases[] = {{0, 0, 4}, {1, 3, 8}, {2, 2, 8}, {3, 1, 8}, {4, 0, 8}, {5, 3, 12}};
  for (const Case& c : cases) {
    TMemoryStream s;
    SChunkMark mark;
    uint8_t fixed[4] = {0xA1, 0xA2, 0xA3, 0xA4};
    // BeginChunk writes the tag, a size field and the fixed head, and fills mark with what
    // EndChunk needs to come back to this chunk.
    ASSERT_EQ(BeginChunk(s, mark, ChunkTag("TEST"), fixed, 4), frSuccess);
    const Bytes data(size_t(c.n), 0xDD);
    ASSERT_TRUE(s.WriteBuffer(data.data(), c.n));
    // Changing the head after BeginChunk shows that EndChunk rewrites the fixed head as well as
    // the size.
    fixed[0] = 0xB1;  // a head field that became known after the data
    // Expected to pad with zeros, go back to fill in the size and the new head, and then return to
    // the end of the stream (checked at the last line of the loop).
    ASSERT_EQ(EndChunk(s, mark, fixed), frSuccess);

    // The image holds the head passed to EndChunk, not the one given to BeginChunk.
    Bytes expected = Chunk("TEST", c.size, {0xB1, 0xA2, 0xA3, 0xA4});
    expected.insert(expected.end(), data.begin(), data.end());
    expected.insert(expected.end(), size_t(c.pad), 0);
    EXPECT_EQ(StreamBytes(s), expected) << "n=" << c.n;
    EXPECT_EQ(s.GetPosition(), int64_t(expected.size())) << "the writer continues at the end";
  }
}

TEST(ChunkPadding, IsReckonedFromTheAbsoluteStreamPosition) {
  // The chunk starts at offset 2 (after 2 bytes of someone else's data): its
  // 8 + 1 bytes end at 11, so one zero byte makes the stream 12 bytes long.
  TMemoryStream s;
  const uint8_t lead[2] = {0xEE, 0xEE};
  ASSERT_TRUE(s.WriteBuffer(lead, 2));
  SChunkMark mark;
  ASSERT_EQ(BeginChunk(s, mark, ChunkTag("ABCD"), nullptr, 0), frSuccess);
  const uint8_t one = 0x77;
  ASSERT_TRUE(s.WriteBuffer(&one, 1));
  ASSERT_EQ(EndChunk(s, mark, nullptr), frSuccess);
  // The size byte is 2: one data byte plus one zero of padding.
  EXPECT_EQ(StreamBytes(s), (Bytes{0xEE, 0xEE, 'A', 'B', 'C', 'D', 2, 0, 0, 0, 0x77, 0}));

  // The stream is already 12 bytes long, a multiple of four, so no padding is due and the count
  // comes back 0.
  int32_t pad = -1;
  EXPECT_EQ(WriteChunkPadding(s, &pad), frSuccess);
  EXPECT_EQ(pad, 0);
}

TEST(ChunkPadding, AShortWriteIsReported) {
  TLimitedStream s;
  const uint8_t one = 1;
  ASSERT_TRUE(s.WriteBuffer(&one, 1));
  // After one byte, three zeros are needed to reach offset 4, but the budget lets only two
  // through.
  s.writeBudget = 2;  // three zero bytes are needed
  int32_t pad = -1;
  EXPECT_EQ(WriteChunkPadding(s, &pad), frWriteShort);
  // On this failure the reported count is 0, not the two bytes that did land.
  EXPECT_EQ(pad, 0);
}

// ---------------------------------------------------------------------------
// Reading a chunk sequence

namespace {

// A small chunk loop of the kind the file readers build from the
// primitives: "NAME" chunks carry a 4-byte fixed head (the string's byte
// count) and a UTF-16 name bounded by the chunk; every other chunk is skipped
// by its size.
struct LoopResult {
  // frSuccess when the loop reached the stream end, otherwise the first failing code.
  TFileResult code;
  // Names read so far, kept even when a later chunk fails.
  std::vector<std::u16string> names;
  // Number of chunks passed over because their tag was not NAME.
  int skipped = 0;
};

// Each pass reads one chunk head, then either skips the whole chunk by its size or reads the NAME
// chunk's count and string and skips whatever of the chunk remains. The loop stops on the first
// result other than frSuccess and returns it with the names gathered up to then.
LoopResult ReadNames(TStream& s) {
  LoopResult out{frSuccess, {}};
  while (!AtStreamEnd(s)) {
    // The chunk's first byte is kept because CheckChunkSize, ChunkEnd and SkipChunk measure from
    // it, not from where reading stopped.
    const int64_t start = s.GetPosition();
    SChunkHead head{};
    if ((out.code = ReadChunkHead(s, head)) != frSuccess) return out;
    if (head.tag != ChunkTag("NAME")) {
      if ((out.code = SkipChunk(s, start, head)) != frSuccess) return out;
      ++out.skipped;
      continue;
    }
    // Refuses a NAME chunk whose size cannot hold the 4-byte fixed head or runs past the stream
    // end. The damaged-stream cases below reach each of these.
    if ((out.code = CheckChunkSize(s, start, head, 4)) != frSuccess) return out;
    uint8_t fixed[4];
    if (!s.ReadBuffer(fixed, 4)) {
      out.code = frReadShort;
      return out;
    }
    // Byte count of the string, assembled low byte first.
    const int32_t count = int32_t(fixed[0] | fixed[1] << 8 | fixed[2] << 16 | fixed[3] << 24);
    std::u16string name;
    // The chunk's end bounds the string, so a count that reaches into the next chunk is refused
    // even when the stream holds the bytes.
    if ((out.code = ReadWideString(s, count, name, ChunkEnd(start, head))) != frSuccess) return out;
    out.names.push_back(name);
    // Skipping again from start passes over padding or trailing bytes in the chunk, wherever the
    // string read stopped.
    if ((out.code = SkipChunk(s, start, head)) != frSuccess) return out;
  }
  return out;
}

// A NAME chunk holding "ab" (4 bytes): size 4 + 4 = 8.
Bytes NameAB() {
  // Count 4, then 'a' and 'b' as UTF-16 code units, low byte first.
  return Chunk("NAME", 8, {4, 0, 0, 0, 'a', 0, 'b', 0});
}

// EXPECT is used rather than ASSERT because ASSERT cannot return from a function that returns a
// value. The rewind makes readers start at the first byte.
std::unique_ptr<TMemoryStream> StreamOf(const Bytes& b) {
  auto s = std::make_unique<TMemoryStream>();
  EXPECT_TRUE(s->WriteBuffer(b.data(), int64_t(b.size())));
  EXPECT_TRUE(s->SetPosition(0));
  return s;
}

}  // namespace

TEST(ChunkLoop, SkipsAnUnknownChunkBySizeAndReadsTheNextOne) {
  // The unknown chunk has 6 bytes of data and 2 of padding; its size says 8.
  const Bytes bytes = Cat({NameAB(), Chunk("ZZZZ", 8, {1, 2, 3, 4, 5, 6, 0, 0}),
                           Chunk("NAME", 4, {0, 0, 0, 0}), NameAB()});
  const auto s = StreamOf(bytes);
  const LoopResult r = ReadNames(*s);
  EXPECT_EQ(r.code, frSuccess);
  EXPECT_EQ(r.skipped, 1);
  ASSERT_EQ(r.names.size(), 3u);
  EXPECT_EQ(r.names[0], u"ab");
  EXPECT_EQ(r.names[1], u"");
  EXPECT_EQ(r.names[2], u"ab");
  // The reader ends exactly at the stream end, after the padding of the skipped chunk.
  EXPECT_EQ(s->GetPosition(), int64_t(bytes.size()));
}

TEST(ChunkLoop, EveryResultCodeReachableFromADamagedStream) {
  struct Case {
    const char* what;
    Bytes bytes;
    TFileResult expected;
  } cases[] = {
      {"intact", NameAB(), frSuccess},
      {"head cut off", Bytes{'N', 'A', 'M', 'E', 8, 0}, frReadShort},
      {"empty chunk, no room for the fixed head", Chunk("NAME", 0, {}), frChunkSize},
      {"size below the fixed head", Chunk("NAME", 2, {4, 0, 0, 0, 'a', 0, 'b', 0}), frChunkSize},
      {"negative size", Chunk("NAME", -8, {4, 0, 0, 0, 'a', 0, 'b', 0}), frChunkSize},
      {"size past the end", Chunk("NAME", 12, {4, 0, 0, 0, 'a', 0, 'b', 0}), frChunkSize},
      {"huge size", Chunk("NAME", INT32_MAX, {4, 0, 0, 0}), frChunkSize},
      {"unknown chunk past the end", Chunk("ZZZZ", 100, {1, 2, 3, 4}), frChunkSize},
      {"unknown chunk with negative size", Chunk("ZZZZ", -4, {1, 2, 3, 4}), frChunkSize},
      // The string count runs past its chunk into the next one: refused
      // although the stream holds the bytes.
      {"string past its chunk", Cat({Chunk("NAME", 8, {6, 0, 0, 0, 'a', 0, 'b', 0}), NameAB()}),
       frChunkSize},
      {"negative string count", Chunk("NAME", 8, {0xFC, 0xFF, 0xFF, 0xFF, 'a', 0, 'b', 0}),
       frChunkSize},
      {"huge string count", Chunk("NAME", 8, {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0, 'b', 0}),
       frChunkSize},
  };
  for (const Case& c : cases) {
    const auto s = StreamOf(c.bytes);
    EXPECT_EQ(ReadNames(*s).code, c.expected) << c.what;
  }

  // A stream whose seeks fail: the skip reports 10.
  TLimitedStream failing;
  const Bytes unknown = Chunk("ZZZZ", 4, {1, 2, 3, 4});
  ASSERT_TRUE(failing.WriteBuffer(unknown.data(), int64_t(unknown.size())));
  ASSERT_TRUE(failing.SetPosition(0));
  failing.failSeeks = true;
  SChunkHead head{};
  ASSERT_EQ(ReadChunkHead(failing, head), frSuccess);
  EXPECT_EQ(SkipChunk(failing, 0, head), frSeek);

  // The header checks of fixed-size chunks: 16 and 17.
  const Bytes q = Chunk("QMSK", 72, {});
  EXPECT_EQ(CheckChunkHeader(q.data(), ChunkTag("QMSK"), 80), frChunkSizeMismatch);
  EXPECT_EQ(CheckChunkHeader(q.data(), ChunkTag("QLYR"), 72), frChunkTag);
}

TEST(ChunkSize, IsCheckedInSixtyFourBits) {
  // A chunk near the top of a large position: start + 8 + size overflows 32
  // bits but not 64, and must be compared as the true sum.
  TMemoryStream s;
  ASSERT_TRUE(s.SetSize(100));
  const SChunkHead head{ChunkTag("ABCD"), INT32_MAX};
  // 50 + 8 + INT32_MAX is far past the 100-byte stream, and wrapping in 32 bits must not make it
  // look small.
  EXPECT_EQ(CheckChunkSize(s, 50, head, 0), frChunkSize);
  EXPECT_EQ(SkipChunk(s, 50, head), frChunkSize);
  EXPECT_EQ(s.GetPosition(), 0) << "a refused skip does not move";
  const SChunkHead fits{ChunkTag("ABCD"), 42};
  // 50 + 8 + 42 = 100, ending exactly at the stream size, is accepted.
  EXPECT_EQ(CheckChunkSize(s, 50, fits, 0), frSuccess);  // ends exactly at 100
  EXPECT_EQ(SkipChunk(s, 50, fits), frSuccess);
  EXPECT_EQ(s.GetPosition(), 100);
  EXPECT_TRUE(AtStreamEnd(s));
}

// ---------------------------------------------------------------------------
// Truncate on failure

TEST(TruncateOnFailure, AFailedChunkLeavesTheStreamAsLongAsBefore) {
  // NameAB is 16 bytes: an 8-byte header plus 8 bytes of body.
  const Bytes before = NameAB();
  struct Case {
    const char* what;
    int64_t budget;  // bytes the stream takes before writes fail
    bool throws;
    TFileResult expected;
  } cases[] = {
      {"write fails inside the data", 20, false, frWriteShort},
      {"write fails in the head", 3, false, frWriteShort},
      {"writer throws after writing", INT64_MAX, true, frException},
  };
  for (const Case& c : cases) {
    TLimitedStream s;
    ASSERT_TRUE(s.WriteBuffer(before.data(), int64_t(before.size())));
    // The budget is set only after the first 16 bytes, so they do not count against it.
    s.writeBudget = c.budget;
    // Expected to return the writer's result, to turn an exception into frException, and on any
    // failure to cut the stream back to its length and position from before the call.
    const TFileResult r = WriteTruncatingOnFailure(s, [&]() -> TFileResult {
      SChunkMark mark;
      const uint8_t fixed[4] = {1, 2, 3, 4};
      if (const TFileResult b = BeginChunk(s, mark, ChunkTag("DATA"), fixed, 4); b != frSuccess)
        return b;
      const Bytes data(64, 0x5A);
      if (!s.WriteBuffer(data.data(), 64)) return frWriteShort;
      if (c.throws) throw std::runtime_error("writer failed");
      return EndChunk(s, mark, fixed);
    });
    EXPECT_EQ(r, c.expected) << c.what;
    // Size, position and contents must all match the state before the call, so neither partial
    // bytes nor a moved position remain.
    EXPECT_EQ(s.GetSize(), int64_t(before.size())) << c.what;
    EXPECT_EQ(s.GetPosition(), int64_t(before.size())) << c.what;
    EXPECT_EQ(StreamBytes(s), before) << c.what;
  }
}

TEST(TruncateOnFailure, ASuccessfulChunkStays) {
  TMemoryStream s;
  const TFileResult r = WriteTruncatingOnFailure(s, [&]() -> TFileResult {
    SChunkMark mark;
    if (const TFileResult b = BeginChunk(s, mark, ChunkTag("DATA"), nullptr, 0); b != frSuccess)
      return b;
    return EndChunk(s, mark, nullptr);
  });
  EXPECT_EQ(r, frSuccess);
  // A chunk with no fixed head and no data is a bare 8-byte header of size 0.
  EXPECT_EQ(StreamBytes(s), Chunk("DATA", 0, {}));
}

TEST_F(FileTest, TruncateOnFailureCutsARealFile) {
  const std::string path = Path("cut.bin");
  auto file = OpenFileStream(path, fmCreate);
  ASSERT_TRUE(file);
  const Bytes before = NameAB();
  ASSERT_TRUE(file->WriteBuffer(before.data(), int64_t(before.size())));
  const TFileResult r = WriteTruncatingOnFailure(*file, [&]() -> TFileResult {
    const Bytes junk(1000, 0x33);
    (void)file->WriteBuffer(junk.data(), 1000);
    return frTileStore;
  });
  EXPECT_EQ(r, frTileStore);
  // The stream is destroyed before the file is read back by path.
  file.reset();
  EXPECT_EQ(ReadFile(path), before);
}

// ---------------------------------------------------------------------------
// Strings

TEST(ReadWideString, StopsAtTheFirstZeroCharacterAndNeverPastTheCount) {
  struct Case {
    const char* what;
    Bytes bytes;
    int64_t count;
    std::u16string expected;
  } cases[] = {
      {"count 0", {'x', 0}, 0, u""},
      {"whole", {'a', 0, 'b', 0}, 4, u"ab"},
      {"zero inside", {'a', 0, 0, 0, 'b', 0}, 6, u"a"},
      {"count shorter than the text", {'a', 0, 'b', 0}, 2, u"a"},
      // The buffer's zero bytes complete an odd last byte as its high half.
      {"odd count", {'a', 0, 'b'}, 3, u"ab"},
      {"non-ASCII", {0x42, 0x30, 0x68, 0x88}, 4, u"\u3042\u8868"},
  };
  for (const Case& c : cases) {
    const auto s = StreamOf(c.bytes);
    // Prefilled so the test shows that each read replaces the output.
    std::u16string out = u"old";
    ASSERT_EQ(ReadWideString(*s, c.count, out), frSuccess) << c.what;
    EXPECT_EQ(out, c.expected) << c.what;
    // The position always advances by the full count, even when a zero character ended the text
    // earlier.
    EXPECT_EQ(s->GetPosition(), c.count) << c.what;
  }
}

TEST(ReadStrings, RefuseCountsTheStreamOrChunkCannotHold) {
  const Bytes b = {'a', 0, 'b', 0};
  for (auto reader : {&ReadWideString, &ReadAnsiString}) {
    const auto s = StreamOf(b);
    std::u16string out = u"old";
    // With -1 as the bound, only the stream limits the count: 6 bytes from a 4-byte stream is a
    // short read.
    EXPECT_EQ(reader(*s, 6, out, -1), frReadShort);
    EXPECT_EQ(reader(*s, -1, out, -1), frChunkSize);
    // A chunk end at offset 2 cannot hold 4 bytes, so the count is refused.
    EXPECT_EQ(reader(*s, 4, out, 2), frChunkSize);  // the chunk ends at 2
    // None of the refusals changes the output or moves the stream.
    EXPECT_EQ(out, u"old");
    EXPECT_EQ(s->GetPosition(), 0);
  }
}

TEST(ReadAnsiString, ConvertsCodePage932AndStopsAtAZeroByte) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::u16string expected;
  } cases[] = {
      {"ASCII", {'A', 'B', 'C'}, u"ABC"},
      {"zero byte ends the text", {'A', 'B', 0, 'D'}, u"AB"},
      {"hiragana a", {0x82, 0xA0}, u"\u3042"},
      // 0x5C as a trail byte is part of the character, not a backslash.
      {"trail byte 0x5C", {0x95, 0x5C, 'x'}, u"\u8868x"},
      {"half-width katakana", {0xB1}, u"\uFF71"},
      {"lead byte cut off at the end", {'a', 0x82}, u"a\uFFFD"},
  };
  for (const Case& c : cases) {
    const auto s = StreamOf(c.bytes);
    std::u16string out;
    // Each case passes its whole byte count, so a zero byte or an incomplete lead byte decides
    // where the text ends.
    ASSERT_EQ(ReadAnsiString(*s, int64_t(c.bytes.size()), out), frSuccess) << c.what;
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST(SystemAnsi, RoundTripsAndMarksWhatTheCodePageLacks) {
  EXPECT_EQ(WideToSystemAnsi(u"\u8868\u3042A"), std::string("\x95\x5C\x82\xA0"
                                                            "A"));
  EXPECT_EQ(SystemAnsiToWide("\x95\x5C\x82\xA0"
                             "A"),
            u"\u8868\u3042A");
  EXPECT_EQ(WideToSystemAnsi(u"a\u00E9b"), "a?b");  // e-acute is not in code page 932
  // An empty input gives an empty output.
  EXPECT_EQ(WideToSystemAnsi(u""), "");
}

// ---------------------------------------------------------------------------
// TMyFile

TEST_F(FileTest, MyFileWritesLittleEndianValuesAndReadsThemBack) {
  const std::string path = Path("values.bin");
  {
    TMyFile f;
    ASSERT_TRUE(f.OpenWrite(path));
    f.WriteBYTE(0x12);
    f.WriteWORD(0x3456);
    f.WriteDWORD(0x789ABCDE);
    EXPECT_TRUE(f.Write("xy", 2));
  }
  // Each value is stored low byte first, followed by the raw bytes.
  EXPECT_EQ(ReadFile(path), (Bytes{0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78, 'x', 'y'}));

  TMyFile f;
  ASSERT_TRUE(f.OpenRead(path));
  EXPECT_NE(f.m_handle, 0u);
  EXPECT_EQ(f.ReadBYTE(), 0x12);
  EXPECT_EQ(f.ReadWORD(), 0x3456);
  // The seek is relative to the current offset, stepping back over the WORD just read so it is
  // read again.
  EXPECT_TRUE(f.Seek(-2));
  EXPECT_EQ(f.ReadWORD(), 0x3456);
  EXPECT_EQ(f.ReadDWORD(), 0x789ABCDEu);
  char two[3] = {};
  // After 7 of the 9 bytes, a 3-byte read cannot be satisfied and reports failure.
  EXPECT_FALSE(f.Read(two, 3)) << "only 2 bytes remain";
  f.Close();
  // Close leaves 0 in m_handle. A failed open instead leaves kInvalidHandle, as the next test
  // checks.
  EXPECT_EQ(f.m_handle, 0u);
}

TEST_F(FileTest, MyFileShortReadsReadMissingBytesAsZero) {
  const std::string path = Path("short.bin");
  {
    std::ofstream o(path, std::ios::binary);
    o.write("\x11\x22", 2);
  }
  TMyFile f;
  ASSERT_TRUE(f.OpenRead(path));
  // The two file bytes fill the low half and the missing ones read as zero. The following WORD
  // finds nothing and gives 0.
  EXPECT_EQ(f.ReadDWORD(), 0x2211u);
  EXPECT_EQ(f.ReadWORD(), 0u);
}

TEST_F(FileTest, MyFileOpenFailuresLeaveTheInvalidHandle) {
  TMyFile f;
  EXPECT_FALSE(f.OpenRead(Path("missing.bin")));
  EXPECT_EQ(f.m_handle, TMyFile::kInvalidHandle);
  // With no open file, reads fail and typed reads give 0.
  EXPECT_FALSE(f.Read(nullptr, 0)) << "no file";
  EXPECT_EQ(f.ReadDWORD(), 0u);
  EXPECT_FALSE(f.OpenRead(dir_.string())) << "a directory is not a file";
  // The parent directory does not exist, so the create fails.
  EXPECT_FALSE(f.OpenWrite(Path("no_dir/x.bin")));
  f.Close();
  EXPECT_EQ(f.m_handle, 0u);
}

// ---------------------------------------------------------------------------
// TMyMemory

TEST(MyMemory, GrowsByTheLargerOfTheRequestAndTheIncrement) {
  TMyMemory m(256000);
  EXPECT_EQ(m.m_allocated, 256000);
  EXPECT_EQ(m.m_inc, 256000);
  std::vector<uint8_t> big(300000, 7);
  ASSERT_TRUE(m.WriteFromBuffer(big.data(), 300000));
  // The request of 300000 exceeds the 256000 increment, so the buffer grows by the request itself.
  EXPECT_EQ(m.m_allocated, 556000);  // 256000 + 300000, not + 256000
  EXPECT_EQ(m.m_writed, 300000);
  // Room left (256000 bytes): no growth.
  ASSERT_TRUE(m.WriteFromBuffer(big.data(), 256000));
  EXPECT_EQ(m.m_allocated, 556000);
  // One byte more grows by the increment.
  ASSERT_TRUE(m.WriteBYTE(1));
  // 556000 + 256000 = 812000: a one-byte overflow grows by the whole increment.
  EXPECT_EQ(m.m_allocated, 812000);
  EXPECT_EQ(m.m_writed, 556001);
}

TEST(MyMemory, TypedValuesAreLittleEndianAndOnlyIndexZeroAdvances) {
  TMyMemory m(4);
  m.WriteBYTE(0x01);
  m.WriteShort(-2);
  m.WriteWORD(0x0403);
  m.WriteSmall(-3);
  m.WriteDWORD(0x08070605);
  m.WriteInteger(-4);
  // BYTE and Short take 1 byte each, WORD and Small take 2, DWORD and Integer take 4: 14 bytes.
  EXPECT_EQ(m.m_writed, 1 + 1 + 2 + 2 + 4 + 4);
  const Bytes expected = {0x01, 0xFE, 0x03, 0x04, 0xFD, 0xFF, 0x05,
                          0x06, 0x07, 0x08, 0xFC, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Bytes(m.BeginBuffer(), m.WritedBuffer()), expected);

  // A non-zero index stores past the write end without moving it.
  m.WriteBYTE(0xAA, 1);
  EXPECT_EQ(m.m_writed, 14);
  EXPECT_EQ(m.BeginBuffer()[15], 0xAA);

  // The index is an offset from the read position, here 0 + 2, and the position is not advanced.
  EXPECT_EQ(m.ReadWORD(2), 0x0403) << "peek";
  EXPECT_EQ(m.m_position, 0);
  EXPECT_EQ(m.ReadBYTE(), 0x01);
  EXPECT_EQ(m.ReadShort(), -2);
  EXPECT_EQ(m.ReadWORD(), 0x0403);
  EXPECT_EQ(m.ReadSmall(), -3);
  EXPECT_EQ(m.ReadDWORD(), 0x08070605u);
  EXPECT_EQ(m.ReadInteger(), -4);
  // Every written byte has been read back, so nothing remains.
  EXPECT_EQ(m.ReadRemain(), 0);
}

TEST(MyMemory, ReadsPastTheWriteEndGiveZeroInsteadOfForeignMemory) {
  TMyMemory m(16);
  m.WriteWORD(0xBBAA);
  // Stored at 2 + 5 = 7, beyond the 2 written bytes.
  m.WriteBYTE(0xCC, 5);  // beyond the write end: not valid data
  m.SetPosition(1);
  // Bytes 1 to 4 are read, but only byte 1 lies below the write end of 2, so the upper bytes come
  // back zero.
  EXPECT_EQ(m.ReadDWORD(), 0x000000BBu) << "only the first byte is valid";
  EXPECT_EQ(m.m_position, 5) << "the position still advances as before";
  EXPECT_EQ(m.ReadBYTE(), 0);
  m.SetPosition(-1000);
  EXPECT_EQ(m.ReadInteger(), 0);
  m.SetPosition(INT32_MAX - 1);
  // INT32_MAX - 1 + 3 would overflow 32 bits, and the read still gives 0 instead of wrapping to
  // the front.
  EXPECT_EQ(m.ReadDWORD(3), 0u);
}

TEST(MyMemory, ReadToBufferCopiesOnlyWhatRemains) {
  TMyMemory m(8);
  const uint8_t data[5] = {1, 2, 3, 4, 5};
  m.WriteFromBuffer(data, 5);
  m.SetPosition(2);
  uint8_t out[4] = {9, 9, 9, 9};
  // Only 3 bytes remain after position 2, so the request for 4 fails without copying anything or
  // moving.
  EXPECT_FALSE(m.ReadToBuffer(out, 4));
  EXPECT_EQ(m.m_position, 2);
  EXPECT_EQ(out[0], 9);
  EXPECT_TRUE(m.ReadToBuffer(out, 3));
  EXPECT_EQ(Bytes(out, out + 3), (Bytes{3, 4, 5}));
  EXPECT_EQ(m.m_position, 5);
  // A negative count is refused.
  EXPECT_FALSE(m.ReadToBuffer(out, -1));
}

TEST(MyMemory, ProgressAndPositions) {
  TMyMemory m(8);
  // With nothing written, progress counts as complete.
  EXPECT_EQ(m.Progress(), 100.0f) << "empty";
  m.WriteDWORD(0);
  EXPECT_EQ(m.Progress(), 0.0f);
  m.SetPosition(1);
  // Position 1 of 4 written bytes is 25 percent.
  EXPECT_EQ(m.Progress(), 25.0f);
  m.Last();
  EXPECT_EQ(m.m_position, 4);
  EXPECT_EQ(m.Progress(), 100.0f);
  m.First();
  EXPECT_EQ(m.PositionBuffer(), m.BeginBuffer());
  m.Clear();
  EXPECT_EQ(m.m_writed, 0);
  EXPECT_EQ(m.m_allocated, 8) << "capacity kept";
  EXPECT_EQ(m.Progress(), 100.0f);
}

TEST(MyMemory, WriteEndMovesKeepTheInvariant) {
  TMyMemory m(4);
  EXPECT_TRUE(m.WritedSeek(3));
  EXPECT_EQ(m.m_writed, 3);
  // 3 + 10 = 13 exceeds the 4 allocated bytes, so the buffer grows.
  EXPECT_TRUE(m.WritedSeek(10));  // grows: 3 + 10 > 4
  EXPECT_EQ(m.m_writed, 13);
  EXPECT_GE(m.m_allocated, 13);
  EXPECT_EQ(Bytes(m.BeginBuffer(), m.WritedBuffer()), Bytes(13, 0)) << "new room is zero";
  // Moving back 14 from 13 would go below zero and is refused, leaving the write end in place.
  EXPECT_FALSE(m.WritedSeek(-14));
  EXPECT_EQ(m.m_writed, 13);
  // The write end must stay between 0 and the allocated size.
  EXPECT_FALSE(m.SetWrited(m.m_allocated + 1));
  EXPECT_FALSE(m.SetWrited(-1));
  EXPECT_TRUE(m.SetWrited(2));
  EXPECT_EQ(m.m_writed, 2);

  // Sets the allocation and the write end to 6 and rewinds the read position.
  ASSERT_TRUE(m.SetStreamSize(6));
  EXPECT_EQ(m.m_allocated, 6);
  EXPECT_EQ(m.m_writed, 6);
  EXPECT_EQ(m.m_position, 0);
  m.Seek(3);
  EXPECT_EQ(m.m_position, 3);
  // The test expects at least 6 + 3 bytes of room: the write end plus the seek distance.
  EXPECT_GE(m.m_allocated, 9) << "a forward seek makes room after the write end";
}

TEST(MyMemory, PositionsFromDamagedCountsSaturateInsteadOfOverflowing) {
  // Seeks by counts read from a damaged record can carry the read position to
  // either end of its range; further moves and reads stay there (reading
  // zeros) instead of wrapping around into the valid bytes.
  TMyMemory m(8);
  ASSERT_TRUE(m.WriteDWORD(0x04030201));
  // INT32_MAX - 2 + INT32_MAX would overflow, and the position stops at INT32_MAX instead of
  // wrapping.
  m.Seek(INT32_MAX - 2);
  m.Seek(INT32_MAX);
  EXPECT_EQ(m.m_position, INT32_MAX);
  EXPECT_EQ(m.ReadDWORD(), 0u);
  EXPECT_EQ(m.ReadWORD(), 0u);
  EXPECT_EQ(m.m_position, INT32_MAX);
  // The remainder is the write end minus the position: 4 - INT32_MAX.
  EXPECT_EQ(m.ReadRemain(), 4 - INT32_MAX);
  EXPECT_EQ(m.m_allocated, 8) << "no room is made for a seek the sizes cannot hold";

  m.SetPosition(INT32_MIN + 1);
  // INT32_MIN + 1 - 2 would go below the range, so the position stops at INT32_MIN.
  m.Seek(-2);
  EXPECT_EQ(m.m_position, INT32_MIN);
  // 4 - INT32_MIN does not fit in 32 bits and is capped at INT32_MAX.
  EXPECT_EQ(m.ReadRemain(), INT32_MAX) << "more than any buffer holds";
  uint8_t out[4] = {9, 9, 9, 9};
  // A negative position refuses copies and gives zeros.
  EXPECT_FALSE(m.ReadToBuffer(out, 4));
  EXPECT_EQ(m.ReadBYTE(), 0u);

  m.First();
  // First resets the position to 0, so the valid bytes read normally again.
  EXPECT_EQ(m.ReadDWORD(), 0x04030201u);
}

TEST_F(FileTest, MyMemoryFilesRoundTrip) {
  // The initial capacity of 2 has to grow to take the 5 bytes.
  TMyMemory m(2);
  m.WriteDWORD(0x04030201);
  m.WriteBYTE(5);
  ASSERT_TRUE(m.SaveToFile(Path("m.bin")));
  EXPECT_EQ(ReadFile(Path("m.bin")), (Bytes{1, 2, 3, 4, 5}));

  TMyMemory n(64);
  ASSERT_TRUE(n.LoadFromFile(Path("m.bin")));
  EXPECT_EQ(n.m_writed, 5);
  // The load sizes the buffer to the file's 5 bytes, not to the 64 given to the constructor.
  EXPECT_EQ(n.m_allocated, 5);
  EXPECT_EQ(n.m_position, 0);
  EXPECT_EQ(n.ReadDWORD(), 0x04030201u);

  EXPECT_FALSE(n.LoadFromFile(Path("missing.bin")));
  // A failed load leaves the existing contents and write end untouched.
  EXPECT_EQ(n.m_writed, 5) << "a failed load keeps the buffer";
  EXPECT_FALSE(m.SaveToFile(Path("no_dir/m.bin")));
}
