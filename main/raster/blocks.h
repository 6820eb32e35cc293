// The base of the tiled images: a grid of square tiles whose edge is a power of
// two, one record per tile. A tile has no memory until something writes into
// it (it is then committed); every pixel of an uncommitted tile reads as the
// tile's background value. A tile whose pixels have all become equal can give
// its memory back and keep only that value, so large layers that are mostly
// empty or uniform cost almost nothing.
//
// Rules every operation on a tiled image keeps:
// - Reading never commits a tile: readers take bgCol for uncommitted tiles.
// - Writing commits the tile first (filled with its bgCol); a piece whose tile
//   cannot be committed is not written.
// - An operation that would leave a whole tile uniform changes the tile's
//   background value instead of committing it.
// - A failed commit shows "メモリ不足により障害が発生しました" once per operation
//   (see CCommitWarningScope) and leaves the tile uncommitted.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "main/raster/channel.h"
#include "main/raster/colorRec.h"
#include "main/raster/geomRecords.h"
#include "main/raster/rawMemory.h"
#include "main/raster/rectFit.h"
#include "main/raster/tileSlabs.h"

class CBlockImage;
class TMemoryPool;

// The record of one tile. vAddr is non-null exactly when commit is true.
struct SBlockPack {
  TPoint bpos;  // tile column and tile row
  // The tile's memory is always size.x x size.y pixels (the tile edge), also
  // at the right and bottom edges of the image.
  sSize size;
  // The tile's pixels inside the image; edge tiles have a smaller box than
  // their memory. The memory beyond the image edge exists, is filled with the
  // background at commit and takes part in whole-tile scans.
  sBox box;
  bool commit;
  // The value of every pixel of an uncommitted tile and the value its memory
  // is filled with at commit; the 8-bit image uses only the lowest byte.
  sBGRA bgCol;
  // vLength bytes, rows of size.x pixels top-down, each row right after the
  // previous; nullptr while uncommitted.
  uint8_t* vAddr;
  uint32_t vLength;
  // The tile view (TVMTC or TVChannel) through which the tile's memory is
  // handled as a small image. Present for every tile once the grid is built.
  std::unique_ptr<CDibCore> obj;
};
using psBlockPack = SBlockPack*;

// The tile view: an image of class TImage (TMTC, TChannel) over one tile's
// memory and the owning tiled image's shared row table. It owns neither. Its
// size is the full tile edge, also for edge tiles; without memory (an
// uncommitted tile) it is not enabled.
template <class TImage>
class TTileView : public TImage {
 public:
  TTileView(SBlockPack& pack, int32_t* rowTable) : blockPack(&pack) {
    this->m_dwWidth = pack.size.x;
    this->m_dwHeight = pack.size.y;
    this->m_pBuffer = pack.vAddr;
    this->m_pTable = rowTable;
  }
  ~TTileView() override { TTileView::freeMembers(); }

  // Forgets buffer and table and sets the size to 0, freeing nothing.
  void freeMembers() override {
    this->m_pBuffer = nullptr;
    this->m_pTable = nullptr;
    this->m_dwWidth = 0;
    this->m_dwHeight = 0;
  }
  using TImage::Resize;
  // A tile view keeps its size: always false, nothing changes.
  bool Resize(int32_t /*x*/, int32_t /*y*/) override { return false; }
  uint64_t getImageDataBytes() const override { return blockPack->vLength; }
  int32_t getSkipLineSize() const override { return blockPack->size.x; }

  // Binds the view to the tile's memory.
  void commit(uint8_t* buffer) { this->m_pBuffer = buffer; }
  // Unbinds it, returning the memory.
  uint8_t* decommit() { return std::exchange(this->m_pBuffer, nullptr); }

  [[nodiscard]] SBlockPack* BlockPack() const { return blockPack; }

 private:
  SBlockPack* blockPack;
};

// Per-piece callbacks of the area walkers. Positions are whole-image
// coordinates (convert with BlockMask); first and second are the caller's
// values passed through unchanged. Their results are ignored.
using fptrBlkFlt = void (*)(CBlockImage& image, const sBox& box, intptr_t first, intptr_t second);
using fptrBlkEfctTo = void (*)(CDibCore& dst, const CBlockImage& image, const TPoint& dpos,
                               const sBox& sbox, intptr_t first, intptr_t second);
