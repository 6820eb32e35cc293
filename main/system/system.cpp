/*
 * Implements the core's operating-system services. Each hook is an atomic function pointer that is
 * read on every call, so a test or window system can swap it from any thread. A null hook gives
 * the default: the steady clock, no key down, no cursor. Debug output goes instead through a
 * std::function sink guarded by a mutex.
 */
#include "main/system/system.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define QR_HAVE_CPUID 1
#else
#define QR_HAVE_CPUID 0
#endif

namespace platform {

namespace {

void WriteToStderr(std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  // The newline is added only when it is missing, so "a\n" and "a" each end one line; an empty
  // text writes a blank line.
  if (utf8.empty() || utf8.back() != '\n') std::fputc('\n', stderr);
  std::fflush(stderr);
}

// An empty sink stands for the default; the mutex also keeps two threads'
// messages from interleaving.
std::mutex g_debugMutex;
DebugSink g_debugSink;

std::atomic<MillisecondClockHook> g_clockHook{nullptr};
std::atomic<KeyStateHook> g_keyStateHook{nullptr};
std::atomic<StockCursorHook> g_stockCursorHook{nullptr};
std::atomic<RestoreCursorHook> g_restoreCursorHook{nullptr};

}  // namespace

uint32_t MillisecondClock() {
  if (const MillisecondClockHook hook = g_clockHook.load()) return hook();
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Going through uint64_t keeps the low 32 bits, which gives the promised wrap: 4294967306 ms
  // reads as 10.
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

MillisecondClockHook SetMillisecondClockHook(MillisecondClockHook hook) {
  return g_clockHook.exchange(hook);
}

void DebugWrite(std::string_view utf8) {
  // Holding the lock while the sink runs serializes calls and stops SetDebugSink from replacing
  // the sink mid-call; a sink that wrote debug output would lock this non-recursive mutex again.
  std::lock_guard lock(g_debugMutex);
  if (g_debugSink) {
    g_debugSink(utf8);
  } else {
    WriteToStderr(utf8);
  }
}

DebugSink SetDebugSink(DebugSink sink) {
  std::lock_guard lock(g_debugMutex);
  return std::exchange(g_debugSink, std::move(sink));
}

bool HasCPUID() {
#if QR_HAVE_CPUID
  // On 32-bit processors this also performs the identification-flag test;
  // every 64-bit processor has the instruction and a leaf 0.
  return __get_cpuid_max(0, nullptr) != 0;
#else
  return false;
#endif
}

CpuidRegisters CPUID(uint32_t leaf) {
  // Zeroing on failure gives leaves past the highest one the all-zero answer.
  CpuidRegisters r{0, 0, 0, 0};
#if QR_HAVE_CPUID
  // __get_cpuid checks the leaf against the highest leaf of its range.
  if (__get_cpuid(leaf, &r.eax, &r.ebx, &r.ecx, &r.edx) == 0) r = {0, 0, 0, 0};
#else
  (void)leaf;
#endif
  return r;
}

uint8_t KeyState(int32_t virtualKey) {
  const KeyStateHook hook = g_keyStateHook.load(std::memory_order_acquire);
  // A missing hook reads 0, with bit 7 clear, so every key counts as up.
  return hook != nullptr ? hook(virtualKey) : 0;
}

KeyStateHook SetKeyStateHook(KeyStateHook hook) {
  return g_keyStateHook.exchange(hook, std::memory_order_acq_rel);
}

CursorHandle ShowStockCursor(int32_t cursorId) {
  const StockCursorHook hook = g_stockCursorHook.load(std::memory_order_acquire);
  return hook != nullptr ? hook(cursorId) : 0;
}

void RestoreCursor(CursorHandle cursor) {
  const RestoreCursorHook hook = g_restoreCursorHook.load(std::memory_order_acquire);
  if (hook != nullptr) hook(cursor);
}

StockCursorHook SetStockCursorHook(StockCursorHook hook) {
  return g_stockCursorHook.exchange(hook, std::memory_order_acq_rel);
}

RestoreCursorHook SetRestoreCursorHook(RestoreCursorHook hook) {
  return g_restoreCursorHook.exchange(hook, std::memory_order_acq_rel);
}

}  // namespace platform
