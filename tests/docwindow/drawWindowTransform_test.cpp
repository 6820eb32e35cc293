/*
 * Tests the draw window's free transform, from starting a selection or layer transform through
 * drags, flips, keys, hover cursors and the apply, cancel and close questions, down to the frame
 * drawn on the view and the merge thread's transform pass. STransformWindow builds each document
 * with two filled layers above the background. RecordingTools and AnsweringSurface stand in for
 * the tool window and the surface: they log what the window tells them and give fixed answers to
 * its questions. Drag tests run a second, identical window through the paper's own calls, compare
 * the two documents, then replay the window's recorded events and compare again. The merge tests
 * drive a TWindowMerge against SMergeWindow and watch each band's level and sampling through a
 * band observer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/docwindow/cursorNumbers.h"
#include "main/docwindow/drawWindow.h"
#include "main/docwindow/mergeThread.h"
#include "main/docwindow/uiCallQueue.h"
#include "main/docwindow/viewOverlays.h"
#include "main/events/eventMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperTestHooks.h"
#include "main/raster/imkit.h"
#include "main/raster/rectConvert.h"
#include "main/raster/ttc.h"
#include "main/raster/tmtc.h"
#include "main/raster/vclUtil.h"
#include "main/raster/warning.h"
#include "main/transform/selectTransform.h"
#include "tests/docwindow/mergeThreadTestSupport.h"
#include "tests/replay/sameDocumentReplay.h"

namespace drawWindowTransform_test {

// Document size; both blocks, (8, 6)-(30, 26) and (20, 14)-(44, 40), lie inside it, and the frame
// tests rely on those corners.
constexpr int32_t kW = 64;
constexpr int32_t kH = 48;

// The tool window and the main window as the transform tells them.
class RecordingTools : public IDrawWindowTools {
 public:
  // The window reads this when a transform starts and writes the transform's kind; the tests
  // preset it to check that the old kind is kept in FLastToolSubKind and given back at the end.
  [[nodiscard]] TToolSubKind ToolSubMode() const override { return subKind; }
  void SetToolSubMode(TToolSubKind ASubKind) override { subKind = ASubKind; }
  void EndRulerEdit() override { log.push_back("EndRulerEdit"); }
  // Logged so the start test can check the order EndRulerEdit, InitTransformParam,
  // UpdateTransformViews(mask).
  void InitTransformParam(const sFPos& AAnchor) override {
    anchor = AAnchor;
    log.push_back("InitTransformParam");
  }
  void setTransDat(const sFPos& AAnchor) override { anchor = AAnchor; }
  void setTransScale(Single AWidth, Single AHeight) override {
    scaleW = AWidth;
    scaleH = AHeight;
  }
  void setTransAngle(Single ADegrees) override { angle = ADegrees; }
  [[nodiscard]] Single FreeTransformRotation() const override { return rotation; }
  void SetFreeTransformRotation(Single ADegrees) override { rotation = ADegrees; }
  void UpdateTransformViews(bool AMask) override {
    log.push_back(AMask ? "UpdateTransformViews(mask)" : "UpdateTransformViews");
  }
  void SetStatusHint(const std::string& AText) override { hint = AText; }

  // The anchor (-1, -1) and the hint "unset" let a test tell whether the window wrote them at all.
  TToolSubKind subKind = tskDrawLocus;
  sFPos anchor{-1, -1};
  Single scaleW = 0, scaleH = 0, angle = 0, rotation = 0;
  std::string hint = "unset";
  std::vector<std::string> log;
};

// Gives AskTransformEnd a fixed answer and records the question; the close test uses 2 as Cancel,
// 7 as No and 6 as Yes.
class AnsweringSurface : public IDrawWindowSurface {
 public:
  int32_t AskTransformEnd(const STransformEndQuestion& AQuestion) override {
    asked = AQuestion;
    return answer;
  }
  // The arrow key test sets ssShift here to check that Shift still moves by one pixel.
  [[nodiscard]] uint32_t heldModifiers() const override { return held; }
  [[nodiscard]] bool spaceHeld() const override { return space; }
  void SetCursor(const SDrawWindowCursor& ACursor) override { cursor = ACursor; }

  STransformEndQuestion asked;
  int32_t answer = 2;
  uint32_t held = 0;
  bool space = false;
  SDrawWindowCursor cursor;
};

// A window on a kW x kH document with two recorded layers above the
// background: a red block on layer 1 and a blue one on layer 2.
struct STransformWindow {
  // Paint mode is started before the blocks so their fills are recorded events; the modified flag
  // is cleared last so tests such as the cancel test can expect an unmodified document.
  STransformWindow() {
    window = std::make_unique<TDrawWindow>(settings);
    window->SetSurface(surface);
    window->SetTools(tools);
    TPaper& p = paper();
    EXPECT_TRUE(p.eventEditCreate("doc", p.FlowImage(), kW, kH, 72, false, false));
    EXPECT_TRUE(p.startPaintModeQR5());
    Block(0xFFFF0000u, sFPos{8, 6}, sFPos{30, 26});
    Block(0xFF0000FFu, sFPos{20, 14}, sFPos{44, 40});
    (void)window->setModified(false);
  }
  // Each call creates a new layer, which becomes active, so the red block lands on layer 1 and the
  // blue one on layer 2; the deselect leaves no selection for the next step.
  void Block(Cardinal AColor, sFPos AP0, sFPos AP1) {
    TPaper& p = paper();
    EXPECT_TRUE(window->createLayer(LM_STD));
    EXPECT_TRUE(p.eventSelectRect(p.FlowImage(), 1, AP0, AP1, matNew, true));
    EXPECT_TRUE(window->doSelectFill(p.ActiveLayer(), AColor, true, true));
    EXPECT_TRUE(window->doDeselectAll());
  }
  void SelectRect(sFPos AP0, sFPos AP1) {
    TPaper& p = paper();
    ASSERT_TRUE(p.eventSelectRect(p.FlowImage(), 1, AP0, AP1, matNew, true));
  }
  // Layers 1 and 2 only, not the background at 0; the frame then spans both blocks, x 8 to 44 and
  // y 6 to 40.
  void SelectBothLayers() {
    paper().selectLayers(1, 2);
    ASSERT_EQ(paper().selectedLayerIndexList().size(), 2u);
  }
  TPaper& paper() { return *window->paper(); }
  TDrawWindow& w() { return *window; }
  TSelectTransform* engine() { return paper().FreeTransformer(); }
  // The view point of a paper point.
  TPoint View(sFPos APaper) {
    const sFPos v = window->paperToView(APaper);
    return TPoint{int32_t(std::lround(v.x)), int32_t(std::lround(v.y))};
  }
  // Drags on the direct document are given the paper points this returns for the window's rounded
  // view points, so both documents see the same positions.
  sFPos Paper(TPoint AView) {
    return window->viewToPaper(sFPos{Single(AView.x), Single(AView.y)});
  }
  // Changes one flag of the state and writes the whole state back, so other held buttons stay as
  // they were.
  void SetButton(TDrawWindowStateFlag AFlag, bool AOn) {
    TDrawWindowState st = window->DrawWindowState();
    if (AOn)
      st.set(AFlag);
    else
      st.clear(AFlag);
    window->SetDrawWindowState(st);
  }
  // A drag of the window's handlers from a to b, as the drag mode runs it.
  void Drag(TPoint a, TPoint b) {
    SetButton(stLBtn, true);
    window->transformDragStart(0, a);
    window->Input().FLastpos = a;
    window->transformDrag(0, b);
    window->transformDragEnd(0, b);
  }
  CEventMngr& recorder() { return *paper().__getEventMngr(); }

  SRenderSettings settings;
  AnsweringSurface surface;
  RecordingTools tools;
  std::unique_ptr<TDrawWindow> window;
};

// The same drag given to the document's run directly.
void DirectDrag(TPaper& p, const sFPos& a, const sFPos& b, Single ACatch) {
  ASSERT_TRUE(p.doTransformDragStart(a, csNone, ACatch));
  ASSERT_TRUE(p.doTransformDrag(b));
  ASSERT_TRUE(p.doTransformDragEnd());
}

// pushEventFin closes the recording before replay. The early return skips the replay comparison
// when the replay already failed fatally.
void ExpectSameAsDirectAndReplayed(STransformWindow& AWindow, STransformWindow& ADirect) {
  testsupport::ExpectTheRecordedDocument(ADirect.paper(), AWindow.paper());
  ASSERT_TRUE(AWindow.recorder().pushEventFin());
  testsupport::CControlReplay play;
  testsupport::ReplayRecorded(play, AWindow.recorder(), false);
  if (::testing::Test::HasFatalFailure()) return;
  testsupport::ExpectTheRecordedDocument(play.paper(), AWindow.paper());
}


// ---------------------------------------------------------------------------
// Start

TEST(DrawWindowTransform, SelectionTransformStartsInTheSelectionDragModeWithItsMenu) {
  STransformWindow s;
  // With no selection nothing starts, and the menu is disabled with no item checked.
  EXPECT_FALSE(s.w().transformSelect()) << "no selection: nothing starts";
  EXPECT_FALSE(s.w().isFreeTransform());
  EXPECT_FALSE(s.w().PopupTransformMenuPopup().Enabled) << "every item disabled";
  EXPECT_EQ(s.w().PopupTransformMenuPopup().Checked, -1);
  EXPECT_FALSE(s.w().PopupTransformMenuClick(1));
  EXPECT_TRUE(s.tools.log.empty());

  // Preset so the end of the test can check that this tool comes back.
  s.tools.subKind = tskSelectRectangle;
  s.SelectRect(sFPos{10, 10}, sFPos{30, 20});
  ASSERT_TRUE(s.w().transformSelect());
  EXPECT_TRUE(s.w().isFreeTransform());
  EXPECT_EQ(s.tools.subKind, tskTransformSelection);
  EXPECT_EQ(s.w().FLastToolSubKind, tskSelectRectangle);
  EXPECT_TRUE(s.w().TransformMenuInstalled());
  EXPECT_EQ(s.tools.log, (std::vector<std::string>{"EndRulerEdit", "InitTransformParam",
                                                    "UpdateTransformViews(mask)"}));
  ASSERT_NE(s.engine(), nullptr);
  EXPECT_FLOAT_EQ(s.tools.anchor.x, s.engine()->getMarkerPoints(mtAnchor).x);
  EXPECT_FLOAT_EQ(s.tools.anchor.y, s.engine()->getMarkerPoints(mtAnchor).y);
  // The selection spans x 10 to 30, so the anchor at its centre lies near 20.
  EXPECT_GT(s.tools.anchor.x, 19.0f);
  EXPECT_LT(s.tools.anchor.x, 22.0f);
  EXPECT_TRUE(s.paper().isTransformSelection());

  const TDrawWindow::STransformMenuState menu = s.w().PopupTransformMenuPopup();
  EXPECT_TRUE(menu.Enabled);
  EXPECT_EQ(menu.Checked, int32_t(tmFreeTransform));
  // -1 and 6 are refused; tag 2 is accepted and checks tmSkew.
  for (int32_t tag : {-1, 6}) EXPECT_FALSE(s.w().PopupTransformMenuClick(tag));
  EXPECT_TRUE(s.w().PopupTransformMenuClick(2));
  EXPECT_EQ(s.w().PopupTransformMenuPopup().Checked, int32_t(tmSkew));

  // Cancelled: the selection as it was, the tool back.
  s.w().transformEnd(false);
  EXPECT_FALSE(s.w().isFreeTransform());
  EXPECT_EQ(s.tools.subKind, tskSelectRectangle);
  EXPECT_EQ(s.engine(), nullptr);
  EXPECT_FALSE(s.w().TransformMenuInstalled());
}

TEST(DrawWindowTransform, LayerTransformStartsOnTwoLayersAndASecondStartOnlyChangesTheMode) {
  STransformWindow s;
  s.SelectBothLayers();
  s.tools.subKind = tskLayerDragMove;
  ASSERT_TRUE(s.w().transformLayer(tmScale));
  // The layer transform switches the tool to tskTransformSelectionWithLayer and remembers the
  // drag-move tool it replaced.
  EXPECT_EQ(s.tools.subKind, tskTransformSelectionWithLayer);
  EXPECT_EQ(s.w().FLastToolSubKind, tskLayerDragMove);
  TSelectTransform* first = s.engine();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(s.paper().isTransformImage());
  // The frame spans both blocks, the anchor at its centre.
  EXPECT_FLOAT_EQ(s.tools.anchor.x, first->getMarkerPoints(mtAnchor).x);
  EXPECT_FLOAT_EQ(s.tools.anchor.y, first->getMarkerPoints(mtAnchor).y);
  // The frame's x runs from 8 to 44, so the centre anchor is at 26.
  EXPECT_GT(s.tools.anchor.x, 25.0f);
  EXPECT_LT(s.tools.anchor.x, 28.0f);
  EXPECT_EQ(s.w().PopupTransformMenuPopup().Checked, int32_t(tmScale));

  // A second start while running keeps the same engine and FLastToolSubKind and changes only the
  // checked mode.
  ASSERT_TRUE(s.w().transformLayer(tmRotate));
  EXPECT_EQ(s.engine(), first) << "the running transform kept";
  EXPECT_EQ(s.w().PopupTransformMenuPopup().Checked, int32_t(tmRotate));
  EXPECT_EQ(s.w().FLastToolSubKind, tskLayerDragMove);
  s.w().transformEnd(false);
  EXPECT_EQ(s.tools.subKind, tskLayerDragMove);
}

TEST(DrawWindowTransform, LayerTransformWarnsForEmptyLayers) {
  STransformWindow s;
  // The new empty layer is the active one, so the transform has nothing to take and warns instead
  // of starting.
  ASSERT_TRUE(s.w().createLayer(LM_STD));
  WarningCollector warnings;
  EXPECT_FALSE(s.w().transformLayer(tmScale));
  EXPECT_EQ(warnings.messages(),
            std::vector<std::string>{"レイヤー内に何も含まれていないため変形できません。"});
  EXPECT_FALSE(s.w().isFreeTransform());
  EXPECT_EQ(s.engine(), nullptr);
}

// ---------------------------------------------------------------------------
// Drags, flips, apply and cancel: the same pixels as the document's run, and
// the recorded event replays to them.

TEST(DrawWindowTransform, CornerDragOfTwoLayersAppliesAsTheDocumentRunAndReplays) {
  // s goes through the window's handlers and d through the document's own calls; both start from
  // the same document.
  STransformWindow s, d;
  s.SelectBothLayers();
  d.SelectBothLayers();
  ASSERT_TRUE(s.w().transformLayer(tmFreeTransform));
  ASSERT_TRUE(d.paper().doSelectedLayersTransform(tmFreeTransform));
  // The bottom-right corner (44, 40) pulled to (52, 44).
  const TPoint a = s.View(sFPos{44, 40});
  const TPoint b = s.View(sFPos{52, 44});
  s.Drag(a, b);
  EXPECT_FALSE(s.w().DrawWindowState().has(stLBtn));
  EXPECT_GT(s.tools.scaleW, 100.0f);
  // d gets s's conversions of the view points, and the catch distance follows s's zoom.
  DirectDrag(d.paper(), s.Paper(a), s.Paper(b), Single(10.0 / s.w().zoom()));
  // The drag leaves a convex frame, so the hint is cleared.
  EXPECT_EQ(s.tools.hint, "");
  s.w().transformEnd(true);
  EXPECT_FALSE(s.w().isFreeTransform());
  EXPECT_TRUE(s.paper().Modified());
  ASSERT_TRUE(d.paper().doTransformEnd(true));
  ExpectSameAsDirectAndReplayed(s, d);
}

TEST(DrawWindowTransform, SelectionRotateAndFlipApplyAsTheDocumentRunAndReplay) {
  STransformWindow s, d;
  for (STransformWindow* x : {&s, &d}) x->SelectRect(sFPos{12, 8}, sFPos{36, 30});
  ASSERT_TRUE(s.w().transformSelect());
  ASSERT_TRUE(d.paper().doSelectTransform(mmAnisotropic));
  // Rotation by a drag outside the frame (free-transform mode), then a flip.
  const TPoint a = s.View(sFPos{50, 44});
  const TPoint b = s.View(sFPos{36, 50});
  s.Drag(a, b);
  DirectDrag(d.paper(), s.Paper(a), s.Paper(b), Single(10.0 / s.w().zoom()));
  EXPECT_EQ(s.engine()->transformCommand(), tcRotate);
  EXPECT_NE(s.tools.angle, 0.0f);
  s.w().TransformFlipLR();
  ASSERT_TRUE(d.paper().doTransformFlipLR());
  s.w().transformEnd(true);
  ASSERT_TRUE(d.paper().doTransformEnd(true));
  ExpectSameAsDirectAndReplayed(s, d);
}

TEST(DrawWindowTransform, LayerFlipTBThenCancelLeavesTheDocumentAsItWas) {
  STransformWindow s;
  s.SelectBothLayers();
  const testsupport::SReplayPicture before = testsupport::ReplayPicture(s.paper());
  // Event count and picture are taken before the start, so the cancel must leave both untouched.
  const uint32_t events = s.recorder().getEventCnt();
  ASSERT_TRUE(s.w().transformLayer(tmScale));
  s.w().TransformFlipTB();
  s.w().transformEnd(false);
  EXPECT_EQ(s.recorder().getEventCnt(), events);
  EXPECT_TRUE(testsupport::ReplayPicture(s.paper()) == before);
  EXPECT_FALSE(s.paper().Modified());
}

TEST(DrawWindowTransform, TurnsOverASelectionStartALayerTransformAndTurnIt) {
  STransformWindow s;
  s.SelectRect(sFPos{10, 10}, sFPos{30, 20});
  s.tools.rotation = 0;
  // With a selection present, the turn starts a transform in rotate mode and sets the rotation to
  // -90.
  ASSERT_TRUE(s.w().RotateLayers270());
  EXPECT_TRUE(s.w().isFreeTransform());
  EXPECT_EQ(s.w().PopupTransformMenuPopup().Checked, int32_t(tmRotate));
  EXPECT_FLOAT_EQ(s.tools.rotation, -90.0f);
  // Turning a running transform adds to the current value: -90 plus 180 gives 90.
  ASSERT_TRUE(s.w().RotateLayers180()) << "a running transform is turned";
  EXPECT_FLOAT_EQ(s.tools.rotation, 90.0f);
  s.w().transformEnd(false);
}

// ---------------------------------------------------------------------------
// The end

TEST(DrawWindowTransform, ConcaveFrameWarnsOnApplyAndKeepsRunningCancelNeverChecks) {
  STransformWindow s;
  s.SelectBothLayers();
  ASSERT_TRUE(s.w().transformLayer(tmDistort));
  // The top-left corner pulled past the frame's centre: a dent.
  s.Drag(s.View(sFPos{8, 6}), s.View(sFPos{34, 30}));
  ASSERT_FALSE(s.engine()->transformPointsIsConvex());
  EXPECT_EQ(s.tools.hint, "凹みのある形には変形できません。");
  const uint32_t events = s.recorder().getEventCnt();
  WarningCollector warnings;
  // Apply on a concave frame warns, records no event, clears the hint and keeps the transform
  // running.
  s.w().transformEnd(true);
  EXPECT_EQ(warnings.messages(), std::vector<std::string>{"凹みのある形には変形できません。"});
  EXPECT_TRUE(s.w().isFreeTransform());
  EXPECT_NE(s.engine(), nullptr);
  EXPECT_EQ(s.recorder().getEventCnt(), events);
  EXPECT_EQ(s.tools.hint, "");
  warnings.clear();
  // Cancel does not check the shape, so no warning is raised.
  s.w().transformEnd(false);
  EXPECT_TRUE(warnings.messages().empty());
  EXPECT_FALSE(s.w().isFreeTransform());
  EXPECT_EQ(s.recorder().getEventCnt(), events);
}

TEST(DrawWindowTransform, EndWithAButtonHeldOnlyClearsTheHintAndTheMenu) {
  for (TDrawWindowStateFlag button : {stLBtn, stRBtn, stMBtn}) {
    STransformWindow s;
    s.SelectBothLayers();
    ASSERT_TRUE(s.w().transformLayer(tmScale));
    s.tools.hint = "something";
    s.SetButton(button, true);
    // With any mouse button held, the end only clears the hint and removes the menu; once the
    // button is released, the same call ends the transform.
    s.w().transformEnd(true);
    EXPECT_TRUE(s.w().isFreeTransform()) << button;
    EXPECT_NE(s.engine(), nullptr);
    EXPECT_EQ(s.tools.hint, "");
    EXPECT_FALSE(s.w().TransformMenuInstalled());
    s.SetButton(button, false);
    s.w().transformEnd(true);
    EXPECT_FALSE(s.w().isFreeTransform());
  }
}

TEST(DrawWindowTransform, DoubleClickAppliesWithTheButtonsCleared) {
  STransformWindow s;
  s.SelectBothLayers();
  ASSERT_TRUE(s.w().transformLayer(tmScale));
  s.SetButton(stLBtn, true);
  s.SetButton(stRBtn, true);
  // The held buttons do not stop the double click: it applies and the left button flag is cleared.
  s.w().transformDblClk(0, TPoint{0, 0});
  EXPECT_FALSE(s.w().isFreeTransform());
  EXPECT_FALSE(s.w().DrawWindowState().has(stLBtn));
}

TEST(DrawWindowTransform, EndQuestionHasTheTextsAndAnswersTheBoxesResult) {
  STransformWindow s;
  for (int32_t answer : {6, 7, 2}) {
    s.surface.answer = answer;
    // The surface's answer comes back unchanged; the last question asked holds the texts.
    EXPECT_EQ(s.w().showTransformEndDialog(), answer);
  }
  EXPECT_EQ(s.surface.asked.Text, "変形を適用しますか？");
  EXPECT_EQ(s.surface.asked.YesCaption, "適用する");
  EXPECT_EQ(s.surface.asked.NoCaption, "適用しない");
}

TEST(DrawWindowTransform, CloseAsksAboutTheRunningTransformFirst) {
  // Cancel refuses the close and keeps the transform; No discards it and
  // goes on to the document's own question (cancelled here).
  STransformWindow s;
  s.SelectBothLayers();
  ASSERT_TRUE(s.w().transformLayer(tmScale));
  (void)s.w().setModified(true);
  s.surface.answer = 2;
  // Cancel (2) refuses the close, and the engine stays.
  EXPECT_FALSE(s.w().FormCloseQuery());
  EXPECT_EQ(s.surface.asked.Text, "変形を適用しますか？");
  EXPECT_NE(s.engine(), nullptr);
  s.surface.answer = 7;
  s.surface.asked = {};
  // No (7) discards the transform before the document's own close handling, which returns false
  // here.
  EXPECT_FALSE(s.w().FormCloseQuery()) << "the save question is cancelled";
  EXPECT_EQ(s.engine(), nullptr);

  // An unchanged document discards its transform without asking.
  STransformWindow u;
  u.SelectBothLayers();
  ASSERT_TRUE(u.w().transformLayer(tmScale));
  u.surface.answer = 6;
  EXPECT_TRUE(u.w().FormCloseQuery());
  EXPECT_EQ(u.engine(), nullptr);
  EXPECT_TRUE(u.surface.asked.Text.empty());
}

// ---------------------------------------------------------------------------
// Parameters, keys and cursors

TEST(DrawWindowTransform, RotationCommandsKeepTheValueWithinHalfATurn) {
  // Results wrap into (-180, 180]: 90 + 180 = 270 becomes -90, 180 + 180 = 360 becomes 0, and 90 +
  // 90 stays 180.
  struct SCase {
    Single from, delta, want;
  };
  for (const SCase& c : {SCase{0, 270, -90}, SCase{90, 180, -90}, SCase{0, 90, 90},
                         SCase{90, 90, 180}, SCase{180, 180, 0}, SCase{-90, 270, 180}}) {
    EXPECT_FLOAT_EQ(TDrawWindow::AddTransformRotation(c.from, c.delta), c.want)
        << c.from << " + " << c.delta;
  }
  STransformWindow s;
  s.tools.rotation = 0;
  // From 0, 270 gives -90; from 90, 180 gives -90; then 90 more gives 0.
  s.w().TransformRotate270();
  EXPECT_FLOAT_EQ(s.tools.rotation, -90.0f);
  s.tools.rotation = 90;
  s.w().TransformRotate180();
  EXPECT_FLOAT_EQ(s.tools.rotation, -90.0f);
  s.w().TransformRotate90();
  EXPECT_FLOAT_EQ(s.tools.rotation, 0.0f);
}

TEST(DrawWindowTransform, CursorSectorTable) {
  const sFPos a{100, 100};
  // A point 50 units from the anchor at the given angle, with y subtracted because the view's y
  // grows downwards.
  const auto rot = [&](Single deg) {
    const Single r = deg * 3.14159265f / 180.0f;
    // The view's y grows downwards: 90 degrees is straight up.
    const sFPos v{a.x + 50 * std::cos(r), a.y - 50 * std::sin(r)};
    return TDrawWindow::TransformCursorNumber(tcRotate, v, a, nullptr);
  };
  struct SRot {
    Single deg;
    int32_t cursor;
  };
  // Each rotation cursor covers 45 degrees centred on a multiple of 45: 22 is still the 0 sector
  // and 23 the 45 one; 337 is 315 and 338 is back to 0.
  for (const SRot& c : {SRot{0, CR_TRANSFORMROT0}, SRot{22, CR_TRANSFORMROT0},
                        SRot{23, CR_TRANSFORMROT45}, SRot{45, CR_TRANSFORMROT45},
                        SRot{90, CR_TRANSFORMROT90}, SRot{135, CR_TRANSFORMROT135},
                        SRot{180, CR_TRANSFORMROT180}, SRot{225, CR_TRANSFORMROT225},
                        SRot{270, CR_TRANSFORMROT270}, SRot{315, CR_TRANSFORMROT315},
                        SRot{337, CR_TRANSFORMROT315}, SRot{338, CR_TRANSFORMROT0},
                        SRot{359, CR_TRANSFORMROT0}}) {
    EXPECT_EQ(rot(c.deg), c.cursor) << c.deg;
  }
  // Fixes the cursor number of the 0-degree rotation cursor.
  EXPECT_EQ(CR_TRANSFORMROT0, 44);
  struct SScale {
    Single deg;
    int32_t cursor;
  };
  // The four scale cursors 40 to 43 repeat every 180 degrees with edges at 22.5 + 45k; 157.5 wraps
  // back to 40, -45 matches 135 (43) and 405 matches 45 (41).
  for (const SScale& c :
       {SScale{0, 40}, SScale{22.4f, 40}, SScale{22.5f, 41}, SScale{67.4f, 41}, SScale{67.5f, 42},
        SScale{112.4f, 42}, SScale{112.5f, 43}, SScale{157.4f, 43}, SScale{157.5f, 40},
        SScale{202.4f, 40}, SScale{202.5f, 41}, SScale{247.5f, 42}, SScale{292.5f, 43},
        SScale{337.4f, 43}, SScale{337.5f, 40}, SScale{-45, 43}, SScale{405, 41}}) {
    for (eTransformCommand command :
         {tcScale, tcScaleProportionally, tcScaleAnchor, tcScaleAnchorProportionally})
      EXPECT_EQ(TDrawWindow::TransformCursorNumber(command, a, a, &c.deg), c.cursor) << c.deg;
  }
  // Scale commands without an angle give 0, which keeps the cursor; tcDoNothing gives -2.
  EXPECT_EQ(TDrawWindow::TransformCursorNumber(tcScale, a, a, nullptr), 0) << "the cursor stays";
  EXPECT_EQ(TDrawWindow::TransformCursorNumber(tcMove, a, a, nullptr), 39);
  EXPECT_EQ(TDrawWindow::TransformCursorNumber(tcMoveOneSide, a, a, nullptr), 39);
  EXPECT_EQ(TDrawWindow::TransformCursorNumber(tcAnchor, a, a, nullptr), 52);
  for (eTransformCommand command : {tcSkew, tcSkewSymmetry, tcSkewAnchor, tcPerspective,
                                    tcDistort, tcDistortSymmetry, tcDistortAnchor})
    EXPECT_EQ(TDrawWindow::TransformCursorNumber(command, a, a, nullptr), 53) << int(command);
  EXPECT_EQ(TDrawWindow::TransformCursorNumber(tcDoNothing, a, a, nullptr), -2);
}

TEST(DrawWindowTransform, HoverChoosesTheMarkerAndItsCursor) {
  STransformWindow s;
  s.SelectBothLayers();
  ASSERT_TRUE(s.w().transformLayer(tmScale));
  // Over the right edge's handle: a horizontal scale cursor.
  s.w().transformHover(0, s.View(sFPos{44, 23}));
  EXPECT_EQ(s.engine()->FMarkerTypeNow, mtRight);
  EXPECT_EQ(s.surface.cursor.Kind, EDrawWindowCursor::Numbered);
  EXPECT_EQ(s.surface.cursor.Number, CR_TRANSFORMSCALE0);
  // Right of the frame: nothing to do when scaling, a rotation in the free
  // mode (the pointer level with the anchor: the 0-degree sector).
  const TPoint outside = s.View(sFPos{60, s.engine()->getMarkerPoints(mtAnchor).y});
  s.w().transformHover(0, outside);
  EXPECT_EQ(s.engine()->FMarkerTypeNow, mtOuterBoundary);
  EXPECT_EQ(s.surface.cursor.Number, CR_ARROW);
  ASSERT_TRUE(s.w().PopupTransformMenuClick(int32_t(tmFreeTransform)));
  s.w().transformHover(0, outside);
  EXPECT_EQ(s.surface.cursor.Number, CR_TRANSFORMROT0);
  // Space held: the hover is ignored.
  s.surface.space = true;
  s.w().transformHover(0, s.View(sFPos{44, 23}));
  EXPECT_EQ(s.engine()->FMarkerTypeNow, mtOuterBoundary);
}

TEST(DrawWindowTransform, ArrowKeysMoveTheFrameByOnePixelAlsoWithShift) {
  STransformWindow s;
  s.SelectBothLayers();
  ASSERT_TRUE(s.w().transformLayer(tmScale));
  const sFPos before = s.engine()->viewPoint(0);
  const sFPos anchor = s.engine()->getMarkerPoints(mtAnchor);
  s.surface.held = ssShift;
  // Right, then down, with Shift held: each moves the frame by exactly one pixel, and the tool's
  // anchor follows the engine's.
  s.w().transformKeyDown(kVkLeft + 2, 0);  // right
  s.w().transformKeyDown(kVkDown, 0);
  const sFPos after = s.engine()->viewPoint(0);
  EXPECT_FLOAT_EQ(after.x - before.x, 1.0f);
  EXPECT_FLOAT_EQ(after.y - before.y, 1.0f);
  (void)anchor;
  EXPECT_FLOAT_EQ(s.tools.anchor.x, s.engine()->getMarkerPoints(mtAnchor).x);
  EXPECT_FLOAT_EQ(s.tools.anchor.y, s.engine()->getMarkerPoints(mtAnchor).y);
  s.w().transformEnd(false);
}

// ---------------------------------------------------------------------------
// The frame

TEST(DrawWindowTransform, FrameIsInvertedInTheBoxAndDrawingItTwiceRestoresTheImage) {
  STransformWindow s;
  TMTC image(400, 400);
  image.PixelFill(0xFF336699u);
  const sBox all{0, 0, 400, 400};
  // With no transform running nothing is drawn and the call returns false.
  EXPECT_FALSE(drawTransformFrame(s.w().View(), image, all)) << "no transform";
  EXPECT_EQ(image.PixelGet(0, 0), 0xFF336699u);

  s.SelectBothLayers();
  ASSERT_TRUE(s.w().transformLayer(tmScale));
  const TPoint tl = s.w().View().Geometry().PaperPos2ViewPosInt(sFPos{8, 6});
  const TPoint anchor = s.w().View().Geometry().PaperPos2ViewPosInt(sFPos{26, 23});
  // Keeps the handle pixels checked below (tl - 6 to tl + 3) inside the 400 x 400 image.
  ASSERT_TRUE(tl.x >= 6 && tl.y >= 6 && tl.x < 380 && tl.y < 380) << tl.x << "," << tl.y;
  ASSERT_TRUE(drawTransformFrame(s.w().View(), image, all));
  // The frame is drawn by XOR with 0x00AAAAAA: alpha is untouched, and drawing twice gives back
  // the original pixel.
  const Cardinal inverted = 0xFF336699u ^ 0x00AAAAAAu;
  // The corner's square handle (-4 .. +3), the anchor's cross.
  EXPECT_EQ(image.PixelGet(tl.x - 4, tl.y - 4), inverted);
  EXPECT_EQ(image.PixelGet(tl.x + 3, tl.y - 4), inverted);
  EXPECT_EQ(image.PixelGet(anchor.x + 2, anchor.y), inverted);
  EXPECT_EQ(image.PixelGet(anchor.x, anchor.y - 2), inverted);
  // The anchor is a circle with a cross; the point (1, 1) inside the circle and the point (-4, 0)
  // between circle and cross stay unchanged.
  EXPECT_EQ(image.PixelGet(anchor.x + 1, anchor.y + 1), 0xFF336699u) << "inside the circle";
  EXPECT_EQ(image.PixelGet(anchor.x - 4, anchor.y), 0xFF336699u) << "circle and cross";
  EXPECT_EQ(image.PixelGet(tl.x - 6, tl.y - 6), 0xFF336699u);
  ASSERT_TRUE(drawTransformFrame(s.w().View(), image, all));
  for (int32_t y = 0; y < 400; ++y)
    for (int32_t x = 0; x < 400; ++x)
      ASSERT_EQ(image.PixelGet(x, y), 0xFF336699u) << x << "," << y;

  // Outside the box nothing changes.
  const sBox left{0, 0, tl.x, 400};
  ASSERT_TRUE(drawTransformFrame(s.w().View(), image, left));
  EXPECT_EQ(image.PixelGet(tl.x + 3, tl.y - 4), 0xFF336699u);
  EXPECT_EQ(image.PixelGet(tl.x - 4, tl.y - 4), inverted);
  s.w().transformEnd(false);
}

// ---------------------------------------------------------------------------
// The merge thread's transform pass

// The window as the merge thread sees it, its queued calls run by the test.
class SMergeWindow final : public IMergeThreadWindow {
 public:
  explicit SMergeWindow(TPaper& APaper) : paper(APaper) {}
  void PostToUIThread(std::function<void()> ACall) override { queue.Post(std::move(ACall)); }
  void UpdatePaperView(const sBox*, bool) override {}
  void BltPaperView(const sBox* AViewBox) override {
    calls.push_back(AViewBox == nullptr ? "BltPaperView(all)" : "BltPaperView");
  }
  void displayClientView(const sBox*) override {}
  void WMMergeDone() override { calls.push_back("WMMergeDone"); }
  [[nodiscard]] int32_t ViewMipmapIndex() const override { return level; }
  [[nodiscard]] sBox ViewportPaperBox() const override { return sBox{0, 0, 0, 0}; }
  [[nodiscard]] sBox PaperRectToViewBox(const sRect& ARect) const override {
    return SRectToSBox(ARect);
  }
  void ShowMergeWarning(const std::string& AMessage) override { calls.push_back(AMessage); }
  void UpdateNavigatorView() override { calls.push_back("UpdateNavigatorView"); }
  void SetDisplaySize() override {}
  // Clears the paper's stop flag so the next pass is not cut short.
  void ClearStopMergeFlag() override { paper.SetStopMergeFlag(false); }
  void UpdateToolLists(bool) override {}
  void ProcessMessages() override { (void)queue.RunPending(); }
  std::vector<std::string> TakeCalls() {
    (void)queue.RunPending();
    std::vector<std::string> out;
    out.swap(calls);
    return out;
  }

  TPaper& paper;
  TUICallQueue queue;
  std::vector<std::string> calls;
  int32_t level = 0;
};

// One band's view level and the engine's sampling when the band began.
struct SBand {
  int32_t level;
  eMappingMethod mapping;
  bool operator==(const SBand&) const = default;
};

// Reads one merged level, row by row, through the paper's test hooks.
std::vector<Cardinal> LevelPixels(TPaper& APaper, int32_t ALevel) {
  const TTC& v = *TPaperTestHooks::Views(APaper).FMergedImageList[size_t(ALevel)];
  std::vector<Cardinal> out;
  for (int32_t y = 0; y < v.Height(); ++y)
    for (int32_t x = 0; x < v.Width(); ++x) out.push_back(v.getColor(x, y));
  return out;
}

TEST(DrawWindowTransform, DragMergesOnlyTheViewLevelNearestReleaseMergesLevel0AndReducesTheRest) {
  STransformWindow s;
  TPaper& p = s.paper();
  s.SelectBothLayers();
  ASSERT_TRUE(s.w().transformLayer(tmScale));
  s.Drag(s.View(sFPos{44, 40}), s.View(sFPos{56, 46}));
  TSelectTransform* engine = s.engine();
  // The transform's own sampling, which the drag pass must restore once it is done.
  ASSERT_EQ(engine->mappingType(), mmAnisotropic);

  SMergeWindow window(p);
  window.level = 2;
  TWindowMerge merge(window, &p, 9141);
  merge.SetThreadUpdateMode(umTransform);
  merge.Thread().SetViewMipmapIndex(2);
  std::mutex bandsMutex;
  std::vector<SBand> bands;
  // The observer runs on the merge thread, so the mutex guards bands; only BandBegin is kept, to
  // catch the sampling in force for each band.
  merge.Thread().SetBandObserver([&](EMergeStep AStep, int32_t ALevel, const sBox&) {
    if (AStep != EMergeStep::BandBegin) return;
    const std::lock_guard lock(bandsMutex);
    bands.push_back(SBand{ALevel, engine->mappingType()});
  });
  const auto takeBands = [&] {
    const std::lock_guard lock(bandsMutex);
    std::vector<SBand> out;
    out.swap(bands);
    return out;
  };

  // A handle being dragged: the view's level alone, nearest pixels.
  merge.Thread().SetFreeTransformDrag(true);
  merge.StartMergeThread(nullptr, false);
  testsupport::WaitForPasses(merge);
  const std::vector<SBand> dragging = takeBands();
  ASSERT_FALSE(dragging.empty());
  for (const SBand& b : dragging) EXPECT_EQ(b, (SBand{2, mmNearestNeighbor}));
  EXPECT_EQ(engine->mappingType(), mmAnisotropic) << "the sampling restored";
  for (int32_t k = 0; k < kMergeLevelCount; ++k) EXPECT_FALSE(merge.DoneMerge(k)) << k;
  EXPECT_EQ(window.TakeCalls(),
            (std::vector<std::string>{"BltPaperView", "UpdateNavigatorView"}));

  // Released: level 0 with the transform's own sampling, then levels 1 to 4
  // each reduced once from the one above.
  merge.Thread().SetFreeTransformDrag(false);
  merge.StartMergeThread(nullptr, false);
  testsupport::WaitForPasses(merge);
  std::vector<SBand> released = takeBands();
  ASSERT_FALSE(released.empty());
  // Leading level-2 bands with nearest sampling are dropped; the rest must be level 0 and then
  // each reduced level once, all with the transform's own sampling.
  while (!released.empty() && released.front().level == 2) {
    EXPECT_EQ(released.front().mapping, mmNearestNeighbor);
    released.erase(released.begin());
  }
  EXPECT_EQ(released, (std::vector<SBand>{{0, mmAnisotropic},
                                          {1, mmAnisotropic},
                                          {2, mmAnisotropic},
                                          {3, mmAnisotropic},
                                          {4, mmAnisotropic}}));
  for (int32_t k = 0; k < kMergeLevelCount; ++k) EXPECT_TRUE(merge.DoneMerge(k)) << k;
  (void)window.TakeCalls();

  // Each reduced level is the halving of the level above it.
  for (int32_t k = 1; k < kMergeLevelCount; ++k) {
    const TTC& above = *TPaperTestHooks::Views(p).FMergedImageList[size_t(k - 1)];
    const TTC& level = *TPaperTestHooks::Views(p).FMergedImageList[size_t(k)];
    TMTC expected(level.Width(), level.Height());
    ASSERT_TRUE(expected.copyArea(0, 0, level));
    ASSERT_TRUE(ScaleTTCRect(expected, above, sBox{0, 0, level.Width(), level.Height()},
                             !p.isVisCanvasColor(), false, false));
    for (int32_t y = 0; y < level.Height(); ++y)
      for (int32_t x = 0; x < level.Width(); ++x)
        ASSERT_EQ(level.getColor(x, y), expected.getColor(x, y)) << k << ": " << x << "," << y;
  }
  // Level 0 is the transform's own composite.
  const std::vector<Cardinal> level0 = LevelPixels(p, 0);
  // A fresh synchronous merge of level 0 must equal what the thread produced.
  p.UpdateMergedImage(0, nullptr);
  EXPECT_EQ(LevelPixels(p, 0), level0);
  merge.StopMergeThread();
}

TEST(DrawWindowTransform, HandleMovesWhileThePreviewPassRuns) {
  // The frame changes on the UI thread while the thread composites the
  // preview from its snapshot; the next pass shows the new frame.
  STransformWindow s;
  TPaper& p = s.paper();
  s.SelectBothLayers();
  ASSERT_TRUE(s.w().transformLayer(tmFreeTransform));
  SMergeWindow window(p);
  TWindowMerge merge(window, &p, 9142);
  merge.SetThreadUpdateMode(umTransform);
  testsupport::SLatch inBand, goOn;
  std::atomic<bool> held{false};
  // held.exchange lets only the first band block: it opens inBand and waits on goOn while the test
  // moves the handle.
  merge.Thread().SetBandObserver([&](EMergeStep AStep, int32_t, const sBox&) {
    if (AStep != EMergeStep::BandBegin || held.exchange(true)) return;
    inBand.Open();
    goOn.Wait();
  });
  merge.Thread().SetFreeTransformDrag(true);
  // Grabs viewPoint(2) with a catch distance of 10, then moves it four times while the thread is
  // held in its first band.
  ASSERT_TRUE(p.doTransformDragStart(s.engine()->viewPoint(2), csNone, 10.0f));
  merge.StartMergeThread(nullptr, false);
  inBand.Wait();
  for (int32_t i = 1; i <= 4; ++i)
    ASSERT_TRUE(p.doTransformDrag(sFPos{44.0f + Single(i), 40.0f + Single(i)}));
  goOn.Open();
  testsupport::WaitForPasses(merge);
  ASSERT_TRUE(p.doTransformDragEnd());
  // The drag ends before the released pass, so that pass merges every level from the final frame.
  merge.Thread().SetFreeTransformDrag(false);
  merge.StartMergeThread(nullptr, false);
  testsupport::WaitForPasses(merge);
  for (int32_t k = 0; k < kMergeLevelCount; ++k) EXPECT_TRUE(merge.DoneMerge(k)) << k;
  const std::vector<Cardinal> level0 = LevelPixels(p, 0);
  p.UpdateMergedImage(0, nullptr);
  EXPECT_EQ(LevelPixels(p, 0), level0) << "the last pass shows the frame as it is";
  merge.StopMergeThread();
  (void)window.TakeCalls();
}

}  // namespace drawWindowTransform_test
