/*
 * Tests the preset thumbnails: a gradation or a tone drawn into a TMemoryGraphic, with a TMTC as
 * scratch buffer. Each test clears the work graphic to its colour first. A missing gradation gives
 * transparent black, and a missing or unbuildable tone leaves the cleared colour as it was.
 */
#include "main/brush/presetPreviewRender.h"

#include <gtest/gtest.h>

#include "main/raster/channel.h"

namespace {

// Sets each channel by name, so the result does not depend on how sRGBA lays out its bytes.
sRGBA Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  sRGBA c;
  c.R = r;
  c.G = g;
  c.B = b;
  c.A = a;
  return c;
}

TEST(GradationThumbnail, WithoutAGradationTransparentBlackElseTheGradation) {
  TMemoryGraphic work(11, 3, Color32White);
  ASSERT_TRUE(work.Clear());
  TMTC buffer;
  SGradAttr attr{false, gtLinear, gmNormal, grTimes, 1};
  // A null gradation still succeeds and gives the buffer the width of the work graphic.
  ASSERT_TRUE(RenderGradationPreview(work, buffer, nullptr, attr));
  EXPECT_EQ(buffer.Width(), 11);
  EXPECT_EQ(work.GetPixelClamped(5, 1), Color32Clear);

  const CGradObj bw(Rgba(0, 0, 0, 255), Rgba(255, 255, 255, 255), u"bw");
  ASSERT_TRUE(RenderGradationPreview(work, buffer, &bw, attr));
  EXPECT_EQ(work.GetPixelClamped(0, 0), Color32Black);
  // Across 11 pixels, column 5 lies halfway between black and white.
  EXPECT_EQ(work.GetPixelClamped(5, 2), MakeColor32(127, 127, 127, 255));
  EXPECT_EQ(work.GetPixelClamped(10, 1), Color32White);

  TMemoryGraphic none;
  // A work graphic with no pixels fails.
  EXPECT_FALSE(RenderGradationPreview(none, buffer, &bw, attr));
}

TEST(ToneThumbnail, ImageToneTilesFromItsOffsetAtItsZoom) {
  // A 2 x 1 tone: value 200 then 0, zoomed to 4 x 2, offset 1 to the right.
  CPat8 tone(2, 1, 0);
  TChannel image(2, 1);
  *image.seek(0, 0) = 200;
  *image.seek(1, 0) = 0;
  ASSERT_TRUE(tone.copyImage(image));
  tone.zoom = 200;
  tone.ofs = TPoint{1, 0};
  TMemoryGraphic work(8, 2, Color32White);
  ASSERT_TRUE(work.Clear());
  TMTC buffer;
  CToneMaker maker;
  ASSERT_TRUE(RenderTonePreview(work, buffer, maker, &tone));
  // x - 1 wrapped into 0..3: x = 0 reads scaled column 3 (value 0).
  const uint8_t want[8] = {255, 55, 55, 255, 255, 55, 55, 255};
  // A positive tone draws 255 minus the tone value: 200 becomes 55 and 0 becomes 255.
  for (int32_t x = 0; x < 8; ++x) {
    EXPECT_EQ(work.GetPixelClamped(x, 1), MakeColor32(want[x], want[x], want[x], 255)) << x;
  }
  // A negative tone shows the values themselves, multiplied into the work.
  tone.Fnega = true;
  work.SetColor(MakeColor32(255, 128, 255, 40));
  ASSERT_TRUE(work.Clear());
  ASSERT_TRUE(RenderTonePreview(work, buffer, maker, &tone));
  // The work colour is scaled by the value over 255, and its alpha is kept: 128 × 200 / 255 gives
  // 100.
  EXPECT_EQ(work.GetPixelClamped(1, 0), MakeColor32(200, 100, 200, 40));
  EXPECT_EQ(work.GetPixelClamped(0, 0), MakeColor32(0, 0, 0, 40));
}

TEST(ToneThumbnail, MissingOrUnmadeTonesLeaveWhite) {
  TMemoryGraphic work(6, 6, MakeColor32(90, 80, 70, 255));
  TMTC buffer;
  CToneMaker maker;
  // Checks that every pixel still holds the colour that Clear filled in.
  const auto untouched = [&] {
    for (int32_t y = 0; y < 6; ++y)
      for (int32_t x = 0; x < 6; ++x)
        if (work.GetPixelClamped(x, y) != MakeColor32(90, 80, 70, 255)) return false;
    return true;
  };
  ASSERT_TRUE(work.Clear());
  ASSERT_TRUE(RenderTonePreview(work, buffer, maker, nullptr));
  EXPECT_TRUE(untouched());

  // A zoom that scales the image to nothing.
  CPat8 tiny(3, 3, 0);
  TChannel ink(3, 3);
  ink.PixelFill(255);
  ASSERT_TRUE(tiny.copyImage(ink));
  // Zoom 10 shrinks the 3 x 3 image to nothing. RenderTonePreview still succeeds but draws
  // nothing.
  tiny.zoom = 10;
  ASSERT_TRUE(RenderTonePreview(work, buffer, maker, &tiny));
  EXPECT_TRUE(untouched());

  // A generated tone whose ruling is 0 cannot be built.
  CPat8Tone generated;
  generated.toneAttr.pattern = tptSimpleDot;
  generated.toneAttr.dpi = 600;
  generated.toneAttr.line = 0;
  generated.toneAttr.percent = 50;
  ASSERT_TRUE(RenderTonePreview(work, buffer, maker, &generated));
  EXPECT_TRUE(untouched());
}

TEST(ToneThumbnail, GeneratedToneShowsItsHalftone) {
  CPat8Tone tone;
  tone.toneAttr.pattern = tptSimpleDot;
  tone.toneAttr.dpi = 800;
  tone.toneAttr.line = 100;  // pitch 8 at zoom 100
  tone.toneAttr.percent = 50;
  tone.toneAttr.degree = 0;
  tone.ofs = TPoint{3, 2};
  TMemoryGraphic work(16, 16, Color32White);
  ASSERT_TRUE(work.Clear());
  TMTC buffer;
  CToneMaker maker;
  ASSERT_TRUE(RenderTonePreview(work, buffer, maker, &tone));
  CToneMaker reference;
  // The reference uses the pitch the preview is expected to derive, with the same pattern, percent
  // and angle.
  ASSERT_TRUE(reference.buildTone(tptSimpleDot, 8.0f, 0, 50, 0));
  int32_t dark = 0;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) {
      // Shifting by the tone's offset (3, 2) lines the reference up with the preview. Each pixel
      // should be 255 minus the tone value.
      const uint8_t g = uint8_t(255 - reference.getTone(x - 3, y - 2));
      EXPECT_EQ(work.GetPixelClamped(x, y), MakeColor32(g, g, g, 255)) << x << "," << y;
      dark += g < 128 ? 1 : 0;
    }
  // Some but not all pixels are dark, so the dot pattern is really there and not flat.
  EXPECT_GT(dark, 0);
  EXPECT_LT(dark, 256);
}

}  // namespace
