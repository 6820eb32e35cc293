/*
 * Tests ComposePresetPreview, which draws a shadow-coloured outline with a window-coloured line
 * inside it. It then copies the work surface into the area inset by two, over a checkerboard when
 * asked. The outline keeps the image's alpha, and the copied work brings its own. An image without
 * pixels draws nothing, while work without pixels still gets a frame.
 */
#include "main/ui/presetPreviewLook.h"

#include <gtest/gtest.h>

#include "main/ui/appearance.h"

namespace {

// Drops the top byte of bgra(), so colours compare without alpha.
uint32_t Rgb(TColor32 c) {
  return c.bgra() & 0x00FFFFFFu;
}

TEST(PresetPreviewLook, PreviewRectIsInsetByTwo) {
  const sRect r = PresetPreviewRect(30, 20);
  EXPECT_EQ(r.x0, 2);
  EXPECT_EQ(r.y0, 2);
  EXPECT_EQ(r.x1, 28);
  EXPECT_EQ(r.y1, 18);
  const sRect none = PresetPreviewRect(4, 10);
  // Width 4 leaves 2 - 2 = 0 columns.
  EXPECT_EQ(none.x1 - none.x0, 0);
}

TEST(PresetPreviewLook, OutlinesKeepAlphaAndWorkIsCopiedPlain) {
  // Alpha 77 on the image shows which writes keep the image's alpha.
  TMemoryGraphic image(12, 10, MakeColor32(1, 2, 3, 77));
  ASSERT_TRUE(image.Clear());
  TMemoryGraphic work(8, 6, MakeColor32(40, 50, 60, 100));
  ASSERT_TRUE(work.Clear());
  // The default look has no checkerboard, so the work is copied without blending.
  ASSERT_TRUE(ComposePresetPreview(image, work, TPresetPreviewLook{}));
  EXPECT_EQ(Rgb(image.GetPixelClamped(0, 0)), Rgb(SysColor32BtnShadow));
  EXPECT_EQ(image.GetPixelClamped(0, 0).a, 77);
  EXPECT_EQ(Rgb(image.GetPixelClamped(11, 9)), Rgb(SysColor32BtnShadow));
  EXPECT_EQ(Rgb(image.GetPixelClamped(1, 1)), Rgb(SysColor32Window));
  EXPECT_EQ(image.GetPixelClamped(1, 1).a, 77);
  // Unblended: the work's own alpha too.
  EXPECT_EQ(image.GetPixelClamped(2, 2), MakeColor32(40, 50, 60, 100));
  // The 8 x 6 work fills exactly the inner area of a 12 x 10 image, so (9, 7) is its last pixel.
  EXPECT_EQ(image.GetPixelClamped(9, 7), MakeColor32(40, 50, 60, 100));
}

TEST(PresetPreviewLook, CheckerboardShowsThroughTransparentWork) {
  TMemoryGraphic image(16, 16, Color32Black);
  ASSERT_TRUE(image.Clear());
  TMemoryGraphic work(12, 12, Color32Clear);
  ASSERT_TRUE(work.Clear());
  // One opaque red pixel in the second cell row.
  work.SetPixel(5, 5, Color32Red);
  TPresetPreviewLook look;
  look.UseCheckBoard = true;
  ASSERT_TRUE(ComposePresetPreview(image, work, look));
  // Cells of 4 from the inner top-left (2, 2): white first, grey 204 next.
  EXPECT_EQ(Rgb(image.GetPixelClamped(2, 2)), 0xFFFFFFu);
  EXPECT_EQ(Rgb(image.GetPixelClamped(5, 5)), 0xFFFFFFu);
  EXPECT_EQ(Rgb(image.GetPixelClamped(6, 2)), 0xCCCCCCu);
  EXPECT_EQ(Rgb(image.GetPixelClamped(2, 6)), 0xCCCCCCu);
  EXPECT_EQ(Rgb(image.GetPixelClamped(6, 6)), 0xFFFFFFu);
  // Work pixel (5, 5) lands at image (7, 7) because the inner area starts at (2, 2), and opaque
  // red covers the checker there.
  EXPECT_EQ(Rgb(image.GetPixelClamped(7, 7)), 0xFF0000u);
  // The alpha beneath is kept.
  EXPECT_EQ(image.GetPixelClamped(7, 7).a, 255);
}

TEST(PresetPreviewLook, UnpreparedSurfacesDrawNothing) {
  TMemoryGraphic image;
  TMemoryGraphic work(4, 4, Color32Red);
  // An image without pixels gives false.
  EXPECT_FALSE(ComposePresetPreview(image, work, TPresetPreviewLook{}));
  // A work surface without pixels leaves the frame alone.
  TMemoryGraphic framed(10, 10, Color32Black);
  ASSERT_TRUE(framed.Clear());
  TMemoryGraphic empty;
  // An empty work still succeeds, and the inner pixel keeps its black.
  EXPECT_TRUE(ComposePresetPreview(framed, empty, TPresetPreviewLook{}));
  EXPECT_EQ(framed.GetPixelClamped(5, 5), Color32Black);
}

}  // namespace
