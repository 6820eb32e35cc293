// Whole-image operations of the tiled 32-bit image that do not fit the
// per-piece model of the blits: the rectangle of visible pixels, mirrors and
// turns, reduced previews and BMP dumps.
//
// None of the readers here commits a tile: an uncommitted tile is read as its
// background value, which is what committing it (filled with that value) and
// reading its memory would give, without the memory.
#include <algorithm>
#include <climits>
#include <cstring>

#include "main/raster/channel.h"
#include "main/raster/rectClip.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

// A pixel counts as visible when its alpha is not 0.
constexpr Cardinal kAlphaMask = 0xFF000000u;

// The tile may hold visible pixels: it has memory, or its background is not
// transparent.
bool mayBeVisible(const SBlockPack& pack) {
  return pack.commit || pack.bgCol.A != 0;
}

// Row ly of a committed 32-bit tile's memory.
const Cardinal* tileRow32(const SBlockPack& pack, int32_t ly) {
  return reinterpret_cast<const Cardinal*>(pack.vAddr) + ptrdiff_t(ly) * pack.size.x;
}
Cardinal* tileRow32(SBlockPack& pack, int32_t ly) {
  return reinterpret_cast<Cardinal*>(pack.vAddr) + ptrdiff_t(ly) * pack.size.x;
}

// Whether one of the n pixels has alpha other than 0; whole runs are or-ed so
// that the loop vectorises.
bool anyVisible(const Cardinal* p, int32_t n) {
  Cardinal acc = 0;
  for (int32_t i = 0; i < n; ++i)
    acc |= p[i];
  return (acc & kAlphaMask) != 0;
}

