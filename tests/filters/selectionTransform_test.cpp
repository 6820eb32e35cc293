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

namespace {

using filtertest::SAlgoLayer;
using filtertest::SamePixels;

constexpr int32_t kW = 120, kH = 150;

// A seeded layer with a fully transparent patch; optionally a soft selection
// inside s with the layer at view position pos.
struct SXformLayer : SAlgoLayer {
  explicit SXformLayer(uint32_t seed, bool opaque = false) : SAlgoLayer(kW, kH, seed, opaque) {
    for (int32_t y = 30; y < 52; ++y)
      for (int32_t x = 70; x < 95; ++x)
        Set(x, y, 0);
  }
  void Select(const sRect& s, TPoint pos) { SelectInside(s, pos, 4321); }
};

sFltObj2 RotateRec(Single angle, bool lock, uint8_t sampler) {
  sFltObj2 r{};
  r.data0._float = angle;
  r.data1.b0 = lock ? 1 : 0;
  r.data1.b1 = sampler;
  return r;
}
sFltObj4 ScaleRec(int32_t w, int32_t h, bool lock, uint8_t sampler) {
  sFltObj4 r{};
  r.data0.all = w;
  r.data1.all = h;
  r.data2.b0 = lock ? 1 : 0;
  r.data2.b1 = sampler;
  return r;
}

// ---- Scalar references, one pixel at a time on the calling thread.

using FColour = std::function<sBGRA(int32_t x, int32_t y, sBGRA cur)>;

void RefWrite(sFlt4Params& p, const FColour& colour) {
  for (int32_t y = std::max(p.dstRect.y0, 0); y < std::min(p.dstRect.y1, p.layerTC->Height()); ++y)
    for (int32_t x = std::max(p.dstRect.x0, 0); x < std::min(p.dstRect.x1, p.layerTC->Width());
         ++x) {
      const int32_t m = FilterWeight(p, x, y);
      if (m == 0) continue;
      sBGRA* d = p.layerTC->seekPixelNC(x, y);
      const sBGRA c = colour(x, y, *d);
      if (p.layerPrt)
        PixelPutCoverage(d, c.all, Cardinal(m));
      else
        MixPixelAlphaCombine(d, c.all, Cardinal(m));
    }
}

// A layer-sized copy of the flow image, its alpha masked, read mirrored.
void RefMirror(sFlt4Params& p, bool mx, bool my) {
  TMTC copy(*p.flowTC);
  MaskCopyAlpha(copy, p, nullptr);
  const sRect m = p.maskRect;
  RefWrite(p, [&](int32_t x, int32_t y, sBGRA) {
    return *copy.pixelAt(mx ? m.x0 + m.x1 - 1 - x : x, my ? m.y0 + m.y1 - 1 - y : y);
  });
}

int32_t RefCentre(int32_t lo, int32_t hi) {
  return FloatToFixed(Single((hi - lo) / 2.0 + lo));
}
sBGRA Background(const sFlt4Params& p) {
  return sBGRA{.all = GetLayerModeBackColor(p.layerMode) | 0xFF000000u};
}
fptrBoxBlend Blend(const sFlt4Params& p) {
  return p.layerPrt ? &BlendTowards : &ScaleAlphaBlend;
}
sRect Fixed(const sRect& r) {
  return sRect{{{r.x0 << 16, r.y0 << 16, r.x1 << 16, r.y1 << 16}}};
}

bool RefRotate(sFlt4Params& p, const sFltObj2& rec, bool aa2) {
  const Single a = rec.data0._float;
  const Single e = a - Single(int32_t(a / 360.0f)) * 360.0f;
  if (e == 0.0f) return CopySourceToLayer(&p, nullptr, 0);
  if (e == 180.0f || e == -180.0f) {
    RefMirror(p, true, true);
    return true;
  }
  if ((rec.data1.b0 != 0) != p.layerPrt) return false;
  const Single theta = Single(double(e) * 3.14159265358979323846 / 180.0);
  const int64_t c = FloatToFixed(Single(std::cos(-double(theta))));
  const int64_t s = FloatToFixed(Single(std::sin(-double(theta))));
  const int64_t cx = RefCentre(p.maskRect.x0, p.maskRect.x1);
  const int64_t cy = RefCentre(p.maskRect.y0, p.maskRect.y1);
  auto at = [&](int32_t x, int32_t y) {
    const int64_t dx = int64_t{x} * 65536 - cx + 32768, dy = int64_t{y} * 65536 - cy + 32768;
    return TPoint{int32_t(((dx * c) >> 16) + cx - ((dy * s) >> 16)),
                  int32_t(((dx * s) >> 16) + ((dy * c) >> 16) + cy)};
  };
  if (rec.data1.b1 == 0) {
    CScaleImageTMTC scaler(*p.flowTC);
    RefWrite(p, [&](int32_t x, int32_t y, sBGRA) {
      sBGRA col{};
      SampleBoxAt(col, Background(p), scaler, Blend(p), Fixed(p.maskRect), at(x, y));
      return col;
    });
    return true;
  }
  CScaleImageFilter f(p, NoOutside, p.layerPrt);
  RefWrite(p, [&](int32_t x, int32_t y, sBGRA) {
    sBGRA col = f.UndefCol();
    if (aa2)
      f.GetColorAA2(col, at(x, y));
    else
      f.GetColorAA(col, at(x, y));
    return col;
  });
  return true;
}

void RefSpan(int64_t v, int64_t c, int64_t f, int32_t& lo, int32_t& hi) {
  const int64_t d = v * 65536 - c;
  int64_t a, b;
  if (f > 65535 || f < -65535) {
    a = ((d * f) >> 16) + c;
    b = (((d + 65536) * f) >> 16) + c;
  } else {
    const int64_t k = ((d + 32768) * f) >> 16;
    a = k + c - 32768;
    b = k + c + 32768;
  }
  lo = int32_t(std::min(a, b));
  hi = int32_t(std::max(a, b));
}

bool RefScale(sFlt4Params& p, const sFltObj4& rec, bool aa2) {
  if ((rec.data2.b0 != 0) != p.layerPrt) return false;
  const int32_t nw = rec.data0.all, nh = rec.data1.all;
  if (nw == 0 || nh == 0) return ClearTargetRect(&p, nullptr, 0);
  const bool older = rec.data2.b1 == 0;
  const sRect m = p.maskRect;
  const int32_t wm = m.x1 - m.x0, hm = m.y1 - m.y0;
  const int32_t rw = older ? p.layerTC->Width() : wm, rh = older ? p.layerTC->Height() : hm;
  if (nh == rh && nw == rw) return CopySourceToLayer(&p, nullptr, 0);
  if (nh == rh || nh == -rh) {
    if (nw == rw || nw == -rw) {
      RefMirror(p, nw < 0, nh < 0);
      return true;
    }
  }
  const int64_t fx = FloatToFixed(Single(double(older ? m.x1 : wm) / nw));
  const int64_t fy = FloatToFixed(Single(double(older ? m.y1 : hm) / nh));
  const int64_t cx = RefCentre(m.x0, m.x1), cy = RefCentre(m.y0, m.y1);
  const int64_t ex = int64_t{FloatToFixed(Single(std::fabs(nw / 2.0)))} + 32768;
  const int64_t ey = int64_t{FloatToFixed(Single(std::fabs(nh / 2.0)))} + 32768;
  CScaleImageTMTC scaler(*p.flowTC);
  CScaleImageFilter f(p, NoOutside, p.layerPrt);
  const sBGRA undef = older ? Background(p) : f.UndefCol();
  RefWrite(p, [&](int32_t x, int32_t y, sBGRA cur) {
    const int64_t X = int64_t{x} * 65536 - cx, Y = int64_t{y} * 65536 - cy;
    if (X < -ex || X >= ex || Y < -ey || Y >= ey) {
      if (p.layerPrt) {
        cur.B = undef.B;
        cur.G = undef.G;
        cur.R = undef.R;
      } else {
        cur.A = 0;
      }
      return cur;
    }
    sRect box;
    RefSpan(x, cx, fx, box.x0, box.x1);
    RefSpan(y, cy, fy, box.y0, box.y1);
    sBGRA col = undef;
    if (older)
      SampleBoxClamped(col, undef, scaler, Blend(p), Fixed(m), box);
    else if (aa2)
      f.GetColorAA2(col, box);
    else
      f.GetColorAA(col, box);
    return col;
  });
  return true;
}

// One callback with its record and the reference that should match it.
struct SCase {
  std::string name;
  fptrFilter4 filter;
  std::function<bool(sFlt4Params&, bool lock, const void*& rec, int32_t& len)> run;
};

struct SShape {
  const char* name;
  bool select;
  sRect rect;
  TPoint pos;
};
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
      const void* data = rec.empty() ? nullptr : rec.data();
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
          SXformLayer A(5), B(5);
          A.Select(kShapes[1].rect, kShapes[1].pos);
          B.Select(kShapes[1].rect, kShapes[1].pos);
          A.p.layerPrt = B.p.layerPrt = lock;
          const sFltObj2 rec = RotateRec(t.angle, lock, sampler);
          ASSERT_TRUE(rotate(&A.p, &rec, 8));
          ASSERT_TRUE(t.same(&B.p, nullptr, 0));
          EXPECT_TRUE(SamePixels(A.layer, B.layer, kW, kH));
        }
}

// A negative side mirrors that axis: the newer sampling against the mask
// rectangle's size, the older against the layer's.
TEST(SelectionTransform, NegativeSizesMirror) {
  const sRect sel = kShapes[1].rect;
  const int32_t wm = sel.x1 - sel.x0, hm = sel.y1 - sel.y0;
  struct N {
    uint8_t sampler;
    int32_t w, h;
    fptrFilter4 same;
  };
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
    SXformLayer A(8, true);
    A.p.layerPrt = lock;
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
  SAlgoLayer L(8, 2, 3, true);
  L.mask.createMask(8, 2);
  for (int32_t x = 0; x < 8; ++x)
    for (int32_t y = 0; y < 2; ++y)
      L.mask.Image()->setPixel(x, y, 255);
  L.mask.Image()->setPixel(1, 0, 100);  // the source of (6, 0)
  L.mask.Image()->setPixel(6, 0, 200);
  L.p.fnEffectMask = &EffectMaskOnLayer;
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
  const std::vector<uint8_t> eight(8, 0), sixteen(16, 0);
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
