#include "main/fill/floodFill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <array>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "main/raster/vch.h"
#include "tests/support/failingNew.h"

namespace flood_fill_test {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes ChannelBytes(const TChannel& ch) {
  Bytes out;
  for (int32_t y = 0; y < ch.Height(); ++y) {
    for (int32_t x = 0; x < ch.Width(); ++x)
      out.push_back(ch.getColor(x, y));
  }
  return out;
}

std::string Art(const TChannel& ch) {
  std::string s;
  for (int32_t y = 0; y < ch.Height(); ++y) {
    for (int32_t x = 0; x < ch.Width(); ++x)
      s += ch.getColor(x, y) == 255 ? '#' : ch.getColor(x, y) == 0 ? '.' : '+';
    s += '\n';
  }
  return s;
}

// An image from rows of letters; each letter names a colour of the palette.
void LoadArt(TMTC& img, const std::vector<std::string>& rows,
             const std::vector<std::pair<char, Cardinal>>& palette) {
  ASSERT_TRUE(img.Resize(int32_t(rows[0].size()), int32_t(rows.size())));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      Cardinal c = 0;
      for (const auto& [k, v] : palette) {
        if (k == rows[y][x]) c = v;
      }
      img.pixelAt(int32_t(x), int32_t(y))->all = c;
    }
  }
}

void Clear(TChannel& ch, int32_t w, int32_t h, uint8_t v = 0) {
  ASSERT_TRUE(ch.Resize(w, h));
  ch.PixelFill(v);
}

// The plain reference: breadth-first over 4-neighbours, pixel by pixel.
struct RefParams {
  uint8_t tolerance = 0;
  sRect range{};                     // inclusive
  const CBlockVCH* mask = nullptr;   // selection, read with pixelGet2
  TPoint maskOffset{0, 0};
};

Bytes ReferenceFill(const TMTC& img, TPoint seed, const RefParams& p) {
  const int32_t w = img.Width(), h = img.Height();
  Bytes done(size_t(w) * h, 0);
  auto pm = [](sBGRA c) {
    return std::array<int, 4>{c.A, c.R * c.A / 255, c.G * c.A / 255, c.B * c.A / 255};
  };
  const auto s = pm(*img.pixelAt(seed.x, seed.y));
  auto ok = [&](int32_t x, int32_t y) {
    if (x < p.range.x0 || x > p.range.x1 || y < p.range.y0 || y > p.range.y1) return false;
    const auto c = pm(*img.pixelAt(x, y));
    for (int i = 0; i < 4; ++i) {
      if (std::abs(c[i] - s[i]) > p.tolerance) return false;
    }
    return p.mask == nullptr || p.mask->pixelGet2(x + p.maskOffset.x, y + p.maskOffset.y) > 0;
  };
  std::deque<TPoint> q{seed};
  done[size_t(seed.y) * w + seed.x] = 255;
  while (!q.empty()) {
    const TPoint c = q.front();
    q.pop_front();
    const TPoint nb[4] = {{c.x - 1, c.y}, {c.x + 1, c.y}, {c.x, c.y - 1}, {c.x, c.y + 1}};
    for (const TPoint& n : nb) {
      if (ok(n.x, n.y) && done[size_t(n.y) * w + n.x] == 0) {
        done[size_t(n.y) * w + n.x] = 255;
        q.push_back(n);
      }
    }
  }
  return done;
}

// Noise of a few colours with soft alpha, so that tolerances cut through it.
void Noise(TMTC& img, int32_t w, int32_t h, std::mt19937& rng, int colours) {
  ASSERT_TRUE(img.Resize(w, h));
  std::vector<Cardinal> pal;
  for (int i = 0; i < colours; ++i) pal.push_back(Cardinal(rng()));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x)
      img.pixelAt(x, y)->all = pal[rng() % pal.size()];
  }
}

