// A tool key held while drawing, as the window system delivers keys and the
// mouse: the rectangle selection's key held past the hold time switches from
// the pencil to the selection, a drag meanwhile selects instead of drawing,
// the key released during the drag keeps the selection tool until the mouse
// goes up, and then the pencil is back. The held keys of the pointer modes,
// a table: Space held makes a drag scroll the view and the pencil draws
// nothing; the eyedropper's key held makes a click pick the colour under it,
// and so do Alt (Shift in the older modifier scheme, where Alt rotates)
// held in the X server, whose keyboard state the tool window reads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>
#include <vector>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "gui/widgets/itemPicker.h"
#include "main/brush/toolModel.h"
#include "main/paper/Paper.h"
#include "main/shell/appProfile.h"
#include "main/toolwindow/toolColorState.h"
#include "main/toolwindow/toolKeys.h"
#include "main/toolwindow/toolMode.h"
#include "main/ui/colorPickerValue.h"
#include "mainFormAlone.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/xtestKeys.h"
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

// A key held over the canvas while the mouse acts: the pointer mode it
// gives, and what the gesture must have done.
struct THeldKeyCase {
  const char* name;
  // A key Qt delivers (Qt::Key_unknown for none)...
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  QString text;
  // ...or modifiers held in the X server itself, as the tool window reads
  // them from there.
  std::vector<testsupport::TXTestModifier> held;
  // The older modifier scheme (the preference UseOldShortCut).
  bool oldScheme;
  // True: a drag across the middle; false: a click in the middle.
  bool drag;
  // Checked after the gesture, with the view as it was before it.
  std::function<void(TDrawWindowWidget& W, TToolForm& T, const testsupport::TViewStrokes& ABefore)>
      check;
};

void ExpectForeground(TToolForm& T, Single AValue, const char* AWhat) {
  const TColorPickerValue fg = T.ColorState().ForegroundColor();
  EXPECT_FLOAT_EQ(fg.rgb[0], AValue) << AWhat;
  EXPECT_FLOAT_EQ(fg.rgb[1], AValue);
  EXPECT_FLOAT_EQ(fg.rgb[2], AValue);
}

TEST(ToolKeysScreen, HeldKeysOfThePointerModesActWhileTheMouseActs) {
  testsupport::EnsureQtApp();
  testsupport::ScopedAppProfile profile;
  AppProfile().UseToolShift = true;
  AppProfile().ToolShiftStartTime = 0;
  AppProfile().colorFG = 0x000000;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  AppProfile().presetPath = dir.path().toStdString() + "/";
  // A picture larger than its window, so that the view can scroll.
  const QString path = testsupport::SaveWhitePicture(dir, 1200, 1000);
  ASSERT_FALSE(path.isEmpty());

  const THeldKeyCase cases[] = {
      {"Space: the grabber scrolls the view", Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
       {}, false, true,
       [](TDrawWindowWidget& W, TToolForm&, const testsupport::TViewStrokes& ABefore) {
         const testsupport::TViewStrokes after(W);
         EXPECT_GT(std::fabs(after.Mid().x - ABefore.Mid().x), 20) << "the view scrolled";
         const int32_t row = int32_t(ABefore.Mid().y);
         EXPECT_EQ(ABefore.LayerAt(row) & 0x00FFFFFFu, 0xFFFFFFu) << "and nothing was drawn";
       }},
      {"I: the eyedropper picks the colour", Qt::Key_I, Qt::NoModifier, QStringLiteral("i"), {},
       false, false,
       [](TDrawWindowWidget&, TToolForm& T, const testsupport::TViewStrokes&) {
         ExpectForeground(T, 1.0f, "the white under the click");
       }},
      {"Alt: the eyedropper picks the colour", Qt::Key_unknown, Qt::NoModifier, QString(),
       {testsupport::TXTestModifier::Alt}, false, false,
       [](TDrawWindowWidget&, TToolForm& T, const testsupport::TViewStrokes&) {
         ExpectForeground(T, 1.0f, "the white under the click");
       }},
      {"Shift, older scheme: the eyedropper picks the colour", Qt::Key_unknown, Qt::NoModifier,
       QString(), {testsupport::TXTestModifier::Shift}, true, false,
       [](TDrawWindowWidget&, TToolForm& T, const testsupport::TViewStrokes&) {
         ExpectForeground(T, 1.0f, "the white under the click");
       }},
      {"Alt, older scheme: the rotation, no colour picked and nothing drawn", Qt::Key_unknown,
       Qt::NoModifier, QString(), {testsupport::TXTestModifier::Alt}, true, true,
       [](TDrawWindowWidget&, TToolForm& T, const testsupport::TViewStrokes& ABefore) {
         ExpectForeground(T, 0.0f, "the black chosen before");
         const int32_t row = int32_t(ABefore.Mid().y);
         EXPECT_EQ(ABefore.LayerAt(row) & 0x00FFFFFFu, 0xFFFFFFu) << "and nothing was drawn";
       }},
      {"Ctrl and Alt: the brush-size drag, nothing drawn", Qt::Key_unknown, Qt::NoModifier,
       QString(), {testsupport::TXTestModifier::Control, testsupport::TXTestModifier::Alt}, false,
       true,
       [](TDrawWindowWidget&, TToolForm& T, const testsupport::TViewStrokes& ABefore) {
         ExpectForeground(T, 0.0f, "no colour picked");
         const int32_t row = int32_t(ABefore.Mid().y);
         EXPECT_EQ(ABefore.LayerAt(row) & 0x00FFFFFFu, 0xFFFFFFu) << "and nothing was drawn";
       }},
  };
  for (const THeldKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    AppProfile().UseOldShortCut = c.oldScheme;
    // A case before may have picked white, and the closed window kept it.
    AppProfile().colorFG = 0x000000;
    // Released when the case ends, also when it fails half-way.
    testsupport::TXTestKeys xkeys;
    if (!c.held.empty()) ASSERT_TRUE(xkeys.Available()) << "the X server's XTEST extension";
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
    QWindow* window = form.windowHandle();
    const auto key = [&](QEvent::Type AType) {
      if (c.key != Qt::Key_unknown) {
        qt_handleKeyEvent(window, AType, c.key,
                          AType == QEvent::KeyPress ? c.modifiers : Qt::NoModifier, c.text, false,
                          1);
      }
      for (testsupport::TXTestModifier m : c.held) {
        if (AType == QEvent::KeyPress) {
          ASSERT_TRUE(xkeys.Press(m));
        } else {
          ASSERT_TRUE(xkeys.Release(m));
        }
      }
      QCoreApplication::processEvents();
    };
    const Single row = std::floor(mid.y) + 0.5f;
    const sFPos from{std::floor(mid.x) - 60.5f, row};
    const sFPos to{std::floor(mid.x) + 60.5f, row};

    key(QEvent::KeyPress);
    // A tool key counts as held once the event loop has run.
    for (int i = 0; i < 20; ++i)
      QCoreApplication::processEvents();
    if (c.drag) {
      strokes.Press(from);
      strokes.Drag(from, to);
      strokes.Release(to);
    } else {
      strokes.Press(sFPos{std::floor(mid.x) + 0.5f, row});
      strokes.Release(sFPos{std::floor(mid.x) + 0.5f, row});
    }
    key(QEvent::KeyRelease);
    c.check(*w, tool, strokes);
    EXPECT_EQ(ToolDetailToToolKind(tool.ToolMode()), tkPencil) << "the pencil stays the tool";
  }
}

}  // namespace
}  // namespace toolKeysScreen_test
