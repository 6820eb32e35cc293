#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "bench/support/paperBuilder.h"
#include "main/layers/Layer.h"
#include "main/layers/layerBlend.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/rectConvert.h"
#include "main/raster/tmtc.h"
#include "main/raster/vtc.h"
#include "main/transform/selectTransform.h"
#include "support/failingNew.h"

namespace paper_compose_test {
namespace {

constexpr int32_t kW = 40;
constexpr int32_t kH = 24;
constexpr Cardinal kEmpty = 0x00FFFFFFu;
constexpr Cardinal kMarker = 0x12345678u;

// The pixels of layer `letter` at layer pixel (x, y): a box placed by the
// letter, every alpha from 0 to 255 inside it, opaque on a diagonal grid.
Cardinal PatternPixel(char letter, int32_t x, int32_t y) {
  const auto n = uint32_t(letter - 'A');
  const auto x0 = int32_t(3 * n % 11);
  const auto y0 = int32_t(2 * n % 7);
  if (x < x0 || y < y0 || x >= x0 + 25 || y >= y0 + 15) return kEmpty;
  Cardinal a = (uint32_t(x) * 29 + uint32_t(y) * 13 + n * 71) & 0xFFu;
  if ((uint32_t(x + y) + n) % 5 == 0) a = 255;
  const Cardinal rgb = ((uint32_t(x) * 7 + n * 40) & 0xFFu) << 16 |
                       ((uint32_t(y) * 11 + n * 90) & 0xFFu) << 8 |
                       ((uint32_t(x + y) * 5 + n * 23) & 0xFFu);
  return a << 24 | rgb;
}

// Every pixel of img the letter's pattern (in the image's coordinates).
void FillPattern(TMTC& img, char letter) {
  for (int32_t y = 0; y < img.Height(); ++y)
    for (int32_t x = 0; x < img.Width(); ++x)
      img.pixelAt(x, y)->all = PatternPixel(letter, x, y);
}

void PaintPattern(CLayerData& L, char letter) {
  const CBlockVMTC& level0 = *L.Image();
  TMTC img(level0.Width(), level0.Height());
  FillPattern(img, letter);
  TPoint dpos{0, 0};
  sBox box = SBoxFromSize(*img.PSZ());
  ASSERT_TRUE(L.bltFrom(img, dpos, box, 255));
}

// The view images and scratch images sized for a kW x kH paper, at the
// current bind version.
void SetUpPaper(TPaper& paper) {
  ASSERT_TRUE(papersupport::MakeBarePaper(paper, kW, kH, {.viewImages = true}));
}

// Builds the stack from a line of tokens, bottom first:
//   a letter  a raster layer painted with that letter's pattern
//   "{"       the begin of a set          "}"  the end of the innermost set
// with suffixes on a layer or on "{" (for the whole set):
//   "^" clipped  "-" hidden  "!" pass-through  "~" multiply  "%n" opacity n
//   "@n" old-style group level n
void BuildStack(TPaper& paper, std::string_view tokens) {
  CLayerMngr& m = *paper.__getLayerMngr();
  std::istringstream in{std::string(tokens)};
  std::string tok;
  std::vector<int32_t> ends;
  auto where = [&] { return ends.empty() ? m.getLayerCount() : ends.back(); };
  while (in >> tok) {
    if (tok == "}") {
      ASSERT_FALSE(ends.empty());
      ends.pop_back();
      continue;
    }
    int32_t index;
    if (tok[0] == '{') {
      index = m.InsertLayerSet(where(), LM_STD, "set", true);
      ASSERT_GE(index, 1);
      for (int32_t& e : ends)
        e += 2;
      ends.push_back(index);
    } else {
      index = m.insertLayer(where(), kW, kH, LM_STD, ltRaster, false, 255, true);
      ASSERT_GE(index, 0);
      for (int32_t& e : ends)
        e += 1;
      m.getLayer(index)->title = tok.substr(0, 1);
      PaintPattern(*m.getLayer(index), tok[0]);
    }
    CLayerData& L = *m.getLayer(index);
    for (size_t i = 1; i < tok.size(); ++i) {
      auto number = [&] {
        int32_t n = 0;
        while (i + 1 < tok.size() && tok[i + 1] >= '0' && tok[i + 1] <= '9')
          n = n * 10 + (tok[++i] - '0');
        return n;
      };
      switch (tok[i]) {
        case '^':
          L.ChangeUnderLyrClip(true);
          break;
        case '-':
          L.SetVisible(false);
          break;
        case '!':
          L.SetMode(LM_PASSTHROUGH);
          break;
        case '~':
          L.SetMode(LM_MUL);
          break;
        case '%':
          L.SetOpacity(uint8_t(number()));
          break;
        case '@':
          L.setGroupLevel(number());
          break;
        default:
          FAIL() << "token " << tok;
      }
    }
  }
  ASSERT_TRUE(ends.empty());
}

// A view level as its readers see it: a reduced level is made when read.
TMTC& View(TPaper& paper, int32_t level) {
  return *paper.GetMergedImage(level);
}

void FillViews(TPaper& paper, Cardinal c) {
  for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k)
    View(paper, k).fillAll(c);
}

::testing::AssertionResult SameViews(TPaper& a, TPaper& b) {
  for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k) {
    const TMTC& x = View(a, k);
    const TMTC& y = View(b, k);
    if (x.Width() != y.Width() || x.Height() != y.Height())
      return ::testing::AssertionFailure() << "level " << k << " sizes differ";
    for (int32_t j = 0; j < x.Height(); ++j)
      for (int32_t i = 0; i < x.Width(); ++i)
        if (x.getColor(i, j) != y.getColor(i, j))
          return ::testing::AssertionFailure()
                 << "level " << k << " (" << i << ", " << j << "): " << std::hex << x.getColor(i, j)
                 << " vs " << y.getColor(i, j);
  }
  return ::testing::AssertionSuccess();
}

