/*
 * Builds and frees the tile grid of CBlockImage, gives tile memory from the image's slabs and
 * takes it back, finds tiles, aligns boxes to tiles and copies tile for tile. Failed commits are
 * counted per thread in tCommitFailures. CCommitWarningScope and CCommitFailureHandOver nest
 * through tScopeDepth, so the memory warning shows once when the outermost scope closes, while a
 * failure outside any scope warns at once. A gate, swapped atomically for the whole process, can
 * refuse tile memory before the slabs are asked. The constructor sets the tile edge before the
 * size because setImageSize derives unitBytes and repSize from BLOCK_UNIT.
 */
#include "main/raster/blocks.h"

#include <atomic>
#include <cstring>
#include <new>

#include "main/raster/dynArray.h"
#include "main/raster/numeric.h"
#include "main/raster/rectClip.h"
#include "main/raster/rectConvert.h"
#include "main/raster/rectFit.h"
#include "main/raster/rounding.h"
#include "main/raster/warning.h"

namespace {

// Shown by reportCommitFailure, by NoteCommitFailures and by the destructor of the outermost
// CCommitWarningScope.
constexpr const char* kCommitFailedMessage = "メモリ不足により障害が発生しました";

// The failed commits of this thread: how many scopes are open and how many
// commits failed since the thread began.
thread_local int32_t tScopeDepth = 0;
thread_local int64_t tCommitFailures = 0;

// Loaded with acquire and replaced by an acq_rel exchange, so a gate installed on one thread is
// seen by commits on other threads.
std::atomic<detail::fptrTileMemoryGate> gTileMemoryGate{nullptr};

// The failure is counted even with no scope open. Only a failure with no open scope warns at once;
// inside a scope the count alone carries it.
void reportCommitFailure() {
  ++tCommitFailures;
  if (tScopeDepth == 0) ShowWarning(kCommitFailedMessage);
}

bool tileMemoryAllowed(uint64_t bytes) {
  const detail::fptrTileMemoryGate gate = gTileMemoryGate.load(std::memory_order_acquire);
  // A refusal takes the same path in commitBlock as slabs that give no memory.
  return gate == nullptr || gate(bytes);
}

// Ceiling of v / u for v >= 0, in 64 bits.
int64_t tilesFor(int32_t v, int32_t u) {
  // Example: v = 100 and u = 32 give (100 + 31) / 32 = 4 tiles. The 64-bit sum keeps v near
  // INT32_MAX from overflowing. A negative v gives 0 or less, which setImageSize clamps to 0.
  return (int64_t{v} + u - 1) / u;
}

}  // namespace

// ---------------------------------------------------------------------------
// CCommitWarningScope

CCommitWarningScope::CCommitWarningScope() : FStartCount(tCommitFailures) {
  // FStartCount is read in the initializer, so failures() counts only commits that fail while this
  // scope is open.
  ++tScopeDepth;
}

CCommitWarningScope::~CCommitWarningScope() {
  --tScopeDepth;
  // Only the outermost scope warns. An inner scope leaves its failures in tCommitFailures, where
  // the outer scope's comparison still sees them.
  if (tScopeDepth == 0 && tCommitFailures != FStartCount) ShowWarning(kCommitFailedMessage);
}

int32_t CCommitWarningScope::failures() const {
  // Includes failures of nested scopes and counts added by NoteCommitFailures, narrowed to 32
  // bits.
  return int32_t(tCommitFailures - FStartCount);
}

CCommitFailureHandOver::CCommitFailureHandOver(std::atomic<int64_t>& sum)
    : FSum(sum), FStartCount(tCommitFailures) {
  ++tScopeDepth;
}

CCommitFailureHandOver::~CCommitFailureHandOver() {
  --tScopeDepth;
  const int64_t failed = tCommitFailures - FStartCount;
  // The thread's count is reset to where it started, so a scope on this thread does not see these
  // failures and they are counted only once, through sum. A handover never warns, even at depth 0.
  tCommitFailures = FStartCount;
  if (failed != 0) FSum.fetch_add(failed, std::memory_order_relaxed);
}

void NoteCommitFailures(int64_t count) {
  // Zero or negative counts do nothing, so the sum can be passed on without checking it first.
  if (count <= 0) return;
  tCommitFailures += count;
  if (tScopeDepth == 0) ShowWarning(kCommitFailedMessage);
}

detail::fptrTileMemoryGate detail::SetTileMemoryGate(fptrTileMemoryGate gate) {
  // The previous gate is returned so that a test can put it back.
  return gTileMemoryGate.exchange(gate, std::memory_order_acq_rel);
}

// ---------------------------------------------------------------------------
// Construction and life

