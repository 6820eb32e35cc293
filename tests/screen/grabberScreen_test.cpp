// The view grabber composited over a canvas, as the window system shows it.
#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QPainter>

#include "gui/base/ttcQt.h"
#include "gui/widgets/grabberControl.h"
#include "gui/widgets/qrUIUnit.h"
#include "main/ui/appearance.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"

namespace {

constexpr QRgb kGround = 0xFF3A6E5Au;
constexpr QPoint kAt(40, 30);  // the grabber's place on the canvas

// A canvas that paints its ground and then the grabber over it, as the
// document window does after its own drawing.
class Canvas : public QWidget {
 public:
  Canvas() { setAttribute(Qt::WA_OpaquePaintEvent); }
  TGrabberControl* grabber = nullptr;
  bool composited = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(kGround));
    if (grabber != nullptr && grabber->isVisible()) {
      QtPainterDC dc(p);
      composited = grabber->PaintTo(dc, grabber->x(), grabber->y());
    }
  }
};

// The colour a point of the grabber must show: the ground, the picture's
// pixel over it, and the knob's when the point lies on a knob.
QColor Expected(const TGrabberControl& g, QPoint p) {
  TMemoryGraphic one(1, 1, TColor32::FromBGRA(kGround));
  EXPECT_TRUE(
      one.BlendImage(0, 0, 1, 1, g.Model().Image(), p.x(), p.y(), LerpByteSingle, BlendKeep));
  const TGrabberLayout& L = g.Model().Layout();
  const TMemoryGraphic& knob = AppearanceManager().GetGrabberImage(6, g.Model().SizeType(), gsNone);
  for (TPoint k : {GrabberRingKnobPos(L, g.GetRotation(), g.GetReverse()),
                   GrabberBarKnobPos(L, g.GetScale())}) {
    (void)one.BlendImage(0, 0, 1, 1, knob, p.x() - k.x, p.y() - k.y, LerpByteSingle, BlendKeep);
  }
  const TColor32 c = *one.Seek(0, 0);
  return QColor(c.r, c.g, c.b);
}

QPoint Centre(const sRect& r) {
  return QPoint((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
}
QPoint Centre(TPoint topLeft, int32_t side) {
  return QPoint(topLeft.x + side / 2, topLeft.y + side / 2);
}

TEST(GrabberScreen, PaintedOverAWidgetAtTheRingKnobAndButtons) {
  testsupport::EnsureQtApp();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  (void)StartQrUIUnit();
  {
    Canvas canvas;
    canvas.resize(280, 300);
    auto* g = new TGrabberControl(&canvas);
    ASSERT_TRUE(g->changeSize(gsLarge));
    g->move(kAt);
    canvas.grabber = g;
    g->SetRotation(90);
    g->SetScale(4.0f);
    ASSERT_TRUE(testsupport::ShowAndWait(canvas));
    canvas.update();
    QTest::qWait(50);
    ASSERT_TRUE(canvas.composited);
    const QImage shot = testsupport::GrabScreenOver(canvas);
    ASSERT_EQ(shot.size(), canvas.size());

    const TGrabberLayout& L = g->Model().Layout();
    const int32_t d = L.KnobSide;
    const TPoint ring = GrabberRingKnobPos(L, 90, false);
    const TPoint bar = GrabberBarKnobPos(L, 4.0f);
    const struct {
      const char* what;
      QPoint at;
    } probes[] = {
        {"ring, bottom of the track", QPoint(94, 170 - (d + 2) / 2)},
        {"ring, left of the track", QPoint(18 + (d + 2) / 2, 94)},
        {"ring knob", Centre(ring, d)},
        {"ring knob's rim", QPoint(ring.x + d / 2, ring.y + 1)},
        {"bar knob", Centre(bar, d)},
        {"bar away from its knob", QPoint(L.BarRect.x0 + 8, L.BarRect.y0 + d / 2)},
        {"button 0", Centre(L.ButtonRect[0])},
        {"button 90", Centre(L.ButtonRect[1])},
        {"button 180", Centre(L.ButtonRect[2])},
        {"button 270", Centre(L.ButtonRect[3])},
        {"zoom out", Centre(L.ButtonRect[4])},
        {"zoom in", Centre(L.ButtonRect[5])},
        {"icon fit", Centre(L.IconRect[1])},
        {"ring's hole", QPoint(94, 94)},
    };
    for (const auto& p : probes) {
      SCOPED_TRACE(p.what);
      EXPECT_TRUE(testsupport::ColourNear(shot, p.at + kAt, Expected(*g, p.at), 2));
    }
    // What the probes see is the grabber, not the ground: the track, the
    // buttons and the knob's rim all stand out from it.
    for (const QPoint at : {QPoint(94, 170 - (d + 2) / 2), Centre(L.ButtonRect[5]),
                            QPoint(ring.x + d / 2, ring.y + 1)}) {
      EXPECT_TRUE(testsupport::ColoursDiffer(shot, at + kAt, QPoint(2, 2), 20));
    }
    EXPECT_TRUE(testsupport::ColourNear(shot, QPoint(94, 94) + kAt, QColor::fromRgba(kGround), 0));
    // The ring knob stands at 90 degrees: the top of the track has none.
    EXPECT_TRUE(testsupport::ColoursDiffer(shot, QPoint(ring.x + d / 2, ring.y + 1) + kAt,
                                           QPoint(94, 18 + 1) + kAt, 10));
  }
  EndQrUIUnit();
}

}  // namespace
