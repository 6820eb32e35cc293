/*
 * Tests how masks are rescaled and mirrored. makeResizeMask scales one mask of a CMaskMngr by the
 * ratio of the paper size the list reads from a MaskTestPaper to the size it is given.
 * makeZoomMaskHQ/Old build a scaled copy of the whole list, changeResolutionHQ scales it in place,
 * and scaleMaskImage scales one tiled image into another. flipMaskAreaLR and flipMaskAreaTB mirror
 * a source mask's non-zero rectangle into a destination through a scratch channel. Each list test
 * first puts its mask into slot 0 with replaceMask, and results are read back as paper values
 * through the grid helpers.
 */
#include "main/layers/mask2.h"

#include <gtest/gtest.h>

#include "tests/layers/mask2TestGrids.h"

namespace {

// Cursor identifiers shown and (negated) handles restored, in order.
std::vector<int32_t> gCursorCalls;
// ---------------------------------------------------------------------------
// Rescaling

TEST(MaskResize, SizeAndViewPosRounding) {
  // Each case gives the size the list's paper has and the size it is scaled to, the mask's size
  // and view position, and what they must become. Sizes scale per axis and truncate: 21 * 50 / 100
  // = 10.5 gives 10.
  const struct {
    sSize paper, newPaper;
    int32_t w, h;
    TPoint viewPos;
    int32_t expW, expH;
    TPoint expViewPos;
  } cases[] = {
      // Half the resolution: offsets halve, rounding towards minus infinity.
      {{100, 80}, {50, 40}, 21, 13, {-10, -6}, 10, 6, {-5, -3}},
      {{100, 80}, {50, 40}, 21, 13, {-5, -3}, 10, 6, {-3, -2}},
      {{100, 80}, {50, 40}, 21, 13, {5, 3}, 10, 6, {2, 1}},
      // rx = round (2 / 3 * 65536) = 43691, ry = round (1 / 3 * 65536) = 21845:
      // 7 * 43691 >> 16 = 4, 6 * 21845 >> 16 = 1, -7 -> -5, -3 -> -1.
      {{3, 3}, {2, 1}, 7, 6, {-7, -3}, 4, 1, {-5, -1}},
      // Double.
      {{10, 10}, {20, 20}, 3, 5, {-1, 2}, 6, 10, {-2, 4}},
      // 65537 / 131072 * 65536 = 32768.5 exactly rounds to the even 32768:
      // 65536 * 32768 >> 16 = 32768 (not 32769); -3 * 32768 >> 16 = -2.
      {{131072, 1}, {65537, 1}, 65536, 1, {-3, 0}, 32768, 1, {-2, 0}},
  };
  for (const auto& c : cases) {
    // Both resize methods must agree on size, position and caption.
    for (int32_t method : {1, 2}) {
      MaskTestPaper paper;
      paper.m_paperSize = c.paper;
      CMaskMngr list(&paper, 4);
      std::unique_ptr<CMaskData> old;
      auto m = std::make_unique<CMaskData>(0, c.w, c.h);
      m->viewPos = c.viewPos;
      // The list starts with one mask; replaceMask puts the test mask at 0 and hands the displaced
      // one to old.
      ASSERT_TRUE(list.replaceMask(0, std::move(m), old));
      list.getMask(0)->SetCaption("R");
      auto r = list.makeResizeMask(0, c.newPaper, method);
      ASSERT_NE(r, nullptr);
      ASSERT_TRUE(r->hasMask());
      EXPECT_EQ(r->Image()->Width(), c.expW) << c.w << " method " << method;
      EXPECT_EQ(r->Image()->Height(), c.expH) << c.h << " method " << method;
      EXPECT_EQ(r->viewPos.x, c.expViewPos.x) << c.viewPos.x << " method " << method;
      EXPECT_EQ(r->viewPos.y, c.expViewPos.y) << c.viewPos.y << " method " << method;
      EXPECT_EQ(r->Caption(), "R");
    }
  }
}

// Covers the values both methods produce, every refused call and a mask that scales to nothing.
TEST(MaskResize, ValuesBothMethodsAndRefusals) {
  MaskTestPaper paper;
  paper.m_paperSize = {4, 2};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list.replaceMask(0, MaskOf({{0, 255, 255, 255}, {255, 0, 255, 255}}, {0, 0}), old));
  for (int32_t method : {1, 2}) {
    auto r = list.makeResizeMask(0, sSize{2, 1}, method);
    ASSERT_NE(r, nullptr);
    // Each value averages its 2 x 2 block: 510 / 4 truncated, and 255.
    EXPECT_EQ(ValuesOnPaper(*r), (Grid{{127, 255}})) << "method " << method;
    // The mipmap levels of the result must be rebuilt from its new level 0.
    ExpectLevelsFollow(*r);
  }
  // Methods 0 and 3 are refused. So are index 1 (the list holds only slot 0), a zero width, and a
  // list with no paper to read its size from.
  EXPECT_EQ(list.makeResizeMask(0, sSize{2, 1}, 0), nullptr);
  EXPECT_EQ(list.makeResizeMask(0, sSize{2, 1}, 3), nullptr);
  EXPECT_EQ(list.makeResizeMask(1, sSize{2, 1}, 1), nullptr);
  EXPECT_EQ(list.makeResizeMask(0, sSize{0, 1}, 1), nullptr);
  CMaskMngr ownerless(nullptr, 4);
  EXPECT_EQ(ownerless.makeResizeMask(0, sSize{2, 1}, 1), nullptr) << "no paper to scale from";

