#include "main/docwindow/windowInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "main/brush/penRender4.h"
#include "main/brush/penRender5.h"
#include "main/brush/stroke.h"
#include "main/brush/strokeWriters.h"
#include "main/brush/tone.h"
#include "main/brush/toneMngr.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/paper/paperHost.h"
#include "main/raster/vclUtil.h"
#include "tests/support/inputTest.h"
#include "tests/support/recordedSession.h"
#include "tests/support/windowDoubles.h"

namespace {

constexpr Cardinal kWhite = 0xFFFFFFFFu;

// A 64 x 48 document that records, shown in a window with a tool window and
// a main window of fakes; the mouse's stroke paints a 4-pixel pencil.
class WindowInput : public testsupport::CInputTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenDocument("/pictures/input.qvs", 64, 48));
    // The client area away from the screen's corner, scrolled bars, a
    // window that makes the layers asked for.
    window_.origin = TPoint{100, 50};
    window_.hbar = SScrollBarState{100, 1000, 400};
    window_.vbar = SScrollBarState{0, 1000, 300};
    window_.createsLayers = true;
    tool_.input = &input_;
    tool_.radiusMax = 101;
    input_.updateEventProcs(false);
    SetPencil(*GetAppShell().GetStroke());
  }

  static void SetPencil(TStroke& s) { testsupport::UsePencil(s, 4.0f, 1.0f); }

  // A left drag through the points, 30 ms apart.
  void Drag(const std::vector<TPoint>& pts, TMouseButton b = TMouseButton::mbLeft) {
    const uint32_t bit = b == TMouseButton::mbLeft    ? ssLeft
                         : b == TMouseButton::mbRight ? ssRight
                                                      : ssMiddle;
    input_.FormMouseDown(b, bit, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) {
      window_.clock += 30;
      input_.FormMouseMove(bit, pts[i].x, pts[i].y);
    }
    window_.clock += 30;
    input_.FormMouseUp(b, bit, pts.back().x, pts.back().y);
  }

  // Pixels of the bottom layer that are no longer its white.
  uint32_t PaintedPixels() const {
    uint32_t painted = 0;
    const CBlockVMTC& img = *paper_->getLayerData(0)->Image();
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x)
        painted += img.PixelGet(x, y) != kWhite;
    return painted;
  }

  // The flags of open operations, without stDirty (a drag leaves it set).
  uint16_t OpenBits() const { return uint16_t(input_.state().bits() & ~(1u << stDirty)); }

  std::vector<uint8_t> Stream() {
    CEventMngr& m = *paper_->__getEventMngr();
    std::vector<uint8_t> b(m.getCurLength());
    if (!b.empty() && m.readData(0, b.data(), uint32_t(b.size())) != b.size()) b.clear();
    return b;
  }
};

// ---------------------------------------------------------------------------
// Tables

TEST(WindowInputTables, ViewModesHaveTheirHandlers) {
  using W = TWindowInput;
  const SEventProcs& paint = EventProcsOf(SYSMODE_PAINT);
  EXPECT_EQ(paint.onLDown, &W::paintLDown);
  EXPECT_EQ(paint.onRDown, &W::pickerRDown);
  EXPECT_EQ(paint.onRDblClk, nullptr);
  EXPECT_EQ(paint.forceEnd, &W::defaultForceEnd);
  const SEventProcs& zoom = EventProcsOf(SYSMODE_ZOOM);
  EXPECT_EQ(zoom.onRDown, &W::zoomLDown);
  EXPECT_EQ(zoom.onLHold, nullptr);
  EXPECT_EQ(zoom.onRDblClk, &W::zoomLDoubleClick);
  const SEventProcs& spuit = EventProcsOf(SYSMODE_SPUIT);
  EXPECT_EQ(spuit.onRHold, &W::spuitLHold);
  EXPECT_EQ(spuit.onMouseMove, &W::spuitMouseMove);
  const SEventProcs& grabber = EventProcsOf(SYSMODE_GRABBER);
  EXPECT_EQ(grabber.onKeyDown, &W::grabberKeyDown);
  EXPECT_EQ(grabber.onLDblClk, &W::grabberDblClk);
  EXPECT_EQ(grabber.exeProc, nullptr);
  EXPECT_TRUE(IsEmptyEventProcs(EmptyEventProcs()));
  EXPECT_TRUE(IsEmptyEventProcs(EventProcsOf(SYSMODE_MAX_NUM)));
}

TEST(WindowInputTables, NotBuiltYetToolModesGetTheEmptyRecord) {
  EXPECT_TRUE(IsEmptyEventProcs(EventProcsOf(SYSMODE_RULER)));
}

TEST(WindowInputTables, MiddleButtonRowsSelectTheirPointerModes) {
  const TToolSubKind expected[kMiddleButtonModeCount] = {
      tskGrabberPosition, tskGrabberRotation, tskChangePenSize, tskLayerDragMove,
      tskGradient,        tskFillRectangle,   tskFillLasso,     tskSeedFill,
      tskSelectRectangle, tskSelectLasso,     tskMagicWand};
  for (int32_t i = 0; i < kMiddleButtonModeCount; ++i) {
    SMiddleButtonMode row{};
    ASSERT_TRUE(MiddleButtonMode(i | 0x80, row)) << i;  // the top bit of the low byte is ignored
    TToolSubKind sk{};
    ASSERT_TRUE(OperationClassToSubKind(row.mode, row.sub, sk)) << i;
    EXPECT_EQ(sk, expected[i]) << i;
  }
  SMiddleButtonMode row{};
  EXPECT_FALSE(MiddleButtonMode(11, row));
  EXPECT_FALSE(MiddleButtonMode(0x7F, row));
}

// ---------------------------------------------------------------------------
// Dispatch

