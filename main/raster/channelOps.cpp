// TChannel: storage, fills, copies and the whole-channel operations.
#include <algorithm>
#include <cstring>

#include "main/raster/channel.h"
#include "main/raster/debugOutput.h"
#include "main/raster/rectConvert.h"
#include "main/raster/rectFit.h"

namespace {

// Both growth passes decide each pixel from its own value and its two
// neighbours along the pass as they were before the pass began; a missing
// neighbour (the pixel ends the line) is reported as absent.
template <class Decide>
void RowPass(TChannel& ch, Decide decide) {
  const int32_t w = ch.Width();
  for (int32_t y = 0; y < ch.Height(); ++y) {
    uint8_t* row = ch.seek(0, y);
    uint8_t before = 0;  // the left neighbour's value before this pass
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t cur = row[x];
      const bool hasRight = x + 1 < w;
      row[x] = decide(cur, x > 0, before, hasRight, hasRight ? row[x + 1] : uint8_t{0});
      before = cur;
    }
  }
}

// The column counterpart of RowPass, walked row by row in strips of columns so
// that memory is read in order; the strip buffer keeps the row above as it was
// before the pass.
template <class Decide>
void ColumnPass(TChannel& ch, Decide decide) {
  constexpr int32_t kStrip = 4096;
  uint8_t above[kStrip] = {};
  const int32_t h = ch.Height();
  for (int32_t x0 = 0; x0 < ch.Width(); x0 += kStrip) {
    const int32_t n = std::min(kStrip, ch.Width() - x0);
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* row = ch.seek(x0, y);
      const bool hasBelow = y + 1 < h;
      const uint8_t* below = hasBelow ? ch.seek(x0, y + 1) : nullptr;
      for (int32_t i = 0; i < n; ++i) {
        const uint8_t cur = row[i];
        row[i] = decide(cur, y > 0, above[i], hasBelow, hasBelow ? below[i] : uint8_t{0});
        above[i] = cur;
      }
    }
  }
}

}  // namespace

TChannel::TChannel(int32_t x, int32_t y) {
  Resize(x, y);
}

TChannel::TChannel(const sSize& sz) {
  Resize(sz.x, sz.y);
}

TChannel::TChannel(const TChannel& src) : CDibCore() {
  if (Resize(src.Width(), src.Height())) src.Blt(*this, 0, 0);
}

bool TChannel::Resize(int32_t x, int32_t y) {
  freeMembers();
  if (x < 0 || y < 0 || uint64_t(x) * uint64_t(y) > kMaxImageBytes) {
    DebugOutput("TChannel::Resize: caught an exception!\\n");
    return false;
  }
  if (x == 0 || y == 0) return true;
  m_dwWidth = x;
  m_dwHeight = y;
  if (!allocBuffer(uint64_t(x) * uint64_t(y)) || !allocTable(y)) {
    freeMembers();
    DebugOutput("TChannel::Resize: caught an exception!\\n");
    return false;
  }
  fillTable(x, true);
  return true;
}

uint8_t TChannel::PixelGet(int32_t x, int32_t y) const {
  const uint8_t* p = seekInside(x, y);
  return p != nullptr ? *p : 0;
}

bool TChannel::setColor(int32_t x, int32_t y, uint8_t col, uint8_t a) {
  if (!InBounds(x, y, m_dwWidth, m_dwHeight)) return false;
  uint8_t* p = seek(x, y);
  const uint32_t ka = uint32_t(a) * 32897u;
  *p = uint8_t((uint32_t(col) * ka + uint32_t(*p) * (8388735u - ka)) >> 23);
  return true;
}

void TChannel::qr11_PixelPut(int32_t x, int32_t y, uint8_t color, uint8_t alpha) {
  if (InBounds(x, y, m_dwWidth, m_dwHeight)) MixByteByHalfTable(seek(x, y), color, alpha);
}

void TChannel::PixelFill(uint8_t color) {
  if (isEnable()) std::memset(m_pBuffer, color, size_t(getImageDataBytes()));
}

bool TChannel::Blt(TChannel& target, int32_t dx, int32_t dy) const {
  TPoint dpos{dx, dy};
  sBox box = SBoxFromSize(m_size);
  return BltPart(target, dpos, box);
}

bool TChannel::BltPart(TChannel& target, TPoint& dpos, sBox& box) const {
  if (!ClipBlitBox(target.m_size, m_size, dpos, box)) return false;
  // Within one channel a row copied downwards must not overwrite a row still
  // to be read: walk the rows from the bottom then. Rows of one channel never
  // share bytes, and memmove takes care of a shift inside a row.
  const bool upwards = &target == this && dpos.y > box.y;
  for (int32_t i = 0; i < box.h; ++i) {
    const int32_t r = upwards ? box.h - 1 - i : i;
    std::memmove(target.seek(dpos.x, dpos.y + r), seek(box.x, box.y + r), size_t(box.w));
  }
  return true;
}

bool TChannel::bltEx(const TChannel& src, TPoint& dpos, sBox& box, fptrMixPixel1 fnPut) {
  if (!ClipBlitBox(m_size, src.m_size, dpos, box)) return false;
  for (int32_t i = 0; i < box.h; ++i) {
    uint8_t* d = seek(dpos.x, dpos.y + i);
    const uint8_t* s = src.seek(box.x, box.y + i);
    for (int32_t j = 0; j < box.w; ++j)
      fnPut(d + j, s[j]);
  }
  return true;
}

bool TChannel::fillBox(sBox& box, uint8_t alpha) {
  if (!clipping(box)) return false;
  for (int32_t y = box.y; y < box.y + box.h; ++y)
    std::memset(seek(box.x, y), alpha, size_t(box.w));
  return true;
}

