// The text-layer events: rasterizing, moving, erasing the old text with an
// empty list, drawing characters from their stored images, and the refusal
// of a replayed list that cannot be drawn from its outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/raster/vtc.h"
#include "main/system/virtualKeys.h"
#include "main/text/textEditor.h"
#include "main/text/textRender.h"
#include "paperEventTestPaper.h"
#include "support/handText.h"

namespace {

using testsupport::Picture;
using testsupport::SEventPaper;

constexpr Cardinal kRed = 0xFFFF0000u;

// A 320 x 240 paper with a text layer at index 1 whose box starts at
// (7, -12) and whose text image is opaque red.
struct STextPaper : SEventPaper {
  STextPaper() : SEventPaper(320, 240) {
    EXPECT_EQ(paper.CreateLayer(1, 320, 240, LM_STD, ltText, 255, true), 1);
    CLayerData& text = Layer(1);
    text.setTextBox(sBox{7, -12, 20, 10});
    text.setTextDstPos(TPoint{7, -12});
    text.makeTextImages();
    TMTC& image = *text.GetTextImage(0);
    image.Resize(32, 16);
    sBox all{0, 0, 32, 16};
    EXPECT_TRUE(image.fillBox(all, kRed));
    EXPECT_TRUE(paper.EventLayerActive(&paper.FlowImage(), 1));
  }
};

TEST(PaperTextEvents, RasterizingPlacesTheBoxOnTheLayerAndUndoPutsTheTextLayerBack) {
  STextPaper doc;
  std::unique_ptr<CLayerData> copy = std::make_unique<CLayerData>(0, false);
  ASSERT_TRUE(doc.paper.getText2RasterizeLayer(doc.Layer(1), copy));
  ASSERT_NE(copy, nullptr);
  // The paper united with the box: 320 x 252, the paper 12 rows down.
  EXPECT_EQ(copy->viewPos.x, 0);
  EXPECT_EQ(copy->viewPos.y, 12);
  EXPECT_EQ(copy->Image()->Width(), 320);
  EXPECT_EQ(copy->Image()->Height(), 252);
  EXPECT_EQ(copy->LayerType(), ltRaster);
  EXPECT_EQ(copy->Image()->getColor(7, 0), kRed);
  EXPECT_EQ(copy->Image()->getColor(6, 0) >> 24, 0u);
  // Anything but a text layer gives nothing.
  EXPECT_FALSE(doc.paper.getText2RasterizeLayer(doc.Layer(0), copy));
  EXPECT_EQ(copy, nullptr);

  const CLayerData* text = &doc.Layer(1);
  const auto before = Picture(doc.paper);
  const uint32_t mark = doc.Mark();
  ASSERT_TRUE(doc.paper.eventRasterizeText(1, true));
  EXPECT_EQ(doc.KindsSince(mark).back(), "4,70");
  EXPECT_EQ(doc.Undo().getUndoCnt(), 1);
  ASSERT_EQ(doc.paper.getLayerCount(), 2);
  EXPECT_EQ(doc.Layer(1).LayerType(), ltRaster);
  EXPECT_NE(&doc.Layer(1), text);
  // Paper (7, -12) is the text image's first pixel.
  const CLayerData& raster = doc.Layer(1);
  EXPECT_EQ(raster.Image()->getColor(7 + raster.viewPos.x, -12 + raster.viewPos.y), kRed);
  ASSERT_TRUE(doc.Undo1());
  EXPECT_EQ(&doc.Layer(1), text);
  EXPECT_TRUE(Picture(doc.paper) == before);
  ASSERT_TRUE(doc.Redo1());
  EXPECT_EQ(doc.Layer(1).LayerType(), ltRaster);

  // The replay records nothing and gives the same layer.
  STextPaper quiet;
  const uint32_t quietMark = quiet.Mark();
  ASSERT_TRUE(quiet.paper.eventRasterizeText(1, false));
  EXPECT_EQ(quiet.Mark(), quietMark);
  EXPECT_EQ(Picture(quiet.paper).layers[1].pixels, Picture(doc.paper).layers[1].pixels);
}

TEST(PaperTextEvents, MovingATextLayerMovesItsTextAndUndoMovesItBack) {
  STextPaper doc;
  doc.Layer(1).setTextBox(sBox{30, 40, 20, 10});
  doc.Layer(1).setTextDstPos(TPoint{30, 40});
  const uint32_t mark = doc.Mark();
  ASSERT_TRUE(doc.paper.eventTextMove(1, 5, 3, true));
  EXPECT_EQ(doc.KindsSince(mark).back(), "4,69");
  EXPECT_EQ(doc.Undo().getUndoCnt(), 1);
  EXPECT_EQ(doc.Layer(1).textDstPos().x, 35);
  EXPECT_EQ(doc.Layer(1).textDstPos().y, 43);
  ASSERT_TRUE(doc.Undo1());
  EXPECT_EQ(doc.Layer(1).textDstPos().x, 30);
  EXPECT_EQ(doc.Layer(1).textDstPos().y, 40);

  // Only a text layer moves its text.
  const auto before = Picture(doc.paper);
  const uint32_t again = doc.Mark();
  EXPECT_FALSE(doc.paper.eventTextMove(0, 5, 3, true));
  EXPECT_FALSE(doc.paper.eventRasterizeText(0, true));
  EXPECT_FALSE(doc.paper.eventRasterizeText(7, true));
  EXPECT_EQ(doc.Mark(), again);
  EXPECT_TRUE(Picture(doc.paper) == before);
}

TEST(PaperTextEvents, DrawingAnEmptyListErasesTheOldBoxFromTheTiles) {
  SEventPaper doc(64, 64);
  doc.Paint(0, sBox{2, 2, 20, 20}, kRed);
  ASSERT_TRUE(doc.paper.SetFlow(doc.paper.FlowImage(), 0, true));
  const TFontList empty;
  sBox box{4, 4, 8, 8};
  ASSERT_TRUE(doc.paper.drawText(0, &empty, TPoint{4, 4}, box, true));
  const CBlockVMTC& tiles = *doc.Layer(0).Image();
  EXPECT_EQ(tiles.getColor(4, 4) >> 24, 0u);
  EXPECT_EQ(tiles.getColor(11, 11) >> 24, 0u);
  EXPECT_EQ(tiles.getColor(3, 3), kRed);
  EXPECT_EQ(tiles.getColor(12, 12), kRed);
  // Without rendering only the flow image forgets the old text.
  doc.Paint(0, sBox{2, 2, 20, 20}, kRed);
  ASSERT_TRUE(doc.paper.SetFlow(doc.paper.FlowImage(), 0, true));
  box = sBox{4, 4, 8, 8};
  ASSERT_TRUE(doc.paper.drawText(0, nullptr, TPoint{4, 4}, box, false));
  EXPECT_EQ(doc.Layer(0).Image()->getColor(4, 4), kRed);
  EXPECT_EQ(doc.paper.FlowImage().Image().getColor(4, 4) >> 24, 0u);
}

// A replayed text whose character cannot be drawn from its outline (a glyph
// box beyond the rasteriser's limits, a point that is not a number), or that
// would need a text image of gigabytes (a glyph placed millions of pixels
// out), fails before anything is drawn, and records nothing.
TEST(PaperTextEvents, ACharacterThatCannotBeDrawnFailsAndRecordsNothing) {
  for (const int32_t damage : {0, 1, 2}) {
    SCOPED_TRACE(damage);
    STextPaper doc;
    std::unique_ptr<TFontList> text = testsupport::HandText(u"AB");
    TEditTextData& bad = *text->GetItem(1);
    if (damage == 0)
      bad.FFontData->FGlyphInfo.gmBlackBoxY = 5000;
    else if (damage == 1)
      bad.outLine[2].endPoint.x = std::nanf("");
    else
      bad.FFontData->FGlyphInfo.gmptGlyphOrigin.x = 1 << 22;
    TFontList& list = *text;
    const bool replay = true;
    const auto before = Picture(doc.paper);
    const uint32_t mark = doc.Mark();
    sBox box{7, -12, 20, 10};
    EXPECT_FALSE(doc.paper.eventDrawText(1, &list, TPoint{7, -12}, box, !replay, false, replay));
    EXPECT_EQ(doc.Mark(), mark);
    EXPECT_EQ(doc.Undo().getUndoCnt(), 0);
    EXPECT_TRUE(Picture(doc.paper) == before);
  }
}

TEST(PaperTextEvents, ReplayedCharactersFailUntilTheyCanBeDrawnFromTheirOutlines) {
  STextPaper doc;
  TFontList list;
  auto ch = std::make_unique<TEditTextData>();
  ch->FCharacter = u'A';
  list.Add(std::move(ch));
  const auto before = Picture(doc.paper);
  const uint32_t mark = doc.Mark();
  sBox box{7, -12, 20, 10};
  EXPECT_FALSE(doc.paper.eventDrawText(1, &list, TPoint{7, -12}, box, false, false, true));
  EXPECT_EQ(doc.Mark(), mark);
  EXPECT_EQ(doc.Undo().getUndoCnt(), 0);
  EXPECT_TRUE(Picture(doc.paper) == before);
}

// A drawn edit lays its characters out from their stored metrics and
// coverage images: the text image holds what the layout draws.
TEST(PaperTextEvents, AnEditDrawsItsCharactersIntoTheTextImageAndIsRecorded) {
  STextPaper doc;
  TFontList list;
  auto ch = std::make_unique<TEditTextData>();
  ch->FCharacter = u'A';
  ch->FFontData = std::make_unique<TFontData>(TFont{});
  GLYPHMETRICS& gm = ch->FFontData->FGlyphInfo;
  gm.gmBlackBoxX = 5;
  gm.gmBlackBoxY = 5;
  gm.gmptGlyphOrigin = POINT{1, 6};
  gm.gmCellIncX = 7;
  ch->FStyleData.color.all = 0xFF00C000u;
  ch->FMask = std::make_unique<TChannel>(8, 8);
  ch->FMask->PixelFill(255);
  list.Add(std::move(ch));
  const uint32_t mark = doc.Mark();
  sBox box{0, 0, 0, 0};
  ASSERT_TRUE(doc.paper.eventDrawText(1, &list, TPoint{40, 50}, box, true, false, false));
  EXPECT_EQ(doc.KindsSince(mark).back(), "4,68");
  EXPECT_EQ(doc.Undo().getUndoCnt(), 1);
  // The glyph's image lands at (40 + 1 - 1 + 1, 50 + 1 - 6 - 3); the box
  // runs from the anchor's x to the image's right edge.
  EXPECT_EQ(box.x, 40);
  EXPECT_EQ(box.y, 42);
  EXPECT_EQ(box.w, 9);
  EXPECT_EQ(box.h, 8);
  const TMTC& image = *doc.Layer(1).GetTextImage(0);
  EXPECT_EQ(image.Width(), 16);
  EXPECT_EQ(image.Height(), 16);
  EXPECT_EQ(image.getColor(1, 0), 0xFF00C000u);
  EXPECT_EQ(image.getColor(8, 7), 0xFF00C000u);
  EXPECT_EQ(image.getColor(0, 0) >> 24, 0u);
  EXPECT_EQ(image.getColor(9, 8) >> 24, 0u);
}

TEST(PaperTextEvents, AnEmptyEditIsRecordedAfterItsDrawAndUndone) {
  STextPaper doc;
  const TPoint pos = doc.Layer(1).textDstPos();
  TFontList empty;
  sBox box{0, 0, 0, 0};
  const uint32_t mark = doc.Mark();
  ASSERT_TRUE(doc.paper.eventDrawText(1, &empty, TPoint{1, 2}, box, true, false, false));
  EXPECT_EQ(doc.KindsSince(mark).back(), "4,68");
  EXPECT_EQ(doc.Undo().getUndoCnt(), 1);
  ASSERT_TRUE(doc.Undo1());
  EXPECT_EQ(doc.Layer(1).textDstPos().x, pos.x);
}

TEST(PaperTextEvents, ListsAreBuiltCharacterByCharacterDuringReplay) {
  STextPaper doc;
  EXPECT_TRUE(doc.paper.eventAddText(1, std::make_unique<TEditTextData>(), false));
  EXPECT_TRUE(doc.paper.eventAddText(1, std::make_unique<TEditTextData>(), true));
  ASSERT_NE(doc.Layer(1).textList(), nullptr);
  EXPECT_EQ(doc.Layer(1).textList()->Count(), 1);
  EXPECT_EQ(doc.Layer(1).textMaskList()->Count(), 1);
  EXPECT_FALSE(doc.paper.eventAddText(5, std::make_unique<TEditTextData>(), false));
  EXPECT_TRUE(doc.paper.initTextParam(1, false));
  EXPECT_EQ(doc.Layer(1).textList(), nullptr);
  EXPECT_NE(doc.Layer(1).textMaskList(), nullptr);
  // The active layer is the text layer; the one below it is not.
  EXPECT_FALSE(doc.paper.isLowerTextLayer());
  ASSERT_TRUE(doc.paper.CreateLayer(2, LM_STD, 255, true) == 2);
  ASSERT_TRUE(doc.paper.EventLayerActive(&doc.paper.FlowImage(), 2));
  EXPECT_TRUE(doc.paper.isLowerTextLayer());
}

// The text tool's editor: one at a time, over a copy of the text, whose
// edited text the layer takes; none without a factory.
TEST(PaperTextEvents, TheEditorOpensOnceOverACopyAndItsTextGoesToTheLayer) {
  STextPaper doc;
  std::unique_ptr<TFontList> list = testsupport::HandText(u"ab");
  ASSERT_TRUE(doc.paper.createCustomTextEditor(nullptr, TPoint{7, -12}, sBox{7, -12, 20, 10},
                                               list.get(), false, false));
  ASSERT_TRUE(doc.paper.hasCustomTextEditor());
  TFontTextEditor* editor = doc.paper.CtmTextEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getText(), u"ab");
  EXPECT_EQ(editor->FDstPos.y, -12);
  EXPECT_EQ(editor->FRenderBox.w, 20);
  EXPECT_FALSE(doc.paper.useFlowImageWithTextSelect());
  EXPECT_FALSE(doc.paper.createCustomTextEditor(nullptr, TPoint{0, 0}, sBox{0, 0, 1, 1},
                                                list.get(), false, false));
  EXPECT_EQ(doc.paper.CtmTextEditor(), editor);
  editor->FCurIdx = 2;
  editor->keyboardAccelarator(kVkBack, false, false, false);
  editor->keyPress(8);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_TRUE(doc.paper.copyToTextLayer());
  ASSERT_NE(doc.Layer(1).textList(), nullptr);
  EXPECT_EQ(doc.Layer(1).textList()->Count(), 1);
  EXPECT_EQ(doc.Layer(1).Caption(), "a");
  doc.paper.destroyCustomTextEditor(true);
  EXPECT_FALSE(doc.paper.hasCustomTextEditor());
  EXPECT_FALSE(doc.paper.copyToTextLayer());

  const TTextEditorFactory factory = TextEditorFactory();
  SetTextEditorFactory(nullptr);
  EXPECT_FALSE(doc.paper.createCustomTextEditor(nullptr, TPoint{0, 0}, sBox{0, 0, 1, 1},
                                                list.get(), false, false));
  EXPECT_FALSE(doc.paper.hasCustomTextEditor());
  SetTextEditorFactory(factory);
}

TEST(PaperTextEvents, AnEmptyListLaysOutToItsStartPoint) {
  TFontList list;
  sRect r{3, 4, 0, 0};
  TMTC image;
  EXPECT_TRUE(DrawTextLayerImage(list, TPoint{3, 4}, r, &image));
  EXPECT_EQ(r.x0, 3);
  EXPECT_EQ(r.y1, 4);
  r = sRect{3, 4, 0, 0};
  EXPECT_TRUE(DrawTextLayerMask(list, TPoint{3, 4}, r, nullptr));
  EXPECT_EQ(r.x1, 3);
}

}  // namespace