TEST(FloodFill, MatchesBreadthFirstReferenceOnRandomImages) {
  for (uint32_t iter = 0; iter < 40; ++iter) {
    SCOPED_TRACE(iter);
    std::mt19937 rng(iter);
    TMTC img;
    const int32_t w = 8 + int32_t(rng() % 24), h = 8 + int32_t(rng() % 24);
    Noise(img, w, h, rng, 2 + int(rng() % 5));
    const uint8_t tol = iter < 4 ? uint8_t(iter * 85) : uint8_t(rng() % 256);
    const TPoint seed{int32_t(rng() % w), int32_t(rng() % h)};
    TChannel target;
    Clear(target, w, h);
    CQLFloodFiller f(img, tol, TPoint{0, 0}, target);
    ASSERT_TRUE(f.FloodFill(seed));
    RefParams p;
    p.tolerance = tol;
    p.range = sRect{{{0, 0, w - 1, h - 1}}};
    EXPECT_EQ(ChannelBytes(target), ReferenceFill(img, seed, p));
    EXPECT_EQ(f.getVersion(), 0);
  }
}

// With anti-aliasing the filled pixels stay 255, and graded values appear only
// on unfilled pixels beside the filled region.
TEST(FloodFill, AntiAliasOnlyTouchesPixelsBesideTheFill) {
  for (uint32_t iter = 0; iter < 30; ++iter) {
    SCOPED_TRACE(iter);
    std::mt19937 rng(100 + iter);
    TMTC img;
    const int32_t w = 8 + int32_t(rng() % 20), h = 8 + int32_t(rng() % 20);
    Noise(img, w, h, rng, 3);
    const uint8_t tol = uint8_t(rng() % 256);
    const TPoint seed{int32_t(rng() % w), int32_t(rng() % h)};
    TChannel target;
    Clear(target, w, h);
    CQLFloodFiller f(img, tol, TPoint{0, 0}, target);
    f.FIsAntiAlias = true;
    ASSERT_TRUE(f.FloodFill(seed));
    RefParams p;
    p.tolerance = tol;
    p.range = sRect{{{0, 0, w - 1, h - 1}}};
    const Bytes ref = ReferenceFill(img, seed, p);
    auto filled = [&](int32_t x, int32_t y) {
      return x >= 0 && y >= 0 && x < w && y < h && ref[size_t(y) * w + x] != 0;
    };
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const uint8_t v = target.getColor(x, y);
        if (filled(x, y)) {
          EXPECT_EQ(v, 255) << x << "," << y;
        } else if (!filled(x - 1, y) && !filled(x + 1, y) && !filled(x, y - 1) &&
                   !filled(x, y + 1)) {
          EXPECT_EQ(v, 0) << x << "," << y;
        }
      }
    }
  }
}

TEST(FloodFill, SelectionBoundMatchesReferenceOnRandomSoftMasks) {
  for (uint32_t iter = 0; iter < 40; ++iter) {
    SCOPED_TRACE(iter);
    std::mt19937 rng(1000 + iter);
    TMTC img;
    const int32_t w = 10 + int32_t(rng() % 20), h = 10 + int32_t(rng() % 20);
    Noise(img, w, h, rng, 2 + int(rng() % 3));
    // A soft blob of selection with some holes, at an offset of -3..3.
    const TPoint mofs{int32_t(rng() % 7) - 3, int32_t(rng() % 7) - 3};
    CBlockVCH mask(w + 6, h + 6);
    const int32_t bx = int32_t(rng() % (w / 2)), by = int32_t(rng() % (h / 2));
    const int32_t bw = 2 + int32_t(rng() % (w / 2)), bh = 2 + int32_t(rng() % (h / 2));
    for (int32_t y = by; y < by + bh; ++y) {
      for (int32_t x = bx; x < bx + bw; ++x) {
        if (rng() % 6 != 0) mask.setPixel(x + mofs.x, y + mofs.y, 1 + rng() % 255);
      }
    }
    const sRect paper{{{0, 0, w, h}}};
    const TPoint seed{bx + int32_t(rng() % bw), by + int32_t(rng() % bh)};
    if (mask.pixelGet2(seed.x + mofs.x, seed.y + mofs.y) == 0) continue;
    const uint8_t tol = uint8_t(rng() % 256);
    TChannel target;
    Clear(target, w, h);
    CQLFloodFillerWithMask f(img, mask, tol, paper, mofs, TPoint{0, 0}, target);
    ASSERT_TRUE(f.FloodFill(seed));
    sRect sel;
    ASSERT_TRUE(mask.findRect(sel));
    RefParams p;
    p.tolerance = tol;
    p.range = sRect{{{std::max(sel.x0 - mofs.x, 0), std::max(sel.y0 - mofs.y, 0),
                      std::min(sel.x1 - mofs.x, w - 1), std::min(sel.y1 - mofs.y, h - 1)}}};
    p.mask = &mask;
    p.maskOffset = mofs;
    EXPECT_EQ(ChannelBytes(target), ReferenceFill(img, seed, p));
    EXPECT_EQ(f.fillRange().x1, p.range.x1);
  }
}

