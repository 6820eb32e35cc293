/*
 * Keeps a one-byte-per-pixel mask in square tiles. Each tile is either committed, with memory of
 * its own, or uncommitted, standing for a single value held in the low byte of its bgCol. Writing
 * goes piece by piece per tile: an uncommitted tile is changed through its background when the
 * piece covers all of it, or is left as it is, and it is committed when part of it must differ.
 * shrinkMemory gives back the memory of tiles that hold one value. Besides copies, fills, xor and
 * bounds searches, the mask can be grown or shrunk by 3x3 maxima and minima, built from the
 * luminance or alpha of 32-bit images, used to scale 32-bit alpha, and turned into greyscale
 * previews.
 */
#include "main/raster/vch.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "main/raster/color.h"
#include "main/raster/dynArray.h"
#include "main/raster/fixedPoint.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/rectFit.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"

namespace {

uint8_t lowByte(Cardinal v) {
  return uint8_t(v & 0xFFu);
}

// An uncommitted tile stands for one value everywhere, kept in the low byte of bgCol.
uint8_t bgOf(const SBlockPack& pack) {
  return lowByte(pack.bgCol.all);
}

// The value is stored as the whole word, so the upper three bytes become 0.
void setBg(SBlockPack& pack, uint8_t v) {
  pack.bgCol.all = v;
}

// The piece (in image coordinates) as a box inside its tile.
sBox localBox(const sBox& piece, int32_t mask) {
  // The mask is the tile size minus one. With tiles of 64 (mask 63), a piece at x 130 starts at 2
  // within its tile.
  return sBox{piece.x & mask, piece.y & mask, piece.w, piece.h};
}

// Whether all count bytes equal first; whole rows are tested so that the loop
// vectorises.
bool allBytesEqual(const uint8_t* p, size_t count, uint8_t first) {
  // OR-ing the differences avoids an early exit. A count of 0 gives true.
  uint8_t diff = 0;
  for (size_t i = 0; i < count; ++i)
    diff |= uint8_t(p[i] ^ first);
  return diff == 0;
}

// alpha := factor * alpha div 255 for n pixels, colours kept; the factor of
// pixel i is m[i], or 255 - m[i] when flip is 255.
void scaleAlphaRow(psBGRA p, int32_t n, const uint8_t* m, uint8_t flip) {
  // Xor with flip gives m[i] for flip 0 and 255 - m[i] for flip 255, so a mask value of 64,
  // inverted, becomes 191.
  for (int32_t i = 0; i < n; ++i)
    p[i].A = uint8_t(detail::ProductDiv255(uint8_t(m[i] ^ flip), p[i].A));
}

// One factor for the whole row, used where the mask tile is uncommitted and so has a single value.
void scaleAlphaRowBy(psBGRA p, int32_t n, uint8_t factor) {
  for (int32_t i = 0; i < n; ++i)
    p[i].A = uint8_t(detail::ProductDiv255(factor, p[i].A));
}

// The mask value a 32-bit pixel gives: its luminance (or 255 - luminance)
// times its alpha div 255, or its alpha alone.
struct ValueFromPixel {
  bool inv;
  // A pixel with alpha 0 gives 0 whatever its colour.
  uint8_t operator()(sBGRA c) const {
    const int32_t lum = GetLuminance(c);
    const Cardinal v = Cardinal(inv ? 255 - lum : lum);
    return uint8_t(detail::ProductDiv255(v, c.A));
  }
};

struct AlphaFromPixel {
  uint8_t operator()(sBGRA c) const { return c.A; }
};

// Whether every pixel of box (inside the image) lies in an uncommitted tile of
// one common background; that background in bg.
bool uniformVMTC(const CBlockVMTC& tc, const sBox& box, sBGRA& bg) {
  // The box is mapped to a range of tile columns and rows by the shift: with a shift of 6, x 60
  // and width 10 cover columns 0 and 1. A missing or committed tile, or two backgrounds that
  // differ in any byte, answers false. The answer is also false when no tile was visited.
  const int32_t shift = tc.BlockShift();
  const int32_t c0 = box.x >> shift, c1 = (box.x + box.w - 1) >> shift;
  const int32_t r0 = box.y >> shift, r1 = (box.y + box.h - 1) >> shift;
  bool first = true;
  for (int32_t r = r0; r <= r1; ++r) {
    for (int32_t c = c0; c <= c1; ++c) {
      const SBlockPack* pack = tc.seekBlockBP(c, r);
      if (pack == nullptr || pack->commit) return false;
      if (first) {
        bg = pack->bgCol;
        first = false;
      } else if (pack->bgCol.all != bg.all) {
        return false;
      }
    }
  }
  return !first;
}

// Memory for the row buffers of the grow and shrink operations.
struct FreeMemDeleter {
  // Row memory goes back through FreeMem, the counterpart of the TryGetMem that allocRows uses.
  void operator()(uint8_t* p) const { FreeMem(p); }
};
using RowMemory = std::unique_ptr<uint8_t, FreeMemDeleter>;

RowMemory allocRows(int32_t rowBytes, int32_t rows) {
  uint8_t* p = nullptr;
  // The size is multiplied in 64 bits, so a wide row times many rows cannot overflow before the
  // request. Failure gives an empty pointer, which each caller turns into false.
  if (!TryGetMem(p, uint64_t(rowBytes) * uint64_t(rows))) return RowMemory();
  return RowMemory(p);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

CBlockVCH::CBlockVCH(int32_t w, int32_t h) : CBlockVCH(w, h, 64) {}

// enable records whether BuildGrid made the tiles. The operations below check isEnable first and
// do nothing otherwise.
CBlockVCH::CBlockVCH(int32_t AWidth, int32_t AHeight, int32_t ABlocksize)
    : TTiledImage(AWidth, AHeight, ABlocksize, 64), initAlpha(kInitAlpha) {
  enable = BuildGrid(ABlocksize);
}

// Same size and tile size as src; the contents are copied only when the grid could be built.
CBlockVCH::CBlockVCH(const CBlockVCH& src)
    : CBlockVCH(src.Width(), src.Height(), src.BlockUnitSize()) {
  if (isEnable()) simpleCopy(src);
}

// ---------------------------------------------------------------------------
// Virtual operations

void CBlockVCH::initBlockUnit() {
  setBlockUnit(64);
}

bool CBlockVCH::createBlockObj(SBlockPack& pack) {
  // Each new tile view is made with initAlpha.
  return CreateTileView(pack, initAlpha);
}

// ---------------------------------------------------------------------------
// Pixel access

Cardinal CBlockVCH::pixelGet2(int32_t x, int32_t y) const {
  // Positions outside the image read as 0, not as a clamped neighbour.
  if (!InBounds(x, y, imageSize.x, imageSize.y)) return 0;
  return getColor(x, y);
}

// ---------------------------------------------------------------------------
// Rows

int32_t CBlockVCH::copyLine(int32_t x, int32_t y, const uint8_t* src, int32_t len) {
  // The count is limited to the image's right edge in 64 bits, so x + len cannot overflow: width
  // 100, x 90 and len 20 write 10 bytes and return 10. The lambda gets each piece's image
  // position, its offset in src and its length.
  if (!InBounds(0, y, 1, imageSize.y) || src == nullptr) return 0;
  const int32_t n = int32_t(std::min<int64_t>(len, int64_t{imageSize.x} - x));
  if (n <= 0) return 0;
  CCommitWarningScope oneWarning;
  WalkRow(x, n, [&](int32_t pos, int32_t i, int32_t part) {
    // Positions left of the mask have no tile and are passed over.
    if (uint8_t* p = seekPixelPtr(pos, y, true)) std::memcpy(p, src + i, size_t(part));
  });
  return n;
}

int32_t CBlockVCH::getLine(int32_t x, int32_t y, uint8_t* dst, int32_t len) const {
  // A committed tile is read at ytblArray's offset for the row within the tile plus the column
  // within the tile. An uncommitted tile yields its background value for the whole piece. The
  // count is limited as in copyLine.
  if (!InBounds(0, y, 1, imageSize.y) || dst == nullptr) return 0;
  const int32_t n = int32_t(std::min<int64_t>(len, int64_t{imageSize.x} - x));
  if (n <= 0) return 0;
  WalkRow(x, n, [&](int32_t pos, int32_t i, int32_t part) {
    const SBlockPack* pack = seekBlock(pos, y);
    if (pack == nullptr) return;
    if (pack->commit) {
      std::memcpy(dst + i,
                  pack->vAddr + ytblArray[size_t(y & BLOCK_UNIT_MASK)] + (pos & BLOCK_UNIT_MASK),
                  size_t(part));
    } else {
      std::memset(dst + i, bgOf(*pack), size_t(part));
    }
  });
  return n;
}

// ---------------------------------------------------------------------------
// Whole mask and tiles

int32_t CBlockVCH::shrinkMemory() {
  // Each committed tile whose bytes all equal its first byte gives back its memory and keeps that
  // byte as its background, so later reads see the same values. Returns how many tiles were
  // released.
  int32_t released = 0;
  for (SBlockPack& pack : blkArray) {
    if (!pack.commit) continue;
    const uint8_t first = pack.vAddr[0];
    if (!allBytesEqual(pack.vAddr, pack.vLength, first)) continue;
    setBg(pack, first);
    decommitBlock(pack);
    ++released;
  }
  return released;
}

sRect CBlockVCH::getValidateRect() const {
  // Tile units become pixels in 64 bits. Right and bottom are capped at the image size because the
  // last tiles may reach past it: tile column 2 with a shift of 6 gives 128, cut to 100 in an
  // image 100 wide.
  const sRect b = getValidateBlock();
  const auto px = [&](int32_t tiles, int32_t limit) {
    return int32_t(std::min<int64_t>(int64_t{tiles} << BLOCK_SHIFT, limit));
  };
  return sRect{px(b.x0, INT32_MAX), px(b.y0, INT32_MAX), px(b.x1, imageSize.x),
               px(b.y1, imageSize.y)};
}

void CBlockVCH::getBlockPos(const TPoint& dstPos, TPoint& blockPos) const {
  // Plain integer division by the tile size: with tiles of 64, x 0..63 gives column 0 and x 64
  // gives column 1.
  blockPos = TPoint{dstPos.x / BLOCK_UNIT, dstPos.y / BLOCK_UNIT};
}

// ---------------------------------------------------------------------------
// Transfers

bool CBlockVCH::copy(const TChannel& src, TPoint& dpos, sBox& box) {
  if (!isEnable() || !src.isEnable()) return false;
  // src writes into a view of each destination tile it reaches, given the position and box of the
  // part that lands there.
  return EachDestinationTile(src, dpos, box, [&](TVChannel& view, TPoint& p, sBox& b) {
    src.BltPart(view, p, b);
  });
}

bool CBlockVCH::copy(const TChannel& src, int32_t dx, int32_t dy) {
  TPoint dpos{dx, dy};
  // The whole of src, placed at (dx, dy).
  sBox box = SBoxFromSize(*src.PSZ());
  return copy(src, dpos, box);
}

bool CBlockVCH::copyTo(TChannel& dst, TPoint& dpos, sBox& box, bool fast) const {
  if (!isEnable() || !dst.isEnable()) return false;
  // Committed tiles are copied from their view, and an uncommitted piece is filled with its
  // background. With fast set, pieces of background 0 are skipped, so dst must already hold 0
  // there.
  return EachSourcePiece(
      dst, dpos, box, [&](const TVChannel& view, TPoint& p, sBox& b) { view.BltPart(dst, p, b); },
      [&](const sBox& b, uint8_t bg) {
        if (!fast || bg != 0) dst.fillBox(b.x, b.y, b.w, b.h, bg);
      });
}

bool CBlockVCH::copyTo(TChannel& dst, int32_t dx, int32_t dy, bool fast) const {
  TPoint dpos{dx, dy};
  sBox box = SBoxFromSize(imageSize);
  return copyTo(dst, dpos, box, fast);
}

bool CBlockVCH::copyArea(const CBlockVCH& src, TPoint& dpos, sBox& box, fptrMixPixel1 fnPut) {
  if (!isEnable() || !src.isEnable() || fnPut == nullptr) return false;
  // fnPut combines a source value into a destination byte in all three cases. It works pixel by
  // pixel between two tile views, on a one-byte copy of a destination background (written back as
  // the whole word, upper bytes 0), and over a destination piece with one source value.
  return EachPiecePair(
      src, dpos, box,
      [&](TVChannel& dst, const TVChannel& s, TPoint& p, sBox& b) { dst.bltEx(s, p, b, fnPut); },
      [&](sBGRA& bg, uint8_t value) {
        uint8_t v = lowByte(bg.all);
        fnPut(&v, value);
        bg.all = v;
      },
      [&](TVChannel& dst, sBox& b, uint8_t value) { dst.fillEx(b, value, fnPut); });
}

bool CBlockVCH::copyArea(const CBlockVCH& src, TPoint& dpos, sBox& box) {
  // BytePutCopy is the combiner.
  return copyArea(src, dpos, box, BytePutCopy);
}

bool CBlockVCH::copyArea(const CBlockVCH& src, int32_t dx, int32_t dy) {
  TPoint dpos{dx, dy};
  sBox box = SBoxFromSize(src.imageSize);
  return copyArea(src, dpos, box, BytePutCopy);
}

// ---------------------------------------------------------------------------
// Effects on a 32-bit image's alpha

bool CBlockVCH::effectToAlphaChannel(TMTC& ADstImage, TPoint& ADstpos, sBox& ASrcBox,
                                     bool AInvert) const {
  if (!isEnable() || !ADstImage.isEnable()) return false;
  // flip 255 makes each factor 255 minus the mask value, so AInvert scales by the mask's
  // complement.
  const uint8_t flip = AInvert ? 255 : 0;
  const int32_t mask = BLOCK_UNIT_MASK;
  return effectAreaTo(ADstImage, ADstpos, ASrcBox,
                      [&](CDibCore&, const CBlockImage&, const TPoint& pos, const sBox& piece) {
                        const SBlockPack* pack = seekBlock(piece.x, piece.y);
                        if (pack == nullptr) return;
                        // An uncommitted mask tile scales by one factor. Background 0 with AInvert
                        // gives 255 and leaves alpha as it is; without AInvert it makes alpha 0.
                        if (!pack->commit) {
                          const uint8_t f = uint8_t(bgOf(*pack) ^ flip);
                          if (f == 255) return;  // alpha * 255 div 255 = alpha
                          for (int32_t i = 0; i < piece.h; ++i)
                            scaleAlphaRowBy(ADstImage.pixelAt(pos.x, pos.y + i), piece.w, f);
                          return;
                        }
                        // Mask rows are BLOCK_UNIT bytes apart, and the piece's position within
                        // its tile selects the start.
                        for (int32_t i = 0; i < piece.h; ++i) {
                          const uint8_t* m = pack->vAddr +
                                             size_t((piece.y + i) & mask) * size_t(BLOCK_UNIT) +
                                             size_t(piece.x & mask);
                          scaleAlphaRow(ADstImage.pixelAt(pos.x, pos.y + i), piece.w, m, flip);
                        }
                      });
}

bool CBlockVCH::effectToAlphaChannel(CBlockVMTC& ADstBlockImage, TPoint& ADstPos, sBox& ASrcBox,
                                     bool AInvert) const {
  if (!isEnable() || !ADstBlockImage.isEnable()) return false;
  const uint8_t flip = AInvert ? 255 : 0;
  const int32_t smask = BLOCK_UNIT_MASK;
  const int32_t dunit = ADstBlockImage.BlockUnitSize();
  const int32_t dmask = ADstBlockImage.BlockMask();
  // failed is set by the first destination tile that cannot be committed. Every later piece is
  // then skipped, and the result is false even when clipping succeeded.
  bool failed = false;
  const bool clipped = ADstBlockImage.effectArea(
      *this, ADstPos, ASrcBox,
      [&](CBlockImage&, const CBlockImage&, const TPoint& pos, const sBox& piece) {
        if (failed) return;
        const SBlockPack* mp = seekBlock(piece.x, piece.y);
        SBlockPack* dp = ADstBlockImage.seekBlock(pos.x, pos.y, false);
        if (mp == nullptr || dp == nullptr) return;
        // Destination tile rows are dunit pixels apart, addressed by the position within the
        // destination tile.
        const auto dstRow = [&](int32_t i) {
          return reinterpret_cast<psBGRA>(dp->vAddr) + size_t((pos.y + i) & dmask) * size_t(dunit) +
                 size_t(pos.x & dmask);
        };
        if (mp->commit) {
          // A transparent background stays transparent whatever the factor.
          if (!dp->commit && dp->bgCol.A == 0) return;
          // The mask values differ per pixel, so the destination tile needs its own memory.
          if (!ADstBlockImage.commitBlock(*dp)) {
            failed = true;
            return;
          }
          for (int32_t i = 0; i < piece.h; ++i) {
            const uint8_t* m = mp->vAddr + size_t((piece.y + i) & smask) * size_t(BLOCK_UNIT) +
                               size_t(piece.x & smask);
            scaleAlphaRow(dstRow(i), piece.w, m, flip);
          }
          return;
        }
        const uint8_t f = uint8_t(bgOf(*mp) ^ flip);
        if (f == 255) return;  // alpha * 255 div 255 = alpha
        // An uncommitted destination is scaled in its background when the piece covers the whole
        // tile: alpha 200 times factor 128 becomes about 100 with no memory. A smaller piece must
        // commit, since the rest of the tile keeps its alpha.
        if (!dp->commit) {
          const uint8_t a = uint8_t(detail::ProductDiv255(f, dp->bgCol.A));
          // Scaling would leave the tile as it is.
          if (a == dp->bgCol.A) return;
          if (piece.w == dunit && piece.h == dunit) {
            dp->bgCol.A = a;
            return;
          }
          if (!ADstBlockImage.commitBlock(*dp)) {
            failed = true;
            return;
          }
        }
        for (int32_t i = 0; i < piece.h; ++i)
          scaleAlphaRowBy(dstRow(i), piece.w, f);
      });
  return clipped && !failed;
}

// ---------------------------------------------------------------------------
// Fills and search

bool CBlockVCH::fillArea(sBox& box, Cardinal color) {
  // Only the low byte of color is used.
  if (!isEnable()) return false;
  const uint8_t v = lowByte(color);
  const int32_t mask = BLOCK_UNIT_MASK;
  return filterArea(box, [&](CBlockImage&, const sBox& piece) {
    SBlockPack* pack = seekBlock(piece.x, piece.y, false);
    if (pack == nullptr) return;
    if (!pack->commit) {
      // Already that value everywhere: nothing to write.
      if (bgOf(*pack) == v) return;
      // When blkpkCheckAll accepts the piece for the tile, the value becomes the tile's background
      // without memory; otherwise the tile is committed and the piece written. A tile that cannot
      // be committed is skipped without changing the result.
      if (blkpkCheckAll(*pack, piece)) {
        setBg(*pack, v);
        return;
      }
      if (!commitBlock(*pack)) return;
    }
    sBox lb = localBox(piece, mask);
    tileView(*pack).fillBox(lb, v);
  });
}

bool CBlockVCH::fillArea(sRect& r, Cardinal color) {
  // On success r receives the area actually filled after clipping.
  sBox box = SRectToSBox(r);
  if (!fillArea(box, color)) return false;
  r = SBoxToSRect(box);
  return true;
}

bool CBlockVCH::fillOutside(const sRect& r, Cardinal val) {
  // The area outside r is covered by four bands: full-width strips above and below, and
  // full-height strips left and right, overlapping in the corners. In a 100 x 100 mask, r (10,
  // 10)-(90, 90) fills rows 0..9 and 90..99 and columns 0..9 and 90..99. True when any band was
  // filled.
  if (!isEnable()) return false;
  CCommitWarningScope oneWarning;
  const int32_t w = imageSize.x;
  const int32_t h = imageSize.y;
  bool any = false;
  if (r.y0 >= 1) {
    sRect band{0, 0, w, r.y0};
    any = fillArea(band, val) || any;
  }
  if (r.y1 < h) {
    sRect band{0, r.y1, w, h};
    any = fillArea(band, val) || any;
  }
  if (r.x0 > 0) {
    sRect band{0, 0, r.x0, h};
    any = fillArea(band, val) || any;
  }
  if (r.x1 < w) {
    sRect band{r.x1, 0, w, h};
    any = fillArea(band, val) || any;
  }
  return any;
}

bool CBlockVCH::fillOutside(const sBox& box, Cardinal val) {
  return fillOutside(SBoxToSRect(box), val);
}

bool CBlockVCH::effectXor(sBox& box, Cardinal mask) {
  if (!isEnable()) return false;
  const uint8_t m = lowByte(mask);
  // Xor with 0 changes nothing: the box is only clipped.
  if (m == 0) return clipping(box);
  // Committed tiles are xored through their view. An uncommitted tile xors its background value
  // and stays uncommitted.
  return EachTilePiece(
      box, [&](TVChannel& view, sBox& b) { view.effectXor(b, m); },
      [&](sBGRA& bg) { bg.all = uint8_t(lowByte(bg.all) ^ m); });
}

void CBlockVCH::FilterXor(Cardinal mask) {
  // Covers the whole image; the clipping result is dropped.
  sBox box = SBoxFromSize(imageSize);
  effectXor(box, mask);
}

bool CBlockVCH::findBlockRect(sRect& r) const {
  // A tile counts when it is committed, whatever its bytes, or when its background is not 0. The
  // result is in whole tiles and may reach past the image. False when no tile counts.
  int32_t c0 = INT32_MAX, r0 = INT32_MAX, c1 = -1, r1 = -1;
  for (const SBlockPack& pack : blkArray) {
    if (!pack.commit && bgOf(pack) == 0) continue;
    c0 = std::min(c0, pack.bpos.x);
    r0 = std::min(r0, pack.bpos.y);
    c1 = std::max(c1, pack.bpos.x);
    r1 = std::max(r1, pack.bpos.y);
  }
  if (c1 < 0) return false;
  r = sRect{c0 * BLOCK_UNIT, r0 * BLOCK_UNIT, (c1 + 1) * BLOCK_UNIT, (r1 + 1) * BLOCK_UNIT};
  return true;
}

bool CBlockVCH::findRect(sRect& r) const {
  sRect area;
  if (!findBlockRect(area) || !clipping(area)) return false;
  // The tight rectangle is the union of each tile's own: the tiles outside
  // findBlockRect hold only 0, an uncommitted tile with content is all of its
  // box, a committed one is scanned row by row. Nothing is committed.
  int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  const auto include = [&](int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1) {
    x0 = std::min(x0, ax0);
    y0 = std::min(y0, ay0);
    x1 = std::max(x1, ax1);
    y1 = std::max(y1, ay1);
  };
  // Only the tiles inside area are visited. area, in whole tiles, already leaves out the ones
  // holding nothing but 0.
  for (int32_t row = area.y0 >> BLOCK_SHIFT; row <= (area.y1 - 1) >> BLOCK_SHIFT; ++row) {
    for (int32_t col = area.x0 >> BLOCK_SHIFT; col <= (area.x1 - 1) >> BLOCK_SHIFT; ++col) {
      const SBlockPack* pack = seekBlockBP(col, row);
      if (pack == nullptr) continue;
      const sBox& b = pack->box;
      if (!pack->commit) {
        if (bgOf(*pack) != 0) include(b.x, b.y, b.x + b.w, b.y + b.h);
        continue;
      }
      for (int32_t y = 0; y < b.h; ++y) {
        const uint8_t* p = pack->vAddr + size_t(y) * size_t(BLOCK_UNIT);
        int32_t first = 0;
        // Finds the first and last non-zero byte of the row within the tile's width. The backward
        // search stops because the forward one found a non-zero byte.
        while (first < b.w && p[first] == 0)
          ++first;
        if (first == b.w) continue;
        int32_t last = b.w - 1;
        while (p[last] == 0)
          --last;
        include(b.x + first, b.y + y, b.x + last + 1, b.y + y + 1);
      }
    }
  }
  if (x1 == INT32_MIN) return false;
  r = sRect{x0, y0, x1, y1};
  return true;
}

// ---------------------------------------------------------------------------
// Grow and shrink

namespace {

// Values x0 - 1 .. x0 + n of row y of src as PixelGet reads them (clamped into
// src), into out[0 .. n + 1].
void readClampedRow(const CBlockVCH& src, int32_t x0, int32_t n, int32_t y, uint8_t* out) {
  // Values outside the image are taken from the nearest edge pixel, both across rows and along the
  // row. For width 100, x0 98 and n 3, the wanted positions 97..101 become getLine of 97..99 into
  // out[0..2], then out[3] and out[4] from pixel 99. For x0 0, out[0] repeats pixel 0.
  const int32_t w = src.Width();
  const int32_t yy = std::clamp(y, 0, src.Height() - 1);
  // The part of x0 - 1 .. x0 + n inside src, read in one go, then the clamped
  // ends repeated.
  const int32_t a = std::clamp(x0 - 1, 0, w - 1);
  const int32_t b = std::clamp(x0 + n, 0, w - 1);
  const int32_t lo = std::max(x0 - 1, a);
  const int32_t hi = std::min(x0 + n, b);
  if (lo <= hi) src.getLine(lo, yy, out + (lo - (x0 - 1)), hi - lo + 1);
  for (int32_t x = x0 - 1; x < lo; ++x)
    out[x - (x0 - 1)] = uint8_t(src.getColor(a, yy));
  for (int32_t x = std::max(hi + 1, x0 - 1); x <= x0 + n; ++x)
    out[x - (x0 - 1)] = uint8_t(src.getColor(b, yy));
}

template <bool Max>
uint8_t pick(uint8_t a, uint8_t b) {
  if constexpr (Max) {
    return std::max(a, b);
  } else {
    return std::min(a, b);
  }
}

// One row of the window: out[i] = extreme of src's row y at x0 + i - 1, x0 + i,
// x0 + i + 1 (clamped reads).
template <bool Max>
void windowRow(const CBlockVCH& src, int32_t x0, int32_t n, int32_t y, uint8_t* line,
               uint8_t* out) {
  readClampedRow(src, x0, n, y, line);
  for (int32_t i = 0; i < n; ++i)
    out[i] = pick<Max>(pick<Max>(line[i], line[i + 1]), line[i + 2]);
}

template <bool Max>
bool rollingWindow3(CBlockVCH& dst, const CBlockVCH& src, const sRect& rect) {
  const int32_t n = rect.x1 - rect.x0;
  // Three window rows, the source row read with its two neighbours, the
  // output row.
  RowMemory mem = allocRows(n + 2, 5);
  if (!mem) return false;
  uint8_t* rows[3] = {mem.get(), mem.get() + (n + 2), mem.get() + 2 * (n + 2)};
  uint8_t* line = mem.get() + 3 * (n + 2);
  uint8_t* out = mem.get() + 4 * (n + 2);
  CCommitWarningScope oneWarning;
  // Before the first output row, rows[k] holds source row y0 - 1 + k; a row above the image is
  // read clamped.
  for (int32_t k = 0; k < 3; ++k)
    windowRow<Max>(src, rect.x0, n, rect.y0 - 1 + k, line, rows[k]);
  for (int32_t y = rect.y0; y < rect.y1; ++y) {
    for (int32_t i = 0; i < n; ++i)
      out[i] = pick<Max>(pick<Max>(rows[0][i], rows[1][i]), rows[2][i]);
    dst.copyLine(rect.x0, y, out, n);
    if (y + 1 < rect.y1) {
      // The oldest buffer moves to rows[2] and is refilled with row y + 2, so at the next y the
      // rows again hold y - 1, y and y + 1.
      std::rotate(rows, rows + 1, rows + 3);
      windowRow<Max>(src, rect.x0, n, y + 2, line, rows[2]);
    }
  }
  return true;
}

// The direct form: nine clamped reads per value.
template <bool Max>
bool direct3x3(CBlockVCH& dst, const CBlockVCH& src, const sRect& rect) {
  // Gives the same values as rollingWindow3, computed directly.
  const int32_t n = rect.x1 - rect.x0;
  RowMemory mem = allocRows(n, 1);
  if (!mem) return false;
  uint8_t* out = mem.get();
  CCommitWarningScope oneWarning;
  for (int32_t y = rect.y0; y < rect.y1; ++y) {
    for (int32_t i = 0; i < n; ++i) {
      const int32_t x = rect.x0 + i;
      // The centre starts the extreme and is read again in the loop. PixelGet reads positions
      // outside the mask clamped, as readClampedRow does.
      uint8_t v = uint8_t(src.PixelGet(x, y));
      for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx)
          v = pick<Max>(v, uint8_t(src.PixelGet(x + dx, y + dy)));
      }
      out[i] = v;
    }
    dst.copyLine(rect.x0, y, out, n);
  }
  return true;
}

// src's tiles with content, grown by grow pixels, clipped to dst.
bool workRect(const CBlockVCH& dst, const CBlockVCH& src, int32_t grow, sRect& rect) {
  // The rectangle covers only the src tiles that findBlockRect counts, grown by grow pixels and
  // clipped to dst. dst keeps its pixels outside it. When no tile has content, the result is false
  // and nothing is written.
  if (!dst.isEnable() || !src.isEnable()) return false;
  if (!src.findBlockRect(rect)) return false;
  SRectInflate(rect, grow);
  return dst.clipping(rect);
}

}  // namespace

