// The free transform and the selection move as the document composites them:
// the layers that follow the drag are drawn by the running engine in their
// place in the stack, at every view level the window previews.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/transform/selectMove.h"
#include "main/transform/selectTransform.h"
#include "paperComposeTestDoc.h"

namespace paper_compose_engines_test {
namespace {

using namespace selection_test;

// The middle layer moved by (12, 8): what a transform that only moves the
// frame by whole blocks shows in its place.
Cardinal MiddleMoved(int32_t x, int32_t y) {
  return MiddlePixel(x - 12, y - 8);
}

// A transform of the middle layer (index 1, active and selected) as the
// window starts it, sampled nearest as the view levels are during a drag.
// nullptr when it did not start.
TSelectTransform* StartMiddleTransform(TPaper& paper) {
  TPaperTestHooks::LayerMngr(paper)->setCurIndex(1);
  TPaperTestHooks::SelectedLayers(paper) = {1};
  if (!paper.doLayerTransform(tmFreeTransform, mmNearestNeighbor)) return nullptr;
  return paper.FreeTransformer();
}

TEST(SelectTransformCompose, TransformedLayerTakesItsPlaceInTheStackAtLevelsZeroToTwo) {
  for (const bool shown : {true, false}) {
    for (const uint8_t opacity : {uint8_t(255), uint8_t(200)}) {
      TPaper paper, expected;
      SetUpDoc(paper, shown);
      SetUpDoc(expected, shown);
      BuildThree(paper, MiddlePixel, opacity);
      BuildThree(expected, MiddleMoved, opacity);
      TSelectTransform* t = StartMiddleTransform(paper);
      ASSERT_NE(t, nullptr);
      ASSERT_TRUE(paper.doTransformKeyMove(TPoint{12, 8}));
      t->SnapViewPoints();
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
  TSelectTransform* started = StartMiddleTransform(paper);
  ASSERT_NE(started, nullptr);
  TSelectTransform& t = *started;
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
  ASSERT_TRUE(paper.doTransformEnd(false));
  EXPECT_EQ(paper.FreeTransformer(), nullptr);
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
  TSelectTransform* started = StartMiddleTransform(paper);
  ASSERT_NE(started, nullptr);
  TSelectTransform& t = *started;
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
    const sFPos to =
        i % 2 == 0 ? sFPos{from.x + d, from.y + d / 2} : sFPos{from.x - d, from.y - d / 2};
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

// ---------------------------------------------------------------------------
// The move as the document composites it.

// The selection, block-aligned inside the middle layer's rectangle.
constexpr sRect kSelected{{{12, 12, 28, 24}}};
constexpr TPoint kDrag{12, 8};

bool InSelection(int32_t x, int32_t y) {
  return x >= kSelected.x0 && y >= kSelected.y0 && x < kSelected.x1 && y < kSelected.y1;
}

// kSelected made the document's active selection.
void SelectInMiddle(TPaper& paper) {
  CMaskData* mask = paper.getActiveMaskData();
  ASSERT_NE(mask, nullptr);
  ASSERT_TRUE(mask->createMask(kDocW, kDocH));
  for (int32_t y = kSelected.y0; y < kSelected.y1; ++y)
    for (int32_t x = kSelected.x0; x < kSelected.x1; ++x)
      mask->Image()->setPixel(x, y, 255);
  ASSERT_TRUE(mask->updateMipmap());
}

// A move of the middle layer's selected pixels as the window starts it.
TSelectMove* StartMiddleMove(TPaper& paper, bool copy) {
  SelectInMiddle(paper);
  TPaperTestHooks::LayerMngr(paper)->setCurIndex(1);
  TPaperTestHooks::SelectedLayers(paper) = {1};
  if (!paper.startMoveLayerSelectArea(copy)) return nullptr;
  return paper.SelectSplitter();
}

// The middle layer with its selected pixels moved by kDrag: cut from their
// place unless copied, and laid over what they land on.
TPixelAt MiddleWithSelectionMoved(bool copy) {
  return [copy](int32_t x, int32_t y) {
    const int32_t sx = x - kDrag.x, sy = y - kDrag.y;
    if (InSelection(sx, sy) && (MiddlePixel(sx, sy) >> 24) != 0) return MiddlePixel(sx, sy);
    if (!copy && InSelection(x, y)) return kDocClear;
    return MiddlePixel(x, y);
  };
}

TEST(SelectMoveCompose, MovedLayerTakesItsPlaceInTheStackAtLevelsZeroToTwo) {
  for (const bool copy : {false, true}) {
    for (const bool shown : {true, false}) {
      for (const uint8_t opacity : {uint8_t(255), uint8_t(200)}) {
        TPaper paper, expected;
        SetUpDoc(paper, shown);
        SetUpDoc(expected, shown);
        BuildThree(paper, MiddlePixel, opacity);
        BuildThree(expected, MiddleWithSelectionMoved(copy), opacity);
        ASSERT_NE(StartMiddleMove(paper, copy), nullptr);
        paper.mouseHoldMoveLayerSelectArea(kDrag.x, kDrag.y);
        for (int32_t k = 0; k <= 2; ++k) {
          paper.UpdateMergedImage(k, nullptr);
          expected.UpdateMergedImage(k, nullptr);
        }
        const auto what = ::testing::Message()
                          << "copy " << copy << " shown " << shown << " opacity " << +opacity;
        EXPECT_TRUE(SameLevels(paper, expected, 2)) << what;
        // The eyedropper sees the moved pixels too.
        for (int32_t y = 2; y < kDocH; y += 4)
          for (int32_t x = 2; x < kDocW; x += 4)
            ASSERT_EQ(paper.GetMergedColor(TPoint{x, y}), expected.GetMergedColor(TPoint{x, y}))
                << what << " at " << x << "," << y;
      }
    }
  }
}

// The merge thread composites while the main thread drags the selection.
TEST(SelectMoveCompose, MergeThreadCompositesWhileTheSelectionIsDragged) {
  TPaper paper;
  SetUpDoc(paper, true);
  BuildThree(paper, MiddlePixel, 255);
  TSelectMove* started = StartMiddleMove(paper, false);
  ASSERT_NE(started, nullptr);
  TSelectMove& mv = *started;
  std::atomic<bool> done{false};
  std::atomic<int32_t> passes{0};
  std::thread merge([&] {
    for (int32_t k = 0; !done.load(); k = (k + 1) % 3) {
      paper.UpdateMergedImage(k, nullptr);
      passes.fetch_add(1);
    }
  });
  for (int32_t i = 0; i < 1000 || passes.load() < 10; ++i) {
    mv.moveOffset(i % 13, -(i % 5));
    if (i % 50 == 49) mv.addOffset(1, 1);
  }
  done.store(true);
  merge.join();
  EXPECT_GE(passes.load(), 10);
}

}  // namespace
}  // namespace paper_compose_engines_test