// An H-shaped tree: every branch ends at the same depth, so the fill's last
// generations hold thousands of runs at once.
void DrawHTree(TMTC& img, int32_t x, int32_t y, int32_t s, bool horizontal, std::mt19937& rng) {
  if (s < 2) return;
  for (int32_t i = -s; i <= s; ++i) {
    // Matching pixels vary a little, within the fill's tolerance.
    img.pixelAt(horizontal ? x + i : x, horizontal ? y : y + i)->all = 0xFF102030u + rng() % 6;
  }
  if (horizontal) {
    DrawHTree(img, x - s, y, s, false, rng);
    DrawHTree(img, x + s, y, s, false, rng);
  } else {
    DrawHTree(img, x, y - s, s / 2, true, rng);
    DrawHTree(img, x, y + s, s / 2, true, rng);
  }
}

// A fill over noise whose run queue holds more runs than its initial
// (width + height) * 5: the queue grows and the fill is still the reference's.
TEST(FloodFill, QueueOutgrowingItsInitialSizeStillMatchesReference) {
  std::mt19937 rng(7);
  const int32_t n = 256;
  TMTC img;
  ASSERT_TRUE(img.Resize(n, n));
  for (int32_t y = 0; y < n; ++y) {
    for (int32_t x = 0; x < n; ++x)
      img.pixelAt(x, y)->all = 0xFF800000u | (rng() & 0x7FFFu);  // far from the tree
  }
  DrawHTree(img, n / 2, n / 2, n / 4, true, rng);
  TChannel target;
  Clear(target, n, n);
  CQLFloodFiller f(img, 8, TPoint{0, 0}, target);
  ASSERT_TRUE(f.FloodFill(TPoint{n / 2, n / 2}));
  EXPECT_GT(f.rangeQueueLength(), uint32_t(n + n) * 5);
  RefParams p;
  p.tolerance = 8;
  p.range = sRect{{{0, 0, n - 1, n - 1}}};
  EXPECT_EQ(ChannelBytes(target), ReferenceFill(img, TPoint{n / 2, n / 2}, p));
}

TEST(FloodFillRangeQueue, KeepsOrderThroughCompactionAndGrowth) {
  CFloodFillRangeQueue q(4);
  EXPECT_EQ(q.Dequeue().endX, 0);  // empty: zeros, nothing changes
  EXPECT_EQ(q.size(), 0u);
  int32_t next = 0, expect = 0;
  // Interleave so that the head moves on (compaction) and the queue fills
  // past its capacity (growth).
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 3 + round; ++i) q.Enqueue(SFloodFillRange{next, next, next++, 0});
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(q.first().startX, expect);
      EXPECT_EQ(q.Dequeue().startX, expect++);
    }
  }
  while (!q.empty()) EXPECT_EQ(q.Dequeue().startX, expect++);
  EXPECT_EQ(expect, next);
  EXPECT_GT(q.length(), 4u);
}

struct FillCase {
  const char* name;
  std::vector<std::string> rows;
  TPoint seed;
  uint8_t tolerance;
  std::string expected;
};

