// What the screen tests of the tool window share: the main window shown with
// its tool window, a white document opened beside the palettes, strokes drawn
// across the document's view with the mouse, and probes of the layer and of
// the screen in the stroke's column; boxes and pictures of the palettes'
// widgets where the window system shows them.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cmath>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainForm.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/shell/appProfile.h"
#include "support/scopedAppProfile.h"
#include "support/screenCheck.h"
#include "support/windowInput.h"

namespace testsupport {

// A box of a widget's own coordinates in the coordinates of its window.
inline QRect InWindow(const QWidget& AParent, int ALeft, int ATop, int AWidth, int AHeight) {
  return QRect(AParent.mapTo(AParent.window(), QPoint(ALeft, ATop)), QSize(AWidth, AHeight));
}

// The widget shows on the screen as it paints itself: probes at its corners'
// insides and its middle.
inline ::testing::AssertionResult OnScreen(QWidget& APalette, QWidget& AWidget) {
  const QImage screen = GrabScreenOver(APalette);
  if (screen.isNull()) return ::testing::AssertionFailure() << "no screen";
  const QImage own = GrabWidget(AWidget);
  const QPoint at = AWidget.mapTo(&APalette, QPoint(0, 0));
  const int w = AWidget.width(), h = AWidget.height();
  for (const QPoint p : {QPoint(2, 2), QPoint(w - 3, 2), QPoint(w / 2, h / 2), QPoint(2, h - 3),
                         QPoint(w - 3, h - 3)}) {
    if (auto near = ColourNear(screen, at + p, own.pixelColor(p), 8); !near)
      return near << " (" << AWidget.metaObject()->className() << ")";
  }
  return ::testing::AssertionSuccess();
}

// A white picture of AWidth x AHeight saved in ADir; its path, empty when it
// could not be saved.
inline QString SaveWhitePicture(const QTemporaryDir& ADir, int AWidth, int AHeight) {
  QImage picture(AWidth, AHeight, QImage::Format_RGB32);
  picture.fill(0xFFFFFFFFu);
  const QString path = ADir.filePath("white.png");
  return picture.save(path) ? path : QString();
}

// The main window shown, not maximised, at the screen's top left with
// ASize, and the tool window its first activation makes (waited for a few
// seconds at most).
inline ::testing::AssertionResult ShowWithTool(TMainForm& AForm, QSize ASize = QSize(1200, 900)) {
  AForm.setWindowState(Qt::WindowNoState);
  AForm.move(0, 0);
  AForm.resize(ASize);
  if (!ShowAndWait(AForm)) return ::testing::AssertionFailure() << "the main window did not show";
  if (!QTest::qWaitFor([&] { return AForm.Tool() != nullptr; }, 5000))
    return ::testing::AssertionFailure() << "no tool window";
  QCoreApplication::processEvents();
  return ::testing::AssertionSuccess();
}

// The document at APath opened in the main window, its window put at ABox
// (where the default palettes lie beside it) and made the active one;
// nullptr when the document could not be opened.
inline TDrawWindowWidget* OpenDocumentAt(TMainForm& AForm, const QString& APath,
                                         const QRect& ABox = QRect(90, 10, 480, 400)) {
  TDrawWindowWidget* w = AForm.openFile(APath.toStdString());
  if (w == nullptr) return nullptr;
  w->SubWindow()->setGeometry(ABox);
  AForm.Area().setActiveSubWindow(w->SubWindow());
  return w;
}

// Strokes across a document window's view with the mouse, and probes in the
// column through the paper position at the view's centre, taken when made.
class TViewStrokes {
 public:
  explicit TViewStrokes(TDrawWindowWidget& AWidget)
      : FWidget(AWidget), FGeometry(AWidget.Window().View().Geometry()) {
    const sSize port = AWidget.Window().View().ViewportSize();
    FMid = FGeometry.ViewPos2PaperPos(TPoint{port.x / 2, port.y / 2});
  }

