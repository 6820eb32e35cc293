// The brush editor as the window system shows it: opened from the tool
// window's brush list, the radius changed and applied with a click on
// "適用(&A)", closed with a click on "閉じる(&C)"; the next stroke in the
// main window has the new width, on the layer and on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "gui/docwindow/drawWindowWidget.h"
#include "gui/lists/penEditors.h"
#include "gui/lists/penMethodListView.h"
#include "gui/mainwindow/mainForm.h"
#include "gui/toolwindow/brushEditor.h"
#include "gui/toolwindow/optBrushFrames.h"
#include "gui/toolwindow/toolForm.h"
#include "gui/toolwindow/toolViews.h"
#include "support/qtApp.h"
#include "support/screenCheck.h"
#include "support/windowInput.h"
#include "tests/screen/toolScreen.h"

namespace brushEditorScreen_test {
namespace {

constexpr int kW = 400;
constexpr int kH = 300;

// A left click on the button where the screen shows it.
void ClickButton(QWidget& AButton) {
  testsupport::ClickAt(*AButton.window(),
                       AButton.mapToGlobal(QPoint(AButton.width() / 2, AButton.height() / 2)));
}

TEST(BrushEditorScreen, TheRadiusAppliedInTheEditorIsTheNextStrokesWidth) {
  testsupport::EnsureQtApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = testsupport::SaveWhitePicture(dir, kW, kH);
  ASSERT_FALSE(path.isEmpty());

  TMainForm form{SMainFormStart{}};
  ASSERT_TRUE(testsupport::ShowWithTool(form));
  TToolForm& tool = *form.Tool();
  TToolViews& views = tool.Views();
  ASSERT_EQ(tool.ToolMode(), tdPencil5);
  // The tool window's construction installs the editors once joined; until
  // then the test does.
  const bool installed = PenEditors() != nullptr;
  if (!installed) InstallBrushEditors();

  TDrawWindowWidget* w = testsupport::OpenDocumentAt(form, path);
  ASSERT_NE(w, nullptr);
  QCoreApplication::processEvents();
  QTest::qWait(50);
  ASSERT_EQ(tool.ShownWindow(), &w->Window());
  tool.ChooseForegroundColor(0x000000);
  TNumMngr& frameRadius = views.FrameOptBrush().frameBrush().row(TOptionSender::BrushMaxRadius)->Mngr;
  TPenMethodListView& list = views.LstPenMtd();
  const Single before = list.AliasPaintParam().FRadius;
  ASSERT_NE(before, 8.0f) << "the editor's radius must be seen to arrive";

  // ---- The editor, from the brush list's selected row: radius 8, applied
  // and closed by clicks on its buttons.
  bool seen = false, applyShown = false;
  // Whatever fails, the modal run ends.
  QTimer::singleShot(30000, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(0);
  });
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
    auto* editor = dynamic_cast<TFormBrushEditor*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    seen = true;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor, 5000));
    EXPECT_FLOAT_EQ(editor->GrpPenNib->Model.NumRadius.GetValue(), before);
    editor->GrpPenNib->Model.NumRadius.SetValue(8);
    QCoreApplication::processEvents();
    applyShown = editor->ButtonOK->isVisible() && editor->ButtonOK->isEnabled();
    ClickButton(*editor->ButtonOK);
    QTest::qWait(50);
    EXPECT_FALSE(editor->ButtonOK->isEnabled()) << "the click reached Apply";
    EXPECT_TRUE(editor->isVisible()) << "Apply does not close";
    ClickButton(*editor->ButtonCancel);
    if (editor->isVisible()) editor->done(1);  // never leave the run hanging
  });
  EXPECT_TRUE(list.EditItemValue(list.SelectIndex()));
  EXPECT_TRUE(seen);
  EXPECT_TRUE(applyShown);
  QCoreApplication::processEvents();
  QTest::qWait(50);
  ASSERT_FLOAT_EQ(list.AliasPaintParam().FRadius, 8);
  EXPECT_FLOAT_EQ(frameRadius.GetValue(), 8.0f) << "the option view follows";

  // ---- A stroke across the view, in paper row Row, with the mouse.
  form.Area().setActiveSubWindow(w->SubWindow());
  QCoreApplication::processEvents();
  testsupport::TViewStrokes strokes(*w);
  const sFPos mid = strokes.Mid();
  ASSERT_TRUE(mid.x > 60 && mid.x < kW - 60 && mid.y > 60 && mid.y < kH - 60);
  const Single row = std::floor(mid.y) + 0.5f;
  strokes.Stroke(row, 40.5f, 16);
  EXPECT_FALSE(w->Window().isStrokingNow());
  testsupport::ExpectBlackLineOfRadius8(*w, strokes, row);

  if (!installed) UninstallBrushEditors();
}

}  // namespace
}  // namespace brushEditorScreen_test
