/*
 * Tests the layer manager's merges. It covers the base layers a merge starts from, bindLayer
 * merging an upper layer into a remade lower one, getBindLayer merging into a new layer, and the
 * merges of clipping groups and layer sets. LayerMerge adds helpers on top of LayerStack's build:
 * finding layers by title, painting single pixels, making text layers and widening images. Results
 * are checked pixel by pixel against the colour constants, and version numbers choose between the
 * current and the old blending forms. WarningCollector and NoTileMemory check the warnings and
 * null results when tile memory cannot be obtained.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "main/layers/layer2.h"
#include "main/layers/layerBlend.h"
#include "main/raster/warning.h"
#include "support/tiles.h"
#include "tests/layers/layer2TestStack.h"

namespace {

using testsupport::kEmpty;

constexpr Cardinal kRed = 0xFFFF0000u;
constexpr Cardinal kGreen = 0xFF00FF00u;
constexpr Cardinal kBlue = 0xFF0000FFu;
// Opaque blue at coverage 128 over opaque red: each channel
// (c * 128 * 32897 + d * (8388735 - 128 * 32897)) >> 23, blue 128, red 127.
constexpr Cardinal kBlueHalfOverRed = 0xFF7F0080u;

// The warning that bindLayer must raise when the lower layer cannot be remade.
constexpr std::string_view kMsgBindResizeFailed =
    "レイヤーのサイズ変更失敗により、レイヤー結合ができませんでした";

class LayerMerge : public LayerStack {
 protected:
  // The layer titled t; for a set, its end marker.
  int32_t at(std::string_view t) const {
    // Begin markers are skipped, so a set's title resolves to its end marker. The lowest matching
    // index wins.
    for (int32_t i = 0; i < m.getLayerCount(); ++i) {
      const CLayerData& L = *m.getLayer(i);
      if (L.LayerType() != ltSetBegin && L.title == t) return i;
    }
    // Records the failure without aborting the test and returns -1 to the caller.
    ADD_FAILURE() << "no layer " << t;
    return -1;
  }
  CLayerData& layer(std::string_view t) const { return *m.getLayer(at(t)); }
  void paint(std::string_view t, int32_t x, int32_t y, Cardinal c) const {
    layer(t).Image()->setPixel(x, y, c);
  }
  // Makes the layer a text layer whose text image 0 fills its text box with c.
  void makeText(std::string_view t, sBox box, Cardinal c) const {
    CLayerData& L = layer(t);
    L.SetLayerType(ltText);
    L.setTextBox(box);
    // Text image 0 is resized to the box's own size and filled. The text pixels therefore stand at
    // the box position on the paper.
    TMTC& image = *L.GetTextImage(0);
    ASSERT_TRUE(image.Resize(box.w, box.h));
    image.PixelFill(c);
  }
  // Widens a layer to width w, keeping its pixels at the left.
  void widen(std::string_view t, int32_t w) const {
    CLayerData& L = layer(t);
    ASSERT_TRUE(L.Resize(w, L.Image()->Height()));
  }
};

// Reads the layer's own image coordinates. A layer's view position shifts these away from paper
// coordinates.
Cardinal Px(const CLayerData& L, int32_t x, int32_t y) {
  return L.Image()->PixelGet(x, y);
}

// ---------------------------------------------------------------------------
// The layers merges start from.

TEST_F(LayerMerge, BindBaseLayerAppliesTheOpacityAndKeepsTheAttributes) {
  build("A B");
  paint("A", 1, 1, kRed);
  layer("A").SetOpacity(128);
  layer("A").SetSheetColor(lscGreen, 0);
  // The result is 10 x 9 with view position (2, 1). A's pixel (1, 1) lands at (3, 2): the offset
  // is added.
  const auto R = layer("A").getBindBaseLayer(sSize{10, 9}, TPoint{2, 1});
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->LayerType(), ltRaster);
  EXPECT_EQ(R->Image()->Width(), 10);
  EXPECT_EQ(R->Image()->Height(), 9);
  EXPECT_EQ(R->title, "A");
  EXPECT_EQ(R->SheetColor(), lscGreen);
  // A's opacity is baked into the pixels, so the result is at 255 while A itself stays at 128.
  EXPECT_EQ(R->Opacity(), 255);
  EXPECT_EQ(R->viewPos.x, 2);
  EXPECT_EQ(R->viewPos.y, 1);
  // 255 * 128 div 255 over transparency.
  EXPECT_EQ(Px(*R, 3, 2), 0x80FF0000u);
  EXPECT_EQ(Px(*R, 1, 1), kEmpty);
  EXPECT_EQ(layer("A").Opacity(), 128);
}

TEST_F(LayerMerge, BindBaseLayerOfATextLayerDropsTheTextData) {
  build("T");
  makeText("T", sBox{2, 3, 2, 2}, kGreen);
  layer("T").setTextList(std::make_unique<TFontList>());
  // The text box starts at paper (2, 3), and the view position (1, 0) shifts it to (3, 3). The 2 x
  // 2 fill covers (3, 3) to (4, 4), and (2, 3) stays empty.
  const auto R = layer("T").getBindBaseLayer(sSize{8, 8}, TPoint{1, 0});
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->LayerType(), ltRaster);
  EXPECT_EQ(R->textList(), nullptr);
  EXPECT_EQ(R->title, "T");
  EXPECT_EQ(R->viewPos.x, 1);
  EXPECT_EQ(Px(*R, 3, 3), kGreen);
  EXPECT_EQ(Px(*R, 4, 4), kGreen);
  EXPECT_EQ(Px(*R, 2, 3), kEmpty);
}

TEST_F(LayerMerge, BindBaseLayerOfAMarkerIsEmpty) {
  build("{S A }");
  const auto R = layer("S").getBindBaseLayer(sSize{8, 8}, TPoint{0, 0});
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->LayerType(), ltRaster);
  EXPECT_EQ(R->title, "");
  EXPECT_EQ(testsupport::CommitArt(*R->Image()), ".\n");
  EXPECT_EQ(Px(*R, 0, 0), kEmpty);
}

TEST_F(LayerMerge, RasterizeLayerCoversThePaperAndTheTextBox) {
  build("T");
  // The box starts two columns left of the paper. The image is widened by those two columns (width
  // 10) and shifted by view x 2, so text x -2 becomes 0 and the text covers x 0 to 3, y 1 to 3.
  makeText("T", sBox{-2, 1, 4, 3}, kGreen);
  layer("T").SetOpacity(100);
  const auto R = layer("T").getRasterizeLayer();
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->LayerType(), ltRaster);
  EXPECT_EQ(R->Image()->Width(), 10);
  EXPECT_EQ(R->Image()->Height(), 8);
  EXPECT_EQ(R->viewPos.x, 2);
  EXPECT_EQ(R->viewPos.y, 0);
  EXPECT_EQ(R->viewSize.x, kPaper);
  EXPECT_EQ(R->Opacity(), 100);
  EXPECT_EQ(R->title, "T");
  EXPECT_EQ(Px(*R, 0, 1), kGreen);
  EXPECT_EQ(Px(*R, 3, 3), kGreen);
  EXPECT_EQ(Px(*R, 4, 3), kEmpty);
  EXPECT_EQ(Px(*R, 0, 0), kEmpty);
  // The reduced levels follow the text.
  EXPECT_EQ(R->GetImage(1)->PixelGet(0, 1), kGreen);
}

TEST_F(LayerMerge, RasterizeLayerOfARasterLayerIsNull) {
  build("A {S }");
  // Raster layers and set markers have nothing to rasterise, so both calls return null.
  EXPECT_EQ(layer("A").getRasterizeLayer(), nullptr);
  EXPECT_EQ(layer("S").getRasterizeLayer(), nullptr);
}

// ---------------------------------------------------------------------------
// bindLayer.

struct BindCase {
  const char* name;
  uint32_t version;
  Cardinal merged;
};

class BindLayerVersions : public LayerMerge, public ::testing::WithParamInterface<BindCase> {};

// B at opacity 128 over A's red gives kBlueHalfOverRed in every listed version. Where A is empty,
// B's blue comes through at alpha 0x80.
TEST_P(BindLayerVersions, MergesTheUpperLayerByTheVersion) {
  build("A B");
  paint("A", 1, 1, kRed);
  paint("B", 1, 1, kBlue);
  paint("B", 5, 5, kBlue);
  layer("B").SetOpacity(128);
  const int32_t id = layer("A").getUniqueID();
  std::unique_ptr<CLayerData> old;
  // old receives the replaced lower layer. The new layer at index 0 is a different object that
  // keeps A's unique ID.
  ASSERT_TRUE(m.bindLayer(0, 1, GetParam().version, &old));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->title, "A");
  const CLayerData& N = *m.getLayer(0);
  EXPECT_NE(&N, old.get());
  EXPECT_EQ(N.getUniqueID(), id);
  EXPECT_EQ(Px(N, 1, 1), GetParam().merged);
  EXPECT_EQ(Px(N, 5, 5), 0x800000FFu);
  EXPECT_EQ(Px(N, 3, 3), kEmpty);
  // The upper layer stays for the caller to remove, its opacity as it was.
  EXPECT_EQ(titles(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(m.getLayer(1)->Opacity(), 128);
  EXPECT_EQ(N.getIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Families, BindLayerVersions,
    ::testing::Values(BindCase{.name = "Current", .version = 0x60000, .merged = kBlueHalfOverRed},
                      BindCase{.name = "Minor1", .version = 0x50001, .merged = kBlueHalfOverRed},
                      BindCase{.name = "Before55", .version = 0x30003, .merged = kBlueHalfOverRed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayerMerge, BindLayerCopiesAllAttributesOnlyWithBitOneOfTheMajorNumber) {
  // The major number is version >> 16. Its bit 1 is set for majors 2, 3, 6 and 7 and clear for 4
  // and 5. Only when it is set do the transparency lock and the sheet colour carry over.
  for (const uint32_t version : {0x20000u, 0x30000u, 0x40000u, 0x50000u, 0x60000u, 0x70000u}) {
    SCOPED_TRACE(version);
    // Each version starts from a freshly built two-layer stack, so the previous bind cannot affect
    // it.
    m.deleteAll();
    build("A B");
    layer("A").SetLockTransparent(true);
    layer("A").SetSheetColor(lscRed, 0);
    layer("A").SetOpacity(200);
    ASSERT_TRUE(m.bindLayer(0, 1, version, nullptr));
    const CLayerData& N = *m.getLayer(0);
    const bool all = ((version >> 16) & 2u) != 0;
    EXPECT_EQ(N.title, "A");
    EXPECT_EQ(N.LayerType(), ltRaster);
    EXPECT_EQ(N.MaskProtected(), all);
    EXPECT_EQ(N.SheetColor(), all ? lscRed : lscNone);
  }
}

TEST_F(LayerMerge, BindLayerGrowsTheLowerLayerOverTheUpperOne) {
  build("A B");
  // These view positions put B four columns right of A and A one row below B. The merge grows to
  // 12 x 9: B's (7, 0) lands at (11, 0) and A's (0, 0) at (0, 1).
  layer("B").viewPos = TPoint{-4, 1};
  paint("B", 7, 0, kBlue);
  paint("A", 0, 0, kRed);
  ASSERT_TRUE(m.bindLayer(0, 1, kLayerBindVersionCurrent, nullptr));
  const CLayerData& N = *m.getLayer(0);
  EXPECT_EQ(N.Image()->Width(), 12);
  EXPECT_EQ(N.Image()->Height(), 9);
  EXPECT_EQ(N.viewPos.x, 0);
  EXPECT_EQ(N.viewPos.y, 1);
  EXPECT_EQ(Px(N, 0, 1), kRed);
  EXPECT_EQ(Px(N, 11, 0), kBlue);
}

TEST_F(LayerMerge, BindLayerUnderAnOldStyleGroupScalesTheUpperOpacity) {
  struct Case {
    int32_t lowerLevel, upperLevel;
    Cardinal merged;
  };
  // B's blue is scaled by A's opacity 128 to alpha 0x80 only when B is one level deeper than A.
  // Otherwise it lands opaque. In every case B's own opacity stays 255.
  const Case cases[] = {
      {.lowerLevel = 0, .upperLevel = 1, .merged = 0x800000FFu},
      {.lowerLevel = 0, .upperLevel = 0, .merged = kBlue},
      {.lowerLevel = 1, .upperLevel = 0, .merged = kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upperLevel - c.lowerLevel);
    m.deleteAll();
    build("A B");
    layer("A").SetOpacity(128);
    layer("A").setGroupLevel(c.lowerLevel);
    layer("B").setGroupLevel(c.upperLevel);
    paint("B", 2, 2, kBlue);
    ASSERT_TRUE(m.bindLayer(0, 1, kLayerBindVersionCurrent, nullptr));
    EXPECT_EQ(Px(*m.getLayer(0), 2, 2), c.merged);
    EXPECT_EQ(m.getLayer(1)->Opacity(), 255);
  }
}

TEST_F(LayerMerge, BindLayerOfAClippedLayerKeepsTheLowerAlpha) {
  build("A B^");
  paint("A", 1, 1, kRed);
  // B is fully blue, but the result takes its alpha from A. Blue appears only where A was painted,
  // and every other pixel keeps alpha 0.
  layer("B").Image()->PixelFill(kBlue);
  ASSERT_TRUE(m.bindLayer(0, 1, 0x60004, nullptr));
  const CLayerData& N = *m.getLayer(0);
  EXPECT_EQ(Px(N, 1, 1), kBlue);
  EXPECT_EQ(N.Image()->PixelGet(3, 3) >> 24, 0u);
}

// A clipped layer at opacity 0 adds nothing; the bind still succeeds.
TEST_F(LayerMerge, BindLayerOfAClippedLayerAtOpacityZeroSucceeds) {
  build("A B^");
  paint("A", 1, 1, kRed);
  layer("B").Image()->PixelFill(kBlue);
  layer("B").SetOpacity(0);
  ASSERT_TRUE(m.bindLayer(0, 1, kLayerBindVersionCurrent, nullptr));
  EXPECT_EQ(Px(*m.getLayer(0), 1, 1), kRed);
}

TEST_F(LayerMerge, BindLayerRejectsBadArgumentsWithTheStackUnchanged) {
  struct Case {
    const char* name;
    int32_t lower, upper;
    uint32_t version;
  };
  const Case cases[] = {
      {.name = "negative lower", .lower = -1, .upper = 0, .version = 0x60000},
      {.name = "upper past the top", .lower = 0, .upper = 2, .version = 0x60000},
      {.name = "the same layer", .lower = 1, .upper = 1, .version = 0x60000},
      {.name = "unknown minor number", .lower = 0, .upper = 1, .version = 0x60004},
  };
  build("A B");
  paint("B", 1, 1, kBlue);
  const CLayerData* lower = m.getLayer(0);
  WarningCollector w;
  // Each bad call must return false, leave old null, and neither replace nor paint the lower
  // layer. No warning may be raised.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CLayerData> old;
    EXPECT_FALSE(m.bindLayer(c.lower, c.upper, c.version, &old));
    EXPECT_EQ(old, nullptr);
    EXPECT_EQ(m.getLayer(0), lower);
    EXPECT_EQ(Px(*lower, 1, 1), kEmpty);
  }
  EXPECT_EQ(w.count(), 0);
}

TEST_F(LayerMerge, BindLayerWarnsWhenTheLowerLayerCannotBeRemade) {
  build("A B");
  paint("A", 1, 1, kRed);
  const CLayerData* lower = m.getLayer(0);
  WarningCollector w;
  {
    testsupport::NoTileMemory noMemory;
    EXPECT_FALSE(m.bindLayer(0, 1, kLayerBindVersionCurrent, nullptr));
  }
  ASSERT_GE(w.count(), 1);
  EXPECT_EQ(w.messages().back(), kMsgBindResizeFailed);
  EXPECT_EQ(m.getLayer(0), lower);
  EXPECT_EQ(m.getLayerCount(), 2);
}

// ---------------------------------------------------------------------------
// getBindLayer.

TEST_F(LayerMerge, BindLayerOntoANewLayerLeavesTheStack) {
  build("A B");
  paint("A", 1, 1, kRed);
  paint("B", 1, 1, kBlue);
  layer("B").SetOpacity(128);
  // The stack is left unchanged. The new layer shares A's unique ID and title and holds the merged
  // pixels.
  const auto R = m.getBindLayer(0, 1, kLayerBindVersionCurrent);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->getUniqueID(), m.getLayer(0)->getUniqueID());
  EXPECT_EQ(R->title, "A");
  EXPECT_EQ(Px(*R, 1, 1), kBlueHalfOverRed);
  EXPECT_EQ(Px(*m.getLayer(0), 1, 1), kRed);
  EXPECT_EQ(Px(*m.getLayer(1), 1, 1), kBlue);
  EXPECT_EQ(m.getLayerCount(), 2);
}

TEST_F(LayerMerge, BindLayerOntoANewLayerKeepsWhatLiesOffThePaper) {
  build("A B");
  // B's offset of 3 columns widens the result to 11, and B's (7, 2) lands at (10, 2).
  layer("B").viewPos = TPoint{-3, 0};
  paint("B", 7, 2, kBlue);
  const auto R = m.getBindLayer(0, 1, kLayerBindVersionCurrent);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->Image()->Width(), 11);
  EXPECT_EQ(R->viewPos.x, 0);
  EXPECT_EQ(Px(*R, 10, 2), kBlue);
}

TEST_F(LayerMerge, BindLayerOntoANewLayerTakesATextLayersImage) {
  build("A T");
  // The text box starts one column left of the paper. The result is one column wider with view x
  // 1, so text x -1 becomes 0.
  makeText("T", sBox{-1, 2, 2, 2}, kGreen);
  const auto R = m.getBindLayer(0, 1, kLayerBindVersionCurrent);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->Image()->Width(), 9);
  EXPECT_EQ(R->viewPos.x, 1);
  EXPECT_EQ(Px(*R, 0, 2), kGreen);
  EXPECT_EQ(Px(*R, 1, 3), kGreen);
  EXPECT_EQ(Px(*R, 2, 3), kEmpty);
}

TEST_F(LayerMerge, BindLayerOntoANewLayerWithAClippedLayerKeepsTheBaseAlpha) {
  build("A B^");
  paint("A", 1, 1, kRed);
  layer("B").Image()->PixelFill(kBlue);
  const auto R = m.getBindLayer(0, 1, kLayerBindVersionCurrent);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(Px(*R, 1, 1), kBlue);
  EXPECT_EQ(Px(*R, 3, 3) >> 24, 0u);
}

TEST_F(LayerMerge, BindLayerOntoANewLayerIsNullForAMarker) {
  build("A {S B }");
  // The stack is A 0, <S 1, B 2, >S 3. at returns 3, and 3 - 2 is the begin marker.
  const int32_t begin = at("S") - 2;
  ASSERT_EQ(m.getLayer(begin)->LayerType(), ltSetBegin);
  EXPECT_EQ(m.getBindLayer(begin, at("B"), kLayerBindVersionCurrent), nullptr);
  EXPECT_EQ(m.getBindLayer(at("A"), begin, kLayerBindVersionCurrent), nullptr);
  EXPECT_EQ(m.getBindLayer(at("B"), at("S"), kLayerBindVersionCurrent), nullptr);
  // Index 9 is past the four layers.
  EXPECT_EQ(m.getBindLayer(0, 9, kLayerBindVersionCurrent), nullptr);
}

// A tile that cannot be committed would leave a hole in the merged layer.
TEST_F(LayerMerge, BindLayerOntoANewLayerIsNullWhenTileMemoryRunsOut) {
  build("A B");
  paint("B", 1, 1, kBlue);
  WarningCollector w;
  testsupport::NoTileMemory noMemory;
  EXPECT_EQ(m.getBindLayer(0, 1, kLayerBindVersionCurrent), nullptr);
}

// ---------------------------------------------------------------------------
// Clipping groups.

TEST_F(LayerMerge, BindClipGroupPutsTheVisibleMembersIntoACopyOfTheBase) {
  build("P A^ B^- C");
  paint("P", 1, 1, kRed);
  layer("A").Image()->PixelFill(kBlue);
  layer("B").Image()->PixelFill(kGreen);
  layer("C").Image()->PixelFill(kGreen);
  // A is a visible clipping member, B is a hidden one and C is not clipped. Only A's blue lands,
  // and only where P has alpha.
  const auto R = m.bindClipGroup(0);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->title, "P");
  EXPECT_EQ(Px(*R, 1, 1), kBlue);
  EXPECT_EQ(Px(*R, 3, 3), kEmpty);
  // Index 7 is past the four layers.
  EXPECT_EQ(m.bindClipGroup(7), nullptr);
}

// A hidden member set is skipped as a whole; the members above it still count.
TEST_F(LayerMerge, ClippingGroupLayerTakesMemberSetsByVisibility) {
  struct Case {
    const char* stack;
    Cardinal inSet;
  };
  const Case cases[] = {
      {.stack = "P {S^- A } B^", .inSet = kRed},
      {.stack = "P {S^ A } B^", .inSet = kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stack);
    m.deleteAll();
    build(c.stack);
    paint("P", 1, 1, kRed);
    paint("P", 2, 2, kRed);
    paint("A", 2, 2, kGreen);
    paint("B", 1, 1, kBlue);
    const auto R = m.getBindClippingGroupLayer(at("B"), kLayerBindVersionCurrent);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(Px(*R, 1, 1), kBlue);
    // A hidden set leaves P's red at (2, 2), while a visible one puts A's green over it.
    EXPECT_EQ(Px(*R, 2, 2), c.inSet);
    // The stack still holds P, <S, A, >S and B: the merge adds no layer.
    EXPECT_EQ(m.getLayerCount(), 5);
  }
}

TEST_F(LayerMerge, BindClipGroupWarnsWhenTheCopyCannotBeMade) {
  build("P A^");
  paint("P", 1, 1, kRed);
  WarningCollector w;
  testsupport::NoTileMemory noMemory;
  EXPECT_EQ(m.bindClipGroup(0), nullptr);
  ASSERT_GE(w.count(), 1);
  EXPECT_EQ(w.messages().back(), "レイヤーの初期化に失敗しました");
}

TEST_F(LayerMerge, ClippingGroupLayerOfASetBaseStartsFromTheMergedSet) {
  build("{S A } B^ T^");
  paint("A", 1, 1, kRed);
  paint("A", 2, 2, kRed);
  paint("B", 1, 1, kBlue);
  makeText("T", sBox{2, 2, 1, 1}, kGreen);
  // The base is the merged set S, which holds A's red. B's blue covers (1, 1), and T's one-pixel
  // text box puts green at (2, 2).
  const auto R = m.getBindClippingGroupLayer(at("B"), kLayerBindVersionCurrent);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->title, "S");
  EXPECT_EQ(Px(*R, 1, 1), kBlue);
  EXPECT_EQ(Px(*R, 2, 2), kGreen);
  EXPECT_EQ(Px(*R, 3, 3), kEmpty);
}

TEST_F(LayerMerge, ClippingGroupLayerIsNullOutsideAClippingGroup) {
  build("A B {S! C } D^");
  EXPECT_EQ(m.getBindClippingGroupLayer(at("A"), kLayerBindVersionCurrent), nullptr);
  EXPECT_EQ(m.getBindClippingGroupLayer(at("D"), kLayerBindVersionCurrent), nullptr);
  EXPECT_EQ(m.getBindClippingGroupLayer(-1, kLayerBindVersionCurrent), nullptr);
  EXPECT_EQ(m.getBindClippingGroupLayer(99, kLayerBindVersionCurrent), nullptr);
}

// ---------------------------------------------------------------------------
// Layer sets.

TEST_F(LayerMerge, LayersetAreaCoversThePaperTheLayersAndNestedSets) {
  build("{S A {T B } C D^ }");
  layer("A").viewPos = TPoint{-4, 0};
  layer("B").viewPos = TPoint{3, 0};
  layer("D").viewPos = TPoint{0, -5};  // a clipping member: left out
  makeText("C", sBox{1, -2, 2, 2}, kGreen);
  const int32_t begin = at("S") - 7;
  ASSERT_EQ(m.getLayer(begin)->LayerType(), ltSetBegin);
  // B's offset reaches 3 columns left (x -3), and A's reaches its right edge to 12. C's text box
  // starts at y -2. Together that is 15 x 10 from (-3, -2); D would have stretched the height.
  const sBox box = m.calcLayersetArea(begin);
  EXPECT_EQ(box.x, -3);
  EXPECT_EQ(box.y, -2);
  EXPECT_EQ(box.w, 15);
  EXPECT_EQ(box.h, 10);
  // Given an end marker instead of a begin marker, the area is empty.
  const sBox none = m.calcLayersetArea(at("S"));
  EXPECT_EQ(none.w, 0);
  EXPECT_EQ(none.h, 0);
}

TEST_F(LayerMerge, MergedSetReachingPastTheRightEdgeIsWiderThanThePaper) {
  build("{S A }");
  layer("A").viewPos = TPoint{-4, 0};
  paint("A", 7, 0, kBlue);
  layer("S").SetOpacity(77);
  // A's pixel (7, 0) lands at (11, 0) in the 12-wide result. The set's opacity 77 is carried onto
  // the result.
  const auto R = m.getMergedLayerSet(at("S"), kLayerBindVersionCurrent);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->Image()->Width(), 12);
  EXPECT_EQ(R->viewPos.x, 0);
  EXPECT_EQ(R->viewSize.x, kPaper);
  EXPECT_EQ(R->LayerType(), ltRaster);
  EXPECT_EQ(R->title, "S");
  EXPECT_EQ(R->Opacity(), 77);
  EXPECT_EQ(Px(*R, 11, 0), kBlue);
}

TEST_F(LayerMerge, MergedPassThroughSetIsNormal) {
  build("{S! A }");
  // A merged pass-through set becomes a normal layer with mode LM_STD.
  const auto R = m.getMergedLayerSet(at("S"), kLayerBindVersionCurrent);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->Mode(), LM_STD);
}

// A nested set whose layers reach off the paper keeps those pixels too.
TEST_F(LayerMerge, MergedSetKeepsANestedSetOffThePaper) {
  build("{S {T B } }");
  widen("B", 11);
  layer("B").viewPos = TPoint{3, 0};
  paint("B", 0, 0, kRed);
  paint("B", 10, 1, kBlue);
  // B is widened to 11 columns at view x 3. The merged set takes that width and offset, so B's
  // pixels keep their coordinates.
  const auto R = m.getMergedLayerSet(at("S"), kLayerBindVersionCurrent);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->Image()->Width(), 11);
  EXPECT_EQ(R->viewPos.x, 3);
  EXPECT_EQ(Px(*R, 0, 0), kRed);
  EXPECT_EQ(Px(*R, 10, 1), kBlue);
}

TEST_F(LayerMerge, MergedSetSkipsHiddenLayersAndTakesClippingGroups) {
  build("{S P A^ H- {N- X } }");
  paint("P", 1, 1, kRed);
  paint("P", 2, 2, kRed);
  paint("A", 1, 1, kBlue);
  layer("H").Image()->PixelFill(kGreen);
  layer("X").Image()->PixelFill(kGreen);
  // Both the hidden layer H and the hidden set N are left out. A is clipped to P, so only (1, 1)
  // turns blue and (2, 2) keeps P's red.
  const auto R = m.getMergedLayerSet(at("S"), kLayerBindVersionCurrent);
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(Px(*R, 1, 1), kBlue);
  EXPECT_EQ(Px(*R, 2, 2), kRed);
  EXPECT_EQ(Px(*R, 3, 3), kEmpty);
}

class MergedSetVersions : public LayerMerge, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void paintAB() {
    paint("A", 1, 1, kRed);
    paint("A", 2, 2, kRed);
    paint("B", 2, 2, kBlue);
    paint("B", 3, 3, kBlue);
    layer("B").SetOpacity(128);
  }
};

TEST_P(MergedSetVersions, NestedPassThroughSetAtFullOpacityIsAsIfFlat) {
  build("{F A B }");
  paintAB();
  const auto flat = m.getMergedLayerSet(at("F"), GetParam());
  ASSERT_NE(flat, nullptr);
  m.deleteAll();
  build("{S A {T! B } }");
  paintAB();
  const auto nested = m.getMergedLayerSet(at("S"), GetParam());
  ASSERT_NE(nested, nullptr);
  // Every paper pixel of the nested merge must equal the flat one.
  for (int32_t y = 0; y < kPaper; ++y)
    for (int32_t x = 0; x < kPaper; ++x)
      ASSERT_EQ(Px(*nested, x, y), Px(*flat, x, y)) << x << "," << y;
  // B at 128 over A's red at (2, 2), as in the bindLayer test.
  EXPECT_EQ(Px(*nested, 2, 2), kBlueHalfOverRed);
}

// The old form multiplies the pass-through opacity into the layer; the
// current form passes the drawn copy through at that opacity. Over
// transparency both give the layer's colour at alpha 128.
TEST_P(MergedSetVersions, NestedPassThroughSetOpacityCounts) {
  build("{S {T! A } }");
  paint("A", 1, 1, kBlue);
  layer("T").SetOpacity(128);
  const auto R = m.getMergedLayerSet(at("S"), GetParam());
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(Px(*R, 1, 1), 0x800000FFu);
  EXPECT_EQ(Px(*R, 2, 2), kEmpty);
  EXPECT_EQ(layer("A").Opacity(), 255);
}

INSTANTIATE_TEST_SUITE_P(Forms, MergedSetVersions, ::testing::Values(0x60000u, 0x40000u),
                         [](const auto& info) {
                           return info.param > 0x40000u ? std::string("Current")
                                                        : std::string("OldForm");
                         });

TEST_F(LayerMerge, MergedSetLayerOfOpacityZeroAddsNothing) {
  // The current form skips it, the old form blends it at opacity 0.
  build("{S A }");
  paint("A", 1, 1, kBlue);
  layer("A").SetOpacity(0);
  for (const uint32_t version : {0x60000u, 0x40000u}) {
    const auto R = m.getMergedLayerSet(at("S"), version);
    ASSERT_NE(R, nullptr);
    // Both forms must leave (1, 1) empty.
    EXPECT_EQ(Px(*R, 1, 1), kEmpty);
  }
}

// The old form gives a clipping group the opacity of its parent once more,
// on top of the opacity the group's pixels already carry.
TEST_F(LayerMerge, MergedSetClippingGroupOpacityByForm) {
  struct Case {
    uint32_t version;
    Cardinal merged;
  };
  const Case cases[] = {
      {.version = 0x60000, .merged = 0x80FF0000u},
      // 128 * 128 * 32897 >> 23 = 64.
      {.version = 0x40000, .merged = 0x40FF0000u},
  };
  build("{S P A^ }");
  paint("P", 1, 1, kRed);
  layer("P").SetOpacity(128);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const auto R = m.getMergedLayerSet(at("S"), c.version);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(Px(*R, 1, 1), c.merged);
    // The merge must not change P's own opacity in either form.
    EXPECT_EQ(layer("P").Opacity(), 128);
  }
}

TEST_F(LayerMerge, MergedSetIsNullUnlessGivenAnEndMarker) {
  build("A {S B }");
  EXPECT_EQ(m.getMergedLayerSet(at("A"), kLayerBindVersionCurrent), nullptr);
  // The stack is A 0, <S 1, B 2, >S 3, so at("S") - 2 is the begin marker, which is refused.
  EXPECT_EQ(m.getMergedLayerSet(at("S") - 2, kLayerBindVersionCurrent), nullptr);
  EXPECT_EQ(m.getMergedLayerSet(-1, kLayerBindVersionCurrent), nullptr);
  // Index 42 is past the stack, and the old form refuses it too.
  EXPECT_EQ(m.getMergedLayerSet(42, 0x40000), nullptr);
}

TEST_F(LayerMerge, MergedSetIsNullWhenTileMemoryRunsOut) {
  build("{S A }");
  paint("A", 1, 1, kBlue);
  WarningCollector w;
  testsupport::NoTileMemory noMemory;
  EXPECT_EQ(m.getMergedLayerSet(at("S"), kLayerBindVersionCurrent), nullptr);
  // Both the current form and the old form return null when no tile can be had.
  EXPECT_EQ(m.getMergedLayerSet(at("S"), 0x40000), nullptr);
}

}  // namespace
