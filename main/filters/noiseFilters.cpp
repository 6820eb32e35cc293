/*
 * Implements the noise and colour halftone filters, each as a threaded form and a single-threaded
 * reference form working on the layer, flow image and rectangles of sFlt4Params. The noise forms
 * share one draw order. StepsBefore and StepsOfRun count the reference's draws up to a pixel,
 * which lets each row of FilterNoise4 start its own generator state and lets the process-wide
 * generator end where the reference leaves it. The halftone forms share a pipeline: WalkDots lays
 * each channel's dots on a spiral, LevelCurrent or LevelOld sizes them from the flow image,
 * DrawDot lowers one channel of a white dot image, and weighted mixing then puts that image into
 * the layer.
 */
#include "main/filters/noiseFilters.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "main/filters/filterPixels.h"
#include "main/filters/filterRandom.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterThreads.h"
#include "main/filters/filterUtils.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

using Ext = long double;
constexpr Ext kNoisePi = 3.14159265358979323846264338327950288L;

using detail::ClampByte;

// ---- Noise.

struct SNoise {
  int32_t amount;  // b
  int32_t range;   // 2b, kept inside 32 bits
  bool mono;
  uint32_t seed;
  // Draws per position; every step count passed to the generator's jump and skip is multiplied by
  // it.
  [[nodiscard]] int32_t Steps() const { return mono ? 1 : 3; }
};

SNoise NoiseOf(const sFltObj4& rec) {
  // The doubling is done in 64 bits and clamped, so an amount of INT32_MAX gives a range of
  // INT32_MAX instead of wrapping; an amount of 40 gives range 80 and offsets in [-40, 40).
  const int64_t n = int64_t(rec.data0.all) * 2;
  return SNoise{rec.data0.all, int32_t(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)),
                rec.data1.all != 0, uint32_t(rec.data2.all)};
}

// The pixel with the three draws added (red v[0], green v[1], blue v[2]),
// mixed in by the weight with its alpha kept.
void AddNoise(sBGRA& px, const int32_t v[3], int32_t b, int32_t m) {
  // Starting from a copy keeps alpha, and PixelPutCoverage then blends the noisy colour with the
  // original by weight m.
  sBGRA c = px;
  // The sum is taken in 64 bits so a large b cannot overflow before ClampByte pins it to 0..255.
  c.R = uint8_t(ClampByte(int64_t(px.R) + v[0] - b));
  c.G = uint8_t(ClampByte(int64_t(px.G) + v[1] - b));
  c.B = uint8_t(ClampByte(int64_t(px.B) + v[2] - b));
  PixelPutCoverage(&px, c.all, Cardinal(m));
}

// ---- Halftone.

// One dot: its centre, its box clipped to the mask rectangle (never empty)
// and what it draws: v = clamp(level - round(sqrt(t) * 255), 0, 255) at the
// pixels whose t is below rsq (every pixel with the older form).
struct SDot {
  Single x, y;
  int32_t bx0, by0, bx1, by1;
  int64_t level = 0;
  // Squared radius in the units of DrawDot's t; only LevelCurrent sets it, and DrawDot<false>
  // never reads it.
  Single rsq = 0;
};

struct SHalftone {
  int32_t d;
  int32_t angle[3];  // the record's angles for blue, green, red
};

bool HalftoneOf(const void* obj, SHalftone& h) {
  const auto& rec = *static_cast<const sFltObj4*>(obj);
  if (rec.data0.all < 1) return false;
  h.d = rec.data0.all;
  h.angle[0] = rec.data3.all;
  h.angle[1] = rec.data2.all;
  h.angle[2] = rec.data1.all;
  return true;
}

