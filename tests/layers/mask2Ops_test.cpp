/*
 * Tests the CMaskMngr operations that derive a mask from the one at an index: combining it with a
 * channel (new, add, subtract, intersect), shrinking or cutting it to the paper, inverting it, and
 * binding another mask into it. Grids are placed with MaskOf and ChannelOf, where a viewPos of
 * (-2, -1) puts the image origin at paper (2, 1), and results are read back through ValuesOnPaper,
 * RectOf and getMaskValue. createMask returns a new mask; the replacing calls install it at the
 * index and hand the previous mask back through old. Inside NoTileMemory scopes, tile commits
 * fail, and WarningCollector records the warnings that follow.
 */
#include "main/layers/mask2.h"

#include <gtest/gtest.h>

#include "tests/layers/mask2TestGrids.h"

namespace {

// ---------------------------------------------------------------------------
// Combining a channel with a mask
//
// Paper 10 x 8. Mask M covers paper (2, 1) .. (8, 5): columns 2-4 are 255,
// column 5 is 200 (0 on row 4), column 6 is 90, column 7 is 40. Channel C
// covers paper (5, 3) .. (10, 6): column 6 is 255, the others 128. The
// channel image is larger than its size; the part beyond must not be used.

class MaskCombine : public ::testing::Test {
 protected:
  // Installs M at index 0. The fourth row differs only in its fourth value, which MaskOf's offset
  // puts at paper (5, 4).
  void SetUp() override {
    paper.m_paperSize = {10, 8};
    list = std::make_unique<CMaskMngr>(&paper, 16);
    std::unique_ptr<CMaskData> old;
    const std::vector<int32_t> row = {255, 255, 255, 200, 90, 40};
    const std::vector<int32_t> row4 = {255, 255, 255, 0, 90, 40};
    ASSERT_TRUE(list->replaceMask(0, MaskOf({row, row, row, row4}, {-2, -1}), old));
    list->getMask(0)->SetCaption("M");
    // The image is 7 x 4, but combine passes a size of 5 x 3, so the two columns of 77 and the row
    // of 77 must never reach a result. The position (-5, -3) puts the channel at paper (5, 3).
    channel = ChannelOf({{128, 255, 128, 128, 128, 77, 77},
                         {128, 255, 128, 128, 128, 77, 77},
                         {128, 255, 128, 128, 128, 77, 77},
                         {77, 77, 77, 77, 77, 77, 77}});
  }

  // Builds a new mask from index 0 and the channel with the given add type; the mask at index 0 is
  // left in place.
  std::unique_ptr<CMaskData> combine(eMaskAddType type) {
    return list->createMask(0, *channel, sSize{5, 3}, TPoint{-5, -3}, type);
  }

  MaskTestPaper paper;
  std::unique_ptr<CMaskMngr> list;
  std::unique_ptr<TChannel> channel;
};

// The result is the channel alone: rectangle (5, 3) .. (10, 6) with viewPos (-5, -3), the 77s
// dropped, and a preview sized to the list maximum.
TEST_F(MaskCombine, NewTakesTheChannelAlone) {
  auto r = combine(matNew);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->viewPos.x, -5);
  EXPECT_EQ(r->viewPos.y, -3);
  ExpectRect(RectOf(*r), 5, 3, 10, 6);
  const std::vector<int32_t> row = {128, 255, 128, 128, 128};
  EXPECT_EQ(ValuesOnPaper(*r), (Grid{row, row, row}));
  ExpectLevelsFollow(*r);
  EXPECT_EQ(r->Preview().Width(), kMaskListPreviewMax) << "thumbnail made for the paper";
}

