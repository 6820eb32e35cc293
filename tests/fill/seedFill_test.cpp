#include "main/fill/seedFill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "main/raster/vch.h"
#include "main/raster/warning.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ChannelBytes(const TChannel& ch) {
  Bytes out;
  for (int32_t y = 0; y < ch.Height(); ++y) {
    for (int32_t x = 0; x < ch.Width(); ++x) out.push_back(ch.getColor(x, y));
  }
  return out;
}

void Clear(TChannel& ch, int32_t w, int32_t h, uint8_t v = 0) {
  ASSERT_TRUE(ch.Resize(w, h));
  ch.PixelFill(v);
}

const sRect kNoClip{{{-1000, -1000, 1000, 1000}}};

// The plain reference: breadth-first over 4-neighbours of the pixels whose
// distance (as the filler measures it) is within the limit; 255 each.
template <class Distance>
Bytes ReferenceRegion(int32_t w, int32_t h, TPoint seed, Cardinal limit, Distance dist) {
  Bytes done(size_t(w) * h, 0);
  if (dist(seed.x, seed.y) > limit) return done;
  std::deque<TPoint> q{seed};
  done[size_t(seed.y) * w + seed.x] = 255;
  while (!q.empty()) {
    const TPoint c = q.front();
    q.pop_front();
    const TPoint nb[4] = {{c.x - 1, c.y}, {c.x + 1, c.y}, {c.x, c.y - 1}, {c.x, c.y + 1}};
    for (const TPoint& n : nb) {
      if (n.x < 0 || n.y < 0 || n.x >= w || n.y >= h) continue;
      if (done[size_t(n.y) * w + n.x] != 0 || dist(n.x, n.y) > limit) continue;
      done[size_t(n.y) * w + n.x] = 255;
      q.push_back(n);
    }
  }
  return done;
}

Cardinal Sq(int32_t v) {
  return Cardinal(v * v);
}

TEST(SeedFill, MatchesBreadthFirstReferenceOnRandomImages) {
  for (uint32_t iter = 0; iter < 40; ++iter) {
    SCOPED_TRACE(iter);
    std::mt19937 rng(iter);
    const int32_t w = 6 + int32_t(rng() % 24), h = 6 + int32_t(rng() % 24);
    TMTC img(w, h);
    std::vector<Cardinal> pal;
    for (int i = 0; i < 4; ++i) pal.push_back(Cardinal(rng()) | (i == 0 ? 0xFF000000u : 0));
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) img.pixelAt(x, y)->all = pal[rng() % pal.size()];
    }
    const TPoint seed{int32_t(rng() % w), int32_t(rng() % h)};
    const int32_t L = int32_t(rng() % 256);
    const int32_t limit = L * L * 2;
    const bool withAlpha = iter % 2 == 1;
    TChannel target;
    Clear(target, w, h);
    bool ok;
    std::unique_ptr<CSeedFillTC> f;
    if (withAlpha)
      f = std::make_unique<CSeedFillTCWithAlpha>(8192, kNoClip, target, img);
    else
      f = std::make_unique<CSeedFillTC>(8192, kNoClip, target, img);
    ok = f->start(seed, limit);
    ASSERT_FALSE(f->chkOverflow());
    // The reference measures with the filler's own key, which PrepareSeed set.
    const sBGRA key = f->keyColor;
    const sBGRA bg = withAlpha ? static_cast<CSeedFillTCWithAlpha&>(*f).bgColor : sBGRA{};
    const bool seedClear = img.pixelAt(seed.x, seed.y)->A == 0;
    auto dist = [&](int32_t x, int32_t y) -> Cardinal {
      sBGRA p = *img.pixelAt(x, y);
      if (withAlpha) {
        if (seedClear) return Cardinal(p.A) * p.A * 2;
        if (p.A == 0) return 0x30000;
        if (p.A != 255) p = detail::LayOver(p, bg, p.A);
      }
      return Sq(p.B - key.B) + Sq(p.G - key.G) + Sq(p.R - key.R);
    };
    const Bytes ref = ReferenceRegion(w, h, seed, Cardinal(limit > 0 ? limit : 10), dist);
    EXPECT_EQ(ChannelBytes(target), ref);
    EXPECT_EQ(ok, ref[size_t(seed.y) * w + seed.x] != 0);
  }
}