// Two documents, each built from its tokens and composited whole.
struct Pair {
  Pair(std::string_view tokensA, std::string_view tokensB, bool shown) {
    Make(a, tokensA, shown);
    Make(b, tokensB, shown);
  }
  static void Make(TPaper& paper, std::string_view tokens, bool shown) {
    SetUpPaper(paper);
    BuildStack(paper, tokens);
    TPaperTestHooks::VisCanvasCol(paper) = shown;
    TPaperTestHooks::CanvasColor(paper) = 0x00C08040u;
    paper.makeMergedImage();
  }
  TPaper a, b;
};

// ---------------------------------------------------------------------------

TEST(PaperCompose, ViewImagesHaveTheHalvedSizesAndClearScratch) {
  TPaper paper;
  ASSERT_TRUE(paper.resizeViewImages(kW, kH));
  const sSize sizes[] = {{40, 24}, {20, 12}, {10, 6}, {5, 3}, {3, 2}};
  for (size_t k = 0; k < 5; ++k) {
    // The scratch images as the level's first composite with a set makes them.
    ASSERT_TRUE(TPaperTestHooks::Views(paper).MakeScratch(int32_t(k)));
    const TMTC* images[] = {TPaperTestHooks::Views(paper).FMergedImageList[k].get(), TPaperTestHooks::Views(paper).FTmpClippingImageList[k].get(),
                            TPaperTestHooks::Views(paper).FTmpMergeImageList[k].get()};
    for (const TMTC* img : images) {
      EXPECT_EQ(img->Width(), sizes[k].x) << k;
      EXPECT_EQ(img->Height(), sizes[k].y) << k;
    }
    EXPECT_EQ(TPaperTestHooks::Views(paper).FTmpMergeImageList[k]->getColor(sizes[k].x - 1, sizes[k].y - 1), kEmpty);
  }
  EXPECT_EQ(TPaperTestHooks::Views(paper).FTmpClippingImage, TPaperTestHooks::Views(paper).FTmpClippingImageList[0].get());
}

TEST(PaperCompose, EmptyDocumentShowsTheCanvasOrTransparency) {
  for (const bool shown : {true, false}) {
    TPaper paper;
    SetUpPaper(paper);
    TPaperTestHooks::CanvasColor(paper) = 0xAB123456u;  // the top byte is ignored
    TPaperTestHooks::VisCanvasCol(paper) = shown;
    paper.makeMergedImage();
    const Cardinal expected = shown ? 0xFF123456u : kEmpty;
    for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k) {
      const TMTC& v = View(paper, k);
      for (int32_t y = 0; y < v.Height(); ++y)
        for (int32_t x = 0; x < v.Width(); ++x)
          ASSERT_EQ(v.getColor(x, y), expected) << shown << " level " << k;
    }
  }
}

// Two stacks that must show alike at every level, canvas shown and hidden.
struct AlikeStacks {
  const char* stack;
  const char* same;
};

void ExpectAlike(std::span<const AlikeStacks> cases) {
  for (const AlikeStacks& c : cases) {
    for (const bool shown : {true, false}) {
      Pair docs(c.stack, c.same, shown);
      EXPECT_TRUE(SameViews(docs.a, docs.b)) << c.stack << " shown " << shown;
    }
  }
}

// A pass-through set at full opacity is its members standing outside it.
TEST(PaperCompose, PassThroughSetAtFullOpacityEqualsItsMembersOutside) {
  const AlikeStacks cases[] = {
      {.stack = "A {! B~ C^ D%128 } E", .same = "A B~ C^ D%128 E"},
      {.stack = "A {! B { C D^ } E~%90 } F", .same = "A B { C D^ } E~%90 F"},
      {.stack = "A {! B {! C } }", .same = "A B C"},
  };
  ExpectAlike(cases);
}

TEST(PaperCompose, HiddenClipBaseHidesItsGroupAndAHiddenClippedLayerOnlyItself) {
  const AlikeStacks cases[] = {
      {.stack = "A B- C^ D^ E", .same = "A E"},
      {.stack = "A B C^- D^ E", .same = "A B D^ E"},
      {.stack = "A {- B } C^ D", .same = "A D"},
      {.stack = "A B {^- C D } E^", .same = "A B E^"},
  };
  ExpectAlike(cases);
}

TEST(PaperCompose, ABoxOutsideTheLevelComposesNothing) {
  TPaper paper;
  SetUpPaper(paper);
  BuildStack(paper, "A");
  const sBox outside[] = {{kW, 0, 4, 4}, {-5, -5, 5, 5}, {3, kH + 1, 2, 2}, {3, 3, 0, 5}};
  for (const sBox& box : outside) {
    FillViews(paper, kMarker);
    paper.UpdateMergedImage(0, &box);
    paper.UpdateMergedImages(&box);
    for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k)
      for (int32_t y = 0; y < View(paper, k).Height(); ++y)
        for (int32_t x = 0; x < View(paper, k).Width(); ++x)
          ASSERT_EQ(View(paper, k).getColor(x, y), kMarker) << box.x << "," << box.y;
  }
}

