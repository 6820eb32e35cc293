/*
 * Tests the main tool bar built by TMainToolBar over a fake action state: its 21 buttons and 4
 * separators in order, each button wired to its named action with a fixed size, a tooltip from the
 * hint and normal and disabled icons matching the image sets; then the show toggle and detection
 * of a band drag. The helpers turn images and icons into sBGRA vectors so pictures compare pixel
 * for pixel.
 */
#include "gui/mainwindow/mainToolBar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <string>
#include <vector>

#include "gui/mainwindow/mainActionList.h"
#include "gui/mainwindow/toolBarImages.h"
#include "tests/gui_mainwindow/actionStateFake.h"
#include "tests/support/qtApp.h"

namespace mainToolBar_test {

using actionStateFake::TFakeState;

// Declaration order builds the Qt application, window and actions before the bar that uses them.
struct MainToolBar : ::testing::Test {
  testsupport::QtAppFirst app;
  QMainWindow window;
  TFakeState state;
  TMainActionList actions{window, state};
  TMainToolBar bar{window, actions};
};

std::vector<sBGRA> ImagePixels(const QImage& AImage) {
  // Converted to ARGB32 so that every pixel() value has the same layout before it is stored, row
  // by row.
  const QImage image = AImage.convertToFormat(QImage::Format_ARGB32);
  std::vector<sBGRA> out;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      sBGRA p;
      p.all = image.pixel(x, y);
      out.push_back(p);
    }
  return out;
}

std::vector<sBGRA> IconPixels(const QIcon& AIcon, QIcon::Mode AMode) {
  // Renders the icon at the image side, scale 1.0, in the given mode.
  return ImagePixels(
      AIcon.pixmap(QSize(kToolBarImageSide, kToolBarImageSide), 1.0, AMode).toImage());
}

// The picture as a pixmap holds it (premultiplied, so partly clear pixels
// round).
std::vector<sBGRA> AsPixmap(TToolBarImageSet ASet, int32_t AIndex) {
  const std::vector<sBGRA> pixels = ToolBarImagePixels(ASet, AIndex);
  QImage image(kToolBarImageSide, kToolBarImageSide, QImage::Format_ARGB32);
  for (int y = 0; y < kToolBarImageSide; ++y)
    for (int x = 0; x < kToolBarImageSide; ++x)
      image.setPixel(x, y, pixels[size_t(y) * kToolBarImageSide + x].all);
  return ImagePixels(QPixmap::fromImage(image).toImage());
}

// Compares sizes first, then every 32-bit pixel value.
bool Same(const std::vector<sBGRA>& A, const std::vector<sBGRA>& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i].all != B[i].all) return false;
  return true;
}

