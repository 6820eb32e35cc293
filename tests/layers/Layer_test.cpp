/*
 * Tests for CLayerData, the layer object that owns five image levels, five text images, a
 * thumbnail and optional per-layer undo. The areas covered are creation, identity, attribute
 * mirroring between set markers, view geometry, thumbnails, copying, pixel edits, text mipmaps and
 * undo. MakeLayer builds a layer through createLayer. ExpectLevels checks every level's size, tile
 * edge and tile grid against level 0. Unique IDs come from one counter that every layer shares, so
 * the identity test checks only differences between IDs, never absolute values. One test swaps the
 * tile memory gate and puts the previous gate back before it asserts, so the tests after it see
 * the gate as before.
 */
#include "main/layers/Layer.h"

#include <gtest/gtest.h>

#include <memory>

#include "main/raster/blocks.h"

namespace {

// Builds a layer with index 0, with or without an undo manager. A failed createLayer records a
// non-fatal failure but still returns the layer, because gtest's ASSERT macros cannot be used in a
// function that returns a value. A caller may therefore get a layer whose images are null.
std::unique_ptr<CLayerData> MakeLayer(int32_t w, int32_t h, TLayerMode mode = LM_MUL,
                                      eLayerType type = ltRaster, bool withUndo = false) {
  auto layer = std::make_unique<CLayerData>(0, withUndo);
  EXPECT_TRUE(layer->createLayer(w, h, mode, type));
  return layer;
}

// Expected width, height and tile edge of one image level.
struct LevelShape {
  int32_t w, h, tile;
};

// Takes exactly five shapes through an array reference, so a list of the wrong length fails to
// compile. The ASSERT_NE leaves only this helper, so a null level stops the checks of the levels
// after it.
void ExpectLevels(const CLayerData& layer, const LevelShape (&shapes)[5]) {
  for (int32_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const CBlockVMTC* img = layer.GetImage(k);
    ASSERT_NE(img, nullptr);
    EXPECT_TRUE(img->isEnable());
    EXPECT_EQ(img->Width(), shapes[k].w);
    EXPECT_EQ(img->Height(), shapes[k].h);
    // The tile edge halves per level: 32, 16, 8, 4, 2.
    EXPECT_EQ(img->BlockUnitSize(), shapes[k].tile);
    // Every level has level 0's tile columns and rows.
    EXPECT_EQ(img->RepeatSize().x, layer.GetImage(0)->RepeatSize().x);
    EXPECT_EQ(img->RepeatSize().y, layer.GetImage(0)->RepeatSize().y);
  }
}

// ---------------------------------------------------------------------------
// Creation

TEST(LayerCreate, SizesViewPosAndDefaults) {
  // Level 0 keeps the exact 100 x 67. Each reduced level k spans the same 4 x 3 tiles with an edge
  // of 32 >> k, so level 1 is 4*16 by 3*16 = 64 x 48, not the 50 x 34 that halving would give.
  auto layer = MakeLayer(100, 67, LM_ADD);
  // 4 x 3 tiles of 32: the reduced levels are made on whole tiles.
  ExpectLevels(*layer, {{100, 67, 32}, {64, 48, 16}, {32, 24, 8}, {16, 12, 4}, {8, 6, 2}});
  EXPECT_EQ(layer->viewPos.x, 0);
  EXPECT_EQ(layer->viewPos.y, 0);
  EXPECT_EQ(layer->viewSize.x, 100);
  EXPECT_EQ(layer->viewSize.y, 67);
  EXPECT_TRUE(layer->Visible());
  EXPECT_EQ(layer->Opacity(), 255);
  EXPECT_FALSE(layer->MaskProtected());
  EXPECT_FALSE(layer->isClipped());
  EXPECT_EQ(layer->Mode(), LM_ADD);
  EXPECT_EQ(layer->LayerType(), ltRaster);
  EXPECT_TRUE(layer->isDrawable());
  EXPECT_FALSE(layer->hasExtendSize());
  // LM_ADD's neutral colour is black, alpha 0, on every level.
  for (int32_t k = 0; k < 5; ++k)
    EXPECT_EQ(layer->GetImage(k)->getColor(0, 0), 0x00000000u);
  // A fresh level has no committed tiles; memory is taken only when a pixel is written, as the
  // memory test at the end shows.
  EXPECT_EQ(layer->GetImage(0)->getCommitBlockCount(), 0);
  // Five empty text images.
  for (int32_t k = 0; k < 5; ++k) {
    ASSERT_NE(layer->GetTextImage(k), nullptr);
    EXPECT_EQ(layer->GetTextImage(k)->Width(), 0);
  }
  // The layer rect is in paper coordinates and starts at the negated viewPos. Here that is 0..100
  // by 0..67; later a viewPos of -10 gives 10..74.
  const sRect r = layer->getLayerRect();
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.y0, 0);
  EXPECT_EQ(r.x1, 100);
  EXPECT_EQ(r.y1, 67);
}

// The constructor alone allocates nothing: no levels, no text images and no thumbnail, so
// calcMemSize is 0.
TEST(LayerCreate, ConstructedLayerIsEmptyAndHidden) {
  CLayerData layer(7, false);
  EXPECT_EQ(layer.getIndex(), 7);
  EXPECT_FALSE(layer.Visible());
  EXPECT_EQ(layer.Opacity(), 255);
  EXPECT_EQ(layer.Mode(), LM_MUL);
  EXPECT_EQ(layer.dither, 255);
  EXPECT_FALSE(layer.ditherEnable);
  EXPECT_TRUE(layer.IsExpand());
  EXPECT_EQ(layer.Image(), nullptr);
  EXPECT_EQ(layer.Preview(), nullptr);
  EXPECT_EQ(layer.GetTextImage(0), nullptr);
  EXPECT_EQ(layer.SheetColor(), lscNone);
  EXPECT_EQ(layer.DitherState().range.min, 0);
  EXPECT_EQ(layer.DitherState().range.max, 255);
  EXPECT_EQ(layer.calcMemSize(), 0u);
  EXPECT_FALSE(layer.hasUndo());
}