// Grown by one pixel, so content at the edge of a tile spreads into the neighbouring tile.
bool CBlockVCH::makeInflateFast(const CBlockVCH& src) {
  sRect rect;
  return workRect(*this, src, 1, rect) && rollingWindow3<true>(*this, src, rect);
}

// Without the growth, values that would spread past the tiles with content are not written.
bool CBlockVCH::makeInflateFast_Old(const CBlockVCH& src) {
  sRect rect;
  return workRect(*this, src, 0, rect) && rollingWindow3<true>(*this, src, rect);
}

bool CBlockVCH::makeDeflateFast(const CBlockVCH& src) {
  sRect rect;
  return workRect(*this, src, 0, rect) && rollingWindow3<false>(*this, src, rect);
}

bool CBlockVCH::makeInflate(const CBlockVCH& src) {
  sRect rect;
  return workRect(*this, src, 0, rect) && direct3x3<true>(*this, src, rect);
}

bool CBlockVCH::makeDeflate(const CBlockVCH& src) {
  sRect rect;
  return workRect(*this, src, 0, rect) && direct3x3<false>(*this, src, rect);
}

// ---------------------------------------------------------------------------
// Masks from a 32-bit image

namespace {

// mask (x, y) = conv (tc (x, y)) over tc's box clipped to the mask. tc is read
// without committing. A whole mask tile over a uniform stretch of tc keeps the
// result as its background when that leaves its memory as committing and
// writing would have left it.
template <class Conv>
bool convertFromVMTC(CBlockVCH& mask, const CBlockVMTC& tc, Conv conv) {
  // Works one mask piece at a time over tc's box. row holds one tile row of 32-bit pixels, unit *
  // 4 bytes.
  if (!mask.isEnable() || !tc.isEnable()) return false;
  sBox box{0, 0, tc.Width(), tc.Height()};
  const int32_t unit = mask.BlockUnitSize();
  const int32_t bmask = mask.BlockMask();
  RowMemory rowMemory = allocRows(unit * 4, 1);
  if (!rowMemory) return false;
  auto* const row = reinterpret_cast<sBGRA*>(rowMemory.get());
  return mask.filterArea(box, [&](CBlockImage&, const sBox& piece) {
    SBlockPack* pack = mask.seekBlock(piece.x, piece.y, false);
    if (pack == nullptr) return;
    sBGRA bg;
    // When the mask tile is uncommitted and tc is one uncommitted background throughout the piece,
    // the converted value may need no memory. If it equals the tile's byte, nothing changes; if
    // the piece covers the whole tile, it becomes the background. Any other case commits and
    // converts row by row, and a failed commit skips the piece.
    if (!pack->commit && uniformVMTC(tc, piece, bg)) {
      const uint8_t v = conv(bg);
      if (v == uint8_t(pack->bgCol.all)) return;
      if (piece.w == unit && piece.h == unit) {
        pack->bgCol.all = v;
        return;
      }
    }
    if (!mask.commitBlock(*pack)) return;
    for (int32_t i = 0; i < piece.h; ++i) {
      tc.readRow(piece.x, piece.y + i, piece.w, row);
      uint8_t* d =
          pack->vAddr + size_t((piece.y + i) & bmask) * size_t(unit) + size_t(piece.x & bmask);
      for (int32_t k = 0; k < piece.w; ++k)
        d[k] = conv(row[k]);
    }
  });
}

// The whole mask set to 0, then mask (dpos + p) = conv (tc (p)) for the part
// of tc inside the mask.
template <class Conv>
bool convertFromTMTC(CBlockVCH& mask, const TMTC& tc, const TPoint& dpos, Conv conv) {
  if (!mask.isEnable()) return false;
  CCommitWarningScope oneWarning;
  sBox all = SBoxFromSize(*mask.PSZ());
  // The clear comes first, so each mask pixel outside the placed tc stays 0. The mask also stays
  // cleared when tc turns out disabled.
  mask.fillArea(all, 0);
  if (!tc.isEnable()) return false;
  TPoint pos = dpos;
  sBox box = SBoxFromSize(*tc.PSZ());
  const int32_t unit = mask.BlockUnitSize();
  const int32_t bmask = mask.BlockMask();
  return mask.effectAreaFrom(
      tc, pos, box, [&](CBlockImage&, const CDibCore&, const TPoint& p, const sBox& piece) {
        // p is the mask position of the piece and piece is its box in tc. A tile that is not
        // committed after the seek is skipped.
        SBlockPack* pack = mask.seekBlock(p.x, p.y, true);
        if (pack == nullptr || !pack->commit) return;
        for (int32_t i = 0; i < piece.h; ++i) {
          const sBGRA* s = tc.pixelAt(piece.x, piece.y + i);
          uint8_t* d = pack->vAddr + size_t((p.y + i) & bmask) * size_t(unit) + size_t(p.x & bmask);
          for (int32_t k = 0; k < piece.w; ++k)
            d[k] = conv(s[k]);
        }
      });
}

}  // namespace

