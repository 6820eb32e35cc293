/*
 * Exercises the PSD codec in four parts: PackBits rows, the mapping between layer modes and
 * four-character blend keys, CPsdReader on files built from plans by MakePsd, and PsdWrite feeding
 * a file back into the reader. Every reader test calls Open first, with 10000 as the largest
 * accepted dimension, and only then asks for the header, layer records, layer channels, merged
 * channels or resources by index. Truncated and damaged inputs must come back as an error code, or
 * as a decoded channel whose size matches its rectangle. The writer tests take all records and
 * pixels from an IPsdWriteSource that also supplies the expected values.
 */
#include "main/imaging/psdCodec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "main/raster/vclStream.h"
#include "support/psdBytes.h"

namespace {

using testsupport::MakePsd;
using testsupport::PsdBytes;
using testsupport::SPsdChannelPlan;
using testsupport::SPsdFilePlan;
using testsupport::SPsdLayerPlan;

// Builds a deterministic n-byte plane where byte i is seed + 7i, wrapping mod 256, so Plane(3, 10)
// is {10, 17, 24}. The same call builds a channel and then its expected decode.
PsdBytes Plane(size_t n, uint8_t seed) {
  PsdBytes p(n);
  for (size_t i = 0; i < n; ++i) p[i] = uint8_t(seed + i * 7);
  return p;
}

// PackBits coded rows decode to the row they came from, for rows of runs,
// literals, pairs and every length around the 128-byte limits.
TEST(PsdPackBits, EncodedRowsDecodeToThemselves) {
  // A fixed seed gives the same 400 rows on every run, so a failing iteration number can be
  // replayed.
  std::mt19937 rng(7);
  for (int iter = 0; iter < 400; ++iter) {
    SCOPED_TRACE(iter);
    // Widths 1 to 300 cross both the 128-byte packet limit and its double, 256.
    const size_t width = 1 + rng() % 300;
    std::vector<uint8_t> row(width);
    // Few values make runs and pairs likely.
    const uint32_t values = 1 + rng() % 4;
    // With one value the row is all zeros. With up to four values, equal neighbours are common
    // enough to produce two-byte pairs as well as long runs.
    for (auto& v : row) v = uint8_t(rng() % values);
    // Every fifth row becomes a single run of 9s, which has to be split into several repeat
    // packets once the width passes 128.
    if (iter % 5 == 0) std::fill(row.begin(), row.end(), uint8_t(9));
    std::vector<uint8_t> coded;
    // The encoder reports how many coded bytes it produced, and that count must equal the vector's
    // size. For width 300 the count may be at most 300 + 3 = 303.
    const size_t n = PsdPackBitsEncodeRow(row.data(), width, coded);
    ASSERT_EQ(n, coded.size());
    // No generated row contains 0xEE, so any byte the decoder fails to write shows up as a
    // mismatch.
    std::vector<uint8_t> back(width, 0xEE);
    ASSERT_TRUE(PsdPackBitsDecodeRow(coded, back.data(), width));
    EXPECT_EQ(back, row);
    // A row never grows by more than one byte in 128.
    EXPECT_LE(n, width + (width + 127) / 128);
  }
}

TEST(PsdPackBits, DecodeRefusesRowsThatDoNotFitExactly) {
  struct Case {
    const char* what;
    std::vector<uint8_t> in;
    size_t width;
    bool ok;
  };
  // A header byte n from 0 to 127 copies the next n + 1 bytes literally. A header n from -1 to
  // -127 repeats the next byte 1 - n times, and 0x80 is skipped. So {2, 1, 2, 3} gives 1 2 3, and
  // {uint8_t(-2), 5} gives 5 5 5. Decoding succeeds only when exactly width bytes come out without
  // running past the data; input after a full row is ignored.
  const Case cases[] = {
      {"literal fills the row", {2, 1, 2, 3}, 3, true},
      {"repeat fills the row", {uint8_t(-2), 5}, 3, true},
      {"no-op byte is skipped", {0x80, 2, 1, 2, 3}, 3, true},
      {"trailing bytes after a full row", {2, 1, 2, 3, 9}, 3, true},
      {"literal runs past the row", {3, 1, 2, 3, 4}, 3, false},
      {"repeat runs past the row", {uint8_t(-3), 5}, 3, false},
      {"literal runs past the data", {2, 1, 2}, 3, false},
      {"repeat without its byte", {uint8_t(-2)}, 3, false},
      {"row left short", {1, 1, 2}, 3, false},
      {"empty data", {}, 1, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> row(c.width);
    EXPECT_EQ(PsdPackBitsDecodeRow(c.in, row.data(), c.width), c.ok) << c.what;
  }
}

// Each mode below LM_MAX_NUM must map to a key that maps back to it. Unknown keys, including
// 'diss', fall back to LM_STD, and a mode outside the enumeration gets the 'norm' key.
TEST(PsdKeys, EveryModeHasAKeyThatReadsBack) {
  for (int32_t m = 0; m < LM_MAX_NUM; ++m) {
    const TPsdKey key = PsdKeyOfMode(TLayerMode(m));
    // On failure the key is printed as its four characters.
    EXPECT_EQ(PsdModeOfKey(key), TLayerMode(m)) << std::string(key.data(), 4);
  }
  EXPECT_EQ(PsdModeOfKey(TPsdKey{'x', 'y', 'z', 'w'}), LM_STD);
  EXPECT_EQ(PsdModeOfKey(TPsdKey{'d', 'i', 's', 's'}), LM_STD);
  EXPECT_EQ(PsdKeyOfMode(TLayerMode(200)), (TPsdKey{'n', 'o', 'r', 'm'}));
}

// A small RGB file with two layers (raw and PackBits channels, one outside
// the document on the left), a transparency, alpha names and a PackBits
// merged image with one alpha channel.
SPsdFilePlan SoundPlan() {
  SPsdFilePlan p;
  // Four channels means three RGB colour channels plus one alpha channel, which the header reports
  // as hasAlpha.
  p.channels = 4;
  p.width = 5;
  p.height = 3;
  p.resources.push_back({kPsdResAlphaNames, testsupport::PsdAlphaNames({"A"})});
  SPsdLayerPlan a;
  // Layer a spans the whole 5 x 3 document, so each of its channels holds 15 bytes.
  a.bottom = 3;
  a.right = 5;
  // Ids -1 (transparency) and 0 to 2 (colours) are all stored raw, with compression 0. The seeds
  // are id + 10, which makes the transparency plane Plane(15, 9).
  for (int16_t id : {-1, 0, 1, 2}) a.channels.push_back({id, 0, Plane(15, uint8_t(id + 10)), {}});
  a.legacyName = "bg";
  SPsdLayerPlan b;
  // Layer b spans x -2 to 2 and y 1 to 3. That is a 4 x 2 rectangle of 8 bytes per channel, with
  // its left half outside the document.
  b.left = -2;
  b.top = 1;
  b.right = 2;
  b.bottom = 3;
  // These channels are PackBits-coded (compression 1). Id -2 is the user mask, which the reader
  // does not decode. The seeds are id * 40, so channel 2 gets Plane(8, 80).
  for (int16_t id : {0, 1, 2, -2}) b.channels.push_back({id, 1, Plane(8, uint8_t(id * 40)), {}});
  // This key must read back as LM_MUL.
  b.key = "mul ";
  b.opacity = 99;
  b.flags = kPsdFlagHidden;
  // When the Unicode name is present, the reader returns it as the record's name.
  b.withUnicode = true;
  b.unicodeName = u"上";
  b.id = 12;
  p.layers = {a, b};
  // The merged image is PackBits-coded and holds all four planes, with the alpha plane last.
  p.mergedCompression = 1;
  for (int c = 0; c < 4; ++c) p.merged.push_back(Plane(15, uint8_t(c * 50)));
  return p;
}

TEST(PsdReader, ReadsHeaderLayersChannelsAndMergedImage) {
  CPsdReader reader;
  ASSERT_EQ(reader.Open(MakePsd(SoundPlan()), 10000), IMKDLLERR_NOTHING);
  const SPsdHeader& h = reader.Header();
  EXPECT_EQ(h.width, 5);
  EXPECT_EQ(h.height, 3);
  EXPECT_EQ(h.colorMode, kPsdColorRgb);
  EXPECT_EQ(h.bitsPerPixel, 24);
  EXPECT_EQ(h.colorChannels, 3);
  EXPECT_EQ(h.totalChannels, 4);
  EXPECT_EQ(h.layerCount, 2);
  EXPECT_TRUE(h.hasAlpha);
  EXPECT_FALSE(h.mergedAlpha);

  SPsdLayerRecord r;
  // Index 1 is layer b.
  ASSERT_EQ(reader.ReadLayer(1, r), IMKDLLERR_NOTHING);
  EXPECT_EQ(r.left, -2);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.mode, LM_MUL);
  EXPECT_EQ(r.opacity, 99);
  EXPECT_EQ(r.flags, kPsdFlagHidden);
  EXPECT_EQ(r.name, u"上");
  EXPECT_EQ(r.number, 12);
  EXPECT_EQ(r.channelIds, (std::vector<int32_t>{0, 1, 2, -2}));

  SPsdChannel ch;
  ASSERT_EQ(reader.ReadLayerChannel(1, 2, ch), IMKDLLERR_NOTHING);
  EXPECT_EQ(ch.id, 2);
  // The width is 2 - (-2) = 4 and the height is 3 - 1 = 2. Both come from the record's rectangle,
  // not clipped to the document.
  EXPECT_EQ(ch.width, 4);
  EXPECT_EQ(ch.height, 2);
  EXPECT_EQ(ch.data, Plane(8, 80));
  // Channels are addressed by their position in the record, so position 0 of layer a is the
  // transparency channel, id -1.
  ASSERT_EQ(reader.ReadLayerChannel(0, 0, ch), IMKDLLERR_NOTHING);
  EXPECT_EQ(ch.id, -1);
  EXPECT_EQ(ch.data, Plane(15, 9));
  // The user mask is not decoded and hands out nothing.
  EXPECT_EQ(reader.ReadLayerChannel(1, 3, ch), IMKDLLERR_NO_SUPPORT);
  // The id is still filled in even though the call fails.
  EXPECT_EQ(ch.id, -2);
  EXPECT_TRUE(ch.data.empty());
  for (int c = 0; c < 4; ++c) {
    ASSERT_EQ(reader.ReadMergedChannel(c, ch), IMKDLLERR_NOTHING);
    EXPECT_EQ(ch.data, Plane(15, uint8_t(c * 50))) << c;
  }
  std::span<const uint8_t> names;
  // The alpha-name resource is a length byte followed by the name, which makes 2 bytes for "A".
  ASSERT_TRUE(reader.Resource(kPsdResAlphaNames, names));
  EXPECT_EQ(names.size(), 2u);
  // Layer indices run from 0 to layerCount - 1, so 2 is out of range.
  EXPECT_EQ(reader.ReadLayer(2, r), IMKDLLERR_INVALID_PARAM);
}

// Every cut-off of a sound file, and files with damaged sizes and runs: each
// call answers a code or decodes within the file; nothing reads past it
// (the sanitizers watch) and no channel is larger than its rectangle.
void ReadEverything(const PsdBytes& bytes) {
  CPsdReader reader;
  // A prefix that Open refuses needs no further checks.
  if (reader.Open(bytes, 10000) != IMKDLLERR_NOTHING) return;
  const SPsdHeader& h = reader.Header();
  SPsdChannel ch;
  for (int32_t i = 0; i < h.layerCount; ++i) {
    SPsdLayerRecord r;
    // Records and channels that fail are skipped; only successful reads are checked for size.
    if (reader.ReadLayer(i, r) != IMKDLLERR_NOTHING) continue;
    for (size_t c = 0; c < r.channelIds.size(); ++c) {
      if (reader.ReadLayerChannel(i, int32_t(c), ch) != IMKDLLERR_NOTHING) continue;
      // A decoded layer channel must hold exactly width * height bytes.
      EXPECT_EQ(ch.data.size(), size_t(ch.width) * size_t(ch.height));
    }
  }
  for (int32_t c = 0; c < h.totalChannels; ++c) {
    if (reader.ReadMergedChannel(c, ch) == IMKDLLERR_NOTHING) {
      // A merged channel must hold rowBytes bytes for each document row.
      EXPECT_EQ(ch.data.size(), size_t(ch.rowBytes) * size_t(h.height));
    }
  }
}

TEST(PsdReader, TruncationAtEveryOffsetGivesACodeOrLess) {
  const PsdBytes whole = MakePsd(SoundPlan());
  // Every prefix, from empty to one byte short, is fed to the reader, so each header field, record
  // and run is cut at every position.
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    ReadEverything(PsdBytes(whole.begin(), whole.begin() + std::ptrdiff_t(n)));
  }
  // Cut inside the merged image: its channels fail, the layers still read.
  CPsdReader reader;
  // Dropping three bytes leaves the header and layer section intact, so Open succeeds. Merged data
  // ends the file, so the missing bytes belong to the last merged channel, and the loss shows only
  // when that channel is read.
  ASSERT_EQ(reader.Open(PsdBytes(whole.begin(), whole.end() - 3), 10000), IMKDLLERR_NOTHING);
  SPsdChannel ch;
  EXPECT_EQ(reader.ReadMergedChannel(3, ch), IMKDLLERR_BROKEN_DATA);
  EXPECT_EQ(reader.ReadLayerChannel(1, 0, ch), IMKDLLERR_NOTHING);
}

