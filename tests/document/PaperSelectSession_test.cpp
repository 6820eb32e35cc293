// A working session of selections on a 640 x 480 picture: a rectangle, an
// ellipse added with Shift, a polygon taken away with Alt, invert, grow by 3
// and a wand click. Each writes one event and one undo record, in order;
// undoing all gives the mask list back, redoing all makes it again, and the
// same session unrecorded gives the same masks with no event.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "main/brush/stroke.h"
#include "main/document/Paper.h"
#include "main/document/mask2.h"
#include "main/raster/vclUtil.h"
#include "tests/document/paperTestHost.h"
#include "tests/document/selectEventCheck.h"

namespace {

using testsupport::EventKinds;
using testsupport::FlowChannelClear;
using testsupport::MaskList;
using testsupport::SEventPaper;
using testsupport::SMaskListPicture;
using testsupport::WithoutIDs;

struct SSession : SEventPaper {
  SSession() : SEventPaper(640, 480) {
    shell.stroke = &stroke;
    Paint(0, sBox{0, 0, 640, 480}, 0xFFFFFFFFu);
    Paint(0, sBox{400, 300, 120, 90}, 0xFF000000u);
  }
  TestShell shell;
  TStroke stroke;
};

// Runs the session; after each step the flow channel must be clear.
void RunSession(SSession& s, bool ARecord) {
  TPaper& p = s.paper;
  TFlowImage& flow = *s.Flow();
  ASSERT_TRUE(p.eventSelectRect(flow, 0, sFPos{40, 30}, sFPos{300, 200}, p.getMaskAddType(),
                                ARecord));
  EXPECT_TRUE(FlowChannelClear(s));
  s.shell.heldKeys = ssShift;
  ASSERT_EQ(p.getMaskAddType(), matAdd);
  ASSERT_TRUE(p.eventSelectEllipse(flow, 0, true, sFPos{250, 150}, sFPos{420, 330},
                                   p.getMaskAddType(), true, ARecord));
  EXPECT_TRUE(FlowChannelClear(s));
  s.shell.heldKeys = ssAlt;
  const std::vector<sFPos> wedge = {{60, 40}, {200, 60}, {90, 180}};
  ASSERT_TRUE(p.eventSelectPolygon(flow, 0, wedge, p.getMaskAddType(), true, ARecord));
  EXPECT_TRUE(FlowChannelClear(s));
  s.shell.heldKeys = 0;
  ASSERT_TRUE(p.eventSelectInvert(flow, 0, ARecord));
  ASSERT_TRUE(p.eventSelectExpand(p.getActiveMaskIndex(), 3, 0, ARecord));
  ASSERT_TRUE(
      p.eventMagicWand2(flow, 0, TPoint{450, 350}, matAdd, false, ARecord, -1, -1));
  EXPECT_TRUE(FlowChannelClear(s));
}

TEST(PaperSelectSession, EveryStepRecordedInOrderUndoneAndRedone) {
  SSession s;
  const SMaskListPicture start = MaskList(s.paper);
  const uint32_t from = s.Mark();
  RunSession(s, true);
  if (HasFatalFailure()) return;
  EXPECT_EQ(EventKinds(s, from),
            (std::vector<std::string>{"10,16", "10,27", "10,28", "10,3", "10,25", "6,9"}));
  ASSERT_EQ(s.Undo().getUndoCnt(), 6);
  const SMaskListPicture end = MaskList(s.paper);
  // The subtracted wedge stays out; the wand's box joined the selection.
  const CMaskData& m = *s.paper.getActiveMaskData();
  EXPECT_EQ(m.getMaskValue(100, 80), 255) << "the wedge, inverted";
  EXPECT_EQ(m.getMaskValue(450, 350), 255) << "the wand's box";

  for (int32_t i = 0; i < 6; ++i) ASSERT_TRUE(s.Undo1()) << i;
  EXPECT_EQ(MaskList(s.paper), start);
  for (int32_t i = 0; i < 6; ++i) ASSERT_TRUE(s.Redo1()) << i;
  EXPECT_EQ(MaskList(s.paper), end);

  SSession quiet;
  const uint32_t quietFrom = quiet.Mark();
  RunSession(quiet, false);
  if (HasFatalFailure()) return;
  EXPECT_EQ(WithoutIDs(MaskList(quiet.paper)), WithoutIDs(end));
  EXPECT_TRUE(quiet.KindsSince(quietFrom).empty());
  EXPECT_EQ(quiet.Undo().getUndoCnt(), 0);
}

}  // namespace