// A filler that leaves the graded coverage of the spans as it is.
class UnfinishedSeedFill : public CSeedFillTC {
 public:
  using CSeedFillTC::CSeedFillTC;

 protected:
  bool FinishFill() override { return true; }
};

void Row(TMTC& img, const std::vector<Cardinal>& px) {
  ASSERT_TRUE(img.Resize(int32_t(px.size()), 1));
  for (size_t i = 0; i < px.size(); ++i) img.pixelAt(int32_t(i), 0)->all = px[i];
}

Bytes FillRow(CSeedFillTC& f, const TChannel& t, int32_t limit) {
  EXPECT_TRUE(f.start(TPoint{0, 0}, limit));
  return ChannelBytes(t);
}

TEST(SeedFill, EdgeCases) {
  {
    // A limit of 0 keeps the last one: 10 on a new filler.
    TMTC img;
    Row(img, {0xFF000000u, 0xFF030000u, 0xFF050000u});  // d = 9, then 25
    TChannel t;
    Clear(t, 3, 1);
    CSeedFillTC f(16, kNoClip, t, img);
    EXPECT_EQ(FillRow(f, t, 0), (Bytes{255, 255, 0}));
    EXPECT_EQ(f.limitVal, 10);
    t.PixelFill(0);
    EXPECT_EQ(FillRow(f, t, 25), (Bytes{255, 255, 255}));
    t.PixelFill(0);
    (void)f.start(TPoint{0, 0}, -3);
    EXPECT_EQ(f.limitVal, 25);
  }
  {
    // Coverage before the finish: (limit - d) * 255 div limit, at least 1.
    TMTC img;
    Row(img, {0xFF000000u, 0xFF050000u, 0xFF0A0000u, 0xFF0B0000u});  // d 0, 25, 100, 121
    TChannel t;
    Clear(t, 4, 1);
    UnfinishedSeedFill f(16, kNoClip, t, img);
    EXPECT_EQ(FillRow(f, t, 100), (Bytes{255, 191, 1, 0}));
  }
  {
    // From an opaque seed no fully transparent pixel is filled, whatever its
    // colour; from a transparent seed pixels fill while a * a * 2 <= limit.
    TMTC img;
    Row(img, {0xFF808080u, 0x00808080u, 0xFF808080u});
    TChannel t;
    Clear(t, 3, 1);
    CSeedFillTCWithAlpha f(16, kNoClip, t, img);
    EXPECT_EQ(FillRow(f, t, 255 * 255 * 2), (Bytes{255, 0, 0}));
    TMTC clear;
    Row(clear, {0x00FF0000u, 0x05123456u, 0x07000000u, 0x00000000u});
    TChannel t2;
    Clear(t2, 4, 1);
    CSeedFillTCWithAlpha g(16, kNoClip, t2, clear);
    EXPECT_EQ(FillRow(g, t2, 50), (Bytes{255, 255, 0, 0}));
  }
  {
    // A bright half-transparent seed is compared over black (key 100), a dark
    // one over white (key 152).
    TMTC bright;
    Row(bright, {0x80C8C8C8u, 0xFF646464u, 0xFF989898u});
    TChannel t;
    Clear(t, 3, 1);
    CSeedFillTCWithAlpha f(16, kNoClip, t, bright);
    EXPECT_EQ(FillRow(f, t, 1), (Bytes{255, 255, 0}));
    EXPECT_EQ(f.bgColor.all, 0u);
    TMTC dark;
    Row(dark, {0x80323232u, 0xFF989898u, 0xFF646464u});
    t.PixelFill(0);
    CSeedFillTCWithAlpha g(16, kNoClip, t, dark);
    EXPECT_EQ(FillRow(g, t, 1), (Bytes{255, 255, 0}));
    EXPECT_EQ(g.bgColor.all, 0x00FFFFFFu);
  }
  {
    // An unselected pixel blocks like a filled one.
    TMTC img;
    Row(img, {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u});
    CBlockVCH sel(6, 1);
    for (int32_t x : {1, 2, 4}) sel.setPixel(x, 0, 255);  // image x + 1
    TChannel t;
    Clear(t, 4, 1);
    CSeedFillTCWithMask f(16, sel, TPoint{1, 0}, kNoClip, t, img);
    EXPECT_EQ(FillRow(f, t, 10), (Bytes{255, 255, 0, 0}));
  }
}

