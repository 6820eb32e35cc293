#include "main/replay/strokePlayers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "replay/strokeReplayKit.h"
#include "main/brush/gradeMap5.h"
#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/penShape.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/brush/toneMngr.h"
#include "main/events/objMap.h"
#include "main/events/runMode.h"
#include "main/replay/paperEventPlayer.h"
#include "main/replay/toolWindow.h"
#include "main/raster/channel.h"
#include "main/imaging/imkPack.h"
#include "main/system/leBytes.h"
#include "main/paper/paperTestHooks.h"

namespace stroke_players_test {
namespace {

using replaykit::CReplay;
using replaykit::LayerPixels;
using replaykit::SDoc;
using replaykit::StreamOf;

constexpr int32_t kW = 96;
constexpr int32_t kH = 80;
// Recorded colours carry blue, green and red only.
constexpr Cardinal kBlue = 0x000000FFu;
constexpr Cardinal kGreen = 0x0000A000u;

// A wavy line across the paper with changing pressure.
std::vector<SStrokeData> Wave(int32_t n, float y0, float amp, float p0) {
  std::vector<SStrokeData> pts;
  for (int32_t i = 0; i < n; ++i) {
    const float t = float(i) / float(n - 1);
    pts.push_back(SStrokeData{8.0f + t * 76.0f, y0 + amp * std::sin(t * 6.0f),
                              std::fmod(p0 + t * 0.7f, 1.0f)});
  }
  return pts;
}

// The recording side: a shell with a stroke, both renderers, a nib slot and
// a tone collection, and a document drawing with them.
class StrokeReplay : public ::testing::Test {
 protected:
  StrokeReplay() : render4(&stroke, true), render5(&stroke, true), rec(kW, kH) {
    shell.stroke = &stroke;
    shell.penRender = &render4;
    shell.penRender5 = &render5;
    shell.toneMngr = &tones;
    rec.rec().ownerToneMngr = &tones;
    stroke.SetDrawColor(kBlue);
    stroke.SetDrawLayer(0);
    SPenParam pen{};
    pen.reset(4.0f);
    render4.changePenParam(pen);
    render4.changeMode(PRMODE_Std, 255, -1, 1);
    render5.changePenParam(pen);
    Pencil();
    EXPECT_TRUE(rec.paper().startPaintModeQR5());
  }

  void Pencil() { render5.changeMode(PRMODE_Std, PSMODE_Std, 0, 1); }
  void WaterColour() {
    render5.changeMode(PRMODE_WC, PSMODE_Std, 0, 0);
    SPenRenderAttr a{};
    a.param1 = 60;
    a.param2 = 40;
    a.param3 = 20;
    render5.changeRenderParam(a, 7);
  }
  // The air brush: a soft density profile put straight into the image.
  void AirBrush() {
    render5.changeMode(PRMODE_Std, PSMODE_Std, 0, 0);
    render5.changeGradeParam(SGradeMapParam{GMAP_PINTOP, 300, 200});
    SPenParam pen{};
    pen.reset(9.0f);
    render5.changePenParam(pen);
  }

  // One recorded stroke at a paint level.
  void Record(ePaintLevel level, const std::vector<SStrokeData>& pts) {
    TPaper& p = rec.paper();
    TFlowImage& f = p.FlowImage();
    ASSERT_TRUE(p.switchPaintLevel(level));
    sBox box;
    switch (level) {
      case PAINT_LEVEL_Qr5:
        ASSERT_TRUE(p.eventStrokeBegin5(f, stroke, pts[0].x, pts[0].y, pts[0].p, true));
        for (size_t i = 1; i < pts.size(); ++i)
          ASSERT_TRUE(p.eventStrokeAdd5(f, stroke, pts[i].x, pts[i].y, pts[i].p, true));
        (void)p.eventStrokeEnd5(f, stroke, box, true);
        break;
      case PAINT_LEVEL_Qr4:
        ASSERT_TRUE(p.eventStrokeBegin4(f, stroke, pts[0].x, pts[0].y, pts[0].p, true));
        for (size_t i = 1; i < pts.size(); ++i)
          ASSERT_TRUE(p.eventStrokeAdd4(f, stroke, pts[i].x, pts[i].y, pts[i].p, true));
        (void)p.eventStrokeEnd4(f, stroke, box, true);
        break;
      default:
        ASSERT_TRUE(p.eventStrokeBegin2(f, stroke, pts[0].x, pts[0].y, pts[0].p, true));
        for (size_t i = 1; i < pts.size(); ++i)
          (void)p.EventStrokeAdd2(f, stroke, pts[i].x, pts[i].y, pts[i].p, nullptr, true,
                                  nullptr);
        (void)p.EventStrokeEnd(f, stroke, box, true);
        break;
    }
  }

