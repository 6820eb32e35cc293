// The tool window beside the main window as the window system shows it: the
// sixteen tool buttons and the colour view where their palettes put them, a
// tool chosen by a click on its button, the chosen pencil painting on the
// document, and a colour picked in the colour view painting the next stroke.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/toolwindow/colorCell.h"
#include "gui/toolwindow/colorPicker.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/itemPicker.h"
#include "gui/widgets/numEdit.h"
#include "main/brush/toolModel.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/toolColorState.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/windowInput.h"
#include "tests/screen/toolScreen.h"

namespace toolWindowScreen_test {
namespace {

using testsupport::InWindow;

constexpr int kW = 400;
constexpr int kH = 300;

// The colour as 0xRRGGBB, each component rounded to a byte.
Cardinal PickerRgb(const TColorPickerValue& c) {
  const auto byte = [](float v) { return Cardinal(std::lround(UnitClamp(v) * 255.0f)); };
  return (byte(c.rgb[0]) << 16) | (byte(c.rgb[1]) << 8) | byte(c.rgb[2]);
}

QColor RgbColour(Cardinal c) { return QColor::fromRgb(QRgb(0xFF000000u | (c & 0x00FFFFFFu))); }

// Whether two 0xRRGGBB colours lie within Tolerance in every component.
::testing::AssertionResult RgbNear(Cardinal got, Cardinal want, int tolerance) {
  if (testsupport::ColourDistance(RgbColour(got), RgbColour(want)) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << testsupport::ColourText(RgbColour(got)) << ", expected "
                                       << testsupport::ColourText(RgbColour(want)) << " +-"
                                       << tolerance;
}

TEST(ToolWindowScreen, ButtonsAndColourViewChooseTheToolAndColourTheDocumentPaintsWith) {
  testsupport::EnsureQtApp();
  // The tool window keeps the colour picked here in the preferences; the
  // next tests of this process start from black again.
  testsupport::ScopedAppProfile profile;
  // The area picker in HSV, whatever picker the preferences kept.
  AppProfile().ColorSampler = 0x00003;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = testsupport::SaveWhitePicture(dir, kW, kH);
  ASSERT_FALSE(path.isEmpty());

  TMainForm form{SMainFormStart{}};
  ASSERT_TRUE(testsupport::ShowWithTool(form));
  TToolForm& tool = *form.Tool();
  TToolViews& views = tool.Views();
  TDockFloatForm& toolWindow = views.ToolWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolWindow, 5000));

  // ---- The tool window's strip: two columns of buttons 27 x 21 down its
  // client area.
  QWidget& client = toolWindow.ClientArea();
  EXPECT_EQ(client.size(), QSize(TToolViews::kClientWidth, TToolViews::kClientHeight));
  for (int i = 0; i < 16; ++i) {
    const int left = i % 2 == 0 ? 1 : 28;
    const int top = 2 + 21 * (i / 2);
    TQrGlyphButton* byTool = views.GetToolButton(TToolViews::kButtonTools[size_t(i)]);
    EXPECT_EQ(byTool, &views.ToolButton(i)) << "button " << i;
    EXPECT_TRUE(testsupport::LayoutMatches(
        toolWindow, {{"tool button", &views.ToolButton(i), InWindow(client, left, top, 27, 21)}}))
        << "button " << i;
  }
  EXPECT_TRUE(testsupport::LayoutMatches(
      toolWindow, {{"twin colour cell", &views.ToolCell(), InWindow(client, 9, 178, 40, 40)}}));

  // ---- The colour view: the picker, the H/S/V edits, the colour cell and
  // the picker-kind buttons.
  TQrDockView& colorView = views.ColorView();
  ASSERT_TRUE(colorView.isVisible());
  QWidget& palette = *colorView.window();
  ASSERT_NE(&palette, &form);
  EXPECT_TRUE(testsupport::LayoutMatches(
      palette, {{"picker", &views.ColSamp(), InWindow(colorView, 46, 0, 136, 96)},
                {"H", &views.ColorEdit(0), InWindow(colorView, 16, 3, 28, 17)},
                {"S", &views.ColorEdit(1), InWindow(colorView, 16, 22, 28, 17)},
                {"V", &views.ColorEdit(2), InWindow(colorView, 16, 41, 28, 17)},
                {"colour cell", &views.ColorCell(), InWindow(colorView, 12, 61, 32, 32)},
                {"area and slider", &views.ColSampButton(0), InWindow(colorView, 184, 2, 26, 16)},
                {"circle and area", &views.ColSampButton(1), InWindow(colorView, 184, 18, 26, 16)},
                {"circle and slider", &views.ColSampButton(2), InWindow(colorView, 184, 34, 26, 16)},
                {"slider", &views.ColSampButton(3), InWindow(colorView, 184, 50, 26, 16)}}));

