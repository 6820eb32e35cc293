/*
 * Implements the blur brush's box-blur dabs, its line dab and the flow-image blur, each reading a
 * layer's tiles with clamped coordinates and writing into a TMTC image. The dab path walks each
 * row of the disc. At the row's first inside pixel it builds the 2r + 1 column sums with
 * SumColumn, then slides the CColumnWindow one column per pixel, so each further pixel costs one
 * new column instead of a whole box. SumColumn reads a column tile by tile and adds a missing or
 * uncommitted tile as a run of one value. blurBrushLine and blurFlowAlpha recompute each pixel's
 * neighbourhood directly.
 */
#include "main/layers/blurBrush.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "main/brush/dabDiscs.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/numericSafe.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rounding.h"

namespace {

// The most column sums a dab keeps. A wider box is refused like a failed
// allocation: its buffer would be gigabytes, and every column alone would
// read that many pixels.
constexpr int64_t kMaxBlurColumns = int64_t{1} << 20;

// The sums of one column of the box, or of the whole box. The colour sums of
// the alpha-weighted dab hold c * A div 255 per pixel, those of the plain
// one c. 64 bits: a box of any radius sums without wrapping.
struct SBoxSums {
  int64_t b = 0, g = 0, r = 0, a = 0;

  void add(const SBoxSums& o) {
    b += o.b;
    g += o.g;
    r += o.r;
    a += o.a;
  }
  void sub(const SBoxSums& o) {
    b -= o.b;
    g -= o.g;
    r -= o.r;
    a -= o.a;
  }
};

// Adds n copies of pixel c.
template <bool AlphaWeighted>
inline void AddPixel(SBoxSums& s, Cardinal c, int64_t n) {
  // Alpha sits in the top byte; blue, green and red follow from the lowest byte up, as Pack writes
  // them back.
  const Cardinal a = c >> 24;
  if (AlphaWeighted) {
    // MulTable is indexed by colour * 256 + alpha. Only the weighted branch adds to s.a; the plain
    // branch leaves it at 0.
    s.b += n * MulTable[size_t((c & 0xFFu) * 256 + a)];
    s.g += n * MulTable[size_t(((c >> 8) & 0xFFu) * 256 + a)];
    s.r += n * MulTable[size_t(((c >> 16) & 0xFFu) * 256 + a)];
    s.a += n * a;
  } else {
    s.b += n * (c & 0xFFu);
    s.g += n * ((c >> 8) & 0xFFu);
    s.r += n * ((c >> 16) & 0xFFu);
  }
}

// The sums of the tile pixels (x, y - r) .. (x, y + r), coordinates clamped
// into the image (CBlockVMTC::PixelGet): rows above the image count as row 0,
// rows below as the last, and the rows inside are read tile by tile.
template <bool AlphaWeighted>
SBoxSums SumColumn(const CBlockVMTC& tiles, int64_t x, int32_t y, int32_t r) {
  SBoxSums s;
  const int32_t w = tiles.Width();
  const int32_t h = tiles.Height();
  // A column outside the image reads the nearest edge column, so column -3 reads column 0.
  const int32_t cx = int32_t(std::clamp<int64_t>(x, 0, w - 1));
  const int64_t lo = int64_t{y} - r;
  const int64_t hi = int64_t{y} + r;
  // Rows above the image: with lo = -2 and hi = 3 the count is min(3, -1) + 2 + 1 = 2 copies of
  // row 0; if hi is also negative, the whole column is row 0.
  if (lo < 0) AddPixel<AlphaWeighted>(s, tiles.getColor(cx, 0), std::min<int64_t>(hi, -1) - lo + 1);
  // Rows below the image: with h = 10, lo = 7 and hi = 12 this adds 12 - max(7, 10) + 1 = 3 copies
  // of the last row; if the whole column lies below, max picks lo and every row counts.
  if (hi > h - 1)
    AddPixel<AlphaWeighted>(s, tiles.getColor(cx, h - 1), hi - std::max<int64_t>(lo, h) + 1);
  const int32_t mask = tiles.BlockMask();
  const size_t stride = size_t(tiles.BlockUnitSize());
  for (int64_t row = std::max<int64_t>(lo, 0); row <= std::min<int64_t>(hi, h - 1);) {
    const int32_t yy = int32_t(row);
    // n is the number of rows left in this tile from yy, capped by the rows left in the range.
    // With a mask of 63 and yy = 60, at most 4 rows come from this tile.
    const int32_t n =
        std::min<int32_t>(mask + 1 - (yy & mask), int32_t(std::min<int64_t>(hi, h - 1) - row + 1));
    const SBlockPack* pack = tiles.seekBlock(cx, yy);
    // A missing tile counts as value 0 and an uncommitted one as its background colour, n times
    // each.
    if (pack == nullptr || !pack->commit) {
      AddPixel<AlphaWeighted>(s, pack != nullptr ? pack->bgCol.all : 0, n);
    } else {
      // This points at row yy & mask, column cx & mask inside the tile; each following row is one
      // stride further on.
      const Cardinal* p = reinterpret_cast<const Cardinal*>(pack->vAddr) +
                          size_t(yy & mask) * stride + size_t(cx & mask);
      for (int32_t k = 0; k < n; ++k, p += stride)
        AddPixel<AlphaWeighted>(s, *p, 1);
    }
    row += n;
  }
  return s;
}

// Clamping each channel to 0..255 before shifting keeps an out-of-range value from spilling into
// the neighbouring byte.
inline Cardinal Pack(int64_t b, int64_t g, int64_t r, int64_t a) {
  const auto byte = [](int64_t v) { return Cardinal(std::clamp<int64_t>(v, 0, 255)); };
  return byte(b) | byte(g) << 8 | byte(r) << 16 | byte(a) << 24;
}

// A ring of the 2r + 1 column sums of the box and their total.
class CColumnWindow {
 public:
  // n is the box side, 2r + 1. After reset, exactly n pushes must fill the ring before slide is
  // used, because slide subtracts whatever sits at head.
  explicit CColumnWindow(size_t n) : columns_(n) {}

