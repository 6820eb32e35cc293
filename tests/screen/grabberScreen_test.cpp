// The view grabber composited over a canvas, as the window system shows it;
// and in the main window: the hand tool with the preference on lays it over
// the document window's canvas, and a drag of its zoom knob zooms the view.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>

#include "gui/base/ttcQt.h"
#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/widgets/grabberControl.h"
#include "gui/widgets/qrUIUnit.h"
#include "main/shell/appProfile.h"
#include "main/ui/appearance.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/windowInput.h"
#include "tests/screen/mainFormAlone.h"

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

TEST(GrabberScreen, TheHandToolShowsTheControlOverTheCanvasAndItsZoomKnobZooms) {
  testsupport::EnsureQtApp();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  const CAppProfile saved = AppProfile();
  AppProfile().UseGrabCtrl = true;
  AppProfile().childWinMax = false;
  {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(300, 240, QImage::Format_RGB32);
    picture.fill(kGround);
    const QString path = dir.filePath("ground.png");
    ASSERT_TRUE(picture.save(path));

    TMainForm form{SMainFormStart{}};
    ASSERT_TRUE(testsupport::ShowMainFormAlone(form));
    TDrawWindowWidget* w = testsupport::OpenPictureWindow(form, path, QSize(520, 440));
    ASSERT_NE(w, nullptr);
    form.Area().setActiveSubWindow(w->SubWindow());
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.Tool()->SelectTool(tdGrabberPosition));
    // The pointer over the canvas: the window updates its controls.
    testsupport::SendMouse(*w, QEvent::MouseMove, Qt::NoButton, w->mapToGlobal(QPoint(12, 12)));
    TGrabberControl* g = form.Tool()->Options().GrabberControl();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->parentWidget(), w);
    ASSERT_FALSE(g->isHidden());
    // Centred in the client area.
    EXPECT_EQ(g->pos(), QPoint((w->width() - g->width()) / 2, (w->height() - g->height()) / 2));
    QTest::qWait(100);
    QCoreApplication::processEvents();

    // The window shows the control over the paper of the ground colour: its
    // buttons, track and knobs as composited over the ground, its hole the
    // ground itself.
    const TGrabberLayout& L = g->Model().Layout();
    const QPoint at = g->pos();
    const int32_t d = L.KnobSide;
    const auto probe = [&](const char* AWhen) {
      SCOPED_TRACE(AWhen);
      const QImage shot = testsupport::GrabScreenOver(*w);
      ASSERT_FALSE(shot.isNull());
      const TPoint ring = GrabberRingKnobPos(L, g->GetRotation(), g->GetReverse());
      const TPoint bar = GrabberBarKnobPos(L, g->GetScale());
      for (const QPoint p : {Centre(L.ButtonRect[5]), Centre(L.ButtonRect[0]),
                             QPoint(ring.x + d / 2, ring.y + 1), Centre(bar, d),
                             QPoint(bar.x + d / 2, bar.y + 1)}) {
        EXPECT_TRUE(testsupport::ColourNear(shot, p + at, Expected(*g, p), 2))
            << p.x() << "," << p.y();
      }
      EXPECT_TRUE(testsupport::ColoursDiffer(shot, Centre(L.ButtonRect[5]) + at,
                                             QPoint(L.Size.x / 2, L.Size.y / 2) + at, 20));
      EXPECT_TRUE(testsupport::ColourNear(shot, QPoint(L.Size.x / 2, L.Size.y / 2) + at,
                                          QColor::fromRgba(kGround), 3));
    };
    probe("at 100 %");

    // The zoom knob dragged to the right end of its bar.
    const double zoom = w->Window().zoom();
    const int32_t half = d / 2;
    const TPoint knob = GrabberBarKnobPos(L, g->GetScale());
    const QPoint from = QPoint(knob.x + half, knob.y + half) + at;
    const QPoint to = QPoint(L.BarRect.x1 - 2, knob.y + half) + at;
    testsupport::SendMouse(*w, QEvent::MouseButtonPress, Qt::LeftButton, w->mapToGlobal(from));
    for (int i = 1; i <= 5; ++i) {
      const QPoint p = from + (to - from) * i / 5;
      testsupport::SendMouse(*w, QEvent::MouseMove, Qt::LeftButton, w->mapToGlobal(p));
    }
    testsupport::SendMouse(*w, QEvent::MouseButtonRelease, Qt::LeftButton, w->mapToGlobal(to));
    QTest::qWait(100);
    QCoreApplication::processEvents();
    EXPECT_GT(g->GetScale(), 1.0f);
    EXPECT_GT(w->Window().zoom(), zoom);
    EXPECT_NEAR(w->Window().zoom(), double(g->GetScale()), 1e-3);
    EXPECT_NE(GrabberBarKnobPos(L, g->GetScale()).x, knob.x);
    // The screen shows the knob where the new scale puts it.
    probe("zoomed");
  }
  AppProfile() = saved;
}

}  // namespace
