#include "main/filters/blurFilters.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "main/filters/filterPixels.h"
#include "main/filters/filterRecords.h"
#include "main/filters/filterSamplers.h"
#include "main/filters/filterThreads.h"
#include "main/filters/filterUtils.h"
#include "main/raster/cellBits.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

using filterdetail::LayerDstRect;

// ---- Kernels of the Gaussians.

namespace detail {

int32_t GaussRadius(Single sigma, int32_t maxSide) {
  if (!std::isfinite(sigma)) return -1;
  if (sigma <= 0) return 0;
  const double r = 3.0 * double(sigma) + 0.5;
  if (r >= double(maxSide)) return std::max(maxSide, 0);
  return int32_t(r);
}

void GaussHalfKernel(Single sigma, int32_t r, std::vector<int32_t>& half) {
  half.assign(size_t(r) + 1, 0);
  const double s = double(sigma);
  for (int32_t k = 0; k <= r; ++k) {
    const double d = double(k);
    const auto e = Single(std::exp(-(d * d) / (2.0 * s * s)));
    half[size_t(k)] = int32_t(e * 2048.0f);
  }
}

bool GaussNeedsWideSums(const std::vector<int32_t>& half) {
  uint64_t total = 0;
  for (size_t k = 0; k < half.size(); ++k)
    total += uint64_t(half[k]) * (k == 0 ? 1 : 2);
  return total * 65025u > 0xFFFFFFFFull;
}

// The second generation's GaussianWeights16 looks alike but sums the
// exponentials in float: the two reach equally far, yet now and then a
// weight differs by one 16.16 unit, and each generation's replays depend on
// its own weights exactly, so the two stay apart.
void OldGaussKernel(Single sigma, int32_t len, SOldGaussKernel& k) {
  k.w.assign(size_t(std::max(len, 0)), 0);
  k.centre = len / 2;
  k.half = 0;
  if (len <= 0) return;
  std::vector<Single> f(static_cast<size_t>(len));
  const double s = double(sigma);
  double sum = 0;
  for (int32_t i = 0; i < len; ++i) {
    const double d = double(i - k.centre);
    f[size_t(i)] = Single(std::exp(-(d * d) / (2.0 * s * s)));
    sum += double(f[size_t(i)]);
  }
  for (int32_t i = 0; i < len; ++i) {
    const auto wn = Single(double(f[size_t(i)]) / sum);
    k.w[size_t(i)] = int32_t(std::trunc(double(wn) * 65536.0 + 0.5));
    if (double(wn) >= 0.01) k.half = std::max(k.half, 1 + std::abs(i - k.centre));
  }
}

}  // namespace detail

// ---- The current Gaussian.

namespace {

// Outputs per run of the interior sums, and columns per group of the column
// pass (16 pixels: one cache line of a tile row written per group and row).
constexpr int32_t kGaussChunk = 256;
constexpr int32_t kGaussGroup = 16;

// The interior sums of one chunk of a line: m outputs from position o, every
// tap inside the line. Each weight is used for both of its sides at once.
template <class Acc>
[[gnu::always_inline]] inline void InteriorSums(
    const uint32_t* __restrict pa, const uint32_t* __restrict pb, const uint32_t* __restrict pg,
    const uint32_t* __restrict pr, int32_t o, int32_t m, const int32_t* w, int32_t r,
    Acc* __restrict sa, Acc* __restrict sb, Acc* __restrict sg, Acc* __restrict sr) {
  const Acc w0 = Acc(w[0]);
  for (int32_t i = 0; i < m; ++i) {
    sa[i] = w0 * pa[o + i];
    sb[i] = w0 * pb[o + i];
    sg[i] = w0 * pg[o + i];
    sr[i] = w0 * pr[o + i];
  }
  for (int32_t k = 1; k <= r; ++k) {
    const Acc wk = Acc(w[k]);
    const uint32_t* al = pa + o - k;
    const uint32_t* ar = pa + o + k;
    const uint32_t* bl = pb + o - k;
    const uint32_t* br = pb + o + k;
    const uint32_t* gl = pg + o - k;
    const uint32_t* gr = pg + o + k;
    const uint32_t* rl = pr + o - k;
    const uint32_t* rr = pr + o + k;
    for (int32_t i = 0; i < m; ++i) {
      sa[i] += wk * Acc(al[i] + ar[i]);
      sb[i] += wk * Acc(bl[i] + br[i]);
      sg[i] += wk * Acc(gl[i] + gr[i]);
      sr[i] += wk * Acc(rl[i] + rr[i]);
    }
  }
}

using FInteriorSums32 = void (*)(const uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*,
                                 int32_t, int32_t, const int32_t*, int32_t, uint32_t*, uint32_t*,
                                 uint32_t*, uint32_t*);

void InteriorSums32(const uint32_t* pa, const uint32_t* pb, const uint32_t* pg, const uint32_t* pr,
                    int32_t o, int32_t m, const int32_t* w, int32_t r, uint32_t* sa, uint32_t* sb,
                    uint32_t* sg, uint32_t* sr) {
  InteriorSums<uint32_t>(pa, pb, pg, pr, o, m, w, r, sa, sb, sg, sr);
}

// The same loop compiled for AVX2, taken where the processor has it: the sums
// are integers, so the pixels do not depend on the processor.
[[gnu::target("avx2")]] void InteriorSums32Avx2(const uint32_t* pa, const uint32_t* pb,
                                                const uint32_t* pg, const uint32_t* pr, int32_t o,
                                                int32_t m, const int32_t* w, int32_t r,
                                                uint32_t* sa, uint32_t* sb, uint32_t* sg,
                                                uint32_t* sr) {
  InteriorSums<uint32_t>(pa, pb, pg, pr, o, m, w, r, sa, sb, sg, sr);
}

FInteriorSums32 PickInteriorSums32(bool widest = true) {
  __builtin_cpu_init();
  return widest && __builtin_cpu_supports("avx2") ? &InteriorSums32Avx2 : &InteriorSums32;
}

}  // namespace

