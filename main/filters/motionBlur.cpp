#include "main/filters/motionBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "main/filters/filterPixels.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterSamplers.h"
#include "main/filters/filterScale.h"
#include "main/filters/filterThreads.h"
#include "main/filters/filterUtils.h"
#include "main/raster/imkit.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

enum class EKind { Area, TwoPoint, TwoPoint2, Zoom, Zoom2 };

struct SPass {
  int32_t dx = 0, dy = 0;  // the motion's displacement, 16.16
  int64_t v = 0;           // the zoom's factor, 16.16
  sRect full{};            // what the pass covers in a run on the whole mask rectangle
  sRect range{};           // the part of it computed here
};

// How a run goes: its passes, the pixels the layer receives, and the part of
// the flow image the first pass reads.
struct SPlan {
  EKind kind = EKind::TwoPoint2;
  bool locked = false;
  int32_t w = 0, h = 0;
  int64_t cx = 0, cy = 0;  // the zoom's centre, 16.16
  std::vector<SPass> passes;
  sRect out{};
  sRect source{};
};

bool Empty(const sRect& r) { return r.x1 <= r.x0 || r.y1 <= r.y0; }

sRect Intersect(const sRect& a, const sRect& b) {
  return sRect{{{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                 std::min(a.y1, b.y1)}}};
}

// r grown by gx columns and gy rows each way, clipped to the image.
sRect Grow(const sRect& r, int64_t gx, int64_t gy, int32_t w, int32_t h) {
  return sRect{{{int32_t(std::max<int64_t>(r.x0 - gx, 0)), int32_t(std::max<int64_t>(r.y0 - gy, 0)),
                 int32_t(std::min<int64_t>(r.x1 + gx, w)),
                 int32_t(std::min<int64_t>(r.y1 + gy, h))}}};
}

// Whole pixels a 16.16 displacement can reach: ceil(|d| / 65536).
int64_t CeilPixels(int64_t d) { return (std::llabs(d) + 65535) >> 16; }

// The zoom's offset of column (or row) x from a centre c: ((x - c) * v) >> 16.
int64_t ZoomOffset(int64_t x, int64_t c, int64_t v) { return ((x * 65536 - c) * v) >> 16; }

// The columns and rows pass k reads around the pixels it computes: the
// displacement, and one more for the bilinear neighbour or the box's far edge.
void PassReach(const SPlan& plan, const SPass& s, int64_t& rx, int64_t& ry) {
  if (plan.kind == EKind::Zoom || plan.kind == EKind::Zoom2) {
    const int64_t ux = std::max(std::llabs(ZoomOffset(s.range.x0, plan.cx, s.v)),
                                std::llabs(ZoomOffset(s.range.x1 - 1, plan.cx, s.v)));
    const int64_t uy = std::max(std::llabs(ZoomOffset(s.range.y0, plan.cy, s.v)),
                                std::llabs(ZoomOffset(s.range.y1 - 1, plan.cy, s.v)));
    rx = CeilPixels(ux) + 1;
    ry = CeilPixels(uy) + 1;
  } else {
    rx = CeilPixels(s.dx) + 1;
    ry = CeilPixels(s.dy) + 1;
  }
}

// Limits every pass to what the layer's pixels depend on. A pass reads the
// image the previous one wrote, and where that pass did not cover a pixel it
// reads an older pass's result (or the flow image) there, exactly as a run on
// the whole mask rectangle does, so nothing outside these parts is read.
void PlanRanges(SPlan& plan) {
  sRect need = plan.out;
  for (size_t k = plan.passes.size(); k-- > 0;) {
    SPass& s = plan.passes[k];
    s.range = Intersect(s.full, need);
    int64_t rx = 0, ry = 0;
    PassReach(plan, s, rx, ry);
    need = Grow(need, rx, ry, plan.w, plan.h);
  }
  plan.source = need;
}

// Copies the rows of r from src into dst (same size), in bands.
bool CopyRows(const sFlt4Params& p, const TMTC& src, TMTC& dst, const sRect& r) {
  if (Empty(r)) return true;
  return RunFilterRowBands(p, r, [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y)
      std::copy_n(src.pixelAt(r.x0, y), r.x1 - r.x0, dst.pixelAt(r.x0, y));
    return true;
  });
}

uint32_t ClampPos(int64_t v, int64_t max) { return uint32_t(std::clamp<int64_t>(v, 0, max)); }

