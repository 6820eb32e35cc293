// The selection tools as the window system drives them: a polygon clicked
// around a coloured square and closed by a double click, the selected pixels
// dragged away with the layer move tool, then the free transform's corner
// handle pulled out and the transform applied with Enter. Every mouse point
// comes from the view's geometry, and the screen is probed where the square
// must now be and where it must not be any more.
#include <gtest/gtest.h>

#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <vector>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/toolwindow/toolForm.h"
#include "main/layers/Layer.h"
#include "main/layers/mask2.h"
#include "main/paper/Paper.h"
#include "main/transform/selectTransform.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/windowInput.h"
#include "tests/screen/mainFormAlone.h"

namespace selectMoveTransformScreen_test {

constexpr int kW = 160;
constexpr int kH = 120;
// The square, [kSquare0, kSquare1) on both axes, on white.
constexpr int kSquare0 = 30;
constexpr int kSquare1 = 60;
const QColor kSquareColour(0xD0, 0x20, 0x30);
const QColor kWhite(0xFF, 0xFF, 0xFF);

// Far enough from the square's colour that no blend at an edge passes.
::testing::AssertionResult NotSquare(const QImage& AShot, QPoint AAt) {
  if (auto inside = testsupport::ProbeInside(AShot, AAt); !inside) return inside;
  const QColor got = AShot.pixelColor(AAt);
  if (testsupport::ColourDistance(got, kSquareColour) > 80) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at (" << AAt.x() << "," << AAt.y() << ") "
                                       << testsupport::ColourText(got) << ", the square's colour";
}

// A double click of the left button at a screen point: two presses close
// together in time, so that the toolkit makes the second one a double click.
void DoubleClickAt(QWidget& AWidget, const QPoint& AScreen) {
  QWindow* window = AWidget.window()->windowHandle();
  const QPointF local = window->mapFromGlobal(AScreen);
  const int t = testsupport::NextInputTimestamp();
  const QPointF global(AScreen);
  qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton,
                      QEvent::MouseButtonPress, Qt::NoModifier, t);
  qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton,
                      QEvent::MouseButtonRelease, Qt::NoModifier, t + 20);
  qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton,
                      QEvent::MouseButtonPress, Qt::NoModifier, t + 40);
  qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton,
                      QEvent::MouseButtonRelease, Qt::NoModifier, t + 60);
  QApplication::processEvents();
}

// The merge thread idle and its result painted on the screen.
void Settle(TDrawWindowWidget& AWidget) {
  AWidget.Window().waitMergeThreadIdle();
  QTest::qWait(60);
  QCoreApplication::processEvents();
  AWidget.Window().waitMergeThreadIdle();
  QCoreApplication::processEvents();
}

// The layer's colour at a paper point (its alpha included), 0 off its image.
Cardinal LayerColour(const TPaper& APaper, int32_t x, int32_t y) {
  const CLayerData& layer = *APaper.getLayerData(0);
  const CBlockVMTC& image = *layer.Image();
  const int32_t lx = x + layer.viewPos.x, ly = y + layer.viewPos.y;
  if (lx < 0 || ly < 0 || lx >= image.Width() || ly >= image.Height()) return 0;
  return image.getColor(lx, ly);
}

constexpr Cardinal kSquareArgb = 0xFFD02030u;