void detail::GaussInteriorSums32(bool widest, const uint32_t* const planes[4], int32_t o, int32_t m,
                                 const int32_t* half, int32_t r, uint32_t* const sums[4]) {
  PickInteriorSums32(widest)(planes[0], planes[1], planes[2], planes[3], o, m, half, r, sums[0],
                             sums[1], sums[2], sums[3]);
}

namespace {

// n div d for the results of the blur (at most 255), made once per divisor
// d > 0: 32-bit sums through a reciprocal (samplerdetail::SDivider), wider
// ones by the plain division; exactly the integer quotient either way.
template <class Acc>
class TQuot {
 public:
  explicit TQuot(Acc d) : d_(d) {}
  [[nodiscard]] uint8_t operator()(Acc n) const { return uint8_t(n / d_); }

 private:
  Acc d_;
};
template <>
class TQuot<uint32_t> {
 public:
  explicit TQuot(uint32_t d) : div_(d) {}
  [[nodiscard]] uint8_t operator()(uint32_t n) const { return uint8_t(div_(n)); }

 private:
  samplerdetail::SDivider div_;
};

// One line of a pass, gathered: the result at position o of a line of n
// pixels sums, over the taps k = -r .. r with o + k inside the line,
// w(k) * alpha, w(k) * alpha * colour and w(k); colour = sum(w alpha c) div
// sum(w alpha), alpha = sum(w alpha) div sum(w); no result (transparent black,
// valid 0) where sum(w alpha) is 0. The same as scattering every pixel of the
// line into its neighbours.
template <class Acc>
class CGaussLine {
 public:
  CGaussLine(const std::vector<int32_t>& half, int32_t maxLen)
      : w_(half.data()), r_(int32_t(half.size()) - 1) {
    uint64_t t = 0;
    for (size_t k = 0; k < half.size(); ++k)
      t += uint64_t(half[k]) * (k == 0 ? 1 : 2);
    total_ = Acc(t);
    plane_.resize(size_t(maxLen) * 4);
    acc_.resize(size_t(kGaussChunk) * 4);
    if constexpr (sizeof(Acc) == 4) sums_ = PickInteriorSums32();
  }

