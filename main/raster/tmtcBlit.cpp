// Copies, blits and mixes between two 32-bit images.
//
// Every operation clips the destination point and the source box together
// (ClipBlitBox) and then hands whole rows to a row function; the per-pixel put
// is called with row pointers advanced along the row, never with a per-pixel
// address computation. The hottest put, PixelPutCoverage, goes to its SSE2 row
// form, whose bytes equal the scalar put's.
//
// An image may be blitted onto itself: rows are visited in the order that
// reads each source row before it is overwritten, and a row overlapping its own
// destination is processed in chunks through a small buffer on the stack, so
// the result is that of reading the whole source first. No blit allocates.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "main/raster/rectConvert.h"
#include "main/raster/rectFit.h"
#include "main/raster/tmtc.h"

namespace {

constexpr Cardinal kAlphaMask = 0xFF000000u;

// Pixels per chunk when a row overlaps its own destination.
constexpr int32_t kOverlapChunk = 64;

// Calls fn (destination run, source run, count) for every row of box of src
// placed at dpos of dst; box and dpos have been clipped. A row that overlaps
// its own destination is handed over in chunks staged through a buffer.
template <class Fn>
void ForEachRowPair(const TMTC& dst, const TPoint& dpos, const TMTC& src, const sBox& box, Fn fn) {
  const bool shared = dst.Buffer() == src.Buffer();
  const bool sameRowOverlap =
      shared && dpos.y == box.y && std::abs(int64_t(dpos.x) - box.x) < box.w && dpos.x != box.x;
  // Rows are visited bottom-up when the destination lies below the source in
  // the same image, so that no source row is overwritten before it is read.
  const bool upwards = shared && dpos.y > box.y;
  // A tiled image hands its tiles over one after another along a band: each
  // row asks for the destination of the same row of the next tile, the run to
  // the right, which the processor would not prefetch (see PrefetchForWrite).
  const int32_t ahead = !shared && dpos.x + 2 * box.w <= dst.Width() ? box.w : 0;
  for (int32_t k = 0; k < box.h; ++k) {
    const int32_t r = upwards ? box.h - 1 - k : k;
    psBGRA d = dst.pixelAt(dpos.x, dpos.y + r);
    const sBGRA* s = src.pixelAt(box.x, box.y + r);
    if (!sameRowOverlap) {
      if (ahead != 0) detail::PrefetchForWrite(d + box.w, size_t(ahead));
      fn(d, s, box.w);
      continue;
    }
    // Each chunk of the source is copied out before the destination chunk is
    // written. Moving right, chunks go from the right end, so the chunks still
    // to be read lie left of everything written so far; moving left, the
    // other way round.
    sBGRA stage[kOverlapChunk];
    const bool fromRight = dpos.x > box.x;
    for (int32_t done = 0; done < box.w;) {
      const int32_t n = std::min(kOverlapChunk, box.w - done);
      const int32_t start = fromRight ? box.w - done - n : done;
      std::memcpy(stage, s + start, size_t(n) * sizeof(sBGRA));
      fn(d + start, stage, n);
      done += n;
    }
  }
}

bool ClipBlit(const TMTC& dst, const TMTC& src, TPoint& dpos, sBox& box) {
  return dst.isEnable() && src.isEnable() && ClipBlitBox(*dst.PSZ(), *src.PSZ(), dpos, box);
}

// fnPut over a row pair, PixelPutCoverage and the source-alpha put through their
// row forms (the pair never overlaps: ForEachRowPair stages such rows).
inline void PutRow(psBGRA d, const sBGRA* s, int32_t n, Cardinal alpha, fptrPixelPut4core fnPut) {
  if (fnPut == PixelPutCoverage) {
    PixelPutCoverageRow(d, s, size_t(n), alpha);
    return;
  }
  if (fnPut == MixPixelSourceAlpha || fnPut == PixelPutCoverageSrcAlphaMMX) {
    MixSourceAlphaRow(d, s, size_t(n), alpha);
    return;
  }
  for (int32_t i = 0; i < n; ++i)
    fnPut(d + i, s[i].all, alpha);
}

// A (destination alpha) := dA * A div 255 along a run, which is both
// dA * A * 32897 >> 23 and MulTable[dA, A]. dA = 255 leaves every alpha as it
// is.
inline void ScaleAlphaRun(psBGRA d, int32_t n, Cardinal dA) {
  if (dA == 255) return;
  Cardinal* w = &d->all;
  for (int32_t i = 0; i < n; ++i) {
    const Cardinal v = w[i];
    w[i] = (v & 0x00FFFFFFu) | (detail::ProductDiv255(v >> 24, dA) << 24);
  }
}

// Checks the bounds an NC operation's caller promised; a broken promise is a
// bug, clipped in release builds instead of writing past a buffer.
bool CheckedNC(const TMTC& dst, const TMTC& src, TPoint& dpos, sBox& box) {
  const bool inside = dst.isEnable() && src.isEnable() && SBoxInsideSize(box, *src.PSZ()) &&
                      SBoxInsideSize(SBoxFromPosSize(dpos, box._size), *dst.PSZ());
  assert(inside && "TMTC NC operation outside the image");
  return inside || ClipBlit(dst, src, dpos, box);
}

}  // namespace

