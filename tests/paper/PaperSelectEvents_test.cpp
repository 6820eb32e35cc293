// The activation of a mask, the mask switches, the move of the active mask
// and the add type the held keys ask for: the packet and undo record of
// each, undo and redo, replay without recording.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/vclUtil.h"
#include "tests/layers/mask2TestGrids.h"
#include "tests/paper/maskListPicture.h"
#include "tests/paper/paperEventTestPaper.h"
#include "tests/paper/paperTestHost.h"
#include "tests/paper/selectEventCheck.h"

namespace {

using testsupport::MaskList;
using testsupport::EventKinds;
using testsupport::SEventPaper;
using testsupport::SMaskListPicture;
using testsupport::SMaskPaper;

TEST(PaperSelectEvents, ActivateRecordsOneEventAndUndoesToThePreviousMask) {
  SMaskPaper f;
  TPaper& p = f.paper;
  const uint32_t from = f.Mark();
  ASSERT_TRUE(p.eventSelectActivate(*f.Flow(), 0, 2, true));
  EXPECT_EQ(p.getActiveMaskIndex(), 2);
  EXPECT_EQ(EventKinds(f, from), (std::vector<std::string>{"10,5"}));
  EXPECT_EQ(f.Undo().getUndoCnt(), 1);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(p.getActiveMaskIndex(), 0);
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(p.getActiveMaskIndex(), 2);

  // Replayed: the same change, nothing recorded.
  SMaskPaper g;
  const uint32_t gFrom = g.Mark();
  ASSERT_TRUE(g.paper.eventSelectActivate(*g.Flow(), 0, 2, false));
  EXPECT_EQ(g.paper.getActiveMaskIndex(), 2);
  EXPECT_TRUE(g.KindsSince(gFrom).empty());
  EXPECT_EQ(g.Undo().getUndoCnt(), 0);

  // An index beyond the list changes and records nothing.
  const uint32_t later = f.Mark();
  EXPECT_FALSE(p.eventSelectActivate(*f.Flow(), 0, 7, true));
  EXPECT_EQ(p.getActiveMaskIndex(), 2);
  EXPECT_TRUE(f.KindsSince(later).empty());
}

TEST(PaperSelectEvents, MoveActiveMaskMovesItOnThePaperAndUndoes) {
  SMaskPaper f;
  TPaper& p = f.paper;
  p.__getMaskMngr()->setCurIndex(2);
  const SMaskListPicture before = MaskList(p);
  const uint32_t from = f.Mark();
  ASSERT_TRUE(p.eventMoveActiveMask(TPoint{3, -2}, true));
  const CMaskData& m = *p.getActiveMaskData();
  EXPECT_EQ(m.viewPos.x, -8);
  EXPECT_EQ(m.viewPos.y, -4);
  // The value once at paper (5, 6) is now at (8, 4).
  EXPECT_EQ(p.getViewMaskValue(8, 4, 0), 128);
  EXPECT_EQ(p.getViewMaskValue(TPoint{7, 3}, 0), 0);
  EXPECT_EQ(EventKinds(f, from), (std::vector<std::string>{"10,8"}));
  EXPECT_EQ(f.Undo().getUndoCnt(), 1);
  const SMaskListPicture moved = MaskList(p);
  ASSERT_TRUE(f.Undo1());
  EXPECT_EQ(MaskList(p), before);
  ASSERT_TRUE(f.Redo1());
  EXPECT_EQ(MaskList(p), moved);

  SMaskPaper g;
  g.paper.__getMaskMngr()->setCurIndex(2);
  const uint32_t gFrom = g.Mark();
  ASSERT_TRUE(g.paper.eventMoveActiveMask(TPoint{3, -2}, false));
  EXPECT_EQ(testsupport::WithoutIDs(MaskList(g.paper)), testsupport::WithoutIDs(moved));
  EXPECT_TRUE(g.KindsSince(gFrom).empty());
  EXPECT_EQ(g.Undo().getUndoCnt(), 0);
}

TEST(PaperSelectEvents, MoveActiveMaskRefusals) {
  SMaskPaper f;
  TPaper& p = f.paper;
  const uint32_t from = f.Mark();
  // The current mask has no image.
  EXPECT_FALSE(p.eventMoveActiveMask(TPoint{1, 1}, true));
  p.__getMaskMngr()->setCurIndex(1);
  EXPECT_FALSE(p.eventMoveActiveMask(TPoint{0, 0}, true));
  EXPECT_EQ(p.getActiveMaskData()->viewPos.x, 0);
  EXPECT_TRUE(f.KindsSince(from).empty());
  EXPECT_EQ(f.Undo().getUndoCnt(), 0);
}

// A switch turns only while a mask object is current; with recording it
// writes its event and undo record even when nothing turned.
TEST(PaperSelectEvents, MaskSwitches) {
  struct Case {
    const char* name;
    bool visible;  // eventMaskVisible, else eventMaskEnable
    bool on;
    bool withMask;
    bool result;
  };
  const Case cases[] = {
      {"show", true, true, true, true},
      {"enable", false, true, true, true},
      {"hide without a mask", true, false, false, false},
      {"show without a mask", true, true, false, false},
      {"enable without a mask", false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SMaskPaper f;
    TPaper& p = f.paper;
    if (!c.withMask) p.__getMaskMngr()->deleteAll();
    ASSERT_EQ(p.hasActiveMask(), c.withMask);
    const uint32_t from = f.Mark();
    const bool result =
        c.visible ? p.eventMaskVisible(c.on, true) : p.eventMaskEnable(c.on, true);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(c.visible ? p.isMaskVisible() : p.isMaskEnable(), c.result);
    EXPECT_EQ(EventKinds(f, from),
              (std::vector<std::string>{c.visible ? "10,13" : "10,14"}));
    EXPECT_EQ(f.Undo().getUndoCnt(), 1);
    ASSERT_TRUE(f.Undo1());
    EXPECT_FALSE(p.isMaskVisible());
    EXPECT_FALSE(p.isMaskEnable());
    ASSERT_TRUE(f.Redo1());
    EXPECT_EQ(c.visible ? p.isMaskVisible() : p.isMaskEnable(), c.result);
  }
  SMaskPaper g;
  const uint32_t from = g.Mark();
  EXPECT_TRUE(g.paper.eventMaskVisible(true, false));
  EXPECT_TRUE(g.KindsSince(from).empty());
  EXPECT_EQ(g.Undo().getUndoCnt(), 0);
}

// Both shortcut schemes; any key the scheme does not use makes a new
// selection, and so does any key without a mask image.
TEST(PaperSelectEvents, MaskAddTypeFromTheHeldKeys) {
  struct Case {
    bool oldScheme;
    uint32_t keys;
    eMaskAddType expected;
  };
  const Case cases[] = {
      {false, 0, matNew},
      {false, ssShift, matAdd},
      {false, ssAlt, matSub},
      {false, ssShift | ssAlt, matAnd},
      {false, ssCtrl, matNew},
      {false, ssShift | ssCtrl, matNew},
      {false, ssShift | ssAlt | ssCtrl, matNew},
      {true, ssShift, matAdd},
      {true, ssCtrl, matSub},
      {true, ssShift | ssCtrl, matAnd},
      {true, ssAlt, matNew},
      {true, ssShift | ssAlt, matNew},
      // Mouse buttons do not count.
      {false, ssShift | ssLeft, matAdd},
  };
  TestShell shell;
  SMaskPaper f;
  TPaper& p = f.paper;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.oldScheme << " keys " << c.keys);
    shell.oldShortCut = c.oldScheme;
    shell.heldKeys = c.keys;
    p.__getMaskMngr()->setCurIndex(1);
    EXPECT_EQ(p.getMaskAddType(), c.expected);
    p.__getMaskMngr()->setCurIndex(0);
    EXPECT_EQ(p.getMaskAddType(), matNew) << "no mask image";
  }
}

// A shell that keeps no preferences answers the defaults and holds no key.
TEST(PaperSelectEvents, HeadlessShellAnswersTheDefaultPreferences) {
  const IAppShell& shell = GetAppShell();
  EXPECT_EQ(shell.wandLimit(), 60);
  EXPECT_EQ(shell.wandTarget(), 0);
  EXPECT_EQ(shell.fillLimit(), 60);
  EXPECT_EQ(shell.fillTarget(), 0);
  EXPECT_FALSE(shell.UseOldShortCut());
  EXPECT_EQ(shell.heldShiftState(), 0u);
}

}  // namespace
