// Plain transcriptions of the motion and zoom blurs for the tests and the
// benchmarks: whole working images, every pass over the whole of its range,
// pixel by pixel on the calling thread, the layer written through its pixel
// access. The filters must give the same pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "main/filters/filterParams.h"
#include "main/filters/filterSamplers.h"
#include "main/filters/filterScale.h"
#include "main/filters/filterUtils.h"
#include "main/raster/cellBits.h"
#include "main/raster/imkit.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace motionref {

// Limits a rectangle to the w x h image.
inline sRect Clip(const sRect& r, int32_t w, int32_t h) {
  return sRect{{{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, w), std::min(r.y1, h)}}};
}
// Intersects two rectangles. An empty result makes the pass loops run zero times.
inline sRect Meet(const sRect& a, const sRect& b) {
  return sRect{{{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                 std::min(a.y1, b.y1)}}};
}
// Turns a 16.16 offset into whole pixels, rounding up: 65537 becomes 2.
inline int32_t CeilPx(int64_t d) { return int32_t((std::llabs(d) + 65535) / 65536); }
// Keeps a 16.16 coordinate on the last subpixel of the image at most, size·65536 - 1.
inline uint32_t ClampTo(int64_t v, int64_t size) {
  return uint32_t(std::clamp<int64_t>(v, 0, size * 65536 - 1));
}

// The last image into the layer: every pixel of r with a weight, through the
// block's writer.
inline void WriteLayer(sFlt4Params& p, const TMTC& img, const sRect& r) {
  const fptrPixelPut4core put = FilterWriter(p.layerPrt);
  for (int32_t y = r.y0; y < r.y1; ++y)
    for (int32_t x = r.x0; x < r.x1; ++x) {
      const int32_t m = FilterWeight(p, x, y);
      // Pixels with no weight keep their layer colour.
      if (m <= 0) continue;
      sBGRA d{.all = p.layerTC->getColor(x, y)};
      put(&d, img.getColor(x, y), Cardinal(m));
      p.layerTC->setPixel(x, y, d.all);
    }
}

inline bool MotionBlur(sFlt4Params& p, const LDATA* rec) {
  const int32_t w = std::min(p.layerTC->Width(), p.flowTC->Width());
  const int32_t hgt = std::min(p.layerTC->Height(), p.flowTC->Height());
  // A distance of 0 returns success with the layer untouched.
  const uint8_t dist = rec[0].b0, method = rec[0].b1;
  if (dist == 0) return true;
  TMTC flow(*p.flowTC), work(*p.flowTC);
  const sRect filterRect = Clip(p.dstRect, w, hgt);
  // Each pass halves the distance. Distance 10 gives passes at 5, 2.5, 1.25 and 0.625, then stops
  // below 0.5.
  Single h = Single(dist) / 2.0f;
  if (method == 0) {
    const double a = double(rec[1]._float) * (3.14159265358979323846 / 180.0);
    const double c = std::cos(a), s = std::sin(a);
    const sRect region{{{0, 0, w * 65536, hgt * 65536}}};
    CScaleImageTMTC scaler(flow);
    for (; h >= 0.5f; h /= 2.0f) {
      // The offsets are in 16.16 fixed point along the angle, given in degrees in rec[1].
      const int32_t dx = int32_t(std::nearbyint(double(h) * c * 65536.0));
      const int32_t dy = int32_t(std::nearbyint(s * double(h) * 65536.0));
      const int32_t gx = CeilPx(dx), gy = CeilPx(dy);
      // Each pass also covers a margin of gx by gy pixels around the rectangle, so the next pass
      // has blurred samples beyond its edge.
      for (int32_t y = std::max(filterRect.y0 - gy, 0); y < std::min(filterRect.y1 + gy, hgt); ++y)
        for (int32_t x = std::max(filterRect.x0 - gx, 0); x < std::min(filterRect.x1 + gx, w);
             ++x) {
          sBGRA A{}, B{};
          // Adding 32768 samples at the pixel centre.
          SamplePointBox(A, scaler, nullptr, region,
                         TPoint{x * 65536 + dx + 32768, y * 65536 + dy + 32768});
          SamplePointBox(B, scaler, nullptr, region,
                         TPoint{x * 65536 - dx + 32768, y * 65536 - dy + 32768});
          // Colour is averaged weighted by alpha. If both samples are transparent, the colour
          // already in work is kept.
          const int32_t S = A.A + B.A;
          sBGRA* o = work.pixelAt(x, y);
          // The averaged alpha is written only without layer protection.
          if (!p.layerPrt) o->A = uint8_t(std::min(S >> 1, 255));
          if (S > 0) {
            o->B = uint8_t(std::min((A.A * A.B + B.A * B.B) / S, 255));
            o->G = uint8_t(std::min((A.A * A.G + B.A * B.G) / S, 255));
            o->R = uint8_t(std::min((A.A * A.R + B.A * B.R) / S, 255));
          }
        }
      // The pass result becomes flow, the image the scaler was built over, for the next pass.
      flow.CopyFrom(work);
    }
    WriteLayer(p, work, filterRect);
    return true;
  }
  // Methods other than 0 stay inside the mask rectangle and ping-pong between two images.
  const sRect rect = Meet(filterRect, p.maskRect);
  // These methods take the angle from rec[0].s1, negated.
  const double a = -double(rec[0].s1) * (3.14159265358979323846 / 180.0);
  const double c = std::cos(a), s = std::sin(a);
  TMTC* img[2] = {&flow, &work};
  int turn = 0;
  for (; h >= 0.5f; h /= 2.0f, turn ^= 1) {
    const int32_t dx = int32_t(std::nearbyint(double(h) * c * 65536.0));
    const int32_t dy = int32_t(std::nearbyint(s * double(h) * 65536.0));
    const int32_t gx = CeilPx(dx), gy = CeilPx(dy);
    const TMTC& src = *img[turn];
    TMTC& dst = *img[turn ^ 1];
    for (int32_t y = std::max(rect.y0 - gy, 0); y < std::min(rect.y1 + gy, hgt); ++y)
      for (int32_t x = std::max(rect.x0 - gx, 0); x < std::min(rect.x1 + gx, w); ++x) {
        const uint32_t x1 = ClampTo(int64_t(x) * 65536 + dx, w);
        const uint32_t y1 = ClampTo(int64_t(y) * 65536 + dy, hgt);
        const uint32_t x2 = ClampTo(int64_t(x) * 65536 - dx, w);
        const uint32_t y2 = ClampTo(int64_t(y) * 65536 - dy, hgt);
        sBGRA r = method == 1 ? SampleTwoPoint(src, x1, y1, x2, y2)
                              : SampleTwoPoint2(src, x1, y1, x2, y2);
        // Under protection, the destination's previous alpha is kept.
        if (p.layerPrt) r.A = dst.pixelAt(x, y)->A;
        *dst.pixelAt(x, y) = r;
      }
  }
  // Turn flips after every pass, so img[turn] is the image the last pass wrote.
  WriteLayer(p, *img[turn], rect);
  return true;
}