TEST(SelectMoveTransformScreen, PolygonSelectionMoveAndTransformByMouseShowWhereTheyShould) {
  testsupport::EnsureQtApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage picture(kW, kH, QImage::Format_RGB32);
  picture.fill(kWhite);
  for (int y = kSquare0; y < kSquare1; ++y)
    for (int x = kSquare0; x < kSquare1; ++x)
      picture.setPixelColor(x, y, kSquareColour);
  const QString path = dir.filePath("square.png");
  ASSERT_TRUE(picture.save(path));

  TMainForm form{SMainFormStart{}};
  ASSERT_TRUE(testsupport::ShowMainFormAlone(form));
  TDrawWindowWidget* w = testsupport::OpenPictureWindow(form, path, QSize(700, 560));
  ASSERT_NE(w, nullptr);
  form.Area().setActiveSubWindow(w->SubWindow());
  w->setFocus();
  QCoreApplication::processEvents();

  TDrawWindow& window = w->Window();
  // The tool is chosen on the main window's plain tool window, as its tool
  // buttons will.
  ASSERT_NE(form.Tool(), nullptr);
  TToolForm& tool = *form.Tool();
  TPaper& paper = *window.paper();
  ASSERT_EQ(paper.PaperSize().x, kW);
  ASSERT_EQ(paper.PaperSize().y, kH);
  TPaperView& view = window.View();
  view.ChangeZoom(2 * kViewScale100, false);
  view.UpdateView();
  Settle(*w);
  const TViewGeometry& g = view.Geometry();
  ASSERT_EQ(g.FViewScale, 2 * kViewScale100);
  ASSERT_EQ(g.FViewDegree, 0);
  // View pixels a paper pixel: the zoom the geometry says.
  const int zoom = g.FViewScale / kViewScale100;
  const sSize port = view.ViewportSize();
  const auto viewAt = [&](Single x, Single y) { return g.PaperPos2ViewPosInt(sFPos{x, y}); };
  const auto inPort = [&](TPoint v) {
    return v.x > 4 && v.y > 4 && v.x < port.x - 4 && v.y < port.y - 4;
  };
  const auto screenAt = [&](TPoint v) { return w->mapToGlobal(QPoint(v.x, v.y)); };
  // The made-up events do not move the display's pointer, which the
  // window's auto-scroll reads while a drag is held: kept in the middle of
  // the view, it asks for no scroll, and the view stays where the probes
  // compute it.
  const QPoint middle = screenAt(TPoint{port.x / 2, port.y / 2});
  QCursor::setPos(middle);
  QTest::qWait(50);
  QCoreApplication::processEvents();
  ASSERT_EQ(QCursor::pos(), middle);
  const int hScroll = view.HorzScrollBar().Position, vScroll = view.VertScrollBar().Position;
  // The screen point of the middle of a paper pixel.
  const auto probeAt = [&](int x, int y) {
    const TPoint v = viewAt(Single(x) + 0.5f, Single(y) + 0.5f);
    return QPoint(v.x, v.y);
  };

  const QImage opened = testsupport::GrabScreenOver(*w);
  ASSERT_FALSE(opened.isNull());
  EXPECT_TRUE(testsupport::ColourNear(opened, probeAt(45, 45), kSquareColour, 4));
  EXPECT_TRUE(testsupport::ColourNear(opened, probeAt(100, 70), kWhite, 4));

  // ---- A polygon selection: clicked corner by corner, closed by a double
  // click on its last corner.
  ASSERT_TRUE(tool.SelectTool(tdSelectPolygon));
  EXPECT_EQ(form.FToolSubMode(), tskSelectPolygon);
  const std::vector<sFPos> corners = {{22, 24}, {66, 20}, {70, 50}, {64, 68}, {24, 66}};
  std::vector<TPoint> cornerViews;
  for (const sFPos& c : corners) {
    cornerViews.push_back(viewAt(c.x, c.y));
    ASSERT_TRUE(inPort(cornerViews.back())) << c.x << "," << c.y;
  }
  for (size_t i = 0; i + 1 < cornerViews.size(); ++i) {
    const QPoint s = screenAt(cornerViews[i]);
    testsupport::SendMouse(*w, QEvent::MouseMove, Qt::NoButton, s);
    testsupport::ClickAt(*w, s);
  }
  testsupport::SendMouse(*w, QEvent::MouseMove, Qt::NoButton, screenAt(cornerViews.back()));
  DoubleClickAt(*w, screenAt(cornerViews.back()));
  Settle(*w);
  ASSERT_TRUE(paper.hasActiveMaskImage()) << "the polygon made no selection";
  const CMaskData& mask = *paper.getActiveMaskData();
  EXPECT_GE(mask.getMaskValue(45, 45), 128) << "the square is selected";
  EXPECT_GE(mask.getMaskValue(26, 30), 128) << "inside the polygon, left of the square";
  // Inside the polygon's bounding box, outside the polygon: a corner cut off.
  EXPECT_EQ(mask.getMaskValue(68, 24), 0);
  EXPECT_EQ(mask.getMaskValue(45, 75), 0);
  EXPECT_FALSE(window.Input().state().has(stMultiSelect)) << "the figure is finished";

  // ---- The layer move tool drags the selected pixels by (40, 25) paper
  // pixels: a press on the square, the pointer moved by that times the zoom.
  ASSERT_TRUE(tool.SelectTool(tdLayerMove));
  const TPoint offset{40, 25};
  const TPoint grip = viewAt(45.5f, 45.5f);
  const TPoint drop{grip.x + offset.x * zoom, grip.y + offset.y * zoom};
  ASSERT_TRUE(inPort(grip));
  ASSERT_TRUE(inPort(drop));
  testsupport::SendMouse(*w, QEvent::MouseMove, Qt::NoButton, screenAt(grip));
  testsupport::SendMouse(*w, QEvent::MouseButtonPress, Qt::LeftButton, screenAt(grip));
  for (int i = 1; i <= 8; ++i) {
    const TPoint v{grip.x + (drop.x - grip.x) * i / 8, grip.y + (drop.y - grip.y) * i / 8};
    testsupport::SendMouse(*w, QEvent::MouseMove, Qt::LeftButton, screenAt(v));
  }
  testsupport::SendMouse(*w, QEvent::MouseButtonRelease, Qt::LeftButton, screenAt(drop));
  Settle(*w);
  ASSERT_EQ(view.HorzScrollBar().Position, hScroll) << "the view scrolled";
  ASSERT_EQ(view.VertScrollBar().Position, vScroll) << "the view scrolled";
  ASSERT_TRUE(window.Input().state().has(stMoveObject)) << "no pending move";
  EXPECT_EQ(window.Input().FDragObjectType, DRAGMODE_MOVE_LAYER_SELECTAREA);
  EXPECT_EQ(window.Input().FDragMoveObjectOffsetX, offset.x);
  EXPECT_EQ(window.Input().FDragMoveObjectOffsetY, offset.y);

  // The square moved to [70, 100) x [55, 85); where it was, the lifted
  // pixels left a hole (the moved polygon begins at x 62).
  const int mx0 = kSquare0 + offset.x, mx1 = kSquare1 + offset.x;
  const int my0 = kSquare0 + offset.y, my1 = kSquare1 + offset.y;
  const QImage moved = testsupport::GrabScreenOver(*w);
  ASSERT_FALSE(moved.isNull());
  for (const QPoint p : {QPoint(mx0 + 4, my0 + 4), QPoint((mx0 + mx1) / 2, (my0 + my1) / 2),
                         QPoint(mx1 - 4, my1 - 4)})
    EXPECT_TRUE(testsupport::ColourNear(moved, probeAt(p.x(), p.y()), kSquareColour, 4))
        << "moved square at paper " << p.x() << "," << p.y();
  for (const QPoint p :
       {QPoint(kSquare0 + 4, kSquare0 + 4), QPoint(45, 45), QPoint(kSquare1 - 4, kSquare0 + 4)})
    EXPECT_TRUE(NotSquare(moved, probeAt(p.x(), p.y())))
        << "the square's old place at paper " << p.x() << "," << p.y();
  EXPECT_TRUE(testsupport::ColourNear(moved, probeAt(130, 30), kWhite, 4)) << "untouched";

  // Recorded as one move: the layer now holds the square at its new place.
  window.dragMoveObjectExecute();
  Settle(*w);
  EXPECT_FALSE(window.Input().state().has(stMoveObject));
  EXPECT_EQ(LayerColour(paper, 85, 70), kSquareArgb);
  EXPECT_EQ(LayerColour(paper, 45, 45) >> 24, 0u) << "a hole where the square was";
  EXPECT_GE(paper.getActiveMaskData()->getMaskValue(85, 70), 128) << "the selection moved along";

  // ---- The free transform of the layer with its selection: the frame
  // spans the layer's pixels; its bottom-right handle is pulled out by a
  // quarter of the frame, so the selected pixels grow by 1.25 about the
  // top-left corner.
  ASSERT_TRUE(window.transformLayer(tmFreeTransform));
  Settle(*w);
  ASSERT_TRUE(window.isFreeTransform());
  ASSERT_TRUE(paper.isTransformImage());
  const TSelectTransform& engine = *paper.FreeTransformer();
  const sFPos topLeft = engine.getMarkerPoints(mtTopLeft);
  const sFPos corner = engine.getMarkerPoints(mtBottomRight);
  ASSERT_EQ(topLeft.x, 0.0f);
  ASSERT_EQ(topLeft.y, 0.0f);
  ASSERT_EQ(corner.x, Single(kW));
  ASSERT_EQ(corner.y, Single(kH));
  const Single scale = 1.25f;
  const sFPos pulled{corner.x * scale, corner.y * scale};
  const TPoint handle = viewAt(corner.x, corner.y);
  const TPoint handleTo = viewAt(pulled.x, pulled.y);
  ASSERT_TRUE(inPort(handle));
  ASSERT_TRUE(inPort(handleTo));
  testsupport::SendMouse(*w, QEvent::MouseMove, Qt::NoButton, screenAt(handle));
  testsupport::SendMouse(*w, QEvent::MouseButtonPress, Qt::LeftButton, screenAt(handle));
  EXPECT_EQ(paper.FreeTransformer()->FMarkerTypeNow, mtBottomRight) << "the handle is caught";
  for (int i = 1; i <= 8; ++i) {
    const TPoint v{handle.x + (handleTo.x - handle.x) * i / 8,
                   handle.y + (handleTo.y - handle.y) * i / 8};
    testsupport::SendMouse(*w, QEvent::MouseMove, Qt::LeftButton, screenAt(v));
  }
  testsupport::SendMouse(*w, QEvent::MouseButtonRelease, Qt::LeftButton, screenAt(handleTo));
  Settle(*w);
  ASSERT_EQ(view.HorzScrollBar().Position, hScroll) << "the view scrolled";
  ASSERT_EQ(view.VertScrollBar().Position, vScroll) << "the view scrolled";
  ASSERT_TRUE(window.isFreeTransform());
  EXPECT_NEAR(engine.getMarkerPoints(mtBottomRight).x, pulled.x, 1.0f);
  EXPECT_NEAR(engine.getMarkerPoints(mtBottomRight).y, pulled.y, 1.0f);
  EXPECT_EQ(engine.getMarkerPoints(mtTopLeft).x, 0.0f) << "the opposite corner stays";
  EXPECT_EQ(engine.getMarkerPoints(mtTopLeft).y, 0.0f);

  // Enter applies.
  testsupport::TypeKey(*w, Qt::Key_Return);
  Settle(*w);
  ASSERT_FALSE(window.isFreeTransform()) << "Enter did not apply the transform";
  EXPECT_EQ(tool.ToolSubMode(), tskLayerDragMove) << "the tool comes back";

  // The square now covers [87.5, 125) x [68.75, 106.25).
  const Single tx0 = Single(mx0) * scale, tx1 = Single(mx1) * scale;
  const Single ty0 = Single(my0) * scale, ty1 = Single(my1) * scale;
  const QImage transformed = testsupport::GrabScreenOver(*w);
  ASSERT_FALSE(transformed.isNull());
  int covered = 0;
  for (Single fy : {0.15f, 0.5f, 0.85f}) {
    for (Single fx : {0.15f, 0.5f, 0.85f}) {
      const int x = int(std::floor(tx0 + (tx1 - tx0) * fx));
      const int y = int(std::floor(ty0 + (ty1 - ty0) * fy));
      EXPECT_TRUE(testsupport::ColourNear(transformed, probeAt(x, y), kSquareColour, 4))
          << "transformed square at paper " << x << "," << y;
      EXPECT_EQ(LayerColour(paper, x, y), kSquareArgb) << "layer at " << x << "," << y;
      // Beyond the square as it was before the transform.
      if (x >= mx1 || y >= my1) ++covered;
    }
  }
  EXPECT_GE(covered, 4) << "the probes reach past the square before the transform";
  // Where the square was before the transform and the grown one does not
  // reach, and just past the grown square's far corner.
  for (const QPoint p : {QPoint(mx0 + 3, my0 + 3), QPoint(mx0 + 10, my0 + 5),
                         QPoint(int(tx1) + 4, int(ty1) + 4), QPoint(int(tx1) + 4, int(ty0) + 10)})
    EXPECT_TRUE(NotSquare(transformed, probeAt(p.x(), p.y())))
        << "not covered at paper " << p.x() << "," << p.y();
  EXPECT_TRUE(testsupport::ColourNear(transformed, probeAt(150, 20), kWhite, 4)) << "unselected";
  EXPECT_TRUE(paper.Modified());
}

}  // namespace selectMoveTransformScreen_test
