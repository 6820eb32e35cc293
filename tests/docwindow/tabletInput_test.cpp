/*
 * Tests a tablet wrapper, TWinTab32, over an in-memory tablet service, TTabletQueue, and the hook
 * RouteTabletMessage that feeds its samples to a document window. Rig builds the queue for a
 * device and desktop, binds the wrapper to it and opens a context whose messages are held in
 * HeldMessages. Rig::pen maps a screen point into context units and posts a packet; route and
 * routeAll then pass the held messages through the hook into FakePaintHost, which logs each paint
 * and stroke end. Reading a message consumes its packet and every older one, so the order of
 * routing matters.
 */
#include "main/docwindow/tabletInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "main/brush/stroke.h"
#include "main/docwindow/tabletQueue.h"

namespace {

// The main window as the context's messages reach it: held until the test
// hands them on, as an event loop busy elsewhere holds them.
class HeldMessages final : public ITabletMessageTarget {
 public:
  // Copies each message and keeps it; only routeAll empties the list, so route can hand the same
  // message on twice or out of order.
  void PostTabletMessage(const TTabletMessage& AMessage) override { list.push_back(AMessage); }
  std::vector<TTabletMessage> list;
};

// Formats up to three numbers with a %g pattern, so expected log lines are built exactly as
// FakePaintHost builds them; for example Fmt("paint %g,%g %g", 100, 100, 2048 / 8191.f) matches
// the first painted sample of the stroke test. A pattern with fewer fields ignores c.
std::string Fmt(const char* AFormat, double a, double b, double c = 0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, AFormat, a, b, c);
  return buf;
}

// The main window and its active document window; every call into the
// window is logged.
class FakePaintHost final : public ITabletPaintHost {
 public:
  bool hasActiveWindow() const override { return window; }
  bool nowResizeWindow() const override { return resizing; }
  bool canUseTools() const override { return toolsUsable; }
  bool isEventPlaying() const override { return playing; }
  bool isStrokingNow() const override { return stroking; }
  // Checks that the hook passes the host's own stroke with both flags set. It then logs the point
  // and pressure and marks a stroke as running, which lets a later sample outside the client area
  // still paint.
  int32_t doPaint(Single x, Single y, Single prs, TStroke& strk, bool tb, bool AConvert) override {
    EXPECT_EQ(&strk, &stroke);
    EXPECT_TRUE(tb && AConvert);
    log.push_back(Fmt("paint %g,%g %g", x, y, prs));
    stroking = true;
    return 1;
  }
  // Ends the running stroke, so the next sample outside the client area is dropped again.
  void chkStrokeEnd(Single x, Single y, TStroke& strk, bool tb, bool add, bool AConvert) override {
    EXPECT_EQ(&strk, &stroke);
    EXPECT_TRUE(tb && add && AConvert);
    log.push_back(Fmt("end %g,%g", x, y));
    stroking = false;
  }
  void setSnapEnd() override { log.push_back("snapEnd"); }
  void SetAutoScrollTimer(bool AEnabled) override { autoScroll = AEnabled; }
  bool DrawToolMode() const override { return tabletCoordinates; }
  bool movingToolBar() const override { return toolBarMoving; }
  // The client rectangle is half-open: with client 0..800, x = 799 is inside and x = 800 or 900 is
  // outside.
  bool pointOverClient(TPoint AScreen) const override {
    return AScreen.x >= client.x0 && AScreen.x < client.x1 && AScreen.y >= client.y0 &&
           AScreen.y < client.y1;
  }
  // Returns the mutable member from a const method; doPaint and chkStrokeEnd compare addresses
  // against it.
  TStroke* GetStroke() const override { return &stroke; }
  TToolSubKind FToolSubMode() const override { return mode; }
  void SetStylusSwitch(TStylusSwitch AEnd) override { stylus = AEnd; }

