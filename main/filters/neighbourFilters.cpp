/*
 * Implements mosaic, median and diffuse, each in a banded form and a single-threaded reference
 * form in detail. Every entry checks the block with CheckFlt4Params, the record length and obj
 * first. It then reads the record into a small settings struct (SMosaic, SMedian, SDiffuse) and
 * writes each weighted pixel through the writer FilterWriter picks. The median keeps four
 * histograms in CMedianWindow and updates them one row or column at a time along a serpentine.
 * Diffuse takes two draws per mask-rectangle position; banded runs jump a local state ahead for
 * each row, then seed the process-wide generator and skip it past the run's draws.
 */
#include "main/filters/neighbourFilters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "main/filters/filterPixels.h"
#include "main/filters/filterRandom.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterScale.h"
#include "main/filters/filterThreads.h"
#include "main/filters/filterUtils.h"
#include "main/filters/noiseFilters.h"
#include "main/raster/imkit.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

using Ext = long double;
constexpr Ext kPi = 3.14159265358979323846264338327950288L;

// ---- Mosaic.

struct SMosaic {
  // The cell side in pixels; MosaicOf refuses anything below 1.
  int32_t s;
  int32_t i0, i1, j0, j1;  // the cell columns and rows, inclusive
  fptrPixelPut4core put;
  [[nodiscard]] int32_t Columns() const { return i1 - i0 + 1; }
  [[nodiscard]] sRect Cell(const sRect& mr, int32_t i, int32_t j) const {
    // Cell (i, j) covers [s*i, s*i + s) on each axis and is cut only at the mask rectangle's right
    // and bottom. The 64-bit products keep s*i from overflowing before the cut. For example, s =
    // 10, i = 2 and mr.x1 = 25 give x 20..25.
    const int64_t x0 = int64_t(s) * i, y0 = int64_t(s) * j;
    return sRect{{{int32_t(x0), int32_t(y0), int32_t(std::min<int64_t>(x0 + s, mr.x1)),
                   int32_t(std::min<int64_t>(y0 + s, mr.y1))}}};
  }
};

bool MosaicOf(const sFlt4Params& p, const void* obj, SMosaic& m) {
  const auto& rec = *static_cast<const sFltObj2*>(obj);
  if (rec.data0.all < 1) return false;
  const sRect& mr = p.maskRect;
  m.s = rec.data0.all;
  // The indices come from the layer's own grid, not from the mask origin. With s = 10 and mask x
  // 15..42, i0 = 1 and i1 = 4, and cell 1 starts at x 10, left of the mask.
  m.i0 = mr.x0 / m.s;
  m.i1 = (mr.x1 - 1) / m.s;
  m.j0 = mr.y0 / m.s;
  m.j1 = (mr.y1 - 1) / m.s;
  m.put = FilterWriter(p.layerPrt || rec.data1.all != 0);
  return true;
}

// ---- Median.

struct SMedian {
  int32_t r;
  fptrPixelPut4core put;
};

// The alpha histogram counts every window pixel; the colour histograms and count_ count only
// pixels with nonzero alpha. Positions outside the source clamp to the nearest edge. src_ is held
// by reference, so the source must outlive the window.
class CMedianWindow {
 public:
  CMedianWindow(const TMTC& src, int32_t r) : src_(src), r_(r) { Clear(); }

