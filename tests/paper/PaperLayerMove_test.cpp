// Layer moves, old-style group edits and linked moves, end to end: the
// change, its undo and redo, and the same call replayed without recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/warning.h"
#include "support/tiles.h"
#include "tests/paper/paperEventTestPaper.h"
#include "tests/support/failingNew.h"

namespace paper_layer_move_test {
namespace {

using testsupport::Picture;
using testsupport::SEventPaper;
using testsupport::SStackPicture;

// The warning text looked for among the collected warnings; only when it was raised must the
// failed group insert also have emptied the undo history.
constexpr const char* kMsgLayerMemoryShort = "メモリ不足により正常に実行できませんでした";
constexpr Cardinal kRed = 0xFFFF0000u;
constexpr Cardinal kBlue = 0xFF0000FFu;

// Clears each layer's object pointer and unique ID, so a picture from a replay on a second paper,
// whose layer objects are its own, can be compared with the recorded run by content alone.
SStackPicture WithoutIdentity(SStackPicture APicture) {
  for (auto& l : APicture.layers) {
    l.object = nullptr;
    l.uniqueID = 0;
  }
  return APicture;
}

// One move case. prepare runs on two fresh papers, move runs once recording and once as a replay,
// and check runs after both. records is the expected rise in the undo count; zero skips the undo
// and redo round trip.
struct SMoveCase {
  const char* name;
  // Builds the stack on a fresh 320 x 240 paper.
  std::function<void(SEventPaper&)> prepare;
  // The move; ARecord is the record flag.
  std::function<bool(SEventPaper&, bool)> move;
  // Checks the moved stack.
  std::function<void(SEventPaper&)> check;
  // Undo records the recorded move leaves.
  int32_t records;
};

// Covers the whole paper, so any move of layer 0 uncovers paper and shows whether the layer grows.
void PaperSizedRed(SEventPaper& f) {
  f.Paint(0, sBox{0, 0, 320, 240}, kRed);
}

const SMoveCase kMoves[] = {
    {"GrowsUpward", PaperSizedRed,
     [](SEventPaper& f, bool r) {
       // The state is asked of the unmoved layer with the same offset the move then uses.
       EXPECT_EQ(f.paper.calcLayerMoveState(f.Layer(0), 0, -7), 2);
       return f.paper.eventLayerMove(*f.Flow(), 0, 0, -7, r);
     },
     [](SEventPaper& f) {
       const CLayerData& l = f.Layer(0);
       EXPECT_EQ(l.Image()->Width(), 320);
       // 240 + 7 = 247: the seven new rows sit at the bottom of the image, and a viewPos.y of 7
       // puts image row 0 at paper row -7.
       EXPECT_EQ(l.Image()->Height(), 247);
       EXPECT_EQ(l.viewPos.x, 0);
       EXPECT_EQ(l.viewPos.y, 7);
       // Paper rows -7 to 232 hold the pixels, the rows below are new.
       EXPECT_EQ(l.Image()->getColor(5, 0), kRed);
       EXPECT_EQ(l.Image()->getColor(5, 239), kRed);
       EXPECT_EQ(l.Image()->getColor(5, 240) >> 24, 0u);
     },
     1},
    {"ShiftsAWideLayer",
     [](SEventPaper& f) {
       ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), 1, 340, 240, LM_STD, 255, true, false));
       f.Paint(1, sBox{0, 0, 340, 240}, kBlue);
       // Image column c lies at paper column c - 5, so the 340 columns span paper columns -5 to
       // 334.
       f.Layer(1).viewPos = TPoint{5, 0};
     },
     [](SEventPaper& f, bool r) { return f.paper.eventLayerMove(*f.Flow(), 1, -10, 0, r); },
     [](SEventPaper& f) {
       // After moving by -10, image column c lies at c - 15, a viewPos.x of 15. Columns -15 to 324
       // still cover the paper's 0 to 319, so the width stays 340.
       EXPECT_EQ(f.Layer(1).Image()->Width(), 340);
       EXPECT_EQ(f.Layer(1).viewPos.x, 15);
       EXPECT_EQ(f.Layer(1).viewPos.y, 0);
     },
     1},
    {"ZeroOffsetDoesNothing", PaperSizedRed,
     [](SEventPaper& f, bool r) { return f.paper.eventLayerMove(*f.Flow(), 0, 0, 0, r); },
     [](SEventPaper& f) { EXPECT_EQ(f.Layer(0).viewPos.x, 0); }, 0},
    {"EmptySelectionIsAPlainMove", PaperSizedRed,
     [](SEventPaper& f, bool r) {
       return f.paper.eventLayerSelectMove(*f.Flow(), 0, 0, TPoint{12, 0}, r);
     },
     [](SEventPaper& f) {
       // 320 + 12 = 332: the same growth a plain move by 12 would give.
       EXPECT_EQ(f.Layer(0).Image()->Width(), 332);
       EXPECT_EQ(f.Layer(0).Image()->getColor(12, 3), kRed);
     },
     1},
    // A text layer moves its text; replayed, with the record flag off, it
    // records nothing.
    {"TextLayerMovesItsText",
     [](SEventPaper& f) {
       ASSERT_EQ(f.paper.CreateLayer(1, 320, 240, LM_STD, ltText, 255, true), 1);
       f.Layer(1).setTextBox(sBox{30, 40, 20, 10});
       f.Layer(1).setTextDstPos(TPoint{30, 40});
       ASSERT_TRUE(f.paper.EventLayerActive(f.Flow(), 1));
     },
     [](SEventPaper& f, bool r) { return f.paper.eventLayerMove(*f.Flow(), 1, 5, 3, r); },
     [](SEventPaper& f) {
       // The text's destination moves from (30, 40) by (5, 3) to (35, 43).
       EXPECT_EQ(f.Layer(1).textDstPos().x, 35);
       EXPECT_EQ(f.Layer(1).textDstPos().y, 43);
     },
     1},
};