// Worked cells: paper (5, 3) is max(200, 128) = 200; (6, 3) is max(90, 255) = 255; (5, 4) takes
// 128 over M's 0. Row 5 is 0 left of the channel, where neither source covers it.
TEST_F(MaskCombine, AddIsTheMaximumOverTheUnion) {
  auto r = combine(matAdd);
  ASSERT_NE(r, nullptr);
  ExpectRect(RectOf(*r), 2, 1, 10, 6);
  EXPECT_EQ(r->viewPos.x, -2);
  EXPECT_EQ(r->viewPos.y, -1);
  EXPECT_EQ(ValuesOnPaper(*r), (Grid{{255, 255, 255, 200, 90, 40, 0, 0},
                                     {255, 255, 255, 200, 90, 40, 0, 0},
                                     {255, 255, 255, 200, 255, 128, 128, 128},
                                     {255, 255, 255, 128, 255, 128, 128, 128},
                                     {0, 0, 0, 128, 255, 128, 128, 128}}));
  ExpectLevelsFollow(*r);
}

// Each cell is min(m, 255 - c). At (5, 3) that is min(200, 127) = 127, at (6, 3) min(90, 0) = 0,
// at (7, 3) min(40, 127) = 40, and at (5, 4) min(0, 127) = 0. Because the result never exceeds m,
// it keeps M's rectangle (2, 1) .. (8, 5).
TEST_F(MaskCombine, SubtractIsMinOfMaskAndInverseChannel) {
  const auto before = Snapshot(*list->getMask(0));
  auto r = combine(matSub);
  ASSERT_NE(r, nullptr);
  ExpectRect(RectOf(*r), 2, 1, 8, 5);
  EXPECT_EQ(ValuesOnPaper(*r), (Grid{{255, 255, 255, 200, 90, 40},
                                     {255, 255, 255, 200, 90, 40},
                                     {255, 255, 255, 127, 0, 40},
                                     {255, 255, 255, 0, 0, 40}}));
  ExpectLevelsFollow(*r);
  EXPECT_EQ(Snapshot(*list->getMask(0)), before) << "the current mask is only read";
}

// The rectangle spans the union as with add, but every cell covered by only one source is 0.
TEST_F(MaskCombine, IntersectKeepsOnlyTheCommonPart) {
  auto r = combine(matAnd);
  ASSERT_NE(r, nullptr);
  ExpectRect(RectOf(*r), 2, 1, 10, 6);
  // 128 * 200 * 32897 >> 23 = 100; 255 * 90 -> 90; 128 * 40 -> 20.
  EXPECT_EQ(ValuesOnPaper(*r), (Grid{{0, 0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 100, 90, 20, 0, 0},
                                     {0, 0, 0, 0, 90, 20, 0, 0},
                                     {0, 0, 0, 0, 0, 0, 0, 0}}));
}

// With an empty image at index 0, subtract, intersect and the out-of-range type 4 each give null.
// Add acts like new and covers only the channel's rectangle.
TEST_F(MaskCombine, WithoutACurrentImage) {
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list->replaceMask(0, std::make_unique<CMaskData>(0), old));
  EXPECT_EQ(combine(matSub), nullptr);
  EXPECT_EQ(combine(matAnd), nullptr);
  EXPECT_EQ(list->createMask(0, *channel, sSize{5, 3}, TPoint{-5, -3}, eMaskAddType(4)), nullptr);
  auto r = combine(matAdd);
  ASSERT_NE(r, nullptr) << "adding to nothing is a new selection";
  ExpectRect(RectOf(*r), 5, 3, 10, 6);
}

// The combining overload installs the result at index 0 and passes the previous object back
// through old; the new mask keeps the caption "M" and index 0. Index 3 is refused.
TEST_F(MaskCombine, ReplaceKeepsTitleAndHandsBackTheOldMask) {
  CMaskData* before = list->getMask(0);
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list->replaceMask(0, *channel, sSize{5, 3}, TPoint{-5, -3}, old, matSub));
  EXPECT_EQ(old.get(), before);
  EXPECT_EQ(list->getMask(0)->Caption(), "M");
  EXPECT_EQ(list->getMask(0)->getIndex(), 0);
  EXPECT_FALSE(list->replaceMask(3, *channel, sSize{5, 3}, TPoint{-5, -3}, old, matNew));
}

