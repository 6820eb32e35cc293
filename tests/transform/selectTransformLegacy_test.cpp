#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "main/layers/Layer.h"
#include "main/layers/layer2.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/transform/selectTransform.h"

namespace select_transform_legacy_test {
namespace {

constexpr Cardinal kClear = 0x00FFFFFFu;

Cardinal Src(int x, int y) {
  return 0xFF000000u | (Cardinal(x * 5 % 256) << 16) | (Cardinal(y * 3 % 256) << 8) |
         Cardinal((x + y) % 256);
}

sBGRA Px(Cardinal c) {
  sBGRA p;
  p.all = c;
  return p;
}

TEST(SelectTransformLegacyTest, SourceOverMix) {
  struct Case {
    Cardinal d, s, want;
  };
  // Opaque destination, straight alpha: c = (255 - sa) dc div 255 + sc sa div 255.
  const Case cases[] = {
      {0x00102030u, 0x80405060u, 0x80405060u},  // a transparent destination takes the source
      {0xFF102030u, 0x00FFFFFFu, 0xFF102030u},  // a transparent source changes nothing
      {0xFF102030u, 0x80405060u,
       0xFF000000u | ((127 * 0x10 / 255 + 0x40 * 128 / 255) << 16) |
           ((127 * 0x20 / 255 + 0x50 * 128 / 255) << 8) | (127 * 0x30 / 255 + 0x60 * 128 / 255)},
      {0x40FFFFFFu, 0xFF000000u, 0xFF000000u},
  };
  for (const Case& c : cases) {
    sBGRA d = Px(c.d);
    TSelectTransform::mixPixelOver(d, Px(c.s));
    EXPECT_EQ(d.all, c.want) << std::hex << c.d << " " << c.s;
  }
}

// A document with one layer painted over (20, 10)-(60, 40), replayed as the
// oldest transform events are: corners, the move flag, the layer's split,
// the update box, the apply.
struct Replay {
  CLayerMngr layers{24};
  CLayerData* layer = nullptr;
  TSelectTransform t{&layers, nullptr, 0};
  explicit Replay(TPoint origin = {0, 0}) {
    auto L = std::make_unique<CLayerData>(0, false);
    EXPECT_TRUE(L->createLayer(120, 80, LM_STD, ltRaster));
    L->viewPos = origin;
    for (int y = 10; y < 40; ++y) {
      for (int x = 20; x < 60; ++x) L->Image()->setPixel(x + origin.x, y + origin.y, Src(x, y));
    }
    L->updateMipmapCaches();
    EXPECT_EQ(layers.insertAt(0, std::move(L)), 0);
    layer = layers.getLayer(0);
  }
  void Apply(sFPos tl, sFPos tr, sFPos br, sFPos bl, bool simple) {
    t.setTransformPoints(tl, tr, br, bl);
    t.FIsSimpleTrans = simple;
    ASSERT_TRUE(t.setTransImage(*layer));
    t.setLastUpdateBox();
    t.transformApply(false);
  }
  Cardinal At(int paperX, int paperY) const {
    return layer->Image()->getColor(paperX + layer->viewPos.x, paperY + layer->viewPos.y);
  }
};

TEST(SelectTransformLegacyTest, PureMoveLandsExactly) {
  for (TPoint origin : {TPoint{0, 0}, TPoint{6, 3}}) {
    SCOPED_TRACE(testing::Message() << origin.x << "," << origin.y);
    Replay r(origin);
    r.Apply({27, 6}, {67, 6}, {67, 36}, {27, 36}, true);
    EXPECT_FALSE(r.t.FIsTransformImage);
    EXPECT_EQ(r.t.trnsImage(), nullptr);
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 100; ++x) {
        const int sx = x - 7, sy = y + 4;
        const bool moved = sx >= 20 && sx < 60 && sy >= 10 && sy < 40;
        if (moved) {
          ASSERT_EQ(r.At(x, y), Src(sx, sy)) << x << "," << y;
        } else {
          ASSERT_EQ(r.At(x, y) >> 24, 0u) << x << "," << y;
        }
      }
    }
  }
}

