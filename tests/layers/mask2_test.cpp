#include "main/layers/mask2.h"

#include <gtest/gtest.h>

#include "tests/layers/mask2TestGrids.h"

namespace {

// ---------------------------------------------------------------------------
// The list

TEST(MaskMngrList, NewListCaptionsAndCurrentIndex) {
  MaskTestPaper paper;
  paper.m_paperSize = {10, 8};
  CMaskMngr list(&paper, 16);
  ASSERT_EQ(list.getMaskCount(), 1);
  EXPECT_EQ(list.getCurIndex(), 0);
  EXPECT_EQ(list.getMask(0)->Caption(), "マスク1");
  EXPECT_FALSE(list.getMask(0)->hasMask());
  EXPECT_EQ(list.findLastIndexMaskImage(), -1);

  // The counter only grows: a deleted mask's number is not given again.
  EXPECT_EQ(list.insertMask(2), -1) << "past the end";
  EXPECT_EQ(list.getMaskCount(), 1);
  EXPECT_EQ(list.insertMask(-1), 0) << "i < 0 means curIndex";
  EXPECT_EQ(list.getMask(0)->Caption(), "マスク2");
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list.removeMask(0, old));
  EXPECT_EQ(old->Caption(), "マスク2");
  EXPECT_EQ(list.insertMask(0), 0);
  EXPECT_EQ(list.getMask(0)->Caption(), "マスク3");
  EXPECT_EQ(list.resetTotalNum(0), 3);
  EXPECT_EQ(list.insertMask(0), 0);
  EXPECT_EQ(list.getMask(0)->Caption(), "マスク1");

  // setCurIndex (count) appends an untitled empty mask; count + 1 is refused.
  const int32_t count = list.getMaskCount();
  EXPECT_EQ(list.setCurIndex(count), count);
  EXPECT_EQ(list.getMaskCount(), count + 1);
  EXPECT_EQ(list.getMask(count)->Caption(), "");
  EXPECT_EQ(list.getMask(count)->getIndex(), count);
  EXPECT_EQ(list.setCurIndex(count + 2), count);
  EXPECT_EQ(list.getMaskCount(), count + 1);

  // Removing the current last mask pulls the current index back.
  ASSERT_TRUE(list.removeMask(count, old));
  EXPECT_EQ(list.getCurIndex(), count - 1);
  EXPECT_FALSE(list.removeMask(count, old));
  EXPECT_EQ(list.deleteAll(), count);
  EXPECT_EQ(list.getCurIndex(), -1);
  EXPECT_FALSE(list.hasMask());
  EXPECT_FALSE(list.hasActiveMask());
}

TEST(MaskMngrList, InsertMoveDuplicateReplaceRenumber) {
  MaskTestPaper paper;
  paper.m_paperSize = {10, 8};
  CMaskMngr list(&paper, 16);
  list.insertMask(0);  // titled "マスク2"; the first mask moves to 1
  ASSERT_EQ(list.getMaskCount(), 2);
  auto image = MaskOf({{1, 2}, {3, 4}}, {0, 0});
  image->SetCaption("img");
  const int32_t imageID = image->getUniqueID();
  EXPECT_EQ(list.insertMask(2, std::move(image)), 2);
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(list.findLastIndexMaskImage(), 2);
  for (int32_t i = 0; i < list.getMaskCount(); ++i)
    EXPECT_EQ(list.getMask(i)->getIndex(), i);

  // An insertion past the end fails and leaves the mask with the caller.
  auto spare = std::make_unique<CMaskData>(9);
  EXPECT_EQ(list.insertMask(7, std::move(spare)), -1);
  ASSERT_NE(spare, nullptr);

  // The copy takes position i with the same title and a new ID.
  EXPECT_EQ(list.duplicateMask(2), 2);
  ASSERT_EQ(list.getMaskCount(), 4);
  EXPECT_EQ(list.getMask(3)->getUniqueID(), imageID);
  EXPECT_NE(list.getMask(2)->getUniqueID(), imageID);
  EXPECT_EQ(list.getMask(2)->Caption(), "img");
  EXPECT_EQ(list.getMask(2)->getMaskValue(1, 1), 4);
  // A deep copy: changing it leaves the source alone.
  list.getMask(2)->Image()->setPixel(1, 1, 77);
  EXPECT_EQ(list.getMask(3)->getMaskValue(1, 1), 4);

  EXPECT_EQ(list.moveMask(0, 3), 0);
  EXPECT_EQ(list.getMask(0)->getUniqueID(), imageID);
  EXPECT_EQ(list.getMask(0)->getIndex(), 0);
  EXPECT_EQ(list.getMask(3)->getIndex(), 3);
  EXPECT_EQ(list.moveMask(1, 1), -1);
  EXPECT_EQ(list.moveMask(4, 1), -1);

  // deleteMask leaves an empty mask carrying the old title.
  std::unique_ptr<CMaskData> old;
  ASSERT_TRUE(list.deleteMask(0, old));
  EXPECT_EQ(old->getUniqueID(), imageID);
  EXPECT_FALSE(list.getMask(0)->hasMask());
  EXPECT_EQ(list.getMask(0)->Caption(), "img");

  // The swapping replaceMask hands back what it displaced; an index past the
  // end appends.
  ASSERT_TRUE(list.replaceMask(0, std::move(old), old));
  EXPECT_EQ(list.getMask(0)->getUniqueID(), imageID);
  EXPECT_FALSE(old->hasMask());
  EXPECT_EQ(list.replaceAt(99, std::move(old)), nullptr);
  EXPECT_EQ(list.getMaskCount(), 5);

  EXPECT_TRUE(list.copyMask(4, 0, old));
  EXPECT_EQ(list.getMask(4)->Caption(), "img");
  EXPECT_NE(list.getMask(4)->getUniqueID(), imageID);
  EXPECT_FALSE(list.copyMask(5, 0, old));
}

