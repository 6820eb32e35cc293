// What a replayed fill does with the document's answers: a fill the document
// refuses ends the replay with an error; a fill that meets no pixel of the
// layer or of the selection plays on and leaves the picture as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "answerRecord.h"
#include "documentReplay.h"
#include "main/events/eventFillRecords.h"
#include "main/events/eventMngr.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "support/recordedSession.h"

namespace fill_answers_test {
namespace {

using testsupport::CControlReplay;
using testsupport::ReplayOnto;
using testsupport::ReplayPicture;

constexpr int32_t kW = 48;
constexpr int32_t kH = 40;

// A recorded document: created, a layer set above the bottom layer (its
// markers are layers 1 and 2), the bottom layer active and a rectangle of it
// filled. The fills take the replay's pen colour either way.
class CFillRecord : public testsupport::CAnswerRecord {
 public:
  CFillRecord() : CAnswerRecord("/pictures/fills.qvs", kW, kH) {
    if (!ok()) return;
    TPaper& p = paper();
    Require(p.eventLayersetCreate(1, LM_PASSTHROUGH, "Set", true) &&
            p.EventLayerActive(&p.FlowImage(), 0) && Fill({4, 4}, {20, 16}));
  }
  // A rectangle of the bottom layer filled and recorded the way the program
  // does it.
  bool Fill(sFPos AP0, sFPos AP1) {
    TPaper& p = paper();
    return p.eventFillRect(p.FlowImage(), 0, AP0, AP1, true, true);
  }
  // The whole paper selected, then a rectangle filled: the edit after the
  // one a test looks at, which must play too.
  bool SelectAllAndFill() {
    TPaper& p = paper();
    return p.eventSelectAll(p.FlowImage(), 0, true) && Fill({10, 12}, {40, 30});
  }
};

// A fill's packet as a record damaged or written by another program holds
// it; the recording document does not run it. Before it, the edits that
// bring the document to the state the fill meets (recorded and run).
struct SFillCase {
  const char* what;
  std::function<bool(CFillRecord&)> before;
  std::function<bool(CFillRecord&)> push;
};

bool PushCmd(CFillRecord& ARec, int32_t AIndex, sFPos AP0, sFPos AP1, uint8_t ACode) {
  return ARec.recorder().pushEventFillCmd(TPaperTestHooks::BasicState(ARec.paper()), AIndex,
                                          0x00CC2211u, &AP0, &AP1, ACode);
}

bool PushEllipse(CFillRecord& ARec, int32_t AIndex, sFPos AP0, sFPos AP1) {
  return ARec.recorder().pushEventFillCmd(TPaperTestHooks::BasicState(ARec.paper()), AIndex,
                                          0x00CC2211u, &AP0, &AP1, true, kEvFillEllipse);
}

bool PushPolygon(CFillRecord& ARec, int32_t AIndex, const std::vector<sFPos>& APoints) {
  return ARec.recorder().pushEventFillPoly(TPaperTestHooks::BasicState(ARec.paper()), AIndex,
                                           APoints, true);
}

bool NoEdit(CFillRecord&) {
  return true;
}

bool EmptySelection(CFillRecord& ARec) {
  TPaper& p = ARec.paper();
  return p.eventSelectAll(p.FlowImage(), 0, true) && p.eventSelectInvert(p.FlowImage(), 0, true);
}

// The case's edits, the fill's packet when AWithFill, then the edit after it
// and the end; the number of events before the fill's packet.
uint32_t Record(CFillRecord& ARec, const SFillCase& ACase, bool AWithFill) {
  EXPECT_TRUE(ARec.ok());
  EXPECT_TRUE(ACase.before(ARec));
  const uint32_t before = ARec.recorder().getEventCnt();
  if (AWithFill) {
    EXPECT_TRUE(ACase.push(ARec));
    EXPECT_EQ(ARec.recorder().getEventCnt(), before + 1);
  }
  EXPECT_TRUE(ARec.SelectAllAndFill());
  EXPECT_TRUE(ARec.Finish());
  return before;
}

TEST(FillAnswers, AFillWithNothingToFillPlaysOnAndChangesNothing) {
  const sFPos far0{kW + 100.0f, kH + 100.0f}, far1{kW + 160.0f, kH + 140.0f};
  const SFillCase cases[] = {
      {"a rectangle beyond the layer", NoEdit,
       [&](CFillRecord& r) { return PushCmd(r, 0, far0, far1, kEvFillRect); }},
      {"a rectangle before the layer's origin", NoEdit,
       [](CFillRecord& r) {
         return PushCmd(r, 0, {-90, -80}, {-30, -20}, kEvFillRect);
       }},
      {"an ellipse beyond the layer", NoEdit,
       [&](CFillRecord& r) { return PushEllipse(r, 0, far0, far1); }},
      {"a polygon beyond the layer", NoEdit,
       [](CFillRecord& r) {
         return PushPolygon(r, 0, {{-60, -60}, {-20, -58}, {-30, -10}});
       }},
      {"the whole layer within an empty selection", EmptySelection,
       [](CFillRecord& r) {
         return PushCmd(r, 0, {0, 0}, {0, 0}, kEvFillAll);
       }},
      {"a rectangle within an empty selection", EmptySelection,
       [](CFillRecord& r) {
         return PushCmd(r, 0, {2, 2}, {30, 30}, kEvFillRect);
       }},
      {"a gradation within an empty selection", EmptySelection,
       [](CFillRecord& r) {
         return PushCmd(r, 0, {2, 2}, {30, 30}, kEvFillGradation);
       }},
      {"an ellipse within an empty selection", EmptySelection,
       [](CFillRecord& r) {
         return PushEllipse(r, 0, {2, 2}, {30, 30});
       }},
  };
  for (const SFillCase& c : cases) {
    SCOPED_TRACE(c.what);
    CFillRecord with;
    CFillRecord without;
    (void)Record(with, c, true);
    (void)Record(without, c, false);
    CControlReplay played;
    CControlReplay expected;
    EXPECT_EQ(ReplayOnto(played, with), epsEnd) << LastPlayFailure();
    EXPECT_EQ(played.recorder().playEventCnt, with.recorder().getEventCnt());
    ASSERT_EQ(ReplayOnto(expected, without), epsEnd);
    EXPECT_TRUE(ReplayPicture(played.paper()) == ReplayPicture(expected.paper()));
  }
}

TEST(FillAnswers, AFillTheDocumentRefusesEndsTheReplay) {
  const SFillCase cases[] = {
      {"a polygon of two points", NoEdit,
       [](CFillRecord& r) {
         return PushPolygon(r, 0, {{2, 2}, {30, 4}});
       }},
      {"a rectangle on a layer past the stack", NoEdit,
       [](CFillRecord& r) {
         return PushCmd(r, 7, {2, 2}, {30, 30}, kEvFillRect);
       }},
  };
  for (const SFillCase& c : cases) {
    SCOPED_TRACE(c.what);
    CFillRecord rec;
    const uint32_t before = Record(rec, c, true);
    CControlReplay play;
    EXPECT_EQ(ReplayOnto(play, rec), epsError);
    EXPECT_STREQ(LastPlayFailure(), "a packet failed");
    // Everything before the refused fill played; nothing after it.
    EXPECT_EQ(play.recorder().playEventCnt, before);
    EXPECT_EQ(play.paper().getLayerCount(), 3);
  }
}

}  // namespace
}  // namespace fill_answers_test
