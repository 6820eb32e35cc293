// Memory running out anywhere in a selection event, the wands or the buckets:
// false with the masks and layers as they were and nothing recorded, or the
// whole change made (a record that could not be stored clears the history).
// The sanitizer's leak check covers what a failed step might drop.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/warning.h"
#include "tests/paper/selectEventCheck.h"
#include "tests/support/failingNew.h"

namespace paper_select_failures_test {
namespace {

using testsupport::EventKinds;
using testsupport::MaskList;
using testsupport::Picture;
using testsupport::SMaskListPicture;
using testsupport::SMaskPaper;
using testsupport::SStackPicture;

// SMaskPaper with a black box on the white layer, for the wand and bucket.
struct SFailPaper : SMaskPaper {
  SFailPaper() {
    Paint(0, sBox{0, 0, 64, 48}, 0xFFFFFFFFu);
    Paint(0, sBox{8, 6, 10, 8}, 0xFF000000u);
  }
};

using TOperation = bool (*)(SFailPaper&);

TEST(PaperSelectFailures, AllocationFailuresLeaveMasksAndLayersUnchanged) {
  WarningCollector warnings;
  const std::vector<std::pair<const char*, TOperation>> ops = {
      {"rectangle", [](SFailPaper& f) {
         return f.paper.eventSelectRect(*f.Flow(), 0, sFPos{2, 3}, sFPos{20, 12}, matNew, true);
       }},
      {"ellipse", [](SFailPaper& f) {
         return f.paper.eventSelectEllipse(*f.Flow(), 0, true, sFPos{2, 3}, sFPos{20, 12},
                                           matNew, true, true);
       }},
      {"select all", [](SFailPaper& f) { return f.paper.eventSelectAll(*f.Flow(), 0, true); }},
      {"invert outside", [](SFailPaper& f) {
         f.paper.__getMaskMngr()->setCurIndex(3);
         return f.paper.eventSelectInvert(*f.Flow(), 0, true);
       }},
      {"insert", [](SFailPaper& f) { return f.paper.eventSelectInsert(*f.Flow(), 0, -1, true); }},
      {"duplicate", [](SFailPaper& f) {
         return f.paper.eventSelectDuplicate(*f.Flow(), 0, 2, true);
       }},
      {"cut outside", [](SFailPaper& f) {
         return f.paper.eventSelectCutOutside(*f.Flow(), 0, 3, true);
       }},
      {"bind", [](SFailPaper& f) {
         return f.paper.eventSelectBind(*f.Flow(), 0, 1, 2, matAdd, true);
       }},
      {"rename", [](SFailPaper& f) {
         return f.paper.eventSelectName(*f.Flow(), 0, 1, "a rather long title for a mask", true);
       }},
      {"wand", [](SFailPaper& f) {
         return f.paper.eventMagicWand2(*f.Flow(), 0, TPoint{10, 8}, matNew, true, true, -1, -1);
       }},
      {"bucket", [](SFailPaper& f) {
         return f.paper.eventFloodFill(*f.Flow(), 0, TPoint{30, 30}, true, false, true, -1, -1);
       }},
      {"seed wand", [](SFailPaper& f) {
         return f.paper.eventMagicWand(*f.Flow(), 0, TPoint{10, 8}, matNew, true, true);
       }},
      {"seed bucket", [](SFailPaper& f) {
         return f.paper.eventSeedFill(*f.Flow(), 0, TPoint{30, 30}, true, false, true);
       }},
  };
  for (const auto& [name, op] : ops) {
    for (int64_t failAt = 1;; ++failAt) {
      SFailPaper f;
      const SMaskListPicture before = MaskList(f.paper);
      const SStackPicture layers = Picture(f.paper);
      const uint32_t from = f.Mark();
      bool ok = false;
      bool failed = false;
      {
        FailingNewScope scope(failAt);
        ok = op(f);
        failed = scope.failed();
      }
      if (!ok) {
        // The current index an operation sets before it starts is its own.
        SMaskListPicture now = MaskList(f.paper);
        now.current = before.current;
        EXPECT_EQ(now, before) << name << " " << failAt;
        EXPECT_EQ(Picture(f.paper), layers) << name << " " << failAt;
        EXPECT_TRUE(EventKinds(f, from).empty()) << name << " " << failAt;
      }
      if (!failed) {
        EXPECT_TRUE(ok) << name;
        break;
      }
    }
  }
}

}  // namespace
}  // namespace paper_select_failures_test
