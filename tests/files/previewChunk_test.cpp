/*
 * Tests the preview chunk format by writing a descriptor and pixel data to a memory stream and
 * reading it back with ReadPreviewData, ReadPreviewChunk, ReadPreviewImage and FindPreviewImage,
 * checking bytes, sizes and result codes. Helpers fill a TMTC with a seeded pattern or one colour
 * and build an SPreviewDesc whose source size is three times the image. Scrambling is checked on
 * bare byte blocks and through whole chunks. Damaged chunks are made by patching one 32-bit field
 * at a known offset or by cutting the bytes short. The thumbnail tests check the size rule and
 * which level of a pyramid feeds the thumbnail.
 */
#include "main/files/previewChunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "main/system/leBytes.h"
#include "support/memoryStreams.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::StreamBytes;
using testsupport::LoadStream;

// Stores one little-endian 32-bit value per pixel: the seed times a fixed multiplier plus a term
// from x and y, so neighbouring pixels and different seeds give different bytes.
void FillImage(TMTC& img, uint32_t seed) {
  for (int32_t y = 0; y < img.Height(); ++y)
    for (int32_t x = 0; x < img.Width(); ++x)
      le::Store32(img.seek(x, y), seed * 2654435761u + uint32_t(y * 977 + x * 31));
}

void FillSolid(TMTC& img, uint32_t col) {
  for (int32_t y = 0; y < img.Height(); ++y)
    for (int32_t x = 0; x < img.Width(); ++x) le::Store32(img.seek(x, y), col);
}

// Only the scrambled kind takes the thumbnail group, key and stride; a plain descriptor keeps
// their defaults. The source size is three times the image, so a 37 x 21 image gives srcWidth 111,
// and rawLen is the whole pixel buffer.
SPreviewDesc DescOf(const TMTC& img, uint16_t kind) {
  SPreviewDesc d;
  d.kind = kind;
  d.format = kPreviewFormat32;
  if (kind == kPreviewScrambled) {
    d.group = kThumbnailGroup;
    d.key = kThumbnailKey;
    d.stride = kThumbnailStride;
  }
  d.srcWidth = img.Width() * 3;
  d.srcHeight = img.Height() * 3;
  d.width = img.Width();
  d.height = img.Height();
  d.rawLen = uint32_t(img.getImageDataBytes());
  return d;
}

TEST(PreviewScramble, StepsAndBlockEdges) {
  const Bytes src{1, 2, 3, 4, 5, 6, 7};
  Bytes b = src;
  // With a key of 0, groups of 3 are only reversed: 1,2,3 and 4,5,6 turn around, and the lone 7 is
  // a short group left in place.
  detail::ScramblePreviewBlock(b, 3, 0, 0);
  EXPECT_EQ(b, (Bytes{3, 2, 1, 6, 5, 4, 7})) << "K 0 only reverses; the short last group stays";
  b = src;
  // The expected bytes show key 0xF0 with a last argument of 2 changing only bytes 0, 3 and 6,
  // each by XOR 0x0F.
  detail::ScramblePreviewBlock(b, 1, 0xF0, 2);
  EXPECT_EQ(b, (Bytes{1 ^ 0x0F, 2, 3, 4 ^ 0x0F, 5, 6, 7 ^ 0x0F})) << "G 1 only XORs";
  b = src;
  // Unscrambling with the same group, key and last argument must restore the source exactly.
  detail::ScramblePreviewBlock(b, 4, 0xA7, 3);
  detail::UnscramblePreviewBlock(b, 4, 0xA7, 3);
  EXPECT_EQ(b, src);

  // Through a chunk: groups never span two 16384-byte blocks, so with G = 3
  // the last byte of every full block stays in place (before the XOR).
  TMTC img(100, 50);  // 20000 raw bytes pack to far less; use a stored length
  // 100 x 50 pixels of 4 bytes are 20000 raw bytes, more than one 16384-byte block, so the chunk's
  // data crosses a block edge.
  FillImage(img, 3);
  SPreviewDesc d = DescOf(img, kPreviewScrambled);
  // Overriding group and key leaves only the reversal of groups of 3, so the round trip tests the
  // block split alone.
  d.group = 3;
  d.key = 0;
  TMemoryStream s;
  ASSERT_EQ(WritePreviewChunk(s, d, img.Buffer()), frSuccess);
  ASSERT_TRUE(s.SetPosition(0));
  std::unique_ptr<TMTC> back;
  ASSERT_EQ(ReadPreviewImage(s, back), frSuccess);
  EXPECT_EQ(std::memcmp(back->Buffer(), img.Buffer(), img.getImageDataBytes()), 0);

  // 16394 bytes split at 16384 as the chunk splits them. 16384 is 5461 groups of 3 plus 1, so byte
  // 16383 is a short group and stays; the last 10 bytes are 3 groups plus 1, so byte 9 stays and
  // byte 0 takes the old byte 2.
  Bytes big(16384 + 10);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
  Bytes first(big.begin(), big.begin() + 16384);
  Bytes last(big.begin() + 16384, big.end());
  detail::ScramblePreviewBlock(first, 3, 0, 0);
  detail::ScramblePreviewBlock(last, 3, 0, 0);
  EXPECT_EQ(first[16383], big[16383]);
  EXPECT_EQ(last[9], big[16384 + 9]);
  EXPECT_EQ(last[0], big[16384 + 2]);
}