  // The old column entries stay in place; the n pushes that follow overwrite every one of them
  // before slide reads any.
  void reset() {
    total_ = SBoxSums{};
    head_ = 0;
  }
  void push(const SBoxSums& s) {
    columns_[head_] = s;
    total_.add(s);
    head_ = (head_ + 1) % columns_.size();
  }
  // Drops the oldest column and pushes s in its place.
  void slide(const SBoxSums& s) {
    total_.sub(columns_[head_]);
    push(s);
  }
  [[nodiscard]] const SBoxSums& total() const { return total_; }

 private:
  std::vector<SBoxSums> columns_;
  SBoxSums total_;
  size_t head_ = 0;
};

template <bool AlphaWeighted>
bool BlurDab(TMTC& pen, const CBlockVMTC& tiles, int32_t radius, Single cx, Single cy, Single size,
             Single strength) {
  if (!pen.isEnable() || !tiles.isEnable() || !::detail::AllFinite({cx, cy, size, strength}))
    return false;
  // The disc's bounding box, clipped to pen. Floor and ceil keep the edge pixels that the disc
  // only partly covers.
  const int64_t x0 = std::max<int64_t>(0, ::detail::FloorToInt32(cx - size));
  const int64_t y0 = std::max<int64_t>(0, ::detail::FloorToInt32(cy - size));
  const int64_t x1 = std::min<int64_t>(pen.Width(), ::detail::CeilToInt32(cx + size));
  const int64_t y1 = std::min<int64_t>(pen.Height(), ::detail::CeilToInt32(cy + size));
  if (x1 <= x0 || y1 <= y0) return false;
  // A radius of 0 or below acts as 1, giving side 3 and area 9.
  const int32_t r = std::max(radius, 1);
  const int64_t side = 2 * int64_t{r} + 1;
  const int64_t area = side * side;
  const int32_t sizeFx = FloatToFixed(size);
  if (sizeFx <= 0) return false;
  // Strength 0.5 gives Trunc(127.5) = 127; strengths outside 0..1 clamp to 0 or 255.
  const Cardinal opacity =
      Cardinal(std::clamp<int32_t>(::detail::TruncSat32(strength * 255.0f), 0, 255));
  std::unique_ptr<CColumnWindow> window;
  // When the box is too wide or the allocation fails, window stays null and the dab is handed to
  // the disc fill below.
  try {
    if (side <= kMaxBlurColumns) window = std::make_unique<CColumnWindow>(size_t(side));
  } catch (const std::bad_alloc&) {
    window.reset();
  }
  if (window == nullptr) {
    return AlphaWeighted ? FillDiscBlockImage(pen, tiles, radius, cx, cy, size, strength)
                         : FillDiscBlockImage2(pen, tiles, radius, cx, cy, size, strength);
  }
  const fptrImagePixelPut put = GetImagePixelPutProc();
  for (int32_t y = int32_t(y0); y < y1; ++y) {
    const int32_t dy = FloatToFixed(Single(y) + 0.5f - cy);
    // started marks the row's first inside pixel. There the window is built in full; after that it
    // only slides. The first outside pixel after the run ends the row, because a disc crosses each
    // row in a single run.
    bool started = false;
    for (int32_t x = int32_t(x0); x < x1; ++x) {
      const int32_t d = FixedHypotScaled(FloatToFixed(Single(x) + 0.5f - cx), dy);
      const bool inside = d < sizeFx;
      if (!started) {
        if (!inside) continue;
        started = true;
        window->reset();
        // For x = 5 and r = 2 this pushes columns 3..7, filling the ring of 5.
        for (int64_t c = int64_t{x} - r; c <= int64_t{x} + r; ++c)
          window->push(SumColumn<AlphaWeighted>(tiles, c, y, r));
      } else {
        // The new column is x + r, and slide drops column x - r - 1, the oldest in the ring.
        window->slide(SumColumn<AlphaWeighted>(tiles, int64_t{x} + r, y, r));
        if (!inside) break;
      }
      const SBoxSums& s = window->total();
      Cardinal colour;
      if (AlphaWeighted) {
        // A box with no alpha has no colour to average, so it is skipped and pen keeps its pixel
        // there.
        if (s.a <= 0) continue;
        // This undoes the alpha weighting. With s.b = 1000 and s.a = 2000, blue becomes 1000 * 255
        // / 2000 = 127.
        colour = Pack(s.b * 255 / s.a, s.g * 255 / s.a, s.r * 255 / s.a, s.a / area);
      } else {
        colour = Pack(s.b / area, s.g / area, s.r / area, 0);
      }
      // Falloff runs from 255 at the centre towards 0 at the rim: d at half of sizeFx gives 255 -
      // 127 = 128.
      const Cardinal falloff = Cardinal(255 - int64_t{d} * 255 / sizeFx);
      put(pen, x, y, colour, MulDiv255(falloff, opacity));
    }
  }
  return true;
}

// The plain average of blue, green and red over the (2r + 1)^2 tile pixels
// around (x, y); alpha 0 (the version 1.1 put keeps the pixel's alpha).
Cardinal BoxAverage(const CBlockVMTC& tiles, int32_t x, int32_t y, int32_t r) {
  // Every column is summed again for each pixel, so the cost grows with the square of r.
  SBoxSums s;
  for (int64_t c = int64_t{x} - r; c <= int64_t{x} + r; ++c)
    s.add(SumColumn<false>(tiles, c, y, r));
  // For r = 1, n is 9.
  const int64_t n = (2 * int64_t{r} + 1) * (2 * int64_t{r} + 1);
  return Pack(s.b / n, s.g / n, s.r / n, 0);
}

}  // namespace