TEST(PsdReader, DamagedFilesAreRefusedBeforeAllocating) {
  struct Case {
    const char* what;
    SPsdFilePlan plan;
    ImkDllErr open;          // of Open
    ImkDllErr layerChannel;  // of layer 0 channel 0, when open succeeds
    ImkDllErr merged;        // of merged channel 0
  };
  std::vector<Case> cases;
  // The base plan is a 4 x 2 RGB file with one full-size layer and three PackBits merged planes.
  // The layer holds a single PackBits channel 0 of 8 bytes. Each case changes one thing in its own
  // copy of this plan.
  const auto base = [] {
    SPsdFilePlan p;
    p.width = 4;
    p.height = 2;
    p.channels = 3;
    SPsdLayerPlan l;
    l.right = 4;
    l.bottom = 2;
    l.channels.push_back({0, 1, Plane(8, 1), {}});
    p.layers = {l};
    p.mergedCompression = 1;
    for (int c = 0; c < 3; ++c) p.merged.push_back(Plane(8, uint8_t(c)));
    return p;
  };
  cases.push_back({"sound", base(), IMKDLLERR_NOTHING, IMKDLLERR_NOTHING, IMKDLLERR_NOTHING});
  {
    // When Open is expected to fail, the two later codes are never compared, so 0 only fills the
    // slots.
    Case c{"width above the limit", base(), IMKDLLERR_BROKEN_DATA, 0, 0};
    c.plan.width = 10001;
    cases.push_back(c);
  }
  {
    Case c{"height of 0", base(), IMKDLLERR_BROKEN_DATA, 0, 0};
    c.plan.height = 0;
    cases.push_back(c);
  }
  {
    // A width of 2^32 - 1 must not wrap into a small size.
    Case c{"width of 2^32 - 1", base(), IMKDLLERR_BROKEN_DATA, 0, 0};
    c.plan.width = 0xFFFFFFFF;
    cases.push_back(c);
  }
  {
    Case c{"version 2", base(), IMKDLLERR_BROKEN_DATA, 0, 0};
    c.plan.version = 2;
    cases.push_back(c);
  }
  {
    // 57 is one over the format's limit of 56 channels.
    Case c{"57 channels", base(), IMKDLLERR_BROKEN_DATA, 0, 0};
    c.plan.channels = 57;
    cases.push_back(c);
  }
  {
    // 20000 x 20000 claimed by a few bytes of runs.
    Case c{"huge layer rectangle", base(), IMKDLLERR_NOTHING, IMKDLLERR_BROKEN_DATA,
           IMKDLLERR_NOTHING};
    c.plan.layers[0].right = 20000;
    c.plan.layers[0].bottom = 20000;
    // The override replaces the channel's coded bytes with a single row count of 2 and a repeat of
    // 128 zeros. A 20000-row channel needs 40000 bytes of row counts alone. The file cannot hold
    // that, so the channel is refused before a plane of 400 million bytes is allocated.
    c.plan.layers[0].channels[0].rawOverride = {0, 2, 0x81, 0};
    cases.push_back(c);
  }
  {
    Case c{"layer rectangle beyond the format", base(), IMKDLLERR_NOTHING, IMKDLLERR_TOO_LARGE,
           IMKDLLERR_NOTHING};
    // With right at 4, the width 4 + 0x7FFFFFFF does not fit in 32 bits. The reader reports this
    // as IMKDLLERR_TOO_LARGE rather than as damage.
    c.plan.layers[0].left = -0x7FFFFFFF;
    c.plan.layers[0].channels[0].rawOverride = {0, 2, 0x81, 0};
    cases.push_back(c);
  }
  {
    Case c{"inverted layer rectangle", base(), IMKDLLERR_NOTHING, IMKDLLERR_BROKEN_DATA,
           IMKDLLERR_NOTHING};
    // Right at -1 lies left of left at 0, which gives a negative width.
    c.plan.layers[0].right = -1;
    c.plan.layers[0].channels[0].rawOverride = {0};
    cases.push_back(c);
  }
  {
    // Row lengths 3 and 3; the first row's repeat of 5 runs past its 4 bytes.
    Case c{"run past the row", base(), IMKDLLERR_NOTHING, IMKDLLERR_BROKEN_DATA,
           IMKDLLERR_NOTHING};
    c.plan.layers[0].channels[0].rawOverride = {0, 2, 0, 2, uint8_t(-4), 7, uint8_t(-3), 7};
    cases.push_back(c);
  }
  {
    // The first row decodes to 4 bytes only by reading into the second row.
    Case c{"run crossing into the next row", base(), IMKDLLERR_NOTHING, IMKDLLERR_BROKEN_DATA,
           IMKDLLERR_NOTHING};
    // The row counts are 1 and 3. The first row holds only the literal header 3, which asks for
    // four bytes that lie in the second row.
    c.plan.layers[0].channels[0].rawOverride = {0, 1, 0, 3, 3, 1, 2, uint8_t(-3), 9};
    cases.push_back(c);
  }
  {
    Case c{"row lengths past the file", base(), IMKDLLERR_NOTHING, IMKDLLERR_BROKEN_DATA,
           IMKDLLERR_NOTHING};
    // Each row count is 0x4000 = 16384 bytes, far past the end of the file.
    c.plan.layers[0].channels[0].rawOverride = {0x40, 0, 0x40, 0, uint8_t(-3), 1};
    cases.push_back(c);
  }
  {
    Case c{"raw channel shorter than its rectangle", base(), IMKDLLERR_NOTHING,
           IMKDLLERR_BROKEN_DATA, IMKDLLERR_NOTHING};
    // Raw data needs 4 * 2 = 8 bytes, and only 3 are given.
    c.plan.layers[0].channels[0].compression = 0;
    c.plan.layers[0].channels[0].rawOverride = {1, 2, 3};
    cases.push_back(c);
  }
  {
    Case c{"zip compression", base(), IMKDLLERR_NOTHING, IMKDLLERR_NO_SUPPORT,
           IMKDLLERR_NOTHING};
    // Compression 2 is the zip method, which is reported as unsupported rather than broken.
    c.plan.layers[0].channels[0].compression = 2;
    c.plan.layers[0].channels[0].rawOverride = {1, 2, 3};
    cases.push_back(c);
  }
  {
    Case c{"merged image cut short", base(), IMKDLLERR_NOTHING, IMKDLLERR_NOTHING,
           IMKDLLERR_BROKEN_DATA};
    // Raw merged data must hold 3 planes of 8 bytes, 24 bytes in all. One plane of 5 bytes falls
    // short, yet Open succeeds and the layer still reads.
    c.plan.mergedCompression = 0;
    c.plan.merged.resize(1);
    c.plan.merged[0].resize(5);
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPsdReader reader;
    ASSERT_EQ(reader.Open(MakePsd(c.plan), 10000), c.open);
    if (c.open != IMKDLLERR_NOTHING) continue;
    SPsdChannel ch;
    EXPECT_EQ(reader.ReadLayerChannel(0, 0, ch), c.layerChannel);
    // A failed channel read must leave no data behind.
    if (c.layerChannel != IMKDLLERR_NOTHING) {
      EXPECT_TRUE(ch.data.empty());
    }
    EXPECT_EQ(reader.ReadMergedChannel(0, ch), c.merged);
  }
}