// The dots of channel k's spiral whose box reaches into the mask
// rectangle, in the walk's order.
void WalkDots(const SHalftone& h, int32_t k, const sRect& mask, std::vector<SDot>& out) {
  out.clear();
  int32_t a = h.angle[k] % 360;
  if (a < 0) a += 90;
  const Ext mw = mask.x1 - mask.x0, mh = mask.y1 - mask.y0;
  // Four steps a quarter turn apart, each of length d * 2 / sqrt(2) = d * sqrt(2); d = 10 gives
  // about 14.14 pixels, the diagonal of a 10 by 10 cell.
  Single step[4][2];
  for (int32_t j = 0; j < 4; ++j) {
    const Ext rad = (Ext(90 * j) + Ext(Single(a))) * kNoisePi / 180.0L;
    const Ext len = Ext(h.d) * 2.0L / std::sqrt(2.0L);
    step[j][0] = Single(std::cos(rad) * len);
    step[j][1] = Single(std::sin(rad) * len);
  }
  // Enough segments for the spiral to pass the mask's diagonal, plus two: a 100 by 60 mask with d
  // = 8 gives ceil(116.6 * 1.414 / 8) + 2 = 21 + 2 = 23.
  const auto segments =
      int64_t(std::ceil(std::sqrt(mw * mw + mh * mh) * std::sqrt(2.0L) / Ext(h.d))) + 2;
  // Every channel's spiral starts at the mask rectangle's centre, not at the layer origin.
  Single px = Single(Ext(mask.x0) + mw / 2.0L), py = Single(Ext(mask.y0) + mh / 2.0L);
  const Ext d = h.d;
  for (int64_t s = 0; s < segments; ++s) {
    const Single* v = step[s % 4];
    // Segment s takes s / 2 + 1 steps along direction s % 4, giving runs of 1, 1, 2, 2, 3, 3 steps
    // that wind outward as a square spiral.
    for (int64_t i = 0; i < s / 2 + 1; ++i) {
      // The box reaches d each side of the centre, truncated below and rounded up above; a centre
      // at 100.0 with d = 8 gives 92..108 and half width 8.
      const int64_t x0 = int64_t(std::trunc(Ext(px) - d)), y0 = int64_t(std::trunc(Ext(py) - d));
      const int64_t x1 = int64_t(std::ceil(Ext(px) + d)), y1 = int64_t(std::ceil(Ext(py) + d));
      const int64_t w = (x1 - x0) >> 1;
      SDot dot{px,
               py,
               int32_t(std::max<int64_t>(x0, mask.x0)),
               int32_t(std::max<int64_t>(y0, mask.y0)),
               int32_t(std::min<int64_t>(x1, mask.x1)),
               int32_t(std::min<int64_t>(y1, mask.y1))};
      // A dot whose clipped box is empty is dropped, but the position still advances below, so
      // later dots stay on the spiral.
      if (dot.bx0 < dot.bx1 && dot.by0 < dot.by1) {
        dot.level = w;  // the box's half width until the level is known
        out.push_back(dot);
      }
      px += v[0];
      py += v[1];
    }
  }
}

uint8_t ChannelOf(sBGRA c, int32_t k) {
  // k = 0, 1, 2 reads blue, green, red, the same order as SHalftone's angles.
  return k == 0 ? c.B : (k == 1 ? c.G : c.R);
}

// The level of the current form from the box's half width (in dot.level).
void LevelCurrent(SDot& dot, const TMTC& src, int32_t k) {
  sBGRA a;
  AverageRectColor2(a, src, sRect{{{dot.bx0, dot.by0, dot.bx1, dot.by1}}});
  // Example: half width 8 over an average channel of 55 gives level 8 * 200 = 1600, q about 6.27
  // and rsq about 39.4, so darker areas give larger dots.
  dot.level = dot.level * (255 - ChannelOf(a, k));
  const Ext q = Ext(dot.level) / 255.0L;
  dot.rsq = Single(q * q);
}

void LevelOld(SDot& dot, const TMTC& src, int32_t k, int32_t d) {
  sBGRA a;
  AverageRectColor(a, src, sRect{{{dot.bx0, dot.by0, dot.bx1, dot.by1}}});
  // Scales by d instead of the box half width, and leaves rsq at 0.
  dot.level = int64_t(d) * (255 - ChannelOf(a, k));
}

