#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <unordered_set>

#include "main/layers/Layer.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/transform/selectTransform.h"

namespace select_transform_resample_test {
namespace {

constexpr sSize kPaper{300, 200};
constexpr Cardinal kClear = 0x00FFFFFFu;

// Colours that differ pixel by pixel, with alphas from 0 to 255 (one pixel in
// 16 transparent).
Cardinal SourceAt(int x, int y) {
  const Cardinal a = ((x + 3 * y) % 16) == 0 ? 0 : Cardinal(40 + (x * 7 + y * 13) % 216);
  return (a << 24) | (Cardinal(x * 5 % 256) << 16) | (Cardinal(y * 3 % 256) << 8) |
         Cardinal((x + y) % 256);
}

// A paper-sized layer whose content is the box (20, 10)-(220, 110).
std::unique_ptr<CLayerData> SourceLayer(TPoint viewPos = {0, 0}) {
  auto L = std::make_unique<CLayerData>(1, false);
  EXPECT_TRUE(L->createLayer(kPaper.x + 40, kPaper.y + 40, LM_STD, ltRaster));
  L->viewPos = viewPos;
  for (int y = 10; y < 110; ++y) {
    for (int x = 20; x < 220; ++x) {
      L->Image()->setPixel(x + viewPos.x, y + viewPos.y, SourceAt(x, y) | 0x01000000u);
    }
  }
  (void)L->Image()->shrinkMemory(false);
  L->updateMipmapCaches();
  return L;
}

struct Engine {
  TSelectTransform t{nullptr, nullptr, 0};
  explicit Engine(eMappingMethod m, eTransformTarget target = transTargetLayer) {
    sRect r;
    r.x0 = 20, r.y0 = 10, r.x1 = 220, r.y1 = 110;
    EXPECT_TRUE(t.setFirstParam(&r, target, &kPaper, m, kAnchorOnFrameCentre));
  }
  void Corners(sFPos tl, sFPos tr, sFPos br, sFPos bl) {
    const sFPos p[4] = {tl, tr, br, bl};
    t.setTransformPoints(p, 4);
    t.SnapViewPoints();
  }
  void Move(float dx, float dy) {
    Corners({20 + dx, 10 + dy}, {220 + dx, 10 + dy}, {220 + dx, 110 + dy}, {20 + dx, 110 + dy});
  }
};

Cardinal Src(int x, int y) {
  return SourceAt(x, y) | 0x01000000u;
}

// Every method the apply is asked for: integration and anisotropic render as
// themselves, nearest neighbour (which the apply cannot render) as
// anisotropic.
// The homography is solved in Single, as replays need: for most moves it
// lands some pixel corners a few 1/100000 short of their whole source
// positions, and the area average then takes 1/64 of a neighbour. Area
// integration is checked on a move whose corners all land on or just past
// their positions, (4, -3).
TEST(SelectTransformResampleTest, ApplyOfAnUnmodifiedOrMovedFrameCopiesEveryPixel) {
  struct Case {
    eMappingMethod method;
    float dx, dy;
  };
  const Case cases[] = {{mmIntegration, 0, 0}, {mmAnisotropic, 0, 0}, {mmNearestNeighbor, 0, 0},
                        {mmIntegration, 4, -3}, {mmAnisotropic, 5, -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " by " << c.dx << "," << c.dy);
    for (TPoint origin : {TPoint{0, 0}, TPoint{13, 7}}) {
      auto layer = SourceLayer(origin);
      Engine e(c.method);
      e.Move(c.dx, c.dy);
      // The destination's pixel (0, 0) is paper (10, 0).
      TMTC dst(kPaper.x - 10, kPaper.y);
    dst.PixelFill(kClear);
      ASSERT_TRUE(e.t.CopyTransformImage(dst, *layer, sBox{0, 0, dst.Width(), dst.Height()}, 10,
                                         0, 0));
      int copied = 0;
      for (int y = 0; y < dst.Height(); ++y) {
        for (int x = 0; x < dst.Width(); ++x) {
          const int sx = x + 10 - int(c.dx), sy = y - int(c.dy);
          const bool inside = sx >= 20 && sx < 220 && sy >= 10 && sy < 110;
          if (!inside) {
            ASSERT_EQ(dst.getColor(x, y), kClear) << x << "," << y;
          } else if ((Src(sx, sy) >> 24) > 0) {
            ASSERT_EQ(dst.getColor(x, y), Src(sx, sy)) << x << "," << y;
            ++copied;
          }
        }
      }
      EXPECT_EQ(copied, 200 * 100);
    }
  }
}

TEST(SelectTransformResampleTest, CornersOnOnePointGiveAnEmptyImage) {
  for (eMappingMethod m : {mmIntegration, mmAnisotropic, mmNearestNeighbor}) {
    for (uint32_t ratio : {0u, 50u, 100u}) {
      auto layer = SourceLayer();
      Engine e(m);
      e.t.SetPerspectiveRatio(ratio);
      e.Corners({100.5f, 50.5f}, {100.5f, 50.5f}, {100.5f, 50.5f}, {100.5f, 50.5f});
      for (int run = 0; run < 2; ++run) {
        TMTC dst(kPaper.x, kPaper.y);
    dst.PixelFill(kClear);
        ASSERT_TRUE(e.t.CopyTransformImage(dst, *layer, sBox{0, 0, kPaper.x, kPaper.y}, 0, 0, 0));
        for (int y = 0; y < kPaper.y; ++y) {
          for (int x = 0; x < kPaper.x; ++x) ASSERT_EQ(dst.getColor(x, y), kClear);
        }
      }
    }
  }
}

TEST(SelectTransformResampleTest, IntegrationFootprintHalfOutsideKeepsColourAndHalfAlpha) {
  auto layer = SourceLayer();
  Engine e(mmIntegration);
  e.Move(-0.5f, 0);
  TMTC dst(kPaper.x, kPaper.y);
    dst.PixelFill(kClear);
  ASSERT_TRUE(e.t.CopyTransformImage(dst, *layer, sBox{0, 0, kPaper.x, kPaper.y}, 0, 0, 0));
  // Paper pixel 19 maps onto source [19.5, 20.5): half of it is content.
  for (int y = 11; y < 110; y += 9) {
    const Cardinal src = Src(20, y);
    if ((src >> 24) == 0) continue;
    const Cardinal got = dst.getColor(19, y);
    EXPECT_EQ(got & 0xFFFFFF, src & 0xFFFFFF) << y;
    const int wantA = int(std::trunc((src >> 24) * 0.5f + 0.5f));  // half away from zero
    EXPECT_EQ(int(got >> 24), wantA) << y;
  }
}

TEST(SelectTransformResampleTest, ApplyRendersOnlyInsideBoxAndFrame) {
  auto layer = SourceLayer();
  Engine e(mmAnisotropic);
  e.Move(0, 0);
  TMTC dst(kPaper.x, kPaper.y);
    dst.PixelFill(kClear);
  ASSERT_TRUE(e.t.CopyTransformImage(dst, *layer, sBox{50, 20, 10, 10}, 0, 0, 0));
  EXPECT_EQ(dst.getColor(55, 25), Src(55, 25));
  EXPECT_EQ(dst.getColor(49, 25), kClear);
  EXPECT_EQ(dst.getColor(60, 25), kClear);
  // Boxes outside the destination or the frame render nothing; so does a
  // level other than 0.
  ASSERT_TRUE(e.t.CopyTransformImage(dst, *layer, sBox{-50, -50, 10, 10}, 0, 0, 0));
  ASSERT_TRUE(e.t.CopyTransformImage(dst, *layer, sBox{250, 150, 10, 10}, 0, 0, 0));
  TMTC small(kPaper.x / 2, kPaper.y / 2);
    small.PixelFill(kClear);
  ASSERT_TRUE(e.t.CopyTransformImage(small, *layer, sBox{0, 0, 150, 100}, 0, 0, 1));
  EXPECT_EQ(small.getColor(30, 20), kClear);
}

// The anisotropic apply of a frame half the size reads the halved ripmap:
// every destination pixel is the halving of a 2 x 2 group.
TEST(SelectTransformResampleTest, HalfSizeApplyReadsTheHalvedRipmap) {
  auto layer = std::make_unique<CLayerData>(1, false);
  ASSERT_TRUE(layer->createLayer(kPaper.x, kPaper.y, LM_STD, ltRaster));
  for (int y = 10; y < 110; ++y) {
    for (int x = 20; x < 220; ++x) layer->Image()->setPixel(x, y, 0xFF000000u | Cardinal((x / 2) % 2 ? 200 : 100));
  }
  layer->updateMipmapCaches();
  Engine e(mmAnisotropic);
  e.Corners({20, 10}, {120, 10}, {120, 60}, {20, 60});
  TMTC dst(kPaper.x, kPaper.y);
    dst.PixelFill(kClear);
  ASSERT_TRUE(e.t.CopyTransformImage(dst, *layer, sBox{0, 0, kPaper.x, kPaper.y}, 0, 0, 0));
  const CBlockVMTC* half = e.t.ripmap(1, 1);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->Width(), 100);
  EXPECT_EQ(half->Height(), 50);
  // Pixel (70, 30) maps onto first-rectangle (100..101, 40..41): ripmap
  // (1, 1) pixel (50, 20), columns 100 and 101 of the source, both x / 2 = 60.
  EXPECT_EQ(half->getColor(50, 20), 0xFF000064u);
  EXPECT_EQ(dst.getColor(70, 30) >> 24, 255u);
  EXPECT_EQ(dst.getColor(70, 30) & 0xFF, 100u);
}

TEST(SelectTransformResampleTest, NearestPreviewAtAReducedLevelReadsFullResolution) {
  auto layer = SourceLayer();
  Engine e(mmNearestNeighbor);
  e.Move(0, 0);
  TMTC dst(kPaper.x / 4, kPaper.y / 4);
    dst.PixelFill(0xFF000000u);
  e.t.CopyTransformImage(dst, *layer, sBox{0, 0, dst.Width(), dst.Height()}, 2, 255);
  for (int y = 3; y < 27; ++y) {
    for (int x = 5; x < 55; ++x) {
      const Cardinal src = Src(4 * x + 2, 4 * y + 2);
      const Cardinal want = (src >> 24) > 0 ? src : 0xFF000000u;
      ASSERT_EQ(dst.getColor(x, y), want) << x << "," << y;
    }
  }
  EXPECT_EQ(dst.getColor(60, 30), 0xFF000000u);
}

TEST(SelectTransformResampleTest, PreviewsByTargetAndConvexity) {
  struct Case {
    const char* name;
    eTransformTarget target;
    bool convex;
    bool copyDraws, bltDraws, mixDraws;
  };
  const Case cases[] = {
      {"layer, convex", transTargetLayer, true, true, true, true},
      {"layer, concave", transTargetLayer, false, true, false, false},
      {"selection", transTargetSelection, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = SourceLayer();
    // Integration maps a concave frame by the mesh alone, so the copy has
    // something to draw.
    Engine e(mmIntegration, c.target);
    if (c.convex) {
      e.Move(3, 2);
    } else {
      e.Corners({20, 10}, {220, 10}, {60, 50}, {20, 110});
    }
    const sBox box{0, 0, kPaper.x, kPaper.y};
    auto drew = [&](int which) {
      TMTC dst(kPaper.x, kPaper.y);
    dst.PixelFill(0xFF000000u);
      if (which == 0) e.t.CopyTransformImage(dst, *layer, box, 0, 255);
      if (which == 1) e.t.BltTransformImage(dst, *layer, box, 0, 255);
      if (which == 2) e.t.MixTransformImage(dst, *layer, box, 0, 0, 255);
      for (int y = 0; y < kPaper.y; ++y) {
        for (int x = 0; x < kPaper.x; ++x) {
          if (dst.getColor(x, y) != 0xFF000000u) return true;
        }
      }
      return false;
    };
    EXPECT_EQ(drew(0), c.copyDraws);
    EXPECT_EQ(drew(1), c.bltDraws);
    EXPECT_EQ(drew(2), c.mixDraws);
  }
}

// The move by (4, -3) for area integration as in the apply above.
TEST(SelectTransformResampleTest, PreviewMethodsAtLevelZeroOnAMovedFrame) {
  for (eMappingMethod m : {mmNearestNeighbor, mmIntegration, mmAnisotropic}) {
    SCOPED_TRACE(int(m));
    auto layer = SourceLayer();
    Engine e(m);
    e.Move(4, -3);
    TMTC dst(kPaper.x, kPaper.y);
    dst.PixelFill(0xFF000000u);
    e.t.CopyTransformImage(dst, *layer, sBox{0, 0, kPaper.x, kPaper.y}, 0, 255);
    for (int y = 7; y < 107; y += 3) {
      for (int x = 24; x < 224; x += 3) {
        const Cardinal src = Src(x - 4, y + 3);
        ASSERT_EQ(dst.getColor(x, y), (src >> 24) > 0 ? src : 0xFF000000u) << x << "," << y;
      }
    }
    EXPECT_FALSE(e.t.FStopMergeFlag);
  }
}

TEST(SelectTransformResampleTest, StopFlagLeavesThePreviewUntouchedAndIsCleared) {
  auto layer = SourceLayer();
  Engine e(mmAnisotropic);
  e.Move(0, 0);
  int32_t mu, mv;
  ASSERT_TRUE(e.t.calcTransformInfo(mu, mv));
  e.t.FStopMergeFlag = true;
  TMTC dst(kPaper.x, kPaper.y);
    dst.PixelFill(0xFF000000u);
  e.t.CopyTransformImage(dst, *layer, sBox{0, 0, kPaper.x, kPaper.y}, 0, 255);
  EXPECT_EQ(dst.getColor(100, 50), 0xFF000000u);
  EXPECT_FALSE(e.t.FStopMergeFlag);
}

TEST(SelectTransformResampleTest, TransformedBoundsAndRectangles) {
  Engine e(mmNearestNeighbor);
  e.Corners({30.5f, 5.2f}, {250, 30}, {200, 140.7f}, {10, 100});
  sRect r;
  e.t.calcTransformRect(&r);
  EXPECT_EQ(r.x0, 10);
  EXPECT_EQ(r.y0, 5);
  EXPECT_EQ(r.x1, 250);
  EXPECT_EQ(r.y1, 141);
  e.t.calcFirstRect(&r);
  EXPECT_EQ(r.x0, 20);
  EXPECT_EQ(r.x1, 220);
  sRect first;
  first.x0 = 20, first.y0 = 10, first.x1 = 220, first.y1 = 110;
  for (uint32_t ratio : {0u, 100u}) {
    // The homography's images of the corners may fall a hair outside: the
    // box then grows by a pixel, never shrinks.
    const int slack = ratio == 0 ? 0 : 1;
    e.t.SetPerspectiveRatio(ratio);
    sRect b;
    e.t.calcTransformedBounds(first, 0, &b);
    EXPECT_NEAR(b.x0, 10, slack);
    EXPECT_LE(b.x0, 10);
    EXPECT_NEAR(b.y0, 5, slack);
    EXPECT_NEAR(b.x1, 250, slack);
    EXPECT_GE(b.x1, 250);
    EXPECT_NEAR(b.y1, 141, slack);
    e.t.calcTransformedBounds(first, 1, &b);
    EXPECT_NEAR(b.x0, 5, slack);
    EXPECT_NEAR(b.y1, 71, slack);
  }
}

// The merge thread renders the preview while the main thread drags the frame
// back and forth and flips it: each frame is the source moved by whole pixels
// or mirrored, so every drawn pixel is one of the source's colours, and a
// frame read half old and half new would blend colours that are not.
TEST(SelectTransformResampleTest, PreviewRendersOnTheMergeThreadWhileTheFrameIsDragged) {
  auto layer = SourceLayer();
  std::unordered_set<Cardinal> colours;
  for (int y = 10; y < 110; ++y) {
    for (int x = 20; x < 220; ++x) colours.insert(Src(x, y));
  }
  Engine e(mmAnisotropic);
  std::atomic<bool> done{false};
  std::atomic<int> passes{0}, strange{0}, empty{0};
  std::thread merge([&] {
    TMTC img(kPaper.x, kPaper.y);
    while (!done.load()) {
      img.PixelFill(kClear);
      e.t.SnapViewPoints();
      e.t.CopyTransformImage(img, *layer, sBox{0, 0, kPaper.x, kPaper.y}, 0, 255);
      int drawn = 0;
      for (int y = 0; y < kPaper.y; ++y) {
        for (int x = 0; x < kPaper.x; ++x) {
          const Cardinal c = img.getColor(x, y);
          if (c == kClear) continue;
          ++drawn;
          if (!colours.contains(c)) strange.fetch_add(1);
        }
      }
      if (drawn == 0 || drawn > 200 * 100) empty.fetch_add(1);
      passes.fetch_add(1);
    }
  });
  for (int i = 0; i < 1000 || passes.load() < 10; ++i) {
    // Pressed inside the frame, away from every handle: each drag is a move,
    // there and back, so the frame stays on the paper.
    const sFPos c = e.t.getMarkerPoints(mtCenter);
    const sFPos from{c.x - 40, c.y + 20};
    const float d = float(i % 7) + 0.5f;
    const sFPos to = i % 2 == 0 ? sFPos{from.x + d, from.y + d / 2} : sFPos{from.x - d, from.y - d / 2};
    e.t.setMarkerTypeInPos(&from, 10);
    e.t.SetTransformCommand(csNone);
    e.t.dragStart(&from);
    e.t.transform(&to);
    e.t.dragEnd();
    if (i % 3 == 0) e.t.flipHorizontal();
  }
  done.store(true);
  merge.join();
  EXPECT_GE(passes.load(), 10);
  EXPECT_EQ(strange.load(), 0);
  EXPECT_EQ(empty.load(), 0);
}

// NOT BUILT YET: the layer transformed with its selection needs the engine's
// copy of the source mask.
TEST(SelectTransformResampleTest, WithMaskRenderingNeedsTheSourceMask) {
  auto layer = SourceLayer();
  Engine e(mmAnisotropic, transTargetBoth);
  e.Move(0, 0);
  TMTC dst(kPaper.x, kPaper.y);
  dst.PixelFill(kClear);
  EXPECT_FALSE(e.t.CopyTransformImageWithMask(dst, *layer, sBox{0, 0, kPaper.x, kPaper.y}, 0, 0, 0));
  EXPECT_FALSE(e.t.TransformLayerWithMask(dst, *layer, sBox{0, 0, kPaper.x, kPaper.y}, 0, 255,
                                          nullptr));
  EXPECT_EQ(dst.getColor(100, 50), kClear);
}

}  // namespace
}  // namespace select_transform_resample_test