TEST(MaskMngrList, AddCaptions) {
  const struct {
    int32_t type;
    const char* text;
  } cases[] = {{matNew, "選択範囲をコピー(&C)"},
               {matAdd, "選択範囲に加える(&A)"},
               {matSub, "選択範囲から取り除く(&R)"},
               {matAnd, "共通部分に置き換える(&E)"},
               {4, ""},
               {-1, ""}};
  for (const auto& c : cases) {
    std::string text = "x";
    GetMaskAddCaption(c.type, text);
    EXPECT_EQ(text, c.text) << c.type;
  }
}

TEST(MaskMngrList, ExtendSizeAndInsidePaper) {
  MaskTestPaper paper;
  paper.m_paperSize = {10, 8};
  CMaskMngr list(&paper, 4);
  const struct {
    int32_t w, h;
    TPoint viewPos;
    bool extends;
  } cases[] = {
      {10, 8, {0, 0}, false}, {4, 4, {-6, -4}, false}, {4, 4, {-7, -4}, true},
      {4, 4, {-6, -5}, true}, {4, 4, {1, 0}, true},    {4, 4, {0, 1}, true},
      {11, 8, {0, 0}, true},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CMaskData> old;
    ASSERT_TRUE(list.replaceMask(0, std::make_unique<CMaskData>(0, c.w, c.h), old));
    list.getMask(0)->viewPos = c.viewPos;
    EXPECT_EQ(list.hasExtendSize(-1, paper.m_paperSize), c.extends)
        << c.w << "x" << c.h << " at " << c.viewPos.x << "," << c.viewPos.y;
    sRect r;
    EXPECT_EQ(list.getMaskRect(list.getMask(0), r), !c.extends);
  }
  std::unique_ptr<CMaskData> old;
  list.replaceMask(0, std::make_unique<CMaskData>(0), old);
  EXPECT_FALSE(list.hasExtendSize(-1, paper.m_paperSize)) << "an empty mask reaches nowhere";
}

// ---------------------------------------------------------------------------
// The mask record

