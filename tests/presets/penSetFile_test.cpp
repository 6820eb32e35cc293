/*
 * Checks the nib and brush preset set writers and readers byte by byte against expected layouts,
 * through round trips, and against damaged or truncated input. Helpers build nibs, icons and
 * brushes with fixed field values. Rec lays out the expected little-endian bytes at given offsets,
 * so a chunk's head and record can be compared as hex. Nib chunks are written to a memory stream
 * and read back through ReadNib, which reads the chunk head before the record; set-level tests go
 * through the manager write and read functions instead. A WarningCollector captures read warnings,
 * and a DabCounter watches a painted stroke to show that zero spacing still ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "main/brush/penMethod.h"
#include "main/brush/penRender5.h"
#include "main/brush/penShape.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr5.h"
#include "main/brush/strokeWriters.h"
#include "main/files/previewChunk.h"
#include "main/presets/brushSetFile.h"
#include "main/presets/nibSetFile.h"
#include "main/presets/penSetFile.h"
#include "main/presets/presetSetFile.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclStream.h"
#include "main/raster/warning.h"
#include "support/bytes.h"
#include "support/memoryStreams.h"

using testsupport::Hex;
using testsupport::LoadStream;
using testsupport::StreamBytes;

namespace {

// Little-endian bytes laid out field by field, as the file tables give them.
struct Rec {
  // Sized up front by the constructor; every setter writes in place, so each offset must lie
  // inside those n bytes.
  std::vector<uint8_t> b;
  // All bytes start at zero, so only the nonzero fields of a record need setting.
  explicit Rec(size_t n) : b(n, 0) {}
  Rec& u8(size_t at, uint8_t v) { b[at] = v; return *this; }
  Rec& u16(size_t at, uint16_t v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); return *this; }
  // Writes the low 16 bits at at and the high 16 bits at at + 2, so 0x00140032 becomes 32 00 14
  // 00.
  Rec& u32(size_t at, uint32_t v) { u16(at, uint16_t(v)); return u16(at + 2, uint16_t(v >> 16)); }
  Rec& tag(size_t at, const char* t) { std::memcpy(&b[at], t, 4); return *this; }
};

// Builds a standard nib with a fixed grade map, pen parameters, antiOff and former attributes, so
// only the radius and the name vary between calls.
std::unique_ptr<CPenShapeObj> StdNib(int32_t radius, const std::u16string& name) {
  SPenShapeData d{};
  d.map = SGradeMapParam{GMAP_PINTOP, 250, 40};
  d.param = SPenParam{radius, 800, 450, 333};
  d.attr.antiOff = 1;
  auto nib = std::make_unique<CPenShapeObj>(d);
  nib->setFormerData(TQr2PenAttr{ABMAP_PINTOP, true});
  nib->setName(name);
  return nib;
}

// Fills the channel with the byte-truncated ramp x*7 + y*13, so neighbouring pixels differ and a
// round trip can be compared byte for byte; a 40 x 20 nib carries 800 such bytes.
std::unique_ptr<CPenShapeObj> ImageNib(int32_t w, int32_t h, int32_t zoom) {
  TChannel ch(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) *ch.seek(x, y) = uint8_t(x * 7 + y * 13);
  auto nib = std::make_unique<CPenShapeObj>();
  nib->setData(SPenShapeData{SGradeMapParam{GMAP_LINEAR, 0, 0}, SPenParam{}, SPenAttr{0}});
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
  // returning void.
  EXPECT_TRUE(nib->setImage(ch, false));
  nib->changeZoom(zoom);
  nib->setName(u"img");
  return nib;
}

// Blue is x and green is y, each truncated to a byte, with red 9 and alpha 255; a 128 x 128 icon
// is 65536 bytes.
std::unique_ptr<TMTC> Icon(int32_t w, int32_t h) {
  auto tc = std::make_unique<TMTC>(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) *tc->pixelAt(x, y) = sBGRA{uint8_t(x), uint8_t(y), 9, 255};
  return tc;
}

// Builds a brush from paint mode pmWaterColor5 with fixed render and stroke parameters; the icon
// and the nib are optional, so records can be tested with and without the chunks that follow them.
std::unique_ptr<CPenMethodObj> Brush(const std::u16string& name, bool icon, bool nib,
                                     int32_t iconSide = 128) {
  SPenMethodData d{};
  d.renderAttr.reset();
  EXPECT_TRUE(PaintModeToRenderAttr(pmWaterColor5, d.renderAttr));
  d.renderAttr.param1 = 0x00140032;
  d.renderAttr.param2 = 0x28;
  d.renderOpt = SPenRenderOpt{true, false};
  d.strokeParam.reset();
  d.strokeParam.enbPrsOpaque = true;
  d.strokeParam.opaque = 289;
  d.strokeParam.spacing = 150;
  d.strokeParam.smooth = 2;
  auto b = std::make_unique<CPenMethodObj>(d);
  b->setName(name);
  if (icon) {
    const auto tc = Icon(iconSide, iconSide);
    b->setIcon(tc.get());
  }
  if (nib) b->attachShape(StdNib(1500, u"n"));
  return b;
}

// Returns one nib chunk exactly as written, head included; the write result is checked here.
std::vector<uint8_t> NibChunkBytes(const CPenShapeObj& nib) {
  TMemoryStream s;
  EXPECT_EQ(WriteNibChunk(s, nib), frSuccess);
  return StreamBytes(s);
}

// Reads a nib chunk (head included) from b.
TFileResult ReadNib(const std::vector<uint8_t>& b, std::unique_ptr<CPenShapeObj>& nib,
                    int64_t& extra) {
  TMemoryStream s;
  LoadStream(s, b);
  SChunkHead head;
  // A failed head read returns its code before any record is read; otherwise head.size bounds the
  // record read, and extra comes back as the byte count after the chunk, as the round-trip test
  // checks.
  if (const TFileResult r = ReadChunkHead(s, head); r != 0) return r;
  return ReadNibChunk(s, head.size, extra, nib);
}

// Compares each field a nib chunk stores, Qr2PenAttr only for pstStd nibs; image sizes are
// asserted first so memcmp never reads past the shorter buffer.
void ExpectSameNib(const CPenShapeObj& a, const CPenShapeObj& b) {
  EXPECT_EQ(a.enable, b.enable);
  EXPECT_EQ(a.shapeType, b.shapeType);
  EXPECT_EQ(a.gradMap, b.gradMap);
  EXPECT_EQ(a.penParam, b.penParam);
  EXPECT_EQ(a.penAttr, b.penAttr);
  EXPECT_EQ(a.getName(), b.getName());
  EXPECT_EQ(a.zoomRate, b.zoomRate);
  EXPECT_EQ(a.zoomRng.min, b.zoomRng.min);
  EXPECT_EQ(a.zoomRng.max, b.zoomRng.max);
  if (a.shapeType == pstStd) {
    EXPECT_EQ(a.Qr2PenAttr, b.Qr2PenAttr);
  }
  ASSERT_EQ(a.hasImage(), b.hasImage());
  if (a.hasImage()) {
    ASSERT_EQ(a.getImage()->getImageDataBytes(), b.getImage()->getImageDataBytes());
    EXPECT_EQ(0, std::memcmp(a.getImage()->Buffer(), b.getImage()->Buffer(),
                             a.getImage()->getImageDataBytes()));
  }
}

}  // namespace

TEST(NibSetFile, NibChunksHaveTheTableBytesAndPadding) {
  struct Case {
    std::u16string name;
    uint32_t size;
  } cases[] = {{u"", 120}, {u"a", 124}, {u"ab", 124}, {u"abc", 128}};
  for (const Case& c : cases) {
    const auto nib = StdNib(1234, c.name);
    Rec want(8 + c.size);
    want.tag(0, "PSHP").u32(4, c.size);
    // Record offsets are written as 8 + offset, the 8 being the tag and size head.
    want.u16(8 + 2, uint16_t(c.name.size() * 2)).u16(8 + 4, 2);
    want.u16(8 + 16, GMAP_PINTOP).u16(8 + 20, 250).u16(8 + 22, 40);
    want.u16(8 + 40, 1234).u16(8 + 42, 333).u16(8 + 44, 800).u16(8 + 46, 450);
    want.u32(8 + 64, 1).u8(8 + 76, ABMAP_PINTOP).u8(8 + 77, 1);
    // The name starts right after the 120-byte record, at 8 + 120 = 128 in the chunk bytes.
    for (size_t i = 0; i < c.name.size(); ++i) want.u16(128 + 2 * i, c.name[i]);
    EXPECT_EQ(Hex(NibChunkBytes(*nib)), Hex(want.b)) << c.size;
  }
}

TEST(NibSetFile, ImageNibCarriesItsZoomAndAScrambledPatternChunk) {
  const auto nib = ImageNib(40, 20, 150);
  ASSERT_EQ(nib->zoomRate, 150);
  const std::vector<uint8_t> b = NibChunkBytes(*nib);
  // The name "img" is 6 bytes, padded to 8, so the record is 128 bytes and the image chunk begins
  // at 136.
  Rec want(8 + 128);
  want.tag(0, "PSHP").u32(4, 128).u16(8 + 0, 1).u16(8 + 2, 6).u16(8 + 4, 2);
  want.u16(8 + 16, GMAP_LINEAR).u16(8 + 40, 15000);
  want.u16(8 + 88, 150).u16(8 + 92, nib->zoomRng.min).u16(8 + 94, nib->zoomRng.max);
  want.u16(128, 'i').u16(130, 'm').u16(132, 'g');
  ASSERT_GT(b.size(), want.b.size());
  // Only the head and record are compared as hex; the scrambled pattern chunk after byte 136 is
  // decoded below instead.
  EXPECT_EQ(Hex(std::vector<uint8_t>(b.begin(), b.begin() + 136)), Hex(want.b));

  TMemoryStream s;
  LoadStream(s, std::vector<uint8_t>(b.begin() + 136, b.end()));
  SPreviewDesc desc;
  std::vector<uint8_t> raw;
  int64_t len = 0;
  ASSERT_EQ(ReadPreviewData(s, desc, raw, len), frSuccess);
  // len covers the whole preview chunk, so it must use up every byte after the nib record.
  EXPECT_EQ(len, int64_t(b.size()) - 136);
  EXPECT_EQ(desc.kind, kPreviewScrambled);
  EXPECT_EQ(desc.format, kPreviewFormatPattern);
  EXPECT_EQ(desc.group, 7);
  EXPECT_EQ(desc.stride, 3);
  EXPECT_EQ(desc.trailer, 0);
  EXPECT_EQ(desc.key, kNibImageKey);
  EXPECT_EQ(desc.width, 40);
  EXPECT_EQ(desc.srcHeight, 20);
  // 40 x 20 one-byte pixels give 800 raw bytes, which must equal the nib's own image buffer.
  ASSERT_EQ(raw.size(), 800u);
  EXPECT_EQ(0, std::memcmp(raw.data(), nib->getImage()->Buffer(), 800));
}

TEST(NibSetFile, NibsRoundTripInEveryStoredField) {
  // Covers a non-ASCII name, an empty name, and two image nibs of different shape and zoom.
  std::unique_ptr<CPenShapeObj> nibs[] = {StdNib(1234, u"ペン"), StdNib(1234, u""),
                                          ImageNib(40, 20, 150), ImageNib(8, 400, 50)};
  for (const auto& nib : nibs) {
    std::unique_ptr<CPenShapeObj> back;
    int64_t extra = 0;
    const std::vector<uint8_t> b = NibChunkBytes(*nib);
    ASSERT_EQ(ReadNib(b, back, extra), frSuccess);
    ExpectSameNib(*nib, *back);
    // The chunk length is the little-endian size in bytes 4 and 5 plus the 8-byte head; extra must
    // equal what follows, which is 0 for a standard nib and the image chunk's length for an image
    // nib.
    const int64_t chunk = 8 + int64_t(b[4] | b[5] << 8);
    EXPECT_EQ(extra, int64_t(b.size()) - chunk);
  }
  // 700 pixels does not fit the 16-bit field: only its low bits are kept.
  std::unique_ptr<CPenShapeObj> back;
  int64_t extra = 0;
  ASSERT_EQ(ReadNib(NibChunkBytes(*StdNib(70000, u"")), back, extra), frSuccess);
  // 70000 hundredths minus 65536 leaves 4464.
  EXPECT_EQ(back->penParam.radius, 4464);
}

TEST(NibSetFile, SetHeaderCurrentIndexAndUnreadWarning) {
  CPenShapeMngr mngr;
  // Radii of 100 to 500 in steps of 100 let the later check tell which nib moved into slot 2.
  for (int i = 0; i < 5; ++i) mngr.appendShape(StdNib(100 * (i + 1), u"x"));
  // An index of -1 is stored as 0xFFFF in the head and read back as 0.
  mngr.setCurIndexEx(-1);
  TMemoryStream s;
  ASSERT_EQ(WriteNibSetStream(s, mngr), frSuccess);
  std::vector<uint8_t> b = StreamBytes(s);
  Rec head(32);
  head.tag(0, "PSST").u32(4, 24).u32(8, 1).u16(12, 5).u16(14, 0xFFFF);
  EXPECT_EQ(Hex(std::vector<uint8_t>(b.begin(), b.begin() + 32)), Hex(head.b));

  CPenShapeMngr back;
  LoadStream(s, b);
  // A freshly read set is not marked modified and remembers the given path.
  ASSERT_EQ(ReadNibSetStream(s, back, false, "/x/a.psh"), frSuccess);
  EXPECT_EQ(back.count(), 5);
  EXPECT_EQ(back.getCurIndex(), 0);
  EXPECT_FALSE(back.isModified());
  EXPECT_EQ(back.getLastPath(), u"/x/a.psh");

  // The third nib's version becomes 3: it is passed over and counted.
  b[32 + 2 * 132 + 8 + 4] = 3;
  LoadStream(s, b);
  WarningCollector warnings;
  ASSERT_EQ(ReadNibSetStream(s, back, false, "/x/a.psh"), frSuccess);
  EXPECT_EQ(back.count(), 4);
  // With the radius-300 nib skipped, the fourth nib (radius 400) lands at index 2.
  EXPECT_EQ(back.getObj(2)->penParam.radius, 400);
  // One warning for the one nib passed over.
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "1個のペン先集が読み込めませんでした");
}

TEST(BrushSetFile, BrushChunkHasTheTableBytesThenIconThenNib) {
  const auto brush = Brush(u"abc", true, true);
  TMemoryStream s;
  ASSERT_EQ(WriteBrushChunk(s, *brush), frSuccess);
  const std::vector<uint8_t> b = StreamBytes(s);
  // The render fields are taken from the brush itself, so the expected bytes follow whatever
  // PaintModeToRenderAttr set.
  const SPenRenderAttr& ra = brush->methodData.renderAttr;
  Rec want(8 + 80);
  // A chunk size of 80 is a 72-byte record plus "abc" (6 bytes) padded to 8.
  want.tag(0, "PMTD").u32(4, 80).u16(8 + 2, 6).u16(8 + 4, 4);
  want.u32(8 + 8, 0x1 | 0x2 | 0x100 | 0x20000);
  want.u8(8 + 16, ra.renderMode).u8(8 + 17, ra.subRenderMode).u8(8 + 18, ra.shapeMode);
  want.u8(8 + 19, ra.renderVersion).u32(8 + 20, 0x00140032).u32(8 + 24, 0x28);
  want.u16(8 + 40, 289).u16(8 + 42, 100).u16(8 + 44, 150).u8(8 + 50, 2).u8(8 + 51, iptBSpline);
  want.u16(80, 'a').u16(82, 'b').u16(84, 'c');
  EXPECT_EQ(Hex(std::vector<uint8_t>(b.begin(), b.begin() + 88)), Hex(want.b));

  // The icon's preview chunk starts right after the 88 bytes of head and record.
  TMemoryStream rest;
  LoadStream(rest, std::vector<uint8_t>(b.begin() + 88, b.end()));
  SPreviewDesc desc;
  std::vector<uint8_t> raw;
  int64_t len = 0;
  ASSERT_EQ(ReadPreviewData(rest, desc, raw, len), frSuccess);
  EXPECT_EQ(desc.format, kPreviewFormatIcon);
  EXPECT_EQ(desc.group, 5);
  EXPECT_EQ(desc.stride, 1);
  EXPECT_EQ(desc.width, 128);
  // A 128 x 128 icon at 4 bytes per pixel.
  EXPECT_EQ(raw.size(), 128u * 128u * 4u);
  EXPECT_EQ(0, std::memcmp(raw.data(), brush->getIcon()->Buffer(), raw.size()));
  const std::vector<uint8_t> nib = NibChunkBytes(*brush->getShapeObj());
  // The nib chunk follows the icon chunk and must match a nib chunk written on its own.
  EXPECT_EQ(Hex(std::vector<uint8_t>(b.begin() + 88 + len, b.end())), Hex(nib));
}

TEST(BrushSetFile, BrushesRoundTripAndOldRecordsTakeTheVersionFlag) {
  CPenMethodMngr mngr;
  // The list holds raw pointers because initializer_list elements are const, so a unique_ptr could
  // not be moved out; each pointer is rewrapped before appendMethod takes it.
  for (auto* b : {Brush(u"水彩", true, true).release(), Brush(u"", false, false).release()}) {
    std::unique_ptr<CPenMethodObj> p(b);
    mngr.appendMethod(p);
  }
  // Index 1 is the brush with no icon and no nib, and it must survive the round trip.
  mngr.setCurIndex(1);
  TMemoryStream s;
  ASSERT_EQ(WriteBrushSetStream(s, mngr), frSuccess);
  std::vector<uint8_t> bytes = StreamBytes(s);
  CPenMethodMngr back;
  LoadStream(s, bytes);
  ASSERT_EQ(ReadBrushSetStream(s, back, false, "b.pmt"), frSuccess);
  ASSERT_EQ(back.count(), 2);
  EXPECT_EQ(back.getCurIndex(), 1);
  for (int i = 0; i < 2; ++i) {
    const CPenMethodObj& a = *mngr.getObj(i);
    const CPenMethodObj& c = *back.getObj(i);
    EXPECT_EQ(a.methodData, c.methodData);
    EXPECT_EQ(a.getName(), c.getName());
    ASSERT_EQ(a.hasIcon(), c.hasIcon());
    if (a.hasIcon()) {
      EXPECT_EQ(0, std::memcmp(a.getIcon()->Buffer(), c.getIcon()->Buffer(),
                               a.getIcon()->getImageDataBytes()));
    }
    ASSERT_EQ(a.hasShape(), c.hasShape());
    if (a.hasShape()) ExpectSameNib(*a.getShapeObj(), *c.getShapeObj());
  }

  // A record of version 3 takes its render version from flag 0x100000.
  Rec old(8 + 72 + 4);
  old.tag(0, "PMTD").u32(4, 76).u16(8 + 2, 2).u16(8 + 4, 3).u32(8 + 8, 0x100000 | 0x10);
  old.u8(8 + 16, PRMODE_Std).u8(8 + 19, prVersion2).u16(8 + 40, 500).u16(8 + 44, 100);
  old.u16(80, 'o');
  // Each pass rewrites the flags, with and without 0x100000, keeps 0x10, and reads the same record
  // again.
  for (uint32_t flag : {0x100000u, 0u}) {
    old.u32(8 + 8, flag | 0x10);
    LoadStream(s, old.b);
    SChunkHead head;
    ASSERT_EQ(ReadChunkHead(s, head), frSuccess);
    std::unique_ptr<CPenMethodObj> b;
    int64_t extra = 0;
    ASSERT_EQ(ReadBrushChunk(s, head.size, extra, b), frSuccess);
    EXPECT_EQ(b->methodData.renderAttr.renderVersion, flag ? prVersion5 : prVersion4);
    EXPECT_EQ(b->methodData.renderAttr.renderType, 1);
    EXPECT_EQ(b->getName(), u"o");
    EXPECT_EQ(b->methodData.strokeParam.startDist, 10);
  }
  // The version flag is never written.
  EXPECT_EQ(bytes[32 + 8 + 8 + 2] & 0x10, 0);
}

// Counts the dabs this thread's stroke managers put while it lives.
class DabCounter final : public IDabObserver {
 public:
  // Installs itself as the observer and keeps the one it replaced, which the destructor puts back,
  // so counters can nest.
  DabCounter() : previous_(SetDabObserver(this)) {}
  ~DabCounter() override { SetDabObserver(previous_); }
  // Copying is deleted: a copy would hold the same previous observer and restore it a second time.
  DabCounter(const DabCounter&) = delete;
  DabCounter& operator=(const DabCounter&) = delete;
  // Each dab raises the count and lowers the smallest spacing seen.
  void onDab(const SDabRecord& dab) override {
    ++count;
    minSpacing = std::min(minSpacing, dab.spacing);
  }
  int64_t count = 0;
  // Starts far above any real spacing so the first dab sets it.
  Single minSpacing = 1.0e9f;

 private:
  IDabObserver* previous_;
};

// A brush with spacing 0 and a nib of radius 0 (or one just above it) loads
// with both kept, and a stroke painted with the loaded records walks a
// bounded number of dabs and ends: spacing 0 never makes the walk stand still.
TEST(BrushSetFile, ZeroSpacingAndRadiusLoadAndPaintAStrokeThatEnds) {
  // The walk never steps by less than half the dab radius, and the radius
  // never falls below kMinPenRadius (0.1 pixel): over the 24 pixels walked,
  // at most 480 dabs for radius 0 and 96 for radius 0.5 (and one at each end).
  struct Case {
    int32_t radius;  // hundredths of a pixel
    int64_t maxDabs;
  } cases[] = {{0, 24 * 20 + 2}, {50, 24 * 4 + 2}};
  for (const Case& c : cases) {
    SPenMethodData d{};
    d.renderAttr.reset();
    ASSERT_TRUE(PaintModeToRenderAttr(pmPencil5, d.renderAttr));
    d.renderOpt = SPenRenderOpt{false, false};
    d.strokeParam.reset();
    d.strokeParam.spacing = 0;
    d.strokeParam.smooth = 0;
    SPenShapeData nib{};
    nib.param.reset(1.0f);
    nib.param.radius = c.radius;
    // radiusMin is set along with radius so the round trip checks both fields.
    nib.param.radiusMin = c.radius;
    CPenMethodMngr mngr;
    const std::u16string name = u"zero";
    ASSERT_GE(mngr.appendMethod(d, &nib, &name), 0);
    TMemoryStream s;
    ASSERT_EQ(WriteBrushSetStream(s, mngr), frSuccess);
    const std::vector<uint8_t> bytes = StreamBytes(s);
    CPenMethodMngr back;
    LoadStream(s, bytes);
    ASSERT_EQ(ReadBrushSetStream(s, back, false, "z.pmt"), frSuccess);
    ASSERT_EQ(back.count(), 1);
    SPenMethodData got{};
    SPenShapeData shape{};
    ASSERT_TRUE(back.getObj(0)->getData(got));
    ASSERT_TRUE(back.getObj(0)->getShape(shape));
    // The zero values must come back exactly as written.
    EXPECT_EQ(got.strokeParam.spacing, 0) << c.radius;
    EXPECT_EQ(shape.param.radius, c.radius);
    EXPECT_EQ(shape.param.radiusMin, c.radius);

    // The loaded records drive the engine as the document's stroke does.
    TMTC image(32, 32);
    TChannel channel(32, 32);
    image.PixelFill(0x00FFFFFF);
    channel.PixelFill(0);
    TStroke stroke(2);
    stroke.SetDrawColor(0xFF000000);
    stroke.setFgCol(0xFF000000);
    stroke.setOpaque(1.0f);
    CPenRender5 render(&stroke, false);
    CStrokeMngr5 strokes(&stroke, &render);
    render.changeRenderAttr(got.renderAttr, 7);
    render.changePenParam(shape.param);
    render.changeGradeParam(shape.map);
    strokes.setParam(got.strokeParam);
    // Created before InitStroke so every dab of this stroke is counted; it goes out of scope at
    // the end of each case and restores the prior observer.
    DabCounter dabs;
    ASSERT_TRUE(strokes.InitStroke(0, &image, &channel, &stroke));
    // Starts at x = 4 with pressure 1; the loop then adds x = 8, 12, ..., 28, so the walk spans 24
    // pixels.
    ASSERT_TRUE(strokes.start(SStrokeData{4, 16, 1}, nullptr, 0, 0, 0x00FFFFFF));
    SetupStrokePixelWriters(stroke, nullptr);
    // The target and object are set again before each stroker call, once for every added point.
    for (Single x = 8; x <= 28; x += 4) {
      strokes.add(SStrokeData{x, 16, 1});
      strokes.SetTarget(&image, &channel);
      strokes.setObject(&stroke, true);
      strokes.stroker();
    }
    // A last point at the same x with pressure 0 ends the stroke without adding length.
    strokes.add(SStrokeData{28, 16, 0});
    strokes.stroker();
    strokes.endStroke();
    ResetStrokePixelWriters();
    EXPECT_GT(dabs.count, 0) << c.radius;
    EXPECT_LE(dabs.count, c.maxDabs) << c.radius;
    // A positive smallest spacing shows that every step moved the walk forward.
    EXPECT_GT(dabs.minSpacing, 0.0f) << c.radius;
  }
}

// A brush whose icon chunk is damaged past its head loads without its icon,
// keeping its nib; the brushes after it load too.
TEST(BrushSetFile, BrokenIconIsPassedOverAndItsBrushLoads) {
  CPenMethodMngr mngr;
  for (int i = 0; i < 2; ++i) {
    // Both brushes have an icon and a nib; only the first is damaged.
    auto b = Brush(u"b", true, true);
    mngr.appendMethod(b);
  }
  TMemoryStream s;
  ASSERT_EQ(WriteBrushSetStream(s, mngr), frSuccess);
  std::vector<uint8_t> bytes = StreamBytes(s);
  // Set head 32, chunk head 8, then a 72-byte record plus "b" padded to 4, which is where the
  // first icon chunk begins.
  const size_t icon = 32 + 8 + 72 + 4;
  ASSERT_EQ(std::memcmp(&bytes[icon], "QTNL", 4), 0);
  // The stored length runs past the chunk: the picture cannot be decoded.
  bytes[icon + 8 + 28] = 0xFF;
  bytes[icon + 8 + 29] = 0xFF;
  bytes[icon + 8 + 30] = 0xFF;
  CPenMethodMngr back;
  LoadStream(s, bytes);
  WarningCollector warnings;
  ASSERT_EQ(ReadBrushSetStream(s, back, false, "b.pmt"), frSuccess);
  ASSERT_EQ(back.count(), 2);
  EXPECT_FALSE(back.getObj(0)->hasIcon());
  EXPECT_TRUE(back.getObj(0)->hasShape());
  EXPECT_TRUE(back.getObj(1)->hasIcon());
  // Losing an icon does not count as losing a brush, so no warning is raised.
  EXPECT_EQ(warnings.count(), 0);
}

TEST(BrushSetFile, FiveCountedFourReadableWarnsOnce) {
  CPenMethodMngr mngr;
  for (int i = 0; i < 4; ++i) {
    auto b = Brush(u"b", false, true);
    mngr.appendMethod(b);
  }
  TMemoryStream s;
  ASSERT_EQ(WriteBrushSetStream(s, mngr), frSuccess);
  std::vector<uint8_t> bytes = StreamBytes(s);
  // The count field at offset 12 claims five brushes while only four chunks follow.
  bytes[12] = 5;
  CPenMethodMngr back;
  LoadStream(s, bytes);
  WarningCollector warnings;
  EXPECT_EQ(ReadBrushSetStream(s, back, false, "b.pmt"), frSuccess);
  EXPECT_EQ(back.count(), 4);
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "1個のブラシ集が読み込めませんでした");
}

// Every prefix of a set, and sizes and names past their chunk: each gives a
// code and never reads outside the bytes.
TEST(PenSetFileDamage, TruncatedAndOversizedFilesGiveTheirCodes) {
  CPenMethodMngr brushes;
  // A 6 x 6 icon and a 6 x 5 image nib keep the file small, since every prefix of it is read.
  auto b = Brush(u"ab", true, true, 6);
  brushes.appendMethod(b);
  b = Brush(u"", false, false);
  b->attachShape(ImageNib(6, 5, 100));
  brushes.appendMethod(b);
  TMemoryStream s;
  ASSERT_EQ(WriteBrushSetStream(s, brushes), frSuccess);
  const std::vector<uint8_t> whole = StreamBytes(s);
  WarningCollector warnings;
  for (size_t n = 0; n < whole.size(); ++n) {
    CPenMethodMngr back;
    LoadStream(s, std::vector<uint8_t>(whole.begin(), whole.begin() + n));
    const TFileResult r = ReadBrushSetStream(s, back, false, "t");
    // Fewer than 32 bytes cannot hold the set head.
    if (n < 32) {
      EXPECT_EQ(r, frReadShort) << n;
    } else {
      // A cut that falls between chunks ends the loop cleanly with the
      // first brush read (and the second warned about).
      EXPECT_TRUE(r == frPresetEmpty || r == frReadShort || r == frSeek ||
                  (r == frSuccess && back.count() == 1))
          << n << " " << int(r);
      // Every prefix cuts the last chunk, so the second brush never loads.
      EXPECT_LE(back.count(), 1) << n;
    }
  }

  struct Case {
    const char* what;
    size_t at;
    uint16_t value;
    TFileResult want;
  } cases[] = {
      {"chunk size past the end", 32 + 4, 0xFFF0, frPresetEmpty},
      {"brush name past its chunk", 32 + 8 + 2, 200, frPresetEmpty},
      {"header size", 4, 25, frChunkSizeMismatch},
      {"header version", 8, 2, frVersion},
      {"header tag", 0, 'X', frChunkTag},
      {"count 0", 12, 0, frPresetEmpty},
  };
  // The damage cases patch a one-brush set with no icon and no nib.
  CPenMethodMngr one;
  b = Brush(u"ab", false, false);
  one.appendMethod(b);
  ASSERT_EQ(WriteBrushSetStream(s, one), frSuccess);
  const std::vector<uint8_t> small = StreamBytes(s);
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = small;
    // Writes the two bytes little-endian; for 'X' the high byte 0 also overwrites the tag's second
    // byte.
    bytes[c.at] = uint8_t(c.value);
    bytes[c.at + 1] = uint8_t(c.value >> 8);
    CPenMethodMngr back;
    LoadStream(s, bytes);
    EXPECT_EQ(ReadBrushSetStream(s, back, false, "t"), c.want) << c.what;
    // Every damaged head leaves the manager empty.
    EXPECT_EQ(back.count(), 0) << c.what;
  }
}

TEST(PenSetFileDamage, NibRecordsTooSmallOrHugeImagesGiveTheirCodes) {
  const std::vector<uint8_t> std_ = NibChunkBytes(*StdNib(100, u"ab"));
  const std::vector<uint8_t> img = NibChunkBytes(*ImageNib(6, 5, 100));
  struct Case {
    const char* what;
    const std::vector<uint8_t>* base;
    size_t at;
    uint32_t value;
    TFileResult want;
  } cases[] = {
      {"size below the record", &std_, 4, 100, frChunkSize},
      {"name past the size", &std_, 8 + 2, 9, frChunkSize},
      {"record version 3", &std_, 8 + 4, 3, frVersion},
      {"kind 2", &std_, 8 + 0, 2, frPreviewFormat},
      {"image wider than the reader takes", &img, 136 + 8 + 16, 20000, frImageTooLarge},
      {"image without its chunk", &std_, 8 + 0, 1, frReadShort},
  };
  // The image nib's preview chunk starts at 136 because "img" pads the record to 128; "image
  // without its chunk" marks the standard nib as kind 1, so its reader looks for an image chunk
  // that is not there.
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = *c.base;
    bytes[c.at] = uint8_t(c.value);
    bytes[c.at + 1] = uint8_t(c.value >> 8);
    std::unique_ptr<CPenShapeObj> nib;
    int64_t extra = 0;
    EXPECT_EQ(ReadNib(bytes, nib, extra), c.want) << c.what;
    // A failed read leaves no nib behind.
    EXPECT_EQ(nib, nullptr) << c.what;
  }
}

TEST(PenSetFile, EmptyCollectionsWriteNothing) {
  CPenShapeMngr nibs;
  CPenMethodMngr brushes;
  TMemoryStream s;
  // Empty managers return frPresetEmpty, and not a single byte reaches the stream.
  EXPECT_EQ(WriteNibSetStream(s, nibs), frPresetEmpty);
  EXPECT_EQ(WriteBrushSetStream(s, brushes), frPresetEmpty);
  EXPECT_EQ(s.GetSize(), 0);
}
