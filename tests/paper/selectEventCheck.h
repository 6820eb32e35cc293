// The contract every recorded selection event keeps, checked on two fresh
// documents of one fixture: recorded, one packet of the expected kind and
// one undo record; undo gives the mask list back (identities, places,
// values, current index), redo gives the changed list again; replayed
// without recording, the same masks and neither packet nor record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "main/layers/mask2.h"
#include "tests/layers/mask2TestGrids.h"
#include "tests/paper/maskListPicture.h"
#include "tests/paper/paperEventTestPaper.h"

namespace testsupport {

// The packets since AFrom without the state packets.
inline std::vector<std::string> EventKinds(SEventPaper& f, uint32_t AFrom) {
  std::vector<std::string> out;
  for (const std::string& k : f.KindsSince(AFrom))
    if (k.rfind("0,", 0) != 0) out.push_back(k);
  return out;
}

// The command of the newest undo record; udcnNothing without one.
inline udCmdName NewestUndoCommand(SEventPaper& f) {
  const CUndoList& list = f.Undo().getUndoList();
  return list.Count() == 0 ? udcnNothing : list.getAt(list.Count() - 1)->getCmdName();
}

// Whether the flow channel holds no coverage.
inline bool FlowChannelClear(SEventPaper& f) {
  sRect r;
  return !f.Flow()->Alpha().findRect(r);
}

inline Grid Square(int32_t ASize, int32_t AValue) {
  return Grid(size_t(ASize), std::vector<int32_t>(size_t(ASize), AValue));
}

// 64 x 48 with four masks: the list's empty one, then three 8 x 8 masks: all
// 255 at paper (0, 0), all 128 at paper (5, 6), all 200 at paper (-4, -2)
// (reaching outside the paper). The first is current.
struct SMaskPaper : SEventPaper {
  SMaskPaper() : SEventPaper(64, 48) {
    CMaskMngr& masks = *paper.__getMaskMngr();
    EXPECT_EQ(masks.insertMask(1, MaskOf(Square(8, 255), TPoint{0, 0})), 1);
    EXPECT_EQ(masks.insertMask(2, MaskOf(Square(8, 128), TPoint{-5, -6})), 2);
    EXPECT_EQ(masks.insertMask(3, MaskOf(Square(8, 200), TPoint{4, 2})), 3);
    masks.setCurIndex(0);
  }
};

// ASetup (may be empty) prepares each document unrecorded before the
// operation.
template <class FFixture, class FSetup, class FOperation>
void CheckRecordedMaskEvent(const FSetup& ASetup, FOperation&& AOperation,
                            const std::vector<std::string>& AKinds) {
  FFixture f;
  if (ASetup) ASetup(f);
  const SMaskListPicture before = MaskList(f.paper);
  const uint32_t from = f.Mark();
  const int32_t records = f.Undo().getUndoCnt();
  ASSERT_TRUE(AOperation(f, true));
  EXPECT_EQ(EventKinds(f, from), AKinds);
  EXPECT_EQ(f.Undo().getUndoCnt(), records + 1);
  const SMaskListPicture after = MaskList(f.paper);
  EXPECT_NE(after, before);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(MaskList(f.paper), before);
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(MaskList(f.paper), after);

  FFixture g;
  if (ASetup) ASetup(g);
  const uint32_t gFrom = g.Mark();
  ASSERT_TRUE(AOperation(g, false));
  EXPECT_EQ(WithoutIDs(MaskList(g.paper)), WithoutIDs(after));
  EXPECT_TRUE(g.KindsSince(gFrom).empty());
  EXPECT_EQ(g.Undo().getUndoCnt(), 0);
}

}  // namespace testsupport