TEST_F(WindowInput, OneButtonOperationAtATime) {
  tool_.mode = tskZoomIn;
  input_.updateEventProcs(false);
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 10, 10);
  input_.FormMouseDown(TMouseButton::mbRight, ssRight, 20, 20);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"zoom in 10,10"}));
  EXPECT_FALSE(input_.state().has(stRBtn));
  input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 10, 10);
  input_.FormMouseDown(TMouseButton::mbRight, ssRight, 20, 20);
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 30, 30);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"zoom in 10,10", "zoom out 20,20"}));
  EXPECT_TRUE(window_.captured);
  EXPECT_FALSE(main_.statusTimer);
  input_.FormMouseUp(TMouseButton::mbRight, ssRight, 20, 20);
  EXPECT_FALSE(window_.captured);
  EXPECT_TRUE(main_.statusTimer);
  EXPECT_EQ(input_.state().bits(), 0);
}

TEST_F(WindowInput, ZoomToolDirectionsAndDoubleClicks) {
  struct Case {
    TToolSubKind mode;
    TMouseButton button;
    uint32_t shift;
    bool oldShortCut;
    const char* expected;
  };
  const Case cases[] = {
      {tskZoomIn, TMouseButton::mbLeft, ssLeft, false, "zoom in 5,6"},
      {tskZoomIn, TMouseButton::mbRight, ssRight, false, "zoom out 5,6"},
      {tskZoomOut, TMouseButton::mbLeft, ssLeft, false, "zoom out 5,6"},
      {tskZoomOut, TMouseButton::mbRight, ssRight, false, "zoom in 5,6"},
      {tskZoomIn, TMouseButton::mbLeft, ssLeft | ssAlt, false, "zoom out 5,6"},
      {tskZoomIn, TMouseButton::mbRight, ssRight | ssAlt, false, "zoom in 5,6"},
      {tskZoomIn, TMouseButton::mbLeft, ssLeft | ssAlt, true, "zoom in 5,6"},
      {tskZoomIn, TMouseButton::mbLeft, ssLeft | ssCtrl, true, "zoom out 5,6"},
      // A double click with Ctrl is a plain press.
      {tskZoomIn, TMouseButton::mbLeft, ssLeft | ssDouble | ssCtrl, true, "zoom out 5,6"},
  };
  for (const Case& c : cases) {
    window_.log.clear();
    tool_.mode = c.mode;
    main_.prefs.UseOldShortCut = c.oldShortCut;
    input_.updateEventProcs(false);
    input_.FormMouseDown(c.button, c.shift, 5, 6);
    input_.FormMouseUp(c.button, c.shift, 5, 6);
    EXPECT_EQ(window_.log, std::vector<std::string>{c.expected}) << c.expected;
  }
  // A double click with the grabber control shown resets its scale instead.
  tool_.mode = tskZoomIn;
  main_.prefs.UseOldShortCut = false;
  input_.updateEventProcs(false);
  tool_.grabberVisible = true;
  window_.log.clear();
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft | ssDouble, 5, 6);
  input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 5, 6);
  EXPECT_TRUE(window_.log.empty());
  EXPECT_EQ(tool_.log.back(), "grabber scale 1");
}

TEST_F(WindowInput, MiddleButtonHooksItsRowForThePress) {
  main_.prefs.mouseMBtnFunc = 2;
  input_.FormMouseDown(TMouseButton::mbMiddle, ssMiddle, 10, 10);
  EXPECT_EQ(tool_.FToolSubMode(), tskChangePenSize);
  EXPECT_TRUE(input_.state().has(stHookSysMode));
  window_.clock += 10;
  input_.FormMouseMove(ssMiddle, 30, 10);  // the pen-size drag
  // 20 view pixels at 100 %: 2000 hundredths over the brush's range of 100.
  EXPECT_FLOAT_EQ(tool_.radius, 2000.0f / 100.0f + 5.0f);
  input_.FormMouseUp(TMouseButton::mbMiddle, ssMiddle, 30, 10);
  EXPECT_EQ(tool_.FToolSubMode(), tskDrawLocus);
  EXPECT_EQ(tool_.log, (std::vector<std::string>{"hook 3,2", "unhook end"}));
  EXPECT_EQ(OpenBits(), 0);

  // A brush whose largest and smallest radius are the same keeps its size
  // (no division by a zero range).
  tool_.radiusMax = 1;  // the smallest is 1 too
  tool_.radius = -7;
  input_.FormMouseDown(TMouseButton::mbMiddle, ssMiddle, 10, 10);
  window_.clock += 10;
  input_.FormMouseMove(ssMiddle, 30, 10);
  EXPECT_EQ(tool_.radius, -7);
  EXPECT_FALSE(input_.state().has(stDirty));
  input_.FormMouseUp(TMouseButton::mbMiddle, ssMiddle, 30, 10);
  tool_.radiusMax = 101;

  // A value past the table takes no press; moves with the middle button
  // held then call nothing.
  main_.prefs.mouseMBtnFunc = 11;
  tool_.log.clear();
  input_.FormMouseDown(TMouseButton::mbMiddle, ssMiddle, 10, 10);
  const int32_t infos = tool_.infoUpdates;
  input_.FormMouseMove(ssMiddle, 20, 10);
  EXPECT_EQ(tool_.infoUpdates, infos);
  EXPECT_TRUE(tool_.log.empty());
  EXPECT_EQ(OpenBits(), 0);
  input_.FormMouseMove(0, 20, 10);
  EXPECT_EQ(tool_.infoUpdates, infos + 1);
}

