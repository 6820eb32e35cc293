// The nearest-neighbour previews and their centre table run in bands of rows
// over a band pool; the thread count must never change a value. Also the
// inlined ties-to-even rounding of the table, held against the library's.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "main/layers/Layer.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"
#include "main/transform/selectTransform.h"
#include "main/transform/selectTransformDetail.h"

namespace select_transform_bands_test {
namespace {

// 300 by 200 keeps levels 1 and 2 whole (150 by 100 and 75 by 50), so every level's preview size
// is exact.
constexpr sSize kPaper{300, 200};

// Results are compared by their bits, so a zero's sign must match too; NaN is checked on its own
// and only for being NaN.
TEST(SelectTransformBandsTest, NearbyIntTiesEvenEqualsTheLibrary) {
  const float inf = std::numeric_limits<float>::infinity();
  // Halves near 2^22 and 2^23 sit where float spacing reaches 0.5 and then 1. From 2^23 up every
  // float is already whole and must come back unchanged.
  std::vector<float> values = {0.0f,        -0.0f,       0.5f,        -0.5f,      1.5f,
                               -1.5f,       2.5f,        -2.5f,       0.49999997f, -0.49999997f,
                               0.3f,        -0.3f,       0.7f,        -0.7f,      4194303.5f,
                               -4194303.5f, 4194304.0f,  -4194304.0f, 4194304.5f, -4194304.5f,
                               4194305.5f,  -4194305.5f, 8388607.5f,  -8388607.5f, 8388608.0f,
                               -8388608.0f, 8388609.0f,  1e20f,       -1e20f,     inf,
                               -inf,        std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
  // Every half step up to 2^12 and a walk of odd steps over the whole range
  // of centres a table holds (1/64 pixel, several thousand pixels).
  for (int32_t i = -8192; i <= 8192; ++i) values.push_back(float(i) / 2);
  // The step of 97.31 is larger than any float spacing below 3e6, so the loop always advances and
  // ends.
  for (float v = -3.0e6f; v < 3.0e6f; v += 97.31f) values.push_back(v);
  for (const float v : values) {
    const float got = selection_detail::NearbyIntTiesEven(v);
    const float want = std::nearbyint(v);
    // ASSERT stops at the first mismatch and prints the input that caused it.
    ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << v;
  }
  EXPECT_TRUE(std::isnan(selection_detail::NearbyIntTiesEven(std::nanf(""))));
}

// Four corners of the transform frame in paper pixels, in the order setTransformPoints takes them.
struct Frame {
  const char* name;
  sFPos p[4];
};
// The first frame is the selection shifted by (4, -3) at its own size. The others scale past the
// paper, rotate, or make an irregular quadrilateral.
const Frame kFrames[] = {
    {"moved", {{24, 7}, {224, 7}, {224, 107}, {24, 107}}},
    {"enlarged past the paper", {{-40, -30}, {330, -20}, {310, 230}, {-20, 215}}},
    {"rotated", {{60, -10}, {250, 50}, {200, 150}, {10, 90}}},
    {"perspective", {{30, 20}, {200, 5}, {260, 180}, {5, 120}}},
};

// A layer transformed whole (no selection), painted over part of its image.
struct PlainScene {
  // The image has holes of alpha 0 where (3x + 5y) % 29 == 0. The rest has alpha 1..255, so both
  // the skip and the partial-alpha paths are exercised.
  std::unique_ptr<CLayerData> layer = std::make_unique<CLayerData>(1, false);
  // The band pool must be set before setFirstParam, so the first calculation already runs in
  // bands.
  TSelectTransform t{nullptr, nullptr, 0};
  std::unique_ptr<platform::BandPool> pool;
  PlainScene(int32_t threads, TLayerMode mode) : pool(std::make_unique<platform::BandPool>(threads)) {
    EXPECT_TRUE(layer->createLayer(kPaper.x, kPaper.y, mode, ltRaster));
    for (int y = 0; y < 150; ++y) {
      for (int x = 5; x < 260; ++x) {
        const Cardinal a = (x * 3 + y * 5) % 29 == 0 ? 0 : Cardinal(1 + (x * 7 + y * 13) % 255);
        layer->Image()->setPixel(x, y, (a << 24) | Cardinal(x * 5 % 256) << 16 |
                                           Cardinal(y * 3 % 256) << 8 | Cardinal((x + y) % 256));
      }
    }
    // The content rectangle is found through the reduced level.
    layer->updateMipmapCaches();
    t.SetBandPool(pool.get());
    sRect sel;
    // A 200 by 100 selection inside the content (x 5..259, y 0..149). Its corners are what the
    // frames replace.
    sel.x0 = 20, sel.y0 = 10, sel.x1 = 220, sel.y1 = 110;
    EXPECT_TRUE(t.setFirstParam(&sel, transTargetLayer, &kPaper, mmNearestNeighbor,
                                kAnchorOnFrameCentre));
  }
  // Members are destroyed in reverse order, so pool goes before t. Clearing the pointer here means
  // t never holds a pool that is being destroyed.
  ~PlainScene() { t.SetBandPool(nullptr); }
};

// The centre tables of one and of seven threads, entry for entry, at every
// level and perspective ratio.
TEST(SelectTransformBandsTest, CentreTableIsTheSameForAnyThreadCount) {
  for (const Frame& f : kFrames) {
    for (const uint32_t ratio : {100u, 60u, 0u}) {
      // Level 2 is tested here only; the preview test below stops at level 1.
      for (int32_t level = 0; level <= 2; ++level) {
        SCOPED_TRACE(testing::Message() << f.name << " ratio " << ratio << " level " << level);
        // Both scenes are rebuilt for every combination, so no state from an earlier combination
        // is carried over.
        PlainScene one(1, LM_STD), many(7, LM_STD);
        for (PlainScene* s : {&one, &many}) {
          s->t.SetPerspectiveRatio(ratio);
          s->t.setTransformPoints(f.p, 4);
          // The points are snapped before CalcTransformPos, as in the preview test, so both scenes
          // work from the same snapped frame.
          s->t.SnapViewPoints();
          ASSERT_TRUE(s->t.CalcTransformPos(level));
        }
        // Two box edges are checked first, so a different table extent fails before the entries
        // are compared.
        ASSERT_EQ(one.t.transformInfoBox().x0, many.t.transformInfoBox().x0);
        ASSERT_EQ(one.t.transformInfoBox().y1, many.t.transformInfoBox().y1);
        const auto& a = one.t.transformInfoArray();
        const auto& b = many.t.transformInfoArray();
        ASSERT_EQ(a.size(), b.size());
        ASSERT_GT(a.size(), 0u);
        // Mismatches are counted rather than asserted one by one, so a failure reports a single
        // count instead of thousands of lines.
        int64_t differing = 0;
        for (size_t i = 0; i < a.size(); ++i) {
          differing += a[i].tiTransformCenter.x != b[i].tiTransformCenter.x ||
                       a[i].tiTransformCenter.y != b[i].tiTransformCenter.y;
        }
        ASSERT_EQ(differing, 0);
      }
    }
  }
}

// The plain nearest preview of one and of six threads against the rule:
// where the table gives a source inside the layer's content with alpha > 0,
// the put at the layer's opacity times `opacity`; elsewhere dst unchanged.
TEST(SelectTransformBandsTest, PlainPreviewIsTheRuleForAnyThreadCount) {
  using namespace selection_detail;
  for (const Frame& f : kFrames) {
    for (const TLayerMode mode : {LM_STD, LM_MUL, LM_SCR}) {
      for (const bool mix : {false, true}) {
        for (const int32_t level : {0, 1}) {
          SCOPED_TRACE(testing::Message() << f.name << " mode " << int(mode) << " mix " << mix
                                          << " level " << level);
          const int32_t w = kPaper.x >> level, h = kPaper.y >> level;
          auto fillDst = [&](TMTC& d) {
            for (int y = 0; y < h; ++y) {
              for (int x = 0; x < w; ++x) {
                // Only the mix test gives the destination varying alpha; the blit writes over an
                // opaque destination.
                const Cardinal a = mix ? Cardinal((x * 11 + y) % 256) : 255u;
                d.pixelAt(x, y)->all = (a << 24) | Cardinal(x * 257 + y * 65536) % 0x1000000u;
              }
            }
          };
          std::vector<std::unique_ptr<TMTC>> got;
          TMTC want(w, h);
          fillDst(want);
          // The box leaves a margin on every side, so pixels outside it must keep fillDst's
          // values.
          const sBox box{3, 2, w - 5, h - 4};
          for (const int32_t threads : {1, 6}) {
            PlainScene s(threads, mode);
            s.layer->SetOpacity(200);
            s.t.setTransformPoints(f.p, 4);
            s.t.SnapViewPoints();
            got.push_back(std::make_unique<TMTC>(w, h));
            fillDst(*got.back());
            if (mix) {
              s.t.MixTransformImage(*got.back(), *s.layer, box, level, 0, 170);
            } else {
              s.t.BltTransformImage(*got.back(), *s.layer, box, level, 170);
            }
            // The expected image is built from the one-thread scene's table alone. Both thread
            // counts are then held against that same image.
            if (threads != 1) continue;
            // The rule over the table the preview left.
            const TSelectTransform::TPreviewPut put =
                mix ? GetLayerParam(mode).fnMix : GetLayerParam(mode).fnBlt;
            // The layer opacity of 200 combined with the preview's own 170.
            const uint32_t o = Product255(200, 170);
            sRect R;
            ASSERT_TRUE(s.layer->findRect(&R));
            for (int32_t y = box.y; y < box.y + box.h; ++y) {
              for (int32_t x = box.x; x < box.x + box.w; ++x) {
                const TTransformInfo* info = s.t.transformInfoAt(x, y);
                if (info == nullptr || info->tiTransformCenter.x == kNoSourcePos) continue;
                // Table centres are in 1/64 pixel, so shifting by 6 gives the source pixel. For
                // example, 650 >> 6 = 10.
                const int64_t sx = info->tiTransformCenter.x >> 6;
                const int64_t sy = info->tiTransformCenter.y >> 6;
                if (!IsInside(R, sx, sy)) continue;
                sBGRA c;
                c.all = s.layer->Image()->getColor(int32_t(sx), int32_t(sy));
                // The put receives the source alpha scaled by the combined opacity, as the preview
                // does.
                if (c.A > 0) put(want.pixelAt(x, y), c.all, Product255(c.A, o));
              }
            }
          }
          int64_t differing = 0, changed = 0;
          TMTC before(w, h);
          fillDst(before);
          for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
              differing += got[0]->getColor(x, y) != want.getColor(x, y);
              differing += got[1]->getColor(x, y) != want.getColor(x, y);
              changed += want.getColor(x, y) != before.getColor(x, y);
            }
          }
          ASSERT_EQ(differing, 0);
          // At least one pixel must have changed, so the test cannot pass with a preview that
          // draws nothing.
          ASSERT_GT(changed, 0);
        }
      }
    }
  }
}

}  // namespace
}  // namespace select_transform_bands_test