// One point's rows and vertical fraction for the clamped 16.16 row py, as
// the two-point samplers take them (the neighbour row clamped to the last).
struct SRowPair {
  const sBGRA* r0;
  const sBGRA* r1;
  uint32_t fy;
};
SRowPair RowsAt(const TMTC& src, uint32_t py) {
  const int32_t y0 = int32_t(py >> 16);
  return SRowPair{src.pixelAt(0, y0), src.pixelAt(0, std::min(y0 + 1, src.Height() - 1)),
                  samplerdetail::Fraction12(py)};
}

// One row of a two-point pass: the samplers' arithmetic with the rows of both
// points fixed for the row, the first point's column at x * 65536 + u and the
// second's at x * 65536 - u, u advancing by du per pixel (the motion blur's
// du is 0). The same pixels as SampleTwoPoint (kSat: SampleTwoPoint2) at the
// clamped points.
template <bool kSat>
void TwoPointRow(const TMTC& src, sBGRA* d, int32_t x0, int32_t x1, int64_t u, int64_t du,
                 uint32_t py1, uint32_t py2, bool locked) {
  const int64_t mx = int64_t(src.Width()) * 65536 - 1;
  const int32_t last = src.Width() - 1;
  const SRowPair a = RowsAt(src, py1), b = RowsAt(src, py2);
  if (du == 0 && x1 > x0) {
    // A fixed displacement: away from the sides no column is clamped, both
    // points keep their fractions, and so the eight weights hold for the row.
    const int64_t ua = u >> 16, ub = (-u) >> 16;
    const int64_t xa = std::clamp<int64_t>(std::max(-ua, -ub), x0, x1);
    const int64_t xb = std::clamp<int64_t>(std::min(last - ua, last - ub), xa, x1);
    if (xb > xa) {
      const uint32_t fa = samplerdetail::Fraction12(uint32_t(u) & 0xFFFFu);
      const uint32_t fb = samplerdetail::Fraction12(uint32_t(-u) & 0xFFFFu);
      const uint32_t w[8] = {((4096u - a.fy) * (4096u - fa)) >> 1, ((4096u - a.fy) * fa) >> 1,
                             (a.fy * (4096u - fa)) >> 1,           (a.fy * fa) >> 1,
                             ((4096u - b.fy) * (4096u - fb)) >> 1, ((4096u - b.fy) * fb) >> 1,
                             (b.fy * (4096u - fb)) >> 1,           (b.fy * fb) >> 1};
      for (int64_t x = xa; x < xb; ++x) {
        const int64_t ia = x + ua, ib = x + ub;
        samplerdetail::SAcc s;
        samplerdetail::Tap(s, a.r0[ia], w[0]);
        samplerdetail::Tap(s, a.r0[ia + 1], w[1]);
        samplerdetail::Tap(s, a.r1[ia], w[2]);
        samplerdetail::Tap(s, a.r1[ia + 1], w[3]);
        samplerdetail::Tap(s, b.r0[ib], w[4]);
        samplerdetail::Tap(s, b.r0[ib + 1], w[5]);
        samplerdetail::Tap(s, b.r1[ib], w[6]);
        samplerdetail::Tap(s, b.r1[ib + 1], w[7]);
        sBGRA c{.all = kSat ? samplerdetail::SaturateResult(s) : samplerdetail::WrapResult(s)};
        if (locked) c.A = d[x].A;
        d[x].all = c.all;
      }
      TwoPointRow<kSat>(src, d, x0, int32_t(xa), u, 0, py1, py2, locked);
      TwoPointRow<kSat>(src, d, int32_t(xb), x1, u, 0, py1, py2, locked);
      return;
    }
  }
  for (int32_t x = x0; x < x1; ++x, u += du) {
    const uint32_t pa = ClampPos(int64_t(x) * 65536 + u, mx);
    const uint32_t pb = ClampPos(int64_t(x) * 65536 - u, mx);
    const int32_t ca = int32_t(pa >> 16), cb = int32_t(pb >> 16);
    samplerdetail::SAcc s;
    samplerdetail::TapRows(s, a.r0, a.r1, a.fy, ca, std::min(ca + 1, last),
                           samplerdetail::Fraction12(pa), 1);
    samplerdetail::TapRows(s, b.r0, b.r1, b.fy, cb, std::min(cb + 1, last),
                           samplerdetail::Fraction12(pb), 1);
    sBGRA c{.all = kSat ? samplerdetail::SaturateResult(s) : samplerdetail::WrapResult(s)};
    if (locked) c.A = d[x].A;
    d[x].all = c.all;
  }
}

