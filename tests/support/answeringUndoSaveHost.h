// The undo and save commands' host with the questions answered from a list
// the test fills: each question is kept, and takes the next answer, or the
// fallback once the list is used up.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "main/docwindow/undoSaveHost.h"

namespace testsupport {

class CAnsweringUndoSaveHost : public IUndoSaveHost {
 public:
  explicit CAnsweringUndoSaveHost(TModalResult AFallback) : fallback_(AFallback) {}

  [[nodiscard]] TModalResult ConfirmYesNo(std::string_view AText) override {
    questions.emplace_back(AText);
    return Next();
  }
  [[nodiscard]] TModalResult ConfirmOkCancel(std::string_view AText) override {
    questions.emplace_back(AText);
    return Next();
  }
  TModalResult Next() {
    if (answers.empty()) return fallback_;
    const TModalResult a = answers.front();
    answers.pop_front();
    return a;
  }

  std::deque<TModalResult> answers;
  std::vector<std::string> questions;

 private:
  TModalResult fallback_;
};

}  // namespace testsupport