// The rebuilt pixels of a level as a rectangle, found by the marker that
// was there before.
sRect RebuiltRect(const TMTC& v) {
  sRect r{v.Width(), v.Height(), 0, 0};
  for (int32_t y = 0; y < v.Height(); ++y)
    for (int32_t x = 0; x < v.Width(); ++x)
      if (v.getColor(x, y) != kMarker) {
        r.x0 = std::min(r.x0, x);
        r.y0 = std::min(r.y0, y);
        r.x1 = std::max(r.x1, x + 1);
        r.y1 = std::max(r.y1, y + 1);
      }
  // Every pixel of the rectangle was rebuilt, not only its corners.
  for (int32_t y = r.y0; y < r.y1; ++y)
    for (int32_t x = r.x0; x < r.x1; ++x)
      EXPECT_NE(v.getColor(x, y), kMarker) << x << "," << y;
  return r;
}

// A reduced level is made by its first reader, over the boxes asked of it
// since, with the document as it is then; level 0 at once. Its scratch
// images wait for it too.
TEST(PaperCompose, AReducedLevelIsMadeByItsFirstReader) {
  TPaper paper;
  SetUpPaper(paper);
  BuildStack(paper, "A { B C }");
  FillViews(paper, kMarker);
  const sBox boxes[] = {{2, 2, 3, 3}, {20, 10, 4, 2}};
  for (const sBox& box : boxes) paper.UpdateMergedImages(&box);
  TPaperViews& views = TPaperTestHooks::Views(paper);
  for (int32_t k = 1; k < TPaper::kViewLevelCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_GT(views.FPendingBoxes[size_t(k)].w, 0);
    EXPECT_EQ(views.FMergedImageList[size_t(k)]->getColor(0, 0), kMarker) << "not made yet";
  }
  EXPECT_NE(views.FMergedImageList[0]->getColor(2, 2), kMarker) << "level 0 at once";
  EXPECT_EQ(views.FTmpMergeImageList[3]->Width(), 0) << "no set image before the level is made";

  // Made when read: the union of the boxes, every pixel as the whole level
  // composited from scratch gives it.
  TPaper whole;
  SetUpPaper(whole);
  BuildStack(whole, "A { B C }");
  whole.makeMergedImage();
  for (int32_t k = 1; k < TPaper::kViewLevelCount; ++k) {
    SCOPED_TRACE(k);
    const TMTC& v = View(paper, k);
    EXPECT_EQ(views.FPendingBoxes[size_t(k)].w, 0);
    const sRect r = RebuiltRect(v);
    for (int32_t y = r.y0; y < r.y1; ++y)
      for (int32_t x = r.x0; x < r.x1; ++x)
        ASSERT_EQ(v.getColor(x, y), View(whole, k).getColor(x, y)) << x << "," << y;
  }
  EXPECT_GT(views.FTmpMergeImageList[3]->Width(), 0);
}

TEST(PaperCompose, UpdateMergedImagesGrowsTheBoxByOnePixelBeforeHalving) {
  TPaper paper;
  SetUpPaper(paper);
  BuildStack(paper, "A B");
  FillViews(paper, kMarker);
  const sBox one{10, 10, 1, 1};
  paper.UpdateMergedImages(&one);
  // x0 := max(x0 - 1, 0) >> 1, x1 := (x1 + 1) >> 1 from level to level.
  const sRect expected[] = {
      {10, 10, 11, 11}, {4, 4, 6, 6}, {1, 1, 3, 3}, {0, 0, 2, 2}, {0, 0, 1, 1}};
  for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k) {
    const sRect r = RebuiltRect(View(paper, k));
    EXPECT_EQ(r.x0, expected[k].x0) << k;
    EXPECT_EQ(r.y0, expected[k].y0) << k;
    EXPECT_EQ(r.x1, expected[k].x1) << k;
    EXPECT_EQ(r.y1, expected[k].y1) << k;
  }
}

TEST(PaperCompose, UpdateMergedImageEqualsTheSameBoxOfAWholeComposite) {
  Pair docs("A B~%200 { C D^ } E", "A B~%200 { C D^ } E", true);
  FillViews(docs.b, kMarker);
  const sBox band{7, 3, 20, 9};
  docs.b.UpdateMergedImage(0, &band);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      const bool inside = x >= 7 && x < 27 && y >= 3 && y < 12;
      ASSERT_EQ(View(docs.b, 0).getColor(x, y), inside ? View(docs.a, 0).getColor(x, y) : kMarker)
          << x << "," << y;
    }
}

// A layer with viewPos (10, -4): its pixel (x + 10, y - 4) lies over paper
// pixel (x, y).
class OffsetLayer : public ::testing::Test {
 protected:
  static constexpr TPoint kViewPos{10, -4};

  // Layer 0 of `paper` 64 x 32 at kViewPos, holding the pattern when
  // painted, with "B" above it.
  static void Build(TPaper& paper, bool painted) {
    SetUpPaper(paper);
    CLayerMngr& m = *paper.__getLayerMngr();
    ASSERT_EQ(m.addLayer(64, 32, LM_STD, ltRaster, false, 255, true), 0);
    m.getLayer(0)->viewPos = kViewPos;
    if (painted) PaintPattern(*m.getLayer(0), 'C');
    m.setCurIndex(0);
  }