  // Replays everything recorded so far on a fresh document and compares
  // its layer with the recorded one.
  // With a version, the stream's application states claim that program
  // version instead of this one.
  void ExpectReplaysTheSame(uint16_t major = 0, uint16_t minor = 0) {
    CReplay play(kW, kH);
    const uint32_t from = play.Append(StreamOf(rec.rec()));
    if (major != 0) {
      CEventMngr& m = play.mngr();
      SEventPacket pkt;
      int32_t patched = 0;
      for (uint32_t pos = from; pos < m.getCurLength(); pos = pkt.endPos()) {
        ASSERT_TRUE(m.readPacketAt(pos, m.getCurLength(), pkt));
        if (pkt.hdr.group != 0 || pkt.hdr.code != escAppStat) continue;
        uint8_t v[4];
        le::Store16(&v[0], major);
        le::Store16(&v[2], minor);
        ASSERT_EQ(m.writeAt(pkt.bodyPos, v, 4), 4u);
        ++patched;
      }
      ASSERT_GT(patched, 0);
    }
    ASSERT_TRUE(play.Play(from));
    if (major != 0) {
      EXPECT_EQ(play.mngr().getRecordedVersion(), major * 100 + minor);
    }
    EXPECT_FALSE(play.cursor().has(enbPlayStroke));
    // The fresh document drew with the player's objects, not the shell's.
    EXPECT_EQ(play.paper().getActiveStroke(), play.strokes().stroke());
    EXPECT_EQ(TPaperTestHooks::Strokes(play.paper()).strokeMngr5->getRender(), play.strokes().penRender5());
    EXPECT_EQ(TPaperTestHooks::Strokes(play.paper()).strokeMngr4->getRender(), play.strokes().penRender());
    EXPECT_NE(play.strokes().stroke(), &stroke);
    const std::vector<Cardinal> recorded = LayerPixels(*rec.paper().getLayerData(0));
    const std::vector<Cardinal> replayed = LayerPixels(*play.paper().getLayerData(0));
    ASSERT_EQ(replayed.size(), recorded.size());
    size_t differ = 0;
    for (size_t i = 0; i < recorded.size(); ++i) differ += recorded[i] != replayed[i];
    EXPECT_EQ(differ, 0u) << "pixels that differ";
    size_t painted = 0;
    for (Cardinal c : recorded) painted += c != replaykit::kWhite;
    EXPECT_GT(painted, 100u) << "the strokes reached the layer";
  }

  TestShell shell;
  TStroke stroke;
  CPenRender render4;
  CPenRender5 render5;
  CToneMngr tones;
  SDoc rec;
};

TEST_F(StrokeReplay, EveryEngineReplaysTheRecordedLayerByteForByte) {
  Record(PAINT_LEVEL_Qr5, Wave(40, 20, 8, 0.2f));
  WaterColour();
  stroke.SetDrawColor(kGreen);
  Record(PAINT_LEVEL_Qr5, Wave(23, 40, 10, 0.5f));
  AirBrush();
  stroke.setOpaque(0.6f);
  Record(PAINT_LEVEL_Qr5, Wave(17, 55, 6, 0.9f));
  stroke.SetDrawColor(kBlue);
  Record(PAINT_LEVEL_Qr4, Wave(33, 30, 12, 0.1f));
  stroke.SetPenWidth(5.0f);
  stroke.SetPenIfSize(true);
  Record(PAINT_LEVEL_Qr2, Wave(20, 65, 5, 0.3f));
  const std::vector<std::string> kinds = testsupport::Kinds(rec.rec(), 0, rec.rec().getCurLength());
  for (const char* start : {"80,0", "48,0", "23,0"})
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), start), kinds.end()) << start;
  ExpectReplaysTheSame();
}

