/*
 * Tests writing and reading of recorded event streams in two forms: a packed form, which is a head
 * followed by fixed-size compressed blocks, and a plain form, which is a head followed by the raw
 * stream. The helpers build a recorder whose committed stream has an exact length, pack it or lay
 * out a plain record by hand, and stage the bytes from a memory stream. The read tests then change
 * one field or cut the bytes, and check two things: the result code, and that a refused load
 * leaves both the staging output and the target recorder unchanged. The disk tests cover loading,
 * saving, peeking and previewing through a temporary directory, including saves that fail part
 * way.
 */
#include "main/events/eventFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/files/previewChunk.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"
#include "main/system/leBytes.h"
#include "support/bytes.h"
#include "support/fileTestDir.h"
#include "support/memoryStreams.h"
#include "tests/support/failingNew.h"

namespace event_file_test {
namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::StreamBytes;
using testsupport::LoadStream;
using testsupport::Hex;
using testsupport::RandomBytes;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Paper size handed to every writer; it shows up as 640 and 480 at head offsets 8 and 12.
constexpr sSize kPaper{640, 480};

// A recorder whose committed stream is exactly len bytes: the packets of a
// recording start, then seeded bytes as one more event. recording chooses
// whether it is still recording.
std::unique_ptr<CEventMngr> RecorderOf(uint32_t len, bool recording = true, uint32_t seed = 1) {
  // The third argument matches the 65536 segment size that Stage assumes; a recorder built with 0
  // there is one that LoadEventFile reports as frEvNoRecorder.
  auto m = std::make_unique<CEventMngr>(nullptr, 1 << 20, 65536);
  EXPECT_TRUE(m->startRecording(nullptr, nullptr, 8, 8));
  EXPECT_TRUE(m->commitEvent());
  // Length of the stream after only the recording-start packets are committed. len must exceed it,
  // or len - head would wrap as an unsigned value.
  const uint32_t head = m->getTopEventPos();
  EXPECT_LT(head, len);
  const Bytes rest = RandomBytes(len - head, seed);
  EXPECT_EQ(m->writeDataEx(rest.data(), uint32_t(rest.size())), rest.size());
  EXPECT_TRUE(m->commitEvent());
  EXPECT_EQ(m->getTopEventPos(), len);
  // Clearing the status makes SaveEventFile refuse the recorder, as
  // SavingWritesNothingUnlessRecording checks.
  if (!recording) m->curStatus = esNothing;
  return m;
}

// Reads the committed stream from offset 0 up to the top event position, so it compares the whole
// recorded content.
Bytes RecorderBytes(const CEventMngr& m) {
  Bytes b(m.getTopEventPos());
  EXPECT_EQ(m.readData(0, b.data(), uint32_t(b.size())), b.size());
  return b;
}

// What a rejected load must not change.
struct SRecorderState {
  uint32_t curLength, topEventPos, eventCnt;
  eEvStat status;
  uint8_t version;
  uint16_t flags;
  // The defaulted comparison lets one EXPECT_EQ check every field at once.
  bool operator==(const SRecorderState&) const = default;
};
SRecorderState StateOf(const CEventMngr& m) {
  return {m.getCurLength(), m.getTopEventPos(), m.getEventCnt(), m.getStatus(),
          m.fileVersion,    m.fileExtFlags};
}

// Version and flags of -1 leave the choice to WriteEventBlock, which then goes by the recorder's
// fileVersion (see the cases in VersionAndFlagsFollowTheArguments).
Bytes PackedRecord(const CEventMngr& m, int32_t version = -1, int32_t flags = -1) {
  TMemoryStream s;
  EXPECT_EQ(WriteEventBlock(s, m, kPaper, version, flags), frSuccess);
  return StreamBytes(s);
}

TFileResult Stage(const Bytes& file, SStagedEvents& out, bool strict = true,
                  uint32_t segSize = 65536) {
  TMemoryStream s;
  LoadStream(s, file);
  // Stages from the start of the loaded bytes with the given segment size and strictness.
  return StageEventData(s, segSize, strict, out);
}

// The plain form of len bytes with a size field of size.
Bytes PlainRecord(uint32_t len, uint32_t size, uint16_t flags = 0, uint16_t version = 71) {
  // The head is 40 bytes: tag, size, width, height, then 16-bit version and flags, two 16-bit
  // fields, the event count at 24 and the data length at 28. A well-formed size is 32 plus the
  // padded length, for example 132 for 100 bytes.
  Bytes b(40, 0);
  le::Store32(&b[0], kTagQEVS);
  le::Store32(&b[4], size);
  le::Store32(&b[8], 640);
  le::Store32(&b[12], 480);
  le::Store16(&b[16], version);
  le::Store16(&b[18], flags);
  le::Store16(&b[20], 5);
  le::Store16(&b[22], 521);
  le::Store32(&b[24], 3);
  le::Store32(&b[28], len);
  const Bytes data = RandomBytes(len, 9);
  b.insert(b.end(), data.begin(), data.end());
  // Pads the data to a multiple of 4: 1001 bytes gets 3 zero bytes and becomes 1004, while 100
  // bytes gets none.
  b.resize(b.size() + (4 - len % 4) % 4, 0);
  return b;
}

// ---------------------------------------------------------------------------
// Writing

TEST(EventFileWrite, SeventyThousandBytesMakeTwoBlocksAndTheHeadIsGolden) {
  // With 65536-byte segments, 70000 bytes split into a full block and a 4464-byte block.
  const auto m = RecorderOf(70000);
  const Bytes file = PackedRecord(*m);
  // The head takes 56 bytes, that is 8 for tag and size plus the 48 its size field counts, so the
  // first block starts at offset 56.
  EXPECT_EQ(Hex(file.data(), 56),
            "51 45 56 50 30 00 00 00 80 02 00 00 E0 01 00 00 "  // QEVP 48 640 480
            "47 00 00 00 05 00 09 02 02 00 00 00 70 11 01 00 "  // 71 0 5 521, 2 events, 70000
            "00 00 00 00 00 00 00 00 02 00 00 00 00 00 01 00 "  // 0, 2 blocks of 65536
            "00 00 00 00 00 00 00 00");

  struct SBlock {
    uint32_t offset, raw;
  };
  std::vector<SBlock> blocks;
  // Each block holds its tag, a size counted from offset 8, the stream offset, the raw length, the
  // packed length and 8 zero bytes. Packed data starts at 28, so the next block is at at + 8 +
  // size.
  size_t at = 56;
  while (at < file.size()) {
    ASSERT_EQ(le::Load32(&file[at]), kTagQBEV);
    const uint32_t size = le::Load32(&file[at + 4]);
    const uint32_t packed = le::Load32(&file[at + 16]);
    // For example, a packed length of 1001 pads to 1004, which gives a size of 1024.
    EXPECT_EQ(size, 20 + ((packed + 3) & ~3u)) << "size counts the padded packed length";
    EXPECT_EQ(Hex(&file[at + 20], 8), "00 00 00 00 00 00 00 00");
    // Every byte between the packed data and the end of the block must be zero padding.
    for (uint32_t i = packed; i < size - 20; ++i) EXPECT_EQ(file[at + 28 + i], 0) << "padding";
    blocks.push_back({le::Load32(&file[at + 8]), le::Load32(&file[at + 12])});
    at += 8 + size;
  }
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].offset, 0u);
  EXPECT_EQ(blocks[0].raw, 65536u);
  EXPECT_EQ(blocks[1].offset, 65536u);
  EXPECT_EQ(blocks[1].raw, 4464u);

  SStagedEvents staged;
  ASSERT_EQ(Stage(file, staged), frSuccess);
  EXPECT_EQ(staged.data, RecorderBytes(*m)) << "the blocks unpack to the stream";
  EXPECT_EQ(staged.header.eventCount, 2u);
}

