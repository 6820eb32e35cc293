#include "main/layers/layer2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/raster/cellBits.h"
#include "tests/layers/layer2TestStack.h"

namespace {

// ---------------------------------------------------------------------------
// Clipping groups

TEST_F(LayerStack, ClippingMembersCountSetsWholeAndStopAtPassThroughAndSetEnds) {
  build("A B^ {S^ C D^ } E^ F^! G^");
  // 0 A, 1 B^, 2 <S^, 3 C, 4 D^, 5 >S^, 6 E^, 7 F^!, 8 G^
  EXPECT_EQ(dump(), "G^\nF^!\nE^\n>S^\n  D^\n  C\n<S^\nB^\nA\n");
  struct Case {
    int32_t index, members, parent;
  } cases[] = {
      {0, 6, 0},             // B, the member set (4 layers) and E; F ends the group
      {1, 0, 0}, {3, 1, 3},  // inside the set D clips to C; the end marker ends it
      {4, 0, 3}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}, {8, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m.countClipMember(c.index), c.members) << c.index;
    EXPECT_EQ(m.getClipParent(c.index), c.parent) << c.index;
  }
  EXPECT_TRUE(m.isClippingGroup(6));
  EXPECT_TRUE(m.isClippingGroup(4));
  EXPECT_EQ(m.getClipParent(-1), -1);

  // Releasing clears the members (the set on both markers) and nothing
  // inside the member set or past the group.
  EXPECT_TRUE(m.releaseClipGroup(6));
  EXPECT_EQ(dump(), "G^\nF^!\nE\n>S\n  D^\n  C\n<S\nB\nA\n");
  EXPECT_FALSE(m.isClippingGroup(0));
}

TEST_F(LayerStack, ASetAsBaseAndAPassThroughSet) {
  build("{S A } B^ {P! C } D^");
  // 0 <S, 1 A, 2 >S, 3 B^, 4 <P!, 5 C, 6 >P!, 7 D^
  EXPECT_EQ(m.countClipMember(0), 1);
  EXPECT_EQ(m.countClipMember(2), 1);
  EXPECT_EQ(m.getClipParent(3), 2);
  EXPECT_TRUE(m.isClippingGroup(3));
  EXPECT_EQ(m.countClipMember(4), 0);
  EXPECT_EQ(m.countClipMember(6), 0);
  EXPECT_FALSE(m.isClippingGroup(7));
}

// ---------------------------------------------------------------------------
// Old-style groups

TEST_F(LayerStack, MovingAGroupOfThreeUpwardReturnsItsNewPosition) {
  build("L0 L1 L2 L3@1 L4@1 L5 L6 L7 L8 L9");
  EXPECT_FALSE(m.canMoveLayers(8, 2, 2, true));  // the group has three layers
  EXPECT_FALSE(m.canMoveLayers(4, 2, 3, true));  // inside the group
  EXPECT_FALSE(m.canMoveLayers(5, 2, 3, true));  // right above it: no move
  EXPECT_EQ(m.moveLayers(8, 2, 3), 5);
  EXPECT_EQ(titles(),
            (std::vector<std::string>{"L0", "L1", "L5", "L6", "L7", "L2", "L3", "L4", "L8", "L9"}));
  EXPECT_EQ(m.getLayer(6)->getGroupLevel(), 1);
  // And back down below L1.
  EXPECT_EQ(m.moveLayers(1, 5, 3), 1);
  EXPECT_EQ(titles(),
            (std::vector<std::string>{"L0", "L2", "L3", "L4", "L1", "L5", "L6", "L7", "L8", "L9"}));
  dump();
}

TEST_F(LayerStack, AGroupDroppedAboveAGroupHeadJoinsIt) {
  build("L0 L1 L2@1 L3 L4");
  // L1 heads a group: a layer put right above it goes one level deeper.
  EXPECT_EQ(m.moveLayers(2, 3, 1), 2);
  EXPECT_EQ(dump(), "L4\nL2@1\nL3@1\nL1\nL0\n");
}

