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

  ScriptedModalRunner() : FOld(SetModalRunner(this)) {}
  ~ScriptedModalRunner() override { SetModalRunner(FOld); }
  ScriptedModalRunner(const ScriptedModalRunner&) = delete;
  ScriptedModalRunner& operator=(const ScriptedModalRunner&) = delete;

  void Then(Step step) { FSteps.push_back(std::move(step)); }
  // One more modal window, also outside runModal, while set.
  void SetModalShowing(bool showing) { FForced = showing; }

  [[nodiscard]] int modalCount() const override { return FDepth + (FForced ? 1 : 0); }
  int runModal(QDialog& dialog) override {
    ++FRuns;
    Step step;
    if (!FSteps.empty()) {
      step = std::move(FSteps.front());
      FSteps.pop_front();
    }
    ++FDepth;
    const int result = step ? step(dialog) : 0;
    --FDepth;
    return result;
  }
  [[nodiscard]] int Runs() const { return FRuns; }

 private:
  TModalRunner* FOld;
  std::deque<Step> FSteps;
  int FDepth = 0;
  int FRuns = 0;
  bool FForced = false;
};

class ScriptedMessageBoxes : public TMessageBoxService {
 public:
  ScriptedMessageBoxes() : FOld(SetMessageBoxService(this)) {}
  ~ScriptedMessageBoxes() override { SetMessageBoxService(FOld); }
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  // The answers, in order; past the last every box answers mrCancel.
  void Answer(TModalResult result) { FAnswers.push_back(result); }
  TModalResult Show(const TMessageBoxRequest& request) override {
    FAsked.push_back(request);
    if (FAnswers.empty()) return mrCancel;
    const TModalResult result = FAnswers.front();
    FAnswers.pop_front();
    return result;
  }
  [[nodiscard]] const std::vector<TMessageBoxRequest>& Asked() const { return FAsked; }

 private:
  TMessageBoxService* FOld;
  std::deque<TModalResult> FAnswers;
  std::vector<TMessageBoxRequest> FAsked;
};

}  // namespace testsupport