class LayerMoves : public ::testing::TestWithParam<SMoveCase> {};

TEST_P(LayerMoves, UndoRedoAndReplayGiveTheSamePictures) {
  const SMoveCase& c = GetParam();
  SEventPaper f(320, 240);
  c.prepare(f);
  const SStackPicture before = Picture(f.paper);
  // The count is taken after prepare, so only records the move itself leaves are compared.
  const int32_t undos = f.Undo().getUndoCnt();
  ASSERT_TRUE(c.move(f, true));
  c.check(f);
  EXPECT_EQ(f.Undo().getUndoCnt() - undos, c.records);
  const SStackPicture after = Picture(f.paper);
  if (c.records > 0) {
    ASSERT_TRUE(f.Undo1());
    EXPECT_EQ(Picture(f.paper), before);
    ASSERT_TRUE(f.Redo1());
    EXPECT_EQ(Picture(f.paper), after);
  }

  SEventPaper replay(320, 240);
  c.prepare(replay);
  const uint32_t from = replay.Mark();
  const int32_t replayUndos = replay.Undo().getUndoCnt();
  ASSERT_TRUE(c.move(replay, false));
  c.check(replay);
  // The replay's layers are other objects, so identity is stripped from both pictures before
  // comparing.
  EXPECT_EQ(WithoutIdentity(Picture(replay.paper)), WithoutIdentity(after));
  EXPECT_EQ(replay.Mark(), from);
  EXPECT_EQ(replay.Undo().getUndoCnt(), replayUndos);
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(PaperLayerMove, LayerMoves, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

// Two layers that move together, the second needing growth: wherever an
// allocation fails, nothing has moved and nothing is recorded. A small paper
// keeps the walk over every allocation short; the growth is the same.
TEST(PaperLayerMove, MoveWithCompanionsThatCannotGrowChangesNothing) {
  constexpr int32_t kWidth = 40;
  constexpr int32_t kHeight = 30;
  // Links the two layers without recording, so moving either one moves both.
  const auto prepare = [](SEventPaper& f) {
    f.Paint(0, sBox{0, 0, kWidth, kHeight}, kRed);
    ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), LM_STD, false));
    f.Paint(1, sBox{0, 0, kWidth, kHeight}, kBlue);
    ASSERT_TRUE(f.paper.eventLayerLink(0, 1, false));
  };
  // The move of the layers that move together, and the linked move the
  // plain move turns into.
  const std::function<bool(SEventPaper&)> moves[] = {
      [](SEventPaper& f) { return f.paper.eventLayerMoveEx2(*f.Flow(), 0, 6, 0, false, true); },
      [](SEventPaper& f) { return f.paper.eventLayerMove(*f.Flow(), 0, 6, 0, true); },
  };
  // For each form, one clean run inside a scope built with 0 yields the number of allocations. Run
  // k then fails the k-th allocation for every k up to that total, on a fresh paper each time.
  for (const auto& move : moves) {
    int64_t total = 0;
    {
      SEventPaper f(kWidth, kHeight);
      prepare(f);
      FailingNewScope counting(0);
      ASSERT_TRUE(move(f));
      total = counting.count();
    }
    int32_t failures = 0;
    for (int64_t k = 1; k <= total; ++k) {
      SEventPaper f(kWidth, kHeight);
      prepare(f);
      const CLayerData* l0 = &f.Layer(0);
      const CLayerData* l1 = &f.Layer(1);
      const uint32_t from = f.Mark();
      const int32_t undos = f.Undo().getUndoCnt();
      bool done = true;
      try {
        FailingNewScope failing(k);
        // A bad_alloc that escapes is a test failure, and a move that still reports success is
        // skipped. Every false return must leave both layer objects, their positions, the mark and
        // the undo count as they were.
        done = move(f);
      } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "allocation " << k << " escaped";
        continue;
      }
      if (done) continue;
      ++failures;
      SCOPED_TRACE(k);
      EXPECT_EQ(&f.Layer(0), l0);
      EXPECT_EQ(&f.Layer(1), l1);
      EXPECT_EQ(f.Layer(0).viewPos.x, 0);
      EXPECT_EQ(f.Layer(1).viewPos.x, 0);
      EXPECT_EQ(f.Mark(), from);
      EXPECT_EQ(f.Undo().getUndoCnt(), undos);
    }
    // At least one failed allocation must make the move report failure; otherwise the walk would
    // have checked nothing.
    EXPECT_GT(failures, 0);
  }
}

