#include "main/raster/tileSlabs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
// Without the address sanitizer a slab's free tiles are not marked.
#if !defined(ASAN_POISON_MEMORY_REGION)
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace detail {

namespace {
// A page: a tile of whole pages starts on one, so it shares no page with another.
constexpr size_t kPage = 4096;
constexpr size_t kCacheLine = 64;
// The least a tile takes, so that a tile given back holds the free list's link.
constexpr size_t kLeastStride = 16;
}  // namespace

void TileSlabs::SetTileShape(uint32_t tileBytes, size_t gridTiles) {
  tileBytes_ = tileBytes;
  const size_t bytes = std::max<size_t>(tileBytes, kLeastStride);
  align_ = bytes % kPage == 0 ? kPage : bytes >= kCacheLine ? kCacheLine : kLeastStride;
  stride_ = (bytes + align_ - 1) / align_ * align_;
  gridTiles_ = gridTiles;
}

bool TileSlabs::AddSlab() {
  if (stride_ == 0 || capacity_ >= gridTiles_) return false;
  // Each slab as large as all before it together, within the bounds.
  size_t tiles = std::max(kFirstSlabTiles, capacity_);
  tiles = std::min(tiles, std::max<size_t>(1, kMaxSlabBytes / stride_));
  tiles = std::min(tiles, gridTiles_ - capacity_);
  if (tiles > SIZE_MAX / stride_) return false;
  const size_t bytes = tiles * stride_;
  // A multiple of stride_ and so of align_, as aligned_alloc wants.
  void* slab = std::aligned_alloc(align_, bytes);
  if (slab == nullptr) return false;
  try {
    slabs_.push_back(Slab{slab, bytes});
  } catch (const std::bad_alloc&) {
    std::free(slab);
    return false;
  }
  ASAN_POISON_MEMORY_REGION(slab, bytes);
  next_ = static_cast<uint8_t*>(slab);
  end_ = next_ + bytes;
  capacity_ += tiles;
  return true;
}

uint8_t* TileSlabs::Take() {
  const std::lock_guard<std::mutex> hold(lock_);
  uint8_t* tile = nullptr;
  if (free_ != nullptr) {
    tile = free_;
    ASAN_UNPOISON_MEMORY_REGION(tile, sizeof(uint8_t*));
    std::memcpy(&free_, tile, sizeof(uint8_t*));
  } else {
    if (next_ == end_ && !AddSlab()) return nullptr;
    tile = next_;
    next_ += stride_;
  }
  ASAN_UNPOISON_MEMORY_REGION(tile, tileBytes_);
  return tile;
}

void TileSlabs::Give(uint8_t* tile) {
  if (tile == nullptr) return;
  const std::lock_guard<std::mutex> hold(lock_);
  ASAN_UNPOISON_MEMORY_REGION(tile, sizeof(uint8_t*));
  std::memcpy(tile, &free_, sizeof(uint8_t*));
  ASAN_POISON_MEMORY_REGION(tile, stride_);
  free_ = tile;
}

void TileSlabs::Release() {
  for (const Slab& slab : slabs_) {
    ASAN_UNPOISON_MEMORY_REGION(slab.memory, slab.bytes);
    std::free(slab.memory);
  }
  slabs_.clear();
  slabs_.shrink_to_fit();
  capacity_ = 0;
  free_ = nullptr;
  next_ = nullptr;
  end_ = nullptr;
}

}  // namespace detail
