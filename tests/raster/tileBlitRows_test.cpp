// The end-of-stroke blits into a tiled layer through their row kernels against
// the per-pixel loop they replace: a coverage channel put in a colour through
// "over" (the same put wrapped so that the blit does not recognise it runs the
// per-pixel loop, the reference), and the "over" row itself on coverage with
// the runs of 0 and 255 a dab leaves. Layers are seeded random tiles, some
// committed with pixels of alpha 0, 255 or between, some left uncommitted with
// a background; boxes cross tile edges and are clipped at the layer's edges.
// A failing case replays from its seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "main/raster/channel.h"
#include "main/raster/pixelMix.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "support/tiles.h"

namespace {

using testsupport::CommitArt;

// MixPixelAlphaOver behind another address: the blits run it pixel by pixel.
void PerPixelOver(psBGRA dst, Cardinal col, Cardinal a) {
  MixPixelAlphaOver(dst, col, a);
}

// A pixel of a painted layer: alpha 0, 255 or anything between.
Cardinal LayerPixel(std::mt19937& rng) {
  const Cardinal rgb = rng() & 0x00FFFFFFu;
  switch (rng() % 4) {
    case 0:
      return rgb;
    case 1:
    case 2:
      return 0xFF000000u | rgb;
    default:
      return (rng() << 24) | rgb;
  }
}

// Half the tiles committed with random pixels (opaque and transparent stretches
// among them), the rest uncommitted with the empty, an opaque or a half
// transparent background.
void FillLayer(CBlockVMTC& layer, uint32_t seed) {
  std::mt19937 rng(seed);
  const sSize rep = layer.RepeatSize();
  for (int32_t r = 0; r < rep.y; ++r) {
    for (int32_t c = 0; c < rep.x; ++c) {
      if (rng() % 2 == 0) {
        SBlockPack* pack = layer.seekBlockBP(c, r, false);
        const Cardinal bgs[] = {CBlockVMTC::kInitColor, 0xFF000000u | (Cardinal(rng()) & 0xFFFFFFu),
                                0x80000000u | (Cardinal(rng()) & 0xFFFFFFu)};
        pack->bgCol.all = bgs[rng() % 3];
        continue;
      }
      SBlockPack* pack = layer.seekBlockBP(c, r, true);
      ASSERT_TRUE(pack != nullptr && pack->commit);
      TVMTC& view = CBlockVMTC::tileView(*pack);
      Cardinal run = LayerPixel(rng);
      for (int32_t y = 0; y < view.Height(); ++y) {
        for (int32_t x = 0; x < view.Width(); ++x) {
          if (rng() % 6 == 0) run = LayerPixel(rng);
          view.pixelAt(x, y)->all = rng() % 3 == 0 ? LayerPixel(rng) : run;
        }
      }
    }
  }
}

// Coverage as a pencil leaves it: runs of 0 and 255 of any length, partial
// values at their edges and scattered.
void FillCoverage(std::mt19937& rng, uint8_t* c, size_t n) {
  uint8_t run = 0;
  for (size_t i = 0; i < n; ++i) {
    if (rng() % 9 == 0) {
      const uint32_t pick = rng() % 3;
      run = pick == 0 ? 0 : pick == 1 ? 255 : uint8_t(rng());
    }
    c[i] = rng() % 11 == 0 ? uint8_t(rng()) : run;
  }
}

void FillChannel(TChannel& ch, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < ch.Height(); ++y)
    FillCoverage(rng, ch.seek(0, y), size_t(ch.Width()));
}

