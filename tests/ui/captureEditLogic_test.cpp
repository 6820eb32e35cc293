/*
 * Checks how CaptureEditMessage turns mouse and key messages into an accept, cancel, tab or no
 * action against a fixed client rectangle. It also checks the flag it sets to say whether the
 * message was consumed. Separately it checks which shortcut keys CaptureEditSwallowsShortCut holds
 * back. The two helpers build bare messages that differ only in the fields each case needs.
 */
#include "main/ui/captureEditLogic.h"

#include <gtest/gtest.h>

#include "main/system/virtualKeys.h"

namespace capture_edit_logic_test {
namespace {

// The cases treat (100, 50) as inside and a press at x 140 as outside, so the far edge does not
// belong to the client area.
constexpr sRect kClient{100, 50, 140, 70};

// Only kind, screen position and the non-client flag are set; every other field keeps the
// TAppMessage default.
TAppMessage Mouse(TAppMessageKind kind, int32_t x, int32_t y, bool nonClient = false) {
  TAppMessage m;
  m.Kind = kind;
  m.ScreenPos = TPoint{x, y};
  m.NonClient = nonClient;
  return m;
}

// In these cases a Shift of 1 goes with shift tab and 2 with the SysKeyDown alt enter.
TAppMessage Key(uint16_t key, uint32_t shift = 0, TAppMessageKind kind = TAppMessageKind::KeyDown) {
  TAppMessage m;
  m.Kind = kind;
  m.Key = key;
  m.Shift = shift;
  return m;
}

// Presses outside the client area return Accept but leave handled false, so the press still goes
// on to its target. The handled keys are the ones that map to an action.
TEST(CaptureEditLogic, MessagesTable) {
  using A = TCaptureAction;
  const struct {
    const char* name;
    TAppMessage msg;
    A action;
    bool handled;
  } cases[] = {
      {"left press inside", Mouse(TAppMessageKind::LeftDown, 100, 50), A::None, false},
      {"left press on the far edge", Mouse(TAppMessageKind::LeftDown, 140, 60), A::Accept, false},
      {"right press outside", Mouse(TAppMessageKind::RightDown, 10, 10), A::Accept, false},
      {"press on a frame outside", Mouse(TAppMessageKind::LeftDown, 120, 5, true), A::Accept, false},
      {"release outside", Mouse(TAppMessageKind::LeftUp, 10, 10), A::None, false},
      {"move outside", Mouse(TAppMessageKind::MouseMove, 10, 10), A::None, false},
      {"enter", Key(kVkReturn), A::Accept, true},
      {"space", Key(kVkSpace), A::Accept, true},
      {"escape", Key(kVkEscape), A::Cancel, true},
      {"tab", Key(kVkTab), A::Tab, true},
      {"shift tab", Key(kVkTab, 1), A::ShiftTab, true},
      {"alt enter", Key(kVkReturn, 2, TAppMessageKind::SysKeyDown), A::Accept, true},
      {"a digit", Key('5'), A::None, false},
      {"an arrow", Key(kVkUp), A::None, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for every case, so a message the function leaves unmarked reads as not handled.
    bool handled = false;
    EXPECT_EQ(CaptureEditMessage(c.msg, kClient, handled), c.action);
    EXPECT_EQ(handled, c.handled);
  }
}

// Shift values 4, 2 and 5 are swallowed, while 1 alone or no flags at all let the shortcut
// through.
TEST(CaptureEditLogic, ShortcutsWithCtrlOrAltAreSwallowed) {
  EXPECT_TRUE(CaptureEditSwallowsShortCut(Key('S', 4)));
  EXPECT_TRUE(CaptureEditSwallowsShortCut(Key('F', 2)));
  EXPECT_TRUE(CaptureEditSwallowsShortCut(Key('Z', 5)));
  EXPECT_FALSE(CaptureEditSwallowsShortCut(Key('S', 1)));
  EXPECT_FALSE(CaptureEditSwallowsShortCut(Key(kVkF1)));
}

}  // namespace
}  // namespace capture_edit_logic_test