using fptrBlkEfctFrom = void (*)(CBlockImage& image, const CDibCore& src, const TPoint& dpos,
                                 const sBox& sbox, intptr_t first, intptr_t second);
using fptrBlkEfct = void (*)(CBlockImage& image, const CBlockImage& src, const TPoint& dpos,
                             const sBox& sbox, intptr_t first, intptr_t second);

// Groups the failed tile commits of one operation so that the memory warning
// is shown once for the operation instead of once per tile. While a scope
// exists on a thread, failed commits on that thread are only counted; when the
// outermost scope ends and anything failed inside it, the memory warning
// ("メモリ不足により障害が発生しました") is shown once. A failed commit outside
// any scope warns at once.
//
// Every area walker of CBlockImage opens a scope, so an operation built on a
// walker warns once by itself. An operation with its own loop over tiles (or
// that calls several walkers) opens one scope at its top:
//
//   bool CBlockVMTC::someOperation(...) {
//     CCommitWarningScope oneWarning;
//     ... commits through seekBlock / seekBlockBP / commitBlock ...
//   }
//
// failures() tells how many commits failed since this scope began, for
// operations that must stop or answer false after a failure.
class CCommitWarningScope {
 public:
  CCommitWarningScope();
  ~CCommitWarningScope();
  CCommitWarningScope(const CCommitWarningScope&) = delete;
  CCommitWarningScope& operator=(const CCommitWarningScope&) = delete;

  [[nodiscard]] int32_t failures() const;

 private:
  int64_t FStartCount;
};

// The failed commits of a part of an operation that may run on another
// thread (a band of a band pool job). While one exists, failed commits on its
// thread are counted and not warned; when it ends it takes them out of its
// thread's count and adds them to sum. The operation, on its own thread, then
// passes the sum to NoteCommitFailures inside its CCommitWarningScope, so it
// still warns once, on the thread that asked for it.
class CCommitFailureHandOver {
 public:
  explicit CCommitFailureHandOver(std::atomic<int64_t>& sum);
  ~CCommitFailureHandOver();
  CCommitFailureHandOver(const CCommitFailureHandOver&) = delete;
  CCommitFailureHandOver& operator=(const CCommitFailureHandOver&) = delete;

 private:
  std::atomic<int64_t>& FSum;
  int64_t FStartCount;
};

// Counts failed commits made elsewhere as made on this thread: inside a
// CCommitWarningScope they count in its failures() and its one warning;
// outside any, a count above 0 warns at once.
void NoteCommitFailures(int64_t count);

namespace detail {
// Called before tile memory is requested; answering false makes the request
// fail as an exhausted allocator would. Tests install one to exercise the
// failure paths; nullptr (the default) lets every request go ahead. Returns
// the gate it replaces.
using fptrTileMemoryGate = bool (*)(uint64_t bytes);
fptrTileMemoryGate SetTileMemoryGate(fptrTileMemoryGate gate);
}  // namespace detail

class CBlockImage {
 public:
  CBlockImage(const CBlockImage&) = delete;
  CBlockImage& operator=(const CBlockImage&) = delete;
  // Frees tile memory and views through the base operations. A subclass whose
  // decommitBlock does more calls freeBlocks from its own destructor.
  virtual ~CBlockImage();

  // ---- Virtual operations, in the order the subclasses override them.

  // The grid was built completely.
  virtual bool isEnable() const { return enable; }
  // Sets the default tile edge: 32 here, 64 for the 8-bit image.
  virtual void initBlockUnit();
  // Gives the tile memory of vLength bytes; true at once when committed. On
  // failure the tile stays uncommitted with vAddr nullptr and the failure is
  // reported (CCommitWarningScope). Subclasses bind the view and fill the
  // memory with bgCol after the base commit. The memory comes from the image's
  // slabs (tileSlabs.h): a tile given back by decommitBlock is taken again by
  // a later commit, and the slabs go with the grid.
  virtual bool commitBlock(SBlockPack& pack);
  // Takes the memory back; always true. bgCol is kept: callers that decommit
  // set the background they want.
  virtual bool decommitBlock(SBlockPack& pack);
  // Creates the tile's view object.
  virtual bool createBlockObj(SBlockPack& pack) = 0;
  // The address of pixel (x, y) in its tile's memory, committing the tile
  // first when need is true; nullptr outside the grid or without memory.
  virtual uint8_t* seekPixelPtr(int32_t x, int32_t y, bool need) = 0;
  // The record of the tile holding (x, y), committing it when need is true;
  // nullptr outside the grid (any negative coordinate is outside).
  virtual SBlockPack* seekBlock(int32_t x, int32_t y, bool need) = 0;