// A level-2 stroke of a record from program version 2.22 or older begins as
// the oldest engine began; with the record flag off both begins draw alike.
TEST_F(StrokeReplay, AnOldProgramsLevel2StrokeReplaysTheSame) {
  stroke.SetPenWidth(4.0f);
  Record(PAINT_LEVEL_Qr2, Wave(25, 30, 12, 0.4f));
  ExpectReplaysTheSame(2, 22);
  ExpectReplaysTheSame(2, 23);
}

// Every level of the document's view, pixel by pixel.
std::vector<Cardinal> ViewPixels(const TPaper& paper) {
  std::vector<Cardinal> pixels;
  for (int32_t k = 0; k < TPaper::kViewLevelCount; ++k) {
    const TTC* view = paper.GetMergedImage(k);
    if (view == nullptr) continue;
    for (int32_t y = 0; y < view->Height(); ++y)
      for (int32_t x = 0; x < view->Width(); ++x) pixels.push_back(view->getColor(x, y));
  }
  return pixels;
}

// A render run composites a stroke's view once, at its end, instead of after
// every point, and that composite waits for the next packet that may look at
// the view: once run, every level of the view is what the window run's
// point-by-point composites made. Until then it is left as the stroke found
// it.
TEST_F(StrokeReplay, ARenderRunsViewAfterEveryStrokeIsTheWindowRunsView) {
  Record(PAINT_LEVEL_Qr5, Wave(40, 20, 8, 0.2f));
  WaterColour();
  stroke.SetDrawColor(kGreen);
  Record(PAINT_LEVEL_Qr5, Wave(23, 40, 10, 0.5f));
  AirBrush();
  stroke.setOpaque(0.6f);
  Record(PAINT_LEVEL_Qr5, Wave(17, 55, 6, 0.9f));
  stroke.SetDrawColor(kBlue);
  Record(PAINT_LEVEL_Qr4, Wave(33, 30, 12, 0.1f));
  stroke.SetPenWidth(5.0f);
  stroke.SetPenIfSize(true);
  Record(PAINT_LEVEL_Qr2, Wave(20, 65, 5, 0.3f));

  CReplay window(kW, kH);
  CReplay render(kW, kH);
  const std::vector<uint8_t> stream = StreamOf(rec.rec());
  const uint32_t from = window.Append(stream);
  ASSERT_EQ(render.Append(stream), from);
  const std::vector<Cardinal> blank = ViewPixels(render.paper());
  int32_t ends = 0;
  int32_t untouched = 0;
  SEventPacket pkt;
  for (uint32_t pos = from; pos < window.mngr().getCurLength(); pos = pkt.endPos()) {
    pkt = window.PacketAt(pos);
    ASSERT_TRUE(window.PlayOne(pkt)) << pos;
    const std::vector<Cardinal> before = ViewPixels(render.paper());
    {
      const ScopedRunMode run(RunMode::kRender);
      ASSERT_TRUE(render.PlayOne(render.PacketAt(pos))) << pos;
    }
    if (pkt.hdr.group == 18) {
      ++ends;
      EXPECT_EQ(ViewPixels(render.paper()), before) << "stroke " << ends;
      EXPECT_EQ(render.strokes().pendingCompositeCount(), 1u);
      render.strokes().flushPendingComposites();
      EXPECT_EQ(render.strokes().pendingCompositeCount(), 0u);
      ASSERT_EQ(ViewPixels(render.paper()), ViewPixels(window.paper())) << "stroke " << ends;
    } else if (pkt.hdr.group == 17) {
      untouched += ViewPixels(render.paper()) == before;
    }
  }
  EXPECT_EQ(ends, 5);
  EXPECT_GT(untouched, 0) << "points of the render run composited nothing";
  EXPECT_NE(ViewPixels(render.paper()), blank) << "the strokes reached the view";
}