inline bool ZoomBlur(sFlt4Params& p, const LDATA* rec) {
  const int32_t w = std::min(p.layerTC->Width(), p.flowTC->Width());
  const int32_t hgt = std::min(p.layerTC->Height(), p.flowTC->Height());
  const sRect& m = p.maskRect;
  // The centre is the mask centre plus the offset in rec[0], in 16.16. For x0 0 and x1 40, 39 x
  // 32768 puts it at 19.5 pixels.
  const int64_t cx = int64_t(rec[0].s0) * 65536 + (int64_t(m.x0) + m.x1 - 1) * 32768;
  const int64_t cy = int64_t(rec[0].s1) * 65536 + (int64_t(m.y0) + m.y1 - 1) * 32768;
  const double D = std::sqrt(double((int64_t(m.x1) - m.x0) * (int64_t(m.x1) - m.x0) +
                                    (int64_t(m.y1) - m.y0) * (int64_t(m.y1) - m.y0)));
  // A strength of 0 or an empty mask rectangle returns success without change.
  if (rec[1].b0 == 0 || D == 0) return true;
  const bool sat = rec[1].b2 == 1;
  TMTC flow(*p.flowTC), work(*p.flowTC);
  const sRect rect = Meet(Clip(p.dstRect, w, hgt), m);
  TMTC* img[2] = {&flow, &work};
  int turn = 0;
  for (Single h = Single(rec[1].b0) / 2.0f; h >= 0.5f; h /= 2.0f, turn ^= 1) {
    const int32_t n = int32_t(std::ceil(h));
    // The step per pass is h over the diagonal, in 16.16: h 5 over D 50 gives 6554.
    const int64_t v = int64_t(std::nearbyint(double(h) * 65536.0 / D));
    const TMTC& src = *img[turn];
    TMTC& dst = *img[turn ^ 1];
    for (int32_t y = std::max(rect.y0 - n, 0); y < std::min(rect.y1 + n, hgt); ++y)
      for (int32_t x = std::max(rect.x0 - n, 0); x < std::min(rect.x1 + n, w); ++x) {
        // The sampling offset grows with distance from the centre, so the blur gets longer towards
        // the edges.
        const int64_t u = ((int64_t(x) * 65536 - cx) * v) >> 16;
        const int64_t t = ((int64_t(y) * 65536 - cy) * v) >> 16;
        const uint32_t x1 = ClampTo(int64_t(x) * 65536 + u, w);
        const uint32_t y1 = ClampTo(int64_t(y) * 65536 + t, hgt);
        const uint32_t x2 = ClampTo(int64_t(x) * 65536 - u, w);
        const uint32_t y2 = ClampTo(int64_t(y) * 65536 - t, hgt);
        sBGRA r = sat ? SampleTwoPoint2(src, x1, y1, x2, y2) : SampleTwoPoint(src, x1, y1, x2, y2);
        if (p.layerPrt) r.A = dst.pixelAt(x, y)->A;
        *dst.pixelAt(x, y) = r;
      }
  }
  WriteLayer(p, *img[turn], rect);
  return true;
}

}  // namespace motionref
