// A file test's document window on the test doubles: the screen (160 x 120
// client pixels), the surface, the tool window (as the window's tools and as
// its input's services) and the main window. The window goes before the
// test's folder.
#pragma once

#include <memory>

#include "main/docwindow/drawWindow.h"
#include "support/fileTestDir.h"
#include "tests/support/windowDoubles.h"

namespace testsupport {

class CWindowFileTest : public CFileTestDir {
 protected:
  // A fresh window in window_, wired to the doubles, before any document.
  void NewWiredWindow() {
    window_ = std::make_unique<TDrawWindow>(settings_);
    window_->SetViewHost(screen_);
    window_->SetSurface(surface_);
    window_->SetTools(tools_);
    window_->SetInputServices(tools_, main_);
  }
  void TearDown() override {
    window_.reset();
    CFileTestDir::TearDown();
  }

  SRenderSettings settings_;
  CViewHost screen_;
  CSurface surface_;
  CToolWindow tools_;
  CMainWindow main_;
  std::unique_ptr<TDrawWindow> window_;
};

}  // namespace testsupport