TEST(PaperLayerMove, LinkingLinkedLayersUnlinksThemAndLinkedMovesGrowOnlyWhatUncoversThePaper) {
  SEventPaper f(320, 240);
  TPaper& p = f.paper;
  PaperSizedRed(f);
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), 1, 400, 240, LM_STD, 255, true, false));
  f.Paint(1, sBox{0, 0, 400, 240}, kBlue);
  f.Layer(1).viewPos = TPoint{40, 0};
  uint32_t mark = f.Mark();
  // Linking two layers that are already linked unlinks them; each call leaves one record of its
  // own kind, and undo of the unlink links them again.
  ASSERT_TRUE(p.eventLayerLink(0, 1, true));
  EXPECT_TRUE(p.__getLayerMngr()->isLinked(0, 1));
  EXPECT_EQ(f.KindsSince(mark), std::vector<std::string>{"4,64"});
  mark = f.Mark();
  ASSERT_TRUE(p.eventLayerLink(0, 1, true));
  EXPECT_FALSE(p.__getLayerMngr()->isLinked(0, 1));
  EXPECT_EQ(f.KindsSince(mark), std::vector<std::string>{"4,65"});
  ASSERT_TRUE(f.Undo1());
  EXPECT_TRUE(p.__getLayerMngr()->isLinked(0, 1));

  CLayerData* wide = &f.Layer(1);
  const SStackPicture before = Picture(p);
  ASSERT_TRUE(p.eventLayerMove(*f.Flow(), 0, 8, 0, true));
  // Moving the red layer by 8 uncovers 8 paper columns, so it grows from 320 to 328.
  EXPECT_EQ(f.Layer(0).Image()->Width(), 328);
  EXPECT_EQ(&f.Layer(1), wide);
  // The linked blue layer moves from viewPos.x 40 to 32. It spans paper columns -32 to 367, which
  // still cover the paper, so it keeps both its object and its width.
  EXPECT_EQ(f.Layer(1).viewPos.x, 32);
  const SStackPicture after = Picture(p);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(Picture(p), before);
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(Picture(p), after);
}

TEST(PaperLayerMove, GroupInsertThatCannotBeMadeRecordsNothingWarnsAndClearsTheHistory) {
  // Two added layers, with layer 1 at group level 1 under layer 0, make a two-layer group.
  const auto prepare = [](SEventPaper& f) {
    ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), LM_STD, true));
    ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), LM_STD, true));
    (void)f.Layer(1).setGroupLevel(1);
  };
  // The group of layers 0 and 1 goes to the top; 2, right above it, would be
  // no move and is refused.
  int64_t total = 0;
  {
    SEventPaper f(64, 64);
    prepare(f);
    FailingNewScope counting(0);
    ASSERT_TRUE(f.paper.eventLayerGroupInsert(*f.Flow(), 0, 2, 3, true));
    total = counting.count();
  }
  // Each allocation of the group insert fails in turn. A refused insert must leave the picture
  // unchanged, and when the memory warning was raised the undo history must be empty.
  for (int64_t k = 1; k <= total; ++k) {
    SEventPaper f(64, 64);
    prepare(f);
    const SStackPicture before = Picture(f.paper);
    WarningCollector warnings;
    bool done = true;
    try {
      FailingNewScope failing(k);
      done = f.paper.eventLayerGroupInsert(*f.Flow(), 0, 2, 3, true);
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "allocation " << k << " escaped";
      continue;
    }
    if (done) continue;
    SCOPED_TRACE(k);
    EXPECT_EQ(Picture(f.paper), before);
    const auto& m = warnings.messages();
    if (std::find(m.begin(), m.end(), kMsgLayerMemoryShort) != m.end())
      EXPECT_EQ(f.Undo().getUndoCnt(), 0);
  }
}