  // The flow image bound to layer 0 holding the pattern.
  static void FlowHoldsPattern(TPaper& paper) {
    TFlowImage& flow = paper.FlowImage();
    ASSERT_TRUE(paper.SetFlow(flow, 0, true));
    EXPECT_EQ(flow.viewPos.x, kViewPos.x);
    EXPECT_EQ(flow.viewPos.y, kViewPos.y);
    FillPattern(flow.Image(), 'C');
    flow.updateMipmap();
  }
};

TEST_F(OffsetLayer, FlowImageStandsInForItsLayerInPlaceAtEveryLevel) {
  for (const bool shown : {true, false}) {
    TPaper layer, flow;
    Build(layer, true);
    Build(flow, false);
    FlowHoldsPattern(flow);
    for (TPaper* p : {&layer, &flow}) {
      ASSERT_EQ(p->__getLayerMngr()->addLayer(kW, kH, LM_MUL, ltRaster, false, 180, true), 1);
      PaintPattern(*p->getLayerData(1), 'B');
      TPaperTestHooks::VisCanvasCol(*p) = shown;
    }
    TPaperTestHooks::Strokes(flow).FUseFlowImage = true;
    layer.makeMergedImage();
    flow.makeMergedImage();
    EXPECT_TRUE(SameViews(layer, flow)) << "shown " << shown;
    // The flow image only stands in while it is in use.
    TPaperTestHooks::Strokes(flow).FUseFlowImage = false;
    flow.makeMergedImage();
    EXPECT_FALSE(SameViews(layer, flow));
  }
}

TEST_F(OffsetLayer, FlowImageLastLiesOverAllLayersShiftedByItsOrigin) {
  // Flow last over "B" equals the pattern as a normal layer above "B".
  TPaper layer, flow;
  SetUpPaper(layer);
  BuildStack(layer, "B");
  ASSERT_EQ(layer.__getLayerMngr()->addLayer(64, 32, LM_STD, ltRaster, false, 255, true), 1);
  layer.getLayerData(1)->viewPos = kViewPos;
  PaintPattern(*layer.getLayerData(1), 'C');
  Build(flow, false);
  FlowHoldsPattern(flow);
  ASSERT_EQ(flow.__getLayerMngr()->addLayer(kW, kH, LM_STD, ltRaster, false, 255, true), 1);
  PaintPattern(*flow.getLayerData(1), 'B');
  TPaperTestHooks::Strokes(flow).FUseFlowImage = true;
  TPaperTestHooks::Strokes(flow).FMergeFlowImageLast = true;
  layer.makeMergedImage();
  flow.makeMergedImage();
  EXPECT_TRUE(SameViews(layer, flow));
  // The old routine puts the flow image last the same way.
  flow.SetLayerBindVersion(kLayerBindVersionBefore55 + 1);
  layer.SetLayerBindVersion(kLayerBindVersionBefore55 + 1);
  EXPECT_TRUE(SameViews(layer, flow));
}

// A raster layer at viewPos (-1, -1) and a text layer whose text box starts
// at (1, 1) have the same origin at every level; with the raster layer's
// levels as its text images the text layer must show exactly like it.
TEST(PaperCompose, TextLayerShowsItsTextImagesWhereARasterLayerWouldBe) {
  const char* stacks[] = {"A R B~", "A R C^ B", "A { R } B"};
  for (const char* stack : stacks) {
    for (const bool shown : {true, false}) {
      Pair docs(stack, stack, shown);
      for (TPaper* p : {&docs.a, &docs.b}) {
        for (auto& L : *p->__getLayerMngr()) {
          if (L->title != "R") continue;
          L->clearImage();
          L->viewPos = TPoint{-1, -1};
          PaintPattern(*L, 'G');
          if (p != &docs.b) continue;
          TTextImageList text;
          for (int32_t k = 0; k < CLayerData::kLevelCount; ++k) {
            const CBlockVMTC& level = *L->GetImage(k);
            text.push_back(std::make_unique<TMTC>(level.Width(), level.Height()));
            ASSERT_TRUE(level.bltTo(*text.back(), 0, 0, 255, false));
          }
          L->replaceTextImages(std::move(text));
          L->clearImage();
          L->viewPos = TPoint{0, 0};
          L->setTextBox(sBox{1, 1, 30, 20});
          L->setTextLayer(true);
        }
        p->makeMergedImage();
      }
      EXPECT_TRUE(SameViews(docs.a, docs.b)) << stack << " shown " << shown;
    }
  }
}