CBlockImage::CBlockImage(int32_t w, int32_t h, uint32_t b, int32_t u)
    : enable(false),
      unitBytes(0),
      pixelBytes(0),
      FPSZ(&imageSize),
      unitSize{0, 0},
      BLOCK_UNIT(0),
      BLOCK_UNIT_MASK(0),
      BLOCK_SHIFT(0),
      imageSize{0, 0},
      repSize{0, 0},
      FMemoryPool(nullptr),
      FTotalCommitSize(0) {
  // setBlockUnit must run first, because setImageSize reads BLOCK_UNIT.
  setBlockUnit(u);
  setImageSize(w, h, b);
}

CBlockImage::~CBlockImage() {
  freeBlocks();
}

void CBlockImage::initBlockUnit() {
  setBlockUnit(32);
}

void CBlockImage::setBlockUnit(int32_t u) {
  BLOCK_UNIT = u;
  BLOCK_UNIT_MASK = u - 1;
  // Example: u = 32 gives mask 31 and shift 5. Masks and shifts are only right when u is a power
  // of two.
  BLOCK_SHIFT = Log2Floor(uint32_t(u));
  unitSize = sSize{u, u};
}

void CBlockImage::setImageSize(int32_t w, int32_t h, uint32_t b) {
  enable = false;
  pixelBytes = b;
  // Example: 32 x 32 tiles of 4-byte pixels take 4096 bytes each.
  unitBytes = uint32_t(BLOCK_UNIT) * uint32_t(BLOCK_UNIT) * b;
  imageSize = sSize{w, h};
  FPSZ = &imageSize;
  // Negative sizes give no tiles; initBlocks refuses them.
  repSize = sSize{int32_t(std::max<int64_t>(0, tilesFor(w, BLOCK_UNIT))),
                  int32_t(std::max<int64_t>(0, tilesFor(h, BLOCK_UNIT)))};
  // The records are dropped without decommitting, so Resize calls freeBlocks first.
  blkArray.clear();
  blkArray.shrink_to_fit();
  FTotalCommitSize = 0;
}

