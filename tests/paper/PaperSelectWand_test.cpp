// The magic wand and the bucket on the document: the region they find, one
// event and one undo record each, exact undo and redo, replay without
// recording, the values the packet records, and the refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "main/brush/stroke.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/layers/mask2.h"
#include "main/raster/warning.h"
#include "tests/paper/paperTestHost.h"
#include "tests/paper/selectEventCheck.h"
#include "support/tiles.h"

namespace paper_select_wand_test {
namespace {

using testsupport::CheckRecordedMaskEvent;
using testsupport::EventKinds;
using testsupport::FlowChannelClear;
using testsupport::MaskList;
using testsupport::Picture;
using testsupport::SEventPaper;
using testsupport::SMaskListPicture;
using testsupport::SStackPicture;

constexpr Cardinal kWhite = 0xFFFFFFFFu;
constexpr Cardinal kBlack = 0xFF000000u;
constexpr Cardinal kGrey = 0xFF202020u;

// 64 x 48, white, a black 10 x 8 box at (8, 6) and a dark grey 6 x 6 box at
// (40, 30) (within 60 of black, beyond 30).
struct SWandPaper : SEventPaper {
  SWandPaper() : SEventPaper(64, 48) {
    Paint(0, sBox{0, 0, 64, 48}, kWhite);
    Paint(0, sBox{8, 6, 10, 8}, kBlack);
    Paint(0, sBox{40, 30, 6, 6}, kGrey);
    // The bucket paints with the shared active stroke's colour, which other
    // tests of this program set: the cases here expect black.
    if (TStroke* s = paper.getActiveStroke()) s->SetDrawColor(kBlack);
  }
};

std::string PacketOf(SEventPaper& f, uint32_t AFrom, const std::string& AKind) {
  for (const auto& p : testsupport::Packets(f.Recorder(), AFrom, f.Recorder().getCurLength()))
    if (p.kind == AKind) return p.hex;
  return "";
}

TEST(PaperSelectWand, WandRecordsUndoesRedoesAndReplays) {
  using TOperation = std::function<bool(SWandPaper&, bool)>;
  using TSetup = std::function<void(SWandPaper&)>;
  struct Case {
    const char* name;
    TSetup setup;
    TOperation operation;
  };
  const TSetup selected = [](SWandPaper& f) {
    ASSERT_TRUE(f.paper.eventSelectRect(*f.Flow(), 0, sFPos{30, 2}, sFPos{34, 4}, matNew, false));
  };
  const Case cases[] = {
      {"new", nullptr, [](SWandPaper& f, bool r) {
         return f.paper.eventMagicWand2(*f.Flow(), 0, TPoint{10, 8}, matNew, false, r, -1, -1);
       }},
      {"anti-aliased", nullptr, [](SWandPaper& f, bool r) {
         return f.paper.eventMagicWand2(*f.Flow(), 0, TPoint{10, 8}, matNew, true, r, -1, -1);
       }},
      {"added", selected, [](SWandPaper& f, bool r) {
         return f.paper.eventMagicWand2(*f.Flow(), 0, TPoint{10, 8}, matAdd, false, r, 0, 10);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRecordedMaskEvent<SWandPaper>(c.setup, c.operation, {"6,9"});
  }
}

TEST(PaperSelectWand, WandSelectsTheRegionWithinTheTolerance) {
  struct Case {
    int32_t limit;
    bool grey;   // the grey box joins the black one? (they do not touch)
    bool white;  // the tolerance reaches white
  };
  // A limit of 300 from a record is taken as 255: everything matches.
  for (const Case c : {Case{0, false, false}, Case{60, false, false}, Case{300, true, true}}) {
    SCOPED_TRACE(c.limit);
    SWandPaper f;
    TPaper& p = f.paper;
    ASSERT_TRUE(p.eventMagicWand2(*f.Flow(), 0, TPoint{10, 8}, matNew, false, true, 0, c.limit));
    const CMaskData& m = *p.getActiveMaskData();
    EXPECT_EQ(m.getMaskValue(8, 6), 255);
    EXPECT_EQ(m.getMaskValue(17, 13), 255);
    EXPECT_EQ(m.getMaskValue(18, 13), c.white ? 255 : 0);
    EXPECT_EQ(m.getMaskValue(42, 32), c.grey ? 255 : 0);
    EXPECT_TRUE(p.isMaskEnable());
    EXPECT_TRUE(FlowChannelClear(f));
  }
}

// The packet holds the limit and the source that were used, so that a
// record replays the same region whatever the preferences are then.
TEST(PaperSelectWand, PacketRecordsTheResolvedLimitAndTarget) {
  TestShell shell;
  TStroke stroke;
  shell.stroke = &stroke;
  const auto wand = [&](int32_t ATarget, int32_t ALimit) {
    SWandPaper f;
    const uint32_t from = f.Mark();
    EXPECT_TRUE(
        f.paper.eventMagicWand2(*f.Flow(), 0, TPoint{10, 8}, matNew, true, true, ATarget, ALimit));
    return PacketOf(f, from, "6,9");
  };
  shell.wandLimitPref = 33;
  shell.wandTargetPref = 1;
  const std::string fromPreferences = wand(-1, -1);
  ASSERT_FALSE(fromPreferences.empty());
  shell.wandLimitPref = 60;
  shell.wandTargetPref = 0;
  EXPECT_EQ(fromPreferences, wand(1, 33));
  EXPECT_NE(fromPreferences, wand(-1, -1));
  // Above 255 the tolerance used is 255, and so is the byte recorded.
  EXPECT_EQ(wand(0, 300), wand(0, 255));
}

// A layer larger than the paper is scanned over the paper only.
TEST(PaperSelectWand, WandOnALayerLargerThanThePaperStaysOnThePaper) {
  SEventPaper f(64, 48);
  TPaper& p = f.paper;
  ASSERT_EQ(p.CreateLayer(1, 100, 80, LM_STD, 255, true), 1);
  f.Layer(1).viewPos = TPoint{10, 12};
  f.Paint(1, sBox{0, 0, 100, 80}, kWhite);
  ASSERT_TRUE(p.eventMagicWand2(*f.Flow(), 1, TPoint{40, 40}, matNew, false, true, 0, 10));
  sRect used;
  ASSERT_TRUE(p.getActiveMaskData()->getMaskEnbRect(used));
  EXPECT_EQ(used.x0, 0);
  EXPECT_EQ(used.y0, 0);
  EXPECT_EQ(used.x1, 64);
  EXPECT_EQ(used.y1, 48);
}

// ---------------------------------------------------------------------------
// The bucket

struct SBucketCase {
  const char* name;
  bool erase;
  const char* kind;
  Cardinal at30;  // the white area after the fill
};

TEST(PaperSelectWand, BucketRecordsUndoesRedoesAndReplays) {
  for (const SBucketCase c : {SBucketCase{"fill", false, "6,7", kBlack},
                              SBucketCase{"erase", true, "6,8", 0x00000000u}}) {
    SCOPED_TRACE(c.name);
    SWandPaper f;
    TPaper& p = f.paper;
    const SStackPicture before = Picture(p);
    const uint32_t from = f.Mark();
    ASSERT_TRUE(p.eventFloodFill(*f.Flow(), 0, TPoint{30, 30}, false, c.erase, true, -1, -1));
    EXPECT_EQ(EventKinds(f, from), (std::vector<std::string>{c.kind}));
    EXPECT_EQ(f.Undo().getUndoCnt(), 1);
    const CBlockVMTC& image = *f.Layer(0).Image();
    EXPECT_EQ(image.getColor(30, 30) >> 24, c.at30 >> 24);
    if (!c.erase) {
      EXPECT_EQ(image.getColor(30, 30), c.at30);
    }
    EXPECT_EQ(image.getColor(10, 8), kBlack) << "the box is not part of the region";
    EXPECT_EQ(image.getColor(42, 32), kGrey);
    EXPECT_TRUE(FlowChannelClear(f));
    const SStackPicture after = Picture(p);
    ASSERT_TRUE(f.Undo1());
    EXPECT_EQ(Picture(p), before);
    ASSERT_TRUE(f.Redo1());
    EXPECT_EQ(Picture(p), after);

    SWandPaper g;
    const uint32_t gFrom = g.Mark();
    ASSERT_TRUE(g.paper.eventFloodFill(*g.Flow(), 0, TPoint{30, 30}, false, c.erase, false, -1,
                                       -1));
    const SStackPicture replayed = Picture(g.paper);
    ASSERT_EQ(replayed.layers.size(), after.layers.size());
    EXPECT_EQ(replayed.layers[0].pixels, after.layers[0].pixels);
    EXPECT_EQ(replayed.merged, after.merged);
    EXPECT_TRUE(g.KindsSince(gFrom).empty());
    EXPECT_EQ(g.Undo().getUndoCnt(), 0);
  }
}

// With a selection, the seed must lie on a selected pixel; the fill stays
// inside the selection.
TEST(PaperSelectWand, BucketKeepsToTheSelection) {
  struct Case {
    const char* name;
    TPoint seed;
    bool filled;
  };
  const Case cases[] = {
      {"on a selected pixel", TPoint{22, 22}, true},
      {"in the hole inside the selection's rectangle", TPoint{26, 26}, false},
      {"outside the selection's rectangle", TPoint{50, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SWandPaper f;
    TPaper& p = f.paper;
    // A 12 x 12 selection at (20, 20) with a 4 x 4 hole at (25, 25).
    Grid rows = testsupport::Square(12, 255);
    for (int32_t y = 5; y < 9; ++y)
      for (int32_t x = 5; x < 9; ++x) rows[size_t(y)][size_t(x)] = 0;
    CMaskMngr& masks = *p.__getMaskMngr();
    ASSERT_EQ(masks.insertMask(1, MaskOf(rows, TPoint{-20, -20})), 1);
    masks.setCurIndex(1);
    const SStackPicture before = Picture(p);
    const uint32_t from = f.Mark();
    EXPECT_EQ(p.eventFloodFill(*f.Flow(), 0, c.seed, false, false, true, -1, -1), c.filled);
    const CBlockVMTC& image = *f.Layer(0).Image();
    if (c.filled) {
      EXPECT_EQ(image.getColor(22, 22), kBlack);
      EXPECT_EQ(image.getColor(26, 26), kWhite) << "the hole is not selected";
      EXPECT_EQ(image.getColor(19, 22), kWhite) << "beside the selection";
      EXPECT_EQ(EventKinds(f, from), (std::vector<std::string>{"6,7"}));
    } else {
      EXPECT_EQ(Picture(p), before);
      EXPECT_TRUE(f.KindsSince(from).empty());
      EXPECT_EQ(f.Undo().getUndoCnt(), 0);
    }
  }
}

// ---------------------------------------------------------------------------
// Replay of records that stored the coverage

TEST(PaperSelectWand, StoredCoverageReplays) {
  SWandPaper f;
  TPaper& p = f.paper;
  (void)p.SetFlow(*f.Flow(), 0, false);
  ASSERT_TRUE(f.Flow()->Alpha().fillBox(3, 4, 5, 6, 255));
  EXPECT_FALSE(p.__eventMagicWand_Old(*f.Flow(), 0, TPoint{4, 5}, matNew, false, true))
      << "nothing records it";
  ASSERT_TRUE(f.Flow()->Alpha().fillBox(3, 4, 5, 6, 255));
  ASSERT_TRUE(p.__eventMagicWand_Old(*f.Flow(), 0, TPoint{4, 5}, matNew, false, false));
  EXPECT_EQ(p.getActiveMaskData()->getMaskValue(3, 4), 255);
  EXPECT_EQ(p.getActiveMaskData()->getMaskValue(8, 4), 0);
  EXPECT_TRUE(FlowChannelClear(f));

  (void)p.SetFlow(*f.Flow(), 0, false);
  ASSERT_TRUE(f.Flow()->Alpha().fillBox(30, 30, 4, 4, 255));
  ASSERT_TRUE(p.__eventSeedFill_Old(*f.Flow(), 0, TPoint{31, 31}, false, false, false));
  EXPECT_EQ(f.Layer(0).Image()->getColor(31, 31), kBlack);
  EXPECT_EQ(f.Layer(0).Image()->getColor(34, 31), kWhite);
  EXPECT_TRUE(FlowChannelClear(f));
}

// ---------------------------------------------------------------------------
// The write into the layer failing

// The layer is transparent but for a black dot that commits its first
// tile; the selection reaches from that tile into the next, which has no
// memory yet. With no tile memory to be had the write stops half way: the
// fill is refused, the layer is put back and nothing is recorded, so a
// replay never paints what the document did not get.
TEST(PaperSelectWand, AFillTheLayerCannotTakeIsRefusedAndNotRecorded) {
  using TOperation = std::function<bool(SEventPaper&)>;
  const std::vector<std::pair<const char*, TOperation>> ops = {
      {"bucket", [](SEventPaper& f) {
         return f.paper.eventFloodFill(*f.Flow(), 0, TPoint{10, 10}, false, false, true, -1, -1);
       }},
      {"seed fill", [](SEventPaper& f) {
         return f.paper.eventSeedFill(*f.Flow(), 0, TPoint{10, 10}, false, false, true);
       }},
  };
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    SEventPaper f(96, 48);
    f.Paint(0, sBox{1, 1, 1, 1}, kBlack);
    ASSERT_TRUE(f.paper.eventSelectRect(*f.Flow(), 0, sFPos{8, 8}, sFPos{48, 20}, matNew, true));
    if (TStroke* s = f.paper.getActiveStroke()) s->SetDrawColor(0xFF606060u);
    const SStackPicture before = Picture(f.paper);
    const int32_t records = f.Undo().getUndoCnt();
    const int32_t redos = f.Undo().getRedoCnt();
    const uint32_t from = f.Mark();
    bool filled = true;
    {
      WarningCollector warnings;
      testsupport::NoTileMemory noTiles;
      filled = op(f);
    }
    EXPECT_FALSE(filled);
    EXPECT_EQ(Picture(f.paper), before);
    EXPECT_TRUE(EventKinds(f, from).empty());
    EXPECT_EQ(f.Undo().getUndoCnt(), records);
    EXPECT_EQ(f.Undo().getRedoCnt(), redos);
    EXPECT_TRUE(FlowChannelClear(f));
    // With memory the same fill goes through.
    EXPECT_TRUE(op(f));
    EXPECT_EQ(f.Layer(0).Image()->getColor(10, 10), 0xFF606060u);
    EXPECT_EQ(f.Layer(0).Image()->getColor(40, 10), 0xFF606060u);
  }
}

}  // namespace
}  // namespace paper_select_wand_test
