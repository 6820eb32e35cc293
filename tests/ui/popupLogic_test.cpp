/*
 * Tests the pop-up's event rules without a window. PopupOpening primes a TPopupState, and each
 * message then goes to PopupMessage, which answers Stay or Close and sets PopupResult.
 * PopupDeactivate and PopupSwallowsShortCut cover losing focus and shortcuts. A modal flag on each
 * call makes all three stand aside. With DragClose, releasing the opening press closes the pop-up
 * only after a long enough hold.
 */
#include "main/ui/popupLogic.h"

#include <gtest/gtest.h>

#include "main/system/virtualKeys.h"

namespace {

// Left and top are inside and right and bottom are outside: (100, 100) and (299, 179) count as in,
// while x 99 and y 180 count as out.
constexpr sRect kBounds{100, 100, 300, 180};
constexpr TPopupReaction Stay = TPopupReaction::Stay;
constexpr TPopupReaction Close = TPopupReaction::Close;

// nonClient marks a press on a window frame rather than in a client area.
TAppMessage Mouse(TAppMessageKind kind, int32_t x, int32_t y, bool nonClient = false) {
  TAppMessage m;
  m.Kind = kind;
  m.ScreenPos = TPoint{x, y};
  m.NonClient = nonClient;
  return m;
}

TAppMessage Key(uint16_t key, TAppMessageKind kind = TAppMessageKind::KeyDown) {
  TAppMessage m;
  m.Kind = kind;
  m.Key = key;
  return m;
}

// Opens at (120, 90), above kBounds, at time now; dragClose decides whether releasing the opening
// press may close it.
TPopupState Opened(bool dragClose, uint32_t now) {
  TPopupState s;
  s.DragClose = dragClose;
  PopupOpening(s, TPoint{120, 90}, now);
  return s;
}

TEST(PopupLogic, OpeningStartsTheDragTimingOnlyForDragClose) {
  TPopupState plain;
  plain.PopupResult = mrCancel;
  PopupOpening(plain, TPoint{5, 6}, 777);
  // Opening clears a stale result to mrNone and marks the button down; without drag-close the drag
  // clock stays at UINT32_MAX.
  EXPECT_TRUE(plain.Down);
  EXPECT_EQ(plain.PopupResult, mrNone);
  EXPECT_FALSE(plain.Dragging);
  EXPECT_EQ(plain.LastTime, UINT32_MAX);

  const TPopupState drag = Opened(true, 777);
  EXPECT_TRUE(drag.Dragging);
  // With drag-close the clock and position start from the moment and point of opening.
  EXPECT_EQ(drag.LastTime, 777u);
  EXPECT_EQ(drag.LastPos.x, 120);
  EXPECT_EQ(drag.LastPos.y, 90);
}

TEST(PopupLogic, MessagesThatCloseAndMessagesThatPass) {
  using K = TAppMessageKind;
  struct Case {
    const char* name;
    TAppMessage msg;
    TPopupReaction reaction;
    TModalResult result;
  };
  // Only presses outside close on the mouse side, since releases and moves never do. Tab, Enter
  // and Space accept with mrOk, Escape cancels, and the SysKeyDown forms act alike, while other
  // keys pass.
  const Case cases[] = {
      {"left press outside", Mouse(K::LeftDown, 99, 120), Close, mrOk},
      {"right press outside", Mouse(K::RightDown, 150, 180), Close, mrOk},
      {"press on another window's frame", Mouse(K::LeftDown, 500, 5, true), Close, mrOk},
      {"left press inside", Mouse(K::LeftDown, 100, 100), Stay, mrNone},
      {"right press inside", Mouse(K::RightDown, 299, 179), Stay, mrNone},
      {"release outside", Mouse(K::LeftUp, 10, 10), Stay, mrNone},
      {"right release outside", Mouse(K::RightUp, 10, 10), Stay, mrNone},
      {"move outside", Mouse(K::MouseMove, 10, 10), Stay, mrNone},
      {"Tab", Key(kVkTab), Close, mrOk},
      {"Enter", Key(kVkReturn), Close, mrOk},
      {"Space", Key(kVkSpace), Close, mrOk},
      {"Escape", Key(kVkEscape), Close, mrCancel},
      {"Alt+Escape", Key(kVkEscape, K::SysKeyDown), Close, mrCancel},
      {"Alt+Enter", Key(kVkReturn, K::SysKeyDown), Close, mrOk},
      {"A", Key(kVkA), Stay, mrNone},
      {"Down", Key(kVkDown), Stay, mrNone},
      {"other message", TAppMessage{}, Stay, mrNone},
  };
  for (const Case& c : cases) {
    // A fresh non-drag pop-up per case keeps results apart; InModal stays false because the modal
    // argument is false.
    TPopupState s = Opened(false, 0);
    EXPECT_EQ(PopupMessage(s, c.msg, kBounds, false, 0), c.reaction) << c.name;
    EXPECT_EQ(s.PopupResult, c.result) << c.name;
    EXPECT_FALSE(s.InModal) << c.name;
  }
}

TEST(PopupLogic, QuickReleaseKeepsTheDragClosePopupOpenForGood) {
  const uint32_t opened = 50000;
  // opened + 999 is one millisecond under the 1000 ms minimum that ReleaseAfterALongPressCloses
  // pins down.
  TPopupState s = Opened(true, opened);
  // Released within the second: it stays, and drag-close is over.
  EXPECT_EQ(PopupMessage(s, Mouse(TAppMessageKind::LeftUp, 120, 90), kBounds, false, opened + 999),
            Stay);
  EXPECT_FALSE(s.DragClose);
  // A later release, however late, no longer closes it.
  EXPECT_EQ(PopupMessage(s, Mouse(TAppMessageKind::LeftUp, 500, 500), kBounds, false,
                         opened + 60000),
            Stay);
  EXPECT_EQ(s.PopupResult, mrNone);
  // An outside click does.
  EXPECT_EQ(PopupMessage(s, Mouse(TAppMessageKind::LeftDown, 500, 500), kBounds, false,
                         opened + 61000),
            Close);
  EXPECT_EQ(s.PopupResult, mrOk);
}

TEST(PopupLogic, ReleaseAfterALongPressCloses) {
  struct Case {
    uint32_t opened;
    uint32_t released;
    TPopupReaction reaction;
  };
  // Time is unsigned and wraps: from UINT32_MAX - 255 to 1256 is 256 + 1256 = 1512 ms, and to 100
  // it is 356 ms.
  const Case cases[] = {
      {1000, 2500, Close},             // pressed, dragged, released after 1.5 s
      {1000, 2000, Close},             // exactly the minimum
      {1000, 1999, Stay},              // one millisecond short
      {UINT32_MAX - 255, 1256, Close},  // across the clock's wrap: 1512 ms
      {UINT32_MAX - 255, 100, Stay},    // across the wrap: 356 ms
  };
  for (const Case& c : cases) {
    TPopupState s = Opened(true, c.opened);
    EXPECT_EQ(PopupMessage(s, Mouse(TAppMessageKind::LeftUp, 700, 700), kBounds, false, c.released),
              c.reaction)
        << c.opened << " to " << c.released;
    // A closing release counts as acceptance, mrOk.
    EXPECT_EQ(s.PopupResult, c.reaction == Close ? mrOk : mrNone);
  }
  // Without drag-close the release of the opening press never closes.
  TPopupState plain = Opened(false, 1000);
  EXPECT_EQ(PopupMessage(plain, Mouse(TAppMessageKind::LeftUp, 700, 700), kBounds, false, 9000),
            Stay);
}

TEST(PopupLogic, AModalFormShieldsThePopup) {
  // While the modal flag is true, every message, deactivation and shortcut is ignored, and InModal
  // records that the popup is shielded.
  TPopupState s = Opened(true, 0);
  const TAppMessage messages[] = {Mouse(TAppMessageKind::LeftDown, 900, 900),
                                  Mouse(TAppMessageKind::RightDown, 0, 0),
                                  Mouse(TAppMessageKind::LeftUp, 900, 900), Key(kVkEscape),
                                  Key(kVkReturn)};
  for (const TAppMessage& m : messages) {
    EXPECT_EQ(PopupMessage(s, m, kBounds, true, 5000), Stay);
    EXPECT_TRUE(s.InModal);
  }
  EXPECT_EQ(PopupDeactivate(s, true), Stay);
  // Under a modal form the pop-up does not take shortcuts.
  EXPECT_FALSE(PopupSwallowsShortCut(s, true));
  EXPECT_EQ(s.PopupResult, mrNone);
  // The release under the modal form did not end drag-close.
  EXPECT_TRUE(s.DragClose);

  // Once the modal form has gone the same events act again.
  EXPECT_TRUE(PopupSwallowsShortCut(s, false));
  // A call with the flag false clears InModal again.
  EXPECT_FALSE(s.InModal);
  // Losing activation with no modal form closes with mrOk.
  EXPECT_EQ(PopupDeactivate(s, false), Close);
  EXPECT_EQ(s.PopupResult, mrOk);
}

}  // namespace