// Where two tiled images differ: the committed tiles, then every pixel of the
// image, then the whole memory of each committed tile; "" when equal.
std::string Difference(const CBlockVMTC& got, const CBlockVMTC& want) {
  if (CommitArt(got) != CommitArt(want)) return "committed tiles\n" + CommitArt(got);
  for (int32_t y = 0; y < want.Height(); ++y)
    for (int32_t x = 0; x < want.Width(); ++x)
      if (got.getColor(x, y) != want.getColor(x, y))
        return "pixel " + std::to_string(x) + ", " + std::to_string(y);
  const sSize rep = want.RepeatSize();
  for (int32_t r = 0; r < rep.y; ++r) {
    for (int32_t c = 0; c < rep.x; ++c) {
      const SBlockPack& g = *got.seekBlockBP(c, r);
      const SBlockPack& w = *want.seekBlockBP(c, r);
      if (g.bgCol.all != w.bgCol.all) return "background of tile " + std::to_string(c);
      if (!w.commit) continue;
      const TVMTC& gv = CBlockVMTC::tileView(g);
      const TVMTC& wv = CBlockVMTC::tileView(w);
      for (int32_t y = 0; y < wv.Height(); ++y)
        if (std::memcmp(gv.pixelAt(0, y), wv.pixelAt(0, y), size_t(wv.Width()) * 4) != 0)
          return "memory of tile " + std::to_string(c) + ", " + std::to_string(r);
    }
  }
  return "";
}

struct BlitCase {
  TPoint at;
  sBox box;  // of the channel
};

// Boxes of a 100 x 70 layer (tiles of 32: the last column and row are cut by
// the layer's edge) from a 90 x 60 channel.
const BlitCase kBoxes[] = {
    {{0, 0}, {0, 0, 90, 60}},      // from the corner across every tile edge
    {{31, 31}, {0, 0, 2, 2}},      // four pixels, one in each of four tiles
    {{5, 7}, {3, 4, 80, 50}},      // inner edges, ragged tile pieces
    {{40, 33}, {0, 0, 90, 60}},    // clipped by the right and bottom edges
    {{-17, -9}, {0, 0, 90, 60}},   // clipped by the left and top edges
    {{64, 0}, {10, 10, 36, 70}},   // a whole tile column to the edge, box past the channel
    {{32, 32}, {0, 0, 32, 32}},    // exactly one tile
    {{99, 69}, {0, 0, 90, 60}},    // the last pixel only
    {{3, 2}, {0, 0, 1, 60}},       // one pixel wide: tails only
};