  // The defaults make a host that accepts painting; each row of WhatStopsASampleOnItsWay changes
  // one of them.
  bool window = true, resizing = false, toolsUsable = true, playing = false, stroking = false;
  bool tabletCoordinates = true, toolBarMoving = false;
  sRect client{{{0, 0, 800, 600}}};
  // The painting mode; while it is set, the hook leaves the auto-scroll timer off.
  TToolSubKind mode = tskDrawLocus;
  // Empty until the hook calls SetStylusSwitch or SetAutoScrollTimer, so a test can tell "never
  // told" from a told value.
  std::optional<TStylusSwitch> stylus;
  std::optional<bool> autoScroll;
  std::vector<std::string> log;
  mutable TStroke stroke;
};

constexpr sRect kDesktop{{{0, 0, 1920, 1080}}};

// A tablet service with one opened context, the main window's message list
// and the hook's host.
struct Rig {
  // queue is declared before tablet, so it is constructed before tablet takes its address. Open
  // runs in the body, after messages and host exist. AType is the wrapper's type: with 0 it drains
  // one more queued packet per message, as the edge rows show.
  explicit Rig(const STabletDeviceInfo& ADevice = {}, sRect AScreen = kDesktop, int32_t AType = 1)
      : queue(ADevice, AScreen), tablet(&queue, true, AType) {
    EXPECT_TRUE(tablet.Open(messages));
  }
  // The pen at a screen point: the packet in context units, its message
  // posted with the cursor there.
  bool pen(Single x, Single y, uint32_t APressure, int32_t AAltitude = 900, uint32_t AButtons = 1) {
    STabletRawPacket p;
    // Fails without posting when the point cannot be mapped into the context.
    if (!queue.ScreenToContext(sFPos{x, y}, p.x, p.y)) return false;
    p.normalPressure = APressure;
    p.altitude = AAltitude;
    p.buttons = AButtons;
    // The message's cursor point is truncated: 30.75 becomes 30, which is the point painted when
    // the host does not ask for tablet coordinates.
    return queue.PostPacket(p, TPoint{int32_t(x), int32_t(y)});
  }
  // at() throws on a bad index; the message stays in the list.
  bool route(size_t AIndex) { return RouteTabletMessage(tablet, messages.list.at(AIndex), host); }
  // Routes in posting order, then forgets the messages.
  void routeAll() {
    for (const TTabletMessage& m : messages.list)
      (void)RouteTabletMessage(tablet, m, host);
    messages.list.clear();
  }

  TTabletQueue queue;
  HeldMessages messages;
  TWinTab32 tablet;
  FakePaintHost host;
};

// ---------------------------------------------------------------------------
// The wrapper and its context

TEST(TabletWrapper, OpensOneSystemContextOverTheVirtualScreen) {
  // The virtual screen runs from -1280,-200 to 1920,1080, so its extent is 3200 by 1280 pixels.
  // The input extent is 16 units per pixel (51200 by 20480), and the output Y extent is negated.
  Rig rig(STabletDeviceInfo{}, sRect{{{-1280, -200, 1920, 1080}}});
  const STabletContextRecord& c = rig.tablet.logContext();
  EXPECT_TRUE(rig.tablet.isEnable());
  EXPECT_TRUE(rig.tablet.isOpened());
  // Packet messages carry this number; it is also the one GetPacket accepts in the test below.
  EXPECT_EQ(c.msgBase, 0x7FF0u);
  EXPECT_EQ(c.packetData, 0x1FFFu);
  EXPECT_EQ(c.moveMask, 0x1FFFu);
  EXPECT_EQ(c.packetMode, 0u);
  EXPECT_EQ(c.btnUpMask, c.btnDnMask);
  EXPECT_EQ(c.options & (kTabletOptionSystem | kTabletOptionMessages),
            kTabletOptionSystem | kTabletOptionMessages);
  EXPECT_EQ(c.inExtX, 3200 * 16);
  EXPECT_EQ(c.inExtY, 1280 * 16);
  EXPECT_EQ(c.outExtX, c.inExtX);
  EXPECT_EQ(c.outExtY, -c.inExtY);
  EXPECT_EQ(c.sysOrgX, -1280);
  EXPECT_EQ(c.sysOrgY, -200);
  EXPECT_EQ(c.sysExtX, 3200);
  EXPECT_EQ(c.sysExtY, 1280);
  // Pressure() divides the raw value by this maximum: 4096 reads as 4096 / 8191.
  EXPECT_EQ(rig.tablet.mPressure(), 8191);
  EXPECT_EQ(rig.tablet.mAltitude(), 900);
  EXPECT_TRUE(rig.tablet.IfAzimuth() && rig.tablet.IfAltitude() && rig.tablet.IfTwist());
  // Opening again keeps the context; closing ends it and its messages.
  const uint32_t handle = rig.tablet.contextHandle();
  EXPECT_TRUE(rig.tablet.Open(rig.messages));
  EXPECT_EQ(rig.tablet.contextHandle(), handle);
  // Leaves one message behind, which must do nothing once the context is closed.
  ASSERT_TRUE(rig.pen(10, 10, 100));
  rig.tablet.Close();
  EXPECT_FALSE(rig.tablet.isOpened());
  EXPECT_FALSE(rig.route(0));
  EXPECT_FALSE(rig.pen(10, 10, 100));
}