TEST(SeedFill, RefusalsWriteNothing) {
  TMTC img;
    Row(img, {0xFF000000u, 0xFF000000u});
  TChannel t;
  Clear(t, 2, 1);
  CSeedFillTC f(16, sRect{{{0, 0, 2, 1}}}, t, img);
  EXPECT_FALSE(f.start(TPoint{2, 0}, 10));   // outside the clip
  EXPECT_FALSE(f.start(TPoint{0, -1}, 10));
  EXPECT_EQ(ChannelBytes(t), (Bytes{0, 0}));
  CBlockVCH sel(2, 1);                        // an unselected seed is blocked
  CSeedFillTCWithMask m(16, sel, TPoint{0, 0}, kNoClip, t, img);
  EXPECT_FALSE(m.start(TPoint{1, 0}, 10));
  CSeedFillTC none(-1, kNoClip, t, img);      // a store without memory
  EXPECT_FALSE(none.start(TPoint{0, 0}, 10));
  EXPECT_EQ(ChannelBytes(t), (Bytes{0, 0}));
}

TEST(SeedFill, AntiAliasedFinishSoftensTheEdge) {
  TMTC img(7, 5);
  img.PixelFill(0xFF000000u);
  for (int32_t y = 1; y < 4; ++y) {
    for (int32_t x = 2; x < 5; ++x) img.pixelAt(x, y)->all = 0xFFFFFFFFu;
  }
  TChannel t;
  Clear(t, 7, 5);
  CSeedFillTC f(64, kNoClip, t, img);
  f.useAntiAlias = true;
  ASSERT_TRUE(f.start(TPoint{3, 2}, 10));
  TChannel want;
  Clear(want, 7, 5);
  sBox box{{{2, 1, 3, 3}}};
  ASSERT_TRUE(want.fillBox(box, 1));
  want.makeInflateAA(255);
  EXPECT_EQ(ChannelBytes(t), ChannelBytes(want));
  EXPECT_GT(t.getColor(1, 2), 0);
  EXPECT_LT(t.getColor(1, 2), 255);
}

// A comb: the top row spans every tooth, so one span pushes a point per
// tooth and a small store overflows.
TEST(SeedFill, OverflowWarnsAndTakesNothing) {
  TMTC img(20, 6);
  img.PixelFill(0xFFFFFFFFu);
  for (int32_t y = 1; y < 6; ++y) {
    for (int32_t x = 1; x < 20; x += 2) img.pixelAt(x, y)->all = 0xFF000000u;
  }
  TChannel t;
  Clear(t, 20, 6);
  CSeedFillTCWithAlpha f(4, kNoClip, t, img);
  WarningCollector warnings;
  EXPECT_FALSE(RunSeedFill(f, TPoint{0, 0}, 2));
  EXPECT_TRUE(f.chkOverflow());
  ASSERT_EQ(warnings.count(), 1);
  EXPECT_EQ(warnings.messages()[0], "領域が複雑すぎます");
  EXPECT_EQ(ChannelBytes(t), Bytes(120, 0));
  // With room for every pending point the same fill succeeds.
  CSeedFillTCWithAlpha big(8192, kNoClip, t, img);
  EXPECT_TRUE(RunSeedFill(big, TPoint{0, 0}, 2));
  EXPECT_EQ(warnings.count(), 1);
  EXPECT_EQ(t.getColor(0, 5), 255);
  EXPECT_EQ(t.getColor(1, 5), 0);
}

}  // namespace
