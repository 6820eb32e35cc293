#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/blocks.h"
#include "main/raster/colorRec.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/transform/selectMove.h"

namespace select_move_test {
namespace {

constexpr sSize kPaper{32, 24};
constexpr Cardinal kOpaqueRed = 0xFFFF0000u;
constexpr Cardinal kClear = 0x00FFFFFFu;

Cardinal Product255(Cardinal a, Cardinal b) {
  return Cardinal((uint64_t(a) * b * 32897u) >> 23);
}

// A paper-sized layer, transparent but for the opaque rectangle r of colour c.
std::unique_ptr<CLayerData> LayerWith(const sRect& r, Cardinal c, TPoint viewPos = {0, 0}) {
  auto L = std::make_unique<CLayerData>(1, false);
  EXPECT_TRUE(L->createLayer(kPaper.x + 8, kPaper.y + 8, LM_STD, ltRaster));
  L->viewPos = viewPos;
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x)
      L->Image()->setPixel(x + viewPos.x, y + viewPos.y, c);
  }
  L->updateMipmapCaches();
  return L;
}

// A paper-sized mask with value v inside r (paper coordinates) and the given
// origin.
std::unique_ptr<CMaskData> MaskWith(const sRect& r, uint8_t v, TPoint viewPos = {0, 0}) {
  auto M = std::make_unique<CMaskData>(1, kPaper.x + 8, kPaper.y + 8);
  M->viewPos = viewPos;
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x)
      M->Image()->setPixel(x + viewPos.x, y + viewPos.y, v);
  }
  EXPECT_TRUE(M->updateMipmap());
  return M;
}

std::unique_ptr<TMTC> Rendered(const TSelectMove& mv, const CLayerData& L, int32_t level = 0) {
  const int32_t s = 1 << level;
  auto out = std::make_unique<TMTC>((kPaper.x + s - 1) / s, (kPaper.y + s - 1) / s);
  TMTC& img = *out;
  for (int y = 0; y < img.Height(); ++y) {
    for (int x = 0; x < img.Width(); ++x)
      img.pixelAt(x, y)->all = kClear;
  }
  mv.CopyMoveImage(img, L, sBox{{{0, 0, img.Width(), img.Height()}}}, 0, 0, level);
  return out;
}

TEST(SelectMove, CopyKeepsTheSourceAndMixesTheCopyOver) {
  auto L = LayerWith({{{4, 4, 8, 8}}}, kOpaqueRed);
  auto M = MaskWith({{{4, 4, 8, 8}}}, 255);
  TSelectMove mv;
  ASSERT_TRUE(mv.setParam(M.get(), kPaper, true));
  mv.moveOffset(10, 2);
  const auto imgp = Rendered(mv, *L);
  const TMTC& img = *imgp;
  EXPECT_EQ(img.getColor(4, 4), kOpaqueRed);   // source kept
  EXPECT_EQ(img.getColor(14, 6), kOpaqueRed);  // moved copy
  EXPECT_EQ(img.getColor(13, 6), kClear);
  EXPECT_EQ(mv.GetColor(*L, 4, 4, 0).all, kOpaqueRed);
  EXPECT_EQ(mv.GetColor(*L, 17, 9, 0).all, kOpaqueRed);
}

TEST(SelectMove, MoveEmptiesTheUncoveredSource) {
  auto L = LayerWith({{{4, 4, 8, 8}}}, kOpaqueRed);
  auto M = MaskWith({{{4, 4, 8, 8}}}, 255);
  TSelectMove mv;
  ASSERT_TRUE(mv.setParam(M.get(), kPaper, false));
  mv.moveOffset(2, 0);
  const auto imgp = Rendered(mv, *L);
  const TMTC& img = *imgp;
  EXPECT_EQ(img.pixelAt(4, 4)->A, 0);  // uncovered source
  EXPECT_EQ(img.pixelAt(5, 4)->A, 0);
  EXPECT_EQ(img.getColor(6, 4), kOpaqueRed);  // source covered by the moved part
  EXPECT_EQ(img.getColor(9, 7), kOpaqueRed);
  EXPECT_EQ(mv.GetColor(*L, 4, 4, 0).A, 0);
  EXPECT_EQ(mv.GetColor(*L, 9, 7, 0).all, kOpaqueRed);
}