// A parallelogram frame: U = (20, 0), V = (10, 20), so a pixel D from the
// top-left corner has v = D.y / 20 and u = (D.x - 10 v) / 20; the source
// position is 1 + 9 u, 1 + 9 v in a cut-out of 11 x 11 with its border.
TEST(SelectTransformLegacyTest, SkewedFrameSamplesThroughTheInverseBilinearFrame) {
  TSelectTransform t(nullptr, nullptr, 0);
  t.setTransformPoints({10, 10}, {30, 10}, {40, 30}, {20, 30});
  TMTC src(11, 11);
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 11; ++x) *src.pixelAt(x, y) = Px(Src(x, y));
  }
  CBlockVMTC dst(64, 64);
  ASSERT_TRUE(t.transformImage(dst, src, false));
  struct Probe {
    int x, y;
    int sx, sy;  // -1: outside the frame, the pixel keeps its value
  };
  const Probe probes[] = {
      {17, 14, 3, 3},  // u 0.25 -> 3.25, v 0.2 -> 2.8
      {35, 26, 9, 8},  // u 0.85 -> 8.65, v 0.8 -> 8.2
      {10, 10, 1, 1},  // the top-left corner: the border skipped
      {12, 28, -1, -1},
      {39, 12, -1, -1},
  };
  for (const Probe& p : probes) {
    const Cardinal want = p.sx < 0 ? dst.getColor(0, 63) : Src(p.sx, p.sy);
    EXPECT_EQ(dst.getColor(p.x, p.y), want) << p.x << "," << p.y;
  }
  // A general frame (a trapezoid, K = (0, 10)): the quadratic's root checked
  // against a double-precision solution of TL + u U + v V + u v K = P.
  TSelectTransform q(nullptr, nullptr, 0);
  q.setTransformPoints({0, 0}, {40, 0}, {40, 40}, {0, 30});
  CBlockVMTC dq(64, 64);
  ASSERT_TRUE(q.transformImage(dq, src, false));
  int checked = 0;
  for (int y = 1; y < 30; y += 3) {
    for (int x = 1; x < 40; x += 3) {
      // x = 40 u, y = v (30 + 10 u).
      const double u = x / 40.0, v = y / (30.0 + 10.0 * u);
      if (v > 1) continue;
      const double L = 1 + 9 * u, M = 1 + 9 * v;
      if (std::fabs(L - std::floor(L) - 0.5) < 0.01 || std::fabs(M - std::floor(M) - 0.5) < 0.01) {
        continue;
      }
      EXPECT_EQ(dq.getColor(x, y), Src(int(std::lround(L)), int(std::lround(M)))) << x << "," << y;
      ++checked;
    }
  }
  EXPECT_GT(checked, 60);
}

// The skewed apply goes through the area average; a cut-out of one colour
// comes out in that colour wherever the frame covers, and the layer outside
// is left.
TEST(SelectTransformLegacyTest, SkewedApplyCoversTheFrame) {
  Replay r;
  for (int y = 10; y < 40; ++y) {
    for (int x = 20; x < 60; ++x) r.layer->Image()->setPixel(x, y, 0xFF3060A0u);
  }
  r.Apply({30, 10}, {70, 10}, {60, 40}, {20, 40}, false);
  EXPECT_EQ(r.At(45, 25), 0xFF3060A0u);
  EXPECT_EQ(r.At(69, 30) >> 24, 0u);  // outside the slanted right edge
  EXPECT_EQ(r.At(22, 12) >> 24, 0u);  // the old area left of the frame
}

