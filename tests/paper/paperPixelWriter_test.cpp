/*
 * Tests TPaperPixelWriterDocument, through which the pixel writers query a document. The view
 * reads the paper live: the mask flag, paint level, layers, window state and masks are changed
 * after it is built, and each later answer follows them. The tone manager comes from the shell, or
 * from the player while the window plays. The active mask is handed out as coverage, also through
 * the global writer window that the writers read.
 */
#include "main/paper/paperPixelWriter.h"

#include <gtest/gtest.h>

#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "tests/layers/mask2TestGrids.h"
#include "tests/paper/paperTestHost.h"

namespace {

TEST(PaperPixelWriterDocument, AnswersFromTheDocument) {
  TestShell shell;
  int tones = 0;
  shell.toneMngr = reinterpret_cast<CToneMngr*>(&tones);
  TestWindow window;
  TPaper paper(&window);
  TPaperTestHooks::PaperSize(paper) = {4, 4};
  TPaperPixelWriterDocument view(paper);

  // The view does not own a tone manager; it returns the shell's pointer unchanged.
  EXPECT_EQ(view.toneMngr(), shell.toneMngr);
  EXPECT_FALSE(view.masksEnabled());
  TPaperTestHooks::EnbMask(paper) = true;
  EXPECT_TRUE(view.masksEnabled());
  EXPECT_FALSE(view.isPlayingEvents());
  EXPECT_FALSE(view.isPaintLevelQr1());
  TPaperTestHooks::ActPaintLevel(paper) = PAINT_LEVEL_Qr1;
  EXPECT_TRUE(view.isPaintLevelQr1());

  // The layer answers: none without layers.
  EXPECT_FALSE(view.hasLayers());
  EXPECT_EQ(view.activeLayerViewPos().x, 0);
  EXPECT_FALSE(view.activeLayerLockTransparent());
  paper.__getLayerMngr()->setPaperSize(4, 4);
  // The layer is 6 x 6 on a 4 x 4 paper; the view reports its viewPos (2, 1) as set, with no
  // clipping to the paper.
  ASSERT_EQ(paper.__getLayerMngr()->addLayer(6, 6, LM_STD, false, 255, true), 0);
  paper.__getLayerMngr()->setCurIndex(0);
  paper.getLayerData(0)->viewPos = {2, 1};
  paper.getLayerData(0)->SetLockTransparent(true);
  EXPECT_TRUE(view.hasLayers());
  EXPECT_EQ(view.activeLayerViewPos().x, 2);
  EXPECT_EQ(view.activeLayerViewPos().y, 1);
  EXPECT_TRUE(view.activeLayerLockTransparent());

  // While the window plays, the player's tones (none yet).
  window.playing = true;
  EXPECT_TRUE(view.isPlayingEvents());
  // Playing switches the answer from the shell's tone manager to the player's, so the shell's
  // pointer set above no longer appears.
  EXPECT_EQ(view.toneMngr(), nullptr);

  // The gradation colour is the document's.
  paper.setGradationFX({0, 0}, {4 << 16, 0});
  // Compared against the document's own calcGradColor at the same point, taken as its whole colour
  // word.
  EXPECT_EQ(view.calcGradColor(1, 0), paper.calcGradColor(TPoint{1, 0}).all);
}

TEST(PaperPixelWriterDocument, TheActiveMaskAsCoverage) {
  TPaper paper;
  TPaperTestHooks::PaperSize(paper) = {4, 4};
  TPaperPixelWriterDocument view(paper);

  // The new document's mask has no image: a mask that lets nothing through.
  const ICoverageMask* empty = view.activeMask();
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(empty->hasMask());
  EXPECT_EQ(empty->effectMask(0, 0, 255), 0u);

  // The outer lists of the grid are rows. Coverage takes coordinates in the mask image: 255 at (0,
  // 0) passes 200 unchanged, 0 at (1, 0) blocks it, and 51 at (1, 1) gives 51 from 255.
  paper.__getMaskMngr()->replaceAt(0, MaskOf({{255, 0}, {128, 51}}, {1, 0}));
  const ICoverageMask* mask = view.activeMask();
  ASSERT_NE(mask, nullptr);
  EXPECT_TRUE(mask->hasMask());
  EXPECT_EQ(mask->viewPos().x, 1);
  EXPECT_EQ(mask->effectMask(0, 0, 200), 200u);
  EXPECT_EQ(mask->effectMask(1, 0, 200), 0u);
  EXPECT_EQ(mask->effectMask(1, 1, 255), 51u);
  EXPECT_EQ(mask->effectMask(5, 5, 255), 0u) << "outside the mask image";

  // With no mask left at all, the view returns null instead of an empty coverage.
  paper.__getMaskMngr()->deleteAll();
  EXPECT_EQ(view.activeMask(), nullptr);
}

TEST(PaperPixelWriterDocument, TheWritersReadTheDocumentsMaskThroughIt) {
  TPaper paper;
  TPaperTestHooks::PaperSize(paper) = {4, 4};
  TPaperTestHooks::EnbMask(paper) = true;
  paper.__getLayerMngr()->setPaperSize(4, 4);
  ASSERT_EQ(paper.__getLayerMngr()->addLayer(4, 4, LM_STD, false, 255, true), 0);
  paper.__getLayerMngr()->setCurIndex(0);
  paper.__getMaskMngr()->replaceAt(0, MaskOf({{255, 0}, {128, 51}}, {1, 0}));
  TPaperPixelWriterDocument view(paper);
  // The view is removed again before any ASSERT, so a failing assertion cannot return early and
  // leave the global pointing at a view that dies with this test.
  SetPixelWriterWindow(&view);
  const ICoverageMask* current = GetPixelWriterMask();
  const TPoint offset = GetPixelWriterMaskOffset();
  SetPixelWriterWindow(nullptr);
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(current->hasMask());
  // The offset the writers get equals the mask's viewPos of (1, 0).
  EXPECT_EQ(offset.x, 1);
  EXPECT_EQ(offset.y, 0);
}

}  // namespace