// The dot lowers channel k of the dot image inside clip; the image holds the
// pixels of area, row by row. columns is scratch for the squared column
// distances, which every row of the dot shares.
template <bool kRadiusTest>
void DrawDot(const SDot& dot, int32_t k, const sRect& clip, sBGRA* image, const sRect& area,
             std::vector<Ext>& columns) {
  // The box is clipped again to clip, which can be a row band narrower than the mask rectangle.
  const int32_t x0 = std::max(dot.bx0, clip.x0), x1 = std::min(dot.bx1, clip.x1);
  const int32_t y0 = std::max(dot.by0, clip.y0), y1 = std::min(dot.by1, clip.y1);
  if (x1 <= x0 || y1 <= y0) return;
  // Column distances depend only on x, so they are computed once per dot and reused by every row.
  columns.resize(size_t(x1 - x0));
  for (int32_t x = x0; x < x1; ++x) {
    const Ext ex = std::fabs(Ext(x) - Ext(dot.x)) - 0.5L;
    columns[size_t(x - x0)] = ex * ex;
  }
  const int32_t stride = area.x1 - area.x0;
  for (int32_t y = y0; y < y1; ++y) {
    const Ext ey = std::fabs(Ext(y) - Ext(dot.y)) - 0.5L;
    const Ext ey2 = ey * ey;
    // Points at byte k of the row's first pixel in area; stepping 4 bytes per column touches only
    // channel k, so image must cover area and clip must lie inside it.
    uint8_t* row = reinterpret_cast<uint8_t*>(image + size_t(y - area.y0) * size_t(stride)) + k;
    for (int32_t x = x0; x < x1; ++x) {
      const Single t = Single(columns[size_t(x - x0)] + ey2);
      if (kRadiusTest && !(t < dot.rsq)) continue;
      // v is 255 near the centre and drops by 255 per pixel of distance; with level 1600, a pixel
      // 6 away gets 1600 - 1530 = 70.
      const int64_t v = std::clamp<int64_t>(
          dot.level - int64_t(std::nearbyint(std::sqrt(Ext(t)) * 255.0L)), 0, 255);
      uint8_t& c = row[size_t(x - area.x0) * 4];
      // Floored at 0, so overlapping dots of one channel can only darken it down to black.
      c = uint8_t(std::max<int64_t>(int64_t(c) - v, 0));
    }
  }
}

// Layer pixel (x, y) := the flow image's, written only where they differ so
// that untouched tiles stay as they are.
bool RestoreFromFlow(const sFlt4Params& p, int32_t x, int32_t y) {
  const Cardinal c = p.flowTC->getColor(x, y);
  if (p.layerTC->getColor(x, y) == c) return true;
  sBGRA* d = p.layerTC->seekPixelNC(x, y);
  // A missing pixel pointer is reported as failure, which ends the caller's band.
  if (d == nullptr) return false;
  d->all = c;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Noise

namespace detail {

namespace {
struct SSteps {
  uint64_t above, stride, left;
};
// Example: mask (0, 0, 10, 10) and dst (2, 3, 6, 8) give above = 3 * 10 = 30, left 2, right 4 and
// stride 10.
SSteps StepsOf(const sRect& mask, const sRect& dst) {
  const int64_t mw = std::max(mask.x1 - mask.x0, 0);
  const int64_t above = std::clamp<int64_t>(int64_t(dst.y0) - mask.y0, 0, mask.y1 - mask.y0);
  const int64_t left = std::clamp<int64_t>(int64_t(dst.x0) - mask.x0, 0, mw);
  const int64_t right = std::clamp<int64_t>(int64_t(mask.x1) - dst.x1, 0, mw);
  // The stride counts every dst column, inside the mask or not, because the reference draws a step
  // for each one.
  const int64_t dw = std::max<int64_t>(int64_t(dst.x1) - dst.x0, 0);
  return SSteps{uint64_t(above * mw), uint64_t(left + dw + right), uint64_t(left)};
}
}  // namespace

// With that example, (4, 5) comes after 30 + 2 * 10 + 2 + 2 = 54 steps, which is the index of its
// own step.
uint64_t StepsBefore(const sRect& mask, const sRect& dst, int32_t x, int32_t y) {
  const SSteps s = StepsOf(mask, dst);
  return s.above + uint64_t(int64_t(y) - dst.y0) * s.stride + s.left +
         uint64_t(int64_t(x) - dst.x0);
}

uint64_t StepsOfRun(const sRect& mask, const sRect& dst) {
  const SSteps s = StepsOf(mask, dst);
  // With the same example, 30 + 5 * 10 = 80 steps.
  return s.above + uint64_t(std::max<int64_t>(int64_t(dst.y1) - dst.y0, 0)) * s.stride;
}

bool FilterNoise4Reference(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj4Size || obj == nullptr) return false;
  const sFlt4Params& p = *param;
  const SNoise n = NoiseOf(*static_cast<const sFltObj4*>(obj));
  FilterRandSeed(n.seed);
  int32_t v[3];
  const auto step = [&] {
    if (n.mono)
      RandomTripleMono(v, n.range);
    else
      RandomTriple(v, n.range);
  };
  const sRect& mr = p.maskRect;
  const sRect& dr = p.dstRect;
  // Every position draws a step, in the order StepsOf counts: mask rows above dstRect, then for
  // each dstRect row the mask columns to its left, its own columns and the mask columns to its
  // right.
  for (int32_t y = mr.y0; y < std::min(dr.y0, mr.y1); ++y)
    for (int32_t x = mr.x0; x < mr.x1; ++x)
      step();
  for (int32_t y = dr.y0; y < dr.y1; ++y) {
    for (int32_t x = mr.x0; x < std::min(dr.x0, mr.x1); ++x)
      step();
    for (int32_t x = dr.x0; x < dr.x1; ++x) {
      // The step is drawn before the skips, so pixels outside the image or with weight 0 still use
      // up their draws.
      step();
      if (!InsideBlockImage(*p.layerTC, x, y)) continue;
      const int32_t m = FilterWeight(p, x, y);
      if (m == 0) continue;
      sBGRA c{.all = p.layerTC->getColor(x, y)};
      AddNoise(c, v, n.amount, m);
      p.layerTC->setPixel(x, y, c.all);
    }
    for (int32_t x = std::max(dr.x1, mr.x0); x < mr.x1; ++x)
      step();
  }
  return true;
}

}  // namespace detail