TEST(TileBlitRows, CoverageOverEqualsThePerPixelPut) {
  int checked = 0;
  for (uint32_t seed = 0; seed < 24; ++seed) {
    TChannel ch(90, 60);
    FillChannel(ch, seed * 7 + 1);
    std::mt19937 rng(seed);
    // Colours with their own alpha: "over" ignores it, and 255 gives the colour opaque.
    const Cardinal colours[] = {0xFF204080u, Cardinal(rng()), 0x00FFFFFFu};
    for (const BlitCase& c : kBoxes) {
      const Cardinal colour = colours[seed % 3];
      CBlockVMTC want(100, 70);
      CBlockVMTC got(100, 70);
      FillLayer(want, seed);
      FillLayer(got, seed);
      TPoint wp = c.at, gp = c.at;
      sBox wb = c.box, gb = c.box;
      ASSERT_TRUE(want.bltFromCH(ch, wp, wb, colour, PerPixelOver));
      ASSERT_TRUE(got.bltFromCH(ch, gp, gb, colour, MixPixelAlphaOver));
      // Both clip alike, and the clipped box reaches the caller.
      EXPECT_EQ(gp.x, wp.x);
      EXPECT_EQ(gp.y, wp.y);
      EXPECT_EQ(gb.x, wb.x);
      EXPECT_EQ(gb.w, wb.w);
      EXPECT_EQ(gb.h, wb.h);
      ASSERT_EQ(Difference(got, want), "")
          << "seed " << seed << ", box at " << c.at.x << ", " << c.at.y;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 24 * int(std::size(kBoxes)));
}

// Edge values over the edge pixels: every coverage in 0..255 (0 keeps the
// pixel, 255 stores the colour opaque) over destinations of alpha 0, 1, 254 and
// 255, onto a plain image and into a layer, against the per-pixel put.
TEST(TileBlitRows, EveryCoverageOverEdgeAlphas) {
  TChannel ch(256, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 256; ++x)
      *ch.seek(x, y) = uint8_t(y % 2 == 0 ? x : 255 - x);
  const Cardinal alphas[] = {0x00u, 0x01u, 0xFEu, 0xFFu};
  for (const Cardinal a : alphas) {
    TMTC want(256, 4), got(256, 4);
    CBlockVMTC wantTiles(256, 4), gotTiles(256, 4);
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 256; ++x) {
        const Cardinal v = (a << 24) | Cardinal(x * 0x010203 + y * 0x405060) % 0x1000000u;
        want.pixelAt(x, y)->all = v;
        got.pixelAt(x, y)->all = v;
        wantTiles.setPixel(x, y, v);
        gotTiles.setPixel(x, y, v);
      }
    }
    TPoint p{0, 0};
    sBox b{0, 0, 256, 4};
    ASSERT_TRUE(want.copyArea(ch, p, b, 0x7F10E0C0u, PerPixelOver));
    p = {0, 0};
    b = {0, 0, 256, 4};
    ASSERT_TRUE(got.copyArea(ch, p, b, 0x7F10E0C0u, MixPixelAlphaOver));
    p = {0, 0};
    b = {0, 0, 256, 4};
    ASSERT_TRUE(wantTiles.bltFromCH(ch, p, b, 0x7F10E0C0u, PerPixelOver));
    p = {0, 0};
    b = {0, 0, 256, 4};
    ASSERT_TRUE(gotTiles.bltFromCH(ch, p, b, 0x7F10E0C0u, MixPixelAlphaOver));
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 256; ++x) {
        ASSERT_EQ(got.getColor(x, y), want.getColor(x, y)) << "alpha " << a << " at " << x;
        ASSERT_EQ(gotTiles.getColor(x, y), want.getColor(x, y)) << "alpha " << a << " at " << x;
      }
    }
    EXPECT_EQ(Difference(gotTiles, wantTiles), "");
    // The ends of the range, stated: coverage 0 keeps the pixel, 255 makes
    // the colour opaque.
    EXPECT_EQ(got.getColor(0, 0), (a << 24) | 0u);
    EXPECT_EQ(got.getColor(255, 0), 0xFF10E0C0u);
  }
}

// A box that cannot reach the layer changes nothing and commits nothing;
// coverage 0 over an uncommitted tile still commits it, as the per-pixel loop
// does (the tile's background becomes its pixels).
TEST(TileBlitRows, EmptyAndZeroCoverageKeepThePerPixelCommits) {
  TChannel ch(40, 40);
  ch.PixelFill(0);
  for (const auto put : {PerPixelOver, MixPixelAlphaOver}) {
    CBlockVMTC layer(64, 64);
    TPoint p{70, 0};
    sBox b{0, 0, 40, 40};
    EXPECT_FALSE(layer.bltFromCH(ch, p, b, 0xFF000000u, put));
    EXPECT_EQ(CommitArt(layer), "..\n..\n");
    p = {20, 20};
    b = {0, 0, 40, 40};
    EXPECT_TRUE(layer.bltFromCH(ch, p, b, 0xFF000000u, put));
    EXPECT_EQ(CommitArt(layer), "##\n##\n");
    EXPECT_EQ(layer.getColor(40, 40), CBlockVMTC::kInitColor);
  }
}