TEST(PreviewChunk, PlainAndScrambledRoundTrip) {
  TMTC img(37, 21);
  FillImage(img, 1);
  Bytes stored[2];
  // stored is indexed by kind - 1, so the plain and scrambled kinds are taken as 1 and 2.
  for (uint16_t kind : {kPreviewPlain, kPreviewScrambled}) {
    TMemoryStream s;
    ASSERT_EQ(SavePreviewChunk(s, DescOf(img, kind), img.Buffer()), frSuccess);
    const Bytes b = StreamBytes(s);
    ASSERT_EQ(b.size() % 4, 0u);
    // Bytes 4 to 7 hold the chunk size, which excludes the 8-byte head (tag and size) and includes
    // everything after it.
    EXPECT_EQ(le::Load32(&b[4]), b.size() - 8) << "size counts descriptor, data and padding";
    EXPECT_EQ(le::Load16(&b[8]), kind);
    const uint32_t storedLen = le::Load32(&b[32]);
    // The data starts at byte 48 and is padded to a multiple of 4: a stored length of 10 would
    // give 48 + 12 = 60 bytes.
    EXPECT_EQ(b.size(), 48 + ((storedLen + 3) & ~3u));
    stored[kind - 1] = Bytes(b.begin() + 48, b.begin() + 48 + storedLen);

    ASSERT_TRUE(s.SetPosition(0));
    SPreviewDesc desc;
    Bytes raw;
    int64_t chunkLen = 0;
    // Reading hands back the descriptor, the unscrambled raw bytes and the whole chunk length, and
    // leaves the stream at the chunk's end.
    ASSERT_EQ(ReadPreviewData(s, desc, raw, chunkLen), frSuccess);
    EXPECT_EQ(chunkLen, int64_t(b.size()));
    EXPECT_EQ(s.GetPosition(), int64_t(b.size()));
    EXPECT_EQ(desc.srcWidth, 111);
    EXPECT_EQ(desc.key, kind == kPreviewScrambled ? kThumbnailKey : 0);
    ASSERT_EQ(raw.size(), img.getImageDataBytes());
    EXPECT_EQ(std::memcmp(raw.data(), img.Buffer(), raw.size()), 0);
  }
  EXPECT_NE(stored[0], stored[1]) << "scrambled bytes differ from the plain ones";
}

