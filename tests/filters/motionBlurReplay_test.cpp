// The motion blur and the zoom blur recorded through their runs (a layer at
// the paper's origin and a moved, transparency-locked one, with and without a
// selection) replay on a fresh document to the same layers; code 4 keeps an
// angle beyond a byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "main/events/eventMngr.h"
#include "main/filters/filterCore.h"
#include "main/filters/filterReplay.h"
#include "main/filters/filterWindow.h"
#include "main/filters/motionBlur.h"
#include "main/filters/motionBlurReplay.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/paper/flowImage.h"
#include "support/eventPackets.h"
#include "support/recordedSession.h"
#include "tests/filters/algoFixture.h"
#include "tests/filters/filterSession.h"
#include "tests/replay/filterReplayKit.h"
#include "tests/replay/sameDocumentReplay.h"

namespace {

using testsupport::CControlReplay;

// The paper is 160 by 120 pixels; the pattern pair, the ellipse's corners and the pixel comparison
// in the angle test all use these sizes.
constexpr int32_t kW = 160, kH = 120;

// Packs a motion blur record with the distance in b0 and the method in b1. Methods other than 0
// carry the 16-bit angle in data0.s1 and leave data1 zero. Method 0, the "by area" case below,
// leaves s1 zero and keeps a float angle in data1.
sFltObj2 Motion(uint8_t distance, uint8_t method, int16_t angle, Single areaAngle = 0.0f) {
  sFltObj2 r{};
  r.data0.b0 = distance;
  r.data0.b1 = method;
  if (method != 0) r.data0.s1 = angle;
  if (method == 0) r.data1._float = areaAngle;
  return r;
}
// Packs a zoom blur record: the centre offset in data0.s0 and s1, the amount in data1.b0 and the
// sampler in data1.b2. The cases below use sampler 1 for saturating and 0 for wrapping.
sFltObj2 ZoomRecord(int16_t x, int16_t y, uint8_t amount, uint8_t sampler) {
  sFltObj2 r{};
  r.data0.s0 = x;
  r.data0.s1 = y;
  r.data1.b0 = amount;
  r.data1.b2 = sampler;
  return r;
}

// A document with two pattern layers (the upper one moved and locked); each
// run blurs both layers, first whole, then inside an ellipse.
struct SBlurSession {
  std::unique_ptr<TPaper> paper;
  std::unique_ptr<CHeadlessFilterWindow> window;
  std::string failure;

  // Stores the name of the failed step and returns false, so a step can end Record with a single
  // return and the test can print the reason.
  bool Fail(const char* what) {
    failure = what;
    return false;
  }

  // Builds a new paper, replacing any earlier one, then runs each step in order and stops at the
  // first that fails. The order is: document, paint mode, pattern pair, a run on layers 0 and 1,
  // the ellipse selection, a second run on both layers, and the closing pushEventFin.
  template <class FRun>
  bool Record(FRun&& run) {
    paper = TPaper::Create(nullptr);
    if (paper == nullptr) return Fail("paper");
    TPaper& p = *paper;
    if (!p.eventEditCreate("/pictures/blur.qvs", p.FlowImage(), kW, kH, 72, false, false))
      return Fail("create");
    if (!p.startPaintModeQR5()) return Fail("paint mode");
    TFlowImage& flow = p.FlowImage();
    if (const char* failed = filtertest::PastePatternPair(p, kW, kH)) return Fail(failed);
    // The window is built once the layers exist and stays in the session; the preview and
    // failing-entry tests below use it.
    window = std::make_unique<CHeadlessFilterWindow>(p);
    for (int32_t i : {0, 1})
      if (!run(*window, flow, i)) return Fail("run");
    // For 160 by 120 the ellipse's box runs from (32, 18) to (120, 96).
    if (!p.eventSelectEllipse(flow, 0, true, sFPos{kW * 0.2f, kH * 0.15f},
                              sFPos{kW * 0.75f, kH * 0.8f}, matNew, true, true))
      return Fail("ellipse");
    for (int32_t i : {0, 1})
      if (!run(*window, flow, i)) return Fail("selected run");
    // A false pushEventFin falls through to Fail, which records "end" and still returns false.
    return p.__getEventMngr()->pushEventFin() || Fail("end");
  }
};

// kind is the event kind string one recorded run leaves in the history. A session holds it four
// times: two layers by two runs.
struct SBlurCase {
  const char* what;
  const char* kind;
  bool zoom;
  sFltObj2 rec;
};

TEST(MotionBlurReplay, RecordedRunsReplayToTheSameLayers) {
  const SBlurCase cases[] = {
      {"motion 12 at 150, saturating", "33,4", false, Motion(12, 2, 150)},
      {"motion 30 at -200, wrapping", "33,4", false, Motion(30, 1, -200)},
      {"motion 7 at 20, saturating", "33,4", false, Motion(7, 2, 20)},
      {"motion 9 by area at 33.5", "33,4", false, Motion(9, 0, 0, 33.5f)},
      {"zoom 40 off centre, saturating", "33,66", true, ZoomRecord(-20, 9, 40, 1)},
      {"zoom 100 centred, wrapping", "33,66", true, ZoomRecord(0, 0, 100, 0)},
  };
  for (const SBlurCase& c : cases) {
    SBlurSession session;
    const bool recorded = session.Record([&](IFilterWindow& w, TFlowImage& f, int32_t i) {
      return c.zoom ? runFilterRadialBlur(w, f, i, c.rec) : runFilterMotionBlur(w, f, i, c.rec);
    });
    ASSERT_TRUE(recorded) << c.what << ": " << session.failure;
    CEventMngr& m = *session.paper->__getEventMngr();
    const std::vector<std::string> kinds = testsupport::Kinds(m, 0, m.getCurLength());
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), std::string(c.kind)), 4) << c.what;
    CControlReplay play;
    testsupport::ReplayRecorded(play, m, false);
    // Assertions inside ReplayRecorded stop only that helper, so a fatal failure there has to be
    // caught here before the documents are compared.
    ASSERT_FALSE(HasFatalFailure()) << c.what;
    testsupport::ExpectTheRecordedDocument(play.paper(), *session.paper);
  }
}

