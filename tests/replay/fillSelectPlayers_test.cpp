// The fill, selection, image and alpha players on single packets: the cases
// whose answer depends on the record (versions, sizes, halves of a word,
// update flags), and a table of damaged packets, each failing with the
// document and its masks as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "main/brush/stroke.h"
#include "main/events/eventFillRecords.h"
#include "main/events/eventRecords.h"
#include "main/imaging/imkPack.h"
#include "main/layers/mask2.h"
#include "main/paper/flowImage.h"
#include "main/raster/dynArray.h"
#include "main/replay/fillSelectPlayers.h"
#include "main/system/leBytes.h"
#include "replay/strokeReplayKit.h"
#include "tests/paper/maskListPicture.h"
#include "main/paper/paperTestHooks.h"

namespace fill_select_players_test {
namespace {

using replaykit::CReplay;
using replaykit::LayerPixels;

// Little-endian bytes of a packet part.
struct SBytes {
  SBytes& U8(uint32_t v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  SBytes& U16(uint32_t v) { return U8(v).U8(v >> 8); }
  SBytes& U32(uint32_t v) { return U16(v).U16(v >> 16); }
  SBytes& F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return U32(v);
  }
  SBytes& Zero(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  SBytes& Raw(const std::vector<uint8_t>& r) {
    b.insert(b.end(), r.begin(), r.end());
    return *this;
  }
  std::vector<uint8_t> b;
};

std::vector<uint8_t> Pack(const std::vector<uint8_t>& raw) {
  void* buffer = nullptr;
  uint64_t size = 1024;
  EXPECT_TRUE(TryGetMem(buffer, size));
  const uint64_t n = ImkDllEncodeToMemory(raw.data(), raw.size(), buffer, size);
  EXPECT_GT(n, 0u);
  const auto* p = static_cast<const uint8_t*>(buffer);
  std::vector<uint8_t> out(p, p + n);
  FreeMem(buffer);
  return out;
}

// The fields of a 54-byte alpha block that the damaged cases change.
struct SAlpha {
  uint16_t idx = 0, midx = 0;
  int32_t x = 4, y = 4, w = 8, h = 6;
  int64_t rawLen = -1;     // -1: w x h
  int64_t packedLen = -1;  // -1: the packed bytes' length
  uint8_t mat = 0;
  std::vector<uint8_t> packed;  // empty: the packed box of 255s
};

// The fixed part and the variable part (the packed bytes, even length).
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> Alpha54(const SAlpha& a) {
  std::vector<uint8_t> packed = a.packed;
  if (packed.empty()) {
    const size_t n = a.w > 0 && a.h > 0 && a.w <= 10000 && a.h <= 10000
                         ? size_t(a.w) * size_t(a.h)
                         : 16;
    packed = Pack(std::vector<uint8_t>(n, 255));
  }
  const uint32_t packedLen = a.packedLen < 0 ? uint32_t(packed.size()) : uint32_t(a.packedLen);
  std::vector<uint8_t> var = packed;
  if (var.size() % 2 != 0) var.push_back(0);
  SBytes f;
  f.U16(a.idx).U16(a.midx).U32(64).U32(64).U32(a.x + 1).U32(a.y + 1).U8(0).U8(a.mat).U8(0).U8(1)
      .U16(0);
  f.U32(uint32_t(a.x)).U32(uint32_t(a.y)).U32(uint32_t(a.w)).U32(uint32_t(a.h));
  f.U32(uint32_t(var.size()))
      .U32(a.rawLen < 0 ? uint32_t(int64_t(a.w) * a.h) : uint32_t(a.rawLen))
      .U32(packedLen);
  return {f.b, var};
}

// An image packet's head and the rest.
struct SImage {
  uint16_t idx = 0;
  int32_t w = 4, h = 3;
  uint8_t flag = 0;
  int64_t pixelLen = -1;  // -1: w x h x 4
  uint32_t fill = 0xFF336699u;
  std::u16string name;
};

std::pair<std::vector<uint8_t>, std::vector<uint8_t>> Image(const SImage& im) {
  const uint64_t px = im.w > 0 && im.h > 0 && int64_t(im.w) * im.h <= (1 << 20)
                          ? uint64_t(im.w) * uint64_t(im.h)
                          : 1;
  SBytes rest;
  if (im.flag == 1) rest.Zero(72);
  uint32_t nameLen = 0;
  if (!im.name.empty()) {
    for (char16_t ch : im.name) rest.U16(ch);
    rest.U16(0);
    nameLen = uint32_t(im.name.size() * 2 + 2);
  }
  for (uint64_t i = 0; i < px; ++i) rest.U32(im.fill);
  const uint32_t pixelLen = im.pixelLen < 0 ? uint32_t(px * 4) : uint32_t(im.pixelLen);
  SBytes head;
  head.U16(im.idx).U32(uint32_t(im.w)).U32(uint32_t(im.h)).U8(32).U8(im.flag);
  head.U32(uint32_t(rest.b.size())).U16(nameLen).U32(pixelLen);
  return {head.b, rest.b};
}

// A colour range of cnt colours in n bytes.
std::vector<uint8_t> ColorRange(int32_t cnt, uint32_t colors) {
  SBytes b;
  b.U32(20 + 8 * colors).U32(uint32_t(cnt)).U8(0).Zero(15);
  for (uint32_t i = 0; i < colors; ++i) b.U8(10 * i).U8(20).U8(30).U8(255).U8(1).U8(40).U16(0);
  return b.b;
}

class FillSelectPlayers : public ::testing::Test {
 protected:
  FillSelectPlayers() : play(48, 40) {}

