// The figure tools in a hosted document window: the dotted
// outline is part of the window's picture while a figure is placed and
// leaves no mark once it ends; Space completes a figure, which is painted.
#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPixmap>

#include "docWindowTestHost.h"
#include "gui/docwindow/drawWindowWidget.h"
#include "main/brush/toolModel.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "support/qtApp.h"

namespace drawWindowFigures_test {

constexpr Cardinal kWhite = 0xFFFFFFFFu;

// Several passes of the event loop let events posted while earlier events were handled be
// processed too, before the picture or the paper is read.
void Settle() {
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
}

// Presses and releases carry the left button and moves carry none, while held gives the buttons
// that are down during the event.
void Mouse(QWidget& w, QEvent::Type type, Qt::MouseButtons held, QPointF pos) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, pos, w.mapToGlobal(pos), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &e);
}

// The press has the left button held, and the release has nothing held.
void Click(QWidget& w, QPointF pos) {
  Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, pos);
  Mouse(w, QEvent::MouseButtonRelease, Qt::NoButton, pos);
}

void Key(QWidget& w, int key) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &up);
}

class DrawWindowFigures : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.Area().resize(800, 600);
    host_.Area().show();
    widget_ = host_.NewPaper(160, 120);
    ASSERT_NE(widget_, nullptr);
    // Activating the sub-window makes the host activate the document window and hand its input to
    // the tool window double, which the figure tools need in order to receive events.
    host_.Area().setActiveSubWindow(widget_->SubWindow());
    widget_->SubWindow()->resize(400, 320);
    Settle();
    paper_ = widget_->Window().paper();
    ASSERT_NE(paper_, nullptr);
    // At 100 % a paper pixel is one view pixel, so the paper columns 20 to 120 span 100 pixels of
    // the window's picture.
    widget_->Window().View().ChangeZoom(kViewScale100, false);
    Settle();
  }
  // The pencil returns to freehand after each test, even when the test ended with a figure still
  // open.
  void TearDown() override {
    (void)host_.SelectDrawMode(spmDrawLocus);
  }

  void SelectFigure(TSubPaintMode AMode) {
    host_.ToolWindow().detail = tdPencil5;
    ASSERT_TRUE(host_.SelectDrawMode(AMode));
  }

  // Maps a paper position to widget coordinates through the view geometry, so that mouse events
  // land on chosen paper points.
  [[nodiscard]] QPointF ViewOf(Single px, Single py) const {
    const sFPos v = widget_->Window().View().Geometry().PaperPos2ViewPos(sFPos{px, py});
    return QPointF(v.x, v.y);
  }

  // Black pixels of the window's picture on the row of paper y between the
  // paper columns x0 and x1.
  [[nodiscard]] int32_t DarkOnRow(Single x0, Single x1, Single y) {
    // grab() renders what the window draws over the paper as well, so the outline shows here
    // although it is not on the layer.
    const QImage shot = widget_->grab().toImage();
    const QPointF a = ViewOf(x0, y);
    const QPointF b = ViewOf(x1, y);
    int32_t n = 0;
    // Counts pixels whose RGB part is zero, from a up to but not including b, ignoring alpha.
    for (int32_t x = int32_t(a.x()); x < int32_t(b.x()); ++x)
      n += (shot.pixel(x, int32_t(a.y())) & 0xFFFFFFu) == 0;
    return n;
  }

  // Looks only at layer 0 over the whole 160 x 120 paper, so an outline drawn only in the view
  // adds nothing here.
  [[nodiscard]] uint32_t PaintedPixels() const {
    uint32_t painted = 0;
    const CBlockVMTC& img = *paper_->getLayerData(0)->Image();
    for (int32_t y = 0; y < 120; ++y)
      for (int32_t x = 0; x < 160; ++x)
        painted += img.PixelGet(x, y) != kWhite;
    return painted;
  }

  testsupport::QtAppFirst app_;
  docWindowTestHost::CHost host_;
  TDrawWindowWidget* widget_ = nullptr;
  TPaper* paper_ = nullptr;
};

TEST_F(DrawWindowFigures, OutlineIsInThePictureWhilePlacedAndGoneAfterEscape) {
  SelectFigure(spmDrawMultiLine);
  EXPECT_EQ(DarkOnRow(20, 120, 40), 0);
  // The first click starts the polyline at (20,40). The move and the second click fix a segment to
  // (120,40), and the move to (120,100) leaves a pending segment, so the figure stays open.
  Click(*widget_, ViewOf(20, 40));
  Mouse(*widget_, QEvent::MouseMove, Qt::NoButton, ViewOf(120, 40));
  Click(*widget_, ViewOf(120, 40));
  Mouse(*widget_, QEvent::MouseMove, Qt::NoButton, ViewOf(120, 100));
  Settle();
  // Dotted: about half of the hundred pixels.
  const int32_t dark = DarkOnRow(20, 120, 40);
  EXPECT_GT(dark, 35);
  EXPECT_LT(dark, 65);
  // Escape drops the open figure: the outline leaves the picture and nothing reaches the layer.
  Key(*widget_, Qt::Key_Escape);
  Settle();
  EXPECT_EQ(DarkOnRow(20, 120, 40), 0);
  EXPECT_EQ(PaintedPixels(), 0u);
}

TEST_F(DrawWindowFigures, SpaceCompletesAPolylineThatIsPainted) {
  SelectFigure(spmDrawMultiLine);
  Click(*widget_, ViewOf(20, 40));
  Mouse(*widget_, QEvent::MouseMove, Qt::NoButton, ViewOf(120, 40));
  Click(*widget_, ViewOf(120, 40));
  // Space ends the polyline with its two points. (70,40) lies on the painted segment, and (70,80)
  // lies off it.
  Key(*widget_, Qt::Key_Space);
  Settle();
  EXPECT_FALSE(widget_->Window().inMultiSelect());
  EXPECT_NE(paper_->getLayerData(0)->Image()->PixelGet(70, 40), kWhite);
  EXPECT_EQ(paper_->getLayerData(0)->Image()->PixelGet(70, 80), kWhite);
  EXPECT_TRUE(paper_->Modified());
  // The last start position the information view was told of has x 120, the column of the second
  // click.
  ASSERT_TRUE(host_.InformationView(iuoSelectStart).has_value());
  EXPECT_EQ(host_.InformationView(iuoSelectStart)->x, 120);
}

}  // namespace drawWindowFigures_test
