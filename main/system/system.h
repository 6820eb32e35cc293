// The few operating-system services the headless core needs: a millisecond
// clock, debug output, processor identification, and the key-state and cursor
// hooks that a window system fills in. Without a window system every hook
// answers "nothing": no key is down and no cursor is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

// Milliseconds from an arbitrary start, wrapping modulo 2^32 (about 49.7 days).
// Only differences between two readings mean anything.
[[nodiscard]] uint32_t MillisecondClock();
// Where MillisecondClock reads its time instead, so that what is seeded from
// it (the dissolve pattern of a dithered layer's view, a new layer's dither
// generator) can be fixed by a test. Returns the hook it replaces; nullptr
// restores the steady clock.
using MillisecondClockHook = uint32_t (*)();
MillisecondClockHook SetMillisecondClockHook(MillisecondClockHook hook);

// Debug output. The text is UTF-8 and is passed to the sink unchanged. The
// default sink writes it to stderr, ending the line when the text does not.
using DebugSink = std::function<void(std::string_view utf8)>;

void DebugWrite(std::string_view utf8);
// Installs a sink and returns the one it replaces; an empty sink restores the
// default. The sink is called from any thread, one call at a time, and must
// not write debug output itself.
DebugSink SetDebugSink(DebugSink sink);

// Processor identification. Leaves beyond the processor's highest leaf, and
// every leaf on processors without the instruction, read as all zeros.
struct CpuidRegisters {
  uint32_t eax, ebx, ecx, edx;
};

[[nodiscard]] bool HasCPUID();
[[nodiscard]] CpuidRegisters CPUID(uint32_t leaf);

// Per-key state in the window system's sense: bit 7 set while the key is held.
// Virtual-key codes are the window system's (Shift 16, Ctrl 17, Alt 18).
using KeyStateHook = uint8_t (*)(int32_t virtualKey);

[[nodiscard]] uint8_t KeyState(int32_t virtualKey);
// Returns the hook it replaces; nullptr uninstalls.
KeyStateHook SetKeyStateHook(KeyStateHook hook);

// An opaque handle of whatever cursor the window system shows; 0 is none.
using CursorHandle = std::uintptr_t;
// Identifiers of the window system's stock cursors that the core asks for.
constexpr int32_t kStockCursorWait = 32514;
// Shows the system cursor with that identifier and returns the one shown before.
using StockCursorHook = CursorHandle (*)(int32_t cursorId);
// Shows a cursor that an earlier call returned.
using RestoreCursorHook = void (*)(CursorHandle cursor);

CursorHandle ShowStockCursor(int32_t cursorId);
void RestoreCursor(CursorHandle cursor);
StockCursorHook SetStockCursorHook(StockCursorHook hook);
RestoreCursorHook SetRestoreCursorHook(RestoreCursorHook hook);

}  // namespace platform