// A press while a middle operation is open closes the middle operation
// with a beep; its temporary tool stays for the new press, whose release
// ends what that tool began.
TEST_F(WindowInput, PressDuringMiddleOperationEndsItsTemporaryTool) {
  // The hand: the left press goes on with the hand, not the user's zoom.
  main_.prefs.mouseMBtnFunc = 0;
  tool_.mode = tskZoomIn;
  input_.updateEventProcs(false);
  input_.FormMouseDown(TMouseButton::mbMiddle, ssMiddle, 10, 10);
  EXPECT_EQ(tool_.FToolSubMode(), tskGrabberPosition);
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 12, 12);
  EXPECT_EQ(window_.beeps, 1);
  EXPECT_FALSE(input_.state().has(stMBtn));
  EXPECT_TRUE(input_.state().has(stLBtn));
  EXPECT_TRUE(window_.log.empty());
  input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 12, 12);
  EXPECT_EQ(tool_.FToolSubMode(), tskZoomIn);
  EXPECT_EQ(OpenBits(), 0);

  // The rotation: the turn begun by the middle drag ends at the left
  // release, so the view goes back to its smooth filter.
  main_.prefs.mouseMBtnFunc = 1;
  window_.log.clear();
  input_.FormMouseDown(TMouseButton::mbMiddle, ssMiddle, 300, 150);
  input_.FormMouseMove(ssMiddle, 300, 200);
  EXPECT_TRUE(input_.state().has(stRotate));
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 300, 200);
  EXPECT_EQ(window_.beeps, 2);
  EXPECT_FALSE(input_.state().has(stMBtn));
  input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 300, 200);
  EXPECT_FALSE(input_.state().has(stRotate));
  EXPECT_NE(std::find(window_.log.begin(), window_.log.end(), "endRotate"), window_.log.end());
  EXPECT_EQ(tool_.FToolSubMode(), tskZoomIn);
  EXPECT_EQ(OpenBits(), 0);
}

TEST_F(WindowInput, TemporaryModesAndPlayback) {
  // A key-held eyedropper is hooked for a left press and released after.
  tool_.keyMode = true;
  tool_.keySys = SYSMODE_SPUIT;
  tool_.keySub = 0;
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 5, 5);
  EXPECT_EQ(tool_.FToolSubMode(), tskSpuitForeground);
  input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 5, 5);
  EXPECT_EQ(tool_.FToolSubMode(), tskDrawLocus);
  // A right press hooks only the zoom, eyedropper, grabber and drag modes.
  tool_.keySys = SYSMODE_FILL;
  input_.FormMouseDown(TMouseButton::mbRight, ssRight, 5, 5);
  EXPECT_FALSE(tool_.hooked);
  input_.FormMouseUp(TMouseButton::mbRight, ssRight, 5, 5);
  tool_.keySys = SYSMODE_ZOOM;
  input_.FormMouseDown(TMouseButton::mbRight, ssRight, 5, 5);
  EXPECT_TRUE(tool_.hooked);
  input_.FormMouseUp(TMouseButton::mbRight, ssRight, 5, 5);
  tool_.keyMode = false;

  // During playback a painting press beeps and leaves no flag; the zoom acts.
  window_.playing = true;
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 5, 5);
  EXPECT_EQ(window_.beeps, 1);
  EXPECT_EQ(input_.state().bits(), 0);
  input_.FormMouseDown(TMouseButton::mbMiddle, ssMiddle, 5, 5);  // row 0: the hand
  EXPECT_EQ(window_.beeps, 1);
  input_.FormMouseUp(TMouseButton::mbMiddle, ssMiddle, 5, 5);
  main_.prefs.mouseMBtnFunc = 3;  // layer drag: edits the document
  input_.FormMouseDown(TMouseButton::mbMiddle, ssMiddle, 5, 5);
  EXPECT_EQ(window_.beeps, 2);
  EXPECT_EQ(input_.state().bits(), 0);
  EXPECT_EQ(tool_.FToolSubMode(), tskDrawLocus);
  tool_.mode = tskZoomOut;
  input_.updateEventProcs(false);
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 5, 5);
  EXPECT_EQ(window_.log.back(), "zoom out 5,5");
  input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 5, 5);
  // The playback record lets nothing through.
  input_.installEmptyEventProcs();
  window_.log.clear();
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 5, 5);
  EXPECT_TRUE(window_.log.empty());
}

TEST_F(WindowInput, ForceEndClosesTheOperationWithoutAPosition) {
  tool_.keyMode = true;
  tool_.keySys = SYSMODE_GRABBER;
  tool_.keySub = kGrabberKindPosition;
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 5, 5);
  ASSERT_TRUE(input_.state().has(stHookSysMode));
  const int32_t controls = window_.controlUpdates;
  input_.updateEventProcs(true);
  EXPECT_EQ(input_.state().bits(), 0);
  EXPECT_EQ(tool_.log.back(), "unhook");
  EXPECT_EQ(window_.controlUpdates, controls + 1);
  EXPECT_FALSE(input_.executeProc(0, TPoint{0, 0}));  // no record has an exeProc yet
}

TEST_F(WindowInput, WheelZooms) {
  struct Case {
    uint32_t shift;
    int32_t delta;
    bool reverse;
    bool zin;
  };
  const Case cases[] = {
      {ssCtrl, 120, false, true}, {ssCtrl, 0, false, true},  {ssCtrl, -120, false, false},
      {0, -120, false, true},     {0, 120, false, false},    {0, -120, true, false},
      {0, 120, true, true},       {ssCtrl, 120, true, true},
  };
  for (const Case& c : cases) {
    window_.log.clear();
    main_.prefs.WheelZoomReverse = c.reverse;
    EXPECT_TRUE(input_.FormMouseWheel(c.shift, c.delta, TPoint{110, 60}));
    EXPECT_EQ(window_.log, std::vector<std::string>{testsupport::CInputWindow::Zoom(
                               c.zin ? "in" : "out", TPoint{10, 10}, false)})
        << c.shift << " " << c.delta << " " << c.reverse;
  }
  window_.log.clear();
  EXPECT_TRUE(input_.FormMouseWheel(0, 120, TPoint{99, 60}));  // left of the client area
  EXPECT_TRUE(window_.log.empty());
  // Over the vertical scroll bar (client x 405, the viewport 400 wide) the
  // wheel zooms; beyond the client area it does not.
  main_.prefs.WheelZoomReverse = false;
  EXPECT_TRUE(input_.FormMouseWheel(0, 120, TPoint{505, 60}));
  EXPECT_EQ(window_.log, std::vector<std::string>{
                             testsupport::CInputWindow::Zoom("out", TPoint{405, 10}, false)});
  window_.log.clear();
  EXPECT_TRUE(input_.FormMouseWheel(0, 120, TPoint{516, 60}));
  EXPECT_TRUE(window_.log.empty());
}