TEST(MaskData, EmptyAndSizedMasks) {
  CMaskData empty(3);
  EXPECT_FALSE(empty.hasMask());
  EXPECT_FALSE(CMaskData::hasMask(nullptr));
  EXPECT_EQ(empty.Image(), nullptr);
  EXPECT_EQ(empty.GetMipmap(0), nullptr);
  EXPECT_EQ(empty.Preview().Width(), 1);
  EXPECT_EQ(empty.Preview().Height(), 1);
  EXPECT_EQ(empty.getMaskValue(0, 0), -1);
  EXPECT_EQ(empty.calcMemSize(), 0u);
  CMaskData copyOfEmpty(empty);
  EXPECT_FALSE(copyOfEmpty.hasMask());
  EXPECT_NE(copyOfEmpty.getUniqueID(), empty.getUniqueID());

  // Levels halve with rounding up and share the 64-pixel grid.
  CMaskData m(0, 130, 65);
  ASSERT_TRUE(m.hasMask());
  const int32_t sizes[5][3] = {{130, 65, 64}, {65, 33, 32}, {33, 17, 16}, {17, 9, 8}, {9, 5, 4}};
  for (int32_t k = 0; k < 5; ++k) {
    const CBlockVCH* level = m.GetMipmap(k);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Width(), sizes[k][0]);
    EXPECT_EQ(level->Height(), sizes[k][1]);
    EXPECT_EQ(level->BlockUnitSize(), sizes[k][2]);
    EXPECT_EQ(level->RepeatSize().x, 3);
    EXPECT_EQ(level->RepeatSize().y, 2);
  }
  EXPECT_EQ(m.GetMipmap(5), nullptr);
  EXPECT_EQ(m.GetMipmap(-1), nullptr);
  EXPECT_EQ(m.calcMemSize(), 0u) << "a new mask holds no tile memory";

  // A size that is not positive leaves the mask empty without a warning; one
  // that cannot be had warns.
  WarningCollector warnings;
  EXPECT_FALSE(m.createMask(0, 5));
  EXPECT_FALSE(m.hasMask());
  EXPECT_EQ(warnings.count(), 0);
  EXPECT_FALSE(m.createMask(INT32_MAX, INT32_MAX));
  EXPECT_FALSE(m.hasMask());
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "CMaskData::createMask: exception!");
}

TEST(MaskData, ValuesLevelOriginsAndEffect) {
  auto m = MaskOf({{0, 128, 255}, {7, 8, 9}}, {-4, 2});
  // Paper (x, y) is mask (x - 4, y + 2).
  EXPECT_EQ(m->getMaskValue(4, -2), 0);
  EXPECT_EQ(m->getMaskValue(5, -2), 128);
  EXPECT_EQ(m->getMaskValue(6, -1), 9);
  EXPECT_EQ(m->getMaskValue(3, -2), -1);
  EXPECT_EQ(m->getMaskValue(7, -2), -1);
  EXPECT_EQ(m->getMaskValue(4, 0), -1);

  // Origins at the levels are rounded away from zero; levels clamp to 0..4.
  m->viewPos = {5, -5};
  const int32_t expected[][3] = {{-1, 5, -5}, {0, 5, -5}, {1, 3, -3}, {2, 2, -2},
                                 {3, 1, -1},  {4, 1, -1}, {9, 1, -1}};
  for (const auto& e : expected) {
    EXPECT_EQ(m->getViewX(e[0]), e[1]) << "level " << e[0];
    EXPECT_EQ(m->getViewY(e[0]), e[2]) << "level " << e[0];
  }
  m->viewPos = {-4, 2};
  // Level 1 of a 3 x 2 mask is 2 x 1: (0 | 128 | 7 | 8, 255 | 9); origin
  // (-2, 1).
  EXPECT_EQ(m->getMaskValue(2, -1, 1), 0 | 128 | 7 | 8);
  EXPECT_EQ(m->getMaskValue(3, -1, 1), 255 | 9);
  EXPECT_EQ(m->getMaskValue(4, -1, 1), 0);
  EXPECT_EQ(m->getMaskValue(2, -1, 5), 0);
  ExpectLevelsFollow(*m);

  // effectMask works in mask coordinates: a * m * 32897 >> 23.
  EXPECT_EQ(m->effectMask(1, 0, 200), 100u);  // 200 * 128 * 32897 >> 23
  EXPECT_EQ(m->effectMask(-1, 0, 255), 0u);
  EXPECT_EQ(m->effectMask(3, 0, 255), 0u);
  EXPECT_EQ(m->effectMask(0, 2, 255), 0u);
  for (uint32_t a = 0; a <= 255; ++a) {
    EXPECT_EQ(m->effectMask(2, 0, a), a) << "m = 255 keeps a";
    EXPECT_EQ(m->effectMask(0, 0, a), 0u) << "m = 0 gives 0";
  }
  // An uncommitted tile gives its background as m.
  CMaskData bg(0, 64, 64);
  sBox all{0, 0, 64, 64};
  bg.Image()->fillArea(all, 255);
  ASSERT_FALSE(bg.Image()->getBlockBase()->commit);
  EXPECT_EQ(bg.effectMask(10, 10, 17), 17u);
  EXPECT_EQ(bg.effectMaskNC(10, 10, 17), 17u);
}