bool blurBrushDab(TMTC& pen, const CBlockVMTC& tiles, int32_t radius, Single cx, Single cy,
                  Single size, Single strength) {
  return BlurDab<true>(pen, tiles, radius, cx, cy, size, strength);
}

bool blurBrushDab2(TMTC& pen, const CBlockVMTC& tiles, int32_t radius, Single cx, Single cy,
                   Single size, Single strength) {
  return BlurDab<false>(pen, tiles, radius, cx, cy, size, strength);
}

void blurBrushLine(TMTC& dst, const CBlockVMTC& tiles, int32_t radius, Single cx, Single cy,
                   Single size) {
  if (!dst.isEnable() || !tiles.isEnable() || !::detail::AllFinite({cx, cy, size})) return;
  // Distances are measured in quarter pixels. A size of 2.5 gives quarterR = 10 and r2 = 100.
  const int64_t quarterR = ::detail::TruncSat32(4.0f * size);
  const int64_t r2 = quarterR * quarterR;
  // A size under a quarter pixel makes r2 zero, and nothing is drawn.
  if (r2 == 0) return;
  const int64_t qx = ::detail::TruncSat32(4.0f * cx);
  const int64_t qy = ::detail::TruncSat32(4.0f * cy);
  // The box, clipped to dst: qr11_PixelPut would drop the rest anyway.
  const int64_t x0 = std::max<int64_t>(0, ::detail::TruncSat32(cx - size));
  const int64_t y0 = std::max<int64_t>(0, ::detail::TruncSat32(cy - size));
  const int64_t x1 = std::min<int64_t>(dst.Width(), ::detail::TruncSat32(cx + size + 1.0f));
  const int64_t y1 = std::min<int64_t>(dst.Height(), ::detail::TruncSat32(cy + size + 1.0f));
  const int32_t r = std::max(radius, 1);
  // The comparison is strict, so a corner lying exactly on the circle counts as outside.
  const auto inside = [r2](int64_t dx, int64_t dy) { return dx * dx + dy * dy < r2; };
  for (int64_t y = y0; y < y1; ++y) {
    // ty is the pixel's top edge relative to the centre, in quarter pixels; ty + 4 is its bottom
    // edge.
    const int64_t ty = 4 * y - qy;
    for (int64_t x = x0; x < x1; ++x) {
      const int64_t tx = 4 * x - qx;
      // All four corners must be inside the circle, so only pixels lying wholly within it are
      // drawn.
      if (!inside(tx, ty) || !inside(tx + 4, ty) || !inside(tx, ty + 4) || !inside(tx + 4, ty + 4))
        continue;
      const int64_t d2 = tx * tx + ty * ty;
      // With tx = 4, ty = 0 and r2 = 100, coverage is 255 - 16 * 255 / 100 = 255 - 40 = 215.
      const Cardinal coverage = Cardinal(std::max<int64_t>(0, 255 - d2 * 255 / r2));
      dst.qr11_PixelPut(int32_t(x), int32_t(y), BoxAverage(tiles, int32_t(x), int32_t(y), r),
                        coverage);
    }
  }
}