// At position (20, 20) the channel lies at paper (-20, -20) .. (-15, -17), apart from M, so
// subtracting it changes no value.
TEST_F(MaskCombine, SubtractingOutsideTheMaskChangesNoValue) {
  const Grid before = ValuesOnPaper(*list->getMask(0));
  auto r = list->createMask(0, *channel, sSize{5, 3}, TPoint{20, 20}, matSub);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(ValuesOnPaper(*r), before);
}

TEST_F(MaskCombine, IntersectWithAChannelCoveringPartOfTheMask) {
  // Channel 255 over paper (0, 0) .. (4, 3): it reaches beyond the mask on the
  // left and above, covers only its top-left corner.
  auto full = ChannelOf({{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}});
  // The rectangle is the union (0, 0) .. (8, 5). Only paper (2..3, 1..2) is covered by both, and
  // there 255 x 255 stays 255.
  auto r = list->createMask(0, *full, sSize{4, 3}, TPoint{0, 0}, matAnd);
  ASSERT_NE(r, nullptr);
  ExpectRect(RectOf(*r), 0, 0, 8, 5);
  EXPECT_EQ(ValuesOnPaper(*r), (Grid{{0, 0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 255, 255, 0, 0, 0, 0},
                                     {0, 0, 255, 255, 0, 0, 0, 0},
                                     {0, 0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 0, 0, 0, 0, 0}}));
}

// The subtraction must not pass the current mask through an inverted state:
// committed uniform tiles (which an invert-and-back would release) and their
// bytes stay as they are, over several tiles.
TEST(MaskCombineTiles, SubtractLeavesTheCurrentMaskUntouched) {
  MaskTestPaper paper;
  paper.m_paperSize = {200, 150};
  CMaskMngr list(&paper, 4);
  auto m = std::make_unique<CMaskData>(0, 200, 150);
  // Tiles (0, 0) and (2, 0) committed and uniform 255; tile (1, 0) mixed;
  // the rest 0.
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      m->Image()->setPixel(x, y, 255);
      // Tile (1, 0) holds 4 x the column within the tile, so paper column 74 is 40, 84 is 80 and
      // 114 is 200.
      m->Image()->setPixel(64 + x, y, Cardinal(x * 4));
      m->Image()->setPixel(128 + x, y, 255);
    }
  m->updateMipmap();
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list.replaceMask(0, std::move(m), old));
  const auto before = Snapshot(*list.getMask(0));
  ASSERT_TRUE(list.getMask(0)->Image()->getBlockBase()[0].commit);

  // The channel covers paper (30, 30) .. (90, 90).
  TChannel c(60, 60);
  c.PixelFill(100);
  // The channel is 100 everywhere, so inside (30, 30) .. (90, 90) the cap is 255 - 100 = 155. This
  // gives (40, 40) 255 to 155, while (74, 50) keeps 40 and (84, 50) keeps 80; (114, 50) lies
  // outside the channel and stays 200.
  auto r = list.createMask(0, c, sSize{60, 60}, TPoint{-30, -30}, matSub);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Snapshot(*list.getMask(0)), before);
  EXPECT_TRUE(list.getMask(0)->Image()->seekBlockBP(2, 0)->commit);
  // min (m, 155) inside the channel, m elsewhere.
  EXPECT_EQ(r->getMaskValue(10, 10), 255);
  EXPECT_EQ(r->getMaskValue(40, 40), 155);
  EXPECT_EQ(r->getMaskValue(74, 50), 40);
  EXPECT_EQ(r->getMaskValue(84, 50), 80);
  EXPECT_EQ(r->getMaskValue(114, 50), 200);
  EXPECT_EQ(r->getMaskValue(150, 10), 255);
  EXPECT_EQ(r->getMaskValue(150, 120), 0);
  // Empty tiles got no memory; the result's uniform tiles were released.
  const CBlockVCH& img = *r->Image();
  EXPECT_FALSE(img.seekBlockBP(0, 1)->commit) << "rows 64..127 of column 0 hold only 0";
  EXPECT_FALSE(img.seekBlockBP(2, 2)->commit);
  EXPECT_FALSE(img.seekBlockBP(2, 0)->commit) << "uniform 255 released in the result";
  ExpectLevelsFollow(*r);
}

