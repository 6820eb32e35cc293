/*
 * Tests the document file pieces: mask chunks, the fixed-size document header, and the thumbnail
 * and event-file paths on disk. Mask tests write from one SEventPaper with WriteMaskChunks and
 * read into another through ReadAllMasks. They then compare pixels, captions and offsets, and
 * check that writing the target again gives the same bytes. Damage tests patch one 32-bit field of
 * a good byte image, or truncate it, and check both the returned code and that no mask was added.
 * Disk tests write through the CFileTestDir fixture and check the thumbnail sizes reported for
 * documents of different proportions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/docfiles/docHeader.h"
#include "main/docfiles/maskChunks.h"
#include "main/docfiles/paperEventFile.h"
#include "main/docfiles/paperThumbnail.h"
#include "main/events/eventFile.h"
#include "main/files/previewChunk.h"
#include "main/layers/mask2.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"
#include "main/system/leBytes.h"
#include "paper/paperEventTestPaper.h"
#include "support/fileTestDir.h"
#include "support/memoryStreams.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::StreamBytes;
using testsupport::LoadStream;
using testsupport::ReadFile;
using testsupport::SEventPaper;
using testsupport::WriteFile;

// A document whose list holds an empty mask and a painted one with an offset
// and a title.
void AddPaintedMask(TPaper& paper) {
  auto mask = std::make_unique<CMaskData>(1, 200, 100);
  ASSERT_TRUE(mask->hasMask());
  // Fills x 70..149, y 10..79 with x + y, so neighbouring pixels differ and a shifted pixel would
  // show; for example, (70, 10) holds 80.
  for (int32_t y = 10; y < 80; ++y)
    for (int32_t x = 70; x < 150; ++x) mask->Image()->setPixel(x, y, uint32_t(x + y));
  // A negative x offset checks that the sign survives the chunk.
  mask->viewPos = TPoint{-12, 7};
  mask->SetCaption("選択 A");
  CMaskMngr& masks = *paper.__getMaskMngr();
  // Appends after the masks already in the list; a negative result fails the test.
  ASSERT_GE(masks.insertAt(masks.getMaskCount(), std::move(mask)), 0);
  masks.renumberIndex();
}

// Reads the mask chunks of a stream the way the document chunk loop does.
TFileResult ReadAllMasks(TStream& s, TPaper& paper) {
  // Each chunk head is read, then the body; a tag other than kTagQMSK stops with frChunkTag. The
  // first failing code is returned at once, and the rest of the stream is left unread.
  while (!AtStreamEnd(s)) {
    SChunkHead head{};
    if (const TFileResult r = ReadChunkHead(s, head); r != 0) return r;
    if (head.tag != kTagQMSK) return frChunkTag;
    if (const TFileResult r = ReadMaskChunk(s, paper, head.size, 2); r != 0) return r;
  }
  return frSuccess;
}

TEST(MaskChunks, MasksRoundTripByteIdentically) {
  SEventPaper source;
  AddPaintedMask(source.paper);
  TMemoryStream s;
  // One chunk per mask: the paper's existing empty mask plus the painted one.
  ASSERT_EQ(WriteMaskChunks(s, source.paper), 2);
  const Bytes file = StreamBytes(s);
  EXPECT_EQ(le::Load32(&file[0]), kTagQMSK);
  EXPECT_EQ(le::Load16(&file[12]), 0) << "the first mask has no pixels";

  SEventPaper target;
  // With the target's default masks removed, the read masks land at indices 0 and 1 and the count
  // is exactly 2.
  target.paper.__getMaskMngr()->deleteAll();
  // The stream was left at its end by the write and must be rewound before reading.
  ASSERT_TRUE(s.SetPosition(0));
  ASSERT_EQ(ReadAllMasks(s, target.paper), frSuccess);
  const CMaskMngr& got = *target.paper.__getMaskMngr();
  ASSERT_EQ(got.getMaskCount(), 2);
  const CMaskData& painted = *got.getMask(1);
  EXPECT_EQ(painted.Caption(), "選択 A");
  EXPECT_EQ(painted.viewPos.x, -12);
  EXPECT_EQ(painted.viewPos.y, 7);
  const CMaskData& original = *source.paper.__getMaskMngr()->getMask(1);
  // Every pixel of the 200 x 100 image is compared, so the unpainted area must come back unchanged
  // as well.
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 200; ++x)
      ASSERT_EQ(painted.Image()->getColor(x, y), original.Image()->getColor(x, y));
  EXPECT_EQ(got.getMask(0)->Caption(), source.paper.__getMaskMngr()->getMask(0)->Caption());

  TMemoryStream again;
  ASSERT_EQ(WriteMaskChunks(again, target.paper), 2);
  // Byte equality with the first write shows that the read kept every field that the writer uses.
  EXPECT_EQ(StreamBytes(again), file);
}

TEST(MaskChunks, DamagedChunksGiveTheirCodesAndAddNoMask) {
  SEventPaper source;
  source.paper.__getMaskMngr()->deleteAll();
  AddPaintedMask(source.paper);
  TMemoryStream s;
  // The default mask was deleted, so only the painted mask is written, as a single chunk.
  ASSERT_EQ(WriteMaskChunks(s, source.paper), 1);
  const Bytes good = StreamBytes(s);
  // runs is 8 plus the 32-bit size stored at offset 4. The run cases patch runs + 16 and runs +
  // 20, and one case cuts the image at runs.
  const size_t runs = 8 + le::Load32(&good[4]);
  // SIZE_MAX in at or cut means that field is left alone.
  const size_t none = SIZE_MAX;
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    size_t cut;
    TFileResult code;
  };
  const Case cases[] = {
      {"size below the head", 4, 71, none, frChunkSizeMismatch},
      {"size past the end", 4, 1 << 24, none, frChunkSize},
      {"version 1", 60, 1u << 16, none, frVersion},
      {"width 10001", 32, 10001, none, frImageTooLarge},
      {"tiles across not what the width needs", 24, 5, none, frMaskTileRunLength},
      {"tile run kind", runs + 16, 7, none, frMaskTileRunKind},
      {"tile run count past the grid", runs + 20, 999, none, frMaskTileRunLength},
      {"cut in the head", none, 0, 40, frChunkSize},
      {"cut before the runs", none, 0, runs, frReadShort},
  };
  // Each case gets a fresh paper, so the count check shows that a chunk failing midway leaves no
  // partial mask behind.
  for (const Case& c : cases) {
    Bytes b = good;
    if (c.at != none) le::Store32(&b[c.at], c.value);
    if (c.cut != none) b.resize(c.cut);
    SEventPaper target;
    const int32_t before = target.paper.__getMaskMngr()->getMaskCount();
    TMemoryStream in;
    LoadStream(in, b);
    EXPECT_EQ(ReadAllMasks(in, target.paper), c.code) << c.what;
    EXPECT_EQ(target.paper.__getMaskMngr()->getMaskCount(), before) << c.what;
  }
}

// Width 10000 passes and 10001 fails, so 10000 is the inclusive upper limit. Height 0 gives the
// same code as a width that is too large. Each case changes one little-endian 32-bit field or
// truncates the header to 55 bytes.
TEST(DocHeader, VersionsAndSizes) {
  SDocHeader h;
  h.width = 10000;
  h.height = 300;
  h.flags = kDocHasLayers | kDocHasThumbnail;
  uint8_t bytes[kDocHeaderSize];
  EncodeDocHeader(h, bytes);
  const Bytes good(bytes, bytes + kDocHeaderSize);
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    size_t cut;
    TFileResult code;
  };
  const size_t none = SIZE_MAX;
  const Case cases[] = {
      {"width 10000", none, 0, none, frSuccess},
      {"version 3", 16, 3, none, frVersion},
      {"version 1", 16, 1, none, frSuccess},
      {"width 10001", 8, 10001, none, frImageTooLarge},
      {"height 0", 12, 0, none, frImageTooLarge},
      {"tag", 0, ChunkTag("QPIX"), none, frChunkTag},
      {"size 47", 4, 47, none, frChunkSizeMismatch},
      {"cut", none, 0, 55, frReadShort},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    if (c.at != none) le::Store32(&b[c.at], c.value);
    if (c.cut != none) b.resize(c.cut);
    TMemoryStream s;
    LoadStream(s, b);
    SDocHeader got;
    EXPECT_EQ(ReadDocHeader(s, got), c.code) << c.what;
    // The flags are compared only when the header is accepted.
    if (c.code == frSuccess) {
      EXPECT_EQ(got.flags, h.flags) << c.what;
    }
  }
}

class DocFilesOnDisk : public testsupport::CFileTestDir {};

TEST_F(DocFilesOnDisk, AWideDocumentHasA256By85Thumbnail) {
  // 3000 x 1000 scaled to 256 wide gives 1000 * 256 / 3000 = 85.3, which is kept as 85.
  SEventPaper doc(3000, 1000);
  SDocHeader h;
  h.width = 3000;
  h.height = 1000;
  h.flags = kDocHasThumbnail;
  uint8_t bytes[kDocHeaderSize];
  EncodeDocHeader(h, bytes);
  TMemoryStream s;
  // The thumbnail chunk follows an encoded header, as ReadThumbnailFromFile expects from the start
  // of the file.
  ASSERT_TRUE(s.WriteBuffer(bytes, kDocHeaderSize));
  ASSERT_EQ(WriteThumbnailChunk(s, doc.paper, true), frSuccess);
  const std::string path = Path("wide.qri");
  WriteFile(path, StreamBytes(s));

  std::unique_ptr<TMTC> thumb;
  sSize size{};
  ASSERT_EQ(ReadThumbnailFromFile(path, thumb, size), frSuccess);
  EXPECT_EQ(size.x, 3000);
  EXPECT_EQ(size.y, 1000);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->Width(), 256);
  EXPECT_EQ(thumb->Height(), 85);
  // A missing path gives its own code rather than a read error.
  EXPECT_EQ(ReadThumbnailFromFile(Path("missing.qri"), thumb, size), frFileNotExist);
}

TEST_F(DocFilesOnDisk, ADocumentSavesItsRecordWithItsThumbnail) {
  // 300 x 200 scaled to 256 wide gives 170.7, which is kept as 170.
  SEventPaper doc(300, 200);
  CEventMngr& rec = doc.Recorder();
  const uint32_t top = rec.getTopEventPos();
  const std::string path = Path("cat.qv5");
  ASSERT_TRUE(SaveEventFile(path, doc.paper, true, true, -1, -1));
  // Saving must not move the recorder's top position or stop recording.
  EXPECT_EQ(rec.getTopEventPos(), top);
  EXPECT_TRUE(rec.isRecording());

  std::unique_ptr<TMTC> thumb;
  sSize size{};
  ASSERT_EQ(peekEventFile(path, thumb, size), frSuccess);
  EXPECT_EQ(size.x, 300);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->Width(), 256);
  EXPECT_EQ(thumb->Height(), 170);
  TMemoryStream s;
  LoadStream(s, ReadFile(path));
  SStagedEvents staged;
  ASSERT_EQ(StageEventData(s, rec.getUnitLen(), true, staged), frSuccess);
  // The staged event data holds more than top bytes.
  EXPECT_GT(staged.data.size(), top);
}

}  // namespace
