// The recorded merges: which layers take part and how a pass-through set
// blends in each form, how an old-style group's opacities blend, what undo
// gives back, and failures that leave every layer as it was with nothing
// recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/vtc.h"
#include "paperEventTestPaper.h"
#include "support/eventPackets.h"
#include "tests/support/failingNew.h"

namespace paper_layer_merge_test {
namespace {

using testsupport::Kinds;
using testsupport::Picture;
using testsupport::SEventPaper;
using testsupport::Titles;

constexpr int32_t kSide = 16;
constexpr Cardinal kRed = 0xFFFF0000u;
constexpr Cardinal kBlue = 0xFF0000FFu;

// An opaque white bottom layer from the paper's creation, then above it a
// set (mode, opacity) holding a red and, over it, a blue layer that overlap
// at (5, 5).
struct SSetPaper : SEventPaper {
  SSetPaper(TLayerMode AMode, uint8_t AOpacity, bool AVisible) : SEventPaper(kSide, kSide) {
    CLayerMngr& m = *paper.__getLayerMngr();
    end = m.InsertLayerSet(1, AMode, "set", AVisible);
    EXPECT_EQ(end, 2);
    for (int32_t k = 0; k < 2; ++k)
      EXPECT_EQ(m.insertLayer(2 + k, kSide, kSide, LM_STD, ltRaster, false, 255, true), 2 + k);
    end = 4;
    m.getLayer(1)->SetOpacity(AOpacity);
    m.getLayer(end)->SetOpacity(AOpacity);
    Paint(2, sBox{2, 2, 6, 6}, kRed);
    Paint(3, sBox{4, 4, 6, 6}, kBlue);
  }
  int32_t end;
};

TEST(PaperLayerMerge, APassThroughSetAt128BlendsAsAGroupNowAndLayerByLayerInTheOldForm) {
  // Current form: the members make blue over a copy of the white below,
  // which goes back at 128: 255 - 255 * 128 / 255 = 127 in red and green.
  SSetPaper now(LM_PASSTHROUGH, 128, true);
  ASSERT_TRUE(now.paper.eventAllVisibleLayerMerge(now.paper.FlowImage(), false, 0x60000, true));
  ASSERT_EQ(now.paper.getLayerCount(), 1);
  EXPECT_EQ(now.Layer(0).Image()->getColor(5, 5), 0xFF7F7FFFu);
  // Red alone at 128 over white.
  EXPECT_EQ(now.Layer(0).Image()->getColor(3, 3), 0xFFFF7F7Fu);

  // Old form: red at 128 over white gives (255, 127, 127); blue at 128 over
  // that: red 255 - 128 = 127, green 127 + (0 - 127) * 128 / 255 = 127 - 64
  // = 63 (the quotient rounds down), blue 127 + 128 * 128 / 255 = 127 + 64
  // = 191.
  SSetPaper old(LM_PASSTHROUGH, 128, true);
  ASSERT_TRUE(old.paper.eventAllVisibleLayerMerge(old.paper.FlowImage(), false, 0x30003, true));
  ASSERT_EQ(old.paper.getLayerCount(), 1);
  EXPECT_EQ(old.Layer(0).Image()->getColor(5, 5), 0xFF7F3FBFu);
  EXPECT_EQ(old.Layer(0).Image()->getColor(3, 3), 0xFFFF7F7Fu);
}

TEST(PaperLayerMerge, VisibleLayersInAHiddenSetAreNeitherBlendedNorRemoved) {
  SSetPaper doc(LM_STD, 255, false);
  const CLayerData* red = &doc.Layer(2);
  const uint32_t mark = doc.Mark();
  ASSERT_TRUE(doc.paper.eventAllVisibleLayerMerge(doc.paper.FlowImage(), true, 0x60000, true));
  // The merged layer takes the title of the bottom layer; the set and its
  // untitled members stay.
  EXPECT_EQ(Titles(doc.paper), "レイヤー1 | < |  |  | set>");
  ASSERT_EQ(doc.paper.getLayerCount(), 5);
  EXPECT_EQ(&doc.Layer(2) == red || &doc.Layer(3) == red, true);
  EXPECT_EQ(doc.Layer(0).Image()->getColor(5, 5), 0xFFFFFFFFu);
  const std::vector<std::string> kinds = doc.KindsSince(mark);
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), "2,13"), kinds.end());
}