TEST_F(WindowInput, KeyboardAccelerators) {
  struct Case {
    uint16_t command;
    bool handled;
    const char* effect;
  };
  const Case cases[] = {
      {1280, true, "filter"},
      {1312, true, "prev"},
      {1313, true, "next"},
      {1328, true, "zoom in 200,150 alt"},
      {1329, true, "zoom out 200,150 alt"},
      {999, false, ""},
  };
  main_.boundKey = 'Q';
  for (const Case& c : cases) {
    main_.command = c.command;
    main_.log.clear();
    window_.log.clear();
    EXPECT_EQ(input_.checkKeyboardAccelarator('Q', 0), c.handled) << c.command;
    std::vector<std::string> effects = main_.log;
    effects.insert(effects.end(), window_.log.begin(), window_.log.end());
    EXPECT_EQ(effects, *c.effect ? std::vector<std::string>{c.effect} : std::vector<std::string>{})
        << c.command;
  }
  // A minimised window takes no zoom key; a repeated key no accelerator.
  window_.minimized = true;
  main_.command = 1328;
  EXPECT_FALSE(input_.checkKeyboardAccelarator('Q', 0));
  window_.minimized = false;
  EXPECT_FALSE(input_.checkKeyboardAccelarator('Q', kKeyDataRepeat));
  // Arrows go to the tool also when repeated, but not while the window has
  // the keyboard focus.
  tool_.mode = tskGrabberPosition;
  input_.updateEventProcs(false);
  EXPECT_TRUE(input_.checkKeyboardAccelarator(kVkLeft, kKeyDataRepeat));
  window_.focus = true;
  EXPECT_FALSE(input_.checkKeyboardAccelarator(kVkLeft, kKeyDataRepeat));
  // Enter and Escape: pause during playback (unless Ctrl), else end a transform.
  window_.playing = true;
  EXPECT_TRUE(input_.checkKeyboardAccelarator(kVkReturn, 0));
  EXPECT_TRUE(window_.paused);
  window_.playing = false;
  window_.transforming = true;
  EXPECT_TRUE(input_.checkKeyboardAccelarator(kVkEscape, 0));
  EXPECT_TRUE(input_.checkKeyboardAccelarator(kVkReturn, 0));
  EXPECT_EQ(window_.log, (std::vector<std::string>{"discard", "apply"}));
}

TEST_F(WindowInput, NewLayerKeyCreatesAStandardLayer) {
  main_.boundKey = 'Q';
  main_.command = 1364;
  EXPECT_TRUE(input_.checkKeyboardAccelarator('Q', 0));
  EXPECT_EQ(window_.log, (std::vector<std::string>{"createLayer " + std::to_string(int(LM_STD))}));
}

TEST_F(WindowInput, SystemKeys) {
  EXPECT_TRUE(input_.checkSysKeydownAccelarator(kVkF4, 0));
  EXPECT_EQ(main_.log, (std::vector<std::string>{"close"}));
  window_.degree = 10;
  EXPECT_TRUE(input_.checkSysKeydownAccelarator(kVkF13, 0));
  EXPECT_FLOAT_EQ(window_.degree, -5);
  EXPECT_TRUE(input_.checkSysKeydownAccelarator(kVkF14, 0));
  EXPECT_FLOAT_EQ(window_.degree, 10);
  window_.flip = true;
  EXPECT_TRUE(input_.checkSysKeydownAccelarator(kVkF13, 0));
  EXPECT_FLOAT_EQ(window_.degree, 25);
  EXPECT_FALSE(input_.checkSysKeydownAccelarator(kVkShift, 0));
  tool_.mode = tskTransformLayer;
  EXPECT_TRUE(input_.checkSysKeydownAccelarator(kVkShift, 0));
  EXPECT_TRUE(input_.checkSysKeyupAccelarator(kVkMenu, 0));
  EXPECT_FALSE(input_.checkSysKeyupAccelarator(kVkF4, 0));
}

// ---------------------------------------------------------------------------
// Pen input

TEST_F(WindowInput, FirstSampleBeginsAtPressureZeroSecondIsAdded) {
  TStroke& s = *GetAppShell().GetStroke();
  EXPECT_EQ(input_.doPaint(10, 10, 0.8f, s, false, true), -1);
  EXPECT_TRUE(input_.FStroking);
  EXPECT_EQ(input_.cntStroking, 0u);
  EXPECT_EQ(input_.doPaint(10, 10, 0.8f, s, false, true), 1);  // same place, same time
  EXPECT_EQ(input_.cntStroking, 0u);                           // level 5 thins it
  window_.clock += 25;
  EXPECT_EQ(input_.doPaint(11, 10, 0.8f, s, false, true), 1);
  EXPECT_EQ(input_.cntStroking, 1u);
  window_.clock += 24;
  EXPECT_EQ(input_.doPaint(12, 11, 0.8f, s, false, true), 1);  // 1 pixel within 25 ms
  EXPECT_EQ(input_.cntStroking, 1u);
  EXPECT_EQ(input_.doPaint(13, 11, 0.8f, s, false, true), 1);  // 2 pixels
  EXPECT_EQ(input_.cntStroking, 2u);
  input_.chkStrokeEnd(13, 11, s, false, true, true);
  EXPECT_FALSE(input_.FStroking);
  EXPECT_TRUE(paper_->Modified());
  EXPECT_EQ(window_.merges, 1);
  EXPECT_GT(PaintedPixels(), 0u);
}

