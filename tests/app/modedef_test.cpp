/*
 * Checks that the application's short name is its full name, "Quillorama 5.5", without the
 * version.
 */
#include "main/app/modedef.h"

#include <gtest/gtest.h>

namespace {

TEST(Modedef, TheShortNameIsTheFullNameWithoutItsVersion) {
  EXPECT_EQ(kShortApplicationName, "Quillorama");
  EXPECT_EQ(ApplicationName, "Quillorama 5.5");
  EXPECT_TRUE(ApplicationName.starts_with(kShortApplicationName));
}

}  // namespace