  // ---- Size and memory.

  // Discards every pixel and rebuilds the grid for w x h with the same tile
  // edge; every tile comes back uncommitted with the subclass's initial
  // background. Returns the new isEnable.
  bool Resize(int32_t w, int32_t h);
  // Bytes of tile memory committed: BlockBytes times getCommitBlockCount. The
  // slabs may hold more, for tiles decommitted since.
  [[nodiscard]] uint64_t getImageDataBytes() const {
    return FTotalCommitSize.load(std::memory_order_relaxed);
  }
  [[nodiscard]] int32_t getCommitBlockCount() const;
  // Stored only; tile memory never comes from the pool.
  void setMemoryPool(TMemoryPool* pool) { FMemoryPool = pool; }

  // ---- Tile lookup. Indices are compared unsigned, so negative ones are
  // outside.

  // The record of tile (col, row); with need, commitBlock runs first and a
  // record whose commit failed is still returned, uncommitted.
  SBlockPack* seekBlockBP(int32_t col, int32_t row, bool need);
  // Read-only lookups: never commit.
  [[nodiscard]] const SBlockPack* seekBlockBP(int32_t col, int32_t row) const;
  [[nodiscard]] const SBlockPack* seekBlock(int32_t x, int32_t y) const {
    return seekBlockBP(int32_t(uint32_t(x) >> BLOCK_SHIFT), int32_t(uint32_t(y) >> BLOCK_SHIFT));
  }
  // Tile (0, 0); the records follow row by row, repSize.x per row. nullptr
  // for an image without a grid.
  SBlockPack* getBlockBase() { return blkArray.empty() ? nullptr : blkArray.data(); }
  const SBlockPack* getBlockBase() const { return blkArray.empty() ? nullptr : blkArray.data(); }
  [[nodiscard]] int32_t getBlockCount() const { return int32_t(blkArray.size()); }
  // The smallest tile rectangle (right and bottom exclusive) holding every
  // committed tile; (repSize.x, repSize.y, 0, 0) when none is.
  [[nodiscard]] sRect getValidateBlock() const;

  // ---- Clipping and alignment.

  // Intersection with (0, 0, width, height); false when empty.
  bool clipping(sRect& rect) const;
  bool clipping(sBox& box) const;
  // The point's offset inside its tile.
  void convToBlockOffset(TPoint& pos) const;
  // Grows the box outward to whole tiles.
  void convToBlockBound(sBox& box) const;
  // The same growth for a fixed edge of 32, without an image: the boxes the
  // undo records save follow the 32-pixel tiles of layers.
  static void AlignBoxTo32(sBox& box);
  // True when the piece starts at the tile's origin and has exactly the size
  // of the tile's box: it covers every valid pixel of the tile.
  [[nodiscard]] bool blkpkCheckAll(const SBlockPack& pack, const sBox& box) const;

  // ---- Area walkers. Each clips first (false, no callback, when nothing is
  // left), then cuts the work into pieces that never cross a tile edge and
  // calls the callback once per piece: row by row, top to bottom, left to
  // right within a row. Each walk is one operation for the memory warning.

  // Pieces of box (clipped in place) following this image's tiles.
  bool filterArea(sBox& box, intptr_t first, intptr_t second, fptrBlkFlt fnFlt);
  // This image is the source, dst a plain image; pieces follow this image's
  // tiles. srcBox and dstPos are clipped together (ClipBlitBox).
  bool effectAreaTo(CDibCore& dst, TPoint& dstPos, sBox& srcBox, intptr_t first, intptr_t second,
                    fptrBlkEfctTo fnEffectTo) const;
  // This image is the destination, src a plain image; pieces follow this
  // image's tiles.
  bool effectAreaFrom(const CDibCore& src, TPoint& dstPos, sBox& srcBox, intptr_t first,
                      intptr_t second, fptrBlkEfctFrom fnEffectFrom);
  // This image is the destination, src another tiled image; pieces follow the
  // source's tiles and each of those again this image's tiles.
  bool effectArea(const CBlockImage& src, TPoint& dstPos, sBox& srcBox, intptr_t first,
                  intptr_t second, fptrBlkEfct fnEffect);