TEST_F(WindowInput, OlderEnginesThinByDistance) {
  struct Case {
    ePaintLevel level;
    double zoom;
    Single keptAt;     // a step this long is added
    Single thinnedAt;  // this one is not
  };
  const Case cases[] = {
      {PAINT_LEVEL_Qr2, 0.5, 3.05f, 3.0f},  {PAINT_LEVEL_Qr2, 0.51, 2.05f, 2.0f},
      {PAINT_LEVEL_Qr2, 0.25, 4.05f, 4.0f}, {PAINT_LEVEL_Qr2, 1.0, 2.05f, 2.0f},
      {PAINT_LEVEL_Qr4, 4.0, 1.05f, 1.0f},  {PAINT_LEVEL_Qr4, 2.5, 1.65f, 1.55f},
      {PAINT_LEVEL_Qr4, 2.0, 1.05f, 1.0f},
  };
  TStroke& s = *GetAppShell().GetStroke();
  for (const Case& c : cases) {
    ASSERT_TRUE(input_.switchPaintLevel(c.level));
    window_.z = c.zoom;
    // View points are paper points times the zoom.
    const auto paint = [&](Single px) {
      return input_.doPaint(Single(px * c.zoom), Single(20 * c.zoom), 1.0f, s, false, true);
    };
    ASSERT_EQ(paint(10), -1);
    ASSERT_EQ(paint(10), 1);  // the distance test needs two samples
    ASSERT_EQ(paint(10), 1);
    ASSERT_EQ(input_.cntStroking, 2u);
    // The engines' last sample is where they have got to; step from there.
    EXPECT_EQ(paint(10 + c.thinnedAt), 1);
    EXPECT_EQ(input_.cntStroking, 2u) << c.level << " " << c.zoom;
    EXPECT_EQ(paint(10 + c.keptAt), 1);
    EXPECT_EQ(input_.cntStroking, 3u) << c.level << " " << c.zoom;
    input_.chkStrokeEnd(20, 20, s, false, false, true);
  }
}

TEST_F(WindowInput, RefusedSamples) {
  TStroke& s = *GetAppShell().GetStroke();
  // Shift at the start refuses the whole stroke.
  window_.held = ssShift;
  EXPECT_EQ(input_.doPaint(10, 10, 1, s, false, true), -1);
  EXPECT_FALSE(input_.FStroking);
  // Shift pressed during the stroke does not stop it.
  window_.held = 0;
  EXPECT_EQ(input_.doPaint(10, 10, 1, s, false, true), -1);
  window_.held = ssShift;
  window_.space = true;
  window_.clock += 30;
  EXPECT_EQ(input_.doPaint(20, 10, 1, s, false, true), 1);
  EXPECT_EQ(input_.cntStroking, 1u);
  window_.held = 0;
  window_.space = false;
  input_.chkStrokeEnd(20, 10, s, false, false, true);
  // A key-held hand refuses samples.
  tool_.keyMode = true;
  tool_.keySys = SYSMODE_GRABBER;
  EXPECT_EQ(input_.doPaint(10, 10, 1, s, false, true), -1);
  EXPECT_FALSE(input_.FStroking);
  tool_.keyMode = false;
  // The paint level cannot change while a stroke is open.
  EXPECT_EQ(input_.doPaint(10, 10, 1, s, false, true), -1);
  EXPECT_FALSE(input_.switchPaintLevel(PAINT_LEVEL_Qr4));
  // The sample past the limit ends the stroke, and the document shows it.
  input_.cntStroking = kMaxStrokeSamples;
  const int32_t merges = window_.merges;
  window_.clock += 30;
  EXPECT_EQ(input_.doPaint(30, 10, 1, s, false, true), -1);
  EXPECT_FALSE(input_.FStroking);
  EXPECT_TRUE(paper_->Modified());
  EXPECT_EQ(window_.merges, merges + 1);
}

TEST_F(WindowInput, LevelOneReachesNoDocument) {
  TStroke& s = *GetAppShell().GetStroke();
  ASSERT_TRUE(input_.switchPaintLevel(PAINT_LEVEL_Qr1));
  const uint32_t recorded =
      paper_->__getEventMngr() != nullptr ? paper_->__getEventMngr()->getCurLength() : 0;
  EXPECT_EQ(input_.doPaint(10, 10, 1, s, false, true), -1);
  EXPECT_EQ(input_.doPaint(30, 10, 1, s, false, true), 1);
  EXPECT_EQ(input_.doPaint(40, 10, 1, s, false, true), 1);
  input_.chkStrokeEnd(40, 10, s, false, true, true);
  EXPECT_EQ(PaintedPixels(), 0u);
  if (paper_->__getEventMngr() != nullptr) {
    EXPECT_EQ(paper_->__getEventMngr()->getCurLength(), recorded);
  }
}