// One opaque red pixel over the white canvas, old and current routines.
// Inside an old layer set a member's opacity counts twice: 128 becomes
// 128 * 128 div 255 = 64, so green and blue are 255 * 191 div 255 = 191
// instead of 255 * 127 div 255 = 127.
TEST(PaperCompose, OpacityInsideSetsCountsTwiceOnlyInOldSets) {
  struct Case {
    uint32_t version;
    const char* stack;
    Cardinal expected;
  };
  const Case cases[] = {
      {.version = 0x30003, .stack = "R%128", .expected = 0xFFFF7F7Fu},
      {.version = 0x30003, .stack = "{ R%128 }", .expected = 0xFFFFBFBFu},
      {.version = 0x30003, .stack = "{! R%128 }", .expected = 0xFFFF7F7Fu},
      {.version = 0x30003, .stack = "{!%128 R }", .expected = 0xFFFF7F7Fu},
      {.version = 0x40000, .stack = "{ R%128 }", .expected = 0xFFFFBFBFu},
      {.version = 0x40001, .stack = "{ R%128 }", .expected = 0xFFFF7F7Fu},
      {.version = 0x60000, .stack = "{ R%128 }", .expected = 0xFFFF7F7Fu},
      // A pass-through set below full opacity: the member over a copy of
      // what lies below, faded back onto it.
      {.version = 0x60000, .stack = "{!%128 R }", .expected = 0xFFFF7F7Fu},
      {.version = 0x60000, .stack = "{ {!%128 R } }", .expected = 0xFFFF7F7Fu},
  };
  for (const Case& c : cases) {
    TPaper paper;
    SetUpPaper(paper);
    BuildStack(paper, c.stack);
    // The pattern's layer made one opaque red pixel at (2, 3).
    for (auto& L : *paper.__getLayerMngr()) {
      if (L->LayerType() != ltRaster) continue;
      L->clearImage();
      TMTC red(1, 1);
      red.fillAll(0xFFFF0000u);
      TPoint at{2, 3};
      sBox one{0, 0, 1, 1};
      ASSERT_TRUE(L->bltFrom(red, at, one, 255));
    }
    paper.SetLayerBindVersion(c.version);
    paper.makeMergedImage();
    EXPECT_EQ(View(paper, 0).getColor(2, 3), c.expected) << std::hex << c.version << " " << c.stack;
    EXPECT_EQ(View(paper, 0).getColor(3, 3), 0xFFFFFFFFu) << c.stack;
  }
}

TEST(PaperCompose, SetLayerBindVersionRecompositesOnlyOnAChange) {
  TPaper paper;
  SetUpPaper(paper);
  BuildStack(paper, "A");
  FillViews(paper, kMarker);
  paper.SetLayerBindVersion(kLayerBindVersionCurrent);
  EXPECT_EQ(View(paper, 2).getColor(0, 0), kMarker);
  paper.SetLayerBindVersion(TPaper::kMergeLayersOldLastVersion);
  EXPECT_NE(View(paper, 2).getColor(0, 0), kMarker);
  EXPECT_EQ(paper.LayerBindVersion(), TPaper::kMergeLayersOldLastVersion);
}

// The stop flag is tested before each layer: the current routine has filled
// the canvas by then, the old one tests it before the fill too.
TEST(PaperCompose, StopFlagLeavesTheRestOfTheBox) {
  struct Case {
    uint32_t version;
    Cardinal expected;
  };
  const Case cases[] = {{.version = 0x60000, .expected = 0xFF808080u},
                        {.version = 0x30003, .expected = kMarker}};
  for (const Case& c : cases) {
    TPaper paper;
    SetUpPaper(paper);
    BuildStack(paper, "A B");
    paper.SetLayerBindVersion(c.version);
    TPaperTestHooks::CanvasColor(paper) = 0x808080u;
    FillViews(paper, kMarker);
    TPaperTestHooks::StopMergeFlag(paper) = true;
    paper.makeMergedImage();
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x)
        ASSERT_EQ(View(paper, 0).getColor(x, y), c.expected) << std::hex << c.version;
  }
}

TEST(PaperCompose, MergedColorIsTheCanvasOverTransparentLayers) {
  TPaper paper;
  SetUpPaper(paper);
  BuildStack(paper, "A { B~ } C%77");
  TPaperTestHooks::CanvasColor(paper) = 0x00336699u;
  // (39, 23) lies outside every pattern box.
  EXPECT_EQ(paper.GetMergedColor(TPoint{39, 23}), 0xFF336699u);
  TPaperTestHooks::VisCanvasCol(paper) = false;
  EXPECT_EQ(paper.GetMergedColor(TPoint{39, 23}), kEmpty);
}

TEST(PaperCompose, MergedColorOfNormalLayersIsTheViewsPixel) {
  TPaper paper;
  SetUpPaper(paper);
  BuildStack(paper, "A B C^ D%140 {! E }");
  paper.makeMergedImage();
  for (int32_t y = 0; y < kH; y += 3)
    for (int32_t x = 0; x < kW; x += 3)
      EXPECT_EQ(paper.GetMergedColor(TPoint{x, y}), View(paper, 0).getColor(x, y)) << x << "," << y;
}

TEST(PaperCompose, MergedSetColorOfAnIndexThatBeginsNoSetIsTheStart) {
  TPaper paper;
  SetUpPaper(paper);
  BuildStack(paper, "A { B }");
  EXPECT_EQ(paper.GetMergedSetColor(0, TPoint{5, 5}, 0x11223344u), 0x11223344u);
  EXPECT_EQ(paper.GetMergedSetColor(99, TPoint{5, 5}, 0x11223344u), 0x11223344u);
  EXPECT_EQ(paper.GetMergedSetColor(1, TPoint{39, 23}, kEmpty), kEmpty);
}

