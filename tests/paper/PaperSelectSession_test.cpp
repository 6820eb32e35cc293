// A working session on a 640 x 480 picture: a rectangle selection, an
// ellipse added with Shift, a polygon taken away with Alt, invert, grow by 3
// and a wand click, then a bucket fill, a gradation fill, delete and a split
// by that selection. Each writes one event and one undo record, in order;
// undoing step by step gives every earlier mask list and layer stack back,
// redoing makes them again, and the same session unrecorded gives the same
// masks and pixels with no event.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "main/brush/stroke.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/raster/vclUtil.h"
#include "tests/paper/paperTestHost.h"
#include "tests/paper/selectEventCheck.h"

namespace {

using testsupport::FlowChannelClear;
using testsupport::MaskList;
using testsupport::Picture;
using testsupport::SEventPaper;
using testsupport::ShownPicture;
using testsupport::SMaskListPicture;
using testsupport::SStackPicture;
using testsupport::WithoutIDs;

struct SSession : SEventPaper {
  SSession() : SEventPaper(640, 480) {
    shell.stroke = &stroke;
    // The gradation fill takes the application's gradation, as a document's
    // own recorder does.
    shell.gradMngr = appGrads;
    paper.__getEventMngr()->ownerGradMngr = appGrads;
    stroke.SetDrawColor(0xFF2040C0u);
    Paint(0, sBox{0, 0, 640, 480}, 0xFFFFFFFFu);
    Paint(0, sBox{400, 300, 120, 90}, 0xFF000000u);
  }
  CGradMngr* appGrads = GetAppShell().GetGradMngr();
  TestShell shell;
  TStroke stroke;
};

// The masks and the layers as undo must give them back (the composite
// follows from the layers and is left out to keep the session quick).
struct SDocPicture {
  SMaskListPicture masks;
  SStackPicture stack;
  bool operator==(const SDocPicture&) const = default;
};

SDocPicture Doc(TPaper& APaper) { return {MaskList(APaper), ShownPicture(APaper, false)}; }

// What two documents share: mask places and values, layer pixels.
struct SShared {
  SMaskListPicture masks;
  std::vector<std::vector<Cardinal>> layers;
  bool operator==(const SShared&) const = default;
};

SShared Shared(TPaper& APaper) {
  SShared s{WithoutIDs(MaskList(APaper)), {}};
  for (const auto& l : Picture(APaper, false).layers)
    s.layers.push_back(l.pixels);
  return s;
}

// The packets since AFrom without the state packets; a gradation's colours
// stay in, ahead of its fill.
std::vector<std::string> SessionKinds(SEventPaper& f, uint32_t AFrom) {
  std::vector<std::string> out;
  for (const std::string& k : f.KindsSince(AFrom))
    if (k.rfind("0,", 0) != 0 || k == "0,40") out.push_back(k);
  return out;
}

// Runs the session, keeping the document after each step in ASteps (when
// given); after each drawn selection the flow channel must be clear.
void RunSession(SSession& s, bool ARecord, std::vector<SDocPicture>* ASteps) {
  TPaper& p = s.paper;
  TFlowImage& flow = *s.Flow();
  const auto kept = [&] {
    if (ASteps != nullptr) ASteps->push_back(Doc(p));
  };
  kept();
  ASSERT_TRUE(p.eventSelectRect(flow, 0, sFPos{40, 30}, sFPos{300, 200}, p.getMaskAddType(),
                                ARecord));
  EXPECT_TRUE(FlowChannelClear(s));
  kept();
  s.shell.heldKeys = ssShift;
  ASSERT_EQ(p.getMaskAddType(), matAdd);
  ASSERT_TRUE(p.eventSelectEllipse(flow, 0, true, sFPos{250, 150}, sFPos{420, 330},
                                   p.getMaskAddType(), true, ARecord));
  EXPECT_TRUE(FlowChannelClear(s));
  kept();
  s.shell.heldKeys = ssAlt;
  const std::vector<sFPos> wedge = {{60, 40}, {200, 60}, {90, 180}};
  ASSERT_TRUE(p.eventSelectPolygon(flow, 0, wedge, p.getMaskAddType(), true, ARecord));
  EXPECT_TRUE(FlowChannelClear(s));
  kept();
  s.shell.heldKeys = 0;
  ASSERT_TRUE(p.eventSelectInvert(flow, 0, ARecord));
  EXPECT_TRUE(FlowChannelClear(s));
  kept();
  ASSERT_TRUE(p.eventSelectExpand(p.getActiveMaskIndex(), 3, 0, ARecord));
  EXPECT_TRUE(FlowChannelClear(s));
  kept();
  ASSERT_TRUE(
      p.eventMagicWand2(flow, 0, TPoint{450, 350}, matAdd, false, ARecord, -1, -1));
  EXPECT_TRUE(FlowChannelClear(s));
  kept();
  // The white outside the rectangle and the ellipse, within the selection.
  ASSERT_TRUE(p.eventFloodFill(flow, 0, TPoint{600, 20}, false, false, ARecord, -1, -1));
  kept();
  ASSERT_TRUE(p.eventLayerGradation(flow, 0, sFPos{0, 0}, sFPos{640, 480}, false, ARecord));
  kept();
  ASSERT_TRUE(p.eventLayerDeleteWithMaskEx(0, ARecord));
  kept();
  ASSERT_TRUE(p.eventSelectSplitLayer(flow, 0, -1, 1, false, ARecord));
  kept();
}

TEST(PaperSelectSession, EveryStepRecordedInOrderUndoneAndRedone) {
  SSession s;
  const uint32_t from = s.Mark();
  std::vector<SDocPicture> steps;
  RunSession(s, true, &steps);
  if (HasFatalFailure()) return;
  ASSERT_EQ(steps.size(), 11u);
  for (size_t k = 1; k < steps.size(); ++k)
    EXPECT_FALSE(steps[k] == steps[k - 1]) << "step " << k << " changed nothing";
  EXPECT_EQ(SessionKinds(s, from),
            (std::vector<std::string>{"10,16", "10,27", "10,28", "10,3", "10,25", "6,9", "6,7",
                                      "0,40", "6,2", "4,143", "10,24"}));
  ASSERT_EQ(s.Undo().getUndoCnt(), 10);
  // The subtracted wedge stays out; the wand's box joined the selection.
  const SMaskListPicture& selected = steps[6].masks;
  const CMaskData& m = *s.paper.getActiveMaskData();
  EXPECT_EQ(MaskList(s.paper), selected) << "the fills leave the selection alone";
  EXPECT_EQ(m.getMaskValue(100, 80), 255) << "the wedge, inverted";
  EXPECT_EQ(m.getMaskValue(450, 350), 255) << "the wand's box";
  EXPECT_EQ(s.paper.getLayerCount(), 2);

  for (size_t k = steps.size() - 1; k > 0; --k) {
    ASSERT_TRUE(s.Undo1()) << k;
    EXPECT_TRUE(Doc(s.paper) == steps[k - 1]) << "after undo to step " << k - 1;
  }
  for (size_t k = 1; k < steps.size(); ++k)
    ASSERT_TRUE(s.Redo1()) << k;
  EXPECT_TRUE(Doc(s.paper) == steps.back()) << "after redoing all";

  SSession quiet;
  const uint32_t quietFrom = quiet.Mark();
  RunSession(quiet, false, nullptr);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(Shared(quiet.paper) == Shared(s.paper));
  EXPECT_TRUE(quiet.KindsSince(quietFrom).empty());
  EXPECT_EQ(quiet.Undo().getUndoCnt(), 0);
}

}  // namespace
