#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/channel.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/transform/selectTransform.h"

namespace select_transform_mask_test {
namespace {

constexpr sSize kPaper{300, 200};
constexpr Cardinal kClear = 0x00FFFFFFu;

// Selection values that differ pixel by pixel, never 0 inside the selected
// box (20, 10)-(220, 110) of the paper.
uint8_t MaskAt(int x, int y) {
  return uint8_t(1 + (x * 7 + y * 3) % 255);
}

// A mask list whose active mask selects the box, its image larger than the
// paper and placed with the given origin (mask pixel = paper + origin).
struct Masks {
  CMaskMngr list{nullptr, 4};
  CMaskData* active = nullptr;
  explicit Masks(TPoint origin = {0, 0}) {
    auto m = std::make_unique<CMaskData>(0, kPaper.x + 40, kPaper.y + 40);
    m->viewPos = origin;
    for (int y = 10; y < 110; ++y) {
      for (int x = 20; x < 220; ++x) m->Image()->setPixel(x + origin.x, y + origin.y, MaskAt(x, y));
    }
    (void)m->Image()->shrinkMemory();
    (void)m->updateMipmap();
    (void)list.replaceAt(0, std::move(m));
    (void)list.setCurIndex(0);
    active = list.getActiveMask();
  }
};

struct Engine {
  Masks masks;
  TSelectTransform t;
  explicit Engine(eMappingMethod m, TPoint origin = {0, 0},
                  eTransformTarget target = transTargetSelection)
      : masks(origin), t(nullptr, &masks.list, 0) {
    EXPECT_TRUE(t.setSrcMask(masks.active, kPaper.x, kPaper.y));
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

// Every value of every level, and the committed memory, of two masks.
void ExpectSameMask(const CMaskData& a, const CMaskData& b) {
  ASSERT_NE(a.Image(), nullptr);
  ASSERT_NE(b.Image(), nullptr);
  EXPECT_EQ(a.viewPos.x, b.viewPos.x);
  EXPECT_EQ(a.viewPos.y, b.viewPos.y);
  EXPECT_EQ(a.calcMemSize(), b.calcMemSize());
  for (int level = 0; level < CMaskData::kLevelCount; ++level) {
    const CBlockVCH& ia = *a.GetMipmap(level);
    const CBlockVCH& ib = *b.GetMipmap(level);
    ASSERT_EQ(ia.Width(), ib.Width());
    ASSERT_EQ(ia.Height(), ib.Height());
    for (int y = 0; y < ia.Height(); ++y) {
      for (int x = 0; x < ia.Width(); ++x) {
        ASSERT_EQ(ia.getColor(x, y), ib.getColor(x, y)) << "level " << level << " at " << x << ","
                                                         << y;
      }
    }
  }
}

TEST(SelectTransformMaskTest, SrcMaskThenCancelGivesBackTilesAndOrigin) {
  // The document may leave the mask as it is, paint into it, or give it
  // another size while the transform runs: cancel restores it each time.
  for (int change = 0; change < 3; ++change) {
    SCOPED_TRACE(change);
    Engine e(mmAnisotropic, TPoint{7, -4});
    const std::unique_ptr<CMaskData> before = CMaskData::Clone(*e.t.baseMask());
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(e.t.FIsTransformSelect);
    EXPECT_EQ(e.masks.active->viewPos.x, 0);
    EXPECT_EQ(e.masks.active->viewPos.y, 0);
    if (change == 1) {
      sBox all{0, 0, e.masks.active->Image()->Width(), e.masks.active->Image()->Height()};
      (void)e.masks.active->Image()->fillArea(all, 9);
      (void)e.masks.active->updateMipmap();
    } else if (change == 2) {
      (void)e.masks.active->createMask(50, 40);
    }
    e.t.FIsTransformImage = true;
    e.t.transformCancel();
    EXPECT_FALSE(e.t.FIsTransformSelect);
    EXPECT_FALSE(e.t.FIsTransformImage);
    EXPECT_EQ(e.masks.list.getActiveMask(), e.masks.active);
    ExpectSameMask(*e.masks.active, *before);
  }
}

TEST(SelectTransformMaskTest, SrcMaskNeedsASelection) {
  CMaskMngr list(nullptr, 4);
  (void)list.replaceAt(0, std::make_unique<CMaskData>(0, 100, 100));  // all values 0
  (void)list.setCurIndex(0);
  CMaskData& empty = *list.getActiveMask();
  empty.viewPos = TPoint{3, 3};
  TSelectTransform t(nullptr, &list, 0);
  EXPECT_FALSE(t.setSrcMask(&empty, kPaper.x, kPaper.y));
  EXPECT_FALSE(t.setSrcMask(nullptr, kPaper.x, kPaper.y));
  EXPECT_EQ(t.baseMask(), nullptr);
  EXPECT_FALSE(t.FIsTransformSelect);
  EXPECT_EQ(empty.viewPos.x, 3);
  // Cancel without a copy leaves the mask alone.
  t.FIsTransformSelect = true;
  t.transformCancel();
  EXPECT_EQ(empty.viewPos.x, 3);
  EXPECT_FALSE(t.FIsTransformSelect);
}

// Every method the apply is asked for, nearest neighbour (which it cannot
// render) forced to anisotropic; the channel's pixel (0, 0) is paper (10, 0).
// The homography is solved in Single, as replays need: for most moves it
// lands some pixel corners a few 1/100000 short of their whole source
// positions, and the area average then takes 1/64 of a neighbour. Area
// integration is checked on a move whose corners all land on or just past
// their positions, (4, -3).
TEST(SelectTransformMaskTest, ApplyOfAnUnmodifiedOrMovedFrameReproducesTheMask) {
  struct Case {
    eMappingMethod method;
    float dx, dy;
  };
  const Case cases[] = {{mmIntegration, 0, 0}, {mmAnisotropic, 0, 0}, {mmNearestNeighbor, 0, 0},
                        {mmIntegration, 4, -3}, {mmAnisotropic, 5, -3},
                        {mmNearestNeighbor, 5, -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " by " << c.dx << "," << c.dy);
    for (TPoint origin : {TPoint{0, 0}, TPoint{13, 7}}) {
      Engine e(c.method, origin);
      e.Move(c.dx, c.dy);
      TChannel ch(kPaper.x - 10, kPaper.y);
      ch.PixelFill(0);
      const sBox box{10, 0, ch.Width(), ch.Height()};
      ASSERT_TRUE(e.t.CopyTransformMask(ch, &box, 0, 10, 0));
      EXPECT_FALSE(e.t.allPosCalculated());
      for (int y = 0; y < ch.Height(); ++y) {
        for (int x = 0; x < ch.Width(); ++x) {
          const int sx = x + 10 - int(c.dx), sy = y - int(c.dy);
          const bool inside = sx >= 20 && sx < 220 && sy >= 10 && sy < 110;
          ASSERT_EQ(ch.getColor(x, y), inside ? MaskAt(sx, sy) : 0) << x << "," << y;
        }
      }
    }
  }
}

TEST(SelectTransformMaskTest, CornersOnOnePointGiveAnEmptyMask) {
  for (eMappingMethod m : {mmIntegration, mmAnisotropic, mmNearestNeighbor}) {
    for (uint32_t ratio : {0u, 50u, 100u}) {
      SCOPED_TRACE(testing::Message() << int(m) << " ratio " << ratio);
      Engine e(m);
      e.t.SetPerspectiveRatio(ratio);
      e.Corners({100.5f, 50.5f}, {100.5f, 50.5f}, {100.5f, 50.5f}, {100.5f, 50.5f});
      TChannel ch(kPaper.x, kPaper.y);
      ch.PixelFill(0);
      ASSERT_TRUE(e.t.CopyTransformMask(ch, nullptr, 0, 0, 0));
      TChannel preview(kPaper.x, kPaper.y);
      preview.PixelFill(7);
      e.t.CopyTransformMask(preview, nullptr, 0);
      for (int y = 0; y < kPaper.y; ++y) {
        for (int x = 0; x < kPaper.x; ++x) {
          ASSERT_EQ(ch.getColor(x, y), 0);
          ASSERT_EQ(preview.getColor(x, y), 0);
        }
      }
    }
  }
}

// The document's destination rectangle starts at paper (40, 20): the newest
// procedure writes the channel from (0, 0), the two older ones only beyond
// (dx, dy), which replays of their records keep.
TEST(SelectTransformMaskTest, ApplyBoxByProcedureVersion) {
  for (uint32_t version : {0u, 1u, 2u}) {
    SCOPED_TRACE(version);
    Engine e(mmAnisotropic);
    e.t.FTransformProcVersion = version;
    e.Move(0, 0);
    TChannel ch(kPaper.x, kPaper.y);
    ch.PixelFill(0);
    const sBox box{40, 20, kPaper.x, kPaper.y};
    ASSERT_TRUE(e.t.CopyTransformMask(ch, &box, 0, 40, 20));
    for (int y = 0; y < ch.Height(); ++y) {
      for (int x = 0; x < ch.Width(); ++x) {
        const int sx = x + 40, sy = y + 20;
        const bool written = version == 2 || (x >= 40 && y >= 20);
        const bool inside = sx >= 20 && sx < 220 && sy >= 10 && sy < 110;
        ASSERT_EQ(ch.getColor(x, y), written && inside ? MaskAt(sx, sy) : 0) << x << "," << y;
      }
    }
  }
}

// A half-pixel move whose Single homography lands every pixel corner on or
// just past its source position (see the apply above).
TEST(SelectTransformMaskTest, IntegrationFootprintHalfOutsideKeepsHalfTheValue) {
  Engine e(mmIntegration);
  e.Move(1.5f, -3);
  TChannel ch(kPaper.x, kPaper.y);
  ch.PixelFill(0);
  ASSERT_TRUE(e.t.CopyTransformMask(ch, nullptr, 0, 0, 0));
  for (int y = 7; y < 107; ++y) {
    // Pixel 21 maps to source [19.5, 20.5): half of it lies in the selection.
    const double half = MaskAt(20, y + 3) / 2.0;
    EXPECT_EQ(ch.getColor(21, y), int(std::floor(half + 0.5))) << y;
    EXPECT_EQ(ch.getColor(20, y), 0);
  }
}

TEST(SelectTransformMaskTest, PreviewClearsTheChannelAndPointSamples) {
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    Engine e(mmNearestNeighbor, TPoint{6, 2});
    e.Move(16, 8);
    TChannel ch(kPaper.x >> level, kPaper.y >> level);
    ch.PixelFill(77);
    const sBox box{0, 0, 150 >> level, ch.Height()};
    e.t.CopyTransformMask(ch, &box, level);
    EXPECT_TRUE(e.t.posCalculated());
    EXPECT_EQ(e.t.calcPosIndex(), level);
    const CMaskData& base = *e.t.baseMask();
    for (int y = 0; y < ch.Height(); ++y) {
      for (int x = 0; x < ch.Width(); ++x) {
        int want = 0;
        if (x < box.w) {
          // Level pixel centres move by the frame's offset at that level.
          const int s = 1 << level;
          const int px = (x * s + s / 2) - 16, py = (y * s + s / 2) - 8;
          const int n = (px >> level) + base.getViewX(level);
          const int p = (py >> level) + base.getViewY(level);
          const bool in = px >= 20 && px < 220 && py >= 10 && py < 110;
          if (in) want = int(base.GetMipmap(level)->getColor(n, p));
        }
        ASSERT_EQ(ch.getColor(x, y), want) << x << "," << y;
      }
    }
  }
}

// The outline preview fills centres without footprints: a layer preview of
// the filtered methods that runs after it still computes its own tables.
TEST(SelectTransformMaskTest, OutlinePreviewLeavesTheLayerPreviewItsTables) {
  auto layer = std::make_unique<CLayerData>(1, false);
  ASSERT_TRUE(layer->createLayer(kPaper.x, kPaper.y, LM_STD, ltRaster));
  for (int y = 10; y < 110; ++y) {
    for (int x = 20; x < 220; ++x) layer->Image()->setPixel(x, y, 0xFF000000u | Cardinal(x * y));
  }
  layer->updateMipmapCaches();
  for (eMappingMethod m : {mmAnisotropic, mmIntegration}) {
    SCOPED_TRACE(int(m));
    auto render = [&](bool outlineFirst) {
      Engine e(m, TPoint{0, 0}, transTargetLayer);
      e.Corners({30, 12}, {230, 20}, {225, 118}, {22, 105});
      if (outlineFirst) {
        TChannel ch(kPaper.x, kPaper.y);
        e.t.CopyTransformMask(ch, nullptr, 0);
      }
      auto dst = std::make_unique<TMTC>(kPaper.x, kPaper.y);
      dst->PixelFill(kClear);
      e.t.CopyTransformImage(*dst, *layer, sBox{0, 0, kPaper.x, kPaper.y}, 0, 255);
      return dst;
    };
    const auto plain = render(false), after = render(true);
    for (int y = 0; y < kPaper.y; ++y) {
      for (int x = 0; x < kPaper.x; ++x) ASSERT_EQ(after->getColor(x, y), plain->getColor(x, y));
    }
  }
}

}  // namespace
}  // namespace select_transform_mask_test