// Zero and negative sizes are refused and leave Image() null. The later re-creation discards the
// old pixels, so (1, 1) reads LM_MUL's clear value 0x00FFFFFF again.
TEST(LayerCreate, FailureLeavesNoImages) {
  CLayerData layer(0, false);
  EXPECT_FALSE(layer.createLayer(0, 0, LM_MUL, ltRaster));
  EXPECT_EQ(layer.Image(), nullptr);
  EXPECT_FALSE(layer.createLayer(-5, 10, LM_MUL, ltRaster));
  EXPECT_EQ(layer.Image(), nullptr);
  // A live layer made again starts from scratch.
  ASSERT_TRUE(layer.createLayer(40, 40, LM_STD, ltRaster));
  layer.Image()->setPixel(1, 1, 0xFF123456u);
  ASSERT_TRUE(layer.createLayer(20, 10, LM_MUL, ltRaster));
  EXPECT_EQ(layer.Image()->Width(), 20);
  EXPECT_EQ(layer.Image()->getColor(1, 1), 0x00FFFFFFu);
}

// Every value from 22 up, up to 255, reads back as LM_PASSTHROUGH, both through createLayer and
// through SetMode.
TEST(LayerCreate, ModeBeyondPassThroughIsClamped) {
  // 23 names no mode; a clamp keeps 0..22.
  auto layer = MakeLayer(8, 8, TLayerMode(23));
  EXPECT_EQ(layer->Mode(), LM_PASSTHROUGH);
  for (uint32_t m : {22u, 23u, 24u, 127u, 255u}) {
    layer->SetMode(TLayerMode(m));
    EXPECT_EQ(layer->Mode(), LM_PASSTHROUGH) << m;
  }
  layer->SetMode(LM_STD);
  EXPECT_EQ(layer->Mode(), LM_STD);
}

// Copies level 0 and the reduced levels, as the level 2 pixel shows, along with opacity and
// caption. The target keeps its own index 3 and its own unique ID.
TEST(LayerCreate, FromSourceCopiesPixelsAndAttributes) {
  auto src = MakeLayer(70, 40, LM_STD);
  src->Image()->setPixel(65, 35, 0xFF102030u);
  src->GetImage(2)->setPixel(1, 1, 0x80405060u);
  src->SetOpacity(99);
  src->SetCaption("Ink");
  CLayerData dst(3, false);
  ASSERT_TRUE(dst.createLayer(*src));
  EXPECT_EQ(dst.Image()->Width(), 70);
  EXPECT_EQ(dst.Image()->Height(), 40);
  EXPECT_EQ(dst.Image()->getColor(65, 35), 0xFF102030u);
  EXPECT_EQ(dst.GetImage(2)->getColor(1, 1), 0x80405060u);
  EXPECT_EQ(dst.Opacity(), 99);
  EXPECT_EQ(dst.Caption(), "Ink");
  EXPECT_EQ(dst.getIndex(), 3);
  EXPECT_NE(dst.getUniqueID(), src->getUniqueID());
}

// ---------------------------------------------------------------------------
// Identity

TEST(LayerIdentity, UniqueIDIncreasesAcrossLayers) {
  // IDs are taken in construction order, each one greater than the last one issued.
  CLayerData a(0, false);
  CLayerData b(5, false);
  auto c = std::make_unique<CLayerData>(0, true);
  EXPECT_EQ(b.getUniqueID(), a.getUniqueID() + 1);
  EXPECT_EQ(c->getUniqueID(), b.getUniqueID() + 1);
  // Made layers and renewed identities draw from the same counter.
  ASSERT_TRUE(c->createLayer(32, 32, LM_MUL, ltRaster));
  // createResizeLayer makes a new layer, so the new layer takes the next ID.
  auto d = c->createResizeLayer(sSize{40, 40}, TPoint{0, 0});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->getUniqueID(), c->getUniqueID() + 1);
  // newUniqueID draws from the same counter, so it lands after d's ID.
  a.newUniqueID();
  EXPECT_EQ(a.getUniqueID(), d->getUniqueID() + 1);
  // Freeing a layer does not hand its ID back: e still gets the value after a's renewed ID.
  c.reset();
  CLayerData e(0, false);
  EXPECT_EQ(e.getUniqueID(), a.getUniqueID() + 1);
  // __setUniqueID writes the ID directly, with no range check shown.
  e.__setUniqueID(3);
  EXPECT_EQ(e.getUniqueID(), 3);
}

// ---------------------------------------------------------------------------
// Attributes

TEST(LayerAttributes, MarkersMirrorFiveAttributesOnly) {
  // The markers are paired in both directions; the mirroring below goes through the pair pointer
  // on whichever side is set.
  auto begin = MakeLayer(16, 16, LM_PASSTHROUGH, ltSetBegin);
  auto end = MakeLayer(16, 16, LM_PASSTHROUGH, ltSetEnd);
  begin->SetLayerSetPair(end.get());
  end->SetLayerSetPair(begin.get());
  begin->SetCaption("</Layer Set>");
  end->SetCaption("Set 1");

  begin->SetOpacity(77);
  EXPECT_EQ(end->Opacity(), 77);
  end->SetVisible(false);
  EXPECT_FALSE(begin->Visible());
  begin->SetMode(LM_SCR);
  EXPECT_EQ(end->Mode(), LM_SCR);
  end->SetLockTransparent(true);
  EXPECT_TRUE(begin->MaskProtected());
  // ChangeUnderLyrClip returns the clip state held before the change. It returns false here
  // because the set was unclipped, and true at the next call because end was clipped by then.
  EXPECT_FALSE(begin->ChangeUnderLyrClip(true));
  EXPECT_TRUE(end->isClipped());
  EXPECT_TRUE(end->ChangeUnderLyrClip(false));
  EXPECT_FALSE(begin->isClipped());

  // Not mirrored: title, colour tag, expansion.
  EXPECT_EQ(end->Caption(), "Set 1");
  begin->SetSheetColor(lscRed, 0);
  EXPECT_EQ(end->SheetColor(), lscNone);
  begin->ChangeExpand();
  EXPECT_TRUE(end->IsExpand());
  // A set-begin marker is never drawable, whatever its expansion state.
  EXPECT_FALSE(begin->isDrawable());

  // Freeing one marker unpairs the other, which then mirrors nothing.
  begin.reset();
  EXPECT_EQ(end->LayerSetPair(), nullptr);
  end->SetOpacity(5);
  EXPECT_EQ(end->Opacity(), 5);
}