// The entry rebuilds the whole 16-bit angle: code 4 at 150 replays at 150,
// not at the byte's -106, which gives other pixels.
TEST(MotionBlurReplay, TheAngleBeyondAByteComesBack) {
  // As an int16, 150 has the low byte 0x96, which read as a signed byte is -106. A replay that
  // kept only that byte would give the -106 run.
  SBlurSession at150, atMinus106;
  ASSERT_TRUE(at150.Record([](IFilterWindow& w, TFlowImage& f, int32_t i) {
    return runFilterMotionBlur(w, f, i, Motion(20, 2, 150));
  }));
  ASSERT_TRUE(atMinus106.Record([](IFilterWindow& w, TFlowImage& f, int32_t i) {
    return runFilterMotionBlur(w, f, i, Motion(20, 2, -106));
  }));
  const CBlockVMTC& a = *at150.paper->getLayerData(0)->Image();
  const CBlockVMTC& b = *atMinus106.paper->getLayerData(0)->Image();
  // The two angles have to differ on layer 0; otherwise the replay check below could not tell the
  // full angle from the byte.
  EXPECT_FALSE(filtertest::SamePixels(a, b, kW, kH));

  CControlReplay play;
  testsupport::ReplayRecorded(play, *at150.paper->__getEventMngr(), true);
  ASSERT_FALSE(HasFatalFailure());
  testsupport::ExpectTheRecordedDocument(play.paper(), *at150.paper);
}

// Through the core: a preview pane over a part of the selection gets the
// pixels the full run gives there, and nothing outside it changes.
TEST(MotionBlurReplay, ACorePreviewPaneGivesTheFullRunsPixels) {
  // The pane is half-open, as the inside test reads it: x from 52 to 96 and y from 31 to 69, so 45
  // by 39 pixels.
  const sRect pane{{{52, 31, 97, 70}}};
  const sFltObj2 records[] = {ZoomRecord(-15, 8, 60, 1), ZoomRecord(0, 0, 100, 0),
                              Motion(40, 2, 150)};
  for (const sFltObj2& rec : records) {
    for (int32_t layer : {0, 1}) {
      // Both sessions get the same layers and selection but no blur runs. The part session is
      // filtered only inside the pane and the full session everywhere, so the two can be compared
      // pixel by pixel.
      SBlurSession part, full;
      const auto none = [](IFilterWindow&, TFlowImage&, int32_t) { return true; };
      ASSERT_TRUE(part.Record(none));
      ASSERT_TRUE(full.Record(none));
      // A nonzero data1.b0 marks the zoom records here; the motion record uses method 2, which
      // leaves data1 zero.
      const fptrFilter4 fn = rec.data1.b0 != 0 ? &FilterZoomBlur4 : &FilterMotionBlur4;
      CFlt4Core a(*part.window, part.paper->FlowImage(), layer, fn, false);
      CFlt4Core b(*full.window, full.paper->FlowImage(), layer, fn, false);
      ASSERT_TRUE(a.CheckParams() && b.CheckParams());
      ASSERT_TRUE(a.Filter(&rec, 8, &pane));
      ASSERT_TRUE(b.Filter(&rec, 8));
      const CBlockVMTC& got = *part.paper->getLayerData(layer)->Image();
      const CBlockVMTC& want = *full.paper->getLayerData(layer)->Image();
      const CBlockVMTC& before = *a.BkupTC();
      int32_t changed = 0;
      for (int32_t y = 0; y < got.Height(); ++y)
        for (int32_t x = 0; x < got.Width(); ++x) {
          const bool inside = x >= pane.x0 && x < pane.x1 && y >= pane.y0 && y < pane.y1;
          ASSERT_EQ(got.getColor(x, y), inside ? want.getColor(x, y) : before.getColor(x, y))
              << "layer " << layer << " at " << x << "," << y;
          changed += got.getColor(x, y) != before.getColor(x, y);
        }
      // Over 100 changed pixels keeps the check from passing when neither run alters the pane at
      // all.
      EXPECT_GT(changed, 100) << "layer " << layer;
    }
  }
}

// A replay entry on a layer index without a layer fails and records nothing.
TEST(MotionBlurReplay, EntriesWithoutALayerFail) {
  SBlurSession s;
  ASSERT_TRUE(s.Record([](IFilterWindow&, TFlowImage&, int32_t) { return true; }));
  CBlockVMTC* out = nullptr;
  const sFltObj2 m = Motion(5, 2, 10), z = ZoomRecord(0, 0, 5, 1);
  const uint32_t before = s.paper->__getEventMngr()->getCurLength();
  // Index 7 names no layer of this session, so both entries must return false and add no event.
  EXPECT_FALSE(playFilterMotionBlur(*s.window, s.paper->FlowImage(), 7, out, false, m.data0,
                                    m.data1, false));
  EXPECT_FALSE(playFilterRadialBlur(*s.window, s.paper->FlowImage(), 7, out, false, z.data0,
                                    z.data1));
  EXPECT_EQ(s.paper->__getEventMngr()->getCurLength(), before);
}

}  // namespace
