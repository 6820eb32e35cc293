#include "main/fill/expandContract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "main/raster/vch.h"
#include "tests/support/failingNew.h"

namespace {

// The plain reference: the extreme over the whole (2n + 1)^2 square, keeping
// the offsets inside the octagon, of the selection's values inside box g (0
// elsewhere); 0 outside g.
uint8_t ReferenceAt(const CBlockVCH& sel, const sBox& g, int32_t n, bool expand, int32_t u,
                    int32_t v) {
  auto inG = [&](int32_t x, int32_t y) {
    return x >= g.x && y >= g.y && x < g.x + g.w && y < g.y + g.h;
  };
  if (!inG(u, v)) return 0;
  const int32_t h = (n + 1) / 2;
  int32_t m = expand ? 0 : 255;
  for (int32_t j = -n; j <= n; ++j) {
    for (int32_t i = -n; i <= n; ++i) {
      if (std::abs(j) > std::min(h + n - std::abs(i), n)) continue;
      const int32_t val = inG(u + i, v + j) ? int32_t(sel.pixelGet2(u + i, v + j)) : 0;
      m = expand ? std::max(m, val) : std::min(m, val);
    }
  }
  return uint8_t(m);
}

sBox BoxOf(const CBlockVCH& sel) {
  sRect r;
  if (!sel.findRect(r)) r = sRect{{{0, 0, sel.Width(), sel.Height()}}};
  return sBox{{{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0}}};
}

// Compares on the paper: target pixel t lies at paper t - offset, which is
// selection pixel t - offset + selectionOffset; and every non-zero value of
// the reference must have landed somewhere in the target.
void ExpectMatchesReference(const CBlockVCH& sel, const TPoint& selOfs, int32_t n, bool expand,
                            const TChannel& target, const TPoint& offset) {
  sBox g = BoxOf(sel);
  if (expand) g = sBox{{{g.x - n, g.y - n, g.w + 2 * n, g.h + 2 * n}}};
  int64_t landed = 0, expected = 0;
  for (int32_t ty = 0; ty < target.Height(); ++ty) {
    for (int32_t tx = 0; tx < target.Width(); ++tx) {
      const int32_t u = tx - offset.x + selOfs.x, v = ty - offset.y + selOfs.y;
      const uint8_t want = ReferenceAt(sel, g, n, expand, u, v);
      ASSERT_EQ(target.getColor(tx, ty), want) << "target " << tx << "," << ty;
      landed += want != 0;
    }
  }
  for (int32_t v = g.y; v < g.y + g.h; ++v) {
    for (int32_t u = g.x; u < g.x + g.w; ++u) expected += ReferenceAt(sel, g, n, expand, u, v) != 0;
  }
  EXPECT_EQ(landed, expected);
}

TEST(ExpandContract, OctagonReach) {
  EXPECT_EQ(MakeOctagonReach(1), (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(MakeOctagonReach(2), (std::vector<int32_t>{1, 2, 2, 2, 1}));
  EXPECT_EQ(MakeOctagonReach(3), (std::vector<int32_t>{2, 3, 3, 3, 3, 3, 2}));
  EXPECT_EQ(MakeOctagonReach(4), (std::vector<int32_t>{2, 3, 4, 4, 4, 4, 4, 3, 2}));
  EXPECT_TRUE(MakeOctagonReach(0).empty());
}

TEST(ExpandContract, MatchesWindowScanOnRandomSoftMasks) {
  for (uint32_t iter = 0; iter < 48; ++iter) {
    SCOPED_TRACE(iter);
    std::mt19937 rng(iter);
    const int32_t w = 6 + int32_t(rng() % 18), h = 6 + int32_t(rng() % 18);
    CBlockVCH sel(w, h);
    // Soft blobs, sometimes reaching the image's edges.
    for (int blob = 0; blob < 3; ++blob) {
      const int32_t bx = int32_t(rng() % w), by = int32_t(rng() % h);
      const int32_t bw = 1 + int32_t(rng() % 8), bh = 1 + int32_t(rng() % 8);
      for (int32_t y = by; y < std::min(by + bh, h); ++y) {
        for (int32_t x = bx; x < std::min(bx + bw, w); ++x) {
          if (rng() % 5 != 0) sel.setPixel(x, y, rng() % 3 == 0 ? 255 : rng() % 256);
        }
      }
    }
    const int32_t n = 1 + int32_t(iter % 12);
    const TPoint selOfs{int32_t(rng() % 9) - 4, int32_t(rng() % 9) - 4};
    for (const bool expand : {true, false}) {
      SCOPED_TRACE(expand ? "expand" : "contract");
      TChannel target;
      TPoint ofs{-99, -99};
      const bool ok = expand ? ExpandMask(target, &sel, selOfs, n, ofs, 0)
                             : ContractMask(target, &sel, selOfs, n, ofs, 0);
      ASSERT_TRUE(ok);
      if (!expand) {
        EXPECT_EQ(target.Width(), w);
        EXPECT_EQ(target.Height(), h);
        EXPECT_EQ(ofs.x, selOfs.x);
        EXPECT_EQ(ofs.y, selOfs.y);
      }
      ExpectMatchesReference(sel, selOfs, n, expand, target, ofs);
    }
  }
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

TEST(ExpandContract, SinglePixelGrowsIntoTheWindow) {
  CBlockVCH sel(9, 9);
  sel.setPixel(4, 4, 255);
  TChannel t;
  TPoint ofs;
  ASSERT_TRUE(ExpandMask(t, &sel, TPoint{0, 0}, 1, ofs, 0));
  EXPECT_EQ(Art(t),
            ".........\n.........\n.........\n...###...\n...###...\n...###...\n"
            ".........\n.........\n.........\n");
  EXPECT_EQ(ofs.x, 0);
  ASSERT_TRUE(ExpandMask(t, &sel, TPoint{0, 0}, 2, ofs, 7));  // mode changes nothing
  EXPECT_EQ(Art(t),
            ".........\n.........\n...###...\n..#####..\n..#####..\n..#####..\n"
            "...###...\n.........\n.........\n");
}

TEST(ExpandContract, ContractingEverythingClearsABorder) {
  CBlockVCH sel(8, 6);
  sBox all{{{0, 0, 8, 6}}};
  sel.fillArea(all, 255);
  TChannel t;
  TPoint ofs;
  ASSERT_TRUE(ContractMask(t, &sel, TPoint{3, 2}, 2, ofs, 0));
  EXPECT_EQ(ofs.x, 3);
  EXPECT_EQ(ofs.y, 2);
  EXPECT_EQ(Art(t), "........\n........\n..####..\n..####..\n........\n........\n");
}

TEST(ExpandContract, NothingSelectedGivesZerosOverTheWholeImage) {
  CBlockVCH sel(5, 4);
  TChannel t;
  TPoint ofs;
  ASSERT_TRUE(ExpandMask(t, &sel, TPoint{0, 0}, 3, ofs, 0));
  EXPECT_EQ(t.Width(), 11);
  EXPECT_EQ(t.Height(), 10);
  EXPECT_EQ(ofs.x, 3);
  EXPECT_EQ(ofs.y, 3);
  sRect r;
  EXPECT_FALSE(t.findRect(r));
  ASSERT_TRUE(ContractMask(t, &sel, TPoint{0, 0}, 3, ofs, 0));
  EXPECT_EQ(t.Width(), 5);
  EXPECT_FALSE(t.findRect(r));
}

TEST(ExpandContract, SoftEdgeMovesWithoutHardening) {
  CBlockVCH sel(12, 7);
  const uint8_t ramp[12] = {0, 0, 0, 0, 60, 120, 180, 255, 255, 255, 255, 255};
  for (int32_t y = 0; y < 7; ++y) {
    for (int32_t x = 0; x < 12; ++x) sel.setPixel(x, y, ramp[x]);
  }
  TChannel t;
  TPoint ofs;
  ASSERT_TRUE(ExpandMask(t, &sel, TPoint{0, 0}, 2, ofs, 0));
  // On the paper the ramp starts two pixels earlier: paper (x, 3) is target
  // (x + ofs.x, 3 + ofs.y).
  auto at = [&](int32_t px) { return int(t.getColor(px + ofs.x, 3 + ofs.y)); };
  // (The grown box sticks out on the right, so the target starts at paper 2.)
  EXPECT_EQ(ofs.x, -2);
  EXPECT_EQ((std::vector<int>{at(2), at(3), at(4), at(5)}),
            (std::vector<int>{60, 120, 180, 255}));
  ASSERT_TRUE(ContractMask(t, &sel, TPoint{0, 0}, 1, ofs, 0));
  // Shrinking moves it one pixel later.
  EXPECT_EQ((std::vector<int>{at(4), at(5), at(6), at(7), at(8)}),
            (std::vector<int>{0, 60, 120, 180, 255}));
}

// The grown box of a selection ending 2 pixels before its image's right edge
// sticks out by 3; it is placed against the right edge and the offset moves
// by the same 3, so on the paper it reaches 5 pixels past both sides.
TEST(ExpandContract, GrownBoxPastTheEdgeMovesTheOffset) {
  CBlockVCH sel(20, 12);
  sBox box{{{10, 5, 8, 2}}};  // columns 10..17, image width 20
  sel.fillArea(box, 255);
  TChannel t;
  TPoint ofs;
  ASSERT_TRUE(ExpandMask(t, &sel, TPoint{0, 0}, 5, ofs, 0));
  EXPECT_EQ(t.Width(), 20);
  EXPECT_EQ(ofs.x, -3);
  EXPECT_EQ(ofs.y, 0);
  // Paper columns 5..22 are selected on the middle row: target 2..19.
  std::string row;
  for (int32_t x = 0; x < t.Width(); ++x) row += t.getColor(x, 5) == 255 ? '#' : '.';
  EXPECT_EQ(row, "..##################");
}

TEST(ExpandContract, RefusalsLeaveTheTargetUntouched) {
  CBlockVCH sel(6, 6);
  sel.setPixel(2, 2, 255);
  TChannel t(3, 2);
  t.PixelFill(5);
  TPoint ofs{1, 1};
  EXPECT_FALSE(ExpandMask(t, nullptr, TPoint{0, 0}, 2, ofs, 0));
  EXPECT_FALSE(ExpandMask(t, &sel, TPoint{0, 0}, 0, ofs, 0));
  EXPECT_FALSE(ContractMask(t, &sel, TPoint{0, 0}, -1, ofs, 0));
  CBlockVCH empty(0, 0);
  EXPECT_FALSE(ContractMask(t, &empty, TPoint{0, 0}, 1, ofs, 0));
  EXPECT_EQ(t.Width(), 3);
  EXPECT_EQ(t.getColor(2, 1), 5);
  EXPECT_EQ(ofs.x, 1);
}

TEST(ExpandContract, AllocationFailureLeavesTheTargetUntouched) {
  CBlockVCH sel(30, 30);
  sBox box{{{5, 5, 10, 10}}};
  sel.fillArea(box, 200);
  for (const bool expand : {true, false}) {
    bool sawFailure = false;
    for (int64_t failAt = 1; failAt < 20; ++failAt) {
      TChannel t(3, 2);
      t.PixelFill(5);
      TPoint ofs{1, 1};
      bool ok, failed;
      {
        FailingNewScope scope(failAt);
        ok = expand ? ExpandMask(t, &sel, TPoint{0, 0}, 4, ofs, 0)
                    : ContractMask(t, &sel, TPoint{0, 0}, 4, ofs, 0);
        failed = scope.failed();
      }
      if (!failed) break;
      sawFailure = true;
      EXPECT_FALSE(ok);
      EXPECT_EQ(t.Width(), 3);
      EXPECT_EQ(t.getColor(0, 0), 5);
      EXPECT_EQ(ofs.x, 1);
    }
    EXPECT_TRUE(sawFailure);
  }
}

}  // namespace
