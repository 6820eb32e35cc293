// The option view as the window system shows it: the pencil's brush frame
// with its sections, then the classic layout's grid, each checked box by box
// and on the screen; then a radius set in the brush frame gives the next
// stroke that width, on the layer and on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/lists/penMethodListView.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/toolwindow/classicOptions.h"
#include "gui/toolwindow/optBrushFrames.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolOptionView.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/aspectRotationGauge.h"
#include "gui/widgets/categoryPanelGroup.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/numEdit.h"
#include "main/brush/toolModel.h"
#include "main/layers/Layer.h"
#include "main/paper/Paper.h"
#include "main/toolwindow/optionView.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/windowInput.h"

namespace optionViewScreen_test {
namespace {

constexpr int kW = 400;
constexpr int kH = 300;

// A box of a widget's own coordinates in the coordinates of its window.
QRect InWindow(const QWidget& parent, int left, int top, int width, int height) {
  return QRect(parent.mapTo(parent.window(), QPoint(left, top)), QSize(width, height));
}

// The widget shows on the screen as it paints itself: probes at its corners'
// insides and its middle.
::testing::AssertionResult OnScreen(QWidget& palette, QWidget& widget) {
  const QImage screen = testsupport::GrabScreenOver(palette);
  if (screen.isNull()) return ::testing::AssertionFailure() << "no screen";
  const QImage own = testsupport::GrabWidget(widget);
  const QPoint at = widget.mapTo(&palette, QPoint(0, 0));
  const int w = widget.width(), h = widget.height();
  for (const QPoint p : {QPoint(2, 2), QPoint(w - 3, 2), QPoint(w / 2, h / 2), QPoint(2, h - 3),
                         QPoint(w - 3, h - 3)}) {
    if (auto near = testsupport::ColourNear(screen, at + p, own.pixelColor(p), 8); !near)
      return near << " (" << widget.metaObject()->className() << ")";
  }
  return ::testing::AssertionSuccess();
}

TEST(OptionViewScreen, BothLayoutsShowAndTheFramesRadiusIsTheStrokesWidth) {
  testsupport::EnsureQtApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage picture(kW, kH, QImage::Format_RGB32);
  picture.fill(0xFFFFFFFFu);
  const QString path = dir.filePath("white.png");
  ASSERT_TRUE(picture.save(path));

  TMainForm form{SMainFormStart{}};
  form.setWindowState(Qt::WindowNoState);
  form.move(0, 0);
  form.resize(1200, 900);
  ASSERT_TRUE(testsupport::ShowAndWait(form));
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Tool() != nullptr; }, 5000));
  QCoreApplication::processEvents();
  TToolForm& tool = *form.Tool();
  TToolViews& views = tool.Views();
  TQrDockView& view = views.OptionView();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.isVisible(); }, 5000));
  QWidget& palette = *view.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette, 5000));
  ASSERT_EQ(tool.ToolMode(), tdPencil5);

  // ---- The frame layout: the brush frame fills the view; under the nib
  // gauge and sample stroke, the save button and the name, then the column
  // of sections, the brush values first.
  TFrameOptBrushUtil& brush = views.FrameOptBrush();
  ASSERT_TRUE(brush.isVisible());
  const int vw = view.width();
  EXPECT_TRUE(testsupport::LayoutMatches(
      palette,
      {{"brush frame", &brush, InWindow(view, 0, 0, vw, view.height())},
       {"image frame", &brush.frameBrushImage(), InWindow(view, 0, 0, vw, 80)},
       {"nib gauge", &brush.frameBrushImage().aspRot(), InWindow(view, 3, 3, 74, 74)},
       {"save button", &brush.btnToolSave(), InWindow(view, 3, 82, 18, 18)},
       {"sections", &brush.group(), InWindow(view, 0, 102, vw, view.height() - 102)},
       {"brush values", &brush.panel(TOptBrushPanel(0)),
        InWindow(brush.group(), 0, 0, brush.panel(TOptBrushPanel(0)).width(),
                 brush.panel(TOptBrushPanel(0)).height())}}));
  EXPECT_EQ(brush.panel(TOptBrushPanel(0)).mapTo(&brush.group(), QPoint(0, 0)), QPoint(0, 0));
  EXPECT_GT(brush.panel(TOptBrushPanel(0)).width(), vw - 24);
  QCoreApplication::processEvents();
  QTest::qWait(50);
  EXPECT_TRUE(OnScreen(palette, brush.frameBrushImage().aspRot()));
  EXPECT_TRUE(OnScreen(palette, brush.btnToolSave()));

  // ---- The classic layout: the brush page's grid.
  tool.Options().View().setUseOldOptionView(true);
  QCoreApplication::processEvents();
  QTest::qWait(50);
  EXPECT_FALSE(brush.isVisible());
  TClassicOptionControls& c = views.ClassicOptions();
  EXPECT_TRUE(testsupport::LayoutMatches(
      palette, {{"brush drop-down", &c.DrpPenMtd(), InWindow(view, 0, 2, 120, 32)},
                {"nib gauge", &c.AspRot(), InWindow(view, 0, 36, 86, 106)},
                {"radius", &c.EdtNibRadius(), InWindow(view, 141, 19, 47, 16)},
                {"save", &c.BtnToolSave(), InWindow(view, 0, 146, 18, 16)},
                {"name", &c.EdtToolName(), InWindow(view, 20, 145, 150, 17)}}));
  EXPECT_TRUE(c.DrpPenMtd().isVisible());
  EXPECT_TRUE(c.EdtNibRadius().isVisible());
  EXPECT_FALSE(c.EdtOptDatXRange().isVisible());
  EXPECT_TRUE(OnScreen(palette, c.AspRot()));
  EXPECT_TRUE(OnScreen(palette, c.EdtNibRadius()));

  tool.Options().View().setUseOldOptionView(false);
  QCoreApplication::processEvents();
  EXPECT_TRUE(brush.isVisible());
  EXPECT_FALSE(c.DrpPenMtd().isVisible());

  // ---- A document where no palette lies over it.
  TDrawWindowWidget* w = form.openFile(path.toStdString());
  ASSERT_NE(w, nullptr);
  w->SubWindow()->setGeometry(90, 10, 480, 400);
  form.Area().setActiveSubWindow(w->SubWindow());
  QCoreApplication::processEvents();
  QTest::qWait(50);
  ASSERT_EQ(tool.ShownWindow(), &w->Window());

  // Black, whatever colour an earlier run left in the preferences.
  tool.ChooseForegroundColor(0x000000);
  QCoreApplication::processEvents();

  // ---- Radius 8 set in the brush frame's radius row.
  TNumMngr& radius = brush.frameBrush().row(TOptionSender::BrushMaxRadius)->Mngr;
  radius.SetValue(8);
  QCoreApplication::processEvents();
  ASSERT_FLOAT_EQ(views.LstPenMtd().AliasPaintParam().FRadius, 8);

  // ---- A stroke across the view, in paper row Row, with the mouse.
  TPaperView& pv = w->Window().View();
  const TViewGeometry& g = pv.Geometry();
  const sSize port = pv.ViewportSize();
  const sFPos mid = g.ViewPos2PaperPos(TPoint{port.x / 2, port.y / 2});
  ASSERT_TRUE(mid.x > 60 && mid.x < kW - 60 && mid.y > 60 && mid.y < kH - 60);
  const auto screenAt = [&](const sFPos& p) {
    const TPoint v = g.PaperPos2ViewPosInt(p);
    return w->mapToGlobal(QPoint(v.x, v.y));
  };
  const Single row = std::floor(mid.y) + 0.5f;
  const sFPos from{std::floor(mid.x) - 40.5f, row};
  const sFPos to{std::floor(mid.x) + 40.5f, row};
  testsupport::SendMouse(*w, QEvent::MouseButtonPress, Qt::LeftButton, screenAt(from));
  for (int i = 1; i <= 16; ++i)
    testsupport::SendMouse(*w, QEvent::MouseMove, Qt::LeftButton,
                           screenAt(sFPos{from.x + (to.x - from.x) * Single(i) / 16, row}));
  testsupport::SendMouse(*w, QEvent::MouseButtonRelease, Qt::LeftButton, screenAt(to));
  QTest::qWait(100);
  QCoreApplication::processEvents();
  EXPECT_FALSE(w->Window().isStrokingNow());

  // On the layer: 16 rows painted in the middle column, give or take the
  // anti-aliased rims; solid 5 rows out, white 11 rows out.
  const CBlockVMTC& layer = *w->Window().paper()->getLayerData(0)->Image();
  const int32_t cx = int32_t(mid.x);
  const int32_t cy = int32_t(row);
  int32_t painted = 0;
  for (int32_t y = cy - 20; y <= cy + 20; ++y) painted += (layer.PixelGet(cx, y) & 0xFFFFFFu) != 0xFFFFFFu;
  EXPECT_GE(painted, 15);
  EXPECT_LE(painted, 18);
  EXPECT_EQ(layer.PixelGet(cx, cy - 5) & 0xFFFFFFu, 0x000000u);
  EXPECT_EQ(layer.PixelGet(cx, cy + 5) & 0xFFFFFFu, 0x000000u);
  EXPECT_EQ(layer.PixelGet(cx, cy - 11) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(layer.PixelGet(cx, cy + 11) & 0xFFFFFFu, 0xFFFFFFu);

  // On the screen: the same.
  const QImage shot = testsupport::GrabScreenOver(*w);
  ASSERT_FALSE(shot.isNull());
  const auto shownAt = [&](Single y) {
    const TPoint v = g.PaperPos2ViewPosInt(sFPos{std::floor(mid.x) + 0.5f, y});
    return QPoint(v.x, v.y);
  };
  EXPECT_TRUE(testsupport::ColourNear(shot, shownAt(row - 5), QColor(0, 0, 0), 24));
  EXPECT_TRUE(testsupport::ColourNear(shot, shownAt(row + 5), QColor(0, 0, 0), 24));
  EXPECT_TRUE(testsupport::ColourNear(shot, shownAt(row - 11), QColor(255, 255, 255), 2));
  EXPECT_TRUE(testsupport::ColourNear(shot, shownAt(row + 11), QColor(255, 255, 255), 2));
}

}  // namespace
}  // namespace optionViewScreen_test