// setGroupLevel clamps to 250, and addGroupLevel returns the clamped result. So 250 + 1 stays 250,
// 3 - 2 gives 1 and 1 - 5 gives 0.
TEST(LayerAttributes, GroupLevelsAndLevelsClamp) {
  CLayerData layer(0, false);
  EXPECT_EQ(layer.setGroupLevel(300), 250);
  EXPECT_EQ(layer.getGroupLevel(), 250);
  EXPECT_EQ(layer.addGroupLevel(1), 250);
  EXPECT_EQ(layer.setGroupLevel(3), 3);
  EXPECT_EQ(layer.addGroupLevel(-2), 1);
  // Nothing lies above the top level.
  EXPECT_EQ(layer.addGroupLevel(-5), 0);
  layer.setLinkIndex(4);
  EXPECT_EQ(layer.getLinkIndex(), 4);
  layer.unlink();
  EXPECT_EQ(layer.getLinkIndex(), 0);

  auto made = MakeLayer(64, 64);
  // Level indices are clamped to 0..4 for both image lists, so -3 reads level 0 and 9 reads level
  // 4.
  EXPECT_EQ(made->GetImage(-3), made->GetImage(0));
  EXPECT_EQ(made->GetImage(9), made->GetImage(4));
  EXPECT_EQ(made->GetTextImage(-1), made->GetTextImage(0));
  EXPECT_EQ(made->GetTextImage(5), made->GetTextImage(4));
}

// Switching to ltText creates the five text images. Switching back drops the text list and the
// text images and zeroes the text box.
TEST(LayerAttributes, TypeChangesManageTextData) {
  auto layer = MakeLayer(16, 16);
  layer->SetLayerType(ltText);
  ASSERT_NE(layer->GetTextImage(4), nullptr);
  EXPECT_TRUE(layer->isTextLayer());
  EXPECT_FALSE(layer->isDrawable());
  (void)layer->setTextList(std::make_unique<TFontList>());
  layer->setTextBox(sBox{{{5, 6, 7, 8}}});
  layer->SetLayerType(ltRaster);
  EXPECT_EQ(layer->textList(), nullptr);
  EXPECT_EQ(layer->GetTextImage(0), nullptr);
  EXPECT_EQ(layer->textBox().w, 0);
  // setTextLayer changes the type only.
  layer->setTextLayer(true);
  EXPECT_EQ(layer->LayerType(), ltText);
  EXPECT_EQ(layer->GetTextImage(0), nullptr);
}

// getBlendInfo bundles mode, opacity and dither settings. setDitherState(1234) seeds the generator
// with seed and current value both 1234 and a count of 0.
TEST(LayerAttributes, BlendInfoCarriesTheBlitFields) {
  auto layer = MakeLayer(8, 8, LM_DIF);
  layer->SetOpacity(12);
  layer->ditherEnable = true;
  layer->dither = 200;
  layer->setDitherState(1234);
  const SLayerBlendInfo info = layer->getBlendInfo();
  EXPECT_EQ(info.FLayerMode, LM_DIF);
  EXPECT_EQ(info.FOpacity, 12);
  EXPECT_TRUE(info.ditherEnable);
  EXPECT_EQ(info.dither, 200);
  EXPECT_EQ(info.dizRand.seed, 1234u);
  EXPECT_EQ(info.dizRand.val, 1234u);
  EXPECT_EQ(info.dizRand.cnt, 0u);
}

// ---------------------------------------------------------------------------
// Geometry

TEST(LayerGeometry, MipmapOriginRoundsAwayFromZero) {
  // Level k divides viewPos by 2^k and rounds away from zero. For example, 17 at level 1 is 8.5,
  // which becomes 9, and 17 at level 4 is 1.06, which becomes 2. A nonzero value never reaches 0,
  // which is why -1 stays -1 on every level.
  struct Case {
    int32_t v;
    int32_t byLevel[5];
  };
  const Case cases[] = {
      {-3, {-3, -2, -1, -1, -1}},   {3, {3, 2, 1, 1, 1}},   {0, {0, 0, 0, 0, 0}},
      {-16, {-16, -8, -4, -2, -1}}, {17, {17, 9, 5, 3, 2}}, {-1, {-1, -1, -1, -1, -1}},
  };
  CLayerData layer(0, false);
  for (const Case& c : cases) {
    layer.viewPos = TPoint{c.v, -c.v};
    for (int32_t k = 0; k < 5; ++k) {
      EXPECT_EQ(layer.GetMipmapOriginX(k), c.byLevel[k]) << c.v << " level " << k;
      // Rounding away from zero is symmetric.
      EXPECT_EQ(layer.GetMipmapOriginY(k), -c.byLevel[k]) << c.v << " level " << k;
    }
  }
  // Level 7 is clamped to level 4.
  EXPECT_EQ(layer.GetMipmapOriginX(7), layer.GetMipmapOriginX(4));
  // A text layer's origin is the negated text box origin.
  layer.setTextLayer(true);
  layer.setTextBoxOrg(TPoint{3, -3});
  // The box origin (3, -3) is negated to (-3, 3); at level 1 that is -1.5 and 1.5, which round to
  // -2 and 2.
  EXPECT_EQ(layer.GetMipmapOriginX(1), -2);
  EXPECT_EQ(layer.GetMipmapOriginY(1), 2);
}

