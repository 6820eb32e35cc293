// Storage, pixel access, fills, bitwise and alpha operations of the 32-bit
// image, and its copies to and from 8-bit channels. The blits between two
// 32-bit images are in tmtcBlit.cpp.
//
// Every loop over a box walks whole rows found through the row table and
// handles a row as a plain run of pixels, so the per-pixel work is a small
// inline function the compiler can vectorise.
#include "main/raster/tmtc.h"

#include <algorithm>
#include <cassert>

#include "main/raster/color.h"
#include "main/raster/debugOutput.h"
#include "main/raster/rectConvert.h"
#include "main/raster/rectFit.h"

namespace {

constexpr Cardinal kAlphaMask = 0xFF000000u;
constexpr Cardinal kColorMask = 0x00FFFFFFu;

// Calls op on every pixel of a box that lies inside the image.
template <class Op>
void ForEachPixel(const TMTC& img, const sBox& box, Op op) {
  const int32_t x0 = box.x, y0 = box.y, n = box.w, h = box.h;
  for (int32_t y = y0; y < y0 + h; ++y) {
    psBGRA p = img.pixelAt(x0, y);
    for (int32_t i = 0; i < n; ++i)
      op(p[i]);
  }
}

// Replaces every pixel v of a box inside the image by op (v), working on the
// pixels as 32-bit words so that the loop vectorises.
template <class Op>
void MapPixels(const TMTC& img, const sBox& box, Op op) {
  // The extents are copied: a store through a Cardinal could alias the box.
  const int32_t x0 = box.x, y0 = box.y, n = box.w, h = box.h;
  for (int32_t y = y0; y < y0 + h; ++y) {
    Cardinal* w = &img.pixelAt(x0, y)->all;
    for (int32_t i = 0; i < n; ++i)
      w[i] = op(w[i]);
  }
}

// Stores colour into the run; a loop the compiler turns into wide stores.
inline void FillRun(psBGRA p, int32_t n, Cardinal colour) {
  for (int32_t i = 0; i < n; ++i)
    p[i].all = colour;
}

// PixelPutCoverage (p[i], colour, a) along a run, for 0 < a < 255: the
// colour is staged into a short row so that the SSE2 row form of the put does
// the work; its bytes equal the scalar put's.
void PutCoverageRun(psBGRA p, int32_t n, Cardinal colour, Cardinal a) {
  constexpr int32_t kStage = 64;
  sBGRA stage[kStage];
  FillRun(stage, std::min(n, kStage), colour);
  for (int32_t i = 0; i < n; i += kStage)
    PixelPutCoverageRow(p + i, stage, size_t(std::min(kStage, n - i)), a);
}

// The box clipped to the image; false for an image without memory (a tile
// view of an uncommitted tile has a size but no pixels).
bool ClipToImage(const TMTC& img, sBox& box) {
  return img.isEnable() && img.clipping(box);
}

// Pairs a box of an image with a box of a channel after ClipBlitBox: calls
// fn (image run, channel run, count) row by row.
template <class Fn>
void ForEachImageChannelRow(const TMTC& img, int32_t ix, int32_t iy, const TChannel& ch, int32_t cx,
                            int32_t cy, int32_t w, int32_t h, Fn fn) {
  for (int32_t r = 0; r < h; ++r)
    fn(img.pixelAt(ix, iy + r), ch.seek(cx, cy + r), w);
}

// The checkerboard colour of a cell: c1 when cell row + cell column is odd.
// Cell indices counted from a far anchor need more than 32 bits.
inline Cardinal BoardColour(int64_t cellRow, int64_t cellCol, Cardinal c0, Cardinal c1) {
  return ((cellRow + cellCol) & 1) != 0 ? c1 : c0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Free functions

void MixPixelByHalfTable(psBGRA pixel, Cardinal color, Cardinal coverage) {
  coverage &= 0xFFu;
  if (coverage == 0) return;
  if (coverage == 255) {
    pixel->all = (pixel->all & kAlphaMask) | (color & kColorMask);
    return;
  }
  const auto& row = SignedProductTable[coverage];
  uint8_t* lanes[3] = {&pixel->B, &pixel->G, &pixel->R};
  for (int i = 0; i < 3; ++i) {
    const uint8_t c = *lanes[i];
    const uint8_t v = uint8_t(color >> (8 * i));
    *lanes[i] = uint8_t(c + row[uint8_t((v >> 1) - (c >> 1))]);
  }
}

void PutLuminance(uint8_t* dst, const sBGRA* src) {
  *dst = uint8_t(GetLuminance(src));
}

// ---------------------------------------------------------------------------
// Storage

TMTC::TMTC(int32_t x, int32_t y) {
  Resize(x, y);
}

TMTC::TMTC(const sSize& sz) {
  Resize(sz.x, sz.y);
}

TMTC::TMTC(const TMTC& src) : CDibCore() {
  if (Resize(src.Width(), src.Height())) CopyFrom(src);
}

bool TMTC::Resize(int32_t x, int32_t y) {
  if (isEnable() && x == m_dwWidth && y == m_dwHeight) return true;
  const auto fail = [this] {
    freeMembers();
    DebugOutput("TMTC::Resize: caught an exception!\\n");
    return false;
  };
  if (x < 0 || y < 0) return fail();
  const uint64_t bytes = uint64_t(x) * uint64_t(y) * 4;
  if (bytes > kMaxImageBytes) return fail();

  // A buffer of the same byte size is kept with its bytes, now read with the
  // new width.
  uint8_t* kept = nullptr;
  if (isEnable() && bytes != 0 && bytes == getImageDataBytes()) {
    kept = m_pBuffer;
    m_pBuffer = nullptr;
  }
  freeMembers();
  if (bytes == 0) return true;
  m_dwWidth = x;
  m_dwHeight = y;
  if (kept != nullptr) {
    m_pBuffer = kept;
  } else if (!allocBuffer(bytes)) {
    return fail();
  }
  if (!allocTable(y)) return fail();  // also frees a kept buffer
  fillTable(x * 4, false);
  return true;
}

// ---------------------------------------------------------------------------
// Pixel access

Cardinal TMTC::PixelGet(int32_t x, int32_t y) const {
  const uint8_t* p = seekInside(x, y);
  return p != nullptr ? reinterpret_cast<const sBGRA*>(p)->all : 0;
}

uint8_t TMTC::PixelGetY(int32_t x, int32_t y) const {
  const uint8_t* p = seekInside(x, y);
  return p != nullptr ? uint8_t(GetLuminance(reinterpret_cast<const sBGRA*>(p))) : 0;
}

void TMTC::PixelGetAdd(int32_t x, int32_t y, int32_t& R, int32_t& G, int32_t& B) const {
  const uint8_t* p = seekInside(x, y);
  if (p == nullptr) return;
  const sBGRA* c = reinterpret_cast<const sBGRA*>(p);
  R += c->R;
  G += c->G;
  B += c->B;
}

void TMTC::sumPixel(int32_t x, int32_t y, sdRGBA& col) const {
  const uint8_t* p = seekInside(x, y);
  if (p == nullptr) return;
  const sBGRA* c = reinterpret_cast<const sBGRA*>(p);
  col.r += c->R;
  col.g += c->G;
  col.b += c->B;
}

void TMTC::sumAlphaPixel(int32_t x, int32_t y, sBGRA blendcol, sdRGBA& sumcol) const {
  const uint8_t* p = seekInside(x, y);
  if (p == nullptr) return;
  const sBGRA* c = reinterpret_cast<const sBGRA*>(p);
  const Cardinal a = c->A;
  sumcol.r += (Cardinal(blendcol.R) * (255 - a) + Cardinal(c->R) * a) / 255;
  sumcol.g += (Cardinal(blendcol.G) * (255 - a) + Cardinal(c->G) * a) / 255;
  sumcol.b += (Cardinal(blendcol.B) * (255 - a) + Cardinal(c->B) * a) / 255;
}

bool TMTC::setColor(int32_t x, int32_t y, Cardinal col, Cardinal a) {
  if (!isEnable() || !InBounds(x, y, m_dwWidth, m_dwHeight)) return false;
  detail::PutCoverage(pixelAt(x, y), col, a);
  return true;
}

void TMTC::qr11_PixelPut(int32_t x, int32_t y, Cardinal color, Cardinal alpha) {
  if (isEnable() && InBounds(x, y, m_dwWidth, m_dwHeight))
    MixPixelByHalfTable(pixelAt(x, y), color, alpha);
}

// ---------------------------------------------------------------------------
// Fills

void TMTC::PixelFill(Cardinal color) {
  sBox box;
  if (getBox(box)) fillBoxNC(box, color);
}

void TMTC::fillImageAll(Cardinal color) {
  sBox box;
  if (!getBox(box)) return;
  const Cardinal c = color & kColorMask;
  MapPixels(*this, box, [c](Cardinal v) { return (v & kAlphaMask) | c; });
}

bool TMTC::fillBox(sBox& box, Cardinal col) {
  if (!ClipToImage(*this, box)) return false;
  for (int32_t y = box.y; y < box.y + box.h; ++y)
    FillRun(pixelAt(box.x, y), box.w, col);
  return true;
}

bool TMTC::fillBox(int32_t x, int32_t y, int32_t w, int32_t h, Cardinal col) {
  sBox box{x, y, w, h};
  return fillBox(box, col);
}

bool TMTC::fillBoxC(const sBox& box, Cardinal col) {
  sBox b = box;
  return fillBox(b, col);
}

void TMTC::fillBoxNC(const sBox& box, Cardinal col) {
  // The caller guarantees the bounds; a box outside is a bug, clipped in
  // release builds rather than written past the buffer.
  const bool inside = isEnable() && SBoxInsideSize(box, m_size);
  assert(inside && "TMTC::fillBoxNC: box outside the image");
  if (!inside) {
    fillBoxC(box, col);
    return;
  }
  for (int32_t y = box.y; y < box.y + box.h; ++y)
    FillRun(pixelAt(box.x, y), box.w, col);
}

bool TMTC::fillBox(sBox& box, Cardinal col, Cardinal a) {
  if (!ClipToImage(*this, box)) return false;
  a &= 0xFFu;
  if (a == 0) return true;
  if (a == 255) {
    const Cardinal c = col & kColorMask;
    MapPixels(*this, box, [c](Cardinal v) { return (v & kAlphaMask) | c; });
  } else {
    for (int32_t y = box.y; y < box.y + box.h; ++y)
      PutCoverageRun(pixelAt(box.x, y), box.w, col, a);
  }
  return true;
}

bool TMTC::fillBox(int32_t x, int32_t y, int32_t w, int32_t h, Cardinal col, Cardinal a) {
  sBox box{x, y, w, h};
  return fillBox(box, col, a);
}

bool TMTC::fillBox(sBox& box, Cardinal col, Cardinal a, fptrPixelPut4core fnPut) {
  if (fnPut == nullptr || !ClipToImage(*this, box)) return false;
  return fillBoxNC(box, col, a, fnPut);
}

bool TMTC::fillBoxNC(const sBox& box, Cardinal col, Cardinal a, fptrPixelPut4core fnPut) {
  sBox b = box;
  const bool inside = isEnable() && SBoxInsideSize(b, m_size);
  assert(inside && "TMTC::fillBoxNC: box outside the image");
  if (fnPut == nullptr || (!inside && !ClipToImage(*this, b))) return true;
  if (fnPut == PixelPutCoverage) {
    fillBox(b, col, a);
    return true;
  }
  ForEachPixel(*this, b, [col, a, fnPut](sBGRA& p) { fnPut(&p, col, a); });
  return true;
}

bool TMTC::qr11_BltFill(sBox& box, Cardinal color, Cardinal alpha) {
  return fillBox(box, color, alpha, MixPixelByHalfTable);
}

bool TMTC::qr11_BltFill(int32_t x, int32_t y, int32_t w, int32_t h, Cardinal color,
                        Cardinal alpha) {
  sBox box{x, y, w, h};
  return qr11_BltFill(box, color, alpha);
}

// ---------------------------------------------------------------------------
// Bitwise and alpha operations

bool TMTC::maskImage(sBox& box, Cardinal mask, Cardinal data) {
  if (!ClipToImage(*this, box)) return false;
  const Cardinal set = data & mask;
  const Cardinal keep = ~mask;
  MapPixels(*this, box, [set, keep](Cardinal v) { return set | (v & keep); });
  return true;
}

bool TMTC::setAlphaPart(sBox& box, uint8_t val) {
  return maskImage(box, kAlphaMask, Cardinal(val) << 24);
}

void TMTC::setAlphaAll(uint8_t val) {
  sBox box;
  if (getBox(box)) setAlphaPart(box, val);
}

void TMTC::AlphaClear() {
  FilterAnd(kColorMask);
}

bool TMTC::effectOr(sBox& box, Cardinal mask) {
  if (!ClipToImage(*this, box)) return false;
  MapPixels(*this, box, [mask](Cardinal v) { return v | mask; });
  return true;
}

bool TMTC::effectAnd(sBox& box, Cardinal mask) {
  if (!ClipToImage(*this, box)) return false;
  MapPixels(*this, box, [mask](Cardinal v) { return v & mask; });
  return true;
}

bool TMTC::effectXor(sBox& box, Cardinal mask) {
  if (!ClipToImage(*this, box)) return false;
  MapPixels(*this, box, [mask](Cardinal v) { return v ^ mask; });
  return true;
}

void TMTC::effectXorAll(Cardinal mask) {
  sBox box;
  if (getBox(box)) effectXor(box, mask);
}

void TMTC::FilterAnd(Cardinal mask) {
  sBox box;
  if (getBox(box)) effectAnd(box, mask);
}

void TMTC::FilterOr(Cardinal mask) {
  sBox box;
  if (getBox(box)) effectOr(box, mask);
}

void TMTC::FilterXor(Cardinal mask) {
  effectXorAll(mask);
}

void TMTC::FilterNot() {
  effectXorAll(kColorMask);
}

// ---------------------------------------------------------------------------
// Checkerboards

bool TMTC::fillCheckBoard(sBox& box, const sSize& sz, Cardinal c0, Cardinal c1) {
  if (sz.x <= 0 || sz.y <= 0 || !ClipToImage(*this, box)) return false;
  for (int32_t r = 0; r < box.h; ++r) {
    psBGRA p = pixelAt(box.x, box.y + r);
    const int32_t cellRow = r / sz.y;
    for (int32_t x = 0, cellCol = 0; x < box.w; x += sz.x, ++cellCol)
      FillRun(p + x, std::min(sz.x, box.w - x), BoardColour(cellRow, cellCol, c0, c1));
  }
  return true;
}

bool TMTC::fillCheckBoardEx(sBox& box, const sSize& sz, Cardinal c0, Cardinal c1) {
  if (sz.x <= 0 || sz.y <= 0 || !ClipToImage(*this, box)) return false;
  const int32_t x1 = box.x + box.w;
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    const int32_t cellRow = y / sz.y;
    // Runs end at the next cell border of the image grid or at the box's edge.
    for (int32_t x = box.x; x < x1;) {
      const int32_t cellCol = x / sz.x;
      const int32_t end = std::min<int64_t>(int64_t(cellCol + 1) * sz.x, x1);
      FillRun(pixelAt(x, y), end - x, BoardColour(cellRow, cellCol, c0, c1));
      x = end;
    }
  }
  return true;
}

bool TMTC::mixInvCheckBoard(sRect& r, const TPoint& cp, const sSize& sz, Cardinal c0, Cardinal c1) {
  if (sz.x <= 0 || sz.y <= 0 || !isEnable() || !clipping(r)) return false;
  for (int32_t y = r.y0; y < r.y1; ++y) {
    // Cell indices use div, truncating toward zero also left of and above cp.
    const int64_t cellRow = (int64_t(y) - cp.y) / sz.y;
    psBGRA p = pixelAt(0, y);
    for (int32_t x = r.x0; x < r.x1; ++x) {
      const Cardinal a = p[x].A;
      if (a == 255) continue;
      const int64_t cellCol = (int64_t(x) - cp.x) / sz.x;
      sBGRA board;
      board.all = BoardColour(cellRow, cellCol, c0, c1);
      PixelPutCoverageMMX(&board, p[x].all, a);
      p[x] = board;
    }
  }
  return true;
}

bool TMTC::mixInvFill(sRect& r, Cardinal col) {
  if (!isEnable() || !clipping(r)) return false;
  const sBox box = SRectToSBox(r);
  ForEachPixel(*this, box, [col](sBGRA& p) {
    const Cardinal a = p.A;
    if (a == 255) return;
    sBGRA under;
    under.all = col;
    detail::PutCoverage(&under, p.all, a);
    p = under;
  });
  return true;
}

void TMTC::convert32to24(Cardinal bgCol) {
  sBox box;
  if (!getBox(box)) return;
  const int32_t bg[3] = {int32_t(bgCol & 0xFF), int32_t((bgCol >> 8) & 0xFF),
                         int32_t((bgCol >> 16) & 0xFF)};
  ForEachPixel(*this, box, [&bg](sBGRA& p) {
    const int32_t a = p.A;
    if (a == 255) return;
    // Signed products: division truncates toward zero, so a dark pixel over a
    // light background rounds towards the background.
    p.B = uint8_t(bg[0] + (int32_t(p.B) - bg[0]) * a / 255);
    p.G = uint8_t(bg[1] + (int32_t(p.G) - bg[1]) * a / 255);
    p.R = uint8_t(bg[2] + (int32_t(p.R) - bg[2]) * a / 255);
    p.A = 255;
  });
}

// ---------------------------------------------------------------------------
// Copies to and from channels. The channel's rows run bottom-up and the
// image's top-down; both are addressed row by row through their tables.

bool TMTC::copyArea(const TChannel& ch, TPoint& dpos, sBox& sbox) {
  if (!isEnable() || !ch.isEnable() || !ClipBlitBox(m_size, *ch.PSZ(), dpos, sbox)) return false;
  ForEachImageChannelRow(*this, dpos.x, dpos.y, ch, sbox.x, sbox.y, sbox.w, sbox.h,
                         [](psBGRA p, const uint8_t* c, int32_t n) {
                           for (int32_t i = 0; i < n; ++i) {
                             const Cardinal v = c[i];
                             p[i].all = v != 0 ? kAlphaMask | (v * 0x010101u) : 0u;
                           }
                         });
  return true;
}

bool TMTC::copyArea(const TChannel& ch, TPoint& dpos, sBox& sbox, Cardinal col,
                    fptrPixelPut4core fnPut) {
  if (fnPut == nullptr || !isEnable() || !ch.isEnable() ||
      !ClipBlitBox(m_size, *ch.PSZ(), dpos, sbox))
    return false;
  // "Over", the put a stroke's coverage reaches its layer through, runs as its
  // row kernel, with the per-pixel loop's bytes.
  if (fnPut == MixPixelAlphaOver) {
    ForEachImageChannelRow(*this, dpos.x, dpos.y, ch, sbox.x, sbox.y, sbox.w, sbox.h,
                           [col](psBGRA p, const uint8_t* c, int32_t n) {
                             MixPixelAlphaOverRow(p, size_t(n), col, c);
                           });
    return true;
  }
  ForEachImageChannelRow(*this, dpos.x, dpos.y, ch, sbox.x, sbox.y, sbox.w, sbox.h,
                         [col, fnPut](psBGRA p, const uint8_t* c, int32_t n) {
                           for (int32_t i = 0; i < n; ++i)
                             fnPut(p + i, col, c[i]);
                         });
  return true;
}

bool TMTC::clipByAlphaChannel(const TChannel& AChannel, TPoint& AImagePos, sBox& AChannelBox,
                              bool AInvert) {
  if (!isEnable() || !AChannel.isEnable() ||
      !ClipBlitBox(m_size, *AChannel.PSZ(), AImagePos, AChannelBox))
    return false;
  const Cardinal flip = AInvert ? 255u : 0u;
  ForEachImageChannelRow(*this, AImagePos.x, AImagePos.y, AChannel, AChannelBox.x, AChannelBox.y,
                         AChannelBox.w, AChannelBox.h,
                         [flip](psBGRA p, const uint8_t* c, int32_t n) {
                           Cardinal* w = &p->all;
                           for (int32_t i = 0; i < n; ++i) {
                             const Cardinal v = w[i];
                             const Cardinal a = detail::ProductDiv255(v >> 24, c[i] ^ flip);
                             w[i] = (v & kColorMask) | (a << 24);
                           }
                         });
  return true;
}

bool TMTC::bltToChannel(TChannel& ADstChannel, TPoint& ADstPos, sBox& ASrcBox,
                        TChannelType AType) const {
  if (AType < ctBlue || AType > ctAlpha) return false;
  if (!isEnable() || !ADstChannel.isEnable() ||
      !ClipBlitBox(*ADstChannel.PSZ(), m_size, ADstPos, ASrcBox))
    return false;
  const int lane = int(AType);
  ForEachImageChannelRow(*this, ASrcBox.x, ASrcBox.y, ADstChannel, ADstPos.x, ADstPos.y, ASrcBox.w,
                         ASrcBox.h, [lane](psBGRA p, uint8_t* c, int32_t n) {
                           const uint8_t* s = reinterpret_cast<const uint8_t*>(p) + lane;
                           for (int32_t i = 0; i < n; ++i) {
                             const Cardinal d = c[i];
                             const Cardinal v = s[4 * i];
                             c[i] = uint8_t(d + v - MulDiv255(d, v));
                           }
                         });
  return true;
}

bool TMTC::ConvertToChannel(TChannel& ch, TPoint& pos, sBox& box, fptrPixelToChannel fn) const {
  if (fn == nullptr || !isEnable() || !ch.isEnable() || !ClipBlitBox(*ch.PSZ(), m_size, pos, box))
    return false;
  ForEachImageChannelRow(*this, box.x, box.y, ch, pos.x, pos.y, box.w, box.h,
                         [fn](psBGRA p, uint8_t* c, int32_t n) {
                           for (int32_t i = 0; i < n; ++i)
                             fn(c + i, p + i);
                         });
  return true;
}

bool TMTC::LuminanceToChannel(TChannel& ch, TPoint& pos, sBox& box) const {
  if (!isEnable() || !ch.isEnable() || !ClipBlitBox(*ch.PSZ(), m_size, pos, box)) return false;
  ForEachImageChannelRow(*this, box.x, box.y, ch, pos.x, pos.y, box.w, box.h,
                         [](psBGRA p, uint8_t* c, int32_t n) {
                           for (int32_t i = 0; i < n; ++i)
                             PutLuminance(c + i, p + i);
                         });
  return true;
}

bool TMTC::CopyToChannel(TChannel& ch) const {
  TPoint pos{0, 0};
  sBox box = SBoxFromSize(m_size);
  return LuminanceToChannel(ch, pos, box);
}
