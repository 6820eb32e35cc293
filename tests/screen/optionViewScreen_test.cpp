// The option view as the window system shows it: the pencil's brush frame
// with its sections, then the classic layout's grid, each checked box by box
// and on the screen; then a radius set in the brush frame gives the next
// stroke that width, on the layer and on the screen.
#include <gtest/gtest.h>

#include <QApplication>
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
#include "main/toolwindow/optionView.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "tests/screen/toolScreen.h"

namespace optionViewScreen_test {
namespace {

using testsupport::InWindow;
using testsupport::OnScreen;

constexpr int kW = 400;
constexpr int kH = 300;

TEST(OptionViewScreen, BothLayoutsShowAndTheFramesRadiusIsTheStrokesWidth) {
  testsupport::EnsureQtApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = testsupport::SaveWhitePicture(dir, kW, kH);
  ASSERT_FALSE(path.isEmpty());

  TMainForm form{SMainFormStart{}};
  ASSERT_TRUE(testsupport::ShowWithTool(form));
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
  TDrawWindowWidget* w = testsupport::OpenDocumentAt(form, path);
  ASSERT_NE(w, nullptr);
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
  testsupport::TViewStrokes strokes(*w);
  const sFPos mid = strokes.Mid();
  ASSERT_TRUE(mid.x > 60 && mid.x < kW - 60 && mid.y > 60 && mid.y < kH - 60);
  const Single row = std::floor(mid.y) + 0.5f;
  strokes.Stroke(row, 40.5f, 16);
  EXPECT_FALSE(w->Window().isStrokingNow());
  testsupport::ExpectBlackLineOfRadius8(*w, strokes, row);
}

}  // namespace
}  // namespace optionViewScreen_test
