#include "main/filters/motionBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "main/filters/colorAdjust.h"
#include "main/filters/filterPixels.h"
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

bool RunTwoPointPass(const sFlt4Params& p, const SPlan& plan, const SPass& s, const TMTC& src,
                     TMTC& dst) {
  const int64_t mx = int64_t(plan.w) * 65536 - 1, my = int64_t(plan.h) * 65536 - 1;
  const bool sat = plan.kind == EKind::TwoPoint2;
  const sRect& r = s.range;
  return RunFilterRowBands(p, r, [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y) {
      const uint32_t py1 = ClampPos(int64_t(y) * 65536 + s.dy, my);
      const uint32_t py2 = ClampPos(int64_t(y) * 65536 - s.dy, my);
      sBGRA* d = dst.pixelAt(0, y);
      for (int32_t x = r.x0; x < r.x1; ++x) {
        const uint32_t px1 = ClampPos(int64_t(x) * 65536 + s.dx, mx);
        const uint32_t px2 = ClampPos(int64_t(x) * 65536 - s.dx, mx);
        sBGRA c = sat ? SampleTwoPoint2(src, px1, py1, px2, py2)
                      : SampleTwoPoint(src, px1, py1, px2, py2);
        if (plan.locked) c.A = d[x].A;
        d[x] = c;
      }
    }
    return true;
  });
}

bool RunZoomPass(const sFlt4Params& p, const SPlan& plan, const SPass& s, const TMTC& src,
                 TMTC& dst) {
  const int64_t mx = int64_t(plan.w) * 65536 - 1, my = int64_t(plan.h) * 65536 - 1;
  const bool sat = plan.kind == EKind::Zoom2;
  const sRect& r = s.range;
  const int64_t u0 = ZoomOffset(r.x0, plan.cx, s.v);
  return RunFilterRowBands(p, r, [&](int32_t y0, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y) {
      const int64_t t = ZoomOffset(y, plan.cy, s.v);
      const uint32_t py1 = ClampPos(int64_t(y) * 65536 + t, my);
      const uint32_t py2 = ClampPos(int64_t(y) * 65536 - t, my);
      sBGRA* d = dst.pixelAt(0, y);
      int64_t u = u0;
      for (int32_t x = r.x0; x < r.x1; ++x, u += s.v) {
        const uint32_t px1 = ClampPos(int64_t(x) * 65536 + u, mx);
        const uint32_t px2 = ClampPos(int64_t(x) * 65536 - u, mx);
        sBGRA c = sat ? SampleTwoPoint2(src, px1, py1, px2, py2)
                      : SampleTwoPoint(src, px1, py1, px2, py2);
        if (plan.locked) c.A = d[x].A;
        d[x] = c;
      }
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
        ok = RunTwoPointPass(p, plan, s, *src, *dst);
        std::swap(src, dst);
        break;
      case EKind::Zoom:
      case EKind::Zoom2:
        ok = RunZoomPass(p, plan, s, *src, *dst);
        std::swap(src, dst);
        break;
    }
    if (!ok) return false;
  }
  // src now holds the last pass's result (the area method: both do).
  const TMTC& result = *src;
  const fptrPixelPut4core put = FilterWriter(p.layerPrt);
  const bool all = p.fnEffectMask == &EffectMaskNone;
  auto op = [&](sBGRA& d, int32_t x, int32_t y, int32_t m) {
    put(&d, result.pixelAt(x, y)->all, Cardinal(m));
  };
  return RunFilterRowBands(p, plan.out, [&](int32_t y0, int32_t y1) {
    return all ? filterdetail::WalkRows<true>(p, plan.out, y0, y1, op)
               : filterdetail::WalkRows<false>(p, plan.out, y0, y1, op);
  });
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
