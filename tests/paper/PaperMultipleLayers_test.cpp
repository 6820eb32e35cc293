// Commands on several layers, end to end: the change, its packet, its undo to
// the very same layer objects and its redo, the same call replayed without
// recording, and edits that cannot be made changing and recording nothing.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/vch.h"
#include "support/tiles.h"
#include "tests/layers/mask2TestGrids.h"
#include "tests/paper/paperEventTestPaper.h"
#include "tests/support/failingNew.h"

namespace paper_multiple_layers_test {
namespace {

using testsupport::Picture;
using testsupport::SEventPaper;
using testsupport::SStackPicture;
using testsupport::Titles;

constexpr int32_t kW = 64;
constexpr int32_t kH = 40;
constexpr Cardinal kRed = 0xFFFF0000u;
constexpr Cardinal kBlue = 0xFF0000FFu;
constexpr Cardinal kGreen = 0xFF00FF00u;

SStackPicture WithoutIdentity(SStackPicture APicture) {
  for (auto& l : APicture.layers) {
    l.object = nullptr;
    l.uniqueID = 0;
  }
  return APicture;
}

// The last packet written since AMark; the state packets before it vary
// with what was recorded before.
std::string LastKind(SEventPaper& f, uint32_t AMark) {
  const std::vector<std::string> kinds = f.KindsSince(AMark);
  return kinds.empty() ? std::string() : kinds.back();
}

// Layers 0 to ACount - 1 titled by their index, layer i painted in ABoxes[i]
// when given.
void Stack(SEventPaper& f, int32_t ACount, const std::vector<std::pair<sBox, Cardinal>>& ABoxes) {
  for (int32_t i = 1; i < ACount; ++i)
    ASSERT_TRUE(f.paper.eventLayerAdd(f.Flow(), LM_STD, false));
  for (int32_t i = 0; i < ACount; ++i) {
    f.Layer(i).SetCaption(std::to_string(i));
    if (size_t(i) < ABoxes.size() && ABoxes[size_t(i)].first.w > 0)
      f.Paint(i, ABoxes[size_t(i)].first, ABoxes[size_t(i)].second);
  }
}

sRect UsedRect(SEventPaper& f, int32_t AIndex) {
  sRect r{{{0, 0, 0, 0}}};
  EXPECT_TRUE(f.paper.calcLayerRect(AIndex, r, false));
  return r;
}

// Layers 1 and 2 with pixels at x 5-15 and 40-60; layer 0 empty.
void TwoColumns(SEventPaper& f) {
  Stack(f, 3, {{sBox{0, 0, 0, 0}, 0}, {sBox{5, 4, 10, 12}, kRed}, {sBox{40, 10, 20, 8}, kBlue}});
}

// "0 | 1 | < | S> | 2 | 3": a set with nothing in it at 2 and 3.
void WithASet(SEventPaper& f) {
  Stack(f, 4, {{}, {sBox{2, 2, 6, 6}, kRed}, {}, {sBox{30, 8, 4, 9}, kBlue}});
  ASSERT_TRUE(f.paper.eventLayersetCreate(2, LM_PASSTHROUGH, "S", false));
  ASSERT_EQ(Titles(f.paper), "0 | 1 | < | S> | 2 | 3");
}

struct SCase {
  const char* name;
  std::function<void(SEventPaper&)> prepare;
  std::function<bool(SEventPaper&, bool)> run;
  std::function<void(SEventPaper&)> check;
  // The packet the recorded run writes.
  const char* kind;
};

const SCase kCases[] = {
    {"InsertTwoOfSixBelowTheTop", [](SEventPaper& f) { Stack(f, 6, {}); },
     [](SEventPaper& f, bool r) {
       return f.paper.EventMultipleLayersInsert(*f.Flow(), {1, 3}, 5, r);
     },
     [](SEventPaper& f) { EXPECT_EQ(Titles(f.paper), "0 | 2 | 4 | 1 | 3 | 5"); }, "4,112"},
    // Those above the set go to its top, those below to its bottom.
    {"DropIntoASet", WithASet,
     [](SEventPaper& f, bool r) { return f.paper.EventMultipleLayersDrop(*f.Flow(), {0, 5}, 3, r); },
     [](SEventPaper& f) { EXPECT_EQ(Titles(f.paper), "1 | < | 0 | 3 | S> | 2"); }, "4,113"},
    {"DeleteASetWhole", WithASet,
     [](SEventPaper& f, bool r) { return f.paper.EventMultipleLayersDelete(*f.Flow(), {3}, r); },
     [](SEventPaper& f) { EXPECT_EQ(Titles(f.paper), "0 | 1 | 2 | 3"); }, "4,114"},
    {"DuplicateASet", WithASet,
     [](SEventPaper& f, bool r) {
       return f.paper.EventMultipleLayersDuplicate(*f.Flow(), {3}, r);
     },
     [](SEventPaper& f) {
       EXPECT_EQ(Titles(f.paper), "0 | 1 | < | S> | < | S> | 2 | 3");
       EXPECT_EQ(f.Layer(5).LayerSetPair(), &f.Layer(4));
       EXPECT_EQ(f.Layer(4).LayerSetPair(), &f.Layer(5));
       EXPECT_EQ(f.Layer(3).LayerSetPair(), &f.Layer(2));
       EXPECT_EQ(f.paper.ActiveLayer(), 5);
     },
     "4,115"},
    {"DeleteTwo", [](SEventPaper& f) { Stack(f, 4, {}); },
     [](SEventPaper& f, bool r) {
       return f.paper.EventMultipleLayersDelete(*f.Flow(), {1, 3}, r);
     },
     [](SEventPaper& f) {
       EXPECT_EQ(Titles(f.paper), "0 | 2");
       EXPECT_EQ(f.paper.ActiveLayer(), 1);
     },
     "4,114"},
    {"DuplicateTwo", TwoColumns,
     [](SEventPaper& f, bool r) {
       return f.paper.EventMultipleLayersDuplicate(*f.Flow(), {1, 2}, r);
     },
     [](SEventPaper& f) {
       EXPECT_EQ(Titles(f.paper), "0 | 1 | 1 | 2 | 2");
       ExpectRect(UsedRect(f, 2), 5, 4, 15, 16);
       ExpectRect(UsedRect(f, 4), 40, 10, 60, 18);
       // The active layer (2) is now its copy, both copies selected.
       EXPECT_EQ(f.paper.ActiveLayer(), 4);
       EXPECT_TRUE(f.paper.SelectedLayer(2));
       EXPECT_TRUE(f.paper.SelectedLayer(4));
     },
     "4,115"},
    {"FlipTogetherAboutTheUnionsCentre", TwoColumns,
     [](SEventPaper& f, bool r) {
       return f.paper.EventMultipleLayersFlipHorizontally({1, 2}, r);
     },
     [](SEventPaper& f) {
       ExpectRect(UsedRect(f, 1), 50, 4, 60, 16);
       ExpectRect(UsedRect(f, 2), 5, 10, 25, 18);
       ExpectRect(f.paper.LastUpdateRect(), 5, 4, 60, 18);
     },
     "4,144"},
    {"FlipVertically", TwoColumns,
     [](SEventPaper& f, bool r) { return f.paper.EventMultipleLayersFlipVertically({1, 2}, r); },
     [](SEventPaper& f) {
       ExpectRect(UsedRect(f, 1), 5, 6, 15, 18);
       ExpectRect(UsedRect(f, 2), 40, 4, 60, 12);
     },
     "4,146"},
    // The union (0, 0)-(60, 20) turns into (20, -20)-(40, 40).
    {"QuarterTurnOfTheUnion",
     [](SEventPaper& f) {
       Stack(f, 3,
             {{sBox{0, 0, 0, 0}, 0}, {sBox{0, 0, 10, 20}, kRed}, {sBox{50, 5, 10, 10}, kBlue}});
     },
     [](SEventPaper& f, bool r) { return f.paper.EventMultipleLayersRotate90({1, 2}, r); },
     [](SEventPaper& f) {
       ExpectRect(UsedRect(f, 1), 20, -20, 40, -10);
       ExpectRect(UsedRect(f, 2), 25, 30, 35, 40);
       ExpectRect(f.paper.LastUpdateRect(), 0, -20, 60, 40);
       EXPECT_EQ(f.Layer(1).Image()->getColor(35 + f.Layer(1).viewPos.x,
                                               -15 + f.Layer(1).viewPos.y),
                 kRed);
     },
     "4,148"},
    // An odd difference of the sides: (0, 0)-(7, 2) gives (2, -2)-(4, 5).
    {"QuarterTurnOfAnOddUnion", [](SEventPaper& f) { Stack(f, 2, {{}, {sBox{0, 0, 7, 2}, kRed}}); },
     [](SEventPaper& f, bool r) { return f.paper.EventMultipleLayersRotate90({1}, r); },
     [](SEventPaper& f) { ExpectRect(UsedRect(f, 1), 2, -2, 4, 5); }, "4,148"},
    {"TurnBackwards", [](SEventPaper& f) { Stack(f, 2, {{}, {sBox{0, 0, 7, 2}, kRed}}); },
     [](SEventPaper& f, bool r) { return f.paper.EventMultipleLayersRotate270({1}, r); },
     [](SEventPaper& f) { ExpectRect(UsedRect(f, 1), 2, -2, 4, 5); }, "4,150"},
    {"HalfTurn", TwoColumns,
     [](SEventPaper& f, bool r) { return f.paper.EventMultipleLayersRotate180({1, 2}, r); },
     [](SEventPaper& f) {
       ExpectRect(UsedRect(f, 1), 50, 6, 60, 18);
       ExpectRect(UsedRect(f, 2), 5, 4, 25, 12);
     },
     "4,149"},
    // Moves: each of the three paper-sized layers would uncover the paper and
    // grows; the text of the stack goes along.
    {"MoveThreeThatGrow",
     [](SEventPaper& f) {
       Stack(f, 3,
             {{sBox{0, 0, kW, kH}, kGreen}, {sBox{0, 0, kW, kH}, kRed}, {sBox{0, 0, kW, kH}, kBlue}});
     },
     [](SEventPaper& f, bool r) {
       return f.paper.EventMultipleLayersMove(*f.Flow(), {0, 1, 2}, 5, -3, false, r);
     },
     [](SEventPaper& f) {
       for (int32_t i = 0; i < 3; ++i) ExpectRect(UsedRect(f, i), 5, -3, kW + 5, kH - 3);
     },
     "4,128"},
};

class MultipleLayers : public ::testing::TestWithParam<SCase> {};

TEST_P(MultipleLayers, UndoRedoAndReplayGiveTheSamePictures) {
  const SCase& c = GetParam();
  SEventPaper f(kW, kH);
  c.prepare(f);
  const SStackPicture before = Picture(f.paper);
  const int32_t undos = f.Undo().getUndoCnt();
  const uint32_t mark = f.Mark();
  ASSERT_TRUE(c.run(f, true));
  c.check(f);
  EXPECT_EQ(LastKind(f, mark), c.kind);
  EXPECT_EQ(f.Undo().getUndoCnt() - undos, 1);
  const SStackPicture after = Picture(f.paper);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(Picture(f.paper), before);
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(Picture(f.paper), after);

  SEventPaper replay(kW, kH);
  c.prepare(replay);
  const uint32_t from = replay.Mark();
  ASSERT_TRUE(c.run(replay, false));
  c.check(replay);
  EXPECT_EQ(WithoutIdentity(Picture(replay.paper)), WithoutIdentity(after));
  EXPECT_EQ(replay.Mark(), from);
  EXPECT_EQ(replay.Undo().getUndoCnt(), 0);
}

INSTANTIATE_TEST_SUITE_P(PaperMultipleLayers, MultipleLayers, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reorder answers whether it was recorded; replayed it reports the
// change made, so that playback goes on.
TEST(PaperMultipleLayers, ReorderReplayedAnswersTrue) {
  SEventPaper f(kW, kH);
  Stack(f, 6, {});
  EXPECT_TRUE(f.paper.EventMultipleLayersInsert(*f.Flow(), {1, 3}, 5, false));
  EXPECT_EQ(Titles(f.paper), "0 | 2 | 4 | 1 | 3 | 5");
}

// The older flips and turns make their new layers with the title and mode
// of the old ones and nothing else; the current forms keep every attribute.
TEST(PaperMultipleLayers, OlderTurnsResetTheAttributesCurrentOnesKeepThem) {
  const std::function<bool(TPaper&, bool)> older[] = {
      [](TPaper& p, bool r) { return p.EventMultipleLayersFlipHorizontallyBefore5512({1}, r); },
      [](TPaper& p, bool r) { return p.EventMultipleLayersFlipVerticallyBefore5512({1}, r); },
      [](TPaper& p, bool r) { return p.EventMultipleLayersRotate90Before5512({1}, r); },
      [](TPaper& p, bool r) { return p.EventMultipleLayersRotate180Before5512({1}, r); },
      [](TPaper& p, bool r) { return p.EventMultipleLayersRotate270Before5512({1}, r); },
  };
  const char* kinds[] = {"4,132", "4,134", "4,136", "4,138", "4,140"};
  for (size_t k = 0; k < std::size(older); ++k) {
    SCOPED_TRACE(kinds[k]);
    SEventPaper f(kW, kH);
    Stack(f, 2, {{}, {sBox{3, 3, 9, 5}, kRed}});
    f.Layer(1).SetOpacity(77);
    f.Layer(1).SetMode(LM_MUL);
    const uint32_t mark = f.Mark();
    ASSERT_TRUE(older[k](f.paper, true));
    EXPECT_EQ(LastKind(f, mark), kinds[k]);
    EXPECT_EQ(f.Layer(1).Opacity(), 255);
    EXPECT_EQ(f.Layer(1).Caption(), "1");
    EXPECT_EQ(f.Layer(1).Mode(), LM_MUL);
    ASSERT_TRUE(f.Undo1());
    EXPECT_EQ(f.Layer(1).Opacity(), 77);
  }
  SEventPaper f(kW, kH);
  Stack(f, 2, {{}, {sBox{3, 3, 9, 5}, kRed}});
  f.Layer(1).SetOpacity(77);
  ASSERT_TRUE(f.paper.EventMultipleLayersFlipHorizontally({1}, true));
  EXPECT_EQ(f.Layer(1).Opacity(), 77);
}

// Only text layers, set markers and empty layers: nothing to turn.
TEST(PaperMultipleLayers, TurnsWithoutPixelsRefuseAndRecordNothing) {
  SEventPaper f(kW, kH);
  Stack(f, 3, {});
  const SStackPicture before = Picture(f.paper);
  const uint32_t mark = f.Mark();
  EXPECT_FALSE(f.paper.EventMultipleLayersFlipHorizontally({1, 2}, true));
  EXPECT_FALSE(f.paper.EventMultipleLayersRotate90({1, 2}, true));
  EXPECT_FALSE(f.paper.EventMultipleLayersFlipHorizontally({7}, true));
  EXPECT_FALSE(f.paper.EventMultipleLayersMove(*f.Flow(), {1, 9}, 1, 1, false, true));
  EXPECT_FALSE(f.paper.EventMultipleLayersInsert(*f.Flow(), {1, 9}, 0, true));
  EXPECT_FALSE(f.paper.EventMultipleLayersDelete(*f.Flow(), {0, 1, 2}, true));
  EXPECT_EQ(Picture(f.paper), before);
  EXPECT_EQ(f.Mark(), mark);
  EXPECT_EQ(f.Undo().getUndoCnt(), 0);
}

// Within a selection only the selected part is mirrored, about the
// selection's centre line, and the selection is mirrored with it.
TEST(PaperMultipleLayers, FlipWithinASelectionMirrorsTheSelectedPartAndTheSelection) {
  SEventPaper f(kW, kH);
  Stack(f, 2, {{}, {sBox{0, 0, 30, 10}, kRed}});
  CMaskData& mask = *f.paper.__getMaskMngr()->getMask(0);
  ASSERT_TRUE(mask.createMask(kW, kH));
  // The selection covers x 10 to 19 of rows 0 to 9, and x 30 to 39 of row 0
  // so that its used rectangle spans x 10 to 40.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 10; x < 20; ++x)
      mask.Image()->setPixel(x, y, 255);
  for (int32_t x = 30; x < 40; ++x)
    mask.Image()->setPixel(x, 0, 255);
  ASSERT_TRUE(mask.updateMipmap());
  const SStackPicture before = Picture(f.paper);
  const CMaskData* old = &mask;
  const uint32_t mark = f.Mark();
  ASSERT_TRUE(f.paper.EventMultipleLayersFlipHorizontally({1}, 0, true));
  EXPECT_EQ(LastKind(f, mark), "4,145");
  const CLayerData& l = f.Layer(1);
  const auto at = [&](int32_t x, int32_t y) {
    return l.Image()->getColor(x + l.viewPos.x, y + l.viewPos.y);
  };
  // Outside the selection the pixels stay; its part at x 10-19 goes to
  // x 30-39 (about x = 25), where nothing was.
  EXPECT_EQ(at(5, 5), kRed);
  EXPECT_EQ(at(25, 5), kRed);
  EXPECT_EQ(at(15, 5) >> 24, 0u);
  EXPECT_EQ(at(35, 5), kRed);
  const CMaskData* now = f.paper.__getMaskMngr()->getMask(0);
  EXPECT_NE(now, old);
  EXPECT_EQ(now->Image()->getColor(35, 5), 255u);
  EXPECT_EQ(now->Image()->getColor(15, 5), 0u);
  EXPECT_EQ(now->Image()->getColor(15, 0), 255u);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(Picture(f.paper), before);
  EXPECT_EQ(f.paper.__getMaskMngr()->getMask(0), old);
}

// Wherever an allocation fails, an edit that cannot be made leaves every
// layer as it was (the same objects) and records nothing; the three layers
// of the move each need a grown copy. A small paper keeps the walk short.
TEST(PaperMultipleLayers, EditsThatCannotBeMadeChangeAndRecordNothing) {
  const auto prepare = [](SEventPaper& f) {
    Stack(f, 3,
          {{sBox{0, 0, kW, kH}, kGreen}, {sBox{0, 0, kW, kH}, kRed}, {sBox{0, 0, kW, kH}, kBlue}});
  };
  // The lists are made before any allocation may fail.
  static const std::vector<int32_t> kAll{0, 1, 2};
  static const std::vector<int32_t> kOuter{0, 2};
  struct SEdit {
    const char* name;
    std::function<bool(SEventPaper&)> run;
  };
  const SEdit edits[] = {
      {"move",
       [](SEventPaper& f) {
         return f.paper.EventMultipleLayersMove(*f.Flow(), kAll, 6, 2, false, true);
       }},
      {"flip", [](SEventPaper& f) { return f.paper.EventMultipleLayersFlipVertically(kAll, true); }},
      {"turn", [](SEventPaper& f) { return f.paper.EventMultipleLayersRotate90(kAll, true); }},
      {"duplicate",
       [](SEventPaper& f) { return f.paper.EventMultipleLayersDuplicate(*f.Flow(), kOuter, true); }},
  };
  for (const SEdit& e : edits) {
    SCOPED_TRACE(e.name);
    int64_t total = 0;
    {
      SEventPaper f(kW, kH);
      prepare(f);
      FailingNewScope counting(0);
      ASSERT_TRUE(e.run(f));
      total = counting.count();
    }
    int32_t failures = 0;
    for (int64_t k = 1; k <= total; ++k) {
      SEventPaper f(kW, kH);
      prepare(f);
      const SStackPicture before = Picture(f.paper);
      const uint32_t from = f.Mark();
      bool done = true;
      try {
        FailingNewScope failing(k);
        done = e.run(f);
      } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "allocation " << k << " escaped";
        continue;
      }
      if (done) continue;
      ++failures;
      SCOPED_TRACE(k);
      EXPECT_EQ(Picture(f.paper), before);
      EXPECT_EQ(f.Mark(), from);
      EXPECT_EQ(f.Undo().getUndoCnt(), 0);
    }
    EXPECT_GT(failures, 0);
  }
}

}  // namespace

namespace {

// The window's entry points act on the layers that follow a drag of the
// selection, within the active selection when it has an image.
TEST(PaperMultipleLayers, EntryPointsActOnTheSelectedLayers) {
  SEventPaper f(kW, kH);
  TwoColumns(f);
  TPaper& p = f.paper;
  p.selectLayer(1);
  uint32_t mark = f.Mark();
  ASSERT_TRUE(p.FlipSelectedLayersHorizontally());
  EXPECT_EQ(LastKind(f, mark), "4,144");
  ExpectRect(UsedRect(f, 1), 50, 4, 60, 16);
  ExpectRect(UsedRect(f, 2), 5, 10, 25, 18);

  CMaskData& mask = *p.__getMaskMngr()->getMask(p.getActiveMaskIndex());
  ASSERT_TRUE(mask.createMask(kW, kH));
  mask.Image()->setPixel(8, 12, 255);
  ASSERT_TRUE(mask.updateMipmap());
  EXPECT_FALSE(p.RotateLayers90());
  EXPECT_FALSE(p.RotateLayers180());
  EXPECT_FALSE(p.RotateLayers270());
  mark = f.Mark();
  ASSERT_TRUE(p.FlipSelectedLayersVertically());
  EXPECT_EQ(LastKind(f, mark), "4,147");

  // One selected layer: the reorder moves the active layer alone.
  ASSERT_TRUE(p.EventLayerActive(f.Flow(), 0));
  ASSERT_TRUE(p.InsertLayers(3));
  EXPECT_EQ(Titles(p), "1 | 2 | 0");
}

}  // namespace
}  // namespace paper_multiple_layers_test