TEST(TabletWrapper, WithoutServiceTheProgramKeepsTheMouse) {
  HeldMessages target;
  // With no service, nothing opens and a flush reports failure, so the program keeps using the
  // mouse.
  TWinTab32 none(nullptr, true, 0);
  EXPECT_FALSE(none.isEnable());
  EXPECT_FALSE(none.Open(target));
  EXPECT_FALSE(none.flushPackets());

  // A service bound later; a desktop without extent has no tablet to map.
  TTabletQueue empty(STabletDeviceInfo{}, sRect{{{0, 0, 0, 0}}});
  TWinTab32 late(&empty, false, 0);
  EXPECT_FALSE(late.isEnable());
  // initialize can be called again and still succeeds; Open fails afterwards only because the
  // desktop has no extent.
  EXPECT_TRUE(late.initialize());
  EXPECT_TRUE(late.initialize());
  EXPECT_FALSE(late.Open(target));
  EXPECT_FALSE(late.isOpened());
  bool bget = true;
  // The message is the tablet's, so it counts as handled, but no packet is read.
  EXPECT_TRUE(late.GetPacket(TTabletMessage{0x7FF0, 1, 1, {0, 0}}, bget));
  EXPECT_FALSE(bget);
}

TEST(TabletWrapper, AxesOverTheirMaximaAndPositionsToSixteenthsOfAPixel) {
  Rig rig;
  struct Row {
    Single x, y;
    uint32_t pressure;
    int32_t altitude, azimuth, twist;
    Single prs, alt, azi, tw;
  } rows[] = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {100.5f, 200.25f, 8191, 900, 1800, 900, 1, 1, 1800 / 3599.f, 0.25f},
      {1919.9375f, 1079.9375f, 4096, -450, 3599, 3599, 4096 / 8191.f, -0.5f, 1, 1},
  };
  // Each row reads back the packet it just posted by that packet's own message. Positions come
  // back exactly when they are whole sixteenths of a pixel: 1919.9375 is 1919 + 15/16.
  for (const Row& r : rows) {
    STabletRawPacket p;
    ASSERT_TRUE(rig.queue.ScreenToContext(sFPos{r.x, r.y}, p.x, p.y));
    p.normalPressure = r.pressure;
    p.altitude = r.altitude;
    p.azimuth = r.azimuth;
    p.twist = r.twist;
    // Buttons pass through unchanged.
    p.buttons = 5;
    // The cursor point in the message plays no part; X and Y come from the packet.
    ASSERT_TRUE(rig.queue.PostPacket(p, TPoint{0, 0}));
    bool bget = false;
    ASSERT_TRUE(rig.tablet.GetPacket(rig.messages.list.back(), bget));
    ASSERT_TRUE(bget);
    EXPECT_EQ(rig.tablet.X(), r.x);
    EXPECT_EQ(rig.tablet.Y(), r.y);
    EXPECT_EQ(rig.tablet.iPressure(), int32_t(r.pressure));
    EXPECT_EQ(rig.tablet.Buttons(), 5u);
    EXPECT_FLOAT_EQ(rig.tablet.Pressure(), r.prs);
    EXPECT_FLOAT_EQ(rig.tablet.Altitude(), r.alt);
    EXPECT_FLOAT_EQ(rig.tablet.Azimuth(), r.azi);
    // Twist is compared with a tolerance: raw 900 reads as about a quarter.
    EXPECT_NEAR(rig.tablet.Twist(), r.tw, 1e-3);
  }
}

