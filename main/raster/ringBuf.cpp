#include "main/raster/ringBuf.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>
#include <vector>

#include "main/raster/blocks.h"
#include "main/raster/channel.h"
#include "main/raster/dynArray.h"
#include "main/raster/vtc.h"

namespace {

// The byte size of a ring of bk + fr slots of elm bytes, or 0 when the
// capacities are refused: at least one element of one byte behind the cursor,
// none negative ahead, slot counts that fit the 32-bit counters and a byte
// size that fits bufLen.
uint64_t ringBytes(uint32_t elm, int32_t bk, int32_t fr) {
  if (elm < 1 || bk < 1 || fr < 0) return 0;
  const int64_t slots = int64_t(bk) + fr;
  if (slots > INT32_MAX) return 0;
  const uint64_t bytes = uint64_t(elm) * uint64_t(slots);
  if (bytes > UINT32_MAX) return 0;
  return bytes;
}

// Zero-filled memory, so that slots never written read the same on every run.
uint8_t* getZeroedMem(uint64_t bytes) {
  void* p = nullptr;
  if (!TryGetMem(p, bytes)) return nullptr;
  std::memset(p, 0, size_t(bytes));
  return static_cast<uint8_t*>(p);
}

// Intersects box with (0, 0, size.x, size.y), in 64 bits so that no extent
// wraps around. On false (nothing in common) the box is left as it was.
bool clipBoxToSize(sBox& box, const sSize& size) {
  const int64_t x0 = std::max<int64_t>(box.x, 0);
  const int64_t y0 = std::max<int64_t>(box.y, 0);
  const int64_t x1 = std::min<int64_t>(int64_t(box.x) + box.w, size.x);
  const int64_t y1 = std::min<int64_t>(int64_t(box.y) + box.h, size.y);
  if (x0 >= x1 || y0 >= y1) return false;
  box = sBox{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
  return true;
}

// Calls fn (pack, piece) for every tile of the image that area (inside the
// image) meets, row by row; piece is the part of area in that tile.
template <class Image, class F>
void forEachTilePiece(Image& image, const sBox& area, F&& fn) {
  auto* const base = image.getBlockBase();
  const int32_t shift = image.BlockShift();
  const int64_t cols = image.RepeatSize().x;
  const int64_t x1 = int64_t(area.x) + area.w;
  const int64_t y1 = int64_t(area.y) + area.h;
  for (int64_t row = area.y >> shift; row <= (y1 - 1) >> shift; row++) {
    const int64_t py0 = std::max<int64_t>(area.y, row << shift);
    const int64_t py1 = std::min<int64_t>(y1, (row + 1) << shift);
    for (int64_t col = area.x >> shift; col <= (x1 - 1) >> shift; col++) {
      const int64_t px0 = std::max<int64_t>(area.x, col << shift);
      const int64_t px1 = std::min<int64_t>(x1, (col + 1) << shift);
      const sBox piece{int32_t(px0), int32_t(py0), int32_t(px1 - px0), int32_t(py1 - py0)};
      fn(base[col + row * cols], piece);
    }
  }
}

// The alpha byte of image pixel (x, y) in the memory of its (committed) tile.
template <class Pack>
auto alphaAt(Pack& pack, int32_t mask, int32_t x, int32_t y) {
  return pack.vAddr + (int64_t(y & mask) * pack.size.x + (x & mask)) * 4 + 3;
}

// Commits, before anything is written, every tile of area that the alpha
// change reaches. An uncommitted tile whose background alpha equals every byte
// newAlpha (x, y) would give its pixels stays as it is: the change would leave
// it uniform with the same background, which is what the release of uniform
// tiles afterwards would have made of it. All or none: when a commit fails,
// the tiles committed here are released again (their memory still holds only
// their background) and the result is false, so no pixel has changed.
template <class NewAlpha>
bool commitChangedTiles(CBlockVMTC& image, const sBox& area, NewAlpha&& newAlpha) {
  std::vector<SBlockPack*> committed;
  bool ok = true;
  forEachTilePiece(image, area, [&](SBlockPack& pack, const sBox& piece) {
    if (!ok || pack.commit) return;
    bool unchanged = true;
    for (int32_t y = piece.y; y < piece.y + piece.h && unchanged; y++) {
      for (int32_t x = piece.x; x < piece.x + piece.w; x++) {
        if (newAlpha(x, y) != pack.bgCol.A) {
          unchanged = false;
          break;
        }
      }
    }
    if (unchanged) return;
    if (!image.commitBlock(pack)) {
      ok = false;
      return;
    }
    committed.push_back(&pack);
  });
  if (!ok) {
    for (SBlockPack* pack : committed)
      image.decommitBlock(*pack);
  }
  return ok;
}

}  // namespace

// --- CRingBuf ----------------------------------------------------------------

CRingBuf::CRingBuf(uint32_t elm)
    : bufLen(0),
      bufPtr(nullptr),
      elmLen(elm),
      backMax(0),
      foreMax(0),
      backCnt(0),
      foreCnt(0),
      topPtr(nullptr) {}

CRingBuf::CRingBuf(uint32_t elm, int32_t bk, int32_t fr) : CRingBuf(elm) {
  alloc(elm, bk, fr);
}

CRingBuf::~CRingBuf() {
  freeBuf();
}

bool CRingBuf::alloc(uint32_t elm, int32_t bk, int32_t fr) {
  const uint64_t bytes = ringBytes(elm, bk, fr);
  if (bytes == 0) return false;
  freeBuf();
  elmLen = elm;
  uint8_t* p = getZeroedMem(bytes);
  if (p == nullptr) return false;
  bufPtr = p;
  bufLen = uint32_t(bytes);
  backMax = bk;
  foreMax = fr;
  topPtr = bufPtr;
  return true;
}

void CRingBuf::freeBuf() {
  FreeMem(bufPtr);
  bufLen = 0;
  bufPtr = nullptr;
  elmLen = 0;
  backMax = 0;
  foreMax = 0;
  backCnt = 0;
  foreCnt = 0;
  topPtr = nullptr;
}

bool CRingBuf::isValid() const {
  return bufPtr != nullptr && topPtr != nullptr && backMax > 0;
}

uint8_t* CRingBuf::slotFromTop(int64_t offset) const {
  const int64_t n = slotCount();
  const int64_t top = (topPtr - bufPtr) / int64_t(elmLen);
  int64_t slot = (top + offset) % n;
  if (slot < 0) slot += n;
  return bufPtr + slot * int64_t(elmLen);
}

bool CRingBuf::restart() {
  if (!isValid()) return false;
  topPtr = bufPtr;
  backCnt = 0;
  foreCnt = 0;
  return true;
}

bool CRingBuf::setValue(const void* src) {
  if (!isValid()) return false;
  std::memcpy(topPtr, src, elmLen);
  if (backCnt == 0) {
    backCnt = 1;
    // The slot just filled lay outside the history; when the forward values
    // already took every other slot, the farthest of them was in this one.
    foreCnt = int32_t(std::min<int64_t>(foreCnt, slotCount() - backCnt));
  }
  return true;
}

bool CRingBuf::addValue(const void* src) {
  if (!isValid()) return false;
  topPtr = slotFromTop(1);
  std::memcpy(topPtr, src, elmLen);
  backCnt = std::min(backCnt + 1, backMax);
  foreCnt = 0;
  return true;
}

bool CRingBuf::delValue() {
  if (!isValid() || backCnt <= 0) return false;
  topPtr = slotFromTop(-1);
  backCnt--;
  foreCnt = 0;
  return true;
}

bool CRingBuf::last() {
  if (!isValid() || backCnt <= 0) return false;
  topPtr = slotFromTop(-1);
  backCnt--;
  foreCnt++;
  return true;
}

bool CRingBuf::next() {
  if (!isValid() || foreCnt <= 0) return false;
  topPtr = slotFromTop(1);
  backCnt++;
  foreCnt--;
  return true;
}

bool CRingBuf::getTopValue(void* dst) const {
  if (!isValid() || backCnt <= 0) return false;
  std::memcpy(dst, topPtr, elmLen);
  return true;
}

bool CRingBuf::getValue(int32_t idx, void* dst) const {
  if (idx == 0) return getTopValue(dst);
  if (!isValid() || backCnt <= 0) return false;
  // In 64 bits: -idx of the most negative index does not fit 32.
  const int64_t offset = idx;
  if (offset < 0 ? -offset > int64_t(backCnt) - 1 : offset > foreCnt) return false;
  std::memcpy(dst, slotFromTop(offset), elmLen);
  return true;
}

int32_t CRingBuf::clearForeCnt() {
  const int32_t old = foreCnt;
  foreCnt = 0;
  return old;
}

bool CRingBuf::realloc(int32_t bk, int32_t fr) {
  if (bk == backMax && fr == foreMax) return true;
  const uint64_t bytes = ringBytes(elmLen, bk, fr);
  if (bytes == 0) return false;
  // A buffer without memory has both counts 0 and gets an empty ring.
  const int32_t a = std::min(backCnt, bk);
  const int32_t b = std::min(foreCnt, fr);
  if (b > 0 && a <= 0) return false;
  uint8_t* p = getZeroedMem(bytes);
  if (p == nullptr) return false;

  // The a newest history values in age order, the current one last among
  // them, then the b nearest forward values. An empty ring still carries its
  // current slot over, as the slot the new cursor is on.
  int64_t newTop = 0;
  if (isValid()) {
    const int64_t kept = std::max(a, 1);
    for (int64_t i = 0; i < kept; i++) {
      std::memcpy(p + i * elmLen, slotFromTop(i - (kept - 1)), elmLen);
    }
    newTop = kept - 1;
    for (int64_t j = 1; j <= b; j++) {
      std::memcpy(p + (newTop + j) * elmLen, slotFromTop(j), elmLen);
    }
  }

  FreeMem(bufPtr);
  bufPtr = p;
  bufLen = uint32_t(bytes);
  backMax = bk;
  foreMax = fr;
  backCnt = a;
  foreCnt = b;
  topPtr = p + newTop * elmLen;
  return true;
}

// --- CRingBufDWORD -------------------------------------------------------------

bool CRingBufDWORD::setValue(Cardinal val) {
  return elmLen == sizeof(val) && CRingBuf::setValue(&val);
}

bool CRingBufDWORD::addValue(Cardinal val) {
  return elmLen == sizeof(val) && CRingBuf::addValue(&val);
}

bool CRingBufDWORD::getValue(int32_t idx, Cardinal& val) const {
  return elmLen == sizeof(val) && CRingBuf::getValue(idx, &val);
}

Cardinal CRingBufDWORD::getTopValue() const {
  Cardinal val = 0;
  if (!isValid() || elmLen != sizeof(val)) {
    assert(false && "CRingBufDWORD::getTopValue on a ring without 32-bit memory");
    return 0;
  }
  std::memcpy(&val, topPtr, sizeof(val));
  return val;
}

// --- SByteRect -----------------------------------------------------------------

void ByteRectInit(SByteRect& r) {
  r.width = 0;
  r.height = 0;
  r.data = nullptr;
}

void ByteRectFree(SByteRect& r) {
  FreeMem(r.data);
  ByteRectInit(r);
}

bool ByteRectAlloc(SByteRect& r, int32_t w, int32_t h) {
  if (w < 0 || h < 0) return false;
  const uint64_t bytes = uint64_t(w) * uint64_t(h);
  if (bytes > kTryGetMemLimit) return false;
  if (r.data != nullptr && r.width == w && r.height == h) return true;
  ByteRectFree(r);
  r.width = w;
  r.height = h;
  return TryGetMem(r.data, bytes);
}

bool ByteRectAttach(SByteRect& r, const sSize& size, uint8_t* data) {
  if (size.x < 0 || size.y < 0) return false;
  if (data != r.data) FreeMem(r.data);
  r.width = size.x;
  r.height = size.y;
  r.data = data;
  return true;
}

uint8_t* ByteRectDetach(SByteRect& r) {
  uint8_t* data = r.data;
  ByteRectInit(r);
  return data;
}

bool ByteRectSaveChannel(SByteRect& r, const TChannel& channel, sBox& box) {
  if (!clipBoxToSize(box, *channel.PSZ())) return false;
  if (!ByteRectAlloc(r, box.w, box.h)) return false;
  for (int32_t j = 0; j < box.h; j++) {
    std::memcpy(ByteRectItem(r, 0, j), channel.seek(box.x, box.y + j), size_t(box.w));
  }
  return true;
}

bool ByteRectRestoreChannel(const SByteRect& r, TChannel& channel, const sBox& box) {
  if (r.data == nullptr) return false;
  sBox target{box.x, box.y, r.width, r.height};
  if (!clipBoxToSize(target, *channel.PSZ())) return false;
  // Where the clipped target starts inside the record.
  const int32_t sx = int32_t(int64_t(target.x) - box.x);
  const int32_t sy = int32_t(int64_t(target.y) - box.y);
  for (int32_t j = 0; j < target.h; j++) {
    std::memcpy(channel.seek(target.x, target.y + j), ByteRectItem(r, sx, sy + j),
                size_t(target.w));
  }
  return true;
}

bool ByteRectSaveAlpha(SByteRect& r, const CBlockVMTC& image, sBox& box) {
  if (!image.isEnable()) return false;
  if (!clipBoxToSize(box, *image.PSZ())) return false;
  if (!ByteRectAlloc(r, box.w, box.h)) return false;
  const int32_t mask = image.BlockMask();
  forEachTilePiece(image, box, [&](const SBlockPack& pack, const sBox& piece) {
    for (int32_t y = piece.y; y < piece.y + piece.h; y++) {
      uint8_t* dst = ByteRectItem(r, piece.x - box.x, y - box.y);
      if (!pack.commit) {
        std::memset(dst, pack.bgCol.A, size_t(piece.w));
        continue;
      }
      const uint8_t* src = alphaAt(pack, mask, piece.x, y);
      for (int32_t i = 0; i < piece.w; i++)
        dst[i] = src[4 * i];
    }
  });
  return true;
}

bool ByteRectRestoreAlpha(const SByteRect& r, CBlockVMTC& image, const sBox& box) {
  if (r.data == nullptr || !image.isEnable()) return false;
  sBox target{box.x, box.y, r.width, r.height};
  if (!clipBoxToSize(target, *image.PSZ())) return false;
  CCommitWarningScope oneWarning;
  // The record byte for image pixel (x, y).
  auto newAlpha = [&](int32_t x, int32_t y) {
    return *ByteRectItem(r, int32_t(int64_t(x) - box.x), int32_t(int64_t(y) - box.y));
  };
  if (!commitChangedTiles(image, target, newAlpha)) return false;
  const int32_t mask = image.BlockMask();
  forEachTilePiece(image, target, [&](SBlockPack& pack, const sBox& piece) {
    if (!pack.commit) return;
    for (int32_t y = piece.y; y < piece.y + piece.h; y++) {
      uint8_t* dst = alphaAt(pack, mask, piece.x, y);
      const uint8_t* src =
          ByteRectItem(r, int32_t(int64_t(piece.x) - box.x), int32_t(int64_t(y) - box.y));
      for (int32_t i = 0; i < piece.w; i++)
        dst[4 * i] = src[i];
    }
  });
  image.shrinkMemory(false);
  return true;
}

bool ByteRectSwapAlpha(SByteRect& r, CBlockVMTC& image) {
  if (r.data == nullptr || !image.isEnable()) return false;
  if (r.width != image.Width() || r.height != image.Height()) return false;
  const sBox whole{0, 0, r.width, r.height};
  CCommitWarningScope oneWarning;
  auto newAlpha = [&](int32_t x, int32_t y) { return *ByteRectItem(r, x, y); };
  if (!commitChangedTiles(image, whole, newAlpha)) return false;
  const int32_t mask = image.BlockMask();
  forEachTilePiece(image, whole, [&](SBlockPack& pack, const sBox& piece) {
    if (!pack.commit) return;
    for (int32_t y = piece.y; y < piece.y + piece.h; y++) {
      uint8_t* px = alphaAt(pack, mask, piece.x, y);
      uint8_t* rec = ByteRectItem(r, piece.x, y);
      for (int32_t i = 0; i < piece.w; i++)
        std::swap(px[4 * i], rec[i]);
    }
  });
  image.shrinkMemory(false);
  return true;
}