  // The paper position at the view's centre.
  const sFPos& Mid() const { return FMid; }
  // The paper position's pixel on the screen.
  QPoint ScreenAt(const sFPos& APos) const {
    const TPoint v = FGeometry.PaperPos2ViewPosInt(APos);
    return FWidget.mapToGlobal(QPoint(v.x, v.y));
  }
  // The view's pixel that shows paper row AY's middle-column pixel.
  QPoint ShownAt(Single AY) const {
    const TPoint v = FGeometry.PaperPos2ViewPosInt(sFPos{std::floor(FMid.x) + 0.5f, AY});
    return QPoint(v.x, v.y);
  }
  // The first layer's pixel (alpha included) in the middle column, row AY.
  Cardinal LayerAt(int32_t AY) const {
    return FWidget.Window().paper()->getLayerData(0)->Image()->PixelGet(int32_t(FMid.x), AY);
  }

  void Press(const sFPos& APos) {
    SendMouse(FWidget, QEvent::MouseButtonPress, Qt::LeftButton, ScreenAt(APos));
  }
  // ASteps moves along AFrom's row towards ATo, the last one at ATo.
  void Drag(const sFPos& AFrom, const sFPos& ATo, int ASteps = 10) {
    for (int i = 1; i <= ASteps; ++i)
      SendMouse(FWidget, QEvent::MouseMove, Qt::LeftButton,
                ScreenAt(sFPos{AFrom.x + (ATo.x - AFrom.x) * Single(i) / Single(ASteps), AFrom.y}));
  }
  // The button up, and the stroke's end drawn.
  void Release(const sFPos& APos) {
    SendMouse(FWidget, QEvent::MouseButtonRelease, Qt::LeftButton, ScreenAt(APos));
    QTest::qWait(100);
    QCoreApplication::processEvents();
  }
  // A stroke along paper row ARow, AHalf either side of the middle column
  // (less half a pixel), in ASteps moves.
  void Stroke(Single ARow, Single AHalf, int ASteps) {
    const sFPos from{std::floor(FMid.x) - AHalf, ARow};
    const sFPos to{std::floor(FMid.x) + AHalf, ARow};
    Press(from);
    Drag(from, to, ASteps);
    Release(to);
  }

 private:
  TDrawWindowWidget& FWidget;
  const TViewGeometry& FGeometry;
  sFPos FMid{};
};

// The black line of the brush of radius 8 drawn along paper row ARow: on the
// layer, 16 rows painted in the middle column, give or take the anti-aliased
// rims, solid 5 rows out, white 11 rows out; on the screen the same.
inline void ExpectBlackLineOfRadius8(TDrawWindowWidget& AWidget, const TViewStrokes& AStrokes,
                                     Single ARow) {
  const int32_t cy = int32_t(ARow);
  const auto rgb = [&](int32_t y) { return AStrokes.LayerAt(y) & 0xFFFFFFu; };
  int32_t painted = 0;
  for (int32_t y = cy - 20; y <= cy + 20; ++y) painted += rgb(y) != 0xFFFFFFu;
  EXPECT_GE(painted, 15);
  EXPECT_LE(painted, 18);
  EXPECT_EQ(rgb(cy - 5), 0x000000u);
  EXPECT_EQ(rgb(cy + 5), 0x000000u);
  EXPECT_EQ(rgb(cy - 11), 0xFFFFFFu);
  EXPECT_EQ(rgb(cy + 11), 0xFFFFFFu);

  const QImage shot = GrabScreenOver(AWidget);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(ColourNear(shot, AStrokes.ShownAt(ARow - 5), QColor(0, 0, 0), 24));
  EXPECT_TRUE(ColourNear(shot, AStrokes.ShownAt(ARow + 5), QColor(0, 0, 0), 24));
  EXPECT_TRUE(ColourNear(shot, AStrokes.ShownAt(ARow - 11), QColor(255, 255, 255), 2));
  EXPECT_TRUE(ColourNear(shot, AStrokes.ShownAt(ARow + 11), QColor(255, 255, 255), 2));
}

}  // namespace testsupport