  // The same walkers with any callable in place of the callback and its two
  // values: fn (image, piece box), fn (dst, image, piece dpos, piece box), ...
  template <class F>
  bool filterArea(sBox& box, F&& fn);
  template <class F>
  bool effectAreaTo(CDibCore& dst, TPoint& dstPos, sBox& srcBox, F&& fn) const;
  template <class F>
  bool effectAreaFrom(const CDibCore& src, TPoint& dstPos, sBox& srcBox, F&& fn);
  template <class F>
  bool effectArea(const CBlockImage& src, TPoint& dstPos, sBox& srcBox, F&& fn);

  // ---- Tile-for-tile copies between images of the same kind and tile edge.

  // A committed source: dst committed and the whole tile memory copied (also
  // beyond the image edge). An uncommitted one: dst decommitted. Then dst's
  // bgCol = src's. Returns the commit or decommit result; false, nothing
  // changed, for a committed source of another tile size. dst is a record of
  // this image.
  bool copyBlockPack(SBlockPack& dst, const SBlockPack& src);
  // copyBlockPack for every tile both grids have; false unless both images
  // are enabled, or at the first failed commit.
  bool simpleCopy(const CBlockImage& src);
  // The clipped box grown to whole tiles; source tile (box.x >> shift + j,
  // box.y >> shift + i) into tile (dpos.x >> shift + j, dpos.y >> shift + i)
  // of this image, so a dpos off the tile grid acts as the origin of its tile.
  // Destination tiles beyond this image's grid are skipped. False unless both
  // are enabled and something is left, or at the first failed commit.
  bool simpleCopy(const CBlockImage& src, TPoint dpos, sBox box);

  // ---- Properties.

  [[nodiscard]] int32_t Width() const { return imageSize.x; }
  [[nodiscard]] int32_t Height() const { return imageSize.y; }
  [[nodiscard]] const sSize* PSZ() const { return FPSZ; }
  [[nodiscard]] Cardinal BlockBytes() const { return unitBytes; }
  [[nodiscard]] sSize BlockSize() const { return unitSize; }
  [[nodiscard]] sSize RepeatSize() const { return repSize; }
  [[nodiscard]] int32_t BlockUnitSize() const { return BLOCK_UNIT; }
  [[nodiscard]] int32_t BlockMask() const { return BLOCK_UNIT_MASK; }
  [[nodiscard]] int32_t BlockShift() const { return BLOCK_SHIFT; }
  [[nodiscard]] TMemoryPool* MemoryPool() const { return FMemoryPool; }
  [[nodiscard]] uint32_t PixelBytes() const { return pixelBytes; }

 protected:
  // w x h pixels of b bytes in tiles of edge u (a power of two). The subclass
  // constructor builds the grid with initBlocks and stores the result in
  // enable.
  CBlockImage(int32_t w, int32_t h, uint32_t b, int32_t u);

  void setBlockUnit(int32_t u);
  void setImageSize(int32_t w, int32_t h, uint32_t b);
  // Builds every record and its view (createBlockObj); false when the grid
  // cannot be had, when a view cannot be created, and for an image without
  // pixels.
  bool initBlocks();
  // decommitBlock and view release for every record, then the grid.
  void freeBlocks();

  // Walks box (inside the grid) in pieces that never cross an edge of tiles
  // whose edge is 1 << shift: fn (x, y, w, h), row by row.
  template <class F>
  static void walkPieces(const sBox& box, int32_t shift, F&& fn);

  bool enable;
  uint32_t unitBytes;
  uint32_t pixelBytes;
  const sSize* FPSZ;
  sSize unitSize;
  int32_t BLOCK_UNIT;
  int32_t BLOCK_UNIT_MASK;
  int32_t BLOCK_SHIFT;
  sSize imageSize;
  sSize repSize;
  std::vector<SBlockPack> blkArray;
  TMemoryPool* FMemoryPool;
  // Atomic so that the bands of one operation may commit and release
  // different tiles of the image at the same time.
  std::atomic<uint64_t> FTotalCommitSize;