bool TChannel::fillBox(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t alpha) {
  sBox box{x, y, w, h};
  return fillBox(box, alpha);
}

bool TChannel::fillEx(sBox& box, uint8_t a, fptrMixPixel1 fnPut) {
  if (!clipping(box)) return false;
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    uint8_t* p = seek(box.x, y);
    for (int32_t x = 0; x < box.w; ++x)
      fnPut(p + x, a);
  }
  return true;
}

bool TChannel::effectXor(sBox& box, uint32_t mask) {
  if (!clipping(box)) return false;
  const uint8_t m = uint8_t(mask);
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    uint8_t* p = seek(box.x, y);
    for (int32_t x = 0; x < box.w; ++x)
      p[x] ^= m;
  }
  return true;
}

void TChannel::effectXorAll(uint32_t mask) {
  sBox box = SBoxFromSize(m_size);
  effectXor(box, mask);
}

bool TChannel::findRect(sRect& r) const {
  if (!isEnable()) return false;
  const int32_t w = m_dwWidth;
  auto rowHasInk = [&](int32_t y) {
    const uint8_t* p = seek(0, y);
    return std::any_of(p, p + w, [](uint8_t v) { return v != 0; });
  };
  int32_t y0 = 0;
  while (y0 < m_dwHeight && !rowHasInk(y0))
    ++y0;
  if (y0 == m_dwHeight) return false;
  int32_t y1 = m_dwHeight;
  while (!rowHasInk(y1 - 1))
    --y1;
  int32_t x0 = w, x1 = 0;
  for (int32_t y = y0; y < y1; ++y) {
    const uint8_t* p = seek(0, y);
    int32_t a = 0;
    while (a < x0 && p[a] == 0)
      ++a;
    x0 = a;
    int32_t b = w;
    while (b > x1 && p[b - 1] == 0)
      --b;
    x1 = b;
  }
  r = sRect{x0, y0, x1, y1};
  return true;
}

bool TChannel::modifyEdge(sBox& box, fptrModifyPixel1 fnModify) {
  if (!clipping(box)) return false;
  const int32_t w = m_dwWidth, h = m_dwHeight;
  for (int32_t y = box.y; y < box.y + box.h; ++y) {
    uint8_t* p = seek(0, y);
    const uint8_t* up = y > 0 ? seek(0, y - 1) : nullptr;
    const uint8_t* down = y + 1 < h ? seek(0, y + 1) : nullptr;
    for (int32_t x = box.x; x < box.x + box.w; ++x) {
      if (p[x] == 0) continue;
      const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1 || p[x - 1] == 0 ||
                        p[x + 1] == 0 || up[x] == 0 || down[x] == 0;
      fnModify(p + x, edge);
    }
  }
  return true;
}

void TChannel::makeInflateNA(uint8_t vIn) {
  if (!isEnable()) return;
  uint8_t* p = m_pBuffer;
  const size_t n = size_t(getImageDataBytes());
  for (size_t i = 0; i < n; ++i)
    p[i] = p[i] != 0 ? vIn : uint8_t{0};
}

void TChannel::makeInflate(uint8_t vIn, uint8_t vEdge) {
  if (!isEnable()) return;
  makeInflateNA(vIn);
  // A zero pixel that opens or closes a run of zeros (next to a non-zero
  // pixel) becomes vEdge.
  auto grow = [vEdge](uint8_t cur, bool hasA, uint8_t a, bool hasB, uint8_t b) {
    return cur == 0 && ((hasA && a != 0) || (hasB && b != 0)) ? vEdge : cur;
  };
  RowPass(*this, grow);
  ColumnPass(*this, grow);
}

void TChannel::makeInflateAA(uint8_t vIn) {
  if (!isEnable()) return;
  constexpr int32_t kStep = 42;
  makeInflate(vIn, kStep);
  // A pixel other than vIn that opens or closes a run of such pixels gets 42
  // more for each end it is, saturating at 255.
  auto soften = [vIn](uint8_t cur, bool hasA, uint8_t a, bool hasB, uint8_t b) {
    if (cur == vIn) return cur;
    const int32_t ends = int32_t(hasA && a == vIn) + int32_t(hasB && b == vIn);
    return uint8_t(std::min(255, cur + kStep * ends));
  };
  RowPass(*this, soften);
  ColumnPass(*this, soften);
}

bool TChannel::save(const std::filesystem::path& path, int32_t dpi) const {
  if (!isEnable()) return false;
  // The bottom row first, stepping upwards: the file stores rows bottom-up.
  return SaveGrayBitmap8(path, dpi, m_size, seek(0, m_dwHeight - 1), m_dwWidth);
}

void TChannel::flipLR() {
  flipLR(SRectFromSize(m_size));
}

void TChannel::flipTB() {
  flipTB(SRectFromSize(m_size));
}

void TChannel::flipLR(sRect ARect) {
  if (!clipping(ARect)) return;
  for (int32_t y = ARect.y0; y < ARect.y1; ++y) {
    uint8_t* p = seek(0, y);
    std::reverse(p + ARect.x0, p + ARect.x1);
  }
}

void TChannel::flipTB(sRect ARect) {
  if (!clipping(ARect)) return;
  const size_t n = size_t(ARect.x1 - ARect.x0);
  for (int32_t i = 0; i < (ARect.y1 - ARect.y0) / 2; ++i) {
    uint8_t* a = seek(ARect.x0, ARect.y0 + i);
    uint8_t* b = seek(ARect.x0, ARect.y1 - 1 - i);
    std::swap_ranges(a, a + n, b);
  }
}
