#include "main/raster/tileSlabs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "main/system/vmem.h"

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

// The slabs of released sets, for the next slabs of the same size and
// alignment. Newest last; a slab is taken from the newest end.
class SlabCache {
 public:
  // A cached slab of bytes at align (poisoned), or nullptr.
  void* Take(size_t bytes, size_t align) {
    const std::lock_guard<std::mutex> hold(lock_);
    for (size_t i = count_; i-- > 0;) {
      if (slabs_[i].bytes != bytes || slabs_[i].align != align) continue;
      void* memory = slabs_[i].memory;
      for (size_t j = i + 1; j < count_; ++j)
        slabs_[j - 1] = slabs_[j];
      --count_;
      held_ -= bytes;
      return memory;
    }
    return nullptr;
  }
  // Whether the cache keeps the slab (poisoned, unless it is freed later).
  bool Put(void* memory, size_t bytes, size_t align) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (count_ == TileSlabs::kCacheSlabs || bytes > TileSlabs::kCacheBytes - held_) return false;
    slabs_[count_++] = Entry{memory, bytes, align};
    held_ += bytes;
    return true;
  }
  void Drop() {
    const std::lock_guard<std::mutex> hold(lock_);
    for (size_t i = 0; i < count_; ++i) {
      ASAN_UNPOISON_MEMORY_REGION(slabs_[i].memory, slabs_[i].bytes);
      std::free(slabs_[i].memory);
    }
    count_ = 0;
    held_ = 0;
  }
  size_t Bytes() {
    const std::lock_guard<std::mutex> hold(lock_);
    return held_;
  }
  size_t Count() {
    const std::lock_guard<std::mutex> hold(lock_);
    return count_;
  }

 private:
  struct Entry {
    void* memory;
    size_t bytes;
    size_t align;
  };
  std::mutex lock_;
  Entry slabs_[TileSlabs::kCacheSlabs] = {};
  size_t count_ = 0;
  size_t held_ = 0;
};

// Never destroyed: images released by other static objects' destructors at
// exit still find it.
SlabCache& Cache() {
  static SlabCache* const cache = new SlabCache;
  return *cache;
}
}  // namespace

size_t TileSlabs::CachedBytes() {
  return Cache().Bytes();
}

size_t TileSlabs::CachedSlabs() {
  return Cache().Count();
}

void TileSlabs::DropCache() {
  Cache().Drop();
}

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
  void* slab = Cache().Take(bytes, align_);
  // A multiple of stride_ and so of align_, as aligned_alloc wants.
  if (slab == nullptr) {
    slab = std::aligned_alloc(align_, bytes);
    // A fresh slab's pages are about to be written tile by tile (a commit
    // fills its tile at once): faulting them in with one call costs far less
    // than a fault per page.
    if (slab != nullptr && align_ == kPage) (void)VmemPrefault(slab, bytes);
  }
  if (slab == nullptr) {
    // Slabs of other shapes waiting in the cache may be what the system lacks.
    Cache().Drop();
    slab = std::aligned_alloc(align_, bytes);
  }
  if (slab == nullptr) return false;
  try {
    slabs_.push_back(Slab{slab, bytes});
  } catch (const std::bad_alloc&) {
    GiveSlab(slab, bytes);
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

void TileSlabs::GiveSlab(void* memory, size_t bytes) const {
  ASAN_POISON_MEMORY_REGION(memory, bytes);
  if (Cache().Put(memory, bytes, align_)) return;
  ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
  std::free(memory);
}

void TileSlabs::Release() {
  for (const Slab& slab : slabs_)
    GiveSlab(slab.memory, slab.bytes);
  slabs_.clear();
  slabs_.shrink_to_fit();
  capacity_ = 0;
  free_ = nullptr;
  next_ = nullptr;
  end_ = nullptr;
}

}  // namespace detail