void blurFlowAlpha(TMTC& dst, const CBlockVMTC& tiles, const TChannel& coverage, sBox box,
                   const TChannel* limit) {
  if (!dst.isEnable() || !coverage.isEnable()) return;
  const int64_t x0 = std::max<int64_t>(box.x, 0);
  const int64_t y0 = std::max<int64_t>(box.y, 0);
  const int64_t x1 =
      std::min({int64_t{box.x} + box.w, int64_t{dst.Width()}, int64_t{coverage.Width()}});
  const int64_t y1 =
      std::min({int64_t{box.y} + box.h, int64_t{dst.Height()}, int64_t{coverage.Height()}});
  for (int32_t y = int32_t(y0); y < y1; ++y) {
    for (int32_t x = int32_t(x0); x < x1; ++x) {
      Cardinal a = coverage.PixelGet(x, y);
      if (limit != nullptr) {
        const Cardinal b = limit->PixelGet(x, y);
        // With a = 200 and b = 128, a becomes 200 * 128 >> 8 = 100.
        if (b != 255) a = a * b >> 8;
      }
      Cardinal out;
      // A pixel with weak coverage, or one on the first row or column, keeps its tile value
      // unchanged.
      if (a < 2 || x == 0 || y == 0) {
        out = tiles.PixelGet(x, y);
      } else {
        // Stronger coverage shrinks the centre weight. a = 2 gives 30, and a of 31 or more gives
        // 1, which is an even 3 x 3 average.
        const int64_t centre = 32 - std::min<Cardinal>(a, 31);
        int64_t sums[3] = {0, 0, 0};
        int64_t weights = 0;
        for (int32_t j = -1; j <= 1; ++j) {
          for (int32_t i = -1; i <= 1; ++i) {
            const int64_t w = (i == 0 && j == 0) ? centre : 1;
            const Cardinal c = tiles.PixelGet(x + i, y + j);
            for (int k = 0; k < 3; ++k)
              sums[k] += w * ((c >> (8 * k)) & 0xFFu) * 255;
            weights += w * 255;
          }
        }
        out = Pack(sums[0] / weights, sums[1] / weights, sums[2] / weights, 255);
      }
      dst.qr11_PixelPut(x, y, out, 255);
    }
  }
}
