// What the About box shows besides its picture: memory sizes as short texts
// and the machine's memory use read from the system's memory table
// (/proc/meminfo). Sizes are 64-bit throughout, so machines with more than
// 4 GiB show their real figures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "%4d B" below 1 KiB, "%4.2f KB" below 1 MiB, "%4.2f MB" below 1 GiB,
// "%4.2f GB" from 1 GiB on (binary units).
[[nodiscard]] std::string FormatMemorySize(uint64_t ABytes);

// One line of the box: "used / total", each through FormatMemorySize; an
// available size above the total counts as nothing used.
[[nodiscard]] std::string FormatMemoryUsage(uint64_t ATotal, uint64_t AAvailable);

// The three figures of the box in bytes: physical memory (MemTotal and
// MemAvailable, MemFree where the kernel gives no MemAvailable), the
// committable address space (CommitLimit, less Committed_AS) and the swap
// space (SwapTotal, SwapFree). A figure the table lacks is 0.
struct TMemoryStatus {
  uint64_t TotalPhys = 0;
  uint64_t AvailPhys = 0;
  uint64_t TotalVirtual = 0;
  uint64_t AvailVirtual = 0;
  uint64_t TotalPageFile = 0;
  uint64_t AvailPageFile = 0;
};

// The figures from the text of the memory table ("Name:   123 kB" lines);
// lines that do not parse are skipped.
[[nodiscard]] TMemoryStatus ParseMemInfo(std::string_view AText);
// The figures of this machine; all 0 when the table cannot be read.
[[nodiscard]] TMemoryStatus ReadMemoryStatus();