TEST(LayerGeometry, CheckViewPosBoundsAndCorrection) {
  struct Case {
    TPoint pos;
    bool inside;
    TPoint corrected;
  };
  // A 100 x 80 layer over a 60 x 50 paper: 0..40 and 0..30 allowed.
  const Case cases[] = {
      {{0, 0}, true, {0, 0}},        {{40, 30}, true, {40, 30}},  {{41, 30}, false, {40, 30}},
      {{-1, 5}, false, {0, 5}},      {{10, 31}, false, {10, 30}}, {{-7, -9}, false, {0, 0}},
      {{500, 500}, false, {40, 30}},
  };
  // The allowed ranges come from subtracting the paper from the layer: 100 - 60 = 40 and 80 - 50 =
  // 30.
  auto layer = MakeLayer(100, 80);
  layer->viewSize = sSize{60, 50};
  EXPECT_TRUE(layer->hasExtendSize());
  for (const Case& c : cases) {
    layer->viewPos = c.pos;
    // With false, checkViewPos only reports and leaves viewPos as it was.
    EXPECT_EQ(layer->checkViewPos(false), c.inside) << c.pos.x << "," << c.pos.y;
    EXPECT_EQ(layer->viewPos.x, c.pos.x);
    // With true, each axis is clamped on its own, so (-1, 5) becomes (0, 5) and (500, 500) becomes
    // (40, 30). The next check then always passes.
    EXPECT_EQ(layer->checkViewPos(true), c.inside);
    EXPECT_EQ(layer->viewPos.x, c.corrected.x);
    EXPECT_EQ(layer->viewPos.y, c.corrected.y);
    EXPECT_TRUE(layer->checkViewPos(false));
  }
}

// Moving the image right by 10 shifts viewPos by -10. moveParallel returns false because -10 lies
// outside 0..0, yet it still applies the move.
TEST(LayerGeometry, MoveParallelThenGrowTheLayer) {
  auto layer = MakeLayer(64, 64, LM_STD);
  layer->Image()->setPixel(5, 5, 0xFFAA0000u);
  // Moving 10 right uncovers the paper's left edge.
  EXPECT_FALSE(layer->moveParallel(TPoint{10, 0}));
  EXPECT_EQ(layer->viewPos.x, -10);
  EXPECT_EQ(layer->viewPos.y, 0);
  sRect r = layer->getLayerRect();
  EXPECT_EQ(r.x0, 10);
  EXPECT_EQ(r.x1, 74);

  // The grown layer covers the paper again and keeps every pixel where it lies
  // on the paper.
  auto grown = layer->createResizeLayer(sSize{74, 64}, TPoint{10, 0});
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown->viewPos.x, 0);
  EXPECT_EQ(grown->viewPos.y, 0);
  EXPECT_EQ(grown->viewSize.x, 64);
  EXPECT_TRUE(grown->checkViewPos(false));
  EXPECT_TRUE(grown->hasExtendSize());
  EXPECT_EQ(grown->Image()->getColor(15, 5), 0xFFAA0000u);
  r = grown->getLayerRect();
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.x1, 74);

  // Inside the extension a move needs no growth; back out of it, it does.
  EXPECT_TRUE(grown->moveParallel(TPoint{-10, 0}));
  EXPECT_EQ(grown->viewPos.x, 10);
  EXPECT_FALSE(grown->moveParallel(TPoint{-1, 0}));
  EXPECT_FALSE(grown->moveParallel(TPoint{0, 1}));
}

// Unlike createLayer, Resize halves each level and rounds up. 101 gives 51, 26, 13 and 7, and 67
// gives 34, 17, 9 and 5, while the tile edges stay at 32 >> k. A 1 x 1 size stays 1 x 1 on every
// level.
TEST(LayerGeometry, ResizeHalvesWithRoundingUp) {
  auto layer = MakeLayer(64, 64);
  ASSERT_TRUE(layer->Resize(101, 67));
  ExpectLevels(*layer, {{101, 67, 32}, {51, 34, 16}, {26, 17, 8}, {13, 9, 4}, {7, 5, 2}});
  ASSERT_TRUE(layer->Resize(1, 1));
  ExpectLevels(*layer, {{1, 1, 32}, {1, 1, 16}, {1, 1, 8}, {1, 1, 4}, {1, 1, 2}});
}

// replaceImage takes ownership of the new level 0, returns the old one and rebuilds the reduced
// levels by halving with rounding up, for example 130 to 65, 33, 17 and 9.
TEST(LayerGeometry, ReplaceImageHandsBackTheOldLevel) {
  auto layer = MakeLayer(32, 32);
  CBlockVMTC* old = layer->Image();
  auto fresh = std::make_unique<CBlockVMTC>(130, 33);
  CBlockVMTC* freshRaw = fresh.get();
  auto back = layer->replaceImage(std::move(fresh));
  EXPECT_EQ(back.get(), old);
  EXPECT_EQ(layer->Image(), freshRaw);
  ExpectLevels(*layer, {{130, 33, 32}, {65, 17, 16}, {33, 9, 8}, {17, 5, 4}, {9, 3, 2}});
  // A null image is refused: the call returns null and level 0 stays as it was.
  EXPECT_EQ(layer->replaceImage(nullptr), nullptr);
  EXPECT_EQ(layer->Image(), freshRaw);
}

