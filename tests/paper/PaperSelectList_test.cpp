// The operations on the list of masks: each records one event and one undo
// record, undoes and redoes exactly, and replays without recording; the
// refusals change and record nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "tests/paper/selectEventCheck.h"

namespace {

using testsupport::CheckRecordedMaskEvent;
using testsupport::EventKinds;
using testsupport::MaskList;
using testsupport::SMaskListPicture;
using testsupport::SMaskPaper;

using TOperation = std::function<bool(SMaskPaper&, bool)>;
using TSetup = std::function<void(SMaskPaper&)>;

// The undo of an operation that made a mask current keeps that mask current:
// the tests start with it current already.
TSetup Current(int32_t AIndex) {
  // The index is captured by value, so the returned setup can run later on any fixture and make
  // that mask current there.
  return [AIndex](SMaskPaper& f) { f.paper.__getMaskMngr()->setCurIndex(AIndex); };
}

// Each case pairs a setup and an operation that takes the record flag with the single packet kind
// that operation must write; one shared check runs all of them.
TEST(PaperSelectList, EachOperationRecordsUndoesRedoesAndReplays) {
  struct Case {
    const char* name;
    TSetup setup;
    TOperation operation;
    // The kind is the "group,code" text of the expected packet: both inserts share "10,0", both
    // removes "10,2", both moves "10,7", and the three binds "10,9" whatever their mode.
    const char* kind;
  };
  const Case cases[] = {
      {"insert after the current mask", Current(0),
       [](SMaskPaper& f, bool r) { return f.paper.eventSelectInsert(*f.Flow(), 0, -1, r); },
       "10,0"},
      {"insert at the end", Current(0),
       [](SMaskPaper& f, bool r) { return f.paper.eventSelectInsert(*f.Flow(), 0, 4, r); },
       "10,0"},
      {"remove a mask", Current(0),
       [](SMaskPaper& f, bool r) { return f.paper.eventSelectRemove(*f.Flow(), 0, 2, r); },
       "10,2"},
      {"remove the current mask", Current(3),
       [](SMaskPaper& f, bool r) {
         // An index of -1 stands for the current mask, here mask 3 as set by Current(3), just as
         // -1 in the first insert means after the current mask.
         return f.paper.eventSelectRemove(*f.Flow(), 0, -1, r);
       },
       "10,2"},
      {"duplicate", Current(2),
       [](SMaskPaper& f, bool r) { return f.paper.eventSelectDuplicate(*f.Flow(), 0, 2, r); },
       "10,4"},
      {"cut outside the paper", Current(3),
       [](SMaskPaper& f, bool r) { return f.paper.eventSelectCutOutside(*f.Flow(), 0, 3, r); },
       "10,6"},
      {"move down", Current(2),
       [](SMaskPaper& f, bool r) { return f.paper.eventSelectMove(*f.Flow(), 0, 0, 2, r); },
       "10,7"},
      {"move up", Current(1),
       [](SMaskPaper& f, bool r) { return f.paper.eventSelectMove(*f.Flow(), 0, 3, 1, r); },
       "10,7"},
      {"bind adding", Current(1),
       [](SMaskPaper& f, bool r) {
         return f.paper.eventSelectBind(*f.Flow(), 0, 1, 2, matAdd, r);
       },
       "10,9"},
      {"bind into the empty mask", Current(0),
       [](SMaskPaper& f, bool r) {
         // Binding with matNew, matAdd or matSub all give the same kind, so the mode does not show
         // in the kind.
         return f.paper.eventSelectBind(*f.Flow(), 0, 0, 3, matNew, r);
       },
       "10,9"},
      {"bind taking away", Current(1),
       [](SMaskPaper& f, bool r) {
         return f.paper.eventSelectBind(*f.Flow(), 0, 1, 2, matSub, r);
       },
       "10,9"},
      {"rename", Current(0),
       [](SMaskPaper& f, bool r) {
         return f.paper.eventSelectName(*f.Flow(), 0, 2, "選択 2", r);
       },
       "10,15"},
      {"activate", Current(0),
       [](SMaskPaper& f, bool r) { return f.paper.eventSelectActivate(*f.Flow(), 0, 3, r); },
       "10,5"},
      {"move the active mask", Current(2),
       [](SMaskPaper& f, bool r) {
         // Moving the active mask takes only an offset, with no flow or mask index, and writes its
         // own kind "10,8".
         return f.paper.eventMoveActiveMask(TPoint{-7, 4}, r);
       },
       "10,8"},
  };
  // SCOPED_TRACE tags any failure in the shared check with the case name, since every case runs
  // inside one test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRecordedMaskEvent<SMaskPaper>(c.setup, c.operation, {c.kind});
  }
}

