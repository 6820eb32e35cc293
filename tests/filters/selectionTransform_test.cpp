/*
 * Compares the selection-transform filter callbacks with the per-pixel references in xformref, on
 * a seeded 120 by 150 layer with a transparent patch. Each case runs once on the whole layer and
 * once on a soft selection with the layer moved, with and without the lock. Further tests check
 * several things: whole and half turns and full-size negative sizes come down to the copy or
 * mirror filters, half-size scaling clears the border, a mirror combines source and target
 * coverage, and damaged records either fail with the layer untouched or finish. Records are built
 * as structs and passed to the filters as raw bytes, with their size as the length argument.
 */
#include "main/filters/selectionTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "main/filters/filterRecords.h"
#include "main/filters/filterScale.h"
#include "main/filters/filterUtils.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/imkit.h"
#include "main/raster/layerMode.h"
#include "main/raster/pixelMix.h"
#include "main/system/bandPool.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/selectionTransformReference.h"

namespace selection_transform_test {
namespace {

using filtertest::SAlgoLayer;
using filtertest::SamePixels;
using xformref::RefMirror;
using xformref::RefRotate;
using xformref::RefScale;

// kW and kH also serve as the layer-sized reference sizes in NegativeSizesMirror.
constexpr int32_t kW = 120, kH = 150;

// A seeded layer with a fully transparent patch; optionally a soft selection
// inside s with the layer at view position pos.
struct SXformLayer : SAlgoLayer {
  // Zeroes x 70 to 94, y 30 to 51, so the source always contains fully transparent pixels.
  explicit SXformLayer(uint32_t seed, bool opaque = false) : SAlgoLayer(kW, kH, seed, opaque) {
    for (int32_t y = 30; y < 52; ++y)
      for (int32_t x = 70; x < 95; ++x)
        Set(x, y, 0);
  }
  void Select(const sRect& s, TPoint pos) { SelectInside(s, pos, 4321); }
};

// Fills the fields in the order RefRotate reads them: angle in data0, lock in data1.b0, sampler in
// data1.b1.
sFltObj2 RotateRec(Single angle, bool lock, uint8_t sampler) {
  sFltObj2 r{};
  r.data0._float = angle;
  r.data1.b0 = lock ? 1 : 0;
  r.data1.b1 = sampler;
  return r;
}
// data0 and data1 hold the new width and height; data2.b0 is the lock and data2.b1 the sampler, as
// RefScale reads them.
sFltObj4 ScaleRec(int32_t w, int32_t h, bool lock, uint8_t sampler) {
  sFltObj4 r{};
  r.data0.all = w;
  r.data1.all = h;
  r.data2.b0 = lock ? 1 : 0;
  r.data2.b1 = sampler;
  return r;
}

// One callback with its record and the reference that should match it.
struct SCase {
  std::string name;
  fptrFilter4 filter;
  std::function<bool(sFlt4Params&, bool lock, const void*& rec, int32_t& len)> run;
};

// With select false the layer is used without a selection, and rect and pos are ignored.
struct SShape {
  const char* name;
  bool select;
  sRect rect;
  TPoint pos;
};
// kShapes[1] is reused by the later tests as their selection.
const SShape kShapes[] = {
    {"whole layer", false, {{{0, 0, kW, kH}}}, {0, 0}},
    {"selection inside, layer moved", true, {{{9, 13, 101, 139}}}, {5, -3}},
};

// Runs AFilter with the record on one layer and AReference on a twin, over
// every shape, lock and thread count.
void ExpectReferencePixels(const std::string& AName, fptrFilter4 AFilter,
                           const std::function<void(bool lock, std::vector<uint8_t>& rec)>& AMake,
                           const std::function<bool(sFlt4Params&, const void*)>& AReference) {
  for (const SShape& s : kShapes)
    for (bool lock : {false, true}) {
      SCOPED_TRACE(AName + ", " + s.name + ", lock " + std::to_string(lock));
      std::vector<uint8_t> rec;
      AMake(lock, rec);
      // An empty record is passed as a null pointer with length 0, which is how the mirror filters
      // are called.
      const void* data = rec.empty() ? nullptr : rec.data();
      // The factory builds every layer for the shape and lock. The last check requires the
      // filtered layer to differ from its backup, so a filter that writes nothing cannot pass by
      // matching an idle reference.
      ASSERT_NO_FATAL_FAILURE(filtertest::ExpectBandsMatchReference(
          [&] {
            auto L = std::make_unique<SXformLayer>(11);
            if (s.select) L->Select(s.rect, s.pos);
            L->p.layerPrt = lock;
            return L;
          },
          [&](SXformLayer& A) { return AFilter(&A.p, data, int32_t(rec.size())); },
          [&](SXformLayer& B) { return AReference(B.p, data); },
          [](const SXformLayer& A) { EXPECT_FALSE(SamePixels(A.layer, A.bkup, A.w, A.h)); }));
    }
}

// Copies v's raw bytes so the length handed to the filter is exactly sizeof v.
template <class T>
std::vector<uint8_t> Bytes(const T& v) {
  std::vector<uint8_t> b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

TEST(SelectionTransform, MirrorsGiveTheReferencePixels) {
  struct M {
    const char* name;
    fptrFilter4 f;
    bool mx, my;
  };
  // Each mirror filter is paired with the axes RefMirror must flip: both for the half turn.
  for (const M m : {M{"left-right", &FilterFlipHorizontal4, true, false},
                    M{"top-bottom", &FilterFlipVertical4, false, true},
                    M{"half turn", &FilterRotateHalfTurn4, true, true}})
    ExpectReferencePixels(
        m.name, m.f, [](bool, std::vector<uint8_t>& r) { r.clear(); },
        [&](sFlt4Params& p, const void*) {
          RefMirror(p, m.mx, m.my);
          return true;
        });
}

TEST(SelectionTransform, RotationsGiveTheReferencePixels) {
  struct R {
    fptrFilter4 f;
    bool aa2;
    Single angle;
    uint8_t sampler;
  };
  // 390.25 reduces to 30.25 and -0.3 is a small negative remainder; the _Old2 rotations are
  // checked without alpha-weighted sampling.
  for (const R r : {R{&FilterRotate4_Old2, false, 30.0f, 0},
                    R{&FilterRotate4_Old2, false, -47.5f, 1}, R{&FilterRotate4, true, 123.0f, 1},
                    R{&FilterRotate4, true, 390.25f, 0}, R{&FilterRotate4, true, -0.3f, 1}})
    ExpectReferencePixels(
        "angle " + std::to_string(r.angle) + " sampler " + std::to_string(r.sampler) +
            (r.aa2 ? " alpha-weighted" : ""),
        r.f,
        [&](bool lock, std::vector<uint8_t>& b) { b = Bytes(RotateRec(r.angle, lock, r.sampler)); },
        [&](sFlt4Params& p, const void* rec) {
          return RefRotate(p, *static_cast<const sFltObj2*>(rec), r.aa2);
        });
}

TEST(SelectionTransform, ScalingsGiveTheReferencePixels) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct S {
    fptrFilter4 f;
    bool aa2;
    int32_t w, h;
    uint8_t sampler;
  };
  // The extreme sizes drive the factor and extent arithmetic to its limits, and 1 by -1 shrinks to
  // a single pixel with a flip.
  for (const S s :
       {S{&FilterScale4_Old2, false, 61, -40, 0}, S{&FilterScale4_Old2, false, 150, 97, 1},
        S{&FilterScale4, true, -35, 200, 1}, S{&FilterScale4, true, 3, 5, 0},
        S{&FilterScale4, true, 1, -1, 1}, S{&FilterScale4_Old2, false, kMax, kMin, 0},
        S{&FilterScale4, true, kMin, 7, 1}})
    ExpectReferencePixels(
        "size " + std::to_string(s.w) + " x " + std::to_string(s.h) + " sampler " +
            std::to_string(s.sampler) + (s.aa2 ? " alpha-weighted" : ""),
        s.f,
        [&](bool lock, std::vector<uint8_t>& b) { b = Bytes(ScaleRec(s.w, s.h, lock, s.sampler)); },
        [&](sFlt4Params& p, const void* rec) {
          return RefScale(p, *static_cast<const sFltObj4*>(rec), s.aa2);
        });
}

// Whole turns rewrite the layer from the flow image; half turns are the
// half-turn mirror, whatever the sampler.
TEST(SelectionTransform, WholeTurnsCopyAndHalfTurnsMirror) {
  struct T {
    Single angle;
    fptrFilter4 same;
  };
  // Multiples of 360 leave remainder 0 and must copy; 540 and -900 leave 180 and -180 and must
  // equal the half turn.
  const T cases[] = {{360.0f, &CopySourceToLayer},     {-720.0f, &CopySourceToLayer},
                     {0.0f, &CopySourceToLayer},       {3600.0f, &CopySourceToLayer},
                     {180.0f, &FilterRotateHalfTurn4}, {-180.0f, &FilterRotateHalfTurn4},
                     {540.0f, &FilterRotateHalfTurn4}, {-900.0f, &FilterRotateHalfTurn4}};
  for (const T& t : cases)
    for (fptrFilter4 rotate : {&FilterRotate4_Old2, &FilterRotate4})
      for (uint8_t sampler : {0, 1})
        for (bool lock : {false, true}) {
          SCOPED_TRACE("angle " + std::to_string(t.angle) + " sampler " + std::to_string(sampler) +
                       " lock " + std::to_string(lock));
          // The same seed on both layers gives identical starting pixels, so any difference comes
          // from the two filters.
          SXformLayer A(5), B(5);
          A.Select(kShapes[1].rect, kShapes[1].pos);
          B.Select(kShapes[1].rect, kShapes[1].pos);
          A.p.layerPrt = B.p.layerPrt = lock;
          const sFltObj2 rec = RotateRec(t.angle, lock, sampler);
          // The rotation filters take an 8-byte record; DamagedRecordsFailOrStayDefined expects 16
          // bytes to fail.
          ASSERT_TRUE(rotate(&A.p, &rec, 8));
          ASSERT_TRUE(t.same(&B.p, nullptr, 0));
          EXPECT_TRUE(SamePixels(A.layer, B.layer, kW, kH));
        }
}

// A negative side mirrors that axis: the newer sampling against the mask
// rectangle's size, the older against the layer's.
TEST(SelectionTransform, NegativeSizesMirror) {
  const sRect sel = kShapes[1].rect;
  // For kShapes[1] this is 92 by 126.
  const int32_t wm = sel.x1 - sel.x0, hm = sel.y1 - sel.y0;
  struct N {
    uint8_t sampler;
    int32_t w, h;
    fptrFilter4 same;
  };
  // Sampler 1 mirrors at the mask rectangle's size and sampler 0 at the whole layer's; unsigned
  // sizes equal to the reference must copy.
  const N cases[] = {
      {1, -wm, hm, &FilterFlipHorizontal4},  {1, wm, -hm, &FilterFlipVertical4},
      {1, -wm, -hm, &FilterRotateHalfTurn4}, {1, wm, hm, &CopySourceToLayer},
      {0, -kW, kH, &FilterFlipHorizontal4},  {0, kW, -kH, &FilterFlipVertical4},
      {0, -kW, -kH, &FilterRotateHalfTurn4}, {0, kW, kH, &CopySourceToLayer},
  };
  for (const N& n : cases)
    for (fptrFilter4 scale : {&FilterScale4_Old2, &FilterScale4})
      for (bool lock : {false, true}) {
        SCOPED_TRACE(std::to_string(n.w) + " x " + std::to_string(n.h) + " sampler " +
                     std::to_string(n.sampler) + " lock " + std::to_string(lock));
        SXformLayer A(6), B(6);
        A.Select(sel, kShapes[1].pos);
        B.Select(sel, kShapes[1].pos);
        A.p.layerPrt = B.p.layerPrt = lock;
        const sFltObj4 rec = ScaleRec(n.w, n.h, lock, n.sampler);
        ASSERT_TRUE(scale(&A.p, &rec, 16));
        ASSERT_TRUE(n.same(&B.p, nullptr, 0));
        EXPECT_TRUE(SamePixels(A.layer, B.layer, kW, kH));
      }
}

// Half size on an opaque layer: the border around the scaled area turns
// transparent without the lock and takes the undefined colour under it.
TEST(SelectionTransform, HalfSizeClearsTheBorder) {
  for (bool lock : {false, true}) {
    // An opaque layer, so any zero alpha at the corner comes from the scaling.
    SXformLayer A(8, true);
    A.p.layerPrt = lock;
    // In RefScale's terms, 60 wide gives an extent of 30.5 pixels about the centre; pixel (2, 2)
    // lies far outside it and the centre pixel inside.
    const sFltObj4 rec = ScaleRec(kW / 2, kH / 2, lock, 1);
    ASSERT_TRUE(FilterScale4(&A.p, &rec, 16));
    const sBGRA corner{.all = A.At(2, 2)}, centre{.all = A.At(kW / 2, kH / 2)};
    if (lock) {
      EXPECT_EQ(corner.A, 255);
      const Cardinal undef = GetLayerModeBackColor(A.p.layerMode) & 0xFFFFFFu;
      EXPECT_EQ(corner.all & 0xFFFFFFu, undef);
    } else {
      EXPECT_EQ(corner.A, 0);
    }
    EXPECT_EQ(centre.A, 255);
  }
}

// A partly selected mirror: the source's coverage goes into the mirrored
// pixel's alpha, the target's coverage into the write.
TEST(SelectionTransform, MirrorCarriesBothCoverages) {
  // An 8 by 2 opaque layer with a mask fully set except two pixels.
  SAlgoLayer L(8, 2, 3, true);
  L.mask.createMask(8, 2);
  for (int32_t x = 0; x < 8; ++x)
    for (int32_t y = 0; y < 2; ++y)
      L.mask.Image()->setPixel(x, y, 255);
  L.mask.Image()->setPixel(1, 0, 100);  // the source of (6, 0)
  L.mask.Image()->setPixel(6, 0, 200);
  L.p.fnEffectMask = &EffectMaskOnLayer;
  // The source alpha is scaled by its mask value, 255 * 100 / 255 = 100, then mixed into the
  // target's original pixel with the target's coverage of 200.
  sBGRA src = *L.flow.pixelAt(1, 0);
  src.A = uint8_t(255 * 100 / 255);
  sBGRA want{.all = L.Before(6, 0)};
  MixPixelAlphaCombine(&want, src.all, 200);
  ASSERT_TRUE(FilterFlipHorizontal4(&L.p, nullptr, 0));
  EXPECT_EQ(L.At(6, 0), want.all);
}

// Damaged records: false with the layer unchanged, or a picture without any
// undefined arithmetic (the sanitizers watch).
TEST(SelectionTransform, DamagedRecordsFailOrStayDefined) {
  const Single nan = std::numeric_limits<Single>::quiet_NaN();
  const Single inf = std::numeric_limits<Single>::infinity();
  struct D {
    const char* name;
    fptrFilter4 f;
    std::vector<uint8_t> rec;
    bool ok;
  };
  // Zero-filled records whose only fault is their length or presence.
  const std::vector<uint8_t> eight(8, 0), sixteen(16, 0);
  // Mirrors refuse any record, wrong lengths fail, and so do lock mismatches and non-finite
  // angles; huge angles, huge sizes and a zero width must still finish.
  const D cases[] = {
      {"mirror with a record", &FilterFlipHorizontal4, eight, false},
      {"half turn with a record", &FilterRotateHalfTurn4, sixteen, false},
      {"rotation of 16 bytes", &FilterRotate4, sixteen, false},
      {"rotation without record", &FilterRotate4_Old2, {}, false},
      {"scaling of 8 bytes", &FilterScale4, eight, false},
      {"rotation, lock differs", &FilterRotate4, Bytes(RotateRec(30.0f, true, 1)), false},
      {"scaling, lock differs", &FilterScale4_Old2, Bytes(ScaleRec(30, 30, true, 0)), false},
      {"NaN angle", &FilterRotate4, Bytes(RotateRec(nan, false, 1)), false},
      {"infinite angle", &FilterRotate4_Old2, Bytes(RotateRec(inf, false, 0)), false},
      {"minus infinite angle", &FilterRotate4, Bytes(RotateRec(-inf, false, 0)), false},
      {"huge angle", &FilterRotate4, Bytes(RotateRec(3e38f, false, 1)), true},
      {"huge negative angle", &FilterRotate4_Old2, Bytes(RotateRec(-1e12f, false, 0)), true},
      {"huge sizes", &FilterScale4, Bytes(ScaleRec(2147483647, -2147483647 - 1, false, 1)), true},
      {"huge sizes, older", &FilterScale4_Old2,
       Bytes(ScaleRec(-2147483647 - 1, 2147483647, false, 0)), true},
      {"zero width", &FilterScale4, Bytes(ScaleRec(0, 5, false, 1)), true},
  };
  for (const D& d : cases) {
    SCOPED_TRACE(d.name);
    SXformLayer A(9);
    A.Select(kShapes[1].rect, kShapes[1].pos);
    // A failing case must leave the layer byte for byte equal to its backup.
    const bool ok = d.f(&A.p, d.rec.empty() ? nullptr : d.rec.data(), int32_t(d.rec.size()));
    EXPECT_EQ(ok, d.ok);
    if (!d.ok) {
      EXPECT_TRUE(SamePixels(A.layer, A.bkup, kW, kH));
    }
  }
  // An invalid block.
  sFlt4Params none{};
  EXPECT_FALSE(FilterFlipVertical4(&none, nullptr, 0));
  const sFltObj4 rec = ScaleRec(3, 3, false, 1);
  EXPECT_FALSE(FilterScale4(&none, &rec, 16));
}

}  // namespace
}  // namespace selection_transform_test