TEST_F(LayerStack, GroupMembersParentsAndLevels) {
  build("A B@1 C@2 D@1 E@3");
  EXPECT_EQ(m.countGroupMember(0, true), 4);
  EXPECT_EQ(m.countGroupMember(1, false), 1);
  EXPECT_EQ(m.countGroupMember(2, false), 0);
  EXPECT_EQ(m.countGroupMember(5, false), -1);
  int32_t maxLevel = 0;
  EXPECT_EQ(m.findGroupParent(3, maxLevel, false), 0);
  EXPECT_EQ(maxLevel, 2);
  EXPECT_EQ(m.findGroupParent(4, maxLevel, false), 3);
  EXPECT_EQ(maxLevel, 3);
  EXPECT_EQ(m.findGroupParent(0, maxLevel, false), -1);
  EXPECT_EQ(m.getMaxGroupLevel(false), 3);

  m.SetLayerVisible(3, false);
  EXPECT_EQ(m.findGroupVisibleParent(4, false), 0);
  EXPECT_FALSE(m.isTopParentVis(4, false));
  EXPECT_TRUE(m.isTopParentVis(2, false));

  EXPECT_FALSE(m.canGroupIn(0, false));
  EXPECT_TRUE(m.canGroupIn(3, false));  // C (2) lies not lower than D (1)
  EXPECT_FALSE(m.canGroupIn(2, false));
  EXPECT_FALSE(m.doGroup(1, true, false));
  EXPECT_TRUE(m.doGroup(3, true, false));  // D and its member E one deeper
  EXPECT_EQ(dump(), "E@4\nD-@2\nC@2\nB@1\nA\n");
  EXPECT_TRUE(m.canGroupOut(1, false));
  EXPECT_FALSE(m.canGroupOut(0, false));
  EXPECT_EQ(m.modifyGroup(3, 10, -1, false), 2);
  EXPECT_EQ(dump(), "E@3\nD-@1\nC@2\nB@1\nA\n");

  const std::vector<uint8_t> levels{0, 2, 2, 1, 0};
  EXPECT_TRUE(m.changeGroupLevel(levels, 0, 5));
  EXPECT_EQ(dump(), "E\nD-@1\nC@2\nB@2\nA\n");
  EXPECT_FALSE(m.changeGroupLevel(std::span(levels).first(3), 0, 5));
  EXPECT_FALSE(m.changeGroupLevel(levels, 3, 3));
}

TEST_F(LayerStack, GroupOperationsNeedTheirArray) {
  build("A B@1");
  // Without the flag the array must exist already.
  EXPECT_EQ(m.countGroupMember(0, false), -1);
  EXPECT_EQ(m.getMaxGroupLevel(false), -1);
  EXPECT_FALSE(m.canGroupIn(1, false));
  EXPECT_EQ(m.moveLayers(0, 1, 1), 0);  // moveLayers rebuilds it itself
  EXPECT_EQ(m.countGroupMember(0, false), 0);
  // The array follows the layers as they are now.
  EXPECT_EQ(m.moveLayer(0, 1), 0);
  m.getLayer(1)->setGroupLevel(1);
  EXPECT_EQ(m.countGroupMember(0, false), 1);
  const SDynArray& g = m.__getGroupAry();
  ASSERT_EQ(g.num, 2);
  EXPECT_EQ(static_cast<const uint8_t*>(g.ptr)[0], 0);

  // The highest level still allowed to deepen is 248.
  m.getLayer(1)->setGroupLevel(249);
  m.getLayer(0)->setGroupLevel(250);
  EXPECT_FALSE(m.canGroupIn(1, true));
  m.getLayer(1)->setGroupLevel(248);
  m.getLayer(0)->setGroupLevel(248);
  EXPECT_TRUE(m.canGroupIn(1, true));
}

TEST_F(LayerStack, BindingBelowNeedsTwoPlainLayersOfNeighbouringLevels) {
  build("A B@1 C@1 D@2 {S E } F");
  // 0 A, 1 B@1, 2 C@1, 3 D@2, 4 <S, 5 E, 6 >S, 7 F
  struct Case {
    int32_t index;
    bool can;
  } cases[] = {{0, false}, {1, true},  {2, false},  // C heads D
               {3, true},  {4, false}, {5, false}, {6, false}, {7, false}, {8, false}};
  for (const Case& c : cases)
    EXPECT_EQ(m.canBindBelow(c.index), c.can) << c.index;
}

// ---------------------------------------------------------------------------
// Links