  bool Packet(uint8_t g, uint8_t c, const std::vector<uint8_t>& fixed,
              const std::vector<uint8_t>& var = {}) {
    const uint32_t at = play.AppendPacket(g, c, fixed, var);
    return play.Settle(play.player().playPacket(play.PacketAt(at), play.cursor()));
  }
  bool Packet(uint8_t g, uint8_t c,
              const std::pair<std::vector<uint8_t>, std::vector<uint8_t>>& parts) {
    return Packet(g, c, parts.first, parts.second);
  }
  // A packet the stream's length rules do not know: appended as it is and
  // described as given.
  bool RawPacket(uint8_t g, uint8_t c, const std::vector<uint8_t>& fixed,
                 const std::vector<uint8_t>& var) {
    std::vector<uint8_t> bytes{g, c};
    bytes.insert(bytes.end(), fixed.begin(), fixed.end());
    bytes.insert(bytes.end(), var.begin(), var.end());
    const uint32_t at = play.Append(bytes);
    const SEventPacket pkt{{g, c}, at, at + 2, uint32_t(fixed.size() + var.size())};
    return play.Settle(play.player().playPacket(pkt, play.cursor()));
  }
  // A rectangle selection of the layer, as a recorded packet.
  void SelectRect(float x0, float y0, float x1, float y1) {
    ASSERT_TRUE(Packet(10, 16, SBytes().U16(0).U16(0).U8(matNew).U8(0).F32(x0).F32(y0).F32(x1)
                                   .F32(y1).b));
  }
  void RecordedVersion(uint16_t major, uint16_t minor) {
    SEvAppStat app;
    app.verMajor = major;
    app.verMinor = minor;
    const auto a = StoreEvRecord(app);
    ASSERT_TRUE(play.PlayOne(play.PacketAt(
        play.AppendPacket(0, escAppStat, std::vector<uint8_t>(a.begin(), a.end())))));
  }