TEST_F(WindowInput, GridSnapStroke) {
  window_.grid = true;
  main_.prefs.gridSize = sSize{10, 10};
  struct Case {
    TPoint to;
    bool accepted;
    bool vertical;
    sFPos snapped;
  };
  const Case cases[] = {
      {{22, 21}, false, false, {0, 0}},   // within sqrt(24) of the start
      {{27, 23}, true, false, {27, 20}},  // mostly horizontal: the row 20
      {{25, 25}, true, true, {20, 25}},   // exactly 45 degrees: the column
      {{26, 26}, true, true, {30, 26}},   // past the middle between lines
      {{23, 29}, true, true, {20, 29}},   // mostly vertical
      {{14, 20}, true, false, {14, 20}},  // to the left
  };
  for (const Case& c : cases) {
    input_.FIsSnapping = false;
    input_.FStroking = false;
    sFPos p{20, 20};
    ASSERT_FALSE(input_.gridSnapStroke(p, TPoint{20, 20}));
    p = sFPos{Single(c.to.x), Single(c.to.y)};
    const bool ok = input_.gridSnapStroke(p, c.to);
    EXPECT_EQ(ok, c.accepted) << c.to.x << "," << c.to.y;
    if (!ok) continue;
    EXPECT_EQ(input_.FSnapX == -1, !c.vertical);
    EXPECT_FLOAT_EQ(p.x, c.snapped.x) << c.to.x << "," << c.to.y;
    EXPECT_FLOAT_EQ(p.y, c.snapped.y) << c.to.x << "," << c.to.y;
  }
  // An open stroke follows its line.
  input_.FStroking = true;
  sFPos p{40, 33};
  ASSERT_TRUE(input_.gridSnapStroke(p, TPoint{40, 33}));
  EXPECT_FLOAT_EQ(p.x, 40);
  EXPECT_FLOAT_EQ(p.y, 20);
  input_.FStroking = false;
  window_.grid = false;
  EXPECT_FALSE(input_.gridSnapStroke(p, TPoint{40, 33}));
}

TEST_F(WindowInput, SnappingNotBuiltYet) {
  sFPos p{1, 2};
  EXPECT_FALSE(input_.canSnapGrid());
  EXPECT_FALSE(input_.canSnapRuler());
  EXPECT_FALSE(input_.canSnap());
  EXPECT_FALSE(input_.isSnapFigure());
  EXPECT_FALSE(input_.snapPaint(sFPos{0, 0}, p, 1, true));
  EXPECT_FALSE(input_.snapCircle(p, 0, true));
  // With the grid shown, a stroke's positions are converted, not snapped.
  window_.grid = true;
  window_.z = 2;
  Single x = 21, y = 33;
  ASSERT_TRUE(input_.correctPosition(x, y, 1, false));
  EXPECT_FLOAT_EQ(x, 10.5f);
  EXPECT_FLOAT_EQ(y, 16.5f);
  // From the tablet, screen positions.
  x = 121;
  y = 83;
  ASSERT_TRUE(input_.correctPosition(x, y, 1, true));
  EXPECT_FLOAT_EQ(x, 10.5f);
  EXPECT_FLOAT_EQ(y, 16.5f);
}

// A mouse drag records one stroke; the record replayed on a fresh document
// gives the same pixels.
TEST_F(WindowInput, MouseDragRecordsAStrokeThatReplaysToTheSamePixels) {
  std::vector<TPoint> pts;
  for (int32_t i = 0; i <= 12; ++i)
    pts.push_back(TPoint{6 + i * 4, 10 + (i * i) % 23});
  Drag(pts);
  EXPECT_FALSE(input_.FStroking);
  EXPECT_GT(PaintedPixels(), 0u);
  ASSERT_TRUE(paper_->__getEventMngr()->pushEventFin());
  const std::vector<uint8_t> stream = Stream();
  ASSERT_FALSE(stream.empty());

  testsupport::CControlReplay play;
  ASSERT_TRUE(play.ok());
  ASSERT_TRUE(play.Load(stream, paper_->__getEventMngr()->getEventCnt()));
  ASSERT_EQ(play.recorder().startPlaying(), ersOK);
  int32_t steps = 0;
  ASSERT_EQ(play.StepToEnd(steps), epsEnd);
  EXPECT_EQ(play.recorder().playEventCnt, paper_->__getEventMngr()->getEventCnt());
  const CBlockVMTC& a = *paper_->getLayerData(0)->Image();
  const CBlockVMTC& b = *play.paper().getLayerData(0)->Image();
  int32_t differing = 0;
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x)
      differing += a.PixelGet(x, y) != b.PixelGet(x, y);
  EXPECT_EQ(differing, 0);
}

TEST_F(WindowInput, StrokeDuringPlaybackIsRefused) {
  window_.playing = true;
  Drag({{10, 10}, {30, 20}, {50, 30}});
  EXPECT_EQ(window_.beeps, 1);
  TStroke& s = *GetAppShell().GetStroke();
  EXPECT_EQ(input_.doPaint(10, 10, 1, s, false, true), -1);
  EXPECT_FALSE(input_.FStroking);
  EXPECT_EQ(PaintedPixels(), 0u);
  // A figure's stroke is not refused.
  s.m_bDrawShape = true;
  EXPECT_EQ(input_.doPaint(10, 10, 1, s, false, true), -1);
  EXPECT_TRUE(input_.FStroking);
  input_.chkStrokeEnd(10, 10, s, false, false, true);
  s.m_bDrawShape = false;
}

// A shell with a screen tone: the headless one with a 2 x 2 tone.
class ToneShell final : public IAppShell {
 public:
  explicit ToneShell(IAppShell& AHeadless) : base_(AHeadless) {
    auto pat = std::make_unique<CPat8>(2, 2, 0);
    *pat->seek(0, 0) = 0;
    *pat->seek(1, 0) = 255;
    *pat->seek(0, 1) = 255;
    *pat->seek(1, 1) = 0;
    pat->setEnable(true);
    tones_.setWorkingCopy(std::move(pat));
  }
  TStroke* GetStroke() const override { return base_.GetStroke(); }
  CPenRender* GetPenRender() const override { return base_.GetPenRender(); }
  CPenRender5* GetPenRender5() const override { return base_.GetPenRender5(); }
  CPenShapeObj* selectedPenShapeObj() const override { return nullptr; }
  CToneMngr* GetMainToneMngr() const override { return &tones_; }
  ePaintLevel paintLevel() const override { return PAINT_LEVEL_Qr5; }
  int32_t undoMax() const override { return 100; }
  bool titleFullpath() const override { return false; }
  int32_t documentWindowCounter() const override { return 0; }

