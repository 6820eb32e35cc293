// Search, mirrors, quarter turns, reductions, the nearest-neighbour stretch and
// the rotated copy of the 32-bit image.
//
// Rows are always reached through the row table (pixelAt), never by stepping
// from one row to the next, because derived images may store rows in another
// order. Scale factors and fixed-point positions are carried in 64 bits: the
// results equal the 32-bit formulas wherever those do not overflow, and large
// images no longer wrap around.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "main/raster/fixedPoint.h"
#include "main/raster/tmtc.h"

namespace {

// The colour of rotated-copy pixels whose source lies outside the image. Set by
// every document window; read once per copy.
std::atomic<Cardinal> gRotationBackColor{0x00808080};

// The box filter and the point-sampled reduction share their scale: source
// extent * 1024 div destination extent, a 22.10 step per destination pixel.
int64_t ReductionStep(int32_t src, int32_t dst) {
  return int64_t{src} * 1024 / dst;
}

// Box filter over the destination box (inside dest), with the scale of the
// whole images. Each destination pixel is the truncated mean of a
// (kx + 1) x (ky + 1) block of source pixels starting at (fx * x >> 10,
// fy * y >> 10); block pixels past the right or bottom edge repeat the edge.
void SmallenBox(const TMTC& src, TMTC& dest, const sBox& box) {
  const int32_t sw = src.Width();
  const int32_t sh = src.Height();
  const int64_t fx = ReductionStep(sw, dest.Width());
  const int64_t fy = ReductionStep(sh, dest.Height());
  const int32_t kx = sw / dest.Width();
  const int32_t ky = sh / dest.Height();
  const uint64_t n = uint64_t(kx + 1) * uint64_t(ky + 1);
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    const int64_t sy0 = (fy * y) >> 10;
    psBGRA d = dest.pixelAt(box.x, y);
    for (int32_t x = box.x; x < box.x + box.w; ++x, ++d) {
      const int64_t sx0 = (fx * x) >> 10;
      uint64_t b = 0, g = 0, r = 0, a = 0;
      for (int32_t j = 0; j <= ky; ++j) {
        const sBGRA* row = src.pixelAt(0, int32_t(std::min<int64_t>(sy0 + j, sh - 1)));
        for (int32_t i = 0; i <= kx; ++i) {
          const sBGRA p = row[std::min<int64_t>(sx0 + i, sw - 1)];
          b += p.B;
          g += p.G;
          r += p.R;
          a += p.A;
        }
      }
      d->B = uint8_t(b / n);
      d->G = uint8_t(g / n);
      d->R = uint8_t(r / n);
      d->A = uint8_t(a / n);
    }
  }
}

}  // namespace

void SetRotationBackColor(Cardinal col) {
  gRotationBackColor.store(col, std::memory_order_relaxed);
}

