// A fixture for the document window's input over doubles: the document's
// owner, the window, the tool window and the main window, and the input
// between them; each test makes its document.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "main/docwindow/windowInput.h"
#include "main/paper/Paper.h"
#include "tests/support/windowDoubles.h"

namespace testsupport {

class CInputTest : public ::testing::Test {
 protected:
  // A new recording document of AWidth x AHeight in the painting mode, shown
  // in the window; false when it could not be made.
  [[nodiscard]] bool OpenDocument(const std::string& APath, int32_t AWidth, int32_t AHeight) {
    paper_ = NewPaintDocument(owner_, APath, AWidth, AHeight);
    window_.doc = paper_.get();
    return paper_ != nullptr;
  }

  COwnerWindow owner_;
  std::unique_ptr<TPaper> paper_;
  CInputWindow window_;
  CToolWindow tool_;
  CMainWindow main_;
  TWindowInput input_{window_, tool_, main_};
};

}  // namespace testsupport