 private:
  detail::TileSlabs tileSlabs_;
};

// ---------------------------------------------------------------------------
// Walker templates.

template <class F>
void CBlockImage::walkPieces(const sBox& box, int32_t shift, F&& fn) {
  const int32_t unit = int32_t(1) << shift;
  const int32_t mask = unit - 1;
  const int32_t x1 = box.x + box.w;
  const int32_t y1 = box.y + box.h;
  for (int32_t y = box.y; y < y1;) {
    const int32_t h = std::min(unit - (y & mask), y1 - y);
    for (int32_t x = box.x; x < x1;) {
      const int32_t w = std::min(unit - (x & mask), x1 - x);
      fn(x, y, w, h);
      x += w;
    }
    y += h;
  }
}

template <class F>
bool CBlockImage::filterArea(sBox& box, F&& fn) {
  if (!clipping(box)) return false;
  CCommitWarningScope oneWarning;
  walkPieces(box, BLOCK_SHIFT, [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    const sBox piece{x, y, w, h};
    fn(*this, piece);
  });
  return true;
}

template <class F>
bool CBlockImage::effectAreaTo(CDibCore& dst, TPoint& dstPos, sBox& srcBox, F&& fn) const {
  if (!ClipBlitBox(*dst.PSZ(), imageSize, dstPos, srcBox)) return false;
  CCommitWarningScope oneWarning;
  const int32_t dx = dstPos.x - srcBox.x;
  const int32_t dy = dstPos.y - srcBox.y;
  walkPieces(srcBox, BLOCK_SHIFT, [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    const TPoint pos{x + dx, y + dy};
    const sBox piece{x, y, w, h};
    fn(dst, *this, pos, piece);
  });
  return true;
}

template <class F>
bool CBlockImage::effectAreaFrom(const CDibCore& src, TPoint& dstPos, sBox& srcBox, F&& fn) {
  if (!ClipBlitBox(imageSize, *src.PSZ(), dstPos, srcBox)) return false;
  CCommitWarningScope oneWarning;
  // Pieces follow this image's tiles, so the walk runs in its coordinates.
  const int32_t sx = srcBox.x - dstPos.x;
  const int32_t sy = srcBox.y - dstPos.y;
  const sBox dstBox{dstPos.x, dstPos.y, srcBox.w, srcBox.h};
  walkPieces(dstBox, BLOCK_SHIFT, [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    const TPoint pos{x, y};
    const sBox piece{x + sx, y + sy, w, h};
    fn(*this, src, pos, piece);
  });
  return true;
}

template <class F>
bool CBlockImage::effectArea(const CBlockImage& src, TPoint& dstPos, sBox& srcBox, F&& fn) {
  if (!ClipBlitBox(imageSize, src.imageSize, dstPos, srcBox)) return false;
  CCommitWarningScope oneWarning;
  const int32_t dx = dstPos.x - srcBox.x;
  const int32_t dy = dstPos.y - srcBox.y;
  const int32_t dstShift = BLOCK_SHIFT;
  walkPieces(srcBox, src.BLOCK_SHIFT, [&](int32_t x, int32_t y, int32_t w, int32_t h) {
    const sBox dstPiece{x + dx, y + dy, w, h};
    walkPieces(dstPiece, dstShift, [&](int32_t px, int32_t py, int32_t pw, int32_t ph) {
      const TPoint pos{px, py};
      const sBox piece{px - dx, py - dy, pw, ph};
      fn(*this, src, pos, piece);
    });
  });
  return true;
}

// ---------------------------------------------------------------------------
// The tiled images of one pixel type.

namespace detail {

// A pixel as the tiled images pass it: the byte of a mask, the $AARRGGBB of a
// layer pixel.
inline Cardinal CellValue(uint8_t cell) {
  return cell;
}
inline Cardinal CellValue(sBGRA cell) {
  return cell.all;
}
inline void SetCell(uint8_t& cell, Cardinal v) {
  cell = uint8_t(v & 0xFFu);
}
inline void SetCell(sBGRA& cell, Cardinal v) {
  cell.all = v;
}

}  // namespace detail

