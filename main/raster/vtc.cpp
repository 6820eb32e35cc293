/*
 * Builds the tiled image and provides its pixel, row and whole-grid operations. Each tile is an
 * SBlockPack in blkArray: a committed tile has memory at vAddr, an uncommitted one only a bgCol.
 * Readers split a row into per-tile parts with WalkRow and look tiles up with seekBlock, which
 * does not commit, while copyLine and copyLine1 write through seekPixelPtr with commit set.
 * shrinkMemory turns uniform committed tiles back into backgrounds through shrinkTile.
 */
#include "main/raster/vtc.h"

#include <algorithm>
#include <new>

#include "main/raster/color.h"
#include "main/raster/numeric.h"
#include "main/raster/rawMemory.h"
#include "main/raster/rectConvert.h"
#include "main/raster/rectFit.h"

namespace {

// Alpha 0 with a white colour, the same value as kInitColor. ClearAll fills with it, and
// shrinkTile gives it to a released transparent tile.
constexpr Cardinal kTransparentWhite = 0x00FFFFFFu;

// Whether all count pixels equal first, stopping at the first row that does
// not. Rows are tested whole so that the inner loop vectorises.
bool allPixelsEqual(const Cardinal* p, int32_t rows, int32_t rowLength, Cardinal first) {
  // diff is the OR of every pixel XOR first, so it stays 0 only when each pixel of the row equals
  // first; p advances rowLength pixels per row.
  for (int32_t y = 0; y < rows; ++y, p += rowLength) {
    Cardinal diff = 0;
    for (int32_t x = 0; x < rowLength; ++x)
      diff |= p[x] ^ first;
    if (diff != 0) return false;
  }
  return true;
}

// Whether every pixel has alpha 0.
bool allAlphaZero(const Cardinal* p, int32_t rows, int32_t rowLength) {
  // The OR of whole pixels has a nonzero top byte exactly when some pixel has nonzero alpha.
  // Example: 0x00FFFFFF | 0x00123456 keeps alpha 0, so the result is true.
  for (int32_t y = 0; y < rows; ++y, p += rowLength) {
    Cardinal alpha = 0;
    for (int32_t x = 0; x < rowLength; ++x)
      alpha |= p[x];
    if ((alpha & 0xFF000000u) != 0) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

CBlockVMTC::CBlockVMTC(int32_t w, int32_t h) : CBlockVMTC(w, h, 32) {}

CBlockVMTC::CBlockVMTC(int32_t w, int32_t h, int32_t blockSize)
    : TTiledImage(w, h, blockSize, 32) {
  initColor.all = kInitColor;
  enable = BuildGrid(blockSize);
}

CBlockVMTC::CBlockVMTC(const CBlockVMTC& src) : CBlockVMTC(src.Width(), src.Height()) {
  if (isEnable()) simpleCopy(src);
}

bool CBlockVMTC::createBlockObj(SBlockPack& pack) {
  return CreateTileView(pack, initColor.all);
}

// ---------------------------------------------------------------------------
// Pixel access

Cardinal CBlockVMTC::getColor2(int32_t x, int32_t y) const {
  // Outside the image the background is returned, not a clamped edge pixel.
  if (InBounds(x, y, imageSize.x, imageSize.y)) return getColor(x, y);
  return initColor.all;
}

uint8_t CBlockVMTC::PixelGetY(int32_t x, int32_t y) const {
  if (seekBlock(x, y) == nullptr) return 0;
  sBGRA c;
  c.all = getColor(x, y);
  return uint8_t(GetLuminance(c));
}

// ---------------------------------------------------------------------------
// Rows

int32_t CBlockVMTC::copyLine(int32_t x, int32_t y, int32_t ch, const uint8_t* src, int32_t len) {
  if (!InRange(ch, 0, 3) || !InBounds(0, y, 1, imageSize.y) || src == nullptr) return 0;
  // Computed in 64 bits so width - x cannot overflow. Example: width 100, x 90, len 20 gives n 10;
  // x -5, len 10 gives n 10, yet only pixels 0..4 are written.
  const int32_t n = int32_t(std::min<int64_t>(len, int64_t{imageSize.x} - x));
  if (n <= 0) return 0;
  CCommitWarningScope oneWarning;
  WalkRow(x, n, [&](int32_t pos, int32_t i, int32_t part) {
    // Pixels left of the image have no tile and are passed over.
    if (uint8_t* p = seekPixelPtr(pos, y, true)) {
      for (int32_t k = 0; k < part; ++k)
        p[ptrdiff_t(k) * 4 + ch] = src[i + k];
    }
  });
  return n;
}

int32_t CBlockVMTC::copyLine1(int32_t x, int32_t y, const uint8_t* src, int32_t blen) {
  if (!InBounds(0, y, 1, imageSize.y) || src == nullptr) return 0;
  // Rounding down aligns src byte 0 with pixel x0. Example: x 13, width 30 gives x0 8 and rowBytes
  // 4, so at most 4 - 1 = 3 bytes are used.
  const int32_t x0 = x & ~7;
  const int64_t rowBytes = (int64_t{imageSize.x} + 7) / 8;
  const int32_t bytes = int32_t(std::min<int64_t>(blen, rowBytes - (x0 >> 3)));
  if (bytes <= 0) return 0;
  CCommitWarningScope oneWarning;
  WalkRow(x0, bytes * 8, [&](int32_t pos, int32_t i, int32_t part) {
    if (uint8_t* p = seekPixelPtr(pos, y, true)) {
      auto* px = reinterpret_cast<psBGRA>(p);
      for (int32_t k = 0; k < part; ++k) {
        const int32_t bit = i + k;
        // Shifting left by bit & 7 brings the wanted bit to 0x80, so bit 0 of each byte is its
        // most significant bit. Example: bit 10 reads byte 1 shifted by 2.
        const bool set = ((src[bit >> 3] << (bit & 7)) & 0x80) != 0;
        const uint8_t v = set ? 0 : 255;
        px[k].B = v;
        px[k].G = v;
        px[k].R = v;
      }
    }
  });
  // The count returned is in bytes, not pixels.
  return bytes;
}

int32_t CBlockVMTC::getLine(int32_t x, int32_t y, int32_t ch, uint8_t* dst, int32_t len) const {
  if (!InRange(ch, 0, 3) || !InBounds(0, y, 1, imageSize.y) || dst == nullptr) return 0;
  const int32_t n = int32_t(std::min<int64_t>(len, int64_t{imageSize.x} - x));
  if (n <= 0) return 0;
  WalkRow(x, n, [&](int32_t pos, int32_t i, int32_t part) {
    const SBlockPack* pack = seekBlock(pos, y);
    // Where no tile exists, dst is left as it was, whereas readRow writes zeros there.
    if (pack == nullptr) return;
    if (pack->commit) {
      const uint8_t* p = pack->vAddr + ytblArray[size_t(y & BLOCK_UNIT_MASK)] +
                         ptrdiff_t(pos & BLOCK_UNIT_MASK) * 4;
      for (int32_t k = 0; k < part; ++k)
        dst[i + k] = p[ptrdiff_t(k) * 4 + ch];
    } else {
      std::fill_n(dst + i, part, uint8_t(pack->bgCol.all >> (8 * ch)));
    }
  });
  return n;
}

// x, y and n are not checked; the caller must keep the span inside the image.
void CBlockVMTC::readRow(int32_t x, int32_t y, int32_t n, sBGRA* dst) const {
  WalkRow(x, n, [&](int32_t pos, int32_t i, int32_t part) {
    const SBlockPack* pack = seekBlock(pos, y);
    if (pack == nullptr) {
      std::fill_n(dst + i, part, sBGRA{.all = 0});
    } else if (!pack->commit || pack->vAddr == nullptr) {
      std::fill_n(dst + i, part, pack->bgCol);
    } else {
      // The row offset is the row within the tile times BLOCK_UNIT, not a ytblArray entry as in
      // getLine.
      const auto* p = reinterpret_cast<const sBGRA*>(pack->vAddr) +
                      size_t(y & BLOCK_UNIT_MASK) * size_t(BLOCK_UNIT) +
                      size_t(pos & BLOCK_UNIT_MASK);
      std::copy_n(p, part, dst + i);
    }
  });
}

// ---------------------------------------------------------------------------
// Whole image

void CBlockVMTC::ClearAll() {
  PixelFill(kTransparentWhite);
}

bool CBlockVMTC::PixelFill(Cardinal val) {
  if (blkArray.empty()) return false;
  for (SBlockPack& pack : blkArray) {
    // Committed tiles keep their memory and are filled; uncommitted ones only get the new
    // background.
    if (pack.commit) {
      FillColor32(pack.vAddr, val, pack.vLength);
    } else {
      pack.bgCol.all = val;
    }
  }
  return true;
}

namespace {

// Releases a committed tile whose memory is uniform (see shrinkMemory).
bool shrinkTile(CBlockVMTC& image, SBlockPack& pack, bool transparent) {
  const auto* p = reinterpret_cast<const Cardinal*>(pack.vAddr);
  const int32_t edge = pack.size.x;
  const Cardinal first = p[0];
  // The first pixel picks the test: exact equality, unless transparent mode is on and the first
  // pixel has alpha 0. Example: in transparent mode, first 0x00123456 with every other pixel at
  // alpha 0 releases the tile as 0x00FFFFFF.
  if (!transparent || (first & 0xFF000000u) != 0) {
    if (!allPixelsEqual(p, pack.size.y, edge, first)) return false;
    pack.bgCol.all = first;
  } else {
    if (!allAlphaZero(p, pack.size.y, edge)) return false;
    pack.bgCol.all = kTransparentWhite;
  }
  // bgCol is set before the release so that the tile reads as its new background afterwards.
  image.decommitBlock(pack);
  return true;
}

}  // namespace

int32_t CBlockVMTC::shrinkMemory(bool AShrinkTransparent) {
  int32_t released = 0;
  for (SBlockPack& pack : blkArray) {
    if (pack.commit && shrinkTile(*this, pack, AShrinkTransparent)) ++released;
  }
  return released;
}

void CBlockVMTC::shrinkMemory(const sRect* ARect, bool AShrinkTransparent) {
  // A null rect means the whole image, and a rect that clipping leaves empty changes nothing.
  sRect r = ARect != nullptr ? *ARect : SRectFromSize(imageSize);
  if (!clipping(r)) return;
  // Starts are rounded down to a tile origin so that a tile only partly inside r is still visited;
  // with 32-pixel units, x0 40 starts at 32.
  for (int32_t y = r.y0 & ~BLOCK_UNIT_MASK; y < r.y1; y += BLOCK_UNIT) {
    for (int32_t x = r.x0 & ~BLOCK_UNIT_MASK; x < r.x1; x += BLOCK_UNIT) {
      SBlockPack* pack = seekBlock(x, y, false);
      if (pack != nullptr && pack->commit) shrinkTile(*this, *pack, AShrinkTransparent);
    }
  }
}
