/*
 * Checks a progress bar and a graphic label against a manual clock and synthetic mouse events. For
 * the bar, the tests cover the text each text type produces from position, maximum and start time,
 * and the picture drawn with that text. For the label, they cover the drag value reported per
 * pixel, the read-only and enabled switches, and the greyed copy of its image. App makes sure the
 * Qt application and the toolkit are installed before any widget is built.
 */
#include "gui/widgets/graphicProgress.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "gui/widgets/toolkitQt.h"
#include "main/ui/appearance.h"
#include "main/ui/uiClock.h"
#include "support/qtApp.h"

namespace {

struct App {
  App() {
    testsupport::EnsureQtApp();
    InstallToolkitQt();
  }
};

// Turns a literal into a std::u16string, so that EXPECT_EQ compares text and not pointers.
std::u16string U(const char16_t* s) {
  return s;
}

TEST(GraphicProgressBar, TextFollowsTheSettersAndTheClock) {
  App app;
  TManualClock clock(5000);
  TGraphicProgressBar bar;
  // No picture is prepared until the bar has been laid out and shown.
  EXPECT_EQ(bar.GetDisplayImage()->GetPrepared(), false);
  bar.resize(120, 18);
  bar.show();
  // Processing events lets the show and resize reach the bar, and that prepares its picture.
  QCoreApplication::processEvents();
  ASSERT_TRUE(bar.GetDisplayImage()->GetPrepared());
  EXPECT_EQ(bar.Text(), U(u"0.00%"));
  // 50 of 200 gives 25.00%, while the clock still reads the start time of 5000.
  bar.SetPositions(50, 200, 5000);
  EXPECT_EQ(bar.Text(), U(u"25.00%"));
  clock.Advance(10000);
  // The clock now reads 15000, so 10000 ms have passed since 5000. Thirty of 120 done in 10 s
  // gives 40 s in all, which leaves 30 s.
  bar.SetPositions(30, 120, 5000);
  bar.SetTextType(gpbRestTime);
  EXPECT_EQ(bar.Text(), U(u"残り: 0:00:30.000"));
  bar.SetTextType(gpbPastTime);
  EXPECT_EQ(bar.Text(), U(u"経過: 0:00:10.000"));
  bar.SetTextType(gpbPosition);
  EXPECT_EQ(bar.Text(), U(u"30 / 120"));
  // In position mode nothing is clamped, so a zero maximum and a negative position show as they
  // are.
  bar.SetMax(0);
  bar.SetPosition(-4);
  EXPECT_EQ(bar.Text(), U(u"-4 / 0"));
  // Neither setter touches the start time or the text type.
  EXPECT_EQ(bar.GetStartTime(), 5000u);
  EXPECT_EQ(bar.GetTextType(), gpbPosition);

  // The clock wraps round; the difference in 32 bits stays right.
  clock.Set(0x00000100u);
  // Unsigned subtraction gives 0x100 - 0xFFFFFF00 = 0x200, that is 512 ms, shown as 0.512.
  bar.SetPositions(1, 2, 0xFFFFFF00u);
  bar.SetTextType(gpbPastTime);
  EXPECT_EQ(bar.Text(), U(u"経過: 0:00:00.512"));
}

// The picture is the bar of the toolkit's arithmetic with the text right-
// aligned: some pixels near the right end take the text colour's mix.
TEST(GraphicProgressBar, PictureCarriesTheText) {
  App app;
  TGraphicProgressBar bar;
  bar.resize(120, 20);
  bar.SetPositions(0, 100, 0);  // sizes the picture, though the bar is hidden
  // The reference stays valid across the later resize; the same picture object is then read at its
  // new size.
  const TMemoryGraphic& g = *bar.GetDisplayImage();
  ASSERT_EQ(g.Width(), 120);
  int dark = 0;
  for (int32_t y = 2; y < 18; ++y)
    for (int32_t x = 60; x < 118; ++x)
      dark += g.Seek(x, y)->r < SysColor32BtnFace.r / 2 ? 1 : 0;
  EXPECT_GT(dark, 10);
  int left = 0;
  for (int32_t y = 2; y < 18; ++y)
    for (int32_t x = 2; x < 40; ++x)
      left += *g.Seek(x, y) == SysColor32BtnFace ? 0 : 1;
  EXPECT_EQ(left, 0);
  bar.show();
  bar.resize(2, 2);  // the picture keeps 4 x 4
  QCoreApplication::processEvents();
  EXPECT_EQ(g.Width(), 4);
  EXPECT_EQ(g.Height(), 4);
}

void Mouse(QWidget& w, QEvent::Type type, int x, int y = 5) {
  const QPointF p(x, y);
  // Moves carry no button of their own but report the left button as held; a release reports
  // nothing held, as Qt does.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, p, p, w.mapToGlobal(p), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &e);
}

TEST(GraphicLabel, DragReportsAHundredthPerPixel) {
  App app;
  TGraphicLabel label;
  label.resize(30, 20);
  label.show();
  std::vector<float> drags, ends;
  // Each drag begins from the value 2 that this handler hands back.
  label.OnBeginDrag = [](TGraphicLabel&, float& v) { v = 2.0f; };
  label.OnDrag = [&](TGraphicLabel&, float v) { drags.push_back(v); };
  label.OnEndDrag = [&](TGraphicLabel&, float v) { ends.push_back(v); };
  Mouse(label, QEvent::MouseButtonPress, 10);
  EXPECT_TRUE(label.Dragging());
  // 150 pixels right of the press adds 1.50, so 2 + 1.5 = 3.5. The vertical move is ignored.
  Mouse(label, QEvent::MouseMove, 160, 50);
  // The offset is taken from the press point, not from the last move: -30 pixels gives 2 - 0.3 =
  // 1.7.
  Mouse(label, QEvent::MouseMove, -20, -7);
  Mouse(label, QEvent::MouseButtonRelease, -20);
  ASSERT_EQ(drags.size(), 2u);
  EXPECT_FLOAT_EQ(drags[0], 3.5f);
  EXPECT_FLOAT_EQ(drags[1], 1.7f);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_FLOAT_EQ(ends[0], 1.7f);
  EXPECT_FALSE(label.Dragging());
  // Moves without a drag report nothing.
  Mouse(label, QEvent::MouseMove, 40);
  EXPECT_EQ(drags.size(), 2u);

  // Read-only: the mouse is off; back on only while enabled.
  label.SetReadOnly(true);
  Mouse(label, QEvent::MouseButtonPress, 10);
  EXPECT_FALSE(label.Dragging());
  label.setEnabled(false);
  // Clearing read-only on a disabled label leaves mouse handling off. The later toggle, once the
  // label is enabled again, turns it back on.
  label.SetReadOnly(false);
  EXPECT_FALSE(label.GetStandardMouseEvents());
  label.setEnabled(true);
  label.SetReadOnly(true);
  label.SetReadOnly(false);
  EXPECT_TRUE(label.GetStandardMouseEvents());
}

TEST(GraphicLabel, ImageAndGreyedImage) {
  App app;
  TGraphicLabel label;
  EXPECT_FALSE(label.Image().GetPrepared());
  QImage png(3, 2, QImage::Format_ARGB32);
  png.fill(QColor(255, 255, 255, 255));
  png.setPixel(1, 0, qRgba(0, 0, 0, 255));
  png.setPixel(2, 1, qRgba(0, 0, 0, 0));
  // The 3 x 2 image is opaque white, with one opaque black pixel at (1, 0) and one clear pixel at
  // (2, 1).
  label.SetImage(png);
  ASSERT_EQ(label.Image().Width(), 3);
  EXPECT_EQ(*label.Image().Seek(1, 0), MakeColor32(0, 0, 0, 255));
  const TMemoryGraphic& grey = label.ImageDisabled();
  ASSERT_EQ(grey.Height(), 2);
  TColor32 opaque = SysColor32GrayText, clear = SysColor32GrayText;
  opaque.a = 255;
  clear.a = 0;
  // The greyed copy keeps the grey text colour everywhere and moves the darkness into alpha.
  EXPECT_EQ(*grey.Seek(1, 0), opaque);  // black becomes opaque grey
  EXPECT_EQ(*grey.Seek(0, 0), clear);   // white becomes clear
  EXPECT_EQ(*grey.Seek(2, 1), clear);

  // Painted centred and blended over the parent; grey when disabled.
  QWidget parent;
  parent.resize(9, 8);
  parent.setAutoFillBackground(true);
  QPalette pal = parent.palette();
  pal.setColor(QPalette::Window, QColor(200, 0, 0));
  parent.setPalette(pal);
  auto* child = new TGraphicLabel(&parent);
  child->setGeometry(0, 0, 9, 8);
  child->SetImage(png);
  QImage shot = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(QColor(shot.pixel(3 + 1, 3 + 0)), QColor(0, 0, 0));  // (9 - 3) / 2, (8 - 2) / 2
  EXPECT_EQ(QColor(shot.pixel(3 + 0, 3 + 0)), QColor(255, 255, 255));
  // The clear pixel lets the parent's red background show through.
  EXPECT_EQ(QColor(shot.pixel(3 + 2, 3 + 1)), QColor(200, 0, 0));
  child->setEnabled(false);
  shot = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(QColor(shot.pixel(3 + 1, 3 + 0)),
            QColor(SysColor32GrayText.r, SysColor32GrayText.g, SysColor32GrayText.b));
  // Disabled, the white pixel is clear in the greyed copy, so the red shows there too.
  EXPECT_EQ(QColor(shot.pixel(3 + 0, 3 + 0)), QColor(200, 0, 0));
}

}  // namespace