TEST(FloodFill, EdgeCases) {
  // Colours: a, b opaque and close (differ by 3 in red); c, d fully
  // transparent with different colours; e alpha 3; z far away.
  const std::vector<std::pair<char, Cardinal>> pal = {
      {'a', 0xFF808080u}, {'b', 0xFF838080u}, {'c', 0x00FF0000u},
      {'d', 0x0000FF00u}, {'e', 0x03FFFFFFu}, {'z', 0xFF000000u}};
  const std::vector<FillCase> cases = {
      {"tolerance 0 takes exactly equal pixels",
       {"aab", "aba", "aaz"}, {0, 0}, 0, "##.\n#..\n##.\n"},
      {"tolerance 3 takes the close colour",
       {"aab", "aba", "aaz"}, {0, 0}, 3, "###\n###\n##.\n"},
      {"a diagonal-only neighbour is never filled",
       {"azz", "zaz", "zza"}, {0, 0}, 0, "#..\n...\n...\n"},
      {"the seed alone when nothing matches",
       {"zzz", "zaz", "zzz"}, {1, 1}, 10, "...\n.#.\n...\n"},
      {"transparent pixels of any colour match each other",
       {"cdz", "dcz", "zzz"}, {0, 0}, 0, "##.\n##.\n...\n"},
      {"a transparent seed takes pixels within tolerance of transparent black",
       {"cea", "zzz"}, {0, 0}, 3, "##.\n...\n"},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    TMTC img;
    LoadArt(img, c.rows, pal);
    TChannel target;
    Clear(target, img.Width(), img.Height());
    CQLFloodFiller f(img, c.tolerance, TPoint{0, 0}, target);
    ASSERT_TRUE(f.FloodFill(c.seed));
    EXPECT_EQ(Art(target), c.expected);
  }
}

// Filled: rows 0 and 1, and row 2 but its middle pixel. The notch gets 64 per
// filled neighbour; row 3 runs along the fill's lower edge.
TEST(FloodFill, AntiAliasRunShapes) {
  TMTC img;
  LoadArt(img, {"aaaaa", "aaaaa", "aazaa", "zzzzz"}, {{'a', 0xFF808080u}, {'z', 0xFF000000u}});
  TChannel target;
    Clear(target, 5, 4);
  CQLFloodFiller f(img, 0, TPoint{0, 0}, target);
  f.FIsAntiAlias = true;
  ASSERT_TRUE(f.FloodFill(TPoint{0, 0}));
  EXPECT_EQ(target.getColor(2, 2), 192);  // a one-pixel run, three filled neighbours
  // A convex run of two pixels (127, 127), then a rising ramp of two toward
  // the right edge, where the missing neighbour reads as the pixel itself.
  const Bytes row3 = {target.getColor(0, 3), target.getColor(1, 3), target.getColor(2, 3),
                      target.getColor(3, 3), target.getColor(4, 3)};
  EXPECT_EQ(row3, (Bytes{127, 127, 0, 63, 191}));
}

TEST(FloodFill, AntiAliasSkipsPixelsBetweenFilledNeighbours) {
  // The unfilled middle column is filled above and below in rows 1..3 only
  // through its sides: no horizontal run starts there, and its one-pixel
  // vertical runs with a filled pixel above or below are skipped.
  TMTC img;
  LoadArt(img, {"aaa", "aza", "aaa"}, {{'a', 0xFF808080u}, {'z', 0xFF000000u}});
  TChannel target;
    Clear(target, 3, 3);
  CQLFloodFiller f(img, 0, TPoint{0, 0}, target);
  f.FIsAntiAlias = true;
  ASSERT_TRUE(f.FloodFill(TPoint{0, 0}));
  EXPECT_EQ(target.getColor(1, 1), 0);
}

TEST(FloodFill, LayerOffsetPlacesTheFillAndClipsToTheTarget) {
  TMTC img;
  LoadArt(img, {"aaz", "aaz"}, {{'a', 0xFF808080u}, {'z', 0xFF000000u}});
  TChannel target;
    Clear(target, 3, 3);
  CQLFloodFiller f(img, 0, TPoint{2, 1}, target);
  ASSERT_TRUE(f.FloodFill(TPoint{0, 0}));
  // Image columns 0..1 land on target columns 2..3; column 3 is past the edge.
  EXPECT_EQ(Art(target), "...\n..#\n..#\n");
}