// What the 8-bit and the 32-bit tiled images share: pixels of type TCell
// (uint8_t or sBGRA) in tiles seen through views of class TView, one row
// table for every view, the life of a tile and the pixel lookups. A tile's
// background is kept in bgCol; the 8-bit image uses only its lowest byte.
template <class TView, class TCell>
class TTiledImage : public CBlockImage {
 public:
  // The views must give their memory back before the base frees the grid.
  ~TTiledImage() override { freeBlocks(); }

  // ---- Virtual operations of CBlockImage.

  bool isEnable() const override { return CBlockImage::isEnable() && !ytblArray.empty(); }
  bool commitBlock(SBlockPack& pack) override;
  bool decommitBlock(SBlockPack& pack) override;
  uint8_t* seekPixelPtr(int32_t x, int32_t y, bool need) override;
  SBlockPack* seekBlock(int32_t x, int32_t y, bool need) override {
    return seekBlockBP(int32_t(uint32_t(x) >> BLOCK_SHIFT), int32_t(uint32_t(y) >> BLOCK_SHIFT),
                       need);
  }
  using CBlockImage::seekBlock;

  // The view of a tile of this image.
  static TView& tileView(SBlockPack& pack) { return static_cast<TView&>(*pack.obj); }
  static const TView& tileView(const SBlockPack& pack) {
    return static_cast<const TView&>(*pack.obj);
  }

  // ---- Pixel access. None of the readers commits.

  // 0 outside the tile grid; the tile's background when uncommitted;
  // otherwise the stored pixel. Points beyond the image but inside the grid
  // read the tile memory beyond the image edge.
  [[nodiscard]] Cardinal getColor(int32_t x, int32_t y) const;
  // getColor for many reads close together: the tile of the last read is
  // kept, so reads that stay inside one tile look nothing up. Every read
  // answers what getColor answers while the grid and the tiles' commits stay
  // as they were for the reader's life.
  class TPixelReader {
   public:
    explicit TPixelReader(const TTiledImage& image) : image_(image) {}
    [[nodiscard]] Cardinal operator()(int32_t x, int32_t y) {
      const int32_t col = int32_t(uint32_t(x) >> image_.BLOCK_SHIFT);
      const int32_t row = int32_t(uint32_t(y) >> image_.BLOCK_SHIFT);
      if (col != col_ || row != row_) {
        pack_ = image_.seekBlockBP(col, row);
        col_ = col, row_ = row;
      }
      if (pack_ == nullptr) return 0;
      if (!pack_->commit) return detail::CellValue(BgCell(*pack_));
      const auto* p = reinterpret_cast<const TCell*>(pack_->vAddr);
      return detail::CellValue(p[size_t(y & image_.BLOCK_UNIT_MASK) * size_t(image_.BLOCK_UNIT) +
                                 size_t(x & image_.BLOCK_UNIT_MASK)]);
    }

   private:
    const TTiledImage& image_;
    // Column -1 is outside every grid, as the null record says.
    int32_t col_ = -1, row_ = -1;
    const SBlockPack* pack_ = nullptr;
  };
  // getColor with the point clamped into the image.
  [[nodiscard]] Cardinal PixelGet(int32_t x, int32_t y) const {
    TPoint p{x, y};
    ClampPointToSize(p, imageSize);
    return getColor(p.x, p.y);
  }
  // Commits the tile and stores col; nothing outside the grid or when the
  // commit fails.
  void setPixel(int32_t x, int32_t y, Cardinal col) {
    if (uint8_t* p = seekPixelPtr(x, y, true)) detail::SetCell(*reinterpret_cast<TCell*>(p), col);
  }
  // Commits the tile and returns the pixel's address; nullptr outside the
  // grid or when the commit fails.
  TCell* seekPixelNC(int32_t x, int32_t y) {
    return reinterpret_cast<TCell*>(seekPixelPtr(x, y, true));
  }
  // seekPixelNC with the point clamped into the image.
  TCell* seekPixel(int32_t x, int32_t y) {
    TPoint p{x, y};
    ClampPointToSize(p, imageSize);
    return seekPixelNC(p.x, p.y);
  }

  // Walks pixels x .. x + n - 1 of a row in runs that never cross a tile
  // edge: fn (pos, i, part) for the run of part pixels from pos = x + i.
  template <class F>
  void WalkRow(int32_t x, int32_t n, F&& fn) const {
    for (int32_t i = 0; i < n;) {
      const int32_t pos = x + i;
      const int32_t part = std::min(BLOCK_UNIT - (pos & BLOCK_UNIT_MASK), n - i);
      fn(pos, i, part);
      i += part;
    }
  }