  // A mask that scales to nothing selects nothing; an empty one stays empty.
  ASSERT_TRUE(list.replaceMask(0, MaskOf({{255}}, {0, 0}), old));
  list.getMask(0)->SetCaption("tiny");
  // A 1 x 1 mask on the 4 x 2 paper scaled to 1 x 1 gives 1 * 1 / 4 = 0 columns. The result
  // exists, but it has no image and keeps its caption.
  auto tiny = list.makeResizeMask(0, sSize{1, 1}, 2);
  ASSERT_NE(tiny, nullptr);
  EXPECT_FALSE(tiny->hasMask());
  EXPECT_EQ(tiny->Caption(), "tiny");
}

TEST(MaskResize, ChangeResolutionAndZoomedList) {
  // Tile-aligned sizes, so that a uniform result is released whole.
  MaskTestPaper paper;
  paper.m_paperSize = {128, 128};
  CMaskMngr list(&paper, 4);
  std::unique_ptr<CMaskData> old;
  auto a = std::make_unique<CMaskData>(0, 128, 128);
  sBox all{0, 0, 128, 128};
  a->Image()->fillArea(all, 255);
  a->viewPos = {-10, -6};
  ASSERT_TRUE(list.replaceMask(0, std::move(a), old));
  list.getMask(0)->SetCaption("A");
  // A second, empty mask is made current so that the zoomed copy can be checked for keeping the
  // current index and the titles.
  ASSERT_EQ(list.insertMask(1), 1);
  list.setCurIndex(1);
  CMaskData* first = list.getMask(0);

  // Scaling the whole list to a 64 x 64 paper returns a new list and leaves this one as it was.
  auto zoomed = list.makeZoomMaskHQ(sSize{64, 64});
  ASSERT_NE(zoomed, nullptr);
  EXPECT_EQ(list.getMask(0), first) << "the list itself is untouched";
  EXPECT_EQ(first->viewPos.x, -10);
  ASSERT_EQ(zoomed->getMaskCount(), 2);
  EXPECT_EQ(zoomed->getCurIndex(), 1);
  EXPECT_EQ(zoomed->getOwnerObj(), &paper);
  EXPECT_EQ(zoomed->getMask(0)->Caption(), "A");
  EXPECT_EQ(zoomed->getMask(0)->viewPos.x, -5);
  EXPECT_EQ(zoomed->getMask(0)->viewPos.y, -3);
  EXPECT_EQ(zoomed->getMask(0)->getMaskValue(40, 30), 255);
  // The 255 fill stays uniform at 64 x 64, which is exactly one tile, so no tile memory is
  // committed.
  EXPECT_EQ(zoomed->getMask(0)->calcMemSize(), 0u) << "uniform tiles stay uncommitted";
  EXPECT_FALSE(zoomed->getMask(1)->hasMask());
  EXPECT_EQ(zoomed->getMask(1)->Caption(), "マスク2");

  // The older zoom gives the same value inside the mask.
  auto zoomedOld = list.makeZoomMaskOld(sSize{64, 64});
  ASSERT_NE(zoomedOld, nullptr);
  EXPECT_EQ(zoomedOld->getMask(0)->getMaskValue(40, 30), 255);

  {
    std::vector<std::string> debug;
    // The sink captures the local debug vector by reference, so it is reset before that vector
    // leaves scope.
    platform::SetDebugSink([&](std::string_view t) { debug.emplace_back(t); });
    gCursorCalls.clear();
    // The wait cursor hook returns handle 5. The restore hook records the handle negated, so -5
    // proves that the returned handle was the one restored.
    platform::SetStockCursorHook([](int32_t id) -> platform::CursorHandle {
      gCursorCalls.push_back(id);
      return 5;
    });
    platform::SetRestoreCursorHook(
        [](platform::CursorHandle c) { gCursorCalls.push_back(-int32_t(c)); });
    // A zero width makes the zoom fail; the failure is reported through the debug sink.
    EXPECT_EQ(list.makeZoomMaskHQ(sSize{0, 64}), nullptr);
    platform::SetDebugSink({});
    platform::SetStockCursorHook(nullptr);
    platform::SetRestoreCursorHook(nullptr);
    EXPECT_EQ(debug, std::vector<std::string>{"makeZoomMask: Exception!"});
    // The wait cursor is shown meanwhile and the previous one restored.
    EXPECT_EQ(gCursorCalls, (std::vector<int32_t>{platform::kStockCursorWait, -5}));
  }

  // Scaling in place swaps in new mask objects. The square paper gives a square preview at the
  // list's limit.
  ASSERT_TRUE(list.changeResolutionHQ(sSize{64, 64}));
  EXPECT_NE(list.getMask(0), first);
  EXPECT_EQ(list.getMask(0)->viewPos.x, -5);
  EXPECT_EQ(list.getMask(0)->Image()->Width(), 64);
  EXPECT_EQ(list.getMask(0)->Preview().Width(), kMaskListPreviewMax);
  EXPECT_EQ(list.getMask(0)->Preview().Height(), kMaskListPreviewMax);
}