  CReplay play;
};

// Records of 3.05 and older drew the code-3 ellipse the older way; from 3.06
// on as the current one.
TEST_F(FillSelectPlayers, EllipseFillCode3FollowsTheRecordedVersion) {
  // The box reaches past the layer: the older ellipse takes its edge slopes
  // from the clipped box.
  const sFPos p0{-10.4f, 5.3f}, p1{41.7f, 53.6f};
  const auto fill3 = SBytes().U16(0).U32(0).F32(p0.x).F32(p0.y).F32(p1.x).F32(p1.y).b;
  std::vector<Cardinal> played[2], direct[2];
  for (int32_t ver = 0; ver < 2; ++ver) {
    CReplay r(48, 40);
    SEvAppStat app;
    app.verMajor = 3;
    app.verMinor = uint16_t(ver == 0 ? 5 : 6);
    const auto a = StoreEvRecord(app);
    ASSERT_TRUE(r.PlayOne(r.PacketAt(
        r.AppendPacket(0, escAppStat, std::vector<uint8_t>(a.begin(), a.end())))));
    ASSERT_TRUE(
        r.Settle(r.player().playPacket(r.PacketAt(r.AppendPacket(6, 3, fill3)), r.cursor())));
    played[ver] = LayerPixels(*r.paper().getLayerData(0));

    CReplay d(48, 40);
    ASSERT_TRUE(d.paper().eventFillEllipse(d.paper().FlowImage(), 0, ver, p0, p1, true, false));
    direct[ver] = LayerPixels(*d.paper().getLayerData(0));
  }
  EXPECT_TRUE(played[0] == direct[0]) << "3.05 draws with the older ellipse";
  EXPECT_TRUE(played[1] == direct[1]) << "3.06 draws with the current ellipse";
  EXPECT_FALSE(direct[0] == direct[1]) << "the two ellipses must differ for this test";
}

// A code-5 image larger than the bottom layer replaces that layer by one of
// the image's size before the paste; an image of the layer's size pastes
// into the layer itself.
TEST_F(FillSelectPlayers, IntoBottomImageLargerThanTheLayerReplacesItFirst) {
  TPaper& p = play.paper();
  const int32_t id = p.getLayerData(0)->getUniqueID();
  ASSERT_TRUE(Packet(12, 5, Image(SImage{0, 48, 40, 0, -1, 0xFF102030u})));
  EXPECT_EQ(p.getLayerData(0)->getUniqueID(), id) << "same size: the same layer";
  ASSERT_TRUE(Packet(12, 5, Image(SImage{0, 60, 52, 0, -1, 0xFF405060u})));
  ASSERT_EQ(p.getLayerCount(), 1);
  const CLayerData& L = *p.getLayerData(0);
  EXPECT_NE(L.getUniqueID(), id);
  EXPECT_EQ(L.Image()->Width(), 60);
  EXPECT_EQ(L.Image()->Height(), 52);
  EXPECT_EQ(L.Image()->getColor(0, 0), 0xFF405060u);
  EXPECT_EQ(L.Image()->getColor(59, 51), 0xFF405060u);
  EXPECT_TRUE(play.cursor().updt.contains(updtRefresh));
}

// An image with the copied layer's header and its name: the new layer
// takes the name as its title and the image's pixels.
TEST_F(FillSelectPlayers, ImageWithHeaderAndNamePastesANamedLayer) {
  SImage im{0, 6, 5, 1, -1, 0xFF204060u};
  im.name = u"貼付";
  ASSERT_TRUE(Packet(12, 4, Image(im)));
  TPaper& p = play.paper();
  ASSERT_EQ(p.getLayerCount(), 2);
  const CLayerData& L = *p.getLayerData(1);
  EXPECT_EQ(L.Caption(), "貼付");
  EXPECT_EQ(L.Image()->getColor(5, 4), 0xFF204060u);
  EXPECT_EQ(p.ActiveLayer(), 1);
}

// The magic-wand fill marks the selection, it does not redraw the picture.
TEST_F(FillSelectPlayers, WandFillRaisesAntsAndSelectWindowNotRefresh) {
  play.cursor().updt.clear();
  ASSERT_TRUE(Packet(6, 9, SBytes().U16(0).U32(10).U32(10).U8(0).U8(60).U8(0).U8(matNew).Zero(2)
                              .b));
  const eEvPlayUpdt u = play.cursor().updt;
  EXPECT_TRUE(u.contains(updtAnts));
  EXPECT_TRUE(u.contains(updtSelectWin));
  EXPECT_FALSE(u.contains(updtRefresh));
  EXPECT_EQ(play.paper().getActiveMaskData()->getMaskValue(10, 10), 255);
}

// The text tool's blocks work on the active layer, whatever layer index
// they hold: code 17 makes the recorded coverage the selection, code 16
// fills it with the pen's colour.
TEST_F(FillSelectPlayers, TextBlocksSelectAndFillTheirCoverageOnTheActiveLayer) {
  TPaper& p = play.paper();
  SAlpha a;  // an 8 x 6 box at (4, 4), all covered
  a.idx = 7;
  play.cursor().updt.clear();
  ASSERT_TRUE(Packet(13, 17, Alpha54(a)));
  EXPECT_TRUE(play.cursor().updt.contains(updtAnts));
  const CMaskData* mask = p.getActiveMaskData();
  ASSERT_NE(mask, nullptr);
  const auto inBox = [](int32_t x, int32_t y) { return x >= 4 && x < 12 && y >= 4 && y < 10; };
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      EXPECT_EQ(mask->getMaskValue(x, y), inBox(x, y) ? 255 : 0) << x << "," << y;

  // The replay's stroke, whose colour a recorded pen state would set.
  ASSERT_NE(p.getActiveStroke(), nullptr);
  TStroke& s = *p.getActiveStroke();
  s.setOpaque(1.0f);
  s.SetDrawColor(0x00123456u);
  const CLayerData& layer = *p.getLayerData(p.ActiveLayer());
  const Cardinal outside = layer.Image()->getColor(2, 2);
  ASSERT_TRUE(Packet(13, 16, Alpha54(a)));
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      const Cardinal c = p.getLayerData(p.ActiveLayer())->Image()->getColor(x, y);
      if (inBox(x, y))
        EXPECT_EQ(c & 0xFFFFFFu, 0x123456u) << x << "," << y;
      else
        EXPECT_EQ(c, outside) << x << "," << y;
    }
}

// One recorded word holds both mask flags: enabled in the high half, shown
// in the low half; code 13 reads the one, code 14 the other.
TEST_F(FillSelectPlayers, MaskVisibleAndEnableReadTheTwoHalvesOfOneWord) {
  SelectRect(4, 4, 20, 20);
  TPaper& p = play.paper();
  const auto word = [](uint32_t d1) { return SBytes().U16(0).U16(0).U32(0).U32(d1).b; };
  struct Case {
    uint8_t code;
    uint32_t d1;
    bool enabled, shown;
  };
  TPaperTestHooks::EnbMask(p) = true;
  TPaperTestHooks::VisMask(p) = true;
  for (const Case c : {Case{13, 0x00010000u, true, false}, Case{14, 0x00000001u, false, false},
                       Case{13, 0x00000001u, false, true}, Case{14, 0x00010000u, true, true}}) {
    ASSERT_TRUE(Packet(10, c.code, word(c.d1))) << int(c.code) << " " << c.d1;
    EXPECT_EQ(p.isMaskEnable(), c.enabled) << int(c.code) << " " << c.d1;
    EXPECT_EQ(p.isMaskVisible(), c.shown) << int(c.code) << " " << c.d1;
  }
}

// A colour range waits for its block: the block of code 32 then takes it.
TEST_F(FillSelectPlayers, ColorRangeIsKeptForTheNextBlockAndConsumed) {
  ASSERT_TRUE(Packet(0, kEvColorRangeState, ColorRange(2, 2)));
  EXPECT_EQ(play.player().fillSelectPlayers().playColorRange().size(), 36u);
  SAlpha a;
  ASSERT_TRUE(Packet(13, 32, Alpha54(a)));
  EXPECT_TRUE(play.player().fillSelectPlayers().playColorRange().empty());
  const CMaskData& m = *play.paper().getActiveMaskData();
  EXPECT_EQ(m.getMaskValue(a.x, a.y), 255);
  EXPECT_EQ(m.getMaskValue(a.x + a.w, a.y), 0);
  EXPECT_TRUE(play.paper().isMaskEnable());
  EXPECT_TRUE(play.cursor().updt.contains(updtAnts));
  EXPECT_FALSE(Packet(13, 32, Alpha54(a))) << "the range was consumed";
}

struct SDamaged {
  const char* what;
  uint8_t group, code;
  std::pair<std::vector<uint8_t>, std::vector<uint8_t>> parts;
  bool colorRangeFirst = false;
  // A code the stream's length rules do not know.
  bool raw = false;
};

std::vector<SDamaged> DamagedCases() {
  const auto A = [](auto change) {
    SAlpha a;
    change(a);
    return Alpha54(a);
  };
  const auto I = [](auto change) {
    SImage im;
    change(im);
    return Image(im);
  };
  const auto fixed = [](std::vector<uint8_t> f) {
    return std::pair<std::vector<uint8_t>, std::vector<uint8_t>>{std::move(f), {}};
  };
  const float nan = std::nanf("");
  return {
      {"raw length not the box's", 13, 0, A([](SAlpha& a) { a.rawLen = 49; })},
      {"box of 0 x 5", 13, 0, A([](SAlpha& a) { a.w = 0; a.h = 5; })},
      {"box 10001 wide", 13, 0, A([](SAlpha& a) { a.w = 10001; a.h = 1; })},
      {"box whose raw length wraps 32 bits", 13, 0,
       A([](SAlpha& a) { a.w = 65536; a.h = 65536; a.rawLen = 0; })},
      {"packed length past the body", 13, 0, A([](SAlpha& a) { a.packedLen = 4000; })},
      {"packed bytes that are no block", 13, 0,
       A([](SAlpha& a) { a.packed = std::vector<uint8_t>(20, 7); })},
      {"box that misses the layer", 13, 0, A([](SAlpha& a) { a.x = -100; })},
      {"alpha layer index past the stack", 13, 0, A([](SAlpha& a) { a.idx = 7; })},
      {"wand add type past the last", 13, 1, A([](SAlpha& a) { a.mat = 4; })},
      {"unknown alpha code", 13, 6, A([](SAlpha&) {}), false, true},
      {"text fill whose raw length is not the box's", 13, 16, A([](SAlpha& a) { a.rawLen = 49; })},
      {"text selection box of 0 x 5", 13, 17, A([](SAlpha& a) { a.w = 0; a.h = 5; })},
      {"text selection packed length past the body", 13, 17,
       A([](SAlpha& a) { a.packedLen = 4000; })},
      {"font text longer than its packet", 0, escFontText,
       fixed(SBytes().U16(40).U16('a').U16('b').U16(0).b), false, true},
      {"font record cut short", 0, escFontAttr, fixed(SBytes().Zero(10).b), false, true},
      {"code 32 without a colour range", 13, 32, A([](SAlpha&) {})},
      {"code 32 for a mask the document lacks", 13, 32, A([](SAlpha& a) { a.midx = 3; }), true},
      {"colour count past the block", 0, kEvColorRangeState, fixed(ColorRange(3, 2))},
      {"colour range shorter than its record", 0, kEvColorRangeState,
       fixed(SBytes().U32(8).U32(0).U32(0).b)},
      {"negative colour count", 0, kEvColorRangeState, fixed(ColorRange(-1, 0))},
      {"header flag 2", 12, 3, I([](SImage& im) { im.flag = 2; })},
      {"pixel length past its image", 12, 3, I([](SImage& im) { im.pixelLen = 4 * 4 * 3 + 4; })},
      {"image 0 wide", 12, 4, I([](SImage& im) { im.w = 0; })},
      {"image 10001 high", 12, 4, I([](SImage& im) { im.h = 10001; im.pixelLen = 4; })},
      {"image into a layer the document lacks", 12, 3, I([](SImage& im) { im.idx = 4; })},
      {"unknown image code", 12, 6, I([](SImage&) {}), false, true},
      {"fill of a layer the document lacks", 6, 1,
       fixed(SBytes().U16(5).U32(0).F32(1).F32(1).F32(9).F32(9).b)},
      {"fill rectangle with a corner not a number", 6, 1,
       fixed(SBytes().U16(0).U32(0).F32(nan).F32(1).F32(9).F32(9).b)},
      {"wand fill add type past the last", 6, 9,
       fixed(SBytes().U16(0).U32(3).U32(3).U8(0).U8(60).U8(0).U8(9).Zero(2).b)},
      {"unknown fill code", 6, 12, fixed(SBytes().Zero(22).b), false, true},
      {"selection of a mask the document lacks", 10, 4, fixed(SBytes().U16(0).U16(9).b)},
      {"mask move to a mask the document lacks", 10, 7,
       fixed(SBytes().U16(0).U16(0).U32(5).U32(0).b)},
      {"selection rectangle add type past the last", 10, 16,
       fixed(SBytes().U16(0).U16(0).U8(4).U8(0).F32(1).F32(1).F32(9).F32(9).b)},
      {"selection of a layer the document lacks", 10, 3, fixed(SBytes().U16(3).U16(0).b)},
      {"unknown selection code", 10, 29, fixed(SBytes().Zero(4).b), false, true},
  };
}

TEST_F(FillSelectPlayers, DamagedPacketsFailWithTheDocumentAsItWas) {
  SelectRect(2, 2, 30, 30);
  TPaper& p = play.paper();
  for (const SDamaged& c : DamagedCases()) {
    SCOPED_TRACE(c.what);
    if (c.colorRangeFirst) {
      ASSERT_TRUE(Packet(0, kEvColorRangeState, ColorRange(1, 1)));
    }
    const std::vector<Cardinal> pixels = LayerPixels(*p.getLayerData(0));
    const testsupport::SMaskListPicture masks = testsupport::MaskList(p);
    const int32_t layers = p.getLayerCount();
    EXPECT_FALSE(c.raw ? RawPacket(c.group, c.code, c.parts.first, c.parts.second)
                       : Packet(c.group, c.code, c.parts.first, c.parts.second));
    EXPECT_EQ(p.getLayerCount(), layers);
    EXPECT_TRUE(LayerPixels(*p.getLayerData(0)) == pixels);
    EXPECT_EQ(testsupport::MaskList(p), masks);
    play.player().fillSelectPlayers().clearCollected();
  }
}

// A polygon whose point lies beyond the fillers' reach is refused; the same
// packet with the point in reach fills.
TEST_F(FillSelectPlayers, PolygonPointsAreReadWithinReach) {
  const auto poly = [](float far) {
    return SBytes().U16(0).U16(3).U8(1).U8(0).F32(2).F32(2).F32(far).F32(3).F32(10).F32(30).b;
  };
  EXPECT_FALSE(Packet(6, 11, poly(3.0e9f)));
  EXPECT_TRUE(Packet(6, 11, poly(40)));
}

}  // namespace
}  // namespace fill_select_players_test
