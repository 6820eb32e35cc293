// A tool key held while drawing, as the window system delivers keys and the
// mouse: the rectangle selection's key held past the hold time switches from
// the pencil to the selection, a drag meanwhile selects instead of drawing,
// the key released during the drag keeps the selection tool until the mouse
// goes up, and then the pencil is back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/itemPicker.h"
#include "main/brush/toolModel.h"
#include "main/paper/Paper.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/toolKeys.h"
#include "main/toolwindow/toolMode.h"
#include "mainFormAlone.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "tests/screen/toolScreen.h"

namespace toolKeysScreen_test {
namespace {

constexpr int kW = 400;
constexpr int kH = 300;

TEST(ToolKeysScreen, AHeldKeySwitchesToolsWhileDrawing) {
  testsupport::EnsureQtApp();
  testsupport::ScopedAppProfile profile;
  // The hold time is read when the tool window is made: none, so the tool
  // key counts as held once the event loop has run.
  AppProfile().UseToolShift = true;
  AppProfile().ToolShiftStartTime = 0;
  AppProfile().colorFG = 0x000000;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  AppProfile().presetPath = dir.path().toStdString() + "/";
  const QString path = testsupport::SaveWhitePicture(dir, kW, kH);
  ASSERT_FALSE(path.isEmpty());

  TMainForm form{SMainFormStart{}};
  ASSERT_TRUE(testsupport::ShowWithTool(form, QSize(900, 700)));
  testsupport::HidePalettesOver(form);
  TToolForm& tool = *form.Tool();
  TDrawWindowWidget* w = testsupport::OpenDocumentAt(form, path, QRect(10, 10, 600, 500));
  ASSERT_NE(w, nullptr);
  form.activateWindow();
  w->setFocus();
  QCoreApplication::processEvents();
  QTest::qWait(50);
  ASSERT_EQ(ToolDetailToToolKind(tool.ToolMode()), tkPencil);

  testsupport::TViewStrokes strokes(*w);
  const sFPos mid = strokes.Mid();
  ASSERT_TRUE(mid.x > 60 && mid.x < kW - 60 && mid.y > 60 && mid.y < kH - 60)
      << mid.x << "," << mid.y;
  QWindow* window = form.windowHandle();
  const auto key = [&](QEvent::Type AType) {
    qt_handleKeyEvent(window, AType, Qt::Key_M, Qt::NoModifier, QStringLiteral("m"), false, 1);
    QCoreApplication::processEvents();
  };

  const Single row = std::floor(mid.y) + 0.5f;
  const Single left = std::floor(mid.x) - 30.5f;
  const Single right = std::floor(mid.x) + 30.5f;

  // ---- The rectangle selection's key held past the hold time.
  key(QEvent::KeyPress);
  for (int i = 0; i < 20 && !tool.Keys().FToolWindowStatus().Contains(twsToolShiftMode); ++i)
    QCoreApplication::processEvents();
  ASSERT_TRUE(tool.Keys().FToolWindowStatus().Contains(twsToolShiftMode));
  EXPECT_EQ(ToolDetailToToolKind(tool.ToolMode()), tkSelect);

  // A drag across the middle selects instead of drawing; the key goes up
  // half-way and the selection goes on until the mouse is up.
  const sFPos from{left, row - 30};
  const sFPos half{std::floor(mid.x), row};
  const sFPos to{right, row + 30};
  strokes.Press(from);
  strokes.Drag(from, half);
  key(QEvent::KeyRelease);
  EXPECT_EQ(ToolDetailToToolKind(tool.ToolMode()), tkSelect) << "the selection until the mouse is up";
  strokes.Drag(half, to);
  strokes.Release(to);
  EXPECT_EQ(ToolDetailToToolKind(tool.ToolMode()), tkPencil) << "the pencil back at the mouse up";
  EXPECT_TRUE(tool.Keys().FToolWindowStatus().Empty());
  const TPaper& paper = *w->Window().paper();
  EXPECT_TRUE(paper.hasActiveMask()) << "the drag made a selection";
  EXPECT_EQ(strokes.LayerAt(int32_t(row)) & 0x00FFFFFFu, 0xFFFFFFu) << "and drew nothing";
  QImage shot = testsupport::GrabScreenOver(*w);
  ASSERT_FALSE(shot.isNull());
  EXPECT_FALSE(testsupport::ColourNear(shot, strokes.ShownAt(row), QColor(0, 0, 0), 60))
      << "no line on the screen";

  EXPECT_TRUE(tool.Views().GetToolButton(tkPencil)->GetDown());
}

}  // namespace
}  // namespace toolKeysScreen_test