TEST(TabletWrapper, AWideDesktopOfAFineTabletMapsWithoutOverflow) {
  // 20000 pixels of 16 units: extent times position passes 2^31.
  Rig rig(STabletDeviceInfo{}, sRect{{{0, 0, 20000, 1000}}});
  // 19999.5 pixels is 319992 units; multiplied by the extent of 320000 units, the product is about
  // 1.0e11, past 2^31, and the point must still come back exactly.
  ASSERT_TRUE(rig.pen(19999.5f, 999.5f, 10));
  bool bget = false;
  ASSERT_TRUE(rig.tablet.GetPacket(rig.messages.list.back(), bget));
  ASSERT_TRUE(bget);
  EXPECT_EQ(rig.tablet.X(), 19999.5f);
  EXPECT_EQ(rig.tablet.Y(), 999.5f);
}

TEST(TabletWrapper, ADisabledContextTakesNoSamples) {
  Rig rig;
  // A disabled context refuses packets and posts no message; enabling it again restores both.
  rig.tablet.Activate(0);
  EXPECT_FALSE(rig.pen(10, 10, 100));
  EXPECT_TRUE(rig.messages.list.empty());
  rig.tablet.Activate(1);
  EXPECT_TRUE(rig.pen(10, 10, 100));
  EXPECT_EQ(rig.messages.list.size(), 1u);
}

TEST(TabletQueue, KeepsTheNewestSamplesAndReadsUpToASerial) {
  Rig rig;
  // Sample i is posted at x = i, so the X read back names the sample.
  for (size_t i = 0; i < TTabletQueue::kCapacity + 2; ++i)
    ASSERT_TRUE(rig.pen(Single(i), 0, 1));
  EXPECT_EQ(rig.queue.queuedCount(), TTabletQueue::kCapacity);
  bool bget = true;
  // The two oldest were pushed out.
  EXPECT_TRUE(rig.tablet.GetPacket(rig.messages.list[1], bget));
  EXPECT_FALSE(bget);
  // Reading a serial drops the older ones with it.
  EXPECT_TRUE(rig.tablet.GetPacket(rig.messages.list[10], bget));
  EXPECT_TRUE(bget);
  // Reading sample 10 also discards samples 2 to 9. That leaves kCapacity + 2 - 11 samples queued,
  // and serial 9 can no longer be read.
  EXPECT_EQ(rig.tablet.X(), 10);
  EXPECT_EQ(rig.queue.queuedCount(), TTabletQueue::kCapacity + 2 - 11);
  EXPECT_TRUE(rig.tablet.GetPacket(rig.messages.list[9], bget));
  EXPECT_FALSE(bget);
}

// ---------------------------------------------------------------------------
// The edge cases of reading packets, one row each: the samples posted, the
// message handed to the hook, what the hook answers and what it told.

enum class Deliver { LastPacket, FirstPacket, ProximityIn, ProximityOut, Foreign, OtherContext };

// One edge case. handled is what the hook or GetPacket returns, bget is whether a packet was read,
// and x is the X read afterwards. stylus is the pen end told to the host, queuedAfter is the count
// of samples still queued, and recognition is the proximity state; empty optionals are not
// checked.
struct EdgeRow {
  const char* name;
  STabletDeviceInfo device;
  sRect screen;
  int32_t type;
  bool playing;
  // Each sample: x, y, raw pressure, raw altitude.
  std::vector<std::vector<Single>> samples;
  Deliver deliver;
  bool handled, bget;
  std::optional<Single> x;
  std::optional<TStylusSwitch> stylus;
  size_t queuedAfter;
  std::optional<bool> recognition;
};

