// The free transform as the document composites it: the layers that follow
// the drag are drawn by the engine in their place in the stack, at every
// view level the window previews.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/transform/selectTransform.h"
#include "paperComposeTestDoc.h"

namespace {

using namespace selection_test;

constexpr sSize kDocPaper{kDocW, kDocH};

// The middle layer moved by (12, 8): what a transform that only moves the
// frame by whole blocks shows in its place.
Cardinal MiddleMoved(int32_t x, int32_t y) {
  return MiddlePixel(x - 12, y - 8);
}

// A transform of the middle layer (index 1) on its own rectangle, sampled
// nearest as the view levels are during a drag.
std::unique_ptr<TSelectTransform> MiddleTransform(TPaper& paper, const sRect& first) {
  auto t = std::make_unique<TSelectTransform>(paper.__getLayerMngr(), paper.__getMaskMngr(), 1);
  EXPECT_TRUE(t->setFirstParam(&first, transTargetLayer, &kDocPaper, mmNearestNeighbor));
  return t;
}

TEST(SelectTransformCompose, TransformedLayerTakesItsPlaceInTheStackAtLevelsZeroToTwo) {
  for (const bool shown : {true, false}) {
    for (const uint8_t opacity : {uint8_t(255), uint8_t(200)}) {
      TPaper paper, expected;
      SetUpDoc(paper, shown);
      SetUpDoc(expected, shown);
      BuildThree(paper, MiddlePixel, opacity);
      BuildThree(expected, MiddleMoved, opacity);
      TPaperTestHooks::SelectedLayers(paper) = {1};
      auto t = MiddleTransform(paper, kMiddleRect);
      const TPoint by{12, 8};
      t->setTransformOfs(&by);
      t->dragEnd();
      t->SnapViewPoints();
      paper.SetFreeTransformer(std::move(t));
      ASSERT_TRUE(paper.isTransformImage());
      for (int32_t k = 0; k <= 2; ++k) {
        paper.UpdateMergedImage(k, nullptr);
        expected.UpdateMergedImage(k, nullptr);
      }
      EXPECT_TRUE(SameLevels(paper, expected, 2)) << "shown " << shown << " opacity " << +opacity;
    }
  }
}

// While the frame is not convex the engine draws nothing and the layer shows
// its own pixels; once the transform ends, the same.
TEST(SelectTransformCompose, NonConvexFrameOrEndedTransformShowsTheLayerItself) {
  TPaper paper, plain;
  for (TPaper* p : {&paper, &plain}) {
    SetUpDoc(*p, true);
    BuildThree(*p, MiddlePixel, 255);
    p->makeMergedImage();
  }
  TPaperTestHooks::SelectedLayers(paper) = {1};
  paper.SetFreeTransformer(MiddleTransform(paper, kMiddleRect));
  auto& t = static_cast<TSelectTransform&>(*paper.FreeTransformer());
  // A bow tie: the two lower corners swapped.
  const sFPos bowTie[4] = {{8, 8}, {40, 8}, {8, 32}, {40, 32}};
  t.setTransformPoints(bowTie, 4);
  ASSERT_FALSE(t.transformPointsIsConvex());
  paper.makeMergedImage();
  EXPECT_TRUE(SameLevels(paper, plain, 4));
  const sFPos moved[4] = {{20, 16}, {52, 16}, {52, 40}, {20, 40}};
  t.setTransformPoints(moved, 4);
  ASSERT_TRUE(t.transformPointsIsConvex());
  paper.makeMergedImage();
  EXPECT_FALSE(SameLevels(paper, plain, 0));
  paper.SetFreeTransformer(nullptr);
  paper.makeMergedImage();
  EXPECT_TRUE(SameLevels(paper, plain, 4));
}

// The window's merge thread composites the preview (snapshot first, as each
// pass does) while the main thread drags the frame and flips it; nothing of
// the document changes meanwhile.
TEST(SelectTransformCompose, MergeThreadCompositesWhileTheFrameIsDraggedAndFlipped) {
  TPaper paper;
  SetUpDoc(paper, true);
  BuildThree(paper, MiddlePixel, 255);
  TPaperTestHooks::SelectedLayers(paper) = {1};
  const sRect whole{{{0, 0, kDocW, kDocH}}};
  paper.SetFreeTransformer(MiddleTransform(paper, whole));
  auto& t = static_cast<TSelectTransform&>(*paper.FreeTransformer());
  std::atomic<bool> done{false};
  std::atomic<int32_t> passes{0};
  std::thread merge([&] {
    for (int32_t k = 0; !done.load(); k = (k + 1) % 3) {
      t.SnapViewPoints();
      paper.UpdateMergedImage(k, nullptr);
      passes.fetch_add(1);
    }
  });
  for (int32_t i = 0; i < 1000 || passes.load() < 10; ++i) {
    // Pressed inside the frame, away from every handle: each drag is a move,
    // there and back.
    const sFPos c = t.getMarkerPoints(mtCenter);
    const sFPos from{c.x - 20, c.y + 10};
    const float d = float(i % 7) + 0.5f;
    const sFPos to = i % 2 == 0 ? sFPos{from.x + d, from.y + d / 2}
                                : sFPos{from.x - d, from.y - d / 2};
    t.setMarkerTypeInPos(&from, 10);
    t.SetTransformCommand(csNone);
    t.dragStart(&from);
    t.transform(&to);
    t.dragEnd();
    t.flipHorizontal();
  }
  done.store(true);
  merge.join();
  EXPECT_GE(passes.load(), 10);
  EXPECT_TRUE(paper.isTransformImage());
}

}  // namespace