TEST(EventFileWrite, VersionAndFlagsFollowTheArguments) {
  const auto m = RecorderOf(300);
  struct Case {
    int32_t version, flags;
    uint8_t fileVersion;
    uint16_t wantVersion, wantFlags;
  };
  // Each row gives the version and flags arguments, the recorder's fileVersion, and the expected
  // head values. Explicit values of 30 and 0 are written as given. A requested 72 falls back to 71
  // with flags 0. With -1, a fileVersion of 80 is kept, but 20 becomes 71.
  const Case cases[] = {{-1, -1, 71, 71, 0},  {30, 3, 71, 30, 3}, {0, 0, 71, 0, 0},
                        {72, -1, 71, 71, 0},  {-1, -1, 80, 80, 0}, {-1, -1, 20, 71, 0}};
  for (const Case& c : cases) {
    m->fileVersion = c.fileVersion;
    const Bytes file = PackedRecord(*m, c.version, c.flags);
    EXPECT_EQ(le::Load16(&file[16]), c.wantVersion) << c.version;
    EXPECT_EQ(le::Load16(&file[18]), c.wantFlags) << c.flags;
  }
  TMemoryStream s;
  // A started recorder with no committed events: both writers must refuse it with frEvNoEvents.
  CEventMngr empty(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(empty.start(nullptr, nullptr, 8, 8));
  EXPECT_EQ(WriteEventBlock(s, empty, kPaper, -1, -1), frEvNoEvents);
  EXPECT_EQ(WritePlainEvents(s, empty, kPaper), frEvNoEvents);
}

TEST(EventFileWrite, PlainFormRoundTripsWithItsPadding) {
  const auto m = RecorderOf(1001);
  TMemoryStream s;
  ASSERT_EQ(WritePlainEvents(s, *m, kPaper), frSuccess);
  const Bytes file = StreamBytes(s);
  // The 1001 bytes padded to 1004, after the 40-byte head. The size field leaves out the 8 bytes
  // of tag and size.
  EXPECT_EQ(file.size(), 40u + 1004);
  EXPECT_EQ(le::Load32(&file[4]), 32u + 1004);
  SStagedEvents staged;
  ASSERT_EQ(Stage(file, staged), frSuccess);
  EXPECT_EQ(staged.data, RecorderBytes(*m));
}

TEST(EventFileWrite, TheDocumentBlockIsAllOrNothing) {
  const auto m = RecorderOf(70000);
  // SaveEventData is expected to copy these into the head, which starts after the four leading
  // bytes.
  m->fileVersion = 48;
  m->fileExtFlags = 2;
  TMemoryStream s;
  const Bytes before{1, 2, 3, 4};
  ASSERT_TRUE(s.WriteBuffer(before.data(), 4));
  ASSERT_EQ(SaveEventData(s, *m, kPaper), frSuccess);
  const Bytes file = StreamBytes(s);
  EXPECT_EQ(le::Load16(&file[4 + 16]), 48);
  EXPECT_EQ(le::Load16(&file[4 + 18]), 2);

  CEventMngr empty(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(empty.start(nullptr, nullptr, 8, 8));
  LoadStream(s, before);
  ASSERT_TRUE(s.SetPosition(4));
  // The refused save must append nothing at position 4, so the stream still holds only the four
  // leading bytes.
  EXPECT_EQ(SaveEventData(s, empty, kPaper), frEvNoEvents);
  EXPECT_EQ(StreamBytes(s), before);
}

// ---------------------------------------------------------------------------
// Reading

TEST(EventFileRead, PlainFormSizesAndFlags) {
  SStagedEvents staged;
  // 100 is a multiple of 4, so the stream position after staging is the end of the file.
  Bytes file = PlainRecord(100, 132);
  TMemoryStream s;
  LoadStream(s, file);
  ASSERT_EQ(StageEventData(s, 65536, true, staged), frSuccess);
  EXPECT_EQ(staged.data.size(), 100u);
  EXPECT_EQ(s.GetPosition(), int64_t(file.size())) << "no padding to skip";
  EXPECT_EQ(staged.header.eventCount, 3u);

  // Size 128 does not match 32 + 100.
  EXPECT_EQ(Stage(PlainRecord(100, 128), staged), frChunkSizeMismatch);
  // Any non-zero flags are refused in the plain form.
  EXPECT_EQ(Stage(PlainRecord(100, 132, 1), staged), frEvPlainFlags);
  // Version 72 is refused only by the strict reader; the lenient one accepts it.
  EXPECT_EQ(Stage(PlainRecord(100, 132, 0, 72), staged), frVersion);
  EXPECT_EQ(Stage(PlainRecord(100, 132, 0, 72), staged, false), frSuccess);
  // A data length of 0 means an empty record.
  EXPECT_EQ(Stage(PlainRecord(0, 32), staged), frEvNoEvents);
  file = PlainRecord(100, 132);
  // Length and size agree with each other, but the file holds only 100 of the 1000 bytes, so
  // staging reports the plain data as short.
  le::Store32(&file[28], 1000);
  le::Store32(&file[4], 1032);
  EXPECT_EQ(Stage(file, staged), frEvPlainShort);
}

TEST(EventFileRead, SegmentSizeVersionAndALeadingThumbnail) {
  const auto m = RecorderOf(5000);
  const Bytes file = PackedRecord(*m);
  SStagedEvents staged;
  // The head records 65536 as its block size. A stager given 32768 refuses it even though the
  // single block holds only 5000 bytes.
  EXPECT_EQ(Stage(file, staged, true, 32768), frEvSegmentSize);
  Bytes v72 = file;
  le::Store16(&v72[16], 72);
  EXPECT_EQ(Stage(v72, staged), frVersion);
  EXPECT_EQ(Stage(v72, staged, false), frSuccess);

  // A preview chunk written before the record must be skipped, so staging still yields the
  // recorder's stream.
  TMTC thumb(8, 4);
  std::memset(thumb.Buffer(), 0x40, thumb.getImageDataBytes());
  SPreviewDesc d;
  d.width = 8;
  d.height = 4;
  d.rawLen = uint32_t(thumb.getImageDataBytes());
  TMemoryStream s;
  ASSERT_EQ(WritePreviewChunk(s, d, thumb.Buffer()), frSuccess);
  ASSERT_TRUE(s.WriteBuffer(file.data(), int64_t(file.size())));
  ASSERT_TRUE(s.SetPosition(0));
  ASSERT_EQ(StageEventData(s, 65536, true, staged), frSuccess);
  EXPECT_EQ(staged.data, RecorderBytes(*m));
}

TEST(EventFileRead, DamagedFilesGiveTheirCodesAndChangeNothing) {
  const auto source = RecorderOf(70000);
  const Bytes good = PackedRecord(*source);
  const size_t first = 56;
  // The second block starts after the first block's 8-byte tag and size plus the size it declares.
  const size_t second = first + 8 + le::Load32(&good[first + 4]);
  const size_t none = SIZE_MAX;
  struct Case {
    const char* what;
    size_t at;  // a 32-bit field to replace, or none
    uint32_t value;
    size_t cut;  // keep this many bytes, or none
    TFileResult code;
  };
  // The last three rows work as follows. A raw length of 4400 in the second block, which unpacks
  // to 4464, gives frEvSegmentShort. A data length of 69000, below the 70000 the blocks hold,
  // gives frEvAppend. A data length of 71000, with no third block to supply it, reads short.
  const Case cases[] = {
      {"empty", none, 0, 0, frReadShort},
      {"cut in the head", none, 0, 30, frReadShort},
      {"cut after the head", none, 0, first, frReadShort},
      {"cut after the first block", none, 0, second, frReadShort},
      {"cut inside the first block", none, 0, first + 100, frReadShort},
      {"cut inside the last block", none, 0, good.size() - 4, frReadShort},
      {"wrong tag", 0, ChunkTag("QEVX"), none, frChunkTag},
      {"head size 47", 4, 47, none, frChunkSizeMismatch},
      {"no data", 28, 0, none, frEvNoEvents},
      {"block tag", first, ChunkTag("QBEX"), none, frChunkTag},
      {"block size past the end", first + 4, 0x7FFFFFF0, none, frReadShort},
      {"block size below 20", first + 4, 19, none, frChunkSizeMismatch},
      {"packed length past the block", first + 16, 70000, none, frChunkSizeMismatch},
      {"packed length 0", first + 16, 0, none, frChunkSizeMismatch},
      {"raw length above the segment", first + 12, 65537, none, frEvSegmentSize},
      {"raw length 0", first + 12, 0, none, frEvSegmentSize},
      {"raw length not what the block holds", second + 12, 4400, none, frEvSegmentShort},
      {"raw lengths pass the data length", 28, 69000, none, frEvAppend},
      {"raw lengths fall short of the data length", 28, 71000, none, frReadShort},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    if (c.at != none) le::Store32(&b[c.at], c.value);
    if (c.cut != none) b.resize(c.cut);
    SStagedEvents staged;
    // Preset so the check below can tell that a failed stage left the output untouched.
    staged.data = {7};
    EXPECT_EQ(Stage(b, staged), c.code) << c.what;
    EXPECT_EQ(staged.data, Bytes{7}) << c.what << ": nothing handed out";

    // A separate recorder with other content for each case; ReadEventData must leave its state and
    // bytes exactly as they were.
    const auto target = RecorderOf(300, true, 5);
    const SRecorderState before = StateOf(*target);
    const Bytes stream = RecorderBytes(*target);
    TMemoryStream s;
    LoadStream(s, b);
    EXPECT_EQ(ReadEventData(s, *target, true), c.code) << c.what;
    EXPECT_EQ(StateOf(*target), before) << c.what;
    EXPECT_EQ(RecorderBytes(*target), stream) << c.what;
  }
  // A thumbnail chunk whose size runs past the end.
  Bytes thumbFirst(40, 0);
  le::Store32(&thumbFirst[0], kTagQTNL);
  le::Store32(&thumbFirst[4], 1000);
  thumbFirst.insert(thumbFirst.end(), good.begin(), good.end());
  // The size is set so large that skipping the thumbnail chunk would pass the end, so the read
  // reports short.
  le::Store32(&thumbFirst[4], 0x7FFFFFF0);
  SStagedEvents staged;
  EXPECT_EQ(Stage(thumbFirst, staged), frReadShort);
}

TEST(EventFileRead, RunningOutOfMemoryLeavesTheRecorderAsItWas) {
  // Four segments' worth, so that filling the recorder allocates several
  // times after the file has been read.
  const auto source = RecorderOf(200000);
  // 200000 bytes fill three 65536-byte segments plus 3392 bytes in a fourth.
  const Bytes file = PackedRecord(*source);
  const Bytes loaded = RecorderBytes(*source);
  const auto target = RecorderOf(300, true, 5);
  const SRecorderState before = StateOf(*target);
  const Bytes stream = RecorderBytes(*target);
  const uint32_t segments = target->getSegmentCount();
  // Each run fails the failAt-th allocation. The loop stops at the first run in which no
  // allocation was failed, and that run must load successfully.
  int64_t failAt = 1;
  for (; failAt < 1000; ++failAt) {
    TMemoryStream s;
    LoadStream(s, file);
    TFileResult r = frSuccess;
    bool failed = false;
    {
      const FailingNewScope scope(failAt);
      r = ReadEventData(s, *target, true);
      failed = scope.failed();
    }
    if (!failed) {
      EXPECT_EQ(r, frSuccess);
      break;
    }
    EXPECT_NE(r, frSuccess) << "allocation " << failAt;
    EXPECT_EQ(StateOf(*target), before) << "allocation " << failAt;
    EXPECT_EQ(target->getSegmentCount(), segments) << "allocation " << failAt;
    EXPECT_EQ(RecorderBytes(*target), stream) << "allocation " << failAt;
  }
  // The first run with no failure came after at least four failed allocations, so the load made at
  // least four allocations.
  EXPECT_GT(failAt, 4) << "the segments were allocated";
  // The final, unfailed run loaded the file's stream and event count into the target.
  EXPECT_EQ(RecorderBytes(*target), loaded);
  EXPECT_EQ(target->getEventCnt(), source->getEventCnt());
}

class EventFileOnDisk : public testsupport::CFileTestDir {};

TEST_F(EventFileOnDisk, LoadEventFileCodesBeforeTheStream) {
  CEventMngr m(nullptr, 1 << 20, 65536);
  ASSERT_TRUE(m.start(nullptr, nullptr, 8, 8));
  EXPECT_EQ(LoadEventFile(Path("missing.qv5"), m), frFileNotExist);
  const std::string path = Path("record.qv5");
  WriteFile(path, PlainRecord(100, 132));
  // A third constructor argument of 0 makes LoadEventFile report frEvNoRecorder, even though the
  // file on disk is well formed.
  CEventMngr uninitialised(nullptr, 1 << 20, 0);
  EXPECT_EQ(LoadEventFile(path, uninitialised), frEvNoRecorder);
  WriteFile(path, PlainRecord(100, 128));
  // With a usable recorder, the file's own fault comes through.
  EXPECT_EQ(LoadEventFile(path, m), frChunkSizeMismatch);
}

TEST_F(EventFileOnDisk, ARecordLoadsWithItsCountVersionAndPlayPosition) {
  const auto source = RecorderOf(70000);
  const std::string path = Path("record.qv5");
  for (bool packed : {true, false}) {
    Bytes file;
    if (packed) {
      file = PackedRecord(*source, 48, 2);
    } else {
      TMemoryStream s;
      ASSERT_EQ(WritePlainEvents(s, *source, kPaper), frSuccess);
      file = StreamBytes(s);
    }
    WriteFile(path, file);
    const auto target = RecorderOf(300, true, 5);
    target->playTopPos = 17;
    // A successful load resets playTopPos to 0. fileVersion and fileExtFlags come from the head:
    // 48 and 2 as packed, 71 and 0 in the plain form.
    ASSERT_EQ(LoadEventFile(path, *target), kEventFileLoaded) << packed;
    EXPECT_EQ(RecorderBytes(*target), RecorderBytes(*source)) << packed;
    EXPECT_EQ(target->getCurLength(), 70000u);
    EXPECT_EQ(target->getEventCnt(), source->getEventCnt());
    EXPECT_EQ(target->playTopPos, 0u);
    EXPECT_EQ(target->fileVersion, packed ? 48 : 71);
    EXPECT_EQ(target->fileExtFlags, packed ? 2 : 0);
  }
}

// A document for SaveEventFile: its size, a count of the redo drops, and a
// thumbnail writer that can be told to fail after writing part of its chunk.
class CFakeDocument : public IEventFileDocument {
 public:
  sSize eventFilePaperSize() const override { return kPaper; }
  void eventFileDisposeRedo() override { ++redoDrops; }
  // When failThumbnail is set, it writes 100 bytes and then reports a short write, so
  // SaveEventFile is left with a partly written file.
  TFileResult eventFileWriteThumbnail(TStream& stream, bool scrambled) override {
    scrambledAsked = scrambled;
    TMTC img(16, 12);
    std::memset(img.Buffer(), 0x5A, img.getImageDataBytes());
    const TMTC* levels[1] = {&img};
    if (failThumbnail) {
      const Bytes part(100, 1);
      (void)stream.WriteBuffer(part.data(), 100);
      return FileFail(frWriteShort);
    }
    // A single 16x12 level. The peek below yields a 256x192 thumbnail from it.
    return WriteThumbnailChunk(stream, kPaper, levels, scrambled);
  }
  int redoDrops = 0;
  bool scrambledAsked = false;
  bool failThumbnail = false;
};

TEST_F(EventFileOnDisk, SavingWhileRecordingAddsTheEndEventAndTakesItAway) {
  const auto m = RecorderOf(70000);
  const SRecorderState before = StateOf(*m);
  const Bytes stream = RecorderBytes(*m);
  CFakeDocument doc;
  const std::string path = Path("record.qv5");
  // The saved record must contain an extra end event, while the recorder afterwards matches its
  // state before the save. The redo drop must happen once, and only one file may remain in the
  // directory.
  ASSERT_TRUE(SaveEventFile(path, *m, doc, true, true, 48, 0));
  EXPECT_EQ(doc.redoDrops, 1);
  EXPECT_TRUE(doc.scrambledAsked) << "version 48 scrambles the thumbnail";
  EXPECT_EQ(StateOf(*m), before);
  EXPECT_EQ(RecorderBytes(*m), stream);
  EXPECT_EQ(FileCount(), 1u);

  const Bytes file = ReadFile(path);
  SStagedEvents staged;
  ASSERT_EQ(Stage(file, staged), frSuccess);
  EXPECT_EQ(staged.header.version, 48);
  EXPECT_EQ(staged.header.eventCount, before.eventCnt + 1);
  ASSERT_GT(staged.data.size(), stream.size() + 1);
  EXPECT_TRUE(std::equal(stream.begin(), stream.end(), staged.data.begin()));
  // The appended end event starts with the bytes 0x02 and 0xFF, right after the original stream.
  EXPECT_EQ(staged.data[stream.size()], 0x02);
  EXPECT_EQ(staged.data[stream.size() + 1], 0xFF) << "the record ends with (2, 255)";

  std::unique_ptr<TMTC> thumb;
  sSize size{};
  ASSERT_EQ(peekEventFile(path, thumb, size), frSuccess);
  EXPECT_EQ(size.x, 640);
  EXPECT_EQ(size.y, 480);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->Width(), 256);
  EXPECT_EQ(thumb->Height(), 192);

  // The plain form without a thumbnail.
  ASSERT_TRUE(SaveEventFile(path, *m, doc, false, false, -1, -1));
  // With both flags false and version and flags of -1, the file is the plain form without a
  // thumbnail.
  ASSERT_EQ(Stage(ReadFile(path), staged), frSuccess);
  EXPECT_EQ(staged.header.tag, kTagQEVS);
  EXPECT_EQ(StateOf(*m), before);
}

TEST_F(EventFileOnDisk, SavingWritesNothingUnlessRecording) {
  const auto m = RecorderOf(500, false);
  CFakeDocument doc;
  // Not recording: no file, and no redo drop.
  EXPECT_FALSE(SaveEventFile(Path("record.qvs"), *m, doc, true, true, -1, -1));
  EXPECT_EQ(FileCount(), 0u);
  EXPECT_EQ(doc.redoDrops, 0);
}

TEST_F(EventFileOnDisk, AFailedSaveKeepsTheOldFileAndTheRecorder) {
  const auto m = RecorderOf(70000);
  const SRecorderState before = StateOf(*m);
  const std::string path = Path("record.qv5");
  const Bytes old = RandomBytes(3000, 77);
  WriteFile(path, old);

  CFakeDocument doc;
  doc.failThumbnail = true;
  // A thumbnail that fails after a partial write must leave the old 3000 bytes in place and no
  // second file.
  EXPECT_FALSE(SaveEventFile(path, *m, doc, true, true, -1, -1));
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(FileCount(), 1u);
  EXPECT_EQ(StateOf(*m), before);

  // The device is full after 16 KiB; the packed stream needs about 70 KiB.
  doc.failThumbnail = false;
  {
    rlimit saved{};
    // The file size limit drops to 16384 bytes. SIGXFSZ is ignored so that writes past the limit
    // fail with an error instead of ending the process. Both are restored before the check, so a
    // failing expectation does not leave them in force.
    getrlimit(RLIMIT_FSIZE, &saved);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l = saved;
    l.rlim_cur = 16384;
    setrlimit(RLIMIT_FSIZE, &l);
    const bool saved_ok = SaveEventFile(path, *m, doc, true, true, -1, -1);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved_ok);
  }
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(FileCount(), 1u);
  EXPECT_EQ(StateOf(*m), before);
}

