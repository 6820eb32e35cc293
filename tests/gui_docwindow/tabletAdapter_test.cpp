/*
 * Drives pen events from a shown widget through the tablet adapter into the queue, and checks what
 * reaches the paint host once the posted messages are delivered. Each accepted event is queued,
 * and a message is posted through the poster. Only `deliverMessages` hands those messages to
 * `RouteTabletMessage`, which calls `WindowHost`. The host records each call, plus the packet the
 * wrapper held at that moment. `SetUp` opens the wrapper on the poster before the widget exists,
 * so the widget's first event already has a route.
 */
#include "gui/docwindow/tabletAdapter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTabletEvent>
#include <QWidget>
#include <cmath>
#include <memory>
#include <vector>

#include "main/brush/stroke.h"
#include "main/docwindow/tabletInput.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"

namespace {

// Made once and kept to the end: the toolkit's device list is gone by the
// time statics are destroyed.
const QPointingDevice* EraserEnd() {
  // The eraser pointer type is what makes a packet's altitude negative and turns the host's stylus
  // switch to `ssTail` in the tests below.
  static const auto* eraser =
      new QPointingDevice("qr test eraser", 0x5175, QInputDevice::DeviceType::Stylus,
                          QPointingDevice::PointerType::Eraser,
                          QInputDevice::Capability::Position | QInputDevice::Capability::Pressure |
                              QInputDevice::Capability::XTilt | QInputDevice::Capability::YTilt,
                          1, 3);
  return eraser;
}

// A widget as the document window uses the adapter: every pen event goes to
// it and stays unaccepted.
class PenWidget final : public QWidget {
 public:
  explicit PenWidget(TTabletAdapter& AAdapter) : FAdapter(AAdapter) {
    setAttribute(Qt::WA_TabletTracking);
    setGeometry(120, 80, 400, 300);
    show();
  }
  // Counts events the adapter reported as taken; a hover move with no pressure counts as well.
  int taken = 0;

 protected:
  void tabletEvent(QTabletEvent* AEvent) override {
    if (FAdapter.tabletEvent(*AEvent)) ++taken;
    AEvent->ignore();
  }

 private:
  TTabletAdapter& FAdapter;
};

// What reached the active window: the pen input's calls, and the packet
// each was made of.
struct Sample {
  Single x, y, prs;
  bool end;
};

class WindowHost final : public ITabletPaintHost {
 public:
  // The host keeps the wrapper so each paint call can copy the packet current at that moment into
  // `packets`, keeping the two lists index-aligned.
  WindowHost(const TWinTab32& ATablet, std::vector<TTabletPacket>& APackets)
      : tablet(ATablet), packets(APackets) {}
  bool hasActiveWindow() const override { return true; }
  bool nowResizeWindow() const override { return resizing; }
  bool canUseTools() const override { return true; }
  bool isEventPlaying() const override { return false; }
  bool isStrokingNow() const override { return stroking; }
  // Marks the host as stroking until `chkStrokeEnd` clears it, so `isStrokingNow` tracks the
  // stroke the messages open and close.
  int32_t doPaint(Single x, Single y, Single prs, TStroke&, bool, bool) override {
    samples.push_back({x, y, prs, false});
    packets.push_back(tablet.packet());
    stroking = true;
    return 1;
  }
  // Records pressure zero and `end`, which is how the test tells a stroke end from a paint sample.
  void chkStrokeEnd(Single x, Single y, TStroke&, bool, bool, bool) override {
    samples.push_back({x, y, 0, true});
    packets.push_back(tablet.packet());
    stroking = false;
  }
  void setSnapEnd() override {}
  void SetAutoScrollTimer(bool) override {}
  bool DrawToolMode() const override { return true; }
  bool movingToolBar() const override { return false; }
  bool pointOverClient(TPoint) const override { return true; }
  TStroke* GetStroke() const override { return &stroke; }
  TToolSubKind FToolSubMode() const override { return tskDrawLocus; }
  void SetStylusSwitch(TStylusSwitch AEnd) override { stylus = AEnd; }

  const TWinTab32& tablet;
  std::vector<TTabletPacket>& packets;
  bool resizing = false, stroking = false;
  TStylusSwitch stylus = ssNib;
  std::vector<Sample> samples;
  mutable TStroke stroke;
};

// The main window's side: the service, the wrapper on it, the poster its
// messages go through and the hook into the window.
class TabletAdapterTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the application exists before the queue, wrapper,
  // poster and widget that follow. The wrapper needs the queue, and the host needs the wrapper and
  // `packets`.
  testsupport::QtAppFirst app;
  TTabletQueue queue{STabletDeviceInfo{}, QtVirtualScreen()};
  TWinTab32 tablet{&queue, true, 1};
  std::vector<TTabletPacket> packets;
  WindowHost host{tablet, packets};
  TTabletMessagePoster poster{
      [this](const TTabletMessage& m) { EXPECT_TRUE(RouteTabletMessage(tablet, m, host)); }};
  TTabletAdapter adapter{queue};
  std::unique_ptr<PenWidget> widget;