// The mask has one value of 9 at (5, 5). Under NoTileMemory every add type fails through the
// combining replace, index 0 keeps the same object, and the first collected warning is a fixed
// message.
TEST(MaskCombineTiles, FailedCommitsBuildNothing) {
  MaskTestPaper paper;
  paper.m_paperSize = {100, 100};
  CMaskMngr list(&paper, 4);
  auto m = std::make_unique<CMaskData>(0, 100, 100);
  m->Image()->setPixel(5, 5, 9);
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list.replaceMask(0, std::move(m), old));
  CMaskData* current = list.getMask(0);
  TChannel c(50, 50);
  c.PixelFill(100);
  WarningCollector warnings;
  {
    NoTileMemory noMemory;
    for (eMaskAddType t : {matNew, matAdd, matSub, matAnd}) {
      EXPECT_FALSE(list.replaceMask(0, c, sSize{50, 50}, TPoint{0, 0}, old, t)) << t;
      EXPECT_EQ(list.getMask(0), current);
    }
  }
  EXPECT_GE(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "メモリ不足により障害が発生しました");
}

TEST(MaskCombineTiles, AddLeftOfThePaperThenShrink) {
  // Paper 10 x 8; M 255 over paper (4, 2) .. (8, 6); channel 60 over paper
  // (-3, 3) .. (2, 5), partly left of the paper.
  MaskTestPaper paper;
  paper.m_paperSize = {10, 8};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  const std::vector<int32_t> full(4, 255);
  ASSERT_TRUE(list.replaceMask(0, MaskOf({full, full, full, full}, {-4, -2}), old));
  list.getMask(0)->SetCaption("M");
  auto c = ChannelOf({std::vector<int32_t>(5, 60), std::vector<int32_t>(5, 60)});

  // M spans (4, 2) .. (8, 6) and the channel (-3, 3) .. (2, 5), so the union starts at (-3, 2)
  // with viewPos (3, -2), the negated origin. This result is not installed; the replace below
  // combines with M again.
  auto added = list.createMask(0, *c, sSize{5, 2}, TPoint{3, -3}, matAdd);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->viewPos.x, 3);
  EXPECT_EQ(added->viewPos.y, -2);
  ExpectRect(RectOf(*added), -3, 2, 8, 6);

  // The combining replace shrinks after an addition: the non-zero area
  // (-3, 2) .. (8, 6) is 11 x 4, the paper 10 x 8, so 11 x 8 from (-3, 2).
  ASSERT_TRUE(list.replaceMask(0, *c, sSize{5, 2}, TPoint{3, -3}, old, matAdd));
  const CMaskData& r = *list.getMask(0);
  ExpectRect(RectOf(r), -3, 2, 8, 10);
  EXPECT_EQ(r.viewPos.x, 3);
  EXPECT_EQ(r.viewPos.y, -2);
  // The channel ends before x = 2, so (2, 3) is 0. (7, 9) lies in the padding up to the paper's
  // height. (-4, 3) is left of the image, so getMaskValue returns -1.
  EXPECT_EQ(r.getMaskValue(-3, 3), 60);
  EXPECT_EQ(r.getMaskValue(1, 4), 60);
  EXPECT_EQ(r.getMaskValue(2, 3), 0);
  EXPECT_EQ(r.getMaskValue(4, 2), 255);
  EXPECT_EQ(r.getMaskValue(7, 5), 255);
  EXPECT_EQ(r.getMaskValue(7, 9), 0);
  EXPECT_EQ(r.getMaskValue(-4, 3), -1);
  EXPECT_EQ(r.Caption(), "M");
  ExpectLevelsFollow(r);
}

// ---------------------------------------------------------------------------
// Shrinking and cutting

