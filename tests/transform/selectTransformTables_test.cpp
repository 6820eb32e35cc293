/*
 * Checks the mapping tables of TSelectTransform: the per-pixel table of source centres in 1/64
 * pixel with their ripmap levels, the per-level centre table the nearest-neighbour preview reads,
 * and the grid of pixel-corner positions that area integration uses. Every engine is built by
 * setFirstParam on a first rectangle, then given four corners through setTransformPoints and
 * SnapViewPoints, and only then asked to calculate a table. The cases trace exact centres for
 * unmoved and moved frames, degenerate and concave frames, the blend of mappings by perspective
 * ratio, the footprint levels of scaled frames and the stop flag. On a 4000 x 4000 paper they
 * measure each table's allocated bytes and check which calls free them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "main/layers/Layer.h"
#include "main/raster/layerMode.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/transform/selectTransform.h"
#include "support/failingNew.h"

namespace select_transform_tables_test {
namespace {

constexpr sSize kPaper{300, 200};

// An engine on the first rectangle (20, 10)-(220, 110) of a 300 x 200 paper.
struct Engine {
  TSelectTransform t{nullptr, nullptr, 0};
  explicit Engine(eMappingMethod m = mmAnisotropic) {
    sRect r;
    r.x0 = 20, r.y0 = 10, r.x1 = 220, r.y1 = 110;
    EXPECT_TRUE(t.setFirstParam(&r, transTargetLayer, &kPaper, m, kAnchorOnFrameCentre));
  }
  void SetCorners(sFPos tl, sFPos tr, sFPos br, sFPos bl) {
    const sFPos p[4] = {tl, tr, br, bl};
    t.setTransformPoints(p, 4);
    t.SnapViewPoints();
  }
  void Move(float dx, float dy) {
    SetCorners({20 + dx, 10 + dy}, {220 + dx, 10 + dy}, {220 + dx, 110 + dy}, {20 + dx, 110 + dy});
  }
  // A missing entry fails the expectation and yields a static entry with no source, so callers can
  // read its fields without a null check.
  const TTransformInfo& Info(int x, int y) const {
    const TTransformInfo* i = t.transformInfoAt(x, y);
    EXPECT_NE(i, nullptr) << x << "," << y;
    static const TTransformInfo none{{kNoSourcePos, kNoSourcePos}, 0, 0, 0, 0};
    return i != nullptr ? *i : none;
  }
};

bool NoSource(const TTransformInfo& i) {
  return i.tiTransformCenter.x == kNoSourcePos && i.tiTransformCenter.y == kNoSourcePos;
}

TEST(SelectTransformTablesTest, UnmodifiedAndMovedFramesMapPixelCentresExactly) {
  struct Case {
    float dx, dy;
    uint32_t ratio;
  };
  // Ratios 100 and 0 are tried on the unmoved and on the moved frame; ratio 50 is tried on the
  // moved one only.
  for (const Case c : {Case{0, 0, 100}, Case{5, -3, 100}, Case{0, 0, 0}, Case{5, -3, 0},
                       Case{5, -3, 50}}) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << " ratio " << c.ratio);
    Engine e;
    e.t.SetPerspectiveRatio(c.ratio);
    e.Move(c.dx, c.dy);
    // Both start at -9, so the test sees that calcTransformInfo writes them.
    int32_t mu = -9, mv = -9;
    ASSERT_TRUE(e.t.calcTransformInfo(mu, mv));
    EXPECT_EQ(mu, 0);
    EXPECT_EQ(mv, 0);
    for (int y = 10 + int(c.dy); y < 110 + int(c.dy); y += 7) {
      for (int x = 20 + int(c.dx); x < 220 + int(c.dx); x += 9) {
        const TTransformInfo& i = e.Info(x, y);
        // The blend floors a sum that may fall a hair short of the centre.
        const int slack = c.ratio == 50 ? 1 : 0;
        // A paper pixel x reads source x - dx at its centre: for dx = 5, x = 25 gives 64 * 20 + 32
        // = 1312.
        ASSERT_NEAR(i.tiTransformCenter.x, 64 * (x - int(c.dx)) + 32, slack) << x << "," << y;
        ASSERT_NEAR(i.tiTransformCenter.y, 64 * (y - int(c.dy)) + 32, slack) << x << "," << y;
        ASSERT_EQ(i.tiURipmapLevel, 0);
        ASSERT_EQ(i.tiVRipmapLevel, 0);
      }
    }
    // The per-level centre table of the nearest-neighbour preview agrees.
    if (c.ratio == 50) continue;
    // Switching to nearest neighbour and computing level 0 fills the per-level table, read through
    // the same transformInfoAt.
    e.t.SetMappingType(mmNearestNeighbor);
    ASSERT_TRUE(e.t.CalcTransformPos(0));
    EXPECT_TRUE(e.t.posCalculated());
    EXPECT_EQ(e.Info(100, 50).tiTransformCenter.x, 64 * (100 - int(c.dx)) + 32);
    EXPECT_EQ(e.Info(100, 50).tiTransformCenter.y, 64 * (50 - int(c.dy)) + 32);
  }
}

TEST(SelectTransformTablesTest, PerLevelCentresStandForTheirPaperPixels) {
  Engine e(mmNearestNeighbor);
  e.Move(8, 4);
  ASSERT_TRUE(e.t.CalcTransformPos(2));
  EXPECT_EQ(e.t.calcPosIndex(), 2);
  // Level-2 pixel (10, 5) covers paper (40..43, 20..23); its centre (42, 22)
  // comes from source (34, 18).
  const TTransformInfo& i = e.Info(10, 5);
  // The level's centre is the point (42, 22) itself, not a pixel centre, so no 32 is added: 64 *
  // (42 - 8) = 2176.
  EXPECT_EQ(i.tiTransformCenter.x, 64 * 34);
  EXPECT_EQ(i.tiTransformCenter.y, 64 * 18);
}

TEST(SelectTransformTablesTest, IntegrationGridOfAMovedFrame) {
  Engine e(mmIntegration);
  e.Move(5, -3);
  ASSERT_TRUE(e.t.CalcAllTransformPos(0));
  EXPECT_TRUE(e.t.allPosCalculated());
  // The box is inclusive: the first rectangle (20, 10)-(220, 110) moved by (5, -3).
  const sRect box = e.t.ApplyPixelBox();
  EXPECT_EQ(box.x0, 25);
  EXPECT_EQ(box.y0, 7);
  EXPECT_EQ(box.x1, 225);
  EXPECT_EQ(box.y1, 107);
  const auto& g = e.t.calcPosArray();
  // There is one grid point per pixel corner, so a row holds 201 points for 200 pixels.
  const int stride = box.x1 - box.x0 + 1;
  for (int y = box.y0; y <= box.y1; y += 10) {
    for (int x = box.x0; x <= box.x1; x += 10) {
      const sFPos p = g[size_t((y - box.y0) * stride + (x - box.x0))];
      // Each corner (x, y) maps back by the move, to source (x - 5, y + 3).
      EXPECT_NEAR(p.x, float(x - 5), 1e-3f);
      EXPECT_NEAR(p.y, float(y + 3), 1e-3f);
    }
  }
}

// A frame whose corners coincide or lie on one line counts as convex and can
// be applied; its homography cannot be built. It maps nothing, the same way
// every time, whatever the coefficients held before.
TEST(SelectTransformTablesTest, DegenerateFramesMapNothingRepeatably) {
  struct Case {
    const char* name;
    sFPos p[4];
  };
  const Case cases[] = {
      {"one point", {{50.5f, 40.5f}, {50.5f, 40.5f}, {50.5f, 40.5f}, {50.5f, 40.5f}}},
      {"on one line", {{20, 50}, {120, 50}, {220, 50}, {70, 50}}},
  };
  for (const Case& c : cases) {
    for (uint32_t ratio : {0u, 50u, 100u}) {
      SCOPED_TRACE(testing::Message() << c.name << " ratio " << ratio);
      Engine e;
      e.t.SetPerspectiveRatio(ratio);
      e.Move(5, -3);
      int32_t mu, mv;
      ASSERT_TRUE(e.t.calcTransformInfo(mu, mv));  // a valid frame fills the table first
      e.SetCorners(c.p[0], c.p[1], c.p[2], c.p[3]);
      EXPECT_TRUE(e.t.transformPointsIsConvex());
      // The coefficients are seeded with nonzero values, and the build must still report failure.
      THomography h{1, 2, 3, 4, 5, 6, 7, 8};
      EXPECT_FALSE(e.t.calcHomographyParam(0, h));
      // Each pass recalculates both tables, and both must hold no source even though the valid
      // frame filled them before.
      for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(e.t.calcAllTransformInfo(mu, mv));
        for (const TTransformInfo& i : e.t.transformInfoArray()) ASSERT_TRUE(NoSource(i));
        ASSERT_TRUE(e.t.CalcAllTransformPos(0));
        for (const sFPos& p : e.t.calcPosArray()) {
          ASSERT_TRUE(std::isnan(p.x) && std::isnan(p.y));
        }
      }
    }
  }
}

TEST(SelectTransformTablesTest, HalfRatioIsTheMeanOfHomographyAndMesh) {
  // The frame is not a parallelogram, so the homography and the mesh give different positions
  // inside it.
  const sFPos frame[4] = {{30, 20}, {230, 30}, {210, 140}, {40, 120}};
  sFPos grid[3];
  // The grids are taken at ratio 0, 100 and 50, each from a fresh engine.
  const uint32_t ratios[3] = {0, 100, 50};
  const int x = 120, y = 70;
  for (int k = 0; k < 3; ++k) {
    Engine e(mmIntegration);
    e.t.SetPerspectiveRatio(ratios[k]);
    e.SetCorners(frame[0], frame[1], frame[2], frame[3]);
    ASSERT_TRUE(e.t.CalcAllTransformPos(0));
    const sRect box = e.t.ApplyPixelBox();
    // This is the index of paper (120, 70) in the inclusive apply box, whose rows hold x1 - x0 + 1
    // points.
    grid[k] = e.t.calcPosArray()[size_t((y - box.y0) * (box.x1 - box.x0 + 1) + (x - box.x0))];
  }
  EXPECT_NEAR(grid[2].x, (grid[0].x + grid[1].x) / 2, 1e-3f);
  EXPECT_NEAR(grid[2].y, (grid[0].y + grid[1].y) / 2, 1e-3f);
  EXPECT_GT(std::fabs(grid[0].x - grid[1].x), 0.5f);  // the two mappings differ here
}

TEST(SelectTransformTablesTest, ConcaveFramesWriteNoCentres) {
  Engine e;
  e.Move(0, 0);
  int32_t mu, mv;
  ASSERT_TRUE(e.t.calcTransformInfo(mu, mv));
  // The centre from the rectangular frame is kept to compare with after the concave corners are
  // set.
  const TPoint before = e.Info(100, 50).tiTransformCenter;
  e.SetCorners({20, 10}, {220, 10}, {60, 50}, {20, 110});
  EXPECT_FALSE(e.t.transformPointsIsConvex());
  // The call still succeeds but writes no centre: the entry at (100, 50) keeps its old value and
  // the maxima stay 0.
  ASSERT_TRUE(e.t.calcTransformInfo(mu, mv));
  EXPECT_EQ(mu, 0);
  EXPECT_EQ(e.Info(100, 50).tiTransformCenter.x, before.x);
}

TEST(SelectTransformTablesTest, ScaledFramesReportTheirFootprintLevels) {
  Engine e;
  // Half the size: each destination pixel spans two source pixels.
  e.SetCorners({20, 10}, {120, 10}, {120, 60}, {20, 60});
  int32_t mu, mv;
  ASSERT_TRUE(e.t.calcAllTransformInfo(mu, mv));
  // A frame half the size in both directions puts the footprints one ripmap level down each way.
  EXPECT_EQ(mu, 1);
  EXPECT_EQ(mv, 1);
  // Row 20, column 50 of the 100-wide table for the 100 x 50 frame, which is paper (70, 30).
  const TTransformInfo& i = e.t.transformInfoArray()[size_t(20 * 100 + 50)];
  EXPECT_EQ(i.tiURipmapLevel, 1);
  EXPECT_EQ(i.tiURipmapInterpolate, 1);  // 4 + 1/256 lies just above 2^2
}

TEST(SelectTransformTablesTest, FootprintOfLengthZeroIsLevelMinusFour) {
  // A first rectangle of width 0 stretched to 200 pixels: along x every
  // destination pixel maps to the same source column, so lu2 is 1/256 alone.
  TSelectTransform t(nullptr, nullptr, 0);
  sRect r;
  r.x0 = 50, r.y0 = 10, r.x1 = 50, r.y1 = 110;
  ASSERT_TRUE(t.setFirstParam(&r, transTargetLayer, &kPaper, mmAnisotropic, kAnchorOnFrameCentre));
  t.SetPerspectiveRatio(0);
  const sFPos p[4] = {{20, 10}, {220, 10}, {220, 110}, {20, 110}};
  t.setTransformPoints(p, 4);
  t.SnapViewPoints();
  int32_t mu = -9, mv = -9;
  ASSERT_TRUE(t.calcTransformInfo(mu, mv));
  EXPECT_EQ(mu, 0);  // the maxima start at 0
  EXPECT_EQ(mv, 0);
  for (const TPoint q : {TPoint{20, 10}, TPoint{119, 60}, TPoint{219, 109}}) {
    SCOPED_TRACE(testing::Message() << q.x << "," << q.y);
    ASSERT_NE(t.transformInfoAt(q.x, q.y), nullptr);
    const TTransformInfo& i = *t.transformInfoAt(q.x, q.y);
    // Every pixel reads source column 50 exactly, 64 * 50 with no half pixel added, because the
    // rectangle has no width.
    EXPECT_EQ(i.tiTransformCenter.x, 64 * 50);
    // Along y the frame keeps the rectangle's height of 100, so rows map to their own centres: y =
    // 60 gives 3872.
    EXPECT_EQ(i.tiTransformCenter.y, 64 * q.y + 32);
    EXPECT_EQ(i.tiURipmapLevel, -4);
    EXPECT_EQ(i.tiURipmapInterpolate, 1);  // 1/256 is a power of four
    EXPECT_EQ(i.tiVRipmapLevel, 0);  // 1 + 1/256 along y
    EXPECT_EQ(i.tiVRipmapInterpolate, 1);
  }
}

TEST(SelectTransformTablesTest, StopFlagAbandonsThePreview) {
  Engine e;
  e.Move(0, 0);
  e.t.FStopMergeFlag = true;
  int32_t mu, mv;
  // With the flag set, both calculations fail and leave the table marked as not calculated;
  // calcTransformInfo leaves the flag set, since the next call still fails.
  EXPECT_FALSE(e.t.calcTransformInfo(mu, mv));
  EXPECT_FALSE(e.t.posCalculated());
  EXPECT_FALSE(e.t.CalcTransformPos(0));
  EXPECT_FALSE(e.t.posCalculated());
  e.t.FStopMergeFlag = false;
  EXPECT_TRUE(e.t.CalcTransformPos(0));
  EXPECT_TRUE(e.t.posCalculated());
}

// A 100 x 100 frame moved about a 4000 x 4000 paper, and the box of paper
// pixels its preview can touch: the frame clipped to the paper.
struct TableMemoryCase {
  const char* name;
  float dx, dy;
  int32_t x0, y0, x1, y1;
};
// The frame (1000, 1000)-(1100, 1100) moved by (-1050, -1020) spans (-50, -20)-(50, 80) and clips
// to (0, 0)-(50, 80); frames wholly off the paper give an empty box.
const TableMemoryCase kTableMemoryCases[] = {
    {"inside", 0, 0, 1000, 1000, 1100, 1100},
    {"over the top-left corner", -1050, -1020, 0, 0, 50, 80},
    {"over the bottom-right corner", 2950, 2960, 3950, 3960, 4000, 4000},
    {"left of the paper", -2000, 0, 0, 0, 0, 0},
    {"below the paper", 0, 3500, 0, 0, 0, 0},
};
constexpr sSize kLargePaper{4000, 4000};

struct LargePaperEngine {
  TSelectTransform t{nullptr, nullptr, 0};
  LargePaperEngine(eMappingMethod m, float dx, float dy) {
    sRect r;
    r.x0 = 1000, r.y0 = 1000, r.x1 = 1100, r.y1 = 1100;
    EXPECT_TRUE(t.setFirstParam(&r, transTargetLayer, &kLargePaper, m, kAnchorOnFrameCentre));
    const sFPos p[4] = {{1000 + dx, 1000 + dy}, {1100 + dx, 1000 + dy},
                        {1100 + dx, 1100 + dy}, {1000 + dx, 1100 + dy}};
    t.setTransformPoints(p, 4);
    t.SnapViewPoints();
  }
  // Capacity is used, not size, so memory still held after a table is emptied counts.
  uint64_t InfoBytes() const { return t.transformInfoArray().capacity() * sizeof(TTransformInfo); }
  uint64_t GridBytes() const { return t.calcPosArray().capacity() * sizeof(sFPos); }
};

TEST(SelectTransformTablesTest, PreviewTablesHoldOnlyTheFrameClippedToThePaper) {
  for (const TableMemoryCase& c : kTableMemoryCases) {
    SCOPED_TRACE(c.name);
    const uint64_t w = uint64_t(c.x1 - c.x0), h = uint64_t(c.y1 - c.y0);
    // Level 2 rounds the box outwards.
    const uint64_t w2 = uint64_t((c.x1 + 3) / 4 - c.x0 / 4), h2 = uint64_t((c.y1 + 3) / 4 - c.y0 / 4);
    {
      LargePaperEngine e(mmAnisotropic, c.dx, c.dy);
      int32_t mu, mv;
      ASSERT_TRUE(e.t.calcTransformInfo(mu, mv));
      // Anisotropic fills only the per-pixel table, one entry per clipped paper pixel, and builds
      // no grid.
      EXPECT_EQ(e.InfoBytes(), w * h * sizeof(TTransformInfo));
      EXPECT_EQ(e.GridBytes(), 0u);
    }
    {
      LargePaperEngine e(mmIntegration, c.dx, c.dy);
      ASSERT_TRUE(e.t.CalcTransformPos(0));
      // The corners of the pixels: one more grid point each way.
      EXPECT_EQ(e.GridBytes(), w * h == 0 ? 0 : (w + 1) * (h + 1) * sizeof(sFPos));
      EXPECT_EQ(e.InfoBytes(), 0u);
    }
    {
      LargePaperEngine e(mmNearestNeighbor, c.dx, c.dy);
      ASSERT_TRUE(e.t.CalcTransformPos(2));
      // Nearest neighbour at level 2 holds one entry per level-2 pixel of the clipped box, which
      // is 25 x 25 for the frame inside the paper.
      EXPECT_EQ(e.InfoBytes(), w2 * h2 * sizeof(TTransformInfo));
    }
  }
}

// The apply renders from its own table of the frame's box and frees what
// the previews held; cancelling frees everything.
TEST(SelectTransformTablesTest, TablesAreFreedByTheApplyAndByCancelling) {
  auto layer = std::make_unique<CLayerData>(1, false);
  ASSERT_TRUE(layer->createLayer(kLargePaper.x, kLargePaper.y, LM_STD, ltRaster));
  for (int y = 1000; y < 1100; ++y) {
    for (int x = 1000; x < 1100; ++x) layer->Image()->setPixel(x, y, 0xFF000000u | Cardinal(x ^ y));
  }
  layer->updateMipmapCaches();
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancel" : "apply");
    // Integration fills the grid, then anisotropic fills the per-pixel table, so both are held
    // before the apply or the cancel.
    LargePaperEngine e(mmIntegration, 7, 5);
    ASSERT_TRUE(e.t.CalcTransformPos(0));
    e.t.SetMappingType(mmAnisotropic);
    int32_t mu, mv;
    ASSERT_TRUE(e.t.calcTransformInfo(mu, mv));
    ASSERT_GT(e.GridBytes(), 0u);
    ASSERT_GT(e.InfoBytes(), 0u);
    if (cancel) {
      // Cancelling empties the per-pixel table; the grid is checked below for both branches.
      e.t.transformCancel();
      EXPECT_EQ(e.InfoBytes(), 0u);
    } else {
      TMTC dst(100, 100);
      dst.PixelFill(0x00FFFFFFu);
      // dst's pixel (0, 0) is paper (1007, 1005), so dst (10, 20) is paper (1017, 1025), read from
      // source (1010, 1020) after the move by (7, 5).
      ASSERT_TRUE(e.t.CopyTransformImage(dst, *layer, sBox{0, 0, 100, 100}, 1007, 1005, 0));
      EXPECT_EQ(dst.pixelAt(10, 20)->all, 0xFF000000u | Cardinal(1010 ^ 1020));
      // After the apply the per-pixel table holds the frame's 100 x 100 box, while the grid is
      // given back.
      EXPECT_EQ(e.InfoBytes(), 100u * 100u * sizeof(TTransformInfo));
    }
    EXPECT_EQ(e.GridBytes(), 0u);
  }
}

// A preview pass that runs out of memory has already given back the table the
// apply filled: the apply must not take it as still filled.
TEST(SelectTransformTablesTest, APreviewPassShortOfMemoryLeavesNoApplyTableBehind) {
  for (eMappingMethod method : {mmIntegration, mmNearestNeighbor}) {
    SCOPED_TRACE(int(method));
    LargePaperEngine e(method, 7, 5);
    // The apply's table is filled first.
    ASSERT_TRUE(e.t.CalcAllTransformPos(0));
    ASSERT_TRUE(e.t.allPosCalculated());
    bool filled = true;
    {
      FailingNewScope failing(1);
      // The level-2 preview pass runs while the failing-allocation scope is active and must report
      // failure.
      filled = e.t.CalcTransformPos(2);
    }
    EXPECT_FALSE(filled);
    // Afterwards the apply's table must no longer count as filled.
    EXPECT_FALSE(e.t.allPosCalculated());
  }
}

}  // namespace
}  // namespace select_transform_tables_test