// Scaling must read the source tiles without committing any of them.
TEST(MaskResize, ScalerDoesNotCommitTheSource) {
  CBlockVCH src(128, 64);
  sBox left{0, 0, 64, 64};
  // The left tile is filled uniformly. The single pixel set next commits only the tile at x
  // 64..127.
  src.fillArea(left, 200);
  src.setPixel(100, 10, 50);
  const bool committedBefore = src.seekBlockBP(0, 0)->commit;
  CBlockVCH dst(64, 32);
  ASSERT_TRUE(scaleMaskImage(src, dst));
  EXPECT_EQ(src.seekBlockBP(0, 0)->commit, committedBefore);
  // Destination (10, 10) comes from the uniform 200 area. Destination (50, 5) averages source
  // (100..101, 10..11), where only (100, 10) is non-zero.
  EXPECT_EQ(dst.getColor(10, 10), 200u);
  // (50 + 0 + 0 + 0) / 4 = 12.5, truncated.
  EXPECT_EQ(dst.getColor(50, 5), 12u);
}

// ---------------------------------------------------------------------------
// Mirroring a mask area

TEST(MaskFlip, AreaMirrorsAboutItsOwnCentre) {
  // Non-zero area paper (1, 1) .. (5, 3) of a mask placed at paper (-2, 0).
  auto src = MaskOf({{0, 0, 0, 0, 0, 0, 0, 0},
                     {0, 0, 0, 10, 20, 30, 40, 0},
                     {0, 0, 0, 50, 60, 70, 80, 0},
                     {0, 0, 0, 0, 0, 0, 0, 0}},
                    {2, 0});
  // Enabled rectangles are in paper coordinates: mask x 3..6 at view position (2, 0) is paper x
  // 1..5, end exclusive.
  sRect s;
  ASSERT_TRUE(src->getMaskEnbRect(s));
  ExpectRect(s, 1, 1, 5, 3);
  // The band is as wide as the area and one tile (64) high. Filling it with 99 makes any scratch
  // value leaking into the result show up.
  TChannel band(4, 64);
  band.PixelFill(99);

  CMaskData lr(0, 8, 4);
  lr.viewPos = src->viewPos;
  // Each row is reversed inside the area only; the zero border stays where it is.
  ASSERT_TRUE(flipMaskAreaLR(lr, *src, band, s));
  EXPECT_EQ(ValuesOnPaper(lr), (Grid{{0, 0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 40, 30, 20, 10, 0},
                                     {0, 0, 0, 80, 70, 60, 50, 0},
                                     {0, 0, 0, 0, 0, 0, 0, 0}}));

  // Mirroring top to bottom uses a channel one tile wide and as high as the area.
  TChannel column(64, 2);
  CMaskData tb(0, 8, 4);
  tb.viewPos = src->viewPos;
  ASSERT_TRUE(flipMaskAreaTB(tb, *src, column, s));
  EXPECT_EQ(ValuesOnPaper(tb), (Grid{{0, 0, 0, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 50, 60, 70, 80, 0},
                                     {0, 0, 0, 10, 20, 30, 40, 0},
                                     {0, 0, 0, 0, 0, 0, 0, 0}}));

  TChannel narrow(3, 64);
  // Both scratch dimensions are checked before any work is done.
  EXPECT_FALSE(flipMaskAreaLR(lr, *src, narrow, s)) << "band narrower than the area";
  TChannel low(4, 63);
  EXPECT_FALSE(flipMaskAreaLR(lr, *src, low, s)) << "band lower than a tile";
  CMaskData empty(0);
  // A destination without an image is refused.
  EXPECT_FALSE(flipMaskAreaLR(empty, *src, band, s));
}