  void Run(const sBGRA* src, int32_t n, int32_t o0, int32_t o1, sBGRA* out, uint8_t* valid) {
    uint32_t* pa = plane_.data();
    uint32_t* pb = pa + n;
    uint32_t* pg = pb + n;
    uint32_t* pr = pg + n;
    // Only the pixels the outputs reach.
    const int32_t j0 = std::max(0, o0 - r_), j1 = std::min(n, o1 + r_);
    for (int32_t j = j0; j < j1; ++j) {
      const sBGRA c = src[j];
      pa[j] = c.A;
      pb[j] = uint32_t(c.A) * c.B;
      pg[j] = uint32_t(c.A) * c.G;
      pr[j] = uint32_t(c.A) * c.R;
    }
    const int32_t i0 = std::clamp(r_, o0, o1), i1 = std::clamp(n - r_, i0, o1);
    for (int32_t o = o0; o < i0; ++o)
      Edge(pa, pb, pg, pr, n, o, out + (o - o0), valid, o - o0);
    const TQuot<Acc> byTotal(total_);
    Acc* sa = acc_.data();
    Acc* sb = sa + kGaussChunk;
    Acc* sg = sb + kGaussChunk;
    Acc* sr = sg + kGaussChunk;
    for (int32_t o = i0; o < i1; o += kGaussChunk) {
      const int32_t m = std::min(kGaussChunk, i1 - o);
      if constexpr (sizeof(Acc) == 4) {
        sums_(pa, pb, pg, pr, o, m, w_, r_, sa, sb, sg, sr);
      } else {
        InteriorSums<Acc>(pa, pb, pg, pr, o, m, w_, r_, sa, sb, sg, sr);
      }
      for (int32_t i = 0; i < m; ++i) {
        const int32_t at = o - o0 + i;
        Put(sa[i], sb[i], sg[i], sr[i], byTotal, out[at], valid, at);
      }
    }
    for (int32_t o = i1; o < o1; ++o)
      Edge(pa, pb, pg, pr, n, o, out + (o - o0), valid, o - o0);
  }

 private:
  // byWeight divides by the sum of the weights; not used when a is 0.
  static void Put(Acc a, Acc b, Acc g, Acc r, const TQuot<Acc>& byWeight, sBGRA& out,
                  uint8_t* valid, int32_t at) {
    if (a == 0) {
      out.all = 0;
      if (valid != nullptr) valid[at] = 0;
      return;
    }
    const TQuot<Acc> byAlpha(a);
    out.B = byAlpha(b);
    out.G = byAlpha(g);
    out.R = byAlpha(r);
    out.A = byWeight(a);
    if (valid != nullptr) valid[at] = 1;
  }

  void Edge(const uint32_t* pa, const uint32_t* pb, const uint32_t* pg, const uint32_t* pr,
            int32_t n, int32_t o, sBGRA* out, uint8_t* valid, int32_t at) const {
    const int32_t j0 = std::max(0, o - r_), j1 = std::min(n - 1, o + r_);
    Acc a = 0, b = 0, g = 0, r = 0, ws = 0;
    for (int32_t j = j0; j <= j1; ++j) {
      const Acc wk = Acc(w_[std::abs(j - o)]);
      a += wk * pa[j];
      b += wk * pb[j];
      g += wk * pg[j];
      r += wk * pr[j];
      ws += wk;
    }
    // No weight (ws 0) means no alpha either: the divider is then not used.
    Put(a, b, g, r, TQuot<Acc>(std::max<Acc>(ws, 1)), *out, valid, at);
  }

  const int32_t* w_;
  int32_t r_;
  Acc total_ = 0;
  std::vector<uint32_t> plane_;
  std::vector<Acc> acc_;
  FInteriorSums32 sums_ = nullptr;
};

// The row length of the band buffers read across their rows: a cache line
// more than the outputs, so that the rows do not all fall into the same cache
// sets when the length is a multiple of the page.
size_t PaddedStride(int32_t n) {
  return size_t(n) + 16;
}

// The intermediate image: left uninitialised, since every pixel of it is
// written by the row pass before the column pass reads it. Large ones ask for
// huge pages: the row pass writes it across its rows, a page per pixel run
// otherwise.
struct STransposed {
  struct SFree {
    void operator()(sBGRA* p) const { std::free(p); }
  };
  std::unique_ptr<sBGRA, SFree> px;
  int32_t width = 0;