// Which begin a stroke below engine 4 takes. With the record flag off both
// draw alike, so the choice is pinned here rather than by the pixels.
TEST(StrokeBegin, AVersion2StrokeOfProgram222OrOlderBeginsAsTheOldestEngine) {
  struct SCase {
    int32_t version, recorded;
    bool oldest;
  };
  const SCase cases[] = {
      {0, 500, true},  {1, 500, true},  {2, 200, true},
      {2, 222, true},  {2, 223, false}, {2, 500, false},
  };
  for (const SCase& k : cases) {
    SCOPED_TRACE(testing::Message() << "version " << k.version << ", program " << k.recorded);
    EXPECT_EQ(CStrokePlayers::BeginsAsTheOldestEngine(k.version, k.recorded), k.oldest);
  }
}

TEST_F(StrokeReplay, ABitmapNibGoesOnceAsAnImageThenByItsIdentifier) {
  TChannel image(12, 9);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 12; ++x) *image.seek(x, y) = uint8_t((x * 37 + y * 11) & 0xFF);
  CPenShapeObj nib;
  nib.setData(&render5.getMapObj().getParam(), &render5.getPenParam(), &render5.getPenAttr());
  ASSERT_TRUE(nib.setImage(image, true));
  ASSERT_TRUE(nib.changeZoom(150));
  shell.penShape = &nib;
  TPaperTestHooks::Strokes(rec.paper()).strokeMngr5->SetPenShapeObj(&nib);
  Record(PAINT_LEVEL_Qr5, Wave(30, 25, 9, 0.4f));
  Record(PAINT_LEVEL_Qr5, Wave(20, 50, 9, 0.6f));
  const std::vector<std::string> kinds = testsupport::Kinds(rec.rec(), 0, rec.rec().getCurLength());
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "0,74"), 1);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "0,75"), 0) << "unchanged: no identifier";
  ExpectReplaysTheSame();
}

TEST_F(StrokeReplay, AScreenToneGoesOnceAsAnObjectThenByItsIdentifier) {
  ASSERT_TRUE(tones.makeDefault());
  ASSERT_NE(tones.workingPattern(), nullptr);
  ASSERT_TRUE(stroke.switchScreenTone(true, false));
  Record(PAINT_LEVEL_Qr5, Wave(30, 30, 9, 0.5f));
  ASSERT_EQ(tones.setCurPat(1), 1);
  Record(PAINT_LEVEL_Qr5, Wave(30, 50, 9, 0.5f));
  ASSERT_EQ(tones.setCurPat(0), 0);
  Record(PAINT_LEVEL_Qr5, Wave(30, 60, 9, 0.5f));
  SToneAttr attr;
  ToneAttrInit(attr);
  attr.pattern = tptCross;
  attr.dpi = 600;
  attr.line = 50;
  attr.percent = 40;
  attr.degree = 30;
  attr.band = 2;
  const int32_t generated = tones.appendTone(attr, true, nullptr);
  ASSERT_EQ(tones.setCurPat(generated), generated);
  tones.getActiveTone()->zoom = 80;
  ASSERT_EQ(tones.setCurPat(generated), generated);
  Record(PAINT_LEVEL_Qr4, Wave(30, 20, 9, 0.5f));
  const std::vector<std::string> kinds = testsupport::Kinds(rec.rec(), 0, rec.rec().getCurLength());
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "0,36"), 3);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "0,37"), 1);
  ExpectReplaysTheSame();
}

// ---------------------------------------------------------------------------
// What the window reads after a step

template <class R>
std::vector<uint8_t> Rec(const R& r) {
  const auto a = StoreEvRecord(r);
  return std::vector<uint8_t>(a.begin(), a.end());
}

template <class R>
bool PlayRecord(CReplay& play, uint8_t code, const R& r) {
  return play.PlayOne(play.PacketAt(play.AppendPacket(0, code, Rec(r))));
}

