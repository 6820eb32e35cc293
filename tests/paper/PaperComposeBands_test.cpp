// The document's composite runs in bands of rows over the band workers: the
// views it builds must not depend on how many threads there are, and what
// must run in one piece (a dissolve pattern) keeps the pixels of one blit.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/support/composeStackDoc.h"
#include "bench/support/paperBuilder.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/tmtc.h"
#include "main/raster/ttc.h"
#include "main/system/bandPool.h"

namespace {

// The pixels of every view level, level after level, row after row.
std::vector<Cardinal> ViewPixels(const TPaper& paper) {
  std::vector<Cardinal> out;
  for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k) {
    const TTC& v = *paper.GetMergedImage(k);
    for (int32_t y = 0; y < v.Height(); ++y)
      for (int32_t x = 0; x < v.Width(); ++x) out.push_back(v.getColor(x, y));
  }
  return out;
}

// The whole document composited on a pool of `threads`, then its views.
std::vector<Cardinal> ComposedOn(TPaper& paper, int32_t threads) {
  platform::BandPool pool(threads);
  TPaperTestHooks::ComposePool(paper) = &pool;
  paper.makeMergedImage();
  TPaperTestHooks::ComposePool(paper) = nullptr;
  return ViewPixels(paper);
}

// Index of the first difference, -1 when equal.
int64_t FirstDifference(const std::vector<Cardinal>& a, const std::vector<Cardinal>& b) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return int64_t(i);
  return -1;
}

TEST(ComposeBands, ViewsAreTheSameAtEveryThreadCount) {
  auto paper = std::make_unique<TPaper>();
  ASSERT_TRUE(papersupport::MakeComposeStack(*paper, 4096));
  struct SCase {
    const char* name;
    uint32_t bindVersion;
    bool canvasShown;
  };
  const SCase cases[] = {
      {"current routine, canvas shown", kLayerBindVersionCurrent, true},
      {"current routine, canvas hidden", kLayerBindVersionCurrent, false},
      {"old routine, canvas shown", TPaper::kMergeLayersOldLastVersion, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    paper->SetLayerBindVersion(c.bindVersion);
    TPaperTestHooks::VisCanvasCol(*paper) = c.canvasShown;
    const std::vector<Cardinal> one = ComposedOn(*paper, 1);
    for (const int32_t threads : {2, 4, 8})
      EXPECT_EQ(FirstDifference(ComposedOn(*paper, threads), one), -1) << threads << " threads";
  }
}

// A dissolve pattern restarts at every blit, so a layer with one is
// composited in one piece: the view holds the pattern of a single blit of the
// whole paper, at any thread count.
TEST(ComposeBands, ADissolvedLayerKeepsThePatternOfOneBlit) {
  constexpr int32_t kW = 200, kH = 300;
  TPaper paper;
  ASSERT_TRUE(papersupport::MakeBarePaper(paper, kW, kH, {.viewImages = true}));
  TPaperTestHooks::VisCanvasCol(paper) = true;
  CLayerMngr& m = *paper.__getLayerMngr();
  const int32_t n = m.insertLayer(0, kW, kH, LM_STD, ltRaster, false, 255, true);
  ASSERT_GE(n, 0);
  CLayerData& L = *m.getLayer(n);
  papersupport::PaintStackLayer(L, 3, sBox{0, 0, kW, kH});
  L.ditherEnable = true;
  L.dither = 128;

  TMTC expected(kW, kH);
  sBox all{0, 0, kW, kH};
  paper.fillCanvasColor(expected, all);
  TPoint at{0, 0};
  sBox src{0, 0, kW, kH};
  ASSERT_TRUE(L.bltToEx(expected, 0, at, src, kLayerBindVersionCurrent, 255));

  for (const int32_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    platform::BandPool pool(threads);
    TPaperTestHooks::ComposePool(paper) = &pool;
    paper.makeMergedImage(0);
    TPaperTestHooks::ComposePool(paper) = nullptr;
    const TTC& view = *paper.GetMergedImage(0);
    int32_t differ = 0;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) differ += view.getColor(x, y) != expected.getColor(x, y);
    EXPECT_EQ(differ, 0);
  }
}