TEST(MaskShrink, NeverBelowThePaperAndOnlyWhenOutside) {
  MaskTestPaper paper;
  paper.m_paperSize = {10, 8};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  // 30 x 20 over paper (-5, -5) .. (25, 15), non-zero only at paper (2..4, 3..4).
  auto m = std::make_unique<CMaskData>(0, 30, 20);
  // A viewPos of (5, 5) makes image pixel (x + 5, y + 5) paper (x, y), so the image spans paper
  // (-5, -5) .. (25, 15). Values are 10x + y, so (4, 4) holds 44 and (2, 3) holds 23.
  m->viewPos = {5, 5};
  for (int32_t y = 3; y < 5; ++y)
    for (int32_t x = 2; x < 5; ++x)
      m->Image()->setPixel(x + 5, y + 5, Cardinal(10 * x + y));
  m->SetCaption("S");
  ASSERT_TRUE(list.replaceMask(0, std::move(m), old));
  // The non-zero area (2, 3) .. (5, 5) is 3 x 2. It is widened to the 10 x 8 paper from its
  // corner, giving (2, 3) .. (12, 11), and the previous mask comes back through old.
  ASSERT_TRUE(list.shrinkSize(0, old));
  ASSERT_NE(old, nullptr);
  const CMaskData& r = *list.getMask(0);
  ExpectRect(RectOf(r), 2, 3, 12, 11);
  EXPECT_EQ(r.getMaskValue(4, 4), 44);
  EXPECT_EQ(r.getMaskValue(2, 3), 23);
  EXPECT_EQ(r.Caption(), "S");
  // Now it lies... partly outside still (right and bottom): shrinking again
  // gives the same rectangle.
  ASSERT_TRUE(list.shrinkSize(0));
  ExpectRect(RectOf(*list.getMask(0)), 2, 3, 12, 11);

  // A mask inside the paper is not shrunk.
  ASSERT_TRUE(list.replaceMask(0, std::make_unique<CMaskData>(0, 4, 4), old));
  // A 4 x 4 mask at the paper origin already fits, so shrinkSize returns false.
  EXPECT_FALSE(list.shrinkSize(0, old));
  // A mask with no non-zero value outside the paper is cut instead.
  auto blank = std::make_unique<CMaskData>(0, 30, 20);
  blank->viewPos = {5, 5};
  ASSERT_TRUE(list.replaceMask(0, std::move(blank), old));
  // With nothing non-zero, the mask is cut to the paper rectangle (0, 0) .. (10, 8).
  ASSERT_TRUE(list.shrinkSize(0, old));
  ExpectRect(RectOf(*list.getMask(0)), 0, 0, 10, 8);
}

TEST(MaskShrink, CutOutsideKeepsThePartOverThePaper) {
  MaskTestPaper paper;
  paper.m_paperSize = {4, 3};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  // 3 x 2 over paper (2, 2) .. (5, 4).
  ASSERT_TRUE(list.replaceMask(0, MaskOf({{1, 2, 3}, {4, 5, 6}}, {-2, -2}), old));
  list.getMask(0)->SetCaption("C");
  // Of the 3 x 2 mask at (2, 2), only paper (2..3, 2) lies on the 4 x 3 paper. Those cells keep 1
  // and 2 in a paper-sized mask with viewPos 0.
  ASSERT_TRUE(list.cutOutside(0, old));
  ASSERT_NE(old, nullptr);
  const CMaskData& r = *list.getMask(0);
  EXPECT_EQ(r.viewPos.x, 0);
  EXPECT_EQ(r.viewPos.y, 0);
  EXPECT_EQ(ValuesOnPaper(r), (Grid{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 2}}));
  EXPECT_EQ(r.Caption(), "C");
  EXPECT_FALSE(list.cutOutside(0, old)) << "now inside the paper";
  // An index holding no mask is refused.
  EXPECT_FALSE(list.cutOutside(5));
}