// Which layers follow a drag, by stack, links and selection; one character
// per index, bottom first.
TEST(PaperCompose, CanDragMoveFollowsTheSelectedLayersTheirSetsAndLinks) {
  struct Case {
    const char* stack;
    std::vector<std::pair<int32_t, int32_t>> links;
    std::vector<int32_t> selected;
    const char* follows;
  };
  const Case cases[] = {
      // A plain layer drags itself alone.
      {"A B C", {}, {1}, "010"},
      // A set's end marker drags its members, never the markers.
      {"A { B C } D", {}, {4}, "001100"},
      {"A { B { C } } D", {}, {6}, "00101000"},
      // Linked layers follow directly, and through a set linked to the layer.
      {"A B C D", {{0, 2}}, {0}, "1010"},
      {"A { B C } D", {{5, 4}}, {5}, "001101"},
      {"A { B { C } } D", {{7, 6}}, {7}, "00101001"},
      // An unlinked layer inside a set drags itself alone.
      {"A { B C } D", {}, {2}, "001000"},
      // Several selected layers: any of them is enough.
      {"A B C D", {}, {0, 3}, "1001"},
      {"A { B } C", {}, {3, 0}, "10100"},
      // Nothing selected: nothing follows.
      {"A B", {}, {}, "00"},
  };
  for (const Case& c : cases) {
    TPaper paper;
    SetUpPaper(paper);
    BuildStack(paper, c.stack);
    for (const auto& [a, b] : c.links) ASSERT_TRUE(paper.__getLayerMngr()->linkLayer(a, b)) << c.stack;
    TPaperTestHooks::SelectedLayers(paper) = c.selected;
    std::string got;
    for (int32_t i = 0; i < paper.getLayerCount(); ++i) got += paper.CanDragMove(i) ? '1' : '0';
    EXPECT_EQ(got, c.follows) << c.stack;
    EXPECT_FALSE(paper.CanDragMove(-1));
    EXPECT_FALSE(paper.CanDragMove(paper.getLayerCount()));
  }
}

// The whole paper made the active selection.
void SelectAll(TPaper& paper) {
  CMaskData* mask = paper.getActiveMaskData();
  ASSERT_NE(mask, nullptr);
  ASSERT_TRUE(mask->createMask(kW, kH));
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      mask->Image()->setPixel(x, y, 255);
  ASSERT_TRUE(mask->updateMipmap());
}

// Every layer of the stack, the list a transform of all of them starts on.
std::vector<int32_t> AllLayers(const TPaper& paper) {
  std::vector<int32_t> all;
  for (int32_t i = 0; i < paper.getLayerCount(); ++i)
    all.push_back(i);
  return all;
}

// Far enough that whatever an engine draws moved by it leaves the paper.
constexpr TPoint kOffPaper{3 * kW, 2 * kH};

TEST(PaperCompose, TransformQueriesFollowTheEngineAndItsTarget) {
  TPaper paper;
  SetUpPaper(paper);
  BuildStack(paper, "A B");
  TPaperTestHooks::LayerMngr(paper)->setCurIndex(1);
  EXPECT_FALSE(paper.isTransformImage());
  EXPECT_FALSE(paper.isTransformSelection());
  ASSERT_TRUE(paper.doLayerTransform(tmFreeTransform, mmNearestNeighbor));
  EXPECT_NE(paper.FreeTransformer(), nullptr);
  EXPECT_TRUE(paper.isTransformImage());
  EXPECT_FALSE(paper.isTransformSelection());
  ASSERT_TRUE(paper.doTransformEnd(false));
  EXPECT_FALSE(paper.isTransformImage());
  EXPECT_FALSE(paper.isTransformSelection());
  SelectAll(paper);
  ASSERT_TRUE(paper.doSelectTransform(mmNearestNeighbor));
  EXPECT_FALSE(paper.isTransformImage());
  EXPECT_TRUE(paper.isTransformSelection());
  ASSERT_TRUE(paper.doTransformEnd(false));
  EXPECT_FALSE(paper.isTransformImage());
  EXPECT_FALSE(paper.isTransformSelection());
  ASSERT_TRUE(paper.startMoveLayerSelectArea(false));
  EXPECT_TRUE(paper.isMoveLayerSelectArea());
  (void)paper.endMoveLayerSelectArea();
  EXPECT_FALSE(paper.isMoveLayerSelectArea());
}

// Which raster layers a running engine draws: the layers that follow a drag,
// blended onto the view, mixed with the canvas hidden and inside sets, copied
// as a clipping base. A transform draws only a convex frame of the image; the
// old routine asks neither for convexity nor for the selection (the layers
// moving with the active one) and draws no move. Each engine runs with its
// pixels moved off the paper (the transform's frame, the move's whole
// selection), and a non-convex frame draws nothing either, so the view is
// the stack without the layers the engine was asked for.
TEST(PaperCompose, RunningEnginesDrawTheLayersThatFollowADrag) {
  enum Engine { kTransform, kMove };
  struct Case {
    Engine engine;
    const char* stack;
    std::vector<int32_t> selected;
    const char* view;
    bool shown = true;
    bool oldRoutine = false;
    bool convex = true;
    bool image = true;
  };
  const Case cases[] = {
      {kTransform, "A B C", {1}, "A C"},
      {kTransform, "A B C", {1}, "A C", false},
      {kTransform, "A B C", {0, 2}, "B"},
      {kTransform, "A B C^", {1}, "A"},
      {kTransform, "A B C^", {2}, "A B"},
      {kTransform, "A { B } C", {3}, "A C"},
      {kTransform, "A B C", {1}, "A B C", true, false, false},
      {kTransform, "A B C", {1}, "A B C", true, false, true, false},
      {kTransform, "A B C", {}, "A C", true, true, false},
      {kMove, "A B C", {1}, "A C"},
      {kMove, "A B C", {1}, "A C", false},
      {kMove, "A B C^", {1}, "A"},
      {kMove, "A B C", {}, "A B C", true, true},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.stack) + " shows " + c.view;
    TPaper paper, expected;
    for (TPaper* p : {&paper, &expected}) {
      SetUpPaper(*p);
      if (c.oldRoutine) p->SetLayerBindVersion(0x40000);
      TPaperTestHooks::VisCanvasCol(*p) = c.shown;
    }
    BuildStack(paper, c.stack);
    BuildStack(expected, c.view);
    paper.__getLayerMngr()->setCurIndex(1);
    TPaperTestHooks::SelectedLayers(paper) = c.selected;
    if (c.engine == kTransform && !c.image) {
      SelectAll(paper);
      ASSERT_TRUE(paper.doSelectTransform(mmNearestNeighbor)) << what;
    } else if (c.engine == kTransform) {
      ASSERT_TRUE(
          paper.doSelectedLayersTransform(AllLayers(paper), tmFreeTransform, mmNearestNeighbor))
          << what;
      if (c.convex) {
        ASSERT_TRUE(paper.doTransformKeyMove(kOffPaper)) << what;
      } else {
        // A bow tie: the two lower corners swapped.
        const sFPos bowTie[4] = {{4, 4}, {30, 4}, {4, 20}, {30, 20}};
        paper.FreeTransformer()->setTransformPoints(bowTie, 4);
      }
      paper.FreeTransformer()->SnapViewPoints();
      ASSERT_EQ(paper.FreeTransformer()->PreviewPointsAreConvex(), c.convex) << what;
    } else {
      SelectAll(paper);
      ASSERT_TRUE(paper.startMoveLayerSelectArea(false)) << what;
      paper.mouseHoldMoveLayerSelectArea(kOffPaper.x, kOffPaper.y);
    }
    paper.UpdateMergedImage(0, nullptr);
    expected.UpdateMergedImage(0, nullptr);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x)
        ASSERT_EQ(View(paper, 0).getColor(x, y), View(expected, 0).getColor(x, y))
            << what << " at " << x << "," << y;
  }
}

