/*
 * Tests how a paper copies pixels between raster images and its layers, converts points between
 * paper and layer space, and keeps its gradation state. The PaperBlit fixture builds a 6 x 4 paper
 * with one transparent layer, and the tests paint into that layer through bltToLayer. Art reads
 * images back as one character per pixel, so a whole expected image compares as a string. The
 * clipping cases pass the point and box by reference and check how they are rewritten in place.
 * The gradation tests check 16.16 fixed-point end points, which attribute sets are accepted, and
 * how a paper takes its gradation from a CGradMngr reached through a shell.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bench/support/paperBuilder.h"
#include "main/brush/gradMngr.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "paperTestHost.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "tests/support/tiles.h"

namespace paper_blit_test {
namespace {

using testsupport::kEmpty;

// Distinct values that PixelChar names by letter, so the colour a blit writes shows in the art;
// any blended or other value prints '?'.
constexpr Cardinal kRed = 0xFFFF0000u;
constexpr Cardinal kBlue = 0xFF0000FFu;
constexpr Cardinal kGreen = 0xFF00FF00u;

// One character per pixel: '.' untouched layer pixel, 'R', 'B', 'G' the
// opaque colours above, '?' anything else.
char PixelChar(Cardinal c) {
  // A layer pixel that was never written reads as kEmpty, which lets '.' separate untouched pixels
  // from painted ones.
  switch (c) {
    case kEmpty:
      return '.';
    case kRed:
      return 'R';
    case kBlue:
      return 'B';
    case kGreen:
      return 'G';
    default:
      return '?';
  }
}

// The top-left w x h pixels (a reduced level's image is a whole tile).
template <class TImage>
std::string Art(const TImage& img, int32_t w, int32_t h) {
  // Each of the h rows holds w characters and ends in '\n', so an expected string written one row
  // per line reads as a picture.
  std::string out;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x)
      out += PixelChar(img.getColor(x, y));
    out += '\n';
  }
  return out;
}

// Prints the whole image; reduced levels use the sized overload instead, because their image is a
// whole tile.
std::string Art(const TMTC& img) {
  return Art(img, img.Width(), img.Height());
}

// An image of w x h pixels of colour c.
class Solid : public TMTC {
 public:
  // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a constructor; a
  // failed Resize still fails the test.
  Solid(int32_t w, int32_t h, Cardinal c) {
    EXPECT_TRUE(Resize(w, h));
    fillAll(c);
  }
};

// A 6 x 4 paper with one transparent 6 x 4 raster layer, index 0.
class PaperBlit : public ::testing::Test {
 protected:
  static constexpr int32_t kW = 6;
  static constexpr int32_t kH = 4;

  PaperBlit() {
    // Also EXPECT because this is a constructor; the layer made here is index 0, and every fixture
    // test uses it.
    EXPECT_TRUE(papersupport::MakeBarePaper(paper, kW, kH, {.layers = 1}));
  }

  CLayerData& Layer() { return *paper.getLayerData(0); }
  // Level 0, or level 1 at half the size.
  std::string LevelArt(int32_t level) {
    // Level n is cut to kW >> n by kH >> n, so level 1 prints as 3 x 2; without the cut the rest
    // of the tile would show.
    return Art(*Layer().GetImage(level), kW >> level, kH >> level);
  }
  // A red 2 x 2 square at (2, 2).
  void PaintSquare() {
    Solid red(2, 2, kRed);
    // Uses the whole-image overload at the point (2, 2), covering layer pixels x 2..3 and y 2..3.
    ASSERT_TRUE(paper.bltToLayer(0, red, 2, 2, 255));
  }

  TPaper paper;
};

// ---------------------------------------------------------------------------
// Into a layer

TEST_F(PaperBlit, BltToLayerWritesTheBoxAndRefreshesTheReducedLevels) {
  // Level 1 halves each axis, so the red pixels at level 0 (2..3, 2..3) fall into the single
  // level-1 pixel (1, 1).
  PaintSquare();
  EXPECT_EQ(LevelArt(0),
            "......\n"
            "......\n"
            "..RR..\n"
            "..RR..\n");
  EXPECT_EQ(LevelArt(1),
            "...\n"
            ".R.\n");
}

// A 3 x 3 source always leaves a hit inside the 6 x 4 layer. Over the top-left, dpos (-1, -2)
// moves the box origin by 1 and 2 and shrinks it to 2 x 1 at layer (0, 0). Over the bottom-right,
// it is cut to 6 - 4 = 2 wide and 4 - 3 = 1 high.
TEST_F(PaperBlit, BltToLayerClipsThePositionAndTheBoxInPlace) {
  struct Case {
    const char* name;
    TPoint dpos;
    sBox box;
    TPoint clippedPos;
    sBox clippedBox;
    const char* art;
  };
  // The source is a red 3 x 3 image.
  const Case cases[] = {
      {.name = "inside",
       .dpos = {1, 1},
       .box = {{{0, 0, 2, 2}}},
       .clippedPos = {1, 1},
       .clippedBox = {{{0, 0, 2, 2}}},
       .art = "......\n"
              ".RR...\n"
              ".RR...\n"
              "......\n"},
      {.name = "over the top-left corner",
       .dpos = {-1, -2},
       .box = {{{0, 0, 3, 3}}},
       .clippedPos = {0, 0},
       .clippedBox = {{{1, 2, 2, 1}}},
       .art = "RR....\n"
              "......\n"
              "......\n"
              "......\n"},
      {.name = "over the bottom-right corner",
       .dpos = {4, 3},
       .box = {{{0, 0, 3, 3}}},
       .clippedPos = {4, 3},
       .clippedBox = {{{0, 0, 2, 1}}},
       .art = "......\n"
              "......\n"
              "......\n"
              "....RR\n"},
      {.name = "a box larger than the source",
       .dpos = {0, 0},
       .box = {{{1, 1, 9, 9}}},
       .clippedPos = {0, 0},
       .clippedBox = {{{1, 1, 2, 2}}},
       .art = "RR....\n"
              "RR....\n"
              "......\n"
              "......\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds its own paper, so every case starts from an untouched layer and its art
    // shows only that case's blit.
    TPaper fresh;
    fresh.__getLayerMngr()->setPaperSize(kW, kH);
    // The layer is added by hand, and the first layer added must come back as index 0, the index
    // the blit targets.
    ASSERT_EQ(fresh.__getLayerMngr()->addLayer(kW, kH, LM_STD, false, 255, true), 0);
    Solid red(3, 3, kRed);
    TPoint dpos = c.dpos;
    sBox box = c.box;
    EXPECT_TRUE(fresh.bltToLayer(0, red, dpos, box, 255));
    EXPECT_EQ(dpos.x, c.clippedPos.x);
    EXPECT_EQ(dpos.y, c.clippedPos.y);
    EXPECT_EQ(box.x, c.clippedBox.x);
    EXPECT_EQ(box.y, c.clippedBox.y);
    EXPECT_EQ(box.w, c.clippedBox.w);
    EXPECT_EQ(box.h, c.clippedBox.h);
    EXPECT_EQ(Art(*fresh.getLayerData(0)->Image(), kW, kH), c.art);
  }
}

// Every case must return false and leave both levels as the red square left them. The source is
// blue, so any stray write would show as 'B'.
TEST_F(PaperBlit, BltToLayerThatCopiesNothingLeavesTheLayerAndItsLevels) {
  struct Case {
    const char* name;
    int32_t idx;
    TPoint dpos;
    sBox box;
  };
  const Case cases[] = {
      {.name = "below the stack", .idx = -1, .dpos = {0, 0}, .box = {{{0, 0, 2, 2}}}},
      {.name = "above the stack", .idx = 1, .dpos = {0, 0}, .box = {{{0, 0, 2, 2}}}},
      {.name = "right of the layer", .idx = 0, .dpos = {kW, 0}, .box = {{{0, 0, 2, 2}}}},
      {.name = "above the layer", .idx = 0, .dpos = {0, -2}, .box = {{{0, 0, 2, 2}}}},
      {.name = "an empty box", .idx = 0, .dpos = {0, 0}, .box = {{{0, 0, 0, 2}}}},
      {.name = "a box outside the source", .idx = 0, .dpos = {0, 0}, .box = {{{2, 0, 2, 2}}}},
  };
  PaintSquare();
  const std::string level0 = LevelArt(0);
  const std::string level1 = LevelArt(1);
  Solid blue(2, 2, kBlue);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPoint dpos = c.dpos;
    sBox box = c.box;
    EXPECT_FALSE(paper.bltToLayer(c.idx, blue, dpos, box, 255));
    EXPECT_EQ(LevelArt(0), level0);
    EXPECT_EQ(LevelArt(1), level1);
  }
}

// A 3 x 2 image placed at (4, -1) keeps only its bottom-left 2 x 1 part, which lands at layer (4,
// 0).
TEST_F(PaperBlit, BltToLayerOfAWholeImageStartsAtThePoint) {
  Solid blue(3, 2, kBlue);
  EXPECT_TRUE(paper.bltToLayer(0, blue, 4, -1, 255));
  EXPECT_EQ(LevelArt(0),
            "....BB\n"
            "......\n"
            "......\n"
            "......\n");
  // Index 3 is not a layer, and x = kW puts the whole image right of the layer, so both calls
  // return false.
  EXPECT_FALSE(paper.bltToLayer(3, blue, 0, 0, 255));
  EXPECT_FALSE(paper.bltToLayer(0, blue, kW, 0, 255));
}

// ---------------------------------------------------------------------------
// Out of a layer

TEST_F(PaperBlit, BltFromLayerCopiesTheBoxOverTheImage) {
  // Box (1, 1, 4, 3) of the layer is copied to dst at (0, 0), so layer (2, 2) lands on dst (1, 1).
  // Transparent layer pixels replace the green rather than blending with it, and dst outside the 4
  // x 3 box stays green.
  PaintSquare();
  Solid dst(kW, kH, kGreen);
  TPoint dpos{0, 0};
  sBox box{{{1, 1, 4, 3}}};
  EXPECT_TRUE(paper.bltFromLayer(dst, 0, dpos, box, 255, false));
  EXPECT_EQ(Art(dst),
            "....GG\n"
            ".RR.GG\n"
            ".RR.GG\n"
            "GGGGGG\n");
}

// Nothing has been painted here. Without fast, the layer's transparent pixels are written over the
// green; with fast, the untouched tiles are passed over and dst keeps its green.
TEST_F(PaperBlit, BltFromLayerFastPassesOverUntouchedTransparentTiles) {
  struct Case {
    bool fast;
    const char* art;
  };
  const Case cases[] = {
      {.fast = false, .art = "...\n...\n"},
      {.fast = true, .art = "GGG\nGGG\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fast);
    Solid dst(3, 2, kGreen);
    TPoint dpos{0, 0};
    sBox box{{{0, 0, 3, 2}}};
    EXPECT_TRUE(paper.bltFromLayer(dst, 0, dpos, box, 255, c.fast));
    EXPECT_EQ(Art(dst), c.art);
  }
}

// The point (-1, -1) places the layer's top-left outside dst, so dst (0, 0) takes layer (1, 1) and
// the square lands at dst (1..2, 1..2). The copy is clipped to the 4 x 3 dst.
TEST_F(PaperBlit, BltFromLayerOfTheWholeImageClipsToTheImage) {
  PaintSquare();
  Solid dst(4, 3, kGreen);
  EXPECT_TRUE(paper.bltFromLayer(dst, 0, -1, -1, 255, false));
  EXPECT_EQ(Art(dst),
            "....\n"
            ".RR.\n"
            ".RR.\n");
}

// Each case must return false and leave the green 2 x 2 dst as it was, whether the index is not a
// layer or nothing overlaps.
TEST_F(PaperBlit, BltFromLayerThatCopiesNothingLeavesTheImage) {
  struct Case {
    const char* name;
    int32_t idx;
    TPoint dpos;
    sBox box;
  };
  const Case cases[] = {
      {.name = "below the stack", .idx = -1, .dpos = {0, 0}, .box = {{{0, 0, 2, 2}}}},
      {.name = "above the stack", .idx = 1, .dpos = {0, 0}, .box = {{{0, 0, 2, 2}}}},
      {.name = "left of the image", .idx = 0, .dpos = {-2, 0}, .box = {{{0, 0, 2, 2}}}},
      {.name = "a box outside the layer", .idx = 0, .dpos = {0, 0}, .box = {{{kW, 0, 2, 2}}}},
  };
  PaintSquare();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Solid dst(2, 2, kGreen);
    TPoint dpos = c.dpos;
    sBox box = c.box;
    EXPECT_FALSE(paper.bltFromLayer(dst, c.idx, dpos, box, 255, false));
    EXPECT_EQ(Art(dst), "GG\nGG\n");
  }
  Solid dst(2, 2, kGreen);
  // The whole-image overload also refuses an index with no layer, leaving dst untouched.
  EXPECT_FALSE(paper.bltFromLayer(dst, 1, 0, 0, 255, false));
  EXPECT_EQ(Art(dst), "GG\nGG\n");
}

// ---------------------------------------------------------------------------
// Coordinates

TEST_F(PaperBlit, PaperAndLayerPointsDifferByTheLayersViewPos) {
  struct Case {
    TPoint paper, layer;
  };
  const Case cases[] = {
      {.paper = {0, 0}, .layer = {10, -4}},
      {.paper = {-10, 4}, .layer = {0, 0}},
      {.paper = {3, 7}, .layer = {13, 3}},
  };
  // A layer point is the paper point plus viewPos; for example paper (3, 7) plus (10, -4) gives
  // layer (13, 3). Each case converts forward, then back to the start point.
  Layer().viewPos = TPoint{10, -4};
  TPoint ofs{0, 0};
  EXPECT_TRUE(paper.getLayerOfs(0, ofs));
  EXPECT_EQ(ofs.x, 10);
  EXPECT_EQ(ofs.y, -4);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.paper.x << "," << c.paper.y);
    TPoint p = c.paper;
    EXPECT_TRUE(paper.PaperPosToLayerPos(0, p));
    EXPECT_EQ(p.x, c.layer.x);
    EXPECT_EQ(p.y, c.layer.y);
    EXPECT_TRUE(paper.LayerPosToPaperPos(0, p));
    EXPECT_EQ(p.x, c.paper.x);
    EXPECT_EQ(p.y, c.paper.y);
  }
  Single x = 0.5f;
  Single y = -1.25f;
  // The Single overload adds the same offset, so 0.5 becomes 10.5 and -1.25 becomes -5.25.
  EXPECT_TRUE(paper.PaperPosToLayerPos(0, x, y));
  EXPECT_EQ(x, 10.5f);
  EXPECT_EQ(y, -5.25f);
}

TEST_F(PaperBlit, CoordinatesOfAnIndexWithoutALayerStayAsTheyAre) {
  // viewPos is set so that an unchanged point can only mean the call did nothing. For indices -1,
  // 1 and 100, every call returns false and leaves its inputs as they were.
  Layer().viewPos = TPoint{10, -4};
  for (const int32_t idx : {-1, 1, 100}) {
    SCOPED_TRACE(idx);
    TPoint p{7, 8};
    EXPECT_FALSE(paper.getLayerOfs(idx, p));
    EXPECT_FALSE(paper.PaperPosToLayerPos(idx, p));
    EXPECT_FALSE(paper.LayerPosToPaperPos(idx, p));
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 8);
    Single x = 1.5f;
    Single y = 2.5f;
    EXPECT_FALSE(paper.PaperPosToLayerPos(idx, x, y));
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, 2.5f);
  }
}

// ---------------------------------------------------------------------------
// The gradation

// Linear, normal map, a number of times, once.
void ExpectDefaultGradType(const TPaper& paper) {
  // Zeroed first, so each checked field must have been written by getGradType.
  SGradAttr attr{};
  paper.getGradType(attr);
  EXPECT_EQ(attr.gradType, gtLinear);
  EXPECT_EQ(attr.gradMap, gmNormal);
  EXPECT_EQ(attr.gradRep, grTimes);
  EXPECT_EQ(attr.gradRepCnt, 1);
}

// Each coordinate is stored times 65536, for example 3 becomes 196608. 32767 and -32768 still fit
// in int32, while 32768 and -32769 overflow and clamp to INT32_MAX and INT32_MIN.
TEST(PaperGradation, IntegerPointsAreStoredShiftedBy16AndSaturate) {
  struct Case {
    TPoint p0, p1;
    TPoint fx0, fx1;
  };
  const Case cases[] = {
      {.p0 = {3, 4}, .p1 = {5, 6}, .fx0 = {196608, 262144}, .fx1 = {327680, 393216}},
      {.p0 = {-1, 0}, .p1 = {32767, -32768}, .fx0 = {-65536, 0}, .fx1 = {32767 * 65536, INT32_MIN}},
      {.p0 = {32768, -32769},
       .p1 = {INT32_MAX, INT32_MIN},
       .fx0 = {INT32_MAX, INT32_MIN},
       .fx1 = {INT32_MAX, INT32_MIN}},
  };
  TPaper paper;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p0.x << "," << c.p0.y);
    paper.setGradation(c.p0, c.p1);
    TPoint fx0{}, fx1{};
    paper.getGradationFX(fx0, fx1);
    EXPECT_EQ(fx0.x, c.fx0.x);
    EXPECT_EQ(fx0.y, c.fx0.y);
    EXPECT_EQ(fx1.x, c.fx1.x);
    EXPECT_EQ(fx1.y, c.fx1.y);
  }
}

// 1.25 * 65536 = 81920. -0.00001 * 65536 is about -0.66, which rounds to the nearest value, -1,
// not toward zero. 1e6 clamps to INT32_MAX. setGradationFX stores its fixed values unchanged.
TEST(PaperGradation, SinglePointsAreRoundedToFixed) {
  TPaper paper;
  paper.setGradation(sFPos{1.25f, -2.5f}, sFPos{-0.00001f, 1e6f});
  TPoint fx0{}, fx1{};
  paper.getGradationFX(fx0, fx1);
  EXPECT_EQ(fx0.x, 81920);
  EXPECT_EQ(fx0.y, -163840);
  EXPECT_EQ(fx1.x, -1);
  EXPECT_EQ(fx1.y, INT32_MAX);

  paper.setGradationFX(TPoint{1, -2}, TPoint{0x7FFF0000, 5});
  paper.getGradationFX(fx0, fx1);
  EXPECT_EQ(fx0.x, 1);
  EXPECT_EQ(fx0.y, -2);
  EXPECT_EQ(fx1.x, 0x7FFF0000);
  EXPECT_EQ(fx1.y, 5);
}

// A refused set leaves the last accepted attributes, so expected changes only when a case
// succeeds. A repeat count of 0, or any *MaxNum value, is refused.
TEST(PaperGradation, SetGradTypeSetsTheFourAttributesOrRefusesThemAll) {
  struct Case {
    const char* name;
    eGradType gt;
    eGradMap gm;
    eGradRep gr;
    int32_t rep;
    bool result;
  };
  const Case cases[] = {
      {.name = "circular", .gt = gtRot, .gm = gmReturn, .gr = grEndless, .rep = 3, .result = true},
      {.name = "no repeat count",
       .gt = gtLinear,
       .gm = gmNormal,
       .gr = grTimes,
       .rep = 0,
       .result = false},
      {.name = "an unknown type",
       .gt = gtMaxNum,
       .gm = gmNormal,
       .gr = grTimes,
       .rep = 1,
       .result = false},
      {.name = "an unknown map",
       .gt = gtLinear,
       .gm = gmMaxNum,
       .gr = grTimes,
       .rep = 1,
       .result = false},
      {.name = "an unknown repeat",
       .gt = gtLinear,
       .gm = gmNormal,
       .gr = grMaxNum,
       .rep = 1,
       .result = false},
      {.name = "a square", .gt = gtGrade, .gm = gmNormal, .gr = grTimes, .rep = 7, .result = true},
  };
  TPaper paper;
  SGradAttr expected;
  paper.getGradType(expected);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(paper.setGradType(c.gt, c.gm, c.gr, c.rep), c.result);
    if (c.result) expected = SGradAttr{false, c.gt, c.gm, c.gr, c.rep};
    // enbAttr is preset to true and the count to -9, to show that getGradType writes only the four
    // gradation fields and leaves enbAttr alone.
    SGradAttr attr{.enbAttr = true,
                   .gradType = gtLinear,
                   .gradMap = gmNormal,
                   .gradRep = grTimes,
                   .gradRepCnt = -9};
    paper.getGradType(attr);
    EXPECT_TRUE(attr.enbAttr);
    EXPECT_EQ(attr.gradType, expected.gradType);
    EXPECT_EQ(attr.gradMap, expected.gradMap);
    EXPECT_EQ(attr.gradRep, expected.gradRep);
    EXPECT_EQ(attr.gradRepCnt, expected.gradRepCnt);
  }
  // Afterwards the attributes must be back to the defaults, whatever the cases set.
  paper.dispatchDefaultGradType();
  ExpectDefaultGradType(paper);
}

// Red at the start point, blue at the end point, as $AABBGGRR.
TEST(PaperGradation, CalcGradColorIsMeasuredFromTheStartPoint) {
  CColorSlotGroup group(4);
  ASSERT_TRUE(group.setColor(0, sRGBA{{255, 0, 0, kCRSlotSourceFixed}}, 0x10000, 255));
  ASSERT_TRUE(group.setColor(1, sRGBA{{0, 0, 255, kCRSlotSourceFixed}}, 0x10000, 255));
  ASSERT_TRUE(group.refresh());
  TPaper paper;
  // The hook installs the colour group directly, so no collection or shell is involved.
  TPaperTestHooks::Gradation(paper).setGradGroup(&group);
  paper.setGradation(TPoint{4, 1}, TPoint{14, 1});
  struct Case {
    TPoint pos;
    Cardinal color;
  };
  // The measure is taken from the start point and clamped at both ends. (0, 1) lies before (4, 1)
  // and gets the start colour, while (40, 9) lies past (14, 1) and gets the end colour.
  const Case cases[] = {
      {.pos = {4, 1}, .color = 0xFF0000FFu},
      {.pos = {0, 1}, .color = 0xFF0000FFu},
      {.pos = {14, 1}, .color = 0xFFFF0000u},
      {.pos = {40, 9}, .color = 0xFFFF0000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y);
    EXPECT_EQ(paper.calcGradColor(c.pos).all, c.color);
  }
}

// The document paints with the working copy of the application's gradation
// collection: its stops and, when the document is made or asks again, its
// attributes.
TEST(PaperGradation, TheDocumentTakesTheCollectionsCurrentGradation) {
  CGradMngr grads(false);
  ASSERT_TRUE(grads.makeDefault());
  ASSERT_EQ(grads.setCurGrad(2), 2);  // blue, green, red
  grads.SetCommonAttr(SGradAttr{false, gtRot, gmReturn, grEndless, 3});
  // The shell is given the collection before the paper is made; the paper takes its group and
  // attributes at construction.
  TestShell shell;
  shell.gradMngr = &grads;

  TPaper paper;
  const CColorSlotGroup* group = grads.getModifiedGrad()->crsg.get();
  EXPECT_EQ(paper.getCurGradColorGroup(), group);
  EXPECT_EQ(TPaperTestHooks::Gradation(paper).getGradGroup(), group);
  SGradAttr attr{};
  paper.getGradType(attr);
  EXPECT_EQ(attr.gradType, gtRot);
  EXPECT_EQ(attr.gradMap, gmReturn);
  EXPECT_EQ(attr.gradRep, grEndless);
  EXPECT_EQ(attr.gradRepCnt, 3);

  // Changing the collection does not change the paper's attributes until dispatchGradType asks
  // again.
  grads.SetCommonAttr(SGradAttr{false, gtGrade, gmNormal, grTimes, 2});
  ASSERT_EQ(grads.setCurGrad(0), 0);  // black to white
  paper.dispatchGradType();
  paper.getGradType(attr);
  EXPECT_EQ(attr.gradType, gtGrade);
  EXPECT_EQ(attr.gradRepCnt, 2);
  paper.setGradation(TPoint{0, 0}, TPoint{10, 0});
  // The start colour, opaque black, shows the paper now paints with the new current gradation,
  // gradation 0.
  EXPECT_EQ(paper.calcGradColor(TPoint{0, 0}).all, 0xFF000000u);
}

// Without a collection there are no colours: the default attributes, and
// every colour transparent black.
TEST(PaperGradation, WithoutACollectionTheDefaultAttributesAndNoColourGroup) {
  // This shell has no collection, so the paper has no colour group, and every colour comes back as
  // 0.
  TestShell shell;
  TPaper paper;
  EXPECT_EQ(paper.getCurGradColorGroup(), nullptr);
  ExpectDefaultGradType(paper);
  EXPECT_EQ(paper.calcGradColor(TPoint{0, 0}).all, 0u);
  ASSERT_TRUE(paper.setGradType(gtGrade, gmReturn, grEndless, 5));
  // Asking again overwrites the attributes set just above, putting back the defaults, because
  // there is no collection to take them from.
  paper.dispatchGradType();
  ExpectDefaultGradType(paper);
}

// The headless run's collection holds the built-in set, black to white first.
TEST(PaperGradation, TheHeadlessShellGivesTheBuiltInSet) {
  // The shell from GetAppShell is used here instead of a TestShell; its collection must exist and
  // hold four gradations.
  const CGradMngr* grads = GetAppShell().GetGradMngr();
  ASSERT_NE(grads, nullptr);
  EXPECT_EQ(grads->count(), 4);
  TPaper paper;
  ASSERT_NE(paper.getCurGradColorGroup(), nullptr);
  EXPECT_EQ(paper.getCurGradColorGroup()->name, u"untitled1");
}

}  // namespace
}  // namespace paper_blit_test