// The brush records of both engines, each engine's its own, so that the
// hand-over shows which engine's it took.
void PlayTwoBrushes(CReplay& play) {
  SEvPenMap map4;
  map4.mapType = GMAP_LINEAR;
  map4.flatRate = 100;
  SEvPenMap map5;
  map5.mapType = GMAP_PINTOP;
  map5.flatRate = 300;
  map5.addRate = 200;
  SEvPenRenderParam param4;
  param4.param1 = 11;
  SEvPenRenderParam param5;
  param5.param1 = 55;
  SEvPen4StrokeParam stroke4;
  stroke4.opaque = 400;
  stroke4.spacing = 40;
  SEvPen5StrokeParam stroke5;
  stroke5.opaque = 500;
  stroke5.spacing = 50;
  ASSERT_TRUE(PlayRecord(play, escPen4Map, map4));
  ASSERT_TRUE(PlayRecord(play, escPen5Map, map5));
  ASSERT_TRUE(PlayRecord(play, escPen4RenderParam, param4));
  ASSERT_TRUE(PlayRecord(play, escPen5RenderParam, param5));
  ASSERT_TRUE(PlayRecord(play, escPen4StrokeParam, stroke4));
  ASSERT_TRUE(PlayRecord(play, escPen5StrokeParam, stroke5));
}

// The waiting composites run before any packet but a brush state or an
// information packet plays.
TEST_F(StrokeReplay, ARenderRunsWaitingCompositesRunBeforeAPacketThatMayLook) {
  Record(PAINT_LEVEL_Qr5, Wave(20, 30, 8, 0.4f));
  SEvPenRenderParam param;
  param.param1 = 9;
  const SEvPaperColor colour{};
  CReplay window(kW, kH);
  CReplay render(kW, kH);
  // Both play the stroke, a brush state, then a document state (the paper's
  // colour).
  const auto play = [&](CReplay& r, int32_t step) {
    switch (step) {
      case 0: return r.Play(r.Append(StreamOf(rec.rec())));
      case 1:
        return r.player().playPacket(
            r.PacketAt(r.AppendPacket(0, escPen5RenderParam, Rec(param))), r.cursor());
      default:
        return r.player().playPacket(r.PacketAt(r.AppendPacket(0, escPaperColor, Rec(colour))),
                                     r.cursor());
    }
  };
  const std::vector<Cardinal> blank = ViewPixels(render.paper());
  for (int32_t step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(play(window, step));
    {
      const ScopedRunMode run(RunMode::kRender);
      ASSERT_TRUE(play(render, step));
    }
    if (step < 2) {
      EXPECT_EQ(render.strokes().pendingCompositeCount(), 1u);
      EXPECT_EQ(ViewPixels(render.paper()), blank);
    } else {
      EXPECT_EQ(render.strokes().pendingCompositeCount(), 0u);
      EXPECT_EQ(ViewPixels(render.paper()), ViewPixels(window.paper()));
      EXPECT_NE(ViewPixels(render.paper()), blank);
    }
  }
}

// At levels 4 and 5 the replayed brush of that engine goes to the window;
// the version-4 density map lent to the hand-over at level 5 keeps its own
// parameters. At level 2, or without the player's objects, nothing.
TEST(StrokePlayersForTheWindow, GetPaintParamHandsOverTheBrushOfTheCurrentLevel) {
  CReplay play(32, 32);
  ASSERT_NO_FATAL_FAILURE(PlayTwoBrushes(play));
  TPaper& paper = play.paper();
  const CPenRender& render4 = *play.strokes().penRender();
  const CPenRender5& render5 = *play.strokes().penRender5();
  const SGradeMapParam map4 = render4.getGradeParam();
  ASSERT_NE(map4, render5.getMapObj().getParam());

  struct SCase {
    ePaintLevel level;
    const SPenRenderAttr& attr;
    const SStrokeParam& prm;
  };
  for (const SCase& k : {SCase{PAINT_LEVEL_Qr4, render4.getRenderAttr(),
                               TPaperTestHooks::Strokes(paper).strokeMngr4->param()},
                         SCase{PAINT_LEVEL_Qr5, render5.getRenderAttr(),
                               TPaperTestHooks::Strokes(paper).strokeMngr5->param()}}) {
    SCOPED_TRACE(int(k.level));
    ASSERT_TRUE(paper.switchPaintLevel(k.level));
    SPenRenderAttr attr{};
    SStrokeParam prm{};
    EXPECT_TRUE(play.player().GetPaintParam(attr, prm));
    EXPECT_EQ(attr, k.attr);
    EXPECT_EQ(prm, k.prm);
    EXPECT_EQ(render4.getGradeParam(), map4);
  }
  EXPECT_EQ(TPaperTestHooks::Strokes(paper).strokeMngr4->param().spacing, 40);
  EXPECT_EQ(render5.getRenderAttr().param1, 55u);

  ASSERT_TRUE(paper.switchPaintLevel(PAINT_LEVEL_Qr2));
  SPenRenderAttr attr{};
  attr.param1 = 7;
  SStrokeParam prm{};
  prm.spacing = 7;
  EXPECT_FALSE(play.player().GetPaintParam(attr, prm));
  EXPECT_EQ(attr.param1, 7u);
  EXPECT_EQ(prm.spacing, 7);

  ASSERT_TRUE(paper.switchPaintLevel(PAINT_LEVEL_Qr5));
  play.player().freePlayObjects();
  EXPECT_FALSE(play.player().GetPaintParam(attr, prm));
  EXPECT_EQ(attr.param1, 7u);
}

