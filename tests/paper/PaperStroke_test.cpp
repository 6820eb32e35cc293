/*
 * Tests of the paper's stroke path at paint levels 1, 2, 4 and 5. They check how starting,
 * switching and closing the paint modes make, bind and free the version-4 and version-5 stroke
 * managers, and how the document's event recorder follows the active one. They also check what a
 * begin, add and end sequence leaves in the flow image, its coverage channel, the layer, the
 * recorder and the undo list. The fixture's layer is shifted, so a paper point and the flow or
 * layer pixel it paints differ: paper (22, 20) lands on layer (32, 16). The later tests call the
 * blend steps, such as flowBltAlphaStd, directly on a coverage channel filled by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeMngr4.h"
#include "main/brush/strokeMngr5.h"
#include "main/events/eventMngr.h"
#include "main/events/eventPlayers.h"
#include "main/events/eventState.h"
#include "main/layers/Layer.h"
#include "main/layers/selectMng.h"
#include "main/layers/undoUty.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/paintSlots.h"
#include "main/raster/pixelMix.h"
#include "main/raster/rectConvert.h"
#include "main/raster/vtc.h"
#include "tests/paper/paperEventTestPaper.h"
#include "tests/paper/paperTestHost.h"

namespace {

using testsupport::SEventPaper;

// Alpha sits in the top byte; in kBlue only the low colour byte is set, which the recorded-state
// test reads back as color[0].
constexpr Cardinal kWhite = 0xFFFFFFFFu;
constexpr Cardinal kBlue = 0xFF0000FFu;

// A pencil of radius 4 that paints into the coverage channel, so that every
// step blends the draw colour through the coverage into the flow image.
void SetupPencil(CPenRender5& ARender) {
  SPenParam pen{};
  pen.reset(4.0f);
  ARender.changePenParam(pen);
  // The last argument is what the level-5 isUsingAlphaPaint check follows: a test below sets it to
  // 0 and the check turns false.
  ARender.changeMode(PRMODE_Std, PSMODE_Std, 0, 1);
}

// Smoothing 0 lets each add draw at once. The drain tests use 2 so that samples queue in the
// smoother; linear interpolation keeps the reference manager's boxes comparable.
SStrokeParam StrokeParam(int32_t ASmooth) {
  SStrokeParam prm{};
  prm.reset();
  prm.smooth = ASmooth;
  prm.interpolateType = iptLinear;
  return prm;
}

// Reads every pixel row by row, so a whole layer can be compared before a stroke and after its
// undo.
std::vector<Cardinal> LayerPixels(const CLayerData& ALayer) {
  std::vector<Cardinal> pixels;
  const CBlockVMTC& image = *ALayer.Image();
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) pixels.push_back(image.getColor(x, y));
  return pixels;
}

// A 64 x 64 document whose only layer is white and lies at viewPos (10, -4),
// with the stroke managers of engine 5 on a stroke and pencil made here.
class PaperStroke : public ::testing::Test {
 protected:
  // Members are built in declaration order, so stroke exists before both renderers take its
  // address.
  PaperStroke() : render4(&stroke, true), render(&stroke, true), doc(64, 64) {
    SetupPencil(render);
    SPenParam pen{};
    pen.reset(4.0f);
    render4.changePenParam(pen);
    render4.changeMode(PRMODE_Std, 255, -1, 1);
    // The managers made by startPaintModeQR5 below come out bound to this stroke and renderer, as
    // the first test checks, so the shell is filled before that call.
    shell.penRender = &render4;
    stroke.SetDrawColor(kBlue);
    stroke.SetDrawLayer(0);
    shell.stroke = &stroke;
    shell.penRender5 = &render;
    doc.Paint(0, sBox{{{0, 0, 64, 64}}}, kWhite);
    // With this shift a paper point (x, y) lands on layer pixel (x + 10, y - 4); every coordinate
    // check below relies on it.
    doc.Layer(0).viewPos = TPoint{10, -4};
    EXPECT_TRUE(paper().SetFlow(flow(), 0, true));
    EXPECT_TRUE(paper().startPaintModeQR5());
    // startPaintModeQR5 has just made the manager; smoothing 0 here, overridden per test where
    // queuing matters.
    TPaperTestHooks::Strokes(paper()).strokeMngr5->setParam(StrokeParam(0));
  }

  TPaper& paper() { return doc.paper; }
  TFlowImage& flow() { return *doc.Flow(); }
  int32_t UndoCount() { return doc.Undo().getUndoCnt(); }

  // Destroyed in reverse order, so doc, whose managers point at stroke and the renderers, goes
  // before them.
  TestShell shell;
  TStroke stroke;
  CPenRender render4;
  CPenRender5 render;
  SEventPaper doc;
};

// Level 5 becomes both the maximum and the active level, the version-5 manager is the active one,
// and a second start still reports success.
TEST_F(PaperStroke, StartPaintModeQr5MakesBothManagersOnTheActiveObjects) {
  EXPECT_EQ(TPaperTestHooks::MaxPaintLevel(paper()), PAINT_LEVEL_Qr5);
  EXPECT_EQ(paper().getActPaintLevel(), PAINT_LEVEL_Qr5);
  ASSERT_NE(TPaperTestHooks::Strokes(paper()).strokeMngr4, nullptr);
  ASSERT_NE(TPaperTestHooks::Strokes(paper()).strokeMngr5, nullptr);
  EXPECT_EQ(paper().getStrokeMngr(), TPaperTestHooks::Strokes(paper()).strokeMngr5.get());
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr5->getStroke(), &stroke);
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr5->getRender(), &render);
  EXPECT_TRUE(paper().startPaintModeQR5());
}

TEST_F(PaperStroke, SwitchPaintLevelMovesUpToTheMaximum) {
  EXPECT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr4));
  EXPECT_EQ(paper().getStrokeMngr(), TPaperTestHooks::Strokes(paper()).strokeMngr4.get());
  // A level at or past PAINT_LEVEL_MAX_NUM, or below 0, is refused and the active level stays at
  // 4.
  EXPECT_FALSE(paper().switchPaintLevel(PAINT_LEVEL_MAX_NUM));
  EXPECT_FALSE(paper().switchPaintLevel(-1));
  EXPECT_EQ(paper().getActPaintLevel(), PAINT_LEVEL_Qr4);

  // Closing level 5 frees both managers and drops the maximum and active level to 2, after which
  // level 5 is refused.
  paper().closePaintModeQR5();
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr4, nullptr);
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr5, nullptr);
  EXPECT_EQ(paper().getStrokeMngr(), nullptr);
  EXPECT_EQ(TPaperTestHooks::MaxPaintLevel(paper()), PAINT_LEVEL_Qr2);
  EXPECT_EQ(paper().getActPaintLevel(), PAINT_LEVEL_Qr2);
  EXPECT_FALSE(paper().switchPaintLevel(PAINT_LEVEL_Qr5));
  EXPECT_EQ(paper().getActPaintLevel(), PAINT_LEVEL_Qr2);
  EXPECT_NE(paper().__getUndoMngr(), nullptr);

  // Level 1 is allowed even with a maximum of 2, and it has no document undo manager.
  EXPECT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr1));
  EXPECT_EQ(paper().__getUndoMngr(), nullptr) << "level 1 keeps undo in the layers";
}

// The level-4 forms make and free the version-4 manager alone. The shell names
// level 5, which a maximum of 4 refuses, so the current level stays.
TEST_F(PaperStroke, TheLevelFourFormsMakeAndFreeOnlyTheVersionFourManager) {
  // Kept to show that a level-4 start above level 2 reuses the existing manager rather than making
  // a new one.
  CStrokeMngr* const both = TPaperTestHooks::Strokes(paper()).strokeMngr4.get();
  EXPECT_TRUE(paper().startPaintModeQR4()) << "above level 2 there is nothing to make";
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr4.get(), both);
  EXPECT_EQ(TPaperTestHooks::MaxPaintLevel(paper()), PAINT_LEVEL_Qr5);

  paper().closePaintModeQR5();
  // From level 2 the level-4 start raises the maximum only to 4 and leaves the active level at 2,
  // yet getStrokeMngr already returns the version-4 manager.
  ASSERT_TRUE(paper().startPaintModeQR4());
  EXPECT_EQ(TPaperTestHooks::MaxPaintLevel(paper()), PAINT_LEVEL_Qr4);
  EXPECT_EQ(paper().getActPaintLevel(), PAINT_LEVEL_Qr2);
  ASSERT_NE(TPaperTestHooks::Strokes(paper()).strokeMngr4, nullptr);
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr5, nullptr);
  EXPECT_EQ(paper().getStrokeMngr(), TPaperTestHooks::Strokes(paper()).strokeMngr4.get());
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr4->getStroke(), &stroke);
  EXPECT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr4));
  EXPECT_FALSE(paper().switchPaintLevel(PAINT_LEVEL_Qr5));

  // Closing level 4 frees its manager and returns the maximum and active level to 2.
  paper().closePaintModeQR4();
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr4, nullptr);
  EXPECT_EQ(paper().getStrokeMngr(), nullptr);
  EXPECT_EQ(TPaperTestHooks::MaxPaintLevel(paper()), PAINT_LEVEL_Qr2);
  EXPECT_EQ(paper().getActPaintLevel(), PAINT_LEVEL_Qr2);
}

// resetStrokeManagers clears the stroke and renderer of both managers; setActiveObject takes them
// from the shell again.
TEST_F(PaperStroke, ResetStrokeManagersLetsGoAndSetActiveObjectBindsAgain) {
  paper().resetStrokeManagers();
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr5->getStroke(), nullptr);
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr5->getRender(), nullptr);
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr4->getStroke(), nullptr);
  paper().setActiveObject();
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr5->getStroke(), &stroke);
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr5->getRender(), &render);
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr4->getStroke(), &stroke);
}

// Players that apply nothing and pass the stroke-manager reset on to their
// document, as the document's own players do.
class ResettingPlayers final : public IEventPlayers {
 public:
  // Attaching here and detaching in the destructor ties the recorder's use of these players to
  // their lifetime.
  ResettingPlayers(CEventMngr& ARecorder, TPaper& APaper) : recorder_(ARecorder), paper_(APaper) {
    recorder_.attachPlayers(*this);
  }
  ~ResettingPlayers() override { recorder_.detachPlayers(*this); }
  ResettingPlayers(const ResettingPlayers&) = delete;
  ResettingPlayers& operator=(const ResettingPlayers&) = delete;

  // Every play call does nothing or reports false; only resetStrokeManagers reaches the document.
  bool createPlayObjects() override { return true; }
  void freePlayObjects() override {}
  void clearPlayCaches() override {}
  bool playPacket(const SEventPacket&, SEvPlayCursor&) override { return false; }
  bool playStrokeStart(const SEventPacket*, int32_t, bool, SEvPlayCursor&) override {
    return false;
  }
  int32_t playStrokeVersion() const override { return 0; }
  bool playStrokePoints(const SEventPacket&, bool, SEvPlayCursor&) override { return false; }
  bool playStrokeDraw(SEvPlayCursor&) override { return false; }
  bool playStrokeEnd(SEvPlayCursor&) override { return false; }
  void restoreFigureSettings(SEvPlayCursor&) override {}
  void resetStrokeManagers() override { paper_.resetStrokeManagers(); }

 private:
  CEventMngr& recorder_;
  TPaper& paper_;
};

// ownerStrokeMngr tracks the active manager across switches in both directions and is set to null
// when that manager is freed by either close.
TEST_F(PaperStroke, TheRecorderFollowsTheStrokeManagerOfEachPaintLevel) {
  const CEventMngr& recorder = doc.Recorder();
  EXPECT_EQ(recorder.ownerStrokeMngr, TPaperTestHooks::Strokes(paper()).strokeMngr5.get());
  ASSERT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr4));
  EXPECT_EQ(recorder.ownerStrokeMngr, TPaperTestHooks::Strokes(paper()).strokeMngr4.get());
  ASSERT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr5));
  EXPECT_EQ(recorder.ownerStrokeMngr, TPaperTestHooks::Strokes(paper()).strokeMngr5.get());
  paper().closePaintModeQR5();
  EXPECT_EQ(recorder.ownerStrokeMngr, nullptr) << "the freed manager is not kept";
  ASSERT_TRUE(paper().startPaintModeQR4());
  EXPECT_EQ(recorder.ownerStrokeMngr, TPaperTestHooks::Strokes(paper()).strokeMngr4.get());
  paper().closePaintModeQR4();
  EXPECT_EQ(recorder.ownerStrokeMngr, nullptr);
}

// A record loaded with its document and never played: recording goes on
// after it, and the document's stroke managers let go of their renderers and
// strokes.
TEST_F(PaperStroke, RecordingThatGoesOnAfterALoadedRecordResetsTheStrokeManagers) {
  CEventMngr& recorder = doc.Recorder();
  ResettingPlayers players(recorder, paper());
  // Recording is stopped first so that startRecordingContinue starts again from the idle status.
  ASSERT_TRUE(recorder.stopRecording());
  ASSERT_EQ(recorder.getStatus(), esNothing);
  ASSERT_TRUE(recorder.startRecordingContinue(true));
  EXPECT_EQ(recorder.getStatus(), esRecording);
  // Continuing the recording went through the players' reset, so all four bindings are empty.
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr5->getStroke(), nullptr);
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr5->getRender(), nullptr);
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr4->getStroke(), nullptr);
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr4->getRender(), nullptr);
}

// The document's own recorder, made with the document, learns of the stroke
// managers made when the paint level first needs them.
TEST(PaperStrokeManagers, ANewDocumentsRecorderTakesTheManagersMadeLater) {
  // A document made by TPaper::Create has its recorder before any manager exists; the recorder
  // picks up the manager once level 5 makes it.
  TestShell shell;
  TestWindow window;
  const auto paper = TPaper::Create(&window);
  ASSERT_NE(paper, nullptr);
  const CEventMngr& recorder = *paper->__getEventMngr();
  EXPECT_EQ(recorder.ownerStrokeMngr, nullptr);
  ASSERT_TRUE(paper->startPaintModeQR5());
  ASSERT_NE(paper->getStrokeMngr(), nullptr);
  EXPECT_EQ(recorder.ownerStrokeMngr, paper->getStrokeMngr());
}

TEST_F(PaperStroke, StrokeOnAShiftedLayerRecordsPaperPointsAndDrawsInLayerPoints) {
  const std::vector<Cardinal> before = LayerPixels(doc.Layer(0));
  const int32_t undoBefore = UndoCount();
  // A level-5 begin switches the paper to painting through the flow image until the end.
  ASSERT_TRUE(paper().eventStrokeBegin5(flow(), stroke, 20, 20, 1, true));
  EXPECT_TRUE(paper().UseFlowImage());
  ASSERT_TRUE(paper().eventStrokeAdd5(flow(), stroke, 24, 20, 1, true));

  CEventMngr& recorder = doc.Recorder();
  ASSERT_TRUE(recorder.isStroking());
  // The recorder keeps the samples as given, in paper coordinates, not shifted to the layer.
  ASSERT_EQ(recorder.strokeCnt, 2u);
  EXPECT_EQ(recorder.strokeList[0].x, 20.0f);
  EXPECT_EQ(recorder.strokeList[0].y, 20.0f);
  EXPECT_EQ(recorder.strokeList[1].x, 24.0f);
  EXPECT_EQ(recorder.strokeList[1].y, 20.0f);

  // Paper (22, 20) is layer (32, 16).
  EXPECT_GT(flow().Alpha().getColor(32, 16), 0);
  // The flow image is addressed like the layer, so the paper point itself stays white there, and
  // the layer waits for the end.
  const Cardinal painted = flow().Image().getColor(32, 16);
  EXPECT_NE(painted, kWhite);
  EXPECT_EQ(flow().Image().getColor(22, 20), kWhite);
  EXPECT_EQ(doc.Layer(0).Image()->getColor(32, 16), kWhite) << "the layer waits for the end";

  sBox step;
  // The last step's box is in paper coordinates and contains the last sample (24, 20).
  paper().getLastUpdateBox(stroke, step);
  EXPECT_LE(step.x, 24);
  EXPECT_GT(step.x + step.w, 24);
  EXPECT_LE(step.y, 20);
  EXPECT_GT(step.y + step.h, 20);

  sBox all;
  // Ending merges the flow image into the layer and leaves flow-image painting.
  ASSERT_TRUE(paper().eventStrokeEnd5(flow(), stroke, all, true));
  EXPECT_FALSE(paper().UseFlowImage());
  EXPECT_FALSE(recorder.isStroking());
  EXPECT_LE(all.x, 20);
  EXPECT_GE(all.x + all.w, 24);
  EXPECT_LE(all.y, 20);
  EXPECT_GT(all.y + all.h, 20);
  // A box in layer coordinates would have started at y 16 and reached lower; the upper limit 40
  // and x above 0 tell them apart.
  EXPECT_LT(all.y + all.h, 40) << "the box is in paper coordinates, not layer ones";
  EXPECT_GT(all.x, 0);

  EXPECT_EQ(doc.Layer(0).Image()->getColor(32, 16), painted);
  // The stroke leaves its coverage cleared, so the next stroke starts from none.
  EXPECT_EQ(flow().Alpha().getColor(32, 16), 0) << "the pencil's coverage is cleared";

  ASSERT_EQ(UndoCount(), undoBefore + 1);
  CUndoData* record = nullptr;
  ASSERT_TRUE(doc.Undo().getTopUndo(record));
  EXPECT_EQ(record->getCmdName(), udcnImageStroke);
  const sBox box = record->getBox();
  // The undo record's box is snapped to a grid of 32 on every edge, such as 0, 0, 64, 32.
  EXPECT_EQ(box.x % 32, 0);
  EXPECT_EQ(box.y % 32, 0);
  EXPECT_EQ(box.w % 32, 0);
  EXPECT_EQ(box.h % 32, 0);

  // Undoing the single record brings back every pixel of the white layer.
  ASSERT_TRUE(doc.Undo1());
  EXPECT_EQ(LayerPixels(doc.Layer(0)), before);
}

// Without the record flag the recorder's mark and the undo count stay as they were, yet the layer
// is still painted.
TEST_F(PaperStroke, WithoutTheRecordFlagTheStrokeLeavesNoPacketAndNoUndoRecord) {
  const uint32_t mark = doc.Mark();
  const int32_t undoBefore = UndoCount();
  ASSERT_TRUE(paper().eventStrokeBegin5(flow(), stroke, 20, 20, 1, false));
  ASSERT_TRUE(paper().eventStrokeAdd5(flow(), stroke, 24, 20, 1, false));
  sBox all;
  ASSERT_TRUE(paper().eventStrokeEnd5(flow(), stroke, all, false));
  EXPECT_EQ(doc.Mark(), mark);
  EXPECT_FALSE(doc.Recorder().isStroking());
  EXPECT_EQ(UndoCount(), undoBefore);
  EXPECT_NE(doc.Layer(0).Image()->getColor(32, 16), kWhite);
}

// The same samples through a manager of its own: the union of the boxes of
// ADraws add-and-step calls of the last sample, in paper coordinates.
sRect ReferenceDrainRect(const std::vector<SStrokeData>& ASamples, const SStrokeData& ALast,
                         int32_t ASmooth, int32_t ADraws, TPoint AViewPos) {
  // Builds its own stroke, pencil and manager on a 64 x 64 image, feeds the samples, then adds and
  // steps the last sample ADraws times. The samples are given in layer coordinates, and each box
  // is turned back to paper coordinates by subtracting AViewPos.
  TStroke stroke;
  stroke.SetDrawColor(kBlue);
  CPenRender5 render(&stroke, true);
  SetupPencil(render);
  CStrokeMngr5 mngr(&stroke, &render);
  mngr.setParam(StrokeParam(ASmooth));
  TMTC image(64, 64);
  TChannel channel(64, 64);
  EXPECT_TRUE(mngr.InitStroke(0, &image, &channel, &stroke));
  EXPECT_TRUE(mngr.start(ASamples.front(), nullptr, 0, 0, 0));
  for (size_t i = 1; i < ASamples.size(); ++i) {
    mngr.add(ASamples[i]);
    mngr.stroker();
  }
  // Starts empty and is replaced by the first box rather than unioned with the origin.
  sRect all{{{0, 0, 0, 0}}};
  for (int32_t i = 0; i < ADraws; ++i) {
    mngr.add(ALast);
    mngr.stroker();
    sBox box;
    mngr.getUpdateBox(box);
    const sRect r =
        SBoxToSRect(sBox{{{box.x - AViewPos.x, box.y - AViewPos.y, box.w, box.h}}});
    // Union by extending each edge outward, so the result covers every box drawn while draining.
    all = i == 0 ? r
                 : sRect{{{std::min(all.x0, r.x0), std::min(all.y0, r.y0), std::max(all.x1, r.x1),
                           std::max(all.y1, r.y1)}}};
  }
  return all;
}

// With smoothing 2, a pressure-0 add lifts the pen and enters the sample three times in one call,
// where a normal add enters it once.
TEST_F(PaperStroke, PenLiftDrainsTheSmoothingQueueAndLeavesTheUnionOfTheBoxes) {
  TPaperTestHooks::Strokes(paper()).strokeMngr5->setParam(StrokeParam(2));
  ASSERT_TRUE(paper().eventStrokeBegin5(flow(), stroke, 10, 20, 1, false));
  ASSERT_TRUE(paper().eventStrokeAdd5(flow(), stroke, 14, 20, 1, false));
  ASSERT_TRUE(paper().eventStrokeAdd5(flow(), stroke, 18, 22, 1, false));
  const int32_t added = TPaperTestHooks::Strokes(paper()).strokeMngr5->smoother().getDataCount();
  ASSERT_TRUE(paper().eventStrokeAdd5(flow(), stroke, 22, 24, 0, false));
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr5->smoother().getDataCount(), added + 3);

  // The paper samples (10, 20) through (22, 24) shifted by (10, -4) into layer coordinates for the
  // reference manager.
  const std::vector<SStrokeData> samples{{20, 16, 1}, {24, 16, 1}, {28, 18, 1}};
  const sRect expected = ReferenceDrainRect(samples, SStrokeData{32, 20, 0}, 2, 3, {10, -4});
  const sRect got = paper().LastUpdateRect();
  // The paper's update rect is clipped to the 64 x 64 document, so the reference is clipped the
  // same way before comparing.
  EXPECT_EQ(got.x0, std::max(expected.x0, 0));
  EXPECT_EQ(got.y0, std::max(expected.y0, 0));
  EXPECT_EQ(got.x1, std::min(expected.x1, 64));
  EXPECT_EQ(got.y1, std::min(expected.y1, 64));
  sBox all;
  EXPECT_TRUE(paper().eventStrokeEnd5(flow(), stroke, all, false));
}

// A pressure of 0.0001 does not count as a lift: the add enters one sample and drains nothing.
TEST_F(PaperStroke, ANearlyLiftedPenDrawsOnce) {
  TPaperTestHooks::Strokes(paper()).strokeMngr5->setParam(StrokeParam(2));
  ASSERT_TRUE(paper().eventStrokeBegin5(flow(), stroke, 10, 20, 1, false));
  const int32_t added = TPaperTestHooks::Strokes(paper()).strokeMngr5->smoother().getDataCount();
  ASSERT_TRUE(paper().eventStrokeAdd5(flow(), stroke, 22, 24, 0.0001f, false));
  EXPECT_EQ(TPaperTestHooks::Strokes(paper()).strokeMngr5->smoother().getDataCount(), added + 1);
  sBox all;
  EXPECT_TRUE(paper().eventStrokeEnd5(flow(), stroke, all, false));
}

// The first stroke leaves the flow image bound to layer 0.
TEST_F(PaperStroke, ASecondStrokeOnTheSameLayerBindsWithoutCopying) {
  ASSERT_TRUE(paper().eventStrokeBegin5(flow(), stroke, 20, 20, 1, false));
  ASSERT_TRUE(paper().eventStrokeAdd5(flow(), stroke, 24, 20, 1, false));
  sBox all;
  ASSERT_TRUE(paper().eventStrokeEnd5(flow(), stroke, all, false));

  // Changed behind the flow image's back: a copy would bring it in.
  doc.Paint(0, sBox{{{0, 0, 4, 4}}}, 0xFF00FF00u);
  // A second begin on the same layer keeps that binding, so the green patch painted straight into
  // the layer does not appear in the flow image.
  ASSERT_TRUE(paper().eventStrokeBegin5(flow(), stroke, 40, 40, 1, false));
  EXPECT_EQ(flow().Image().getColor(1, 1), kWhite);
  EXPECT_EQ(flow().LayerIndex(), 0);
  ASSERT_TRUE(paper().eventStrokeAdd5(flow(), stroke, 44, 40, 1, false));
  ASSERT_TRUE(paper().eventStrokeEnd5(flow(), stroke, all, false));
}

// At level 4 one recorded stroke also ends in the layer and adds exactly one undo record; the
// end's return value is not checked here.
TEST_F(PaperStroke, LevelFourStrokeEndsInTheLayerWithOneStrokeRecord) {
  ASSERT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr4));
  const int32_t undoBefore = UndoCount();
  ASSERT_TRUE(paper().eventStrokeBegin4(flow(), stroke, 20, 20, 1, true));
  EXPECT_TRUE(paper().UseFlowImage());
  EXPECT_TRUE(paper().eventStrokeAdd4(flow(), stroke, 24, 20, 1, true));
  EXPECT_TRUE(doc.Recorder().isStroking());
  sBox all;
  paper().eventStrokeEnd4(flow(), stroke, all, true);
  EXPECT_FALSE(paper().UseFlowImage());
  EXPECT_FALSE(doc.Recorder().isStroking());
  EXPECT_EQ(UndoCount(), undoBefore + 1);
}

// Level 1 uses the unsuffixed EventStroke calls; they still paint through the flow image but write
// nothing to the recorder even with the record flag.
TEST_F(PaperStroke, PaintLevelOneRecordsNothing) {
  ASSERT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr1));
  const uint32_t mark = doc.Mark();
  ASSERT_TRUE(paper().EventStrokeBegin(flow(), stroke, 20, 20, 1, true));
  EXPECT_TRUE(paper().UseFlowImage());
  sBox step;
  (void)paper().EventStrokeAdd(flow(), stroke, 24, 20, 1, nullptr, true, &step);
  sBox all;
  (void)paper().EventStrokeEnd(flow(), stroke, all, true);
  EXPECT_FALSE(paper().UseFlowImage());
  EXPECT_EQ(doc.Mark(), mark);
  EXPECT_FALSE(doc.Recorder().isStroking());
}

}  // namespace

namespace {

// A begin followed at once by an end puts no dab: the box is empty and the pixels stay as they
// were.
TEST_F(PaperStroke, AStrokeThatPutsNoDabKeepsTheHistory) {
  ASSERT_TRUE(paper().eventStrokeBegin5(flow(), stroke, 20, 20, 1, true));
  ASSERT_TRUE(paper().eventStrokeAdd5(flow(), stroke, 24, 20, 1, true));
  sBox all;
  ASSERT_TRUE(paper().eventStrokeEnd5(flow(), stroke, all, true));
  const std::vector<Cardinal> painted = LayerPixels(doc.Layer(0));
  ASSERT_TRUE(paper().eventStrokeBegin5(flow(), stroke, 20, 20, 1, true));
  sBox none;
  (void)paper().eventStrokeEnd5(flow(), stroke, none, true);
  EXPECT_EQ(none.w, 0);
  // The empty stroke still adds an undo record (two in all), and undoing it removes that record
  // while the first stroke's pixels stay.
  EXPECT_EQ(UndoCount(), 2);
  EXPECT_FALSE(paper().UseFlowImage());
  EXPECT_EQ(LayerPixels(doc.Layer(0)), painted);
  ASSERT_TRUE(doc.Undo1());
  EXPECT_EQ(LayerPixels(doc.Layer(0)), painted);
  EXPECT_EQ(UndoCount(), 1);
}

}  // namespace

namespace {

// A recorded begin writes the engine's stroke parameters, pen radius and draw colour into the
// recorder's state cache before any sample.
TEST_F(PaperStroke, RecordedBeginWritesTheEnginesStates) {
  TPaperTestHooks::Strokes(paper()).strokeMngr5->setParam(StrokeParam(2));
  ASSERT_TRUE(paper().eventStrokeBegin5(flow(), stroke, 20, 20, 1, true));
  ASSERT_TRUE(doc.Recorder().isStroking());
  const SEvStateCache& cache = *doc.Recorder().stateCache;
  EXPECT_EQ(cache.pen5StrokeParam.smooth, 2);
  EXPECT_EQ(cache.pen5StrokeParam.interpolateType, iptLinear);
  EXPECT_EQ(cache.pen5Param.radius, uint16_t(render.getPenParam().radius));
  EXPECT_EQ(cache.penAttr.color[0], 0xFF) << "the stroke's blue draw colour";
  EXPECT_EQ(cache.penAttr.color[2], 0x00);
  sBox all;
  (void)paper().eventStrokeEnd5(flow(), stroke, all, true);
}

}  // namespace

namespace {

// At level 2 the answer comes from the draw mode alone, true only for DM_PEN and DM_BLUR2.
TEST_F(PaperStroke, OldLevelsTurnCoverageIntoColourOnlyForThePenAndTheSecondBlur) {
  ASSERT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr2));
  struct Case {
    TDrawMode mode;
    bool alpha;
  };
  const Case cases[] = {
      {.mode = DM_PEN, .alpha = true},       {.mode = DM_WC, .alpha = false},
      {.mode = DM_BLUR, .alpha = false},     {.mode = DM_ERASE, .alpha = false},
      {.mode = DM_BLUR2, .alpha = true},     {.mode = DM_AIRBRUSH, .alpha = false},
      {.mode = DM_RUBPEN, .alpha = false},   {.mode = DM_DARKEN, .alpha = false},
      {.mode = DM_LIGHTEN, .alpha = false},
  };
  for (const Case& c : cases) {
    stroke.m_drawMode = c.mode;
    EXPECT_EQ(paper().isUsingAlphaPaint(stroke), c.alpha) << int(c.mode);
  }
  // The newer levels ask the renderer of their engine.
  ASSERT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr5));
  stroke.m_drawMode = DM_WC;
  EXPECT_TRUE(paper().isUsingAlphaPaint(stroke));
  render.changeMode(PRMODE_Std, PSMODE_Std, 0, 0);
  EXPECT_FALSE(paper().isUsingAlphaPaint(stroke));
}

// At level 2 a watercolour update leaves the flow image as it is, while a pen update blends the
// coverage in. The paper box (0, 4, 8, 8) covers layer x 10 to 17, so layer x 12 changes and x 8
// does not.
TEST_F(PaperStroke, WatercolourAtLevelTwoLeavesTheFlowImageToItsDabs) {
  ASSERT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr2));
  stroke.m_drawMode = DM_WC;
  (void)flow().Alpha().fillBox(0, 0, 32, 32, 255);
  paper().updateFlowBox(flow(), stroke, sBox{{{0, 4, 8, 8}}});
  EXPECT_EQ(flow().Image().getColor(12, 0), kWhite);
  stroke.m_drawMode = DM_PEN;
  paper().updateFlowBox(flow(), stroke, sBox{{{0, 4, 8, 8}}});
  EXPECT_NE(flow().Image().getColor(12, 0), kWhite) << "paper (2, 4) is layer (12, 0)";
  EXPECT_EQ(flow().Image().getColor(8, 0), kWhite);
}

// Partial coverage of 100 blended twice gives the same pixel, so a second pass does not compound
// onto the first.
TEST_F(PaperStroke, RepeatedBlendsOfTheSameCoverageGiveTheSamePixels) {
  (void)flow().Alpha().fillBox(0, 0, 16, 16, 100);
  const sBox box{{{0, 0, 16, 16}}};
  ASSERT_TRUE(paper().flowBltAlphaStd(flow(), stroke, box));
  const Cardinal once = flow().Image().getColor(5, 5);
  EXPECT_NE(once, kWhite);
  ASSERT_TRUE(paper().flowBltAlphaStd(flow(), stroke, box));
  EXPECT_EQ(flow().Image().getColor(5, 5), once);
}

// Full coverage through the erase mask takes the pixel's alpha to 0, and the global pixel-mix
// function is the same afterwards as before.
TEST_F(PaperStroke, EraseMaskLowersAlphaAndPutsTheMixBack) {
  const fptrPixelPut4core before = GetCurrentPixelMix32();
  (void)flow().Alpha().fillBox(0, 0, 16, 16, 255);
  ASSERT_TRUE(paper().flowBltAlphaEraseMask(flow(), stroke, sBox{{{0, 0, 16, 16}}}));
  EXPECT_EQ(flow().Image().getColor(5, 5) >> 24, 0u);
  EXPECT_EQ(GetCurrentPixelMix32(), before);
}

// The second blur turns coverage into the mean of the layer's 3 x 3
// neighbours: across a black and white edge full coverage gives a third and
// two thirds of white, and no coverage the layer's own pixel.
TEST_F(PaperStroke, TheSecondBlurAtLevelTwoAveragesTheLayerUnderTheCoverage) {
  // The layer is black for x 0 to 7 and white beyond, with full coverage on x 4 to 11. Pixel x 7
  // averages columns 6, 7 and 8, giving 255/3 = 0x55 of white, and x 8 gives 2 x 255/3 = 0xAA.
  // Without coverage, x 2 and x 14 keep their own pixel.
  ASSERT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr2));
  doc.Paint(0, sBox{{{0, 0, 8, 16}}}, 0xFF000000u);
  (void)flow().Alpha().fillBox(0, 0, 16, 16, 0);
  (void)flow().Alpha().fillBox(4, 0, 8, 16, 255);
  const sBox box{{{0, 0, 16, 16}}};
  stroke.m_drawMode = DM_BLUR2;
  ASSERT_TRUE(paper().flowBltAlphaQR2(flow(), stroke, box));
  EXPECT_EQ(flow().Image().getColor(2, 5), 0xFF000000u);
  EXPECT_EQ(flow().Image().getColor(6, 5), 0xFF000000u);
  EXPECT_EQ(flow().Image().getColor(7, 5), 0xFF555555u);
  EXPECT_EQ(flow().Image().getColor(8, 5), 0xFFAAAAAAu);
  EXPECT_EQ(flow().Image().getColor(9, 5), kWhite);
  EXPECT_EQ(flow().Image().getColor(14, 5), kWhite);

  // Other draw modes, and a stroke whose layer is gone, blend nothing.
  stroke.m_drawMode = DM_WC;
  EXPECT_FALSE(paper().flowBltAlphaQR2(flow(), stroke, box));
  stroke.SetDrawLayer(7);
  EXPECT_FALSE(paper().flowBltAlphaBlur2(flow(), stroke, box));
}

// The erase mask and the stroke's background follow the mode of the stroke's
// own layer; a layer that is gone counts as a standard one.
TEST_F(PaperStroke, TheStrokesLayerModeIsThatOfItsDrawLayer) {
  // getStrokeLM follows layer 0's mode each time it is changed, and falls back to LM_STD once the
  // stroke names layer 7.
  doc.Layer(0).SetMode(LM_SCR);
  EXPECT_EQ(paper().getStrokeLM(stroke), LM_SCR);
  doc.Layer(0).SetMode(LM_STD);
  EXPECT_EQ(paper().getStrokeLM(stroke), LM_STD);
  stroke.SetDrawLayer(7);
  EXPECT_EQ(paper().getStrokeLM(stroke), LM_STD);
  stroke.SetDrawLayer(0);
}

// A new layer is added and the flow image set back to layer 0. A stroke naming the new layer then
// rebinds the flow image to it and copies in its pixels, including mipmap level 1.
TEST_F(PaperStroke, AStrokeOnAnotherLayerCopiesThatLayerIn) {
  ASSERT_TRUE(paper().eventLayerAdd(doc.Flow(), LM_STD, false));
  const int32_t top = paper().ActiveLayer();
  ASSERT_NE(top, 0);
  ASSERT_TRUE(paper().SetFlow(flow(), 0, false));
  doc.Paint(top, sBox{{{0, 0, 4, 4}}}, 0xFF00FF00u);
  stroke.SetDrawLayer(top);
  ASSERT_TRUE(paper().eventStrokeBegin5(flow(), stroke, 40, 40, 1, false));
  EXPECT_EQ(flow().LayerIndex(), top);
  EXPECT_EQ(flow().Image().getColor(1, 1), 0xFF00FF00u);
  EXPECT_EQ(flow().GetMipmapImage(1).getColor(0, 0), 0xFF00FF00u);
  sBox all;
  (void)paper().eventStrokeEnd5(flow(), stroke, all, false);
}

// Level 1 is entered with a selection and transparent pixels so that leaving it can be seen to
// drop the selection and force alpha to 255 in the layer and the flow image. Leaving it also
// restores the undo manager and remakes level 5 with its manager.
TEST_F(PaperStroke, LeavingLevelOneMakesEverythingOpaqueAndRestoresTheDocumentUndo) {
  paper().closePaintModeQR5();
  ASSERT_TRUE(paper().switchPaintLevel(PAINT_LEVEL_Qr1));
  TPaperTestHooks::Select(paper()) = TSelectMng::Create(8, 8);
  doc.Paint(0, sBox{{{0, 0, 4, 4}}}, 0x00123456u);
  paper().changePaintModeQR1toQR2();
  EXPECT_EQ(paper().Select(), nullptr);
  EXPECT_NE(paper().__getUndoMngr(), nullptr);
  EXPECT_EQ(doc.Layer(0).Image()->getColor(1, 1) >> 24, 255u);
  EXPECT_EQ(flow().Image().getColor(1, 1) >> 24, 255u);
  EXPECT_EQ(TPaperTestHooks::MaxPaintLevel(paper()), PAINT_LEVEL_Qr5);
  EXPECT_NE(TPaperTestHooks::Strokes(paper()).strokeMngr5, nullptr);
}

// The level-4 influence switch on the paper is passed straight to the version-4 manager's
// FIsInfluenceOpaque, both off and on.
TEST_F(PaperStroke, TheLevelFourInfluenceSwitchReachesItsManager) {
  paper().SetInfluenceOpaqueStroke4(false);
  EXPECT_FALSE(TPaperTestHooks::Strokes(paper()).strokeMngr4->FIsInfluenceOpaque);
  paper().SetInfluenceOpaqueStroke4(true);
  EXPECT_TRUE(TPaperTestHooks::Strokes(paper()).strokeMngr4->FIsInfluenceOpaque);
}

}  // namespace