TEST(PsdReader, ResourcePastItsEndLeavesTheResourcesOut) {
  SPsdFilePlan p = SoundPlan();
  PsdBytes bytes = MakePsd(p);
  // The 1006 block's length field sits after signature, ID and empty name,
  // at 26 + 4 (mode data) + 4 (section length) + 8.
  const size_t lengthAt = 26 + 4 + 4 + 8;
  // The resource length is 2, the alpha names for "A". Its low byte is checked, then raised to
  // 200, a length that runs past the resource section.
  ASSERT_EQ(bytes[lengthAt + 3], 2);
  bytes[lengthAt + 3] = 200;
  CPsdReader reader;
  ASSERT_EQ(reader.Open(bytes, 10000), IMKDLLERR_NOTHING);
  std::span<const uint8_t> data;
  // The broken block drops the resources, but Open and the layer records are unaffected.
  EXPECT_FALSE(reader.Resource(kPsdResAlphaNames, data));
  SPsdLayerRecord r;
  EXPECT_EQ(reader.ReadLayer(0, r), IMKDLLERR_NOTHING);
}

// The writer's file read back by the reader: header, records and channels.
class CPlainSource : public IPsdWriteSource {
 public:
  // Layer 0 is a 6 x 4 screen layer at the origin. Layer 1 spans x -3 to 2 on one row and carries
  // the 'diss' key with mode LM_STD. The key read back must therefore be the one given, not one
  // derived from the mode.
  bool LayerRecord(int32_t i, SPsdLayerRecord& r) override {
    r.left = i == 0 ? 0 : -3;
    r.top = 0;
    r.right = i == 0 ? 6 : 2;
    r.bottom = i == 0 ? 4 : 1;
    r.mode = i == 0 ? LM_SCR : LM_STD;
    r.key = i == 0 ? PsdKeyOfMode(LM_SCR) : TPsdKey{'d', 'i', 's', 's'};
    r.opacity = uint8_t(100 + i);
    r.clipping = uint8_t(i);
    r.flags = kPsdFlagBit4Valid | kPsdFlagProtected;
    r.setKind = i == 0 ? kPsdSetNone : kPsdSetEndClosed;
    r.name = i == 0 ? u"名前" : u"";
    r.legacyName = i == 0 ? "n" : "";
    r.number = 40 + i;
    return true;
  }
  // Channel positions 0 to 3 map to ids -1 to 2; any other position is refused.
  bool ChannelId(int32_t c, int32_t& id) override {
    id = c - 1;
    return c >= 0 && c < 4;
  }
  // Names are made for any index. The written resource shows that the writer asks for indices 3
  // and 4, the two channels beyond the colours.
  bool AlphaChannelName(int32_t c, std::string& name) override {
    name = "alpha" + std::to_string(c);
    return true;
  }
  // The fourth argument is ignored. The k / 3 term makes runs of three equal bytes, offset by
  // layer and channel.
  bool LayerChannelData(int32_t i, int32_t c, int32_t, int32_t w, int32_t h, uint8_t* dst) override {
    for (int32_t k = 0; k < w * h; ++k) dst[k] = uint8_t(i * 31 + c * 7 + (k / 3));
    return true;
  }
  // Every fifth byte differs from the channel's base value, which gives short literals between
  // runs.
  bool MergedChannelData(int32_t c, int32_t w, int32_t h, uint8_t* dst) override {
    for (int32_t k = 0; k < w * h; ++k) dst[k] = uint8_t(c * 60 + (k % 5 == 0 ? k : 0));
    return true;
  }
  // Offers no thumbnail.
  bool Thumbnail(BITMAPINFOHEADER&, const uint8_t*&) override { return false; }
};