int32_t clampToInt32(int64_t v) {
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The part of a tile inside a rectangle, in offsets inside the tile.
struct TileWindow {
  const SBlockPack* pack;
  int32_t x0, y0, x1, y1;  // right and bottom exclusive
};

// Searches the bounding rectangle of the visible pixels inside area (already
// inside the image) from the outside in, tile column by tile column and tile
// row by tile row, so that each side stops at the first tile column or row
// that holds a visible pixel. Only tiles that may hold visible pixels are read.
class CVisibleSearch {
 public:
  CVisibleSearch(const CBlockVMTC& image, const sRect& area)
      : FImage(image),
        FArea(area),
        FShift(image.BlockShift()),
        FUnit(image.BlockUnitSize()),
        FCol0(area.x0 >> FShift),
        FCol1((area.x1 - 1) >> FShift),
        FRow0(area.y0 >> FShift),
        FRow1((area.y1 - 1) >> FShift) {}

  bool run(sRect& r) {
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!leftEdge(x0)) return false;
    rightEdge(x0, x1);
    topEdge(x0, x1, y0);
    bottomEdge(x0, x1, y0, y1);
    r = sRect{x0, y0, x1, y1};
    return true;
  }

 private:
  // The window of tile (col, row) inside the area, limited to columns
  // [cx0, cx1) of the image; pack nullptr when the tile cannot hold visible
  // pixels or the window is empty.
  TileWindow window(int32_t col, int32_t row, int32_t cx0, int32_t cx1) const {
    const SBlockPack* pack = FImage.seekBlockBP(col, row);
    if (pack == nullptr || !mayBeVisible(*pack)) return {nullptr, 0, 0, 0, 0};
    const int32_t ox = col << FShift;
    const int32_t oy = row << FShift;
    TileWindow w{pack, std::max(std::max(FArea.x0, cx0), ox) - ox, std::max(FArea.y0, oy) - oy,
                 std::min(std::min(FArea.x1, cx1), ox + FUnit) - ox,
                 std::min(FArea.y1, oy + FUnit) - oy};
    if (w.x0 >= w.x1 || w.y0 >= w.y1) w.pack = nullptr;
    return w;
  }

  bool leftEdge(int32_t& x0) const {
    for (int32_t col = FCol0; col <= FCol1; ++col) {
      int32_t best = INT32_MAX;  // tile offset
      for (int32_t row = FRow0; row <= FRow1; ++row) {
        const TileWindow w = window(col, row, FArea.x0, FArea.x1);
        if (w.pack == nullptr) continue;
        if (!w.pack->commit) {
          best = std::min(best, w.x0);
          continue;
        }
        for (int32_t ly = w.y0; ly < w.y1; ++ly) {
          const Cardinal* p = tileRow32(*w.pack, ly);
          const int32_t limit = std::min(best, w.x1);
          for (int32_t lx = w.x0; lx < limit; ++lx) {
            if ((p[lx] & kAlphaMask) != 0) {
              best = lx;
              break;
            }
          }
        }
      }
      if (best != INT32_MAX) {
        x0 = (col << FShift) + best;
        return true;
      }
    }
    return false;
  }

  // Runs only after leftEdge found a pixel, so a column is always found.
  void rightEdge(int32_t x0, int32_t& x1) const {
    x1 = x0 + 1;
    for (int32_t col = FCol1; col >= (x0 >> FShift); --col) {
      int32_t best = -1;
      for (int32_t row = FRow0; row <= FRow1; ++row) {
        const TileWindow w = window(col, row, x0, FArea.x1);
        if (w.pack == nullptr) continue;
        if (!w.pack->commit) {
          best = std::max(best, w.x1 - 1);
          continue;
        }
        for (int32_t ly = w.y0; ly < w.y1; ++ly) {
          const Cardinal* p = tileRow32(*w.pack, ly);
          const int32_t limit = std::max(best, w.x0 - 1);
          for (int32_t lx = w.x1 - 1; lx > limit; --lx) {
            if ((p[lx] & kAlphaMask) != 0) {
              best = lx;
              break;
            }
          }
        }
      }
      if (best >= 0) {
        x1 = (col << FShift) + best + 1;
        return;
      }
    }
  }

  void topEdge(int32_t x0, int32_t x1, int32_t& y0) const {
    y0 = FArea.y0;
    for (int32_t row = FRow0; row <= FRow1; ++row) {
      int32_t best = INT32_MAX;
      for (int32_t col = x0 >> FShift; col <= (x1 - 1) >> FShift; ++col) {
        const TileWindow w = window(col, row, x0, x1);
        if (w.pack == nullptr) continue;
        if (!w.pack->commit) {
          best = std::min(best, w.y0);
          continue;
        }
        const int32_t limit = std::min(best, w.y1);
        for (int32_t ly = w.y0; ly < limit; ++ly) {
          if (anyVisible(tileRow32(*w.pack, ly) + w.x0, w.x1 - w.x0)) {
            best = ly;
            break;
          }
        }
      }
      if (best != INT32_MAX) {
        y0 = (row << FShift) + best;
        return;
      }
    }
  }

  void bottomEdge(int32_t x0, int32_t x1, int32_t y0, int32_t& y1) const {
    y1 = y0 + 1;
    for (int32_t row = FRow1; row >= (y0 >> FShift); --row) {
      int32_t best = -1;
      for (int32_t col = x0 >> FShift; col <= (x1 - 1) >> FShift; ++col) {
        const TileWindow w = window(col, row, x0, x1);
        if (w.pack == nullptr) continue;
        if (!w.pack->commit) {
          best = std::max(best, w.y1 - 1);
          continue;
        }
        const int32_t limit = std::max(best, w.y0 - 1);
        for (int32_t ly = w.y1 - 1; ly > limit; --ly) {
          if (anyVisible(tileRow32(*w.pack, ly) + w.x0, w.x1 - w.x0)) {
            best = ly;
            break;
          }
        }
      }
      if (best >= 0) {
        y1 = (row << FShift) + best + 1;
        return;
      }
    }
  }

  const CBlockVMTC& FImage;
  const sRect FArea;
  const int32_t FShift;
  const int32_t FUnit;
  const int32_t FCol0, FCol1, FRow0, FRow1;
};

// Sums of blue, green, red and alpha.
struct SChannelSums {
  uint64_t b = 0, g = 0, r = 0, a = 0;

  void add(Cardinal c, uint64_t times) {
    b += (c & 0xFFu) * times;
    g += ((c >> 8) & 0xFFu) * times;
    r += ((c >> 16) & 0xFFu) * times;
    a += (c >> 24) * times;
  }
  // Each channel sum div count (truncated), as a pixel.
  Cardinal average(uint64_t count) const {
    return Cardinal(b / count) | Cardinal(g / count) << 8 | Cardinal(r / count) << 16 |
           Cardinal(a / count) << 24;
  }
};