TEST(PaperLayerMerge, UndoOfTheVisibleMergePutsTheLayersBackAndReplayMatches) {
  SSetPaper doc(LM_PASSTHROUGH, 128, true);
  const auto before = Picture(doc.paper);
  ASSERT_TRUE(doc.paper.eventAllVisibleLayerMerge(doc.paper.FlowImage(), false, 0x60000, true));
  const auto merged = Picture(doc.paper);
  ASSERT_TRUE(doc.Undo1());
  EXPECT_TRUE(Picture(doc.paper) == before);
  ASSERT_TRUE(doc.Redo1());
  EXPECT_EQ(Picture(doc.paper).merged, merged.merged);

  SSetPaper quiet(LM_PASSTHROUGH, 128, true);
  const uint32_t mark = quiet.Mark();
  ASSERT_TRUE(quiet.paper.eventAllVisibleLayerMerge(quiet.paper.FlowImage(), false, 0x60000, false));
  EXPECT_EQ(quiet.Mark(), mark);
  const auto replayed = Picture(quiet.paper);
  ASSERT_EQ(replayed.layers.size(), 1u);
  EXPECT_EQ(replayed.layers[0].pixels, merged.layers[0].pixels);
}

// Two raster layers: white bottom, red block above.
struct STwoLayers : SEventPaper {
  STwoLayers() : SEventPaper(kSide, kSide) {
    EXPECT_EQ(paper.__getLayerMngr()->insertLayer(1, kSide, kSide, LM_STD, ltRaster, false, 200,
                                                  true),
              1);
    Paint(1, sBox{3, 3, 5, 5}, kRed);
  }
};

TEST(PaperLayerMerge, BindBelowExUndonePutsBothOriginalObjectsBack) {
  STwoLayers doc;
  const CLayerData* lower = &doc.Layer(0);
  const CLayerData* upper = &doc.Layer(1);
  const auto before = Picture(doc.paper);
  const uint32_t mark = doc.Mark();
  ASSERT_TRUE(doc.paper.eventLayerBindBelowEx(doc.paper.FlowImage(), 1, 0x60000, true));
  EXPECT_EQ(doc.KindsSince(mark).back(), "4,85");
  ASSERT_EQ(doc.paper.getLayerCount(), 1);
  EXPECT_NE(&doc.Layer(0), lower);
  ASSERT_TRUE(doc.Undo1());
  ASSERT_EQ(doc.paper.getLayerCount(), 2);
  EXPECT_EQ(&doc.Layer(0), lower);
  EXPECT_EQ(&doc.Layer(1), upper);
  EXPECT_TRUE(Picture(doc.paper) == before);
  ASSERT_TRUE(doc.Redo1());
  EXPECT_EQ(doc.paper.getLayerCount(), 1);
}

TEST(PaperLayerMerge, BindsWithTheLowerLayerRecordTheirCodesAndUndoRestoresBoth) {
  struct SCase {
    const char* name;
    uint8_t code;
  };
  for (const SCase c : {SCase{"comb lower", 5}, SCase{"bind below", 10}}) {
    SCOPED_TRACE(c.name);
    STwoLayers doc;
    const CLayerData* upper = &doc.Layer(1);
    const auto before = Picture(doc.paper);
    const uint32_t mark = doc.Mark();
    TFlowImage& f = doc.paper.FlowImage();
    ASSERT_TRUE(c.code == 5 ? doc.paper.EventLayerCombLower(f, 1, true)
                            : doc.paper.eventLayerBindBelow(f, 1, 0x60001, true));
    EXPECT_EQ(doc.KindsSince(mark).back(), "4," + std::to_string(c.code));
    ASSERT_EQ(doc.paper.getLayerCount(), 1);
    EXPECT_EQ(doc.paper.ActiveLayer(), 0);
    // Red at 200 over white.
    EXPECT_EQ(doc.Layer(0).Image()->getColor(4, 4), 0xFFFF3737u);
    ASSERT_TRUE(doc.Undo1());
    EXPECT_EQ(&doc.Layer(1), upper);
    EXPECT_TRUE(Picture(doc.paper) == before);
  }
}

