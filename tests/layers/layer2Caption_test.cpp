/*
 * Tests how the layer manager names new and copied layers. Default captions number from the
 * manager's running total rather than from the layer count. Copy captions append " - コピー" and the
 * lowest free number in brackets. The cases show that titles are matched as literal byte strings,
 * even when they contain pattern characters or invalid UTF-8.
 */
#include "main/layers/layer2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/layers/layer2TestStack.h"

namespace {

// ---------------------------------------------------------------------------
// Captions

TEST_F(LayerStack, DefaultCaptionsCountFromTheTotal) {
  // Two layers already exist, yet the first default caption is number 1. After one caption is
  // assigned, the next is number 2.
  build("A B");
  EXPECT_EQ(m.getNextCaption(), "レイヤー1");
  EXPECT_TRUE(m.setDefaultCaption(1, 1));
  EXPECT_EQ(m.getLayer(1)->title, "レイヤー1");
  EXPECT_EQ(m.TotalNumber(), 1);
  EXPECT_EQ(m.getNextCaption(), "レイヤー2");
  // Index 2 is past the two layers, so the call fails and the total stays 1.
  EXPECT_FALSE(m.setDefaultCaption(2, 1));
  EXPECT_EQ(m.TotalNumber(), 1);
  EXPECT_TRUE(m.copyCaption(0, 1));
  EXPECT_EQ(m.getLayer(0)->title, "レイヤー1");
}

TEST(LayerCopyCaption, NumbersCopiesAndTreatsTitlesAsText) {
  struct Case {
    std::vector<std::string> titles;
    int32_t index;
    std::string expected;
  } cases[] = {
      {{"Cat"}, 0, "Cat - コピー"},
      {{"Cat", "Cat - コピー"}, 0, "Cat - コピー(2)"},
      {{"Cat - コピー", "Cat - コピー(3)"}, 0, "Cat - コピー(2)"},
      {{"Cat", "Cat - コピー", "Cat - コピー(2)", "Cat - コピー(4)"}, 0, "Cat - コピー(3)"},
      // A copy of a copy is named after the original.
      {{"Cat", "Cat - コピー", "Cat - コピー(2)"}, 2, "Cat - コピー(3)"},
      {{"Cat - コピー(2)"}, 0, "Cat - コピー"},
      // Numbers start at 1 without leading zeros.
      {{"Cat", "Cat - コピー", "Cat - コピー(01)", "Cat - コピー(0)"}, 0, "Cat - コピー(2)"},
      {{"Cat", "Cat - コピー(99999999999999999999)"}, 0, "Cat - コピー"},
      // The index is clamped into the list.
      {{"Cat", "Dog"}, 7, "Dog - コピー"},
      {{"Cat", "Dog"}, -3, "Cat - コピー"},
      {{"背景", "背景 - コピー"}, 0, "背景 - コピー(2)"},
      {{" - コピー"}, 0, " - コピー(2)"},
      // Titles that would be patterns.
      {{"a(b"}, 0, "a(b - コピー"},
      {{"a(b", "a(b - コピー"}, 0, "a(b - コピー(2)"},
      {{"[x]", "[x] - コピー", "[x] - コピー(2)", "x - コピー(3)"}, 0, "[x] - コピー(3)"},
      {{"Cat.*", "CatXYZ - コピー", "Cat.* - コピー(5)"}, 0, "Cat.* - コピー"},
      {{"a\\E+(", "a\\E+( - コピー"}, 0, "a\\E+( - コピー(2)"},
      {{"x|y$1", "x - コピー", "x|y$1 - コピー"}, 0, "x|y$1 - コピー(2)"},
      {{"(?<value>9)", "(?<value>9) - コピー"}, 0, "(?<value>9) - コピー(2)"},
      {{"tab\there", "tab\there - コピー"}, 0, "tab\there - コピー(2)"},
      // A title that is no valid UTF-8 is still compared byte for byte.
      {{"Cat\xff", "Cat\xff - コピー"}, 0, "Cat\xff - コピー(2)"},
  };
  // Each case builds a fresh manager and appends the titles in order, so titles[i] is at index i.
  for (const Case& c : cases) {
    CLayerMngr m(4);
    for (const std::string& t : c.titles) {
      auto L = std::make_unique<CLayerData>(0, false);
      L->title = t;
      m.insertAt(m.getLayerCount(), std::move(L));
    }
    // titles[0] in the message identifies the failing case; every case has at least one title.
    EXPECT_EQ(m.GetCopyCaption(c.index), c.expected) << c.titles[0];
  }
  CLayerMngr empty(4);
  // With no layers at all, the copy caption is built from an empty title.
  EXPECT_EQ(empty.GetCopyCaption(0), " - コピー");
}

}  // namespace