TEST(LayerGeometry, CreateResizeLayerPlacesAndCopiesOnlyWhatItShould) {
  auto layer = std::make_unique<CLayerData>(4, true);
  ASSERT_TRUE(layer->createLayer(50, 40, LM_SCR, ltRaster));
  layer->viewPos = TPoint{3, -2};
  layer->viewSize = sSize{45, 41};
  layer->SetOpacity(10);
  layer->SetCaption("x");
  layer->Image()->setPixel(0, 0, 0xFF010203u);
  layer->Image()->setPixel(49, 39, 0xFF040506u);

  // The result keeps index, mode, undo presence and viewSize. Its viewPos is the old one plus the
  // offset, (3 - 7, -2 + 5) = (-4, 3). Opacity and caption are reset to their defaults.
  auto r = layer->createResizeLayer(sSize{61, 45}, TPoint{-7, 5});
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->getIndex(), 4);
  EXPECT_EQ(r->Mode(), LM_SCR);
  EXPECT_EQ(r->hasUndo(), layer->hasUndo());
  EXPECT_EQ(r->viewPos.x, -4);
  EXPECT_EQ(r->viewPos.y, 3);
  EXPECT_EQ(r->viewSize.x, 45);
  EXPECT_EQ(r->viewSize.y, 41);
  EXPECT_EQ(r->Opacity(), 255);
  EXPECT_EQ(r->Caption(), "");
  // 2 x 2 tiles of 32.
  ExpectLevels(*r, {{61, 45, 32}, {32, 32, 16}, {16, 16, 8}, {8, 8, 4}, {4, 4, 2}});
  // (0, 0) falls off the left edge; (49, 39) lands at (42, 44).
  EXPECT_EQ(r->Image()->getColor(42, 44), 0xFF040506u);
  EXPECT_EQ(r->Image()->getColor(0, 5), 0x00000000u);

  // A source that lies wholly outside leaves an empty layer, not a failure.
  auto empty = layer->createResizeLayer(sSize{10, 10}, TPoint{100, 100});
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Image()->getCommitBlockCount(), 0);
  // Sizes no image can have fail.
  EXPECT_EQ(layer->createResizeLayer(sSize{0, 10}, TPoint{0, 0}), nullptr);
}

// A gate that refuses every tile allocation, whatever the size requested.
bool RefuseTileMemory(uint64_t) {
  return false;
}

TEST(LayerGeometry, CreateResizeLayerFailsWhenTilesCannotBeCommitted) {
  auto layer = MakeLayer(64, 64, LM_STD);
  // The pixel commits a tile, so the new layer must commit one too and meets the refusing gate.
  layer->Image()->setPixel(3, 3, 0xFF000000u);
  // SetTileMemoryGate returns the gate it replaces. That gate is put back before the expectation,
  // so a failing check cannot leave the refusing gate active for later tests.
  const auto previous = detail::SetTileMemoryGate(&RefuseTileMemory);
  auto r = layer->createResizeLayer(sSize{64, 64}, TPoint{0, 0});
  detail::SetTileMemoryGate(previous);
  EXPECT_EQ(r, nullptr);
}

// ---------------------------------------------------------------------------
// Thumbnail

TEST(LayerPreview, SizeKeepsTheAspectWithinTheLimit) {
  // The thumbnail fits within maxW x maxH, keeps the aspect ratio and truncates the shorter side,
  // with a minimum of 1. So 100 x 50 in 25 gives 25 x 12 (from 12.5), 3 x 2 in 41 gives 41 x 27
  // (from 27.3), and 50 x 100 in 40 x 30 is bound by the height at 30, which gives a width of 15.
  struct Case {
    sSize view;
    int32_t maxW, maxH;
    int32_t w, h;
  };
  const Case cases[] = {
      {{1, 1000}, 25, 25, 1, 25},  {{1000, 1}, 25, 25, 25, 1},  {{100, 100}, 25, 25, 25, 25},
      {{100, 50}, 25, 25, 25, 12}, {{50, 100}, 25, 25, 12, 25}, {{100, 50}, 40, 30, 40, 20},
      {{50, 100}, 40, 30, 15, 30}, {{3, 2}, 41, 41, 41, 27},
  };
  for (const Case& c : cases) {
    CLayerData layer(0, false);
    layer.viewSize = c.view;
    ASSERT_TRUE(layer.resizePreview(c.maxW, c.maxH));
    ASSERT_NE(layer.Preview(), nullptr);
    EXPECT_EQ(layer.Preview()->Width(), c.w) << c.view.x << "x" << c.view.y;
    EXPECT_EQ(layer.Preview()->Height(), c.h) << c.view.x << "x" << c.view.y;
    // A resized thumbnail starts cleared to 0x00FFFFFF.
    EXPECT_EQ(layer.Preview()->getColor(0, 0), 0x00FFFFFFu);
  }
  // The list's limit is the default.
  auto tall = MakeLayer(1, 1000);
  EXPECT_EQ(tall->Preview()->Width(), 1);
  EXPECT_EQ(tall->Preview()->Height(), 25);
  // No paper, no aspect: nothing to size, and no division by zero.
  CLayerData bare(0, false);
  EXPECT_FALSE(bare.resizePreview());
  EXPECT_EQ(bare.Preview(), nullptr);
}

// updatePreview copies from the first level whose width is no more than the thumbnail's 25. For 50
// that is level 1, which is why blue shows rather than level 0's red.
TEST(LayerPreview, UpdateReadsTheFirstLevelThatFits) {
  // 50 px wide paper, 25 px thumbnail: level 1 (25 px) is the first that fits.
  auto layer = MakeLayer(50, 50, LM_STD);
  layer->GetImage(0)->PixelFill(0xFFFF0000u);
  layer->GetImage(1)->PixelFill(0xFF0000FFu);
  layer->updatePreview();
  EXPECT_EQ(layer->Preview()->getColor(0, 0), 0xFF0000FFu);
  EXPECT_EQ(layer->Preview()->getColor(24, 24), 0xFF0000FFu);
  // A 20 px paper fits on level 0.
  auto small = MakeLayer(20, 20, LM_STD);
  small->GetImage(0)->PixelFill(0xFFFF0000u);
  small->GetImage(1)->PixelFill(0xFF0000FFu);
  small->updatePreview();
  EXPECT_EQ(small->Preview()->getColor(12, 12), 0xFFFF0000u);
  // initPreview: the mode's neutral colour, opaque or transparent.
  small->initPreview(false);
  // initPreview fills with the mode's clear colour; the flag sets the alpha, giving opaque white
  // for LM_STD here and transparent black for LM_ADD below.
  EXPECT_EQ(small->Preview()->getColor(0, 0), 0xFFFFFFFFu);
  small->SetMode(LM_ADD);
  small->initPreview(true);
  EXPECT_EQ(small->Preview()->getColor(0, 0), 0x00000000u);
}