  // ---- The area walkers of CBlockImage for operations that hand each piece
  // to a tile's view.

  // Into a plain image, this image only read: each piece goes to onTile
  // (view, destination point, box in the tile) when its tile is committed,
  // else to onBackground (destination box, the tile's background).
  template <class FTile, class FBackground>
  bool EachSourcePiece(CDibCore& dst, TPoint& dpos, sBox& box, const FTile& onTile,
                       const FBackground& onBackground) const {
    return effectAreaTo(
        dst, dpos, box, [&](CDibCore&, const CBlockImage&, const TPoint& pos, const sBox& piece) {
          const SBlockPack* pack = seekBlock(piece.x, piece.y);
          if (pack == nullptr) return;
          if (pack->commit) {
            TPoint p = pos;
            sBox b{piece.x & BLOCK_UNIT_MASK, piece.y & BLOCK_UNIT_MASK, piece.w, piece.h};
            onTile(tileView(*pack), p, b);
          } else {
            onBackground(sBox{pos.x, pos.y, piece.w, piece.h}, BgCell(*pack));
          }
        });
  }
  // From a plain image: each piece's tile is committed and handed to onTile
  // (view, point in the tile, source box); a piece whose tile cannot be
  // committed is passed over.
  template <class FTile>
  bool EachDestinationTile(const CDibCore& src, TPoint& dpos, sBox& box, const FTile& onTile) {
    return effectAreaFrom(
        src, dpos, box, [&](CBlockImage&, const CDibCore&, const TPoint& pos, const sBox& piece) {
          SBlockPack* pack = seekBlock(pos.x, pos.y, true);
          if (pack == nullptr || !pack->commit) return;
          TPoint p{pos.x & BLOCK_UNIT_MASK, pos.y & BLOCK_UNIT_MASK};
          sBox b = piece;
          onTile(tileView(*pack), p, b);
        });
  }
  // Over box (clipped in place) of this image: a piece covering a whole
  // uncommitted tile changes only the tile's background through onBackground
  // (bgCol, in place); any other piece commits its tile and goes to onTile
  // (view, box in the tile).
  template <class FTile, class FBackground>
  bool EachTilePiece(sBox& box, const FTile& onTile, const FBackground& onBackground) {
    return filterArea(box, [&](CBlockImage&, const sBox& piece) {
      SBlockPack* pack = seekBlock(piece.x, piece.y, false);
      if (pack == nullptr) return;
      if (!pack->commit && blkpkCheckAll(*pack, piece)) {
        onBackground(pack->bgCol);
        return;
      }
      if (!commitBlock(*pack)) return;
      sBox b{piece.x & BLOCK_UNIT_MASK, piece.y & BLOCK_UNIT_MASK, piece.w, piece.h};
      onTile(tileView(*pack), b);
    });
  }
  // From src, another image of this kind, into this one; every piece lies in
  // one source and one destination tile. A committed source tile goes to
  // onTile (destination view, source view, point in the destination tile,
  // box in the source tile). A uniform one goes, with its background, to
  // onBackground (destination bgCol, changed in place) when the piece covers
  // a whole uncommitted destination tile, else to onFill (destination view,
  // box in the tile). A destination tile that cannot be committed is passed
  // over.
  template <class FTile, class FBackground, class FFill>
  bool EachPiecePair(const TTiledImage& src, TPoint& dpos, sBox& box, const FTile& onTile,
                     const FBackground& onBackground, const FFill& onFill) {
    return effectArea(
        src, dpos, box, [&](CBlockImage&, const CBlockImage&, const TPoint& pos, const sBox& piece) {
          const SBlockPack* sp = src.seekBlock(piece.x, piece.y);
          SBlockPack* dp = seekBlock(pos.x, pos.y, false);
          if (sp == nullptr || dp == nullptr) return;
          TPoint p{pos.x & BLOCK_UNIT_MASK, pos.y & BLOCK_UNIT_MASK};
          if (sp->commit) {
            if (!commitBlock(*dp)) return;
            const int32_t smask = src.BlockMask();
            sBox b{piece.x & smask, piece.y & smask, piece.w, piece.h};
            onTile(tileView(*dp), tileView(*sp), p, b);
            return;
          }
          if (!dp->commit && blkpkCheckAll(*dp, sBox{pos.x, pos.y, piece.w, piece.h})) {
            onBackground(dp->bgCol, BgCell(*sp));
            return;
          }
          if (!commitBlock(*dp)) return;
          sBox b{p.x, p.y, piece.w, piece.h};
          onFill(tileView(*dp), b, BgCell(*sp));
        });
  }

