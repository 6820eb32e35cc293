// The PNG writer: rows packed in segments over the band workers and joined
// into one zlib stream.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "main/imaging/imkImage.h"
#include "main/imaging/imkImageDetail.h"
#include "main/system/bandPool.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Random pixels with runs and repeated rows, so that every filter wins
// somewhere and the packer finds matches; bytesPerPixel 3 or 4.
Bytes RandomRows(int32_t w, int32_t h, int32_t bytesPerPixel, uint32_t seed) {
  std::mt19937 gen(seed);
  Bytes b(size_t(w) * size_t(h) * size_t(bytesPerPixel));
  for (size_t i = 0; i < b.size(); ++i) {
    const uint32_t r = gen();
    // Only from the second row on is there a row above to copy; one byte in four, on average,
    // copies it, so some rows partly repeat earlier ones.
    if (i >= size_t(w) * bytesPerPixel && r % 4 == 0) {
      b[i] = b[i - size_t(w) * bytesPerPixel];  // as the row above
    } else if (i >= size_t(bytesPerPixel) && r % 4 == 1) {
      // The uint8_t cast wraps, so a run of +1 steps from 255 goes on at 0.
      b[i] = uint8_t(b[i - size_t(bytesPerPixel)] + 1);  // a gradient
    } else {
      // Bits 8 to 15 of the generator's word give the plain random byte.
      b[i] = uint8_t(r >> 8);
    }
  }
  return b;
}

SPngPicture PictureOf(const Bytes& rows, int32_t w, int32_t h, int32_t bytesPerPixel, bool alpha) {
  SPngPicture p;
  p.width = w;
  p.height = h;
  p.sourceBytes = bytesPerPixel;
  p.alpha = alpha;
  // The lambda holds rows by reference, so the picture may only be encoded while rows lives.
  p.row = [&rows, w, bytesPerPixel](int32_t y) {
    // Row y starts y times a full row in: with w 300 and 4 bytes a pixel, row 2 starts at byte
    // 2400.
    return rows.data() + size_t(y) * size_t(w) * size_t(bytesPerPixel);
  };
  return p;
}

// The file decoded by libpng: sBGRA rows, top row first.
struct SDecoded {
  ImkDllErr err = IMKDLLERR_NOTHING;
  BITMAPINFOHEADER header{};
  Bytes pixels;
};

SDecoded Decode(const Bytes& file) {
  SDecoded d;
  CImkBlock block;
  d.err = imk_detail::DecodePng(file.data(), file.size(), block);
  // On failure the header stays zeroed and pixels empty, so callers must check err first.
  if (d.err != IMKDLLERR_NOTHING) return d;
  EXPECT_TRUE(ImkGetImageHeader(block, d.header));
  const int32_t w = d.header.biWidth;
  const int32_t h = d.header.biHeight;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = imk_detail::DibRowFromTop(block, y);
    // Each decoded row is w times 4 bytes wide, whatever the source's bytes per pixel.
    d.pixels.insert(d.pixels.end(), row, row + size_t(w) * 4);
  }
  return d;
}

// What the decoded pixels must be: the source's B, G, R and its alpha, or 255.
Bytes Expected(const Bytes& rows, int32_t bytesPerPixel, bool alpha) {
  Bytes b;
  for (size_t i = 0; i < rows.size(); i += size_t(bytesPerPixel))
    b.insert(b.end(), {rows[i], rows[i + 1], rows[i + 2], alpha ? rows[i + 3] : uint8_t(255)});
  return b;
}

struct SChunk {
  std::string type;
  Bytes body;
};

std::vector<SChunk> Chunks(const Bytes& file) {
  std::vector<SChunk> out;
  // The 8-byte signature is skipped; each chunk then takes a 4-byte length, a 4-byte type, n body
  // bytes and a 4-byte CRC, 12 + n in all. The CRC is not checked, and a chunk running past the
  // end stops the walk.
  for (size_t at = 8; at + 12 <= file.size();) {
    // The length is big-endian.
    const size_t n = size_t(file[at]) << 24 | size_t(file[at + 1]) << 16 |
                     size_t(file[at + 2]) << 8 | file[at + 3];
    if (at + 12 + n > file.size()) break;
    out.push_back({std::string(reinterpret_cast<const char*>(&file[at + 4]), 4),
                   Bytes(file.begin() + ptrdiff_t(at + 8), file.begin() + ptrdiff_t(at + 8 + n))});
    at += 12 + n;
  }
  return out;
}

