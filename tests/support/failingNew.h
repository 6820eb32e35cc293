// Makes the n-th allocation through operator new of the calling thread throw
// std::bad_alloc, so that tests can walk a construction through every
// allocation it makes. The replaced operators live in failingNew.cpp and
// serve the whole test program; without an armed scope they only allocate.
#pragma once

#include <cstdint>

class FailingNewScope {
 public:
  // The failAt-th allocation from now (1 is the next one) throws; 0 counts
  // without failing.
  explicit FailingNewScope(int64_t failAt);
  ~FailingNewScope();
  FailingNewScope(const FailingNewScope&) = delete;
  FailingNewScope& operator=(const FailingNewScope&) = delete;

  // Allocations made since the scope began, the failing one included.
  [[nodiscard]] int64_t count() const;
  [[nodiscard]] bool failed() const;
};