// A device whose orientation axes are all zero. The wrapper then reports 0xFFFF maxima and no
// angle axes, and a lifted pen reports the tail outside playback.
STabletDeviceInfo NoOrientation() {
  STabletDeviceInfo d;
  d.orientation = STabletOrientationAxes{};
  return d;
}

class TabletEdgeCases : public ::testing::TestWithParam<EdgeRow> {};

TEST_P(TabletEdgeCases, Row) {
  const EdgeRow& r = GetParam();
  Rig rig(r.device, r.screen, r.type);
  rig.host.playing = r.playing;
  for (const auto& s : r.samples)
    ASSERT_TRUE(rig.pen(s[0], s[1], uint32_t(s[2]), int32_t(s[3])));
  // The default is a message number outside the context's, used for the Foreign row.
  TTabletMessage m{0x0200, 0, 0, {0, 0}};
  const uint32_t ctx = rig.tablet.contextHandle();
  switch (r.deliver) {
    case Deliver::LastPacket:
      m = rig.messages.list.back();
      break;
    case Deliver::FirstPacket:
      m = rig.messages.list.front();
      break;
    case Deliver::ProximityIn:
      // Proximity carries the context in wParam. The two rows differ only in the low word of
      // lParam: 1 on entering and 0 on leaving.
      m = TTabletMessage{0x7FF5, ctx, 0x00010001u, {0, 0}};
      break;
    case Deliver::ProximityOut:
      m = TTabletMessage{0x7FF5, ctx, 0x00010000u, {0, 0}};
      break;
    case Deliver::Foreign:
      break;
    case Deliver::OtherContext:
      m = rig.messages.list.back();
      // A packet message names its context in lParam; naming another context reads nothing.
      m.lParam = ctx + 1;
      break;
  }
  // Seeded with the opposite of the expected value, so the check shows that GetPacket wrote it.
  bool bget = !r.bget;
  TWinTab32& t = rig.tablet;
  // Proximity and foreign messages go straight to GetPacket; packet messages take the full hook
  // path into the host.
  if (r.deliver == Deliver::ProximityIn || r.deliver == Deliver::ProximityOut ||
      r.deliver == Deliver::Foreign) {
    EXPECT_EQ(t.GetPacket(m, bget), r.handled);
    EXPECT_EQ(bget, r.bget);
  } else {
    EXPECT_EQ(RouteTabletMessage(t, m, rig.host), r.handled);
  }
  if (r.x) {
    EXPECT_EQ(t.X(), *r.x);
  }
  EXPECT_EQ(rig.host.stylus, r.stylus);
  EXPECT_EQ(rig.queue.queuedCount(), r.queuedAfter);
  if (r.recognition) {
    EXPECT_EQ(t.PenRecognition(), *r.recognition);
  }
  // Only devices built without orientation have a zero altitude maximum.
  if (!r.device.orientation.altitude.max) {
    EXPECT_EQ(t.mAzimuth(), 0xFFFF);
    EXPECT_EQ(t.mAltitude(), 0xFFFF);
    EXPECT_EQ(t.mTwist(), 0xFFFF);
    EXPECT_FALSE(t.IfAzimuth() || t.IfAltitude() || t.IfTwist());
    EXPECT_EQ(t.Altitude(), 0);
  }
}

// A monitor left of the primary: the desktop spans -1920 to 1920, so its points have negative X.
const sRect kLeftMonitor{{{-1920, 0, 1920, 1080}}};

