/*
 * Checks that installing the Qt toolkit sets a display-context factory, by clearing the factory
 * first and putting the previous one back afterwards.
 */
#include "gui/widgets/toolkitQt.h"

#include <gtest/gtest.h>

#include "main/raster/ttc.h"
#include "support/qtApp.h"

namespace {

TEST(ToolkitQt, InstallingGivesDisplayImagesTheirContexts) {
  testsupport::EnsureQtApp();
  const fptrMakeDisplayDC before = SetDisplayDCFactory(nullptr);
  InstallToolkitQt();
  const fptrMakeDisplayDC installed = SetDisplayDCFactory(before);
  EXPECT_NE(installed, nullptr);
}

}  // namespace
