/*
 * Exercises the thumbnail navigator widget inside a running QApplication. The Shown fixture sets
 * the navigator inside a panel that logs presses, gives it a document window and display geometry,
 * and records every rotation callback. Send builds mouse events in the navigator's own coordinates
 * and delivers them to it directly. The tests cover the mouse press modes and their cursors, which
 * presses fall through to the panel, window changes, and wheel forwarding. The tail of the file
 * also covers the program cursor loader, its text-art parser, and how the loupe widget keeps its
 * picture when its bounds are set.
 */
#include "gui/widgets/previewControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <string>
#include <vector>

#include "gui/widgets/loupeControl.h"
#include "gui/widgets/programCursors.h"
#include "main/ui/appearance.h"
#include "support/qtApp.h"
#include "support/windowInput.h"

namespace {

// A panel that writes down the presses that reach it.
class Panel : public QWidget {
 public:
  // Each entry is "panel press " followed by the press's y in panel coordinates, so a test can
  // tell where a click landed after it fell through the navigator.
  std::vector<std::string> log;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    log.push_back("panel press " + std::to_string(e->position().toPoint().y()));
  }
};

// The app member is declared first so it is built before panel and document, because members are
// constructed in declaration order and widgets need the application to exist.
struct Shown {
  testsupport::QtAppFirst app;
  Panel panel;
  QWidget document;
  // Created with the panel as its Qt parent, so the panel deletes it; the fixture never frees it
  // itself.
  TPreviewControl* nav;
  std::vector<float> rotations;
  Shown() {
    panel.setGeometry(50, 50, 200, 160);
    nav = new TPreviewControl(&panel);
    // The navigator sits at (20, 20) in the panel, so a navigator point (x, y) is panel point (x +
    // 20, y + 20), which the fall-through test relies on.
    nav->SetBounds(20, 20, 160, 120);
    nav->SetWindow(&document);
    // The display is 1000 x 500 and is centred at its middle, (500, 250).
    nav->SetDisplaySize({1000, 500});
    nav->SetClientSize({101, 101});
    nav->SetDisplayCenter({500, 250});
    nav->OnDisplayRotationChange = [this](float a) { rotations.push_back(a); };
    panel.show();
    QApplication::processEvents();
  }
  // A mouse event with modifiers, as the window system delivers it.
  void Send(QEvent::Type type, Qt::MouseButton button, QPoint local,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The global point is taken from the navigator itself, so the event's screen position matches
    // its local one.
    const QPoint global = nav->mapToGlobal(local);
    // Release events report no buttons still held, while press and move events report the button
    // as held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, QPointF(local), QPointF(global),
                  type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
    // sendEvent delivers the event at once and only to the navigator, with no hit-testing, so
    // these events never reach the panel.
    QApplication::sendEvent(nav, &e);
  }
};

TEST(PreviewControl, AltClickAndRightClickResetTheRotation) {
  struct Case {
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
  };
  // Each case is one of the two gestures that reset the rotation: Alt plus a left press, and a
  // right press with no modifiers.
  for (const Case& c : {Case{Qt::LeftButton, Qt::AltModifier}, Case{Qt::RightButton, {}}}) {
    // A fresh fixture for each case keeps the first case's rotation and drag state out of the
    // second.
    Shown f;
    f.nav->SetDisplayRotation(0.4f);
    // Clears any callback that SetDisplayRotation may have fired, so only the rotation reported on
    // release is counted.
    f.rotations.clear();
    f.Send(QEvent::MouseButtonPress, c.button, QPoint(80, 60), c.mods);
    EXPECT_EQ(f.nav->GetDragState(), pdsRotation);
    // A rotation drag keeps the plain arrow cursor rather than one of the program's bitmap
    // cursors.
    EXPECT_EQ(f.nav->cursor().shape(), Qt::ArrowCursor);
    f.Send(QEvent::MouseButtonRelease, c.button, QPoint(80, 60), c.mods);
    // The release fires exactly one rotation callback, and that callback carries 0.
    ASSERT_EQ(f.rotations.size(), 1u);
    EXPECT_EQ(f.rotations[0], 0.0f);
    EXPECT_EQ(f.nav->GetDisplayRotation(), 0.0f);
  }
}