// Columns: device, desktop, tablet type, record playing; samples (x, y,
// pressure, altitude); the message; handled, packet read; X read, pen end
// told, samples left queued, proximity.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, TabletEdgeCases,
    ::testing::Values(
        EdgeRow{"WithoutOrientationLiftingReportsTheTail", NoOrientation(), kDesktop, 1, false,
                {{50, 60, 0, 0}}, Deliver::LastPacket, true, true, 50.0f, ssTail, 0, {}},
        EdgeRow{"TheTipLiftedReportsTheNib", {}, kDesktop, 1, false,
                {{50, 60, 0, 450}}, Deliver::LastPacket, true, true, 50.0f, ssNib, 0, {}},
        EdgeRow{"TheEraserEndLiftedReportsTheTail", {}, kDesktop, 1, false,
                {{50, 60, 0, -450}}, Deliver::LastPacket, true, true, 50.0f, ssTail, 0, {}},
        EdgeRow{"DuringPlaybackTheTailIsNotReported", NoOrientation(), kDesktop, 1, true,
                {{50, 60, 0, 0}}, Deliver::LastPacket, true, true, 50.0f, ssNib, 0, {}},
        EdgeRow{"AMonitorLeftOfThePrimaryGivesNegativeX", {}, kLeftMonitor, 1, false,
                {{-700.25f, 60, 0, 900}}, Deliver::LastPacket, true, true, -700.25f, ssNib, 0, {}},
        EdgeRow{"ProximityIsHandledWithoutAPacket", {}, kDesktop, 1, false,
                {}, Deliver::ProximityIn, true, false, {}, {}, 0, true},
        EdgeRow{"LeavingProximityClearsTheRecognition", {}, kDesktop, 1, false,
                {}, Deliver::ProximityOut, true, false, {}, {}, 0, false},
        EdgeRow{"TypeZeroDrainsOneMoreQueuedPacket", {}, kDesktop, 0, false,
                {{1, 1, 9, 900}, {2, 2, 9, 900}, {3, 3, 9, 900}, {4, 4, 9, 900}},
                Deliver::FirstPacket, true, true, 1.0f, {}, 2, {}},
        EdgeRow{"TypeOneLeavesTheQueueBehindTheMessage", {}, kDesktop, 1, false,
                {{1, 1, 9, 900}, {2, 2, 9, 900}, {3, 3, 9, 900}, {4, 4, 9, 900}},
                Deliver::FirstPacket, true, true, 1.0f, {}, 3, {}},
        EdgeRow{"TypeZeroDrainsEvenOnAProximityMessage", {}, kDesktop, 0, false,
                {{1, 1, 9, 900}, {2, 2, 9, 900}}, Deliver::ProximityIn, true, false, {}, {}, 1, true},
        EdgeRow{"AnotherMessageIsNotTheTablets", {}, kDesktop, 1, false,
                {{1, 1, 9, 900}}, Deliver::Foreign, false, false, {}, {}, 1, {}},
        EdgeRow{"AnotherContextsPacketReadsNothing", {}, kDesktop, 1, false,
                {{1, 1, 0, 900}}, Deliver::OtherContext, true, false, 0.0f, {}, 1, {}}),
    [](const ::testing::TestParamInfo<EdgeRow>& info) { return std::string(info.param.name); });
// clang-format on

// ---------------------------------------------------------------------------
// The hook: packets into the active window's pen input

TEST(TabletHook, APenStrokePaintsWithPressureAndEndsAtPressureZero) {
  Rig rig;
  // A zero-pressure sample ends a stroke and snaps even when none was running.
  ASSERT_TRUE(rig.pen(100, 100, 0, 900, 0));  // in the air
  ASSERT_TRUE(rig.pen(100, 100, 2048));
  ASSERT_TRUE(rig.pen(110.5f, 104, 8191));
  ASSERT_TRUE(rig.pen(120, 108, 0, 900, 0));  // lifted
  rig.routeAll();
  EXPECT_EQ(rig.host.log,
            (std::vector<std::string>{"end 100,100", "snapEnd",
                                      Fmt("paint %g,%g %g", 100, 100, 2048 / 8191.f),
                                      "paint 110.5,104 1", "end 120,108", "snapEnd"}));
  // Positive altitude (900) reports the nib. The painting mode leaves auto-scroll off, and each
  // routed message consumed its own packet.
  EXPECT_EQ(rig.host.stylus, ssNib);
  EXPECT_EQ(rig.host.autoScroll, false);
  EXPECT_EQ(rig.queue.queuedCount(), 0u);
}