// What a merge thread is told of a level: its size, and bands of 64 rows
// unless a dissolve pattern asks for one piece; a band composited now makes a
// reduced level at once, leaving nothing for its first reader.
TEST(ComposeBands, AMergeThreadIsToldTheLevelAndMakesItsBandAtOnce) {
  constexpr int32_t kW = 200, kH = 300;
  TPaper paper;
  ASSERT_TRUE(papersupport::MakeBarePaper(paper, kW, kH, {.viewImages = true}));
  CLayerMngr& m = *paper.__getLayerMngr();
  const int32_t n = m.insertLayer(0, kW, kH, LM_STD, ltRaster, false, 255, true);
  ASSERT_GE(n, 0);
  CLayerData& L = *m.getLayer(n);
  papersupport::PaintStackLayer(L, 3, sBox{0, 0, kW, kH});
  const TPaper::SComposeBands level2 = paper.ComposeBandsOf(2);
  EXPECT_EQ(level2.width, 50);
  EXPECT_EQ(level2.height, 75);
  EXPECT_EQ(level2.bandRows, 64);
  EXPECT_EQ(paper.ComposeBandsOf(9).width, paper.ComposeBandsOf(4).width);

  paper.ComposeMergedImageNow(2, sBox{0, 0, 50, 75});
  const sBox pending = TPaperTestHooks::Views(paper).FPendingBoxes[2];
  EXPECT_TRUE(pending.w <= 0 || pending.h <= 0);
  std::vector<Cardinal> now;
  const TTC& v = *TPaperTestHooks::Views(paper).FMergedImageList[2];
  for (int32_t y = 0; y < v.Height(); ++y)
    for (int32_t x = 0; x < v.Width(); ++x) now.push_back(v.getColor(x, y));
  paper.makeMergedImage();
  std::vector<Cardinal> whole;
  const TTC& w = *paper.GetMergedImage(2);
  for (int32_t y = 0; y < w.Height(); ++y)
    for (int32_t x = 0; x < w.Width(); ++x) whole.push_back(w.getColor(x, y));
  EXPECT_EQ(FirstDifference(now, whole), -1);

  L.ditherEnable = true;
  L.dither = 128;
  EXPECT_EQ(paper.ComposeBandsOf(0).bandRows, 0);
}

}  // namespace

namespace {

// The scratch images of sets and clipping groups cost nothing until a level's
// composite needs them; then they have the level's size.
TEST(ComposeScratch, IsMadeByTheFirstCompositeOfASetOrClippingGroup) {
  constexpr int32_t kW = 80, kH = 48;
  const sSize sizes[] = {{80, 48}, {40, 24}, {20, 12}, {10, 6}, {5, 3}};
  struct SCase {
    const char* name;
    bool clipping;
  };
  for (const SCase c : {SCase{"a set", false}, SCase{"a clipping group", true}}) {
    SCOPED_TRACE(c.name);
    TPaper paper;
    ASSERT_TRUE(papersupport::MakeBarePaper(paper, kW, kH, {.layers = 2, .viewImages = true}));
    TPaperViews& views = TPaperTestHooks::Views(paper);
    paper.makeMergedImage();
    for (size_t k = 0; k < 5; ++k) {
      EXPECT_EQ(views.FTmpClippingImageList[k]->Width(), 0) << k;
      EXPECT_EQ(views.FTmpMergeImageList[k]->Width(), 0) << k;
    }
    CLayerMngr& m = *paper.__getLayerMngr();
    if (c.clipping) {
      m.getLayer(1)->ChangeUnderLyrClip(true);
    } else {
      ASSERT_GE(m.InsertLayerSet(2, LM_STD, "set", true), 0);
    }
    paper.makeMergedImage(2);
    // A reduced level is composited by its first reader.
    (void)paper.GetMergedImage(2);
    // Only the one the stack uses, only at the level composited.
    for (size_t k = 0; k < 5; ++k) {
      const int32_t w = k == 2 ? sizes[k].x : 0;
      EXPECT_EQ(views.FTmpClippingImageList[k]->Width(), c.clipping ? w : 0) << k;
      EXPECT_EQ(views.FTmpMergeImageList[k]->Width(), c.clipping ? 0 : w) << k;
    }
    const TMTC& made = c.clipping ? *views.FTmpClippingImageList[2] : *views.FTmpMergeImageList[2];
    EXPECT_EQ(made.Height(), sizes[2].y);
    EXPECT_EQ(made.getColor(3, 4), TPaper::kTransparentColor);
  }
}

}  // namespace
