// The gradient map's packet: a gradation the recorder could not have written
// (stops that are not packed, a stop count other than data0 says, no
// repetition) fails with the layer as it was; the gradation is read where it
// lies in the stream, and one that crosses a segment of the stream plays the
// same.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "documentReplay.h"
#include "main/events/eventFilterRecords.h"
#include "main/filters/filterReplay.h"
#include "main/filters/filterWindow.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/presets/gradSetFile.h"
#include "main/raster/vclStream.h"
#include "main/raster/vtc.h"
#include "main/replay/rulerFilterPlayers.h"
#include "tests/filters/filterSession.h"
#include "tests/replay/filterReplayKit.h"

namespace {

using filtertest::LayerPixels;
using testsupport::SBody;
using testsupport::SReplayPaper;

using Bytes = std::vector<uint8_t>;

// A replayed document of 64 x 48 with the filter players beside the
// document's and varied pixels in layer 0.
struct SMapPlayPaper : SReplayPaper {
  SMapPlayPaper() : filters(*paper, Recorder()) {
    EXPECT_TRUE(SReplayPaper::Play(AppendPacket(0, 0, SBody().U16(5).U16(521).Zero(8).b)));
    EXPECT_TRUE(SReplayPaper::Play(AppendPacket(
        2, 8, SBody().U32(64).U32(48).U32(64).U32(48).U32(0).U8(255).U8(0).U16(1).Zero(4).b)));
    CBlockVMTC& image = *paper->getLayerData(0)->Image();
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x)
        image.setPixel(
            x, y,
            0xC0000000u | uint32_t(x * 4) | uint32_t(y * 5) << 8 | uint32_t((x ^ y) * 3) << 16);
  }

  // The gradient map's packet of layer 0: the head with data0 AStops, then
  // the gradation's bytes.
  static Bytes Body(const Bytes& AGrad, int32_t AStops) {
    SBody b = filtertest::ComplexHead(0, uint16_t(AGrad.size()), 1, uint16_t(AGrad.size()),
                                      {uint32_t(AStops)});
    b.b.insert(b.b.end(), AGrad.begin(), AGrad.end());
    return b.b;
  }
  bool PlayMap(const Bytes& ABody) {
    return Settle(filters.playFilterComplexPacket(AppendPacket(38, 54, ABody), cursor));
  }

  CRulerFilterPlayers filters;
};

// The three stops of the filter session as a gradation record.
Bytes GradationBytes() {
  auto stops = filtertest::MapStops();
  EXPECT_NE(stops, nullptr);
  SGradAttr attr{};
  attr.gradRepCnt = 1;
  TMemoryStream s;
  EXPECT_EQ(WriteGradChunk(s, *stops, attr), 0);
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  return Bytes(p, p + s.GetSize());
}