  void Clear() {
    std::memset(hb_, 0, sizeof hb_);
    std::memset(hg_, 0, sizeof hg_);
    std::memset(hr_, 0, sizeof hr_);
    std::memset(ha_, 0, sizeof ha_);
    count_ = 0;
  }
  // The window of (x, y) counted afresh.
  void Fill(int32_t x, int32_t y) {
    Clear();
    for (int32_t j = y - r_; j <= y + r_; ++j)
      Row(x, j, 1);
  }
  // Row j of the window of column x in (+1) or out (-1).
  void Row(int32_t x, int32_t j, int32_t sign) {
    // Rows above or below the image repeat the edge row.
    const sBGRA* row = src_.pixelAt(0, ClampY(j));
    // Fast path: when the whole window row lies inside, no per-pixel clamping is needed.
    if (x - r_ >= 0 && x + r_ < src_.Width()) {
      for (const sBGRA* c = row + (x - r_); c <= row + (x + r_); ++c)
        Add(*c, sign);
      return;
    }
    for (int32_t i = x - r_; i <= x + r_; ++i)
      Add(row[ClampX(i)], sign);
  }
  // Column i of the window of row y in or out.
  void Column(int32_t i, int32_t y, int32_t sign) {
    const int32_t cx = ClampX(i);
    for (int32_t j = y - r_; j <= y + r_; ++j)
      Add(*src_.pixelAt(cx, ClampY(j)), sign);
  }
  [[nodiscard]] sBGRA Median() const {
    const int32_t n = 2 * r_ + 1;
    sBGRA c{.all = 0};
    // The alpha median is the (n*n/2 + 1)-th smallest of n*n values, so r = 1 gives n = 3 and the
    // 5th of 9.
    c.A = uint8_t(detail::MedianSearch(ha_, n * n / 2 + 1));
    if (count_ != 0) {
      // The colour threshold is ceil(count/2): 4 pixels with alpha give 2, and 5 give 3. With no
      // such pixel the colour stays 0.
      const int32_t t = count_ / 2 + count_ % 2;
      c.B = uint8_t(detail::MedianSearch(hb_, t));
      c.G = uint8_t(detail::MedianSearch(hg_, t));
      c.R = uint8_t(detail::MedianSearch(hr_, t));
    }
    return c;
  }

 private:
  [[nodiscard]] int32_t ClampX(int32_t x) const { return std::clamp(x, 0, src_.Width() - 1); }
  [[nodiscard]] int32_t ClampY(int32_t y) const { return std::clamp(y, 0, src_.Height() - 1); }
  void Add(sBGRA c, int32_t sign) {
    ha_[c.A] += sign;
    // Fully transparent pixels count toward alpha only, so their colour cannot pull the median.
    // Removal with sign -1 mirrors this exactly, because the source does not change during the
    // scan.
    if (c.A == 0) return;
    hb_[c.B] += sign;
    hg_[c.G] += sign;
    hr_[c.R] += sign;
    count_ += sign;
  }

  const TMTC& src_;
  int32_t r_;
  int32_t hb_[256], hg_[256], hr_[256], ha_[256];
  int32_t count_ = 0;
};

// The serpentine over the rows y0 .. y1 - 1 of rect: the first column down,
// the next up, and so on, the window moving by one row or one column.
bool MedianBand(const sFlt4Params& p, const SMedian& med, const sRect& rect, int32_t y0,
                int32_t y1) {
  // With no effect mask every weight is 255, so FilterWeight is not called.
  const bool all = p.fnEffectMask == &EffectMaskNone;
  // The four histograms take 4 KiB, so they go on the heap. make_unique may throw bad_alloc, which
  // both callers catch.
  auto win = std::make_unique<CMedianWindow>(*p.flowTC, med.r);
  const auto put = [&](int32_t x, int32_t y) {
    const int32_t m = all ? 255 : FilterWeight(p, x, y);
    if (m == 0) return true;
    sBGRA* d = p.layerTC->seekPixelNC(x, y);
    if (d == nullptr) return false;
    // The median is computed only for pixels that are actually written.
    med.put(d, win->Median().all, Cardinal(m));
    return true;
  };
  // The window is counted in full once per band, at the top-left. After that each step moves only
  // one row or column in or out.
  win->Fill(rect.x0, y0);
  for (int32_t x = rect.x0; x < rect.x1; ++x) {
    // Even columns run down from y0 and odd columns run up from y1 - 1. The window therefore
    // already sits on the row where the next column starts.
    const bool down = (x - rect.x0) % 2 == 0;
    int32_t y = down ? y0 : y1 - 1;
    if (x != rect.x0) {
      // Moving right, column x - 1 - r leaves and column x + r enters, both over rows y - r .. y +
      // r.
      win->Column(x - 1 - med.r, y, -1);
      win->Column(x + med.r, y, 1);
    }
    for (;;) {
      if (!put(x, y)) return false;
      if (down) {
        if (y + 1 >= y1) break;
        // Moving down, row y - r leaves and row y + 1 + r enters; moving up mirrors this.
        win->Row(x, y - med.r, -1);
        win->Row(x, y + 1 + med.r, 1);
        ++y;
      } else {
        if (y - 1 < y0) break;
        win->Row(x, y + med.r, -1);
        win->Row(x, y - 1 - med.r, 1);
        --y;
      }
    }
  }
  return true;
}