  void SetUp() override {
    ASSERT_TRUE(tablet.Open(poster));
    widget = std::make_unique<PenWidget>(adapter);
  }

  void pen(QEvent::Type AType, QPointF APos, qreal APressure, float AXTilt = 0, float AYTilt = 0,
           const QPointingDevice* ADevice = testsupport::TestStylus()) {
    // The pen counts as down on a press, or on a move with pressure. A release names the left
    // button as the one that changed but holds none, so its packet reports no buttons.
    const bool down =
        AType == QEvent::TabletPress || (AType == QEvent::TabletMove && APressure > 0);
    const Qt::MouseButton button = AType == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    QTabletEvent e(AType, ADevice, APos, widget->mapToGlobal(APos), APressure, AXTilt, AYTilt, 0, 0,
                   0, Qt::NoModifier, button, down ? Qt::LeftButton : Qt::NoButton);
    QCoreApplication::sendEvent(widget.get(), &e);
  }
  void deliverMessages() { QCoreApplication::sendPostedEvents(&poster); }
  // Packets and samples are in global screen coordinates, so widget points are mapped before
  // comparing.
  Single globalX(qreal x) const { return Single(widget->mapToGlobal(QPointF(x, 0)).x()); }
  Single globalY(qreal y) const { return Single(widget->mapToGlobal(QPointF(0, y)).y()); }
};

// Pressure is kept in 8191 steps. For example, 0.25 × 8191 = 2047.75, which rounds to 2048, giving
// 2048/8191; and 0.5 gives 4095.5, which rounds to 4096.
Single Pressure(qreal p) {
  return Single(std::lround(p * 8191)) / 8191.f;
}

TEST_F(TabletAdapterTest, APenStrokeBecomesPacketsWithPressureAndEndsAtPressureZero) {
  // A hover move still yields a packet with pressure zero, and the host sees it as a stroke end.
  pen(QEvent::TabletMove, {10, 10}, 0);  // in the air
  pen(QEvent::TabletPress, {10.5, 20.25}, 0.25, 20, -10);
  pen(QEvent::TabletMove, {30, 22}, 0.5);
  pen(QEvent::TabletMove, {50.75, 24}, 0.9);
  pen(QEvent::TabletRelease, {51, 24}, 0.9);
  EXPECT_EQ(widget->taken, 5);
  // The messages wait in the event loop until it comes to them.
  EXPECT_TRUE(host.samples.empty());
  EXPECT_EQ(queue.queuedCount(), 5u);
  deliverMessages();
  EXPECT_EQ(queue.queuedCount(), 0u);

  ASSERT_EQ(packets.size(), 5u);
  const qreal xs[] = {10, 10.5, 30, 50.75, 51};
  const qreal ys[] = {10, 20.25, 22, 24, 24};
  // The release was sent with 0.9, but its packet carries pressure zero.
  const qreal ps[] = {0, 0.25, 0.5, 0.9, 0};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(packets[i].X, globalX(xs[i]));
    EXPECT_EQ(packets[i].Y, globalY(ys[i]));
    EXPECT_EQ(Single(packets[i].Pressure) / 8191.f, Pressure(ps[i]));
    EXPECT_EQ(packets[i].Buttons, (i == 0 || i == 4) ? 0u : 1u);
  }
  // A tilted pen gives an altitude strictly between flat and upright.
  EXPECT_GT(packets[1].Altitude, 0);
  EXPECT_LT(packets[1].Altitude, 900);

  ASSERT_EQ(host.samples.size(), 5u);
  EXPECT_TRUE(host.samples[0].end);
  for (size_t i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(host.samples[i].end);
    EXPECT_EQ(host.samples[i].x, globalX(xs[i]));
    EXPECT_EQ(host.samples[i].prs, Pressure(ps[i]));
  }
  EXPECT_TRUE(host.samples[4].end);
  EXPECT_EQ(host.samples[4].x, globalX(51));
  EXPECT_EQ(tablet.Pressure(), 0);
  EXPECT_EQ(host.stylus, ssNib);
}