// ---------------------------------------------------------------------------
// Plain copies

bool TMTC::CopyFrom(const TMTC& src) {
  if (&src == this) return isEnable();
  if (!isEnable() || !src.isEnable() || src.Width() != m_dwWidth || src.Height() != m_dwHeight)
    return false;
  // Row by row: a source whose rows run in the other order still arrives
  // upright.
  const size_t rowBytes = size_t(m_dwWidth) * sizeof(sBGRA);
  for (int32_t y = 0; y < m_dwHeight; ++y)
    std::memcpy(pixelAt(0, y), src.pixelAt(0, y), rowBytes);
  return true;
}

bool TMTC::copyArea(int32_t dx, int32_t dy, const TMTC& src) {
  TPoint dpos{dx, dy};
  sBox box = SBoxFromSize(*src.PSZ());
  return copyArea(src, dpos, box);
}

bool TMTC::copyArea(const TMTC& src, TPoint& dpos, sBox& sbox) {
  if (!ClipBlit(*this, src, dpos, sbox)) return false;
  copyAreaNC(src, dpos, sbox);
  return true;
}

void TMTC::copyAreaNC(const TMTC& src, const sBox& box) {
  copyAreaNC(src, box._pos, box);
}

void TMTC::copyAreaNC(const TMTC& src, const TPoint& dpos, const sBox& box) {
  TPoint p = dpos;
  sBox b = box;
  if (!CheckedNC(*this, src, p, b)) return;
  const bool upwards = Buffer() == src.Buffer() && p.y > b.y;
  const size_t rowBytes = size_t(b.w) * sizeof(sBGRA);
  for (int32_t k = 0; k < b.h; ++k) {
    const int32_t r = upwards ? b.h - 1 - k : k;
    std::memmove(pixelAt(p.x, p.y + r), src.pixelAt(b.x, b.y + r), rowBytes);
  }
}

// ---------------------------------------------------------------------------
// Blits through a put

bool TMTC::bltEx(TMTC& dst, int32_t x, int32_t y, Cardinal a) const {
  TPoint dp{x, y};
  sBox box = SBoxFromSize(m_size);
  return bltEx(dst, dp, box, a);
}

bool TMTC::bltEx(TMTC& dst, TPoint& dp, sBox& sbx, Cardinal a) const {
  a &= 0xFFu;
  if (a == 255) return dst.copyArea(*this, dp, sbx);
  if (a == 0) return false;
  return bltPartEx2(dst, dp, sbx, a, PixelPutCoverage);
}

bool TMTC::bltPartEx2(TMTC& target, TPoint& dpos, sBox& box, Cardinal alpha,
                      fptrPixelPut4core fnPut) const {
  if (fnPut == nullptr || !ClipBlit(target, *this, dpos, box)) return false;
  if ((alpha & 0xFFu) == 0) return false;
  bltPartEx2NC(target, dpos, box, alpha, fnPut);
  return true;
}

bool TMTC::bltPartEx2(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                      int32_t y, Cardinal alpha, fptrPixelPut4core fnPut) const {
  TPoint dpos{x, y};
  sBox box{sx, sy, w, h};
  return bltPartEx2(target, dpos, box, alpha, fnPut);
}

