// The nearest-neighbour preview of a layer transformed with its selection
// runs a row loop of its own; here it is held against the pixel-by-pixel
// rule it must keep, on a table of frames, levels, layer origins, modes and
// puts, with one band worker and with several.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vch.h"
#include "main/raster/vtc.h"
#include "main/system/bandPool.h"
#include "main/transform/selectTransform.h"
#include "main/transform/selectTransformDetail.h"

namespace select_transform_preview_nearest_test {
namespace {

// Each level halves the paper: level 1 is 150 x 100 and level 2 is 75 x 50, the sizes the test
// gives its destinations.
constexpr sSize kPaper{300, 200};
// Reference reads this, white with alpha 0, for any paper position that falls outside the layer's
// image.
constexpr Cardinal kClear = 0x00FFFFFFu;

// Varied colours and alphas, a transparent pixel now and then.
Cardinal Src(int x, int y) {
  // Alpha is 0 wherever 3x + 5y is a multiple of 29, else 1 + (7x + 13y) mod 255, so 1 to 255; at
  // (1, 0) that is 8.
  const Cardinal a = (x * 3 + y * 5) % 29 == 0 ? 0 : Cardinal(1 + (x * 7 + y * 13) % 255);
  return (a << 24) | (Cardinal(x * 5 % 256) << 16) | (Cardinal(y * 3 % 256) << 8) |
         Cardinal((x + y) % 256);
}

// A layer painted over part of its image only (the rest of its tiles never
// committed), at origin `origin`, and a selection of the box (20, 10)-(220,
// 110) whose edge is soft: its values run from 1 to 255.
struct Scene {
  std::unique_ptr<CLayerData> layer = std::make_unique<CLayerData>(1, false);
  CMaskMngr masks{nullptr, 4};
  TSelectTransform t{nullptr, &masks, 0};
  // Built in the initializer with the case's thread count, so the preview's rows go to one or to
  // six band workers.
  std::unique_ptr<platform::BandPool> pool;
  Scene(TPoint origin, uint8_t layerOpacity, TLayerMode mode, int32_t threads)
      : pool(std::make_unique<platform::BandPool>(threads)) {
    t.SetBandPool(pool.get());
    EXPECT_TRUE(layer->createLayer(kPaper.x, kPaper.y, mode, ltRaster));
    // Content covers columns 5..259 and rows 0..149, so the frame's source box (20, 10)-(220, 110)
    // lies inside it.
    for (int y = 0; y < 150; ++y) {
      for (int x = 5; x < 260; ++x) layer->Image()->setPixel(x, y, Src(x, y));
    }
    // The content rectangle is found through the reduced level.
    layer->updateMipmapCaches();
    sRect content;
    // The content rectangle must be found here; Reference later reads it again as R to decide
    // which source pixels may be drawn.
    EXPECT_TRUE(layer->findRect(&content));
    // The origin is set after the content is painted and found; the reference maps paper (px, py)
    // to layer pixel (px + origin.x, py + origin.y).
    layer->viewPos = origin;
    layer->SetOpacity(layerOpacity);
    auto mask = std::make_unique<CMaskData>(0, kPaper.x, kPaper.y);
    for (int y = 10; y < 110; ++y) {
      for (int x = 20; x < 220; ++x) {
        // edge is the distance to the nearest side of the box: 0 on the border gives mask 1, 24
        // gives 241, and 25 or more gives 255.
        const int edge = std::min({x - 20, 219 - x, y - 10, 109 - y});
        mask->Image()->setPixel(x, y, Cardinal(edge >= 25 ? 255 : 1 + edge * 10));
      }
    }
    (void)masks.replaceAt(0, std::move(mask));
    (void)masks.setCurIndex(0);
    EXPECT_TRUE(t.setSrcMask(masks.getActiveMask(), kPaper.x, kPaper.y));
    sRect sel;
    sel.x0 = 20, sel.y0 = 10, sel.x1 = 220, sel.y1 = 110;
    // Both the layer and its selection are transformed, with nearest-neighbour mapping, from the
    // same box the mask covers.
    EXPECT_TRUE(t.setFirstParam(&sel, transTargetBoth, &kPaper, mmNearestNeighbor,
                                kAnchorOnFrameCentre));
  }
  // Members are destroyed in reverse order, so the pool goes before t; clearing t's pointer first
  // keeps t from holding a destroyed pool.
  ~Scene() { t.SetBandPool(nullptr); }
};

// The put used for Copy stores the colour with its own alpha and ignores the third argument, so a
// Copy result does not carry the opacity product.
void StoreColour(sBGRA* dst, uint32_t color, uint32_t) {
  dst->all = color;
}

// The rule, pixel by pixel, over the engine's tables as the preview left
// them: the layer's own pixel with alpha a (255 - m) div 255, the
// transformed pixel (alpha scaled by the mask at its source) blended over
// it, put with the layer's opacity times `opacity`.
void Reference(TSelectTransform& t, TMTC& dst, const CLayerData& layer, sBox box, int32_t level,
               uint8_t opacity, TSelectTransform::TPreviewPut put) {
  using namespace selection_detail;
  // box is clipped to dst in place; if nothing is left, dst keeps its fill.
  if (!ClipBoxToImage(box, dst)) return;
  // o is the layer's opacity times the requested one on the 0..255 scale; at 0 nothing is put.
  const uint32_t o = Product255(layer.Opacity(), opacity);
  if (o == 0) return;
  sRect R;
  // The transformed pixel is added only when the layer has content and the position table was
  // computed for this very level; otherwise each pixel is the layer's own, cut by the mask.
  const bool transformed = layer.findRect(&R) && t.posCalculated() && t.calcPosIndex() == level;
  // TR is the frame's preview region in this level's pixels.
  const sRect TR = PreviewRegion(t.snapViewPoints(), kPaper, level);
  const CBlockVMTC& src = *layer.Image();
  const CMaskData& mask = *t.baseMask();
  const CBlockVCH& mimg = *mask.Image();
  const int64_t lox = layer.viewPos.x, loy = layer.viewPos.y;
  // Mask value at a paper position: shifted by the mask's origin, 0 outside its image, else the
  // low byte.
  auto maskValue = [&](int64_t px, int64_t py) -> Cardinal {
    const int64_t x = px + mask.viewPos.x, y = py + mask.viewPos.y;
    if (x < 0 || y < 0 || x >= mimg.Width() || y >= mimg.Height()) return 0;
    return mimg.getColor(int32_t(x), int32_t(y)) & 0xFFu;
  };
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    for (int32_t x = box.x; x < box.x + box.w; ++x) {
      // Each level pixel stands for the top-left paper pixel of its 2^level square: at level 2, x
      // = 10 reads paper 40.
      const int64_t px = int64_t(x) << level, py = int64_t(y) << level;
      sBGRA D;
      const int64_t lx = px + lox, ly = py + loy;
      D.all = lx < 0 || ly < 0 || lx >= src.Width() || ly >= src.Height()
                  ? kClear
                  : src.getColor(int32_t(lx), int32_t(ly));
      D.A = uint8_t(Product255(D.A, 255 - maskValue(px, py)));
      if (transformed && IsInside(TR, x, y)) {
        const TTransformInfo* info = t.transformInfoAt(x, y);
        // kNoSourcePos marks a pixel with no source; centres are in 1/64 pixel, so the shift by 6
        // floors to a whole source pixel (64 * 34 + 32 gives 34), then the layer origin is added.
        if (info != nullptr && info->tiTransformCenter.x != kNoSourcePos) {
          const int64_t sx = (int64_t(info->tiTransformCenter.x) >> 6) + lox;
          const int64_t sy = (int64_t(info->tiTransformCenter.y) >> 6) + loy;
          // The same source position in the mask's coordinates: the layer origin is taken back out
          // and the mask's is added.
          const int64_t mx = sx - lox + mask.viewPos.x, my = sy - loy + mask.viewPos.y;
          // The source must lie inside the content rectangle R and inside the mask image, or the
          // pixel keeps only the layer's own colour.
          if (IsInside(R, sx, sy) && mx >= 0 && my >= 0 && mx < mimg.Width() &&
              my < mimg.Height()) {
            sBGRA S;
            S.all = src.getColor(int32_t(sx), int32_t(sy));
            S.A = uint8_t(Product255(S.A, mimg.getColor(int32_t(mx), int32_t(my)) & 0xFFu));
            BlendPutNormal(&D, S.all, S.A);
          }
        }
      }
      // The put gets the blended colour and D's alpha times o; StoreColour ignores the latter.
      put(dst.pixelAt(x, y), D.all, Product255(D.A, o));
    }
  }
}

enum class EPut { Copy, Blt, Mix };

// Every frame is tried with every case and both thread counts, each on a fresh Scene.
TEST(SelectTransformPreviewNearestTest, RowLoopEqualsThePixelRule) {
  struct Frame {
    const char* name;
    sFPos p[4];
  };
  // Six frames: a move, an enlargement past every paper edge, a rotation, a perspective, a mirror,
  // and one that is not convex.
  const Frame frames[] = {
      {"moved", {{24, 7}, {224, 7}, {224, 107}, {24, 107}}},
      {"enlarged past the paper", {{-40, -30}, {330, -20}, {310, 230}, {-20, 215}}},
      {"rotated", {{60, -10}, {250, 50}, {200, 150}, {10, 90}}},
      {"perspective", {{30, 20}, {200, 5}, {260, 180}, {5, 120}}},
      {"mirrored", {{220, 10}, {20, 10}, {20, 110}, {220, 110}}},
      {"not convex", {{20, 10}, {220, 10}, {60, 30}, {20, 110}}},
  };
  struct Case {
    TPoint origin;
    uint8_t layerOpacity, opacity;
    int32_t level;
    EPut put;
    sBox box;
    TLayerMode mode = LM_STD;
  };
  // Each case gives origin, layer opacity, requested opacity, level, put, box and mode; some boxes
  // reach past the destination and others cover only part of it.
  const Case cases[] = {
      {{0, 0}, 255, 255, 0, EPut::Copy, {0, 0, 300, 200}},
      {{0, 0}, 255, 255, 0, EPut::Blt, {0, 0, 300, 200}},
      {{0, 0}, 200, 130, 0, EPut::Mix, {0, 0, 300, 200}},
      {{7, -5}, 255, 255, 0, EPut::Copy, {-10, 40, 250, 400}},
      {{-13, 9}, 90, 255, 0, EPut::Blt, {33, 17, 101, 77}},
      {{0, 0}, 255, 255, 1, EPut::Copy, {0, 0, 150, 100}},
      {{3, 2}, 255, 180, 1, EPut::Mix, {5, 5, 140, 90}},
      {{0, 0}, 255, 255, 2, EPut::Blt, {0, 0, 75, 50}},
      {{-6, 11}, 160, 255, 2, EPut::Copy, {0, 0, 75, 50}},
      // Other modes' rows.
      {{0, 0}, 220, 255, 0, EPut::Blt, {0, 0, 300, 200}, LM_MUL},
      {{2, 1}, 255, 200, 0, EPut::Mix, {0, 0, 300, 200}, LM_MUL},
      {{0, 0}, 255, 255, 0, EPut::Blt, {1, 3, 290, 190}, LM_SCR},
      {{0, 0}, 180, 255, 0, EPut::Mix, {0, 0, 300, 200}, LM_OVLY},
  };
  for (const Frame& f : frames) {
    for (const Case& c : cases) {
      for (const int32_t threads : {1, 6}) {
        SCOPED_TRACE(testing::Message() << f.name << " level " << c.level << " origin "
                                        << c.origin.x << "," << c.origin.y << " put "
                                        << int(c.put) << " mode " << int(c.mode) << " threads "
                                        << threads);
        Scene s(c.origin, c.layerOpacity, c.mode, threads);
        // The corners are set and snapped before any preview is drawn.
        s.t.setTransformPoints(f.p, 4);
        s.t.SnapViewPoints();
        const int32_t w = kPaper.x >> c.level, h = kPaper.y >> c.level;
        TMTC got(w, h), want(w, h);
        // got and want start alike: opaque for Copy and Blt, and alphas (11x + y) mod 256 for Mix,
        // so the mix meets varied destinations.
        for (TMTC* d : {&got, &want}) {
          for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
              const Cardinal a = c.put == EPut::Mix ? Cardinal((x * 11 + y) % 256) : 255u;
              d->pixelAt(x, y)->all = (a << 24) | Cardinal(x * 257 + y * 65536) % 0x1000000u;
            }
          }
        }
        // put must be the function the preview uses: StoreColour for Copy, and the mode's Blt or
        // Mix function otherwise.
        TSelectTransform::TPreviewPut put = StoreColour;
        switch (c.put) {
          case EPut::Copy:
            s.t.CopyTransformImage(got, *s.layer, c.box, c.level, c.opacity);
            break;
          case EPut::Blt:
            put = GetLayerParam(c.mode).fnBlt;
            s.t.BltTransformImage(got, *s.layer, c.box, c.level, c.opacity);
            break;
          case EPut::Mix:
            put = GetLayerParam(c.mode).fnMix;
            s.t.MixTransformImage(got, *s.layer, c.box, c.level, 0, c.opacity);
            break;
        }
        // Blt and Mix draw a convex frame only.
        if (c.put == EPut::Copy || s.t.PreviewPointsAreConvex()) {
          Reference(s.t, want, *s.layer, c.box, c.level, c.opacity, put);
        }
        int64_t differing = 0;
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) differing += got.getColor(x, y) != want.getColor(x, y);
        }
        // Every destination pixel, inside the box or not, must be equal bit for bit.
        ASSERT_EQ(differing, 0);
      }
    }
  }
}

}  // namespace
}  // namespace select_transform_preview_nearest_test