 private:
  class Tones : public CToneMngr {
   public:
    void setWorkingCopy(std::unique_ptr<CPatObj> p) { modPat = std::move(p); }
  };
  IAppShell& base_;
  mutable Tones tones_;
};

// The window is the writers' window while it paints: a toned stroke inside
// a selection paints through the mask and through the tone.
TEST_F(WindowInput, TonedStrokeInsideAMaskPaintsThroughBoth) {
  for (ePaintLevel level : {PAINT_LEVEL_Qr5, PAINT_LEVEL_Qr2}) {
    SetUp();
    ToneShell shell(GetAppShell());
    IAppShell* previous = SetAppShell(&shell);
    ASSERT_TRUE(input_.switchPaintLevel(level));
    CMaskData* mask = paper_->getActiveMaskData();
    ASSERT_NE(mask, nullptr);
    ASSERT_TRUE(mask->createMask(64, 48));
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 32; ++x)
        mask->Image()->setPixel(x, y, 255);
    ASSERT_TRUE(mask->updateMipmap());
    ASSERT_TRUE(paper_->eventMaskEnable(true, false));
    TStroke& s = *GetAppShell().GetStroke();
    SetPencil(s);
    SPenParam pen{};
    pen.reset(8.0f);
    GetAppShell().GetPenRender5()->changePenParam(pen);
    s.SetPenWidth(8.0f);
    ASSERT_TRUE(s.switchScreenTone(true, true));

    std::vector<TPoint> pts;
    for (int32_t x = 8; x <= 56; x += 2)
      pts.push_back(TPoint{x, 24});
    Drag(pts);

    const CBlockVMTC& img = *paper_->getLayerData(0)->Image();
    int32_t outside = 0, toneZero = 0, toneFull = 0;
    for (int32_t y = 20; y < 28; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        const bool painted = img.PixelGet(x, y) != kWhite;
        if (x >= 32) {
          outside += painted;
        } else if (x >= 12 && x < 28) {
          ((x + y) % 2 == 0 ? toneZero : toneFull) += painted;
        }
      }
    EXPECT_EQ(outside, 0) << level;
    EXPECT_GT(toneFull, 0) << level;
    EXPECT_EQ(toneZero, 0) << level;
    (void)s.switchScreenTone(false, true);
    SetAppShell(previous);
    input_.updateEventProcs(false);
  }
}

// ---------------------------------------------------------------------------
// View tools and pointer services

TEST_F(WindowInput, ColourPicker) {
  // The layer: an opaque red pixel and a fully transparent one.
  CBlockVMTC& img = *paper_->getLayerData(0)->Image();
  img.setPixel(3, 3, 0xFFFF0000u);
  img.setPixel(4, 3, 0x00000000u);
  TStroke& s = *GetAppShell().GetStroke();
  s.SetDrawColor(0x000000FFu);
  s.m_bgCol = 0xFFFF0000u;
  tool_.mode = tskSpuitForeground;
  input_.updateEventProcs(false);
  struct Case {
    TMouseButton button;
    uint32_t shift;
    TPoint at;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      // The foreground takes the layer's red.
      {TMouseButton::mbLeft, ssLeft | ssCtrl, {3, 3}, {"pick fg", "fg FFFF0000", "end fg"}},
      // The background already is red: nothing set.
      {TMouseButton::mbRight, ssRight | ssCtrl, {3, 3}, {"pick bg", "end bg"}},
      // A transparent pixel changes nothing.
      {TMouseButton::mbLeft, ssLeft | ssCtrl, {4, 3}, {"pick fg", "end fg"}},
      // Off the paper nothing is picked.
      {TMouseButton::mbLeft, ssLeft, {-1, 3}, {"pick fg", "end fg"}},
  };
  for (const Case& c : cases) {
    tool_.log.clear();
    input_.FormMouseDown(c.button, c.shift, c.at.x, c.at.y);
    input_.FormMouseUp(c.button, c.shift, c.at.x, c.at.y);
    EXPECT_EQ(tool_.log, c.log) << c.at.x;
  }
  // The right-button picker of the paint mode, on and off and during a
  // free transform.
  tool_.mode = tskDrawLocus;
  input_.updateEventProcs(false);
  tool_.log.clear();
  input_.FormMouseDown(TMouseButton::mbRight, ssRight | ssCtrl | ssShift, 3, 3);
  input_.FormMouseUp(TMouseButton::mbRight, ssRight, 3, 3);
  EXPECT_EQ(tool_.log, (std::vector<std::string>{"pick bg", "end bg"}));
  tool_.log.clear();
  window_.transforming = true;
  input_.FormMouseDown(TMouseButton::mbRight, ssRight | ssCtrl, 3, 3);
  input_.FormMouseUp(TMouseButton::mbRight, ssRight, 3, 3);
  window_.transforming = false;
  main_.prefs.UseRBtnPicker = false;
  input_.FormMouseDown(TMouseButton::mbRight, ssRight | ssCtrl, 3, 3);
  input_.FormMouseUp(TMouseButton::mbRight, ssRight, 3, 3);
  EXPECT_TRUE(tool_.log.empty());
}

