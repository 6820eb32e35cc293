// Each screen test starts from the preferences the program started with: a
// main window closed by one test writes its palettes' layout and settings
// into them, and the next test's windows would open as that one left them.
#include <gtest/gtest.h>

#include "main/shell/appProfile.h"

namespace {

class TProfilePerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& /*info*/) override { FSaved = AppProfile(); }
  void OnTestEnd(const ::testing::TestInfo& /*info*/) override { AppProfile() = FSaved; }

 private:
  CAppProfile FSaved;
};

const bool kProfilePerTest = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TProfilePerTest);
  return true;
}();

}  // namespace
