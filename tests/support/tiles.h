// Tiled images under test: tile memory that runs out, and the committed tiles
// drawn as text.
#pragma once

#include <cstdint>
#include <string>

#include "main/raster/blocks.h"

namespace testsupport {

// The warning a failed tile commit shows.
constexpr const char* kCommitFailed = "メモリ不足により障害が発生しました";

// A pixel of a tile never painted: white, fully transparent.
constexpr Cardinal kEmpty = 0x00FFFFFFu;

// Every request for tile memory fails while one exists.
class NoTileMemory {
 public:
  NoTileMemory() : previous_(detail::SetTileMemoryGate([](uint64_t) { return false; })) {}
  ~NoTileMemory() { detail::SetTileMemoryGate(previous_); }
  NoTileMemory(const NoTileMemory&) = delete;
  NoTileMemory& operator=(const NoTileMemory&) = delete;

 private:
  detail::fptrTileMemoryGate previous_;
};

// The committed tiles as text art, one character per tile ('#' committed),
// one line per row of tiles.
inline std::string CommitArt(const CBlockImage& img) {
  std::string out;
  for (int32_t r = 0; r < img.RepeatSize().y; ++r) {
    for (int32_t c = 0; c < img.RepeatSize().x; ++c)
      out += img.seekBlockBP(c, r)->commit ? '#' : '.';
    out += '\n';
  }
  return out;
}

}  // namespace testsupport
