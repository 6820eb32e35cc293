// A text layer's text drawn again, rescaled and inverted.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "main/layers/Layer.h"
#include "main/layers/layerGeometry.h"
#include "main/layers/undoUty.h"
#include "main/text/textRender.h"
#include "tests/support/fontText.h"
#include "tests/support/imageRows.h"

namespace {

using testsupport::FontTextList;

// Creates a text-typed layer of the given size with a matching view size, so each test starts from
// a text layer whose text images exist but hold no text; a failed createLayer is reported, yet the
// layer is still returned.
std::unique_ptr<CLayerData> MakeTextLayer(int32_t w, int32_t h) {
  auto layer = std::make_unique<CLayerData>(0, false);
  EXPECT_TRUE(layer->createLayer(w, h, LM_STD, ltText));
  layer->viewSize = sSize{w, h};
  return layer;
}

// Two characters with hand-made coverage images and metrics (no fonts).
std::unique_ptr<TFontList> SyntheticList() {
  // Both entries get the same metrics (a 7 x 9 black box, origin (1, 9), advance 10, ascent 12)
  // and a 10 x 12 coverage image filled from x and y. Only the colour differs, so the pair lays
  // out as two cells 10 pixels apart without loading any font.
  auto list = std::make_unique<TFontList>();
  for (int32_t i = 0; i < 2; ++i) {
    auto e = std::make_unique<TEditTextData>();
    e->FCharacter = char16_t(u'a' + i);
    e->FFontData = std::make_unique<TFontData>(TFont{});
    e->FFontData->FTextInfo.tmAscent = 12;
    GLYPHMETRICS& gm = e->FFontData->FGlyphInfo;
    gm.gmBlackBoxX = 7;
    gm.gmBlackBoxY = 9;
    gm.gmptGlyphOrigin = POINT{1, 9};
    gm.gmCellIncX = 10;
    e->FStyleData.color.all = i == 0 ? 0xFF2040C0u : 0xFFC04020u;
    e->FMask = std::make_unique<TChannel>(10, 12);
    for (int32_t y = 0; y < 12; ++y)
      for (int32_t x = 0; x < 10; ++x) *e->FMask->seek(x, y) = uint8_t(x * 25 + y * 3);
    list->Add(std::move(e));
  }
  return list;
}

// The text box and level-0 text image of a list anchored at anchor, drawn
// afresh: what a text layer should hold.
struct SDrawnText {
  // Text box in layer coordinates, taken from CalcTextLayerRect as x, y, width and height.
  sBox box{};
  // Level-0 text image, sized to the box rounded up to multiples of 16.
  TMTC image;
};
// Computes the reference a layer must hold after a redraw or resize: the text rectangle around the
// anchor, an image filled with background, and the text drawn into it.
SDrawnText DrawAfresh(const TFontList& list, TPoint anchor, Cardinal background) {
  SDrawnText d;
  sRect r{};
  EXPECT_TRUE(CalcTextLayerRect(list, anchor, r));
  d.box = sBox{{{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0}}};
  // Rounds each side up to a multiple of 16, so a 37 x 20 box gives a 48 x 32 image; a side that
  // is already a multiple, such as 32, stays 32.
  const int32_t w = (d.box.w + 15) / 16 * 16, h = (d.box.h + 15) / 16 * 16;
  EXPECT_TRUE(d.image.Resize(w, h));
  d.image.PixelFill(background);
  // Drawing is relative to the box, so anchor (20, 30) in a box at (15, 18) draws from (5, 12).
  const TPoint at{anchor.x - d.box.x, anchor.y - d.box.y};
  sRect drawn{at.x, at.y, at.x, at.y};
  EXPECT_TRUE(DrawTextLayerImage(list, at, drawn, &d.image));
  return d;
}

// Every level k must hold an image whose size is the rounded box shifted right by k. A 40 x 20 box
// gives 48 x 32 at level 0 and 24 x 16 at level 1.
void ExpectTextImageSizes(const CLayerData& layer) {
  const int32_t w = (layer.textBox().w + 15) / 16 * 16, h = (layer.textBox().h + 15) / 16 * 16;
  for (int32_t k = 0; k < CLayerData::kLevelCount; ++k) {
    ASSERT_NE(layer.GetTextImage(k), nullptr);
    EXPECT_EQ(layer.GetTextImage(k)->Width(), w >> k) << k;
    EXPECT_EQ(layer.GetTextImage(k)->Height(), h >> k) << k;
  }
}

// The layer must drop stale images of the wrong size, clear to 0 and draw the text at the anchor
// inside the box, matching DrawAfresh on a 0 background.
TEST(LayerText, RedrawClearsTheTextImagesAndDrawsAtTheAnchorInTheBox) {
  auto layer = MakeTextLayer(64, 48);
  auto list = SyntheticList();
  const TPoint anchor{20, 30};
  SDrawnText expected = DrawAfresh(*list, anchor, 0);
  (void)layer->setTextList(std::move(list));
  layer->setTextDstPos(anchor);
  layer->setTextBox(expected.box);
  // Stale pixels in every level.
  for (int32_t k = 0; k < CLayerData::kLevelCount; ++k) {
    // Every level is shrunk to 32 >> k by 16 >> k and filled with opaque green, so a redraw that
    // reused these sizes or pixels would fail the comparisons below.
    ASSERT_TRUE(layer->GetTextImage(k)->Resize(32 >> k, 16 >> k));
    layer->GetTextImage(k)->PixelFill(0xFF00FF00u);
  }
  ASSERT_TRUE(layer->redrawText());
  EXPECT_TRUE(testsupport::SameImage(*layer->GetTextImage(0), expected.image));
  // The reduced images follow level 0.
  const TMTC& l1 = *layer->GetTextImage(1);
  // Level 1 holds 0 rather than green at (15, 7), and the scan below requires a non-zero pixel, so
  // the reduced level is rebuilt from the new text and not just cleared.
  EXPECT_EQ(l1.getColor(15, 7), 0u);
  bool inked = false;
  for (int32_t y = 0; y < l1.Height(); ++y)
    for (int32_t x = 0; x < l1.Width(); ++x) inked |= l1.getColor(x, y) != 0;
  EXPECT_TRUE(inked);
  // A layer without text images has nothing to draw into.
  CLayerData bare(0, false);
  EXPECT_FALSE(bare.redrawText());
}

// With no list, and again with an empty list, resizeText reports success and leaves the anchor at
// (31, 17). A NaN or infinite ratio makes it fail, with the anchor and the font size (0 from the
// default TFont) left as they were.
TEST(LayerText, ResizeOfNoTextOrBadRatiosChangesNothing) {
  auto layer = MakeTextLayer(64, 48);
  layer->setTextDstPos(TPoint{31, 17});
  EXPECT_TRUE(layer->resizeText(false, true, 0.5f, 2.0f));
  (void)layer->setTextList(std::make_unique<TFontList>());
  EXPECT_TRUE(layer->resizeText(false, true, 0.5f, 2.0f));
  EXPECT_EQ(layer->textDstPos().x, 31);
  EXPECT_EQ(layer->textDstPos().y, 17);

  (void)layer->setTextList(SyntheticList());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(layer->resizeText(false, true, nan, 2.0f));
  EXPECT_FALSE(layer->resizeText(false, false, 1.0f, std::numeric_limits<float>::infinity()));
  EXPECT_EQ(layer->textDstPos().x, 31);
  EXPECT_EQ(layer->textList()->GetItem(0)->FFontData->FFont->Size, 0);
}

// Characters whose glyphs cannot be built (no font): resizing and inverting
// fail and leave the layer as it was.
TEST(LayerText, TextWhoseGlyphsCannotBeBuiltIsLeftAsItWas) {
  // The single entry has a character and a colour but no FFontData. Resizing, inverting and the
  // invert command through DoLayerCmd all return false, and the same list object, colour, anchor
  // and box remain.
  auto layer = MakeTextLayer(64, 48);
  auto list = std::make_unique<TFontList>();
  auto e = std::make_unique<TEditTextData>();
  e->FCharacter = u'x';
  e->FStyleData.color.all = 0xFF102030u;
  list->Add(std::move(e));
  const TFontList* kept = list.get();
  (void)layer->setTextList(std::move(list));
  layer->setTextDstPos(TPoint{31, 17});
  layer->setTextBox(sBox{{{30, 5, 20, 16}}});
  EXPECT_FALSE(layer->resizeText(false, false, 0.5f, 2.0f));
  EXPECT_FALSE(layer->invertTextColor());
  EXPECT_FALSE(DoLayerCmd(*layer, udcnCmdNot, sBox{{{0, 0, 64, 48}}}));
  EXPECT_EQ(layer->textList(), kept);
  EXPECT_EQ(kept->GetItem(0)->FStyleData.color.all, 0xFF102030u);
  EXPECT_EQ(layer->textDstPos().x, 31);
  EXPECT_EQ(layer->textBox().x, 30);
}

TEST(LayerText, InvertingNeedsATextLayer) {
  auto raster = std::make_unique<CLayerData>(0, false);
  ASSERT_TRUE(raster->createLayer(8, 8, LM_STD, ltRaster));
  // A raster layer has no text to invert, so the call returns false. The empty text layer below
  // returns true, as does the udcnCmdVisNot command.
  EXPECT_FALSE(raster->invertTextColor());
  // A text layer without characters inverts nothing and is drawn again.
  auto text = MakeTextLayer(8, 8);
  EXPECT_TRUE(text->invertTextColor());
  EXPECT_TRUE(DoLayerCmd(*text, udcnCmdVisNot, sBox{{{0, 0, 8, 8}}}));
}

TEST(LayerText, ResizeScalesTheAnchorAndLaysTheTextOutAgain) {
  for (const bool scaleFonts : {false, true}) {
    SCOPED_TRACE(scaleFonts);
    auto layer = MakeTextLayer(200, 100);
    auto list = FontTextList(u"Ab\r\nc", 20, 0xFF204080u);
    ASSERT_NE(list, nullptr);
    list->GetItem(0)->FStyleData.kerning = -3;
    (void)layer->setTextList(std::move(list));
    layer->setTextDstPos(TPoint{31, 17});
    // x doubles and y halves, so the anchor moves from (31, 17) to (62, 9): 31 x 2 = 62, and 17 x
    // 0.5 = 8.5 lands on 9.
    ASSERT_TRUE(layer->resizeText(true, scaleFonts, 0.5f, 2.0f));
    EXPECT_EQ(layer->textDstPos().x, 62);
    EXPECT_EQ(layer->textDstPos().y, 9);
    const TFontList& text = *layer->textList();
    // The factor farther from 1 is 2 (x); halving goes with the font scaling.
    EXPECT_EQ(text.GetItem(0)->FFontData->FFont->Size, scaleFonts ? 40 : 20);
    // With fonts scaled, a kerning of -3 halves to -1.5 and lands on -1.
    EXPECT_EQ(text.GetItem(0)->FStyleData.kerning, scaleFonts ? -1 : -3);
    // The box, every level's size and level 0 must all match a fresh layout of the resized list at
    // the new anchor.
    const SDrawnText expected = DrawAfresh(text, TPoint{62, 9}, 0x00FFFFFFu);
    EXPECT_EQ(layer->textBox().x, expected.box.x);
    EXPECT_EQ(layer->textBox().y, expected.box.y);
    EXPECT_EQ(layer->textBox().w, expected.box.w);
    EXPECT_EQ(layer->textBox().h, expected.box.h);
    ExpectTextImageSizes(*layer);
    EXPECT_TRUE(testsupport::SameImage(*layer->GetTextImage(0), expected.image));
  }
}

TEST(LayerText, InvertingFlipsTheColoursToOpaqueAndRedraws) {
  auto layer = MakeTextLayer(200, 100);
  // Inversion flips each colour channel and forces alpha to opaque: 0x80123456 becomes 0xFFEDCBA9
  // (0x12 to 0xED, 0x34 to 0xCB, 0x56 to 0xA9, alpha 0x80 to 0xFF).
  auto list = FontTextList(u"Hi", 24, 0x80123456u);
  ASSERT_NE(list, nullptr);
  (void)layer->setTextList(std::move(list));
  layer->setTextDstPos(TPoint{10, 40});
  // Resizing by 1 and 1 lays the text out and sets the box, giving a reference box that the
  // inversion must keep.
  ASSERT_TRUE(layer->resizeText(false, false, 1.0f, 1.0f));
  const sBox box = layer->textBox();
  ASSERT_TRUE(DoLayerCmd(*layer, udcnCmdNot, sBox{{{0, 0, 200, 100}}}));
  for (int32_t i = 0; i < layer->textList()->Count(); ++i)
    EXPECT_EQ(layer->textList()->GetItem(i)->FStyleData.color.all, 0xFFEDCBA9u);
  EXPECT_EQ(layer->textBox().x, box.x);
  EXPECT_EQ(layer->textDstPos().x, 10);
  const SDrawnText expected = DrawAfresh(*layer->textList(), TPoint{10, 40}, 0);
  EXPECT_TRUE(testsupport::SameImage(*layer->GetTextImage(0), expected.image));
}

TEST(LayerText, TheTypedZoomResizesTextLayers) {
  for (const int32_t textOption : {0, 1}) {
    SCOPED_TRACE(textOption);
    CLayerMngr list(4);
    auto text = MakeTextLayer(64, 48);
    auto chars = FontTextList(u"Zoom", 16, 0xFF000000u);
    ASSERT_NE(chars, nullptr);
    (void)text->setTextList(std::move(chars));
    text->setTextDstPos(TPoint{10, 30});
    ASSERT_TRUE(text->resizeText(false, false, 1.0f, 1.0f));
    ASSERT_EQ(list.insertAt(0, std::move(text)), 0);
    list.renumberIndex();
    // Zooming the 64 x 48 list to 128 x 24 doubles x and halves y, so the anchor (10, 30) becomes
    // (20, 15). A non-zero textOption also doubles the font from 16 to 32, while 0 keeps 16. The
    // zoomed layer stays a text layer with the same string, and the source layer's anchor is left
    // alone.
    auto zoomed = makeZoomLayerHQ2(list, sSize{128, 24}, true, textOption);
    ASSERT_NE(zoomed, nullptr);
    const CLayerData& z = *zoomed->getLayer(0);
    EXPECT_TRUE(z.isTextLayer());
    EXPECT_EQ(z.textList()->getText(), "Zoom");
    EXPECT_EQ(z.textDstPos().x, 20);
    EXPECT_EQ(z.textDstPos().y, 15);
    EXPECT_EQ(z.textList()->GetItem(0)->FFontData->FFont->Size, textOption != 0 ? 32 : 16);
    ExpectTextImageSizes(z);
    // The source keeps its text.
    EXPECT_EQ(list.getLayer(0)->textDstPos().x, 10);
  }
}

}  // namespace
