// The older wand and bucket on the scan-line seed fill: the region the
// limit admits, the packet that stores the coverage (and its wider form for
// a layer reaching before the paper), exact undo and redo, the same result
// unrecorded, and the refusals that change and record nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "main/brush/stroke.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/warning.h"
#include "tests/paper/paperTestHost.h"
#include "tests/paper/selectEventCheck.h"

namespace paper_seed_fill_test {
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
// 32 from black in each channel: a squared distance of 3 * 32 * 32 = 3072.
constexpr Cardinal kGrey = 0xFF202020u;

// 64 x 48, white, a black 10 x 8 box at (8, 6) with a grey 6 x 8 box beside
// it at (18, 6). With AOffset the scanned layer is a second one, 100 x 80,
// whose paper origin lies at (10, 12): it reaches left of and above the
// paper, and the boxes lie at the same paper places.
struct SSeedPaper : SEventPaper {
  explicit SSeedPaper(bool AOffset = false) : SEventPaper(64, 48) {
    if (AOffset) {
      EXPECT_EQ(paper.CreateLayer(1, 100, 80, LM_STD, 255, true), 1);
      Layer(1).viewPos = origin;
      layer = 1;
    } else {
      origin = TPoint{0, 0};
    }
    Paint(layer, sBox{0, 0, Layer(layer).Image()->Width(), Layer(layer).Image()->Height()},
          kWhite);
    Paint(layer, sBox{8 + origin.x, 6 + origin.y, 10, 8}, kBlack);
    Paint(layer, sBox{18 + origin.x, 6 + origin.y, 6, 8}, kGrey);
    if (TStroke* s = paper.getActiveStroke()) s->SetDrawColor(kBlack);
  }
  // A paper point in the scanned layer's coordinates.
  TPoint At(int32_t x, int32_t y) const { return TPoint{x + origin.x, y + origin.y}; }
  Cardinal Pixel(int32_t x, int32_t y) {
    return Layer(layer).Image()->getColor(x + origin.x, y + origin.y);
  }