TEST(MaskData, EnabledRectangles) {
  CMaskData m(0, 200, 100);
  m.viewPos = {50, -10};
  sRect r;
  EXPECT_FALSE(m.getMaskEnbRect(r)) << "no non-zero value";
  EXPECT_FALSE(m.getMaskEnbBlkRect(r)) << "no committed tile";
  m.Image()->setPixel(70, 20, 3);
  m.Image()->setPixel(130, 30, 3);
  ASSERT_TRUE(m.getMaskEnbRect(r));
  ExpectRect(r, 20, 30, 81, 41);
  ASSERT_TRUE(m.getMaskEnbBlkRect(r));
  // Tiles (1, 0) and (2, 0): mask x 64..192, y 0..64.
  ExpectRect(r, 14, 10, 142, 74);
  ExpectRect(RectOf(m), -50, 10, 150, 110);
}

TEST(MaskData, Thumbnail) {
  CMaskData m(0, 4, 4);
  const struct {
    int32_t pw, ph, w, h;
  } cases[] = {{1000, 10, 64, 1},
               {10, 1000, 1, 64},
               {100, 100, 64, 64},
               {200, 100, 64, 32},
               {100, 200, 32, 64}};
  for (const auto& c : cases) {
    ASSERT_TRUE(m.resizePreview(c.pw, c.ph, 64, 64));
    EXPECT_EQ(m.Preview().Width(), c.w) << c.pw << "x" << c.ph;
    EXPECT_EQ(m.Preview().Height(), c.h) << c.pw << "x" << c.ph;
  }
  // The same size again keeps the pixels.
  m.Preview().pixelAt(0, 0)->all = 0x12345678u;
  ASSERT_TRUE(m.resizePreview(100, 200, 64, 64));
  EXPECT_EQ(m.Preview().pixelAt(0, 0)->all, 0x12345678u);
  EXPECT_FALSE(m.resizePreview(0, 200, 64, 64));
  EXPECT_FALSE(m.resizePreview(100, 200, 0, 64));

  // The list's limit: a 100 x 50 paper gives L x L / 2.
  ASSERT_TRUE(m.makePreview(100, 50));
  EXPECT_EQ(m.Preview().Width(), kMaskListPreviewMax);
  EXPECT_EQ(m.Preview().Height(), kMaskListPreviewMax * 50 / 100);

  // A mask covering the left half of a 128 x 64 paper: the left half of the
  // thumbnail is white, the right half black; alpha 0.
  CMaskData half(0, 64, 64);
  sBox all{0, 0, 64, 64};
  half.Image()->fillArea(all, 255);
  half.updateMipmap();
  ASSERT_TRUE(half.makePreview(128, 64, 16, 16));
  ASSERT_EQ(half.Preview().Width(), 16);
  ASSERT_EQ(half.Preview().Height(), 8);
  EXPECT_EQ(half.Preview().pixelAt(0, 0)->all, 0x00FFFFFFu);
  EXPECT_EQ(half.Preview().pixelAt(3, 3)->all, 0x00FFFFFFu);
  EXPECT_EQ(half.Preview().pixelAt(12, 3)->all, 0u);
  EXPECT_EQ(half.Preview().pixelAt(15, 7)->all, 0u);
}

