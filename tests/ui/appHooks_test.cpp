/*
 * Tests a stack of hook sets. Each event goes to the topmost pushed set that has a handler for it.
 * MessageBelow hands a message to the sets under a given token. Remove takes a set out by its
 * token from any depth, and a running handler may remove its own set and then pass the event on.
 */
#include "main/ui/appHooks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TAppHookSet Recording(std::string& log, const std::string& name) {
  TAppHookSet set;
  set.OnMessage = [&log, name](TAppMessage&, bool&) { log += name + "m "; };
  set.OnShortCut = [&log, name](TAppMessage&, bool& handled) {
    log += name + "s ";
    handled = true;
  };
  set.OnDeactivate = [&log, name]() { log += name + "d "; };
  return set;
}

TEST(AppHooks, TheTopmostSetWithAHandlerHearsEachEventOnce) {
  TAppHooks hooks;
  std::string log;
  const auto base = hooks.Push(Recording(log, "A"));
  TAppHookSet onlyMessages;
  onlyMessages.OnMessage = [&log](TAppMessage&, bool&) { log += "Bm "; };
  const auto b = hooks.Push(onlyMessages);
  TAppMessage msg;
  bool handled = false;
  hooks.Message(msg, handled);
  hooks.ShortCut(msg, handled);
  hooks.Deactivate();
  // B has only a message handler, so the shortcut and the deactivation fall through to A. A's
  // shortcut handler sets handled.
  EXPECT_EQ(log, "Bm As Ad ");
  EXPECT_TRUE(handled);

  log.clear();
  handled = false;
  hooks.MessageBelow(b, msg, handled);
  // The call below b reaches A. The call below base finds no set under it and does nothing.
  hooks.MessageBelow(base, msg, handled);  // nothing below the first set
  EXPECT_EQ(log, "Am ");
  // A's message handler never sets handled.
  EXPECT_FALSE(handled);
}

TEST(AppHooks, SetsNestLastInFirstOutAndRemovingFromTheMiddleKeepsLaterOnes) {
  TAppHooks hooks;
  std::string log;
  const auto a = hooks.Push(Recording(log, "A"));
  const auto b = hooks.Push(Recording(log, "B"));
  const auto c = hooks.Push(Recording(log, "C"));
  TAppMessage msg;
  bool handled = false;
  EXPECT_TRUE(hooks.Remove(b));
  // A token that has already been removed gives false.
  EXPECT_FALSE(hooks.Remove(b));
  hooks.Message(msg, handled);
  EXPECT_TRUE(hooks.Remove(c));
  hooks.Message(msg, handled);
  EXPECT_TRUE(hooks.Remove(a));
  hooks.Message(msg, handled);  // an empty stack hears nothing
  // With b gone, C hears the first message. With c gone, A hears the second.
  EXPECT_EQ(log, "Cm Am ");
  EXPECT_EQ(hooks.Depth(), 0u);
}

TEST(AppHooks, AHandlerMayRemoveItsOwnSetAndPassTheEventOn) {
  TAppHooks hooks;
  std::string log;
  hooks.Push(Recording(log, "A"));
  TAppHooks::TToken popup = 0;
  TAppHookSet set;
  set.OnDeactivate = [&]() {
    log += "close ";
    // The deactivation then reaches A, the only set left.
    hooks.Remove(popup);  // destroys the stored handler while it runs
    hooks.Deactivate();
  };
  popup = hooks.Push(set);
  hooks.Deactivate();
  EXPECT_EQ(log, "close Ad ");
  EXPECT_EQ(hooks.Depth(), 1u);
}

}  // namespace