bool CBlockImage::initBlocks() {
  // An image with no pixels gets no grid and stays disabled.
  if (imageSize.x <= 0 || imageSize.y <= 0 || BLOCK_UNIT <= 0) return false;
  const uint64_t count = uint64_t(repSize.x) * uint64_t(repSize.y);
  // The count and its byte size are checked before resizing, so an oversized grid answers false
  // instead of trying the allocation.
  if (count * sizeof(SBlockPack) > kTryGetMemLimit || count > uint64_t(INT32_MAX)) return false;
  try {
    blkArray.resize(size_t(count));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The slabs get the tile byte size and the record count before any tile can be committed.
  tileSlabs_.SetTileShape(unitBytes, size_t(count));
  SBlockPack* pack = blkArray.data();
  for (int32_t row = 0; row < repSize.y; ++row) {
    for (int32_t col = 0; col < repSize.x; ++col, ++pack) {
      // Example: with edge 32 and width 100, column 3 starts at x = 96. Its box is 4 wide, while
      // its memory stays 32 wide.
      const int32_t x = col * BLOCK_UNIT;
      const int32_t y = row * BLOCK_UNIT;
      pack->bpos = TPoint{col, row};
      pack->size = unitSize;
      pack->box =
          sBox{x, y, std::min(BLOCK_UNIT, imageSize.x - x), std::min(BLOCK_UNIT, imageSize.y - y)};
      pack->commit = false;
      // A default background only; createBlockObj in a subclass can set its own, since obj was
      // just reset.
      pack->bgCol.all = 0x00FFFFFFu;
      pack->vAddr = nullptr;
      pack->vLength = unitBytes;
      pack->obj.reset();
      if (!createBlockObj(*pack)) {
        // A grid that is not complete is no grid: lookups find nothing.
        freeBlocks();
        return false;
      }
    }
  }
  return true;
}

void CBlockImage::freeBlocks() {
  // Each tile's memory goes back to the slabs before the slabs are released.
  for (SBlockPack& pack : blkArray) {
    decommitBlock(pack);
    pack.obj.reset();
  }
  blkArray.clear();
  blkArray.shrink_to_fit();
  tileSlabs_.Release();
}

bool CBlockImage::Resize(int32_t w, int32_t h) {
  freeBlocks();
  imageSize = sSize{0, 0};
  enable = false;
  // pixelBytes and the tile edge are kept; only the size and the grid change.
  setImageSize(w, h, pixelBytes);
  enable = initBlocks();
  return isEnable();
}

// ---------------------------------------------------------------------------
// Tile memory

bool CBlockImage::commitBlock(SBlockPack& pack) {
  // A tile that is already committed takes no memory and counts no failure.
  if (pack.commit) return true;
  uint8_t* p = nullptr;
  // When the gate refuses, the slabs are not asked.
  if (tileMemoryAllowed(pack.vLength)) p = tileSlabs_.Take();
  if (p == nullptr) {
    pack.vAddr = nullptr;
    reportCommitFailure();
    return false;
  }
  pack.vAddr = p;
  pack.commit = true;
  // Adds unitBytes, the same amount decommitBlock subtracts, so the total stays committed tiles
  // times BlockBytes.
  FTotalCommitSize.fetch_add(unitBytes, std::memory_order_relaxed);
  return true;
}

bool CBlockImage::decommitBlock(SBlockPack& pack) {
  // A record without memory gives nothing back and leaves the total unchanged.
  if (pack.vAddr != nullptr && pack.commit) {
    pack.commit = false;
    tileSlabs_.Give(pack.vAddr);
    FTotalCommitSize.fetch_sub(unitBytes, std::memory_order_relaxed);
  }
  pack.vAddr = nullptr;
  return true;
}

int32_t CBlockImage::getCommitBlockCount() const {
  // Every record is scanned, so the cost grows with the grid, not with the committed tiles.
  int32_t n = 0;
  for (const SBlockPack& pack : blkArray)
    n += pack.commit ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------
// Tile lookup

SBlockPack* CBlockImage::seekBlockBP(int32_t col, int32_t row, bool need) {
  if (blkArray.empty() || !InBounds(col, row, repSize.x, repSize.y)) return nullptr;
  // Records are stored row by row: with 4 columns, tile (1, 2) is record 1 + 2 * 4 = 9.
  SBlockPack& pack = blkArray[size_t(col) + size_t(row) * size_t(repSize.x)];
  if (need) commitBlock(pack);
  return &pack;
}

const SBlockPack* CBlockImage::seekBlockBP(int32_t col, int32_t row) const {
  if (blkArray.empty() || !InBounds(col, row, repSize.x, repSize.y)) return nullptr;
  return &blkArray[size_t(col) + size_t(row) * size_t(repSize.x)];
}

sRect CBlockImage::getValidateBlock() const {
  // Starts inverted, with x0 = repSize.x and x1 = 0, so the first committed tile sets all four
  // edges. With none committed, the rectangle stays empty.
  sRect r{repSize.x, repSize.y, 0, 0};
  for (const SBlockPack& pack : blkArray) {
    if (!pack.commit) continue;
    r.x0 = std::min(r.x0, pack.bpos.x);
    r.y0 = std::min(r.y0, pack.bpos.y);
    r.x1 = std::max(r.x1, pack.bpos.x + 1);
    r.y1 = std::max(r.y1, pack.bpos.y + 1);
  }
  return r;
}

// ---------------------------------------------------------------------------
// Clipping and alignment

bool CBlockImage::clipping(sRect& rect) const {
  return SRectIntersect(rect, SRectFromSize(imageSize));
}

bool CBlockImage::clipping(sBox& box) const {
  return SBoxIntersectRect(box, SRectFromSize(imageSize));
}

void CBlockImage::convToBlockOffset(TPoint& pos) const {
  // Example: with edge 32, (70, 33) becomes (6, 1).
  pos.x &= BLOCK_UNIT_MASK;
  pos.y &= BLOCK_UNIT_MASK;
}

namespace {

void growBoxToTiles(sBox& box, int32_t unit) {
  const int32_t mask = unit - 1;
  const int32_t x0 = box.x & ~mask;
  const int32_t y0 = box.y & ~mask;
  // Example: unit 32 and box x = 10, w = 30: x0 = 0 and w = (40 + 31 - 0) & ~31 = 64, covering
  // tiles 0 and 1.
  box.w = detail::WrapSub(detail::WrapAdd(detail::WrapAdd(box.x, box.w), mask), x0) & ~mask;
  box.h = detail::WrapSub(detail::WrapAdd(detail::WrapAdd(box.y, box.h), mask), y0) & ~mask;
  box.x = x0;
  box.y = y0;
}

}  // namespace

void CBlockImage::convToBlockBound(sBox& box) const {
  growBoxToTiles(box, BLOCK_UNIT);
}

void CBlockImage::AlignBoxTo32(sBox& box) {
  growBoxToTiles(box, 32);
}

bool CBlockImage::blkpkCheckAll(const SBlockPack& pack, const sBox& box) const {
  // Example: edge 32 and image width 100: the piece (96, 0, 4, 32) covers the whole of column 3
  // when that tile's box is 4 x 32.
  return (box.x & BLOCK_UNIT_MASK) == 0 && (box.y & BLOCK_UNIT_MASK) == 0 && box.w == pack.box.w &&
         box.h == pack.box.h;
}

// ---------------------------------------------------------------------------
// Area walkers with callbacks

bool CBlockImage::filterArea(sBox& box, intptr_t first, intptr_t second, fptrBlkFlt fnFlt) {
  // The callback and its two values are wrapped in a lambda for the template walker, which brings
  // the clipping and the warning scope.
  return filterArea(
      box, [&](CBlockImage& image, const sBox& piece) { fnFlt(image, piece, first, second); });
}

bool CBlockImage::effectAreaTo(CDibCore& dst, TPoint& dstPos, sBox& srcBox, intptr_t first,
                               intptr_t second, fptrBlkEfctTo fnEffectTo) const {
  return effectAreaTo(dst, dstPos, srcBox,
                      [&](CDibCore& d, const CBlockImage& image, const TPoint& pos,
                          const sBox& piece) { fnEffectTo(d, image, pos, piece, first, second); });
}

bool CBlockImage::effectAreaFrom(const CDibCore& src, TPoint& dstPos, sBox& srcBox, intptr_t first,
                                 intptr_t second, fptrBlkEfctFrom fnEffectFrom) {
  return effectAreaFrom(
      src, dstPos, srcBox,
      [&](CBlockImage& image, const CDibCore& s, const TPoint& pos, const sBox& piece) {
        fnEffectFrom(image, s, pos, piece, first, second);
      });
}

bool CBlockImage::effectArea(const CBlockImage& src, TPoint& dstPos, sBox& srcBox, intptr_t first,
                             intptr_t second, fptrBlkEfct fnEffect) {
  return effectArea(src, dstPos, srcBox,
                    [&](CBlockImage& image, const CBlockImage& s, const TPoint& pos,
                        const sBox& piece) { fnEffect(image, s, pos, piece, first, second); });
}

// ---------------------------------------------------------------------------
// Tile-for-tile copies

bool CBlockImage::copyBlockPack(SBlockPack& dst, const SBlockPack& src) {
  // A source tile of another size would be read past its end.
  if (src.commit && src.vLength != dst.vLength) return false;
  bool ok;
  if (src.commit) {
    ok = commitBlock(dst);
    // The whole tile memory is copied, including the part past the image edge.
    if (ok) std::memcpy(dst.vAddr, src.vAddr, unitBytes);
  } else {
    // The destination ends up uncommitted; copying bgCol next makes it read like the source.
    ok = decommitBlock(dst);
  }
  dst.bgCol = src.bgCol;
  return ok;
}

bool CBlockImage::simpleCopy(const CBlockImage& src) {
  if (!isEnable() || !src.isEnable()) return false;
  // Images of another kind or tile edge cannot be copied tile for tile.
  if (src.unitBytes != unitBytes || src.BLOCK_UNIT != BLOCK_UNIT) return false;
  // One warning covers the whole copy, however many tiles fail.
  CCommitWarningScope oneWarning;
  // Only the grid both images share is copied; other tiles of this image keep their content.
  const int32_t cols = std::min(repSize.x, src.repSize.x);
  const int32_t rows = std::min(repSize.y, src.repSize.y);
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t col = 0; col < cols; ++col) {
      // Returns at the first failed commit; tiles copied before it stay copied.
      if (!copyBlockPack(*seekBlockBP(col, row, false), *src.seekBlockBP(col, row))) return false;
    }
  }
  return true;
}