// The "over" row's forms on coverage with runs of 0 and 255 starting anywhere
// in a group (the forms pass over all-0 groups and store all-255 groups without
// reading the destination), over destinations mixing alpha 0, 255 and between.
TEST(TileBlitRows, AlphaOverRowFormsOnCoverageRuns) {
  using OverRowFn = void (*)(psBGRA, size_t, Cardinal, const uint8_t*);
  std::vector<std::pair<const char*, OverRowFn>> forms = {
      {"scalar", detail::alpha_over_bgra_row_scalar},
      {"sse2", detail::alpha_over_bgra_row_sse2},
      {"dispatched", MixPixelAlphaOverRow}};
  if (detail::CpuHasAvx2()) forms.emplace_back("avx2", detail::alpha_over_bgra_row_avx2);
  for (uint32_t iter = 0; iter < 600; ++iter) {
    std::mt19937 rng(iter);
    const size_t count = iter % 70;
    const Cardinal colour = rng();
    std::vector<uint8_t> cover(count);
    FillCoverage(rng, cover.data(), count);
    std::vector<sBGRA> ground(count);
    const bool opaque = iter % 3 != 0;
    for (sBGRA& p : ground)
      p.all = opaque && rng() % 16 != 0 ? 0xFF000000u | rng() : LayerPixel(rng);
    std::vector<sBGRA> want = ground;
    for (size_t i = 0; i < count; ++i)
      MixPixelAlphaOver(&want[i], colour, cover[i]);
    for (const auto& [name, form] : forms) {
      std::vector<sBGRA> got = ground;
      form(got.data(), count, colour, cover.data());
      for (size_t i = 0; i < count; ++i)
        ASSERT_EQ(got[i].all, want[i].all) << name << ", iteration " << iter << " pixel " << i;
    }
  }
}

// Every destination alpha against every coverage, on rows where the alpha
// changes from pixel to pixel (groups of four mixing opaque, transparent and
// partial pixels) and where it holds for whole groups, with colour and
// destination channels at 0, 255 and between; every row length's tail too.
TEST(TileBlitRows, AlphaOverRowFormsOnEveryAlphaAndCoverage) {
  using OverRowFn = void (*)(psBGRA, size_t, Cardinal, const uint8_t*);
  std::vector<std::pair<const char*, OverRowFn>> forms = {
      {"sse2", detail::alpha_over_bgra_row_sse2}, {"dispatched", MixPixelAlphaOverRow}};
  if (detail::CpuHasAvx2()) forms.emplace_back("avx2", detail::alpha_over_bgra_row_avx2);
  std::vector<sBGRA> ground(65536);
  std::vector<uint8_t> cover(65536);
  const Cardinal colours[] = {0x00000000u, 0xFFFFFFFFu, 0x80FF00FFu, 0x3C01FE7Fu, 0xC0204080u};
  for (int layout = 0; layout < 2; ++layout) {
    for (uint32_t i = 0; i < 65536; ++i) {
      const uint32_t under = layout == 0 ? i & 0xFFu : i >> 8;
      cover[i] = uint8_t(layout == 0 ? i >> 8 : i & 0xFFu);
      const uint32_t v = (i * 37) & 0xFFu;
      ground[i].all = (under << 24) | ((255 - v) << 16) | (i % 3 == 0 ? 0u : i % 3 == 1 ? 255u << 8 : v << 8) | v;
    }
    for (const Cardinal colour : colours) {
      std::vector<sBGRA> want = ground;
      for (size_t i = 0; i < want.size(); ++i)
        MixPixelAlphaOver(&want[i], colour, cover[i]);
      for (const auto& [name, form] : forms) {
        std::vector<sBGRA> got = ground;
        form(got.data(), got.size(), colour, cover.data());
        for (size_t i = 0; i < want.size(); ++i)
          ASSERT_EQ(got[i].all, want[i].all)
              << name << ", layout " << layout << ", colour " << colour << " pixel " << i;
      }
    }
  }
  // Tails: rows of 1 .. 11 pixels from every offset of a group.
  for (size_t start = 0; start < 8; ++start) {
    for (size_t count = 1; count < 12; ++count) {
      for (const auto& [name, form] : forms) {
        std::vector<sBGRA> got(ground.begin() + 1000, ground.begin() + 1030);
        std::vector<sBGRA> want = got;
        for (size_t i = start; i < start + count; ++i)
          MixPixelAlphaOver(&want[i], 0x7F10E0C0u, cover[1000 + i]);
        form(got.data() + start, count, 0x7F10E0C0u, cover.data() + 1000 + start);
        for (size_t i = 0; i < got.size(); ++i)
          ASSERT_EQ(got[i].all, want[i].all) << name << ", start " << start << " count " << count;
      }
    }
  }
}

}  // namespace
