// The grid and a perspective ruler over a turned document view as the window
// system shows them: grid lines where the view's geometry puts the paper's
// grid, the cells between them untouched, and the ruler's eye level drawn
// over the picture once the ruler exists.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainForm.h"
#include "main/docwindow/gridOverlay.h"
#include "main/docwindow/rulerState.h"
#include "main/paper/Paper.h"
#include "main/rulers/rulerPers.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "tests/screen/mainFormAlone.h"

namespace gridRulerScreen_test {

constexpr int kW = 400;
constexpr int kH = 300;

// The darkest channel within a pixel of AView.
int DarkestAround(const QImage& AShot, const TPoint& AView) {
  int darkest = 255;
  for (int y = AView.y - 1; y <= AView.y + 1; ++y)
    for (int x = AView.x - 1; x <= AView.x + 1; ++x) {
      if (x < 0 || y < 0 || x >= AShot.width() || y >= AShot.height()) continue;
      const QColor c = AShot.pixelColor(x, y);
      darkest = std::min({darkest, c.red(), c.green(), c.blue()});
    }
  return darkest;
}

TEST(GridRulerScreen, GridAndPerspectiveRulerOverATurnedView) {
  testsupport::EnsureQtApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage picture(kW, kH, QImage::Format_RGB32);
  picture.fill(0xFFFFFFFFu);
  const QString path = dir.filePath("white.png");
  ASSERT_TRUE(picture.save(path));

  TMainForm form{SMainFormStart{}};
  ASSERT_TRUE(testsupport::ShowMainFormAlone(form));
  TDrawWindowWidget* w = testsupport::OpenPictureWindow(form, path, QSize(520, 420));
  ASSERT_NE(w, nullptr);
  QCoreApplication::processEvents();

  TDrawWindow& window = w->Window();
  TPaper& paper = *window.paper();
  TPaperView& view = window.View();
  paper.SwitchVisibleGrid();
  ASSERT_TRUE(window.gridVisible());
  view.ChangeZoom(kViewScale100, false);
  view.Geometry().SetViewDegree(30);
  view.Geometry().UpdateShiftFactors();
  view.MoveToCenter();
  view.UpdateView();
  QTest::qWait(100);
  QCoreApplication::processEvents();

  const QImage shot = testsupport::GrabScreenOver(*w);
  ASSERT_FALSE(shot.isNull());
  const TViewGeometry& g = view.Geometry();
  const sSize port = view.ViewportSize();
  const sSize grid = clampedGridSize(window.Input().mainWindow().preferences().gridSize);
  const TPoint skip = window.gridCropping();
  EXPECT_EQ(skip.x, 0) << "no line skipped at 100 %";
  const auto inView = [&](const TPoint& v) {
    return v.x >= 3 && v.y >= 3 && v.x < port.x - 3 && v.y < port.y - 3;
  };
  int lines = 0, cells = 0;
  for (int32_t gx = grid.x; gx < kW - 1; gx += grid.x)
    for (int32_t gy = grid.y; gy < kH - 1; gy += grid.y) {
      // Halfway along a vertical line between two crossings, and the middle
      // of the cell beside it.
      const sFPos onLine{Single(gx), Single(gy) + Single(grid.y) / 2};
      const sFPos inCell{Single(gx) + Single(grid.x) / 2, Single(gy) + Single(grid.y) / 2};
      const TPoint l = g.PaperPos2ViewPosInt(onLine);
      const TPoint c = g.PaperPos2ViewPosInt(inCell);
      if (gy + grid.y < kH - 1 && inView(l)) {
        ++lines;
        EXPECT_LE(DarkestAround(shot, l), 200)
            << "grid line at paper " << onLine.x << "," << onLine.y;
      }
      if (gx + grid.x < kW - 1 && gy + grid.y < kH - 1 && inView(c)) {
        ++cells;
        EXPECT_GE(DarkestAround(shot, c), 250) << "cell at paper " << inCell.x << "," << inCell.y;
      }
    }
  EXPECT_GE(lines, 8);
  EXPECT_GE(cells, 8);

  // A two-point perspective ruler over the whole paper, shown.
  ASSERT_TRUE(paper.eventCreateTwoPointPers(sRect{0, 0, kW, kH}, false));
  auto* pers = dynamic_cast<TPerspectiveData*>(activeRulerOf(&paper));
  ASSERT_NE(pers, nullptr);
  pers->setVisible(true);
  window.RebuildRulerImage();
  view.UpdateView();
  QTest::qWait(100);
  QCoreApplication::processEvents();
  const QImage ruled = testsupport::GrabScreenOver(*w);
  ASSERT_FALSE(ruled.isNull());
  // The eye level runs through its handle in the view copy the overlay was
  // drawn from, and along the eye level's angle turned with the view.
  const sFPos eye = pers->FViewEyeLevel.movePoint.pos;
  const sFPos eyePaper = pers->FEyeLevel.movePoint.pos;
  EXPECT_NEAR(eye.x, g.PaperPos2ViewPos(eyePaper).x, 0.01);
  int probed = 0;
  for (const Single d : {-60.0f, -30.0f, 30.0f, 60.0f}) {
    const sFPos along{eyePaper.x + d * std::cos(pers->FEyeLevel.angle),
                      eyePaper.y + d * std::sin(pers->FEyeLevel.angle)};
    const TPoint v = g.PaperPos2ViewPosInt(along);
    if (!inView(v)) continue;
    ++probed;
    EXPECT_LE(DarkestAround(ruled, v), 160) << "eye level at paper " << along.x << "," << along.y;
  }
  EXPECT_GE(probed, 2);
  EXPECT_NE(ruled, shot);
}

}  // namespace gridRulerScreen_test
