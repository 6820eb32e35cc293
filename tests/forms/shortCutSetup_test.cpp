#include "gui/forms/shortCutSetup.h"

#include <gtest/gtest.h>

#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace {

// Until the dialog is built it answers as if the user cancelled it, without
// showing anything.
TEST(ShortCutSetup, NotBuiltYetAnswersCancelled) {
  testsupport::EnsureQtApp();
  testsupport::ScriptedModalRunner runner;
  EXPECT_EQ(ExecuteShortCutSetup(nullptr), mrCancel);
  EXPECT_EQ(runner.Runs(), 0);
}

}  // namespace