TEST(SelectMove, PartialSelectionSplitsTheAlpha) {
  auto L = LayerWith({{{4, 4, 8, 8}}}, kOpaqueRed);
  auto M = MaskWith({{{4, 4, 8, 8}}}, 100);
  TSelectMove mv;
  ASSERT_TRUE(mv.setParam(M.get(), kPaper, false));
  mv.moveOffset(10, 0);
  const auto imgp = Rendered(mv, *L);
  const TMTC& img = *imgp;
  EXPECT_EQ(img.pixelAt(5, 5)->A, Product255(255, 255 - 100));
  EXPECT_EQ(img.pixelAt(15, 5)->A, Product255(255, 100));
  EXPECT_EQ(img.pixelAt(15, 5)->R, 0xFF);
  EXPECT_EQ(mv.GetColor(*L, 5, 5, 0).A, Product255(255, 155));
  EXPECT_EQ(mv.GetColor(*L, 15, 5, 0).A, Product255(255, 100));
}

// Offsets are rounded to a level by (o + s - 1) div s, truncating toward
// zero, so negative ones are not floored.
TEST(SelectMove, LevelOffsetsRoundTowardZero) {
  struct Case {
    int32_t offset, level1;
  } const cases[] = {{-3, -1}, {-4, -1}, {-5, -2}, {-1, 0}, {3, 2}, {4, 2}};
  auto L = LayerWith({{{8, 8, 12, 12}}}, kOpaqueRed);  // level 1: (4, 4)-(6, 6)
  auto M = MaskWith({{{8, 8, 12, 12}}}, 255);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    TSelectMove mv;
    ASSERT_TRUE(mv.setParam(M.get(), kPaper, false));
    mv.moveOffset(c.offset, 0);
    const auto imgp = Rendered(mv, *L, 1);
    const TMTC& img = *imgp;
    for (int32_t x = 1; x < 10; ++x) {
      const bool moved = 4 + c.level1 <= x && x < 6 + c.level1;
      EXPECT_EQ(img.pixelAt(x, 4)->A, moved ? 255 : 0) << x;
      EXPECT_EQ(mv.GetColor(*L, x, 4, 1).A, moved ? 255 : 0) << x;
    }
  }
}

// The mask is read through the origin it had at the start, in x and in y, for
// the cut and for the moved part; moving the mask during the drag changes
// nothing drawn.
TEST(SelectMove, MaskOriginIsReadThroughTheStartPosition) {
  auto L = LayerWith({{{2, 2, 12, 12}}}, kOpaqueRed, {3, 1});
  auto M = MaskWith({{{4, 6, 6, 8}}}, 255, {5, 2});
  TSelectMove mv;
  ASSERT_TRUE(mv.setParam(M.get(), kPaper, false));
  EXPECT_EQ(mv.FirstRect().x0, 4);
  EXPECT_EQ(mv.FirstRect().y0, 6);
  mv.moveOffset(0, 10);
  M->viewPos = TPoint{0, 0};
  const auto imgp = Rendered(mv, *L);
  const TMTC& img = *imgp;
  for (int32_t y = 2; y < 20; ++y) {
    for (int32_t x = 2; x < 12; ++x) {
      const bool cut = 4 <= x && x < 6 && 6 <= y && y < 8;
      const bool moved = 4 <= x && x < 6 && 16 <= y && y < 18;
      const bool layer = y < 12;
      const int expect = moved || (layer && !cut) ? 255 : 0;
      EXPECT_EQ(img.pixelAt(x, y)->A, expect) << x << "," << y;
      EXPECT_EQ(mv.GetColor(*L, x, y, 0).A, expect) << x << "," << y;
    }
  }
}

// Three finished drags and one in progress draw what one drag of the sum
// draws, at every level.
TEST(SelectMove, OffsetsSumOverThreeDrags) {
  auto L = LayerWith({{{3, 5, 11, 9}}}, kOpaqueRed);
  auto M = MaskWith({{{2, 4, 9, 10}}}, 200);
  TSelectMove mv, once;
  ASSERT_TRUE(mv.setParam(M.get(), kPaper, false));
  ASSERT_TRUE(once.setParam(M.get(), kPaper, false));
  const TPoint drags[] = {{5, -2}, {-7, 6}, {9, 3}};
  for (const TPoint& d : drags) {
    mv.moveOffset(d.x - 1, d.y + 1);
    mv.moveOffset(d.x, d.y);
    mv.addOffset(d.x, d.y);
  }
  EXPECT_EQ(mv.DrawnOffset().x, 7);
  EXPECT_EQ(mv.DrawnOffset().y, 7);
  mv.moveOffset(-3, 1);
  once.moveOffset(4, 8);
  for (int32_t level = 0; level < 3; ++level) {
    SCOPED_TRACE(level);
    const auto ap = Rendered(mv, *L, level), bp = Rendered(once, *L, level);
    const TMTC &a = *ap, &b = *bp;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x)
        ASSERT_EQ(a.getColor(x, y), b.getColor(x, y));
    }
  }
  mv.addOffset(-3, 1);
  EXPECT_EQ(mv.DrawnOffset().x, 4);
  EXPECT_EQ(mv.DrawnOffset().y, 8);
}