TEST_F(TabletAdapterTest, TiltsRotationAndTheEraserEnd) {
  // Angles are in tenths of a degree. An upright pen is 900; a 30° tilt gives 600. Azimuth follows
  // the tilt direction: +x is 900, +y is 1800, −y is 0 and −x is 2700. A rotation of −90 wraps to
  // a twist of 2700, and 360 wraps to 0. The eraser negates the altitude.
  struct Row {
    float xTilt, yTilt;
    qreal rotation;
    bool eraser;
    int32_t altitude, azimuth, twist;
  } rows[] = {
      {0, 0, 0, false, 900, 0, 0},         {30, 0, 0, false, 600, 900, 0},
      {0, 30, 0, false, 600, 1800, 0},     {0, -30, 0, false, 600, 0, 0},
      {-30, 0, 90, false, 600, 2700, 900}, {45, 45, -90, false, 353, 1350, 2700},
      {0, 0, 0, true, -900, 0, 0},         {30, 0, 360, true, -600, 900, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.xTilt << "," << r.yTilt << " " << r.eraser);
    QTabletEvent e(QEvent::TabletMove, r.eraser ? EraserEnd() : testsupport::TestStylus(), {5, 5},
                   widget->mapToGlobal(QPointF(5, 5)), 0.5, r.xTilt, r.yTilt, 0, r.rotation, 0,
                   Qt::NoModifier, Qt::NoButton, Qt::LeftButton);
    STabletRawPacket p;
    ASSERT_TRUE(TabletPacketFromEvent(e, queue, p));
    EXPECT_EQ(p.altitude, r.altitude);
    EXPECT_EQ(p.azimuth, r.azimuth);
    EXPECT_EQ(p.twist, r.twist);
    // 0.5 pressure becomes 4096 by the rounding above.
    EXPECT_EQ(p.normalPressure, 4096u);
  }
  // The eraser end lifted tells the tool window the tail is in use.
  pen(QEvent::TabletPress, {5, 5}, 0.5, 0, 0, EraserEnd());
  // Pressure zero on the release ends the eraser's stroke, and the host's switch is read only
  // after delivery.
  pen(QEvent::TabletRelease, {5, 5}, 0, 0, 0, EraserEnd());
  deliverMessages();
  EXPECT_EQ(host.stylus, ssTail);
  // Any other event is not a sample.
  QTabletEvent other(QEvent::TabletEnterProximity, testsupport::TestStylus(), {}, {}, 0, 0, 0, 0, 0,
                     0, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
  STabletRawPacket p;
  // Proximity events yield no packet.
  EXPECT_FALSE(TabletPacketFromEvent(other, queue, p));
}

TEST_F(TabletAdapterTest, TheApplicationsProximityEventsReachTheWrapper) {
  QTabletEvent enter(QEvent::TabletEnterProximity, testsupport::TestStylus(), {}, {}, 0, 0, 0, 0, 0,
                     0, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
  // The event goes to the application object, not the widget; pen recognition still follows enter
  // and leave, and no packet results.
  QCoreApplication::sendEvent(QCoreApplication::instance(), &enter);
  deliverMessages();
  EXPECT_TRUE(tablet.PenRecognition());
  QTabletEvent leave(QEvent::TabletLeaveProximity, testsupport::TestStylus(), {}, {}, 0, 0, 0, 0, 0,
                     0, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &leave);
  deliverMessages();
  EXPECT_FALSE(tablet.PenRecognition());
  EXPECT_TRUE(packets.empty());
}

TEST_F(TabletAdapterTest, SamplesQueuedDuringAMoveAreDroppedByTheFlush) {
  // The frame is dragged with the pen: its samples queue up, and their
  // messages wait in the event loop.
  host.resizing = true;
  pen(QEvent::TabletPress, {10, 10}, 0.5);
  for (int i = 1; i <= 5; ++i)
    pen(QEvent::TabletMove, {10.0 + i, 10}, 0.5);
  EXPECT_EQ(queue.queuedCount(), 6u);
  // The end of the size-move.
  EXPECT_TRUE(tablet.flushPackets());
  host.resizing = false;
  EXPECT_EQ(queue.queuedCount(), 0u);
  deliverMessages();
  EXPECT_TRUE(host.samples.empty());
  EXPECT_TRUE(packets.empty());

  // The next stroke paints.
  pen(QEvent::TabletMove, {40, 10}, 0.5);
  deliverMessages();
  ASSERT_EQ(host.samples.size(), 1u);
  EXPECT_EQ(host.samples[0].x, globalX(40));
  EXPECT_EQ(host.samples[0].prs, Pressure(0.5));
}

}  // namespace
