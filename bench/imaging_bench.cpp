// The block packer on 10,000 layer tiles (32 x 32 sBGRA, 4096 bytes each) cut
// from a painted 3200 x 3200 canvas: soft brush strokes over transparent
// white, a dithered gradient fill and a grained paper area. Tiles are packed
// one by one, and in runs of 16 through a 16 KiB work buffer into a stream as
// the layer tile writer does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "main/imaging/imkPack.h"
#include "main/raster/vclStream.h"

namespace {

constexpr int kCanvas = 3200;
constexpr int kTile = 32;
constexpr int kTilesAcross = kCanvas / kTile;
constexpr int kTileCount = kTilesAcross * kTilesAcross;  // 10,000
constexpr size_t kTileBytes = kTile * kTile * 4;
constexpr int kRun = 16;

struct Pixel {
  uint8_t b, g, r, a;
};

// Straight-alpha "over" of a colour with coverage a (0..255).
void Over(Pixel& d, uint8_t r, uint8_t g, uint8_t b, int a) {
  if (a <= 0) return;
  const int da = d.a;
  const int oa = a + da * (255 - a) / 255;
  if (oa == 0) return;
  auto mix = [&](uint8_t s, uint8_t dc) {
    return uint8_t((s * a + dc * da * (255 - a) / 255) / oa);
  };
  d.r = mix(r, d.r);
  d.g = mix(g, d.g);
  d.b = mix(b, d.b);
  d.a = uint8_t(oa);
}

std::vector<Pixel> PaintCanvas() {
  std::vector<Pixel> c(size_t(kCanvas) * kCanvas, Pixel{255, 255, 255, 0});
  std::mt19937 rng(20240611);
  auto at = [&](int x, int y) -> Pixel& { return c[size_t(y) * kCanvas + x]; };

  // A dithered sky gradient over the top quarter.
  for (int y = 0; y < kCanvas / 4; ++y)
    for (int x = 0; x < kCanvas; ++x) {
      const int d = int(rng() % 3) - 1;
      at(x, y) = Pixel{uint8_t(std::clamp(230 - y / 8 + d, 0, 255)),
                       uint8_t(std::clamp(180 - y / 10 + d, 0, 255)),
                       uint8_t(std::clamp(120 - y / 12 + d, 0, 255)), 255};
    }
  // Paper grain in the bottom-right quarter.
  for (int y = kCanvas * 3 / 4; y < kCanvas; ++y)
    for (int x = kCanvas / 2; x < kCanvas; ++x) {
      const int n = int(rng() % 13) - 6;
      at(x, y) = Pixel{uint8_t(225 + n), uint8_t(232 + n), uint8_t(238 + n), 255};
    }
  // Brush strokes: thick segments with a 2-pixel soft edge.
  for (int s = 0; s < 400; ++s) {
    const float x0 = float(rng() % kCanvas), y0 = float(rng() % kCanvas);
    const float len = float(50 + rng() % 400), ang = float(rng() % 6283) / 1000.0f;
    const float x1 = x0 + len * std::cos(ang), y1 = y0 + len * std::sin(ang);
    const float w = float(3 + rng() % 30);
    const uint8_t r = uint8_t(rng()), g = uint8_t(rng()), b = uint8_t(rng());
    const int bx0 = std::max(0, int(std::min(x0, x1) - w - 2));
    const int by0 = std::max(0, int(std::min(y0, y1) - w - 2));
    const int bx1 = std::min(kCanvas - 1, int(std::max(x0, x1) + w + 2));
    const int by1 = std::min(kCanvas - 1, int(std::max(y0, y1) + w + 2));
    const float dx = x1 - x0, dy = y1 - y0, l2 = dx * dx + dy * dy;
    for (int y = by0; y <= by1; ++y)
      for (int x = bx0; x <= bx1; ++x) {
        const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / l2, 0.0f, 1.0f);
        const float px = x0 + t * dx - x, py = y0 + t * dy - y;
        const float dist = std::sqrt(px * px + py * py);
        const float cov = std::clamp((w - dist) / 2.0f, 0.0f, 1.0f);
        Over(at(x, y), r, g, b, int(cov * 255.0f));
      }
  }
  return c;
}