// The eyedropper takes a moved layer's colour from the move; a transform
// preview is not consulted.
TEST(PaperCompose, MergedColorReadsTheSelectionMoveButNotTheTransform) {
  TPaper paper, onlyA;
  for (TPaper* p : {&paper, &onlyA})
    SetUpPaper(*p);
  BuildStack(paper, "A B");
  BuildStack(onlyA, "A");
  paper.__getLayerMngr()->setCurIndex(1);
  TPaperTestHooks::SelectedLayers(paper) = {1};
  const TPoint p{12, 9};
  const Cardinal plain = paper.GetMergedColor(p);
  const Cardinal a = onlyA.GetMergedColor(p);
  ASSERT_NE(plain, a);
  ASSERT_TRUE(paper.doLayerTransform(tmFreeTransform, mmNearestNeighbor));
  ASSERT_TRUE(paper.doTransformKeyMove(kOffPaper));
  paper.FreeTransformer()->SnapViewPoints();
  EXPECT_EQ(paper.GetMergedColor(p), plain);
  ASSERT_TRUE(paper.doTransformEnd(false));
  // The whole of B moved away from p by the drag leaves A there.
  SelectAll(paper);
  ASSERT_TRUE(paper.startMoveLayerSelectArea(false));
  const TPoint drag{35 - p.x, 20 - p.y};
  paper.mouseHoldMoveLayerSelectArea(drag.x, drag.y);
  EXPECT_EQ(paper.GetMergedColor(p), a);
  // (35, 20) lies outside both patterns: A moved shows there, under a
  // transparent B.
  TPaperTestHooks::SelectedLayers(paper) = {0};
  EXPECT_EQ(paper.GetMergedColor(TPoint{35, 20}), a);
  TPaperTestHooks::SelectedLayers(paper) = {};
  EXPECT_EQ(paper.GetMergedColor(TPoint{35, 20}), 0xFFFFFFFFu);
}

// A new document runs no transform or move; with no pixels and no selection
// nothing starts one.
TEST(PaperCompose, NoTransformOrMoveRunsUntilOneStarts) {
  TPaper paper;
  EXPECT_EQ(paper.FreeTransformer(), nullptr);
  EXPECT_EQ(paper.SelectSplitter(), nullptr);
  EXPECT_FALSE(paper.isTransformImage());
  EXPECT_FALSE(paper.isTransformSelection());
  EXPECT_FALSE(paper.doLayerTransform(tmFreeTransform, mmAnisotropic));
  EXPECT_FALSE(paper.startMoveLayerSelectArea(false));
}

// Wherever memory runs out while a transform or a move starts, none runs and
// the selection keeps its place.
TEST(PaperCompose, StartThatRunsOutOfMemoryLeavesNoEngine) {
  enum Start { kLayers, kSelection, kMove };
  for (const Start start : {kLayers, kSelection, kMove}) {
    const auto run = [start](TPaper& paper) {
      switch (start) {
        case kLayers:
          return paper.doLayerTransform(tmFreeTransform, mmAnisotropic);
        case kSelection:
          return paper.doSelectTransform(mmAnisotropic);
        case kMove:
          return paper.startMoveLayerSelectArea(false);
      }
      return false;
    };
    const auto prepare = [](TPaper& paper) {
      SetUpPaper(paper);
      BuildStack(paper, "A B");
      TPaperTestHooks::LayerMngr(paper)->setCurIndex(1);
      SelectAll(paper);
    };
    int64_t total = 0;
    {
      TPaper paper;
      prepare(paper);
      FailingNewScope counting(0);
      ASSERT_TRUE(run(paper)) << start;
      total = counting.count();
    }
    ASSERT_GT(total, 0) << start;
    for (int64_t k = 1; k <= total; ++k) {
      TPaper paper;
      prepare(paper);
      const CMaskData* mask = paper.getActiveMaskData();
      bool started = true;
      try {
        FailingNewScope failing(k);
        started = run(paper);
      } catch (const std::bad_alloc&) {
        ADD_FAILURE() << "allocation " << k << " of start " << start << " escaped";
        continue;
      }
      if (started) continue;
      SCOPED_TRACE(k);
      EXPECT_EQ(paper.FreeTransformer(), nullptr) << start;
      EXPECT_EQ(paper.SelectSplitter(), nullptr) << start;
      EXPECT_EQ(paper.getActiveMaskData(), mask) << start;
      EXPECT_EQ(mask->viewPos.x, 0) << start;
      EXPECT_EQ(mask->viewPos.y, 0) << start;
      EXPECT_EQ(mask->getMaskValue(3, 3), 255) << start;
    }
  }
}