 protected:
  // w x h pixels in tiles of edge unit; an edge that is not a power of two is
  // replaced by fallbackUnit for the sizes, and BuildGrid then builds nothing.
  TTiledImage(int32_t w, int32_t h, int32_t unit, int32_t fallbackUnit)
      : CBlockImage(w, h, sizeof(TCell), IsPowerOfTwo(unit) ? unit : fallbackUnit) {}

  static bool IsPowerOfTwo(int32_t u) { return u > 0 && (u & (u - 1)) == 0; }

  // The row table and the grid, for the subclass constructor once its initial
  // background is set; returns the new isEnable. A tile edge that is not a
  // power of two would break every shift and mask: false, nothing built.
  bool BuildGrid(int32_t unit) {
    return IsPowerOfTwo(unit) && initRowTable() && initBlocks();
  }
  // The work of createBlockObj: the view of pack, with background bg.
  bool CreateTileView(SBlockPack& pack, Cardinal bg) {
    if (pack.obj) return true;
    pack.bgCol.all = bg;
    pack.obj.reset(new (std::nothrow) TView(pack, ytblArray.data()));
    return pack.obj != nullptr;
  }
  // The background of an uncommitted tile as a pixel.
  static TCell BgCell(const SBlockPack& pack) {
    if constexpr (sizeof(TCell) == 1) {
      return TCell(pack.bgCol.all & 0xFFu);
    } else {
      return pack.bgCol;
    }
  }

  // The row table shared by every tile view: entry i = i * BLOCK_UNIT *
  // sizeof(TCell), the byte offset of row i in a tile.
  std::vector<int32_t> ytblArray;

 private:
  bool initRowTable() {
    try {
      ytblArray.resize(size_t(BLOCK_UNIT));
    } catch (const std::bad_alloc&) {
      return false;
    }
    for (int32_t i = 0; i < BLOCK_UNIT; ++i)
      ytblArray[size_t(i)] = i * BLOCK_UNIT * int32_t(sizeof(TCell));
    return true;
  }
};

template <class TView, class TCell>
bool TTiledImage<TView, TCell>::commitBlock(SBlockPack& pack) {
  if (pack.commit) return true;
  if (!CBlockImage::commitBlock(pack)) return false;
  tileView(pack).commit(pack.vAddr);
  if constexpr (sizeof(TCell) == 1) {
    std::memset(pack.vAddr, BgCell(pack), pack.vLength);
  } else {
    FillColor32(pack.vAddr, pack.bgCol.all, pack.vLength);
  }
  return true;
}

template <class TView, class TCell>
bool TTiledImage<TView, TCell>::decommitBlock(SBlockPack& pack) {
  if (pack.commit && pack.obj) tileView(pack).decommit();
  return CBlockImage::decommitBlock(pack);
}

template <class TView, class TCell>
uint8_t* TTiledImage<TView, TCell>::seekPixelPtr(int32_t x, int32_t y, bool need) {
  SBlockPack* pack = seekBlock(x, y, need);
  if (pack == nullptr || pack->vAddr == nullptr) return nullptr;
  return pack->vAddr + ytblArray[size_t(y & BLOCK_UNIT_MASK)] +
         ptrdiff_t(x & BLOCK_UNIT_MASK) * ptrdiff_t(sizeof(TCell));
}

template <class TView, class TCell>
Cardinal TTiledImage<TView, TCell>::getColor(int32_t x, int32_t y) const {
  const SBlockPack* pack = seekBlock(x, y);
  if (pack == nullptr) return 0;
  if (!pack->commit) return detail::CellValue(BgCell(*pack));
  const auto* p = reinterpret_cast<const TCell*>(pack->vAddr);
  return detail::CellValue(
      p[size_t(y & BLOCK_UNIT_MASK) * size_t(BLOCK_UNIT) + size_t(x & BLOCK_UNIT_MASK)]);
}