  // False without the memory.
  bool Allocate(int32_t w, int32_t h) {
    constexpr size_t kHuge = size_t(2) << 20;
    width = w;
    const size_t bytes = size_t(w) * size_t(h) * sizeof(sBGRA);
    if (bytes >= kHuge) {
      const size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
      px.reset(static_cast<sBGRA*>(std::aligned_alloc(kHuge, rounded)));
      if (px != nullptr) (void)madvise(px.get(), rounded, MADV_HUGEPAGE);
    } else {
      px.reset(static_cast<sBGRA*>(std::malloc(std::max<size_t>(bytes, 1))));
    }
    return px != nullptr;
  }
  [[nodiscard]] sBGRA* pixelAt(int32_t x, int32_t y) const {
    return px.get() + size_t(y) * size_t(width) + size_t(x);
  }
};

// What both passes share. R is the working rectangle (the destination D
// grown by the radius, clipped to the layer). The row pass reads the rows of R
// from the layer and writes trans, the intermediate: one row per column of D,
// one column per row of R. The column pass reads the rows of trans and mixes
// its results into the layer. No pass reads what the other writes at the same
// time, and the column bands never share a tile of the layer.
struct SGaussJob {
  const sFlt4Params* p;
  const std::vector<int32_t>* half;
  bool wide;
  sRect R, D;
  const STransposed* trans;

  template <class Acc>
  bool RowBand(int32_t y0, int32_t y1) const {
    const int32_t nR = R.x1 - R.x0, dw = D.x1 - D.x0, g = y1 - y0;
    const size_t stride = PaddedStride(dw);
    CGaussLine<Acc> line(*half, nR);
    std::vector<sBGRA> row(static_cast<size_t>(nR));
    std::vector<sBGRA> out(stride * size_t(g));
    for (int32_t j = 0; j < g; ++j) {
      p->layerTC->readRow(R.x0, y0 + j, nR, row.data());
      line.Run(row.data(), nR, D.x0 - R.x0, D.x1 - R.x0, out.data() + size_t(j) * stride, nullptr);
    }
    // The whole band's rows at once, so each row of trans is written in one
    // run of the band's height.
    for (int32_t xi = 0; xi < dw; ++xi) {
      sBGRA* t = trans->pixelAt(y0 - R.y0, xi);
      for (int32_t j = 0; j < g; ++j)
        t[j] = out[size_t(j) * stride + size_t(xi)];
    }
    return true;
  }

  template <class Acc>
  bool ColumnBand(int32_t x0, int32_t x1) const {
    const int32_t hR = R.y1 - R.y0, dh = D.y1 - D.y0;
    const size_t stride = PaddedStride(dh);
    CBlockVMTC& layer = *p->layerTC;
    CGaussLine<Acc> line(*half, hR);
    std::vector<sBGRA> out(stride * kGaussGroup);
    std::vector<uint8_t> valid(stride * kGaussGroup);
    const fptrPixelPut4core put = FilterWriter(p->layerPrt);
    const bool all = p->fnEffectMask == &EffectMaskNone;
    const int32_t edge = std::min(kGaussGroup, layer.BlockSize().x);
    for (int32_t xg = x0; xg < x1;) {
      // A group of columns inside one tile column.
      const int32_t g = std::min(x1, (xg / edge + 1) * edge) - xg;
      for (int32_t j = 0; j < g; ++j)
        line.Run(trans->pixelAt(0, xg + j - D.x0), hR, D.y0 - R.y0, D.y1 - R.y0,
                 out.data() + size_t(j) * stride, valid.data() + size_t(j) * stride);
      for (int32_t yi = 0; yi < dh; ++yi) {
        const int32_t y = D.y0 + yi;
        sBGRA* d = nullptr;
        for (int32_t j = 0; j < g; ++j) {
          const size_t at = size_t(j) * stride + size_t(yi);
          if (valid[at] == 0) continue;
          const int32_t m = all ? 255 : FilterWeight(*p, xg + j, y);
          if (m == 0) continue;
          if (d == nullptr && (d = layer.seekPixelNC(xg, y)) == nullptr) return false;
          put(d + j, out[at].all, Cardinal(m));
        }
      }
      xg += g;
    }
    return true;
  }
};

// One band of one pass: rows of R (horizontal pass) or columns of the
// destination (vertical pass).
class TGaussBlurFilterThread final : public TBaseFilterThread {
 public:
  TGaussBlurFilterThread(const SGaussJob& job, int32_t start, int32_t end, bool horizon)
      : job_(job), start_(start), end_(end), horizon_(horizon) {}

  bool Execute() override {
    if (horizon_)
      return job_.wide ? job_.RowBand<uint64_t>(start_, end_)
                       : job_.RowBand<uint32_t>(start_, end_);
    return job_.wide ? job_.ColumnBand<uint64_t>(start_, end_)
                     : job_.ColumnBand<uint32_t>(start_, end_);
  }

