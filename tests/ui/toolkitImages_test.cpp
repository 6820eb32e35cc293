/*
 * Tests the toolkit's shared pictures: the gradient marker drawn as text art, the grabber icons
 * loaded once through a caller's loader, freed by EndToolkitImages, and a grabber that draws
 * whichever icons are loaded at the moment it redraws. The loaded state is process-wide, so the
 * fixture clears it around each test and order within a test matters: start, check, end, start
 * again.
 */
#include "main/ui/toolkitImages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/ui/appearance.h"

namespace {

// Ends whatever a test started, so that each starts from none.
struct ToolkitImages : ::testing::Test {
  void SetUp() override { EndToolkitImages(); }
  void TearDown() override { EndToolkitImages(); }
};

// Maps a marker pixel to a letter: ' ' transparent, 'o' outline, 'r' ring, 'f' fill, '?' anything
// else. The colour is compared with its alpha forced to 255, so only the alpha check decides
// opacity.
char Class(TColor32 p, bool selected) {
  if (p.a == 0) return ' ';
  TColor32 q = p;
  q.a = 255;
  TColor32 outline = selected ? SysColor32WindowFrame : SysColor32GrayText;
  TColor32 ring = selected ? SysColor32HighlightText : SysColor32BtnFace;
  TColor32 fill = selected ? SysColor32Highlight : SysColor32GrayText;
  // Selected markers must be opaque and unselected ones alpha 170; any other alpha reads '?'.
  if (p.a != (selected ? 255 : 170)) return '?';
  if (q == outline) return 'o';
  if (q == ring) return 'r';
  if (q == fill) return 'f';
  return '?';
}

TEST_F(ToolkitImages, MarkersAsTextArt) {
  TMemoryGraphic m;
  MakeGradientMarkerImage(m, true, false);
  ASSERT_EQ(m.Width(), 15);
  std::string art;
  for (int32_t y = 0; y < 15; ++y) {
    for (int32_t x = 0; x < 15; ++x)
      art += Class(*m.Seek(x, y), true);
    art += '\n';
  }
  EXPECT_EQ(art,
            "       o       \n"
            "      oro      \n"
            "     orrro     \n"
            "    orrfrro    \n"
            "   orrfffrro   \n"
            "  orrfffffrro  \n"
            " orrfffffffrro \n"
            "orrfffffffffrro\n"
            " orrfffffffrro \n"
            "  orrfffffrro  \n"
            "   orrfffrro   \n"
            "    orrfrro    \n"
            "     orrro     \n"
            "      oro      \n"
            "       o       \n");
  // Outline is tested before fill in Class, so an unselected grey fill reads 'o' too.
  MakeGradientMarkerImage(m, false, true);
  std::string column, row;
  for (int32_t y = 0; y < 15; ++y)
    column += Class(*m.Seek(7, y), false);
  for (int32_t x = 0; x < 15; ++x)
    row += Class(*m.Seek(x, 4), false);
  EXPECT_EQ(column, "ooooooooooooooo");
  // Unselected, outline and fill are both grey text.
  EXPECT_EQ(row, "   orrooorro   ");
}

TEST_F(ToolkitImages, StartLoadsEveryIconOnceAndEndFreesThem) {
  EXPECT_FALSE(ToolkitImagesStarted());
  EXPECT_FALSE(GradientMarkerImage(true, true).GetPrepared());
  for (const TMTC* icon : GrabberIconImages())
    EXPECT_EQ(icon, nullptr);

  std::vector<std::string> asked;
  // The loader records each name in order and fails exactly one; otherwise success is whether the
  // icon could be sized.
  auto loader = [&](std::string_view name, TMTC& image) {
    asked.emplace_back(name);
    if (name == "Grabber_FlipHorizon_Press_normal") return false;
    return image.Resize(kGrabberIconSide, kGrabberIconSide);
  };
  // One failed icon makes Start return false, yet the images count as started and the rest stay
  // loaded.
  EXPECT_FALSE(StartToolkitImages(loader));  // one icon failed
  EXPECT_TRUE(ToolkitImagesStarted());
  EXPECT_EQ(asked, (std::vector<std::string>{
                       "Grabber_ZoomCancel_normal", "Grabber_ZoomCancel_active",
                       "Grabber_ActualPixel_normal", "Grabber_ActualPixel_active",
                       "Grabber_FlipHorizon_normal", "Grabber_FlipHorizon_active",
                       "Grabber_FlipHorizon_Press_normal", "Grabber_FlipHorizon_Press_active"}));
  // The names come in normal/active pairs; the pair holding the failed name is slot 3, the only
  // null one.
  const TGrabberIcons icons = GrabberIconImages();
  for (int i = 0; i < kGrabberIconCount; ++i)
    EXPECT_EQ(icons[size_t(i)] == nullptr, i == 3) << i;
  EXPECT_EQ(GradientMarkerImage(false, true).Width(), kGradientMarkerSide);

  asked.clear();
  // A second Start without End neither loads nor calls the loader.
  EXPECT_FALSE(StartToolkitImages(loader));  // once per process
  EXPECT_TRUE(asked.empty());

  EndToolkitImages();
  EXPECT_FALSE(ToolkitImagesStarted());
  EXPECT_FALSE(GradientMarkerImage(false, false).GetPrepared());
  EXPECT_EQ(GrabberIconImages()[0], nullptr);
  // After End a new Start succeeds; the loader need not match kGrabberIconSide.
  EXPECT_TRUE(
      StartToolkitImages([](std::string_view, TMTC& image) { return image.Resize(21, 21); }));
  EXPECT_EQ(GrabberIconResourceName(8), "");
  EXPECT_EQ(GrabberIconResourceName(-1), "");
}

// A grabber draws with the icons there are when it draws: made before the
// pictures were loaded it shows them, and after they were freed none (it
// kept pointers to them once).
TEST_F(ToolkitImages, GrabberDrawsTheIconsLoadedAtDrawingTime) {
  TGrabberModel grabber;
  const TGrabberLayout& L = grabber.Layout();
  auto iconPixel = [&] {
    return *grabber.Image().Seek(L.IconRect[0].x0 + 2, L.IconRect[0].y0 + 2);
  };
  const TColor32 without = iconPixel();
  // Fills each icon with one opaque colour so a single pixel shows whether it was drawn.
  ASSERT_TRUE(StartToolkitImages([](std::string_view, TMTC& image) {
    if (!image.Resize(kGrabberIconSide, kGrabberIconSide)) return false;
    for (int32_t y = 0; y < kGrabberIconSide; ++y)
      for (int32_t x = 0; x < kGrabberIconSide; ++x)
        image.pixelAt(x, y)->all = 0xFF102030u;
    return true;
  }));
  grabber.DrawImages();
  EXPECT_EQ(iconPixel().bgra(), 0xFF102030u);
  EndToolkitImages();
  // Both calls change the hovered part and so redraw; by then the icons are freed, so the icon
  // pixel returns to its first look.
  EXPECT_TRUE(grabber.SetActivePart(gcZoomCancel));  // a hover redraw
  EXPECT_TRUE(grabber.SetActivePart(gcNone));
  EXPECT_EQ(iconPixel(), without);
}

}  // namespace
