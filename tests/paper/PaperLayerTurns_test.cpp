// The recorded transforms of one layer: the packet each writes, what it does
// to the pixels (within a selection only the selected ones), undo putting
// the very layer object back, and the same change without the record flag.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "paperEventTestPaper.h"
#include "support/eventPackets.h"

namespace {

using testsupport::Packets;
using testsupport::Picture;
using testsupport::SEventPaper;
using testsupport::SPacketDump;

// The paper is 64 wide and 48 high; Select and the pixel walks below use the same sizes.
constexpr int32_t kW = 64;
constexpr int32_t kH = 48;

// The 12- or 4-byte data of a layer command packet: its last bytes.
std::vector<uint32_t> CmdData(const SPacketDump& APacket, int32_t ABytes) {
  // Each byte is two hex digits followed by one separator, hence the step of 3; the condition
  // needs two digits left at i.
  std::vector<uint8_t> b;
  for (size_t i = 0; i + 1 < APacket.hex.size(); i += 3)
    b.push_back(uint8_t(std::stoul(APacket.hex.substr(i, 2), nullptr, 16)));
  const size_t at = b.size() - size_t(ABytes);
  // Values are little-endian: b[at] is the low byte, so the bytes 2C 01 read as 300.
  const auto u16 = [&](size_t o) { return uint32_t(b[at + o] | (b[at + o + 1] << 8)); };
  // A 32-bit value is two 16-bit halves, low half first.
  const auto u32 = [&](size_t o) { return u16(o) | (u16(o + 2) << 16); };
  // Two 16-bit values always lead; a 12-byte packet adds two 32-bit ones, so Rotate30 expects {0,
  // 0, 0x41F00000, 0}, the third being 30.0f as its IEEE bits.
  std::vector<uint32_t> d{u16(0), u16(2)};
  if (ABytes == 12) {
    d.push_back(u32(4));
    d.push_back(u32(8));
  }
  return d;
}

// A paper whose bottom layer holds a red block and a half-opaque blue one.
struct SPaintedPaper : SEventPaper {
  SPaintedPaper() : SEventPaper(kW, kH) {
    // Opaque red and, with alpha 0x80, half-opaque blue, both on layer 0.
    Paint(0, sBox{4, 6, 10, 8}, 0xFFFF0000u);
    Paint(0, sBox{30, 20, 12, 10}, 0x800000FFu);
    paper.FlowImage();
    (void)paper.SetFlow(paper.FlowImage(), 0, true);
  }
  // Keeps only the packets of kind AKind written between AMark and the recorder's current end.
  std::vector<SPacketDump> Since(uint32_t AMark, const std::string& AKind) {
    std::vector<SPacketDump> out;
    for (const SPacketDump& p : Packets(Recorder(), AMark, Recorder().getCurLength()))
      if (p.kind == AKind) out.push_back(p);
    return out;
  }
};

struct STurnCase {
  const char* name;
  std::function<bool(TPaper&, bool)> run;
  const char* kind;
  int32_t bytes;
  // The values CmdData should read from the packet.
  std::vector<uint32_t> data;
  // Whether the recorded change leaves a different layer object at index 0.
  bool replacesObject;
};

class PaperLayerTurns : public ::testing::TestWithParam<STurnCase> {};

// Each form writes its packet once the change is made, and undo puts the
// same layer object back with its pixels; redo and the unrecorded call give
// the recorded result.
TEST_P(PaperLayerTurns, RecordsItsPacketAndUndoPutsTheSameObjectBack) {
  const STurnCase& c = GetParam();
  SPaintedPaper doc;
  const auto before = Picture(doc.paper);
  const CLayerData* object = &doc.Layer(0);
  const uint32_t mark = doc.Mark();
  // Recorded run: exactly one packet of the kind and one undo record must follow.
  ASSERT_TRUE(c.run(doc.paper, true));
  const auto packets = doc.Since(mark, c.kind);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(CmdData(packets[0], c.bytes), c.data);
  EXPECT_EQ(doc.Undo().getUndoCnt(), 1);
  // The rotations and the zoom install a new object; the left-right flip and the half turn keep
  // the old one.
  EXPECT_EQ(&doc.Layer(0) != object, c.replacesObject);
  const auto after = Picture(doc.paper);
  // The merged picture must change, or the later equality checks would prove nothing.
  EXPECT_FALSE(after.merged == before.merged);

  ASSERT_TRUE(doc.Undo1());
  EXPECT_EQ(&doc.Layer(0), object);
  EXPECT_TRUE(Picture(doc.paper) == before);
  ASSERT_TRUE(doc.Redo1());
  auto redone = Picture(doc.paper);
  EXPECT_EQ(redone.merged, after.merged);

  SPaintedPaper replay;
  const uint32_t quiet = replay.Mark();
  ASSERT_TRUE(c.run(replay.paper, false));
  // The replay leaves the recorder length unchanged and adds no undo record.
  EXPECT_EQ(replay.Mark(), quiet);
  EXPECT_EQ(replay.Undo().getUndoCnt(), 0);
  auto replayed = Picture(replay.paper);
  EXPECT_EQ(replayed.merged, after.merged);
  ASSERT_EQ(replayed.layers.size(), after.layers.size());
  EXPECT_EQ(replayed.layers[0].pixels, after.layers[0].pixels);
}

// The case name becomes the test name; the zoom's data carries the 300 and 200 it was passed, and
// the 4-byte forms carry only their two leading values.
INSTANTIATE_TEST_SUITE_P(
    OneLayer, PaperLayerTurns,
    ::testing::Values(
        STurnCase{"Rotate30",
                  [](TPaper& p, bool r) { return p.eventLayerRotate2(p.FlowImage(), 0, 30.0f, r); },
                  "4,40", 12, {0, 0, 0x41F00000u, 0}, true},
        STurnCase{"Zoom300x200",
                  [](TPaper& p, bool r) { return p.eventLayerZoom2(p.FlowImage(), 0, 300, 200, r); },
                  "4,41", 12, {0, 0, 300, 200}, true},
        STurnCase{"Rotate90Right",
                  [](TPaper& p, bool r) { return p.eventLayerRotate90(p.FlowImage(), 0, true, r); },
                  "4,36", 4, {0, 0}, true},
        STurnCase{"FlipLRWithoutSelection",
                  [](TPaper& p, bool r) { return p.eventLayerFlipLR(p.FlowImage(), 0, r); }, "4,32",
                  4, {0, 0}, false},
        STurnCase{"HalfTurnWholeLayer",
                  [](TPaper& p, bool r) { return p.orgEventLayer180(p.FlowImage(), 0, r); }, "4,34",
                  4, {0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A selection: full over (4..13, 6..9), half at (8, 12), nothing elsewhere.
void Select(SEventPaper& ADoc) {
  // Builds the active mask over the paper; the full rows 6 to 9 fall on the red block
  // (4,6)-(14,14), and (8, 12) lies in that block below them.
  CMaskData& mask = *ADoc.paper.getActiveMaskData();
  ASSERT_TRUE(mask.createMask(kW, kH));
  for (int32_t y = 6; y < 10; ++y)
    for (int32_t x = 4; x < 14; ++x)
      mask.Image()->setPixel(x, y, 255);
  mask.Image()->setPixel(8, 12, 128);
  mask.updateMipmap();
}

TEST(PaperLayerTurnsInSelection, InversionChangesOnlySelectedPixelsAndRecordsCode51) {
  SPaintedPaper doc;
  Select(doc);
  const std::vector<Cardinal> before = Picture(doc.paper).layers[0].pixels;
  const uint32_t mark = doc.Mark();
  ASSERT_TRUE(doc.paper.eventLayerNega(doc.paper.FlowImage(), 0, true));
  const auto packets = doc.Since(mark, "4,51");
  ASSERT_EQ(packets.size(), 1u);
  // The second value is the active mask's index and the third, 1 here, is the flag the
  // transparency-lock test expects as 0.
  EXPECT_EQ(CmdData(packets[0], 12),
            (std::vector<uint32_t>{0, uint32_t(doc.paper.getActiveMaskIndex()), 1, 0}));
  const CBlockVMTC& img = *doc.Layer(0).Image();
  int32_t changed = 0;
  // Every pixel that changed must lie in the selection: the full box or the half pixel.
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      if (img.getColor(x, y) != before[size_t(y * kW + x)]) {
        ++changed;
        const bool selected = (y >= 6 && y < 10 && x >= 4 && x < 14) || (x == 8 && y == 12);
        EXPECT_TRUE(selected) << x << "," << y;
      }
  // The red rows under the selection turn cyan; the white ones black.
  EXPECT_EQ(img.getColor(5, 7), 0xFF00FFFFu);
  EXPECT_EQ(img.getColor(5, 8), 0xFF00FFFFu);
  // The full part alone holds 10 x 4 = 40 pixels.
  EXPECT_GT(changed, 30);
  // The half-selected pixel is mixed, not swapped.
  EXPECT_NE(img.getColor(8, 12), 0xFF000000u);
  EXPECT_NE(img.getColor(8, 12), before[size_t(12 * kW + 8)]);

  const CLayerData* object = &doc.Layer(0);
  ASSERT_TRUE(doc.Undo1());
  EXPECT_EQ(&doc.Layer(0), object);
  EXPECT_EQ(Picture(doc.paper).layers[0].pixels, before);
}

TEST(PaperLayerTurnsInSelection, WithTheTransparencyLockEveryAlphaIsKept) {
  SEventPaper doc(kW, kH);
  // A layer of mixed alpha under a selection.
  doc.Paint(0, sBox{0, 0, kW, kH}, 0x00000000u);
  doc.Paint(0, sBox{4, 6, 6, 8}, 0x80FF0000u);
  doc.Paint(0, sBox{8, 6, 6, 8}, 0xFF00FF00u);
  Select(doc);
  // With the lock on, none of the three edits may change any alpha.
  doc.Layer(0).SetLockTransparent(true);
  std::vector<uint8_t> alpha;
  const CBlockVMTC& img = *doc.Layer(0).Image();
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      alpha.push_back(uint8_t(img.getColor(x, y) >> 24));
  const uint32_t mark = doc.Mark();
  const auto before = Picture(doc.paper).layers[0].pixels;
  // Inversion, left-right flip and half turn run in turn on the same layer, each recorded.
  for (const auto& op : std::vector<std::function<bool()>>{
           [&] { return doc.paper.eventLayerNega(doc.paper.FlowImage(), 0, true); },
           [&] { return doc.paper.eventLayerFlipLR(doc.paper.FlowImage(), 0, true); },
           [&] { return doc.paper.eventLayerRot180(doc.paper.FlowImage(), 0, true); }})
    ASSERT_TRUE(op());
  EXPECT_NE(Picture(doc.paper).layers[0].pixels, before);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      ASSERT_EQ(uint8_t(img.getColor(x, y) >> 24), alpha[size_t(y * kW + x)]) << x << "," << y;
  // Each recorded the alpha flag off.
  std::vector<SPacketDump> all = Packets(doc.Recorder(), mark, doc.Recorder().getCurLength());
  int32_t inMask = 0;
  for (const SPacketDump& p : all)
    if (p.kind == "4,51" || p.kind == "4,48" || p.kind == "4,50") {
      ++inMask;
      EXPECT_EQ(CmdData(p, 12)[2], 0u);
    }
  EXPECT_EQ(inMask, 3);
}

// Refusals change and record nothing.
TEST(PaperLayerTurnsRefusals, NothingChangesAndNothingIsRecorded) {
  SPaintedPaper doc;
  const auto before = Picture(doc.paper);
  const uint32_t mark = doc.Mark();
  TPaper& p = doc.paper;
  TFlowImage& f = p.FlowImage();
  EXPECT_FALSE(p.eventLayerCmd(f, 1, udcnCmdFlipLR, true));
  EXPECT_FALSE(p.eventLayerCmd(f, 0, udcnCmdNotAlpha, true));
  EXPECT_FALSE(p.eventLayerRotate2(f, -1, 30.0f, true));
  EXPECT_FALSE(p.eventLayerZoom2(f, 0, 0, 20, true));
  EXPECT_FALSE(p.eventLayerZoom(f, 0, 20, -1, true));
  EXPECT_FALSE(p.eventLayerRotate90(f, 3, true, true));
  // The recorder length serves as the packet mark, so an unchanged mark means no packet was
  // written.
  EXPECT_EQ(doc.Mark(), mark);
  EXPECT_EQ(doc.Undo().getUndoCnt(), 0);
  EXPECT_TRUE(Picture(doc.paper) == before);
}

}  // namespace