Cardinal GetRotationBackColor() {
  return gRotationBackColor.load(std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// Search

bool TMTC::findRect(sRect& r) const {
  if (!isEnable()) return false;
  const int32_t w = m_dwWidth;
  sRect found{w, 0, 0, 0};
  bool any = false;
  for (int32_t y = 0; y < m_dwHeight; ++y) {
    const sBGRA* row = pixelAt(0, y);
    int32_t left = 0;
    while (left < w && row[left].A == 0)
      ++left;
    if (left == w) continue;
    int32_t right = w - 1;
    while (row[right].A == 0)
      --right;
    if (!any) found.y0 = y;
    any = true;
    found.y1 = y + 1;
    found.x0 = std::min(found.x0, left);
    found.x1 = std::max(found.x1, right + 1);
  }
  if (any) r = found;
  return any;
}

// ---------------------------------------------------------------------------
// Mirrors and turns in place

bool TMTC::flipTB(sBox& box) {
  if (!isEnable() || !clipping(box)) return false;
  for (int32_t i = 0; i < box.h / 2; ++i) {
    psBGRA top = pixelAt(box.x, box.y + i);
    psBGRA bottom = pixelAt(box.x, box.y + box.h - 1 - i);
    std::swap_ranges(top, top + box.w, bottom);
  }
  return true;
}

bool TMTC::flipLR(sBox& box) {
  if (!isEnable() || !clipping(box)) return false;
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    psBGRA row = pixelAt(box.x, y);
    std::reverse(row, row + box.w);
  }
  return true;
}

bool TMTC::rot180(sBox& box) {
  if (!isEnable() || !clipping(box)) return false;
  for (int32_t i = 0; i < box.h / 2; ++i) {
    psBGRA top = pixelAt(box.x, box.y + i);
    psBGRA bottom = pixelAt(box.x, box.y + box.h - 1 - i);
    std::swap_ranges(top, top + box.w, std::reverse_iterator(bottom + box.w));
  }
  if (box.h % 2 != 0) {
    psBGRA middle = pixelAt(box.x, box.y + box.h / 2);
    std::reverse(middle, middle + box.w);
  }
  return true;
}

bool TMTC::flipTB() {
  sBox box;
  return getBox(box) && flipTB(box);
}

bool TMTC::flipLR() {
  sBox box;
  return getBox(box) && flipLR(box);
}

bool TMTC::rot180() {
  sBox box;
  return getBox(box) && rot180(box);
}

void TMTC::FilterUpsideDown() {
  flipTB();
}

void TMTC::FilterMirror() {
  flipLR();
}

// ---------------------------------------------------------------------------
// Turns into another image

bool TMTC::FilterRotate180(TMTC& dst) const {
  if (!isEnable() || !dst.isEnable()) return false;
  if (dst.Width() < m_dwWidth || dst.Height() < m_dwHeight) return false;
  if (&dst == this) return dst.rot180();
  const int32_t w = m_dwWidth;
  for (int32_t y = 0; y < m_dwHeight; ++y) {
    const sBGRA* s = pixelAt(0, m_dwHeight - 1 - y);
    std::reverse_copy(s, s + w, dst.pixelAt(0, y));
  }
  return true;
}

bool TMTC::FilterRotateRight(TMTC& dest) const {
  if (!isEnable() || !dest.isEnable() || &dest == this) return false;
  if (dest.Width() < m_dwHeight || dest.Height() < m_dwWidth) return false;
  // Source row height - 1 - j becomes destination column j.
  for (int32_t i = 0; i < m_dwWidth; ++i) {
    psBGRA d = dest.pixelAt(0, i);
    for (int32_t j = 0; j < m_dwHeight; ++j)
      d[j] = *pixelAt(i, m_dwHeight - 1 - j);
  }
  return true;
}

bool TMTC::FilterRotateLeft(TMTC& dest) const {
  if (!isEnable() || !dest.isEnable() || &dest == this) return false;
  if (dest.Width() < m_dwHeight || dest.Height() < m_dwWidth) return false;
  // Source column width - 1 - i becomes destination row i.
  for (int32_t i = 0; i < m_dwWidth; ++i) {
    psBGRA d = dest.pixelAt(0, i);
    const int32_t sx = m_dwWidth - 1 - i;
    for (int32_t j = 0; j < m_dwHeight; ++j)
      d[j] = *pixelAt(sx, j);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Reductions

bool TMTC::FilterSmallen(TMTC& dest) const {
  sBox box;
  if (!isEnable() || !dest.getBox(box)) return false;
  SmallenBox(*this, dest, box);
  return true;
}

bool TMTC::FilterSmallenPart(TMTC& dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh) const {
  sBox box{dx, dy, dw, dh};
  if (!isEnable() || !dest.isEnable() || !dest.clipping(box)) return false;
  SmallenBox(*this, dest, box);
  return true;
}

bool TMTC::FilterSmallenHQ(TMTC& dest) const {
  if (!isEnable() || !dest.isEnable()) return false;
  const int32_t sw = m_dwWidth;
  const int32_t sh = m_dwHeight;
  // Four samples per axis, a quarter of the step apart, from the step's start.
  const int64_t ax = ReductionStep(sw, dest.Width());
  const int64_t ay = ReductionStep(sh, dest.Height());
  const int64_t qx = ax / 4;
  const int64_t qy = ay / 4;
  for (int32_t y = 0; y < dest.Height(); ++y) {
    const sBGRA* rows[4];
    for (int32_t j = 0; j < 4; ++j)
      rows[j] = pixelAt(0, int32_t(std::min<int64_t>((ay * y + qy * j) >> 10, sh - 1)));
    psBGRA d = dest.pixelAt(0, y);
    for (int32_t x = 0; x < dest.Width(); ++x, ++d) {
      int64_t cols[4];
      for (int32_t i = 0; i < 4; ++i)
        cols[i] = std::min<int64_t>((ax * x + qx * i) >> 10, sw - 1);
      uint32_t b = 0, g = 0, r = 0, a = 0;
      for (const sBGRA* row : rows) {
        for (const int64_t c : cols) {
          const sBGRA p = row[c];
          b += p.B;
          g += p.G;
          r += p.R;
          a += p.A;
        }
      }
      d->B = uint8_t(b >> 4);
      d->G = uint8_t(g >> 4);
      d->R = uint8_t(r >> 4);
      d->A = uint8_t(a >> 4);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Nearest-neighbour stretch

bool TMTC::stretchImage(const TMTC& srcTC, sBox dbx, sBox sbx) {
  if (!srcTC.isEnable() || !isEnable()) return false;
  if (!srcTC.clipping(sbx) || !clipping(dbx)) return false;
  // 16.16 steps through the source per destination pixel.
  const int64_t xs = IntDivToFixed(sbx.w, dbx.w);
  const int64_t ys = IntDivToFixed(sbx.h, dbx.h);
  const int64_t uEnd = int64_t{sbx.w} << 16;
  const int64_t vEnd = int64_t{sbx.y + sbx.h} << 16;
  int32_t rows = 0;
  for (int64_t v = int64_t{sbx.y} << 16; v < vEnd && rows < dbx.h; v += ys, ++rows) {
    const sBGRA* s = srcTC.pixelAt(sbx.x, int32_t(v >> 16));
    psBGRA d = pixelAt(dbx.x, dbx.y + rows);
    int32_t n = 0;
    for (int64_t u = 0; u < uEnd && n < dbx.w; u += xs, ++n)
      d[n] = s[u >> 16];
    // A step rounded up can run out of source a few pixels before the row
    // ends; those pixels repeat the last one instead of keeping stale values.
    std::fill(d + n, d + dbx.w, d[n - 1]);
  }
  // The same for whole rows at the bottom.
  const sBGRA* last = pixelAt(dbx.x, dbx.y + rows - 1);
  for (int32_t y = dbx.y + rows; y < dbx.y + dbx.h; ++y)
    std::memcpy(pixelAt(dbx.x, y), last, size_t(dbx.w) * sizeof(sBGRA));
  return true;
}

// ---------------------------------------------------------------------------
// Rotated and zoomed copy
//
// The source position of destination pixel (x, y), with (cw, ch) the
// destination's centre less half a pixel:
//   u = cp.x + 0.5 + zoom * (c * (x - cw) - s * (y - ch))
//   v = cp.y + 0.5 + zoom * (s * (x - cw) + c * (y - ch))
// evaluated in Single at the start of each row, then carried in 16.16 and
// stepped per pixel by round(c * zoom * 65536) and round(s * zoom * 65536).
// The bounds test compares unsigned, so negative positions are outside.

bool TMTC::BltRotationPart(TMTC& dest, const TPoint& cp, sBox box, Single rot, Single zoom) const {
  if (!dest.isEnable() || !dest.clipping(box)) return false;
  const Single c = Single(std::cos(static_cast<long double>(rot)));
  const Single s = Single(std::sin(static_cast<long double>(rot)));
  const Single cw = Single(dest.Width() / 2) - 0.5f;
  const Single ch = Single(dest.Height() / 2) - 0.5f;
  const uint32_t du = uint32_t(FloatToFixed(c * zoom));
  const uint32_t dv = uint32_t(FloatToFixed(s * zoom));
  const uint64_t uLimit = uint64_t(uint32_t(m_dwWidth)) << 16;
  const uint64_t vLimit = uint64_t(uint32_t(m_dwHeight)) << 16;
  const sBGRA back{.all = GetRotationBackColor()};
  const Single px = Single(cp.x) + 0.5f;
  const Single py = Single(cp.y) + 0.5f;
  const Single dx = Single(box.x) - cw;
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    const Single dy = Single(y) - ch;
    uint32_t u = uint32_t(FloatToFixed(px + zoom * (c * dx - s * dy)));
    uint32_t v = uint32_t(FloatToFixed(py + zoom * (s * dx + c * dy)));
    psBGRA d = dest.pixelAt(box.x, y);
    for (int32_t x = 0; x < box.w; ++x, u += du, v += dv) {
      d[x] = (u < uLimit && v < vLimit) ? *pixelAt(int32_t(u >> 16), int32_t(v >> 16)) : back;
    }
  }
  return true;
}

bool TMTC::BltRotation(TMTC& dest, const TPoint& cp, Single rot, Single zoom) const {
  sBox box;
  return dest.getBox(box) && BltRotationPart(dest, cp, box, rot, zoom);
}
