// What every recorded filter session keeps: its document, the headless
// window its runs report to, the step that failed, and the count of runs and
// of those that filtered. Free of the test framework, like the sessions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "main/events/eventMngr.h"
#include "main/filters/filterWindow.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"

namespace filtertest {

class CSessionBase {
 public:
  TPaper& paper() { return *paper_; }
  CEventMngr& recorder() { return *paper_->__getEventMngr(); }
  std::string failure;
  int32_t runs = 0;
  int32_t filtered = 0;
  int32_t firstRefused = -1;  // the run's place in the session

 protected:
  // A new document of the size, recorded, in paint mode, with the window.
  bool Create(const char* APath, int32_t AWidth, int32_t AHeight) {
    paper_ = TPaper::Create(nullptr);
    if (paper_ == nullptr) return Fail("paper");
    if (!paper_->eventEditCreate(APath, paper_->FlowImage(), AWidth, AHeight, 72, false, false))
      return Fail("create");
    if (!paper_->startPaintModeQR5()) return Fail("paint mode");
    window_ = std::make_unique<CHeadlessFilterWindow>(*paper_);
    return true;
  }
  bool Fail(const char* what) {
    failure = what;
    return false;
  }
  void Ran(bool AResult) {
    if (AResult)
      ++filtered;
    else if (firstRefused < 0)
      firstRefused = runs;
    ++runs;
  }

  std::unique_ptr<TPaper> paper_;
  std::unique_ptr<CHeadlessFilterWindow> window_;
};

}  // namespace filtertest
