// A session recorded in code replays through the playback control, with the
// document's players, on a fresh document: the same stack, the same tiles
// and the same composite, event by event and point by point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "documentReplay.h"
#include "main/raster/blocks.h"
#include "main/raster/vtc.h"
#include "support/eventPackets.h"
#include "support/recordedSession.h"

namespace record_replay_test {
namespace {

using testsupport::CControlReplay;
using testsupport::CRecordedSession;
using testsupport::ReplayPicture;
using testsupport::Stack;

constexpr int32_t kW = 200;
constexpr int32_t kH = 150;

// Every layer's committed tiles, as "layer:col,row".
std::vector<std::string> CommittedTiles(TPaper& APaper) {
  std::vector<std::string> tiles;
  for (int32_t i = 0; i < APaper.getLayerCount(); ++i) {
    const CBlockVMTC* img = APaper.getLayerData(i)->Image();
    if (img == nullptr || img->getBlockBase() == nullptr) continue;
    for (int32_t b = 0; b < img->getBlockCount(); ++b) {
      const SBlockPack& pack = img->getBlockBase()[b];
      if (pack.commit)
        tiles.push_back(std::to_string(i) + ":" + std::to_string(pack.bpos.x) + "," +
                        std::to_string(pack.bpos.y));
    }
  }
  return tiles;
}

class RecordReplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = new CRecordedSession;
    ASSERT_TRUE(session_->Record(kW, kH));
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }

  // Replays the whole recorded stream; the steps it took.
  int32_t ReplayWhole(CControlReplay& APlay, bool AWait) {
    CEventMngr& src = session_->recorder();
    EXPECT_TRUE(APlay.ok());
    EXPECT_TRUE(APlay.Load(session_->Stream(), src.getEventCnt()));
    APlay.recorder().setPlayWait(AWait);
    EXPECT_EQ(APlay.recorder().startPlaying(), ersOK);
    int32_t steps = 0;
    EXPECT_EQ(APlay.StepToEnd(steps), epsEnd)
        << "stopped at " << APlay.recorder().playTopPos << " of " << src.getCurLength();
    EXPECT_EQ(APlay.recorder().getStatus(), esEnd);
    EXPECT_EQ(APlay.recorder().playTopPos, src.getCurLength());
    EXPECT_EQ(APlay.recorder().playEventCnt, src.getEventCnt());
    return steps;
  }

  void ExpectTheRecordedDocument(TPaper& AReplayed) {
    TPaper& recorded = session_->paper();
    EXPECT_EQ(Stack(AReplayed), Stack(recorded));
    EXPECT_EQ(CommittedTiles(AReplayed), CommittedTiles(recorded));
    const testsupport::SReplayPicture want = ReplayPicture(recorded);
    testsupport::SReplayPicture got = ReplayPicture(AReplayed);
    // Choosing a layer is no event: strokes name their layer, and an undo
    // makes its layer active without a record. The active layer is the
    // window's, not the record's.
    got.active = want.active;
    ASSERT_EQ(got.layers.size(), want.layers.size());
    for (size_t i = 0; i < want.layers.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "layer " << i);
      const testsupport::SReplayLayer& a = got.layers[i];
      const testsupport::SReplayLayer& b = want.layers[i];
      EXPECT_EQ(a.title, b.title);
      EXPECT_EQ(a.mode, b.mode);
      EXPECT_EQ(a.opacity, b.opacity);
      EXPECT_EQ(a.visible, b.visible);
      EXPECT_EQ(a.width, b.width);
      EXPECT_EQ(a.height, b.height);
      EXPECT_EQ(a.viewX, b.viewX);
      EXPECT_EQ(a.viewY, b.viewY);
      EXPECT_EQ(a.type, b.type);
      EXPECT_EQ(a.locked, b.locked);
      EXPECT_EQ(a.clipped, b.clipped);
      EXPECT_EQ(a.dither, b.dither);
      EXPECT_EQ(a.ditherDensity, b.ditherDensity);
      EXPECT_EQ(a.sheetColor, b.sheetColor);
      EXPECT_TRUE(a.pixels == b.pixels) << "pixels differ";
    }
    EXPECT_EQ(got.canvasColor, want.canvasColor);
    EXPECT_EQ(got.canvasShown, want.canvasShown);
    EXPECT_EQ(got.bindVersion, want.bindVersion);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.merged.size(), want.merged.size());
    size_t differ = 0;
    for (size_t i = 0; i < want.merged.size() && i < got.merged.size(); ++i)
      differ += got.merged[i] != want.merged[i];
    EXPECT_EQ(differ, 0u) << "merged pixels that differ";
    EXPECT_TRUE(got == want);
  }

  static CRecordedSession* session_;
};

CRecordedSession* RecordReplay::session_ = nullptr;

// The recording holds what it should: every engine's stroke start, the
// layer packets, the undo, the redo and the end packet.
TEST_F(RecordReplay, TheSessionRecordsEveryKindOfEdit) {
  CEventMngr& m = session_->recorder();
  const std::vector<std::string> kinds = testsupport::Kinds(m, 0, m.getCurLength());
  for (const char* kind : {"2,8", "80,0", "48,0", "23,0", "4,160", "7,16", "7,4"})
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.back(), "2,255");
  EXPECT_EQ(m.getStatus(), esEnd);
  // Two layers, the upper one the merged set; strokes reached both.
  TPaper& p = session_->paper();
  ASSERT_EQ(p.getLayerCount(), 2);
  const testsupport::SReplayPicture pic = ReplayPicture(p);
  size_t painted0 = 0, painted1 = 0;
  for (Cardinal c : pic.layers[0].pixels) painted0 += c != 0xFFFFFFFFu;
  for (Cardinal c : pic.layers[1].pixels) painted1 += (c >> 24) != 0;
  EXPECT_GT(painted0, 1000u);
  EXPECT_GT(painted1, 1000u);
}

TEST_F(RecordReplay, WholeEventsReplayTheSameDocument) {
  CControlReplay play;
  const int32_t steps = ReplayWhole(play, false);
  // The start played the creation, every step one event.
  EXPECT_EQ(uint32_t(steps) + 1, session_->recorder().getEventCnt());
  ExpectTheRecordedDocument(play.paper());
}

TEST_F(RecordReplay, StepModeReplaysTheSamePixelsPointByPoint) {
  CControlReplay play;
  const int32_t steps = ReplayWhole(play, true);
  // A step per point inside the strokes, so many more steps than events.
  EXPECT_GT(uint32_t(steps), session_->recorder().getEventCnt() + 100);
  ExpectTheRecordedDocument(play.paper());
}

}  // namespace
}  // namespace record_replay_test
