/*
 * Reports Qt's screens to the monitor layer as sRects through ToSRect, so right and bottom edges
 * are exclusive.
 */
#include "gui/base/monitorsQt.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include "gui/base/ttcQt.h"

std::vector<sRect> TQtMonitors::MonitorRects() const {
  std::vector<sRect> rects;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary != nullptr) rects.push_back(ToSRect(primary->geometry()));
  // The primary screen was added first, so it is skipped here to list it only once.
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary) rects.push_back(ToSRect(screen->geometry()));
  }
  return rects;
}

sRect TQtMonitors::VirtualScreenRect() const {
  const QScreen* primary = QGuiApplication::primaryScreen();
  // With no primary screen, the monitor layer's own answer is kept.
  if (primary == nullptr) return TMonitorLayer::VirtualScreenRect();
  return ToSRect(primary->virtualGeometry());
}

void InstallQtMonitors() {
  static const TQtMonitors monitors;
  (void)SetMonitorLayer(&monitors);
}