// Every allocation of the bind in turn fails: each failure leaves both
// layers byte-identical and records nothing.
TEST(PaperLayerMerge, AFailedBindLeavesBothLayersAsTheyWereAndRecordsNothing) {
  bool done = false;
  for (int64_t n = 1; n < 400 && !done; ++n) {
    STwoLayers doc;
    const auto before = Picture(doc.paper);
    const uint32_t mark = doc.Mark();
    bool merged;
    bool failed;
    {
      FailingNewScope fail(n);
      merged = doc.paper.eventLayerBindBelow(doc.paper.FlowImage(), 1, 0x60001, true);
      failed = fail.failed();
    }
    if (!failed) {
      EXPECT_TRUE(merged);
      done = true;
      break;
    }
    if (merged) continue;  // the failure hit only the recording
    SCOPED_TRACE(n);
    EXPECT_EQ(doc.Mark(), mark);
    EXPECT_EQ(doc.Undo().getUndoCnt(), 0);
    EXPECT_TRUE(Picture(doc.paper) == before);
  }
  EXPECT_TRUE(done);
}

TEST(PaperLayerMerge, RefusalsChangeAndRecordNothing) {
  STwoLayers doc;
  const auto before = Picture(doc.paper);
  const uint32_t mark = doc.Mark();
  TFlowImage& f = doc.paper.FlowImage();
  EXPECT_FALSE(doc.paper.EventLayerCombLower(f, 0, true));
  EXPECT_FALSE(doc.paper.eventLayerBindBelow(f, 2, 0x60000, true));
  EXPECT_FALSE(doc.paper.eventLayerBindBelowEx(f, 0, 0x60000, true));
  // An unknown minor version merges nothing.
  EXPECT_FALSE(doc.paper.eventLayerBindBelow(f, 1, 0x60009, true));
  EXPECT_EQ(doc.Mark(), mark);
  EXPECT_TRUE(Picture(doc.paper) == before);
  int32_t bottom = 5;
  EXPECT_TRUE(doc.paper.canBindLayerAll(bottom, true, 0));
  EXPECT_EQ(bottom, 0);
  doc.Layer(0).SetVisible(false);
  EXPECT_FALSE(doc.paper.canBindLayerAll(bottom, true, 0));
}

// Above the white bottom layer an old-style group: layer 1 (level 0,
// opacity 50, empty) holds the head 2 (level 1, opacity 200, red block),
// which holds the member 3 (level 2, opacity 128, blue block apart from the
// red one).
struct SGroupPaper : SEventPaper {
  SGroupPaper() : SEventPaper(kSide, kSide) {
    CLayerMngr& m = *paper.__getLayerMngr();
    const uint8_t opacity[] = {50, 200, 128};
    for (int32_t k = 1; k <= 3; ++k) {
      EXPECT_EQ(m.insertLayer(k, kSide, kSide, LM_STD, ltRaster, false, opacity[k - 1], true), k);
      (void)Layer(k).setGroupLevel(k - 1);
    }
    Layer(2).SetCaption("head");
    Paint(2, sBox{2, 2, 4, 4}, kRed);
    Paint(3, sBox{8, 8, 4, 4}, kBlue);
  }
};