void TMTC::bltPartEx2NC(TMTC& target, const TPoint& dpos, const sBox& box, Cardinal alpha,
                        fptrPixelPut4core fnPut) const {
  alpha &= 0xFFu;
  if (alpha == 0 || fnPut == nullptr) return;
  TPoint p = dpos;
  sBox b = box;
  if (!CheckedNC(target, *this, p, b)) return;
  ForEachRowPair(target, p, *this, b, [alpha, fnPut](psBGRA d, const sBGRA* s, int32_t n) {
    PutRow(d, s, n, alpha, fnPut);
  });
}

bool TMTC::BltMulPart(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                      int32_t y, Cardinal alpha) const {
  return bltPartEx2(target, sx, sy, w, h, x, y, alpha, PixelMulCoverage);
}

bool TMTC::BltAddPart(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                      int32_t y, Cardinal alpha) const {
  return bltPartEx2(target, sx, sy, w, h, x, y, alpha, PixelAddCoverage);
}

bool TMTC::BltSubPart(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                      int32_t y, Cardinal alpha) const {
  return bltPartEx2(target, sx, sy, w, h, x, y, alpha, PixelSubCoverage);
}

bool TMTC::BltMul(TMTC& target, int32_t x, int32_t y, Cardinal alpha) const {
  return BltMulPart(target, 0, 0, m_dwWidth, m_dwHeight, x, y, alpha);
}

bool TMTC::BltAdd(TMTC& target, int32_t x, int32_t y, Cardinal alpha) const {
  return BltAddPart(target, 0, 0, m_dwWidth, m_dwHeight, x, y, alpha);
}

bool TMTC::BltSub(TMTC& target, int32_t x, int32_t y, Cardinal alpha) const {
  return BltSubPart(target, 0, 0, m_dwWidth, m_dwHeight, x, y, alpha);
}

bool TMTC::blendToEx(TMTC& ADstImage, TPoint& ADstPos, sBox& ASrcBox, Cardinal AAlpha,
                     fptrPixelPut4core ABlendFunc) const {
  return bltPartEx2(ADstImage, ADstPos, ASrcBox, AAlpha, ABlendFunc);
}

bool TMTC::bltToEx(TMTC& ADstImage, TPoint& ADstPos, sBox& ASrcBox, Cardinal AAlpha,
                   fptrPixelPut4core ABlendFunc) const {
  if (ABlendFunc == nullptr || !ClipBlit(ADstImage, *this, ADstPos, ASrcBox)) return false;
  const Cardinal k = (AAlpha & 0xFFu) * 32897u;
  if (k == 0) return false;
  // The modes' fnBlt and fnMix run as row kernels, with the per-pixel loop's bytes.
  if (const fptrBlendRow row = FindSourceAlphaRow(ABlendFunc)) {
    ForEachRowPair(ADstImage, ADstPos, *this, ASrcBox,
                   [AAlpha, row](psBGRA d, const sBGRA* s, int32_t n) { row(d, s, size_t(n), AAlpha); });
    return true;
  }
  ForEachRowPair(ADstImage, ADstPos, *this, ASrcBox,
                 [k, ABlendFunc](psBGRA d, const sBGRA* s, int32_t n) {
                   for (int32_t i = 0; i < n; ++i)
                     ABlendFunc(d + i, s[i].all, (k * s[i].A) >> 23);
                 });
  return true;
}

bool TMTC::bltPartEx(TMTC& target, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                     int32_t y, Cardinal alpha, fptrBltLine fnLine) const {
  TPoint dpos{x, y};
  sBox box{sx, sy, w, h};
  if (fnLine == nullptr || !ClipBlit(target, *this, dpos, box)) return false;
  if ((alpha & 0xFFu) == 0) return false;
  // A row function sees whole rows, so an image onto itself is staged row by
  // row only in the safe row order; within one row it must not overlap.
  const bool shared = target.Buffer() == Buffer();
  assert(!(shared && dpos.y == box.y && dpos.x != box.x) && "bltPartEx: a row overlaps itself");
  const bool upwards = shared && dpos.y > box.y;
  for (int32_t k = 0; k < box.h; ++k) {
    const int32_t r = upwards ? box.h - 1 - k : k;
    fnLine(target.pixelAt(dpos.x, dpos.y + r), pixelAt(box.x, box.y + r), box.w, alpha);
  }
  return true;
}