TEST(PreviewChunk, KindsFormatsAndDamagedChunksGiveTheirCodes) {
  TMTC img(16, 8);
  FillImage(img, 2);
  SPreviewDesc bad = DescOf(img, 3);
  TMemoryStream s;
  // An unknown kind is refused before anything is written, so the stream stays empty.
  EXPECT_EQ(SavePreviewChunk(s, bad, img.Buffer()), frPreviewKind);
  EXPECT_EQ(s.GetSize(), 0);

  ASSERT_EQ(WritePreviewChunk(s, DescOf(img, kPreviewPlain), img.Buffer()), frSuccess);
  const Bytes good = StreamBytes(s);
  {
    TMemoryStream in;
    LoadStream(in, good);
    SPreviewDesc d;
    std::unique_ptr<TChannel> ch;
    int64_t len = 0;
    // Reading into an 8-bit channel refuses a 32-bit preview and leaves the channel pointer empty.
    EXPECT_EQ(ReadPreviewChunk(in, d, ch, len), frPreviewFormat);
    EXPECT_EQ(ch, nullptr);
  }
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    size_t cut;
    TFileResult code;
  };
  const size_t none = SIZE_MAX;
  // Field offsets used: 0 tag, 4 size, 8 kind, 24 width, 28 height, 32 stored length, 36 raw
  // length. The 16 x 8 image holds 512 raw bytes, so 513 is one too many; cutting 8 bytes off
  // leaves the size field pointing past the end.
  const Case cases[] = {
      {"wrong tag", 0, ChunkTag("QTNM"), none, frChunkTag},
      {"kind 3", 8, 3, none, frPreviewKind},
      {"width 10001", 24, 10001, none, frImageTooLarge},
      {"height 0", 28, 0, none, frImageTooLarge},
      {"size past the end", 4, uint32_t(good.size()), none, frChunkSize},
      {"stored length past its chunk", 32, uint32_t(good.size()), none, frChunkSize},
      {"raw length above the image", 36, 16 * 8 * 4 + 1, none, frChunkSizeMismatch},
      {"cut in the descriptor", none, 0, 30, frReadShort},
      {"cut in the data", none, 0, good.size() - 8, frChunkSize},
  };
  for (const Case& c : cases) {
    Bytes b = good;
    if (c.at != none) le::Store32(&b[c.at], c.value);
    if (c.cut != none) b.resize(c.cut);
    TMemoryStream in;
    LoadStream(in, b);
    std::unique_ptr<TMTC> out;
    EXPECT_EQ(ReadPreviewImage(in, out), c.code) << c.what;
    // On every failure the output pointer stays empty.
    EXPECT_EQ(out, nullptr) << c.what;
  }
}

// A raw length of 0 (or nothing stored) is an empty pixel buffer: the image
// is made at its stored size and reads blank, 32-bit and 8-bit alike.
TEST(PreviewChunk, AnEmptyPixelBufferReadsAsABlankImage) {
  TMTC img(16, 8);
  FillImage(img, 3);
  TChannel ch(9, 5);
  std::memset(ch.Buffer(), 0x5A, size_t(ch.getImageDataBytes()));
  SPreviewDesc tone;
  tone.format = kPreviewFormatTone;
  tone.width = 9;
  tone.height = 5;
  tone.rawLen = uint32_t(ch.getImageDataBytes());
  TMemoryStream s;
  ASSERT_EQ(WritePreviewChunk(s, DescOf(img, kPreviewScrambled), img.Buffer()), frSuccess);
  const Bytes good32 = StreamBytes(s);
  // Emptying the stream keeps good8 to the 8-bit chunk alone.
  ASSERT_TRUE(s.SetSize(0));
  ASSERT_EQ(WritePreviewChunk(s, tone, ch.Buffer()), frSuccess);
  const Bytes good8 = StreamBytes(s);

  struct Case {
    const char* what;
    size_t at;
  };
  // Offset 36 is the raw length and 32 the stored length; zeroing either must still give a blank
  // image at the stored size.
  const Case cases[] = {{"raw length 0", 36}, {"stored length 0", 32}};
  for (const Case& c : cases) {
    Bytes b = good32;
    le::Store32(&b[c.at], 0);
    TMemoryStream in;
    LoadStream(in, b);
    std::unique_ptr<TMTC> out;
    ASSERT_EQ(ReadPreviewImage(in, out), frSuccess) << c.what;
    ASSERT_NE(out, nullptr) << c.what;
    EXPECT_EQ(out->Width(), 16) << c.what;
    EXPECT_EQ(out->Height(), 8) << c.what;
    EXPECT_EQ(Bytes(out->Buffer(), out->Buffer() + out->getImageDataBytes()),
              Bytes(size_t(out->getImageDataBytes()), 0))
        << c.what;
    // The stream ends past the whole chunk although no pixel bytes were decoded, so the chunk is
    // skipped by its size.
    EXPECT_EQ(in.GetPosition(), int64_t(b.size())) << c.what;

    b = good8;
    le::Store32(&b[c.at], 0);
    LoadStream(in, b);
    SPreviewDesc d;
    std::unique_ptr<TChannel> back;
    int64_t len = 0;
    ASSERT_EQ(ReadPreviewChunk(in, d, back, len), frSuccess) << c.what;
    ASSERT_NE(back, nullptr) << c.what;
    EXPECT_EQ(len, int64_t(b.size())) << c.what;
    EXPECT_EQ(Bytes(back->Buffer(), back->Buffer() + back->getImageDataBytes()),
              Bytes(size_t(back->getImageDataBytes()), 0))
        << c.what;
  }
}