TEST(PsdWriter, WrittenFileReadsBack) {
  SPsdHeader h;
  h.bitsPerPixel = 24;
  h.width = 6;
  h.height = 4;
  h.resolutionX = h.resolutionY = 350;
  h.colorMode = kPsdColorRgb;
  h.colorChannels = 3;
  // There are five channels: three colours and two alpha channels, which the writer names from the
  // source.
  h.totalChannels = 5;
  h.layerCount = 2;
  h.activeLayer = 1;
  h.hasAlpha = true;
  CPlainSource source;
  TMemoryStream stream;
  ASSERT_EQ(PsdWrite(stream, h, 6, source), IMKDLLERR_NOTHING);
  const auto* p = static_cast<const uint8_t*>(stream.Memory());
  CPsdReader reader;
  ASSERT_EQ(reader.Open(PsdBytes(p, p + stream.GetSize()), 10000), IMKDLLERR_NOTHING);
  const SPsdHeader& r = reader.Header();
  EXPECT_EQ(r.width, 6);
  EXPECT_EQ(r.height, 4);
  EXPECT_EQ(r.resolutionX, 350);
  EXPECT_EQ(r.totalChannels, 5);
  EXPECT_EQ(r.layerCount, 2);
  EXPECT_EQ(r.activeLayer, 1);
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    SPsdLayerRecord want;
    (void)source.LayerRecord(i, want);
    SPsdLayerRecord got;
    ASSERT_EQ(reader.ReadLayer(i, got), IMKDLLERR_NOTHING);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
    EXPECT_EQ(got.key, want.key);
    EXPECT_EQ(got.opacity, want.opacity);
    EXPECT_EQ(got.clipping, want.clipping);
    EXPECT_EQ(got.flags, want.flags);
    EXPECT_EQ(got.setKind, want.setKind);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.legacyName, want.legacyName);
    EXPECT_EQ(got.number, want.number);
    // All four channel ids come from ChannelId and are the same for both layers.
    EXPECT_EQ(got.channelIds, (std::vector<int32_t>{-1, 0, 1, 2}));
    for (int32_t c = 0; c < 4; ++c) {
      SPsdChannel ch;
      ASSERT_EQ(reader.ReadLayerChannel(i, c, ch), IMKDLLERR_NOTHING);
      // The expected plane is sized from the reader's rectangle: 6 x 4 for layer 0 and 5 x 1 for
      // layer 1.
      std::vector<uint8_t> expect(size_t(ch.width * ch.height));
      ASSERT_TRUE(source.LayerChannelData(i, c, 0, ch.width, ch.height, expect.data()));
      EXPECT_EQ(ch.data, expect) << c;
    }
  }
  for (int32_t c = 0; c < 5; ++c) {
    SPsdChannel ch;
    ASSERT_EQ(reader.ReadMergedChannel(c, ch), IMKDLLERR_NOTHING);
    // 24 bytes covers the 6 x 4 document.
    std::vector<uint8_t> expect(24);
    ASSERT_TRUE(source.MergedChannelData(c, 6, 4, expect.data()));
    EXPECT_EQ(ch.data, expect) << c;
  }
  std::span<const uint8_t> names;
  ASSERT_TRUE(reader.Resource(kPsdResAlphaNames, names));
  // Each alpha name is stored as a length byte followed by its characters.
  EXPECT_EQ(std::string(names.begin(), names.end()), "\x06" "alpha3" "\x06" "alpha4");
}

