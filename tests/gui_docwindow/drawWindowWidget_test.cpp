/*
 * Exercises the document window widget inside a TDocViewHost's MDI area: opening a picture file or
 * a new paper yields a widget in its own sub-window. The tests check that the widget's painted
 * picture matches the view's composed image, that resizing the sub-window resizes the viewport and
 * brings in scroll bars, and that closing a modified document asks and obeys scripted answers.
 * They also check that selecting a tool sets the cursor and that a missing file leaves no window.
 * Each test opens a fresh 120 x 90 four-colour PNG and calls Settle after each change before
 * checking.
 */
#include "gui/docwindow/drawWindowWidget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>

#include "gui/docwindow/docViewHost.h"
#include "main/paper/Paper.h"
#include "support/qtApp.h"
#include "support/scriptedDialogs.h"

namespace draw_window_widget_test {
namespace {

// Four quadrants of distinct colours, so that a shifted or scaled view
// shows in the probes.
QImage Quadrants(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The split is at the integer half: for w = 120, columns 60 and up are the right half.
      const bool right = x >= w / 2, low = y >= h / 2;
      img.setPixel(x, y, right ? (low ? 0xFF2040E0u : 0xFF20C040u) : (low ? 0xFFE0C020u : 0xFFD02030u));
    }
  }
  return img;
}

// Runs pending events, then the deferred deletes left by closed sub-windows, then events again, so
// a closed window is gone from the area's list before the test looks.
void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Every probe of the widget's picture over the viewport equals the view's
// composed image; the probes also see more than one colour of the paper.
::testing::AssertionResult GrabEqualsView(TDrawWindowWidget& w) {
  // Converted to RGB32 so pixel() gives opaque values comparable with qRgb.
  const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const TTC& view = w.Window().View().VRAMImage();
  const sSize port = w.Window().View().ViewportSize();
  if (port.x <= 0 || port.y <= 0) return ::testing::AssertionFailure() << "empty viewport";
  QSet<QRgb> seen;
  for (int j = 0; j < 9; ++j) {
    for (int i = 0; i < 9; ++i) {
      // Nine probes per axis from 0 to port - 1 in integer eighths: for a 120-wide port, x runs 0,
      // 14, 29, … 119.
      const int x = (port.x - 1) * i / 8, y = (port.y - 1) * j / 8;
      const sBGRA p = *view.pixelAt(x, y);
      const QRgb want = qRgb(p.R, p.G, p.B);
      // Forces the alpha byte on, so only the colour channels are compared.
      const QRgb got = shot.pixel(x, y) | 0xFF000000u;
      if (got != want) {
        return ::testing::AssertionFailure() << "at " << x << "," << y << " the widget shows "
                                             << std::hex << got << ", the view " << want;
      }
      seen.insert(want);
    }
  }
  // The paper has four colours; fewer than three distinct probes would let a blank or uniform view
  // pass.
  if (seen.size() < 3) return ::testing::AssertionFailure() << "the view shows only " << seen.size();
  return ::testing::AssertionSuccess();
}

class DocWindowWidget : public ::testing::Test {
 protected:
  // A failed save aborts the test before any window is opened.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath("quad.png").toStdString();
    ASSERT_TRUE(Quadrants(120, 90).save(QString::fromStdString(path_)));
    host_.resize(800, 600);
    host_.show();
  }

  // Constructed before, and destroyed after, the members below, since C++ builds members in
  // declaration order.
  testsupport::QtAppFirst app_;
  QTemporaryDir dir_;
  std::string path_;
  TDocViewHost host_;
};

TEST_F(DocWindowWidget, OpensAPictureInASubWindowAndPaintsItsView) {
  TDrawWindowWidget* w = host_.OpenFile(path_);
  ASSERT_NE(w, nullptr);
  Settle();
  QMdiSubWindow* sub = w->SubWindow();
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(host_.Area().subWindowList().contains(sub));
  EXPECT_EQ(w->Window().paper()->PaperSize().x, 120);
  EXPECT_EQ(w->Window().filePath, path_);
  EXPECT_FALSE(w->Window().paper()->Modified());
  EXPECT_EQ(host_.ShownWindow(), &w->Window());
  EXPECT_TRUE(GrabEqualsView(*w));
}