TEST_F(LayerStack, LinkingTakesTheSmallestFreeNumberAndUnlinkingReleasesLoneLayers) {
  build("A B#1 C D#3 E");
  EXPECT_TRUE(m.linkLayer(0, 2));  // 1 and 3 are taken
  EXPECT_EQ(m.getLayer(0)->getLinkIndex(), 2);
  EXPECT_EQ(m.getLayer(2)->getLinkIndex(), 2);
  EXPECT_FALSE(m.isLinked(1));  // B#1 has no partner
  EXPECT_FALSE(m.linkLayer(0, 0));
  EXPECT_FALSE(m.linkLayer(0, 9));

  // Linking E to A: E takes A's number. The backup holds E's old pair and,
  // as E was not linked to anything, nothing else.
  int32_t changed = 0;
  std::vector<LDATA> backup;
  ASSERT_TRUE(m.makeLinkBackup(0, 4, changed, backup));
  ASSERT_EQ(backup.size(), 3u);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(backup[0].w0, 4);
  EXPECT_EQ(backup[0].w1, 0);
  EXPECT_TRUE(m.linkLayer(0, 4));
  EXPECT_EQ(m.countLinkLayers(0), 2);

  // Linking C to the unlinked D: C's pair, and D's as D gets a new number.
  // C leaves A and E, so no partner is left alone.
  ASSERT_TRUE(m.makeLinkBackup(3, 2, changed, backup));
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(backup[0].w0, 2);
  EXPECT_EQ(backup[0].w1, 2);
  EXPECT_EQ(backup[1].w0, 3);
  EXPECT_EQ(backup[1].w1, 3);

  m.unlinkLayer(0, 4);
  ASSERT_TRUE(m.makeLinkBackup(3, 2, changed, backup));
  // C's only partner is A now: A's pair is saved too.
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(backup[1].w0, 0);
  EXPECT_EQ(backup[1].w1, 2);
  EXPECT_EQ(backup[2].w0, 3);

  ASSERT_TRUE(m.makeUnlinkBackup(0, 2, changed, backup));
  ASSERT_EQ(backup.size(), 2u);
  EXPECT_EQ(changed, 2);
  EXPECT_TRUE(m.unlinkLayer(0, 2));
  EXPECT_EQ(m.getLayer(0)->getLinkIndex(), 0);
  EXPECT_EQ(m.getLayer(2)->getLinkIndex(), 0);
  EXPECT_FALSE(m.unlinkLayer(0, 2));

  std::vector<int32_t> all;
  ASSERT_TRUE(m.makeAllLinkBackup(all));
  EXPECT_EQ(all, (std::vector<int32_t>{0, 1, 0, 3, 0}));
}

TEST_F(LayerStack, InsertedLinkGroupsGetNumbersNoLayerOfTheStackUses) {
  build("A#1 B#3");
  CLayerList pasted;
  for (const int32_t link : {5, 5, 7, 7, 9, 1}) {
    pasted.push_back(std::make_unique<CLayerData>(0, false));
    pasted.back()->setLinkIndex(link);
  }
  m.renumberLinkIndex(pasted);
  // From the end: the lone 1 and 9 are unlinked; 7 gets 2; 5 would get 3,
  // which B uses: it gets 4.
  std::vector<int32_t> got;
  for (const auto& L : pasted)
    got.push_back(L->getLinkIndex());
  EXPECT_EQ(got, (std::vector<int32_t>{4, 4, 2, 2, 0, 0}));
}

TEST_F(LayerStack, WhatMovesTogether) {
  build("A#1 {S#1 B C#2 } D#2 E");
  // 0 A#1, 1 <S, 2 B, 3 C#2, 4 >S#1, 5 D#2, 6 E
  struct Case {
    int32_t i1, i2;
    bool together;
  } cases[] = {
      {0, 0, true},  {6, 6, true},  {4, 4, false}, {1, 2, false},  {0, 4, false},
      {6, 0, false}, {0, 2, true},  // B is in S, which is linked to A
      {0, 3, true},  {4, 2, true},  {4, 3, true},  {4, 5, false},  {3, 5, true},
      {5, 3, true},  {0, 5, false}, {2, 0, false}, {-1, 0, false}, {0, 7, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(m.canMoveTogether(c.i1, c.i2), c.together) << c.i1 << " " << c.i2;
}

}  // namespace
