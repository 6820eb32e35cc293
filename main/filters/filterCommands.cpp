#include "main/filters/filterCommands.h"

#include <array>

namespace {

std::array<TFilterParamSource, kFilterCommandCount>& ParamSources() {
  static std::array<TFilterParamSource, kFilterCommandCount> sources{};
  return sources;
}

}  // namespace

void SetFilterParamSource(TFilterCommand ACommand, TFilterParamSource ASource) {
  if (ACommand < TFilterCommand::Count) ParamSources()[size_t(ACommand)] = ASource;
}

TFilterParamSource FilterParamSource(TFilterCommand ACommand) {
  if (ACommand >= TFilterCommand::Count) return {};
  return ParamSources()[size_t(ACommand)];
}