// Adds the pixels x0 .. x0 + n - 1 of row y, each read as PixelGet reads it
// (the point clamped into the image), to sums; tile by tile, so an uncommitted
// tile costs one multiplication.
void addClampedRow(const CBlockVMTC& image, int64_t x0, int64_t n, int32_t y, SChannelSums& sums) {
  const int32_t w = image.Width();
  const int32_t cy = std::clamp(y, 0, image.Height() - 1);
  const int64_t x1 = x0 + n;
  const int64_t left = std::clamp<int64_t>(-x0, 0, n);  // columns left of the image
  const int64_t right = std::clamp<int64_t>(x1 - w, 0, n - left);
  if (left > 0) sums.add(image.getColor(0, cy), uint64_t(left));
  if (right > 0) sums.add(image.getColor(w - 1, cy), uint64_t(right));
  const int32_t unit = image.BlockUnitSize();
  const int32_t mask = image.BlockMask();
  int32_t x = int32_t(std::max<int64_t>(x0, 0));
  const int32_t end = int32_t(std::min<int64_t>(x1, w));
  while (x < end) {
    const int32_t part = std::min(unit - (x & mask), end - x);
    const SBlockPack* pack = image.seekBlock(x, cy);
    if (!pack->commit) {
      sums.add(pack->bgCol.all, uint64_t(part));
    } else {
      const Cardinal* p = tileRow32(*pack, cy & mask) + (x & mask);
      uint32_t b = 0, g = 0, r = 0, a = 0;  // at most unit * 255 each
      for (int32_t i = 0; i < part; ++i) {
        b += p[i] & 0xFFu;
        g += (p[i] >> 8) & 0xFFu;
        r += (p[i] >> 16) & 0xFFu;
        a += p[i] >> 24;
      }
      sums.b += b;
      sums.g += g;
      sums.r += r;
      sums.a += a;
    }
    x += part;
  }
}

// The rectangle (x, y, x + w, y + h) clipped to an image of size sz.
bool clipRectToSize(int32_t x, int32_t y, int32_t w, int32_t h, const sSize& sz, sRect& r) {
  r = sRect{x, y, clampToInt32(int64_t{x} + w), clampToInt32(int64_t{y} + h)};
  return SRectClipToSize(r, sz);
}

}  // namespace

// ---------------------------------------------------------------------------
// Search

bool CBlockVMTC::findBlockRect(sRect& r) const {
  sRect t{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const SBlockPack& pack : blkArray) {
    if (!mayBeVisible(pack)) continue;
    t.x0 = std::min(t.x0, pack.bpos.x);
    t.y0 = std::min(t.y0, pack.bpos.y);
    t.x1 = std::max(t.x1, pack.bpos.x + 1);
    t.y1 = std::max(t.y1, pack.bpos.y + 1);
  }
  if (t.x0 == INT32_MAX) return false;
  r = sRect{t.x0 << BLOCK_SHIFT, t.y0 << BLOCK_SHIFT, clampToInt32(int64_t{t.x1} << BLOCK_SHIFT),
            clampToInt32(int64_t{t.y1} << BLOCK_SHIFT)};
  return true;
}

bool CBlockVMTC::findVisibleRect(sRect& ARect) const {
  sRect t{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const SBlockPack& pack : blkArray) {
    const bool visible = pack.commit ? anyVisible(reinterpret_cast<const Cardinal*>(pack.vAddr),
                                                  pack.size.x * pack.size.y)
                                     : pack.bgCol.A != 0;
    if (!visible) continue;
    t.x0 = std::min(t.x0, pack.bpos.x);
    t.y0 = std::min(t.y0, pack.bpos.y);
    t.x1 = std::max(t.x1, pack.bpos.x + 1);
    t.y1 = std::max(t.y1, pack.bpos.y + 1);
  }
  if (t.x0 == INT32_MAX) return false;
  ARect =
      sRect{t.x0 << BLOCK_SHIFT, t.y0 << BLOCK_SHIFT, clampToInt32(int64_t{t.x1} << BLOCK_SHIFT),
            clampToInt32(int64_t{t.y1} << BLOCK_SHIFT)};
  return true;
}

bool CBlockVMTC::findRect(sRect& r) const {
  sRect area;
  if (!findBlockRect(area) || !clipping(area)) return false;
  return CVisibleSearch(*this, area).run(r);
}

bool CBlockVMTC::findRect(const sRect* ASearchRect, sRect* AFindRect) const {
  if (ASearchRect == nullptr || AFindRect == nullptr) return false;
  sRect area = *ASearchRect;
  if (!clipping(area)) return false;
  return CVisibleSearch(*this, area).run(*AFindRect);
}

// ---------------------------------------------------------------------------
// Mirrors and turns