TEST(GradientMapPlayer, RefusesWhatTheRecorderCouldNotHaveWritten) {
  const Bytes good = GradationBytes();
  ASSERT_GT(good.size(), 3u * 24u);
  // The stops are the record's last 3 x 24 bytes; byte 0 of each is its
  // enable flag. The repetition count is the 16 bits at 18.
  const size_t stop1 = good.size() - 2 * 24;
  struct Case {
    const char* name;
    std::function<void(Bytes&)> patch;
    int32_t stops;
    bool played;
  };
  const Case cases[] = {
      {"as recorded", [](Bytes&) {}, 3, true},
      {"a stop that takes no part", [&](Bytes& b) { b[stop1] = 0; }, 3, false},
      {"fewer stops than data0 says", [](Bytes&) {}, 4, false},
      {"more stops than data0 says", [](Bytes&) {}, 2, false},
      {"no repetition", [](Bytes& b) { b[18] = b[19] = 0; }, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SMapPlayPaper play;
    const std::vector<Cardinal> before = LayerPixels(*play.paper);
    Bytes grad = good;
    c.patch(grad);
    EXPECT_EQ(play.PlayMap(SMapPlayPaper::Body(grad, c.stops)), c.played);
    if (c.played)
      EXPECT_NE(LayerPixels(*play.paper), before);
    else
      EXPECT_EQ(LayerPixels(*play.paper), before);
  }
}

// The replay entry itself refuses stops that are not packed and a
// repetition count below 1.
TEST(GradientMapPlayer, EntryRefusesWhatTheRecorderCouldNotHaveWritten) {
  auto packed = filtertest::MapStops();
  ASSERT_NE(packed, nullptr);
  CColorSlotGroup gap(16);
  ASSERT_TRUE(gap.setColor(0, sRGBA{20, 30, 120, 255}, 0x10000, 255));
  ASSERT_TRUE(gap.setColor(2, sRGBA{250, 250, 200, 255}, 0x10000, 255));
  ASSERT_TRUE(gap.refresh());
  ASSERT_FALSE(gap.isPacked());
  struct Case {
    const char* name;
    const CColorSlotGroup* stops;
    int32_t repeats;
    bool played;
  };
  const Case cases[] = {
      {"packed, once", packed.get(), 1, true},          {"packed, twice", packed.get(), 2, true},
      {"a slot without a stop", &gap, 1, false},        {"no repetition", packed.get(), 0, false},
      {"negative repetition", packed.get(), -3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SMapPlayPaper play;
    const std::vector<Cardinal> before = LayerPixels(*play.paper);
    CHeadlessFilterWindow window(*play.paper);
    CBlockVMTC* out = nullptr;
    SGradAttr attr{};
    attr.gradRepCnt = c.repeats;
    EXPECT_EQ(playFilterGradientMap(window, play.paper->FlowImage(), 0, out, false, *c.stops, attr,
                                    false, false),
              c.played);
    EXPECT_EQ(LayerPixels(*play.paper) != before, c.played);
  }
}

// The packet's bytes in place while they lie in one segment of the stream,
// none where they cross into the next.
TEST(GradientMapPlayer, PacketBytesAreViewedInPlaceWithinOneSegment) {
  SMapPlayPaper play;
  CEventMngr& m = play.Recorder();
  const uint32_t unit = m.getUnitLen();
  ASSERT_GT(unit, 200u);
  const Bytes body(100, 7);
  // A packet wholly inside the first segment.
  const SEventPacket inside = play.AppendPacket(0, 0, SBody().U16(5).U16(521).Zero(8).b);
  const CEventPacketReader rd(m, inside);
  const uint8_t* v = rd.view(0, 12);
  ASSERT_NE(v, nullptr);
  uint8_t copy[12];
  ASSERT_TRUE(rd.read(0, copy, 12));
  EXPECT_EQ(std::memcmp(v, copy, 12), 0);
  EXPECT_EQ(rd.view(0, 13), nullptr);  // past the body
  EXPECT_EQ(rd.view(0, 0), nullptr);
  // Bytes that run into the second segment.
  const uint32_t at = m.getCurLength();
  play.Append(Bytes(unit - at - 10, 0));
  play.Append(body);
  EXPECT_EQ(m.viewAt(unit - 10, 20), nullptr);
  EXPECT_NE(m.viewAt(unit - 10, 10), nullptr);
  EXPECT_NE(m.viewAt(unit, 10), nullptr);
  EXPECT_EQ(m.viewAt(unit + 85, 10), nullptr);  // past the written stream
}

// The same gradient map played from a packet inside one segment and from
// one whose gradation crosses into the next.
TEST(GradientMapPlayer, GradationAcrossSegmentsPlaysTheSame) {
  const Bytes grad = GradationBytes();
  const Bytes body = SMapPlayPaper::Body(grad, 3);
  SMapPlayPaper inside;
  ASSERT_TRUE(inside.PlayMap(body));

  SMapPlayPaper across;
  CEventMngr& m = across.Recorder();
  const uint32_t unit = m.getUnitLen();
  // The packet's header and head, then half the gradation before the
  // segment's end.
  const uint32_t start = unit - 2 - SEvFilterComplex::kSize - uint32_t(grad.size() / 2);
  ASSERT_LT(m.getCurLength(), start);
  across.Append(Bytes(start - m.getCurLength(), 0));
  const SEventPacket pkt = across.AppendPacket(38, 54, body);
  ASSERT_EQ(pkt.hdrPos, start);
  ASSERT_EQ(CEventPacketReader(m, pkt).view(SEvFilterComplex::kSize, uint32_t(grad.size())),
            nullptr);
  ASSERT_TRUE(across.Settle(across.filters.playFilterComplexPacket(pkt, across.cursor)));
  EXPECT_EQ(LayerPixels(*across.paper), LayerPixels(*inside.paper));
}

}  // namespace