bool CBlockVCH::makeFromValue(const CBlockVMTC& tc, bool inv) {
  return convertFromVMTC(*this, tc, ValueFromPixel{inv});
}

bool CBlockVCH::makeFromValue(const TMTC& tc, const TPoint& dpos, bool inv) {
  return convertFromTMTC(*this, tc, dpos, ValueFromPixel{inv});
}

bool CBlockVCH::makeFromMask(const CBlockVMTC& tc) {
  return convertFromVMTC(*this, tc, AlphaFromPixel{});
}

bool CBlockVCH::makeFromMask(const TMTC& tc, const TPoint& dpos) {
  return convertFromTMTC(*this, tc, dpos, AlphaFromPixel{});
}

// ---------------------------------------------------------------------------
// Previews and dump

namespace {

// The sum of pixelGet2 over x0 .. x0 + n - 1 of row y, tile by tile.
uint64_t sumRow(const CBlockVCH& m, int32_t x0, int32_t n, int32_t y) {
  // An uncommitted tile adds its background times the piece length: background 10 over 30 pixels
  // adds 300.
  if (!InBounds(0, y, 1, m.Height())) return 0;
  // Positions outside the mask count 0.
  const int64_t lo = std::max<int64_t>(x0, 0);
  const int64_t hi = std::min<int64_t>(int64_t{x0} + n, m.Width());
  uint64_t sum = 0;
  const int32_t unit = m.BlockUnitSize();
  const int32_t mask = m.BlockMask();
  for (int64_t x = lo; x < hi;) {
    const int32_t xi = int32_t(x);
    // part is the rest of the current tile or the rest of the range, whichever ends first.
    const int32_t part = int32_t(std::min<int64_t>(unit - (xi & mask), hi - x));
    const SBlockPack* pack = m.seekBlock(xi, y);
    if (!pack->commit) {
      sum += uint64_t(pack->bgCol.all & 0xFFu) * uint64_t(part);
    } else {
      const uint8_t* p = pack->vAddr + size_t(y & mask) * size_t(unit) + size_t(xi & mask);
      for (int32_t k = 0; k < part; ++k)
        sum += p[k];
    }
    x += part;
  }
  return sum;
}

}  // namespace