namespace {

enum class EFlip { LR, TB, Rot180 };

// The image goes whole into a work image, is mirrored or turned there inside
// box and comes back whole; tiles that became uniform are released again.
// False, nothing changed, when box clips to nothing or the work image cannot be
// had; false also when a tile could not be committed on the way back (those
// pixels are lost, and the memory warning has been shown once).
bool flipThroughWorkImage(CBlockVMTC& image, sBox& box, EFlip how) {
  if (!image.isEnable() || !image.clipping(box)) return false;
  try {
    TMTC work(image.Width(), image.Height());
    if (!work.isEnable()) return false;
    image.bltTo(work, 0, 0, 255, false);
    switch (how) {
      case EFlip::LR:
        work.flipLR(box);
        break;
      case EFlip::TB:
        work.flipTB(box);
        break;
      case EFlip::Rot180:
        work.rot180(box);
        break;
    }
    CCommitWarningScope oneWarning;
    image.bltFrom(work, 0, 0, 255);
    image.shrinkMemory(false);
    return oneWarning.failures() == 0;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool CBlockVMTC::flipLR(sBox& box) {
  return flipThroughWorkImage(*this, box, EFlip::LR);
}

bool CBlockVMTC::flipTB(sBox& box) {
  return flipThroughWorkImage(*this, box, EFlip::TB);
}

bool CBlockVMTC::rot180(sBox& box) {
  return flipThroughWorkImage(*this, box, EFlip::Rot180);
}

void CBlockVMTC::rot90(TMTC& dst, bool right) const {
  if (right) {
    makeRotateRight(dst);
  } else {
    makeRotateLeft(dst);
  }
}

void CBlockVMTC::rot90(const TPoint& ofs, CBlockVMTC& dst, bool right) const {
  if (right) {
    makeRotateRight(ofs, dst);
  } else {
    makeRotateLeft(ofs, dst);
  }
}

// The turned image is height x width. A destination that cannot hold it is
// left alone: nothing would tell the caller which part was written.
void CBlockVMTC::makeRotateRight(TMTC& dst) const {
  const int32_t w = imageSize.x;
  const int32_t h = imageSize.y;
  if (!isEnable() || !dst.isEnable() || dst.Width() < h || dst.Height() < w) return;
  for (int32_t y = 0; y < w; ++y) {
    psBGRA d = dst.pixelAt(0, y);
    for (int32_t x = 0; x < h; ++x)
      d[x].all = getColor(y, h - 1 - x);
  }
}

void CBlockVMTC::makeRotateLeft(TMTC& dst) const {
  const int32_t w = imageSize.x;
  const int32_t h = imageSize.y;
  if (!isEnable() || !dst.isEnable() || dst.Width() < h || dst.Height() < w) return;
  for (int32_t y = 0; y < w; ++y) {
    psBGRA d = dst.pixelAt(0, y);
    for (int32_t x = 0; x < h; ++x)
      d[x].all = getColor(w - 1 - y, x);
  }
}

namespace {

// Writes the turned image into dst with its top-left corner at ofs, tile by
// tile of dst. Only pixels inside dst are written: a corner or size that does
// not fit loses what lies outside instead of writing past dst's tiles.
template <class Source>
void writeTurned(CBlockVMTC& dst, const TPoint& ofs, int32_t turnedW, int32_t turnedH,
                 Source source) {
  sRect area;
  if (!clipRectToSize(ofs.x, ofs.y, turnedW, turnedH, *dst.PSZ(), area)) return;
  CCommitWarningScope oneWarning;
  const int32_t unit = dst.BlockUnitSize();
  const int32_t mask = dst.BlockMask();
  for (int32_t ty = area.y0; ty < area.y1;) {
    const int32_t th = std::min(unit - (ty & mask), area.y1 - ty);
    for (int32_t tx = area.x0; tx < area.x1;) {
      const int32_t tw = std::min(unit - (tx & mask), area.x1 - tx);
      SBlockPack* pack = dst.seekBlock(tx, ty, true);
      if (pack != nullptr && pack->commit) {
        for (int32_t y = ty; y < ty + th; ++y) {
          Cardinal* d = tileRow32(*pack, y & mask) + (tx & mask);
          for (int32_t x = tx; x < tx + tw; ++x)
            *d++ = source(x - ofs.x, y - ofs.y);
        }
      }
      tx += tw;
    }
    ty += th;
  }
}

}  // namespace

void CBlockVMTC::makeRotateRight(const TPoint& ofs, CBlockVMTC& dst) const {
  if (!isEnable() || !dst.isEnable()) return;
  const int32_t h = imageSize.y;
  writeTurned(dst, ofs, imageSize.y, imageSize.x,
              [this, h](int32_t x, int32_t y) { return getColor(y, h - 1 - x); });
}

void CBlockVMTC::makeRotateLeft(const TPoint& ofs, CBlockVMTC& dst) const {
  if (!isEnable() || !dst.isEnable()) return;
  const int32_t w = imageSize.x;
  writeTurned(dst, ofs, imageSize.y, imageSize.x,
              [this, w](int32_t x, int32_t y) { return getColor(w - 1 - y, x); });
}

// ---------------------------------------------------------------------------
// Previews and reductions

void CBlockVMTC::makePreview(TMTC& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                             int32_t /*sx*/, int32_t /*sy*/, int32_t docw, int32_t doch) const {
  sRect r;
  if (!isEnable() || !dst.isEnable() || !clipRectToSize(dx, dy, dw, dh, *dst.PSZ(), r)) return;
  const int64_t dstW = dst.Width();
  const int64_t dstH = dst.Height();
  for (int32_t j = r.y0; j < r.y1; ++j) {
    const int32_t y = clampToInt32(int64_t{doch} * j / dstH);
    psBGRA d = dst.pixelAt(0, j);
    for (int32_t i = r.x0; i < r.x1; ++i)
      d[i].all = PixelGet(clampToInt32(int64_t{docw} * i / dstW), y);
  }
}

void CBlockVMTC::FilterSmallenPart(TMTC& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                                   int32_t sx, int32_t sy, int32_t simgW, int32_t simgH) const {
  sRect r;
  if (!isEnable() || !dst.isEnable() || !clipRectToSize(dx, dy, dw, dh, *dst.PSZ(), r)) return;
  const int64_t stepX = int64_t{simgW} * 1024 / dst.Width();
  const int64_t stepY = int64_t{simgH} * 1024 / dst.Height();
  const int64_t bw = simgW / dst.Width() + 1;
  const int64_t bh = simgH / dst.Height() + 1;
  // A negative source size larger than the destination leaves no block.
  if (bw <= 0 || bh <= 0) return;
  const uint64_t count = uint64_t(bw * bh);
  for (int32_t j = r.y0; j < r.y1; ++j) {
    const int64_t by = sy + ((stepY * j) >> 10);
    psBGRA d = dst.pixelAt(0, j);
    for (int32_t i = r.x0; i < r.x1; ++i) {
      const int64_t bx = sx + ((stepX * i) >> 10);
      SChannelSums sums;
      for (int64_t v = 0; v < bh; ++v)
        addClampedRow(*this, bx, bw, clampToInt32(by + v), sums);
      d[i].all = sums.average(count);
    }
  }
}

void CBlockVMTC::FilterSmallenHQ(CBlockVMTC& dst) const {
  if (!isEnable() || !dst.isEnable()) return;
  const int64_t dstW = dst.Width();
  const int64_t dstH = dst.Height();
  const int64_t stepX = int64_t{imageSize.x} * 1024 / dstW;
  const int64_t stepY = int64_t{imageSize.y} * 1024 / dstH;
  const int64_t subX = int64_t{imageSize.x} * 1024 / 4 / dstW;
  const int64_t subY = int64_t{imageSize.y} * 1024 / 4 / dstH;
  CCommitWarningScope oneWarning;
  for (int32_t m = 0; m < dstH; ++m) {
    for (int32_t o = 0; o < dstW; ++o) {
      SChannelSums sums;
      for (int32_t i = 0; i < 4; ++i) {
        const int32_t y = clampToInt32((stepY * m + subY * i) >> 10);
        for (int32_t j = 0; j < 4; ++j)
          sums.add(PixelGet(clampToInt32((stepX * o + subX * j) >> 10), y), 1);
      }
      dst.setPixel(o, m, sums.average(16));
    }
  }
  dst.shrinkMemory(false);
}

// ---------------------------------------------------------------------------
// Dumps

bool CBlockVMTC::saveBmp(const std::filesystem::path& path) const {
  if (!isEnable()) return false;
  TMTC work(imageSize.x, imageSize.y);
  if (!work.isEnable()) return false;
  bltTo(work, 0, 0, 255, false);
  return work.saveBitmap(path, 0);
}

bool CBlockVMTC::saveBmp32(const std::filesystem::path& /*path*/) const {
  return false;
}

bool CBlockVMTC::saveBmpAlpha(const std::filesystem::path& path) const {
  if (!isEnable()) return false;
  TChannel alpha(imageSize.x, imageSize.y);
  if (!alpha.isEnable()) return false;
  for (const SBlockPack& pack : blkArray) {
    const sBox& b = pack.box;
    for (int32_t y = b.y; y < b.y + b.h; ++y) {
      uint8_t* d = alpha.seek(b.x, y);
      if (!pack.commit) {
        std::memset(d, pack.bgCol.A, size_t(b.w));
        continue;
      }
      const Cardinal* s = tileRow32(pack, y - b.y);
      for (int32_t x = 0; x < b.w; ++x)
        d[x] = uint8_t(s[x] >> 24);
    }
  }
  return alpha.save(path, 0);
}