bool CBlockImage::simpleCopy(const CBlockImage& src, TPoint dpos, sBox box) {
  if (!isEnable() || !src.isEnable()) return false;
  if (src.unitBytes != unitBytes || src.BLOCK_UNIT != BLOCK_UNIT) return false;
  if (!ClipBlitBox(imageSize, src.imageSize, dpos, box)) return false;
  // Example: edge 32 and box (40, 10, 20, 20) grow to (32, 0, 32, 32), one whole tile.
  convToBlockBound(box);
  CCommitWarningScope oneWarning;
  const int32_t sc = box.x >> BLOCK_SHIFT;
  const int32_t sr = box.y >> BLOCK_SHIFT;
  // Only dpos's tile index is used: dpos (50, 5) with shift 5 maps onto tile (1, 0).
  const int32_t dc = dpos.x >> BLOCK_SHIFT;
  const int32_t dr = dpos.y >> BLOCK_SHIFT;
  const int32_t cols = box.w >> BLOCK_SHIFT;
  const int32_t rows = box.h >> BLOCK_SHIFT;
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j < cols; ++j) {
      const SBlockPack* s = src.seekBlockBP(sc + j, sr + i);
      SBlockPack* d = seekBlockBP(dc + j, dr + i, false);
      // A box straddling a source tile edge can reach past the destination's
      // grid when dpos is off the tile grid; there is nothing to copy into.
      if (s == nullptr || d == nullptr) continue;
      if (!copyBlockPack(*d, *s)) return false;
    }
  }
  return true;
}