TEST(PaperLayerMove, GroupAndLinkQueries) {
  SEventPaper f(40, 30);
  TPaper& p = f.paper;
  for (int32_t i = 1; i <= 3; ++i)
    ASSERT_TRUE(p.eventLayerAdd(f.Flow(), i, 40, 30, LM_STD, 255, true, false));
  // No layer has a group level yet, so there is no group.
  EXPECT_FALSE(p.hasLayerGroup());
  // Layers 2 and 3 join the group headed by 1.
  f.Layer(2).setGroupLevel(1);
  f.Layer(3).setGroupLevel(1);
  EXPECT_TRUE(p.hasLayerGroup());
  struct Row {
    int32_t index;
    int32_t count;
    bool bind;
    bool del;
  } rows[] = {{0, 1, false, false}, {1, 3, true, true}, {2, 1, false, false},
              {-1, 1, false, false}, {4, 1, false, false}};
  for (const Row& r : rows) {
    EXPECT_EQ(p.getLayerGroupCount(r.index), r.count) << r.index;
    EXPECT_EQ(p.canLayerGroupBind(r.index), r.bind) << r.index;
    EXPECT_EQ(p.canGroupDelLayers(r.index), r.del) << r.index;
  }
  // A head in another mode cannot be merged into one layer.
  f.Layer(1).SetMode(LM_MUL);
  EXPECT_FALSE(p.canLayerGroupBind(1));
  // A group of every layer leaves nothing behind to delete it into.
  f.Layer(1).setGroupLevel(1);
  f.Layer(2).setGroupLevel(2);
  f.Layer(3).setGroupLevel(2);
  // Layer 0 at level 0 now holds 1 at level 1, which holds 2 and 3 at level 2: a group of all 4
  // layers.
  EXPECT_EQ(p.getLayerGroupCount(0), 4);
  EXPECT_FALSE(p.canGroupDelLayers(0));

  ASSERT_TRUE(p.eventLayerLink(0, 2, false));
  // Layer 0 is linked and layer 1 is not. Once layer 2 is selected, layer 0 counts as linked with
  // the selection through it.
  EXPECT_TRUE(p.isLinked(0));
  EXPECT_TRUE(p.isLinked(0, 2));
  EXPECT_FALSE(p.isLinked(1));
  p.selectLayer(2);
  EXPECT_TRUE(p.LinkedWithSelectedLayers(0));
  EXPECT_FALSE(p.LinkedWithSelectedLayers(1));
  std::vector<int32_t> links;
  ASSERT_TRUE(p.GetLinkIndexBackup(links));
  // One link number per layer: layers 0 and 2 share a nonzero number.
  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(links[0], links[2]);
  EXPECT_NE(links[0], 0);
  // A link number that no other layer shares is cleared.
  f.Layer(3).setLinkIndex(links[0] + 7);
  p.optimizeLinkIndex();
  ASSERT_TRUE(p.GetLinkIndexBackup(links));
  // The shared number of layers 0 and 2 stays.
  EXPECT_EQ(links[3], 0);
  EXPECT_NE(links[0], 0);
  EXPECT_EQ(links[0], links[2]);
}

TEST(PaperLayerMove, OldestRecordsMoveCopiesTheImageAndLosesWhatLeavesThePaper) {
  SEventPaper f(40, 30);
  TPaper& p = f.paper;
  ASSERT_TRUE(p.eventLayerAdd(f.Flow(), 1, 40, 30, LM_STD, 255, true, false));
  f.Paint(1, sBox{0, 0, 10, 10}, kBlue);
  const uint32_t mark = f.Mark();
  ASSERT_TRUE(p.orgEventLayerMove(*f.Flow(), 1, 5, -3));
  const CBlockVMTC& image = *f.Layer(1).Image();
  // The paper-sized image keeps its 40 x 30 size. The 10 x 10 square at (0, 0) moved by (5, -3)
  // covers columns 5 to 14 and rows 0 to 6.
  EXPECT_EQ(image.Width(), 40);
  EXPECT_EQ(image.Height(), 30);
  // Rows 0-2 of the square left the paper; the rest lies 5 to the right.
  EXPECT_EQ(image.getColor(5, 0), kBlue);
  EXPECT_EQ(image.getColor(14, 6), kBlue);
  EXPECT_EQ(image.getColor(15, 6) >> 24, 0u);
  EXPECT_EQ(image.getColor(4, 0) >> 24, 0u);
  EXPECT_EQ(image.getColor(5, 7) >> 24, 0u);
  // This move leaves no record.
  EXPECT_TRUE(f.KindsSince(mark).empty());
  // There is no layer 9, so the move is refused.
  EXPECT_FALSE(p.orgEventLayerMove(*f.Flow(), 9, 1, 1));
}

}  // namespace
}  // namespace paper_layer_move_test
