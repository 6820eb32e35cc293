#include "main/system/vmem.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace {

// Private anonymous mappings: a PROT_NONE page is not charged against the
// commit limit, and making it writable with mprotect charges it. Together
// that behaves like reserve and commit.
constexpr int kMapFlags = MAP_PRIVATE | MAP_ANONYMOUS;

// The pages touched by [addr, addr + size): start rounded down, length up.
bool pageSpan(void* addr, size_t size, uintptr_t& start, size_t& length) {
  const uintptr_t page = VmemPageSize();
  const uintptr_t a = reinterpret_cast<uintptr_t>(addr);
  if (size == 0 || a > UINTPTR_MAX - size) return false;
  start = a & ~(page - 1);
  const uintptr_t end = a + size;
  if (end > UINTPTR_MAX - (page - 1)) return false;
  length = ((end + page - 1) & ~(page - 1)) - start;
  return true;
}

}  // namespace

size_t VmemPageSize() {
  static const size_t page = [] {
    const long n = sysconf(_SC_PAGESIZE);
    return n > 0 ? size_t(n) : size_t(4096);
  }();
  return page;
}

size_t VmemAllocationGranularity() {
  return VmemPageSize();
}

void* VmemReserve(size_t size) {
  if (size == 0) return nullptr;
  // The kernel places anonymous mappings from the top of the address space
  // down, which keeps large reservations clear of the heap.
  void* p = mmap(nullptr, size, PROT_NONE, kMapFlags, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

bool VmemCommit(void* addr, size_t size) {
  uintptr_t start;
  size_t length;
  if (addr == nullptr || !pageSpan(addr, size, start, length)) return false;
  return mprotect(reinterpret_cast<void*>(start), length, PROT_READ | PROT_WRITE) == 0;
}

bool VmemDecommit(void* addr, size_t size) {
  uintptr_t start;
  size_t length;
  if (addr == nullptr || !pageSpan(addr, size, start, length)) return false;
  // A fresh inaccessible mapping over the pages drops their contents and
  // their charge in one step.
  void* p = mmap(reinterpret_cast<void*>(start), length, PROT_NONE, kMapFlags | MAP_FIXED, -1, 0);
  return p != MAP_FAILED;
}

bool VmemRelease(void* addr, size_t size) {
  if (addr == nullptr || size == 0) return false;
  if ((reinterpret_cast<uintptr_t>(addr) & (VmemPageSize() - 1)) != 0) return false;
  return munmap(addr, size) == 0;
}

bool VmemPrefault(void* addr, size_t size) {
  if (addr == nullptr || size == 0) return false;
  if ((reinterpret_cast<uintptr_t>(addr) & (VmemPageSize() - 1)) != 0) return false;
#if defined(MADV_POPULATE_WRITE)
  return madvise(addr, size, MADV_POPULATE_WRITE) == 0;
#else
  return false;
#endif
}

size_t VmemLargePageSize() {
#if defined(MADV_HUGEPAGE)
  static const size_t large = [] {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
    unsigned long long n = 0;
    // A size that is no multiple of the page is not believed.
    if (!(in >> n) || n == 0 || n % VmemPageSize() != 0) return size_t(0);
    return size_t(n);
  }();
  return large;
#else
  return 0;
#endif
}

bool VmemAdviseLargePages(void* addr, size_t size) {
#if defined(MADV_HUGEPAGE)
  const size_t large = VmemLargePageSize();
  const uintptr_t a = reinterpret_cast<uintptr_t>(addr);
  if (large == 0 || addr == nullptr || a > UINTPTR_MAX - size) return false;
  const uintptr_t start = (a + large - 1) & ~uintptr_t(large - 1);
  const uintptr_t end = (a + size) & ~uintptr_t(large - 1);
  if (end <= start) return false;
  return madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
#else
  (void)addr;
  (void)size;
  return false;
#endif
}
