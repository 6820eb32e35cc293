/*
 * Checks that documents created without a window share one stroke and one pair of pen renderers
 * for the whole process. Both renderers draw with that stroke, a second document gets the
 * identical objects, and the shell hands out the same stroke.
 */
#include "main/paper/paperHost.h"

#include <gtest/gtest.h>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/paper/Paper.h"

namespace {

TEST(HeadlessShell, ANewDocumentPaintsWithTheShellsStrokeAndRenderers) {
  // Swapping in null must return null: no earlier test may have left a shell installed, because
  // the pointers compared below must come from the shell this test starts with.
  ASSERT_EQ(SetAppShell(nullptr), nullptr) << "no shell installed by an earlier test";
  const auto paper = TPaper::Create(nullptr);
  ASSERT_NE(paper, nullptr);
  TStroke* stroke = paper->getActiveStroke();
  CPenRender* render4 = paper->getActivePenRender();
  CPenRender5* render5 = paper->getActivePenRender5();
  ASSERT_NE(stroke, nullptr);
  ASSERT_NE(render4, nullptr);
  ASSERT_NE(render5, nullptr);
  EXPECT_EQ(render4->getStroke(), stroke);
  EXPECT_EQ(render5->getStroke(), stroke);

  // One set for the process: a second document gets the same objects.
  const auto other = TPaper::Create(nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->getActiveStroke(), stroke);
  EXPECT_EQ(other->getActivePenRender(), render4);
  EXPECT_EQ(other->getActivePenRender5(), render5);
  EXPECT_EQ(GetAppShell().GetStroke(), stroke);
}

}  // namespace