TEST(PaperSelectList, AffectedMaskBecomesCurrent) {
  struct Case {
    const char* name;
    TOperation operation;
    int32_t current;
    int32_t count;
  };
  // The fixture starts with four masks and mask 0 current: an insert after it lands at 1 (count
  // 5), a duplicate of 2 lands just after the source and is current at 2, and a bind of 2 into 1
  // keeps four masks with 1 current.
  const Case cases[] = {
      // Directly after the current mask, empty and current.
      {"insert", [](SMaskPaper& f, bool) { return f.paper.eventSelectInsert(*f.Flow(), 0, -1, false); }, 1, 5},
      {"duplicate", [](SMaskPaper& f, bool) { return f.paper.eventSelectDuplicate(*f.Flow(), 0, 2, false); }, 2, 5},
      {"move", [](SMaskPaper& f, bool) { return f.paper.eventSelectMove(*f.Flow(), 0, 0, 2, false); }, 0, 4},
      {"bind", [](SMaskPaper& f, bool) { return f.paper.eventSelectBind(*f.Flow(), 0, 1, 2, matAdd, false); }, 1, 4},
      {"cut outside", [](SMaskPaper& f, bool) { return f.paper.eventSelectCutOutside(*f.Flow(), 0, 3, false); }, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SMaskPaper f;
    // The lambdas ignore the flag and always pass false, so these checks do not depend on any undo
    // record.
    ASSERT_TRUE(c.operation(f, false));
    EXPECT_EQ(f.paper.getActiveMaskIndex(), c.current);
    EXPECT_EQ(f.paper.getMaskCount(), c.count);
  }
  SMaskPaper f;
  // The unique ID marks the mask that was at index 1, so the check can show it shifted to index 2
  // rather than being overwritten by the empty insert.
  const int32_t before = f.paper.getMaskData(1)->getUniqueID();
  ASSERT_TRUE(f.paper.eventSelectInsert(*f.Flow(), 0, -1, false));
  EXPECT_FALSE(CMaskData::hasMask(f.paper.getMaskData(1)));
  EXPECT_EQ(f.paper.getMaskData(2)->getUniqueID(), before);
}

TEST(PaperSelectList, RefusalsChangeAndRecordNothing) {
  struct Case {
    const char* name;
    std::function<bool(SMaskPaper&)> operation;
  };
  const Case cases[] = {
      {"remove the only mask",
       [](SMaskPaper& f) {
         CMaskMngr& masks = *f.paper.__getMaskMngr();
         while (masks.getMaskCount() > 1) masks.deleteAt(masks.getMaskCount() - 1);
         return f.paper.eventSelectRemove(*f.Flow(), 0, 0, true);
       }},
      {"remove past the end", [](SMaskPaper& f) { return f.paper.eventSelectRemove(*f.Flow(), 0, 9, true); }},
      {"insert past the end", [](SMaskPaper& f) { return f.paper.eventSelectInsert(*f.Flow(), 0, 9, true); }},
      {"duplicate past the end", [](SMaskPaper& f) { return f.paper.eventSelectDuplicate(*f.Flow(), 0, 9, true); }},
      {"cut a mask inside the paper", [](SMaskPaper& f) { return f.paper.eventSelectCutOutside(*f.Flow(), 0, 1, true); }},
      {"cut an empty mask", [](SMaskPaper& f) { return f.paper.eventSelectCutOutside(*f.Flow(), 0, 0, true); }},
      {"move onto itself", [](SMaskPaper& f) { return f.paper.eventSelectMove(*f.Flow(), 0, 2, 2, true); }},
      {"move past the end", [](SMaskPaper& f) { return f.paper.eventSelectMove(*f.Flow(), 0, 9, 2, true); }},
      {"bind an empty source", [](SMaskPaper& f) { return f.paper.eventSelectBind(*f.Flow(), 0, 1, 0, matAdd, true); }},
      {"take away from an empty mask", [](SMaskPaper& f) { return f.paper.eventSelectBind(*f.Flow(), 0, 0, 1, matSub, true); }},
      {"rename past the end", [](SMaskPaper& f) { return f.paper.eventSelectName(*f.Flow(), 0, 9, "x", true); }},
      {"activate past the end", [](SMaskPaper& f) { return f.paper.eventSelectActivate(*f.Flow(), 0, 9, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SMaskPaper f;
    // Activating mask 1 with recording gives a non-zero current index and one record as the
    // baseline, so a refusal that reset the current mask or dropped a record would show.
    ASSERT_TRUE(f.paper.eventSelectActivate(*f.Flow(), 0, 1, true));
    const SMaskListPicture before = MaskList(f.paper);
    const int32_t records = f.Undo().getUndoCnt();
    // Mark returns the recorder's position; KindsSince then lists only the packets written after
    // it.
    const uint32_t from = f.Mark();
    EXPECT_FALSE(c.operation(f));
    // With one mask left the picture is not compared: the "remove the only mask" case deleted the
    // others in its own setup, so its list differs from before by design.
    if (f.paper.getMaskCount() > 1) {
      EXPECT_EQ(MaskList(f.paper), before);
    }
    EXPECT_TRUE(f.KindsSince(from).empty());
    // An unchanged undo count shows the refusal pushed no record.
    EXPECT_EQ(f.Undo().getUndoCnt(), records);
  }
}

// Cutting a mask that is not current makes it current; undo gives the
// mask back but keeps it current (the record holds no other index).
TEST(PaperSelectList, CutOutsideAnotherMaskUndoesTheMaskKeepingItCurrent) {
  SMaskPaper f;
  // Mask 1 is current, so the cut of mask 3 must move the current index from 1 to 3.
  f.paper.__getMaskMngr()->setCurIndex(1);
  SMaskListPicture before = MaskList(f.paper);
  ASSERT_TRUE(f.paper.eventSelectCutOutside(*f.Flow(), 0, 3, true));
  EXPECT_EQ(f.paper.getActiveMaskIndex(), 3);
  ASSERT_TRUE(f.Undo1());
  // Undo gives the mask back but leaves index 3 current, so the expected list is the old one with
  // only its current index changed from 1 to 3.
  before.current = 3;
  EXPECT_EQ(MaskList(f.paper), before);
}

// The old and the new title travel with the record, so undo and redo bring
// each back even when another rename came between.
TEST(PaperSelectList, RenameUndoesToTheOldTitle) {
  SMaskPaper f;
  const std::string old = f.paper.getMaskData(2)->Caption();
  // Two renames of the same mask push two records; each Undo1 then steps back exactly one title,
  // second to first, first to the original.
  ASSERT_TRUE(f.paper.eventSelectName(*f.Flow(), 0, 2, "輪郭", true));
  ASSERT_TRUE(f.paper.eventSelectName(*f.Flow(), 0, 2, "影", true));
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(f.paper.getMaskData(2)->Caption(), "輪郭");
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(f.paper.getMaskData(2)->Caption(), old);
  // Two redos run both records again in order, ending on the second title.
  ASSERT_TRUE(f.Redo1());
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(f.paper.getMaskData(2)->Caption(), "影");
}

}  // namespace