void CBlockVCH::FilterSmallenPart(TMTC& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                                  int32_t sx, int32_t sy, int32_t simgW, int32_t simgH) const {
  // Each destination pixel in the clipped box averages a bw x bh block of the mask. The block's
  // top-left steps by simgW / dst width in 10-bit fixed point. With simgW 1000 and a destination
  // 100 wide, stepX is 10240 and bw is 11, and pixel 5 starts at sx + 50. The divisor is always bw
  // * bh, so parts of the block outside the mask count 0. The grey goes to B, G and R with alpha
  // 0.
  if (!dst.isEnable() || simgW <= 0 || simgH <= 0) return;
  const int64_t dstW = dst.Width();
  const int64_t dstH = dst.Height();
  // Right and bottom are computed in 64 bits and clamped to the int32 range before clipping.
  sRect rect{dx, dy, int32_t(std::clamp<int64_t>(int64_t{dx} + dw, INT32_MIN, INT32_MAX)),
             int32_t(std::clamp<int64_t>(int64_t{dy} + dh, INT32_MIN, INT32_MAX))};
  if (!dst.clipping(rect) || rect.x0 >= rect.x1 || rect.y0 >= rect.y1) return;
  const int64_t stepX = int64_t{simgW} * 1024 / dstW;
  const int64_t stepY = int64_t{simgH} * 1024 / dstH;
  const int32_t bw = int32_t(simgW / dstW + 1);
  const int32_t bh = int32_t(simgH / dstH + 1);
  const uint64_t count = uint64_t(bw) * uint64_t(bh);
  for (int32_t j = rect.y0; j < rect.y1; ++j) {
    const int64_t by = sy + ((stepY * j) >> 10);
    psBGRA out = dst.pixelAt(0, j);
    for (int32_t i = rect.x0; i < rect.x1; ++i) {
      const int64_t bx = sx + ((stepX * i) >> 10);
      uint64_t sum = 0;
      for (int32_t k = 0; k < bh; ++k) {
        const int64_t y = by + k;
        if (y < 0 || y >= imageSize.y || bx >= imageSize.x || bx + bw <= 0) continue;
        sum += sumRow(*this, int32_t(bx), bw, int32_t(y));
      }
      const Cardinal v = Cardinal(sum / count);
      out[i].all = v * 0x010101u;
    }
  }
}