// A two-point pass of the motion blur (du 0, u = dx, rows at y * 65536 +- dy)
// or of the zoom blur (u and the rows' offset t from the centre).
bool RunTwoPointPass(const sFlt4Params& p, const SPlan& plan, const SPass& s, const TMTC& src,
                     TMTC& dst) {
  const int64_t my = int64_t(plan.h) * 65536 - 1;
  const bool zoom = plan.kind == EKind::Zoom || plan.kind == EKind::Zoom2;
  const bool sat = plan.kind == EKind::TwoPoint2 || plan.kind == EKind::Zoom2;
  const bool locked = plan.locked;
  const sRect r = s.range;
  const int64_t u0 = zoom ? ZoomOffset(r.x0, plan.cx, s.v) : s.dx;
  const int64_t du = zoom ? s.v : 0;
  const int64_t cy = plan.cy, v = s.v, dy = s.dy;
  return RunFilterRowBands(p, r, [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y) {
      const int64_t t = zoom ? ZoomOffset(y, cy, v) : dy;
      const uint32_t py1 = ClampPos(int64_t(y) * 65536 + t, my);
      const uint32_t py2 = ClampPos(int64_t(y) * 65536 - t, my);
      sBGRA* d = dst.pixelAt(0, y);
      if (sat)
        TwoPointRow<true>(src, d, r.x0, r.x1, u0, du, py1, py2, locked);
      else
        TwoPointRow<false>(src, d, r.x0, r.x1, u0, du, py1, py2, locked);
    }
    return true;
  });
}

// The area method: the alpha-weighted mean of two pixel-sized box samples.
// dst holds the same pixels as src when the pass starts.
bool RunAreaPass(const sFlt4Params& p, const SPlan& plan, const SPass& s, const TMTC& src,
                 TMTC& dst) {
  const sRect region{{{0, 0, plan.w * 65536, plan.h * 65536}}};
  const sRect& r = s.range;
  return RunFilterRowBands(p, r, [&](int32_t y0, int32_t y1) {
    CScaleImageTMTC scaler(src);
    for (int32_t y = y0; y < y1; ++y) {
      sBGRA* d = dst.pixelAt(0, y);
      for (int32_t x = r.x0; x < r.x1; ++x) {
        sBGRA a{}, b{};
        SamplePointBox(a, scaler, nullptr, region,
                       TPoint{x * 65536 + s.dx + 32768, y * 65536 + s.dy + 32768});
        SamplePointBox(b, scaler, nullptr, region,
                       TPoint{x * 65536 - s.dx + 32768, y * 65536 - s.dy + 32768});
        const uint32_t sum = uint32_t(a.A) + b.A;
        if (!plan.locked) d[x].A = uint8_t(std::min<uint32_t>(sum >> 1, 255));
        if (sum > 0) {
          d[x].B = uint8_t(std::min<uint32_t>((a.A * a.B + b.A * b.B) / sum, 255));
          d[x].G = uint8_t(std::min<uint32_t>((a.A * a.G + b.A * b.G) / sum, 255));
          d[x].R = uint8_t(std::min<uint32_t>((a.A * a.R + b.A * b.R) / sum, 255));
        }
      }
    }
    return true;
  });
}

// The passes over two working images, then the layer's pixels.
bool RunPlan(sFlt4Params& p, SPlan& plan) {
  PlanRanges(plan);
  TMTC a(plan.w, plan.h), b(plan.w, plan.h);
  if (!a.isEnable() || !b.isEnable()) return false;
  if (!CopyRows(p, *p.flowTC, a, plan.source) || !CopyRows(p, *p.flowTC, b, plan.source))
    return false;
  TMTC* src = &a;
  TMTC* dst = &b;
  for (const SPass& s : plan.passes) {
    bool ok = false;
    switch (plan.kind) {
      case EKind::Area:
        // The next pass samples this one's result: both images hold it.
        ok = RunAreaPass(p, plan, s, *src, *dst) && CopyRows(p, *dst, *src, s.range);
        break;
      case EKind::TwoPoint:
      case EKind::TwoPoint2:
      case EKind::Zoom:
      case EKind::Zoom2:
        ok = RunTwoPointPass(p, plan, s, *src, *dst);
        std::swap(src, dst);
        break;
    }
    if (!ok) return false;
  }
  // src now holds the last pass's result (the area method: both do).
  const TMTC& result = *src;
  const fptrPixelPut4core put = FilterWriter(p.layerPrt);
  auto op = [&](sBGRA& d, int32_t x, int32_t y, int32_t m) {
    put(&d, result.pixelAt(x, y)->all, Cardinal(m));
  };
  return filterdetail::ForEachWeightedPixelIn(p, plan.out, filterdetail::SharedOp(op));
}