TEST(MaskShrink, ReachesOutsideOnlyWithAnImagePastThePaper) {
  MaskTestPaper paper;
  paper.m_paperSize = {4, 3};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list.replaceMask(0, MaskOf({{1, 2, 3}, {4, 5, 6}}, {-2, -2}), old));
  ASSERT_TRUE(list.replaceMask(1, MaskOf({{1, 2}, {3, 4}}, {-1, -1}), old));
  // Mask 0 ends at (5, 4), past the 4 x 3 paper; mask 1 covers (1, 1) .. (3, 3), inside it.
  EXPECT_TRUE(list.reachesOutside(list.getMask(0))) << "past the right and bottom edges";
  EXPECT_FALSE(list.reachesOutside(list.getMask(1))) << "inside the paper";
  EXPECT_FALSE(list.reachesOutside(nullptr));
  CMaskData empty(0);
  EXPECT_FALSE(list.reachesOutside(&empty)) << "no image";
}

// ---------------------------------------------------------------------------
// Inverting

TEST(MaskInvert, PaperSizedMaskInvertsInPlace) {
  MaskTestPaper paper;
  paper.m_paperSize = {3, 2};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list.replaceMask(0, MaskOf({{0, 1, 255}, {128, 0, 7}}, {0, 0}), old));
  CMaskData* before = list.getMask(0);
  old.reset();
  // A mask that exactly covers the paper is inverted within its own object, so old stays null and
  // the pointer is unchanged. Each value v becomes 255 - v: 1 to 254, 128 to 127, 7 to 248.
  ASSERT_TRUE(list.invertMaskEx(0, old));
  EXPECT_EQ(old, nullptr);
  EXPECT_EQ(list.getMask(0), before);
  EXPECT_EQ(ValuesOnPaper(*before), (Grid{{255, 254, 0}, {127, 255, 248}}));
  ExpectLevelsFollow(*before);

  ASSERT_TRUE(list.replaceMask(0, std::make_unique<CMaskData>(0), old));
  EXPECT_FALSE(list.invertMaskEx(0, old)) << "no image";
  // Index 4 is refused.
  EXPECT_FALSE(list.invertMaskEx(4, old));
}

TEST(MaskInvert, MaskLeftOfThePaperIsExtendedFirst) {
  MaskTestPaper paper;
  paper.m_paperSize = {100, 80};
  CMaskMngr list(&paper, 4);
  // A paper-sized mask moved 10 pixels to the left, with a 255 block at
  // paper (20, 20) .. (40, 30).
  auto m = std::make_unique<CMaskData>(0, 100, 80);
  // A viewPos of (10, 0) puts the image at paper (-10, 0) .. (90, 80), leaving the right 10
  // columns uncovered.
  m->viewPos = {10, 0};
  for (int32_t y = 20; y < 30; ++y)
    for (int32_t x = 20; x < 40; ++x)
      m->Image()->setPixel(x + 10, y, 255);
  m->Image()->setPixel(0, 0, 33);  // paper (-10, 0), outside
  m->updateMipmap();
  m->SetCaption("L");
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list.replaceMask(0, std::move(m), old));
  CMaskData* before = list.getMask(0);
  // A new, extended mask spanning (-10, 0) .. (100, 80) is installed, and the original comes back
  // through old. The uncovered strip counts as 0 and turns to 255, the 33 becomes 222, and the 255
  // block turns to 0.
  ASSERT_TRUE(list.invertMaskEx(0, old));
  EXPECT_EQ(old.get(), before);
  const CMaskData& r = *list.getMask(0);
  ExpectRect(RectOf(r), -10, 0, 100, 80);
  EXPECT_EQ(r.Caption(), "L");
  // The 10-pixel strip at the paper's right edge was not covered: selected.
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 90; x < 100; ++x)
      ASSERT_EQ(r.getMaskValue(x, y), 255) << x << "," << y;
  EXPECT_EQ(r.getMaskValue(25, 25), 0);
  EXPECT_EQ(r.getMaskValue(50, 50), 255);
  EXPECT_EQ(r.getMaskValue(-10, 0), 222);
  EXPECT_EQ(r.getMaskValue(-10, 1), 255);
  ExpectLevelsFollow(r);
  // The old mask is unchanged.
  EXPECT_EQ(before->getMaskValue(25, 25), 255);
  // The original never grew: (95, 5) lies beyond its image and reads -1.
  EXPECT_EQ(before->getMaskValue(95, 5), -1);
}

