// What the window tests share: pictures of a widget or of the screen, the
// layout of a window checked box by box, pixel probes, and made-up tablet
// input (mouse and keys: support/windowInput.h). Links Qt's test library
// (target qr_screen_support).
//
// The checks return gtest assertion results that say every miss at once:
//   EXPECT_TRUE(testsupport::LayoutMatches(dlg, {{"bar", bar, {16, 60, 205, 15}}}));
//   EXPECT_TRUE(testsupport::ColourNear(shot, {20, 66}, QColor(48, 140, 198), 40));
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPointingDevice>
#include <QScreen>
#include <QTabletEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>

namespace testsupport {

// ---- Pictures ---------------------------------------------------------------

// The widget as it paints itself (no screen needed), 32-bit with alpha.
inline QImage GrabWidget(QWidget& w) {
  return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// What the screen shows over the window's client area, one image pixel a
// device pixel; a null image when the window has no screen. On a real display
// (Xvfb) this sees what the window system shows, other windows on top
// included.
inline QImage GrabScreenOver(QWidget& window) {
  QScreen* screen = window.screen();
  if (!screen) return {};
  const QPoint origin = window.mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
  return screen->grabWindow(0, origin.x(), origin.y(), window.width(), window.height())
      .toImage()
      .convertToFormat(QImage::Format_ARGB32);
}

// Shows the window and waits until the window system has drawn it (false
// when it never did within the time).
[[nodiscard]] inline bool ShowAndWait(QWidget& window, int timeoutMs = 5000) {
  window.show();
  if (!QTest::qWaitForWindowExposed(&window, timeoutMs)) return false;
  // Exposed means mapped; let the first paint reach the screen.
  QCoreApplication::processEvents();
  QTest::qWait(50);
  return true;
}

// ---- Layout boxes ------------------------------------------------------------

// A child's rectangle in the coordinates of its window's client area.
inline QRect BoxInWindow(const QWidget& child) {
  const QWidget* window = child.window();
  return QRect(child.mapTo(window, QPoint(0, 0)), child.size());
}

inline std::string BoxText(const QRect& r) {
  std::ostringstream s;
  s << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
  return s.str();
}

// One expected box; Tolerance is how far each edge may lie off (for boxes
// that follow a font's measures).
struct LayoutBox {
  const char* Name;
  const QWidget* Widget;
  QRect Expected;
  int Tolerance = 0;
};

inline bool BoxNear(const QRect& got, const QRect& want, int tolerance) {
  return std::abs(got.left() - want.left()) <= tolerance &&
         std::abs(got.top() - want.top()) <= tolerance &&
         std::abs(got.right() - want.right()) <= tolerance &&
         std::abs(got.bottom() - want.bottom()) <= tolerance;
}

// Every box checked; the failure lists each that is off (or whose widget is
// missing or lies in another window than Window).
inline ::testing::AssertionResult LayoutMatches(const QWidget& window,
                                                std::initializer_list<LayoutBox> boxes) {
  std::ostringstream misses;
  for (const LayoutBox& b : boxes) {
    if (!b.Widget) {
      misses << "\n  " << b.Name << ": no widget";
    } else if (b.Widget->window() != &window) {
      misses << "\n  " << b.Name << ": not in this window";
    } else if (const QRect got = BoxInWindow(*b.Widget); !BoxNear(got, b.Expected, b.Tolerance)) {
      misses << "\n  " << b.Name << ": " << BoxText(got) << ", expected " << BoxText(b.Expected)
             << " +-" << b.Tolerance;
    }
  }
  if (misses.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "layout differs:" << misses.str();
}

// ---- Pixel probes ------------------------------------------------------------

// The largest difference of the red, green and blue channels.
inline int ColourDistance(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                   std::abs(a.blue() - b.blue())});
}

inline std::string ColourText(QColor c) {
  std::ostringstream s;
  s << "rgb(" << c.red() << "," << c.green() << "," << c.blue() << ")";
  return s.str();
}

inline ::testing::AssertionResult ProbeInside(const QImage& image, QPoint at) {
  if (image.valid(at)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "probe (" << at.x() << "," << at.y()
                                       << ") outside the " << image.width() << "x"
                                       << image.height() << " image";
}

// The colour at At lies within Tolerance of Want in every channel.
inline ::testing::AssertionResult ColourNear(const QImage& image, QPoint at, QColor want,
                                             int tolerance) {
  if (auto inside = ProbeInside(image, at); !inside) return inside;
  const QColor got = image.pixelColor(at);
  if (ColourDistance(got, want) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at (" << at.x() << "," << at.y() << ") "
                                       << ColourText(got) << ", expected " << ColourText(want)
                                       << " +-" << tolerance;
}

// The colours at A and B differ by more than MinDistance in some channel.
inline ::testing::AssertionResult ColoursDiffer(const QImage& image, QPoint a, QPoint b,
                                                int minDistance) {
  if (auto inside = ProbeInside(image, a); !inside) return inside;
  if (auto inside = ProbeInside(image, b); !inside) return inside;
  const QColor ca = image.pixelColor(a), cb = image.pixelColor(b);
  if (ColourDistance(ca, cb) > minDistance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << ColourText(ca) << " at (" << a.x() << "," << a.y() << ") and " << ColourText(cb)
         << " at (" << b.x() << "," << b.y() << ") differ by at most " << minDistance;
}

// ---- Made-up tablet input ------------------------------------------------------
// Mouse and keys: support/windowInput.h.

// A pen of a graphics tablet: position, pressure and both tilts. Made once
// and kept to the end: the toolkit's device list may be gone by the time
// statics are destroyed.
inline const QPointingDevice* TestStylus() {
  static const auto* stylus = new QPointingDevice(
      "qr test stylus", 0x5174, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
      QInputDevice::Capability::Position | QInputDevice::Capability::Pressure |
          QInputDevice::Capability::XTilt | QInputDevice::Capability::YTilt,
      1, 3);
  return stylus;
}

struct TabletSample {
  QPointF Pos;  // in the widget's coordinates
  qreal Pressure = 0.5;
  float XTilt = 0, YTilt = 0;
  Qt::KeyboardModifiers Mods = Qt::NoModifier;
};

// Sends one tablet event (TabletPress, TabletMove or TabletRelease) of the
// test pen straight to the widget; true when the widget accepted it. A move
// with pressure is a move of the pen on the tablet (tip down), without
// pressure one in the air (which a widget hears only with Qt::WA_TabletTracking).
inline bool SendTablet(QWidget* w, QEvent::Type type, const TabletSample& s) {
  const Qt::MouseButton button = (type == QEvent::TabletMove) ? Qt::NoButton : Qt::LeftButton;
  const bool tipDown =
      type == QEvent::TabletPress || (type == QEvent::TabletMove && s.Pressure > 0);
  const Qt::MouseButtons buttons = tipDown ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
  QTabletEvent event(type, TestStylus(), s.Pos, w->mapToGlobal(s.Pos), s.Pressure, s.XTilt,
                     s.YTilt, 0.0f, 0.0, 0.0f, s.Mods, button, buttons);
  event.setAccepted(false);
  QCoreApplication::sendEvent(w, &event);
  return event.isAccepted();
}

}  // namespace testsupport