  int32_t layer = 0;
  TPoint origin{10, 12};
};

struct SOffsetSeedPaper : SSeedPaper {
  SOffsetSeedPaper() : SSeedPaper(true) {}
};

// ---------------------------------------------------------------------------
// The region

// The limit L of the preference admits a squared colour distance of
// L * L * 2: the grey box joins the black one from L = 40 (3200) but not at
// 39 (3042). 0 keeps the filler's own 10; above 255 is 255, which still
// keeps white (195075) apart from black.
TEST(PaperSeedFill, TheLimitAdmitsTwiceItsSquare) {
  struct Case {
    int32_t limit;
    bool grey;
  };
  for (const Case c : {Case{0, false}, Case{39, false}, Case{40, true}, Case{300, true}}) {
    SCOPED_TRACE(c.limit);
    // The program's shared stroke, painting in the fixture's colour.
    TStroke* const stroke = GetAppShell().GetStroke();
    ASSERT_NE(stroke, nullptr);
    TestShell shell;
    shell.stroke = stroke;
    SSeedPaper f;
    shell.wandLimitPref = c.limit;
    shell.fillLimitPref = c.limit;
    TPaper& p = f.paper;
    ASSERT_TRUE(p.eventMagicWand(*f.Flow(), 0, TPoint{10, 8}, matNew, false, true));
    const CMaskData& m = *p.getActiveMaskData();
    EXPECT_EQ(m.getMaskValue(8, 6), 255);
    EXPECT_EQ(m.getMaskValue(17, 13), 255);
    EXPECT_EQ(m.getMaskValue(20, 8), c.grey ? 255 : 0);
    EXPECT_EQ(m.getMaskValue(30, 30), 0) << "white is never within reach of black";
    EXPECT_TRUE(p.isMaskEnable());
    EXPECT_TRUE(FlowChannelClear(f));

    shell.stroke->SetDrawColor(0xFF808080u);
    ASSERT_TRUE(p.eventSeedFill(*f.Flow(), 0, TPoint{10, 8}, false, false, true));
    EXPECT_EQ(f.Pixel(10, 8), 0xFF808080u);
    EXPECT_EQ(f.Pixel(20, 8), c.grey ? 0xFF808080u : kGrey);
    EXPECT_EQ(f.Pixel(30, 30), kWhite);
  }
}

// ---------------------------------------------------------------------------
// Recording

TEST(PaperSeedFill, WandRecordsUndoesRedoesAndReplays) {
  using TOperation = std::function<bool(SSeedPaper&, bool)>;
  const TOperation newRegion = [](SSeedPaper& f, bool r) {
    return f.paper.eventMagicWand(*f.Flow(), f.layer, f.At(10, 8), matNew, false, r);
  };
  // Within a selection the region keeps to it; the soft edge reaches a
  // pixel beyond.
  const TOperation softAdded = [](SSeedPaper& f, bool r) {
    return f.paper.eventMagicWand(*f.Flow(), f.layer, f.At(41, 41), matAdd, true, r);
  };
  using TSetup = std::function<void(SSeedPaper&)>;
  const TSetup selected = [](SSeedPaper& f) {
    ASSERT_TRUE(f.paper.eventSelectRect(*f.Flow(), 0, sFPos{40, 40}, sFPos{44, 44}, matNew,
                                        false));
  };
  {
    SCOPED_TRACE("new");
    CheckRecordedMaskEvent<SSeedPaper>(TSetup(), newRegion, {"13,1"});
  }
  {
    SCOPED_TRACE("added, anti-aliased");
    CheckRecordedMaskEvent<SSeedPaper>(selected, softAdded, {"13,1"});
  }
  {
    SCOPED_TRACE("a layer reaching before the paper");
    CheckRecordedMaskEvent<SOffsetSeedPaper>(
        std::function<void(SOffsetSeedPaper&)>(),
        [&](SOffsetSeedPaper& f, bool r) { return newRegion(f, r); }, {"13,3"});
  }
}

// The wand's region sits on the paper where the pixels are, whatever the
// layer's origin: the black box and, within the default limit of 60, the
// grey one beside it.
TEST(PaperSeedFill, WandOnAnOffsetLayerSelectsThePaperPlace) {
  SOffsetSeedPaper f;
  ASSERT_TRUE(f.paper.eventMagicWand(*f.Flow(), 1, f.At(10, 8), matNew, false, true));
  sRect used;
  ASSERT_TRUE(f.paper.getActiveMaskData()->getMaskEnbRect(used));
  EXPECT_EQ(used.x0, 8);
  EXPECT_EQ(used.y0, 6);
  EXPECT_EQ(used.x1, 24);
  EXPECT_EQ(used.y1, 14);
}

TEST(PaperSeedFill, BucketRecordsUndoesRedoesAndReplays) {
  struct Case {
    const char* name;
    bool offset;
    bool erase;
    const char* kind;
  };
  const Case cases[] = {
      {"fill", false, false, "13,0"},
      {"erase", false, true, "13,4"},
      {"fill, a layer reaching before the paper", true, false, "13,2"},
      {"erase, a layer reaching before the paper", true, true, "13,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SSeedPaper f(c.offset);
    TPaper& p = f.paper;
    const SStackPicture before = Picture(p);
    const uint32_t from = f.Mark();
    ASSERT_TRUE(p.eventSeedFill(*f.Flow(), f.layer, f.At(30, 30), false, c.erase, true));
    EXPECT_EQ(EventKinds(f, from), (std::vector<std::string>{c.kind}));
    EXPECT_EQ(f.Undo().getUndoCnt(), 1);
    EXPECT_EQ(f.Pixel(30, 30) >> 24, c.erase ? 0u : 0xFFu);
    if (!c.erase) {
      EXPECT_EQ(f.Pixel(30, 30), kBlack);
    }
    EXPECT_EQ(f.Pixel(63, 47) >> 24, c.erase ? 0u : 0xFFu) << "the paper's far corner";
    EXPECT_EQ(f.Pixel(20, 8), kGrey) << "the grey box is not part of the region";
    if (c.offset) {
      // The layer's pixels off the paper were never scanned.
      EXPECT_EQ(f.Layer(1).Image()->getColor(5, 5), kWhite);
      EXPECT_EQ(f.Layer(1).Image()->getColor(90, 70), kWhite);
    }
    EXPECT_TRUE(FlowChannelClear(f));
    const SStackPicture after = Picture(p);
    ASSERT_TRUE(f.Undo1());
    EXPECT_EQ(Picture(p), before);
    ASSERT_TRUE(f.Redo1());
    EXPECT_EQ(Picture(p), after);

    SSeedPaper g(c.offset);
    const uint32_t gFrom = g.Mark();
    ASSERT_TRUE(g.paper.eventSeedFill(*g.Flow(), g.layer, g.At(30, 30), false, c.erase, false));
    const SStackPicture unrecorded = Picture(g.paper);
    ASSERT_EQ(unrecorded.layers.size(), after.layers.size());
    EXPECT_EQ(unrecorded.layers[size_t(g.layer)].pixels, after.layers[size_t(f.layer)].pixels);
    EXPECT_EQ(unrecorded.merged, after.merged);
    EXPECT_TRUE(g.KindsSince(gFrom).empty());
    EXPECT_EQ(g.Undo().getUndoCnt(), 0);
  }
}

// ---------------------------------------------------------------------------
// Refusals

TEST(PaperSeedFill, RefusalsChangeAndRecordNothing) {
  using TOperation = std::function<bool(SSeedPaper&)>;
  struct Case {
    const char* name;
    std::function<void(SSeedPaper&)> setup;
    TOperation operation;
  };
  // A 12 x 12 selection at (30, 20) in the white area.
  const auto selected = [](SSeedPaper& f) {
    ASSERT_TRUE(f.paper.eventSelectRect(*f.Flow(), 0, sFPos{30, 20}, sFPos{42, 32}, matNew,
                                        false));
  };
  const Case cases[] = {
      {"bucket outside the selection", selected,
       [](SSeedPaper& f) {
         return f.paper.eventSeedFill(*f.Flow(), 0, TPoint{10, 8}, false, false, true);
       }},
      {"wand outside the selection", selected,
       [](SSeedPaper& f) {
         return f.paper.eventMagicWand(*f.Flow(), 0, TPoint{50, 40}, matNew, false, true);
       }},
      {"bucket beside the paper", nullptr,
       [](SSeedPaper& f) {
         return f.paper.eventSeedFill(*f.Flow(), 0, TPoint{64, 8}, false, false, true);
       }},
      {"wand above the paper", nullptr,
       [](SSeedPaper& f) {
         return f.paper.eventMagicWand(*f.Flow(), 0, TPoint{8, -1}, matNew, false, true);
       }},
      {"no such layer", nullptr,
       [](SSeedPaper& f) {
         return f.paper.eventSeedFill(*f.Flow(), 3, TPoint{8, 8}, false, false, true) ||
                f.paper.eventMagicWand(*f.Flow(), -1, TPoint{8, 8}, matNew, false, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SSeedPaper f;
    if (c.setup) c.setup(f);
    const SStackPicture layers = Picture(f.paper);
    const SMaskListPicture masks = MaskList(f.paper);
    const int32_t records = f.Undo().getUndoCnt();
    const uint32_t from = f.Mark();
    EXPECT_FALSE(c.operation(f));
    EXPECT_EQ(Picture(f.paper), layers);
    EXPECT_EQ(MaskList(f.paper), masks);
    EXPECT_TRUE(EventKinds(f, from).empty());
    EXPECT_EQ(f.Undo().getUndoCnt(), records);
    EXPECT_TRUE(FlowChannelClear(f));
  }
}

// A comb 8200 wide: its full middle row pushes a point for every tooth
// above and below, 8200 in all, beyond the 8192 the filler holds.
TEST(PaperSeedFill, ARegionTooComplexIsRefusedWithTheWarning) {
  SEventPaper f(8200, 3);
  f.Paint(0, sBox{0, 0, 8200, 3}, kBlack);
  CLayerData& layer = f.Layer(0);
  for (int32_t x = 1; x < 8200; x += 2)
    for (int32_t y : {0, 2}) {
      sBox dot{x, y, 1, 1};
      ASSERT_TRUE(layer.Image()->fillImage(dot, kWhite));
    }
  layer.updateMipmapCaches();
  const SStackPicture before = Picture(f.paper, false);
  const SMaskListPicture masks = MaskList(f.paper);
  const uint32_t from = f.Mark();
  WarningCollector warnings;
  EXPECT_FALSE(f.paper.eventSeedFill(*f.Flow(), 0, TPoint{0, 1}, false, false, true));
  EXPECT_FALSE(f.paper.eventMagicWand(*f.Flow(), 0, TPoint{0, 1}, matNew, false, true));
  EXPECT_EQ(warnings.messages(),
            (std::vector<std::string>{"領域が複雑すぎます", "領域が複雑すぎます"}));
  EXPECT_EQ(Picture(f.paper, false), before);
  EXPECT_EQ(MaskList(f.paper), masks);
  EXPECT_TRUE(EventKinds(f, from).empty());
  EXPECT_TRUE(FlowChannelClear(f));
}

}  // namespace
}  // namespace paper_seed_fill_test
