/*
 * Turns memory sizes into short texts and reads the system memory table into a TMemoryStatus.
 * ReadMemoryStatus loads /proc/meminfo whole and hands the text to ParseMemInfo. ParseMemInfo
 * splits it into lines, parses each value with ParseSize and keeps the named figures.
 * FormatMemoryUsage then shows used against total through FormatMemorySize.
 */
#include "main/shell/aboutInfo.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

constexpr uint64_t kKiB = uint64_t(1) << 10;
constexpr uint64_t kMiB = uint64_t(1) << 20;
constexpr uint64_t kGiB = uint64_t(1) << 30;

std::string Printf(const char* AFormat, double AValue) {
  char text[64];
  std::snprintf(text, sizeof text, AFormat, AValue);
  return text;
}

std::string_view Trim(std::string_view AText) {
  while (!AText.empty() && (AText.front() == ' ' || AText.front() == '\t')) AText.remove_prefix(1);
  // The back also drops '\r', so lines ending in CR LF still parse.
  while (!AText.empty() && (AText.back() == ' ' || AText.back() == '\t' || AText.back() == '\r'))
    AText.remove_suffix(1);
  return AText;
}

// "123 kB" (or a bare count of bytes) in bytes; nothing when it does not
// parse or overflows.
std::optional<uint64_t> ParseSize(std::string_view AText) {
  AText = Trim(AText);
  uint64_t n = 0;
  // A sign, text before the digits or a number beyond 64 bits fails here. For example, "16318124
  // kB" gives 16318124 with " kB" left for the unit, then 16318124 * 1024 = 16709758976 bytes.
  const auto [end, ec] = std::from_chars(AText.data(), AText.data() + AText.size(), n);
  if (ec != std::errc{} || end == AText.data()) return std::nullopt;
  const std::string_view unit = Trim(AText.substr(size_t(end - AText.data())));
  if (unit.empty()) return n;
  if (unit != "kB") return std::nullopt;
  // Any n above UINT64_MAX / 1024 would wrap when multiplied, so it yields nothing instead.
  if (n > UINT64_MAX / kKiB) return std::nullopt;
  return n * kKiB;
}

}  // namespace

std::string FormatMemorySize(uint64_t ABytes) {
  // Checked first, so every size from 1 GiB up shows in GB however large; 3221225472 gives "3.00
  // GB".
  if (ABytes >= kGiB) return Printf("%4.2f GB", double(ABytes) / double(kGiB));
  // Below 1024 here, so the int cast keeps the value; 512 gives " 512 B".
  if (ABytes < kKiB) {
    char text[32];
    std::snprintf(text, sizeof text, "%4d B", int(ABytes));
    return text;
  }
  if (ABytes < kMiB) return Printf("%4.2f KB", double(ABytes) / double(kKiB));
  return Printf("%4.2f MB", double(ABytes) / double(kMiB));
}

std::string FormatMemoryUsage(uint64_t ATotal, uint64_t AAvailable) {
  // Total 8 GiB with 2 GiB available gives "6.00 GB / 8.00 GB".
  const uint64_t used = AAvailable < ATotal ? ATotal - AAvailable : 0;
  return FormatMemorySize(used) + " / " + FormatMemorySize(ATotal);
}

TMemoryStatus ParseMemInfo(std::string_view AText) {
  TMemoryStatus s;
  std::optional<uint64_t> available;
  std::optional<uint64_t> free;
  std::optional<uint64_t> committed;
  while (!AText.empty()) {
    const size_t eol = AText.find('\n');
    const std::string_view line = AText.substr(0, eol);
    // A last line without '\n' takes the rest of the text, which ends the loop.
    AText.remove_prefix(eol == std::string_view::npos ? AText.size() : eol + 1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = Trim(line.substr(0, colon));
    const std::optional<uint64_t> value = ParseSize(line.substr(colon + 1));
    if (!value) continue;
    // A name that appears twice keeps its last value.
    if (name == "MemTotal") s.TotalPhys = *value;
    else if (name == "MemAvailable") available = value;
    else if (name == "MemFree") free = value;
    else if (name == "CommitLimit") s.TotalVirtual = *value;
    else if (name == "Committed_AS") committed = value;
    else if (name == "SwapTotal") s.TotalPageFile = *value;
    else if (name == "SwapFree") s.AvailPageFile = *value;
  }
  // Derived after the loop, so the order of lines does not matter. AvailVirtual is set only when
  // Committed_AS was seen, and it is 0 when CommitLimit was missing.
  s.AvailPhys = available.value_or(free.value_or(0));
  if (committed) s.AvailVirtual = *committed < s.TotalVirtual ? s.TotalVirtual - *committed : 0;
  return s;
}

TMemoryStatus ReadMemoryStatus() {
  std::ifstream in("/proc/meminfo");
  if (!in) return {};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseMemInfo(text);
}