  // ---- A document where no palette lies over it.
  TDrawWindowWidget* w = testsupport::OpenDocumentAt(form, path);
  ASSERT_NE(w, nullptr);
  QCoreApplication::processEvents();
  QTest::qWait(50);
  const QRect docOnScreen(w->mapToGlobal(QPoint(0, 0)), w->size());
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top == &form || !top->isVisible()) continue;
    EXPECT_FALSE(top->frameGeometry().intersects(docOnScreen))
        << "a palette at " << testsupport::BoxText(top->frameGeometry()) << " over the document at "
        << testsupport::BoxText(docOnScreen);
  }

  // ---- The eraser, then the pencil, by clicks on the buttons' icon parts.
  const auto clickButton = [&](TToolKind kind) {
    TQrGlyphButton& b = *views.GetToolButton(kind);
    testsupport::ClickAt(b, b.mapToGlobal(QPoint(8, b.height() / 2)));
    QCoreApplication::processEvents();
  };
  ASSERT_EQ(ToolDetailToToolKind(tool.ToolMode()), tkPencil);
  clickButton(tkEraser);
  EXPECT_EQ(ToolDetailToToolKind(tool.ToolMode()), tkEraser);
  EXPECT_TRUE(views.GetToolButton(tkEraser)->GetDown());
  EXPECT_FALSE(views.GetToolButton(tkPencil)->GetDown());
  clickButton(tkPencil);
  EXPECT_EQ(ToolDetailToToolKind(tool.ToolMode()), tkPencil);
  EXPECT_TRUE(views.GetToolButton(tkPencil)->GetDown());
  EXPECT_FALSE(views.GetToolButton(tkEraser)->GetDown());
  // The strip on the screen: each button shows there as it paints itself
  // (no palette over it, the pressed pencil drawn down).
  QCoreApplication::processEvents();
  QTest::qWait(50);
  const QImage strip = testsupport::GrabScreenOver(toolWindow);
  ASSERT_FALSE(strip.isNull());
  for (int i = 0; i < 16; ++i) {
    TQrGlyphButton& b = views.ToolButton(i);
    const QImage own = testsupport::GrabWidget(b);
    const QPoint at = b.mapTo(&toolWindow, QPoint(0, 0));
    for (const QPoint p : {QPoint(3, 3), QPoint(13, 10), QPoint(8, 15), QPoint(24, 10)})
      EXPECT_TRUE(testsupport::ColourNear(strip, at + p, own.pixelColor(p), 8))
          << "button " << i << " at " << p.x() << "," << p.y();
  }

  // ---- Strokes across the view, in paper rows Row, with the mouse.
  testsupport::TViewStrokes strokes(*w);
  const sFPos mid = strokes.Mid();
  ASSERT_TRUE(mid.x > 60 && mid.x < kW - 60 && mid.y > 60 && mid.y < kH - 60)
      << mid.x << "," << mid.y;
  const auto stroke = [&](Single row) { strokes.Stroke(row, 30.5f, 10); };
  const auto layerAt = [&](int32_t y) { return strokes.LayerAt(y) & 0x00FFFFFFu; };

  // The first stroke: the pencil's black.
  const Single row1 = std::floor(mid.y) - 20 + 0.5f;
  stroke(row1);
  EXPECT_FALSE(w->Window().isStrokingNow());
  EXPECT_TRUE(RgbNear(layerAt(int32_t(row1)), 0x000000, 0)) << "black on the layer";
  EXPECT_TRUE(RgbNear(layerAt(int32_t(row1) + 12), 0xFFFFFF, 0)) << "white below the line";
  QImage shot = testsupport::GrabScreenOver(*w);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(testsupport::ColourNear(shot, strokes.ShownAt(row1), QColor(0, 0, 0), 24));
  EXPECT_TRUE(testsupport::ColourNear(shot, strokes.ShownAt(row1 + 12), QColor(255, 255, 255), 2));

  // ---- A colour picked in the picker's area, near its top right corner
  // (strong saturation and value), by a click.
  auto& picker = dynamic_cast<TColorPicker&>(views.ColSamp());
  const sRect sq = picker.GetSquareRect();
  ASSERT_GT(sq.x1 - sq.x0, 8);
  ASSERT_GT(sq.y1 - sq.y0, 8);
  const QPoint inPicker = picker.GetMargin() + QPoint(sq.x1 - 4, sq.y0 + 4);
  testsupport::ClickAt(picker, picker.mapToGlobal(inPicker));
  QCoreApplication::processEvents();
  const Cardinal picked = PickerRgb(tool.ColorState().ForegroundColor());
  EXPECT_EQ(picked, PickerRgb(picker.GetColors()));
  EXPECT_FALSE(RgbNear(picked, 0x000000, 60))
      << "the click chose a bright colour, not " << testsupport::ColourText(RgbColour(picked));
  EXPECT_EQ(views.ToolCell().GetForegroundColor().rgb[0], tool.ColorState().ForegroundColor().rgb[0]);

  // The next stroke: the picked colour.
  const Single row2 = std::floor(mid.y) + 20 + 0.5f;
  stroke(row2);
  EXPECT_TRUE(RgbNear(layerAt(int32_t(row2)), picked, 2)) << "the picked colour on the layer";
  EXPECT_TRUE(RgbNear(layerAt(int32_t(row1)), 0x000000, 0)) << "the first line stays black";
  shot = testsupport::GrabScreenOver(*w);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(testsupport::ColourNear(shot, strokes.ShownAt(row2), RgbColour(picked), 24));
  EXPECT_TRUE(testsupport::ColourNear(shot, strokes.ShownAt(row1), QColor(0, 0, 0), 24));
}

}  // namespace
}  // namespace toolWindowScreen_test