bool TMTC::bltWithKey(const TMTC& src, const TPoint& pos, Cardinal key, Cardinal alpha) {
  TPoint dpos = pos;
  sBox box = SBoxFromSize(*src.PSZ());
  if (!ClipBlit(*this, src, dpos, box)) return false;
  alpha &= 0xFFu;
  if (alpha == 0) return false;
  const Cardinal keyColour = key & 0x00FFFFFFu;
  ForEachRowPair(*this, dpos, src, box, [keyColour, alpha](psBGRA d, const sBGRA* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      if ((s[i].all & 0x00FFFFFFu) != keyColour) detail::PutCoverage(d + i, s[i].all, alpha);
    }
  });
  return true;
}

bool TMTC::bltWithKey(const TMTC& src, int32_t x, int32_t y, Cardinal key, Cardinal alpha) {
  return bltWithKey(src, TPoint{x, y}, key, alpha);
}

bool TMTC::qr11_Blt(TMTC& dst, int32_t x, int32_t y, Cardinal alpha) const {
  return qr11_BltPart(dst, 0, 0, m_dwWidth, m_dwHeight, x, y, alpha);
}

bool TMTC::qr11_BltPart(TMTC& dst, TPoint& dpos, sBox& box, Cardinal alpha) const {
  alpha &= 0xFFu;
  if (alpha == 255) return dst.copyArea(*this, dpos, box);
  if (alpha == 0) return false;
  return bltPartEx2(dst, dpos, box, alpha, MixPixelByHalfTable);
}

bool TMTC::qr11_BltPart(TMTC& dst, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t x,
                        int32_t y, Cardinal alpha) const {
  TPoint dpos{x, y};
  sBox box{sx, sy, w, h};
  return qr11_BltPart(dst, dpos, box, alpha);
}

// ---------------------------------------------------------------------------
// Mixes: the destination alpha is scaled first, then the colour is put. Each
// step touches only its own pixel, so a row is scaled in one pass and put in a
// second, which gives the same bytes as doing both per pixel.

bool TMTC::mixWith(const TMTC& srcTC, TPoint& dpos, sBox& box, Cardinal dA, Cardinal sA,
                   fptrPixelPut4core fnPut) {
  sA &= 0xFFu;
  dA &= 0xFFu;
  if (sA == 0 || fnPut == nullptr || !ClipBlit(*this, srcTC, dpos, box)) return false;
  ForEachRowPair(*this, dpos, srcTC, box, [dA, sA, fnPut](psBGRA d, const sBGRA* s, int32_t n) {
    ScaleAlphaRun(d, n, dA);
    PutRow(d, s, n, sA, fnPut);
  });
  return true;
}

bool TMTC::mixFill(sBox& box, Cardinal col, Cardinal dA, Cardinal sA, fptrPixelPut4core fnPut) {
  sA &= 0xFFu;
  dA &= 0xFFu;
  if (sA == 0 || fnPut == nullptr || !isEnable() || !clipping(box)) return false;
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    psBGRA d = pixelAt(box.x, y);
    ScaleAlphaRun(d, box.w, dA);
    for (int32_t i = 0; i < box.w; ++i)
      fnPut(d + i, col, sA);
  }
  return true;
}

bool TMTC::mixWithEx(const TMTC& srcTC, TPoint& dpos, sBox& box, Cardinal dA, Cardinal sA,
                     const sTCMixParam& mix) {
  sA &= 0xFFu;
  dA &= 0xFFu;
  if (sA == 0 || mix.fnPut1 == nullptr || mix.fnPut2 == nullptr ||
      !ClipBlit(*this, srcTC, dpos, box))
    return false;
  ForEachRowPair(*this, dpos, srcTC, box, [dA, sA, &mix](psBGRA d, const sBGRA* s, int32_t n) {
    ScaleAlphaRun(d, n, dA);
    for (int32_t i = 0; i < n; ++i)
      MixPixelComplex(d + i, s[i].all, sA, mix);
  });
  return true;
}

bool TMTC::mixFillEx(sBox& box, Cardinal col, Cardinal dA, Cardinal sA, const sTCMixParam& mix) {
  sA &= 0xFFu;
  dA &= 0xFFu;
  if (sA == 0 || mix.fnPut1 == nullptr || mix.fnPut2 == nullptr || !isEnable() || !clipping(box))
    return false;
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    psBGRA d = pixelAt(box.x, y);
    ScaleAlphaRun(d, box.w, dA);
    for (int32_t i = 0; i < box.w; ++i)
      MixPixelComplex(d + i, col, sA, mix);
  }
  return true;
}