struct TileSet {
  std::vector<uint8_t> raw;  // kTileCount tiles of kTileBytes, row-major tile order
  // Tiles of one value throughout (stored as kind-2 runs by the tile writer,
  // packed here all the same).
  int uniform = 0;
  TileSet() : raw(size_t(kTileCount) * kTileBytes) {
    const std::vector<Pixel> canvas = PaintCanvas();
    for (int t = 0; t < kTileCount; ++t) {
      const int tx = t % kTilesAcross, ty = t / kTilesAcross;
      uint8_t* dst = &raw[size_t(t) * kTileBytes];
      for (int y = 0; y < kTile; ++y)
        std::memcpy(dst + size_t(y) * kTile * 4,
                    &canvas[size_t(ty * kTile + y) * kCanvas + size_t(tx * kTile)], kTile * 4);
      bool same = true;
      for (size_t i = 4; same && i < kTileBytes; ++i)
        same = dst[i] == dst[i % 4];
      uniform += same;
    }
  }
  const uint8_t* tile(int t) const { return &raw[size_t(t) * kTileBytes]; }
};

const TileSet& Tiles() {
  static const TileSet tiles;
  return tiles;
}

// Packed blocks, one per tile or one per run of 16 tiles.
struct PackedSet {
  std::vector<std::vector<uint8_t>> blocks;
  uint64_t total = 0;
  explicit PackedSet(int tilesPerBlock) {
    const TileSet& t = Tiles();
    void* buffer = nullptr;
    uint64_t size = 0;
    for (int i = 0; i < kTileCount; i += tilesPerBlock) {
      const uint64_t n = ImkDllEncodeToMemory(t.tile(i), kTileBytes * tilesPerBlock, buffer, size);
      const auto* p = static_cast<const uint8_t*>(buffer);
      blocks.emplace_back(p, p + n);
      total += n;
    }
    std::free(buffer);
  }
};

void SetCounters(benchmark::State& state, uint64_t packedTotal) {
  state.SetItemsProcessed(int64_t(state.iterations()) * kTileCount);
  state.SetBytesProcessed(int64_t(state.iterations()) * kTileCount * int64_t(kTileBytes));
  state.counters["packed_ratio"] = double(packedTotal) / double(kTileCount * kTileBytes);
  state.counters["uniform_tiles"] = Tiles().uniform;
}

void BM_PackTiles(benchmark::State& state) {
  const TileSet& t = Tiles();
  void* buffer = nullptr;
  uint64_t size = 0;
  uint64_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kTileCount; ++i)
      total += ImkDllEncodeToMemory(t.tile(i), kTileBytes, buffer, size);
    benchmark::DoNotOptimize(total);
  }
  std::free(buffer);
  SetCounters(state, total);
}

void BM_PackTileRunsToStream(benchmark::State& state) {
  const TileSet& t = Tiles();
  std::vector<uint8_t> work(16384);
  TMemoryStream stream;
  uint64_t total = 0;
  for (auto _ : state) {
    (void)stream.SetSize(0);
    total = 0;
    for (int i = 0; i < kTileCount; i += kRun)
      total += ImkDllEncodeToStream(t.tile(i), kTileBytes * kRun, work.data(), work.size(), stream);
    benchmark::DoNotOptimize(total);
  }
  SetCounters(state, total);
}

void BM_UnpackTiles(benchmark::State& state, int tilesPerBlock) {
  const PackedSet packed(tilesPerBlock);
  std::vector<uint8_t> out(kTileBytes * size_t(tilesPerBlock));
  for (auto _ : state) {
    for (const auto& block : packed.blocks) {
      // As the readers do: zero-filled destination, then unpack.
      std::memset(out.data(), 0, out.size());
      const ImkDllErr r = ImkDllDecode(block.data(), block.size(), out.data(), out.size());
      if (r != IMKDLLERR_NOTHING) state.SkipWithError("unpack failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  SetCounters(state, packed.total);
}

}  // namespace

BENCHMARK(BM_PackTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackTileRunsToStream)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnpackTiles, single_tiles, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnpackTiles, runs_of_16, kRun)->Unit(benchmark::kMillisecond);
