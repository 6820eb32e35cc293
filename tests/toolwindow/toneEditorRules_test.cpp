#include "main/toolwindow/toneEditorRules.h"

#include <gtest/gtest.h>

#include "main/ui/numMngr.h"

namespace tone_editor_rules_test {

// The pattern controls to the tone's attributes and back: the interval is
// made as dpi at 40 lines and shown as dpi / line, the blur stored rounded
// and named truncated.
TEST(ToneEditorRules, ControlsToAttributesAndName) {
  const struct {
    float lineWidth, blur;
    float dpi;
    int32_t band;
    const char* name;
  } cases[] = {
      {8, 10, 320, 10, "円(網) 8px 0° 10, 10%"},   {5.5f, 10, 220, 10, "円(網) 5.5px 0° 10, 10%"},
      {8, 2.5f, 320, 3, "円(網) 8px 0° 10, 2%"},   {8, 2.4f, 320, 2, "円(網) 8px 0° 10, 2%"},
      {128, 0, 5120, 0, "円(網) 128px 0° 10, 0%"},
  };
  for (const auto& c : cases) {
    TToneControls controls;
    controls.LineWidth = c.lineWidth;
    controls.Blur = c.blur;
    controls.Name = "typed";
    const SToneAttr attr = ToneAttrOfControls(controls);
    EXPECT_EQ(attr.dpi, c.dpi) << c.name;
    EXPECT_EQ(attr.line, 40.0f) << c.name;
    EXPECT_EQ(attr.band, c.band) << c.name;
    EXPECT_EQ(attr.name, "typed");
    EXPECT_TRUE(attr.genName);
    EXPECT_EQ(ToneAutoName(controls), c.name);
  }
  TToneControls other;
  other.Pattern = tptRhomboid;
  other.Degree = 45.9f;
  other.Density = 99.9f;
  EXPECT_EQ(ToneAutoName(other), "菱形 8px 45° 99, 10%");

  // A stored tone of 300 dpi at 55 lines shows 5.455 px; no lines shows 8.
  SToneAttr stored = ToneEditorStartAttr();
  EXPECT_EQ(FormatNumber("%1.4g", ToneLineWidthOf(stored)), "5.455");
  stored.line = 0;
  EXPECT_EQ(ToneLineWidthOf(stored), 8.0f);
}

TEST(ToneEditorRules, ControlsOfAToneAndOfAPattern) {
  CToneMngr tones;
  SToneAttr attr = ToneEditorStartAttr();
  attr.pattern = tptCross;
  attr.percent = 30;
  attr.degree = 15;
  attr.band = 4;
  attr.genName = false;
  attr.name = "mine";
  std::unique_ptr<CPat8Tone> tone = tones.createTone(attr, true, nullptr);
  ASSERT_NE(tone, nullptr);
  const TToneControls fromTone = ToneControlsOf(*tone);
  EXPECT_EQ(fromTone.Pattern, tptCross);
  EXPECT_FLOAT_EQ(fromTone.LineWidth, 300.0f / 55.0f);
  EXPECT_EQ(fromTone.Density, 30.0f);
  EXPECT_EQ(fromTone.Degree, 15.0f);
  EXPECT_EQ(fromTone.Blur, 4.0f);
  EXPECT_FALSE(fromTone.AutoName);
  EXPECT_EQ(fromTone.Name, "mine");

  TChannel picture(20, 8);
  picture.PixelFill(200);
  std::unique_ptr<CPat8> pattern = MakePatternOfPicture(tones, picture, "photo");
  ASSERT_NE(pattern, nullptr);
  EXPECT_EQ(pattern->zoom, 100);
  const TToneControls fromPattern = ToneControlsOf(*pattern);
  EXPECT_EQ(fromPattern.Pattern, tptRound);
  EXPECT_EQ(fromPattern.LineWidth, 8.0f);
  EXPECT_EQ(fromPattern.Density, 10.0f);
  EXPECT_EQ(fromPattern.Degree, 0.0f);
  EXPECT_EQ(fromPattern.Blur, 10.0f);
  EXPECT_FALSE(fromPattern.AutoName);
  EXPECT_EQ(fromPattern.Name, "photo");

  // The scale's range: a tone of 300 dpi at 55 lines zooms 64 to 2337 %,
  // cut to 200; a 20 x 8 pattern from 125 %, which the scale lowers to 100.
  const TToneViewRanges toneRanges = ToneViewRangesOf(*tone);
  EXPECT_EQ(toneRanges.Scale.min, 64);
  EXPECT_EQ(toneRanges.Scale.max, 200);
  EXPECT_EQ(toneRanges.Offset.x, 100);
  EXPECT_EQ(toneRanges.Offset.y, 100);
  const TToneViewRanges patternRanges = ToneViewRangesOf(*pattern);
  EXPECT_EQ(patternRanges.Scale.min, 100);
  EXPECT_EQ(patternRanges.Scale.max, 200);
  EXPECT_EQ(patternRanges.Offset.x, 20);
  EXPECT_EQ(patternRanges.Offset.y, 8);

  TChannel empty;
  EXPECT_EQ(MakePatternOfPicture(tones, empty, "none"), nullptr);

  SetToneViewValues(*pattern, true, 3.5f, 2.4f, 149.5f);
  EXPECT_TRUE(pattern->Fnega);
  EXPECT_EQ(pattern->ofs.x, 4);
  EXPECT_EQ(pattern->ofs.y, 2);
  EXPECT_EQ(pattern->zoom, 150);
}

// The working tone takes the place of the tone it was made from: the order,
// the count and the other tones stay; the copy is of the working tone's kind
// under an identity of its own.
class ToneReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tones.createTestTones();
    ASSERT_GE(tones.appendTone(ToneEditorStartAttr(), true, nullptr), 0);
    ASSERT_EQ(tones.count(), 3);
    ASSERT_EQ(tones.setCurPat(1), 1);
    tones.SetModified(false);
  }
  CToneMngr tones;
};