// ---- Diffuse.

using fptrDiffuseMode = void (*)(sBGRA& sample, sBGRA layer);
// Indexed by the record's mode, after DiffuseOf has checked that it lies in 0..2.
constexpr fptrDiffuseMode kDiffuseModes[3] = {&DiffuseModeNormal, &DiffuseModeDarker,
                                              &DiffuseModeLighter};

struct SDiffuse {
  int32_t r;
  int32_t range;  // of the draws: 2r + 1, or r * 65536 + 1 for the radial form
  fptrDiffuseMode mode;
  uint32_t seed;
  bool radial;
  fptrPixelPut4core put;
};

// The run's settings, false for a record it cannot run. A record made under
// another transparency lock still seeds the process-wide generator first, as
// a run would, so that what draws from it next draws the same.
bool DiffuseOf(const sFlt4Params& p, const void* obj, bool radial, SDiffuse& d) {
  const auto& rec = *static_cast<const sFltObj4*>(obj);
  if (rec.data1.all < 0 || rec.data1.all > 2) return false;
  d.r = rec.data0.all;
  d.radial = radial;
  // The cap keeps r*65536 + 1 within int32: 32767*65536 + 1 = 2147418113.
  if (radial && d.r > 32767) return false;
  const int64_t range = radial ? int64_t(d.r) * 65536 + 1 : int64_t(d.r) * 2 + 1;
  // For the plain form, 2r + 1 is clamped so the cast to int32 never wraps.
  d.range = int32_t(std::clamp<int64_t>(range, INT32_MIN, INT32_MAX));
  d.mode = kDiffuseModes[rec.data1.all];
  d.seed = uint32_t(rec.data2.all);
  d.put = FilterWriter(p.layerPrt);
  if (p.layerPrt != (rec.data3.b2 != 0)) {
    FilterRandSeed(d.seed);
    return false;
  }
  return true;
}

// The sample of pixel (x, y) from its two draws.
class CDiffuseSampler {
 public:
  // table: the cosines and sines of the 360 angles computed once (the same
  // values the plain form computes at every pixel).
  CDiffuseSampler(const sFlt4Params& p, const SDiffuse& d, const Ext (*table)[2] = nullptr)
      : p_(p), d_(d), w_(p.flowTC->Width()), h_(p.flowTC->Height()), table_(table) {
    // Only the radial form samples between pixels, so only it builds the scaler.
    if (d.radial) scaler_ = std::make_unique<CScaleImageTMTC>(*p.flowTC);
  }
  [[nodiscard]] sBGRA Sample(int32_t x, int32_t y, int32_t a, int32_t b) {
    if (!d_.radial) {
      // Plain form: the offset is a - r (likewise b - r), and the sample position is clamped to
      // the image, so edge pixels repeat.
      const int64_t sx = std::clamp<int64_t>(int64_t(x) + a - d_.r, 0, w_ - 1);
      const int64_t sy = std::clamp<int64_t>(int64_t(y) + b - d_.r, 0, h_ - 1);
      return *p_.flowTC->pixelAt(int32_t(sx), int32_t(sy));
    }
    Ext cs[2];
    if (table_ != nullptr) {
      cs[0] = table_[b][0];
      cs[1] = table_[b][1];
    } else {
      CosSin(b, cs);
    }
    // Radial form in 16.16 fixed point: 32768 is half of 65536, which puts the origin at the
    // pixel's centre. The distance a, up to r*65536, is in the same units, along the direction of
    // b degrees.
    const auto px = int64_t(x) * 65536 + 32768 + int64_t(std::trunc(cs[0] * a));
    const auto py = int64_t(y) * 65536 + 32768 + int64_t(std::trunc(cs[1] * a));
    // The sample region is the span of pixel positions in the same fixed-point units.
    const sRect region{{{0, 0, (w_ - 1) * 65536, (h_ - 1) * 65536}}};
    sBGRA c{.all = 0};
    SamplePointBox(c, *scaler_, &BlendTowards, region, TPoint{int32_t(px), int32_t(py)});
    return c;
  }
  // The angle of degrees in single precision, its cosine and sine.
  static void CosSin(int32_t degrees, Ext cs[2]) {
    // The angle is rounded to single precision before cos and sin. The table and per-pixel paths
    // share this function and so get the same values.
    const Single theta = Single(Ext(Single(degrees)) * kPi / 180.0L);
    cs[0] = std::cos(Ext(theta));
    cs[1] = std::sin(Ext(theta));
  }