TEST_F(MainToolBar, TwentyOneButtonsWithTheirActionsPicturesAndHints) {
  struct Row {
    const char* action;
    const char* hint;
  };
  // "-" for a separator.
  const std::vector<Row> expected = {
      {"ActFileNew", "新規作成"},        {"ActFileOpen", "開く"},
      {"ActFileSave", "上書き保存"},     {"ActEventSaveAs", "イベントを保存"},
      {"-", ""},                         {"ActEditUndo", "元に戻す"},
      {"ActEditRedo", "やり直し"},       {"-", ""},
      {"ActEditCopyLayer", "コピー"},    {"ActEditPasteNew", "貼り付け"},
      {"ActEditCut", "切り取り"},        {"ActEditFill", "塗りつぶし"},
      {"ActEditDelete", "消去"},         {"ActLyrTrans", "自由変形"},
      {"-", ""},                         {"ActSelAll", "すべて選択"},
      {"ActSelCancel", "選択を解除"},    {"ActSelInvert", "選択範囲を反転"},
      {"-", ""},                         {"ActViewZoomI", "拡大表示"},
      {"ActViewZoomO", "縮小表示"},      {"ActViewReset", "表示をリセット"},
      {"ActViewRotateCCW", "反時計回りに回転"}, {"ActViewRotateCW", "時計回りに回転"},
      {"ActViewRot0", "表示角度をリセット"},
  };
  const QList<QAction*> items = bar.ToolBar().actions();
  ASSERT_EQ(size_t(items.size()), expected.size());
  // The image index advances only for buttons, so it lags the slot index past separators: slot 5
  // (undo) uses image 4.
  int32_t image = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    if (std::string(expected[i].action) == "-") {
      EXPECT_TRUE(items[qsizetype(i)]->isSeparator());
      EXPECT_EQ(bar.Button(i), nullptr);
      continue;
    }
    QToolButton* button = bar.Button(i);
    ASSERT_NE(button, nullptr);
    QAction* action = button->defaultAction();
    ASSERT_EQ(action, actions.ActionByName(expected[i].action));
    // Every button is 31 by 30 with a 24 by 24 icon.
    EXPECT_EQ(button->size(), QSize(31, 30));
    EXPECT_EQ(button->iconSize(), QSize(24, 24));
    EXPECT_EQ(button->toolTip().toStdString(), expected[i].hint);
    EXPECT_TRUE(Same(IconPixels(action->icon(), QIcon::Normal),
                     AsPixmap(TToolBarImageSet::Enabled, image)));
    EXPECT_TRUE(Same(IconPixels(action->icon(), QIcon::Disabled),
                     AsPixmap(TToolBarImageSet::Disabled, image)));
    // Each picture is its own.
    if (image > 0)
      EXPECT_FALSE(Same(IconPixels(action->icon(), QIcon::Normal),
                        AsPixmap(TToolBarImageSet::Enabled, image - 1)));
    ++image;
  }
  EXPECT_EQ(image, kToolBarButtonCount);
  // The hint stays when the action changes state.
  actions.Action(TMainAction::ActFileSave).setEnabled(false);
  actions.SetCaption(TMainAction::ActFileSave, "上書き保存(&S)\tCtrl+S");
  EXPECT_EQ(bar.Button(2)->toolTip().toStdString(), "上書き保存");
}

// The bar is visible by default and at least one row high, and SetToolBarView hides and shows it.
// A press on a button is no band drag; a press on the handle sets MoveControlBand and reports
// true, and the release clears it and reports false.
TEST_F(MainToolBar, ShowsWithToolBarViewAndFlagsABandDrag) {
  window.resize(800, 200);
  window.show();
  EXPECT_TRUE(bar.ToolBar().isVisible());
  EXPECT_GE(bar.ToolBar().height(), kToolBarRowHeight);
  bar.SetToolBarView(false);
  EXPECT_FALSE(bar.ToolBar().isVisible());
  bar.SetToolBarView(true);
  EXPECT_TRUE(bar.ToolBar().isVisible());

  std::vector<bool> told;
  bar.OnMoveControlBand = [&](bool AMoving) { told.push_back(AMoving); };
  // A press on a button is not a drag of the band.
  const QPoint onButton = bar.Button(0)->geometry().center();
  QMouseEvent pressButton(QEvent::MouseButtonPress, onButton, bar.ToolBar().mapToGlobal(onButton),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&bar.ToolBar(), &pressButton);
  EXPECT_FALSE(bar.MoveControlBand());
  // The handle before the first button.
  const QPoint handle(1, bar.ToolBar().height() / 2);
  // No child widget may sit at this point, so the press reaches the bar's own handle area.
  ASSERT_EQ(bar.ToolBar().childAt(handle), nullptr);
  QMouseEvent press(QEvent::MouseButtonPress, handle, bar.ToolBar().mapToGlobal(handle),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&bar.ToolBar(), &press);
  EXPECT_TRUE(bar.MoveControlBand());
  QMouseEvent release(QEvent::MouseButtonRelease, handle, bar.ToolBar().mapToGlobal(handle),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&bar.ToolBar(), &release);
  EXPECT_FALSE(bar.MoveControlBand());
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

}  // namespace mainToolBar_test
