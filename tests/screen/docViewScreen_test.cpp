// A document window of the main window as the window system shows it:
// zoomed, turned and scrolled, the paper's colours where the view's geometry
// puts them; the pencil paints where the view puts the pointer.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainForm.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/windowInput.h"
#include "tests/screen/mainFormAlone.h"

namespace {

constexpr int kW = 400;
constexpr int kH = 300;
const QRgb kQuadrant[4] = {0xFFD02030u, 0xFF20C040u, 0xFFE0C020u, 0xFF2040E0u};

QRgb QuadrantAt(int x, int y) { return kQuadrant[(x >= kW / 2 ? 1 : 0) + (y >= kH / 2 ? 2 : 0)]; }

TEST(DocViewScreen, ZoomedTurnedScrolledViewShowsThePaperWhereTheGeometrySays) {
  testsupport::EnsureQtApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage picture(kW, kH, QImage::Format_RGB32);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) picture.setPixel(x, y, QuadrantAt(x, y));
  const QString path = dir.filePath("quadrants.png");
  ASSERT_TRUE(picture.save(path));

  TMainForm form{SMainFormStart{}};
  ASSERT_TRUE(testsupport::ShowMainFormAlone(form));
  TDrawWindowWidget* w = testsupport::OpenPictureWindow(form, path, QSize(520, 420));
  ASSERT_NE(w, nullptr);
  QCoreApplication::processEvents();

  TPaperView& view = w->Window().View();
  view.ChangeZoom(2 * kViewScale100, false);
  view.Geometry().SetViewDegree(30);
  view.Geometry().UpdateShiftFactors();
  view.UpdateView();
  ASSERT_TRUE(view.ScrollBarsVisible());
  // Scrolled a page to the right, so that the paper's edge and the ground
  // beyond it come into view, and somewhat up.
  view.HorzScrollBarScroll(view.HorzScrollBar().Position + view.HorzScrollBar().Page);
  view.VertScrollBarScroll(view.VertScrollBar().Position - 40);
  QTest::qWait(100);
  QCoreApplication::processEvents();

  const QImage shot = testsupport::GrabScreenOver(*w);
  ASSERT_FALSE(shot.isNull());
  const TViewGeometry& g = view.Geometry();
  EXPECT_EQ(g.FViewScale, 2 * kViewScale100);
  const sSize port = view.ViewportSize();
  int inside = 0;
  // Points well inside each quadrant (the smoothing blends only at edges).
  for (int py = 20; py < kH; py += 37) {
    for (int px = 20; px < kW; px += 41) {
      if (std::abs(px - kW / 2) < 6 || std::abs(py - kH / 2) < 6 || px > kW - 6 || py > kH - 6)
        continue;
      const TPoint v = g.PaperPos2ViewPosInt(sFPos{Single(px) + 0.5f, Single(py) + 0.5f});
      if (v.x < 2 || v.y < 2 || v.x >= port.x - 2 || v.y >= port.y - 2) continue;
      ++inside;
      EXPECT_TRUE(testsupport::ColourNear(shot, QPoint(v.x, v.y), QColor::fromRgb(QuadrantAt(px, py)), 2))
          << "paper " << px << "," << py;
    }
  }
  EXPECT_GE(inside, 8);
  // A view point off the paper shows the ground around it.
  int ground = 0;
  for (TPoint v : {TPoint{1, 1}, TPoint{port.x - 2, 1}, TPoint{1, port.y - 2},
                   TPoint{port.x - 2, port.y - 2}}) {
    const sFPos p = g.ViewPos2PaperPos(v);
    if (p.x > -3 && p.y > -3 && p.x < kW + 3 && p.y < kH + 3) continue;
    ++ground;
    EXPECT_TRUE(testsupport::ColourNear(shot, QPoint(v.x, v.y), QColor(0xCC, 0xCC, 0xCC), 2));
  }
  EXPECT_GE(ground, 1);

  // A drag with the pencil paints where the view puts the pointer: along
  // the paper line under it, shown at the computed places.
  form.Area().setActiveSubWindow(w->SubWindow());
  QCoreApplication::processEvents();
  // A line across the middle of the viewport, inside the paper.
  const sFPos mid = g.ViewPos2PaperPos(TPoint{port.x / 2, port.y / 2});
  ASSERT_TRUE(mid.x > 40 && mid.x < kW - 40 && mid.y > 10 && mid.y < kH - 30);
  const Single py = std::floor(mid.y) + 0.5f;
  const sFPos from{std::floor(mid.x) - 24.5f, py};
  const sFPos to{std::floor(mid.x) + 25.5f, py};
  const TPoint v0 = g.PaperPos2ViewPosInt(from);
  const TPoint v1 = g.PaperPos2ViewPosInt(to);
  ASSERT_TRUE(v0.x > 4 && v0.y > 4 && v0.x < port.x - 4 && v0.y < port.y - 4);
  ASSERT_TRUE(v1.x > 4 && v1.y > 4 && v1.x < port.x - 4 && v1.y < port.y - 4);
  const auto screenAt = [&](const TPoint& v) { return w->mapToGlobal(QPoint(v.x, v.y)); };
  testsupport::SendMouse(*w, QEvent::MouseButtonPress, Qt::LeftButton, screenAt(v0));
  for (int i = 1; i <= 10; ++i) {
    const TPoint v = g.PaperPos2ViewPosInt(sFPos{from.x + (to.x - from.x) * Single(i) / 10, from.y});
    testsupport::SendMouse(*w, QEvent::MouseMove, Qt::LeftButton, screenAt(v));
  }
  testsupport::SendMouse(*w, QEvent::MouseButtonRelease, Qt::LeftButton, screenAt(v1));
  QTest::qWait(100);
  QCoreApplication::processEvents();
  EXPECT_FALSE(w->Window().isStrokingNow());
  const CBlockVMTC& layer = *w->Window().paper()->getLayerData(0)->Image();
  const int32_t lineY = int32_t(py);
  EXPECT_EQ(layer.PixelGet(int32_t(mid.x), lineY) & 0x00FFFFFFu, 0u) << "black on the layer";
  EXPECT_NE(layer.PixelGet(int32_t(mid.x), lineY + 10) & 0x00FFFFFFu, 0u);
  const QImage painted = testsupport::GrabScreenOver(*w);
  ASSERT_FALSE(painted.isNull());
  int probed = 0;
  for (Single dx : {-15.0f, 0.0f, 15.0f}) {
    const Single px = std::floor(mid.x) + dx + 0.5f;
    const TPoint v = g.PaperPos2ViewPosInt(sFPos{px, py});
    EXPECT_TRUE(testsupport::ColourNear(painted, QPoint(v.x, v.y), QColor(0, 0, 0), 24))
        << "paper " << px << "," << py;
    // Ten paper pixels below the line the picture is as it was (away from
    // the quadrants' edges, where the smoothing blends).
    const Single below = py + 10;
    if (std::abs(px - kW / 2) < 6 || std::abs(below - kH / 2) < 6) continue;
    ++probed;
    const TPoint b = g.PaperPos2ViewPosInt(sFPos{px, below});
    EXPECT_TRUE(testsupport::ColourNear(painted, QPoint(b.x, b.y),
                                        QColor::fromRgb(QuadrantAt(int(px), int(below))), 2))
        << "paper " << px << "," << below;
  }
  EXPECT_GE(probed, 1);
}

}  // namespace