// The common part of both callbacks: the block, the record, the rectangles.
bool StartPlan(const sFlt4Params* param, const void* obj, int32_t len, SPlan& plan) {
  if (!CheckFlt4Params(param) || len != kFltObj2Size || obj == nullptr) return false;
  // The flow image may be larger than the layer (whole tiles); the smaller
  // of the two is the image the passes work on.
  plan.w = std::min(param->layerTC->Width(), param->flowTC->Width());
  plan.h = std::min(param->layerTC->Height(), param->flowTC->Height());
  plan.locked = param->layerPrt;
  const sRect image{{{0, 0, plan.w, plan.h}}};
  plan.out = Intersect(Intersect(param->dstRect, param->maskRect), image);
  return true;
}

}  // namespace

bool FilterMotionBlur4(sFlt4Params* param, const void* obj, int32_t len) {
  SPlan plan;
  if (!StartPlan(param, obj, len, plan)) return false;
  const auto* rec = static_cast<const LDATA*>(obj);
  const uint8_t method = rec[0].b1;
  if (method > 2) return false;
  const double degrees = method == 0 ? double(rec[1]._float) : -double(rec[0].s1);
  if (!std::isfinite(degrees)) return false;
  if (rec[0].b0 == 0 || Empty(plan.out)) return true;
  plan.kind = method == 0 ? EKind::Area : (method == 1 ? EKind::TwoPoint : EKind::TwoPoint2);
  const double angle = degrees * kDegToRad;
  const double c = std::cos(angle), s = std::sin(angle);
  const sRect mask = Intersect(param->maskRect, sRect{{{0, 0, plan.w, plan.h}}});
  try {
    for (Single h = Single(rec[0].b0) / 2.0f; h >= 0.5f; h /= 2.0f) {
      SPass p;
      p.dx = int32_t(std::nearbyint(double(h) * c * 65536.0));
      p.dy = int32_t(std::nearbyint(s * double(h) * 65536.0));
      p.full = Grow(mask, CeilPixels(p.dx), CeilPixels(p.dy), plan.w, plan.h);
      plan.passes.push_back(p);
    }
    return RunPlan(*param, plan);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool FilterZoomBlur4(sFlt4Params* param, const void* obj, int32_t len) {
  SPlan plan;
  if (!StartPlan(param, obj, len, plan)) return false;
  const auto* rec = static_cast<const LDATA*>(obj);
  const sRect& m = param->maskRect;
  const int64_t mw = int64_t(m.x1) - m.x0, mh = int64_t(m.y1) - m.y0;
  const double diag = std::sqrt(double(mw * mw + mh * mh));
  if (rec[1].b0 == 0 || diag == 0.0 || Empty(plan.out)) return true;
  plan.kind = rec[1].b2 == 1 ? EKind::Zoom2 : EKind::Zoom;
  plan.cx = int64_t(rec[0].s0) * 65536 + (int64_t(m.x0) + m.x1 - 1) * 32768;
  plan.cy = int64_t(rec[0].s1) * 65536 + (int64_t(m.y0) + m.y1 - 1) * 32768;
  const sRect mask = Intersect(m, sRect{{{0, 0, plan.w, plan.h}}});
  try {
    for (Single h = Single(rec[1].b0) / 2.0f; h >= 0.5f; h /= 2.0f) {
      SPass p;
      p.v = int64_t(std::nearbyint(double(h) * 65536.0 / diag));
      const int64_t n = int64_t(std::ceil(h));
      p.full = Grow(mask, n, n, plan.w, plan.h);
      plan.passes.push_back(p);
    }
    return RunPlan(*param, plan);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