TEST(TabletHook, WhatStopsASampleOnItsWay) {
  struct Row {
    const char* name;
    void (*setUp)(FakePaintHost&);
    Single x, y;
    uint32_t pressure;
    std::vector<std::string> log;
  };
  // Full pressure 8191 reads as 1.
  const std::string painted = Fmt("paint %g,%g %g", 30.75, 40, 1);
  // clang-format off
  const Row rows[] = {
      {"painted", [](FakePaintHost&) {}, 30.75f, 40, 8191, {painted}},
      {"no window", [](FakePaintHost& h) { h.window = false; }, 30.75f, 40, 8191, {}},
      {"window being sized", [](FakePaintHost& h) { h.resizing = true; }, 30.75f, 40, 8191, {}},
      {"tools refused", [](FakePaintHost& h) { h.toolsUsable = false; }, 30.75f, 40, 8191, {}},
      {"tool bar dragged", [](FakePaintHost& h) { h.toolBarMoving = true; }, 30.75f, 40, 8191, {}},
      {"outside the client area", [](FakePaintHost&) {}, 900, 40, 8191, {}},
      {"outside while stroking", [](FakePaintHost& h) { h.stroking = true; }, 900, 40, 8191,
       {Fmt("paint %g,%g %g", 900, 40, 1)}},
      {"not the painting mode", [](FakePaintHost& h) { h.mode = tskChangePenSize; }, 30.75f, 40,
       8191, {}},
      {"lifted in another mode", [](FakePaintHost& h) { h.mode = tskChangePenSize; }, 30.75f, 40,
       0, {"snapEnd"}},
      {"cursor point without tablet coordinates",
       [](FakePaintHost& h) { h.tabletCoordinates = false; }, 30.75f, 40, 8191,
       {Fmt("paint %g,%g %g", 30, 40, 1)}},
  };
  // clang-format on
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Rig rig;
    r.setUp(rig.host);
    ASSERT_TRUE(rig.pen(r.x, r.y, r.pressure));
    EXPECT_TRUE(rig.route(0));
    EXPECT_EQ(rig.host.log, r.log);
    // Only a sample that reached the window sets the auto-scroll timer, off
    // in the painting mode.
    if (!r.log.empty()) {
      // Pen-size mode turns the timer on; the painting mode turns it off.
      EXPECT_EQ(rig.host.autoScroll, rig.host.mode != tskDrawLocus);
    }
  }
}

TEST(TabletHook, SamplesQueuedDuringAMoveAreDroppedByTheFlush) {
  Rig rig;
  ASSERT_TRUE(rig.pen(10, 10, 4000));
  rig.routeAll();
  ASSERT_EQ(rig.host.log.size(), 1u);

  // The user drags the window's frame; the pen's samples wait in the queue
  // and their messages in the main window's.
  rig.host.resizing = true;
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(rig.pen(Single(20 + i), 10, 4000));
  // The first routeAll consumed the first sample and cleared the messages, so these six messages
  // are list entries 0 to 5.
  EXPECT_EQ(rig.queue.queuedCount(), 6u);
  // One arrives while the window is still being sized: read, not painted.
  EXPECT_TRUE(rig.route(0));
  EXPECT_EQ(rig.host.log.size(), 1u);

  // The end of the size-move flushes, then the window takes samples again.
  EXPECT_TRUE(rig.tablet.flushPackets());
  rig.host.resizing = false;
  EXPECT_EQ(rig.queue.queuedCount(), 0u);
  rig.routeAll();
  EXPECT_EQ(rig.host.log.size(), 1u);

  // A fresh sample after the flush paints again.
  ASSERT_TRUE(rig.pen(40, 10, 4000));
  rig.routeAll();
  EXPECT_EQ(rig.host.log.back(), Fmt("paint %g,%g %g", 40, 10, 4000 / 8191.f));
}

}  // namespace
