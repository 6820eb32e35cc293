// A render run's heap on large pages. A render run makes its images and tiles
// once and touches all of them at once, so most of its system time goes to
// faulting in fresh pages one by one. The C library's allocator can back its
// heaps with large pages, but it reads that wish from the environment when the
// process starts: a render run therefore starts itself once more with it set.
#pragma once

#include <cstddef>
#include <span>
#include <string>

// The environment variable the C library reads its tunables from, and the
// settings of a render run: the allocator's heaps backed with large pages, and
// buffers up to 32 MiB (the images of most documents) taken from the heap and
// kept there when freed, so that the next image reuses pages already faulted
// in instead of mapping and clearing fresh ones.
inline constexpr const char* kTunablesVariable = "GLIBC_TUNABLES";
inline constexpr const char* kLargePageHeapTunable =
    "glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:"
    "glibc.malloc.trim_threshold=536870912";

// Whether the program, started with args (without its name), should start
// itself again with kLargePageHeapTunable: only for a command line with the
// render switch (and no later viewer switch), while the variable is unset
// (tunables == nullptr: a value the user set is kept, and the restarted run
// has it), and when the system has large pages (largePageSize != 0).
[[nodiscard]] bool WantsLargePageRestart(std::span<const std::string> args, const char* tunables,
                                         size_t largePageSize);

// Starts the running program again, the same arguments, with
// kLargePageHeapTunable set, when WantsLargePageRestart says so; returns only
// when it does not or the new start fails (the run then goes on as it is).
void RestartWithLargePageHeap(int argc, char** argv);