// The flow image is laid over every layer while a selection text is edited.
TEST(PaperCompose, UseFlowImageWithTextSelectFollowsASelectionTextsEditor) {
  TPaper paper;
  EXPECT_FALSE(paper.useFlowImageWithTextSelect());
  EXPECT_FALSE(paper.isMoveLayerSelectArea());
  SetUpPaper(paper);
  ASSERT_TRUE(
      paper.createCustomTextEditor(nullptr, TPoint{4, 4}, sBox{0, 0, 0, 0}, nullptr, true, false));
  EXPECT_TRUE(paper.useFlowImageWithTextSelect());
  paper.destroyCustomTextEditor(false);
  EXPECT_FALSE(paper.useFlowImageWithTextSelect());
  ASSERT_TRUE(
      paper.createCustomTextEditor(nullptr, TPoint{4, 4}, sBox{0, 0, 0, 0}, nullptr, false, true));
  EXPECT_FALSE(paper.useFlowImageWithTextSelect());
  paper.destroyCustomTextEditor(false);
}

TEST(PaperCompose, WriteLockIsReentrantAndLetsItsThreadComposite) {
  TPaper paper;
  SetUpPaper(paper);
  BuildStack(paper, "A");
  TPaperWriteLock outer = paper.lockForChange();
  EXPECT_TRUE(outer.ownsLock());
  {
    TPaperWriteLock inner = paper.lockForChange();
    EXPECT_FALSE(inner.ownsLock());
    paper.makeMergedImage();
    EXPECT_EQ(paper.GetMergedColor(TPoint{39, 23}), 0xFFFFFFFFu);
  }
  TPaperWriteLock moved = std::move(outer);
  EXPECT_TRUE(moved.ownsLock());
  EXPECT_FALSE(outer.ownsLock());  // NOLINT(bugprone-use-after-move)
}

// Composites on a second thread while the main thread adds and removes
// layers under the change lock.
TEST(PaperCompose, CompositeOnAnotherThreadWhileLayersChange) {
  TPaper paper;
  SetUpPaper(paper);
  BuildStack(paper, "A { B C^ } D");
  std::atomic<bool> done{false};
  std::thread merger([&] {
    while (!done.load()) {
      paper.makeMergedImage();
      const sBox band{0, 5, kW, 7};
      paper.UpdateMergedImage(0, &band);
      (void)paper.GetMergedColor(TPoint{12, 9});
    }
  });
  for (int32_t round = 0; round < 40; ++round) {
    TPaperTestHooks::StopMergeFlag(paper) = round % 3 == 0;
    TPaperWriteLock change = paper.lockForChange();
    CLayerMngr& m = *paper.__getLayerMngr();
    if (round % 2 == 0) {
      const int32_t n = m.insertLayer(2, kW, kH, LM_SCR, ltRaster, false, 200, true);
      EXPECT_EQ(n, 2);
      if (n >= 0) PaintPattern(*m.getLayer(n), char('E' + round % 7));
    } else {
      EXPECT_TRUE(m.deleteLayer(2));
    }
  }
  TPaperTestHooks::StopMergeFlag(paper) = false;
  done = true;
  merger.join();
  // Afterwards the views are what a composite of the final stack gives.
  TPaper again;
  SetUpPaper(again);
  BuildStack(again, "A { B C^ } D");
  again.makeMergedImage();
  paper.makeMergedImage();
  EXPECT_TRUE(SameViews(paper, again));
}

// Two threads composite the same levels at once: the scratch images and the
// set caches exist once per level, so the composites of a level take turns
// and the views end exactly as one composite leaves them.
TEST(PaperCompose, CompositesOfOneLevelOnTwoThreadsTakeTurns) {
  const char* const stack = "A {%200 B C^ {!%150 D E~ } } F^ {!%90 G }";
  TPaper paper;
  SetUpPaper(paper);
  BuildStack(paper, stack);
  TPaper once;
  SetUpPaper(once);
  BuildStack(once, stack);
  once.makeMergedImage();
  std::atomic<int32_t> ready{0};
  auto composite = [&] {
    ready.fetch_add(1);
    while (ready.load() < 2) {
    }
    for (int32_t round = 0; round < 80; ++round) {
      paper.makeMergedImage();
      const sBox band{0, round % kH, kW, 3};
      paper.UpdateMergedImage(0, &band);
    }
  };
  std::thread other(composite);
  composite();
  other.join();
  EXPECT_TRUE(SameViews(paper, once));
}

}  // namespace
}  // namespace paper_compose_test
