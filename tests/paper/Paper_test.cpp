#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"

#include <gtest/gtest.h>

namespace {

// Tests that build a document by hand start from the bare constructor,
// without Create's managers: it must already give a paper size to set, a
// layer stack and an empty flow image.
TEST(PaperObject, TheBareConstructorGivesASizeAnEmptyLayerStackAndAnEmptyFlowImage) {
  TPaper paper;
  EXPECT_EQ(paper.PaperSize().x, 0);
  EXPECT_EQ(paper.PaperSize().y, 0);
  TPaperTestHooks::PaperSize(paper) = sSize{640, 480};
  EXPECT_EQ(&paper.PaperSize(), &TPaperTestHooks::PaperSize(paper));
  EXPECT_EQ(paper.PaperSize().x, 640);
  EXPECT_EQ(paper.PaperSize().y, 480);

  ASSERT_NE(paper.__getLayerMngr(), nullptr);
  EXPECT_EQ(paper.getLayerCount(), 0);
  EXPECT_EQ(paper.getActiveLayerData(), nullptr);
  EXPECT_EQ(paper.getActiveFlow().ImageType(), fitEmpty);
}

}  // namespace