bool FilterNoise4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj4Size || obj == nullptr) return false;
  const sFlt4Params& p = *param;
  const SNoise n = NoiseOf(*static_cast<const sFltObj4*>(obj));
  const sRect r = filterdetail::LayerDstRect(p);
  // With no effect mask every weight is 255 and FilterWeight is not called.
  const bool all = p.fnEffectMask == &EffectMaskNone;
  const int32_t tw = p.layerTC->BlockSize().x;
  bool ok = true;
  if (r.x0 < r.x1 && r.y0 < r.y1) {
    ok = RunFilterRowBands(p, r, [&](int32_t y0, int32_t y1) {
      int32_t v[3];
      for (int32_t y = y0; y < y1; ++y) {
        // Each row restarts from the seed jumped past every draw before (r.x0, y), counted against
        // p.maskRect and p.dstRect, so rows match the reference on any thread and in any order.
        uint32_t state = LcgJumpAhead(
            n.seed, uint64_t(n.Steps()) * detail::StepsBefore(p.maskRect, p.dstRect, r.x0, y));
        for (int32_t x = r.x0; x < r.x1;) {
          // end is the next tile boundary: with tiles 64 wide and x = 70, end = min(r.x1, 128), so
          // d walks one tile's contiguous pixels.
          const int32_t end = std::min(r.x1, (x / tw + 1) * tw);
          sBGRA* d = p.layerTC->seekPixelNC(x, y);
          if (d == nullptr) return false;
          for (; x < end; ++x, ++d) {
            if (n.mono)
              RandomTripleMono(state, v, n.range);
            else
              RandomTriple(state, v, n.range);
            const int32_t m = all ? 255 : FilterWeight(p, x, y);
            if (m != 0) AddNoise(*d, v, n.amount, m);
          }
        }
      }
      return true;
    });
  }
  // Reseeding and skipping past the whole run leaves the process-wide generator where
  // FilterNoise4Reference leaves it; this also happens when r is empty or a band failed.
  FilterRandSeed(n.seed);
  FilterRandSkip(uint64_t(n.Steps()) * detail::StepsOfRun(p.maskRect, p.dstRect));
  return ok;
}