TEST_F(DocWindowWidget, ResizedWindowRendersItsNewViewport) {
  TDrawWindowWidget* w = host_.OpenFile(path_);
  ASSERT_NE(w, nullptr);
  Settle();
  QMdiSubWindow* sub = w->SubWindow();
  sub->resize(sub->width() + 70, sub->height() + 50);
  Settle();
  const sSize port = w->Window().View().ViewportSize();
  // Visible bars take their thickness out of the widget; hidden, the viewport is the whole widget.
  const sSize bars = w->Window().View().ScrollBarsVisible() ? w->ScrollBarSize() : sSize{0, 0};
  EXPECT_EQ(port.x, w->width() - bars.x);
  EXPECT_EQ(port.y, w->height() - bars.y);
  EXPECT_TRUE(GrabEqualsView(*w));
  // Smaller than the paper: the bars appear and the view still matches.
  sub->resize(110, 100);
  Settle();
  EXPECT_TRUE(w->Window().View().ScrollBarsVisible());
  EXPECT_TRUE(w->HorzBar().isVisible());
  EXPECT_EQ(w->Window().View().ViewportSize().x, w->width() - w->ScrollBarSize().x);
}

TEST_F(DocWindowWidget, ClosePromptCancelAndYesKeepTheWindowNoClosesIt) {
  TDrawWindowWidget* w = host_.OpenFile(path_);
  ASSERT_NE(w, nullptr);
  Settle();
  QMdiSubWindow* sub = w->SubWindow();
  (void)w->Window().setModified(true);
  testsupport::ScriptedMessageBoxes boxes;
  // One answer per close, used in order: Cancel, then Yes, then No.
  boxes.Answer(mrCancel);
  boxes.Answer(mrYes);
  boxes.Answer(mrNo);
  EXPECT_FALSE(sub->close());
  EXPECT_FALSE(sub->close()) << "Save As is not there to succeed";
  Settle();
  EXPECT_EQ(host_.Area().subWindowList().size(), 1);
  // Only two questions have been asked so far; the No answer is still queued for the close below.
  ASSERT_EQ(boxes.Asked().size(), 2u);
  EXPECT_EQ(boxes.Asked()[0].Kind, TMessageBoxKind::Confirmation);
  EXPECT_EQ(boxes.Asked()[0].Buttons, uint32_t(mbYes | mbNo | mbCancel));
  EXPECT_EQ(boxes.Asked()[0].Text,
            "\"" + QString::fromStdString(path_) + QString::fromUtf8("\" は変更されています。\r保存しますか？"));
  // The third answer, No, discards the changes and lets the sub-window close.
  EXPECT_TRUE(sub->close());
  Settle();
  EXPECT_TRUE(host_.Area().subWindowList().isEmpty());
  EXPECT_EQ(host_.ShownWindow(), nullptr);
}

TEST_F(DocWindowWidget, UnchangedWindowClosesWithoutAQuestion) {
  // A new paper starts unmodified, so its close asks nothing.
  TDrawWindowWidget* w = host_.NewPaper(64, 48);
  ASSERT_NE(w, nullptr);
  Settle();
  testsupport::ScriptedMessageBoxes boxes;
  EXPECT_TRUE(w->SubWindow()->close());
  Settle();
  EXPECT_TRUE(boxes.Asked().empty());
  EXPECT_TRUE(host_.Area().subWindowList().isEmpty());
}

TEST_F(DocWindowWidget, PointerModeMenuSetsTheCursor) {
  TDrawWindowWidget* w = host_.NewPaper(64, 48);
  ASSERT_NE(w, nullptr);
  host_.SelectTool(tdZoom);
  EXPECT_EQ(w->LastCursor().Kind, EDrawWindowCursor::Tool);
  EXPECT_EQ(w->LastCursor().SubKind, tskZoomIn);
  EXPECT_EQ(w->cursor().shape(), Qt::CrossCursor);
  host_.SelectTool(tdGrabberPosition);
  EXPECT_EQ(w->cursor().shape(), Qt::OpenHandCursor);
}

TEST_F(DocWindowWidget, UnreadableFileLeavesNoWindow) {
  testsupport::ScriptedMessageBoxes boxes;
  // Scripted boxes answer any message the failed open shows, so the test never waits on a modal
  // dialog.
  EXPECT_EQ(host_.OpenFile(dir_.filePath("missing.png").toStdString()), nullptr);
  Settle();
  EXPECT_TRUE(host_.Area().subWindowList().isEmpty());
}

}  // namespace
}  // namespace draw_window_widget_test
