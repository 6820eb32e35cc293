/*
 * Checks named manual-reset events: Set signals, only Reset clears, openings under one name share
 * one event while any of them lives, and a wait wakes when another thread sets the event.
 */
#include "main/system/manualResetEvent.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using platform::ManualResetEvent;

TEST(ManualResetEvent, InitialStateSetResetAndWaitTimeout) {
  ManualResetEvent on("test.initiallyOn", true);
  EXPECT_EQ(on.Name(), "test.initiallyOn");
  EXPECT_TRUE(on.IsSet());
  EXPECT_TRUE(on.Wait(0));
  EXPECT_TRUE(on.IsSet()) << "a wait leaves a manual-reset event signalled";
  on.Reset();
  EXPECT_FALSE(on.IsSet());
  EXPECT_FALSE(on.Wait(1));

  ManualResetEvent off("test.initiallyOff", false);
  EXPECT_FALSE(off.IsSet());
  off.Set();
  EXPECT_TRUE(off.Wait(0));
}

TEST(ManualResetEvent, TheSameNameOpensTheSameEvent) {
  ManualResetEvent first("test.shared", false);
  {
    // The initial state of a second opening is ignored: the event lives.
    ManualResetEvent second("test.shared", true);
    EXPECT_FALSE(second.IsSet());
    first.Set();
    EXPECT_TRUE(second.IsSet());
    ManualResetEvent other("test.other", false);
    EXPECT_FALSE(other.IsSet());
  }
  // Reset leaves the shared name unset; the expiring pair shows that a name whose openings have
  // all closed starts again from the new initial state.
  first.Reset();
  // Once every opening has gone, the name makes a fresh event.
  {
    ManualResetEvent a("test.expiring", true);
  }
  ManualResetEvent b("test.expiring", false);
  EXPECT_FALSE(b.IsSet());
}

TEST(ManualResetEvent, AWaitOnAnotherThreadWakesWhenSet) {
  ManualResetEvent event("test.threads", false);
  std::thread setter([] {
    // The thread opens its own handle by name, so the wake arrives through the named event rather
    // than the waited object; the 10-second limit only bounds a failure.
    ManualResetEvent opened("test.threads", false);
    opened.Set();
  });
  EXPECT_TRUE(event.Wait(10000));
  setter.join();
}

}  // namespace