TEST_F(ToneReplaceTest, KeepsTheIndexAndTheOtherTones) {
  TToneControls controls;
  controls.LineWidth = 5.5f;
  std::unique_ptr<CPat8> work = MakeToneOfControls(tones, controls);
  ASSERT_NE(work, nullptr);
  const CPatObj* first = tones.getPattern(0);
  const CPatObj* last = tones.getPattern(2);
  for (const int32_t index : {1, 0, 2}) {
    ASSERT_TRUE(ReplaceToneAt(tones, index, *work)) << index;
    EXPECT_EQ(tones.count(), 3);
    const auto* placed = dynamic_cast<const CPat8Tone*>(tones.getPattern(index));
    ASSERT_NE(placed, nullptr) << index;
    EXPECT_NE(placed, work.get());
    EXPECT_NE(placed->id(), work->id());
    EXPECT_EQ(placed->toneAttr.dpi, 220.0f);
    EXPECT_EQ(tones.getCurIndex(), 1) << index;
    EXPECT_NE(tones.workingPattern(), nullptr);
    EXPECT_TRUE(tones.isModified());
    if (index == 1) {
      EXPECT_EQ(tones.getPattern(0), first);
      EXPECT_EQ(tones.getPattern(2), last);
    }
  }
  // The working tone follows the current one.
  EXPECT_EQ(tones.workingPattern()->name(), tones.getPattern(1)->name());
}

