// Stand-ins for the modal runner and the message boxes (gui/base), installed
// while they live: a modal dialog runs a prepared step instead of an event
// loop, a message box is recorded and answered from a list.
#pragma once

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "gui/base/messageBoxes.h"
#include "gui/base/modalRunner.h"

namespace testsupport {

class ScriptedModalRunner : public TModalRunner {
 public:
  // One step per dialog, in order: it runs while the dialog counts as modal
  // and returns the dialog's result. A dialog without a step answers 0.
  using Step = std::function<int(QDialog&)>;

  ScriptedModalRunner() : old_(SetModalRunner(this)) {}
  ~ScriptedModalRunner() override { SetModalRunner(old_); }
  ScriptedModalRunner(const ScriptedModalRunner&) = delete;
  ScriptedModalRunner& operator=(const ScriptedModalRunner&) = delete;

  void Then(Step step) { steps_.push_back(std::move(step)); }
  // One more modal window, also outside runModal, while set.
  void SetModalShowing(bool showing) { forced_ = showing; }

  [[nodiscard]] int modalCount() const override { return depth_ + (forced_ ? 1 : 0); }
  int runModal(QDialog& dialog) override {
    ++runs_;
    Step step;
    if (!steps_.empty()) {
      step = std::move(steps_.front());
      steps_.pop_front();
    }
    ++depth_;
    const int result = step ? step(dialog) : 0;
    --depth_;
    return result;
  }
  [[nodiscard]] int Runs() const { return runs_; }

 private:
  TModalRunner* old_;
  std::deque<Step> steps_;
  int depth_ = 0;
  int runs_ = 0;
  bool forced_ = false;
};

class ScriptedMessageBoxes : public TMessageBoxService {
 public:
  ScriptedMessageBoxes() : old_(SetMessageBoxService(this)) {}
  ~ScriptedMessageBoxes() override { SetMessageBoxService(old_); }
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  // The answers, in order; past the last every box answers mrCancel.
  void Answer(TModalResult result) { answers_.push_back(result); }
  TModalResult Show(const TMessageBoxRequest& request) override {
    asked_.push_back(request);
    if (answers_.empty()) return mrCancel;
    const TModalResult result = answers_.front();
    answers_.pop_front();
    return result;
  }
  [[nodiscard]] const std::vector<TMessageBoxRequest>& Asked() const { return asked_; }

 private:
  TMessageBoxService* old_;
  std::deque<TModalResult> answers_;
  std::vector<TMessageBoxRequest> asked_;
};

}  // namespace testsupport
