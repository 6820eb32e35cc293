/*
 * Checks the toolbar pictures returned by ToolBarImagePixels. For a set and an index, it gives a
 * square of BGRA pixels, and an empty vector for any index outside the list. Both sets are tested
 * for size, for coverage with some transparent pixels, and for pictures that differ within a set.
 * The disabled set must keep each enabled picture's alpha while turning it grey and lighter.
 */
#include "gui/mainwindow/toolBarImages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolBarImages_test {

// 24×24 = 576 pixels per picture.
constexpr size_t kPixels = size_t(kToolBarImageSide) * size_t(kToolBarImageSide);

std::vector<std::vector<sBGRA>> Set(TToolBarImageSet ASet) {
  std::vector<std::vector<sBGRA>> images;
  for (int32_t k = 0; k < kToolBarImageCount; ++k)
    images.push_back(ToolBarImagePixels(ASet, k));
  return images;
}

// Compares whole pixels through the packed all value, so every channel counts.
bool Same(const std::vector<sBGRA>& A, const std::vector<sBGRA>& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i].all != B[i].all) return false;
  return true;
}

TEST(ToolBarImages, EachSetHasTwentyOneDistinctPicturesOfTwentyFourSquare) {
  EXPECT_EQ(kToolBarImageCount, 21);
  EXPECT_EQ(kToolBarImageSide, 24);
  for (TToolBarImageSet set : {TToolBarImageSet::Enabled, TToolBarImageSet::Disabled}) {
    const auto images = Set(set);
    for (int32_t k = 0; k < kToolBarImageCount; ++k) {
      SCOPED_TRACE(k);
      ASSERT_EQ(images[size_t(k)].size(), kPixels);
      size_t covered = 0, clear = 0;
      for (const sBGRA& p : images[size_t(k)]) {
        covered += p.A >= 128;
        clear += p.A == 0;
      }
      // A picture, not a blank or a filled square: the button's face shows
      // around it.
      EXPECT_GE(covered, kPixels / 8);
      EXPECT_GT(clear, 0u);
      // Each picture is compared with every earlier one in its set.
      for (int32_t j = 0; j < k; ++j)
        EXPECT_FALSE(Same(images[size_t(j)], images[size_t(k)])) << j;
    }
  }
}

TEST(ToolBarImages, AnIndexOutsideTheListGivesNoPixels) {
  for (TToolBarImageSet set : {TToolBarImageSet::Enabled, TToolBarImageSet::Disabled}) {
    EXPECT_TRUE(ToolBarImagePixels(set, -1).empty());
    EXPECT_TRUE(ToolBarImagePixels(set, kToolBarImageCount).empty());
    EXPECT_TRUE(ToolBarImagePixels(set, INT32_MIN).empty());
  }
}

TEST(ToolBarImages, DisabledPictureIsTheEnabledOneGreyAndLighter) {
  const auto enabled = Set(TToolBarImageSet::Enabled);
  const auto disabled = Set(TToolBarImageSet::Disabled);
  for (int32_t k = 0; k < kToolBarImageCount; ++k) {
    SCOPED_TRACE(k);
    const std::vector<sBGRA>& on = enabled[size_t(k)];
    const std::vector<sBGRA>& off = disabled[size_t(k)];
    ASSERT_EQ(off.size(), on.size());
    EXPECT_FALSE(Same(on, off));
    double onLight = 0, offLight = 0;
    for (size_t i = 0; i < off.size(); ++i) {
      ASSERT_EQ(off[i].A, on[i].A) << "pixel " << i;
      if (off[i].A == 0) continue;
      EXPECT_TRUE(off[i].R == off[i].G && off[i].G == off[i].B) << "pixel " << i;
      // Luma with the 0.299/0.587/0.114 weights, scaled by alpha. The disabled side uses G alone,
      // since its R, G and B are equal.
      onLight += (0.299 * on[i].R + 0.587 * on[i].G + 0.114 * on[i].B) * on[i].A;
      offLight += double(off[i].G) * off[i].A;
    }
    EXPECT_GT(offLight, onLight);
  }
}

}  // namespace toolBarImages_test
