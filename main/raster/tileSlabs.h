// The memory of a tiled image's tiles, taken from slabs of many tiles instead
// of one allocation per tile. A tile given back goes to a free list for the
// next commit of the same image; the slabs themselves go only with the image's
// grid (Release or the destructor). The slabs grow with the image's use, from
// a few tiles up to kMaxSlabBytes, and never hold more tiles than the grid
// has, so a small image does not pay for a large slab.
//
// A released slab is kept in a small process-wide cache, up to kCacheBytes in
// all, and the next slab of the same size and alignment of any set is taken
// from there: images made and dropped one after another (undo records,
// scratch and reduced images) then reuse memory the process has touched
// already instead of mapping and faulting in fresh pages for every image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace detail {

class TileSlabs {
 public:
  // Slabs are at most this large (unless one tile is larger).
  static constexpr size_t kMaxSlabBytes = size_t(1) << 20;
  // The first slab of an image holds at most this many tiles.
  static constexpr size_t kFirstSlabTiles = 4;
  // The released slabs kept for reuse hold at most this many bytes, in at
  // most kCacheSlabs slabs; beyond that a released slab is freed.
  static constexpr size_t kCacheBytes = size_t(64) << 20;
  static constexpr size_t kCacheSlabs = 256;

  TileSlabs() = default;
  ~TileSlabs() { Release(); }
  TileSlabs(const TileSlabs&) = delete;
  TileSlabs& operator=(const TileSlabs&) = delete;

  // Tiles of tileBytes each, at most gridTiles of them out at a time; set
  // before the first Take and again only after Release.
  void SetTileShape(uint32_t tileBytes, size_t gridTiles);
  // Take and Give may be called from several threads at once (the bands of
  // one operation commit different tiles of an image); the shape and Release
  // are set while no other thread uses the set.
  // tileBytes of tile memory, its contents undefined; nullptr when memory runs
  // out or gridTiles tiles are out already. A tile of whole pages starts on a
  // page, one of at least 64 bytes on a cache line.
  [[nodiscard]] uint8_t* Take();
  // Takes back a tile from Take of this set.
  void Give(uint8_t* tile);
  // Frees every slab; every tile taken must have been given back (or is never
  // used again).
  void Release();

  [[nodiscard]] size_t SlabCount() const { return slabs_.size(); }
  // Bytes and slabs the process-wide cache holds now.
  [[nodiscard]] static size_t CachedBytes();
  [[nodiscard]] static size_t CachedSlabs();
  // Frees every slab the cache holds.
  static void DropCache();
  // Tiles the slabs hold in all, taken or not.
  [[nodiscard]] size_t Capacity() const { return capacity_; }

 private:
  bool AddSlab();
  // To the cache, or freed when the cache is full.
  void GiveSlab(void* memory, size_t bytes) const;

  std::mutex lock_;

  uint32_t tileBytes_ = 0;
  // The alignment of the tiles and the distance of two tiles in a slab.
  size_t align_ = 0;
  size_t stride_ = 0;
  size_t gridTiles_ = 0;
  size_t capacity_ = 0;
  struct Slab {
    void* memory;
    size_t bytes;
  };
  std::vector<Slab> slabs_;
  // Tiles given back, each holding the address of the next in its first bytes.
  uint8_t* free_ = nullptr;
  // The part of the newest slab never taken.
  uint8_t* next_ = nullptr;
  uint8_t* end_ = nullptr;
};

}  // namespace detail
