// The application's hooks: who hears the messages, shortcuts and the
// deactivation of the whole application. A pop-up panel or an in-place edit
// takes them while it is open and gives them back when it closes, so the
// hooks form a stack: the topmost set that has a handler for a kind hears
// that kind, the sets below it do not (unless a handler passes the event on
// with the Below forms). Sets nest last in, first out; removing a set from
// the middle keeps those pushed after it.
//
// The window system's side (gui/base) feeds every application event here
// once; without it no event arrives and the stack is plain data, which the
// tests drive directly. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "main/raster/geomRecords.h"

enum class TAppMessageKind : uint8_t {
  Other,
  LeftDown,
  RightDown,
  LeftUp,
  RightUp,
  MouseMove,
  KeyDown,
  SysKeyDown,
};

// One event as the hooks see it.
struct TAppMessage {
  TAppMessageKind Kind = TAppMessageKind::Other;
  // Mouse events: the pointer in screen coordinates; whether it fell on a
  // window's frame rather than its client area.
  TPoint ScreenPos{0, 0};
  bool NonClient = false;
  // Key events: the virtual-key code and the Shift (1), Alt (2) and Ctrl (4)
  // states.
  uint16_t Key = 0;
  uint32_t Shift = 0;
};

// Handled set to true stops the event from reaching its window (messages)
// or from running a menu shortcut (shortcuts).
using TAppMessageHandler = std::function<void(TAppMessage& Msg, bool& Handled)>;
using TAppDeactivateHandler = std::function<void()>;

struct TAppHookSet {
  TAppMessageHandler OnMessage;
  TAppMessageHandler OnShortCut;
  TAppDeactivateHandler OnDeactivate;
};

class TAppHooks {
 public:
  using TToken = uint64_t;

  // Puts Set on top and returns its token (never 0).
  TToken Push(TAppHookSet Set);
  // Takes the set away wherever it lies; false for an unknown token.
  bool Remove(TToken Token);
  [[nodiscard]] size_t Depth() const { return FSets.size(); }

  // The event to the topmost set with a handler of its kind; nothing when
  // none has one. A handler may push or remove sets while it runs.
  void Message(TAppMessage& Msg, bool& Handled);
  void ShortCut(TAppMessage& Msg, bool& Handled);
  void Deactivate();
  // The same, starting below the set of Token (for a handler that passes the
  // event on to the one it covers); nothing for an unknown token.
  void MessageBelow(TToken Token, TAppMessage& Msg, bool& Handled);
  void ShortCutBelow(TToken Token, TAppMessage& Msg, bool& Handled);
  void DeactivateBelow(TToken Token);

 private:
  struct Entry {
    TToken Token;
    TAppHookSet Set;
  };
  // Index of the topmost entry below end whose handler (by member) is set;
  // -1 when none.
  template <typename Member>
  [[nodiscard]] std::ptrdiff_t TopWith(Member member, std::ptrdiff_t end) const;
  [[nodiscard]] std::ptrdiff_t IndexOf(TToken Token) const;

  std::vector<Entry> FSets;
  TToken FNext = 1;
};

// The application's one stack of hooks.
[[nodiscard]] TAppHooks& ApplicationHooks();
