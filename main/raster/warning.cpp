/*
 * Hands each warning to the sink held in an atomic pointer, or to a stderr writer when none is
 * installed. A WarningCollector installs itself when built and puts back the sink it replaced when
 * destroyed, so nested collectors must end in reverse order.
 */
#include "main/raster/warning.h"

#include <atomic>
#include <cstdio>

namespace {

class StderrWarningSink final : public IWarningSink {
 public:
  void showWarning(std::string_view utf8) override {
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
};

StderrWarningSink gDefaultSink;
std::atomic<IWarningSink*> gSink{nullptr};

}  // namespace

void ShowWarning(std::string_view utf8) {
  IWarningSink* sink = gSink.load(std::memory_order_acquire);
  (sink != nullptr ? sink : &gDefaultSink)->showWarning(utf8);
}

IWarningSink* SetWarningSink(IWarningSink* sink) {
  return gSink.exchange(sink, std::memory_order_acq_rel);
}

WarningCollector::WarningCollector() : FPrevious(SetWarningSink(this)) {}

WarningCollector::~WarningCollector() {
  SetWarningSink(FPrevious);
}

void WarningCollector::showWarning(std::string_view utf8) {
  FMessages.emplace_back(utf8);
}