// ---------------------------------------------------------------------------
// Copying

TEST(LayerCopy, CopyIsIndependentOfItsSource) {
  auto src = MakeLayer(40, 40, LM_STD);
  src->SetCaption("Line");
  src->SetOpacity(80);
  src->SetLockTransparent(true);
  src->ditherEnable = true;
  src->dither = 33;
  src->setDitherState(99);
  (void)src->setGroupLevel(2);
  src->setLinkIndex(6);
  src->SetSheetColor(lscCustomRGB, 0x123456u);
  (void)src->ChangeUnderLyrClip(true);
  src->viewPos = TPoint{-3, 4};
  src->Image()->setPixel(2, 2, 0xFF00FF00u);

  auto dst = MakeLayer(40, 40);
  const int32_t dstID = dst->getUniqueID();
  dst->__setIndex(9);
  ASSERT_TRUE(dst->copy(*src));
  EXPECT_EQ(dst->Caption(), "Line");
  EXPECT_EQ(dst->Opacity(), 80);
  EXPECT_TRUE(dst->MaskProtected());
  EXPECT_TRUE(dst->ditherEnable);
  EXPECT_EQ(dst->dither, 33);
  EXPECT_EQ(dst->DitherState().seed, 99u);
  EXPECT_EQ(dst->getGroupLevel(), 2);
  EXPECT_EQ(dst->getLinkIndex(), 6);
  EXPECT_EQ(dst->CustomSheetColor(), 0x123456u);
  EXPECT_TRUE(dst->isClipped());
  EXPECT_EQ(dst->viewPos.x, -3);
  EXPECT_EQ(dst->getUniqueID(), dstID);
  EXPECT_EQ(dst->getIndex(), 9);
  EXPECT_EQ(dst->Image()->getColor(2, 2), 0xFF00FF00u);

  // Later changes to either side stay on that side.
  src->Image()->setPixel(2, 2, 0xFFFF0000u);
  src->SetCaption("Changed");
  dst->Image()->setPixel(3, 3, 0xFF0000FFu);
  EXPECT_EQ(dst->Image()->getColor(2, 2), 0xFF00FF00u);
  EXPECT_EQ(dst->Caption(), "Line");
  // Pixel (3, 3) on the source keeps LM_STD's clear value, so the target's pixel store is separate
  // from the source's.
  EXPECT_EQ(src->Image()->getColor(3, 3), 0x00FFFFFFu);
}

// copyAttr copies mode and visibility through the setters, so the change also reaches dst's set
// partner. The pair pointer, viewPos and pixels are left as they were.
TEST(LayerCopy, CopyAttrLeavesIdentityPositionAndPixels) {
  auto src = MakeLayer(16, 16, LM_ADD);
  src->viewPos = TPoint{5, 5};
  src->Image()->setPixel(1, 1, 0xFF111111u);
  src->SetVisible(false);
  auto dst = MakeLayer(16, 16, LM_STD);
  CLayerData partner(0, false);
  dst->SetLayerSetPair(&partner);
  partner.SetLayerSetPair(dst.get());
  dst->copyAttr(*src, false);
  EXPECT_EQ(dst->Mode(), LM_ADD);
  EXPECT_FALSE(dst->Visible());
  // Through the mirroring setters.
  EXPECT_EQ(partner.Mode(), LM_ADD);
  EXPECT_EQ(dst->LayerSetPair(), &partner);
  EXPECT_EQ(dst->viewPos.x, 0);
  EXPECT_EQ(dst->Image()->getColor(1, 1), 0x00FFFFFFu);
  // Both links are cleared so that neither destructor reaches the other object.
  dst->SetLayerSetPair(nullptr);
  partner.SetLayerSetPair(nullptr);
}

// The list and the text images get their own storage in the copy. Later edits to the source's
// character or image leave the copy's values in place.
TEST(LayerCopy, TextListIsDeepCopied) {
  auto src = MakeLayer(16, 16, LM_STD, ltText);
  auto list = std::make_unique<TFontList>();
  auto ch = std::make_unique<TEditTextData>();
  ch->FCharacter = u'a';
  ch->FStyleData.color.all = 0xFF000000u;
  list->Add(std::move(ch));
  list->FVert = true;
  (void)src->setTextList(std::move(list));
  // Text images start with width 0, so the level is sized by hand before it is filled.
  ASSERT_TRUE(src->GetTextImage(0)->Resize(16, 16));
  src->GetTextImage(0)->PixelFill(0xFF445566u);
  src->setTextDstPos(TPoint{4, 5});

  auto dst = MakeLayer(16, 16, LM_STD, ltText);
  ASSERT_TRUE(dst->copy(*src));
  ASSERT_NE(dst->textList(), nullptr);
  EXPECT_NE(dst->textList(), src->textList());
  EXPECT_EQ(dst->textList()->Count(), 1);
  EXPECT_TRUE(dst->textList()->FVert);
  EXPECT_EQ(dst->textDstPos().y, 5);
  EXPECT_EQ(dst->GetTextImage(0)->Width(), 16);
  EXPECT_EQ(dst->GetTextImage(0)->getColor(15, 15), 0xFF445566u);
  src->textList()->GetItem(0)->FCharacter = u'b';
  src->GetTextImage(0)->PixelFill(0u);
  EXPECT_EQ(dst->textList()->GetItem(0)->FCharacter, u'a');
  EXPECT_EQ(dst->GetTextImage(0)->getColor(0, 0), 0xFF445566u);
  // Without text data only the attributes come across.
  auto plain = MakeLayer(16, 16, LM_STD, ltText);
  plain->copyAttr(*src, false);
  EXPECT_EQ(plain->textList(), nullptr);
}