TEST(PreviewChunk, EightBitPreviewsReadAsChannels) {
  TChannel ch(9, 5);
  // Each pixel is x * 20 + y, so all 45 bytes of the 9 x 5 channel differ and are compared one by
  // one below.
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 9; ++x) *ch.seek(x, y) = uint8_t(x * 20 + y);
  SPreviewDesc d;
  d.format = kPreviewFormatTone;
  d.width = 9;
  d.height = 5;
  d.rawLen = uint32_t(ch.getImageDataBytes());
  TMemoryStream s;
  ASSERT_EQ(WritePreviewChunk(s, d, ch.Buffer()), frSuccess);
  ASSERT_TRUE(s.SetPosition(0));
  SPreviewDesc got;
  std::unique_ptr<TChannel> back;
  int64_t len = 0;
  ASSERT_EQ(ReadPreviewChunk(s, got, back, len), frSuccess);
  EXPECT_EQ(got.format, kPreviewFormatTone);
  EXPECT_EQ(std::memcmp(back->Buffer(), ch.Buffer(), 45), 0);
}

TEST(PreviewChunk, FindPreviewImageSkipsOtherChunksAndEightBitPreviews) {
  TMTC img(12, 6);
  FillImage(img, 4);
  TChannel ch(4, 4);
  std::memset(ch.Buffer(), 7, 16);
  SPreviewDesc eight;
  eight.format = kPreviewFormatPattern;
  eight.width = eight.height = 4;
  eight.rawLen = 16;

  TMemoryStream s;
  // An unknown chunk: tag QXYZ, size 4 and four bytes of data, which the search must step over.
  const uint8_t other[12] = {'Q', 'X', 'Y', 'Z', 4, 0, 0, 0, 1, 2, 3, 4};
  ASSERT_TRUE(s.WriteBuffer(other, sizeof other));
  ASSERT_EQ(WritePreviewChunk(s, eight, ch.Buffer()), frSuccess);
  std::unique_ptr<TMTC> found;
  ASSERT_TRUE(s.SetPosition(0));
  // With only a foreign chunk and an 8-bit preview present, the search succeeds and finds nothing.
  EXPECT_EQ(FindPreviewImage(s, found), frSuccess);
  EXPECT_EQ(found, nullptr) << "no 32-bit preview is not an error";

  ASSERT_EQ(WritePreviewChunk(s, DescOf(img, kPreviewScrambled), img.Buffer()), frSuccess);
  ASSERT_TRUE(s.SetPosition(0));
  ASSERT_EQ(FindPreviewImage(s, found), frSuccess);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Width(), 12);
  EXPECT_EQ(std::memcmp(found->Buffer(), img.Buffer(), img.getImageDataBytes()), 0);

  Bytes b = StreamBytes(s);
  // A size of 1000 makes the first chunk run past the stream's end, and the walk stops with
  // frChunkSize instead of skipping it.
  le::Store32(&b[4], 1000);  // the first chunk runs past the end
  LoadStream(s, b);
  found.reset();
  EXPECT_EQ(FindPreviewImage(s, found), frChunkSize);
}

