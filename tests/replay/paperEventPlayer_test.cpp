#include "main/replay/paperEventPlayer.h"

#include <gtest/gtest.h>

#include "main/paper/Paper.h"

namespace {

// The player installs itself on the document's recorder and leaves it again.
TEST(PaperEventPlayer, InstallsOnTheRecorderForItsLifetime) {
  auto paper = TPaper::Create(nullptr);
  ASSERT_NE(paper, nullptr);
  CEventMngr& mngr = *paper->__getEventMngr();
  {
    CPaperEventPlayer player(*paper);
    EXPECT_EQ(mngr.getPlayers(), &player);
  }
  EXPECT_EQ(mngr.getPlayers(), nullptr);
}

}  // namespace