TEST(MaskInvert, FailedExtensionWarnsAndKeepsTheMask) {
  MaskTestPaper paper;
  paper.m_paperSize = {100, 80};
  CMaskMngr list(&paper, 4);
  auto m = std::make_unique<CMaskData>(0, 100, 80);
  m->viewPos = {10, 0};
  m->Image()->setPixel(50, 50, 255);
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list.replaceMask(0, std::move(m), old));
  CMaskData* before = list.getMask(0);
  WarningCollector warnings;
  {
    NoTileMemory noMemory;
    // The extension cannot commit tiles, so the inversion returns false, index 0 keeps its object
    // and values, and the last warning comes from the extension.
    EXPECT_FALSE(list.invertMaskEx(0, old));
  }
  EXPECT_EQ(list.getMask(0), before);
  EXPECT_EQ(before->getMaskValue(40, 50), 255);
  ASSERT_FALSE(warnings.messages().empty());
  EXPECT_EQ(warnings.messages().back(), "makeExtendMask: exception!");
}

// ---------------------------------------------------------------------------
// Binding

TEST(MaskBind, ByAddTypeAndDestination) {
  MaskTestPaper paper;
  paper.m_paperSize = {6, 4};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  // Index 0 starts without an image, so hasMask is false.
  list.getMask(0)->SetCaption("dst");
  // The source {200, 100} covers paper (1, 1) .. (3, 2).
  ASSERT_TRUE(list.insertMask(1, MaskOf({{200, 100}}, {-1, -1})) == 1);
  list.getMask(1)->SetCaption("src");

  // Subtracting from or intersecting with nothing fails, and old is not set.
  EXPECT_FALSE(list.bindMask(0, 1, old, matSub)) << "nothing to subtract from";
  EXPECT_FALSE(list.bindMask(0, 1, old, matAnd));
  EXPECT_FALSE(list.getMask(0)->hasMask());
  EXPECT_EQ(old, nullptr);

  // Adding into nothing copies the source and keeps the destination's caption.
  ASSERT_TRUE(list.bindMask(0, 1, old, matAdd)) << "adding into nothing copies";
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(list.getMask(0)->Caption(), "dst");
  EXPECT_EQ(ValuesOnPaper(*list.getMask(0)), (Grid{{200, 100}}));
  ExpectRect(RectOf(*list.getMask(0)), 1, 1, 3, 2);

  // Subtracting src from its own copy: min (m, 255 - m).
  ASSERT_TRUE(list.bindMask(0, 1, old, matSub));
  EXPECT_EQ(ValuesOnPaper(*list.getMask(0)), (Grid{{55, 100}}));
  EXPECT_EQ(list.getMask(0)->Caption(), "dst");

  // Adding a shifted source: the union, with the maximum.
  list.getMask(1)->viewPos = {-2, -1};
  ASSERT_TRUE(list.bindMask(0, 1, old, matAdd));
  EXPECT_EQ(ValuesOnPaper(*list.getMask(0)), (Grid{{55, 200, 100}}));

  // Type 7, destination 5 and source index 2 are refused. matNew replaces the destination's values
  // with a copy of the source but keeps the caption "dst".
  EXPECT_FALSE(list.bindMask(0, 1, old, eMaskAddType(7)));
  EXPECT_FALSE(list.bindMask(5, 1, old, matNew));
  EXPECT_FALSE(list.bindMask(1, 2, old, matNew));
  ASSERT_TRUE(list.bindMask(0, 1, old, matNew));
  EXPECT_EQ(ValuesOnPaper(*list.getMask(0)), (Grid{{200, 100}}));
  EXPECT_EQ(list.getMask(0)->Caption(), "dst");
}

}  // namespace