TEST_F(EventFileOnDisk, PeekReadsTheHeadWithoutTheStream) {
  const auto m = RecorderOf(70000);
  Bytes file = PackedRecord(*m);
  // A raw length that the block does not hold: only unpacking finds it.
  le::Store32(&file[56 + 12], 65000);
  const std::string path = Path("record.qv4");
  WriteFile(path, file);
  std::unique_ptr<TMTC> thumb;
  sSize size{};
  EXPECT_EQ(peekEventFile(path, thumb, size), frSuccess);
  EXPECT_EQ(size.x, 640);
  EXPECT_EQ(size.y, 480);
  // The record has no thumbnail chunk, so peek yields no thumbnail.
  EXPECT_EQ(thumb, nullptr);
  SStagedEvents staged;
  EXPECT_EQ(Stage(file, staged), frEvSegmentShort) << "a load does unpack";

  WriteFile(path, PlainRecord(100, 132));
  size = {};
  EXPECT_EQ(peekEventFile(path, thumb, size), frSuccess);
  EXPECT_EQ(size.x, 640);
  EXPECT_EQ(thumb, nullptr);
  EXPECT_EQ(peekEventFile(Path("missing.qv5"), thumb, size), frFileNotExist);
}

// The dialogs' preview reads what peekEventFile reads, but a record the
// strict reader refuses, or whose head gives a canvas no document has,
// previews nothing.
TEST_F(EventFileOnDisk, ThePreviewRefusesNewerRecordsAndImpossibleCanvases) {
  const auto m = RecorderOf(500);
  TMemoryStream s;
  TMTC img(16, 12);
  std::memset(img.Buffer(), 0x5A, img.getImageDataBytes());
  const TMTC* levels[1] = {&img};
  ASSERT_EQ(WriteThumbnailChunk(s, kPaper, levels, false), frSuccess);
  // Length of the thumbnail chunk, so that head + offset addresses fields of the event head
  // written after it.
  const size_t head = size_t(s.GetSize());
  ASSERT_EQ(WriteEventBlock(s, *m, kPaper, -1, -1), frSuccess);
  const Bytes record = StreamBytes(s);

  // Versions above 71 are refused. A width of 0, a height of -1 read as signed, or a width of
  // 10001 gives frImageTooLarge, while a height of 10000 is accepted.
  const struct {
    const char* what;
    size_t at;  // offset in the head
    uint32_t value;
    bool wide;  // a 32-bit field, else 16-bit
    TFileResult code;
  } rows[] = {
      {"as written", 16, 71, false, frSuccess},
      {"newer version", 16, 72, false, frVersion},
      {"newest 16-bit version", 16, 0xFFFF, false, frVersion},
      {"width 0", 8, 0, true, frImageTooLarge},
      {"negative height", 12, 0xFFFFFFFF, true, frImageTooLarge},
      {"width 10001", 8, 10001, true, frImageTooLarge},
      {"height 10000", 12, 10000, true, frSuccess},
  };
  const std::string path = Path("record.qv5");
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Bytes file = record;
    if (r.wide)
      le::Store32(&file[head + r.at], r.value);
    else
      le::Store16(&file[head + r.at], uint16_t(r.value));
    WriteFile(path, file);
    std::unique_ptr<TMTC> thumb;
    sSize size{};
    EXPECT_EQ(ReadEventFileThumbnail(path, thumb, size), r.code);
    if (r.code == frSuccess) {
      ASSERT_NE(thumb, nullptr);
      EXPECT_EQ(thumb->Width(), 256);
      EXPECT_EQ(thumb->Height(), 192);
      // The size reported is the width and height written in the head.
      EXPECT_EQ(size.x, int32_t(le::Load32(&file[head + 8])));
      EXPECT_EQ(size.y, int32_t(le::Load32(&file[head + 12])));
    } else {
      EXPECT_EQ(thumb, nullptr);
      // The lenient peek still reads it.
      EXPECT_EQ(peekEventFile(path, thumb, size), frSuccess);
    }
  }

  // The plain form is held to the same versions; the missing file and a
  // head that is not a record keep peekEventFile's codes.
  std::unique_ptr<TMTC> thumb;
  sSize size{};
  WriteFile(path, PlainRecord(100, 132, 0, 72));
  EXPECT_EQ(ReadEventFileThumbnail(path, thumb, size), frVersion);
  WriteFile(path, PlainRecord(100, 132));
  EXPECT_EQ(ReadEventFileThumbnail(path, thumb, size), frSuccess);
  // A plain record has no thumbnail; the call succeeds with a null thumbnail.
  EXPECT_EQ(thumb, nullptr) << "no thumbnail is not an error";
  EXPECT_EQ(ReadEventFileThumbnail(Path("missing.qv5"), thumb, size), frFileNotExist);
  WriteFile(path, RandomBytes(200, 5));
  // Random bytes carry no record tag, so the same code as peekEventFile comes back.
  EXPECT_EQ(ReadEventFileThumbnail(path, thumb, size), frChunkTag);
}

}  // namespace
}  // namespace event_file_test