 private:
  const sFlt4Params& p_;
  const SDiffuse& d_;
  int32_t w_, h_;
  const Ext (*table_)[2];
  std::unique_ptr<CScaleImageTMTC> scaler_;
};

bool DiffuseBanded(sFlt4Params* param, const void* obj, int32_t len, bool wantRadial) {
  if (!CheckFlt4Params(param) || len != kFltObj4Size || obj == nullptr) return false;
  const sFlt4Params& p = *param;
  SDiffuse dif{};
  if (!DiffuseOf(p, obj, wantRadial, dif)) return false;
  const sRect r = filterdetail::LayerDstRect(p);
  const bool all = p.fnEffectMask == &EffectMaskNone;
  // Each inner run stops at a layer block boundary, so one seekPixelNC pointer serves the whole
  // run.
  const int32_t tw = p.layerTC->BlockSize().x;
  const int32_t angleRange = wantRadial ? 360 : dif.range;
  // The table is built once per call and shared by every band's sampler.
  Ext table[360][2];
  if (wantRadial)
    for (int32_t a = 0; a < 360; ++a)
      CDiffuseSampler::CosSin(a, table[a]);
  bool ok = true;
  try {
    ok = RunFilterRowBands(p, r, [&](int32_t y0, int32_t y1) {
      CDiffuseSampler sampler(p, dif, table);
      for (int32_t y = y0; y < y1; ++y) {
        // Each row starts from the seed jumped past two draws for every mask position before
        // (r.x0, y) in row order. The draws therefore do not depend on how rows are split into
        // bands.
        uint32_t state =
            LcgJumpAhead(dif.seed, 2 * detail::StepsBefore(p.maskRect, p.dstRect, r.x0, y));
        for (int32_t x = r.x0; x < r.x1;) {
          // Ends at the next block boundary: with tw = 64 and x = 70, end is 128.
          const int32_t end = std::min(r.x1, (x / tw + 1) * tw);
          sBGRA* d = p.layerTC->seekPixelNC(x, y);
          if (d == nullptr) return false;
          for (; x < end; ++x, ++d) {
            // Both draws are taken even when the weight is 0, which keeps the state aligned with
            // positions.
            const int32_t a = RandomFrom(state, dif.range);
            const int32_t b = RandomFrom(state, angleRange);
            const int32_t m = all ? 255 : FilterWeight(p, x, y);
            if (m == 0) continue;
            sBGRA c = sampler.Sample(x, y, a, b);
            // The mode compares the sample with the current layer pixel before it is written.
            dif.mode(c, *d);
            dif.put(d, c.all, Cardinal(m));
          }
        }
      }
      return true;
    });
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // When the bands are done, the process-wide generator is seeded and skipped by the run's draw
  // count, so whatever draws from it next sees the state the run leaves. This happens even when
  // the run fails.
  FilterRandSeed(dif.seed);
  FilterRandSkip(2 * detail::StepsOfRun(p.maskRect, p.dstRect));
  return ok;
}

}  // namespace

// ---------------------------------------------------------------------------

void DiffuseModeNormal(sBGRA& /*sample*/, sBGRA /*layer*/) {}
void DiffuseModeDarker(sBGRA& sample, sBGRA layer) {
  sample.B = std::min(sample.B, layer.B);
  sample.G = std::min(sample.G, layer.G);
  sample.R = std::min(sample.R, layer.R);
  sample.A = std::min(sample.A, layer.A);
}
void DiffuseModeLighter(sBGRA& sample, sBGRA layer) {
  sample.B = std::max(sample.B, layer.B);
  sample.G = std::max(sample.G, layer.G);
  sample.R = std::max(sample.R, layer.R);
  sample.A = std::max(sample.A, layer.A);
}