// A shifted destination holds the same pixels as the paper image; Mix lays
// the composition on with the layer's opacity through the mode's mix.
TEST(SelectMove, ShiftedCopyAndMixAgreeWithThePaperImage) {
  auto L = LayerWith({{{4, 4, 10, 8}}}, 0xC0336699u);
  L->SetOpacity(128);
  auto M = MaskWith({{{5, 4, 9, 7}}}, 180);
  TSelectMove mv;
  ASSERT_TRUE(mv.setParam(M.get(), kPaper, false));
  mv.moveOffset(3, 2);
  const auto wholep = Rendered(mv, *L);
  const TMTC& whole = *wholep;
  TMTC part(9, 7);
  mv.CopyMoveImage(part, *L, sBox{{{0, 0, 9, 7}}}, 5, 3, 0);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x)
      EXPECT_EQ(part.getColor(x, y), whole.getColor(x + 5, y + 3));
  }
  TMTC mixed(kPaper.x, kPaper.y), expect(kPaper.x, kPaper.y);
  for (int y = 0; y < kPaper.y; ++y) {
    for (int x = 0; x < kPaper.x; ++x) {
      mixed.pixelAt(x, y)->all = expect.pixelAt(x, y)->all = 0x80102030u;
    }
  }
  mv.MixMoveImage(mixed, *L, sBox{{{2, 2, 20, 12}}}, 0);
  const auto mix = GetLayerParam(L->Mode()).fnMix;
  for (int y = 2; y < 14; ++y) {
    for (int x = 2; x < 22; ++x) {
      const sBGRA P{.all = whole.getColor(x, y)};
      mix(expect.pixelAt(x, y), P.all, Product255(L->Opacity(), P.A));
    }
  }
  for (int y = 0; y < kPaper.y; ++y) {
    for (int x = 0; x < kPaper.x; ++x)
      EXPECT_EQ(mixed.getColor(x, y), expect.getColor(x, y));
  }
}

TEST(SelectMove, UnusableInputDrawsNothingWrong) {
  auto L = LayerWith({{{4, 4, 8, 8}}}, kOpaqueRed);
  TSelectMove mv;
  EXPECT_FALSE(mv.setParam(nullptr, sSize{0, 10}, false));
  // Without a mask nothing is selected: the layer is drawn as it is.
  ASSERT_TRUE(mv.setParam(nullptr, kPaper, false));
  mv.moveOffset(3, 3);
  const auto imgp = Rendered(mv, *L);
  const TMTC& img = *imgp;
  EXPECT_EQ(img.getColor(4, 4), kOpaqueRed);
  EXPECT_EQ(img.pixelAt(10, 10)->A, 0);
  // Boxes outside the destination and levels outside 0..4 draw nothing.
  TMTC dst(4, 4);
  dst.pixelAt(0, 0)->all = 0x12345678u;
  mv.CopyMoveImage(dst, *L, sBox{{{10, 10, 5, 5}}}, 0, 0, 0);
  mv.CopyMoveImage(dst, *L, sBox{{{0, 0, 4, 4}}}, 0, 0, 5);
  EXPECT_EQ(dst.getColor(0, 0), 0x12345678u);
}

// The merge thread renders while the main thread drags: every rendering shows
// one of the offsets written, whole.
TEST(SelectMove, RenderingWhileDraggingSeesWholeOffsets) {
  auto L = LayerWith({{{4, 4, 6, 6}}}, kOpaqueRed);
  auto M = MaskWith({{{4, 4, 6, 6}}}, 255);
  TSelectMove mv;
  ASSERT_TRUE(mv.setParam(M.get(), kPaper, true));
  std::atomic<bool> done{false};
  std::thread merge([&] {
    while (!done.load()) {
      const TPoint o = mv.DrawnOffset();
      EXPECT_EQ(o.x, o.y);
      TMTC img(kPaper.x, kPaper.y);
      mv.MixMoveImage(img, *L, sBox{{{0, 0, kPaper.x, kPaper.y}}}, 0);
    }
  });
  for (int32_t i = 0; i < 1000; ++i)
    mv.moveOffset(i % 17, i % 17);
  done.store(true);
  merge.join();
}

}  // namespace
}  // namespace select_move_test