TEST(PaperLayerMerge, AGroupMergeBlendsEachMemberAtItsOpacityTimesTheHeads) {
  SGroupPaper doc;
  const CLayerData* head = &doc.Layer(2);
  const CLayerData* member = &doc.Layer(3);
  const auto before = Picture(doc.paper);
  const uint32_t mark = doc.Mark();
  ASSERT_TRUE(doc.paper.eventLayerGroupBind(doc.paper.FlowImage(), 2, 2, true));
  EXPECT_EQ(doc.KindsSince(mark).back(), "5,12");
  EXPECT_EQ(doc.Undo().getUndoCnt(), 1);
  ASSERT_EQ(doc.paper.getLayerCount(), 3);
  const CLayerData& merged = doc.Layer(2);
  EXPECT_EQ(merged.Caption(), "head");
  EXPECT_EQ(merged.getGroupLevel(), 1);
  EXPECT_EQ(merged.Opacity(), 255);
  EXPECT_EQ(doc.paper.ActiveLayer(), 2);
  // The head keeps its 200, not dimmed by the group it sits in; the member
  // at 128 under the head's 200 blends at 128 * 200 / 255 = 100.
  EXPECT_EQ(merged.Image()->getColor(3, 3), 0xC8FF0000u);
  EXPECT_EQ(merged.Image()->getColor(9, 9), 0x640000FFu);
  EXPECT_EQ(merged.Image()->getColor(0, 0) >> 24, 0u);
  const auto after = Picture(doc.paper);

  ASSERT_TRUE(doc.Undo1());
  EXPECT_EQ(&doc.Layer(2), head);
  EXPECT_EQ(&doc.Layer(3), member);
  EXPECT_TRUE(Picture(doc.paper) == before);
  ASSERT_TRUE(doc.Redo1());
  EXPECT_TRUE(Picture(doc.paper) == after);

  // The replay records nothing and makes the same layer.
  SGroupPaper quiet;
  const uint32_t quietMark = quiet.Mark();
  ASSERT_TRUE(quiet.paper.eventLayerGroupBind(quiet.paper.FlowImage(), 2, 2, false));
  EXPECT_EQ(quiet.Mark(), quietMark);
  EXPECT_EQ(quiet.Undo().getUndoCnt(), 0);
  EXPECT_EQ(Picture(quiet.paper).layers[2].pixels, after.layers[2].pixels);
}

// Every allocation of the group merge in turn fails: a merge that reports
// failure has changed and recorded nothing; one that reports success with
// its record lost has cleared the history.
TEST(PaperLayerMerge, AFailedGroupMergeChangesAndRecordsNothing) {
  bool done = false;
  for (int64_t n = 1; n < 400 && !done; ++n) {
    SGroupPaper doc;
    const auto before = Picture(doc.paper);
    const uint32_t mark = doc.Mark();
    bool merged;
    bool failed;
    {
      FailingNewScope fail(n);
      merged = doc.paper.eventLayerGroupBind(doc.paper.FlowImage(), 2, 2, true);
      failed = fail.failed();
    }
    SCOPED_TRACE(n);
    if (!failed) {
      EXPECT_TRUE(merged);
      done = true;
      break;
    }
    if (merged) {
      // Only the recording failed: the merge stands, and either its record
      // or no undo history at all.
      EXPECT_EQ(doc.paper.getLayerCount(), 3);
      EXPECT_LE(doc.Undo().getUndoCnt(), 1);
      continue;
    }
    EXPECT_EQ(doc.Mark(), mark);
    EXPECT_EQ(doc.Undo().getUndoCnt(), 0);
    EXPECT_TRUE(Picture(doc.paper) == before);
  }
  EXPECT_TRUE(done);
}

TEST(PaperLayerMerge, GroupMergeRefusalsChangeAndRecordNothing) {
  SSetPaper doc(LM_STD, 255, true);
  const auto before = Picture(doc.paper);
  const uint32_t mark = doc.Mark();
  TFlowImage& f = doc.paper.FlowImage();
  EXPECT_FALSE(doc.paper.eventLayerGroupBind(f, 2, 1, true));   // one layer
  EXPECT_FALSE(doc.paper.eventLayerGroupBind(f, 3, 3, true));   // past the top
  EXPECT_FALSE(doc.paper.eventLayerGroupBind(f, -1, 2, true));  // no such layer
  EXPECT_FALSE(doc.paper.eventLayerGroupBind(f, 0, 2, true));   // a set's begin marker
  EXPECT_FALSE(doc.paper.eventLayerGroupBind(f, 3, 2, true));   // a set's end marker
  EXPECT_EQ(doc.Mark(), mark);
  EXPECT_EQ(doc.Undo().getUndoCnt(), 0);
  EXPECT_TRUE(Picture(doc.paper) == before);
}

}  // namespace
}  // namespace paper_layer_merge_test
