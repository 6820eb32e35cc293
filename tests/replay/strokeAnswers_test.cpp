// What a replayed stroke does with the document's answers: a stroke the
// document refuses ends the replay with an error, a stroke that puts no dab
// on the layer plays on and leaves the picture as it was without it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "answerRecord.h"
#include "documentReplay.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/events/eventMngr.h"
#include "main/events/eventState.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "support/recordedSession.h"

namespace {

using testsupport::CControlReplay;
using testsupport::ReplayOnto;
using testsupport::ReplayPicture;
using testsupport::SessionWave;

constexpr int32_t kW = 96;
constexpr int32_t kH = 64;

// A recorded document: created, then strokes at level 5 with the
// application's stroke, then the end packet.
class CStrokeRecord : public testsupport::CAnswerRecord {
 public:
  CStrokeRecord() : CAnswerRecord("/pictures/answers.qvs", kW, kH) {}
  bool Stroke(const std::vector<SStrokeData>& APoints) {
    TPaper& p = paper();
    TFlowImage& f = p.FlowImage();
    TStroke& s = *GetAppShell().GetStroke();
    s.SetDrawLayer(0);
    if (!ok() || !p.switchPaintLevel(PAINT_LEVEL_Qr5)) return false;
    if (!p.eventStrokeBegin5(f, s, APoints[0].x, APoints[0].y, APoints[0].p, true)) return false;
    for (size_t i = 1; i < APoints.size(); ++i)
      if (!p.eventStrokeAdd5(f, s, APoints[i].x, APoints[i].y, APoints[i].p, true)) return false;
    sBox box;
    (void)p.eventStrokeEnd5(f, s, box, true);
    return true;
  }
};

// The layer index of the last stroke start packet (group 80) of the stream
// set to ALayer, as a record damaged or written by another program gives it.
void RetargetLastStroke(std::vector<uint8_t>& AStream, CEventMngr& AFrom, uint16_t ALayer) {
  SEventPacket pkt;
  uint32_t startBody = 0;
  for (uint32_t pos = 0; pos < AFrom.getCurLength(); pos = pkt.endPos()) {
    ASSERT_TRUE(AFrom.readPacketAt(pos, AFrom.getCurLength(), pkt));
    if (pkt.hdr.group == 80) startBody = pkt.bodyPos;
  }
  ASSERT_NE(startBody, 0u);
  AStream[startBody] = uint8_t(ALayer);
  AStream[startBody + 1] = uint8_t(ALayer >> 8);
}

TEST(StrokeAnswers, AStrokeWithoutDabsPlaysOnAndChangesNothing) {
  struct Case {
    const char* what;
    std::vector<SStrokeData> points;
  };
  const Case cases[] = {
      {"every point beyond the paper",
       {{-400.0f, -300.0f, 0.8f}, {-380.0f, -300.0f, 0.8f}, {-360.0f, -290.0f, 0.8f}}},
      {"a single point beyond the paper", {{kW + 500.0f, kH + 500.0f, 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStrokeRecord with;
    CStrokeRecord without;
    for (CStrokeRecord* r : {&with, &without}) {
      ASSERT_TRUE(r->Stroke(SessionWave(20, kW, kH * 0.3f, 6, 0.4f)));
      if (r == &with) {
        ASSERT_TRUE(r->Stroke(c.points));
      }
      ASSERT_TRUE(r->Stroke(SessionWave(20, kW, kH * 0.7f, 6, 0.6f)));
      ASSERT_TRUE(r->Finish());
    }
    ASSERT_EQ(with.recorder().getEventCnt(), without.recorder().getEventCnt() + 1);
    CControlReplay play;
    EXPECT_EQ(ReplayOnto(play, with), epsEnd) << LastPlayFailure();
    EXPECT_EQ(play.recorder().playEventCnt, with.recorder().getEventCnt());
    EXPECT_TRUE(ReplayPicture(play.paper()) == ReplayPicture(without.paper()));
  }
}

TEST(StrokeAnswers, AStrokeTheDocumentRefusesEndsTheReplay) {
  CStrokeRecord rec;
  ASSERT_TRUE(rec.Stroke(SessionWave(20, kW, kH * 0.3f, 6, 0.4f)));
  ASSERT_TRUE(rec.Stroke(SessionWave(20, kW, kH * 0.6f, 6, 0.5f)));
  ASSERT_TRUE(rec.Finish());
  std::vector<uint8_t> stream = rec.Stream();
  RetargetLastStroke(stream, rec.recorder(), 7);
  CControlReplay play;
  ASSERT_TRUE(play.Load(stream, rec.recorder().getEventCnt()));
  ASSERT_EQ(play.recorder().startPlaying(), ersOK);
  int32_t steps = 0;
  EXPECT_EQ(play.StepToEnd(steps), epsError);
  EXPECT_STREQ(LastPlayFailure(), "a packet failed");
  // Everything before the refused stroke played: all but it and the end.
  EXPECT_EQ(play.recorder().playEventCnt, rec.recorder().getEventCnt() - 2);
  EXPECT_EQ(play.paper().getLayerCount(), 1);
}

// The document's own answer at a stroke's end, beside the true or false the
// interactive end gives.
TEST(StrokeAnswers, TheEndAnswersDoneNothingOrRefused) {
  struct Case {
    const char* what;
    std::vector<SStrokeData> points;
    bool dropLayer;
    eEvApply want;
  };
  const Case cases[] = {
      {"dabs on the layer", SessionWave(12, kW, kH * 0.5f, 4, 0.5f), false, eaDone},
      {"no dab on the layer", {{-300.0f, -300.0f, 1.0f}, {-290.0f, -300.0f, 1.0f}}, false,
       eaNothing},
      {"the layer gone before the end", SessionWave(12, kW, kH * 0.5f, 4, 0.5f), true,
       eaRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStrokeRecord doc;
    TPaper& p = doc.paper();
    ASSERT_TRUE(p.eventLayerAdd(&p.FlowImage(), 1, kW, kH, LM_STD, 255, true, false));
    TFlowImage& f = p.FlowImage();
    TStroke& s = *GetAppShell().GetStroke();
    s.SetDrawLayer(1);
    ASSERT_TRUE(p.eventStrokeBegin5(f, s, c.points[0].x, c.points[0].y, c.points[0].p, false));
    for (size_t i = 1; i < c.points.size(); ++i)
      ASSERT_TRUE(p.eventStrokeAdd5(f, s, c.points[i].x, c.points[i].y, c.points[i].p, false));
    if (c.dropLayer) {
      ASSERT_TRUE(p.DeleteLayer(1));
    }
    sBox box;
    EXPECT_EQ(p.applyStrokeEnd5(f, s, box, false), c.want);
  }
}

}  // namespace