namespace detail {

// Both ends are scanned at once and the first side to reach the threshold wins. For values {10,
// 20, 30} and threshold 2, lo reaches 2 at e = 20, long before hi would at e = 235, giving 20. The
// result is 0 if the histogram never reaches the threshold.
int32_t MedianSearch(const int32_t* hist, int32_t threshold) {
  int32_t lo = 0, hi = 0;
  for (int32_t e = 0; e < 256; ++e) {
    lo += hist[e];
    if (lo >= threshold) return e;
    hi += hist[255 - e];
    if (hi >= threshold) return 255 - e;
  }
  return 0;
}

bool FilterMosaic4Reference(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj2Size || obj == nullptr) return false;
  const sFlt4Params& p = *param;
  SMosaic mos{};
  if (!MosaicOf(p, obj, mos)) return false;
  const sRect& dr = p.dstRect;
  // Each cell is averaged once, then only its pixels inside dstRect are read with getColor and
  // written with setPixel.
  for (int32_t j = mos.j0; j <= mos.j1; ++j)
    for (int32_t i = mos.i0; i <= mos.i1; ++i) {
      const sRect cell = mos.Cell(p.maskRect, i, j);
      sBGRA c;
      AverageRectColor(c, *p.flowTC, cell);
      for (int32_t y = std::max(cell.y0, dr.y0); y < std::min(cell.y1, dr.y1); ++y)
        for (int32_t x = std::max(cell.x0, dr.x0); x < std::min(cell.x1, dr.x1); ++x) {
          const int32_t m = FilterWeight(p, x, y);
          if (m == 0) continue;
          sBGRA d{.all = p.layerTC->getColor(x, y)};
          mos.put(&d, c.all, Cardinal(m));
          p.layerTC->setPixel(x, y, d.all);
        }
    }
  return true;
}