 private:
  const SGaussJob& job_;
  int32_t start_, end_;
  bool horizon_;
};

// Cuts [a, b) at the multiples of step (the work decides the bands, never the
// thread count; step 0: one band) and runs one pass's workers.
bool RunGaussPass(TFilterThreadManager& manager, const SGaussJob& job, int32_t a, int32_t b,
                  int32_t step, bool horizon) {
  for (int32_t s = a; s < b;) {
    const int32_t e = step > 0 ? std::min(b, (s / step + 1) * step) : b;
    if (!manager.add(std::make_unique<TGaussBlurFilterThread>(job, s, e, horizon))) return false;
    s = e;
  }
  return manager.execute();
}

Single RecordSigma(const void* obj) {
  return static_cast<const LDATA*>(obj)->_float;
}

}  // namespace

bool FilterGaussianBlur4(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj2Size || obj == nullptr) return false;
  const sFlt4Params& p = *param;
  const int32_t lw = p.layerTC->Width(), lh = p.layerTC->Height();
  const int32_t r = detail::GaussRadius(RecordSigma(obj), std::max(lw, lh));
  if (r < 0) return false;
  if (r == 0) return true;
  const sRect D = LayerDstRect(p);
  if (D.x1 <= D.x0 || D.y1 <= D.y0) return true;
  const sRect R{{{std::max(D.x0 - r, 0), std::max(D.y0 - r, 0), std::min(D.x1 + r, lw),
                  std::min(D.y1 + r, lh)}}};
  try {
    std::vector<int32_t> half;
    detail::GaussHalfKernel(RecordSigma(obj), r, half);
    STransposed trans;
    if (!trans.Allocate(R.y1 - R.y0, D.x1 - D.x0)) return false;
    // The layer as it was before any preview.
    if (!p.layerTC->copyArea(*p.bkupTC)) return false;
    const SGaussJob job{&p, &half, detail::GaussNeedsWideSums(half), R, D, &trans};
    TFilterThreadManager manager(FilterBandPool(p));
    // Column bands cut at the row bands' height, a multiple of the tile edge.
    return RunGaussPass(manager, job, R.y0, R.y1, kFilterBandRows, true) &&
           RunGaussPass(manager, job, D.x0, D.x1, FilterBandRows(p), false);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// ---- The older Gaussian.

namespace {

// The taps of one older pass at kernel position c of a line: tap k reads
// line position at + k when its kernel index centre + k lies in the kernel
// and the position inside [lo, hi).
struct SOldSums {
  uint64_t b = 0, g = 0, r = 0, w = 0, a = 0, n = 0;
  void Add(sBGRA c, int32_t w16) {
    const uint64_t wt = uint64_t(uint32_t(w16) >> 5) * c.A;
    b += wt * c.B;
    g += wt * c.G;
    r += wt * c.R;
    w += wt;
    a += c.A;
    ++n;
  }
  [[nodiscard]] bool Valid() const { return w != 0 && n != 0; }
  [[nodiscard]] sBGRA Colour() const {
    sBGRA o;
    o.B = uint8_t(b / w);
    o.G = uint8_t(g / w);
    o.R = uint8_t(r / w);
    o.A = uint8_t(a / n);
    return o;
  }
};

}  // namespace

bool FilterGaussianBlur4_Old(sFlt4Params* param, const void* obj, int32_t len) {
  if (!CheckFlt4Params(param) || len != kFltObj2Size || obj == nullptr) return false;
  const Single sigma = RecordSigma(obj);
  if (!std::isfinite(sigma)) return false;
  if (sigma <= 0) return true;
  const sFlt4Params& p = *param;
  CBlockVMTC& layer = *p.layerTC;
  const int32_t lw = layer.Width(), lh = layer.Height();
  const sRect D = LayerDstRect(p);
  if (D.x1 <= D.x0 || D.y1 <= D.y0) return true;
  try {
    detail::SOldGaussKernel kx, ky;
    detail::OldGaussKernel(sigma, lw, kx);
    detail::OldGaussKernel(sigma, lh, ky);
    const int32_t x0 = std::max(D.x0 - kx.half, 0), x1 = std::min(lw, D.x1 + kx.half);
    TMTC temp(x1 - x0, D.y1 - D.y0);
    if (!temp.isEnable()) return false;
    temp.fillAll(0);
    for (int32_t x = x0; x < x1; ++x)
      for (int32_t y = D.y0; y < D.y1; ++y) {
        SOldSums s;
        for (int32_t k = -ky.half; k <= ky.half; ++k) {
          const int32_t idx = ky.centre + k, sy = y + k;
          if (idx < 0 || idx >= lh || sy < 0 || sy >= lh) continue;
          s.Add(sBGRA{.all = layer.getColor(x, sy)}, ky.w[size_t(idx)]);
        }
        if (s.Valid()) *temp.pixelAt(x - x0, y - D.y0) = s.Colour();
      }
    const fptrPixelPut4core put = FilterWriter(p.layerPrt);
    for (int32_t y = D.y0; y < D.y1; ++y)
      for (int32_t x = D.x0; x < D.x1; ++x) {
        const int32_t m = FilterWeight(p, x, y);
        if (m == 0) continue;
        SOldSums s;
        for (int32_t k = -kx.half; k <= kx.half; ++k) {
          const int32_t idx = kx.centre + k, sx = x + k;
          if (idx < 0 || idx >= lw || sx < x0 || sx >= x1) continue;
          s.Add(*temp.pixelAt(sx - x0, y - D.y0), kx.w[size_t(idx)]);
        }
        if (!s.Valid()) continue;
        sBGRA* d = layer.seekPixelNC(x, y);
        if (d == nullptr) return false;
        put(d, s.Colour().all, Cardinal(m));
      }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// ---- Fixed kernels.

namespace {

constexpr int32_t kBlurKernel[9] = {0, 1, 0, 1, 4, 1, 0, 1, 0};
constexpr int32_t kBlurMoreKernel[9] = {1, 2, 1, 2, 2, 2, 1, 2, 1};
constexpr int32_t kBlurOldKernel[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr int32_t kBlurMoreOldKernel[25] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                            1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// The convolution of ConvolveKernel with offset 0 for a square kernel of
// side kw centred on the pixel and without zero rows or columns (nothing to
// trim): cells outside the image read the nearest pixel inside, so every
// weight counts and sum(w) is the kernel's sum. Each band keeps the kw source
// rows it reads as premultiplied planes, widened by the replicated edge
// pixels, and sums whole rows at once.
class CFixedKernelBand {
 public:
  CFixedKernelBand(const sFlt4Params& p, const int32_t* k, int32_t kw, const sRect& d)
      : p_(p), k_(k), kw_(kw), kr_(kw / 2), d_(d), n_(d.x1 - d.x0), wide_(n_ + 2 * kr_) {
    for (int32_t i = 0; i < kw * kw; ++i)
      sw_ += uint32_t(k[i]);
    planes_.resize(size_t(kw) * 4 * size_t(wide_));
    rowOf_.assign(size_t(kw), -1);
    acc_.resize(4 * size_t(n_));
  }

  bool Rows(int32_t y0, int32_t y1) {
    CBlockVMTC& layer = *p_.layerTC;
    const TMTC& src = *p_.flowTC;
    const int32_t H = src.Height();
    const fptrPixelPut4core put = FilterWriter(p_.layerPrt);
    const bool all = p_.fnEffectMask == &EffectMaskNone;
    // Not used when every weight is 0: no alpha sum is above 0 then.
    const samplerdetail::SDivider byWeight(std::max<uint32_t>(sw_, 1));
    uint32_t* sa = acc_.data();
    uint32_t* sb = sa + n_;
    uint32_t* sg = sb + n_;
    uint32_t* sr = sg + n_;
    const int32_t edge = layer.BlockSize().x;
    for (int32_t y = y0; y < y1; ++y) {
      std::fill(acc_.begin(), acc_.end(), 0u);
      for (int32_t j = 0; j < kw_; ++j) {
        const uint32_t* pl = Plane(std::clamp(y - kr_ + j, 0, H - 1));
        for (int32_t i = 0; i < kw_; ++i) {
          const uint32_t w = uint32_t(k_[j * kw_ + i]);
          if (w == 0) continue;
          AddRow(pl + i, size_t(wide_), w, sa, sb, sg, sr, n_);
        }
      }
      const sBGRA* own = src.pixelAt(0, y);
      for (int32_t x = d_.x0; x < d_.x1;) {
        const int32_t end = std::min(d_.x1, (x / edge + 1) * edge);
        sBGRA* run = nullptr;
        for (int32_t xi = x; xi < end; ++xi) {
          const int32_t m = all ? 255 : FilterWeight(p_, xi, y);
          if (m == 0) continue;
          if (run == nullptr && (run = layer.seekPixelNC(x, y)) == nullptr) return false;
          const size_t i = size_t(xi - d_.x0);
          sBGRA o = own[xi];
          if (sa[i] != 0) {
            const samplerdetail::SDivider byAlpha(sa[i]);
            o.B = uint8_t(byAlpha(sb[i]));
            o.G = uint8_t(byAlpha(sg[i]));
            o.R = uint8_t(byAlpha(sr[i]));
            o.A = uint8_t(byWeight(sa[i]));
          }
          put(run + (xi - x), o.all, Cardinal(m));
        }
        x = end;
      }
    }
    return true;
  }

 private:
  static void AddRow(const uint32_t* __restrict pa, size_t plane, uint32_t w,
                     uint32_t* __restrict sa, uint32_t* __restrict sb, uint32_t* __restrict sg,
                     uint32_t* __restrict sr, int32_t n) {
    const uint32_t* pb = pa + plane;
    const uint32_t* pg = pb + plane;
    const uint32_t* pr = pg + plane;
    for (int32_t x = 0; x < n; ++x) {
      sa[x] += w * pa[x];
      sb[x] += w * pb[x];
      sg[x] += w * pg[x];
      sr[x] += w * pr[x];
    }
  }

  // The planes of source row sy (a, a*b, a*g, a*r), columns d.x0 - kr ..
  // d.x1 + kr - 1 with the edges replicated; kept while the rows around it
  // are computed.
  const uint32_t* Plane(int32_t sy) {
    const auto slot = size_t(((sy % kw_) + kw_) % kw_);
    uint32_t* pa = planes_.data() + slot * 4 * size_t(wide_);
    if (rowOf_[slot] == sy) return pa;
    rowOf_[slot] = sy;
    uint32_t* pb = pa + wide_;
    uint32_t* pg = pb + wide_;
    uint32_t* pr = pg + wide_;
    const TMTC& src = *p_.flowTC;
    const sBGRA* row = src.pixelAt(0, sy);
    const int32_t W = src.Width();
    for (int32_t i = 0; i < wide_; ++i) {
      const sBGRA c = row[std::clamp(d_.x0 - kr_ + i, 0, W - 1)];
      pa[i] = c.A;
      pb[i] = uint32_t(c.A) * c.B;
      pg[i] = uint32_t(c.A) * c.G;
      pr[i] = uint32_t(c.A) * c.R;
    }
    return pa;
  }

  const sFlt4Params& p_;
  const int32_t* k_;
  int32_t kw_, kr_;
  sRect d_;
  int32_t n_, wide_;
  uint32_t sw_ = 0;
  std::vector<uint32_t> planes_;
  std::vector<int32_t> rowOf_;
  std::vector<uint32_t> acc_;
};

bool FixedKernel(sFlt4Params* param, int32_t len, const int32_t* k, int32_t kw) {
  if (!CheckFlt4Params(param) || len != 0) return false;
  const sFlt4Params& p = *param;
  // The rows are read from the source image directly; one of another size
  // than the layer goes the general way.
  if (p.flowTC->Width() != p.layerTC->Width() || p.flowTC->Height() != p.layerTC->Height()) {
    const sBox box{{{-(kw / 2), -(kw / 2), kw, kw}}};
    return ConvolveKernel(param, k, box, 0);
  }
  const sRect d = LayerDstRect(p);
  if (d.x1 <= d.x0 || d.y1 <= d.y0) return true;
  return RunFilterRowBands(p, d, [&](int32_t y0, int32_t y1) {
    CFixedKernelBand band(p, k, kw, d);
    return band.Rows(y0, y1);
  });
}

}  // namespace

bool FilterBlur4(sFlt4Params* param, const void*, int32_t len) {
  return FixedKernel(param, len, kBlurKernel, 3);
}
bool FilterBlurMore4(sFlt4Params* param, const void*, int32_t len) {
  return FixedKernel(param, len, kBlurMoreKernel, 3);
}
bool FilterBlur4_Old(sFlt4Params* param, const void*, int32_t len) {
  return FixedKernel(param, len, kBlurOldKernel, 3);
}
bool FilterBlurMore4_Old(sFlt4Params* param, const void*, int32_t len) {
  return FixedKernel(param, len, kBlurMoreOldKernel, 5);
}