// A replayed record that changes the stroke raises its changed flag; the
// window reads it and clears it, learning that it was set.
TEST(StrokePlayersForTheWindow, TheStrokesChangedFlagIsReadAndClearedWithItsPreviousValue) {
  CReplay play(32, 32);
  CPaperEventPlayer& player = play.player();
  ASSERT_FALSE(player.setStrokeChanged(false));
  EXPECT_FALSE(player.isStrokeChanged());
  SEvPenAttr pen;
  pen.color[0] = 0x20;
  pen.opaque = 0.5f;
  ASSERT_TRUE(PlayRecord(play, escPenAttr, pen));
  EXPECT_TRUE(player.isStrokeChanged());
  EXPECT_TRUE(player.setStrokeChanged(false));
  EXPECT_FALSE(player.isStrokeChanged());
  EXPECT_FALSE(player.setStrokeChanged(true));
  EXPECT_TRUE(player.isStrokeChanged());

  player.freePlayObjects();
  EXPECT_FALSE(player.isStrokeChanged());
  EXPECT_FALSE(player.setStrokeChanged(true));
}

// The replayed brush goes to the installed tool window with every record
// and switch; without one nothing is shown and the answer is false.
TEST(ReplayToolWindow, SetPlayPenMtdForwardsToTheInstalledToolWindow) {
  struct TFakeToolWindow final : IReplayToolWindow {
    int calls = 0;
    const CGradeMapObj* map = nullptr;
    const CPenShapeObj* shape = nullptr;
    bool grad = false;
    bool tone = true;
    bool answer = true;
    bool SetPlayPenMtd(const CGradeMapObj& AGradeMap, const CPenShapeObj* AShape,
                       const SPenRenderAttr& /*AAttr*/, const SStrokeParam& /*AParam*/,
                       bool AUseGrad, bool AUseTone) override {
      ++calls;
      map = &AGradeMap;
      shape = AShape;
      grad = AUseGrad;
      tone = AUseTone;
      return answer;
    }
  };
  CPenRender render(nullptr, true);
  SPenRenderAttr attr{};
  attr.reset();
  SStrokeParam prm{};
  prm.reset();
  EXPECT_FALSE(SetPlayPenMtd(render.getMapObj(), nullptr, attr, prm, true, true));

  TFakeToolWindow tw;
  EXPECT_EQ(SetReplayToolWindow(&tw), nullptr);
  EXPECT_TRUE(SetPlayPenMtd(render.getMapObj(), nullptr, attr, prm, true, false));
  EXPECT_EQ(tw.calls, 1);
  EXPECT_EQ(tw.map, &render.getMapObj());
  EXPECT_TRUE(tw.grad);
  EXPECT_FALSE(tw.tone);
  tw.answer = false;
  EXPECT_FALSE(SetPlayPenMtd(render.getMapObj(), nullptr, attr, prm, false, true));
  EXPECT_EQ(SetReplayToolWindow(nullptr), &tw);
  EXPECT_FALSE(SetPlayPenMtd(render.getMapObj(), nullptr, attr, prm, true, true));
  EXPECT_EQ(tw.calls, 2);
}

}  // namespace
}  // namespace stroke_players_test