TEST(MaskData, CopyToLayerAlphaAndEffectTo) {
  // The layer image covers paper (1, 1) .. (7, 6); the mask paper (3, 2) ..
  // (5, 4) and beyond the layer on the left at (0, 2).
  auto m = MaskOf({{10, 0, 20, 30, 40}, {50, 60, 70, 80, 90}}, {0, -2});
  CBlockVMTC layer(6, 5);
  layer.PixelFill(0x80112233u);
  ASSERT_TRUE(m->copyTo(layer, sRect{1, 1, 7, 6}));
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      // Layer pixel (x, y) is paper (x + 1, y + 1), mask (x + 1, y - 1).
      int32_t a = 0;
      if (y >= 1 && y <= 2 && x + 1 <= 4) a = m->getMaskValue(x + 1, y + 1);
      EXPECT_EQ(layer.getColor(x, y), (Cardinal(a) << 24) | 0x112233u) << x << "," << y;
    }
  EXPECT_FALSE(m->copyTo(layer, sRect{100, 100, 106, 105})) << "no overlap";
  EXPECT_EQ(layer.getColor(0, 0), 0x00112233u) << "alpha cleared all the same";

  CMaskData empty(0);
  layer.PixelFill(0xFF000000u);
  EXPECT_TRUE(empty.copyTo(layer, sRect{0, 0, 6, 5}));
  EXPECT_EQ(layer.getColor(3, 3), 0x00000000u);

  // effectTo scales a paper image's alpha inside the mask's rectangle.
  TMTC paperImage(6, 5);
  paperImage.PixelFill(0xFF445566u);
  ASSERT_TRUE(m->effectTo(paperImage));
  EXPECT_EQ(paperImage.getColor(0, 2), 0x0A445566u);
  EXPECT_EQ(paperImage.getColor(1, 2), 0x00445566u);
  EXPECT_EQ(paperImage.getColor(4, 3), 0x5A445566u);
  EXPECT_EQ(paperImage.getColor(5, 3), 0xFF445566u) << "outside the mask";
  EXPECT_EQ(paperImage.getColor(0, 1), 0xFF445566u) << "outside the mask";
}

// ---------------------------------------------------------------------------
// Copies and building from layer images

TEST(MaskData, DeepCopyAndLayerConversions) {
  auto m = MaskOf({{1, 2, 3}, {4, 5, 6}}, {-1, 2}, 7);
  m->SetCaption("orig");
  ASSERT_TRUE(m->makePreview(10, 5));
  CMaskData copy(*m);
  EXPECT_EQ(copy.getIndex(), 7);
  EXPECT_EQ(copy.Caption(), "orig");
  EXPECT_EQ(copy.viewPos.x, -1);
  EXPECT_EQ(copy.viewPos.y, 2);
  EXPECT_NE(copy.getUniqueID(), m->getUniqueID());
  EXPECT_EQ(ValuesOnPaper(copy), ValuesOnPaper(*m));
  EXPECT_EQ(copy.Preview().Width(), m->Preview().Width());
  EXPECT_EQ(copy.Preview().Height(), m->Preview().Height());
  ExpectLevelsFollow(copy);
  copy.Image()->setPixel(0, 0, 200);
  EXPECT_EQ(m->Image()->getColor(0, 0), 1u);

  // From a layer's alpha and from its brightness.
  CBlockVMTC layer(3, 1);
  layer.setPixel(0, 0, 0x80FFFFFFu);
  layer.setPixel(1, 0, 0xFF000000u);
  layer.setPixel(2, 0, 0x00FFFFFFu);
  CMaskData fromAlpha(0);
  ASSERT_TRUE(fromAlpha.createMaskFromLayerMask(layer));
  EXPECT_EQ(ValuesOnPaper(fromAlpha), (Grid{{128, 255, 0}}));
  CMaskData fromValue(0);
  ASSERT_TRUE(fromValue.createMaskFromValue(layer, true));
  // Inverted brightness times alpha: 0, 255, 0.
  EXPECT_EQ(ValuesOnPaper(fromValue), (Grid{{0, 255, 0}}));

  // The plain-image forms; the old form places the image inside a mask of
  // its own size.
  TMTC text(2, 2);
  text.PixelFill(0xFF000000u);
  CMaskData fromText(0);
  ASSERT_TRUE(fromText.createMaskFromLayerMask(text));
  EXPECT_EQ(ValuesOnPaper(fromText), (Grid{{255, 255}, {255, 255}}));
  CMaskData placed(0);
  ASSERT_TRUE(placed.createMaskFromLayerMaskBefore5507(text, TPoint{1, 1}));
  EXPECT_EQ(ValuesOnPaper(placed), (Grid{{0, 0}, {0, 255}}));
  CMaskData placedValue(0);
  ASSERT_TRUE(placedValue.createMaskFromValueBefore5507(text, TPoint{-1, 0}, true));
  EXPECT_EQ(ValuesOnPaper(placedValue), (Grid{{255, 0}, {255, 0}}));
}

}  // namespace
