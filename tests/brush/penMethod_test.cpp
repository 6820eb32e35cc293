/*
 * Tests for pen methods. They check how a method stores its icon and the smaller list icon, and
 * what copy does with a source that has no nib or is disabled. They also check that the manager's
 * makeDefault fills the default set only once and leaves it unmodified, and how insert, delete and
 * ID lookup move items and the current index.
 */
#include "main/brush/penMethod.h"

#include <gtest/gtest.h>

#include <memory>

#include "main/raster/tmtc.h"

namespace {

// Every pixel has alpha 0xFF, so the checks below can tell drawn pixels (A 255) from padding (A
// 0).
std::unique_ptr<TMTC> Filled(int32_t w, int32_t h) {
  auto tc = std::make_unique<TMTC>(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) tc->pixelAt(x, y)->all = 0xFF326496;
  return tc;
}

}  // namespace

TEST(PenMethodObj, IconsKeepOrShrinkTheStoredSizeAndCentreTheListIcon) {
  CPenMethodObj brush;
  const auto wide = Filled(64, 32);
  ASSERT_TRUE(brush.setIcon(wide.get()));
  EXPECT_EQ(brush.getIcon()->Width(), 64);
  EXPECT_EQ(brush.getIcon()->Height(), 32);
  const TMTC* list = brush.getListIcon();
  // A 64 x 32 icon halves to 32 x 16 in the 32 x 32 list icon, which leaves (32 - 16) / 2 = 8
  // empty rows above the picture.
  ASSERT_EQ(list->Width(), 32);
  ASSERT_EQ(list->Height(), 32);
  // The picture fills rows 8..23, zeros above and below.
  for (int32_t y = 0; y < 32; ++y) {
    const bool band = y >= 8 && y < 24;
    EXPECT_EQ(list->pixelAt(16, y)->A, band ? 255 : 0) << y;
    EXPECT_EQ(list->pixelAt(0, y)->A, band ? 255 : 0) << y;
  }
  const auto big = Filled(256, 128);
  ASSERT_TRUE(brush.setIcon(big.get()));
  // A 256 x 128 icon is stored halved on both sides, so its 2:1 shape is kept.
  EXPECT_EQ(brush.getIcon()->Width(), 128);
  EXPECT_EQ(brush.getIcon()->Height(), 64);
  // No image: both icons freed, and that is not a failure.
  EXPECT_TRUE(brush.setIcon(nullptr));
  EXPECT_FALSE(brush.hasIcon());
}

TEST(PenMethodObj, CopyWithoutNibGivesAnEmptyDisabledNibAndFalse) {
  SPenMethodData d{};
  d.renderAttr.reset();
  d.strokeParam.reset();
  CPenMethodObj src(d);
  src.setName(u"a");
  CPenMethodObj dst;
  // copy reports false here, yet the name and enable flag are still copied.
  EXPECT_FALSE(dst.copy(src));
  ASSERT_NE(dst.getShapeObj(), nullptr);
  EXPECT_FALSE(dst.getShapeObj()->enable);
  EXPECT_FALSE(dst.hasShape());
  EXPECT_EQ(dst.getName(), u"a");
  EXPECT_TRUE(dst.enable);
  // A disabled source copies nothing.
  CPenMethodObj off;
  EXPECT_FALSE(dst.copy(off));
  EXPECT_EQ(dst.getName(), u"a");
}

TEST(PenMethodMngr, DefaultsCoverEveryModeButTheOldBlurAndAreNotModified) {
  CPenMethodMngr mngr;
  EXPECT_FALSE(mngr.check());
  ASSERT_TRUE(mngr.makeDefault());
  EXPECT_EQ(mngr.count(), 21);
  EXPECT_TRUE(mngr.check());
  EXPECT_EQ(mngr.getItemCount(pmBlur1), 0);
  EXPECT_EQ(mngr.getItemCount(pmBlur3), 1);
  EXPECT_EQ(mngr.getCurIndex(), 0);
  EXPECT_FALSE(mngr.isModified());
  EXPECT_EQ(mngr.getObj(0)->getName(), u"鉛筆");
  for (int32_t i = 0; i < mngr.count(); ++i) {
    TPaintMode pm;
    ASSERT_TRUE(mngr.getObj(i)->getPaintMode(pm));
    // Each default sits at index i with paint mode pmPencil3 + i and owns a shape.
    EXPECT_EQ(pm, TPaintMode(pmPencil3 + i));
    EXPECT_TRUE(mngr.getObj(i)->hasShape()) << i;
  }
  // Nothing is missing a second time.
  EXPECT_TRUE(mngr.makeDefault());
  EXPECT_EQ(mngr.count(), 21);
}

TEST(PenMethodMngr, InsertsDeletesAndLookups) {
  CPenMethodMngr mngr;
  ASSERT_TRUE(mngr.makeDefault());
  std::unique_ptr<CPenMethodObj> extra = std::make_unique<CPenMethodObj>();
  // Index 99 is past the end, so the insert is refused and extra is left with the caller.
  EXPECT_EQ(mngr.insertMethod(99, extra), -1);
  ASSERT_NE(extra, nullptr);
  const int32_t id = extra->Fid;
  EXPECT_EQ(mngr.insertMethod(1, extra), 1);
  EXPECT_TRUE(mngr.isModified());
  int32_t idx = -2;
  EXPECT_EQ(mngr.getObjFromID(id, idx), mngr.getObj(1));
  EXPECT_EQ(idx, 1);
  EXPECT_EQ(mngr.findIndex(-5), -1);
  mngr.setCurIndex(mngr.count() - 1);
  ASSERT_TRUE(mngr.deleteMethod(mngr.count() - 1));
  // Deleting the current last item moves the current index onto the new last one.
  EXPECT_EQ(mngr.getCurIndex(), mngr.count() - 1);
}