// ---------------------------------------------------------------------------
// Halftone

namespace detail {

bool FilterColorHalftone4Reference(sFlt4Params* param, const void* obj, int32_t len,
                                   bool reverseDots) {
  if (!CheckFlt4Params(param) || len != kFltObj4Size || obj == nullptr) return false;
  SHalftone h{};
  if (!HalftoneOf(obj, h)) return false;
  const sFlt4Params& p = *param;
  const sRect r = filterdetail::LayerDstRect(p);
  std::vector<sBGRA> dots;
  if (r.x0 < r.x1 && r.y0 < r.y1)
    dots.assign(size_t(r.x1 - r.x0) * size_t(r.y1 - r.y0), sBGRA{.all = 0xFFFFFFFFu});
  std::vector<SDot> walk;
  std::vector<Ext> columns;
  for (int32_t k = 0; k < 3 && !dots.empty(); ++k) {
    WalkDots(h, k, p.maskRect, walk);
    if (reverseDots) std::reverse(walk.begin(), walk.end());
    for (SDot& dot : walk) {
      LevelCurrent(dot, *p.flowTC, k);
      DrawDot<true>(dot, k, r, dots.data(), r, columns);
    }
  }
  // Every layer pixel is rebuilt: outside r or at weight 0 it becomes the flow pixel, otherwise
  // the flow pixel mixed with the dot pixel.
  for (int32_t y = 0; y < p.layerTC->Height(); ++y)
    for (int32_t x = 0; x < p.layerTC->Width(); ++x) {
      const bool in = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
      const int32_t m = in ? FilterWeight(p, x, y) : 0;
      sBGRA w{.all = p.flowTC->getColor(x, y)};
      if (m != 0)
        PixelPutCoverage(&w, dots[size_t(y - r.y0) * size_t(r.x1 - r.x0) + size_t(x - r.x0)].all,
                         Cardinal(m));
      if (p.layerTC->getColor(x, y) != w.all) p.layerTC->setPixel(x, y, w.all);
    }
  return true;
}

}  // namespace detail