// Set markers and text layers go through copy and createLayer(const&) and report success.
TEST(LayerCopy, MarkersAndTextLayersCopySuccessfully) {
  auto marker = MakeLayer(16, 16, LM_PASSTHROUGH, ltSetEnd);
  auto copyOfMarker = MakeLayer(16, 16, LM_PASSTHROUGH, ltSetEnd);
  EXPECT_TRUE(copyOfMarker->copy(*marker));
  auto text = MakeLayer(16, 16, LM_STD, ltText);
  auto copyOfText = std::make_unique<CLayerData>(0, false);
  EXPECT_TRUE(copyOfText->createLayer(*text));
  EXPECT_EQ(copyOfText->LayerType(), ltText);
}

TEST(LayerCopy, CopyToBlitsLevelZeroAtTheBoxPosition) {
  auto layer = MakeLayer(64, 64, LM_STD);
  layer->Image()->setPixel(40, 10, 0xFF336699u);
  TMTC view(64, 64);
  view.PixelFill(0xFF000000u);
  // The box is x, y, w, h = 32, 0, 32, 32, so only the right half of the top rows is written from
  // level 0.
  layer->copyTo(view, sBox{{{32, 0, 32, 32}}});
  EXPECT_EQ(view.getColor(40, 10), 0xFF336699u);
  // Outside the box: untouched.
  EXPECT_EQ(view.getColor(10, 10), 0xFF000000u);
}

// ---------------------------------------------------------------------------
// Pixels

TEST(LayerPixels, FillAlphaSetsEveryLevelNotAlphaOnlyLevelZero) {
  // fillAlpha replaces the alpha of every pixel on every level and keeps RGB.
  auto layer = MakeLayer(64, 64);
  layer->Image()->setPixel(3, 3, 0x80112233u);
  layer->GetImage(2)->setPixel(1, 1, 0x10445566u);
  layer->fillAlpha(0x40);
  EXPECT_EQ(layer->Image()->getColor(3, 3), 0x40112233u);
  EXPECT_EQ(layer->Image()->getColor(40, 40), 0x40FFFFFFu);
  EXPECT_EQ(layer->GetImage(2)->getColor(1, 1), 0x40445566u);
  for (int32_t k = 1; k < 5; ++k)
    EXPECT_EQ(layer->GetImage(k)->getColor(0, 0) >> 24, 0x40u);

  // notAlpha replaces alpha with 255 - alpha on level 0 only: 0x40 becomes 0xBF. Applying it twice
  // restores the value, and 0 becomes 0xFF.
  layer->notAlpha();
  EXPECT_EQ(layer->Image()->getColor(3, 3), 0xBF112233u);
  EXPECT_EQ(layer->Image()->getColor(40, 40), 0xBFFFFFFFu);
  // The reduced levels are the caller's business.
  EXPECT_EQ(layer->GetImage(2)->getColor(1, 1), 0x40445566u);
  layer->notAlpha();
  EXPECT_EQ(layer->Image()->getColor(3, 3), 0x40112233u);

  layer->fillAlpha(0);
  EXPECT_EQ(layer->Image()->getColor(3, 3), 0x00112233u);
  layer->notAlpha();
  EXPECT_EQ(layer->Image()->getColor(3, 3), 0xFF112233u);
}

// clearImage zeroes RGB but leaves the 0x7F alpha.
TEST(LayerPixels, ClearImageKeepsAlpha) {
  auto layer = MakeLayer(32, 32, LM_ADD);
  layer->Image()->setPixel(0, 0, 0x7F123456u);
  layer->clearImage();
  EXPECT_EQ(layer->Image()->getColor(0, 0), 0x7F000000u);
}

TEST(LayerPixels, BltFromRefreshesTheReducedLevels) {
  auto layer = MakeLayer(64, 64, LM_STD);
  TMTC src(4, 4);
  src.PixelFill(0xFF0000FFu);
  TPoint dpos{32, 32};
  sBox box{{{0, 0, 4, 4}}};
  // A 4 x 4 blit at (32, 32) shows up at (16, 16) on level 1 and (8, 8) on level 2, so the reduced
  // levels are rebuilt over the written area.
  ASSERT_TRUE(layer->bltFrom(src, dpos, box, 255));
  EXPECT_EQ(layer->Image()->getColor(33, 33), 0xFF0000FFu);
  EXPECT_EQ(layer->GetImage(1)->getColor(16, 16), 0xFF0000FFu);
  EXPECT_EQ(layer->GetImage(2)->getColor(8, 8), 0xFF0000FFu);
  // Nothing left after clipping: false.
  TPoint outside{64, 0};
  sBox box2{{{0, 0, 4, 4}}};
  // A destination at x = 64 lies wholly past the 64-wide image, so nothing is written and the call
  // returns false.
  EXPECT_FALSE(layer->bltFrom(src, outside, box2, 255));
}

// ---------------------------------------------------------------------------
// Text images

TEST(LayerText, ReducedTextImagesAreAlphaWeightedAverages) {
  auto layer = MakeLayer(16, 16, LM_STD, ltText);
  // Each text level is half the last, so level 1 pixel (0, 0) averages the source's top-left 2 x
  // 2.
  const int32_t sizes[5] = {16, 8, 4, 2, 1};
  for (int32_t k = 0; k < 5; ++k)
    ASSERT_TRUE(layer->GetTextImage(k)->Resize(sizes[k], sizes[k]));
  TMTC& t0 = *layer->GetTextImage(0);
  t0.PixelFill(0x00000000u);
  // Top-left 2 x 2: one opaque blue pixel, one half-transparent red one.
  t0.pixelAt(0, 0)->all = 0xFF0000FFu;
  t0.pixelAt(1, 0)->all = 0x80FF0000u;
  layer->updateTextImageMipmap();
  // alpha = (255 + 128 + 3) >> 2 = 96; blue = 255 * 255 div 383 = 169;
  // red = 255 * 128 div 383 = 85.
  EXPECT_EQ(layer->GetTextImage(1)->getColor(0, 0), 0x605500A9u);
  // Level 1 pixel (1, 0) covers source columns 2..3, all transparent, so its alpha is 0.
  EXPECT_EQ(layer->GetTextImage(1)->getColor(1, 0) >> 24, 0u);
}