TEST_F(ToneReplaceTest, APatternStaysAPatternAndBadIndicesChangeNothing) {
  TChannel picture(16, 16);
  picture.PixelFill(90);
  std::unique_ptr<CPat8> work = MakePatternOfPicture(tones, picture, "photo");
  ASSERT_NE(work, nullptr);
  ASSERT_TRUE(ReplaceToneAt(tones, 2, *work));
  const CPatObj* placed = tones.getPattern(2);
  EXPECT_EQ(dynamic_cast<const CPat8Tone*>(placed), nullptr);
  EXPECT_EQ(placed->name(), "photo");
  EXPECT_EQ(static_cast<const CPat8*>(placed)->channel().getColor(3, 3), 90);

  tones.SetModified(false);
  for (const int32_t index : {-1, 3}) {
    EXPECT_FALSE(ReplaceToneAt(tones, index, *work));
    EXPECT_EQ(tones.count(), 3);
    EXPECT_FALSE(tones.isModified());
  }

  // The only tone of a collection can be replaced too.
  CToneMngr single;
  ASSERT_EQ(single.appendTone(ToneEditorStartAttr(), true, nullptr), 0);
  ASSERT_EQ(single.setCurPat(0), 0);
  ASSERT_TRUE(ReplaceToneAt(single, 0, *work));
  EXPECT_EQ(single.count(), 1);
  EXPECT_EQ(single.getCurIndex(), 0);
  EXPECT_EQ(single.getPattern(0)->name(), "photo");
}

// Dark pixels are ink: black gives 255, white 0, the weights truncated.
TEST(ToneEditorRules, PictureIsInvertedLuminance) {
  TMTC image(3, 1);
  const Cardinal colours[3] = {0xFF000000u, 0xFFFFFFFFu, 0x00FF0000u};
  for (int32_t x = 0; x < 3; ++x)
    image.pixelAt(x, 0)->all = colours[x];
  TChannel picture;
  ASSERT_TRUE(TonePictureOfImage(image, picture));
  ASSERT_EQ(picture.Width(), 3);
  ASSERT_EQ(picture.Height(), 1);
  EXPECT_EQ(picture.getColor(0, 0), 255);
  EXPECT_EQ(picture.getColor(1, 0), 0);
  EXPECT_EQ(picture.getColor(2, 0), 255 - (255 * 19595 >> 16));

  TMTC none;
  TChannel kept(2, 2);
  kept.PixelFill(7);
  EXPECT_FALSE(TonePictureOfImage(none, kept));
  EXPECT_EQ(kept.Width(), 2);
  EXPECT_EQ(kept.getColor(1, 1), 7);
}

// A picture that fits is drawn 1:1 in the middle; a wider one is shrunk to
// the surface's width, each pixel the mean of its samples, ink dark.
TEST(ToneEditorRules, ShapeBoxDrawing) {
  const TColor32 clear = MakeColor32(1, 2, 3, 4);
  const auto dump = [](const TMemoryGraphic& s) {
    std::string out;
    for (int32_t y = 0; y < s.Height(); ++y) {
      for (int32_t x = 0; x < s.Width(); ++x) {
        const TColor32 c = *s.Seek(x, y);
        out += c.a == 4 ? '.' : c.g == 0 ? '#' : c.g == 255 ? ' ' : '+';
      }
      out += '\n';
    }
    return out;
  };

  TChannel small(2, 2);
  small.PixelFill(0);
  *small.seek(0, 0) = 255;
  TMemoryGraphic surface(4, 4, clear);
  DrawTonePicture(small, surface);
  EXPECT_EQ(dump(surface), "....\n.# .\n.  .\n....\n");

  // 8 x 2, the left half ink, into 4 x 4: 4 x 1 at row 1.
  TChannel wide(8, 2);
  wide.PixelFill(0);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x)
      *wide.seek(x, y) = 255;
  TMemoryGraphic shrunk(4, 4, clear);
  DrawTonePicture(wide, shrunk);
  EXPECT_EQ(dump(shrunk), "....\n##  \n....\n....\n");

  // Alternate ink columns average to grey when shrunk by two.
  TChannel stripes(8, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      *stripes.seek(x, y) = x % 2 == 0 ? 255 : 0;
  TMemoryGraphic grey(4, 4, clear);
  DrawTonePicture(stripes, grey);
  EXPECT_EQ(dump(grey), "++++\n++++\n++++\n++++\n");
  EXPECT_EQ(grey.Seek(0, 0)->g, 255 - 255 * 8 / 16);
}

}  // namespace tone_editor_rules_test
