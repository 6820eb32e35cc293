/*
 * Replaces the program's global operator new and delete with malloc and free, and lets a
 * FailingNewScope make one chosen allocation throw std::bad_alloc. The scope arms a per-thread
 * state and resets its counter; each allocation while armed raises the count and throws when it
 * reaches failAt. The nothrow forms go through the same path and turn the throw into nullptr.
 */
#include "tests/support/failingNew.h"

#include <cstdlib>
#include <new>

namespace {

struct FailingNewState {
  bool armed = false;
  bool failed = false;
  // Counting starts at 1 after the first increment, so 0 never matches and only counts.
  int64_t failAt = 0;
  int64_t count = 0;
};

// Per thread, so allocations on other threads neither count nor fail.
thread_local FailingNewState gFailingNew;

void* Allocate(std::size_t size) {
  FailingNewState& state = gFailingNew;
  if (state.armed) {
    ++state.count;
    if (state.count == state.failAt) {
      state.failed = true;
      throw std::bad_alloc();
    }
  }
  // malloc(0) may return null, so a zero-size request asks for 1 byte and is not mistaken for
  // exhaustion.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* AllocateNoThrow(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

FailingNewScope::FailingNewScope(int64_t failAt) {
  gFailingNew = FailingNewState{true, false, failAt, 0};
}

FailingNewScope::~FailingNewScope() {
  gFailingNew.armed = false;
}

int64_t FailingNewScope::count() const {
  return gFailingNew.count;
}

bool FailingNewScope::failed() const {
  return gFailingNew.failed;
}

// Every unaligned form is replaced, so that each block is freed by the family
// that allocated it.
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