// The legacy mask: a move copies the selected area, a move onto one row or
// one column copies nothing (replays rely on it), any other frame takes the
// nearest source pixel.
TEST(SelectTransformLegacyTest, MaskMovesAndSkews) {
  auto makeMasks = [](CMaskMngr& list) {
    auto m = std::make_unique<CMaskData>(0, 100, 80);
    for (int y = 10; y < 30; ++y) {
      for (int x = 20; x < 40; ++x) m->Image()->setPixel(x, y, Cardinal(1 + x + y));
    }
    m->viewPos = TPoint{2, 1};
    (void)list.replaceAt(0, std::move(m));
    (void)list.setCurIndex(0);
  };
  struct Case {
    const char* name;
    sFPos tl, tr, br, bl;
    bool simple;
  };
  const Case cases[] = {
      {"move", {25, 13}, {45, 13}, {45, 33}, {25, 33}, true},
      {"one column", {25, 13}, {26, 13}, {26, 33}, {25, 33}, true},
      {"one row", {25, 13}, {45, 13}, {45, 14}, {25, 14}, true},
      {"half size", {20, 10}, {30, 10}, {30, 20}, {20, 20}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMaskMngr list(nullptr, 4);
    makeMasks(list);
    TSelectTransform t(nullptr, &list, 0);
    ASSERT_TRUE(t.setTransMask(list.getActiveMask()));
    t.setTransformPoints(c.tl, c.tr, c.br, c.bl);
    t.FIsSimpleTrans = c.simple;
    ASSERT_TRUE(t.transformMask());
    const CMaskData& m = *list.getActiveMask();
    EXPECT_EQ(m.viewPos.x, 0);
    int selected = 0;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 100; ++x) {
        const Cardinal v = m.Image()->getColor(x, y);
        selected += v != 0;
        if (c.simple && v != 0) {
          // Mask pixel (x, y) held the value 1 + x + y; the frame moved it by (5, 3).
          ASSERT_EQ(v, Cardinal(1 + (x - 5) + (y - 3))) << x << "," << y;
        }
      }
    }
    if (std::string(c.name) == "move") {
      EXPECT_EQ(selected, 20 * 20);
    } else if (c.simple) {
      EXPECT_EQ(selected, 0);
    } else {
      // (u, v) = D / 10 over a 20 x 20 selection: pixel (25, 15) takes
      // source (10, 10), which is mask (30, 20).
      EXPECT_EQ(m.Image()->getColor(25, 15), Cardinal(1 + 30 + 20));
      EXPECT_EQ(m.Image()->getColor(31, 15), 0u);
    }
  }
}

TEST(SelectTransformLegacyTest, RefusalsChangeNothing) {
  CLayerMngr layers(24);
  auto L = std::make_unique<CLayerData>(0, false);
  ASSERT_TRUE(L->createLayer(50, 50, LM_STD, ltRaster));
  L->updateMipmapCaches();
  ASSERT_EQ(layers.insertAt(0, std::move(L)), 0);
  TSelectTransform t(&layers, nullptr, 0);
  EXPECT_FALSE(t.setTransImage(*layers.getLayer(0)));  // an empty layer
  EXPECT_FALSE(t.FIsTransformImage);
  EXPECT_FALSE(t.transformMask());  // no selection taken
  CMaskMngr list(nullptr, 4);
  (void)list.replaceAt(0, std::make_unique<CMaskData>(0, 40, 40));
  (void)list.setCurIndex(0);
  TSelectTransform tm(nullptr, &list, 0);
  list.getActiveMask()->viewPos = TPoint{4, 4};
  EXPECT_FALSE(tm.setTransMask(list.getActiveMask()));
  EXPECT_FALSE(tm.FIsTransformSelect);
  EXPECT_EQ(list.getActiveMask()->viewPos.x, 0);  // moved all the same
  tm.FMarkerTypeNow = mtAnchor;
  EXPECT_FALSE(tm.transformMask());
}

}  // namespace
}  // namespace select_transform_legacy_test