TEST_F(WindowInput, RotationAndViewBound) {
  window_.degree = 135;
  input_.doRotate(90);
  EXPECT_FLOAT_EQ(window_.degree, -135);
  window_.degree = -170;
  input_.doRotate(-20);
  EXPECT_FLOAT_EQ(window_.degree, 170);
  // Turning shows only the angle: the zoom field keeps its text.
  EXPECT_EQ(main_.status, (std::vector<std::string>{"rot '-135.0'", "rot '170.0'"}));
  window_.z = 3;
  EXPECT_EQ(input_.calcViewBound(TPoint{7, -7}, true).x, 6);
  EXPECT_EQ(input_.calcViewBound(TPoint{7, -7}, true).y, -6);
  window_.z = 0.5;
  EXPECT_EQ(input_.calcViewBound(TPoint{7, 7}, true).x, 7);
  window_.z = 2;
  window_.degree = 90;
  const TPoint c = input_.convToCanvasScale(TPoint{3, 1});
  EXPECT_EQ(c.x, -2);  // trunc(2 * (3 cos - 1 sin)) with cos a hair above 0
  EXPECT_EQ(c.y, 6);
  // A half turn is exact: (10, 10) goes to (-10, -10) at 100 %.
  window_.z = 1;
  window_.degree = 180;
  EXPECT_EQ(input_.convToCanvasScale(TPoint{10, 10}).x, -10);
  EXPECT_EQ(input_.convToCanvasScale(TPoint{10, 10}).y, -10);
  // Rotation by dragging the rotation grabber about the viewport centre.
  window_.degree = 0;
  window_.z = 1;
  tool_.mode = tskGrabberRotation;
  input_.updateEventProcs(false);
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 300, 150);  // right of the centre
  input_.FormMouseMove(ssLeft, 200, 250);                        // below it
  EXPECT_NEAR(window_.degree, -90, 1e-3);
  input_.FormMouseUp(TMouseButton::mbLeft, ssLeft, 200, 250);
  EXPECT_EQ(window_.log, (std::vector<std::string>{"beginRotate", "endRotate"}));
  // Hand drags scroll, clamped to the range.
  tool_.mode = tskGrabberPosition;
  input_.updateEventProcs(false);
  Drag({{50, 50}, {80, 40}, {300, 40}});
  EXPECT_EQ(window_.hbar.pos, 0);
  EXPECT_EQ(window_.vbar.pos, 10);
}

TEST_F(WindowInput, AutoScrollSteps) {
  struct Case {
    TPoint at;
    TPoint step;
  };
  const Case cases[] = {
      {{-5, 100}, {64, 0}}, {{3, 100}, {52, 0}},    {{16, 16}, {0, 0}},
      {{383, 283}, {0, 0}}, {{384, 284}, {-4, -4}}, {{1000, -100}, {-64, 64}},
  };
  for (const Case& c : cases) {
    const TPoint s = input_.autoScrollStep(c.at);
    EXPECT_EQ(s.x, c.step.x) << c.at.x << "," << c.at.y;
    EXPECT_EQ(s.y, c.step.y) << c.at.x << "," << c.at.y;
  }
  // Off unless preferred; then the bar moves back by the step and the
  // press point with the picture.
  EXPECT_FALSE(input_.doAutoScroll(TPoint{-5, 100}));
  main_.prefs.useAutoScroll = true;
  input_.FFirstPos = TPoint{10, 10};
  EXPECT_TRUE(input_.doAutoScroll(TPoint{-5, 100}));
  EXPECT_EQ(window_.hbar.pos, 100 - 64);
  EXPECT_EQ(input_.FFirstPos.x, 74);
  EXPECT_TRUE(input_.m_bAutoScrolled);
  input_.stopAutoScroll();
  EXPECT_FALSE(input_.m_bAutoScrolled);
}

TEST_F(WindowInput, CaptionsNumberWindowsOfTheSameDocument) {
  const std::string c = paper_->GetCaption();
  main_.others = {{c, true}, {"other", false}, {c, false}};
  input_.updateCaption(false);
  EXPECT_EQ(window_.caption, c + " (1)");
  ASSERT_EQ(main_.otherCaptions.size(), 3u);
  EXPECT_EQ(main_.otherCaptions[0], c + " * (2)");
  EXPECT_EQ(main_.otherCaptions[1], "");
  EXPECT_EQ(main_.otherCaptions[2], c + " (3)");
  main_.others = {};
  paper_->SetModified(true);
  input_.updateCaption(false);
  EXPECT_EQ(window_.caption, c + " *");
}

// The handlers' two error reports: their own texts, and the open operation
// ends.
TEST_F(WindowInput, ErrorReportsWarnAndStopTheOperation) {
  input_.FormMouseDown(TMouseButton::mbLeft, ssLeft, 5, 5);
  ASSERT_TRUE(input_.state().has(stLBtn));
  input_.reportExceptionAndStop();
  EXPECT_FALSE(input_.state().has(stLBtn));
  input_.FormMouseDown(TMouseButton::mbRight, ssRight, 5, 5);
  ASSERT_TRUE(input_.state().has(stRBtn));
  input_.reportMemoryAndStop();
  EXPECT_FALSE(input_.state().has(stRBtn));
  EXPECT_EQ(main_.log, (std::vector<std::string>{"warning 例外発生のため実行できません",
                                                 "warning メモリ不足のため実行できませんでした"}));
}

// Selection commands need a selection: the mask layer alone, without its
// image, refuses them.
TEST_F(WindowInput, MaskCommandsNeedAnActiveMaskImage) {
  CMaskData* mask = paper_->getActiveMaskData();
  ASSERT_NE(mask, nullptr);
  ASSERT_EQ(mask->Image(), nullptr);
  EXPECT_FALSE(input_.canAcceptMaskCmd(false, false, true, true));
  ASSERT_TRUE(mask->createMask(64, 48));
  EXPECT_TRUE(input_.canAcceptMaskCmd(false, false, true, true));
}

TEST_F(WindowInput, AntsCrawlOnlyWithAVisibleMask) {
  input_.Timer1Timer();
  EXPECT_EQ(window_.antsOffset, 0);
  CMaskData* mask = paper_->getActiveMaskData();
  ASSERT_NE(mask, nullptr);
  ASSERT_TRUE(mask->createMask(64, 48));
  ASSERT_TRUE(paper_->eventMaskVisible(true, false));
  for (int32_t i = 0; i < 9; ++i)
    input_.Timer1Timer();
  EXPECT_EQ(window_.antsOffset, 1);
}

}  // namespace