TEST(PreviewControl, PlainPressShowsTheGrabberAndMovesTheView) {
  Shown f;
  std::vector<TPoint> centres;
  f.nav->OnDisplayCenterChange = [&](int32_t x, int32_t y) { centres.push_back({x, y}); };
  // A plain press at (20, 30) lies inside the preview rectangle (0, 19)-(160, 101), so it starts a
  // move of the outer border.
  f.Send(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(20, 30));
  EXPECT_EQ(f.nav->GetDragState(), pdsOuterBorderMove);
  // BitmapCursor only says that a cursor made from a picture is showing; the hot spot comparison
  // on the next line tells which picture it is.
  EXPECT_EQ(f.nav->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(f.nav->cursor().hotSpot(), ProgramCursorHotSpot("CR_GRABBER"));
  // The view centre is reported once during the press itself, before any release.
  ASSERT_EQ(centres.size(), 1u);
  f.Send(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(20, 30));
  EXPECT_EQ(f.nav->GetDragState(), pdsNone);
  // Hovering beside the frame shows the pointing hand.
  f.Send(QEvent::MouseMove, Qt::NoButton, QPoint(150, 90));
  EXPECT_EQ(f.nav->cursor().hotSpot(), ProgramCursorHotSpot("CR_FINGERTIP"));
}

// Every move shows a cursor: the program's cursors are made once, and each
// showing is the same picture.
TEST(PreviewControl, MovesShowTheCursorsMadeOnce) {
  Shown f;
  f.Send(QEvent::MouseMove, Qt::NoButton, QPoint(150, 90));
  // A pixmap's cache key identifies its data, so equal keys mean the same cursor picture is reused
  // rather than redrawn.
  const qint64 fingertip = f.nav->cursor().pixmap().cacheKey();
  f.Send(QEvent::MouseMove, Qt::NoButton, QPoint(151, 91));
  EXPECT_EQ(f.nav->cursor().pixmap().cacheKey(), fingertip);
  f.Send(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(20, 30));
  const qint64 grabber = f.nav->cursor().pixmap().cacheKey();
  EXPECT_NE(grabber, fingertip);
  // Moves with the left button held keep the grabber cursor for the whole drag.
  f.Send(QEvent::MouseMove, Qt::LeftButton, QPoint(22, 32));
  f.Send(QEvent::MouseMove, Qt::LeftButton, QPoint(24, 34));
  EXPECT_EQ(f.nav->cursor().pixmap().cacheKey(), grabber);
  f.Send(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(24, 34));
  f.Send(QEvent::MouseMove, Qt::NoButton, QPoint(150, 90));
  EXPECT_EQ(f.nav->cursor().pixmap().cacheKey(), fingertip);
}

// Worked numbers: navigator (80, 10) is panel (100, 30), so the panel logs y 30. Once the
// navigator is disabled, navigator (80, 60) reaches the panel as y 80.
TEST(PreviewControl, PressesOutsideTheThumbnailOrOnADisabledNavigatorReachThePanel) {
  Shown f;
  // The preview rectangle is (0, 19)-(160, 101); y 10 is in the control
  // but above the thumbnail.
  testsupport::ClickAt(f.panel, f.nav->mapToGlobal(QPoint(80, 10)));
  ASSERT_EQ(f.panel.log.size(), 1u);
  EXPECT_EQ(f.panel.log[0], "panel press 30");
  f.nav->setEnabled(false);
  testsupport::ClickAt(f.panel, f.nav->mapToGlobal(QPoint(80, 60)));
  ASSERT_EQ(f.panel.log.size(), 2u);
  EXPECT_EQ(f.panel.log[1], "panel press 80");
}

// Setting the same window twice fires OnResize once, so the sequence other, other, nullptr gives 2
// resizes.
TEST(PreviewControl, WindowChangesFireResizeAndNoWindowShowsTheFace) {
  Shown f;
  int resizes = 0;
  f.nav->OnResize = [&] { ++resizes; };
  QWidget other;
  f.nav->SetWindow(&other);
  f.nav->SetWindow(&other);
  f.nav->SetWindow(nullptr);
  EXPECT_EQ(resizes, 2);
  // With no window, refreshing both the image and the border leaves the button-face system colour
  // at (80, 60).
  f.nav->UpdatePreview(psModifyImage | psModifyBorder);
  EXPECT_EQ(f.nav->GetImage().getColor(80, 60), SysColor32BtnFace.bgra());
}

TEST(PreviewControl, ScrollHandsTheWheelOn) {
  Shown f;
  int delta = 0;
  f.nav->OnMouseWheel = [&](Qt::KeyboardModifiers, int d, const QPoint&) { delta = d; };
  // Scroll hands its modifiers, its delta of -120 and its point to OnMouseWheel unchanged.
  f.nav->Scroll(Qt::ShiftModifier, -120, QPoint(3, 4));
  EXPECT_EQ(delta, -120);
}

// Each named cursor loads as a 16 x 16 picture whose hot spot equals the one ProgramCursorHotSpot
// reports.
TEST(ProgramCursors, DrawingsBecomeCursorsWithTheirHotSpots) {
  testsupport::EnsureQtApp();
  for (const char* name : {"CR_GRABBER", "CR_FINGERTIP", "CR_SPUIT", "CR_SPUITPLUS",
                           "CR_SPUITMINUS"}) {
    SCOPED_TRACE(name);
    QCursor c;
    ASSERT_TRUE(LoadProgramCursor(name, c));
    EXPECT_EQ(c.pixmap().size(), QSize(16, 16));
    const QPoint hot = ProgramCursorHotSpot(name);
    EXPECT_EQ(c.hotSpot(), hot);
    // The hot spot lies on the drawing, not in the clear around it.
    EXPECT_GT(qAlpha(c.pixmap().toImage().pixel(hot)), 0);
  }
  // An unknown name returns false and leaves the cursor passed in untouched, so it stays the wait
  // cursor.
  QCursor keep(Qt::WaitCursor);
  EXPECT_FALSE(LoadProgramCursor("CR_NONE", keep));
  EXPECT_EQ(keep.shape(), Qt::WaitCursor);
}

TEST(ProgramCursors, ArtParserRefusesRaggedOrUnknownDrawings) {
  // In this 2 x 2 drawing, '.' is clear, '#' is opaque black and '-' is opaque white: (1,0) is
  // black, (0,1) is white, and (0,0) has alpha 0.
  const QImage ok = CursorArtToImage(".#\n-.\n");
  ASSERT_FALSE(ok.isNull());
  EXPECT_EQ(ok.pixel(1, 0), qRgba(0, 0, 0, 255));
  EXPECT_EQ(ok.pixel(0, 1), qRgba(255, 255, 255, 255));
  EXPECT_EQ(qAlpha(ok.pixel(0, 0)), 0);
  // The drawings that must be refused are an empty string, a drawing whose rows have 2 then 1
  // characters, and a drawing that uses the unknown character 'x'.
  for (const char* bad : {"", ".#\n-\n", ".x\n..\n"})
    EXPECT_TRUE(CursorArtToImage(bad).isNull()) << bad;
}

// Setting the loupe to the bounds it already has keeps its painted picture. Shrinking it to 2 x 2
// instead leaves a 4 x 4 image cleared to the window-frame colour.
TEST(LoupeControl, BoundsThatChangeNothingKeepThePicture) {
  testsupport::EnsureQtApp();
  QWidget panel;
  auto* loupe = new TLoupeControl(&panel);
  loupe->SetBounds(0, 0, 40, 30);
  loupe->SetGrid(false);
  TMTC src(8, 8);
  src.PixelFill(0xFF102030u);
  loupe->DrawImages(src, 4, 4, 0.0f);
  EXPECT_EQ(loupe->GetImage().getColor(20, 15), 0xFF102030u);
  loupe->SetBounds(0, 0, 40, 30);
  EXPECT_EQ(loupe->GetImage().getColor(20, 15), 0xFF102030u);
  loupe->SetBounds(0, 0, 2, 2);
  EXPECT_EQ(loupe->GetImage().Width(), 4);
  EXPECT_EQ(loupe->GetImage().Height(), 4);
  EXPECT_EQ(loupe->GetImage().getColor(2, 2), SysColor32WindowFrame.bgra());  // cleared
}

}  // namespace