TEST(PngWrite, RoundTripsAtEveryThreadCountWithTheSameBytes) {
  struct SCase {
    int32_t w, h, bytesPerPixel;
    bool alpha;
    int32_t level;
  };
  // Many segments (a segment is about 128 KB of rows), one row, one column,
  // rows so wide that a segment holds one, a single segment; the levels at
  // both ends and the default.
  const SCase cases[] = {
      {300, 500, 4, true, 1},  {300, 500, 4, false, 3}, {257, 333, 3, false, 7},
      {1, 700, 4, true, 9},    {777, 1, 3, false, 0},   {30000, 3, 4, true, -1},
      {5, 5, 4, false, 2},
  };
  // The output must not depend on how many workers pack the segments.
  platform::BandPool one(1), two(2), seven(7);
  for (const SCase& c : cases) {
    // The seed comes from the size, so each case has fixed rows: 300 by 500 gives 9800.
    const Bytes rows = RandomRows(c.w, c.h, c.bytesPerPixel, uint32_t(c.w * 31 + c.h));
    const SPngPicture picture = PictureOf(rows, c.w, c.h, c.bytesPerPixel, c.alpha);
    Bytes first;
    // The one-thread file is the reference the others must match byte for byte.
    ASSERT_EQ(pngEncodePicture(picture, c.level, one, first), IMKDLLERR_NOTHING) << c.w;
    for (platform::BandPool* pool : {&two, &seven}) {
      Bytes again;
      ASSERT_EQ(pngEncodePicture(picture, c.level, *pool, again), IMKDLLERR_NOTHING);
      EXPECT_EQ(again, first) << c.w << " x " << c.h << " at " << pool->ThreadCount();
    }
    // Only the first file is decoded, since the others were just shown equal to it.
    const SDecoded d = Decode(first);
    ASSERT_EQ(d.err, IMKDLLERR_NOTHING) << c.w << " x " << c.h;
    EXPECT_EQ(d.header.biWidth, c.w);
    EXPECT_EQ(d.header.biHeight, c.h);
    EXPECT_TRUE(d.pixels == Expected(rows, c.bytesPerPixel, c.alpha)) << c.w << " x " << c.h;

    // One zlib stream whose check is that of all the rows.
    Bytes stream;
    for (const SChunk& chunk : Chunks(first))
      if (chunk.type == "IDAT") stream.insert(stream.end(), chunk.body.begin(), chunk.body.end());
    // Each row holds one filter byte before its pixels: 300 by 500 with alpha gives 500 × 1201 =
    // 600500 bytes.
    Bytes raw(size_t(c.h) * (size_t(c.w) * (c.alpha ? 4 : 3) + 1));
    uLongf rawSize = uLongf(raw.size());
    // uncompress reports an error if the joined IDAT bodies are not one complete zlib stream with
    // a matching Adler-32; the size check then catches a stream that inflates to fewer bytes.
    EXPECT_EQ(uncompress(raw.data(), &rawSize, stream.data(), uLong(stream.size())), Z_OK);
    EXPECT_EQ(rawSize, raw.size());
  }
}

TEST(PngWrite, HeadChunksAreThoseOfTheUsualWriter) {
  const Bytes rows = RandomRows(3, 2, 4, 5);
  SPngPicture picture = PictureOf(rows, 3, 2, 4, false);
  // 11811 is 0x2E23, the value both pHYs fields must hold.
  picture.ppmX = 11811;
  Bytes file;
  platform::BandPool pool(2);
  ASSERT_EQ(pngEncodePicture(picture, 6, pool, file), IMKDLLERR_NOTHING);
  const std::vector<SChunk> chunks = Chunks(file);
  ASSERT_GE(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  // Width 3, height 2, bit depth 8, colour type 2 (RGB, as alpha is off), then zero compression,
  // filter and interlace.
  EXPECT_EQ(chunks[0].body, (Bytes{0, 0, 0, 3, 0, 0, 0, 2, 8, 2, 0, 0, 0}));
  EXPECT_EQ(chunks[1].type, "pHYs");
  EXPECT_EQ(chunks[1].body, (Bytes{0, 0, 0x2E, 0x23, 0, 0, 0x2E, 0x23, 1})) << "ppmY from ppmX";
  EXPECT_EQ(chunks[2].type, "IDAT");
  // 0x78 marks deflate with a 32 KB window; 0x9C is the flag byte zlib writes for its default
  // level, which level 6 is.
  EXPECT_EQ(chunks[2].body[0], 0x78);
  EXPECT_EQ(chunks[2].body[1], 0x9C) << "the default level's head";
  EXPECT_EQ(chunks.back().type, "IEND");
  EXPECT_EQ(std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8), 0);
}

TEST(PngWrite, RefusesABadPictureOrLevelAndWritesNothing) {
  const Bytes rows = RandomRows(4, 4, 4, 9);
  const SPngPicture good = PictureOf(rows, 4, 4, 4, true);
  struct SCase {
    const char* what;
    SPngPicture picture;
    int32_t level;
    ImkDllErr expected;
  };
  std::vector<SCase> cases;
  // The levels the first test uses, -1 to 9, are the accepted range.
  cases.push_back({"level 10", good, 10, IMKDLLERR_INVALID_PARAM});
  cases.push_back({"level -2", good, -2, IMKDLLERR_INVALID_PARAM});
  SPngPicture p = good;
  p.width = 0;
  cases.push_back({"no width", p, 1, IMKDLLERR_INVALID_PARAM});
  p = good;
  p.height = -1;
  cases.push_back({"negative height", p, 1, IMKDLLERR_INVALID_PARAM});
  p = good;
  p.sourceBytes = 2;
  cases.push_back({"2 bytes a pixel", p, 1, IMKDLLERR_INVALID_PARAM});
  p = good;
  p.sourceBytes = 3;
  // Alpha needs 4 source bytes per pixel.
  cases.push_back({"alpha from 3 bytes", p, 1, IMKDLLERR_INVALID_PARAM});
  p = good;
  p.row = nullptr;
  cases.push_back({"no rows", p, 1, IMKDLLERR_INVALID_PARAM});
  p = good;
  // 2^20 by 2^20 is 2^40 pixels.
  p.width = 1 << 20;
  p.height = 1 << 20;
  cases.push_back({"too large", p, 1, IMKDLLERR_TOO_LARGE});
  platform::BandPool pool(2);
  for (const SCase& c : cases) {
    // The output starts non-empty so that each refusal is seen to clear it.
    Bytes out{1, 2, 3};
    EXPECT_EQ(pngEncodePicture(c.picture, c.level, pool, out), c.expected) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

}  // namespace