TEST(FloodFill, SelectionBoundStopsAtTheSelection) {
  TMTC img;
  LoadArt(img, {"aaaaaa", "aaaaaa", "aaaaaa", "aaaaaa"}, {{'a', 0xFF808080u}});
  CBlockVCH mask(6, 4);
  // Selected: columns 1..2 of rows 1..2, and a lone soft pixel at (4, 1)
  // that only the unselected (3, 1) would join to them.
  for (int y = 1; y <= 2; ++y) {
    for (int x = 1; x <= 2; ++x) mask.setPixel(x, y, 255);
  }
  mask.setPixel(4, 1, 1);
  const sRect paper{{{0, 0, 6, 4}}};
  {
    TChannel target;
    Clear(target, 6, 4);
    CQLFloodFillerWithMask f(img, mask, 255, paper, TPoint{0, 0}, TPoint{0, 0}, target);
    ASSERT_TRUE(f.FloodFill(TPoint{1, 1}));
    EXPECT_EQ(Art(target), "......\n.##...\n.##...\n......\n");
    // The range reaches one column and row past the selected ones.
    EXPECT_EQ(f.fillRange().x1, 5);
    EXPECT_EQ(f.fillRange().y1, 3);
  }
  {
    // A seed outside the fill range fills nothing.
    TChannel target;
    Clear(target, 6, 4, 7);
    CQLFloodFillerWithMask f(img, mask, 255, paper, TPoint{0, 0}, TPoint{0, 0}, target);
    EXPECT_FALSE(f.FloodFill(TPoint{0, 0}));
    EXPECT_EQ(ChannelBytes(target), Bytes(24, 7));
  }
  {
    // An empty selection leaves no range at all.
    CBlockVCH empty(6, 4);
    TChannel target;
    Clear(target, 6, 4);
    CQLFloodFillerWithMask f(img, empty, 255, paper, TPoint{0, 0}, TPoint{0, 0}, target);
    EXPECT_FALSE(f.FloodFill(TPoint{1, 1}));
    EXPECT_EQ(ChannelBytes(target), Bytes(24, 0));
  }
}

// The range may reach past the selection image and past a target smaller
// than it; the selection copy covers every coordinate the range reaches and
// reads those past the selection as unselected.
TEST(FloodFill, SelectionCopyCoversTheWholeRange) {
  TMTC img;
  LoadArt(img, {"aaaaaa", "aaaaaa"}, {{'a', 0xFF808080u}});
  CBlockVCH mask(4, 2);
  for (int y = 0; y < 2; ++y) {
    mask.setPixel(2, y, 255);
    mask.setPixel(3, y, 255);
  }
  TChannel target;
    Clear(target, 3, 2);
  CQLFloodFillerWithMask f(img, mask, 0, sRect{{{0, 0, 6, 2}}}, TPoint{2, 0}, TPoint{0, 0},
                           target);
  ASSERT_TRUE(f.FloodFill(TPoint{0, 0}));
  EXPECT_EQ(f.fillRange().x1, 2);  // selection column 4, past the selection image
  EXPECT_EQ(Art(target), "##.\n##.\n");
}

TEST(FloodFill, AllocationFailureLeavesTheTargetUnchanged) {
  std::mt19937 rng(3);
  TMTC img;
  Noise(img, 40, 40, rng, 2);
  TChannel want;
    Clear(want, 40, 40);
  {
    CQLFloodFiller f(img, 0, TPoint{0, 0}, want);
    ASSERT_TRUE(f.FloodFill(TPoint{20, 20}));
  }
  bool sawFailure = false;
  for (int64_t failAt = 1; failAt < 50; ++failAt) {
    TChannel target;
    Clear(target, 40, 40, 9);
    bool ok;
    bool failed;
    {
      FailingNewScope scope(failAt);
      CQLFloodFiller f(img, 0, TPoint{0, 0}, target);
      ok = f.FloodFill(TPoint{20, 20});
      failed = scope.failed();
    }
    if (!failed) break;
    sawFailure = true;
    EXPECT_FALSE(ok) << failAt;
    EXPECT_EQ(ChannelBytes(target), Bytes(1600, 9)) << failAt;
  }
  EXPECT_TRUE(sawFailure);
}

}  // namespace
}  // namespace flood_fill_test
