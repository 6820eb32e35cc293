// The canvas resize and resolution change that replay version 1.1 records:
// where the old pixels land, what the area filter gives, what they leave
// alone, and what a refused or failed edit leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/raster/vtc.h"
#include "main/rulers/radiantRuler.h"
#include "main/rulers/rulerData.h"
#include "tests/paper/paperEventTestPaper.h"
#include "tests/support/failingNew.h"

namespace paper_document_edits_v11_test {
namespace {

using testsupport::Picture;
using testsupport::SEventPaper;
using testsupport::SStackPicture;

constexpr Cardinal kRed = 0xFFFF0000u;
constexpr Cardinal kBlue = 0xFF0000FFu;

// Two paper-sized raster layers with a painted block each, and a history.
struct SOldPaper : SEventPaper {
  SOldPaper() : SEventPaper(64, 48) {
    EXPECT_TRUE(paper.eventLayerAdd(Flow(), 1, 64, 48, LM_STD, 255, true, true));
    Paint(0, sBox{2, 3, 10, 6}, kRed);
    Paint(1, sBox{50, 40, 14, 8}, kBlue);
  }
};

TEST(PaperDocumentEditsV11, ResizePutsEveryLayersPaperAtTheAnchorOffsetAndDropsHistory) {
  struct Case {
    sSize size;
    uint8_t anchor;
  };
  const Case cases[] = {{{80, 60}, 0}, {{80, 60}, 4}, {{81, 61}, 8},
                        {{40, 30}, 4}, {{40, 30}, 8}, {{70, 30}, 9}};
  for (const Case& c : cases) {
    SOldPaper f;
    ASSERT_GT(f.Undo().getUndoCnt(), 0);
    const SStackPicture before = Picture(f.paper);
    const uint32_t mark = f.Mark();
    TPoint offset;
    TPaper::calcAnchorOffset(c.size, sSize{64, 48}, offset, c.anchor);

    ASSERT_TRUE(f.paper.orgEventEditResize(*f.Flow(), c.size.x, c.size.y, c.anchor));
    EXPECT_EQ(f.paper.PaperSize().x, c.size.x);
    EXPECT_EQ(f.paper.PaperSize().y, c.size.y);
    EXPECT_EQ(f.Undo().getUndoCnt(), 0) << "nothing may step back over the resize";
    EXPECT_EQ(f.Mark(), mark) << "the edit is not recorded";
    for (int32_t i = 0; i < 2; ++i) {
      const CLayerData& layer = f.Layer(i);
      const CBlockVMTC& image = *layer.Image();
      ASSERT_EQ(image.Width(), c.size.x);
      ASSERT_EQ(image.Height(), c.size.y);
      EXPECT_EQ(layer.viewPos.x, 0);
      EXPECT_EQ(layer.viewPos.y, 0);
      EXPECT_EQ(layer.viewSize.x, c.size.x);
      const std::vector<Cardinal>& old = before.layers[size_t(i)].pixels;
      // A cleared pixel keeps the colour of the old unpainted top left one,
      // with no coverage.
      ASSERT_NE(f.paper.getActPaintLevel(), PAINT_LEVEL_Qr1);
      const Cardinal cleared = old.front() & 0x00FFFFFFu;
      for (int32_t y = 0; y < c.size.y; ++y)
        for (int32_t x = 0; x < c.size.x; ++x) {
          const int32_t ox = x - offset.x, oy = y - offset.y;
          const bool inOld = ox >= 0 && ox < 64 && oy >= 0 && oy < 48;
          const Cardinal want = inOld ? old[size_t(oy * 64 + ox)] : cleared;
          ASSERT_EQ(image.getColor(x, y), want)
              << "anchor " << int(c.anchor) << " layer " << i << " at " << x << "," << y;
        }
    }
  }
}

TEST(PaperDocumentEditsV11, ResolutionScalesByTheAreaFilterAndLeavesMasksAndRulers) {
  SOldPaper f;
  ASSERT_GE(f.paper.__getMaskMngr()->insertMask(0), 0);
  const CMaskData* mask = f.paper.__getMaskMngr()->getMask(0);
  const CBlockVCH* maskImage = mask->Image();
  const TPoint maskPos = mask->viewPos;
  auto* radiant = dynamic_cast<TRadiantData*>(
      f.paper.__getRulerMngr()->createRadiantRuler(sRect{{{0, 0, 64, 48}}}, false));
  ASSERT_NE(radiant, nullptr);
  const sFPos rulerPos = radiant->FRulerData.pos;
  const TRulerMngr* rulers = f.paper.__getRulerMngr();
  // What the area filter makes of each layer on its own.
  std::vector<std::unique_ptr<CBlockVMTC>> expected;
  for (int32_t i = 0; i < 2; ++i) {
    expected.push_back(std::make_unique<CBlockVMTC>(32, 24));
    f.Layer(i).Image()->FilterSmallenHQ(*expected.back());
  }

  ASSERT_TRUE(f.paper.orgEventEditResolution(*f.Flow(), 32, 24));
  EXPECT_EQ(f.paper.PaperSize().x, 32);
  EXPECT_EQ(f.paper.PaperSize().y, 24);
  EXPECT_EQ(f.Undo().getUndoCnt(), 0);
  for (int32_t i = 0; i < 2; ++i) {
    const CBlockVMTC& image = *f.Layer(i).Image();
    ASSERT_EQ(image.Width(), 32);
    ASSERT_EQ(image.Height(), 24);
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 32; ++x)
        ASSERT_EQ(image.getColor(x, y), expected[size_t(i)]->getColor(x, y)) << x << "," << y;
  }
  // Halving averages 2 x 2 blocks: the block (2,3)-(12,9) covers whole
  // blocks from (1,2) to (5,3) and half of those in row 1.
  EXPECT_EQ(f.Layer(0).Image()->getColor(1, 2), kRed);
  EXPECT_EQ(f.Layer(0).Image()->getColor(5, 3), kRed);
  EXPECT_NE(f.Layer(0).Image()->getColor(3, 1), kRed);
  EXPECT_EQ(f.Layer(1).Image()->getColor(31, 23), kBlue);