void CBlockVCH::FilterSmallenHQ(CBlockVCH& dst) const {
  if (!isEnable() || !dst.isEnable()) return;
  const int64_t dw = dst.Width();
  const int64_t dh = dst.Height();
  // Each destination pixel averages a 4 x 4 grid of samples at quarter steps in 10-bit fixed
  // point. A 256-wide mask into 64 gives stepX 4096 and subX 1024, so pixel o samples x 4o .. 4o +
  // 3. Samples outside the mask read 0 through pixelGet2.
  const int64_t stepX = int64_t{imageSize.x} * 1024 / dw;
  const int64_t stepY = int64_t{imageSize.y} * 1024 / dh;
  const int64_t subX = int64_t{imageSize.x} * 1024 / 4 / dw;
  const int64_t subY = int64_t{imageSize.y} * 1024 / 4 / dh;
  RowMemory rowMemory = allocRows(int32_t(dw), 1);
  if (!rowMemory) return;
  uint8_t* const row = rowMemory.get();
  CCommitWarningScope oneWarning;
  for (int32_t m = 0; m < dh; ++m) {
    int32_t ys[4];
    for (int32_t i = 0; i < 4; ++i)
      ys[i] = int32_t((stepY * m + subY * i) >> 10);
    for (int32_t o = 0; o < dw; ++o) {
      Cardinal sum = 0;
      for (int32_t j = 0; j < 4; ++j) {
        const int32_t x = int32_t((stepX * o + subX * j) >> 10);
        for (int32_t i = 0; i < 4; ++i)
          sum += pixelGet2(x, ys[i]);
      }
      row[size_t(o)] = uint8_t(sum / 16);
    }
    dst.copyLine(0, m, row, int32_t(dw));
  }
  // copyLine commits tiles; the ones left holding a single value give their memory back.
  dst.shrinkMemory();
}