bool FilterMedian4Reference(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj2Size || obj == nullptr) return false;
  const auto& rec = *static_cast<const sFltObj2*>(obj);
  const SMedian med{rec.data0.b0, FilterWriter(param->layerPrt || rec.data0.b1 != 0)};
  const sRect r = filterdetail::LayerDstRect(*param);
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return true;
  try {
    return MedianBand(*param, med, r, r.y0, r.y1);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool FilterDiffuse4Reference(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj4Size || obj == nullptr) return false;
  const sFlt4Params& p = *param;
  SDiffuse dif{};
  if (!DiffuseOf(p, obj, static_cast<const sFltObj4*>(obj)->data3.b0 != 0, dif)) return false;
  const int32_t angleRange = dif.radial ? 360 : dif.range;
  // The process-wide generator is read in mask-rectangle row order up to dstRect's last row.
  // Positions above dstRect, and left and right of it in each destination row, still use their
  // draws, so a preview sees the same draws as a full run.
  FilterRandSeed(dif.seed);
  int32_t a = 0, b = 0;
  const auto step = [&] {
    a = FilterRandom(dif.range);
    b = FilterRandom(angleRange);
  };
  try {
    CDiffuseSampler sampler(p, dif);
    const sRect& mr = p.maskRect;
    const sRect& dr = p.dstRect;
    for (int32_t y = mr.y0; y < std::min(dr.y0, mr.y1); ++y)
      for (int32_t x = mr.x0; x < mr.x1; ++x)
        step();
    for (int32_t y = dr.y0; y < dr.y1; ++y) {
      for (int32_t x = mr.x0; x < std::min(dr.x0, mr.x1); ++x)
        step();
      for (int32_t x = dr.x0; x < dr.x1; ++x) {
        step();
        // Positions outside the layer still use their draws above but write nothing.
        if (!InsideBlockImage(*p.layerTC, x, y)) continue;
        const int32_t m = FilterWeight(p, x, y);
        if (m == 0) continue;
        sBGRA c = sampler.Sample(x, y, a, b);
        sBGRA d{.all = p.layerTC->getColor(x, y)};
        dif.mode(c, d);
        dif.put(&d, c.all, Cardinal(m));
        p.layerTC->setPixel(x, y, d.all);
      }
      for (int32_t x = std::max(dr.x1, mr.x0); x < mr.x1; ++x)
        step();
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace detail

bool FilterMosaic4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj2Size || obj == nullptr) return false;
  const sFlt4Params& p = *param;
  SMosaic mos{};
  if (!MosaicOf(p, obj, mos)) return false;
  try {
    // The cells' colours, a few cell rows per worker, then the pixels in
    // bands of rows.
    const int32_t rows = mos.j1 - mos.j0 + 1;
    // The number of cell rows per worker keeps each worker near kFilterBandRows pixel rows. With s
    // below the band height it is bandRows / s; with s at or above it, it is 1.
    const int32_t perWorker = std::max(1, kFilterBandRows / std::min(mos.s, kFilterBandRows));
    // One colour per cell, stored row-major by (j - j0, i - i0). Every colour is computed before
    // any pixel is written.
    std::vector<sBGRA> colours(size_t(rows) * size_t(mos.Columns()));
    if (!RunFilterWorkers(p, (rows + perWorker - 1) / perWorker, [&](int32_t w) {
          for (int32_t j = mos.j0 + w * perWorker;
               j < std::min(mos.j1 + 1, mos.j0 + (w + 1) * perWorker); ++j)
            for (int32_t i = mos.i0; i <= mos.i1; ++i)
              AverageRectColor(
                  colours[size_t(j - mos.j0) * size_t(mos.Columns()) + size_t(i - mos.i0)],
                  *p.flowTC, mos.Cell(p.maskRect, i, j));
          return true;
        }))
      return false;
    // Only the pixels some cell covers.
    sRect r = filterdetail::LayerDstRect(p);
    // Trimmed to the pixels a cell covers: the grid starts at s*i0 and s*j0, and cells stop at the
    // mask rectangle's right and bottom.
    r.x0 = int32_t(std::max<int64_t>(r.x0, int64_t(mos.s) * mos.i0));
    r.y0 = int32_t(std::max<int64_t>(r.y0, int64_t(mos.s) * mos.j0));
    r.x1 = std::min(r.x1, p.maskRect.x1);
    r.y1 = std::min(r.y1, p.maskRect.y1);
    if (r.x1 <= r.x0 || r.y1 <= r.y0) return true;
    const bool all = p.fnEffectMask == &EffectMaskNone;
    auto op = [&](sBGRA* d, int32_t x, int32_t y, int32_t n) {
      // Pixel (i, y) belongs to cell (i/s, y/s), offset by i0 and j0 into the colour table.
      const size_t row = size_t(y / mos.s - mos.j0) * size_t(mos.Columns());
      for (int32_t i = x; i < x + n; ++i, ++d) {
        const int32_t m = all ? 255 : FilterWeight(p, i, y);
        if (m != 0) mos.put(d, colours[row + size_t(i / mos.s - mos.i0)].all, Cardinal(m));
      }
    };
    return RunFilterRowBands(p, r, [&](int32_t y0, int32_t y1) {
      return filterdetail::WalkTileRuns(*p.layerTC, r, y0, y1, op);
    });
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool FilterMedian4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj2Size || obj == nullptr) return false;
  const auto& rec = *static_cast<const sFltObj2*>(obj);
  const SMedian med{rec.data0.b0, FilterWriter(param->layerPrt || rec.data0.b1 != 0)};
  const sRect r = filterdetail::LayerDstRect(*param);
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return true;
  // Each band builds its own window. bad_alloc is caught inside the lambda, so a failed band
  // reports false instead of throwing out of the worker.
  return RunFilterRowBands(*param, r, [&](int32_t y0, int32_t y1) {
    try {
      return MedianBand(*param, med, r, y0, y1);
    } catch (const std::bad_alloc&) {
      return false;
    }
  });
}

bool FilterDiffuse4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj4Size || obj == nullptr) return false;
  // The checks run before obj is read. Radial records go to the radial form, which repeats the
  // checks.
  if (static_cast<const sFltObj4*>(obj)->data3.b0 != 0)
    return FilterDiffuseRadial4(param, obj, len);
  return DiffuseBanded(param, obj, len, false);
}

bool FilterDiffuseRadial4(sFlt4Params* param, const void* obj, int32_t len) {
  return DiffuseBanded(param, obj, len, true);
}
