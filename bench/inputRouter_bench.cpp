// One pen sample from the toolkit to the document window's paint entry: the
// pen event at the document window's widget becomes a sample of the tablet
// service and its message, the event loop hands the message to the main
// window's routing, the wrapper reads the packet and the routing asks
// whether the point may paint (the window under it, the active window, the
// client area) before it calls doPaint, which here only counts. The
// painting itself is docInput_bench's. Every sample takes the full window
// test (no stroke is open). On Qt's offscreen platform unless another is
// named.
//
// Goal: under 50 µs a sample.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>
#include <cstdint>

#include "gui/docwindow/tabletAdapter.h"
#include "gui/mainwindow/inputRoutingFilter.h"
#include "main/brush/stroke.h"
#include "main/docwindow/tabletQueue.h"

namespace {

struct AppFirst {
  AppFirst() {
    static int argc = 1;
    static char name[] = "inputRouter_bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
      if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      new QApplication(argc, argv);
    }
  }
};

const QPointingDevice* Stylus() {
  static const auto* stylus = new QPointingDevice(
      "bench stylus", 0x5176, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
  return stylus;
}

// The document window's widget as it hands the pen to the adapter.
class PenWidget final : public QWidget {
 public:
  explicit PenWidget(TTabletAdapter& AAdapter) : FAdapter(AAdapter) {
    setAttribute(Qt::WA_TabletTracking);
  }

 protected:
  void tabletEvent(QTabletEvent* AEvent) override {
    (void)FAdapter.tabletEvent(*AEvent);
    AEvent->ignore();
  }

 private:
  TTabletAdapter& FAdapter;
};

// The main window with one document window as the routing's host; the
// document window's paint entry counts the samples.
class BenchHost final : public IInputRoutingHost {
 public:
  bool hasCustomTextEditor() const override { return false; }
  bool checkKeyboardAccelarator(uint16_t, uint32_t) override { return false; }
  bool checkSysKeydownAccelarator(uint16_t, uint32_t) override { return false; }
  bool checkSysKeyupAccelarator(uint16_t, uint32_t) override { return false; }
  void UpdateControls() override {}
  QWidget* mainWindowWidget() const override { return main; }
  QWidget* activeDocumentWidget() const override { return doc; }
  TWinTab32* tablet() const override { return wrapper; }
  bool hasActiveWindow() const override { return true; }
  bool nowResizeWindow() const override { return false; }
  bool canUseTools() const override { return true; }
  bool isEventPlaying() const override { return false; }
  bool isStrokingNow() const override { return false; }
  int32_t doPaint(Single, Single, Single, TStroke&, bool, bool) override {
    ++painted;
    return 1;
  }
  void chkStrokeEnd(Single, Single, TStroke&, bool, bool, bool) override {}
  void setSnapEnd() override {}
  void SetAutoScrollTimer(bool) override {}
  bool DrawToolMode() const override { return true; }
  bool movingToolBar() const override { return false; }
  bool pointOverClient(TPoint AScreen) const override {
    return PointOverDocumentClient(*doc, main, AScreen);
  }
  TStroke* GetStroke() const override { return &stroke; }
  TToolSubKind FToolSubMode() const override { return tskDrawLocus; }
  void SetStylusSwitch(TStylusSwitch) override {}

  QMainWindow* main = nullptr;
  QWidget* doc = nullptr;
  TWinTab32* wrapper = nullptr;
  int64_t painted = 0;
  mutable TStroke stroke;
};

void BM_PenSampleToPaintEntry(benchmark::State& state) {
  AppFirst app;
  TTabletQueue queue{STabletDeviceInfo{}, QtVirtualScreen()};
  TWinTab32 tablet{&queue, true, 1};
  TTabletAdapter adapter{queue};
  BenchHost host;
  QMainWindow main;
  auto* doc = new PenWidget(adapter);
  main.setCentralWidget(doc);
  main.setGeometry(0, 0, 1280, 800);
  host.main = &main;
  host.doc = doc;
  host.wrapper = &tablet;
  TInputRoutingFilter routing(host);
  if (!tablet.Open(routing.TabletTarget())) {
    state.SkipWithError("no tablet context");
    return;
  }
  main.show();
  main.activateWindow();
  QApplication::processEvents();

  int32_t n = 0;
  for (auto _ : state) {
    const QPointF pos(200 + (n % 500), 150 + (n % 300));
    ++n;
    QTabletEvent e(QEvent::TabletMove, Stylus(), pos, doc->mapToGlobal(pos), 0.5, 0, 0, 0, 0, 0,
                   Qt::NoModifier, Qt::NoButton, Qt::LeftButton);
    QCoreApplication::sendEvent(doc, &e);
    QCoreApplication::sendPostedEvents();
  }
  if (host.painted != n) state.SkipWithError("a sample did not reach the paint entry");
}
BENCHMARK(BM_PenSampleToPaintEntry)->Unit(benchmark::kMicrosecond);

}  // namespace