TEST(LayerText, InitMoveAndReplace) {
  auto layer = MakeLayer(16, 16, LM_STD, ltText);
  layer->setTextBox(sBox{{{1, 2, 3, 4}}});
  layer->setTextDstPos(TPoint{5, 6});
  // moveText shifts the box and the destination together: (1, 2) becomes (11, 1), (5, 6) becomes
  // (15, 5), and the box origin follows the box.
  layer->moveText(10, -1);
  EXPECT_EQ(layer->textBox().x, 11);
  EXPECT_EQ(layer->textBox().y, 1);
  EXPECT_EQ(layer->textDstPos().x, 15);
  EXPECT_EQ(layer->textDstPos().y, 5);
  EXPECT_EQ(layer->textBoxOrg().x, 11);

  TTextImageList other;
  other.push_back(std::make_unique<TMTC>(3, 3));
  TMTC* raw = other[0].get();
  // replaceTextImages takes the new list and hands back all five old images.
  TTextImageList previous = layer->replaceTextImages(std::move(other));
  EXPECT_EQ(previous.size(), 5u);
  EXPECT_EQ(layer->GetTextImage(0), raw);
  // A short list set from outside: levels beyond it are absent.
  EXPECT_EQ(layer->GetTextImage(1), nullptr);
  // Called with only level 0 present, which exercises a list shorter than five.
  layer->updateTextImageMipmap();

  (void)layer->setTextMaskList(std::make_unique<TFontList>());
  (void)layer->setTextList(std::make_unique<TFontList>());
  // With true, only the mask list is cleared. With false, the text list, the text images and the
  // destination position are cleared too.
  layer->initTextParam(true);
  EXPECT_EQ(layer->textMaskList(), nullptr);
  EXPECT_NE(layer->textList(), nullptr);
  layer->initTextParam(false);
  EXPECT_EQ(layer->textList(), nullptr);
  EXPECT_EQ(layer->GetTextImage(0), nullptr);
  EXPECT_EQ(layer->textDstPos().x, 0);
}

// ---------------------------------------------------------------------------
// Per-layer undo

TEST(LayerUndo, WithoutManagerNothingIsSaved) {
  // A layer made without undo has no manager: pushes and undo fail, and no undo memory is counted.
  auto layer = MakeLayer(32, 32);
  EXPECT_FALSE(layer->pushImageAll());
  sRect r{};
  EXPECT_FALSE(layer->doUndo(nullptr, r));
  EXPECT_FALSE(layer->canUndo());
  EXPECT_EQ(layer->calcUndoMemSize(), 0u);
}

TEST(LayerUndo, UndoAndRedoRestoreTheSavedBox) {
  auto layer = MakeLayer(64, 64, LM_STD, ltRaster, true);
  ASSERT_TRUE(layer->hasUndo());
  layer->Image()->setPixel(40, 5, 0xFF010101u);
  sBox box{{{35, 3, 10, 10}}};
  // The saved box 35..45 by 3..13 covers pixel (40, 5), so undo can restore its earlier value.
  ASSERT_TRUE(layer->pushImagePart(box));
  EXPECT_TRUE(layer->canUndo());
  EXPECT_GT(layer->calcUndoMemSize(), 0u);
  layer->Image()->setPixel(40, 5, 0xFF020202u);

  TMTC view(64, 64);
  view.PixelFill(0u);
  sRect r{};
  // Undo writes the restored pixels into the view as well as level 0 and reports the touched rect
  // in r, which covers at least x 35..45.
  ASSERT_TRUE(layer->doUndo(&view, r));
  EXPECT_EQ(layer->Image()->getColor(40, 5), 0xFF010101u);
  EXPECT_EQ(view.getColor(40, 5), 0xFF010101u);
  EXPECT_LE(r.x0, 35);
  EXPECT_GE(r.x1, 45);
  EXPECT_TRUE(layer->canRedo());
  ASSERT_TRUE(layer->doRedo(nullptr, r));
  EXPECT_EQ(layer->Image()->getColor(40, 5), 0xFF020202u);

  // A copy takes the source's records.
  auto other = MakeLayer(64, 64, LM_STD, ltRaster, true);
  ASSERT_TRUE(other->copy(*layer));
  EXPECT_EQ(other->canUndo(), layer->canUndo());
  // disposeUndo drops the records but keeps the manager; freeUndo then removes the manager itself.
  layer->disposeUndo();
  EXPECT_FALSE(layer->canUndo());
  EXPECT_FALSE(layer->canRedo());
  layer->freeUndo();
  EXPECT_FALSE(layer->hasUndo());
}

TEST(LayerMemory, CalcMemSizeCountsLevelsAndThumbnail) {
  auto layer = MakeLayer(64, 64, LM_STD);
  // A fresh layer has no committed tiles, so only the default 25 x 25 thumbnail of 4-byte pixels
  // counts, which is 2500 bytes.
  const uint64_t base = layer->calcMemSize();
  // The thumbnail: 25 x 25 pixels of 4 bytes.
  EXPECT_EQ(base, 25u * 25u * 4u);
  layer->Image()->setPixel(0, 0, 0xFF000000u);
  // One setPixel on level 0 commits one 32 x 32 tile of that level only, which adds 4096 bytes.
  EXPECT_EQ(layer->calcMemSize(), base + 32u * 32u * 4u);
}

}  // namespace