TEST(Thumbnail, SizeKeepsTheAspectInside256) {
  struct Case {
    sSize doc, thumb;
  };
  // The longer side becomes 256 and the other is scaled and cut down: 1000 * 256 / 3000 = 85.3
  // gives 85, 9999 * 256 / 10000 = 255.97 gives 255, and 5000 x 1 still keeps 1 row; a 100 x 100
  // document is enlarged to 256.
  const Case cases[] = {{{3000, 1000}, {256, 85}},
                        {{1000, 3000}, {85, 256}},
                        {{100, 100}, {256, 256}},
                        {{5000, 1}, {256, 1}},
                        {{10000, 9999}, {256, 255}}};
  for (const Case& c : cases) {
    const sSize t = ThumbnailSize(c.doc);
    EXPECT_EQ(t.x, c.thumb.x) << c.doc.x << "x" << c.doc.y;
    EXPECT_EQ(t.y, c.thumb.y) << c.doc.x << "x" << c.doc.y;
  }
}

TEST(Thumbnail, MadeFromTheSmallestLevelStillLargerAndOpaque) {
  // Levels of a 1024 x 512 document, each a colour of its own: the
  // thumbnail is 256 x 128, and level 1 (512 wide) is the smallest level
  // wider than it.
  std::vector<std::unique_ptr<TMTC>> levels;
  const uint32_t colours[5] = {0x00000010u, 0x00000020u, 0x00000030u, 0x00000040u, 0x00000050u};
  for (int i = 0; i < 5; ++i) {
    // Level i is 1024 >> i by 512 >> i, so levels run 1024, 512, 256, 128 and 64 wide, each filled
    // with its own colour.
    levels.push_back(std::make_unique<TMTC>(1024 >> i, 512 >> i));
    FillSolid(*levels.back(), colours[i]);
  }
  const TMTC* view[5];
  for (int i = 0; i < 5; ++i) view[i] = levels[size_t(i)].get();
  TMemoryStream s;
  // true writes the scrambled kind; false below gives the plain kind.
  ASSERT_EQ(WriteThumbnailChunk(s, sSize{1024, 512}, view, true), frSuccess);
  ASSERT_TRUE(s.SetPosition(0));
  SPreviewDesc d;
  Bytes raw;
  int64_t len = 0;
  ASSERT_EQ(ReadPreviewData(s, d, raw, len), frSuccess);
  EXPECT_EQ(d.kind, kPreviewScrambled);
  EXPECT_EQ(d.group, kThumbnailGroup);
  EXPECT_EQ(d.stride, kThumbnailStride);
  EXPECT_EQ(d.srcWidth, 1024);
  EXPECT_EQ(d.width, 256);
  EXPECT_EQ(d.height, 128);
  // Colour 0x20 marks level 1, and the source alpha of 0 reads back as 255.
  EXPECT_EQ(le::Load32(&raw[0]), 0xFF000020u) << "level 1, alpha 255";

  // A 100 x 100 document has a 256 x 256 thumbnail from level 0.
  TMTC small(100, 100);
  FillSolid(small, 0x00123456u);
  const TMTC* one[1] = {&small};
  TMemoryStream t;
  ASSERT_EQ(WriteThumbnailChunk(t, sSize{100, 100}, one, false), frSuccess);
  ASSERT_TRUE(t.SetPosition(0));
  ASSERT_EQ(ReadPreviewData(t, d, raw, len), frSuccess);
  EXPECT_EQ(d.kind, kPreviewPlain);
  EXPECT_EQ(d.width, 256);
  // Pixel 1000 lies well inside the 256 x 256 thumbnail; the alpha of 0 in the source again
  // becomes 255.
  EXPECT_EQ(le::Load32(&raw[4 * 1000]), 0xFF123456u);
}

}  // namespace