  ASSERT_EQ(f.paper.__getMaskMngr()->getMask(0), mask);
  EXPECT_EQ(mask->Image(), maskImage);
  EXPECT_EQ(mask->viewPos.x, maskPos.x);
  EXPECT_EQ(mask->viewPos.y, maskPos.y);
  EXPECT_EQ(f.paper.__getRulerMngr(), rulers);
  EXPECT_EQ(rulers->Count(), 1);
  EXPECT_EQ(radiant->FRulerData.pos.x, rulerPos.x);
  EXPECT_EQ(radiant->FRulerData.pos.y, rulerPos.y);
}

TEST(PaperDocumentEditsV11, SizesOutsideTheRangeAndTextLayersAreRefusedUntouched) {
  struct Case {
    int32_t w, h;
  };
  for (const Case c : {Case{0, 10}, Case{10, 0}, Case{-3, 10}, Case{10001, 10}, Case{10, 10001}}) {
    SOldPaper f;
    const SStackPicture before = Picture(f.paper);
    const int32_t records = f.Undo().getUndoCnt();
    EXPECT_FALSE(f.paper.orgEventEditResize(*f.Flow(), c.w, c.h, 4)) << c.w << "x" << c.h;
    EXPECT_FALSE(f.paper.orgEventEditResolution(*f.Flow(), c.w, c.h)) << c.w << "x" << c.h;
    EXPECT_EQ(Picture(f.paper), before);
    EXPECT_EQ(f.paper.PaperSize().x, 64);
    EXPECT_EQ(f.Undo().getUndoCnt(), records);
  }
  SOldPaper f;
  auto text = std::make_unique<CLayerData>(0, false);
  ASSERT_TRUE(text->createLayer(64, 48, LM_STD, ltText));
  text->viewSize = sSize{64, 48};
  CLayerMngr& list = *f.paper.__getLayerMngr();
  ASSERT_EQ(list.insertAt(2, std::move(text)), 2);
  list.renumberIndex();
  const SStackPicture before = Picture(f.paper);
  EXPECT_FALSE(f.paper.orgEventEditResize(*f.Flow(), 80, 60, 0));
  EXPECT_FALSE(f.paper.orgEventEditResolution(*f.Flow(), 32, 24));
  EXPECT_EQ(Picture(f.paper), before);
  // The largest side is taken.
  SOldPaper g;
  EXPECT_TRUE(g.paper.orgEventEditResize(*g.Flow(), 10000, 1, 0));
  EXPECT_EQ(g.paper.PaperSize().x, 10000);
}

TEST(PaperDocumentEditsV11, AnEditThatRunsOutOfMemoryChangesNothing) {
  for (const bool resolution : {false, true}) {
    for (int64_t failAt = 1;; failAt += 2) {
      SOldPaper f;
      const SStackPicture before = Picture(f.paper);
      const int32_t records = f.Undo().getUndoCnt();
      bool ok = false, failed = false;
      {
        FailingNewScope scope(failAt);
        ok = resolution ? f.paper.orgEventEditResolution(*f.Flow(), 32, 24)
                        : f.paper.orgEventEditResize(*f.Flow(), 80, 60, 4);
        failed = scope.failed();
      }
      if (!ok) {
        const SStackPicture now = Picture(f.paper);
        ASSERT_EQ(now.layers.size(), before.layers.size());
        for (size_t i = 0; i < now.layers.size(); ++i) {
          EXPECT_EQ(now.layers[i].pixels, before.layers[i].pixels) << resolution << " " << failAt;
          EXPECT_EQ(now.layers[i].reduced, before.layers[i].reduced) << resolution << " " << failAt;
        }
        EXPECT_EQ(now.merged, before.merged) << resolution << " " << failAt;
        EXPECT_EQ(f.paper.PaperSize().x, 64) << resolution << " " << failAt;
        EXPECT_EQ(f.Undo().getUndoCnt(), records) << resolution << " " << failAt;
      }
      if (!failed) {
        EXPECT_TRUE(ok) << resolution;
        break;
      }
    }
  }
}

}  // namespace
}  // namespace paper_document_edits_v11_test
