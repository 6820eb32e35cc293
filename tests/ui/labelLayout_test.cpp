/*
 * Checks where a label edit's caption goes for each alignment, and the text-format flags used to
 * draw it. Left keeps 3 pixels on the left and 4 on the right, right is the mirror image, and
 * centre takes the full width.
 */
#include "main/ui/labelLayout.h"

#include <gtest/gtest.h>

#include "main/raster/ttc.h"

namespace {

TEST(LabelLayout, CaptionRectOfALabelEdit) {
  const struct {
    int32_t w, h;
    TAlignment alignment;
    sRect want;
  } cases[] = {
      {36, 16, TAlignment::taLeftJustify, sRect{3, 2, 32, 18}},
      {36, 16, TAlignment::taRightJustify, sRect{4, 2, 33, 18}},
      {36, 16, TAlignment::taCenter, sRect{0, 2, 36, 18}},
      {5, 10, TAlignment::taLeftJustify, sRect{3, 2, 1, 12}},  // too narrow: nothing shows
  };
  for (const auto& c : cases) {
    const sRect r = LabelEditCaptionRect(c.w, c.h, c.alignment);
    SCOPED_TRACE(int(c.alignment));
    EXPECT_EQ(r.x0, c.want.x0);
    EXPECT_EQ(r.y0, c.want.y0);
    EXPECT_EQ(r.x1, c.want.x1);
    EXPECT_EQ(r.y1, c.want.y1);
  }
}

TEST(LabelLayout, CaptionFormatBySide) {
  // The left format adds no side flag, since DT_LEFT is zero in the Win32 flags.
  EXPECT_EQ(CaptionTextFormat(TAlignment::taLeftJustify), DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(CaptionTextFormat(TAlignment::taRightJustify), DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT);
  EXPECT_EQ(CaptionTextFormat(TAlignment::taCenter), DT_SINGLELINE | DT_NOPREFIX | DT_CENTER);
}

}  // namespace