TEST(PsdWriter, RefusesHeadersTheFormatCannotHold) {
  CPlainSource source;
  SPsdHeader h;
  h.bitsPerPixel = 24;
  h.width = 6;
  h.height = 4;
  h.colorMode = kPsdColorRgb;
  h.colorChannels = 3;
  h.totalChannels = 3;
  struct Case {
    const char* what;
    void (*change)(SPsdHeader&);
    ImkDllErr err;
  };
  // Each case changes one field of a valid 6 x 4 RGB header. Formats the writer does not produce
  // give NO_SUPPORT. Values the file cannot hold give INVALID_PARAM; 40000 exceeds a signed 16-bit
  // layer count.
  const Case cases[] = {
      {"16-bit", [](SPsdHeader& x) { x.bitsPerPixel = 48; }, IMKDLLERR_NO_SUPPORT},
      {"1-bit", [](SPsdHeader& x) { x.colorMode = kPsdColorBitmap; }, IMKDLLERR_NO_SUPPORT},
      {"width 0", [](SPsdHeader& x) { x.width = 0; }, IMKDLLERR_INVALID_PARAM},
      {"57 channels", [](SPsdHeader& x) { x.totalChannels = 57; }, IMKDLLERR_INVALID_PARAM},
      {"40000 layers", [](SPsdHeader& x) { x.layerCount = 40000; }, IMKDLLERR_INVALID_PARAM},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps earlier changes from carrying over.
    SPsdHeader x = h;
    c.change(x);
    TMemoryStream stream;
    EXPECT_EQ(PsdWrite(stream, x, 6, source), c.err) << c.what;
  }
}

}  // namespace