bool FilterColorHalftone4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj4Size || obj == nullptr) return false;
  SHalftone h{};
  if (!HalftoneOf(obj, h)) return false;
  const sFlt4Params& p = *param;
  try {
    const sRect r = filterdetail::LayerDstRect(p);
    const bool any = r.x0 < r.x1 && r.y0 < r.y1;
    // The dots of the three walks, their levels averaged in parallel chunks,
    // then sorted by their top row for the bands.
    std::vector<SDot> walks[3];
    int32_t tallest = 0;
    if (any) {
      for (int32_t k = 0; k < 3; ++k)
        WalkDots(h, k, p.maskRect, walks[k]);
      constexpr int32_t kChunk = 2048;
      std::vector<std::pair<int32_t, size_t>> chunks;
      for (int32_t k = 0; k < 3; ++k)
        for (size_t i = 0; i < walks[k].size(); i += kChunk)
          chunks.emplace_back(k, i);
      // Workers write only their own dots' levels, and a failed worker run returns before any
      // layer pixel changes.
      if (!RunFilterWorkers(p, int32_t(chunks.size()), [&](int32_t c) {
            const auto [k, first] = chunks[size_t(c)];
            std::vector<SDot>& w = walks[k];
            const size_t last = std::min(w.size(), first + kChunk);
            for (size_t i = first; i < last; ++i)
              LevelCurrent(w[i], *p.flowTC, k);
            return true;
          }))
        return false;
      for (auto& w : walks) {
        // Sorting by top row lets each band find its dots by binary search, and tallest bounds how
        // far above a band a dot that reaches it can start.
        std::stable_sort(w.begin(), w.end(),
                         [](const SDot& a, const SDot& b) { return a.by0 < b.by0; });
        for (const SDot& dot : w)
          tallest = std::max(tallest, dot.by1 - dot.by0);
      }
    }
    // Bands cover the whole layer because pixels outside r are also restored from the flow image.
    const sRect whole{{{0, 0, p.layerTC->Width(), p.layerTC->Height()}}};
    const bool all = p.fnEffectMask == &EffectMaskNone;
    return RunFilterRowBands(p, whole, [&](int32_t y0, int32_t y1) {
      const sRect band{{{r.x0, std::max(y0, r.y0), r.x1, std::min(y1, r.y1)}}};
      const bool inside = any && band.y0 < band.y1;
      // The image and column buffers belong to each band call, so concurrent bands share only the
      // read-only walks.
      std::vector<sBGRA> image;
      std::vector<Ext> columns;
      if (inside) {
        image.assign(size_t(band.x1 - band.x0) * size_t(band.y1 - band.y0),
                     sBGRA{.all = 0xFFFFFFFFu});
        for (int32_t k = 0; k < 3; ++k) {
          const std::vector<SDot>& w = walks[k];
          // A dot starting above band.y0 - tallest ends at or above band.y0, so starting the
          // search there misses no dot that reaches the band.
          auto it = std::lower_bound(w.begin(), w.end(), band.y0 - tallest,
                                     [](const SDot& a, int32_t v) { return a.by0 < v; });
          for (; it != w.end() && it->by0 < band.y1; ++it)
            if (it->by1 > band.y0) DrawDot<true>(*it, k, band, image.data(), band, columns);
        }
      }
      for (int32_t y = y0; y < y1; ++y) {
        const bool rowIn = inside && y >= band.y0 && y < band.y1;
        for (int32_t x = 0; x < whole.x1; ++x) {
          if (!rowIn || x < r.x0 || x >= r.x1) {
            if (!RestoreFromFlow(p, x, y)) return false;
            continue;
          }
          // The filter rectangle's run of this row inside one tile.
          const int32_t end =
              std::min(r.x1, (x / p.layerTC->BlockSize().x + 1) * p.layerTC->BlockSize().x);
          sBGRA* d = p.layerTC->seekPixelNC(x, y);
          if (d == nullptr) return false;
          const sBGRA* src = p.flowTC->pixelAt(x, y);
          const sBGRA* dot =
              image.data() + size_t(y - band.y0) * size_t(band.x1 - band.x0) + size_t(x - r.x0);
          for (; x < end; ++x, ++d, ++src, ++dot) {
            sBGRA w = *src;
            const int32_t m = all ? 255 : FilterWeight(p, x, y);
            // The mix of flow and dot pixel is written outright, so the layer's earlier value
            // inside r is never read.
            if (m != 0) PixelPutCoverage(&w, dot->all, Cardinal(m));
            *d = w;
          }
          // Undoes the outer loop's increment, since the inner loop leaves x at end.
          --x;
        }
      }
      return true;
    });
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool FilterColorHalftone4_Old(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj4Size || obj == nullptr) return false;
  SHalftone h{};
  if (!HalftoneOf(obj, h)) return false;
  const sFlt4Params& p = *param;
  const sRect r = filterdetail::LayerDstRect(p);
  // An empty rectangle succeeds without touching the layer.
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return true;
  try {
    std::vector<sBGRA> image(size_t(r.x1 - r.x0) * size_t(r.y1 - r.y0), sBGRA{.all = 0xFFFFFFFFu});
    std::vector<SDot> walk;
    std::vector<Ext> columns;
    for (int32_t k = 0; k < 3; ++k) {
      WalkDots(h, k, p.maskRect, walk);
      for (SDot& dot : walk) {
        LevelOld(dot, *p.flowTC, k, h.d);
        DrawDot<false>(dot, k, r, image.data(), r, columns);
      }
    }
    for (int32_t y = r.y0; y < r.y1; ++y)
      for (int32_t x = r.x0; x < r.x1; ++x) {
        const int32_t m = FilterWeight(p, x, y);
        if (m == 0) continue;
        // Mixes into the layer's own pixels and leaves pixels outside r or at weight 0 unchanged,
        // unlike the current form.
        sBGRA* d = p.layerTC->seekPixelNC(x, y);
        if (d == nullptr) return false;
        PixelPutCoverage(d, image[size_t(y - r.y0) * size_t(r.x1 - r.x0) + size_t(x - r.x0)].all,
                         Cardinal(m));
      }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
