/*
 * Tests the functions that rebuild a whole layer list: resize with an offset and a mode, crop to a
 * box, and zoom to a new paper size. The fixture builds a stack from a description string through
 * build(). paintAll gives every raster layer distinct pixels, and shape and expectSameShape
 * compare a result list against the source list m. Each test makes a new list from m and checks
 * that its structure, attributes and pixels came through. The last test checks that m itself is
 * left unchanged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "main/layers/layerGeometry.h"
#include "tests/layers/layer2TestStack.h"
#include "tests/layers/layerGeometryTestLayers.h"

namespace {

// Helpers shared by the list tests. m is the CLayerMngr that the LayerStack base builds.
class LayerLists : public LayerStack {
 protected:
  // Every raster layer painted with PatternAt over its whole image, offset by
  // its index so that layers differ.
  void paintAll() {
    for (const auto& L : m) {
      // Only raster layers are painted; other layer types keep whatever build gave them.
      if (L->LayerType() != ltRaster) continue;
      // The whole image is painted, not just the paper, so pixels beyond the paper edge are also
      // checked. The 100 * index offset makes layer 1's pixel (0, 0) equal PatternAt(100, 0), so
      // images swapped between layers would show up.
      for (int32_t y = 0; y < L->Image()->Height(); ++y)
        for (int32_t x = 0; x < L->Image()->Width(); ++x)
          L->Image()->setPixel(x, y, PatternAt(x + 100 * L->getIndex(), y));
    }
  }

  // The layer at index turned into a text layer holding one character.
  CLayerData& makeTextLayer(int32_t index) {
    // Changes the layer in place, so m itself now holds a text layer. The return value of
    // setTextList is ignored.
    CLayerData& T = *m.getLayer(index);
    T.SetLayerType(ltText);
    auto text = std::make_unique<TFontList>();
    text->Add(std::make_unique<TEditTextData>());
    (void)T.setTextList(std::move(text));
    return T;
  }

  // Titles, types and pairing of a list as text: one layer a line from the
  // bottom, markers with the index of their partner.
  static std::string shape(const CLayerMngr& list) {
    // Each line reads index:title, then "->k" when the layer has a set pair and "-" when it is
    // hidden. The partner k is its position in the same list, so pairing is compared by position
    // rather than by pointer.
    std::string out;
    for (int32_t i = 0; i < list.getLayerCount(); ++i) {
      const CLayerData& L = *list.getLayer(i);
      out += std::to_string(L.getIndex()) + ":" + L.title;
      if (L.LayerSetPair() != nullptr) out += "->" + std::to_string(list.indexOf(L.LayerSetPair()));
      if (!L.Visible()) out += "-";
      out += "\n";
    }
    return out;
  }

  void expectSameShape(const CLayerMngr& list) {
    // Comparing the shape strings also covers the layer count, so the loop below can index list by
    // m's count.
    EXPECT_EQ(shape(list), shape(m));
    EXPECT_EQ(list.ActiveLayer(), m.ActiveLayer());
    EXPECT_EQ(list.TotalNumber(), m.TotalNumber());
    for (int32_t i = 0; i < m.getLayerCount(); ++i) {
      // The streamed i names the failing layer in the test output.
      EXPECT_EQ(list.getLayer(i)->LayerType(), m.getLayer(i)->LayerType()) << i;
      EXPECT_EQ(list.getLayer(i)->Opacity(), m.getLayer(i)->Opacity()) << i;
      EXPECT_EQ(list.getLayer(i)->Mode(), m.getLayer(i)->Mode()) << i;
    }
  }
};

// ---------------------------------------------------------------------------
// Canvas resize

TEST_F(LayerLists, ResizeKeepsSetMarkersPairedAndTheActiveIndex) {
  build("A {S B- {T C } } D");
  // Non-default active index, total number and opacity give expectSameShape something to catch if
  // the resize drops them.
  m.setCurIndex(3);
  m.SetTotalNumber(9);
  m.getLayer(3)->SetOpacity(77);
  // Modes 0 to 3 are all accepted; mode 4 is refused further down.
  for (const int32_t mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    // The offset (2, 3) places the old paper inside the new 12 x 10 paper.
    auto list = makeResizeLayerEx(m, TPoint{2, 3}, sSize{12, 10}, mode);
    ASSERT_NE(list, nullptr);
    expectSameShape(*list);
    EXPECT_EQ(list->PaperSize().x, 12);
  }
}

// With a zero offset, an unchanged paper and mode 1, every tile must match byte for byte,
// including its commit state and background.
TEST_F(LayerLists, ResizeWithNoChangeKeepsEveryPixelWhereItWas) {
  build("A B C");
  paintAll();
  auto list = makeResizeLayerEx(m, TPoint{0, 0}, sSize{kPaper, kPaper}, 1);
  ASSERT_NE(list, nullptr);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(DumpTiles(*list->getLayer(i)->Image()), DumpTiles(*m.getLayer(i)->Image())) << i;
}

TEST_F(LayerLists, ACanvasEnlargedToTheRightKeepsWhatLayBeyondTheLeftEdge) {
  build("A");
  // A 16-pixel layer reaching 4 pixels left of the paper.
  auto wide = PatternLayer(16, kPaper, TPoint{4, 0}, sSize{kPaper, kPaper});
  wide->title = "A";
  (void)m.__replaceLayerData(0, std::move(wide));
  // Paper x 0 is image x 4 because viewPos.x is 4, so the image starts at paper -4. The result
  // must still hold that strip.
  auto list = makeResizeLayerEx(m, TPoint{0, 0}, sSize{12, kPaper}, 0);
  ASSERT_NE(list, nullptr);
  const CLayerData& L = *list->getLayer(0);
  // Old paper (-4 .. 12) united with the new one (0 .. 12).
  EXPECT_EQ(L.Image()->Width(), 16);
  EXPECT_EQ(L.viewPos.x, 4);
  EXPECT_EQ(L.viewSize.x, 12);
  // PaperPixel adds viewPos 4: paper -4 reads image 0, which is PatternAt(0, 3).
  for (int32_t x = -4; x < 12; ++x)
    EXPECT_EQ(PaperPixel(L, x, 3), PatternAt(x + 4, 3)) << x;
}

TEST_F(LayerLists, AnOffsetMovesTheLayersWithTheirPixels) {
  build("A");
  paintAll();
  // The old paper now starts at (5, 2) of the new one.
  auto list = makeResizeLayerEx(m, TPoint{5, 2}, sSize{20, 20}, 1);
  ASSERT_NE(list, nullptr);
  const CLayerData& L = *list->getLayer(0);
  EXPECT_EQ(L.Image()->Width(), 20);
  EXPECT_EQ(L.Image()->Height(), 20);
  // Paper point (12, 3) of the new paper is (7, 1) of the old one, because of the (5, 2) offset.
  EXPECT_EQ(PaperPixel(L, 5 + 7, 2 + 1), PatternAt(7, 1));
  // The top-left corner lies outside the old paper, so it must be transparent.
  EXPECT_EQ(PaperPixel(L, 0, 0) >> 24, 0u);
}

TEST_F(LayerLists, ModeTwoGivesMarkersThePaperSize) {
  build("A {S B }");
  // Mode 2 with offset (-3, 0) and a 4 x 4 paper. Index 3 is expected to be exactly the new paper
  // width, while index 2 keeps a wider image of 8.
  auto list = makeResizeLayerEx(m, TPoint{-3, 0}, sSize{4, 4}, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->getLayer(3)->Image()->Width(), 4);
  EXPECT_EQ(list->getLayer(2)->Image()->Width(), 8);
}

TEST_F(LayerLists, ResizeRefusesABadModeOrAnEmptyPaper) {
  build("A");
  // Mode 4 is out of range, and a zero-width paper is refused. Both give nullptr.
  EXPECT_EQ(makeResizeLayerEx(m, TPoint{0, 0}, sSize{8, 8}, 4), nullptr);
  EXPECT_EQ(makeResizeLayerEx(m, TPoint{0, 0}, sSize{0, 8}, 0), nullptr);
}

TEST_F(LayerLists, TextLayersKeepTheirTextAndMoveWithTheCanvas) {
  build("A T");
  CLayerData& T = makeTextLayer(1);
  // The text position moves by the resize offset: (1, 1) + (2, 3) = (3, 4).
  T.setTextDstPos(TPoint{1, 1});
  auto resized = makeResizeLayerEx(m, TPoint{2, 3}, sSize{12, 12}, 0);
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(resized->getLayer(1)->textDstPos().x, 3);
  EXPECT_EQ(resized->getLayer(1)->textDstPos().y, 4);
  // A crop whose box starts at (1, 1) moves the text origin back by 1, from x 1 to 0. The single
  // character must survive.
  auto cropped = makeResizeLayer(m, sBox{1, 1, 4, 4}, sSize{4, 4}, false);
  ASSERT_NE(cropped, nullptr);
  const CLayerData& C = *cropped->getLayer(1);
  ASSERT_NE(C.textList(), nullptr);
  EXPECT_EQ(C.textList()->Count(), 1);
  EXPECT_EQ(C.textDstPos().x, 0);
}

TEST_F(LayerLists, ModeZeroCopiesTheTitleOnly) {
  build("A");
  m.getLayer(0)->SetLockTransparent(true);
  // Mode 0 is expected to drop the transparency lock, and mode 1 to keep it.
  auto plain = makeResizeLayerEx(m, TPoint{0, 0}, sSize{8, 8}, 0);
  auto all = makeResizeLayerEx(m, TPoint{0, 0}, sSize{8, 8}, 1);
  EXPECT_EQ(plain->getLayer(0)->title, "A");
  EXPECT_FALSE(plain->getLayer(0)->MaskProtected());
  EXPECT_TRUE(all->getLayer(0)->MaskProtected());
}

// ---------------------------------------------------------------------------
// Crop

TEST_F(LayerLists, CropMakesEveryLayerThePaperSize) {
  build("A {S B } C");
  paintAll();
  // Layer 4 is replaced by a 20 x 20 image at viewPos (6, 6), larger than the paper, so the crop
  // has to cut through a layer that reaches past the paper.
  auto big = PatternLayer(20, 20, TPoint{6, 6}, sSize{kPaper, kPaper});
  big->title = "C";
  (void)m.__replaceLayerData(4, std::move(big));
  // The box (2, 1, 5, 4) becomes a 5 x 4 paper. Every layer image must shrink to exactly that
  // size, with viewPos 0.
  auto list = makeResizeLayer(m, sBox{2, 1, 5, 4}, sSize{5, 4}, true);
  ASSERT_NE(list, nullptr);
  expectSameShape(*list);
  for (const auto& L : *list) {
    EXPECT_EQ(L->Image()->Width(), 5);
    EXPECT_EQ(L->Image()->Height(), 4);
    EXPECT_EQ(L->viewPos.x, 0);
  }
  // Paper (2, 1) of the old paper is the new origin.
  EXPECT_EQ(list->getLayer(0)->Image()->getColor(0, 0), PatternAt(2, 1));
  // New pixel (4, 3) is old paper (6, 4). Layer 4's viewPos (6, 6) turns that into image (12, 10).
  EXPECT_EQ(list->getLayer(4)->Image()->getColor(4, 3), PatternAt(6 + 6, 6 + 4));
}

// ---------------------------------------------------------------------------
// Resolution

TEST_F(LayerLists, ZoomRefusesAnyOtherMethodAtOnce) {
  build("A");
  for (const int32_t method : {0, 3}) {
    // Zoom methods 0 and 3 give nullptr in both the four- and five-argument forms. Methods 1 and 2
    // are accepted below.
    EXPECT_EQ(makeZoomLayer(m, sSize{16, 16}, method, true), nullptr);
    EXPECT_EQ(makeZoomLayer(m, sSize{16, 16}, method, 0, true), nullptr);
  }
}

TEST_F(LayerLists, ZoomScalesSizesAndViewPos) {
  build("A B");
  auto wide = PatternLayer(20, 12, TPoint{6, 2}, sSize{kPaper, kPaper});
  (void)m.__replaceLayerData(1, std::move(wide));
  for (const int32_t method : {1, 2}) {
    SCOPED_TRACE(method);
    // The paper is halved here: 20 x 12 at (6, 2) becomes 10 x 6 at (3, 1), and layer 0 becomes
    // the 4-wide paper.
    auto list = makeZoomLayer(m, sSize{4, 4}, method, true);
    ASSERT_NE(list, nullptr);
    const CLayerData& L = *list->getLayer(1);
    EXPECT_EQ(L.Image()->Width(), 10);
    EXPECT_EQ(L.Image()->Height(), 6);
    EXPECT_EQ(L.viewPos.x, 3);
    EXPECT_EQ(L.viewPos.y, 1);
    EXPECT_EQ(L.viewSize.x, 4);
    EXPECT_EQ(list->getLayer(0)->Image()->Width(), 4);
  }
}

TEST_F(LayerLists, ZoomPullsViewPosBackSoThePaperLiesInsideTheImage) {
  build("A");
  // A layer the paper sticks out of: 4 pixels wide, paper 4 wide from 2.
  auto L = PatternLayer(4, 4, TPoint{2, 0}, sSize{4, 4});
  (void)m.__replaceLayerData(0, std::move(L));
  // Doubling makes the image 8 wide with viewPos 4, which would leave paper x 4..11 outside it.
  // The expected viewPos is 0, so the 8-wide paper fits in the 8-wide image.
  auto list = makeZoomLayerHQ(m, sSize{8, 8}, true);
  ASSERT_NE(list, nullptr);
  const CLayerData& Z = *list->getLayer(0);
  EXPECT_EQ(Z.Image()->Width(), 8);
  EXPECT_EQ(Z.viewPos.x, 0);
}

TEST_F(LayerLists, ZoomNeverShrinksALayerToNothingAndRefusesALayerWithoutPaper) {
  build("A");
  auto thin = PatternLayer(1, 8, TPoint{0, 0}, sSize{kPaper, kPaper});
  (void)m.__replaceLayerData(0, std::move(thin));
  // 1 * 1/4 rounds to 0 pixels.
  auto list = makeZoomLayerHQ(m, sSize{2, 2}, true);
  ASSERT_NE(list, nullptr);
  // The width is kept at least 1 rather than 0.
  EXPECT_EQ(list->getLayer(0)->Image()->Width(), 1);
  // The source layer's paper is set to zero width, which makes the zoom refuse.
  m.getLayer(0)->viewSize = sSize{0, 8};
  EXPECT_EQ(makeZoomLayerHQ(m, sSize{2, 2}, true), nullptr);
}

TEST_F(LayerLists, TheFirstZoomFormMakesEveryLayerARasterLayer) {
  build("A {S B }");
  // makeZoomLayerOld turns markers into raster layers. makeZoomLayerHQ2 keeps every type and the
  // pairing.
  auto list = makeZoomLayerOld(m, sSize{16, 16}, true);
  ASSERT_NE(list, nullptr);
  for (const auto& L : *list)
    EXPECT_EQ(L->LayerType(), ltRaster);
  auto typed = makeZoomLayerHQ2(m, sSize{16, 16}, true, 0);
  ASSERT_NE(typed, nullptr);
  expectSameShape(*typed);
}

TEST_F(LayerLists, ZoomOfATextLayerWhoseGlyphsCannotBeBuiltGivesNothing) {
  build("A T");
  CLayerData& T = makeTextLayer(1);
  // The character has no font to build its glyph from.
  EXPECT_EQ(makeZoomLayerHQ2(m, sSize{16, 16}, true, 0), nullptr);
  // Without characters there is nothing to rescale.
  (void)T.setTextList(std::make_unique<TFontList>());
  EXPECT_NE(makeZoomLayerHQ2(m, sSize{16, 16}, true, 0), nullptr);
}

TEST_F(LayerLists, TheSourceListIsLeftAsItWas) {
  build("A {S B } C");
  paintAll();
  std::vector<TileDump> before;
  for (const auto& L : m)
    before.push_back(DumpTiles(*L->Image()));
  const std::string shapeBefore = shape(m);
  (void)makeResizeLayerEx(m, TPoint{1, 1}, sSize{10, 10}, 1);
  (void)makeResizeLayer(m, sBox{1, 1, 4, 4}, sSize{4, 4}, true);
  (void)makeZoomLayerHQ2(m, sSize{16, 16}, true, 0);
  // The structure and every layer's tiles must match the snapshot taken before the three
  // operations.
  EXPECT_EQ(shape(m), shapeBefore);
  for (int32_t i = 0; i < m.getLayerCount(); ++i)
    EXPECT_EQ(DumpTiles(*m.getLayer(i)->Image()), before[size_t(i)]) << i;
}

}  // namespace