// The area 60..69 crosses the tile edge at 64 in both directions.
TEST(MaskFlip, AcrossTileRowsAndColumns) {
  // A diagonal of values over mask (60..70, 60..70): it spans two tile rows
  // and two tile columns.
  CMaskData src(0, 100, 100);
  for (int32_t i = 0; i < 10; ++i)
    src.Image()->setPixel(60 + i, 60 + i, Cardinal(i + 1));
  sRect s;
  ASSERT_TRUE(src.getMaskEnbRect(s));
  ExpectRect(s, 60, 60, 70, 70);

  CMaskData lr(0, 100, 100);
  TChannel band(10, 64);
  ASSERT_TRUE(flipMaskAreaLR(lr, src, band, s));
  CMaskData tb(0, 100, 100);
  TChannel column(64, 10);
  ASSERT_TRUE(flipMaskAreaTB(tb, src, column, s));
  for (int32_t y = 55; y < 75; ++y)
    for (int32_t x = 55; x < 75; ++x) {
      // Mirroring inside 60..69 maps x to 60 + 69 - x, so 60 goes to 69 and 63 goes to 66.
      const int32_t mirroredX = 60 + 69 - x;
      const int32_t mirroredY = 60 + 69 - y;
      const int32_t lrExpected = (x >= 60 && x < 70) ? src.getMaskValue(mirroredX, y) : 0;
      const int32_t tbExpected = (y >= 60 && y < 70) ? src.getMaskValue(x, mirroredY) : 0;
      ASSERT_EQ(lr.getMaskValue(x, y), lrExpected) << x << "," << y;
      ASSERT_EQ(tb.getMaskValue(x, y), tbExpected) << x << "," << y;
    }
  // Source value 1 at (60, 60) lands at the opposite end of its row and column.
  EXPECT_EQ(lr.getMaskValue(69, 60), 1);
  EXPECT_EQ(tb.getMaskValue(60, 69), 1);
  // Rows 60..63 of the source are non-zero only at x 60..63, which mirror to 66..69. Tile (0, 0)
  // of the destination therefore receives only zeros and stays uncommitted.
  EXPECT_FALSE(lr.Image()->seekBlockBP(0, 0)->commit);
}

}  // namespace