void CBlockVCH::makePreviewImg(TMTC& dst, const sBox& dstBox, const sBox& srcBox) const {
  if (!isEnable() || !dst.isEnable()) return;
  if (dstBox.w <= 0 || dstBox.h <= 0 || srcBox.w <= 0 || srcBox.h <= 0) return;
  if (!SBoxInsideSize(dstBox, *dst.PSZ())) return;
  // 16.16 positions of the samples: destination pixel i samples source
  // srcBox.x + i * srcBox.w / dstBox.w, blending with its right and lower
  // neighbours by the fractions.
  const int64_t stepX = (int64_t{srcBox.w} << 16) / dstBox.w;
  const int64_t stepY = (int64_t{srcBox.h} << 16) / dstBox.h;
  // Samples past the right or bottom edge repeat the value passed as own, so the edge does not
  // fade. Samples before the left or top edge are 0. d takes c at the right edge, else b.
  const auto sample = [&](int64_t x, int64_t y, int32_t own) {
    if (x >= imageSize.x || y >= imageSize.y) return own;
    if (x < 0 || y < 0) return 0;
    return int32_t(getColor(int32_t(x), int32_t(y)));
  };
  for (int32_t j = 0; j < dstBox.h; ++j) {
    const int64_t fy = (int64_t{srcBox.y} << 16) + stepY * j;
    const int64_t iy = fy >> 16;
    const int32_t wy = int32_t(fy & 0xFFFF);
    psBGRA out = dst.pixelAt(dstBox.x, dstBox.y + j);
    for (int32_t i = 0; i < dstBox.w; ++i) {
      const int64_t fx = (int64_t{srcBox.x} << 16) + stepX * i;
      const int64_t ix = fx >> 16;
      const int32_t wx = int32_t(fx & 0xFFFF);
      const int32_t a = sample(ix, iy, 0);
      const int32_t b = sample(ix + 1, iy, a);
      const int32_t c = sample(ix, iy + 1, a);
      const int32_t d = sample(ix + 1, iy + 1, ix + 1 >= imageSize.x ? c : b);
      // A bilinear blend in 16.16: with srcBox.w 3 into dstBox.w 2, stepX is 1.5, so pixel 1 has
      // wx of one half and lies midway between its two source columns.
      const int32_t top = (a << 16) + FixedMul((b - a) << 16, wx);
      const int32_t bottom = (c << 16) + FixedMul((d - c) << 16, wx);
      const int32_t v = (top + FixedMul(bottom - top, wy)) >> 16;
      // Opaque grey: the value goes to B, G and R, with alpha 255.
      out[i].all = 0xFF000000u | Cardinal(v) * 0x010101u;
    }
  }
}

bool CBlockVCH::saveBmp(const std::filesystem::path& path) const {
  if (!isEnable()) return false;
  // The mask is expanded into a plain channel with fast off, so uncommitted tiles of 0 are written
  // too, and that channel is saved.
  TChannel ch(imageSize.x, imageSize.y);
  if (!ch.isEnable()) return false;
  if (!copyTo(ch, 0, 0, false)) return false;
  return ch.save(path, 0);
}
