#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/transform/selectTransform.h"

namespace select_transform_with_mask_test {
namespace {

constexpr sSize kPaper{300, 200};
constexpr Cardinal kClear = 0x00FFFFFFu;

Cardinal Src(int x, int y) {
  const Cardinal a = Cardinal(40 + (x * 7 + y * 13) % 216);
  return (a << 24) | (Cardinal(x * 5 % 256) << 16) | (Cardinal(y * 3 % 256) << 8) |
         Cardinal((x + y) % 256);
}

// A layer covering more than the paper, painted everywhere, and a selection
// of the box (20, 10)-(220, 110) fully selected.
struct Scene {
  std::unique_ptr<CLayerData> layer = std::make_unique<CLayerData>(1, false);
  CMaskMngr masks{nullptr, 4};
  TSelectTransform t{nullptr, &masks, 0};
  explicit Scene(eMappingMethod m, uint32_t version = 2) {
    EXPECT_TRUE(layer->createLayer(kPaper.x, kPaper.y, LM_STD, ltRaster));
    for (int y = 0; y < kPaper.y; ++y) {
      for (int x = 0; x < kPaper.x; ++x) layer->Image()->setPixel(x, y, Src(x, y));
    }
    layer->updateMipmapCaches();
    auto mask = std::make_unique<CMaskData>(0, kPaper.x, kPaper.y);
    sRect sel;
    sel.x0 = 20, sel.y0 = 10, sel.x1 = 220, sel.y1 = 110;
    (void)mask->Image()->fillArea(sel, 255);
    (void)masks.replaceAt(0, std::move(mask));
    (void)masks.setCurIndex(0);
    EXPECT_TRUE(t.setSrcMask(masks.getActiveMask(), kPaper.x, kPaper.y));
    EXPECT_TRUE(t.setFirstParam(&sel, transTargetBoth, &kPaper, m, kAnchorOnFrameCentre));
    t.FTransformProcVersion = version;
  }
  void Move(float dx, float dy) {
    const sFPos p[4] = {{20 + dx, 10 + dy}, {220 + dx, 10 + dy}, {220 + dx, 110 + dy},
                        {20 + dx, 110 + dy}};
    t.setTransformPoints(p, 4);
    t.SnapViewPoints();
  }
};

// What a move by (dx, dy) of the selected part leaves at paper (x, y): the
// moved copy, a hole where it was, the layer elsewhere.
Cardinal Moved(int x, int y, int dx, int dy) {
  sBGRA d;
  d.all = Src(x, y);
  if (x >= 20 && x < 220 && y >= 10 && y < 110) d.A = 0;
  const int sx = x - dx, sy = y - dy;
  if (sx >= 20 && sx < 220 && sy >= 10 && sy < 110) BlendPutNormal(&d, Src(sx, sy), Src(sx, sy) >> 24);
  return d.all;
}

// The homography is solved in Single, as replays need: for most moves it
// lands some pixel corners a few 1/100000 short of their whole source
// positions, and the area average then takes 1/64 of a neighbour. Area
// integration is checked on a move whose corners all land on or just past
// their positions, (4, -3).
TEST(SelectTransformWithMaskTest, ApplyMovesTheSelectedPartAndLeavesAHole) {
  struct Case {
    eMappingMethod method;
    uint32_t version;
  };
  const Case cases[] = {{mmIntegration, 2}, {mmAnisotropic, 2}, {mmNearestNeighbor, 2},
                        {mmIntegration, 1}, {mmAnisotropic, 1}, {mmIntegration, 0}};
  for (const Case& c : cases) {
    for (TPoint d : {TPoint{0, 0}, TPoint{4, -3}}) {
      SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " version " << c.version
                                      << " by " << d.x << "," << d.y);
      Scene s(c.method, c.version);
      s.Move(float(d.x), float(d.y));
      // The destination's pixel (0, 0) is paper (10, 0).
      TMTC dst(kPaper.x - 10, kPaper.y);
      dst.PixelFill(kClear);
      ASSERT_TRUE(s.t.CopyTransformImageWithMask(dst, *s.layer, sBox{0, 0, dst.Width(), dst.Height()},
                                                 10, 0, 0));
      for (int y = 0; y < dst.Height(); ++y) {
        for (int x = 0; x < dst.Width(); ++x) {
          const Cardinal want = Moved(x + 10, y, d.x, d.y);
          const Cardinal got = dst.getColor(x, y);
          // A hole keeps whatever colour; its alpha is what counts.
          if ((want >> 24) == 0) {
            ASSERT_EQ(got >> 24, 0u) << x << "," << y;
          } else {
            ASSERT_EQ(got, want) << x << "," << y;
          }
        }
      }
    }
  }
}

// The oldest procedure knows area integration only: a record naming another
// method is applied by integration rather than emptying the layer.
TEST(SelectTransformWithMaskTest, OldestProcedureIntegratesWhateverTheMethod) {
  for (eMappingMethod m : {mmAnisotropic, mmNearestNeighbor}) {
    Scene s(m, 0);
    s.Move(5, -3);
    TMTC dst(kPaper.x, kPaper.y);
    dst.PixelFill(kClear);
    ASSERT_TRUE(s.t.CopyTransformImageWithMask(dst, *s.layer, sBox{0, 0, kPaper.x, kPaper.y}, 0, 0, 0));
    EXPECT_EQ(dst.getColor(100, 50), Moved(100, 50, 5, -3)) << int(m);
  }
}

// The move by (4, -3) for area integration as in the apply above.
TEST(SelectTransformWithMaskTest, PreviewShowsTheMovedPartOverTheRest) {
  for (eMappingMethod m : {mmNearestNeighbor, mmIntegration, mmAnisotropic}) {
    SCOPED_TRACE(int(m));
    Scene s(m);
    s.Move(4, -3);
    TMTC dst(kPaper.x, kPaper.y);
    dst.PixelFill(0xFF000000u);
    s.t.CopyTransformImage(dst, *s.layer, sBox{0, 0, kPaper.x, kPaper.y}, 0, 255);
    EXPECT_FALSE(s.t.FStopMergeFlag.load());
    for (int y = 0; y < kPaper.y; ++y) {
      for (int x = 0; x < kPaper.x; ++x) {
        const Cardinal want = Moved(x, y, 4, -3);
        const Cardinal got = dst.getColor(x, y);
        if ((want >> 24) == 0) {
          ASSERT_EQ(got >> 24, 0u) << x << "," << y;
        } else {
          ASSERT_EQ(got, want) << x << "," << y;
        }
      }
    }
  }
}

// At a reduced level only nearest neighbour draws the transformed part; the
// unselected rest is drawn in every method.
TEST(SelectTransformWithMaskTest, ReducedLevelPreview) {
  for (eMappingMethod m : {mmNearestNeighbor, mmAnisotropic}) {
    SCOPED_TRACE(int(m));
    Scene s(m);
    s.Move(6, 4);
    TMTC dst(kPaper.x / 2, kPaper.y / 2);
    dst.PixelFill(0xFF000000u);
    s.t.CopyTransformImage(dst, *s.layer, sBox{0, 0, dst.Width(), dst.Height()}, 1, 255);
    // Level pixel (60, 30) is paper (120, 60): selected; its centre (121, 61)
    // comes from (115, 57).
    EXPECT_EQ(dst.getColor(60, 30), m == mmNearestNeighbor ? Src(115, 57) : Src(120, 60) & 0xFFFFFFu);
    EXPECT_EQ(dst.getColor(5, 150 / 2 + 10), Src(10, 170));
  }
}

}  // namespace
}  // namespace select_transform_with_mask_test
